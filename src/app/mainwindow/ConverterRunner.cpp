#include "app/mainwindow/ConverterRunner.h"

#include "core/Utility.h"
#include "core/VersionInfo.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>

namespace Sartorine {

QString ProcessConverterRunner::ProgramPath()
{
    QSettings settings(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("Path"));
    QString folder = settings.value(QStringLiteral("ConverterFolder")).toString();
    if (folder.isEmpty()) folder = GetApplicationFolder();
    QString name = settings.value(QStringLiteral("ConverterName")).toString();
    if (name.isEmpty()) name = QStringLiteral("Convelor");
    return QDir(folder).filePath(name);
}

bool ProcessConverterRunner::IsAvailable() const
{
    const QFileInfo program(ProgramPath());
    return program.isFile() && program.isExecutable();
}

ProcessConverterRunner::ProcessConverterRunner() = default;

ProcessConverterRunner::~ProcessConverterRunner()
{
    // A run still going when the window closes is ended with it.
    if (process && process->state() != QProcess::NotRunning) {
        process->kill();
        process->waitForFinished(1000);
    }
}

bool ProcessConverterRunner::Start(const QString& source, const QString& outputFolder)
{
    if (!IsAvailable()) return false;
    // One run at a time: one that is still ending gets a moment.
    if (process && process->state() != QProcess::NotRunning && !process->waitForFinished(2000))
        return false;
    process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start(ProgramPath(), {source, outputFolder});
    return process->waitForStarted(5000);
}

ConverterOutcome ProcessConverterRunner::Wait(int milliseconds,
                                              const std::function<bool()>& keepWaiting)
{
    if (!process) return ConverterOutcome::Failed;
    const auto ended = [this] {
        return process->exitStatus() == QProcess::NormalExit ? ConverterOutcome::Finished
                                                             : ConverterOutcome::Failed;
    };
    const auto stop = [this](ConverterOutcome outcome) {
        process->kill();
        process->waitForFinished(1000);
        return outcome;
    };
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (process->state() == QProcess::NotRunning || process->waitForFinished(50)) return ended();
        if (keepWaiting && !keepWaiting()) return stop(ConverterOutcome::Cancelled);
        if (clock.elapsed() >= milliseconds) return stop(ConverterOutcome::TimedOut);
    }
}

namespace {
std::unique_ptr<ConverterRunner>& Installed()
{
    static std::unique_ptr<ConverterRunner> runner = std::make_unique<ProcessConverterRunner>();
    return runner;
}
} // namespace

ConverterRunner& Converter() { return *Installed(); }

std::unique_ptr<ConverterRunner> InstallConverter(std::unique_ptr<ConverterRunner> runner)
{
    if (!runner) runner = std::make_unique<ProcessConverterRunner>();
    Installed().swap(runner);
    return runner;
}

} // namespace Sartorine
