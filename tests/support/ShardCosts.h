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
    {"Road.APatternFileIsPlacedSewnDrapedSavedAndOpenedAgainThroughTheWindow", 97.0},
    {"Road.APiledPatternFileComesInLaidOutWholeAndFitted", 81.8},
    {"Road.TheFitMapANormalMapAndABodyInCentimetresOnADrapedGarment", 70.7},
    {"Every3DContextMenuEntry", 58.2},
    {"EveryDisplayEntry", 54.2},
    {"ReopenedGarment", 41.8},
    {"Road.ARectangleShowsItsPageAndTheAboutBoxAndTheCaptureOpenAndClose", 36.2},
    {"EveryGarmentAndPatternEntry", 36.2},
    {"EveryOtherMenuBarEntry", 35.1},
    {"EveryToolBarOverflowEntry", 34.0},
    {"Road.MotionsOfBothNamingsOpenFromTheMenuAndTheLibraryAndPlay", 33.8},
    {"EveryContextMenuEntry", 29.5},
    {"Road.AGarmentOpensOnTheAvatarSimulatesSavesAndOpensAgain", 26.3},
    {"EveryFileAndEditEntry", 24.3},
    {"Road.ATopstitchIsMadeTheButtonsWaitForAStyleAndARecordingStopsCleanly", 22.4},
    {"MainFrameTest", 20.3},
    {"RealPatternWindowTest", 19.4},
    {"ModesTest", 17.6},
    {"AvatarEditorTest", 15.0},
    {"OpenTest", 14.2},
    {"Road.ABodyInMetresOpenedAtTheDefaultUnitIsSeenWholeAndLarge", 13.2},
    {"ProgramRestart.AFirstStartShowsTheNoticeBesideTheWindowAndTheAvatarEditor", 12.4},
    {"ProgramRestart.TheCloseButtonWritesTheStateAndTheNextStartComesBackAsItWasLeft", 12.3},
    {"Program.ProgramsOnAnotherDisplayOrWithAnotherSettingsFolderRunApart", 11.2},
    {"ModesGL", 11.1},
    {"Program.StartsIntoTheTitleFrameAndSecondStartsHandOverTheirArguments", 10.8},
    {"ObjectBrowserListsTest", 10.3},
    {"Program.TheGateEndsARefusedStartAndABadArgumentLeavesTheProgramRunning", 9.7},
    {"WindowLook", 9.5},
    {"WindowStateTest", 8.9},
    {"ModelRowsTest", 8.9},
    {"OpenScreenTest", 8.1},
    {"SaveTest", 7.7},
    {"MainWindowTest", 7.2},
    {"PreferenceDialogTest", 7.1},
    {"SketchPanelTest", 7.0},
    {"DrapedSaveGL", 6.5},
    {"CaptureGL", 6.4},
    {"Program.AFirstStartFromAnEmptySettingsFolderOpensTheStartupProjectSilently", 6.3},
    {"Road.TheFirstStartsDialogResizesFromItsCornerAndAnswersReturn", 6.3},
    {"CommandsTest", 5.5},
    {"ObjectBrowserTreeTest", 5.1},
    {"VideoCaptureGL", 5.0},
    {"Switches/SwitchTableTest", 3.5},
    {"BrowserDragOntoPatternWindow", 3.5},
    {"LibraryBrowserTest", 3.4},
    {"SewingStylePage", 3.4},
    {"PropertyDockPlaces", 3.2},
    {"MainWindowNavigationGL", 3.0},
    {"CommandsScreenTest", 3.0},
    {"PreferencesTest", 3.0},
    {"ShadedDrapedGL", 2.8},
    {"CommandLine", 2.6},
    {"SketchNotesGL", 2.5},
    {"PeripheryGL", 2.5},
    {"STDialogAutoAccept", 2.3},
    {"Periphery", 2.3},
    {"OpenMotionTest", 2.0},
    {"SharedWindowTest", 2.0},
    {"GeneralPage", 2.0},
    {"AnimatedExportTest", 1.9},
    {"BrowserListsGL", 1.9},
    {"FabricPage", 1.9},
    {"PropertyDock", 1.8},
    {"MaterialTextureRows", 1.7},
    {"BrowserRowsTest", 1.6},
    {"AboutAndGridTest", 1.5},
    {"MultiStitchPage", 1.4},
    {"ButtonPresetMaker", 1.3},
    {"NoticesTest", 1.3},
    {"AutomationScreenTest", 1.3},
    {"PatternPage", 1.3},
    {"StitchPage", 1.3},
    {"PlacementModeTest", 1.2},
    {"PhysicalPage", 1.2},
    {"StressStrainMapTest", 1.2},
    {"SingleInstance", 1.2},
    {"SizingLoaderTest", 1.1},
    {"GeneralPageGridGL", 1.1},
    {"StitchLayerPage", 1.0},
    {"ContextMenusGL", 1.0},
    {"PrintPage", 0.8},
    {"MenuCapture", 0.7},
    {"SketchPage", 0.5},
};

} // namespace VstTest
