// The BVH reader: the hierarchy's token rules, channel kinds and columns,
// the 16-channel matrix form, the exact "Frames" and "Frame Time" lines, and
// the counts that the bytes cannot hold.
#include "models/BvhMotion.h"

#include "support/Utf16Text.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Sartorine;

namespace {

// A root with six channels and one joint with three, two frames.
QByteArray NineChannels(const QByteArray& jointLine = "  JOINT LeftArm",
                        const QByteArray& framesLine = "Frames: 2",
                        const QByteArray& lastFrame = "9 8 7 6 5 4 3 2 1")
{
    // The arguments replace single lines, so a case can spoil one line and keep the rest valid.
    // Columns 0 to 5 belong to Hips and 6 to 8 to LeftArm. Frame 0 holds column + 1 and frame 1
    // holds 9 - column, so a value read from the wrong frame or column shows up, except in column
    // 4, where both are 5.
    return "HIERARCHY\nROOT Hips\n{\n  OFFSET 1 2 3\n"
           "  CHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n" +
           jointLine + "\n  {\n    OFFSET 0 10 0\n    CHANNELS 3 Zrotation Xrotation Yrotation\n"
           "    End Site\n    {\n      OFFSET 0 5 0\n    }\n  }\n}\nMOTION\n" + framesLine +
           "\nFrame Time: 0.0333333\n1 2 3 4 5 6 7 8 9\n" + lastFrame + "\n";
}

TEST(BvhMotionTest, TheHierarchyAndFramesFollowTheTokenRules)
{
    // The replacements rely on the exact text: "CHANNELS 3" occurs only for the arm, and only the
    // arm's channel names are followed by a line indented by three or more blanks, so the
    // "Wrotation" case leaves the root's channels alone.
    struct Case {
        const char* name;
        QByteArray text;
        bool success;
        // Expected kind for each column: 0, 1, 2 for X, Y, Z rotation, 3, 4, 5 for X, Y, Z
        // position, and -1 for an unknown name. The root's order, positions and then Z, X, Y
        // rotation, thus gives 3, 4, 5, 2, 0, 1.
        std::vector<int> kinds;
        std::vector<QByteArray> joints;
    } cases[] = {
        {"nine channels", NineChannels(), true, {3, 4, 5, 2, 0, 1, 2, 0, 1}, {"Hips", "LeftArm"}},
        {"two blanks before a name", NineChannels("JOINT  LeftArm"), true,
         {3, 4, 5, 2, 0, 1, 2, 0, 1}, {"Hips", "LeftArm"}},
        {"tabs, CRLF, commas and colons",
         QByteArray(NineChannels("\tJOINT\tLeftArm")).replace("\n", "\r\n").replace("4 5 6", "4,5:6"),
         true, {3, 4, 5, 2, 0, 1, 2, 0, 1}, {"Hips", "LeftArm"}},
        {"lower-case frames", NineChannels("JOINT LeftArm", "frames: 2"), false, {}, {}},
        {"a short frame line", NineChannels("JOINT LeftArm", "Frames: 2", "9 8 7 6 5 4 3 2"), false,
         {}, {}},
        {"a missing frame line", NineChannels("JOINT LeftArm", "Frames: 3"), false, {}, {}},
        {"no MOTION", QByteArray(NineChannels()).replace("MOTION", "MOTIONS"), false, {}, {}},
        {"Frame Time spelled otherwise",
         QByteArray(NineChannels()).replace("Frame Time:", "Frame  Time:"), false, {}, {}},
        {"an unknown channel name keeps its column",
         QByteArray(NineChannels()).replace("Zrotation Xrotation Yrotation\n   ", "Zrotation Wrotation Yrotation\n   "),
         true, {3, 4, 5, 2, 0, 1, 2, -1, 1}, {"Hips", "LeftArm"}},
        {"a negative channel count", QByteArray(NineChannels()).replace("CHANNELS 3", "CHANNELS -3"),
         false, {}, {}},
        {"a channel count past the file", QByteArray(NineChannels()).replace("CHANNELS 3", "CHANNELS 2000000000"),
         false, {}, {}},
        {"a frame count past the file", NineChannels("JOINT LeftArm", "Frames: 2000000000"), false,
         {}, {}},
        {"a negative frame count", NineChannels("JOINT LeftArm", "Frames: -1"), false, {}, {}},
    };
    for (const Case& c : cases) {
        BvhMotion motion;
        EXPECT_EQ(motion.ReadText(c.text), c.success) << c.name;
        EXPECT_EQ(motion.success, c.success) << c.name;
        // After a failed read only the two success flags are checked; the other members are not
        // looked at.
        if (!c.success) continue;
        // Asserted because the loop below indexes channels by the expected count.
        ASSERT_EQ(motion.channelCount, int(c.kinds.size())) << c.name;
        for (size_t i = 0; i < c.kinds.size(); ++i) {
            EXPECT_EQ(motion.channels[i]->kind, c.kinds[i]) << c.name << " channel " << i;
            // The index runs on across joints instead of restarting: the arm's first channel has
            // index 6.
            EXPECT_EQ(motion.channels[i]->index, int(i)) << c.name;
        }
        std::vector<QByteArray> names;
        for (const BvhJoint* j : motion.joints) names.push_back(j->name);
        EXPECT_EQ(names, c.joints) << c.name;
        for (const QByteArray& n : c.joints) EXPECT_TRUE(motion.jointsByName.count(n)) << c.name;
        EXPECT_EQ(motion.frameCount, 2) << c.name;
        EXPECT_DOUBLE_EQ(motion.frameTime, 0.0333333) << c.name;
        // Frame first, then column, both from zero. In the case with "4,5:6" this value is right
        // only if the comma and the colon both separate numbers.
        EXPECT_DOUBLE_EQ(motion.Value(0, 5), 6.0) << c.name;
        EXPECT_DOUBLE_EQ(motion.Value(1, 8), 1.0) << c.name;
        const BvhJoint* arm = motion.joints[1];
        // Joints stand in file order, so the root is joints[0] and the arm, nested in it, is
        // joints[1].
        EXPECT_EQ(arm->parent, motion.joints[0]) << c.name;
        EXPECT_EQ(arm->offset[1], 10.0) << c.name;
        EXPECT_TRUE(arm->hasEndSite) << c.name;
        EXPECT_EQ(arm->endSiteOffset[1], 5.0) << c.name;
        EXPECT_EQ(motion.joints[0]->offset[2], 3.0) << c.name;
        EXPECT_FALSE(motion.joints[0]->hasEndSite) << c.name;
    }
}

TEST(BvhMotionTest, SixteenChannelsAreAMatrixAndLaterNamesTakeTheMap)
{
    // The three words after "CHANNELS 16" are no channel names, yet the read must succeed. The
    // frame line holds the 16 numbers of an identity matrix and then 45 for the second joint, 17
    // columns in all.
    const QByteArray text =
        "HIERARCHY\nROOT A\n{\nOFFSET 0 0 0\nCHANNELS 16 anything at all\nJOINT A\n{\nOFFSET 1 1 1\n"
        "CHANNELS 1 Xrotation\n}\n}\nMOTION\nFrames: 1\nFrame Time: 0.5\n"
        "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 45\n";
    BvhMotion motion;
    ASSERT_TRUE(motion.ReadText(text));
    ASSERT_EQ(motion.channelCount, 17);
    // Matrix entries take kinds 6 to 21 by position, above the kinds 0 to 5 of the named channels.
    for (int k = 0; k < 16; ++k) EXPECT_EQ(motion.channels[k]->kind, 6 + k);
    EXPECT_EQ(motion.channels[16]->kind, 0);
    ASSERT_EQ(motion.joints.size(), 2u);
    // Both joints are called "A". The map keeps the later one, while the root stays reachable
    // through the joints list.
    EXPECT_EQ(motion.jointsByName.at("A"), motion.joints[1]);
}

TEST(BvhMotionTest, TheFileNameGivesTheMotionItsName)
{
    QTemporaryDir dir;
    // Two dots, so the test shows that only the last extension is dropped: "walk.cycle", not
    // "walk".
    const QString path = dir.filePath("walk.cycle.bvh");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(NineChannels());
    // Closing flushes the text to disk before the reader opens the same path.
    f.close();
    const BvhMotion motion(path.toLocal8Bit());
    EXPECT_TRUE(motion.success);
    EXPECT_EQ(motion.name, QByteArray("walk.cycle"));
    // A file that cannot be opened is reported through the success flag of the constructed object.
    EXPECT_FALSE(BvhMotion(dir.filePath("missing.bvh").toLocal8Bit()).success);
}

// A file with a UTF-8 mark or in UTF-16 (by its mark) reads as the plain one.
TEST(BvhMotionTest, MarkedFilesReadByTheirMark)
{
    QTemporaryDir dir;
    const QByteArray crlf = QByteArray(NineChannels()).replace("\n", "\r\n");
    // The little-endian file also has CRLF line ends and the big-endian one plain LF, so line ends
    // are tried after conversion too.
    const std::pair<const char*, QByteArray> files[] = {
        {"utf8", "\xEF\xBB\xBF" + NineChannels()},
        {"utf16le", VstTest::Utf16WithMark(crlf, true)},
        {"utf16be", VstTest::Utf16WithMark(NineChannels(), false)},
    };
    for (const auto& f : files) {
        const QString path = dir.filePath(QString(f.first) + ".bvh");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(f.second);
        file.close();
        const BvhMotion motion(path.toLocal8Bit());
        // Stops here on failure, since the checks below read joints and values.
        ASSERT_TRUE(motion.success) << f.first;
        EXPECT_EQ(motion.channelCount, 9) << f.first;
        ASSERT_EQ(motion.joints.size(), 2u) << f.first;
        EXPECT_EQ(motion.joints[0]->name, QByteArray("Hips")) << f.first;
        EXPECT_EQ(motion.frameCount, 2) << f.first;
        // The very last number in the text, so a conversion that cut off the end would be noticed.
        EXPECT_DOUBLE_EQ(motion.Value(1, 8), 1.0) << f.first;
    }
}

} // namespace
