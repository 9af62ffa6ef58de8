// UnReDeleteFabric: undo record of one fabric removed from the garment. The
// fabric stays in the store's lists with its listed flag clear, so the record
// keeps a plain pointer and no reference. Owned by the undo stack. GUI thread.
#pragma once

#include "core/SelectionSnapshot.h"
#include "editor/UnReFunction.h"

#include <vector>

namespace Sartorine {

class Fabric;

class UnReDeleteFabric : public UnReFunctionCloth {
public:
    const char* ClassName() const override { return "UnReDeleteFabric"; }
    UnReDeleteFabric(Editor2D* owner, Fabric* fabric, bool previousFlagA,
                     std::vector<SelectionSnapshot> before, std::vector<SelectionSnapshot> after);

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override;
    int GetUpdateLevel() override { return 0; }
    int StampUpdateLevel() override { return 0; }

    Fabric* fabric = nullptr;
    bool previousFlagA = true;
    std::vector<SelectionSnapshot> selectionBefore;
    std::vector<SelectionSnapshot> selectionAfter;
};

} // namespace Sartorine
