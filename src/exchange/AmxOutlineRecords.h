// A run of AMX elements as flat outline records, as the import and the
// refresh both build their shapes from: the points and their kinds, the
// identities of the lines that have one, and the mirror identities (an
// empty one where unset), one per element.
#pragma once

#include "core/Vector2.h"
#include "exchange/AmxFile.h"

#include <vector>

namespace Sartorine {

struct AmxOutlineRecords {
    std::vector<Vector2> points;
    std::vector<int> kinds;
    std::vector<ElementIdentity> lineIdentities;
    std::vector<ElementIdentity> mirrorIdentities;
};

inline void GatherAmxOutlineRecords(const AmxElementList& elements, AmxOutlineRecords& out)
{
    ElementIdentity none;
    none.Clear();
    for (const auto& e : elements) {
        for (const AmxPoint* p : e->points) {
            out.points.emplace_back(p->x, p->y);
            out.kinds.push_back(p->kind);
        }
        if (e->identity.second != 0) out.lineIdentities.push_back(e->identity);
        out.mirrorIdentities.push_back(e->mirrorIdentity.second != 0 ? e->mirrorIdentity : none);
    }
}

} // namespace Sartorine
