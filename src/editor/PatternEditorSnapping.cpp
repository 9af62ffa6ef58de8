// Outline snapping under the mouse: a hash grid of the pieces of one target
// pattern's lines that stay put, the pieces that move with the drag, and the
// offset that brings the nearest moving end (or a static vertex, searched
// the other way) onto them. A deforming curve's offset is stretched so that
// its snapped inner point lands on the target.
#include "editor/PatternEditor.h"

#include "core/Failure.h"
#include "core/Geometry2D.h"
#include "core/Matrix3.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/Point.h"
#include "pattern/pieces/Pattern.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Sartorine {

namespace {

constexpr float kMinimumTolerance = 0.55f;
constexpr float kMaximumTolerance = 5.0f;
constexpr float kTiny = 0.00001f;
constexpr uint32_t kSnapCellChunk = 10;
// A corner wins unless it lies at least this many times as far as the foot.
constexpr float kSnapCornerRatio = 2.0f;
// The cases of LineEdge::movingEnds. SnapPointOffset uses 4, which matches none of them and so is
// held back by no test made for these.
constexpr int32_t kStill = 0, kStartMoves = 1, kEndMoves = 2, kCurveDeforms = 3;

// Only the sign is used here: (1, 0) with (0, 1) gives 1, with (0, -1) it gives -1, and parallel
// vectors give 0.
float Cross(const Vector2& a, const Vector2& b) { return a.x * b.y - a.y * b.x; }

// Foot of p on the piece (a piece shorter than 1e-5 points along +x) and its
// local parameter on the piece's line.
Vector2 SnapFootOn(const LineEdge& e, const Vector2& p, float& lineParameter)
{
    Vector2 a = e.from, b = e.to;
    if ((b - a).Length() < kTiny) b = a + Vector2(kTiny, 0.0f);
    float s = 0.0f;
    const Vector2 q = ClosestPointOnSegment2D(a, b, p, s);
    // Turns the position along the piece into one along its whole line: halfway on a piece from
    // 0.2 to 0.4 is 0.2 + 0.5 * 0.2 = 0.3.
    lineParameter = e.t0 + s * (e.t1 - e.t0);
    return q;
}

bool SnapInBox(const LineEdge& e, const Vector2& p)
{
    // The borders count as inside, so a point level with a horizontal piece is not lost.
    return p.x >= e.boxMin.x && p.x <= e.boxMax.x && p.y >= e.boxMin.y && p.y <= e.boxMax.y;
}

float DistanceToPiece(const LineEdge& e, const Vector2& p)
{
    float t = 0.0f;
    return (SnapFootOn(e, p, t) - p).Length();
}

bool SharesEnd(const LineEdge& a, const LineEdge& b)
{
    // Pieces of the same line are refused, so the joints between the pieces of one curve never
    // pass for corners.
    return a.line && b.line && a.line != b.line && LineEdge::LinesShareEndPoint(*a.line, *b.line);
}

// The nearest entry (the first of equals) and the first other entry whose
// piece lies on another line sharing an end Point with the nearest one's
// (npos when none): the static pieces, or the moving ones.
template <class Entries>
size_t NearestWithCorner(const Entries& found, bool moving, size_t& corner)
{
    // The list must not be empty, because the nearest entry is read in any case.
    size_t nearest = 0;
    for (size_t k = 1; k < found.size(); ++k)
        if (found[k].distance < found[nearest].distance) nearest = k;
    corner = size_t(-1);
    const LineEdge* piece = moving ? found[nearest].moving : found[nearest].edge;
    for (size_t k = 0; k < found.size(); ++k)
        if (k != nearest && SharesEnd(*piece, *(moving ? found[k].moving : found[k].edge))) {
            corner = k;
            break;
        }
    return nearest;
}

} // namespace

Pattern* PatternEditor::OwningPattern(Transformer* shape)
{
    if (!shape) return nullptr;
    if (auto* pattern = dynamic_cast<Pattern*>(shape)) return pattern;
    // A shape that is not itself a pattern is traced through its owner; the result is null if that
    // is no pattern either.
    return dynamic_cast<Pattern*>(shape->GetOwnerPattern());
}

// Eight half pixels, which follow the zoom: a half pixel size of 0.25 gives a reach of 2.
float PatternEditor::SnapPixelTolerance() const { return 8.0f * camera.GetHalfPixelSize(); }

void PatternEditor::ResetSnapState(bool keepGrid)
{
    snapState[0] = snapState[1] = 0;
    // A kept grid still holds the indices of the old pieces. The emptied staticEdges keeps
    // ComputeSnapOffset from reading them.
    if (!keepGrid) snapGrid.Release();
    staticEdges.clear();
    movingEdges.clear();
    snapTarget = nullptr;
    hasSnappedMove = false;
}

