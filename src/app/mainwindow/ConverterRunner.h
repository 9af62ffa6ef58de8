// ConverterRunner: the outside program that turns pattern-system files into
// PACX files. The installed runner answers whether the program is there and
// starts it on one source file with an output folder; the default one runs
// the program named by the "Path" store ("ConverterFolder", "ConverterName";
// defaults: the application folder and "Convelor") through QProcess with an
// argument list. Tests install a fake. GUI thread only.
#pragma once

#include <QString>

#include <memory>

namespace Sartorine {

class ConverterRunner {
public:
    virtual ~ConverterRunner() = default;
    virtual bool IsAvailable() const = 0;
    // False when the program could not be started.
    virtual bool Start(const QString& source, const QString& outputFolder) = 0;
};

class ProcessConverterRunner : public ConverterRunner {
public:
    // The program's full path from the settings.
    static QString ProgramPath();
    bool IsAvailable() const override;
    bool Start(const QString& source, const QString& outputFolder) override;
};

// The installed runner; the process runner until another is installed.
ConverterRunner& Converter();
// Installs a runner (null: the process runner again) and returns the one it
// replaces.
std::unique_ptr<ConverterRunner> InstallConverter(std::unique_ptr<ConverterRunner> runner);

} // namespace Sartorine
