/*
 * Checks the crash report from message text to posted form and opened answer, against an HTTP
 * server that the test runs on the loopback address. The fixture writes that server's base address
 * into the settings. The tests then send a report directly, by a dialog button or through a failed
 * check, wait until the request arrives and read its fields back. Two tests without the fixture
 * look at the field list alone and need no network. The service address and the plain http
 * allowance outlive a single call, so each test starts from what SetUp sets.
 */
#include "core/CrashReport.h"

#include "core/DialogMessageBox.h"
#include "core/Failure.h"
#include "core/VersionInfo.h"
#include "support/LocalReportServer.h"
#include "support/TestSeams.h"

#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QSettings>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>

using namespace Sartorine;
using VstTest::Field;
using VstTest::LocalReportServer;
using VstTest::ReceivedRequest;

namespace {

// A receiver that hands the answer on as the dialog does and counts answers.
class CountingReceiver : public QObject {
    Q_OBJECT
public:
    int replies = 0;
public Q_SLOTS:
    // The count goes up after the address has been handled. A test that sees replies == 1
    // therefore knows that the decision to open or not has already been made.
    void OnReplyFinished(QNetworkReply* reply)
    {
        OpenUrlFromReply(reply);
        ++replies;
    }
};

// Returns the first value stored under the key. A key that is absent fails the test as well as
// giving an empty string, so a case that expects an empty value cannot pass just because the field
// was left out.
QString FieldOf(const CrashReportFields& fields, const QString& key)
{
    for (const auto& f : fields)
        if (f.first == key) return f.second;
    ADD_FAILURE() << "no field " << key.toStdString();
    return QString();
}

// The service address is a setting of the identity the program starts with;
// the program folder is a scratch folder, so no address file of another test
// or of the build folder is read.
class CrashReportPost : public ::testing::Test {
protected:
    // The order matters: the settings are stored under the organization name, which is there only
    // once the version info is filled, and they must be kept before SetServiceAddress overwrites
    // the address.
    void SetUp() override
    {
        FillStartupVersionInfo(VersionInfo::Instance());
        keptSettings = std::make_unique<VstTest::KeptSettings>(
            VersionInfo::Instance().GetOrganizationName(), "preference");
        SetCrashReportPlainLoopbackAllowed(true);
        SetServiceAddress(server.Base());
    }
    // Runs before the fixture's members are destroyed, so the settings are let go while the
    // identity that names them is still filled in. The allowance is switched off here because it
    // is not a member and would stay on for later tests.
    void TearDown() override
    {
        SetCrashReportPlainLoopbackAllowed(false);
        keptSettings.reset();
    }
    static void SetServiceAddress(const QString& base)
    {
        QSettings(VersionInfo::Instance().GetOrganizationName(), "preference")
            .setValue("ReportServerUrl", base);
    }
    // Runs the event loop while it waits, since Qt's network calls make no progress in a blocked
    // thread. It is true for n or more requests and false after five seconds, so a test that means
    // exactly n must check the size itself.
    bool WaitForRequests(size_t n)
    {
        return QTest::qWaitFor([&] { return server.requests.size() >= n; }, 5000);
    }

    // Declared first and so destroyed last, after everything that may still depend on the filled
    // version info.
    VstTest::KeptVersionInfo keptVersion;
    VstTest::ProgramFolder program{VstTest::MakeScratchFolder()};
    // Held by pointer because it needs the organization name, which is not known until SetUp has
    // run.
    std::unique_ptr<VstTest::KeptSettings> keptSettings;
    LocalReportServer server;
    VstTest::OpenedUrls opened;
};

} // namespace

