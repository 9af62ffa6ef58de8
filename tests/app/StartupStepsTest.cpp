// The start-up's small steps: the argument string, the catalogues of a
// language, the client record's names, the application font and the quit.
#include "app/avatareditor/DialogAvatarEditorForm.h"
#include "app/startup/ApplicationFont.h"
#include "app/startup/ShutDown.h"
#include "app/startup/StartupArguments.h"
#include "app/startup/Translations.h"
#include "core/ClientInfo.h"
#include "core/CrashReport.h"
#include "core/Failure.h"
#include "core/Utility.h"
#include "document/Library.h"
#include "scene/SimulationProperties.h"
#include "support/TestSeams.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLocale>
#include <QMainWindow>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

using namespace Sartorine;

// The program path counts only when something follows it: alone, or with an empty argument right
// after it, the result is empty. With "a.zpac", "" and "b.zpac" after the path, the string stops
// after "a.zpac^" and "b.zpac" is dropped.
TEST(StartupArgumentString, EveryArgumentFollowedByAMarkUpToTheFirstEmptyOne)
{
    struct Case {
        QStringList arguments;
        QString expected;
    };
    const Case cases[] = {
        {{"/opt/vestoria"}, ""},
        {{"/opt/vestoria", "/home/u/a.zpac"}, "/opt/vestoria^/home/u/a.zpac^"},
        {{"/opt/vestoria", "-Test", "-Open", "b c.zpac"}, "/opt/vestoria^-Test^-Open^b c.zpac^"},
        {{"/opt/vestoria", "a.zpac", "", "b.zpac"}, "/opt/vestoria^a.zpac^"},
        {{"/opt/vestoria", "", "b.zpac"}, ""},
        {{}, ""},
    };
    for (const Case& c : cases) {
        // The joined arguments name the failing row, since the rows carry no name of their own.
        SCOPED_TRACE(c.arguments.join('|').toStdString());
        EXPECT_EQ(BuildStartupArgumentString(c.arguments), c.expected);
    }
}

namespace {

// The smallest catalogue the toolkit loads: its magic number and one empty
// message block.
void WriteCatalogue(const QString& path)
{
    static const unsigned char magic[] = {0x3C, 0xB8, 0x64, 0x18, 0xCA, 0xEF, 0x9C, 0x95,
                                          0xCD, 0x21, 0x1C, 0xBF, 0x60, 0xA1, 0xBD, 0xDD};
    // The size is passed because these bytes are not a terminated string.
    QByteArray bytes(reinterpret_cast<const char*>(magic), sizeof(magic));
    bytes += char(0x69); // message block
    // The block's length, 1, as four bytes with the high byte first. The explicit 4 is needed: the
    // literal begins with a zero byte and would otherwise be taken as empty.
    bytes += QByteArray("\0\0\0\1", 4);
    bytes += char(0x01); // end of message
    QFile file(path);
    // A failed assertion returns from this helper only. It is reported, but the calling test goes
    // on to its next statement.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file is closed, and its bytes written out, when it goes out of scope, so the catalogue
    // is complete before a translator reads it.
    file.write(bytes);
}

} // namespace

