// GrainLine: the grain-line arrow of a pattern piece (element kind 37), held
// by value by its pattern, which sets its length and centre from its bounding
// box before each drawing. Geometry in the pattern's 2D coordinates (mm).
// GUI thread only, GL context current for drawing.
#pragma once

#include "core/Element.h"
#include "core/Vector2.h"
#include "core/Vector3.h"

namespace Sartorine {

class GrainLine : public Element {
public:
    GrainLine();
    ~GrainLine() override;

    bool GetFlagA() override { return visible; }

    // Recomputes the four points from length, centre, mirroring and the angle.
    void UpdateArrow(float angleDegrees);
    // The grain-line tool (the editor's tool mode) shows the arrow of
    // unselected patterns wide and green under the thin red one.
    void Draw(bool selectedPattern, int toolMode);

    bool visible = true;
    float length = 0.0f;
    Vector3 tipA;
    Vector3 tipB;
    Vector3 wingA;
    Vector3 wingB;
    Vector2 center;
    bool mirrored = false;

private:
    void DrawSegments() const;
};

} // namespace Sartorine
