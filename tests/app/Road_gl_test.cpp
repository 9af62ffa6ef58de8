// The road under Xvfb with the built program: the drape's two-piece garment,
// written by the program's own writer, opens from the command line on the
// start-up project's avatar; Space simulates it, Ctrl+S saves it over, a
// second start opens it again in the first, which closes through the title
// frame without an internal-error box, and a new start shows the same
// pictures. Input goes through
// xdotool; every wait polls a condition.
#include "ProgramRun.h"
#include "SaveFixture.h"
#include "core/Utility.h"
#include "support/BodyDrape.h"
#include "support/FbxBody.h"
#include "support/MannequinFiles.h"
#include "support/PixelNear.h"
#include "support/SleevedTop.h"
#include "view/View3DWidget.h"
#include "exchange/DxfText.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QTextStream>
#include <QOpenGLContext>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Sartorine;
using namespace VstTest;

namespace {

class WriterWindow : public Vestoria {
public:
    using Vestoria::Vestoria;
    View2DBase* GetView2D() override { return &recording2D; }
    RecordingView2D recording2D;
};

// What a write by the window's writer changes in this process (version,
// settings folder, converter), put back on every way out, a failed check's
// too.
struct WriterScope {
    WriterScope()
    {
        if (QOpenGLContext* current = QOpenGLContext::currentContext()) current->doneCurrent();
        FillStartupVersionInfo(VersionInfo::Instance());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, MakeScratchFolder());
    }
    ~WriterScope()
    {
        gLibrary.mainFrame = nullptr;
        InstallConverter(std::move(converter));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings);
    }
    KeptVersionInfo keptVersion;
    QString settings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    std::unique_ptr<ConverterRunner> converter = InstallConverter(std::make_unique<NoConverter>());
};

// The writer's window shown, small, once its 3D view has its GL context.
bool ShowWriter(WriterWindow& window)
{
    window.resize(320, 240);
    window.show();
    // The packed file's picture is drawn by the 3D view, whose GL context
    // comes with its first resize after the window was shown: on a busy
    // machine that may come after the exposure, and a save without it has
    // no picture and fails.
    return QTest::qWaitForWindowExposed(&window) &&
           QTest::qWaitFor([&] { return window.view3D && window.view3D->isValid(); }, 20000);
}

// The drape's garment on the generated mannequin, the second piece beside
// the first in 2D, saved as a packed garment by the window's writer.
void WriteRoadGarment(const QString& path)
{
    WriterScope scope;
    {
        auto window = std::make_unique<WriterWindow>(nullptr, nullptr, nullptr, QString());
        gLibrary.Initialize();
        MannequinBody body;
        ASSERT_TRUE(body.Load());
        BodyDrape::Subject subject;
        SkinController* skin = gLibrary.avatar.mainSkinController;
        ASSERT_TRUE(skin);
        subject.skin = skin;
        subject.lowJoint = FindNode(body.model, QStringLiteral("pelvis"));
        subject.highJoint = FindNode(body.model, QStringLiteral("j_c_spine2"));
        ASSERT_TRUE(subject.lowJoint && subject.highJoint);
        subject.restPositions.assign(skin->positions.begin(),
                                     skin->positions.begin() + skin->vertexCount);
        subject.patternHeight = 400.0f;
        subject.unload = [&body] { body.Unload(); };
        BodyDrape drape(subject, 20.0f);
        drape.editor.syncFlag = true;
        drape.editor.mainFrame = window.get();
        window->recording2D.editor = &drape.editor;
        gLibrary.mainFrame = window.get();
        ASSERT_TRUE(ShowWriter(*window)) << "the 3D view has its GL context";
        // Green, to tell the garment from the skin, the sky and the floor.
        drape.fabric->front->SetColor(Vector3(0.2f, 0.8f, 0.2f));
        drape.patterns[1]->TranslateLinked(Vector2(BodyDrape::kPatternWidth + 400.0f, 0.0f));
        // The drape's seam pairs join the simulated garment only, without
        // the 2D lines a garment file records.
        auto& pairs = drape.editor.seamLinePairs.elements;
        const auto keptPairs = pairs;
        pairs.clear();
        const bool saved = window->SaveZpacFile(path, ReplaceFileExtension(path, "png"));
        pairs = keptPairs;
        EXPECT_TRUE(saved);
        drape.editor.mainFrame = nullptr;
        gLibrary.mainFrame = nullptr;
    }
}

// The whole screen, or a part of it: a wait that polls one view grabs that
// view alone, a fifth of the screen's pixels.
QImage Screen(const QRect& part = QRect())
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (part.isNull()) return screen->grabWindow(0).toImage();
    return screen->grabWindow(0, part.x(), part.y(), part.width(), part.height()).toImage();
}

// The screen at a failure, under road-screens/ beside the test (made when
// no step has made it yet).
void SaveFailureScreen(const QString& name)
{
    const QString folder = QDir::currentPath() + "/road-screens";
    QDir().mkpath(folder);
    Screen().save(folder + "/" + name);
}

bool IsGarment(QRgb p) { return qGreen(p) > qRed(p) + 40 && qGreen(p) > qBlue(p) + 40; }

// The garment's pixels in a picture of a view: how many, and their box.
struct GarmentPixels {
    int count = 0;
    QRect box;
};

GarmentPixels FindGarment(const QImage& image)
{
    GarmentPixels g;
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (IsGarment(image.pixel(x, y))) {
                ++g.count;
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    if (g.count) g.box = QRect(QPoint(left, top), QPoint(right, bottom));
    return g;
}

// The 2D window fills a pattern in its fabric's tinted grey; the ground and
// the grid are plain grey.
bool IsPatternFill(QRgb p) { return qRed(p) >= qGreen(p) + 10 && qRed(p) >= qBlue(p) + 10; }

// The most runs of 20 or more pattern pixels along one row: a pattern's fill
// is unbroken, while the grid shows through the avatar's outline behind them.
int MostPatternRuns(const QImage& image)
{
    int most = 0;
    for (int y = 0; y < image.height(); ++y) {
        int runs = 0, length = 0;
        for (int x = 0; x <= image.width(); ++x) {
            if (x < image.width() && IsPatternFill(image.pixel(x, y))) {
                ++length;
                continue;
            }
            runs += length >= 20;
            length = 0;
        }
        most = std::max(most, runs);
    }
    return most;
}

// Where two pictures disagree on the garment, as a share of its pixels in
// the first: the garment's outline, whatever its shading.
double GarmentMismatch(const QImage& a, const QImage& b)
{
    if (a.size() != b.size()) return 1.0;
    int mismatched = 0, garment = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const bool inA = IsGarment(a.pixel(x, y));
            garment += inA;
            mismatched += inA != IsGarment(b.pixel(x, y));
        }
    return garment ? double(mismatched) / garment : 1.0;
}

// Pixels of two pictures of one size that differ by more than the
// tolerance in a channel.
int Differing(const QImage& a, const QImage& b, int tolerance)
{
    if (a.size() != b.size()) return a.width() * a.height();
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) count += !Near(a.pixelColor(x, y), b.pixelColor(x, y), tolerance);
    return count;
}

// The red and the cyan of a red/cyan stereo picture's fringes.
int StereoFringes(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += (c.red() > c.green() + 80 && c.red() > c.blue() + 80) ||
                     (c.green() > c.red() + 60 && c.blue() > c.red() + 60);
        }
    return count;
}

// Two boxes alike but for a few pixels at each edge.
bool NearBox(const QRect& a, const QRect& b, int pixels)
{
    return std::abs(a.left() - b.left()) <= pixels && std::abs(a.right() - b.right()) <= pixels &&
           std::abs(a.top() - b.top()) <= pixels && std::abs(a.bottom() - b.bottom()) <= pixels;
}

// One run of xdotool: whether it ended in time, and what it printed. Started
// by posix_spawn (a vfork), not QProcess: QProcess forks this process, and
// copying and then dropping the page tables of the sanitizer build's large
// address space cost more processor time than the tool's own run; the road
// calls it some thousand times on two cores.
struct ToolRun {
    bool finished = false;
    QByteArray out, err;
};

ToolRun RunXdotool(const QStringList& arguments, int timeoutMs)
{
    ToolRun run;
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0) return run;
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]), close(out[1]);
        return run;
    }
    std::vector<QByteArray> words{QByteArrayLiteral("xdotool")};
    for (const QString& a : arguments) words.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    pid_t pid = -1;
    const bool started = posix_spawnp(&pid, "xdotool", &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]), close(err[1]);
    QElapsedTimer clock;
    clock.start();
    bool open[2] = {started, started};
    while (open[0] || open[1]) {
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0) break;
        pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
        if (poll(fds, 2, int(left)) < 0 && errno != EINTR) break;
        for (int i = 0; i < 2; ++i) {
            if (!open[i] || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0)
                (i ? run.err : run.out).append(buffer, int(n));
            else if (n == 0 || errno != EINTR)
                open[i] = false;
        }
    }
    close(out[0]), close(err[0]);
    if (!started) return run;
    run.finished = !open[0] && !open[1];
    if (!run.finished) kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return run;
}

QString Xdotool(const QStringList& arguments)
{
    const ToolRun run = RunXdotool(arguments, 10000);
    return run.finished ? QString::fromLocal8Bit(run.out).trimmed() : QString();
}

// The visible windows of a process (its title frame, a dialog, the progress
// display).
QStringList VisibleWindows(const QProcess* process)
{
    // A window that goes while the search looks at it (a progress display
    // closing) ends the search with an X error and nothing found, as does a
    // search that ran out of time on a loaded machine: either is run again.
    for (int tries = 0; tries < 5; ++tries) {
        const ToolRun run = RunXdotool(
            {"search", "--onlyvisible", "--pid", QString::number(process->processId())}, 10000);
        if (!run.finished || run.err.contains("X Error")) continue;
        const QString found = QString::fromLocal8Bit(run.out).trimmed();
        return found.isEmpty() ? QStringList() : found.split('\n');
    }
    return {};
}

// A window's place on the screen.
QRect WindowBox(const QString& id)
{
    QRect box;
    for (const QString& line : Xdotool({"getwindowgeometry", "--shell", id}).split('\n')) {
        const QString value = line.section('=', 1);
        if (line.startsWith("X=")) box.moveLeft(value.toInt());
        if (line.startsWith("Y=")) box.moveTop(value.toInt());
        if (line.startsWith("WIDTH=")) box.setWidth(value.toInt());
        if (line.startsWith("HEIGHT=")) box.setHeight(value.toInt());
    }
    return box;
}

// The progress notice's dark panel over a view: it stays a moment after
// the load.
bool ShowsProgressNotice(const QImage& image)
{
    int panel = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            panel += Near(image.pixelColor(x, y), QColor(44, 48, 55), 4);
    return panel > 100;
}

// One start of the program with the garment: up to its dock's title, the
// one window of the program on screen and the progress notice gone.
struct Started {
    QProcess* process = nullptr;
    QRect view3D, view2D, closeButton;
    QString windowId;
};

// Up to the one window of the program, the progress notice gone and the
// garment drawn (the view draws a loaded garment at a later frame).
void WaitForGarment(Started& s)
{
    QTest::qWaitFor(
        [&] {
            const QStringList windows = VisibleWindows(s.process);
            if (windows.size() == 1) s.windowId = windows.front();
            return windows.size() == 1;
        },
        30000);
    EXPECT_EQ(VisibleWindows(s.process).size(), 1) << "a second window stays open";
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QImage view = Screen(s.view3D);
            return !ShowsProgressNotice(view) &&
                   FindGarment(view).count > view.width() * view.height() / 50;
        },
        30000))
        << "the garment shows";
}

Started StartWithGarment(ProgramRun& run, const QString& path)
{
    Started s;
    QFile::remove(run.ReportPath());
    s.process = run.Start({path});
    const QString name = QFileInfo(path).fileName();
    // The start's own command line has run to its end: the garment is loaded.
    const bool titled = QTest::qWaitFor(
        [&] {
            const QJsonObject report = run.Report();
            return report["dockWidget_Pattern"].toObject()["text"].toString() == name &&
                   report["messagesRun"].toInt() == 1;
        },
        120000);
    EXPECT_TRUE(titled) << "the 2D dock is not titled " << name.toStdString()
                        << " or the open did not end";
    if (!titled) return s;
    const QJsonObject report = run.Report();
    s.view3D = RectOf(report["widget3d"].toObject());
    s.view2D = RectOf(report["widget2d"].toObject());
    s.closeButton = RectOf(report["closeButton"].toObject());
    WaitForGarment(s);
    return s;
}

// The part of the screen once two grabs in a row agree.
QImage Settled(const QRect& part, int timeoutMs)
{
    QImage last = Screen(part);
    QImage now;
    QTest::qWaitFor(
        [&] {
            now = Screen(part);
            const bool same = DifferingShare(now, last, 2) < 0.001;
            last = now;
            return same;
        },
        timeoutMs);
    return now;
}

// How often the garment load's pose question has come up.
int PoseQuestions(const QJsonObject& report)
{
    int shown = 0;
    for (const QJsonValue& name : report["dialogsShown"].toArray())
        shown += name.toString() == QLatin1String("DialogPosFileLoad");
    return shown;
}

bool Simulating(ProgramRun& run) { return run.Report()["simulating"].toBool(); }

// No internal-error box (a reference count gone wrong, a failed check) came
// up in a start, by its output and by the report's message boxes.
void ExpectNoInternalErrorBox(ProgramRun& run, QProcess* process)
{
    const QString output = QString::fromLocal8Bit(run.Output(process));
    QStringList shown;
    for (const QJsonValue& text : run.Report()["messageBoxes"].toArray()) shown << text.toString();
    for (const char* mark : {"Please capture this screen", "E11000"}) {
        EXPECT_FALSE(output.contains(QLatin1String(mark))) << mark;
        for (const QString& text : shown)
            EXPECT_FALSE(text.contains(QLatin1String(mark))) << text.toStdString();
    }
}

bool HasKeyboard(const QString& windowId) { return Xdotool({"getwindowfocus"}) == windowId; }

// A key as a user types it into the program's window. The window takes the
// keyboard from a click into it; the road's display has no window manager
// to give it to a new window, or back when a box closes, so a window without
// it is clicked on its name in the title frame (the pointer put back after)
// and must then have it. It is never handed the focus here: a window that
// does not take the keyboard from a click fails the step.
void KeyIn(const QString& windowId, const char* key)
{
    if (!QTest::qWaitFor([&] { return HasKeyboard(windowId); }, 1000)) {
        const QString at = Xdotool({"getmouselocation", "--shell"});
        const QRect box = WindowBox(windowId);
        Xdotool({"mousemove", QString::number(box.left() + 85), QString::number(box.top() + 26),
                 "click", "1"});
        const auto coordinate = [&at](const char* name) {
            for (const QString& line : at.split('\n'))
                if (line.startsWith(name)) return line.section('=', 1);
            return QString();
        };
        Xdotool({"mousemove", coordinate("X="), coordinate("Y=")});
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return HasKeyboard(windowId); }, 5000))
        << "the window has the keyboard for " << key << " (it is on "
        << Xdotool({"getwindowfocus"}).toStdString() << ")";
    Xdotool({"key", "--clearmodifiers", key});
}

void Key(const Started& s, const char* key) { KeyIn(s.windowId, key); }

// A key into a box or dialog just shown: a window manager gives a new window
// the keyboard, and the road's display has none.
void KeyInBox(const QString& windowId, const char* key)
{
    Xdotool({"windowfocus", "--sync", windowId});
    Xdotool({"key", "--clearmodifiers", key});
}

} // namespace

TEST(Road, AGarmentOpensOnTheAvatarSimulatesSavesAndOpensAgain)
{
    ASSERT_FALSE(Xdotool({"version"}).isEmpty()) << "xdotool is needed";
    ProgramRun run;
    const QString folder = run.folder + "/garments";
    QDir().mkpath(folder);
    const QString path = folder + "/road.zpac";
    WriteRoadGarment(path);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(QFileInfo::exists(path));

    // 1. The garment on the start-up project's avatar in 3D, its two pieces
    //    in 2D, the 2D dock titled with the file's name.
    Started first = StartWithGarment(run, path);
    if (HasFailure()) return;
    const QImage opened3D = Settled(first.view3D, 20000);
    // The 2D view may paint its patterns after the 3D view's garment.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return MostPatternRuns(Screen(first.view2D)) == 2; }, 20000));
    const QImage opened2D = Settled(first.view2D, 20000);
    const GarmentPixels placed = FindGarment(opened3D);
    // The body stands out above and below the garment: skin, warmer than
    // the sky.
    for (const QPoint& p : {QPoint(placed.box.center().x(), placed.box.top() - 10),
                            QPoint(placed.box.center().x(), placed.box.bottom() + 10)}) {
        const QColor skin = opened3D.pixelColor(p);
        EXPECT_GT(skin.red(), skin.blue() + 20) << p.x() << "," << p.y();
    }
    EXPECT_EQ(MostPatternRuns(opened2D), 2) << "two patterns side by side";

    // 2. Space simulates until the garment has moved and sunk, Space again
    //    stops. Its first steps may draw it in round the body before it
    //    sinks: stopped at the first change seen (a late one under load) it
    //    had not sunk yet. A view that draws slowly looks settled between two
    //    of its frames: the program's own word says when the simulation
    //    stopped.
    EXPECT_FALSE(Simulating(run));
    Key(first, "space");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Simulating(run); }, 30000)) << "Space starts";
    const bool moved = QTest::qWaitFor(
        [&] {
            const QImage now = Screen(first.view3D);
            return DifferingShare(now, opened3D, 12) > 0.01 &&
                   FindGarment(now).box.bottom() >= placed.box.bottom() + 3;
        },
        90000);
    EXPECT_TRUE(moved) << "the garment moves and sinks";
    Key(first, "space");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Simulating(run); }, 30000)) << "Space stops";
    const QImage simulated3D = Settled(first.view3D, 30000);
    const GarmentPixels draped = FindGarment(simulated3D);
    // Unsewn, held by its pins, it sinks onto the body and stays round it.
    EXPECT_GT(draped.count, placed.count / 2);
    EXPECT_GE(draped.box.bottom(), placed.box.bottom() + 3) << "the garment sank";
    EXPECT_TRUE(IsGarment(simulated3D.pixel(draped.box.center())));

    // 3. Save over: the file changes in place and nothing else is left in
    //    its folder.
    const QStringList before = QDir(folder).entryList(QDir::Files);
    const QByteArray written = ReadAll(path);
    Key(first, "ctrl+s");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QByteArray now = ReadAll(path);
            return !now.isEmpty() && now != written;
        },
        60000));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), before);

    // 4. A second start hands the file over and ends; the first opens it
    //    again without a question (nothing is unsaved) and shows the
    //    simulated garment. The first message was its own command line.
    // The save's notice goes first: the next window to come is the open's.
    EXPECT_TRUE(QTest::qWaitFor([&] { return VisibleWindows(first.process).size() == 1; }, 30000));
    const int questionsBefore = PoseQuestions(run.Report());
    QProcess* second = run.Start({path});
    ASSERT_TRUE(second->waitForFinished(60000));
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return run.Report()["messages"].toArray().size() == 2; },
                                20000));
    // The open runs to its end; the pose question of the garment's load came
    // up on the way and answered itself (in a second: the program says so,
    // a screen poll under load can miss it).
    EXPECT_TRUE(QTest::qWaitFor([&] { return run.Report()["messagesRun"].toInt() == 2; }, 60000));
    EXPECT_EQ(PoseQuestions(run.Report()), questionsBefore + 1);
    WaitForGarment(first);
    const QImage reopened3D = Settled(first.view3D, 20000);
    EXPECT_LT(GarmentMismatch(simulated3D, reopened3D), 0.1);
    EXPECT_TRUE(NearBox(FindGarment(reopened3D).box, draped.box, 6));
    EXPECT_EQ(first.process->state(), QProcess::Running);

    // 5. The title frame's close button ends the program without a question
    //    and lets the garments it read go without an internal-error box (one
    //    came up for every pattern read); a new start shows the saved garment
    //    as before.
    Xdotool({"mousemove", QString::number(first.closeButton.center().x()),
             QString::number(first.closeButton.center().y()), "click", "1"});
    ASSERT_TRUE(first.process->waitForFinished(60000));
    EXPECT_EQ(first.process->exitCode(), 0);
    ExpectNoInternalErrorBox(run, first.process);
    Started again = StartWithGarment(run, path);
    if (HasFailure()) return;
    const QImage again3D = Settled(again.view3D, 20000);
    const QImage again2D = Settled(again.view2D, 20000);
    EXPECT_LT(GarmentMismatch(simulated3D, again3D), 0.1);
    EXPECT_TRUE(NearBox(FindGarment(again3D).box, draped.box, 6));
    EXPECT_LT(DifferingShare(again2D, opened2D, 12), 0.01);
}

// ---- The road from a pattern file, through the window's own input ----

namespace {

// Front and back of a skirt as a pattern program writes them: cut lines on
// layer 1, grain lines on 7, the piece's name as its text; waist at the top.
constexpr double kWaist = 380.0, kHem = 520.0, kLength = 450.0;
// How far down the pieces are dragged on the screen (about 2 mm a pixel).
constexpr int kLowerPixels = 110;

QByteArray SkirtDxf()
{
    DxfText t;
    t.Header("AC1009").Section("BLOCKS");
    const double in = (kHem - kWaist) / 2;
    for (const char* name : {"Front", "Back"}) {
        t.Block(name).Polyline("1", {{0, 0}, {kHem, 0}, {kHem - in, kLength}, {in, kLength}}, true);
        t.Line("7", kHem / 2, 50, kHem / 2, kLength - 50);
        t.Text(std::string("PIECE NAME: ") + name).EndBlock();
    }
    t.EndSection().Section("ENTITIES").Insert("Front", 0, 0).Insert("Back", kHem + 200, 0);
    return QByteArray::fromStdString(t.EndSection().End().str());
}

void Click(const QPoint& at)
{
    // A move beside it first: the tools act on what the pointer hovers.
    Xdotool({"mousemove", QString::number(at.x() + 3), QString::number(at.y() + 3)});
    Xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())});
    Xdotool({"click", "1"});
}

