// The main window's work modes on the real window, offscreen: what each of
// the four switches leaves behind, the undo step of a switch, the background
// and quality kept across modes, the question before a running recording is
// stopped, the layouts kept per mode and across runs, and the menu and tool
// bar state with its change-only per-tick refresh.
#include "app/browsers/AnimationEditor.h"
#include "app/browsers/ObjectBrowserDockWidget.h"
#include "app/mainwindow/ConverterRunner.h"
#include "app/mainwindow/DummyMainFrame.h"
#include "app/mainwindow/Vestoria.h"
#include "app/widgets/PlacementOnFabricTabBar.h"
#include "app/widgets/STDialog.h"
#include "app/widgets/STDockWidget.h"
#include "app/widgets/STDockingBar.h"
#include "app/widgets/STMainDockWidget.h"
#include "app/widgets/STToolBar.h"
#include "SharedWindow.h"
#include "cloth/ClothController.h"
#include "core/DialogMessageBox.h"
#include "core/VersionInfo.h"
#include "core/frame/AvatarWindowAction.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "graphics/Texture.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PrintTexture.h"
#include "pattern/pieces/PipingPattern.h"
#include "pattern/pieces/PlacementOnFabricAction.h"
#include "scene/SimulationProperties.h"
#include "scene/Transformer3D.h"
#include "sewing/Pin.h"
#include "sewing/Piping.h"
#include "sewing/SeamLinePair.h"
#include "support/DocumentFixture.h"
#include "support/TestData.h"
#include "support/TestSeams.h"
#include "tools/AvatarWindowPickingBase.h"
#include "undo/UnReModeRecords.h"
#include "view/OverlayIcons.h"
#include "view/QtView3D.h"
#include "view/View3DWidget.h"
#include "support/SettingsOrg.h"

#include <QAction>
#include <QFileInfo>
#include <QFile>
#include <QGraphicsView>
#include <QDir>
#include <QCloseEvent>
#include <QComboBox>
#include <QHelpEvent>
#include <QLayout>
#include <QMenu>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace Sartorine;

namespace {

// A converter stub for the fixture: it reports itself available but refuses each start without
// looking at its arguments, so a window can be built around it while no conversion ever begins.
class ModesNoConverter : public ConverterRunner {
public:
    // Available, so that the size tool bar is built.
    bool IsAvailable() const override { return true; }
    bool Start(const QString&, const QString&) override { return false; }
};

using VstTest::Org;

// A fresh settings folder, three quality presets ("Normal" in force), the
// message boxes answered by the fixture, and the document's mode flags put
// back afterwards.
class ModesTest : public ::testing::Test {
protected:
    // Replaces process-wide state (settings path, converter, presenters, presets and mode flags)
    // before a test builds its window, and keeps the old values in the previous... members for the
    // destructor. State newly overwritten here needs the same pair, or it leaks into the next
    // test.
    ModesTest()
    {
        FillStartupVersionInfo(VersionInfo::Instance());
        previousSettings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        // QSettings::setPath affects only QSettings objects created afterwards, so this has to
        // come before any window or test opens a store. QSettings cannot be asked for the path in
        // force, which is why the standard location was noted first.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           VstTest::MakeScratchFolder());
        previousConverter = InstallConverter(std::make_unique<ModesNoConverter>());
        // The lambda captures this fixture, so the destructor must take it out again before the
        // fixture is gone. Each box's text is logged, but just a box of kind 3 gets a button
        // clicked, the one named by answer at that moment; a test can therefore change answer
        // between two switches.
        previousPresenter = DialogMessageBox::SetPresenter([this](DialogMessageBox& box) {
            messages << box.GetText();
            if (box.GetKind() == 3) box.ClickButton(answer);
        });
        // A dialog is answered as rejected at once, so no test waits in a modal loop.
        previousDialogPresenter =
            STDialog::SetPresenter([](STDialog&) { return int(QDialog::Rejected); });
        previousPresets = gLibrary.simulationPresets;
        previousPreset = gLibrary.simulationProperties.presetName;
        gLibrary.simulationPresets.clear();
        // The order gives the preset indices that the quality tests rely on: "Normal" is 0,
        // "Complete" 1 and "Fast" 2.
        for (const char* name : {"Normal", "Complete", "Fast"}) {
            SimulationProperties preset;
            preset.name = preset.presetName = QLatin1String(name);
            gLibrary.simulationPresets.push_back(preset);
        }
        gLibrary.simulationProperties.presetName = QStringLiteral("Normal");
        gLibrary.workMode = 1;
        gLibrary.avatarMotion.loop = false;
        gLibrary.animationRecording = false;
        gLibrary.actionMode3D = 0;
    }
    // The order matters. The editor's lists are emptied first, then the windows go, and the
    // replaced globals are put back last, so a window still being destroyed meets the test's
    // presenters and scratch settings and not the real ones.
    ~ModesTest() override
    {
        // The test's garment items go before the editor that lists them.
        if (PatternEditor* editor = gLibrary.GetPatternEditor()) {
            // The undo records go before the garment items they may refer to.
            editor->ClearUndoStack();
            // Clear(false) drops pointers without deleting, because the fixture's vectors own
            // these items. The clipboard lists below are cleared with true, as the tests fill them
            // with objects from plain new that nothing else owns.
            editor->patterns.Clear(false);
            editor->seamLinePairs.Clear(false);
            editor->copiedPatterns.Clear(true);
            editor->copiedShapes.Clear(true);
            editor->copiedSeamLinePairs.Clear(true);
            editor->copiedPrintTextures.Clear(true);
        }
        // Inner shapes belong to the shapes vector, so each pattern lets go of them before the
        // vectors are destroyed.
        for (auto& pattern : patterns) pattern->innerShapes.Clear(false);
        // A shared window is handed back and not destroyed here, since later tests use it again.
        // The two resets below do nothing for a test that made no window of its own.
        if (shared) VstTest::SharedWindow::Done();
        window.reset();
        second.reset();
        gLibrary.workMode = 1;
        gLibrary.avatarMotion.loop = false;
        gLibrary.animationRecording = false;
        gLibrary.actionMode3D = 0;
        gLibrary.simulationPresets = previousPresets;
        gLibrary.simulationProperties.presetName = previousPreset;
        DialogMessageBox::SetPresenter(previousPresenter);
        STDialog::SetPresenter(previousDialogPresenter);
        InstallConverter(std::move(previousConverter));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, previousSettings);
    }

    // Builds a shown window in the given slot, which keeps ownership. The tests read isVisible(),
    // which is true only while the ancestors are shown too, hence the show and the wait for
    // exposure. An occupied slot gives up its old window only after the new one is built.
    Vestoria& Make(std::unique_ptr<Vestoria>& into)
    {
        into = std::make_unique<Vestoria>(nullptr, nullptr, nullptr, QString());
        into->resize(900, 600);
        into->show();
        // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(into.get()));
        return *into;
    }
    Vestoria& Make() { return Make(window); }
    // The suite's one window, for the tests that read its menus and bars
    // and switch no mode; unshown, as the menus read the same without.
    Vestoria& MakeShared()
    {
        // Not owned. A non-null pointer is also what tells the destructor to call Done().
        shared = &VstTest::SharedWindow::Get();
        return *shared;
    }
    // Derived fixtures inherit this static function, so it also runs at the end of the switch
    // table and placement suites, whose tests build their own windows and never ask for the shared
    // one.
    static void TearDownTestSuite() { VstTest::SharedWindow::Release(); }
    static QString Quality() { return gLibrary.simulationProperties.presetName; }
    static void SetQuality(const char* name)
    {
        // The preset is looked up by name on each call. The names passed in are among the three
        // the constructor loads; a negative index would turn into a huge number in the cast.
        gLibrary.ApplyQualityPreset(unsigned(gLibrary.FindPresetIndexByName(name)));
    }
    // Maps the mode numbers used throughout the tests to the window's handlers: 0 animation, 1
    // simulation, 2 sketch, 3 placement on fabric. Another number calls nothing. Without the third
    // argument no undo step is asked for.
    static void Switch(Vestoria& w, int mode, bool recordUndo = false)
    {
        switch (mode) {
        case 0: w.OnChangeToAnimationMode(recordUndo); break;
        case 1: w.OnChangeToSimulationMode(recordUndo); break;
        case 2: w.OnChangeToSketchMode(recordUndo); break;
        case 3: w.OnChangeToPlacementOnFabricMode(recordUndo); break;
        }
    }
    static QtView3D& Scene(Vestoria& w) { return *w.view3D->Scene(); }

    // As a member it is constructed before the constructor's body fills the version info and
    // destroyed after the destructor's body has run.
    VstTest::KeptVersionInfo keptVersion;
    QString previousSettings;
    std::unique_ptr<ConverterRunner> previousConverter;
    DialogMessageBox::Presenter previousPresenter;
    STDialog::Presenter previousDialogPresenter;
    std::vector<SimulationProperties> previousPresets;
    QString previousPreset;
    // A pattern (with an inner shape) in the window's editor, owned here.
    Pattern* AddPattern(PatternEditor& editor)
    {
        // The vector may move its unique_ptrs when it grows, but the pattern itself stays where it
        // is, so the raw pointers in the editor and in the test remain valid until the fixture
        // goes.
        patterns.push_back(std::make_unique<Pattern>());
        editor.patterns.push_back(patterns.back().get());
        return patterns.back().get();
    }
    Shape2D* AddInnerShape(Pattern& pattern)
    {
        shapes.push_back(std::make_unique<Shape2D>());
        pattern.innerShapes.push_back(shapes.back().get());
        return shapes.back().get();
    }
    // Like the patterns, the pair is owned here and merely listed in the editor, which is why the
    // destructor clears that list without deleting.
    SeamLinePair* AddPair(PatternEditor& editor)
    {
        pairs.push_back(std::make_unique<SeamLinePair>());
        editor.seamLinePairs.push_back(pairs.back().get());
        return pairs.back().get();
    }

