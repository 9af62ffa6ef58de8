/*
 * Checks a grid that files item numbers into hashed cells: how the cell count is chosen, where
 * coordinates fall, how cell lists grow and what queries return. The tests use a grid in a set
 * order: Allocate makes the cells, cellSize is assigned, a fill works out the origin and writes
 * the lists, and Items, Count or the ForEachCell calls read them. Fills come in two layouts,
 * appended (Insert) and packed end to end (Pack), and the appended lists serve as the reference
 * for the packed ones. Since distant places can hash to one cell, a list may hold items that do
 * not touch a query, and the query tests compare real boxes as well. Random input comes from fixed
 * seeds, so a failure can be repeated.
 */
#include "core/Voxel.h"

#include "support/TestSeams.h"
#include "support/VoxelListing.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <limits>
#include <random>
#include <set>
#include <vector>

using namespace Sartorine;

namespace {

// Divides by every d up to the square root, as a composite number has a factor no larger than
// that. It is written without NearestPrime or IsPrimeCandidate, so it can judge both.
bool IsTruePrime(uint32_t x)
{
    if (x < 2) return false;
    for (uint32_t d = 2; d * d <= x; ++d)
        if (x % d == 0) return false;
    return true;
}

// Both corners sit in one record, so an array of these is read with a stride of sizeof(Box3) from
// the address of the first boxMin and of the first boxMax.
struct Box3 {
    Vector3 boxMin;
    Vector3 boxMax;
};

Box3 VertexBox(Vector3 lo, Vector3 hi)
{
    return {lo, hi};
}

void InsertBoxes(Voxel& grid, uint32_t count, const Box3* boxes)
{
    // The two addresses are taken from boxes[0] even when count is 0, so callers pass an array
    // with at least one element.
    grid.InsertStridedBoxes3D(Voxel::VertexItems, count, &boxes[0].boxMin, &boxes[0].boxMax,
                              sizeof(Box3));
}

// n boxes with corners within reach of the origin and sides up to side long.
std::vector<Box3> RandomBoxes(std::mt19937& random, size_t n, float reach, float side)
{
    std::uniform_real_distribution<float> where(-reach, reach), size(0.0f, side);
    std::vector<Box3> boxes(n);
    for (Box3& b : boxes) {
        // Sides are drawn from zero upward, so boxMax does not fall below boxMin on an axis. A
        // reversed box would not be filed and would upset the expected results.
        b.boxMin = {where(random), where(random), where(random)};
        b.boxMax = b.boxMin + Vector3(size(random), size(random), size(random));
    }
    return boxes;
}

// Intervals are closed: boxes that only share a face overlap. With x from 0 to 1 against x from 1
// to 2, both 0 <= 2 and 1 <= 1 hold.
bool Overlap(const Vector3& aLo, const Vector3& aHi, const Vector3& bLo, const Vector3& bHi)
{
    return aLo.x <= bHi.x && bLo.x <= aHi.x && aLo.y <= bHi.y && bLo.y <= aHi.y &&
           aLo.z <= bHi.z && bLo.z <= aHi.z;
}

} // namespace

TEST(NearestPrime, FollowsTheCandidateRule)
{
    // The tie rule shows at 9, which is 2 away from both 7 and 11 and gives 11, and at 120, which
    // is 7 away from 113 and 127 and gives 127. 25 is no tie: 23 is 2 away and 29 is 4 away, so it
    // goes down.
    struct Case { uint32_t n, cells; };
    // 1 passes the candidate test and 2 and 3 fail it; ties go up.
    const Case cases[] = {{0, 1}, {1, 1}, {2, 1}, {3, 5}, {4, 5}, {6, 7}, {9, 11},
                          {20, 19}, {25, 23}, {26, 29}, {48, 47}, {49, 47}, {120, 127}};
    for (const Case& c : cases)
        EXPECT_EQ(NearestPrime(c.n), c.cells) << "n = " << c.n;
    EXPECT_TRUE(IsPrimeCandidate(1));
    EXPECT_FALSE(IsPrimeCandidate(2));
    EXPECT_FALSE(IsPrimeCandidate(3));
    // 49 is 7 * 7 and 121 is 11 * 11, so their only divisor above 1 and below themselves is the
    // root itself. A loop that stopped just short of the root would let them pass.
    EXPECT_FALSE(IsPrimeCandidate(49)); // the divisor limit is inclusive
    EXPECT_FALSE(IsPrimeCandidate(121));
}

