// The rectangle and dart dialogs' outline previews and the display settings
// of the general property page.
#include "editor/PatternEditor.h"
#include "support/EditorGarment.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Sartorine;

// Runs the rectangle preview and then two dart previews on one editor, so each call has to discard
// the points left by the one before.
TEST(PatternEditorDialogHooks, PreviewsReplaceTheDrawnPoints)
{
    VstTest::EditorGarment garment;
    PatternEditor& editor = garment.editor;
    // Five points with some non-zero kinds differ from the expected four corners in both count and
    // content, so appending or a partial overwrite fails.
    editor.drawnPoints = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}};
    editor.drawnPointKinds = {0, 2, 0, 2, 0};
    editor.SetRectanglePreview({10, 20}, 100, 50);
    // The position is the centre and the sizes are full extents: x is 10 ± 50 and y is 20 ± 25,
    // starting at the low corner.
    EXPECT_EQ(editor.drawnPoints, (std::vector<Vector2>{{-40, -5}, {60, -5}, {60, 45}, {-40, 45}}));
    EXPECT_EQ(editor.drawnPointKinds, std::vector<int>(4, 0));
    editor.SetDartPreview({0, 0}, 100, 100);
    EXPECT_EQ(editor.drawnPoints, (std::vector<Vector2>{{0, 100}, {-100, 0}, {0, -100}, {100, 0}}));
    // Unlike the rectangle's, these sizes are half extents: x is 5 ± 2 and y is 7 ± 3. Unequal
    // values expose swapped axes, which 100 by 100 cannot.
    editor.SetDartPreview({5, 7}, 2, 3);
    EXPECT_EQ(editor.drawnPoints, (std::vector<Vector2>{{5, 10}, {3, 7}, {5, 4}, {7, 7}}));
}

// Each pair reads and writes its own member or flag bit and nothing else.
TEST(PatternEditorDialogHooks, DisplaySettingsTouchOnlyTheirOwnBit)
{
    VstTest::EditorGarment garment;
    PatternEditor& editor = garment.editor;
    editor.displayFlags = 1 | 2 | 16 | 64;
    editor.SetShowPickingPoint(false);
    // Only 16 is cleared; 1, 2 and 64 must survive.
    EXPECT_EQ(editor.displayFlags, 1 | 2 | 64);
    EXPECT_FALSE(editor.GetShowPickingPoint());
    EXPECT_TRUE(editor.GetShowMesh());
    editor.displayFlags = 0;
    editor.SetShowMesh(true);
    EXPECT_EQ(editor.displayFlags, 2);
    editor.SetShowPickingPoint(true);
    EXPECT_EQ(editor.displayFlags, 2 | 16);
    EXPECT_TRUE(editor.GetShowPickingPoint());

    struct Pair {
        bool (PatternEditor::*get)() const;
        void (PatternEditor::*set)(bool);
        bool PatternEditor::*member;
    };
    const Pair pairs[] = {
        {&PatternEditor::GetShowPatternName, &PatternEditor::SetShowPatternName, &PatternEditor::showPatternNames},
        {&PatternEditor::GetShowLineLength, &PatternEditor::SetShowLineLength, &PatternEditor::showLineLengths},
        {&PatternEditor::GetShowSeamLineLength, &PatternEditor::SetShowSeamLineLength,
         &PatternEditor::showSeamLineLengths},
    };
    for (const Pair& p : pairs) {
        for (bool value : {true, false}) {
            (editor.*p.set)(value);
            // Reading the member directly catches a getter and setter that agree on the wrong one.
            EXPECT_EQ(editor.*p.member, value);
            EXPECT_EQ((editor.*p.get)(), value);
        }
    }
    editor.showPatternNames = editor.showLineLengths = false;
    editor.SetShowSeamLineLength(true);
    EXPECT_FALSE(editor.showPatternNames);
    EXPECT_FALSE(editor.showLineLengths);
    // Still the value from the mesh and picking point setters, so none of the pair setters wrote
    // to the flags.
    EXPECT_EQ(editor.displayFlags, 2 | 16);
    editor.showDummyShapes = false;
    EXPECT_FALSE(editor.GetShowBaseLine());
    editor.showDummyShapes = true;
    EXPECT_TRUE(editor.GetShowBaseLine());
}
