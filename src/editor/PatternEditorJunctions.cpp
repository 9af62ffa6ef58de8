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
#include <utility>
#include <vector>

namespace Sartorine {

namespace {

// The lines, as index ranges, that may hold an end the span contains: all
// of them unless the line ends rise along the list; otherwise those with
// an end in the span's parameter range (two ranges when it wraps past the
// list's end) or at 0 or 1, which a closed outline takes for each other.
// Every line of the ranges is then tested exactly, so only their union
// needs to hold every line the span covers.
void CandidateLines(const std::vector<float>& ends, bool rising, const ParametricLine::Span& span,
                    std::vector<std::pair<size_t, size_t>>& ranges)
{
    ranges.clear();
    if (!rising || span.whole) {
        ranges.emplace_back(0, ends.size() / 2);
        return;
    }
    const auto lower = [&](float v) {
        return size_t(std::lower_bound(ends.begin(), ends.end(), v) - ends.begin());
    };
    const auto upper = [&](float v) {
        return size_t(std::upper_bound(ends.begin(), ends.end(), v) - ends.begin());
    };
    // Places a to b of the ends, as the lines holding them.
    const auto add = [&](size_t a, size_t b) {
        if (a < b) ranges.emplace_back(a / 2, (b + 1) / 2);
    };
    const float lo = std::min(span.s, span.e), hi = std::max(span.s, span.e);
    if (span.forward ? span.s > span.e : span.s < span.e) {
        add(0, upper(lo));
        add(lower(hi), ends.size());
    } else {
        add(lower(lo), upper(hi));
    }
    add(lower(0.0f), upper(0.0f));
    add(lower(1.0f), upper(1.0f));
    std::sort(ranges.begin(), ranges.end());
    size_t kept = 0;
    for (const auto& r : ranges) {
        if (kept > 0 && r.first <= ranges[kept - 1].second)
            ranges[kept - 1].second = std::max(ranges[kept - 1].second, r.second);
        else
            ranges[kept++] = r;
    }
    ranges.resize(kept);
}

} // namespace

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
    thread_local std::vector<std::pair<size_t, size_t>> ranges;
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
        bool rising = true;
        for (size_t k = 0; k + 1 < ends.size() && rising; ++k) rising = ends[k] <= ends[k + 1];
        size_t last = first;
        for (; last < sides.size() && sides[last].shape == sides[first].shape; ++last) {
            const ParametricLine::Span span = sides[last].line->GetSpan(false);
            CandidateLines(ends, rising, span, ranges);
            for (const auto& [from, to] : ranges)
                for (size_t i = from; i < to; ++i)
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
