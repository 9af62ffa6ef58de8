// The grid searches against a reference that tests every pair of triangles
// (a grid of one cell, and the pairs that share a corner met there too, not
// taken from their list), and the same searches on one and on eight threads.
#include "cloth/solver/CollisionSearch.h"
#include "cloth/solver/DeforSartor.h"
#include "cloth/solver/MovingTriangle.h"

#include "ClothDropScene.h"
#include "CollisionScenes.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <random>
#include <tuple>
#include <type_traits>
#include <vector>

using namespace Sartorine;

namespace {

class CollisionSearchReference : public ::testing::Test {
protected:
    void SetUp() override { threads_ = omp_get_max_threads(); }
    void TearDown() override { omp_set_num_threads(threads_); }

    static std::unique_ptr<DeforSartor> Crumpled(int threads, bool bruteForce)
    {
        omp_set_num_threads(threads);
        auto cloth = std::make_unique<DeforSartor>();
        CollisionScenes::CrumpledSheet(24, 5).SetUp(*cloth);
        cloth->listsNeighbourPairs = !bruteForce;
        cloth->ReleaseCollisionBuffers();
        CollisionScenes::RunProximitySearch(*cloth, bruteForce);
        // The step moves the folded half down through the first half.
        std::mt19937 random(9);
        std::uniform_real_distribution<float> shake(-0.6f, 0.6f);
        for (uint32_t v = 0; v < cloth->vertexCount; ++v) {
            const Vector3 p = cloth->positions[v];
            cloth->previousPositions[v] = p;
            const float down = p.y > 0.5f ? -1.8f : 0.3f;
            cloth->positions[v] = p + Vector3(shake(random), down + shake(random), shake(random));
        }
        CollisionScenes::AllocateSweptGrids(*cloth, bruteForce);
        cloth->DetectContinuousCollisions();
        cloth->MarkCollisionsInIntersections();
        return cloth;
    }

private:
    int threads_ = 1;
};

// The geometric fields of the records, keyed by their owner.
using VertexProximityKey = std::tuple<uint32_t, uint32_t, float, float, float, float, float, float,
                                      float>;
using EdgeProximityKey = std::tuple<uint32_t, uint32_t, float, float, float, float, float, float>;
using CrossingKey = std::tuple<uint32_t, uint32_t, float, float, float, float>;
using VertexCollisionKey = std::tuple<uint32_t, uint32_t, float, float, float, float, float, float,
                                      float, bool>;
using EdgeCollisionKey = std::tuple<uint32_t, uint32_t, float, float, float, float, float, float>;

template <class Key> std::vector<Key> Sorted(std::vector<Key> keys)
{
    std::sort(keys.begin(), keys.end());
    return keys;
}

std::vector<VertexProximityKey> VertexProximities(const InteractiveMesh& m)
{
    std::vector<VertexProximityKey> keys;
    for (uint32_t v = 0; v < m.vertexCount; ++v)
        for (const VertexTriangleProximity& p : m.vertexRecords[v].proximities)
            keys.emplace_back(v, p.triangle, p.weights[0], p.weights[1], p.weights[2],
                              p.distance, p.normal.x, p.normal.y, p.normal.z);
    return keys;
}

std::vector<EdgeProximityKey> EdgeProximities(const InteractiveMesh& m)
{
    std::vector<EdgeProximityKey> keys;
    for (uint32_t e = 0; e < m.edgeCount; ++e)
        for (const EdgeEdgeProximity& p : m.edgeRecords[e].proximities)
            keys.emplace_back(e, p.otherEdge, p.edgeParameter, p.otherParameter, p.distance,
                              p.normal.x, p.normal.y, p.normal.z);
    return keys;
}

std::vector<CrossingKey> Crossings(const InteractiveMesh& m)
{
    std::vector<CrossingKey> keys;
    for (uint32_t t = 0; t < m.triangleCount; ++t)
        for (const TriangleEdgeIntersection& r : m.triangleRecords[t].intersections)
            keys.emplace_back(t, r.edge, r.weights[0], r.weights[1], r.weights[2],
                              r.edgeParameter);
    return keys;
}

std::vector<VertexCollisionKey> VertexCollisions(const InteractiveMesh& m)
{
    std::vector<VertexCollisionKey> keys;
    for (uint32_t v = 0; v < m.vertexCount; ++v) {
        const VertexTriangleCollision& c = m.vertexRecords[v].earliestCollision;
        if (c.time > 1.0f) continue;
        keys.emplace_back(v, c.triangle, c.time, c.weights[0], c.weights[1], c.weights[2],
                          c.normal.x, c.normal.y, c.normal.z, c.frontSide);
    }
    return keys;
}

std::vector<EdgeCollisionKey> EdgeCollisions(const InteractiveMesh& m)
{
    std::vector<EdgeCollisionKey> keys;
    for (uint32_t e = 0; e < m.edgeCount; ++e) {
        const EdgeEdgeCollision& c = m.edgeRecords[e].earliestCollision;
        if (c.time > 1.0f) continue;
        keys.emplace_back(e, c.otherEdge, c.time, c.edgeParameter, c.otherParameter, c.normal.x,
                          c.normal.y, c.normal.z);
    }
    return keys;
}

// Every field the searches and the post-processing write, in list order.
void ExpectSameLists(const InteractiveMesh& a, const InteractiveMesh& b)
{
    EXPECT_EQ(VertexProximities(a), VertexProximities(b));
    EXPECT_EQ(EdgeProximities(a), EdgeProximities(b));
    EXPECT_EQ(Crossings(a), Crossings(b));
    EXPECT_EQ(VertexCollisions(a), VertexCollisions(b));
    EXPECT_EQ(EdgeCollisions(a), EdgeCollisions(b));
    for (uint32_t v = 0; v < a.vertexCount; ++v) {
        const auto& pa = a.vertexRecords[v].proximities;
        const auto& pb = b.vertexRecords[v].proximities;
        for (size_t i = 0; i < pa.size() && i < pb.size(); ++i)
            ASSERT_EQ(pa[i].insideRegion, pb[i].insideRegion) << v;
        EXPECT_EQ(a.vertexRecords[v].earliestCollision.handled,
                  b.vertexRecords[v].earliestCollision.handled);
    }
    for (uint32_t e = 0; e < a.edgeCount; ++e) {
        const auto& pa = a.edgeRecords[e].proximities;
        const auto& pb = b.edgeRecords[e].proximities;
        for (size_t i = 0; i < pa.size() && i < pb.size(); ++i) {
            ASSERT_EQ(pa[i].active, pb[i].active) << e;
            ASSERT_EQ(pa[i].insideRegion, pb[i].insideRegion) << e;
        }
    }
    for (uint32_t t = 0; t < a.triangleCount; ++t) {
        const auto& ra = a.triangleRecords[t].intersections;
        const auto& rb = b.triangleRecords[t].intersections;
        for (size_t i = 0; i < ra.size() && i < rb.size(); ++i) {
            ASSERT_EQ(ra[i].weight, rb[i].weight) << t;
            ASSERT_EQ(ra[i].direction, rb[i].direction) << t;
        }
        const TriangleVertexCollision& ca = a.triangleRecords[t].earliestCollision;
        const TriangleVertexCollision& cb = b.triangleRecords[t].earliestCollision;
        EXPECT_EQ(ca.time, cb.time) << t;
        if (ca.time <= 1.0f) {
            EXPECT_EQ(ca.vertex, cb.vertex) << t;
        }
    }
    ASSERT_EQ(a.intersectionPaths.size(), b.intersectionPaths.size());
    for (size_t l = 0; l < a.intersectionPaths.size(); ++l) {
        const IntersectionPath& x = a.intersectionPaths[l];
        const IntersectionPath& y = b.intersectionPaths[l];
        EXPECT_EQ(std::vector<PathItem>(x.items.begin(), x.items.end()),
                  std::vector<PathItem>(y.items.begin(), y.items.end()))
            << l;
        EXPECT_EQ(x.endKinds[0], y.endKinds[0]) << l;
        EXPECT_EQ(x.endKinds[1], y.endKinds[1]) << l;
    }
}

} // namespace

