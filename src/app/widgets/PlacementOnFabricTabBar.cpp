// PlacementOnFabricTabBar: rebuilding the tabs and passing on a user's choice.
#include "app/widgets/PlacementOnFabricTabBar.h"

#include "core/frame/MainFrameBase.h"
#include "document/Library.h"
#include "graphics/Material.h"
#include "pattern/pieces/Fabric.h"

#include <QDockWidget>
#include <QIcon>
#include <QPixmap>

namespace Sartorine {

namespace {

// The colour texture of a face material.
constexpr int kColourTexture = 0;

} // namespace

PlacementOnFabricTabBar::PlacementOnFabricTabBar(QWidget* mainWindow) : QTabBar(mainWindow), mainWindow(mainWindow)
{
    // QTabBar emits currentChanged for changes made in code as well as by a click, which is why
    // Refresh has to take this connection down while it works.
    connect(this, &QTabBar::currentChanged, this, &PlacementOnFabricTabBar::SetCurrentTab);
}

void PlacementOnFabricTabBar::Refresh(int index)
{
    // Removing and adding tabs moves the current tab, and each move would reach the main frame as
    // if the user had chosen it. The connection is restored on the last line.
    disconnect(this, &QTabBar::currentChanged, this, &PlacementOnFabricTabBar::SetCurrentTab);
    while (count() > 0) removeTab(count() - 1);
    fabricIds.clear();
    const int fabricCount = gLibrary.FabricCount();
    for (int i = 0; i < fabricCount; ++i) {
        Fabric* fabric = gLibrary.GetFabric(i);
        if (!fabric || !fabric->inUse) continue;
        const Material* front = fabric->GetMaterial(0);
        if (!front || !front->FindTextureByType(kColourTexture)) continue;
        // Skipped fabrics leave no gap, so tab and library indices can differ: with fabrics 0, 1
        // and 2 and only 1 out of use, tab 1 stands for library fabric 2.
        const int tab = fabricIds.size();
        fabricIds.insert(tab, fabric->GetId());
        const QPixmap picture = QPixmap::fromImage(fabric->thumbnail)
                                    .scaled(600, 500, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        addTab(QIcon(picture), fabric->GetFabricName());
    }
    if (mainWindow) {
        // The dock the main window put the bar in.
        QWidget* dock = parentWidget();
        while (dock && !qobject_cast<QDockWidget*>(dock)) dock = dock->parentWidget();
        // Checked against the new tab count, so an index that was valid before the rebuild can now
        // hide the dock.
        const bool inside = index >= 0 && index < count();
        if (dock) dock->setVisible(inside);
        if (inside) setCurrentIndex(index);
    }
    connect(this, &QTabBar::currentChanged, this, &PlacementOnFabricTabBar::SetCurrentTab);
}

Fabric* PlacementOnFabricTabBar::FabricAt(int tab) const
{
    // The default 0 marks a missing tab, so ids count only from 1 up. The cast gives null if the
    // id now belongs to an element that is not a fabric.
    const int id = fabricIds.value(tab, 0);
    return id > 0 ? dynamic_cast<Fabric*>(FindElementById(unsigned(id))) : nullptr;
}

int PlacementOnFabricTabBar::TabOf(const Fabric* fabric) const
{
    // Compares ids, not pointers, but reads the id from the argument, so the fabric passed in must
    // still be alive.
    if (!fabric) return -1;
    for (auto it = fabricIds.cbegin(); it != fabricIds.cend(); ++it)
        if (it.value() == fabric->GetId()) return it.key();
    return -1;
}

void PlacementOnFabricTabBar::SetCurrentTab(int index)
{
    if (MainFrameBase* frame = MainFrame()) frame->ChangePlacementTab(index);
}

} // namespace Sartorine
