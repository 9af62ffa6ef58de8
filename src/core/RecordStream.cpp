/*
 * Reads and writes fixed-width fields byte by byte, so the stored order does not depend on the
 * machine's. The four-byte reads are built on ReadU32 and the four-byte writes on WriteU32. A
 * failed read is reported at once to its caller, while the writer remembers a failure until it is
 * asked.
 */
#include "core/RecordStream.h"

#include <cmath>
#include <cstring>
#include <sys/stat.h>

namespace Sartorine {

bool AllFinite(const float* values, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (!std::isfinite(values[i])) return false;
    return true;
}

bool AllFinite(std::initializer_list<float> values)
{
    return AllFinite(values.begin(), values.size());
}

bool AllFinite(const double* values, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (!std::isfinite(values[i])) return false;
    return true;
}

uint64_t StreamBytesLeft(FILE* file)
{
    if (!file) return 0;
    const long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return 0;
    const long end = std::ftell(file);
    std::fseek(file, here, SEEK_SET);
    return end > here ? static_cast<uint64_t>(end - here) : 0;
}

RecordReader::RecordReader(FILE* file) : file_(file)
{
    // fstat leaves the stream's buffer alone, unlike seeking to the end.
    struct stat st;
    // Only a regular file sets end_. For a pipe or a memory stream it stays -1, and CanHold then
    // lets any count through.
    if (file_ && fstat(fileno(file_), &st) == 0 && S_ISREG(st.st_mode)) end_ = st.st_size;
}

bool RecordReader::ReadBytes(unsigned char* out, size_t n)
{
    return file_ && std::fread(out, 1, n, file_) == n;
}

bool RecordReader::ReadU32(uint32_t& value)
{
    unsigned char b[4];
    if (!ReadBytes(b, 4)) return false;
    // Lowest byte first: 01 02 00 00 gives 1 + 2 * 256 = 513.
    value = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return true;
}

bool RecordReader::ReadI32(int32_t& value)
{
    uint32_t u = 0;
    if (!ReadU32(u)) return false;
    std::memcpy(&value, &u, 4);
    return true;
}

bool RecordReader::ReadFloatBits(float& value)
{
    uint32_t u = 0;
    if (!ReadU32(u)) return false;
    std::memcpy(&value, &u, 4);
    return true;
}

bool RecordReader::ReadFloat(float& value)
{
    uint32_t u = 0;
    if (!ReadU32(u)) return false;
    float read;
    std::memcpy(&read, &u, 4);
    // The four bytes are consumed even when the value is refused.
    if (!std::isfinite(read)) return false;
    value = read;
    return true;
}

bool RecordReader::ReadBool(bool& value)
{
    unsigned char b = 0;
    if (!ReadBytes(&b, 1)) return false;
    value = b != 0;
    return true;
}

// Reads instead of seeking, which also works on a pipe and notices a file that ends early. 150
// bytes go as 64, 64 and 22.
bool RecordReader::Skip(uint32_t bytes)
{
    unsigned char scratch[64];
    while (bytes > 0) {
        const size_t n = bytes < sizeof(scratch) ? bytes : sizeof(scratch);
        if (!ReadBytes(scratch, n)) return false;
        bytes -= static_cast<uint32_t>(n);
    }
    return true;
}

bool RecordReader::CanHold(uint64_t count, uint64_t bytesEach) const
{
    // A null file also ends here, since end_ was never set for it, so ftell is not called on null.
    if (end_ < 0 || bytesEach == 0) return true;
    const long here = std::ftell(file_);
    if (here < 0 || here > end_) return false;
    const uint64_t left = static_cast<uint64_t>(end_ - here);
    // Dividing avoids the overflow that count * bytesEach could have: with 100 bytes left and 12
    // each, 8 items pass and 9 do not.
    return count <= left / bytesEach;
}

bool RecordReader::ReadCount(uint32_t& count, uint64_t bytesEach)
{
    int32_t n = 0;
    // The sign is tested before the cast, which would turn -1 into a huge count. The count itself
    // is already read, so CanHold measures the bytes after it.
    if (!ReadI32(n) || n < 0 || !CanHold(uint64_t(n), bytesEach)) return false;
    count = static_cast<uint32_t>(n);
    return true;
}

void RecordWriter::WriteBytes(const unsigned char* bytes, size_t n)
{
    // Nothing is written after a failure, so a caller can write a whole record and ask Ok once at
    // the end.
    if (!ok_) return;
    if (!file_ || std::fwrite(bytes, 1, n, file_) != n) ok_ = false;
}

void RecordWriter::WriteU32(uint32_t value)
{
    const unsigned char b[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                static_cast<unsigned char>(value >> 16),
                                static_cast<unsigned char>(value >> 24)};
    WriteBytes(b, 4);
}

void RecordWriter::WriteI32(int32_t value)
{
    uint32_t u;
    std::memcpy(&u, &value, 4);
    WriteU32(u);
}

void RecordWriter::WriteFloat(float value)
{
    uint32_t u;
    std::memcpy(&u, &value, 4);
    WriteU32(u);
}

void RecordWriter::WriteBool(bool value)
{
    const unsigned char b = value ? 1 : 0;
    WriteBytes(&b, 1);
}

} // namespace Sartorine
