// OuterLineStitchShape2D: regeneration of the path and the stitch cells laid
// along it with their texture layout, and the texture hook.
#include "sewing/OuterLineStitchShape2D.h"

#include "graphics/MatShape.h"
#include "graphics/Material.h"
#include "pattern/curves/LineList.h"
#include "pattern/shapes/Shape2D.h"
#include "sewing/StitchPathWork.h"

#include <cmath>

namespace Sartorine {

namespace {

// Sides leaning more than 10 degrees from the edge's perpendicular are
// straightened when corners are not curved.
const float kSin80 = std::sin(80.0f * 3.14159265f / 180.0f);
// A stitch whose path would need more cells than this builds none: the
// look's values come from files.
constexpr double kMostCells = 200000.0;

// Takes the vector by value, so the caller's own copy keeps its length.
Vector2 UnitOrX(Vector2 v)
{
    NormalizeVector2D(v);
    return v;
}

// Mean of the two sides that run along the path, corner 0 to 3 and corner 1 to 2. They differ
// where a cell is mitred: sides of 12 and 8 count as 10.
float CellLength(const StitchCell& c)
{
    return ((c.corners[3] - c.corners[0]).Length() + (c.corners[2] - c.corners[1]).Length()) * 0.5f;
}

bool IsPositive(float v) { return std::isfinite(v) && v > 0.0f; }

// The look can lay cells over this length: a usable thickness and pitch,
// and not more pieces of ten thicknesses than kMostCells.
bool CanLayCells(float thickness, float pitch, double length, size_t count)
{
    // Splitting a cell yields at most its length over ten thicknesses in whole pieces plus one
    // rest, so the sum bounds the final cell count. Thickness 1, length 500 and 4 cells give 50 +
    // 4 = 54. A NaN or infinite length fails the comparison and is refused too.
    return IsPositive(thickness) && IsPositive(pitch) &&
           length / (10.0 * double(thickness)) + double(count) <= kMostCells;
}

} // namespace

void OuterLineStitchShape2D::Regenerate()
{
    // The old path goes first, so each early return below leaves the stitch without one rather
    // than with one that no longer fits the outline.
    ClearPath();
    if (!OwnerShape || !StartLine || !EndLine || OwnerShape->Lines.empty()) return;
    StitchPathWork& work = Work();
    work.outlineEdges.clear();
    work.outlinePoints.clear();
    work.outlineIndex.Clear();
    BuildOutlinePath(work.outlineEdges, work.outlinePoints);
    if (work.outlineEdges.empty()) return;
    // One NaN or infinite coordinate would spread through the normals and lengths into each later
    // step, so the whole path is given up.
    for (const StitchPathPoint& p : work.outlinePoints)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    if (!std::isfinite(offset)) return;
    BuildOffsetPath(work.outlineEdges, work.outlinePoints, offset);
    work.outlineEdges.clear();
    work.outlinePoints.clear();

    double length = 0.0;
    for (const StitchPathEdge& e : pathEdges) length += double((PathPoint(e.end) - PathPoint(e.start)).Length());
    // BuildStitchCells appends at most one cell per edge, so the edge count serves as the cell
    // count before any cell exists.
    if (CanLayCells(stitchThickness, pitch, length, pathEdges.size())) {
        BuildStitchCells(stitchThickness);
        LayOutStitchTexture();
    }
    // Runs whether or not cells were laid, and only after them: the cells are computed from the
    // path points as they stand before this call.
    PathToLocal();
}

// Lays one four-cornered cell of thickness w over each kept edge. The sides at both ends follow
// the bisector of the neighbouring normals, so adjoining cells share a slanted side and leave no
// gap at the corner.
void OuterLineStitchShape2D::BuildStitchCells(float w)
{
    if (pathEdges.empty()) return;
    const bool loop = IsWholeOutline(false);
    const size_t n = pathEdges.size();
    const Vector2 zero(0.0f, 0.0f);
    for (size_t i = 0; i < n; ++i) {
        const StitchPathEdge& e = pathEdges[i];
        if (!e.keep) continue;
        const Vector2 a = PathPoint(e.start), b = PathPoint(e.end);
        const Vector2 d = UnitOrX(b - a);
        const Vector2 nrm = e.normal;
        // An open path has no neighbour at its ends. The zero vector then leaves the edge's own
        // normal as the direction, which ends the stitch square; a whole outline wraps round
        // instead.
        const Vector2 prev = i > 0 ? pathEdges[i - 1].normal : (loop ? pathEdges[n - 1].normal : zero);
        const Vector2 next = i + 1 < n ? pathEdges[i + 1].normal : (loop ? pathEdges[0].normal : zero);
        Vector2 sa = UnitOrX(nrm + prev), sb = UnitOrX(nrm + next);
        // Sine of the angle between side and edge, from the cosine the dot product gives. Rounding
        // can push the squared cosine just above 1, and without the max the root would be NaN.
        float sinA = std::sqrt(std::max(0.0f, 1.0f - sa.Dot(d) * sa.Dot(d)));
        float sinB = std::sqrt(std::max(0.0f, 1.0f - sb.Dot(d) * sb.Dot(d)));
        int32_t runEnd = 0;
        if (!curvedCorner) {
            // A bisector leans by half the turn, so turns beyond about 20 degrees are
            // straightened: a 30 degree turn leans 15, and sin 75 = 0.966 is below 0.985. A 10
            // degree turn gives 0.996 and keeps its mitre.
            if (std::fabs(sinA) < kSin80) {
                sa = nrm;
                sinA = 1.0f;
            }
            if (std::fabs(sinB) < kSin80) {
                sb = nrm;
                sinB = 1.0f;
                // Only the far end marks the run, so the texture layout starts afresh with the
                // next cell after a sharp corner.
                runEnd = 1;
            }
        }
        // A side along the edge (a corner folding back) would be endless.
        if (sinA <= 1e-5f) {
            sa = nrm;
            sinA = 1.0f;
        }
        if (sinB <= 1e-5f) {
            sb = nrm;
            sinB = 1.0f;
        }
        // Corners 0 and 3 must lie on the normal's side and 1 and 2 opposite; a side pointing the
        // other way would cross the cell over itself.
        if (sa.Dot(nrm) < 0.0f) sa = -sa;
        if (sb.Dot(nrm) < 0.0f) sb = -sb;
        // Dividing by the sine lengthens a slanted side so that the thickness measured across the
        // edge stays w. With w = 2 and a side at 45 degrees, the half side is 1 / 0.707 = 1.414.
        const float ha = w * 0.5f / sinA, hb = w * 0.5f / sinB;
        StitchCell& c = AppendCell(cells);
        c.corners[0] = a + sa * ha;
        c.corners[1] = a - sa * ha;
        c.corners[2] = b - sb * hb;
        c.corners[3] = b + sb * hb;
        c.runEnd = runEnd;
    }
}

void OuterLineStitchShape2D::LayOutStitchTexture()
{
    if (!OwnerShape || cells.empty()) return;
    double length = 0.0;
    for (const StitchCell& c : cells)
        if (c.corners.size() >= 4) length += double(CellLength(c));
    // Measured again on the cells themselves, whose mitred sides can differ in length from the
    // path edges.
    const bool usable = CanLayCells(stitchThickness, pitch, length, cells.size());
    if (usable) {
        // Cells longer than ten thicknesses become pieces of ten and a rest.
        StitchPathWork& work = Work();
        std::vector<StitchCell>& out = work.cellScratch;
        out.clear();
        const float most = 10.0f * stitchThickness;
        for (StitchCell& cell : cells) {
            if (cell.corners.size() < 4) {
                out.push_back(std::move(cell));
                continue;
            }
            Vector2 c0 = cell.corners[0], c1 = cell.corners[1];
            const Vector2 c2 = cell.corners[2], c3 = cell.corners[3];
            const int32_t runEnd = cell.runEnd;
            for (;;) {
                const float len = ((c3 - c0).Length() + (c2 - c1).Length()) * 0.5f;
                // Exactly ten thicknesses stays whole. With thickness 2, a cell 50 long gives
                // pieces of 20 and 20 and a rest of 10.
                if (!(len / stitchThickness > 10.0f)) break;
                const float k = most / len;
                // Both long sides are cut at the same fraction, so the cut's slant passes
                // gradually from one end side to the other.
                const Vector2 q0 = c0 + (c3 - c0) * k, q1 = c1 + (c2 - c1) * k;
                StitchCell& piece = AppendCell(out);
                piece.corners[0] = c0;
                piece.corners[1] = c1;
                piece.corners[2] = q1;
                piece.corners[3] = q0;
                c0 = q0;
                c1 = q1;
            }
            cell.corners[0] = c0;
            cell.corners[1] = c1;
            // The run end belongs to the rest alone, which is the last part of the edge; on an
            // earlier piece it would break the run inside the edge.
            cell.runEnd = runEnd;
            out.push_back(std::move(cell));
        }
        cells.swap(out);
        out.clear(); // moved-from cells, without storage of their own
    }

    const size_t n = cells.size();
    size_t r = 0;
    // Each pass handles one run, cells r to end, closed by a runEnd mark or by the last cell.
    while (r < n) {
        size_t end = r;
        double sum = 0.0;
        for (size_t j = r; j < n; ++j) {
            end = j;
            if (usable && cells[j].corners.size() >= 4) sum += double(CellLength(cells[j]) / pitch);
            if (cells[j].runEnd || j + 1 == n) break;
        }
        // Below half a pitch the repeats would round to 0, so such a run gets zero coordinates
        // instead of a stretched pattern.
        const bool textured = usable && std::isfinite(sum) && sum >= 0.5;
        const double repeats = std::floor(sum + 0.5);
        // Scales the run to whole repeats so that the pattern is not cut off at its end. A run of
        // 3.4 pitches gets 3 repeats, f = 3 / 3.4 = 0.882.
        const float f = textured ? float(repeats / sum) : 0.0f;
        float u = 0.0f;
        for (size_t j = r; j <= end; ++j) {
            StitchCell& c = cells[j];
            c.texCoords.resize(4);
            if (!textured || c.corners.size() < 4) {
                for (Vector2& t : c.texCoords) t = Vector2(0.0f, 0.0f);
                continue;
            }
            const float w = f * (CellLength(c) / pitch);
            c.texCoords[0] = Vector2(u, 1.0f);
            c.texCoords[1] = Vector2(u, 0.0f);
            c.texCoords[2] = Vector2(u + w, 0.0f);
            c.texCoords[3] = Vector2(u + w, 1.0f);
            // The next cell starts where this one stopped, which keeps the pattern continuous
            // across the cells of a run.
            u += w;
        }
        r = end + 1;
    }
}

void OuterLineStitchShape2D::ApplyTexture(Texture* texture, int index)
{
    if (!texture) return;
    // A mesh found for the index takes the texture alone; the front material is the fallback.
    if (MatMesh* mesh = GetMatShape(index)) {
        mesh->AddTexture(texture);
        return;
    }
    if (front) front->AddOrReplaceTexture(texture);
}

} // namespace Sartorine
