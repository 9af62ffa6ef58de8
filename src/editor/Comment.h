// Comment: the core side of a comment note of a sketch layer: where its box
// sits in the sketch's coordinates, its stacking value, its box size in
// pixels and its rich text, and the box's centre and corners worked out
// through the sketch camera. Owned by its SketchEditor's all-comments list;
// the note's graphics item belongs to the GUI and is reached through
// CommentItemOps. GUI thread only.
#pragma once

#include "core/Vector2.h"

#include <QPointF>
#include <QSizeF>
#include <QString>

#include <vector>

namespace Sartorine {

class SketchEditor;

class Comment {
public:
    // The box is width by height pixels (truncated to whole pixels) with its
    // top-left corner at (x, y) in sketch coordinates; its window place,
    // centre and corners follow from the sketch camera.
    Comment(SketchEditor* sketch, const QString& text, float x, float y, float width,
            float height, float z);
    Comment(const Comment&) = delete;
    Comment& operator=(const Comment&) = delete;

    // The window place of the box (y from the top) from the world position.
    void UpdateViewPosition();
    // The centre of the box in sketch coordinates.
    void UpdateWorldCenter();
    // Appends the four corners, top-left, bottom-left, bottom-right,
    // top-right, to the corner list (the caller empties it first) and keeps
    // each in its own member.
    void UpdateWorldCorners();
    // Every current shape of the sketch that leads to this note is hidden
    // when its tip (last point) lies inside the box, borders included, and
    // shown otherwise.
    void UpdateAnchorFlags();
    // From the overlay, once per frame with the sketch camera's projection:
    // the item shown and placed, and the grey outline through the corners
    // while its text shows. Leaves the GL state as it found it.
    void DrawFrame();
    // The rich text the note keeps (what is saved).
    const QString& GetText() const { return text; }
    // The box moved by (dx, dy) window pixels, or resized by (dw, dh): the
    // anchor, centre and corners follow, the leaders' visibility too.
    void MoveBy(double dx, double dy);
    void ResizeBy(double dw, double dh);
    // The centre, the corners and the leaders after a change of the box.
    void RefreshWorldGeometry();

    // A window point of the sketch camera (y from the top) in sketch
    // coordinates.
    Vector2 WindowToWorld(double px, double py) const;

    SketchEditor* sketch = nullptr; // not owned
    QString text;
    float z = 0.0f;        // stacking value
    Vector2 worldPosition; // the box's top-left corner in sketch coordinates (the anchor)
    QPointF itemPosition;  // the box's top-left corner in window pixels, y from the top
    QSizeF itemSize;       // pixels
    Vector2 worldCenter;
    std::vector<Vector2> worldCorners; // as the outline is drawn
    // World y grows upwards: the top corners have the larger y.
    Vector2 worldTopLeft;
    Vector2 worldTopRight;
    Vector2 worldBottomLeft;
    Vector2 worldBottomRight;
};

} // namespace Sartorine
