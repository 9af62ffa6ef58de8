// ClothController: the cords inside the pipings' strips, built with the
// simulation data as springs across each tube.
#include "cloth/ClothController.h"

#include "pattern/pieces/PipingPattern.h"
#include "sewing/Piping.h"

namespace Sartorine {

void ClothController::AppendPipingCords(std::vector<uint32_t>& pairs,
                                        std::vector<float>& restLengths) const
{
    std::vector<std::pair<uint32_t, uint32_t>> across;
    std::vector<float> lengths;
    for (const Piping* piping : pipings) {
        if (!piping || !piping->pattern || !piping->pattern->active) continue;
        // A strip along nothing (a garment file can hold one) lies flat
        // where it is, with no tube to rest as.
        if (piping->Stretches.empty()) continue;
        const int index = IndexOfPattern(piping->pattern);
        if (index < 0) continue;
        piping->CordCorePairs(across, lengths);
        for (size_t k = 0; k < across.size(); ++k) {
            const int32_t a = patterns.GetParticleIndex(PatternList::MakeKey(index, int(across[k].first)));
            const int32_t b = patterns.GetParticleIndex(PatternList::MakeKey(index, int(across[k].second)));
            if (a < 0 || b < 0 || a == b) continue;
            pairs.push_back(uint32_t(a));
            pairs.push_back(uint32_t(b));
            restLengths.push_back(lengths[k]);
        }
    }
}

} // namespace Sartorine
