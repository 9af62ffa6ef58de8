/*
 * Exercises MeshQuad, which turns a triangle mesh into quads, through its public methods and by
 * reading and setting its fields directly. Small meshes come from HandMesh with known vertex and
 * face numbers, larger ones from TriangulatedSquare, and several tests call InitFront next to give
 * the outline its front levels and heap entries. A step is then run and judged by exact values, by
 * QuadSnapshot where nothing may change, and by CheckQuadMesh, whose empty string means that no
 * fault was found. Tests that set a level, state or flag by hand often put it back before that
 * last check. Random tests use fixed seeds, so a failing step number can be reproduced.
 */
#include "meshing/MeshQuad.h"
#include "meshing/QuadMeshCheck.h"
#include "meshing/Triangulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using namespace Sartorine;

struct QuadPoint {
    float x, y;
};

// Comparing bits is stricter than comparing floats: 0.0f and -0.0f differ here, while a NaN equals
// itself. The copy through memcpy reads the representation without breaking the aliasing rules.
uint32_t FloatBits(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// A mesh of hand-made counter-clockwise triangles; segments become boundary edges.
std::unique_ptr<MeshQuad> HandMesh(const std::vector<QuadPoint>& points,
                                   const std::vector<std::vector<uint32_t>>& triangles,
                                   const std::vector<int>& segments)
{
    auto mesh = std::make_unique<MeshQuad>();
    // Vertices get their indices in the order they are added, so the numbers in the triangles and
    // segments of a test are positions in its point list.
    for (const QuadPoint& p : points) mesh->AddVertex(p.x, p.y);
    for (const auto& t : triangles) mesh->AddTriangle(t[0], t[1], t[2]);
    // The segment list is flat, two vertex indices to a segment: the eight numbers 0, 1, 1, 2, 2,
    // 3, 3, 0 are four segments. Triangles go in first because the edges are derived from their
    // sides.
    mesh->BuildEdges(uint32_t(segments.size() / 2), segments.data());
    return mesh;
}

// The unit square of side 10 split along 0-2.
std::unique_ptr<MeshQuad> TwoTriangles()
{
    // Face 0 is (0, 1, 2) and face 1 is (0, 2, 3). The edges come out as 0-1, 0-2, 0-3, 1-2, 2-3
    // with the indices 0 to 4, so the diagonal is edge 1; several tests rely on these numbers.
    return HandMesh({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{0, 1, 2}, {0, 2, 3}}, {0, 1, 1, 2, 2, 3, 3, 0});
}

// The same square as four triangles round its centre, vertex 4.
std::unique_ptr<MeshQuad> FourTriangles()
{
    // Face k lies on the outline side from k to k + 1 and has the centre as its third corner, so
    // its side 1 is the spoke shared with the next face.
    return HandMesh({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}},
                    {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}}, {0, 1, 1, 2, 2, 3, 3, 0});
}

// Gives the triangulation input an array of its own that does not depend on the vector, which may
// be a temporary. The bytes are copied raw, so T has to be trivially copyable; int and double are
// the types used here. The arrays are given up through FreeTriangulation once the mesh has been
// built.
template <typename T> T* QuadMalloc(const std::vector<T>& v)
{
    T* p = static_cast<T*>(std::malloc(v.size() * sizeof(T)));
    std::memcpy(p, v.data(), v.size() * sizeof(T));
    return p;
}

