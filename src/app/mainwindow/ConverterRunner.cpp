#include "app/mainwindow/ConverterRunner.h"

#include "core/Utility.h"
#include "core/VersionInfo.h"

#include <QDir>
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

bool ProcessConverterRunner::Start(const QString& source, const QString& outputFolder)
{
    if (!IsAvailable()) return false;
    return QProcess::startDetached(ProgramPath(), {source, outputFolder});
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
