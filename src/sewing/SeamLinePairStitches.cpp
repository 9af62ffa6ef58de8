// SeamLinePair: the stitch shape pairs that run along a seam.
#include "sewing/SeamLinePair.h"

#include <algorithm>

namespace Sartorine {

void SeamLinePair::RebuildStitchShapes()
{
    for (SeamLineStitchShape2DPair* p : stitchPairs) {
        if (!p) continue;
        // The range has to be saved before Reset, which puts it back to 0..1 and unbinds the seam
        // pair. A stitch at 0.25..0.75 would otherwise come back along the whole seam.
        const float a = p->from, b = p->to;
        p->Reset();
        p->SetRange(this, a, b);
    }
}

void SeamLinePair::CollectSelectedStitchPairs(std::vector<Element*>& out) const
{
    for (SeamLineStitchShape2DPair* p : stitchPairs)
        if (p && p->Element::selected) out.push_back(p);
}

void SeamLinePair::RemoveSelectedStitchPairs(std::vector<SeamLinePair*>& touched,
                                             std::vector<SeamLineStitchShape2DPairList>& before)
{
    auto isSelected = [](const SeamLineStitchShape2DPair* p) { return p && p->Element::selected; };
    // A seam with nothing selected adds no entry, so touched and before grow together and
    // before[i] is the earlier list of touched[i].
    if (std::none_of(stitchPairs.begin(), stitchPairs.end(), isSelected)) return;
    touched.push_back(this);
    before.push_back(stitchPairs);
    auto& e = stitchPairs.elements;
    // Only the pointers leave the list; the stitch pairs themselves are not deleted, so the copy
    // in before can still refer to them.
    e.erase(std::remove_if(e.begin(), e.end(), isSelected), e.end());
}

void SeamLinePairList::CollectStitchMaterials(std::set<Image*>& images) const
{
    for (const SeamLinePair* pair : elements)
        if (pair)
            for (const SeamLineStitchShape2DPair* p : pair->stitchPairs)
                if (p) p->CollectTextureImages(images);
}

void SeamLinePairList::ExportStitchMeshes(const std::function<void(StitchProperty&)>& exporter) const
{
    // Calling an empty std::function would throw.
    if (!exporter) return;
    for (const SeamLinePair* pair : elements)
        if (pair)
            for (SeamLineStitchShape2DPair* p : pair->stitchPairs)
                if (p) exporter(*p);
}

} // namespace Sartorine
