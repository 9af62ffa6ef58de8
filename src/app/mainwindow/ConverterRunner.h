// ConverterRunner: the outside program that turns pattern-system files into
// PACX files. The installed runner answers whether the program is there and
// starts it on one source file with an output folder and waits for it to
// end; the default one runs the program named by the "Path" store
// ("ConverterFolder", "ConverterName"; defaults: the application folder and
// "Convelor") through QProcess with an argument list. Tests install a fake.
// GUI thread only.
#pragma once

#include <QString>

#include <functional>
#include <memory>

class QProcess;

namespace Sartorine {

// How a run that Start began ended.
enum class ConverterOutcome { Finished, Failed, Cancelled, TimedOut };

class ConverterRunner {
public:
    virtual ~ConverterRunner() = default;
    virtual bool IsAvailable() const = 0;
    // False when the program could not be started.
    virtual bool Start(const QString& source, const QString& outputFolder) = 0;
    // Waits for the run Start began, at most `milliseconds`, asking
    // `keepWaiting` (which may let the window work) between short waits; a
    // run that is cancelled or outlasts the limit is ended. A runner that
    // cannot wait fails.
    virtual ConverterOutcome Wait(int milliseconds, const std::function<bool()>& keepWaiting)
    {
        (void)milliseconds;
        (void)keepWaiting;
        return ConverterOutcome::Failed;
    }
};

class ProcessConverterRunner : public ConverterRunner {
public:
    ProcessConverterRunner();
    ~ProcessConverterRunner() override;
    // The program's full path from the settings.
    static QString ProgramPath();
    bool IsAvailable() const override;
    bool Start(const QString& source, const QString& outputFolder) override;
    ConverterOutcome Wait(int milliseconds, const std::function<bool()>& keepWaiting) override;

private:
    std::unique_ptr<QProcess> process;
};

// The installed runner; the process runner until another is installed.
ConverterRunner& Converter();
// Installs a runner (null: the process runner again) and returns the one it
// replaces.
std::unique_ptr<ConverterRunner> InstallConverter(std::unique_ptr<ConverterRunner> runner);

} // namespace Sartorine
