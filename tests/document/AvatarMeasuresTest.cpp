// The avatar's measure list edits as undo steps: adding, deleting, showing
// and hiding, and who deletes a measure when the history goes.
#include "avatar/Avatar.h"
#include "avatar/MeasureKinds.h"
#include "support/DocumentFixture.h"
#include "undo/UnReChangeMeasure.h"
#include "undo/UnReShowHideMeasure.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Sartorine;

namespace {

class AvatarMeasures : public VstTest::Document {
protected:
    void SetUp() override
    {
        Document::SetUp();
        Reset();
    }
    void TearDown() override
    {
        editor.ClearUndoStack();
        Reset();
        Document::TearDown();
    }
    static void Reset()
    {
        Avatar& avatar = gLibrary.avatar;
        avatar.measures.Clear(false);
        avatar.ReleaseLoadedMeasures();
    }

    // A finished height measure added through the list's own operation.
    Measure* AddHeight(float level)
    {
        HeightMeasure source;
        source.level = level;
        source.point.position = Vector3(0, 1000, 0);
        source.RebuildPath();
        return gLibrary.avatar.AddMeasureCopy(kHeightMeasureKind, source);
    }

    static std::vector<Measure*> Listed() { return gLibrary.avatar.measures.elements; }
    size_t Steps() const { return editor.undoStack.size(); }
};

} // namespace

TEST_F(AvatarMeasures, AddingSelectsTheCopyAloneAndUndoesAsOneStep)
{
    Pattern* pattern = AddPattern(NewFabric("Silk"));
    pattern->Select();
    TapeMeasure tape;
    EXPECT_EQ(gLibrary.avatar.AddMeasureCopy(kHeightMeasureKind, tape), nullptr)
        << "a source of another kind";
    EXPECT_EQ(Steps(), 0u);

    Measure* added = AddHeight(100.0f);
    ASSERT_NE(added, nullptr);
    EXPECT_NE(added->name, QString()) << "named by its own construction";
    EXPECT_EQ(Listed(), std::vector<Measure*>{added});
    EXPECT_TRUE(added->IsSelected());
    EXPECT_FALSE(pattern->IsSelected()) << "patterns are deselected too";
    EXPECT_NEAR(added->length[Measure::Surface], 900.0f, 1e-3f);
    ASSERT_EQ(Steps(), 1u);
    ASSERT_NE(dynamic_cast<UnReChangeMeasure*>(editor.undoStack[0]), nullptr);

    editor.undoStack[0]->Undo(&editor);
    EXPECT_TRUE(Listed().empty());
    EXPECT_TRUE(pattern->IsSelected()) << "the selection before";
    editor.undoStack[0]->Redo(&editor);
    EXPECT_EQ(Listed(), std::vector<Measure*>{added});
    EXPECT_TRUE(added->IsSelected());
    EXPECT_FALSE(pattern->IsSelected());
}

TEST_F(AvatarMeasures, DeletingTheSelectedUndoesInOrder)
{
    Measure* a = AddHeight(1.0f);
    Measure* b = AddHeight(2.0f);
    Measure* c = AddHeight(3.0f);
    gLibrary.DeselectAll();
    const size_t before = Steps();
    gLibrary.avatar.DeleteSelectedMeasures();
    EXPECT_EQ(Steps(), before) << "nothing selected: no step";

    a->Select();
    c->Select();
    gLibrary.avatar.DeleteSelectedMeasures();
    EXPECT_EQ(Listed(), std::vector<Measure*>{b});
    ASSERT_EQ(Steps(), before + 1);
    UnReFunction* record = editor.undoStack.back();
    record->Undo(&editor);
    EXPECT_EQ(Listed(), (std::vector<Measure*>{a, b, c}));
    EXPECT_TRUE(a->IsSelected() && c->IsSelected() && !b->IsSelected());
    record->Redo(&editor);
    EXPECT_EQ(Listed(), std::vector<Measure*>{b});
}

