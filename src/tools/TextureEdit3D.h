// TextureEdit3D: the ring-and-handles manipulator with which the texture tool
// moves, turns and scales a fabric texture or print on the draped cloth. It
// is drawn in window pixels about the picked surface point, its east handle
// along the texture's x axis as seen on screen: eight scale handles on a
// 90-pixel ring, the ring for turning, and guide lines that never act. It
// holds the state and turns mouse positions into an angle or scale factors;
// the tool decides what they do to the texture. Never registered in a
// document. GUI thread only, with the view's GL context current to draw.
#pragma once

#include "core/Element.h"
#include "core/Vector2.h"
#include "core/Vector3.h"

namespace Sartorine {

class Camera;

// The vertex count of an arc of that many degrees: floor(arc / 5) + 2.
int CircleArcVertexCount(float arcDegrees);
// Vertex i of that arc in the x-y plane, from angle 0 counter-clockwise,
// both ends included.
Vector3 CircleArcVertex(float radius, float arcDegrees, int i);
// The arc as one GL line strip in the current model-view's x-y plane.
void DrawCircleArc(float radius, float arcDegrees);

class TextureEdit3D : public Element {
public:
    // Pick names of the parts: the handles run clockwise from north.
    enum Part : int {
        HandleNorth = 300000018,
        HandleNorthEast = 300000019,
        HandleEast = 300000020,
        HandleSouthEast = 300000021,
        HandleSouth = 300000022,
        HandleSouthWest = 300000023,
        HandleWest = 300000024,
        HandleNorthWest = 300000025,
        Ring = 300000027,
        GuideLines = 300000028,
    };
    static bool IsScaleHandle(int name) { return name >= HandleNorth && name <= HandleNorthWest; }

    explicit TextureEdit3D(Camera* sceneCamera = nullptr);
    ~TextureEdit3D() override;

    // The reset values; the handles, the axes and the press angle stay.
    void ResetState();
    // Centre, axes and facing stored; the screen angle of the texture's x
    // axis, less 180 when the textured side faces away (then it may be
    // negative).
    float PlaceAt(const Vector3& centre, const Vector3& axisU, const Vector3& axisV, float facing);
    // Both in GL window coordinates, each projected as the world point
    // (x, y, 0): degrees in [0, 360) of mouse about centre.
    float AngleAboutCentre(const Vector2& centre, const Vector2& mouse) const;
    // scaleFactor from the mouse (GL window coordinates) while the handle is
    // dragged: along the turned handle for a side handle, the plain
    // distance for a diagonal, in units of the ring's radius.
    void DragScaleHandle(int pickName, const Vector2& mouse, const Vector3& centre);
    // The resize cursor of the view's table over the handle.
    int GetHandleCursor(int pickName) const;
    // With pick set, inside a GL selection pass restricted to 8 x 8 pixels
    // about the GL window point (x, y).
    void Draw(bool pick, int x, int y);

    // The centre in GL window coordinates.
    Vector2 ProjectedCentre() const;

    float radius = 90.0f;
    Vector3 handles[8];
    float screenAngle = 0.0f;
    float startAngle = 0.0f;
    Vector3 axisU;
    Vector3 axisV;
    float facing = 0.0f;
    int32_t hitTriangle = 0;
    float scaleFactor[2] = {1.0f, 1.0f};
    float drawScale[2] = {1.0f, 1.0f};
    float pressAngle = 0.0f;
    Element* target = nullptr; // the picked render mesh, not owned
    Vector3 centre;
    Camera* camera = nullptr; // the scene camera, not owned
};

} // namespace Sartorine
