// ParametricLine: setting, normalising, copying and measuring a stretch.
// Records are in ParametricLineRecord.cpp, drawing in ParametricLineDraw.cpp.
#include "pattern/seams/ParametricLine.h"

#include "core/Failure.h"
#include "core/Matrix3.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/LineList.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/shapes/Shape2D.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace Sartorine {

bool ParametricLine::IsSelected() { return SelectedPart != 0; }

// IsSelected goes by SelectedPart, not by the selected flag, so both are set.
void ParametricLine::Select()
{
    selected = true;
    SelectedPart = 3;
}

void ParametricLine::Deselect()
{
    selected = false;
    SelectedPart = 0;
}

// WholeLoop starts as true, so on a closed outline equal ends mean the full loop until something
// says otherwise.
void ParametricLine::ResetStretch()
{
    OwnerShape = nullptr;
    StartLine = EndLine = nullptr;
    StartT = EndT = 0.0f;
    Forward = false;
    Color = DefaultColor;
    SelectedPart = 0;
    WholeLoop = true;
    CachedStart = CachedEnd = 0.0f;
}

// Starts afresh: colour, selected part, WholeLoop and cached ends go back to their defaults.
// Reposition changes only the owner, ends and direction and keeps the rest.
void ParametricLine::Set(Shape2D* shape, Line* startLine, Line* endLine, float startT, float endT,
                         bool forward)
{
    ResetStretch();
    Reposition(shape, startLine, endLine, startT, endT, forward);
}

void ParametricLine::Reposition(Shape2D* shape, Line* startLine, Line* endLine, float startT,
                                float endT, bool forward)
{
    OwnerShape = shape;
    StartLine = startLine;
    EndLine = endLine;
    StartT = startT;
    EndT = endT;
    Forward = forward;
    NormalizeEnds();
}

// A stretch whose equal ends meant nothing (WholeLoop false) may become a whole loop once its end
// really moves. The places are compared, not line and t, because t = 1 on one line and t = 0 on
// the next are the same corner.
void ParametricLine::SetEnd(Line* line, float t)
{
    if (!WholeLoop) {
        // Without a current end there is nothing the new one could equal.
        bool moved = !EndLine || !line;
        if (!moved) {
            const Vector2 now = EndLine->GetPointAt(EndT);
            const Vector2 next = line->GetPointAt(t);
            moved = now.x != next.x || now.y != next.y;
        }
        if (moved) WholeLoop = true;
    }
    EndT = t;
    EndLine = line;
    NormalizeEnds();
}

bool ParametricLine::IsOutlineClosed() const
{
    return OwnerShape && !OwnerShape->Lines.empty() && OwnerShape->Lines.IsClosed();
}

void ParametricLine::NormalizeEnds()
{
    if (!OwnerShape) return;
    const LineList& lines = OwnerShape->Lines;
    const int count = static_cast<int>(lines.size());
    if (count == 0) return;
    const bool closed = lines.IsClosed();
    if (StartLine) {
        const int i = lines.IndexOf(StartLine);
        if (i >= 0) {
            if (StartT == 1.0f && Forward && (closed || i != count - 1)) {
                StartT = 0.0f;
                StartLine = lines[(i + 1) % count];
            } else if (StartT == 0.0f && !Forward && (closed || i != 0)) {
                StartT = 1.0f;
                // Adding count keeps the remainder from going negative: for i = 0 and count = 4 it
                // gives 3, where (0 - 1) % 4 would be -1.
                StartLine = lines[(i + count - 1) % count];
            }
        }
    }
    if (EndLine) {
        const int i = lines.IndexOf(EndLine);
        if (i >= 0) {
            if (EndT == 0.0f && Forward && (closed || i != 0)) {
                EndT = 1.0f;
                EndLine = lines[(i + count - 1) % count];
            } else if (EndT == 1.0f && !Forward && (closed || i != count - 1)) {
                EndT = 0.0f;
                EndLine = lines[(i + 1) % count];
            }
        }
    }
}

