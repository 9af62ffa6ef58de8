// The measure points, lists and records, and the geometry the tape and
// circumference build their paths from, on small meshes whose sections are
// known.
#include "avatar/Measure.h"
#include "core/Mesh.h"
#include "MeasureMeshes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <random>

using namespace Sartorine;
using namespace MeasureMeshes;

namespace {

MeasurePointList Path(std::initializer_list<Vector3> positions, Vector3 normal = {0, 0, 1})
{
    MeasurePointList list;
    for (const Vector3& p : positions) {
        MeasurePoint m;
        m.position = p;
        m.normal = normal;
        list.points.push_back(m);
    }
    return list;
}

float Girth(const MeasurePointList& loop) { return loop.GetLength(); }

} // namespace

TEST(MeasurePoint, FollowsTheMeshsCurrentCornersAndKeepsItselfOutsideIt)
{
    auto mesh = RoundCylinder();
    MeasurePoint fresh;
    EXPECT_EQ(SurfaceTriangle(fresh.surfacePoint), kUnsetSurfaceTriangle);
    EXPECT_EQ(uint32_t(fresh.surfacePoint.spare), kUnsetSurfaceTriangle);
    fresh.UpdatePosition(mesh.get()); // unset: left where it is
    EXPECT_EQ(fresh.position, Vector3());

    MeasurePoint p;
    p.surfacePoint = At(0, 0.5f, 0.5f, 0.0f);
    // Stale stored corners are not what the point follows.
    p.surfacePoint.hostCorners[0] = 7, p.surfacePoint.hostCorners[1] = 9;
    p.UpdatePosition(mesh.get());
    const Vector3 expected = (mesh->positions[0] + mesh->positions[1]) * 0.5f;
    EXPECT_NEAR((p.position - expected).Length(), 0.0f, 1e-4f);

    mesh->positions[1].y += 10.0f; // the skin moved
    p.UpdatePosition(mesh.get());
    EXPECT_NEAR(p.position.y, 5.0f, 1e-4f);
    p.UpdatePosition(nullptr);
    EXPECT_NEAR(p.position.y, 5.0f, 1e-4f);

    MakeMeasurePoint(mesh.get(), At(0, 1, 0, 0), p);
    EXPECT_NEAR(p.normal.Length(), 1.0f, 1e-5f);
    EXPECT_GT(p.normal.x, 0.9f); // vertex 0 faces +X
    EXPECT_EQ(SurfaceTriangle(p.surfacePoint), 0u); // left as it was

    MeasurePointList one = Path({{1, 2, 3}});
    EXPECT_EQ(one.GetLength(), 0.0f);
    EXPECT_FLOAT_EQ(Path({{0, 0, 0}, {3, 4, 0}, {3, 4, 2}}).GetLength(), 7.0f);
}

TEST(Measure, LengthsCopyTypeAndCommit)
{
    Measure m;
    EXPECT_EQ(m.type, 0);
    EXPECT_TRUE(m.shown);
    m.UpdateLengths();
    EXPECT_EQ(m.length[0], 0.0f);
    EXPECT_EQ(m.length[1], 0.0f);

    m.currentSegment[Measure::Surface] = Path({{0, 0, 0}, {10, 0, 0}});
    m.currentSegment[Measure::Basic] = Path({{0, 0, 0}, {6, 0, 0}});
    m.CommitCurrentSegment();
    EXPECT_TRUE(m.currentSegment[0].points.empty());
    EXPECT_TRUE(m.currentSegment[1].points.empty());
    m.CommitCurrentSegment(); // empty pieces still make lists
    ASSERT_EQ(m.segments[1].size(), 2u);
    EXPECT_TRUE(m.segments[1][1].points.empty());
    m.currentSegment[Measure::Surface] = Path({{10, 0, 0}, {10, 5, 0}});
    m.UpdateLengths();
    EXPECT_FLOAT_EQ(m.length[Measure::Surface], 15.0f);
    EXPECT_FLOAT_EQ(m.length[Measure::Basic], 6.0f);

    for (const auto& [set, got] : std::initializer_list<std::pair<int, int>>{{1, 1}, {2, 1}, {-1, 1}, {0, 0}}) {
        m.SetType(set);
        EXPECT_EQ(m.GetType(), got) << set;
    }
    m.type = 5;
    EXPECT_EQ(m.GetType(), -1);
    m.type = 1;
    m.shown = false;

    Measure copy;
    const QString ownName = copy.name;
    copy.CopyFrom(m);
    EXPECT_EQ(copy.type, 1);
    EXPECT_FALSE(copy.shown);
    EXPECT_EQ(copy.segments[1].size(), 2u);
    EXPECT_EQ(copy.segments[0][0].points.size(), 2u);
    EXPECT_TRUE(copy.currentSegment[1].points.empty());
    EXPECT_FLOAT_EQ(copy.length[1], 15.0f);
    EXPECT_EQ(copy.name, ownName);
    EXPECT_NE(copy.GetId(), m.GetId());
    EXPECT_EQ(Measure::GetTypeNames(), QStringList({"Basic", "Surface"}));
}

