// ProgramLauncher: the one way the program starts another program detached,
// always with an argument list, never through a shell. The installed
// launcher is the process one until a test installs a recording fake. Only
// programs of the automation allow-list (AutomationAccess.h) are handed to
// it. GUI thread only.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace Sartorine {

class ProgramLauncher {
public:
    virtual ~ProgramLauncher() = default;
    // False when the program could not be started.
    virtual bool StartDetached(const QString& program, const QStringList& arguments) = 0;
};

class ProcessProgramLauncher : public ProgramLauncher {
public:
    bool StartDetached(const QString& program, const QStringList& arguments) override;
};

ProgramLauncher& Launcher();
// Installs a launcher (null: the process launcher again) and returns the one
// it replaces.
std::unique_ptr<ProgramLauncher> InstallLauncher(std::unique_ptr<ProgramLauncher> launcher);

} // namespace Sartorine
