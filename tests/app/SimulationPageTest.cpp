// The simulation page in the real main window, reached by "Set Simulation
// Property": what its rows store and show after an edit (the setters clamp),
// that every edit, a preset choice and a .smp load are one undo step that
// restores every field, and what the header's open and save do with good,
// damaged and unwritable files.
#include "SharedWindow.h"
#include "app/browsers/AnimationEditor.h"
#include "app/dialogs/FileDialog.h"
#include "app/mainwindow/ConverterRunner.h"
#include "app/mainwindow/Vestoria.h"
#include "app/properties/STCheckbox.h"
#include "app/properties/STComboBox.h"
#include "app/properties/STDoubleSpinbox.h"
#include "app/properties/STSpinbox.h"
#include "app/properties/SimulationPropertyWidget.h"
#include "core/DialogMessageBox.h"
#include "core/GroundTriangle.h"
#include "core/VersionInfo.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "scene/SimulationProperties.h"
#include "support/TestSeams.h"

#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <omp.h>

#include <memory>

namespace {

using namespace Sartorine;

// Turns down each start and reports itself unavailable, so nothing done through the installed
// runner in these tests begins a conversion.
class AbsentConverterForSimulationPage : public ConverterRunner {
public:
    bool IsAvailable() const override { return false; }
    bool Start(const QString&, const QString&) override { return false; }
};

// Starts from default-constructed properties and changes only some fields. Edge-edge collision is
// off in each preset while the tests expect the live settings to start with it on, so an undo that
// missed this field would show up in ExpectSameValues.
SimulationProperties SimulationPagePreset(const char* name, float step, uint32_t subSteps, int cg, float height)
{
    SimulationProperties preset;
    preset.presetName = QLatin1String(name);
    preset.timeStep = step;
    preset.subStepCount = subSteps;
    preset.solver.cgIterationCount = cg;
    preset.solver.groundHeight = height;
    preset.solver.airDamping = 2.0f;
    preset.solver.selfCollisionEdgeEdge = false;
    return preset;
}

// SetUp swaps shared library state, settings location, converter and dialog presenters for its own
// and keeps the old ones in the members below; TearDown puts them back. A test therefore begins
// with the page opened by its menu command and with three known presets.
class SimulationPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Filled before the rest because the organization name from here selects the settings file
        // that the save test reads back.
        FillStartupVersionInfo(VersionInfo::Instance());
        // QSettings can't report the path it uses, so the default location for per-user settings
        // is noted here for TearDown to set again.
        previousSettings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        // Keeps the folder remembered by the page out of the real user's settings, and gives each
        // test an empty settings location.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, VstTest::MakeScratchFolder());
        previousConverter = InstallConverter(std::make_unique<AbsentConverterForSimulationPage>());
        gLibrary.Initialize();
        // Copied after Initialize and before the next statement replaces the list; in any other
        // order TearDown would restore the wrong presets.
        keptPresets = gLibrary.simulationPresets;
        // Step, sub-step count, iteration count and ground height differ in each preset, so a
        // value seen on the page tells which one was applied. The order matters too: tests choose
        // "Complete" as index 1 and "Best" as index 2.
        gLibrary.simulationPresets = {SimulationPagePreset("Normal", 0.04f, 1, 50, 0.0f),
                                      SimulationPagePreset("Complete", 0.02f, 2, 80, 5.0f),
                                      SimulationPagePreset("Best", 0.01f, 4, 120, -3.0f)};
        // Serves twice: TearDown writes it back, and the edit test compares undone fields with it.
        keptValues = Settings().GetValues();
        // Boxes add their text to the list instead of waiting for a user, who would never come.
        // The call hands back the previous presenter.
        keptBoxes = DialogMessageBox::SetPresenter([this](DialogMessageBox& box) { messages << box.GetText(); });
        // Records the request and replies with whatever path the test has put in answer; an empty
        // answer stands for a cancelled dialog.
        keptFiles = FileDialog::SetPresenter([this](FileDialog::Request& request) {
            requests.push_back(request);
            return answer;
        });
        // Fetched once the presenters are in place, so a box or file dialog raised while the
        // window comes up already reaches the fixture.
        window = &VstTest::SharedWindow::Get(VstTest::SharedWindow::Editor::Window,
                                             VstTest::SharedWindow::Show::Shown);
        editor = gLibrary.GetPatternEditor();
        // A failed ASSERT leaves SetUp at once and skips the test body, but TearDown still runs.
        // That is why TearDown checks editor before using it.
        ASSERT_NE(editor, nullptr);
        // The cast gives null if page 5 is of another type, and the next check then stops the test
        // before page is used.
        page = dynamic_cast<SimulationPropertyWidget*>(window->PropertyPage(5));
        ASSERT_NE(page, nullptr);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        ASSERT_NE(window->actionSet_Simulation_Property, nullptr);
        // Opens the page by the same command a user has, which also selects the settings element;
        // the first test relies on both.
        window->actionSet_Simulation_Property->trigger();
        QTRY_VERIFY(page->isVisible());
    }
    void TearDown() override
    {
        gLibrary.DeselectAll();
        // The editor belongs to the shared window and lives on, so records left here would be
        // counted by the next test's Steps().
        if (editor) editor->ClearUndoStack();
        Settings().SetValues(keptValues);
        gLibrary.simulationPresets = keptPresets;
        VstTest::SharedWindow::Done();
        // The installed presenters capture this fixture, so they must be gone before it is
        // destroyed. They stay until the window is done, in case it still asks something.
        FileDialog::SetPresenter(keptFiles);
        DialogMessageBox::SetPresenter(keptBoxes);
        gLibrary.ClearAll();
        InstallConverter(std::move(previousConverter));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, previousSettings);
    }
    // The window is shared by the tests of the suite and released once, after the last of them.
    static void TearDownTestSuite() { VstTest::SharedWindow::Release(); }

    // Refers to the live settings, not to a copy. Tests write fields through it without an undo
    // record, then call SetElements so that the page reads them again.
    static SimulationProperties& Settings() { return gLibrary.simulationProperties; }
    // Counts undone records as well, because they stay on the stack until a new edit drops them.
    // After five edits and five undos it still gives 5; currentUndoIndex tells how far undo has
    // gone.
    size_t Steps() const { return editor->undoStack.size(); }
    template <class Box> void Type(Box* box, const char* text)
    {
        box->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(box->hasFocus());
        // Makes the typed text replace the old value; otherwise the digits would be inserted into
        // it. Return then commits the edit.
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    // QComboBox signals a change only when the index differs, so the index passed must not be the
    // current one.
    void Choose(QComboBox* box, int index)
    {
        // What a click on the item does: the index changes with the user's signal.
        box->setCurrentIndex(index);
    }
    // Compares exactly, even the floats: undo has to give back the stored values themselves, not
    // recomputed ones. Only the listed fields are covered, so a new field that undo must restore
    // needs a line here.
    static void ExpectSameValues(const SimulationProperties::Values& a, const SimulationProperties::Values& b)
    {
        EXPECT_EQ(a.presetName, b.presetName);
        EXPECT_EQ(a.timeStep, b.timeStep);
        EXPECT_EQ(a.subStepCount, b.subStepCount);
        EXPECT_EQ(a.solver.cgIterationCount, b.solver.cgIterationCount);
        EXPECT_EQ(a.solver.groundHeight, b.solver.groundHeight);
        EXPECT_EQ(a.solver.airDamping, b.solver.airDamping);
        EXPECT_EQ(a.solver.selfCollisionEdgeEdge, b.solver.selfCollisionEdgeEdge);
        EXPECT_EQ(a.solver.gravity, b.solver.gravity);
    }

    VstTest::KeptVersionInfo keptVersion;
    QString previousSettings;
    std::unique_ptr<ConverterRunner> previousConverter;
    std::vector<SimulationProperties> keptPresets;
    SimulationProperties::Values keptValues;
    DialogMessageBox::Presenter keptBoxes;
    FileDialog::Presenter keptFiles;
    QStringList messages;
    // Grows over the whole test, so a second dialog is found at index 1.
    std::vector<FileDialog::Request> requests;
    QString answer;
    // This pointer and the two below are borrowed; the fixture deletes none of them.
    Vestoria* window = nullptr;
    PatternEditor* editor = nullptr;
    SimulationPropertyWidget* page = nullptr;
};