    std::vector<std::unique_ptr<Shape2D>> shapes;
    std::vector<std::unique_ptr<Pattern>> patterns;
    std::vector<std::unique_ptr<SeamLinePair>> pairs;
    QStringList messages;
    // The button clicked in a question box; a test sets "NO" to refuse.
    QString answer = QStringLiteral("YES");
    std::unique_ptr<Vestoria> window;
    std::unique_ptr<Vestoria> second;
    Vestoria* shared = nullptr;
};

// ---- What the four switches leave behind ----

struct SwitchRow {
    // Also becomes the suffix of the generated test's name, so it must be unique and made of
    // letters, digits or underscores.
    const char* name;
    int mode;
    const char* quality;  // in force afterwards ("Fast" was set: none applied)
    bool repeat;          // the Repeat flag afterwards
    bool editing;         // editing actions enabled and shown
    bool animationEditor; // bottom, shown
    bool sketchList;
    bool patternDock, browser, properties, library; // docks afterwards (library: or tucked)
    bool measureRemembered;                         // the measure bar's own choice
    bool animationMenu, sketchMenu, defaultLayout;
    bool whiteBackground;
};

// ModesTest already derives from testing::Test, so only the parameter interface is added. That is
// enough for GetParam() and keeps the fixture's set-up and clean-up.
class SwitchTableTest : public ModesTest, public ::testing::WithParamInterface<SwitchRow> {};

// Starts most values from something other than the expected result, makes one switch and compares
// the window with the row. A switch that left things alone would therefore show up and could not
// pass by chance.
TEST_P(SwitchTableTest, LeavesTheWindowAsTheSummarySays)
{
    const SwitchRow& row = GetParam();
    // Repeat on at construction, so that the animation switch has a saved
    // flag to give back.
    gLibrary.avatarMotion.loop = true;
    Vestoria& w = Make();
    // The first entry into animation would pick "Complete" and show a notice. With the flag
    // cleared, the animation row applies the quality remembered for that mode, "Normal", and the
    // check for no messages at the end holds.
    w.firstAnimation = false;
    QtView3D& scene = Scene(w);
    // A colour that is neither white nor likely as a default, so that both the white of sketching
    // and an untouched background can be told apart.
    const float grey[4] = {0.2f, 0.3f, 0.4f, 1.0f};
    std::copy(grey, grey + 4, scene.clearColor);
    std::copy(grey, grey + 4, scene.secondColor);
    scene.backgroundShown = scene.secondDisplayFlag = true;
    STToolBar* measure = w.ToolBar("Measure ToolBar");
    ASSERT_TRUE(measure);
    // Shown, and therefore remembered as shown, before each switch. The rows for simulation and
    // placement then expect that memory to be off, while sketch and animation leave it on.
    measure->show();
    ASSERT_TRUE(measure->LastVisibility());
    // The simulation row comes back from placement: the docks it left in
    // simulation (pattern dock hidden, library shown) come back with it.
    w.dockWidget2D->hide();
    w.objectBrowser->hide();
    w.propertyDock->hide();
    w.libraryDock->show();
    // A new window is already in mode 1, and switching to the current mode does nothing, so this
    // row has to leave simulation before it can enter it.
    if (row.mode == 1) {
        w.OnChangeToPlacementOnFabricMode(false);
        ASSERT_EQ(gLibrary.workMode, 3);
        ASSERT_TRUE(w.dockWidget2D->isVisible());
        // Entering placement cleared the bar's remembered choice, as the placement row states, so
        // it is set again for the switch under test.
        measure->show();
    }
    // Set after the detour, because entering placement applies a preset itself. No mode remembers
    // "Fast" here, so finding it afterwards, as the sketch row does, means that no preset was
    // applied.
    SetQuality("Fast");
    // The opposite of the expected flag: the animation row goes from off to on, the others from on
    // to off.
    gLibrary.avatarMotion.loop = row.mode != 0;

    Switch(w, row.mode);

    EXPECT_EQ(gLibrary.workMode, row.mode);
    EXPECT_EQ(Quality(), QString(row.quality));
    EXPECT_EQ(gLibrary.avatarMotion.loop, row.repeat);
    for (QAction* a : {w.action_EditCopy, w.actionFlip_Normal})
        EXPECT_EQ(a->isEnabled(), row.editing) << a->objectName().toStdString();
    EXPECT_EQ(w.actionFlip_Normal->isVisible(), row.editing);
    EXPECT_EQ(w.animationEditor->isVisible(), row.animationEditor);
    if (row.animationEditor) {
        EXPECT_EQ(w.dockWidgetArea(w.animationEditor), Qt::BottomDockWidgetArea);
        EXPECT_TRUE(w.animationEditor->isEnabled());
    }
    EXPECT_EQ(w.sketchListDock->isVisible(), row.sketchList);
    EXPECT_EQ(w.action_Window_SketchList->isChecked(), row.sketchList);
    EXPECT_EQ(w.dockWidget2D->isVisible(), row.patternDock);
    EXPECT_EQ(w.objectBrowser->isVisible(), row.browser);
    EXPECT_EQ(w.propertyDock->isVisible(), row.properties);
    // The library starts tucked into its bar in animation and simulation.
    EXPECT_EQ(w.libraryDock->isVisible() || w.libraryDock->IsHiddenInMode(row.mode), row.library);
    // In animation and simulation the check above can be met only by the tucked state, since the
    // dock itself must not be visible.
    if (row.mode < 2) {
        EXPECT_FALSE(w.libraryDock->isVisible());
    }
    EXPECT_EQ(measure->LastVisibility(), row.measureRemembered);
    EXPECT_EQ(w.menuAnimation->menuAction()->isVisible(), row.animationMenu);
    EXPECT_EQ(w.menuSketch->menuAction()->isVisible(), row.sketchMenu);
    EXPECT_EQ(w.action_Window_Default_Layout->isVisible(), row.defaultLayout);
    const float white[4] = {1, 1, 1, 1};
    const float* expected = row.whiteBackground ? white : grey;
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(scene.clearColor[i], expected[i]) << i;
    EXPECT_EQ(scene.backgroundShown, !row.whiteBackground);
    // No question was asked: nothing was recording.
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

// name, mode, quality, repeat, editing, animation editor, sketch list,
// pattern dock, browser, properties, library, measure, two menus, default
// layout, white.
INSTANTIATE_TEST_SUITE_P(
    Switches, SwitchTableTest,
    ::testing::Values(SwitchRow{"Simulation", 1, "Normal", false, true, false, false, false, false,
                                false, true, false, false, false, true, false},
                      SwitchRow{"Placement", 3, "Normal", false, true, false, false, true, false,
                                false, true, false, false, false, false, false},
                      SwitchRow{"Sketch", 2, "Fast", false, true, false, true, false, true, true,
                                false, true, false, true, false, true},
                      SwitchRow{"Animation", 0, "Normal", true, false, true, false, false, true,
                                true, true, true, true, false, false, false}),
    [](const ::testing::TestParamInfo<SwitchRow>& info) { return std::string(info.param.name); });

// ---- One routine sets the mode ----

TEST_F(ModesTest, TheCurrentModeOrAModeOutsideTheFourChangesNothing)
{
    Vestoria& w = Make();
    PatternEditor* editor = gLibrary.GetPatternEditor();
    ASSERT_TRUE(editor);
    // Counted before the calls, all of which ask for an undo record, so that even one record too
    // many would be seen.
    const size_t records = editor->undoStack.size();
    w.OnChangeToSimulationMode(true);
    w.SetWorkMode(1, true);
    // The valid modes are 0 to 3; these values lie just below, just above and further above that
    // range.
    for (int bad : {-1, 4, 7}) w.SetWorkMode(bad, true);
    EXPECT_EQ(gLibrary.workMode, 1);
    EXPECT_EQ(editor->undoStack.size(), records);
    // Leaving a mode saves its layout, so a missing layout for mode 1 shows that the calls stopped
    // before that step.
    EXPECT_FALSE(w.HasSavedLayoutForMode(1));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ModesTest, UndoAndRedoOfASwitchGiveModeAndSelectionBackWithoutANewRecord)
{
    Vestoria& w = Make();
    PatternEditor* editor = gLibrary.GetPatternEditor();
    ASSERT_TRUE(editor);
    Pattern* pattern = AddPattern(*editor);
    pattern->Select();
    // Taken after the selection, so that the difference counts the switch alone.
    const size_t records = editor->undoStack.size();

    // Goes through the named command and not the handler, with recording on, so the path from the
    // command to the undo step is covered as well.
    w.RunNamedCommand("sketch", true);
    ASSERT_EQ(gLibrary.workMode, 2);
    ASSERT_EQ(editor->undoStack.size(), records + 1);
    EXPECT_FALSE(pattern->selected);

    editor->Undo();
    EXPECT_EQ(gLibrary.workMode, 1);
    EXPECT_TRUE(pattern->selected);
    editor->Redo();
    EXPECT_EQ(gLibrary.workMode, 2);
    EXPECT_FALSE(pattern->selected);
    // Undo and redo put the mode back by switching again. Those switches must not record
    // themselves: the stack stays at one more than before, and only the position in it moves.
    EXPECT_EQ(editor->undoStack.size(), records + 1);
}

// The document's fabrics go with the test.
class PlacementModeTest : public ModesTest {
protected:
    // Runs after the base constructor, so the document is initialized with the test's settings and
    // presets in place.
    PlacementModeTest() { gLibrary.Initialize(); }
    // Runs before the base destructor. The garment is released while the editor still exists, and
    // the window goes before the document is cleared, so no open window is left listing fabrics
    // that ClearAll() removes.
    ~PlacementModeTest() override
    {
        if (PatternEditor* editor = gLibrary.GetPatternEditor()) {
            VstTest::ReleaseGarment(*editor);
            gLibrary.DeleteUnreferencedElements();
        }
        window.reset();
        gLibrary.ClearAll();
    }
    // Adds a fabric with a pattern cut from it. The texture decides whether the fabric gets a
    // placement tab: untextured ones have none.
    static Fabric* AddFabric(const char* name, bool textured)
    {
        auto* fabric = new Fabric(name);
        gLibrary.AddFabric(fabric, false);
        // In use: a pattern is cut from it (the lists mark the use again).
        static float x = 0;
        // The static x keeps growing across calls and tests, so each pattern lies 300 further
        // along than the last: the first at 300, the second at 600. No test may count on an
        // absolute position.
        if (PatternEditor* editor = gLibrary.GetPatternEditor())
            VstTest::AddRectanglePattern(*editor, fabric, x += 300, 0);
        // Set once the pattern has been added, so the fabric counts as used whatever that step
        // left in the flag.
        fabric->inUse = true;
        if (textured) VstTest::GiveColourTexture(fabric);
        return fabric;
    }
};

TEST_F(PlacementModeTest, EnteringRebuildsTheTabsAndSelectsTheFirstTabsFabric)
{
    Vestoria& w = Make();
    AddFabric("Plain", false);
    Fabric* denim = AddFabric("Denim", true);
    Fabric* silk = AddFabric("Silk", true);
    // The editor's placement tool takes the first textured fabric on entry.
    PlacementOnFabricAction* tool = Vestoria::PlacementTool();
    ASSERT_NE(tool, nullptr);
    // Points the tool at the second textured fabric, so that finding Denim after the switch proves
    // that entry chose it.
    tool->fabricIndex = gLibrary.fabricLibrary.IndexOf(silk);
    w.OnChangeToPlacementOnFabricMode(true);
    ASSERT_EQ(gLibrary.workMode, 3);
    EXPECT_EQ(tool->CurrentFabric(), denim);
    // Three fabrics but two tabs, because "Plain" has no texture. Tab 0 is therefore Denim,
    // although Plain was added first.
    ASSERT_EQ(w.placementOnFabricTabBar->count(), 2);
    EXPECT_EQ(w.placementOnFabricTabBar->tabText(0), QString("Denim"));
    EXPECT_TRUE(w.placementOnFabricDock->isVisible());
    EXPECT_TRUE(denim->selected);
    EXPECT_FALSE(silk->selected);
    // Every other mode hides the tabs.
    w.OnChangeToSimulationMode(true);
    EXPECT_FALSE(w.placementOnFabricDock->isVisible());
    EXPECT_FALSE(denim->selected);
}

// The tabs choose the placement tool's fabric: a user's change is one step
// (also to the same tab) whose undo and redo put tab, fabric and selection
// back through the quiet change; a full refresh starts over at the first.
TEST_F(PlacementModeTest, TabChangesMoveThePlacementFabricAndUndoQuietly)
{
    Vestoria& w = Make();
    AddFabric("Plain", false);
    Fabric* denim = AddFabric("Denim", true);
    Fabric* silk = AddFabric("Silk", true);
    w.OnChangeToPlacementOnFabricMode(false);
    PatternEditor* editor = gLibrary.GetPatternEditor();
    PlacementOnFabricAction* tool = Vestoria::PlacementTool();
    ASSERT_TRUE(editor && tool);
    PlacementOnFabricTabBar* bar = w.placementOnFabricTabBar;
    ASSERT_EQ(bar->count(), 2);
    ASSERT_EQ(tool->CurrentFabric(), denim);
    // The stack starts empty, so the sizes below count tab changes alone.
    editor->ClearUndoStack();

    // Setting the index emits the tab bar's change signal, the same one a click on a tab leads to,
    // so this stands for the user's change.
    bar->setCurrentIndex(1);
    ASSERT_EQ(editor->undoStack.size(), 1u);
    auto* record = dynamic_cast<UnReChangePlacementOnFabricTab*>(editor->undoStack.back());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->tabBefore, 0);
    EXPECT_EQ(record->tabAfter, 1);
    EXPECT_EQ(tool->CurrentFabric(), silk);
    EXPECT_TRUE(silk->selected);
    EXPECT_FALSE(denim->selected);
    ASSERT_EQ(record->selectionAfter.size(), 1u);
    EXPECT_EQ(record->selectionAfter[0].element, static_cast<Element*>(silk));

    // Called on the record itself and not through the editor, so the undo position does not move.
    // The stack size staying at 1 afterwards shows that the tab change made by undo and redo
    // records nothing.
    record->Undo(editor);
    EXPECT_EQ(bar->currentIndex(), 0);
    EXPECT_EQ(tool->CurrentFabric(), denim);
    EXPECT_TRUE(denim->selected);
    EXPECT_FALSE(silk->selected);
    record->Redo(editor);
    EXPECT_EQ(bar->currentIndex(), 1);
    EXPECT_EQ(tool->CurrentFabric(), silk);
    EXPECT_TRUE(silk->selected);
    EXPECT_EQ(editor->undoStack.size(), 1u);

    // Tab 1 is current already, so the new step holds 1 both before and after.
    w.ChangePlacementTab(1);
    ASSERT_EQ(editor->undoStack.size(), 2u);
    record = dynamic_cast<UnReChangePlacementOnFabricTab*>(editor->undoStack.back());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->tabBefore, 1);
    EXPECT_EQ(record->tabAfter, 1);

    // With true the refresh keeps the current tab and fabric; with false it goes back to tab 0 and
    // Denim.
    w.RefreshPlacementTabs(true);
    EXPECT_EQ(bar->currentIndex(), 1);
    EXPECT_EQ(tool->CurrentFabric(), silk);
    w.RefreshPlacementTabs(false);
    EXPECT_EQ(bar->currentIndex(), 0);
    EXPECT_EQ(tool->CurrentFabric(), denim);
    // The derived destructor releases the garment before the base destructor clears the stack, so
    // the records holding these fabrics are dropped here.
    editor->ClearUndoStack();
}

