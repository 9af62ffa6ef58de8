// The transform box: fitting, handle hit-test, anchors, scale factors, the
// pivot snap and its GL and QPainter drawing.
#include <GL/glew.h>

#include "pattern/shapes/BoundingRectangle.h"

#include "core/Failure.h"
#include "core/Vector3.h"
#include "pattern/shapes/Shape2D.h"
#include "scene/Camera.h"
#include "scene/ColorScheme.h"

#include <QColor>
#include <QPainter>
#include <QPen>
#include <QPointF>

#include <algorithm>
#include <cmath>
#include <utility>

namespace Sartorine {

namespace {

// Screen lengths in box units (half a pixel each).
constexpr float kMargin = 40.0f;
// Measured from the top of the grown frame, so the rotation handle sits 40 + 60 = 100 units above
// the fitted box.
constexpr float kRotationStem = 60.0f;
constexpr float kHandleTolerance = 12.0f;
constexpr float kPivotTolerance = 14.0f;
constexpr float kPivotGap = 6.0f;
// In box units, so this radius grows as the view zooms out; the floor below takes over once a half
// pixel is shorter than 0.25 mm.
constexpr float kSnapRadius = 8.0f;
constexpr float kSmallestSnapRadius = 2.0f; // mm
constexpr float kFlatSpan = 1e-5f;

const Vector3 kPivotPlacedFill(239.0f / 255.0f, 130.0f / 255.0f, 0.0f);
const Vector3 kOutlineGrey(0.8f, 0.8f, 0.8f);

// A square test, not a circular one, and strict: a point exactly at the tolerance misses.
bool At(const Vector2& p, const Vector2& q, float tolerance)
{
    return std::fabs(p.x - q.x) < tolerance && std::fabs(p.y - q.y) < tolerance;
}

// The drawn box: the fitted one grown by the margin on every side.
struct Frame {
    float left, right, bottom, top, midX, midY, stemTop;
};

// s is the world length of one box unit. Hit-testing and both ways of drawing take their positions
// from here, so a changed offset moves the visible handle and its sensitive area together. A box
// from 0 to 100 on both axes with s = 0.5 gives left -20, right 120, top 120 and stemTop 150.
Frame FrameOf(const BoundingRectangle& box, float s)
{
    Frame f;
    f.left = box.Min.x - kMargin * s;
    f.right = box.Max.x + kMargin * s;
    f.bottom = box.Min.y - kMargin * s;
    f.top = box.Max.y + kMargin * s;
    f.midX = (f.left + f.right) / 2.0f;
    f.midY = (f.bottom + f.top) / 2.0f;
    f.stemTop = f.top + kRotationStem * s;
    return f;
}

// Any number outside 0 to 7 answers the rotation handle, PivotHandle and NoHandle included; the
// pivot's position has to be read from Pivot.
Vector2 HandleOf(const Frame& f, int handle)
{
    switch (handle) {
    case 0: return Vector2(f.left, f.bottom);
    case 1: return Vector2(f.midX, f.bottom);
    case 2: return Vector2(f.right, f.bottom);
    case 3: return Vector2(f.right, f.midY);
    case 4: return Vector2(f.right, f.top);
    case 5: return Vector2(f.midX, f.top);
    case 6: return Vector2(f.left, f.top);
    case 7: return Vector2(f.left, f.midY);
    default: return Vector2(f.midX, f.stemTop);
    }
}

// A factor whose span is too small to divide by does not scale.
float Factor(float span, float grown) { return span <= kFlatSpan ? 1.0f : grown / span; }

// Components must lie in 0..1. The conversion truncates, so 0.5 becomes 127.
QColor ToQColor(const Vector3& c)
{
    return QColor(int(c.x * 255.0f), int(c.y * 255.0f), int(c.z * 255.0f), 255);
}

void GLColour(const Vector3& c) { glColor3f(c.x, c.y, c.z); }

void GLPoint(const Vector2& p, float size, const Vector3& c)
{
    // The size has to be set before glBegin, since OpenGL rejects glPointSize between glBegin and
    // glEnd.
    glPointSize(size);
    GLColour(c);
    glBegin(GL_POINTS);
    glVertex2f(p.x, p.y);
    glEnd();
}

void GLFrameStrip(const Frame& f)
{
    glBegin(GL_LINE_STRIP);
    glVertex2f(f.left, f.bottom);
    glVertex2f(f.right, f.bottom);
    glVertex2f(f.right, f.top);
    glVertex2f(f.left, f.top);
    // A line strip does not close itself, so the first corner is repeated.
    glVertex2f(f.left, f.bottom);
    glEnd();
}

// The four arms of the pivot cross, with a gap of a around the pivot.
void PivotArms(const Vector2& p, float a, Vector2 (&ends)[8])
{
    // Ends are stored in pairs, inner then outer, each arm running from a to 2a. GL_LINES in
    // DrawPivotGL and the step of two in DrawPivotPainter both depend on that order.
    ends[0] = Vector2(p.x, p.y + a);
    ends[1] = Vector2(p.x, p.y + 2 * a);
    ends[2] = Vector2(p.x, p.y - a);
    ends[3] = Vector2(p.x, p.y - 2 * a);
    ends[4] = Vector2(p.x + a, p.y);
    ends[5] = Vector2(p.x + 2 * a, p.y);
    ends[6] = Vector2(p.x - a, p.y);
    ends[7] = Vector2(p.x - 2 * a, p.y);
}

} // namespace

void BoundingRectangle::FitShapes(const std::vector<Shape2D*>& shapes)
{
    // Starting inverted lets the first shape set all four sides, and a shape whose own box is
    // still inverted changes nothing. OutlineMin and OutlineMax are left as they were.
    Min = Vector2(FLT_MAX, FLT_MAX);
    Max = Vector2(-FLT_MAX, -FLT_MAX);
    for (const Shape2D* shape : shapes) {
        if (!shape) continue;
        Min.x = std::min(Min.x, shape->Box.Min.x);
        Min.y = std::min(Min.y, shape->Box.Min.y);
        Max.x = std::max(Max.x, shape->Box.Max.x);
        Max.y = std::max(Max.y, shape->Box.Max.y);
    }
}

int BoundingRectangle::HitTestHandle(const Vector2& p, const Camera& camera)
{
    const float s = camera.GetHalfPixelSize();
    int hit = NoHandle;
    // The pivot can be dragged on top of a handle; testing it first keeps it reachable there.
    if (At(p, Pivot, kPivotTolerance * s)) {
        hit = PivotHandle;
    } else {
        const Frame f = FrameOf(*this, s);
        // On a box that is not inverted at most one handle can match: neighbours are at least 40
        // units apart, while two tolerances add up to 24.
        for (int h = 0; h <= RotationHandle; ++h)
            if (At(p, HandleOf(f, h), kHandleTolerance * s)) {
                hit = h;
                break;
            }
    }
    // Written on a miss too, so moving off a handle clears the hover.
    HoverHandle = hit;
    return hit;
}

Vector2 BoundingRectangle::GetHandlePosition(int handle, const Camera& camera) const
{
    return HandleOf(FrameOf(*this, camera.GetHalfPixelSize()), handle);
}

int BoundingRectangle::ModeOfHandle(int handle)
{
    // Indexed by handle number, so the order must follow the positions in HandleOf; the Mode
    // values themselves run in a different order.
    static constexpr int kModes[PivotHandle + 1] = {
        ScaleMinXMinY, ScaleMinY, ScaleMaxXMinY, ScaleMaxX, ScaleMaxXMaxY,
        ScaleMaxY,     ScaleMinXMaxY, ScaleMinX, Rotate,    MovePivot,
    };
    // The range check also covers NoHandle, so the result of a missed hit test can be passed
    // straight in.
    return handle >= 0 && handle <= PivotHandle ? kModes[handle] : NoTransform;
}

Vector2 BoundingRectangle::GetAnchorPoint(int mode, const Vector2& min, const Vector2& max)
{
    switch (mode) {
    // Rotation gets the centre of the given corners; Pivot is not consulted.
    case Rotate:
    case ScaleAboutCentre:
        return Vector2((min.x + max.x) / 2.0f, (min.y + max.y) / 2.0f);
    case ScaleMinXMinY:
    case ScaleMinX:
        return max;
    // For a side handle only the coordinate across the dragged side matters, because the other
    // axis has factor 1. ScaleMaxX needs min.x and ScaleMinY needs max.y, so one corner serves
    // both.
    case ScaleMaxXMinY:
    case ScaleMaxX:
    case ScaleMinY:
        return Vector2(min.x, max.y);
    case ScaleMinXMaxY:
        return Vector2(max.x, min.y);
    case ScaleMaxXMaxY:
    case ScaleMaxY:
        return min;
    default:
        return Vector2(0.0f, 0.0f);
    }
}

Vector2 BoundingRectangle::ComputeScaleForHandle(int mode, const Vector2& d) const
{
    // The offset counts from the press position, so Min and Max must still be those of the press;
    // refitting the box during the drag would apply the movement twice.
    const float w = Max.x - Min.x;
    const float h = Max.y - Min.y;
    // Moving a minimum side by d shortens the span by d, moving a maximum side lengthens it. With
    // w = 100, d.x = -20 gives 1.2 for the left side and 0.8 for the right. Dragging past the
    // opposite side makes the factor negative, which mirrors.
    const float fxMin = Factor(w, w - d.x);
    const float fxMax = Factor(w, w + d.x);
    const float fyMin = Factor(h, h - d.y);
    const float fyMax = Factor(h, h + d.y);
    // Relies on the four corner modes being consecutive in the enum, 2 to 5.
    const bool corner = mode >= ScaleMinXMinY && mode <= ScaleMaxXMaxY;
    if (corner) {
        // A flat axis would otherwise contribute its factor 1 to the maximum below, and the box
        // could grow but never shrink.
        if (w <= kFlatSpan || h <= kFlatSpan) return Vector2(1.0f, 1.0f);
        float s = 1.0f;
        // Corners scale uniformly by the larger factor: 1.2 across and 0.9 up give 1.2 for both.
        // The result is negative only when both factors are.
        switch (mode) {
        case ScaleMinXMinY: s = std::max(fxMin, fyMin); break;
        case ScaleMaxXMinY: s = std::max(fxMax, fyMin); break;
        case ScaleMinXMaxY: s = std::max(fxMin, fyMax); break;
        default: s = std::max(fxMax, fyMax); break;
        }
        return Vector2(s, s);
    }
    // The default is meant for ScaleMinX, but any other unlisted mode ends there as well, so
    // callers should pass only the modes of the scale handles.
    switch (mode) {
    case ScaleMaxX: return Vector2(fxMax, 1.0f);
    case ScaleMinY: return Vector2(1.0f, fyMin);
    case ScaleMaxY: return Vector2(1.0f, fyMax);
    default: return Vector2(fxMin, 1.0f);
    }
}

bool BoundingRectangle::IsNearCentre(const Camera* camera, const Vector2& p) const
{
    ST_ASSERT(camera);
    if (!camera) return false;
    // With a half pixel of 0.1 mm the 8 units are 0.8 mm and the 2 mm floor applies; with 0.5 mm
    // the radius is 4 mm.
    const float radius = std::max(kSnapRadius * camera->GetHalfPixelSize(), kSmallestSnapRadius);
    return (p - Centre()).Length() <= radius;
}

Vector3 BoundingRectangle::MarkerFill() const
{
    // Hovering outranks a placed pivot, so the order of these tests matters.
    if (PivotHovered) return SchemeColors[11];
    if (PivotPlaced) return kPivotPlacedFill;
    return SchemeColors[17];
}

void BoundingRectangle::DrawGL(const Camera& camera, const Vector3& c, float baseSize) const
{
    const float s = camera.GetHalfPixelSize();
    const Frame f = FrameOf(*this, s);
    const Vector3 fill = MarkerFill();
    // Restores smoothing, stipple, widths and point size at the end. The current colour is not in
    // these groups, so the caller must set its own before drawing on.
    glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT | GL_POINT_BIT);
    glDisable(GL_POINT_SMOOTH);

