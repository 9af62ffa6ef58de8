// The main window's periphery commands offscreen, in fresh settings: the
// language, unit, mesh and stitch writers and their restart notice, the
// print and preview of the pattern window through the one printer, the help
// links from the installation's settings over HTTPS, the arrangement
// reversal as one undo step, and the menu capture of the UI tests driven
// tick by tick.
#include "SaveFixture.h"
#include "app/dialogs/PrintDialog.h"
#include "app/preferences/DialogPreference.h"
#include "app/startup/ProgramLauncher.h"
#include "core/UrlOpener.h"
#include "cloth/ClothController.h"
#include "pattern/pieces/Pattern.h"
#include "support/PatternGrid.h"
#include "support/SettingsOrg.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSettings>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace Sartorine;

namespace {

using VstTest::Org;

class PeripheryWindow : public Vestoria {
public:
    using Vestoria::Vestoria;
    View2DBase* GetView2D() override { return &recording2D; }
    VstTest::RecordingView2D recording2D;
};

class RecordingUrlOpener : public UrlOpener {
public:
    explicit RecordingUrlOpener(QList<QUrl>* opened) : opened(opened) {}
    bool Open(const QUrl& url) override
    {
        *opened << url;
        return false; // no browser: nothing may follow from it
    }
    QList<QUrl>* opened;
};

class PeripheryLauncher : public ProgramLauncher {
public:
    explicit PeripheryLauncher(QStringList* starts) : starts(starts) {}
    bool StartDetached(const QString& program, const QStringList& arguments) override
    {
        *starts << program + " " + arguments.join(' ');
        return true;
    }
    // The end is reported at once.
    bool StartWatched(const QString& program, const QStringList& arguments, QObject*,
                      Finished finished) override
    {
        *starts << program + " " + arguments.join(' ');
        if (finished) finished(0, QProcess::NormalExit);
        return true;
    }
    QStringList* starts;
};

const char kPeripheryRestart[] = "You need to restart the program for the changes to take effect.";

class Periphery : public VstTest::SaveDocument<PeripheryWindow> {
protected:
    static QSettings Preference() { return QSettings(Org(), "preference"); }
    VstTest::ScriptedMessages boxes;
};

} // namespace

TEST_F(Periphery, TheLanguageIsStoredForTheNextStartAndOnlyAChangeWritesTheGroupAndSaysSo)
{
    const QString group = "menu_Setting/menuLanguage/check/";
    QAction* english = window->actionEnglish;
    ASSERT_TRUE(english->actionGroup());
    const struct Case {
        const char* type; // "type" as the start wrote it; null: none
        bool changes;
    } cases[] = {{"English", false}, {"Korean", true}, {nullptr, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type ? c.type : "no type");
        Preference().clear();
        const size_t before = boxes.Shown().size();
        {
            QSettings p = Preference();
            if (c.type) p.setValue(group + "type", QString(c.type));
            p.setValue(group + "actionKorean", 2);
        }
        english->trigger();
        QSettings p = Preference();
        EXPECT_EQ(p.value(group + "actionEnglish").toInt(), 2);
        if (c.changes) {
            ASSERT_EQ(boxes.Shown().size(), before + 1);
            EXPECT_EQ(boxes.Shown().back().text, kPeripheryRestart);
            for (QAction* action : english->actionGroup()->actions())
                EXPECT_EQ(p.value(group + action->objectName()).toInt(), action == english ? 2 : 0)
                    << action->objectName().toStdString();
        } else {
            EXPECT_EQ(boxes.Shown().size(), before);
            EXPECT_EQ(p.value(group + "actionKorean").toInt(), 2) << "nothing more written";
        }
    }
}