TEST_F(CollisionSearchReference, GridFindsWhatEveryPairGives)
{
    const std::unique_ptr<DeforSartor> grid = Crumpled(4, false);
    const std::unique_ptr<DeforSartor> every = Crumpled(4, true);
    // The scene must exercise every record kind.
    ASSERT_GT(VertexProximities(*grid).size(), 100u);
    ASSERT_GT(EdgeProximities(*grid).size(), 100u);
    ASSERT_GT(Crossings(*grid).size(), 10u);
    ASSERT_GT(VertexCollisions(*grid).size(), 10u);
    ASSERT_GT(EdgeCollisions(*grid).size(), 10u);
    ASSERT_FALSE(grid->intersectionPaths.empty());

    EXPECT_EQ(Sorted(VertexProximities(*grid)), Sorted(VertexProximities(*every)));
    EXPECT_EQ(Sorted(EdgeProximities(*grid)), Sorted(EdgeProximities(*every)));
    EXPECT_EQ(Sorted(Crossings(*grid)), Sorted(Crossings(*every)));
    EXPECT_EQ(Sorted(VertexCollisions(*grid)), Sorted(VertexCollisions(*every)));
    EXPECT_EQ(Sorted(EdgeCollisions(*grid)), Sorted(EdgeCollisions(*every)));
    // One cell meets the pairs in another order than many: the lists, the
    // pairing of crossings and the paths built from them must not follow it.
    ExpectSameLists(*grid, *every);
}