void PatternEditor::BuildSnapGrid(Shape2D* target, bool allLines)
{
    // Every press and every pattern a pivot drag crosses builds a grid: one
    // of the same cell count keeps its arrays. Without static pieces the
    // grid is never read.
    ResetSnapState(true);
    if (!target) return;
    snapTarget = target;
    Shape2D::CollectEdges(target, staticEdges, allLines, 0);
    if (staticEdges.empty()) return;
    // About two cells for each piece: a last index of 40 asks for 80 cells. A negative index is
    // raised to 0 before the unsigned cast, which would otherwise turn it into a huge number.
    const uint32_t cells = 2u * uint32_t(std::max(staticEdges.back().index, 0));
    // The present cell count is compared with the prime near the wanted one, not with the wanted
    // count itself; 80, being no prime, would never match.
    if (snapGrid.CellCount() != NearestPrime(cells) || snapGrid.Capacity() != kSnapCellChunk)
        snapGrid.Allocate(cells, kSnapCellChunk);
    const float g = std::max(SnapPixelTolerance(), kMinimumTolerance);
    // The cell size must be set before the pieces are inserted, as it decides which cells they
    // fall into.
    snapGrid.cellSize = staticEdges.AverageExtent(g + kTiny);
    snapGrid.InsertLineEdges(staticEdges);
}

// A null shape leaves the old moving pieces as they are. A shape that is no pattern, or has no
// moving copy, leaves the list empty.
void PatternEditor::RefreshMovingEdges(Shape2D* shape)
{
    if (!shape) return;
    movingEdges.clear();
    auto* pattern = dynamic_cast<Pattern*>(shape);
    if (!pattern) return;
    // The copy that moves with the drag.
    if (Pattern* copy = FindPreviewOf(pattern))
        Shape2D::CollectMovingEdges(copy, movingEdges, 0, toolMode == 14);
}

