#include "avatar/Pan.h"

namespace Sartorine {

Pan::Pan() { kind = KindPan; }

} // namespace Sartorine
