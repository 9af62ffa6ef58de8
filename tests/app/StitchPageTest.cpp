// The stitch page in the real main window, handed outer-line stitches as the
// 2D window hands them: showing writes nothing; every choice and typed value
// is one step that writes what follows from it (a length from an SPI or a
// pick interval, a Tex and a thread thickness from a cotton count and ply,
// "N/A" on what a typed value overrides) and whose undo and redo restore
// each stitch whole; the page presents itself by the stitch type.
#include "SharedWindow.h"
#include "app/mainwindow/ConverterRunner.h"
#include "app/mainwindow/Vestoria.h"
#include "app/properties/StitchPageRows.h"
#include "app/properties/StitchPropertyWidget.h"
#include "core/VersionInfo.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "sewing/OuterLineStitchShape2D.h"
#include "support/TestSeams.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Sartorine;

// Refuses every conversion, so nothing a test does in the window can depend on a converter on the
// machine. SetUp installs it in place of the current one, which TearDown puts back.
class AbsentConverterForStitchPage : public ConverterRunner {
public:
    bool IsAvailable() const override { return false; }
    bool Start(const QString&, const QString&) override { return false; }
};

// Sets pitch as the sum of length and space, the rule the page's results are checked by: the pick
// preset with 6.35 and 6.35 gets 12.7. Fields not named here keep their defaults. The order in
// which SetUp lists the presets is the order of the stitch type choice, so index 1 picks "Pick
// Stitch" and index 2 "ButtonHole".
StitchProperty StitchPagePreset(const char* name, const char* type, float length, float space)
{
    StitchProperty preset;
    preset.name = QLatin1String(name);
    preset.stitchType = QLatin1String(type);
    preset.length = length;
    preset.space = space;
    preset.pitch = length + space;
    return preset;
}