// A triangulated square of the given side with, optionally, a square hole
// in its middle; refined to the given maximum triangle area.
std::unique_ptr<MeshQuad> TriangulatedSquare(double side, bool hole, double maxArea)
{
    // Coordinates are kept flat as x, y pairs and in double, as the mesher takes them; they become
    // float only when they enter the mesh.
    std::vector<double> xy;
    std::vector<int> segments;
    // Each side in equal parts, as the outline reaches the mesher.
    const auto loop = [&](double x0, double y0, double x1, double y1, int parts) {
        // Index of the loop's first point. It is 0 for the outline and 40 for the hole, which
        // follows the 40 outline points, and it shifts the hole's segments onto the hole's own
        // points.
        const int first = int(xy.size() / 2);
        // The first corner is repeated at the end so that side k can always run from corner k to
        // corner k + 1, without a wrap for the last side.
        const double corners[5][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
        for (int k = 0; k < 4; ++k)
            for (int s = 0; s < parts; ++s) {
                // t starts at 0 and stays below 1, so a side contributes its first corner but not
                // its last. The next side adds that one, and no corner is entered twice.
                const double t = double(s) / parts;
                xy.push_back(corners[k][0] + t * (corners[k + 1][0] - corners[k][0]));
                xy.push_back(corners[k][1] + t * (corners[k + 1][1] - corners[k][1]));
            }
        const int n = 4 * parts;
        // The modulus closes the loop: the outline ends with the segment 39-0 and the hole with
        // 47-40.
        for (int k = 0; k < n; ++k) segments.insert(segments.end(), {first + k, first + (k + 1) % n});
    };
    // Ten parts to a side give 40 segments here and two parts give 8 for the hole. The tests on
    // the holed square count on these 48 boundary edges.
    loop(0, 0, side, side, 10);
    if (hole) loop(0.4 * side, 0.4 * side, 0.6 * side, 0.6 * side, 2);
    triangulateio in, out;
    in.pointlist = QuadMalloc(xy);
    in.numberofpoints = int(xy.size() / 2);
    in.segmentlist = QuadMalloc(segments);
    in.numberofsegments = int(segments.size() / 2);
    if (hole) {
        // One point inside the hole is enough: the triangulator clears the triangles from there
        // out to the enclosing segments.
        in.holelist = QuadMalloc(std::vector<double>{0.5 * side, 0.5 * side});
        in.numberofholes = 1;
    }
    char switches[64];
    // The switches matter to the code below: z makes the indices start at 0, like those in the
    // segment list, and YY keeps new points off the segments. Without YY a segment could be cut in
    // two, and its two ends would no longer be joined by an edge for BuildEdges to find.
    std::snprintf(switches, sizeof switches, "pa%fzenYY", maxArea);
    triangulate(switches, &in, &out, nullptr);
    auto mesh = std::make_unique<MeshQuad>();
    for (int i = 0; i < out.numberofpoints; ++i)
        mesh->AddVertex(float(out.pointlist[2 * i]), float(out.pointlist[2 * i + 1]));
    for (int t = 0; t < out.numberoftriangles; ++t)
        mesh->AddTriangle(uint32_t(out.trianglelist[3 * t]), uint32_t(out.trianglelist[3 * t + 1]),
                          uint32_t(out.trianglelist[3 * t + 2]));
    // The input segments are passed on, not ones from the output. This works because the input
    // points keep their numbers and the refined mesh adds its own points after them.
    mesh->BuildEdges(uint32_t(segments.size() / 2), segments.data());
    FreeTriangulation(in);
    FreeTriangulation(out);
    return mesh;
}

// Every field of the mesh, to tell "changed nothing" bit for bit.
std::string QuadSnapshot(const MeshQuad& mesh)
{
    // The text is only ever compared with another snapshot, so its layout is free, but a new field
    // has to be printed here before the tests that expect no change can notice it. Positions go in
    // as bits, so a change in the last place or in the sign of a zero shows.
    std::ostringstream s;
    for (const QuadVertex& v : mesh.vertices) {
        s << FloatBits(v.position[0]) << ',' << FloatBits(v.position[1]) << ',' << v.alive << " f";
        for (uint32_t f : v.faces) s << f << ',';
        s << " e";
        for (uint32_t e : v.edges) s << e << ',';
        s << '\n';
    }
    for (const QuadEdge& e : mesh.edges)
        s << e.vertex[0] << ',' << e.vertex[1] << ',' << e.face[0] << ',' << e.face[1] << ',' << e.state << ','
          << e.level << ',' << e.boundary << ',' << e.alive << ',' << e.heapPos << '\n';
    for (const QuadFace& f : mesh.faces) {
        for (int k = 0; k < 4; ++k) s << f.vertex[k] << ',' << f.edge[k] << ',';
        s << f.closed << ',' << f.alive << '\n';
    }
    // The front is written in its stored heap order. A heap with the same entries arranged
    // differently therefore counts as a change.
    for (uint32_t e : mesh.front) s << e << ',';
    s << '|' << FloatBits(mesh.meanBoundaryLength) << ',' << mesh.currentLevel << ',' << mesh.boundaryEdgeCount;
    return s.str();
}

// --- Accessors and helpers --------------------------------------------------

TEST(MeshQuadElements, AccessorsAndGeometryHelpers)
{
    const float o[2] = {0, 0}, east[2] = {10, 0}, west[2] = {-3, 0}, north[2] = {0, 4};
    // Opposite directions give half a turn, and this result is pinned to the bit, while
    // EXPECT_FLOAT_EQ below leaves room for a few units of rounding.
    EXPECT_EQ(FloatBits(QuadGeometry::AngleAt(o, east, west)), 0x40490FDAu);
    // An arm from o to o has no direction. The answer is a quarter turn, not a NaN.
    EXPECT_FLOAT_EQ(QuadGeometry::AngleAt(o, o, east), 1.5707964f);
    EXPECT_FLOAT_EQ(QuadGeometry::AngleAt(o, east, north), 1.5707964f);
    EXPECT_EQ(QuadGeometry::AngleAt(o, east, east), 0.0f);

    // One row drives both tests. IntersectSegments also accepts a touch at an end, while
    // SegmentsCross wants the segments to pass through each other: two sides that meet at (10, 0)
    // intersect but do not cross. Parallel segments give false in both, even when they lie on one
    // line and overlap.
    struct Case {
        const char* name;
        QuadPoint p1, p2, q1, q2;
        bool intersect, cross;
    };
    const Case cases[] = {
        {"crossing", {0, 0}, {10, 10}, {0, 10}, {10, 0}, true, true},
        {"shared end", {0, 0}, {10, 0}, {10, 0}, {10, 10}, true, false},
        {"touching at an end of one", {0, 0}, {10, 0}, {5, 0}, {5, 10}, true, false},
        {"apart", {0, 0}, {10, 0}, {20, -5}, {20, 5}, false, false},
        {"parallel", {0, 0}, {10, 0}, {0, 1}, {10, 1}, false, false},
        {"collinear overlapping", {0, 0}, {10, 0}, {5, 0}, {15, 0}, false, false},
    };
    for (const Case& c : cases) {
        const float p1[2] = {c.p1.x, c.p1.y}, p2[2] = {c.p2.x, c.p2.y};
        const float q1[2] = {c.q1.x, c.q1.y}, q2[2] = {c.q2.x, c.q2.y};
        float out[2] = {-7, -7};
        EXPECT_EQ(QuadGeometry::IntersectSegments(p1, p2, q1, q2, out), c.intersect) << c.name;
        EXPECT_EQ(QuadGeometry::SegmentsCross(p1, p2, q1, q2), c.cross) << c.name;
    }
    // The value -7 occurs in none of these inputs, so finding it afterwards shows that out was not
    // written.
    float out[2] = {-7, -7};
    const float p1[2] = {0, 0}, p2[2] = {10, 0}, q1[2] = {0, 1}, q2[2] = {10, 1};
    QuadGeometry::IntersectSegments(p1, p2, q1, q2, out);
    EXPECT_EQ(out[0], -7.0f) << "parallel segments leave out untouched";

    QuadEdge edge(0, 1);
    edge.face[0] = 5;
    // The empty second slot takes face 2, and the pair is then put in ascending order, which moves
    // 5 from slot 0 to slot 1.
    EXPECT_TRUE(edge.ReplaceFace(NoIndex, 2));
    EXPECT_EQ(edge.face[0], 2u);
    EXPECT_EQ(edge.face[1], 5u);

    // The fourth corner is left at its default, which makes this a triangle. Once dead it counts
    // as neither triangle nor quad, so counting faces with IsTriangle or IsQuad skips dead slots,
    // and ReplaceVertex refuses to touch it.
    QuadFace dead;
    dead.vertex[0] = 1, dead.vertex[1] = 2, dead.vertex[2] = 3;
    EXPECT_TRUE(dead.IsTriangle());
    dead.alive = false;
    EXPECT_FALSE(dead.IsTriangle());
    EXPECT_FALSE(dead.IsQuad());
    EXPECT_FALSE(dead.ReplaceVertex(1, 7));
    EXPECT_EQ(dead.vertex[0], 1u);

    auto mesh = TwoTriangles();
    // A vertex has no edge to itself. The next line shows that the order of the two ends does not
    // matter to FindEdge.
    EXPECT_EQ(mesh->FindEdge(0, 0), NoIndex);
    EXPECT_EQ(mesh->FindEdge(2, 0), mesh->FindEdge(0, 2));
    const std::string before = QuadSnapshot(*mesh);
    const uint32_t boundaryEdge = mesh->FindEdge(0, 1);
    const uint32_t diagonal = mesh->FindEdge(0, 2);
    // A misuse of the mesh and its name. The call is stored as a function so that it runs inside
    // EXPECT_THROW and not while the table is built.
    struct Bad {
        const char* name;
        std::function<void()> call;
    };
    // The indices lie just past what this mesh holds: vertex 0 has two faces, so face 2 is out,
    // and the mesh has vertices 0 to 3 and faces 0 and 1. The diagonal lies between faces 0 and 1,
    // so replacing 0 by 1 would put the same face on both sides.
    const Bad bad[] = {
        {"vertex coordinate 2", [&] { mesh->vertices[0].GetPosition(2); }},
        {"vertex set position 2", [&] { mesh->vertices[0].SetPosition(2, 1.0f); }},
        {"vertex edge past its set", [&] { mesh->vertices[0].GetEdge(9); }},
        {"vertex face past its set", [&] { mesh->vertices[0].GetFace(2); }},
        {"edge end 2", [&] { mesh->edges[0].GetVertex(2); }},
        {"face corner 4", [&] { mesh->faces[0].GetVertex(4); }},
        {"face side 4", [&] { mesh->faces[0].SetEdge(4, 0); }},
        {"mesh vertex out of range", [&] { mesh->GetVertex(4); }},
        {"mesh face out of range", [&] { mesh->GetFace(2); }},
        {"kill of a boundary edge", [&] { mesh->edges[boundaryEdge].Kill(); }},
        {"replace by a present face", [&] { mesh->edges[diagonal].ReplaceFace(0, 1); }},
        {"replace of an absent face", [&] { mesh->edges[diagonal].ReplaceFace(7, 8); }},
        {"pop from an empty front", [&] { mesh->PopFront(); }},
    };
    for (const Bad& b : bad) {
        // The check has to throw before anything is written. The rows share one mesh, so a change
        // left by one of them would also show in the comparisons of those after it.
        EXPECT_THROW(b.call(), QuadMeshError) << b.name;
        EXPECT_EQ(QuadSnapshot(*mesh), before) << b.name;
    }
    EXPECT_EQ(CheckQuadMesh(*mesh), "");
}

// The bounds the front states take from a cosine in place of acos hold the
// angle acos gives, and stay within their slack of it: a float cosine every
// few hundred steps over [-1, 1], every one near the ends (where the windows
// taken as exactly 0 and pi lie), and cosines no direction pair gives.
TEST(MeshQuadElements, AngleBoundsFromACosineHoldTheAngle)
{
    const auto fromBits = [](uint32_t bits) {
        float c;
        std::memcpy(&c, &bits, sizeof c);
        return c;
    };
    uint64_t checked = 0;
    const auto check = [&](float c) {
        // The angle is never negative, so bounds that the call failed to set would still be -1 and
        // fail the test below.
        float lo = -1.0f, hi = -1.0f;
        QuadGeometry::AngleBoundsFromCosine(c, lo, hi);
        const float angle = QuadGeometry::AngleFromCosine(c);
        // An ASSERT inside a lambda leaves only the lambda. The loop that calls it therefore asks
        // HasFatalFailure and returns, or one fault would be reported a great many times.
        ASSERT_TRUE(lo <= angle && angle <= hi) << c << ": " << angle << " in " << lo << ", " << hi;
        // Containing the angle is not enough, as the bounds 0 and infinity would do that too. This
        // keeps them narrow enough to be of use.
        ASSERT_LE(hi - lo, 2.5f * QuadGeometry::kAngleBoundSlack) << c;
        ++checked;
    };
    // These are the bits of 1.0f. The bit patterns of positive floats rise with their values, so
    // counting up to this one walks from 0 to 1, and setting the top bit gives the same walk down
    // to -1.
    const uint32_t one = 0x3F800000u;
    for (uint32_t sign : {0u, 0x80000000u}) {
        for (uint32_t bits = 0; bits <= one; bits += 613) check(fromBits(bits | sign));
        // Near 1 the angle changes fastest with the cosine, so the last 200000 floats before the
        // end, from about 0.988 on, are taken without gaps.
        for (uint32_t bits = one - 200000; bits <= one; ++bits) check(fromBits(bits | sign));
        // Rounding may leave a cosine just past an end.
        const float past = std::nextafter(1.0f, 2.0f);
        check(sign ? -past : past);
        if (::testing::Test::HasFatalFailure()) return;
    }
    // Guards against a loop that ends early. Each sign makes 1737934 coarse steps, 200001 fine
    // ones and one past the end, about 3.88 million in all, while a single sign would stay below 2
    // million.
    EXPECT_GT(checked, 3000000u);
    // For values that no pair of directions gives, NaN included, the bounds are 0 and infinity.
    // They rule nothing out, so a decision cannot be settled wrongly from them.
    for (float c : {1.5f, -2.0f, std::nanf("")}) {
        float lo, hi;
        QuadGeometry::AngleBoundsFromCosine(c, lo, hi);
        EXPECT_EQ(lo, 0.0f) << c;
        EXPECT_TRUE(std::isinf(hi)) << c;
    }
}

// The edge and face sets round a vertex hold their first members in place
// and move to the heap past that room: every way of filling, emptying,
// copying and moving one must keep the members and order of a std::set.
TEST(MeshQuadElements, AnIdSetKeepsTheMembersAndOrderOfASetAcrossItsRoom)
{
    using IdSet = QuadIdSet<QuadVertex::kInPlace>;
    // Sizes are compared first because std::equal with three iterators walks the model by the
    // length of the set and would run past its end if the model were shorter.
    const auto same = [](const IdSet& set, const std::set<uint32_t>& model) {
        return set.size() == model.size() && std::equal(set.begin(), set.end(), model.begin());
    };
    // The standard fixes the output of mt19937 for a given seed, so the same steps run on each
    // platform.
    std::mt19937 random(158);
    // Ids are drawn below the spread, so a set can hold at most that many members: a small spread
    // stays within the room in place and a large one outgrows it.
    for (uint32_t spread : {4u, 12u, 40u}) {
        IdSet set;
        std::set<uint32_t> model;
        bool wentToHeap = false;
        for (int step = 0; step < 4000; ++step) {
            const uint32_t id = random() % spread;
            // Of eight draws three insert and two erase, so a set tends to fill up. One draw in
            // eight copies and moves, one only counts, and one may clear.
            switch (random() % 8) {
            case 0:
            case 1:
            case 2:
                // The return value is compared too: true only when the id was new. Erase below
                // likewise has to report 1 or 0 as std::set does.
                ASSERT_EQ(set.insert(id), model.insert(id).second) << step;
                break;
            case 3:
            case 4:
                ASSERT_EQ(set.erase(id), model.erase(id)) << step;
                break;
            case 5: {
                // A copy made, assigned over a set of other size, and moved.
                IdSet other{spread + 1, spread + 2};
                other = set;
                ASSERT_TRUE(other == set && same(other, model)) << step;
                // The source of a move has to end up empty, not merely in some valid state.
                IdSet moved(std::move(other));
                ASSERT_TRUE(same(moved, model) && other.empty()) << step;
                // The set goes on with storage that has been through a copy and two moves, so the
                // later steps would show damage done by any of them.
                set = std::move(moved);
                break;
            }
            case 6:
                // Clearing on each such draw would keep the sets small. With one in 50 of them it
                // happens about ten times in 4000 steps.
                if (random() % 50 == 0) set.clear(), model.clear();
                break;
            default:
                ASSERT_EQ(set.count(id), model.count(id)) << step;
            }
            // Gathered over the whole run, since a set may be back in place later: a copy of a set
            // with few members does not use the heap even when its source does.
            wentToHeap = wentToHeap || set.OnHeap();
            ASSERT_TRUE(same(set, model)) << "spread " << spread << " step " << step;
        }
        // Shows that the run covered what it is meant to cover: a spread above the room in place
        // has to have reached the heap, and a spread within it must never have done so.
        EXPECT_EQ(wentToHeap, spread > QuadVertex::kInPlace) << spread;
    }
    // Filled from a list out of order, and a set on the heap emptied and
    // refilled in place of its room.
    IdSet listed = {9, 3, 7, 3, 1};
    EXPECT_TRUE(same(listed, {1, 3, 7, 9}));
    IdSet big;
    // The ids arrive in falling order, 117 down to 0, so each new one belongs in front of those
    // already there and the whole array has to shift.
    for (uint32_t id = 40; id-- > 0;) big.insert(id * 3);
    EXPECT_EQ(big.size(), 40u);
    EXPECT_EQ(*big.begin(), 0u);
    EXPECT_EQ(*(big.end() - 1), 117u);
    // Assigning two members to a set on the heap keeps the heap room it has, so OnHeap stays true
    // although two would fit in place. The copy made next starts afresh and stays in place.
    big = {5, 2};
    EXPECT_TRUE(same(big, {2, 5}) && big.OnHeap());
    IdSet copy(big);
    EXPECT_TRUE(copy == big && !copy.OnHeap());
}

// A broken precondition in the mesh is thrown as QuadMeshError and does not end the process, which
// matters when several pieces are built at once.
TEST(MeshQuadElements, AFailedCheckOnAWorkerThreadLeavesThroughTheError)
{
    // The mesh build runs pieces side by side: the error reaches the
    // worker's catcher, the program goes on.
    std::string caught;
    std::thread worker([&] {
        auto mesh = TwoTriangles();
        // The catch has to be inside the thread function, because an exception that leaves the
        // function of a std::thread ends the program through std::terminate.
        try {
            mesh->GetFace(9);
        } catch (const QuadMeshError& error) {
            caught = error.what();
        }
    });
    // Joining comes before the string is read: it makes the worker's write visible here and ends
    // its use of the captured variable.
    worker.join();
    // The message names the source file in which the check failed, so a report can be traced to
    // its place.
    EXPECT_NE(caught.find("MeshQuad.cpp:"), std::string::npos) << caught;
}

// --- Building from triangles ------------------------------------------------

TEST(MeshQuadBuild, EdgesFacesAndFrontFromTriangles)
{
    auto mesh = TwoTriangles();
    // Numbered by (smaller end, larger end).
    ASSERT_EQ(mesh->edges.size(), 5u);
    // Sorted by smaller end and then by larger end, whatever the order of the triangles. The
    // diagonal 0-2 therefore sits at index 1, between the outline edges.
    const uint32_t ends[5][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {2, 3}};
    for (uint32_t e = 0; e < 5; ++e) {
        EXPECT_EQ(mesh->edges[e].vertex[0], ends[e][0]);
        EXPECT_EQ(mesh->edges[e].vertex[1], ends[e][1]);
        EXPECT_EQ(mesh->edges[e].boundary, e != 1) << e;
    }
    // Face slots are in ascending order, and an outline edge has its single face in slot 0 and
    // NoIndex in slot 1.
    EXPECT_EQ(mesh->edges[1].face[0], 0u);
    EXPECT_EQ(mesh->edges[1].face[1], 1u);
    EXPECT_EQ(mesh->edges[0].face[1], NoIndex);
    // Side k of a face runs from corner k to corner k + 1, and the last side runs back to corner
    // 0. The quad and triangle tests further down depend on this pairing.
    EXPECT_EQ(mesh->faces[0].edge[0], 0u); // 0-1
    EXPECT_EQ(mesh->faces[0].edge[1], 3u); // 1-2
    EXPECT_EQ(mesh->faces[0].edge[2], 1u); // 2-0
    EXPECT_FLOAT_EQ(mesh->meanBoundaryLength, 10.0f);
    mesh->InitFront();
    EXPECT_EQ(mesh->boundaryEdgeCount, 4u);
    EXPECT_EQ(mesh->front.size(), 4u);
    // Every side meets two right-angled corners: both bits set.
    for (uint32_t e : {0u, 2u, 3u, 4u}) {
        EXPECT_EQ(mesh->edges[e].level, 0u);
        // There is one bit for each end of the edge, set when the front angle there is below 3 pi
        // / 4. The corners of the square are pi / 2, so both bits are set, which gives 1 + 2 = 3.
        EXPECT_EQ(mesh->edges[e].state, 3) << e;
    }
    EXPECT_EQ(mesh->edges[1].level, NoIndex);
    EXPECT_EQ(CheckQuadMesh(*mesh), "");

    // A triangulation with a hole: every input segment is a boundary edge.
    auto holed = TriangulatedSquare(100, true, 40);
    holed->InitFront();
    // Forty segments on the outline and eight round the hole; triangulating has split none of
    // them.
    EXPECT_EQ(holed->boundaryEdgeCount, 48u);
    EXPECT_GT(holed->faces.size(), 50u);
    EXPECT_EQ(CheckQuadMesh(*holed), "");
}

TEST(MeshQuadBuild, AnEdgeWithoutFaceFailsTheCheck)
{
    MeshQuad mesh;
    mesh.AddVertex(0, 0);
    mesh.AddVertex(1, 0);
    mesh.AddVertex(0, 1);
    mesh.AddTriangle(0, 1, 2);
    // No triangle has a side 0-3, and the mesh ends at vertex 2. BuildEdges has to refuse such a
    // segment, not skip it.
    const int notAnEdge[2] = {0, 3};
    EXPECT_THROW(mesh.BuildEdges(1, notAnEdge), QuadMeshError);
}

// --- Queries ------------------------------------------------------------------

TEST(MeshQuadQueries, OpenTrianglesNeighboursAndAngles)
{
    // Between two open triangles: the one in which the edge runs from its
    // vertex 1 to its vertex 0.
    auto mesh = TwoTriangles();
    // The only edge here with a triangle on both sides, and so the only one for which OpenTriangle
    // has a choice to make.
    const uint32_t diagonal = mesh->FindEdge(0, 2);
    EXPECT_EQ(mesh->OpenTriangle(diagonal), 0u); // (0, 1, 2) runs 2 -> 0
    mesh->faces[0].closed = true;
    EXPECT_EQ(mesh->OpenTriangle(diagonal), 1u);
    mesh->faces[1].closed = true;
    EXPECT_EQ(mesh->OpenTriangle(diagonal), NoIndex);
    mesh->faces[0].closed = mesh->faces[1].closed = false;

    // A dangling front edge: its own neighbour at its free end, a full turn.
    mesh->InitFront();
    // The level alone turns the diagonal into a front edge for these queries; it is not pushed
    // onto the heap. It is set back to NoIndex below.
    mesh->edges[diagonal].level = 1;
    const FrontSide start{diagonal, mesh->OpenTriangle(diagonal)};
    bool ownNeighbour = false;
    for (uint32_t dir : {0u, 1u}) {
        const FrontSide next = mesh->NextFrontSide(start, dir);
        if (next.edge == diagonal) {
            ownNeighbour = true;
            EXPECT_EQ(next.triangle, 0u);
            EXPECT_EQ(FloatBits(mesh->FrontAngle(diagonal, diagonal, dir)), FloatBits(6.283185f));
        }
    }
    EXPECT_FALSE(ownNeighbour) << "both ends of the diagonal carry other front edges";
    mesh->edges[diagonal].level = NoIndex;

    auto fan = FourTriangles();
    fan->InitFront();
    // The spoke runs from the outline corner 0 to the centre. No other front edge reaches the
    // centre, so this front edge has a free end, unlike the diagonal above.
    const uint32_t spoke = fan->FindEdge(0, 4);
    fan->edges[spoke].level = 1;
    const FrontSide side{spoke, fan->OpenTriangle(spoke)};
    uint32_t freeEnd = NoIndex;
    // Which direction leads to the free end depends on the triangle the walk is in, so it is found
    // by trying both: at the free end the walk comes back to the spoke itself.
    for (uint32_t dir : {0u, 1u})
        if (fan->NextFrontSide(side, dir).edge == spoke) freeEnd = dir;
    ASSERT_NE(freeEnd, NoIndex);
    const FrontSide back = fan->NextFrontSide(side, freeEnd);
    // The walk turns round the free end and returns along the other side of the same edge, so only
    // the triangle tells the two front sides apart.
    EXPECT_NE(back.triangle, side.triangle);
    // FrontAngle names an end by the opposite number from NextFrontSide: the end reached with
    // direction d is measured with 1 - d. The same pairing appears where the state bits are
    // tested.
    EXPECT_EQ(FloatBits(fan->FrontAngle(spoke, spoke, 1 - freeEnd)), FloatBits(6.283185f));
    // At its outline end the spoke splits the right angle in two.
    const FrontSide atCorner = fan->NextFrontSide(side, 1 - freeEnd);
    EXPECT_NEAR(fan->FrontAngle(spoke, atCorner.edge, freeEnd), 0.7853982f, 1e-6f);
    EXPECT_EQ(CheckQuadMesh(*fan), "");

    // Around a vertex: stops at the outline and at quads.
    const uint32_t e01 = fan->FindEdge(0, 1);
    // Going round vertex 0 one way from 0-1 crosses face 0 and reaches the spoke. The other way
    // leaves the mesh at once and gives NoIndex.
    EXPECT_EQ(fan->NextEdgeAroundVertex(0, e01, true), spoke);
    EXPECT_EQ(fan->NextEdgeAroundVertex(0, e01, false), NoIndex);
    EXPECT_EQ(fan->SharedVertex(e01, spoke), 0u);
    EXPECT_EQ(fan->SharedVertex(e01, fan->FindEdge(2, 3)), NoIndex);
    // Side 1 of face 0 is 1-4, which it shares with face 1, while its side 0 is the outline edge
    // 0-1 with nothing beyond it.
    EXPECT_EQ(fan->FaceAcross(0, 1), 1u);
    EXPECT_EQ(fan->FaceAcross(0, 0), NoIndex);
    EXPECT_FLOAT_EQ(fan->TriangleArea(0), 25.0f);
    EXPECT_FLOAT_EQ(fan->EdgeLength(spoke), std::sqrt(50.0f));
    EXPECT_TRUE(fan->IsBoundaryVertex(0));
    EXPECT_FALSE(fan->IsBoundaryVertex(4));
    // The centre counts as a front vertex only because the spoke was given a level above.
    EXPECT_TRUE(fan->IsFrontVertex(4));
    EXPECT_FALSE(fan->IsSurroundedByQuads(4));
    EXPECT_EQ(CheckQuadMesh(*mesh), "");
}

TEST(MeshQuadQueries, CornerAnglesOfAReflexQuad)
{
    // A dart: the corner at the origin opens 200 degrees inside.
    const float r = 10.0f, a = 100.0f * 3.14159265f / 180.0f;
    const std::vector<QuadPoint> points = {{0, 0}, {r * std::cos(-a), r * std::sin(-a)}, {20, 0},
                                           {r * std::cos(a), r * std::sin(a)}};
    MeshQuad mesh;
    for (const QuadPoint& p : points) mesh.AddVertex(p.x, p.y);
    // AddTriangle takes three corners, so the quad is written straight into the face list. Its
    // corners must then be told of the face by hand, and both must be done before BuildEdges.
    mesh.faces.emplace_back();
    for (uint32_t k = 0; k < 4; ++k) {
        mesh.faces[0].vertex[k] = k;
        mesh.vertices[k].AddFace(0);
    }
    const int outline[8] = {0, 1, 1, 2, 2, 3, 3, 0};
    mesh.BuildEdges(4, outline);
    // The neighbours of corner 0 lie at -100 and +100 degrees, so the inside spans 200 degrees, or
    // 3.4907 radians. An angle taken from a plain arc cosine could not exceed 180 and would give
    // 160.
    EXPECT_NEAR(mesh.CornerAngle(0, 0), 3.4907f, 1e-4f);
    float sum = 0.0f;
    for (uint32_t k = 0; k < 4; ++k) sum += mesh.CornerAngle(0, k);
    // The corners of any simple quad add up to a full turn, so a reflex corner measured from the
    // wrong side would show in the sum.
    EXPECT_NEAR(sum, 2.0f * 3.14159265f, 1e-4f);
    EXPECT_TRUE(mesh.IsSurroundedByQuads(2));
    EXPECT_TRUE(mesh.IsBetweenQuads(0));
    mesh.faces[0].alive = false;
    // A dead face answers with this very large number in place of an angle. The face is revived
    // afterwards so that the mesh can be checked.
    EXPECT_EQ(mesh.CornerAngle(0, 1), 10000000.0f);
    mesh.faces[0].alive = true;
    EXPECT_EQ(CheckQuadMesh(mesh), "");
}

// From any side of a closed front the walk has to return to exactly where it began, the same edge
// seen from the same triangle, without passing another edge twice.
TEST(MeshQuadQueries, WalkingTheFrontComesBackToItsStart)
{
    auto mesh = TriangulatedSquare(100, true, 60);
    mesh->InitFront();
    // Vertices 0 and 40 are the first points of the two loops as TriangulatedSquare lays them out,
    // so first and first + 1 are joined by a boundary edge in both.
    for (uint32_t first : {0u, 40u}) { // an edge of the outline, then of the hole
        const uint32_t e = mesh->FindEdge(first, first + 1);
        ASSERT_NE(e, NoIndex);
        const FrontSide start{e, mesh->OpenTriangle(e)};
        FrontSide at = start;
        std::vector<uint32_t> seen;
        do {
            seen.push_back(at.edge);
            EXPECT_TRUE(mesh->IsBoundaryEdge(at.edge));
            EXPECT_EQ(at.triangle, mesh->OpenTriangle(at.edge));
            // The bound of 100 in the loop condition lies well above both loop lengths. A walk
            // that never met its start would still end, and would fail on the count.
            at = mesh->NextFrontSide(at, 1);
        } while (!(at == start) && seen.size() < 100);
        EXPECT_EQ(seen.size(), first == 0 ? 40u : 8u) << "loop of " << first;
        std::sort(seen.begin(), seen.end());
        // After sorting, equal edges stand side by side, so std::unique finding nothing to remove
        // means that no edge was seen twice.
        EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end());
    }
    EXPECT_EQ(CheckQuadMesh(*mesh), "");
}

