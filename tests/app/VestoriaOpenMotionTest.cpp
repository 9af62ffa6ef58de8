// The open rows of motions, BVH motions, poses and animations on the main
// window, offscreen, over a 3D scene holding a skinned avatar: each command's
// dialog and the folder it remembers, the transition question of a motion,
// a BVH file opened by path as a motion, the pose taken by the avatar, and
// files these loaders refuse, which change neither the avatar, nor the
// animations, nor the remembered folders.
#include "app/mainwindow/Vestoria.h"
#include "avatar/AnimationController.h"
#include "core/DialogMessageBox.h"
#include "core/STProgressManager.h"
#include "core/VersionInfo.h"
#include "core/frame/View3DBase.h"
#include "files/AnimationFiles.h"
#include "support/AvatarScene.h"
#include "support/MannequinFiles.h"
#include "support/SceneView3D.h"
#include "support/ScriptedFileDialogs.h"
#include "support/TestSeams.h"
#include "support/SettingsOrg.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <memory>

using namespace Sartorine;

namespace {

using SceneView = VstTest::SceneView3D;
// Tests below derive variants of this text with replace(): the joint names J0 and J2 and the frame
// row "0 20 0 0 0 20 0 40 0". QByteArray::replace leaves the bytes alone when it finds no match,
// so a change to the BVH text must be carried into those calls, or a variant silently equals the
// plain file.
constexpr const char* kMotionBvh = VstTest::kTwoJointBvh;

// A window whose 3D view, pose-type question and thumbnail come from the test: the view is a
// member scene, the question is answered from poseType, and the picture needs no rendering. The
// scene dies with the window, so whatever hangs under it has to go first.
class MotionWindow : public Vestoria {
public:
    using Vestoria::Vestoria;
    View3DBase* GetView3D() override { return &view; }
    // Keeps each title it is asked with and returns at once, so a test can tell from titles both
    // that the question came up and that it did not.
    int AskPoseType(const QString& title) override
    {
        titles << title;
        return poseType;
    }
    // Allocates a new picture on each call and keeps no pointer to it, so freeing it falls to the
    // caller.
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

// Each test starts with an avatar loaded into the window's scene, an empty "Path" settings file in
// a scratch folder, and scripted dialogs and messages. Much of the state is global (gLibrary, the
// QSettings path), so what SetUp replaces there TearDown puts back or clears.
class OpenMotionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gLibrary.Initialize();
        FillStartupVersionInfo(VersionInfo::Instance());
        // QSettings cannot report a path given to setPath, so the standard user location is noted
        // here and handed back in TearDown.
        previousSettings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        // Affects only QSettings objects made from now on. It therefore comes before the window
        // exists, and the folders remembered by the tests stay out of the user's own settings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, VstTest::MakeScratchFolder());
        previousProgress = gLibrary.progress;
        // The fixture's own manager takes the global place, so a test can ask whether an open left
        // a progress display active.
        gLibrary.progress = &progress;
        folder = VstTest::MakeScratchFolder();
        window = std::make_unique<MotionWindow>(nullptr, nullptr, nullptr, QString());
        gLibrary.mainFrame = window.get();
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::yellow);
        for (const char* name : {"skinA.png", "skinB.png"}) ASSERT_TRUE(image.save(folder + "/" + name));
        const QString body = Write("body.dae", QByteArray::fromStdString(VstTest::AvatarBodyDocument()));
        ASSERT_TRUE(LoadAvatarModel(window->view, body, 1.0f, false, 0, 1, 2, false, false, false, false, true));
        // A null here means a missing name or a node that is not a Transformer3D. The order
        // matters: the pose test skips entry 0 and derives each angle from the index.
        for (const char* name : {"J0", "j_l_ankle", "J2", "j_c_headTip"}) {
            joints.push_back(Find(name));
            ASSERT_TRUE(joints.back()) << name;
        }
        // Done last, so that whatever the loading above wrote is gone and a key found later comes
        // from the test's own open.
        QSettings(Org(), "Path").clear();
    }
    void TearDown() override
    {
        // The order follows who uses whom: the motions go before the avatar they move, the avatar
        // before the window whose view holds its nodes, and the global window pointer is nulled
        // before the window is destroyed.
        gLibrary.avatarMotion.ClearMotions();
        gLibrary.avatar.Unload();
        gLibrary.mainFrame = nullptr;
        window.reset();
        progress.End();
        // The manager is a member of the fixture and dies soon after this, so the global pointer
        // must not keep its address.
        gLibrary.progress = previousProgress;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, previousSettings);
        gLibrary.ClearAll();
    }

    // Replaces a file of the same name, which the BVH test relies on to change a file in mid-open.
    // The file is closed when f goes out of scope, so the returned path names complete contents.
    // EXPECT is used because ASSERT needs a function returning void.
    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder + "/" + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }
    // Searches the whole scene, not just the avatar, and takes the first node of that name. The
    // result is null when there is none or when that node is not a Transformer3D.
    Transformer3D* Find(const QString& name) const
    {
        std::vector<Transformer*> nodes;
        Transformer::CollectSubtree(window->view.root, nodes);
        for (Transformer* t : nodes)
            if (t->name == name) return dynamic_cast<Transformer3D*>(t);
        return nullptr;
    }
    // Copies the local matrices in the order CollectNodes gives, so two snapshots can be compared
    // entry by entry as long as the joint tree is the same. The avatar must be loaded, since its
    // root is used unchecked.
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
    // "Path" is the application name in this constructor, so allKeys() and clear() act on a
    // settings file of its own rather than on a group. A fresh QSettings on each call sees what
    // the window has written.
    QStringList Keys() const { return QSettings(Org(), "Path").allKeys(); }
    QString Key(const char* key) const { return QSettings(Org(), "Path").value(key).toString(); }
    // Holds every text shown since the test began. Tests that care about one step note the size
    // first and look at mid(before).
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
    // Built with the fixture, before SetUp makes the window, so a file dialog or message from any
    // later step already meets the script.
    VstTest::ScriptedFileDialogs dialogs;
    VstTest::ScriptedMessages messages;
    std::unique_ptr<MotionWindow> window;
    // Plain pointers to nodes owned elsewhere, good only while SetUp's avatar is loaded. The test
    // that loads the mannequin looks its joints up anew.
    std::vector<Transformer3D*> joints;
};

