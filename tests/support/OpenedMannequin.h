// What an opened avatar file of the generated mannequin holds, checked the
// same wherever it is opened: one avatar whose skeleton starts at the
// pelvis, whose main skin is the body's with every joint bound and textured
// by the packed picture (a GL context current), the hair on the head tip,
// the volumes and the points on them by name. Header only, for the suites.
#pragma once

#include "avatar/Arrangement.h"
#include "avatar/Avatar.h"
#include "avatar/Pan.h"
#include "avatar/SkinController.h"
#include "document/Library.h"
#include "graphics/MatShape.h"
#include "graphics/Material.h"
#include "graphics/Texture.h"
#include "scene/Joint.h"
#include "scene/Transformer3D.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

namespace VstTest {

inline void ExpectOpenedMannequin(const std::function<Sartorine::Transformer3D*(const QString&)>& find)
{
    using namespace Sartorine;
    Avatar& avatar = gLibrary.avatar;
    ASSERT_TRUE(avatar.root);
    ASSERT_EQ(avatar.skeletonRootIds.size(), avatar.modelRootIds.size());
    ASSERT_FALSE(avatar.skeletonRootIds.empty());
    EXPECT_EQ(dynamic_cast<Transformer*>(avatar.root->FindById(avatar.skeletonRootIds[0]))->name,
              QStringLiteral("pelvis"));

    SkinController* skin = avatar.mainSkinController;
    ASSERT_TRUE(skin);
    ASSERT_TRUE(skin->ready);
    Transformer3D* skinNode = find(QStringLiteral("bodyShape_skin"));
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

    Transformer3D* hair = find(QStringLiteral("ST_Hair"));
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
    EXPECT_EQ(points, (std::set<QString>{"Front", "Back", "Left", "Right", "Left Sleeve", "Right Sleeve",
                                         "Left Leg", "Right Leg", "Front Hip", "Back Hip"}));
}

} // namespace VstTest
