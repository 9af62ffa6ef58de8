#include "cloth/ClothController.h"

#include "core/Failure.h"
#include "document/Library.h"
#include "graphics/MatShape.h"
#include "graphics/PrintTexture.h"

#include <climits>

namespace Sartorine {

ClothController::ClothController() { InitDefaults(); }

void ClothController::InitDefaults()
{
    kind = KindClothController;
    name = QStringLiteral("Cloth Controller");
    running = false;
}

bool ClothController::HasSimulationData() const
{
    return !positions.empty() && !patterns.vertexMap.empty() && !patterns.triangleMap.empty();
}

// With the colliders the solver already holds.
void ClothController::BuildSimulationData()
{
    const std::vector<Mesh*> current = colliders;
    BuildSimulationData(current);
}

void ClothController::BindSeamPairFolds()
{
    for (SeamLinePair* pair : seamLinePairs) {
        if (!pair) continue;
        pair->AllocateRibbon();
        if (!pair->activate) continue;
        pair->SetFoldAngle(pair->foldValue);
        pair->PushFoldStrength(this);
    }
}

void ClothController::ClearClothSelection()
{
    selectedPattern = selectedVertex = -1;
    pickedPattern = pickedTriangle = -1;
}

int ClothController::FindPatternIndexOfMesh(MatMesh* mesh)
{
    if (!mesh) return -1;
    for (size_t i = 0; i < patterns.size(); ++i) {
        Pattern* pattern = patterns[i];
        MatMesh* front = pattern ? pattern->GetMatShape(0) : nullptr;
        if (!front) {
            ST_ASSERT(false);
            continue;
        }
        if (front == mesh || pattern->GetMatShape(1) == mesh || pattern->GetMatShape(2) == mesh)
            return static_cast<int>(i);
    }
    return -1;
}

Pattern* ClothController::FindPatternByMatMesh(MatMesh* mesh)
{
    const int i = FindPatternIndexOfMesh(mesh);
    return i < 0 ? nullptr : patterns[static_cast<size_t>(i)];
}

Pattern* ClothController::FindPatternOfMatShape(MatShape* shape)
{
    if (!shape) return nullptr;
    for (Pattern* pattern : patterns)
        if (pattern && pattern->renderShapeId != 0 && pattern->renderShapeId == shape->id)
            return pattern;
    return nullptr;
}

PrintTexture* ClothController::FindPrintOfOverlayMesh(MatMesh* mesh)
{
    if (!mesh) return nullptr;
    for (Pattern* pattern : patterns) {
        if (!pattern || !pattern->printTextures) continue;
        for (PrintTexture* print : *pattern->printTextures)
            if (print && print->GetMatShape(0) == mesh) return print;
    }
    return nullptr;
}

void ClothController::PickParticle(MatMesh* mesh, const Vector3& point, int triangle, float,
                                   float, int vertex)
{
    if (triangle < 0 || vertex < 0) {
        ClearClothSelection();
        pickedParticle = -1;
        return;
    }
    const int index = FindPatternIndexOfMesh(mesh);
    if (index < 0) {
        ST_ASSERT(false);
        return;
    }
    pickedPattern = index;
    pickedTriangle = triangle;
    pickedPoint = point;
    auto it = patterns.vertexMap.find({index, vertex});
    pickedParticle = it == patterns.vertexMap.end() ? -1 : it->second;
    const int tool = gLibrary.actionMode3D;
    if (tool >= 13 && tool <= 16) return;
    selectedPattern = index;
    selectedVertex = vertex;
}

uint32_t ClothController::GetVertexCount() const
{
    uint32_t n = 0;
    for (Pattern* pattern : patterns)
        if (pattern) n += pattern->Mesh3D::vertexCount;
    return n;
}

bool ClothController::Step(float dt, DeforSartorProperties* properties)
{
    if (!HasSimulationData()) return true;
    if (properties) DeforSartor::ApplyProperties(*properties);
    timeStep = dt;
    if (!running) return false;
    // The solver step, with the pattern copy-back and the render refresh
    // that follow it, belongs to the solver, which is not part of the
    // program yet: until then a running cloth does not move.
    return false;
}

void ClothController::SetSimulating(bool on)
{
    if (on == running) return;
    running = on;
}

void ClothController::PrepareCollision()
{
    const bool first = !built;
    if (first) RebuildCollisionStructures(true);
    for (Mesh* collider : colliders)
        if (collider) collider->RebuildCollisionStructures(first);
    // Once per run, on the refreshed structures of the cloth and colliders.
    if (first) InitializeContactState();
    built = true;
}

void ClothController::ApplyAnimationFrame(bool framesInMeshOrder, uint32_t frameVertexCount,
                                          const Vector3* a, const Vector3* b, float t)
{
    // Frames of one position per representative vertex need the garment's
    // representative numbering, which the cloth does not build yet.
    if (!framesInMeshOrder) return;
    uint32_t n = 0;
    for (Pattern* pattern : patterns) {
        if (!pattern) continue;
        const uint32_t count = pattern->Mesh3D::vertexCount;
        // A frame shorter than the garment leaves the rest in place.
        for (uint32_t k = 0; k < count && n < frameVertexCount; ++k, ++n)
            pattern->vertices[k] = a[n] + (b[n] - a[n]) * t;
        pattern->MarkChanged();
    }
    SyncAllPatternVerticesToCloth();
    ResetMotion();
}

void ClothController::SetAnimationFrame(double, int situation, float distance)
{
    animationSituation = situation;
    animationDistance = distance;
    ResetMotion();
}

void ClothController::ResetMotion()
{
    if (HasSimulationData()) DeforSartor::ResetMotion();
}

void ClothController::SyncPatternVerticesToCloth(uint32_t patternIndex, bool clearConstraint)
{
    if (!HasSimulationData() || patternIndex >= patterns.size()) return;
    Pattern* pattern = patterns[patternIndex];
    if (!pattern) return;
    const int p = static_cast<int>(patternIndex);
    // The vertex map is ordered by pattern first: one range per pattern.
    auto it = patterns.vertexMap.lower_bound({p, INT_MIN});
    for (; it != patterns.vertexMap.end() && it->first.first == p; ++it) {
        const int k = it->first.second, i = it->second;
        if (k < 0 || static_cast<uint32_t>(k) >= pattern->Mesh3D::vertexCount || i < 0 ||
            static_cast<uint32_t>(i) >= vertexCount)
            continue;
        const Vector3& from = pattern->vertices[k];
        Vector3& to = positions[static_cast<size_t>(i)];
        // Written as a negated equality so that a NaN counts as moved.
        if (!(from.x == to.x && from.y == to.y && from.z == to.z)) {
            to = from;
            ResetVertexState(static_cast<uint32_t>(i), clearConstraint);
        }
    }
}

void ClothController::SyncAllPatternVerticesToCloth()
{
    if (!HasSimulationData()) return;
    for (uint32_t p = 0; p < patterns.size(); ++p) SyncPatternVerticesToCloth(p, true);
    ComputeNormals();
}

} // namespace Sartorine