TEST_F(SimulationPage, TheCommandShowsTheSettingsWithTheirDefaultsAndRanges)
{
    // Compares addresses: the page must edit the library's own settings object.
    EXPECT_EQ(page->Elements(), std::vector<Element*>{&Settings()});
    EXPECT_TRUE(Settings().IsSelected());
    EXPECT_EQ(page->preset->comboBox->count(), 3);
    EXPECT_EQ(page->preset->comboBox->itemText(2), QStringLiteral("Best"));
    QDoubleSpinBox* step = page->timeStep->doubleSpinBox;
    EXPECT_EQ(step->decimals(), 6);
    EXPECT_EQ(step->minimum(), 0.000001);
    EXPECT_EQ(step->maximum(), 100.0);
    EXPECT_EQ(page->groundHeight->doubleSpinBox->minimum(), -1e9);
    // The row shows only the vertical part of the gravity vector.
    EXPECT_EQ(page->gravity->doubleSpinBox->value(), -9800.0);
    EXPECT_EQ(page->selfCollisionIterations->spinBox->maximum(), 10);
    EXPECT_EQ(page->cgIterations->spinBox->value(), Settings().solver.cgIterationCount);
    EXPECT_EQ(page->cgFinishCondition->comboBox->currentText(), QStringLiteral("Iteration"));
    // Opening the page and filling its rows must not count as edits.
    EXPECT_EQ(Steps(), 0u);
}

