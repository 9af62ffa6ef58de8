#include "meshing/Mesh2D.h"
#include "meshing/MeshQuad.h"
#include "meshing/QuadDominantMesh.h"
#include "meshing/QuadMeshCheck.h"
#include "meshing/Triangulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Sartorine;

struct RemeshPoint {
    float x, y;
};

std::unique_ptr<MeshQuad> RemeshHandMesh(const std::vector<RemeshPoint>& points,
                                         const std::vector<std::vector<uint32_t>>& triangles,
                                         const std::vector<int>& segments)
{
    auto mesh = std::make_unique<MeshQuad>();
    for (const RemeshPoint& p : points) mesh->AddVertex(p.x, p.y);
    for (const auto& t : triangles) mesh->AddTriangle(t[0], t[1], t[2]);
    mesh->BuildEdges(uint32_t(segments.size() / 2), segments.data());
    return mesh;
}

uint32_t AliveCount(const MeshQuad& mesh, int which)
{
    uint32_t n = 0;
    if (which == 0)
        for (const QuadVertex& v : mesh.vertices) n += v.alive;
    if (which == 1)
        for (const QuadEdge& e : mesh.edges) n += e.alive;
    if (which == 2)
        for (const QuadFace& f : mesh.faces) n += f.alive;
    return n;
}

// --- Edge split ------------------------------------------------------------

TEST(QuadRemeshSplit, SplitEdgeMakesFourTrianglesAndAnswersByTheGivenVertex)
{
    // Triangles (A, B, C) and (B, A, D) on the edge A-B; A = 0, B = 1.
    struct Case {
        uint32_t a;
        const char* answer; // the ends of the edge it gives
    };
    const Case cases[] = {{2, "C-M"}, {3, "D-M"}, {0, "A-M"}, {1, "B-M"}, {7, "none"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a);
        auto mesh =
            RemeshHandMesh({{0, 0}, {10, 0}, {5, 8}, {5, -8}, {-5, 0}, {15, 0}, {5, 20}, {5, -20}},
                           {{0, 1, 2}, {1, 0, 3}, {4, 0, 2}, {0, 4, 3}, {1, 5, 2}, {5, 1, 3}},
                           {4, 3, 3, 5, 5, 2, 2, 4});
        const uint32_t ab = mesh->FindEdge(0, 1);
        ASSERT_NE(ab, NoIndex);
        const uint32_t v = uint32_t(mesh->vertices.size()), e = uint32_t(mesh->edges.size()),
                       f = uint32_t(mesh->faces.size());
        const float mid[2] = {5, 0};
        const uint32_t got = mesh->SplitEdge(c.a, ab, mid);
        ASSERT_EQ(mesh->vertices.size(), v + 1);
        EXPECT_EQ(mesh->edges.size(), e + 3);
        EXPECT_EQ(mesh->faces.size(), f + 2);
        EXPECT_EQ(CheckQuadMesh(*mesh), "");
        const uint32_t M = v;
        if (std::string(c.answer) == "none") continue;
        ASSERT_NE(got, NoIndex);
        const uint32_t expectedEnd = c.a;
        EXPECT_EQ(mesh->OtherEnd(got, M), expectedEnd);
    }
    // A vertex that is no corner round the edge gets no edge; the split is made.
    auto mesh =
        RemeshHandMesh({{0, 0}, {10, 0}, {5, 8}, {5, -8}, {-5, 0}},
                       {{0, 1, 2}, {1, 0, 3}, {4, 0, 2}, {0, 4, 3}}, {4, 3, 3, 1, 1, 2, 2, 4});
    const float mid[2] = {5, 0};
    EXPECT_EQ(mesh->SplitEdge(4, mesh->FindEdge(0, 1), mid), NoIndex);
    EXPECT_EQ(mesh->vertices.size(), 6u);
    EXPECT_EQ(CheckQuadMesh(*mesh), "");
    // Boundary edges are refused with nothing changed.
    const size_t edgesBefore = mesh->edges.size();
    EXPECT_EQ(mesh->SplitEdge(2, mesh->FindEdge(1, 2), mid), NoIndex);
    EXPECT_EQ(mesh->edges.size(), edgesBefore);
}

// --- Side edges and the front after a quad ---------------------------------

