#include "cloth/solver/SolverThreads.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <fcntl.h>
#include <omp.h>
#include <unistd.h>

namespace Sartorine {

void SetSolverThreadWaitPolicy(char** argv)
{
    if (std::getenv("OMP_WAIT_POLICY") || std::getenv("GOMP_SPINCOUNT") ||
        std::getenv("KMP_BLOCKTIME"))
        return;
    // GCC's runtime counts spins, LLVM's milliseconds.
    setenv("GOMP_SPINCOUNT", SolverSpinCount, 1);
    setenv("KMP_BLOCKTIME", "3", 1);
    execv("/proc/self/exe", argv);
}

std::string SolverThreadWaitPolicy()
{
    const char* policy = std::getenv("OMP_WAIT_POLICY");
    const char* spin = std::getenv("GOMP_SPINCOUNT");
    std::string s = std::string("wait=") + (policy ? policy : "default");
    if (spin) s += std::string(" spin=") + spin;
    return s;
}

ThreadUsage ThreadUsage::Now()
{
    // "<ns on a CPU> <ns waiting for one> <slices>"; zeros where the kernel
    // keeps no such record, and the team then stays as set.
    ThreadUsage usage;
    const int fd = open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return usage;
    char text[96];
    const ssize_t n = read(fd, text, sizeof(text) - 1);
    close(fd);
    if (n <= 0) return usage;
    text[n] = 0;
    unsigned long long ran = 0, waited = 0;
    if (std::sscanf(text, "%llu %llu", &ran, &waited) == 2) {
        usage.cpuSeconds = double(ran) * 1e-9;
        usage.waitSeconds = double(waited) * 1e-9;
    }
    return usage;
}

int SolverTeam::Choose(int requested)
{
    requested = std::max(requested, 1);
    if (!adapts || size <= 0 || size > requested) size = requested;
    probing_ = false;
    if (size < requested && --countdown_ <= 0) {
        probing_ = true;
        return size + 1;
    }
    return size;
}

int SolverTeam::Current() const
{
    const int requested = std::max(omp_get_max_threads(), 1);
    return size > 0 ? std::min(size, requested) : requested;
}

void SolverTeam::Finish(int team, double wallSeconds)
{
    // Below a millisecond a scheduler's slice says nothing about sharing.
    if (!adapts || team < 2 || team > MaxThreads || wallSeconds < 1e-3) return;
    // A thread that waits spins or sleeps; one that shares its CPU with
    // another process waits for the CPU, ready to run.
    int starved = 0;
    for (int k = 0; k < team; ++k)
        if (used_[k].waitSeconds > 0.4 * wallSeconds) ++starved;
    if (probing_) {
        probing_ = false;
        period_ = starved == 0 ? FirstProbe : std::min(2 * period_, LastProbe);
        countdown_ = period_;
        if (starved == 0) size = team;
        return;
    }
    // One thread at a time: threads that move between CPUs wait now and then
    // on the busy ones too, and a team of the rest would be too small.
    if (starved == 0) return;
    size = team - 1;
    countdown_ = period_;
}

} // namespace Sartorine