TEST(NearestPrime, MatchesPlainTrialDivisionAboveFive)
{
    // Starts at 5 because 2 and 3 are primes that the candidate test turns down, so below 5 the
    // two rules disagree. It also stops the downward search at 5 at the latest.
    for (uint32_t n = 5; n < 5000; ++n) {
        uint32_t lo = n, hi = n;
        while (!IsTruePrime(lo)) --lo;
        while (!IsTruePrime(hi)) ++hi;
        // The strict comparison hands ties to the upper prime. For n = 6 both distances are 1, so
        // 7 is wanted and not 5.
        const uint32_t want = (n - lo < hi - n) ? lo : hi;
        ASSERT_EQ(NearestPrime(n), want) << "n = " << n;
    }
    EXPECT_EQ(NearestPrime(200000), 199999u);
}

TEST(Voxel, AllocateAndReleaseStates)
{
    Voxel grid;
    EXPECT_EQ(grid.CellCount(), 0u);
    grid.Release(); // harmless on an empty grid
    // The request is rounded to a prime: 20 gives 19 cells here, and the later request for 6 gives
    // 7, which makes index 6 the last valid cell.
    grid.Allocate(20, 10);
    ASSERT_EQ(grid.CellCount(), 19u);
    EXPECT_EQ(grid.Capacity(), 10u);
    for (uint32_t c = 0; c < grid.CellCount(); ++c) {
        EXPECT_EQ(grid.Count(c), 0u);
        EXPECT_EQ(grid.ArrayLength(c), 10u);
    }
    // Allocating again without releasing must not leak the first arrays.
    grid.Allocate(6, 40);
    EXPECT_EQ(grid.CellCount(), 7u);
    EXPECT_EQ(grid.ArrayLength(6), 40u);
    grid.Release();
    EXPECT_EQ(grid.CellCount(), 0u);
    EXPECT_EQ(grid.Capacity(), 0u);
}

// A grid refilled through AllocateKept lists in every cell what a freshly
// allocated grid lists, through fills that overfill cells, shrink and
// regrow the cell count, change the capacity and pack.
TEST(Voxel, KeptAllocationFilesAsAFreshOne)
{
    struct Step {
        uint32_t items, cells, capacity;
        bool pack;
    };
    // Each step starts from what the one before left in the kept grid. The third puts 400 items
    // into a request for only 300 cells of capacity 4, the fourth regrows to 1800, the fifth
    // doubles the capacity, and the seventh appends after a packed fill.
    const Step steps[] = {{400, 800, 4, false},  {60, 120, 4, false},  {400, 300, 4, false},
                          {900, 1800, 4, false}, {100, 200, 8, false}, {300, 600, 8, true},
                          {50, 100, 8, false},   {300, 600, 8, false}};
    std::mt19937 random(7);
    std::uniform_real_distribution<float> at(0.0f, 50.0f), size(0.0f, 6.0f);
    Voxel kept;
    for (const Step& step : steps) {
        std::vector<Vector2> lo, hi;
        std::vector<Vector3> lo3, hi3;
        for (uint32_t i = 0; i < step.items; ++i) {
            lo.emplace_back(at(random), at(random));
            hi.push_back(lo.back() + Vector2(size(random), size(random)));
            // The packed fill takes 3D boxes only, so the same rectangles are also stored with z
            // from 0 to 1. Both grids of a step get the same call, so the added axis does not
            // affect the comparison.
            lo3.emplace_back(lo.back().x, lo.back().y, 0.0f);
            hi3.emplace_back(hi.back().x, hi.back().y, 1.0f);
        }
        Voxel fresh;
        fresh.Allocate(step.cells, step.capacity);
        kept.AllocateKept(step.cells, step.capacity);
        for (Voxel* grid : {&fresh, &kept}) {
            grid->cellSize = 2.0f;
            if (step.pack)
                grid->PackStridedBoxes3D(Voxel::EdgeItems, step.items, lo3.data(), hi3.data(),
                                         sizeof(Vector3));
            else
                grid->InsertBoxes2D(step.items, lo, hi);
        }
        // This has to stop the test on a mismatch, because the loop below uses the fresh grid's
        // cell numbers to index the kept grid.
        ASSERT_EQ(kept.CellCount(), fresh.CellCount());
        EXPECT_EQ(kept.Capacity(), fresh.Capacity());
        // Lists are compared in order and only up to Count. The array behind a cell can be longer,
        // and the kept grid's arrays may differ in length from the fresh ones.
        for (uint32_t c = 0; c < fresh.CellCount(); ++c)
            ASSERT_EQ(std::vector<uint32_t>(kept.Items(c), kept.Items(c) + kept.Count(c)),
                      std::vector<uint32_t>(fresh.Items(c), fresh.Items(c) + fresh.Count(c)))
                << "cell " << c << " of " << step.items << " items";
    }
}