// ---- Kept across modes ----

TEST_F(ModesTest, SketchThenAnyModeGivesTheBackgroundBackExactly)
{
    for (int next : {1, 3, 0}) {
        SCOPED_TRACE(next);
        // Each round ends in another mode, and a new window has to start in simulation, so the
        // mode is set back before the window is built. The window lives in a local and goes at the
        // end of the round.
        gLibrary.workMode = 1;
        std::unique_ptr<Vestoria> made;
        Vestoria& w = Make(made);
        w.firstAnimation = false;
        QtView3D& scene = Scene(w);
        // Four different fractions, alpha included, so that a mixed-up channel or a rounding on
        // the way would show.
        const float colour[4] = {0.123f, 0.456f, 0.789f, 0.5f};
        std::copy(colour, colour + 4, scene.clearColor);
        scene.backgroundShown = false;
        // The sketch tool mode is a global that the fixture does not restore, so it is saved here
        // and put back right after the switch has read it.
        const int tool = gLibrary.sketchToolMode;
        gLibrary.sketchToolMode = 24;
        // Checks the pen by hand, so the checks below show that entering sketch mode sets the tool
        // actions to match the mode in force.
        w.actionFree_Pen->setChecked(true);
        w.OnChangeToSketchMode(false);
        gLibrary.sketchToolMode = tool;
        EXPECT_TRUE(w.actionComment->isChecked()); // the program's sketch tool
        EXPECT_FALSE(w.actionFree_Pen->isChecked());
        EXPECT_FLOAT_EQ(scene.clearColor[0], 1.0f);
        scene.backgroundShown = true; // a change made while sketching is not kept
        Switch(w, next);
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(scene.clearColor[i], colour[i]);
        EXPECT_FALSE(scene.backgroundShown);
    }
}

TEST_F(ModesTest, AnimationKeepsItsOwnQualityAndGivesTheOtherBack)
{
    Vestoria& w = Make();
    // Both memories are taken from the preset in force when the window is made: "Normal", index 0.
    EXPECT_EQ(w.QualityIndexOutsideAnimation(), 0);
    EXPECT_EQ(w.QualityIndexInAnimation(), 0);
    SetQuality("Fast");
    w.OnChangeToAnimationMode(false);
    // The first entry switches to "Complete" and says so.
    EXPECT_EQ(Quality(), QString("Complete"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0],
              QString("Simulation Quality changed to \"Complete\" for high quality animation."));
    // Back to the quality set before animation was entered. "Complete" now belongs to animation
    // alone.
    w.OnChangeToSimulationMode(false);
    EXPECT_EQ(Quality(), QString("Fast"));
    SetQuality("Normal");
    // On the second entry "Complete" comes from animation's own memory, and the notice is not
    // repeated.
    w.OnChangeToAnimationMode(false);
    EXPECT_EQ(Quality(), QString("Complete"));
    EXPECT_EQ(messages.size(), 1);
    // Leaving animation by way of sketching keeps "Complete" in force, yet the outside quality is
    // not overwritten by it: the step to simulation still gives "Normal".
    w.OnChangeToSketchMode(false);
    EXPECT_EQ(Quality(), QString("Complete")); // sketching applies none
    w.OnChangeToSimulationMode(false);
    EXPECT_EQ(Quality(), QString("Normal"));
}

TEST_F(ModesTest, TheCompleteNoticeIsNotShownWhenTickedOffInAnEarlierRun)
{
    // The stored tick silences the notice but not the change, so the quality still ends at
    // "Complete".
    QSettings(Org(), "messagebox").setValue("SimulationQuality", 2);
    Vestoria& w = Make();
    w.OnChangeToAnimationMode(false);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(Quality(), QString("Complete"));
}

