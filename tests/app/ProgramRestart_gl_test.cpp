// The built program under Xvfb, started twice on one settings folder: the
// first start opens the generated start-up project with its avatar, the
// title frame's close button (clicked as a user would, through the X server)
// ends an unchanged document without a question and writes the window state
// under $XDG_CONFIG_HOME, and the second start comes back with the same
// layout, checked on the report's geometry and on screenshots.
#include "ProgramRun.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonObject>
#include <QPixmap>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

namespace {

using VstTest::Near;
using VstTest::ProgramPath;
using VstTest::ProgramRun;
using VstTest::RectOf;

QImage GrabbedScreen() { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }

// A start until the tick after its start-up steps, or null.
QProcess* StartUntilReady(ProgramRun& run, QJsonObject& report)
{
    QFile::remove(run.ReportPath());
    QProcess* p = run.Start({});
    if (!p->waitForStarted(10000)) return nullptr;
    // The first tick loads the project, slowly under the sanitizers.
    (void)QTest::qWaitFor(
        [&] {
            report = run.Report();
            return report["startupTickDone"].toBool() || p->state() == QProcess::NotRunning;
        },
        120000);
    return report["startupTickDone"].toBool() ? p : nullptr;
}

// The start-up project's avatar at the middle of the 3D view: the lit skin,
// warmer than the sky beside it.
bool AvatarShown(const QRect& view3D, QImage& shot)
{
    const QPoint waist = view3D.center();
    const QPoint beside(view3D.left() + 8, waist.y());
    return QTest::qWaitFor(
        [&] {
            shot = GrabbedScreen();
            const QColor skin = shot.pixelColor(waist);
            return !Near(skin, shot.pixelColor(beside), 30) && skin.red() > skin.blue() + 20;
        },
        30000);
}

// Without --sync: the pointer already stands on the button at the second
// start's close (the same layout), and a synchronous move there waits for a
// motion that never comes (15 s). The server takes the move before the click.
bool ClickCloseButton(const QJsonObject& report)
{
    const QPoint c = RectOf(report["closeButton"].toObject()).center();
    return QProcess::execute("xdotool", {"mousemove", QString::number(c.x()),
                                         QString::number(c.y()), "click", "1"}) == 0;
}

// Clicks the close button until the program ends: a click that reaches the
// window before it takes input (a loaded machine) is clicked again.
bool CloseByButton(const QJsonObject& report, QProcess* p)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!ClickCloseButton(report)) return false;
        if (p->waitForFinished(20000)) return true;
    }
    return false;
}

std::map<QString, QRect> VisibleToolBars(const QJsonObject& report)
{
    std::map<QString, QRect> bars;
    const QJsonObject all = report["toolBars"].toObject();
    for (const QString& name : all.keys())
        if (all[name].toObject()["visible"].toBool()) bars[name] = RectOf(all[name].toObject());
    return bars;
}

} // namespace

