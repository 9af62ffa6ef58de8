// The folders a test reads from, found from the test executable's own
// folder: no absolute source path is compiled into a test.
#pragma once

#include <QCoreApplication>
#include <QDir>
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

} // namespace VstTest
