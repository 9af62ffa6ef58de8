// The convert-to-hole record: both directions turn the listed shapes' hole
// flags over and recolour them by kind; level 7 whatever it lists.
#include "pattern/shapes/Shape2D.h"
#include "scene/ColorScheme.h"
#include "editor/UnReConvertToHole.h"

#include <gtest/gtest.h>

using namespace Sartorine;

namespace {

// The expected colour comes from ResetColor on a throwaway shape, so it follows whatever
// SchemeColors holds at the time of the call.
Vector3 ColourOf(bool hole)
{
    Shape2D shape;
    shape.IsHole = hole;
    shape.ResetColor();
    return shape.Color;
}

bool SameColour(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

} // namespace

TEST(ConvertToHoleRecord, UndoAndRedoTurnTheFlagsOverAndRecolour)
{
    // Every scheme entry told apart for the test.
    Vector3 kept[SchemeColorCount];
    // Entry i gets x = i + 1, so entry 0 is 1 and entry 1 is 2, and SameColour can tell any two
    // entries apart.
    for (int i = 0; i < SchemeColorCount; ++i) {
        kept[i] = SchemeColors[i];
        SchemeColors[i] = Vector3(float(i + 1), 0.0f, 0.0f);
    }
    // SchemeColors outlives the test, so a destructor puts the entries back, even when the ASSERT
    // below returns early.
    struct Restore {
        Vector3* kept;
        ~Restore()
        {
            for (int i = 0; i < SchemeColorCount; ++i) SchemeColors[i] = kept[i];
        }
    } restore{kept};
    ASSERT_FALSE(SameColour(ColourOf(true), ColourOf(false)));
    Shape2D hole, inner;
    hole.IsHole = true;
    hole.ResetColor();
    inner.ResetColor();
    // Zeroed so that the 7 read further down can only have been stamped by the record.
    hole.UpdateLevel = inner.UpdateLevel = 0;
    UnReConvertToHole record(nullptr, {&hole, &inner});

    // Undo turns the pair (true, false) into (false, true), and Redo turns it back.
    record.Undo(nullptr);
    EXPECT_FALSE(hole.IsHole);
    EXPECT_TRUE(inner.IsHole);
    EXPECT_TRUE(SameColour(hole.Color, ColourOf(false)));
    EXPECT_TRUE(SameColour(inner.Color, ColourOf(true)));
    record.Redo(nullptr);
    EXPECT_TRUE(hole.IsHole);
    EXPECT_FALSE(inner.IsHole);
    EXPECT_TRUE(SameColour(hole.Color, ColourOf(true)));

    EXPECT_EQ(record.StampUpdateLevel(), 7);
    EXPECT_EQ(hole.UpdateLevel, 7);
    EXPECT_EQ(inner.UpdateLevel, 7);
    UnReConvertToHole empty(nullptr, {});
    empty.Undo(nullptr);
    EXPECT_EQ(empty.GetUpdateLevel(), 7);
    EXPECT_EQ(empty.StampUpdateLevel(), 7);
}
