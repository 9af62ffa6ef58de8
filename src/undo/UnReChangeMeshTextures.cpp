#include "undo/UnReChangeMeshTextures.h"

#include "graphics/MatShape.h"

namespace Sartorine {

std::vector<UnReChangeMeshTextures::State> UnReChangeMeshTextures::Take(const std::vector<MatMesh*>& meshes)
{
    std::vector<State> states;
    states.reserve(meshes.size());
    for (MatMesh* mesh : meshes) {
        State state;
        if (mesh && mesh->material) state.material = std::make_unique<Material>(*mesh->material);
        if (mesh) state.slots = mesh->texCoordSlots;
        states.push_back(std::move(state));
    }
    return states;
}

bool UnReChangeMeshTextures::Changed(const std::vector<MatMesh*>& meshes, const std::vector<State>& states)
{
    for (size_t i = 0; i < meshes.size() && i < states.size(); ++i) {
        const MatMesh* mesh = meshes[i];
        if (!mesh || !mesh->material || !states[i].material) continue;
        if (mesh->material->textures != states[i].material->textures || mesh->texCoordSlots != states[i].slots)
            return true;
    }
    return false;
}

UnReChangeMeshTextures::UnReChangeMeshTextures(Editor2D* owner, std::vector<MatMesh*> meshes_,
                                               std::vector<State> before)
    : UnReFunctionCloth(owner), meshes(std::move(meshes_)), nextStates(std::move(before))
{
    refreshProperties = true;
    otherStates = Take(meshes);
}

void UnReChangeMeshTextures::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    // Meshes that share a material restore it alike; each its own slots.
    for (size_t i = 0; i < meshes.size() && i < nextStates.size(); ++i) {
        MatMesh* mesh = meshes[i];
        if (!mesh || !mesh->material || !nextStates[i].material) continue;
        const Material kept(*nextStates[i].material);
        *mesh->material = kept;
        mesh->texCoordSlots = nextStates[i].slots;
    }
    std::swap(nextStates, otherStates);
}

} // namespace Sartorine
