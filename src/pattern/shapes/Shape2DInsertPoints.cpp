// Shape2D: splitting an outline line at points, and the insertion of points
// on the hovered line with the seams, stitches, thick lines and notches that
// hang on it.
#include <GL/glew.h>

#include "pattern/shapes/Shape2D.h"

#include "core/Failure.h"
#include "core/Geometry2D.h"
#include "graphics/Text.h"
#include "pattern/curves/Line.h"
#include "pattern/seams/ParametricLineForUndo.h"
#include "pattern/shapes/ShapeGeometrySnapshot.h"
#include "scene/DrawContext.h"
#include "sewing/OuterLineStitchShape2D.h"
#include "sewing/SeamLinePair.h"

#include <cmath>

namespace Sartorine {

namespace {

// Minimum world distance of a kept curve point, or of a new point, from a
// piece's or the line's ends.
constexpr float kSplitEndGap = 0.55f;
constexpr float kInnerMarkerGrey = 199.0f / 255.0f;

// Gives the parameter of the nearest place on the line, so a point slightly off the curve still
// gets one.
float LocalParameterOf(const Line& line, const Vector2& p)
{
    Vector2 nearest;
    float t = 0.0f;
    line.FindNearestPoint(p, nearest, t);
    return t;
}

// The fresh identity of a piece: empty, numbers 0, first flag clear,
// second set.
ElementIdentity FreshPieceIdentity() { return ElementIdentity(); }

// The quadratic curve from m through control c to e at t.
Vector2 Quadratic(const Vector2& m, const Vector2& c, const Vector2& e, float t)
{
    // The three weights add up to 1; at t = 0.5 they are 0.25, 0.5 and 0.25.
    const float u = 1.0f - t;
    return m * (u * u) + c * (2.0f * t * u) + e * (t * t);
}

// A parametric line hanging on a line that the insertion replaces: the
// list parameters of its two ends, which keep its place along the outline.
struct HangingEnds {
    ParametricLine* line = nullptr;
    // Null for stitches and thick lines, which belong to no seam pair.
    SeamLinePair* pair = nullptr;
    ParametricLineForUndo copy;
    float startList = 0.0f;
    float endList = 0.0f;
};

void RecordHanging(ParametricLine* p, SeamLinePair* pair, const std::vector<Line*>& candidates,
                   std::vector<HangingEnds>& out)
{
    if (!p || !p->StartLine || !p->EndLine) return;
    for (const Line* candidate : candidates) {
        // Recorded once per end on the candidate, so a parametric line that starts and ends on it
        // appears twice with the same values. Rebinding it twice gives the same result, but the
        // lists built from these records hold it twice as well.
        const int ends = int(p->StartLine == candidate) + int(p->EndLine == candidate);
        for (int i = 0; i < ends; ++i) {
            HangingEnds h;
            h.line = p;
            h.pair = pair;
            h.copy = ParametricLineForUndo(p);
            // StartT and EndT count along a single line and lose their meaning once that line is
            // replaced. Converted to list parameters they can be looked up again in the new
            // outline.
            h.startList = p->StartLine->ToListParameter(p->StartT);
            h.endList = p->EndLine->ToListParameter(p->EndT);
            out.push_back(h);
        }
    }
}

void DrawLengthLabelAt(Text& font, const Matrix3& world, const Line& line, float t, float millimetres)
{
    const Vector2 p = TransformPoint2D(world, line.GetPointAt(t));
    const float position[2] = {p.x, p.y};
    char text[48];
    font.DrawAt2D(position, Shape2D::FormatLineLength(millimetres, text, sizeof text));
}

} // namespace

// The new points must come in order from the line's start to its end: n points give n + 1 pieces,
// so P and Q yield start-P, P-Q and Q-end. The pieces are appended to the list, and the line
// itself stays as it is for the caller to replace.
void Shape2D::SplitLine(Line& line, PointList& newPoints, LineList& pieces)
{
    const size_t n = newPoints.size();
    if (n == 0 || !line.start || !line.end) {
        ST_ASSERT(false);
        return;
    }
    const size_t firstPiece = pieces.size();
    auto pieceStart = [&](size_t k) { return k == 0 ? line.start : newPoints[k - 1]; };
    auto pieceEnd = [&](size_t k) { return k < n ? newPoints[k] : line.end; };
    const Matrix3 world = GetWorldMatrix();

    if (line.type == Line::CUBIC_CURVE) {
        for (size_t k = 0; k <= n; ++k) {
            Point* a = pieceStart(k);
            Point* b = pieceEnd(k);
            // The line's own ends take exactly 0 and 1 without a search, which on a curve that
            // closes on itself could land on the opposite end.
            const float s = k == 0 ? 0.0f : LocalParameterOf(line, a->position);
            const float e = k == n ? 1.0f : LocalParameterOf(line, b->position);
            const Vector2 wa = TransformPoint2D(world, a->position);
            const Vector2 wb = TransformPoint2D(world, b->position);
            std::vector<Vector2> kept;
            for (const Point* c : line.controlPoints) {
                if (!c) continue;
                const float t = LocalParameterOf(line, c->position);
                // The bounds are strict, so a control point exactly at a cut goes to neither
                // piece; the new point stands there instead.
                if (!(s < t && t < e)) continue;
                const Vector2 wc = TransformPoint2D(world, c->position);
                // Measured in world units, so the shape's scale does not change which points count
                // as too close. A control point within 0.55 of either end of its piece is dropped.
                if ((wc - wa).Length() > kSplitEndGap && (wc - wb).Length() > kSplitEndGap)
                    kept.push_back(c->position);
            }
            // A curve with no inner points stays a curve type of its own.
            auto* piece = new Line(a, b, kept, Line::CUBIC_CURVE, FreshPieceIdentity(), identity);
            if (kept.empty()) piece->type = Line::CUBIC_CURVE;
            pieces.push_back(piece);
        }
    } else if (line.type == Line::QUADRATIC_CURVE) {
        if (line.controlPoints.empty() || !line.controlPoints[0]) {
            stAssert(false, "Shape2D", 4893);
            return;
        }
        // The control point of what remains of the curve. Each round cuts one piece off the front,
        // after which c and m describe the rest up to e.
        Vector2 c = line.controlPoints[0]->position;
        const Vector2 e = line.end->position;
        const bool straight = line.IsStraight();
        const size_t samples = line.samples.size();
        std::vector<Vector2> controls;
        for (size_t k = 0; k < n; ++k) {
            const Vector2 m = pieceStart(k)->position;
            const Vector2 p = newPoints[k]->position;
            // The chord midpoints serve for straight curves and stay in place when the
            // construction below finds no intersection.
            Vector2 c1 = (m + p) * 0.5f;
            Vector2 c2 = (p + e) * 0.5f;
            if (!straight && samples > 0) {
                float bestT = 0.0f, best = INFINITY;
                for (size_t i = 0; i < samples; ++i) {
                    // The candidates stop short of 1: with 20 samples they run 0, 0.05 and so on
                    // to 0.95. They are measured on the remaining curve from m to e, not on the
                    // whole line.
                    const float t = float(i) / float(samples);
                    const float d = (Quadratic(m, c, e, t) - p).Length();
                    if (d < best) {
                        best = d;
                        bestT = t;
                    }
                }
                const Vector2 q = Quadratic(m, c, e, bestT);
                // The curve's derivative at bestT. Where the tangent crosses the legs m-c and c-e
                // lie the control points of the two parts. For m (0, 0), c (2, 2), e (4, 0) and a
                // cut at t = 0.5, q is (2, 1) and the tangent is horizontal, so c1 becomes (1, 1)
                // and c2 (3, 1).
                Vector2 tangent = (c - m) * (2.0f * (1.0f - bestT)) + (e - c) * (2.0f * bestT);
                const float length = tangent.Length();
                // Avoids dividing by zero where the curve has no direction, as when its points
                // coincide.
                tangent = length > 1e-5f ? tangent * (1.0f / length) : Vector2(1.0f, 0.0f);
                float a = 0.0f, u = 0.0f, b = 0.0f, v = 0.0f;
                // Both crossings must be found before either control point is replaced, so the two
                // parts never mix a tangent point with a midpoint.
                if (IntersectLines2D(q - tangent, q + tangent, m, c, u, a) &&
                    IntersectLines2D(q - tangent, q + tangent, c, e, v, b)) {
                    c1 = m + (c - m) * a;
                    c2 = c + (e - c) * b;
                }
            }
            controls.push_back(c1);
            c = c2;
        }
        // The remainder after the last cut, which makes one control point for each of the n + 1
        // pieces.
        controls.push_back(c);
        for (size_t k = 0; k <= n; ++k)
            pieces.push_back(new Line(pieceStart(k), pieceEnd(k), {controls[k]}, Line::QUADRATIC_CURVE,
                                      FreshPieceIdentity(), identity));
    } else {
        for (size_t k = 0; k <= n; ++k)
            pieces.push_back(new Line(pieceStart(k), pieceEnd(k), FreshPieceIdentity()));
    }
    // Only the first piece takes over the line's cleared flag; the others keep that of a fresh
    // identity. Counting from firstPiece matters because the list may already hold pieces from
    // elsewhere.
    if (pieces.size() > firstPiece) pieces[firstPiece]->identity.cleared = line.identity.cleared;
}

void Shape2D::DrawInsertionPreview(const Vector3& colour)
{
    // Saves the enable flags, point size and colour changed below. The matching pop is at the end,
    // so an early return in between would leave the attribute stack unbalanced.
    glPushAttrib(GL_ENABLE_BIT | GL_POINT_BIT | GL_CURRENT_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    const Matrix3 world = GetWorldMatrix();
    const size_t pending = PendingInsertPositions.size();
    const size_t markers = pending ? pending : 1;
    // The large coloured points are drawn first and the smaller grey ones over them, which leaves
    // a coloured rim.
    for (float size : {8.0f, 5.0f}) {
        glPointSize(size);
        if (size == 8.0f)
            glColor3f(colour.x, colour.y, colour.z);
        else
            glColor3f(kInnerMarkerGrey, kInnerMarkerGrey, kInnerMarkerGrey);
        glBegin(GL_POINTS);
        for (size_t i = 0; i < markers; ++i) {
            const Vector2 p = TransformPoint2D(world, pending ? PendingInsertPositions[i] : HoveredPosition);
            glVertex2f(p.x, p.y);
        }
        glEnd();
    }
    glColor3f(colour.x, colour.y, colour.z);
    Text& font = SharedTextFonts()[1];
    if (HoveredLine && !font.HasError()) {
        const float length = HoveredLine->GetLength(world);
        const float t = HoveredParameter;
        if (pending) {
            // With points pending, HoveredParameter is the share of one part. For a length of 100,
            // t = 0.2 and three points, the labels show 20 for a part and (1 - 3 * 0.2) * 100 = 40
            // for the rest.
            DrawLengthLabelAt(font, world, *HoveredLine, 0.5f, t * length);
            DrawLengthLabelAt(font, world, *HoveredLine, SplitEqualParts ? 0.1f : 1.0f,
                              (1.0f - float(pending) * t) * length);
        } else {
            // Each label sits in the middle of its own stretch: for t = 0.4 they stand at 0.2 and
            // 0.7 and show 40 and 60 percent of the length.
            DrawLengthLabelAt(font, world, *HoveredLine, t * 0.5f, t * length);
            DrawLengthLabelAt(font, world, *HoveredLine, t * 0.5f + 0.5f, (1.0f - t) * length);
        }
    }
    glPopAttrib();
}

void Shape2D::GetHoverSplitLengths(float& first, float& second) const
{
    if (!HoveredLine) {
        // No real length is negative, so -1 tells the caller that no line is hovered.
        first = second = -1.0f;
        return;
    }
    const float length = HoveredLine->GetLength(GetWorldMatrix());
    first = HoveredParameter * length;
    second = (1.0f - HoveredParameter) * length;
}

bool Shape2D::CanInsertPendingPoints()
{
    if (!HoveredLine || !HoveredLine->start || !HoveredLine->end) {
        stAssert(false, "Shape2D", 4669);
        return false;
    }
    const Matrix3 world = GetWorldMatrix();
    const Vector2 a = TransformPoint2D(world, HoveredLine->start->position);
    const Vector2 b = TransformPoint2D(world, HoveredLine->end->position);
    auto tooClose = [&](const Vector2& local) {
        const Vector2 p = TransformPoint2D(world, local);
        // Straight distances to the line's two ends, not lengths along it; exactly 0.55 is
        // accepted. The spacing between pending points is not checked.
        return (p - a).Length() < kSplitEndGap || (p - b).Length() < kSplitEndGap;
    };
    if (PendingInsertPositions.empty()) return !tooClose(HoveredPosition);
    for (const Vector2& p : PendingInsertPositions)
        if (tooClose(p)) return false;
    return true;
}

void Shape2D::InsertPendingPoints(PointList& newPoints, LineList& newLines, bool select)
{
    Line* hovered = HoveredLine;
    if (!hovered) {
        stAssert(false, "Shape2D", 5036);
        return;
    }
    const long k = long(Lines.IndexOf(hovered));
    if (k < 0) {
        stAssert(false, "Shape2D", 5077);
        return;
    }
    // Must come before the new points are made, since they are created selected and are meant to
    // stay so.
    if (select && Drawing().deselectAll) Drawing().deselectAll();
    // The hovered position stays in the pending list after the call, and the count of pending
    // positions is used again below to find this call's points.
    if (PendingInsertPositions.empty()) PendingInsertPositions.push_back(HoveredPosition);
    Lines.UpdateParameters(GetWorldMatrix());

    // newPoints may already hold points from before, so the split gets a list with just those of
    // this call.
    PointList made(false);
    for (const Vector2& position : PendingInsertPositions) {
        auto* point = new Point(position, select, 0);
        newPoints.push_back(point);
        made.push_back(point);
    }
    const size_t firstNew = newLines.size();
    SplitLine(*hovered, made, newLines);
    made.elements.clear();

    const long at = long(Points.IndexOf(hovered->start));
    // New points go right behind the line's start, or to the front if the start is not in the
    // list. For points A, B, C and a line A-B, inserting P and Q gives A, P, Q, B, C.
    auto where = Points.elements.begin() + (at < 0 ? 0 : at + 1);
    for (size_t i = newPoints.size() - PendingInsertPositions.size(); i < newPoints.size(); ++i)
        where = Points.elements.insert(where, newPoints[i]) + 1;

    // The pieces take the old line's place, which keeps the outline in order. Only the pointer
    // leaves the list: the old line is still read below for its notches.
    Lines.elements.erase(Lines.elements.begin() + k);
    Lines.elements.insert(Lines.elements.begin() + k, newLines.elements.begin() + long(firstNew),
                          newLines.elements.end());
    // Without attachments, because seams, stitches and thick lines may still refer to the replaced
    // line.
    UpdateGeometry(false);

    std::vector<Vector2> notches;
    // Notches are carried over as positions, since their parameters belong to the old line and
    // mean nothing on a piece. One without a line still takes up an entry.
    for (const AttachedParameter& notch : hovered->attachedParameters)
        notches.push_back(notch.line ? notch.line->GetPointAt(notch.parameter) : Vector2());
    LineList pieces;
    pieces.elements.assign(newLines.elements.begin() + long(firstNew), newLines.elements.end());
    ReattachNotches(notches, pieces);
    // Emptied before it goes out of scope, so this temporary list keeps no hold on lines the
    // outline now uses.
    pieces.elements.clear();
}

void Shape2D::InsertPointsOnHoveredLine(ShapeGeometrySnapshot& snapshot, SeamLinePairList& pairs,
                                        std::vector<ParametricLineForUndo>& undoCopies,
                                        std::vector<SeamLinePair*>& affectedPairs, bool select)
{
    if (!HoveredLine) {
        stAssert(false, "Shape2D", 5036);
        return;
    }
    Lines.UpdateIndices();
    // Captured before anything changes, with indices just refreshed. The same snapshot then
    // receives the new points and lines.
    snapshot.Capture(*this);

    std::vector<Line*> candidates{HoveredLine};
    std::vector<HangingEnds> hanging;
    for (SeamLinePair* pair : pairs) {
        if (!pair) continue;
        RecordHanging(&pair->firstLine, pair, candidates, hanging);
        RecordHanging(&pair->secondLine, pair, candidates, hanging);
    }
    for (OuterLineStitchShape2D* stitch : OuterLineStitches) RecordHanging(stitch, nullptr, candidates, hanging);
    for (ThickParametricLine* thick : ThickLines) RecordHanging(thick, nullptr, candidates, hanging);

    // Every hanging line has to be recorded before this call, which takes the hovered line out of
    // the outline.
    InsertPendingPoints(snapshot.NewPoints(), snapshot.NewLines(), select);

    for (HangingEnds& h : hanging) {
        float startT = 0.0f, endT = 0.0f;
        Line* start = Lines.FindLineAt(h.startList, startT);
        Line* end = Lines.FindLineAt(h.endList, endT);
        // Both ends are looked up before either is written, so a failed search leaves the hanging
        // line as it was and not half moved.
        if (!start || !end) continue;
        h.line->StartLine = start;
        h.line->StartT = startT;
        h.line->EndLine = end;
        h.line->EndT = endT;
        h.line->NormalizeEnds();
    }
    // A loop of its own, because both sides of a pair can hang on the split line: its stitch
    // shapes must wait until each side has been moved.
    for (HangingEnds& h : hanging)
        if (h.pair) h.pair->RebuildStitchShapes();
    // The full update postponed by InsertPendingPoints, now that the hanging lines have been moved
    // to the new pieces.
    UpdateGeometry(true);
    for (HangingEnds& h : hanging) {
        // The copies date from before the insertion and hold the old ends. A pair can be listed
        // more than once, for two ends or two sides on the split line, so users of affectedPairs
        // must expect duplicates.
        undoCopies.push_back(h.copy);
        if (h.pair) affectedPairs.push_back(h.pair);
    }
}

} // namespace Sartorine
