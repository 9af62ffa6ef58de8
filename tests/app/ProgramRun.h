// What the suites that start the built program share: its path, the
// report's rectangles, and the runs of the program in one settings folder,
// temporary folder and report, ended by the test.
#pragma once

#include "WidgetPictureColours.h"
#include "support/TestSeams.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRect>
#include <QSettings>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

namespace VstTest {

inline QString ProgramPath()
{
    const QString given = qEnvironmentVariable("VST_PROGRAM");
    if (!given.isEmpty()) return given;
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../src/vestoria");
}

inline QRect RectOf(const QJsonObject& part)
{
    return QRect(part["x"].toInt(), part["y"].toInt(), part["width"].toInt(),
                 part["height"].toInt());
}

// Every process the test starts shares one settings folder, one private
// temporary folder (where the single-instance lock lives) and one report.
// Their output (both channels) is kept and shown only when the test fails,
// the last few kilobytes of each: a start prints its GL driver's whole
// extension list, which would bury the failure.
class ProgramRun {
public:
    ProgramRun() : folder(VstTest::MakeScratchFolder())
    {
        QuietSettings(folder + "/config");
        QDir().mkpath(folder + "/tmp");
    }
    ~ProgramRun()
    {
        const bool failed = ::testing::Test::HasFailure();
        for (std::size_t i = 0; i < processes.size(); ++i) {
            QProcess* p = processes[i];
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
            if (failed) {
                const QByteArray all = Output(p);
                QByteArray end = all.right(kShownOutput);
                // From the first whole line on.
                if (end.size() < all.size() && end.contains('\n'))
                    end = end.mid(end.indexOf('\n') + 1);
                std::fprintf(stderr, "--- start %zu of the program (%s), its output%s ---\n%s\n",
                             i + 1, qPrintable(p->arguments().join(' ')),
                             end.size() < all.size() ? " (the end)" : "", end.constData());
            }
            delete p;
        }
    }
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // environment: variables of this start only, over the run's own (another
    // display, settings folder or report).
    QProcess* Start(const QStringList& arguments,
                    const std::map<QString, QString>& environment = {})
    {
        auto* p = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", folder + "/config");
        env.insert("TMPDIR", folder + "/tmp");
        if (autoAccept) env.insert("VESTORIA_AUTO_ACCEPT", "1");
        env.insert("VESTORIA_TEST_REPORT", ReportPath());
        env.insert("QT_QPA_PLATFORM", "xcb");
        // In the sanitizer build the program's own leak check runs at its exit.
        env.insert("LSAN_OPTIONS", VstTest::LeakCheckOptions());
        // As in the suites: the dynamic-TLS hook crashed the leak check.
        env.insert("ASAN_OPTIONS", "intercept_tls_get_addr=0");
        for (const auto& [name, value] : environment) env.insert(name, value);
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::MergedChannels);
        if (!workingFolder.isEmpty()) p->setWorkingDirectory(workingFolder);
        p->start(ProgramPath(), arguments);
        processes.push_back(p);
        return p;
    }
    // All a start has printed so far, on either channel.
    QByteArray Output(QProcess* p)
    {
        QByteArray& kept = output[p];
        kept += p->readAllStandardOutput();
        return kept;
    }
    QString ReportPath() const { return folder + "/report.json"; }
    QJsonObject Report() const { return ReportAt(ReportPath()); }
    static QJsonObject ReportAt(const QString& path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QJsonDocument::fromJson(f.readAll()).object();
    }
    // A settings folder in which the preview notice and the avatar editor,
    // which would cover the window being checked, stay away.
    static void QuietSettings(const QString& config)
    {
        QDir().mkpath(config);
        QSettings(config + "/Vestoria 4 Dorozuro/Beta Preview Notice.conf", QSettings::IniFormat)
            .setValue("show", false);
        QSettings(config + "/Vestoria 4 Dorozuro/AvatarEditor.conf", QSettings::IniFormat)
            .setValue("dialogOpenCheckBox", true);
    }

    QString folder;
    QString workingFolder; // the started programs' own; empty: this one's
    // Off: the start-up dialogs wait for the test's answer.
    bool autoAccept = true;
    std::vector<QProcess*> processes;

private:
    static constexpr int kShownOutput = 4096;
    std::map<QProcess*, QByteArray> output;
};

} // namespace VstTest