TEST(QuadRemeshSides, SideEdgesTopAndTheFrontAfterTheQuad)
{
    struct Case {
        const char* what;
        std::vector<RemeshPoint> points;
        std::vector<std::vector<uint32_t>> triangles;
        std::vector<int> segments;
        uint32_t base[2];
        int32_t state;
        int side1[2], side3[2], top[2]; // -1: no edge
        bool baseOff, side1Off, side3Off;
    };
    const Case cases[] = {
        {"state 3: both neighbours are the sides",
         {{0, 0}, {10, 0}, {10, 10}, {10, 20}, {0, 20}, {0, 10}},
         {{0, 1, 2}, {0, 2, 5}, {5, 2, 3}, {5, 3, 4}},
         {0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 0},
         {0, 1},
         3,
         {1, 2},
         {5, 0},
         {2, 5},
         true,
         true,
         true},
        {"a corner and an inner edge along the normal",
         {{0, 0}, {10, 0}, {20, 0}, {0, 10}, {10, 10}, {20, 10}, {0, 20}, {10, 20}, {20, 20}},
         {{0, 1, 4}, {0, 4, 3}, {1, 2, 5}, {1, 5, 4}, {3, 4, 7}, {3, 7, 6}, {4, 5, 8}, {4, 8, 7}},
         {0, 1, 1, 2, 2, 5, 5, 8, 8, 7, 7, 6, 6, 3, 3, 0},
         {0, 1},
         2,
         {1, 4},
         {0, 3},
         {3, 4},
         true,
         false,
         true},
        {"a loop of three: the neighbours meet, no sides",
         {{0, 0}, {10, 0}, {5, 9}, {5, 3}},
         {{0, 1, 3}, {1, 2, 3}, {2, 0, 3}},
         {0, 1, 1, 2, 2, 0},
         {0, 1},
         3,
         {-1, -1},
         {-1, -1},
         {-1, -1},
         false,
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto mesh = RemeshHandMesh(c.points, c.triangles, c.segments);
        mesh->InitFront();
        const auto edge = [&](const int(&ends)[2]) {
            return ends[0] < 0 ? NoIndex : mesh->FindEdge(uint32_t(ends[0]), uint32_t(ends[1]));
        };
        QuadSides q;
        q[0] = mesh->FindEdge(c.base[0], c.base[1]);
        ASSERT_NE(q[0], NoIndex);
        EXPECT_EQ(mesh->edges[q[0]].state, c.state);
        mesh->DefineSideEdges(q);
        EXPECT_EQ(q[1], edge(c.side1));
        EXPECT_EQ(q[3], edge(c.side3));
        EXPECT_EQ(CheckQuadMesh(*mesh), "");
        if (c.top[0] < 0) {
            EXPECT_FALSE(mesh->RecoverTopEdge(q));
            continue;
        }
        ASSERT_TRUE(mesh->RecoverTopEdge(q));
        EXPECT_EQ(q[2], edge(c.top));
        ASSERT_NE(mesh->FormQuad(q.edge), NoIndex);
        mesh->UpdateFrontAfterQuad(q);
        EXPECT_EQ(mesh->IsFrontEdge(q[0]), !c.baseOff);
        EXPECT_EQ(mesh->IsFrontEdge(q[1]), !c.side1Off);
        EXPECT_EQ(mesh->IsFrontEdge(q[3]), !c.side3Off);
        EXPECT_EQ(mesh->edges[q[2]].level, 1u) << "the top joins one level up";
        if (!c.side1Off) EXPECT_EQ(mesh->edges[q[1]].level, 1u);
        EXPECT_EQ(CheckQuadMesh(*mesh), "");
    }
}

TEST(QuadRemeshSides, ANarrowNeckBecomesABoundaryChord)
{
    // Two halves joined by a 4 mm neck, the outline's sides about 21 mm.
    auto mesh = RemeshHandMesh({{-20, -10}, {0, -2}, {20, -10}, {20, 10}, {0, 2}, {-20, 10}},
                               {{0, 1, 4}, {0, 4, 5}, {1, 2, 3}, {1, 3, 4}},
                               {0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 0});
    mesh->InitFront();
    const uint32_t neck = mesh->FindEdge(1, 4);
    ASSERT_FALSE(mesh->edges[neck].boundary);
    mesh->PrepareFront();
    EXPECT_TRUE(mesh->edges[neck].boundary);
    EXPECT_EQ(mesh->edges[neck].level, 0u);
    EXPECT_NE(mesh->edges[neck].heapPos, NoIndex);
    // The other inner edges stay as they were.
    for (uint32_t e = 0; e < mesh->edges.size(); ++e)
        if (e != neck && mesh->edges[e].face[1] != NoIndex)
            EXPECT_FALSE(mesh->edges[e].boundary) << e;
    EXPECT_EQ(CheckQuadMesh(*mesh), "");
}

// --- Splits of a long front edge ------------------------------------------------

// A quad (0, 1, 2, 3) under the 20 mm front edge L = 2-3, the 9 mm front
// edge S = 3-4 beside it at c = 3, the triangle (3, 2, 4) between them.
std::unique_ptr<MeshQuad> LongEdgeBesideAShortOne(uint32_t& L, uint32_t& S)
{
    auto mesh = RemeshHandMesh({{0, 0}, {20, 0}, {20, 10}, {0, 10}, {8, 14}, {20, 30}},
                               {{0, 1, 2}, {0, 2, 3}, {3, 2, 4}, {2, 5, 4}},
                               {0, 1, 1, 2, 2, 5, 5, 4, 4, 3, 3, 0});
    const uint32_t quad[4] = {mesh->FindEdge(0, 1), mesh->FindEdge(1, 2), mesh->FindEdge(2, 3),
                              mesh->FindEdge(3, 0)};
    EXPECT_NE(mesh->FormQuad(quad), NoIndex);
    L = mesh->FindEdge(2, 3);
    S = mesh->FindEdge(3, 4);
    const uint32_t rest[2] = {mesh->FindEdge(4, 5), mesh->FindEdge(5, 2)};
    for (uint32_t e : {S, rest[0], rest[1]}) mesh->SetFrontLevel(e, 0);
    mesh->SetFrontLevel(L, 1);
    for (uint32_t e : {L, S, rest[0], rest[1]}) mesh->UpdateFrontState(e);
    EXPECT_EQ(CheckQuadMesh(*mesh), "");
    return mesh;
}

TEST(QuadRemeshSplits, TheLongEdgeIsCutAndTheCornerFilled)
{
    for (const bool transition : {false, true}) {
        SCOPED_TRACE(transition ? "with the quad behind" : "for a seam");
        uint32_t L = NoIndex, S = NoIndex;
        auto mesh = LongEdgeBesideAShortOne(L, S);
        const uint32_t v = uint32_t(mesh->vertices.size()), e = uint32_t(mesh->edges.size()),
                       f = uint32_t(mesh->faces.size());
        ASSERT_TRUE(transition ? mesh->SplitForTransition(L, S) : mesh->SplitForSeam(L, S));
        const uint32_t added = transition ? 2 : 1;
        EXPECT_EQ(mesh->vertices.size(), v + added);
        EXPECT_EQ(mesh->edges.size(), e + 2 * added);
        EXPECT_EQ(mesh->faces.size(), f + added);
        EXPECT_EQ(CheckQuadMesh(*mesh), "");
        EXPECT_FALSE(mesh->IsFrontEdge(S));
        // Only the first new edge, from B to L's middle, is on the front, at S's level.
        const uint32_t first = e;
        EXPECT_TRUE(mesh->IsFrontEdge(first));
        EXPECT_EQ(mesh->edges[first].level, 0u);
        EXPECT_EQ(mesh->OtherEnd(first, 4), v);
        for (uint32_t x = first + 1; x < mesh->edges.size(); ++x)
            EXPECT_FALSE(mesh->IsFrontEdge(x)) << x;
        // L now runs from its middle to A, at its own level.
        EXPECT_EQ(mesh->OtherEnd(L, 2), v);
        EXPECT_EQ(mesh->edges[L].level, 1u);
        EXPECT_FLOAT_EQ(mesh->vertices[v].position[0], 10.0f);
        EXPECT_FLOAT_EQ(mesh->vertices[v].position[1], 10.0f);
        uint32_t quads = 0;
        for (const QuadFace& face : mesh->faces) quads += face.IsQuad();
        EXPECT_EQ(quads, 1 + added);
    }
}

// --- Seams -----------------------------------------------------------------------

TEST(QuadRemeshSeams, TwoEdgesAtFifteenDegreesAreSeamed)
{
    // a = c-A and b = c-B, 10 mm at 15 degrees, quads behind both, the
    // triangle (c, B, A) between them and (A, B, D) beyond their chord.
    const float half = 7.5f * float(M_PI) / 180.0f;
    const float ax = -10.0f * std::sin(half), ay = 10.0f * std::cos(half);
    auto mesh = RemeshHandMesh(
        {{0, 0}, {ax, ay}, {-ax, ay}, {0, 14}, {8, 0}, {8, 12}, {-8, 12}, {-8, 0}},
        {{0, 4, 5}, {0, 5, 2}, {0, 1, 6}, {0, 6, 7}, {0, 2, 1}, {1, 2, 3}, {1, 3, 6}, {2, 5, 3}},
        {0, 4, 4, 5, 5, 3, 3, 6, 6, 7, 7, 0});
    const auto edge = [&](uint32_t u, uint32_t w) { return mesh->FindEdge(u, w); };
    const uint32_t behindB[4] = {edge(0, 4), edge(4, 5), edge(5, 2), edge(2, 0)};
    const uint32_t behindA[4] = {edge(0, 1), edge(1, 6), edge(6, 7), edge(7, 0)};
    ASSERT_NE(mesh->FormQuad(behindB), NoIndex);
    ASSERT_NE(mesh->FormQuad(behindA), NoIndex);
    const uint32_t a = edge(0, 1), b = edge(0, 2);
    for (uint32_t e : {a, b, edge(1, 6), edge(5, 2)}) mesh->SetFrontLevel(e, 1);
    for (uint32_t e : {edge(3, 6), edge(5, 3)}) mesh->SetFrontLevel(e, 0);
    for (uint32_t e : {a, b, edge(1, 6), edge(5, 2), edge(3, 6), edge(5, 3)})
        mesh->UpdateFrontState(e);
    ASSERT_EQ(CheckQuadMesh(*mesh), "");
    uint32_t neighbour = NoIndex;
    ASSERT_TRUE(mesh->FindSeamNeighbour(a, neighbour));
    EXPECT_EQ(neighbour, b);

    const uint32_t faces = AliveCount(*mesh, 2);
    ASSERT_TRUE(mesh->SeamFrontEdges(a, b));
    EXPECT_EQ(AliveCount(*mesh, 2), faces - 2);
    EXPECT_FALSE(mesh->vertices[2].alive);
    EXPECT_TRUE(mesh->vertices[1].alive);
    EXPECT_FALSE(mesh->edges[b].alive);
    EXPECT_FALSE(mesh->IsFrontEdge(a));
    EXPECT_TRUE(mesh->IsBetweenQuads(a));
    // A lies between the two ends it replaced.
    EXPECT_NEAR(mesh->vertices[1].position[1], ay, 1.0f);
    EXPECT_LT(std::fabs(mesh->vertices[1].position[0]), std::fabs(ax) + 1e-4f);
    EXPECT_EQ(CheckQuadMesh(*mesh), "");
}

// --- Small loops ---------------------------------------------------------------

TEST(QuadRemeshLoops, LoopsOfThreeAndFourCloseAndLongerOnesDoNot)
{
    {
        // A square of four front edges over two triangles: one quad.
        auto mesh = RemeshHandMesh({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{0, 1, 2}, {0, 2, 3}},
                                   {0, 1, 1, 2, 2, 3, 3, 0});
        mesh->InitFront();
        const uint32_t e = mesh->PopFront();
        EXPECT_EQ(mesh->FrontLoopLength(e, false), 4u);
        EXPECT_TRUE(mesh->CloseSmallLoop(e));
        EXPECT_EQ(mesh->faces.back().CornerCount(), 4u);
        EXPECT_TRUE(mesh->faces.back().IsQuad());
        EXPECT_EQ(AliveCount(*mesh, 2), 1u);
        EXPECT_TRUE(mesh->front.empty());
        EXPECT_EQ(CheckQuadMesh(*mesh), "");
    }
    {
        // A triangle with an inner point: one closed triangle.
        auto mesh = RemeshHandMesh({{0, 0}, {10, 0}, {5, 9}, {5, 3}},
                                   {{0, 1, 3}, {1, 2, 3}, {2, 0, 3}}, {0, 1, 1, 2, 2, 0});
        mesh->InitFront();
        const uint32_t e = mesh->PopFront();
        EXPECT_TRUE(mesh->CloseSmallLoop(e));
        EXPECT_TRUE(mesh->faces.back().IsTriangle());
        EXPECT_TRUE(mesh->faces.back().closed);
        EXPECT_EQ(AliveCount(*mesh, 2), 1u);
        EXPECT_FALSE(mesh->vertices[3].alive);
        EXPECT_TRUE(mesh->front.empty());
        EXPECT_EQ(CheckQuadMesh(*mesh), "");
    }
    {
        // A pentagon fan: not closed here.
        auto mesh = RemeshHandMesh({{0, 0}, {10, 0}, {13, 9}, {5, 15}, {-3, 9}, {5, 6}},
                                   {{0, 1, 5}, {1, 2, 5}, {2, 3, 5}, {3, 4, 5}, {4, 0, 5}},
                                   {0, 1, 1, 2, 2, 3, 3, 4, 4, 0});
        mesh->InitFront();
        const uint32_t e = mesh->PopFront();
        EXPECT_EQ(mesh->FrontLoopLength(e, false), NoIndex);
        EXPECT_EQ(mesh->FrontLoopLength(e, true), 5u);
        EXPECT_FALSE(mesh->CloseSmallLoop(e));
        EXPECT_EQ(AliveCount(*mesh, 2), 5u);
        mesh->PushFront(e);
        EXPECT_EQ(CheckQuadMesh(*mesh), "");
    }
}

// --- Clean-up and compaction -----------------------------------------------

TEST(QuadRemeshCleanUp, ADoubletGoesAndCompactionLeavesDenseIndices)
{
    // Two quads of a square share the inner vertex 4 and nothing else: its
    // only edges run to 0 and 2.
    auto mesh =
        RemeshHandMesh({{0, 0}, {20, 0}, {20, 20}, {0, 20}, {11, 9}},
                       {{0, 1, 4}, {1, 2, 4}, {0, 4, 3}, {4, 2, 3}}, {0, 1, 1, 2, 2, 3, 3, 0});
    const auto edge = [&](uint32_t a, uint32_t b) { return mesh->FindEdge(a, b); };
    const uint32_t first[4] = {edge(0, 1), edge(1, 2), edge(2, 4), edge(4, 0)};
    const uint32_t second[4] = {edge(0, 4), edge(4, 2), edge(2, 3), edge(3, 0)};
    ASSERT_NE(mesh->FormQuad(first), NoIndex);
    ASSERT_NE(mesh->FormQuad(second), NoIndex);
    ASSERT_EQ(mesh->vertices[4].edges.size(), 2u);
    ASSERT_EQ(CheckQuadMesh(*mesh), "");
    EXPECT_TRUE(mesh->RemoveDoublets());
    EXPECT_FALSE(mesh->vertices[4].alive);
    EXPECT_EQ(AliveCount(*mesh, 2), 1u);
    EXPECT_EQ(CheckQuadMesh(*mesh), "");
    EXPECT_FALSE(mesh->RemoveDoublets());

    const uint32_t v = AliveCount(*mesh, 0), e = AliveCount(*mesh, 1), f = AliveCount(*mesh, 2);
    mesh->Compact();
    ASSERT_EQ(mesh->vertices.size(), v);
    ASSERT_EQ(mesh->edges.size(), e);
    ASSERT_EQ(mesh->faces.size(), f);
    EXPECT_EQ(CheckQuadMesh(*mesh), "");
    const QuadFace& quad = mesh->faces[0];
    EXPECT_TRUE(quad.IsQuad());
    for (uint32_t k = 0; k < 4; ++k) {
        EXPECT_LT(quad.vertex[k], v);
        EXPECT_LT(quad.edge[k], e);
        EXPECT_EQ(quad.vertex[k], k) << "the corners keep their order";
    }
    for (const QuadEdge& x : mesh->edges) {
        EXPECT_LT(x.vertex[0], x.vertex[1]);
        EXPECT_LT(x.face[0], f);
    }
}

TEST(QuadRemeshCleanUp, AValenceThreePairBecomesTwoQuads)
{
    // Four quads round the edge a-b (0-1) in a hexagon; every far end has
    // three edges, so the sums tie and the shorter diagonal wins, or with
    // equal lengths the second spokes' (3-4).
    struct Case {
        float lowRightY;
        uint32_t joined[2];
    };
    for (const Case& c : {Case{-12, {3, 4}}, Case{-10, {2, 5}}}) {
        SCOPED_TRACE(c.lowRightY);
        auto mesh = RemeshHandMesh(
            {{-5, 0}, {5, 0}, {-8, 12}, {8, 12}, {-8, -12}, {8, c.lowRightY}, {-20, 0}, {20, 0}},
            {{0, 1, 3},
             {0, 3, 2},
             {1, 0, 4},
             {1, 4, 5},
             {0, 2, 6},
             {0, 6, 4},
             {1, 5, 7},
             {1, 7, 3}},
            {2, 6, 6, 4, 4, 5, 5, 7, 7, 3, 3, 2});
        const auto quad = [&](std::vector<uint32_t> corners) {
            uint32_t sides[4];
            for (uint32_t k = 0; k < 4; ++k)
                sides[k] = mesh->FindEdge(corners[k], corners[(k + 1) % 4]);
            ASSERT_NE(mesh->FormQuad(sides), NoIndex);
        };
        quad({0, 1, 3, 2});
        quad({1, 0, 4, 5});
        quad({0, 2, 6, 4});
        quad({1, 5, 7, 3});
        ASSERT_EQ(CheckQuadMesh(*mesh), "");
        const uint32_t ab = mesh->FindEdge(0, 1);
        EXPECT_TRUE(mesh->RemoveValence3Pairs());
        EXPECT_FALSE(mesh->vertices[0].alive);
        EXPECT_FALSE(mesh->vertices[1].alive);
        EXPECT_EQ(mesh->FindEdge(c.joined[0], c.joined[1]), ab) << "the edge itself joins the pair";
        EXPECT_EQ(AliveCount(*mesh, 2), 2u);
        for (const QuadFace& f : mesh->faces)
            if (f.alive) EXPECT_TRUE(f.IsQuad());
        EXPECT_EQ(CheckQuadMesh(*mesh), "");
    }
}

TEST(QuadRemeshFront, AnEdgeThatAlwaysFailsIsDroppedAtTheBound)
{
    // A square whose four front edges enclose a closed triangle: the loop of
    // four can never be formed, so every edge is postponed again and again.
    auto mesh = RemeshHandMesh(
        {{0, 0}, {30, 0}, {30, 30}, {0, 30}, {10, 10}, {20, 10}, {15, 20}},
        {{0, 1, 4}, {1, 5, 4}, {1, 2, 5}, {2, 6, 5}, {2, 3, 6}, {3, 4, 6}, {3, 0, 4}, {4, 5, 6}},
        {0, 1, 1, 2, 2, 3, 3, 0});
    mesh->faces[7].closed = true;
    mesh->InitFront();
    uint32_t steps = 0;
    bool left = false;
    try {
        while (!mesh->front.empty()) {
            mesh->AdvanceFront();
            ASSERT_LT(++steps, 4 * (MeshQuad::kPostponeBound + 2)) << "still postponing";
        }
    } catch (const QuadMeshError&) {
        // A dropped edge leaves its loop open; the remeshing is given up.
        left = true;
    }
    uint32_t dropped = 0;
    for (uint32_t e = 0; e < mesh->edges.size(); ++e)
        if (mesh->edges[e].alive && mesh->edges[e].boundary && !mesh->IsFrontEdge(e)) ++dropped;
    EXPECT_GE(dropped, 1u);
    EXPECT_GE(steps, MeshQuad::kPostponeBound - 1);
    (void)left;
}

// --- Whole meshes ------------------------------------------------------------------

template <typename T> T* RemeshMalloc(const std::vector<T>& v)
{
    T* p = static_cast<T*>(std::malloc(std::max<size_t>(1, v.size()) * sizeof(T)));
    if (!v.empty()) std::memcpy(p, v.data(), v.size() * sizeof(T));
    return p;
}

struct Outline {
    const char* name;
    std::vector<std::vector<RemeshPoint>> loops; // the first the outline, then holes
    std::vector<std::vector<RemeshPoint>> lines; // open inner lines
};

// The mesher's input: every loop and line cut into pieces of at most
// `distance`; holes marked by their centroid.
struct MesherRun {
    std::vector<double> xy;
    std::vector<int> segments;
    std::vector<std::pair<int, int>> loopSegments; // closed-loop segments
    double area = 0.0;                             // outline less holes
    triangulateio in, out;
    ~MesherRun()
    {
        FreeTriangulation(in);
        FreeTriangulation(out);
    }
};

void AddPolyline(MesherRun& run, const std::vector<RemeshPoint>& pts, bool closed, double distance)
{
    const int first = int(run.xy.size() / 2);
    const size_t n = pts.size();
    const size_t spans = closed ? n : n - 1;
    int count = 0;
    for (size_t k = 0; k < spans; ++k) {
        const RemeshPoint a = pts[k], b = pts[(k + 1) % n];
        const int parts =
            std::max(1, int(std::ceil(std::hypot(b.x - a.x, b.y - a.y) / distance - 1e-6)));
        for (int s = 0; s < parts; ++s) {
            const double t = double(s) / parts;
            run.xy.push_back(a.x + t * (b.x - a.x));
            run.xy.push_back(a.y + t * (b.y - a.y));
            ++count;
        }
    }
    if (!closed) {
        run.xy.push_back(pts.back().x);
        run.xy.push_back(pts.back().y);
        ++count;
    }
    const int segs = closed ? count : count - 1;
    for (int k = 0; k < segs; ++k) {
        const int a = first + k, b = first + (k + 1) % count;
        run.segments.insert(run.segments.end(), {a, b});
        if (closed) run.loopSegments.emplace_back(std::min(a, b), std::max(a, b));
    }
}

double LoopArea(const std::vector<RemeshPoint>& pts)
{
    double s = 0.0;
    for (size_t k = 0; k < pts.size(); ++k) {
        const RemeshPoint a = pts[k], b = pts[(k + 1) % pts.size()];
        s += double(a.x) * b.y - double(a.y) * b.x;
    }
    return 0.5 * std::fabs(s);
}

void RunMesher(MesherRun& run, const Outline& outline, double distance)
{
    for (size_t k = 0; k < outline.loops.size(); ++k) {
        AddPolyline(run, outline.loops[k], true, distance);
        run.area += (k == 0 ? 1.0 : -1.0) * LoopArea(outline.loops[k]);
    }
    for (const auto& line : outline.lines) AddPolyline(run, line, false, distance);
    std::vector<double> holes;
    for (size_t k = 1; k < outline.loops.size(); ++k) {
        double cx = 0, cy = 0;
        for (const RemeshPoint& p : outline.loops[k]) cx += p.x, cy += p.y;
        holes.push_back(cx / double(outline.loops[k].size()));
        holes.push_back(cy / double(outline.loops[k].size()));
    }
    run.in.pointlist = RemeshMalloc(run.xy);
    run.in.numberofpoints = int(run.xy.size() / 2);
    run.in.segmentlist = RemeshMalloc(run.segments);
    run.in.numberofsegments = int(run.segments.size() / 2);
    if (!holes.empty()) {
        run.in.holelist = RemeshMalloc(holes);
        run.in.numberofholes = int(holes.size() / 2);
    }
    char switches[64];
    std::snprintf(switches, sizeof switches, "pa%fzenYY", 0.4330127 * distance * distance);
    triangulate(switches, &run.in, &run.out, nullptr);
}

Vector2 At(const QuadDominantResult& r, uint32_t v) { return r.positions[v]; }

double Cross(const Vector2& o, const Vector2& a, const Vector2& b)
{
    return (double(a.x) - o.x) * (double(b.y) - o.y) - (double(a.y) - o.y) * (double(b.x) - o.x);
}

bool ProperCross(const Vector2& a, const Vector2& b, const Vector2& c, const Vector2& d)
{
    return Cross(a, b, c) * Cross(a, b, d) < 0 && Cross(c, d, a) * Cross(c, d, b) < 0;
}

double AngleAtCorner(const Vector2& prev, const Vector2& at, const Vector2& next)
{
    const double ux = prev.x - at.x, uy = prev.y - at.y, wx = next.x - at.x, wy = next.y - at.y;
    return std::atan2(std::fabs(ux * wy - uy * wx), ux * wx + uy * wy);
}

// Everything a remeshed piece must be, as geometry; the quad share and the
// smallest angle are written to the test log.
void ExpectSoundQuadMesh(const MesherRun& run, const QuadDominantResult& r, const char* name,
                         double distance, double quadFloor = 0.7)
{
    SCOPED_TRACE(std::string(name) + " at " + std::to_string(distance));
    const uint32_t inputPoints = uint32_t(run.in.numberofpoints);
    ASSERT_GE(r.positions.size(), inputPoints);
    for (uint32_t v = 0; v < inputPoints; ++v) {
        ASSERT_EQ(r.positions[v].x, float(run.in.pointlist[2 * v])) << v;
        ASSERT_EQ(r.positions[v].y, float(run.in.pointlist[2 * v + 1])) << v;
    }
    ASSERT_EQ(r.quads.size(), size_t(r.quadCount) * 4);
    uint32_t triangleFaces = 0, quadFaces = 0;
    double area = 0.0, smallest = 10.0;
    std::map<std::pair<uint32_t, uint32_t>, int> directed;
    for (uint32_t f = 0; f < r.quadCount; ++f) {
        const uint32_t* c = &r.quads[4 * f];
        const bool triangle = c[3] == c[2];
        const uint32_t n = triangle ? 3 : 4;
        triangleFaces += triangle, quadFaces += !triangle;
        for (uint32_t k = 0; k < n; ++k) {
            ASSERT_LT(c[k], r.positions.size());
            for (uint32_t j = 0; j < k; ++j) ASSERT_NE(c[j], c[k]) << "face " << f;
            ++directed[{c[k], c[(k + 1) % n]}];
        }
        double twice = 0.0;
        for (uint32_t k = 0; k < n; ++k)
            twice += Cross(Vector2(0, 0), At(r, c[k]), At(r, c[(k + 1) % n]));
        ASSERT_GT(twice, 0.0) << "face " << f;
        area += 0.5 * twice;
        if (!triangle) {
            ASSERT_FALSE(ProperCross(At(r, c[0]), At(r, c[1]), At(r, c[2]), At(r, c[3])))
                << "face " << f;
            ASSERT_FALSE(ProperCross(At(r, c[1]), At(r, c[2]), At(r, c[3]), At(r, c[0])))
                << "face " << f;
        }
        for (uint32_t k = 0; k < n; ++k)
            smallest = std::min(smallest, AngleAtCorner(At(r, c[(k + n - 1) % n]), At(r, c[k]),
                                                        At(r, c[(k + 1) % n])));
    }
    ASSERT_EQ(r.triangleCount, 2 * r.quadCount - triangleFaces);
    ASSERT_EQ(r.triangles.size(), size_t(r.triangleCount) * 3);
    for (uint32_t t = 0; t < r.triangleCount; ++t) {
        const uint32_t* c = &r.triangles[3 * t];
        ASSERT_GT(Cross(At(r, c[0]), At(r, c[1]), At(r, c[2])), 0.0) << "triangle " << t;
    }
    // Conforming: each directed side once, and an undirected side held by
    // one face exactly when it is a side of the outline or of a hole.
    std::set<std::pair<uint32_t, uint32_t>> single;
    for (const auto& [side, count] : directed) {
        ASSERT_EQ(count, 1) << side.first << "-" << side.second;
        if (!directed.count({side.second, side.first}))
            single.insert({std::min(side.first, side.second), std::max(side.first, side.second)});
    }
    const std::set<std::pair<uint32_t, uint32_t>> loops(run.loopSegments.begin(),
                                                        run.loopSegments.end());
    EXPECT_TRUE(single == loops);
    for (size_t s = 0; s < run.segments.size(); s += 2) {
        const uint32_t a = uint32_t(run.segments[s]), b = uint32_t(run.segments[s + 1]);
        EXPECT_TRUE(directed.count({a, b}) || directed.count({b, a}))
            << "segment " << a << "-" << b;
    }
    EXPECT_NEAR(area, run.area, 1e-4 * run.area);
    const double share = double(quadFaces) / double(std::max(1u, r.quadCount));
    EXPECT_GE(share, quadFloor);
    std::printf("[quad mesh] %s at %.0f mm: %u faces, %.1f %% quads, smallest angle %.1f degrees\n",
                name, distance, r.quadCount, 100.0 * share, smallest * 180.0 / M_PI);
}

const Outline kRemeshOutlines[] = {
    {"rectangle", {{{0, 0}, {200, 0}, {200, 100}, {0, 100}}}, {}},
    {"rectangle with a hole",
     {{{0, 0}, {200, 0}, {200, 120}, {0, 120}}, {{70, 40}, {70, 80}, {130, 80}, {130, 40}}},
     {}},
    {"strap", {{{0, 0}, {20, 0}, {20, 600}, {0, 600}}}, {}},
    {"bodice front",
     {{{0, 0}, {220, 0}, {230, 300}, {180, 420}, {150, 470}, {60, 480}, {40, 440}, {0, 450}}},
     {{{60, 10}, {80, 160}, {100, 10}}, {{120, 200}, {200, 210}}}},
    {"sleeve",
     {{{0, 0},
       {260, 0},
       {300, 380},
       {270, 440},
       {200, 480},
       {130, 490},
       {60, 470},
       {20, 420},
       {-40, 380}}},
     {}},
    {"skirt panel with a pocket hole",
     {{{0, 0}, {380, 0}, {320, 600}, {60, 600}}, {{120, 300}, {120, 380}, {200, 380}, {200, 300}}},
     {{{40, 100}, {340, 100}}}},
};

TEST(QuadRemeshWhole, OutlinesBecomeSoundQuadDominantMeshes)
{
    for (const Outline& outline : kRemeshOutlines)
        for (double distance : {20.0, 8.0}) {
            MesherRun run;
            RunMesher(run, outline, distance);
            ASSERT_GT(run.out.numberoftriangles, 0);
            QuadDominantResult result;
            BuildQuadDominantMesh(result, uint32_t(run.out.numberofpoints), run.out.pointlist,
                                  uint32_t(run.out.numberoftriangles), run.out.trianglelist,
                                  uint32_t(run.in.numberofsegments), run.in.segmentlist);
            ExpectSoundQuadMesh(run, result, outline.name, distance);
        }
}

// FNV-1a over the result's positions, triangles and quads.
uint32_t ResultDigest(const QuadDominantResult& r)
{
    uint32_t h = 2166136261u;
    const auto hash = [&h](const void* data, size_t bytes) {
        const auto* b = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < bytes; ++i) h = (h ^ b[i]) * 16777619u;
    };
    hash(r.positions.data(), r.positions.size() * sizeof(Vector2));
    hash(r.triangles.data(), r.triangles.size() * sizeof(uint32_t));
    hash(r.quads.data(), r.quads.size() * sizeof(uint32_t));
    return h;
}

