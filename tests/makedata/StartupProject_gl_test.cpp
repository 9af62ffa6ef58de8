// The generated start-up project opened as the window opens it, with a 3D
// view and a GL context: one avatar standing in the pose its avatar file
// keeps (the arms down from the rest pose's level arms), 1.70 m tall on the
// ground, its skin bound, textured and hung with the hair, its volumes and
// points by name; then the idle motion, whose first frame is the rest pose.
#include "support/AvatarScene.h"
#include "support/GLTestContext.h"
#include "support/MannequinFiles.h"
#include "support/OpenedMannequin.h"

#include "avatar/AnimationController.h"
#include "avatar/SkinController.h"
#include "core/FileContainer.h"
#include "core/Utility.h"
#include "files/ProjectFile.h"
#include "scene/Joint.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

using namespace Sartorine;
using namespace VstTest;

namespace {

class StartupProject : public AvatarScene {
protected:
    void SetUp() override
    {
        AvatarScene::SetUp();
        // The avatar file's pose is put on only where there is a 3D view.
        frame.view3D = &view;
    }
    // As the open command does: the container's payload as a zip beside it.
    bool Open(const QString& path)
    {
        FileContainer container(path, StorageWholeFile, FileKindZprj, "r");
        QByteArray payload;
        if (!container.ReadPayload(payload)) return false;
        const QString zip = MakeUniqueTempFilePath(path);
        QFile out(zip);
        if (!out.open(QIODevice::WriteOnly) || out.write(payload) != payload.size()) return false;
        out.close();
        bool fresh = false;
        return LoadProjectFile(*scene, zip, nullptr, nullptr, nullptr, false, false, false, fresh);
    }
    // The same-named node of the rest pose.
    Transformer3D* Rest(const QString& name) const
    {
        std::vector<Transformer*> nodes;
        Transformer::CollectSubtree(gLibrary.avatar.restPose, nodes);
        for (Transformer* t : nodes)
            if (t->name == name) return dynamic_cast<Transformer3D*>(t);
        return nullptr;
    }

    GLTestContext gl;
    RecordingView3D view;
};

} // namespace

TEST_F(StartupProject, OpensOneAvatarInItsPoseWithSkinTextureHairVolumesAndPoints)
{
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    gl.MakeCurrent();
    ASSERT_TRUE(Open(MannequinFile(QStringLiteral("Sartorine.ZPrj"))));
    EXPECT_TRUE(Texts().empty()) << Texts().front().toStdString();
    Avatar& avatar = gLibrary.avatar;
    ASSERT_TRUE(avatar.root);
    // The project keeps its avatar as an avatar file of its own name.
    EXPECT_EQ(GetFileName(gLibrary.avatarFile.path), QStringLiteral("Sartorine.avt"));
    // One body model; the hair is the one accessory.
    int models = 0;
    for (Transformer* child : avatar.root->children)
        if (auto* node = dynamic_cast<Transformer3D*>(child); node && !node->accessory) ++models;
    EXPECT_EQ(models, 1);
    ExpectOpenedMannequin([this](const QString& name) { return Find(name); });
    SkinController* skin = avatar.mainSkinController;
    ASSERT_TRUE(skin);

    // The pose: each upper arm turned 45 degrees down, the rest pose level.
    for (const char* name : {"j_l_upperarm", "j_r_upperarm"}) {
        SCOPED_TRACE(name);
        Transformer3D* arm = Find(QLatin1String(name));
        Transformer3D* rest = Rest(QLatin1String(name));
        ASSERT_TRUE(arm && rest);
        EXPECT_NEAR(rest->localMatrix.m[1], 0.0f, 1e-5f);
        EXPECT_NEAR(std::fabs(std::asin(arm->localMatrix.m[1])) * 180.0f / 3.14159265f, 45.0f, 1.0f);
        Transformer3D* hand = Find(QString(name).replace("upperarm", "lowarm"));
        ASSERT_TRUE(hand);
        EXPECT_LT(hand->worldMatrix.m[13], arm->worldMatrix.m[13] - 100.0f);
    }
    // The skin followed: 1.70 m tall, soles on the ground, the hands below
    // the shoulders.
    float lo = FLT_MAX, hi = -FLT_MAX;
    for (uint32_t v = 0; v < skin->vertexCount; ++v) {
        lo = std::min(lo, skin->positions[v].y);
        hi = std::max(hi, skin->positions[v].y);
    }
    EXPECT_NEAR(lo, 0.0f, 1.0f);
    EXPECT_NEAR(hi - lo, 1700.0f, 17.0f);
}