// offset is a share of the outline, added to each end's list parameter. One wrap is made, which is
// enough for offsets between -1 and 1: on a closed outline 0.9 + 0.2 becomes 0.1, on an open one
// it stops at 1. If no line is found there, the end keeps its place.
void ParametricLine::MoveEnds(bool moveStart, bool moveEnd, float offset)
{
    if (!OwnerShape || OwnerShape->Lines.empty()) return;
    const LineList& lines = OwnerShape->Lines;
    const bool closed = lines.IsClosed();
    auto move = [&](Line*& line, float& t) {
        if (!line) return;
        float p = line->ToListParameter(t) + offset;
        if (p >= 1.0f) p = closed ? p - 1.0f : 1.0f;
        if (p < 0.0f) p = closed ? p + 1.0f : 0.0f;
        float local = 0.0f;
        if (Line* found = lines.FindLineAt(p, local)) {
            line = found;
            t = local;
        }
    };
    if (moveStart) move(StartLine, StartT);
    if (moveEnd) move(EndLine, EndT);
    NormalizeEnds();
}

namespace {

// The shape's lines at the source's line indices, or false (after the
// internal check at the given lines) when the new outline is shorter.
bool TakeLinesByIndex(ParametricLine& to, const ParametricLine& source, int startCheck,
                      int endCheck)
{
    const LineList& lines = to.OwnerShape->Lines;
    const size_t n = lines.size();
    // A missing line is given the index n, so it fails the same test as an index past the new
    // outline.
    const size_t a = source.StartLine ? source.StartLine->index : n;
    const size_t b = source.EndLine ? source.EndLine->index : n;
    if (a >= n) stAssert(false, "ParametricLine", startCheck);
    if (b >= n) stAssert(false, "ParametricLine", endCheck);
    if (a >= n || b >= n) {
        // Without an owner the stretch is not valid, so a failed copy cannot be taken for a real
        // one.
        to.OwnerShape = nullptr;
        return false;
    }
    to.StartLine = lines[a];
    to.EndLine = lines[b];
    to.StartT = source.StartT;
    to.EndT = source.EndT;
    to.Forward = source.Forward;
    return true;
}

} // namespace

// Finds the source's pattern in the old list and takes the new pattern at the same place. The
// source must be another object, because the reset comes first. Colour, selected part and cached
// ends are not copied.
void ParametricLine::CopyRemappedByPattern(const std::vector<Pattern*>& oldPatterns,
                                           const ParametricLine& source,
                                           const std::vector<Pattern*>& newPatterns)
{
    ResetStretch();
    Shape2D* shape = source.OwnerShape;
    Pattern* p = source.GetPattern();
    if (shape && p) {
        for (size_t i = 0; i < oldPatterns.size() && i < newPatterns.size(); ++i) {
            if (oldPatterns[i] != p || !newPatterns[i]) continue;
            OwnerShape = newPatterns[i];
            // The stretch lies on an inner shape, which is matched by its place among the
            // pattern's inner shapes. If the new pattern has none there, the stretch stays empty.
            if (shape != p) {
                const int j = p->innerShapes.IndexOf(shape);
                Shape2DList& inner = newPatterns[i]->innerShapes;
                OwnerShape = j >= 0 && static_cast<size_t>(j) < inner.size() ? inner[j] : nullptr;
            }
            break;
        }
    }
    // TakeLinesByIndex goes by the index stored in the source's lines, so the old patterns are
    // renumbered before it runs.
    for (Pattern* old : oldPatterns)
        if (old) old->RenumberChildren();
    if (OwnerShape) TakeLinesByIndex(*this, source, 63, 64);
}

// The same copy when the shapes themselves are paired, with no search through a pattern's inner
// shapes.
void ParametricLine::CopyRemappedByShape(const std::vector<Shape2D*>& oldShapes,
                                         const ParametricLine& source, Transformer*,
                                         const std::vector<Shape2D*>& newShapes)
{
    ResetStretch();
    for (size_t i = 0; i < oldShapes.size() && i < newShapes.size(); ++i) {
        if (source.OwnerShape && oldShapes[i] == source.OwnerShape) {
            OwnerShape = newShapes[i];
            break;
        }
    }
    for (Shape2D* old : oldShapes)
        if (old) old->RenumberChildren();
    if (OwnerShape) TakeLinesByIndex(*this, source, 92, 93);
}

// On a closed outline 0 and 1 are one place, and a start is kept as the value its direction sets
// out from: 0 forward, 1 backward. Owner and direction must therefore be set before the cached
// ends.
void ParametricLine::SetCachedStart(float x)
{
    if (IsOutlineClosed()) {
        if (Forward && x == 1.0f) x = 0.0f;
        else if (!Forward && x == 0.0f) x = 1.0f;
    }
    CachedStart = x;
}

