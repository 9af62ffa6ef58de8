/*
 * Holds a view matrix and a projection, and converts points between world, camera and window space
 * with them. Turns and preset views work on the camera-to-world matrix and store its rigid
 * inverse, while dolly and pan shift the view matrix's own translation. The half extents link
 * projection and window arithmetic: conversions, zoom and pan read them, so they must follow a
 * change of field of view, near distance or viewport. ApplyViewMatrix also advances a move begun
 * by StartTransition. Selection runs as begin, draw, end, after which NearestSelectionHit reads
 * the buffer.
 */
#include <GL/glew.h>

#include "scene/Camera.h"

#include "core/PerfCounter.h"
#include "graphics/ClothRenderLink.h"
#include "scene/DrawContext.h"

#include <QOpenGLContext>

#include <GL/glu.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace Sartorine {

namespace {

// Cameras are also set up by models built before their view has a context.
bool HasCurrentGLContext() { return QOpenGLContext::currentContext() != nullptr; }

// Centre of the preset views: the avatar, else the current cloth, else the
// origin.
Vector3 PresetViewCenter()
{
    Vector3 centre;
    // The hook may be unset, and its result says whether it supplied a centre. On false the cloth
    // is tried next and anything written to the local is dropped.
    if (Drawing().avatarCentre && Drawing().avatarCentre(centre)) return centre;
    if (ClothRenderLink* cloth = CurrentClothRender()) return cloth->GarmentCentre();
    return Vector3();
}

} // namespace

Camera::Camera()
{
    // Read once here and not in InitDefaults; ApplyViewMatrix divides tick counts by it to get
    // seconds.
    counterFrequency = PerfCounter::Frequency();
    InitDefaults();
}

void Camera::InitDefaults()
{
    kind = KindCamera;
    name = QStringLiteral("Camera");
    SetLocalMatrix(Matrix4::Identity());
    projectionMode = ProjectionPerspective;
    SetLocalMatrix(Matrix4::Identity());
    nearDistance = kDefaultNear;
    farDistance = kDefaultFar;
    fieldOfView = 40.0f;
    viewport[0] = 0;
    viewport[1] = 0;
    viewport[2] = 100;
    viewport[3] = 100;
    // Must follow the mode, near distance and field of view set above, since the half extents are
    // computed from them.
    UpdateHalfExtents(100, 100);
    eyeSeparation = 30.0f;
    targetPoint = Vector3();
    transitionDuration = 0;
    transitionStartTime = 0.0f;
    transitionStartTicks = 0;
    transitionRestart = false;
    transitionStart = Matrix4::Identity();
    transitionTarget = Matrix4::Identity();
    defaultViewAngles = Vector3();
    defaultViewOffset = Vector3();
}

void Camera::UpdateHalfExtents(int width, int height)
{
    // Guards the divisions by width and height below.
    if (width <= 0 || height <= 0) return;
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    switch (projectionMode) {
    case ProjectionPerspective:
        // Half the window height on the near plane. With 40 degrees and near 10 it is tan(20°) x
        // 10 = 3.64, and a 200 x 100 viewport then gives a half width of 7.28. The frustum mode
        // reaches the default branch and keeps its extents.
        halfHeight = std::tan(fieldOfView * kPi / 180.0f * 0.5f) * nearDistance;
        halfWidth = w * halfHeight / h;
        break;
    case ProjectionOrthoKeepWidth:
        halfHeight = h * halfWidth / w;
        break;
    case ProjectionOrthoKeepHeight:
        halfWidth = w * halfHeight / h;
        break;
    default:
        break;
    }
}

void Camera::SetViewport(int x, int y, int width, int height)
{
    viewport[0] = x;
    viewport[1] = y;
    viewport[2] = width;
    viewport[3] = height;
    UpdateHalfExtents(width, height);
    // The viewport and extents above are stored even without a context, so a camera prepared early
    // still has them for its conversions.
    if (HasCurrentGLContext()) glViewport(x, y, width, height);
}

