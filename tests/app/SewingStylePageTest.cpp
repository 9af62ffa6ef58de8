// The sewing-style page in the real main window, shown for the styles
// selected in its style list: a .SEW file opened copies its style into every
// selected style as one step that undo takes back whole; a refused file or
// a cancelled dialog changes nothing; the saves of one style go through the
// dialogs (the .SEW one through the window's own) and refuse two styles
// without asking; the dialogs start where the last choice was and keep the
// 3D view's timer stopped; the style icons follow the stitch pictures.
#include "SharedWindow.h"
#include "app/browsers/STListWidget.h"
#include "app/mainwindow/ConverterRunner.h"
#include "app/mainwindow/Vestoria.h"
#include "app/properties/MultiStitchPropertyWidget.h"
#include "app/properties/PagePuckering.h"
#include "app/properties/STComboBox.h"
#include "app/properties/STEditorT.h"
#include "app/properties/SeamAllowancePropertyWidget.h"
#include "app/properties/SewingStylePropertyWidget.h"
#include "app/properties/StitchPropertyWidget.h"
#include "app/widgets/STPropertyItem.h"
#include "app/widgets/STTabWidget.h"
#include "core/VersionInfo.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "editor/UnReFunction.h"
#include "sewing/MultiStitchProperty.h"
#include "sewing/SeamAllowanceProperty.h"
#include "sewing/SewingStyleProperty.h"
#include "sewing/SewingStyleStitchProperty.h"
#include "support/RecordingFrame.h"
#include "support/ScriptedFileDialogs.h"
#include "support/TestSeams.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QScrollArea>
#include <QTabWidget>
#include <QSettings>
#include <QStackedLayout>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace Sartorine;

// Stands in for the converter in both fixtures: it reports itself unavailable and refuses every
// start, so building the main window launches no conversion.
class AbsentConverterForSewingStylePage : public ConverterRunner {
public:
    bool IsAvailable() const override { return false; }
    bool Start(const QString&, const QString&) override { return false; }
};

// Compared whole with the message text. The compiler joins the two literals, so the space that
// ends the first is what keeps "Sewing" and "Style List!!" apart.
const char kTwoStylesRefused[] =
    "Failed to load the property to save due to multiple selection. Please select only one item on the Sewing "
    "Style List!!";

