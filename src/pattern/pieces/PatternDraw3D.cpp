// Pattern: the overlays drawn on the simulated cloth in 3D: its outline (the
// holes a millimetre towards the camera), the highlighted outline of a
// selected pattern, the line lengths and the name.
#include <GL/glew.h>

#include "pattern/pieces/Pattern.h"

#include "graphics/Text.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/Fabric.h"

namespace Sartorine {

// The inner shapes are given the pattern's own vertex array, because their outlines lie on the
// pattern's mesh. The second argument tells them apart from the outer outline.
void Pattern::DrawOutlines3D()
{
    const Vector3* positions = Mesh3D::vertices.get();
    // Without 3D vertices there is nothing to draw on; returning before the attribute push keeps
    // the stack balanced.
    if (!positions) return;
    glPushAttrib(GL_CURRENT_BIT | GL_LINE_BIT | GL_POLYGON_BIT);
    // The outlines must be drawn filled even if the cloth was just shown as a wire mesh.
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    DrawOutlineOnMesh3D(positions, false);
    for (const Shape2D* inner : innerShapes)
        if (inner) inner->DrawOutlineOnMesh3D(positions, true);
    glPopAttrib();
}

void Pattern::DrawSelectionOutline3D(bool force)
{
    const Vector3* positions = Mesh3D::vertices.get();
    if (!positions) return;
    Fabric* fabric = GetFabric();
    const bool fabricSelected = fabric && fabric->selected;
    glPushAttrib(GL_CURRENT_BIT | GL_LINE_BIT | GL_POLYGON_BIT);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glLineWidth(2.0f);
    // The outer outline is drawn for a selected pattern, a selected fabric or on force. An inner
    // shape below needs its own selection, and force does not reach it.
    if (IsSelected() || force || fabricSelected) DrawLinesOnMesh3D(positions, false, fabricSelected);
    for (const Shape2D* inner : innerShapes)
        if (inner && inner->selected) inner->DrawLinesOnMesh3D(positions, true, fabricSelected);
    glPopAttrib();
}

void Pattern::DrawLineLengths3D()
{
    const Vector3* positions = Mesh3D::vertices.get();
    if (!positions) return;
    glPushAttrib(GL_CURRENT_BIT);
    glColor3f(0.9529f, 0.1f, 0.2549f);
    Shape2D::DrawLineLengths3D(positions);
    for (const Shape2D* inner : innerShapes)
        if (inner) inner->DrawLineLengths3D(positions);
    glPopAttrib();
}

void Pattern::DrawName3D()
{
    Text* fonts = SharedTextFonts();
    // The name uses the second shared font, so the name is left out while that font is missing or
    // in error, or while the pattern has no 3D mesh.
    if (!fonts || !fonts[1].font || fonts[1].HasError() || !Mesh3D::vertices || Mesh3D::vertexCount == 0) return;
    glPushAttrib(GL_CURRENT_BIT);
    glColor3f(0.9529412f, 0.1f, 0.2549020f);
    const Vector3 at = GetPosition();
    const float position[3] = {at.x, at.y, at.z};
    // The converted name is a temporary that lives until this call ends, so its pointer is good
    // for the call and no longer.
    fonts[1].DrawAt3D(position, name.toLocal8Bit().constData());
    glPopAttrib();
}

} // namespace Sartorine