TEST_F(ModesTest, WithoutAMatchingPresetTheQualityIndicesApplyNothing)
{
    // No preset has this name, so both remembered indices are -1. They are read when the window is
    // built, so the name must be set before that.
    gLibrary.simulationProperties.presetName = QStringLiteral("Own");
    Vestoria& w = Make();
    EXPECT_EQ(w.QualityIndexOutsideAnimation(), -1);
    EXPECT_EQ(w.QualityIndexInAnimation(), -1);
    // A first entry would choose "Complete" regardless of the index and hide what -1 does.
    w.firstAnimation = false;
    w.OnChangeToAnimationMode(false);
    w.OnChangeToSimulationMode(false);
    EXPECT_EQ(Quality(), QString("Own"));
}

// ---- A running recording ----

TEST_F(ModesTest, EverySwitchAsksFirstAndARefusalChangesNothing)
{
    // Mode 1 is left out because it is the current mode, for which a switch asks nothing.
    for (int mode : {0, 2, 3}) {
        SCOPED_TRACE(mode);
        // The accepted switch of the previous round has left its own messages in the list.
        messages.clear();
        std::unique_ptr<Vestoria> made;
        Vestoria& w = Make(made);
        QtView3D& scene = Scene(w);
        scene.clearColor[0] = 0.25f;
        scene.secondColor[0] = 0.75f; // a restore would show
        // Only the flag is set, no real recording runs; the flag is what makes the switch ask.
        gLibrary.animationRecording = true;
        answer = QStringLiteral("NO");
        const bool patternShown = w.dockWidget2D->isVisible();

        Switch(w, mode);

        // One question and nothing more. The mode, the recording, the saved layouts, the colours
        // and the docks are as before, so the question comes before the first step of a switch.
        EXPECT_EQ(messages.size(), 1);
        EXPECT_EQ(gLibrary.workMode, 1);
        EXPECT_TRUE(gLibrary.animationRecording);
        EXPECT_FALSE(w.HasSavedLayoutForMode(1));
        EXPECT_FLOAT_EQ(scene.clearColor[0], 0.25f);
        EXPECT_EQ(w.dockWidget2D->isVisible(), patternShown);
        EXPECT_FALSE(w.animationEditor->isVisible());

        // The same switch on the same window, now answered with yes, goes through and ends the
        // recording, so the refusal left nothing behind that blocks a later attempt.
        answer = QStringLiteral("YES");
        Switch(w, mode);
        EXPECT_EQ(gLibrary.workMode, mode);
        EXPECT_FALSE(gLibrary.animationRecording);
        // Sets the flag without a switch, so the window of the next round starts in simulation.
        gLibrary.workMode = 1;
    }
}

// ---- Layouts ----

TEST_F(ModesTest, EachModeKeepsItsOwnLayout)
{
    Vestoria& w = Make();
    w.firstAnimation = false;
    // Simulation is marked by the hidden properties dock and animation further down by the hidden
    // browser. Each later switch must show its own mark and not the other's.
    w.propertyDock->hide();
    w.OnChangeToAnimationMode(false);
    ASSERT_TRUE(w.HasSavedLayoutForMode(1));
    EXPECT_TRUE(w.propertyDock->isVisible()); // no layout of mode 0 yet
    w.objectBrowser->hide();
    w.OnChangeToSimulationMode(false);
    EXPECT_FALSE(w.propertyDock->isVisible());
    EXPECT_TRUE(w.objectBrowser->isVisible());
    w.OnChangeToAnimationMode(false);
    EXPECT_TRUE(w.propertyDock->isVisible());
    EXPECT_FALSE(w.objectBrowser->isVisible());
}

TEST_F(ModesTest, LayoutsAndTuckedDocksAreWrittenAtCloseAndReadAtTheNextStart)
{
    {
        Vestoria& w = Make();
        w.firstAnimation = false;
        w.propertyDock->hide();
        w.OnChangeToAnimationMode(false);
        // Tucked away in animation mode: remembered when the mode is left.
        w.objectBrowser->SetHiddenInMode(0, true);
        w.OnChangeToSimulationMode(false);
        w.ToolBar("Cloth ToolBar")->hide(); // the user's own choice
        // Closed as the user closes it; nothing to save first.
        QCloseEvent close;
        // Calls the handler directly with a local event, so the window saves its settings while
        // the object stays alive and can be destroyed explicitly below.
        w.HandleCloseEvent(&close);
        ASSERT_TRUE(close.isAccepted());
        // The first window is gone before the second is built, so what the second one knows can
        // come only from the store.
        window.reset();
    }
    gLibrary.workMode = 1;
    QSettings status(Org(), "Status");
    ASSERT_TRUE(Vestoria::HasModeLayoutGroups(status));
    Vestoria& w = Make(second);
    // Building a window does not read the mode layouts; the restore call below does.
    EXPECT_FALSE(w.HasSavedLayoutForMode(0));
    w.RestoreWindowLayout(status); // the start-up's restore
    // isHidden() reads the bar's own hidden state, while isVisible() would also depend on its
    // parents.
    EXPECT_TRUE(w.ToolBar("Cloth ToolBar")->isHidden());
    EXPECT_FALSE(w.ToolBar("Simulation ToolBar")->isHidden());
    EXPECT_TRUE(w.HasSavedLayoutForMode(0));
    EXPECT_TRUE(w.HasSavedLayoutForMode(1));
    EXPECT_FALSE(w.propertyDock->isVisible()); // mode 1's layout
    EXPECT_TRUE(w.objectBrowser->IsHiddenInMode(0));
    w.firstAnimation = false;
    w.OnChangeToAnimationMode(false);
    EXPECT_TRUE(w.propertyDock->isVisible());
    EXPECT_FALSE(w.objectBrowser->isVisible()); // tucked into its bar, once
    // Counts the browser's entries over both docking bars, each match adding 1. Restoring and then
    // entering the mode could each add an entry, so exactly one is expected.
    int entries = 0;
    for (STDockingBar* bar : {w.leftDockingBar, w.rightDockingBar})
        for (STDockingButton* entry : bar->Entries())
            entries += entry->button && entry->button->dock == w.objectBrowser;
    EXPECT_EQ(entries, 1);
}

// Feeds the reader values that get worse to spot: wrong types and keys, two groups without a
// matching check, and finally a genuine state with one byte changed. None may reach the window,
// and the genuine one must be accepted afterwards.
TEST_F(ModesTest, DamagedOrMissingLayoutValuesAreIgnored)
{
    QSettings status(Org(), "Status");
    status.setValue("DockWidget/1", QByteArray("not a window state"));
    status.setValue("DockWidget/x", QByteArray("key is not a mode"));
    status.setValue("DockWidget/0", 12);
    status.setValue("Docking/LIBRARY", QString("not a map"));
    // Only one of the two groups holds mode 1: nothing is read.
    EXPECT_FALSE(Vestoria::HasModeLayoutGroups(status));
    Vestoria& w = Make();
    // Noted before the restore, so the test does not depend on whether the library starts shown.
    const bool libraryShown = w.libraryDock->isVisible();
    const QVariantMap libraryMap = w.libraryDock->stateMap;
    w.RestoreModeLayoutsAtStart(status);
    EXPECT_FALSE(w.HasSavedLayoutForMode(1));

    // Both groups hold mode 1 now, but a state reaches the window only with
    // the check the window wrote beside it.
    status.setValue("MainDockWidget/1", QByteArray("also not a state"));
    status.setValue("MainDockWidget/1Check", QString("0123"));
    // The test for the groups looks only at whether both hold the mode, so it passes here although
    // the states are rubbish. The check value beside a state is what keeps it out.
    ASSERT_TRUE(Vestoria::HasModeLayoutGroups(status));
    w.RestoreModeLayoutsAtStart(status);
    EXPECT_FALSE(w.HasSavedLayoutForMode(1));
    EXPECT_EQ(w.libraryDock->isVisible(), libraryShown);
    EXPECT_EQ(w.libraryDock->stateMap, libraryMap);

    // The window's own states with one byte changed, then as written.
    const QByteArray main = w.saveState(0);
    const QByteArray host = w.dummyWindow->saveState(0);
    // Empties both groups, so the values read below are those SaveModeLayouts() writes next.
    status.remove("DockWidget");
    status.remove("MainDockWidget");
    w.SaveLayoutForMode(1);
    w.SaveModeLayouts(status);
    QByteArray changed = main;
    // XOR with 5 flips two bits, so the byte always differs (0x41 becomes 0x44) while the length
    // stays the same. Only a check of the content can notice it.
    changed[changed.size() / 2] = char(changed[changed.size() / 2] ^ 0x5);
    // Replaces the state but leaves the check written with it, so the two no longer agree. Writing
    // the original state back further down makes them agree again.
    status.setValue("DockWidget/1", changed);
    // A second window, because the first already holds a layout for mode 1 from
    // SaveLayoutForMode().
    Vestoria& fresh = Make(second);
    fresh.RestoreModeLayoutsAtStart(status);
    EXPECT_FALSE(fresh.HasSavedLayoutForMode(1));
    status.setValue("DockWidget/1", main);
    fresh.RestoreModeLayoutsAtStart(status);
    ASSERT_TRUE(fresh.HasSavedLayoutForMode(1));
    EXPECT_EQ(fresh.MainLayouts().value(1), main);
    EXPECT_EQ(fresh.HostLayouts().value(1), host);
}

