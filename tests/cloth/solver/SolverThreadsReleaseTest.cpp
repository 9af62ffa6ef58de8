// Letting the OpenMP team go after a frame's work: its threads stop waiting
// (a thread left waiting spins on a CPU for its spin count first), the next
// region runs on the whole team again, and inside a region the call leaves
// the team as it is.
#include "cloth/solver/SolverThreads.h"

#include <gtest/gtest.h>

#include <chrono>
#include <dirent.h>
#include <omp.h>
#include <thread>
#include <vector>

using namespace Sartorine;

namespace {

int ProcessThreads()
{
    int n = 0;
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) return -1;
    while (const dirent* e = readdir(tasks)) n += e->d_name[0] != '.';
    closedir(tasks);
    return n;
}

// Until the process has count threads, at most five seconds: a released
// thread ends on its own after it has been let go.
bool ThreadsBecome(int count)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (ProcessThreads() != count) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::yield();
    }
    return true;
}

// Each thread of a region of team threads writes its number into its slot.
std::vector<int> RunTeam(int team)
{
    std::vector<int> slots(size_t(team), -1);
#pragma omp parallel num_threads(team)
    {
        if (omp_get_num_threads() == team) slots[size_t(omp_get_thread_num())] = omp_get_thread_num();
    }
    return slots;
}

std::vector<int> Numbers(int team)
{
    std::vector<int> n(static_cast<size_t>(team));
    for (int t = 0; t < team; ++t) n[size_t(t)] = t;
    return n;
}

} // namespace

TEST(ReleaseSolverThreads, TheTeamGoesAfterTheWorkAndTheNextRegionHasItWhole)
{
    constexpr int team = 4;
    ReleaseSolverThreads();
    const int alone = ProcessThreads();
    ASSERT_GT(alone, 0);
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(RunTeam(team), Numbers(team)) << "round " << round;
#if !defined(KMP_VERSION_MAJOR)
        // GCC's runtime ends the released threads; LLVM's keeps them asleep
        // (its soft pause), so there only the whole team after it is seen.
        EXPECT_GE(ProcessThreads(), alone + team - 1) << "the team is there after its region";
        ReleaseSolverThreads();
        EXPECT_TRUE(ThreadsBecome(alone)) << "round " << round << ": " << ProcessThreads()
                                          << " threads, " << alone << " before the region";
#else
        ReleaseSolverThreads();
#endif
    }
}

TEST(ReleaseSolverThreads, InsideARegionTheTeamStays)
{
    constexpr int team = 4;
    std::vector<int> before(size_t(team), -1), after(size_t(team), -1);
#pragma omp parallel num_threads(team)
    {
        if (omp_get_num_threads() == team) {
            const int t = omp_get_thread_num();
            before[size_t(t)] = t;
#pragma omp barrier
            if (t == 0) ReleaseSolverThreads();
#pragma omp barrier
            after[size_t(t)] = omp_get_num_threads() == team ? t : -1;
        }
    }
    EXPECT_EQ(before, Numbers(team));
    EXPECT_EQ(after, Numbers(team));
    ReleaseSolverThreads();
}