QPoint PointOf(const QJsonValue& v)
{
    const QJsonArray a = v.toArray();
    return QPoint(a.at(0).toInt(), a.at(1).toInt());
}

QJsonObject PatternNamed(const QJsonObject& report, const QString& name)
{
    for (const QJsonValue& p : report["patterns"].toArray())
        if (p.toObject()["name"].toString().contains(name, Qt::CaseInsensitive)) return p.toObject();
    return {};
}

QJsonObject PointNamed(const QJsonObject& report, const QString& name)
{
    for (const QJsonValue& p : report["arrangementPoints"].toArray())
        if (p.toObject()["name"].toString() == name) return p.toObject();
    return {};
}

// A piece's side on the screen, a quarter of its length up from the hem:
// the left or right one of its four corners.
QPoint SidePoint(const QJsonObject& pattern, bool left)
{
    std::vector<QPoint> corners;
    for (const QJsonValue& c : pattern["corners2D"].toArray()) corners.push_back(PointOf(c));
    if (corners.size() != 4) return {};
    std::sort(corners.begin(), corners.end(),
              [](const QPoint& a, const QPoint& b) { return a.x() < b.x(); });
    QPoint a = left ? corners[0] : corners[3], b = left ? corners[1] : corners[2];
    if (a.y() < b.y()) std::swap(a, b); // a at the hem (lower on the screen)
    return a + (b - a) * 0.25;
}

QPoint Middle(const QJsonObject& pattern)
{
    QPoint sum;
    const QJsonArray corners = pattern["corners2D"].toArray();
    for (const QJsonValue& c : corners) sum += PointOf(c);
    return corners.isEmpty() ? QPoint() : sum / corners.size();
}

// A corner's point or outline in the 2D window: darker than the ground, the
// grid and the avatar's outline, or of a seam's or a selection's colour.
bool DrawnAt(const QImage& screen, const QPoint& at)
{
    for (int y = at.y() - 3; y <= at.y() + 3; ++y)
        for (int x = at.x() - 3; x <= at.x() + 3; ++x) {
            if (!screen.valid(x, y)) continue;
            const QColor c = screen.pixelColor(x, y);
            const int spread = std::max({c.red(), c.green(), c.blue()}) -
                               std::min({c.red(), c.green(), c.blue()});
            if (qGray(c.rgb()) < 120 || spread > 100) return true;
        }
    return false;
}

// Where a piece can be clicked in the 2D window: the report's corners of it
// stand still and the window shows the piece there, with no other window of
// the program (a progress display, a dialog) over it. The report alone runs
// ahead of the screen on a loaded machine: a busy program writes it from its
// timer while its view has not drawn the piece where the report says, and a
// click sent then missed the piece.
QPoint PieceOnScreen(ProgramRun& run, QProcess* process, const QString& windowId,
                     const QString& name, bool left = false, bool side = false)
{
    QJsonArray kept;
    QPoint at;
    const auto covered = [&](const QPoint& p) {
        for (const QString& id : VisibleWindows(process))
            if (id != windowId && WindowBox(id).contains(p)) return true;
        return false;
    };
    const bool shown = QTest::qWaitFor(
        [&] {
            const QJsonObject piece = PatternNamed(run.Report(), name);
            const QJsonArray corners = piece["corners2D"].toArray();
            const bool still = !corners.isEmpty() && corners == kept;
            kept = corners;
            if (!still) return false;
            at = side ? SidePoint(piece, left) : Middle(piece);
            if (covered(at)) return false;
            QRect box;
            for (const QJsonValue& c : corners) box |= QRect(PointOf(c), QSize(1, 1));
            box.adjust(-4, -4, 4, 4);
            const QImage screen = Screen(box);
            for (const QJsonValue& c : corners)
                if (!DrawnAt(screen, PointOf(c) - box.topLeft())) return false;
            return true;
        },
        30000);
    if (!shown) SaveFailureScreen("piece-not-shown.png");
    EXPECT_TRUE(shown) << name.toStdString() << " is not drawn where the report has it";
    return at;
}

struct GarmentShape {
    struct Vertex {
        Vector3 at;
        int pattern = 0;
        Vector2 flat;
    };
    std::vector<Vertex> garment;
    std::vector<std::pair<Vector3, Vector3>> skin; // position, normal
    std::map<QString, Vector3> joints;
};

GarmentShape ReadShape(const QString& path)
{
    GarmentShape s;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return s;
    QTextStream in(&f);
    QString word;
    int count = 0;
    in >> word >> count;
    for (int i = 0; i < count && !in.atEnd(); ++i) {
        GarmentShape::Vertex v;
        in >> v.at.x >> v.at.y >> v.at.z >> v.pattern >> v.flat.x >> v.flat.y;
        s.garment.push_back(v);
    }
    in >> word >> count;
    for (int i = 0; i < count && !in.atEnd(); ++i) {
        Vector3 p, n;
        in >> p.x >> p.y >> p.z >> n.x >> n.y >> n.z;
        s.skin.emplace_back(p, n);
    }
    while (!in.atEnd()) {
        QString name;
        Vector3 p;
        in >> word >> name >> p.x >> p.y >> p.z;
        if (word == "joint") s.joints[name] = p;
    }
    return s;
}

// The garment hangs on the body: above the floor, much of it close to the
// skin, none inside, its waist above the knees.
void ExpectHangsOnTheBody(const GarmentShape& s)
{
    ASSERT_FALSE(s.garment.empty());
    ASSERT_FALSE(s.skin.empty());
    float floor = s.skin.front().first.y;
    for (const auto& k : s.skin) floor = std::min(floor, k.first.y);
    int close = 0, inside = 0, below = 0;
    QString deepest; // the first vertex inside
    for (const GarmentShape::Vertex& v : s.garment) {
        below += v.at.y <= floor;
        float nearest = 1e30f;
        const std::pair<Vector3, Vector3>* skin = nullptr;
        for (const auto& k : s.skin) {
            const float d = (k.first - v.at).LengthSquared();
            if (d < nearest) nearest = d, skin = &k;
        }
        const float distance = std::sqrt(nearest);
        // On the skin's plane at its nearest vertex, within the vertices'
        // spacing.
        const float height = (v.at - skin->first).Dot(skin->second);
        close += distance < 20.0f || (distance < 40.0f && height >= 0.0f && height < 20.0f);
        if (distance < 40.0f && height < -5.0f && !inside++)
            deepest = QStringLiteral("%1 mm deep at %2, %3, %4")
                          .arg(double(-height), 0, 'f', 1)
                          .arg(double(v.at.x), 0, 'f', 0)
                          .arg(double(v.at.y), 0, 'f', 0)
                          .arg(double(v.at.z), 0, 'f', 0);
    }
    EXPECT_EQ(below, 0) << "vertices on or below the floor";
    EXPECT_EQ(inside, 0) << "vertices inside the body, the first " << deepest.toStdString();
    EXPECT_GE(close, int(0.3 * double(s.garment.size())))
        << "of " << s.garment.size() << " vertices within 20 mm of the skin";
    ASSERT_TRUE(s.joints.count("j_l_lowleg"));
    const float knee = s.joints.at("j_l_lowleg").y;
    // The waist: each pattern's top row in the 2D window.
    std::map<int, float> top;
    for (const GarmentShape::Vertex& v : s.garment)
        top[v.pattern] = std::max(top.count(v.pattern) ? top[v.pattern] : -1e30f, v.flat.y);
    int waist = 0, waistAbove = 0;
    for (const GarmentShape::Vertex& v : s.garment)
        if (v.flat.y > top[v.pattern] - 5.0f) ++waist, waistAbove += v.at.y > knee;
    EXPECT_GT(waist, 0);
    EXPECT_EQ(waistAbove, waist) << "waist vertices above the knees (at " << knee << " mm)";
}

float LargestShift(const GarmentShape& a, const GarmentShape& b)
{
    if (a.garment.size() != b.garment.size()) return 1e30f;
    float most = 0.0f;
    for (size_t i = 0; i < a.garment.size(); ++i)
        most = std::max(most, (a.garment[i].at - b.garment[i].at).Length());
    return most;
}

bool IsPointBlue(const QColor& c) { return c.blue() > 180 && c.blue() > c.red() + 80; }

int CountNear(const QImage& image, QPoint at, int radius, bool (*test)(const QColor&))
{
    int n = 0;
    for (int y = at.y() - radius; y <= at.y() + radius; ++y)
        for (int x = at.x() - radius; x <= at.x() + radius; ++x)
            if (image.valid(x, y) && test(image.pixelColor(x, y))) ++n;
    return n;
}

// Dark pixels of the speed line's text, at the 3D view's bottom left.
int SpeedLineInk(const QImage& view)
{
    int n = 0;
    for (int y = std::max(0, view.height() - 45); y < view.height(); ++y)
        for (int x = 0; x < std::min(view.width(), 320); ++x)
            n += qGray(view.pixel(x, y)) < 60;
    return n;
}

class RoadShots {
public:
    RoadShots() : folder(QDir::currentPath() + "/road-screens") { QDir().mkpath(folder); }
    QImage Keep(const QString& stage, const QRect& part)
    {
        const QImage shot = Screen(part);
        shot.save(folder + "/" + stage + ".png");
        return shot;
    }
    QString folder;
};

struct Blank {
    QProcess* process = nullptr;
    QString windowId;
    QRect view3D, view2D, closeButton;
};

// A start with no file, up to its one window and its report's parts.
Blank StartBlank(ProgramRun& run, const QStringList& arguments)
{
    Blank b;
    QFile::remove(run.ReportPath());
    b.process = run.Start(arguments);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QJsonObject r = run.Report();
            return r["startupTickDone"].toBool() && r["messagesRun"].toInt() >= (arguments.isEmpty() ? 0 : 1) &&
                   !RectOf(r["widget3d"].toObject()).isEmpty();
        },
        120000))
        << "the window is up";
    QTest::qWaitFor(
        [&] {
            const QStringList windows = VisibleWindows(b.process);
            if (windows.size() == 1) b.windowId = windows.front();
            return windows.size() == 1;
        },
        30000);
    const QJsonObject r = run.Report();
    b.view3D = RectOf(r["widget3d"].toObject());
    b.view2D = RectOf(r["widget2d"].toObject());
    b.closeButton = RectOf(r["closeButton"].toObject());
    return b;
}

// Every notice box on screen answered by Return (a box answers keys once it
// is the active window); false when one stays.
bool AnswerInformationBoxes()
{
    const auto notice = [] {
        return Xdotool({"search", "--onlyvisible", "--name", "^Information$"}).section('\n', -1);
    };
    return QTest::qWaitFor(
        [&] {
            const QString id = notice();
            if (!id.isEmpty()) KeyInBox(id, "Return");
            return notice().isEmpty();
        },
        20000);
}

// The file dialog a command opened ("Open File", "Save File"): the path
// typed into its name field until what the command does is done. A dialog
// just mapped may not take keys yet, and a loaded machine may drop a typed
// key: the name is typed again, over what the field holds, into the dialog
// while it stays, or into the dialog the command shows again after it
// refused the name it got.
bool AnswerFileDialog(QProcess* process, const QString& path, const std::function<bool()>& done,
                      const QString& title = QStringLiteral("^(Open|Save) File$"))
{
    const auto dialog = [&] {
        return Xdotool({"search", "--onlyvisible", "--pid", QString::number(process->processId()),
                        "--name", title})
            .section('\n', -1);
    };
    for (int attempt = 0; attempt < 5; ++attempt) {
        QString id;
        if (!QTest::qWaitFor([&] { return done() || !(id = dialog()).isEmpty(); }, 30000)) {
            SaveFailureScreen("no-file-dialog.png");
            return false;
        }
        if (done()) return true;
        // The keys go where the keyboard focus is: to the dialog only once it
        // has it, and the click into its name field only once it stands at
        // its size. Typed before, on a loaded machine, part of the name went
        // to the window behind and the dialog got a name it refused.
        QRect box;
        const bool ready = QTest::qWaitFor(
            [&] {
                if (done() || dialog() != id) return true;
                Xdotool({"windowfocus", "--sync", id});
                const QRect now = WindowBox(id);
                const bool still = !now.isEmpty() && now == box;
                box = now;
                return still && Xdotool({"getwindowfocus"}) == id;
            },
            30000);
        if (done()) return true;
        if (!ready || dialog() != id) continue;
        // A click in the name field, above the file kinds' row at the foot.
        Click(QPoint(box.left() + box.width() / 2, box.bottom() - 55));
        Xdotool({"key", "ctrl+a"});
        Xdotool({"type", "--delay", "5", path});
        Xdotool({"key", "Return"});
        // Done, or the dialog went (then done, or shown again), or it stayed.
        bool gone = false;
        QTest::qWaitFor(
            [&] {
                if (done()) return true;
                const QString now = dialog();
                if (now.isEmpty()) gone = true;
                return gone && !now.isEmpty();
            },
            30000);
        if (done()) return true;
        if (gone && dialog().isEmpty() && QTest::qWaitFor(done, 60000)) return true;
        // A window of that title after the answered one went may be what the
        // name led to (an import's options are titled as its file dialog),
        // which the report, written from a timer, tells a moment later: the
        // name typed into it again would answer it.
        if (gone && QTest::qWaitFor(done, 3000)) return true;
    }
    SaveFailureScreen("file-dialog-stays.png");
    return false;
}

// The entry of the open menu (a submenu once it shows) of that text, once
// the report has it; empty when it does not come.
QJsonObject OpenMenuEntry(ProgramRun& run, const QString& text)
{
    QJsonObject found;
    QTest::qWaitFor(
        [&] {
            for (const QJsonValue& i : run.Report()["openMenu"].toArray())
                if (i.toObject()["text"].toString().remove('&').trimmed() == text) found = i.toObject();
            return !found.isEmpty();
        },
        20000);
    return found;
}

// An entry of the open menu, clicked once it is listed.
bool ClickOpenMenuEntry(ProgramRun& run, const QString& item)
{
    const QJsonObject entry = OpenMenuEntry(run, item);
    if (entry.isEmpty()) return false;
    Click(RectOf(entry).center());
    return true;
}

bool MenuItem(ProgramRun& run, const QString& title, const QString& item)
{
    QPoint at;
    for (const QJsonValue& t : run.Report()["menuTitles"].toArray())
        if (t.toObject()["text"].toString().remove('&') == title)
            at = RectOf(t.toObject()).center();
    if (at.isNull()) return false;
    Click(at);
    return ClickOpenMenuEntry(run, item);
}

// An entry of a menu's sub-menu, clicked as a user would.
bool SubMenuItem(ProgramRun& run, const QString& title, const QString& sub, const QString& item)
{
    if (!MenuItem(run, title, sub)) return false;
    return ClickOpenMenuEntry(run, item);
}

// The garment's pins, and how many of them hold on to the avatar.
std::pair<int, int> PinCount(const QJsonObject& report)
{
    std::pair<int, int> count;
    for (const QJsonValue& p : report["patterns"].toArray()) {
        count.first += p.toObject()["pins"].toInt();
        count.second += p.toObject()["pinsAttached"].toInt();
    }
    return count;
}

// The piece, selected by a click in the 2D window, goes onto the point by a
// click on it in the 3D window, seen from the view the key turns to, where
// the point faces the camera.
void PlaceOnPoint(ProgramRun& run, const Blank& b, const char* piece, const char* pointName,
                  const char* viewKey, const QString& shotsFolder)
{
    SCOPED_TRACE(piece);
    KeyIn(b.windowId, viewKey);
    QPoint at;
    // The camera comes round: the point faces it and stands still.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QJsonObject point = PointNamed(run.Report(), pointName);
            const QPoint now = PointOf(point["at"]);
            const bool still = point["facing"].toBool() && now == at;
            at = now;
            return still && b.view3D.contains(at);
        },
        30000));
    const QImage shown = Settled(b.view3D, 20000);
    shown.save(shotsFolder + "/3-points-" + pointName + ".png");
    EXPECT_GE(CountNear(shown, at - b.view3D.topLeft(), 10, IsPointBlue), 20) << "the point is drawn";
    Click(PieceOnScreen(run, b.process, b.windowId, piece));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return PatternNamed(run.Report(), piece)["selected"].toBool(); }, 20000))
        << "selected by the click in the 2D window";
    Click(at);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return PatternNamed(run.Report(), piece)["arrangement"].toString() == pointName; },
        20000))
        << "placed on the point\n"
        << QJsonDocument(run.Report()["patterns"].toArray()).toJson().constData();
}

} // namespace