TEST(Voxel, ZeroCapacityIsAFailedCheckAndActsAsOne)
{
    // The recorder has to exist before Allocate runs, since it collects the failed check that the
    // zero capacity raises.
    VstTest::AssertRecorder recorder;
    Voxel grid;
    grid.Allocate(4, 0);
    ASSERT_EQ(recorder.Failures().size(), 1u);
    EXPECT_EQ(grid.Capacity(), 1u);
    grid.cellSize = 1.0f;
    // All three points truncate to cell (0, 0), so one list that starts with room for a single
    // entry has to grow to three.
    const Vector2 points[3] = {{0.5f, 0.5f}, {0.6f, 0.5f}, {0.7f, 0.5f}};
    grid.InsertPoints2D(3, points);
    EXPECT_EQ(TotalEntries(grid), 3u);
}

TEST(Voxel, CellCoordinatesStartAtOneFromTheMinimum)
{
    Voxel grid;
    grid.Allocate(20, 10);
    grid.cellSize = 1.0f;
    // Minimum x and y are both -0.5: origin trunc(-0.5) - 1 = -1.
    const Vector2 points[3] = {{-0.5f, 3.2f}, {2.7f, -0.5f}, {0.9f, 0.9f}};
    grid.InsertPoints2D(3, points);
    // With an origin of -1 and a cell size of 1, x = -0.5 truncates to 0 and gives 0 - (-1) = 1,
    // while y = 3.2 truncates to 3 and gives 4.
    EXPECT_EQ(grid.Origin(0), -1);
    EXPECT_EQ(grid.Origin(1), -1);
    EXPECT_EQ(grid.CellCoordinate(-0.5f, 0), 1);
    EXPECT_EQ(grid.CellCoordinate(3.2f, 1), 4);
    // Truncation toward zero: the cell around 0 spans (-1, 1).
    EXPECT_EQ(grid.CellCoordinate(-0.9f, 0), grid.CellCoordinate(0.9f, 0));
    for (uint32_t i = 0; i < 3; ++i) {
        // A multiset keeps repeats, so a size of 1 proves that the point was filed once and not
        // twice in the same cell.
        const std::multiset<uint32_t> cells = CellsListing(grid, i);
        ASSERT_EQ(cells.size(), 1u) << i;
        EXPECT_EQ(*cells.begin(), grid.CellIndex2D(points[i].x, points[i].y)) << i;
    }

    // A new cell size takes effect with the next fill, which works out the origin again. For x the
    // minimum is 5 / 2 = 2.5, truncated to 2, so the origin is 1 and the coordinate is 2 - 1 = 1.
    grid.cellSize = 2.0f;
    const Vector2 far[2] = {{5.0f, 9.0f}, {7.5f, 11.0f}};
    grid.InsertPoints2D(2, far);
    EXPECT_EQ(grid.CellCoordinate(5.0f, 0), 1); // exactly at the minimum
    EXPECT_EQ(grid.CellCoordinate(9.0f, 1), 1);
}

TEST(Voxel, HashesWrapInUnsigned32Bits)
{
    struct Case { int32_t cx, cy, cz; };
    // The lowest int32_t is spelled as a subtraction because 2147483648 does not fit an int, so
    // its negation would have a wider type and be refused as narrowing inside the braces.
    std::vector<Case> cases = {{1, 1, 1},          {7, -3, 12},       {-5, 0, -9},
                               {2147483647, 5, 3}, {-2147483647 - 1, -1, 2147483647},
                               {100000, 200000, 300000}};
    std::mt19937 random(5);
    for (int k = 0; k < 2000; ++k)
        cases.push_back({int32_t(random()), int32_t(random()), int32_t(random())});
    // One cell, small counts and large ones: the remainder must be exact for
    // every mixed value.
    for (uint32_t requested : {1u, 2u, 97u, 200000u, 1000003u}) {
        // Requests of 1 and 2 both end up with one cell, where every hash must come out as 0. The
        // others give 97, 199999 and 1000003 cells.
        Voxel grid;
        grid.Allocate(requested, 1);
        const uint32_t n = grid.CellCount();
        for (const Case& c : cases) {
            // The 2D cell is djb2 over the two coordinates: 33 cx + cy + 5859909.
            const uint32_t want2 = (33u * uint32_t(c.cx) + uint32_t(c.cy) + 5859909u) % n;
            EXPECT_EQ(grid.HashCoordinates2D(c.cx, c.cy), want2) << n << ": " << c.cx << " " << c.cy;
            // The same 3D hash written with the positive forms of its factors.
            const uint32_t want3 = (2376512323u * uint32_t(c.cx) - 669632447u * uint32_t(c.cy) -
                                    887442657u * uint32_t(c.cz)) %
                                   n;
            EXPECT_EQ(grid.HashCoordinates3D(c.cx, c.cy, c.cz), want3)
                << n << ": " << c.cx << " " << c.cy;
        }
    }
}

