/*
 * Copies the 3D state of a pattern list into parallel arrays and writes it back through the cloth
 * controller. The undo record checks that the meshes still match, swaps the sewn flags, captures
 * the live shape and then applies the kept one, so each step stores what the next needs.
 * KeptGarmentShape uses the same capture, check and apply, but its stored shape stays unchanged by
 * a restore.
 */
#include "undo/UnReChangeClothShape.h"

#include "cloth/ClothController.h"
#include "pattern/pieces/GarmentLink.h"

#include <algorithm>

namespace Sartorine {

UnReChangeClothShape::UnReChangeClothShape(Editor2D* editor, const PatternList& list,
                                           const SeamLinePairList& pairs)
    : UnReFunctionCloth(editor), patterns(PatternList::PatternsOf(list)), seamPairs(pairs), shape(Capture(list))
{
    sewnFlags.reserve(seamPairs.size());
    for (const SeamLinePair* pair : seamPairs) sewnFlags.push_back(pair && pair->sewn ? 1 : 0);
}

UnReChangeClothShape::Shape UnReChangeClothShape::Capture(const PatternList& list)
{
    Shape s;
    s.positions.reserve(list.size());
    for (const Pattern* p : list) {
        // A null pattern still adds an entry to each array, with no vertices and default values,
        // so that index j means the same pattern throughout.
        const uint32_t n = p ? p->Mesh3D::vertexCount : 0;
        // Starts zeroed, so a pattern with a count but no vertex array yields zeros. Vertex 2
        // fills slots 6 to 8.
        std::vector<float> xyz(3 * size_t(n));
        if (n && p->Mesh3D::vertices)
            for (uint32_t k = 0; k < n; ++k) {
                const Vector3& v = p->Mesh3D::vertices[k];
                xyz[3 * k] = v.x;
                xyz[3 * k + 1] = v.y;
                xyz[3 * k + 2] = v.z;
            }
        s.positions.push_back(std::move(xyz));
        s.vertexCounts.push_back(int(n));
        s.drapedFlags.push_back(p ? p->draped : 0);
        s.placements.push_back(p ? p->placement : Matrix4());
        s.arrangements.push_back(p ? p->arrangement : Arrangement());
    }
    return s;
}

// Positions are kept by vertex number and mean nothing on a mesh with another count. A null
// pattern fails the check, while an empty list passes.
bool UnReChangeClothShape::Fits(const PatternList& list, const Shape& s)
{
    const size_t n = std::min(list.size(), s.vertexCounts.size());
    for (size_t j = 0; j < n; ++j) {
        const Pattern* p = list[j];
        if (!p || int(p->Mesh3D::vertexCount) != s.vertexCounts[j]) return false;
    }
    return true;
}

void UnReChangeClothShape::Apply(ClothController& cloth, const PatternList& list, const Shape& s)
{
    cloth.ResetSimulationData();
    cloth.RestoreClothShape(list, s.vertexCounts, s.positions, s.drapedFlags, s.placements,
                            s.arrangements);
    cloth.ResetMotion();
    cloth.SetSimulating(false);
    // The next run prepares its collision state from scratch.
    cloth.built = false;
    cloth.UpdateRenderMeshes(list);
}

KeptGarmentShape KeptGarmentShape::Of(const PatternList& list)
{
    return {PatternList::PatternsOf(list), UnReChangeClothShape::Capture(list)};
}

std::optional<KeptGarmentShape> KeptGarmentShape::OfCurrentGarment()
{
    auto* cloth = dynamic_cast<ClothController*>(CurrentGarment());
    if (!cloth) return std::nullopt;
    return Of(cloth->patterns);
}

void KeptGarmentShape::Restore() const
{
    auto* cloth = dynamic_cast<ClothController*>(CurrentGarment());
    if (cloth && UnReChangeClothShape::Fits(patterns, shape))
        UnReChangeClothShape::Apply(*cloth, patterns, shape);
}

void UnReChangeClothShape::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    auto* cloth = dynamic_cast<ClothController*>(CurrentGarment());
    // Tested before anything is swapped, so a refused step leaves the seam pairs and the kept
    // values as they were.
    if (!cloth || !Fits(patterns, shape)) return;
    for (size_t j = 0; j < seamPairs.size() && j < sewnFlags.size(); ++j)
        if (SeamLinePair* pair = seamPairs[j]) {
            const uint8_t live = pair->sewn ? 1 : 0;
            pair->sewn = sewnFlags[j] != 0;
            sewnFlags[j] = live;
        }
    // Must come before Apply, which overwrites the patterns; captured afterwards, the record would
    // hold the shape just restored and the next step would change nothing.
    Shape live = Capture(patterns);
    Apply(*cloth, patterns, shape);
    shape = std::move(live);
}

} // namespace Sartorine