TEST_F(Periphery, UnitMeshAndStitchWritersStoreKnownValuesAndOnlyUnitAndMeshSaySo)
{
    const struct Case {
        const char* name;
        std::function<void(Vestoria&)> write;
        const char* key;
        QVariant stored; // invalid: nothing written
        bool notice;
    } cases[] = {
        {"inch", [](Vestoria& w) { w.SaveUnitPreference(2); }, "Etc/Unit", QString("in"), true},
        {"millimetre", [](Vestoria& w) { w.SaveUnitPreference(4); }, "Etc/Unit", QString("mm"),
         true},
        {"unit 5", [](Vestoria& w) { w.SaveUnitPreference(5); }, "Etc/Unit", QVariant(), true},
        {"quad", [](Vestoria& w) { w.SaveMeshTypePreference(1); }, "Etc/Mesh", QString("quad"),
         true},
        {"mesh 2", [](Vestoria& w) { w.SaveMeshTypePreference(2); }, "Etc/Mesh", QVariant(), true},
        {"stitch", [](Vestoria& w) { w.SaveStitchPropertyPreference(true); }, "Etc/StitchProperty",
         QString("true"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Preference().clear();
        const size_t before = boxes.Shown().size();
        c.write(*window);
        const QVariant stored = Preference().value(c.key);
        EXPECT_EQ(stored.isValid(), c.stored.isValid());
        if (c.stored.isValid()) EXPECT_EQ(stored.toString(), c.stored.toString());
        EXPECT_EQ(boxes.Shown().size() - before, c.notice ? 1u : 0u);
    }
    // The dialog's check box keeps the stitch properties at once, silently.
    Preference().clear();
    const bool kept = gLibrary.keepStitchProperty;
    gLibrary.keepStitchProperty = false;
    const size_t before = boxes.Shown().size();
    {
        DialogPreference dialog(window.get());
        // The form keeps the box hidden; its slot is what stores it.
        ASSERT_FALSE(dialog.checkBoxKeepTheLatestStitchProperties->isChecked());
        dialog.checkBoxKeepTheLatestStitchProperties->setChecked(true);
        dialog.OnKeepStitchProperty();
    }
    EXPECT_TRUE(gLibrary.keepStitchProperty);
    EXPECT_EQ(Preference().value("Etc/StitchProperty").toString(), "true");
    EXPECT_EQ(boxes.Shown().size(), before);
    gLibrary.keepStitchProperty = kept;
}

TEST_F(Periphery, PrintingGoesThroughTheOnePrinterWhosePaperIsOfferedAgain)
{
    MakeGarment();
    const QString pdf = folder + "/patterns.pdf";
    std::vector<QPrinter*> printers;
    std::vector<QPageSize::PageSizeId> offered;
    bool accept = false;
    struct Restore {
        PrintDialog::Presenter previous;
        ~Restore() { PrintDialog::SetPresenter(std::move(previous)); }
    } restore{PrintDialog::SetPresenter(
        [&](QPrinter& printer, QWidget* parent, const PrintDialog::Setup& setup) {
            EXPECT_EQ(parent, window.get());
            EXPECT_EQ(setup.title, "Print");
            EXPECT_TRUE(setup.extraOptions.testFlag(QAbstractPrintDialog::PrintPageRange));
            EXPECT_TRUE(setup.extraOptions.testFlag(QAbstractPrintDialog::PrintCollateCopies));
            printers.push_back(&printer);
            offered.push_back(printer.pageLayout().pageSize().id());
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setPageSize(QPageSize(QPageSize::A5));
            return accept;
        })};
    window->OnPrint();
    EXPECT_FALSE(QFileInfo::exists(pdf)) << "cancelled: nothing printed";
    accept = true;
    window->OnPrint();
    ASSERT_TRUE(QFileInfo::exists(pdf));
    EXPECT_GT(QFileInfo(pdf).size(), 0);
    // The page went to the editor at the device's size.
    EXPECT_EQ(editor.camera.viewport[2], printers.back()->width());
    EXPECT_EQ(editor.camera.viewport[3], printers.back()->height());
    ASSERT_EQ(printers.size(), 2u);
    EXPECT_EQ(printers[0], printers[1]);
    EXPECT_EQ(offered[1], QPageSize::A5) << "the paper chosen before is offered again";
    EXPECT_EQ(&window->Printer(), printers[0]) << "the 3D print uses the same printer";
}

TEST_F(Periphery, ThePreviewPaintsThePatternsWheneverItAsksAgain)
{
    MakeGarment();
    int paints = 0;
    QSize lastPage;
    struct Restore {
        PrintPreview::Presenter previous;
        ~Restore() { PrintPreview::SetPresenter(std::move(previous)); }
    } restore{PrintPreview::SetPresenter([&](QPrintPreviewDialog& dialog) {
        EXPECT_EQ(dialog.parent(), window.get());
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, [&](QPrinter* printer) {
            ++paints;
            lastPage = QSize(printer->width(), printer->height());
            EXPECT_EQ(editor.camera.viewport[2], printer->width()) << "painted before this";
        });
        auto* preview = dialog.findChild<QPrintPreviewWidget*>();
        ASSERT_NE(preview, nullptr);
        preview->updatePreview();
        EXPECT_EQ(paints, 1);
        const QSize portrait = lastPage;
        preview->setOrientation(QPrinter::Landscape);
        EXPECT_EQ(paints, 2) << "a page set-up change asks for the pages again";
        EXPECT_EQ(lastPage, portrait.transposed());
    })};
    window->OnPrintPreview();
    EXPECT_EQ(paints, 2);
}

TEST_F(Periphery, HelpLinksOpenTheirSetAddressesOverHttpsAndSaySoWhenNoneIsSet)
{
    QList<QUrl> opened;
    struct RestoreOpener {
        std::unique_ptr<UrlOpener> previous;
        ~RestoreOpener() { InstallUrlOpener(std::move(previous)); }
    } restore{InstallUrlOpener(std::make_unique<RecordingUrlOpener>(&opened))};
    const struct Link {
        const char* slot;
        const char* key;
    } links[] = {
        {"OnEnglishManual", "EnglishManual"},
        {"OnKoreanManual", "KoreanManual"},
        {"OnJapaneseManual", "JapaneseManual"},
        {"OnChineseManual", "ChineseManual"},
        {"OnEnglishTutorial", "EnglishTutorial"},
        {"OnKoreanTutorial", "KoreanTutorial"},
        {"OnPartnerManual", "PartnerManual"},
        {"OnClickedFAQButton", "FAQ"},
        {"OnClickedQAButton", "QA"},
        {"OnClickedWhatsNewButton", "WhatsNew"},
        {"OnClickCreate3DBodyModel", "Create3DBodyModel"},
    };
    const char kNone[] = "No address is set for this page.";
    for (const Link& link : links) {
        SCOPED_TRACE(link.slot);
        opened.clear();
        Preference().clear();
        const size_t before = boxes.Shown().size();
        ASSERT_TRUE(QMetaObject::invokeMethod(window.get(), link.slot));
        EXPECT_TRUE(opened.isEmpty());
        ASSERT_EQ(boxes.Shown().size(), before + 1);
        EXPECT_EQ(boxes.Shown().back().text, kNone);

        Preference().setValue(QString("Help/") + link.key,
                              QString("%1.example:1975/e8c4a0b6?page=2").arg(link.key));
        ASSERT_TRUE(QMetaObject::invokeMethod(window.get(), link.slot));
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(opened[0].toString(),
                  QString("https://%1.example:1975/e8c4a0b6?page=2").arg(link.key).toLower());
        EXPECT_EQ(boxes.Shown().size(), before + 1) << "a browser that fails says nothing";
    }
    // A named scheme is replaced; a host with user details or none at all is
    // no address.
    const struct Setting {
        const char* stored;
        const char* opened; // null: the message, nothing opened
    } settings[] = {
        {"http://faq.example/support/faq", "https://faq.example/support/faq"},
        {"faq.example", "https://faq.example/"},
        {"someone:secret@faq.example/x", nullptr},
        {"/support/faq", nullptr},
        {"   ", nullptr},
    };
    for (const Setting& s : settings) {
        SCOPED_TRACE(s.stored);
        opened.clear();
        Preference().setValue("Help/FAQ", QString(s.stored));
        const size_t before = boxes.Shown().size();
        window->action_FAQ->trigger();
        if (s.opened) {
            ASSERT_EQ(opened.size(), 1);
            EXPECT_EQ(opened[0].toString(), s.opened);
            EXPECT_EQ(boxes.Shown().size(), before);
        } else {
            EXPECT_TRUE(opened.isEmpty());
            EXPECT_EQ(boxes.Shown().size(), before + 1);
        }
    }
}

TEST_F(Periphery, ReversingTheArrangementFollowsTheFirstSelectedPatternAsOneUndoStep)
{
    Fabric* fabric = NewFabric("Cotton");
    auto cloth = std::make_unique<ClothController>();
    std::vector<Pattern*> patterns;
    for (float x : {0.0f, 150.0f, 300.0f, 450.0f}) {
        Pattern* p = VstTest::AddRectanglePattern(editor, fabric, x, 0.0f);
        cloth->patterns.push_back(p);
        p->clothController = cloth.get();
        patterns.push_back(p);
    }
    gLibrary.currentClothController = cloth.get();
    // Three selected with true, false, false; the fourth, unselected, true.
    const bool flags[] = {true, false, false, true};
    for (size_t i = 0; i < patterns.size(); ++i) {
        patterns[i]->SetReverseLeftRight(flags[i]);
        patterns[i]->SetReverseUpDown(flags[i]);
        if (i < 3) patterns[i]->Select();
    }
    const auto leftRight = [&] {
        std::vector<bool> v;
        for (Pattern* p : patterns) v.push_back(p->GetReverseLeftRight());
        return v;
    };
    // The first piece draped (moved off its placement): the reversal places
    // it again, its undo gives the drape back, the redo the placement.
    Pattern* first = patterns[0];
    VstTest::MakePatternGrid(*first, 2, 2, 10.0f, Vector2(0, 0));
    first->ResetVertexFlags(true);
    const auto shapeOfFirst = [&] {
        return std::vector<Vector3>(first->Mesh3D::vertices.get(),
                                    first->Mesh3D::vertices.get() + first->Mesh3D::vertexCount);
    };
    const auto largestGap = [](const std::vector<Vector3>& x, const std::vector<Vector3>& y) {
        float gap = x.size() == y.size() ? 0.0f : 1e9f;
        for (size_t i = 0; i < x.size() && i < y.size(); ++i) gap = std::max(gap, (x[i] - y[i]).Length());
        return gap;
    };
    std::vector<Vector3> draped = shapeOfFirst();
    ASSERT_FALSE(draped.empty());
    for (size_t i = 0; i < draped.size(); ++i) draped[i] += Vector3(3.0f, 40.0f + float(i), -7.0f);
    std::copy(draped.begin(), draped.end(), first->Mesh3D::vertices.get());
    first->draped = 1;

    const size_t steps = editor.undoStack.size();
    window->OnArrangeReverseX();
    EXPECT_EQ(leftRight(), (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(editor.undoStack.size(), steps + 1);
    EXPECT_TRUE(patterns[0]->GetReverseUpDown()) << "the other flag is left";
    const std::vector<Vector3> placed = shapeOfFirst();
    ASSERT_GT(largestGap(placed, draped), 1.0f) << "placed again";
    editor.Undo();
    EXPECT_EQ(leftRight(), (std::vector<bool>{true, false, false, true}));
    EXPECT_LT(largestGap(shapeOfFirst(), draped), 1e-4f) << "the drape back";
    EXPECT_TRUE(first->draped);
    editor.Redo();
    EXPECT_EQ(leftRight(), (std::vector<bool>{false, false, false, true}));
    EXPECT_LT(largestGap(shapeOfFirst(), placed), 1e-4f) << "the reversal's placement again";

    window->OnArrangeReverseY();
    EXPECT_FALSE(patterns[0]->GetReverseUpDown() || patterns[1]->GetReverseUpDown() ||
                 patterns[2]->GetReverseUpDown());
    EXPECT_EQ(editor.undoStack.size(), steps + 2);

    // Without a 2D editor the flags change and no step exists.
    window->recording2D.editor = nullptr;
    window->OnArrangeReverseX();
    EXPECT_EQ(leftRight(), (std::vector<bool>{true, true, true, true}));
    EXPECT_EQ(editor.undoStack.size(), steps + 2);
    window->recording2D.editor = &editor;

    // Nothing selected: nothing changes.
    for (Pattern* p : patterns) p->Deselect();
    window->OnArrangeReverseX();
    EXPECT_EQ(leftRight(), (std::vector<bool>{true, true, true, true}));

    editor.ClearUndoStack();
    gLibrary.currentClothController = nullptr;
    for (Pattern* p : patterns) p->clothController = nullptr;
    cloth->patterns.Clear(false);
    cloth.reset();
}

namespace {

class MenuCapture : public Periphery {
protected:
    void SetUp() override
    {
        Periphery::SetUp();
        previousLauncher = InstallLauncher(std::make_unique<PeripheryLauncher>(&starts));
        // Three menus of the bar only.
        // The form's menus (with their submenus) out of the bar meanwhile.
        for (QMenu* menu :
             window->myMenuBar->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) {
            kept.push_back(menu);
            menu->setParent(nullptr, menu->windowFlags());
        }
        for (const char* name : {"menuA", "menuB", ""}) {
            auto* menu = new QMenu(window->myMenuBar);
            menu->setObjectName(name);
            menu->addAction(QString("Entry of ") + name);
            window->myMenuBar->addMenu(menu);
        }
    }
    void TearDown() override
    {
        for (QMenu* menu : kept) menu->setParent(window->myMenuBar, menu->windowFlags());
        InstallLauncher(std::move(previousLauncher));
        Periphery::TearDown();
    }
    // A folder of nine or more parts at the separator, made below the test's.
    QString DeepFolder() const { return folder + "/a/b/c/d/e/f/g/"; }
    QString Program() const { return QDir(folder).filePath("compare.sh"); }
    void AllowProgram()
    {
        QFile file(Program());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                            QFileDevice::ExeOwner);
        Preference().setValue("Automation/AllowedPrograms", QStringList{Program()});
        Preference().setValue("Automation/UiCompareProgram", Program());
    }

    QStringList starts;
    std::unique_ptr<ProgramLauncher> previousLauncher;
    std::vector<QMenu*> kept;
};

} // namespace

TEST_F(MenuCapture, OneMenuPerTickThenTheComparisonWhoseEndClosesTheWindow)
{
    AllowProgram();
    const QString capture = DeepFolder();
    window->show();
    window->SetUiTestCapture(capture, "run-7");
    window->StartUiTestCapture();
    ASSERT_TRUE(window->UiTestTimer());
    EXPECT_TRUE(window->UiTestTimer()->isActive());
    EXPECT_EQ(window->UiTestTimer()->interval(), 1000);
    // The bar's own three, and what Qt keeps below it besides.
    const QList<QMenu*> menus = window->UiTestMenus();
    QStringList names;
    for (QMenu* menu : menus) names << menu->objectName();
    ASSERT_GE(menus.size(), 3);
    EXPECT_TRUE(names.contains("menuA") && names.contains("menuB") && names.contains(""));
    for (int tick = 0; tick < menus.size(); ++tick) {
        SCOPED_TRACE(tick);
        EXPECT_FALSE(QFileInfo::exists(capture + names[tick] + ".png") && names[tick] != "");
        window->OnCaptureTimerOut();
        EXPECT_TRUE(menus[tick]->isVisible());
        if (tick > 0) EXPECT_FALSE(menus[tick - 1]->isVisible());
        EXPECT_TRUE(QFileInfo::exists(capture + names[tick] + ".png"));
        EXPECT_TRUE(starts.isEmpty());
    }
    EXPECT_FALSE(QImage(capture + "menuA.png").isNull());
    EXPECT_TRUE(window->isVisible());
    window->OnCaptureTimerOut();
    EXPECT_FALSE(window->UiTestMenus().back()->isVisible());
    EXPECT_FALSE(window->UiTestTimer()->isActive());
    const QStringList parts = capture.split('/');
    ASSERT_EQ(starts.size(), 1);
    const QStringList arguments{parts[4], parts[7], parts[8], "UI-Test", "run-7"};
    EXPECT_EQ(starts[0], QFileInfo(Program()).canonicalFilePath() + " " + arguments.join(' '));
    EXPECT_FALSE(window->isVisible()) << "the comparison's end closed the window";
}

TEST_F(MenuCapture, AShortFolderOrAProgramOffTheAllowListClosesWithoutComparing)
{
    const struct Case {
        const char* name;
        bool shortFolder;
        bool allowed;
    } cases[] = {{"short folder", true, true}, {"not allowed", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        starts.clear();
        Preference().clear();
        if (c.allowed)
            AllowProgram();
        else
            Preference().setValue("Automation/UiCompareProgram", "/bin/sh");
        window->show();
        const QString capture = c.shortFolder ? folder + "/short/" : DeepFolder();
        ASSERT_EQ(capture.split('/').size() < 9, c.shortFolder);
        window->SetUiTestCapture(capture, "x");
        window->StartUiTestCapture();
        for (int tick = 0; tick <= window->UiTestMenus().size(); ++tick)
            window->OnCaptureTimerOut();
        EXPECT_TRUE(starts.isEmpty());
        EXPECT_FALSE(window->isVisible());
    }
}
