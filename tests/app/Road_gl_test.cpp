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
#include "support/MannequinFiles.h"
#include "support/PixelNear.h"
#include "view/View3DWidget.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QOpenGLContext>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace Sartorine;
using namespace VstTest;

namespace {

class WriterWindow : public Vestoria {
public:
    using Vestoria::Vestoria;
    View2DBase* GetView2D() override { return &recording2D; }
    RecordingView2D recording2D;
};

// The drape's garment on the generated mannequin, the second piece beside
// the first in 2D, saved as a packed garment by the window's writer.
void WriteRoadGarment(const QString& path)
{
    if (QOpenGLContext* current = QOpenGLContext::currentContext()) current->doneCurrent();
    KeptVersionInfo keptVersion;
    FillStartupVersionInfo(VersionInfo::Instance());
    const QString previousSettings =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, MakeScratchFolder());
    // Put back on every way out, a failed check's too.
    struct Restore {
        QString settings;
        std::unique_ptr<ConverterRunner> converter;
        ~Restore()
        {
            gLibrary.mainFrame = nullptr;
            InstallConverter(std::move(converter));
            QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings);
        }
    } restore{previousSettings, InstallConverter(std::make_unique<NoConverter>())};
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
        window->resize(320, 240);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // The packed file's picture is drawn by the 3D view, whose GL context
        // comes with its first resize after the window was shown: on a busy
        // machine that may come after the exposure, and a save without it
        // has no picture and fails.
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->view3D && window->view3D->isValid(); },
                                    20000))
            << "the 3D view has its GL context";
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

QImage Screen() { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }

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

// Two boxes alike but for a few pixels at each edge.
bool NearBox(const QRect& a, const QRect& b, int pixels)
{
    return std::abs(a.left() - b.left()) <= pixels && std::abs(a.right() - b.right()) <= pixels &&
           std::abs(a.top() - b.top()) <= pixels && std::abs(a.bottom() - b.bottom()) <= pixels;
}

QString Xdotool(const QStringList& arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(10000)) {
        tool.kill();
        tool.waitForFinished(2000);
        return QString();
    }
    return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
}

// The visible windows of a process (its title frame, a dialog, the progress
// display).
QStringList VisibleWindows(const QProcess* process)
{
    const QString found =
        Xdotool({"search", "--onlyvisible", "--pid", QString::number(process->processId())});
    return found.isEmpty() ? QStringList() : found.split('\n');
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
            const QImage view = Screen().copy(s.view3D);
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
    QImage last = Screen().copy(part);
    QImage now;
    QTest::qWaitFor(
        [&] {
            now = Screen().copy(part);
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

void Key(const Started& s, const char* key)
{
    Xdotool({"windowfocus", "--sync", s.windowId});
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
        [&] { return MostPatternRuns(Screen().copy(first.view2D)) == 2; }, 20000));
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
            const QImage now = Screen().copy(first.view3D);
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