void Camera::BeginSelectionPick(int x, int y, int width, int height, uint32_t* buffer)
{
    if (!HasCurrentGLContext() || !buffer) return;
    // GL wants the selection buffer named before selection mode is entered. The size is in words
    // and must match kWords in NearestSelectionHit.
    glSelectBuffer(512, buffer);
    glRenderMode(GL_SELECT);
    glInitNames();
    // glLoadName replaces the top of the name stack and is an error on an empty one, so one entry
    // is pushed for the drawing code to replace.
    glPushName(0);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    GLint view[4] = {viewport[0], viewport[1], viewport[2], viewport[3]};
    gluPickMatrix(GLdouble(x), GLdouble(y), GLdouble(width), GLdouble(height), view);
    // Called without reset, because an identity load would wipe out the pick matrix just
    // multiplied in. The pick matrix has to stand to the left of the projection to narrow the view
    // to the region.
    ApplyProjection(false);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadMatrixf(localMatrix.Data());
}

int Camera::EndSelectionPick()
{
    if (!HasCurrentGLContext()) return 0;
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glFlush();
    // Leaving selection mode yields the number of hit records, or -1 when they overflowed the
    // buffer. NearestSelectionHit answers -1 for such a count, as its loop doesn't start.
    const int hits = glRenderMode(GL_RENDER);
    glPopName();
    return hits;
}

int Camera::NearestSelectionHit(int count, const uint32_t* buffer)
{
    constexpr int kWords = 512;
    int name = -1, at = 0;
    uint32_t best = 0;
    // A GL hit record is the name count, the smallest depth, the largest depth, then the names.
    // With one name, 7, the record spans four words, 7 is at offset 3 and the next record starts
    // at offset 4. The walk stops at a record without names or one that would run past the buffer.
    for (int r = 0; buffer && r < count && at + 3 <= kWords; ++r) {
        const uint32_t names = buffer[at];
        if (names == 0 || at + 3 + int(names) > kWords) break;
        // The comparison is strict, so of two hits at equal depth the earlier record wins.
        if (name < 0 || buffer[at + 1] < best) {
            best = buffer[at + 1];
            name = int(buffer[at + 3 + int(names) - 1]);
        }
        at += 3 + int(names);
    }
    return name;
}

void Camera::ApplyProjection(bool reset)
{
    if (!HasCurrentGLContext()) return;
    // Leaves GL_PROJECTION as the current matrix mode; a caller that goes on to the view matrix
    // has to switch back itself.
    if (reset) {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
    }
    switch (projectionMode) {
    case ProjectionPerspective:
        gluPerspective(fieldOfView, static_cast<float>(viewport[2]) / static_cast<float>(viewport[3]),
                       nearDistance, farDistance);
        break;
    case ProjectionFrustum:
        glFrustum(frustumLeft, frustumRight, frustumBottom, frustumTop, nearDistance, farDistance);
        break;
    default:
        // The near bound is -1, not nearDistance, so flat drawings in the plane of the eye itself
        // are still inside the volume.
        glOrtho(-halfWidth, halfWidth, -halfHeight, halfHeight, -1.0, farDistance);
        break;
    }
}

void Camera::ZoomOrthographic(int16_t step)
{
    const float ratio = halfHeight / halfWidth;
    // Zooming in scales with the current size, zooming out does so above 500. From 1000 a step of
    // 120 becomes 240 and gives 1240; from 100 a step of -120 becomes -24 and gives 76, while +120
    // is added whole and gives 220.
    if (step < 0 || halfWidth > 500.0f) {
        // Truncated towards zero, then kept in 16 bits as the step itself.
        float scaled = std::trunc(halfWidth / 500.0f * static_cast<float>(step));
        // Converting an out-of-range or NaN float to an integer is undefined, so such a step
        // becomes 0. The negated test is what catches NaN.
        if (!(scaled > float(INT_MIN) && scaled < float(INT_MAX))) scaled = 0.0f;
        step = static_cast<int16_t>(static_cast<int32_t>(scaled));
    }
    halfWidth += static_cast<float>(step);
    if (step >= 0 && halfWidth > 5000.0f)
        halfWidth = 5000.0f;
    else if (step < 0 && halfWidth < 10.0f)
        halfWidth = 10.0f;
    // The ratio was taken before the width changed, so the proportions survive the clamping too.
    halfHeight = ratio * halfWidth;
}