TEST_F(ModesTest, AStoreWithADamagedDockPositionStartsAndSwitchesModes)
{
    // A store whose mode layouts place a dock at an area that does not
    // exist: Qt's reader of window states would write outside its arrays.
    QFile damaged(VstTest::DataFile("status-layout-dock-position-out-of-range.conf"));
    ASSERT_TRUE(damaged.open(QIODevice::ReadOnly));
    // The store's location is taken from QSettings itself, so the file lands exactly where the
    // window will look for it. Its folder may not exist yet in the scratch directory, hence the
    // mkpath.
    const QString path = QSettings(Org(), "Status").fileName();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile store(path);
    ASSERT_TRUE(store.open(QIODevice::WriteOnly | QIODevice::Truncate));
    store.write(damaged.readAll());
    // Closed, and so flushed, before a QSettings opens the same file.
    store.close();

    Vestoria& w = Make();
    w.firstAnimation = false;
    {
        QSettings status(Org(), "Status");
        ASSERT_TRUE(Vestoria::HasModeLayoutGroups(status));
        w.RestoreModeLayoutsAtStart(status);
    }
    // The first round enters modes for which the window has saved nothing itself yet; the second
    // brings back the layouts saved in the first. Getting through both and ending in mode 1 is the
    // result.
    for (int round = 0; round < 2; ++round) {
        w.OnChangeToAnimationMode(false);
        w.OnChangeToSketchMode(false);
        w.OnChangeToPlacementOnFabricMode(false);
        w.OnChangeToSimulationMode(false);
    }
    EXPECT_EQ(gLibrary.workMode, 1);
}

TEST_F(ModesTest, ToolBarVisibilityAtStartAndAfterTheDefaultLayout)
{
    // The stored values cover the cases: a bar of another mode stored as shown, a bar of this mode
    // stored as hidden, and a value of the wrong type. Measure and Simulation have none and fall
    // back to their defaults, hidden and shown.
    QSettings(Org(), "Status").setValue("Sketch ToolBar", true);
    QSettings(Org(), "Status").setValue("Cloth ToolBar", false);
    // Not a switch: read as missing.
    QSettings(Org(), "Status").setValue("Avatar ToolBar", QVariantMap{{"a", 1}});
    Vestoria& w = Make();
    w.CheckToolBarVisibleStatusAtInitialize(false);
    STToolBar* measure = w.ToolBar("Measure ToolBar");
    STToolBar* sketch = w.ToolBar("Sketch ToolBar");
    STToolBar* cloth = w.ToolBar("Cloth ToolBar");
    STToolBar* simulation = w.ToolBar("Simulation ToolBar");
    EXPECT_FALSE(measure->isVisible());
    EXPECT_FALSE(cloth->isVisible());
    EXPECT_TRUE(simulation->isVisible());
    EXPECT_TRUE(w.ToolBar("Avatar ToolBar")->isVisible());
    EXPECT_FALSE(sketch->isVisible()); // not of mode 1, whatever it remembers
    EXPECT_TRUE(sketch->LastVisibility());
    w.OnChangeToSketchMode(false);
    EXPECT_TRUE(sketch->isVisible());
    EXPECT_FALSE(simulation->isVisible());
    EXPECT_TRUE(simulation->LastVisibility()); // the program's hide is not remembered
    w.OnChangeToSimulationMode(false);
    EXPECT_TRUE(simulation->isVisible());

    // The default layout was written at construction; the reset shows every
    // bar of mode 1, the measure bar too.
    QSettings status(Org(), "Status");
    EXPECT_TRUE(status.value("DefaultLayout/IsSaveDefaultLayout").toBool());
    w.OnClickedDefaultWindowLayout();
    EXPECT_TRUE(measure->isVisible());
    EXPECT_TRUE(cloth->isVisible());
    EXPECT_TRUE(measure->LastVisibility());
}

TEST_F(ModesTest, TheDefaultLayoutIsWrittenOnceAndBroughtBack)
{
    Vestoria& w = Make();
    QSettings status(Org(), "Status");
    const QByteArray written = status.value("DefaultLayout/DefaultState").toByteArray();
    ASSERT_FALSE(written.isEmpty());
    const bool libraryShown = w.libraryDock->isVisible();
    // Turns the library round from whatever it was, so the reset has something to bring back in
    // either case.
    w.libraryDock->setVisible(!libraryShown);
    w.leftDockingBar->AddDock(w.sketchListDock);
    ASSERT_EQ(w.leftDockingBar->Entries().size(), 1);
    // A second window does not overwrite it.
    Make(second);
    EXPECT_EQ(QSettings(Org(), "Status").value("DefaultLayout/DefaultState").toByteArray(),
              written);
    second.reset();
    w.OnClickedDefaultWindowLayout();
    EXPECT_EQ(w.libraryDock->isVisible(), libraryShown);
    EXPECT_TRUE(w.leftDockingBar->Entries().isEmpty());
}

TEST_F(ModesTest, WithoutADefaultLayoutTheResetOnlyEmptiesTheDockingBars)
{
    Vestoria& w = Make();
    // Removed after construction, because building the window writes the group. The reset then
    // finds nothing to restore, so the hidden browser and bar stay hidden while the docked entry
    // is removed.
    QSettings(Org(), "Status").remove("DefaultLayout");
    w.objectBrowser->hide();
    w.ToolBar("Cloth ToolBar")->hide();
    w.rightDockingBar->AddDock(w.propertyDock);
    w.OnClickedDefaultWindowLayout();
    EXPECT_TRUE(w.rightDockingBar->Entries().isEmpty());
    EXPECT_FALSE(w.objectBrowser->isVisible());
    EXPECT_FALSE(w.ToolBar("Cloth ToolBar")->isVisible());
}

// Each view's tool bars, every one shown: rows from the top, each row's bar
// names from the left.
std::vector<std::string> ToolBarRows(Vestoria& w, QMainWindow* host)
{
    std::vector<STToolBar*> bars;
    for (STToolBar* bar : w.ToolBars())
        if (bar->parent() == host) {
            // Shown first, as a hidden bar takes no place in the layout and its position would
            // mean nothing.
            bar->show();
            bars.push_back(bar);
        }
    // Carries out the pending layout now, so that the x and y read below are final without going
    // through the event loop.
    host->layout()->activate();
    // Reading order: by y, and by x within the same y. Bars at (0,0), (90,0) and (0,30) give two
    // rows, the first with two names.
    std::sort(bars.begin(), bars.end(), [](const STToolBar* a, const STToolBar* b) {
        return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
    });
    std::vector<std::string> rows;
    for (size_t i = 0; i < bars.size(); ++i) {
        EXPECT_EQ(host->toolBarArea(bars[i]), Qt::TopToolBarArea);
        // A break starts a row: the bars below it lie lower.
        EXPECT_EQ(host->toolBarBreak(bars[i]), i > 0 && bars[i]->y() != bars[i - 1]->y())
            << bars[i]->objectName().toStdString();
        if (i == 0 || bars[i]->y() != bars[i - 1]->y())
            rows.emplace_back();
        else
            rows.back() += ", ";
        rows.back() += bars[i]->objectName().toStdString();
    }
    return rows;
}

TEST_F(ModesTest, TheToolBarsLieInTwoRowsPerViewInTheirOrderAlsoAfterTheDefaultLayout)
{
    Vestoria& w = Make();
    const QStringList order3D[] = {
        {"Simulation ToolBar", "Pattern Select ToolBar", "Basting ToolBar", "Cloth ToolBar",
         "Avatar ToolBar", "Measure ToolBar"},
        {"3D Pattern Edit ToolBar", "Seam Line Edit ToolBar", "3D Trim ToolBar",
         "Fabric Edit ToolBar", "Capture ToolBar", "3D BaseLine ToolBar", "Sketch ToolBar"}};
    const QStringList order2D[] = {
        {"Pattern Sync ToolBar", "Pattern Sync ToolBar 2", "Pattern Edit ToolBar"},
        {"Seam Line ToolBar", "Stitch ToolBar", "Fabric ToolBar", "Sublayer ToolBar",
         "ChangeSize ToolBar"}};
    // The bars this window has, in the order they should lie.
    auto existing = [&w](const QStringList(&rows)[2]) {
        std::vector<std::string> out;
        for (const QStringList& row : rows) {
            QStringList shown;
            // Leaves out bars the window was not built with, so the comparison is about order and
            // rows and not about which bars exist.
            for (const QString& name : row)
                if (w.ToolBar(name)) shown << name;
            out.push_back(shown.join(", ").toStdString());
        }
        return out;
    };
    // Each pass compares and then resets, so the second pass sees the bars as the default layout
    // puts them. The reset at the end of that pass is not compared.
    for (const char* when : {"built", "default layout"}) {
        SCOPED_TRACE(when);
        EXPECT_EQ(ToolBarRows(w, w.host3D), existing(order3D));
        EXPECT_EQ(ToolBarRows(w, w.host2D), existing(order2D));
        w.OnClickedDefaultWindowLayout();
    }
}

// ---- Menu and tool bar state ----

// Counts QAction::changed of every action of the window.
class ChangeCounter : public QObject {
public:
    // Connects to the actions that exist now; one created later is not counted. With this object
    // as context the connections end with it, so each loop round can use a counter of its own.
    explicit ChangeCounter(QObject& window)
    {
        for (QAction* a : window.findChildren<QAction*>())
            connect(a, &QAction::changed, this, [this] { ++changes; });
    }
    int changes = 0;
};