void ParametricLine::SetCachedEnd(float x)
{
    if (IsOutlineClosed()) {
        if (Forward && x == 0.0f) x = 1.0f;
        else if (!Forward && x == 1.0f) x = 0.0f;
    }
    CachedEnd = x;
}

Pattern* ParametricLine::GetPattern() const
{
    if (!OwnerShape) return nullptr;
    if (OwnerShape->kind == KindPattern) {
        // Nearly every owner is a plain pattern, which its exact type tells
        // without the cast's search through the bases.
        if (typeid(*OwnerShape) == typeid(Pattern)) return static_cast<Pattern*>(OwnerShape);
        return dynamic_cast<Pattern*>(OwnerShape);
    }
    // An inner shape reaches its pattern through its parent, or through its owner if it has no
    // parent. With neither there is no pattern.
    Element* from = OwnerShape->parent ? static_cast<Element*>(OwnerShape->parent)
                                       : static_cast<Element*>(OwnerShape->owner);
    if (!from) return nullptr;
    return dynamic_cast<Pattern*>(Element::FindOwnerPattern(from));
}

// An end without a line reads as 0, so callers that need real ends test the lines first.
void ParametricLine::GetEnds(bool useCached, float& s, float& e) const
{
    if (useCached) {
        s = CachedStart;
        e = CachedEnd;
        return;
    }
    s = StartLine ? StartLine->ToListParameter(StartT) : 0.0f;
    e = EndLine ? EndLine->ToListParameter(EndT) : 0.0f;
}

namespace {

// Exact comparison works for ends on a corner, since NormalizeEnds and the cached setters write
// exactly 0 or 1.
bool IsZeroOne(float s, float e) { return (s == 0.0f && e == 1.0f) || (s == 1.0f && e == 0.0f); }

} // namespace

bool ParametricLine::IsValid(bool useCached) const
{
    if (!OwnerShape || !StartLine || !EndLine || OwnerShape->Lines.empty()) return false;
    float s, e;
    GetEnds(useCached, s, e);
    return IsValidBetween(s, e, OwnerShape->Lines.IsClosed());
}

bool ParametricLine::IsValidBetween(float s, float e, bool closed) const
{
    // The owner pattern's search (casts up the parents) comes last: it only
    // ever refuses.
    return SpansBetween(s, e, closed) && GetPattern();
}

// On a closed outline, equal ends or the pair 0 and 1 mean either the full loop or nothing, and
// WholeLoop decides. On an open one, 0 to 1 is an ordinary full run and equal ends are nothing,
// whatever WholeLoop says.
bool ParametricLine::SpansBetween(float s, float e, bool closed) const
{
    if (s == e && !WholeLoop) return false;
    return closed ? !(IsZeroOne(s, e) && !WholeLoop) : s != e;
}

bool ParametricLine::IsValid(bool useCached, Reading& reading) const
{
    if (!OwnerShape || !StartLine || !EndLine || OwnerShape->Lines.empty()) return false;
    reading.closed = OwnerShape->Lines.IsClosed();
    reading.onLines = !useCached;
    GetEnds(useCached, reading.s, reading.e);
    return IsValidBetween(reading.s, reading.e, reading.closed);
}

// Call only after IsValid has returned true with this reading, as the owner is used here without a
// test. A reading of cached ends is replaced by the ends on the lines, because the result is
// measured against totalLength.
float ParametricLine::LengthAfter(const Reading& reading) const
{
    // GetFraction(false) on what the reading holds; the owner pattern was
    // found by IsValid.
    float s = reading.s, e = reading.e;
    if (!reading.onLines) GetEnds(false, s, e);
    float fraction = 0.0f;
    if (SpansBetween(s, e, reading.closed))
        fraction = reading.closed && (s == e || IsZeroOne(s, e)) && WholeLoop
                       ? 1.0f
                       : ParameterSpan(s, e, Forward);
    return fraction * OwnerShape->Lines.totalLength;
}

bool ParametricLine::IsWholeOutline(bool useCached) const
{
    if (!IsOutlineClosed()) return false;
    float s, e;
    GetEnds(useCached, s, e);
    if (s == e || IsZeroOne(s, e)) return WholeLoop;
    return false;
}