// The fresh walk tests each pair of a cell's items in one cell only: grids
// of few cells, where items meet through the hash and an item's own cells
// share a bucket, and cells far smaller than the triangles, where pairs
// share many cells, must list what one cell (every pair once) lists, with
// and without the list of corner-sharing pairs.
TEST_F(CollisionSearchReference, ProximityListsDoNotDependOnTheGridsCells)
{
    omp_set_num_threads(4);
    const auto search = [](uint32_t cells, float cellSize, bool listsNeighbours) {
        auto cloth = std::make_unique<DeforSartor>();
        CollisionScenes::CrumpledSheet(24, 5).SetUp(*cloth);
        cloth->listsNeighbourPairs = listsNeighbours;
        cloth->ReleaseCollisionBuffers();
        cloth->triangleGrid.Allocate(cells, 20);
        cloth->UpdateVertexBoxes(0.02f);
        cloth->UpdateEdgeBoxes(0.02f);
        cloth->triangleGrid.cellSize = cellSize * cloth->UpdateTriangleBoxes(0.02f);
        InsertCollisionTriangles(cloth->triangleGrid, cloth->triangleCount,
                                 cloth->triangleRecords.data());
        cloth->FindCandidatePairs(cloth.get(), true, true, true);
        return cloth;
    };
    const std::unique_ptr<DeforSartor> every = search(1, 2.0f, false);
    ASSERT_GT(VertexProximities(*every).size(), 100u);
    ASSERT_GT(EdgeProximities(*every).size(), 100u);
    ASSERT_GT(Crossings(*every).size(), 10u);
    const struct {
        uint32_t cells;
        float cellSize; // in mean triangle extents
    } grids[] = {{5, 2.0f}, {7, 2.0f}, {7, 0.3f}, {101, 0.5f}, {1200, 0.25f}, {1200, 2.0f},
                 {1200, 8.0f}};
    for (const auto& grid : grids)
        for (bool listsNeighbours : {true, false}) {
            SCOPED_TRACE(::testing::Message() << grid.cells << " cells of " << grid.cellSize
                                              << (listsNeighbours ? ", listed" : ""));
            const std::unique_ptr<DeforSartor> cloth =
                search(grid.cells, grid.cellSize, listsNeighbours);
            ASSERT_EQ(cloth->triangleGrid.CellCount(), NearestPrime(grid.cells));
            ExpectSameLists(*cloth, *every);
        }
}

TEST_F(CollisionSearchReference, SteppingAsWhenEveryPairIsTested)
{
    // A sheet crumpled through itself, stepped on the solver's grids and on
    // grids of one cell without the list of corner-sharing pairs: every
    // step must find the same pairs in the same order, so the two runs
    // agree bit for bit, lists and motion alike.
    const CollisionScenes::Sheets crumpled = CollisionScenes::CrumpledSheet(24, 5);
    omp_set_num_threads(4);
    std::unique_ptr<VstTest::ClothDropScene> scenes[2];
    for (int k = 0; k < 2; ++k) {
        scenes[k] = std::make_unique<VstTest::ClothDropScene>(24, 1.0f / 120.0f, true);
        DeforSartor& cloth = scenes[k]->cloth;
        ASSERT_EQ(cloth.vertexCount, crumpled.positions.size());
        std::copy(crumpled.positions.begin(), crumpled.positions.end(), cloth.positions.begin());
        std::copy(crumpled.positions.begin(), crumpled.positions.end(),
                  cloth.previousPositions.begin());
        cloth.ComputeNormals();
        if (k == 1) {
            cloth.listsNeighbourPairs = false;
            for (Voxel* grid : {&cloth.triangleGrid, &cloth.sweptGrid, &cloth.sweptEdgeGrid}) {
                const uint32_t capacity = grid == &cloth.triangleGrid ? 20 : 40;
                grid->Release();
                grid->Allocate(1, capacity);
            }
        }
    }
    DeforSartor& grid = scenes[0]->cloth;
    DeforSartor& every = scenes[1]->cloth;
    size_t vertexProximities = 0, edgeProximities = 0, crossings = 0, collisions = 0;
    // Fifteen steps meet thousands of records of every kind while the sheet
    // untangles; a pair the grid walks twice shows at the first.
    for (int step = 0; step < 15; ++step) {
        grid.Step(2);
        every.Step(2);
        ASSERT_EQ(every.triangleGrid.CellCount(), 1u);
        ASSERT_EQ(every.sweptEdgeGrid.CellCount(), 1u);
        ExpectSameLists(grid, every);
        ASSERT_EQ(grid.positions, every.positions) << "step " << step;
        ASSERT_EQ(grid.velocities, every.velocities) << "step " << step;
        vertexProximities += VertexProximities(grid).size();
        edgeProximities += EdgeProximities(grid).size();
        crossings += Crossings(grid).size();
        collisions += VertexCollisions(grid).size() + EdgeCollisions(grid).size();
    }
    // The run must meet every kind of record, or it shows nothing.
    EXPECT_GT(vertexProximities, 1000u);
    EXPECT_GT(edgeProximities, 1000u);
    EXPECT_GT(crossings, 10u);
    EXPECT_GT(collisions, 10u);
}