TEST_F(ModesTest, UpdateToolBarChecksTheToolsInForceAndAnUnchangedTickChangesNothing)
{
    Vestoria& w = MakeShared();
    PatternEditor* editor = gLibrary.GetPatternEditor();
    ASSERT_TRUE(editor);
    Pattern* pattern = AddPattern(*editor);
    Shape2D* inner = AddInnerShape(*pattern);
    // The actions are given as pointers to members of the generated form class, from which the
    // window derives, so the table can name them without a window and the loop reads them as
    // w.*row.checked3D.
    struct Row {
        int tool3D, tool2D;
        bool patternLocked, innerLocked;
        QAction* Ui::VestoriaClass::*checked3D;
        QAction* Ui::VestoriaClass::*checked2D;
        bool createEnabled, internalEnabled, editEnabled;
        int displayFlags; // the editor's: 1 textures, 256 grain lines
        bool grainLine, texture;
    };
    using U = Ui::VestoriaClass;
    // The locks show in the three enabled columns. A locked pattern turns off creating, a locked
    // inner shape turns off internal shapes, and editing goes off only when both are locked, as
    // with tools 11 and 19.
    const Row rows[] = {
        {0, 7, false, false, &U::actionMove_Pattern, &U::action_PatternEdit, true, true, true},
        {17, 9, true, false, &U::actionPress, &U::action_SeamModify, false, true, true},
        {22, 8, false, true, &U::actionEdit_Basting, &U::action_PointAdd, true, false, true},
        {11, 19, true, true, &U::actionEdit_Seam_Lines_in_3D, &U::action_TransformShape, false,
         false, false},
        // The texture tool is exempt from the locks.
        {6, 11, true, true, &U::actionEdit_Texture_3D, &U::action_EditTexture, true, true, true},
        // The drop-down buttons take the mode's tool; the grain line tool
        // shows the grain lines.
        {13, 37, false, false, &U::actionBox_Selecting_Tool, &U::action_EditGrainLine, true, true,
         true, 1, true, true},
        {16, 0, false, false, &U::actionLasso_Pinning_Tool, &U::action_PatternCreate, true, true,
         true, 256, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tool3D);
        gLibrary.actionMode3D = row.tool3D;
        editor->toolMode = row.tool2D;
        pattern->Locked = row.patternLocked;
        inner->Locked = row.innerLocked;
        editor->innerShapesLocked = row.innerLocked;
        // Tool 37 with flags 1 expects the grain lines checked although bit 256 is off, because
        // the tool forces them. Tool 0 with flags 256 gets them from the bit, and the texture
        // entry off.
        editor->displayFlags = row.displayFlags;
        // A lock is an undo step: the derived flags follow the undo position.
        ++editor->currentUndoIndex;
        w.UpdateToolBar();
        EXPECT_TRUE((w.*row.checked3D)->isChecked());
        EXPECT_TRUE((w.*row.checked2D)->isChecked());
        for (QAction* a : {w.actionMove_Pattern, w.actionPress, w.actionEdit_Basting,
                           w.actionEdit_Seam_Lines_in_3D, w.actionEdit_Texture_3D,
                           w.action_PatternEdit, w.action_SeamModify, w.action_PointAdd,
                           w.action_TransformShape, w.action_EditTexture,
                           w.actionBox_Selecting_Tool, w.actionLasso_Pinning_Tool,
                           w.action_EditGrainLine, w.action_PatternCreate})
            if (a != w.*row.checked3D && a != w.*row.checked2D)
                EXPECT_FALSE(a->isChecked()) << a->objectName().toStdString();
        EXPECT_EQ(w.action_PatternCreate->isEnabled(), row.createEnabled);
        EXPECT_EQ(w.action_CreateInnerPolygon->isEnabled(), row.internalEnabled);
        EXPECT_EQ(w.action_PointAdd->isEnabled(), row.editEnabled);
        EXPECT_EQ(w.action_SeamAdd->isEnabled(), row.editEnabled);
        EXPECT_FALSE(w.actionShow_Stitch_Lines->isEnabled()); // no topstitch
        EXPECT_EQ(w.actionShow_GrainLine->isChecked(), row.grainLine);
        EXPECT_EQ(w.action_ShowPatternTexture->isChecked(), row.texture);
        // Tools 13 and 14 share the selection button, 15 and 16 the pinning button. The shared
        // button must offer the tool in force as its default action.
        if (row.tool3D >= 13 && row.tool3D <= 16) {
            STToolButton* button =
                row.tool3D <= 14 ? w.multipleSelectionButton : w.multiplePinningButton;
            ASSERT_TRUE(button);
            EXPECT_EQ(button->defaultAction(), w.*row.checked3D);
        }

        // Created after the first update, so it counts just the repeat. Zero means that no action
        // was written to with a differing value, which in Qt would emit changed() and redraw menus
        // and bars on each tick.
        ChangeCounter counter(w);
        w.UpdateToolBar();
        w.Update3DIcon();
        EXPECT_EQ(counter.changes, 0);
    }
}

TEST_F(ModesTest, TheSizeBoxReadsNoneWithoutSizesAndTheHandlerIsNotTold)
{
    Vestoria& w = MakeShared();
    ASSERT_TRUE(w.changeSizeCombo);
    // Left-over entries for the update to replace with the single "None".
    w.changeSizeCombo->addItems({"S", "M"});
    QSignalSpy changed(w.changeSizeCombo, SIGNAL(currentIndexChanged(int)));
    w.UpdateToolBar();
    EXPECT_EQ(w.changeSizeCombo->count(), 1);
    EXPECT_EQ(w.changeSizeCombo->itemText(0), QString("None"));
    // The first update may emit, as it changes the box. What counts is that the second adds
    // nothing to this number.
    const int afterFirst = changed.count();
    w.UpdateToolBar();
    EXPECT_EQ(changed.count(), afterFirst); // the box is left alone now
}

