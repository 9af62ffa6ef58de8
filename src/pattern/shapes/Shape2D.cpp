#include "pattern/shapes/Shape2D.h"

#include "pattern/curves/Segment.h"
#include "pattern/pieces/Pattern.h"

#include <algorithm>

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

SymmetricElement* Shape2D::GetTwin()
{
    auto* pattern = dynamic_cast<Pattern*>(parent);
    if (!pattern) return nullptr;
    auto* twin = dynamic_cast<Pattern*>(pattern->GetTwin());
    if (!twin || twin->innerShapes.size() != pattern->innerShapes.size()) return nullptr;
    for (size_t i = 0; i < pattern->innerShapes.size(); ++i)
        if (pattern->innerShapes[i] == this) return twin->innerShapes[i];
    return nullptr;
}

void Shape2D::UpdateBoundingBox(bool)
{
    const Matrix3 m = GetWorldMatrix();
    bool first = true;
    auto add = [&](const Vector2& p) {
        const Vector2 w = TransformPoint2D(m, p);
        const float x = w.x;
        const float y = w.y;
        if (first) {
            boxMinX = boxMaxX = x;
            boxMinY = boxMaxY = y;
            first = false;
            return;
        }
        boxMinX = std::min(boxMinX, x);
        boxMaxX = std::max(boxMaxX, x);
        boxMinY = std::min(boxMinY, y);
        boxMaxY = std::max(boxMaxY, y);
    };
    for (Point* p : points)
        if (p) add(p->position);
    for (Line* line : lines)
        if (line)
            for (const Point& s : line->samples) add(s.position);
    if (first) boxMinX = boxMinY = boxMaxX = boxMaxY = 0.0f;
}

Vector2 Shape2D::GetBoundingBoxCenter() const
{
    return {(boxMinX + boxMaxX) * 0.5f, (boxMinY + boxMaxY) * 0.5f};
}

} // namespace Sartorine
