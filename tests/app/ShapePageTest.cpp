// The shape page of the real main window's panel: the fold group only for
// inner shapes, the selected lines' total length in the display unit, a
// length edit turned into ratios and the rows shown anew, the fold
// conversions on inner shapes only, each edit one step over the shapes and
// their mirrored twins.
#include "SharedWindow.h"
#include "app/mainwindow/ConverterRunner.h"
#include "app/mainwindow/Vestoria.h"
#include "app/properties/STCheckbox.h"
#include "app/properties/STDoubleSpinbox.h"
#include "app/properties/STSpinSlider.h"
#include "app/properties/ShapePropertyWidget.h"
#include "app/widgets/STEditor.h"
#include "app/widgets/STPropertyItem.h"
#include "core/VersionInfo.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "support/DocumentFixture.h"
#include "support/TestSeams.h"

#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Sartorine;

// Drives the shape property page of a real, shown main window and checks what its edits do to the
// shapes. The fixture borrows the suite's window, adds a fabric to the store and hands the page
// its element lists; the tests then type or click in the rows and read the result from the shapes,
// the rows and the length of the undo stack. Store, settings path and converter are process-wide,
// so SetUp() prepares them before asking for the window and TearDown() puts them back after
// letting go of it. The converter here reports itself absent and refuses to start.
class AbsentConverterForShapePage : public ConverterRunner {
public:
    bool IsAvailable() const override { return false; }
    bool Start(const QString&, const QString&) override { return false; }
};

class ShapePage : public ::testing::Test {
protected:
    void SetUp() override
    {
        FillStartupVersionInfo(VersionInfo::Instance());
        // QSettings has no getter for the path set by setPath(), so the standard config location
        // is kept as the one to restore.
        previousSettings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        // Must come before the window is requested: setPath() does not affect QSettings objects
        // that already exist.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           VstTest::MakeScratchFolder());
        previousConverter = InstallConverter(std::make_unique<AbsentConverterForShapePage>());
        gLibrary.Initialize();
        keptUnit = gLibrary.displayUnit;
        window = &VstTest::SharedWindow::Get(VstTest::SharedWindow::Editor::Window,
                                             VstTest::SharedWindow::Show::Shown);
        editor = gLibrary.GetPatternEditor();
        ASSERT_NE(editor, nullptr);
        fabric = new Fabric(QStringLiteral("Denim"));
        gLibrary.AddFabric(fabric, false);
        // The fabric enters the store after Get() has built or reset the window, so the list has
        // to be rebuilt here to show it.
        window->RebuildFabricList();
        // The panel's choice sends shapes to the pattern page: this page is
        // handed its lists.
        page = dynamic_cast<ShapePropertyWidget*>(window->PropertyPage(2));
        ASSERT_NE(page, nullptr);
        window->show();
        // A widget has keyboard focus only in the active window, and Type() waits for that focus.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    void TearDown() override
    {
        gLibrary.displayUnit = keptUnit;
        // TearDown() also runs after a failed ASSERT in SetUp(), so page and editor may still be
        // null here.
        if (page) page->hide();
        gLibrary.DeselectAll();
        // Has to precede the next Get(): patterns still in the editor would make the shared
        // window's reset fail and cost a new build.
        if (editor) VstTest::ReleaseGarment(*editor);
        // Done() takes the window's editor out from under the store's root, so it has to run
        // before ClearAll() empties the store.
        VstTest::SharedWindow::Done();
        gLibrary.ClearAll();
        InstallConverter(std::move(previousConverter));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, previousSettings);
    }
    static void TearDownTestSuite() { VstTest::SharedWindow::Release(); }