// --- Move limits -------------------------------------------------------------

TEST(MeshQuadMoves, LimitsInTrianglesAndQuads)
{
    auto mesh = HandMesh({{0, 0}, {10, 0}, {0, 10}}, {{0, 1, 2}}, {0, 1, 1, 2, 2, 0});
    const float s = std::sqrt(0.5f);
    // Limits are distances along the direction d: how far the vertex may go backwards, as a
    // negative number, and forwards. A magnitude of 10000000 stands for no limit on that side.
    struct Case {
        const char* name;
        float d[2];
        float lower, upper;
    };
    // The far side lies on the line x + y = 10, which is sqrt(50), about 7.07, from the origin.
    // Reversing the direction moves that distance from the upper limit to the lower one.
    const Case cases[] = {
        {"towards the far side", {s, s}, -10000000.0f, std::sqrt(50.0f)},
        {"away from it", {-s, -s}, -std::sqrt(50.0f), 10000000.0f},
        {"parallel to it", {-s, s}, -10000000.0f, 10000000.0f},
    };
    for (const Case& c : cases) {
        float limits[2] = {0, 0};
        mesh->MoveLimitsInTriangle(0, 0, c.d, limits);
        EXPECT_NEAR(limits[0], c.lower, 1e-4f) << c.name;
        EXPECT_NEAR(limits[1], c.upper, 1e-4f) << c.name;
    }
    float limits[2];
    // The first argument is the vertex and the second the face; 3 is not a corner of face 0.
    EXPECT_THROW(mesh->MoveLimitsInTriangle(3, 0, cases[0].d, limits), QuadMeshError);

    // Round a vertex: the tightest face wins; a face parallel to the move leaves it open.
    auto square = TwoTriangles();
    const float east[2] = {1, 0};
    // Face 0 has its far side on x = 10 and allows 10. The far side of face 1 is y = 10, parallel
    // to the move, and sets no limit. The result keeps the smaller allowance, here 10.
    square->MoveLimits(0, east, limits);
    EXPECT_EQ(limits[0], -10000000.0f);
    EXPECT_NEAR(limits[1], 10.0f, 1e-4f);

    // A dart whose corner opposite the moving vertex is reflex: the long line
    // through its far side 0-1 stops the move before the side itself would.
    const float r = 10.0f, a = 100.0f * 3.14159265f / 180.0f;
    MeshQuad dart;
    dart.AddVertex(0, 0);
    dart.AddVertex(r * std::cos(-a), r * std::sin(-a));
    dart.AddVertex(20, 0);
    dart.AddVertex(r * std::cos(a), r * std::sin(a));
    dart.faces.emplace_back();
    for (uint32_t k = 0; k < 4; ++k) {
        dart.faces[0].vertex[k] = k;
        dart.vertices[k].AddFace(0);
    }
    const int outline[8] = {0, 1, 1, 2, 2, 3, 3, 0};
    dart.BuildEdges(4, outline);
    // Scales the direction to unit length, so that the limits come out in the units of the mesh.
    const float len = std::hypot(1.0f, 0.2f);
    const float d[2] = {-1.0f / len, 0.2f / len};
    dart.MoveLimitsInQuad(2, 0, d, limits);
    // Where the move's line meets the line through corners 0 and 1.
    const double k = double(dart.vertices[1].position[1]) / dart.vertices[1].position[0];
    // The move starts at (20, 0) and follows y = 4 - 0.2x; the line through corners 0 and 1 is y =
    // kx with k about 5.67. They meet at about (0.68, 3.86), which is 19.70 from the start. The
    // line through 0 and 3 would only be met after about 21.14, so the nearer line decides.
    const double x = 4.0 / (k + 0.2), y = k * x;
    EXPECT_NEAR(limits[1], std::hypot(20.0 - x, y), 1e-3);
    EXPECT_EQ(limits[0], -10000000.0f);
    EXPECT_EQ(CheckQuadMesh(dart), "");
    EXPECT_EQ(CheckQuadMesh(*mesh), "");
}