TEST(ProgramRestart, TheCloseButtonWritesTheStateAndTheNextStartComesBackAsItWasLeft)
{
    ASSERT_TRUE(QFileInfo(ProgramPath()).isExecutable()) << ProgramPath().toStdString();
    ASSERT_FALSE(QStandardPaths::findExecutable("xdotool").isEmpty())
        << "xdotool (scripts/deps.sh) clicks the program's window";
    ProgramRun run;
    const QString status = run.folder + "/config/Vestoria 4 Dorozuro/Status.conf";
    // The preview notice comes up over the window at its own moment; both
    // starts are compared without it.
    QSettings(run.folder + "/config/Vestoria 4 Dorozuro/Beta Preview Notice.conf", QSettings::IniFormat)
        .setValue("show", false);

    // The pointer off the window: one an earlier test left over a tool
    // button highlights it in the first start's picture, while the second
    // start has it on the close button.
    ASSERT_EQ(QProcess::execute("xdotool", {"mousemove", "1279", "1023"}), 0);
    QJsonObject first;
    QProcess* p = StartUntilReady(run, first);
    ASSERT_NE(p, nullptr) << run.Report()["startupTickDone"].toBool();
    const QRect view3D = RectOf(first["widget3d"].toObject());
    QImage shot;
    EXPECT_TRUE(AvatarShown(view3D, shot));
    const std::map<QString, QRect> bars = VisibleToolBars(first);
    EXPECT_FALSE(bars.empty());
    // A first start holds no window state yet (the default layout may be
    // stored already).
    EXPECT_FALSE(QSettings(status, QSettings::IniFormat).contains("3DDummyWindowState"));

    // An unchanged document closes without a question.
    ASSERT_TRUE(CloseByButton(first, p)) << "the window did not close";
    EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p->exitCode(), 0);
    ASSERT_TRUE(QFileInfo::exists(status));
    {
        const QSettings stored(status, QSettings::IniFormat);
        for (const char* key : {"3DwindowMaximized", "2DwindowMaximized", "3DwindowNormalGeometry",
                                "2DwindowNormalGeometry", "3DDummyWindowState",
                                "2DDummyWindowState", "screenNumber", "Simulation ToolBar"})
            EXPECT_TRUE(stored.contains(key)) << key;
        EXPECT_FALSE(stored.value("3DDummyWindowState").toByteArray().isEmpty());
    }

    QJsonObject second;
    p = StartUntilReady(run, second);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(RectOf(second["titleFrame"].toObject()), RectOf(first["titleFrame"].toObject()));
    for (const char* part : {"dockWidget_Avatar", "dockWidget_Pattern", "widget3d", "widget2d"})
        EXPECT_EQ(RectOf(second[part].toObject()), RectOf(first[part].toObject())) << part;
    EXPECT_EQ(VisibleToolBars(second), bars);
    QImage again;
    EXPECT_TRUE(AvatarShown(view3D, again));
    // The tool bars stand where they stood: the same picture along each
    // band's middle row, within the rounding of the drawing, once the second
    // start has painted them (later than the avatar on a loaded machine).
    auto differingAlong = [&](const QRect& r) {
        int differing = 0;
        for (int x = r.left(); x <= r.right(); ++x)
            differing += !Near(shot.pixelColor(x, r.center().y()),
                               again.pixelColor(x, r.center().y()), 24);
        return differing;
    };
    (void)QTest::qWaitFor(
        [&] {
            again = GrabbedScreen();
            for (const auto& [name, r] : bars)
                if (differingAlong(r) >= r.width() / 10) return false;
            return true;
        },
        20000);
    for (const auto& [name, r] : bars) EXPECT_LT(differingAlong(r), r.width() / 10) << name.toStdString();
    ASSERT_TRUE(CloseByButton(second, p)) << "the window did not close";
    EXPECT_EQ(p->exitCode(), 0);
}

// A first start on an empty settings folder: the preview notice stands at
// the main window's top right and covers a small part of it, and the avatar
// editor opens; the next start opens both again (neither was ticked away).
TEST(ProgramRestart, AFirstStartShowsTheNoticeBesideTheWindowAndTheAvatarEditor)
{
    ASSERT_TRUE(QFileInfo(ProgramPath()).isExecutable()) << ProgramPath().toStdString();
    ProgramRun run;
    for (const char* store : {"Beta Preview Notice", "AvatarEditor"})
        ASSERT_TRUE(QFile::remove(run.folder + "/config/Vestoria 4 Dorozuro/" + store + ".conf"));

    struct Start {
        bool editorShown;
    };
    int started = 0;
    for (const Start& s : {Start{true}, Start{true}}) {
        SCOPED_TRACE(started++ == 0 ? "first start" : "second start");
        QJsonObject report;
        QProcess* p = StartUntilReady(run, report);
        ASSERT_NE(p, nullptr);
        const QJsonObject notice = report["previewNotice"].toObject();
        ASSERT_TRUE(notice["visible"].toBool());
        const QRect frame = RectOf(report["titleFrame"].toObject());
        const QRect panel = RectOf(notice);
        EXPECT_TRUE(frame.contains(panel));
        EXPECT_LT(panel.width() * panel.height(), frame.width() * frame.height() / 4);
        EXPECT_EQ(panel.right(), frame.right() - 20);
        EXPECT_FALSE(panel.intersects(RectOf(report["widget3d"].toObject())));
        EXPECT_EQ(report["avatarEditor"].toObject()["visible"].toBool(), s.editorShown);
        p->kill();
        p->waitForFinished(10000);
    }
}