// Runs each test on the shared main window with three known styles in the library, settings in a
// scratch folder, and scripted answers for messages and file dialogs. SetUp replaces global state
// (settings path, converter, library contents), and TearDown has to put it back because other
// tests run in the same process.
class SewingStylePage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Filled before the window is fetched; Stored() later opens its settings under the
        // organization name held here.
        FillStartupVersionInfo(VersionInfo::Instance());
        // QSettings offers no getter for a path given to setPath, so the usual user configuration
        // folder is noted here for TearDown to hand back.
        previousSettings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        // A fresh folder means no remembered paths, which is why the first dialog of a test can be
        // expected to start in the program folder.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, VstTest::MakeScratchFolder());
        previousConverter = InstallConverter(std::make_unique<AbsentConverterForSewingStylePage>());
        // The slash is part of the value: tests append file names directly, and the remembered
        // folders are compared with it included.
        programFolder = VstTest::MakeScratchFolder() + "/";
        program = std::make_unique<VstTest::ProgramFolder>(programFolder);
        folder = VstTest::MakeScratchFolder() + "/";
        gLibrary.Initialize();
        window = &VstTest::SharedWindow::Get(VstTest::SharedWindow::Editor::Window,
                                             VstTest::SharedWindow::Show::Shown);
        editor = gLibrary.GetPatternEditor();
        ASSERT_NE(editor, nullptr);
        // The cast gives null if page 12 is of another class. The assertion then ends SetUp, but
        // GoogleTest still runs TearDown, hence the null checks there.
        page = dynamic_cast<SewingStylePropertyWidget*>(window->PropertyPage(12));
        ASSERT_NE(page, nullptr);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // The order fixes the indexes used throughout: styles[0] is Plain, styles[1] is Cuff and
        // styles[2] is Hem, in the library's list as well.
        for (const char* name : {"Plain", "Cuff", "Hem"}) styles.push_back(AddStyle(name));
        // The store's first style is its default one, which it holds.
        ++styles.front()->referenceCount;
        // Different widths let a test tell whose value came back after an undo. Plain keeps the
        // width a new style has, 5.
        styles[1]->seamAllowance->allowanceWidth = 7.0f;
        styles[2]->seamAllowance->allowanceWidth = 9.0f;
        // The styles were pushed straight into the library's containers, so the list widget has to
        // be rebuilt before it has rows for them.
        window->RebuildSewingStyleList();
    }
    void TearDown() override
    {
        // The page lets go of the styles and the undo steps are dropped while the styles still
        // exist; ClearAll comes after both.
        if (page) page->SetElements({});
        if (editor) editor->ClearUndoStack();
        VstTest::SharedWindow::Done();
        gLibrary.ClearAll();
        program.reset();
        InstallConverter(std::move(previousConverter));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, previousSettings);
    }
    // The window outlives the single tests and is released once, after the last test of the suite.
    static void TearDownTestSuite() { VstTest::SharedWindow::Release(); }

    // Puts the same pointer into the style store and into the ordered style list. The fixture
    // keeps it only as a plain pointer and never deletes it.
    static SewingStyleProperty* AddStyle(const char* name)
    {
        auto* style = new SewingStyleProperty;
        style->name = QLatin1String(name);
        style->SetFlagDValue(true);
        gLibrary.sewingStyles->push_back(style);
        gLibrary.sewingStyleList.push_back(style);
        return style;
    }
    // The styles selected in the list and the page shown for them.
    void Show(std::vector<SewingStyleProperty*> selected)
    {
        // Clearing the selection first makes it exactly the given styles, even when a test calls
        // this repeatedly. The page is then filled by the window from that selection, not by a
        // direct SetElements. A failed assertion here returns from this helper only, not from the
        // calling test.
        gLibrary.DeselectAllStyles();
        for (SewingStyleProperty* style : selected) style->Select();
        window->ShowSewingStyleSelectionProperties();
        ASSERT_EQ(window->propertyStack->currentIndex(), 12);
        ASSERT_TRUE(page->isVisible());
    }
    // A .SEW file of a style named "Denim" with a switched-on allowance of
    // 12 mm.
    QString WriteDenim()
    {
        // A local style that never enters the library, so the file is all that remains of it. The
        // write is checked with EXPECT because the ASSERT macros cannot be used in a function that
        // returns a value.
        SewingStyleProperty denim;
        denim.name = QStringLiteral("Denim");
        denim.seamAllowance->shown = true;
        denim.seamAllowance->allowanceWidth = 12.0f;
        const QString path = folder + "Denim.SEW";
        EXPECT_TRUE(denim.SavePresetFile(path));
        return path;
    }
    QString Stored(const char* key) const
    {
        // Opens the settings anew on each call, so it sees what the page has stored by then; a key
        // that was never written gives an empty string.
        return QSettings(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("Path"))
            .value(QLatin1String(key))
            .toString();
    }
    size_t Steps() const { return editor->undoStack.size(); }
    STListWidget* List() const { return dynamic_cast<STListWidget*>(window->sewingStyleList); }

    VstTest::KeptVersionInfo keptVersion;
    QString previousSettings;
    std::unique_ptr<ConverterRunner> previousConverter;
    QString programFolder;
    std::unique_ptr<VstTest::ProgramFolder> program;
    QString folder;
    Vestoria* window = nullptr;
    PatternEditor* editor = nullptr;
    SewingStylePropertyWidget* page = nullptr;
    std::vector<SewingStyleProperty*> styles;
    // Both scripts record what was shown in order and keep the record for the whole test. A
    // cancelled dialog counts as shown too, so tests compare sizes before and after a click.
    VstTest::ScriptedMessages messages;
    VstTest::ScriptedFileDialogs dialogs;
};

