// Small helpers of the sewing suites: records written to and read back from
// scratch files, and little pictures.
#pragma once

#include "support/TestSeams.h"

#include <QImage>
#include <QString>

#include <cstdio>
#include <functional>
#include <string>

namespace SewingTest {

// The bytes a writer puts into a stream.
inline std::string Written(const std::function<bool(FILE*)>& write)
{
    const QString path = VstTest::MakeScratchFolder() + "/record.bin";
    FILE* out = std::fopen(path.toLocal8Bit().constData(), "wb");
    write(out);
    std::fclose(out);
    FILE* in = std::fopen(path.toLocal8Bit().constData(), "rb");
    std::string bytes;
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof(buffer), in)) > 0) bytes.append(buffer, n);
    std::fclose(in);
    return bytes;
}

// A read-only stream of the bytes; AtEnd tells whether the reader used all.
class Stream {
public:
    explicit Stream(const std::string& bytes) : size_(static_cast<long>(bytes.size()))
    {
        const QString path = VstTest::MakeScratchFolder() + "/in.bin";
        FILE* out = std::fopen(path.toLocal8Bit().constData(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
        file_ = std::fopen(path.toLocal8Bit().constData(), "rb");
    }
    ~Stream() { std::fclose(file_); }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    FILE* File() const { return file_; }
    bool AtEnd() const { return std::ftell(file_) == size_; }

private:
    long size_;
    FILE* file_;
};

template <class T> void Append(std::string& bytes, T value)
{
    bytes.append(reinterpret_cast<const char*>(&value), sizeof(T));
}

inline void AppendText(std::string& bytes, const std::string& text)
{
    Append<int32_t>(bytes, static_cast<int32_t>(text.size()));
    bytes += text;
}

inline QString MakePicture(const QString& folder, const QString& name, int w = 8, int h = 4)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::white);
    const QString path = folder + "/" + name;
    image.save(path, "PNG");
    return path;
}

} // namespace SewingTest