// A new user's road from a pattern file: import, sync, place, sew, drape,
// save, close; then, in a new start with the file, simulate the opened
// garment (it stays on the body, its seams holding), delete a piece, sync
// and start a new garment, without an internal check.
TEST(Road, APatternFileIsPlacedSewnDrapedSavedAndOpenedAgainThroughTheWindow)
{
    ASSERT_FALSE(Xdotool({"version"}).isEmpty()) << "xdotool is needed";
    ProgramRun run;
    RoadShots shots;
    const QString folder = run.folder + "/patterns";
    QDir().mkpath(folder);
    const QString dxf = folder + "/skirt.dxf";
    {
        QFile f(dxf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(SkirtDxf());
    }

    // 1. Import through File > Import's shortcut and the file dialog.
    Blank first = StartBlank(run, {});
    if (HasFailure()) return;
    // The bare avatar from the front, to tell the garment on it later.
    KeyIn(first.windowId, "2");
    const QImage bare = Settled(first.view3D, 20000);
    bare.save(shots.folder + "/0-avatar-3d.png");
    // The shortcut again while no dialog comes: a key sent as the window
    // takes the focus can be lost.
    const int dialogsBefore = run.Report()["dialogsShown"].toArray().size();
    for (int tries = 0; tries < 3; ++tries) {
        KeyIn(first.windowId, "ctrl+shift+d");
        if (QTest::qWaitFor(
                [&] { return run.Report()["dialogsShown"].toArray().size() > dialogsBefore; },
                10000))
            break;
    }
    ASSERT_TRUE(AnswerFileDialog(first.process, dxf, [&] {
        return run.Report()["patterns"].toArray().size() == 2;
    })) << "two pieces imported";
    QTest::qWaitFor([&] { return VisibleWindows(first.process).size() == 1; }, 20000);
    // Fitted: every corner of both pieces inside the 2D window.
    for (const char* name : {"Front", "Back"}) {
        const QJsonObject piece = PatternNamed(run.Report(), name);
        ASSERT_FALSE(piece.isEmpty()) << name;
        for (const QJsonValue& c : piece["corners2D"].toArray())
            EXPECT_TRUE(first.view2D.contains(PointOf(c))) << name;
    }
    Settled(first.view2D, 20000).save(shots.folder + "/1-imported-2d.png");
    shots.Keep("1-imported-3d", first.view3D);

    // 2. The sync (Ctrl+D) brings the pieces into the 3D window.
    KeyIn(first.windowId, "ctrl+d");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QJsonObject r = run.Report();
            return r["sync"].toBool() && PatternNamed(r, "Front").contains("middle3D") &&
                   PatternNamed(r, "Back").contains("middle3D");
        },
        60000))
        << "both pieces in 3D";
    shots.Keep("2-synchronised-3d", first.view3D);

    // 3. Shift+F shows the points; each piece, selected in the 2D window,
    //    goes onto its point by a click on it in the 3D window (the back one
    //    from the back view).
    KeyIn(first.windowId, "shift+f");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return PointNamed(run.Report(), "Front")["shown"].toBool(); }, 20000));
    for (const auto& [piece, view] : {std::pair{"Front", "2"}, std::pair{"Back", "8"}})
        PlaceOnPoint(run, first, piece, piece, view, shots.folder);
    KeyIn(first.windowId, "2");
    // The torso's points stand at its middle, where a skirt's top would
    // reach the arms: each piece, selected, goes down by its gizmo's
    // upright arrow, dragged from the front.
    for (const char* piece : {"Front", "Back"}) {
        SCOPED_TRACE(piece);
        Click(PieceOnScreen(run, first.process, first.windowId, piece));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return PatternNamed(run.Report(), piece)["selected"].toBool(); }, 20000));
        QPoint middle;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const QPoint now = PointOf(PatternNamed(run.Report(), piece)["middle3D"]);
                const bool still = now == middle;
                middle = now;
                return still;
            },
            20000));
        Settled(first.view3D, 20000);
        const QPoint grip = middle - QPoint(0, 45);
        Xdotool({"mousemove", QString::number(grip.x()), QString::number(grip.y())});
        Xdotool({"mousedown", "1"});
        for (int step = 1; step <= 10; ++step)
            Xdotool({"mousemove", QString::number(grip.x()),
                     QString::number(grip.y() + step * kLowerPixels / 10)});
        Xdotool({"mouseup", "1"});
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return PointOf(PatternNamed(run.Report(), piece)["middle3D"]).y() >
                       middle.y() + kLowerPixels / 2;
            },
            20000))
            << "lowered by the gizmo";
    }
    shots.Keep("3-placed-3d", first.view3D);
    if (HasFailure()) return;

    // Hide Pattern (Shift+Q) takes the selected front piece out of the 3D
    // picture; Show All Patterns (Shift+W) brings it back.
    {
        Click(PieceOnScreen(run, first.process, first.windowId, "Front"));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return PatternNamed(run.Report(), "Front")["selected"].toBool(); }, 20000));
        const QImage shown = Settled(first.view3D, 20000);
        const QPoint middle = PointOf(PatternNamed(run.Report(), "Front")["middle3D"]) - first.view3D.topLeft();
        const QRect around(middle - QPoint(15, 15), QSize(31, 31));
        KeyIn(first.windowId, "shift+q");
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return !PatternNamed(run.Report(), "Front")["shown3D"].toBool(); }, 20000))
            << "hidden";
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return DifferingShare(Screen(first.view3D).copy(around), shown.copy(around), 12) > 0.5; },
            20000))
            << "the piece leaves the picture";
        const QImage hidden = Settled(first.view3D, 20000);
        hidden.save(shots.folder + "/3-hidden-3d.png");
        KeyIn(first.windowId, "shift+w");
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return PatternNamed(run.Report(), "Front")["shown3D"].toBool(); }, 20000))
            << "shown again";
        // The gizmo hidden with the piece stays hidden: the piece covers the
        // body there again.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return DifferingShare(Screen(first.view3D).copy(around), hidden.copy(around), 12) > 0.5; },
            20000))
            << "the piece is drawn again";
        shots.Keep("3-shown-again-3d", first.view3D);
    }
    if (HasFailure()) return;

    // 4. Segment Sewing (N): each side of the front to the facing side of
    //    the back, both picked near the hem so that they run alike.
    KeyIn(first.windowId, "n");
    const int seamsBefore = run.Report()["seamPairs"].toInt();
    int sewn = 0;
    for (const bool frontLeft : {true, false}) {
        Click(PieceOnScreen(run, first.process, first.windowId, "Front", frontLeft, true));
        Click(PieceOnScreen(run, first.process, first.windowId, "Back", !frontLeft, true));
        ++sewn;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return run.Report()["seamPairs"].toInt() == seamsBefore + sewn; }, 20000))
            << "seam " << sewn;
    }
    EXPECT_TRUE(run.Report()["messageBoxes"].toArray().isEmpty());
    shots.Keep("4-sewn-2d", first.view2D);
    if (HasFailure()) return;

    // The threads span the gaps that the seams are to close, before any
    // drape, seen from the front's side (3/4 view): Display > Sewing > Show
    // 3D Threads takes them out of the picture and brings them back.
    {
        // A viewpoint key turns the view: the front's middle on screen moves
        // and comes to rest (a settled picture alone may still be the old
        // view, the key not yet taken).
        const auto turnTo = [&](const char* key) {
            const QPoint before = PointOf(PatternNamed(run.Report(), "Front")["middle3D"]);
            KeyIn(first.windowId, key);
            QPoint middle = before;
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    const QPoint now = PointOf(PatternNamed(run.Report(), "Front")["middle3D"]);
                    const bool still = now == middle && now != before;
                    middle = now;
                    return still;
                },
                20000))
                << "the view turns at " << key;
            return Settled(first.view3D, 20000);
        };
        const QImage threaded = turnTo("1");
        for (const bool shown : {false, true}) {
            SCOPED_TRACE(shown ? "on" : "off");
            ASSERT_TRUE(MenuItem(run, "Display", "Sewing"));
            const QJsonObject entry = OpenMenuEntry(run, "Show 3D Threads");
            ASSERT_FALSE(entry.isEmpty());
            EXPECT_NE(entry["checked"].toBool(), shown);
            Click(RectOf(entry).center());
            double share = 0;
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    share = DifferingShare(Screen(first.view3D), threaded, 12);
                    return shown ? share < 0.0002 : share > 0.001;
                },
                20000))
                << (shown ? "the threads do not come back: " : "the threads stay in the picture: ") << share;
            if (!shown) shots.Keep("4-without-threads-3d", first.view3D);
        }
        shots.Keep("4-threads-3d", first.view3D);
        turnTo("2");
    }
    if (HasFailure()) return;

    // The seam tool's right click on a seam opens the seam menu; the basic
    // style sits on both lines, so it cannot be moved to one of them.
    {
        KeyIn(first.windowId, "b");
        const QPoint seam = PieceOnScreen(run, first.process, first.windowId, "Front", true, true);
        Xdotool({"mousemove", QString::number(seam.x() + 3), QString::number(seam.y() + 3)});
        Xdotool({"mousemove", QString::number(seam.x()), QString::number(seam.y())});
        Xdotool({"click", "3"});
        const QJsonObject transfer = OpenMenuEntry(run, "Transfer Sewing Style To This Line");
        EXPECT_FALSE(transfer.isEmpty()) << "the seam menu";
        EXPECT_FALSE(transfer["enabled"].toBool(true));
        shots.Keep("4-seam-menu", QRect());
        KeyIn(first.windowId, "Escape");
        EXPECT_TRUE(QTest::qWaitFor([&] { return run.Report()["openMenu"].toArray().isEmpty(); }, 20000));
    }
    if (HasFailure()) return;

    // 5. The speed line on (Display > Show Frame Rate), and Space until the
    //    garment has settled.
    EXPECT_TRUE(run.Report()["sync"].toBool());
    const int inkBefore = SpeedLineInk(Screen(first.view3D));
    ASSERT_TRUE(MenuItem(run, "Display", "Show Frame Rate")) << "no Show Frame Rate item";
    KeyIn(first.windowId, "space");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Simulating(run); }, 30000)) << "Space starts";
    QElapsedTimer simulated;
    simulated.start();
    const bool settled = QTest::qWaitFor(
        [&] {
            const double speed = run.Report()["meanSpeed"].toDouble(-1.0);
            return simulated.elapsed() > 5000 && speed >= 0.0 && speed < 5.0;
        },
        120000);
    const QImage draping = shots.Keep("5-draping-3d", first.view3D);
    EXPECT_GT(SpeedLineInk(draping), inkBefore + 50) << "the speed line shows";
    KeyIn(first.windowId, "space");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Simulating(run); }, 30000)) << "Space stops";
    EXPECT_TRUE(settled) << "mean speed still " << run.Report()["meanSpeed"].toDouble() << " mm/s";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !run.Report()["shapeFile"].toString().isEmpty() &&
                                             !Simulating(run); },
                                20000));
    const QImage draped = Settled(first.view3D, 20000);
    draped.save(shots.folder + "/5-draped-3d.png");
    const GarmentShape hung = ReadShape(run.Report()["shapeFile"].toString());
    {
        SCOPED_TRACE("draped");
        ExpectHangsOnTheBody(hung);
    }
    // Both pieces show their outside outward, the back one too.
    for (const char* piece : {"Front", "Back"})
        EXPECT_GT(PatternNamed(run.Report(), piece)["outward"].toDouble(-2.0), 0.5) << piece;
    // The front piece covers the body where the bare avatar showed skin.
    {
        const QPoint middle = PointOf(PatternNamed(run.Report(), "Front")["middle3D"]) -
                              first.view3D.topLeft();
        int skin = 0, covered = 0;
        for (int y = middle.y() - 10; y <= middle.y() + 10; ++y)
            for (int x = middle.x() - 10; x <= middle.x() + 10; ++x) {
                if (!bare.valid(x, y) || !draped.valid(x, y)) continue;
                const QColor b = bare.pixelColor(x, y);
                if (b.red() <= b.blue() + 20) continue;
                ++skin;
                covered += !Near(b, draped.pixelColor(x, y), 12);
            }
        EXPECT_GT(skin, 200) << "skin behind the front piece's middle";
        EXPECT_GT(covered, skin / 2) << "the garment over the body";
    }

    // 5a. Display > Filter: Sketch draws the view in bands with outlines,
    //     3D Stereo in red and cyan; each again gives the picture back.
    //     Judged in the view's middle, clear of the speed line and of
    //     the menus, once the menu has closed.
    {
        struct Toggle {
            const char* sub;
            const char* item;
        };
        const QRect middle(first.view3D.width() / 4, first.view3D.height() / 8,
                           first.view3D.width() / 2, first.view3D.height() * 5 / 8);
        const auto shown = [&] {
            QTest::qWaitFor([&] { return run.Report()["openMenu"].toArray().isEmpty(); }, 10000);
            return Screen(first.view3D).copy(middle);
        };
        // The view as it stands now: in the slower sanitizer build the
        // picture taken at the drape's end is not the one the steps since
        // left (3,053 pixels apart with no toggle on).
        const QImage before = shown();
        for (const Toggle& t : {Toggle{"Filter", "Sketch"}, Toggle{"Filter", "3D Stereo"}}) {
            SCOPED_TRACE(t.item);
            ASSERT_TRUE(SubMenuItem(run, "Display", t.sub, t.item));
            QImage on;
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    on = shown();
                    return Differing(before, on, 24) > 500;
                },
                20000))
                << "the view changes: " << Differing(before, on, 24) << " pixels differ";
            on.save(shots.folder + "/5a-" + QString(t.item) + "-on.png");
            if (QByteArray(t.item) == "3D Stereo")
                EXPECT_GT(StereoFringes(on), StereoFringes(before) + 500);
            ASSERT_TRUE(SubMenuItem(run, "Display", t.sub, t.item));
            QImage off;
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    off = shown();
                    return Differing(before, off, 24) < 50;
                },
                20000))
                << "the picture comes back: " << Differing(before, off, 24) << " pixels differ";
        }
    }

    // 5b. Pins: Add Pin (Box) pins what a box dragged from the torso down
    //     over the front piece's top holds (a press on the cloth would pick
    //     and drag the vertex under it instead); Attach All Pins To Avatar
    //     binds each to the body and Undo lets them go; Remove All Pins and
    //     Undo. Then File > Snapshot > 3D Window (F10) writes the view's
    //     picture at its size.
    int pinsMade = 0;
    {
        ASSERT_EQ(PinCount(run.Report()), std::make_pair(0, 0));
        KeyIn(first.windowId, "2");
        Settled(first.view3D, 20000);
        const QPoint middle = PointOf(PatternNamed(run.Report(), "Front")["middle3D"]);
        ASSERT_TRUE(SubMenuItem(run, "3D Garment", "Pin", "Add Pin (Box)"));
        const QPoint from = middle - QPoint(15, 110), to = middle + QPoint(15, -50);
        Xdotool({"mousemove", QString::number(from.x()), QString::number(from.y())});
        Xdotool({"mousedown", "1"});
        for (int step = 1; step <= 5; ++step) {
            const QPoint at = from + (to - from) * step / 5;
            Xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())});
        }
        Xdotool({"mouseup", "1"});
        ASSERT_TRUE(QTest::qWaitFor([&] { return PinCount(run.Report()).first > 0; }, 20000))
            << "pins made by the box";
        pinsMade = PinCount(run.Report()).first;
        ASSERT_TRUE(SubMenuItem(run, "3D Garment", "Pin", "Attach All Pins To Avatar"));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return PinCount(run.Report()) == std::make_pair(pinsMade, pinsMade); }, 20000))
            << "each pin attached";
        KeyIn(first.windowId, "ctrl+z");
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return PinCount(run.Report()) == std::make_pair(pinsMade, 0); }, 20000))
            << "the attach undone";
        ASSERT_TRUE(SubMenuItem(run, "3D Garment", "Pin", "Remove All Pins"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return PinCount(run.Report()).first == 0; }, 20000))
            << "the pins removed";
        KeyIn(first.windowId, "ctrl+z");
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return PinCount(run.Report()) == std::make_pair(pinsMade, 0); }, 20000))
            << "the removal undone";
        ASSERT_TRUE(MenuItem(run, "3D Garment", "Select/Move"));
        // Where the view stands once the layout is still: the property
        // panel takes its room after the tool's switch, under load later.
        QRect view;
        QImage shown;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const QRect before = RectOf(run.Report()["widget3d"].toObject());
                shown = Settled(before, 20000);
                view = RectOf(run.Report()["widget3d"].toObject());
                return view == before;
            },
            20000));
        const QString snapshot = folder + "/snapshot.png";
        KeyIn(first.windowId, "F10");
        ASSERT_TRUE(AnswerFileDialog(first.process, snapshot,
                                     [&] { return QFileInfo(snapshot).size() > 0; }))
            << "the snapshot written";
        QImage picture;
        EXPECT_TRUE(QTest::qWaitFor([&] { return picture.load(snapshot); }, 20000));
        EXPECT_EQ(picture.size(), view.size());
        // The view as shown but for its overlay buttons, which the picture
        // leaves out: the view as it stands once the file dialog has gone
        // (under load its last frame can come after the grab before F10).
        QImage now = shown;
        const bool alike = QTest::qWaitFor(
            [&] {
                if (DifferingShare(picture.convertToFormat(now.format()), now, 12) < 0.03) return true;
                now = Screen(RectOf(run.Report()["widget3d"].toObject()));
                return false;
            },
            20000);
        EXPECT_TRUE(alike) << "the snapshot differs from the view by "
                           << DifferingShare(picture.convertToFormat(now.format()), now, 12);
        if (!alike) {
            picture.save(shots.folder + "/5b-snapshot-file.png");
            now.save(shots.folder + "/5b-snapshot-view.png");
        }
        const QImage bareThere = bare.copy(view.translated(-first.view3D.topLeft()));
        EXPECT_GT(DifferingShare(picture.convertToFormat(bare.format()), bareThere, 12), 0.01)
            << "the garment in the picture";
        QTest::qWaitFor([&] { return VisibleWindows(first.process).size() == 1; }, 20000);
    }

    // 5c. The 3D window's context menu on the draped front piece (the
    //     Select/Move tool is on): Freeze keeps it where it is through a
    //     short run while the back goes on, and the undos give the garment
    //     of before; Curved places it again on its point and one undo gives
    //     the drape back; Strengthen stays on for the save.
    {
        const auto undoAt = [&] { return run.Report()["undoIndex"].toInt(-2); };
        const auto entryOnFront = [&](const char* text) {
            const QPoint at = PointOf(PatternNamed(run.Report(), "Front")["middle3D"]);
            Xdotool({"mousemove", QString::number(at.x() + 3), QString::number(at.y() + 3)});
            Xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())});
            Xdotool({"click", "3"});
            return ClickOpenMenuEntry(run, text);
        };
        // The garment's vertices as the report writes them once nothing runs.
        const auto freshShape = [&] {
            QFile::remove(run.ReportPath() + ".shape");
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return !Simulating(run) && QFileInfo::exists(run.ReportPath() + ".shape"); }, 20000));
            return ReadShape(run.ReportPath() + ".shape");
        };
        const auto undoTo = [&](int index) {
            int now = undoAt();
            // The run's steps come as it goes: counted once the count holds.
            QTest::qWaitFor(
                [&] {
                    const int later = undoAt();
                    const bool still = later == now;
                    now = later;
                    return still;
                },
                20000);
            // One Ctrl+Z may take more than one step (a run's).
            while (now > index) {
                KeyIn(first.windowId, "ctrl+z");
                ASSERT_TRUE(QTest::qWaitFor([&] { return undoAt() < now; }, 20000)) << "undo below " << now;
                now = undoAt();
            }
            EXPECT_EQ(now, index);
        };
        int front = 0;
        const QJsonArray listed = run.Report()["patterns"].toArray();
        while (front < listed.size() && listed[front].toObject()["name"].toString() != "Front") ++front;
        const int before = undoAt();
        ASSERT_TRUE(entryOnFront("Freeze"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return PatternNamed(run.Report(), "Front")["frozen"].toBool(); }, 20000))
            << "frozen";
        EXPECT_FALSE(PatternNamed(run.Report(), "Front")["active"].toBool(true));
        const GarmentShape frozen = freshShape();
        KeyIn(first.windowId, "space");
        ASSERT_TRUE(QTest::qWaitFor([&] { return Simulating(run); }, 30000)) << "Space starts";
        QElapsedTimer ran;
        ran.start();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return ran.elapsed() > 1000 && run.Report()["meanSpeed"].toDouble(-1.0) >= 0.0; }, 30000));
        KeyIn(first.windowId, "space");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Simulating(run); }, 30000)) << "Space stops";
        const GarmentShape afterRun = freshShape();
        ASSERT_EQ(afterRun.garment.size(), frozen.garment.size());
        float frontMoved = 0.0f;
        for (size_t i = 0; i < frozen.garment.size(); ++i)
            if (frozen.garment[i].pattern == front)
                frontMoved = std::max(frontMoved, (afterRun.garment[i].at - frozen.garment[i].at).Length());
        EXPECT_LT(frontMoved, 0.01f) << "the frozen piece stays through the run";
        undoTo(before);
        EXPECT_FALSE(PatternNamed(run.Report(), "Front")["frozen"].toBool(true)) << "the freeze undone";
        EXPECT_LT(LargestShift(freshShape(), hung), 0.01f) << "the garment of before the freeze";

        const int beforeCurved = undoAt();
        ASSERT_TRUE(entryOnFront("Curved"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return undoAt() > beforeCurved; }, 20000));
        EXPECT_GT(LargestShift(freshShape(), hung), 10.0f) << "placed again on its point";
        undoTo(beforeCurved);
        EXPECT_LT(LargestShift(freshShape(), hung), 0.01f) << "the undo gives the drape back";

        ASSERT_TRUE(entryOnFront("Strengthen"));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return PatternNamed(run.Report(), "Front")["strengthened"].toBool(); }, 20000))
            << "strengthened";
        shots.Keep("5c-strengthened-3d", first.view3D);
    }
    if (HasFailure()) return;

    // 6. Save (Ctrl+S asks for the name), close, start with the file: the
    //    same shape.
    const QString saved = folder + "/skirt.zpac";
    KeyIn(first.windowId, "ctrl+s");
    ASSERT_TRUE(AnswerFileDialog(first.process, saved, [&] { return QFileInfo(saved).size() > 0; }))
        << "saved";
    QTest::qWaitFor([&] { return VisibleWindows(first.process).size() == 1; }, 30000);
    Xdotool({"mousemove", QString::number(first.closeButton.center().x()),
             QString::number(first.closeButton.center().y()), "click", "1"});
    ASSERT_TRUE(first.process->waitForFinished(60000));
    EXPECT_EQ(first.process->exitCode(), 0);
    ExpectNoInternalErrorBox(run, first.process);
    QFile::remove(run.ReportPath() + ".shape");

    Blank again = StartBlank(run, {saved});
    ASSERT_FALSE(again.windowId.isEmpty()) << "the second start's window";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QJsonObject r = run.Report();
            return r["garmentVertices"].toInt() == int(hung.garment.size()) &&
                   !r["shapeFile"].toString().isEmpty();
        },
        60000));
    const GarmentShape reopened = ReadShape(run.Report()["shapeFile"].toString());
    EXPECT_LT(LargestShift(hung, reopened), 1.0f) << "the same shape within 1 mm";
    EXPECT_EQ(PinCount(run.Report()), std::make_pair(pinsMade, 0)) << "the pins kept";
    EXPECT_TRUE(PatternNamed(run.Report(), "Front")["strengthened"].toBool()) << "the front kept strengthened";
    EXPECT_FALSE(PatternNamed(run.Report(), "Back")["strengthened"].toBool(true));
    shots.Keep("6-reopened-3d", again.view3D);

    // 7. Space simulates the reopened garment: its seams hold and it stays
    //    on the body, close to where it was saved; Space stops.
    QFile::remove(run.ReportPath() + ".shape");
    KeyIn(again.windowId, "space");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Simulating(run); }, 30000)) << "Space starts";
    QElapsedTimer resimulated;
    resimulated.start();
    QTest::qWaitFor(
        [&] {
            const double speed = run.Report()["meanSpeed"].toDouble(-1.0);
            return resimulated.elapsed() > 4000 && speed >= 0.0 && speed < 5.0;
        },
        60000);
    KeyIn(again.windowId, "space");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Simulating(run); }, 30000)) << "Space stops";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !run.Report()["shapeFile"].toString().isEmpty(); }, 20000));
    shots.Keep("7-resimulated-3d", again.view3D);
    const GarmentShape resimulatedShape = ReadShape(run.Report()["shapeFile"].toString());
    {
        SCOPED_TRACE("simulated again after the reopen");
        ExpectHangsOnTheBody(resimulatedShape);
    }
    // Saved below a mean 5 mm/s, not at rest: it goes on settling for four
    // seconds or more (up to a few centimetres at a vertex under load), where a
    // garment coming apart falls hundreds of millimetres.
    EXPECT_LT(LargestShift(reopened, resimulatedShape), 60.0f) << "it stays where it was saved";
    EXPECT_EQ(again.process->state(), QProcess::Running);

    // 7b. A particle distance typed on the front piece's page, then a run:
    //     undoing the run's three steps gives the garment of before it with
    //     the edit waiting for the next sync (Sync is off after an open), one
    //     undo more gives the value back.
    {
        Click(PieceOnScreen(run, again.process, again.windowId, "Front"));
        QJsonObject field;
        const auto distanceField = [&] {
            for (const QJsonValue& f : run.Report()["propertyPageFields"].toArray())
                if (f["row"].toString() == QLatin1String("Particle Distance (mm)")) return f.toObject();
            return QJsonObject();
        };
        ASSERT_TRUE(QTest::qWaitFor([&] { return !(field = distanceField()).isEmpty(); }, 20000))
            << "the front piece's particle distance on its page";
        const QString saved = field["text"].toString();
        const QString typed = saved == QLatin1String("30.0") ? QStringLiteral("35") : QStringLiteral("30");
        const int savedVertices = run.Report()["garmentVertices"].toInt();
        // The pattern window's undo step, read off the report: each Ctrl+Z
        // below waits for its own step, as a run may push its steps late.
        const auto undoAt = [&] { return run.Report()["undoIndex"].toInt(-2); };
        const int before = undoAt();
        Click(RectOf(field).center());
        KeyIn(again.windowId, "ctrl+a");
        Xdotool({"type", "--delay", "5", typed});
        KeyIn(again.windowId, "Return");
        ASSERT_TRUE(QTest::qWaitFor([&] { return distanceField()["text"].toString() == typed + ".0"; }, 20000))
            << "typed";
        EXPECT_TRUE(QTest::qWaitFor([&] { return undoAt() == before + 1; }, 20000)) << "the edit is one step";
        EXPECT_EQ(run.Report()["garmentVertices"].toInt(), savedVertices) << "remeshed at the run's sync";
        KeyIn(again.windowId, "space");
        ASSERT_TRUE(QTest::qWaitFor([&] { return Simulating(run); }, 30000)) << "Space starts";
        EXPECT_TRUE(QTest::qWaitFor([&] { return run.Report()["garmentVertices"].toInt() != savedVertices; },
                                    30000))
            << "the run remeshes the front piece";
        KeyIn(again.windowId, "space");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Simulating(run); }, 30000)) << "Space stops";
        // The run's steps (its sync, a marker, the shape before it), the
        // last pushed as the run goes: taken once the count holds.
        int afterRun = undoAt();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const int now = undoAt();
                const bool still = now == afterRun;
                afterRun = now;
                return still;
            },
            20000));
        ASSERT_GT(afterRun, before + 1) << "the edit and the run are steps of their own";
        for (int at = afterRun; at > before + 1; --at) {
            KeyIn(again.windowId, "ctrl+z");
            ASSERT_TRUE(QTest::qWaitFor([&] { return undoAt() == at - 1; }, 20000)) << "undo to " << at - 1;
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return run.Report()["garmentVertices"].toInt() == savedVertices; },
                                    20000))
            << "the run undone";
        EXPECT_EQ(distanceField()["text"].toString(), typed + ".0") << "the edit waits for the next sync";
        KeyIn(again.windowId, "ctrl+z");
        EXPECT_TRUE(QTest::qWaitFor([&] { return undoAt() == before; }, 20000)) << "the edit's own step";
        EXPECT_TRUE(QTest::qWaitFor([&] { return distanceField()["text"].toString() == saved; }, 20000))
            << "the edit undone";
        EXPECT_FALSE(run.Report()["sync"].toBool());
        ExpectNoInternalErrorBox(run, again.process);
    }

    // 7c. The pieces go out through the exchange files from the menus: File >
    //     Save As > Pattern writes the PACX, File > Export > Pattern Outlines
    //     the DXF, each with both pieces by name (the DXF comes back in step 9).
    const QString pacx = folder + "/skirt-out.pacx", exportedDxf = folder + "/skirt-out.dxf";
    {
        struct Written {
            const char* menu;
            const char* entry;
            QString path;
        };
        for (const Written& w : {Written{"Save As", "Pattern", pacx},
                                 Written{"Export", "Pattern Outlines (DXF-AAMA)", exportedDxf}}) {
            SCOPED_TRACE(w.entry);
            ASSERT_TRUE(SubMenuItem(run, "File", w.menu, w.entry));
            ASSERT_TRUE(AnswerFileDialog(again.process, w.path, [&] { return QFileInfo(w.path).size() > 0; }))
                << "written";
            QTest::qWaitFor([&] { return VisibleWindows(again.process).size() == 1; }, 20000);
        }
        QFile written(pacx);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QByteArray xml = written.readAll();
        EXPECT_EQ(xml.count("<BoundaryShape>"), 2);
        for (const char* name : {"Front", "Back"})
            EXPECT_TRUE(xml.contains(QByteArray("PatternName=\"") + name + "\"")) << name;
        QFile outlines(exportedDxf);
        ASSERT_TRUE(outlines.open(QIODevice::ReadOnly));
        const QByteArray dxf = outlines.readAll();
        for (const char* name : {"Front", "Back"})
            EXPECT_TRUE(dxf.contains(QByteArray("  2\n") + name + "\n")) << "the block of " << name;
    }

    // 8. The back piece, clicked in the 2D window, goes with Delete. Sync is
    //    off after an open: 3D keeps the piece, drawn and picked without an
    //    internal check, until Sync (Ctrl+D) takes it out there too.
    Click(PieceOnScreen(run, again.process, again.windowId, "Back"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return PatternNamed(run.Report(), "Back")["selected"].toBool(); },
                                20000))
        << "the back piece selected";
    const int wholeGarment = run.Report()["garmentVertices"].toInt();
    const QString backName = PatternNamed(run.Report(), "Back")["name"].toString();
    KeyIn(again.windowId, "Delete");
    EXPECT_TRUE(QTest::qWaitFor([&] { return run.Report()["patterns"].toArray().size() == 1; }, 20000))
        << "the back piece deleted";
    // The 3D window still holds the piece until the sync: the property
    // panel must not show it as the selection.
    EXPECT_FALSE(run.Report()["propertyPageTexts"].toArray().contains(QJsonValue(backName)))
        << "the deleted piece's page left on screen";
    shots.Keep("8-deleted-2d", again.view2D);
    KeyIn(again.windowId, "ctrl+d");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QJsonObject r = run.Report();
            const QJsonObject front = PatternNamed(r, "Front");
            const int left = r["garmentVertices"].toInt();
            return r["sync"].toBool() && !front.isEmpty() && front.contains("middle3D") && left > 0 &&
                   left < wholeGarment;
        },
        30000))
        << "the front piece alone in 3D after the sync";
    shots.Keep("8-synchronised-3d", again.view3D);
    EXPECT_EQ(again.process->state(), QProcess::Running);
    ExpectNoInternalErrorBox(run, again.process);

    // 9. File > New (Ctrl+N) empties the garment and the program goes on:
    //    the 3D window shows the skin where the front piece was.
    const QPoint frontAt = PointOf(PatternNamed(run.Report(), "Front")["middle3D"]) - again.view3D.topLeft();
    KeyIn(again.windowId, "ctrl+n");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QJsonObject r = run.Report();
            return r["patterns"].toArray().isEmpty() && r["garmentVertices"].toInt() == 0;
        },
        30000))
        << "File > New empties the garment in both windows";
    QTest::qWaitFor([&] { return VisibleWindows(again.process).size() == 1; }, 20000);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QImage view = Screen(again.view3D);
            if (!view.valid(frontAt)) return false;
            const QColor c = view.pixelColor(frontAt);
            return c.red() > c.blue() + 20;
        },
        20000))
        << "the garment gone from the 3D window";
    shots.Keep("9-new-3d", again.view3D);
    EXPECT_EQ(again.process->state(), QProcess::Running);
    ExpectNoInternalErrorBox(run, again.process);
    // The DXF written in step 7c comes back as both pieces, fitted in the
    // pattern window.
    const int importDialogsBefore = run.Report()["dialogsShown"].toArray().size();
    for (int tries = 0; tries < 3; ++tries) {
        KeyIn(again.windowId, "ctrl+shift+d");
        if (QTest::qWaitFor([&] { return run.Report()["dialogsShown"].toArray().size() > importDialogsBefore; },
                            10000))
            break;
    }
    EXPECT_TRUE(AnswerFileDialog(again.process, exportedDxf, [&] {
        const QJsonObject r = run.Report();
        return r["patterns"].toArray().size() == 2 && !PatternNamed(r, "Front").isEmpty() &&
               !PatternNamed(r, "Back").isEmpty();
    })) << "the exported pieces imported";
    for (const char* name : {"Front", "Back"})
        for (const QJsonValue& c : PatternNamed(run.Report(), name)["corners2D"].toArray())
            EXPECT_TRUE(again.view2D.contains(PointOf(c))) << name;
    QTest::qWaitFor([&] { return VisibleWindows(again.process).size() == 1; }, 20000);
    shots.Keep("9-dxf-again-2d", again.view2D);
    ExpectNoInternalErrorBox(run, again.process);
    Xdotool({"mousemove", QString::number(again.closeButton.center().x()),
             QString::number(again.closeButton.center().y()), "click", "1"});
    ASSERT_TRUE(again.process->waitForFinished(60000));
    EXPECT_EQ(again.process->exitCode(), 0);
}

