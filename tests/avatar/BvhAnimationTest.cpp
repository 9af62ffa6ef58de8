// The avatar motion built from a BVH motion: rotations in channel order and
// degrees, the translation from offset and position channels times the
// scale, and the axis change with its flips.
#include "avatar/ArticulatedBodyAnimation.h"
#include "models/BvhMotion.h"
#include "scene/Camera.h"
#include "scene/Transformer3D.h"

#include <gtest/gtest.h>

#include <cmath>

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

} // namespace