TEST_F(CrashReportPost, DialogPostsFormBodyWithOnlyTheAttachedReportAndOpensTheAnswer)
{
    const QString report = VstTest::WriteScratchFile("BugReport.txt", "stack size: 2, curStackPos: 1\n[0] first\n");
    // The path of this file goes into the message text but is never attached. If the report were
    // chosen by searching the message for a path, its content would turn up in Contents.
    const QString decoy = VstTest::WriteScratchFile("private.txt", "do not send");
    server.answer = (server.Base() + "/report/42").toLatin1();

    // The fatal kind, the one that offers the crash report; the form takes
    // whatever code and text the message holds.
    DialogMessageBox box("Error code : E12004 - Image Loading Error! " + decoy, 9, nullptr, QString());
    box.SetAttachedReportPath(report);
    ASSERT_TRUE(box.ClickButton("REPORT CRASH"));
    // Asserted rather than expected, because the next line takes the first request by reference.
    ASSERT_TRUE(WaitForRequests(1));
    const ReceivedRequest& r = server.requests[0];

    EXPECT_EQ(r.method, QByteArray("POST"));
    EXPECT_EQ(r.target, QByteArray("/api/errorlog")); // nothing in the address
    EXPECT_EQ(r.contentType, QByteArray("application/x-www-form-urlencoded"));

    // The items come back in the order of the body, so this one comparison checks the names, their
    // order and that no further field is sent.
    QStringList keys;
    for (const auto& item : QUrlQuery(QString::fromLatin1(r.body)).queryItems()) keys << item.first;
    EXPECT_EQ(keys, QStringList({"ProductFullName", "OSType", "OSName", "Language", "LanguageName",
                                 "ProcessBitType", "ProcessBitName", "Version",
                                 "GraphicCardModelName", "MemorySize", "Resolution", "MacModelName",
                                 "CPU", "ErrorCode", "ErrorMessage", "Contents"}));
    EXPECT_EQ(Field(r, "ProductFullName"), QString("Vestoria 4 Dorozuro"));
    EXPECT_EQ(Field(r, "Version"), QString("1.4.42.8440"));
    EXPECT_EQ(Field(r, "ErrorCode"), QString("E12004"));
    // The text ends before the exclamation mark, so the decoy's path behind it is not sent either.
    EXPECT_EQ(Field(r, "ErrorMessage"), QString("Image Loading Error"));
    // Line breaks are dropped without a space in their place: "curStackPos: 1" and "[0] first"
    // become "curStackPos: 1[0] first".
    EXPECT_EQ(Field(r, "Contents"), QString("stack size: 2, curStackPos: 1[0] first"));
    EXPECT_EQ(Field(r, "OSType"), QString("2100"));
    EXPECT_EQ(Field(r, "OSName"), QString("OS_LINUX"));
    EXPECT_EQ(Field(r, "CPU"), Field(r, "MacModelName"));

    // The request is recorded before its answer has travelled back, so the opened address needs a
    // wait of its own.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.urls.empty(); }, 5000));
    EXPECT_EQ(opened.urls[0], QUrl(server.Base() + "/report/42"));
    EXPECT_EQ(box.GetResultCode(), 0);
}

TEST_F(CrashReportPost, FormBodyKeepsReservedCharactersOfTheTexts)
{
    // Each character would change if sent raw in a form: "+" reads as a space, "&" starts a new
    // field, "=" divides name from value and "%25" turns into "%". The last two bytes are one
    // accented letter in UTF-8.
    const QString report = VstTest::WriteScratchFile("BugReport.txt", "a+b=c&d %25 \xc3\xa9\n");
    ASSERT_TRUE(SendCrashReport(nullptr, "Error code : E1 - x+y&z=1", report));
    ASSERT_TRUE(WaitForRequests(1));
    EXPECT_EQ(Field(server.requests[0], "Contents"), QString::fromUtf8("a+b=c&d %25 \xc3\xa9"));
    EXPECT_EQ(Field(server.requests[0], "ErrorMessage"), QString("x+y&z=1"));
}

