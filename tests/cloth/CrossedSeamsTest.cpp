// The warning the garment gives a seam pair before it is sewn: two 200 mm
// panels (2 x 2 cells, vertex j * 3 + i) placed front and back of the
// middle, the back as drafted (its front towards the middle) or turned half
// round (its front away), and one side seam between them. Flagged when the
// sides' ends cross as placed, and when sewing the sides as they run would
// turn a panel over though their ends lie straight.
#include "ClothControllerFixture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace Sartorine;

namespace {

enum class Back { AsDrafted, Turned, InLayout };

struct SideSeam {
    const char* name;
    Back back;
    std::vector<uint32_t> front, backSide; // in seam direction
    bool sewn;
    bool flagged;
};

void PrintTo(const SideSeam& c, std::ostream* out) { *out << c.name; }

class CrossedSeams : public VstTest::ClothGarment, public ::testing::WithParamInterface<SideSeam> {};

// Columns: 0, 3, 6 the left side upwards, 2, 5, 8 the right side upwards.
TEST_P(CrossedSeams, AreFlaggedWhenSewingWouldTwistOrTurnAPanel)
{
    const SideSeam& c = GetParam();
    Pattern* front = Grid(2, 2, 100, {0, 0});
    Pattern* back = Grid(2, 2, 100, {300, 0});
    for (uint32_t v = 0; v < 9; ++v) {
        const float x = float(v % 3) * 100.0f, y = float(v / 3) * 100.0f;
        if (c.back == Back::InLayout) continue; // flat where the layout drew them
        front->vertices[v] = Vector3(x - 100.0f, y, 60.0f);
        back->vertices[v] = c.back == Back::Turned ? Vector3(100.0f - x, y, -60.0f) : Vector3(x - 100.0f, y, -60.0f);
    }
    SeamLinePair* seam = Sew(front, c.front, back, c.backSide, c.sewn);
    NewController();
    EXPECT_EQ(seam->crossed, c.flagged);
    // The start of a run asks again, from the panels as they lie then.
    cloth->SetSimulating(true);
    EXPECT_EQ(seam->crossed, c.flagged);
}

INSTANTIATE_TEST_SUITE_P(
    Placements, CrossedSeams,
    ::testing::Values(
        // The back wrong side out as placed, sewn so: nothing to turn.
        SideSeam{"WrongSideOutAsPlaced", Back::AsDrafted, {0, 3, 6}, {0, 3, 6}, false, false},
        SideSeam{"FrontToFront", Back::Turned, {0, 3, 6}, {2, 5, 8}, false, false},
        // The front's left to the turned back's far side, ends straight: the
        // back must turn over to take it (a sleeve's cap halves exchanged).
        SideSeam{"FrontToBackOfAPanelFacingOut", Back::Turned, {0, 3, 6}, {0, 3, 6}, false, true},
        SideSeam{"EndsCrossed", Back::Turned, {0, 3, 6}, {8, 5, 2}, false, true},
        SideSeam{"SewnAlready", Back::Turned, {0, 3, 6}, {0, 3, 6}, true, false},
        // Not yet placed: neither panel faces a way.
        SideSeam{"FlatInTheLayout", Back::InLayout, {2, 5, 8}, {2, 5, 8}, false, false}),
    [](const ::testing::TestParamInfo<SideSeam>& info) { return std::string(info.param.name); });

} // namespace
