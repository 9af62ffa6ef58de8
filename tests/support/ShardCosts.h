// What the suites of the executables sharded by suite cost, in seconds of a
// whole run of the CI build's executable with VST_TEST_TIMES=1 (wall: the
// suites that start the program wait on it), so that their shards come out
// even: a shard's length bounds the test phase's tail. A "Suite.Test" entry
// is a test that goes to a shard on its own (those suites share nothing
// between their tests); the rest of a suite goes whole. A suite missing here
// costs kShardCostPerTest a test, the mean of the small ones. Taken again,
// where a suite's cost changed much, from the executable's vst-time lines
// (VST_TEST_TIMES=1): the wall seconds of the suite's tests summed. These
// are of one run of every suite on two cores of a busy machine, three at
// once as in CI, the program's suites alone in their shard: its test phase
// took 683 s where a quiet two-core machine's takes about 500.
#pragma once

namespace VstTest {

struct ShardCost {
    const char* name;
    double seconds;
};

constexpr double kShardCostPerTest = 0.04;

constexpr ShardCost kShardCosts[] = {
    {"Road.APatternFileIsPlacedSewnDrapedSavedAndOpenedAgainThroughTheWindow", 129.1},
    {"Road.APiledPatternFileComesInLaidOutWholeAndFitted", 77.9},
    {"ReopenedGarment", 76.3},
    {"EveryDisplayEntry", 76.1},
    {"Road.TheFitMapANormalMapAndABodyInCentimetresOnADrapedGarment", 71.6},
    {"EveryOtherMenuBarEntry", 70.0},
    {"Every3DContextMenuEntry", 69.7},
    {"EveryGarmentAndPatternEntry", 65.2},
    {"EveryFileAndEditEntry", 52.0},
    {"EveryContextMenuEntry", 50.8},
    {"EveryToolBarOverflowEntry", 34.6},
    {"RealPatternWindowTest", 32.2},
    {"Road.ARectangleShowsItsPageAndTheAboutBoxAndTheCaptureOpenAndClose", 32.0},
    {"ModesTest", 30.5},
    {"Road.MotionsOfBothNamingsOpenFromTheMenuAndTheLibraryAndPlay", 28.9},
    {"MainFrameTest", 27.7},
    {"Road.AGarmentOpensOnTheAvatarSimulatesSavesAndOpensAgain", 26.8},
    {"AvatarEditorTest", 21.6},
    {"Program.StartsIntoTheTitleFrameAndSecondStartsHandOverTheirArguments", 20.7},
    {"ProgramRestart.TheCloseButtonWritesTheStateAndTheNextStartComesBackAsItWasLeft", 20.6},
    {"ModesGL", 20.4},
    {"Road.ATopstitchIsMadeTheButtonsWaitForAStyleAndARecordingStopsCleanly", 20.1},
    {"Program.ProgramsOnAnotherDisplayOrWithAnotherSettingsFolderRunApart", 19.4},
    {"OpenScreenTest", 19.2},
    {"ProgramRestart.AFirstStartShowsTheNoticeBesideTheWindowAndTheAvatarEditor", 17.1},
    {"Program.TheGateEndsARefusedStartAndABadArgumentLeavesTheProgramRunning", 17.0},
    {"DrapedSaveGL", 15.4},
    {"WindowLook", 15.3},
    {"ObjectBrowserListsTest", 15.2},
    {"ModelRowsTest", 14.5},
    {"OpenTest", 14.3},
    {"Road.ABodyInMetresOpenedAtTheDefaultUnitIsSeenWholeAndLarge", 13.2},
    {"CaptureGL", 12.9},
    {"SaveTest", 12.5},
    {"CommandsTest", 11.4},
    {"PreferenceDialogTest", 10.3},
    {"Program.AFirstStartFromAnEmptySettingsFolderOpensTheStartupProjectSilently", 10.0},
    {"SketchPanelTest", 9.9},
    {"VideoCaptureGL", 8.1},
    {"MainWindowTest", 8.0},
    {"ObjectBrowserTreeTest", 7.8},
    {"PropertyDockPlaces", 7.3},
    {"WindowStateTest", 7.1},
    {"CommandsScreenTest", 6.7},
    {"Road.TheFirstStartsDialogResizesFromItsCornerAndAnswersReturn", 6.4},
    {"LibraryBrowserTest", 6.2},
    {"ShadedDrapedGL", 5.5},
    {"Switches/SwitchTableTest", 5.2},
    {"MainWindowNavigationGL", 4.8},
    {"LazyPageStyle", 4.8},
    {"BrowserDragOntoPatternWindow", 4.5},
    {"SketchNotesGL", 3.9},
    {"GeneralPage", 3.9},
    {"PreferencesTest", 3.8},
    {"PeripheryGL", 3.4},
    {"CommandLine", 3.2},
    {"ContextMenusGL", 3.1},
    {"BrowserListsGL", 2.9},
    {"AnimatedExportTest", 2.7},
    {"Periphery", 2.7},
    {"MultiStitchPage", 2.5},
    {"StitchLayerPage", 2.5},
    {"OpenMotionTest", 2.5},
    {"PropertyDock", 2.4},
    {"StitchPage", 2.4},
    {"PlacementModeTest", 2.3},
    {"STDialogAutoAccept", 2.3},
    {"MaterialTextureRows", 2.3},
    {"GeneralPageGridGL", 2.2},
    {"StressStrainMapTest", 2.1},
    {"FabricPage", 2.0},
    {"ButtonPresetMaker", 2.0},
    {"SewingStylePage", 1.9},
    {"AboutAndGridTest", 1.9},
    {"PhysicalPage", 1.8},
    {"SharedWindowTest", 1.8},
    {"SingleInstance", 1.8},
    {"AutomationScreenTest", 1.6},
    {"NoticesTest", 1.6},
    {"SizingLoaderTest", 1.5},
    {"PatternPage", 1.5},
    {"BrowserRowsTest", 1.3},
    {"SewingStylePageTimer", 1.2},
    {"VideoClips", 1.1},
    {"PrintPage", 1.0},
    {"AvatarPageMaps", 1.0},
    {"GeneralPageWithAvatar", 0.9},
    {"SimulationPage", 0.9},
    {"MenuCapture", 0.9},
    {"RectangleDialogOnScreen", 0.8},
    {"FabricSelector", 0.8},
    {"Pictures", 0.8},
    {"VideoDialogs", 0.7},
    {"SketchPage", 0.6},
    {"FeedbackPost", 0.6},
    {"PuckeringPresetPictures", 0.6},
    {"AvatarPage", 0.6},
    {"ArrangementPage", 0.6},
    {"ShapePage", 0.6},
};

// The suites whose tests start the built program and drive it: they all go
// to the first shard, so that no two of them run side by side.
constexpr const char* kProgramSuites[] = {"Road", "Program", "ProgramRestart"};

} // namespace VstTest