// Compared letter for letter with the shown text. In the BVH test it also decides which box gets
// an answer and which is closed.
const QString kTransition = "Do you want to create transition animation from the current pose to the "
                            "start of the motion file?";

} // namespace

TEST_F(OpenMotionTest, MotionsAndBvhFilesOpenWithTheTransitionQuestionAndRememberTheirFolder)
{
    const QString bvh = Write("walk.bvh", kMotionBvh);
    // A BVH file by path opens as a motion; NO: no transition.
    messages.Answer("NO");
    ASSERT_TRUE(window->OpenFilePath(bvh));
    EXPECT_EQ(Texts(), QStringList{kTransition});
    EXPECT_EQ(Animations(), std::vector<QString>{"walk.bvh"});
    EXPECT_FALSE(gLibrary.avatarMotion.running);
    // What is remembered is the folder with its closing slash, not the file's path.
    EXPECT_EQ(Key("CurrentMotionFilePath"), folder + "/");
    EXPECT_EQ(Key("LastFilePath"), folder + "/");
    EXPECT_TRUE(window->view.running);
    EXPECT_FALSE(progress.IsActive());

    // Its motion as a motion file, opened by the command; YES: the
    // transition from the current pose comes first.
    const QString mtn = folder + "/walk.mtn";
    // The file is written from the motion still loaded, so this must precede ClearMotions.
    gLibrary.avatar.SaveMotionFile(mtn, true);
    ASSERT_TRUE(QFile::exists(mtn));
    gLibrary.avatarMotion.ClearMotions();
    // Without clearing the keys as well as the motions, the expectations below could be met by
    // what the first open left.
    QSettings(Org(), "Path").clear();
    dialogs.Choose(mtn);
    messages.Answer("YES");
    window->OnFileLoadMotion();
    // One dialog in all: the open by path above showed none.
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].filter, "Motion File (*.mtn *.bvh)");
    EXPECT_EQ(Texts().size(), 2);
    // A single title, though two files have been opened: the BVH file did not bring up the type
    // question, the motion file did.
    EXPECT_EQ(window->titles, QStringList{"Load Motion Type"});
    EXPECT_EQ(Animations(), (std::vector<QString>{"walk.mtn", "Transition"}));
    EXPECT_EQ(Key("CurrentMotionFilePath"), folder + "/");

    // A BVH file picked in the motion dialog is read as one.
    dialogs.Choose(bvh);
    messages.Answer("NO");
    window->OnFileLoadMotion();
    EXPECT_EQ(Texts().size(), 3);
    // The motion file and its transition are gone, so this open replaced the list instead of
    // adding to it.
    EXPECT_EQ(Animations(), std::vector<QString>{"walk.bvh"});
}

