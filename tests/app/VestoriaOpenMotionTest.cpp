// The open rows of motions, BVH motions, poses and animations on the main
// window, offscreen, over a 3D scene holding a skinned avatar: each command's
// dialog and the folder it remembers, the transition question of a motion,
// a BVH file opened by path as a motion, the pose taken by the avatar, and
// files these loaders refuse, which change neither the avatar, nor the
// animations, nor the remembered folders.
#include "app/mainwindow/Vestoria.h"
#include "avatar/AnimationController.h"
#include "core/STProgressManager.h"
#include "core/VersionInfo.h"
#include "core/frame/View3DBase.h"
#include "files/AnimationFiles.h"
#include "support/AvatarScene.h"
#include "support/SceneView3D.h"
#include "support/ScriptedFileDialogs.h"
#include "support/TestSeams.h"
#include "support/SettingsOrg.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Sartorine;

namespace {

using SceneView = VstTest::SceneView3D;
constexpr const char* kBvh = VstTest::kTwoJointBvh;

class MotionWindow : public Vestoria {
public:
    using Vestoria::Vestoria;
    View3DBase* GetView3D() override { return &view; }
    int AskPoseType(const QString& title) override
    {
        titles << title;
        return poseType;
    }
    QPixmap* RenderThumbnail(const QSize& size) override
    {
        auto* picture = new QPixmap(size);
        picture->fill(Qt::gray);
        return picture;
    }
    SceneView view;
    int poseType = 0;
    QStringList titles;
};

using VstTest::Org;

class OpenMotionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gLibrary.Initialize();
        FillStartupVersionInfo(VersionInfo::Instance());
        previousSettings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, VstTest::MakeScratchFolder());
        previousProgress = gLibrary.progress;
        gLibrary.progress = &progress;
        folder = VstTest::MakeScratchFolder();
        window = std::make_unique<MotionWindow>(nullptr, nullptr, nullptr, QString());
        gLibrary.mainFrame = window.get();
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::yellow);
        for (const char* name : {"skinA.png", "skinB.png"}) ASSERT_TRUE(image.save(folder + "/" + name));
        const QString body = Write("body.dae", QByteArray::fromStdString(VstTest::AvatarBodyDocument()));
        ASSERT_TRUE(LoadAvatarModel(window->view, body, 1.0f, false, 0, 1, 2, false, false, false, false, true));
        for (const char* name : {"J0", "j_l_ankle", "J2", "j_c_headTip"}) {
            joints.push_back(Find(name));
            ASSERT_TRUE(joints.back()) << name;
        }
        QSettings(Org(), "Path").clear();
    }
    void TearDown() override
    {
        gLibrary.avatarMotion.ClearMotions();
        gLibrary.avatar.Unload();
        gLibrary.mainFrame = nullptr;
        window.reset();
        progress.End();
        gLibrary.progress = previousProgress;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, previousSettings);
        gLibrary.ClearAll();
    }

    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder + "/" + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }
    Transformer3D* Find(const QString& name) const
    {
        std::vector<Transformer*> nodes;
        Transformer::CollectSubtree(window->view.root, nodes);
        for (Transformer* t : nodes)
            if (t->name == name) return dynamic_cast<Transformer3D*>(t);
        return nullptr;
    }
    std::vector<Matrix4> Locals() const
    {
        std::vector<Transformer3D*> nodes;
        gLibrary.avatar.root->CollectNodes(nodes);
        std::vector<Matrix4> out;
        for (Transformer3D* n : nodes) out.push_back(n->localMatrix);
        return out;
    }
    std::vector<QString> Animations() const
    {
        std::vector<QString> out;
        for (const AnimationInstance& i : gLibrary.avatarMotion.instances) out.push_back(i.animation->name);
        return out;
    }
    QStringList Keys() const { return QSettings(Org(), "Path").allKeys(); }
    QString Key(const char* key) const { return QSettings(Org(), "Path").value(key).toString(); }
    QStringList Texts() const
    {
        QStringList out;
        for (const VstTest::ShownMessage& m : messages.Shown()) out << m.text;
        return out;
    }

    VstTest::KeptVersionInfo keptVersion;
    QString previousSettings;
    STProgressManager progress;
    STProgressManager* previousProgress = nullptr;
    QString folder;
    VstTest::ScriptedFileDialogs dialogs;
    VstTest::ScriptedMessages messages;
    std::unique_ptr<MotionWindow> window;
    std::vector<Transformer3D*> joints;
};