TEST(Voxel, FullCellGrowsByTheCapacityAndKeepsItsArrayOnRefill)
{
    Voxel grid;
    grid.Allocate(1, 10); // one cell: every item lands in it
    ASSERT_EQ(grid.CellCount(), 1u);
    grid.cellSize = 1.0f;
    std::vector<Vector2> points(11, Vector2(3.0f, 3.0f));
    grid.InsertPoints2D(10, points.data());
    EXPECT_EQ(grid.ArrayLength(0), 10u);
    // The eleventh entry finds the array of 10 full, so the array grows by one capacity step to
    // 20. The 25 entries further down need one more step, to 30.
    grid.InsertPoints2D(11, points.data());
    EXPECT_EQ(grid.ArrayLength(0), 20u);
    ASSERT_EQ(grid.Count(0), 11u);
    for (uint32_t k = 0; k < 11; ++k)
        EXPECT_EQ(grid.Items(0)[k], k); // ascending item order

    // A refill of the same size reuses the grown array.
    const uint32_t* array = grid.Items(0);
    grid.InsertPoints2D(11, points.data());
    EXPECT_EQ(grid.Items(0), array);
    EXPECT_EQ(grid.ArrayLength(0), 20u);
    EXPECT_EQ(grid.Count(0), 11u);

    points.resize(25, Vector2(3.0f, 3.0f));
    grid.InsertPoints2D(25, points.data());
    EXPECT_EQ(grid.ArrayLength(0), 30u);
    EXPECT_EQ(grid.Count(0), 25u);
    EXPECT_EQ(grid.Items(0)[24], 24u);
}

TEST(Voxel, BoxesAreListedOncePerCoveredCell)
{
    Voxel grid;
    grid.Allocate(2000, 10);
    grid.cellSize = 1.0f;
    // x covers 3 cells, y 2, z 1.
    const Box3 vertices[2] = {VertexBox({0.5f, 0.5f, 0.5f}, {2.5f, 1.5f, 0.7f}),
                                           VertexBox({4.2f, 4.2f, 4.2f}, {4.3f, 4.3f, 4.3f})};
    // For the first box x from 0.5 to 2.5 truncates to cells 0, 1 and 2, y to 0 and 1, and z to 0
    // alone, so 3 * 2 * 1 = 6 entries are expected.
    InsertBoxes(grid, 2, vertices);
    EXPECT_EQ(CellsListing(grid, 0).size(), 6u);
    EXPECT_EQ(CellsListing(grid, 1).size(), 1u);
    EXPECT_EQ(*CellsListing(grid, 1).begin(), grid.CellIndex3D(4.25f, 4.25f, 4.25f));

    std::vector<MeshTriangleRecord> boxes(1);
    boxes[0].boxMin = {0.5f, 0.5f};
    boxes[0].boxMax = {2.5f, 1.5f};
    grid.InsertTriangles2D(boxes);
    // A total of 6 and not 13 shows that this fill dropped the 7 entries of the previous one.
    EXPECT_EQ(TotalEntries(grid), 6u);

    std::vector<MeshTriangleBox3D> skin(1);
    skin[0].boxMin = {0.1f, 0.1f, 0.1f};
    skin[0].boxMax = {1.1f, 1.1f, 1.1f};
    grid.InsertTriangles3D(skin);
    // Each axis runs from 0.1 to 1.1 and so covers cells 0 and 1, which makes 2 * 2 * 2 = 8.
    EXPECT_EQ(TotalEntries(grid), 8u);
}

