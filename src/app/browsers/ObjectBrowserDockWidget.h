// ObjectBrowserDockWidget: the object browser dock ("ObjectBrowser"): a tab
// widget "tabWidgetSelection" with one tab per kind of object, each with a
// grid layout the main window fills; the sewing-style and button pages only
// when the window's switches ask for them. The dock owns its widgets.
// GUI thread only.
#pragma once

#include "app/widgets/STDockWidget.h"

class QGridLayout;
class QTabWidget;

namespace Sartorine {

class ObjectBrowserDockWidget : public STDockWidget {
    Q_OBJECT
public:
    explicit ObjectBrowserDockWidget(QWidget* mainWindow);

    // Builds the contents, the tab widget and its tabs (Scene, Fabric,
    // [Sewing Style], [Button, Button Hole], A-Point, A-BV, Measure); once.
    void SetupUi(bool sewingStylePage, bool buttonPages);

    QTabWidget* TabWidget() const { return tabWidget; }
    // The tab of that object name and its grid layout; null when absent.
    QWidget* Tab(const QString& objectName) const;
    QGridLayout* TabLayout(const QString& objectName) const;

private:
    QWidget* contents = nullptr;
    QTabWidget* tabWidget = nullptr;
};

} // namespace Sartorine