// The edge crossing search tests each pair in the cell of its lowest shared
// corner: grids of few cells, where edges meet through the hash and an
// edge's own cells share a bucket (listing it twice in a row), and cells far
// smaller or larger than the edges must find what one cell finds; the
// vertex search, which queries each triangle's cells, likewise.
TEST_F(CollisionSearchReference, CrossingsDoNotDependOnTheSweptGridsCells)
{
    const auto search = [](uint32_t cells, float cellSize) {
        std::unique_ptr<DeforSartor> cloth = Crumpled(4, false);
        DeforSartor& m = *cloth;
        m.sweptGrid.Allocate(cells, 40);
        m.UpdateSweptVertexBoxesForGrid(0.1f);
        m.sweptGrid.cellSize = cellSize * 5.0f; // the sheet's spacing
        m.FillSweptVertexGrid();
        m.FindContinuousCollisions(2);
        // The grid's own cell size from the boxes, then the one asked for.
        m.sweptEdgeGrid.Allocate(cells, 40);
        m.FillSweptEdgeGrid();
        m.sweptEdgeGrid.cellSize *= cellSize / 3.0f;
        std::vector<uint8_t> included(m.edgeCount);
        for (uint32_t e = 0; e < m.edgeCount; ++e) {
            const InteractiveEdge& edge = m.edgeRecords[e];
            included[e] = (m.positions[edge.vertex1] - m.positions[edge.vertex0]).Length() >= 1e-5f;
        }
        InsertCollisionEdges(m.sweptEdgeGrid, m.edgeCount, m.edgeRecords.data(), included.data());
        m.FindContinuousCollisions(1);
        return cloth;
    };
    const std::unique_ptr<DeforSartor> every = search(1, 2.0f);
    ASSERT_GT(VertexCollisions(*every).size(), 10u);
    ASSERT_GT(EdgeCollisions(*every).size(), 10u);
    const struct {
        uint32_t cells;
        float cellSize; // in spacings of the sheet's vertices
    } grids[] = {{5, 2.0f}, {7, 2.0f}, {7, 0.3f}, {101, 0.5f}, {1200, 0.25f}, {1200, 3.0f},
                 {1200, 12.0f}};
    for (const auto& grid : grids) {
        SCOPED_TRACE(::testing::Message() << grid.cells << " cells of " << grid.cellSize);
        const std::unique_ptr<DeforSartor> cloth = search(grid.cells, grid.cellSize);
        ASSERT_EQ(cloth->sweptEdgeGrid.CellCount(), NearestPrime(grid.cells));
        EXPECT_EQ(VertexCollisions(*cloth), VertexCollisions(*every));
        EXPECT_EQ(EdgeCollisions(*cloth), EdgeCollisions(*every));
    }
}

