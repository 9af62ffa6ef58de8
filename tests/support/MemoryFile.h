// MemoryFile: bytes assembled by a test and read back through a C stream, so
// file readers can be fed exact and damaged records without touching disk.
// One test at a time; not shared between threads.
#pragma once

// Written, the bytes a writer produces, comes with the record helpers.
#include "support/RecordFiles.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace VstTest {

class MemoryFile {
public:
    MemoryFile() = default;
    explicit MemoryFile(std::string bytes) : bytes_(std::move(bytes)) {}
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    ~MemoryFile() { Close(); }

    // Appends the machine bytes of a value (the formats are little-endian).
    template <class T> MemoryFile& Put(const T& value)
    {
        bytes_.append(reinterpret_cast<const char*>(&value), sizeof(T));
        return *this;
    }
    MemoryFile& Text(const std::string& text)
    {
        bytes_ += text;
        return *this;
    }
    // Drops the last n bytes, to make a record short.
    MemoryFile& Cut(size_t n)
    {
        bytes_.resize(bytes_.size() > n ? bytes_.size() - n : 0);
        return *this;
    }

    // A read stream over the bytes so far, positioned at the start.
    FILE* Open()
    {
        Close();
        // A zero-length buffer is refused by fmemopen; one unreadable byte
        // past the end stands in for it.
        const size_t size = bytes_.size();
        buffer_ = bytes_ + '\0';
        stream_ = fmemopen(&buffer_[0], size ? size : 1, "rb");
        if (stream_ && size == 0) std::fseek(stream_, 1, SEEK_SET);
        return stream_;
    }
    long Position() const { return stream_ ? std::ftell(stream_) : -1; }
    const std::string& Bytes() const { return bytes_; }

private:
    void Close()
    {
        if (stream_) std::fclose(stream_);
        stream_ = nullptr;
    }

    std::string bytes_;
    std::string buffer_;
    FILE* stream_ = nullptr;
};

} // namespace VstTest
