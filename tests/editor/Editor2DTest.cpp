// The editor's handle kinds and its property accessors in display units.
#include "document/Library.h"
#include "editor/Editor2D.h"

#include <gtest/gtest.h>

using namespace Sartorine;

// Both accessors go through the same mapping, so one table serves the two. Handle h is looked up
// at kinds[h + 1]: handle 3 reads kinds[4], which is 7. The ends, -1 and 10, lie outside the
// handles and give 0.
TEST(Editor2D, HandleKindsOfHoveredAndPressedHandles)
{
    Editor2D editor;
    const int kinds[] = {0, 2, 8, 3, 7, 5, 9, 4, 6, 1, 11, 0}; // handles -1 to 10
    for (int handle = -1; handle <= 10; ++handle) {
        SCOPED_TRACE(handle);
        editor.transformBox.HoverHandle = handle;
        editor.transformBox.PressedHandle = handle;
        EXPECT_EQ(editor.GetHoveredHandleKind(), kinds[handle + 1]);
        EXPECT_EQ(editor.GetHandleMode(), kinds[handle + 1]);
    }
}

TEST(Editor2D, SpacingAndNudgeInTheDisplayUnitWithATenthOfAMillimetreFloor)
{
    const int savedUnit = gLibrary.displayUnit;
    struct Case {
        int unit;
        float value;
        float millimetres;
    };
    // Each row is unit, value, expected millimetres. Units 0 to 4 scale by 1000, 304.8, 25.4, 10
    // and 1, and the unlisted unit 9 counts as millimetres. In the last row 0.001 * 10 = 0.01
    // falls under the floor and becomes 0.1.
    const Case cases[] = {
        {0, 0.02f, 20.0f}, {1, 1.0f, 304.8f}, {2, 0.5f, 12.7f}, {3, 2.5f, 25.0f}, {4, 7.0f, 7.0f},
        {9, 3.0f, 3.0f},   {0, 0.0f, 0.1f},   {2, 0.0f, 0.1f},  {4, -5.0f, 0.1f}, {3, 0.001f, 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.unit << " " << c.value);
        gLibrary.displayUnit = c.unit;
        Editor2D editor;
        editor.SetGridSpacingInUnit(c.value);
        EXPECT_NEAR(editor.gridSpacing, c.millimetres, 1e-4f);
        EXPECT_NEAR(editor.majorGridSpacing, 5.0f * c.millimetres, 1e-3f);
        // Clamped values can't be read back: 0.001 in unit 3 is stored as 0.1 mm and would return
        // 0.01.
        if (c.value > 0.0f && c.millimetres > 0.1f) {
            EXPECT_NEAR(editor.GetGridSpacingInUnit(), c.value, 1e-5f);
        }
        editor.SetNudgeStepInUnit(c.value);
        EXPECT_NEAR(editor.nudgeStep, c.millimetres, 1e-4f);
        if (c.value > 0.0f && c.millimetres > 0.1f) {
            EXPECT_NEAR(editor.GetNudgeStepInUnit(), c.value, 1e-5f);
        }
    }
    gLibrary.displayUnit = savedUnit;
    Editor2D editor;
    editor.SetSnapping(true);
    EXPECT_TRUE(editor.GetSnapping());
}