// The continuous searches against plain loops over every vertex-triangle
// and edge-edge pair of the swept boxes, each pair's cubic set up on its own
// and the one-to-one pairing applied in (triangle, vertex) order: a pair the
// grid walks miss, or a cubic set up from other terms, shows as a record
// that differs.
TEST_F(CollisionSearchReference, CrossingsAreThoseOfEveryPairOfSweptBoxes)
{
    for (int threads : {1, 8}) {
        const std::unique_ptr<DeforSartor> cloth = Crumpled(threads, false);
        const DeforSartor& m = *cloth;
        const uint32_t nv = m.vertexCount, nt = m.triangleCount, ne = m.edgeCount;
        const uint32_t clothVertices = uint32_t(m.clothVertexCount);
        const uint32_t clothTriangles = uint32_t(m.clothTriangleCount);
        const auto overlap = [](const auto& a, const auto& b) {
            return CollisionSearch::BoxesOverlap(a.boxMin, a.boxMax, b.boxMin, b.boxMax);
        };
        const auto motion = [&](uint32_t v) { return m.positions[v] - m.previousPositions[v]; };

        struct Hit {
            uint32_t triangle, vertex;
            float u, v, time;
        };
        std::vector<Hit> hits; // in (triangle, vertex) order
        for (uint32_t t = 0; t < nt; ++t) {
            const uint32_t* c = &m.indices[3 * size_t(t)];
            for (uint32_t p = 0; p < nv; ++p) {
                if (t >= clothTriangles && p >= clothVertices) continue;
                if (p == c[0] || p == c[1] || p == c[2]) continue;
                if (!overlap(m.triangleRecords[t], m.vertexRecords[p])) continue;
                MovingTriangle moving;
                moving.tolerance = 1e-6;
                moving.x0 = m.previousPositions[c[0]];
                moving.x1 = m.previousPositions[c[1]];
                moving.x2 = m.previousPositions[c[2]];
                moving.dx0 = motion(c[0]);
                moving.dx1 = motion(c[1]);
                moving.dx2 = motion(c[2]);
                moving.p = m.previousPositions[p];
                moving.dp = motion(p);
                moving.SetCoplanarityCubic();
                Vector3 found;
                if (moving.FindContact(0.0, double(kNoCollisionTime), 0.0, found))
                    hits.push_back({t, p, found.x, found.y, found.z});
            }
        }
        std::vector<float> vertexTime(nv, kNoCollisionTime), triangleTime(nt, kNoCollisionTime);
        std::vector<uint32_t> vertexTriangle(nv, 0), triangleVertex(nt, 0);
        std::vector<Hit> vertexHit(nv);
        for (const Hit& h : hits) {
            if (!(h.time < std::min(triangleTime[h.triangle], vertexTime[h.vertex]))) continue;
            if (triangleTime[h.triangle] < kNoCollisionTime)
                vertexTime[triangleVertex[h.triangle]] = kNoCollisionTime;
            if (vertexTime[h.vertex] < kNoCollisionTime)
                triangleTime[vertexTriangle[h.vertex]] = kNoCollisionTime;
            vertexTime[h.vertex] = triangleTime[h.triangle] = h.time;
            vertexTriangle[h.vertex] = h.triangle;
            triangleVertex[h.triangle] = h.vertex;
            vertexHit[h.vertex] = h;
        }
        size_t vertexCrossings = 0;
        for (uint32_t v = 0; v < nv; ++v) {
            const VertexTriangleCollision& held = m.vertexRecords[v].earliestCollision;
            ASSERT_EQ(held.time <= 1.0f, vertexTime[v] <= 1.0f) << "vertex " << v;
            if (!(vertexTime[v] <= 1.0f)) continue;
            ++vertexCrossings;
            EXPECT_EQ(held.time, vertexTime[v]) << "vertex " << v;
            EXPECT_EQ(held.triangle, vertexTriangle[v]) << "vertex " << v;
            EXPECT_EQ(held.weights[1], vertexHit[v].u) << "vertex " << v;
            EXPECT_EQ(held.weights[2], vertexHit[v].v) << "vertex " << v;
        }
        for (uint32_t t = 0; t < nt; ++t) {
            const TriangleVertexCollision& held = m.triangleRecords[t].earliestCollision;
            ASSERT_EQ(held.time <= 1.0f, triangleTime[t] <= 1.0f) << "triangle " << t;
            if (triangleTime[t] <= 1.0f) EXPECT_EQ(held.vertex, triangleVertex[t]) << t;
        }

        // Each edge keeps its earliest crossing with a higher edge, of equal
        // times the lower other edge, and only before its ends' crossings.
        std::vector<EdgeEdgeCollision> edgeHit(ne);
        for (EdgeEdgeCollision& h : edgeHit) h.time = kNoCollisionTime;
        const auto ends = [&](uint32_t e) {
            return std::make_pair(m.edgeRecords[e].vertex0, m.edgeRecords[e].vertex1);
        };
        const auto included = [&](uint32_t e) {
            const auto [a, b] = ends(e);
            return (m.positions[b] - m.positions[a]).Length() >= 1e-5f;
        };
        for (uint32_t a = 0; a < ne; ++a) {
            if (!included(a)) continue;
            const auto [va, vb] = ends(a);
            const bool clothA = va < clothVertices && vb < clothVertices;
            for (uint32_t b = a + 1; b < ne; ++b) {
                if (!included(b) || !overlap(m.edgeRecords[a], m.edgeRecords[b])) continue;
                const auto [vc, ve] = ends(b);
                if (!clothA && !(vc < clothVertices && ve < clothVertices)) continue;
                if (va == vc || va == ve || vb == vc || vb == ve) continue;
                MovingEdge moving;
                moving.tolerance = 1e-6;
                moving.x0 = m.previousPositions[va];
                moving.x1 = m.previousPositions[vb];
                moving.x2 = m.previousPositions[vc];
                moving.p = m.previousPositions[ve];
                moving.dx0 = motion(va);
                moving.dx1 = motion(vb);
                moving.dx2 = motion(vc);
                moving.dp = motion(ve);
                moving.SetEdgeCoplanarityCubic();
                float time = 0.0f;
                if (!moving.FindEarliestRoot(0.0, double(kNoCollisionTime), time)) continue;
                if (!(time < std::min(vertexTime[va], vertexTime[vb]))) continue;
                float s = 0.0f, r = 0.0f;
                if (!Vector3::ClosestSegmentParameters(
                        moving.x0 + moving.dx0 * time, moving.x1 + moving.dx1 * time,
                        moving.x2 + moving.dx2 * time, moving.p + moving.dp * time, s, r))
                    continue;
                EdgeEdgeCollision& held = edgeHit[a];
                if (time < held.time || (time == held.time && b < held.otherEdge)) {
                    held.time = time;
                    held.otherEdge = b;
                    held.edgeParameter = s;
                    held.otherParameter = r;
                }
            }
        }
        size_t edgeCrossings = 0;
        for (uint32_t e = 0; e < ne; ++e) {
            const EdgeEdgeCollision& held = m.edgeRecords[e].earliestCollision;
            ASSERT_EQ(held.time <= 1.0f, edgeHit[e].time <= 1.0f) << "edge " << e;
            if (!(edgeHit[e].time <= 1.0f)) continue;
            ++edgeCrossings;
            EXPECT_EQ(held.time, edgeHit[e].time) << "edge " << e;
            EXPECT_EQ(held.otherEdge, edgeHit[e].otherEdge) << "edge " << e;
            EXPECT_EQ(held.edgeParameter, edgeHit[e].edgeParameter) << "edge " << e;
            EXPECT_EQ(held.otherParameter, edgeHit[e].otherParameter) << "edge " << e;
        }
        // The scene must cross often, or it shows nothing.
        EXPECT_GT(vertexCrossings, 10u) << threads << " threads";
        EXPECT_GT(edgeCrossings, 10u) << threads << " threads";
    }
}

TEST_F(CollisionSearchReference, ResultsDoNotDependOnTheThreadCount)
{
    const std::unique_ptr<DeforSartor> one = Crumpled(1, false);
    const std::unique_ptr<DeforSartor> eight = Crumpled(8, false);
    ExpectSameLists(*one, *eight);
}

