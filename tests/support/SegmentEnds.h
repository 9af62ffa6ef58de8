// Segments for the suites of the seam pipeline's lower steps: break
// parameters, segments in one-element sets, point counts and (when asked)
// boundary points at the segment ends, as the mesher leaves them, without
// the pattern editor. Header only, on the library alone.
#pragma once

#include "pattern/curves/Segment.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/seams/SegmentSet.h"

#include <vector>

namespace VstTest {

// Every segment of the shape (and of a pattern's inner shapes) gets
// PointCount = length x density and, with entries, boundary points at its
// ends, shared by neighbouring segments, in the owning pattern's pool (as
// the mesher makes them; the segment-mode build runs before it).
inline void AddSegmentEnds(Sartorine::Shape2D& shape, float density, bool entries)
{
    using namespace Sartorine;
    auto* owner = dynamic_cast<Pattern*>(shape.GetOwnerPattern());
    if (!owner || shape.Segments.empty()) return;
    const bool closed = shape.Lines.IsClosed();
    UBP* first = nullptr;
    UBP* previous = nullptr;
    const auto pointAt = [&](float p) {
        float t = 0.0f;
        const Line* line = shape.Lines.FindLineAt(p, t);
        return owner->boundaryPoints.AddPoint(line ? line->GetPointAt(t) : Vector2(), &shape);
    };
    for (size_t i = 0; i < shape.Segments.size(); ++i) {
        Segment* s = shape.Segments[i];
        s->PointCount = static_cast<uint32_t>(s->GetLength() * density);
        if (!entries) continue;
        UBP* a = previous ? previous : pointAt(s->StartListParameter);
        if (!first) first = a;
        const bool last = i + 1 == shape.Segments.size();
        UBP* b = last && closed ? first : pointAt(s->EndListParameter);
        for (auto [point, at] : {std::pair{a, s->StartListParameter}, {b, s->EndListParameter}}) {
            auto* e = new UBPOnSegment;
            e->Point = point;
            e->ListParameter = at;
            s->Entries.push_back(e);
        }
        previous = b;
    }
    if (auto* pattern = dynamic_cast<Pattern*>(&shape))
        for (Shape2D* inner : pattern->innerShapes)
            if (inner) AddSegmentEnds(*inner, density, entries);
}

// Break parameters, segments with their one-element sets, the binding to
// lines, point counts and (with entries) end points on every pattern.
inline void PrepareSegments(const std::vector<Sartorine::Pattern*>& patterns,
                            Sartorine::SegmentSetList& sets, float density, bool entries)
{
    for (Sartorine::Pattern* p : patterns) {
        p->CollectBreakParameters();
        p->BuildSegments(sets);
        p->AssignSegmentsToLines(false);
        AddSegmentEnds(*p, density, entries);
    }
}

} // namespace VstTest
