#include "undo/UnReRollUpPartialCloth.h"

#include "cloth/ClothController.h"
#include "core/Failure.h"
#include "pattern/pieces/Pattern.h"

namespace Sartorine {

void UnReRollUpPartialCloth::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    Exchange();
}

void UnReRollUpPartialCloth::Redo(Editor2D* editor)
{
    // Both directions exchange the sync flag, so that undo then redo leaves
    // the editor's flag as it was.
    SwapSyncFlag(editor);
    Exchange();
}

void UnReRollUpPartialCloth::Exchange()
{
    if (particles.empty()) return;
    auto* cloth = dynamic_cast<ClothController*>(CurrentGarment());
    if (!cloth) {
        stAssert(false, "UndoFunctions", 7460);
        return;
    }
    cloth->SelectSortedParticles(particles);
    std::swap(cloth->pickedParticle, pickedParticle);
    size_t rank = 0;
    for (const Particle& particle : particles) {
        Pattern* p = cloth->ListedPattern(particle.first);
        if (rank >= storedPositions.size()) break;
        Vector3& stored = storedPositions[rank++];
        if (!p || !p->Mesh3D::vertices || particle.second >= p->Mesh3D::vertexCount) continue;
        std::swap(p->Mesh3D::vertices[particle.second], stored);
    }
    // Welded members on other patterns follow; the particles take the
    // exchanged places too, or the next step would bring the cloth's own
    // ones back.
    for (const Particle& particle : particles) cloth->CarryToWeldedMembers(particle);
    for (uint32_t i = 0; i < cloth->patterns.size(); ++i) cloth->SyncPatternVerticesToCloth(i, false, true);
    if (cloth->HasRenderShapes()) cloth->UpdateRenderMeshes();
    cloth->ResetMotion();
}

} // namespace Sartorine
