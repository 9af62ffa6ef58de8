#include "pattern/curves/Segment.h"

#include "core/Failure.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/LineList.h"
#include "pattern/shapes/Shape2D.h"

#include <cfloat>
#include <cmath>

namespace Sartorine {

Segment::Segment(float start_, float end_, bool forward_, Element* owner_, Shape2D* shape_,
                 SegmentSet* /*set*/, bool unitRange, bool excluded_, float density)
{
    if (!(start_ < end_)) {
        ST_ASSERT(false);
        return;
    }
    forward = forward_;
    owner = owner_;
    shape = shape_;
    excluded = excluded_;
    if (!unitRange) {
        start = start_;
        end = end_;
        pointCount = static_cast<uint32_t>(GetLength() * density);
    }
    if (shape) {
        float local = 0.0f;
        line = shape->Lines.FindLineAt((start_ + end_) * 0.5f, local);
    }
}

Segment::Segment(float start_, float end_, Line* line_, bool forward_, Element* owner_,
                 Shape2D* shape_)
    : start(start_), end(end_), forward(forward_), line(line_), owner(owner_), shape(shape_)
{
    ST_ASSERT(start < end);
}

Segment::Segment(const Segment& other)
    : start(other.start), end(other.end), forward(other.forward), line(other.line),
      owner(other.owner), shape(other.shape)
{
    ST_ASSERT(end > start);
}

Segment::~Segment()
{
    boundaryPoints.Clear(true);
}

float Segment::GetLength() const
{
    if (!shape) {
        ST_ASSERT(false);
        return 0.0f;
    }
    return std::fabs(end - start) * shape->Lines.totalLength;
}

Vector2 Segment::GetPointAt(unsigned i) const
{
    if (pointCount == 0 || !line) {
        ST_ASSERT(false);
        return Vector2();
    }
    const float f = static_cast<float>(i + 1) / static_cast<float>(pointCount + 1);
    const float p = start <= end ? start + f * (end - start) : end + f * (start - end);
    // A segment may run past a corner: take the line that holds p, which is
    // the segment's own line whenever the segment lies on one line.
    const Line* on = line;
    if (!(p >= on->listStart && p <= on->listEnd) && shape) {
        float local = 0.0f;
        if (const Line* other = shape->Lines.FindLineAt(p, local)) return other->GetPointAt(local);
    }
    return on->GetPointAt(on->ToLocalParameter(p));
}

int32_t Segment::GetPointIndex(unsigned i) const
{
    if (pointIndices.empty() || i >= pointIndices.size() || !(end > start)) {
        ST_ASSERT(false);
        return 0;
    }
    return pointIndices[i];
}

float Segment::GetFirstPointParameter() const
{
    if (boundaryPoints.size() < 2) {
        ST_ASSERT(false);
        return 0.0f;
    }
    return boundaryPoints[0]->parameter;
}

float Segment::GetLastPointParameter() const
{
    if (boundaryPoints.size() < 2) {
        ST_ASSERT(false);
        return 0.0f;
    }
    return boundaryPoints[boundaryPoints.size() - 1]->parameter;
}

float Segment::GetMinPointSpacing(bool useBoundaryPoints) const
{
    if (!useBoundaryPoints) return GetLength() / static_cast<float>(pointCount + 1);
    if (boundaryPoints.size() < 2) {
        ST_ASSERT(false);
        return FLT_MAX;
    }
    float best = FLT_MAX;
    for (size_t i = 0; i + 1 < boundaryPoints.size(); ++i) {
        const UBP* a = boundaryPoints[i]->GetRoot();
        const UBP* b = boundaryPoints[i + 1]->GetRoot();
        if (!a || !b) continue;
        const float d = (b->position - a->position).Length();
        if (d < best) best = d;
    }
    return best;
}

Vector2 Segment::GetPositionAt(float p) const
{
    if (boundaryPoints.size() < 2) {
        ST_ASSERT(false);
        return Vector2();
    }
    // The last pair that holds p wins.
    const UBPOnSegment* a = nullptr;
    const UBPOnSegment* b = nullptr;
    for (size_t i = 0; i + 1 < boundaryPoints.size(); ++i) {
        const UBPOnSegment* x = boundaryPoints[i];
        const UBPOnSegment* y = boundaryPoints[i + 1];
        if ((x->parameter <= p && p <= y->parameter) || (y->parameter <= p && p <= x->parameter)) {
            a = x->parameter <= y->parameter ? x : y;
            b = a == x ? y : x;
        }
    }
    const UBP* pa = a ? a->GetRoot() : nullptr;
    const UBP* pb = b ? b->GetRoot() : nullptr;
    if (!pa || !pb) {
        ST_ASSERT(false);
        return Vector2();
    }
    const float span = b->parameter - a->parameter;
    const float u = span != 0.0f ? (p - a->parameter) / span : 0.0f;
    return pa->position * (1.0f - u) + pb->position * u;
}

} // namespace Sartorine
