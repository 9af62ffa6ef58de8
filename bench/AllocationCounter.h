// Counts calls of the global operator new while counting is on, so a
// benchmark can report allocations per call. The replacement operators are
// defined here, not inline: include this header in exactly one source file
// of a benchmark program (each program is one file).
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace VstBench {

inline std::atomic<bool> gCountAllocations{false};
inline std::atomic<long> gAllocations{0};

// Allocations made by f().
template <class F> long CountAllocations(F&& f)
{
    const long before = gAllocations.load();
    gCountAllocations = true;
    f();
    gCountAllocations = false;
    return gAllocations.load() - before;
}

} // namespace VstBench

void* operator new(size_t size)
{
    if (VstBench::gCountAllocations.load(std::memory_order_relaxed))
        VstBench::gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
