#include "scene/Transformer2D.h"
#include "scene/Transformer3D.h"
#include "support/TestSeams.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

using namespace Sartorine;

namespace {

// Rotation by degrees counter-clockwise, then translation.
Matrix3 Affine(float degrees, float tx, float ty)
{
    const float r = degrees * 3.14159265f / 180.0f;
    Matrix3 m;
    m[0] = std::cos(r);
    m[1] = std::sin(r);
    m[3] = -std::sin(r);
    m[4] = std::cos(r);
    m[6] = tx;
    m[7] = ty;
    return m;
}

Vector2 Apply(const Matrix3& m, const Vector2& p)
{
    return Vector2(m[0] * p.x + m[3] * p.y + m[6], m[1] * p.x + m[4] * p.y + m[7]);
}

} // namespace

TEST(Transformer2D, WorldMatrixIsTheProductAlongTheTwoDimensionalParents)
{
    Transformer2D pattern, child;
    pattern.matrix = Affine(90.0f, 10.0f, 0.0f);
    child.matrix = Affine(0.0f, 5.0f, 0.0f);
    pattern.AddChild(&child);

    const Matrix3 world = child.GetWorldMatrix();
    const Vector2 p = Apply(world, Vector2(1.0f, 0.0f));
    // (1,0) moves to (6,0) in the pattern, which turns it to (0,6) and moves to (10,6).
    EXPECT_NEAR(p.x, 10.0f, 1e-5f);
    EXPECT_NEAR(p.y, 6.0f, 1e-5f);

    const Vector2 back = Apply(child.GetInverseWorldMatrix(), p);
    EXPECT_NEAR(back.x, 1.0f, 1e-5f);
    EXPECT_NEAR(back.y, 0.0f, 1e-5f);
    const Matrix3 inverse = child.GetInverseWorldMatrix();
    EXPECT_EQ(inverse[2], 0.0f);
    EXPECT_EQ(inverse[5], 0.0f);
    EXPECT_EQ(inverse[8], 1.0f);

    // A non-2D parent or none: the local matrix is the world matrix.
    Transformer3D node;
    Transformer2D underNode;
    underNode.matrix = Affine(30.0f, 1.0f, 2.0f);
    node.AddChild(&underNode);
    EXPECT_EQ(underNode.GetWorldMatrix(), underNode.matrix);
    EXPECT_EQ(pattern.GetWorldMatrix(), pattern.matrix);
}

namespace {

// A 2D node whose Transformer2D part does not start the object.
struct Tagged {
    virtual ~Tagged() = default;
    int tag = 7;
};
struct TaggedNode : Tagged, Transformer2D {};

} // namespace

// Every parent's own matrix counts, whatever its kind: two parents whose 2D
// part does not start the object, a 3D parent and a plain 2D parent, taken
// by turns.
TEST(Transformer2D, WorldMatrixFollowsEachParentWhateverItsKind)
{
    TaggedNode first, second;
    Transformer2D plain;
    Transformer3D node;
    first.matrix = Affine(90.0f, 10.0f, 0.0f);
    second.matrix = Affine(0.0f, -4.0f, 3.0f);
    plain.matrix = Affine(180.0f, 0.0f, 1.0f);
    Transformer2D child;
    child.matrix = Affine(0.0f, 5.0f, 0.0f);
    struct Case {
        Transformer* parent;
        Matrix3 world;
    };
    const Case cases[] = {{&first, first.matrix.Multiply(child.matrix)},
                          {&node, child.matrix},
                          {&second, second.matrix.Multiply(child.matrix)},
                          {&plain, plain.matrix.Multiply(child.matrix)}};
    for (int round = 0; round < 3; ++round)
        for (const Case& c : cases) {
            child.DetachFromParent();
            c.parent->AddChild(&child);
            EXPECT_EQ(child.GetWorldMatrix(), c.world) << "round " << round;
        }
    child.DetachFromParent();
}

TEST(Transformer2D, WorldRotationOfTheYAxis)
{
    struct Case {
        float degrees;
        float expected;
    };
    const Case cases[] = {{0.0f, 0.0f}, {90.0f, 90.0f}, {-90.0f, -90.0f}, {180.0f, 180.0f},
                          {45.0f, 45.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        Transformer2D node;
        node.matrix = Affine(c.degrees, 3.0f, 4.0f);
        EXPECT_NEAR(node.GetWorldRotation(), c.expected, 1e-3f);
    }
}

TEST(Transformer2D, ResetTransformGivesAnEmptyIdentityNode)
{
    Transformer2D node, child;
    node.AddChild(&child);
    node.matrix = Affine(10.0f, 1.0f, 1.0f);
    node.kind = KindPattern;
    node.ResetTransform();
    EXPECT_EQ(node.kind, KindTransformer);
    EXPECT_TRUE(node.children.empty());
    EXPECT_EQ(node.matrix, Matrix3::Identity());
}

TEST(Transformer2D, ReadTransformByVersion)
{
    const QString path = VstTest::MakeScratchFolder() + "/transform.bin";
    struct Case {
        const char* label;
        QByteArray bytes;
        unsigned version;
        bool ok;
        Matrix3 expected;
    };
    Matrix3 text;
    text[6] = 5.0f;
    text[7] = 7.0f;
    Matrix3 sheared;
    sheared[0] = 2.0f;
    sheared[3] = 0.5f;
    sheared[1] = 0.25f;
    sheared[4] = 3.0f;
    Matrix3 binary;
    for (int i = 0; i < 9; ++i) binary[i] = static_cast<float>(i + 1);
    const QByteArray raw(reinterpret_cast<const char*>(binary.m), 36);
    const Case cases[] = {
        {"text translation", "Transformer: 1 0 5 0 1 7\n", 49, true, text},
        {"text rows a c tx, b d ty", "Transformer: 2 0.5 0 0.25 3 0\n", 12, true, sheared},
        {"binary nine floats", raw, 50, true, binary},
        {"binary cut short", raw.left(20), 50, false, Matrix3::Identity()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(c.bytes);
        out.close();
        FILE* f = std::fopen(QFile::encodeName(path).constData(), "rb");
        ASSERT_NE(f, nullptr);
        Transformer2D node;
        EXPECT_EQ(node.ReadTransform(f, c.version), c.ok);
        std::fclose(f);
        EXPECT_EQ(node.matrix, c.expected);
    }
}
