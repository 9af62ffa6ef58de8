// Record bytes for the file-format suites: what a writer puts into a stream,
// bytes read back through a real file (so that readers can weigh counts
// against its size), and whole files read and written.
#pragma once

#include "support/RecordBytes.h"
#include "support/TestSeams.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

namespace VstTest {

// The bytes with the first occurrence of from replaced by to: one field of
// a good record made bad. A from the bytes lack fails the calling test.
inline std::string Replaced(std::string bytes, const std::string& from, const std::string& to)
{
    const size_t at = bytes.find(from);
    EXPECT_NE(at, std::string::npos) << "no " << from;
    if (at != std::string::npos) bytes.replace(at, from.size(), to);
    return bytes;
}

// The bytes a writer puts into a stream; the writer must report success.
inline std::string Written(const std::function<bool(FILE*)>& write)
{
    char* buffer = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&buffer, &size);
    const bool ok = write(out);
    std::fclose(out);
    EXPECT_TRUE(ok);
    std::string bytes(buffer, size);
    std::free(buffer);
    return bytes;
}

inline QString WriteFile(const QString& path, const std::string& bytes)
{
    FILE* out = std::fopen(path.toLocal8Bit().constData(), "wb");
    EXPECT_NE(out, nullptr) << path.toStdString();
    if (!out) return path;
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
    return path;
}

// A read stream over the bytes, on a temporary file opened at its start;
// AtEnd tells whether the reader used them all.
class Stream {
public:
    explicit Stream(const std::string& bytes)
        : size_(static_cast<long>(bytes.size())), file_(std::tmpfile())
    {
        EXPECT_NE(file_, nullptr);
        if (!file_) return;
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file_);
        std::rewind(file_);
    }
    ~Stream()
    {
        if (file_) std::fclose(file_);
    }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    FILE* File() const { return file_; }
    bool AtEnd() const { return std::ftell(file_) == size_; }
    long Position() const { return std::ftell(file_); }

private:
    long size_;
    FILE* file_;
};

inline QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

} // namespace VstTest