// Finds the offset to add to the drag so that a moving piece meets a static one, or zero if
// nothing is in reach. Moving ends are tried against static pieces first; with correct set, static
// vertices are also tried against moving pieces, and a curve's offset may be stretched at the end.
Vector2 PatternEditor::ComputeSnapOffset(int mode, int modifiers, const Vector2& drag, bool correct)
{
    if (staticEdges.empty() || snapGrid.CellCount() == 0) return Vector2();
    // The limits hold the reach steady at extreme zooms: a half pixel of 0.05 gives 0.4, raised to
    // 0.55, and one of 1 gives 8, cut to 5.
    const float t = std::clamp(SnapPixelTolerance(), kMinimumTolerance, kMaximumTolerance);
    Vector2 best;
    float bestDistance = std::numeric_limits<float>::infinity();
    struct Correction {
        const Line* line = nullptr;
        float parameter = 0.0f;
        Vector2 target;
        Matrix3 matrix;
    } correction;
    bool corrected = false;
    const float grow = kMinimumTolerance + kTiny;
    for (LineEdge& m : movingEdges) {
        // The growth is written into movingEdges itself and lasts until the list is collected
        // again.
        m.boxMin = m.boxMin - Vector2(grow, grow);
        m.boxMax = m.boxMax + Vector2(grow, grow);
    }
    std::vector<SnapCandidate>& found = snapCandidates;
    const size_t count = movingEdges.size();
    for (size_t mi = 0; mi < count; ++mi) {
        const LineEdge& m = movingEdges[mi];
        // 1. and 2. The moving ends onto the static pieces.
        for (int end = 0; end < 2; ++end) {
            const bool atStart = end == 0;
            // A still piece has no end to try, but the loop alone is left: the search from the
            // static vertices follows all the same.
            if (m.movingEnds == kStill) break;
            if (m.movingEnds == kStartMoves && !atStart) continue;
            if (m.movingEnds == kEndMoves && atStart) continue;
            // If both ends are the same Point, as on the one-point line of SnapPointOffset, trying
            // it once is enough.
            if (!atStart && m.start == m.end) continue;
            const Vector2 p = atStart ? m.from : m.to;
            found.clear();
            const uint32_t cell = snapGrid.CellIndex2D(p.x, p.y);
            const uint32_t* items = snapGrid.Items(cell);
            const uint32_t n = snapGrid.Count(cell);
            uint32_t previous = UINT32_MAX;
            for (uint32_t k = 0; k < n; ++k) {
                // Drops an index repeated directly after itself in the cell, and any index beyond
                // the present pieces.
                if (items[k] == previous || items[k] >= staticEdges.size()) continue;
                previous = items[k];
                const LineEdge& c = staticEdges[items[k]];
                // Two boundary pieces are never snapped together. The box test is a cheap way to
                // drop distant pieces that share the cell.
                if ((m.boundary && c.boundary) || !SnapInBox(c, p)) continue;
                if (LineEdge::TouchesLinesAround(c, m, atStart)) continue;
                if (m.movingEnds == kCurveDeforms && mi > 0 && mi + 1 < count) {
                    // Inside a deforming curve only a point that stands out
                    // from its neighbours on one side of the piece counts.
                    const Vector2 a = movingEdges[mi - 1].from, b = movingEdges[mi + 1].from;
                    const float dp = DistanceToPiece(c, p);
                    const float da = DistanceToPiece(c, a), db = DistanceToPiece(c, b);
                    // With neighbours at 2 and 3, a point at 1 or at 4 stands out, while one at
                    // 2.5 merely lies on the way past the piece.
                    const bool outstanding = (dp < da && dp < db) || (dp > da && dp > db);
                    Vector2 dir = c.to - c.from;
                    const float len = dir.Length();
                    dir = len > 0.0f ? dir * (1.0f / len) : Vector2(1.0f, 0.0f);
                    Vector2 ua = a - c.from, ub = b - c.from;
                    if (ua.Length() > 0.0f) ua = ua * (1.0f / ua.Length());
                    if (ub.Length() > 0.0f) ub = ub * (1.0f / ub.Length());
                    const float sa = Cross(dir, ua), sb = Cross(dir, ub);
                    // Only opposite signs mean that the neighbours are on different sides; one
                    // lying exactly on the piece's direction gives 0 and fits either side.
                    const bool sameSide = !((sa > 0.0f && sb < 0.0f) || (sa < 0.0f && sb > 0.0f));
                    if (!outstanding || !sameSide) continue;
                }
                float parameter = 0.0f;
                const Vector2 q = SnapFootOn(c, p, parameter);
                const float d = (q - p).Length();
                if (d <= t) found.push_back({&c, nullptr, q, p, parameter, d});
            }
            if (found.empty()) continue;
            size_t corner = 0;
            // If a corner is found, f leads from the moving end to the point where the two static
            // lines join; otherwise the foot on the nearest piece is the only choice.
            const SnapCandidate& near = found[NearestWithCorner(found, false, corner)];
            const float o = near.distance;
            const bool vertex = corner < found.size();
            const Vector2 f =
                vertex ? LineEdge::GetJoinPoint(*near.edge, *found[corner].edge, near.parameter) - p
                       : Vector2();
            const float e = f.Length();
            // The foot's distance decides whether this end beats the best so far, even if the
            // corner is then taken and its larger distance stored.
            if (!(o < bestDistance)) continue;
            // With the foot at 1.0, a corner at 1.5 gives a ratio of 1.5 and wins, while one at
            // 2.5 leaves the foot in use. The test against kTiny comes first and keeps the
            // division away from zero.
            if (!vertex || o < kTiny || e / o >= kSnapCornerRatio) {
                best = near.foot - p;
                bestDistance = o;
                corrected = m.movingEnds == kCurveDeforms;
                // Noted only for a deforming curve, since other pieces follow the offset in full.
                // The target is the foot on the static piece.
                if (corrected) correction = {m.line, atStart ? m.t0 : m.t1, near.foot, m.matrix};
            } else {
                best = f;
                bestDistance = e;
                corrected = false;
            }
        }
        // Without correct, only the moving ends are tried.
        if (!correct) continue;
        // 4. and 5. The static vertices onto the moving pieces.
        found.clear();
        // The grown box may cover several cells. A piece met in more than one of them is entered
        // again, which changes nothing: the first of equals wins, and a corner needs a different
        // line.
        const int32_t x0 = snapGrid.CellCoordinate(m.boxMin.x, 0);
        const int32_t x1 = snapGrid.CellCoordinate(m.boxMax.x, 0);
        const int32_t y0 = snapGrid.CellCoordinate(m.boxMin.y, 1);
        const int32_t y1 = snapGrid.CellCoordinate(m.boxMax.y, 1);
        for (int32_t cx = x0; cx <= x1; ++cx)
            for (int32_t cy = y0; cy <= y1; ++cy) {
                const uint32_t cell = snapGrid.HashCoordinates2D(cx, cy);
                const uint32_t* items = snapGrid.Items(cell);
                const uint32_t n = snapGrid.Count(cell);
                for (uint32_t k = 0; k < n; ++k) {
                    if (items[k] >= staticEdges.size()) continue;
                    const LineEdge& c = staticEdges[items[k]];
                    if (m.boundary && c.boundary) continue;
                    // The pieces next to this one in the list are tried too, clipped at both ends,
                    // so that a corner between two moving lines can be found.
                    for (size_t ni = mi == 0 ? 0 : mi - 1; ni <= mi + 1 && ni < count; ++ni) {
                        const LineEdge& edge = movingEdges[ni];
                        for (int end = 0; end < 2; ++end) {
                            const Vector2 p = end == 0 ? c.from : c.to;
                            const Point* point = end == 0 ? c.start : c.end;
                            float x = 0.0f;
                            const Vector2 q = SnapFootOn(edge, p, x);
                            const float d = (q - p).Length();
                            // Only the middle of the moving line counts, from 0.1 to 0.9 of its
                            // parameter; its ends were handled by the first search.
                            if (d > t || !(x > 0.1f && x < 0.9f)) continue;
                            // A still piece does not snap to a vertex that is its own end Point.
                            if (edge.movingEnds == kStill && (point == edge.start || point == edge.end))
                                continue;
                            found.push_back({&c, &edge, q, p, x, d});
                        }
                    }
                }
            }
        if (found.empty()) continue;
        size_t corner = 0;
        const SnapCandidate& near = found[NearestWithCorner(found, true, corner)];
        const float m0 = near.distance;
        const bool vertex = corner < found.size();
        // The signs are turned compared with the first search: here the static vertex is the goal
        // and the moving corner has to travel to it.
        const Vector2 h = vertex ? found[corner].point - LineEdge::GetJoinPoint(*near.moving,
                                                                                *found[corner].moving,
                                                                                near.parameter)
                                 : Vector2();
        const float fDistance = h.Length();
        if (!(m0 < bestDistance)) continue;
        if (!vertex || m0 < kTiny || fDistance / m0 >= kSnapCornerRatio) {
            best = near.point - near.foot;
            bestDistance = m0;
            corrected = true;
            // The line and parameter of the foot are kept, so the same spot can be found again
            // after the curve has deformed.
            correction = {near.moving->line, near.parameter, near.point, near.moving->matrix};
        } else {
            best = h;
            bestDistance = fDistance;
            corrected = false;
        }
    }
    // 6. A deforming curve moves its inner points less than the drag.
    if (correct && corrected && correction.line) {
        stAssert(pickedShape != nullptr, "PatternEditor", 20169);
        // Without a picked shape the plain offset is given back uncorrected.
        if (!pickedShape) return best;
        // The spot's place before the trial drag; it must be read before ApplyDragTransform
        // changes the curve.
        const Vector2 a = TransformPoint2D(correction.matrix, correction.line->GetPointAt(correction.parameter));
        ApplyDragTransform(mode, modifiers, drag + best);
        const Vector2 b = TransformPoint2D(correction.matrix, correction.line->GetPointAt(correction.parameter));
        const float moved = (b - a).Length();
        const float gap = (correction.target - b).Length();
        // Scales the offset by how far the spot fell short. If it moved 4 and is still 1 away, the
        // factor is 1 / 4 + 1 = 1.25, and an offset of (2, 0) becomes (2.5, 0). A spot already on
        // the target, or one that did not move, keeps the offset, which also avoids a division by
        // zero.
        if (gap > kTiny && moved > kTiny) best = best * (gap / moved + 1.0f);
    }
    return best;
}