TEST(Measure, SegmentBlocksRoundTripAndRefuseWhatTheFileCannotHold)
{
    Measure m;
    MeasurePointList list = Path({{5, 6, 7}, {8, 9, 10}}, {0, 1, 0});
    list.points[1].surfacePoint = At(42, 0.25f, 0.5f, 0.25f);
    list.points[1].surfacePoint.hostCorners[2] = 77;
    m.segments[0].push_back(list);
    m.segments[1].push_back(list);
    m.segments[1].push_back(MeasurePointList());

    std::unique_ptr<FILE, int (*)(FILE*)> f(std::tmpfile(), &std::fclose);
    ASSERT_TRUE(m.WriteSegments(f.get()));
    const long size = std::ftell(f.get());
    EXPECT_EQ(size, 4 + 4 + 2 * 40 + 4 + 4 + 2 * 40 + 4);

    std::rewind(f.get());
    Measure back;
    ASSERT_TRUE(back.ReadSegments(f.get()));
    ASSERT_EQ(back.segments[0].size(), 1u);
    ASSERT_EQ(back.segments[1].size(), 2u);
    const MeasurePoint& p = back.segments[1][0].points[1];
    EXPECT_EQ(p.position, Vector3()); // positions are not stored
    EXPECT_EQ(p.normal, Vector3(0, 1, 0));
    EXPECT_EQ(SurfaceTriangle(p.surfacePoint), 42u);
    EXPECT_EQ(p.surfacePoint.hostCorners[2], 77u);
    EXPECT_EQ(p.surfacePoint.weights[1], 0.5f);

    // A point count past the end, and a file cut inside a point: nothing read.
    std::unique_ptr<FILE, int (*)(FILE*)> bad(std::tmpfile(), &std::fclose);
    const int32_t head[2] = {1, 1000};
    std::fwrite(head, sizeof head, 1, bad.get());
    std::rewind(bad.get());
    EXPECT_FALSE(back.ReadSegments(bad.get()));
    std::rewind(f.get());
    std::vector<char> bytes(size_t(size) - 10);
    ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), f.get()), bytes.size());
    std::unique_ptr<FILE, int (*)(FILE*)> cut(std::tmpfile(), &std::fclose);
    std::fwrite(bytes.data(), 1, bytes.size(), cut.get());
    std::rewind(cut.get());
    EXPECT_FALSE(back.ReadSegments(cut.get()));
    EXPECT_EQ(back.segments[0].size(), 1u);
    EXPECT_EQ(back.segments[1].size(), 2u);
}

TEST(MeasureSection, CutsVerticesEdgesAndPlacedPoints)
{
    // Two triangles sharing the edge 0-2 on the plane x = 0.
    const Vector3 p[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}};
    const uint32_t t[6] = {0, 1, 2, 0, 2, 3};
    Mesh mesh(4, p, 2, t);
    Measure m;
    MeasurePointList out;
    const SurfacePoint none = At(kUnsetSurfaceTriangle, 0, 0, 0);
    m.SectionMesh(&mesh, {}, none, {}, none, {1, 0, 0}, {0, 0, 0}, out);
    // The edge in the plane comes from both triangles, earlier vertex first.
    ASSERT_EQ(out.points.size(), 4u);
    for (int s = 0; s < 2; ++s) {
        EXPECT_EQ(out.points[2 * s].position, p[0]);
        EXPECT_EQ(out.points[2 * s + 1].position, p[2]);
        EXPECT_EQ(SurfaceTriangle(out.points[2 * s].surfacePoint), uint32_t(s));
    }
    EXPECT_EQ(out.points[1].surfacePoint.weights[2], 1.0f);

    // Through vertex 1 only: a zero-length piece there, the other misses.
    m.SectionMesh(&mesh, {}, none, {}, none, {1, 0, 0}, {1, 0, 0}, out);
    ASSERT_EQ(out.points.size(), 2u);
    EXPECT_EQ(out.points[0].position, p[1]);
    EXPECT_EQ(out.points[1].position, p[1]);

    // Crossing triangle 0 at x = 0.5; the placed point splits its piece, the
    // second point in the same triangle does not.
    const Vector3 placed(0.5f, 0.25f, 0.0f);
    m.SectionMesh(&mesh, placed, At(0, 0.25f, 0.5f, 0.25f), {9, 9, 9}, At(0, 1, 0, 0),
                  {1, 0, 0}, {0.5f, 0, 0}, out);
    ASSERT_EQ(out.points.size(), 4u);
    EXPECT_EQ(out.points[1].position, placed);
    EXPECT_EQ(out.points[2].position, placed);
    EXPECT_NEAR(out.points[0].position.x, 0.5f, 1e-6f);
    EXPECT_NEAR(out.points[3].position.x, 0.5f, 1e-6f);
    EXPECT_EQ(out.points[0].normal, Vector3(0, 0, 1));
    m.SectionMesh(nullptr, {}, none, {}, none, {1, 0, 0}, {0, 0, 0}, out);
    EXPECT_TRUE(out.points.empty());
}

