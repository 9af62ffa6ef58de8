// The avatar motion built from a BVH motion: rotations in channel order and
// degrees, the translation from offset and position channels times the
// scale, and the axis change with its flips.
#include "avatar/ArticulatedBodyAnimation.h"
#include "models/BvhMotion.h"
#include "scene/Camera.h"
#include "scene/Transformer3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace Sartorine;

namespace {

const char kMotion[] =
    "HIERARCHY\nROOT Hips\n{\n  OFFSET 1 2 3\n  CHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n"
    "  End Site\n  {\n    OFFSET 0 1 0\n  }\n}\nMOTION\nFrames: 2\nFrame Time: 0.25\n"
    "10 20 30 30 45 60\n0 0 0 0 0 90\n";

Matrix4 Rotation(float degrees, const Vector3& axis)
{
    Matrix4 m;
    AxisAngleToMatrix4(m, degrees * 3.1415927f / 180.0f, axis);
    return m;
}

TEST(BvhAnimationTest, KeysFollowTheChannelsAndTheAxisChange)
{
    BvhMotion motion;
    ASSERT_TRUE(motion.ReadText(kMotion));
    Transformer3D hips(QStringLiteral("Hips"));
    const NodeNameMap nodes{{QStringLiteral("Hips"), &hips}};
    const Matrix4 m = Rotation(30, Vector3(0, 0, 1))
                          .Multiply(Rotation(45, Vector3(1, 0, 0)))
                          .Multiply(Rotation(60, Vector3(0, 1, 0)));
    const float p[3] = {(1 + 10) * 2.0f, (2 + 20) * 2.0f, (3 + 30) * 2.0f};
    struct Case {
        int axes[3];
        bool flips[3];
    } cases[] = {{{0, 1, 2}, {false, false, false}}, {{0, 2, 1}, {false, false, true}},
                 {{2, 1, 0}, {true, false, false}}};
    for (const Case& c : cases) {
        ArticulatedBodyAnimation a(QStringLiteral("walk"), motion, 2.0f, c.axes[0], c.axes[1],
                                   c.axes[2], c.flips[0], c.flips[1], c.flips[2], nodes);
        EXPECT_EQ(a.startTime, 0.0f);
        EXPECT_EQ(a.endTime, 0.5f);
        ASSERT_EQ(a.records.size(), 1u);
        const TransformerAnimation& r = *a.records[0];
        EXPECT_EQ(r.kind, 4);
        EXPECT_EQ(r.targetNode, &hips);
        ASSERT_EQ(r.keys.size(), 2u);
        EXPECT_EQ(r.keys[1].time, 0.25f);
        const Matrix4& key = r.keys[0].matrix;
        for (int col = 0; col < 3; ++col) {
            const float sign = c.flips[col] ? -1.0f : 1.0f;
            for (int row = 0; row < 3; ++row)
                EXPECT_NEAR(key(row, col), sign * m(row, c.axes[col]), 1e-5f)
                    << "axes " << c.axes[0] << c.axes[1] << c.axes[2] << " at " << row << "," << col;
            EXPECT_EQ(key(3, col), 0.0f);
            EXPECT_FLOAT_EQ(key.m[12 + col], sign * p[c.axes[col]]);
        }
        EXPECT_EQ(key.m[15], 1.0f);
    }
}

TEST(BvhAnimationTest, JointsWithoutANodeKeepTheirRecord)
{
    BvhMotion motion;
    ASSERT_TRUE(motion.ReadText(kMotion));
    ArticulatedBodyAnimation a(QStringLiteral("walk"), motion, 1.0f, 0, 1, 2, false, false, false,
                               NodeNameMap());
    ASSERT_EQ(a.records.size(), 1u);
    EXPECT_EQ(a.records[0]->targetNode, nullptr);
    // The second frame: a quarter turn about Y only, at the offset.
    const Matrix4& key = a.records[0]->keys[1].matrix;
    EXPECT_NEAR(key(0, 2), 1.0f, 1e-6f);
    EXPECT_NEAR(key(2, 0), -1.0f, 1e-6f);
    EXPECT_EQ(key.GetTranslation(), Vector3(1, 2, 3));
}

// A root's position channels as the tools write them: moves from its offset
// (its rest place), or its place itself repeating the offset at rest
// (Blender's), whether the motion starts at rest or away from it. Either
// way the root stands where the motion puts it; the channels' place added
// to the offset stood it twice as high. A root at the origin, or channels
// that reach far past the offset, are moves.
TEST(BvhAnimationTest, ARootStandsWhereItsChannelsPutItWhetherTheyMoveItOrPlaceIt)
{
    const auto root = [](const char* offset, const char* channels, const char* frames) {
        return std::string("HIERARCHY\nROOT Hips\n{\n OFFSET ") + offset + "\n CHANNELS " + channels +
               "\n End Site\n {\n  OFFSET 0 10 0\n }\n}\nMOTION\nFrames: 2\nFrame Time: 0.5\n" +
               frames;
    };
    const char* const six = "6 Xposition Yposition Zposition Zrotation Xrotation Yrotation";
    const struct {
        const char* name;
        std::string text;
        Vector3 first, last; // the root's places, at scale 2
    } cases[] = {
        {"moves from the rest", root("0 90 0", six, "0 0 0 0 0 0\n30 -2 0 0 0 0\n"), {0, 180, 0}, {60, 176, 0}},
        {"places, from the rest", root("0 90 0", six, "0 90 0 0 0 0\n30 88 0 0 0 0\n"), {0, 180, 0}, {60, 176, 0}},
        {"places, away from the rest", root("0 90 0", six, "200 92 0 0 0 0\n230 88 0 0 0 0\n"), {400, 184, 0},
         {460, 176, 0}},
        {"places on Z up, the rest off the axis", root("0.5 0 95", six, "0.5 3 95 0 0 0\n40 3 93 0 0 0\n"),
         {1, 6, 190}, {80, 6, 186}},
        {"a height channel alone places the height", root("4 90 0", "1 Yposition", "90\n88\n"), {8, 180, 0},
         {8, 176, 0}},
        {"at the origin: moves", root("0 0 0", six, "0 90 0 0 0 0\n30 88 0 0 0 0\n"), {0, 180, 0}, {60, 176, 0}},
        {"far past the offset: moves", root("0 9 0", six, "0 90 0 0 0 0\n30 88 0 0 0 0\n"), {0, 198, 0},
         {60, 194, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BvhMotion motion;
        ASSERT_TRUE(motion.ReadText(QByteArray::fromStdString(c.text)));
        ArticulatedBodyAnimation a(QStringLiteral("walk"), motion, 2.0f, 0, 1, 2, false, false, false,
                                   NodeNameMap());
        ASSERT_EQ(a.records.size(), 1u);
        ASSERT_EQ(a.records[0]->keys.size(), 2u);
        const Vector3 first = a.records[0]->keys[0].matrix.GetTranslation();
        const Vector3 last = a.records[0]->keys[1].matrix.GetTranslation();
        EXPECT_LT((first - c.first).Length(), 1e-4f) << first.x << " " << first.y << " " << first.z;
        EXPECT_LT((last - c.last).Length(), 1e-4f) << last.x << " " << last.y << " " << last.z;
    }
}

} // namespace
