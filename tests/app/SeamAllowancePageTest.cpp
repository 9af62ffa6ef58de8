// The seam-allowance rows of the sewing-style page over selected styles: a
// preset, the face and the seam type, each one undo step over every style's
// allowance; the rows that cannot be edited while an allowance is off; the
// .SAP open that names the allowances after the file and changes nothing
// when the file is refused, and the save with nothing to save.
#include "app/properties/PagePuckering.h"
#include "app/properties/SeamAllowancePropertyWidget.h"
#include "app/properties/STComboBox.h"
#include "app/properties/STSpinSlider.h"
#include "editor/UnReFunction.h"
#include "sewing/PuckeringProperty.h"
#include "sewing/SeamAllowanceProperty.h"
#include "sewing/SewingStyleProperty.h"
#include "support/DocumentFixture.h"
#include "support/TestSeams.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSignalSpy>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Sartorine;

// Each test runs the real widget against two styles in the document's store and reads the result
// back from the styles and from the editor's undo stack. SetUp fills the global library with three
// presets, adds the styles and builds the page. A test then gives the page its styles with
// SetElements and works a combo box or calls a page method. The page holds the selection from
// SetElements, so the order of that list matters: the first style decides what the face row shows
// and which allowance is saved.
class SeamAllowancePage : public VstTest::DocumentWithFrame<> {
protected:
    void SetUp() override
    {
        DocumentWithFrame::SetUp();
        folder = VstTest::MakeScratchFolder() + "/";
        gLibrary.seamAllowancePresets.clear();
        SeamAllowanceProperty none;
        none.name = "None";
        // "None" has to go in first, since row 0 of the preset combo is expected to hold it.
        gLibrary.seamAllowancePresets.push_back(std::move(none));
        SeamAllowanceProperty wide;
        wide.name = "Wide";
        wide.shown = true;
        // Both type values are set alike, the same pairing the type row writes. The 1 differs from
        // the starting type of 0, so a copied preset shows in the type row as well as in the
        // width.
        wide.auxiliaryValues[0] = wide.seamType = 1;
        wide.allowanceWidth = 10.0f;
        gLibrary.seamAllowancePresets.push_back(std::move(wide));
        SeamAllowanceProperty narrow;
        narrow.name = "Narrow";
        narrow.shown = true;
        narrow.allowanceWidth = 2.0f;
        gLibrary.seamAllowancePresets.push_back(std::move(narrow));
        first = AddStyle("First");
        // The store's first style is the default one, which it holds.
        ++first->referenceCount;
        second = AddStyle("Second");
        // A() dereferences the allowance without a check. A failed ASSERT here keeps the test body
        // from running, so no test starts with a null one.
        ASSERT_TRUE(first->seamAllowance && second->seamAllowance);
        page = std::make_unique<SeamAllowancePropertyWidget>(nullptr);
        page->resize(300, 400);
    }
    // The page is destroyed first, while the styles it was handed still exist, and the undo steps
    // go before the document is torn down. The presets sit in the global library, which outlives
    // the fixture, so they are emptied here too.
    void TearDown() override
    {
        page.reset();
        editor.ClearUndoStack();
        gLibrary.seamAllowancePresets.clear();
        DocumentWithFrame::TearDown();
    }
    // The style must have an allowance. Tests that delete one compare the pointer itself until a
    // load has made a new one.
    SeamAllowanceProperty& A(SewingStyleProperty* style) const { return *style->seamAllowance; }
    size_t Steps() const { return editor.undoStack.size(); }
    // An empty stack gives -1, so a missing step fails the comparison with 5 instead of reading
    // past the end of the stack.
    int TopLevel() const { return editor.undoStack.empty() ? -1 : editor.undoStack.back()->GetUpdateLevel(); }
    QString TopClass() const { return editor.undoStack.empty() ? QString() : editor.undoStack.back()->ClassName(); }

    QString folder;
    VstTest::ScriptedMessages messages;
    SewingStyleProperty* first = nullptr;
    SewingStyleProperty* second = nullptr;
    std::unique_ptr<SeamAllowancePropertyWidget> page;
};

