// The solver's OpenMP threads: how they wait between the passes of a step
// (the runtime reads its settings once, as it loads, so they are set before
// a new start of the process: call first in main) and how many a step runs.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Sartorine {

// Spins of a waiting thread before it sleeps: about 3 ms on the machines
// measured. A thread that sleeps at a barrier takes 0.1-0.3 ms to wake on a
// virtual machine, a step has about 150 barriers, and a step's serial parts
// are shorter than the spin: so the threads sleep only between steps. A
// thread that shares its CPU with another process is left out of the team
// instead (SolverTeam).
inline constexpr const char* SolverSpinCount = "100000";

// Unless the environment chooses an OpenMP wait policy, spin count or block
// time, starts the program again with the bounded spin. If the new start
// fails the program runs on with the runtime's default.
void SetSolverThreadWaitPolicy(char** argv);
// The running executable's file by its own name, or empty when it has none
// (replaced or deleted since the start).
std::string OwnExecutablePath();
// The wait in force, as "wait=<policy> spin=<count>", for reports.
std::string SolverThreadWaitPolicy();
// By the thread that forks the parallel work, outside it, when that work is
// over for a while (a frame's step and drawing are done): its OpenMP threads
// go instead of waiting for more. A waiting thread spins for the spin count
// before it sleeps, so after the last region of a frame every thread of the
// team would spin about 3 ms on the CPUs the frame's drawing needs (the
// software GL's rasterizer threads). The next parallel region starts the
// threads again, which takes tens of microseconds.
void ReleaseSolverThreads();

// The calling thread's time on a CPU and time ready to run but waiting for
// one, so far.
struct ThreadUsage {
    double cpuSeconds = 0.0;
    double waitSeconds = 0.0;
    static ThreadUsage Now();
    ThreadUsage operator-(const ThreadUsage& o) const
    {
        return {cpuSeconds - o.cpuSeconds, waitSeconds - o.waitSeconds};
    }
};

// Use of the CPUs this thread may run on, so far: the time processes ran
// on them, less niced ones (which yield to this one), and this process's own
// share of it; the difference is what other processes took.
struct CpuLoad {
    double wallSeconds = 0.0;
    double busySeconds = 0.0;    // summed over the CPUs
    double processSeconds = 0.0; // this process's, where counted in busy
    int cpus = 0;                // 0: no record (the team then probes)
    static CpuLoad Now();
    // How many CPUs the other processes left this one between two samples
    // (0 without a record): what they kept busy, rounded up past a margin
    // for the kernel's own short work and the counters' 10 ms steps.
    static int Available(const CpuLoad& from, const CpuLoad& to);
};

// The per-CPU lines of /proc/stat ("cpu<N> user nice system ..." in clock
// ticks, after the line that sums them all and before the rest), fed in
// pieces of any size: the user and system ticks of the CPUs a thread may use,
// and how many such CPUs there were. Processes' time only: interrupts and what
// a hypervisor takes fall on any CPU, and a smaller team does not leave them.
class CpuStatParser {
public:
    // The CPUs counted; a bit per CPU number, as many bytes as given.
    CpuStatParser(const unsigned char* allowed, size_t allowedBytes)
        : allowed_(allowed), allowedBytes_(allowedBytes)
    {
    }
    // False once the CPU lines are over (or one is too long to be one):
    // nothing more need be read.
    bool Feed(const char* data, size_t size);
    unsigned long long busyTicks = 0;
    int cpus = 0;

private:
    void TakeLine();
    const unsigned char* allowed_;
    size_t allowedBytes_;
    char line_[512];
    size_t held_ = 0;
    bool done_ = false;
};

// The team a solver step runs on: the thread count set, within the CPUs
// other processes leave free, less as many threads as the last solves'
// waits for a CPU add up to. With threads that spin while they wait, a thread
// that shares its CPU keeps all the others waiting at every barrier (a
// scheduler slice each, ~150 barriers a step), so a team only grows where
// the CPUs' use shows room. Results are the same on every team.
// The solver's thread only, but Record from each thread of the solve.
class SolverTeam {
public:
    static constexpr int MaxThreads = 256;
    // Steps between tries of a larger team; doubled after each that fails.
    static constexpr int FirstProbe = 30;
    static constexpr int LastProbe = 240;
    // Seconds between looks at the CPUs' use; the first look, before
    // the first step, takes what has passed since the team was made.
    static constexpr double LoadWindow = 0.1;
    static constexpr double FirstLoadWindow = 0.05;
    // Seconds of solves on one team judged together (a slice is ~3 ms).
    static constexpr double JudgeSeconds = 0.02;

    using Sampler = CpuLoad (*)();
    explicit SolverTeam(Sampler sampler = &CpuLoad::Now);