// Every test works on the same two stitches, S(0) and S(1), which the fixture owns while the page
// sees raw pointers. The main window outlives a single test, so whatever a test leaves in the
// page, the undo stack or the store has to be taken back in TearDown.
class StitchPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        FillStartupVersionInfo(VersionInfo::Instance());
        // QSettings can set a path but not report the one in use, so the platform's usual location
        // is worked out here for TearDown to restore. The scratch folder has to be set before the
        // window is fetched, because a new path does not reach QSettings objects that already
        // exist.
        previousSettings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, VstTest::MakeScratchFolder());
        previousConverter = InstallConverter(std::make_unique<AbsentConverterForStitchPage>());
        gLibrary.Initialize();
        keptUnit = gLibrary.displayUnit;
        // The expected lengths in the tests are millimetres, such as 3.175 for 8 stitches to the
        // inch, so the unit must not depend on what was set before.
        gLibrary.displayUnit = 4; // millimetres
        // The store fills its presets again at its next start.
        gLibrary.stitchPresets = {StitchPagePreset("Basic", "Basic(Straight Stitch)", 3.0f, 0.0f),
                                  StitchPagePreset("Pick", "Pick Stitch", 6.35f, 6.35f),
                                  StitchPagePreset("Hole", "ButtonHole", 0.5f, 0.0f),
                                  StitchPagePreset("Zig", "Zigzag", 2.0f, 0.0f)};
        window = &VstTest::SharedWindow::Get(VstTest::SharedWindow::Editor::Window,
                                             VstTest::SharedWindow::Show::Shown);
        editor = gLibrary.GetPatternEditor();
        ASSERT_NE(editor, nullptr);
        page = dynamic_cast<StitchPropertyWidget*>(window->PropertyPage(9));
        ASSERT_NE(page, nullptr);
        // Typing needs real keyboard focus, which a widget gets only in a shown and active window.
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        for (int i = 0; i < 2; ++i) {
            stitches.push_back(std::make_unique<OuterLineStitchShape2D>());
            OuterLineStitchShape2D* s = stitches.back().get();
            s->StitchValues::name = QStringLiteral("Basic");
            s->stitchType = QStringLiteral("Basic(Straight Stitch)");
        }
        // The first stitch is consistent: 25.4 / 8 = 3.175, with no space, so the pitch equals the
        // length. The second is not: 12 to the inch would give about 2.117, yet it holds 2.0 with
        // a space of 1.0. A page that recalculated values while showing them would therefore
        // change it and be noticed.
        S(0)->spiIndex = 8;
        S(0)->length = 3.175f;
        S(0)->pitch = 3.175f;
        S(1)->spiIndex = 12;
        S(1)->pickIntervalIndex = 3;
        S(1)->length = 2.0f;
        S(1)->space = 1.0f;
        S(1)->pitch = 3.0f;
    }
    void TearDown() override
    {
        // The page lets go of the stitches before they are destroyed further down. The checks for
        // null matter because TearDown also runs when an assertion ended SetUp early, before the
        // page or the editor was found.
        if (page) page->SetElements({});
        if (editor) {
            editor->ClearUndoStack();
            // The editor's default stitches hold faces of the store.
            editor->stitchTemplate.reset();
            editor->seamStitchTemplate.reset();
        }
        stitches.clear();
        gLibrary.displayUnit = keptUnit;
        VstTest::SharedWindow::Done();
        gLibrary.ClearAll();
        // The call hands back the converter it replaces. Nobody keeps that result here, so the
        // absent one is destroyed at the end of this statement.
        InstallConverter(std::move(previousConverter));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, previousSettings);
    }
    // The shared window is released once, after the last test of the suite; each test before that
    // reports only that it is done with it.
    static void TearDownTestSuite() { VstTest::SharedWindow::Release(); }

    OuterLineStitchShape2D* S(size_t i) const { return stitches[i].get(); }
    void ShowBoth()
    {
        // Goes through the window rather than straight to the page, so the page's visibility is
        // decided as in the program. Tests that change a stitch directly call this again to have
        // the page read it afresh.
        window->SetStitchPageElements({S(0), S(1)}, 0, 0);
        ASSERT_TRUE(page->isVisible());
    }
    size_t Steps() const { return editor->undoStack.size(); }
    // What a click on the item does: the index changes with the user's signal.
    static void Choose(QComboBox* box, int index) { box->setCurrentIndex(index); }
    void Type(QDoubleSpinBox* box, const char* text)
    {
        // Leaves the edit open: the text replaces the old value, but no Return is sent and focus
        // stays in the box. The caller chooses how the edit ends, which is what the typed value
        // test is about.
        box->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(box->hasFocus());
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    static std::vector<StitchProperty> Copies(const std::vector<OuterLineStitchShape2D*>& list)
    {
        // The copies are values, so they keep the state of this moment while choices, undo and
        // redo go on changing the stitches themselves.
        std::vector<StitchProperty> copies;
        for (auto* s : list) copies.push_back(s->GetCopy());
        return copies;
    }
    static void ExpectSame(const StitchProperty& a, const StitchProperty& b, const char* where)
    {
        EXPECT_TRUE(a.IsEqual(b)) << where;
        // The list indices are compared one by one besides IsEqual, so a failure names the field
        // that was not restored. None of the checks stops the test, and all differences are
        // reported together.
        EXPECT_EQ(a.spiIndex, b.spiIndex) << where;
        EXPECT_EQ(a.pickIntervalIndex, b.pickIntervalIndex) << where;
        EXPECT_EQ(a.cottonCountIndex, b.cottonCountIndex) << where;
        EXPECT_EQ(a.plyIndex, b.plyIndex) << where;
        EXPECT_EQ(a.texIndex, b.texIndex) << where;
        EXPECT_EQ(a.threadType, b.threadType) << where;
        EXPECT_EQ(a.offsetIndex, b.offsetIndex) << where;
        EXPECT_EQ(a.stitchType, b.stitchType) << where;
    }
    // One step; undo gives every stitch its value before, redo the after.
    void ExpectOneStepRestoring(const std::vector<StitchProperty>& before, const char* where)
    {
        // Counts the whole stack, so callers must start from an empty one and clear it between
        // choices. Stopping here on a wrong count also keeps the call to back() below from meeting
        // an empty stack.
        ASSERT_EQ(Steps(), 1u) << where;
        EXPECT_EQ(editor->undoStack.back()->GetUpdateLevel(), 5) << where;
        // Taken before the undo, as this is the state the redo has to bring back. The helper ends
        // with the choice applied again; a caller that wants the starting values needs one more
        // undo.
        const std::vector<StitchProperty> after = Copies({S(0), S(1)});
        editor->Undo();
        for (size_t i = 0; i < 2; ++i) ExpectSame(S(i)->GetCopy(), before[i], where);
        editor->Redo();
        for (size_t i = 0; i < 2; ++i) ExpectSame(S(i)->GetCopy(), after[i], where);
    }

    VstTest::KeptVersionInfo keptVersion;
    QString previousSettings;
    std::unique_ptr<ConverterRunner> previousConverter;
    int keptUnit = 4;
    Vestoria* window = nullptr;
    PatternEditor* editor = nullptr;
    StitchPropertyWidget* page = nullptr;
    // Held through pointers so that each stitch keeps its address when the vector grows, since S()
    // hands those addresses to the page.
    std::vector<std::unique_ptr<OuterLineStitchShape2D>> stitches;
};

