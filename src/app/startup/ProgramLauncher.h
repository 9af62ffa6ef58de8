// ProgramLauncher: the one way the program starts another program, detached
// or with its end reported, always with an argument list, never through a
// shell. The installed
// launcher is the process one until a test installs a recording fake. Only
// programs of the automation allow-list (AutomationAccess.h) are handed to
// it. GUI thread only.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QObject;

namespace Sartorine {

class ProgramLauncher {
public:
    virtual ~ProgramLauncher() = default;
    // False when the program could not be started.
    virtual bool StartDetached(const QString& program, const QStringList& arguments) = 0;
    using Finished = std::function<void(int exitCode, QProcess::ExitStatus status)>;
    // Starts the program as a child of owner (it ends with it) and calls
    // finished when it ends, unless owner is gone by then; its output and
    // exit code are not read. False, finished never called, when it could
    // not be started.
    virtual bool StartWatched(const QString& program, const QStringList& arguments, QObject* owner,
                              Finished finished) = 0;
};

class ProcessProgramLauncher : public ProgramLauncher {
public:
    bool StartDetached(const QString& program, const QStringList& arguments) override;
    bool StartWatched(const QString& program, const QStringList& arguments, QObject* owner,
                      Finished finished) override;
};

ProgramLauncher& Launcher();
// Installs a launcher (null: the process launcher again) and returns the one
// it replaces.
std::unique_ptr<ProgramLauncher> InstallLauncher(std::unique_ptr<ProgramLauncher> launcher);

} // namespace Sartorine