// The paths keep their items in one array of the mesh from search to
// search, which moves as it grows: one mesh searched on sheets folded through
// themselves more deeply, less, not at all and again must trace what a mesh
// made for each sheet traces.
TEST_F(CollisionSearchReference, KeptPathsTraceWhatAFreshMeshTraces)
{
    omp_set_num_threads(4);
    constexpr int kSide = 24;
    // The crumpled sheet with its folded half's waves scaled and the half
    // lifted.
    const auto folded = [](float waves, float lift) {
        CollisionScenes::Sheets s = CollisionScenes::CrumpledSheet(kSide, 5);
        for (size_t v = 0; v < s.positions.size(); ++v) {
            if (v % kSide < kSide / 2) continue;
            Vector3& p = s.positions[v];
            p.y = 0.8f + waves * (p.y - 0.8f) + lift;
        }
        return s;
    };
    const struct {
        float waves, lift;
    } sheets[] = {{1.0f, 0.0f}, {2.5f, 0.0f}, {0.5f, 0.0f}, {1.0f, 30.0f}, {4.0f, 0.0f}, {1.0f, 0.0f}};
    DeforSartor kept;
    folded(1.0f, 0.0f).SetUp(kept);
    kept.ReleaseCollisionBuffers();
    size_t most = 0, grown = 0, empty = 0;
    for (const auto& sheet : sheets) {
        SCOPED_TRACE(::testing::Message() << "waves " << sheet.waves << ", lift " << sheet.lift);
        const CollisionScenes::Sheets s = folded(sheet.waves, sheet.lift);
        std::copy(s.positions.begin(), s.positions.end(), kept.positions.begin());
        kept.ComputeNormals();
        CollisionScenes::RunProximitySearch(kept, false);
        DeforSartor fresh;
        s.SetUp(fresh);
        fresh.ReleaseCollisionBuffers();
        CollisionScenes::RunProximitySearch(fresh, false);
        ExpectSameLists(kept, fresh);
        const size_t paths = kept.intersectionPaths.size();
        grown += paths > most && most > 0;
        empty += paths == 0;
        most = std::max(most, paths);
    }
    // The run must grow the paths past an earlier search's and find none once.
    EXPECT_GE(grown, 1u);
    EXPECT_EQ(empty, 1u);
}

TEST_F(CollisionSearchReference, PackedTriangleGridListsInTheOrderOfAnAppendedOne)
{
    // The packed grid is searched from the boxes kept beside its entries, an
    // appended one item by item from the records' boxes: the same lists in
    // the same order, on one thread and on several.
    for (int threads : {1, 4}) {
        omp_set_num_threads(threads);
        DeforSartor packed, appended;
        for (DeforSartor* cloth : {&packed, &appended}) {
            CollisionScenes::CrumpledSheet(24, 5).SetUp(*cloth);
            cloth->ReleaseCollisionBuffers();
        }
        CollisionScenes::RunProximitySearch(packed, false);
        appended.triangleGrid.Allocate(2 * appended.triangleCount, 20);
        appended.UpdateVertexBoxes(0.02f);
        appended.UpdateEdgeBoxes(0.02f);
        appended.triangleGrid.cellSize = 2.0f * appended.UpdateTriangleBoxes(0.02f);
        appended.triangleGrid.InsertStridedBoxes3D(
            Voxel::TriangleItems, appended.triangleCount, &appended.triangleRecords[0].boxMin,
            &appended.triangleRecords[0].boxMax, sizeof(InteractiveTriangle));
        appended.FindCandidatePairs(&appended, true, true, true);
        ASSERT_NE(packed.triangleGrid.PackedEntries(), nullptr);
        ASSERT_EQ(appended.triangleGrid.PackedEntries(), nullptr);
        ASSERT_GT(VertexProximities(packed).size(), 100u);
        ASSERT_GT(EdgeProximities(packed).size(), 100u);
        ASSERT_GT(Crossings(packed).size(), 10u);
        ExpectSameLists(packed, appended);
    }
}

TEST_F(CollisionSearchReference, ACollisionPassAnswersWhatTheRecordsHold)
{
    // The step's pass answers the collisions its searches listed, the
    // public calls list them again from the records: on a solver sheet
    // crumpled through itself, with many crossings of both kinds, both move
    // every vertex alike, on one thread and on several.
    const CollisionScenes::Sheets crumpled = CollisionScenes::CrumpledSheet(24, 5);
    for (int threads : {1, 4}) {
        omp_set_num_threads(threads);
        std::unique_ptr<VstTest::ClothDropScene> scenes[2];
        for (auto& scene : scenes) {
            scene = std::make_unique<VstTest::ClothDropScene>(24, 1.0f / 120.0f, true);
            DeforSartor& cloth = scene->cloth;
            ASSERT_EQ(cloth.vertexCount, crumpled.positions.size());
            std::copy(crumpled.positions.begin(), crumpled.positions.end(),
                      cloth.positions.begin());
            cloth.ComputeNormals();
            CollisionScenes::RunProximitySearch(cloth, false);
            std::mt19937 random(9);
            std::uniform_real_distribution<float> shake(-0.6f, 0.6f);
            for (uint32_t v = 0; v < cloth.vertexCount; ++v) {
                const Vector3 p = cloth.positions[v];
                cloth.previousPositions[v] = p;
                const float down = p.y > 0.5f ? -1.8f : 0.3f;
                cloth.positions[v] =
                    p + Vector3(shake(random), down + shake(random), shake(random));
            }
        }
        DeforSartor& pass = scenes[0]->cloth;
        DeforSartor& calls = scenes[1]->cloth;
        pass.CollisionPass();
        calls.DetectContinuousCollisions();
        ASSERT_GT(VertexCollisions(calls).size(), 10u);
        ASSERT_GT(EdgeCollisions(calls).size(), 10u);
        calls.MarkCollisionsInIntersections();
        calls.RespondToCollisions();
        ExpectSameLists(pass, calls);
        EXPECT_EQ(pass.positions, calls.positions) << threads << " threads";
        EXPECT_EQ(pass.velocities, calls.velocities) << threads << " threads";
        EXPECT_EQ(pass.constraintKinds, calls.constraintKinds) << threads << " threads";
    }
}