TEST_F(SeamAllowancePage, APresetIsCopiedIntoEveryAllowanceAsOneStepAndEnablesTheRows)
{
    // The spy records only what is emitted after it is made, so it has to exist before
    // SetElements.
    QSignalSpy enabled(page.get(), &SeamAllowancePropertyWidget::PuckeringPresetEnabled);
    // The two styles start with different widths, 7.5 here and 5 in the second. An undo that gave
    // both styles the same allowance would be caught below.
    A(first).allowanceWidth = 7.5f;
    page->SetElements({first, second});
    EXPECT_FALSE(page->isHidden());
    // Neither allowance is on: the face, type and puckering rows are greyed.
    EXPECT_FALSE(page->IsEditingEnabled());
    EXPECT_FALSE(page->renderType->comboBox->isEnabled());
    EXPECT_FALSE(page->type->comboBox->isEnabled());
    EXPECT_TRUE(page->type->label->styleSheet().contains("#464647"));
    EXPECT_FALSE(page->puckering->intensity->spinBox->isEnabled());
    EXPECT_TRUE(page->preset->comboBox->isEnabled());
    ASSERT_FALSE(enabled.isEmpty());
    EXPECT_FALSE(enabled.last().at(0).toBool());

    // "None", the separator, then the file presets.
    QComboBox* preset = page->preset->comboBox;
    ASSERT_EQ(preset->count(), 4);
    EXPECT_EQ(preset->itemText(2), "Wide");
    // The separator takes row 1, so row 2 is the library's preset at index 1. The allowance's
    // presetIndex stores the combo row, 2, and not the library index.
    preset->setCurrentIndex(2);
    for (SewingStyleProperty* style : {first, second}) {
        EXPECT_EQ(A(style).name, "Wide");
        EXPECT_EQ(A(style).allowanceWidth, 10.0f);
        EXPECT_EQ(A(style).seamType, 1);
        EXPECT_EQ(A(style).presetIndex, 2);
    }
    ASSERT_EQ(Steps(), 1u);
    EXPECT_EQ(TopClass(), "UnReSetSeamAllowanceProperty");
    EXPECT_EQ(TopLevel(), 5);
    // The page handed itself its list again: the rows follow the switch.
    EXPECT_TRUE(page->IsEditingEnabled());
    EXPECT_TRUE(page->type->comboBox->isEnabled());
    EXPECT_TRUE(page->puckering->intensity->spinBox->isEnabled());
    EXPECT_TRUE(enabled.last().at(0).toBool());
    EXPECT_EQ(preset->currentIndex(), 2);
    EXPECT_EQ(page->type->comboBox->currentIndex(), 1);

    // Undo gives each style its whole allowance back, name included.
    editor.Undo();
    EXPECT_EQ(A(first).name, "None");
    EXPECT_EQ(A(first).allowanceWidth, 7.5f);
    EXPECT_EQ(A(second).allowanceWidth, 5.0f);
    EXPECT_EQ(A(second).presetIndex, 0);
    editor.Redo();
    EXPECT_EQ(A(first).name, "Wide");
    EXPECT_EQ(A(second).allowanceWidth, 10.0f);

    // Row 0 is "None", copied whole.
    page->SetElements({first, second});
    // QComboBox signals a change only when the index really changes, so this works because the
    // combo stands on another row beforehand.
    preset->setCurrentIndex(0);
    EXPECT_EQ(A(first).name, "None");
    EXPECT_FALSE(A(first).shown);
    EXPECT_EQ(Steps(), 2u);
    EXPECT_FALSE(page->type->comboBox->isEnabled());
}

