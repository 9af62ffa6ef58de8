// Pattern: its drawing in the 2D pattern window (fill, fabric texture, mesh,
// children, notches, outline, grain line, pins), the link to its mirror
// twin, the picked point and the selected particles, the outline for GL
// selection, and the particle areas the cloth draws on the simulated shape.
// Every operation restores the GL state it touches.
#include <GL/glew.h>

#include "pattern/pieces/Pattern.h"

#include "core/Geometry2D.h"
#include "core/Matrix3.h"
#include "graphics/ClothShape.h"
#include "graphics/MatShape.h"
#include "graphics/Material.h"
#include "graphics/Texture.h"
#include "pattern/curves/DummyShape2D.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/EditingState.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/PatternList.h"
#include "pattern/pieces/PrintTexture.h"
#include "scene/Camera.h"
#include "sewing/Pin.h"

#include <cmath>

namespace Sartorine {

namespace {

// OpenGL reads the array column by column, so each group of four is one column of the 4x4 matrix.
// The 2D translation m(0, 2), m(1, 2) lands in elements 12 and 13, and z passes through unchanged.
// The product goes on whichever matrix stack is current, so callers set the mode and push first.
void MultiplyLocal(const Matrix3& m)
{
    const float local[16] = {m(0, 0), m(1, 0), 0, 0, m(0, 1), m(1, 1), 0, 0, 0, 0, 1, 0, m(0, 2), m(1, 2), 0, 1};
    glMultMatrixf(local);
}

} // namespace

Pattern* Pattern::GetSymmetricTwin()
{
    // The cast gives null both when there is no twin and when the twin is not a Pattern.
    auto* twin = dynamic_cast<Pattern*>(GetTwin());
    if (!twin) return nullptr;
    // A twin that left the garment no longer pairs with it.
    if (EditingState* editor = Editing())
        if (!editor->EditedPatterns().Contains(twin)) return nullptr;
    return twin;
}

// Takes whole turns off the angle and keeps its sign, so the result lies strictly between -360 and
// 360. With 450, trunc(1.25) is 1 and the result is 90; with -450 it is -90.
float Pattern::TextureRotation(float grain)
{
    return grain - 360.0f * std::trunc(grain / 360.0f);
}

// Null when the pattern has no fabric, the fabric has no material 0, or that material has no
// texture of type 0. Draw then falls back to a flat tint and DrawOnFabric leaves out the textured
// part.
Texture* Pattern::FrontTexture()
{
    Fabric* fabric = GetFabric();
    Material* front = fabric ? fabric->GetMaterial(0) : nullptr;
    return front ? front->FindTextureByType(0) : nullptr;
}

// Paints from back to front, so the order of the blocks decides what covers what. The bits of
// flags choose the parts: 1 the texture, 2 the mesh, 0x40 the dummy shapes, 0x80 the notches and
// 0x100 the grain line. The tinted fill, the inner shapes, the outline and the pins are not
// switched off here by a bit; flags is passed on to the shapes as well.
void Pattern::Draw(int flags, bool syncTint, int drawCode, const Camera& view)
{
    if (!Visible) return;
    // The attribute push covers neither the matrix mode nor the client vertex arrays. Those are
    // set back by hand below, and a new early return after this point would leave the stacks
    // unbalanced.
    glPushAttrib(GL_CURRENT_BIT | GL_POINT_BIT | GL_LINE_BIT | GL_POLYGON_BIT | GL_ENABLE_BIT | GL_TEXTURE_BIT);
    Texture* texture = FrontTexture();
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();
    const bool textured = (flags & 1) && texture;
    if (textured) {
        glEnable(GL_TEXTURE_2D);
        glColor3f(1.0f, 1.0f, 1.0f);
        glPolygonMode(GL_FRONT, GL_FILL);
        texture->Bind(0, nullptr);
        // The binding leaves the model-view matrix current: the grain turn
        // and the texture's place below are the texture matrix's.
        glMatrixMode(GL_TEXTURE);
    } else {
        glDisable(GL_TEXTURE_2D);
        // A locked pattern is grey whatever its update state; the blue tint needs syncTint, a
        // cloth controller and an UpdateLevel of at most 6, and everything else is red.
        if (Locked) glColor4f(0.6f, 0.6f, 0.6f, 0.58f);
        else if (syncTint && clothController && UpdateLevel <= 6) glColor4f(0.0f, 0.0f, 0.3f, 0.2f);
        else glColor4f(0.3f, 0.0f, 0.0f, 0.2f);
    }
    Matrix3 frameInverse;
    GetTextureFrameInverse(&frameInverse);
    // The smaller of the two counts wins, so the 3 * triangleCount indices drawn below cannot run
    // past the index array while the stored count and the array disagree.
    const uint32_t triangleCount = uint32_t(std::min<size_t>(Mesh2D::triangles.size() / 3, Mesh2D::triangleCount));
    if (triangleCount > 0 && Mesh2D::positions.size() >= Mesh2D::vertexCount) {
        // textureOffset is a point of the pattern. It goes to the world first and then into the
        // texture frame, where the texture coordinates can be shifted by it.
        const Vector2 origin = TransformPoint2D(frameInverse, TransformPoint2D(GetWorldMatrix(), textureOffset));
        // OpenGL applies the last call first: a coordinate is moved by -origin and then turned.
        // The texture offset thus becomes the centre of the grain rotation; with the two calls
        // swapped the picture would swing around the frame's zero point instead.
        glRotatef(-TextureRotation(grainAngle), 0.0f, 0.0f, 1.0f);
        glTranslatef(-origin.x, -origin.y, 0.0f);
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(2, GL_FLOAT, sizeof(Vector2), &Mesh2D::positions[0].x);
        // The second test matters when vertexCount is 0: the size test then passes even for an
        // empty array, and element 0 is read just below.
        const bool coordinates = Mesh2D::textureCoordinates.size() >= Mesh2D::vertexCount &&
                                 !Mesh2D::textureCoordinates.empty();
        if (coordinates) {
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(2, GL_FLOAT, sizeof(Vector2), &Mesh2D::textureCoordinates[0].x);
        }
        glDrawElements(GL_TRIANGLES, GLsizei(3 * triangleCount), GL_UNSIGNED_INT, Mesh2D::triangles.data());
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    } else if (textured) {
        // Without a usable mesh the texture is laid over the bounding box, which has to be
        // refreshed before it is read. Each corner serves as its own position and, taken through
        // the inverse texture frame, as its texture coordinate.
        UpdateBoundingBox(false);
        if (!Box.IsEmpty()) {
            const Vector2 corners[4] = {Box.Min, Vector2(Box.Max.x, Box.Min.y), Box.Max, Vector2(Box.Min.x, Box.Max.y)};
            glBegin(GL_QUADS);
            for (const Vector2& c : corners) {
                const Vector2 t = TransformPoint2D(frameInverse, c);
                glTexCoord2f(t.x, t.y);
                glVertex2f(c.x, c.y);
            }
            glEnd();
        }
    }
    if (textured) glDisable(GL_TEXTURE_2D);
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    // The code from here on pushes and multiplies the model-view matrix, so the mode must be back
    // before the next block.
    glMatrixMode(GL_MODELVIEW);

    if (flags & 2) {
        // Line mode turns the filled triangles of the fallback below into a wire mesh; the
        // GL_LINES branch does not depend on it.
        glPolygonMode(GL_FRONT, GL_LINE);
        glLineWidth(1.0f);
        if (drawCode == 9) glColor3f(0.643f, 0.808f, 0.69f);
        else if (drawCode == 10) glColor3f(0.851f, 0.804f, 0.824f);
        else glColor3f(0.4f, 0.4f, 0.4f);
        if (Mesh2D::positions.size() >= Mesh2D::vertexCount && !Mesh2D::positions.empty()) {
            glEnableClientState(GL_VERTEX_ARRAY);
            glVertexPointer(2, GL_FLOAT, sizeof(Vector2), &Mesh2D::positions[0].x);
            // A quad takes 8 indices, two ends for each of its four sides, so 3 quads need 24.
            // Drawing the sides rather than the triangles keeps the diagonals out of the picture.
            // If the side list is too short, the triangles are drawn.
            if (quadCount > 0 && quadSides.size() >= 8 * size_t(quadCount))
                glDrawElements(GL_LINES, GLsizei(8 * quadCount), GL_UNSIGNED_INT, quadSides.data());
            else if (triangleCount > 0)
                glDrawElements(GL_TRIANGLES, GLsizei(3 * triangleCount), GL_UNSIGNED_INT, Mesh2D::triangles.data());
            glDisableClientState(GL_VERTEX_ARRAY);
        }
    }

    // The print images are drawn before the local matrix is applied, whereas their outlines below
    // are drawn under it.
    if (printTextures) printTextures->DrawImages2D(flags & 1);

    glPushMatrix();
    MultiplyLocal(matrix);
    if (flags & 0x40) dummyShapes.DrawAll();
    if (printTextures) printTextures->DrawOutlines2D(drawCode);
    innerShapes.Draw(drawCode, flags);
    glPopMatrix();
    if (flags & 0x80) DrawNotchMarks(view);

    // A selected fabric overrides the caller's draw code, so that each pattern made of it is
    // outlined with code 8 and the pink colour.
    Fabric* fabric = GetFabric();
    if (fabric && fabric->selected) Shape2D::Draw(8, flags, Vector3(1.0f, 0.0f, 0.5f));
    else Shape2D::Draw(drawCode, flags, Vector3(0.0f, 0.0f, 0.0f));
    if (flags & 0x100) DrawGrainLine(0);

    // Pins are drawn last, under the local matrix again because their points are in the pattern's
    // own coordinates. The point size is the one in force at this moment.
    glPushMatrix();
    MultiplyLocal(matrix);
    glColor3f(218.0f / 255.0f, 88.0f / 255.0f, 90.0f / 255.0f);
    glBegin(GL_POINTS);
    for (const Pin* pin : pins)
        if (pin) glVertex2f(pin->position.x, pin->position.y);
    for (const Line* line : Lines)
        if (line)
            for (const Pin* pin : line->pins)
                if (pin) {
                    // A pin on a line stores only its parameter along the line, so its place is
                    // worked out at each draw and follows the line when that is reshaped.
                    const Vector2 at = line->GetPointAt(pin->lineParameter);
                    glVertex2f(at.x, at.y);
                }
    glEnd();
    glPopMatrix();
    glPopAttrib();
}

// Draws a filled rectangle around this pattern and a line from its centre to that of its twin.
// Without a twin in the garment nothing is drawn and no GL state is touched.
void Pattern::DrawSymmetryLink(const Vector3& fillColour, const Vector3& lineColour)
{
    Pattern* twin = GetSymmetricTwin();
    if (!twin) return;
    glPushAttrib(GL_CURRENT_BIT | GL_LINE_BIT | GL_POLYGON_BIT);
    UpdateBoundingBox(false);
    // This has to be a copy: the next call updates the same Box member, and the background needs
    // the values from before it.
    const BoundingRectangle own = Box;
    UpdateBoundingBox(true);
    const Vector2 centre = Box.Centre();
    twin->UpdateBoundingBox(true);
    const Vector2 twinCentre = twin->Box.Centre();
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glColor3f(fillColour.x, fillColour.y, fillColour.z);
    glBegin(GL_QUADS);
    // The rectangle is the box grown by 50 units on each side, so a box from 0 to 200 is filled
    // from -50 to 250.
    glVertex2f(own.Min.x - 50.0f, own.Min.y - 50.0f);
    glVertex2f(own.Max.x + 50.0f, own.Min.y - 50.0f);
    glVertex2f(own.Max.x + 50.0f, own.Max.y + 50.0f);
    glVertex2f(own.Min.x - 50.0f, own.Max.y + 50.0f);
    glEnd();
    glLineWidth(2.0f);
    glColor3f(lineColour.x, lineColour.y, lineColour.z);
    glBegin(GL_LINES);
    glVertex2f(twinCentre.x, twinCentre.y);
    glVertex2f(centre.x, centre.y);
    glEnd();
    glPopAttrib();
}

// Marks the picked point with a dot. pickedFace and pickedPoint outlive a change of the mesh, so
// both the face and its three corners are checked against the present arrays before they are used.
void Pattern::DrawPickedFace()
{
    // The last index of the face must exist: with 4 triangles there are 12 indices, face 3 ends at
    // index 11 and is drawn, and face 4 would end at 14 and is refused.
    if (!IsSelected() || pickedFace < 0 || 3 * size_t(pickedFace) + 2 >= Mesh2D::triangles.size()) return;
    const uint32_t* c = &Mesh2D::triangles[3 * size_t(pickedFace)];
    if (c[0] >= Mesh2D::positions.size() || c[1] >= Mesh2D::positions.size() || c[2] >= Mesh2D::positions.size())
        return;
    const Vector2 p0 = Mesh2D::positions[c[0]], p1 = Mesh2D::positions[c[1]], p2 = Mesh2D::positions[c[2]];
    // The two stored numbers are weights along the edges from the first corner: (0, 0) is p0, (1,
    // 0) is p1 and (0.5, 0.5) is the middle of the side p1 to p2. The dot therefore keeps its
    // place in the triangle when the corners move.
    const Vector2 at = p0 + (p1 - p0) * pickedPoint[0] + (p2 - p0) * pickedPoint[1];
    glPushAttrib(GL_CURRENT_BIT | GL_POINT_BIT);
    glPointSize(7.0f);
    glColor3f(0.0f, 0.0f, 1.0f);
    glBegin(GL_POINTS);
    glVertex2f(at.x, at.y);
    glEnd();
    glPopAttrib();
}

void Pattern::DrawSelectedParticles()
{
    if (Mesh2D::positions.empty()) return;
    glPushAttrib(GL_CURRENT_BIT);
    glColor4f(0.0f, 0.8f, 0.0f, 0.6f);
    // DrawVertexCells2D runs between glBegin and glEnd, where OpenGL accepts little more than
    // vertex data. It must give four vertices per quad and change no other state.
    glBegin(GL_QUADS);
    DrawVertexCells2D(Mesh2D::positions.data(), selectedParticles);
    glEnd();
    glPopAttrib();
}

// In GL selection mode primitives report hits and are not painted, so no texture is bound here.
// The function pushes no selection name of its own; hits count for the name the caller has loaded.
// The integer argument is not used.
void Pattern::DrawForSelection(int)
{
    glPushAttrib(GL_CURRENT_BIT | GL_POINT_BIT | GL_LINE_BIT | GL_POLYGON_BIT | GL_ENABLE_BIT | GL_TEXTURE_BIT);
    glPolygonMode(GL_FRONT, GL_LINE);
    glLineWidth(1.0f);
    const uint32_t triangleCount = uint32_t(std::min<size_t>(Mesh2D::triangles.size() / 3, Mesh2D::triangleCount));
    if (triangleCount > 0 && !Mesh2D::positions.empty()) {
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(2, GL_FLOAT, sizeof(Vector2), &Mesh2D::positions[0].x);
        glDrawElements(GL_TRIANGLES, GLsizei(3 * triangleCount), GL_UNSIGNED_INT, Mesh2D::triangles.data());
        glDisableClientState(GL_VERTEX_ARRAY);
    }
    Shape2D::Draw(0, 2, Vector3(0.0f, 0.0f, 0.0f));
    glPopAttrib();
}

// Draws on the front side of the cloth and, if the cloth has one, on the back side too, with the
// same vertex numbers for both. Nothing is drawn while the render shape cannot be found or holds
// no shape.
void Pattern::DrawParticleAreas(const std::set<uint32_t>& vertices)
{
    auto* render = dynamic_cast<MatShape*>(FindElementById(uint32_t(renderShapeId)));
    if (!render || !render->shape) return;
    uint32_t count = 0;
    if (const Vector3* front = GetSimulatedPositions(false, count)) DrawVertexCells3D(front, vertices);
    auto* cloth = dynamic_cast<ClothShape*>(render->shape);
    if (cloth && cloth->HasBackSide())
        if (const Vector3* back = GetSimulatedPositions(true, count)) DrawVertexCells3D(back, vertices);
}

// The form for one vertex. It tests the number against the count of each side separately, since
// count is filled again for the back.
void Pattern::DrawParticleArea(unsigned vertex)
{
    auto* render = dynamic_cast<MatShape*>(FindElementById(uint32_t(renderShapeId)));
    if (!render || !render->shape) return;
    uint32_t count = 0;
    const Vector3* front = GetSimulatedPositions(false, count);
    if (front && vertex < count) DrawVertexCell3D(front, vertex);
    auto* cloth = dynamic_cast<ClothShape*>(render->shape);
    if (cloth && cloth->HasBackSide()) {
        const Vector3* back = GetSimulatedPositions(true, count);
        if (back && vertex < count) DrawVertexCell3D(back, vertex);
    }
}

} // namespace Sartorine