void Camera::ZoomOrthographicAtPoint(int step, const Vector2& p)
{
    const float w = static_cast<float>(viewport[2]);
    const float h = static_cast<float>(viewport[3]);
    const float nx = (p.x - (static_cast<float>(viewport[0]) + w / 2.0f)) / (w / 2.0f);
    const float ny = (p.y - (static_cast<float>(viewport[1]) + h / 2.0f)) / (h / 2.0f);
    const float w0 = halfWidth;
    const float h0 = halfHeight;
    ZoomOrthographic(static_cast<int16_t>(step));
    // The former extents are needed to see how far the point would slip. At nx = 0.5 a half width
    // going from 100 to 76 moves the eye by 12, and 12 + 0.5 x 76 is again 50. The offset runs
    // along world x and y, so this holds for a camera looking along -z with y up.
    TranslateEye(Vector3(nx * (w0 - halfWidth), ny * (h0 - halfHeight), 0.0f));
}

void Camera::TranslateEye(const Vector3& offset)
{
    Matrix4 c = GetCameraToWorld();
    c.SetTranslation(c.GetTranslation() + offset);
    SetLocalMatrix(InvertRigidMatrix4(c));
}

Vector2 Camera::WindowToNormalized(const Vector2& pixel) const
{
    const float w = static_cast<float>(viewport[2]);
    const float h = static_cast<float>(viewport[3]);
    // The height minus y turns the widget's downward y into GL's upward one. In a 200 x 100
    // viewport at the origin, pixel (150, 25) becomes (0.5, 0.5).
    return Vector2((pixel.x - (static_cast<float>(viewport[0]) + w / 2.0f)) / (w / 2.0f),
                   ((h - pixel.y) - (static_cast<float>(viewport[1]) + h / 2.0f)) / (h / 2.0f));
}

Vector3 Camera::WindowToNearPlane(float nx, float ny) const
{
    // The extra 0.0001 puts the point just past the near plane, so that it isn't clipped when
    // drawn there.
    const Vector3 local(nx * halfWidth, ny * halfHeight, -nearDistance - 0.0001f);
    return GetCameraToWorld().TransformPoint(local);
}

bool Camera::WorldToView(Vector3& point) const
{
    const Vector3 q = localMatrix.TransformPoint(point);
    const bool beyond = q.z < -nearDistance;
    if (projectionMode == ProjectionPerspective || projectionMode == ProjectionFrustum) {
        // Similar triangles: with near 10, a camera-space point at x = 4, z = -20 lands at x = 2.
        // A point not beyond the near plane comes back in plain camera space, without the
        // division, so z = 0 can't reach it.
        if (beyond)
            point = Vector3(-q.x / q.z * nearDistance, -q.y / q.z * nearDistance, -nearDistance);
        else
            point = q;
        return beyond;
    }
    point = q;
    if (beyond) point.z = -nearDistance;
    return beyond;
}

Vector2 Camera::WorldToWindow(const Vector3& point) const
{
    Vector3 q = point;
    WorldToView(q);
    float nx;
    float ny;
    if (projectionMode == ProjectionFrustum) {
        // A frustum window may be off centre, so its own middle and half size replace the
        // symmetric half extents.
        nx = (q.x - (frustumLeft + frustumRight) * 0.5f) / ((frustumRight - frustumLeft) * 0.5f);
        ny = (q.y - (frustumBottom + frustumTop) * 0.5f) / ((frustumTop - frustumBottom) * 0.5f);
    } else {
        nx = q.x / halfWidth;
        ny = q.y / halfHeight;
    }
    return Vector2((nx * 0.5f + 0.5f) * static_cast<float>(viewport[2]) + static_cast<float>(viewport[0]),
                   (ny * 0.5f + 0.5f) * static_cast<float>(viewport[3]) + static_cast<float>(viewport[1]));
}

