// The per-pattern stitch lists the 2D-to-3D sync maps onto the meshes.
#include "cloth/ClothController.h"
#include "core/Failure.h"
#include "sewing/SeamLinePair.h"

namespace Sartorine {

// Sorts the two sides of every seam's stitch pairs into one list per pattern, indexed like the
// pattern list. An empty out is sized here, while one already of that size is appended to. The
// lists hold pointers into the seam pairs' own stitch objects, so they last only as long as those
// do.
void ClothController::CollectStitchSidesPerPattern(
    std::vector<std::vector<StitchShape2D*>>& out) const
{
    if (out.empty())
        out.resize(patterns.size());
    else if (out.size() != patterns.size())
        stAssert(false, "Source/Simulation/ClothController", 11000);
    for (SeamLinePair* pair : seamLinePairs) {
        if (!pair || pair->stitchPairs.empty()) continue;
        const int first = patterns.IndexOf(SeamLinePair::OwningPattern(pair->firstLine));
        const int second = patterns.IndexOf(SeamLinePair::OwningPattern(pair->secondLine));
        for (SeamLineStitchShape2DPair* p : pair->stitchPairs) {
            if (!p) continue;
            // Each side is tested alone, so a seam with one unlisted pattern still delivers its
            // other side.
            if (first >= 0 && size_t(first) < out.size()) out[size_t(first)].push_back(&p->shapes[0]);
            if (second >= 0 && size_t(second) < out.size())
                out[size_t(second)].push_back(&p->shapes[1]);
        }
    }
}

} // namespace Sartorine
