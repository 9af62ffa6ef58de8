// The pose file: the round trip of both load types (also onto a body of
// other bone lengths), the compatibility check and the question it saves,
// the transition into a pose, the older text forms, one table of damaged
// files that change nothing, and the pose inside the avatar file.
#include "avatar/AnimationController.h"
#include "avatar/ArticulatedBodyAnimation.h"
#include "core/FileContainer.h"
#include "core/Utility.h"
#include "document/AvatarFile.h"
#include "support/AvatarScene.h"
#include "support/RecordFiles.h"

#include <QFile>

#include <cmath>
#include <cstring>

using namespace Sartorine;
using namespace VstTest;

namespace {

// Saves poses of a small body with four named joints, loads them again and compares local matrices
// with copies taken earlier. The usual path is Turn, Save, ShowRest and a load, either directly
// through LoadPoseFile or through LoadPoseAsAnimation, which may ask the frame for the pose type.
// Other tests write text forms by hand or patch the binary payload byte by byte. State is shared
// through gLibrary: its avatar, its main frame, the remembered pose path and the motion
// controller. A refused load is judged by all that must stay as it was, so tests set the path to a
// known value first.
Matrix4 TurnZ(float degrees, const Vector3& t)
{
    const float a = degrees * 3.14159265f / 180.0f, c = std::cos(a), s = std::sin(a);
    Matrix4 m;
    m.m[0] = c;
    m.m[1] = s;
    m.m[4] = -s;
    m.m[5] = c;
    m.SetTranslation(t);
    return m;
}

// The matrices come in the order in which CollectNodes visits the tree. Two results can be
// compared by index as long as no node was added, removed or moved between the calls.
std::vector<Matrix4> Locals(Transformer3D* top)
{
    std::vector<Transformer3D*> nodes;
    top->CollectNodes(nodes);
    std::vector<Matrix4> out;
    for (Transformer3D* n : nodes) out.push_back(n->localMatrix);
    return out;
}

bool Near(const Matrix4& a, const Matrix4& b, float tolerance = 1e-4f)
{
    for (int i = 0; i < 16; ++i)
        if (std::fabs(a.m[i] - b.m[i]) > tolerance) return false;
    return true;
}

// The payload of a pose container: the binary form as a plain file has it.
QByteArray Payload(const QString& path)
{
    FileContainer container(path, StorageStream, FileKindPos, "r");
    FILE* f = nullptr;
    QByteArray out;
    // An empty result stands for a container that could not give its payload; the damage test
    // checks the size before it patches anything.
    if (!container.GetPayloadFile(&f)) return out;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, int(n));
    return out;
}

// Overwrites four bytes in place, so at + 4 must not exceed the size. The call to data() detaches
// a shared QByteArray first, which keeps the payload that the copy came from unchanged.
void PutInt(QByteArray& bytes, int at, int32_t value) { std::memcpy(bytes.data() + at, &value, 4); }

// A main window whose pose-type question answers from a script.
class PoseFrame : public ThumbnailFrame {
public:
    int AskPoseType(const QString&) override
    {
        ++asked;
        return answer;
    }
    int answer = 0;
    int asked = 0;
};

class PoseFiles : public AvatarScene {
protected:
    void SetUp() override
    {
        AvatarScene::SetUp();
        // Set before the model loads, so that whatever looks for the main frame from here on finds
        // the one with the scripted answer.
        gLibrary.mainFrame = &poseFrame;
        ASSERT_TRUE(LoadModel(WriteBody()));
        // Listed from the first joint downwards, and the tests rely on that order: joints[3] hangs
        // below joints[2]. The pointers belong to the model loaded now and must be looked up again
        // after another LoadModel.
        for (const char* name : {"J0", "j_l_ankle", "J2", "j_c_headTip"}) {
            joints.push_back(Find(name));
            ASSERT_TRUE(joints.back()) << name;
        }
    }
    Avatar& A() { return gLibrary.avatar; }
    // The same-named node of the rest pose.
    Transformer3D* Rest(Transformer3D* node)
    {
        std::vector<Transformer*> nodes;
        Transformer::CollectSubtree(A().restPose, nodes);
        for (Transformer* t : nodes)
            if (t->name == node->name) return dynamic_cast<Transformer3D*>(t);
        return nullptr;
    }
    // Every joint below the first turned by its own angle.
    void Turn(float degrees)
    {
        for (size_t j = 1; j < joints.size(); ++j)
            joints[j]->SetLocalMatrix(TurnZ(degrees * float(j), joints[j]->localMatrix.GetTranslation()));
        // Setting local matrices is followed by one update from the root, so that world matrices
        // agree with them before anything is saved or measured.
        A().root->UpdateWorldMatrix();
    }
    void ShowRest()
    {
        // Puts back the four joints and no other node; a test that moves the armature has to
        // restore it itself.
        for (Transformer3D* j : joints) j->SetLocalMatrix(Rest(j)->localMatrix);
        A().root->UpdateWorldMatrix();
    }
    QString Save(const QString& name)
    {
        const QString path = dir.filePath(name);
        // An EXPECT, as the ASSERT forms return without a value and so cannot stand in a function
        // that returns the path.
        EXPECT_TRUE(A().SavePoseFile(path));
        return path;
    }

