// Lowers the inflation limits of archives for one test, so a small archive
// can stand for one far past them; the limits in force come back at the end.
#pragma once

#include "core/Utility.h"

#include <cstdint>

namespace VstTest {

class LoweredInflateLimits {
public:
    LoweredInflateLimits(uint64_t totalBytes, uint64_t entryCount)
        : previous_(Sartorine::SetInflateLimits({totalBytes, entryCount}))
    {
    }
    ~LoweredInflateLimits() { Sartorine::SetInflateLimits(previous_); }
    LoweredInflateLimits(const LoweredInflateLimits&) = delete;
    LoweredInflateLimits& operator=(const LoweredInflateLimits&) = delete;

private:
    Sartorine::InflateLimits previous_;
};

} // namespace VstTest
