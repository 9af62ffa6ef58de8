// The texture manipulator's tables without GL: the resize cursor by handle
// and turn, the scale factors of a handle drag and the circle arc's vertices.
#include "tools/TextureEdit3D.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Sartorine;

namespace {

TEST(TextureEdit3D, HandlesRunClockwiseFromNorthOnTheRing)
{
    const TextureEdit3D m;
    // A diagonal handle lies at 90 * cos 45 = 63.64 on both axes, which keeps it 90 from the
    // centre like the four side handles. The order counts too, since the index names the handle: 2
    // is east, the entry the reset test reads again.
    const float c = 90.0f * std::cos(3.14159265f / 4.0f);
    const float want[8][2] = {{0, 90}, {c, c}, {90, 0}, {c, -c}, {0, -90}, {-c, -c}, {-90, 0}, {-c, c}};
    for (int k = 0; k < 8; ++k) {
        EXPECT_NEAR(m.handles[k].x, want[k][0], 1e-3f) << k;
        EXPECT_NEAR(m.handles[k].y, want[k][1], 1e-3f) << k;
    }
    EXPECT_EQ(m.kind, KindTextureEdit3D);
    EXPECT_EQ(m.target, nullptr);
}

TEST(TextureEdit3D, TheCursorFollowsTheTruncatedTurnOfTheHandle)
{
    struct Case {
        float angle;
        int handle;
        int cursor;
    };
    // Two opposite handles share a cursor: 6 for north and south, 8 for east and west, 5 and 7 for
    // the diagonals. A turn of 45 degrees moves on by one, so north at 45 shows 7. The angle loses
    // its fraction first: 21.9 still counts as no turn, 22 begins the next eighth and 337 is back
    // at no turn. -400 wraps to 320 and gives north cursor 5.
    const Case cases[] = {
        {0.0f, TextureEdit3D::HandleNorth, 6},      {0.0f, TextureEdit3D::HandleEast, 8},
        {0.0f, TextureEdit3D::HandleNorthEast, 5},  {0.0f, TextureEdit3D::HandleSouthEast, 7},
        {45.0f, TextureEdit3D::HandleNorth, 7},     {21.9f, TextureEdit3D::HandleNorth, 6},
        {22.0f, TextureEdit3D::HandleWest, 5},      {90.0f, TextureEdit3D::HandleSouth, 8},
        {135.0f, TextureEdit3D::HandleNorthWest, 6}, {180.0f, TextureEdit3D::HandleEast, 8},
        // A back-facing texture turns negative: -30 counts as 330.
        {-30.0f, TextureEdit3D::HandleNorth, 5},    {-30.0f, TextureEdit3D::HandleEast, 7},
        {337.0f, TextureEdit3D::HandleSouthWest, 5}, {-400.0f, TextureEdit3D::HandleNorth, 5},
        // Any other name counts with the north-west column.
        {0.0f, TextureEdit3D::Ring, 7},
    };
    TextureEdit3D m;
    for (const Case& c : cases) {
        m.screenAngle = c.angle;
        EXPECT_EQ(m.GetHandleCursor(c.handle), c.cursor) << c.angle << " " << c.handle;
    }
}

TEST(TextureEdit3D, AScaleDragMeasuresAlongTheTurnedSideHandleOrByDistanceOnADiagonal)
{
    struct Case {
        float angle;
        int handle;
        Vector2 mouse; // the centre at (400, 300)
        float fx, fy;
    };
    // A side handle divides the mouse's offset along its turned direction by 90: 580 - 400 = 180
    // gives 2, and an offset square to it gives 0. A diagonal takes the plain distance for both
    // axes, so 90 pixels give 1 at any turn.
    const Case cases[] = {
        {0.0f, TextureEdit3D::HandleEast, {580, 300}, 2.0f, 1.0f},
        {0.0f, TextureEdit3D::HandleEast, {400, 480}, 0.0f, 1.0f},
        {0.0f, TextureEdit3D::HandleWest, {355, 300}, 0.5f, 1.0f},
        {0.0f, TextureEdit3D::HandleNorth, {400, 435}, 1.0f, 1.5f},
        // Turned by 90 degrees the east handle points up the window.
        {90.0f, TextureEdit3D::HandleEast, {400, 480}, 2.0f, 1.0f},
        {90.0f, TextureEdit3D::HandleEast, {580, 300}, 0.0f, 1.0f},
        {0.0f, TextureEdit3D::HandleNorthEast, {400, 300}, 0.0f, 0.0f},
        {30.0f, TextureEdit3D::HandleSouthWest, {490, 300}, 1.0f, 1.0f},
    };
    TextureEdit3D m;
    for (const Case& c : cases) {
        m.screenAngle = c.angle;
        // One object runs through the cases, so a side drag has to write 1 into the axis it does
        // not scale: the first north case follows one that left 0.5 in x.
        m.DragScaleHandle(c.handle, c.mouse, Vector3(400, 300, 0));
        EXPECT_NEAR(m.scaleFactor[0], c.fx, 1e-4f) << c.angle << " " << c.handle;
        EXPECT_NEAR(m.scaleFactor[1], c.fy, 1e-4f) << c.angle << " " << c.handle;
    }
}

TEST(TextureEdit3D, ResetHidesTheManipulatorAndKeepsTheHandlesAndThePressAngle)
{
    TextureEdit3D m;
    int element = 0;
    // The int is no Element, so this pointer may be compared and dropped but not followed.
    m.target = reinterpret_cast<Element*>(&element);
    m.screenAngle = m.startAngle = 40.0f;
    m.pressAngle = 12.0f;
    m.scaleFactor[0] = 3.0f;
    m.hitTriangle = 7;
    m.ResetState();
    EXPECT_EQ(m.target, nullptr);
    EXPECT_EQ(m.screenAngle, 0.0f);
    EXPECT_EQ(m.startAngle, 0.0f);
    EXPECT_EQ(m.scaleFactor[0], 1.0f);
    EXPECT_EQ(m.hitTriangle, 0);
    EXPECT_EQ(m.pressAngle, 12.0f);
    EXPECT_NEAR(m.handles[2].x, 90.0f, 1e-3f);
}

TEST(TextureEdit3D, ACircleArcHasAVertexEveryFiveDegreesAndBothEnds)
{
    // One vertex for each whole five degrees plus two: 360 / 5 + 2 = 74, 90 / 5 + 2 = 20, and 4
    // degrees still get both ends.
    EXPECT_EQ(CircleArcVertexCount(360.0f), 74);
    EXPECT_EQ(CircleArcVertexCount(90.0f), 20);
    EXPECT_EQ(CircleArcVertexCount(4.0f), 2);
    const Vector3 first = CircleArcVertex(90.0f, 360.0f, 0), last = CircleArcVertex(90.0f, 360.0f, 73);
    EXPECT_NEAR(first.x, 90.0f, 1e-4f);
    EXPECT_NEAR(first.y, 0.0f, 1e-4f);
    EXPECT_NEAR(last.x, 90.0f, 1e-3f);
    EXPECT_NEAR(last.y, 0.0f, 1e-3f);
    // Evenly spaced: 73 steps of 360 / 73 degrees.
    const Vector3 second = CircleArcVertex(90.0f, 360.0f, 1);
    EXPECT_NEAR(std::atan2(second.y, second.x) * 180.0f / 3.14159265f, 360.0f / 73.0f, 1e-3f);
    // Vertex k stands at sweep * k / (count - 1), so index 19 of 20 lies at the full 90 degrees.
    const Vector3 quarter = CircleArcVertex(80.0f, 90.0f, 19);
    EXPECT_NEAR(quarter.x, 0.0f, 1e-3f);
    EXPECT_NEAR(quarter.y, 80.0f, 1e-3f);
}

} // namespace
