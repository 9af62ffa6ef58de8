// The shares of parallel work among a team: whatever the shares, the
// threads' parts cover the items once each, in thread order; the shares
// follow the speeds the threads recorded, within their bounds, and a team of
// another size or a run without a record leaves them as the rules say.
#include "cloth/solver/SolverThreads.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace Sartorine;

namespace {

struct Part {
    int64_t first, last;
};

std::vector<Part> Parts(const WorkSplit& split, int team, int64_t count)
{
    std::vector<Part> parts(static_cast<size_t>(team));
    for (int t = 0; t < team; ++t) split.Range(team, t, count, parts[size_t(t)].first, parts[size_t(t)].last);
    return parts;
}

// One run in which thread t does its part at speeds[t] items a second.
void RunSplit(WorkSplit& split, int team, int64_t count, const std::vector<double>& speeds)
{
    const std::vector<Part> parts = Parts(split, team, count);
    for (int t = 0; t < team; ++t) {
        const int64_t work = parts[size_t(t)].last - parts[size_t(t)].first;
        split.Record(t, work, double(work) / speeds[size_t(t)]);
    }
    split.Update(team);
}

void ExpectTiling(const std::vector<Part>& parts, int64_t count)
{
    int64_t next = 0;
    for (size_t t = 0; t < parts.size(); ++t) {
        EXPECT_EQ(parts[t].first, next) << "thread " << t;
        EXPECT_LE(parts[t].first, parts[t].last) << "thread " << t;
        next = parts[t].last;
    }
    EXPECT_EQ(next, count);
}

TEST(WorkSplit, PartsCoverTheItemsOnceInThreadOrderWhateverTheShares)
{
    struct Case {
        int64_t count;
        std::vector<double> speeds; // one per thread of the team
    };
    const Case cases[] = {
        {10, {1.0}},
        {0, {1.0, 1.0, 1.0}},
        {2, {1.0, 5.0, 1.0}},                      // fewer items than threads
        {4, {9.0, 1.0, 1.0, 1.0, 9.0}},            // some parts empty, so unmeasured
        {157, {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0}}, // shares at their bounds
        {9800, {1.0, 1.3, 1.3, 1.3, 1.3, 1.3, 1.3, 1.0}},
        {1000003, {3.0, 1.0, 2.0, 1.0, 3.0, 1.0}},
    };
    for (const Case& c : cases) {
        const int team = int(c.speeds.size());
        SCOPED_TRACE(testing::Message() << "team " << team << ", " << c.count << " items");
        WorkSplit split;
        for (int run = 0; run < 12; ++run) {
            SCOPED_TRACE(run);
            ExpectTiling(Parts(split, team, c.count), c.count);
            RunSplit(split, team, c.count, c.speeds);
        }
        ExpectTiling(Parts(split, team, c.count), c.count);
    }
}

TEST(WorkSplit, SharesFollowTheRecordedSpeedsWithinTheirBounds)
{
    WorkSplit split;
    // Equal parts before any record.
    for (const Part& p : Parts(split, 4, 900)) EXPECT_EQ(p.last - p.first, 225);
    // Thread 3 half again as fast: a third of the work, the others two ninths.
    const std::vector<double> speeds = {1.0, 1.0, 1.0, 1.5};
    for (int run = 0; run < 30; ++run) RunSplit(split, 4, 900, speeds);
    std::vector<Part> parts = Parts(split, 4, 900);
    for (int t = 0; t < 3; ++t) EXPECT_NEAR(double(parts[size_t(t)].last - parts[size_t(t)].first), 200.0, 1.0) << t;
    EXPECT_NEAR(double(parts[3].last - parts[3].first), 300.0, 1.0);
    // A run in which a thread has no work leaves the shares as they were.
    split.Record(0, 0, 0.0);
    for (int t = 1; t < 4; ++t) split.Record(t, 100, 1.0);
    split.Update(4);
    std::vector<Part> kept = Parts(split, 4, 900);
    for (int t = 0; t < 4; ++t) EXPECT_EQ(kept[size_t(t)].last, parts[size_t(t)].last) << t;
    // One much slower thread keeps at least half an equal share before the
    // shares are scaled back to a whole, and the others share the rest alike.
    for (int run = 0; run < 30; ++run) RunSplit(split, 4, 900, {0.01, 1.0, 1.0, 1.0});
    parts = Parts(split, 4, 900);
    const double slow = double(parts[0].last - parts[0].first);
    EXPECT_NEAR(slow, 900.0 * 0.125 / (0.125 + 3.0 * 1.0 / 3.01), 1.0);
    for (int t = 2; t < 4; ++t)
        EXPECT_NEAR(double(parts[size_t(t)].last - parts[size_t(t)].first),
                    double(parts[1].last - parts[1].first), 1.0) << t;
    // Shares are for the team they were measured on: another size splits
    // equally, and a team of one takes every item.
    for (const Part& p : Parts(split, 3, 900)) EXPECT_EQ(p.last - p.first, 300);
    const std::vector<Part> alone = Parts(split, 1, 900);
    EXPECT_EQ(alone[0].first, 0);
    EXPECT_EQ(alone[0].last, 900);
    // A solve on another team starts that team's shares afresh.
    RunSplit(split, 3, 900, {1.0, 1.0, 1.0});
    for (const Part& p : Parts(split, 3, 900)) EXPECT_EQ(p.last - p.first, 300);
    for (const Part& p : Parts(split, 4, 900)) EXPECT_EQ(p.last - p.first, 225);
}

} // namespace