// The distance travelled round a loop of length 1. Forward from 0.8 to 0.1 is -0.7 + 1 = 0.3,
// backward 0.7. Equal ends give 0, never 1, so callers must deal with the whole loop first.
float ParametricLine::ParameterSpan(float from, float to, bool forward)
{
    float d = forward ? to - from : from - to;
    if (d < 0.0f) d += 1.0f;
    // Put as a negation so that NaN, which fails both comparisons, is caught as well and gives 0.
    if (!(d >= 0.0f && d <= 1.0f)) {
        stAssert(false, "ParametricLine", 583);
        return d > 1.0f ? 1.0f : 0.0f;
    }
    return d;
}

float ParametricLine::GetFraction(bool useCached) const
{
    // IsValid, IsWholeOutline and the span on ends and a closure read once:
    // the seam steps ask for lengths of every pair many times.
    if (!OwnerShape || !StartLine || !EndLine || OwnerShape->Lines.empty()) return 0.0f;
    float s, e;
    GetEnds(useCached, s, e);
    const bool closed = OwnerShape->Lines.IsClosed();
    if (!IsValidBetween(s, e, closed)) return 0.0f;
    // Must come before ParameterSpan, which would give 0 for a whole loop with equal ends.
    if (closed && (s == e || IsZeroOne(s, e)) && WholeLoop) return 1.0f;
    return ParameterSpan(s, e, Forward);
}

// Cached ends are shares of boundaryLength, ends on the lines shares of totalLength. A fraction of
// 0.25 on a total of 800 gives 200.
float ParametricLine::GetLength(bool useCached) const
{
    if (!OwnerShape) return 0.0f;
    const LineList& lines = OwnerShape->Lines;
    return GetFraction(useCached) * (useCached ? lines.boundaryLength : lines.totalLength);
}

// Turns a share f of the stretch into a place on the outline. The two ends are returned as stored,
// free of rounding. In between, a forward start at 0.9 with fraction 0.4 and f = 0.5 gives 0.9 +
// 0.2 = 1.1, wrapped to 0.1.
float ParametricLine::ToListParameter(float f, bool useCached) const
{
    float s, e;
    GetEnds(useCached, s, e);
    if (f == 0.0f) return s;
    if (f == 1.0f) return e;
    const float along = GetFraction(useCached) * f;
    float r = Forward ? s + along : s - along;
    if (r < 0.0f) r += 1.0f;
    else if (r > 1.0f) r -= 1.0f;
    return r;
}

Vector2 ParametricLine::GetPointAt(float f) const
{
    if (!OwnerShape || OwnerShape->Lines.empty()) return Vector2();
    float t = 0.0f;
    const Line* line = OwnerShape->Lines.FindLineAt(ToListParameter(f, false), t);
    return line ? line->GetPointAt(t) : Vector2();
}

// 0 asks for the start and any other value for the end. The point is in the shape's own
// coordinates; callers here apply the world matrix.
Vector2 ParametricLine::GetEndPoint(int which) const
{
    if (which == 0) return StartLine ? StartLine->GetPointAt(StartT) : Vector2();
    return EndLine ? EndLine->GetPointAt(EndT) : Vector2();
}

// d is measured from the start in the stretch's direction, in the units of the outline's length
// under its world matrix. An outline without length gives the start itself.
Line* ParametricLine::FindLineAtDistance(float d, Line*& outLine, float& outT) const
{
    outLine = nullptr;
    if (!OwnerShape || OwnerShape->Lines.empty() || !StartLine) return nullptr;
    const LineList& lines = OwnerShape->Lines;
    const float length = lines.GetLength(OwnerShape->GetWorldMatrix());
    const float s = StartLine->ToListParameter(StartT);
    const float step = length > 0.0f ? d / length : 0.0f;
    float r = Forward ? s + step : s - step;
    // Wraps any number of turns in either direction: 2.25 becomes 0.25 and -0.25 becomes 0.75.
    r -= std::floor(r);
    outLine = lines.FindLineAt(r, outT);
    return outLine;
}

bool ParametricLine::ContainsParameter(float x, bool inclusive, bool useCached) const
{
    return GetSpan(useCached).Contains(x, inclusive);
}

// Gathers ends, direction and closure in one go, so many parameters can be tested against the span
// without reading the outline again.
ParametricLine::Span ParametricLine::GetSpan(bool useCached) const
{
    Span span;
    GetEnds(useCached, span.s, span.e);
    span.forward = Forward;
    span.closed = IsOutlineClosed();
    span.whole = span.closed && (span.s == span.e || IsZeroOne(span.s, span.e)) && WholeLoop;
    return span;
}

