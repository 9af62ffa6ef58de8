// Small file helpers shared by the file, folder, stream and archive tests.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace VstTest {

inline bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Modification time in whole seconds since the epoch.
inline bool SetModified(const QString& path, long seconds)
{
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = seconds;
    times[0].tv_nsec = times[1].tv_nsec = 0;
    return utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

// Compressible but not trivial text of the given size.
inline QByteArray Payload(int size)
{
    QByteArray out;
    for (int i = 0; out.size() < size; ++i) out += QByteArray::number(i * 7919 % 1000) + ' ';
    out.truncate(size);
    return out;
}

// A temporary stream holding the bytes, positioned at the start.
inline FILE* StreamOf(const QByteArray& bytes)
{
    FILE* f = std::tmpfile();
    if (!f) return nullptr;
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), f);
    std::rewind(f);
    return f;
}

} // namespace VstTest