    Pattern* NewPattern(float x)
    {
        return VstTest::AddRectanglePattern(*editor, fabric, x, 0, 100, 100);
    }
    // The line goes into both the child list and innerShapes. It runs from (10, 10) to (40, 10),
    // inside the 100 by 100 rectangle of NewPattern().
    Shape2D* InnerLine(Pattern* pattern)
    {
        auto* line = new Shape2D({{10, 10}, {40, 10}}, nullptr, false, false, true);
        pattern->AddChild(line);
        pattern->innerShapes.push_back(line);
        return line;
    }
    // An empty list hides the page, so there is nothing to wait for in that case.
    void Show(const std::vector<Element*>& list)
    {
        page->SetElements(list);
        if (!list.empty()) {
            QTRY_VERIFY(page->isVisible());
        }
    }
    // Selecting the old value first makes the typed text replace it, and Return finishes the edit.
    // The length test counts one undo step for the two characters of "30".
    template <class Box> void Type(Box* box, const char* text)
    {
        box->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(box->hasFocus());
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    size_t Steps() const { return editor->undoStack.size(); }

    VstTest::KeptVersionInfo keptVersion;
    QString previousSettings;
    std::unique_ptr<ConverterRunner> previousConverter;
    Vestoria* window = nullptr;
    PatternEditor* editor = nullptr;
    Fabric* fabric = nullptr;
    ShapePropertyWidget* page = nullptr;
    int keptUnit = 4;
};

TEST_F(ShapePage, TheFoldGroupIsForInnerShapesAndAnEmptyListHidesThePage)
{
    Pattern* a = NewPattern(0);
    Pattern* b = NewPattern(200);
    Shape2D* line = InnerLine(a);
    // One inner shape in the list is enough to bring up the fold group, even among patterns.
    struct Case {
        const char* name;
        std::vector<Element*> list;
        bool fold;
    } cases[] = {
        {"only patterns", {a, b}, false},
        {"patterns and an inner shape", {a, b, line}, true},
        {"an inner shape", {line}, true},
    };
    for (const Case& c : cases) {
        Show(c.list);
        EXPECT_FALSE(page->isHidden()) << c.name;
        EXPECT_EQ(!page->foldGroup->isHidden(), c.fold) << c.name;
        // The group starts open.
        EXPECT_EQ(page->foldStrength->isVisibleTo(page), c.fold) << c.name;
    }
    page->SetElements({});
    EXPECT_TRUE(page->isHidden());
    // Filling and hiding the page must not record undo steps.
    EXPECT_EQ(Steps(), 0u);
}

TEST_F(ShapePage, ALengthEditBecomesTheRatiosAndThePageIsShownAnew)
{
    gLibrary.displayUnit = 3; // centimetres
    Pattern* a = NewPattern(0);
    a->Lines[0]->selected = a->Lines[1]->selected = true;
    // With both ratios at 1 the editable length equals the lines' own length: two sides of 100 mm
    // make 20.00 cm.
    a->Lines[0]->ratio = a->Lines[1]->ratio = 1.0f;
    Show({a});
    ASSERT_FALSE(page->elasticRow->isHidden());
    // The length row sits under this one and must be open before Type() can give its box the
    // focus.
    page->elasticRow->ShowSubItem(true);
    EXPECT_EQ(page->lineLength->lineEdit->text(), "20.00cm");
    EXPECT_EQ(page->length->label->text(), "Length (cm)");
    EXPECT_DOUBLE_EQ(page->length->doubleSpinBox->value(), 20.0);

    Type(page->length->doubleSpinBox, "30");
    // 30 cm over the lines' own 20 cm gives 1.5 for both lines, which the ratio row shows as 150.
    EXPECT_NEAR(a->Lines[0]->ratio, 1.5f, 1e-5f);
    EXPECT_NEAR(a->Lines[1]->ratio, 1.5f, 1e-5f);
    EXPECT_EQ(page->ratio->spinBox->value(), 150);
    EXPECT_EQ(page->lineLength->lineEdit->text(), "20.00cm"); // the lines' own lengths
    ASSERT_EQ(Steps(), 1u);
    editor->Undo();
    EXPECT_EQ(a->Lines[0]->ratio, 1.0f);
    EXPECT_EQ(a->Lines[1]->ratio, 1.0f);

    // A unit change reaches the label at the next fill.
    gLibrary.displayUnit = 4;
    Show({a});
    EXPECT_EQ(page->length->label->text(), "Length (mm)");
    EXPECT_EQ(page->lineLength->lineEdit->text(), "200.00mm");

    // "Elastic" closes and opens the three rows under it.
    const bool was = a->Lines[0]->elastic;
    page->elastic->checkBox->click();
    EXPECT_NE(a->Lines[0]->elastic, was);
    // The old value is read from the first line alone, so this check relies on both lines starting
    // with the same flag.
    EXPECT_NE(a->Lines[1]->elastic, was);
    EXPECT_EQ(page->strength->isVisibleTo(page), !was);
    page->elastic->checkBox->click();
    EXPECT_EQ(a->Lines[0]->elastic, was);
    EXPECT_EQ(page->strength->isVisibleTo(page), was);
    EXPECT_EQ(Steps(), 2u); // the undone length step gave way
}

// A focused read-only row takes the text keys typed into it: the window's
// plain-key shortcuts (the digits turn the 3D camera) do not fire, the row's
// text stays, and a key with Ctrl still reaches the window.
TEST_F(ShapePage, KeysTypedIntoTheReadOnlyLineLengthLeaveTheWindowsShortcutsAlone)
{
    Pattern* a = NewPattern(0);
    a->Lines[0]->selected = true;
    Show({a});
    QLineEdit* field = page->lineLength->lineEdit;
    ASSERT_TRUE(field->isReadOnly());
    ASSERT_TRUE(field->isVisible());
    // Probe actions on keys no command of the window has (two actions on
    // one key would both stay silent).
    const auto taken = [&](const QKeySequence& keys) {
        for (QAction* action : window->findChildren<QAction*>())
            if (action->shortcut() == keys) return true;
        return false;
    };
    // Walks the digit keys up to the first free one. If all ten are taken, key ends one past Key_9
    // and the assertion below stops the test.
    int key = Qt::Key_0;
    while (key <= Qt::Key_9 && taken(QKeySequence(key))) ++key;
    ASSERT_LE(key, int(Qt::Key_9));
    ASSERT_FALSE(taken(QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_F12)));
    // These locals are children of the window until the test body ends. Their destructors then
    // remove them, so the action count that WindowSnapshot compares is unchanged.
    QAction digitAction(window), ctrlAction(window);
    digitAction.setShortcut(QKeySequence(key));
    ctrlAction.setShortcut(QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_F12));
    // Being a child of the window is not enough: a shortcut works only once its action is added to
    // a widget.
    window->addAction(&digitAction);
    window->addAction(&ctrlAction);
    QSignalSpy digitFired(&digitAction, &QAction::triggered);
    QSignalSpy ctrlFired(&ctrlAction, &QAction::triggered);
    const QString shown = field->text();
    window->activateWindow();
    // Shortcuts of this kind fire only in the active window, so without this wait a silent probe
    // would prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    field->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(field->hasFocus());

    const QString typed(QChar('0' + (key - Qt::Key_0)));
    QTest::keyClicks(field, typed + typed);
    // The same digit from the numeric keypad arrives with an extra modifier and has to be held
    // back too.
    QTest::keyClick(field, Qt::Key(key), Qt::KeypadModifier);
    EXPECT_EQ(digitFired.size(), 0);
    EXPECT_EQ(field->text(), shown);
    EXPECT_TRUE(field->hasFocus());
    QTest::keyClick(field, Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(ctrlFired.size(), 1);
    // Out of the field the digit is the window's again.
    field->clearFocus();
    QTRY_VERIFY(!field->hasFocus());
    QTest::keyClick(window, Qt::Key(key));
    // Exactly one trigger shows that the probe works, so the zero counted above came from the
    // field and not from a dead shortcut.
    EXPECT_EQ(digitFired.size(), 1);
}