TEST_F(AvatarMeasures, HidingRecordsOnlyTheMeasuresItChanged)
{
    Measure* a = AddHeight(1.0f);
    Measure* b = AddHeight(2.0f);
    Measure* c = AddHeight(3.0f);
    b->SetShown(false);
    gLibrary.DeselectAll();
    a->Select();
    b->Select();
    const size_t before = Steps();
    gLibrary.avatar.SetSelectedMeasuresShown(false);
    EXPECT_FALSE(a->IsShown());
    EXPECT_TRUE(c->IsShown()) << "not selected";
    ASSERT_EQ(Steps(), before + 1);
    auto* record = dynamic_cast<UnReShowHideMeasure*>(editor.undoStack.back());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->measures, std::vector<Measure*>{a});
    record->Undo(&editor);
    EXPECT_TRUE(a->IsShown());
    EXPECT_FALSE(b->IsShown());
    record->Redo(&editor);
    EXPECT_FALSE(a->IsShown());

    gLibrary.avatar.SetSelectedMeasuresShown(false);
    EXPECT_EQ(Steps(), before + 1) << "nothing left to hide";
}

// Each measure is deleted exactly once, whichever state its step is in when
// the history goes (the sanitizers see a second delete or a leak).
TEST_F(AvatarMeasures, AClearedHistoryDeletesEachMeasureOnce)
{
    Measure* kept = AddHeight(1.0f);
    Measure* undone = AddHeight(2.0f);
    const int keptId = kept->GetId(), undoneId = undone->GetId();
    editor.Undo();
    EXPECT_EQ(Listed(), std::vector<Measure*>{kept});
    editor.ClearUndoStack();
    EXPECT_FALSE(VstTest::IsAlive(undoneId)) << "out of the list: its step's";
    ASSERT_TRUE(VstTest::IsAlive(keptId)) << "still listed: the avatar keeps it";
    EXPECT_EQ(Listed(), std::vector<Measure*>{kept});
    EXPECT_TRUE(gLibrary.avatar.loadedMeasures.Contains(kept));

    // Measures the avatar owns that a later step keeps as its former list
    // go over to that step when the avatar lets them go.
    kept->Select();
    gLibrary.avatar.DeleteSelectedMeasures();
    gLibrary.avatar.ReleaseLoadedMeasures();
    ASSERT_TRUE(VstTest::IsAlive(keptId));
    editor.Undo();
    EXPECT_EQ(Listed(), std::vector<Measure*>{kept});
    gLibrary.avatar.measures.Clear(false);
    editor.ClearUndoStack();
    EXPECT_FALSE(VstTest::IsAlive(keptId));
}

// A measure the avatar lets go while two steps keep it in their other lists
// goes over to the older one: the newer is dropped first, and undoing the
// older must find the measure alive.
TEST_F(AvatarMeasures, AMeasureLetGoIsKeptByTheOldestStepThatListsIt)
{
    Measure* held = AddHeight(1.0f);
    const int heldId = held->GetId();
    editor.ClearUndoStack(); // the avatar owns it now
    ASSERT_TRUE(gLibrary.avatar.loadedMeasures.Contains(held));
    Measure* added = AddHeight(2.0f);
    gLibrary.DeselectAll();
    added->Select();
    gLibrary.avatar.DeleteSelectedMeasures();
    editor.Undo(); // the delete, undone, now lists the measure only as after it
    gLibrary.avatar.measures.Clear(false);
    gLibrary.avatar.ReleaseLoadedMeasures();
    ASSERT_TRUE(VstTest::IsAlive(heldId));

    AddHeight(3.0f); // drops the undone delete
    ASSERT_EQ(Steps(), 2u);
    ASSERT_TRUE(VstTest::IsAlive(heldId)) << "the add still lists it";
    editor.Undo();
    editor.Undo();
    EXPECT_EQ(Listed(), std::vector<Measure*>{held});
}