// The first start's graphic option dialog as a user meets it: its top-left
// corner dragged up and left grows it there and keeps its bottom-right
// corner; Return answers it and the window comes.
TEST(Road, TheFirstStartsDialogResizesFromItsCornerAndAnswersReturn)
{
    ASSERT_FALSE(Xdotool({"version"}).isEmpty()) << "xdotool is needed";
    ProgramRun run;
    run.autoAccept = false;
    QSettings(run.folder + "/config/Vestoria 4 Dorozuro/Graphic Option.conf", QSettings::IniFormat)
        .setValue("turnOffOption", false);
    QProcess* process = run.Start({});
    QString id;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            id = Xdotool({"search", "--onlyvisible", "--pid", QString::number(process->processId()),
                          "--name", "^Graphic Option$"})
                     .section('\n', -1);
            return !id.isEmpty();
        },
        120000))
        << "the graphic option dialog";
    const auto geometry = [&] { return WindowBox(id); };
    QRect before;
    // Mapped and placed: the same box twice.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QRect now = WindowBox(id);
            const bool same = !now.isEmpty() && now == before;
            before = now;
            return same;
        },
        20000));
    const QPoint corner = before.topLeft() + QPoint(2, 2);
    Xdotool({"mousemove", QString::number(corner.x()), QString::number(corner.y())});
    Xdotool({"mousedown", "1"});
    Xdotool({"mousemove", QString::number(corner.x() - 20), QString::number(corner.y() - 15)});
    Xdotool({"mousemove", QString::number(corner.x() - 40), QString::number(corner.y() - 30)});
    Xdotool({"mouseup", "1"});
    QRect after;
    EXPECT_TRUE(QTest::qWaitFor([&] { return (after = geometry()).width() >= before.width() + 30; },
                                20000))
        << "grown from " << before.width() << " to " << after.width();
    EXPECT_NEAR(after.left(), before.left() - 40, 3);
    EXPECT_NEAR(after.top(), before.top() - 30, 3);
    EXPECT_NEAR(after.right(), before.right(), 1) << "the bottom-right corner stays";
    EXPECT_NEAR(after.bottom(), before.bottom(), 1);
    RoadShots shots;
    Screen().save(shots.folder + "/graphic-option-resized.png");

    Xdotool({"windowfocus", "--sync", id});
    Xdotool({"key", "--clearmodifiers", "Return"});
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return run.Report()["startupTickDone"].toBool() &&
                   !RectOf(run.Report()["widget3d"].toObject()).isEmpty();
        },
        120000))
        << "the window after the answer";
    process->kill();
    process->waitForFinished(20000);
}