TEST(Voxel, BoxesWithoutFiniteSidesAreNotFiled)
{
    // Such boxes come from a sheet that blew up; the others are filed as if
    // they were not there.
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Voxel grid;
    grid.Allocate(100, 10);
    grid.cellSize = 1.0f;
    // Points 1 to 3 each have at least one side that is not finite. Their finite sides must not
    // count either: the 0.0 in point 1 would pull the y origin to -1, but the lowest filed y is
    // 1.5, which gives trunc(1.5) - 1 = 0.
    const Vector2 points[5] = {{1.5f, 1.5f}, {nan, 0.0f}, {-inf, -inf}, {2.0f, inf}, {3.5f, 3.5f}};
    grid.InsertPoints2D(5, points);
    EXPECT_EQ(grid.Origin(0), 0);
    EXPECT_EQ(grid.Origin(1), 0);
    EXPECT_EQ(TotalEntries(grid), 2u);
    for (uint32_t item : {1u, 2u, 3u}) EXPECT_TRUE(CellsListing(grid, item).empty()) << item;

    Box3 vertices[2] = {VertexBox({0, 0, 0}, {0.5f, 0.5f, 0.5f}),
                                     VertexBox({-inf, 0, 0}, {inf, 1, 1})};
    InsertBoxes(grid, 2, vertices);
    // The finite box starts at 0, so the origin is 0 - 1 = -1. The infinite one adds neither a
    // minimum nor an entry.
    EXPECT_EQ(grid.Origin(0), -1);
    EXPECT_EQ(TotalEntries(grid), 1u);
}

TEST(Voxel, EmptyInputsAndUnallocatedGrids)
{
    Voxel unallocated;
    unallocated.cellSize = 1.0f;
    const Vector2 points[1] = {{1.0f, 1.0f}};
    const Box3 vertices[1] = {VertexBox({0, 0, 0}, {1, 1, 1})};
    std::vector<MeshTriangleBox3D> skin(1);
    // None of these has a cell to file into; none may touch memory.
    unallocated.InsertPoints2D(1, points);
    InsertBoxes(unallocated, 1, vertices);
    // The one record is value-initialised, so there is an item to file and only the lack of cells
    // keeps it out.
    unallocated.InsertTriangles2D(std::vector<MeshTriangleRecord>(1));
    unallocated.InsertTriangles3D(skin);
    EXPECT_EQ(unallocated.CellCount(), 0u);

    Voxel grid;
    grid.Allocate(10, 10);
    grid.cellSize = 1.0f;
    grid.InsertPoints2D(1, points);
    // Count-based insertions with no items leave the grid as it was ...
    grid.InsertPoints2D(0, points);
    InsertBoxes(grid, 0, vertices);
    EXPECT_EQ(TotalEntries(grid), 1u);
    // ... a vector of no records empties it.
    grid.InsertTriangles2D({});
    EXPECT_EQ(TotalEntries(grid), 0u);
}

TEST(Voxel, QueriesFindExactlyTheOverlappingBoxesDespiteCollisions)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> where(-200.0f, 200.0f), size(0.0f, 12.0f);
    // The side limit of 12 exceeds the cell size of 8 used below, so many boxes span several cells
    // and are listed more than once.
    const std::vector<Box3> items = RandomBoxes(random, 800, 200.0f, 12.0f);
    // A full-size grid, and one so small that nearly every cell collides.
    for (uint32_t requested : {uint32_t(2 * items.size()), uint32_t(3)}) {
        Voxel grid;
        grid.Allocate(requested, 40);
        grid.cellSize = 8.0f;
        InsertBoxes(grid, uint32_t(items.size()), items.data());
        for (int q = 0; q < 60; ++q) {
            const Vector3 lo(where(random), where(random), where(random));
            const Vector3 hi = lo + Vector3(size(random), size(random), size(random)) * 2.0f;
            // Sets, because an item that lies in several visited cells is met repeatedly but has
            // to count once.
            std::set<uint32_t> found, expected;
            // The overlap test inside the callback is needed: a request for 3 gives 5 cells, so a
            // visited list is full of items from elsewhere. What must hold is that no overlapping
            // item is missing from the visited lists.
            grid.ForEachCell3D(lo, hi, [&](const uint32_t* list, uint32_t count) {
                for (uint32_t k = 0; k < count; ++k)
                    if (Overlap(lo, hi, items[list[k]].boxMin, items[list[k]].boxMax))
                        found.insert(list[k]);
            });
            for (uint32_t i = 0; i < items.size(); ++i)
                if (Overlap(lo, hi, items[i].boxMin, items[i].boxMax)) expected.insert(i);
            ASSERT_EQ(found, expected) << "cells " << grid.CellCount() << ", query " << q;
        }
    }
}

