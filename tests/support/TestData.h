// The folders a test reads from, found from the test executable's own
// folder: no absolute source path is compiled into a test.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>

namespace VstTest {

// The data folder of this test executable's source folder (tests/<folder>/data).
inline QString DataDir()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/" VST_TEST_DATA_REL));
}

inline QString DataFile(const QString& name)
{
    return DataDir() + QLatin1Char('/') + name;
}

// The program's shipped resources folder.
inline QString ResourcesDir()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/" VST_RESOURCES_REL));
}

// Copies the shipped GLSL programs into programFolder's "Source/Shader",
// where a view started with that program folder reads them; false when one
// could not be copied.
inline bool CopyShippedShaders(const QString& programFolder)
{
    const QDir folder(programFolder);
    if (!folder.mkpath(QStringLiteral("Source/Shader"))) return false;
    const QDir shipped(ResourcesDir() + QStringLiteral("/Shader"));
    for (const QString& f : shipped.entryList(QDir::Files))
        if (!QFile::copy(shipped.filePath(f), folder.filePath(QStringLiteral("Source/Shader/") + f)))
            return false;
    return true;
}

} // namespace VstTest