// A new user's first minutes in the window: the property panel has room
// under the object browser, a rectangle drawn with its tool shows the
// pattern page there, and the About box and the turntable capture open from
// their menus and close again, the capture by Escape, with the 3D window
// back in place; the avatar editor opened from its menu shows the avatar's
// hair and shoes, and its family row of the east man loads his body with
// its arrangement points and volumes listed in the browser.
TEST(Road, ARectangleShowsItsPageAndTheAboutBoxAndTheCaptureOpenAndClose)
{
    ASSERT_FALSE(Xdotool({"version"}).isEmpty()) << "xdotool is needed";
    ProgramRun run;
    RoadShots shots;
    Blank b = StartBlank(run, {});
    if (HasFailure()) return;
    const QRect panel = RectOf(run.Report()["PropertyEditor"].toObject());
    const QRect browser = RectOf(run.Report()["ObjectBrowser"].toObject());
    EXPECT_GT(panel.height() * 100, (panel.height() + browser.height()) * 35)
        << "a panel of " << panel.height() << " px under a browser of " << browser.height();

    // 0. Simulate before anything is drawn says what it needs; its box takes
    //    the Space's release, which must not leave Space held for the drag.
    Click(b.view3D.center());
    KeyIn(b.windowId, "space");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return run.Report()["messageBoxes"].toArray().contains(
                QJsonValue("There is nothing to simulate: draw or open a pattern first."));
        },
        20000))
        << "the message of a simulate with nothing drawn";
    QTest::qWaitFor([&] { return VisibleWindows(b.process).size() == 1; }, 20000);

    // 1. The rectangle tool's key, one drag in the 2D window.
    Click(b.view2D.center());
    KeyIn(b.windowId, "s");
    const QPoint from = b.view2D.topLeft() + QPoint(b.view2D.width() / 5, b.view2D.height() / 5);
    const QPoint to = from + QPoint(90, 70);
    Xdotool({"mousemove", QString::number(from.x()), QString::number(from.y())});
    Xdotool({"mousedown", "1"});
    for (int step = 1; step <= 4; ++step) {
        const QPoint at = from + (to - from) * step / 4;
        Xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())});
    }
    Xdotool({"mouseup", "1"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.Report()["patterns"].toArray().size() == 1; },
                                20000))
        << "a rectangle drawn";
    EXPECT_TRUE(QTest::qWaitFor([&] { return run.Report()["propertyPage"].toInt() == 1; }, 20000))
        << "the pattern page shown";
    // The page takes no room from the views: they stay under the mouse.
    const auto viewsInPlace = [&](const char* after) {
        const QRect view3D = RectOf(run.Report()["widget3d"].toObject());
        const QRect view2D = RectOf(run.Report()["widget2d"].toObject());
        EXPECT_TRUE(view3D == b.view3D && view2D == b.view2D)
            << "after " << after << " the 2D view's left edge is at " << view2D.left() << " (was "
            << b.view2D.left() << "), the 3D view is " << view3D.width() << " wide (was "
            << b.view3D.width() << ")";
    };
    viewsInPlace("the pattern page");
    // Built when first shown, it reads the new rectangle's name.
    const QString name = run.Report()["patterns"].toArray().at(0).toObject()["name"].toString();
    EXPECT_FALSE(name.isEmpty());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return run.Report()["propertyPageTexts"].toArray().contains(QJsonValue(name)); }, 20000))
        << "the page shows the name " << name.toStdString();
    // Its rows' light labels fill the panel, not only its title.
    const QImage page = Settled(panel, 20000);
    page.save(shots.folder + "/7-pattern-page.png");
    int ink = 0;
    for (int y = 40; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) ink += qGray(page.pixel(x, y)) > 120;
    EXPECT_GT(ink, 400) << "the page's rows on screen";

    // 1b. Drafting by hand, as a pattern maker goes on: a polygon of four
    //     clicks closed on its first point (H); an internal line in the
    //     rectangle (G: two clicks, the last clicked again); the polygon's
    //     top curved by a drag (C); its left side split at a typed length
    //     (X, a right click on the side opens the split dialog); the
    //     rectangle unfolded on its left side from the context menu (Z);
    //     the polygon copied and pasted where a click places it; Ctrl+Z takes
    //     the paste back and Ctrl+Y gives it again.
    const auto patterns = [&] { return run.Report()["patterns"].toArray(); };
    const auto cornersOf = [&](int piece) {
        std::vector<QPoint> out;
        for (const QJsonValue& c : patterns().at(piece).toObject()["corners2D"].toArray())
            out.push_back(PointOf(c));
        return out;
    };
    const auto boxOf = [](const std::vector<QPoint>& corners) {
        QRect box(corners.front(), corners.front());
        for (const QPoint& c : corners) box = box.united(QRect(c, c));
        return box;
    };
    const auto innerShapesOf = [&](int piece) {
        return patterns().at(piece).toObject()["innerShapes"].toInt();
    };
    // The report runs ahead of the screen on a loaded machine: a click goes
    // once the window shows what it aims at.
    const auto drawn = [&](const std::vector<QPoint>& points) {
        QRect around;
        for (const QPoint& at : points) around = around.united(QRect(at - QPoint(4, 4), QSize(9, 9)));
        return QTest::qWaitFor(
            [&] {
                const QImage part = Screen(around);
                return std::all_of(points.begin(), points.end(), [&](const QPoint& at) {
                    return DrawnAt(part, at - around.topLeft());
                });
            },
            20000);
    };
    const QRect rectangle = boxOf(cornersOf(0));
    const int top = rectangle.top(), bottom = rectangle.bottom();
    const int left = rectangle.right() + 25, right = left + 40;
    ASSERT_TRUE(drawn({rectangle.topLeft(), rectangle.bottomRight()}));
    KeyIn(b.windowId, "h");
    for (const QPoint& at : {QPoint(left, top), QPoint(right, top), QPoint(right, bottom),
                             QPoint(left, bottom), QPoint(left, top)})
        Click(at);
    ASSERT_TRUE(QTest::qWaitFor([&] { return patterns().size() == 2; }, 20000)) << "a polygon closed";
    EXPECT_EQ(cornersOf(1).size(), 4u);

    KeyIn(b.windowId, "g");
    const QPoint lineStart = rectangle.topLeft() + QPoint(15, 15);
    const QPoint lineEnd = rectangle.center() + QPoint(10, 10);
    for (const QPoint& at : {lineStart, lineEnd, lineEnd}) Click(at);
    EXPECT_TRUE(QTest::qWaitFor([&] { return innerShapesOf(0) == 1; }, 20000))
        << "an internal line in the rectangle";

    // Above the polygon's top, where its curve goes.
    const QRect aboveTop(left + 10, top - 11, 20, 8);
    ASSERT_TRUE(drawn({QPoint(left, top), QPoint(right, top)}));
    const QImage flat = Screen(aboveTop);
    const int beforeCurve = run.Report()["undoIndex"].toInt();
    KeyIn(b.windowId, "c");
    const QPoint topMiddle((left + right) / 2, top);
    Xdotool({"mousemove", QString::number(topMiddle.x()), QString::number(topMiddle.y())});
    Xdotool({"mousedown", "1"});
    for (int step = 1; step <= 4; ++step)
        Xdotool({"mousemove", QString::number(topMiddle.x()), QString::number(topMiddle.y() - 4 * step)});
    Xdotool({"mouseup", "1"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return run.Report()["undoIndex"].toInt() > beforeCurve; }, 20000))
        << "the curve can be undone";
    int curved = 0;
    QTest::qWaitFor(
        [&] {
            curved = int(std::lround(DifferingShare(flat, Screen(aboveTop), 40) * aboveTop.width() *
                                     aboveTop.height()));
            return curved >= 8;
        },
        20000);
    EXPECT_GE(curved, 8) << "the curve drawn above the straight top";

    KeyIn(b.windowId, "x");
    const QPoint leftSide(left, (top + bottom) / 2);
    Xdotool({"mousemove", QString::number(leftSide.x() + 3), QString::number(leftSide.y())});
    Xdotool({"mousemove", QString::number(leftSide.x()), QString::number(leftSide.y())});
    Xdotool({"click", "3"});
    QString split;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const QString& id : VisibleWindows(b.process))
                if (id != b.windowId) split = id;
            return !split.isEmpty();
        },
        20000))
        << "the split dialog";
    // Its first length is selected for typing.
    KeyInBox(split, "ctrl+a");
    Xdotool({"type", "--delay", "5", "300"});
    Xdotool({"key", "Return"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return cornersOf(1).size() == 5; }, 20000))
        << "the side split in two";
    QTest::qWaitFor([&] { return VisibleWindows(b.process).size() == 1; }, 20000);

    KeyIn(b.windowId, "z");
    const QPoint rectangleSide(rectangle.left(), rectangle.center().y() + 12);
    ASSERT_TRUE(drawn({rectangle.topLeft(), rectangle.bottomLeft()}));
    Xdotool({"mousemove", QString::number(rectangleSide.x() + 3), QString::number(rectangleSide.y())});
    Xdotool({"mousemove", QString::number(rectangleSide.x()), QString::number(rectangleSide.y())});
    Xdotool({"click", "3"});
    ASSERT_TRUE(ClickOpenMenuEntry(run, "Unfold")) << "the line's menu offers Unfold";
    EXPECT_TRUE(QTest::qWaitFor([&] { return cornersOf(0).size() == 6; }, 20000))
        << "the rectangle unfolded";
    EXPECT_EQ(innerShapesOf(0), 2) << "its internal line mirrored with it";
    EXPECT_EQ(boxOf(cornersOf(0)).right(), rectangle.right());

    const std::vector<QPoint> polygon = cornersOf(1);
    ASSERT_TRUE(drawn({QPoint(right, bottom), QPoint(left, bottom)}));
    Click(QPoint((left + right) / 2, bottom - 10));
    EXPECT_TRUE(QTest::qWaitFor([&] { return patterns().at(1).toObject()["selected"].toBool(); }, 20000));
    KeyIn(b.windowId, "ctrl+c");
    KeyIn(b.windowId, "ctrl+v");
    const QPoint place((left + right) / 2, bottom + 60);
    Xdotool({"mousemove", QString::number(place.x()), QString::number(place.y() - 5)});
    Click(place);
    ASSERT_TRUE(QTest::qWaitFor([&] { return patterns().size() == 3; }, 20000)) << "the copy placed";
    const std::vector<QPoint> copy = cornersOf(2);
    ASSERT_EQ(copy.size(), polygon.size());
    for (size_t i = 1; i < copy.size(); ++i) {
        const QPoint d = (copy[i] - copy[0]) - (polygon[i] - polygon[0]);
        EXPECT_LE(d.manhattanLength(), 2) << "corner " << i << " of the copy";
    }
    KeyIn(b.windowId, "ctrl+z");
    EXPECT_TRUE(QTest::qWaitFor([&] { return patterns().size() == 2; }, 20000)) << "the paste undone";
    KeyIn(b.windowId, "ctrl+y");
    EXPECT_TRUE(QTest::qWaitFor([&] { return patterns().size() == 3; }, 20000)) << "and redone";

    // 1c. The internal shape tools: an internal rectangle (from the Create
    //     menu) and an internal circle (R) dragged in the rectangle, a dart
    //     dragged in the polygon, cut where the others are not.
    const auto dragOn = [](const QPoint& a, const QPoint& z) {
        Xdotool({"mousemove", QString::number(a.x()), QString::number(a.y())});
        Xdotool({"mousedown", "1"});
        for (int step = 1; step <= 4; ++step) {
            const QPoint at = a + (z - a) * step / 4;
            Xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())});
        }
        Xdotool({"mouseup", "1"});
    };
    const auto innerShape = [&](int piece, int index) {
        return patterns().at(piece).toObject()["innerShapeDetails"].toArray().at(index).toObject();
    };
    ASSERT_TRUE(SubMenuItem(run, "2D Pattern", "Create", "Internal Rectangle"));
    dragOn(rectangle.center() + QPoint(14, 16), rectangle.center() + QPoint(30, 28));
    ASSERT_TRUE(QTest::qWaitFor([&] { return innerShapesOf(0) == 3; }, 20000)) << "an internal rectangle";
    KeyIn(b.windowId, "r");
    const QPoint circleAt(rectangle.left() + 20, rectangle.bottom() - 18);
    dragOn(circleAt, circleAt + QPoint(8, 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return innerShapesOf(0) == 4; }, 20000)) << "an internal circle";
    ASSERT_TRUE(SubMenuItem(run, "2D Pattern", "Create", "Dart"));
    dragOn(QPoint(left + 10, top + 22), QPoint(right - 10, top + 50));
    ASSERT_TRUE(QTest::qWaitFor([&] { return innerShapesOf(1) == 1; }, 20000)) << "a dart in the polygon";
    struct DrawnInner {
        int piece, index;
        bool cut;
    };
    for (const DrawnInner& d : {DrawnInner{0, 2, false}, DrawnInner{0, 3, false}, DrawnInner{1, 0, true}}) {
        const QJsonObject shape = innerShape(d.piece, d.index);
        EXPECT_EQ(shape["hole"].toBool(), d.cut) << "inner shape " << d.index << " of piece " << d.piece;
        EXPECT_EQ(shape["corners2D"].toArray().size(), 4) << "inner shape " << d.index << " of piece " << d.piece;
    }

    // 1c'. The internal rectangle picked whole (A) and turned into a hole
    //      from its menu, undone and redone; then copied as a pattern from
    //      the same menu and pasted at once (Ctrl+V) where a click puts it.
    //      The empty area's menu offers no seam-allowance toggle, which
    //      nothing in the window would follow.
    {
        std::vector<QPoint> inner;
        for (const QJsonValue& c : innerShape(0, 2)["corners2D"].toArray()) inner.push_back(PointOf(c));
        ASSERT_EQ(inner.size(), 4u);
        const QRect box = boxOf(inner);
        const QPoint edge(box.center().x(), box.top());
        const auto holeNow = [&] { return innerShape(0, 2)["hole"].toBool(); };
        const auto menuOn = [&](const QPoint& at) {
            Xdotool({"mousemove", QString::number(at.x() + 3), QString::number(at.y())});
            Xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())});
            Xdotool({"click", "3"});
        };
        ASSERT_TRUE(drawn({box.topLeft(), box.topRight()}));
        KeyIn(b.windowId, "a");
        Click(edge);
        menuOn(edge);
        ASSERT_TRUE(ClickOpenMenuEntry(run, "Convert To Hole")) << "the internal shape's menu";
        EXPECT_TRUE(QTest::qWaitFor(holeNow, 20000)) << "the internal rectangle a hole";
        KeyIn(b.windowId, "ctrl+z");
        EXPECT_TRUE(QTest::qWaitFor([&] { return !holeNow(); }, 20000)) << "the conversion undone";
        KeyIn(b.windowId, "ctrl+y");
        EXPECT_TRUE(QTest::qWaitFor(holeNow, 20000)) << "and redone";

        Click(edge);
        menuOn(edge);
        ASSERT_TRUE(ClickOpenMenuEntry(run, "Copy As Pattern")) << "the hole's menu";
        const int before = patterns().size();
        KeyIn(b.windowId, "ctrl+v");
        const QPoint place(box.center().x(), rectangle.bottom() + 60);
        Xdotool({"mousemove", QString::number(place.x()), QString::number(place.y() - 5)});
        Click(place);
        ASSERT_TRUE(QTest::qWaitFor([&] { return patterns().size() == before + 1; }, 20000))
            << "the hole pasted as a pattern at once";
        const QRect pasted = boxOf(cornersOf(before));
        EXPECT_EQ(cornersOf(before).size(), 4u);
        EXPECT_NEAR(pasted.width(), box.width(), 2);
        EXPECT_NEAR(pasted.height(), box.height(), 2);
        EXPECT_TRUE(holeNow()) << "the hole stays where it was";

        const QPoint empty(b.view2D.right() - 20, b.view2D.bottom() - 20);
        Click(empty);
        menuOn(empty);
        EXPECT_FALSE(OpenMenuEntry(run, "Show Grainline").isEmpty()) << "the empty area's menu";
        for (const QJsonValue& entry : run.Report()["openMenu"].toArray())
            EXPECT_NE(entry.toObject()["text"].toString().remove('&'), "Show Seam Allowance");
        KeyIn(b.windowId, "Escape");
        KeyIn(b.windowId, "z");
    }

    // 1d. 2D Pattern > Edit Grainline: a click in the rectangle centres the
    //     ring there, a drag along it turns the grain; the pattern page
    //     shows the new angle at once, and the old one after Ctrl+Z.
    ASSERT_TRUE(MenuItem(run, "2D Pattern", "Edit Grainline"));
    const QPoint ringCentre = rectangle.center() + QPoint(0, 8);
    Click(ringCentre);
    ASSERT_TRUE(QTest::qWaitFor([&] { return patterns().at(0).toObject()["selected"].toBool(); }, 20000));
    const auto grainOf = [&] { return patterns().at(0).toObject()["grainAngle"].toDouble(); };
    const auto pageShows = [&](double angle) {
        return run.Report()["propertyPageTexts"].toArray().contains(QJsonValue(QString::number(angle, 'f', 2)));
    };
    const double grainBefore = grainOf();
    EXPECT_TRUE(QTest::qWaitFor([&] { return pageShows(grainBefore); }, 20000));
    Xdotool({"mousemove", QString::number(ringCentre.x() + 89), QString::number(ringCentre.y())});
    Xdotool({"mousedown", "1"});
    for (int degrees = 4; degrees <= 24; degrees += 4) {
        const double a = degrees * 3.14159265358979 / 180.0;
        Xdotool({"mousemove", QString::number(ringCentre.x() + int(std::lround(89 * std::cos(a)))),
                 QString::number(ringCentre.y() + int(std::lround(89 * std::sin(a))))});
    }
    Xdotool({"mouseup", "1"});
    // The moves reach the program after the mouse-up is sent: the grain
    // read while they arrive is a step of the drag, so the wait is on the
    // page showing the grain as it stands once turned.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const double g = grainOf();
            return std::abs(g - grainBefore) > 5.0 && pageShows(g);
        },
        20000))
        << "the page shows the turned grain " << grainOf() << ", turned from " << grainBefore;
    KeyIn(b.windowId, "ctrl+z");
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(grainOf() - grainBefore) < 0.01 && pageShows(grainBefore); },
                                20000))
        << "the grain and the page back at " << grainBefore;
    KeyIn(b.windowId, "Escape");

    // 1e. 2D Pattern > Trace: the Trace tool is left off, and the pointer
    //     resting on its entry shows why in a tip drawn over the dark menu.
    {
        ASSERT_TRUE(MenuItem(run, "2D Pattern", "Trace"));
        ASSERT_FALSE(OpenMenuEntry(run, "Trace As Pattern").isEmpty()) << "the Trace submenu";
        const QJsonObject trace = OpenMenuEntry(run, "Trace");
        ASSERT_FALSE(trace.isEmpty());
        EXPECT_FALSE(trace["enabled"].toBool());
        const QPoint on = RectOf(trace).center();
        Xdotool({"mousemove", QString::number(on.x() - 20), QString::number(on.y())});
        Xdotool({"mousemove", QString::number(on.x()), QString::number(on.y())});
        const QString why = QStringLiteral("Tracing is not available: the tool has no effect.");
        QRect tip;
        const bool drawn = QTest::qWaitFor(
            [&] {
                const QJsonObject shown = run.Report()["toolTip"].toObject();
                if (shown["text"].toString() != why) return false;
                tip = RectOf(shown);
                const QImage picture = Screen(tip);
                int light = 0;
                for (int y = 0; y < picture.height(); ++y)
                    for (int x = 0; x < picture.width(); ++x) light += qGray(picture.pixel(x, y)) > 200;
                return !tip.isEmpty() && light * 2 > tip.width() * tip.height();
            },
            20000);
        Screen().save(shots.folder + "/7b-trace-tip.png");
        EXPECT_TRUE(drawn) << "the tip of the left-off Trace entry: "
                           << run.Report()["toolTip"].toObject()["text"].toString().toStdString();
        KeyIn(b.windowId, "Escape");
        KeyIn(b.windowId, "Escape");
    }

    // 2. Help > About, answered by Return.
    const int dialogs = run.Report()["dialogsShown"].toArray().size();
    const auto shown = [&](const char* name) {
        const QJsonArray list = run.Report()["dialogsShown"].toArray();
        for (int i = dialogs; i < list.size(); ++i)
            if (list.at(i).toString() == QLatin1String(name)) return true;
        return false;
    };
    ASSERT_TRUE(MenuItem(run, "Help", "About"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("DialogAbout"); }, 20000));
    QString about;
    QTest::qWaitFor(
        [&] {
            const QStringList windows = VisibleWindows(b.process);
            for (const QString& id : windows)
                if (id != b.windowId) about = id;
            return !about.isEmpty();
        },
        20000);
    ASSERT_FALSE(about.isEmpty());
    Screen().save(shots.folder + "/8-about.png");
    KeyInBox(about, "Return");
    EXPECT_TRUE(QTest::qWaitFor([&] { return VisibleWindows(b.process).size() == 1; }, 20000))
        << "the About box closes";

    // 3. File > Video Capture > Turntable floats the 3D window; Escape in
    //    the capture dialog docks it again where it was.
    viewsInPlace("the drafting");
    ASSERT_TRUE(MenuItem(run, "File", "Video Capture"));
    ASSERT_TRUE(ClickOpenMenuEntry(run, "Turntable"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("DialogVideoCapture"); }, 20000));
    QString capture;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            capture = Xdotool({"search", "--onlyvisible", "--pid",
                               QString::number(b.process->processId()), "--name",
                               "^Turntable Video Capture$"})
                          .section('\n', -1);
            return !capture.isEmpty();
        },
        20000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return RectOf(run.Report()["widget3d"].toObject()) != b.view3D; }, 20000))
        << "the 3D window floats for the capture";
    Screen().save(shots.folder + "/9-turntable.png");
    KeyInBox(capture, "Escape");
    EXPECT_TRUE(QTest::qWaitFor([&] { return VisibleWindows(b.process).size() == 1; }, 20000))
        << "the capture dialog closes";
    QRect back;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            back = RectOf(run.Report()["widget3d"].toObject());
            return std::abs(back.left() - b.view3D.left()) <= 2 &&
                   std::abs(back.top() - b.view3D.top()) <= 2;
        },
        20000))
        << "the 3D window docked again at " << back.left() << "," << back.top();
    EXPECT_NEAR(back.width(), b.view3D.width(), 4) << "and as wide as before, the 2D window too";
    EXPECT_NEAR(back.height(), b.view3D.height(), 4);
    Screen().save(shots.folder + "/10-after-capture.png");

    // 4. Avatar > Avatar Editor: the editor, made now, shows the start-up
    //    project's avatar with her family's hair and shoes, drawn.
    ASSERT_TRUE(MenuItem(run, "Avatar", "Avatar Editor"));
    QJsonObject lists[2];
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QJsonObject r = run.Report();
            lists[0] = r["avatarHairList"].toObject();
            lists[1] = r["avatarShoesList"].toObject();
            return lists[0]["visible"].toBool() && lists[1]["visible"].toBool();
        },
        20000))
        << "the editor's hair and shoes lists shown";
    for (const QJsonObject& list : lists) {
        EXPECT_GT(list["rowsShown"].toInt(), 0);
        // Its first row of pictures, light over the lists' dark ground
        // ("#1D1D1F"): an empty list is all ground, and the window below
        // the editor before it is drawn has none.
        const QRect firstRow = RectOf(list).adjusted(0, 0, 0, 80 - RectOf(list).height());
        int ground = 0, light = 0;
        QTest::qWaitFor(
            [&] {
                const QImage shot = Screen(firstRow);
                ground = light = 0;
                for (int y = 0; y < shot.height(); ++y)
                    for (int x = 0; x < shot.width(); ++x) {
                        const QRgb p = shot.pixel(x, y);
                        ground += std::abs(qRed(p) - 0x1D) <= 6 && std::abs(qGreen(p) - 0x1D) <= 6 &&
                                  std::abs(qBlue(p) - 0x1F) <= 6;
                        light += qGray(p) > 120;
                    }
                const int area = shot.width() * shot.height();
                return ground > area * 3 / 10 && light > area / 30;
            },
            20000);
        const int area = firstRow.width() * firstRow.height();
        EXPECT_GT(ground, area * 3 / 10) << "the list's ground";
        EXPECT_GT(light, area / 30) << "pictures in the list";
    }
    Screen().save(shots.folder + "/11-avatar-editor.png");

    // 5. The editor's east man row loads his avatar file: his taller body,
    //    and the browser's A-Point and A-BV trees list the points and
    //    volumes his file brought.
    {
        const auto skinTop = [&] {
            float top = -1e30f;
            for (const auto& k : ReadShape(run.Report()["shapeFile"].toString()).skin)
                top = std::max(top, k.first.y);
            return top;
        };
        const QJsonArray rows = run.Report()["avatarList"].toObject()["rowCentres"].toArray();
        ASSERT_GE(rows.size(), 3);
        const float before = skinTop();
        Click(PointOf(rows.at(2)));
        QJsonObject r;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                r = run.Report();
                const int points = r["arrangementPoints"].toArray().size();
                return skinTop() > before + 20.0f && points > 0 &&
                       r["arrangementPointRows"].toInt() == points &&
                       r["boundingVolumeRows"].toInt() > 0;
            },
            30000))
            << "the body " << before << " mm tall, now " << skinTop() << "; "
            << r["arrangementPoints"].toArray().size() << " points, the trees list "
            << r["arrangementPointRows"].toInt() << " and " << r["boundingVolumeRows"].toInt();
        Screen().save(shots.folder + "/12-east-man.png");
    }
    b.process->kill();
    b.process->waitForFinished(20000);
}

// The trims of a sewn pair of pieces, as a user meets them: Materials >
// Topstitch > Segment Topstitch stitches the hem clicked, and the topstitch
// is one step; the button commands are off while the pages where a button
// style is chosen are (as shipped); a sewn piece deleted comes back with its
// seam by Undo; in the animation mode Record drapes the garment without a
// motion and says nothing of one, and Record again stops it with the
// draping panel gone and the cloth finite; what it recorded then plays.
TEST(Road, ATopstitchIsMadeTheButtonsWaitForAStyleAndARecordingStopsCleanly)
{
    ASSERT_FALSE(Xdotool({"version"}).isEmpty()) << "xdotool is needed";
    ProgramRun run;
    RoadShots shots;
    const QString dxf = run.folder + "/skirt.dxf";
    {
        QFile f(dxf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(SkirtDxf());
    }
    Blank b = StartBlank(run, {dxf});
    if (HasFailure()) return;
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.Report()["patterns"].toArray().size() == 2; }, 60000));
    QTest::qWaitFor([&] { return VisibleWindows(b.process).size() == 1; }, 20000);

    // 1. Segment Topstitch from its menu, then a click on the front's hem
    //    (its lower edge on the screen).
    ASSERT_TRUE(MenuItem(run, "Materials", "Topstitch"));
    const QJsonObject segment = OpenMenuEntry(run, "Segment Topstitch");
    ASSERT_FALSE(segment.isEmpty());
    Click(RectOf(segment).center());
    std::vector<QPoint> corners;
    PieceOnScreen(run, b.process, b.windowId, "Front");
    for (const QJsonValue& c : PatternNamed(run.Report(), "Front")["corners2D"].toArray())
        corners.push_back(PointOf(c));
    ASSERT_EQ(corners.size(), 4u);
    std::sort(corners.begin(), corners.end(), [](const QPoint& p, const QPoint& q) { return p.y() > q.y(); });
    Click((corners[0] + corners[1]) / 2);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return PatternNamed(run.Report(), "Front")["topstitches"].toInt() == 1; }, 20000))
        << "a topstitch on the front's hem";
    EXPECT_EQ(PatternNamed(run.Report(), "Back")["topstitches"].toInt(), 0);
    shots.Keep("12-topstitch-2d", b.view2D);
    KeyIn(b.windowId, "z");

    // 2. The button commands, shown off.
    ASSERT_TRUE(MenuItem(run, "Materials", "Button"));
    for (const char* name : {"Add Button", "Create Button Hole"}) {
        const QJsonObject entry = OpenMenuEntry(run, name);
        ASSERT_FALSE(entry.isEmpty()) << name;
        EXPECT_FALSE(entry["enabled"].toBool(true)) << name;
    }
    Screen().save(shots.folder + "/12-button-menu.png");
    KeyIn(b.windowId, "Escape");
    KeyIn(b.windowId, "Escape");

    // 3. The pieces sewn side to side near the hem (N), brought into 3D.
    KeyIn(b.windowId, "n");
    const int seamsBefore = run.Report()["seamPairs"].toInt();
    Click(PieceOnScreen(run, b.process, b.windowId, "Front", false, true));
    Click(PieceOnScreen(run, b.process, b.windowId, "Back", true, true));
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.Report()["seamPairs"].toInt() == seamsBefore + 1; }, 20000));
    KeyIn(b.windowId, "z");
    KeyIn(b.windowId, "ctrl+d");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return run.Report()["sync"].toBool() && PatternNamed(run.Report(), "Front").contains("middle3D"); },
        60000));

    // 3b. The back piece deleted (Delete) and the delete undone (Ctrl+Z):
    //     it comes back with its seam, in 3D too. (Not simulated first: the
    //     recording below drapes the garment through its stages.)
    int sewnVertices = 0;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (sewnVertices = run.Report()["garmentVertices"].toInt()) > 0; }, 20000));
    Click(PieceOnScreen(run, b.process, b.windowId, "Back"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return PatternNamed(run.Report(), "Back")["selected"].toBool(); }, 20000));
    KeyIn(b.windowId, "Delete");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QJsonObject r = run.Report();
            return r["patterns"].toArray().size() == 1 && r["seamPairs"].toInt() == seamsBefore;
        },
        20000))
        << "the back piece and its seam deleted";
    KeyIn(b.windowId, "ctrl+z");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QJsonObject r = run.Report();
            return r["patterns"].toArray().size() == 2 && r["seamPairs"].toInt() == seamsBefore + 1 &&
                   r["garmentVertices"].toInt() == sewnVertices;
        },
        30000))
        << "the undo brings the back piece back with its seam: " << run.Report()["seamPairs"].toInt()
        << " seams, " << run.Report()["garmentVertices"].toInt() << " of " << sewnVertices << " vertices in 3D";
    shots.Keep("12-delete-undone-3d", b.view3D);

    // 4. The animation mode, Record: the garment drapes (its draping panel
    //    shows) though no motion is loaded; Record again stops it.
    const int boxesBefore = run.Report()["messageBoxes"].toArray().size();
    Click(RectOf(run.Report()["animationSwitch"].toObject()).center());
    // The mode's notice of the simulation quality, answered by Return (it
    // answers itself once it is the active window).
    EXPECT_TRUE(QTest::qWaitFor([&] { return run.Report()["messageBoxes"].toArray().size() > boxesBefore; }, 20000))
        << "the quality notice";
    EXPECT_TRUE(AnswerInformationBoxes());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const QJsonValue& t : run.Report()["menuTitles"].toArray())
                if (t.toObject()["text"].toString().remove('&') == "Animation" && t.toObject()["visible"].toBool())
                    return true;
            return false;
        },
        20000))
        << "the animation mode's menu";
    ASSERT_TRUE(MenuItem(run, "Animation", "Record"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Simulating(run); }, 30000)) << "the recording drapes";
    EXPECT_TRUE(QTest::qWaitFor([&] { return VisibleWindows(b.process).size() == 2; }, 20000))
        << "the draping panel";
    Screen().save(shots.folder + "/13-recording.png");
    ASSERT_TRUE(MenuItem(run, "Animation", "Record"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Simulating(run); }, 30000)) << "Record again stops it";
    EXPECT_TRUE(QTest::qWaitFor([&] { return VisibleWindows(b.process).size() == 1; }, 20000))
        << "the draping panel goes with the stop";
    Screen().save(shots.folder + "/13-recording-stopped.png");
    const QJsonArray boxes = run.Report()["messageBoxes"].toArray();
    for (int i = boxesBefore; i < boxes.size(); ++i)
        EXPECT_FALSE(boxes.at(i).toString().contains("Motion")) << boxes.at(i).toString().toStdString();
    // 5. What was recorded is on the time line: Go To Start and Play run it
    //    and say nothing; Play again pauses it.
    ASSERT_TRUE(MenuItem(run, "Animation", "Go To Start"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return run.Report()["motionTime"].toDouble() == 0.0; }, 20000))
        << "at the recording's start";
    ASSERT_TRUE(MenuItem(run, "Animation", "Play"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return run.Report()["motionTime"].toDouble() > 0.0; }, 20000))
        << "the recording plays";
    ASSERT_TRUE(MenuItem(run, "Animation", "Play"));
    EXPECT_EQ(run.Report()["messageBoxes"].toArray().size(), boxes.size()) << "nothing said";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !run.Report()["shapeFile"].toString().isEmpty(); }, 20000));
    const GarmentShape recorded = ReadShape(run.Report()["shapeFile"].toString());
    ASSERT_FALSE(recorded.garment.empty());
    for (const GarmentShape::Vertex& v : recorded.garment)
        ASSERT_TRUE(std::isfinite(v.at.x) && std::isfinite(v.at.y) && std::isfinite(v.at.z));
    b.process->kill();
    b.process->waitForFinished(20000);
}

