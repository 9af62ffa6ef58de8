// PatternEditor: the junctions of every pattern's lines, the first step of
// every seam build.
#include "editor/JunctionSearch.h"
#include "editor/PatternEditor.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/Pattern.h"
#include "sewing/SeamLinePair.h"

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
    for (SeamLinePair* pair : seamPairs) {
        if (!pair) continue;
        pair->firstLine.AttachToLines();
        pair->secondLine.AttachToLines();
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
