/*
 * Draws a piping as its stretches, in the 3D scene and in the 2D pattern view. Both ways draw
 * nothing for a hidden piping, and a selected one gets a wide translucent band first so that the
 * thin cord line lands on top of it.
 */
#include <GL/glew.h>

#include "sewing/Piping.h"

#include "core/Failure.h"
#include "pattern/seams/ParametricLine.h"

namespace Sartorine {

namespace {

const Vector3 kSelectedBand(0.067f, 0.773f, 0.894f);
const Vector3 kCord(0.267f, 0.561f, 1.0f);

void DrawStretches3D(const std::vector<ParametricLine*>& stretches)
{
    for (const ParametricLine* s : stretches) {
        if (!s) continue;
        stAssert(s->GetPattern() != nullptr, "Piping", 7);
        if (s->GetPattern()) s->Draw3D();
    }
}

} // namespace

void Piping::Draw3D()
{
    if (hidden) return;
    // The saved groups cover what is changed below: colour, line width, depth test and depth
    // function. Every path past this line has to reach glPopAttrib, or that state leaks into later
    // drawing.
    glPushAttrib(GL_CURRENT_BIT | GL_LINE_BIT | GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    // The cord goes over its band, which lies at the same depth.
    glDepthFunc(GL_LEQUAL);
    if (IsSelected()) {
        glColor4f(kSelectedBand.x, kSelectedBand.y, kSelectedBand.z, 0.5f);
        glLineWidth(3.0f);
        DrawStretches3D(Stretches);
    }
    glColor4f(kCord.x, kCord.y, kCord.z, 1.0f);
    glLineWidth(1.0f);
    DrawStretches3D(Stretches);
    glPopAttrib();
}

void Piping::Draw2D()
{
    if (hidden) return;
    if (IsSelected())
        for (const ParametricLine* s : Stretches)
            if (s) s->Draw2D(3.0f, 3.0f, kSelectedBand, kSelectedBand, 3.0f, kSelectedBand, 0.6f);
    for (const ParametricLine* s : Stretches)
        if (s) s->Draw2D(1.0f, 1.0f, kCord, kCord, 1.0f, kCord, 1.0f);
}

} // namespace Sartorine