TEST_F(CrashReportPost, AnswerOpenedOnlyOnTheServiceHost)
{
    struct Case {
        QByteArray status;
        QString answer;
        bool opened;
    };
    const QString port = QString::number(QUrl(server.Base()).port());
    const Case cases[] = {
        {"200 OK", server.Base() + "/page", true},
        {"200 OK", server.Base() + "/page\r\n", true},
        {"200 OK", "https://127.0.0.1/secure", true},
        {"200 OK", "http://localhost:" + port + "/page", false},
        {"200 OK", "https://reports.example/page", false},
        {"200 OK", "http://127.0.0.1.example/page", false},
        {"200 OK", "file:///etc/passwd", false},
        {"200 OK", "ftp://127.0.0.1/x", false},
        {"200 OK", "", false},
        {"200 OK", "not an address", false},
        {"500 Internal Server Error", server.Base() + "/page", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.toStdString() + " " + c.status.toStdString());
        opened.urls.clear();
        server.status = c.status;
        server.answer = c.answer.toLatin1();
        // A new receiver for each case starts the count at zero. Waiting for its reply, not just
        // for the request, gives the "not opened" cases their meaning, as the handler has run by
        // then.
        CountingReceiver receiver;
        ASSERT_TRUE(SendCrashReport(&receiver, "Error code : E11000 - x", QString()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return receiver.replies == 1; }, 5000));
        EXPECT_EQ(opened.urls.size(), c.opened ? 1 : 0);
    }
}

TEST_F(CrashReportPost, NothingSentWithoutAnHttpsServiceAddress)
{
    struct Case {
        QString base;
        bool loopbackAllowed;
    };
    // The bases that fail have no address, no host, no scheme, a scheme other than https, or a
    // query or fragment to which a path cannot simply be appended. A trailing line break is
    // refused here, whereas the server's answer may carry one.
    const Case cases[] = {
        {"", true},
        {server.Base(), false}, // plain http is refused outside the test allowance
        {"http://192.0.2.10", true}, // the allowance covers loopback only
        {"ftp://127.0.0.1:" + QString::number(QUrl(server.Base()).port()), true},
        {"https://", true},
        {"/api", true},
        {server.Base() + "/?token=1", true},
        {server.Base() + "#part", true},
        {"https://reports.example\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base.toStdString());
        SetServiceAddress(c.base);
        SetCrashReportPlainLoopbackAllowed(c.loopbackAllowed);
        // Both views must agree: no address is offered, and sending reports the refusal at once
        // through its return value.
        EXPECT_TRUE(CrashReportServiceUrl().isEmpty());
        EXPECT_FALSE(SendCrashReport(nullptr, "Error code : E11000 - x", QString()));
    }
    // A report that may go follows them: once it arrived, any that went
    // before it would have arrived too.
    SetServiceAddress(server.Base());
    SetCrashReportPlainLoopbackAllowed(true);
    ASSERT_TRUE(SendCrashReport(nullptr, "Error code : E11000 - last", QString()));
    ASSERT_TRUE(WaitForRequests(1));
    // Connections are counted besides requests, so an attempt that connected without completing a
    // request would show too.
    EXPECT_EQ(server.connections, 1);
    ASSERT_EQ(server.requests.size(), 1u);
    EXPECT_EQ(Field(server.requests[0], "ErrorMessage"), QString("last"));

    // With the allowance off an https base is still accepted, and its own path is kept: "/base" is
    // followed by "/api/errorlog". Only the address is built here; nothing is sent.
    SetServiceAddress("https://reports.example/base");
    SetCrashReportPlainLoopbackAllowed(false);
    EXPECT_EQ(CrashReportServiceUrl(), QUrl("https://reports.example/base/api/errorlog"));
}

TEST(CrashReportFields, ParsesCodeAndMessageAndAttachesOnlyTheGivenReport)
{
    const QString report = VstTest::WriteScratchFile("BugReport.txt", "first line\r\nsecond line\n");
    const QString decoy = VstTest::WriteScratchFile("other.txt", "not this one");
    struct Case {
        QString message, reportPath;
        QString code, text, contents;
    };
    // The code stands between the colon and the dash, the text after the dash up to the next "!"
    // or colon, so "C:\Temp" leaves "attach the C". Without both colon and dash, code and text
    // stay empty. An empty report path gives empty contents, but a missing file or a folder gives
    // the fixed notice.
    const Case cases[] = {
        {"Error code : E12004 - Image Loading Error!", QString(), "E12004", "Image Loading Error", ""},
        {"Error code : E12004 - Image Loading Error!" + decoy, QString(), "E12004",
         "Image Loading Error", ""},
        {"Error code : E12004 - Image Loading Error!" + decoy, report, "E12004",
         "Image Loading Error", "first linesecond line"},
        {"Error code : E11000 - Unexpected Error. attach the C:\\Temp\\BugReport.txt", report,
         "E11000", "Unexpected Error. attach the C", "first linesecond line"},
        {"Error code : E1 - a", report + ".missing", "E1", "a", "File is not Exist!!!"},
        {"Error code : E1 - a", QFileInfo(report).path(), "E1", "a", "File is not Exist!!!"},
        {"no colon - here", QString(), "", "", ""},
        {"a colon : but no dash", QString(), "", "", ""},
        {"", QString(), "", "", ""},
    };
    SystemDescription system;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        const CrashReportFields fields = BuildCrashReportFields(c.message, c.reportPath, system);
        EXPECT_EQ(FieldOf(fields, "ErrorCode"), c.code);
        EXPECT_EQ(FieldOf(fields, "ErrorMessage"), c.text);
        EXPECT_EQ(FieldOf(fields, "Contents"), c.contents);
    }
}