// --- Front heap ---------------------------------------------------------------

TEST(MeshQuadHeap, PopsInFrontOrder)
{
    // With triangles no larger than 4 in a square of 100 by 100 there are at least 2500 of them,
    // and so more than the 1000 edges the test uses.
    auto mesh = TriangulatedSquare(100, false, 4);
    ASSERT_GE(mesh->edges.size(), 1000u);
    std::mt19937 random(106);
    std::vector<uint32_t> pushed;
    for (uint32_t e = 0; e < 1000; ++e) {
        // The key is set before the push, because the heap places an entry by comparing its level
        // and state. Six levels and four states give only 24 keys for 1000 edges, so the tie-break
        // by index is used heavily.
        mesh->edges[e].level = random() % 6;
        mesh->edges[e].state = int32_t(random() % 4);
        mesh->PushFront(e);
        pushed.push_back(e);
    }
    ASSERT_EQ(CheckQuadMesh(*mesh), "");
    std::vector<uint32_t> expected = pushed;
    // Level ascending, state descending, index ascending.
    std::sort(expected.begin(), expected.end(), [&](uint32_t a, uint32_t b) {
        const QuadEdge &x = mesh->edges[a], &y = mesh->edges[b];
        // Negating the state sorts it in falling order while level and index rise. The sort reads
        // the live edges, so it has to finish before one of them has its key changed below.
        return std::make_tuple(x.level, -x.state, a) < std::make_tuple(y.level, -y.state, b);
    });
    for (size_t k = 1; k < expected.size(); ++k) EXPECT_TRUE(mesh->FrontPrecedes(expected[k - 1], expected[k]));
    // A key set to NoIndex leaves from the middle of the heap.
    const uint32_t leaving = mesh->front[mesh->front.size() / 2];
    // Changing the fields does not move the entry; RepositionInFront has to follow. For a level of
    // NoIndex it takes the edge out of the heap instead of finding it a new place.
    mesh->edges[leaving].level = NoIndex;
    mesh->edges[leaving].state = 0;
    mesh->RepositionInFront(leaving);
    EXPECT_EQ(mesh->edges[leaving].heapPos, NoIndex);
    EXPECT_EQ(mesh->front.size(), 999u);
    EXPECT_EQ(CheckQuadMesh(*mesh), "");
    expected.erase(std::find(expected.begin(), expected.end(), leaving));
    std::vector<uint32_t> popped;
    while (!mesh->front.empty()) {
        popped.push_back(mesh->PopFront());
        EXPECT_EQ(mesh->edges[popped.back()].heapPos, NoIndex);
    }
    // An exact match of the whole sequence, so it also shows that removing an entry from the
    // middle left the others in order.
    EXPECT_EQ(popped, expected);
    // The order is strict: an edge does not precede itself.
    EXPECT_FALSE(mesh->FrontPrecedes(5, 5));
    EXPECT_EQ(CheckQuadMesh(*mesh), "");
}

TEST(MeshQuadHeap, PostponedAndRemovedEdges)
{
    auto mesh = TriangulatedSquare(100, false, 100);
    ASSERT_GE(mesh->edges.size(), 20u);
    // Edges 0 to 9 get level 4 and edges 10 to 19 level 5, with the states running 0, 1, 2, 3 in
    // turn. At level 4 the highest state belongs to edges 3 and 7, and the lower index goes first.
    for (uint32_t e = 0; e < 20; ++e) {
        mesh->edges[e].level = e < 10 ? 4 : 5;
        mesh->edges[e].state = int32_t(e % 4);
        mesh->PushFront(e);
    }
    // Level 4, state 3, lowest index: edge 3.
    const uint32_t first = mesh->PopFront();
    EXPECT_EQ(first, 3u);
    // Postponing raises the level from 4 to 5 and puts the popped edge back on the heap, so it now
    // waits behind the nine edges still at level 4.
    mesh->PostponeFrontEdge(first);
    EXPECT_EQ(mesh->edges[first].level, 5u);
    std::vector<uint32_t> order;
    while (!mesh->front.empty()) order.push_back(mesh->PopFront());
    const auto at = std::find(order.begin(), order.end(), first);
    for (auto it = at; it != order.end(); ++it) EXPECT_EQ(mesh->edges[*it].level, 5u);
    // The nine others of level 4 all come out before the postponed edge, and the loop above shows
    // that none comes after it.
    EXPECT_EQ(std::count_if(order.begin(), at, [&](uint32_t e) { return mesh->edges[e].level == 4; }), 9);
    // Equal level and state: lower index first; a higher state before a lower.
    EXPECT_TRUE(mesh->FrontPrecedes(11, 15));
    EXPECT_TRUE(mesh->FrontPrecedes(19, 16));

    // One entry: popped by swapping with itself.
    mesh->PushFront(7);
    EXPECT_EQ(mesh->PopFront(), 7u);
    EXPECT_TRUE(mesh->front.empty());
    mesh->PushFront(7);
    // An edge may be in the heap only once. A second push throws, and the entry made by the first
    // is still there to be removed.
    EXPECT_THROW(mesh->PushFront(7), QuadMeshError);
    mesh->RemoveFromFront(7);
    EXPECT_TRUE(mesh->front.empty());
    // RemoveFromFront also clears the level, whereas PopFront leaves it for the caller to read, as
    // the order test above needs.
    EXPECT_EQ(mesh->edges[7].level, NoIndex);
    // The popped edges still carry the levels and states given by hand, so these are cleared
    // before the mesh is checked.
    for (QuadEdge& e : mesh->edges) e.level = NoIndex, e.state = 0;
    EXPECT_EQ(CheckQuadMesh(*mesh), "");
}

// A bit is set only when the angle is strictly below the threshold, and the mesh puts one corner
// exactly on it.
TEST(MeshQuadHeap, StateBitsFollowTheFrontAngles)
{
    // Corner 0 opens exactly 3 pi / 4 (as a float) inside one triangle.
    auto mesh = HandMesh({{0, 0}, {10, 0}, {5, 15}, {-10, 10}}, {{0, 1, 3}, {1, 2, 3}},
                         {0, 1, 1, 2, 2, 3, 3, 0});
    mesh->InitFront();
    const uint32_t bottom = mesh->FindEdge(0, 1);
    const FrontSide side{bottom, mesh->OpenTriangle(bottom)};
    const float atCorner0 = mesh->FrontAngle(bottom, mesh->NextFrontSide(side, 0).edge, 1);
    // The sides at corner 0 point along (10, 0) and (-10, 10), which is 135 degrees. The bits are
    // asserted, since one unit of rounding either way would make the test below meaningless.
    ASSERT_EQ(FloatBits(atCorner0), FloatBits(2.3561945f));
    const float atCorner1 = mesh->FrontAngle(bottom, mesh->NextFrontSide(side, 1).edge, 0);
    ASSERT_LT(atCorner1, 2.3561945f);
    // Corner 1 has about 72 degrees and sets the bit of value 1. Corner 0 equals the threshold and
    // leaves the bit of value 2 clear.
    EXPECT_EQ(mesh->edges[bottom].state, 1);
    // Set and cleared bit by bit, from any stored state.
    for (int32_t stored : {0, 1, 2, 3}) {
        mesh->edges[bottom].state = stored;
        mesh->UpdateFrontState(bottom);
        EXPECT_EQ(mesh->edges[bottom].state, 1) << stored;
    }
    // A dead edge keeps its state and leaves the heap.
    const uint32_t diagonal = mesh->FindEdge(1, 3);
    mesh->edges[diagonal].level = 0;
    mesh->edges[diagonal].state = 2;
    // Pushed while alive and killed afterwards, so that UpdateFrontState meets a dead edge which
    // still has a heap entry.
    mesh->PushFront(diagonal);
    mesh->edges[diagonal].alive = false;
    mesh->UpdateFrontState(diagonal);
    EXPECT_EQ(mesh->edges[diagonal].state, 2);
    EXPECT_EQ(mesh->edges[diagonal].heapPos, NoIndex);
    mesh->edges[diagonal].alive = true;
    mesh->edges[diagonal].level = NoIndex;
    mesh->edges[diagonal].state = 0;
    // The four outline edges remain on the front, so only the dead diagonal was taken out.
    EXPECT_EQ(mesh->front.size(), 4u);
    EXPECT_EQ(CheckQuadMesh(*mesh), "");
}

// --- Forming faces ------------------------------------------------------------

TEST(MeshQuadForm, FacesFromTheirBoundingEdges)
{
    {
        auto mesh = TwoTriangles();
        const uint32_t bounding[4] = {mesh->FindEdge(0, 1), mesh->FindEdge(1, 2), mesh->FindEdge(2, 3),
                                      mesh->FindEdge(3, 0)};
        const uint32_t diagonal = mesh->FindEdge(0, 2);
        // The new face goes to the end of the list as number 2, while the two triangles stay in
        // slots 0 and 1 as dead faces. Indices held elsewhere therefore keep their meaning.
        const uint32_t quad = mesh->FormQuad(bounding);
        ASSERT_EQ(quad, 2u);
        EXPECT_TRUE(mesh->faces[quad].IsQuad());
        for (uint32_t k = 0; k < 4; ++k) {
            // Corner k is where bounding edge k begins, so the caller chooses the first corner by
            // choosing the first edge. The next block starts with 1-2 and gets the corners 1, 2,
            // 3, 0.
            EXPECT_EQ(mesh->faces[quad].vertex[k], k);
            EXPECT_EQ(mesh->faces[quad].edge[k], bounding[k]);
            EXPECT_TRUE(mesh->vertices[k].alive);
        }
        EXPECT_FALSE(mesh->edges[diagonal].alive);
        EXPECT_FALSE(mesh->faces[0].alive || mesh->faces[1].alive);
        EXPECT_EQ(CheckQuadMesh(*mesh), "");
        // Asked again: the face is there, nothing changes.
        const std::string before = QuadSnapshot(*mesh);
        EXPECT_EQ(mesh->FormQuad(bounding), quad);
        EXPECT_EQ(QuadSnapshot(*mesh), before);
    }
    {
        auto mesh = FourTriangles();
        mesh->InitFront();
        const uint32_t bounding[4] = {mesh->FindEdge(1, 2), mesh->FindEdge(2, 3), mesh->FindEdge(3, 0),
                                      mesh->FindEdge(0, 1)};
        std::vector<uint32_t> spokes;
        for (uint32_t v = 0; v < 4; ++v) spokes.push_back(mesh->FindEdge(v, 4));
        mesh->edges[spokes[0]].level = 1; // killed edges lose their level
        const uint32_t quad = mesh->FormQuad(bounding);
        ASSERT_EQ(quad, 4u);
        const uint32_t corners[4] = {1, 2, 3, 0};
        for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(mesh->faces[quad].vertex[k], corners[k]);
        EXPECT_FALSE(mesh->vertices[4].alive);
        for (uint32_t e : spokes) EXPECT_FALSE(mesh->edges[e].alive);
        EXPECT_EQ(mesh->edges[spokes[0]].level, NoIndex);
        for (uint32_t v = 0; v < 4; ++v) {
            // Before the call each corner had two outline edges, a spoke and two triangles. The
            // spoke and the triangles have to leave the corner's sets, not just be marked dead.
            EXPECT_EQ(mesh->vertices[v].edges.size(), 2u) << v;
            ASSERT_EQ(mesh->vertices[v].faces.size(), 1u) << v;
            EXPECT_EQ(*mesh->vertices[v].faces.begin(), quad);
        }
        EXPECT_EQ(CheckQuadMesh(*mesh), "");
    }
    {
        // Three edges round one triangle give it back; round a fan of three,
        // one new triangle and a dead centre.
        auto mesh = HandMesh({{0, 0}, {10, 0}, {5, 10}, {5, 3}}, {{0, 1, 3}, {1, 2, 3}, {2, 0, 3}},
                             {0, 1, 1, 2, 2, 0});
        // These are the sides of the existing triangle (0, 1, 3). With nothing inside to remove,
        // its own index comes back and no face is added, so the next one made is number 3.
        const uint32_t one[3] = {mesh->FindEdge(0, 1), mesh->FindEdge(1, 3), mesh->FindEdge(3, 0)};
        EXPECT_EQ(mesh->FormTriangle(one), 0u);
        const uint32_t outer[3] = {mesh->FindEdge(0, 1), mesh->FindEdge(1, 2), mesh->FindEdge(2, 0)};
        const uint32_t made = mesh->FormTriangle(outer);
        ASSERT_EQ(made, 3u);
        EXPECT_TRUE(mesh->faces[made].IsTriangle());
        EXPECT_FALSE(mesh->vertices[3].alive);
        EXPECT_EQ(CheckQuadMesh(*mesh), "");
    }
}

