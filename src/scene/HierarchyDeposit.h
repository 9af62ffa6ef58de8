// HierarchyDeposit: the structure of a subtree of scene nodes (which node had
// which children, in which order), taken before or after a structural edit
// and restored by its undo record. Owns its child deposits, never the nodes,
// which the model or the record keeps alive. GUI thread only.
#pragma once

#include <vector>

namespace Sartorine {

class Transformer;

class HierarchyDeposit {
public:
    explicit HierarchyDeposit(Transformer* node);
    HierarchyDeposit(const HierarchyDeposit&) = delete;
    HierarchyDeposit& operator=(const HierarchyDeposit&) = delete;
    virtual ~HierarchyDeposit();

    // Records the node and, recursively, its children in order; an earlier
    // recording is dropped first.
    void Store(Transformer* node);
    // Gives every recorded node its recorded children again, in the stored
    // order at every level, each child updated and placed in the world.
    // Children added since drop out of the tree; nothing is deleted.
    void Restore();

    Transformer* node = nullptr;
    std::vector<HierarchyDeposit*> childDeposits; // owned

private:
    void DeleteChildDeposits();
};

} // namespace Sartorine