namespace {

// A basic block as pattern programs write it: four pieces, each in its own
// block about its corner, every INSERT at one place (the pieces piled), the
// back's cut line running back over 3 mm of itself at a notch.
QByteArray PiledBlockDxf()
{
    DxfText t;
    t.Header("AC1009").Section("BLOCKS");
    const std::vector<std::pair<const char*, std::vector<std::pair<double, double>>>> pieces = {
        {"FRONTPANEL1", {{0, 0}, {260, 0}, {260, 560}, {180, 640}, {90, 650}, {0, 560}}},
        {"BACKPANEL1",
         {{0, 0},
          {130, 0},
          {130, 3},
          {130.05, 0},
          {270, 0},
          {270, 430},
          {230, 600},
          {100, 660},
          {0, 650}}},
        {"SLEEVE1", {{0, 0}, {300, 0}, {340, 420}, {150, 600}, {-40, 420}}},
        {"COLLAR1", {{0, 0}, {400, 0}, {400, 80}, {0, 80}}},
    };
    for (const auto& piece : pieces) {
        t.Block(piece.first).Polyline("1", piece.second, true).Point("4", 100, 0);
        t.Line("7", 100, 100, 100, 300).Text(std::string("PIECE NAME: ") + piece.first).EndBlock();
    }
    t.EndSection().Section("ENTITIES");
    for (const auto& piece : pieces) t.Insert(piece.first, 1000, 500);
    return QByteArray::fromStdString(t.EndSection().End().str());
}

// The box of a piece's corners on the screen.
QRect PieceBox(const QJsonObject& piece)
{
    QRect box;
    for (const QJsonValue& c : piece["corners2D"].toArray()) box |= QRect(PointOf(c), QSize(1, 1));
    return box;
}

void ImportThroughTheShortcut(ProgramRun& run, const Blank& b, const QString& path,
                              const std::function<bool()>& done)
{
    const int dialogsBefore = run.Report()["dialogsShown"].toArray().size();
    for (int tries = 0; tries < 3; ++tries) {
        KeyIn(b.windowId, "ctrl+shift+d");
        if (QTest::qWaitFor(
                [&] { return run.Report()["dialogsShown"].toArray().size() > dialogsBefore; },
                10000))
            break;
    }
    EXPECT_TRUE(AnswerFileDialog(b.process, path, done)) << path.toStdString();
}

bool MessageShown(ProgramRun& run, const QString& text)
{
    for (const QJsonValue& m : run.Report()["messageBoxes"].toArray())
        if (m.toString() == text) return true;
    return false;
}

} // namespace

// A pattern file whose pieces lie piled on one place comes in laid out side
// by side, every piece whole (the one whose cut line runs back over itself
// repaired, and said so), and the pattern window fitted to them; its sleeve,
// put on a sleeve's point, drapes round the arm; a flat drawing's lines come
// in as base lines, shown and fitted.
TEST(Road, APiledPatternFileComesInLaidOutWholeAndFitted)
{
    ASSERT_FALSE(Xdotool({"version"}).isEmpty()) << "xdotool is needed";
    ProgramRun run;
    RoadShots shots;
    const QString folder = run.folder + "/patterns";
    QDir().mkpath(folder);
    const QString dxf = folder + "/block.dxf";
    const QString flat = folder + "/lines.dxf";
    {
        QFile f(dxf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(PiledBlockDxf());
        DxfText lines;
        lines.Section("ENTITIES");
        for (int i = 0; i < 3; ++i)
            lines.Polyline(
                "0", {{3000.0 + 300 * i, 2000}, {3200.0 + 300 * i, 2000}, {3200.0 + 300 * i, 2400}},
                false);
        QFile g(flat);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        g.write(QByteArray::fromStdString(lines.EndSection().End().str()));
    }
    Blank b = StartBlank(run, {});
    if (HasFailure()) return;

    ImportThroughTheShortcut(run, b, dxf,
                             [&] { return run.Report()["patterns"].toArray().size() == 4; });
    ASSERT_EQ(run.Report()["patterns"].toArray().size(), 4) << "every piece came in";
    EXPECT_TRUE(MessageShown(run, "1 of 4 pieces were repaired:\nBACKPANEL1: the outline ran back "
                                  "along itself; the run was taken out"));
    QTest::qWaitFor([&] { return VisibleWindows(b.process).size() == 1; }, 20000);
    // Fitted: every corner inside the window; laid out: no two pieces'
    // boxes on one another.
    std::vector<QRect> boxes;
    for (const char* name : {"FRONTPANEL1", "BACKPANEL1", "SLEEVE1", "COLLAR1"}) {
        PieceOnScreen(run, b.process, b.windowId, name); // drawn where the report has it
        const QJsonObject piece = PatternNamed(run.Report(), name);
        ASSERT_FALSE(piece.isEmpty()) << name;
        for (const QJsonValue& c : piece["corners2D"].toArray())
            EXPECT_TRUE(b.view2D.contains(PointOf(c))) << name;
        boxes.push_back(PieceBox(piece));
    }
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t k = i + 1; k < boxes.size(); ++k)
            EXPECT_FALSE(
                boxes[i].adjusted(1, 1, -1, -1).intersects(boxes[k].adjusted(1, 1, -1, -1)))
                << i << " " << k;
    Settled(b.view2D, 20000);
    Screen().save(shots.folder + "/11-piled-block.png");

    // The sleeve goes onto the left sleeve's point (seen from the left side,
    // where it faces the camera) and Space drapes it until it rests: it
    // hangs round the left arm, along it from the shoulder, while the
    // pieces left unplaced fall to the floor.
    KeyIn(b.windowId, "ctrl+d");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QJsonObject r = run.Report();
            return r["sync"].toBool() && PatternNamed(r, "SLEEVE1").contains("middle3D");
        },
        60000))
        << "the pieces in 3D";
    KeyIn(b.windowId, "shift+f");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return PointNamed(run.Report(), "Left Sleeve")["shown"].toBool(); }, 20000));
    PlaceOnPoint(run, b, "SLEEVE1", "Left Sleeve", "6", shots.folder);
    if (HasFailure()) return;
    // An open piece slides off the arm on the default skin's friction.
    {
        ASSERT_TRUE(MenuItem(run, "Avatar", "Avatar Properties"));
        const auto frictionField = [&] {
            for (const QJsonValue& f : run.Report()["propertyPageFields"].toArray())
                if (f["row"].toString() == QLatin1String("Kinetic Friction Coefficient")) return f.toObject();
            return QJsonObject();
        };
        QJsonObject field;
        ASSERT_TRUE(QTest::qWaitFor([&] { return !(field = frictionField()).isEmpty(); }, 20000))
            << "the avatar's page with its kinetic friction";
        EXPECT_EQ(field["text"].toString(), QStringLiteral("0.05"));
        Click(RectOf(field).center());
        KeyIn(b.windowId, "ctrl+a");
        Xdotool({"type", "--delay", "5", "0.5"});
        KeyIn(b.windowId, "Return");
        EXPECT_TRUE(QTest::qWaitFor([&] { return frictionField()["text"].toString() == "0.50"; }, 20000))
            << "the page reads " << frictionField()["text"].toString().toStdString();
        const QJsonObject skin = run.Report()["skinFriction"].toObject();
        EXPECT_NEAR(skin["kinetic"].toDouble(), 0.5, 1e-6) << "the skin takes it";
        EXPECT_NEAR(skin["static"].toDouble(), 0.8, 1e-6) << "its static friction kept";
    }
    KeyIn(b.windowId, "space");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Simulating(run); }, 30000)) << "Space starts";
    QElapsedTimer simulated;
    simulated.start();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const double speed = run.Report()["meanSpeed"].toDouble(-1.0);
            return simulated.elapsed() > 5000 && speed >= 0.0 && speed < 5.0;
        },
        120000))
        << "mean speed still " << run.Report()["meanSpeed"].toDouble() << " mm/s";
    KeyIn(b.windowId, "space");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !Simulating(run) && !run.Report()["shapeFile"].toString().isEmpty(); }, 30000))
        << "Space stops";
    shots.Keep("11-sleeve-draped-3d", b.view3D);
    {
        const GarmentShape shape = ReadShape(run.Report()["shapeFile"].toString());
        int sleeve = -1;
        const QJsonArray patterns = run.Report()["patterns"].toArray();
        for (int i = 0; i < patterns.size(); ++i)
            if (patterns[i].toObject()["name"].toString() == "SLEEVE1") sleeve = i;
        ASSERT_TRUE(shape.joints.count("j_l_upperarm") && shape.joints.count("j_l_hand"));
        const Vector3 shoulder = shape.joints.at("j_l_upperarm");
        const Vector3 arm = shape.joints.at("j_l_hand") - shoulder;
        const float armLength = arm.Length();
        // Each sleeve vertex by its place along the arm and its distance
        // from the arm's axis.
        float first = 1e30f, last = -1e30f;
        std::vector<float> off;
        for (const GarmentShape::Vertex& v : shape.garment) {
            if (v.pattern != sleeve) continue;
            const Vector3 d = v.at - shoulder;
            const float along = d.Dot(arm) / armLength;
            first = std::min(first, along), last = std::max(last, along);
            off.push_back(std::sqrt(std::max(0.0f, d.LengthSquared() - along * along)));
        }
        ASSERT_FALSE(off.empty()) << "the sleeve's vertices";
        std::nth_element(off.begin(), off.begin() + off.size() / 2, off.end());
        const float medianOff = off[off.size() / 2];
        // The arm is some 50 mm thick: a sleeve on the torso or the other arm
        // lies 180 mm or more from this axis.
        EXPECT_LT(medianOff, 110.0f) << "the sleeve's median distance from the left arm's axis";
        EXPECT_GT(first, -100.0f) << "the sleeve reaches in past the shoulder";
        EXPECT_GT(last - first, 300.0f) << "the sleeve along the arm, of " << armLength << " mm";
    }

    // The flat drawing: the notice, then its lines in the base-line colour.
    ImportThroughTheShortcut(run, b, flat, [&] {
        return run.Report()["patterns"].toArray().isEmpty() &&
               MessageShown(
                   run, "This software fully supports for DXF-AAMA format only, however, the "
                        "loaded file is not formatted in DXF-AAMA. Therefore, all lines will be "
                        "loaded as base lines.");
    });
    int baseLine = 0;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QImage view = Screen(b.view2D);
            baseLine = 0;
            for (int y = 0; y < view.height(); ++y)
                for (int x = 0; x < view.width(); ++x)
                    baseLine += Near(view.pixelColor(x, y), QColor(127, 117, 188), 30);
            return baseLine > 300;
        },
        20000))
        << "the base lines show: " << baseLine << " pixels";
    Settled(b.view2D, 20000);
    Screen().save(shots.folder + "/12-flat-lines.png");
    b.process->kill();
    b.process->waitForFinished(20000);
}

namespace {

// A walk of the two common motion-capture namings in T pose, y up, facing
// +z, in centimetres: the motion library's (with joints between the hips and
// the legs and a back joint, which the avatar has not) and the character
// tools' ("mixamorig:" before each name).
QByteArray WalkBvh(bool library)
{
    struct J {
        const char* name;
        int parent;
        double x, y, z;
    };
    std::vector<J> joints = {{"Hips", -1, 0, 0, 0}};
    const auto add = [&](const char* name, int parent, double x, double y, double z) {
        joints.push_back({name, parent, x, y, z});
        return int(joints.size()) - 1;
    };
    const int spine =
        library ? add("Spine", add("LowerBack", 0, 0, 2, 0), 0, 10, 0) : add("Spine", 0, 0, 10, 0);
    const int chest = library ? add("Spine1", spine, 0, 24, 0)
                              : add("Spine2", add("Spine1", spine, 0, 12, 0), 0, 14, 0);
    add("Head", add("Neck", chest, 0, 16, 0), 0, 9, 2);
    for (int side : {1, -1}) {
        const bool left = side > 0;
        const int arm = add(left ? "LeftArm" : "RightArm",
                            add(left ? "LeftShoulder" : "RightShoulder", chest, side * 4.0, 12, 0),
                            side * 14.0, 0, 0);
        add(left ? "LeftHand" : "RightHand",
            add(left ? "LeftForeArm" : "RightForeArm", arm, side * 27.0, 0, 0), side * 24.0, 0, 0);
        const int hip = library ? add(left ? "LHipJoint" : "RHipJoint", 0, side * 9.0, -6, 0) : 0;
        const int up = add(left ? "LeftUpLeg" : "RightUpLeg", hip, library ? 0 : side * 9.0,
                           library ? 0 : -6, 0);
        add(left ? "LeftToeBase" : "RightToeBase",
            add(left ? "LeftFoot" : "RightFoot", add(left ? "LeftLeg" : "RightLeg", up, 0, -40, 0),
                0, -39, 0),
            0, -5, 12);
    }
    const QByteArray prefix = library ? "" : "mixamorig:";
    QByteArray text = "HIERARCHY\n";
    std::vector<int> order;
    std::function<void(int, int)> write = [&](int j, int depth) {
        const QByteArray in(depth * 2, ' ');
        const J& joint = joints[size_t(j)];
        text +=
            in + (depth ? "JOINT " : "ROOT ") + prefix + joint.name + "\n" + in + "{\n" + in +
            "  OFFSET " + QByteArray::number(joint.x) + " " + QByteArray::number(joint.y) + " " +
            QByteArray::number(joint.z) + "\n" + in +
            (depth ? "  CHANNELS 3 Zrotation Xrotation Yrotation\n"
                   : "  CHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n");
        order.push_back(j);
        bool leaf = true;
        for (size_t c = 0; c < joints.size(); ++c)
            if (joints[c].parent == j) leaf = false, write(int(c), depth + 1);
        if (leaf)
            text += in + "  End Site\n" + in + "  {\n" + in + "    OFFSET 0 5 0\n" + in + "  }\n";
        text += in + "}\n";
    };
    write(0, 0);
    constexpr int kFrames = 60;
    text += "MOTION\nFrames: " + QByteArray::number(kFrames) + "\nFrame Time: 0.0333333\n";
    for (int f = 0; f < kFrames; ++f) {
        const double phase = 2.0 * 3.14159265 * f / 30.0;
        QByteArray line;
        for (int j : order) {
            const QByteArray name = joints[size_t(j)].name;
            double z = 0, x = 0;
            if (name == "LeftUpLeg") x = 30 * std::sin(phase);
            if (name == "RightUpLeg") x = -30 * std::sin(phase);
            if (name == "LeftArm") z = -70, x = -25 * std::sin(phase);
            if (name == "RightArm") z = 70, x = 25 * std::sin(phase);
            if (j == 0) line += "0 92 " + QByteArray::number(1.2 * f) + " ";
            line += QByteArray::number(z) + " " + QByteArray::number(x) + " 0 ";
        }
        text += line.trimmed() + "\n";
    }
    return text;
}

// The avatar's joints where the report's last vertex file has them.
std::map<QString, Vector3> Joints(ProgramRun& run)
{
    std::map<QString, Vector3> out;
    QFile f(run.Report()["shapeFile"].toString());
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return out;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QStringList words = in.readLine().split(' ');
        if (words.size() == 5 && words[0] == "joint")
            out[words[1]] = Vector3(words[2].toFloat(), words[3].toFloat(), words[4].toFloat());
    }
    return out;
}

bool HasMotion(ProgramRun& run, const QString& name)
{
    for (const QJsonValue& m : run.Report()["motions"].toArray())
        if (m.toString() == name) return true;
    return false;
}

QJsonObject NamedIn(const QJsonArray& list, const QString& text)
{
    for (const QJsonValue& v : list)
        if (v.toObject()["text"].toString() == text) return v.toObject();
    return {};
}

} // namespace

// A motion of each common motion-capture naming opens from File > Open >
// Joint Motion, says how its joints were matched and moves the avatar's
// joints when the timeline is scrubbed and when it plays; the motion the
// program ships opens from the library's Motion folder; Record then says
// there is no garment to record, and after all this Open asks nothing about
// saving.
TEST(Road, MotionsOfBothNamingsOpenFromTheMenuAndTheLibraryAndPlay)
{
    ASSERT_FALSE(Xdotool({"version"}).isEmpty()) << "xdotool is needed";
    ProgramRun run;
    RoadShots shots;
    const QString folder = run.folder + "/motions";
    QDir().mkpath(folder);
    Blank b = StartBlank(run, {});
    if (HasFailure()) return;
    // The vertex file follows the report: read until it holds the avatar.
    std::map<QString, Vector3> standing;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            standing = Joints(run);
            return standing.count("j_l_lowarm") && standing.count("j_l_upleg");
        },
        20000))
        << "the avatar's joints";

    struct Naming {
        const char* file;
        bool library;
        const char* said;
    } namings[] = {
        {"walk-library.bvh", true,
         "21 of the motion's 24 joints were matched to the avatar's joints by their common names; "
         "the "
         "others move nothing."},
        {"walk-tools.bvh", false,
         "All 22 of the motion's joints were matched to the avatar's joints by their common "
         "names."},
    };
    bool animationMode = false;
    for (const Naming& n : namings) {
        SCOPED_TRACE(n.file);
        const QString path = folder + "/" + n.file;
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(WalkBvh(n.library));
        }
        ASSERT_TRUE(MenuItem(run, "File", "Open"));
        QPoint item;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                item = RectOf(NamedIn(run.Report()["openMenu"].toArray(), "Joint Motion")).center();
                return !item.isNull();
            },
            20000));
        Click(item);
        ASSERT_TRUE(AnswerFileDialog(b.process, path, [&] { return HasMotion(run, n.file); }));
        EXPECT_TRUE(QTest::qWaitFor([&] { return MessageShown(run, n.said); }, 20000)) << n.said;
        QTest::qWaitFor([&] { return VisibleWindows(b.process).size() == 1; }, 20000);
        if (!animationMode) {
            Click(RectOf(run.Report()["animationButton"].toObject()).center());
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return run.Report()["timeline"].toObject()["visible"].toBool(); }, 20000))
                << "the animation editor shows";
            animationMode = true;
        }
        // Scrubbed on the timeline's ruler past the transition: the avatar's
        // arm hangs down and a leg swings.
        const QRect timeline = RectOf(run.Report()["timeline"].toObject());
        Click(QPoint(timeline.left() + 90, timeline.top() + 6));
        std::map<QString, Vector3> scrubbed;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                if (run.Report()["motionTime"].toDouble() < 1.6) return false;
                scrubbed = Joints(run);
                return scrubbed.count("j_l_lowarm") &&
                       (scrubbed["j_l_lowarm"] - standing.at("j_l_lowarm")).Length() > 50.0f;
            },
            30000))
            << "the time " << run.Report()["motionTime"].toDouble();
        if (scrubbed.count("j_l_lowarm") && scrubbed.count("j_l_upperarm")) {
            const Vector3 arm = scrubbed["j_l_lowarm"] - scrubbed["j_l_upperarm"];
            EXPECT_LT(arm.y, -0.8f * arm.Length()) << "the upper arm points down";
        }
        Settled(RectOf(run.Report()["widget3d"].toObject()), 20000);
        Screen().save(shots.folder + "/13-scrubbed-" + QString(n.file) + ".png");
        // Played: the time runs on, Space again stops it.
        const double at = run.Report()["motionTime"].toDouble();
        KeyIn(b.windowId, "space");
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return run.Report()["motionTime"].toDouble() > at + 0.1; }, 30000))
            << "the motion plays";
        KeyIn(b.windowId, "space");
    }

    // The library's Motion folder holds the shipped motion; a double click
    // opens it.
    const QRect bar = RectOf(run.Report()["leftDockingBar"].toObject());
    Click(QPoint(bar.center().x(), bar.top() + 40));
    QPoint motionFolder;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QJsonObject f = NamedIn(run.Report()["libraryFavorites"].toArray(), "Motion");
            motionFolder = RectOf(f).center();
            return f["visible"].toBool();
        },
        20000))
        << "the library shows";
    Click(motionFolder);
    QPoint idle;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QJsonObject f = NamedIn(run.Report()["libraryFiles"].toArray(), "idle.bvh");
            idle = RectOf(f).center();
            return f["visible"].toBool();
        },
        20000))
        << "the Motion folder shows idle.bvh";
    Xdotool({"mousemove", QString::number(idle.x()), QString::number(idle.y())});
    Xdotool({"click", "--repeat", "2", "--delay", "80", "1"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return HasMotion(run, "idle.bvh"); }, 30000))
        << "idle.bvh opens";
    Screen().save(shots.folder + "/14-library-motion.png");
    ExpectNoInternalErrorBox(run, b.process);
    // Record with a motion but no garment says there is nothing to record.
    ASSERT_TRUE(MenuItem(run, "Animation", "Record"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return MessageShown(run, "There is no garment in the 3D window to record."); }, 20000));
    // Nothing here changed the garment (the modes, the motions, the empty
    // recording): back in the simulation mode, Ctrl+O goes straight to the
    // file dialog, with no question about saving.
    // The box answers itself; a click while it closes may go nowhere.
    QTest::qWaitFor([&] { return VisibleWindows(b.process).size() == 1; }, 20000);
    bool simulationMode = false;
    for (int tries = 0; tries < 3 && !simulationMode; ++tries) {
        Click(RectOf(run.Report()["simulationSwitch"].toObject()).center());
        simulationMode = QTest::qWaitFor(
            [&] { return !run.Report()["timeline"].toObject()["visible"].toBool(); }, 10000);
    }
    EXPECT_TRUE(simulationMode) << "back in the simulation mode";
    EXPECT_TRUE(AnswerInformationBoxes());
    const QString saveQuestion = QStringLiteral("File not saved. Do you want to save?");
    const auto openDialog = [&] {
        return Xdotool({"search", "--onlyvisible", "--pid", QString::number(b.process->processId()),
                        "--name", "^Open File$"})
            .section('\n', -1);
    };
    bool answered = false;
    for (int tries = 0; tries < 3 && !answered; ++tries) {
        KeyIn(b.windowId, "ctrl+o");
        answered = QTest::qWaitFor(
            [&] { return !openDialog().isEmpty() || MessageShown(run, saveQuestion); }, 10000);
    }
    EXPECT_TRUE(answered) << "Ctrl+O shows nothing";
    EXPECT_FALSE(MessageShown(run, saveQuestion));
    Screen().save(shots.folder + "/15-open-after-modes.png");
    b.process->kill();
    b.process->waitForFinished(20000);
}

// ---- A body read in another unit than its file's ----

