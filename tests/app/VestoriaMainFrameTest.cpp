// The main window as the core's main frame, built offscreen over a small
// document: the property page choice, the modified state, the cloth display
// switches, the fabric list, the locks and the small services.
#include "app/avatareditor/DialogPosFileLoad.h"
#include "app/avatareditor/DialogPosFileLoad2.h"
#include "app/browsers/AnimationEditor.h"
#include "app/browsers/ButtonStyleListWidget.h"
#include "app/browsers/FabricListWidget.h"
#include "app/browsers/STListWidget.h"
#include <QLabel>
#include "app/browsers/ObjectBrowserDockWidget.h"
#include "app/browsers/SelectTreeCtrl.h"
#include "app/dialogs/DialogCreateBTNPreset.h"
#include "app/startup/STTitleBar.h"
#include "app/widgets/PlacementOnFabricTabBar.h"
#include "SharedWindow.h"
#include "WidgetPictureColours.h"
#include "avatar/Arrangement.h"
#include "avatar/Pan.h"
#include "editor/PatternEditor.h"
#include "editor/UnReFunction.h"
#include "undo/UnReSelection.h"
#include "app/mainwindow/ConverterRunner.h"
#include "app/mainwindow/Vestoria.h"
#include "app/properties/PatternPropertyWidget.h"
#include "app/widgets/STPropertyItem.h"
#include "app/properties/PropertyEditorUtil.h"
#include "app/widgets/STDockWidget.h"
#include "app/widgets/STMainDockWidget.h"
#include "app/widgets/STToolBar.h"
#include "avatar/Measure.h"
#include "avatar/SkinController.h"
#include "cloth/ClothController.h"
#include "core/DialogMessageBox.h"
#include "core/TitleBar.h"
#include "core/VersionInfo.h"
#include "scene/SimulationProperties.h"
#include "sewing/ButtonStyleBase.h"
#include "sewing/Piping.h"
#include "sewing/SeamLinePair.h"
#include "pattern/pieces/PipingPattern.h"
#include "support/DocumentFixture.h"
#include "support/KeptAnimationStatus.h"
#include "support/RecordingFrame.h"
#include "support/SkinnedBody.h"
#include "support/TestSeams.h"

#include <QAction>
#include <QRadioButton>
#include <QTest>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPixmap>
#include <QSettings>
#include <QStackedLayout>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>

using namespace Sartorine;

namespace {

// A converter whose answer is fixed when it is made. SetUp installs one that says no, and
// RemakeWithConverter one that says yes, which decides whether the window gets its size list.
class MainFrameConverter : public ConverterRunner {
public:
    explicit MainFrameConverter(bool available) : available(available) {}
    bool IsAvailable() const override { return available; }
    // Ignores both arguments and launches nothing. With the flag on, a caller sees a successful
    // start without any process behind it.
    bool Start(const QString&, const QString&) override { return available; }
    bool available;
};

// The window with recording views in place of the real ones.
class ViewedWindow : public Vestoria {
public:
    using Vestoria::Vestoria;
    // The members below hide the view pointers of the base, so in the tests view3D and view2D name
    // the recording objects. They are built after the Vestoria part, and calls made inside its
    // constructor do not reach these overrides.
    View3DBase* GetView3D() override { return &view3D; }
    View2DBase* GetView2D() override { return &view2D; }
    VstTest::RecordingView3D view3D;
    VstTest::RecordingView2D view2D;
};

// A fresh document with a pattern editor, fresh settings, no converter, and
// the window made over them; work mode, cloth and recording restored after.
class MainFrameTest : public VstTest::Document {
protected:
    // The order matters: the document, the converter and the switch table must be in place before
    // a window is made, because the window takes the table and looks for the converter while it is
    // being built.
    void SetUp() override
    {
        VstTest::Document::SetUp();
        FillStartupVersionInfo(VersionInfo::Instance());
        previousSettings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           VstTest::MakeScratchFolder());
        previousConverter = InstallConverter(std::make_unique<MainFrameConverter>(false));
        // Kept before any test changes it. Several tests set mode 2 or 3 and leave the putting
        // back to TearDown.
        keptWorkMode = gLibrary.workMode;
        // The optional pages too: measures, sewing styles, buttons.
        previousSwitches = FeatureSwitches::Install(FeatureSwitches::Shipped()
                                                        .Set(FeatureSwitches::kMeasures, true)
                                                        .Set(FeatureSwitches::kSewingStylePage, true)
                                                        .Set(FeatureSwitches::kButtonPages, true));
        if (SharesWindow()) {
            // The shared window outlives the test, so what earlier tests recorded in it is wiped
            // here by hand. A new recorded field that a sharing test reads has to be added to this
            // list.
            shared = &VstTest::SharedWindow::Get<ViewedWindow>(VstTest::SharedWindow::Editor::Fixture);
            // What a fresh window holds of these, and the shared one keeps.
            shared->view3D.requests.clear();
            shared->view3D.timer.clear();
            shared->view3D.renderModes.clear();
            shared->view3D.simulating.clear();
            shared->view3D.pickCenterUpdates = 0;
            shared->view2D.requests = 0;
            shared->documentModified = false;
            shared->automatedTest = false;
        } else {
            window = std::make_unique<ViewedWindow>(nullptr, nullptr, nullptr, QString());
        }
    }
    // The tests that need only a window as fresh and leave nothing in it that
    // the shared window or SetUp does not put back; the others build their own
    // (construction, the switch table, the converter, tooltips, trees and
    // lists of the document, absolute counts of the pages' calls).
    static bool SharesWindow()
    {
        // The choice goes by the test's name as text. A listed test that is renamed, without its
        // entry being changed too, drops out of the set and builds its own window. A test belongs
        // here only if it compares against a value it read first or one that SetUp resets.
        static const std::set<std::string> names = {
            "ThePageFollowsThePropertyKindOfTheFirstElement",
            "ModesOverrideTheChoiceOfPage",
            "TheDocumentIsModifiedWheneverItsUndoPositionLeftTheSavedOne",
            "TheClothDisplaySwitchesCallTheRenderModeOnlyAcrossThickMode",
            "TheFabricListAnswersByPositionAndNotOutsideIt",
            "DecliningTheRecordingQuestionStopsNothing",
            "RecordingLocksAndEditingLocks",
            "TheBrowserTabsComeToTheFrontByOperation",
            "AFabricStandsForEveryShownSelectedFabric",
            "ThePoseTypeQuestionGivesTwoWhenCancelledAndDialogsRunOverTheWindow",
            "TheLoadTypeQuestionShowsItsChoicesAndGivesTheLastOneClicked",
            "ThePoseQuestionOfAGarmentIsYesOrNo",
        };
        return names.count(::testing::UnitTest::GetInstance()->current_test_info()->name()) > 0;
    }
    // Runs once after the last test of the suite, when no test can still hold a pointer to the
    // shared window.
    static void TearDownTestSuite() { VstTest::SharedWindow::Release(); }
    // The window again, made while the converter is there (the size list
    // comes with it).
    void RemakeWithConverter()
    {
        // The old window goes first, so two main frames never exist together. The converter that
        // InstallConverter hands back here is SetUp's own and is dropped, while previousConverter
        // still holds the one from before the test.
        window.reset();
        InstallConverter(std::make_unique<MainFrameConverter>(true));
        window = std::make_unique<ViewedWindow>(nullptr, nullptr, nullptr, QString());
    }
    void TearDown() override
    {
        // The test's own window is destroyed before the document and the hooks it was built over.
        // In a sharing test the pointer is null and the reset does nothing.
        window.reset();
        if (shared) VstTest::SharedWindow::Done();
        shared = nullptr;
        // Tests point this at a ClothController on their own stack, which no longer exists by now,
        // so the pointer must not reach the next test.
        gLibrary.currentClothController = nullptr;
        gLibrary.animationRecording = false;
        gLibrary.workMode = keptWorkMode;
        // Tests add pans and arrangements made with new to the library's lists and do not delete
        // them themselves.
        gLibrary.DeletePansAndArrangements();
        FeatureSwitches::Install(previousSwitches);
        InstallConverter(std::move(previousConverter));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, previousSettings);
        VstTest::Document::TearDown();
    }
    // All access to the window goes through here, so a test body reads the same whether it shares
    // the window or owns it. Code that uses the window member directly works only in tests outside
    // the sharing list.
    ViewedWindow& W() const { return shared ? *shared : *window; }
    int ShownPage() const { return W().propertyStack->currentIndex(); }
    // Gives null for index 0, so callers that loop over the pages start at 1.
    PropertyEditorUtil* Page(int index) const { return W().PropertyPage(index); }
    // The page base is not itself a widget, so this is a cast across to the other base of the page
    // object. A null page gives a null widget.
    QWidget* PageWidget(int index) const { return dynamic_cast<QWidget*>(Page(index)); }
    // Adds up how often the pages were handed elements. In a shared window the sum includes calls
    // from earlier tests, so there it is only good for a before and after comparison.
    int TotalPageCalls() const
    {
        int calls = 0;
        for (int index = 1; index <= 12; ++index)
            if (Page(index)) calls += Page(index)->PageElementCalls();
        return calls;
    }

    VstTest::KeptVersionInfo keptVersion;
    QString previousSettings;
    std::unique_ptr<ConverterRunner> previousConverter;
    // May be empty, and an empty value can be installed too: it brings back the table as shipped.
    std::optional<FeatureSwitches> previousSwitches;
    int keptWorkMode = 0;
    std::unique_ptr<ViewedWindow> window;
    // Not owned. Set only while a sharing test runs, and in that case window stays null.
    ViewedWindow* shared = nullptr;
};

// Makes a bare Element that differs only in its kind, so a page chosen for it was chosen by that
// number and not by its C++ type. The vector owns the elements through pointers, so those returned
// earlier stay valid when it grows.
Element* ElementOfKind(std::vector<std::unique_ptr<Element>>& keep, int kind)
{
    keep.push_back(std::make_unique<Element>());
    keep.back()->kind = kind;
    return keep.back().get();
}

} // namespace