    PoseFrame poseFrame;
    std::vector<Transformer3D*> joints;
};

} // namespace

TEST_F(PoseFiles, AStoredPoseComesBackExactlyAndIsRemembered)
{
    Turn(20.0f);
    const std::vector<Matrix4> posed = Locals(A().root);
    const QString path = Save("turned.pos");
    EXPECT_EQ(gLibrary.poseFile.path, path);
    EXPECT_EQ(FileContainer(path).GetKind(), FileKindPos);

    ShowRest();
    // Saving has already remembered this path. It is overwritten so that the check after the load
    // proves that loading sets it too.
    gLibrary.poseFile.SetFilePath("NULL");
    bool ok = false;
    EXPECT_EQ(A().LoadPoseFile(path, false, true, Avatar::PoseAsStored, false, &ok), nullptr);
    EXPECT_TRUE(ok);
    // Compared without tolerance: the binary form must give back the same floats, bit rounding
    // included.
    EXPECT_TRUE(Locals(A().root) == posed);
    EXPECT_EQ(gLibrary.poseFile.path, path);
    EXPECT_TRUE(Texts().empty());
    // The skin followed its joints.
    EXPECT_TRUE(Near(joints[3]->worldMatrix,
                     joints[2]->worldMatrix.Multiply(joints[3]->localMatrix)));
}