const QString kTransition = "Do you want to create transition animation from the current pose to the "
                            "start of the motion file?";

} // namespace

TEST_F(OpenMotionTest, MotionsAndBvhFilesOpenWithTheTransitionQuestionAndRememberTheirFolder)
{
    const QString bvh = Write("walk.bvh", kBvh);
    // A BVH file by path opens as a motion; NO: no transition.
    messages.Answer("NO");
    ASSERT_TRUE(window->OpenFilePath(bvh));
    EXPECT_EQ(Texts(), QStringList{kTransition});
    EXPECT_EQ(Animations(), std::vector<QString>{"walk.bvh"});
    EXPECT_FALSE(gLibrary.avatarMotion.running);
    EXPECT_EQ(Key("CurrentMotionFilePath"), folder + "/");
    EXPECT_EQ(Key("LastFilePath"), folder + "/");
    EXPECT_TRUE(window->view.running);
    EXPECT_FALSE(progress.IsActive());

    // Its motion as a motion file, opened by the command; YES: the
    // transition from the current pose comes first.
    const QString mtn = folder + "/walk.mtn";
    gLibrary.avatar.SaveMotionFile(mtn, true);
    ASSERT_TRUE(QFile::exists(mtn));
    gLibrary.avatarMotion.ClearMotions();
    QSettings(Org(), "Path").clear();
    dialogs.Choose(mtn);
    messages.Answer("YES");
    window->OnFileLoadMotion();
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].filter, "Motion File (*.mtn)");
    EXPECT_EQ(Texts().size(), 2);
    EXPECT_EQ(window->titles, QStringList{"Load Motion Type"});
    EXPECT_EQ(Animations(), (std::vector<QString>{"walk.mtn", "Transition"}));
    EXPECT_EQ(Key("CurrentMotionFilePath"), folder + "/");
}

TEST_F(OpenMotionTest, APoseOpensOntoTheAvatarAndAnAnimationFileReplacesTheAnimations)
{
    for (size_t j = 1; j < joints.size(); ++j) {
        Matrix4 m = joints[j]->localMatrix;
        const float a = 0.3f * float(j);
        m.m[0] = m.m[5] = std::cos(a);
        m.m[1] = std::sin(a);
        m.m[4] = -std::sin(a);
        joints[j]->SetLocalMatrix(m);
    }
    gLibrary.avatar.root->UpdateWorldMatrix();
    const std::vector<Matrix4> posed = Locals();
    const QString pose = folder + "/turned.pos";
    ASSERT_TRUE(gLibrary.avatar.SavePoseFile(pose));
    for (Transformer3D* j : joints) j->SetLocalMatrix(Matrix4::Translation(j->localMatrix.GetTranslation()));

    dialogs.Choose(pose);
    window->OnFileLoadPose();
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].filter, "Pose File (*.pos)");
    // Only turned joints: the relative type, without a question.
    EXPECT_TRUE(window->titles.isEmpty());
    const std::vector<Matrix4> now = Locals();
    ASSERT_EQ(now.size(), posed.size());
    for (size_t i = 0; i < now.size(); ++i)
        for (int k = 0; k < 16; ++k) EXPECT_NEAR(now[i].m[k], posed[i].m[k], 1e-4f) << i;
    EXPECT_EQ(Key("CurrentPoseFilePath"), folder + "/");
    EXPECT_TRUE(Texts().isEmpty());
    // The garment loader's way in: 1 when the avatar took the pose, else the
    // pose-type question's answer.
    EXPECT_EQ(window->LoadPoseOfType(pose, Avatar::PoseAsStored), 1);
    EXPECT_TRUE(Locals() == posed);
    window->poseType = 2;
    EXPECT_EQ(window->LoadPoseOfType(Write("bad.pos", "Version: 1.3\nJointCount: 0\n"), 0), 2);
    EXPECT_EQ(window->titles, QStringList{"Load Pose Type"});
    EXPECT_EQ(Texts(), QStringList{"Failed to load the Pose file because this file is an invalid version."});
    EXPECT_TRUE(Locals() == posed);

    ASSERT_TRUE(gLibrary.avatar.LoadBvhFile(Write("walk.bvh", kBvh), false, 1, 0, 1, 2, false, false, false));
    const QString anm = folder + "/walk.anm";
    SaveAnimationFile(window->view, anm, true);
    ASSERT_TRUE(QFile::exists(anm));
    gLibrary.avatarMotion.ClearMotions();
    dialogs.Choose(anm);
    window->OnFileLoadAnimation();
    EXPECT_EQ(dialogs.Shown().back().filter, "Animation File (*.anm)");
    EXPECT_EQ(Animations(), std::vector<QString>{"walk.bvh"});
    // Loaded, then switched off.
    EXPECT_FALSE(gLibrary.avatarMotion.running);
    EXPECT_EQ(Key("CurrentAnimationFilePath"), folder + "/");
}

