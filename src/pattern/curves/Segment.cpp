// Segment: construction, length, mesh points and positions between entries.
#include "pattern/curves/Segment.h"

#include "core/Failure.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/LineList.h"
#include "pattern/shapes/Shape2D.h"

#include <cfloat>
#include <cmath>

namespace Sartorine {

void* Segment::operator new(size_t size) { return BlockPool<sizeof(Segment)>::Take(size); }

void Segment::operator delete(void* p, size_t size) noexcept
{
    BlockPool<sizeof(Segment)>::Give(p, size);
}

Segment::Segment(float start, float end, bool orientation, Pattern* ownerPattern, Shape2D* shape,
                 bool pointMode, bool segmentFlag, float density)
{
    Reset(start, end, orientation, ownerPattern, shape, pointMode, segmentFlag, density);
}

void Segment::Reset(float start, float end, bool orientation, Pattern* ownerPattern,
                    Shape2D* shape, bool pointMode, bool segmentFlag, float density)
{
    // Each reset takes a new number, so a reused segment sorts as freshly made and not in its
    // former place.
    Serial = NextCreationSerial();
    StartListParameter = 0.0f;
    EndListParameter = 1.0f;
    Orientation = orientation;
    MidLine = nullptr;
    ContainingSet = nullptr;
    OwnerPattern = ownerPattern;
    OutlineShape = shape;
    PointCount = 0;
    MeshPointIndices.clear();
    Entries.Clear(true);
    SegmentFlag = segmentFlag;
    // Written as a negation so that NaN ends fail too. A refused range leaves the segment at 0..1
    // with no mesh points and no middle line.
    if (!(start < end)) {
        stAssert(false, "Segment", 43);
        return;
    }
    if (!pointMode) {
        StartListParameter = start;
        EndListParameter = end;
        // The range must be stored first because GetLength reads it. The product is cut, not
        // rounded: 95 mm at 0.1 points per millimetre give 9 mesh points.
        PointCount = static_cast<uint32_t>(GetLength() * density);
    }
    if (shape && !shape->Lines.empty()) {
        float local = 0.0f;
        // Uses the arguments, since in point mode the members still hold 0..1 and would give the
        // middle of the whole outline.
        MidLine = shape->Lines.FindLineAt((start + end) * 0.5f, local);
    }
}

Segment::~Segment()
{
    Entries.Clear(true);
}

// List parameters are fractions of the whole outline: 0.25 to 0.75 on an 800 mm outline gives 400
// mm. In point mode the result is therefore the full outline length.
float Segment::GetLength() const
{
    if (!OutlineShape) {
        stAssert(false, "Segment", 173);
        return 0.0f;
    }
    return std::fabs(EndListParameter - StartListParameter) * OutlineShape->Lines.totalLength;
}

Vector2 Segment::GetPointAt(unsigned i) const
{
    if (PointCount == 0 || !MidLine) {
        ST_ASSERT(false);
        return Vector2();
    }
    // Splits the range into PointCount + 1 equal steps and leaves out both ends: three points lie
    // at 0.25, 0.5 and 0.75 of it. i must stay below PointCount, which would itself give the end.
    const float f = static_cast<float>(i + 1) / static_cast<float>(PointCount + 1);
    const float p = StartListParameter + f * (EndListParameter - StartListParameter);
    // A segment may run past a corner: take the line that holds p, which is
    // the middle line whenever the segment lies on one line.
    const Line* on = MidLine;
    if (!(p >= on->listStart && p <= on->listEnd) && OutlineShape) {
        float local = 0.0f;
        if (const Line* other = OutlineShape->Lines.FindLineAt(p, local))
            return other->GetPointAt(local);
    }
    return on->GetPointAt(on->FromListParameter(p));
}

int32_t Segment::GetPointIndex(unsigned k) const
{
    if (k >= MeshPointIndices.size()) {
        stAssert(false, "Segment", 159);
        return 0;
    }
    if (!(EndListParameter > StartListParameter)) {
        stAssert(false, "Segment", 161);
        return 0;
    }
    return MeshPointIndices[k];
}

float Segment::GetFirstPoint() const
{
    if (Entries.size() < 2) {
        stAssert(false, "Segment", 184);
        return 0.0f;
    }
    return Entries[0]->ListParameter;
}

float Segment::GetLastPoint() const
{
    if (Entries.size() < 2) {
        stAssert(false, "Segment", 201);
        return 0.0f;
    }
    return Entries[Entries.size() - 1]->ListParameter;
}

float Segment::GetMinPointSpacing(bool useEntries) const
{
    // n points leave n + 1 gaps: 400 mm with three points gives 100 mm, and no points gives the
    // whole length.
    if (!useEntries) return GetLength() / static_cast<float>(PointCount + 1);
    if (Entries.size() < 2) {
        ST_ASSERT(false);
        return FLT_MAX;
    }
    float best = FLT_MAX;
    for (size_t i = 0; i + 1 < Entries.size(); ++i) {
        const UBP* a = Entries[i]->GetRoot();
        const UBP* b = Entries[i + 1]->GetRoot();
        // An entry without a representative drops the pairs it belongs to; if no pair remains, the
        // result is FLT_MAX.
        if (!a || !b) continue;
        const float d = (b->Position - a->Position).Length();
        if (d < best) best = d;
    }
    return best;
}

Vector2 Segment::GetPositionAt(float p) const
{
    // The last pair that holds p wins.
    const UBPOnSegment* a = nullptr;
    const UBPOnSegment* b = nullptr;
    for (size_t i = 0; i + 1 < Entries.size(); ++i) {
        const UBPOnSegment* x = Entries[i];
        const UBPOnSegment* y = Entries[i + 1];
        if ((x->ListParameter <= p && p <= y->ListParameter) ||
            (y->ListParameter <= p && p <= x->ListParameter)) {
            // Entries may run up or down in parameter, so the pair is ordered to make a the lower
            // end.
            a = x->ListParameter <= y->ListParameter ? x : y;
            b = a == x ? y : x;
        }
    }
    const UBP* pa = a ? a->GetRoot() : nullptr;
    const UBP* pb = b ? b->GetRoot() : nullptr;
    if (!pa || !pb) {
        ST_ASSERT(false);
        return Vector2();
    }
    const float span = b->ListParameter - a->ListParameter;
    // Entries at the same parameter have zero span, and u = 0 then picks a's position instead of
    // dividing by zero. With a at 0.2, b at 0.6 and p at 0.3, u is 0.25: three quarters of a and
    // one quarter of b.
    const float u = span != 0.0f ? (p - a->ListParameter) / span : 0.0f;
    return pa->Position * (1.0f - u) + pb->Position * u;
}

} // namespace Sartorine