TEST_F(ModesTest, TheSewingMenuFollowsTheSeamPairs)
{
    Vestoria& w = MakeShared();
    PatternEditor* editor = gLibrary.GetPatternEditor();
    ASSERT_TRUE(editor);
    SeamLinePair* a = AddPair(*editor);
    SeamLinePair* b = AddPair(*editor);
    // How pair a is selected: not at all, whole (Select), or as a click of
    // the seam tool leaves it (one line's end picked, the pair's flag off).
    enum { None, Whole, Clicked };
    struct Row {
        int tool;
        int aSelected;
        bool aActive, aShown, bActive, bShown;
        bool enabled, activateShown, showShown, activateAll, showAll;
    };
    // Each "all" command is on when at least one pair is inactive or hidden, whatever the tool and
    // selection. The single commands need the seam tool 9 and a selection: with tool 7 they are
    // off although pair a is selected, and the entries fall back to Deactivate and Hide.
    const Row rows[] = {
        {9, Whole, true, true, true, true, true, false, false, false, false},
        {9, Whole, false, true, true, false, true, true, false, true, true},
        {9, Whole, true, false, false, true, true, false, true, true, true},
        {9, None, true, true, false, false, false, false, false, true, true},
        {7, Whole, false, false, true, true, false, false, false, true, true},
        {9, Clicked, true, true, true, true, true, false, false, false, false},
        {9, Clicked, false, true, true, true, true, true, false, true, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(&r - rows);
        editor->toolMode = r.tool;
        // The pairs are reused, so the previous row's selection is removed first; otherwise a
        // Clicked row could still count as Whole.
        a->Deselect();
        if (r.aSelected == Whole) a->Select();
        if (r.aSelected == Clicked) a->secondLine.SelectedPart = 1;
        a->activate = r.aActive;
        a->show = r.aShown;
        b->activate = r.bActive;
        b->show = r.bShown;
        w.UpdateSewingMenu();
        for (QAction* x : {w.actionActivate_Seam_Line, w.actionDeactivate_Seam_Line,
                           w.actionShow_Seam_Line, w.actionHide_Seam_Line})
            // A hidden action reads disabled whatever it was given.
            if (x->isVisible())
                EXPECT_EQ(x->isEnabled(), r.enabled) << x->objectName().toStdString();
        EXPECT_EQ(w.actionActivate_Seam_Line->isVisible(), r.activateShown);
        EXPECT_EQ(w.actionDeactivate_Seam_Line->isVisible(), !r.activateShown);
        EXPECT_EQ(w.actionShow_Seam_Line->isVisible(), r.showShown);
        EXPECT_EQ(w.actionHide_Seam_Line->isVisible(), !r.showShown);
        EXPECT_EQ(w.actionActivate_All_Seam_Line2D->isEnabled(), r.activateAll);
        EXPECT_EQ(w.actionShow_All_Seam_Lines->isEnabled(), r.showAll);
        // The seam commands' need reads the selection the same way.
        messages.clear();
        w.action_Change_SewingStyle_Direction->trigger();
        // The command complains only when nothing is selected. The tool plays no part here: the
        // row with tool 7 gives no message either.
        EXPECT_EQ(messages.isEmpty(), r.aSelected != None) << messages.join('|').toStdString();
    }
    // The pairs are freed with this fixture while the shared window lives on, so none may stay
    // selected.
    a->Deselect();
    messages.clear();
}

TEST_F(ModesTest, ThePasteCommandsFollowTheClipboard)
{
    Vestoria& w = MakeShared();
    PatternEditor* editor = gLibrary.GetPatternEditor();
    ASSERT_TRUE(editor);
    // The third list is the prints: seam pairs are copied only between
    // copied patterns or shapes, a print can be copied alone.
    struct Row {
        bool patterns, shapes, prints;
        bool paste, symmetric;
    };
    const Row rows[] = {{false, false, false, false, false},
                        {true, false, false, true, true},
                        {false, true, false, true, false},
                        {false, false, true, true, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(&r - rows);
        // Deletes the previous row's objects. The last row's are deleted by the fixture's
        // destructor.
        editor->copiedPatterns.Clear(true);
        editor->copiedShapes.Clear(true);
        editor->copiedPrintTextures.Clear(true);
        if (r.patterns) editor->copiedPatterns.push_back(new Pattern());
        if (r.shapes) editor->copiedShapes.push_back(new Shape2D());
        if (r.prints) editor->copiedPrintTextures.push_back(new PrintTexture());
        w.UpdateMenu();
        EXPECT_EQ(w.action_EditPaste->isEnabled(), r.paste);
        EXPECT_EQ(w.action_EditMirrorPaste->isEnabled(), r.paste);
        EXPECT_EQ(w.action_EditSymmetricPaste->isEnabled(), r.symmetric);
    }
}

TEST_F(ModesTest, TheToolBarMenuMirrorsTheBarsWithoutTouchingTheirOwnChoice)
{
    Vestoria& w = Make();
    STToolBar* cloth = w.ToolBar("Cloth ToolBar");
    cloth->hide(); // the user's own choice
    ASSERT_FALSE(cloth->LastVisibility());
    w.dockWidget2D->hide(); // its bars are not shown, but still chosen
    std::vector<bool> chosen;
    // The remembered choice of each bar before the menu is refreshed, to be compared with a second
    // reading afterwards. Menu entries that told their bars when checked would change it.
    for (STToolBar* bar : w.ToolBars()) chosen.push_back(bar->LastVisibility());
    w.UpdateToolBarMenu();
    std::vector<bool> after;
    for (STToolBar* bar : w.ToolBars()) after.push_back(bar->LastVisibility());
    EXPECT_EQ(after, chosen);
    EXPECT_FALSE(w.action_ToolBar3DCloth->isChecked());
    // Checked although the bar cannot be seen while its dock is hidden: the entry follows the
    // bar's own state and not its visibility on screen.
    EXPECT_TRUE(w.action_ToolBar2DPatternEdit->isChecked());
    EXPECT_FALSE(w.ToolBar("Pattern Edit ToolBar")->isHidden());
    EXPECT_FALSE(w.action_ToolBarSketch->isVisible());
    w.OnChangeToSketchMode(false);
    w.UpdateToolBarMenu();
    EXPECT_TRUE(w.action_ToolBarSketch->isVisible());
    EXPECT_TRUE(w.action_ToolBarSketch->isChecked());
}

TEST_F(ModesTest, ThePatternMenuReadsFlatDeactivateStrengthenWithoutASelection)
{
    Vestoria& w = MakeShared();
    // Placeholder texts, so that the update must write each entry and a text left from earlier
    // cannot pass. The leading blanks in the expected texts are part of them.
    w.actionArrange_to_Plane->setText("x");
    w.actionActivate_Pattern_with_Seam_Lines->setText("y");
    w.actionPattern_Strengthen->setText("z");
    w.UpdateMenu();
    EXPECT_EQ(w.actionArrange_to_Plane->text(), QString("    Flat"));
    EXPECT_EQ(w.actionActivate_Pattern_with_Seam_Lines->text(), QString("    Deactivate"));
    EXPECT_EQ(w.actionPattern_Strengthen->text(), QString("    Strengthen"));
    EXPECT_TRUE(w.actionFreeze_Only_Pattern->isVisible());
    EXPECT_FALSE(w.actionUnFreeze_Only_Pattern->isVisible());
}

// The cloth in force for one test, with the patterns it lists (not owned).
struct ClothInForce {
    // The cloth goes into force for the lifetime of this object and is replaced by null, not by an
    // earlier cloth, so two of these must not overlap.
    ClothInForce() { gLibrary.currentClothController = &cloth; }
    ~ClothInForce()
    {
        cloth.patterns.Clear(false);
        gLibrary.currentClothController = nullptr;
    }
    ClothController cloth;
};

// Gives the picked pattern and another selected one opposite states, so each menu text tells which
// of them was read. The last row picks a piping, for which some entries use texts without the
// indent.
TEST_F(ModesTest, ThePatternMenuReadsThePickedPatternAndAPipingsOwnEntries)
{
    Vestoria& w = MakeShared();
    auto* tool = dynamic_cast<AvatarWindowPickingBase*>(Scene(w).currentAction);
    ASSERT_TRUE(tool); // the move tool of mode 0 picks
    ClothInForce inForce;
    // The piping comes first in id order: selected, it is the first element.
    Piping piping;
    PipingPattern strip;
    piping.pattern = &strip;
    Pattern first, picked;
    for (Pattern* p : {static_cast<Pattern*>(&strip), &first, &picked}) {
        inForce.cloth.patterns.push_back(p);
        p->clothController = &inForce.cloth;
    }
    struct Row {
        bool pipingPicked, frozen, active, strengthened, flat;
        const char *arrange, *activate, *freeze, *strengthen, *quadrangulate;
    };
    const Row rows[] = {
        {false, false, true, false, true, "    Flat", "    Deactivate", "    Freeze",
         "    Strengthen", "    Quadrangulate"},
        {false, true, false, true, false, "    Curved", "    Activate", "    Unfreeze",
         "    Unstrengthen", "    Quadrangulate"},
        {true, true, true, false, true, "    Flat", "Deactivate", "Unfreeze", "    Strengthen",
         "Quadrangulate"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(&r - rows);
        gLibrary.DeselectAll();
        Pattern& target = r.pipingPicked ? static_cast<Pattern&>(strip) : picked;
        // The first selected pattern says the opposite of the picked one.
        for (Pattern* p : {&target, &first}) {
            const bool own = p == &target;
            // Gives the target the row's value and the other pattern its opposite. With r.frozen
            // true the target gets true == true and the other false == true; with r.frozen false
            // the target gets false and the other true.
            p->frozen = own == r.frozen;
            p->active = own == r.active;
            p->strengthened = own == r.strengthened;
            p->arrangement.type = own == r.flat ? Arrangement::ArrangementFlat
                                                : Arrangement::ArrangementCurved;
        }
        if (r.pipingPicked) {
            piping.Select();
            strip.Select();
        } else {
            first.Select();
            picked.Select();
        }
        // For a piping the picked id is the piping's own and not its strip's, although the states
        // the menu shows are those set on the strip.
        tool->pickedId = int(r.pipingPicked ? piping.id : picked.id);
        QAction* const written[] = {w.actionArrange_to_Plane,
                                    w.actionActivate_Pattern_with_Seam_Lines,
                                    w.actionFreeze_Only_Pattern,
                                    w.actionUnFreeze_Only_Pattern,
                                    w.actionPattern_Strengthen,
                                    w.action_Quadrangulate_Selected};
        for (QAction* a : written) a->setText("x");

        w.UpdateMenu();

        QAction* freeze = r.frozen ? w.actionUnFreeze_Only_Pattern : w.actionFreeze_Only_Pattern;
        EXPECT_EQ(w.actionArrange_to_Plane->text(), QString(r.arrange));
        EXPECT_EQ(w.actionActivate_Pattern_with_Seam_Lines->text(), QString(r.activate));
        EXPECT_EQ(freeze->text(), QString(r.freeze));
        EXPECT_TRUE(freeze->isVisible());
        EXPECT_FALSE((r.frozen ? w.actionFreeze_Only_Pattern : w.actionUnFreeze_Only_Pattern)
                         ->isVisible());
        EXPECT_EQ(w.actionPattern_Strengthen->text(), QString(r.strengthen));
        EXPECT_EQ(w.action_Quadrangulate_Selected->text(), QString(r.quadrangulate));
    }
    // The tool belongs to the shared window and the patterns are locals, so neither a picked id
    // nor a selection may outlive the test.
    tool->pickedId = 0;
    gLibrary.DeselectAll();
}

TEST_F(ModesTest, TheAttachCommandsFollowTheFirstSelectedPinWhenThereIsAnAvatar)
{
    Vestoria& w = MakeShared();
    // A body node stands for the loaded avatar while the test runs.
    struct StandInAvatar {
        StandInAvatar() { gLibrary.avatar.root = &body; }
        ~StandInAvatar() { gLibrary.avatar.root = nullptr; }
        Transformer3D body;
    } avatar;
    // Pins on two pinned vertices of a pattern: selected elements.
    Pattern owner;
    // Two pinned vertices, one for each of the pins with index 0 and 1 below.
    owner.pinnedMarks.assign(2, 1);
    Pin pin(0.0f, Vector2(), 0, 0, int(owner.id)), second(0.0f, Vector2(), 1, 0, int(owner.id));
    second.attached = true; // selected too, but not first
    // Selected before the other pin, yet not the first selected element: that goes by id, and pin
    // was created earlier. Its opposite attached flag would show if the update read it.
    second.Select();
    // Off, on and off again, so the change is seen in both directions and the loop ends with
    // Attach showing.
    for (bool attached : {false, true, false}) {
        SCOPED_TRACE(attached);
        pin.attached = attached;
        pin.Select();
        w.UpdateMenu();
        EXPECT_EQ(w.actionAttach_to_Avatar->isVisible(), !attached);
        EXPECT_EQ(w.actionDetach_from_Avatar->isVisible(), attached);
    }
    // Without an avatar the two keep what they showed.
    gLibrary.avatar.root = nullptr;
    // With an avatar this would bring up Detach. Attach staying visible shows that the update left
    // the entries alone.
    pin.attached = true;
    w.UpdateMenu();
    EXPECT_TRUE(w.actionAttach_to_Avatar->isVisible());
    EXPECT_FALSE(w.actionDetach_from_Avatar->isVisible());
    gLibrary.DeselectAll();
}

// ---- Overlay icon panels of the 3D window ----

TEST_F(ModesTest, OverlayPanelsAreMadeOnceFromTheirActionsAndMenus)
{
    Vestoria& w = Make();
    w.CreateOverlayPanels();
    const auto& panels = Scene(w).overlayPanels;
    const BasePanel* first[4];
    const struct {
        QPointF at;
        int kind;
        bool group;
        QAction* head;
    } rows[] = {{{10, 10}, 0, false, w.action_ShowCloth},
                {{10, 51}, 1, false, w.action_AvatarHide},
                {{10, 90}, 0, true, nullptr},
                {{10, 129}, 1, true, nullptr}};
    // The group panels take their icons from the rendering style menus, so each icon's action must
    // also be found in its menu; the two plain panels have none to check.
    QMenu* menus[] = {nullptr, nullptr, w.menu_Display_3DGarment_Rendering_Style,
                      w.menu_Display_Avatar_Rendering_Style};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        BasePanel* panel = panels[size_t(i)];
        ASSERT_TRUE(panel);
        first[i] = panel;
        EXPECT_EQ(panel->scene(), &Scene(w));
        EXPECT_EQ(panel->pos(), rows[i].at);
        EXPECT_EQ(panel->GetKind(), rows[i].kind);
        EXPECT_EQ(qobject_cast<GroupIconPanel*>(panel) != nullptr, rows[i].group);
        ASSERT_FALSE(panel->Icons().isEmpty());
        EXPECT_FALSE(panel->IsExpanded());
        if (rows[i].head) EXPECT_EQ(panel->Icons().front()->Action(), rows[i].head);
        if (menus[i])
            for (BaseIcon* icon : panel->Icons())
                EXPECT_TRUE(menus[i]->actions().contains(icon->Action()));
    }
    EXPECT_EQ(panels[0]->Icons().size(), 5);
    // A second call must keep the panels of the first, which the pointers saved above prove.
    w.CreateOverlayPanels();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(panels[size_t(i)], first[i]);
}

TEST_F(ModesTest, Update3DIconFollowsTheClothDisplayModeAndAnUnchangedTickChangesNothing)
{
    Vestoria& w = Make();
    // Without the panels the tick has nothing to do.
    w.Update3DIcon();
    w.CreateOverlayPanels();
    auto* styles = qobject_cast<GroupIconPanel*>(Scene(w).overlayPanels[2].data());
    ASSERT_TRUE(styles);
    ClothInForce inForce;
    // Mode 4 has no action in this table and stands last, so the head is expected to remain the
    // one from an earlier row.
    const struct {
        int mode;
        QAction* action;
    } rows[] = {{0, w.action_ClothThick},    {1, w.action_ClothTexture},
                {2, w.action_ClothFill},     {3, w.action_ClothWireFrame},
                {5, w.action_ClothPressure}, {6, w.actionStrain_Map},
                {7, w.actionFit_Map},        {4, nullptr}};
    QAction* lastHead = nullptr;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mode);
        inForce.cloth.displayMode = row.mode;
        w.Update3DIcon();
        // An action the group shows becomes its head; another leaves it.
        if (row.action && styles->FindIcon(row.action)) {
            EXPECT_TRUE(row.action->isChecked());
            lastHead = row.action;
        }
        ASSERT_TRUE(styles->GetHeadIcon());
        EXPECT_EQ(styles->GetHeadIcon()->Action(), lastHead);
        EXPECT_TRUE(styles->GetHeadIcon()->isVisible());

        // Set up after the update that followed the mode change, so a second tick with the same
        // mode has to leave the actions and the checked state untouched.
        ChangeCounter counter(w);
        QSignalSpy toggled(lastHead, &QAction::toggled);
        w.Update3DIcon();
        EXPECT_EQ(counter.changes, 0);
        EXPECT_EQ(toggled.count(), 0);
    }
    ASSERT_TRUE(lastHead);

    // Without a garment the choice stays; an open panel without the pointer
    // on it folds with the next tick.
    gLibrary.currentClothController = nullptr;
    // Opens all panels with no pointer over them. One tick must fold each back to a single visible
    // icon.
    for (const QPointer<BasePanel>& panel : Scene(w).overlayPanels) panel->AnimateExpand(true);
    w.Update3DIcon();
    EXPECT_EQ(styles->GetHeadIcon()->Action(), lastHead);
    for (const QPointer<BasePanel>& panel : Scene(w).overlayPanels) {
        EXPECT_FALSE(panel->IsExpanded());
        int shown = 0;
        for (BaseIcon* icon : panel->Icons()) shown += icon->isVisible();
        EXPECT_EQ(shown, 1);
    }
}

