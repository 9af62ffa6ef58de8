// The dialogs start-up shows: the graphic options read from their store, an
// option dialog that answers itself, and the preview notice's click.
#include "app/notices/PreviewNoticeWindow.h"
#include "app/preferences/DialogGraphicOption.h"
#include "app/widgets/STDialog.h"
#include "core/VersionInfo.h"
#include "support/TestSeams.h"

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

TEST_F(PreviewNotice, AClickStoresShowFalseAndClosesIt)
{
    const QRect area(40, 50, 300, 200);
    PreviewNoticeWindow notice(nullptr, area);
    notice.show();
    EXPECT_EQ(notice.geometry(), area);
    EXPECT_TRUE(QSettings(org, "Beta Preview Notice").value("show", true).toBool());
    QTest::mouseClick(notice.openButton, Qt::LeftButton);
    EXPECT_FALSE(notice.isVisible());
    EXPECT_EQ(QSettings(org, "Beta Preview Notice").value("show").toString(), QString("false"));
}