// FormQuad must inspect the whole region before it writes anything: a refusal found halfway
// through would otherwise leave dead triangles behind.
TEST(MeshQuadForm, RefusedRegionsChangeNothing)
{
    struct Case {
        const char* name;
        std::function<std::unique_ptr<MeshQuad>()> make;
        std::vector<uint32_t> loop; // corners in the order of the bounding edges
    };
    const Case cases[] = {
        {"region holds a quad",
         [] {
             // The quad 0, 1, 4, 5 uses up two of the three triangles round vertex 5. The outer
             // loop then encloses a quad, although the triangles next to its other sides are still
             // in order.
             auto mesh = HandMesh({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}, {5, 2}},
                                  {{0, 1, 5}, {1, 4, 5}, {4, 0, 5}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}},
                                  {0, 1, 1, 2, 2, 3, 3, 0});
             mesh->InitFront();
             const uint32_t inner[4] = {mesh->FindEdge(0, 1), mesh->FindEdge(1, 4), mesh->FindEdge(4, 5),
                                        mesh->FindEdge(5, 0)};
             EXPECT_NE(mesh->FormQuad(inner), NoIndex);
             return mesh;
         },
         {1, 2, 3, 0}}, // the seed beside 1-2 is a triangle
        {"region holds a closed triangle",
         [] {
             auto mesh = TwoTriangles();
             mesh->InitFront();
             mesh->faces[1].closed = true;
             return mesh;
         },
         {0, 1, 2, 3}},
        {"region holds another boundary edge",
         [] {
             auto mesh = TwoTriangles();
             mesh->InitFront();
             mesh->edges[mesh->FindEdge(0, 2)].boundary = true;
             return mesh;
         },
         {0, 1, 2, 3}},
        {"outline edges facing away",
         [] {
             auto mesh = TwoTriangles();
             mesh->InitFront();
             return mesh;
         },
         {0, 3, 2, 1}},
        {"inner edges taken clockwise",
         [] {
             auto mesh = TriangulatedSquare(100, false, 100);
             mesh->InitFront();
             return mesh;
         },
         {}},
    };
    for (const Case& c : cases) {
        auto mesh = c.make();
        uint32_t bounding[4];
        if (c.loop.empty()) {
            // The four outer sides of an inner triangle pair, taken clockwise:
            // the flood runs outwards and meets the outline.
            std::vector<uint32_t> sides;
            // Stops at the first inner edge whose four surrounding sides are inner edges too. A
            // pair that touches the outline is cleared again, which keeps the loop going.
            for (uint32_t e = 0; e < mesh->edges.size() && sides.empty(); ++e) {
                if (mesh->edges[e].boundary) continue;
                for (uint32_t f : mesh->edges[e].face) {
                    const QuadFace& t = mesh->faces[f];
                    uint32_t k = 0;
                    while (t.edge[k] != e) ++k;
                    // The two sides that follow e in a triangle, taken from both triangles in
                    // turn, run counter-clockwise round the pair.
                    sides.push_back(t.edge[(k + 1) % 3]);
                    sides.push_back(t.edge[(k + 2) % 3]);
                }
                if (std::any_of(sides.begin(), sides.end(),
                                [&](uint32_t side) { return mesh->edges[side].boundary; }))
                    sides.clear();
            }
            ASSERT_EQ(sides.size(), 4u);
            // Reading the list backwards reverses the sense, so the region to fill lies outside
            // the pair.
            for (uint32_t k = 0; k < 4; ++k) bounding[k] = sides[3 - k];
        } else {
            for (uint32_t k = 0; k < 4; ++k) bounding[k] = mesh->FindEdge(c.loop[k], c.loop[(k + 1) % 4]);
        }
        // Taken after the case has prepared its mesh, so the quad formed or the flags set there do
        // not count as changes.
        const std::string before = QuadSnapshot(*mesh);
        EXPECT_EQ(mesh->FormQuad(bounding), NoIndex) << c.name;
        EXPECT_EQ(QuadSnapshot(*mesh), before) << c.name;
        EXPECT_EQ(CheckQuadMesh(*mesh), "") << c.name;
    }
}


// --- Swaps and edge recovery ----------------------------------------------------

// The mesh as its positions, its edges by their ends and its faces by their
// corners, each turned to start at its smallest corner: a swap and its swap
// back give the same triangles, not in the same face slots or corner order.
std::string CanonicalSnapshot(const MeshQuad& mesh)
{
    std::ostringstream s;
    for (const QuadVertex& v : mesh.vertices)
        s << FloatBits(v.position[0]) << ',' << FloatBits(v.position[1]) << ',' << v.alive << ',' << v.edges.size()
          << ',' << v.faces.size() << '\n';
    // Face slots, levels and states of the edges are left out, as a swap and its reverse need not
    // restore those. What remains describes the shape and how it is connected.
    for (const QuadEdge& e : mesh.edges)
        s << e.vertex[0] << ',' << e.vertex[1] << ',' << e.boundary << ',' << e.alive << '\n';
    std::vector<std::string> faces;
    for (const QuadFace& f : mesh.faces) {
        const uint32_t n = f.CornerCount();
        uint32_t first = 0;
        for (uint32_t k = 1; k < n; ++k)
            if (f.vertex[k] < f.vertex[first]) first = k;
        std::ostringstream face;
        // Corners and sides are turned by the same amount, which keeps each side next to the
        // corner it starts from. The corners (2, 0, 1) and (0, 1, 2) give the same text.
        for (uint32_t k = 0; k < n; ++k) face << f.vertex[(first + k) % n] << ',' << f.edge[(first + k) % n] << ',';
        face << f.alive;
        faces.push_back(face.str());
    }
    // Sorting the texts removes the slot order, so two faces that have changed places still
    // compare equal.
    std::sort(faces.begin(), faces.end());
    for (const std::string& f : faces) s << f << '\n';
    return s.str();
}

TEST(MeshQuadSwaps, SwapAndSwapBackRestoreTheMesh)
{
    auto mesh = TwoTriangles();
    mesh->InitFront();
    const std::string before = CanonicalSnapshot(*mesh);
    const uint32_t diagonal = mesh->FindEdge(0, 2);
    // A swap reuses what is there: the edge keeps its index while its ends change from 0-2 to 1-3,
    // and both faces keep their slots. Code that holds these indices sees new ends and corners
    // behind them.
    ASSERT_TRUE(mesh->SwapEdge(diagonal));
    EXPECT_EQ(mesh->edges.size(), 5u);
    EXPECT_EQ(mesh->faces.size(), 2u);
    EXPECT_EQ(mesh->FindEdge(1, 3), diagonal);
    EXPECT_EQ(mesh->FindEdge(0, 2), NoIndex);
    EXPECT_EQ(mesh->edges[diagonal].face[0], 0u);
    EXPECT_EQ(mesh->edges[diagonal].face[1], 1u);
    for (uint32_t f = 0; f < 2; ++f) EXPECT_GT(mesh->TriangleArea(f), 0.0f);
    EXPECT_EQ(CheckQuadMesh(*mesh), "");
    ASSERT_TRUE(mesh->SwapEdge(diagonal));
    EXPECT_EQ(mesh->FindEdge(0, 2), diagonal);
    EXPECT_EQ(CanonicalSnapshot(*mesh), before);
    EXPECT_EQ(CheckQuadMesh(*mesh), "");
}

TEST(MeshQuadSwaps, RefusedSwapsChangeNothing)
{
    struct Case {
        const char* name;
        std::vector<QuadPoint> points; // the pair (0, 1, 2), (0, 2, 3) on the edge 0-2
        bool swaps;
    };
    // The limit depends on L, the mean boundary length, here about 8.54, so 0.001 L is about
    // 0.0085. With vertex 2 at (5.01, 5.01) the new triangle has 0.02 * 10 / 2 = 0.1 and passes.
    // At the reflex corner the new triangle would be turned over.
    const Case cases[] = {
        {"convex", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true},
        {"a reflex corner", {{0, 0}, {10, -5}, {4, 0}, {10, 5}}, false},
        // The new triangle (1, 2, 3) would have an area of 0.005, below 0.001 L.
        {"a new triangle too small", {{0, 0}, {10, 0}, {5.0005f, 5.0005f}, {0, 10}}, false},
        {"a new triangle just large enough", {{0, 0}, {10, 0}, {5.01f, 5.01f}, {0, 10}}, true},
    };
    for (const Case& c : cases) {
        auto mesh = HandMesh(c.points, {{0, 1, 2}, {0, 2, 3}}, {0, 1, 1, 2, 2, 3, 3, 0});
        const uint32_t diagonal = mesh->FindEdge(0, 2);
        // The question and the act have to agree, because the random walk below uses CanSwapEdge
        // to choose the pairs it joins into quads.
        EXPECT_EQ(mesh->CanSwapEdge(diagonal), c.swaps) << c.name;
        const std::string before = QuadSnapshot(*mesh);
        EXPECT_EQ(mesh->SwapEdge(diagonal), c.swaps) << c.name;
        if (!c.swaps) EXPECT_EQ(QuadSnapshot(*mesh), before) << c.name;
        EXPECT_EQ(CheckQuadMesh(*mesh), "") << c.name;
    }
    auto mesh = TwoTriangles();
    const std::string before = QuadSnapshot(*mesh);
    EXPECT_FALSE(mesh->SwapEdge(mesh->FindEdge(0, 1))) << "a boundary edge";
    // NoIndex is accepted and answered with false, so a caller may pass on the result of a failed
    // search.
    EXPECT_FALSE(mesh->CanSwapEdge(NoIndex));
    EXPECT_EQ(QuadSnapshot(*mesh), before);
    EXPECT_EQ(CheckQuadMesh(*mesh), "");
}

// A base 0-1 with sides 1-2 and 3-0 whose top 3-2 is to be recovered across
// vertex 4, with an apex 5 above it; vertex 4 at the given place.
std::unique_ptr<MeshQuad> RecoveryMesh(QuadPoint inner)
{
    return HandMesh({{0, 0}, {20, 0}, {20, 10}, {0, 10}, inner, {10, 20}},
                    {{0, 1, 4}, {1, 2, 4}, {3, 0, 4}, {3, 4, 5}, {4, 2, 5}}, {0, 1, 1, 2, 2, 5, 5, 3, 3, 0});
}