TEST(Voxel, TwoDimensionalQueriesMatchTheInsertion)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<float> where(-300.0f, 300.0f), size(0.0f, 9.0f);
    std::vector<MeshTriangleRecord> boxes(500);
    for (MeshTriangleRecord& b : boxes) {
        b.boxMin = {where(random), where(random)};
        b.boxMax = b.boxMin + Vector2(size(random), size(random));
    }
    Voxel grid;
    grid.Allocate(uint32_t(2 * boxes.size()), 10);
    grid.cellSize = 6.0f;
    grid.InsertTriangles2D(boxes);
    for (uint32_t i = 0; i < boxes.size(); ++i) {
        bool seen = false;
        // The query is the box's own lower corner, a single point, so it succeeds only if
        // insertion and query place that corner in the same cell.
        grid.ForEachCell2D(boxes[i].boxMin, boxes[i].boxMin, [&](const uint32_t* list,
                                                                 uint32_t count) {
            // Or-ing with the earlier value keeps a hit from being erased by a later list without
            // the item.
            seen = seen || std::find(list, list + count, i) != list + count;
        });
        ASSERT_TRUE(seen) << i;
    }
}

TEST(Voxel, InsertsTellWhatTheGridHolds)
{
    const Vector2 points[1] = {{1.0f, 1.0f}};
    const Box3 boxes[1] = {VertexBox({0, 0, 0}, {1, 1, 1})};
    Voxel grid;
    EXPECT_EQ(grid.Kind(), Voxel::NoItems);
    // A grid without cells takes the kind but holds nothing to search.
    grid.InsertStridedBoxes3D(Voxel::EdgeItems, 1, &boxes[0].boxMin, &boxes[0].boxMax,
                              sizeof(Box3));
    EXPECT_EQ(grid.Kind(), Voxel::EdgeItems);
    EXPECT_FALSE(grid.Holds(Voxel::EdgeItems));
    bool visited = false;
    grid.ForEachCell3D(boxes[0].boxMin, boxes[0].boxMax,
                       [&](const uint32_t*, uint32_t) { visited = true; });
    EXPECT_FALSE(visited);

    grid.Allocate(10, 4);
    grid.cellSize = 1.0f;
    grid.InsertStridedBoxes3D(Voxel::EdgeItems, 1, &boxes[0].boxMin, &boxes[0].boxMax,
                              sizeof(Box3));
    EXPECT_TRUE(grid.Holds(Voxel::EdgeItems));
    EXPECT_FALSE(grid.Holds(Voxel::TriangleItems));
    grid.InsertPoints2D(1, points);
    EXPECT_TRUE(grid.Holds(Voxel::VertexItems));
    // A fill with no records still sets the kind, so Holds says which items the last fill was
    // about and not that there are entries.
    grid.InsertTriangles2D({});
    EXPECT_TRUE(grid.Holds(Voxel::TriangleItems));
    grid.Release();
    EXPECT_EQ(grid.Kind(), Voxel::NoItems);
}

namespace {

// Every cell's list of the grid, in order.
std::vector<std::vector<uint32_t>> CellLists(const Voxel& grid)
{
    std::vector<std::vector<uint32_t>> lists(grid.CellCount());
    for (uint32_t c = 0; c < grid.CellCount(); ++c)
        lists[c].assign(grid.Items(c), grid.Items(c) + grid.Count(c));
    return lists;
}

} // namespace