// The remesher's result, to the bit, as it was before its steps were made
// faster: a change of method only must leave every outline's mesh as it was.
TEST(QuadRemeshWhole, EveryOutlinesMeshIsTheOneKeptFromBefore)
{
    const struct {
        double distance;
        uint32_t vertices, faces, digest;
    } kept[][2] = {
        {{20, 68, 52, 0x08f56a6cu}, {5, 1105, 1047, 0x76bb0d6bu}},
        {{20, 81, 61, 0xc47794a0u}, {5, 1217, 1137, 0x7a6a5f56u}},
        {{20, 62, 30, 0x877aeb2eu}, {5, 605, 480, 0x48774c30u}},
        {{20, 394, 359, 0x262a033cu}, {5, 5723, 5600, 0xcf61213eu}},
        {{20, 525, 485, 0x635e32e6u}, {5, 7950, 7816, 0xda6ce932u}},
        {{20, 683, 631, 0x7202a63eu}, {5, 10294, 10093, 0x700a8700u}},
    };
    static_assert(sizeof kept / sizeof kept[0] ==
                      sizeof kRemeshOutlines / sizeof kRemeshOutlines[0],
                  "one row an outline");
    for (size_t k = 0; k < sizeof kept / sizeof kept[0]; ++k)
        for (const auto& expected : kept[k]) {
            SCOPED_TRACE(std::string(kRemeshOutlines[k].name) + " at " +
                         std::to_string(expected.distance));
            MesherRun run;
            RunMesher(run, kRemeshOutlines[k], expected.distance);
            QuadDominantResult result;
            BuildQuadDominantMesh(result, uint32_t(run.out.numberofpoints), run.out.pointlist,
                                  uint32_t(run.out.numberoftriangles), run.out.trianglelist,
                                  uint32_t(run.in.numberofsegments), run.in.segmentlist);
            EXPECT_EQ(result.positions.size(), expected.vertices);
            EXPECT_EQ(result.quadCount, expected.faces);
            EXPECT_EQ(ResultDigest(result), expected.digest);
        }
}

