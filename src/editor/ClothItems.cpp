#include "editor/ClothItems.h"

#include "sewing/Piping.h"

namespace Sartorine {

void ClothItems::Clear()
{
    for (Piping* p : pipings) delete p;
    pipings.clear();
    for (Pattern* p : patterns)
        if (p) p->MinusRefer();
    patterns.Clear(false);
    for (SeamLinePair* p : seamLinePairs)
        if (p) p->MinusRefer();
    seamLinePairs.Clear(false);
}

} // namespace Sartorine
