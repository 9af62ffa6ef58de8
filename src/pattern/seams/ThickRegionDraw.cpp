// ThickRegion: drawing in the pattern window and on the cloth, and the
// pointer's hit test on a band.
#include <GL/glew.h>

#include "pattern/seams/ThickRegion.h"

#include "core/Matrix3.h"
#include "core/Polygon2D.h"
#include "graphics/Material.h"
#include "graphics/Texture.h"
#include "graphics/glShader.h"
#include "pattern/seams/ThickParametricLine.h"
#include "pattern/shapes/Shape2D.h"
#include "scene/DrawContext.h"
#include "sewing/PuckeringProperty.h"
#include "sewing/SeamAllowanceProperty.h"

namespace Sartorine {

// Draws a finished band and finds what the pointer touches on it, without changing the band. The
// 2D drawing handles stitch lines and paints Pieces as textured quads under the owner shape's
// transform, while the 3D drawing reads the vertex arrays that the mapping and
// UpdateSimulatedGeometry fill. Both take their texture from one place, where a seam allowance
// band uses its own texture and the other supported kinds look it up in their material. The hit
// test works from the border's ends and the same Pieces.
Texture* ThickRegion::GetTexture() const
{
    if (SourceKind == SeamAllowanceBand) return TextureState == 2 ? nullptr : OwnTexture;
    if (SourceKind < StitchLine || SourceKind > SeamAllowancePuckering) return nullptr;
    Material* material = GetMaterial();
    return material ? material->FindTextureByType(0) : nullptr;
}

void ThickRegion::Draw2D() const
{
    if (SourceKind != StitchLine || !GetMaterial() || !OwnerLine || !OwnerLine->OwnerShape) return;
    cwc::glShaderManager* manager = Drawing().shaderManager;
    const cwc::glShader* program = manager ? manager->FindById(0) : nullptr;
    glPushAttrib(GL_CURRENT_BIT | GL_POINT_BIT | GL_LINE_BIT | GL_POLYGON_BIT | GL_ENABLE_BIT |
                 GL_TEXTURE_BIT);
    glEnable(GL_TEXTURE_2D);
    if (Texture* texture = GetTexture()) texture->Bind(0, program);
    glPushMatrix();
    const Matrix3 w = OwnerLine->OwnerShape->GetWorldMatrix();
    // Expands the 3 x 3 transform to OpenGL's column-major 4 x 4, with the translation in the last
    // column. The piece corners are in the shape's local coordinates, so they need it.
    const float m[16] = {w.m[0], w.m[1], 0.0f, 0.0f, w.m[3], w.m[4], 0.0f, 0.0f,
                         0.0f,   0.0f,   1.0f, 0.0f, w.m[6], w.m[7], 0.0f, 1.0f};
    glMultMatrixf(m);
    glBegin(GL_QUADS);
    for (const BandPiece& piece : Pieces)
        for (int k = 0; k < 4; ++k) {
            glTexCoord2f(piece.TexCoords[k].x, piece.TexCoords[k].y);
            glVertex2f(piece.Points[k].x, piece.Points[k].y);
        }
    glEnd();
    glPopMatrix();
    glPopAttrib();
}

// The arrays hold n front vertices, followed by n back ones once prepared. A one-sided draw uses
// the front half and sets culling by the visible side. A two-sided draw picks a range: with n 300,
// side 0 draws 0 to 599, side 2 draws 300 to 599, and other values draw 0 to 299.
void ThickRegion::Draw3D(cwc::glShader* program, bool twoSided) const
{
    const uint32_t n = Mesh2D::vertexCount;
    if (n == 0) return;
    const int side = GetVisibleSide();
    uint32_t start = 0, count = n;
    if (!twoSided) {
        if (side == 0) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            glCullFace(side == 2 ? GL_FRONT : GL_BACK);
        }
    } else if (side == 0) {
        count = 2 * n;
    } else if (side == 2) {
        start = n;
    }
    // The back copy exists only once the controller prepared its buffers.
    const size_t end = size_t(start) + count;
    if (end > Positions3D.size() || end > Normals3D.size() || end > DrawTexCoords.size() ||
        end > triangles.size())
        return;
    Texture* texture = GetTexture();
    if (!texture) return;
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    // The array pointers move to start as well, so the indices must count from there;
    // UpdateSimulatedGeometry writes the back half's indices to match.
    glVertexPointer(3, GL_FLOAT, 0, &Positions3D[start]);
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, 0, &Normals3D[start]);
    texture->Bind(0, program);
    glClientActiveTexture(GL_TEXTURE0);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, 0, &DrawTexCoords[start]);
    glDrawElements(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT, &triangles[start]);
    glPopClientAttrib();
}

// Returns 1 for the start, 2 for the end, 3 for the body and 0 for a miss; localParameter and line
// are written for 1 and 2 alone. The ends are tested first, so they win where the body overlaps
// them.
int ThickRegion::HitTest(const Vector2& point, float tolerance, float& localParameter, Line*& line) const
{
    if (Edges.empty() || !OwnerLine) return 0;
    if ((GetStartPoint() - point).Length() < tolerance) {
        line = OwnerLine->StartLine;
        localParameter = OwnerLine->StartT;
        return 1;
    }
    if ((GetEndPoint() - point).Length() < tolerance) {
        line = OwnerLine->EndLine;
        localParameter = OwnerLine->EndT;
        return 2;
    }
    if (!OwnerLine->OwnerShape) return 0;
    // The end points were compared in world coordinates, but the pieces are local, so the point is
    // brought into their space.
    const Vector2 q = TransformPoint2D(OwnerLine->OwnerShape->GetInverseWorldMatrix(), point);
    for (const BandPiece& piece : Pieces) {
        for (int j = 0; j < 4; ++j) {
            const Vector2 a = piece.Points[j], b = piece.Points[(j + 1) % 4];
            const float length = (b - a).Length();
            const Vector2 e = length <= 1e-5f ? Vector2(1.0f, 0.0f) : (b - a) / length;
            const float t = (q - a).Dot(e);
            const Vector2 nearest = t < 0.0f ? a : (t > length ? b : a + e * t);
            // Measuring to the sides catches a point just outside the piece; the containment test
            // below catches one deep inside.
            if ((q - nearest).Length() < tolerance) return 3;
        }
        if (Polygon2D::ContainsPoint(piece.Points, 4, q)) return 3;
    }
    return 0;
}

} // namespace Sartorine
