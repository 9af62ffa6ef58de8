/*
 * Computes a shaft with one barb at each end and draws it as three segments. Draw uses the stored
 * points, so UpdateArrow has to run after a change of length, centre, mirroring or angle.
 */
#include <GL/glew.h>

#include "pattern/curves/GrainLine.h"


#include <cmath>

namespace Sartorine {

namespace {
constexpr int kGrainLineTool = 37;
}

GrainLine::GrainLine() { kind = KindGrainLine; }

GrainLine::~GrainLine() = default;

void GrainLine::UpdateArrow(float angleDegrees)
{
    const float theta = angleDegrees * 3.1415927f / 180.0f;
    const float c = std::cos(theta);
    const float s = std::sin(theta);
    // For length 100, h is 40, w is 12 and q is 6: the tips lie at y 40 and -40, the wings at (-6,
    // 28) and (6, -28) before rotation.
    const float h = 0.4f * length;
    const float w = 0.3f * h;
    const float q = 0.5f * w;
    // This negation and the one in place cancel for the centre, so a mirrored arrow stays put and
    // only its lean and barb sides flip.
    const float cx = mirrored ? -center.x : center.x;
    const float cy = center.y;
    auto place = [&](float x, float y) {
        Vector3 p(x * c - y * s + cx, x * s + y * c + cy, 0.0f);
        if (mirrored) p.x = -p.x;
        return p;
    };
    tipA = place(0, h);
    tipB = place(0, -h);
    wingA = place(-q, h - w);
    wingB = place(q, -h + w);
}

void GrainLine::DrawSegments() const
{
    glBegin(GL_LINES);
    glVertex3f(tipA.x, tipA.y, tipA.z);
    glVertex3f(tipB.x, tipB.y, tipB.z);
    glVertex3f(tipA.x, tipA.y, tipA.z);
    glVertex3f(wingA.x, wingA.y, wingA.z);
    glVertex3f(tipB.x, tipB.y, tipB.z);
    glVertex3f(wingB.x, wingB.y, wingB.z);
    glEnd();
}

void GrainLine::Draw(bool selectedPattern, int toolMode)
{
    if (!visible) return;
    glPushAttrib(GL_CURRENT_BIT | GL_LINE_BIT | GL_ENABLE_BIT);
    glDisable(GL_LIGHTING);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    if (toolMode == kGrainLineTool && !selectedPattern) {
        glColor4f(0, 1, 0, 1);
        glLineWidth(3);
        DrawSegments();
    }
    glColor4f(1, 0, 0, 1);
    glLineWidth(1);
    DrawSegments();
    glPopMatrix();
    glPopAttrib();
}

} // namespace Sartorine
