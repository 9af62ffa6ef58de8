// The outline proximity tests of Shape2D and the pair searches behind them.
#include "pattern/shapes/Shape2DProximity.h"

#include "core/Geometry2D.h"
#include "pattern/curves/EdgeVoxel.h"
#include "pattern/shapes/LineEdge.h"
#include "pattern/shapes/Shape2D.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Sartorine {

namespace {

bool Near(const Vector2& a, const Vector2& b)
{
    return (a - b).Length() < kOutlineCloseness;
}

bool NearSegment(const Vector2& p, const Vector2& a, const Vector2& b)
{
    float t = 0.0f;
    return (p - ClosestPointOnSegment2D(a, b, p, t)).Length() < kOutlineCloseness;
}

// Step 2 of the outline test for straight lines i < j. Neighbouring lines
// share a corner, so only the far end of the earlier one is measured there.
bool StraightLinesClose(const ProximitySegment& i, const ProximitySegment& j)
{
    if (Near(i.end, j.start)) return NearSegment(i.start, j.start, j.end);
    if (Near(i.start, j.end)) return NearSegment(j.start, i.start, i.end);
    return NearSegment(i.start, j.start, j.end) || NearSegment(j.start, i.start, i.end);
}

bool EndsClose(const ProximitySegment& ed, const ProximitySegment& ns)
{
    return NearSegment(ns.start, ed.start, ed.end) || NearSegment(ns.end, ed.start, ed.end) ||
           NearSegment(ed.start, ns.start, ns.end) || NearSegment(ed.end, ns.start, ns.end);
}

// Below this many items every pair is cheaper than a grid.
constexpr size_t kPairwiseLimit = 48;
// Filed boxes grow by a little more than the tolerance, so that rounding of
// the boxes never drops a pair the exact test would accept.
constexpr float kBoxMargin = kOutlineCloseness * 1.05f + 1e-4f;
// Cells a box may span on one axis, and the largest cell coordinate; beyond
// them (or with coordinates that are not finite) the search goes pair by pair.
constexpr float kMaxCellSpan = 4096.0f;
constexpr float kMaxCellCoordinate = 1.0e9f;

struct Box {
    Vector2 min;
    Vector2 max;
};

Box PointBox(const Vector2& p)
{
    return {p, p};
}

Box SegmentBox(const ProximitySegment& s)
{
    return {Vector2(std::min(s.start.x, s.end.x), std::min(s.start.y, s.end.y)),
            Vector2(std::max(s.start.x, s.end.x), std::max(s.start.y, s.end.y))};
}

// The edge grid of one set of boxes, grown by the margin, queried with boxes
// of the same or another set; each query meets every filed item at most once.
class PairGrid {
public:
    // False when the boxes do not suit a grid; the caller then compares pairs.
    bool Build(const std::vector<Box>& filed, const std::vector<Box>& queries)
    {
        if (filed.empty()) return false;
        double extentSum = 0.0;
        float largest = 0.0f;
        for (const std::vector<Box>* set : {&filed, &queries})
            for (const Box& b : *set) {
                if (!std::isfinite(b.min.x) || !std::isfinite(b.min.y) ||
                    !std::isfinite(b.max.x) || !std::isfinite(b.max.y))
                    return false;
                const float extent =
                    std::max(b.max.x - b.min.x, b.max.y - b.min.y) + 2.0f * kBoxMargin;
                largest = std::max(largest, extent);
                if (set == &filed) extentSum += extent;
            }
        float cell = static_cast<float>(extentSum / double(filed.size()));
        cell = std::max({cell, largest / kMaxCellSpan, 2.0f * kBoxMargin});
        for (const std::vector<Box>* set : {&filed, &queries})
            for (const Box& b : *set)
                if (std::max({std::fabs(b.min.x), std::fabs(b.min.y), std::fabs(b.max.x),
                              std::fabs(b.max.y)}) /
                        cell >
                    kMaxCellCoordinate)
                    return false;

        edges_.resize(filed.size());
        for (size_t i = 0; i < filed.size(); ++i) {
            edges_[i].boxMin = filed[i].min - Vector2(kBoxMargin, kBoxMargin);
            edges_[i].boxMax = filed[i].max + Vector2(kBoxMargin, kBoxMargin);
        }
        grid_.cellSize = cell;
        grid_.Allocate(static_cast<uint32_t>(2 * filed.size() + 1), 8);
        grid_.InsertLineEdges(edges_);
        seen_.assign(filed.size(), 0);
        return true;
    }