TEST_F(CollisionSearchReference, SearchesOnGridsThatWereNeverAllocatedFindNothing)
{
    DeforSartor cloth;
    CollisionScenes::CrumpledSheet(6, 3).SetUp(cloth);
    // The inserts set the grids' kinds although there are no cells.
    InsertCollisionTriangles(cloth.triangleGrid, cloth.triangleCount, cloth.triangleRecords.data());
    cloth.FindCandidatePairs(&cloth, true, true, true);
    cloth.DetectContinuousCollisions();
    InsertCollisionEdges(cloth.intersectionEdgeGrid, cloth.edgeCount, cloth.edgeRecords.data());
    cloth.FindIntersections(&cloth);
    EXPECT_TRUE(cloth.intersectionPaths.empty());
    for (const InteractiveVertex& v : cloth.vertexRecords) {
        EXPECT_TRUE(v.proximities.empty());
        EXPECT_GT(v.earliestCollision.time, 1.0f);
    }
    for (const InteractiveEdge& e : cloth.edgeRecords) EXPECT_GT(e.earliestCollision.time, 1.0f);
}

// The vector box tests of the pair loops against the scalar one: boxes apart
// on each axis either way, touching, nested, and with a NaN or an infinity in
// every slot; then many boxes on a coarse lattice, where equal coordinates
// are the rule.
TEST(CollisionSearchBoxes, PackedTestsAgreeWithTheScalarOne)
{
    using CollisionSearch::BoxesOverlap;
    using CollisionSearch::BoxQuery;
    using CollisionSearch::PackedBoxesOverlap;
    struct Box6 {
        float f[6];
    };
    std::vector<Box6> boxes = {{{0, 0, 0, 1, 1, 1}},     {{1, 1, 1, 2, 2, 2}},
                               {{0.5f, 0.5f, 0.5f, 0.6f, 0.6f, 0.6f}},
                               {{-3, -3, -3, 3, 3, 3}}, {{2, 0, 0, 3, 1, 1}},
                               {{0, 2, 0, 1, 3, 1}},    {{0, 0, 2, 1, 1, 3}},
                               {{-1, 0, 0, -0.5f, 1, 1}}, {{0, -1, 0, 1, -0.5f, 1}},
                               {{0, 0, -1, 1, 1, -0.5f}}, {{-0.0f, -0.0f, -0.0f, 0, 0, 0}}};
    const float odd[3] = {std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity()};
    for (int slot = 0; slot < 6; ++slot)
        for (float v : odd) {
            Box6 b{{0, 0, 0, 1, 1, 1}};
            b.f[slot] = v;
            boxes.push_back(b);
        }
    std::mt19937 random(5);
    std::uniform_int_distribution<int> lattice(0, 4);
    for (int k = 0; k < 300; ++k) {
        Box6 b;
        for (int a = 0; a < 3; ++a) {
            const int lo = lattice(random), hi = lattice(random);
            b.f[a] = float(std::min(lo, hi));
            b.f[3 + a] = float(std::max(lo, hi));
        }
        boxes.push_back(b);
    }
    int overlapping = 0, apart = 0;
    for (const Box6& a : boxes)
        for (const Box6& b : boxes) {
            const bool expected =
                BoxesOverlap(Vector3(a.f[0], a.f[1], a.f[2]), Vector3(a.f[3], a.f[4], a.f[5]),
                             Vector3(b.f[0], b.f[1], b.f[2]), Vector3(b.f[3], b.f[4], b.f[5]));
            (expected ? overlapping : apart)++;
            const BoxQuery query(Vector3(a.f[0], a.f[1], a.f[2]), Vector3(a.f[3], a.f[4], a.f[5]));
            ASSERT_EQ(query.Overlaps(b.f), expected)
                << a.f[0] << ' ' << a.f[3] << " / " << b.f[0] << ' ' << b.f[3];
            ASSERT_EQ(PackedBoxesOverlap(a.f, b.f), expected)
                << a.f[0] << ' ' << a.f[3] << " / " << b.f[0] << ' ' << b.f[3];
        }
    EXPECT_GT(overlapping, 1000);
    EXPECT_GT(apart, 1000);

    // A grouped row visits, in row order, the boxes of the range that the
    // scalar test passes, for ranges that start and end at every lane of a
    // group and past the first block of groups; the lanes outside the range
    // are never visited, whatever they hold.
    const auto lo = [](const Box6& b) { return Vector3(b.f[0], b.f[1], b.f[2]); };
    const auto hi = [](const Box6& b) { return Vector3(b.f[3], b.f[4], b.f[5]); };
    std::vector<float> groups(CollisionSearch::kGroupFloats * ((boxes.size() + 3) / 4));
    for (uint32_t k = 0; k < uint32_t(boxes.size()); ++k)
        CollisionSearch::StoreGroupedBox(groups.data(), k, lo(boxes[k]), hi(boxes[k]));
    for (uint32_t end : {0u, 1u, 2u, 5u, 7u, 8u, 9u, 64u, 67u, 70u, uint32_t(boxes.size())})
        for (uint32_t begin = 0; begin <= end; ++begin)
            for (uint32_t q : {0u, 3u, 12u, 30u, 200u}) {
                std::vector<uint32_t> expected, visited;
                for (uint32_t k = begin; k < end; ++k)
                    if (BoxesOverlap(lo(boxes[q]), hi(boxes[q]), lo(boxes[k]), hi(boxes[k])))
                        expected.push_back(k);
                CollisionSearch::ForEachGroupedOverlap(groups.data(), begin, end, lo(boxes[q]),
                                                       hi(boxes[q]),
                                                       [&](uint32_t k) { visited.push_back(k); });
                ASSERT_EQ(visited, expected)
                    << "boxes " << begin << " to " << end << ", query " << q;
                // With the lanes of each group a mask keeps: those of the
                // boxes the mask keeps, no others.
                const auto keeps = [q](uint32_t k) { return (k * 7 + q) % 3 != 0; };
                const auto lanes = [&](uint32_t g) {
                    uint32_t mask = 0;
                    for (uint32_t l = 0; l < 4; ++l) mask |= uint32_t(keeps(4 * g + l)) << l;
                    return mask;
                };
                expected.erase(std::remove_if(expected.begin(), expected.end(),
                                              [&](uint32_t k) { return !keeps(k); }),
                               expected.end());
                visited.clear();
                CollisionSearch::ForEachGroupedOverlap(groups.data(), begin, end, lo(boxes[q]),
                                                       hi(boxes[q]), lanes,
                                                       [&](uint32_t k) { visited.push_back(k); });
                ASSERT_EQ(visited, expected)
                    << "masked, boxes " << begin << " to " << end << ", query " << q;
            }
}