TEST_F(MainFrameTest, ThePropertyDockHoldsTheThirteenPagesInIndexOrder)
{
    ASSERT_TRUE(W().propertyStack);
    // The blank page at index 0 plus the pages 1 to 12.
    ASSERT_EQ(W().propertyStack->count(), 13);
    EXPECT_EQ(Page(0), nullptr); // the blank page has no page base
    for (int index = 1; index <= 12; ++index) {
        SCOPED_TRACE(index);
        ASSERT_NE(Page(index), nullptr);
        EXPECT_EQ(PageWidget(index)->parentWidget(), W().propertyContents);
    }
    EXPECT_NE(dynamic_cast<PatternPropertyWidget*>(Page(1)), nullptr);
    // The colour that tells the pattern page apart on screen. The painting test further down looks
    // for the same colour in the grabbed picture.
    EXPECT_TRUE(PageWidget(1)->styleSheet().contains("#2C2C2E"));
    EXPECT_EQ(W().propertyDock->minimumWidth(), 300);
}

TEST_F(MainFrameTest, ModelCodeReadsTheWindowsOwnSwitchTable)
{
    // This window took the table with the optional pages on.
    ASSERT_EQ(MainFrame(), window.get());
    EXPECT_TRUE(MainFrame()->IsFeatureSwitchOn(FeatureSwitches::kSewingStylePage));
    // kCount is one past the last switch, so this checks that an index outside the table answers
    // off.
    EXPECT_FALSE(MainFrame()->IsFeatureSwitchOn(FeatureSwitches::kCount));
    // A window made as shipped: 9, 23, 37 and 38 off, the others on.
    window.reset();
    // The table is taken when a window is built, so installing another one needs a new window
    // before it shows.
    FeatureSwitches::Install(std::nullopt);
    window = std::make_unique<ViewedWindow>(nullptr, nullptr, nullptr, QString());
    ASSERT_EQ(MainFrame(), window.get());
    for (int index = 0; index < FeatureSwitches::kCount; ++index)
        EXPECT_EQ(MainFrame()->IsFeatureSwitchOn(index),
                  index != 9 && index != 23 && index != 37 && index != 38)
            << index;
    window.reset();
    // Destroying the window also takes it out of the global main frame, so model code finds null
    // until another one is built.
    EXPECT_EQ(MainFrame(), nullptr);
}

TEST_F(MainFrameTest, ThePageFollowsThePropertyKindOfTheFirstElement)
{
    Fabric* cotton = NewFabric("cotton");
    std::vector<std::unique_ptr<Element>> keep;
    Pattern* selected = AddPattern(cotton);
    // Selected on purpose. A pattern opens page 1 only through the selection, and the unselected
    // pattern below, of the same kind, gives the blank page 0.
    selected->Select();
    Pattern* unselected = AddPattern(cotton);
    Measure measure;
    SimulationProperties simulation;
    struct Case {
        Element* first;
        int page;
    };
    // Each row is a list of one element and the page it opens. Many kinds share a page, for
    // example a light and a measure both give 6, and a kind without a page, such as the camera,
    // gives 0.
    const Case cases[] = {
        {nullptr, 0},
        {ElementOfKind(keep, 0), 0},
        {&simulation, 5},
        {&measure, 6},
        {ElementOfKind(keep, KindPatternEditor), 6},
        {ElementOfKind(keep, KindWindController), 6},
        {ElementOfKind(keep, KindLight), 6},
        {ElementOfKind(keep, KindSeamLinePair), 6},
        {ElementOfKind(keep, 26), 6},
        {ElementOfKind(keep, KindPan), 6},
        {ElementOfKind(keep, KindArrangement), 6},
        {ElementOfKind(keep, KindTransformer), 4},
        {ElementOfKind(keep, KindMatShape), 4},
        {ElementOfKind(keep, KindMatMesh), 4},
        {selected, 1},
        {unselected, 0},
        {ElementOfKind(keep, KindPrintTexture), 7},
        {ElementOfKind(keep, 27), 9},
        {ElementOfKind(keep, KindStitchRecord), 9},
        {ElementOfKind(keep, KindThickParametricLine), 10},
        {ElementOfKind(keep, KindSewingStyleProperty), 12},
        {ElementOfKind(keep, KindCamera), 0},
        {ElementOfKind(keep, KindPin), 0},
    };
    // The choice is a static function of the list, so these cases need no change to the window.
    // The first row passes a list holding a null, which is not the same as the empty list tried
    // after the loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(Vestoria::SelectPropertyPageIndex({c.first}), c.page);
    }
    EXPECT_EQ(Vestoria::SelectPropertyPageIndex({}), 0);
    // A mixed list is classified by its first element; the page gets it whole.
    Element* light = ElementOfKind(keep, KindLight);
    // The selected pattern alone would open page 1, but the light stands first, so page 6 opens
    // and receives both elements.
    W().ChangePropertyWidget({light, selected}, false);
    EXPECT_EQ(ShownPage(), 6);
    EXPECT_EQ(Page(6)->PageElements(), (std::vector<Element*>{light, selected}));
    EXPECT_TRUE(PageWidget(6)->isVisibleTo(W().propertyContents));
    // No list ever opens the shape page.
    for (const Case& c : cases) EXPECT_NE(Vestoria::SelectPropertyPageIndex({c.first}), 2);
}

TEST_F(MainFrameTest, ModesOverrideTheChoiceOfPage)
{
    std::vector<std::unique_ptr<Element>> keep;
    Fabric* fabric = NewFabric("cotton");
    Element* light = ElementOfKind(keep, KindLight);

    // The light would open page 6 in the normal mode and opens 11 here. A list starting with a
    // fabric keeps its page 3.
    gLibrary.workMode = 2; // sketching: the sketch page, except for fabrics
    W().ChangePropertyWidget({fabric, light}, false);
    EXPECT_EQ(ShownPage(), 3);
    W().ChangePropertyWidget({light}, false);
    EXPECT_EQ(ShownPage(), 11);
    EXPECT_EQ(Page(11)->PageElements(), std::vector<Element*>{light});

    gLibrary.workMode = 3; // placement on fabric: the blank page, nothing handed on
    // Read first because the shared window's pages may already have been called by other tests.
    const int before = TotalPageCalls();
    W().ChangePropertyWidget({light}, false);
    EXPECT_EQ(ShownPage(), 0);
    EXPECT_TRUE(W().CurrentPropertyElements().empty());
    EXPECT_EQ(TotalPageCalls(), before);
    // Showing the blank page must also hide the page that was open just before, here 11.
    for (int index = 1; index <= 12; ++index)
        EXPECT_FALSE(PageWidget(index)->isVisibleTo(W().propertyContents)) << index;
}

TEST_F(MainFrameTest, APipingPatternShowsThePipingsOfEverySelectedStrip)
{
    PipingPattern stripA, stripB, stripC;
    Piping pipingA, pipingB, pipingC;
    pipingA.pattern = &stripA;
    pipingB.pattern = &stripB;
    pipingC.pattern = &stripC;
    // The editor's list now holds addresses of locals. It is emptied at the end of the test,
    // before they go out of scope.
    editor.pipings = {&pipingA, &pipingB, &pipingC};
    stripA.Select();
    stripC.Select();
    // Only one strip is passed, yet two pipings are expected: the list is gathered from the
    // editor's pipings whose pattern is selected. A and C are, B is not.
    W().ChangePropertyWidget({&stripC}, false);
    EXPECT_EQ(ShownPage(), 8);
    EXPECT_EQ(Page(8)->PageElements(), (std::vector<Element*>{&pipingA, &pipingC}));
    EXPECT_EQ(W().CurrentPropertyElements(), Page(8)->PageElements());
    // With no strip selected any more there is nothing to show.
    stripA.Deselect();
    stripC.Deselect();
    // Passing a strip is not enough. B is not selected and no other strip is, so the gathered list
    // is empty and the blank page shows.
    W().ChangePropertyWidget({&stripB}, false);
    EXPECT_EQ(ShownPage(), 0);
    editor.pipings.clear();
}

TEST_F(MainFrameTest, ShowingElementsRedrawsBothViewsOnceAndNullShowsNothing)
{
    Fabric* cotton = NewFabric("cotton");
    Pattern* first = AddPattern(cotton);
    Pattern* second = AddPattern(cotton);
    first->Select();
    second->Select();
    W().ShowElementProperties(nullptr);
    // These counts are absolute, which is why this test runs on a window of its own.
    EXPECT_EQ(W().view2D.requests, 0);
    EXPECT_TRUE(W().view3D.requests.empty());
    EXPECT_EQ(TotalPageCalls(), 0);

    // A 2D shape stands for every selected pattern.
    W().ShowElementProperties(second);
    // Only the second pattern is passed, but both are selected, so the page receives both in
    // document order.
    EXPECT_EQ(ShownPage(), 1);
    EXPECT_EQ(Page(1)->PageElements(), (std::vector<Element*>{first, second}));
    // One call to the page and one request to each view, however many elements are shown.
    EXPECT_EQ(Page(1)->PageElementCalls(), 1);
    EXPECT_EQ(W().view2D.requests, 1);
    EXPECT_EQ(W().view3D.requests, std::vector<bool>{false});

    // The panel shows the same elements again, without a redraw.
    W().RefreshPropertyPanel();
    // The page has now been called twice, while the redraw count still stands at 1.
    EXPECT_EQ(Page(1)->PageElementCalls(), 2);
    EXPECT_EQ(W().view2D.requests, 1);
}

