// UnReChangeMeshTextures: undo record of the texture maps given to or taken
// from render meshes: each mesh's material as a whole copy (textures and
// their references included) with the mesh's texture-coordinate slots,
// before and after. Plain pointers to the live meshes, which must outlive it.
// Owned by the undo stack. GUI thread only.
#pragma once

#include "editor/UnReFunction.h"
#include "graphics/Material.h"

#include <memory>
#include <vector>

namespace Sartorine {

class MatMesh;

class UnReChangeMeshTextures : public UnReFunctionCloth {
public:
    const char* ClassName() const override { return "UnReChangeMeshTextures"; }
    struct State {
        std::unique_ptr<Material> material;
        std::vector<unsigned> slots;
    };
    // What each mesh holds now; a mesh without a material keeps no copy.
    static std::vector<State> Take(const std::vector<MatMesh*>& meshes);
    // Whether any mesh holds other textures than in the states.
    static bool Changed(const std::vector<MatMesh*>& meshes, const std::vector<State>& states);

    // The caller has changed the meshes already; `before` is what Take gave
    // before the change.
    UnReChangeMeshTextures(Editor2D* owner, std::vector<MatMesh*> meshes, std::vector<State> before);

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override { RedoLikeUndo(editor); }
    int GetUpdateLevel() override { return 0; }
    int StampUpdateLevel() override { return 0; }

    std::vector<MatMesh*> meshes;
    std::vector<State> nextStates;
    std::vector<State> otherStates;
};

} // namespace Sartorine
