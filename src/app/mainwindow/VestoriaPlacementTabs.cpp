// Vestoria: the placement-on-fabric tabs (quiet and recorded changes), the
// pattern and inner-shape locks, the grid brightness dialog.
#include "app/mainwindow/Vestoria.h"

#include "app/preferences/Dialog3DGridBrightness.h"
#include "app/widgets/PlacementOnFabricTabBar.h"
#include "core/Failure.h"
#include "core/frame/View2DBase.h"
#include "core/frame/View3DBase.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/PlacementOnFabricAction.h"
#include "undo/UnReModeRecords.h"

#include <algorithm>

namespace Sartorine {

// Keeps the fabric tab bar and the placement tool on the same fabric, and passes the two lock
// commands on to the pattern editor. A tab is set quietly by SetPlacementTab or with an undo
// record by ChangePlacementTab. Both turn the tab's fabric into its index in the fabric library
// and store that index in the tool. The editor, the tool and the bar can each be null, so they are
// tested before use.
PlacementOnFabricAction* Vestoria::PlacementTool()
{
    PatternEditor* editor = gLibrary.GetPatternEditor();
    return editor ? editor->placementAction : nullptr;
}

void Vestoria::SetPlacementTab(int index)
{
    if (!placementOnFabricTabBar) return;
    PlacementOnFabricTabBar* bar = placementOnFabricTabBar;
    // The slot is detached while the index changes, because currentChanged would otherwise reach
    // ChangePlacementTab and record an undo step for a change made by code.
    disconnect(bar, &QTabBar::currentChanged, bar, &PlacementOnFabricTabBar::SetCurrentTab);
    bar->setCurrentIndex(index);
    Fabric* fabric = bar->FabricAt(index);
    if (PlacementOnFabricAction* tool = PlacementTool(); tool && fabric)
        tool->fabricIndex = gLibrary.fabricLibrary.IndexOf(fabric);
    connect(bar, &QTabBar::currentChanged, bar, &PlacementOnFabricTabBar::SetCurrentTab);
}

// One undo step even when the tab does not change. The bar has already
// changed its tab when its slot calls this.
void Vestoria::ChangePlacementTab(int index)
{
    // The selection is captured before DeselectAll, since the undo record needs the state from
    // before the tab change.
    std::vector<SelectionSnapshot> before;
    CollectSelectedElements(before);
    gLibrary.DeselectAll();
    PatternEditor* editor = gLibrary.GetPatternEditor();
    if (!editor) {
        ST_ASSERT(editor);
        return;
    }
    int tabBefore = 0;
    if (PlacementOnFabricAction* tool = editor->placementAction) {
        // The old fabric must be read before fabricIndex is overwritten below. The bar already
        // shows the new tab, so only the tool still knows the old one.
        const Fabric* current = tool->CurrentFabric();
        if (placementOnFabricTabBar && current)
            tabBefore = std::max(0, placementOnFabricTabBar->TabOf(current));
        Fabric* chosen = placementOnFabricTabBar ? placementOnFabricTabBar->FabricAt(index)
                                                 : nullptr;
        if (chosen) {
            chosen->Select();
            tool->fabricIndex = gLibrary.fabricLibrary.IndexOf(chosen);
        }
    }
    std::vector<SelectionSnapshot> after;
    CollectSelectedElements(after);
    // The record holds both tab indices and both selections, so it is built only after the chosen
    // fabric is selected.
    editor->AddUndo(new UnReChangePlacementOnFabricTab(editor, tabBefore, index, before, after));
    if (View2DBase* view = GetView2D()) view->RequestRedraw();
    if (View3DBase* view = GetView3D()) view->RequestRedraw(false);
    RefreshFabricList();
}

void Vestoria::On3DGridBrightness()
{
    Dialog3DGridBrightness dialog(this);
    dialog.exec();
}
void Vestoria::OnClickedPatternLockFunction(bool locked)
{
    View2DBase* view = GetView2D();
    if (auto* editor = view ? dynamic_cast<PatternEditor*>(view->editor) : nullptr)
        editor->SetAllPatternsLocked(locked);
}

void Vestoria::OnClickedInnerShapeLockFunction(bool locked)
{
    View2DBase* view = GetView2D();
    if (!view) return;
    if (auto* editor = dynamic_cast<PatternEditor*>(view->editor)) {
        // Unlike the pattern lock, this one also sets a flag on the editor besides locking the
        // shapes.
        editor->innerShapesLocked = locked;
        editor->SetAllInnerShapesLocked(locked);
    }
}

} // namespace Sartorine