// Each row writes its catalogues to a scratch folder, installs for one language code and reads
// back which file each translator took. The two are independent: code 5000 with only the TavScene
// file present leaves the first empty and still loads the second.
TEST(StartupTranslations, EachCatalogueOfTheLanguageInstalledOnlyWhenItLoads)
{
    struct Case {
        int language;
        QStringList present;
        QString first; // file name the first translator loaded, empty for none
        QString second;
    };
    // Rows that expect nothing still have files present, so a wrong choice would show. Codes 5007
    // and 5004 must not take the Korean files, and 4999 must not load a name built with an empty
    // language suffix.
    const Case cases[] = {
        {5008,
         {"vestoria_pt_br.qm", "TavScene_pt_br.qm"},
         "vestoria_pt_br.qm",
         "TavScene_pt_br.qm"},
        {5007, {"vestoria_ko.qm", "TavScene_ko.qm"}, "", ""},
        {5000, {"TavScene_ko.qm"}, "", "TavScene_ko.qm"},
        {5009, {"vestoria_es.qm"}, "vestoria_es.qm", ""},
        {5004, {"vestoria_ko.qm", "TavScene_ko.qm"}, "", ""},
        {4999, {"vestoria_.qm", "TavScene_.qm"}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        const QString folder = VstTest::MakeScratchFolder();
        for (const QString& name : c.present) WriteCatalogue(folder + "/" + name);
        // New translators for each row, so a path loaded by one row can't pass for the result of
        // the next.
        QTranslator first;
        QTranslator second;
        const int installed = InstallTranslators(c.language, folder, first, second);
        // A translator that loaded nothing has an empty path, which gives the empty file name the
        // row expects.
        EXPECT_EQ(QFileInfo(first.filePath()).fileName(), c.first);
        EXPECT_EQ(QFileInfo(second.filePath()).fileName(), c.second);
        // The return value counts the catalogues that loaded: 0 + 1 = 1 for code 5000, 2 for code
        // 5008.
        EXPECT_EQ(installed, int(!c.first.isEmpty()) + int(!c.second.isEmpty()));
        // The translators remove themselves from the application as they go.
    }
}

TEST(StartupClientInfo, NamesOfTheCodesAndNothingOutsideTheTables)
{
    struct Case {
        int os, language, bits;
        const char* osName;
        const char* languageName;
        const char* bitName;
    };
    // The last three rows probe the edges of the tables: 2009 is one past the last Windows code
    // listed here, 2099 one before the Linux code, 2206 one past the last Mac code. Each must give
    // an empty name, not a neighbour's.
    const Case cases[] = {
        {2100, 5007, 3001, "OS_LINUX", "LANGUAGE_ENGLISH", "64 Bit"},
        {2000, 5000, 3000, "OS_WIN_NT", "LANGUAGE_KOREAN", "32 Bit"},
        {2205, 5009, 3002, "OS_MAC_OSX_10_10", "LANGUAGE_SPANISH", "128 Bit"},
        {2008, 5008, 3002, "OS_WIN_10", "LANGUAGE_PORTUGUESE", "128 Bit"},
        {2009, 5010, 3003, "", "", ""},
        {2099, 4999, 2999, "", "", ""},
        {2206, 0, 0, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.os);
        ClientInfo info;
        info.osType = c.os;
        info.language = c.language;
        info.processBitType = c.bits;
        EXPECT_EQ(info.GetOSName(), QString(c.osName));
        EXPECT_EQ(info.GetLanguageName(), QString(c.languageName));
        EXPECT_EQ(info.GetProcessBitName(), QString(c.bitName));
    }
}

// The processor text ends up as the machine model, cut from 200 characters to 64. Those take 128
// bytes in UTF-8, and the cut leaves no half character at the end.
TEST(StartupClientInfo, FilledFromTheSystemWithBoundedTextsAndNoIdentity)
{
    SystemDescription system;
    system.osType = 2100;
    system.language = 5004;
    system.processBitType = 3001;
    system.processor = QString(200, QChar(0x00e9)); // two bytes each in UTF-8
    system.graphicsCardModel = "llvmpipe";
    system.memorySize = "16000 MB";
    system.resolution = "1280x1024";
    const ClientInfo info = ClientInfo::FromSystem(system);
    EXPECT_EQ(info.osType, 2100);
    EXPECT_EQ(info.language, 5004);
    EXPECT_EQ(info.processBitType, 3001);
    EXPECT_EQ(info.machineModel, QString(64, QChar(0x00e9)));
    EXPECT_EQ(info.graphicsCardModel, QString("llvmpipe"));
    EXPECT_EQ(info.resolution, QString("1280x1024"));
    // Nothing in the system description feeds these five fields, so they must still be empty after
    // the fill.
    for (const QString& identity :
         {info.userId, info.publicIp, info.privateIp, info.machineSerial, info.hardwareId})
        EXPECT_TRUE(identity.isEmpty());
}

// The application font is shared by the whole test program. It is saved when the fixture is
// constructed, before the test body can change it, and put back afterwards so later tests draw
// with the font they expect.
class StartupFont : public ::testing::Test {
protected:
    void TearDown() override { QApplication::setFont(savedFont); }
    QFont savedFont = QApplication::font();
    VstTest::ScriptedMessages messages;
};

TEST_F(StartupFont, FirstInstalledCandidateAt11PixelsAntialiased)
{
    const QStringList families = QFontDatabase().families();
    QString expected;
    // The expected name is worked out from the candidate list in order, so the test holds
    // whichever fonts the machine has, including none of them.
    for (const QString& c : ApplicationFontCandidates())
        if (IsFontInstalled(c)) {
            expected = c;
            break;
        }
    const QString chosen = SelectApplicationFont();
    EXPECT_EQ(chosen, expected);
    EXPECT_EQ(QApplication::font().pixelSize(), 11);
    // The strategy is a set of flags, so the one bit is masked out before comparing.
    EXPECT_EQ(QApplication::font().styleStrategy() & QFont::PreferAntialias,
              QFont::PreferAntialias);
    // With no candidate installed exactly one message is shown; otherwise none is, and the
    // application font carries the chosen family.
    if (chosen.isEmpty()) {
        ASSERT_EQ(messages.Shown().size(), 1u);
        EXPECT_EQ(messages.Shown()[0].text, QString("Font does not exist on your System..!!"));
    } else {
        EXPECT_TRUE(messages.Shown().empty());
        EXPECT_EQ(QApplication::font().family(), chosen);
    }
}

TEST_F(StartupFont, ExactNamesCountAndTheKoreanGothicNameFindsItsFamily)
{
    const QStringList families = QFontDatabase().families();
    ASSERT_FALSE(families.isEmpty());
    EXPECT_TRUE(IsFontInstalled(families.first()));
    // The case is switched to get a different spelling of an installed name: "Arial" would become
    // "ARIAL", while a name already in capitals is lowered.
    EXPECT_FALSE(IsFontInstalled(families.first().toUpper() == families.first()
                                     ? families.first().toLower()
                                     : families.first().toUpper()));
    EXPECT_FALSE(IsFontInstalled("No Such Family 7f3a"));
    // The machine's Korean Gothic face is listed under its Latin name; the
    // Korean name of the candidate list is another name of it.
    if (!families.contains("NanumGothic")) GTEST_SKIP() << "fonts-nanum is not installed";
    EXPECT_TRUE(IsFontInstalled(QString::fromUtf8("나눔고딕")));
}

// Both the report path and the main window pointer are globals. Clearing the pointer here keeps a
// later test from reaching a window that this one left behind, even after a failure.
class StartupQuit : public ::testing::Test {
protected:
    void SetUp() override { previousReport = gLibrary.CurrentBugReportPath; }
    void TearDown() override
    {
        gLibrary.CurrentBugReportPath = previousReport;
        gMainWindow = nullptr;
    }
    QString previousReport;
    VstTest::EmptyWorkFolders work;
};

TEST_F(StartupQuit, BeforeTheMainWindowAFreshReportAndAnEmptyDocument)
{
    // The folder does not exist, so a file found at the path afterwards must come from a newly
    // made report.
    gLibrary.CurrentBugReportPath = "/nonexistent/BugReport_old.txt";
    // One preset is added so that the empty list checked below proves the document was reset.
    gLibrary.simulationPresets.emplace_back();
    // This window is never put in gMainWindow, so the shutdown must leave it alone; the guarded
    // pointer would turn null if it were destroyed.
    QMainWindow unrelated;
    QPointer<QMainWindow> alive(&unrelated);

    RunShutDown();

    EXPECT_NE(gLibrary.CurrentBugReportPath, QString("/nonexistent/BugReport_old.txt"));
    EXPECT_TRUE(QFileInfo(gLibrary.CurrentBugReportPath).isFile())
        << gLibrary.CurrentBugReportPath.toStdString();
    EXPECT_TRUE(gLibrary.CurrentBugReportPath.startsWith(GetPrivateTempFolder() + "/BugReport_"));
    EXPECT_TRUE(gLibrary.simulationPresets.empty());
    EXPECT_FALSE(alive.isNull());
    // The report stays on disk after the shutdown, so the test removes it.
    QFile::remove(gLibrary.CurrentBugReportPath);
}

TEST_F(StartupQuit, TheMainWindowIsDeletedAndThePointerCleared)
{
    // Allocated on the heap because RunShutDown deletes it. The guarded pointer turns null on
    // destruction, which lets the test check this without touching the freed window.
    auto* window = new QMainWindow;
    QPointer<QMainWindow> watched(window);
    gMainWindow = window;
    RunShutDown();
    EXPECT_TRUE(watched.isNull());
    EXPECT_EQ(gMainWindow, nullptr);
    QFile::remove(gLibrary.CurrentBugReportPath);
}

// On a desktop whose numbers take a comma the avatar editor's sizes still
// show and read with a point, as every drawn length and file writes them.
TEST(ProgramNumberFormat, OnACommaDesktopSizesShowAndReadWithAPoint)
{
    // A default-constructed locale is a copy of the current default. The guard puts it back on
    // every way out of the test, after the dialog declared later is gone.
    const QLocale kept;
    const auto restore = qScopeGuard([&] { QLocale::setDefault(kept); });
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // This must come after the German default, which it has to override, and before the dialog is
    // built, because widgets take their locale when they are created. With German numbers the box
    // would show "71,27".
    UseProgramNumberFormat();
    QDialog dialog;
    Ui_DialogAvatarEditor form;
    form.setupUi(&dialog);
    QDoubleSpinBox* width = form.doubleSpinBoxFatness;
    width->setRange(0.0, 1000.0);
    width->setDecimals(2);
    width->setValue(71.27);
    EXPECT_EQ(width->text().toStdString(), "71.27");
    dialog.show();
    width->setFocus();
    // Selecting the old text makes the typed digits replace "71.27" instead of being inserted into
    // it.
    width->selectAll();
    QTest::keyClicks(width, "65.5");
    // Return makes the box take the typed text as its value. In German the point separates
    // thousands, so this also checks reading, not just display.
    QTest::keyClick(width, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(width->value(), 65.5);
}
