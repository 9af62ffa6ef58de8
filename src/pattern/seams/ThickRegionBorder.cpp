// ThickRegion: the band's border from the owner stretch: samples along the
// outline, their normals toward the fabric, the offset copy and its joins.
#include "pattern/seams/ThickRegion.h"

#include "core/Failure.h"
#include "core/Geometry2D.h"
#include "core/Matrix3.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/LineList.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/seams/ThickParametricLine.h"
#include "pattern/shapes/Shape2D.h"

#include <cmath>

namespace Sartorine {

namespace {

// Turns the stretch of outline described by OwnerLine into a chain of border edges lying
// BorderDistance() away from it. The outline is walked into temporary sample edges, which get
// normals, lose those that would fold over, and are copied sideways into Edges and Points; the
// copies are then joined at their corners and short ones merged away. The order matters: the
// normals need the OutlinePolygon that sampling fills, and the offset needs the normals. Sample
// edges index the sample points while border edges index Points, so the two must not be mixed.
constexpr float kBorderSame = 1e-5f;
constexpr float kBorderShortEdge = 0.1f;

// Computed in single precision: the corner test compares against it.
const float kBorderCos90 = std::cos(1.57079637f);

Vector2 BorderUnit(Vector2 v)
{
    NormalizeVector2D(v);
    return v;
}

// The slack of 1e-5 at both ends lets a crossing exactly at an endpoint count despite rounding.
bool BorderInRange(float a) { return a >= -1e-5f && a <= 1.00001f; }

float BorderCross(const Vector2& p, const Vector2& q) { return p.x * q.y - p.y * q.x; }

Pattern* BorderPatternOf(Shape2D* shape)
{
    if (!shape) return nullptr;
    if (auto* p = dynamic_cast<Pattern*>(shape)) return p;
    return dynamic_cast<Pattern*>(shape->GetOwnerPattern());
}

} // namespace

// Takes the perpendicular on the left of start to end, then turns it round if it points away from
// the reference: an edge from (0, 0) to (2, 0) gets (0, 1), or (0, -1) when the reference points
// down. The indices are looked up in Points, so this suits border edges and not samples.
void ThickRegion::SetEdgeNormal(BandEdge* edge, Vector2 reference) const
{
    if (!edge) return;
    NormalizeVector2D(reference);
    const Vector2 p = Points[edge->StartIndex]->Position, q = Points[edge->EndIndex]->Position;
    const float len = (q - p).Length();
    Vector2 n = len <= kBorderSame ? Vector2(1.0f, 0.0f) : Vector2(p.y - q.y, q.x - p.x) / len;
    if (n.Dot(reference) < 0.0f) n = -n;
    edge->Normal = n;
}

void ThickRegion::BuildBorder()
{
    ClearBorder();
    if (!OwnerLine || !OwnerLine->OwnerShape) return;
    BuildRawBorder();
}

void ThickRegion::BuildRawBorder()
{
    sampleEdges_.clear();
    samplePoints_.clear();
    sampleHash_.Reset();
    SampleOwnerLine(sampleEdges_, samplePoints_);
    OrientSampleNormals(sampleEdges_, samplePoints_);
    RemoveFoldingSamples(sampleEdges_, samplePoints_);
    OffsetSamples(sampleEdges_, samplePoints_);
    if (!Edges.empty()) {
        JoinBorderEdges();
        MergeShortEdges();
    }
    // The samples are owned here and live for this build alone; the border has its own points. The
    // hash goes with them because it was filled from that point list.
    for (BandEdge* e : sampleEdges_) delete e;
    for (BandPoint* p : samplePoints_) delete p;
    sampleEdges_.clear();
    samplePoints_.clear();
    sampleHash_.Reset();
}

// Walks from StartT on StartLine to EndT on EndLine and stores world-space samples as edges. For
// an open stretch a second walk goes on from the end back to the start and feeds OutlinePolygon
// alone, so that the polygon surrounds the whole shape. If a line or the pattern is missing, no
// samples are made and no border results.
void ThickRegion::SampleOwnerLine(std::vector<BandEdge*>& edges, std::vector<BandPoint*>& points)
{
    if (!OwnerLine) return;
    Shape2D* shape = OwnerLine->OwnerShape;
    const Pattern* pattern = BorderPatternOf(shape);
    if (!shape || !pattern) return;
    const LineList& lines = shape->Lines;
    const int count = static_cast<int>(lines.size());
    Line* startLine = OwnerLine->StartLine;
    Line* endLine = OwnerLine->EndLine;
    const int startIndex = startLine ? lines.IndexOf(startLine) : -1;
    const int endIndex = endLine ? lines.IndexOf(endLine) : -1;
    if (count == 0 || startIndex < 0 || endIndex < 0) return;
    const Matrix3 m = shape->GetWorldMatrix();
    const float s = pattern->particleDistance;
    const bool forward = OwnerLine->Forward;
    const bool closed = IsClosed();

    auto sampleLine = [&](const Line& line, float entry, float leave, bool toBorder) {
        const float a = line.ToListParameter(entry), b = line.ToListParameter(leave);
        // The count comes from the full line length, even when the stretch covers part of the
        // line. With length 10.5 and distance 2 the floor is 5 and n is 6. A zero distance or a
        // non-finite ratio gives a single part.
        const float length = line.GetLength(m);
        float steps = s > 0.0f && std::isfinite(length / s) ? std::floor(length / s) : 0.0f;
        // A particle distance from a file far below the line's length must not
        // make millions of samples.
        if (steps > 100000.0f) steps = 100000.0f;
        const int n = static_cast<int>(steps) + 1;
        auto at = [&](int i) {
            float local = 0.0f;
            const float x = a + (b - a) * static_cast<float>(i) / static_cast<float>(n);
            const Line* found = lines.FindLineAt(x, local);
            return TransformPoint2D(m, (found ? found : &line)->GetPointAt(found ? local : entry));
        };
        Vector2 first = at(0);
        for (int i = 0; i < n; ++i) {
            const Vector2 second = at(i + 1);
            if (toBorder) {
                const uint32_t p = sampleHash_.FindOrAdd(first, points)->Index;
                const uint32_t q = sampleHash_.FindOrAdd(second, points)->Index;
                edges.push_back(new BandEdge(p, q));
            }
            OutlinePolygon.push_back(second);
            first = second;
        }
    };
    // From one line and parameter to another in the walking direction; the
    // first arrival at the far line is passed over when `skipFirst`.
    auto walk = [&](int k, float t, const Line* last, float lastT, bool skipFirst, bool toBorder) {
        // The bound ends the walk if the far line is not met. A closed stretch over four lines
        // that starts mid-line needs five steps, as its first line is visited twice.
        for (int step = 0; step <= count + 1; ++step) {
            const Line* line = lines[static_cast<size_t>(k)];
            if (!line) return;
            // An end behind the start on the same line is not reached on the first visit: going
            // forward from 0.8 to 0.2 runs to 1, round the other lines, and stops at 0.2 on the
            // second visit.
            const bool ahead = forward ? t <= lastT : t >= lastT;
            const bool ends = line == last && ahead && !(skipFirst && step == 0);
            const float leave = ends ? lastT : (forward ? 1.0f : 0.0f);
            // A stretch starting or ending at a line's far end covers none of it.
            if (leave != t) sampleLine(*line, t, leave, toBorder);
            if (ends) return;
            k = forward ? (k + 1) % count : (k == 0 ? count - 1 : k - 1);
            t = forward ? 0.0f : 1.0f;
        }
    };
    walk(startIndex, OwnerLine->StartT, endLine, OwnerLine->EndT, closed, true);
    if (!closed) walk(endIndex, OwnerLine->EndT, startLine, OwnerLine->StartT, false, false);
}

// Settles the side once: the first edge's normal is probed 0.01 from its midpoint against
// OutlinePolygon, and the answer serves the later edges because they run round the outline in the
// same direction. A hole and Flip both turn the normals round, so together they cancel out.
void ThickRegion::OrientSampleNormals(std::vector<BandEdge*>& edges,
                                      std::vector<BandPoint*>& points)
{
    if (!OwnerLine) {
        stAssert(false, "ThickRegion", 201);
        return;
    }
    const bool hole = OwnerLine->OwnerShape && OwnerLine->OwnerShape->IsHole;
    bool inside = true;
    for (size_t i = 0; i < edges.size(); ++i) {
        const Vector2 p0 = points[edges[i]->StartIndex]->Position;
        const Vector2 p1 = points[edges[i]->EndIndex]->Position;
        const float len = (p1 - p0).Length();
        // This is the right-hand perpendicular, opposite to the one SetEdgeNormal starts from: (0,
        // 0) to (2, 0) gives (0, -1).
        Vector2 n = len <= kBorderSame ? Vector2(1.0f, 0.0f) : Vector2(p1.y - p0.y, p0.x - p1.x) / len;
        if (i == 0) inside = IsPointInPolygon2D(OutlinePolygon, (p0 + p1) * 0.5f + n * 0.01f);
        if (!inside) n = -n;
        if (hole) n = -n;
        if (OwnerLine->Flip) n = -n;
        edges[i]->Normal = n;
    }
}

void ThickRegion::RemoveFoldingSamples(std::vector<BandEdge*>& edges,
                                       std::vector<BandPoint*>& points)
{
    const size_t count = edges.size();
    if (count < 2) return;
    const bool closed = IsClosed();
    const float d = BorderDistance();
    std::vector<uint8_t> marked(count, 0);
    const Vector2 zero(0.0f, 0.0f);
    for (size_t i = 0; i < count; ++i) {
        const Vector2 n = edges[i]->Normal;
        // An open stretch has no neighbour beyond its ends; adding zero leaves the edge's own
        // normal as the direction.
        const Vector2 prev = i > 0 ? edges[i - 1]->Normal : (closed ? edges[count - 1]->Normal : zero);
        const Vector2 next = i + 1 < count ? edges[i + 1]->Normal : (closed ? edges[0]->Normal : zero);
        const Vector2 p0 = points[edges[i]->StartIndex]->Position;
        const Vector2 p1 = points[edges[i]->EndIndex]->Position;
        const Vector2 s = p0 + BorderUnit(n + prev) * d;
        const Vector2 e = p1 + BorderUnit(n + next) * d;
        float a = 0.0f, b = 0.0f;
        if (IntersectLines2D(p0, s, p1, e, a, b) && BorderInRange(a) && BorderInRange(b)) marked[i] = 1;
    }
    // Deletion waits until marking is done, because the tests read the neighbours' normals, and
    // runs backwards so that the remaining marks keep their indices. The points stay, as other
    // edges refer to them by index.
    for (size_t i = count; i-- > 0;) {
        if (!marked[i]) continue;
        delete edges[i];
        edges.erase(edges.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void ThickRegion::OffsetSamples(std::vector<BandEdge*>& edges, std::vector<BandPoint*>& points)
{
    const float d = BorderDistance();
    Edges.reserve(Edges.size() + edges.size());
    for (const BandEdge* e : edges) {
        const Vector2 q0 = points[e->StartIndex]->Position + e->Normal * d;
        const Vector2 q1 = points[e->EndIndex]->Position + e->Normal * d;
        const uint32_t a = FindOrAddBorderPoint(q0)->Index;
        const uint32_t b = FindOrAddBorderPoint(q1)->Index;
        Edges.push_back(new BandEdge(a, b, e->Normal));
    }
}

// Closes the gap or overlap between consecutive offset edges: crossing edges are cut at the
// crossing, edges whose extensions meet get a corner, and the rest get a straight connecting edge.
// A closed border also pairs its last edge with its first.
void ThickRegion::JoinBorderEdges()
{
    if (Edges.size() < 2) return;
    const bool closed = IsClosed();
    auto at = [&](uint32_t i) { return Points[i]->Position; };
    size_t ia = 0;
    for (;;) {
        if (ia >= Edges.size()) break;
        size_t ib = ia + 1;
        const bool wraps = ib >= Edges.size();
        if (wraps) {
            if (!closed) break;
            ib = 0;
        }
        BandEdge* a = Edges[ia];
        BandEdge* b = Edges[ib];
        const Vector2 a0 = at(a->StartIndex), a1 = at(a->EndIndex);
        const Vector2 b0 = at(b->StartIndex), b1 = at(b->EndIndex);
        float ta = 0.0f, tb = 0.0f;
        // Where inserted edges go: before b, which for the closing pair is the front.
        const size_t insertAt = wraps ? 0 : ib;
        size_t inserted = 0;
        if (IntersectLines2D(a0, a1, b0, b1, ta, tb) && BorderInRange(ta) && BorderInRange(tb)) {
            const uint32_t x = FindOrAddBorderPoint(a0 + (a1 - a0) * ta)->Index;
            a->EndIndex = x;
            b->StartIndex = x;
        } else {
            // v points backwards along b, so the test asks whether going on past a1 and going back
            // from b0 reach a common point, both by a positive distance. Nearly parallel edges are
            // refused, since their meeting point could lie very far off.
            const Vector2 u = BorderUnit(a1 - a0), v = BorderUnit(b0 - b1);
            const float c = u.x * v.y - u.y * v.x;
            const bool meets = std::fabs(c) > 0.001f && BorderCross(b0 - a1, v) / c > 0.0f &&
                               -BorderCross(a1 - b0, u) / c > 0.0f;
            float s = 0.0f, w = 0.0f;
            if (meets && IntersectLines2D(a1, a1 + u, b0, b0 + v, s, w)) {
                const Vector2 x = a1 + u * s;
                const Vector2 w1 = BorderUnit(a1 - x), w2 = BorderUnit(b0 - x);
                // w1 and w2 look from the corner towards the two ends; a negative dot means an
                // angle wider than 90 degrees, and both edges are extended to x. The float
                // constant is slightly below zero, so an exact right angle with dot 0 takes the
                // other branch, where the ends stay and two edges through y connect them.
                if (w2.Dot(w1) < kBorderCos90) {
                    const uint32_t xi = FindOrAddBorderPoint(x)->Index;
                    a->EndIndex = xi;
                    b->StartIndex = xi;
                } else {
                    const uint32_t y = FindOrAddBorderPoint(FindRightAngleCorner2D(x, a1, b0))->Index;
                    auto* e1 = new BandEdge(a->EndIndex, y);
                    auto* e2 = new BandEdge(y, b->StartIndex);
                    SetEdgeNormal(e1, a->Normal);
                    SetEdgeNormal(e2, b->Normal);
                    Edges.insert(Edges.begin() + static_cast<std::ptrdiff_t>(insertAt), {e1, e2});
                    inserted = 2;
                }
            } else {
                auto* e = new BandEdge(a->EndIndex, b->StartIndex);
                Vector2 r = a->Normal + b->Normal;
                // Opposite normals cancel out and leave no direction to normalize.
                if (r.Length() <= kBorderSame) r = Vector2(1.0f, 0.0f);
                SetEdgeNormal(e, BorderUnit(r));
                Edges.insert(Edges.begin() + static_cast<std::ptrdiff_t>(insertAt), e);
                inserted = 1;
            }
        }
        if (wraps) break;
        // The inserted edges are not visited again: b becomes the next a.
        ia += 1 + inserted;
    }
}

// Removes edges shorter than kBorderShortEdge and pulls connected neighbours together. ic stays
// put after a removal, so the edge that slides into its place is tested next. Moved neighbours get
// new normals, with their old ones choosing the side.
void ThickRegion::MergeShortEdges()
{
    const bool closed = IsClosed();
    auto at = [&](uint32_t i) { return Points[i]->Position; };
    size_t ic = 0;
    while (ic < Edges.size()) {
        const size_t count = Edges.size();
        size_t ix = ic + 1;
        if (ix >= count) {
            if (!closed) break;
            ix = 0;
        }
        // The last edge of an open border stays, as does a lone edge.
        if (ix == ic) break;
        const size_t ip = ic == 0 ? count - 1 : ic - 1;
        BandEdge* c = Edges[ic];
        const Vector2 c0 = at(c->StartIndex), c1 = at(c->EndIndex);
        if ((c0 - c1).Length() >= kBorderShortEdge) {
            ++ic;
            continue;
        }
        BandEdge* p = Edges[ip];
        BandEdge* x = Edges[ix];
        if (ic != 0 || closed) {
            const bool joinsP = p->EndIndex == c->StartIndex;
            const bool joinsX = x->StartIndex == c->EndIndex;
            // With c from (5, 0) to (5.04, 0.02) the length is about 0.045, and the two neighbours
            // now meet at (5.02, 0.01).
            if (joinsP && joinsX) {
                const uint32_t mid = FindOrAddBorderPoint((c0 + c1) * 0.5f)->Index;
                p->EndIndex = mid;
                x->StartIndex = mid;
                SetEdgeNormal(p, p->Normal);
                SetEdgeNormal(x, x->Normal);
            } else if (joinsP) {
                p->EndIndex = c->EndIndex;
                SetEdgeNormal(p, p->Normal);
            } else if (joinsX) {
                x->StartIndex = c->StartIndex;
                SetEdgeNormal(x, x->Normal);
            } else {
                stAssert(false, "ThickRegion", 704);
            }
        } else {
            // The first edge of an open border has no previous one, so the next edge takes over
            // its start and the border still begins at the same point.
            x->StartIndex = c->StartIndex;
            SetEdgeNormal(x, x->Normal);
        }
        delete c;
        Edges.erase(Edges.begin() + static_cast<std::ptrdiff_t>(ic));
        // c is now the edge that followed; p stays.
    }
}

} // namespace Sartorine
