#include "sewing/SeamLinePair.h"

#include "pattern/seams/SeamLine.h"

namespace Sartorine {

SeamLinePair::SeamLinePair()
{
    kind = KindSeamLinePair;
}

SeamLinePair::SeamLinePair(const SeamLine& a, const SeamLine& b, int flag_)
    : first(new SeamLine(a)), second(new SeamLine(b)), flag(flag_)
{
    kind = KindSeamLinePair;
}

SeamLinePair::~SeamLinePair() = default;

} // namespace Sartorine
