// Camera: the viewing node of an OpenGL view (element kind 14). Its local
// matrix is the view matrix (world to camera, column-major, handed to GL as
// it is); its rigid inverse places the eye. The 3D view's camera hangs in the
// scene tree and is deleted with it; each 2D editor holds one by value.
// Lengths in millimetres, the field of view in degrees. GUI thread only; the
// GL calls are skipped while no GL context is current.
#pragma once

#include "core/Matrix3.h"
#include "core/Matrix4.h"
#include "core/Vector2.h"
#include "core/Vector3.h"
#include "scene/Transformer3D.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace Sartorine {

// 1 and 2 project alike; they differ in which half extent a viewport change
// keeps.
enum ProjectionMode : int {
    ProjectionPerspective = 0,
    ProjectionOrthoKeepWidth = 1,
    ProjectionOrthoKeepHeight = 2,
    ProjectionFrustum = 3,
};

class Camera : public Transformer3D {
public:
    Camera();

    void InitDefaults();

    // Stores the viewport, recomputes the half extents by mode and sets the
    // GL viewport. A zero-sized viewport (a minimised window) keeps the
    // former extents.
    void SetViewport(int x, int y, int width, int height);
    // Multiplies the projection of the mode onto the current GL matrix; with
    // reset, on an identity projection matrix.
    void ApplyProjection(bool reset);

    // Orthographic zoom of the 2D windows; half widths stay within 10..5000.
    void ZoomOrthographic(int16_t step);
    // Wheel zoom that keeps the world point under the window point (GL window
    // coordinates, y from the bottom) in place.
    void ZoomOrthographicAtPoint(int step, const Vector2& windowPoint);
    // Moves the eye by a world offset; the orientation stays.
    void TranslateEye(const Vector3& offset);

    // Starts a GL selection pass around the GL window point (y from the
    // bottom) over a region of pixels: the buffer (512 words) in selection
    // mode with one name pushed, the pick matrix times the projection and
    // the view matrix, each pushed. The caller draws with names, pops both
    // matrices, flushes, reads the hit count from glRenderMode(GL_RENDER)
    // and pops the name. Nothing without a GL context.
    void BeginSelectionPick(int x, int y, int width, int height, uint32_t* buffer);
    // The end of that pass: both matrices popped, flushed, the hit count of
    // glRenderMode(GL_RENDER), the name popped; 0 without a GL context.
    static int EndSelectionPick();
    // The last name of the hit with the smallest minimum depth among count
    // records of a 512-word selection buffer; -1 for none.
    static int NearestSelectionHit(int count, const uint32_t* buffer);

    // Widget pixel (y from the top) to (-1..1, -1..1) over the viewport.
    Vector2 WindowToNormalized(const Vector2& pixel) const;
    // World point just beyond the near plane under a normalised position.
    Vector3 WindowToNearPlane(float nx, float ny) const;
    // World to camera space in place, projected onto the near plane when the
    // point lies beyond it; true when it does.
    bool WorldToView(Vector3& point) const;
    // GL window coordinates (y from the bottom); says nothing about whether
    // the point is in front of the camera.
    Vector2 WorldToWindow(const Vector3& point) const;
    Vector3 ViewToWorldDirection(const Vector3& direction) const;
    // World length covered by a number of pixels at the point's depth
    // (measured along world z).
    float PixelsToWorldLength(const Vector3& point, unsigned pixels) const;
    float DistanceToEye(const Vector3& point) const;

    // Puts the eye at a world point; the orientation stays.
    void SetEyePosition(const Vector3& eye);
    // Keeps the eye and sets the orientation absolutely; angle 0 looks along
    // world -z with +y up.
    void SetOrientation(const Vector3& axis, float angle);
    // Turns the camera about a world axis (unit) through a pivot; the target
    // point stays.
    void RotateAroundPoint(float angle, const Vector3& pivot, const Vector3& axis);
    // Moves the eye along the viewing direction, towards the target point
    // for positive amounts: by the amount itself while the target is nearer
    // than the near plane (or behind), else by target depth / 1500 x amount
    // and at least 10 mm.
    void Dolly(float amount);
    // Shifts the view by a mouse movement in pixels (y downwards) so that a
    // point at the target's depth follows the mouse; 4000 mm per viewport
    // while the target is nearer than the near plane. The target stays.
    void Pan(int width, int height, const Vector2& movement);

    // The preset views about the scene's centre: the avatar's, else the
    // garment's, else the origin, which becomes the target point. The
    // default view offset raises them and the default view angle tilts them.
    void ResetToDefaultView(float distance); // the front view
    void SetBackView(float distance);
    void SetLeftView(float distance);
    void SetRightView(float distance);
    // The eye starts at the centre's own height; only the tilt is raised.
    void SetFrontRightView(float distance);
    void SetTopView();    // from 3500 mm, screen up towards -z
    void SetBottomView(); // from -1500 mm, screen up towards +z