// The garment's icons are drawn as off while there is no garment to show:
// once one is made, the tick redraws them as live, and they follow another
// tool or their action switched off without waiting for the pointer.
TEST_F(ModesTest, TheOverlayIconsRedrawWhenTheirPanelOrActionChanges)
{
    Vestoria& w = Make();
    w.CreateOverlayPanels();
    // With no frame, top-left alignment and a scene rectangle starting at the origin in the view's
    // own size, scene coordinates equal view pixels, so the icons lie at fixed places in the
    // picture.
    QGraphicsView view(&Scene(w));
    view.setFrameShape(QFrame::NoFrame);
    view.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    view.setSceneRect(0, 0, 200, 200);
    view.resize(200, 200);
    const BasePanel* check = Scene(w).overlayPanels[0];
    const BasePanel* styles = Scene(w).overlayPanels[2];
    ASSERT_TRUE(check && styles && check->GetHeadIcon() && styles->GetHeadIcon());
    // The two garment heads as the view shows them, from its cached pictures.
    const QRect heads =
        view.mapFromScene(check->GetHeadIcon()->sceneBoundingRect() |
                          styles->GetHeadIcon()->sceneBoundingRect())
            .boundingRect();
    const auto shown = [&] { return view.grab(heads).toImage(); };
    // What a fresh paint of every icon shows.
    const auto fresh = [&] {
        // update() throws away an icon's cached picture, so the next grab paints it anew.
        // Comparing this with a plain grab shows whether the tick had already asked for the
        // repaint.
        for (const QPointer<BasePanel>& panel : Scene(w).overlayPanels)
            for (BaseIcon* icon : panel->Icons()) icon->update();
        return shown();
    };
    w.Update3DIcon();
    const QImage off = shown();
    ASSERT_EQ(off, fresh());

    ClothInForce inForce;
    Transformer3D node;
    // A render node is what gives the cloth something to show.
    inForce.cloth.renderNode = &node;
    inForce.cloth.displayMode = 1;
    // Every row changes what the icons show; the other tool looks as no
    // garment does.
    const struct {
        const char* name;
        int toolMode;
        bool enabled;
        bool looksOff;
    } rows[] = {{"a garment made", 0, true, false},
                {"the box selection tool", 13, true, true},
                {"the move tool again", 0, true, false},
                {"its action switched off", 0, false, false},
                {"and on", 0, true, false}};
    // Each row is compared with the one before, so that a change is proved, and with the picture
    // without a garment, which only the box selection row may match.
    QImage before = off;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        gLibrary.actionMode3D = row.toolMode;
        w.action_ShowCloth->setEnabled(row.enabled);
        w.Update3DIcon();
        // Grabbed before fresh() runs, since that call would refresh a stale icon and hide a
        // missing repaint.
        const QImage ticked = shown();
        EXPECT_EQ(ticked, fresh());
        EXPECT_NE(ticked, before);
        EXPECT_EQ(ticked == off, row.looksOff);
        before = ticked;
    }
    // The node was declared after the cloth and is destroyed before it, so the cloth lets go of it
    // first.
    inForce.cloth.renderNode = nullptr;
}

TEST_F(ModesTest, OverlayPanelsHideAndShowAsAWholeAroundCaptures)
{
    Vestoria& w = Make();
    w.CreateOverlayPanels();
    const auto& panels = Scene(w).overlayPanels;
    w.SetOverlayPanelsVisible(false);
    for (const QPointer<BasePanel>& panel : panels) {
        EXPECT_FALSE(panel->isVisible());
        EXPECT_FALSE(panel->IsShown());
    }
    w.SetOverlayPanelsVisible(true);
    for (const QPointer<BasePanel>& panel : panels) {
        EXPECT_TRUE(panel->isVisible());
        EXPECT_TRUE(panel->IsShown());
        // Bringing a panel back must show its head icon again too, not just the panel's frame.
        if (BaseIcon* head = panel->GetHeadIcon()) EXPECT_TRUE(head->isVisible());
    }
}

} // namespace

// The commands left off say why where the user looks: hovering the entry in
// its menu or its tool bar button shows the reason (the window has no status
// bar, so a tip is all there is).
TEST_F(ModesTest, ACommandLeftOffShowsItsReasonInItsMenuAndOnItsButton)
{
    Vestoria& w = Make();
    // Whether a tip shows now: hover events in the help form the user's
    // pointer sends after the wake-up delay.
    const auto tipAt = [](QWidget* widget, const QPoint& at) {
        // Any earlier tip is removed first, so the text returned belongs to this hover; an empty
        // string means that none appeared. sendEvent delivers at once, so the tip can be read on
        // the next line.
        QToolTip::hideText();
        QHelpEvent hover(QEvent::ToolTip, at, widget->mapToGlobal(at));
        QApplication::sendEvent(widget, &hover);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    for (const char* name : {"action_Trace_Shape", "actionSeamLine_Stitching", "actionFree_Pen",
                             "actionPoly_Pen", "actionComment", "action_SketchEdit"}) {
        SCOPED_TRACE(name);
        QAction* action = w.findChild<QAction*>(QLatin1String(name));
        ASSERT_NE(action, nullptr);
        ASSERT_FALSE(action->isEnabled());
        const QString why = action->statusTip();
        ASSERT_TRUE(why.contains(QLatin1String("not available")));
        int places = 0;
        for (QMenu* menu : w.findChildren<QMenu*>()) {
            if (!menu->actions().contains(action)) continue;
            ++places;
            // popup() returns at once, unlike exec(), so the test can hover while the menu is
            // open.
            menu->popup(w.mapToGlobal(QPoint(40, 40)));
            ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
            EXPECT_EQ(tipAt(menu, menu->actionGeometry(action).center()), why) << menu->title().toStdString();
            menu->hide();
        }
        for (QToolButton* button : w.findChildren<QToolButton*>()) {
            // isVisibleTo the window skips buttons in bars hidden in this mode, where the user
            // could not hover either.
            if (button->defaultAction() != action || !button->isVisibleTo(&w)) continue;
            ++places;
            EXPECT_EQ(tipAt(button, button->rect().center()), why);
        }
        // Each command must have been found in at least one place; otherwise the loops above would
        // pass without checking anything.
        EXPECT_GT(places, 0);
    }
    QToolTip::hideText();
}