// Snaps a single point by handing it to ComputeSnapOffset as the only moving piece, with no length
// and both ends in the same place.
Vector2 PatternEditor::SnapPointOffset(Shape2D* shape, const Vector2& point)
{
    if (!shape || staticEdges.empty()) return Vector2();
    // A one-point line at the point, in the shape's frame.
    Point at(TransformPoint2D(shape->GetInverseWorldMatrix(), point), false, 0);
    Line line;
    line.start = line.end = &at;
    LineEdge e;
    e.from = e.to = point;
    e.boxMin = e.boxMax = point;
    // Not a boundary piece, so the point may snap to boundary pieces as well.
    e.boundary = 0;
    e.visitMark = -1;
    e.movingEnds = 4;
    e.t0 = 0.0f;
    e.t1 = 1.0f;
    e.firstPiece = e.lastPiece = true;
    e.lineIndex = 0;
    e.start = e.end = &at;
    e.line = &line;
    e.shape = shape;
    e.owner = shape;
    e.matrix = shape->GetWorldMatrix();
    // The pieces of a running drag are lost here; RefreshMovingEdges has to collect them again
    // before they are needed.
    movingEdges.clear();
    movingEdges.push_back(e);
    // With correct false neither the search from the static vertices nor the trial drag runs, so
    // the mode, modifiers and drag given here have no effect.
    const Vector2 offset = ComputeSnapOffset(0, 0, point, false);
    // The entry points to the local line and point, so it must not outlive this call.
    movingEdges.clear();
    // Detaches the local point before the line is destroyed, so the line's end does not involve a
    // Point it was only lent.
    line.start = line.end = nullptr;
    return offset;
}

} // namespace Sartorine
