/*
 * Checks the message box by its kind number: caption, buttons, result code and how it closes,
 * together with the version info from which the captions are made. The tests press buttons by
 * their text or let a replaced presenter end the box, so no user is needed; one test runs the real
 * modal loop with a timer as its way out. The result code names the choice, while QDialog's own
 * result tells only accepted from rejected, and the two are checked separately. Settings, version
 * info and the test mode flag are shared between boxes, so a test that changes them affects what
 * later boxes see.
 */
#include "core/DialogMessageBox.h"
#include "core/VersionInfo.h"
#include "support/TestSeams.h"

#include <QCheckBox>
#include <QSettings>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Sartorine;

TEST(DialogMessageBox, KindsHaveTheirCaptionsButtonsAndCloseResults)
{
    VstTest::KeptVersionInfo keptVersion;
    VersionInfo& v = VersionInfo::Instance();
    FillStartupVersionInfo(v);
    struct Case {
        int kind;
        QString caption;
        QStringList buttons;
        int closedResult;
    };
    const QString version = " - Version 1.4.42.8440";
    const QString product = "Vestoria 4 Dorozuro";
    // Closing by the title bar counts as backing out: 2 for the kinds with CANCEL, even when it is
    // the fourth button, 1 for YES and NO alone, and 0 where OK closes the box.
    const Case cases[] = {
        {0, "Information", {"OK"}, 0},
        {1, "Information", {"OK"}, 0},
        {2, "Warning" + version, {"REPORT", "OK"}, 0},
        {3, product + version, {"YES", "NO"}, 1},
        {4, product + version, {"YES", "NO", "CANCEL"}, 2},
        {6, product + version, {"OVERWRITE", "SAVE AS", "NO", "CANCEL"}, 2},
        {7, product + version, {"SAVE AS", "NO", "CANCEL"}, 2},
        {8, "Information - " + product + version, {"OK"}, 0},
        {9, "Error" + version, {"OK", "REPORT CRASH"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        VstTest::ScriptedMessages messages; // unscripted: closed by the title bar
        DialogMessageBox box("text", c.kind, nullptr, QString());
        EXPECT_EQ(box.GetCaption(), c.caption);
        // Both lists are sorted, so the table fixes which buttons exist but not their order on
        // screen.
        QStringList sorted = box.GetButtonTexts();
        QStringList expected = c.buttons;
        sorted.sort();
        expected.sort();
        EXPECT_EQ(sorted, expected);
        EXPECT_EQ(box.GetDoNotShowAgainCheckBox() != nullptr, c.kind == 1);
        box.exec();
        EXPECT_EQ(box.GetResultCode(), c.closedResult);
        EXPECT_TRUE(box.windowFlags() & Qt::FramelessWindowHint);
        EXPECT_TRUE(box.windowFlags() & Qt::WindowStaysOnTopHint);
    }
}

TEST(DialogMessageBox, ActionButtonsKeepTheDialogOpen)
{
    VstTest::ScriptedMessages messages;
    DialogMessageBox box("crash", 9, nullptr, QString());
    box.show();
    ASSERT_TRUE(box.ClickButton("REPORT CRASH"));
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(box.GetResultCode(), 0);
    ASSERT_TRUE(box.ClickButton("OK"));
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.result(), QDialog::Accepted);

    // Created before the click, so that the address the button opens is recorded here.
    VstTest::OpenedUrls catcher;
    DialogMessageBox warning("warn", 2, nullptr, QString());
    warning.show();
    ASSERT_TRUE(warning.ClickButton("REPORT"));
    EXPECT_TRUE(warning.isVisible());
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_TRUE(catcher.urls[0].toString().endsWith("/community/support/"));
    warning.ClickButton("OK");
}

TEST(DialogMessageBox, RejectingButtonsCloseAsRejected)
{
    DialogMessageBox box("q", 4, nullptr, QString());
    box.show();
    // NO sets its own code, 1, and also rejects the dialog; a caller that looks only at result()
    // could not tell it from CANCEL.
    box.ClickButton("NO");
    EXPECT_EQ(box.GetResultCode(), 1);
    EXPECT_EQ(box.result(), QDialog::Rejected);
}

TEST(DialogMessageBox, DoNotShowAgainIsStoredOnlyForSimulationQuality)
{
    const QString org = VersionInfo::Instance().GetOrganizationName();
    {
        QSettings s(org, "messagebox");
        // The stored number is a Qt check state: 2 is checked and 0 unchecked. The box must
        // therefore start checked, and clearing it writes 0 at once, without the dialog being run
        // or closed.
        s.setValue("SimulationQuality", 2);
        s.setValue("Other", 2);
    }
    {
        DialogMessageBox box("notice", 1, nullptr, "SimulationQuality");
        ASSERT_TRUE(box.GetDoNotShowAgainCheckBox());
        EXPECT_TRUE(box.GetDoNotShowAgainCheckBox()->isChecked());
        box.GetDoNotShowAgainCheckBox()->setChecked(false);
        EXPECT_EQ(QSettings(org, "messagebox").value("SimulationQuality").toInt(), 0);
    }
    {
        DialogMessageBox box("notice", 1, nullptr, "Other");
        // The stored 2 is not read for this name. Switching on and off again makes the state
        // change twice; if changes were written, the last one would leave 0 instead of 2.
        EXPECT_FALSE(box.GetDoNotShowAgainCheckBox()->isChecked());
        box.GetDoNotShowAgainCheckBox()->setChecked(true);
        box.GetDoNotShowAgainCheckBox()->setChecked(false);
        EXPECT_EQ(QSettings(org, "messagebox").value("Other").toInt(), 2);
    }
}

TEST(DialogMessageBox, TestModeAcceptsItselfAfterActivation)
{
    auto previous = DialogMessageBox::SetPresenter(nullptr); // the real modal run
    // A flag for the whole program, so it is cleared, and the presenter put back, before any
    // expectation is checked.
    AutomatedTestMode = true;
    DialogMessageBox box("automated", 3, nullptr, QString());
    bool forced = false;
    // Ends the modal loop after ten seconds if the box does not accept itself; forced then tells
    // that ending from the wanted one.
    QTimer::singleShot(10000, &box, [&] {
        forced = true;
        box.reject();
    });
    // Delayed so that the activation arrives while exec() is already running its loop.
    QTimer::singleShot(50, &box, [&] { box.activateWindow(); });
    box.exec();
    AutomatedTestMode = false;
    DialogMessageBox::SetPresenter(previous);
    EXPECT_FALSE(forced);
    EXPECT_EQ(box.GetResultCode(), 0);
    EXPECT_EQ(box.result(), QDialog::Accepted);
}

TEST(VersionInfo, StartsEmptyAndIsOneInstance)
{
    // The single instance is shared by all tests in the program, so the guard comes before the
    // first look at its values.
    VstTest::KeptVersionInfo keptVersion;
    VersionInfo& a = VersionInfo::Instance();
    EXPECT_EQ(&a, &VersionInfo::Instance());
    EXPECT_EQ(a.GetVersionText(), "0.0.0.0");
    EXPECT_TRUE(a.GetOrganizationName().isEmpty());
    FillStartupVersionInfo(a);
    EXPECT_EQ(a.GetVersionText(), "1.4.42.8440");
    EXPECT_EQ(a.GetOrganizationName(), "Vestoria 4 Dorozuro");
    EXPECT_EQ(a.productCode, 10);
}

