// What the suites of the executables sharded by suite cost, in seconds of a
// whole run of the CI build's executable with VST_TEST_TIMES=1 (wall: the
// suites that start the program wait on it), so that their shards come out
// even: a shard's length bounds the test phase's tail. A "Suite.Test" entry
// is a test that goes to a shard on its own (those suites share nothing
// between their tests); the rest of a suite goes whole. A suite missing here
// costs kShardCostPerTest a test, the mean of the small ones. Taken again,
// where a suite's cost changed much, from the executable's vst-time lines
// (VST_TEST_TIMES=1): the wall seconds of the suite's tests summed.
#pragma once

namespace VstTest {

struct ShardCost {
    const char* name;
    double seconds;
};

constexpr double kShardCostPerTest = 0.06;

constexpr ShardCost kShardCosts[] = {
    {"Road.APatternFileIsPlacedSewnDrapedSavedAndOpenedAgainThroughTheWindow", 40.9},
    {"Road.AGarmentOpensOnTheAvatarSimulatesSavesAndOpensAgain", 31.3},
    {"MainFrameTest", 22.2},
    {"ModesTest", 16.8},
    {"ProgramRestart.TheCloseButtonWritesTheStateAndTheNextStartComesBackAsItWasLeft", 16.4},
    {"ProgramRestart.AFirstStartShowsTheNoticeBesideTheWindowAndTheAvatarEditor", 12.7},
    {"ModesGL", 11.2},
    {"Program.StartsIntoTheTitleFrameAndSecondStartsHandOverTheirArguments", 10.7},
    {"OpenTest", 10.1},
    {"ObjectBrowserListsTest", 9.8},
    {"Road.ARectangleShowsItsPageAndTheAboutBoxAndTheCaptureOpenAndClose", 9.5},
    {"Program.TheGateEndsARefusedStartAndABadArgumentLeavesTheProgramRunning", 9.1},
    {"VideoCaptureGL", 7.7},
    {"AvatarEditorTest", 7.5},
    {"RealPatternWindowTest", 7.1},
    {"MainWindowTest", 7.1},
    {"OpenScreenTest", 6.4},
    {"SaveTest", 6.4},
    {"DrapedSaveGL", 6.3},
    {"PreferenceDialogTest", 6.3},
    {"WindowStateTest", 6.1},
    {"ModelRowsTest", 5.9},
    {"CaptureGL", 5.8},
    {"Road.TheFirstStartsDialogResizesFromItsCornerAndAnswersReturn", 5.0},
    {"SketchPanelTest", 4.8},
    {"CommandsTest", 4.6},
    {"MainWindowNavigationGL", 3.7},
    {"Switches/SwitchTableTest", 3.4},
    {"ObjectBrowserTreeTest", 3.3},
    {"BrowserDragOntoPatternWindow", 3.3},
    {"CommandsScreenTest", 3.0},
    {"PreferencesTest", 2.8},
    {"SewingStylePage", 2.3},
    {"STDialogAutoAccept", 2.3},
    {"FabricPage", 2.2},
    {"BrowserRowsTest", 2.0},
    {"NoticesTest", 1.9},
    {"PropertyDock", 1.9},
    {"PlacementModeTest", 1.9},
    {"SketchNotesGL", 1.8},
    {"Periphery", 1.8},
    {"PeripheryGL", 1.8},
    {"AnimatedExportTest", 1.6},
    {"AutomationScreenTest", 1.6},
    {"SharedWindowTest", 1.5},
    {"MultiStitchPage", 1.4},
    {"ContextMenusGL", 1.4},
    {"CommandLine", 1.4},
    {"GeneralPage", 1.4},
    {"BrowserListsGL", 1.4},
    {"AboutAndGridTest", 1.3},
    {"StitchPage", 1.2},
    {"SingleInstance", 1.2},
    {"GeneralPageGridGL", 1.2},
    {"PatternPage", 1.1},
    {"SizingLoaderTest", 1.1},
    {"StressStrainMapTest", 1.1},
    {"LibraryBrowserTest", 1.1},
    {"StitchLayerPage", 1.0},
    {"OpenMotionTest", 1.0},
};

} // namespace VstTest
