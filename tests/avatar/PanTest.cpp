/*
 * Exercises an elliptical volume whose closed outline lies in its local x and z and whose axis is
 * its local y. The volume is placed by a joint frame times an adjustment, and binding, moving and
 * reading are checked against that product. Surface queries take an arc length and a height, and
 * rely on the outline and its running lengths matching the radii, so a radius assigned directly
 * must be followed by RebuildOutline. Records are written to temporary files or built as text,
 * then read back with a map of joints that may or may not hold the stored names. The last test
 * changes the shared library's display unit and volume list and puts both back.
 */
#include "avatar/Pan.h"

#include "core/RecordStream.h"
#include "document/Library.h"
#include "support/MemoryFile.h"
#include "support/TestSeams.h"
#include "support/VectorNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace Sartorine;

namespace {

using NodeMap = std::map<QString, Transformer*>;

using VstTest::ExpectNear;

// Columns 0 to 2 of a frame are its axes and column 3 is its origin, which is where Translation
// puts its offset.
Vector3 Column(const Matrix4& m, int c) { return Vector3(m(0, c), m(1, c), m(2, c)); }

// Two joint nodes at world positions; their y axes point up.
struct Joints {
    // The world matrices are set directly, without a parent or an update. The map keeps pointers
    // to this object's own members, so a copy of the struct would still refer to the nodes of the
    // first one, and the map must not outlive it.
    Joints(const Vector3& a, const Vector3& b)
    {
        first.name = "Hip";
        second.name = "Knee";
        first.worldMatrix = Matrix4::Translation({a.x, a.y, a.z});
        second.worldMatrix = Matrix4::Translation({b.x, b.y, b.z});
        nodes = {{"Hip", &first}, {"Knee", &second}};
    }
    Transformer3D first;
    Transformer3D second;
    NodeMap nodes;
};

// Returns exactly the bytes of one record. The position after writing gives the size, so it has to
// be taken before the rewind. The temporary file is opened in binary mode, so no line ending is
// translated and the byte counts hold.
std::string WrittenBytes(const Pan& pan)
{
    FILE* f = std::tmpfile();
    EXPECT_TRUE(pan.WriteBinary(f));
    const long size = std::ftell(f);
    std::rewind(f);
    std::string bytes(static_cast<size_t>(size), '\0');
    EXPECT_EQ(std::fread(&bytes[0], 1, bytes.size(), f), bytes.size());
    std::fclose(f);
    return bytes;
}

// Writes the sixteen numbers in storage order, each followed by a space. Six decimals are enough
// to bring back the whole-number translations used here exactly.
std::string Numbers(const Matrix4& m)
{
    std::string s;
    char buf[32];
    for (float v : m.m) {
        std::snprintf(buf, sizeof buf, "%f ", v);
        s += buf;
    }
    return s;
}

} // namespace