    // The solid grey frame goes first so that it shows through the gaps of the stippled one drawn
    // over it.
    GLColour(kOutlineGrey);
    GLFrameStrip(f);
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(4, 0xAAAA);
    GLColour(c);
    GLFrameStrip(f);

    // The alpha has an effect only if the caller has blending enabled. Stippling is still on, so
    // these centre lines and the stem below are dashed too.
    glColor4f(c.x, c.y, c.z, PivotSnappedToCentre ? 1.0f : 0.2f);
    glBegin(GL_LINES);
    glVertex2f(f.midX, f.bottom);
    glVertex2f(f.midX, f.top);
    glVertex2f(f.left, f.midY);
    glVertex2f(f.right, f.midY);
    glEnd();

    // Two passes, the larger squares first, so the 4 pixel fill leaves a rim: with baseSize 1, one
    // pixel on each side of a 6 pixel square.
    for (const auto& [size, colour] : {std::pair<float, Vector3>(baseSize + 5.0f, c),
                                       std::pair<float, Vector3>(4.0f, fill)}) {
        glPointSize(size);
        GLColour(colour);
        glBegin(GL_POINTS);
        for (int h = 0; h < RotationHandle; ++h) {
            const Vector2 p = HandleOf(f, h);
            glVertex2f(p.x, p.y);
        }
        glEnd();
    }