TEST_F(SewingStylePage, ASewFileOpensIntoEverySelectedStyleAsOneStepThatUndoTakesBackWhole)
{
    const QString path = WriteDenim();
    Show({styles[0], styles[1], styles[2]});
    EXPECT_EQ(page->nameRow->lineEdit->text(), "Plain");
    // The nested stitch and allowance pages receive the same three styles as the page around them.
    EXPECT_EQ(page->multiStitchPage->PageElements().size(), 3u);
    EXPECT_EQ(page->seamAllowancePage->PageElements().size(), 3u);
    // The stitch tabs, pages that scroll on their own, show their rows in
    // the Stitch box rather than shrinking to nothing.
    StitchPropertyWidget* tab = page->multiStitchPage->tabs[0];
    // The height the rows ask for, which the visible scroll area must reach. The floor of 50 below
    // keeps that comparison from passing on an almost empty page.
    const int rows = tab->ScrollArea()->widget()->sizeHint().height();
    ASSERT_GT(rows, 50);
    // Layout settles through the event loop, so the height is polled rather than read once.
    QTRY_VERIFY(tab->ScrollArea()->height() >= rows);
    // A later tab, built when chosen, shows its rows the same way.
    page->multiStitchPage->tabWidget->TabWidget()->setCurrentIndex(3);
    StitchPropertyWidget* later = page->multiStitchPage->tabs[3];
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->LayerIndex(), 3);
    EXPECT_EQ(later->PageElements().size(), 3u);
    QTRY_VERIFY(later->ScrollArea()->height() >= later->ScrollArea()->widget()->sizeHint().height());
    page->multiStitchPage->tabWidget->TabWidget()->setCurrentIndex(0);
    // The allowances are off: the puckering group with them.
    EXPECT_FALSE(page->puckeringGroup->isEnabled());

    // The answer is queued before the click because the dialog is asked for, and the file loaded,
    // before click() returns.
    dialogs.Choose(path);
    page->sewingStyleOpen->click();
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    const FileDialog::Request& asked = dialogs.Shown().front();
    EXPECT_EQ(asked.mode, FileDialog::Mode::OpenFile);
    // Nothing stored yet: the program folder.
    EXPECT_EQ(asked.folder, programFolder);
    // Both spellings are required since some platforms match file names by case.
    EXPECT_TRUE(asked.filter.contains("*.SEW") && asked.filter.contains("*.sew")) << asked.filter.toStdString();
    for (SewingStyleProperty* style : styles) {
        EXPECT_EQ(style->name, "Denim");
        EXPECT_EQ(style->seamAllowance->allowanceWidth, 12.0f);
        EXPECT_TRUE(style->seamAllowance->shown);
    }
    ASSERT_EQ(Steps(), 1u);
    EXPECT_EQ(editor->undoStack.back()->GetUpdateLevel(), 5);
    // Only the folder goes into the settings, with its closing slash; the page itself remembers
    // the full file path.
    EXPECT_EQ(Stored("CurrentSEWFilePath"), folder);
    EXPECT_EQ(page->LastPath(), path);
    // The page and the list show the loaded style.
    EXPECT_EQ(page->nameRow->lineEdit->text(), "Denim");
    EXPECT_TRUE(page->puckeringGroup->isEnabled());
    // Row 2 is Hem's row, so the label shows that the list was refreshed for the last selected
    // style and not just the first.
    EXPECT_EQ(List()->Row(2)->NameLabel()->text(), "Denim");
    EXPECT_TRUE(messages.Shown().empty());

    editor->Undo();
    // The values from SetUp in style order: Plain's untouched 5, then 7 and 9. One Undo must
    // restore all three.
    const float widths[] = {5.0f, 7.0f, 9.0f};
    const char* names[] = {"Plain", "Cuff", "Hem"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(styles[i]->name, names[i]);
        EXPECT_EQ(styles[i]->seamAllowance->allowanceWidth, widths[i]) << names[i];
        EXPECT_FALSE(styles[i]->seamAllowance->shown);
    }
    EXPECT_EQ(List()->Row(2)->NameLabel()->text(), "Hem");
    editor->Redo();
    for (SewingStyleProperty* style : styles) EXPECT_EQ(style->seamAllowance->allowanceWidth, 12.0f);

    // The next dialog starts where the file was.
    dialogs.Cancel();
    // The cancelled dialog is still recorded, making two shown, while the undo stack stays at the
    // one step already there.
    page->sewingStyleOpen->click();
    ASSERT_EQ(dialogs.Shown().size(), 2u);
    EXPECT_EQ(dialogs.Shown().back().folder, folder);
    EXPECT_EQ(Steps(), 1u);
}

