// The stacking order of patterns, inner shapes and prints: the four order
// commands as one undo step, and the garment's lists brought into the order
// of the scene tree.
#include "editor/PatternEditor.h"

#include "editor/UnReChangeOrder.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PrintTexture.h"
#include "scene/HierarchyDeposit.h"

#include <algorithm>
#include <memory>

namespace Sartorine {

namespace {

template <class List> void SortByIndex(List& list)
{
    std::stable_sort(list.elements.begin(), list.elements.end(), [](const auto* a, const auto* b) {
        if (!a || !b) return !a && b;
        return a->index < b->index;
    });
}

} // namespace

void PatternEditor::SortListsByChildOrder()
{
    SortByIndex(patterns);
    for (Pattern* p : patterns) {
        if (!p) continue;
        SortByIndex(p->innerShapes);
        if (p->printTextures) SortByIndex(*p->printTextures);
    }
}

void PatternEditor::ChangeOrder(int command)
{
    std::unique_ptr<HierarchyDeposit> before(new HierarchyDeposit(this));
    std::vector<Transformer*> treeBefore;
    CollectSubtree(this, treeBefore);
    PatternList orderBefore;
    orderBefore.Assign(patterns);

    ReorderSelectedChildren(command);
    SortListsByChildOrder();

    // An order that did not change records nothing: a level-7 step would
    // make the next sync rebuild the whole cloth for it.
    std::vector<Transformer*> treeAfter;
    CollectSubtree(this, treeAfter);
    if (treeAfter == treeBefore && patterns.elements == orderBefore.elements) {
        orderBefore.elements.clear();
        return;
    }
    AddUndo(new UnReChangeOrder(this, before.release(), new HierarchyDeposit(this), orderBefore));
    orderBefore.elements.clear();
}

} // namespace Sartorine
