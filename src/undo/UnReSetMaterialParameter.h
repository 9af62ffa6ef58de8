// UnReSetMaterialParameter: undo record of a material change kept as whole
// copies of the materials before and after (textures and their references
// included). Plain pointers to the live materials, which must outlive it.
// Owned by the undo stack. GUI thread only.
#pragma once

#include "graphics/Material.h"
#include "editor/UnReFunction.h"

#include <memory>
#include <vector>

namespace Sartorine {

class UnReSetMaterialParameter : public UnReFunctionCloth {
public:
    const char* ClassName() const override { return "UnReSetMaterialParameter"; }
    UnReSetMaterialParameter(Editor2D* owner, std::vector<Material*> materials,
                             std::vector<std::unique_ptr<Material>> before, int updateLevel);

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override { RedoLikeUndo(editor); }
    int GetUpdateLevel() override { return updateLevel; }
    int StampUpdateLevel() override { return updateLevel; }

    std::vector<Material*> materials;
    std::vector<std::unique_ptr<Material>> firstCopies;
    std::vector<std::unique_ptr<Material>> secondCopies;
    int updateLevel = 0;
};

} // namespace Sartorine