    // visit(item) for every filed item whose cells the query box touches.
    template <class Visit> void ForCandidates(const Box& query, Visit&& visit)
    {
        if (++stamp_ == 0) {
            std::fill(seen_.begin(), seen_.end(), 0);
            stamp_ = 1;
        }
        grid_.ForEachCell2D(query.min, query.max, [&](const uint32_t* items, uint32_t count) {
            for (uint32_t k = 0; k < count; ++k) {
                const uint32_t item = items[k];
                if (seen_[item] == stamp_) continue;
                seen_[item] = stamp_;
                visit(item);
            }
        });
    }

private:
    EdgeVoxel grid_;
    std::vector<LineEdge> edges_;
    std::vector<uint32_t> seen_;
    uint32_t stamp_ = 0;
};

// The first pair (i, j) in (i, j) order for which close(i, j) holds, i over
// the query items in order, j over the filed ones (above i when both are the
// same set). `queries` and `filed` index the caller's items.
template <class Close>
bool FirstPair(const std::vector<int>& queries, const std::vector<Box>& queryBoxes,
               const std::vector<int>& filed, const std::vector<Box>& filedBoxes, bool sameSet,
               ProximitySearch search, Close close, int& first, int& second)
{
    const bool grid = search == ProximitySearch::Grid ||
                      (search == ProximitySearch::Auto &&
                       std::max(queries.size(), filed.size()) > kPairwiseLimit);
    PairGrid pairs;
    if (grid && pairs.Build(filedBoxes, queryBoxes)) {
        for (size_t qi = 0; qi < queries.size(); ++qi) {
            const int i = queries[qi];
            int best = -1;
            pairs.ForCandidates(queryBoxes[qi], [&](uint32_t f) {
                const int j = filed[f];
                if ((sameSet && j <= i) || (best >= 0 && j >= best)) return;
                if (close(i, j)) best = j;
            });
            if (best >= 0) {
                first = i;
                second = best;
                return true;
            }
        }
        return false;
    }
    for (const int i : queries)
        for (const int j : filed) {
            if (sameSet && j <= i) continue;
            if (close(i, j)) {
                first = i;
                second = j;
                return true;
            }
        }
    return false;
}

void Report(ClosePair* pair, int first, int second, int step)
{
    if (pair) *pair = {first, second, step};
}

} // namespace

bool FindClosePointsOrLines(const std::vector<ProximitySegment>& lines, ClosePair* pair,
                            ProximitySearch search)
{
    std::vector<int> all(lines.size());
    std::vector<Box> starts(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        all[i] = static_cast<int>(i);
        starts[i] = PointBox(lines[i].start);
    }
    int first = -1, second = -1;
    const auto pointsClose = [&](int i, int j) { return Near(lines[i].start, lines[j].start); };
    if (FirstPair(all, starts, all, starts, true, search, pointsClose, first, second)) {
        Report(pair, first, second, 1);
        return true;
    }

    std::vector<int> straight;
    std::vector<Box> boxes;
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].straight) {
            straight.push_back(static_cast<int>(i));
            boxes.push_back(SegmentBox(lines[i]));
        }
    const auto linesClose = [&](int i, int j) { return StraightLinesClose(lines[i], lines[j]); };
    if (FirstPair(straight, boxes, straight, boxes, true, search, linesClose, first, second)) {
        Report(pair, first, second, 2);
        return true;
    }
    return false;
}

