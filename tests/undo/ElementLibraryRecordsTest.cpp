// The sewing-style panel's library records: entries added, fixed, deleted
// and reset, each undone, redone and undone again.
#include "document/ElementLibraryRecords.h"
#include "sewing/SeamAllowanceProperty.h"
#include "support/DocumentFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace VstTest {
namespace {

struct PanelFrame : RecordingFrame {
    int panel = 0;
    void ShowSewingStyleSelectionProperties() override { ++panel; }
};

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
    void TearDown() override
    {
        // The store drops the first style's reference as its default's.
        if (b) --b->referenceCount;
        DocumentWithFrame::TearDown();
    }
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
        UnReAddElement<SewingStyleProperty> record(&editor, before, {c}, {}, {});
        EXPECT_EQ(c->referenceCount, 1u);
        record.Undo(&editor);
        EXPECT_EQ(Shown(), before);
        record.Redo(&editor);
        EXPECT_EQ(Shown(), after);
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
    auto fixed = [&] {
        std::vector<SewingStyleProperty*> out;
        for (SewingStyleProperty* s : gLibrary.sewingStyles->elements)
            if (s->GetFlagB()) out.push_back(s);
        return out;
    };
    UnReFixElement<SewingStyleProperty> first(&editor, gLibrary.sewingStyles, a);
    EXPECT_EQ(fixed(), std::vector<SewingStyleProperty*>{a});
    first.Undo(&editor);
    EXPECT_TRUE(fixed().empty()) << "none was fixed before";
    first.Redo(&editor);
    EXPECT_EQ(fixed(), std::vector<SewingStyleProperty*>{a});

    UnReFixElement<SewingStyleProperty> second(&editor, gLibrary.sewingStyles, b);
    EXPECT_EQ(fixed(), std::vector<SewingStyleProperty*>{b});
    second.Undo(&editor);
    EXPECT_EQ(fixed(), std::vector<SewingStyleProperty*>{a});
    second.Redo(&editor);
    EXPECT_EQ(fixed(), std::vector<SewingStyleProperty*>{b});
}

TEST_F(ElementLibraryRecords, DeletionRestoresFlagAExactly)
{
    for (bool listedBefore : {true, false}) {
        SCOPED_TRACE(listedBefore);
        b->SetFlagAValue(listedBefore);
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
    b->seamAllowance->allowanceWidth = 17.0f;
    a->name = QStringLiteral("Kept A");
    SewingStyleProperty beforeB;
    beforeB.CopyFrom(*b);
    std::vector<SewingStyleProperty*> copies, targets;
    gLibrary.sewingStyles->CopyAllAndReset(1, copies, targets);
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_NE(b->seamAllowance->allowanceWidth, 17.0f);
    SewingStyleProperty resetB;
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

} // namespace
} // namespace VstTest