TEST(Voxel, PackedFillListsTheAppendedEntriesInTheirOrder)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<float> where(-100.0f, 100.0f), size(0.0f, 30.0f);
    std::vector<Box3> items(300);
    std::vector<uint8_t> bytes(items.size());
    std::vector<int32_t> values(items.size());
    // Full-size and colliding grids; capacity 1 makes the packed cells
    // outgrow the allocated arrays.
    const uint32_t grids[][2] = {{600, 40}, {3, 40}, {50, 1}};
    for (const auto& g : grids) {
        Voxel appended, packed, mixed;
        for (Voxel* grid : {&appended, &packed, &mixed}) {
            grid->Allocate(g[0], g[1]);
            grid->cellSize = 8.0f;
        }
        for (int fill = 0; fill < 6; ++fill) {
            for (size_t i = 0; i < items.size(); ++i) {
                items[i].boxMin = {where(random), where(random), where(random)};
                items[i].boxMax = items[i].boxMin + Vector3(size(random), size(random), size(random));
                // Bytes run from 0 to 3 and values from -1 to 3. An item passes the first filter
                // when its byte is not 0 and the second when its value is above 0, so both filters
                // leave some items out.
                bytes[i] = uint8_t(random() % 4);
                values[i] = int32_t(random() % 5) - 1;
            }
            items[5].boxMax.y = std::numeric_limits<float>::quiet_NaN();
            std::swap(items[7].boxMin, items[7].boxMax); // filed nowhere
            // Counts fall from 300 to 100 in steps of 40, so each refill is smaller than the last
            // and the special items 5 and 7 are always among those filled.
            const uint32_t count = uint32_t(items.size()) - uint32_t(fill * 40);
            // Over six fills the remainders by 2 and by 3 give every combination: no filter at
            // fill 0, both at 1 and 5, only the positive one at 2 and 4, only the include one at
            // 3.
            const uint8_t* include = fill % 2 ? bytes.data() : nullptr;
            const int32_t* positive = fill % 3 ? values.data() : nullptr;
            appended.InsertStridedBoxes3D(Voxel::EdgeItems, count, &items[0].boxMin,
                                          &items[0].boxMax, sizeof(Box3), include, positive);
            packed.PackStridedBoxes3D(Voxel::EdgeItems, count, &items[0].boxMin, &items[0].boxMax,
                                      sizeof(Box3), include, positive);
            // Switching layouts between fills changes nothing either.
            if (fill % 2)
                mixed.PackStridedBoxes3D(Voxel::EdgeItems, count, &items[0].boxMin,
                                         &items[0].boxMax, sizeof(Box3), include, positive);
            else
                mixed.InsertStridedBoxes3D(Voxel::EdgeItems, count, &items[0].boxMin,
                                           &items[0].boxMax, sizeof(Box3), include, positive);
            const auto want = CellLists(appended);
            ASSERT_GT(TotalEntries(appended), 0u);
            EXPECT_EQ(CellLists(packed), want) << g[0] << " cells, fill " << fill;
            EXPECT_EQ(CellLists(mixed), want) << g[0] << " cells, fill " << fill;
            EXPECT_TRUE(packed.Holds(Voxel::EdgeItems));
            for (int a = 0; a < 3; ++a) EXPECT_EQ(packed.Origin(a), appended.Origin(a));
            // The packed cells lie one after another in one array.
            EXPECT_EQ(appended.PackedEntries(), nullptr);
            ASSERT_NE(packed.PackedEntries(), nullptr);
            EXPECT_EQ(packed.PackedEntryCount(), TotalEntries(appended));
            // Running sum of the counts so far. With counts 3, 0 and 2 the cells must start at
            // offsets 0, 3 and 3, so an empty cell points to where the next one begins.
            size_t next = 0;
            for (uint32_t c = 0; c < packed.CellCount(); ++c) {
                EXPECT_EQ(size_t(packed.Items(c) - packed.PackedEntries()), next) << c;
                next += packed.Count(c);
            }
            // Each item's cell range as the coordinates give it; the items
            // left out (filters, a side that is not a number) an empty one.
            EXPECT_EQ(appended.PackedRanges(), nullptr);
            ASSERT_EQ(packed.PackedItemCount(), count);
            const int32_t* ranges = packed.PackedRanges();
            ASSERT_NE(ranges, nullptr);
            for (uint32_t i = 0; i < count; ++i) {
                // Six numbers per item: lowest and highest cell coordinate for x, then y, then z.
                // An item left out is marked by a lowest x above its highest x.
                const int32_t* r = ranges + 6 * size_t(i);
                // Item 7 is not excepted, although its corners are swapped: they are finite, so
                // its range is still the one CellCoordinate gives for each corner.
                const bool filed = (!include || include[i] != 0) &&
                                   (!positive || positive[i] > 0) && i != 5;
                if (!filed) {
                    EXPECT_GT(r[0], r[1]) << "item " << i;
                    continue;
                }
                for (int a = 0; a < 3; ++a) {
                    EXPECT_EQ(r[2 * a], packed.CellCoordinate(items[i].boxMin[a], a)) << i;
                    EXPECT_EQ(r[2 * a + 1], packed.CellCoordinate(items[i].boxMax[a], a)) << i;
                }
            }
            EXPECT_EQ(mixed.PackedRanges() != nullptr, fill % 2 == 1);
            // Ranges of another cell size would place the items elsewhere.
            packed.cellSize = 9.0f;
            EXPECT_EQ(packed.PackedRanges(), nullptr);
            // Must go back to 8 before the next fill, because the other two grids keep that size
            // and the lists are compared cell by cell.
            packed.cellSize = 8.0f;
            EXPECT_EQ(packed.PackedRanges(), ranges);
        }
    }
}

