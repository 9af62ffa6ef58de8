// ThickRegion: clipping the border to the fabric, rounding a curved-corner
// stitch's corners, fitting the ends to the outline and reversing.
#include "pattern/seams/ThickRegion.h"

#include "core/Failure.h"
#include "core/Geometry2D.h"
#include "core/Matrix3.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/LineList.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/seams/ThickParametricLine.h"
#include "pattern/shapes/Shape2D.h"
#include "sewing/StitchProperty.h"

#include <algorithm>
#include <cmath>

namespace Sartorine {

namespace {

// Computed in single precision, as the corner test compares against it.
const float kClipCos170 = std::cos(2.9670596f);

Vector2 ClipUnit(Vector2 v)
{
    NormalizeVector2D(v);
    return v;
}

float ClipCross(const Vector2& p, const Vector2& q) { return p.x * q.y - p.y * q.x; }

Pattern* ClipPatternOf(Shape2D* shape)
{
    if (!shape) return nullptr;
    if (auto* p = dynamic_cast<Pattern*>(shape)) return p;
    return dynamic_cast<Pattern*>(shape->GetOwnerPattern());
}

// The line's segments in world coordinates, as pairs, from its first.
void AppendLineSegments(const Line& line, const Matrix3& m, std::vector<Vector2>& out)
{
    // Samples become pairs that repeat the inner points, so four samples give six entries, and
    // readers step through the list by two. A curve with fewer than two samples falls back to its
    // chord; a line lacking an end point adds nothing.
    if (line.IsCurved() && line.samples.size() >= 2) {
        for (size_t i = 0; i + 1 < line.samples.size(); ++i) {
            out.push_back(TransformPoint2D(m, line.samples[i].position));
            out.push_back(TransformPoint2D(m, line.samples[i + 1].position));
        }
    } else if (line.start && line.end) {
        out.push_back(TransformPoint2D(m, line.start->position));
        out.push_back(TransformPoint2D(m, line.end->position));
    }
}

} // namespace

// Gathers whole lines, without cutting the first and last at StartT and EndT. When start and end
// share a line but the end lies behind, the walk goes right round and that line is added twice.
void ThickRegion::CollectStretchSegments(std::vector<Vector2>& out) const
{
    out.clear();
    if (!OwnerLine || !OwnerLine->OwnerShape) return;
    const Shape2D* shape = OwnerLine->OwnerShape;
    const LineList& lines = shape->Lines;
    const int count = static_cast<int>(lines.size());
    const Matrix3 m = shape->GetWorldMatrix();
    if (IsClosed()) {
        for (const Line* line : lines)
            if (line) AppendLineSegments(*line, m, out);
        return;
    }
    int k = OwnerLine->StartLine ? lines.IndexOf(OwnerLine->StartLine) : -1;
    if (k < 0 || !OwnerLine->EndLine || lines.IndexOf(OwnerLine->EndLine) < 0) return;
    const bool forward = OwnerLine->Forward;
    const bool ahead = forward ? OwnerLine->StartT <= OwnerLine->EndT : OwnerLine->StartT >= OwnerLine->EndT;
    for (int step = 0; step <= count; ++step) {
        const Line* line = lines[static_cast<size_t>(k)];
        if (!line) return;
        AppendLineSegments(*line, m, out);
        if (line == OwnerLine->EndLine && (step > 0 || ahead)) return;
        k = forward ? (k + 1) % count : (k == 0 ? count - 1 : k - 1);
    }
}

bool ThickRegion::IsValidBorderPoint(const Vector2& position) const
{
    std::vector<Vector2> segments;
    CollectStretchSegments(segments);
    return IsValidBorderPoint(position, segments);
}

// A valid point lies on the proper side of the outline and keeps its distance from the stretch.
// For a hole or a flipped line it must be outside OutlinePolygon; otherwise the pattern must
// contain it, which is tested in the pattern's local coordinates although p and the segments are
// in world coordinates.
bool ThickRegion::IsValidBorderPoint(const Vector2& p, const std::vector<Vector2>& segments) const
{
    if (!OwnerLine) return false;
    Shape2D* shape = OwnerLine->OwnerShape;
    const Pattern* pattern = ClipPatternOf(shape);
    if (!pattern) return false;
    if (shape->IsHole || OwnerLine->Flip) {
        if (IsPointInPolygon2D(OutlinePolygon, p)) return false;
    } else if (!pattern->ContainsPoint(TransformPoint2D(pattern->GetInverseWorldMatrix(), p))) {
        return false;
    }
    // The border lies BorderDistance() from the stretch, so the slack of 0.1 keeps rounding from
    // rejecting it. At distance 5 the limit is 4.9: for a segment (0, 0) to (10, 0), the point
    // (12, 3) projects past the end, is measured to (10, 0) at about 3.6, and fails.
    const float clearance = BorderDistance() - 0.1f;
    for (size_t i = 0; i + 1 < segments.size(); i += 2) {
        const Vector2 e0 = segments[i], d0 = segments[i + 1];
        const float len = (d0 - e0).Length();
        const Vector2 e = len <= 1e-5f ? Vector2(1.0f, 0.0f) : (d0 - e0) / len;
        const float t = (p - e0).Dot(e);
        const Vector2 nearest = t < 0.0f ? e0 : (t > len ? d0 : e0 + e * t);
        if ((p - nearest).Length() < clearance) return false;
    }
    return true;
}

bool ThickRegion::IsEdgeInvalid(const BandEdge* edge) const
{
    std::vector<Vector2> segments;
    CollectStretchSegments(segments);
    return IsEdgeInvalid(edge, segments);
}

// Tests 21 evenly spaced points, both ends included; a single valid one is enough to keep the
// edge.
bool ThickRegion::IsEdgeInvalid(const BandEdge* edge, const std::vector<Vector2>& segments) const
{
    const Vector2 p0 = Points[edge->StartIndex]->Position, p1 = Points[edge->EndIndex]->Position;
    for (int i = 0; i <= 20; ++i)
        if (IsValidBorderPoint(p0 + (p1 - p0) * (0.05f * static_cast<float>(i)), segments)) return false;
    return true;
}

// Mostly decides by toggling at junction points instead of testing edge by edge. With junctions at
// the starts of edges 2 and 5 of seven, an open border keeps 0, 1, 5 and 6 before its ends are
// trimmed. An open border starts out kept, while a closed one takes its first state from testing
// its first point.
void ThickRegion::DropInvalidEdges(bool& startTrimmed, bool& endTrimmed)
{
    startTrimmed = false;
    endTrimmed = false;
    if (Edges.empty() || !OwnerLine || !OwnerLine->OwnerShape) return;
    std::vector<Vector2> segments;
    CollectStretchSegments(segments);
    const bool closed = IsClosed();
    bool keep = closed ? IsValidBorderPoint(Points[Edges.front()->StartIndex]->Position, segments) : true;
    for (size_t i = 0; i < Edges.size(); ++i) {
        if (i > 0 && Points[Edges[i]->StartIndex]->Junction) keep = !keep;
        Edges[i]->Keep = keep ? 1 : 0;
    }
    // On an open stretch of a closed outline the two ends are also checked edge by edge. Trimming
    // stops at the first edge with a valid point, and the flags report which end was shortened.
    if (!closed && OwnerLine->OwnerShape->Lines.IsClosed()) {
        if (Edges.front()->Keep) {
            for (size_t i = 0; i < Edges.size() && IsEdgeInvalid(Edges[i], segments); ++i) {
                Edges[i]->Keep = 0;
                startTrimmed = true;
            }
        }
        if (Edges.back()->Keep) {
            for (size_t i = Edges.size() - 1; i > 0 && IsEdgeInvalid(Edges[i], segments); --i) {
                Edges[i]->Keep = 0;
                endTrimmed = true;
            }
        }
    }
    // Compacts in place and keeps the order. Dropped edges are deleted here, while their points
    // remain in Points because edges refer to those by index.
    size_t kept = 0;
    for (BandEdge* e : Edges) {
        if (e->Keep)
            Edges[kept++] = e;
        else
            delete e;
    }
    Edges.resize(kept);
}

// Joins the end of one edge to the start of the other and returns the index of the new edge. For
// the closing pair that is 0, which shifts the existing edges up by one.
size_t ThickRegion::InsertBridge(size_t ia, size_t ib, bool wraps)
{
    auto* e = new BandEdge(Edges[ia]->EndIndex, Edges[ib]->StartIndex);
    SetEdgeNormal(e, Edges[ia]->Normal + Edges[ib]->Normal);
    const size_t at = wraps ? 0 : ib;
    Edges.insert(Edges.begin() + static_cast<std::ptrdiff_t>(at), e);
    return at;
}

// Replaces corners with an arc of eight edges. The arc starts and ends h back from the corner, and
// its centre is where the two edge normals through those points cross.
void ThickRegion::RoundCorners()
{
    if (SourceKind != StitchLine || !StitchItem || !StitchItem->curvedCorner || Edges.empty()) return;
    const bool closed = IsClosed();
    auto at = [&](uint32_t i) { return Points[i]->Position; };
    const float w = GetWidth();
    size_t ia = 0;
    while (ia < Edges.size()) {
        size_t ib = ia + 1;
        const bool wraps = ib >= Edges.size();
        if (wraps) {
            if (!closed || Edges.size() < 2) break;
            ib = 0;
        }
        BandEdge* a = Edges[ia];
        BandEdge* b = Edges[ib];
        const Vector2 a0 = at(a->StartIndex), a1 = at(a->EndIndex);
        const Vector2 b0 = at(b->StartIndex), b1 = at(b->EndIndex);
        const Vector2 u = ClipUnit(a1 - a0), v = ClipUnit(b1 - b0);
        // kappa is the cosine of the angle inside the corner: -1 for a straight run, 0 for a right
        // angle, 1 for a full fold back. Angles of 170 degrees and wider are left alone.
        const float kappa = -u.Dot(v);
        size_t next = ia + 1;
        if (kappa > kClipCos170) {
            // tau is the tangent of half that angle, so cut is the tangent length for an arc of
            // radius w: at 90 degrees tau is 1 and cut equals w. The cap at 0.9 of the shorter
            // edge leaves part of both edges standing.
            const float tau = std::sqrt((1.0f - kappa) / (1.0f + kappa));
            const float la = 0.9f * (a1 - a0).Length(), lb = 0.9f * (b1 - b0).Length();
            const float limit = std::min(la, lb);
            const float cut = w / tau;
            const float h = cut < la && cut < lb ? cut : limit;
            const Vector2 t1 = a1 - u * h, t2 = b0 + v * h;
            float s = 0.0f, r2 = 0.0f;
            // A corner folding straight back has parallel normals and no arc
            // centre: it stays sharp.
            if (IntersectLines2D(t1, t1 + a->Normal, t2, t2 + b->Normal, s, r2)) {
                // For edges (0, 0) to (10, 0) to (10, 10) with w 2 and normals (0, 1) and (-1, 0),
                // t1 is (8, 0), t2 is (10, 2), and the centre is (8, 2) with radius 2.
                const Vector2 x = t1 + a->Normal * s;
                const float r = std::max((t1 - x).Length(), (t2 - x).Length());
                const Vector2 na = ClipUnit(a->Normal), nb = ClipUnit(b->Normal);
                const float q = ClipCross(na, nb);
                const bool ahead = std::fabs(q) > 0.001f && ClipCross(t2 - t1, nb) / q > 0.0f &&
                                   -ClipCross(t1 - t2, na) / q > 0.0f;
                // m points from the centre to the middle of the arc. If the centre lies ahead
                // along both normals, the arc is on the side they point away from, so their sum is
                // negated; in the example above m is about (0.71, -0.71), towards the corner.
                const Vector2 m = ClipUnit(ahead ? -(a->Normal + b->Normal) : a->Normal + b->Normal);
                const uint32_t i1 = FindOrAddBorderPoint(t1)->Index;
                const uint32_t i2 = FindOrAddBorderPoint(t2)->Index;
                a->EndIndex = i1;
                b->StartIndex = i2;
                const Vector2 e1 = ClipUnit(t1 - x), e2 = ClipUnit(t2 - x);
                const Vector2 k2 = ClipUnit(e1 + m), k6 = ClipUnit(e2 + m);
                // Repeated halving between e1, m and e2 gives seven directions in order, 11.25
                // degrees apart for a right angle.
                const Vector2 dirs[7] = {ClipUnit(e1 + k2), k2, ClipUnit(k2 + m), m,
                                         ClipUnit(m + k6), k6, ClipUnit(k6 + e2)};
                uint32_t chain[9];
                chain[0] = i1;
                for (int j = 0; j < 7; ++j) chain[j + 1] = FindOrAddBorderPoint(x + dirs[j] * r)->Index;
                chain[8] = i2;
                const Vector2 reference = a->Normal + b->Normal;
                const size_t insertAt = wraps ? 0 : ib;
                for (int j = 0; j < 8; ++j) {
                    auto* e = new BandEdge(chain[j], chain[j + 1]);
                    SetEdgeNormal(e, reference);
                    Edges.insert(Edges.begin() + static_cast<std::ptrdiff_t>(insertAt) + j, e);
                }
                if (wraps) break;
                // Skips the eight arc edges, so b, with its start already cut back, becomes the
                // next a.
                next = ia + 1 + 8;
            }
        }
        if (wraps) break;
        ia = next;
    }

    // Gaps left between edges are bridged.
    ia = 0;
    while (ia < Edges.size()) {
        size_t ib = ia + 1;
        const bool wraps = ib >= Edges.size();
        if (wraps) {
            if (!closed || Edges.size() < 2) break;
            ib = 0;
        }
        // Gaps up to 1 are left as they are. After a bridge the loop resumes on the bridge itself,
        // whose end is already b's start, and moves on.
        if ((at(Edges[ib]->StartIndex) - at(Edges[ia]->EndIndex)).Length() > 1.0f) {
            const size_t bridge = InsertBridge(ia, ib, wraps);
            if (wraps) break;
            ia = bridge;
            continue;
        }
        if (wraps) break;
        ++ia;
    }
}

// Slides the outer ends of the first and last edge along their own lines onto the neighbouring
// outline line, so the normals still hold. An end is fitted when it was not trimmed, its extension
// is switched on, and the stretch reaches exactly the end of its line.
void ThickRegion::FitEndsToOutline(bool startTrimmed, bool endTrimmed)
{
    if (Edges.empty() || !OwnerLine || !OwnerLine->OwnerShape || IsClosed()) return;
    const Shape2D* shape = OwnerLine->OwnerShape;
    const LineList& lines = shape->Lines;
    const int count = static_cast<int>(lines.size());
    const Matrix3 m = shape->GetWorldMatrix();
    const bool forward = OwnerLine->Forward;
    std::vector<Vector2> segments;
    // Moves the border point `index` of the edge onto the first segment of
    // the neighbour that the edge's line meets ahead of `from`.
    auto fit = [&](const Line* neighbour, const Vector2& from, const Vector2& to, uint32_t& index) {
        if (!neighbour) return;
        segments.clear();
        AppendLineSegments(*neighbour, m, segments);
        for (size_t i = 0; i + 1 < segments.size(); i += 2) {
            const Vector2 n0 = segments[i], n1 = segments[i + 1];
            float s = 0.0f, t = 0.0f;
            if (!IntersectLines2D(n0, n1, from, to, s, t)) return;
            // s must fall on the segment, while t may exceed 1 and lengthen the edge or stay below
            // 1 and shorten it.
            if (s >= -1e-5f && s <= 1.00001f && t > -1e-5f) {
                index = FindOrAddBorderPoint(n0 + (n1 - n0) * s)->Index;
                return;
            }
        }
    };
    auto step = [&](int k, bool ahead) {
        // Against the outline's direction, going back in the walk means a higher index: with
        // Forward false, step(2, false) gives 3 when there are more than three lines.
        return ahead == forward ? (k + 1) % count : (k == 0 ? count - 1 : k - 1);
    };
    const int startIndex = OwnerLine->StartLine ? lines.IndexOf(OwnerLine->StartLine) : -1;
    const int endIndex = OwnerLine->EndLine ? lines.IndexOf(OwnerLine->EndLine) : -1;
    if (startIndex >= 0 && OwnerLine->ExtendStart && !startTrimmed &&
        OwnerLine->StartT == (forward ? 0.0f : 1.0f)) {
        BandEdge* f = Edges.front();
        const Vector2 f0 = Points[f->StartIndex]->Position, f1 = Points[f->EndIndex]->Position;
        fit(lines[static_cast<size_t>(step(startIndex, false))], f1, f0, f->StartIndex);
    }
    if (endIndex >= 0 && OwnerLine->ExtendEnd && !endTrimmed &&
        OwnerLine->EndT == (forward ? 1.0f : 0.0f)) {
        BandEdge* l = Edges.back();
        const Vector2 l0 = Points[l->StartIndex]->Position, l1 = Points[l->EndIndex]->Position;
        fit(lines[static_cast<size_t>(step(endIndex, true))], l0, l1, l->EndIndex);
    }
}

void ThickRegion::ReverseBorder()
{
    // Order and ends are both turned round to keep the chain head to tail: 0-1, 1-2 becomes 2-1,
    // 1-0. The normals stay, as the band's side has not changed.
    std::reverse(Edges.begin(), Edges.end());
    for (BandEdge* e : Edges) std::swap(e->StartIndex, e->EndIndex);
}

} // namespace Sartorine
