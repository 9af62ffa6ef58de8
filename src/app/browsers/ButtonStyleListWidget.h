// ButtonStyleListWidget: the object browser's list of button head (1) or
// button hole (0) styles. For now the widget, its variant, its rows
// (ElementRows) and their selection; the browsers' own code gives the rows
// their pictures. GUI thread only.
#pragma once

#include "app/browsers/ElementRows.h"

#include <QListWidget>

#include <vector>

namespace Sartorine {

class Element;

class ButtonStyleListWidget : public QListWidget {
    Q_OBJECT
public:
    ButtonStyleListWidget(QWidget* parent, QWidget* mainWindow, int variant)
        : QListWidget(parent),
          mainWindow(mainWindow),
          variant(variant)
    {
        setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
    int Variant() const { return variant; }

    void Rebuild(const std::vector<Element*>& styles) { ElementRows::Rebuild(this, styles); }
    std::vector<Element*> SyncAndCollectSelected(Element* clicked)
    {
        return ElementRows::SyncSelected(this, clicked);
    }

private:
    QWidget* mainWindow = nullptr;
    int variant = 0;
};

} // namespace Sartorine