TEST_F(SimulationPage, AnEditIsOneStepAndTheRowShowsWhatWasStored)
{
    const int processors = omp_get_num_procs();
    // Written directly, past the setter, so that x and z hold something. The later Gravity edit
    // must clear them, giving (0, -5000, 0).
    Settings().solver.gravity = Vector3(3.0f, -9800.0f, 4.0f);
    page->SetElements({&Settings()});
    // The first three inputs go past a limit that the setter applies. For example 8 fits the spin
    // box, whose maximum is 10, yet 5 is stored; 0.0005 is raised to 0.001, and 999999 falls to
    // the processor count.
    struct Case {
        const char* row;
        const char* typed;
        double shown;
    } cases[] = {{"Time Step", "0.0005", 0.001},
                 {"Self Collision Iteration Count", "8", 5},
                 {"Number Of CPU In Use", "999999", double(processors)},
                 {"CG Iteration Count", "77", 77},
                 {"Gravity", "-5000", -5000}};
    size_t steps = 0;
    for (const Case& c : cases) {
        const std::string name = c.row;
        if (name == "Time Step") Type(page->timeStep->doubleSpinBox, c.typed);
        if (name == "Self Collision Iteration Count") Type(page->selfCollisionIterations->spinBox, c.typed);
        if (name == "Number Of CPU In Use") Type(page->cpuCount->spinBox, c.typed);
        if (name == "CG Iteration Count") Type(page->cgIterations->spinBox, c.typed);
        if (name == "Gravity") Type(page->gravity->doubleSpinBox, c.typed);
        // Showing the clamped value again in the row changes the box a second time, and that must
        // not add a second record.
        ASSERT_EQ(Steps(), ++steps) << c.row;
        EXPECT_EQ(editor->undoStack.back()->GetUpdateLevel(), 0) << c.row;
    }
    EXPECT_FLOAT_EQ(Settings().timeStep, 0.001f);
    // The stored float is not exactly 0.001, but the box rounds to its six decimals, so the double
    // shown is.
    EXPECT_DOUBLE_EQ(page->timeStep->doubleSpinBox->value(), 0.001);
    EXPECT_EQ(Settings().solver.collisionPassCount, 5);
    EXPECT_EQ(page->selfCollisionIterations->spinBox->value(), 5);
    EXPECT_EQ(Settings().threadCount, processors);
    EXPECT_EQ(page->cpuCount->spinBox->value(), processors);
    // The setting must reach OpenMP itself, not just the stored field.
    EXPECT_EQ(omp_get_max_threads(), processors);
    EXPECT_EQ(Settings().solver.cgIterationCount, 77);
    EXPECT_EQ(Settings().solver.gravity, Vector3(0.0f, -5000.0f, 0.0f));

    // Undo takes the edits back one by one, the clamped ones as they were.
    // Gravity's record keeps the vertical part: its setter clears the rest.
    editor->Undo();
    EXPECT_EQ(Settings().solver.gravity, Vector3(0.0f, -9800.0f, 0.0f));
    // These three take back the CG count, the CPU count and the collision count, in reverse of the
    // order typed, so the collision value can be checked only after the third.
    editor->Undo();
    editor->Undo();
    editor->Undo();
    EXPECT_EQ(Settings().solver.collisionPassCount, keptValues.solver.collisionPassCount);
    editor->Undo();
    EXPECT_EQ(Settings().timeStep, keptValues.timeStep);

    // Return on an unchanged value with the one element records nothing.
    page->SetElements({&Settings()});
    // An index of -1 means that every record is undone, though all five are still on the stack.
    ASSERT_EQ(editor->currentUndoIndex, -1);
    QDoubleSpinBox* step = page->timeStep->doubleSpinBox;
    step->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(step->hasFocus());
    QTest::keyClick(step, Qt::Key_Return);
    EXPECT_EQ(editor->currentUndoIndex, -1);
    EXPECT_EQ(Steps(), 5u);

    // A switch is a step too; the undone ones are dropped.
    page->selfEdgeEdge->checkBox->click();
    EXPECT_FALSE(Settings().solver.selfCollisionEdgeEdge);
    // The new record replaces the five undone ones, so the count goes from 5 to 1.
    EXPECT_EQ(Steps(), 1u);
    editor->Undo();
    EXPECT_TRUE(Settings().solver.selfCollisionEdgeEdge);
}

