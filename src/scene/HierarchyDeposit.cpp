#include "scene/HierarchyDeposit.h"

#include "scene/Transformer.h"

namespace Sartorine {

HierarchyDeposit::HierarchyDeposit(Transformer* n) { Store(n); }

HierarchyDeposit::~HierarchyDeposit() { DeleteChildDeposits(); }

void HierarchyDeposit::DeleteChildDeposits()
{
    for (HierarchyDeposit* child : childDeposits) delete child;
    childDeposits.clear();
}

void HierarchyDeposit::Store(Transformer* n)
{
    node = n;
    DeleteChildDeposits();
    if (!node) return;
    childDeposits.reserve(node->children.size());
    for (Transformer* child : node->children)
        if (child) childDeposits.push_back(new HierarchyDeposit(child));
}

void HierarchyDeposit::Restore()
{
    if (!node) return;
    // The child list only names its children: emptying it frees nothing.
    node->children.elements.clear();
    for (HierarchyDeposit* child : childDeposits) {
        // Parent and owner links, the subtree's update, then the world matrix.
        node->AddChild(child->node);
        child->Restore();
    }
}

} // namespace Sartorine
