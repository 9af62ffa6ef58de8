/*
 * Keeps a note's box in two systems at once, window pixels and sketch coordinates, and converts
 * between them through the sketch camera. The pixel position and size are the working values:
 * moves and resizes change them, and the centre and corners are worked out from them again. The
 * leaders' visibility is then decided from the fresh corners.
 */
#include "editor/Comment.h"

#include "editor/SketchEditor.h"
#include "pattern/shapes/Shape2D.h"
#include "scene/Camera.h"

#include <cmath>

namespace Sartorine {

Comment::Comment(SketchEditor* sketchIn, const QString& textIn, float x, float y, float width,
                 float height, float zIn)
    : sketch(sketchIn), text(textIn), z(zIn), worldPosition(x, y)
{
    // The note's widget takes whole pixels.
    itemSize = QSizeF(std::trunc(double(width)), std::trunc(double(height)));
    // The window position has to come first, since the centre and the corners are both computed
    // from it.
    UpdateViewPosition();
    UpdateWorldCenter();
    UpdateWorldCorners();
}

Vector2 Comment::WindowToWorld(double px, double py) const
{
    // Without a sketch there is no camera, and window and sketch coordinates are taken as the same
    // numbers; UpdateViewPosition does likewise.
    if (!sketch) return Vector2(float(px), float(py));
    const Camera& camera = sketch->camera;
    const Vector2 n = camera.WindowToNormalized(Vector2(float(px), float(py)));
    const Vector3 w = camera.WindowToNearPlane(n.x, n.y);
    return Vector2(w.x, w.y);
}

void Comment::UpdateViewPosition()
{
    if (!sketch) {
        itemPosition = QPointF(worldPosition.x, worldPosition.y);
        return;
    }
    const Camera& camera = sketch->camera;
    const Vector2 w = camera.WorldToWindow(Vector3(worldPosition.x, worldPosition.y, 1.0f));
    // The camera's window y counts from the bottom, the item's from the top: in a viewport 800
    // high, 600 becomes 200.
    itemPosition = QPointF(w.x, double(camera.viewport[3]) - w.y);
}

void Comment::UpdateWorldCenter()
{
    worldCenter = WindowToWorld(itemPosition.x() + itemSize.width() / 2.0,
                                itemPosition.y() + itemSize.height() / 2.0);
}

void Comment::UpdateWorldCorners()
{
    const double x = itemPosition.x();
    const double y = itemPosition.y();
    const double w = itemSize.width();
    const double h = itemSize.height();
    worldTopLeft = WindowToWorld(x, y);
    worldBottomLeft = WindowToWorld(x, y + h);
    worldBottomRight = WindowToWorld(x + w, y + h);
    worldTopRight = WindowToWorld(x + w, y);
    worldCorners.push_back(worldTopLeft);
    worldCorners.push_back(worldBottomLeft);
    worldCorners.push_back(worldBottomRight);
    worldCorners.push_back(worldTopRight);
}

void Comment::UpdateAnchorFlags()
{
    if (!sketch) return;
    const float left = worldTopLeft.x;
    const float top = worldTopLeft.y;
    const float right = worldBottomRight.x;
    const float bottom = worldBottomRight.y;
    for (Shape2D* shape : sketch->shapes) {
        if (!shape || !shape->IsCommentLeader || shape->Comment != this || shape->Points.empty())
            continue;
        const Point* last = shape->Points[shape->Points.size() - 1];
        if (!last) continue;
        // The point is stored in the shape's own coordinates, so the matrix must be applied before
        // comparing it with the box.
        const Vector2 tip = TransformPoint2D(shape->matrix, last->position);
        const bool inside = left <= tip.x && tip.x <= right && bottom <= tip.y && tip.y <= top;
        shape->Visible = !inside;
    }
}

void Comment::RefreshWorldGeometry()
{
    // UpdateWorldCorners appends, so without this the outline would gain four points at each
    // refresh. The flags come after it because they read the new corners.
    worldCorners.clear();
    UpdateWorldCorners();
    UpdateAnchorFlags();
    UpdateWorldCenter();
    if (const CommentItemOps& ops = GetCommentItemOps(); ops.place) ops.place(this);
}

void Comment::MoveBy(double dx, double dy)
{
    itemPosition += QPointF(dx, dy);
    // The anchor is derived again from the moved pixel corner. ResizeBy needs no such step, as the
    // top-left corner stays put.
    worldPosition = WindowToWorld(itemPosition.x(), itemPosition.y());
    RefreshWorldGeometry();
}

void Comment::ResizeBy(double dw, double dh)
{
    itemSize = QSizeF(itemSize.width() + dw, itemSize.height() + dh);
    RefreshWorldGeometry();
}

} // namespace Sartorine