TEST_F(SimulationPage, APresetIsOneStepThatRestoresEveryFieldFromAnyPresetName)
{
    // A name no preset has: the combo shows none, and undo still restores.
    Settings().presetName = QStringLiteral("Mine");
    Settings().SetTimeStep(0.05f);
    // The sideways parts must survive here: a preset's record keeps the whole set of values, so
    // its undo brings back (1, -100, 2), unlike the undo of a single gravity edit.
    Settings().solver.gravity = Vector3(1.0f, -100.0f, 2.0f);
    page->SetElements({&Settings()});
    EXPECT_EQ(page->preset->comboBox->currentIndex(), -1);
    const SimulationProperties::Values mine = Settings().GetValues();

    Choose(page->preset->comboBox, 2);
    ASSERT_EQ(Steps(), 1u);
    EXPECT_EQ(Settings().presetName, QStringLiteral("Best"));
    EXPECT_FLOAT_EQ(Settings().timeStep, 0.01f);
    EXPECT_EQ(Settings().subStepCount, 4u);
    EXPECT_FLOAT_EQ(Settings().solver.groundHeight, -3.0f);
    // The height must also be passed on to the library's ground, and undo has to take it back
    // there as well.
    EXPECT_FLOAT_EQ(gLibrary.ground.height, -3.0f);
    // The whole page shows the preset, and the quality follows its name.
    EXPECT_DOUBLE_EQ(page->timeStep->doubleSpinBox->value(), 0.01);
    EXPECT_EQ(page->subSteps->spinBox->value(), 4);
    EXPECT_EQ(page->cgIterations->spinBox->value(), 120);
    EXPECT_TRUE(window->actionBest_Simulation->isChecked());
    // Used twice: as the result expected from redo, and as the state to return to after the second
    // preset is undone.
    const SimulationProperties::Values best = Settings().GetValues();

    editor->Undo();
    ExpectSameValues(Settings().GetValues(), mine);
    EXPECT_FLOAT_EQ(gLibrary.ground.height, 0.0f);
    editor->Redo();
    ExpectSameValues(Settings().GetValues(), best);

    // A second preset over the first: undo gives back the first whole.
    page->SetElements({&Settings()});
    Choose(page->preset->comboBox, 1);
    EXPECT_TRUE(window->actionComplete_Simulation->isChecked());
    // The timeline's quality box follows the name it has an item for.
    if (window->animationEditor)
        EXPECT_EQ(window->animationEditor->QualityBox()->currentText(), QStringLiteral("Complete"));
    editor->Undo();
    ExpectSameValues(Settings().GetValues(), best);
}