TEST(MeasureSection, ChainsALoopRoundTheCylinderAndBothWaysAlongAnOpenCut)
{
    auto mesh = RoundCylinder(100.0f);
    Measure m;
    MeasurePointList pieces, loop;
    const SurfacePoint none = At(kUnsetSurfaceTriangle, 0, 0, 0);
    m.SectionMesh(mesh.get(), {}, none, {}, none, {0, 1, 0}, {0, 75, 0}, pieces);
    const Vector3 start = pieces.points[0].position;
    m.ChainSegments(pieces, loop, start);
    EXPECT_TRUE(pieces.points.empty());
    ASSERT_GT(loop.points.size(), 24u);
    EXPECT_LT((loop.points.back().position - loop.points.front().position).Length(), 0.5f);
    // The polygon's girth: 24 sides of a 100 mm circle.
    EXPECT_NEAR(Girth(loop), 24 * 2 * 100 * std::sin(kPi / 24), 0.05f);

    // Nothing near the start: nothing chained, nothing consumed.
    m.SectionMesh(mesh.get(), {}, none, {}, none, {0, 1, 0}, {0, 75, 0}, pieces);
    const size_t all = pieces.points.size();
    m.ChainSegments(pieces, loop, {0, 75, 0});
    EXPECT_TRUE(loop.points.empty());
    EXPECT_EQ(pieces.points.size(), all);

    // A vertical cut across the front faces: a straight open line from y 0
    // to 200; from its crossing of the middle ring one call goes one way,
    // the next the other.
    m.SectionMesh(mesh.get(), {}, none, {}, none, {0, 0, 1}, {0, 0, 1}, pieces);
    MeasurePointList up, down;
    const Vector3 middle(99.868f, 100, 1);
    m.ChainSegments(pieces, up, middle);
    m.ChainSegments(pieces, down, middle);
    ASSERT_FALSE(up.points.empty());
    ASSERT_FALSE(down.points.empty());
    const float upEnd = up.points.back().position.y, downEnd = down.points.back().position.y;
    EXPECT_NEAR(std::min(upEnd, downEnd), 0.0f, 1e-3f);
    EXPECT_NEAR(std::max(upEnd, downEnd), 200.0f, 1e-3f);
    EXPECT_NEAR(up.GetLength() + down.GetLength(), 200.0f, 1e-2f);
}

