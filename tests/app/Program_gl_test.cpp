// The built program under Xvfb: a fresh start into the title frame with the
// main window inside (menus in the title bar, both view docks, the side docks
// and the tool bars), checked on a screenshot, and second starts that hand
// their arguments over and end by themselves, and the close button that ends
// the first; the command-line gate.
#include "ProgramRun.h"
#include "app/startup/OpenGLProbe.h"
#include "support/TestSeams.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

namespace {

using VstTest::Near;
using VstTest::ProgramPath;
using VstTest::ProgramRun;
using VstTest::RectOf;

// The spread of grey levels along a row of the picture.
int GreySpread(const QImage& image, int y, int left, int right)
{
    int low = 255, high = 0;
    for (int x = left; x <= right; ++x) {
        const int grey = qGray(image.pixel(x, y));
        low = std::min(low, grey);
        high = std::max(high, grey);
    }
    return high - low;
}

// The share of a row's pixels near a colour.
double ShareNear(const QImage& image, int y, int left, int right, const QColor& colour)
{
    int near = 0;
    for (int x = left; x <= right; ++x) near += Near(image.pixelColor(x, y), colour, 6);
    return right >= left ? double(near) / (right - left + 1) : 0.0;
}

} // namespace

TEST(Program, StartsIntoTheTitleFrameAndSecondStartsHandOverTheirArguments)
{
    ASSERT_TRUE(QFileInfo(ProgramPath()).isExecutable()) << ProgramPath().toStdString();
    ProgramRun run;
    // Without OpenMP settings of its own the program starts itself again
    // with the solver's; it still shows by its name in the process list.
    const char* ompVariables[] = {"OMP_WAIT_POLICY", "GOMP_SPINCOUNT", "KMP_BLOCKTIME"};
    std::map<const char*, QByteArray> kept;
    for (const char* v : ompVariables)
        if (qEnvironmentVariableIsSet(v)) kept[v] = qgetenv(v);
    for (const char* v : ompVariables) qunsetenv(v);
    QProcess* first = run.Start({});
    for (const auto& [name, value] : kept) qputenv(name, value);
    ASSERT_TRUE(first->waitForStarted(10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !run.Report().isEmpty(); }, 60000));
    const QJsonObject report = run.Report();
    {
        QFile comm(QString("/proc/%1/comm").arg(first->processId()));
        ASSERT_TRUE(comm.open(QIODevice::ReadOnly));
        EXPECT_EQ(comm.readAll().trimmed(), QByteArray("vestoria"));
    }

    const QRect frame = RectOf(report["titleFrame"].toObject());
    const QRect bar = RectOf(report["titleBar"].toObject());
    const QRect content = RectOf(report["contentFrame"].toObject());
    const QRect window = RectOf(report["mainWindow"].toObject());
    const QRect logo = RectOf(report["titleIcon"].toObject());
    EXPECT_EQ(report["titleFrame"].toObject()["text"].toString(), QString("Vestoria 4 Dorozuro"));
    EXPECT_EQ(report["versionLabel"].toObject()["text"].toString(), QString("1.4.42.8440"));
    EXPECT_TRUE(report["titleFrame"].toObject()["visible"].toBool());
    EXPECT_TRUE(report["mainWindow"].toObject()["visible"].toBool());
    EXPECT_EQ(report["startupArguments"].toString(), QString());
    // A first start is maximised: the available screen less one pixel row.
    QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    available.setBottom(available.bottom() - 1);
    EXPECT_EQ(frame, available);
    EXPECT_EQ(bar.height(), 65);
    EXPECT_EQ(bar.topLeft(), frame.topLeft() + QPoint(5, 5));
    EXPECT_TRUE(content.contains(window));
    EXPECT_GT(window.height(), 100);

    // The report follows the first paint; the X server may show it a moment
    // later.
    const QColor logoColour(170, 120, 210);
    QImage screen;
    QTest::qWaitFor(
        [&] {
            screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
            return Near(screen.pixelColor(logo.left() + 3, logo.center().y()), logoColour, 8);
        },
        5000);
    const QColor black(0, 0, 0);
    for (const QPoint& p :
         {QPoint(frame.left() + 2, frame.center().y()), QPoint(frame.center().x(), frame.top() + 2),
          QPoint(frame.right() - 2, frame.center().y()),
          QPoint(frame.center().x(), frame.bottom() - 2)})
        EXPECT_TRUE(Near(screen.pixelColor(p), black, 8)) << p.x() << "," << p.y();
    EXPECT_FALSE(Near(screen.pixelColor(frame.left() + 6, frame.center().y()), black, 8));
    EXPECT_TRUE(Near(screen.pixelColor(logo.left() + 3, logo.center().y()), logoColour, 8));

    // The main window's parts: the menu titles in the title bar's second row,
    // the 3D window left of the 2D window with their views, the library, the
    // docking bars and the tool bars.
    const QRect menuBar = RectOf(report["menuBar"].toObject());
    EXPECT_TRUE(report["menuBar"].toObject()["visible"].toBool());
    EXPECT_TRUE(bar.contains(menuBar)) << menuBar.y() << " " << menuBar.height();
    const QJsonArray titles = report["menuTitles"].toArray();
    ASSERT_EQ(titles.size(), 13);
    EXPECT_EQ(titles[0].toObject()["text"].toString(), QString("File"));
    for (const QJsonValue& t : titles) {
        const QRect r = RectOf(t.toObject());
        const QString text = t.toObject()["text"].toString();
        SCOPED_TRACE(text.toStdString());
        // The start is in simulation mode: the animation and comment menus
        // belong to their own modes.
        if (text == "Animation" || text == "Comment") {
            EXPECT_FALSE(t.toObject()["visible"].toBool());
            continue;
        }
        EXPECT_TRUE(t.toObject()["visible"].toBool());
        EXPECT_TRUE(menuBar.contains(r.center()));
        EXPECT_GT(GreySpread(screen, r.center().y(), r.left(), r.right()), 40);
    }
    const QRect dock3D = RectOf(report["dockWidget_Avatar"].toObject());
    const QRect dock2D = RectOf(report["dockWidget_Pattern"].toObject());
    const QRect view3D = RectOf(report["widget3d"].toObject());
    const QRect view2D = RectOf(report["widget2d"].toObject());
    for (const char* part : {"dockWidget_Avatar", "dockWidget_Pattern", "widget3d", "widget2d",
                             "ObjectBrowser", "PropertyEditor"})
        EXPECT_TRUE(report[part].toObject()["visible"].toBool()) << part;
    // The library starts collapsed into its docking bar in simulation mode.
    EXPECT_FALSE(report["Library"].toObject()["visible"].toBool());
    EXPECT_TRUE(report["leftDockingBar"].toObject()["visible"].toBool());
    EXPECT_LT(dock3D.right(), dock2D.left());
    EXPECT_TRUE(dock3D.contains(view3D));
    EXPECT_TRUE(dock2D.contains(view2D));
    EXPECT_TRUE(window.contains(RectOf(report["Library"].toObject())));
    EXPECT_EQ(report["leftDockingBar"].toObject()["text"].toString(), QString("Left Docking Bar"));
    EXPECT_EQ(report["rightDockingBar"].toObject()["text"].toString(), QString("Right Docking Bar"));
    // The 2D view draws the pattern window: its light grey ground (199)
    // between the grid lines about the middle, not the window's plain
    // background.
    const auto groundNearMiddle = [&] {
        for (int dy = -6; dy <= 6; ++dy)
            for (int dx = -6; dx <= 6; ++dx)
                if (Near(screen.pixelColor(view2D.center() + QPoint(dx, dy)),
                         QColor(199, 199, 199), 4))
                    return true;
        return false;
    };
    QTest::qWaitFor(
        [&] {
            screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
            return groundNearMiddle();
        },
        5000);
    EXPECT_TRUE(groundNearMiddle());
    // The 3D view draws its scene: the floor below the horizon differs from
    // the background above it (once the first frame reaches the screen).
    const QPoint sky(view3D.center().x(), view3D.top() + view3D.height() / 4);
    const QPoint floor(view3D.center().x(), view3D.bottom() - view3D.height() / 8);
    QImage shot;
    QTest::qWaitFor(
        [&] {
            shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
            return !Near(shot.pixelColor(sky), shot.pixelColor(floor), 8);
        },
        5000);
    EXPECT_FALSE(Near(shot.pixelColor(sky), shot.pixelColor(floor), 8));
    EXPECT_FALSE(Near(shot.pixelColor(floor), QColor(128, 128, 128), 8)) << "no placeholder";
    // The start-up project's avatar stands in the middle of the 3D view: at
    // its waist the lit skin, warmer than the sky beside it.
    const QPoint waist = view3D.center();
    const QPoint beside(view3D.left() + 8, waist.y());
    QTest::qWaitFor(
        [&] {
            shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
            return !Near(shot.pixelColor(waist), shot.pixelColor(beside), 30);
        },
        30000); // the first tick loads the project, slowly under the sanitizers
    EXPECT_FALSE(Near(shot.pixelColor(waist), shot.pixelColor(beside), 30));
    EXPECT_GT(shot.pixelColor(waist).red(), shot.pixelColor(waist).blue() + 20);
    const QJsonObject bars = report["toolBars"].toObject();
    EXPECT_EQ(bars.size(), 20); // no converter: no size tool bar
    int banded = 0;
    for (const QString& name : bars.keys()) {
        const QJsonObject b = bars[name].toObject();
        if (!b["visible"].toBool()) continue;
        const QRect r = RectOf(b);
        EXPECT_TRUE(dock3D.contains(r) || dock2D.contains(r)) << name.toStdString();
        banded += ShareNear(screen, r.top() + 2, r.left(), r.right(), QColor(0x13, 0x13, 0x14)) > 0.2;
    }
    EXPECT_GE(banded, 10);

    // Without arguments a second start says so (the box answers itself) and
    // ends; the first is unchanged.
    QProcess* plain = run.Start({});
    ASSERT_TRUE(plain->waitForFinished(30000));
    EXPECT_EQ(plain->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(plain->exitCode(), 0);
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_EQ(run.Report()["messages"].toArray().size(), 0)
        << QJsonDocument(run.Report()["messages"].toArray()).toJson().toStdString();

    // With a path it hands the argument string over and ends silently.
    const QString path = run.folder + "/a garment.zpac";
    QProcess* withPath = run.Start({path});
    ASSERT_TRUE(withPath->waitForFinished(30000));
    EXPECT_EQ(withPath->exitCode(), 0);
    EXPECT_FALSE(run.Output(withPath).contains("did not take"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return run.Report()["messages"].toArray().size() == 1; }, 10000));
    EXPECT_EQ(run.Report()["messages"].toArray()[0].toString(), ProgramPath() + "^" + path + "^");
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_EQ(RectOf(run.Report()["titleFrame"].toObject()), frame);

    // The shader programs were loaded and set up for the frames drawn so far,
    // and their console lines are out by now; the close button ends the
    // program without loading a program again or printing a held-back line
    // of the start.
    QCoreApplication::processEvents();
    const QByteArray started = run.Output(first);
    const auto linked = [](const QByteArray& out) { return out.count("***GLSL Linker Log:"); };
    const auto missing = [](const QByteArray& out) {
        return out.count("Error: can't find uniform variable");
    };
    if (started.contains("[OK] OpenGL Shading Language is available!")) {
        EXPECT_GE(linked(started), 1);
        // Each program has the uniforms the code sets on it.
        EXPECT_EQ(missing(started), 0);
    }
    const QRect close = RectOf(report["closeButton"].toObject());
    QProcess tool;
    tool.start(QStringLiteral("xdotool"),
               {"mousemove", QString::number(close.center().x()),
                QString::number(close.center().y()), "click", "1"});
    ASSERT_TRUE(tool.waitForFinished(10000)) << "xdotool is needed";
    ASSERT_TRUE(first->waitForFinished(30000));
    EXPECT_EQ(first->exitCode(), 0);
    const QByteArray ended = run.Output(first);
    EXPECT_EQ(linked(ended), linked(started));
    EXPECT_EQ(missing(ended), missing(started));
}

