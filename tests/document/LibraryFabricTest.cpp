/*
 * Tests how the library names fabrics and how adding and deleting them works with undo. A deleted
 * fabric stays in fabricList with its flag A cleared, whereas undoing an add takes the fabric out
 * of that list and leaves it in fabricLibrary. Unique names are worked out from the fabrics whose
 * flag is set, so a deletion can free a number. The remaining tests cover calls that must leave no
 * undo record.
 */
#include "support/DocumentFixture.h"

#include "support/TestSeams.h"
#include "undo/UnReAddFabric.h"
#include "undo/UnReDeleteElementList.h"
#include "undo/UnReDeleteFabric.h"

#include <QFile>

namespace VstTest {
namespace {

using FabricNaming = Document;

// Each step: "+name" adds a fabric with that name (empty: the next unique
// name), "-name" deletes it; expected is the next unique name afterwards.
TEST_F(FabricNaming, UnlistedAndMalformedNamesDoNotCount)
{
    EXPECT_EQ(gLibrary.fabricList.size(), 1u);
    EXPECT_EQ(gLibrary.fabricList[0]->name, "BASIC_FABRIC");
    struct Case {
        const char* step;
        // The next name is one above the highest number in use. With 1 to 4 listed, deleting 3
        // leaves 4 in the way only if it was added; the table adds 2, then 3, and deletes 3, so 3
        // is free again. FABRIC_x has no number, while FABRIC_7_old counts as 7 and gives 8.
        const char* nextName;
    } cases[] = {
        {"+", "FABRIC_3"},         {"+", "FABRIC_4"},
        {"-FABRIC_3", "FABRIC_3"}, {"+FABRIC_x", "FABRIC_3"},
        {"+FABRIC_7_old", "FABRIC_8"}, {"-FABRIC_7_old", "FABRIC_3"},
    };
    // The flag is tested as well as the name, since a deleted fabric is still in the list and
    // could be found in place of a live one of the same name.
    auto find = [](const QString& n) -> Fabric* {
        for (Fabric* f : gLibrary.fabricList)
            if (f->name == n && f->GetFlagA()) return f;
        return nullptr;
    };
    EXPECT_EQ(gLibrary.MakeUniqueFabricName(), "FABRIC_1");
    NewFabric(gLibrary.MakeUniqueFabricName());
    for (const Case& c : cases) {
        const QString step = c.step;
        if (step.startsWith('+'))
            NewFabric(step.size() > 1 ? step.mid(1) : gLibrary.MakeUniqueFabricName());
        else
            gLibrary.DeleteFabric(find(step.mid(1)));
        EXPECT_EQ(gLibrary.MakeUniqueFabricName(), QString(c.nextName)) << c.step;
    }
}

TEST_F(FabricNaming, CopiesCountUpAndDeletedCopiesFreeTheirNumber)
{
    NewFabric("Silk");
    EXPECT_EQ(gLibrary.MakeUniqueCopyName("Silk"), "Silk_(1)");
    Fabric* first = NewFabric(gLibrary.MakeUniqueCopyName("Silk"));
    NewFabric(gLibrary.MakeUniqueCopyName("Silk"));
    EXPECT_EQ(gLibrary.MakeUniqueCopyName("Silk"), "Silk_(3)");
    NewFabric("Silk_(x)");
    EXPECT_EQ(gLibrary.MakeUniqueCopyName("Silk"), "Silk_(3)");
    // The list ends in Silk_(1), Silk_(2), Silk_(x), so the last but one is Silk_(2). Without it
    // the highest copy number is 1, and 2 is free again.
    gLibrary.DeleteFabric(gLibrary.fabricList[gLibrary.fabricList.size() - 2]);
    EXPECT_EQ(gLibrary.MakeUniqueCopyName("Silk"), "Silk_(2)");
    EXPECT_EQ(first->name, "Silk_(1)");
}

using FabricUndo = Document;

TEST_F(FabricUndo, AddIsUndoneByHidingAndRedoneByShowing)
{
    auto* fabric = new Fabric("Linen");
    gLibrary.AddFabric(fabric, true);
    ASSERT_EQ(editor.undoStack.size(), 1u);
    EXPECT_TRUE(fabric->IsSelected());
    EXPECT_EQ(fabric->referenceCount, 1u); // the record's
    UnReFunction* record = editor.undoStack.back();
    // Undo only hides the fabric: fabricLibrary keeps it, so Redo can list the same object again.
    record->Undo(&editor);
    EXPECT_FALSE(gLibrary.fabricList.Contains(fabric));
    EXPECT_TRUE(gLibrary.fabricLibrary.Contains(fabric));
    EXPECT_FALSE(fabric->IsSelected());
    record->Redo(&editor);
    EXPECT_TRUE(gLibrary.fabricList.Contains(fabric));
    EXPECT_TRUE(fabric->IsSelected());
}

TEST_F(FabricUndo, DroppedAddRecordKeepsAListedFabricAlive)
{
    auto* fabric = new Fabric("Linen");
    const int id = fabric->id;
    gLibrary.AddFabric(fabric, true);
    // The record held the only reference, so from here on being listed is what keeps the fabric
    // alive.
    editor.ClearUndoStack();
    EXPECT_TRUE(IsAlive(id));
    EXPECT_TRUE(gLibrary.fabricList.Contains(fabric));
}

TEST_F(FabricUndo, DeleteIsRefusedBelowTwoEntriesAndUndoRestoresTheFlag)
{
    Fabric* basic = gLibrary.fabricList[0];
    // The default fabric is the only entry, so the delete is refused and leaves no record.
    gLibrary.DeleteFabric(basic);
    EXPECT_TRUE(basic->GetFlagA());
    EXPECT_TRUE(editor.undoStack.empty());

    Fabric* other = NewFabric("Wool");
    gLibrary.DeleteFabric(other);
    ASSERT_EQ(editor.undoStack.size(), 1u);
    EXPECT_FALSE(other->GetFlagA());
    EXPECT_TRUE(gLibrary.fabricList.Contains(other));
    editor.undoStack.back()->Undo(&editor);
    EXPECT_TRUE(other->GetFlagA());
    editor.undoStack.back()->Redo(&editor);
    EXPECT_FALSE(other->GetFlagA());
}

TEST_F(FabricUndo, DeleteListKeepsEachFormerFlag)
{
    Fabric* a = NewFabric("A");
    Fabric* b = NewFabric("B");
    // Cleared before the delete, so Undo has to restore a value per fabric: set for A, still clear
    // for B.
    b->SetFlagAValue(false);
    gLibrary.DeleteFabrics({a, b});
    ASSERT_EQ(editor.undoStack.size(), 1u);
    EXPECT_FALSE(a->GetFlagA());
    editor.undoStack.back()->Undo(&editor);
    EXPECT_TRUE(a->GetFlagA());
    EXPECT_FALSE(b->GetFlagA());
    // An empty list adds no step, so the stack stays at one record.
    gLibrary.DeleteFabrics({});
    EXPECT_EQ(editor.undoStack.size(), 1u);
}

TEST_F(FabricUndo, NullFabricsFailTheirChecks)
{
    AssertRecorder recorder;
    gLibrary.AddFabric(nullptr, true);
    gLibrary.DeleteFabric(nullptr);
    EXPECT_TRUE(recorder.Failed("Library.cpp", 2017));
    EXPECT_TRUE(recorder.Failed("Library.cpp", 2071));
}

TEST_F(FabricUndo, DroppingAnUnknownFileDoesNothingSilently)
{
    ScriptedMessages messages;
    Pattern* pattern = AddPattern(gLibrary.fabricList[0]);
    pattern->Select();
    // The name says PNG but the content is text; the drop must return false without a message or
    // an undo step.
    const QString path = WriteScratchFile("notes.png", "just some text");
    int face = 0;
    EXPECT_FALSE(gLibrary.DropImageFile(pattern, path, &face));
    EXPECT_TRUE(messages.Shown().empty());
    EXPECT_TRUE(editor.undoStack.empty());
}

TEST_F(FabricUndo, RemovingFaceTexturesNeedsOneFacePerFabric)
{
    AssertRecorder recorder;
    // One fabric against no faces: the counts differ, so the check fails before a record is made.
    gLibrary.RemoveFaceTextures({gLibrary.fabricList[0]}, {});
    EXPECT_TRUE(recorder.Failed("Library.cpp", 1712));
    EXPECT_TRUE(editor.undoStack.empty());
}

} // namespace
} // namespace VstTest
