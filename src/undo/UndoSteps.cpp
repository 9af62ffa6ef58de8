/*
 * Holds small helpers that restore a recorded selection and refresh the window after an undo step.
 */
#include "undo/UndoSteps.h"

#include "core/Element.h"
#include "core/frame/MainFrameBase.h"
#include "core/frame/View3DBase.h"
#include "core/frame/ViewRedraws.h"
#include "document/Library.h"

namespace Sartorine {

void RestoreSelection(const std::vector<SelectionSnapshot>& selection)
{
    // Must come before the restores, or elements selected since then would stay selected beside
    // the recorded ones.
    gLibrary.DeselectAll();
    for (const SelectionSnapshot& s : selection) s.Restore();
}

Element* FirstAliveElement(const std::vector<SelectionSnapshot>& selection)
{
    // Asks the first snapshot alone; later ones are not tried.
    return selection.empty() ? nullptr : selection.front().GetElement();
}

void RequestRedraw3D()
{
    if (!MainFrame()) return;
    if (View3DBase* view = MainFrame()->GetView3D()) view->RequestRedraw(false);
}

void RequestRedrawBoth() { RedrawBothViews(MainFrame()); }

void RefreshListPanel(int kind)
{
    MainFrameBase* frame = MainFrame();
    if (!frame) return;
    if (kind == KindFabric)
        frame->RefreshFabricListSelection();
    else if (kind == KindSewingStyleProperty) {
        // The rows are made again: flags A and B may have changed.
        frame->RebuildSewingStyleList();
        // Follows the rebuild, so the properties are shown against the new rows.
        frame->ShowSewingStyleSelectionProperties();
    }
}

} // namespace Sartorine
