// FNV-1a over raw bytes: the benchmarks' result digests, which must change
// with any bit of what they cover.
#pragma once

#include <cstddef>
#include <cstdint>

namespace VstBench {

inline uint32_t ByteHash(const void* data, size_t bytes, uint32_t h = 2166136261u)
{
    const auto* b = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < bytes; ++i) h = (h ^ b[i]) * 16777619u;
    return h;
}

} // namespace VstBench