TEST_F(SewingStylePage, AFileTheReaderRefusesOrACancelledDialogChangesNothing)
{
    // Carries the right extension but 300 equal bytes as content, so the refusal comes from
    // reading it. Closing flushes the bytes before the page opens the file.
    QFile damaged(folder + "Damaged.sew");
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray(300, '\x5a'));
    damaged.close();
    // Missing.SEW is never created, so it covers a path that cannot be opened. The last field
    // tells whether the case must add an error message; a cancel must stay silent.
    const struct {
        const char* what;
        QString path; // empty: the dialog is cancelled
        bool message;
    } cases[] = {{"damaged", folder + "Damaged.sew", true},
                 {"missing", folder + "Missing.SEW", true},
                 {"cancelled", QString(), false}};
    // Two styles whose widths differ from a new style's 5, so a load that reset or changed either
    // one before failing would show.
    Show({styles[1], styles[2]});
    for (const auto& c : cases) {
        // Messages add up over the cases: the count goes from 0 to 1, then to 2, and stays at 2
        // for the cancel.
        const size_t shown = messages.Shown().size();
        if (c.path.isEmpty()) dialogs.Cancel();
        else dialogs.Choose(c.path);
        page->sewingStyleOpen->click();
        EXPECT_EQ(styles[1]->name, "Cuff") << c.what;
        EXPECT_EQ(styles[2]->name, "Hem") << c.what;
        EXPECT_EQ(styles[1]->seamAllowance->allowanceWidth, 7.0f) << c.what;
        EXPECT_EQ(styles[2]->seamAllowance->allowanceWidth, 9.0f) << c.what;
        EXPECT_EQ(Steps(), 0u) << c.what;
        ASSERT_EQ(messages.Shown().size(), shown + (c.message ? 1 : 0)) << c.what;
        if (c.message) EXPECT_EQ(messages.Shown().back().text, "Failed to load Sewing Style preset") << c.what;
    }
    // The refused files were still chosen: their folder is kept; the cancel
    // left it.
    EXPECT_EQ(Stored("CurrentSEWFilePath"), folder);
}

TEST_F(SewingStylePage, SavesOfTwoStylesAreRefusedWithoutADialog)
{
    // Two selected styles are enough for the refusal. Each of the three save buttons must answer
    // with exactly one message, and the checks after the loop prove that no dialog opened and no
    // file was written.
    Show({styles[1], styles[2]});
    for (QAbstractButton* save : {page->sewingStyleSave, page->stitchSave, page->seamSave}) {
        const size_t shown = messages.Shown().size();
        save->click();
        ASSERT_EQ(messages.Shown().size(), shown + 1) << save->objectName().toStdString();
        EXPECT_EQ(messages.Shown().back().text, kTwoStylesRefused) << save->objectName().toStdString();
    }
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_EQ(Steps(), 0u);
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
}

TEST_F(SewingStylePage, OneStylesSewFileIsSavedThroughTheWindowsDialogUnderItsName)
{
    // A new style has its allowance switched off, so switching it on gives the file a value that a
    // load doing nothing could not reproduce.
    styles[1]->seamAllowance->shown = true;
    Show({styles[1]});
    const QString path = folder + "Cuff.sew";
    dialogs.Choose(path);
    page->sewingStyleSave->click();
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown().front().mode, FileDialog::Mode::SaveFile);
    // For a save, the request's folder field also carries the proposed file name, built from the
    // style's name: Cuff gives "Cuff.sew".
    EXPECT_TRUE(dialogs.Shown().front().folder.endsWith("/Cuff.sew")) << dialogs.Shown().front().folder.toStdString();
    EXPECT_TRUE(messages.Shown().empty());
    // Read back into a fresh style outside the library. Without a real load its width would be 5,
    // not the 7 that Cuff was given.
    SewingStyleProperty back;
    ASSERT_TRUE(back.LoadPreset(path));
    EXPECT_EQ(back.name, "Cuff");
    EXPECT_EQ(back.seamAllowance->allowanceWidth, 7.0f);
    EXPECT_TRUE(back.seamAllowance->shown);
    EXPECT_EQ(Stored("CurrentSEWFilePath"), folder);
    // Saving does not edit the document, so it leaves nothing to undo.
    EXPECT_EQ(Steps(), 0u);
}

