/*
 * Moves a trace point through triangles laid flat in one plane. TryFinishAt tests whether the
 * current triangle holds the target; if not, CrossEdge, or LeaveCorner for a point on a corner,
 * asks the cloth controller for the neighbouring triangle, and EnterTriangle unfolds it against
 * the shared edge and rewrites this point. Where there is no neighbour, the target is given the
 * last triangle reached and the walk is told to stop.
 */
#include "cloth/TracePoint.h"

#include "cloth/ClothController.h"
#include "core/Failure.h"
#include "pattern/pieces/Pattern.h"

#include <cmath>

namespace Sartorine {

namespace {

bool Coincide(const Vector2& a, const Vector2& b) { return (a - b).Length() < TracePoint::kCoincidence; }

// The point of segment a-b nearest to p.
Vector2 ClosestOnSegment(const Vector2& a, const Vector2& b, const Vector2& p)
{
    const Vector2 d = b - a;
    const float l2 = d.LengthSquared();
    // A zero or NaN length returns a, which keeps the division below from running.
    if (!(l2 > 0.0f)) return a;
    float s = (p - a).Dot(d) / l2;
    s = s < 0.0f ? 0.0f : (s > 1.0f ? 1.0f : s);
    return a + d * s;
}

// Below 1e-5 the x axis stands in, so EnterTriangle has a direction even for a collapsed edge.
Vector2 UnitOrX(const Vector2& d)
{
    const float l = d.Length();
    return l < 1e-5f ? Vector2(1.0f, 0.0f) : d / l;
}

} // namespace

bool TracePoint::WeightsOf(const Vector2& p, float& u, float& v) const
{
    // Solved directly: a point off a thin triangle still gets the weights
    // that name it, which the placement off the surface extends.
    const Vector2 e1 = cornerPoints[1] - cornerPoints[0], e2 = cornerPoints[2] - cornerPoints[0];
    // den is twice the signed area, and u, v solve p = corner 0 + u * e1 + v * e2. For corners
    // (0,0), (2,0), (0,2) and p (1,0.5): den = 4, u = 2/4 = 0.5, v = 1/4 = 0.25.
    const float den = e1.Cross(e2);
    if (!(std::fabs(den) > 1e-12f)) return false;
    const Vector2 d = p - cornerPoints[0];
    u = d.Cross(e2) / den;
    v = e1.Cross(d) / den;
    return true;
}

void TracePoint::GiveTriangleTo(TracePoint& target) const
{
    target.pattern = pattern;
    target.triangle = triangle;
    for (int k = 0; k < 3; ++k) {
        target.corners[k] = corners[k];
        target.cornerPoints[k] = cornerPoints[k];
    }
    target.group = group;
}

// On false the target is unchanged, because its fields are written only after a test has passed.
bool TracePoint::TryFinishAt(TracePoint& target) const
{
    // Corners go first because each one also lies on two edges. The target snaps to the corner,
    // with weights (0,0), (1,0) or (0,1) for corner 0, 1 or 2.
    for (int k = 0; k < 3; ++k)
        if (Coincide(target.planePoint, cornerPoints[k])) {
            GiveTriangleTo(target);
            target.planePoint = cornerPoints[k];
            target.weights[0] = k == 1 ? 1.0f : 0.0f;
            target.weights[1] = k == 2 ? 1.0f : 0.0f;
            target.cornerIndex = k;
            target.edgeIndex = -1;
            target.kind = 1;
            return true;
        }
    for (int e = 0; e < 3; ++e) {
        const Vector2 q = ClosestOnSegment(cornerPoints[e], cornerPoints[(e + 1) % 3], target.planePoint);
        if (!Coincide(q, target.planePoint)) continue;
        GiveTriangleTo(target);
        target.planePoint = q;
        float u = 0.0f, v = 0.0f;
        // A degenerate triangle yields no weights; zeros stand for corner 0.
        if (!WeightsOf(q, u, v)) u = v = 0.0f;
        target.weights[0] = u;
        target.weights[1] = v;
        target.cornerIndex = -1;
        target.edgeIndex = e;
        target.kind = 1;
        return true;
    }
    float u = 0.0f, v = 0.0f;
    if (!WeightsOf(target.planePoint, u, v) || !(u + v < 1.0f && u > 0.0f && v > 0.0f)) return false;
    GiveTriangleTo(target);
    target.weights[0] = u;
    target.weights[1] = v;
    target.cornerIndex = -1;
    target.edgeIndex = -1;
    target.kind = 1;
    return true;
}

void TracePoint::EnterTriangle(Pattern* into, int intoTriangle, int vertexA, int vertexB,
                               const Vector2& pointAIn, const Vector2& pointBIn, int atCorner, int atEdge,
                               const Vector2& positionIn)
{
    // Copies: the points are often this point's own corners, rewritten here.
    const Vector2 pointA = pointAIn, pointB = pointBIn, position = positionIn;
    Vector2 offset; // (along, across) of the third vertex from vertexB toward vertexA
    into->GetOppositeVertexOffset(&offset, unsigned(intoTriangle), unsigned(vertexB), unsigned(vertexA));
    const Vector2 d = UnitOrX(pointA - pointB);
    pattern = into;
    triangle = intoTriangle;
    corners[0] = vertexB;
    corners[1] = vertexA;
    corners[2] = int32_t(into->GetThirdVertex(unsigned(intoTriangle), unsigned(vertexA), unsigned(vertexB)));
    cornerPoints[0] = pointB;
    cornerPoints[1] = pointA;
    // The offset is turned from the edge's frame into the plane; (-d.y, d.x) is d turned left.
    // With pointB (0,0), pointA (0,2) and offset (1,0.5), d is (0,1) and the corner lands at
    // (-0.5,1).
    cornerPoints[2] = pointB + d * offset.x + Vector2(-d.y, d.x) * offset.y;
    cornerIndex = atCorner;
    edgeIndex = atEdge;
    planePoint = position;
}

void TracePoint::StopAtBorder(TracePoint& target, bool& stopped) const
{
    stopped = true;
    GiveTriangleTo(target);
    float u = 0.0f, v = 0.0f;
    // planePoint stays where it was, so the weights may be negative or add up to more than 1.
    if (!WeightsOf(target.planePoint, u, v)) u = v = 0.0f;
    target.weights[0] = u;
    target.weights[1] = v;
    target.cornerIndex = -1;
    target.edgeIndex = -1;
    target.kind = 2;
}

// False means the path does not cross this edge and nothing changed. True means either that this
// point now stands in the neighbour or, with stopped set, that the target was placed at the
// border.
bool TracePoint::CrossEdge(ClothController* cloth, Pattern* placed, int e, TracePoint& target, bool& stopped)
{
    stopped = false;
    const int f = (e + 1) % 3;
    const Vector2 a = cornerPoints[e], b = cornerPoints[f];
    const Vector2 path = target.planePoint - planePoint, side = b - a;
    const float den = path.Cross(side);
    // Zero when the path is parallel to the edge or has no length.
    if (den == 0.0f) return false;
    const Vector2 w = a - planePoint;
    // Solves planePoint + r * path = a + s * side. From (0,0) to (4,0) over the edge (1,-1)-(1,1):
    // den = 8, r = 2/8 = 0.25, s = 4/8 = 0.5, so x is (1,0).
    const float r = w.Cross(side) / den;
    if (!(r >= 0.0f && r <= 1.0f)) return false;
    const float s = w.Cross(path) / den;
    const Vector2 x = a + side * s;
    const bool atA = Coincide(x, a), atB = Coincide(x, b);
    // An end within the tolerance counts as hit even when s falls slightly outside 0 to 1.
    if (!atA && !atB && !(s > 0.0f && s < 1.0f)) return false;
    Pattern* across = nullptr;
    int outA = -1, outB = -1;
    const int t = cloth->FindTriangleAcrossEdge(pattern, triangle, corners[e], corners[f], placed, across,
                                                outA, outB);
    if (t < 0) {
        StopAtBorder(target, stopped);
        return true;
    }
    // EnterTriangle puts a at corner 1 and b at corner 0, so the crossed edge becomes edge 0, run
    // in reverse. That puts the new third corner on its far side.
    if (atA)
        EnterTriangle(across, t, outA, outB, a, b, 1, -1, x);
    else if (atB)
        EnterTriangle(across, t, outA, outB, a, b, 0, -1, x);
    else
        EnterTriangle(across, t, outA, outB, a, b, -1, 0, x);
    return true;
}

void TracePoint::CrossAtCorner(ClothController* cloth, Pattern* placed, int from, int to, int atCorner,
                               int atEdge, TracePoint& target, bool& stopped)
{
    stopped = false;
    Pattern* across = nullptr;
    int outA = -1, outB = -1;
    const int t = cloth->FindTriangleAcrossEdge(pattern, triangle, corners[from], corners[to], placed, across,
                                                outA, outB);
    if (t < 0) {
        StopAtBorder(target, stopped);
        return;
    }
    const Vector2 at = planePoint;
    EnterTriangle(across, t, outA, outB, cornerPoints[from], cornerPoints[to], atCorner, atEdge, at);
}

void TracePoint::LeaveCorner(ClothController* cloth, Pattern* placed, TracePoint& target, bool& stopped)
{
    stopped = false;
    if (cornerIndex < 0 || cornerIndex > 2) {
        ST_ASSERT(false);
        return;
    }
    const int a = cornerIndex, b = (a + 1) % 3;
    const float c = (cornerPoints[b] - cornerPoints[a]).Cross(target.planePoint - cornerPoints[a]);
    // A target to the right of the edge leaving the corner goes through that edge; otherwise, zero
    // included, through the edge arriving at it. For corner 1 these are edges 1-2 and 0-1. The
    // shared corner becomes corner 1 in the first case and corner 0 in the second.
    if (c < 0.0f)
        CrossAtCorner(cloth, placed, a, b, 1, -1, target, stopped);
    else
        CrossAtCorner(cloth, placed, (a + 2) % 3, a, 0, -1, target, stopped);
}

} // namespace Sartorine
