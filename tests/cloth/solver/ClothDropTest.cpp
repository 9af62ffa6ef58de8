// The cloth solver as a whole: a sheet dropped onto a sphere drapes and comes
// to rest on it; a step gives the same result on any thread count; a sheet
// that collapses or is folded fast onto itself does not pass through itself,
// judged by a crossing test of the suite's own.
#include "ClothDropScene.h"
#include "CollisionScenes.h"

#include "core/GroundTriangle.h"
#include "core/ParallelLoops.h"
#include "support/AllocationCount.h"
#include "support/DrapeTicks.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace Sartorine;
using VstTest::ClothDropScene;

namespace {

// Restores the OpenMP thread count the test changes.
struct ThreadCount : ::testing::Test {
    int saved = omp_get_max_threads();
    void TearDown() override
    {
        omp_set_num_threads(saved);
        SetSimulationTeam(0);
    }
};

// The 40 by 40 sheet dropped on the sphere in steps of 1/30 s for 2.5 s by a
// one-thread solver that walks the grid every step (no kept pairs, and the
// pairs that share a corner met in the grid, not listed): every
// step's positions, velocities and proximity lists. The drape test reads it
// and the kept-pair tests step their solver against it; recorded once a
// process, by the first test that asks, and never changed after.
struct FreshDropStep {
    std::vector<Vector3> positions, velocities;
    // Item v's entries are [offsets[v], offsets[v + 1]).
    std::vector<uint32_t> vertexOffsets, edgeOffsets;
    std::vector<VertexTriangleProximity> vertexProximities;
    std::vector<EdgeEdgeProximity> edgeProximities;
    std::vector<uint32_t> intersections; // per triangle
};

struct FreshDrop {
    static constexpr int kSteps = 75;
    std::vector<FreshDropStep> steps;
    uint32_t centre = 0, corners[4] = {};
    uint32_t vertexCount = 0;
    int colliders = 0;
    long keptPairSearches = 0;
};

const FreshDrop& FreshSphereDrop()
{
    static const FreshDrop drop = [] {
        FreshDrop d;
        const int threads = omp_get_max_threads();
        omp_set_num_threads(1);
        ClothDropScene scene(40, 1.0f / 30.0f, true);
        DeforSartor& c = scene.cloth;
        c.keepsCandidatePairs = false;
        c.listsNeighbourPairs = false;
        c.solverTeam.adapts = false;
        d.vertexCount = c.vertexCount;
        d.colliders = int(c.colliders.size());
        d.centre = scene.CentreVertex();
        for (int k = 0; k < 4; ++k) d.corners[k] = scene.Corner(k);
        for (int s = 0; s < FreshDrop::kSteps; ++s) {
            c.Step(2);
            FreshDropStep r;
            r.positions = c.positions;
            r.velocities = c.velocities;
            r.vertexOffsets.push_back(0);
            for (uint32_t v = 0; v < c.vertexCount; ++v) {
                for (const VertexTriangleProximity& x : c.vertexRecords[v].proximities)
                    r.vertexProximities.push_back(x);
                r.vertexOffsets.push_back(uint32_t(r.vertexProximities.size()));
            }
            r.edgeOffsets.push_back(0);
            for (uint32_t e = 0; e < c.edgeCount; ++e) {
                for (const EdgeEdgeProximity& x : c.edgeRecords[e].proximities)
                    r.edgeProximities.push_back(x);
                r.edgeOffsets.push_back(uint32_t(r.edgeProximities.size()));
            }
            for (uint32_t t = 0; t < c.triangleCount; ++t)
                r.intersections.push_back(uint32_t(c.triangleRecords[t].intersections.size()));
            d.steps.push_back(std::move(r));
        }
        d.keptPairSearches = c.keptPairSearches;
        omp_set_num_threads(threads);
        return d;
    }();
    return drop;
}

// The height of the lowest cloth vertex, from the sphere's centre.
float LowestHeight(const DeforSartor& c)
{
    float low = c.positions[0].y;
    for (uint32_t v = 0; v < c.vertexCount; ++v) low = std::min(low, c.positions[v].y);
    return low;
}

} // namespace

TEST(ClothDrop, SheetDrapesAndComesToRestOnTheSphere)
{
    const FreshDrop& drop = FreshSphereDrop();
    ASSERT_EQ(drop.colliders, 1);
    // Free fall through 500 mm, less the half thickness and skin offset.
    const float landing = std::sqrt(2.0f * 9800.0f * 500.0f);
    // Below a tenth of the bound by 1.5 s, a twentieth by 2.5 s.
    const int steps = FreshDrop::kSteps; // 2.5 s
    const int tail = 10;
    double tailSpeed = 0.0;
    for (int k = 0; k < steps; ++k) {
        const FreshDropStep& s = drop.steps[size_t(k)];
        ASSERT_TRUE(VstTest::SoundTick(k, s.positions.data(), s.velocities.data(),
                                       drop.vertexCount, 2.0f * landing));
        if (k >= steps - tail)
            tailSpeed += VstTest::MeanSpeed(s.velocities.data(), drop.vertexCount) / tail;
    }
    const std::vector<Vector3>& positions = drop.steps.back().positions;
    for (uint32_t v = 0; v < drop.vertexCount; ++v) {
        // The sphere's polygons lie inside it by less than 0.4 mm; the skin
        // offset (3) and the cloth's half thickness (1.5) keep the cloth out.
        EXPECT_GE(positions[v].Length(), ClothDropScene::kRadius) << v;
    }
    EXPECT_LT(tailSpeed, 0.01 * landing);
    // The centre rests on the top: the radius plus offset and thickness,
    // with room for the cloth's own sag and stretch.
    const float top = positions[drop.centre].y;
    EXPECT_GT(top, 300.0f);
    EXPECT_LT(top, 320.0f);
    for (int k = 0; k < 4; ++k) EXPECT_LT(positions[drop.corners[k]].y, 0.0f) << k;
}

TEST_F(ThreadCount, EveryThreadCountGivesTheSameDrape)
{
    // Every sum is taken in a fixed order and every contact list is filled
    // in one-thread order, so the results agree bit for bit; also when the
    // team changes from step to step, as it does when other processes hold
    // some of the CPUs (the last run, 0 below). With self-collision, and
    // with the skin's vertices tested against the cloth's triangles too,
    // whose vertices take the normal of a triangle whose other corners the
    // same pass moves.
    const int counts[] = {1, 2, 3, 7, 8, 0};
    const int changing[] = {8, 3, 1, 7, 2};
    constexpr int kCounts = int(sizeof(counts) / sizeof(counts[0]));
    const struct {
        bool self, skinVertices;
    } cases[] = {{false, false}, {true, false}, {false, true}};
    for (const auto& run : cases) {
        const bool self = run.self;
        std::vector<Vector3> positions[kCounts], velocities[kCounts];
        for (int k = 0; k < kCounts; ++k) {
            // Enough vertices for the solve to run on the team (2,048), split
            // seven ways still hundreds a thread. Dropped from 10 mm above
            // the top, it lands in the first step: a longer fall adds steps
            // but no case.
            ClothDropScene scene(46, 1.0f / 30.0f, self, VstTest::DropCollider::Sphere,
                                 ClothDropScene::kRadius + 10.0f);
            ASSERT_GE(scene.cloth.clothVertexCount, int32_t(DeforSartor::ParallelVertexCount));
            scene.cloth.solverTeam.adapts = false;
            scene.cloth.avatarCollisionVertexTriangle = run.skinVertices;
            // Landed and draping from the second step on, hundreds of
            // contacts, while the changing team takes each of its sizes.
            for (int s = 0; s < 6; ++s) {
                omp_set_num_threads(counts[k] ? counts[k] : changing[s % 5]);
                scene.cloth.Step(2);
            }
            ASSERT_GT(std::count(scene.cloth.constraintKinds.begin(),
                                 scene.cloth.constraintKinds.end(), DeforSartor::SlidingConstraint),
                      100);
            positions[k] = scene.cloth.positions;
            velocities[k] = scene.cloth.velocities;
        }
        SCOPED_TRACE(testing::Message() << "self " << self << ", skin vertices " << run.skinVertices);
        for (int k = 1; k < kCounts; ++k) {
            EXPECT_EQ(positions[0], positions[k]) << "threads " << counts[k];
            EXPECT_EQ(velocities[0], velocities[k]) << "threads " << counts[k];
        }
    }
}

namespace {

// A solver's proximity lists and positions against the recorded step's,
// field by field: the same pairs with the same bits.
void ExpectSameStep(const DeforSartor& a, const FreshDropStep& b, int step)
{
    SCOPED_TRACE(testing::Message() << "step " << step);
    ASSERT_EQ(a.vertexCount + 1, b.vertexOffsets.size());
    for (uint32_t v = 0; v < a.vertexCount; ++v) {
        const auto& x = a.vertexRecords[v].proximities;
        const VertexTriangleProximity* y = b.vertexProximities.data() + b.vertexOffsets[v];
        ASSERT_EQ(x.size(), b.vertexOffsets[v + 1] - b.vertexOffsets[v]) << "vertex " << v;
        for (size_t k = 0; k < x.size(); ++k) {
            EXPECT_EQ(x[k].triangle, y[k].triangle);
            EXPECT_EQ(x[k].distance, y[k].distance);
            EXPECT_EQ(x[k].normal, y[k].normal);
            EXPECT_EQ(x[k].active, y[k].active);
        }
    }
    ASSERT_EQ(a.edgeCount + 1, b.edgeOffsets.size());
    for (uint32_t e = 0; e < a.edgeCount; ++e) {
        const auto& x = a.edgeRecords[e].proximities;
        const EdgeEdgeProximity* y = b.edgeProximities.data() + b.edgeOffsets[e];
        ASSERT_EQ(x.size(), b.edgeOffsets[e + 1] - b.edgeOffsets[e]) << "edge " << e;
        for (size_t k = 0; k < x.size(); ++k) {
            EXPECT_EQ(x[k].otherEdge, y[k].otherEdge);
            EXPECT_EQ(x[k].distance, y[k].distance);
            EXPECT_EQ(x[k].active, y[k].active);
        }
    }
    ASSERT_EQ(a.triangleCount, b.intersections.size());
    for (uint32_t t = 0; t < a.triangleCount; ++t)
        ASSERT_EQ(a.triangleRecords[t].intersections.size(), b.intersections[t])
            << "triangle " << t;
    ASSERT_EQ(a.positions, b.positions);
}

} // namespace