// Each preset saved from one style and opened into another, through the
// page's buttons; the folder remembered under the file's own key.
TEST_F(SewingStylePage, StitchAndAllowancePresetsSaveFromOneStyleAndOpenIntoAnother)
{
    // Cuff is the source for both presets: an allowance switched on, 7 wide, and a first stitch
    // layer of three lines.
    styles[1]->seamAllowance->shown = true;
    styles[1]->multiStitch->GetStitchProperty(0)->lineCount = 3;
    // Pointers to members let one loop press different buttons of the page: c.save and c.open pick
    // the pair for the case.
    const struct {
        const char* what;
        QAbstractButton* SewingStylePropertyWidget::*open;
        QAbstractButton* SewingStylePropertyWidget::*save;
        const char* key;
        const char* upper;
        const char* lower;
        const char* file;
    } cases[] = {{"stitch", &SewingStylePropertyWidget::stitchOpen, &SewingStylePropertyWidget::stitchSave,
                  "CurrentMSTPFilePath", "*.MSTP", "*.mstp", "Triple.MSTP"},
                 {"allowance", &SewingStylePropertyWidget::seamOpen, &SewingStylePropertyWidget::seamSave,
                  "CurrentSAPFilePath", "*.SAP", "*.sap", "Wide.sap"}};
    for (const auto& c : cases) {
        // Each case shows two dialogs, a save and an open, so this is 0 for the stitch case and 2
        // for the allowance case.
        const size_t asked = dialogs.Shown().size();
        Show({styles[1]});
        dialogs.Choose(folder + c.file);
        (page->*c.save)->click();
        ASSERT_EQ(dialogs.Shown().size(), asked + 1) << c.what;
        EXPECT_EQ(dialogs.Shown().back().mode, FileDialog::Mode::SaveFile) << c.what;
        // Holds for the second case as well, although the first has already stored a folder: each
        // file type has its own key, and this one is still unset.
        EXPECT_EQ(dialogs.Shown().back().folder, programFolder) << c.what;
        const QString filter = dialogs.Shown().back().filter;
        EXPECT_TRUE(filter.contains(c.upper) && filter.contains(c.lower)) << c.what << filter.toStdString();
        EXPECT_TRUE(QFile::exists(folder + c.file)) << c.what;
        EXPECT_EQ(Stored(c.key), folder) << c.what;

        // Counted after the save, so the one step found further down belongs to the open alone.
        const size_t steps = Steps();
        Show({styles[2]});
        dialogs.Choose(folder + c.file);
        (page->*c.open)->click();
        EXPECT_EQ(dialogs.Shown().back().mode, FileDialog::Mode::OpenFile) << c.what;
        // The open starts in the folder that the save just stored under the same key.
        EXPECT_EQ(dialogs.Shown().back().folder, folder) << c.what;
        EXPECT_EQ(Steps(), steps + 1) << c.what;
    }
    EXPECT_EQ(styles[2]->multiStitch->GetStitchProperty(0)->lineCount, 3);
    // The allowance ends up named after its file, Wide.sap, and its width goes from Hem's 9 to
    // Cuff's 7. The style's own name, checked below, must stay Hem.
    EXPECT_EQ(styles[2]->seamAllowance->name, "Wide");
    EXPECT_TRUE(styles[2]->seamAllowance->shown);
    EXPECT_EQ(styles[2]->seamAllowance->allowanceWidth, 7.0f);
    EXPECT_EQ(styles[2]->name, "Hem");
    EXPECT_TRUE(messages.Shown().empty());
}

TEST_F(SewingStylePage, TheIconsFollowTheStitchPicturesRecomputedOnlyWhenAsked)
{
    // The base picture's size serves as a marker: an icon of 80 by 40 found later was drawn from
    // this file.
    QPixmap base(80, 40);
    base.fill(Qt::darkGray);
    ASSERT_TRUE(QDir().mkpath(programFolder + "Model/Cloth"));
    ASSERT_TRUE(base.save(programFolder + "Model/Cloth/SST_base.png"));
    Show({styles[1], styles[2]});
    for (SewingStyleProperty* style : {styles[1], styles[2]}) {
        // Old pictures are removed so that whatever is found after the signal was made by it. The
        // pointers are set to null because the page would otherwise meet deleted pixmaps.
        delete style->icon;
        style->icon = nullptr;
        delete style->multiStitch->thumbnail;
        style->multiStitch->thumbnail = nullptr;
    }
    // Emitted by the test in place of a stitch edit. This signal redraws the icons only, so the
    // deleted stitch pictures must still be null afterwards.
    Q_EMIT page->multiStitchPage->UpdateThumbnailSignal();
    for (SewingStyleProperty* style : {styles[1], styles[2]}) {
        ASSERT_TRUE(style->icon);
        EXPECT_EQ(style->icon->size(), QSize(80, 40));
        EXPECT_EQ(style->multiStitch->thumbnail, nullptr) << "the stitch picture is not recomputed";
    }
    ASSERT_TRUE(List()->Row(1)->Picture()->pixmap());
    EXPECT_EQ(List()->Row(1)->Picture()->pixmap()->size(), QSize(80, 40));
    // Plain may have no icon at all or one of another size; only an icon of the marker size would
    // mean it was redrawn.
    EXPECT_EQ(styles[0]->icon == nullptr || styles[0]->icon->size() != QSize(80, 40), true)
        << "an unselected style keeps its icon";

    // The second signal does rebuild the stitch pictures of the selected styles, and neither
    // signal adds an undo step.
    Q_EMIT page->multiStitchPage->RecalculateAndUpdateThumbnailSignal();
    for (SewingStyleProperty* style : {styles[1], styles[2]}) EXPECT_NE(style->multiStitch->thumbnail, nullptr);
    EXPECT_EQ(Steps(), 0u);
}

