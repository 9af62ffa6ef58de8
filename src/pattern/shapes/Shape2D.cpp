#include "pattern/shapes/Shape2D.h"

namespace Sartorine {

Shape2D::Shape2D()
{
    ResetTransform();
    kind = KindShape2D;
    name = QStringLiteral("Shape2D");
}

} // namespace Sartorine