TEST_F(ShapePage, TheFoldRowsConvertOnInnerShapesAndWriteTheTwin)
{
    Pattern* a = NewPattern(0);
    Pattern* b = NewPattern(200);
    Shape2D* line = InnerLine(a);
    Shape2D* twin = InnerLine(b);
    // Inner shapes are twins through their patterns.
    a->LinkTwin(b);
    ASSERT_EQ(line->GetTwin(), twin);
    // The pattern is in the edited list as well, so its own values are kept to show that the fold
    // rows pass it over.
    const float patternAngle = a->GetFoldAngleSine();
    const float patternStrength = a->GetFoldStrength();
    struct AngleCase {
        const char* typed;
        // The typed range 0 to 360 is stored as -1 to 1 with 180 at 0; the cases cover both ends
        // and the middle.
        float stored;
    } angles[] = {{"180", 0.0f}, {"0", -1.0f}, {"360", 1.0f}};
    for (const AngleCase& c : angles) {
        Show({a, line});
        Type(page->foldAngle->spinBox, c.typed);
        EXPECT_NEAR(line->GetFoldAngleSine(), c.stored, 1e-6f) << c.typed;
        EXPECT_NEAR(twin->GetFoldAngleSine(), c.stored, 1e-6f) << c.typed;
        // Compared exactly, unlike the converted values, because the pattern's value must not be
        // written at all.
        EXPECT_EQ(a->GetFoldAngleSine(), patternAngle) << c.typed;
    }
    // Taken after the angle edits, which leave steps of their own on the stack.
    const size_t steps = Steps();
    Show({a, line});
    Type(page->foldStrength->spinBox, "100");
    // The strength row converts too: 100 typed is stored as 20.
    EXPECT_FLOAT_EQ(line->GetFoldStrength(), 20.0f);
    EXPECT_FLOAT_EQ(twin->GetFoldStrength(), 20.0f);
    EXPECT_EQ(a->GetFoldStrength(), patternStrength);
    ASSERT_EQ(Steps(), steps + 1);
    editor->Undo();
    // A single Undo() returns line and twin to their starting strength of 1, so one step covers
    // both shapes.
    EXPECT_FLOAT_EQ(line->GetFoldStrength(), 1.0f);
    EXPECT_FLOAT_EQ(twin->GetFoldStrength(), 1.0f);

    Show({line});
    const bool rendered = line->GetFoldRendering();
    page->foldRendering->checkBox->click();
    EXPECT_NE(line->GetFoldRendering(), rendered);
    EXPECT_NE(twin->GetFoldRendering(), rendered);
    // The click's step takes the place of the undone strength step, so the count is again steps +
    // 1, not steps + 2.
    EXPECT_EQ(Steps(), steps + 1);
}

} // namespace
