// The bending wings of the garment: inside the active patterns from their
// edge tables, across sewn seams from the pairs' vertex lists, and the pairs
// whose lists cannot be matched.
#include "cloth/ClothController.h"
#include "pattern/pieces/CurvedPattern.h"
#include "support/TestSeams.h"
#include "SmallGarment.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

using namespace Sartorine;

namespace {

using Wings = VstTest::SmallGarment;

// (triangle0, triangle1, tip0, tip1, hinge0, hinge1, flip)
using WingFields = std::tuple<int, int, int, int, int, int, bool>;

WingFields Fields(const BendingWing& w)
{
    return {w.triangle0, w.triangle1, w.tip0, w.tip1, w.hinge0, w.hinge1, w.flipSecondNormal};
}

TEST_F(Wings, InsideAPatternOneWingPerSharedEdgeInTableOrder)
{
    // Cells (0 1 4 | 0 4 3) and (1 2 5 | 1 5 4): the shared edges in table
    // order are 1-4, 0-4 and 1-5.
    Grid(2, 1);
    Number();
    int32_t n = -1;
    const std::vector<BendingWing> wings = cloth->BuildBendingWings(n);
    ASSERT_EQ(n, 3);
    ASSERT_EQ(wings.size(), 3u);
    EXPECT_EQ(Fields(wings[0]), WingFields(0, 3, 0, 5, 4, 1, false));
    EXPECT_EQ(Fields(wings[1]), WingFields(0, 1, 1, 3, 0, 4, false));
    EXPECT_EQ(Fields(wings[2]), WingFields(2, 3, 2, 4, 1, 5, false));
}

TEST_F(Wings, OnlyActivePatternsGetWingsAndCurvedOnesListTheirs)
{
    Pattern* inactive = Grid(1, 1);
    inactive->active = false;
    Pattern* frozen = Grid(1, 1);
    frozen->active = false;
    frozen->frozen = true;
    Grid(1, 1);
    auto* curved = Grid<CurvedPattern>(1, 1);
    curved->keepShape = true;
    curved->bendingWingIndices = {7};
    Number();
    int32_t n = -1;
    const std::vector<BendingWing> wings = cloth->BuildBendingWings(n);
    ASSERT_EQ(n, 2);
    // The active plain pattern's wing first, then the curved one's.
    EXPECT_EQ(wings[0].triangle0, 0);
    EXPECT_EQ(wings[1].triangle0, 2);
    EXPECT_EQ(curved->bendingWingIndices, std::vector<int32_t>{1});
}

// Pattern A's right side (1, 3) sewn to B's left side (0, 2): one seam edge,
// whose first triangles are A's 0 (0 1 3) and B's 1 (0 3 2).
class SeamWings : public VstTest::SmallGarment {
protected:
    void SetUp() override
    {
        SmallGarment::SetUp();
        a = Grid(1, 1);
        b = Grid(1, 1, 10.0f, Vector2(20, 0));
        pair = Sew(a, {1, 3}, b, {0, 2});
    }
    // B's vertices 0 and 2 share A's particles 1 and 3.
    void NumberJoined() { Number({{{1, 0}, {0, 1}}, {{1, 2}, {0, 3}}}); }

    Pattern* a = nullptr;
    Pattern* b = nullptr;
    SeamLinePair* pair = nullptr;
};

TEST_F(SeamWings, SewnSeamEdgeGetsOneWingAfterThePatternWings)
{
    NumberJoined();
    int32_t n = -1;
    const std::vector<BendingWing> wings = cloth->BuildBendingWings(n);
    ASSERT_EQ(n, 3);
    // Particles: A 0..3, B 0 -> 1, 1 -> 4, 2 -> 3, 3 -> 5.
    EXPECT_EQ(Fields(wings[2]), WingFields(0, 3, 0, 5, 3, 1, false));
    EXPECT_EQ(pair->firstFoldElement, 2);
    EXPECT_EQ(pair->foldElementCount, 1);
}

TEST_F(SeamWings, MirroredSideFlipsTheSecondNormal)
{
    // B's triangles turned over: (0 3 1) and (0 2 3).
    for (size_t t = 0; t < b->Mesh2D::triangles.size(); t += 3)
        std::swap(b->Mesh2D::triangles[t + 1], b->Mesh2D::triangles[t + 2]);
    NumberJoined();
    int32_t n = -1;
    const std::vector<BendingWing> wings = cloth->BuildBendingWings(n);
    ASSERT_EQ(n, 3);
    EXPECT_TRUE(wings[2].flipSecondNormal);
}

TEST_F(SeamWings, PairsLeftOutOfTheSeamWings)
{
    struct Case {
        const char* name;
        std::vector<uint32_t> second;
        bool sewn, activate, aActive, bActive;
        int32_t count;      // in-pattern wings included
        int32_t firstWing;  // of the pair
        int32_t pairWings;
    };
    const Case cases[] = {
        {"sewn", {0, 2}, true, true, true, true, 3, 2, 1},
        {"not sewn", {0, 2}, false, true, true, true, 2, -1, 0},
        {"not activated", {0, 2}, true, false, true, true, 2, -1, 0},
        {"both sides inactive", {0, 2}, true, true, false, false, 0, -1, 0},
        {"one side inactive", {0, 2}, true, true, true, false, 2, 1, 1},
        {"shorter second list", {0}, true, true, true, true, 2, -1, 0},
        {"longer second list", {0, 2, 3}, true, true, true, true, 2, -1, 0},
        {"edge missing on one side", {1, 2}, true, true, true, true, 2, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pair->secondLine.MeshVertexIndices = c.second;
        pair->sewn = c.sewn;
        pair->activate = c.activate;
        a->active = c.aActive;
        b->active = c.bActive;
        pair->firstFoldElement = 9;
        pair->foldElementCount = 9;
        Number();
        VstTest::AssertRecorder checks;
        int32_t n = -1;
        const std::vector<BendingWing> wings = cloth->BuildBendingWings(n);
        EXPECT_TRUE(checks.Failures().empty());
        EXPECT_EQ(n, c.count);
        EXPECT_EQ(wings.size(), size_t(c.count));
        EXPECT_EQ(pair->firstFoldElement, c.firstWing);
        EXPECT_EQ(pair->foldElementCount, c.pairWings);
    }
}

} // namespace