TEST(MeasureSection, ChainingMatchesAScanOfTheWholeList)
{
    // Loose pieces with ends scattered round shared points: the first
    // nearest end in list order must win as a plain scan finds it.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> jitter(-0.3f, 0.3f);
    std::uniform_int_distribution<int> pick(0, 39);
    std::vector<Vector3> hubs;
    for (int i = 0; i < 40; ++i) hubs.emplace_back(float(i % 8) * 0.7f, float(i / 8) * 0.6f, 0.0f);
    MeasurePointList pieces;
    for (int k = 0; k < 300; ++k)
        for (int e = 0; e < 2; ++e) {
            MeasurePoint p;
            const Vector3& h = hubs[size_t(pick(random))];
            p.position = h + Vector3(jitter(random), jitter(random), jitter(random));
            p.normal = Vector3(0, 0, 1);
            pieces.points.push_back(p);
        }
    // The scan as written: every remaining end, first nearest wins.
    const auto reference = [](MeasurePointList list, const Vector3& start) {
        std::vector<Vector3> chain;
        float best = 0.5f;
        int found = -1, entry = 0;
        auto& e = list.points;
        for (size_t k = 0; k < e.size() / 2; ++k) {
            const float d0 = (e[2 * k].position - start).Length();
            const float d1 = (e[2 * k + 1].position - start).Length();
            if (d0 < 0.5f) {
                if (best > d0) found = int(k), entry = 0, best = d0;
            } else if (d1 < 0.5f && best > d1) {
                found = int(k), entry = 1, best = d1;
            }
        }
        if (found < 0) return chain;
        chain.push_back(e[2 * size_t(found) + size_t(entry)].position);
        chain.push_back(e[2 * size_t(found) + size_t(1 - entry)].position);
        e.erase(e.begin() + 2 * found, e.begin() + 2 * found + 2);
        while (!e.empty()) {
            float nearest = 3.4028235e38f;
            size_t at = 0;
            for (size_t i = 0; i < e.size(); ++i) {
                const float d = (e[i].position - chain.back()).Length();
                if (d < nearest) nearest = d, at = i;
            }
            if (nearest > 0.5f) break;
            chain.push_back(e[at ^ 1].position);
            e.erase(e.begin() + ptrdiff_t(at & ~size_t(1)), e.begin() + ptrdiff_t(at & ~size_t(1)) + 2);
        }
        return chain;
    };
    Measure m;
    for (int trial = 0; trial < 5; ++trial) {
        const Vector3 start = pieces.points[size_t(trial) * 37].position;
        const std::vector<Vector3> expected = reference(pieces, start);
        MeasurePointList list = pieces, chain;
        m.ChainSegments(list, chain, start);
        ASSERT_EQ(chain.points.size(), expected.size()) << trial;
        for (size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(chain.points[i].position, expected[i]) << trial << " at " << i;
        EXPECT_EQ(list.points.size(), pieces.points.size() - 2 * (expected.size() - 1)) << trial;
    }
}

TEST(MeasureSection, TapeSpansHollowsAndKeepsBulges)
{
    // Looking along -Z, so the 2D image is (x, y) up to the rotation about
    // the axis; the skin's outside is +Y.
    const Vector3 axis(0, 0, 1);
    struct Case {
        const char* name;
        MeasurePointList path;
        std::vector<int> kept;
    } cases[] = {
        {"bulge", Path({{0, 0, 0}, {1, 1, 0}, {2, 1.5f, 0}, {3, 1, 0}, {4, 0, 0}}, {0, 1, 0}),
         {0, 1, 2, 3, 4}},
        {"dent between two bumps",
         Path({{0, 0, 0}, {1, 2, 0}, {2, 0.5f, 0}, {3, 2, 0}, {4, 0, 0}}, {0, 1, 0}), {0, 1, 3, 4}},
        {"two points", Path({{0, 0, 0}, {1, 0, 0}}, {0, 1, 0}), {0, 1}},
    };
    for (const Case& c : cases) {
        std::vector<int> out;
        Measure::SelectTapePoints(c.path, axis, out);
        EXPECT_EQ(out, c.kept) << c.name;
    }
}

TEST(MeasureSection, HullRunsRoundFromTheLowestPoint)
{
    const Vector3 axis(0, 1, 0); // the image is (x, z)
    Measure m;
    std::vector<int> out;
    // A square's corners, lowest (z) first in list order at index 1.
    MeasurePointList square = Path({{1, 0, 1}, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}});
    m.SelectHullLoop(square, axis, out);
    EXPECT_EQ(out, std::vector<int>({1, 2, 0, 3, 1}));

    // A dent is cut off, a point on a hull edge stays, and of two points at
    // one angle from the lowest the farther stays: it is the hull's corner.
    MeasurePointList shape = Path({{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {1, 0, 1.5f}, {0, 0, 2},
                                   {2, 0, 1}, {1, 0, 1}});
    m.SelectHullLoop(shape, axis, out);
    EXPECT_EQ(out, std::vector<int>({0, 1, 5, 2, 4, 0}));
    MeasurePointList sameAngle = Path({{0, 0, 0}, {1, 0, 1}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}});
    m.SelectHullLoop(sameAngle, axis, out);
    EXPECT_EQ(out, std::vector<int>({0, 2, 3, 4, 0}));
}