TEST_F(SeamAllowancePage, TheTypeWritesBothTypeValuesAndStylesWithoutAnAllowanceAreLeftOut)
{
    for (SewingStyleProperty* style : {first, second}) A(style).shown = true;
    // This must come after the loop above, which writes through the second style's allowance. The
    // pointer is cleared because the page and the later checks read it.
    delete second->seamAllowance;
    second->seamAllowance = nullptr;
    page->SetElements({first, second});
    QComboBox* type = page->type->comboBox;
    ASSERT_EQ(type->count(), 3);
    EXPECT_EQ(type->itemText(2), "One Basic");
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(type->itemIcon(i).pixmap(36, 9).isNull()) << i;
    const struct {
        int row;
        int32_t stored;
    } cases[] = {{2, 3}, {1, 1}, {0, 0}};
    size_t steps = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        type->setCurrentIndex(c.row);
        EXPECT_EQ(A(first).seamType, c.stored);
        EXPECT_EQ(A(first).auxiliaryValues[0], c.stored);
        EXPECT_EQ(Steps(), ++steps);
        EXPECT_EQ(TopLevel(), 5);
        EXPECT_EQ(type->currentIndex(), c.row);
    }
    EXPECT_EQ(second->seamAllowance, nullptr);
    // The steps wrote 3, 1 and 0 in that order, so the first undo brings back 1 and the second 3.
    editor.Undo();
    EXPECT_EQ(A(first).seamType, 1);
    editor.Undo();
    EXPECT_EQ(A(first).seamType, 3);
    EXPECT_EQ(A(first).auxiliaryValues[0], 3);

    // Nothing with an allowance: no change, no step.
    const size_t held = Steps();
    page->SetElements({second});
    // The handlers are called directly, so they run whatever row the combos stand on.
    page->OnSeamTypeIndexChanged(2);
    page->OnPresetIndexChanged(2);
    EXPECT_EQ(Steps(), held);
    EXPECT_EQ(A(first).seamType, 3);
}

TEST_F(SeamAllowancePage, BackStoresTheFaceTheSideAndThePuckeringsFaceInOneStep)
{
    for (SewingStyleProperty* style : {first, second}) A(style).shown = true;
    // The styles now disagree: the combo shows the first one's face, and the undo at the end must
    // return each style to its own.
    A(second).SetFaceIndex(1);
    page->SetElements({first, second});
    QComboBox* face = page->renderType->comboBox;
    EXPECT_EQ(face->itemText(1), "Back");
    EXPECT_EQ(face->currentIndex(), 0);
    EXPECT_TRUE(page->renderType->label->styleSheet().contains("#D72E1D"));
    face->setCurrentIndex(1);
    for (SewingStyleProperty* style : {first, second}) {
        EXPECT_EQ(A(style).GetRenderType(), 1);
        // The face is stored counting from one and the render type from zero, so "Back" is render
        // type 1 and face 2, and "Front" is 0 and 1.
        EXPECT_EQ(A(style).face, 2);
        EXPECT_EQ(A(style).puckering->face, 2);
    }
    ASSERT_EQ(Steps(), 1u);
    EXPECT_EQ(TopLevel(), 5);
    editor.Undo();
    EXPECT_EQ(A(first).GetRenderType(), 0);
    EXPECT_EQ(A(first).face, 1);
    EXPECT_EQ(A(first).puckering->face, 1);
    // The second style was on the back before the step, so undoing it leaves the style there.
    EXPECT_EQ(A(second).GetRenderType(), 1);
}

