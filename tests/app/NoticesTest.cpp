// The update notice and the notice list with a fake online service and a
// recording URL opener, offscreen: which reported versions count, what
// Download opens and when start-up ends, the rows the service's notices
// give, and that every address opens only as https on the service's host.
#include "app/notices/CheckToUpdate.h"
#include "app/notices/DialogNoticeList.h"
#include "app/notices/OnlineService.h"
#include "app/startup/InitializeApplication.h"
#include "app/startup/STTitleBar.h"
#include "app/startup/TitleFrame.h"
#include "core/UrlOpener.h"
#include "core/ClientInfo.h"
#include "core/TitleBar.h"
#include "core/VersionInfo.h"
#include "support/SettingsOrg.h"
#include "support/TestSeams.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

using namespace Sartorine;

namespace {

// Writes each address into the fixture's list and answers with the fixture's flag, both reached
// through plain pointers. The opener itself is handed over to InstallUrlOpener, so the test steers
// and reads it through those two members, which have to outlive it.
class NoticeUrlOpener : public UrlOpener {
public:
    NoticeUrlOpener(QList<QUrl>* opened, const bool* opens) : opened(opened), opens(opens) {}
    bool Open(const QUrl& url) override
    {
        *opened << url;
        // The address is recorded before the answer is given, so a page the desktop refuses to
        // open still appears in the list. The case "the browser does not open" needs this: one
        // recorded address together with a false result.
        return *opens;
    }
    QList<QUrl>* opened;
    const bool* opens;
};

class NoticeFakeService : public OnlineService {
public:
    explicit NoticeFakeService(std::function<void(OnlineServiceState&)> fill) : fill(std::move(fill)) {}
    void Fill(OnlineServiceState& state) override { fill(state); }
    std::function<void(OnlineServiceState&)> fill;
};

// Clears the whole field first and copies at most capacity - 1 characters, so the last byte stays
// zero and a longer text is cut rather than left unterminated. The capacity must be at least 1,
// since 0 - 1 would wrap to a huge size.
void SetNoticeField(char* field, std::size_t capacity, const char* text)
{
    std::memset(field, 0, capacity);
    std::strncpy(field, text, capacity - 1);
}

// Points the process-wide seams at test doubles in the constructor: settings folder, URL opener
// and dialog presenter. The destructor puts them back, so a test may set only `answer`, `opens`
// and the state it needs. The member keptVersion is constructed before the constructor's body
// changes the shared VersionInfo, and destroyed after the destructor's body.
class NoticesTest : public ::testing::Test {
protected:
    NoticesTest()
    {
        FillStartupVersionInfo(VersionInfo::Instance());
        // QSettings offers no way to read back a path given to setPath, so the usual configuration
        // folder is asked for here, before the change, and given back by the destructor.
        previousSettings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, VstTest::MakeScratchFolder());
        // This is the address whose host decides which links may open. A test that needs another
        // service address overwrites the same key.
        QSettings(VstTest::Org(), "preference").setValue("ReportServerUrl", "https://service.example");
        previousOpener = InstallUrlOpener(std::make_unique<NoticeUrlOpener>(&opened, &opens));
        // Stands in for running a dialog modally: the call is counted and `answer` plays the user,
        // its return value being the dialog's result. Without an answer the dialog counts as
        // rejected, so an unexpected notice cannot block the run. The closure holds `this`, so it
        // has to be taken out before the fixture is gone.
        previousDialogs = STDialog::SetPresenter([this](STDialog& dialog) {
            ++runs;
            return answer ? answer(dialog) : int(QDialog::Rejected);
        });
    }
    ~NoticesTest() override
    {
        // List windows opened by the title bar's button are top-level and would stay for the next
        // test. topLevelWidgets returns a list of its own, so deleting a window does not disturb
        // the loop.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<DialogNoticeList*>(w)) delete w;
        STDialog::SetPresenter(previousDialogs);
        // The recording opener comes out as the discarded return value and is destroyed here,
        // while the list and flag it points to still exist.
        InstallUrlOpener(std::move(previousOpener));
        InstallOnlineService(nullptr);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, previousSettings);
    }
    static QList<DialogNoticeList*> NoticeWindows()
    {
        QList<DialogNoticeList*> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* list = qobject_cast<DialogNoticeList*>(w)) windows << list;
        return windows;
    }

    VstTest::KeptVersionInfo keptVersion;
    QString previousSettings;
    std::unique_ptr<UrlOpener> previousOpener;
    STDialog::Presenter previousDialogs;
    std::function<int(STDialog&)> answer;
    int runs = 0;
    QList<QUrl> opened;
    // Read through the pointer at the moment of each opening, so a changed value takes effect
    // without installing another opener.
    bool opens = true;
};

