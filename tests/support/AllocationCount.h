// Allocations counted in a test: the benchmarks' counting operator new, in
// builds without AddressSanitizer (whose runtime owns the allocation
// operators there). Include in exactly one source file of a test executable;
// tests skip their counts where kCountsAllocations is false.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define VST_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VST_TEST_ASAN 1
#endif
#endif

#ifndef VST_TEST_ASAN
#include "../../bench/AllocationCounter.h"
namespace VstTest {
constexpr bool kCountsAllocations = true;
using VstBench::CountAllocations;
} // namespace VstTest
#else
namespace VstTest {
constexpr bool kCountsAllocations = false;
template <class F> long CountAllocations(F&& f)
{
    f();
    return 0;
}
} // namespace VstTest
#endif
