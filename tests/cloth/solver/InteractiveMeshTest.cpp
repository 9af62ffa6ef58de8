// The collision records of a mesh: edge numbering, adjacency, ownership and
// the motion flags.
#include "cloth/solver/InteractiveMesh.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <utility>
#include <vector>

using namespace Sartorine;

namespace {

// Two triangles sharing the side 1-2, and a third with two equal corners.
std::unique_ptr<InteractiveMesh> MakeMesh()
{
    const Vector3 p[5] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 2, 0}};
    const uint32_t i[9] = {0, 1, 2, 2, 1, 3, 3, 4, 4};
    auto mesh = std::make_unique<InteractiveMesh>();
    mesh->Setup(5, p, 3, i);
    return mesh;
}

TEST(InteractiveMesh, EdgesAreNumberedInOrderOfFirstAppearance)
{
    std::unique_ptr<InteractiveMesh> made = MakeMesh();
    InteractiveMesh& mesh = *made;
    // Sides 0-1, 1-2, 2-0 | 2-1, 1-3, 3-2 | 3-4, 4-4, 4-3.
    EXPECT_EQ(mesh.edgeCount, 7u);
    const uint32_t expected[3][3] = {{0, 1, 2}, {1, 3, 4}, {5, 6, 5}};
    for (int t = 0; t < 3; ++t)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(mesh.triangleRecords[t].edges[k], expected[t][k]) << t << " " << k;
    EXPECT_EQ(mesh.edgeRecords[4].vertex0, 2u); // side 3-2 keeps the smaller end first
    EXPECT_EQ(mesh.edgeRecords[4].vertex1, 3u);

    EXPECT_TRUE(mesh.triangleRecords[2].degenerate);
    EXPECT_FALSE(mesh.triangleRecords[0].degenerate);
    // The shared side has both triangles; the boundary and the degenerate
    // triangle's sides list only proper triangles.
    EXPECT_EQ(mesh.edgeRecords[1].adjacentTriangles, (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(mesh.edgeRecords[0].adjacentTriangles, (std::vector<uint32_t>{0}));
    EXPECT_TRUE(mesh.edgeRecords[5].adjacentTriangles.empty());
    // The side 4-4 has the vertex at both ends.
    EXPECT_EQ(mesh.vertexRecords[4].incidentEdges, (std::vector<uint32_t>{5, 6, 6}));
    EXPECT_TRUE(mesh.vertexRecords[4].incidentTriangles.empty());
    EXPECT_EQ(mesh.vertexRecords[3].incidentTriangles, (std::vector<uint32_t>{1}));
    EXPECT_EQ(mesh.OtherEndOfIncidentEdge(4, 0), 3u);
}

// A fan of many triangles around one hub and scattered corners elsewhere:
// the hub's sides share one long bucket, the others short ones; every side
// gets the number a map of vertex pairs gives it in order of appearance.
TEST(InteractiveMesh, EdgeNumbersMatchAPairMapOnAManySidedMesh)
{
    const uint32_t vertices = 300;
    std::vector<Vector3> p(vertices);
    for (uint32_t v = 0; v < vertices; ++v) p[v] = Vector3(float(v % 17), float(v / 17), 0.0f);
    std::vector<uint32_t> corners;
    for (uint32_t v = 1; v + 1 < vertices; ++v) corners.insert(corners.end(), {0, v, v + 1});
    std::mt19937 random(7);
    std::uniform_int_distribution<uint32_t> pick(0, vertices - 1);
    for (int t = 0; t < 900; ++t) corners.insert(corners.end(), {pick(random), pick(random), pick(random)});
    const auto triangles = uint32_t(corners.size() / 3);
    InteractiveMesh mesh;
    mesh.Setup(vertices, p.data(), triangles, corners.data());

    std::map<std::pair<uint32_t, uint32_t>, uint32_t> numbers;
    for (uint32_t t = 0; t < triangles; ++t)
        for (int k = 0; k < 3; ++k) {
            const uint32_t a = corners[3 * t + k], b = corners[3 * t + (k + 1) % 3];
            const auto key = std::make_pair(std::min(a, b), std::max(a, b));
            const auto found = numbers.emplace(key, uint32_t(numbers.size())).first;
            ASSERT_EQ(mesh.triangleRecords[t].edges[k], found->second) << t << " " << k;
            EXPECT_EQ(mesh.edgeRecords[found->second].vertex0, key.first);
            EXPECT_EQ(mesh.edgeRecords[found->second].vertex1, key.second);
        }
    EXPECT_EQ(mesh.edgeCount, numbers.size());
}

TEST(InteractiveMesh, EachVertexAndEdgeHasOneOwner)
{
    std::unique_ptr<InteractiveMesh> made = MakeMesh();
    InteractiveMesh& mesh = *made;
    const InteractiveTriangle& second = mesh.triangleRecords[1];
    EXPECT_FALSE(second.ownsVertex[0]); // 2, seen in the first
    EXPECT_TRUE(second.ownsVertex[2]);  // 3
    EXPECT_FALSE(second.ownsEdge[0]);   // 2-1
    const InteractiveTriangle& degenerate = mesh.triangleRecords[2];
    EXPECT_TRUE(degenerate.ownsVertex[1]); // 4
    EXPECT_FALSE(degenerate.ownsVertex[2]);
    EXPECT_TRUE(degenerate.ownsEdge[0]);
    EXPECT_FALSE(degenerate.ownsEdge[2]); // 4-3 is 3-4 again
}

TEST(InteractiveMesh, BuildStartsWithoutMotion)
{
    std::unique_ptr<InteractiveMesh> made = MakeMesh();
    InteractiveMesh& mesh = *made;
    for (uint32_t v = 0; v < 5; ++v) EXPECT_EQ(mesh.GetVertexDisplacement(v), Vector3());
    EXPECT_EQ(mesh.clothVertexCount, 5);
    EXPECT_EQ(mesh.clothTriangleCount, 3);
    EXPECT_EQ(mesh.threadContactIds.size(), static_cast<size_t>(mesh.threadBufferCount));
    mesh.SetVertexLerp(1, Vector3(0, 0, 0), Vector3(4, 8, -4), 0.25f);
    EXPECT_EQ(mesh.positions[1], Vector3(1, 2, -1));
    EXPECT_EQ(mesh.GetVertexDisplacement(1), Vector3(0, 2, -1));

    mesh.moved = true;
    mesh.LatchMovedFlag();
    mesh.ClearMovedFlag();
    EXPECT_TRUE(mesh.movedLatched);
    EXPECT_FALSE(mesh.moved);
    mesh.LatchMovedFlag();
    EXPECT_FALSE(mesh.movedLatched);
}

TEST(InteractiveMesh, EmptyMesh)
{
    InteractiveMesh mesh;
    mesh.Setup(0, nullptr, 0, nullptr);
    EXPECT_EQ(mesh.edgeCount, 0u);
    EXPECT_FLOAT_EQ(mesh.UpdateSweptTriangleBoxesForGrid(0.1f), 10.0f);
}

TEST(InteractiveMesh, PerElementWriters)
{
    std::unique_ptr<InteractiveMesh> made = MakeMesh();
    InteractiveMesh& mesh = *made;
    const uint32_t listed[1] = {1};
    mesh.SetThickness(1, listed, 3.0f);
    // Triangle 1 (2, 1, 3) with its edges 1, 3, 4; its shared corners and
    // side take the new value too, triangle 0 keeps its own.
    EXPECT_EQ(mesh.triangleRecords[1].halfThickness, 1.5f);
    mesh.SetThickness(1, listed, 1.0f);
    for (uint32_t v : {1u, 2u, 3u}) EXPECT_EQ(mesh.vertexRecords[v].halfThickness, 0.5f) << v;
    for (uint32_t e : {1u, 3u, 4u}) EXPECT_EQ(mesh.edgeRecords[e].halfThickness, 0.5f) << e;
    EXPECT_EQ(mesh.vertexRecords[0].halfThickness, 1.5f);
    EXPECT_EQ(mesh.edgeRecords[0].halfThickness, 1.5f);
    EXPECT_EQ(mesh.triangleRecords[0].halfThickness, 1.5f);

    mesh.SetTriangleLayer(0, 3);
    for (uint32_t v : {0u, 1u, 2u}) EXPECT_EQ(mesh.vertexRecords[v].layer, 3);
    for (uint32_t e : {0u, 1u, 2u}) EXPECT_EQ(mesh.edgeRecords[e].layer, 3);
    EXPECT_EQ(mesh.vertexRecords[3].layer, 0);
    EXPECT_EQ(mesh.triangleRecords[0].layer, 3);
}

// The refresh of many vertices at once leaves every normal as the calls one
// by one do, stale normals of faces around none of them included: a short
// list walked, and a whole pattern's worth (past the parallel loops' size)
// marked in parallel passes, each with repeats, a negative entry and one
// past the mesh.
TEST(InteractiveMesh, NormalsAroundManyVerticesAsOneByOne)
{
    struct Case {
        const char* name;
        uint32_t side;
        std::vector<int32_t> listed;
        size_t aroundNone; // a face none of the listed vertices touches
    };
    std::vector<int32_t> rows = {-1, 70 * 70 + 5};
    for (int32_t v = 0; v < 60 * 70; ++v) {
        rows.push_back(v);
        if (v % 9 == 0) rows.push_back(v / 2);
    }
    // Grid faces: two per quad, quad (x, y) from 2 * (y * (side - 1) + x).
    const std::vector<Case> cases = {
        {"a few", 9, {40, -1, 41, 40, 999, 0, 12, 13, 14, 80, 22}, 104},
        {"a whole pattern", 70, rows, 2 * (65 * 69 + 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t side = c.side;
        std::mt19937 random(5);
        std::uniform_real_distribution<float> lift(-0.4f, 0.4f);
        std::vector<Vector3> p;
        for (uint32_t y = 0; y < side; ++y)
            for (uint32_t x = 0; x < side; ++x) p.emplace_back(float(x), float(y), lift(random));
        std::vector<uint32_t> t;
        for (uint32_t y = 0; y + 1 < side; ++y)
            for (uint32_t x = 0; x + 1 < side; ++x) {
                const uint32_t a = y * side + x, b = a + 1, cc = a + side, d = cc + 1;
                t.insert(t.end(), {a, b, d, a, d, cc});
            }
        InteractiveMesh batch, single;
        for (InteractiveMesh* mesh : {&batch, &single}) {
            mesh->Setup(uint32_t(p.size()), p.data(), uint32_t(t.size() / 3), t.data());
            for (size_t k = 0; k < p.size(); ++k) mesh->positions[k].z += 0.5f * std::sin(float(k));
            for (size_t f = 0; f < mesh->faceNormals.size(); ++f) mesh->faceNormals[f] = Vector3(float(f), 0, 0);
            for (size_t v = 0; v < mesh->vertexNormals.size(); ++v)
                mesh->vertexNormals[v] = Vector3(0, float(v), 0);
        }
        batch.UpdateNormalsAroundVertices(c.listed.data(), c.listed.size());
        for (int32_t v : c.listed)
            if (v >= 0) single.UpdateNormalsAroundVertex(uint32_t(v));
        ASSERT_EQ(batch.faceNormals.size(), single.faceNormals.size());
        for (size_t f = 0; f < batch.faceNormals.size(); ++f)
            ASSERT_EQ(batch.faceNormals[f], single.faceNormals[f]) << f;
        for (size_t v = 0; v < batch.vertexNormals.size(); ++v)
            ASSERT_EQ(batch.vertexNormals[v], single.vertexNormals[v]) << v;
        EXPECT_EQ(batch.faceNormals[c.aroundNone], Vector3(float(c.aroundNone), 0, 0));
        // A second call finds its scratch clear.
        const uint32_t again = 6 * side + 6;
        batch.positions[again].z += 1.0f;
        single.positions[again].z += 1.0f;
        const int32_t moved[] = {int32_t(again)};
        batch.UpdateNormalsAroundVertices(moved, 1);
        single.UpdateNormalsAroundVertex(again);
        for (size_t f = 0; f < batch.faceNormals.size(); ++f)
            ASSERT_EQ(batch.faceNormals[f], single.faceNormals[f]) << f;
        for (size_t v = 0; v < batch.vertexNormals.size(); ++v)
            ASSERT_EQ(batch.vertexNormals[v], single.vertexNormals[v]) << v;
    }
}

TEST(InteractiveMesh, NormalsAroundAMovedVertexAndItsFrame)
{
    std::unique_ptr<InteractiveMesh> made = MakeMesh();
    InteractiveMesh& mesh = *made;
    mesh.positions[3] = Vector3(1, 1, 1); // lifts triangle 1 out of the plane
    mesh.UpdateNormalsAroundVertex(3);
    const Vector3 lifted = mesh.faceNormals[1];
    EXPECT_NEAR(lifted.Length(), 1.0f, 1e-6f);
    EXPECT_GT(std::fabs(lifted.x) + std::fabs(lifted.y), 0.1f);
    EXPECT_EQ(mesh.faceNormals[0], Vector3(0, 0, 1)); // not around vertex 3
    // Corners 1 and 2 average both triangles, 3 has only triangle 1.
    EXPECT_NEAR(mesh.vertexNormals[3].Dot(lifted), 1.0f, 1e-6f);
    Vector3 mean = lifted + Vector3(0, 0, 1);
    NormalizeVec3(mean);
    EXPECT_NEAR(mesh.vertexNormals[1].Dot(mean), 1.0f, 1e-6f);
    mesh.UpdateNormalsAroundVertex(99); // out of range: nothing

    Vector3 tangent, normal, binormal;
    mesh.GetVertexFrame(0, tangent, normal, binormal);
    EXPECT_EQ(normal, mesh.vertexNormals[0]);
    EXPECT_NEAR(tangent.Dot(Vector3(1, 0, 0)), 1.0f, 1e-6f); // toward vertex 1
    EXPECT_NEAR(binormal.Dot(tangent.Cross(normal)), 1.0f, 1e-6f);
}

TEST(InteractiveMesh, BoxesAndTheirMeanExtent)
{
    std::unique_ptr<InteractiveMesh> made = MakeMesh();
    InteractiveMesh& mesh = *made;
    mesh.SetUniformHalfThickness(0.5f);
    mesh.previousPositions[0] = Vector3(-1, 0, 0);
    mesh.UpdateVertexBoxes(0.1f);
    EXPECT_EQ(mesh.vertexRecords[0].boxMin, Vector3(-0.6f, -0.6f, -0.6f));
    mesh.UpdateSweptVertexBoxes(1, 0.1f);
    EXPECT_EQ(mesh.vertexRecords[0].boxMin, Vector3(-1.6f, -0.6f, -0.6f));
    mesh.UpdateSweptVertexBoxesForGrid(0.1f);
    EXPECT_EQ(mesh.vertexRecords[0].boxMin, Vector3(-1.1f, -0.1f, -0.1f));
    mesh.UpdateEdgeBoxes(0.0f);
    EXPECT_EQ(mesh.edgeRecords[1].boxMin, Vector3(-0.5f, -0.5f, -0.5f));
    EXPECT_EQ(mesh.edgeRecords[1].boxMax, Vector3(1.5f, 1.5f, 0.5f));
    // Sides of triangle 0: 2 + 2 + 1 with the half thickness; the triangles'
    // mean over three, the degenerate one included.
    const float mean = mesh.UpdateTriangleBoxes(0.0f);
    EXPECT_FLOAT_EQ(mean, (5.0f + 5.0f + (2.0f + 2.0f + 1.0f)) / 9.0f);
    // Swept edges, vertex 0 coming from (-1, 0, 0): sides summed per edge
    // 0-1, 1-2, 0-2, 1-3, 2-3, 3-4, 4-4.
    EXPECT_FLOAT_EQ(mesh.UpdateSweptEdgeBoxes(0.0f) * 3.0f * 7.0f,
                    2.0f + 2.0f + 2.0f + 1.0f + 1.0f + 2.0f + 0.0f);
    mesh.UpdateSweptTriangleBoxes(1, 0.0f);
    EXPECT_EQ(mesh.triangleRecords[0].boxMin, Vector3(-1.5f, -0.5f, -0.5f));
}

// A side x side sheet of 10 mm squares, rippled so that no two boxes match.
void WavySheet(uint32_t side, std::vector<Vector3>& p, std::vector<uint32_t>& tri)
{
    for (uint32_t y = 0; y < side; ++y)
        for (uint32_t x = 0; x < side; ++x)
            p.emplace_back(float(x) * 10.0f + std::sin(float(x * 7 + y)) * 3.0f,
                           float(y) * 10.0f, std::cos(float(x + y * 13)) * 4.0f);
    for (uint32_t y = 0; y + 1 < side; ++y)
        for (uint32_t x = 0; x + 1 < side; ++x) {
            const uint32_t a = y * side + x;
            tri.insert(tri.end(), {a, a + 1, a + side, a + 1, a + side + 1, a + side});
        }
}

// The grids' cell sizes come from these means: a sum whose last bits follow
// the team would move cell borders, and with them the order pairs are found.
TEST(InteractiveMesh, MeanExtentsAreTheSameBitsOnEveryTeam)
{
    std::vector<Vector3> p;
    std::vector<uint32_t> tri;
    WavySheet(100, p, tri);
    InteractiveMesh mesh;
    mesh.Setup(uint32_t(p.size()), p.data(), uint32_t(tri.size() / 3), tri.data());
    mesh.SetUniformHalfThickness(0.75f);
    for (size_t v = 0; v < p.size(); ++v) mesh.previousPositions[v] = p[v] * 0.999f;
    const int saved = omp_get_max_threads();
    float first[3] = {0, 0, 0};
    for (int threads : {1, 3, 8}) {
        omp_set_num_threads(threads);
        const float means[3] = {mesh.UpdateTriangleBoxes(0.1f), mesh.UpdateSweptEdgeBoxes(0.1f),
                                mesh.UpdateSweptTriangleBoxesForGrid(0.1f)};
        for (int k = 0; k < 3; ++k) {
            if (threads == 1) first[k] = means[k];
            EXPECT_EQ(means[k], first[k]) << threads << " threads, mean " << k;
        }
    }
    omp_set_num_threads(saved);
}

// The step's box updates in one region each: the same means as the updates
// of one kind, on every team, before the search storage is sized (the
// records keep the boxes) and after (the flat copies do). The edges' chunk
// sums follow the triangles' in one array: a sheet of several chunks of
// each shows a sum read from the wrong place.
struct OneRegionBoxes : InteractiveMesh {
    using InteractiveMesh::UpdateProximityBoxes;
    using InteractiveMesh::UpdateSweptGridBoxes;
};

TEST(InteractiveMesh, OneRegionBoxUpdatesGiveTheMeansOfTheSeparateOnes)
{
    std::vector<Vector3> p;
    std::vector<uint32_t> tri;
    WavySheet(60, p, tri);
    OneRegionBoxes mesh;
    mesh.Setup(uint32_t(p.size()), p.data(), uint32_t(tri.size() / 3), tri.data());
    mesh.SetUniformHalfThickness(0.5f);
    for (size_t v = 0; v < p.size(); ++v)
        mesh.previousPositions[v] = p[v] + Vector3(float(v % 7), -float(v % 3), 0.5f);
    ASSERT_GT(mesh.edgeCount, 3000u);
    const int saved = omp_get_max_threads();
    for (bool sized : {false, true}) {
        if (sized) mesh.ReserveStepStorage(true, false, false, false);
        for (int threads : {1, 3, 8}) {
            omp_set_num_threads(threads);
            const float triangles = mesh.UpdateTriangleBoxes(0.02f);
            EXPECT_EQ(mesh.UpdateProximityBoxes(0.02f), triangles) << threads << " threads";
            const float swept = mesh.UpdateSweptTriangleBoxesForGrid(0.1f);
            const float edges = mesh.UpdateSweptEdgeBoxes(0.1f);
            float edgeMean = 0.0f;
            EXPECT_EQ(mesh.UpdateSweptGridBoxes(0.1f, &edgeMean), swept) << threads << " threads";
            EXPECT_EQ(edgeMean, edges) << threads << " threads";
            EXPECT_EQ(mesh.UpdateSweptGridBoxes(0.1f), swept) << threads << " threads";
            EXPECT_NE(edges, swept);
        }
    }
    omp_set_num_threads(saved);
}

// Once a static update has copied the thicknesses and edge ends beside the
// flat boxes, the next ones read the copies: a thickness set afterwards, for
// the whole mesh or a few triangles, still reaches every box. The records'
// boxes of a mesh whose search storage is not sized (no copies) are the
// reference.
TEST(InteractiveMesh, StaticBoxesFollowThicknessesSetAfterTheCopiesWereKept)
{
    std::vector<Vector3> p;
    std::vector<uint32_t> tri;
    WavySheet(20, p, tri);
    OneRegionBoxes copied;
    InteractiveMesh plain;
    for (InteractiveMesh* m : {static_cast<InteractiveMesh*>(&copied), &plain})
        m->Setup(uint32_t(p.size()), p.data(), uint32_t(tri.size() / 3), tri.data());
    copied.ReserveStepStorage(true, false, false, false);
    const uint32_t few[3] = {0, 17, 300};
    const auto boxesMatch = [&](const char* when) {
        const float mean = copied.UpdateTriangleBoxes(0.1f);
        EXPECT_EQ(mean, plain.UpdateTriangleBoxes(0.1f)) << when;
        copied.UpdateVertexBoxes(0.1f);
        plain.UpdateVertexBoxes(0.1f);
        copied.UpdateEdgeBoxes(0.1f);
        plain.UpdateEdgeBoxes(0.1f);
        for (uint32_t v = 0; v < plain.vertexCount; ++v)
            ASSERT_EQ(copied.vertexRecords[v].boxMax, plain.vertexRecords[v].boxMax)
                << when << " vertex " << v;
        for (uint32_t e = 0; e < plain.edgeCount; ++e) {
            ASSERT_EQ(copied.edgeRecords[e].boxMin, plain.edgeRecords[e].boxMin)
                << when << " edge " << e;
            ASSERT_EQ(copied.edgeRecords[e].boxMax, plain.edgeRecords[e].boxMax)
                << when << " edge " << e;
        }
        for (uint32_t t = 0; t < plain.triangleCount; ++t)
            ASSERT_EQ(copied.triangleRecords[t].boxMax, plain.triangleRecords[t].boxMax)
                << when << " triangle " << t;
    };
    for (float h : {0.5f, 1.5f, 0.25f}) {
        copied.SetUniformHalfThickness(h);
        plain.SetUniformHalfThickness(h);
        // The first update copies from the records, the second reads the copies.
        for (int round = 0; round < 2; ++round) {
            copied.UpdateProximityBoxes(0.02f);
            boxesMatch("uniform");
        }
        copied.SetThickness(3, few, 4.0f * h);
        plain.SetThickness(3, few, 4.0f * h);
        for (int round = 0; round < 2; ++round) {
            copied.UpdateProximityBoxes(0.02f);
            boxesMatch("a few triangles thicker");
        }
    }
}

TEST(InteractiveMesh, EdgeProximityIsDisabledOnceForTheFirstMatch)
{
    InteractiveEdge edge;
    std::vector<EdgeEdgeProximity> found(3);
    found[0].otherEdge = 4;
    found[1].otherEdge = 7;
    found[2].otherEdge = 7;
    ItemLists<EdgeEdgeProximity> lists;
    lists.Assign(1, 0, found, [&edge](size_t) -> auto& { return edge.proximities; });
    edge.DisableProximityWith(7);
    EXPECT_TRUE(edge.proximities[0].active);
    EXPECT_FALSE(edge.proximities[1].active);
    EXPECT_TRUE(edge.proximities[2].active);
    edge.DisableProximityWith(9);
}

TEST(InteractiveMesh, ItemListRefillsKeepVisitOrderAndEmptyTheLastRuns)
{
    // Refills onto the same views, as the searches refill the records':
    // few filled items (sorted) and most items filled (a walk of all), in
    // turn, also after the records shrank and grew. Each run holds its
    // entries in visit order, a run the last refill filled is empty unless
    // this one fills it again, and entries past the item count are dropped.
    const struct {
        size_t items, entries, spread;
    } refills[] = {{300, 6, 300}, {300, 900, 300}, {300, 5, 40},  {120, 400, 300},
                   {300, 4, 300}, {300, 0, 300},   {300, 250, 8}, {300, 2, 300}};
    std::vector<ItemList<uint32_t>> views;
    ItemLists<uint32_t> lists;
    std::mt19937 random(5);
    for (const auto& r : refills) {
        views.resize(r.items);
        std::uniform_int_distribution<size_t> item(0, r.spread - 1);
        std::vector<std::pair<size_t, uint32_t>> found;
        for (size_t k = 0; k < r.entries; ++k) found.emplace_back(item(random), uint32_t(k));
        lists.Build(
            r.items,
            [&found](auto&& visit) {
                for (const auto& f : found) visit(f.first, f.second);
            },
            [&views](size_t i) -> auto& { return views[i]; });
        std::vector<std::vector<uint32_t>> expected(r.items);
        for (const auto& f : found)
            if (f.first < r.items) expected[f.first].push_back(f.second);
        std::vector<size_t> filled, visited;
        for (size_t i = 0; i < r.items; ++i) {
            EXPECT_EQ(std::vector<uint32_t>(views[i].begin(), views[i].end()), expected[i])
                << r.entries << " entries, item " << i;
            if (!expected[i].empty()) filled.push_back(i);
        }
        lists.ForEachFilled([&visited](size_t i) { visited.push_back(i); });
        EXPECT_EQ(visited, filled) << r.entries << " entries";
    }
}

} // namespace