// A fill large enough to run in parallel, over several item chunks and
// filing blocks, lists what one appending thread does on every team.
TEST(Voxel, LargePackedFillIsTheAppendedOneOnEveryThreadCount)
{
    std::mt19937 random(5);
    std::vector<Box3> items = RandomBoxes(random, 30000, 400.0f, 12.0f);
    items[9000].boxMin.x = -std::numeric_limits<float>::infinity();
    Voxel appended;
    appended.Allocate(40000, 8);
    appended.cellSize = 6.0f;
    appended.InsertStridedBoxes3D(Voxel::VertexItems, uint32_t(items.size()), &items[0].boxMin,
                                  &items[0].boxMax, sizeof(Box3));
    const auto want = CellLists(appended);
    // Demands more than 49152 entries, so that a change to the item count or the sizes cannot
    // quietly turn this into a small fill.
    ASSERT_GT(TotalEntries(appended), 3 * 16384u);
    // The thread setting outlives this test, so it is saved here and put back at the end. The
    // checks in between are EXPECT and not ASSERT, which would return early and skip the restore.
    const int threads = omp_get_max_threads();
    Voxel packed;
    packed.Allocate(40000, 8);
    packed.cellSize = 6.0f;
    for (int team : {1, 3, 8}) {
        omp_set_num_threads(team);
        packed.PackStridedBoxes3D(Voxel::VertexItems, uint32_t(items.size()), &items[0].boxMin,
                                  &items[0].boxMax, sizeof(Box3));
        EXPECT_EQ(CellLists(packed), want) << team << " threads";
        for (int a = 0; a < 3; ++a) EXPECT_EQ(packed.Origin(a), appended.Origin(a));
    }
    omp_set_num_threads(threads);
}

TEST(Voxel, PackedRefillKeepsItsArraysAndAnEmptyFillEmptiesIt)
{
    std::vector<Box3> items;
    // Each box reaches from x = k to k + 1.5 and so covers two cells, with one cell in y and z.
    // That makes 400 entries for 19 cells: capacity 40 allows for 760, while capacity 2 allows for
    // 38 and has to grow.
    for (int i = 0; i < 200; ++i)
        items.push_back(VertexBox(Vector3(float(i % 7), float(i % 5), 0.5f),
                                  Vector3(float(i % 7) + 1.5f, float(i % 5), 0.5f)));
    for (uint32_t capacity : {40u, 2u}) {
        Voxel grid;
        grid.Allocate(20, capacity);
        grid.cellSize = 1.0f;
        grid.PackStridedBoxes3D(Voxel::VertexItems, uint32_t(items.size()), &items[0].boxMin,
                                &items[0].boxMax, sizeof(Box3));
        std::vector<const uint32_t*> arrays;
        for (uint32_t c = 0; c < grid.CellCount(); ++c) arrays.push_back(grid.Items(c));
        const auto lists = CellLists(grid);
        // Fewer entries fit where more did: nothing moves.
        grid.PackStridedBoxes3D(Voxel::VertexItems, 150, &items[0].boxMin, &items[0].boxMax,
                                sizeof(Box3));
        grid.PackStridedBoxes3D(Voxel::VertexItems, uint32_t(items.size()), &items[0].boxMin,
                                &items[0].boxMax, sizeof(Box3));
        for (uint32_t c = 0; c < grid.CellCount(); ++c) {
            EXPECT_EQ(grid.Items(c), arrays[c]) << capacity << " " << c;
            // In the packed layout a cell has no spare room, so its array length equals its count
            // whatever the capacity is.
            EXPECT_EQ(grid.ArrayLength(c), grid.Count(c));
        }
        EXPECT_EQ(CellLists(grid), lists);

        // With a count of 0 the null addresses are not read. Unlike InsertStridedBoxes3D, which
        // leaves the old entries in place for no items, the packed fill empties the grid.
        grid.PackStridedBoxes3D(Voxel::TriangleItems, 0, nullptr, nullptr, sizeof(Box3));
        EXPECT_TRUE(grid.Holds(Voxel::TriangleItems));
        EXPECT_EQ(TotalEntries(grid), 0u);
    }
    Voxel unallocated;
    unallocated.PackStridedBoxes3D(Voxel::VertexItems, 1, &items[0].boxMin, &items[0].boxMax,
                                   sizeof(Box3));
    EXPECT_FALSE(unallocated.Holds(Voxel::VertexItems));
}
