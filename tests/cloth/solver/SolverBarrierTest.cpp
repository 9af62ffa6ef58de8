// The solve's own barrier: no thread passes it before every thread of the
// team reached it, and every write before it is seen after it, on teams of
// any size (powers of two or not), one region after another on teams of
// changing size, and across the reset of its epochs. The sweeps' phase
// marks likewise for the neighbours a thread waits for.
#include "cloth/solver/SolverThreads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace Sartorine;

namespace {

// One region of team threads, each doing rounds of: write its slot, wait,
// check every slot, wait. Thread t works longer than t - 1 before it writes,
// so a barrier that lets a thread through early shows stale slots. Returns
// the slots seen stale; epochs gets each thread's epoch at the end.
int RunRegion(SolverBarrier& barrier, int team, int rounds, std::vector<uint32_t>& epochs)
{
    barrier.Start(team);
    std::vector<int> slots(size_t(team), -1);
    std::atomic<int> stale{0};
    epochs.assign(size_t(team), 0);
    std::atomic<int> sink{0};
    auto body = [&](int t) {
        uint32_t epoch = barrier.Epoch();
        for (int round = 0; round < rounds; ++round) {
            int spin = 0;
            for (int k = 0; k < 200 * t; ++k) spin += k % 7;
            sink.fetch_add(spin, std::memory_order_relaxed);
            slots[size_t(t)] = round;
            barrier.Wait(t, epoch);
            int bad = 0;
            for (int u = 0; u < team; ++u) bad += slots[size_t(u)] != round;
            if (bad) stale.fetch_add(bad);
            barrier.Wait(t, epoch);
        }
        epochs[size_t(t)] = epoch;
    };
    std::vector<std::thread> others;
    for (int t = 1; t < team; ++t) others.emplace_back(body, t);
    body(0);
    for (std::thread& t : others) t.join();
    barrier.Finish(epochs[0]);
    return stale.load();
}

TEST(SolverBarrier, NoThreadPassesBeforeTheWholeTeamOnTeamsOfChangingSize)
{
    SolverBarrier barrier;
    // Growing and shrinking teams reuse flags that hold older epochs.
    const int teams[] = {1, 2, 3, 5, 8, 7, 2, 6, 4, 1, 3};
    uint32_t epoch = barrier.Epoch();
    for (int team : teams) {
        SCOPED_TRACE(team);
        std::vector<uint32_t> epochs;
        EXPECT_EQ(RunRegion(barrier, team, 100, epochs), 0);
        for (uint32_t e : epochs) EXPECT_EQ(e, epoch + 200);
        epoch += 200;
        EXPECT_EQ(barrier.Epoch(), epoch);
    }
}

TEST(SolverBarrier, AnEpochPastTheWrapStartsAgainFromZero)
{
    SolverBarrier barrier;
    std::vector<uint32_t> epochs;
    ASSERT_EQ(RunRegion(barrier, 5, 50, epochs), 0);
    // The flags hold small epochs; far past them, those would read as
    // already reached without the reset.
    barrier.Finish(0xfffffff0u);
    EXPECT_EQ(RunRegion(barrier, 5, 50, epochs), 0);
    EXPECT_EQ(epochs[0], 100u);
    EXPECT_EQ(RunRegion(barrier, 8, 50, epochs), 0);
}

} // namespace

namespace {

// One region of team threads, each doing phases of: wait for its two
// neighbours' last phase, check their slots hold it, write its own slot.
// Thread t works longer than t - 1 first, so a wait that returns early
// shows a neighbour's stale slot. Returns the slots seen stale.
int RunPhases(SolverPhases& phases, int team, int count)
{
    phases.Start(team);
    std::vector<int> slots(size_t(team), 0);
    std::atomic<int> stale{0}, sink{0};
    const uint32_t base = phases.Base();
    auto body = [&](int t) {
        for (int k = 1; k <= count; ++k) {
            const int first = std::max(0, t - 1), last = std::min(team - 1, t + 1);
            phases.WaitFor(first, last, base + uint32_t(k - 1));
            int spin = 0;
            for (int j = 0; j < 200 * t; ++j) spin += j % 7;
            sink.fetch_add(spin, std::memory_order_relaxed);
            for (int u = first; u <= last; ++u)
                if (u != t && slots[size_t(u)] < k - 1) stale.fetch_add(1);
            slots[size_t(t)] = k;
            phases.Done(t, base + uint32_t(k));
        }
    };
    std::vector<std::thread> others;
    for (int t = 1; t < team; ++t) others.emplace_back(body, t);
    body(0);
    for (std::thread& t : others) t.join();
    phases.Finish(base + uint32_t(count));
    return stale.load();
}

} // namespace

TEST(SolverPhases, AThreadStartsAPhaseOnlyOnceItsNeighboursDidTheLastOne)
{
    // Teams of changing size reuse marks of older regions: a thread left out
    // of the last ones holds an older mark, which would keep its neighbours
    // waiting for the region's phase 0. Far past the wrap the marks start
    // again from zero.
    SolverPhases phases;
    for (int team : {1, 2, 5, 8, 3, 6}) EXPECT_EQ(RunPhases(phases, team, 200), 0) << team;
    EXPECT_EQ(phases.Base(), 6u * 200u);
    phases.Finish(0xfffffff0u);
    EXPECT_EQ(RunPhases(phases, 4, 100), 0);
    EXPECT_EQ(phases.Base(), 100u);
}
