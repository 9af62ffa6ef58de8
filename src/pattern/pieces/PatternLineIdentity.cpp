// Pattern::FindLineByIdentity: the outline line a file names.
#include "pattern/pieces/Pattern.h"

#include "pattern/curves/Line.h"

namespace Sartorine {

Line* Pattern::FindLineByIdentity(const ElementIdentity& wanted) const
{
    for (Line* line : Lines)
        if (line && line->identity.first == wanted.first && line->identity.second == wanted.second &&
            line->identity.flag == wanted.flag)
            return line;
    return nullptr;
}

} // namespace Sartorine