// The library's pose folder holds poses saved on the start-up avatar: each
// fits it without a question (load type 1, as the window then loads it) and
// turns its upper arms as the pose has them: level in the T pose, 45 degrees
// down in the A pose the avatar stands in.
TEST_F(StartupProject, ThePoseFolderPosesFitTheAvatarAndTurnItsArms)
{
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    gl.MakeCurrent();
    ASSERT_TRUE(Open(MannequinFile(QStringLiteral("Sartorine.ZPrj"))));
    Avatar& avatar = gLibrary.avatar;
    ASSERT_TRUE(avatar.root);
    const struct {
        const char* file;
        float degrees;
    } poses[] = {{"T_Pose.pos", 0.0f}, {"A_Pose.pos", 45.0f}};
    for (const auto& pose : poses) {
        SCOPED_TRACE(pose.file);
        const QString path = MannequinFile(QStringLiteral("Model/Avatar/Pose/") + pose.file);
        ASSERT_TRUE(QFileInfo::exists(path));
        EXPECT_TRUE(avatar.IsPoseCompatible(path, false));
        bool ok = false;
        avatar.LoadPoseFile(path, false, false, 1, false, &ok);
        ASSERT_TRUE(ok);
        EXPECT_TRUE(Texts().empty()) << Texts().front().toStdString();
        for (const char* name : {"j_l_upperarm", "j_r_upperarm"}) {
            SCOPED_TRACE(name);
            Transformer3D* arm = Find(QLatin1String(name));
            ASSERT_TRUE(arm);
            EXPECT_NEAR(std::fabs(std::asin(arm->localMatrix.m[1])) * 180.0f / 3.14159265f,
                        pose.degrees, 1.0f);
        }
    }
}

TEST_F(StartupProject, TheIdleMotionStartsFromTheRestPose)
{
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    gl.MakeCurrent();
    ASSERT_TRUE(Open(MannequinFile(QStringLiteral("Sartorine.ZPrj"))));
    Avatar& avatar = gLibrary.avatar;
    ASSERT_TRUE(avatar.root);
    ASSERT_TRUE(avatar.LoadBvhFile(MannequinFile(QStringLiteral("Model/Avatar/Motion/idle.bvh")), false, 1.0f, 0, 1,
                                   2, false, false, false));
    AnimationController& controller = gLibrary.avatarMotion;
    ASSERT_EQ(controller.instances.size(), 1u);
    EXPECT_GE(controller.endTime - controller.startTime, 2.0f);
    controller.SetTime(AnimationController::AllAnimations, controller.startTime, 0.0);
    avatar.root->UpdateWorldMatrix();
    avatar.restPose->UpdateWorldMatrix();
    std::vector<Transformer*> nodes;
    Transformer::CollectSubtree(avatar.root, nodes);
    int compared = 0;
    for (Transformer* t : nodes) {
        auto* joint = dynamic_cast<Joint*>(t);
        if (!joint) continue;
        Transformer3D* rest = Rest(joint->name);
        ASSERT_TRUE(rest) << joint->name.toStdString();
        const Vector3 d = joint->worldMatrix.GetTranslation() - rest->worldMatrix.GetTranslation();
        EXPECT_LT(d.Length(), 0.01f) << joint->name.toStdString();
        ++compared;
    }
    EXPECT_GE(compared, 30);
    // Later on the motion moves the body.
    controller.SetTime(AnimationController::AllAnimations, controller.startTime + 1.5f, 0.0);
    avatar.root->UpdateWorldMatrix();
    float moved = 0.0f;
    for (Transformer* t : nodes)
        if (auto* joint = dynamic_cast<Joint*>(t))
            moved = std::max(moved, (joint->worldMatrix.GetTranslation() -
                                     Rest(joint->name)->worldMatrix.GetTranslation())
                                        .Length());
    EXPECT_GT(moved, 10.0f);
}