TEST(ClothDrop, KeptCandidatePairsGiveTheListsOfAFreshSearchWhileTheClothMovesFast)
{
    // Steps of 1/30 s: the sheet lands at about 3 m/s, some 100 mm a step
    // against 26 mm triangles, so kept pairs cannot last through the
    // landing, and then drapes and slows down until they last for several
    // steps. Every step, the solver that keeps its pairs (and lists those
    // that share a corner) has the lists and the positions of the one that
    // walks the grid every step and meets every pair there.
    const FreshDrop& fresh = FreshSphereDrop();
    ClothDropScene kept(40, 1.0f / 30.0f, true);
    ASSERT_TRUE(kept.cloth.keepsCandidatePairs);
    long paired = 0, keptBefore = 0, keptWhileFast = 0;
    for (int s = 0; s < FreshDrop::kSteps; ++s) {
        kept.cloth.Step(2);
        ExpectSameStep(kept.cloth, fresh.steps[size_t(s)], s);
        if (HasFatalFailure()) return;
        for (uint32_t v = 0; v < kept.cloth.vertexCount; ++v)
            paired += long(kept.cloth.vertexRecords[v].proximities.size());
        for (uint32_t e = 0; e < kept.cloth.edgeCount; ++e)
            paired += long(kept.cloth.edgeRecords[e].proximities.size());
        if (s == 20) keptWhileFast = kept.cloth.keptPairSearches - keptBefore;
    }
    // Close pairs were found, the kept lists served many steps and were
    // given up while the sheet landed.
    EXPECT_GT(paired, 50);
    EXPECT_GT(kept.cloth.keptPairSearches, 10);
    EXPECT_LT(keptWhileFast, 5);
    EXPECT_EQ(fresh.keptPairSearches, 0);
}

