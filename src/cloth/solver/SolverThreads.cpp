#include "cloth/solver/SolverThreads.h"

#include <algorithm>
#include <thread>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <omp.h>
#include <sched.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Sartorine {

void SetSolverThreadWaitPolicy(char** argv)
{
    if (std::getenv("OMP_WAIT_POLICY") || std::getenv("GOMP_SPINCOUNT") ||
        std::getenv("KMP_BLOCKTIME"))
        return;
    // GCC's runtime counts spins, LLVM's milliseconds.
    setenv("GOMP_SPINCOUNT", SolverSpinCount, 1);
    setenv("KMP_BLOCKTIME", "3", 1);
    // The process list names a process by the file it was started from: by
    // "/proc/self/exe" it would show as "exe".
    const std::string path = OwnExecutablePath();
    if (!path.empty()) execv(path.c_str(), argv);
    execv("/proc/self/exe", argv);
}

std::string OwnExecutablePath()
{
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0 || size_t(n) >= sizeof(path) - 1) return {};
    path[n] = 0;
    // A file replaced since the start (a rebuild) has no name any more.
    if (access(path, X_OK) != 0) return {};
    return path;
}

std::string SolverThreadWaitPolicy()
{
    const char* policy = std::getenv("OMP_WAIT_POLICY");
    const char* spin = std::getenv("GOMP_SPINCOUNT");
    std::string s = std::string("wait=") + (policy ? policy : "default");
    if (spin) s += std::string(" spin=") + spin;
    return s;
}

void ReleaseSolverThreads()
{
    // Inside a region the runtime refuses; a thread without a team has
    // nothing to let go.
    if (omp_in_parallel()) return;
    omp_pause_resource_all(omp_pause_soft);
}

namespace {

// The calling thread's schedstat file, opened at its first look and kept:
// every solve looks twice from every thread, and an open, read and close
// takes about 7 us where a read from the start of the open file takes one.
class OwnSchedStat {
public:
    ~OwnSchedStat()
    {
        if (fd_ >= 0) close(fd_);
    }
    ssize_t Read(char* text, size_t size)
    {
        if (fd_ == -1) fd_ = open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) {
            fd_ = -2; // no such file: not tried again
            return -1;
        }
        return pread(fd_, text, size, 0);
    }

private:
    int fd_ = -1;
};

} // namespace

ThreadUsage ThreadUsage::Now()
{
    // "<ns on a CPU> <ns waiting for one> <slices>"; zeros where the kernel
    // keeps no such record, and the team then stays as set.
    ThreadUsage usage;
    thread_local OwnSchedStat file;
    char text[96];
    const ssize_t n = file.Read(text, sizeof(text) - 1);
    if (n <= 0) return usage;
    text[n] = 0;
    unsigned long long ran = 0, waited = 0;
    if (std::sscanf(text, "%llu %llu", &ran, &waited) == 2) {
        usage.cpuSeconds = double(ran) * 1e-9;
        usage.waitSeconds = double(waited) * 1e-9;
    }
    return usage;
}

namespace {

double ClockSeconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// What other processes may keep busy before a CPU counts as theirs: the
// kernel's own threads, and the counters step by 10 ms per CPU (at 0.3, two
// spinning processes counted as three now and then). A load under it that
// does hold up a thread shows in the solve's waits.
constexpr double OthersMargin = 0.5;
// Looks at the CPUs' use, one in so many steps (a file read each).
constexpr int LoadSteps = 8;

} // namespace

bool CpuStatParser::Feed(const char* data, size_t size)
{
    for (size_t i = 0; i < size && !done_; ++i) {
        if (data[i] == '\n') {
            line_[held_] = 0;
            TakeLine();
            held_ = 0;
        } else if (held_ + 1 < sizeof(line_)) {
            line_[held_++] = data[i];
        } else {
            done_ = true; // no CPU line is that long
        }
    }
    return !done_;
}

void CpuStatParser::TakeLine()
{
    if (std::strncmp(line_, "cpu", 3) != 0) {
        done_ = true;
        return;
    }
    if (line_[3] < '0' || line_[3] > '9') return; // the sum over all CPUs
    int cpu = -1;
    unsigned long long user = 0, nice = 0, system = 0;
    if (std::sscanf(line_, "cpu%d %llu %llu %llu", &cpu, &user, &nice, &system) != 4) return;
    if (cpu < 0 || size_t(cpu) / 8 >= allowedBytes_ || !(allowed_[cpu / 8] & (1u << (cpu % 8))))
        return;
    busyTicks += user + system;
    ++cpus;
}