TEST_F(MainFrameTest, TheDocumentIsModifiedWheneverItsUndoPositionLeftTheSavedOne)
{
    struct Case {
        int current, saved;
        bool flag, modified;
    };
    // The document counts as unmodified only with the flag off and both positions equal. Position
    // -1 stands before the first step, so with the save at 0 an undo to -1 already differs from
    // the file.
    const Case cases[] = {
        {-1, -1, false, false}, // new or loaded
        {0, 0, false, false},   // just saved
        {-1, 0, false, true},   // saved, then undone: differs from the file
        {2, 0, false, true},    {0, 2, false, true},
        {-1, 3, false, true},   {1, 1, true, true}, // the info text changed
        {-1, -1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << " " << c.saved << " " << c.flag);
        editor.currentUndoIndex = c.current;
        editor.savedUndoIndex = c.saved;
        W().documentModified = c.flag;
        EXPECT_EQ(W().IsDocumentModified(), c.modified);
    }
}

// Only steps that change what a save writes count between the saved and the
// current position: pieces picked after an open or a save ask nothing at
// the quit, a change among them or undone past the save does.
TEST_F(MainFrameTest, SelectionStepsAloneLeaveTheDocumentAsSaved)
{
    W().documentModified = false;
    // Takes the present position as the saved one, whatever number the fixture left it at. All the
    // steps below are counted from here.
    editor.savedUndoIndex = editor.currentUndoIndex;
    const int saved = editor.currentUndoIndex;
    editor.AddUndo(new UnReSelection(&editor, {}, {}));
    editor.AddUndo(new UnReSelection(&editor, {}, {}));
    EXPECT_FALSE(W().IsDocumentModified()) << "picked after the save";
    // The third step after the save, and the first one that is not a pick.
    editor.AddUndo(new UnReFunction(&editor));
    EXPECT_TRUE(W().IsDocumentModified()) << "a change after the picks";
    // Back to two picks past the save. The undone change stays on the stack as a redo step, and
    // the check with the saved position set 3 ahead relies on it.
    editor.Undo();
    EXPECT_FALSE(W().IsDocumentModified());
    editor.savedUndoIndex = editor.currentUndoIndex;
    // The save now lies two picks ahead of the current position, so the steps between are looked
    // at in the backward direction as well.
    editor.Undo();
    editor.Undo();
    ASSERT_EQ(editor.currentUndoIndex, saved);
    EXPECT_FALSE(W().IsDocumentModified()) << "picks undone past the save";
    // Three steps lie between the positions: pick, pick and the undone change. The last one alone
    // makes the document modified.
    editor.savedUndoIndex = editor.currentUndoIndex + 3;
    EXPECT_TRUE(W().IsDocumentModified()) << "a change between";
    editor.savedUndoIndex = editor.currentUndoIndex + 10;
    EXPECT_TRUE(W().IsDocumentModified()) << "saved at a step no longer there";
    editor.ClearUndoStack();
    // The saved position has to follow the cleared stack, or the two would differ and the document
    // would count as modified.
    editor.savedUndoIndex = editor.currentUndoIndex;
}

