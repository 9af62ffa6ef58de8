// Pattern: the prints, stitch shapes and thick-line bands on the pattern
// clipped onto its 2D mesh after a remesh, all of them through one set of
// triangle records and one grid.
#include "pattern/pieces/Pattern.h"

#include "core/Voxel.h"
#include "pattern/pieces/EditingState.h"
#include "pattern/pieces/PrintTexture.h"
#include "pattern/seams/SeamLine.h"
#include "sewing/OuterLineStitchShape2D.h"
#include "sewing/SeamLinePair.h"

namespace Sartorine {

bool Pattern::BuildTriangleRecords(std::vector<MeshTriangleRecord>& records, Voxel& grid) const
{
    const uint32_t count = HeldTriangleCount();
    records.assign(count, MeshTriangleRecord());
    if (count == 0) return false;
    for (uint32_t t = 0; t < count; ++t) {
        MeshTriangleRecord& r = records[t];
        r.triangle = int32_t(t);
        for (int k = 0; k < 3; ++k) r.vertices[k] = triangles[3 * size_t(t) + k];
    }
    float cellSize = 0.0f;
    ComputeTriangleBoxes(positions, records, cellSize);
    grid.Allocate(2 * count, 10);
    grid.cellSize = cellSize > 0.0f ? cellSize : 1.0f;
    grid.InsertTriangles2D(records);
    return true;
}

namespace {

template <class Stitches>
void MapEach(Pattern& pattern, const Stitches& stitches, std::vector<MeshTriangleRecord>& records,
             const Voxel& grid)
{
    const uint32_t n = pattern.HeldVertexCount();
    for (StitchShape2D* stitch : stitches)
        if (stitch)
            stitch->MapToPatternMesh(pattern.positions.data(), n, uint32_t(records.size()),
                                     pattern.triangles.data(), records, grid);
}

// The seam lines of the editor's pairs that lie on the pattern, first side
// then second, pair by pair.
template <class Visit>
void ForEachSeamLineOn(const Pattern& pattern, Visit&& visit)
{
    EditingState* editor = Editing();
    if (!editor) return;
    for (SeamLinePair* pair : editor->EditedSeamPairs()) {
        if (!pair) continue;
        for (SeamLine* side : {&pair->firstLine, &pair->secondLine})
            if (side->OwnerShape && side->GetPattern() == &pattern) visit(*side);
    }
}

} // namespace

void Pattern::MapAllStitchesToMesh(const std::vector<StitchShape2D*>& seamStitches)
{
    // Most patterns carry no print and no stitch: the records and the grid
    // would be built for nothing on every remesh.
    const bool hasPrints = printTextures && !printTextures->empty();
    bool any = hasPrints || !OuterLineStitches.empty() || !seamStitches.empty();
    any = any || !ThickLines.empty();
    for (Shape2D* inner : innerShapes)
        if (inner && (!inner->OuterLineStitches.empty() || !inner->ThickLines.empty())) any = true;
    if (!any) ForEachSeamLineOn(*this, [&](SeamLine&) { any = true; });
    if (!any) return;
    std::vector<MeshTriangleRecord> records;
    Voxel grid;
    if (!BuildTriangleRecords(records, grid)) return;
    if (hasPrints) {
        const uint32_t n = HeldVertexCount();
        for (PrintTexture* print : *printTextures)
            if (print)
                print->BuildPrintMesh(positions.data(), n, uint32_t(records.size()), triangles.data(),
                                      records, grid);
    }
    MapEach(*this, OuterLineStitches, records, grid);
    for (Shape2D* inner : innerShapes)
        if (inner) MapEach(*this, inner->OuterLineStitches, records, grid);
    for (ThickParametricLine* line : ThickLines)
        if (line) line->MapRegions(records, grid);
    for (Shape2D* inner : innerShapes)
        if (inner)
            for (ThickParametricLine* line : inner->ThickLines)
                if (line) line->MapRegions(records, grid);
    ForEachSeamLineOn(*this, [&](SeamLine& line) { line.MapRegions(records, grid); });
    MapEach(*this, seamStitches, records, grid);
}

void Pattern::MapDecorationsToMesh() { MapAllStitchesToMesh({}); }

void Pattern::MapSeamStitchesToMesh(const std::vector<StitchShape2D*>& seamStitches)
{
    if (seamStitches.empty()) return;
    std::vector<MeshTriangleRecord> records;
    Voxel grid;
    if (!BuildTriangleRecords(records, grid)) return;
    MapEach(*this, seamStitches, records, grid);
}

} // namespace Sartorine
