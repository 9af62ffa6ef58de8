// PlacementOnFabricTabBar: the tabs that choose the fabric patterns are laid
// out on in placement-on-fabric mode, one per fabric in use with a colour
// texture. Tab index and map key are equal after every refresh. The fabrics
// belong to the document store; the main window owns the bar, which shows
// or hides the dock that holds it. GUI thread only.
#pragma once

#include <QMap>
#include <QTabBar>

namespace Sartorine {

class Fabric;

class PlacementOnFabricTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit PlacementOnFabricTabBar(QWidget* mainWindow);

    // Rebuilds the tabs from the store's fabrics and makes index current;
    // an index outside the tabs hides the dock. Tells the main frame nothing.
    void Refresh(int index);

    // Tab index to fabric (not owned).
    QMap<int, Fabric*> fabrics;

public Q_SLOTS:
    // A user's change of tab, for the main frame to record.
    void SetCurrentTab(int index);

private:
    QWidget* mainWindow;
};

} // namespace Sartorine