TEST(MeshQuadSwaps, RecoveringATopEdge)
{
    {
        // The segment 3-2 runs exactly through vertex 4: it is nudged off it
        // by 0.005 L and the walk goes on.
        auto mesh = RecoveryMesh({10, 10});
        // The five boundary edges measure 20, 10, 14.14, 14.14 and 10, so L is about 13.66 and the
        // nudge about 0.068.
        const float L = mesh->meanBoundaryLength;
        QuadSides q;
        // The sides go round the quad as base, right, top and left. The top, q[2], is not given:
        // RecoverTopEdge fills it in.
        q[0] = mesh->FindEdge(0, 1), q[1] = mesh->FindEdge(1, 2), q[3] = mesh->FindEdge(3, 0);
        ASSERT_TRUE(mesh->RecoverTopEdge(q));
        ASSERT_NE(q[2], NoIndex);
        EXPECT_EQ(q[2], mesh->FindEdge(2, 3));
        EXPECT_EQ(mesh->vertices[4].position[0], 10.0f);
        EXPECT_NEAR(mesh->vertices[4].position[1], 10.0f + 0.005f * L, 1e-5f);
        // Each swap on the way has to leave counter-clockwise triangles, and so has the nudge of
        // vertex 4.
        for (uint32_t f = 0; f < mesh->faces.size(); ++f) EXPECT_GT(mesh->TriangleArea(f), 0.0f) << f;
        EXPECT_EQ(CheckQuadMesh(*mesh), "");
    }
    {
        // A front edge 4-5 in the way: its end below the segment is pushed
        // across, half-way to its move limit, and the next run succeeds.
        auto mesh = RecoveryMesh({10, 9});
        const uint32_t inTheWay = mesh->FindEdge(4, 5);
        // A front edge must survive, so it cannot be swapped out of the way as an inner edge would
        // be.
        mesh->edges[inTheWay].level = 1;
        QuadSides q;
        q[0] = mesh->FindEdge(0, 1), q[1] = mesh->FindEdge(1, 2), q[3] = mesh->FindEdge(3, 0);
        QuadEdgeQueue queue;
        // The walk gives false because it has moved a vertex, and what it collected no longer fits
        // the geometry. The caller has to start again, as RecoverTopEdge does.
        EXPECT_FALSE(mesh->CollectCrossedEdges(3, 2, queue));
        EXPECT_NEAR(mesh->vertices[4].position[1], 15.0f, 1e-3f); // (11 + 1) / 2 up from 9
        // Put back by hand, so that RecoverTopEdge meets the obstacle itself and has to make the
        // same move.
        mesh->vertices[4].position[1] = 9.0f;
        ASSERT_TRUE(mesh->RecoverTopEdge(q));
        EXPECT_EQ(q[2], mesh->FindEdge(2, 3));
        EXPECT_NEAR(mesh->vertices[4].position[1], 15.0f, 1e-3f);
        EXPECT_TRUE(mesh->edges[inTheWay].alive);
        EXPECT_EQ(CheckQuadMesh(*mesh), "");
    }
    {
        // The top edge is there: taken without a swap or a move.
        auto mesh = HandMesh({{0, 0}, {20, 0}, {20, 10}, {0, 10}}, {{0, 1, 2}, {0, 2, 3}}, {0, 1, 1, 2, 2, 3, 3, 0});
        QuadSides q;
        q[0] = mesh->FindEdge(0, 1), q[1] = mesh->FindEdge(1, 2), q[3] = mesh->FindEdge(3, 0);
        const std::string before = QuadSnapshot(*mesh);
        ASSERT_TRUE(mesh->RecoverTopEdge(q));
        EXPECT_EQ(q[2], mesh->FindEdge(3, 2));
        EXPECT_EQ(QuadSnapshot(*mesh), before);
        // With one of the given sides unknown there is nothing to recover between, and the call
        // answers false without throwing.
        QuadSides missing = q;
        missing[1] = NoIndex;
        EXPECT_FALSE(mesh->RecoverTopEdge(missing));
        EXPECT_EQ(CheckQuadMesh(*mesh), "");
    }
    {
        // An outline edge in the way ends the walk with no face beyond it: the
        // segment 4-2 leaves the notched piece under its notch 1.
        auto mesh = HandMesh({{0, 0}, {10, 8}, {20, 0}, {20, 10}, {0, 10}}, {{0, 1, 4}, {1, 3, 4}, {1, 2, 3}},
                             {0, 1, 1, 2, 2, 3, 3, 4, 4, 0});
        QuadEdgeQueue queue;
        EXPECT_FALSE(mesh->CollectCrossedEdges(4, 2, queue));
        // The segment leaves through the outline edge 0-1 at about x = 7.7. That edge is collected
        // before the walk finds no face behind it, so a false result can come with a queue that is
        // not empty.
        EXPECT_EQ(queue.size(), 1u);
        EXPECT_EQ(CheckQuadMesh(*mesh), "");
    }
}

TEST(MeshQuadSwaps, SwapsUntilJoinedOnAnEmptiedQueueGiveNoEdge)
{
    auto mesh = RecoveryMesh({10, 9});
    QuadEdgeQueue queue;
    // With nothing in the queue there is no swap that could join 3 and 2, so the answer is
    // NoIndex.
    EXPECT_EQ(mesh->SwapUntilJoined(queue, mesh->FindEdge(3, 0), mesh->FindEdge(1, 2), 3, 2), NoIndex);
    // Only an edge that no longer crosses after its swap: dropped, no join.
    queue.push(mesh->FindEdge(0, 4));
    EXPECT_EQ(mesh->SwapUntilJoined(queue, mesh->FindEdge(3, 0), mesh->FindEdge(1, 2), 3, 2), NoIndex);
    EXPECT_TRUE(queue.empty());
    EXPECT_EQ(CheckQuadMesh(*mesh), "");
}

TEST(MeshQuadSwaps, ClosingACornerTriangle)
{
    // Two front edges 0-1 and 0-3 round the corner 0 of a square split along
    // 0-2: the edge 1-3 is swapped in and the triangle 0, 1, 3 formed.
    auto mesh = TwoTriangles();
    mesh->InitFront();
    const uint32_t a = mesh->FindEdge(0, 1), b = mesh->FindEdge(3, 0);
    const uint32_t r = mesh->CloseCornerTriangle(a, b);
    ASSERT_NE(r, NoIndex);
    EXPECT_EQ(r, mesh->FindEdge(1, 3));
    const uint32_t t = mesh->OpenTriangle(a);
    ASSERT_NE(t, NoIndex);
    // A sorted copy of the corners, since which of them comes first in the face is not part of
    // what is promised.
    std::vector<uint32_t> corners(mesh->faces[t].vertex, mesh->faces[t].vertex + 3);
    std::sort(corners.begin(), corners.end());
    EXPECT_EQ(corners, (std::vector<uint32_t>{0, 1, 3}));
    EXPECT_EQ(mesh->faces[t].vertex[3], NoIndex);
    EXPECT_EQ(CheckQuadMesh(*mesh), "");
}


// --- Vertex moves and smoothing ---------------------------------------------------

TEST(MeshQuadMoves, SmoothingAVertexTowardsItsNeighbours)
{
    // Vertex 0 at the origin; the mean of its five neighbours lies 1 mm to
    // the east, and the long line through the far side 2-3 of its triangle
    // (0, 2, 3) (and 5-1 of (0, 5, 1)) leaves it `room` mm that way (L = 10 mm).
    struct Case {
        float room;
        float movedTo;
    };
    const Case cases[] = {{5.0f, 1.0f}, {1.05f, 0.85f}, {0.15f, 0.0f}};
    for (const Case& c : cases) {
        // Both values follow from the room. The x of the neighbours adds up to 10 + 10 + 2 * far +
        // west = 5 for any room, so the mean stays at 1. The line through (10, 5) and (far, 10)
        // meets the x axis at 20 - far, which is the room again.
        const float far = 20.0f - c.room, west = 2.0f * c.room - 55.0f;
        auto mesh = HandMesh({{0, 0}, {10, -5}, {10, 5}, {far, 10}, {west, 0}, {far, -10}},
                             {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 5}, {0, 5, 1}}, {1, 2, 2, 3, 3, 4, 4, 5, 5, 1});
        float limits[2];
        const float east[2] = {1, 0};
        mesh->MoveLimits(0, east, limits);
        ASSERT_NEAR(limits[1], c.room, 1e-3f);
        // The margin scales with L, which would differ from case to case with the outline, so it
        // is fixed at 10. The results fit a margin of 0.2 before the limit: 1.05 - 0.2 = 0.85, and
        // a room of 0.15 leaves no move at all.
        mesh->meanBoundaryLength = 10.0f;
        mesh->SmoothVertex(0, false);
        EXPECT_NEAR(mesh->vertices[0].position[0], c.movedTo, 1e-4f) << c.room;
        EXPECT_NEAR(mesh->vertices[0].position[1], 0.0f, 1e-5f) << c.room;
        // Boundary vertices never move.
        const std::string before = QuadSnapshot(*mesh);
        // Vertices 1 to 5 form the outline and stay put even with the front included.
        for (uint32_t v = 1; v < 6; ++v) mesh->SmoothVertex(v, true);
        EXPECT_EQ(QuadSnapshot(*mesh), before) << c.room;
        EXPECT_EQ(CheckQuadMesh(*mesh), "") << c.room;
    }
    // A front vertex moves only when the front is included.
    auto mesh = HandMesh({{0, 0}, {5, -5}, {5, 5}, {1, 10}, {-10, 0}, {1, -10}},
                         {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 5}, {0, 5, 1}}, {1, 2, 2, 3, 3, 4, 4, 5, 5, 1});
    // The spoke 0-1 makes vertex 0 a front vertex. Its neighbours add up to 5 + 5 + 1 - 10 + 1 =
    // 2, so the mean is 2 / 5 = 0.4, which is reached only by the second call.
    mesh->edges[mesh->FindEdge(0, 1)].level = 1;
    mesh->SmoothVertex(0, false);
    EXPECT_EQ(mesh->vertices[0].position[0], 0.0f);
    mesh->SmoothVertex(0, true);
    EXPECT_NEAR(mesh->vertices[0].position[0], 0.4f, 1e-4f);
    EXPECT_EQ(CheckQuadMesh(*mesh), "");
}

// Two 10 mm squares (0, 1, 4, 3) and (1, 2, 5, 4) under a row of triangles,
// the edges 3-4 and 4-5 on the front; vertex 4 where given; all turned by
// `turn` radians about the origin.
std::unique_ptr<MeshQuad> TwoQuadsUnderTriangles(QuadPoint middle, float turn = 0.0f)
{
    std::vector<QuadPoint> points = {{0, 0}, {10, 0}, {20, 0}, {0, 10}, middle, {20, 10}, {0, 20}, {10, 20}, {20, 20}};
    const float c = std::cos(turn), s = std::sin(turn);
    // The braces build a complete new point from the old x and y before it is assigned, so the
    // second coordinate does not see the changed first one.
    for (QuadPoint& p : points) p = {c * p.x - s * p.y, s * p.x + c * p.y};
    auto mesh = HandMesh(points,
                         {{0, 1, 4}, {0, 4, 3}, {1, 2, 5}, {1, 5, 4}, {3, 4, 7}, {4, 5, 7}, {3, 7, 6}, {5, 8, 7}},
                         {0, 1, 1, 2, 2, 5, 5, 8, 8, 7, 7, 6, 6, 3, 3, 0});
    // The first four triangles exist only to be joined here. Afterwards vertex 4 has two quads
    // below it and the triangles (3, 4, 7) and (4, 5, 7) above, with the two front edges between.
    const uint32_t left[4] = {mesh->FindEdge(0, 1), mesh->FindEdge(1, 4), mesh->FindEdge(4, 3), mesh->FindEdge(3, 0)};
    const uint32_t right[4] = {mesh->FindEdge(1, 2), mesh->FindEdge(2, 5), mesh->FindEdge(5, 4), mesh->FindEdge(4, 1)};
    EXPECT_NE(mesh->FormQuad(left), NoIndex);
    EXPECT_NE(mesh->FormQuad(right), NoIndex);
    mesh->edges[mesh->FindEdge(3, 4)].level = 1;
    mesh->edges[mesh->FindEdge(4, 5)].level = 1;
    return mesh;
}

