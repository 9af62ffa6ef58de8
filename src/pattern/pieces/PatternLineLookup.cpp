// Pattern: the outline line that carries a stored identity.
#include "pattern/pieces/Pattern.h"

#include "pattern/curves/Line.h"

namespace Sartorine {

Line* Pattern::FindLineByIdentity(ElementIdentity identity) const
{
    for (Line* line : Lines)
        if (line && line->identity.Matches(identity)) return line;
    return nullptr;
}

} // namespace Sartorine