TEST_F(SimulationPage, SaveAndLoadGoThroughTheRememberedFolderAndALoadIsOneStep)
{
    const QString folder = VstTest::MakeScratchFolder();
    // Named after a preset on purpose, so that loading it can be seen to select "Best" in the
    // combo box and in the quality actions.
    answer = folder + QStringLiteral("/Best.smp");
    page->saveButton->click();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].mode, FileDialog::Mode::SaveFile);
    EXPECT_EQ(requests[0].filter, QStringLiteral("Simulation Property File (*.smp)"));
    QFile written(answer);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Fixes the version and the first values of the format; the time step is written as text with
    // six decimals.
    EXPECT_TRUE(written.readAll().startsWith("Version: 5|^^|0.033333 1|^^|"));
    written.close();
    const QString remembered =
        QSettings(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("Path"))
            .value(QStringLiteral("CurrentSMPFilePath"))
            .toString();
    EXPECT_TRUE(remembered.endsWith(QLatin1Char('/')));
    // Canonical paths are compared because the same folder can be spelled differently, for
    // instance through a symbolic link.
    EXPECT_EQ(QDir(remembered).canonicalPath(), QDir(folder).canonicalPath());
    EXPECT_EQ(Steps(), 0u);

    // The loaded file's name becomes the preset name.
    Settings().presetName = QStringLiteral("Normal");
    // Moves the settings away from the saved 0.033333, so the load has something to change and
    // undo something to restore.
    Settings().SetTimeStep(0.05f);
    page->SetElements({&Settings()});
    EXPECT_TRUE(window->actionNormal_Simulation->isChecked());
    page->openButton->click();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].mode, FileDialog::Mode::OpenFile);
    EXPECT_EQ(requests[1].filter, QStringLiteral("Simlation Property File (*.smp)"));
    // The open dialog must start in the folder that the save stored.
    EXPECT_EQ(QDir(requests[1].folder).canonicalPath(), QDir(folder).canonicalPath());
    EXPECT_EQ(Settings().presetName, QStringLiteral("Best"));
    // The tolerance covers the digits lost when the step was written as text.
    EXPECT_NEAR(Settings().timeStep, 0.033333, 1e-6);
    EXPECT_TRUE(window->actionBest_Simulation->isChecked());
    EXPECT_EQ(page->preset->comboBox->currentText(), QStringLiteral("Best"));
    ASSERT_EQ(Steps(), 1u);
    editor->Undo();
    EXPECT_EQ(Settings().presetName, QStringLiteral("Normal"));
    EXPECT_FLOAT_EQ(Settings().timeStep, 0.05f);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(SimulationPage, UnreadableAndUnwritableFilesSaySoAndChangeNothing)
{
    const SimulationProperties::Values before = Settings().GetValues();
    // One file has no version header, one carries version 6 where the page writes 5, and one does
    // not exist.
    struct Case {
        const char* file;
        QByteArray bytes; // empty: no file at all
    } cases[] = {{"Damaged.smp", "not a simulation file"},
                 {"Newer.smp", "Version: 6|^^|0.01 1|^^|"},
                 {"Missing.smp", {}}};
    for (const Case& c : cases) {
        messages.clear();
        // A new scratch folder holds no such file, so the missing case is truly missing.
        const QString path = c.bytes.isEmpty() ? VstTest::MakeScratchFolder() + QLatin1Char('/') + c.file
                                               : VstTest::WriteScratchFile(c.file, c.bytes);
        EXPECT_FALSE(page->LoadFile(path)) << c.file;
        // Fatal, because the next line indexes the list.
        ASSERT_EQ(messages.size(), 1) << c.file;
        EXPECT_TRUE(messages[0].contains(path)) << c.file;
        ExpectSameValues(Settings().GetValues(), before);
        EXPECT_EQ(Steps(), 0u) << c.file;
    }
    messages.clear();
    // The parent folders don't exist, so the file can't be created whatever rights the user has.
    const QString unwritable = VstTest::MakeScratchFolder() + QStringLiteral("/no/such/folder/a.smp");
    EXPECT_FALSE(page->SaveFile(unwritable));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(unwritable));

    // A cancelled dialog does nothing either.
    answer.clear();
    page->openButton->click();
    EXPECT_EQ(Steps(), 0u);
    ExpectSameValues(Settings().GetValues(), before);
}

} // namespace