// The fine particle distance of the whole-mesh comparisons: 8 mm for the
// small pieces, 14 mm for the large ones (over 5 dm2), whose vertices at 8 mm
// are three times as many of the same kinds; at 14 mm they still have 60
// to 140 front edges and hundreds of triangles at level 6.
double FineDistance(const Outline& outline)
{
    return LoopArea(outline.loops[0]) > 5e4 ? 14.0 : 8.0;
}

// Advances the front until the level is reached or the front is done.
void AdvanceToLevel(MeshQuad& mesh, uint32_t level)
{
    while (!mesh.front.empty() && mesh.currentLevel < level) mesh.AdvanceFront();
}

// The level's whole-mesh smoothing on its flat lists against the per-vertex
// smoothing it stands for, on meshes caught part way through the front (quads,
// triangles, front and boundary vertices): the same positions to the bit.
std::unique_ptr<MeshQuad> RemeshUpToLevel(const MesherRun& run, uint32_t level)
{
    auto mesh = std::make_unique<MeshQuad>();
    for (int i = 0; i < run.out.numberofpoints; ++i)
        mesh->AddVertex(float(run.out.pointlist[2 * i]), float(run.out.pointlist[2 * i + 1]));
    for (int t = 0; t < run.out.numberoftriangles; ++t) {
        const int* c = run.out.trianglelist + 3 * t;
        mesh->AddTriangle(uint32_t(c[0]), uint32_t(c[1]), uint32_t(c[2]));
    }
    mesh->BuildEdges(uint32_t(run.in.numberofsegments), run.in.segmentlist);
    mesh->InitFront();
    mesh->PrepareFront();
    mesh->SmoothAllVertices();
    AdvanceToLevel(*mesh, level);
    return mesh;
}