TEST_F(PoseFiles, ARelativePoseKeepsTheAvatarsBoneLengthsAndTheStoredOneBringsItsOwn)
{
    Turn(30.0f);
    const QString path = Save("turned.pos");
    const std::vector<Matrix4> stored = Locals(A().root);
    // Now a shorter body of the same structure, standing at rest.
    for (Transformer3D* j : {joints[1], joints[2], joints[3]})
        for (Transformer3D* n : {j, Rest(j)})
            n->SetLocalMatrix(Matrix4::Translation(Rest(j)->localMatrix.GetTranslation() * 0.8f));
    A().root->UpdateWorldMatrix();
    const std::vector<Matrix4> shortRest = Locals(A().root);

    // The body is now a fifth shorter than the one in the file, yet the pose must count as
    // compatible, and no question may be asked for it.
    ASSERT_TRUE(A().IsPoseCompatible(path, false));
    EXPECT_TRUE(LoadPoseAsAnimation(*scene, path, false, false, false));
    EXPECT_EQ(poseFrame.asked, 0);
    for (size_t j = 1; j < joints.size(); ++j) {
        // The rotation comes from the file, for instance 60 degrees for joint 2, while the
        // translation is that of the shortened rest pose.
        const Matrix4 expected =
            TurnZ(30.0f * float(j), Rest(joints[j])->localMatrix.GetTranslation());
        EXPECT_TRUE(Near(joints[j]->localMatrix, expected)) << j;
    }
    EXPECT_TRUE(Near(joints[0]->localMatrix, Rest(joints[0])->localMatrix));

    // The stored type puts the file's own matrices, bone lengths and all.
    bool ok = false;
    A().LoadPoseFile(path, false, true, Avatar::PoseAsStored, false, &ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(Locals(A().root) == stored);
    EXPECT_FALSE(Locals(A().root) == shortRest);
}

TEST_F(PoseFiles, AMovedJointNeedsTheQuestionAndACancelLoadsNothing)
{
    Turn(15.0f);
    const QString turned = Save("turned.pos");
    // The nodes above the skeleton do not count in the check.
    Transformer3D* armature = Find("Armature");
    ASSERT_TRUE(armature);
    // Proves by the order of ids that the armature lies between the model root and the first
    // skeleton joint; otherwise shifting it would not test what is meant here.
    ASSERT_TRUE(A().modelRootIds[0] < armature->id && armature->id < A().skeletonRootIds[0]);
    armature->SetLocalMatrix(Matrix4::Translation(Vector3(5, 0, 0)));
    EXPECT_TRUE(A().IsPoseCompatible(Save("shifted.pos"), false));
    armature->SetLocalMatrix(Rest(armature)->localMatrix);

    // Turn(15) had already given joint 2 its 30 degrees, so the moved file differs from the turned
    // one by the shift of 1 along y alone. That shift is what makes the check fail.
    joints[2]->SetLocalMatrix(
        TurnZ(30.0f, joints[2]->localMatrix.GetTranslation() + Vector3(0, 1.0f, 0)));
    const QString moved = Save("moved.pos");
    EXPECT_FALSE(A().IsPoseCompatible(moved, false));
    EXPECT_TRUE(A().IsPoseCompatible(turned, false));

    ShowRest();
    const std::vector<Matrix4> rest = Locals(A().root);
    // An answer of 2 cancels: the question is counted, the load reports false and no joint moves.
    poseFrame.answer = 2;
    EXPECT_FALSE(LoadPoseAsAnimation(*scene, moved, false, false, false));
    EXPECT_EQ(poseFrame.asked, 1);
    EXPECT_TRUE(Locals(A().root) == rest);
    // The stored type, chosen, takes the moved joint as it is.
    poseFrame.answer = Avatar::PoseAsStored;
    EXPECT_TRUE(LoadPoseAsAnimation(*scene, moved, false, false, false));
    EXPECT_EQ(poseFrame.asked, 2);
    // Element 13 is the y part of the translation, so the joint must stand exactly the stored 1
    // above its rest position.
    EXPECT_NEAR(joints[2]->localMatrix.m[13], Rest(joints[2])->localMatrix.m[13] + 1.0f, 1e-4f);
}

// A pose saved on a body whose joints have other names, its pelvis sunk
// far below the floor, loaded onto this body: before, the joints paired by
// position took it and the avatar's lowest point went down with it.
TEST_F(PoseFiles, APoseOfAnotherSkeletonLeavesTheAvatarAsItWasAndSaysSo)
{
    const std::string renamed = ReplaceWord(
        ReplaceWord(ReplaceWord(ReplaceWord(AvatarBodyDocument(), "J0", "hips"), "j_l_ankle", "knee"),
                    "J2", "spine"),
        "j_c_headTip", "tip");
    ASSERT_TRUE(LoadModel(Write("other.dae", renamed)));
    Transformer3D* hips = Find("hips");
    // Finding hips but no J0 shows that the renaming reached the loaded model, without which the
    // pose would fit and the test would prove nothing.
    ASSERT_TRUE(hips && !Find("J0"));
    hips->SetLocalMatrix(TurnZ(40.0f, hips->localMatrix.GetTranslation() - Vector3(0, 900, 0)));
    A().root->UpdateWorldMatrix();
    const QString foreign = Save("other.pos");

    ASSERT_TRUE(LoadModel(WriteBody()));
    Transformer3D* j0 = Find("J0");
    ASSERT_TRUE(j0);
    // Taken from the newly loaded body, which has the usual names but is another set of nodes than
    // the one SetUp looked up.
    const std::vector<Matrix4> before = Locals(A().root);
    Vector3 low, high;
    ASSERT_TRUE(A().GetBoundingBox(low, high));
    const float lowest = low.y;

    struct Case {
        const char* name;
        bool asTransition;
        int type;
    };
    for (const Case& c : {Case{"stored", false, Avatar::PoseAsStored},
                          Case{"relative", false, Avatar::PoseRelativeToRest},
                          Case{"transition", true, Avatar::PoseAsStored}}) {
        SCOPED_TRACE(c.name);
        const size_t shown = Texts().size();
        gLibrary.poseFile.SetFilePath("NULL");
        // Starts as true, so the load has to clear it; a refusal that forgot to report would be
        // noticed.
        bool ok = true;
        ArticulatedBodyAnimation* animation =
            A().LoadPoseFile(foreign, c.asTransition, c.type == Avatar::PoseAsStored, c.type, false, &ok);
        EXPECT_EQ(animation, nullptr);
        // A returned animation belongs to the caller. Null is expected, for which delete does
        // nothing, but a failing case would otherwise leak.
        delete animation;
        EXPECT_FALSE(ok);
        EXPECT_TRUE(Locals(A().root) == before);
        ASSERT_TRUE(A().GetBoundingBox(low, high));
        EXPECT_NEAR(low.y, lowest, 1e-3f) << "the avatar's lowest point";
        EXPECT_EQ(gLibrary.poseFile.path, "NULL");
        // Exactly one message for each refused load, and it must name a joint from either side.
        ASSERT_EQ(Texts().size(), shown + 1);
        EXPECT_TRUE(Texts().back().contains("hips") && Texts().back().contains("J0"))
            << Texts().back().toStdString();
    }
    // The window's own road: the question is not needed for a structure
    // alike, and the refusal leaves the controller empty.
    EXPECT_FALSE(LoadPoseAsAnimation(*scene, foreign, true, false, false));
    EXPECT_TRUE(gLibrary.avatarMotion.instances.empty());
    EXPECT_TRUE(Locals(A().root) == before);
}

// A pose of the same skeleton but for one joint of another name: the joints
// that match take it, the odd one and the joints below it keep theirs.
TEST_F(PoseFiles, OnlyTheJointsOfTheSameNameTakeThePose)
{
    Turn(20.0f);
    const QString spine = QStringLiteral("spine");
    // The name is changed just for the save, so the file says spine where the avatar has J2 again
    // by the time of loading.
    joints[2]->name = spine;
    const QString path = Save("renamed.pos");
    joints[2]->name = QStringLiteral("J2");
    std::vector<Matrix4> posed;
    for (Transformer3D* j : joints) posed.push_back(j->localMatrix);
    ShowRest();
    std::vector<Matrix4> rest;
    for (Transformer3D* j : joints) rest.push_back(j->localMatrix);

    bool ok = false;
    A().LoadPoseFile(path, false, true, Avatar::PoseAsStored, false, &ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(Texts().empty());
    EXPECT_TRUE(Near(joints[0]->localMatrix, posed[0]));
    // The first two joints stand above the mismatch and take the pose. Joint 3 has a matching
    // name, but it hangs below joint 2 and must therefore stay at rest as well.
    EXPECT_TRUE(Near(joints[1]->localMatrix, posed[1]));
    EXPECT_TRUE(Near(joints[2]->localMatrix, rest[2])) << "the joint of another name";
    EXPECT_TRUE(Near(joints[3]->localMatrix, rest[3])) << "below it";
}

// Hair and shoes hang under the joints but are no joints: a pose saved with
// them fits the body without them, and one saved without fits the dressed
// body.
TEST_F(PoseFiles, AccessoriesDoNotStandBetweenAPoseAndItsJoints)
{
    // Loads the two accessories and counts those with a parent other than the avatar root. An
    // ASSERT in a lambda leaves the lambda and not the test, so a failure is recorded while the
    // test goes on.
    const auto dress = [this] {
        for (const QString& path : {Write("hair.dae", AccessoryDocument({"hair"})), WriteShoe("left.dae", "shoes_l")})
            LoadAccessory(*scene, path, 1.0f, false, 0, 1, 2, false, false, false);
        std::vector<Transformer*> nodes;
        Transformer::CollectSubtree(A().root, nodes);
        int hung = 0;
        for (Transformer* t : nodes)
            if (auto* n = dynamic_cast<Transformer3D*>(t); n && n->accessory && n->parent != A().root) ++hung;
        ASSERT_EQ(hung, 2) << "hair and shoe under their joints";
    };
    // Looks the joints up by name instead of using Locals, because the accessory nodes make the
    // tree of the dressed body longer than that of the bare one and the indices would no longer
    // match.
    const auto jointLocals = [this] {
        std::vector<Matrix4> out;
        for (const char* name : {"J0", "j_l_ankle", "J2", "j_c_headTip"}) out.push_back(Find(name)->localMatrix);
        return out;
    };
    for (const bool dressedFirst : {true, false}) {
        SCOPED_TRACE(dressedFirst ? "saved dressed" : "loaded dressed");
        ASSERT_TRUE(LoadModel(WriteBody()));
        // LoadModel has put another body in place, so the joints that Turn works on have to be
        // found again.
        joints = {Find("J0"), Find("j_l_ankle"), Find("J2"), Find("j_c_headTip")};
        if (dressedFirst) dress();
        Turn(25.0f);
        const std::vector<Matrix4> posed = jointLocals();
        const QString path = Save("dressed.pos");
        ASSERT_TRUE(LoadModel(WriteBody()));
        joints = {Find("J0"), Find("j_l_ankle"), Find("J2"), Find("j_c_headTip")};
        if (!dressedFirst) dress();
        bool ok = false;
        A().LoadPoseFile(path, false, true, Avatar::PoseAsStored, false, &ok);
        EXPECT_TRUE(ok);
        const std::vector<Matrix4> now = jointLocals();
        for (size_t j = 0; j < posed.size(); ++j) EXPECT_TRUE(Near(now[j], posed[j])) << j;
    }
}

TEST_F(PoseFiles, AsATransitionThePoseIsReachedAfterAlmostOneAndAHalfSeconds)
{
    Turn(25.0f);
    const std::vector<Matrix4> posed = Locals(A().root);
    const QString path = Save("turned.pos");
    ShowRest();
    const std::vector<Matrix4> rest = Locals(A().root);
    AnimationController& controller = gLibrary.avatarMotion;
    // Both settings differ from what a plain check would notice: the transition must switch the
    // loop off, or the body would jump back to its start, and must leave the speed at 2.
    controller.loop = true;
    controller.playbackSpeed = 2.0f;

    bool ok = false;
    ArticulatedBodyAnimation* direct = A().LoadPoseFile(path, true, true, 0, false, &ok);
    ASSERT_TRUE(direct && ok);
    EXPECT_EQ(direct->name, "Transition");
    // The nearest float below 1.5; the comparison is exact.
    EXPECT_EQ(direct->endTime, 1.4999999f);
    // Making the animation must not move the body. The pose arrives when the controller is set to
    // its end time further down.
    EXPECT_TRUE(Locals(A().root) == rest);
    // Called directly, LoadPoseFile leaves the animation to its caller; through
    // LoadPoseAsAnimation it ends up in the controller.
    delete direct;

    EXPECT_TRUE(LoadPoseAsAnimation(*scene, path, true, true, false));
    ASSERT_EQ(controller.instances.size(), 1u);
    EXPECT_EQ(controller.instances[0].animation->name, "Transition");
    EXPECT_FALSE(controller.loop);
    EXPECT_EQ(controller.playbackSpeed, 2.0f);
    EXPECT_EQ(controller.currentTime, controller.startTime);
    EXPECT_TRUE(Locals(A().root) == rest);
    controller.SetTime(AnimationController::AllAnimations, controller.endTime, 0.0);
    const std::vector<Matrix4> reached = Locals(A().root);
    ASSERT_EQ(reached.size(), posed.size());
    for (size_t i = 0; i < posed.size(); ++i) EXPECT_TRUE(Near(reached[i], posed[i])) << i;
}

TEST_F(PoseFiles, TheOlderTextFormsKeepTheirVersionRules)
{
    // Names as the oldest files had them: with a suffix, and finger joints.
    for (Transformer3D* n : {joints[2], Rest(joints[2])}) n->name = "J2-node";
    for (Transformer3D* n : {joints[3], Rest(joints[3])}) n->name = "LeftFinger-node";
    const Matrix4 restJ3 = joints[3]->localMatrix;
    // Written row by row, so the translation is the last number of the first three rows: 0.1, 0.2
    // and 0.3. Version 1.0 multiplies it by 1000, which gives 100, 200 and 300, and the later two
    // take it as it stands.
    const char* matrix = "1 0 0 0.1 0 1 0 0.2 0 0 1 0.3 0 0 0 1\n";
    struct Case {
        const char* header;
        const char* names[2];
        Vector3 j2;
        // Versions 1.0 and 1.1 name joints without the suffix, and J2 must still find J2-node
        // while the finger is passed over. Version 1.2 carries the full names and moves the finger
        // too.
        bool fingerTaken;
    } cases[] = {
        {"Version: 1.0", {"J2", "LeftFinger"}, {100, 200, 300}, false},
        {"Version: 1.1", {"J2", "LeftFinger"}, {0.1f, 0.2f, 0.3f}, false},
        {"Version: 1.2", {"J2-node", "LeftFinger-node"}, {0.1f, 0.2f, 0.3f}, true},
    };
    for (const Case& c : cases) {
        ShowRest();
        joints[3]->SetLocalMatrix(restJ3);
        std::string text = std::string(c.header) + "\nJointCount: 2\n";
        for (const char* name : c.names) text += std::string(name) + "\n" + matrix;
        const QString path = Write("old.pos", text);
        // Nothing to compare there: such a file fits, and the check moves
        // nothing.
        const std::vector<Matrix4> before = Locals(A().root);
        EXPECT_TRUE(A().IsPoseCompatible(path, false));
        EXPECT_TRUE(Locals(A().root) == before) << c.header;
        bool ok = false;
        A().LoadPoseFile(path, false, true, 0, false, &ok);
        EXPECT_TRUE(ok) << c.header;
        EXPECT_TRUE(Near(joints[2]->localMatrix, Matrix4::Translation(c.j2))) << c.header;
        EXPECT_EQ(joints[3]->localMatrix == restJ3, !c.fingerTaken) << c.header;
    }
    EXPECT_TRUE(Texts().empty());
}

TEST_F(PoseFiles, TheTextFormWithIdsLoadsAndVersion14DropsItsCamera)
{
    Turn(10.0f);
    const std::vector<Matrix4> posed = Locals(A().root);
    std::vector<Transformer3D*> nodes, restNodes;
    // The two lists are used side by side by index, so the rest pose must have its nodes in the
    // same order as the avatar.
    A().root->CollectNodes(nodes);
    A().restPose->CollectNodes(restNodes);
    for (const char* version : {"1.5", "1.4"}) {
        auto record = [](int32_t parent, int32_t id, const QString& name, const Matrix4& m) {
            std::string out = std::to_string(parent) + " " + std::to_string(id) + " " +
                              name.toStdString() + "|^^|";
            // Turns the stored order into rows: text position 3 comes from element 12, the x
            // translation, and position 7 from element 13.
            for (int i = 0; i < 16; ++i)
                out += (i ? " " : "") + std::to_string(m.m[4 * (i % 4) + i / 4]);
            return out + "|^^|";
        };
        auto section = [&](bool rest) {
            std::string out;
            for (size_t i = 0; i < nodes.size(); ++i) {
                out += record(nodes[i]->parent ? nodes[i]->parent->id : -1, nodes[i]->id,
                              (rest ? restNodes[i] : nodes[i])->name,
                              (rest ? restNodes[i] : nodes[i])->localMatrix);
                // A camera that the oldest files kept beside the avatar.
                if (i == 0 && std::string(version) == "1.4")
                    out += record(nodes[0]->id, 99999, "persp", TurnZ(90, Vector3(1, 2, 3)));
            }
            return out;
        };
        // The camera is part of the joint count, and it stands in both sections, so a reader has
        // to take its record in before it can drop it.
        const size_t count = nodes.size() + (std::string(version) == "1.4" ? 1 : 0);
        std::string text = std::string("Version: ") + version + "|^^|JointCount: " +
                           std::to_string(count) + "|^^|PelvisCount: 1|^^|BasePose:|^^|" +
                           section(true) + "CurrentPose:|^^|" + section(false) + "RootId:|^^|" +
                           std::to_string(A().modelRootIds[0]) + "|^^|PelvisId:|^^|" +
                           std::to_string(A().skeletonRootIds[0]) + "|^^|";
        const QString path = Write("ids.pos", text);
        ShowRest();
        EXPECT_TRUE(A().IsPoseCompatible(path, false)) << version;
        bool ok = false;
        A().LoadPoseFile(path, false, true, 0, false, &ok);
        EXPECT_TRUE(ok) << version;
        const std::vector<Matrix4> now = Locals(A().root);
        // Compared with a tolerance, since to_string writes six decimals and the text cannot hold
        // the exact floats.
        for (size_t i = 0; i < now.size(); ++i) EXPECT_TRUE(Near(now[i], posed[i])) << version << " " << i;
    }
    EXPECT_TRUE(Texts().empty());
}

TEST_F(PoseFiles, DamagedOrForeignFilesAreRefusedAndChangeNothing)
{
    Turn(20.0f);
    const QString good = Save("good.pos");
    const QByteArray payload = Payload(good);
    ASSERT_GT(payload.size(), 100);
    ShowRest();
    const std::vector<Matrix4> before = Locals(A().root);
    gLibrary.poseFile.SetFilePath("NULL");
    const int32_t n = int32_t(before.size());

    const QString corrupted = "Failed to load - corrupted File.";
    const QString higher = "Failed to load because this file was created in a higher version.";
    // Edits a copy of the good payload, so that each case has a single kind of damage and the
    // cases do not build on one another.
    auto edited = [&](std::function<void(QByteArray&)> edit) {
        QByteArray b = payload;
        edit(b);
        return b;
    };
    // Where the rest records' names and matrices start.
    std::vector<int> nameAts, matrixAts;
    // Records start at byte 12, after the version and two counts. In a record the name length
    // stands at offset 8, the name at 12 and 64 bytes of matrix behind it. A first name of 4 bytes
    // has its length at 20 and its matrix at 28, and the next record starts at 92.
    for (int at = 12, i = 0; i < n; ++i) {
        nameAts.push_back(at + 8);
        int32_t length = 0;
        std::memcpy(&length, payload.constData() + at + 8, 4);
        matrixAts.push_back(at + 12 + length);
        at = matrixAts.back() + 64;
    }
    const int nameAt = nameAts[0], matrixAt = matrixAts[0];
    const int lastMatrixAt = matrixAts.back();
    // Each row has one piece of damage and the message it must lead to. A version above the
    // reader's earns the higher-version text when the rest of the header is plausible; with counts
    // that the file cannot hold it is called corrupted instead.
    struct Case {
        const char* what;
        QByteArray bytes;
        QString message; // empty: refused without one
        int loadType;
    } cases[] = {
        {"empty", QByteArray(), corrupted, 0},
        {"version only", payload.left(4), corrupted, 0},
        {"cut in the first record", payload.left(matrixAt + 10), corrupted, 0},
        {"cut in the current section", payload.left(payload.size() / 2 + 40), corrupted, 0},
        {"cut before the skeleton ids", payload.left(payload.size() - 4), corrupted, 0},
        {"version 17", edited([](QByteArray& b) { PutInt(b, 0, 17); }), higher, 0},
        // Above this reader's version only with a header that reads as one.
        {"negative version", edited([](QByteArray& b) { PutInt(b, 0, -1); }), corrupted, 0},
        {"a version no file has", edited([](QByteArray& b) { PutInt(b, 0, 1 << 30); }), corrupted,
         0},
        {"version 17, counts past the file", edited([](QByteArray& b) {
             PutInt(b, 0, 17);
             PutInt(b, 4, 1 << 28);
         }),
         corrupted, 0},
        {"text", "This is not a pose.\nNor is this line.\n", corrupted, 0},
        {"version 13", edited([](QByteArray& b) { PutInt(b, 0, 13); }),
         "Failed to load the Pose file because this file is an invalid version.", 0},
        {"binary version 12", edited([](QByteArray& b) { PutInt(b, 0, 12); }), corrupted, 0},
        {"huge joint count", edited([](QByteArray& b) { PutInt(b, 4, 0x7fffffff); }), corrupted, 0},
        {"negative joint count", edited([&](QByteArray& b) { PutInt(b, 4, -n); }), corrupted, 0},
        {"huge skeleton count", edited([](QByteArray& b) { PutInt(b, 8, 1 << 29); }), corrupted, 0},
        {"huge name", edited([&](QByteArray& b) { PutInt(b, nameAt, 1 << 30); }), corrupted, 0},
        {"not a number", edited([&](QByteArray& b) {
             const float nan = std::nanf("");
             std::memcpy(b.data() + matrixAt, &nan, 4);
         }),
         corrupted, 0},
        // A rest matrix that cannot be inverted would put NaNs on the body.
        {"singular rest matrix",
         edited([&](QByteArray& b) { std::memset(b.data() + lastMatrixAt, 0, 64); }), corrupted, 1},
        {"no records", edited([](QByteArray& b) {
             PutInt(b, 4, 0);
             PutInt(b, 8, 0);
             b.truncate(12);
         }),
         QString(), 0},
        {"text cut short", "Version: 1.2\nJointCount: 2\nJ2\n1 0 0", corrupted, 0},
        {"text too new", "Version: 9.9|^^|", higher, 0},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath("bad.pos");
        QFile f(path);
        // The same name serves every case, so Truncate is needed to keep the tail of a longer case
        // out of a shorter one.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        // Closed before the load, as buffered bytes might not have reached the file yet.
        f.close();
        const size_t shown = messages.Shown().size();
        bool ok = true;
        EXPECT_EQ(A().LoadPoseFile(path, false, false, c.loadType, false, &ok), nullptr) << c.what;
        EXPECT_FALSE(ok) << c.what;
        EXPECT_TRUE(Locals(A().root) == before) << c.what;
        EXPECT_EQ(gLibrary.poseFile.path, "NULL") << c.what;
        const std::vector<QString> texts = Texts();
        // A file without records is refused silently, so there the number of messages must not
        // grow. The other cases need exactly one new message; if the count is off, an empty string
        // is compared and the case fails.
        if (c.message.isEmpty())
            EXPECT_EQ(texts.size(), shown) << c.what;
        else
            EXPECT_EQ(texts.size() == shown + 1 ? texts.back() : QString(), c.message) << c.what;
    }
    // A container of another kind, and no file at all.
    const QByteArray foreign = ReadAll(good).replace(" POS ", " PAN ");
    const QString other = Write("other.pos", foreign.toStdString());
    EXPECT_EQ(A().LoadPoseFile(other, false, true, 0, false), nullptr);
    EXPECT_EQ(Texts().back(), corrupted);
    EXPECT_EQ(A().LoadPoseFile(dir.filePath("missing.pos"), false, true, 0, false), nullptr);
    EXPECT_EQ(A().LoadPoseFile("NULL", false, true, 0, false), nullptr);
    EXPECT_FALSE(A().IsPoseCompatible(dir.filePath("missing.pos"), false));
    EXPECT_TRUE(Locals(A().root) == before);
}

TEST_F(PoseFiles, ASaveThatFailsKeepsThePreviousFile)
{
    const QString path = Save("kept.pos");
    const QByteArray earlier = ReadAll(path);
    // Changes the pose after the first save, so that a file written by mistake would not match the
    // earlier bytes.
    Turn(40.0f);
    // No view to give the container its picture: nothing is written.
    RecordingFrame pictureless;
    gLibrary.mainFrame = &pictureless;
    EXPECT_FALSE(A().SavePoseFile(path));
    // The scripted frame goes back in before the local one is destroyed at the end of the test.
    gLibrary.mainFrame = &poseFrame;
    EXPECT_EQ(ReadAll(path), earlier);
    // The pattern with the star also catches a temporary file left beside the kept one.
    EXPECT_EQ(QDir(dir.path()).entryList({"kept.pos*"}, QDir::Files), QStringList{"kept.pos"});
}

TEST_F(PoseFiles, TheAvatarFileCarriesThePoseAndAppliesItWithAView)
{
    Turn(35.0f);
    const std::vector<Matrix4> posed = Locals(A().root);
    const QString avt = dir.filePath("posed.avt");
    ASSERT_TRUE(SaveAvatarFile(avt, true));
    // Saving the pose for the archive does not change the remembered one.
    EXPECT_EQ(gLibrary.poseFile.path, "NULL");

    RecordingView3D view;
    poseFrame.view3D = &view;
    for (bool withView : {false, true}) {
        poseFrame.view3D = withView ? &view : nullptr;
        // Takes the posed body away between the rounds, so that a pose seen after the load must
        // come from the archive.
        poseFrame.RemoveAvatar();
        ASSERT_TRUE(LoadAvatarFile(*scene, avt, false, true));
        EXPECT_TRUE(GetFileName(gLibrary.poseFile.path) == "posed.pos") << withView;
        joints.clear();
        for (const char* name : {"J0", "j_l_ankle", "J2", "j_c_headTip"}) joints.push_back(Find(name));
        const std::vector<Matrix4> now = Locals(A().root);
        // The pose is remembered in both rounds but applied just when the frame has a view;
        // without one the body stands in its rest pose.
        EXPECT_EQ(now == posed, withView);
        if (!withView) EXPECT_TRUE(now == Locals(A().restPose));
    }
    EXPECT_EQ(poseFrame.asked, 0);
    EXPECT_TRUE(Texts().empty());
}
