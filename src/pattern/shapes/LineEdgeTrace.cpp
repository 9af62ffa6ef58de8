// LineEdge: what the trace of shapes from lines asks of an edge: the ends of
// its chain, the point near a position, and the joining of points.
#include "pattern/shapes/LineEdge.h"

#include "pattern/curves/Line.h"
#include "pattern/curves/LineList.h"
#include "pattern/curves/Point.h"

#include <algorithm>
#include <cfloat>

namespace Sartorine {

namespace {

// The neighbour the chain in the direction runs through, or null.
const Line* ChainNeighbour(const LineEdge& e, bool towardStart)
{
    if (!e.line || !e.lines) return nullptr;
    return towardStart ? e.lines->GetPreviousLine(e.lineIndex) : e.lines->GetNextLine(e.lineIndex);
}

// The position is written even without a point, so a caller that ignores the result reads a
// default Vector2 and not an old value.
bool ChainPoint(const LineEdge& e, const Point* p, Vector2& position)
{
    if (!p) {
        position = Vector2();
        return false;
    }
    position = TransformPoint2D(e.matrix, p->position);
    return true;
}

void ReplaceIn(PointList& list, const Point* remove, Point* keep)
{
    for (Point*& p : list.elements)
        if (p == remove) p = keep;
}

} // namespace

// Toward the start the chain is the neighbour followed by this line, so it begins at the
// neighbour's start. The other way it is this line followed by the neighbour and begins at this
// line's own start. Without a neighbour there is no chain and the result is false.
bool LineEdge::GetChainStart(bool towardStart, Vector2& position) const
{
    const Line* neighbour = ChainNeighbour(*this, towardStart);
    if (!neighbour) return ChainPoint(*this, nullptr, position);
    return ChainPoint(*this, towardStart ? neighbour->start : line->start, position);
}

bool LineEdge::GetChainEnd(bool towardStart, Vector2& position) const
{
    const Line* neighbour = ChainNeighbour(*this, towardStart);
    if (!neighbour) return ChainPoint(*this, nullptr, position);
    return ChainPoint(*this, towardStart ? line->end : neighbour->end, position);
}

// The ends of the edge and the line's indexed points come first, and the attached points count
// only when none of those lies within the radius. With radius 2, an end at distance 1.5 wins over
// an attached point at 0.1. A point exactly at the radius is not found, and of equal distances the
// first one considered stays.
Point* LineEdge::FindPointNear(const Vector2& position, float radius) const
{
    Point* best = nullptr;
    float bestDistance = FLT_MAX;
    auto consider = [&](Point* p) {
        if (!p) return;
        const float d = (TransformPoint2D(matrix, p->position) - position).Length();
        if (d < radius && d < bestDistance) {
            best = p;
            bestDistance = d;
        }
    };
    consider(start);
    consider(end);
    if (line)
        for (unsigned i = 0; Point* p = line->GetPointByIndex(i); ++i) consider(p);
    if (best || !line) return best;
    for (Point* p : line->pointsOnLine) consider(p);
    return best;
}

void LineEdge::ReplacePoint(std::vector<LineEdge>& edges, Point* keep, Point* remove) const
{
    if (!keep || !remove || keep == remove) return;
    // A copy of the index list, so that adding this edge and sorting leave the removed point's own
    // list as it was.
    std::vector<int32_t> touched = remove->edgeIndices;
    touched.push_back(index);
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    for (int32_t i : touched) {
        if (i < 0 || size_t(i) >= edges.size()) continue;
        LineEdge& e = edges[size_t(i)];
        if (e.start == remove) {
            e.start = keep;
            // Only the first piece of a line begins at the line's own start. At an inner piece the
            // point is a mere division, and the line must keep its end.
            if (e.firstPiece && e.line) e.line->start = keep;
        } else if (e.end == remove) {
            e.end = keep;
            if (e.lastPiece && e.line) e.line->end = keep;
        }
        if (e.line) {
            ReplaceIn(e.line->controlPoints, remove, keep);
            ReplaceIn(e.line->pointsOnLine, remove, keep);
        }
    }
    // The kept point now ends the edges of both points. Sorting before unique is needed because
    // unique drops only adjacent duplicates.
    std::vector<int32_t>& kept = keep->edgeIndices;
    kept.insert(kept.end(), touched.begin(), touched.end());
    std::sort(kept.begin(), kept.end());
    kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
}

// Keeps the attached points ordered by their parameter along the line. A point already attached is
// left alone, and on a first or last piece so is one that is, or lies within the tolerance of, an
// end of the line.
void LineEdge::AttachPoint(Point* point, float tolerance) const
{
    if (!point || !line) return;
    if (firstPiece || lastPiece) {
        for (const Point* e : {line->start, line->end})
            if (e && (e == point || (e->position - point->position).Length() <= tolerance)) return;
    }
    PointList& attached = line->pointsOnLine;
    if (attached.Contains(point)) return;
    auto parameterOf = [this](const Point* p) {
        Vector2 nearest;
        float t = 0.0f;
        line->FindNearestPoint(p->position, nearest, t);
        return t;
    };
    const float t = parameterOf(point);
    // The new point goes behind the last one whose parameter is not greater. With points at 0.2,
    // 0.5 and 0.8, a new one at 0.5 gets index 2.
    size_t at = 0;
    for (size_t i = 0; i < attached.size(); ++i)
        if (attached[i] && parameterOf(attached[i]) <= t) at = i + 1;
    attached.elements.insert(attached.elements.begin() + long(at), point);
}

} // namespace Sartorine
