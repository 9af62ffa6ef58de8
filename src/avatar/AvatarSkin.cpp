// Avatar skin look-ups (by vertex count and shape name) and the skin refresh
// after the avatar was posed or moved in time.
#include "avatar/Avatar.h"

#include "avatar/SkinController.h"
#include "graphics/MatShape.h"
#include "graphics/Shape.h"
#include "scene/Transformer3D.h"

#include <map>

namespace Sartorine {

namespace {

// Passed to both ApplySkinning and UpdateSkinSurface, so a forced refresh uses one step
// throughout.
constexpr float kRefreshStep = 0.0333f;

// Calls visit(render shape, its skin controller) in rising element id order
// until it returns true.
template <class Visit> void ForEachSkinShape(Transformer3D* root, Visit visit)
{
    if (!root) return;
    // The map's key order gives the rising ids. The look-ups below rely on it: among several
    // matches they return the one with the lowest id.
    std::map<int, MatShape*> shapes;
    root->CollectMatShapes(shapes, false);
    for (const auto& entry : shapes) {
        MatShape* renderShape = entry.second;
        Shape* mesh = renderShape ? renderShape->shape : nullptr;
        // A mesh without a controller, or with one of another type, gives null here and is passed
        // over.
        auto* skin = mesh ? dynamic_cast<SkinController*>(mesh->controller) : nullptr;
        if (skin && visit(renderShape, skin)) return;
    }
}

// The motion reset of a skin that takes part in collision.
void RestartSkinMotion(SkinController* skin)
{
    if (!skin->built) return;
    // The surface must be current before the copies below. Previous and current state are then
    // equal, so the skin shows no motion from its old pose. A skin not yet built is left out.
    skin->UpdateSkinSurface(true, kRefreshStep);
    skin->previousPositions = skin->positions;
    skin->previousSurfacePositions = skin->surfacePositions;
    skin->previousFaceNormals = skin->faceNormals;
    skin->RebuildTriangleGrid();
}

std::vector<SkinController*> SkinControllersUnder(Transformer3D* root)
{
    std::vector<SkinController*> skins;
    if (root) CollectSkinControllers(root, skins);
    return skins;
}

} // namespace

SkinController* Avatar::FindSkinControllerByVertexCount(int32_t vertexCount) const
{
    SkinController* found = nullptr;
    ForEachSkinShape(root, [&](MatShape*, SkinController* skin) {
        // Compared as signed 64-bit values, so a negative argument is not converted to a large
        // unsigned count.
        if (int64_t(skin->vertexCount) != vertexCount) return false;
        found = skin;
        return true;
    });
    return found;
}

// The name separates skins that share a vertex count. Both must match exactly, including letter
// case; null if no shape has both.
SkinController* Avatar::FindSkinControllerByVertexCountAndName(int32_t vertexCount,
                                                               const QString& shapeName) const
{
    SkinController* found = nullptr;
    ForEachSkinShape(root, [&](MatShape* shape, SkinController* skin) {
        if (int64_t(skin->vertexCount) != vertexCount || shape->name != shapeName) return false;
        found = skin;
        return true;
    });
    return found;
}

// Finds the shape by the identity of its controller, not by its contents. The name stays empty for
// null and for a skin that is not under this avatar's root.
QString Avatar::GetSkinControllerShapeName(const SkinMesh* skin) const
{
    QString name;
    if (!skin) return name;
    ForEachSkinShape(root, [&](MatShape* shape, SkinController* controller) {
        if (static_cast<const SkinMesh*>(controller) != skin) return false;
        name = shape->name;
        return true;
    });
    return name;
}

void Avatar::ResetSkinCollisionState()
{
    for (SkinController* skin : SkinControllersUnder(root)) {
        // Set before RestartSkinMotion, which returns early for an unbuilt skin; that skin is
        // still marked as moved.
        skin->moved = true;
        RestartSkinMotion(skin);
    }
}

void Avatar::ForceSkinning()
{
    for (SkinController* skin : SkinControllersUnder(root)) {
        // Skinning comes first so that the restart records the new pose as the previous one too.
        skin->ApplySkinning(true, kRefreshStep);
        RestartSkinMotion(skin);
    }
}

// Solves R * ra = rb for R. With a turned 30 degrees and b 75 degrees about the same axis, R is a
// turn of 45 degrees. Only the upper 3x3 part is read, column by column, so positions play no
// part, and a uniform scale common to both cancels out.
Matrix3 Avatar::GetRotationBetween(const Matrix4& a, const Matrix4& b)
{
    Matrix3 ra, rb;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) {
            ra(r, c) = a[4 * c + r];
            rb(r, c) = b[4 * c + r];
        }
    return rb.Multiply(InvertMatrix3(ra));
}

} // namespace Sartorine
