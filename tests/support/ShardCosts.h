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
    // The menu tables: the GCC build's seconds times three, not yet taken
    // from a CI run.
    {"EveryGarmentAndPatternEntry", 100.0},
    {"EveryDisplayEntry", 70.0},
    {"EveryOtherMenuBarEntry", 50.0},
    {"EveryFileAndEditEntry", 40.0},
    {"EveryContextMenuEntry", 35.0},
    {"Road.APatternFileIsPlacedSewnDrapedSavedAndOpenedAgainThroughTheWindow", 43.7},
    {"Road.AGarmentOpensOnTheAvatarSimulatesSavesAndOpensAgain", 35.3},
    {"ModesTest", 28.2},
    {"MainFrameTest", 18.8},
    {"ObjectBrowserListsTest", 14.0},
    {"Program.StartsIntoTheTitleFrameAndSecondStartsHandOverTheirArguments", 12.0},
    {"ProgramRestart.TheCloseButtonWritesTheStateAndTheNextStartComesBackAsItWasLeft", 11.8},
    {"Road.ARectangleShowsItsPageAndTheAboutBoxAndTheCaptureOpenAndClose", 11.0},
    {"Road.ABodyInMetresOpenedAtTheDefaultUnitIsSeenWholeAndLarge", 12.0},
    {"ProgramRestart.AFirstStartShowsTheNoticeBesideTheWindowAndTheAvatarEditor", 10.9},
    {"SketchPanelTest", 10.1},
    {"OpenTest", 9.9},
    {"Program.TheGateEndsARefusedStartAndABadArgumentLeavesTheProgramRunning", 9.8},
    {"OpenScreenTest", 9.5},
    {"ModesGL", 9.5},
    {"CommandsTest", 8.2},
    {"AvatarEditorTest", 7.6},
    {"RealPatternWindowTest", 7.6},
    {"MainWindowTest", 6.3},
    {"CaptureGL", 6.1},
    {"ModelRowsTest", 6.1},
    {"SaveTest", 5.8},
    {"WindowStateTest", 5.6},
    {"Road.TheFirstStartsDialogResizesFromItsCornerAndAnswersReturn", 5.0},
    {"DrapedSaveGL", 4.9},
    {"PreferenceDialogTest", 4.7},
    {"ObjectBrowserTreeTest", 4.6},
    {"Switches/SwitchTableTest", 4.1},
    {"VideoCaptureGL", 4.1},
    {"SewingStylePage", 3.2},
    {"BrowserDragOntoPatternWindow", 2.7},
    {"PropertyDock", 2.5},
    {"MainWindowNavigationGL", 2.5},
    {"CommandsScreenTest", 2.4},
    {"STDialogAutoAccept", 2.3},
    {"PlacementModeTest", 2.1},
    {"FabricPage", 1.9},
    {"GeneralPage", 1.9},
    {"PatternPage", 1.9},
    {"PeripheryGL", 1.9},
    {"MultiStitchPage", 1.8},
    {"PreferencesTest", 1.8},
    {"SketchNotesGL", 1.7},
    {"StitchPage", 1.6},
    {"PrintPage", 1.5},
    {"SharedWindowTest", 1.5},
    {"Periphery", 1.4},
    {"SingleInstance", 1.4},
    {"AnimatedExportTest", 1.4},
    {"BrowserListsGL", 1.4},
    {"CommandLine", 1.3},
    {"BrowserRowsTest", 1.3},
    {"AboutAndGridTest", 1.3},
    {"NoticesTest", 1.3},
    {"MenuCapture", 1.3},
    {"StressStrainMapTest", 1.2},
    {"ContextMenusGL", 1.2},
    {"AutomationScreenTest", 1.2},
    {"SketchPage", 1.1},
};

} // namespace VstTest
