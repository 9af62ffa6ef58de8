#include "graphics/Shape.h"

namespace Sartorine {

Shape::Shape() { kind = KindShape; }

} // namespace Sartorine
