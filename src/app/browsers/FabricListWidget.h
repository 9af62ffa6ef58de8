// FabricListWidget: the object browser's list of the document's fabrics. For
// now only the widget; the browsers' own code fills it. GUI thread only.
#pragma once

#include <QListWidget>

namespace Sartorine {

class FabricListWidget : public QListWidget {
    Q_OBJECT
public:
    FabricListWidget(QWidget* parent, QWidget* mainWindow)
        : QListWidget(parent),
          mainWindow(mainWindow)
    {
    }

private:
    QWidget* mainWindow = nullptr;
};

} // namespace Sartorine
