// RecordReader and RecordWriter: little-endian fields of the binary garment
// records on a C stream. The reader knows the size of the file so that every
// count can be checked against the bytes left before anything is allocated.
// Both are short-lived values on the stack of one read or write; GUI thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <initializer_list>

namespace Sartorine {

// Every value a finite number: what the readers of positions, matrices, times
// and properties require of what they read, binary or text, so that nothing
// NaN or infinite reaches the document or the solver.
bool AllFinite(const float* values, size_t count);
bool AllFinite(std::initializer_list<float> values);
bool AllFinite(const double* values, size_t count);

// Bytes from the stream's position to its end, for streams that can seek
// (memory streams included); 0 when it cannot tell. Seeks twice: call it
// per count, not per value.
uint64_t StreamBytesLeft(FILE* file);

class RecordReader {
public:
    explicit RecordReader(FILE* file);

    FILE* File() const { return file_; }

    // Each returns false, leaving the value unchanged, when the file ends.
    bool ReadU32(uint32_t& value);
    bool ReadI32(int32_t& value);
    // Also false, the value unchanged, for a NaN or an infinity: no field
    // of the records may hold one.
    bool ReadFloat(float& value);
    // Any bits, NaN and infinities included: for a field carried through
    // as stored (the sketch's camera matrix).
    bool ReadFloatBits(float& value);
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