bool FindLinesCloseTo(const std::vector<ProximitySegment>& a,
                      const std::vector<ProximitySegment>& b, ClosePair* pair,
                      ProximitySearch search)
{
    std::vector<int> ia, ib;
    std::vector<Box> boxesA, boxesB;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].straight) {
            ia.push_back(static_cast<int>(i));
            boxesA.push_back(SegmentBox(a[i]));
        }
    for (size_t j = 0; j < b.size(); ++j)
        if (b[j].straight) {
            ib.push_back(static_cast<int>(j));
            boxesB.push_back(SegmentBox(b[j]));
        }
    int first = -1, second = -1;
    const auto close = [&](int i, int j) { return EndsClose(a[i], b[j]); };
    if (!FirstPair(ia, boxesA, ib, boxesB, false, search, close, first, second)) return false;
    Report(pair, first, second, 1);
    return true;
}

namespace {

// The outline's lines as chords under a matrix; lines without both ends
// take no part.
std::vector<ProximitySegment> OutlineSegments(const LineList& lines, const Matrix3* transform)
{
    std::vector<ProximitySegment> out;
    out.reserve(lines.size());
    for (const Line* line : lines) {
        if (!line || !line->start || !line->end) continue;
        ProximitySegment s;
        s.start = transform ? TransformPoint2D(*transform, line->start->position)
                            : line->start->position;
        s.end = transform ? TransformPoint2D(*transform, line->end->position) : line->end->position;
        s.straight = line->IsStraight();
        out.push_back(s);
    }
    return out;
}

} // namespace

bool Shape2D::HasClosePointsOrLines() const
{
    return FindClosePointsOrLines(OutlineSegments(Lines, nullptr), nullptr);
}

bool Shape2D::HasLinesCloseTo(const Shape2D& other) const
{
    if (Lines.empty()) return false;
    const Matrix3 mine = GetWorldMatrix();
    const Matrix3 theirs = other.GetWorldMatrix();
    return FindLinesCloseTo(OutlineSegments(Lines, &mine), OutlineSegments(other.Lines, &theirs),
                            nullptr);
}

bool Shape2D::HasCloseConsecutiveLines() const
{
    std::vector<Vector2> polygon;
    for (size_t i = 0; i + 1 < Lines.size(); ++i) {
        const Line* a = Lines[i];
        const Line* b = Lines[i + 1];
        if (!a || !b) continue;
        // Their control points lie off the curve.
        if (a->type == Line::QUADRATIC_CURVE || a->type == Line::CUBIC_BEZIER ||
            b->type == Line::QUADRATIC_CURVE || b->type == Line::CUBIC_BEZIER)
            continue;
        polygon.clear();
        const unsigned na = static_cast<unsigned>(a->controlPoints.size());
        const unsigned nb = static_cast<unsigned>(b->controlPoints.size());
        bool complete = true;
        for (unsigned k = 0; k <= na && complete; ++k) {
            const Point* p = a->GetPointByIndex(k);
            if (p) polygon.push_back(p->position);
            else complete = false;
        }
        for (unsigned k = 0; k <= nb + 1 && complete; ++k) {
            const Point* p = b->GetPointByIndex(k);
            if (p) polygon.push_back(p->position);
            else complete = false;
        }
        if (!complete) continue;
        for (size_t k = 0; k + 2 < polygon.size(); ++k) {
            const Vector2& p0 = polygon[k];
            const Vector2& p1 = polygon[k + 1];
            const Vector2& p2 = polygon[k + 2];
            if (NearSegment(p2, p0, p1) || NearSegment(p0, p1, p2)) return true;
        }
    }
    return false;
}

bool Shape2D::HasIncreasingLineParameters() const
{
    const Line* previous = nullptr;
    for (const Line* line : Lines) {
        if (!line) continue;
        if (!(line->listStart < line->listEnd)) return false;
        if (previous && !(line->listStart > previous->listStart)) return false;
        previous = line;
    }
    return true;
}

} // namespace Sartorine
