// UnReAddFabric: undo record of fabrics added to the garment. Keeps the
// garment fabric list as it was before and holds one reference on each added
// fabric, so undoing hides them without deleting them. Owned by the undo
// stack. GUI thread only.
#pragma once

#include "core/SelectionSnapshot.h"
#include "editor/UnReFunction.h"
#include "pattern/pieces/Fabric.h"
#include "undo/UndoSteps.h"

#include <vector>

namespace Sartorine {

class UnReAddFabric : public UnReFunctionCloth {
public:
    const char* ClassName() const override { return "UnReAddFabric"; }
    UnReAddFabric(Editor2D* owner, const FabricLibrary& previousList, std::vector<Fabric*> added,
                  std::vector<SelectionSnapshot> before, std::vector<SelectionSnapshot> after);
    ~UnReAddFabric() override;

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override;
    int GetUpdateLevel() override { return 0; }
    int StampUpdateLevel() override { return 0; }

    FabricLibrary previousList;
    std::vector<Fabric*> addedFabrics;
    std::vector<SelectionSnapshot> selectionBefore;
    std::vector<SelectionSnapshot> selectionAfter;

private:
    void Apply(Editor2D* editor, const std::vector<SelectionSnapshot>& selection);
};

// Deletes the fabric store's unreferenced fabrics that no garment list shows,
// then the unreferenced materials, textures and images.
void PurgeUnreferencedFabrics();

} // namespace Sartorine
