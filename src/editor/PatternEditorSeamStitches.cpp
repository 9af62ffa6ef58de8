// PatternEditor: the seam-line stitch sides that lie on one pattern, which
// the pattern maps onto its mesh after every remesh.
#include "editor/PatternEditor.h"

#include "sewing/SeamLinePair.h"

namespace Sartorine {

void PatternEditor::CollectSeamStitchShapes(const Pattern* pattern, std::vector<StitchShape2D*>& out)
{
    out.clear();
    if (!pattern) return;
    for (SeamLinePair* pair : seamLinePairs) {
        if (!pair) continue;
        const bool first = SeamLinePair::OwningPattern(pair->firstLine) == pattern;
        const bool second = SeamLinePair::OwningPattern(pair->secondLine) == pattern;
        if (!first && !second) continue;
        for (SeamLineStitchShape2DPair* p : pair->stitchPairs) {
            if (!p) continue;
            if (first) out.push_back(&p->shapes[0]);
            if (second) out.push_back(&p->shapes[1]);
        }
    }
}

} // namespace Sartorine