TEST_F(StitchPage, ShowingTwoStitchesWritesNothingAndShowsTheFirstMixed)
{
    // A silk stitch with sizes: configuring its lists must not reset them.
    S(0)->threadType = 3;
    S(0)->cottonCountIndex = 2;
    S(0)->texIndex = 2;
    const std::vector<StitchProperty> before = Copies({S(0), S(1)});
    ShowBoth();
    EXPECT_EQ(Steps(), 0u);
    for (size_t i = 0; i < 2; ++i) ExpectSame(S(i)->GetCopy(), before[i], "shown");
    // Nor the editor's default stitches (the material rows signal as they
    // are filled).
    EXPECT_FALSE(editor->stitchTemplate);
    EXPECT_EQ(page->lengthChoice->comboBox->currentText(), QStringLiteral("SPI-8"));
    // Red marks a row whose value differs between the shown stitches: 8 against 12 for the SPI,
    // 3.175 against 2.0 for the length. The value displayed is that of the first stitch.
    EXPECT_TRUE(page->lengthChoice->label->styleSheet().contains(QLatin1String("#D72E1D")));
    EXPECT_TRUE(page->length->doubleSpinBox->styleSheet().contains(QLatin1String("#D72E1D")));
    // The tolerance covers a box rounded to two decimals, where 3.175 can be off by 0.005.
    EXPECT_NEAR(page->length->doubleSpinBox->value(), 3.175, 0.006);
    // Silk's own six sizes; its ply is not chosen.
    EXPECT_EQ(page->cottonCount->comboBox->count(), 6);
    EXPECT_EQ(page->tex->comboBox->count(), 6);
    EXPECT_FALSE(page->ply->comboBox->isEnabled());
    EXPECT_EQ(page->ply->label->text(), QStringLiteral("                    Ply "));
    // One choice row serves both the SPI list and the pick intervals. Just one of the two slots
    // may be connected, or a single choice would be answered twice.
    EXPECT_TRUE(page->SpiSlotConnected());
    EXPECT_FALSE(page->PickSlotConnected());
}

TEST_F(StitchPage, AnSpiChoiceWritesLengthAndSpaceOnEveryStitchInOneStep)
{
    ShowBoth();
    const std::vector<StitchProperty> before = Copies({S(0), S(1)});
    Choose(page->lengthChoice->comboBox, 10);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(S(i)->spiIndex, 10);
        // 25.4 / 10 = 2.54. The second stitch came with a space of 1.0, which the choice sets to
        // zero, so its pitch becomes the bare length. Its pick interval is left alone.
        EXPECT_FLOAT_EQ(S(i)->length, 2.54f);
        EXPECT_EQ(S(i)->space, 0.0f);
        EXPECT_FLOAT_EQ(S(i)->pitch, 2.54f);
    }
    EXPECT_EQ(S(1)->pickIntervalIndex, 3);
    EXPECT_NEAR(page->length->doubleSpinBox->value(), 2.54, 0.006);
    ExpectOneStepRestoring(before, "SPI 10");
}

