// Records written by hand for the file-format suites and the fuzz seeds:
// no test framework, so the fuzz targets can write the same old layouts.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace VstTest {

// A record written by hand: little-endian integers and floats, stream
// strings (a 4-byte count, then the bytes) and raw text.
struct Bytes {
    std::string data;
    Bytes& U8(uint8_t v)
    {
        data.push_back(char(v));
        return *this;
    }
    Bytes& U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i) data.push_back(char((v >> (8 * i)) & 0xff));
        return *this;
    }
    Bytes& I32(int32_t v) { return U32(uint32_t(v)); }
    Bytes& F32(float f)
    {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        return U32(v);
    }
    Bytes& Str(const std::string& s)
    {
        I32(int32_t(s.size()));
        data += s;
        return *this;
    }
    Bytes& Text(const std::string& s)
    {
        data += s;
        return *this;
    }
};

} // namespace VstTest
