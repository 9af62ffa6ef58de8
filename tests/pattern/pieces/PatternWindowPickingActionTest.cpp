// The pattern-window picking base: every mouse event notes its point and
// keys and shows the plain cursor; a move answers true.
#include "pattern/pieces/PatternWindowPickingAction.h"

#include <gtest/gtest.h>

using namespace Sartorine;

namespace {

TEST(PatternWindowPickingAction, EveryEventNotesThePointAndTheKeysAndAMoveAnswersTrue)
{
    PatternWindowPickingAction tool;
    EXPECT_EQ(tool.transformBox.PressedHandle, BoundingRectangle::NoHandle);
    EXPECT_EQ(tool.transformBox.Max.x, 0.0f);
    int cursor = 7;
    bool first = true;
    EXPECT_TRUE(tool.MouseMove(Vector2(3, 4), false, PatternWindowPickingAction::kCtrlBit, cursor, first));
    EXPECT_EQ(cursor, 0);
    EXPECT_TRUE(tool.ctrlHeld);
    EXPECT_FALSE(tool.shiftHeld);
    EXPECT_EQ(tool.lastPoint.x, 3.0f);
    cursor = 7;
    tool.MousePress(Vector2(5, 6), false, PatternWindowPickingAction::kShiftBit, cursor);
    EXPECT_EQ(cursor, 0);
    EXPECT_TRUE(tool.shiftHeld);
    EXPECT_FALSE(tool.ctrlHeld);
    tool.MouseRelease(Vector2(8, 9), Vector2());
    EXPECT_EQ(tool.lastPoint.y, 9.0f);
    EXPECT_FALSE(tool.OnDelete());
}

} // namespace