// A new user's first start: nothing in the settings folder at all, so the
// start-up project is the one the preferences default to, beside the
// program. It opens, avatar and all, without a message box.
TEST(Program, AFirstStartFromAnEmptySettingsFolderOpensTheStartupProjectSilently)
{
    ProgramRun run;
    const QString empty = run.folder + "/empty-config";
    ASSERT_TRUE(QDir().mkpath(empty));
    QProcess* first = run.Start({}, {{"XDG_CONFIG_HOME", empty}});
    ASSERT_TRUE(first->waitForStarted(10000));
    // The avatar's arrangement points arrive with the project.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QJsonObject report = run.Report();
            return report["startupTickDone"].toBool() &&
                   !report["arrangementPoints"].toArray().isEmpty();
        },
        60000));
    const QJsonObject report = run.Report();
    EXPECT_TRUE(report["messageBoxes"].toArray().isEmpty())
        << QJsonDocument(report["messageBoxes"].toArray()).toJson().toStdString();
    for (const char* dock : {"dockWidget_Avatar", "dockWidget_Pattern"})
        EXPECT_EQ(report[dock].toObject()["text"].toString().toStdString(), "Sartorine.ZPrj") << dock;
    EXPECT_EQ(QSettings(empty + "/Vestoria 4 Dorozuro/Path.conf", QSettings::IniFormat)
                  .value("projectFilePath")
                  .toString(),
              QFileInfo(ProgramPath()).absolutePath() + "/Sartorine.ZPrj");
}