// Finds the line at the parameter, then the two mesh samples around it, and blends their simulated
// positions. The outputs are written only when the result is true.
bool ParametricLine::GetPoint3DAt(float listParameter, Vector3& outPosition, uint32_t& outVertexA,
                                  uint32_t& outVertexB) const
{
    Pattern* pattern = GetPattern();
    if (!pattern) {
        stAssert(false, "ParametricLine", 643);
        return false;
    }
    if (OwnerShape->Lines.empty()) return false;
    float t = 0.0f;
    const Line* line = OwnerShape->Lines.FindLineAt(listParameter, t);
    uint32_t count = 0;
    const Vector3* positions = pattern->GetSimulatedPositions(false, count);
    if (!line || !positions) return false;
    const std::vector<uint32_t>& v = line->meshVertices;
    const std::vector<float>& T = line->meshVertexParameters;
    // At least two samples are needed for a segment; with fewer, size - 2 below would wrap round.
    if (v.size() < 2 || T.size() != v.size()) return false;
    const unsigned k = std::min<unsigned>(FindSampleSegment(t, *line),
                                          static_cast<unsigned>(v.size() - 2));
    if (v[k] >= count || v[k + 1] >= count) return false;
    const float f = SampleSegmentFraction(k, *line, t);
    outVertexA = v[k];
    outVertexB = v[k + 1];
    outPosition = positions[v[k]] * (1.0f - f) + positions[v[k + 1]] * f;
    return true;
}

// Gives 1 for the start, 2 for the end, 3 for the part between and 0 for a miss. The ends are
// tried first, and the start wins if both are within the radius. listParameter must be the outline
// place that belongs to worldPoint, since the two are not compared here.
int ParametricLine::HitTestEnds(const Vector2& worldPoint, float listParameter,
                                float radius) const
{
    if (!OwnerShape || !StartLine || !EndLine) return 0;
    const Matrix3 world = OwnerShape->GetWorldMatrix();
    if ((TransformPoint2D(world, GetEndPoint(0)) - worldPoint).Length() < radius) return 1;
    if ((TransformPoint2D(world, GetEndPoint(1)) - worldPoint).Length() < radius) return 2;
    if (ContainsParameter(listParameter, true, false)) return 3;
    return 0;
}

// Only the two ends are tested, with the borders counted as inside, so a stretch that bulges out
// of the rectangle still passes.
bool ParametricLine::EndsInsideRect(const Vector2& min, const Vector2& max) const
{
    if (!OwnerShape || !StartLine || !EndLine) return false;
    const Matrix3 world = OwnerShape->GetWorldMatrix();
    for (int which = 0; which < 2; ++which) {
        const Vector2 p = TransformPoint2D(world, GetEndPoint(which));
        if (!(min.x <= p.x && p.x <= max.x && min.y <= p.y && p.y <= max.y)) return false;
    }
    return true;
}

unsigned ParametricLine::FindSampleSegment(float t, const Line& line)
{
    const std::vector<float>& T = line.meshVertexParameters;
    if (T.empty()) return 0;
    // A sample shared by two segments goes to the earlier one: for {0, 0.5, 1}, t = 0.5 gives
    // segment 0 and t = 1 gives segment 1. A t outside the samples falls through to 0.
    for (size_t k = 0; k + 1 < T.size(); ++k)
        if ((T[k] <= t && t < T[k + 1]) || t == T[k + 1]) return static_cast<unsigned>(k);
    return 0;
}

float ParametricLine::SampleSegmentFraction(unsigned k, const Line& line, float t)
{
    const std::vector<float>& T = line.meshVertexParameters;
    if (static_cast<size_t>(k) + 1 >= T.size()) return 0.0f;
    const float span = T[k + 1] - T[k];
    // Two samples at the same parameter have no span, and the first of them is used to avoid
    // dividing by 0. Otherwise t = 0.75 between 0.5 and 1 gives 0.5.
    return span != 0.0f ? (t - T[k]) / span : 0.0f;
}

// Each entry is switched on its own, so a line listed twice ends as it began.
void ToggleParametricLineSelection(const std::vector<ParametricLine*>& lines)
{
    for (ParametricLine* line : lines) {
        if (!line) continue;
        if (line->IsSelected())
            line->Deselect();
        else
            line->SelectedPart = 3;
    }
}

} // namespace Sartorine
