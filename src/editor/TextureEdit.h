// TextureEdit: the ring with eight handles with which the texture and
// grain-line tools turn and stretch a fabric texture in the pattern window.
// It stands on a point of the pattern plane (its matrix places it) but keeps
// a fixed size in window pixels; it only draws, hit-tests and turns mouse
// points into an angle or a scale, the pattern editor decides what a drag
// does. GUI thread only.
#pragma once

#include "core/Vector2.h"
#include "pattern/shapes/Shape2D.h"

namespace Sartorine {

class PatternEditor;

class TextureEdit : public Shape2D {
public:
    // Handle indices: 0 top, then clockwise to 7 top left; PickHandle also
    // answers these two.
    enum { RingHandle = 8, NoHandle = 9 };

    TextureEdit();
    ~TextureEdit() override;

    // The defaults, a circle outline of the radius about the origin, the
    // handles; hidden (the editor shows its working box itself).
    void Initialize(PatternEditor* patternEditor);
    // The handle under the point (pattern plane): the nearest handle within
    // 6 pixels (8 in the grain-line tool, where every handle turns), else 8
    // on the ring, else 9. The scale plays no part. Kept in activeHandle.
    int PickHandle(const Vector2& point);
    // Degrees in [0, 360) of the point about the centre on screen.
    float GetScreenAngle(const Vector2& point);
    // The scale that puts the handle where the point is: the handle's own
    // axis for the side handles, both axes for the corners.
    void ScaleByHandle(int index, const Vector2& point);
    // The centre in the pattern plane.
    Vector2 GetCentre();
    // The working style, or the grey reference style; nothing while hidden
    // or without an editor.
    using Shape2D::Draw;
    void Draw(bool reference);

    PatternEditor* editor = nullptr;
    float radius = 90.0f; // window pixels, before scaling
    Vector2 handles[8];   // window pixels about the centre, unturned
    float angle = 0.0f;   // degrees, counter-clockwise
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    int activeHandle = NoHandle;

private:
    // The point and the centre in window pixels; false without an editor.
    bool ToWindow(const Vector2& point, Vector2& m, Vector2& c);
};

// A line strip of a circle arc about the origin from 0 to the degrees, one
// point every 5 degrees or so (74 for a full turn).
void DrawArc(float radius, float degrees);

} // namespace Sartorine
