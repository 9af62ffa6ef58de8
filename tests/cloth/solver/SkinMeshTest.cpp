// The avatar skin as a moving collision body: its surface, skin velocities
// and swept grid through the steps of a sub-step.
#include "cloth/solver/SkinMesh.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Sartorine;

namespace {

void ExpectNear(const Vector3& got, const Vector3& want)
{
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
}

// One triangle in the plane z = 0, facing +z, offset 3 above it.
class Skin : public ::testing::Test {
protected:
    Skin()
    {
        const Vector3 p[3] = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}};
        const uint32_t i[3] = {0, 1, 2};
        skin.Initialize(3, p, 1, i);
    }
    // The owner's skinning: new positions, moved flag raised.
    void MoveBy(const Vector3& d)
    {
        for (Vector3& p : skin.positions) p += d;
        skin.moved = true;
    }
    // One sub-step of the scene step around the skinning.
    void SubStep(const Vector3& d, float dt)
    {
        skin.ClearMovedFlag();
        if (d != Vector3()) skin.moved = true; // the library marks a changed skin
        skin.SavePreviousPositions();
        if (d != Vector3()) MoveBy(d);
        skin.Advance(dt);
        skin.LatchMovedFlag();
    }
    SkinMesh skin;
};

TEST_F(Skin, InitialisedWithTheSurfaceAtTheSkinOffset)
{
    EXPECT_EQ(skin.skinOffset, 3.0f);
    ExpectNear(skin.surfacePositions[1], {10, 0, 3});
    EXPECT_EQ(skin.triangleFlags, std::vector<int32_t>{1});
    EXPECT_EQ(skin.vertexRecords[0].halfThickness, 0.0f);
    EXPECT_EQ(skin.edgeRecords[2].halfThickness, 0.0f);
    EXPECT_TRUE(skin.previousSurfacePositions.empty());
    EXPECT_FALSE(skin.built);
    // Before the first rebuild a step does nothing.
    MoveBy({0, 0, 1});
    skin.Advance(0.1f);
    ExpectNear(skin.surfacePositions[1], {10, 0, 3});
}

TEST_F(Skin, RebuildStartsWithoutMotionAndOnlyOnceUnlessForced)
{
    skin.RebuildCollisionStructures(false);
    EXPECT_TRUE(skin.built);
    EXPECT_GT(skin.sweptGrid.CellCount(), 0u);
    EXPECT_EQ(skin.previousSurfacePositions, skin.surfacePositions);
    for (uint32_t v = 0; v < 3; ++v) EXPECT_EQ(skin.GetVertexDisplacement(v), Vector3());

    skin.positions[0] = Vector3(0, 0, 50);
    skin.RebuildCollisionStructures(false);
    ExpectNear(skin.surfacePositions[0], {0, 0, 3});
    skin.RebuildCollisionStructures(true);
    ExpectNear(skin.surfacePositions[0], {0, 0, 53});
}

TEST_F(Skin, MovingSkinSweepsAndAStoppedOneSettles)
{
    skin.RebuildCollisionStructures(true);
    SubStep({0, 0, 2}, 0.5f);
    ExpectNear(skin.surfacePositions[0], {0, 0, 5});
    ExpectNear(skin.previousSurfacePositions[0], {0, 0, 3});
    ExpectNear(skin.velocities[0], {0, 0, 4});
    ExpectNear(skin.GetCollisionPosition(0), {0, 0, 5});
    ExpectNear(skin.GetVertexDisplacement(0), {0, 0, 2});
    EXPECT_TRUE(skin.movedLatched);

    // The sub-step after it stopped: zero velocity, no sweep left.
    SubStep({}, 0.5f);
    ExpectNear(skin.velocities[0], {0, 0, 0});
    EXPECT_EQ(skin.previousSurfacePositions, skin.surfacePositions);
    EXPECT_FALSE(skin.movedLatched);

    // A skin that did not move keeps everything.
    skin.velocities[0] = Vector3(7, 7, 7);
    const std::vector<Vector3> surface = skin.surfacePositions;
    SubStep({}, 0.5f);
    EXPECT_EQ(skin.velocities[0], Vector3(7, 7, 7));
    EXPECT_EQ(skin.surfacePositions, surface);
}

TEST_F(Skin, TheGridHoldsTheSweptSurface)
{
    skin.RebuildCollisionStructures(true);
    SubStep({0, 0, 20}, 0.5f);
    const InteractiveTriangle& t = skin.triangleRecords[0];
    EXPECT_NEAR(t.boxMin.z, 3.0f - 0.1f, 1e-4f);
    EXPECT_NEAR(t.boxMax.z, 23.0f + 0.1f, 1e-4f);
    // Filed somewhere in the grid, and only positive triangles are filed.
    uint32_t filed = 0;
    for (uint32_t c = 0; c < skin.sweptGrid.CellCount(); ++c) filed += skin.sweptGrid.Count(c);
    EXPECT_GT(filed, 0u);
    skin.triangleFlags[0] = -1;
    skin.RebuildTriangleGrid();
    filed = 0;
    for (uint32_t c = 0; c < skin.sweptGrid.CellCount(); ++c) filed += skin.sweptGrid.Count(c);
    EXPECT_EQ(filed, 0u);
}

} // namespace
