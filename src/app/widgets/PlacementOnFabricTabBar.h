// PlacementOnFabricTabBar: the tabs that choose the fabric patterns are laid
// out on in placement-on-fabric mode, one per fabric in use with a colour
// texture. The fabrics belong to the document store, which may free one at
// any change, so a tab keeps its fabric's id and looks it up when read; the
// main window owns the bar, which shows or hides the dock that holds it. GUI
// thread only.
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

    // The tab's fabric while it lives; null outside the tabs or once freed.
    Fabric* FabricAt(int tab) const;
    // -1 for a fabric without a tab.
    int TabOf(const Fabric* fabric) const;

public Q_SLOTS:
    // A user's change of tab, for the main frame to record.
    void SetCurrentTab(int index);

private:
    QWidget* mainWindow;
    // Tab index to fabric id; equal keys and tab indices after every refresh.
    QMap<int, int> fabricIds;
};

} // namespace Sartorine