TEST_F(StitchPage, ATypedValueIsOneStepWhetherLeftByReturnOrByAClick)
{
    for (const bool byReturn : {true, false}) {
        SCOPED_TRACE(byReturn ? "Return" : "click");
        ShowBoth();
        const std::vector<StitchProperty> before = Copies({S(0), S(1)});
        Type(page->length->doubleSpinBox, "4");
        if (byReturn) QTest::keyClick(page->length->doubleSpinBox, Qt::Key_Return);
        else page->stitchType->comboBox->setFocus(Qt::MouseFocusReason);
        // Return commits the value and focus then leaves the box, which Qt also reports as the end
        // of an edit. Waiting for that second event before counting steps shows that it adds none.
        QTRY_VERIFY(!page->length->doubleSpinBox->hasFocus());
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_FLOAT_EQ(S(i)->length, 4.0f);
            EXPECT_EQ(S(i)->spiIndex, 0);
            EXPECT_EQ(S(i)->pickIntervalIndex, 0);
        }
        // Unlike an SPI choice, a typed length keeps the space: 4.0 + 1.0 = 5.0 on the second
        // stitch.
        EXPECT_FLOAT_EQ(S(1)->pitch, 5.0f);
        EXPECT_EQ(page->lengthChoice->comboBox->currentText(), QStringLiteral("N/A"));
        ExpectOneStepRestoring(before, "typed length");
        // Undoes the redo made by the helper, so the second pass starts from the same stitches and
        // an empty stack.
        editor->Undo();
        editor->ClearUndoStack();
    }
}

TEST_F(StitchPage, SizeChoicesDeriveTexAndThicknessAndATexChoiceRestoresCountAndPly)
{
    for (auto* s : {S(0), S(1)}) s->cottonCountIndex = 36; // count 40
    ShowBoth();
    std::vector<StitchProperty> before = Copies({S(0), S(1)});
    Choose(page->ply->comboBox, 2);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(S(i)->plyIndex, 2);
        EXPECT_EQ(S(i)->texIndex, 18); // T-27
        EXPECT_FLOAT_EQ(S(i)->threadThickness, 0.2f);
    }
    EXPECT_EQ(page->tex->comboBox->currentText(), QStringLiteral("T-27"));
    ExpectOneStepRestoring(before, "ply");

    editor->ClearUndoStack();
    // The ply choice is still applied at this point, so the Tex step has to bring back count index
    // 36 and ply 2, not the values the test began with.
    before = Copies({S(0), S(1)});
    Choose(page->tex->comboBox, 31); // T-40
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(S(i)->texIndex, 31);
        // Index 0 is the "N/A" entry: a Tex chosen directly replaces the count and ply it would
        // otherwise follow from.
        EXPECT_EQ(S(i)->cottonCountIndex, 0);
        EXPECT_EQ(S(i)->plyIndex, 0);
        EXPECT_FLOAT_EQ(S(i)->threadThickness, 0.4f);
    }
    EXPECT_EQ(page->cottonCount->comboBox->currentText(), QStringLiteral("N/A"));
    ExpectOneStepRestoring(before, "Tex");
    // Undone, the page shows the sizes back.
    editor->Undo();
    page->SetElements({S(0), S(1)});
    EXPECT_EQ(page->cottonCount->comboBox->currentText(), QStringLiteral("40"));
    EXPECT_EQ(page->ply->comboBox->currentText(), QStringLiteral("2"));
}

TEST_F(StitchPage, EveryChoiceWithARecordOfItsOwnIsStillOneStep)
{
    struct Case {
        const char* row;
        // A pointer to member, so the table names the row and the page of the running test
        // supplies the widget when the loop applies it.
        StitchChoiceRow* StitchPropertyWidget::*combo;
        int index;
    } cases[] = {{"Face", &StitchPropertyWidget::face, 0},
                 {"Corner Type", &StitchPropertyWidget::cornerType, 1},
                 {"Thread Type", &StitchPropertyWidget::threadType, 3},
                 {"Offset(in)", &StitchPropertyWidget::offset, 11},
                 {"Stitch Type", &StitchPropertyWidget::stitchType, 3}};
    for (const Case& c : cases) {
        // Gives the thread type case a size to clear, so its undo has to restore the count along
        // with the type.
        S(0)->cottonCountIndex = 5;
        ShowBoth();
        const std::vector<StitchProperty> before = Copies({S(0), S(1)});
        Choose((page->*(c.combo))->comboBox, c.index);
        ExpectOneStepRestoring(before, c.row);
        editor->Undo();
        editor->ClearUndoStack();
    }
    // The offset of 1" and the thread type's cleared sizes, once more.
    ShowBoth();
    Choose(page->offset->comboBox, 11);
    EXPECT_EQ(S(1)->offsetIndex, 11);
    EXPECT_FLOAT_EQ(S(1)->GetOffsetInDisplayUnit(), 25.4f);
    Choose(page->threadType->comboBox, 3);
    // Entry 3 of the list is stored as thread type 4, so the stored value is not the list index.
    EXPECT_EQ(S(0)->threadType, 4);
    EXPECT_EQ(S(0)->cottonCountIndex, 0);
    EXPECT_EQ(Steps(), 2u);
}

