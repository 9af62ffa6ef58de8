// The generated avatar file opened as the program opens it, with a GL
// context for its texture: one avatar whose skeleton starts at the pelvis,
// whose main skin is the body's with every joint bound and textured by the
// packed picture, the hair on the head tip, the volumes and points by name.
#include "support/AvatarScene.h"
#include "support/GLTestContext.h"
#include "support/MannequinFiles.h"

#include "avatar/Arrangement.h"
#include "avatar/Pan.h"
#include "document/AvatarFile.h"
#include "graphics/MatShape.h"
#include "graphics/Material.h"
#include "graphics/Shape.h"
#include "graphics/Texture.h"
#include "scene/Joint.h"

#include <gtest/gtest.h>

#include <set>

using namespace Sartorine;
using namespace VstTest;

namespace {

class MannequinAvatarFile : public AvatarScene {
protected:
    GLTestContext gl;
};

TEST_F(MannequinAvatarFile, OpensWithItsSkinTextureHairVolumesAndPoints)
{
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    gl.MakeCurrent();
    ASSERT_TRUE(LoadAvatarFile(*scene, MannequinFile(QStringLiteral("Model/Avatar/AVT/woman_west_V0_2_7.avt")), false,
                               false));
    EXPECT_TRUE(Texts().empty());
    Avatar& avatar = gLibrary.avatar;
    ASSERT_TRUE(avatar.root);
    ASSERT_EQ(avatar.skeletonRootIds.size(), avatar.modelRootIds.size());
    ASSERT_FALSE(avatar.skeletonRootIds.empty());
    EXPECT_EQ(dynamic_cast<Transformer*>(avatar.root->FindById(avatar.skeletonRootIds[0]))->name,
              QStringLiteral("pelvis"));

    SkinController* skin = avatar.mainSkinController;
    ASSERT_TRUE(skin);
    ASSERT_TRUE(skin->ready);
    Transformer3D* skinNode = Find(QStringLiteral("bodyShape_skin"));
    ASSERT_TRUE(skinNode);
    ASSERT_FALSE(skinNode->controllers.empty());
    EXPECT_EQ(skinNode->controllers[0], skin);
    std::vector<Transformer*> nodes;
    Transformer::CollectSubtree(avatar.root, nodes);
    std::set<Transformer3D*> joints;
    for (Transformer* t : nodes)
        if (auto* j = dynamic_cast<Joint*>(t)) joints.insert(j);
    EXPECT_EQ(std::set<Transformer3D*>(skin->jointNodes.begin(), skin->jointNodes.end()), joints);

    // The skin's picture came out of the archive.
    std::map<int, MatShape*> shapes;
    skinNode->CollectMatShapes(shapes, false);
    const Texture* texture = nullptr;
    for (const auto& entry : shapes)
        for (MatMesh* mesh : entry.second->meshes)
            if (Material* m = mesh ? mesh->GetMaterial() : nullptr)
                for (const Texture* t : m->textures) texture = t;
    ASSERT_TRUE(texture);
    EXPECT_TRUE(texture->GetFilePath().endsWith(QStringLiteral("mannequin.png"))) << texture->GetFilePath().toStdString();

    Transformer3D* hair = Find(QStringLiteral("ST_Hair"));
    ASSERT_TRUE(hair);
    ASSERT_TRUE(hair->parent);
    EXPECT_EQ(hair->parent->name, QStringLiteral("j_c_headTip"));
    EXPECT_TRUE(hair->accessory);

    std::set<QString> pans, points;
    for (const Pan* p : gLibrary.pans) pans.insert(p->name);
    for (const Arrangement* a : gLibrary.arrangements) {
        points.insert(a->name);
        EXPECT_EQ(pans.count(a->boundingVolumeName), 1u) << a->name.toStdString();
    }
    EXPECT_EQ(pans, (std::set<QString>{"Torso", "Left Upper Arm", "Right Upper Arm", "Left Thigh", "Right Thigh"}));
    EXPECT_EQ(points, (std::set<QString>{"Front", "Back", "Left", "Right", "Left Sleeve", "Right Sleeve"}));

    // Each point lies on its side of its volume, seen from the volume's
    // middle: the body faces +z, its left is +x.
    const struct {
        const char* point;
        Vector3 direction;
    } sides[] = {{"Front", {0, 0, 1}}, {"Back", {0, 0, -1}}, {"Left", {1, 0, 0}},
                 {"Right", {-1, 0, 0}}, {"Left Sleeve", {0, 1, 0}}, {"Right Sleeve", {0, 1, 0}}};
    for (const auto& side : sides) {
        SCOPED_TRACE(side.point);
        const Arrangement* point = nullptr;
        for (const Arrangement* a : gLibrary.arrangements)
            if (a->name == QLatin1String(side.point)) point = a;
        ASSERT_TRUE(point);
        const Pan* pan = nullptr;
        for (const Pan* p : gLibrary.pans)
            if (p->name == point->boundingVolumeName) pan = p;
        ASSERT_TRUE(pan);
        Matrix4 frame;
        pan->GetSurfaceFrame(frame, Vector2(point->positionX * pan->GetPerimeter(), point->positionY * pan->height));
        const Vector3 middle = pan->localMatrix.TransformPoint(Vector3(0, 0, 0));
        Vector3 out = Vector3(frame(0, 3), frame(1, 3), frame(2, 3)) - middle;
        NormalizeVec3(out);
        EXPECT_GT(out.Dot(side.direction), 0.9f);
    }
}

} // namespace