// A body in metres opened at the options' default unit (millimetres, Auto
// Scale off): 1.7 mm tall, it is seen whole and large, not lost as a speck
// with the floor grid seen edge on. The options window is found by its
// operation's name and answered by Return.
TEST(Road, ABodyInMetresOpenedAtTheDefaultUnitIsSeenWholeAndLarge)
{
    ASSERT_FALSE(Xdotool({"version"}).isEmpty()) << "xdotool is needed";
    ProgramRun run;
    RoadShots shots;
    const QString path = run.folder + "/metres.obj";
    {
        // A red box body 0.5 x 1.7 x 0.3 m.
        QFile mtl(run.folder + "/metres.mtl");
        ASSERT_TRUE(mtl.open(QIODevice::WriteOnly));
        mtl.write("newmtl red\nKa 0.6 0.1 0.1\nKd 0.9 0.1 0.1\nKs 0 0 0\n");
        QFile obj(path);
        ASSERT_TRUE(obj.open(QIODevice::WriteOnly));
        QByteArray text = "mtllib metres.mtl\nusemtl red\n";
        for (int k = 0; k < 8; ++k)
            text += QByteArray("v ") + (k & 1 ? "0.25" : "-0.25") + (k & 2 ? " 1.7" : " 0") +
                    (k & 4 ? " 0.15\n" : " -0.15\n");
        text += "f 1 3 4 2\nf 5 6 8 7\nf 1 2 6 5\nf 3 7 8 4\nf 1 5 7 3\nf 2 4 8 6\n";
        obj.write(text);
    }
    QFile::remove(run.ReportPath());
    QProcess* process = run.Start({path});
    QString options;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            options = Xdotool({"search", "--onlyvisible", "--pid", QString::number(process->processId()),
                               "--name", "^Import OBJ$"})
                          .section('\n', -1);
            return !options.isEmpty();
        },
        120000))
        << "the options window, named after its operation";
    // The box's eight corners become the avatar's skin.
    const auto loaded = [&] {
        QFile shape(run.ReportPath() + ".shape");
        return shape.open(QIODevice::ReadOnly) && shape.readAll().contains("\nskin 8\n");
    };
    for (int tries = 0; tries < 5 && !loaded(); ++tries) {
        KeyInBox(options, "Return");
        QTest::qWaitFor(loaded, 10000);
    }
    ASSERT_TRUE(loaded()) << "the body replaced the avatar";
    const QRect view = RectOf(run.Report()["widget3d"].toObject());
    ASSERT_FALSE(view.isEmpty());
    // The view glides nowhere: once two grabs agree, the body's red fills a
    // large part of the 3D window.
    int red = 0;
    QImage shot;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            shot = Settled(view, 10000);
            red = 0;
            for (int y = 0; y < shot.height(); y += 2)
                for (int x = 0; x < shot.width(); x += 2) {
                    const QColor c = shot.pixelColor(x, y);
                    red += c.red() > 90 && c.red() > c.green() + 50 && c.red() > c.blue() + 50;
                }
            return red * 4 > shot.width() * shot.height() / 8;
        },
        30000))
        << "the body covers " << red * 4 << " of " << shot.width() * shot.height() << " pixels";
    shot.save(shots.folder + "/body-in-metres.png");
    // The pattern window is framed on it too: the body's outline, drawn in
    // the outline's grey (187: the window is 199, its grid lines 190), fills
    // a large part of that window.
    const QRect patternView = RectOf(run.Report()["widget2d"].toObject());
    ASSERT_FALSE(patternView.isEmpty());
    int outline = 0;
    QImage flat;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            flat = Settled(patternView, 10000);
            outline = 0;
            for (int y = 0; y < flat.height(); y += 2)
                for (int x = 0; x < flat.width(); x += 2)
                    outline += VstTest::Distance(flat.pixel(x, y), qRgb(187, 187, 187)) <= 1;
            return outline * 4 > flat.width() * flat.height() / 10;
        },
        30000))
        << "the outline covers " << outline * 4 << " of " << flat.width() * flat.height() << " pixels";
    flat.save(shots.folder + "/body-in-metres-pattern-window.png");
    process->kill();
    process->waitForFinished(20000);
}

// ---- The fit map, a normal map and a body in centimetres on a draped garment ----

namespace {

bool IsLegendYellow(QRgb p) { return VstTest::Distance(p, qRgb(255, 228, 0)) <= 12; }
bool IsLegendRed(QRgb p) { return VstTest::Distance(p, qRgb(254, 17, 0)) <= 12; }

// The fit map's legend as a picture of the 3D view shows it: its two
// swatches, the can't-wear one above the tight one, and the text beside
// them, each as a box in the view.
struct FitLegend {
    QRect yellow, red, ink;
};

FitLegend FindFitLegend(const QImage& view)
{
    FitLegend legend;
    // The legend stands in the view's upper right. A swatch's rows and
    // columns each hold 40 pixels of its colour; a tight spot or a pin of
    // that colour on the garment, a few.
    const int bottom = std::min(view.height(), 260), left = std::max(0, view.width() - 320);
    const auto swatch = [&](bool (*colour)(QRgb)) {
        std::vector<int> rows(size_t(bottom), 0), columns(size_t(view.width()), 0);
        for (int y = 0; y < bottom; ++y)
            for (int x = left; x < view.width(); ++x)
                if (colour(view.pixel(x, y))) ++rows[size_t(y)], ++columns[size_t(x)];
        QRect box;
        for (int y = 0; y < bottom; ++y)
            for (int x = left; x < view.width(); ++x)
                if (rows[size_t(y)] >= 20 && columns[size_t(x)] >= 20) box |= QRect(x, y, 1, 1);
        return box;
    };
    legend.yellow = swatch(IsLegendYellow);
    legend.red = swatch(IsLegendRed);
    if (legend.red.isNull() || legend.yellow.isNull()) return legend;
    // The texts: black on the rows of the swatches, either side of them.
    for (int y = legend.red.top() - 12; y <= legend.yellow.bottom() + 4; ++y)
        for (int x = 0; x < view.width(); ++x)
            if (view.valid(x, y) && qGray(view.pixel(x, y)) < 50 && !legend.red.contains(x, y) &&
                !legend.yellow.contains(x, y))
                legend.ink |= QRect(x, y, 1, 1);
    return legend;
}

// The legend drawn whole in a view of that size: two swatches of 40 pixels
// a side, the red one above, texts either side of them that keep off the
// view's edges.
void ExpectWholeLegend(const FitLegend& legend, const QSize& view)
{
    for (const QRect& swatch : {legend.yellow, legend.red}) {
        EXPECT_NEAR(swatch.width(), 40, 2);
        EXPECT_NEAR(swatch.height(), 40, 2);
    }
    EXPECT_LT(legend.red.bottom(), legend.yellow.top()) << "can't wear above tight";
    ASSERT_FALSE(legend.ink.isNull()) << "the legend's texts";
    EXPECT_LT(legend.ink.left(), legend.red.left() - 20) << "the labels left of the swatches";
    EXPECT_GT(legend.ink.right(), legend.red.right() + 60) << "the figures right of the swatches";
    EXPECT_GE(legend.ink.left(), 2) << "a label cut at the view's left edge";
    EXPECT_LE(legend.ink.right(), view.width() - 3) << "a figure cut at the view's right edge";
    EXPECT_GE(legend.ink.top(), 2) << "cut at the view's top";
}

// The light and shade between neighbouring pixels of the garment: a bumped
// cloth changes from pixel to pixel where a smooth one shades evenly.
double GarmentRipple(const QImage& view)
{
    double sum = 0.0;
    int count = 0;
    for (int y = 0; y < view.height(); ++y)
        for (int x = 0; x + 1 < view.width(); ++x) {
            const QRgb a = view.pixel(x, y), b = view.pixel(x + 1, y);
            if (!IsGarment(a) || !IsGarment(b)) continue;
            sum += std::abs(qGray(a) - qGray(b));
            ++count;
        }
    return count ? sum / count : 0.0;
}

// Once the place a report gives stays the same over more than one of the
// report's writes (a row that opens moves the rows below it, a dialog is
// placed after it shows); false when it is empty or keeps moving.
bool StandsStill(const std::function<QRect()>& place, int timeoutMs)
{
    QRect last;
    QElapsedTimer since;
    since.start();
    return QTest::qWaitFor(
        [&] {
            const QRect now = place();
            if (now != last) since.start();
            last = now;
            return !now.isEmpty() && since.elapsed() > 1200;
        },
        timeoutMs);
}

// A control of the shown property page in the row of that label (a check
// box, a tool button, a row's arrow by its name), once the report has it
// standing still in the page's view; the page scrolled down by the wheel
// over its labels while it is below.
QJsonObject PageControl(ProgramRun& run, const QString& row, const QString& name)
{
    const QRect panel = RectOf(run.Report()["PropertyEditor"].toObject());
    const auto find = [&] {
        for (const QJsonValue& c : run.Report()["propertyPageControls"].toArray())
            if (c.toObject()["row"].toString() == row && c.toObject()["name"].toString() == name)
                return c.toObject();
        return QJsonObject();
    };
    const bool inView = QTest::qWaitFor(
        [&] {
            const QJsonObject found = find();
            if (found.isEmpty() || found["inView"].toBool()) return !found.isEmpty();
            Xdotool({"mousemove", QString::number(panel.left() + 25), QString::number(panel.center().y()),
                     "click", "5"});
            return false;
        },
        20000);
    if (!inView || !StandsStill([&] { return RectOf(find()); }, 20000)) {
        SaveFailureScreen("no-page-control.png");
        return {};
    }
    return find();
}

QJsonObject ButtonOf(const QJsonObject& dialog, const QString& text)
{
    for (const QJsonValue& b : dialog["buttons"].toArray())
        if (b.toObject()["text"].toString().remove('&').trimmed().compare(text, Qt::CaseInsensitive) == 0)
            return b.toObject();
    return {};
}

// A normal map of round bumps, 8 to a side.
bool WriteBumps(const QString& path)
{
    QImage bumps(256, 256, QImage::Format_RGB32);
    for (int y = 0; y < bumps.height(); ++y)
        for (int x = 0; x < bumps.width(); ++x) {
            const double nx = 0.8 * std::sin(2.0 * M_PI * x / 32.0), ny = 0.8 * std::sin(2.0 * M_PI * y / 32.0);
            const double nz = std::sqrt(std::max(0.05, 1.0 - nx * nx - ny * ny));
            const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
            const auto byte = [&](double v) { return int((v / length * 0.5 + 0.5) * 255.0); };
            bumps.setPixel(x, y, qRgb(byte(nx), byte(ny), byte(nz)));
        }
    return bumps.save(path);
}

// The avatar's skin as the report writes it: its vertex count and its
// height in millimetres.
// The avatar's skin as the report has it: its points, its lowest point and
// its height (mm).
struct SkinExtent {
    size_t points = 0;
    float low = 0.0f, height = 0.0f;
};
SkinExtent SkinSize(ProgramRun& run)
{
    const GarmentShape shape = ReadShape(run.ReportPath() + ".shape");
    if (shape.skin.empty()) return {};
    float low = shape.skin.front().first.y, high = low;
    for (const auto& k : shape.skin) low = std::min(low, k.first.y), high = std::max(high, k.first.y);
    return {shape.skin.size(), low, high - low};
}

} // namespace

// A new user's draped garment in the fit map: the legend stands whole in
// the 3D view, also in a small window; a normal map chosen on the fabric's
// material page puts bumps on the draped cloth; an FBX body in centimetres
// opened at the options' millimetres is offered its unit and comes in at a
// body's height, OK staying where it stood when the unit's note goes.
// Saved, closed and opened again on the default avatar, the garment keeps
// its bumps while the imported body's pose is refused, the avatar standing
// at its own height on the floor; and it goes on: it simulates, a piece is
// deleted and comes back by undo, and New empties it.
TEST(Road, TheFitMapANormalMapAndABodyInCentimetresOnADrapedGarment)
{
    ASSERT_FALSE(Xdotool({"version"}).isEmpty()) << "xdotool is needed";
    ProgramRun run;
    RoadShots shots;
    const QString folder = run.folder + "/fit";
    QDir().mkpath(folder);
    const QString path = folder + "/fit.zpac";
    WriteRoadGarment(path);
    if (HasFatalFailure()) return;
    const QString bumps = folder + "/bumps.png";
    ASSERT_TRUE(WriteBumps(bumps));
    // A body 170 file units tall, in centimetres.
    const QString fbx = folder + "/centimetres.fbx";
    VstTest::FbxBody body;
    body.n = 18;
    ASSERT_TRUE(body.Write(fbx, VstTest::kFbxFormat));

    // 1. Draped: Space until the garment has sunk onto the body.
    Started s = StartWithGarment(run, path);
    if (HasFailure()) return;
    const QImage placed = Settled(s.view3D, 20000);
    const SkinExtent avatar = SkinSize(run);
    ASSERT_GT(avatar.points, 0u) << "the default avatar's skin";
    Key(s, "space");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Simulating(run); }, 30000)) << "Space starts";
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return FindGarment(Screen(s.view3D)).box.bottom() >= FindGarment(placed).box.bottom() + 3; },
        90000))
        << "the garment sinks";
    Key(s, "space");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Simulating(run); }, 30000)) << "Space stops";
    const QImage draped = Settled(s.view3D, 30000);
    draped.save(shots.folder + "/fit-1-draped.png");
    EXPECT_TRUE(FindFitLegend(draped).red.isNull()) << "a legend before the fit map";

    // 2. Display > 3D Garment Rendering Style > Fit Map: the legend stands
    //    whole in the view's upper right.
    ASSERT_TRUE(SubMenuItem(run, "Display", "3D Garment Rendering Style", "Fit Map"));
    FitLegend legend;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            legend = FindFitLegend(Screen(s.view3D));
            return !legend.red.isNull() && !legend.yellow.isNull() && !legend.ink.isNull();
        },
        20000))
        << "the fit map's legend";
    const QImage fitMap = Settled(s.view3D, 20000);
    fitMap.save(shots.folder + "/fit-2-fit-map.png");
    legend = FindFitLegend(fitMap);
    ExpectWholeLegend(legend, fitMap.size());
    EXPECT_GT(legend.red.left(), fitMap.width() / 2) << "in the view's right half";

    // 3. In a small window the legend moves in and stays whole.
    const QRect frame = WindowBox(s.windowId);
    Xdotool({"windowsize", s.windowId, "800", "560"});
    QRect small;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            small = RectOf(run.Report()["widget3d"].toObject());
            return !small.isEmpty() && small.width() < s.view3D.width() - 100;
        },
        30000))
        << "the 3D view shrinks with the window";
    const QImage smallFit = Settled(small, 20000);
    smallFit.save(shots.folder + "/fit-3-small-window.png");
    ExpectWholeLegend(FindFitLegend(smallFit), smallFit.size());
    Xdotool({"windowsize", s.windowId, QString::number(frame.width()), QString::number(frame.height())});
    Xdotool({"windowmove", s.windowId, QString::number(frame.x()), QString::number(frame.y())});
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return RectOf(run.Report()["widget3d"].toObject()) == s.view3D; }, 30000))
        << "the view back at its size";

    // 4. Textured Surface again: the legend goes and the drape shows as
    //    before.
    ASSERT_TRUE(SubMenuItem(run, "Display", "3D Garment Rendering Style", "Textured Surface"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return FindFitLegend(Screen(s.view3D)).red.isNull(); }, 20000))
        << "the legend stays after the fit map";
    const QImage smooth = Settled(s.view3D, 20000);
    EXPECT_LT(GarmentMismatch(draped, smooth), 0.05);
    if (HasFailure()) return;

    // 5. The fabric, chosen in the object browser, shows its page; on its
    //    material, Normal Bump Effect opens the map rows and Image takes the
    //    bumps through the file dialog: the draped cloth ripples.
    for (const QJsonValue& t : run.Report()["objectBrowserTabs"].toArray())
        if (t.toObject()["text"].toString() == "Fabric" && !t.toObject()["current"].toBool())
            Click(RectOf(t.toObject()).center());
    // The garment's own fabric, beside the document's basic one.
    QJsonObject fabricRow;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const QJsonValue& row : run.Report()["fabricRows"].toArray())
                if (row.toObject()["text"].toString() == "BodyDrapeFabric") fabricRow = row.toObject();
            return !fabricRow.isEmpty();
        },
        20000))
        << "the garment's fabric in the list";
    Click(RectOf(fabricRow).center());
    // The Texture row's arrow, while its sub-rows are closed.
    const QJsonObject texture = PageControl(run, "Texture", "lbClose");
    ASSERT_FALSE(texture.isEmpty()) << "the fabric page's Texture row";
    Click(RectOf(texture).center());
    const QJsonObject bump = PageControl(run, "Normal Bump Effect", "checkBox");
    ASSERT_FALSE(bump.isEmpty()) << "the Normal Bump Effect row";
    EXPECT_FALSE(bump["checked"].toBool());
    // On the box itself: the check box takes a click on its box and its
    // word only.
    Click(QPoint(RectOf(bump).left() + 7, RectOf(bump).center().y()));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return PageControl(run, "Normal Bump Effect", "checkBox")["checked"].toBool(); }, 20000));
    const QJsonObject image = PageControl(run, "Image", "btModif");
    ASSERT_FALSE(image.isEmpty()) << "the normal map's Image row";
    // The fabric page is wider than the panel was: the 3D view may have
    // narrowed beside it.
    const QRect view = RectOf(run.Report()["widget3d"].toObject());
    const QImage plain = Settled(view, 20000);
    const double rippleBefore = GarmentRipple(plain);
    Click(RectOf(image).center());
    double ripple = 0.0;
    EXPECT_TRUE(AnswerFileDialog(s.process, bumps, [&] {
        ripple = GarmentRipple(Screen(view));
        return ripple > 2.0 * rippleBefore + 2.0;
    })) << "the bumps on the cloth: " << ripple << " against " << rippleBefore;
    const QImage bumped = Settled(view, 20000);
    bumped.save(shots.folder + "/fit-5-normal-map.png");
    EXPECT_TRUE(NearBox(FindGarment(bumped).box, FindGarment(plain).box, 6)) << "the drape keeps its place";
    // The page says what is drawn: the map is the image, not a generated one.
    // The report comes from the program's timer and may be older than the
    // picture: waited for, not read once.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return PageControl(run, "Normal Map", "radioButton")["checked"].toBool() &&
                   !PageControl(run, "Auto Generation", "radioButton")["checked"].toBool();
        },
        20000))
        << "Normal Map " << PageControl(run, "Normal Map", "radioButton")["checked"].toBool()
        << ", Auto Generation " << PageControl(run, "Auto Generation", "radioButton")["checked"].toBool();
    if (HasFailure()) return;

    // 6. File > Import > FBX: the body in centimetres, at the options'
    //    millimetres, is told shorter than a body; Use cm takes its unit and
    //    it replaces the avatar at its height.
    ASSERT_TRUE(SubMenuItem(run, "File", "Import", "FBX"));
    // The file dialog and the options after it are both titled after the
    // operation; the options are the one with the units.
    const auto optionsShown = [&] {
        for (const QJsonValue& d : run.Report()["openDialogs"].toArray())
            if (!ButtonOf(d.toObject(), "mm (Default)").isEmpty()) return d.toObject();
        return QJsonObject();
    };
    EXPECT_TRUE(AnswerFileDialog(
        s.process, fbx, [&] { return !optionsShown().isEmpty(); }, QStringLiteral("^Load FBX$")));
    // Clicked once the dialog stands where the report has it.
    EXPECT_TRUE(StandsStill([&] { return RectOf(optionsShown()); }, 30000));
    QJsonObject options = optionsShown();
    ASSERT_FALSE(options.isEmpty()) << "the import options";
    const QJsonObject millimetres = ButtonOf(options, "mm (Default)");
    if (!millimetres["checked"].toBool()) {
        Click(QPoint(RectOf(millimetres).left() + 7, RectOf(millimetres).center().y()));
        QTest::qWaitFor([&] { return ButtonOf(optionsShown(), "mm (Default)")["checked"].toBool(); },
                        20000);
    }
    const QString note = "At this scale the model measures 0.17 m: shorter than a body. In cm it measures 1.70 m.";
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return optionsShown()["texts"].toArray().contains(QJsonValue(note)); }, 20000))
        << QJsonDocument(optionsShown()["texts"].toArray()).toJson().constData();
    shots.Keep("fit-6-fbx-options", RectOf(optionsShown()));
    const QJsonObject useCm = ButtonOf(optionsShown(), "Use cm");
    ASSERT_FALSE(useCm.isEmpty()) << "the Use cm button";
    const QRect okBefore = RectOf(ButtonOf(optionsShown(), "OK"));
    Click(RectOf(useCm).center());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QJsonObject now = optionsShown();
            return ButtonOf(now, "cm (DAZ Studio)")["checked"].toBool() && ButtonOf(now, "Use cm").isEmpty();
        },
        20000))
        << "centimetres chosen, the note gone";
    // OK where it stood before the note went: the dialog keeps the note's
    // room.
    EXPECT_TRUE(StandsStill([&] { return RectOf(ButtonOf(optionsShown(), "OK")); }, 30000));
    EXPECT_EQ(RectOf(ButtonOf(optionsShown(), "OK")), okBefore) << "OK stays under the pointer";
    Click(okBefore.center());
    // The body's grid of 18 by 18 points, 170 cm tall.
    SkinExtent skin;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            skin = SkinSize(run);
            return skin.points == 18 * 18 && std::abs(skin.height - 1700.0f) < 5.0f;
        },
        60000))
        << "the avatar's skin has " << skin.points << " points and is " << skin.height << " mm tall";
    QTest::qWaitFor([&] { return VisibleWindows(s.process).size() == 1; }, 20000);
    shots.Keep("fit-6-fbx-body", RectOf(run.Report()["widget3d"].toObject()));
    ExpectNoInternalErrorBox(run, s.process);
    if (HasFailure()) return;

    // 7. Save (Ctrl+S over the file), close, open again: the bumps come back
    //    with the fabric.
    const auto fabricRowTexts = [&run] {
        QStringList texts;
        for (const QJsonValue& row : run.Report()["fabricRows"].toArray()) texts << row.toObject()["text"].toString();
        return texts;
    };
    const QStringList listedBeforeSave = fabricRowTexts();
    EXPECT_TRUE(listedBeforeSave.contains("BodyDrapeFabric")) << listedBeforeSave.join(", ").toStdString();
    const QByteArray written = ReadAll(path);
    Key(s, "ctrl+s");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QByteArray now = ReadAll(path);
            return !now.isEmpty() && now != written;
        },
        60000))
        << "saved over";
    QTest::qWaitFor([&] { return VisibleWindows(s.process).size() == 1; }, 30000);
    Xdotool({"mousemove", QString::number(s.closeButton.center().x()), QString::number(s.closeButton.center().y()),
             "click", "1"});
    ASSERT_TRUE(s.process->waitForFinished(60000));
    EXPECT_EQ(s.process->exitCode(), 0);
    ExpectNoInternalErrorBox(run, s.process);
    Started again = StartWithGarment(run, path);
    if (HasFailure()) return;
    const QImage reopened = Settled(again.view3D, 20000);
    reopened.save(shots.folder + "/fit-7-reopened.png");
    // On the default avatar again, with the pose and size asked for: the
    // pose saved on the imported body's skeleton is refused, said so, and
    // the avatar stands on the floor at its own height.
    const SkinExtent back = SkinSize(run);
    EXPECT_EQ(back.points, avatar.points);
    EXPECT_NEAR(back.low, avatar.low, 2.0f) << "the avatar's lowest point";
    EXPECT_NEAR(back.height, avatar.height, 2.0f) << "the avatar's height";
    bool told = false;
    for (const QJsonValue& text : run.Report()["messageBoxes"].toArray())
        told = told || text.toString().startsWith("The pose does not fit this avatar");
    EXPECT_TRUE(told) << "the refused pose is told";
    EXPECT_GT(GarmentRipple(reopened), 2.0 * rippleBefore + 2.0) << "the bumps kept with the fabric";
    // The fabric list as it was saved: each fabric once, nothing of the
    // start-up document added.
    EXPECT_TRUE(QTest::qWaitFor([&] { return fabricRowTexts() == listedBeforeSave; }, 20000))
        << fabricRowTexts().join(", ").toStdString() << " against " << listedBeforeSave.join(", ").toStdString();

    // 8. It goes on: Space simulates it, Delete takes a piece out, Ctrl+Z
    //    gives it back, New empties the garment.
    Key(again, "space");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Simulating(run); }, 30000)) << "Space starts";
    EXPECT_TRUE(QTest::qWaitFor([&] { return DifferingShare(Screen(again.view3D), reopened, 12) > 0.002; }, 60000))
        << "the reopened garment moves";
    Key(again, "space");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Simulating(run); }, 30000)) << "Space stops";
    const QString piece = run.Report()["patterns"].toArray().at(0).toObject()["name"].toString();
    ASSERT_FALSE(piece.isEmpty());
    Click(PieceOnScreen(run, again.process, again.windowId, piece));
    ASSERT_TRUE(QTest::qWaitFor([&] { return PatternNamed(run.Report(), piece)["selected"].toBool(); }, 20000));
    KeyIn(again.windowId, "Delete");
    EXPECT_TRUE(QTest::qWaitFor([&] { return run.Report()["patterns"].toArray().size() == 1; }, 20000))
        << "the piece deleted";
    KeyIn(again.windowId, "ctrl+z");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return run.Report()["patterns"].toArray().size() == 2 && !PatternNamed(run.Report(), piece).isEmpty(); },
        20000))
        << "the piece back by undo";
    // The rectangle tool (S): a click in the 2D window clear of the pieces
    // opens its size dialog; OK makes the piece there, the selection, drawn
    // so; Delete pressed at once, with nothing but the closed dialog to hand
    // the keyboard back, takes it and says nothing.
    {
        const QJsonArray pieces = run.Report()["patterns"].toArray();
        QRect taken;
        for (const QJsonValue& p : pieces)
            for (const QJsonValue& c : p.toObject()["corners2D"].toArray())
                taken |= QRect(PointOf(c), QSize(1, 1));
        taken.adjust(-40, -40, 40, 40);
        const QRect inside = again.view2D.adjusted(60, 60, -60, -60);
        QPoint spot;
        for (const QPoint& candidate :
             {inside.topLeft(), inside.topRight(), inside.bottomLeft(), inside.bottomRight()})
            if (spot.isNull() && !taken.contains(candidate)) spot = candidate;
        ASSERT_FALSE(spot.isNull()) << "a clear place in the 2D window";
        KeyIn(again.windowId, "s");
        const auto sizeDialog = [&] {
            for (const QJsonValue& d : run.Report()["openDialogs"].toArray())
                if (d.toObject()["texts"].toArray().contains(QJsonValue("Width")) &&
                    !ButtonOf(d.toObject(), "OK").isEmpty())
                    return d.toObject();
            return QJsonObject();
        };
        // The key can be lost while the window takes the focus: the tool is
        // on once a click opens the dialog.
        for (int tries = 0; tries < 3 && sizeDialog().isEmpty(); ++tries) {
            if (tries > 0) KeyIn(again.windowId, "s");
            Click(spot);
            QTest::qWaitFor([&] { return !sizeDialog().isEmpty(); }, 10000);
        }
        ASSERT_FALSE(sizeDialog().isEmpty()) << "the rectangle's size dialog";
        EXPECT_TRUE(StandsStill([&] { return RectOf(sizeDialog()); }, 30000));
        Click(RectOf(ButtonOf(sizeDialog(), "OK")).center());
        QString made;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                for (const QJsonValue& p : run.Report()["patterns"].toArray()) {
                    bool known = false;
                    for (const QJsonValue& q : pieces)
                        known = known || q.toObject()["name"] == p.toObject()["name"];
                    if (!known && p.toObject()["selected"].toBool())
                        made = p.toObject()["name"].toString();
                }
                return !made.isEmpty() && sizeDialog().isEmpty();
            },
            20000))
            << "a new piece, selected, and the dialog gone";
        ASSERT_FALSE(made.isEmpty());
        // Its corners in the 2D window are the selection's yellow.
        const auto yellow = [](const QColor& c) {
            return c.red() > 200 && c.green() > 200 && c.blue() < 90;
        };
        int shownCorners = 0, yellowCorners = 0;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const QImage view = Screen(again.view2D);
                shownCorners = yellowCorners = 0;
                for (const QJsonValue& c :
                     PatternNamed(run.Report(), made)["corners2D"].toArray()) {
                    const QPoint at = PointOf(c) - again.view2D.topLeft();
                    if (!QRect(QPoint(3, 3), view.size() - QSize(6, 6)).contains(at)) continue;
                    ++shownCorners;
                    bool found = false;
                    for (int dy = -3; dy <= 3 && !found; ++dy)
                        for (int dx = -3; dx <= 3 && !found; ++dx)
                            found = yellow(view.pixelColor(at + QPoint(dx, dy)));
                    yellowCorners += found ? 1 : 0;
                }
                return shownCorners > 0 && yellowCorners == shownCorners;
            },
            20000))
            << yellowCorners << " of " << shownCorners << " corners drawn selected";
        shots.Keep("fit-8-rectangle-2d", again.view2D);
        Xdotool({"key", "Delete"});
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return PatternNamed(run.Report(), made).isEmpty(); }, 20000))
            << "Delete takes the new piece";
        EXPECT_EQ(run.Report()["patterns"].toArray().size(), pieces.size());
        EXPECT_FALSE(run.Report()["messageBoxes"].toArray().contains(
            QJsonValue("Select what to delete first.")));
    }
    KeyIn(again.windowId, "ctrl+n");
    // New asks to keep the changes first: No.
    const auto answered = [&] {
        const QJsonObject r = run.Report();
        return r["patterns"].toArray().isEmpty() && r["garmentVertices"].toInt() == 0;
    };
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            for (const QJsonValue& d : run.Report()["openDialogs"].toArray()) {
                const QJsonObject no = ButtonOf(d.toObject(), "No");
                if (!no.isEmpty()) Click(RectOf(no).center());
            }
            return answered();
        },
        30000))
        << "New empties the garment";
    QTest::qWaitFor([&] { return VisibleWindows(again.process).size() == 1; }, 20000);
    shots.Keep("fit-8-new", again.view3D);
    EXPECT_EQ(again.process->state(), QProcess::Running);
    ExpectNoInternalErrorBox(run, again.process);
    Xdotool({"mousemove", QString::number(again.closeButton.center().x()),
             QString::number(again.closeButton.center().y()), "click", "1"});
    ASSERT_TRUE(again.process->waitForFinished(60000));
    EXPECT_EQ(again.process->exitCode(), 0);
}