TEST(Program, TheGateEndsARefusedStartAndABadArgumentLeavesTheProgramRunning)
{
    ProgramRun run;
    // Two plain arguments unlock nothing: the start ends before any window.
    QProcess* refused = run.Start({"one", "two"});
    ASSERT_TRUE(refused->waitForFinished(60000));
    EXPECT_EQ(refused->exitCode(), 0);
    EXPECT_TRUE(run.Output(refused).contains("refused"));
    EXPECT_FALSE(QFileInfo::exists(run.ReportPath()));

    // One argument that names no file: a notice, and the window stays.
    const QString missing = run.folder + "/missing.zpac";
    QProcess* first = run.Start({missing});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return run.Report()["messages"].toArray().size() == 1; }, 60000));
    EXPECT_EQ(run.Report()["messages"].toArray()[0].toString(),
              ProgramPath() + "^" + missing + "^");

    // A second start in another folder sends its relative path made absolute.
    QFile garment(run.folder + "/work/dress.zpac");
    QDir().mkpath(run.folder + "/work");
    ASSERT_TRUE(garment.open(QIODevice::WriteOnly));
    garment.write("x");
    garment.close();
    run.workingFolder = run.folder + "/work";
    QProcess* second = run.Start({"dress.zpac"});
    ASSERT_TRUE(second->waitForFinished(30000));
    EXPECT_EQ(second->exitCode(), 0);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return run.Report()["messages"].toArray().size() == 2; }, 60000));
    const QStringList sent = run.Report()["messages"].toArray()[1].toString().split('^');
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(QFileInfo(sent[1]).canonicalFilePath(), QFileInfo(garment).canonicalFilePath());
    EXPECT_TRUE(QFileInfo(sent[1]).isAbsolute());
    EXPECT_EQ(first->state(), QProcess::Running);
}