TEST(MeshQuadMoves, SmoothingAFrontVertexBetweenTwoQuads)
{
    {
        // Between two equal squares under a straight front: already in place.
        auto mesh = TwoQuadsUnderTriangles({10, 10});
        const std::string before = QuadSnapshot(*mesh);
        mesh->SmoothFrontVertex(4);
        // Bit for bit the same: a vertex already in its best place must not drift by rounding,
        // however often it is smoothed.
        EXPECT_EQ(QuadSnapshot(*mesh), before);
        EXPECT_EQ(CheckQuadMesh(*mesh), "");
    }
    {
        // Slid 2 mm along the front: the isoparametric point and the bisector
        // both pull it back towards x = 10, along the front.
        auto mesh = TwoQuadsUnderTriangles({12, 10});
        mesh->SmoothFrontVertex(4);
        // The vertex goes only part of the way from 12 back to 10, so the test gives a range and
        // not a value.
        EXPECT_GT(mesh->vertices[4].position[0], 10.0f);
        EXPECT_LT(mesh->vertices[4].position[0], 11.5f);
        EXPECT_NEAR(mesh->vertices[4].position[1], 10.0f, 1e-4f);
        EXPECT_EQ(CheckQuadMesh(*mesh), "");
        // Turned so that the front faces about +x: the mean of two direction
        // angles either side of 0 (320 and 50 degrees, then 5 and 354) points
        // backwards and is reversed; the move turns with the mesh.
        const float turn = -85.0f * 3.14159265f / 180.0f;
        auto turned = TwoQuadsUnderTriangles({12, 10}, turn);
        turned->SmoothFrontVertex(4);
        // The result of the unturned mesh, rotated by the same angle, is what the turned mesh has
        // to give. This checks that the outcome does not depend on how the mesh lies in the plane.
        const float* p = mesh->vertices[4].position;
        EXPECT_NEAR(turned->vertices[4].position[0], std::cos(turn) * p[0] - std::sin(turn) * p[1], 1e-3f);
        EXPECT_NEAR(turned->vertices[4].position[1], std::sin(turn) * p[0] + std::cos(turn) * p[1], 1e-3f);
        EXPECT_EQ(CheckQuadMesh(*turned), "");
    }
    {
        // Only one triangle ahead: its far side is swapped first, which gives
        // the vertex a second triangle.
        auto mesh = HandMesh({{0, 0}, {10, 0}, {20, 0}, {0, 10}, {10, 9}, {20, 10}, {10, 20}},
                             {{0, 1, 4}, {0, 4, 3}, {1, 2, 5}, {1, 5, 4}, {3, 4, 5}, {3, 5, 6}},
                             {0, 1, 1, 2, 2, 5, 5, 6, 6, 3, 3, 0});
        const uint32_t left[4] = {mesh->FindEdge(0, 1), mesh->FindEdge(1, 4), mesh->FindEdge(4, 3),
                                  mesh->FindEdge(3, 0)};
        const uint32_t right[4] = {mesh->FindEdge(1, 2), mesh->FindEdge(2, 5), mesh->FindEdge(5, 4),
                                   mesh->FindEdge(4, 1)};
        ASSERT_NE(mesh->FormQuad(left), NoIndex);
        ASSERT_NE(mesh->FormQuad(right), NoIndex);
        mesh->edges[mesh->FindEdge(3, 4)].level = 1;
        mesh->edges[mesh->FindEdge(4, 5)].level = 1;
        const uint32_t far = mesh->FindEdge(3, 5);
        // Two quads and the single triangle (3, 4, 5). Swapping its far side 3-5 brings in the
        // triangle beyond, and the edge now joins 4 and 6 under its old index.
        ASSERT_EQ(mesh->vertices[4].faces.size(), 3u);
        mesh->SmoothFrontVertex(4);
        EXPECT_EQ(mesh->FindEdge(4, 6), far);
        EXPECT_EQ(mesh->vertices[4].faces.size(), 4u);
        EXPECT_EQ(CheckQuadMesh(*mesh), "");
    }
}

// MergePosition only answers where two vertices could meet and does not merge them, so the mesh
// must be unchanged even when the answer is yes.
TEST(MeshQuadMoves, MergePositions)
{
    // A 30 x 20 rectangle with the interior vertices 4 and 5 2 mm apart.
    auto strip = HandMesh({{0, 0}, {30, 0}, {30, 20}, {0, 20}, {14, 10}, {16, 10}},
                          {{0, 1, 5}, {1, 2, 5}, {2, 3, 4}, {3, 0, 4}, {0, 5, 4}, {2, 4, 5}},
                          {0, 1, 1, 2, 2, 3, 3, 0});
    // Vertex 3 above a boundary line 0-1-2: merged onto 2 it would flatten
    // the triangle (0, 1, 3) onto that line.
    auto flat = HandMesh({{0, 0}, {10, 0}, {20, 0}, {5, 4}, {20, 10}, {0, 10}},
                         {{0, 1, 3}, {1, 2, 3}, {2, 4, 3}, {4, 5, 3}, {5, 0, 3}}, {0, 1, 1, 2, 2, 4, 4, 5, 5, 0});
    struct Case {
        const char* name;
        MeshQuad* mesh;
        uint32_t a, b;
        bool merges;
        QuadPoint at;
    };
    // An interior pair meets halfway, x = (14 + 16) / 2 = 15, while a boundary vertex stays where
    // it is and the other comes to it, in either order. Two boundary vertices are refused. Joining
    // 3 to 1 is allowed because the triangle (0, 1, 3) holds both and vanishes instead of
    // flattening.
    const Case cases[] = {
        {"two interior vertices at their midpoint", strip.get(), 4, 5, true, {15, 10}},
        {"onto a boundary b", strip.get(), 5, 1, true, {30, 0}},
        {"onto a boundary a", strip.get(), 1, 5, true, {30, 0}},
        {"two boundary vertices", strip.get(), 0, 1, false, {0, 0}},
        {"a triangle would flatten", flat.get(), 2, 3, false, {0, 0}},
        {"the same triangle kept", flat.get(), 1, 3, true, {10, 0}},
    };
    for (const Case& c : cases) {
        const std::string before = QuadSnapshot(*c.mesh);
        // A refusal writes zeros to out and does not leave the -7, so only the return value tells
        // whether a position was found.
        float out[2] = {-7, -7};
        EXPECT_EQ(c.mesh->MergePosition(c.a, c.b, out), c.merges) << c.name;
        EXPECT_NEAR(out[0], c.at.x, 1e-3f) << c.name;
        EXPECT_NEAR(out[1], c.at.y, 1e-3f) << c.name;
        EXPECT_EQ(QuadSnapshot(*c.mesh), before) << c.name;
        EXPECT_EQ(CheckQuadMesh(*c.mesh), "") << c.name;
    }
}

// --- Low valence, split, rotation ---------------------------------------------------

TEST(MeshQuadLowValence, AValenceThreeVertexGivesWayToOneTriangle)
{
    auto mesh = HandMesh({{0, 0}, {20, 0}, {10, 20}, {10, 6}}, {{0, 1, 3}, {1, 2, 3}, {2, 0, 3}}, {0, 1, 1, 2, 2, 0});
    mesh->InitFront();
    const uint32_t sides[3] = {mesh->FindEdge(0, 1), mesh->FindEdge(1, 2), mesh->FindEdge(2, 0)};
    // Classified afresh, from the sharp corners of the new triangle.
    for (uint32_t e : sides) mesh->edges[e].state = 0;
    // The argument is an edge, and the vertex removed is the one opposite it in its triangle. With
    // only the outer triangle left, the second call finds nothing to do and gives false.
    EXPECT_TRUE(mesh->RemoveLowValenceNeighbours(sides[0]));
    EXPECT_FALSE(mesh->vertices[3].alive);
    uint32_t alive = 0;
    for (const QuadFace& f : mesh->faces) alive += f.IsTriangle();
    EXPECT_EQ(alive, 1u);
    // The corners of the remaining triangle are about 63, 63 and 53 degrees, all below 135, so
    // both bits are set on each side.
    for (uint32_t e : sides) EXPECT_EQ(mesh->edges[e].state, 3) << e;
    EXPECT_FALSE(mesh->RemoveLowValenceNeighbours(sides[0])) << "nothing left to remove";
    EXPECT_EQ(CheckQuadMesh(*mesh), "");
}

TEST(MeshQuadLowValence, AValenceFourVertexSplitsAlongTheWiderDiagonal)
{
    // A parallelogram round vertex 4, its corner angles 100, 80, 100, 80 or
    // 80, 100, 80, 100 degrees from corner 0.
    struct Case {
        float angle;
        uint32_t from, to; // the diagonal
    };
    // The new diagonal starts from the wider corners, which divides the larger angles: with 100
    // degrees at corner 0 it joins 0 and 2, with 80 it joins 1 and 3.
    for (const Case& c : {Case{100.0f, 0, 2}, Case{80.0f, 1, 3}}) {
        const float a = c.angle * 3.14159265f / 180.0f;
        const QuadPoint p3 = {10 * std::cos(a), 10 * std::sin(a)};
        auto mesh = HandMesh({{0, 0}, {10, 0}, {10 + p3.x, p3.y}, p3, {(10 + p3.x) / 2, p3.y / 2}},
                             {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}}, {0, 1, 1, 2, 2, 3, 3, 0});
        mesh->InitFront();
        EXPECT_TRUE(mesh->RemoveLowValenceVertex(4)) << c.angle;
        EXPECT_FALSE(mesh->vertices[4].alive);
        const uint32_t diagonal = mesh->FindEdge(c.from, c.to);
        ASSERT_NE(diagonal, NoIndex) << c.angle;
        // Looks for the other diagonal, 1-3 in the first case and 0-2 in the second, which must
        // not exist.
        EXPECT_EQ(mesh->FindEdge(c.from == 0 ? 1 : 0, c.to == 2 ? 3 : 2), NoIndex) << c.angle;
        uint32_t triangles = 0, quads = 0;
        for (const QuadFace& f : mesh->faces) triangles += f.IsTriangle(), quads += f.IsQuad();
        EXPECT_EQ(triangles, 2u);
        EXPECT_EQ(quads, 0u);
        // The removal goes through a quad over the whole region, which takes slot 4 and is split
        // at once, so the dead slot stays behind between the old and the new faces.
        EXPECT_FALSE(mesh->faces[4].alive) << "the quad between";
        for (uint32_t f : mesh->edges[diagonal].face) EXPECT_GT(mesh->TriangleArea(f), 1.0f);
        EXPECT_EQ(CheckQuadMesh(*mesh), "") << c.angle;
    }
}

TEST(MeshQuadLowValence, VerticesLeftAlone)
{
    struct Case {
        const char* name;
        std::function<std::unique_ptr<MeshQuad>()> make;
        uint32_t vertex;
    };
    const Case cases[] = {
        {"valence five",
         [] {
             return HandMesh({{0, 0}, {10, 0}, {14, 8}, {5, 14}, {-4, 8}, {5, 5}},
                             {{0, 1, 5}, {1, 2, 5}, {2, 3, 5}, {3, 4, 5}, {4, 0, 5}}, {0, 1, 1, 2, 2, 3, 3, 4, 4, 0});
         },
         5},
        {"a neighbouring quad",
         [] {
             auto mesh = HandMesh({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}, {5, -5}},
                                  {{0, 5, 4}, {5, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}},
                                  {0, 5, 5, 1, 1, 2, 2, 3, 3, 0});
             // The quad takes the edge 4-5 away and leaves vertex 4 with four edges. Its valence
             // alone would now allow removal, so the quad beside it is the only reason to refuse.
             const uint32_t diamond[4] = {mesh->FindEdge(0, 5), mesh->FindEdge(5, 1), mesh->FindEdge(1, 4),
                                          mesh->FindEdge(4, 0)};
             EXPECT_NE(mesh->FormQuad(diamond), NoIndex);
             return mesh;
         },
         4},
        {"a boundary vertex", [] { return TwoTriangles(); }, 0},
        {"a vertex gone already",
         [] {
             auto mesh = FourTriangles();
             const uint32_t outer[4] = {mesh->FindEdge(0, 1), mesh->FindEdge(1, 2), mesh->FindEdge(2, 3),
                                        mesh->FindEdge(3, 0)};
             // The quad over the whole square kills the centre, so the case asks for the removal
             // of a dead vertex.
             EXPECT_NE(mesh->FormQuad(outer), NoIndex);
             return mesh;
         },
         4},
        {"a closed triangle in the region",
         [] {
             auto mesh = HandMesh({{0, 0}, {20, 0}, {10, 20}, {10, 6}}, {{0, 1, 3}, {1, 2, 3}, {2, 0, 3}},
                                  {0, 1, 1, 2, 2, 0});
             mesh->faces[1].closed = true;
             return mesh;
         },
         3},
    };
    for (const Case& c : cases) {
        auto mesh = c.make();
        // The prepared mesh is checked first, so that a fault in the set-up is not blamed on the
        // call under test.
        ASSERT_EQ(CheckQuadMesh(*mesh), "") << c.name;
        const std::string before = QuadSnapshot(*mesh);
        EXPECT_FALSE(mesh->RemoveLowValenceVertex(c.vertex)) << c.name;
        EXPECT_EQ(QuadSnapshot(*mesh), before) << c.name;
        EXPECT_EQ(CheckQuadMesh(*mesh), "") << c.name;
    }
}