TEST_F(SeamAllowancePage, ASapFileNamesTheAllowancesAfterItAndARefusedOneChangesNothing)
{
    SeamAllowanceProperty source;
    source.name = "Anything";
    source.shown = true;
    source.seamType = 3;
    // The library also has a preset called "Wide", with width 10 and type 1. Width 12 and type 3
    // show that the values came from the file.
    source.allowanceWidth = 12.0f;
    const QString path = folder + "Wide.sap";
    source.SavePresetFile(path);
    ASSERT_TRUE(QFileInfo::exists(path));
    ASSERT_TRUE(messages.Shown().empty());

    // The type and preset rows pass over a style without an allowance, but loading a file gives it
    // one, and undo must take that one away again.
    delete second->seamAllowance;
    second->seamAllowance = nullptr;
    A(first).allowanceWidth = 4.0f;
    page->SetElements({first, second});
    page->LoadSeamAllowancePreset(path);
    ASSERT_NE(second->seamAllowance, nullptr); // one made for it
    for (SewingStyleProperty* style : {first, second}) {
        EXPECT_EQ(A(style).name, "Wide");
        EXPECT_EQ(A(style).allowanceWidth, 12.0f);
        EXPECT_EQ(A(style).seamType, 3);
    }
    ASSERT_EQ(Steps(), 1u);
    EXPECT_EQ(TopLevel(), 5);
    EXPECT_TRUE(page->IsEditingEnabled());
    // Stored type 3 is shown as row 2.
    EXPECT_EQ(page->type->comboBox->currentIndex(), 2);
    editor.Undo();
    EXPECT_EQ(A(first).name, "None");
    EXPECT_EQ(A(first).allowanceWidth, 4.0f);
    EXPECT_EQ(second->seamAllowance, nullptr) << "undo takes the one made for it";
    editor.Redo();
    EXPECT_EQ(A(first).name, "Wide");
    ASSERT_NE(second->seamAllowance, nullptr);
    EXPECT_EQ(A(second).allowanceWidth, 12.0f);

    // A back allowance read from its file shows "Back", so "Front" can be
    // chosen again.
    source.SetFaceIndex(1);
    // The extension is in capitals here, and the allowance's name must still come out as "Back"
    // without it.
    const QString back = folder + "Back.SAP";
    source.SavePresetFile(back);
    page->SetElements({first});
    page->LoadSeamAllowancePreset(back);
    EXPECT_EQ(A(first).name, "Back");
    EXPECT_EQ(A(first).face, 2);
    EXPECT_EQ(A(first).GetRenderType(), 1);
    EXPECT_EQ(page->renderType->comboBox->currentIndex(), 1);
    page->renderType->comboBox->setCurrentIndex(0);
    EXPECT_EQ(A(first).face, 1);
    // The steps are the "Wide" file, the "Back" file and the change to "Front". Undoing two of
    // them leads back to "Wide".
    ASSERT_EQ(Steps(), 3u);
    editor.Undo();
    editor.Undo();
    EXPECT_EQ(A(first).name, "Wide");

    // A damaged file: the reader's message, no style changed, no step.
    const QString damaged = folder + "Damaged.sap";
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a preset at all");
    // Closing writes out the buffered bytes, so the page reads the whole damaged text and not an
    // empty file.
    file.close();
    page->SetElements({first, second});
    // A full copy, so that a change to any value IsEqual compares would show, not just one to the
    // name or width.
    const SeamAllowanceProperty before(A(first));
    const size_t held = Steps();
    page->LoadSeamAllowancePreset(damaged);
    ASSERT_FALSE(messages.Shown().empty());
    EXPECT_EQ(messages.Shown().back().text, "Failed to load Seam Allowance Property preset");
    EXPECT_TRUE(A(first).IsEqual(before));
    EXPECT_EQ(Steps(), held);
    page->LoadSeamAllowancePreset(QString());
    EXPECT_EQ(Steps(), held);
}

TEST_F(SeamAllowancePage, SavingWithoutAnAllowanceSaysSoAndWritesNothing)
{
    delete first->seamAllowance;
    first->seamAllowance = nullptr;
    // The save looks only at the first style in the list. It is refused here although the second
    // style has an allowance, and succeeds below once the order is turned round.
    page->SetElements({first, second});
    const QString path = folder + "Nothing.sap";
    page->SaveSeamAllowancePreset(path);
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text, "Failed to save SAP file. Couldn't find selected Sewing Style Property");
    EXPECT_FALSE(QFileInfo::exists(path));

    // The first style's allowance is what is written.
    A(second).allowanceWidth = 9.0f;
    page->SetElements({second, first});
    page->SaveSeamAllowancePreset(path);
    SeamAllowanceProperty read;
    ASSERT_TRUE(read.LoadPreset(path));
    EXPECT_EQ(read.allowanceWidth, 9.0f);
    // Still the one message from the refused save: neither the good save nor reading the file back
    // added another.
    EXPECT_EQ(messages.Shown().size(), 1u);
    EXPECT_TRUE(SeamAllowancePropertyWidget::PresetFileFilter().contains("*.sap"));
    EXPECT_TRUE(SeamAllowancePropertyWidget::PresetFileFilter().contains("*.SAP"));
    // Saving leaves the undo stack alone, whether it is refused or succeeds.
    EXPECT_EQ(Steps(), 0u);
}

} // namespace