TEST_F(OpenMotionTest, RefusedMotionsPosesAndAnimationsChangeNothing)
{
    ASSERT_TRUE(gLibrary.avatar.LoadBvhFile(Write("walk.bvh", kBvh), false, 1, 0, 1, 2, false, false, false));
    const std::vector<QString> animations = Animations();
    const std::vector<Matrix4> locals = Locals();
    struct Case {
        const char* name;
        QString path;
        QString answer; // to the transition question, when it is asked
        QString message; // after the question, when one is asked
    } cases[] = {
        // A motion that cannot be taken says so before the transition question.
        {"BVH", Write("bad.bvh", "HIERARCHY\nROOT J0\n"), "", "Failed to Load BVH!!!"},
        {"motion", Write("bad.mtn", "Sartorine Motion File Format 9"), "",
         "No Avatar Motion Data."},
        {"BVH of another skeleton",
         Write("other.bvh", QByteArray(kBvh).replace("J0", "Hips").replace("J2", "LHipJoint")), "",
         "None of the motion's joints matches the avatar."},
        {"pose", Write("bad.pos", QByteArray("\x10\0\0\0\x05\0\0\0", 8)), "",
         "Failed to load - corrupted File."},
        {"animation", Write("bad.anm", "not an animation"), "", ""},
        {"empty pose", Write("empty.pos", ""), "", "Failed to load - corrupted File."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QSettings(Org(), "Path").clear();
        const int before = Texts().size();
        if (!c.answer.isEmpty()) messages.Answer(c.answer);
        window->OpenFilePath(c.path);
        const QStringList texts = Texts().mid(before);
        if (!c.message.isEmpty()) EXPECT_EQ(texts.join("|"), (c.answer.isEmpty() ? "" : kTransition + "|") + c.message);
        EXPECT_EQ(Animations(), animations);
        EXPECT_TRUE(Locals() == locals);
        EXPECT_TRUE(Keys().isEmpty()) << Keys().join(",").toStdString();
        EXPECT_TRUE(window->view.running);
        EXPECT_FALSE(progress.IsActive());
    }
    // Without an avatar a motion is refused before its dialog.
    gLibrary.avatarMotion.ClearMotions();
    gLibrary.avatar.Unload();
    const size_t shown = dialogs.Shown().size();
    window->OnFileLoadMotion();
    window->OnFileLoadPose();
    EXPECT_EQ(dialogs.Shown().size(), shown);
    EXPECT_EQ(Texts().mid(Texts().size() - 2), (QStringList{"No Avatars.", "No Avatars."}));
    // The general open tells it once the chosen filter gives the kind.
    dialogs.Choose(Write("walk.mtn", "x"), "Motion File (*.mtn)");
    window->OnFileLoad();
    EXPECT_EQ(dialogs.Shown().size(), shown + 1);
    EXPECT_EQ(Texts().back(), "No Avatars.");
    EXPECT_TRUE(Keys().isEmpty()) << Keys().join(",").toStdString();
}