Vector3 Camera::ViewToWorldDirection(const Vector3& direction) const
{
    return GetCameraToWorld().TransformDirection(direction);
}

float Camera::PixelsToWorldLength(const Vector3& point, unsigned pixels) const
{
    const double depth = static_cast<double>(GetEyePosition().z) - static_cast<double>(point.z);
    // The near distance cancels out, leaving 2 x tan(half angle) x depth / viewport height per
    // pixel. At 40 degrees, 100 pixels high and depth 1000, one pixel covers about 7.28. The
    // absolute value keeps the length positive for points on the other side of the eye.
    const double length = std::tan(static_cast<double>(fieldOfView) * 0.0174532925 * 0.5) *
                          nearDistance * 2.0 * pixels / viewport[3] * depth / nearDistance;
    return static_cast<float>(std::fabs(length));
}

float Camera::DistanceToEye(const Vector3& point) const { return (point - GetEyePosition()).Length(); }

Vector3 Camera::GetEyePosition() const { return GetCameraToWorld().GetTranslation(); }

void Camera::SetEyePosition(const Vector3& eye)
{
    Matrix4 v = localMatrix;
    v.SetTranslation(Vector3());
    // A view with rotation R maps the eye e to the origin when its translation is -R x e. The
    // rotation is therefore taken from the matrix first and the new translation derived from it.
    v.SetTranslation(-v.TransformDirection(eye));
    SetLocalMatrix(v);
}

void Camera::SetOrientation(const Vector3& axis, float angle)
{
    // Read before the matrix is replaced, since the eye is derived from it. The rotation fills the
    // 3x3 block and this eye the translation of the new camera-to-world matrix.
    const Vector3 eye = GetEyePosition();
    Matrix4 c;
    AxisAngleToMatrix4(c, angle, axis);
    c.SetTranslation(eye);
    SetLocalMatrix(InvertRigidMatrix4(c));
}

void Camera::RotateAroundPoint(float angle, const Vector3& pivot, const Vector3& axis)
{
    Matrix4 r;
    AxisAngleToMatrix4(r, angle, axis);
    // Read from right to left: place the camera in the world, bring the pivot to the origin, turn,
    // and move back. The turn adds to the present orientation, unlike SetOrientation.
    const Matrix4 c = Matrix4::Translation(pivot)
                          .Multiply(r)
                          .Multiply(Matrix4::Translation(-pivot))
                          .Multiply(GetCameraToWorld());
    SetLocalMatrix(InvertRigidMatrix4(c));
}

float Camera::TargetDepth() const
{
    const Matrix4 c = GetCameraToWorld();
    // The camera looks down its own -z, so forward is the negated third column. A degenerate
    // column falls back to world x instead of dividing by zero.
    Vector3 forward(-c(0, 2), -c(1, 2), -c(2, 2));
    if (forward.Length() < 0.00001f)
        forward = Vector3(1.0f, 0.0f, 0.0f);
    else
        forward = forward * (1.0f / forward.Length());
    return (targetPoint - c.GetTranslation()).Dot(forward);
}

void Camera::Dolly(float amount)
{
    const float d = TargetDepth();
    float step = amount;
    if (!(nearDistance > d)) {
        // A target 3000 away turns an amount of 120 into 240. At depth 1500 an amount of 5 stays 5
        // and is raised to 10, so the approach doesn't stall close to the target.
        step = d / 1500.0f * amount;
        if (std::fabs(step) < 10.0f) step = amount < 0.0f ? -10.0f : 10.0f;
    }
    Matrix4 v = localMatrix;
    // Element 14 is the z translation of the column-major view matrix; adding to it brings the
    // scene nearer, which moves the eye forward.
    v[14] += step;
    SetLocalMatrix(v);
}

