// SkinController: the silhouette lines of cartoon rendering.
#include <GL/glew.h>

#include "avatar/SkinController.h"

#include "graphics/glShader.h"
#include "scene/Transformer3D.h"

#include <algorithm>

namespace Sartorine {

void SkinController::DrawWithMatrix(bool outline, void* viewMatrix, bool)
{
    if (!viewMatrix || !outline) return;
    // The positions are in world space, and the scene tree calls this under
    // the carrying node's matrix: it comes off again (a skin on a joint).
    auto* node = dynamic_cast<Transformer3D*>(parent);
    const bool moved = node && !(node->worldMatrix == Matrix4::Identity());
    if (moved) {
        glPushMatrix();
        glMultMatrixf(InvertMatrix4(node->worldMatrix).m);
    }
    DrawSilhouette(outline, *static_cast<const Matrix4*>(viewMatrix));
    if (moved) glPopMatrix();
}

void SkinController::DrawSilhouette(bool outline, const Matrix4& view)
{
    if (!outline) return;
    // The lines walk the collision edges.
    EnsureCollisionData();
    // The colour and the active texture unit are restored too, so the scene
    // drawn after the lines finds the state it left.
    glPushAttrib(GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_LINE_BIT | GL_CURRENT_BIT |
                 GL_TEXTURE_BIT);
    glDepthFunc(GL_LEQUAL);
    for (int unit = std::min(cwc::TextureUnitCount, 8) - 1; unit >= 0; --unit) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glDisable(GL_TEXTURE_2D);
    }
    glDisable(GL_LIGHTING);
    glLineWidth(3.0f);
    glColor3f(0.0f, 0.0f, 0.0f);

    const auto eyeZ = [&](uint32_t t) {
        const Vector3& n = faceNormals[t];
        return n.x * view[2] + n.y * view[6] + n.z * view[10];
    };
    const size_t faces = std::min<size_t>(triangleCount, faceNormals.size());
    const size_t points = std::min<size_t>(vertexCount, positions.size());
    glBegin(GL_LINES);
    for (const InteractiveEdge& edge : edgeRecords) {
        const std::vector<uint32_t>& around = edge.adjacentTriangles;
        if (around.empty() || edge.vertex0 >= points || edge.vertex1 >= points) continue;
        bool drawn = around.size() == 1;
        if (around.size() >= 2 && around[0] < faces && around[1] < faces)
            drawn = eyeZ(around[0]) * eyeZ(around[1]) < 0.0f;
        if (!drawn) continue;
        const Vector3& a = positions[edge.vertex0];
        const Vector3& b = positions[edge.vertex1];
        glVertex3f(a.x, a.y, a.z);
        glVertex3f(b.x, b.y, b.z);
    }
    glEnd();
    glPopAttrib();
}

} // namespace Sartorine