    // Point smoothing is turned on only now, which rounds the rotation handle and leaves the scale
    // handles square.
    glEnable(GL_POINT_SMOOTH);
    GLColour(c);
    glBegin(GL_LINES);
    glVertex2f(f.midX, f.top);
    glVertex2f(f.midX, f.stemTop);
    glEnd();
    const Vector2 rotation(f.midX, f.stemTop);
    GLPoint(rotation, baseSize + 5.0f, c);
    GLPoint(rotation, 4.0f, fill);
    glPopAttrib();
}

void BoundingRectangle::DrawPivotGL(const Camera* camera, const Vector3& c, float baseSize) const
{
    ST_ASSERT(camera);
    if (!camera) return;
    Vector2 arms[8];
    PivotArms(Pivot, kPivotGap * camera->GetHalfPixelSize(), arms);
    glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT | GL_POINT_BIT);
    glEnable(GL_POINT_SMOOTH);
    glEnable(GL_LINE_SMOOTH);
    GLColour(c);
    glBegin(GL_LINES);
    for (const Vector2& p : arms) glVertex2f(p.x, p.y);
    glEnd();
    // The disc in c is drawn before the smaller fill, which would otherwise be hidden beneath it.
    GLPoint(Pivot, 2.0f * baseSize + 5.0f, c);
    GLPoint(Pivot, 5.0f, MarkerFill());
    glDisable(GL_POINT_SMOOTH);
    glDisable(GL_LINE_SMOOTH);
    glPopAttrib();
}

