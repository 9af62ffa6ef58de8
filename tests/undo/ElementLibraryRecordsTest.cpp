// The sewing-style panel's library records: entries added, fixed, deleted
// and reset, each undone, redone and undone again.
#include "document/ElementLibraryRecords.h"
#include "editor/UnReShowHideSeamLine.h"
#include "sewing/MultiStitchProperty.h"
#include "sewing/SeamAllowanceProperty.h"
#include "support/DocumentFixture.h"
#include "support/RecordDump.h"
#include "undo/UnReChangeThickParametricLine.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace VstTest {
namespace {

// Counts the refreshes of the style panel, so a test can tell whether an undo or redo asked for
// one.
struct PanelFrame : RecordingFrame {
    int panel = 0;
    void ShowSewingStyleSelectionProperties() override { ++panel; }
};

// Two styles, A at position 0 and B at position 1, stand in the library before each test, marked
// and referenced as if in use.
class ElementLibraryRecords : public DocumentWithFrame<PanelFrame> {
protected:
    void SetUp() override
    {
        DocumentWithFrame::SetUp();
        ASSERT_NE(gLibrary.sewingStyles, nullptr);
        a = AddStyle("A");
        b = AddStyle("B");
        // Held as the seams and the store hold the styles in use.
        for (SewingStyleProperty* s : {a, b}) {
            s->SetFlagAValue(true);
            ++s->referenceCount;
        }
    }
    // b is null once a test has let the style go, as the preset test does after its purge; the
    // count must not be touched then.
    void TearDown() override
    {
        // The store drops the first style's reference as its default's.
        if (b) --b->referenceCount;
        DocumentWithFrame::TearDown();
    }
    // Returned by value, so a list taken before a step stays as it was while the library changes.
    std::vector<SewingStyleProperty*> Shown() const { return gLibrary.sewingStyleList.elements; }
    SewingStyleProperty* a = nullptr;
    SewingStyleProperty* b = nullptr;
};

TEST_F(ElementLibraryRecords, AddedEntriesLeaveAndComeBack)
{
    const std::vector<SewingStyleProperty*> before = Shown();
    SewingStyleProperty* c = AddStyle("C");
    const std::vector<SewingStyleProperty*> after = Shown();
    {
        // The record gets the list as it stood before C was added. While it lives, C's count is 1;
        // when the block ends that hold is gone and C leaves the library.
        UnReAddElement<SewingStyleProperty> record(&editor, before, {c}, {}, {});
        EXPECT_EQ(c->referenceCount, 1u);
        record.Undo(&editor);
        EXPECT_EQ(Shown(), before);
        record.Redo(&editor);
        EXPECT_EQ(Shown(), after);
        // Zeroed so that only the next two steps count: the undo raises it to 1 and the redo must
        // leave it there.
        frame.panel = 0;
        record.Undo(&editor);
        EXPECT_EQ(Shown(), before);
        EXPECT_EQ(frame.panel, 1);
        record.Redo(&editor);
        EXPECT_EQ(frame.panel, 1) << "an empty selection after refreshes nothing";
    }
    // The purge after the record keeps what is referenced.
    EXPECT_TRUE(gLibrary.sewingStyles->Contains(a));
    EXPECT_FALSE(gLibrary.sewingStyles->Contains(c)) << "nothing refers to it";
}

TEST_F(ElementLibraryRecords, TheFixedMarkMovesBetweenTwoEntriesOnly)
{
    // Searches the whole store and collects each marked entry, so comparing with a one-element
    // list also proves that no second entry is marked.
    auto fixed = [&] {
        std::vector<SewingStyleProperty*> out;
        for (SewingStyleProperty* s : gLibrary.sewingStyles->elements)
            if (s->GetFlagB()) out.push_back(s);
        return out;
    };
    // Constructing the record already moves the mark: A is fixed before any Redo is called.
    UnReFixElement<SewingStyleProperty> first(&editor, gLibrary.sewingStyles, a);
    EXPECT_EQ(fixed(), std::vector<SewingStyleProperty*>{a});
    first.Undo(&editor);
    EXPECT_TRUE(fixed().empty()) << "none was fixed before";
    first.Redo(&editor);
    EXPECT_EQ(fixed(), std::vector<SewingStyleProperty*>{a});

    // The mark passes from A to B here, so this undo has an earlier holder to return it to,
    // whereas the first record's undo left none.
    UnReFixElement<SewingStyleProperty> second(&editor, gLibrary.sewingStyles, b);
    EXPECT_EQ(fixed(), std::vector<SewingStyleProperty*>{b});
    second.Undo(&editor);
    EXPECT_EQ(fixed(), std::vector<SewingStyleProperty*>{a});
    second.Redo(&editor);
    EXPECT_EQ(fixed(), std::vector<SewingStyleProperty*>{b});
}

TEST_F(ElementLibraryRecords, DeletionRestoresFlagAExactly)
{
    // With false the style was already unlisted before the deletion, and an undo that simply set
    // the flag would wrongly list it.
    for (bool listedBefore : {true, false}) {
        SCOPED_TRACE(listedBefore);
        b->SetFlagAValue(listedBefore);
        // Must be read before the next line clears the flag, because the record is told the
        // earlier state and could not find it on the style any more.
        const int flagBefore = b->GetFlagA() ? 1 : 0;
        b->DeselectAndClearFlagA();
        UnReDeleteElement<SewingStyleProperty> record(&editor, b, flagBefore, {}, {});
        record.Undo(&editor);
        EXPECT_EQ(b->GetFlagA(), listedBefore);
        record.Redo(&editor);
        EXPECT_FALSE(b->GetFlagA());
        record.Undo(&editor);
        EXPECT_EQ(b->GetFlagA(), listedBefore);
    }
}

TEST_F(ElementLibraryRecords, ResetOfOneEntryUndoesAllAndRedoesItsOwn)
{
    ASSERT_NE(b->seamAllowance, nullptr);
    // A width other than the default, so that the reset visibly changes it; the check after the
    // reset confirms that.
    b->seamAllowance->allowanceWidth = 17.0f;
    a->name = QStringLiteral("Kept A");
    SewingStyleProperty beforeB;
    beforeB.CopyFrom(*b);
    std::vector<SewingStyleProperty*> copies, targets;
    // Only position 1, which is B, is reset, yet both styles are handed back as targets. That is
    // why undo can cover all entries while redo needs the position list given to the record.
    gLibrary.sewingStyles->CopyAllAndReset(1, copies, targets);
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_NE(b->seamAllowance->allowanceWidth, 17.0f);
    SewingStyleProperty resetB;
    // A second copy, taken after the reset, gives redo its own state to be compared with.
    resetB.CopyFrom(*b);
    UnReResetElementList<SewingStyleProperty> record(&editor, {1}, copies, targets);
    EXPECT_EQ(record.GetUpdateLevel(), 5);
    EXPECT_EQ(record.StampUpdateLevel(), 5);
    record.Undo(&editor);
    EXPECT_TRUE(b->IsEqual(beforeB));
    EXPECT_EQ(a->name, QStringLiteral("Kept A"));
    record.Redo(&editor);
    EXPECT_TRUE(b->IsEqual(resetB));
    EXPECT_EQ(a->name, QStringLiteral("Kept A")) << "only position 1 is reset again";
    record.Undo(&editor);
    EXPECT_TRUE(b->IsEqual(beforeB));
}

// A style that lacked a part gets a default one from the reset; undo takes
// it away again rather than leaving the default, redo gives it back.
TEST_F(ElementLibraryRecords, ResetOfAStyleWithoutAPartGivesItBackWithout)
{
    // The flag picks the part to remove: true for the seam allowance, false for the multi-stitch.
    const struct {
        const char* name;
        bool seamAllowance;
    } cases[] = {{"no seam allowance", true}, {"no multi-stitch", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The exchange nulls the member as the part is deleted, so the copy and reset that follow
        // see a missing part and not a dangling pointer.
        if (c.seamAllowance)
            delete std::exchange(b->seamAllowance, nullptr);
        else
            delete std::exchange(b->multiStitch, nullptr);
        // Reads the member afresh at each call, since the part comes and goes with undo and redo.
        // The cast to const void* gives the two part types a common one.
        const auto part = [&]() -> const void* {
            return c.seamAllowance ? static_cast<const void*>(b->seamAllowance)
                                   : static_cast<const void*>(b->multiStitch);
        };
        std::vector<SewingStyleProperty*> copies, targets;
        gLibrary.sewingStyles->CopyAllAndReset(1, copies, targets);
        ASSERT_NE(part(), nullptr) << "the reset gives the default";
        UnReResetElementList<SewingStyleProperty> record(&editor, {1}, copies, targets);
        record.Undo(&editor);
        EXPECT_EQ(part(), nullptr);
        // Undo must take away just the part that was missing, so the other one is checked as well.
        EXPECT_NE(c.seamAllowance ? static_cast<const void*>(b->multiStitch) : b->seamAllowance,
                  nullptr)
            << "the other part stays";
        record.Redo(&editor);
        EXPECT_NE(part(), nullptr);
        record.Undo(&editor);
        EXPECT_EQ(part(), nullptr);
        // Ends with the part present again, so the next case starts from a style that lacks only
        // the part it removes itself.
        record.Redo(&editor);
    }
}

TEST_F(ElementLibraryRecords, PresetLoadedIntoTwoStylesExchangesThemWhole)
{
    ASSERT_NE(a->seamAllowance, nullptr);
    // Three different widths, 3 for A, 4 for B and 11 for the preset, show at once if the two
    // styles' saved states were mixed up.
    a->seamAllowance->allowanceWidth = 3.0f;
    b->seamAllowance->allowanceWidth = 4.0f;
    SewingStyleProperty preset;
    preset.name = QStringLiteral("Preset");
    ASSERT_NE(preset.seamAllowance, nullptr);
    preset.seamAllowance->allowanceWidth = 11.0f;
    std::vector<SewingStyleProperty*> saved;
    // Each style is copied before the preset overwrites it, and saved keeps the order of the
    // target list, so saved[0] belongs to A and saved[1] to B.
    for (SewingStyleProperty* s : {a, b}) {
        saved.push_back(new SewingStyleProperty);
        saved.back()->CopyFrom(*s);
        s->CopyFrom(preset);
    }
    editor.syncFlag = true;
    auto record = std::make_unique<UnReLoadSewingStyle>(&editor, saved, std::vector<SewingStyleProperty*>{a, b});
    EXPECT_EQ(record->GetUpdateLevel(), 5);
    // Made to differ from the editor's flag, so that an undo or redo which exchanged the two would
    // turn syncFlag false and fail the check in the loop.
    record->savedSyncFlag = false;
    // Steps 0 and 2 undo, step 1 redoes, so the preset's values are expected at step 1 only. The
    // second undo shows that the redo kept the old values.
    for (int step = 0; step < 3; ++step) {
        if (step == 1) record->Redo(&editor);
        else record->Undo(&editor);
        const bool loaded = step == 1;
        EXPECT_EQ(a->seamAllowance->allowanceWidth, loaded ? 11.0f : 3.0f) << step;
        EXPECT_EQ(b->seamAllowance->allowanceWidth, loaded ? 11.0f : 4.0f) << step;
        EXPECT_EQ(b->name, loaded ? QStringLiteral("Preset") : QStringLiteral("B")) << step;
        EXPECT_TRUE(editor.syncFlag) << "the sync flag stays";
    }

    // A style the store no longer lists is kept while the record holds it.
    const int id = int(b->id);
    // Gives up the reference taken in SetUp and takes B off the shown list, which leaves the
    // record as what keeps it through the purge.
    --b->referenceCount;
    gLibrary.sewingStyleList.Remove(b);
    ElementLibraryFunction<SewingStyleProperty>().PurgeLibrary();
    EXPECT_TRUE(IsAlive(id));
    // B may be gone after this, so it is looked up by the id saved earlier and never through the
    // pointer.
    record.reset();
    EXPECT_FALSE(IsAlive(id)) << "purged with the record";
    // Tells TearDown to skip its reference drop, which would otherwise write to a purged style.
    b = nullptr;
}

// The garment side's history line: the base line, and "- Cloth" for the
// records whose step names the garment side; most keep the base line only.
TEST_F(ElementLibraryRecords, GarmentRecordsWriteTheClothLineWhereTheirStepNamesIt)
{
    editor.syncFlag = true;
    // Empty lists are enough here, as only the written history line is compared. The order must
    // match the lines below, because the two arrays are paired by index.
    std::unique_ptr<UnReFunction> records[] = {
        std::make_unique<UnReLoadSewingStyle>(&editor, std::vector<SewingStyleProperty*>{},
                                              std::vector<SewingStyleProperty*>{}),
        std::make_unique<UnReChangeThickParametricLine>(&editor, std::vector<int32_t>{}, std::vector<int32_t>{},
                                                        std::vector<ThickParametricLine*>{}, 5),
        std::make_unique<UnReChangeThickParametricLineFromFile>(
            &editor, std::vector<SewingStyleProperty*>{}, std::vector<SewingStyleProperty*>{},
            std::vector<ThickParametricLine*>{}),
        std::make_unique<UnReAddElement<SewingStyleProperty>>(&editor, Shown(), std::vector<SewingStyleProperty*>{},
                                                              std::vector<SelectionSnapshot>{},
                                                              std::vector<SelectionSnapshot>{}),
        std::make_unique<UnReShowHideSeamLine>(&editor, std::vector<SeamLinePair*>{}),
        std::make_unique<UnReFunctionCloth>(&editor),
    };
    const char* const lines[] = {
        "O UnReLoadSewingStyle\n- Cloth\n",
        "O UnReChangeThickParametricLine\n- Cloth\n",
        "O UnReChangeThickParametricLineFromFile\n- Cloth\n",
        "O UnReAddElement\n",
        "O UnReShowHideSeamLine\n",
        "O UnReFunctionCloth\n",
    };
    for (size_t i = 0; i < std::size(records); ++i) EXPECT_EQ(DumpOf(*records[i]), lines[i]) << i;
}

} // namespace
} // namespace VstTest
