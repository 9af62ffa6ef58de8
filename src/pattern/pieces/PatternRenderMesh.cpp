// Pattern: the texture coordinates of its three render meshes (front, back
// and the side band along the boundary), the sizing and centring of a fresh
// fabric texture, the first placement in front of the avatar and the 3D
// visibility of its decorations; its line lengths and name in the 2D views.
#include <GL/glew.h>

#include "pattern/pieces/Pattern.h"

#include "core/Failure.h"
#include "document/Library.h"
#include "graphics/IndexedMesh.h"
#include "graphics/MatShape.h"
#include "graphics/Material.h"
#include "graphics/Text.h"
#include "graphics/Texture.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/PrintTexture.h"
#include "scene/SimulationProperties.h"
#include "pattern/seams/ThickParametricLine.h"
#include "sewing/OuterLineStitchShape2D.h"

#include <cmath>

namespace Sartorine {

namespace {

// How far above the floor a piece laid out in front of the avatar starts.
constexpr float kFloorClearance = 10.0f;

// Each step between neighbouring mesh vertices of a line gives one quad of the side band, written
// as two triangles. Both rims of the band take their coordinates from the same 2D vertex, so a and
// b repeat. A line with vertices 10, 11, 12 appends 10 10 11 10 11 11, then 11 11 12 11 12 12. A
// line with fewer than two vertices appends nothing.
void AppendSideEntries(const LineList& lines, std::vector<uint32_t>& out)
{
    for (const Line* line : lines) {
        if (!line) continue;
        const std::vector<uint32_t>& v = line->meshVertices;
        for (size_t k = 1; k < v.size(); ++k) {
            const uint32_t a = v[k - 1], b = v[k];
            out.insert(out.end(), {a, a, b, a, b, b});
        }
    }
}

} // namespace

// Outline first, then the holes in innerShapes order; inner shapes that are not holes contribute
// no entries. The entries are matched to the side mesh's corners by position, so this order has to
// agree with the order of those corners.
void Pattern::BuildSideIndexList(std::vector<uint32_t>& out) const
{
    out.clear();
    AppendSideEntries(Lines, out);
    for (const Shape2D* inner : innerShapes)
        if (inner && inner->IsHole) AppendSideEntries(inner->Lines, out);
}

void Pattern::UpdateRenderTextureCoordinates()
{
    if (!IsInClothController()) return;
    MatShape* shape = GetRenderShape();
    if (!shape) {
        ST_ASSERT(false);
        return;
    }
    // The index lists below address coordinates by mesh vertex, so an array shorter than the held
    // vertex count would be read past its end. Without usable coordinates the loop still rebuilds
    // the texture slots of each mesh.
    const bool haveCoordinates = !textureCoordinates.empty() && textureCoordinates.size() >= HeldVertexCount();
    const auto* coordinates = reinterpret_cast<const float*>(textureCoordinates.data());
    std::vector<uint32_t> side;
    for (size_t i = 0; i < shape->meshes.size(); ++i) {
        MatMesh* mesh = GetMatShape(int(i));
        if (!mesh || !mesh->mesh) {
            ST_ASSERT(false);
            return;
        }
        mesh->RebuildTextureSlots();
        if (!haveCoordinates) continue;
        // Meshes 0 and 1 share one triangle list and one coordinate array; only the index i passed
        // along tells the two faces apart.
        if (i < 2) {
            const uint32_t corners = 3 * GetTriangleCount();
            mesh->SetTextureCoordinates(corners, coordinates, reinterpret_cast<const uint32_t*>(GetTriangleIndices()),
                                        int(i), 0);
        } else if (i == 2) {
            BuildSideIndexList(side);
            // A side mesh built from another state of the lines would have a different corner
            // count. It then keeps the coordinates it has, since entries would land on the wrong
            // corners.
            if (side.size() != mesh->mesh->cornerCount) {
                ST_ASSERT(false);
                return;
            }
            mesh->SetTextureCoordinates(uint32_t(side.size()), coordinates, side.data(), 2, 0);
        }
    }
}

// Stores the texture's physical size for the face, then lays one tile so that its middle falls on
// the pattern's world origin, with the grain angle back at zero. A missing fabric asserts and
// changes nothing.
void Pattern::ResetTextureTransform(int face, Texture* texture)
{
    Fabric* f = GetFabric();
    if (!f) {
        ST_ASSERT(false);
        return;
    }
    // Without an image (or its resolution) the size has no value: the
    // placement stays as it is.
    float width = 0.0f, height = 0.0f;
    if (!texture || !texture->GetPhysicalSize(width, height)) return;
    f->SetFaceTextureSize(face, Vector2(width, height));
    // The pattern holds a single grainAngle and textureOffset, so faces 1 and 2 must not move them
    // while the front material shows an image. The face's new size has already been stored by
    // then.
    if (face == 1 || face == 2) {
        Material* front = f->GetMaterial(0);
        const Texture* frontTexture = front ? front->FindTextureByType(0) : nullptr;
        if (frontTexture && frontTexture->image) return;
    }
    grainAngle = 0.0f;
    const Vector2 size = f->GetFaceTextureSize(face);
    const Matrix3 world = GetWorldMatrix();
    const float theta = GetWorldRotation() * 3.14159265358979f / 180.0f;
    const float c = std::cos(theta), s = std::sin(theta);
    const Vector2 half(-size.x * 0.5f, -size.y * 0.5f);
    // Half the tile is turned by the piece's world rotation and added to its world translation.
    // With no rotation, a 40 by 20 tile and an origin at (100, 50), the corner is (80, 40).
    const Vector2 corner(world.m[6] + c * half.x - s * half.y, world.m[7] + s * half.x + c * half.y);
    textureOffset = TransformPoint2D(GetInverseWorldMatrix(), corner);
}

// Moves the piece 200 units along z from the avatar's centre and returns that depth. The bounding
// box is refreshed first because both the height and the sideways position are read from it.
float Pattern::ResetPlacementInFrontOfAvatar()
{
    const Vector3 c = gLibrary.avatar.GetBoundingBoxCenter();
    UpdateBoundingBox(true);
    const float depth = c.z + 200.0f;
    // A piece whose 2D place lies below the floor stands on it instead:
    // there it would start the simulation inside the ground.
    const float half = (Box.OutlineMax.y - Box.OutlineMin.y) * 0.5f;
    float y = (Box.OutlineMax.y + Box.OutlineMin.y) * 0.5f;
    const float ground = gLibrary.simulationProperties.solver.groundHeight + kFloorClearance;
    // With the ground at 0 the limit is 10. A box from -30 to 50 has half 40 and middle 10, so its
    // lower edge at -30 is too low and y becomes 50, which puts that edge at 10. A ground height
    // that is not finite leaves y unchanged.
    if (std::isfinite(ground) && std::isfinite(half) && y - half < ground) y = ground + half;
    // The 2D x is taken relative to the avatar's centre, while the 2D y serves directly as the
    // height.
    placement = Matrix4::Translation(Vector3(c.x + (Box.OutlineMax.x + Box.OutlineMin.x) * 0.5f, y, depth));
    return depth;
}

void Pattern::SetDecorationsVisibleIn3D(bool visible)
{
    // Visibility is a flag on the element's mesh 0; an element without that mesh is passed over.
    auto showFirstMesh = [visible](Element* e) {
        if (!e) return;
        if (MatMesh* mesh = e->GetMatShape(0)) mesh->visible = visible;
    };
    auto showRegions = [&](Shape2D& shape) {
        for (ThickParametricLine* line : shape.ThickLines)
            if (line)
                for (ThickRegion* region : line->CurrentRegions) showFirstMesh(region);
    };
    for (OuterLineStitchShape2D* stitch : OuterLineStitches) showFirstMesh(stitch);
    showRegions(*this);
    for (Shape2D* inner : innerShapes)
        if (inner) showRegions(*inner);
}

void Pattern::DrawPainterIfVisible(QPainter* painter, int mode)
{
    if (Visible) DrawPainter(painter, mode);
}

void Pattern::DrawLineLengthsGL()
{
    Shape2D::DrawLineLengthsGL();
    for (Shape2D* inner : innerShapes)
        if (inner) inner->DrawLineLengthsGL();
    if (printTextures)
        for (PrintTexture* print : *printTextures)
            if (print) print->DrawLineLengthsGL();
}

void Pattern::DrawLineLengthsPainter(QPainter* painter)
{
    Shape2D::DrawLineLengthsPainter(painter);
    for (Shape2D* inner : innerShapes)
        if (inner) inner->DrawLineLengthsPainter(painter);
}

void Pattern::DrawNameGL()
{
    Text& font = SharedTextFonts()[1];
    // Leaving before glPushAttrib keeps the attribute stack balanced, since the matching pop is
    // only reached at the end.
    if (font.HasError()) return;
    glPushAttrib(GL_CURRENT_BIT);
    glColor3f(0.0f, 0.0f, 0.0f);
    // The start moves left by 7.5 units per character to centre the name roughly: four characters
    // shift it by 30, whatever their real widths.
    const float position[2] = {(Box.Max.x + Box.Min.x) / 2.0f - 7.5f * float(name.size()),
                               (Box.Max.y + Box.Min.y) / 2.0f};
    font.DrawAt2D(position, name.toUtf8().constData());
    glPopAttrib();
}

} // namespace Sartorine
