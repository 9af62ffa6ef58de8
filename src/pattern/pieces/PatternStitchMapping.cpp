// Pattern: the prints, stitch shapes and thick-line bands on the pattern
// clipped onto its 2D mesh after a remesh, all of them through one set of
// triangle records and one grid.
#include "pattern/pieces/Pattern.h"

#include "core/Failure.h"
#include "core/Voxel.h"
#include "pattern/pieces/EditingState.h"
#include "pattern/pieces/PrintTexture.h"
#include "pattern/seams/SeamLine.h"
#include "pattern/seams/ThickRegion.h"
#include "sewing/OuterLineStitchShape2D.h"
#include "sewing/SeamLinePair.h"

#include <algorithm>
#include <exception>
#include <unordered_set>
#include <utility>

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

// Every band on the pattern (its own lines', its inner shapes' and its seam
// lines') mapped onto the records, and the stitch shapes given. The bands'
// rebuilds read the lines and run one after another; then the stitches and
// the runs of every band's pieces are cut at once, each into its own lists
// (one long band would otherwise hold the others up), and each band joins
// its runs in order: every result the same as alone.
void MapBandsAndStitches(Pattern& pattern, const std::vector<MeshTriangleRecord>& records, const Voxel& grid,
                         const std::vector<StitchShape2D*>& stitches)
{
    std::vector<std::pair<ThickRegion*, Pattern*>> bands;
    std::unordered_set<const ThickRegion*> listed;
    const auto add = [&](ThickParametricLine& line) {
        for (ThickRegion* region : line.CurrentRegions)
            if (region && listed.insert(region).second)
                if (Pattern* host = region->BeginMapping()) bands.emplace_back(region, host);
    };
    for (ThickParametricLine* line : pattern.ThickLines)
        if (line) add(*line);
    for (Shape2D* inner : pattern.innerShapes)
        if (inner)
            for (ThickParametricLine* line : inner->ThickLines)
                if (line) add(*line);
    ForEachSeamLineOn(pattern, [&](SeamLine& line) { add(line); });
    // The runs: a band's from runStart[band] on, runStart[band + 1] the end.
    struct Run {
        size_t band, first, last;
    };
    std::vector<Run> runs;
    std::vector<size_t> runStart;
    runStart.reserve(bands.size() + 1);
    for (size_t b = 0; b < bands.size(); ++b) {
        runStart.push_back(runs.size());
        const size_t pieces = bands[b].first->Pieces.size();
        for (size_t first = 0; first < pieces; first += ThickRegion::PiecesPerCut)
            runs.push_back({b, first, std::min(pieces, first + ThickRegion::PiecesPerCut)});
    }
    runStart.push_back(runs.size());
    std::vector<ThickRegion::PieceCut> cuts(runs.size());
    // The stitches first: each is one job, as long as a band.
    const int64_t jobs = int64_t(stitches.size() + runs.size());
    const int64_t bandCount = int64_t(bands.size());
    std::vector<char> agreed(bands.size(), 1);
    std::vector<std::exception_ptr> failures(static_cast<size_t>(jobs + bandCount));
    const uint32_t vertices = pattern.HeldVertexCount();
#pragma omp parallel if (jobs > 1)
    {
        std::vector<uint8_t> seen;
#pragma omp for schedule(dynamic, 1)
        for (int64_t k = 0; k < jobs; ++k) {
            try {
                if (size_t(k) < stitches.size()) {
                    stitches[size_t(k)]->MapToPatternMesh(pattern.positions.data(), vertices,
                                                          uint32_t(records.size()), pattern.triangles.data(),
                                                          records, grid, &seen);
                    continue;
                }
                seen.assign(records.size(), 0);
                const size_t r = size_t(k) - stitches.size();
                const Run& run = runs[r];
                const auto& [region, host] = bands[run.band];
                region->CutPieces(*host, records, grid, seen, run.first, run.last, cuts[r]);
            } catch (...) {
                failures[size_t(k)] = std::current_exception();
            }
        }
        // Joining the runs writes only the band's own lists.
#pragma omp for schedule(dynamic, 1)
        for (int64_t b = 0; b < bandCount; ++b) {
            try {
                const size_t first = runStart[size_t(b)];
                ThickRegion::PieceCut* from = cuts.empty() ? nullptr : cuts.data() + first;
                agreed[size_t(b)] = bands[size_t(b)].first->FinishMapping(from, runStart[size_t(b) + 1] - first);
            } catch (...) {
                failures[size_t(jobs + b)] = std::current_exception();
            }
        }
    }
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
    for (char ok : agreed)
        if (!ok) stAssert(false, "ThickRegion", 2916);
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
    // Each once: two jobs must not map one shape at the same time.
    std::vector<StitchShape2D*> stitches;
    std::unordered_set<const StitchShape2D*> listed;
    const auto addStitches = [&](const OuterLineStitchShape2DList& list) {
        for (StitchShape2D* stitch : list)
            if (stitch && listed.insert(stitch).second) stitches.push_back(stitch);
    };
    addStitches(OuterLineStitches);
    for (Shape2D* inner : innerShapes)
        if (inner) addStitches(inner->OuterLineStitches);
    MapBandsAndStitches(*this, records, grid, stitches);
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