void Camera::Pan(int width, int height, const Vector2& movement)
{
    const float d = TargetDepth();
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    Matrix4 v = localMatrix;
    if (nearDistance > d) {
        v[12] += movement.x * 4000.0f / w;
        v[13] -= movement.y * 4000.0f / h;
    } else {
        // In perspective the visible width grows with depth over near distance. With half width
        // 7.28, near 10 and depth 1000 it is 1456, so 10 of 200 pixels shift the view by 72.8. The
        // y term is subtracted because mouse y runs downwards.
        v[12] += movement.x / w * (2.0f * halfWidth) * (d / nearDistance);
        v[13] -= movement.y / h * (2.0f * halfHeight) * (d / nearDistance);
    }
    SetLocalMatrix(v);
}

void Camera::SetTurnedView(float distance, float eyeLift, float turn)
{
    SetTurnedViewAbout(PresetViewCenter(), distance, eyeLift, turn);
}

void Camera::SetTurnedViewAbout(const Vector3& c, float distance, float eyeLift, float turn)
{
    targetPoint = c;
    const float h = defaultViewOffset.y;
    // Position and orientation are both set afresh before the turns, which would otherwise add to
    // the previous view. The tilt comes before the turn about the vertical, so each side sees the
    // same tilt. A quarter turn carries the eye from the +z side to the +x side.
    SetEyePosition(Vector3(c.x, c.y + eyeLift, c.z + distance));
    SetOrientation(Vector3(0.0f, 1.0f, 0.0f), 0.0f);
    RotateAroundPoint(defaultViewAngles.x * kPi / 180.0f, Vector3(c.x, c.y + h, c.z),
                      Vector3(1.0f, 0.0f, 0.0f));
    if (turn != 0.0f)
        RotateAroundPoint(turn, Vector3(c.x, 0.0f, c.z), Vector3(0.0f, 1.0f, 0.0f));
}

void Camera::SetVerticalView(float height, float angle)
{
    const Vector3 c = PresetViewCenter();
    targetPoint = c;
    // The height is an absolute world y, not a distance from the centre, whose own y affects the
    // target point alone.
    SetEyePosition(Vector3(c.x, height, c.z));
    SetOrientation(Vector3(1.0f, 0.0f, 0.0f), angle);
}

void Camera::ResetToDefaultView(float distance)
{
    // Passing the offset as lift puts the eye level with the point the view is tilted about.
    SetTurnedView(distance, defaultViewOffset.y, 0.0f);
}