TEST_F(NoticesTest, OnlyAStrictlyNewerFourPartVersionCounts)
{
    const VersionInfo& running = VersionInfo::Instance();
    // The table below is written against exactly this version, so the test stops here if another
    // one is running.
    ASSERT_EQ(running.GetVersionText(), "1.4.42.8440");
    const struct {
        const char* version;
        bool newer;
    } cases[] = {
        {"1.4.42.8440", false},   {"1.4.42.8441", true}, {"1.5.0.0", true},      {"1.4.41.9999", false},
        {"1.4", false},           {"2.x.0.0", true},     {"1.4.42.8440.9", false}, {"0.99.99.99999", false},
        {"1.4.42.x", false},      {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(running.IsNewerVersion(c.version), c.newer) << c.version;
}

// Download ends start-up only when the page opened, and opens only an https
// address on the service's host; Skip and the title bar go on.
TEST_F(NoticesTest, DownloadEndsStartUpOnlyWhenTheServicesPageOpened)
{
    struct Case {
        const char* name;
        const char* address;
        bool opens;             // what the desktop answers
        const char* serviceUrl; // the configured service address
        bool download;          // Download, else Skip
        // `opened` says that the opener was called, `ends` that RunForReport returned true. They
        // differ in one case, where the address passes the host check but the desktop answers
        // false.
        bool opened, ends;
    };
    const Case cases[] = {
        {"Download on the service's host", "https://service.example/get", true, "https://service.example", true,
         true, true},
        {"the browser does not open", "https://service.example/get", false, "https://service.example", true, true,
         false},
        {"plain http", "http://service.example/get", true, "https://service.example", true, false, false},
        {"another host", "https://elsewhere.example/get", true, "https://service.example", true, false, false},
        {"no service address set", "https://service.example/get", true, "", true, false, false},
        {"Skip", "https://service.example/get", true, "https://service.example", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written for each case, because the case with an empty service address would otherwise
        // leave the setting blank for the Skip case after it.
        QSettings(VstTest::Org(), "preference").setValue("ReportServerUrl", c.serviceUrl);
        opened.clear();
        opens = c.opens;
        OnlineServiceState state;
        state.hasVersionReport = true;
        // One above the running 1.4.42.8440 in the last part, so the notice appears in every case
        // and only the address, the desktop's answer or the button makes the difference.
        state.latestVersion = "1.4.42.8441";
        state.downloadAddress = c.address;
        state.message = "<b>x</b>";
        runs = 0;
        answer = [&](STDialog& dialog) {
            auto* notice = qobject_cast<CheckToUpdate*>(&dialog);
            EXPECT_NE(notice, nullptr);
            // An ASSERT cannot be used in a closure that returns a value, so the check above only
            // reports and this line keeps the null pointer from being used.
            if (!notice) return int(QDialog::Rejected);
            EXPECT_EQ(notice->titleBar->captionLabel->text(), "Question - Version 1.4.42.8440");
            EXPECT_EQ(notice->messageLabel->text(), "<b>x</b>");
            EXPECT_EQ(notice->messageLabel->textFormat(), Qt::PlainText);
            EXPECT_EQ(notice->messageScrollArea->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
            notice->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(notice));
            QPushButton* button =
                notice->buttonBox->button(c.download ? QDialogButtonBox::Yes : QDialogButtonBox::No);
            EXPECT_EQ(button->text(), c.download ? "Download" : "Skip");
            QTest::mouseClick(button, Qt::LeftButton);
            EXPECT_FALSE(notice->isVisible());
            // The click has closed the dialog by now, so result() holds the value a modal run
            // would have returned.
            return notice->result();
        };
        EXPECT_EQ(CheckToUpdate::RunForReport(state, false), c.ends);
        // One run is expected for the refused addresses too: a bad address does not suppress the
        // notice, it only keeps Download from opening anything.
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(opened.size(), c.opened ? 1 : 0);
        // The emptiness check keeps first() off an empty list when the size expectation above has
        // already failed.
        if (c.opened && !opened.isEmpty()) EXPECT_EQ(opened.first(), QUrl(c.address));
    }
}

// One state is changed step by step: no report, then a report equal to the running version, then a
// newer one. The first two must not reach the presenter, so `runs` is still 0 after them and ends
// at 2 with the closed and the unattended notice.
TEST_F(NoticesTest, NoNoticeWithoutANewerReportAndTheTestModeAcceptsItself)
{
    OnlineServiceState state;
    CurrentOnlineService().Fill(state); // the default service: nothing
    EXPECT_FALSE(state.hasVersionReport);
    EXPECT_EQ(state.ShownNoticeCount(), 0);
    EXPECT_FALSE(CheckToUpdate::RunForReport(state, false));
    state.hasVersionReport = true;
    state.latestVersion = "1.4.42.8440";
    EXPECT_FALSE(CheckToUpdate::RunForReport(state, false));
    EXPECT_EQ(runs, 0);

    // The title bar's close behaves as Skip.
    state.latestVersion = "1.4.43.0";
    state.downloadAddress = "https://service.example/get";
    answer = [&](STDialog& dialog) {
        auto* notice = qobject_cast<CheckToUpdate*>(&dialog);
        notice->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(notice));
        QTest::mouseClick(notice->titleBar->closeButton, Qt::LeftButton);
        return notice->result();
    };
    EXPECT_FALSE(CheckToUpdate::RunForReport(state, false));

    // Unattended: it accepts itself, the flag untouched, nothing opened.
    answer = [&](STDialog& dialog) {
        EXPECT_TRUE(dialog.IsAutoAccept());
        // The spy is connected before the dialog is shown, so an acceptance during the wait for
        // activation is recorded and not lost.
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        dialog.show();
        dialog.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        EXPECT_TRUE(accepted.wait(5000));
        return dialog.result();
    };
    // The result is false although the dialog was accepted and the address is https on the
    // service's host: in this mode acceptance neither opens the page nor ends start-up.
    EXPECT_FALSE(CheckToUpdate::RunForReport(state, true));
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(opened.isEmpty());
}

// Rows by the service's count held to the five slots; fields read within
// their capacity as Latin-1 and shown as written.
TEST_F(NoticesTest, TheListShowsTheServicesNoticesWithinTheirSlotsAndFields)
{
    OnlineServiceState state;
    // All five slots are filled, so a reported count of 7 finds real entries up to the limit and
    // the row count shows the limit alone.
    for (int i = 0; i < OnlineServiceState::kNoticeSlots; ++i) {
        NoticeEntry& e = state.notices[i];
        SetNoticeField(e.title, sizeof e.title, QByteArray("Notice ").append(char('A' + i)).constData());
        SetNoticeField(e.date, sizeof e.date, "2026-12-01");
        SetNoticeField(e.link, sizeof e.link, "https://service.example/n");
    }
    // Each pair is the reported count and the rows expected: 7 is cut to 5 and -1 gives none, so
    // neither end reads outside the slots.
    for (const auto& c : {std::pair<int, int>{7, 5}, {-1, 0}, {0, 0}, {2, 2}}) {
        state.noticeCount = c.first;
        DialogNoticeList list(&state, nullptr);
        EXPECT_EQ(list.findChildren<NoticeListWidgetItem*>().size(), c.second) << c.first;
        EXPECT_NE(list.frame->closePushButton, nullptr);
    }
    NoticeEntry& first = state.notices[0];
    // All 200 bytes are set, with no zero to stop at. A reader looking for a terminator would run
    // on past the title; the expected result is exactly 200 letters, with the date still read on
    // its own.
    std::memset(first.title, 'T', sizeof first.title); // no terminator
    SetNoticeField(state.notices[1].title, sizeof first.title, "<b>x</b>");
    // The single byte 0xE9 is a complete character in Latin-1 but not valid UTF-8, so the expected
    // title tells the two readings apart.
    state.notices[2].title[0] = char(0xE9); // Latin-1 e acute
    state.notices[2].title[1] = 0;
    state.noticeCount = 3;
    DialogNoticeList list(&state, nullptr);
    const QList<NoticeListWidgetItem*> rows = list.findChildren<NoticeListWidgetItem*>();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0]->Title(), QString(200, 'T'));
    EXPECT_EQ(rows[0]->Date(), "2026-12-01");
    EXPECT_EQ(rows[1]->titleLabel->text(), "<b>x</b>");
    EXPECT_EQ(rows[1]->titleLabel->textFormat(), Qt::PlainText);
    EXPECT_EQ(rows[2]->Title(), QString(QChar(0xE9)));
}