// One user's programs on two displays, or with two settings folders, are
// programs of their own, side by side; a start on a display with a settings
// folder where a program runs hands its file to that one alone.
TEST(Program, ProgramsOnAnotherDisplayOrWithAnotherSettingsFolderRunApart)
{
    ProgramRun run;
    // A second display of our own; it names itself once it takes clients.
    struct OwnDisplay {
        QProcess server;
        ~OwnDisplay()
        {
            server.kill();
            server.waitForFinished(5000);
        }
    } second;
    second.server.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten",
                                 "tcp"});
    ASSERT_TRUE(second.server.waitForStarted(10000)) << "Xvfb is needed";
    QByteArray number;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            second.server.waitForReadyRead(50);
            number += second.server.readAllStandardOutput();
            return number.contains('\n');
        },
        10000));
    const QString otherDisplay = ":" + QString::fromLatin1(number).trimmed();
    const QString otherConfig = run.folder + "/config-other";
    ProgramRun::QuietSettings(otherConfig);
    const QString displayReport = run.folder + "/other-display.json";
    const QString settingsReport = run.folder + "/other-settings.json";

    QProcess* first = run.Start({});
    const QString file = run.folder + "/dress.zpac";
    QProcess* onOtherDisplay =
        run.Start({file}, {{"DISPLAY", otherDisplay}, {"VESTORIA_TEST_REPORT", displayReport}});
    QProcess* withOtherSettings = run.Start(
        {}, {{"XDG_CONFIG_HOME", otherConfig}, {"VESTORIA_TEST_REPORT", settingsReport}});
    const auto windowShown = [](const QJsonObject& report) {
        return report["titleFrame"].toObject()["visible"].toBool() &&
               report["startupTickDone"].toBool();
    };
    const auto allRunning = [&] {
        for (QProcess* p : {first, onOtherDisplay, withOtherSettings})
            if (p->state() != QProcess::Running) return false;
        return true;
    };
    for (QProcess* p : {first, onOtherDisplay, withOtherSettings})
        ASSERT_TRUE(p->waitForStarted(10000));
    // A start that took the others for its own program ends at once.
    QTest::qWaitFor(
        [&] {
            return !allRunning() ||
                   (windowShown(run.Report()) && windowShown(ProgramRun::ReportAt(displayReport)) &&
                    windowShown(ProgramRun::ReportAt(settingsReport)));
        },
        90000);
    ASSERT_TRUE(allRunning()) << "a start ended";
    ASSERT_TRUE(windowShown(ProgramRun::ReportAt(displayReport)) &&
                windowShown(ProgramRun::ReportAt(settingsReport)))
        << "three windows";
    // The file went to the program on its own display.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return ProgramRun::ReportAt(displayReport)["messages"].toArray().size() == 1; },
        20000));
    EXPECT_EQ(ProgramRun::ReportAt(displayReport)["messages"].toArray()[0].toString(),
              ProgramPath() + "^" + file + "^");
    EXPECT_EQ(run.Report()["messages"].toArray().size(), 0);
    // Each has its own work folder below the user's private one.
    QDir user(run.folder + "/tmp");
    const QStringList privateFolders = user.entryList({"vestoria-*"}, QDir::Dirs);
    ASSERT_EQ(privateFolders.size(), 1);
    user.cd(privateFolders[0]);
    EXPECT_EQ(user.entryList({"Vestoria-*"}, QDir::Dirs).size(), 3)
        << user.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(' ').toStdString();

    // The first one's display and folder: the file goes to it and the start
    // ends; the other two see nothing of it.
    QProcess* handOver = run.Start({file});
    ASSERT_TRUE(handOver->waitForFinished(30000));
    EXPECT_EQ(handOver->exitCode(), 0);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return run.Report()["messages"].toArray().size() == 1; }, 20000));
    EXPECT_EQ(run.Report()["messages"].toArray()[0].toString(), ProgramPath() + "^" + file + "^");
    EXPECT_EQ(ProgramRun::ReportAt(displayReport)["messages"].toArray().size(), 1);
    EXPECT_EQ(ProgramRun::ReportAt(settingsReport)["messages"].toArray().size(), 0);
    EXPECT_TRUE(allRunning());
}

TEST(OpenGLProbe, TheDriverUnderXvfbOffersOpenGL13AndNamesItsRenderer)
{
    QString renderer = "unset";
    ASSERT_TRUE(Sartorine::ProbeOpenGL(&renderer));
    EXPECT_NE(renderer, QString("unset"));
    EXPECT_FALSE(renderer.isEmpty());
}