// The main window with a recording 3D view: what the dialogs do to its timer.
class TimedSewingStyleWindow : public Vestoria {
public:
    using Vestoria::Vestoria;
    // Code that asks the window for its 3D view gets the recorder. It is a member of this class,
    // so it is gone before the Vestoria part is destroyed.
    View3DBase* GetView3D() override { return &view3D; }
    VstTest::RecordingView3D view3D;
};

// Builds its own window instead of the shared one, because the recording view comes from an
// override in a derived class. Styles are handed straight to the page here, without a selection in
// the list.
class SewingStylePageTimer : public ::testing::Test {
protected:
    void SetUp() override
    {
        FillStartupVersionInfo(VersionInfo::Instance());
        previousSettings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, VstTest::MakeScratchFolder());
        previousConverter = InstallConverter(std::make_unique<AbsentConverterForSewingStylePage>());
        gLibrary.Initialize();
        window = std::make_unique<TimedSewingStyleWindow>(nullptr, nullptr, nullptr, QString());
        // The editor is added under the library's root only if it has no parent yet, so it is not
        // added a second time.
        if (PatternEditor* editor = gLibrary.GetPatternEditor())
            if (!editor->parent) gLibrary.root.AddChild(editor);
        // Not checked here; the test asserts it before using the page.
        page = dynamic_cast<SewingStylePropertyWidget*>(window->PropertyPage(12));
    }
    void TearDown() override
    {
        if (PatternEditor* editor = gLibrary.GetPatternEditor()) editor->ClearUndoStack();
        // The window goes while the library is still filled. The library's frame pointer is then
        // set to null, so that ClearAll cannot reach a destroyed window.
        window.reset();
        gLibrary.mainFrame = nullptr;
        gLibrary.ClearAll();
        InstallConverter(std::move(previousConverter));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, previousSettings);
    }

    VstTest::KeptVersionInfo keptVersion;
    QString previousSettings;
    std::unique_ptr<ConverterRunner> previousConverter;
    std::unique_ptr<TimedSewingStyleWindow> window;
    SewingStylePropertyWidget* page = nullptr;
    VstTest::ScriptedMessages messages;
    VstTest::ScriptedFileDialogs dialogs;
};

TEST_F(SewingStylePageTimer, TheTimerStopsForEveryDialogAndRefusalAndRunsAgainAfter)
{
    ASSERT_NE(page, nullptr);
    auto* a = new SewingStyleProperty;
    auto* b = new SewingStyleProperty;
    for (SewingStyleProperty* style : {a, b}) {
        gLibrary.sewingStyles->push_back(style);
        gLibrary.sewingStyleList.push_back(style);
    }
    ++a->referenceCount; // the store's default style
    page->SetElements({a});
    // The style's own save button is left out: its dialog is the window's, not the page's.
    for (QAbstractButton* button : {page->sewingStyleOpen, page->stitchOpen, page->stitchSave, page->seamOpen,
                                    page->seamSave}) {
        // Cleared for each button, so the log holds just the calls of one click.
        window->view3D.timer.clear();
        std::vector<bool> during;
        // The callback runs while the dialog is open and copies the timer log. At that moment it
        // must read {false}, stopped and not yet restarted; after the click it must read {false,
        // true}. If no dialog were shown, the copy would stay empty and the check would fail.
        dialogs.Add({QString(), QString(), [&] { during = window->view3D.timer; }});
        button->click();
        EXPECT_EQ(during, std::vector<bool>{false}) << button->objectName().toStdString();
        EXPECT_EQ(window->view3D.timer, (std::vector<bool>{false, true})) << button->objectName().toStdString();
    }
    // The refusal of two styles runs the timer again too.
    page->SetElements({a, b});
    window->view3D.timer.clear();
    page->seamSave->click();
    EXPECT_EQ(window->view3D.timer, (std::vector<bool>{false, true}));
    // Exactly one message in the whole test also shows that the five dialogs before it ended
    // without any.
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown().back().text, kTwoStylesRefused);
}

} // namespace