TEST_F(ThreadCount, KeptCandidatePairsServeATeamOfAnotherSize)
{
    // The team changes every step, as when other processes take CPUs: the
    // pairs one team kept, chunk by chunk in the arrays of the threads that
    // ran them, are searched by a team of another size, whose threads run
    // other chunks. The lists and positions stay those of a one-thread
    // solver that walks the grid every step.
    const FreshDrop& fresh = FreshSphereDrop();
    ClothDropScene kept(40, 1.0f / 30.0f, true);
    kept.cloth.solverTeam.adapts = false;
    const int teams[] = {8, 3, 1, 7, 2, 4};
    for (int s = 0; s < FreshDrop::kSteps; ++s) {
        omp_set_num_threads(teams[s % 6]);
        kept.cloth.Step(2);
        ExpectSameStep(kept.cloth, fresh.steps[size_t(s)], s);
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(kept.cloth.keptPairSearches, 10);
}

// The largest signed distance of p from the planes of a convex collider's
// faces: negative inside it.
float DistanceOutside(const Mesh& collider, const Vector3& p)
{
    float outside = -FLT_MAX;
    for (uint32_t t = 0; t < collider.triangleCount; ++t) {
        const Vector3& a = collider.positions[collider.indices[3 * t]];
        outside = std::max(outside, (p - a).Dot(collider.faceNormals[t]));
    }
    return outside;
}

// The solve's vectors, as a solve leaves them.
struct SolveVectors {
    std::vector<Vector3> x, r, z, p, q;
    std::vector<int32_t> kinds;
    int iterations = 0;
    bool operator==(const SolveVectors& o) const
    {
        return x == o.x && r == o.r && z == o.z && p == o.p && q == o.q && kinds == o.kinds &&
               iterations == o.iterations;
    }
};

SolveVectors VectorsOf(const DeforSartor& c)
{
    return {c.displacements,  c.residuals,       c.preconditionedResiduals, c.searchDirections,
            c.matrixProducts, c.constraintKinds, c.lastIterationCount};
}

void Restore(DeforSartor& c, const SolveVectors& v)
{
    c.displacements = v.x;
    c.residuals = v.r;
    c.preconditionedResiduals = v.z;
    c.searchDirections = v.p;
    c.matrixProducts = v.q;
    c.constraintKinds = v.kinds;
}

// The solve of a fixed number of iterations on one thread, one vertex at a
// time, with each dot product summed per block of ReductionBlock vertices and
// then in block order, and the product of p taken as A z + beta A p.
SolveVectors PlainSolve(const DeforSartor& c, SolveVectors v, int count)
{
    const uint32_t n = c.clothVertexCount, N = c.vertexCount;
    const uint32_t block = DeforSartor::ReductionBlock;
    auto held = [&](uint32_t i) { return (v.kinds[i] & DeforSartor::HeldConstraintBit) != 0; };
    auto filter = [&](uint32_t i, Vector3 u) {
        if (v.kinds[i] == DeforSartor::SlidingConstraint)
            u -= c.constraintNormals[i] * u.Dot(c.constraintNormals[i]);
        return u;
    };
    auto product = [&](uint32_t i, const std::vector<Vector3>& u) {
        return c.diagonalBlocks[i].Apply(u[i]) + c.systemMatrix.CouplingProduct(i, u.data());
    };
    // Sums of term(i) over vertices below end, block by block.
    auto sum = [&](uint32_t end, auto term) {
        float total = 0.0f;
        for (uint32_t k = 0; k * block < end; ++k) {
            float s = 0.0f;
            for (uint32_t i = k * block; i < std::min(end, (k + 1) * block); ++i)
                if (!held(i)) s += term(i);
            total += s;
        }
        return total;
    };
    for (uint32_t i = 0; i < n; ++i)
        if (!held(i)) v.q[i] = product(i, v.x);
    const float delta0 = sum(N, [&](uint32_t i) {
        v.r[i] = filter(i, c.rightHandSide[i] - v.q[i]);
        v.p[i] = v.z[i] = filter(i, c.preconditionerBlocks[i].Apply(v.r[i]));
        return v.r[i].Dot(v.z[i]);
    });
    for (uint32_t i = 0; i < N; ++i)
        if (held(i)) v.r[i] = v.p[i] = v.z[i] = Vector3();
    float delta = delta0, beta = 0.0f;
    int k = 0;
    while (!(delta0 < delta0 * 1e-7f) && delta >= 1e-7f && k + 1 <= count) {
        const float pq = sum(n, [&](uint32_t i) {
            Vector3 w = filter(i, product(i, v.z));
            if (k >= 1) {
                v.p[i] = filter(i, v.z[i] + v.p[i] * beta);
                w = w + v.q[i] * beta;
            }
            v.q[i] = w;
            return v.p[i].Dot(w);
        });
        const float alpha = delta / pq;
        const float deltaOld = delta;
        delta = sum(n, [&](uint32_t i) {
            v.x[i] = v.x[i] + v.p[i] * alpha;
            v.r[i] = v.r[i] - v.q[i] * alpha;
            v.z[i] = filter(i, c.preconditionerBlocks[i].Apply(v.r[i]));
            return v.r[i].Dot(v.z[i]);
        });
        beta = delta / deltaOld;
        ++k;
        if (delta < delta0 * 1e-7f) break;
    }
    v.iterations = k;
    return v;
}

TEST_F(ThreadCount, TheSharedSolveGivesThePlainSolveOnADrape)
{
    // The parallel solve sums its dot products in per-block slots that every
    // thread adds up in block order after one barrier, runs the initial
    // residual on equal runs and the iterations on runs that follow the
    // threads' speed: on a sheet lying on a box (sliding and held rows),
    // every split gives the plain solve.
    ClothDropScene scene(46, 1.0f / 30.0f, false, VstTest::DropCollider::Box);
    DeforSartor& c = scene.cloth;
    ASSERT_GE(c.clothVertexCount, int32_t(DeforSartor::ParallelVertexCount));
    c.solverTeam.adapts = false;
    c.preconditioner = DeforSartor::Preconditioner::BlockDiagonal;
    omp_set_num_threads(1);
    for (int k = 0; k < 16; ++k) c.Step(2);
    c.AssembleSystem(false, true, true, true);
    const SolveVectors start = VectorsOf(c);
    const auto countOf = [&](int32_t kind) {
        return std::count(start.kinds.begin(), start.kinds.begin() + c.clothVertexCount, kind);
    };
    ASSERT_GT(countOf(DeforSartor::SlidingConstraint), 50);
    ASSERT_GT(countOf(DeforSartor::StickingConstraint) + countOf(DeforSartor::FixedConstraint), 0);
    const int count = c.cgIterationCount;
    const SolveVectors plain = PlainSolve(c, start, count);
    ASSERT_EQ(plain.iterations, count);
    for (int threads : {1, 3, 8}) {
        omp_set_num_threads(threads);
        // The second judged solve splits by the speeds the first measured.
        for (bool judged : {false, true, true}) {
            Restore(c, start);
            c.SolveConjugateGradient(count, 0.0f, 0, judged);
            EXPECT_TRUE(VectorsOf(c) == plain) << threads << " threads, judged " << judged;
        }
    }
}

TEST_F(ThreadCount, SheetDrapesOverFlatFacesAndSharpEdgesOnEveryThreadCount)
{
    // One large face holds most of the cloth on the box, and its edges and
    // corners hold the rest: the contact lists are long for few triangles.
    const float landing = std::sqrt(2.0f * 9800.0f * 500.0f);
    for (VstTest::DropCollider kind : {VstTest::DropCollider::Box, VstTest::DropCollider::LowPolygonBody}) {
        std::vector<Vector3> first;
        for (int threads : {1, 4}) {
            ClothDropScene scene(40, 1.0f / 30.0f, false, kind);
            DeforSartor& c = scene.cloth;
            c.solverTeam.adapts = false;
            omp_set_num_threads(threads);
            // Landed after about 0.32 s, then draping over the edges.
            for (int k = 0; k < 24; ++k) {
                c.Step(2);
                ASSERT_TRUE(VstTest::SoundTick(k, c.positions.data(), c.velocities.data(),
                                               c.vertexCount, 2.0f * landing))
                    << int(kind);
            }
            float closest = FLT_MAX;
            for (uint32_t v = 0; v < c.vertexCount; ++v)
                closest = std::min(closest, DistanceOutside(scene.sphere, c.positions[v]));
            EXPECT_GE(closest, 0.0f) << int(kind) << " threads " << threads;
            EXPECT_GT(std::count(c.constraintKinds.begin(), c.constraintKinds.end(),
                                 DeforSartor::SlidingConstraint),
                      100)
                << int(kind);
            if (first.empty())
                first = c.positions;
            else
                EXPECT_EQ(first, c.positions) << int(kind) << " threads " << threads;
        }
    }
}

namespace {

// A slab's edge as a skin collider: a top face at y = 0 for x < 0, its edge
// rounded to a radius of 5 mm in four facets of 22.5 degrees, as the drape
// disk's rim is, and a side face at x = 5 down to y = -105; 200 mm deep
// along z; triangles of about 10 mm, as the disk's, facing out.
void BuildRoundedEdge(SkinMesh& slab)
{
    std::vector<Vector2> profile;
    for (int k = 0; k <= 12; ++k) profile.emplace_back(-120.0f + 10.0f * float(k), 0.0f);
    for (int k = 1; k <= 4; ++k) {
        const double a = 0.5 * M_PI * k / 4;
        profile.emplace_back(float(5.0 * std::sin(a)), float(-5.0 + 5.0 * std::cos(a)));
    }
    for (int k = 1; k <= 10; ++k) profile.emplace_back(5.0f, -5.0f - 10.0f * float(k));
    constexpr int kSlices = 21; // z from -100 to 100
    std::vector<Vector3> p;
    for (int j = 0; j < kSlices; ++j)
        for (const Vector2& q : profile) p.emplace_back(q.x, q.y, -100.0f + 10.0f * float(j));
    const uint32_t m = uint32_t(profile.size());
    std::vector<uint32_t> t;
    for (uint32_t j = 0; j + 1 < kSlices; ++j)
        for (uint32_t i = 0; i + 1 < m; ++i) {
            const uint32_t a = j * m + i, b = a + 1, c = a + m + 1, d = a + m;
            t.insert(t.end(), {a, c, b, a, d, c});
        }
    slab.Initialize(uint32_t(p.size()), p.data(), uint32_t(t.size() / 3), t.data());
}

} // namespace

TEST(ClothDrop, StripHangingOverARoundedEdgeComesToRestWithItsContactsHeld)
{
    // A 140 x 80 mm strip laid on the slab's top with 60 mm beyond its edge,
    // turned by 25 degrees about the vertical so that its rows meet the edge
    // at different places between two vertices: the overhang falls, bends
    // over the edge and hangs, stiff or limp. A vertex on the edge slides
    // past one facet's face before it lies over the next; let go there, it
    // fell onto the next, was put back past the edge, and the strip
    // chattered between the two tick after tick (30 switches a second).
    for (const float bending : {1.0f, 0.01f}) {
        VstTest::Sheet sheet(14, 8, 10.0f);
        SkinMesh slab;
        BuildRoundedEdge(slab);
        const float turn = float(25.0 * M_PI / 180.0);
        for (Vector3& p : sheet.positions) {
            const float x = p.x - 80.0f, z = 40.0f - p.y;
            p = Vector3(x * std::cos(turn) + z * std::sin(turn), 5.0f,
                        z * std::cos(turn) - x * std::sin(turn));
        }
        DeforSartor::SetupInput in = sheet.Input();
        in.properties.Init();
        in.properties.timeStep = 1.0f / 30.0f;
        in.properties.groundCollision = false;
        in.properties.proximityVertexTriangle = in.properties.proximityEdgeEdge = false;
        in.properties.intersectionResolution = false;
        in.properties.selfCollisionTriangleVertex = in.properties.selfCollisionEdgeEdge = false;
        in.colliders = {&slab};
        DeforSartor c;
        c.Setup(in);
        std::vector<uint32_t> all(size_t(c.clothTriangleCount));
        for (uint32_t t = 0; t < all.size(); ++t) all[t] = t;
        c.SetBendingWeft(uint32_t(all.size()), all.data(), c.triangles[0].bendingWeft * bending);
        c.SetBendingWarp(uint32_t(all.size()), all.data(), c.triangles[0].bendingWarp * bending);
        c.RebuildCollisionStructures(true);
        slab.RebuildCollisionStructures(true);
        ASSERT_GT(slab.faceNormals[0].y, 0.99f);
        c.InitializeContactState();
        const uint32_t n = uint32_t(c.clothVertexCount);
        const float dt = in.properties.timeStep;
        std::vector<Vector3> before;
        std::vector<int32_t> kinds;
        int switches = 0;
        double speed = 0.0;
        constexpr int kSteps = 240, kTail = 30; // 8 s, the last second watched
        for (int k = 0; k < kSteps; ++k) {
            before.assign(c.positions.begin(), c.positions.begin() + n);
            kinds.assign(c.constraintKinds.begin(), c.constraintKinds.begin() + n);
            c.Step(2);
            ASSERT_TRUE(VstTest::SoundTick(k, c.positions.data(), c.velocities.data(), n, 5000.0f));
            if (k < kSteps - kTail) continue;
            for (uint32_t v = 0; v < n; ++v) {
                switches += (kinds[v] == 0) != (c.constraintKinds[v] == 0);
                speed += double((c.positions[v] - before[v]).Length()) / dt / n / kTail;
            }
        }
        // It hangs over the edge, with vertices in contact on the top and on
        // the rounding's facets.
        int onTop = 0, onEdge = 0;
        for (uint32_t v = 0; v < n; ++v) {
            if (c.constraintKinds[v] == 0) continue;
            onTop += c.constraintNormals[v].y > 0.99f;
            onEdge += c.constraintNormals[v].x > 0.1f;
        }
        EXPECT_GT(onTop, 0) << "bending " << bending;
        EXPECT_GT(onEdge, 0) << "bending " << bending;
        EXPECT_LT(c.positions[sheet.columns - 1].y, -30.0f) << "bending " << bending;
        EXPECT_EQ(switches, 0) << "bending " << bending;
        EXPECT_LT(speed, 0.05) << "bending " << bending; // mm/s
    }
}

// An opened body builds its collision records when the cloth first meets
// it, after it was posed: the drape must be the one of a body whose records
// were built at the open, before the pose.
TEST_F(ThreadCount, ABodyWhoseRecordsWaitForTheFirstStepGivesTheDrapeOfOneBuiltAtTheOpen)
{
    omp_set_num_threads(2);
    std::vector<Vector3> drapes[2];
    for (int atOpen = 0; atOpen < 2; ++atOpen) {
        ClothDropScene scene(20, 1.0f / 30.0f, false, VstTest::DropCollider::Box);
        scene.cloth.solverTeam.adapts = false;
        SkinMesh& body = scene.sphere;
        VstTest::BuildDropBox(body, ClothDropScene::kRadius, ClothDropScene::kRadius,
                              ClothDropScene::kRadius);
        ASSERT_TRUE(body.CollisionDataPending());
        if (atOpen) body.EnsureCollisionData();
        // The pose: turned about the vertical and moved.
        const float c = std::cos(0.3f), s = std::sin(0.3f);
        for (Vector3& p : body.positions)
            p = Vector3(c * p.x + s * p.z + 20.0f, p.y - 5.0f, -s * p.x + c * p.z + 10.0f);
        body.ComputeNormals();
        scene.PrepareCollision();
        for (int k = 0; k < 24; ++k) scene.cloth.Step(2);
        EXPECT_GT(std::count(scene.cloth.constraintKinds.begin(), scene.cloth.constraintKinds.end(),
                             DeforSartor::SlidingConstraint),
                  10)
            << atOpen;
        drapes[atOpen] = scene.cloth.positions;
    }
    EXPECT_EQ(drapes[0], drapes[1]);
}

#if VST_WIDE_LANES
namespace {

// VST_SOLVER_LANES=4 takes the path of a CPU without AVX, for the solve's
// product and the assembly's kernels alike; the setting the test found
// comes back however it ends.
struct LaneSetting {
    const char* found = std::getenv("VST_SOLVER_LANES");
    const std::string saved = found ? found : "";
    LaneSetting() { unsetenv("VST_SOLVER_LANES"); }
    ~LaneSetting()
    {
        if (found)
            setenv("VST_SOLVER_LANES", saved.c_str(), 1);
        else
            unsetenv("VST_SOLVER_LANES");
    }
    static void Use(int lanes)
    {
        if (lanes == 4)
            setenv("VST_SOLVER_LANES", "4", 1);
        else
            unsetenv("VST_SOLVER_LANES");
    }
};

// What an assembly leaves for the solve.
struct AssembledSystem {
    std::vector<Block6> blocks, damping, preconditioners, statics;
    std::vector<Vector3> rightHandSide;
    std::vector<BlockSparseMatrix::GroupBlock> groupedPreconditioners;
    std::vector<BlockSparseMatrix::PairSlot> slots; // the product's copy of the blocks

    void Take(const DeforSartor& c)
    {
        blocks = c.systemMatrix.values;
        damping = c.dampingBlocks;
        preconditioners = c.preconditionerBlocks;
        statics = c.StaticDiagonals();
        rightHandSide = c.rightHandSide;
        groupedPreconditioners = c.GroupedPreconditioners();
        slots = c.systemMatrix.pairSlots;
    }
    // The parts whose bits (signed zeros included) differ from other's.
    std::string Differences(const AssembledSystem& other) const
    {
        auto same = [](const auto& x, const auto& y) {
            return x.size() == y.size() && std::memcmp(x.data(), y.data(), x.size() * sizeof(x[0])) == 0;
        };
        std::string parts;
        if (!same(blocks, other.blocks)) parts += " blocks";
        if (!same(damping, other.damping)) parts += " damping";
        if (!same(preconditioners, other.preconditioners)) parts += " preconditioners";
        if (!same(statics, other.statics)) parts += " static diagonals";
        if (!same(rightHandSide, other.rightHandSide)) parts += " right-hand side";
        if (!same(groupedPreconditioners, other.groupedPreconditioners)) parts += " grouped preconditioners";
        if (!same(slots, other.slots)) parts += " slots";
        return parts;
    }
};

} // namespace

TEST_F(ThreadCount, TheAvxAssemblyGivesTheFourLaneSystemOnALandedSheet)
{
    // One assembly of the same landed state by each path: the AVX kernels
    // (triangles and wings in pairs) against the plain ones, bit for bit. A
    // pair with a degenerate triangle and one with none on either side of
    // it; the box's faces press the sheet flat, the body's edges fold it.
    // Around a few turned-over normals the wings fold through either way
    // and buckle, on both wings of a pair; some wings wind the other way,
    // and some triangles' warp values differ from their weft ones.
    // A sheet of 42 has an odd wing count: the last wing goes alone.
    LaneSetting setting;
    if (!BlockSparseMatrix::WideLanesAvailable()) GTEST_SKIP() << "no AVX on this CPU";
    omp_set_num_threads(1);
    const struct {
        VstTest::DropCollider kind;
        uint32_t side;
    } cases[] = {{VstTest::DropCollider::Box, 41},
                 {VstTest::DropCollider::LowPolygonBody, 41},
                 {VstTest::DropCollider::Sphere, 42}};
    for (const auto& [kind, side] : cases) {
        AssembledSystem system[2][2];
        for (int lanes : {8, 4}) {
            LaneSetting::Use(8);
            ClothDropScene scene(side, 1.0f / 30.0f, false, kind, ClothDropScene::kRadius + 60.0f);
            DeforSartor& c = scene.cloth;
            c.solverTeam.adapts = false;
            for (int k = 0; k < 12; ++k) c.Step(2);
            ASSERT_GT(std::count(c.constraintKinds.begin(), c.constraintKinds.end(),
                                 DeforSartor::SlidingConstraint),
                      100);
            c.triangles[7].restArea = 0.0f;
            for (uint32_t t : {100u, 101u, 251u}) c.faceNormals[t] = -c.faceNormals[t];
            ASSERT_EQ(c.bendingWings.size() % 2, 1 - side % 2);
            for (uint32_t w = 0; w < c.bendingWings.size(); ++w) {
                BendingWing& wing = c.bendingWings[w];
                if (wing.triangle0 == 100 || wing.triangle1 == 100 || wing.triangle0 == 251 ||
                    wing.triangle1 == 251 || wing.triangle1 == 101)
                    wing.restAngle = w % 2 ? 0.95f : -0.95f;
                if (w % 7 == 3) wing.flipSecondNormal = !wing.flipSecondNormal;
                // A hinge's nB multiple unlike its nA one.
                if (w % 5 == 1) wing.blockWeights[3] *= 1.25f;
            }
            // Weft and warp values apart on some triangles, so that a lane
            // of one taken for the other shows.
            for (uint32_t t = 0; t < c.triangles.size(); t += 3) {
                c.triangles[t].bucklingRatioWarp = 0.97f;
                c.triangles[t].bucklingStiffnessWarp = 0.5f;
                c.triangles[t].bendingWarp *= 1.5f;
                c.triangles[t].shrinkageWarp = 0.98f;
                c.triangles[t].internalDamping *= 2.0f;
            }
            LaneSetting::Use(lanes);
            // What each preconditioner's solve reads: the inverse diagonals,
            // or the sweeps' static diagonals.
            for (auto preconditioner : {DeforSartor::Preconditioner::BlockDiagonal,
                                        DeforSartor::Preconditioner::ColourSweeps}) {
                c.preconditioner = preconditioner;
                c.AssembleSystem(false, true, true, true);
                system[lanes / 8][int(preconditioner)].Take(c);
            }
        }
        for (int p = 0; p < 2; ++p)
            EXPECT_EQ(system[0][p].Differences(system[1][p]), "") << int(kind) << " preconditioner " << p;
    }
}

TEST_F(ThreadCount, TheAvxGatherGivesTheFourLaneGroupsWithAndWithoutDynamicRows)
{
    // The eight-lane gather sums a group's diagonals on lanes and packs the
    // product's slots in the same pass, or, where a row of the group has
    // dynamic springs (the tacks join the first four vertices), takes them
    // row by row: both against the plain gather, bit for bit. The second
    // group is short (seven cloth vertices) and goes the plain way.
    LaneSetting setting;
    if (!BlockSparseMatrix::WideLanesAvailable()) GTEST_SKIP() << "no AVX on this CPU";
    for (bool tacks : {false, true})
        for (auto preconditioner :
             {DeforSartor::Preconditioner::BlockDiagonal, DeforSartor::Preconditioner::ColourSweeps}) {
            AssembledSystem system[2];
            for (int lanes : {8, 4}) {
                LaneSetting::Use(lanes);
                VstTest::TwoPatterns f;
                f.positions[3] = Vector3(0, 10, 5);
                f.positions[1] = Vector3(11, -1, 2);
                auto in = f.Input(tacks);
                DeforSartor c;
                c.Setup(in);
                c.preconditioner = preconditioner;
                c.velocities[2] = Vector3(0, 0, 40);
                c.InitializeSystem(true);
                c.AssembleSystem(false, true);
                ASSERT_EQ(c.systemMatrix.dynamicRowStart[4] > 0, tacks);
                system[lanes / 8].Take(c);
            }
            EXPECT_EQ(system[0].Differences(system[1]), "") << tacks << " preconditioner " << int(preconditioner);
        }
}

TEST_F(ThreadCount, TheAvxProductAndAssemblyGiveTheFourLaneDrape)
{
    LaneSetting setting;
    if (!BlockSparseMatrix::WideLanesAvailable()) GTEST_SKIP() << "no AVX on this CPU";
    // Self-collision adds dynamic couplings; the box holds long runs of rows.
    for (bool self : {true, false}) {
        const VstTest::DropCollider kind = self ? VstTest::DropCollider::Sphere : VstTest::DropCollider::Box;
        std::vector<Vector3> positions[2], velocities[2];
        for (int lanes : {8, 4}) {
            LaneSetting::Use(lanes);
            ClothDropScene scene(46, 1.0f / 30.0f, self, kind, ClothDropScene::kRadius + 100.0f);
            DeforSartor& c = scene.cloth;
            c.solverTeam.adapts = false;
            // The plain solve's product (the sweeps' lanes have the test below).
            c.preconditioner = DeforSartor::Preconditioner::BlockDiagonal;
            omp_set_num_threads(lanes == 8 ? 3 : 1);
            uint32_t dynamic = 0;
            // Landed and draping; with self-collision folds meet after 0.45 s.
            for (int k = 0; k < 20; ++k) {
                c.Step(2);
                EXPECT_EQ(c.lastSolveLanes, lanes);
                dynamic = std::max(dynamic, c.systemMatrix.dynamicCount);
            }
            EXPECT_EQ(dynamic > 0, self) << dynamic;
            ASSERT_GT(std::count(c.constraintKinds.begin(), c.constraintKinds.end(),
                                 DeforSartor::SlidingConstraint),
                      100);
            positions[lanes / 8] = c.positions;
            velocities[lanes / 8] = c.velocities;
        }
        EXPECT_EQ(positions[0], positions[1]) << int(kind);
        EXPECT_EQ(velocities[0], velocities[1]) << int(kind);
    }
}

TEST_F(ThreadCount, TheSweptSolveGivesTheSameBitsOnEveryTeamAndLaneSet)
{
    // The sweeps take a colour's groups on any thread and a group's rows on
    // eight lanes or twice four, and the dynamic couplings within a colour
    // in a pass of their own, level by level, on one thread when the
    // levels are thin and on all when they are full: on a sheet lying on a
    // box (sliding and held rows) with dynamic springs within colours and
    // across them, few and many, every team, split and lane set gives the
    // bits of one thread.
    LaneSetting setting;
    for (uint32_t spacing : {211u, 5u}) {
        SCOPED_TRACE(spacing == 5u ? "many springs" : "few springs");
        ClothDropScene scene(46, 1.0f / 30.0f, false, VstTest::DropCollider::Box);
        DeforSartor& c = scene.cloth;
        ASSERT_GE(c.clothVertexCount, int32_t(DeforSartor::ParallelVertexCount));
        c.preconditioner = DeforSartor::Preconditioner::ColourSweeps;
        c.solverTeam.adapts = false;
        omp_set_num_threads(1);
        for (int k = 0; k < 16; ++k) c.Step(2);
        c.AssembleSystem(false, true, true, true);
        const auto free = [&](uint32_t v) {
            return !(c.constraintKinds[v] & DeforSartor::HeldConstraintBit);
        };
        const std::vector<uint32_t>& colour = c.sweepOrder.colourOf;
        const uint32_t n = uint32_t(c.clothVertexCount);
        // Stiff springs from rows spread over the sheet to rows far off, half
        // of them of the row's own colour.
        int within = 0, across = 0;
        for (uint32_t a = 97, step = 0; a < n / 2; a += spacing, ++step) {
            for (uint32_t b = a + n / 3; b < n; ++b) {
                if (!free(a) || !free(b) || (colour[a] == colour[b]) != (step % 2 == 0)) continue;
                c.AddDynamicSpring(a, b, 2e5f, Vector3(0.6f, 0.8f, 0.0f), 1.0f, false, 0.5f);
                ++(colour[a] == colour[b] ? within : across);
                break;
            }
        }
        ASSERT_GT(within, 1);
        ASSERT_GT(across, 1);
        std::vector<uint32_t> ends;
        for (uint32_t s = 0; s < c.dynamicSpringCount; ++s)
            ends.insert(ends.end(), {c.dynamicSprings[s].vertexA, c.dynamicSprings[s].vertexB});
        c.systemMatrix.BuildDynamicRows(c.dynamicSpringCount, ends.data());
        const SolveVectors start = VectorsOf(c);
        const int count = c.cgIterationCount;
        c.SolveConjugateGradient(count, 0.0f, 0);
        const std::vector<Vector3> one = c.displacements;
        const int iterations = c.lastIterationCount;
        ASSERT_GT(iterations, 5);
        for (int lanes : {8, 4}) {
            LaneSetting::Use(lanes);
            for (int threads : {1, 3, 8}) {
                omp_set_num_threads(threads);
                for (bool judged : {false, true, true}) {
                    Restore(c, start);
                    c.SolveConjugateGradient(count, 0.0f, 0, judged);
                    EXPECT_EQ(c.lastIterationCount, iterations)
                        << lanes << " lanes, " << threads << " threads";
                    EXPECT_TRUE(c.displacements == one)
                        << lanes << " lanes, " << threads << " threads";
                }
            }
        }
    }
}
#endif

TEST_F(ThreadCount, ATeamThatChangesSizeAllocatesNothingPerStep)
{
    if (!VstTest::kCountsAllocations) GTEST_SKIP() << "allocations not counted in this build";
    // The swept solve keeps runs and phase marks per thread; its drape also
    // meets the sphere otherwise, some vertex three triangles in a step.
    for (auto preconditioner :
         {DeforSartor::Preconditioner::BlockDiagonal, DeforSartor::Preconditioner::ColourSweeps}) {
        SCOPED_TRACE(preconditioner == DeforSartor::Preconditioner::ColourSweeps ? "sweeps" : "plain");
        ClothDropScene scene(50, 1.0f / 30.0f, false);
        scene.cloth.solverTeam.adapts = false;
        scene.cloth.preconditioner = preconditioner;
        omp_set_num_threads(8);
        for (int s = 0; s < 14; ++s) scene.cloth.Step(2); // landed
        // Smaller teams give each thread a larger share of the contact search.
        const int changing[] = {3, 1, 7, 2, 8};
        long allocations = 0;
        for (int s = 0; s < 10; ++s) {
            omp_set_num_threads(changing[s % 5]);
            allocations += VstTest::CountAllocations([&] { scene.cloth.Step(2); });
        }
        EXPECT_GT(std::count(scene.cloth.constraintKinds.begin(), scene.cloth.constraintKinds.end(),
                             DeforSartor::SlidingConstraint),
                  100);
        EXPECT_EQ(allocations, 0);
    }
}

TEST_F(ThreadCount, AProximitySearchThroughManyCrossingsAllocatesNothingOnceTheStepIsSized)
{
    if (!VstTest::kCountsAllocations) GTEST_SKIP() << "allocations not counted in this build";
    // A sheet folded through itself along many curves: its first search
    // traces far more paths than a flat drape meets, each into the room the
    // solver's step storage holds.
    omp_set_num_threads(4);
    constexpr int kSide = 40;
    CollisionScenes::Sheets sheet = CollisionScenes::CrumpledSheet(kSide, 5);
    // The folded half in bumps through the first one, each crossing it
    // round a loop of its own.
    for (size_t v = 0; v < sheet.positions.size(); ++v) {
        const float i = float(v % kSide), k = float(v / kSide);
        if (i < kSide / 2) continue;
        sheet.positions[v].y = 0.8f + 8.0f * std::sin(0.9f * i) * std::sin(0.9f * k);
    }
    DeforSartor cloth;
    sheet.SetUp(cloth);
    cloth.ReleaseCollisionBuffers();
    cloth.triangleGrid.Allocate(2 * cloth.triangleCount, 20);
    cloth.ReserveStepStorage(true, false, false, false);
    const long allocations =
        VstTest::CountAllocations([&] { CollisionScenes::RunProximitySearch(cloth, false); });
    ASSERT_GT(cloth.intersectionPaths.size(), 64u);
    EXPECT_EQ(allocations, 0);
}

TEST_F(ThreadCount, ASkinFirstMetByASmallerTeamSearchesOnTheWholeTeamOnceItGrows)
{
    // The skin's per-thread stamps are sized when it first meets the cloth;
    // sized for one thread, they held its search on one thread for good.
    omp_set_num_threads(1);
    ClothDropScene scene(20, 1.0f / 30.0f, false);
    scene.cloth.solverTeam.adapts = false;
    ASSERT_EQ(scene.sphere.threadBufferCount, 1);
    omp_set_num_threads(4);
    scene.cloth.Step(2);
    EXPECT_GE(scene.sphere.threadBufferCount, 4);
    EXPECT_GE(scene.sphere.threadContactIds.size(), 4u);
}

namespace {

// The CPUs' use as the team sees it, set by the test; cpus 0: no record.
CpuLoad gLoad;
CpuLoad TestLoad() { return gLoad; }

} // namespace

TEST(SolverTeam, LeavesOutThreadsThatSharedTheirCpuAndTriesAgainLater)
{
    constexpr double kWall = SolverTeam::JudgeSeconds; // one solve long enough to judge
    const ThreadUsage ran{kWall, 0}, spun{0.85 * kWall, 0.15 * kWall}, slept{0.2 * kWall, 0},
        starved{0.5 * kWall, 0.5 * kWall};
    gLoad = CpuLoad(); // no record of the CPUs: the team probes
    SolverTeam team(&TestLoad);
    // One solve on `threads` threads of which the first `bad` were starved.
    auto solve = [&team](int threads, int bad, const ThreadUsage& good, const ThreadUsage& worse,
                         double wall = SolverTeam::JudgeSeconds) {
        for (int k = 0; k < threads; ++k) team.Record(k, k < bad ? worse : good);
        team.Finish(threads, wall);
    };
    EXPECT_EQ(team.Choose(8), 8);
    // Short waits for the CPU on a few threads, sleeping while waiting for
    // other threads and solves too short to judge leave the team whole.
    solve(8, 2, ran, spun);
    solve(8, 8, ran, slept);
    solve(8, 8, ran, starved, 0.5e-3);
    EXPECT_EQ(team.Choose(8), 8);
    // Short solves are judged together: one slice taken by another process
    // is no sharing, the same wait in every solve is.
    constexpr double kShort = 0.105 * kWall;
    const ThreadUsage preempted{0.5 * kShort, 0.5 * kShort};
    solve(8, 1, ran, preempted, kShort);
    for (int s = 1; s < 10; ++s) solve(8, 0, ran, ran, kShort);
    EXPECT_EQ(team.Choose(8), 8);
    for (int s = 0; s < 9; ++s) solve(8, 1, ran, preempted, kShort);
    EXPECT_EQ(team.Choose(8), 8);
    solve(8, 1, ran, preempted, kShort);
    EXPECT_EQ(team.Choose(8), 7);
    // As many threads less as the waits add up to solves: two threads
    // sharing one CPU, and one thread too many whose waits fall on every
    // thread in turn as they move between CPUs (none waits long alone).
    solve(7, 2, ran, starved);
    EXPECT_EQ(team.Choose(8), 6);
    solve(6, 6, ran, spun);
    for (int s = 1; s < SolverTeam::FirstProbe; ++s) ASSERT_EQ(team.Choose(8), 5) << s;
    // The probe of one more thread fails: the next comes twice as late.
    EXPECT_EQ(team.Choose(8), 6);
    solve(6, 1, ran, starved);
    for (int s = 1; s < 2 * SolverTeam::FirstProbe; ++s) ASSERT_EQ(team.Choose(8), 5) << s;
    EXPECT_EQ(team.Choose(8), 6);
    solve(6, 0, ran, ran);
    EXPECT_EQ(team.Choose(8), 6);
    // Three threads starved at once: three less in one step.
    solve(6, 6, ran, starved);
    EXPECT_EQ(team.Choose(8), 3);
    // Not judging the waits, starved threads stay in the team.
    team.judgesWaits = false;
    solve(3, 3, ran, starved);
    EXPECT_EQ(team.Choose(8), 3);
    team.judgesWaits = true;
    // A lower setting holds at once; switched off, the setting holds.
    EXPECT_EQ(team.Choose(2), 2);
    solve(2, 2, ran, starved);
    EXPECT_EQ(team.Choose(2), 1);
    team.adapts = false;
    EXPECT_EQ(team.Choose(8), 8);
    solve(8, 8, ran, starved);
    EXPECT_EQ(team.Choose(8), 8);
}

namespace {

// Two of eight CPUs left free by other processes, whenever the team looks.
CpuLoad TwoFreeCpus()
{
    static double wall = 0.0;
    wall += 0.2;
    return {wall, 6.0 * wall, 0.0, 8};
}

} // namespace

TEST_F(ThreadCount, TheWorkAroundAStepRunsOnTheTeamTheStepChose)
{
    // The colliders' refresh and the render copies run outside the step, on
    // the thread count set unless the step's team is known: a region of
    // another size ends and starts the runtime's threads at every tick.
    omp_set_num_threads(6);
    SetSimulationTeam(0);
    EXPECT_EQ(SimulationTeam(), 6);
    ClothDropScene scene(50, 1.0f / 30.0f, false);
    scene.cloth.solverTeam = SolverTeam(&TwoFreeCpus);
    // Only the faked load decides: on a busy machine the solve's threads
    // really wait for CPUs and would shrink the team further.
    scene.cloth.solverTeam.judgesWaits = false;
    scene.cloth.Step(2);
    ASSERT_EQ(scene.cloth.solverTeam.size, 2);
    EXPECT_EQ(omp_get_max_threads(), 6);
    EXPECT_EQ(SimulationTeam(), 2);
    // A lower setting holds at once; with no team chosen, the setting.
    omp_set_num_threads(1);
    EXPECT_EQ(SimulationTeam(), 1);
    omp_set_num_threads(6);
    SetSimulationTeam(0);
    EXPECT_EQ(SimulationTeam(), 6);
}

TEST(SolverTeam, CountsTheCpusOtherProcessesKeepBusy)
{
    // Over 0.1 s on 8 CPUs: the CPUs' time at work and this process's.
    struct Case {
        double busy, process;
        int available;
    } const cases[] = {
        {0.6, 0.6, 8},   // two CPUs idle, six in use here
        {0.8, 0.6, 6},   // two held by others all the time
        {0.8, 0.755, 8}, // under half a CPU: the kernel's own work
        {0.8, 0.745, 7}, // past the margin: that CPU is theirs
        {0.8, 0.0, 1},   // all theirs: still one thread
        {0.0, 0.0, 8},   // an idle machine (or one busy with niced work)
    };
    for (const Case& c : cases) {
        const CpuLoad from{10.0, 50.0, 3.0, 8};
        const CpuLoad to{10.1, 50.0 + c.busy, 3.0 + c.process, 8};
        EXPECT_EQ(CpuLoad::Available(from, to), c.available) << c.busy << " " << c.process;
    }
    // No record, a CPU set that changed, no time passed: nothing known.
    EXPECT_EQ(CpuLoad::Available(CpuLoad(), CpuLoad{1.0, 0.0, 0.0, 8}), 0);
    EXPECT_EQ(CpuLoad::Available(CpuLoad{1.0, 0.0, 0.0, 8}, CpuLoad{1.1, 0.0, 0.0, 4}), 0);
    EXPECT_EQ(CpuLoad::Available(CpuLoad{1.0, 0.0, 0.0, 8}, CpuLoad{1.0, 0.0, 0.0, 8}), 0);
    // This machine's own record, where the kernel keeps one.
    const CpuLoad now = CpuLoad::Now();
    if (now.cpus > 0) {
        EXPECT_GT(now.busySeconds, 0.0);
        EXPECT_GT(now.wallSeconds, 0.0);
    }
}

TEST(SolverTeam, EachThreadReadsItsOwnFreshUsageAtEveryLook)
{
    // Runs on a CPU for the given time: the thread's own clock, so that a
    // busy machine that keeps it waiting does not shorten the run.
    const auto spin = [](double seconds) {
        const auto cpu = [] {
            timespec t{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
            return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
        };
        const double until = cpu() + seconds;
        volatile unsigned sink = 0;
        while (cpu() < until) sink = sink + 1;
    };
    const ThreadUsage first = ThreadUsage::Now();
    if (first.cpuSeconds <= 0.0) GTEST_SKIP() << "no schedstat record on this kernel";
    spin(0.03);
    const ThreadUsage second = ThreadUsage::Now();
    spin(0.03);
    const ThreadUsage third = ThreadUsage::Now();
    // The kept file is read again at each look, not once.
    EXPECT_GT(second.cpuSeconds - first.cpuSeconds, 0.01);
    EXPECT_GT(third.cpuSeconds - second.cpuSeconds, 0.01);
    // A new thread reads its own record, not the file another thread kept.
    ThreadUsage other, otherLater;
    std::thread([&] {
        other = ThreadUsage::Now();
        spin(0.03);
        otherLater = ThreadUsage::Now();
    }).join();
    EXPECT_LT(other.cpuSeconds, third.cpuSeconds);
    EXPECT_GT(otherLater.cpuSeconds - other.cpuSeconds, 0.01);
}

TEST(SolverTeam, ReadsTheUserAndSystemTicksOfTheAllowedCpus)
{
    // CPUs 0, 2 and 9 allowed.
    const unsigned char allowed[2] = {0x05, 0x02};
    const std::string head = "cpu  900 90 900 9000 0 0 0\n"; // the sum: not a CPU
    struct Case {
        std::string text;
        int cpus;
        unsigned long long busy;
    } const cases[] = {
        {head + "cpu0 10 5 20 100\ncpu1 40 0 40 100\ncpu2 1 0 2 100\n", 2, 33},
        // What follows the CPU lines is not read, even a CPU line.
        {head + "cpu0 10 5 20 100\nintr 7 7 7\ncpu2 1 0 2 100\n", 1, 30},
        // Past the mask, negative, short or unterminated: not counted.
        {head + "cpu9 3 0 4 1\ncpu16 5 5 5 5\ncpu-1 5 5 5 5\ncpu2 1 2\ncpu0 1 1 1 1", 1, 7},
        // A line too long for a CPU line ends the read.
        {head + "cpu0 " + std::string(600, '1') + "\ncpu2 1 0 2 100\n", 0, 0},
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        for (size_t piece : {size_t(1), size_t(7), c.text.size() + 1}) {
            CpuStatParser parser(allowed, sizeof(allowed));
            for (size_t at = 0; at < c.text.size(); at += piece)
                if (!parser.Feed(c.text.data() + at, std::min(piece, c.text.size() - at))) break;
            EXPECT_EQ(parser.cpus, c.cpus) << c.text.substr(0, 80) << " in pieces of " << piece;
            EXPECT_EQ(parser.busyTicks, c.busy) << c.text.substr(0, 80) << " in pieces of " << piece;
        }
    }
}

TEST(SolverTeam, GrowsAndShrinksWithTheCpusOthersLeave)
{
    // 8 CPUs; each call moves the clock by `wall` with the CPUs at work and
    // this process's share, in CPUs.
    gLoad = CpuLoad{100.0, 0.0, 0.0, 8};
    SolverTeam team(&TestLoad);
    auto pass = [](double wall, double busyCpus, double ownCpus) {
        gLoad.wallSeconds += wall;
        gLoad.busySeconds += wall * busyCpus;
        gLoad.processSeconds += wall * ownCpus;
    };
    auto steps = [&team](int count, int requested) {
        int last = 0;
        for (int s = 0; s < count; ++s) last = team.Choose(requested);
        return last;
    };
    // Before the first step, what passed since the team was made: two CPUs
    // taken by others, so the first step already leaves them.
    pass(1.01 * SolverTeam::FirstLoadWindow, 3, 1);
    EXPECT_EQ(team.Choose(8), 6);
    // While the others stay, no step tries a larger team.
    for (int s = 0; s < 4 * SolverTeam::LastProbe; ++s) {
        pass(SolverTeam::LoadWindow / 4, 8, 6);
        ASSERT_EQ(team.Choose(8), 6) << s;
    }
    // A window too short to judge changes nothing; a third CPU taken over a
    // full one takes a thread at the next look.
    pass(SolverTeam::LoadWindow / 2, 8, 5);
    EXPECT_EQ(steps(8, 8), 6);
    pass(1.01 * SolverTeam::LoadWindow, 8, 5);
    EXPECT_EQ(steps(8, 8), 5);
    // The others leave: after the wait, the team takes all the idle CPUs at
    // once, and keeps them when no thread waited.
    pass(1.01 * SolverTeam::LoadWindow, 5, 5);
    int waited = 0;
    while (team.Choose(8) == 5 && waited < 4 * SolverTeam::FirstProbe) ++waited;
    EXPECT_GE(waited, SolverTeam::FirstProbe - 1);
    EXPECT_LT(waited, 2 * SolverTeam::FirstProbe);
    EXPECT_EQ(team.Choose(8), 8);
    for (int k = 0; k < 8; ++k) team.Record(k, ThreadUsage{0.01, 0});
    team.Finish(8, SolverTeam::JudgeSeconds);
    EXPECT_EQ(steps(4 * SolverTeam::FirstProbe, 8), 8);
    // Never more than the setting, whatever is idle.
    EXPECT_EQ(team.Choose(4), 4);
    // A team made where the kernel keeps no record: the setting first.
    gLoad = CpuLoad();
    SolverTeam blind(&TestLoad);
    EXPECT_EQ(blind.Choose(8), 8);
}

TEST_F(ThreadCount, WorkBetweenStepsRunsOnTheLastStepsTeamWithinTheSetting)
{
    SolverTeam team;
    omp_set_num_threads(6);
    EXPECT_EQ(team.Current(), 6); // no step yet: the setting
    team.size = 4;
    EXPECT_EQ(team.Current(), 4);
    // The setting lowered since the step: never more threads than it.
    omp_set_num_threads(2);
    EXPECT_EQ(team.Current(), 2);
}

namespace {

double Orientation(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d)
{
    const double ux = double(b.x) - a.x, uy = double(b.y) - a.y, uz = double(b.z) - a.z;
    const double vx = double(c.x) - a.x, vy = double(c.y) - a.y, vz = double(c.z) - a.z;
    const double wx = double(d.x) - a.x, wy = double(d.y) - a.y, wz = double(d.z) - a.z;
    return ux * (vy * wz - vz * wy) - uy * (vx * wz - vz * wx) + uz * (vx * wy - vy * wx);
}

// The segment pq passes through the inside of triangle abc: its ends lie
// strictly on opposite sides of the plane and the line strictly inside the
// three edges, by signed volumes in double.
bool SegmentCrossesTriangle(const Vector3& p, const Vector3& q, const Vector3& a, const Vector3& b,
                            const Vector3& c)
{
    const double sp = Orientation(a, b, c, p), sq = Orientation(a, b, c, q);
    if (!(sp > 0 && sq < 0) && !(sp < 0 && sq > 0)) return false;
    const double u = Orientation(p, q, b, c), v = Orientation(p, q, c, a),
                 w = Orientation(p, q, a, b);
    return (u > 0 && v > 0 && w > 0) || (u < 0 && v < 0 && w < 0);
}

TEST(ClothDropCrossing, SegmentTriangleTable)
{
    const Vector3 a(0, 0, 0), b(10, 0, 0), c(0, 10, 0);
    struct Case {
        const char* name;
        Vector3 p, q;
        bool crosses;
    };
    const Case cases[] = {
        {"through the inside", {2, 2, -1}, {2, 2, 1}, true},
        {"slanted through the inside", {1, 1, -5}, {4, 3, 5}, true},
        {"outside the hypotenuse", {6, 6, -1}, {6, 6, 1}, false},
        {"short of the plane", {2, 2, 0.5f}, {2, 2, 1}, false},
        {"lying in the plane", {1, 1, 0}, {3, 3, 0}, false},
        {"beside an edge", {-1, 2, -1}, {-1, 2, 1}, false},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(SegmentCrossesTriangle(k.p, k.q, a, b, c), k.crosses) << k.name;
        EXPECT_EQ(SegmentCrossesTriangle(k.q, k.p, c, b, a), k.crosses) << k.name << " reversed";
    }
}

// Axis-aligned bounds of a few points.
struct CrossingBounds {
    float lo[3], hi[3];
    explicit CrossingBounds(const Vector3& p) : lo{p.x, p.y, p.z}, hi{p.x, p.y, p.z} {}
    void Add(const Vector3& p)
    {
        const float v[3] = {p.x, p.y, p.z};
        for (int i = 0; i < 3; ++i) {
            lo[i] = std::min(lo[i], v[i]);
            hi[i] = std::max(hi[i], v[i]);
        }
    }
    bool Meets(const CrossingBounds& o) const
    {
        for (int i = 0; i < 3; ++i)
            if (hi[i] < o.lo[i] || o.hi[i] < lo[i]) return false;
        return true;
    }
};

// Edges that pass through a triangle they do not touch, by brute force over
// every pair; a segment through a triangle meets its closed bounds, so pairs
// whose bounds are apart are passed over without the exact test.
int CountPiercingEdges(const DeforSartor& c)
{
    const Vector3* x = c.positions.data();
    const uint32_t* indices = c.indices.data();
    std::vector<CrossingBounds> triangles;
    triangles.reserve(c.triangleCount);
    for (uint32_t t = 0; t < c.triangleCount; ++t) {
        CrossingBounds b(x[indices[3 * t]]);
        b.Add(x[indices[3 * t + 1]]);
        b.Add(x[indices[3 * t + 2]]);
        triangles.push_back(b);
    }
    int count = 0;
    for (uint32_t e = 0; e < c.edgeCount; ++e) {
        const uint32_t a = c.edgeRecords[e].vertex0, b = c.edgeRecords[e].vertex1;
        CrossingBounds edge(x[a]);
        edge.Add(x[b]);
        for (uint32_t t = 0; t < c.triangleCount; ++t) {
            if (!edge.Meets(triangles[t])) continue;
            const uint32_t* k = indices + 3 * t;
            if (k[0] == a || k[1] == a || k[2] == a || k[0] == b || k[1] == b || k[2] == b)
                continue;
            if (SegmentCrossesTriangle(x[a], x[b], x[k[0]], x[k[1]], x[k[2]])) ++count;
        }
    }
    return count;
}

} // namespace

TEST(ClothDrop, SheetCollapsingOnTheGroundDoesNotPassThroughItself)
{
    // A 190 mm square sheet standing on its edge, 2 mm above the ground and
    // slightly bowed so that it buckles: it collapses into folds that lie
    // on each other (without the self-collision switches thousands of edges
    // end inside triangles).
    VstTest::Sheet sheet(19, 19, 10.0f);
    for (Vector3& p : sheet.positions) {
        const float bow = 3.0f * std::sin(p.y / 190.0f * 3.14159265f * 3.0f);
        p = Vector3(p.x, p.y + 2.0f, bow);
    }
    GroundTriangle ground;
    ground.height = 0.0f;
    auto in = sheet.Input();
    in.properties.Init();
    in.colliders = {&ground};
    DeforSartor c;
    c.Setup(in);
    ASSERT_TRUE(c.selfCollisionTriangleVertex && c.selfCollisionEdgeEdge);
    c.RebuildCollisionStructures(true);
    c.InitializeContactState();
    const float start = c.positions[sheet.positions.size() - 1].y;
    // Free fall over the sheet's height gives the speed scale.
    const float fall = std::sqrt(2.0f * 9800.0f * start);
    for (int k = 0; k < 60; ++k) {
        c.Step(2);
        ASSERT_TRUE(VstTest::SoundTick(k, c.positions.data(), c.velocities.data(), c.vertexCount,
                                       3.0f * fall));
        if (k % 20 == 19) {
            EXPECT_EQ(CountPiercingEdges(c), 0) << "step " << k;
        }
    }
    // It did collapse: the top edge came down near the ground.
    EXPECT_LT(c.positions[sheet.positions.size() - 1].y, 0.5f * start);
    for (const Vector3& p : c.positions) EXPECT_GT(p.y, -0.5f);
}

TEST(ClothDrop, SheetFoldedFastOntoItselfStaysOnItsSide)
{
    // A 150 x 200 mm sheet folded in two along x: the lower half lies flat
    // in z = 0 and is held; the upper half lies over it at z = s (the fold
    // one edge long), every upper vertex right over a held one, and is
    // thrown onto it at speeds that carry it two to four times its distance
    // in one step, far past the reach of the proximity forces: only the
    // continuous response (two passes) can stop it. Vertices that land on a
    // held one passed at some speeds and not at others, so several are run.
    // The sheet carries no bending, so that only the throw drives it: with
    // the fold's bending (opening the fold, or holding it as a rest shape)
    // some of these throws leave edges of the upper half through itself or
    // the held half after the first step, whatever the pass count.
    constexpr uint32_t kColumns = 15, kRows = 20;
    constexpr float s = 10.0f;
    const uint32_t fold = kRows / 2; // the last row of the lower half
    const uint32_t width = kColumns + 1;
    const uint32_t upper = (fold + 1) * width;
    for (const float speed : {600.0f, 800.0f, 990.0f, 1000.0f, 1200.0f}) { // mm/s
        SCOPED_TRACE(testing::Message() << speed << " mm/s");
        VstTest::Sheet sheet(kColumns, kRows, s);
        for (uint32_t j = 0; j <= kRows; ++j)
            for (uint32_t i = 0; i < width; ++i) {
                Vector3& p = sheet.positions[j * width + i];
                p = j <= fold ? Vector3(p.x, float(j) * s, 0.0f)
                              : Vector3(p.x, float(2 * fold + 1 - j) * s, s);
            }
        auto in = sheet.Input();
        in.properties.Init();
        in.properties.timeStep = 1.0f / 30.0f;
        in.properties.groundCollision = false;
        in.properties.collisionPassCount = 2;
        DeforSartor c;
        c.Setup(in);
        ASSERT_TRUE(c.selfCollisionTriangleVertex && c.selfCollisionEdgeEdge);
        for (BendingWing& w : c.bendingWings) w.lengthFactor = 0.0f;
        for (uint32_t v = 0; v < upper; ++v) c.constraintKinds[v] = DeforSartor::StickingConstraint;
        for (uint32_t v = upper + width; v < c.vertexCount; ++v) {
            c.velocities[v] = c.previousVelocities[v] = Vector3(0, 0, -speed);
            c.previousDisplacements[v] = Vector3(0, 0, -speed * c.timeStep);
        }
        c.RebuildCollisionStructures(true);
        c.InitializeContactState();
        const std::vector<Vector3> held(c.positions.begin(), c.positions.begin() + upper);
        float lowest = s;
        for (int k = 0; k < 8; ++k) {
            c.Step(0);
            ASSERT_TRUE(VstTest::SoundTick(k, c.positions.data(), c.velocities.data(),
                                           c.vertexCount, 3.0f * speed));
            // The held half stays where it was put.
            for (uint32_t v = 0; v < upper; ++v) {
                ASSERT_EQ(c.positions[v].x, held[v].x) << "step " << k << " vertex " << v;
                ASSERT_EQ(c.positions[v].y, held[v].y) << "step " << k << " vertex " << v;
                ASSERT_EQ(c.positions[v].z, held[v].z) << "step " << k << " vertex " << v;
            }
            // Over the held half (inside its outline) every upper vertex stays
            // on its side of z = 0.
            for (uint32_t v = upper; v < c.vertexCount; ++v) {
                const Vector3& p = c.positions[v];
                if (p.x > 0 && p.x < float(kColumns) * s && p.y > 0 && p.y < float(fold) * s) {
                    ASSERT_GT(p.z, 0.0f) << "step " << k << " vertex " << v;
                }
            }
            ASSERT_EQ(CountPiercingEdges(c), 0) << "step " << k;
            for (uint32_t v = upper + width; v < c.vertexCount; ++v)
                lowest = std::min(lowest, c.positions[v].z);
        }
        // It was stopped on the lower half, not short of it (the fold's own
        // stiffness may throw it back up afterwards).
        EXPECT_LT(lowest, 0.5f * s);
    }
}

TEST(ClothDrop, DrapeWithoutSelfCollisionGainsNoEnergyOnceLanded)
{
    // Its corners fold and the folds pass through each other. Landed by 2 s;
    // from then on nothing feeds the cloth, so its energy may only fall and
    // its hanging corners may not climb beyond the millimetre or so the
    // opening folds lift them. A fold force that pumped energy in raised it
    // by 0.2 % and the lowest corner by 16 mm over this window.
    ClothDropScene scene(40, 1.0f / 30.0f, false);
    DeforSartor& c = scene.cloth;
    for (int k = 0; k < 60; ++k) c.Step(2);
    const double landed = VstTest::DrapeEnergy(c);
    const float lowest = LowestHeight(c);
    ASSERT_LT(lowest, -150.0f); // it hangs over the sphere's sides
    for (int k = 60; k < 150; ++k) {
        c.Step(2);
        EXPECT_LE(VstTest::DrapeEnergy(c), landed * (1.0 + 1e-5)) << "step " << k;
        EXPECT_LE(LowestHeight(c), lowest + 2.0f) << "step " << k;
    }
}

TEST(ClothDrop, CrumpledSheetWithoutGravityOnlyLosesEnergy)
{
    // A flat-rest sheet at the drape's spacing, crumpled into bumps steep
    // enough to fold past a right angle, let go without gravity or
    // colliders: only its own elements act, so its energy (kinetic, stretch,
    // buckling and bending) may only fall. A bending force that closed folds
    // instead of opening them raised it by a third within 40 steps.
    const float s = 1000.0f / 149.0f;
    VstTest::Sheet sheet(30, 30, s);
    const float k = 2.0f * 3.14159265f / (8.0f * s);
    for (Vector3& p : sheet.positions) p.z = 8.0f * std::sin(k * p.x) * std::sin(k * p.y);
    auto in = sheet.Input();
    in.properties.Init();
    in.properties.timeStep = 1.0f / 120.0f;
    in.properties.groundCollision = false;
    in.properties.proximityVertexTriangle = in.properties.proximityEdgeEdge = false;
    in.properties.intersectionResolution = false;
    in.properties.selfCollisionTriangleVertex = in.properties.selfCollisionEdgeEdge = false;
    DeforSartor c;
    c.Setup(in);
    c.RebuildCollisionStructures(true);
    c.InitializeContactState();
    c.gravity = Vector3();
    // The energy is the bending force's potential to first order only: once
    // the sheet has lost nearly all of it, what remains may wobble by a few
    // per cent of itself, a ten-thousandth of the start.
    const double start = VstTest::DrapeEnergy(c);
    double lowest = start;
    for (int step = 0; step < 40; ++step) {
        c.Step(2);
        const double now = VstTest::DrapeEnergy(c);
        ASSERT_LE(now, lowest + 1e-4 * start) << "step " << step;
        lowest = std::min(lowest, now);
    }
    EXPECT_LT(lowest, 1e-3 * start);
}

namespace {

// Euclidean distance of p from the box of half side h at the origin
// (negative inside): measured to the faces, edges and corners themselves.
float DistanceFromBox(const Vector3& p, float h)
{
    const float q[3] = {std::fabs(p.x) - h, std::fabs(p.y) - h, std::fabs(p.z) - h};
    const float outside = std::sqrt(std::max(q[0], 0.0f) * std::max(q[0], 0.0f) +
                                    std::max(q[1], 0.0f) * std::max(q[1], 0.0f) +
                                    std::max(q[2], 0.0f) * std::max(q[2], 0.0f));
    return outside + std::min(std::max(q[0], std::max(q[1], q[2])), 0.0f);
}

} // namespace

TEST(ClothDrop, ClothAtRestOnABoxKeepsTheCollisionDistanceAtFacesEdgesAndCorners)
{
    // The distance is the skin offset plus the cloth's half thickness; the
    // offset surface of a box must not cut its faces or corners short.
    // Dropped from 20 mm above the top, the sheet lies on it within half a
    // second and hangs over its edges as still as after a longer fall.
    for (float offset : {3.0f, 13.5f}) {
        ClothDropScene scene(40, 1.0f / 30.0f, false, VstTest::DropCollider::Box,
                             ClothDropScene::kRadius + 20.0f);
        scene.sphere.SetSkinOffset(offset);
        scene.PrepareCollision();
        DeforSartor& c = scene.cloth;
        for (int k = 0; k < 30; ++k) c.Step(2);
        const float distance = offset + c.vertexRecords[0].halfThickness;
        float closest = FLT_MAX;
        uint32_t at = 0;
        int onEdges = 0;
        for (uint32_t v = 0; v < c.vertexCount; ++v) {
            const float d = DistanceFromBox(c.positions[v], ClothDropScene::kRadius);
            if (d < closest) closest = d, at = v;
            // Beside the top's edges, outside the top face's square.
            const Vector3& p = c.positions[v];
            if (p.y > ClothDropScene::kRadius - 50.0f &&
                std::max(std::fabs(p.x), std::fabs(p.z)) > ClothDropScene::kRadius)
                ++onEdges;
        }
        EXPECT_GT(onEdges, 20) << offset;
        EXPECT_GT(closest, distance - 0.3f) << "offset " << offset << " vertex " << at;
        // The cloth lies on the top face at the distance, not above it.
        EXPECT_LT(closest, distance + 0.5f) << "offset " << offset;
        const float top = c.positions[scene.CentreVertex()].y - ClothDropScene::kRadius;
        EXPECT_NEAR(top, distance, 0.3f) << offset;
    }
}

namespace {

// The collider put somewhere new without a sweep, as the avatar puts a body
// it resized: positions scaled by grow and raised by rise, then the motion
// reset.
void MoveSkinWithoutSweep(SkinMesh& skin, float grow, float rise)
{
    for (Vector3& p : skin.positions) p = p * grow + Vector3(0.0f, rise, 0.0f);
    skin.UpdateSkinSurface(true, 0.0333f);
    skin.previousPositions = skin.positions;
    skin.previousSurfacePositions = skin.surfacePositions;
    skin.previousFaceNormals = skin.faceNormals;
    skin.RebuildTriangleGrid();
}

} // namespace

// A free sheet held 2 mm clear of the collider's surface, the collider then
// grown or raised under it by more than the surface's close band: the cloth
// left inside comes out at the next step and stays out, with and without
// gravity (with it, the sheet used to fall through the body), the same on
// one thread and four.
TEST_F(ThreadCount, ClothLeftInsideABodyThatGrewUnderItComesOutAtTheNextStep)
{
    using VstTest::DropCollider;
    struct Case {
        const char* name;
        DropCollider collider;
        float grow, rise; // the collider's scale and lift, mm
        int mode;         // the step's
    };
    const Case cases[] = {
        {"box raised 10 mm, gravity", DropCollider::Box, 1.0f, 10.0f, DeforSartor::StepWithGravity},
        {"box raised 15 mm", DropCollider::Box, 1.0f, 15.0f, DeforSartor::StepWithoutGravity},
        {"sphere grown 15 mm", DropCollider::Sphere, 315.0f / 300.0f, 0.0f,
         DeforSartor::StepWithoutGravity},
    };
    // Half thickness 1.5 and offset 3 above the top, and 2 mm to spare.
    const float clear = ClothDropScene::kRadius + 3.0f + 1.5f + 2.0f;
    for (const Case& k : cases) {
        std::vector<Vector3> first;
        for (int threads : {1, 4}) {
            SCOPED_TRACE(testing::Message() << k.name << ", " << threads << " threads");
            omp_set_num_threads(threads);
            ClothDropScene scene(30, 1.0f / 30.0f, false, k.collider, clear);
            DeforSartor& c = scene.cloth;
            for (int s = 0; s < 3; ++s) c.Step(DeforSartor::StepWithoutGravity);
            MoveSkinWithoutSweep(scene.sphere, k.grow, k.rise);
            const float top = ClothDropScene::kRadius * k.grow + k.rise;
            // How far a vertex lies under the skin (the collider's own
            // faces, not its surface 3 mm out): over the box's top face, or
            // from the sphere's centre.
            auto depth = [&](const Vector3& p) {
                if (k.collider == DropCollider::Sphere) return top - p.Length();
                const float side = ClothDropScene::kRadius;
                return std::fabs(p.x) < side && std::fabs(p.z) < side ? top - p.y : -1e30f;
            };
            // Deeper than the surface's close band, 5 mm under the surface.
            int buried = 0;
            for (uint32_t v = 0; v < c.vertexCount; ++v) buried += depth(c.positions[v]) > 2.0f;
            ASSERT_GT(buried, 0) << "the case buries no vertex";
            for (int s = 1; s <= 5; ++s) {
                c.Step(k.mode);
                float deepest = -1e30f;
                for (uint32_t v = 0; v < c.vertexCount; ++v)
                    deepest = std::max(deepest, depth(c.positions[v]));
                // Out on the surface: the offset less the sphere's polygons'
                // sag (under 0.4 mm) and the cloth's own.
                EXPECT_LT(deepest, -2.0f) << "step " << s;
            }
            if (first.empty())
                first = c.positions;
            else
                EXPECT_TRUE(std::equal(first.begin(), first.end(), c.positions.begin(),
                                       [](const Vector3& a, const Vector3& b) {
                                           return std::memcmp(&a, &b, sizeof a) == 0;
                                       }));
        }
    }
    // A free sheet 2 mm under a plate whose top lies within the reach of
    // that test (the plate's surfaces 14 mm apart) is outside it: the
    // nearer face it lies above, not the top it lies under, decides.
    ClothDropScene under(30, 1.0f / 30.0f, false, DropCollider::Box);
    for (uint32_t v = 0; v < under.cloth.vertexCount; ++v) {
        under.cloth.positions[v].y = -7.0f - 1.5f - 2.0f;
        under.cloth.previousPositions[v] = under.cloth.positions[v];
    }
    VstTest::BuildDropBox(under.sphere, ClothDropScene::kRadius, 4.0f, ClothDropScene::kRadius);
    under.sphere.RebuildCollisionStructures(true);
    for (int s = 1; s <= 3; ++s) {
        under.cloth.Step(DeforSartor::StepWithoutGravity);
        float highest = -1e30f;
        for (uint32_t v = 0; v < under.cloth.vertexCount; ++v)
            highest = std::max(highest, under.cloth.positions[v].y);
        EXPECT_LT(highest, -7.0f) << "step " << s;
    }
}
