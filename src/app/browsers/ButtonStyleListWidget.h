// ButtonStyleListWidget: the object browser's list of button head (1) or
// button hole (0) styles. For now only the widget and its variant; the
// browsers' own code fills it. GUI thread only.
#pragma once

#include <QListWidget>

namespace Sartorine {

class ButtonStyleListWidget : public QListWidget {
    Q_OBJECT
public:
    ButtonStyleListWidget(QWidget* parent, QWidget* mainWindow, int variant)
        : QListWidget(parent),
          mainWindow(mainWindow),
          variant(variant)
    {
    }
    int Variant() const { return variant; }

private:
    QWidget* mainWindow = nullptr;
    int variant = 0;
};

} // namespace Sartorine