    // The front view of a world box (a body just loaded), about its centre
    // (a box under a tenth of its largest extent high is seen from above at
    // 45 degrees, one that narrow from its left side): at the preset distance when the box fits that view and fills a fair
    // part of it, else at the distance where it just fills the view, the
    // near and far planes moved so that it lies between them (and back to
    // their defaults when it fits those). An empty or not finite box gets
    // the front view at the preset distance. Orthographic modes keep the
    // preset distance and take the box's size as their half extents.
    void FrameBox(const Vector3& low, const Vector3& high, float presetDistance);
    static constexpr float kDefaultNear = 10.0f;
    static constexpr float kDefaultFar = 100000.0f;

    // A one-second animated move to a camera-to-world matrix; replaces a
    // running one, starting from wherever the camera is.
    void StartTransition(const Matrix4& target);
    bool IsInTransition() const { return transitionDuration > 0; }
    // Advances a running transition when animate is set (the first animated
    // frame shows the start view), then multiplies the view, or the chosen
    // stereo eye's, onto the current GL matrix.
    void ApplyViewMatrix(bool stereo, bool leftEye, bool animate);
    // Camera-to-world of one stereo eye: half the eye separation along the
    // right axis, the orientation kept.
    Matrix4 GetEyeView(bool leftEye) const;

    // Camera-to-world: the eye is its translation, its columns the right, up
    // and back axes.
    Matrix4 GetCameraToWorld() const { return InvertRigidMatrix4(localMatrix); }
    Vector3 GetEyePosition() const;

    // Half a screen pixel in view units: the size unit of 2D handles and
    // marks. 0 while the viewport has no width.
    float GetHalfPixelSize() const
    {
        return viewport[2] > 0 ? halfWidth / float(viewport[2]) : 0.0f;
    }

    // ---- The camera files (CameraFiles.cpp): the projection (".cmp") and
    // the placement (".cmt") as short texts of "|^^|"-ended records. A save
    // writes beside the target and renames over it; false, the previous
    // file kept, when it could not. A load reads and checks the whole file
    // before the camera changes; false, the camera as it was, for a file
    // that cannot be read or is not one of these.
    bool SaveProjection(const QString& path);
    bool LoadProjection(const QString& path);
    bool SaveTransformation(const QString& path);
    bool LoadTransformation(const QString& path);
    // The texts themselves. A projection gives its mode and, for modes 0
    // and 3, its numbers (field of view, near, far; or left, right, bottom,
    // top, near, far); a placement gives the view matrix.
    struct ProjectionRecord {
        int mode = ProjectionPerspective;
        float values[6] = {};
    };
    QByteArray ProjectionText() const;
    static bool ParseProjection(const QByteArray& text, ProjectionRecord& out);
    QByteArray TransformationText() const;
    static bool ParseTransformation(const QByteArray& text, Matrix4& view);
    // Takes a parsed projection as the current one.
    void SetProjection(const ProjectionRecord& record);

    int projectionMode = ProjectionPerspective;
    int viewport[4] = {0, 0, 100, 100}; // x, y, width, height in pixels
    float frustumLeft = 0.0f;           // near-plane bounds, mode 3 only
    float frustumRight = 0.0f;
    float frustumBottom = 0.0f;
    float frustumTop = 0.0f;
    float halfWidth = 0.0f; // half extents of the near-plane window or volume
    float halfHeight = 0.0f;
    float fieldOfView = 40.0f; // vertical, degrees (mode 0)
    float nearDistance = 10.0f;
    float farDistance = 100000.0f;
    float eyeSeparation = 30.0f;
    unsigned transitionDuration = 0; // seconds; 0 while no transition runs
    float transitionStartTime = 0.0f; // seconds of the counter
    int64_t transitionStartTicks = 0; // the same instant in counter ticks
    Matrix4 transitionStart;  // camera-to-world
    Matrix4 transitionTarget; // camera-to-world
    Vector3 targetPoint;      // what the camera orbits about and dollies to
    Vector3 defaultViewAngles; // degrees; x: tilt of the preset views
    Vector3 defaultViewOffset; // y: height offset of the preset views
    int64_t counterValue = 0;
    int64_t counterFrequency = 0; // ticks per second of the transition clock
    bool transitionRestart = false;

private:
    static constexpr float kPi = 3.14159265358979f;

    void UpdateHalfExtents(int width, int height);
    // Depth of the target point along the viewing direction (negative
    // behind the eye).
    float TargetDepth() const;
    // The front view at the centre raised by eyeLift, tilted about the
    // centre raised by the offset, then turned about the vertical through
    // the centre.
    void SetTurnedView(float distance, float eyeLift, float turn);
    void SetTurnedViewAbout(const Vector3& centre, float distance, float eyeLift, float turn);
    void SetVerticalView(float height, float angle);
};

// Rodrigues rotation by angle (radians) about a unit axis, written into the
// upper-left 3x3 block; the other seven elements are left as they were.
void AxisAngleToMatrix4(Matrix4& m, float angle, const Vector3& axis);
void AxisAngleToMatrix3(Matrix3& m, float angle, const Vector3& axis);

} // namespace Sartorine
