// The line-end tests of the junction search on one piece of a line.
#include "pattern/shapes/LineEdge.h"

#include "pattern/curves/Line.h"
#include "pattern/curves/LineList.h"
#include "pattern/curves/Point.h"
#include "pattern/shapes/Shape2D.h"

#include <algorithm>
#include <cmath>

namespace Sartorine {

LineEdge LineEdge::Piece(Shape2D* shape, Line* line, LineList* lines, const Matrix3& matrix,
                         uint32_t lineIndex, uint8_t boundary, int32_t index, Point* from, Point* to,
                         float t0, float t1, bool first, bool last)
{
    // Both Points must exist. Their positions are copied in world coordinates, so an edge must be
    // rebuilt after a Point or the matrix changes; otherwise from, to and the box go stale.
    LineEdge e;
    e.from = TransformPoint2D(matrix, from->position);
    e.to = TransformPoint2D(matrix, to->position);
    e.index = index;
    e.boxMin = Vector2(std::min(e.from.x, e.to.x), std::min(e.from.y, e.to.y));
    e.boxMax = Vector2(std::max(e.from.x, e.to.x), std::max(e.from.y, e.to.y));
    e.boundary = boundary;
    e.start = from;
    e.end = to;
    e.line = line;
    e.lines = lines;
    e.lineIndex = lineIndex;
    e.owner = shape;
    e.shape = shape;
    e.t0 = t0;
    e.t1 = t1;
    e.matrix = matrix;
    e.firstPiece = first;
    e.lastPiece = last;
    return e;
}

void LineEdge::GetFarEnds(bool atStart, const Point*& v1, const Point*& v2) const
{
    // Cleared first, so an edge without a line or list reports no far ends and the tests built on
    // them find no match.
    v1 = v2 = nullptr;
    if (!line || !lines) return;
    // With lines A-B, B-C and C-D, the start of B-C gives A and C, and its end gives B and D.
    if (atStart) {
        const Line* previous = lines->GetPreviousLine(lineIndex);
        v1 = previous ? previous->start : nullptr;
        v2 = line->end;
    } else {
        const Line* next = lines->GetNextLine(lineIndex);
        v1 = line->start;
        v2 = next ? next->end : nullptr;
    }
}

bool LineEdge::TouchesLinesAround(const LineEdge& c, const LineEdge& u, bool uAtStart)
{
    const Point *v1, *v2;
    u.GetFarEnds(uAtStart, v1, v2);
    // The null test on p matters: a missing end would otherwise equal a missing far end. c must
    // have a line, whereas u may lack one.
    for (const Point* p : {c.line->start, c.line->end})
        if (p && (p == v1 || p == v2)) return true;
    return false;
}

bool LineEdge::SharesCornerWith(const LineEdge& c, bool cAtStart, const LineEdge& u, bool uAtStart)
{
    const Point *c1, *c2, *u1, *u2;
    c.GetFarEnds(cAtStart, c1, c2);
    u.GetFarEnds(uAtStart, u1, u2);
    for (const Point* p : {c1, c2})
        if (p && (p == u1 || p == u2)) return true;
    return false;
}

bool LineEdge::IsNearerThanNeighbours(const LineEdge& u, bool uAtStart, const Vector2& q,
                                      const Vector2& p)
{
    const Point *v1, *v2;
    u.GetFarEnds(uAtStart, v1, v2);
    const float own = (p - q).Length();
    // Ties are treated differently on the two sides: with own = 5, a V1 at distance 5 fails the
    // test while a V2 at distance 5 passes.
    if (v1 && (TransformPoint2D(u.matrix, v1->position) - q).Length() <= own) return false;
    if (v2 && (TransformPoint2D(u.matrix, v2->position) - q).Length() < own) return false;
    return true;
}

float LineEdge::DistanceAlong(float t, float u) const
{
    // The list parameters differ by a fraction of the whole outline, which totalLength turns into
    // a length: 0.05 on an 800 mm outline is 40 mm. Needs both line and lines, and a current
    // totalLength.
    return std::fabs(
               lines->ParameterDifference(line->ToListParameter(t), line->ToListParameter(u))) *
           lines->totalLength;
}

bool LineEdge::IsNearBreakPoint(float t, float tolerance) const
{
    if (DistanceAlong(t, 0.0f) <= tolerance || DistanceAlong(t, 1.0f) <= tolerance) return true;
    for (float b : line->divisionParameters)
        if (DistanceAlong(t, b) <= tolerance) return true;
    return false;
}

bool LineEdge::FindNearestBreakPoint(float t, float tolerance, float& nearest) const
{
    const float toStart = DistanceAlong(t, 0.0f);
    const float toEnd = DistanceAlong(t, 1.0f);
    float best = toEnd <= toStart ? toEnd : toStart;
    nearest = toEnd <= toStart ? 1.0f : 0.0f;
    // Only a strictly smaller distance replaces an end. The nearest parameter is written even when
    // the answer is false.
    for (float b : line->divisionParameters) {
        const float d = DistanceAlong(t, b);
        if (d < best) {
            best = d;
            nearest = b;
        }
    }
    return best <= tolerance;
}

bool LineEdge::JoinIsAtLineStart(const LineEdge& a, const LineEdge& b, float t)
{
    // Two lines that close an outline share both Points, so identity cannot tell the ends apart
    // and t decides: on a piece from 0 to 1, t = 0.3 is the start, while 0.5 counts as the end.
    if (a.lines && a.lines->size() <= 2) return std::fabs(t - a.t0) < std::fabs(t - a.t1);
    // False means the end, even when the lines share no Point, so callers must know beforehand
    // that they join.
    return a.line->start == b.line->start || a.line->start == b.line->end;
}

Vector2 LineEdge::GetJoinPoint(const LineEdge& a, const LineEdge& b, float t)
{
    return a.LineEndPosition(JoinIsAtLineStart(a, b, t));
}

Vector2 LineEdge::LineEndPosition(bool atStart) const
{
    const Point* p = atStart ? line->start : line->end;
    // A missing end yields a default Vector2, which the caller cannot tell from a real position.
    return p ? TransformPoint2D(matrix, p->position) : Vector2();
}

bool LineEdge::LinesShareEndPoint(const Line& a, const Line& b)
{
    // The leading tests keep two lines that both lack an end from counting as joined.
    return (a.start && (a.start == b.start || a.start == b.end)) ||
           (a.end && (a.end == b.start || a.end == b.end));
}

} // namespace Sartorine
