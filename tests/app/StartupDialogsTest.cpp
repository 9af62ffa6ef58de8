// The dialogs start-up shows: the graphic options read from their store, an
// option dialog that answers itself, and the preview notice's click.
#include "app/notices/PreviewNoticeWindow.h"
#include "app/preferences/DialogGraphicOption.h"
#include "app/startup/InitializeApplication.h"
#include "app/widgets/STDialog.h"
#include "core/VersionInfo.h"
#include "support/TestSeams.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QImage>
#include <QRadioButton>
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
        {"version 1, samples past 5", {{"registryVersion", 1}, {"samples", 6}}, false, false, false, 0},
        {"version 1, negative samples", {{"registryVersion", 1}, {"samples", -1}}, false, false, false, 0},
        {"no version, some values", {{"useShader", false}, {"samples", 4}}, true, false, false, 4},
        {"no version, samples past 5", {{"samples", 6}}, true, true, false, 0},
        {"stored as text, as the store keeps them",
         {{"registryVersion", "1"}, {"viewShadow", "true"}, {"samples", "3"}},
         true,
         false,
         false,
         3},
        {"values of the wrong kind read as absent",
         {{"viewShadow", "maybe"}, {"useShader", 7}, {"samples", "many"}},
         true,
         true,
         false,
         2},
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
        // The controls show what was read.
        EXPECT_EQ(dialog.ViewShadow->isChecked(), c.shadow);
        EXPECT_EQ(dialog.UseShader->isChecked(), c.shader);
        EXPECT_EQ(dialog.TurnOffOption->isChecked(), c.turnOff);
        EXPECT_EQ(dialog.AntialiasingButtons()->checkedId(), c.samples);
    }
}

// A later layout is not guessed at: the held values stay off and the form
// shows its own states, so start-up shows the dialog.
TEST_F(GraphicOptions, ALaterVersionReadsNothing)
{
    {
        QSettings s(org, "Graphic Option");
        s.setValue("registryVersion", 2);
        s.setValue("viewShadow", true);
        s.setValue("samples", 4);
        s.setValue("turnOffOption", true);
    }
    DialogGraphicOption dialog;
    dialog.ReadSettings();
    EXPECT_FALSE(dialog.IsViewShadow());
    EXPECT_FALSE(dialog.IsUseShader());
    EXPECT_FALSE(dialog.IsTurnedOffAtStart());
    EXPECT_EQ(dialog.GetSamples(), 0);
    EXPECT_TRUE(dialog.ViewShadow->isChecked());
    EXPECT_TRUE(dialog.UseShader->isChecked());
    EXPECT_TRUE(dialog.OffButton->isChecked());
    EXPECT_FALSE(dialog.TurnOffOption->isChecked());
}

// The six levels are radio buttons whose labels are shown whole; the shader
// box alone decides whether the shadow box can be used.
TEST_F(GraphicOptions, TheFormShowsEveryLevelAndTheShaderBoxGatesTheShadow)
{
    DialogGraphicOption dialog;
    EXPECT_EQ(dialog.objectName(), "DialogGraphicOption");
    EXPECT_EQ(dialog.windowTitle(), "Graphic Options");
    EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(dialog.frame_Outter->objectName(), "frame_Outter");
    EXPECT_EQ(dialog.frame_Antialiasing_Inner->objectName(), "frame_Sub");
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QStringList labels = {"Off", "X2", "X4", "X8", "X16", "X32"};
    for (int id = 0; id < 6; ++id) {
        QAbstractButton* button = dialog.AntialiasingButtons()->button(id);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), labels[id]);
        EXPECT_TRUE(button->isVisible());
        EXPECT_GE(button->width(), button->sizeHint().width()) << labels[id].toStdString();
    }
    EXPECT_TRUE(dialog.OffButton->isChecked());

    // Unticking the shader box greys the shadow box, and that is drawn.
    const QImage before = dialog.ViewShadow->grab().toImage();
    QTest::mouseClick(dialog.UseShader, Qt::LeftButton);
    EXPECT_FALSE(dialog.UseShader->isChecked());
    EXPECT_FALSE(dialog.ViewShadow->isEnabled());
    EXPECT_NE(dialog.ViewShadow->grab().toImage(), before);
    // Reading the store does not change it; only the shader box does.
    QSettings(org, "Graphic Option").setValue("useShader", true);
    dialog.ReadSettings();
    EXPECT_TRUE(dialog.UseShader->isChecked());
    EXPECT_FALSE(dialog.ViewShadow->isEnabled());
    QTest::mouseClick(dialog.UseShader, Qt::LeftButton);
    QTest::mouseClick(dialog.UseShader, Qt::LeftButton);
    EXPECT_TRUE(dialog.ViewShadow->isEnabled());
    dialog.close();
}

// OK stores all five keys from the controls and takes them as held values;
// CANCEL stores nothing and keeps what was read.
TEST_F(GraphicOptions, OkStoresTheControlsAndCancelNothing)
{
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "CANCEL");
        QSettings(org, "Graphic Option").clear();
        DialogGraphicOption dialog;
        dialog.ReadSettings();
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        QSignalSpy rejected(&dialog, &QDialog::rejected);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(dialog.ViewShadow, Qt::LeftButton);
        QTest::mouseClick(dialog.XEightButton, Qt::LeftButton);
        QTest::mouseClick(dialog.TurnOffOption, Qt::LeftButton);
        QTest::mouseClick(ok ? dialog.okButton : dialog.cancelButton, Qt::LeftButton);
        EXPECT_EQ(accepted.size(), ok ? 1 : 0);
        EXPECT_EQ(rejected.size(), ok ? 0 : 1);
        QSettings store(org, "Graphic Option");
        if (ok) {
            EXPECT_EQ(store.allKeys().size(), 5);
            EXPECT_EQ(store.value("registryVersion").toInt(), 1);
            EXPECT_EQ(store.value("viewShadow").toString(), "false");
            EXPECT_EQ(store.value("useShader").toString(), "true");
            EXPECT_EQ(store.value("samples").toInt(), 3);
            EXPECT_EQ(store.value("turnOffOption").toString(), "true");
            EXPECT_FALSE(dialog.IsViewShadow());
            EXPECT_EQ(dialog.GetSamples(), 3);
        } else {
            EXPECT_TRUE(store.allKeys().isEmpty());
            EXPECT_TRUE(dialog.IsViewShadow());
            EXPECT_EQ(dialog.GetSamples(), 2);
        }
    }
}

// The start-up step runs the dialog until "Don't show again" is ticked and
// confirmed; from then on it is not shown.
TEST_F(GraphicOptions, DontShowAgainWithOkKeepsItAwayAtTheNextStart)
{
    struct Run {
        bool tick;
        bool ok;
    };
    int shown = 0;
    Run answer{};
    STDialog::Presenter kept = STDialog::SetPresenter([&](STDialog& dialog) {
        auto* options = qobject_cast<DialogGraphicOption*>(&dialog);
        if (!options) return int(QDialog::Rejected);
        ++shown;
        if (answer.tick) options->TurnOffOption->click();
        (answer.ok ? options->okButton : options->cancelButton)->click();
        return options->result();
    });
    const Run runs[] = {{false, true}, {true, false}, {true, true}};
    for (const Run& run : runs) {
        answer = run;
        EXPECT_TRUE(InitializeApplication::RunGraphicOptions(false));
    }
    EXPECT_EQ(shown, 3);
    EXPECT_FALSE(InitializeApplication::RunGraphicOptions(false));
    EXPECT_EQ(shown, 3);
    STDialog::SetPresenter(kept);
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
