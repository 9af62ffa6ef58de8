// Motions on the avatar: BVH files replacing the motion, motion files saved
// and loaded with the transition and the pelvis offset, the old gzip text
// form, and loading by the path's ending.
#include "avatar/AnimationController.h"
#include "avatar/ArticulatedBodyAnimation.h"
#include "core/FileContainer.h"
#include "core/Utility.h"
#include "files/AnimationFiles.h"
#include "support/AvatarScene.h"

#include <QDir>
#include <QFile>

#include <zlib.h>

using namespace Sartorine;
using namespace VstTest;

namespace {

// J0 and J2 of the test body, with tabs and CRLF line ends as motion
// capture tools write them.
const char kBvh[] =
    "HIERARCHY\r\nROOT J0\r\n{\r\n\tOFFSET 0 0 0\r\n\tCHANNELS 6 Xposition Yposition Zposition "
    "Zrotation Xrotation Yrotation\r\n\tJOINT J2\r\n\t{\r\n\t\tOFFSET 0 10 0\r\n\t\tCHANNELS 3 "
    "Zrotation Xrotation Yrotation\r\n\t\tEnd Site\r\n\t\t{\r\n\t\t\tOFFSET 0 5 0\r\n\t\t}\r\n\t}\r\n"
    "}\r\nMOTION\r\nFrames: 3\r\nFrame Time: 0.5\r\n0 0 0 0 0 0 0 0 0\r\n"
    "0 10 0 0 0 10 0 20 0\r\n0 20 0 0 0 20 0 40 0\r\n";

// Answers the load-type question with the type given and keeps its titles.
class PoseTypeFrame : public ThumbnailFrame {
public:
    // The title is stored before the answer goes back, so a test can check which question was
    // asked. The answer is read from type at the call, so a test may change it between two loads.
    int AskPoseType(const QString& title) override
    {
        titles << title;
        return type;
    }
    // The tests below set 1 for the load that applies the pelvis offset and 2 for a cancelled
    // question.
    int type = 0;
    QStringList titles;
};

class MotionFileTest : public AvatarScene {
protected:
    void SetUp() override
    {
        AvatarScene::SetUp();
        // The library keeps a plain pointer to this frame. The frame is a member of the fixture,
        // so it still exists while TearDown runs.
        gLibrary.mainFrame = &poseFrame;
        // A fatal failure in SetUp makes GoogleTest skip the test body but still run TearDown, so
        // no test works on a scene without its body.
        ASSERT_TRUE(LoadModel(WriteBody()));
    }
    void TearDown() override
    {
        // The flag lives in the global library and would carry over into the next test of the same
        // process, so it is cleared whatever the test did.
        gLibrary.animationImportFlag = false;
        AvatarScene::TearDown();
    }
    PoseTypeFrame poseFrame;
    AnimationController& Controller() { return gLibrary.MainAnimation(); }
    QString WriteBvh() { return Write(QStringLiteral("walk.bvh"), kBvh); }
    // The articulated instances' names and start offsets.
    std::vector<std::pair<QString, float>> Motions()
    {
        // Instances with other kinds of animation are left out by the cast. The order is the
        // controller's own, and the comparisons below depend on it: the motion comes before its
        // transition.
        std::vector<std::pair<QString, float>> out;
        for (const AnimationInstance& i : Controller().instances)
            if (dynamic_cast<ArticulatedBodyAnimation*>(i.animation))
                out.emplace_back(i.animation->name, i.startOffset);
        return out;
    }
    // The first key translation of the motion's track of node J0.
    Vector3 RootKey()
    {
        // Returns at the first articulated instance that has a filled J0 track, so tests clear the
        // old motions before they load the one they want to measure. Without such a track the
        // result is far outside every expected value, and the comparisons that use it fail instead
        // of passing by chance.
        for (const AnimationInstance& i : Controller().instances)
            if (auto* a = dynamic_cast<ArticulatedBodyAnimation*>(i.animation))
                for (const TransformerAnimation* r : a->records)
                    if (r->targetNode && r->targetNode->name == QLatin1String("J0") && !r->keys.empty())
                        return r->keys.front().matrix.GetTranslation();
        return Vector3(-1e9f, -1e9f, -1e9f);
    }
};

TEST_F(MotionFileTest, ABvhMotionReplacesTheMotionWithItsJointsMatched)
{
    const QString bvh = WriteBvh();
    gLibrary.avatar.LoadBvhFile(bvh, false, 1, 0, 1, 2, false, false, false);
    // The second load differs only in asking for the transition. Had it added to the first load
    // instead of replacing it, the list below would hold walk.bvh twice.
    gLibrary.avatar.LoadBvhFile(bvh, true, 1, 0, 1, 2, false, false, false);
    // The pairs compare their floats exactly. 1.4999999f is the float just below 1.5, so the
    // motion starts where the transition, which begins at 0, leaves off.
    EXPECT_EQ(Motions(), (std::vector<std::pair<QString, float>>{{"walk.bvh", 1.4999999f},
                                                                  {"Transition", 0.0f}}));
    auto* motion = dynamic_cast<ArticulatedBodyAnimation*>(Controller().instances[0].animation);
    ASSERT_TRUE(motion);
    // One record for each joint, J0 and J2; the End Site adds none. A record with a target node is
    // one whose joint was found on the avatar.
    ASSERT_EQ(motion->records.size(), 2u);
    for (const TransformerAnimation* r : motion->records) EXPECT_TRUE(r->targetNode);
    EXPECT_EQ(Controller().currentTime, Controller().startTime);
    EXPECT_EQ(gLibrary.motionFile.fileName, QStringLiteral("walk.bvh"));
    EXPECT_TRUE(gLibrary.GetAnimationParameter().motionTransition);
    EXPECT_TRUE(Texts().empty());

    // The file breaks off after its ROOT line. The instance count is taken first, to show that the
    // failed load neither adds a motion nor removes the loaded one.
    const size_t before = Controller().instances.size();
    gLibrary.avatar.LoadBvhFile(Write(QStringLiteral("bad.bvh"), "HIERARCHY\nROOT J0\n"), false, 1,
                                0, 1, 2, false, false, false);
    EXPECT_EQ(Texts(), std::vector<QString>{"Failed to Load BVH!!!"});
    EXPECT_EQ(Controller().instances.size(), before);
}

// A motion of another skeleton (its joints name no node of the avatar) is
// refused with a word and adds nothing; one that matches in part loads and
// says how much of it moves the avatar.
TEST_F(MotionFileTest, AMotionOfAnotherSkeletonIsRefusedAndAPartlyMatchingOneSaysHowMuchMatches)
{
    // Builds a two-joint file with the names given. Six channels on the root and three on the
    // child make the nine numbers of each frame line, so the channel lists and the frame lines
    // have to change together.
    const auto skeleton = [](const char* root, const char* child) {
        return std::string("HIERARCHY\nROOT ") + root +
               "\n{\n OFFSET 0 0 0\n CHANNELS 6 Xposition Yposition Zposition Zrotation "
               "Xrotation Yrotation\n JOINT " +
               child +
               "\n {\n  OFFSET 0 10 0\n  CHANNELS 3 Zrotation Xrotation Yrotation\n  End "
               "Site\n  {\n   OFFSET 0 5 0\n  }\n }\n}\nMOTION\nFrames: 2\nFrame Time: "
               "0.5\n0 0 0 0 0 0 0 0 0\n0 10 0 0 0 10 0 20 0\n";
    };
    // A motion that does match is loaded first, so that the refusal has something it could wrongly
    // replace.
    gLibrary.avatar.LoadBvhFile(WriteBvh(), false, 1, 0, 1, 2, false, false, false);
    const auto kept = Motions();
    ASSERT_EQ(kept.size(), 1u);
    const QString file = gLibrary.motionFile.fileName;

    gLibrary.avatar.LoadBvhFile(Write(QStringLiteral("mocap.bvh"), skeleton("Hips", "LHipJoint")),
                                true, 1, 0, 1, 2, false, false, false);
    EXPECT_EQ(Texts(), std::vector<QString>{"None of the motion's joints matches the avatar."});
    // The refused load asked for a transition, yet neither a motion nor a transition was added,
    // and the library still names the earlier file.
    EXPECT_EQ(Motions(), kept);
    EXPECT_EQ(gLibrary.motionFile.fileName, file);

    gLibrary.avatar.LoadBvhFile(Write(QStringLiteral("half.bvh"), skeleton("J0", "LHipJoint")),
                                false, 1, 0, 1, 2, false, false, false);
    // The messages add up over the test: the refusal is the first and the partial match the
    // second, which is why only the last one is compared.
    ASSERT_EQ(Texts().size(), 2u);
    EXPECT_EQ(Texts().back(),
              "1 of the motion's 2 joints match the avatar; the others move nothing.");
    EXPECT_EQ(Motions(), (std::vector<std::pair<QString, float>>{{"half.bvh", 0.0f}}));
}

TEST_F(MotionFileTest, AMotionFileLoadsWithTheTransitionAndThePelvisOffset)
{
    const QString mtn = dir.filePath(QStringLiteral("walk.mtn"));
    // With no motion loaded the save reports that and creates no file. The same call succeeds
    // below once a motion is there.
    gLibrary.avatar.SaveMotionFile(mtn, true);
    EXPECT_EQ(Texts(), std::vector<QString>{"No Avatar Motion Data."});
    EXPECT_FALSE(QFile::exists(mtn));

    gLibrary.avatar.LoadBvhFile(WriteBvh(), false, 1, 0, 1, 2, false, false, false);
    gLibrary.avatar.SaveMotionFile(mtn, true);
    ASSERT_TRUE(QFile::exists(mtn));

    // The offset is applied by the retargeting load type.
    poseFrame.type = 1;
    // RootKey reads the first J0 track it meets, so the BVH motion has to go before the saved one
    // is loaded and measured.
    Controller().ClearMotions();
    gLibrary.avatar.LoadMotionFile(mtn, false);
    ASSERT_EQ(Motions().size(), 1u);
    // value(0) gives an empty string when no question was asked, so a missing question fails the
    // comparison instead of reading past the end of the list.
    EXPECT_EQ(poseFrame.titles.value(0), QStringLiteral("Load Motion Type"));
    // The baseline for the shift further down, read before the rest pose is touched.
    const Vector3 unmoved = RootKey();

    Controller().ClearMotions();
    gLibrary.avatar.LoadMotionFile(mtn, true);
    EXPECT_EQ(Motions(), (std::vector<std::pair<QString, float>>{{"walk.mtn", 1.4999999f},
                                                                  {"Transition", 0.0f}}));

    // The rest pelvis moved by (0, 50, -20) since saving: offset (0, -50, 20).
    const Vector3 pelvis = gLibrary.avatar.RestPelvisPosition();
    // Finds the skeleton's root in the rest pose by looking up each node's source id among the
    // avatar's root ids. The loop does not stop at a match, so with several roots the last one
    // counts.
    std::vector<Transformer*> nodes;
    Transformer::CollectSubtree(gLibrary.avatar.restPose, nodes);
    Transformer3D* root = nullptr;
    for (Transformer* t : nodes)
        if (std::find(gLibrary.avatar.skeletonRootIds.begin(), gLibrary.avatar.skeletonRootIds.end(),
                      t->sourceId) != gLibrary.avatar.skeletonRootIds.end())
            root = dynamic_cast<Transformer3D*>(t);
    ASSERT_TRUE(root);
    root->SetLocalMatrix(
        Matrix4::Translation(root->localMatrix.GetTranslation() + Vector3(0, 50, -20)));
    // Checks first that the changed node really moved the pelvis; otherwise a shift of zero below
    // could not be told from an offset that was not applied.
    const Vector3 moved = gLibrary.avatar.RestPelvisPosition() - pelvis;
    EXPECT_NEAR(moved.y, 50.0f, 1e-3f);
    EXPECT_NEAR(moved.z, -20.0f, 1e-3f);
    Controller().ClearMotions();
    gLibrary.avatar.LoadMotionFile(mtn, false);
    // Both keys come from loads without a transition, so they differ by the offset alone. Taking
    // (0, -50, 20) off a key raises its y by 50 and lowers its z by 20, and the motion follows the
    // pelvis to its new place.
    const Vector3 shift = RootKey() - unmoved;
    // The offset comes off the motion's translations.
    EXPECT_NEAR(shift.x, 0.0f, 1e-2f);
    EXPECT_NEAR(shift.y, 50.0f, 1e-2f);
    EXPECT_NEAR(shift.z, -20.0f, 1e-2f);

    // A cancelled question loads nothing.
    poseFrame.type = 2;
    // Cleared so that an empty list afterwards means the cancelled load added nothing.
    Controller().ClearMotions();
    gLibrary.avatar.LoadMotionFile(mtn, false);
    EXPECT_TRUE(Motions().empty());
}

TEST_F(MotionFileTest, AnOldGzipMotionLoadsAndLeavesNoTemporaryFile)
{
    // The separator stands between the fields of the old format, and the counts written in the
    // text must agree with what follows them. Here one instance holds one track for J0 with two
    // key poses, at 0.0 and 1.0; the second differs from the first only by a 5 and a 10.
    const std::string s = "|^^|", identity = "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1";
    const std::string text = "Sartorine Motion File Format 2|^^|0.0 1.0 0 1" + s +
                             "AnimationInstanceCount: 1" + s + "AnimationInstanceStartTime: 0.0" + s +
                             "Animation: 1 0.0 1.0" + s + "\"J0\"0 4 3 1 0 0 0 0 0 0 " + identity + s +
                             "KeyPoseCount: 2" + s + "0.0 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1" + s +
                             "1.0 1 0 0 5 0 1 0 10 0 0 1 0 0 0 0 1" + s;
    const QString path = dir.filePath(QStringLiteral("old.mtn"));
    gzFile gz = gzopen(QFile::encodeName(path).constData(), "wb");
    ASSERT_TRUE(gz);
    gzwrite(gz, text.data(), unsigned(text.size()));
    // zlib buffers its output and writes the end of the gzip stream on closing, so the file is
    // complete only after this call.
    gzclose(gz);
    // Listed right before the load, hidden entries included, so that anything the load leaves in
    // the work folder shows up as a difference whatever its name.
    const QStringList work =
        QDir(GetWorkFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    gLibrary.avatar.LoadMotionFile(path, false);
    EXPECT_EQ(Texts(),
              std::vector<QString>{"Low file version - may not be compatible in this version."});
    EXPECT_EQ(Motions().size(), 1u);
    EXPECT_EQ(QDir(GetWorkFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              work);
}

// A damaged animation file keeps the scene's animations and play state; a
// good one replaces them and, when asked, plays from its start.
TEST_F(MotionFileTest, AnAnimationFileReplacesTheAnimationsOnlyWhenRead)
{
    gLibrary.avatar.LoadBvhFile(WriteBvh(), true, 1, 0, 1, 2, false, false, false);
    const QString anm = dir.filePath(QStringLiteral("walk.anm"));
    SaveAnimationFile(*scene, anm, true);
    ASSERT_TRUE(QFile::exists(anm));
    QFile in(anm);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    // The first half of a good file starts as a valid one does, so the reader gets some way in
    // before the data ends.
    const QString damaged = Write(QStringLiteral("damaged.anm"), bytes.left(bytes.size() / 2).toStdString());

    const auto motions = Motions();
    ASSERT_EQ(motions.size(), 2u);
    // State set after the save, so it cannot come from the file. The time of 0.75 shows whether a
    // failed load rewinds, although the load asks for playing.
    Controller().framesPerSecond = 24;
    Controller().loop = true;
    Controller().currentTime = 0.75f;
    const float start = Controller().startTime, end = Controller().endTime;
    LoadAnimationFile(*scene, damaged, false, true);
    EXPECT_FALSE(Texts().empty());
    EXPECT_EQ(Motions(), motions);
    EXPECT_EQ(Controller().startTime, start);
    EXPECT_EQ(Controller().endTime, end);
    EXPECT_EQ(Controller().currentTime, 0.75f);

    // Switched off so that finding it on afterwards can only come from the load.
    Controller().running = false;
    LoadAnimationFile(*scene, anm, false, true);
    EXPECT_EQ(Motions().size(), 2u);
    // No two instances may share one animation after the load: each stored animation has to come
    // back as its own object.
    for (const AnimationInstance& i : Controller().instances)
        for (const AnimationInstance& j : Controller().instances)
            if (&i != &j) EXPECT_NE(i.animation, j.animation);
    EXPECT_TRUE(Controller().running);
    EXPECT_TRUE(Controller().loop);
    EXPECT_EQ(Controller().currentTime, Controller().startTime);
}

// The ending, in any case, picks the loader; caches load nothing here.
TEST_F(MotionFileTest, TheEndingPicksTheLoader)
{
    const QString bvh = WriteBvh();
    const QString upper = dir.filePath(QStringLiteral("WALK.Bvh"));
    ASSERT_TRUE(QFile::copy(bvh, upper));
    // All four are copies of a valid BVH file, so a loader that went by the content would load
    // them. Only the ending can explain that nothing is loaded.
    for (const char* name : {"x.mdd", "x.pc2", "x.mc", "x.txt"}) {
        const QString other = dir.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(QFile::copy(bvh, other));
        LoadMotionByExtension(*scene, other, "NULL", 1, 0, 1, 2, false, false, false, false, false,
                              30, 1, false);
    }
    EXPECT_TRUE(Motions().empty());
    // The arguments are those of the loop above; the ending, here in mixed case, is the only thing
    // that differs.
    LoadMotionByExtension(*scene, upper, "NULL", 1, 0, 1, 2, false, false, false, false, false, 30,
                          1, false);
    EXPECT_EQ(Motions().size(), 1u);
    EXPECT_TRUE(Texts().empty());
}

} // namespace