// A press anywhere on a row opens its link, "more..." the notice page, each
// under the service's rule; CLOSE deletes the panel with its window.
TEST_F(NoticesTest, RowsAndMoreOpenOnlyTheServicesAddressesAndCloseDeletesTheWindow)
{
    OnlineServiceState state;
    state.noticeCount = 2;
    SetNoticeField(state.notices[0].link, sizeof state.notices[0].link, "https://service.example/n/1");
    SetNoticeField(state.notices[1].link, sizeof state.notices[1].link, "http://service.example/n/2");
    state.noticePageAddress = "https://service.example/notices";
    // Allocated on the heap because CLOSE deletes the window; the QPointer turns null when that
    // happens, which is what the last check reads.
    QPointer<DialogNoticeList> list = new DialogNoticeList(&state, nullptr);
    list->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
    const QList<NoticeListWidgetItem*> rows = list->findChildren<NoticeListWidgetItem*>();
    ASSERT_EQ(rows.size(), 2);
    // The right button on the title label and the left button near the row's corner both count as
    // a press on the row, which is why the first address is expected twice. The second row's plain
    // http link adds nothing.
    QTest::mouseClick(rows[0]->titleLabel, Qt::RightButton);
    QTest::mouseClick(rows[0], Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseClick(rows[1], Qt::LeftButton);
    EXPECT_EQ(opened, (QList<QUrl>{QUrl("https://service.example/n/1"), QUrl("https://service.example/n/1")}));
    opened.clear();
    QTest::mouseClick(list->frame->morePushButton, Qt::LeftButton);
    EXPECT_EQ(opened, QList<QUrl>{QUrl("https://service.example/notices")});

    QTest::mouseClick(list->frame->closePushButton, Qt::LeftButton);
    // A deferred deletion waits for the event loop, which does not run here, so it is delivered by
    // hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(list.isNull());
}

// Start-up asks the installed service once; its report alone decides
// whether the notice runs, and Download on the service's page ends start-up.
TEST_F(NoticesTest, StartUpAsksTheServiceOnceAndEndsOnlyAfterAnOpenedDownload)
{
    int asked = 0;
    // The closure fills the caller's state in place and counts its calls, so the checks below see
    // both that there was one question and that the notice count reached the caller.
    InstallOnlineService(std::make_unique<NoticeFakeService>([&](OnlineServiceState& s) {
        ++asked;
        s.hasVersionReport = true;
        s.latestVersion = "1.4.42.8441";
        s.downloadAddress = "https://service.example/get";
        s.noticeCount = 3;
    }));
    answer = [](STDialog& dialog) {
        auto* notice = qobject_cast<CheckToUpdate*>(&dialog);
        QTest::mouseClick(notice->buttonBox->button(QDialogButtonBox::Yes), Qt::LeftButton);
        return notice->result();
    };
    OnlineServiceState state;
    EXPECT_TRUE(InitializeApplication::RunUpdateStep(state, false));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(state.noticeCount, 3);
    EXPECT_EQ(opened, QList<QUrl>{QUrl("https://service.example/get")});
    // With the default service nothing is asked, shown or opened.
    InstallOnlineService(nullptr);
    // A fresh state, because the first one still carries the newer version and would show the
    // notice again whatever the service said.
    OnlineServiceState none;
    opened.clear();
    runs = 0;
    EXPECT_FALSE(InitializeApplication::RunUpdateStep(none, false));
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(opened.isEmpty());
}

// The title bar holds what the service reported; each press of its Notice
// button makes a window of its own.
TEST_F(NoticesTest, TheTitleBarsNoticeButtonOpensANewListEachTime)
{
    InstallOnlineService(std::make_unique<NoticeFakeService>([](OnlineServiceState& s) {
        s.noticeCount = 1;
        SetNoticeField(s.notices[0].title, sizeof s.notices[0].title, "Hello");
    }));
    // State and client are declared before the frame, which is given their addresses, so they
    // outlive it.
    OnlineServiceState state;
    CurrentOnlineService().Fill(state);
    ClientInfo client;
    TitleFrame frame(&client, &state);
    // The same address is expected, not equal contents: the title bar refers to the caller's
    // state.
    EXPECT_EQ(frame.GetTitleBar()->OnlineState(), &state);
    auto* button = frame.GetTitleBar()->findChild<QToolButton*>("NoticeButton");
    ASSERT_NE(button, nullptr);
    button->click();
    button->click();
    const QList<DialogNoticeList*> windows = NoticeWindows();
    ASSERT_EQ(windows.size(), 2);
    EXPECT_NE(windows[0], windows[1]);
    for (DialogNoticeList* w : windows) {
        EXPECT_TRUE(w->isVisible());
        ASSERT_EQ(w->findChildren<NoticeListWidgetItem*>().size(), 1);
        EXPECT_EQ(w->findChild<NoticeListWidgetItem*>()->Title(), "Hello");
    }
}

} // namespace