// A BVH file is read once for its check and its load: the motion loaded
// is the one checked before the transition question, whatever the file
// holds once it is answered, and it poses the avatar as the same file
// loaded directly does.
TEST_F(OpenMotionTest, ABvhOpenLoadsTheMotionItChecked)
{
    // The direct load reads with the library's current scale, axes and signs. The comparison below
    // holds only while the window's open uses the same values.
    const AnimationParameter p = gLibrary.GetAnimationParameter();
    ASSERT_TRUE(gLibrary.avatar.LoadBvhFile(Write("plain.bvh", kMotionBvh), false, p.scale,
                                            p.axes[0], p.axes[1], p.axes[2], p.negate[0],
                                            p.negate[1], p.negate[2]));
    const float times[] = {0.0f, 0.25f, 0.5f, 1.0f};
    std::vector<std::vector<Matrix4>> plain;
    for (float t : times) {
        gLibrary.avatarMotion.SetTime(AnimationController::AllAnimations, t, 0.0);
        plain.push_back(Locals());
    }
    // Each row is what the file becomes while the question is on screen. "another motion" is the
    // subtle one: it still has the form of a BVH, so a second read would raise no error and only
    // the compared poses would give it away.
    const struct {
        const char* name;
        QByteArray later; // empty: the file is removed
    } cases[] = {
        {"damaged", "HIERARCHY\nROOT J0\n"},
        {"another motion",
         QByteArray(kMotionBvh).replace("0 20 0 0 0 20 0 40 0", "0 5 0 0 0 90 0 90 0")},
        {"removed", QByteArray()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Written afresh for each row, because the row before has damaged, changed or removed the
        // file.
        const QString path = Write("walk.bvh", kMotionBvh);
        QStringList shown;
        {
            VstTest::ScriptedMessages inner;
            // Runs between the check and the load: it swaps or removes the file, then answers NO.
            // It refers to locals of this pass of the loop, so the open has to happen inside the
            // same block.
            DialogMessageBox::SetPresenter([&](DialogMessageBox& box) {
                shown << box.GetText();
                // An unexpected box is noted and closed, so it fails the comparison of shown texts
                // instead of waiting for an answer.
                if (box.GetText() != kTransition) {
                    box.close();
                    return;
                }
                if (c.later.isEmpty())
                    EXPECT_TRUE(QFile::remove(path));
                else
                    Write("walk.bvh", c.later);
                EXPECT_TRUE(box.ClickButton("NO"));
            });
            EXPECT_TRUE(window->OpenFilePath(path));
        }
        EXPECT_EQ(shown, QStringList{kTransition});
        ASSERT_EQ(Animations(), std::vector<QString>{"walk.bvh"});
        for (size_t k = 0; k < std::size(times); ++k) {
            gLibrary.avatarMotion.SetTime(AnimationController::AllAnimations, times[k], 0.0);
            // Compared exactly, with no tolerance: the same motion read the same way has to give
            // the same floats.
            EXPECT_TRUE(Locals() == plain[k]) << times[k];
        }
    }
}

namespace {

// A walker of a common motion-capture skeleton in T pose, the avatar's way
// up and forward, in centimetres: joint names with the naming's prefix,
// parents and offsets. The motion library's naming has joints between the
// hips and the legs and a back joint below the spine, which match nothing.
struct MocapJoint {
    const char* name;
    // Index of an earlier entry, or -1 for the root.
    int parent;
    double offset[3];
};
// With library set there are 24 joints: 6 from hips to head and 9 on each side. Three of them
// (LowerBack, LHipJoint, RHipJoint) match nothing, which leaves the 21 in the expected message.
// Otherwise there are 6 + 2 * 8 = 22, all matched.
std::vector<MocapJoint> MocapSkeleton(bool library)
{
    std::vector<MocapJoint> j = {{"Hips", -1, {0, 0, 0}}};
    // Returns the new joint's index for use as a parent. In a nested call the inner joint is
    // pushed first, so parents stand before their children.
    const auto add = [&](const char* name, int parent, double x, double y, double z) {
        j.push_back({name, parent, {x, y, z}});
        return int(j.size()) - 1;
    };
    // Both spines put the chest 36 above the hips, 2 + 10 + 24 or 10 + 12 + 14, so everything hung
    // on it is the same for the two namings.
    int chest;
    if (library) {
        const int back = add("LowerBack", 0, 0, 2, 0);
        const int spine = add("Spine", back, 0, 10, 0);
        chest = add("Spine1", spine, 0, 24, 0);
    } else {
        const int spine = add("Spine", 0, 0, 10, 0);
        const int spine1 = add("Spine1", spine, 0, 12, 0);
        chest = add("Spine2", spine1, 0, 14, 0);
    }
    add("Head", add("Neck", chest, 0, 16, 0), 0, 9, 2);
    for (int side : {1, -1}) {
        const bool left = side > 0;
        const int shoulder = add(left ? "LeftShoulder" : "RightShoulder", chest, side * 4.0, 12, 0);
        const int arm = add(left ? "LeftArm" : "RightArm", shoulder, side * 14.0, 0, 0);
        add(left ? "LeftHand" : "RightHand",
            add(left ? "LeftForeArm" : "RightForeArm", arm, side * 27.0, 0, 0), side * 24.0, 0, 0);
        int hip = 0;
        double x = side * 9.0, y = -6;
        // The extra hip joint takes over the whole offset and the thigh then gets none, so the
        // thigh starts at (9, -6) from the hips on the left side in either naming.
        if (library) {
            hip = add(left ? "LHipJoint" : "RHipJoint", 0, x, y, 0);
            x = y = 0;
        }
        const int up = add(left ? "LeftUpLeg" : "RightUpLeg", hip, x, y, 0);
        // 40 down to the ankle's 39 makes a leg of 79, the number the test divides the avatar's
        // leg by.
        const int knee = add(left ? "LeftLeg" : "RightLeg", up, 0, -40, 0);
        add(left ? "LeftToeBase" : "RightToeBase",
            add(left ? "LeftFoot" : "RightFoot", knee, 0, -39, 0), 0, -5, 12);
    }
    return j;
}

// Two frames: at rest standing, then the left thigh 30 degrees about X, the
// left arm 60 degrees down about Z and the hips 10 further along X.
QByteArray MocapWalk(bool library, const QByteArray& prefix)
{
    const std::vector<MocapJoint> joints = MocapSkeleton(library);
    QByteArray text = "HIERARCHY\n";
    // Joints in the order they are written, depth first. The frame rows must list channels in this
    // order, which differs from the index order: the left leg is added before the right shoulder
    // but written after it.
    std::vector<int> order;
    // A std::function, since the lambda has to call itself by name.
    std::function<void(int, int)> write = [&](int j, int depth) {
        const QByteArray indent(depth * 2, ' ');
        text += indent + (depth ? "JOINT " : "ROOT ") + prefix + joints[size_t(j)].name + "\n" +
                indent + "{\n";
        text += indent + QByteArray("  OFFSET %1 %2 %3\n")
                             .replace("%1", QByteArray::number(joints[size_t(j)].offset[0]))
                             .replace("%2", QByteArray::number(joints[size_t(j)].offset[1]))
                             .replace("%3", QByteArray::number(joints[size_t(j)].offset[2]));
        text +=
            indent +
            (depth ? "  CHANNELS 3 Zrotation Xrotation Yrotation\n"
                   : "  CHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n");
        order.push_back(j);
        bool leaf = true;
        for (size_t c = 0; c < joints.size(); ++c)
            if (joints[c].parent == j) {
                write(int(c), depth + 1);
                leaf = false;
            }
        if (leaf)
            text += indent + "  End Site\n" + indent + "  {\n" + indent + "    OFFSET 0 5 0\n" +
                    indent + "  }\n";
        text += indent + "}\n";
    };
    write(0, 0);
    // At half a second a frame, the second frame falls at 0.5, the later of the two times the test
    // samples.
    text += "MOTION\nFrames: 2\nFrame Time: 0.5\n";
    for (int frame = 0; frame < 2; ++frame) {
        QByteArray line;
        for (int j : order) {
            const QByteArray name = joints[size_t(j)].name;
            double z = 0, x = 0;
            if (frame == 1 && name == "LeftUpLeg") x = 30;
            // Minus 60 about Z takes the arm from (1, 0, 0) to (cos 60, -sin 60, 0), about (0.5,
            // -0.87, 0). The 30 about X takes the thigh from (0, -1, 0) to about (0, -0.87, -0.5).
            if (frame == 1 && name == "LeftArm") z = -60;
            // The root has three position channels before its rotations. Its part of the second
            // row is "10 90 0 0 0 0", and a row of the 24-joint skeleton holds 75 numbers.
            if (j == 0) line += QByteArray::number(frame ? 10 : 0) + " 90 0 ";
            line += QByteArray::number(z) + " " + QByteArray::number(x) + " 0 ";
        }
        text += line.trimmed() + "\n";
    }
    return text;
}

// Recomputes the world matrix along the chain from the root before reading it, so the place
// follows local matrices changed since.
Vector3 WorldPlace(Transformer3D* node)
{
    node->ComputeWorldFromRoot();
    return node->worldMatrix.GetTranslation();
}

} // namespace

// A motion of each common naming, opened from the motion dialog, is matched
// to the avatar's joints by the name table and said so; the avatar's joints
// then point as the motion's bones do, keep their own lengths, and the
// pelvis travels by the motion's root scaled to the avatar's legs.
TEST_F(OpenMotionTest, MotionsOfTheCommonNamingsMoveTheAvatarsJoints)
{
    ASSERT_TRUE(LoadAvatarModel(window->view,
                                VstTest::MannequinFile("Model/Avatar/Body/mannequin.dae"), 1.0f,
                                false, 0, 1, 2, false, false, false, false, true));
    const auto node = [&](const char* name) {
        Transformer3D* n = Find(QLatin1String(name));
        EXPECT_TRUE(n) << name;
        return n;
    };
    Transformer3D *hip = node("j_l_upleg"), *knee = node("j_l_lowleg"), *arm = node("j_l_upperarm"),
                  *elbow = node("j_l_lowarm"), *pelvis = node("pelvis");
    ASSERT_TRUE(hip && knee && arm && elbow && pelvis);
    // Lengths and the pelvis place are taken before any motion is opened; they are the rest values
    // every later pose is measured against.
    const float thigh = (WorldPlace(knee) - WorldPlace(hip)).Length();
    const float upperArm = (WorldPlace(elbow) - WorldPlace(arm)).Length();
    const Vector3 standing = WorldPlace(pelvis);
    // The avatar's leg (hip to knee to ankle) over the motion's, 79.
    const float legRatio =
        (thigh + (WorldPlace(node("j_l_ankle")) - WorldPlace(knee)).Length()) / 79.0f;
    const float rad = 3.14159265f / 180.0f;

    struct Case {
        const char* name;
        bool library;
        QByteArray prefix;
        QString said;
    } cases[] = {
        {"the motion library's", true, "",
         "21 of the motion's 24 joints were matched to the avatar's joints "
         "by their common names; the others move nothing."},
        {"the character tools'", false, "mixamorig:",
         "All 22 of the motion's joints were matched to the avatar's joints by their common "
         "names."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Write(QStringLiteral("walk.bvh"), MocapWalk(c.library, c.prefix));
        const int before = Texts().size();
        dialogs.Choose(path);
        messages.Answer("NO");
        window->OnFileLoadMotion();
        // The order counts: first the transition question, then the report of matched joints.
        EXPECT_EQ(Texts().mid(before), (QStringList{kTransition, c.said}));
        ASSERT_EQ(Animations(), std::vector<QString>{"walk.bvh"});

        struct Pose {
            float time;
            Vector3 thighWay, armWay;
            float travel;
        } poses[] = {
            {0.0f, Vector3(0, -1, 0), Vector3(1, 0, 0), 0.0f},
            {0.5f, Vector3(0, -std::cos(30 * rad), -std::sin(30 * rad)),
             Vector3(std::cos(60 * rad), -std::sin(60 * rad), 0), 10.0f},
        };
        for (const Pose& p : poses) {
            SCOPED_TRACE(p.time);
            gLibrary.avatarMotion.SetTime(AnimationController::AllAnimations, p.time, 0.0);
            const Vector3 thighNow = WorldPlace(knee) - WorldPlace(hip);
            const Vector3 armNow = WorldPlace(elbow) - WorldPlace(arm);
            EXPECT_NEAR(thighNow.Length(), thigh, 0.01f);
            EXPECT_NEAR(armNow.Length(), upperArm, 0.01f);
            for (int k = 0; k < 3; ++k) {
                // Dividing by the rest length turns the bone into a direction, which is comparable
                // with the motion's although the bones differ in length.
                EXPECT_NEAR(thighNow[k] / thigh, p.thighWay[k], 1e-3f) << k;
                EXPECT_NEAR(armNow[k] / upperArm, p.armWay[k], 1e-3f) << k;
            }
            const Vector3 pelvisNow = WorldPlace(pelvis);
            // The root's 10 along X is scaled by the ratio of the legs: an avatar leg of 158
            // against 79 would move the pelvis by 20.
            EXPECT_NEAR(pelvisNow.x - standing.x, p.travel * legRatio, 0.05f);
            EXPECT_NEAR(pelvisNow.z, standing.z, 0.05f);
        }
    }
}

TEST_F(OpenMotionTest, APoseOpensOntoTheAvatarAndAnAnimationFileReplacesTheAnimations)
{
    // Turns every listed joint but the first about Z by its own angle, 0.3, 0.6 and 0.9 radians,
    // so a pose landing on the wrong joint shows. Only the rotation entries are written; the
    // offsets stay.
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
    // Drops the rotations and keeps the offsets, so the turned pose can come back only from the
    // file.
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
    // Taken as stored, the matrices come back exactly; the load through the dialog above is held
    // to 1e-4 only.
    EXPECT_TRUE(Locals() == posed);
    // A value other than 1, so the result tells a pose that was taken from the answer to the
    // question.
    window->poseType = 2;
    EXPECT_EQ(window->LoadPoseOfType(Write("bad.pos", "Version: 1.3\nJointCount: 0\n"), 0), 2);
    EXPECT_EQ(window->titles, QStringList{"Load Pose Type"});
    EXPECT_EQ(Texts(), QStringList{"Failed to load the Pose file because this file is an invalid version."});
    EXPECT_TRUE(Locals() == posed);

    ASSERT_TRUE(gLibrary.avatar.LoadBvhFile(Write("walk.bvh", kMotionBvh), false, 1, 0, 1, 2, false,
                                            false, false));
    const QString anm = folder + "/walk.anm";
    SaveAnimationFile(window->view, anm, true);
    ASSERT_TRUE(QFile::exists(anm));
    // Cleared so that the name found afterwards must have come from the animation file.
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
    // A motion is loaded first so that a refused file has something it could wrongly replace.
    ASSERT_TRUE(gLibrary.avatar.LoadBvhFile(Write("walk.bvh", kMotionBvh), false, 1, 0, 1, 2, false,
                                            false, false));
    const std::vector<QString> animations = Animations();
    const std::vector<Matrix4> locals = Locals();
    // Every row leaves answer empty, so the transition question must not appear and the message
    // has to stand alone. The pose row gives its length of 8 explicitly, because its bytes contain
    // zeros that would otherwise end the text.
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
         Write("other.bvh",
               QByteArray(kMotionBvh).replace("J0", "Hips").replace("J2", "LHipJoint")),
         "", "None of the motion's joints matches the avatar."},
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
        // The result is not looked at; a refusal is judged by the message and by the state
        // compared below.
        window->OpenFilePath(c.path);
        const QStringList texts = Texts().mid(before);
        // The animation row has no message to compare, so for it only the unchanged state counts.
        if (!c.message.isEmpty()) EXPECT_EQ(texts.join("|"), (c.answer.isEmpty() ? "" : kTransition + "|") + c.message);
        EXPECT_EQ(Animations(), animations);
        EXPECT_TRUE(Locals() == locals);
        EXPECT_TRUE(Keys().isEmpty()) << Keys().join(",").toStdString();
        EXPECT_TRUE(window->view.running);
        EXPECT_FALSE(progress.IsActive());
    }
    // Without an avatar a motion is refused before its dialog.
    gLibrary.avatarMotion.ClearMotions();
    // TearDown unloads once more, so Unload has to accept an avatar that is already gone.
    gLibrary.avatar.Unload();
    const size_t shown = dialogs.Shown().size();
    window->OnFileLoadMotion();
    window->OnFileLoadPose();
    EXPECT_EQ(dialogs.Shown().size(), shown);
    EXPECT_EQ(Texts().mid(Texts().size() - 2), (QStringList{"No Avatars.", "No Avatars."}));
    // The general open tells it once the chosen filter gives the kind.
    dialogs.Choose(Write("walk.mtn", "x"), "Motion File (*.mtn)");
    window->OnFileLoad();
    // Here the dialog does appear, since the kind is known only from the filter picked in it. The
    // file's content "x" plays no part: the missing avatar is reported, not the bad data.
    EXPECT_EQ(dialogs.Shown().size(), shown + 1);
    EXPECT_EQ(Texts().back(), "No Avatars.");
    // Even a file accepted in the dialog leaves no remembered folder when the open is then
    // refused.
    EXPECT_TRUE(Keys().isEmpty()) << Keys().join(",").toStdString();
}
