// RecordReader and RecordWriter: little-endian fields of the binary garment
// records on a C stream. The reader knows the size of the file so that every
// count can be checked against the bytes left before anything is allocated.
// Both are short-lived values on the stack of one read or write; GUI thread.
#pragma once

#include <cstdint>
#include <cstdio>

namespace Sartorine {

class RecordReader {
public:
    explicit RecordReader(FILE* file);

    FILE* File() const { return file_; }

    // Each returns false, leaving the value unchanged, when the file ends.
    bool ReadU32(uint32_t& value);
    bool ReadI32(int32_t& value);
    bool ReadFloat(float& value);
    // One byte; any non-zero byte reads as true.
    bool ReadBool(bool& value);
    bool Skip(uint32_t bytes);

    // True when `count` items of at least `bytesEach` bytes each can still be
    // in the file. Always true for a stream whose size is unknown.
    bool CanHold(uint64_t count, uint64_t bytesEach) const;
    // An int32 count of items of at least bytesEach bytes: false when it is
    // negative or more than the bytes left can hold.
    bool ReadCount(uint32_t& count, uint64_t bytesEach);

private:
    bool ReadBytes(unsigned char* out, size_t n);

    FILE* file_;
    int64_t end_ = -1; // size of the file, -1 when unknown (a pipe)
};

class RecordWriter {
public:
    explicit RecordWriter(FILE* file) : file_(file) {}

    void WriteU32(uint32_t value);
    void WriteI32(int32_t value);
    void WriteFloat(float value);
    void WriteBool(bool value);

    // False once any write has failed.
    bool Ok() const { return ok_; }

private:
    void WriteBytes(const unsigned char* bytes, size_t n);

    FILE* file_;
    bool ok_ = true;
};

} // namespace Sartorine