void Camera::FrameBox(const Vector3& low, const Vector3& high, float presetDistance)
{
    const Vector3 centre = (low + high) * 0.5f;
    const Vector3 half = (high - low) * 0.5f;
    const bool usable = std::isfinite(centre.x) && std::isfinite(centre.y) &&
                        std::isfinite(centre.z) && std::isfinite(half.x) &&
                        std::isfinite(half.y) && std::isfinite(half.z) && half.x >= 0.0f &&
                        half.y >= 0.0f && half.z >= 0.0f;
    // A box whose low corner exceeds its high one has a negative half extent and ends here as
    // well.
    if (!usable) {
        ResetToDefaultView(presetDistance);
        return;
    }
    // The front view looks along the box's x-y face. A body flat in height
    // (a plate lying down) would show there as a line, so it is seen from
    // above at 45 degrees; one flat in width, from its side. The box's half
    // extents across the view (x, y) and along it (z) follow.
    enum class Side { Front, Left, Above } side = Side::Front;
    constexpr float kFlatShare = 0.1f;
    const float largest = std::max({half.x, half.y, half.z});
    // Half extents (500, 20, 400) count as flat in height, since 20 is below 50. Height is tested
    // first and wins for a box thin both ways; a single point stays with the front view, as 0 < 0
    // is false.
    if (half.y < kFlatShare * largest)
        side = Side::Above;
    else if (half.x < kFlatShare * largest)
        side = Side::Left;
    constexpr float kAboveAngle = kPi / 4.0f;
    const float up = std::cos(kAboveAngle), down = std::sin(kAboveAngle);
    const Vector3 seen = side == Side::Left    ? Vector3(half.z, half.y, half.x)
                         : side == Side::Above ? Vector3(half.x, half.y * up + half.z * down,
                                                         half.y * down + half.z * up)
                                               : half;
    // A tenth around the box, its front at the distance that fits its face.
    constexpr float kMargin = 1.1f;
    float distance = presetDistance;
    if (projectionMode == ProjectionPerspective) {
        const float tanV = std::tan(fieldOfView * kPi / 180.0f * 0.5f);
        const float aspect = halfHeight > 0.0f && halfWidth > 0.0f ? halfWidth / halfHeight : 1.0f;
        // Half extents (300, 900, 150) at 40 degrees and aspect 1 need 900 / 0.364 x 1.1 + 150,
        // about 2870. A preset of 4000 is then kept, while 10000 exceeds three times the fit and
        // gives way to 2870.
        const float fit =
            std::max(seen.y / tanV, seen.x / (tanV * aspect)) * kMargin + seen.z;
        // A body the preset view holds whole and shows at a third of its
        // height or more keeps the view the user knows.
        if (!(fit <= presetDistance && fit * 3.0f >= presetDistance) && fit > 0.0f) distance = fit;
        // Its front beyond the near plane, its back before the far one; at
        // the defaults again when they hold it.
        const float front = distance - seen.z, back = distance + seen.z;
        // The near plane goes halfway to the box's front when that is below the default: a front
        // at 6 gives 3, one at 25 gives 10. The floor keeps it positive.
        nearDistance = front * 0.5f < kDefaultNear ? std::max(front * 0.5f, 1e-4f) : kDefaultNear;
        farDistance = std::max(kDefaultFar, back * 2.0f);
    } else if (projectionMode == ProjectionOrthoKeepWidth ||
               projectionMode == ProjectionOrthoKeepHeight) {
        const float aspect = halfHeight > 0.0f && halfWidth > 0.0f ? halfWidth / halfHeight : 1.0f;
        // Height is converted to width through the aspect so one number covers both: (300, 900) at
        // aspect 2 gives 1980 wide and 990 high.
        const float wide = std::max(seen.x, seen.y * aspect) * kMargin;
        if (wide > 0.0f) {
            halfWidth = wide;
            halfHeight = wide / aspect;
        }
        farDistance = std::max(kDefaultFar, (presetDistance + seen.z) * 2.0f);
    }
    // Perspective half extents are measured on the near plane, which may just have moved.
    UpdateHalfExtents(viewport[2], viewport[3]);
    if (side == Side::Above) {
        targetPoint = centre;
        // The offset direction equals the back axis of the orientation set next, so the camera
        // looks straight at the centre. The default tilt and offset play no part in this view.
        SetEyePosition(centre + Vector3(0.0f, down, up) * distance);
        SetOrientation(Vector3(1.0f, 0.0f, 0.0f), -kAboveAngle);
        return;
    }
    SetTurnedViewAbout(centre, distance, defaultViewOffset.y, side == Side::Left ? kPi / 2.0f : 0.0f);
}
void Camera::SetBackView(float distance) { SetTurnedView(distance, defaultViewOffset.y, kPi); }
void Camera::SetLeftView(float distance)
{
    SetTurnedView(distance, defaultViewOffset.y, kPi / 2.0f);
}
void Camera::SetRightView(float distance)
{
    SetTurnedView(distance, defaultViewOffset.y, 3.0f * kPi / 2.0f);
}
// Seven eighths of a full turn puts the eye midway between the -x and +z sides.
void Camera::SetFrontRightView(float distance) { SetTurnedView(distance, 0.0f, 7.0f * kPi / 4.0f); }
void Camera::SetTopView() { SetVerticalView(3500.0f, -kPi / 2.0f); }
void Camera::SetBottomView() { SetVerticalView(-1500.0f, kPi / 2.0f); }

