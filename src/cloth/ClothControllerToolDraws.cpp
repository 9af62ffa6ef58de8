// What the 3D tools draw of the garment besides the frame: the edit-cloth
// wireframe with its hover markers, the pattern outlines of the piping tool
// and the pattern-picking pass named by list index. Immediate-mode GL; every
// state set is saved and restored by attribute pushes.
#include <GL/glew.h>

#include "cloth/ClothController.h"

#include "graphics/MatShape.h"
#include "graphics/glShader.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PipingPattern.h"
#include "scene/DrawContext.h"
#include "scene/Transformer3D.h"

namespace Sartorine {

namespace {

constexpr float kSelectWireColour[4] = {0.584f, 0.667f, 0.608f, 1.0f};
constexpr float kEditWireColour[4] = {0.705f, 0.569f, 0.627f, 0.7f};
constexpr float kWireOffset = 0.62f;
constexpr float kMarkerOffset = 0.65f;
constexpr float kHoverMarkerSize = 10.0f;

// A program can exist without being usable. The overlay then still calls Use and Disable on it but
// sets no uniforms.
bool UsesProgram(const cwc::glShader* program)
{
    return program && cwc::GlslAvailable && program->linked && program->enabled;
}

} // namespace

// Keeps the pinned vertices when the flag is true and the unpinned ones when it is false, editing
// the set in place.
void ClothController::KeepParticlesByPinned(bool pinned, std::set<VertexPair>& particles) const
{
    for (auto it = particles.begin(); it != particles.end();) {
        // Erasing invalidates the iterator, so the loop goes on from the one erase returns and
        // advances by itself only when the element stays.
        if (IsVertexPinned(*it) != pinned) it = particles.erase(it);
        else ++it;
    }
}

void ClothController::DrawEditOverlay()
{
    if (!renderNode || !renderNode->shown) return;
    // These groups cover all that is changed below: lighting, depth test and line offset switches,
    // polygon mode and offset values, and the colour. The early return stands before the push, so
    // push and pop stay balanced.
    glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT | GL_CURRENT_BIT);
    glDisable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    const int mode = Drawing().actionMode3D;
    glColor4fv(mode == 13 || mode == 14 ? kSelectWireColour : kEditWireColour);
    cwc::glShader* program = Drawing().overlayProgram;
    const bool uniforms = UsesProgram(program);
    if (program) {
        program->Use();
        if (uniforms) program->SetUniform1f("positionOffset", kWireOffset);
    } else {
        // Without a program, the negative offset pulls the lines toward the viewer so that they
        // win the depth test against the cloth they lie on. It acts on polygons only, not on the
        // hover points.
        glEnable(GL_POLYGON_OFFSET_LINE);
        glPolygonOffset(-1.0f, -5.0f);
    }
    for (Pattern* p : patterns) {
        if (!p || !p->active || p->frozen || !p->Mesh3D::vertices) continue;
        // A pattern without render shape counts as shown.
        MatShape* render = p->GetRenderShape();
        if (render && !render->shown) continue;
        const int32_t* corners = p->GetTriangleIndices();
        const uint32_t triangles = corners ? p->GetTriangleCount() : 0;
        const uint32_t n = p->Mesh3D::vertexCount;
        const Vector3* x = p->Mesh3D::vertices.get();
        glBegin(GL_TRIANGLES);
        for (uint32_t t = 0; t < triangles; ++t) {
            const int32_t* c = corners + 3 * size_t(t);
            // A triangle with a bad corner is dropped before any of its vertices is sent. Sending
            // one or two would shift the grouping in threes for all triangles after it.
            if (c[0] < 0 || c[1] < 0 || c[2] < 0 || uint32_t(c[0]) >= n || uint32_t(c[1]) >= n ||
                uint32_t(c[2]) >= n)
                continue;
            for (int k = 0; k < 3; ++k) glVertex3f(x[c[k]].x, x[c[k]].y, x[c[k]].z);
        }
        glEnd();
    }
    if (uniforms) program->SetUniform1f("positionOffset", kMarkerOffset);
    DrawHoverMarkers();
    if (program) {
        // Uniform values belong to the program and are not restored by glPopAttrib, so the offset
        // is put back by hand while the program is still in use.
        if (uniforms) program->SetUniform1f("positionOffset", 0.0f);
        program->Disable();
        cwc::CheckGLError(__FILE__, __LINE__);
    }
    glPopAttrib();
}

void ClothController::DrawHoverMarkers()
{
    for (Pattern* p : patterns) {
        // The sign is tested before the cast, since a negative index would turn into a large
        // unsigned one. Each pattern shows at most one marker.
        if (!p || !p->hoverFlag || !p->Mesh3D::vertices || p->hoveredVertex < 0 ||
            uint32_t(p->hoveredVertex) >= p->Mesh3D::vertexCount)
            continue;
        glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_POINT_BIT);
        glDisable(GL_LIGHTING);
        glPointSize(kHoverMarkerSize);
        glColor3f(1.0f, 0.0f, 0.0f);
        const Vector3& x = p->Mesh3D::vertices[size_t(p->hoveredVertex)];
        glBegin(GL_POINTS);
        glVertex3f(x.x, x.y, x.z);
        glEnd();
        glPopAttrib();
    }
}

void ClothController::DrawPatternOutlines(float lineWidth)
{
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_LINE_BIT | GL_POINT_BIT);
    glLineWidth(lineWidth);
    // Piping patterns are left out by their dynamic type, so a class derived from PipingPattern is
    // skipped as well.
    for (Pattern* p : patterns)
        if (p && p->shownIn3D && !dynamic_cast<PipingPattern*>(p)) p->DrawOutlines3D();
    glPopAttrib();
}

void ClothController::DrawPatternsForPicking(int)
{
    for (size_t i = 0; i < patterns.size(); ++i) {
        Pattern* p = patterns[i];
        // The edit overlay shows a pattern without render shape, so the
        // state is a normal one: it simply has nothing to be picked by.
        MatShape* render = p ? p->GetRenderShape() : nullptr;
        if (!render) continue;
        // The name is the list index, so a hit leads straight back to patterns[i]. Skipped
        // patterns leave gaps instead of shifting the rest: if 1 has no shape, the names are 0, 2
        // and so on. glLoadName replaces the top of the name stack, so in selection mode the
        // caller must have pushed a name already.
        glLoadName(GLuint(i));
        render->DrawPlainGeometry(false);
    }
}

} // namespace Sartorine
