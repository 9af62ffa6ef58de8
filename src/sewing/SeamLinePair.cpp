#include "sewing/SeamLinePair.h"

namespace Sartorine {

SeamLinePair::SeamLinePair() { kind = KindSeamLinePair; }

} // namespace Sartorine