TEST_F(StitchPage, APickStitchRebindsTheLengthChoiceAndAButtonHoleGreysTheLengths)
{
    ShowBoth();
    Choose(page->stitchType->comboBox, 1);
    EXPECT_EQ(S(0)->stitchType, QStringLiteral("Pick Stitch"));
    EXPECT_EQ(page->lengthChoice->label->text(), QStringLiteral("Length(Pick Interval)"));
    EXPECT_EQ(page->lengthChoice->comboBox->count(), 7);
    EXPECT_TRUE(page->PickSlotConnected());
    EXPECT_FALSE(page->SpiSlotConnected());
    EXPECT_TRUE(page->space->isEnabled());
    // Changing the type was a step of its own. It is dropped so that the helper counts the pick
    // interval alone.
    editor->ClearUndoStack();
    const std::vector<StitchProperty> before = Copies({S(0), S(1)});
    Choose(page->lengthChoice->comboBox, 3); // 1/4"
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(S(i)->pickIntervalIndex, 3);
        // A quarter inch is 6.35 mm and is written to both length and space, giving a pitch of
        // 12.7.
        EXPECT_FLOAT_EQ(S(i)->length, 6.35f);
        EXPECT_FLOAT_EQ(S(i)->space, 6.35f);
        EXPECT_FLOAT_EQ(S(i)->pitch, 12.7f);
    }
    ExpectOneStepRestoring(before, "pick 1/4");

    // Back to a plain type: the SPI list, and only its slot answers.
    Choose(page->stitchType->comboBox, 0);
    EXPECT_EQ(page->lengthChoice->label->text(), QStringLiteral("Length(SPI)"));
    EXPECT_EQ(page->lengthChoice->comboBox->count(), 21);
    EXPECT_TRUE(page->SpiSlotConnected());
    EXPECT_FALSE(page->PickSlotConnected());
    EXPECT_FALSE(page->space->isEnabled());
    // A straight stitch keeps its thread sizes to choose.
    for (StitchChoiceRow* row : {page->threadType, page->cottonCount, page->ply, page->tex})
        EXPECT_TRUE(row->comboBox->isEnabled()) << row->label->text().toStdString();

    // What is drawn: the length values light while editable, grey for a
    // button hole.
    auto lightPixels = [](QWidget* widget) {
        // Judges the rendered widget, not just its style sheet. The grey #464647 has a lightness
        // of about 70, far below the limit of 180, so a greyed box must yield no light pixel at
        // all while an editable one yields some.
        const QImage image = widget->grab().toImage();
        int light = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (QColor(image.pixel(x, y)).lightness() > 180) ++light;
        return light;
    };
    EXPECT_GT(lightPixels(page->length->doubleSpinBox), 0);
    Choose(page->stitchType->comboBox, 2);
    EXPECT_EQ(S(0)->stitchType, QStringLiteral("ButtonHole"));
    for (StitchValueRow* row : {page->length, page->space}) {
        EXPECT_FALSE(row->isEnabled());
        EXPECT_TRUE(row->doubleSpinBox->styleSheet().contains(QLatin1String("#464647")));
        EXPECT_EQ(lightPixels(row->doubleSpinBox), 0);
    }
    EXPECT_FALSE(page->lengthChoice->comboBox->isEnabled());
    EXPECT_TRUE(page->thickness->isEnabled());
}

TEST_F(StitchPage, AllOffsetFreeStitchesGreyTheOffsetAndOneOtherMakesItEditable)
{
    for (auto* s : {S(0), S(1)}) s->stitchType = QStringLiteral("Basic_Offset_0");
    ShowBoth();
    EXPECT_FALSE(page->offset->comboBox->isEnabled());
    EXPECT_FALSE(page->offsetValue->isEnabled());
    // One stitch of another type is enough to make the offset rows usable again, although the
    // first stitch, whose values the page shows, is still offset-free.
    S(1)->stitchType = QStringLiteral("Basic");
    ShowBoth();
    EXPECT_TRUE(page->offset->comboBox->isEnabled());
    EXPECT_TRUE(page->offsetValue->isEnabled());
    window->SetStitchPageElements({}, 0, 0);
    EXPECT_FALSE(page->isVisible());
    EXPECT_EQ(Steps(), 0u);
}

} // namespace
