#include "cloth/ClothController.h"

#include <climits>

namespace Sartorine {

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
