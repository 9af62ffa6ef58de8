// What a refresh from a source file keeps of the garment before it changes
// it, for its one undo step: the ends of every seam pair's two lines and
// each pattern's own fields (a refreshed pattern is placed anew). GUI thread
// only.
#pragma once

#include "editor/UnReChangePatternAndRelatedToPattern.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/seams/ParametricLineForUndo.h"
#include "sewing/SeamLinePair.h"

#include <vector>

namespace Sartorine {

template <class Pairs> std::vector<ParametricLineForUndo> SeamEndsBeforeRefresh(const Pairs& pairs)
{
    std::vector<ParametricLineForUndo> ends;
    ends.reserve(pairs.size() * 2);
    for (SeamLinePair* pair : pairs) {
        if (!pair) continue;
        ends.emplace_back(&pair->firstLine);
        ends.emplace_back(&pair->secondLine);
    }
    return ends;
}

template <class Patterns>
std::vector<UnReChangePatternAndRelatedToPattern::PatternFields> PatternFieldsBeforeRefresh(const Patterns& patterns)
{
    std::vector<UnReChangePatternAndRelatedToPattern::PatternFields> fields;
    fields.reserve(patterns.size());
    for (Pattern* p : patterns)
        if (p) fields.push_back({p, p->name, p->notchPoints, p->arrangement, true, p->matrix});
    return fields;
}

} // namespace Sartorine
