/*
 * Keeps one replaceable launcher in a function-local static and implements the default one on
 * QProcess. Launcher() gives a reference to whichever is installed, so after InstallLauncher a
 * reference taken earlier still means the replaced object, which then lives only as long as the
 * caller keeps the returned pointer.
 */
#include "app/startup/ProgramLauncher.h"

#include <QProcess>

namespace Sartorine {

namespace {

std::unique_ptr<ProgramLauncher>& Installed()
{
    static std::unique_ptr<ProgramLauncher> launcher = std::make_unique<ProcessProgramLauncher>();
    return launcher;
}

} // namespace

bool ProcessProgramLauncher::StartDetached(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}

bool ProcessProgramLauncher::StartWatched(const QString& program, const QStringList& arguments,
                                          QObject* owner, Finished finished)
{
    auto* process = new QProcess(owner);
    process->setProgram(program);
    process->setArguments(arguments);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), owner,
                     [process, finished](int code, QProcess::ExitStatus status) {
                         // The process is still emitting its signal here, so it is deleted later
                         // from the event loop, not at once.
                         process->deleteLater();
                         if (finished) finished(code, status);
                     });
    process->start();
    // Blocks until the program runs or fails to start.
    if (!process->waitForStarted()) {
        delete process;
        return false;
    }
    return true;
}

ProgramLauncher& Launcher() { return *Installed(); }

std::unique_ptr<ProgramLauncher> InstallLauncher(std::unique_ptr<ProgramLauncher> launcher)
{
    // The move leaves the slot null; the next line refills it, so Launcher() has an object to
    // dereference.
    std::unique_ptr<ProgramLauncher> previous = std::move(Installed());
    Installed() = launcher ? std::move(launcher) : std::make_unique<ProcessProgramLauncher>();
    return previous;
}

} // namespace Sartorine
