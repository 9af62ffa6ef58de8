// The seam build as the seam suites and the seam benchmark drive it, in
// place of the pattern editor's seam validation: segments with end points
// and point counts on every outline, then, seam pair by seam pair in segment
// mode, the split and merge of segment sets along the two sides until both
// run through the same sets. Header only, on the library alone.
#pragma once

#include "pattern/curves/Segment.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/seams/SeamLine.h"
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

// One pair in segment mode: both sides' segment starts are walked from the
// last covered segment back; where one side's start lies inside the other
// side's segment, that set is split there and the piece joins the first
// side's set; where they agree, the two sets are merged. False when a split
// is refused.
inline bool BuildSeam(Sartorine::SeamLine& a, Sartorine::SeamLine& b)
{
    using namespace Sartorine;
    std::vector<float> pa, pb;
    a.CollectSegments(false);
    b.CollectSegments(false);
    a.CollectSegmentStartPositions(pa, false);
    b.CollectSegmentStartPositions(pb, false);
    const bool same = a.Forward == b.Forward;
    Segment* sa = a.CoveredSegments.empty() ? nullptr : a.CoveredSegments.back();
    Segment* sb = b.CoveredSegments.empty() ? nullptr : b.CoveredSegments.back();
    long i = static_cast<long>(pa.size()) - 1, j = static_cast<long>(pb.size()) - 1;
    float endA = 1.0f, endB = 1.0f; // seam positions where the current segments end
    const auto merge = [&](SegmentSet* target, SegmentSet* source) {
        if (target != source && target && source) SegmentSetList::MergeSets(target, source, same);
    };
    while (sa && sb && i >= 0 && j >= 0) {
        const float x = pa[static_cast<size_t>(i)], y = pb[static_cast<size_t>(j)];
        if (x == y) {
            merge(sa->ContainingSet, sb->ContainingSet);
            endA = endB = x;
            sa = a.PreviousSegment(sa);
            sb = b.PreviousSegment(sb);
            --i;
            --j;
            continue;
        }
        // The later start cuts the other side's current segment.
        const bool cutB = x > y;
        SeamLine& cut = cutB ? b : a;
        Segment* piece = cutB ? sb : sa;
        const float from = cutB ? y : x, to = cutB ? endB : endA, at = cutB ? x : y;
        SegmentSet* n = piece->ContainingSet->Split((at - from) / (to - from), at, cut.Forward,
                                                     false, false, cut.Forward, {}, nullptr);
        if (!n) return false;
        SegmentSet* other = cutB ? sa->ContainingSet : sb->ContainingSet;
        merge(other, n);
        delete n;
        if (cutB) {
            endA = endB = x;
            sa = a.PreviousSegment(sa);
            --i;
        } else {
            endA = endB = y;
            sb = b.PreviousSegment(sb);
            --j;
        }
    }
    return true;
}

} // namespace VstTest
