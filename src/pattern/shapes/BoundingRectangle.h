// BoundingRectangle: the world-space box of a shape (with and without its
// child shapes) and the interactive transform box drawn around a selection:
// eight scale handles, a rotation handle above and a movable pivot. A value
// member of every Shape2D and of the 2D editors; owns nothing. GUI thread
// only.
#pragma once

#include "core/Vector2.h"

#include <cfloat>
#include <vector>

class QPainter;

namespace Sartorine {

class Camera;
class Shape2D;
struct Vector3;

class BoundingRectangle {
public:
    // Handle numbers shared by hit-testing and drawing: 0..7 the scale
    // handles counter-clockwise from the minimum corner, then these.
    enum Handle { NoHandle = -1, RotationHandle = 8, PivotHandle = 9 };
    // Transform modes of the handles (see the editors' handle table).
    enum Mode {
        NoTransform = 0,
        Rotate = 1,
        ScaleMinXMinY = 2,
        ScaleMaxXMinY = 3,
        ScaleMinXMaxY = 4,
        ScaleMaxXMaxY = 5,
        ScaleMinX = 6,
        ScaleMaxX = 7,
        ScaleMinY = 8,
        ScaleMaxY = 9,
        ScaleAboutCentre = 10,
        MovePivot = 11,
    };

    virtual ~BoundingRectangle() = default;

    // Both boxes become empty: maximum below minimum, so the first point
    // extended into them sets both corners.
    void Reset()
    {
        Max = OutlineMax = Vector2(-FLT_MAX, -FLT_MAX);
        Min = OutlineMin = Vector2(FLT_MAX, FLT_MAX);
    }
    void Extend(const Vector2& p)
    {
        if (p.x < Min.x) Min.x = p.x;
        if (p.y < Min.y) Min.y = p.y;
        if (p.x > Max.x) Max.x = p.x;
        if (p.y > Max.y) Max.y = p.y;
    }
    bool IsEmpty() const { return Max.x < Min.x || Max.y < Min.y; }
    Vector2 Centre() const { return Vector2((Min.x + Max.x) * 0.5f, (Min.y + Max.y) * 0.5f); }

    // The union of the shapes' full boxes, which must be current; an empty
    // list leaves the box inverted (minimum FLT_MAX, maximum -FLT_MAX).
    void FitShapes(const std::vector<Shape2D*>& shapes);
    // Handle under the pointer (world position): the pivot first, then
    // handles 0 to 8 in order; -1 for none. Also kept in HoverHandle.
    int HitTestHandle(const Vector2& p, const Camera& camera);
    // Position of a handle 0..8 on the drawn box, 40 box units outside the
    // fitted one.
    Vector2 GetHandlePosition(int handle, const Camera& camera) const;
    // The transform mode a handle starts: 0 -> 2, 1 -> 8, 2 -> 3, 3 -> 7,
    // 4 -> 5, 5 -> 9, 6 -> 4, 7 -> 6, 8 -> 1, 9 -> 11, anything else 0.
    static int ModeOfHandle(int handle);
    // The point that stays fixed in a transform mode.
    static Vector2 GetAnchorPoint(int mode, const Vector2& min, const Vector2& max);
    // Scale factors (sx, sy) of a handle drag by a world offset from the
    // press position; a span of 1e-5 or less does not scale.
    Vector2 ComputeScaleForHandle(int mode, const Vector2& offset) const;
    // The position lies within the pivot's snap radius of the box centre:
    // 8 box units, never below 2 mm.
    bool IsNearCentre(const Camera* camera, const Vector2& p) const;

    // Drawing in world coordinates; colours RGB 0..1.
    void DrawGL(const Camera& camera, const Vector3& colour, float baseSize) const;
    void DrawPivotGL(const Camera* camera, const Vector3& colour, float baseSize) const;
    virtual void DrawPainter(QPainter& painter, const Camera& camera, const Vector3& colour) const;
    virtual void DrawPivotPainter(QPainter& painter, const Camera& camera,
                                  const Vector3& colour) const;

    // World millimetres. Max/Min: the outline and every child shape;
    // OutlineMax/OutlineMin: the outline alone.
    Vector2 Max;
    Vector2 Min;
    Vector2 OutlineMax;
    Vector2 OutlineMin;
    int PressedHandle = NoHandle;
    int HoverHandle = NoHandle;
    Vector2 Pivot;
    // Written by the owner: the fixed point of the transform under way and
    // the pivot when its drag began.
    Vector2 Anchor;
    Vector2 PivotAtPress;
    bool PivotDragging = false;
    bool PivotSnappedToCentre = false;
    bool RecentrePivot = true;
    bool PivotPlaced = false;
    bool PivotHovered = false;

private:
    // Fill colour of the handle and pivot markers by the pivot state.
    Vector3 MarkerFill() const;
};

} // namespace Sartorine
