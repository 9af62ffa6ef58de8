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

ProgramLauncher& Launcher() { return *Installed(); }

std::unique_ptr<ProgramLauncher> InstallLauncher(std::unique_ptr<ProgramLauncher> launcher)
{
    std::unique_ptr<ProgramLauncher> previous = std::move(Installed());
    Installed() = launcher ? std::move(launcher) : std::make_unique<ProcessProgramLauncher>();
    return previous;
}

} // namespace Sartorine