// Two meshes of every outline at its fine distance carried together from
// level to level:
// a comparison that leaves both alike lets each level start from the same
// mesh on both sides. Stops at a fatal failure.
template <class Compare>
void CompareAtLevels(std::initializer_list<uint32_t> levels, Compare compare)
{
    for (const Outline& outline : kRemeshOutlines) {
        MesherRun run;
        RunMesher(run, outline, FineDistance(outline));
        const auto a = RemeshUpToLevel(run, 0), b = RemeshUpToLevel(run, 0);
        for (uint32_t level : levels) {
            AdvanceToLevel(*a, level);
            AdvanceToLevel(*b, level);
            compare(outline, level, a.get(), b.get());
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
}

TEST(QuadRemeshWhole, TheFlatSmoothingMovesEveryVertexAsTheSmoothingOfEachDoes)
{
    CompareAtLevels({1u, 3u, 6u}, [](const Outline& outline, uint32_t level, MeshQuad* each,
                                     MeshQuad* flat) {
        for (bool includeFront : {false, true}) {
            ASSERT_EQ(each->vertices.size(), flat->vertices.size());
            uint32_t quads = 0, moved = 0;
            for (const QuadFace& f : each->faces) quads += f.IsQuad();
            std::vector<float> before;
            for (const QuadVertex& v : each->vertices)
                before.insert(before.end(), {v.position[0], v.position[1]});
            for (uint32_t v = 0; v < each->vertices.size(); ++v)
                each->SmoothVertex(v, includeFront);
            flat->SmoothEveryVertex(includeFront);
            for (uint32_t v = 0; v < each->vertices.size(); ++v) {
                const float* a = each->vertices[v].position;
                const float* b = flat->vertices[v].position;
                ASSERT_EQ(std::memcmp(a, b, sizeof(float) * 2), 0)
                    << outline.name << " level " << level << " front " << includeFront << " vertex "
                    << v << ": " << a[0] << ", " << a[1] << " against " << b[0] << ", " << b[1];
                moved += a[0] != before[2 * v] || a[1] != before[2 * v + 1];
            }
            // Not a pass that moves nothing, nor one before any quad.
            EXPECT_GT(quads, 0u) << outline.name << " level " << level;
            EXPECT_GT(moved, 0u) << outline.name << " level " << level;
        }
    });
}

// The whole-mesh smoothing's lists kept from pass to pass, made again only
// round what was reached for change (told by the vertex's stamp, each kept
// list checked against the notes of its vertex, edges and faces), against
// lists made afresh every pass: the whole remeshing, level after level, to
// the bit. A change the stamps missed leaves a stale neighbour or corner and
// moves a vertex elsewhere.
TEST(QuadRemeshWhole, KeptSmoothingListsGiveWhatFreshOnesGive)
{
    uint32_t levels = 0;
    uint64_t checked = 0;
    for (const Outline& outline : kRemeshOutlines)
        for (double distance : {20.0, FineDistance(outline)}) {
            MesherRun run;
            RunMesher(run, outline, distance);
            auto kept = RemeshUpToLevel(run, 0);
            auto fresh = RemeshUpToLevel(run, 0);
            fresh->keepFlatLists = false;
            kept->checkKeptLists = true;
            // Read through const views: a read reaches nothing for change, so
            // the kept mesh keeps its lists from level to level as a run does.
            const MeshQuad& keptView = *kept;
            const MeshQuad& freshView = *fresh;
            const auto same = [&](const char* stage) {
                ASSERT_EQ(keptView.vertices.size(), freshView.vertices.size()) << stage;
                for (uint32_t v = 0; v < keptView.vertices.size(); ++v)
                    ASSERT_EQ(std::memcmp(keptView.vertices[v].position,
                                          freshView.vertices[v].position, sizeof(float) * 2),
                              0)
                        << outline.name << " at " << distance << " " << stage << " vertex " << v;
                ASSERT_EQ(keptView.faces.size(), freshView.faces.size()) << stage;
                for (size_t f = 0; f < keptView.faces.size(); ++f)
                    ASSERT_TRUE(std::equal(keptView.faces[f].vertex, keptView.faces[f].vertex + 4,
                                           freshView.faces[f].vertex))
                        << outline.name << " " << stage << " face " << f;
            };
            while (!kept->front.empty()) {
                ASSERT_FALSE(fresh->front.empty());
                const uint32_t level = kept->currentLevel;
                kept->AdvanceFront();
                fresh->AdvanceFront();
                if (kept->currentLevel != level) {
                    ++levels;
                    same("level change");
                }
            }
            EXPECT_TRUE(fresh->front.empty());
            kept->CleanUp();
            fresh->CleanUp();
            same("clean-up");
            checked += kept->keptListChecks;
        }
    std::printf("[kept lists] %llu kept lists checked\n", (unsigned long long)checked);
    EXPECT_GT(levels, 20u);
    EXPECT_GT(checked, 1000u);
}

// The main step's judgements round its new quad, left to wait and made
// late only where the judgement round the new face does not make them again
// (on the positions undone to what they were, or at once before a swap),
// against judgements made at once: the same edge taken at every step, and
// the same states, positions and faces at every level change and at the end.
TEST(QuadRemeshWhole, JudgementsLeftToWaitGiveWhatJudgementsAtOnceGive)
{
    uint64_t spared = 0, late = 0;
    for (const Outline& outline : kRemeshOutlines)
        for (double distance : {20.0, FineDistance(outline)}) {
            MesherRun run;
            RunMesher(run, outline, distance);
            auto waiting = RemeshUpToLevel(run, 0);
            auto atOnce = RemeshUpToLevel(run, 0);
            atOnce->judgeAroundQuadOnce = false;
            const auto same = [&](const char* stage) {
                const MeshQuad& a = *waiting;
                const MeshQuad& b = *atOnce;
                ASSERT_EQ(a.edges.size(), b.edges.size()) << stage;
                for (uint32_t e = 0; e < a.edges.size(); ++e)
                    ASSERT_TRUE(a.edges[e].state == b.edges[e].state &&
                                a.edges[e].level == b.edges[e].level)
                        << outline.name << " at " << distance << " " << stage << " edge " << e;
                ASSERT_EQ(a.vertices.size(), b.vertices.size()) << stage;
                for (uint32_t v = 0; v < a.vertices.size(); ++v)
                    ASSERT_EQ(std::memcmp(a.vertices[v].position, b.vertices[v].position,
                                          sizeof(float) * 2),
                              0)
                        << outline.name << " at " << distance << " " << stage << " vertex " << v;
                ASSERT_EQ(a.faces.size(), b.faces.size()) << stage;
                for (size_t f = 0; f < a.faces.size(); ++f)
                    ASSERT_TRUE(std::equal(a.faces[f].vertex, a.faces[f].vertex + 4,
                                           b.faces[f].vertex))
                        << outline.name << " " << stage << " face " << f;
            };
            while (!waiting->front.empty()) {
                ASSERT_FALSE(atOnce->front.empty());
                const uint32_t level = waiting->currentLevel;
                ASSERT_EQ(waiting->AdvanceFront(), atOnce->AdvanceFront())
                    << outline.name << " at " << distance;
                if (waiting->currentLevel != level) {
                    same("level change");
                    if (::testing::Test::HasFatalFailure()) return;
                }
            }
            EXPECT_TRUE(atOnce->front.empty());
            same("end");
            EXPECT_EQ(atOnce->judgementsSpared + atOnce->judgementsMadeLate, 0u);
            spared += waiting->judgementsSpared, late += waiting->judgementsMadeLate;
        }
    std::printf("[judgements round a quad] %llu spared, %llu made late\n",
                (unsigned long long)spared, (unsigned long long)late);
    EXPECT_GT(spared, 1000u);
    EXPECT_GT(late, 0u);
}

// Whole remeshings of every outline at 20 and 14 mm, each mesh set by
// `check` to check its shortcuts before the front advances (a wrong answer
// fails the remesher's check) and read by `count` after.
template <class Check, class Count> void AdvanceWholeChecked(Check check, Count count)
{
    for (const Outline& outline : kRemeshOutlines)
        for (double distance : {20.0, 14.0}) {
            MesherRun run;
            RunMesher(run, outline, distance);
            auto mesh = RemeshUpToLevel(run, 0);
            check(*mesh);
            ASSERT_NO_THROW({
                while (!mesh->front.empty()) mesh->AdvanceFront();
            }) << outline.name
               << " at " << distance;
            count(*mesh);
        }
}

// The side edges' parity test reads its chain off the loop it has just
// counted instead of walking it again, and the count takes each step along
// the loop off a table of steps wherever nothing round the step's corner has
// changed since; every such answer and step is checked against the walk
// over whole remeshings.
TEST(QuadRemeshWhole, TheRecordedLoopGivesTheChainTheWalkGives)
{
    uint64_t uses = 0, steps = 0;
    AdvanceWholeChecked([](MeshQuad& mesh) { mesh.checkLoopRecords = true; },
                        [&](const MeshQuad& mesh) {
                            uses += mesh.loopRecordUses, steps += mesh.loopTableSteps;
                        });
    std::printf("[loop record] %llu chains read off the record, %llu loop steps off the table\n",
                (unsigned long long)uses, (unsigned long long)steps);
    EXPECT_GT(uses, 50u);
    EXPECT_GT(steps, 1000u);
}

// A front state sums its angles off the turn its step to each neighbour has
// just walked (deciding most sums from bounds on each angle's cosine, without
// acos), the judgement round a new face takes its steps along the
// front from the judgements it has made, a step from a corner with two
// front edges goes to the other one without turning round the corner, a
// turn round a corner goes from face to face across the edges it passes, a
// level's end judges the edges of the heap alone, and the heap compares the
// keys it keeps beside its entries, and the judgements round a new quad
// made late: every such answer is checked against a fresh walk (the scan of
// every edge, the edges' own keys at every pop, the judgement made at once)
// over whole remeshings.
TEST(QuadRemeshWhole, FrontStatesAndStepsTakenOverGiveWhatFreshWalksGive)
{
    uint64_t angles = 0, summed = 0, steps = 0, turns = 0, fans = 0, levels = 0, pops = 0;
    uint64_t late = 0;
    AdvanceWholeChecked([](MeshQuad& mesh) { mesh.checkFrontShortcuts = true; },
                        [&](const MeshQuad& mesh) {
                            angles += mesh.frontAngleShortcuts, steps += mesh.frontStepShortcuts;
                            summed += mesh.frontAnglesSummed, late += mesh.judgementsMadeLate;
                            turns += mesh.frontTurnShortcuts, fans += mesh.frontFanTurns;
                            levels += mesh.frontJudgementsListed, pops += mesh.frontKeyChecks;
                        });
    std::printf("[front shortcuts] %llu angles (%llu summed with acos), %llu steps taken over, "
                "%llu corner steps, %llu turns, %llu level ends, %llu pops, %llu judgements made "
                "late\n",
                (unsigned long long)angles, (unsigned long long)summed, (unsigned long long)steps,
                (unsigned long long)turns, (unsigned long long)fans, (unsigned long long)levels,
                (unsigned long long)pops, (unsigned long long)late);
    EXPECT_GT(angles, 1000u);
    EXPECT_GT(steps, 1000u);
    EXPECT_GT(turns, 1000u);
    EXPECT_GT(fans, 1000u);
    EXPECT_GT(levels, 20u);
    EXPECT_GT(pops, 1000u);
    EXPECT_GT(late, 0u);
}

// The level change's front smoothing smooths each front vertex's
// neighbours off the lists the level's smoothing has just made, until a swap
// changes the topology: every such smoothing is checked against SmoothVertex
// on the same positions over whole remeshings.
TEST(QuadRemeshWhole, NeighboursSmoothedOffTheListsMoveAsTheirOwnSmoothingDoes)
{
    uint64_t listed = 0;
    AdvanceWholeChecked([](MeshQuad& mesh) { mesh.checkListedSmoothing = true; },
                        [&](const MeshQuad& mesh) { listed += mesh.listedSmoothings; });
    std::printf("[listed smoothing] %llu neighbours smoothed off the lists\n",
                (unsigned long long)listed);
    EXPECT_GT(listed, 1000u);
}

// One change each, noted only on the element changed (the vertex, one of
// its edges, one of its faces), between two passes on kept lists: the second
// pass sees it as a pass on fresh lists does.
TEST(QuadRemeshWhole, KeptSmoothingListsSeeAChangeToAVertexAnEdgeOrAFace)
{
    MesherRun run;
    RunMesher(run, kRemeshOutlines[1], 8.0);
    for (int change = 0; change < 3; ++change) {
        auto probe = RemeshUpToLevel(run, 2);
        auto kept = RemeshUpToLevel(run, 2);
        auto fresh = RemeshUpToLevel(run, 2);
        fresh->keepFlatLists = false;
        for (MeshQuad* m : {probe.get(), kept.get(), fresh.get()}) m->SmoothEveryVertex(false);
        // A vertex off the front that the next pass moves, with a triangle.
        std::vector<float> before;
        for (const QuadVertex& v : probe->vertices)
            before.insert(before.end(), {v.position[0], v.position[1]});
        probe->SmoothEveryVertex(false);
        uint32_t v = NoIndex, face = NoIndex, edge = NoIndex;
        for (uint32_t i = 0; i < probe->vertices.size() && v == NoIndex; ++i) {
            const QuadVertex& x = probe->vertices[i];
            if (!x.alive || probe->IsFrontVertex(i) || probe->IsBoundaryVertex(i)) continue;
            if (x.position[0] == before[2 * i] && x.position[1] == before[2 * i + 1]) continue;
            for (uint32_t f : x.faces)
                if (probe->faces[f].IsTriangle()) v = i, face = f, edge = *x.edges.begin();
        }
        ASSERT_NE(v, NoIndex);
        // Read through a const view: a plain access counts as a change.
        const MeshQuad& view = *kept;
        const float start[2] = {view.vertices[v].position[0], view.vertices[v].position[1]};
        bool threw[2] = {false, false};
        int k = 0;
        for (MeshQuad* m : {kept.get(), fresh.get()}) {
            if (change == 0) m->vertices[v].alive = false;
            if (change == 1) m->edges[edge].level = 0; // on the front: not moved
            if (change == 2) {
                QuadFace& t = m->faces[face];
                for (uint32_t& c : t.vertex)
                    if (c != v && c != NoIndex) {
                        c = uint32_t(m->vertices.size()) + 5; // a corner past the end
                        break;
                    }
            }
            try {
                m->SmoothEveryVertex(false);
            } catch (const QuadMeshError&) {
                threw[k] = true;
            }
            ++k;
        }
        EXPECT_EQ(threw[0], threw[1]) << "change " << change;
        EXPECT_EQ(threw[1], change == 2) << "change " << change;
        if (change < 2) {
            for (const MeshQuad* m : {kept.get(), fresh.get()}) {
                EXPECT_TRUE(m->vertices[v].position[0] == start[0] &&
                            m->vertices[v].position[1] == start[1])
                    << "change " << change;
            }
        }
    }
}

// The forward limit that passes faces by against every face's limits, on
// meshes part way through: wherever the limit holds a move of length f back
// (within 0.01 L of it) it is MoveLimits' highest to the bit, and elsewhere
// it lets the move go as that one does. Lengths on both sides of each
// vertex's own limits, where a face passed by wrongly would show.
TEST(QuadRemeshWhole, TheForwardLimitHoldsAMoveBackAsEveryFaceDoes)
{
    // The limits leave the mesh as it is: one mesh an outline serves both
    // levels.
    for (const Outline& outline : kRemeshOutlines) {
        MesherRun run;
        RunMesher(run, outline, FineDistance(outline));
        auto mesh = RemeshUpToLevel(run, 0);
        for (uint32_t level : {1u, 4u}) {
            AdvanceToLevel(*mesh, level);
            const float L = mesh->meanBoundaryLength;
            uint32_t held = 0, checked = 0;
            for (uint32_t v = 0; v < mesh->vertices.size(); ++v) {
                if (!mesh->vertices[v].alive || mesh->vertices[v].faces.empty()) continue;
                for (int a = 0; a < 16; ++a) {
                    const float angle = 0.3926991f * float(a) + 0.1f;
                    const float u[2] = {std::cos(angle), std::sin(angle)};
                    float lim[2];
                    mesh->MoveLimits(v, u, lim);
                    float lengths[14] = {0.0f, 1e-3f * L, 0.2f * L, L, 3.0f * L};
                    int count = 5;
                    if (lim[1] < 1e6f)
                        for (float d : {-1e-3f, 0.0f, 1e-3f}) {
                            const float f = lim[1] - 0.01f * L + d * L;
                            if (f < 0.0f) continue;
                            lengths[count++] = f;
                            lengths[count++] = std::nextafter(f, 0.0f);
                            lengths[count++] = std::nextafter(f, 1e9f);
                        }
                    for (int i = 0; i < count; ++i) {
                        const float f = lengths[i];
                        const float forward = mesh->ForwardMoveLimit(v, u, f);
                        ++checked;
                        if (lim[1] - f > 0.01f * L) {
                            EXPECT_GT(forward - f, 0.01f * L)
                                << outline.name << " vertex " << v << " length " << f;
                        } else {
                            ++held;
                            EXPECT_EQ(std::memcmp(&forward, &lim[1], sizeof(float)), 0)
                                << outline.name << " vertex " << v << " length " << f << ": "
                                << forward << " against " << lim[1];
                        }
                    }
                }
            }
            EXPECT_GT(held, 0u) << outline.name;
            EXPECT_GT(checked, held) << outline.name;
        }
    }
}

// The level change as written out step by step (each vertex smoothed, the
// front vertices three times each, every edge judged again) against
// FinishLevel with its flat lists: the same positions, faces and front.
TEST(QuadRemeshWhole, TheLevelChangeGivesWhatItsStepsOneByOneGive)
{
    CompareAtLevels({1u, 3u, 6u}, [](const Outline& outline, uint32_t level, MeshQuad* steps,
                                     MeshQuad* finish) {
        const uint32_t count = uint32_t(steps->vertices.size());
        for (uint32_t v = 0; v < count; ++v) steps->SmoothVertex(v, false);
        for (uint32_t v = 0; v < count; ++v)
            for (int k = 0; k < 3; ++k) steps->SmoothFrontVertex(v);
        for (uint32_t e = 0; e < steps->edges.size(); ++e) steps->UpdateFrontState(e);
        finish->FinishLevel();
        ASSERT_EQ(finish->vertices.size(), size_t(count));
        for (uint32_t v = 0; v < count; ++v)
            ASSERT_EQ(std::memcmp(steps->vertices[v].position, finish->vertices[v].position,
                                  sizeof(float) * 2),
                      0)
                << outline.name << " level " << level << " vertex " << v;
        ASSERT_EQ(finish->faces.size(), steps->faces.size());
        for (size_t f = 0; f < steps->faces.size(); ++f)
            ASSERT_TRUE(std::equal(steps->faces[f].vertex, steps->faces[f].vertex + 4,
                                   finish->faces[f].vertex))
                << outline.name << " level " << level << " face " << f;
        ASSERT_EQ(finish->edges.size(), steps->edges.size());
        for (size_t e = 0; e < steps->edges.size(); ++e) {
            const QuadEdge &a = steps->edges[e], &b = finish->edges[e];
            ASSERT_TRUE(a.vertex[0] == b.vertex[0] && a.vertex[1] == b.vertex[1] &&
                        a.state == b.state && a.level == b.level)
                << outline.name << " level " << level << " edge " << e;
        }
        EXPECT_EQ(finish->front, steps->front) << outline.name << " level " << level;
    });
}

// Random star-shaped outlines, some with a hole: the remesher either gives a
// sound mesh or leaves through its error; nothing else.
TEST(QuadRemeshWhole, RandomOutlinesGiveSoundMeshesOrTheError)
{
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int sound = 0, refused = 0;
    for (int c = 0; c < 16; ++c) {
        Outline outline{"random", {}, {}};
        const int corners = 5 + int(unit(random) * 9);
        std::vector<RemeshPoint> loop;
        for (int k = 0; k < corners; ++k) {
            const float angle =
                2.0f * float(M_PI) * (float(k) + 0.6f * unit(random)) / float(corners);
            const float radius = 80.0f + 120.0f * unit(random);
            loop.push_back({radius * std::cos(angle), radius * std::sin(angle)});
        }
        outline.loops.push_back(loop);
        if (c % 3 == 0) outline.loops.push_back({{-20, -20}, {-20, 20}, {20, 20}, {20, -20}});
        const double distance = 6.0 + 14.0 * unit(random);
        MesherRun run;
        RunMesher(run, outline, distance);
        ASSERT_GT(run.out.numberoftriangles, 0);
        QuadDominantResult result;
        try {
            BuildQuadDominantMesh(result, uint32_t(run.out.numberofpoints), run.out.pointlist,
                                  uint32_t(run.out.numberoftriangles), run.out.trianglelist,
                                  uint32_t(run.in.numberofsegments), run.in.segmentlist);
        } catch (const QuadMeshError&) {
            ++refused;
            continue;
        }
        ++sound;
        ExpectSoundQuadMesh(run, result, ("random " + std::to_string(c)).c_str(), distance, 0.5);
    }
    std::printf("[quad mesh] random outlines: %d meshed, %d given up\n", sound, refused);
    EXPECT_GT(sound, refused);
}

TEST(QuadRemeshWhole, QuadsAreSplitAlongTheWiderDiagonalAndStraightCornersTurned)
{
    MesherRun run;
    RunMesher(run, kRemeshOutlines[3], 12.0);
    QuadDominantResult r;
    BuildQuadDominantMesh(r, uint32_t(run.out.numberofpoints), run.out.pointlist,
                          uint32_t(run.out.numberoftriangles), run.out.trianglelist,
                          uint32_t(run.in.numberofsegments), run.in.segmentlist);
    // Every face's triangles in face order: a quad's two along the diagonal
    // through its corners of larger angle sum (ties to c0-c2).
    uint32_t t = 0;
    for (uint32_t f = 0; f < r.quadCount; ++f) {
        const uint32_t* c = &r.quads[4 * f];
        if (c[3] == c[2]) {
            const uint32_t* w = &r.triangles[3 * t++];
            EXPECT_EQ(std::vector<uint32_t>(w, w + 3), std::vector<uint32_t>(c, c + 3));
            continue;
        }
        const uint32_t* w = &r.triangles[3 * t];
        t += 2;
        const std::set<uint32_t> first(w, w + 3), second(w + 3, w + 6);
        // The shared pair of the two triangles is the diagonal used.
        std::vector<uint32_t> diagonal;
        std::set_intersection(first.begin(), first.end(), second.begin(), second.end(),
                              std::back_inserter(diagonal));
        ASSERT_EQ(diagonal.size(), 2u);
        double angle[4], widest = 0.0;
        for (uint32_t k = 0; k < 4; ++k) {
            angle[k] = AngleAtCorner(At(r, c[(k + 3) % 4]), At(r, c[k]), At(r, c[(k + 1) % 4]));
            widest = std::max(widest, angle[k]);
        }
        // Straight corners sit on the list's c0-c2 diagonal; the written split
        // was chosen before the turn, so only convex quads are compared.
        if (widest >= 3.1415) {
            EXPECT_TRUE(angle[0] >= 3.1415 || angle[2] >= 3.1415) << "face " << f;
            continue;
        }
        const bool along02 = angle[0] + angle[2] >= angle[1] + angle[3] - 1e-5;
        const bool along13 = angle[1] + angle[3] >= angle[0] + angle[2] - 1e-5;
        const bool used02 =
            std::set<uint32_t>(diagonal.begin(), diagonal.end()) == std::set<uint32_t>{c[0], c[2]};
        EXPECT_TRUE(used02 ? along02 : along13) << "face " << f;
    }
    EXPECT_EQ(t, r.triangleCount);
}

TEST(QuadRemeshWhole, WithoutSegmentsTheTrianglesAreWrittenAsFaces)
{
    const double xy[] = {0, 0, 10, 0, 10, 10, 0, 10, 5, 4};
    const int corners[] = {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4};
    Mesh2D mesh;
    mesh.quadMode = true;
    BuildQuadDominantMesh(mesh, 5, xy, 4, corners, 0, nullptr);
    EXPECT_TRUE(mesh.quadMode);
    ASSERT_EQ(mesh.vertexCount, 5u);
    EXPECT_EQ(mesh.positions[4].x, 5.0f);
    EXPECT_EQ(mesh.positions[4].y, 4.0f);
    EXPECT_EQ(mesh.triangleCount, 4u);
    EXPECT_EQ(mesh.triangles, std::vector<uint32_t>(corners, corners + 12));
    ASSERT_EQ(mesh.quadCount, 4u);
    EXPECT_EQ(std::vector<uint32_t>(mesh.quads.begin(), mesh.quads.begin() + 4),
              (std::vector<uint32_t>{0, 1, 4, 4}));
    EXPECT_EQ(mesh.quadSides.size(), 32u);
}

TEST(QuadRemeshWhole, APointWithoutTrianglesStaysAVertexWithoutFaces)
{
    const double xy[] = {0, 0, 10, 0, 10, 10, 0, 10, 30, 30};
    const int corners[] = {0, 1, 2, 0, 2, 3};
    const int segments[] = {0, 1, 1, 2, 2, 3, 3, 0};
    QuadDominantResult r;
    BuildQuadDominantMesh(r, 5, xy, 2, corners, 4, segments);
    ASSERT_EQ(r.positions.size(), 5u);
    EXPECT_EQ(r.positions[4].x, 30.0f);
    EXPECT_EQ(r.positions[4].y, 30.0f);
    EXPECT_EQ(r.quadCount, 1u) << "the square's loop of four closed";
    for (uint32_t corner : r.quads) EXPECT_LT(corner, 4u);
}

TEST(QuadRemeshWhole, ASegmentThatIsNoEdgeLeavesThroughTheErrorWithTheMeshUntouched)
{
    const double xy[] = {0, 0, 10, 0, 10, 10, 0, 10};
    const int corners[] = {0, 1, 2, 0, 2, 3};
    const int segments[] = {0, 1, 1, 3}; // 1-3 is no edge of the triangles
    Mesh2D mesh;
    mesh.vertexCount = 1;
    mesh.positions = {Vector2(7, 7)};
    EXPECT_THROW(BuildQuadDominantMesh(mesh, 4, xy, 2, corners, 2, segments), QuadMeshError);
    EXPECT_EQ(mesh.vertexCount, 1u);
    EXPECT_EQ(mesh.quadCount, 0u);
    EXPECT_EQ(mesh.positions.size(), 1u);
}

} // namespace