void Camera::StartTransition(const Matrix4& target)
{
    // The clock isn't read here: the restart flag makes the next animated ApplyViewMatrix take its
    // start time, so a delay before that frame doesn't shorten the move.
    transitionDuration = 1;
    transitionRestart = true;
    transitionStart = GetCameraToWorld();
    transitionTarget = target;
}

void Camera::ApplyViewMatrix(bool stereo, bool leftEye, bool animate)
{
    if (animate && transitionDuration > 0) {
        counterValue = PerfCounter::Now();
        // The elapsed time comes from the counter's ticks: seconds since boot
        // in single precision lose a tenth of a second within days.
        float elapsed = 0.0f;
        if (transitionRestart) {
            transitionRestart = false;
            transitionStartTicks = counterValue;
            transitionStartTime = static_cast<float>(static_cast<double>(counterValue) /
                                                     static_cast<double>(counterFrequency));
        } else {
            // Ticks are subtracted as integers before the conversion, which keeps short intervals
            // exact however large the counter is.
            elapsed = static_cast<float>(static_cast<double>(counterValue - transitionStartTicks) /
                                         static_cast<double>(counterFrequency));
        }
        // Capped at 1, so a late frame, say at 1.7 seconds, lands on the target and doesn't
        // overshoot. The duration is cleared after that matrix is stored, which ends the move.
        const float s = std::min(elapsed, 1.0f) / static_cast<float>(transitionDuration);
        SetLocalMatrix(InvertRigidMatrix4(transitionStart.Interpolate(transitionTarget, s)));
        if (elapsed >= static_cast<float>(transitionDuration)) transitionDuration = 0;
    }
    // Checked after the transition step, so a move goes on and finishes even without a context.
    if (!HasCurrentGLContext()) return;
    if (!stereo)
        glMultMatrixf(localMatrix.Data());
    else
        glMultMatrixf(InvertRigidMatrix4(GetEyeView(leftEye)).Data());
}

Matrix4 Camera::GetEyeView(bool leftEye) const
{
    Matrix4 e = GetCameraToWorld();
    Vector3 right(e(0, 0), e(1, 0), e(2, 0));
    const float length = right.Length();
    right = length < 0.00001f ? Vector3(1.0f, 0.0f, 0.0f) : right * (1.0f / length);
    // A separation of 30 puts the left eye at -15 and the right at +15 along the right axis.
    const float side = eyeSeparation * (leftEye ? -0.5f : 0.5f);
    e.SetTranslation(e.GetTranslation() + right * side);
    return e;
}

namespace {

// Serves both matrix classes through their (row, column) access. The axis must have unit length,
// or the block isn't a pure rotation. A quarter turn about y gives m(0, 2) = 1 and m(2, 0) = -1,
// which carries +z to +x.
template <typename M> void WriteRotation(M& m, float angle, const Vector3& k)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float t = 1.0f - c;
    m(0, 0) = k.x * k.x * t + c;
    m(0, 1) = k.x * k.y * t - k.z * s;
    m(0, 2) = k.x * k.z * t + k.y * s;
    m(1, 0) = k.x * k.y * t + k.z * s;
    m(1, 1) = k.y * k.y * t + c;
    m(1, 2) = k.y * k.z * t - k.x * s;
    m(2, 0) = k.x * k.z * t - k.y * s;
    m(2, 1) = k.y * k.z * t + k.x * s;
    m(2, 2) = k.z * k.z * t + c;
}

} // namespace

void AxisAngleToMatrix4(Matrix4& m, float angle, const Vector3& axis) { WriteRotation(m, angle, axis); }
void AxisAngleToMatrix3(Matrix3& m, float angle, const Vector3& axis) { WriteRotation(m, angle, axis); }

} // namespace Sartorine
