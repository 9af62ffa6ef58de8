// The CPU lines of the kernel's processor counters, which the solver's team
// reads to see what other processes leave: fed in any pieces the result is
// that of one piece, and only allowed CPUs are counted.
#include "FuzzSupport.h"

#include "cloth/solver/SolverThreads.h"

using namespace Sartorine;
using namespace VstFuzz;

namespace {

// CPUs 0 to 5 and 64 allowed: a gap, and a number past the first word.
const unsigned char kAllowed[9] = {0x3f, 0, 0, 0, 0, 0, 0, 0, 0x01};

} // namespace

void VstFuzz::WriteSeeds()
{
    Seed("four-cpus", "cpu  400 10 200 9000 5 0 3 0 0 0\n"
                      "cpu0 100 2 50 2250 1 0 1 0 0 0\n"
                      "cpu1 100 3 50 2250 1 0 1 0 0 0\n"
                      "cpu2 100 2 50 2250 2 0 1 0 0 0\n"
                      "cpu7 100 3 50 2250 1 0 0 0 0 0\n"
                      "intr 123456 0 9 0 0 0 0 0 0 0 0 0 0 0 0\n"
                      "ctxt 987654\n");
    Seed("far-cpu", "cpu  1 1 1 1\ncpu64 7 0 8 1\ncpu-1 5 5 5 5\ncpu5 1 1 1\n");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    CpuStatParser whole(kAllowed, sizeof(kAllowed));
    whole.Feed(text, size);
    // The same bytes in pieces whose sizes the input's first byte picks.
    CpuStatParser pieces(kAllowed, sizeof(kAllowed));
    const size_t step = size > 0 ? 1 + data[0] % 17 : 1;
    for (size_t at = 0; at < size && pieces.Feed(text + at, std::min(step, size - at)); at += step) {
    }
    Require(pieces.cpus == whole.cpus && pieces.busyTicks == whole.busyTicks,
            "the counters read in pieces differ from one read");
    return 0;
}
