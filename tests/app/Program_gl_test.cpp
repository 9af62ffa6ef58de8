// The built program under Xvfb: a fresh start into the title frame with the
// main window inside, checked on a screenshot, and second starts that hand
// their arguments over and end by themselves.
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

namespace {

QString ProgramPath()
{
    const QString given = qEnvironmentVariable("VST_PROGRAM");
    if (!given.isEmpty()) return given;
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../src/vestoria");
}

QRect RectOf(const QJsonObject& part)
{
    return QRect(part["x"].toInt(), part["y"].toInt(), part["width"].toInt(),
                 part["height"].toInt());
}

bool Near(const QColor& a, const QColor& b, int tolerance = 8)
{
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Every process the test starts shares one settings folder, one private
// temporary folder (where the single-instance lock lives) and one report.
class ProgramRun {
public:
    ProgramRun() : folder(VstTest::MakeScratchFolder())
    {
        QDir().mkpath(folder + "/config");
        QDir().mkpath(folder + "/tmp");
        // The preview notice would cover the window being checked.
        QSettings(folder + "/config/Vestoria 4 Dorozuro/Beta Preview Notice.conf",
                  QSettings::IniFormat)
            .setValue("show", false);
    }
    ~ProgramRun()
    {
        for (QProcess* p : processes) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
            delete p;
        }
    }
    QProcess* Start(const QStringList& arguments)
    {
        auto* p = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", folder + "/config");
        env.insert("TMPDIR", folder + "/tmp");
        env.insert("VESTORIA_AUTO_ACCEPT", "1");
        env.insert("VESTORIA_TEST_REPORT", ReportPath());
        env.insert("QT_QPA_PLATFORM", "xcb");
        // In the sanitizer build the program's own leak check runs at its exit.
        env.insert("LSAN_OPTIONS", VstTest::LeakCheckOptions());
        p->setProcessEnvironment(env);
        p->start(ProgramPath(), arguments);
        processes.push_back(p);
        return p;
    }
    QString ReportPath() const { return folder + "/report.json"; }
    QJsonObject Report() const
    {
        QFile f(ReportPath());
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QJsonDocument::fromJson(f.readAll()).object();
    }

    QString folder;
    std::vector<QProcess*> processes;
};

} // namespace

TEST(Program, StartsIntoTheTitleFrameAndSecondStartsHandOverTheirArguments)
{
    ASSERT_TRUE(QFileInfo(ProgramPath()).isExecutable()) << ProgramPath().toStdString();
    ProgramRun run;
    QProcess* first = run.Start({});
    ASSERT_TRUE(first->waitForStarted(10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !run.Report().isEmpty(); }, 60000))
        << first->readAllStandardError().constData();
    const QJsonObject report = run.Report();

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
            return Near(screen.pixelColor(logo.left() + 3, logo.center().y()), logoColour);
        },
        5000);
    const QColor black(0, 0, 0);
    for (const QPoint& p :
         {QPoint(frame.left() + 2, frame.center().y()), QPoint(frame.center().x(), frame.top() + 2),
          QPoint(frame.right() - 2, frame.center().y()),
          QPoint(frame.center().x(), frame.bottom() - 2)})
        EXPECT_TRUE(Near(screen.pixelColor(p), black)) << p.x() << "," << p.y();
    EXPECT_FALSE(Near(screen.pixelColor(frame.left() + 6, frame.center().y()), black));
    EXPECT_TRUE(Near(screen.pixelColor(logo.left() + 3, logo.center().y()), logoColour));

    // Without arguments a second start says so (the box answers itself) and
    // ends; the first is unchanged.
    QProcess* plain = run.Start({});
    ASSERT_TRUE(plain->waitForFinished(30000));
    EXPECT_EQ(plain->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(plain->exitCode(), 0);
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_EQ(run.Report()["messages"].toArray().size(), 0);

    // With a path it hands the argument string over and ends silently.
    const QString path = run.folder + "/a garment.zpac";
    QProcess* withPath = run.Start({path});
    ASSERT_TRUE(withPath->waitForFinished(30000));
    EXPECT_EQ(withPath->exitCode(), 0);
    EXPECT_FALSE(withPath->readAllStandardError().contains("did not take"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return run.Report()["messages"].toArray().size() == 1; }, 10000));
    EXPECT_EQ(run.Report()["messages"].toArray()[0].toString(), ProgramPath() + "^" + path + "^");
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_EQ(RectOf(run.Report()["titleFrame"].toObject()), frame);
}

TEST(OpenGLProbe, TheDriverUnderXvfbOffersOpenGL13AndNamesItsRenderer)
{
    QString renderer = "unset";
    ASSERT_TRUE(Sartorine::ProbeOpenGL(&renderer));
    EXPECT_NE(renderer, QString("unset"));
    EXPECT_FALSE(renderer.isEmpty());
}
