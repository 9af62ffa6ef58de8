// What a selection rectangle of the 2D editors catches of a shape: the
// whole shape when its box lies inside, else the points strictly inside and
// the lines whose extent lies inside.
#include "pattern/shapes/Shape2D.h"

#include "pattern/curves/Line.h"
#include "pattern/curves/Point.h"
#include "scene/Camera.h"

#include <algorithm>

namespace Sartorine {

namespace {

// 8 + 4 box units inside the full box.
constexpr float kBoxShrinkUnits = 8.0f + 4.0f;

bool Within(const Vector2& p, const Vector2& min, const Vector2& max)
{
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
}

} // namespace

bool Shape2D::LiesInsideRectangle(const Vector2& a, const Vector2& b, float tolerance) const
{
    const Vector2 shrunkA(Box.Min.x + tolerance, Box.Min.y + tolerance);
    const Vector2 shrunkB(Box.Max.x - tolerance, Box.Max.y - tolerance);
    const Vector2 boxMin(std::min(shrunkA.x, shrunkB.x), std::min(shrunkA.y, shrunkB.y));
    const Vector2 boxMax(std::max(shrunkA.x, shrunkB.x), std::max(shrunkA.y, shrunkB.y));
    const Vector2 min(std::min(a.x, b.x), std::min(a.y, b.y));
    const Vector2 max(std::max(a.x, b.x), std::max(a.y, b.y));
    return Within(boxMin, min, max) && Within(boxMax, min, max);
}

bool Shape2D::CollectInRect(const Vector2& a, const Vector2& b, std::vector<Point*>& points,
                            std::vector<Line*>& lines, bool wholeOnly, const Camera& camera)
{
    const Vector2 min(std::min(a.x, b.x), std::min(a.y, b.y));
    const Vector2 max(std::max(a.x, b.x), std::max(a.y, b.y));
    if (LiesInsideRectangle(a, b, kBoxShrinkUnits * camera.GetHalfPixelSize())) {
        points.insert(points.end(), Points.begin(), Points.end());
        lines.insert(lines.end(), Lines.begin(), Lines.end());
        return true;
    }
    if (wholeOnly) return false;
    const Matrix3 world = GetWorldMatrix();
    // Strictly inside the axis-aligned band: the quadrilateral's four
    // outward normals reduce to these comparisons.
    auto inside = [&min, &max](const Vector2& p) {
        return p.x > min.x && p.x < max.x && p.y > min.y && p.y < max.y;
    };
    for (Point* p : Points) {
        if (!p || !inside(TransformPoint2D(world, p->position))) continue;
        if (IsCommentLeader) {
            points.assign(Points.begin(), Points.end());
            break;
        }
        points.push_back(p);
    }
    if (!IsCommentLeader) {
        for (Line* line : Lines) {
            if (!line || !line->start || !line->end) continue;
            bool caught = Within(TransformPoint2D(world, line->start->position), min, max) &&
                          Within(TransformPoint2D(world, line->end->position), min, max);
            for (const Point* c : line->controlPoints)
                caught = caught && c && Within(TransformPoint2D(world, c->position), min, max);
            if (caught) lines.push_back(line);
        }
    }
    if ((points.empty() && lines.empty()) || SelectWholeOnly) return false;
    return true;
}

} // namespace Sartorine