void BoundingRectangle::DrawPainter(QPainter& painter, const Camera& camera,
                                    const Vector3& c) const
{
    const Frame f = FrameOf(*this, camera.GetHalfPixelSize());
    painter.save();
    // Starting from the painter's own pen keeps its cap style, which shapes the points, and its
    // cosmetic setting, which decides whether the widths below follow the painter's transform.
    QPen pen = painter.pen();
    pen.setStyle(Qt::DashLine);
    pen.setWidth(1);
    pen.setColor(ToQColor(c));
    painter.setPen(pen);
    // The smaller y is passed as the rectangle's top, which keeps the height positive with world y
    // pointing up.
    painter.drawRect(QRectF(f.left, f.bottom, f.right - f.left, f.top - f.bottom));
    painter.drawLine(QPointF(f.midX, f.top), QPointF(f.midX, f.stemTop));
    if (PivotSnappedToCentre) {
        painter.drawLine(QPointF(f.midX, f.top), QPointF(f.midX, f.bottom));
        painter.drawLine(QPointF(f.right, f.midY), QPointF(f.left, f.midY));
    }
    QPointF handles[RotationHandle + 1];
    for (int h = 0; h <= RotationHandle; ++h) {
        const Vector2 p = HandleOf(f, h);
        handles[h] = QPointF(p.x, p.y);
    }
    pen.setWidth(6);
    painter.setPen(pen);
    // Drawn again below in white at width 4, leaving a rim of 1 around each handle; this includes
    // the rotation handle.
    painter.drawPoints(handles, RotationHandle + 1);
    pen.setWidth(4);
    pen.setColor(Qt::white);
    painter.setPen(pen);
    painter.drawPoints(handles, RotationHandle + 1);
    painter.restore();
}

void BoundingRectangle::DrawPivotPainter(QPainter& painter, const Camera& camera,
                                         const Vector3& c) const
{
    painter.save();
    const QPointF centre(Pivot.x, Pivot.y);
    QPen pen = painter.pen();
    pen.setWidth(7);
    painter.setPen(pen);
    painter.drawPoint(centre);
    QColor fill(Qt::white);
    // Same precedence as MarkerFill, but with its own colours, so a change there has to be
    // repeated here.
    if (PivotHovered) {
        fill = QColor(46, 170, 241);
    } else if (PivotPlaced) {
        fill = QColor(239, 130, 0);
    }
    pen.setWidth(5);
    pen.setColor(fill);
    painter.setPen(pen);
    painter.drawPoint(centre);
    Vector2 arms[8];
    PivotArms(Pivot, kPivotGap * camera.GetHalfPixelSize(), arms);
    pen.setWidth(1);
    pen.setColor(ToQColor(c));
    painter.setPen(pen);
    for (int i = 0; i < 8; i += 2)
        painter.drawLine(QPointF(arms[i].x, arms[i].y), QPointF(arms[i + 1].x, arms[i + 1].y));
    painter.restore();
}

} // namespace Sartorine
