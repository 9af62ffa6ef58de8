// The dialogs start-up shows: the graphic options read from their store, an
// option dialog that answers itself, and the preview notice's click.
#include "app/notices/PreviewNoticeWindow.h"
#include "app/preferences/DialogGraphicOption.h"
#include "app/widgets/STDialog.h"
#include "core/VersionInfo.h"
#include "support/TestSeams.h"

#include <QImage>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Sartorine;

namespace {

class StoreFixture : public ::testing::Test {
protected:
    StoreFixture()
    {
        FillStartupVersionInfo(VersionInfo::Instance());
        for (const char* store : {"Graphic Option", "Beta Preview Notice"}) {
            kept.push_back(std::make_unique<VstTest::KeptSettings>(org, store));
            QSettings(org, store).clear();
        }
    }
    VstTest::KeptVersionInfo keptVersion;
    QString org = "Vestoria 4 Dorozuro";
    std::vector<std::unique_ptr<VstTest::KeptSettings>> kept;
};

using GraphicOptions = StoreFixture;
using PreviewNotice = StoreFixture;

} // namespace

TEST_F(GraphicOptions, VersionOneValuesAsStoredElsePresentValuesOrDefaults)
{
    struct Case {
        const char* name;
        QList<QPair<QString, QVariant>> stored;
        bool shadow, shader, turnOff;
        int samples;
    };
    const Case cases[] = {
        {"nothing stored", {}, true, true, false, 2},
        {"version 1, all set",
         {{"registryVersion", 1},
          {"viewShadow", false},
          {"useShader", true},
          {"turnOffOption", true},
          {"samples", 5}},
         false,
         true,
         true,
         5},
        {"version 1, missing values read as off", {{"registryVersion", 1}}, false, false, false, 0},
        {"version 1, samples past 5",
         {{"registryVersion", 1}, {"samples", 6}},
         false,
         false,
         false,
         0},
        {"version 1, negative samples",
         {{"registryVersion", 1}, {"samples", -1}},
         false,
         false,
         false,
         0},
        {"no version, some values", {{"useShader", false}, {"samples", 4}}, true, false, false, 4},
        {"other version, samples past 5",
         {{"registryVersion", 2}, {"samples", 9}},
         true,
         true,
         false,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            QSettings s(org, "Graphic Option");
            s.clear();
            for (const auto& v : c.stored) s.setValue(v.first, v.second);
        }
        DialogGraphicOption dialog;
        dialog.ReadSettings();
        EXPECT_EQ(dialog.IsViewShadow(), c.shadow);
        EXPECT_EQ(dialog.IsUseShader(), c.shader);
        EXPECT_EQ(dialog.IsTurnedOffAtStart(), c.turnOff);
        EXPECT_EQ(dialog.GetSamples(), c.samples);
    }
}

TEST(STDialogAutoAccept, AcceptsItselfAfterItIsActivatedOnlyWithTheFlag)
{
    STDialog automatic;
    automatic.SetAutoAccept(true);
    QSignalSpy accepted(&automatic, &QDialog::accepted);
    automatic.show();
    automatic.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&automatic));
    EXPECT_EQ(accepted.size(), 0); // not at once
    EXPECT_TRUE(accepted.wait(5000));
    EXPECT_EQ(automatic.result(), QDialog::Accepted);

    STDialog manual;
    QSignalSpy manualAccepted(&manual, &QDialog::accepted);
    manual.show();
    manual.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&manual));
    EXPECT_FALSE(manualAccepted.wait(STDialog::AutoAcceptDelayMs + 300));
    manual.close();
}

// The notice sits at the main window's top right and covers only its own
// panel: the rest of the main window stays in view. Ticking and closing
// stores "show" false; closing without the tick (or after ticking twice)
// leaves the notice for the next start; a click elsewhere does nothing.
TEST_F(PreviewNotice, ItCoversOnlyItsPanelAndATickedCloseKeepsItAway)
{
    const QRect mainWindow(40, 50, 1000, 700);
    {
        PreviewNoticeWindow notice(nullptr, mainWindow);
        EXPECT_EQ(notice.geometry(), QRect(40 + 1000 - 552 - 20, 90, 552, 301));
        EXPECT_TRUE(mainWindow.contains(notice.geometry()));
        EXPECT_LT(notice.width() * notice.height(), mainWindow.width() * mainWindow.height() / 4);
        EXPECT_FALSE(notice.isModal());
        // A main window narrower than the panel keeps it inside on the left.
        PreviewNoticeWindow narrow(nullptr, QRect(10, 10, 400, 300));
        EXPECT_EQ(narrow.geometry().left(), 10);
    }
    struct Case {
        const char* name;
        std::vector<QPoint> clicks;
        bool open;     // still shown after the clicks
        QString store; // "show" after, empty for unset
    };
    const QPoint tick(200, 288), close(500, 50), edge(552 - 1, 100), beside(446, 288);
    const Case cases[] = {
        {"closed", {close}, false, ""},
        {"ticked, closed", {tick, close}, false, "false"},
        {"ticked twice, closed", {tick, tick, close}, false, ""},
        {"ticked, closed on the area's edge", {tick, edge}, false, "false"},
        {"ticked, a click beside the box", {tick, beside}, true, ""},
        {"a click in the text", {QPoint(200, 150)}, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QSettings(org, "Beta Preview Notice").clear();
        PreviewNoticeWindow notice(nullptr, mainWindow);
        notice.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&notice));
        for (const QPoint& at : c.clicks) QTest::mouseClick(&notice, Qt::LeftButton, {}, at);
        EXPECT_EQ(notice.isVisible(), c.open);
        EXPECT_EQ(QSettings(org, "Beta Preview Notice").value("show").toString(), c.store);
        notice.close();
    }
    // The ticked box is drawn.
    PreviewNoticeWindow notice(nullptr, mainWindow);
    const QImage before = notice.grab().toImage();
    QTest::mouseClick(&notice, Qt::LeftButton, {}, tick);
    EXPECT_TRUE(notice.DoNotShowAgain());
    EXPECT_NE(notice.grab().toImage(), before);
}
