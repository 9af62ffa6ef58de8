// The numbering of the fold duplicates of a pattern's render layout: the
// render shape builder and the crease split walk them in the same order.
#pragma once

#include "pattern/curves/Line.h"
#include "pattern/pieces/Pattern.h"

#include <cstdint>
#include <vector>

namespace Sartorine {

// The fold duplicates of one internal shape, in layout order: every entry but
// the last of each line with two entries or more, and the last too unless the
// next line (cyclically) begins with it.
template <class Visit>
void ForEachFoldEntry(const Shape2D& shape, Visit&& visit)
{
    const size_t count = shape.Lines.size();
    for (size_t i = 0; i < count; ++i) {
        const Line* line = shape.Lines[i];
        if (!line || line->meshVertices.size() < 2) continue;
        const std::vector<uint32_t>& v = line->meshVertices;
        for (size_t k = 0; k + 1 < v.size(); ++k) visit(v[k]);
        const Line* next = shape.Lines[(i + 1) % count];
        if (!next || next->meshVertices.empty() || next->meshVertices.front() != v.back())
            visit(v.back());
    }
}

template <class Visit>
void ForEachFoldDuplicate(const Pattern& pattern, Visit&& visit)
{
    for (const Shape2D* inner : pattern.innerShapes)
        if (inner && !inner->IsHole) ForEachFoldEntry(*inner, visit);
}

} // namespace Sartorine