// The shared-corner lanes of a grouped row of edges (two ends) and of
// triangles (three corners) against the scalar test, for rows whose items
// share no corner, one, or several with the query, in every lane.
TEST(CollisionSearchBoxes, GroupedCornerTestsAgreeWithTheScalarOne)
{
    std::mt19937 random(9);
    std::uniform_int_distribution<uint32_t> corner(0, 6);
    const auto check = [&](auto rows, auto ours) {
        constexpr int R = decltype(rows)::value, O = decltype(ours)::value;
        std::vector<uint32_t> items(R * 64), groups(R * 64);
        for (uint32_t& c : items) c = corner(random);
        for (uint32_t k = 0; k < 64; ++k)
            CollisionSearch::StoreGroupedNumbers<R>(groups.data(), k, &items[R * k]);
        int kept = 0, dropped = 0;
        for (int trial = 0; trial < 50; ++trial) {
            uint32_t query[O];
            for (uint32_t& c : query) c = corner(random) + (trial % 5 == 0 ? 100 : 0);
            for (uint32_t g = 0; g < 16; ++g) {
                const uint32_t lanes =
                    CollisionSearch::LanesSharingNone<R, O>(groups.data(), g, query);
                for (uint32_t l = 0; l < 4; ++l) {
                    const uint32_t* c = &items[R * (4 * g + l)];
                    bool shares = false;
                    for (int r = 0; r < R; ++r)
                        for (int o = 0; o < O; ++o) shares = shares || c[r] == query[o];
                    ASSERT_EQ((lanes >> l) & 1u, shares ? 0u : 1u)
                        << "rows " << R << ", group " << g << ", lane " << l;
                    (shares ? dropped : kept)++;
                }
            }
        }
        EXPECT_GT(kept, 100);
        EXPECT_GT(dropped, 100);
    };
    check(std::integral_constant<int, 2>(), std::integral_constant<int, 2>());
    check(std::integral_constant<int, 3>(), std::integral_constant<int, 3>());
}

// The cell lists' start past the query item: std::upper_bound on every list
// length up to 40, runs of equal items included, for every item around them.
TEST(CollisionSearchBoxes, FirstAboveIsTheUpperBound)
{
    std::mt19937 random(11);
    std::uniform_int_distribution<uint32_t> step(0, 2);
    for (uint32_t count = 0; count <= 40; ++count) {
        std::vector<uint32_t> items(count);
        uint32_t v = 0;
        for (uint32_t& item : items) item = v += step(random);
        for (uint32_t item = 0; item <= v + 1; ++item)
            ASSERT_EQ(CollisionSearch::FirstAbove(items.data(), count, item),
                      std::upper_bound(items.data(), items.data() + count, item))
                << count << " items, " << item;
    }
    const uint32_t top[2] = {5, UINT32_MAX};
    EXPECT_EQ(CollisionSearch::FirstAbove(top, 2, UINT32_MAX), top + 2);
}