    // The team for the next step, at most requested (at least 1).
    int Choose(int requested);
    // What the thread used in the solve (the end's less the start's).
    void Record(int thread, const ThreadUsage& used)
    {
        if (thread >= 0 && thread < MaxThreads) used_[thread] = used;
    }
    // After the solve: its team and its wall-clock seconds.
    void Finish(int team, double wallSeconds);
    // The team for other parallel work between steps (the cloth's copies
    // and render updates): the last step's, within the thread count set. It
    // keeps clear of the CPUs the solve left, and the runtime reuses the team
    // it keeps from the step instead of building one of another size.
    int Current() const;
    // Off: every step runs on the thread count set.
    bool adapts = true;
    // Off: the solves' waits for a CPU count for nothing, only the CPUs' use
    // does (a test's sampled load then decides the team on a busy machine).
    bool judgesWaits = true;
    int size = 0; // 0 until the first step

private:
    Sampler sampler_;
    CpuLoad sample_;
    int available_ = 0; // CPUs left by others at the last look; 0: unknown
    ThreadUsage used_[MaxThreads] = {};
    int look_ = 0;
    int countdown_ = FirstProbe;
    int period_ = FirstProbe;
    bool probing_ = false; // grown, not yet judged
    int before_ = 0;       // the team before it grew
    int judgedTeam_ = 0;
    double judgedWait_ = 0.0, judgedWall_ = 0.0;
};

// A team's shares of some parallel work, from the speed each thread showed
// in the last runs of it: a thread whose CPU is slower for a while (shared
// with other work, or reading data another core wrote) gets less. Each run
// moves the shares half way to the measured ones, each within half and one
// and a half of an equal share, so one slow run moves them only a little.
// What a thread computes must not depend on its part (the bits stay).
class WorkSplit {
public:
    static constexpr int MaxThreads = SolverTeam::MaxThreads;
    // Whether the shares are for this team (else the parts are equal).
    bool For(int team) const { return team_ == team && team > 1; }
    // The fractions of the work before the thread's part and before the
    // next one's. Every thread sums the shares in the same order, so the
    // next part starts exactly where this one ends.
    void Part(int team, int thread, double& from, double& to) const;
    // The thread's part of count items: [first, last), the parts in thread
    // order and together all of them.
    void Range(int team, int thread, int64_t count, int64_t& first, int64_t& last) const;
    // By each thread of the run: the work of its part and its seconds.
    void Record(int thread, int64_t work, double seconds)
    {
        if (thread >= 0 && thread < MaxThreads) work_[thread] = work, seconds_[thread] = seconds;
    }
    // After the run, outside it: the shares for the next one. A thread
    // without work or time leaves them as they were (equal on a new team).
    void Update(int team);

private:
    int team_ = 0;
    double share_[MaxThreads] = {};
    double seconds_[MaxThreads] = {};
    int64_t work_[MaxThreads] = {};
};

// The barrier between the iterations of the solve: a dissemination barrier
// (in round r, thread t tells thread t + 2^r and waits for t - 2^r), so a
// thread waits on a flag no other thread polls and a team of n meets in
// log2 n hand-overs instead of n turns at one shared counter. Measured here
// at about half the runtime's barrier on eight threads; a team of one does
// not wait at all. Each round's release and acquire order every write before
// the barrier before every read after it. A waiting thread spins a while,
// then yields its CPU on every look, so a team that shares CPUs with other
// processes still lets them run (SolverTeam then shrinks it).
class SolverBarrier {
public:
    static constexpr int MaxThreads = SolverTeam::MaxThreads;
    // Pauses before a waiting thread starts to yield (about 0.1 ms on the
    // machines measured; a solve's iteration takes tens of microseconds).
    static constexpr int SpinsBeforeYield = 4000;

    // Before the first wait of a region of team threads, by one of them
    // while the others wait for it (or outside the region); allocates only
    // when the team is larger than any before.
    void Start(int team);
    // Each thread of the team, the same number of times in the region;
    // epoch starts at Epoch() in each region.
    void Wait(int thread, uint32_t& epoch);
    uint32_t Epoch() const { return base_; }
    // Past it, Start sets every epoch back to zero.
    static constexpr uint32_t WrapEpoch = 0x40000000u;
    // After the region, outside it: the epoch every thread reached.
    void Finish(uint32_t epoch) { base_ = epoch; }
    int Team() const { return team_; }

private:
    struct alignas(64) Flag {
        std::atomic<uint32_t> epoch{0};
    };
    std::vector<Flag> flags_; // per thread, per round
    int team_ = 1;
    int rounds_ = 0;
    int stride_ = 1; // flags per thread
    uint32_t base_ = 0;
};

// The phases of a sweep between two barriers: each thread marks every phase
// it has done, and a thread that starts a phase waits only for the threads
// whose part of the last phases it reads (a mark's release orders the
// thread's writes before it, the waiter's acquire its reads after). Marks
// go on rising from region to region: Start marks Base() done by the whole
// team, and the region's first phase is Base() + 1. Spins, then yields, as
// SolverBarrier does.
class SolverPhases {
public:
    static constexpr int MaxThreads = SolverTeam::MaxThreads;
    // Before the region's first mark, by one of its threads while the others
    // wait (or outside the region); allocates only when the team is larger
    // than any before.
    void Start(int team);
    void Done(int thread, uint32_t phase)
    {
        flags_[size_t(thread)].phase.store(phase, std::memory_order_release);
    }
    // Until threads first .. last have done phase.
    void WaitFor(int first, int last, uint32_t phase) const;
    uint32_t Base() const { return base_; }
    // After the region, outside it: the last phase every thread marked.
    void Finish(uint32_t phase) { base_ = phase; }

private:
    struct alignas(64) Flag {
        std::atomic<uint32_t> phase{0};
    };
    std::vector<Flag> flags_;
    uint32_t base_ = 0;
};

} // namespace Sartorine
