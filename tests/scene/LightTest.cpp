/*
 * Checks a Light without any GL context: the frame it builds from a position or direction, its
 * texts, its colour conversion and its rotation. The fourth component of the position chooses the
 * kind, 0 for a direction and 1 for a point. The tests read the local matrix directly, while the
 * texts are read after UpdateWorldMatrix.
 */
#include "scene/Light.h"

#include <gtest/gtest.h>

#include <cmath>

namespace VstTest {
namespace {

using namespace Sartorine;

Vector3 Column(const Matrix4& m, int c) { return Vector3(m(0, c), m(1, c), m(2, c)); }

TEST(Light, FramesAndTexts)
{
    struct Case {
        Vector4 position;
        const char* typeName;
        const char* positionText;
    } cases[] = {
        {{0, 0, 1, 0}, "Directional Light", "0, 0, 1"},
        {{100.4f, 0, -7.6f, 1}, "Point Light", "100, 0, -8"},
        {{5, 0, 0, 0}, "Directional Light", "1, 0, 0"}, // parallel to x: second rule
        {{0, 3, 4, 0}, "Directional Light", "0, 1, 1"},
    };
    const Vector4 grey{0.5f, 0.5f, 0.5f, 1.0f};
    for (const Case& c : cases) {
        Light light(c.position, grey, grey, grey, false, false);
        light.UpdateWorldMatrix();
        EXPECT_EQ(light.kind, KindLight);
        EXPECT_EQ(light.GetTypeText(), QString(c.typeName));
        // Directions are normalised before rounding: (0, 3, 4) becomes (0, 0.6, 0.8) and reads "0,
        // 1, 1". Points are only rounded, so -7.6 reads -8.
        EXPECT_EQ(light.GetPositionText(), QString(c.positionText));
        const Matrix4& m = light.localMatrix;
        // An orthonormal frame whose third column is the direction.
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(Column(m, i).Length(), 1.0f, 1e-5f);
            for (int j = i + 1; j < 3; ++j) EXPECT_NEAR(Column(m, i).Dot(Column(m, j)), 0.0f, 1e-5f);
        }
        // A point light has no direction to compare, so for it only the orthonormal frame is
        // required.
        if (c.position.w == 0.0f) {
            Vector3 d(c.position.x, c.position.y, c.position.z);
            NormalizeVec3(d);
            EXPECT_NEAR(Column(m, 2).Dot(d), 1.0f, 1e-5f);
        }
    }
    Light parallel({5, 0, 0, 0}, grey, grey, grey, false, false);
    // (0, 1, 0) x (1, 0, 0) = (0, 0, -1) is the first column.
    EXPECT_NEAR(parallel.localMatrix(2, 0), -1.0f, 1e-6f);
}

TEST(Light, ColoursRoundTripThroughQColor)
{
    const Vector4 grey{0.5f, 0.5f, 0.5f, 1.0f};
    Light light({0, 0, 1, 0}, grey, grey, grey, false, false);
    light.SetAmbientColor(QColor(255, 128, 0));
    EXPECT_FLOAT_EQ(light.ambient[0], 1.0f);
    EXPECT_FLOAT_EQ(light.ambient[1], 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(light.ambient[2], 0.0f);
    EXPECT_FLOAT_EQ(light.ambient[3], 1.0f);
    // The way back must round to exactly 128; cutting off a float slightly below it would give
    // 127.
    EXPECT_EQ(light.GetAmbientColor(), QColor(255, 128, 0));
}

TEST(Light, TurnsAboutItsOwnPosition)
{
    const Vector4 grey{0.5f, 0.5f, 0.5f, 1.0f};
    Light light({10, 20, 30, 1}, grey, grey, grey, false, false);
    // The centre passed in is far away and must have no effect: the translation stays at (10, 20,
    // 30).
    light.RotateAboutCenter(Vector3(0, 1, 0), 1.0f, Vector3(500, 500, 500));
    EXPECT_FLOAT_EQ(light.localMatrix[12], 10.0f);
    EXPECT_FLOAT_EQ(light.localMatrix[13], 20.0f);
    EXPECT_FLOAT_EQ(light.localMatrix[14], 30.0f);
    // The angle is in radians: cos(1) is about 0.540, while one degree would give 0.9998.
    EXPECT_NEAR(light.localMatrix(0, 0), std::cos(1.0f), 1e-5f);
}

} // namespace
} // namespace VstTest
