// Helpers of the fabric and physical-property suites: bytes assembled field
// by field, the bytes a writer produces, the bytes read back through a real
// file (so that readers can weigh counts against its size), and a main
// window stand-in that records the 3D view's timer.
#pragma once

#include "scene/DocumentFixture.h"
#include "support/MemoryFile.h"
#include "support/TestSeams.h"

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace VstTest {

class Bytes {
public:
    template <class T> Bytes& Put(T value)
    {
        data.append(reinterpret_cast<const char*>(&value), sizeof(T));
        return *this;
    }
    Bytes& U8(int v) { return Put(static_cast<unsigned char>(v)); }
    Bytes& I32(int32_t v) { return Put(v); }
    Bytes& U32(uint32_t v) { return Put(v); }
    Bytes& F(float v) { return Put(v); }
    Bytes& Str(const std::string& s)
    {
        Put(static_cast<int32_t>(s.size()));
        data += s;
        return *this;
    }
    Bytes& Raw(const std::string& s)
    {
        data += s;
        return *this;
    }
    std::string data;
};

inline QString WriteFile(const QString& path, const std::string& bytes)
{
    FILE* out = std::fopen(path.toLocal8Bit().constData(), "wb");
    EXPECT_NE(out, nullptr) << path.toStdString();
    if (!out) return path;
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
    return path;
}

class Stream {
public:
    explicit Stream(const std::string& bytes) : size_(static_cast<long>(bytes.size()))
    {
        const QString path = WriteFile(MakeScratchFolder() + "/record.bin", bytes);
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

class TimerView3D : public RecordingView3D {
public:
    bool IsTimerActive() const override { return running; }
    void SetTimerRunning(bool on) override
    {
        running = on;
        ++switches;
    }
    bool running = true;
    int switches = 0;
};

class TimerFrame : public TestFrame {
public:
    TimerFrame() { view3D = &view; }
    void ResetViewInteraction() override { ++resets; }
    TimerView3D view;
    int resets = 0;
};

} // namespace VstTest