CpuLoad CpuLoad::Now()
{
    CpuLoad load;
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0) return load;
    unsigned char mask[CPU_SETSIZE / 8] = {};
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &allowed)) mask[cpu / 8] |= static_cast<unsigned char>(1u << (cpu % 8));
    const int fd = open("/proc/stat", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return load;
    CpuStatParser parser(mask, sizeof(mask));
    char text[4096];
    for (ssize_t n; (n = read(fd, text, sizeof(text))) > 0 && parser.Feed(text, size_t(n));) {
    }
    close(fd);
    static const double tick = 1.0 / double(std::max(sysconf(_SC_CLK_TCK), 1L));
    load.cpus = parser.cpus;
    load.busySeconds = double(parser.busyTicks) * tick;
    // A niced process's own time goes to the niced column.
    errno = 0;
    const int niceness = getpriority(PRIO_PROCESS, 0);
    if (niceness <= 0 || errno != 0) load.processSeconds = ClockSeconds(CLOCK_PROCESS_CPUTIME_ID);
    load.wallSeconds = ClockSeconds(CLOCK_MONOTONIC);
    return load;
}

int CpuLoad::Available(const CpuLoad& from, const CpuLoad& to)
{
    const double wall = to.wallSeconds - from.wallSeconds;
    if (from.cpus <= 0 || to.cpus != from.cpus || !(wall > 0.0)) return 0;
    const double others =
        ((to.busySeconds - from.busySeconds) - (to.processSeconds - from.processSeconds)) / wall;
    const double kept = others > OthersMargin ? std::ceil(others - OthersMargin) : 0.0;
    return kept < double(to.cpus) ? to.cpus - int(kept) : 1;
}

SolverTeam::SolverTeam(Sampler sampler) : sampler_(sampler), sample_(sampler()) {}