TEST(CrashReportFields, CodeNamesAndUnknownCodes)
{
    struct Case {
        int os, language, bits;
        const char *osName, *languageName, *bitName;
    };
    // The last row has codes without a name. The names are then empty, while the OS number is
    // still passed on, here as "1999".
    const Case cases[] = {
        {2100, 5007, 3001, "OS_LINUX", "LANGUAGE_ENGLISH", "64 Bit"},
        {2008, 5009, 3000, "OS_WIN_10", "LANGUAGE_SPANISH", "32 Bit"},
        {2205, 5008, 3002, "OS_MAC_OSX_10_10", "LANGUAGE_PORTUGUESE", "128 Bit"},
        {1999, 4999, 3003, "", "", ""},
    };
    for (const Case& c : cases) {
        SystemDescription s;
        s.osType = c.os;
        s.language = c.language;
        s.processBitType = c.bits;
        const CrashReportFields fields = BuildCrashReportFields(QString(), QString(), s);
        EXPECT_EQ(FieldOf(fields, "OSType"), QString::number(c.os));
        EXPECT_EQ(FieldOf(fields, "OSName"), QString(c.osName));
        EXPECT_EQ(FieldOf(fields, "LanguageName"), QString(c.languageName));
        EXPECT_EQ(FieldOf(fields, "ProcessBitName"), QString(c.bitName));
    }
}

TEST_F(CrashReportPost, FailedCheckAttachesTheReportItWrote)
{
    QString shownText;
    QString attached;
    // The presenter takes the place of the modal run, which would otherwise wait for a user. It
    // copies what it needs, since the box belongs to the failing check and is gone afterwards.
    auto previous = DialogMessageBox::SetPresenter([&](DialogMessageBox& box) {
        shownText = box.GetText();
        attached = box.GetAttachedReportPath();
        box.ClickButton("REPORT CRASH");
        box.ClickButton("OK");
    });
    {
        // With runDefaultPath set, the failed check goes on to its usual handling, which writes
        // the report and shows the box. The block ends the recorder's life before the results are
        // examined.
        VstTest::AssertRecorder recorder;
        recorder.runDefaultPath = true;
        stAssert(false, "Checked.cpp", 77);
    }
    // Put back before the first ASSERT, which may leave the function early: the presenter refers
    // to local variables and must not outlive them.
    DialogMessageBox::SetPresenter(previous);

    ASSERT_FALSE(attached.isEmpty());
    EXPECT_TRUE(shownText.endsWith(attached));
    ASSERT_TRUE(QFileInfo(attached).isFile());
    // The dialog is gone; the post still arrives.
    ASSERT_TRUE(WaitForRequests(1));
    EXPECT_EQ(Field(server.requests[0], "ErrorCode"), QString("E11000"));
    EXPECT_EQ(Field(server.requests[0], "Contents"),
              QString("stAssert filePath = Checked.cpp, line = 77"));
    QFile::remove(attached);
}

#include "CrashReportTest.moc"