// Showing or hiding measures or a seam's stitches changes nothing a save
// writes: after both ways the garment is still as saved. A real change after
// them is asked about.
TEST_F(MainFrameTest, MeasuresAndSeamsShownOrHiddenLeaveTheDocumentAsSaved)
{
    Measure measure;
    gLibrary.avatar.measures.push_back(&measure);
    auto* pair = new SeamLinePair;
    gLibrary.seamLinePairs.push_back(pair);
    editor.seamLinePairs.push_back(pair);
    // The pair is now on the library's list and on the editor's, and the second place is counted
    // by hand. The count goes down again at the end, when the editor's list lets go.
    ++pair->referenceCount;
    const struct {
        const char* name;
        Element* element;
        // The starting flag differs per case so that the first call is a real change: the measure
        // is hidden first and the stitches are shown first.
        bool first; // the flag set first, then its opposite
        std::function<void(bool)> show;
    } cases[] = {
        {"a measure", &measure, false, [](bool shown) { gLibrary.avatar.SetSelectedMeasuresShown(shown); }},
        {"a seam's stitches", pair, true, [&](bool shown) { editor.SetSelectedSeamsVisible(shown); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        W().documentModified = false;
        editor.savedUndoIndex = editor.currentUndoIndex;
        // The calls act on whatever is selected, so only this case's element may be.
        gLibrary.DeselectAll();
        c.element->Select();
        const size_t steps = editor.undoStack.size();
        c.show(c.first);
        c.show(!c.first);
        // Both calls must have left a step. Had they changed nothing, the document would be
        // unmodified for the wrong reason and the next check would prove nothing.
        ASSERT_EQ(editor.undoStack.size(), steps + 2);
        EXPECT_FALSE(W().IsDocumentModified());
        editor.Undo();
        EXPECT_FALSE(W().IsDocumentModified()) << "undone";
        // Put on after an undo, so it takes the place of the second display step. It is a plain
        // change, and that is enough to make the document modified.
        editor.AddUndo(new UnReFunction(&editor));
        EXPECT_TRUE(W().IsDocumentModified());
    }
    editor.ClearUndoStack();
    editor.savedUndoIndex = editor.currentUndoIndex;
    // Emptied with false because nothing may be deleted here: the measure is a local and the pair
    // still belongs to the library's list.
    gLibrary.avatar.measures.Clear(false);
    editor.seamLinePairs.Clear(false);
    --pair->referenceCount;
}

// A saved step undone and then replaced by a new one is gone for good: the
// stack may come back to the saved number, never to the saved garment.
TEST_F(MainFrameTest, AStepReplacingTheUndoneSavedOneLeavesTheDocumentModified)
{
    enum Next { Redo, Change, Pick };
    const struct {
        const char* name;
        Next next;
        bool modified;
    } cases[] = {
        {"redone to the save", Redo, false},
        {"a new change in its place", Change, true},
        {"a pick in its place", Pick, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        W().documentModified = false;
        editor.ClearUndoStack();
        // The stack is empty, so this step gets index 0 and the save is at 0. The undo moves to
        // -1, which already counts as modified.
        editor.AddUndo(new UnReFunction(&editor));
        editor.savedUndoIndex = editor.currentUndoIndex;
        editor.Undo();
        ASSERT_TRUE(W().IsDocumentModified());
        switch (c.next) {
        case Redo: editor.Redo(); break;
        case Change: editor.AddUndo(new UnReFunction(&editor)); break;
        // A pick normally changes nothing a save writes. Here it still leaves the document
        // modified, because adding it threw away the undone step that the saved file contains.
        case Pick: editor.AddUndo(new UnReSelection(&editor, {}, {})); break;
        }
        // In all three cases the position is 0 again, the number that was saved. Comparing numbers
        // alone could not tell them apart, so the loss of the saved step has to be remembered.
        ASSERT_EQ(editor.currentUndoIndex, 0);
        EXPECT_EQ(W().IsDocumentModified(), c.modified);
        // Undone once more: still not the saved garment.
        if (c.next != Redo) {
            // At -1 the garment lacks the saved change, and no redo leads back to it any more.
            editor.Undo();
            EXPECT_TRUE(W().IsDocumentModified());
        }
    }
    editor.ClearUndoStack();
    editor.savedUndoIndex = editor.currentUndoIndex;
}

TEST_F(MainFrameTest, TheClothDisplaySwitchesCallTheRenderModeOnlyAcrossThickMode)
{
    ClothController cloth;
    // One row: the switch used, the display mode before it, the render mode calls expected, and
    // the mode after it.
    struct Case {
        bool texture;
        int from;
        std::vector<int> renderModes;
        int after;
    };
    // Mode 0 is thick. From 0 to texture crosses over, so the view is called with 1. From 3 to
    // texture stays on the other side: the mode becomes 1 without a call. From 3 to thick crosses
    // back and calls with 0.
    const Case cases[] = {
        {true, 0, {1}, 1}, {true, 1, {}, 1},   {true, 3, {}, 1}, // 3: wireframe
        {false, 0, {}, 0}, {false, 1, {0}, 0}, {false, 3, {0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.texture << " from " << c.from);
        gLibrary.currentClothController = &cloth;
        cloth.displayMode = c.from;
        W().view3D.renderModes.clear();
        W().view3D.requests.clear();
        c.texture ? W().SetClothTexture() : W().SetClothThick();
        EXPECT_EQ(W().view3D.renderModes, c.renderModes);
        EXPECT_EQ(cloth.displayMode, c.after);
        // One redraw request in every case, even when the mode was already the one asked for.
        EXPECT_EQ(W().view3D.requests, std::vector<bool>{false});
    }
    // Without a cloth nothing happens.
    gLibrary.currentClothController = nullptr;
    W().view3D.requests.clear();
    W().SetClothTexture();
    EXPECT_TRUE(W().view3D.requests.empty());
}

TEST_F(MainFrameTest, TheFabricListAnswersByPositionAndNotOutsideIt)
{
    Fabric& listed = *NewFabric("listed");
    Fabric& other = *NewFabric("other");
    other.DeselectAndClearFlagA(); // deleted: no row
    // The cleared flag alone takes the fabric out of the document's fabrics, but the rows only
    // follow when the list is built again.
    W().RebuildFabricList();
    const int rows = W().fabricList->RowCount();
    const int at = W().GetFabricIndex(&listed);
    ASSERT_GE(at, 0);
    EXPECT_EQ(W().GetFabricAt(at), &listed);
    EXPECT_EQ(W().GetFabricAt(-1), nullptr);
    // The row count is one past the last valid position, the nearest wrong index.
    EXPECT_EQ(W().GetFabricAt(rows), nullptr); // the count
    EXPECT_EQ(W().GetFabricIndex(&other), -1);
    EXPECT_EQ(W().GetFabricIndex(nullptr), -1);
    W().SetCurrentFabricIndex(at);
    EXPECT_EQ(W().fabricList->Anchor(), at);
    W().ClearCurrentFabricIndex();
    EXPECT_EQ(W().fabricList->Anchor(), -1);
    auto* list = W().fabricList;
    // Plays a window that has no fabric list. The pointer must be put back below, because later
    // tests use the same shared window.
    W().fabricList = nullptr;
    EXPECT_EQ(W().GetFabricAt(0), nullptr);
    EXPECT_EQ(W().GetFabricIndex(&listed), -1);
    W().fabricList = list;
    other.SetFlagA();
}

TEST_F(MainFrameTest, TheStitchAndSewingStylePagesTakeTheirElements)
{
    std::vector<std::unique_ptr<Element>> keep;
    Element* stitch = ElementOfKind(keep, KindStitchRecord);
    W().SetStitchPageElements({stitch}, 0, 0);
    // The page receives its elements directly here, without the choice of page by kind.
    EXPECT_EQ(Page(9)->PageElements(), std::vector<Element*>{stitch});
    EXPECT_TRUE(PageWidget(9)->isVisibleTo(W().propertyContents));
    W().SetSewingStylePageElements({}, 0, 0);
    // An empty list is still handed to the page, so it can drop what it held, but the page is not
    // brought up.
    EXPECT_EQ(Page(12)->PageElementCalls(), 1);
    EXPECT_FALSE(PageWidget(12)->isVisibleTo(W().propertyContents));
}

TEST_F(MainFrameTest, DecliningTheRecordingQuestionStopsNothing)
{
    ClothController cloth;
    gLibrary.currentClothController = &cloth;
    // NO comes first because it leaves the recording running. The YES pass comes last and ends it,
    // and the check without a question after the loop depends on that.
    for (const char* answer : {"NO", "YES"}) {
        SCOPED_TRACE(answer);
        gLibrary.animationRecording = true;
        cloth.running = true;
        W().view3D.simulating.clear();
        QString asked;
        // The presenter answers in place of a user, by the name of the button. It refers to locals
        // of this pass, so the previous one is put back before they go.
        auto previous = DialogMessageBox::SetPresenter([&](DialogMessageBox& box) {
            asked = box.GetText();
            box.ClickButton(answer);
        });
        const bool go = W().StopActivitiesForModeChange();
        DialogMessageBox::SetPresenter(previous);
        EXPECT_TRUE(asked.startsWith("Animation is currently being recorded."));
        const bool yes = QString(answer) == "YES";
        EXPECT_EQ(go, yes);
        EXPECT_EQ(gLibrary.animationRecording, !yes);
        // After NO the 3D view must not have been touched at all. After YES it was told exactly
        // once to stop.
        EXPECT_EQ(W().view3D.simulating, yes ? std::vector<bool>{false} : std::vector<bool>{});
    }
    // Nothing recorded: no question.
    int asked = 0;
    auto previous = DialogMessageBox::SetPresenter([&](DialogMessageBox&) { ++asked; });
    // The recording already ended in the YES pass. With the cloth at rest too, there is nothing
    // left to ask about.
    cloth.running = false;
    EXPECT_TRUE(W().StopActivitiesForModeChange());
    DialogMessageBox::SetPresenter(previous);
    EXPECT_EQ(asked, 0);
}

TEST_F(MainFrameTest, RecordingLocksAndEditingLocks)
{
    const char* playback[] = {"actionGo_to_Start", "actionAnimation_Play", "actionGo_to_End",
                              "actionRepeat"};
    // False locks the playback controls and true frees them. The actions are found by object name,
    // so renaming one in the window's layout breaks the lookup.
    W().SetRecordingLocks(false);
    for (const char* name : playback) {
        QAction* action = W().findChild<QAction*>(name);
        ASSERT_TRUE(action) << name;
        EXPECT_FALSE(action->isEnabled()) << name;
    }
    ASSERT_TRUE(W().animationEditor && W().animationEditor->SpeedButton());
    EXPECT_FALSE(W().animationEditor->SpeedButton()->isEnabled());
    W().SetRecordingLocks(true);
    EXPECT_TRUE(W().findChild<QAction*>("actionAnimation_Play")->isEnabled());
    EXPECT_TRUE(W().animationEditor->SpeedButton()->isEnabled());

    QAction* copy = W().findChild<QAction*>("action_EditCopy");
    QAction* flip = W().findChild<QAction*>("actionFlip_Normal");
    ASSERT_TRUE(copy && flip);
    auto* pattern = dynamic_cast<PatternPropertyWidget*>(Page(1));
    ASSERT_TRUE(pattern);
    W().SetEditingActionsEnabled(false);
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_TRUE(copy->isVisible()); // the first six keep their visibility
    EXPECT_FALSE(flip->isEnabled());
    EXPECT_FALSE(flip->isVisible());
    // The lock also hides the particle distance row on the pattern page. Both the page's own
    // answer and the widget are checked.
    EXPECT_FALSE(pattern->IsParticleDistanceVisible());
    EXPECT_FALSE(pattern->ParticleDistanceItem()->isVisibleTo(pattern));
    // This also hands the shared window on with its editing actions enabled and shown.
    W().SetEditingActionsEnabled(true);
    EXPECT_TRUE(flip->isEnabled() && flip->isVisible());
    EXPECT_TRUE(pattern->IsParticleDistanceVisible());
}

TEST_F(MainFrameTest, ShortcutsAreAppendedToTooltipsOnce)
{
    QList<QAction*> withShortcut;
    // Only actions with both a tooltip and a shortcut can show the effect; the others have nothing
    // to append or nothing to append to.
    for (QAction* action : W().CollectEnabledActions())
        if (!action->toolTip().isEmpty() && !action->shortcut().isEmpty()) withShortcut << action;
    ASSERT_FALSE(withShortcut.isEmpty());
    QAction* sample = withShortcut.front();
    const QString tip = sample->toolTip();
    W().AppendShortcutsToToolTips();
    const QString once = sample->toolTip();
    // A tip "Copy" with the shortcut Ctrl+C becomes "Copy ( Ctrl+C )".
    EXPECT_EQ(once, tip + " ( " + sample->shortcut().toString(QKeySequence::PortableText) + " )");
    W().AppendShortcutsToToolTips();
    // Each action must hold one bracket more than the sample's original tip did, so after two
    // calls a second appended shortcut would show up as one too many.
    for (QAction* action : withShortcut)
        EXPECT_EQ(action->toolTip().count(" ( "), tip.count(" ( ") + 1);
    EXPECT_EQ(sample->toolTip(), once);
}

TEST_F(MainFrameTest, TheSizeListTakesTheNamesAndTheEditorsCurrentSize)
{
    // Without a converter the window is built without the size box, so it is made again with one.
    RemakeWithConverter();
    ASSERT_TRUE(W().changeSizeCombo);
    // The names passed do not count by themselves. As long as the editor has no sizes, the box
    // keeps its single "None" entry.
    W().SetSizeList({"S", "M"}); // the editor has no sizes: nothing changes
    EXPECT_EQ(W().changeSizeCombo->count(), 1);
    EXPECT_EQ(W().changeSizeCombo->itemText(0), "None");
    editor.patterns.sizeNames = {"S", "M", "L"};
    editor.patterns.currentSize = 2;
    // The current row comes from the editor: currentSize 2 selects the third name, "L".
    W().SetSizeList({"S", "M", "L"});
    ASSERT_EQ(W().changeSizeCombo->count(), 3);
    EXPECT_EQ(W().changeSizeCombo->itemText(0), "S");
    EXPECT_EQ(W().changeSizeCombo->currentIndex(), 2);
    // The window's size handler stays connected exactly once.
    EXPECT_TRUE(QObject::disconnect(W().changeSizeCombo, SIGNAL(currentIndexChanged(int)), &W(),
                                    SLOT(OnChangeSize(int))));
    EXPECT_FALSE(QObject::disconnect(W().changeSizeCombo, SIGNAL(currentIndexChanged(int)), &W(),
                                     SLOT(OnChangeSize(int))));
    editor.patterns.sizeNames.clear();
}

TEST_F(MainFrameTest, ThePoseTypeQuestionGivesTwoWhenCancelledAndDialogsRunOverTheWindow)
{
    struct Case {
        int code, choice;
        bool automated;
        int result;
    };
    // A rejected dialog gives 2 whatever was chosen in it, while an accepted one gives the choice
    // itself, 0 or 1.
    const Case cases[] = {
        {QDialog::Rejected, 1, false, 2},
        {QDialog::Accepted, 1, false, 1},
        {QDialog::Accepted, 0, true, 0},
    };
    for (const Case& c : cases) {
        // The last row leaves this on in the shared window, and SetUp turns it off again for the
        // next sharing test.
        W().automatedTest = c.automated;
        QString title;
        bool autoAccept = false;
        auto previous = STDialog::SetPresenter([&](STDialog& dialog) {
            title = dialog.windowTitle();
            autoAccept = dialog.IsAutoAccept();
            // The cast is unchecked and holds because AskPoseType opens this dialog class. The
            // presenter runs instead of the modal loop, and its return value is taken as the
            // dialog's result.
            static_cast<DialogPosFileLoad2&>(dialog).SetChoice(c.choice);
            return c.code;
        });
        EXPECT_EQ(W().AskPoseType("Load Pose Type"), c.result);
        STDialog::SetPresenter(previous);
        EXPECT_EQ(title, "Load Pose Type");
        EXPECT_EQ(autoAccept, c.automated);
    }
    // The button preset maker runs modally over the window.
    QWidget* parent = nullptr;
    // Here the type is tested first, so only the preset maker's parent is noted if another dialog
    // should come up as well.
    auto previous = STDialog::SetPresenter([&](STDialog& dialog) {
        if (dynamic_cast<DialogCreateBTNPreset*>(&dialog)) parent = dialog.parentWidget();
        return int(QDialog::Rejected);
    });
    W().OpenButtonPresetMaker();
    STDialog::SetPresenter(previous);
    EXPECT_EQ(parent, &W());
}

// The load-type question shows its two choices and YES/NO under the
// caller's title; YES gives the last choice clicked, NO gives 2.
TEST_F(MainFrameTest, TheLoadTypeQuestionShowsItsChoicesAndGivesTheLastOneClicked)
{
    enum Click { All, JointsOnly };
    enum Exit { Yes, No, TitleClose };
    struct Case {
        std::vector<Click> clicks;
        Exit exit;
        int result;
    };
    // All is choice 0 and is also the starting choice, so YES without a click gives 0. The last
    // click wins, and leaving by NO or the title bar gives 2 even after a choice was clicked.
    const Case cases[] = {
        {{}, Yes, 0},
        {{JointsOnly}, Yes, 1},
        {{JointsOnly, All}, Yes, 0},
        {{JointsOnly}, No, 2},
        {{JointsOnly}, TitleClose, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        QStringList texts;
        bool buttonsShown = false;
        auto previous = STDialog::SetPresenter([&](STDialog& d) {
            auto& dialog = static_cast<DialogPosFileLoad2&>(d);
            // The presenter replaces the call that would show the dialog, and child widgets do not
            // count as visible until their window is shown.
            dialog.show();
            // Only visible radio buttons are collected, so one that exists but stays hidden would
            // not count as an offered choice.
            for (QRadioButton* r : dialog.findChildren<QRadioButton*>())
                if (r->isVisible()) texts << r->text();
            buttonsShown = dialog.okButton->isVisible() && dialog.cancelButton->isVisible() &&
                           dialog.okButton->text() == "YES" && dialog.cancelButton->text() == "NO";
            for (Click k : c.clicks)
                QTest::mouseClick(k == All ? dialog.ui_Load_Pos_All : dialog.ui_Load_Pos_Joint_Rotation_Only,
                                  Qt::LeftButton);
            if (c.exit == TitleClose) {
                TitleBar* bar = dialog.findChild<TitleBar*>();
                EXPECT_TRUE(bar && bar->closeButton);
                if (bar && bar->closeButton) QTest::mouseClick(bar->closeButton, Qt::LeftButton);
            } else {
                QTest::mouseClick(c.exit == Yes ? dialog.okButton : dialog.cancelButton,
                                  Qt::LeftButton);
            }
            // The clicks have already closed the dialog, so its own result is passed on as a modal
            // run would have done.
            return dialog.result();
        });
        EXPECT_EQ(W().AskPoseType("Load Motion Type"), c.result);
        STDialog::SetPresenter(previous);
        // In button texts a doubled ampersand stands for one shown ampersand, and text() returns
        // it still doubled.
        EXPECT_EQ(texts, (QStringList{"Avatar Size + Joint Rotation && Position", "Joint Rotation && Position"}));
        EXPECT_TRUE(buttonsShown);
    }
}

// The garment's pose question: YES accepts, NO rejects.
TEST_F(MainFrameTest, ThePoseQuestionOfAGarmentIsYesOrNo)
{
    for (const bool yes : {true, false}) {
        // Made anew for each answer, since the first click finishes the dialog. It lives on the
        // stack, so it is gone before its parent window.
        DialogPosFileLoad question(&W());
        question.show();
        EXPECT_EQ(question.windowTitle(), "Load Pose & Size");
        EXPECT_EQ(question.label->text(), "Do you want to load Pose and Size file too?");
        EXPECT_EQ(question.okButton->text(), "YES");
        EXPECT_EQ(question.cancelButton->text(), "NO");
        // The other load question offers a choice by radio buttons. This one must not, as it only
        // asks yes or no.
        EXPECT_TRUE(question.findChildren<QRadioButton*>().isEmpty());
        QTest::mouseClick(yes ? question.okButton : question.cancelButton, Qt::LeftButton);
        EXPECT_EQ(question.result(), yes ? int(QDialog::Accepted) : int(QDialog::Rejected));
    }
}

TEST_F(MainFrameTest, SwitchingWindowsShowsOneAloneAndTheTwoDStopsTheSimulation)
{
    ClothController cloth;
    cloth.running = true;
    gLibrary.currentClothController = &cloth;
    W().show();
    // Both docks start out shown, so the first call has to hide one and not merely leave a hidden
    // one alone.
    W().dockWidget3D->show();
    W().dockWidget2D->show();
    W().OnSwichingWindow();
    EXPECT_TRUE(W().dockWidget3D->isVisible());
    EXPECT_FALSE(W().dockWidget2D->isVisible());
    EXPECT_TRUE(cloth.IsSimulating()); // the 3D window does not touch it
    // The tool bar may be missing, and it is checked only when the window has it.
    if (STToolBar* bar = W().ToolBar("Fabric ToolBar")) EXPECT_FALSE(bar->isVisible());
    // The second call goes the other way: the 2D window alone, with the pattern tool checked and
    // the simulation stopped.
    W().OnSwichingWindow();
    EXPECT_FALSE(W().dockWidget3D->isVisible());
    EXPECT_TRUE(W().dockWidget2D->isVisible());
    EXPECT_TRUE(W().findChild<QAction*>("action_PatternEdit")->isChecked());
    // Stopped through the 3D view, which gives the seams back, then the
    // picking tool looks again.
    EXPECT_EQ(W().view3D.simulating, std::vector<bool>{false});
    EXPECT_EQ(W().view3D.pickCenterUpdates, 1);
}

TEST_F(MainFrameTest, ToolKindsCheckTheirActionsAndUnlockingClearsEveryLock)
{
    Fabric* cotton = NewFabric("cotton");
    const std::pair<int, const char*> tools[] = {{7, "action_PatternEdit"},
                                                 {9, "action_SeamModify"},
                                                 {11, "action_EditTexture"},
                                                 {14, "action_Edit_Curve_Point"},
                                                 {19, "action_TransformShape"}};
    for (const auto& tool : tools) {
        QAction* action = W().findChild<QAction*>(tool.second);
        ASSERT_TRUE(action) << tool.second;
        // An action that is not checkable ignores setChecked. It is made checkable and cleared
        // first, so a check mark can only come from the call under test.
        action->setCheckable(true);
        action->setChecked(false);
        W().CheckToolAction(tool.first);
        EXPECT_TRUE(action->isChecked()) << tool.second;
    }
    W().CheckToolAction(8); // no action: nothing

    Pattern* pattern = AddPattern(cotton);
    FabricShape2D* inner = AddInnerShape(pattern, cotton);
    // Both flags are set on the pattern and on its inner shape, to show that each call reaches
    // inner shapes and leaves the other flag alone.
    pattern->Locked = pattern->HoverHighlight = true;
    inner->Locked = inner->HoverHighlight = true;
    W().UnlockAllShapes();
    EXPECT_FALSE(pattern->Locked);
    EXPECT_FALSE(inner->Locked);
    EXPECT_TRUE(pattern->HoverHighlight && inner->HoverHighlight);
    W().ClearPatternHighlights();
    EXPECT_FALSE(pattern->HoverHighlight);
    EXPECT_FALSE(inner->HoverHighlight);
}

TEST_F(MainFrameTest, TheBrowserStopsRebuildingTreesOnceTheElementIsFound)
{
    auto* point = new Arrangement;
    gLibrary.arrangements.push_back(point);
    gLibrary.pans.push_back(new Pan);
    // The counts come in the order in which the browser goes through its trees: scene, arrangement
    // points, bounding volumes, measures.
    auto rebuilds = [this] {
        return std::vector<int>{
            W().sceneTree->RebuildCount(), W().arrangementPointTree->RebuildCount(),
            W().boundingVolumeTree->RebuildCount(), W().measureTree->RebuildCount()};
    };
    std::vector<int> before = rebuilds();
    // Listed but not selected: no selection of its kind is found, all four.
    W().RefreshObjectBrowser(point);
    EXPECT_EQ(rebuilds(), (std::vector<int>{before[0] + 1, before[1] + 1, before[2] + 1, before[3] + 1}));
    before = rebuilds();
    point->Select();
    W().RefreshObjectBrowser(point); // its selection in the second tree: the last two stay
    // The point is selected and sits in the second tree, so the search ends there: the first two
    // trees are rebuilt and the last two keep their counts.
    EXPECT_EQ(rebuilds(), (std::vector<int>{before[0] + 1, before[1] + 1, before[2], before[3]}));
    EXPECT_EQ(W().arrangementPointTree->topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(SelectTreeCtrl::ElementOf(W().arrangementPointTree->currentItem()), point);
    point->Deselect();

    W().view2D.requests = 0;
    W().RefreshObjectBrowser(nullptr); // nothing to find: all four
    // The counts still refer to the state before the selected refresh. The first two trees have
    // been rebuilt twice since then and the last two once, only by this call.
    EXPECT_EQ(rebuilds(),
              (std::vector<int>{before[0] + 2, before[1] + 2, before[2] + 1, before[3] + 1}));
    EXPECT_EQ(W().boundingVolumeTree->topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(W().view2D.requests, 1); // the selection shown once, not per tree
    EXPECT_EQ(ShownPage(), 0);

    // A selected fabric no tree lists shows its own page.
    Fabric* fabric = NewFabric("wool");
    fabric->Select();
    W().RefreshObjectBrowser(fabric);
    EXPECT_EQ(Page(3)->PageElementCalls(), 1);
    EXPECT_EQ(Page(3)->PageElements(), std::vector<Element*>{fabric});
}

TEST_F(MainFrameTest, TheFirstWidgetWithASelectionSuppliesTheProperties)
{
    auto* point = new Arrangement;
    auto* volume = new Pan;
    gLibrary.arrangements.push_back(point);
    gLibrary.pans.push_back(volume);
    Fabric* fabric = NewFabric("silk");
    // The rows and tree items must exist before anything is selected, because the call under test
    // marks existing ones.
    W().RebuildFabricList();
    W().RefreshObjectBrowser(nullptr);
    fabric->Select();
    volume->Select();
    // Two elements in different widgets are selected. The volume's tree comes before the fabric
    // list in the order of search, so it supplies the properties.
    W().ShowObjectBrowserSelectionProperties(nullptr);
    EXPECT_EQ(ShownPage(), 6); // the bounding volume, before the fabric list
    EXPECT_EQ(Page(6)->PageElements(), std::vector<Element*>{volume});
    // Later widgets are still brought in line.
    EXPECT_TRUE(W().fabricList->Row(W().GetFabricIndex(fabric))->ShownSelected());
    EXPECT_TRUE(W().boundingVolumeTree->topLevelItem(0)->child(0)->isSelected());
    volume->Deselect();
    // With the volume deselected, the search runs on to the fabric list. The tree's item must lose
    // its mark as well, or it would show a selection that no longer exists.
    W().ShowObjectBrowserSelectionProperties(nullptr);
    EXPECT_EQ(ShownPage(), 3);
    EXPECT_FALSE(W().boundingVolumeTree->topLevelItem(0)->child(0)->isSelected());
}

TEST_F(MainFrameTest, ClearingTheAvatarTakesItsRecordsAndTreesAndNamesTheWindowUntitled)
{
    // No avatar: nothing happens.
    W().dockWidget3D->setWindowTitle("dress");
    W().OnClearAvatar();
    EXPECT_EQ(W().dockWidget3D->windowTitle(), "dress");

    // Only a root makes the avatar count as present. Without one the call above returned before
    // touching the title.
    gLibrary.avatar.root = new Transformer3D;
    gLibrary.pans.push_back(new Pan);
    W().RefreshObjectBrowser(nullptr);
    ASSERT_EQ(W().boundingVolumeTree->topLevelItem(0)->childCount(), 1);
    // Garment and avatar steps alternate. Clearing removes indexes 1 and 3, so the garment steps
    // at 0 and 2 become 0 and 1. The current position 3 and the saved position 2 both move to 1,
    // and the document still counts as saved.
    editor.undoStack = {new UnReFunctionCloth(&editor), new UnReFunctionAvatar(&editor),
                        new UnReFunctionCloth(&editor), new UnReFunctionAvatar(&editor)};
    editor.currentUndoIndex = 3;
    editor.lastSyncUndoIndex = 2;
    editor.savedUndoIndex = 2;
    W().view3D.requests.clear();
    W().OnClearAvatar();
    EXPECT_EQ(gLibrary.avatar.root, nullptr);
    ASSERT_EQ(editor.undoStack.size(), 2u);
    for (UnReFunction* record : editor.undoStack)
        EXPECT_STREQ(record->ClassName(), "UnReFunctionCloth");
    EXPECT_EQ(editor.currentUndoIndex, 1);
    EXPECT_EQ(editor.savedUndoIndex, 1);
    EXPECT_FALSE(W().IsDocumentModified());
    EXPECT_EQ(W().boundingVolumeTree->topLevelItem(0)->childCount(), 0);
    EXPECT_EQ(W().arrangementPointTree->topLevelItem(0)->childCount(), 0);
    EXPECT_EQ(W().measureTree->topLevelItem(0)->childCount(), 0);
    EXPECT_EQ(W().dockWidget3D->windowTitle(), "Untitled");
    // The dock's title bar has a label of its own, which must follow the window title.
    EXPECT_EQ(W().dockWidget3D->TitleBar()->TitleLabel()->text(), "Untitled");
    EXPECT_FALSE(W().view3D.requests.empty());
}

TEST_F(MainFrameTest, PlacementTabsRefreshOnlyInPlacementMode)
{
    ASSERT_TRUE(W().placementOnFabricTabBar);
    const int tabs = W().placementOnFabricTabBar->count();
    // A marker that a refresh would remove: while it is still there, the tabs were not made again.
    W().placementOnFabricTabBar->addTab("stale");
    W().RefreshPlacementTabs(true); // not in placement mode: untouched
    EXPECT_EQ(W().placementOnFabricTabBar->count(), tabs + 1);
    gLibrary.workMode = 3;
    W().RefreshPlacementTabs(false);
    for (int tab = 0; tab < W().placementOnFabricTabBar->count(); ++tab)
        EXPECT_NE(W().placementOnFabricTabBar->tabText(tab), "stale");
}

TEST_F(MainFrameTest, ASelectedPatternPaintsThePatternPageInTheDock)
{
    Fabric* cotton = NewFabric("cotton");
    Pattern* pattern = AddPattern(cotton);
    W().resize(1000, 700);
    W().show();
    W().propertyDock->show();
    W().ChangePropertyWidget({}, false);
    // The grab paints the widget into a picture, so the test needs no real screen. This first one
    // shows that the page colour is absent before a pattern is selected.
    const QImage blank = W().propertyContents->grab().toImage();
    ASSERT_FALSE(blank.isNull());
    const QColor pageColour("#2C2C2E");
    EXPECT_FALSE(VstTest::Holds(blank, blank.rect(), pageColour, 2));

    pattern->Select();
    W().ShowElementProperties(pattern);
    ASSERT_EQ(ShownPage(), 1);
    const QImage shown = W().propertyContents->grab().toImage();
    EXPECT_TRUE(VstTest::Holds(shown, shown.rect(), pageColour, 2));

    // Nothing selected any more: the blank page again.
    pattern->Deselect();
    // The pattern is passed but no longer selected, and the page goes by the selection, so the
    // blank page returns and the colour is gone.
    W().ShowElementProperties(pattern);
    EXPECT_EQ(ShownPage(), 0);
    const QImage again = W().propertyContents->grab().toImage();
    EXPECT_FALSE(VstTest::Holds(again, again.rect(), pageColour, 2));
}

TEST_F(MainFrameTest, TheFabricListFollowsTheDocumentsFabrics)
{
    Fabric* cotton = NewFabric("cotton");
    Fabric* wool = NewFabric("wool");
    // Reads the names from the row labels, not from the fabrics, so a row that was not refreshed
    // still shows its old name.
    auto names = [this] {
        QStringList out;
        for (int row = 0; row < W().fabricList->RowCount(); ++row)
            out << W().fabricList->Row(row)->NameLabel()->text();
        return out;
    };
    W().RebuildFabricList();
    const QStringList all = names();
    ASSERT_TRUE(all.contains("cotton") && all.contains("wool"));
    EXPECT_EQ(W().GetFabricAt(W().GetFabricIndex(wool)), wool);

    // The rows follow the live fabrics.
    cotton->DeselectAndClearFlagA();
    // The flag is cleared before the row is taken out, and set again below before the row is
    // added, so the list and the document's live fabrics agree each time.
    W().RemoveFabricFromList(cotton);
    EXPECT_EQ(W().GetFabricIndex(cotton), -1);
    EXPECT_EQ(names().size(), all.size() - 1);
    cotton->SetFlagA();
    W().AddFabricToList(cotton);
    EXPECT_GE(W().GetFabricIndex(cotton), 0);

    cotton->name = "denim";
    W().RefreshFabricName(cotton);
    EXPECT_TRUE(names().contains("denim"));
    wool->name = "felt";
    // A changed name does not reach the row by itself; the window has to be told, for one fabric
    // or for all.
    EXPECT_FALSE(names().contains("felt"));
    W().RefreshFabricNames();
    EXPECT_TRUE(names().contains("felt"));

    wool->Select();
    W().RefreshFabricListSelection();
    EXPECT_TRUE(W().fabricList->Row(W().GetFabricIndex(wool))->ShownSelected());
    EXPECT_FALSE(W().fabricList->Row(W().GetFabricIndex(cotton))->ShownSelected());
    cotton->Select(); // several at once
    W().RefreshFabricListSelection();
    EXPECT_TRUE(W().fabricList->Row(W().GetFabricIndex(wool))->ShownSelected());
    EXPECT_TRUE(W().fabricList->Row(W().GetFabricIndex(cotton))->ShownSelected());
    // Deselected so that the mark checked at the end can only come from the selection made there.
    cotton->Deselect();

    // Selecting in the browsers marks the rows that hold the element.
    auto* point = new Arrangement;
    gLibrary.arrangements.push_back(point);
    W().RefreshObjectBrowser(nullptr);
    W().SelectInBrowsers(point);
    EXPECT_TRUE(W().arrangementPointTree->topLevelItem(0)->child(0)->isSelected());
    cotton->Select();
    W().SelectInBrowsers(cotton);
    EXPECT_TRUE(W().fabricList->Row(W().GetFabricIndex(cotton))->ShownSelected());
}

TEST_F(MainFrameTest, TheSewingStyleListShowsTheStoresStylesAndTheirSelection)
{
    SewingStyleProperty* plain = AddStyle("plain");
    ++plain->referenceCount; // the store's, as its default style
    SewingStyleProperty* french = AddStyle("french");
    W().RebuildSewingStyleList();
    auto* list = dynamic_cast<STListWidget*>(W().sewingStyleList);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->RowCount(), 2);
    EXPECT_EQ(list->Row(1)->NameLabel()->text(), "french");
    french->name = "flat felled";
    W().RefreshSewingStyleNames();
    EXPECT_EQ(list->Row(1)->NameLabel()->text(), "flat felled");
    // The rows take the styles' icons again.
    delete french->icon;
    french->icon = new QPixmap(16, 16);
    french->icon->fill(Qt::red);
    // The row must not show a picture of this size yet, or the check after the refresh would pass
    // without one.
    ASSERT_FALSE(list->Row(1)->Picture()->pixmap() && list->Row(1)->Picture()->pixmap()->size() == QSize(16, 16));
    W().RefreshSewingStyleIcons();
    ASSERT_TRUE(list->Row(1)->Picture()->pixmap());
    EXPECT_EQ(list->Row(1)->Picture()->pixmap()->size(), QSize(16, 16));

    french->Select();
    W().ShowSewingStyleSelectionProperties();
    EXPECT_EQ(ShownPage(), 12);
    EXPECT_EQ(Page(12)->PageElements(), std::vector<Element*>{french});

    // Through the browser: the styles supply the list when nothing before does.
    W().ChangePropertyWidget({}, false);
    W().ShowObjectBrowserSelectionProperties(nullptr);
    EXPECT_EQ(ShownPage(), 12);
    // A selection before them wins, and the style rows are made again.
    Fabric* cotton = NewFabric("cotton");
    W().RebuildFabricList();
    cotton->Select();
    plain->Select();
    // The fabric list comes before the styles and wins the page. The style rows are still brought
    // up to date: french is selected since earlier and plain was just added, so both are marked.
    W().ShowObjectBrowserSelectionProperties(nullptr);
    EXPECT_EQ(ShownPage(), 3);
    EXPECT_TRUE(list->Row(0)->IsSelectedRow());
    EXPECT_TRUE(list->Row(1)->IsSelectedRow());
}

TEST_F(MainFrameTest, ATreeForgetsItemsRemovedBehindItsBack)
{
    auto* point = new Arrangement;
    gLibrary.arrangements.push_back(point);
    W().RefreshObjectBrowser(nullptr);
    std::vector<Element*> found;
    W().arrangementPointTree->FindElementItem(point, found);
    EXPECT_EQ(found, std::vector<Element*>{point});
    // takeTopLevelItem hands the item over to the caller, and deleting it deletes its children
    // too. The tree's own refresh does not take part, so a remembered item for the point would now
    // be gone.
    delete W().arrangementPointTree->takeTopLevelItem(0);
    found.clear();
    W().arrangementPointTree->FindElementItem(point, found);
    EXPECT_TRUE(found.empty());
    W().SelectInBrowsers(point); // no item left to touch
    // The point itself is still on the library's list, so a rebuild finds it again and makes a new
    // item.
    W().RefreshObjectBrowser(nullptr);
    W().arrangementPointTree->FindElementItem(point, found);
    EXPECT_EQ(found, std::vector<Element*>{point});
}

TEST_F(MainFrameTest, TheButtonListsComeLastInTheBrowsersSelection)
{
    ButtonHeadStyle head;
    ButtonHoleStyle hole;
    gLibrary.buttonHeadStyleList.push_back(&head);
    gLibrary.buttonHoleStyleList.push_back(&hole);
    // The flag picks the list: true fills the heads and leaves the holes empty until the call with
    // false.
    W().RefreshButtonStyleList(true);
    EXPECT_EQ(W().buttonHeadList->RowCount(), 1);
    EXPECT_EQ(W().buttonHoleList->RowCount(), 0);
    W().RefreshButtonStyleList(false);
    ASSERT_EQ(W().buttonHoleList->RowCount(), 1);

    hole.Select();
    W().ShowObjectBrowserSelectionProperties(nullptr);
    EXPECT_EQ(W().CurrentPropertyElements(), std::vector<Element*>{&hole});
    // A fabric's selection comes before them.
    Fabric* cotton = NewFabric("cotton");
    W().RebuildFabricList();
    // The hole is still selected, so this is a true contest between the two and not just a change
    // of selection.
    cotton->Select();
    W().ShowObjectBrowserSelectionProperties(nullptr);
    EXPECT_EQ(W().CurrentPropertyElements(), std::vector<Element*>{cotton});
    hole.Deselect();
    cotton->Deselect();
    // The styles are locals, so the lists only forget them. This has to happen before the test
    // returns.
    gLibrary.buttonHeadStyleList.elements.clear();
    gLibrary.buttonHoleStyleList.elements.clear();
}

TEST_F(MainFrameTest, AFabricStandsForEveryShownSelectedFabric)
{
    Fabric* cotton = NewFabric("cotton");
    Fabric* wool = NewFabric("wool");
    Fabric* felt = NewFabric("felt");
    Fabric* gone = NewFabric("gone");
    cotton->Select();
    felt->Select();
    gone->Select();
    gone->DeselectAndClearFlagA();
    // Clearing the flag also deselected it, so it is selected again. This shows that selection
    // alone is not enough to be listed.
    gone->Select(); // selected, but no longer one of the document's fabrics
    // The fabric passed is not selected and is left out of the result. It only says which kind of
    // element to show.
    W().ShowElementProperties(wool);
    EXPECT_EQ(ShownPage(), 3);
    EXPECT_EQ(Page(3)->PageElements(), (std::vector<Element*>{cotton, felt}));
    EXPECT_EQ(W().view2D.requests, 1);
}

TEST_F(MainFrameTest, SelectingInTheBrowsersShowsWhatTheElementStandsFor)
{
    Fabric* cotton = NewFabric("cotton");
    Pattern* pattern = AddPattern(cotton);
    pattern->Select();
    W().SelectInBrowsers(pattern);
    EXPECT_EQ(ShownPage(), 1);
    EXPECT_EQ(Page(1)->PageElements(), std::vector<Element*>{pattern});
    EXPECT_EQ(W().view2D.requests, 1);
    // Nothing selected any more: the blank page, redrawn once more.
    pattern->Deselect();
    W().SelectInBrowsers(nullptr);
    EXPECT_EQ(ShownPage(), 0);
    // The window's own list must be emptied along with the page, or a later refresh of the panel
    // would bring the pattern back.
    EXPECT_TRUE(W().CurrentPropertyElements().empty());
    EXPECT_EQ(W().view2D.requests, 2);
}

TEST_F(MainFrameTest, DeletingUnusedSelectedFabricsKeepsTheOnesInUse)
{
    Fabric* cotton = NewFabric("cotton");
    Fabric* wool = NewFabric("wool");
    Fabric* felt = NewFabric("felt");
    // This one pattern is the reason cotton counts as used. Cotton and wool are both selected, so
    // use is all that tells them apart.
    AddPattern(cotton);
    cotton->Select();
    wool->Select();
    W().RebuildFabricList();
    const size_t records = editor.undoStack.size();
    W().DeleteUnusedSelectedFabrics();
    EXPECT_TRUE(cotton->GetFlagA()) << "a pattern uses it";
    EXPECT_FALSE(wool->GetFlagA());
    EXPECT_TRUE(felt->GetFlagA()) << "not selected";
    EXPECT_EQ(editor.undoStack.size(), records + 1) << "one undo step";
    // The deleted fabric stays in the store for its record, out of the list.
    EXPECT_EQ(W().GetFabricIndex(wool), -1);
    EXPECT_GE(W().GetFabricIndex(cotton), 0);
    EXPECT_GE(W().GetFabricIndex(felt), 0);
    // A full rebuild reads the store again, where the deleted fabric still lies, so it has to be
    // passed over there too.
    W().RebuildFabricList();
    EXPECT_EQ(W().GetFabricIndex(wool), -1);
}

TEST_F(MainFrameTest, FabricThumbnailsReachTheirRows)
{
    Fabric* cotton = NewFabric("cotton");
    Fabric* wool = NewFabric("wool");
    // On the stack and on no list, so it has no row when it reports its new picture.
    Fabric unlisted("unlisted");
    // Starts both fabrics without a picture, so one appearing in a row must come from an update.
    cotton->thumbnail = wool->thumbnail = QImage(); // none made yet
    W().RebuildFabricList();
    const auto icon = [this](Fabric* fabric) {
        // The label gives a null pointer when it holds no picture. That is turned into an empty
        // pixmap, so the checks can use isNull in both cases.
        const QPixmap* shown = W().fabricList->Row(W().GetFabricIndex(fabric))->Picture()->pixmap();
        return shown ? *shown : QPixmap();
    };
    ASSERT_TRUE(icon(cotton).isNull());
    cotton->UpdateThumbnail(); // the fabric tells the window
    EXPECT_FALSE(icon(cotton).isNull());
    // Only the fabric that was updated gets its picture; the other row waits for its own update.
    EXPECT_TRUE(icon(wool).isNull());
    unlisted.UpdateThumbnail(); // no row: nothing
    wool->UpdateThumbnail();
    EXPECT_FALSE(icon(wool).isNull());
    W().RebuildFabricList(); // the rows made again show the pictures
    EXPECT_FALSE(icon(cotton).isNull());
    EXPECT_FALSE(icon(wool).isNull());
}

TEST_F(MainFrameTest, ALoadedAvatarRefreshesItsTreesAndTheThreeDTitle)
{
    W().dockWidget3D->setWindowTitle("dress");
    gLibrary.pans.push_back(new Pan);
    // Before the first fill there is not even a top item, so its child may only be read after the
    // refresh.
    ASSERT_EQ(W().boundingVolumeTree->topLevelItemCount(), 0); // never filled yet
    W().RefreshAfterAvatarLoad();
    EXPECT_EQ(W().boundingVolumeTree->topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(W().dockWidget3D->windowTitle(), "Untitled");
    EXPECT_FALSE(W().view3D.requests.empty());

    // Clearing it forgets the motion file too.
    gLibrary.avatar.root = new Transformer3D;
    gLibrary.motionFile.SetFilePath("walk.bvh");
    W().OnClearAvatar();
    // The cleared path is the text "NULL", not an empty string, so code that tests for a motion
    // file has to compare with that text.
    EXPECT_EQ(gLibrary.motionFile.path, "NULL");
    EXPECT_EQ(W().boundingVolumeTree->topLevelItem(0)->childCount(), 0);
}

TEST_F(MainFrameTest, ClearingTheFabricSelectionRefreshesTheRowsAndShowsWhatRemains)
{
    Fabric* cotton = NewFabric("cotton");
    Pattern* pattern = AddPattern(cotton);
    W().RebuildFabricList();
    const auto rowSelected = [&] {
        return W().fabricList->Row(W().GetFabricIndex(cotton))->ShownSelected();
    };
    cotton->Select();
    W().RefreshFabricListSelection();
    ASSERT_TRUE(rowSelected());
    // Selected after the fabric rows were refreshed, so something other than a fabric remains once
    // their selection is cleared.
    pattern->Select();
    // Deselects the fabrics, brings the rows in line and then shows what is left, which here is
    // the pattern.
    W().ClearFabricSelection();
    EXPECT_FALSE(cotton->IsSelected());
    EXPECT_FALSE(rowSelected());
    EXPECT_EQ(ShownPage(), 1) << "the pattern is what is still selected";
    EXPECT_EQ(Page(1)->PageElements(), std::vector<Element*>{pattern});
}

TEST_F(MainFrameTest, ClearingTheAvatarTakesItsAccessoriesOutOfTheGarmentsCollision)
{
    VstTest::SkinnedBody body;
    body.LoadIntoAvatar();
    VstTest::SkinnedBody::Accessory box = body.AddBoxAccessory(1);
    ClothController cloth;
    // Entered by hand as if the garment had taken up the accessory. It has to leave this list
    // together with the avatar, since nothing else in the test removes it.
    cloth.colliders = {box.skin};
    gLibrary.currentClothController = &cloth;
    W().OnClearAvatar();
    EXPECT_EQ(gLibrary.avatar.root, nullptr);
    EXPECT_TRUE(cloth.colliders.empty()) << "the garment no longer collides with the shoe";
}

TEST_F(MainFrameTest, TheSceneTreeKeepsOutOfTheWayOfASelectedSewingStyle)
{
    // Lent to the recording view for this test and taken back at the end.
    W().view2D.editor = &editor;
    SewingStyleProperty* plain = AddStyle("plain");
    ++plain->referenceCount; // the store's, as its default style
    W().RebuildSewingStyleList();
    plain->Select();
    W().ShowSewingStyleSelectionProperties();
    // Counted after the style's page is up, because only the refresh that follows is of interest.
    const int rebuilds = W().sceneTree->RebuildCount();
    W().RefreshSceneTreeFromSelection();
    EXPECT_EQ(W().sceneTree->RebuildCount(), rebuilds);
    EXPECT_EQ(ShownPage(), 12) << "the style's page stays";
    plain->Deselect();
    // The same call with the style deselected does rebuild the tree, so it was the selection that
    // held it back before.
    W().RefreshSceneTreeFromSelection();
    EXPECT_EQ(W().sceneTree->RebuildCount(), rebuilds + 1);
    W().view2D.editor = nullptr;
}

TEST_F(MainFrameTest, AfterALoadTheListsFollowTheDocumentAndTheSelectionShows)
{
    Fabric* cotton = NewFabric("cotton");
    Pattern* pattern = AddPattern(cotton);
    SewingStyleProperty* plain = AddStyle("plain");
    ++plain->referenceCount; // the store's, as its default style
    pattern->Select();
    // No list was built beforehand, so the rows checked below can only come from this call. The
    // page follows the selection that was there when it ran.
    W().RefreshAfterLoad();
    EXPECT_GE(W().GetFabricIndex(cotton), 0);
    auto* styles = dynamic_cast<STListWidget*>(W().sewingStyleList);
    ASSERT_TRUE(styles);
    EXPECT_EQ(styles->RowCount(), 1);
    EXPECT_EQ(ShownPage(), 1);
    EXPECT_EQ(Page(1)->PageElements(), std::vector<Element*>{pattern});
}

TEST_F(MainFrameTest, TheBrowserAndPropertyPagesComeToTheFrontOfTheirTabs)
{
    W().resize(1000, 700);
    W().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&W()));
    W().tabifyDockWidget(W().objectBrowser, W().propertyDock);
    // A dock behind another tab is covered completely, so its visible region is empty although the
    // dock is not closed.
    const auto inFront = [](QWidget* dock) { return !dock->visibleRegion().isEmpty(); };
    W().ShowBrowserPage();
    // The change of tab is carried out through events, so the test waits for it instead of looking
    // at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return inFront(W().objectBrowser); }));
    EXPECT_FALSE(inFront(W().propertyDock));
    W().ShowPropertyPage();
    EXPECT_TRUE(QTest::qWaitFor([&] { return inFront(W().propertyDock); }));
    EXPECT_FALSE(inFront(W().objectBrowser));
    // A closed page stays closed.
    W().objectBrowser->close();
    // The call only brings a page forward among its tabs and must not open one that was closed.
    W().ShowBrowserPage();
    EXPECT_FALSE(W().objectBrowser->isVisible());
}

// The fixed page of the object browser is the fabric tab it starts on.
TEST_F(MainFrameTest, TheBrowserTabsComeToTheFrontByOperation)
{
    const struct Case {
        void (MainFrameBase::*show)();
        const char* tab;
    } cases[] = {{&MainFrameBase::ShowSewingStyleTab, "tabSewingStyle"},
                 {&MainFrameBase::ShowFixedTabPage, "tabFabric"},
                 {&MainFrameBase::ShowSewingStyleTab, "tabSewingStyle"},
                 {&MainFrameBase::ShowFabricTab, "tabFabric"}};
    MainFrameBase& frame = W();
    QTabWidget* tabs = W().objectBrowser->TabWidget();
    ASSERT_TRUE(tabs);
    for (const Case& c : cases) {
        (frame.*c.show)();
        EXPECT_EQ(tabs->currentWidget()->objectName(), QString(c.tab));
    }
}

// The timeline's range fields show the play range in the display unit and
// leave the animation as it is; an edit goes into the animation, and an end
// before the start is refused when the editing finishes, the last accepted
// value (fractions of a second included) given back to field and animation.
TEST_F(MainFrameTest, TheTimelineFieldsShowAndEditThePlayRange)
{
    AnimationController& motion = gLibrary.MainAnimation();
    const VstTest::KeptAnimationStatus kept(motion);
    AnimationEditor& timeline = *W().animationEditor;
    QDoubleSpinBox* start = timeline.StartField();
    QDoubleSpinBox* end = timeline.EndField();
    ASSERT_TRUE(start && end && timeline.DisplayUnitBox());

    // One row: display unit, frame rate, the range in seconds, and what both fields and labels
    // should show for it.
    const struct Case {
        int unit;
        unsigned rate;
        float start, end;
        double shownStart, shownEnd;
        int decimals;
        const char *startLabel, *endLabel;
    } cases[] = {
        {0, 30, 1.0f, 3.0f, 30, 90, 0, "Start Frame : ", "End Frame : "},
        {0, 24, 0.5f, 2.25f, 12, 54, 0, "Start Frame : ", "End Frame : "},
        {1, 24, 1.25f, 3.5f, 1.25, 3.5, 2, "Start Time : ", "End Time : "},
        // No range yet: the fields hold their lowest value.
        {0, 30, -1.0f, -1.0f, 0, 0, 0, "Start Frame : ", "End Frame : "},
        {1, 30, -1.0f, 2.0f, 0, 2, 2, "Start Time : ", "End Time : "},
    };
    for (const Case& c : cases) {
        motion.framesPerSecond = c.rate;
        motion.startTime = c.start;
        motion.endTime = c.end;
        timeline.DisplayUnitBox()->setCurrentIndex(c.unit);
        W().RefreshTimeline();
        EXPECT_DOUBLE_EQ(start->value(), c.shownStart) << c.unit << " " << c.start;
        EXPECT_DOUBLE_EQ(end->value(), c.shownEnd) << c.unit << " " << c.end;
        EXPECT_EQ(start->decimals(), c.decimals);
        EXPECT_EQ(end->decimals(), c.decimals);
        EXPECT_EQ(timeline.StartLabel()->text(), c.startLabel);
        EXPECT_EQ(timeline.EndLabel()->text(), c.endLabel);
        // Filling the fields must not write back. With a start of -1 the field shows 0, and an
        // echo of that value would turn an unset range into a real one.
        EXPECT_FLOAT_EQ(motion.startTime, c.start);
        EXPECT_FLOAT_EQ(motion.endTime, c.end);
    }

    // In frames at 30 a second.
    motion.framesPerSecond = 30;
    motion.startTime = 1.0f;
    motion.endTime = 3.0f;
    timeline.DisplayUnitBox()->setCurrentIndex(0);
    W().RefreshTimeline();
    VstTest::ScriptedMessages boxes;
    // Setting the value alone is an edit still in progress. The Return key finishes it, and only
    // then is the order of start and end checked.
    const auto finish = [](QDoubleSpinBox* field, double value) {
        field->setValue(value);
        QTest::keyClick(field, Qt::Key_Return);
    };
    // 120 frames at 30 a second are 4 s. The start of 45 below becomes 1.5 s, still before that
    // end, so neither brings up a message.
    finish(end, 120);
    EXPECT_FLOAT_EQ(motion.endTime, 4.0f);
    finish(start, 45);
    EXPECT_FLOAT_EQ(motion.startTime, 1.5f);
    EXPECT_TRUE(boxes.Shown().empty());
    // Frame 10 is a third of a second and lies before the start of 1.5 s. It is refused with one
    // message, and the field and the animation return to 120 and 4 s.
    finish(end, 10);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "End Frame's value should be higher than the Start Frame's");
    EXPECT_DOUBLE_EQ(end->value(), 120);
    EXPECT_FLOAT_EQ(motion.endTime, 4.0f);
    // The same check from the other side: frame 150 is 5 s, past the end at 4 s.
    finish(start, 150);
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_DOUBLE_EQ(start->value(), 45);
    EXPECT_FLOAT_EQ(motion.startTime, 1.5f);

    // In seconds, with 1.5 to 3.25 accepted, a refused end of 1 gives back
    // the last accepted end as a whole number, in the field and the motion;
    // so does a refused start.
    timeline.DisplayUnitBox()->setCurrentIndex(1);
    // In this unit the number typed is already in seconds, so it goes in without the frame rate.
    // It lies after the start of 1.5 s and is accepted.
    finish(end, 3.25);
    EXPECT_FLOAT_EQ(motion.startTime, 1.5f);
    EXPECT_FLOAT_EQ(motion.endTime, 3.25f);
    finish(end, 1);
    ASSERT_EQ(boxes.Shown().size(), 3u);
    EXPECT_DOUBLE_EQ(end->value(), 3);
    EXPECT_FLOAT_EQ(motion.endTime, 3.0f);
    finish(start, 3.5);
    ASSERT_EQ(boxes.Shown().size(), 4u);
    EXPECT_DOUBLE_EQ(start->value(), 1);
    EXPECT_FLOAT_EQ(motion.startTime, 1.0f);
}
