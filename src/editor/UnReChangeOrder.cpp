/*
 * Switches the pattern window between two stacking orders by restoring a scene-tree deposit and
 * exchanging the live pattern list with the stored one. Undo and Redo differ in the deposit alone,
 * so they must alternate or tree and list show different sides.
 */
#include "editor/UnReChangeOrder.h"

#include "core/Failure.h"
#include "core/frame/MainFrameBase.h"
#include "editor/PatternEditor.h"
#include "pattern/pieces/Pattern.h"
#include "scene/HierarchyDeposit.h"

namespace Sartorine {

UnReChangeOrder::UnReChangeOrder(PatternEditor* editor, HierarchyDeposit* before, HierarchyDeposit* after,
                                 const PatternList& orderBefore)
    : UnReFunctionCloth(editor), owner(editor), hierarchyBefore(before), hierarchyAfter(after)
{
    order.Assign(orderBefore);
}

UnReChangeOrder::~UnReChangeOrder()
{
    if (!hierarchyBefore || !hierarchyAfter) stAssert(false, "UndoFunctions", 10805);
    delete hierarchyBefore;
    delete hierarchyAfter;
    order.elements.clear();
}

void UnReChangeOrder::Exchange(HierarchyDeposit* deposit)
{
    if (deposit) deposit->Restore();
    if (!owner) return;
    // With A, B live and B, A stored, the live list becomes B, A and the stored one A, B. The
    // temporary is emptied at the end, so that its destructor finds no patterns.
    PatternList shown;
    shown.Assign(owner->patterns);
    owner->patterns.Assign(order);
    order.Assign(shown);
    shown.elements.clear();
    // The patterns' inner-shape and print lists follow the restored tree.
    owner->RenumberChildren();
    owner->SortListsByChildOrder();
    if (owner->mainFrame) owner->mainFrame->RefreshObjectBrowser(nullptr);
}

void UnReChangeOrder::Undo(Editor2D*) { Exchange(hierarchyBefore); }

void UnReChangeOrder::Redo(Editor2D*) { Exchange(hierarchyAfter); }

int UnReChangeOrder::StampUpdateLevel()
{
    for (Pattern* p : order)
        if (p) p->UpdateLevel = 7;
    return 7;
}

} // namespace Sartorine