namespace Sartorine {

// Replaces the content of out with the pattern's outline in fabric coordinates. The points come in
// world coordinates, go through the inverse of an upright pattern frame and then through the
// inverse of the texture placement.
void Pattern::CollectFabricOutline(std::vector<Vector2>& out)
{
    out.clear();
    CollectWorldOutlinePoints(*this, out);
    const Matrix3 world = GetWorldMatrix();
    // The world frame turned so that its y axis is the pattern's up.
    const float angle = (GetAngleDegrees2D(world(0, 1), world(1, 1)) - 90.0f) * 3.14159265f / 180.0f;
    Matrix3 frame;
    // The frame is built from the angle alone and is a pure rotation with the pattern's
    // translation, so any scale in the world matrix stays in the points. For a y axis of (-1, 0)
    // the direction is 180, the angle 90 degrees, and the second column comes out as (-1, 0)
    // again.
    frame(0, 0) = std::cos(angle);
    frame(1, 0) = std::sin(angle);
    frame(0, 1) = -std::sin(angle);
    frame(1, 1) = std::cos(angle);
    frame(0, 2) = world(0, 2);
    frame(1, 2) = world(1, 2);
    const Matrix3 toFabric = InvertMatrix3(GetTexturePlacementMatrix());
    const Matrix3 fromWorld = InvertMatrix3(frame);
    for (Vector2& p : out) p = TransformPoint2D(toFabric, TransformPoint2D(fromWorld, p));
}

// Shows the piece where it lies on the fabric: the textured mesh if there is one, and the outline
// in any case.
void Pattern::DrawOnFabric()
{
    glPushAttrib(GL_CURRENT_BIT | GL_LINE_BIT | GL_POLYGON_BIT | GL_ENABLE_BIT | GL_TEXTURE_BIT);
    Texture* texture = FrontTexture();
    const uint32_t triangleCount = uint32_t(std::min<size_t>(Mesh2D::triangles.size() / 3, Mesh2D::triangleCount));
    // A fabric without a front texture has nothing to lay out.
    if (clothController && IsInClothController() && texture && triangleCount > 0 &&
        Mesh2D::textureCoordinates.size() >= Mesh2D::vertexCount && !Mesh2D::textureCoordinates.empty()) {
        glEnable(GL_TEXTURE_2D);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glPolygonMode(GL_FRONT, GL_FILL);
        glMatrixMode(GL_TEXTURE);
        glPushMatrix();
        texture->Bind(0, nullptr);
        glPopMatrix();
        Matrix3 frameInverse;
        GetTextureFrameInverse(&frameInverse);
        const Vector2 origin = TransformPoint2D(frameInverse, TransformPoint2D(GetWorldMatrix(), textureOffset));
        // Position and texture coordinate are the same numbers here, so both stacks get the same
        // turn and shift. If only one were changed, the picture would slide against the piece.
        for (GLenum stack : {GLenum(GL_TEXTURE), GLenum(GL_MODELVIEW)}) {
            glMatrixMode(stack);
            glPushMatrix();
            glRotatef(-TextureRotation(grainAngle), 0.0f, 0.0f, 1.0f);
            glTranslatef(-origin.x, -origin.y, 0.0f);
        }
        const float* coordinates = &Mesh2D::textureCoordinates[0].x;
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        // The texture coordinates double as vertex positions, which lays the mesh out flat in
        // fabric space instead of where it stands in the pattern window.
        glVertexPointer(2, GL_FLOAT, sizeof(Vector2), coordinates);
        glTexCoordPointer(2, GL_FLOAT, sizeof(Vector2), coordinates);
        glDrawElements(GL_TRIANGLES, GLsizei(3 * triangleCount), GL_UNSIGNED_INT, Mesh2D::triangles.data());
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        // The model-view stack comes last in the list, so it is also the mode that stays current
        // afterwards.
        for (GLenum stack : {GLenum(GL_TEXTURE), GLenum(GL_MODELVIEW)}) {
            glMatrixMode(stack);
            glPopMatrix();
        }
        glDisable(GL_TEXTURE_2D);
    }
    std::vector<Vector2> outline;
    CollectFabricOutline(outline);
    glPolygonMode(GL_FRONT, GL_LINE);
    // Selection takes precedence over the hover highlight.
    if (IsSelected()) {
        glColor3f(0.9f, 0.1f, 0.1f);
        glLineWidth(2.0f);
    } else if (HoverHighlight) {
        glColor3f(0.0f, 0.8f, 0.9f);
        glLineWidth(1.0f);
    } else {
        glColor3f(0.0f, 0.0f, 0.0f);
        glLineWidth(1.0f);
    }
    glBegin(GL_LINE_STRIP);
    for (const Vector2& p : outline) glVertex2f(p.x, p.y);
    glEnd();
    glPopAttrib();
}

} // namespace Sartorine