// ---- A sleeved top whose sleeve caps were sewn into the wrong armholes ----

namespace {

// The drape benchmark's top with each sleeve cap's halves sewn into the
// wrong armholes (the half nearer the back into the front's), placed but
// never draped, green with blue seams, saved as a packed garment by the
// window's writer.
void WriteCrossedTop(const QString& path)
{
    WriterScope scope;
    auto window = std::make_unique<WriterWindow>(nullptr, nullptr, nullptr, QString());
    {
        SleevedTop top;
        top.capHalvesSwapped = true;
        ASSERT_TRUE(top.Build(PatternPhysicalProperty(), 40.0f));
        top.doc.fabric->front->SetColor(Vector3(0.2f, 0.8f, 0.2f));
        // Blue seams: red is the warning's.
        for (SeamLinePair* pair : top.doc.editor.seamLinePairs)
            pair->firstLine.Color = pair->secondLine.Color = Vector3(0.1f, 0.3f, 0.9f);
        top.doc.editor.mainFrame = window.get();
        window->recording2D.editor = &top.doc.editor;
        gLibrary.mainFrame = window.get();
        ASSERT_TRUE(ShowWriter(*window)) << "the 3D view has its GL context";
        EXPECT_TRUE(window->SaveZpacFile(path, ReplaceFileExtension(path, "png")));
        top.doc.editor.mainFrame = nullptr;
        window->recording2D.editor = nullptr;
        gLibrary.mainFrame = nullptr;
    }
}

// A seam as the report gives it: its warning mark and each side's piece
// and its points at a quarter, half and three quarters of the way.
struct SeamOnScreen {
    bool crossed = false;
    QString pieces[2];
    QPoint at[2][3];
};

std::vector<SeamOnScreen> SeamsOnScreen(const QJsonObject& report)
{
    std::vector<SeamOnScreen> seams;
    for (const QJsonValue& v : report["seams"].toArray()) {
        const QJsonObject o = v.toObject();
        SeamOnScreen s;
        s.crossed = o["crossed"].toBool();
        for (int side = 0; side < 2; ++side) {
            const QJsonObject line = o[side ? "second" : "first"].toObject();
            s.pieces[side] = line["piece"].toString();
            const QJsonArray points = line["points2D"].toArray();
            for (int k = 0; k < 3 && k < points.size(); ++k) s.at[side][k] = PointOf(points[k]);
        }
        seams.push_back(s);
    }
    return seams;
}

bool IsWarningRed(const QColor& c) { return c.red() > 180 && c.green() < 90 && c.blue() < 90; }

int WarningRed(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += IsWarningRed(image.pixelColor(x, y));
    return n;
}

// Warning-red pixels along the connectors the 2D window draws for a
// crossed seam, end to end between its sides (the ends found from the
// quarter points of the straight sides), their middle three fifths.
int RedAlongConnectors(const QImage& screen, const SeamOnScreen& s)
{
    const auto end = [&](int side, int which) {
        const QPoint& near = s.at[side][which ? 2 : 0];
        return near * 2 - s.at[side][1];
    };
    int n = 0;
    for (int which = 0; which < 2; ++which) {
        const QPoint a = end(0, which), b = end(1, which);
        for (int k = 20; k <= 80; ++k) {
            const QPoint at = a + (b - a) * (k / 100.0);
            n += CountNear(screen, at, 1, IsWarningRed) > 0;
        }
    }
    return n;
}

bool OnSleeve(const QJsonObject& report, const QString& piece)
{
    return PatternNamed(report, piece)["arrangement"].toString().contains("Sleeve");
}

} // namespace

// The top, opened and placed afresh, shows its four crossed armhole seams
// in red in both windows; they are deleted with Edit Sewing and sewn again
// with Segment Sewing, each armhole to the other half of its sleeve's cap,
// underarm to underarm; after the sync no seam is marked, in the model or
// on screen, and the top comes to rest on the body with its sleeves on the
// arms.
TEST(Road, ASleevedTopsCrossedArmholeSeamsAreSewnAgainAndItComesToRest)
{
    ASSERT_FALSE(Xdotool({"version"}).isEmpty()) << "xdotool is needed";
    ProgramRun run;
    RoadShots shots;
    const QString folder = run.folder + "/garments";
    QDir().mkpath(folder);
    const QString path = folder + "/crossed-top.zpac";
    WriteCrossedTop(path);
    if (HasFatalFailure()) return;
    Started s = StartWithGarment(run, path);
    if (HasFailure()) return;

    // 1. Reset 3D Arrangement (All) puts the pieces on their points afresh:
    //    exactly the four seams of sleeve caps to armholes are marked, two
    //    on each sleeve, drawn red in both windows.
    ASSERT_TRUE(SubMenuItem(run, "3D Garment", "Arrangement", "Reset 3D Arrangement (All)"));
    std::vector<SeamOnScreen> crossed;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            crossed.clear();
            for (const SeamOnScreen& seam : SeamsOnScreen(run.Report()))
                if (seam.crossed) crossed.push_back(seam);
            return crossed.size() == 4;
        },
        30000))
        << crossed.size() << " seams marked";
    ASSERT_EQ(crossed.size(), 4u);
    // Zoom Extents All: the pieces fill the 2D window.
    KeyIn(s.windowId, "parenright");
    QTest::qWaitFor(
        [&] {
            const std::vector<SeamOnScreen> now = SeamsOnScreen(run.Report());
            const bool moved = now.size() == 10 && std::none_of(now.begin(), now.end(), [&](const SeamOnScreen& n) {
                                   return n.crossed && n.at[0][1] == crossed[0].at[0][1];
                               });
            return moved;
        },
        10000);
    crossed.clear();
    for (const SeamOnScreen& seam : SeamsOnScreen(run.Report()))
        if (seam.crossed) crossed.push_back(seam);
    ASSERT_EQ(crossed.size(), 4u);
    const QJsonObject report = run.Report();
    std::map<QString, int> onSleeve;
    for (const SeamOnScreen& seam : crossed) {
        EXPECT_NE(OnSleeve(report, seam.pieces[0]), OnSleeve(report, seam.pieces[1]))
            << "a sleeve to a body piece";
        ++onSleeve[OnSleeve(report, seam.pieces[0]) ? seam.pieces[0] : seam.pieces[1]];
    }
    EXPECT_EQ(onSleeve.size(), 2u);
    for (const auto& [sleeve, seams] : onSleeve) EXPECT_EQ(seams, 2) << sleeve.toStdString();
    if (HasFailure()) return;
    const QImage marked = Settled(QRect(), 20000);
    marked.save(shots.folder + "/crossed-1-marked.png");
    const int red3D = WarningRed(marked.copy(s.view3D));
    EXPECT_GT(red3D, 30) << "the crossed seams red in 3D";
    int red2D = 0;
    for (const SeamOnScreen& seam : crossed) red2D += RedAlongConnectors(marked, seam);
    EXPECT_GT(red2D, 40) << "the crossed seams' connectors red in 2D";

    // 2. Edit Sewing (B): a click on the first, Shift and a click on each
    //    other selects the four; Delete takes them.
    KeyIn(s.windowId, "b");
    for (size_t k = 0; k < crossed.size(); ++k) {
        if (k) Xdotool({"keydown", "shift"});
        Click(crossed[k].at[0][1]);
        if (k) Xdotool({"keyup", "shift"});
    }
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            int selected = 0;
            for (const QJsonValue& v : run.Report()["seams"].toArray())
                selected += v.toObject()["selected"].toBool() && v.toObject()["crossed"].toBool();
            return selected == 4;
        },
        20000))
        << "the four selected";
    KeyIn(s.windowId, "Delete");
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.Report()["seamPairs"].toInt() == 6; }, 20000))
        << "the four deleted";

    // 3. Segment Sewing (N): each armhole, picked near its underarm end, to
    //    the other cap half of the same sleeve, picked near its corner.
    KeyIn(s.windowId, "n");
    const auto side = [&](const SeamOnScreen& seam, bool sleeve) {
        return OnSleeve(report, seam.pieces[0]) == sleeve ? 0 : 1;
    };
    int sewn = 0;
    for (const SeamOnScreen& seam : crossed) {
        const SeamOnScreen* other = nullptr;
        for (const SeamOnScreen& o : crossed)
            if (&o != &seam && o.pieces[side(o, true)] == seam.pieces[side(seam, true)]) other = &o;
        ASSERT_TRUE(other);
        const int a = side(seam, false), c = side(*other, true);
        // The underarm end is the lower one on the screen; the cap's corner
        // the end away from the other half.
        const QPoint underarm = seam.at[a][0].y() > seam.at[a][2].y() ? seam.at[a][0] : seam.at[a][2];
        const QPoint middle = seam.at[side(seam, true)][1];
        const QPoint corner = (other->at[c][0] - middle).manhattanLength() >
                                      (other->at[c][2] - middle).manhattanLength()
                                  ? other->at[c][0]
                                  : other->at[c][2];
        Click(underarm);
        Click(corner);
        ++sewn;
        EXPECT_TRUE(QTest::qWaitFor([&] { return run.Report()["seamPairs"].toInt() == 6 + sewn; }, 20000))
            << "seam " << sewn;
    }
    EXPECT_TRUE(run.Report()["messageBoxes"].toArray().isEmpty());
    if (HasFailure()) return;

    // 4. The sync carries the seams into the 3D garment: none is marked, in
    //    the model or on screen.
    if (!run.Report()["sync"].toBool()) KeyIn(s.windowId, "ctrl+d");
    EXPECT_TRUE(QTest::qWaitFor([&] { return run.Report()["sync"].toBool(); }, 60000)) << "synchronised";
    // The 3D view marks its seams as it draws: a frame after the sync.
    QImage resewn;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            resewn = Settled(QRect(), 20000);
            return WarningRed(resewn.copy(s.view3D)) < 5;
        },
        30000))
        << WarningRed(resewn.copy(s.view3D)) << " red pixels in 3D";
    resewn.save(shots.folder + "/crossed-2-resewn.png");
    const std::vector<SeamOnScreen> now = SeamsOnScreen(run.Report());
    EXPECT_EQ(now.size(), 10u);
    EXPECT_TRUE(std::none_of(now.begin(), now.end(), [](const SeamOnScreen& n) { return n.crossed; }));
    int left2D = 0;
    for (const SeamOnScreen& seam : crossed) left2D += RedAlongConnectors(resewn, seam);
    EXPECT_LT(left2D, red2D / 4) << "red along the old connectors in 2D";

    // 5. Space: the top settles below 1 mm/s and hangs on the body, each
    //    sleeve (the pieces 550 mm long flat, the body's 650) cap to cuff
    //    at 0.9 of its flat length or more.
    KeyIn(s.windowId, "2");
    KeyIn(s.windowId, "space");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Simulating(run); }, 30000)) << "Space starts";
    QElapsedTimer simulated;
    simulated.start();
    const bool settled = QTest::qWaitFor(
        [&] {
            const double speed = run.Report()["meanSpeed"].toDouble(-1.0);
            return simulated.elapsed() > 3000 && speed >= 0.0 && speed < 1.0;
        },
        90000);
    KeyIn(s.windowId, "space");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Simulating(run); }, 30000)) << "Space stops";
    EXPECT_TRUE(settled) << "mean speed still " << run.Report()["meanSpeed"].toDouble() << " mm/s";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !run.Report()["shapeFile"].toString().isEmpty(); }, 20000));
    Settled(s.view3D, 20000).save(shots.folder + "/crossed-3-rested.png");
    const GarmentShape hung = ReadShape(run.Report()["shapeFile"].toString());
    ExpectHangsOnTheBody(hung);
    std::map<int, std::vector<const GarmentShape::Vertex*>> pieces;
    for (const GarmentShape::Vertex& v : hung.garment) pieces[v.pattern].push_back(&v);
    int sleeves = 0;
    for (const auto& piece : pieces) {
        const int index = piece.first;
        const std::vector<const GarmentShape::Vertex*>& vertices = piece.second;
        float low = 1e30f, high = -1e30f;
        for (const GarmentShape::Vertex* v : vertices) low = std::min(low, v->flat.y), high = std::max(high, v->flat.y);
        if (high - low > 600.0f) continue;
        ++sleeves;
        // The cap's middle to the cuff's.
        float left = 1e30f, right = -1e30f;
        for (const GarmentShape::Vertex* v : vertices) left = std::min(left, v->flat.x), right = std::max(right, v->flat.x);
        const auto nearest = [&](const Vector2& q) {
            const GarmentShape::Vertex* best = vertices.front();
            for (const GarmentShape::Vertex* v : vertices)
                if ((v->flat - q).Length() < (best->flat - q).Length()) best = v;
            return best;
        };
        const GarmentShape::Vertex* cap = nearest(Vector2(0.5f * (left + right), high));
        const GarmentShape::Vertex* cuff = nearest(Vector2(0.5f * (left + right), low));
        const float share = (cap->at - cuff->at).Length() / (cap->flat - cuff->flat).Length();
        EXPECT_GE(share, 0.9f) << "sleeve " << index;
    }
    EXPECT_EQ(sleeves, 2);
    ExpectNoInternalErrorBox(run, s.process);
}
