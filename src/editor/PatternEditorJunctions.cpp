// PatternEditor: the junctions of every pattern's lines, the first step of
// every seam build.
#include "editor/JunctionSearch.h"
#include "editor/PatternEditor.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/Pattern.h"
#include "sewing/SeamLinePair.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace Sartorine {

void PatternEditor::BuildVirtualSeamPoints(SeamLinePairList& seamPairs)
{
    JunctionSearch search;
    BuildVirtualSeamPoints(seamPairs, search);
}

void PatternEditor::BuildVirtualSeamPoints(SeamLinePairList& seamPairs, JunctionSearch& search)
{
    for (Pattern* pattern : patterns) {
        if (!pattern) continue;
        pattern->ClearLineLinks();
        pattern->virtualSeamPointPairs.Clear(true);
    }
    JunctionSearch::MarkSeamEnds(seamPairs);
    for (Pattern* pattern : patterns)
        if (pattern) search.Run(*pattern);
}

void JunctionSearch::MarkSeamEnds(SeamLinePairList& seamPairs)
{
    for (SeamLinePair* pair : seamPairs) {
        if (!pair) continue;
        for (SeamLine* side : {&pair->firstLine, &pair->secondLine}) {
            if (side->StartLine) side->StartLine->divisionParameters.push_back(side->StartT);
            if (side->EndLine) side->EndLine->divisionParameters.push_back(side->EndT);
        }
    }
    // Each side goes on the lines of its shape whose start or end it covers
    // (as AttachToLines). The sides are taken shape by shape, in pair order
    // within one, so a shape's line ends are read once rather than once per
    // side, and every line still lists its sides in pair order.
    struct Side {
        const Shape2D* shape;
        uint32_t order;
        ParametricLine* line;
        bool operator<(const Side& b) const
        {
            return std::less<const Shape2D*>()(shape, b.shape) ||
                   (shape == b.shape && order < b.order);
        }
    };
    thread_local std::vector<Side> sides;
    thread_local std::vector<float> ends; // start and end list parameter of each line
    sides.clear();
    for (SeamLinePair* pair : seamPairs) {
        if (!pair) continue;
        for (SeamLine* side : {&pair->firstLine, &pair->secondLine})
            if (side->OwnerShape) sides.push_back({side->OwnerShape, uint32_t(sides.size()), side});
    }
    std::sort(sides.begin(), sides.end());
    for (size_t first = 0; first < sides.size();) {
        const LineList& lines = sides[first].shape->Lines;
        ends.clear();
        for (const Line* line : lines) {
            ends.push_back(line ? line->ToListParameter(0.0f) : 0.0f);
            ends.push_back(line ? line->ToListParameter(1.0f) : 0.0f);
        }
        size_t last = first;
        for (; last < sides.size() && sides[last].shape == sides[first].shape; ++last) {
            const ParametricLine::Span span = sides[last].line->GetSpan(false);
            for (size_t i = 0; i < lines.size(); ++i)
                if (lines[i] &&
                    (span.Contains(ends[2 * i], true) || span.Contains(ends[2 * i + 1], true)))
                    lines[i]->coveringSeamLines.push_back(sides[last].line);
        }
        first = last;
    }
}

bool PatternEditor::PreviousEdgeStart(const LineEdgeList& edges, size_t index, Vector2& point)
{
    if (index > 0 && index < edges.size() && edges[index - 1].end == edges[index].start) {
        point = edges[index - 1].from;
        return true;
    }
    point = Vector2();
    return false;
}

} // namespace Sartorine
