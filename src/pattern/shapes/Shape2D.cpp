#include "pattern/shapes/Shape2D.h"

#include "pattern/curves/Segment.h"

namespace Sartorine {

Shape2D::Shape2D()
{
    ResetTransform();
    kind = KindShape2D;
    name = QStringLiteral("Shape2D");
    lines.ownsElements = true;
    lines.points = &points;
}

Shape2D::~Shape2D()
{
    // Lines go first: they refer to the points.
    lines.Clear(true);
}

} // namespace Sartorine
