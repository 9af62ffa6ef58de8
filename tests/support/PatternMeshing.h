// A pattern made ready for its mesh build as the 2D-to-3D sync leaves it:
// segments with their point counts, boundary points, each line's segments,
// and the sampled parameters (entries along their segment, each line's
// segment range) the line vertex lists are rebuilt from. Header only, on the
// library alone; the mesh suites and the mesher benchmark share it.
#pragma once

#include "pattern/curves/Line.h"
#include "pattern/curves/Segment.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/seams/SegmentSet.h"

namespace VstTest {

inline void SampleSegmentParameters(Sartorine::Shape2D& shape)
{
    for (Sartorine::Segment* s : shape.Segments) {
        const size_t m = s->Entries.size();
        // The ends are the segment's own parameters: spread ones round past
        // them (0.2 * 23 / 23 is above 0.2 in floats), and a last sample past
        // its line's end leaves the line without its vertices.
        for (size_t k = 0; k < m; ++k)
            s->Entries[k]->ListParameter =
                k == 0       ? s->StartListParameter
                : k + 1 == m ? s->EndListParameter
                             : s->StartListParameter + (s->EndListParameter - s->StartListParameter) *
                                                           float(k) / float(m - 1);
    }
    for (Sartorine::Line* line : shape.Lines) {
        line->secondListStart = line->listStart;
        line->secondListEnd = line->listEnd;
    }
}

inline void PrepareForMeshing(Sartorine::Pattern& p, Sartorine::SegmentSetList& sets)
{
    p.CollectBreakParameters();
    p.BuildSegments(sets);
    p.AssignSegmentsToLines(false);
    p.ComputeSegmentPointCounts();
    p.BuildBoundaryPoints();
    p.RebuildLineSegmentLists();
    SampleSegmentParameters(p);
    for (Sartorine::Shape2D* inner : p.innerShapes)
        if (inner) SampleSegmentParameters(*inner);
}

} // namespace VstTest
