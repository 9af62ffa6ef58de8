// PatternEditor: the stitches of the seams that touch one pattern, which the
// pattern maps onto its mesh after every remesh.
#include "editor/PatternEditor.h"

#include "pattern/seams/SeamLine.h"
#include "pattern/seams/ThickRegion.h"
#include "sewing/SeamLinePair.h"

namespace Sartorine {

void PatternEditor::CollectSeamStitchesOfPattern(std::vector<ThickRegion*>& out, const Pattern* pattern)
{
    out.clear();
    if (!pattern) return;
    for (SeamLinePair* pair : seamLinePairs) {
        if (!pair || !pair->LiesOnPattern(pattern)) continue;
        pair->firstLine.CollectStitchRegions(out);
        pair->secondLine.CollectStitchRegions(out);
    }
}

} // namespace Sartorine