TEST(MeshQuadLowValence, SplittingAndRotatingFaces)
{
    auto mesh = TwoTriangles();
    const uint32_t bounding[4] = {mesh->FindEdge(0, 1), mesh->FindEdge(1, 2), mesh->FindEdge(2, 3),
                                  mesh->FindEdge(3, 0)};
    const uint32_t quad = mesh->FormQuad(bounding);
    ASSERT_EQ(quad, 2u);
    const std::string before = QuadSnapshot(*mesh);
    mesh->RotateFace(quad, 0);
    EXPECT_EQ(QuadSnapshot(*mesh), before);
    mesh->RotateFace(quad, 1);
    // Turning by one moves corner k to place k + 1 and the last one to the front: (0, 1, 2, 3)
    // becomes (3, 0, 1, 2). The sides move with their corners, so side 0 is now 3-0.
    const uint32_t corners[4] = {3, 0, 1, 2};
    for (uint32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(mesh->faces[quad].vertex[k], corners[k]);
        EXPECT_EQ(mesh->faces[quad].edge[k], bounding[(k + 3) % 4]);
    }
    EXPECT_EQ(CheckQuadMesh(*mesh), "");

    // Split from its corner 1 (vertex 0): the diagonal 0-2, two triangles.
    const uint32_t edgeCount = uint32_t(mesh->edges.size());
    mesh->SplitQuad(quad, 1);
    EXPECT_FALSE(mesh->faces[quad].alive);
    ASSERT_EQ(mesh->edges.size(), edgeCount + 1);
    // The old diagonal 0-2 died when the quad was formed. The split adds a new edge at the end of
    // the list, and FindEdge returns that one, not the dead one.
    EXPECT_EQ(mesh->FindEdge(0, 2), edgeCount);
    EXPECT_EQ(mesh->edges[edgeCount].face[0], 3u);
    EXPECT_EQ(mesh->edges[edgeCount].face[1], 4u);
    const uint32_t first[3] = {0, 1, 2}, second[3] = {2, 3, 0};
    for (uint32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(mesh->faces[3].vertex[k], first[k]);
        EXPECT_EQ(mesh->faces[4].vertex[k], second[k]);
    }
    EXPECT_EQ(mesh->edges[edgeCount].level, NoIndex);
    EXPECT_EQ(CheckQuadMesh(*mesh), "");

    // A triangle turns within its three corners.
    mesh->RotateFace(3, 2);
    // With three corners the turn wraps at 3: by two places (0, 1, 2) becomes (1, 2, 0), and the
    // empty fourth place must not be drawn in.
    const uint32_t turned[3] = {1, 2, 0};
    for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(mesh->faces[3].vertex[k], turned[k]);
    EXPECT_EQ(mesh->faces[3].vertex[3], NoIndex);
    EXPECT_EQ(CheckQuadMesh(*mesh), "");
    EXPECT_THROW(mesh->SplitQuad(3, 0), QuadMeshError) << "not a quad";
}


// --- A random walk of local steps ------------------------------------------------

// Signed area of a face from its corners in their order.
double QuadSignedArea(const MeshQuad& mesh, const QuadFace& face)
{
    // Shoelace sum over the corners, positive when they run counter-clockwise. It is done in
    // double so that adding up a whole mesh of float positions does not lose the small differences
    // the tests look for.
    double twice = 0.0;
    const uint32_t n = face.CornerCount();
    for (uint32_t k = 0; k < n; ++k) {
        const float* p = mesh.vertices[face.vertex[k]].position;
        const float* q = mesh.vertices[face.vertex[(k + 1) % n]].position;
        twice += double(p[0]) * q[1] - double(p[1]) * q[0];
    }
    return 0.5 * twice;
}

TEST(MeshQuadRandomWalk, LocalStepsKeepTheMeshWhole)
{
    auto mesh = TriangulatedSquare(100, true, 20);
    // Outline vertices with their positions at the start. No step may move them, and they are
    // compared exactly at the end.
    std::vector<std::tuple<uint32_t, float, float>> outline;
    for (uint32_t v = 0; v < mesh->vertices.size(); ++v)
        if (mesh->IsBoundaryVertex(v)) outline.emplace_back(v, mesh->vertices[v].position[0], mesh->vertices[v].position[1]);
    const auto totalArea = [&] {
        double sum = 0.0;
        for (const QuadFace& f : mesh->faces)
            if (f.alive) sum += QuadSignedArea(*mesh, f);
        return sum;
    };
    const double area = totalArea();
    // The square less its hole: 100 * 100 - 20 * 20 = 9600. None of the steps may change this sum,
    // as they only redraw the inside of a fixed outline.
    ASSERT_NEAR(area, 9600.0, 1e-2);

    std::mt19937 random(106);
    int swaps = 0, forms = 0, splits = 0, moves = 0;
    for (int step = 0; step < 2000; ++step) {
        const uint32_t kind = random() % 4;
        if (kind == 0) {
            const uint32_t e = random() % mesh->edges.size();
            // An edge chosen at random is often one that cannot be swapped. Such a refusal is
            // normal and is not counted.
            if (mesh->edges[e].alive && mesh->SwapEdge(e)) ++swaps;
        } else if (kind == 1) {
            // A quad on a convex pair of triangles.
            const uint32_t e = random() % mesh->edges.size();
            // The sides are read below as those of two triangles, so only an edge that CanSwapEdge
            // accepts is taken. The pair it joins is convex, which is why FormQuad is then
            // asserted to succeed.
            if (!mesh->edges[e].alive || !mesh->CanSwapEdge(e)) continue;
            uint32_t sides[4], at = 0;
            for (uint32_t f : mesh->edges[e].face) {
                const QuadFace& t = mesh->faces[f];
                uint32_t k = 0;
                while (t.edge[k] != e) ++k;
                sides[at++] = t.edge[(k + 1) % 3];
                sides[at++] = t.edge[(k + 2) % 3];
            }
            ASSERT_NE(mesh->FormQuad(sides), NoIndex) << step;
            ++forms;
        } else if (kind == 2) {
            const uint32_t f = random() % mesh->faces.size();
            // Also passes over dead faces, since IsQuad is false for them.
            if (!mesh->faces[f].IsQuad()) continue;
            // From a corner whose diagonal keeps both halves counter-clockwise.
            const uint32_t first = random() % 4;
            for (uint32_t k = 0; k < 4; ++k) {
                const uint32_t c = (first + k) % 4;
                // A scratch face that never enters the mesh. It holds first one half and then the
                // other, so the area test runs before anything is changed. In a quad with a reflex
                // corner only one of the two diagonals passes.
                QuadFace half;
                const QuadFace& quad = mesh->faces[f];
                half.vertex[0] = quad.vertex[c], half.vertex[1] = quad.vertex[(c + 1) % 4];
                half.vertex[2] = quad.vertex[(c + 2) % 4];
                const bool one = QuadSignedArea(*mesh, half) > 0.0;
                half.vertex[0] = quad.vertex[(c + 2) % 4], half.vertex[1] = quad.vertex[(c + 3) % 4];
                half.vertex[2] = quad.vertex[c];
                if (one && QuadSignedArea(*mesh, half) > 0.0) {
                    mesh->SplitQuad(f, c);
                    ++splits;
                    // The loop has to end here: the quad is dead after the split, and the
                    // reference to it may no longer be valid once faces have been added.
                    break;
                }
            }
        } else {
            const uint32_t v = random() % mesh->vertices.size();
            const float before[2] = {mesh->vertices[v].position[0], mesh->vertices[v].position[1]};
            mesh->SmoothVertex(v, true);
            // The comparison counts only real moves, as a boundary vertex, or one without room,
            // stays where it is.
            moves += before[0] != mesh->vertices[v].position[0] || before[1] != mesh->vertices[v].position[1];
        }
        // Checked after each step that was carried through, so the message names the step that did
        // the damage and not a later one that stumbled over it.
        ASSERT_EQ(CheckQuadMesh(*mesh), "") << "step " << step;
    }
    mesh->SmoothAllVertices();
    mesh->FinishLevel();
    EXPECT_EQ(CheckQuadMesh(*mesh), "");
    // Enough of every step for the walk to mean something.
    EXPECT_GT(swaps, 100);
    EXPECT_GT(forms, 50);
    EXPECT_GT(splits, 20);
    EXPECT_GT(moves, 100);
    // The tolerance is relative, 0.96 out of 9600, and leaves room for float positions that have
    // been moved many times.
    EXPECT_NEAR(totalArea(), area, 1e-4 * area);
    for (uint32_t f = 0; f < mesh->faces.size(); ++f)
        if (mesh->faces[f].alive) EXPECT_GT(QuadSignedArea(*mesh, mesh->faces[f]), 0.0) << "face " << f;
    for (const auto& [v, x, y] : outline) {
        EXPECT_EQ(mesh->vertices[v].position[0], x) << v;
        EXPECT_EQ(mesh->vertices[v].position[1], y) << v;
    }
}

// The chain read off a recorded front loop against the walk, for every pair
// of ends, on a front with a spoke into the square (its corner a pinch of
// three front edges); then the spoke, a front edge, is split: the record no
// longer holds, and the answer must still be the walk's, which has changed.
TEST(QuadFrontLoops, TheRecordedLoopAnswersAsTheWalkBeforeAndAfterASplit)
{
    auto mesh = FourTriangles();
    mesh->InitFront();
    const uint32_t spoke = mesh->FindEdge(0, 4);
    ASSERT_NE(spoke, NoIndex);
    mesh->SetFrontLevel(spoke, 0);
    const uint32_t e = mesh->FindEdge(1, 2);
    // Four outline edges plus the spoke, which the loop passes once on each side: 4 + 2 = 6.
    ASSERT_EQ(mesh->RecordFrontLoop(e), 6u);
    ASSERT_EQ(mesh->FrontLoopLength(e, true), 6u);
    // Asks for the chain between each ordered pair of vertices, a pair of equal ends included, and
    // returns the walked lengths so that the two stages can be compared.
    const auto chains = [&](const char* stage) {
        std::vector<uint32_t> found;
        for (uint32_t a = 0; a < mesh->vertices.size(); ++a)
            for (uint32_t b = 0; b < mesh->vertices.size(); ++b) {
                const uint32_t walked = mesh->FrontChainLength(a, b, e, true);
                EXPECT_EQ(mesh->RecordedChainLength(a, b, e), walked) << stage << " " << a << "-" << b;
                found.push_back(walked);
            }
        return found;
    };
    const std::vector<uint32_t> before = chains("before");
    // Read after the first round of questions and before the split: the record has to have been
    // used by now, and from here on the count must stand still.
    const uint64_t uses = mesh->loopRecordUses;
    EXPECT_GT(uses, 0u);
    const float mid[2] = {2.5f, 2.5f};
    ASSERT_NE(mesh->SplitEdge(1, spoke, mid), NoIndex);
    // The two halves of the spoke are each passed twice, so the loop grows from 6 to 4 + 4 = 8.
    // Both halves are on the front, as the spoke was.
    EXPECT_EQ(mesh->FrontLoopLength(e, true), 8u);
    const std::vector<uint32_t> after = chains("after the split");
    // The answers above were right, but they could have come from a stale record by luck. The
    // unchanged count shows that they came from the walk.
    EXPECT_EQ(mesh->loopRecordUses, uses) << "a record that no longer holds was read";
    EXPECT_NE(before, after);
}

} // namespace