TEST(PanTest, NewPanIsAFiftyEdgeCircleOfRadiusFifty)
{
    Pan pan;
    EXPECT_EQ(pan.kind, KindPan);
    EXPECT_EQ(pan.name, QString("Pan"));
    EXPECT_TRUE(pan.shown);
    EXPECT_EQ(pan.height, 1000.0f);
    // Fifty edges need 51 points because the first one is repeated at the end. The closing edge
    // then has its own entry in the running lengths and needs no special case.
    ASSERT_EQ(pan.outline.size(), 51u);
    ASSERT_EQ(pan.cumulativeLengths.size(), 51u);
    EXPECT_NEAR(pan.outline.front().x, 0.0f, 1e-5f);
    EXPECT_NEAR(pan.outline.front().y, 50.0f, 1e-5f);
    EXPECT_EQ(pan.outline.back(), Vector2(0.0f, 50.0f));
    EXPECT_LT(pan.outline[1].x, 0.0f) << "counter-clockwise in (x, z) from (0, r)";
    // The perimeter is that of the polygon, not of the circle: fifty chords of 2 r sin(pi/50),
    // about 6.279 mm each, give 313.95 mm, where the circle would have 314.16.
    EXPECT_NEAR(pan.GetPerimeter(), 100.0f * 50.0f * std::sin(3.14159265f / 50.0f), 0.01f);
    EXPECT_NEAR(pan.GetPerimeter(), 313.95f, 0.01f);

    pan.radiusX = 80.0f;
    // The radius is a plain field, so the outline keeps its old shape until it is rebuilt.
    pan.RebuildOutline();
    EXPECT_EQ(pan.outline.size(), 51u);
    // Point 25 of 50 is half a turn from the start, so it lies at (0, -radiusY).
    EXPECT_NEAR(pan.outline[25].x, 0.0f, 1e-3f);
    EXPECT_NEAR(pan.outline[25].y, -50.0f, 1e-3f);
    // Point 12 is at 12/50 of a turn, or 86.4 degrees. That is 3.6 degrees, or pi/50, short of the
    // quarter, so x is -80 cos(pi/50), about -79.84.
    EXPECT_NEAR(pan.outline[12].x, -80.0f * std::cos(3.14159265f / 50.0f), 0.05f);
}

