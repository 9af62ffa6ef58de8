/*
 * Checks things drawn on or between pattern pieces: grain line arrows, twin links between
 * symmetric elements, and the arrow that joins two patterns as a sublayer. Twins are stored as ids
 * and looked up again when asked for; an inner shape finds its twin through its parent's twin. A
 * sublayer is hit-tested around the centres of its two patterns, with the handle in the middle
 * taking precedence. Its record stores pattern indices, which Read shifts by a base and checks
 * before it changes the link.
 */
#include "pattern/curves/GrainLine.h"
#include "pattern/curves/SubLayer.h"
#include "pattern/pieces/Pattern.h"
#include "scene/SymmetricElement.h"
#include "support/MemoryFile.h"
#include "support/TestSeams.h"
#include "scene/Camera.h"

#include <gtest/gtest.h>

using namespace Sartorine;

TEST(GrainLineArrow, PointsByAngleAndMirroring)
{
    struct Case {
        const char* name;
        Vector2 centre;
        float angle;
        bool mirrored;
        Vector2 tipA, tipB, wingA, wingB;
    };
    // With length 100 the tips lie 40 from the centre, and each wing ends 12 back from its tip and
    // 6 to the side. Angles turn counterclockwise, so tip A at (0, 40) goes to (-40, 0) at 90
    // degrees. Mirroring then flips x about the centre: with the centre at x = 10, the offset -40
    // becomes +40 and the tip lands at 50.
    const Case cases[] = {
        {"upright", {0, 0}, 0, false, {0, 40}, {0, -40}, {-6, 28}, {6, -28}},
        {"quarter turn", {0, 0}, 90, false, {-40, 0}, {40, 0}, {-28, -6}, {28, 6}},
        {"mirrored about its centre", {10, 0}, 90, true, {50, 0}, {-30, 0}, {38, -6}, {-18, 6}},
        {"moved", {5, -5}, 0, false, {5, 35}, {5, -45}, {-1, 23}, {11, -33}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GrainLine grain;
        grain.length = 100;
        grain.center = c.centre;
        grain.mirrored = c.mirrored;
        // The arrow is worked out from length, centre and mirroring, so these must be set before
        // the call.
        grain.UpdateArrow(c.angle);
        const std::pair<Vector3, Vector2> points[] = {
            {grain.tipA, c.tipA}, {grain.tipB, c.tipB}, {grain.wingA, c.wingA}, {grain.wingB, c.wingB}};
        for (const auto& [got, want] : points) {
            EXPECT_NEAR(got.x, want.x, 1e-4f);
            EXPECT_NEAR(got.y, want.y, 1e-4f);
            EXPECT_EQ(got.z, 0.0f);
        }
    }
}

TEST(GrainLineElement, KindAndVisibilityFlag)
{
    GrainLine grain;
    EXPECT_EQ(grain.kind, KindGrainLine);
    EXPECT_TRUE(grain.GetFlagA());
    grain.visible = false;
    EXPECT_FALSE(grain.GetFlagA());
}

// Shapes are elements: the link stores ids both ways.
TEST(SymmetricElementLinks, LinkUnlinkAndPlainTwins)
{
    Pattern left, right, lonely, other;
    SymmetricElement::LinkPairs({{&left, &right}});
    EXPECT_EQ(left.twinId, right.GetId());
    EXPECT_EQ(right.twinId, left.GetId());
    // The first of a pair becomes the primary element, the second does not.
    EXPECT_TRUE(left.primary);
    EXPECT_FALSE(right.primary);
    EXPECT_EQ(left.GetTwin(), &right);

    // The first element has no twin: nothing changes, not even the other.
    other.twinId = 12345678;
    SymmetricElement::UnlinkPairs({{&lonely, &other}});
    EXPECT_EQ(other.twinId, 12345678);

    SymmetricElement::UnlinkPairs({{&left, &right}});
    EXPECT_EQ(left.twinId, 0);
    EXPECT_EQ(right.twinId, 0);
    // Unlinking leaves the former first element primary, as an element without a twin.
    EXPECT_TRUE(left.primary);
    EXPECT_EQ(left.GetTwin(), nullptr);

    // An object that is no element cannot be linked.
    SymmetricElement bare;
    VstTest::AssertRecorder recorder;
    bare.LinkTwin(&left);
    EXPECT_EQ(recorder.Failures().size(), 1u);
    // The refusal must leave both sides untouched; an id stored on one side alone would be half a
    // link.
    EXPECT_EQ(bare.twinId, 0);
    EXPECT_EQ(left.twinId, 0);
}

TEST(SymmetricElementLinks, InnerShapeTwinByPosition)
{
    Pattern left, right;
    Shape2D a0, a1, b0, b1;
    left.innerShapes.push_back(&a0);
    left.innerShapes.push_back(&a1);
    right.innerShapes.push_back(&b0);
    right.innerShapes.push_back(&b1);
    // The way to the twin starts at the parent: a1 is number 1 in left, left's twin is right, and
    // number 1 there is b1.
    a1.parent = &left;
    left.LinkTwin(&right);
    EXPECT_EQ(a1.GetTwin(), &b1);
    // With one inner shape left on the right, number 1 has no counterpart and the lookup gives
    // null.
    right.innerShapes.elements.pop_back();
    EXPECT_EQ(a1.GetTwin(), nullptr);
}

namespace {

// The corner offsets cancel out, so the middle of the outline is exactly c.
void SquareAround(Pattern& pattern, const Vector2& c)
{
    for (const Vector2& d : {Vector2(-1, -1), Vector2(1, -1), Vector2(1, 1), Vector2(-1, 1)})
        pattern.Points.push_back(new Point(c + d));
    pattern.OwnWorkingOutline();
}

} // namespace

TEST(SubLayerHitTest, HandleBeforeArrow)
{
    Pattern head, tail;
    SquareAround(head, Vector2(100, 0));
    SquareAround(tail, Vector2(0, 0));
    Camera camera;
    camera.viewport[2] = 100;
    camera.halfWidth = 100; // u = 1
    struct Case {
        const char* name;
        Vector2 point;
        bool hover;
        bool hit, handle, selected, lineHovered, handleHovered;
    };
    // The arrow runs from (0, 0) to (100, 0) with its handle at (50, 0). The point (64, 1) is
    // about 14 from the middle, outside the handle but within 2.5 of the arrow. The point (80, 3)
    // is 3 away and misses, and so does (103, 0), 3 past the end.
    const Case cases[] = {
        {"10 u from the middle hits the handle", {50, 10}, false, true, true, false, false, false},
        {"hover over the handle", {50, 10}, true, true, false, false, false, true},
        {"14 u from the middle, near the arrow", {64, 1}, false, true, false, true, false, false},
        {"hover near the arrow", {80, -1}, true, true, false, false, true, false},
        {"past the arrow's end", {103, 0}, false, false, false, false, false, false},
        {"too far from the arrow", {80, 3}, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SubLayer link;
        link.first = &head;
        link.second = &tail;
        link.selected = true; // cleared by a click, kept by hovering
        // Flags start as true so that clearing them can be seen.
        link.lineHovered = link.handleHovered = true;
        bool handle = true;
        EXPECT_EQ(link.HitTest(c.point, 2.5f, c.hover, camera, handle), c.hit);
        EXPECT_EQ(handle, c.handle);
        // A click decides the selection and leaves the hover flags alone; hovering does the
        // reverse.
        EXPECT_EQ(link.selected, c.hover || c.selected);
        EXPECT_EQ(link.lineHovered, c.hover ? c.lineHovered : true);
        EXPECT_EQ(link.handleHovered, c.hover ? c.handleHovered : true);
    }

    // Both centres in one place: the handle still answers.
    Pattern same;
    // The arrow has no length and so no direction here, yet (5, 5) is about 7 from the common
    // centre and still hits the handle.
    SquareAround(same, Vector2(0, 0));
    SubLayer link;
    link.first = &same;
    link.second = &tail;
    bool handle = false;
    EXPECT_TRUE(link.HitTest(Vector2(5, 5), 1, false, camera, handle));
    EXPECT_TRUE(handle);
    // Without patterns there is nothing to hit, even with a tolerance of 100.
    SubLayer empty;
    EXPECT_FALSE(empty.HitTest(Vector2(0, 0), 100, false, camera, handle));
}

TEST(SubLayerRecord, RoundTripWithBaseIndex)
{
    PatternList patterns;
    Pattern p[5];
    for (int i = 0; i < 5; ++i) {
        // The record stores these indices, so they must match the places in the list.
        p[i].index = i;
        patterns.push_back(&p[i]);
    }
    SubLayer link;
    link.first = &p[1];
    link.second = &p[0];
    link.direction = false;
    const std::string bytes = VstTest::Written([&](FILE* f) { return link.Write(f); });
    // Two 4-byte indices and one byte for the direction.
    ASSERT_EQ(bytes.size(), 9u);

    // Read as part of a garment added after three patterns.
    VstTest::MemoryFile file(bytes);
    SubLayer read;
    // The base is added to both stored indices: 1 + 3 gives pattern 4 and 0 + 3 gives pattern 3.
    ASSERT_TRUE(read.Read(file.Open(), patterns, 3));
    EXPECT_EQ(read.first, &p[4]);
    EXPECT_EQ(read.second, &p[3]);
    EXPECT_FALSE(read.direction);
}

TEST(SubLayerRecord, DamagedRecordsChangeNothing)
{
    PatternList patterns;
    Pattern p[2];
    patterns.push_back(&p[0]);
    patterns.push_back(&p[1]);
    struct Case {
        const char* name;
        int32_t first, second;
        int base;
        bool cut;
    };
    // The list holds two patterns, so the valid results are 0 and 1. In the second case the stored
    // 1 is fine by itself, but 1 + 1 = 2 is not.
    const Case cases[] = {
        {"index past the list", 0, 2, 0, false},
        {"base moves it past the list", 1, 0, 1, false},
        {"negative index", -1, 0, 0, false},
        {"record cut short", 0, 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VstTest::MemoryFile file;
        file.Put(c.first).Put(c.second).Put(uint8_t(0));
        // This drops the direction byte. Both indices are then readable and valid, and still
        // neither may be applied.
        if (c.cut) file.Cut(1);
        SubLayer link;
        VstTest::AssertRecorder recorder;
        EXPECT_FALSE(link.Read(file.Open(), patterns, c.base));
        // Refused, never the fatal check that would end the program.
        EXPECT_TRUE(recorder.Failures().empty());
        EXPECT_EQ(link.first, nullptr);
        EXPECT_EQ(link.second, nullptr);
        // The record holds 0 for the direction, so true shows that the default was kept.
        EXPECT_TRUE(link.direction);
    }
    SubLayer missing;
    missing.first = &p[0];
    VstTest::AssertRecorder recorder;
    // A real, writable file, so the refusal is due to the link's second pattern being unset.
    FILE* out = tmpfile();
    EXPECT_FALSE(missing.Write(out));
    std::fclose(out);
    EXPECT_EQ(recorder.Failures().size(), 1u);
}
