// The sub-layer list and direction records: undo and redo alternate the
// list (and the sync flag) between its two states, through the editor's
// stack, and a direction toggle is its own inverse.
#include "editor/PatternEditor.h"
#include "support/TestSeams.h"
#include "undo/UnReSubLayerRecords.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Sartorine;

namespace {

SubLayer Layer(bool direction)
{
    SubLayer layer;
    layer.direction = direction;
    return layer;
}

std::vector<bool> Directions(const PatternEditor& editor)
{
    std::vector<bool> out;
    for (const SubLayer& layer : editor.subLayers) out.push_back(layer.direction);
    return out;
}

class SubLayerRecords : public ::testing::Test {
protected:
    void TearDown() override { editor.ClearUndoStack(); }
    PatternEditor editor;
};

} // namespace

TEST_F(SubLayerRecords, ListChangeAlternatesTheListAndTheSyncFlag)
{
    editor.subLayers = {Layer(true)};
    const std::vector<SubLayer> before = editor.subLayers;
    editor.subLayers.push_back(Layer(false));
    auto* record = new UnReChangeSubLayerList(&editor, before);
    EXPECT_EQ(record->GetUpdateLevel(), 3);
    EXPECT_EQ(record->StampUpdateLevel(), 3);
    editor.AddUndo(record);
    // Synchronisation switched on after the change.
    editor.syncFlag = true;

    editor.Undo();
    EXPECT_EQ(Directions(editor), (std::vector<bool>{true}));
    EXPECT_FALSE(editor.syncFlag);
    editor.Redo();
    EXPECT_EQ(Directions(editor), (std::vector<bool>{true, false}));
    EXPECT_TRUE(editor.syncFlag);
    editor.Undo();
    EXPECT_EQ(Directions(editor), (std::vector<bool>{true}));
    EXPECT_FALSE(editor.syncFlag);
    EXPECT_EQ(record->storedSubLayers.size(), 2u);
}

TEST_F(SubLayerRecords, DirectionToggleIsItsOwnInverse)
{
    editor.subLayers = {Layer(true), Layer(true)};
    // The tool reversed the second one.
    editor.subLayers[1].direction = false;
    auto* record = new UnReToggleSubLayerDirection(&editor, 1);
    EXPECT_EQ(record->GetUpdateLevel(), 3);
    editor.AddUndo(record);
    editor.Undo();
    EXPECT_EQ(Directions(editor), (std::vector<bool>{true, true}));
    editor.Redo();
    EXPECT_EQ(Directions(editor), (std::vector<bool>{true, false}));
    // Undone twice (through redo) it is back.
    record->Undo(&editor);
    record->Undo(&editor);
    EXPECT_EQ(Directions(editor), (std::vector<bool>{true, false}));

    // An index the list no longer has changes nothing.
    editor.subLayers.pop_back();
    VstTest::AssertRecorder checks;
    editor.syncFlag = true;
    record->Undo(&editor);
    EXPECT_TRUE(checks.Failed("UndoFunctions", 10370));
    EXPECT_EQ(Directions(editor), (std::vector<bool>{true}));
    EXPECT_FALSE(editor.syncFlag);
}