TEST(PanTest, SurfaceFrameFollowsTheArcParameterBothWays)
{
    Pan pan;
    pan.SetLocalMatrix(Matrix4::Translation({10.0f, 20.0f, 30.0f}));
    const float l = pan.GetPerimeter();
    // The point a quarter of the way round lies in the middle of edge 12-13,
    // slightly inside the circle.
    const float inner = 50.0f * std::cos(3.14159265f / 50.0f);
    // The arc parameter runs against the order of the outline points: -l/4 follows the outline to
    // the -x side and l/4 reaches the +x side. Whole turns in either direction lead back to the
    // start, and h is a plain offset along the local y axis.
    struct Case {
        const char* name;
        float s;
        float h;
        Vector3 point; // local
        Vector3 normal;
    } cases[] = {
        {"start", 0.0f, 0.0f, {0, 0, 50}, {0, 0, 1}},
        {"one turn back", -l, 100.0f, {0, 100, 50}, {0, 0, 1}},
        {"one turn on", l, -100.0f, {0, -100, 50}, {0, 0, 1}},
        {"quarter along the outline", -l / 4, 0.0f, {-inner, 0, 0}, {-1, 0, 0}},
        {"quarter against it", l / 4, 0.0f, {inner, 0, 0}, {1, 0, 0}},
        {"half", l / 2, 0.0f, {0, 0, -50}, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        Matrix4 frame;
        // The frame is both filled in and returned, and the two must agree.
        const Matrix4 returned = pan.GetSurfaceFrame(frame, Vector2(c.s, c.h));
        EXPECT_TRUE(returned == frame) << c.name;
        ExpectNear(Column(frame, 3), c.point + Vector3(10, 20, 30), 0.02f, c.name);
        ExpectNear(Column(frame, 2), c.normal, 1e-4f, c.name);
        ExpectNear(Column(frame, 1), Vector3(0, 1, 0), 1e-6f, c.name);
        // The x axis is up cross normal, which completes a right-handed frame. At the start the
        // normal is +z and x becomes (1, 0, 0).
        ExpectNear(Column(frame, 0), Vector3(0, 1, 0).Cross(c.normal), 1e-4f, c.name);
    }
}

TEST(PanTest, BindingPutsTheAxisFromTheFirstJointToTheSecond)
{
    Joints joints({0, 100, 0}, {100, 100, 0});
    Pan pan;
    pan.jointName0 = "Hip";
    pan.jointName1 = "Knee";
    // Starts from an adjustment that is not the identity, so that the reset made by the binding
    // can be seen.
    pan.adjustment = Matrix4::Translation({0, 5, 0});
    // With true, binding clears the adjustment and takes the height from the distance between the
    // joints, here 100 instead of the default 1000. With false, further down, both are kept.
    pan.BindToJoints(true, joints.nodes);
    // y along the joints, x = y cross the first joint's up, z = x cross y.
    ExpectNear(Column(pan.jointFrame, 1), {1, 0, 0}, 1e-6f, "axis");
    ExpectNear(Column(pan.jointFrame, 0), {0, 0, 1}, 1e-6f, "x");
    ExpectNear(Column(pan.jointFrame, 2), {0, 1, 0}, 1e-6f, "z");
    ExpectNear(Column(pan.jointFrame, 3), {50, 100, 0}, 1e-6f, "centre");
    EXPECT_TRUE(pan.adjustment == Matrix4::Identity()) << "reset";
    EXPECT_FLOAT_EQ(pan.height, 100.0f);
    EXPECT_TRUE(pan.localMatrix == pan.jointFrame);

    // Kept adjustment: the local matrix is frame x adjustment.
    pan.adjustment = Matrix4::Translation({0, 5, 0});
    pan.height = 300.0f;
    pan.BindToJoints(false, joints.nodes);
    // The adjustment moves 5 along the frame's own y, which is world x here, so the centre goes
    // from 50 to 55 and its height above the ground does not change.
    ExpectNear(Column(pan.localMatrix, 3), {55, 100, 0}, 1e-5f, "adjusted");
    EXPECT_EQ(pan.height, 300.0f);

    // A missing joint leaves everything; an empty name resets only the frame.
    const Matrix4 local = pan.localMatrix;
    pan.jointName1 = "Ankle";
    pan.BindToJoints(true, joints.nodes);
    EXPECT_TRUE(pan.localMatrix == local);
    // The frame of the earlier binding survives a name that is not in the map, while the empty
    // name below puts it back to the identity.
    EXPECT_FALSE(pan.jointFrame == Matrix4::Identity());
    pan.jointName1.clear();
    pan.BindToJoints(true, joints.nodes);
    EXPECT_TRUE(pan.jointFrame == Matrix4::Identity());
    EXPECT_TRUE(pan.localMatrix == local);
    EXPECT_EQ(pan.height, 300.0f);
}

TEST(PanTest, BinaryRecordRoundTripsAndRefusesEveryTruncation)
{
    Pan pan;
    pan.name = "Thigh L";
    pan.jointName0 = "Hip";
    pan.jointName1 = "Knee";
    pan.adjustment = Matrix4::Translation({1, 2, 3});
    pan.SetLocalMatrix(Matrix4::Translation({4, 5, 6}));
    pan.height = 420.0f;
    pan.radiusX = 70.0f;
    pan.radiusY = 55.0f;
    const std::string bytes = WrittenBytes(pan);
    // Each text is a four-byte length and its characters: 7 for the volume's name, 3 and 4 for the
    // joints. Two matrices of sixteen floats take 128 bytes, then come a reserved integer and four
    // floats, 174 bytes in total.
    ASSERT_EQ(bytes.size(), 4u + 7 + 4 + 3 + 4 + 4 + 128 + 4 + 16);
    const size_t tail = bytes.size() - 20;
    int32_t reserved = -1;
    float last = 0.0f;
    // The last 20 bytes are the reserved integer and the four floats. They start at offset 154,
    // which is not a multiple of four, so the values are copied out and not read through a cast
    // pointer.
    std::memcpy(&reserved, bytes.data() + tail, 4);
    std::memcpy(&last, bytes.data() + bytes.size() - 4, 4);
    EXPECT_EQ(reserved, 0);
    EXPECT_EQ(last, 1.0f);

    // The joints are not in the map: the stored local matrix stays.
    VstTest::MemoryFile file(bytes);
    Pan read;
    ASSERT_TRUE(read.Read(file.Open(), 3, NodeMap()));
    EXPECT_EQ(read.name, pan.name);
    EXPECT_EQ(read.jointName0, pan.jointName0);
    EXPECT_EQ(read.jointName1, pan.jointName1);
    EXPECT_TRUE(read.adjustment == pan.adjustment);
    EXPECT_TRUE(read.localMatrix == pan.localMatrix);
    EXPECT_EQ(read.height, 420.0f);
    EXPECT_EQ(read.radiusX, 70.0f);
    EXPECT_EQ(read.radiusY, 55.0f);
    // The record holds the radii but no outline, so reading must rebuild it. The default radius of
    // 50 would fail here.
    EXPECT_NEAR(read.outline[12].x, -70.0f * std::cos(3.14159265f / 50.0f), 0.05f);
    EXPECT_EQ(file.Position(), static_cast<long>(bytes.size()));

    // Steps of nine leave 173, 164 and so on down to 2 bytes, so the end falls inside texts,
    // matrices and the closing numbers alike.
    for (size_t cut = 1; cut <= bytes.size(); cut += 9) {
        VstTest::MemoryFile shortFile(bytes.substr(0, bytes.size() - cut));
        Pan damaged;
        EXPECT_FALSE(damaged.Read(shortFile.Open(), 3, NodeMap())) << "cut " << cut;
    }
}

TEST(PanTest, TextRecordsOfVersionsOneAndTwoBindWithTheStoredAdjustment)
{
    Joints joints({0, 100, 0}, {100, 100, 0});
    const Matrix4 adjustment = Matrix4::Translation({0, 5, 0});
    // The text form keeps the order of the binary one: the name, the two joints, the adjustment,
    // the local matrix, the reserved integer, the height, both radii and a closing 1. The stored
    // local matrix, at (7, 8, 9), differs on purpose from what binding gives, so the position
    // expected below shows that binding wins.
    const std::string body = "\"Thigh\"\n\"Hip\" \"Knee\"\n" + Numbers(adjustment) + "\n" +
                             Numbers(Matrix4::Translation({7, 8, 9})) +
                             "\n0 800.000000 60.000000 40.000000 1.000000";
    // Version 1 ends the record with one more integer and version 2 with the separator, with or
    // without a blank before it. The case that lacks a number cuts the body at its last blank,
    // which drops the closing 1.
    struct Case {
        const char* name;
        int version;
        std::string text;
        bool ok;
    } cases[] = {
        {"version 1", 1, body + "\n3\n", true},
        {"version 2", 2, body + "|^^|", true},
        {"version 2, blank before the separator", 2, body + " |^^|", true},
        {"version 1 without its integer", 1, body, false},
        {"version 2 without its separator", 2, body + "\n", false},
        {"a number missing", 2, body.substr(0, body.rfind(' ')) + "|^^|", false},
        {"no names", 2, "0 0 0", false},
    };
    for (const Case& c : cases) {
        VstTest::MemoryFile file(c.text);
        Pan pan;
        EXPECT_EQ(pan.Read(file.Open(), c.version, joints.nodes), c.ok) << c.name;
        // Nothing is checked about the fields of a volume whose record was refused.
        if (!c.ok) continue;
        EXPECT_EQ(pan.name, QString("Thigh")) << c.name;
        EXPECT_EQ(pan.jointName1, QString("Knee")) << c.name;
        EXPECT_TRUE(pan.adjustment == adjustment) << c.name;
        EXPECT_EQ(pan.height, 800.0f) << c.name << ": a kept adjustment keeps the height";
        EXPECT_EQ(pan.radiusX, 60.0f) << c.name;
        EXPECT_EQ(pan.radiusY, 40.0f) << c.name;
        ExpectNear(Column(pan.localMatrix, 3), {55, 100, 0}, 1e-5f, c.name);
        EXPECT_NEAR(pan.outline[25].y, -40.0f, 1e-3f) << c.name;
    }
}

TEST(PanTest, EqualJointNamesDoNotBind)
{
    Joints joints({0, 100, 0}, {100, 100, 0});
    Pan pan;
    // Both names are found in the map but lead to the same node, so an axis between them would
    // have no length or direction. The stored local matrix has to stay as it is.
    pan.jointName0 = "Hip";
    pan.jointName1 = "Hip";
    pan.SetLocalMatrix(Matrix4::Translation({1, 1, 1}));
    FILE* f = std::tmpfile();
    ASSERT_TRUE(pan.WriteBinary(f));
    std::rewind(f);
    Pan read;
    ASSERT_TRUE(read.Read(f, 3, joints.nodes));
    std::fclose(f);
    EXPECT_TRUE(read.localMatrix == Matrix4::Translation({1, 1, 1}));
    EXPECT_TRUE(read.jointFrame == Matrix4::Identity());
}

TEST(PanTest, SurfacePointWrapsAndPullsTowardsTheAxis)
{
    Pan pan;
    pan.SetLocalMatrix(Matrix4::Translation({10.0f, 20.0f, 30.0f}));
    const float l = pan.GetPerimeter();
    const float inner = 50.0f * std::cos(3.14159265f / 50.0f);
    // The point is pulled towards the axis by 10 mm for each perimeter between s and s0. The
    // position on the outline wraps but that distance does not: at s = -1.5 l and s0 = 0 the point
    // lies half a turn round and is pulled by 15 mm, so z is -35 and not -50.
    struct Case {
        const char* name;
        float s;
        float h;
        // The arc length at which the pull is zero. Its distance from s counts the same in both
        // directions.
        float s0;
        Vector3 point; // local
    } cases[] = {
        {"start, no pull", 0.0f, 5.0f, 0.0f, {0, 5, 50}},
        {"one turn back, no pull", -l, 5.0f, -l, {0, 5, 50}},
        {"one turn on, no pull", l, 5.0f, l, {0, 5, 50}},
        {"quarter along the outline", -l / 4, 0.0f, -l / 4, {-inner, 0, 0}},
        {"quarter against it", l / 4, 0.0f, l / 4, {inner, 0, 0}},
        // 10 mm per perimeter of distance from s0, towards the axis.
        {"a quarter from s0", l / 4, 0.0f, 0.0f, {inner - 2.5f, 0, 0}},
        {"a quarter the other way", l / 4, 0.0f, l / 2, {inner - 2.5f, 0, 0}},
        {"a whole turn from s0", l, -7.0f, 0.0f, {0, -7, 40}},
        {"one and a half turns", -1.5f * l, 0.0f, 0.0f, {0, 0, -35}},
    };
    for (const Case& c : cases) {
        Vector3 out;
        const Vector3 returned = pan.GetSurfacePoint(out, Vector2(c.s, c.h), c.s0);
        EXPECT_EQ(returned.x, out.x) << c.name;
        ExpectNear(out, c.point + Vector3(10, 20, 30), 0.02f, c.name);
    }

    // On the axis the pull goes along x.
    Pan flat;
    // With no x radius the outline collapses onto the z axis, so it passes through the volume's
    // own axis, where no direction towards the axis exists.
    flat.radiusX = 0.0f;
    flat.RebuildOutline();
    // Halfway along edge 12-13 of the flattened outline lies on the axis.
    const float s = -(flat.cumulativeLengths[12] + flat.cumulativeLengths[13]) / 2;
    // Points 12 and 13 lie symmetrically about the quarter turn, so s is a quarter of the
    // perimeter and the pull is 10 / 4 = 2.5 mm.
    const float pull = 10.0f * -s / flat.GetPerimeter();
    EXPECT_NEAR(pull, 2.5f, 1e-3f);
    Vector3 out;
    flat.GetSurfacePoint(out, Vector2(s, 0.0f), 0.0f);
    ExpectNear(out, {-pull, 0, 0}, 1e-4f, "outline through the axis");
}

TEST(PanTest, SurfacePointChecksItsTablesAndTheWrappedLength)
{
    Pan shortTable;
    // The outline keeps its 51 points while the running lengths drop to 50, so the two tables no
    // longer match.
    shortTable.cumulativeLengths.pop_back();
    Pan noPerimeter;
    // With both radii zero the outline points coincide, and wrapping by the perimeter would divide
    // by zero.
    noPerimeter.radiusX = 0.0f;
    noPerimeter.radiusY = 0.0f;
    noPerimeter.RebuildOutline();
    Pan plain;
    struct Case {
        const char* name;
        const Pan& pan;
        float s;
        int line;
    } cases[] = {
        {"50 running lengths", shortTable, 0.0f, 330},
        {"no perimeter", noPerimeter, 0.0f, 367},
        {"a length that is not a number", plain, std::nanf(""), 367},
    };
    for (const Case& c : cases) {
        // A new recorder for each case, so the count of one failure covers this case alone.
        VstTest::AssertRecorder checks;
        // Starts away from zero, so the result shows that a failed check still writes the point,
        // as zero, and does not leave the caller's value.
        Vector3 out(1, 1, 1);
        c.pan.GetSurfacePoint(out, Vector2(c.s, 0.0f), 0.0f);
        EXPECT_TRUE(checks.Failed("Pan.cpp", c.line)) << c.name;
        EXPECT_EQ(checks.Failures().size(), 1u) << c.name;
        ExpectNear(out, {0, 0, 0}, 0.0f, c.name);
    }
}

TEST(PanTest, ArcLengthToFractionKeepsTheSign)
{
    Pan pan;
    const float l = pan.GetPerimeter();
    // The fraction is the remainder after whole turns with the sign of the length: -2.75 turns
    // give -0.75, not 0.25.
    const struct {
        float length;
        float fraction;
    } cases[] = {{0.0f, 0.0f}, {1.5f * l, 0.5f}, {-0.25f * l, -0.25f}, {-2.75f * l, -0.75f}, {0.3f * l, 0.3f}};
    for (const auto& c : cases) EXPECT_NEAR(pan.ArcLengthToFraction(c.length), c.fraction, 1e-5f) << c.length / l;
    Pan none;
    none.radiusX = none.radiusY = 0.0f;
    none.RebuildOutline();
    EXPECT_EQ(none.ArcLengthToFraction(10.0f), 0.0f) << "no perimeter, no fraction";
}

TEST(PanTest, MovesKeepTheLocalMatrixTheJointFrameTimesTheAdjustment)
{
    Joints joints({0, 100, 0}, {100, 100, 0});
    Pan pan;
    pan.jointName0 = "Hip";
    pan.jointName1 = "Knee";
    pan.BindToJoints(true, joints.nodes);
    pan.Translate(Vector3(1, 2, 3));
    ExpectNear(pan.GetPosition(), {51, 102, 3}, 1e-5f, "moved");
    // The world matrix has to follow a move at once, without a separate update by the caller.
    ExpectNear(Column(pan.worldMatrix, 3), {51, 102, 3}, 1e-5f, "world follows");
    // A move must be worked back into the adjustment. If only the local matrix changed, the next
    // binding would undo the move.
    const Matrix4 product = pan.jointFrame.Multiply(pan.adjustment);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(product.m[i], pan.localMatrix.m[i], 1e-5f) << i;
    // The joint frame's y runs along world x; in joint terms the move is
    // (2, 1, 3) along x = world z, y = world x, z = world y.
    ExpectNear(Column(pan.adjustment, 3), {3, 1, 2}, 1e-5f, "adjustment");

    // A quarter turn about world y turns the axes about the volume's own
    // origin, whatever centre is given.
    pan.RotateAboutCenter(Vector3(0, 1, 0), 3.14159265f / 2, Vector3(500, 500, 500));
    ExpectNear(pan.GetPosition(), {51, 102, 3}, 1e-4f, "turned in place");
    ExpectNear(Column(pan.localMatrix, 1), {0, 0, -1}, 1e-5f, "axis turned");
    const Matrix4 turned = pan.jointFrame.Multiply(pan.adjustment);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(turned.m[i], pan.localMatrix.m[i], 1e-4f) << i;

    // Binding again keeps the adjustment the moves made.
    pan.BindToJoints(false, joints.nodes);
    ExpectNear(pan.GetPosition(), {51, 102, 3}, 1e-4f, "rebound");
}

TEST(PanTest, BoundingRadiusSelectionAndDisplayUnitAccessors)
{
    Pan pan;
    // The radius is the largest of the two radii and half the height: 1000 / 2 = 500 beats 50, 700
    // beats 500, and 90 beats 100 / 2.
    const struct {
        float rx, ry, height, radius;
    } sizes[] = {{50, 50, 1000, 500}, {700, 20, 1000, 700}, {10, 90, 100, 90}};
    for (const auto& c : sizes) {
        pan.radiusX = c.rx;
        pan.radiusY = c.ry;
        pan.height = c.height;
        EXPECT_EQ(pan.GetBoundingRadius(), c.radius);
    }

    // The display unit is shared by the whole library, so it is saved here and put back below. The
    // checks in between do not leave the test when they fail, so the restoring line is reached.
    const int unit = gLibrary.displayUnit;
    gLibrary.displayUnit = 3; // cm
    Pan shown;
    EXPECT_FLOAT_EQ(shown.GetHeightInDisplayUnit(), 100.0f);
    EXPECT_FLOAT_EQ(shown.GetRadiusXInDisplayUnit(), 5.0f);
    const std::vector<Vector2> outline = shown.outline;
    shown.SetHeightInDisplayUnit(40.0f);
    EXPECT_FLOAT_EQ(shown.height, 400.0f);
    EXPECT_EQ(shown.outline, outline) << "the height leaves the outline";
    // Unlike an assignment to the field, the setter also rebuilds the outline: 8 cm become 80 mm,
    // and point 12 moves with them.
    shown.SetRadiusXInDisplayUnit(8.0f);
    EXPECT_FLOAT_EQ(shown.radiusX, 80.0f);
    EXPECT_NEAR(shown.outline[12].x, -80.0f * std::cos(3.14159265f / 50.0f), 0.05f);
    shown.SetRadiusYInDisplayUnit(2.0f);
    EXPECT_FLOAT_EQ(shown.GetRadiusYInDisplayUnit(), 2.0f);
    EXPECT_NEAR(shown.outline[0].y, 20.0f, 1e-4f);
    gLibrary.displayUnit = 1; // ft
    EXPECT_FLOAT_EQ(shown.GetHeightInDisplayUnit(), 400.0f / 304.8f);
    gLibrary.displayUnit = unit;

    // A pick selects; the document's selected volumes are collected in
    // its order, the list emptied first.
    Pan a, b, c;
    gLibrary.pans.push_back(&a);
    gLibrary.pans.push_back(&b);
    gLibrary.pans.push_back(&c);
    // The third volume is selected before the first, so the result can tell the library's order
    // from the order of selection.
    c.SelectByPick(Vector3(), Vector3(0, 0, 1), false, true);
    a.Select();
    // Starts with a volume that is not selected, which must be gone from the result.
    std::vector<Element*> selected{&b};
    b.CollectSelected3D(selected);
    // The three volumes live on this test's stack and were added last, so removing three from the
    // end takes out just these. It happens before the assertion below, which would otherwise leave
    // their pointers in the library on failure.
    for (int k = 0; k < 3; ++k) gLibrary.pans.erase(gLibrary.pans.end() - 1);
    ASSERT_EQ(selected.size(), 2u);
    EXPECT_EQ(selected[0], &a);
    EXPECT_EQ(selected[1], &c);
}