int SolverTeam::Choose(int requested)
{
    requested = std::max(requested, 1);
    const bool first = size <= 0;
    if (!adapts || first || size > requested) size = requested;
    if (!adapts) return size;
    // How many CPUs the others leave, over a window long enough for the
    // CPU counters; the first window is the time since the team was made.
    if (first || --look_ <= 0) {
        look_ = LoadSteps;
        const CpuLoad now = sampler_();
        if (now.cpus <= 0) {
            available_ = 0;
            sample_ = now;
        } else if (now.wallSeconds - sample_.wallSeconds >= (first ? FirstLoadWindow : LoadWindow)) {
            available_ = CpuLoad::Available(sample_, now);
            sample_ = now;
        }
    }
    // Fewer CPUs left than the team: smaller before a step stalls on them.
    if (available_ > 0 && available_ < size) {
        size = available_;
        countdown_ = period_;
        probing_ = false;
        return size;
    }
    // More threads where the CPUs show room (one more when no record says),
    // kept unless the solves' waits show them sharing.
    const int room = available_ > 0 ? std::min(requested, available_) : requested;
    if (!probing_ && size < room && --countdown_ <= 0) {
        probing_ = true;
        before_ = size;
        size = available_ > 0 ? room : size + 1;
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
    if (!adapts || !judgesWaits || team < 2 || team > MaxThreads || wallSeconds < 1e-3) return;
    // A thread that waits for other threads spins or sleeps; one that shares
    // its CPU waits for it, ready to run. Each thread too many for the CPUs
    // adds about the solves' length to the waits, on whichever threads they
    // fall as threads move between CPUs: so the team loses that many. Judged
    // over solves of one team long enough that one slice another process
    // takes now and then does not count as sharing.
    if (team != judgedTeam_) {
        judgedTeam_ = team;
        judgedWait_ = judgedWall_ = 0.0;
    }
    for (int k = 0; k < team; ++k) judgedWait_ += used_[k].waitSeconds;
    judgedWall_ += wallSeconds;
    if (judgedWall_ < JudgeSeconds) return;
    const int excess = int(judgedWait_ / judgedWall_ + 0.6);
    judgedWait_ = judgedWall_ = 0.0;
    if (probing_) {
        probing_ = false;
        period_ = excess == 0 ? FirstProbe : std::min(2 * period_, LastProbe);
        countdown_ = period_;
        if (excess > 0) size = std::max(std::min(before_, team - excess), 1);
        return;
    }
    if (excess == 0) return;
    size = std::max(team - excess, 1);
    countdown_ = period_;
}

void WorkSplit::Part(int team, int thread, double& from, double& to) const
{
    if (!For(team)) {
        from = double(thread) / double(team);
        to = double(thread + 1) / double(team);
        return;
    }
    double c = 0.0;
    for (int t = 0; t < thread; ++t) c += share_[t];
    from = c;
    to = c + share_[thread];
}

void WorkSplit::Range(int team, int thread, int64_t count, int64_t& first, int64_t& last) const
{
    if (team <= 1) {
        first = 0;
        last = count;
        return;
    }
    double from = 0.0, to = 1.0;
    Part(team, thread, from, to);
    auto at = [&](double f) { return std::min(count, std::max<int64_t>(0, std::llround(f * double(count)))); };
    first = thread == 0 ? 0 : at(from);
    last = thread + 1 >= team ? count : at(to);
    last = std::max(first, last);
}

void WorkSplit::Update(int team)
{
    if (team < 2 || team > MaxThreads) {
        team_ = 0;
        return;
    }
    const bool kept = team_ == team;
    const double equal = 1.0 / double(team);
    double speed[MaxThreads], sum = 0.0;
    bool measured = true;
    for (int t = 0; t < team && measured; ++t) {
        measured = work_[t] > 0 && seconds_[t] > 0.0;
        if (measured) {
            speed[t] = double(work_[t]) / seconds_[t];
            sum += speed[t];
        }
    }
    if (measured) {
        double total = 0.0;
        for (int t = 0; t < team; ++t) {
            const double fresh = std::min(1.5 * equal, std::max(0.5 * equal, speed[t] / sum));
            share_[t] = kept ? 0.5 * (share_[t] + fresh) : fresh;
            total += share_[t];
        }
        for (int t = 0; t < team; ++t) share_[t] /= total;
    } else if (!kept) {
        std::fill(share_, share_ + team, equal);
    }
    team_ = team;
}

void SolverBarrier::Start(int team)
{
    team_ = std::max(1, std::min(team, MaxThreads));
    rounds_ = 0;
    while ((1 << rounds_) < team_) ++rounds_;
    // Flags keep their epochs across regions: each is at most base_, and
    // every wait of the new region asks for more. Far from the wrap of the
    // epochs' comparison, all start again from zero.
    if (base_ > WrapEpoch) {
        for (Flag& f : flags_) f.epoch.store(0, std::memory_order_relaxed);
        base_ = 0;
    }
    const size_t need = size_t(team_) * size_t(std::max(rounds_, 1));
    if (flags_.size() < need) {
        std::vector<Flag> grown(need);
        for (Flag& f : grown) f.epoch.store(base_, std::memory_order_relaxed);
        flags_.swap(grown);
    }
    stride_ = std::max(rounds_, 1);
}

namespace {

// Until the flag is at target or past it, modulo 2^32: spins a while, then
// yields the CPU on every look.
void SpinUntilFlagReaches(const std::atomic<uint32_t>& flag, uint32_t target)
{
    for (int spins = 0; int32_t(flag.load(std::memory_order_acquire) - target) < 0;) {
        if (spins < SolverBarrier::SpinsBeforeYield) {
            ++spins;
#if defined(__SSE2__)
            _mm_pause();
#endif
        } else {
            std::this_thread::yield();
        }
    }
}

} // namespace

void SolverBarrier::Wait(int thread, uint32_t& epoch)
{
    ++epoch;
    for (int r = 0; r < rounds_; ++r) {
        const int partner = (thread + (1 << r)) % team_;
        flags_[size_t(partner) * size_t(stride_) + size_t(r)].epoch.store(epoch, std::memory_order_release);
        SpinUntilFlagReaches(flags_[size_t(thread) * size_t(stride_) + size_t(r)].epoch, epoch);
    }
}

void SolverPhases::Start(int team)
{
    const size_t need = size_t(std::max(1, std::min(team, MaxThreads)));
    // Far from the wrap of the marks' comparison, all start again from zero.
    if (base_ > SolverBarrier::WrapEpoch) base_ = 0;
    if (flags_.size() < need) flags_ = std::vector<Flag>(need);
    // Every thread of the team has done the region's phase 0: a thread left
    // out of the last regions may hold an older mark.
    for (size_t t = 0; t < need; ++t) flags_[t].phase.store(base_, std::memory_order_relaxed);
}

void SolverPhases::WaitFor(int first, int last, uint32_t phase) const
{
    for (int t = first; t <= last; ++t) SpinUntilFlagReaches(flags_[size_t(t)].phase, phase);
}

} // namespace Sartorine
