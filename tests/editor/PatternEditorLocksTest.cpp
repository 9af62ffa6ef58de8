// The Lock menu's commands: every pattern, or every inner shape, locked or
// unlocked as one undo step that undoes back to the mixed states before.
#include "editor/PatternEditor.h"
#include "support/EditorGarment.h"

#include <gtest/gtest.h>

using namespace Sartorine;

namespace {

// Drives the lock commands and lock queries of a PatternEditor on small garments, comparing the
// shapes' Locked flags and the size of the undo stack. Each test builds its own garment, so only
// these two constant outlines are shared. Starting states are set by writing Locked directly,
// which leaves the undo stack to the commands under test.
const std::vector<Vector2> kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
const std::vector<Vector2> kInnerLine = {{2, 2}, {8, 8}};

// Copies the flags in the order of the given pointers, so a result taken before a command still
// holds the old state after it. The pointers must not be null.
std::vector<bool> Locks(const std::vector<Shape2D*>& shapes)
{
    std::vector<bool> out;
    for (Shape2D* shape : shapes) out.push_back(shape->Locked);
    return out;
}

} // namespace

TEST(PatternEditorLocks, EachCommandIsOneStepOverItsOwnShapes)
{
    VstTest::EditorGarment garment;
    PatternEditor& editor = garment.editor;
    Pattern& a = garment.AddPattern(kSquare);
    Pattern& b = garment.AddPattern(kSquare);
    Shape2D& innerA = garment.AddInner(a, kInnerLine);
    Shape2D& innerB = garment.AddInner(b, kInnerLine);
    // One locked and one unlocked shape of each kind: patterns start as {false, true}, inner
    // shapes as {true, false}. An undo that merely inverted the command's value would give {false,
    // false} for the patterns and fail.
    b.Locked = true;
    innerA.Locked = true;
    const std::vector<Shape2D*> patterns = {&a, &b}, inners = {&innerA, &innerB};

    struct Step {
        bool innerShapes;
        bool locked;
        std::vector<bool> patternsAfter, innersAfter;
    };
    // The rows depend on their order, as each starts from the state the previous one left. Row two
    // unlocks the inner shapes while both patterns stay locked from row one.
    const Step steps[] = {
        {false, true, {true, true}, {true, false}},
        {true, false, {true, true}, {false, false}},
        {false, false, {false, false}, {false, false}},
    };
    for (const Step& step : steps) {
        const size_t records = editor.undoStack.size();
        const auto patternsBefore = Locks(patterns), innersBefore = Locks(inners);
        if (step.innerShapes)
            editor.SetAllInnerShapesLocked(step.locked);
        else
            editor.SetAllPatternsLocked(step.locked);
        ASSERT_EQ(editor.undoStack.size(), records + 1);
        EXPECT_EQ(Locks(patterns), step.patternsAfter);
        EXPECT_EQ(Locks(inners), step.innersAfter);
        editor.Undo();
        EXPECT_EQ(Locks(patterns), patternsBefore);
        EXPECT_EQ(Locks(inners), innersBefore);
        // Besides checking redo, this puts the command's result back for the next row to start
        // from.
        editor.Redo();
        EXPECT_EQ(Locks(patterns), step.patternsAfter);
        EXPECT_EQ(Locks(inners), step.innersAfter);
    }
    editor.ClearUndoStack();
}

TEST(PatternEditorLocks, NothingToLockRecordsNothing)
{
    VstTest::EditorGarment garment;
    garment.editor.SetAllPatternsLocked(true);
    garment.editor.SetAllInnerShapesLocked(true);
    garment.AddPattern(kSquare);
    // Now a pattern exists but has no inner shapes, so this command still finds nothing to change.
    garment.editor.SetAllInnerShapesLocked(true);
    EXPECT_TRUE(garment.editor.undoStack.empty());
    garment.editor.ClearUndoStack();
}

// The menus' check marks: any locked pattern, any locked inner shape; each
// query reads only its own kind of shape.
TEST(PatternEditorLocks, TheQueriesAnswerForTheirOwnShapes)
{
    VstTest::EditorGarment garment;
    PatternEditor& editor = garment.editor;
    EXPECT_FALSE(editor.HasLockedPattern());
    EXPECT_FALSE(editor.HasLockedInnerShape());
    Pattern& a = garment.AddPattern(kSquare);
    Pattern& b = garment.AddPattern(kSquare);
    EXPECT_FALSE(editor.HasLockedInnerShape());
    b.Locked = true;
    EXPECT_TRUE(editor.HasLockedPattern());
    EXPECT_FALSE(editor.HasLockedInnerShape());
    b.Locked = false;
    Shape2D& inner = garment.AddInner(a, kInnerLine);
    inner.Locked = true;
    EXPECT_FALSE(editor.HasLockedPattern());
    EXPECT_TRUE(editor.HasLockedInnerShape());
}
