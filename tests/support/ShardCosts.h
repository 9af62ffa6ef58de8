// What the suites of the executables sharded by suite cost, in seconds of a
// whole run of the CI build's executable with VST_TEST_TIMES=1 (wall: the
// suites that start the program wait on it), so that their shards come out
// even: a shard's length bounds the test phase's tail. A "Suite.Test" entry
// is a test that goes to a shard on its own (those suites share nothing
// between their tests); the rest of a suite goes whole. A suite missing here
// costs kShardCostPerTest a test, the mean of the small ones. Taken again by
//   VST_TEST_TIMES=1 ./app_tests 2>&1 | awk '/^vst-time/ {split($4, a, "."); s[a[1]] += $2} END {for (k in s) print s[k], k}'
// where a suite's cost changed much.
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
    {"MainFrameTest", 25.7},
    {"ModesTest", 17.0},
    {"ProgramRestart.TheCloseButtonWritesTheStateAndTheNextStartComesBackAsItWasLeft", 16.4},
    {"ObjectBrowserListsTest", 12.7},
    {"ProgramRestart.AFirstStartShowsTheNoticeBesideTheWindowAndTheAvatarEditor", 12.7},
    {"AvatarEditorTest", 11.7},
    {"ModesGL", 11.2},
    {"OpenTest", 10.8},
    {"FabricPage", 10.8},
    {"Program.StartsIntoTheTitleFrameAndSecondStartsHandOverTheirArguments", 10.7},
    {"GeneralPage", 9.6},
    {"Road.ARectangleShowsItsPageAndTheAboutBoxAndTheCaptureOpenAndClose", 9.5},
    {"Program.TheGateEndsARefusedStartAndABadArgumentLeavesTheProgramRunning", 9.1},
    {"SaveTest", 8.9},
    {"VideoCaptureGL", 7.7},
    {"RealPatternWindowTest", 7.1},
    {"MainWindowTest", 6.8},
    {"ModelRowsTest", 6.5},
    {"OpenScreenTest", 6.4},
    {"DrapedSaveGL", 6.3},
    {"PreferenceDialogTest", 6.3},
    {"WindowStateTest", 6.2},
    {"CaptureGL", 5.8},
    {"PatternPage", 5.6},
    {"SewingStylePage", 5.6},
    {"CommandsTest", 5.5},
    {"SketchPanelTest", 5.5},
    {"Road.TheFirstStartsDialogResizesFromItsCornerAndAnswersReturn", 5.0},
    {"StitchPage", 4.4},
    {"ObjectBrowserTreeTest", 3.9},
    {"MainWindowNavigationGL", 3.7},
    {"ShapePage", 3.3},
    {"BrowserDragOntoPatternWindow", 3.3},
    {"PropertyDock", 3.1},
    {"Switches/SwitchTableTest", 3.0},
    {"CommandsScreenTest", 3.0},
    {"PreferencesTest", 2.7},
    {"STDialogAutoAccept", 2.3},
    {"SimulationPage", 2.0},
    {"AnimatedExportTest", 2.0},
    {"PrintPage", 1.9},
    {"BrowserRowsTest", 1.9},
    {"SketchNotesGL", 1.8},
    {"PeripheryGL", 1.8},
    {"NoticesTest", 1.6},
    {"MultiStitchPage", 1.6},
    {"PlacementModeTest", 1.6},
    {"AutomationScreenTest", 1.6},
    {"Periphery", 1.5},
    {"FabricSelector", 1.5},
    {"AvatarPage", 1.4},
    {"ContextMenusGL", 1.4},
    {"CommandLine", 1.4},
    {"BrowserListsGL", 1.4},
    {"StressStrainMapTest", 1.3},
    {"SketchPage", 1.3},
    {"OpenMotionTest", 1.3},
    {"SingleInstance", 1.2},
    {"AboutAndGridTest", 1.2},
    {"LibraryBrowserTest", 1.2},
    {"GeneralPageGridGL", 1.2},
    {"SizingLoaderTest", 1.0},
};

} // namespace VstTest
