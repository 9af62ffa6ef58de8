/*
 * Runs small planar graphs through triangulate and checks the meshes by point, edge, orientation
 * and total area. A Graph gathers points, segments and hole points together with the expected
 * domain and area; Input turns the first three into a triangulateio, and Meshed calls triangulate
 * in its constructor and releases both records in its destructor. ExpectSoundMesh compares a
 * Meshed with the Graph it was built from, so the two must be passed as a pair. Points are
 * numbered in the order they are added and the tests name vertices by plain index, so reordering
 * Add or Loop calls in a builder changes which points those indices mean.
 */
#include "meshing/Triangulation.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Sartorine;

struct P {
    double x, y;
};

template <typename T>
T* Copy(const std::vector<T>& v)
{
    // An empty list becomes a null pointer with a count of zero, which is what the empty graph in
    // the last test hands over.
    if (v.empty()) return nullptr;
    T* p = static_cast<T*>(std::malloc(v.size() * sizeof(T)));
    // A byte copy, so T must be trivially copyable; the lists here hold double and int.
    std::memcpy(p, v.data(), v.size() * sizeof(T));
    return p;
}

// A planar graph: points, segments, hole points, and the region it should
// mesh (for the checks).
struct Graph {
    std::vector<P> points;
    std::vector<std::pair<int, int>> segments;
    std::vector<P> holes;
    std::function<bool(double, double)> inside;
    double area = 0.0;

    int Add(double x, double y)
    {
        points.push_back({x, y});
        return int(points.size()) - 1;
    }
    // A closed polygon through new points; every edge split into `parts`.
    void Loop(const std::vector<P>& corners, int parts = 1)
    {
        const int first = int(points.size());
        for (size_t k = 0; k < corners.size(); ++k) {
            const P a = corners[k], b = corners[(k + 1) % corners.size()];
            // The end corner of an edge is left out because the next edge adds it at s = 0. An
            // edge from (0, 0) to (100, 0) in 10 parts adds x = 0, 10, ... 90, and (100, 0) comes
            // from the following edge.
            for (int s = 0; s < parts; ++s) Add(a.x + (b.x - a.x) * s / parts, a.y + (b.y - a.y) * s / parts);
        }
        const int last = int(points.size()) - 1;
        // Counting from `first` keeps a second loop apart from the one before it: after a
        // four-corner square, a hole's corners are 4 to 7 and its segments join only those.
        for (int i = first; i < last; ++i) segments.push_back({i, i + 1});
        segments.push_back({last, first});
    }
    // The buffers are fresh copies on each call, so the record stays valid after the local vectors
    // are gone, and two runs on one Graph share no memory. The caller has to release them.
    triangulateio Input() const
    {
        triangulateio in;
        std::vector<double> xy, h;
        std::vector<int> s;
        for (const P& p : points) xy.insert(xy.end(), {p.x, p.y});
        for (const auto& e : segments) s.insert(s.end(), {e.first, e.second});
        for (const P& p : holes) h.insert(h.end(), {p.x, p.y});
        in.pointlist = Copy(xy);
        in.numberofpoints = int(points.size());
        in.segmentlist = Copy(s);
        in.numberofsegments = int(segments.size());
        in.holelist = Copy(h);
        in.numberofholes = int(holes.size());
        return in;
    }
};

bool InBox(double x, double y, double x0, double y0, double x1, double y1)
{
    // Strict on the four sides, so a point on the border of the box is not in it.
    return x > x0 && x < x1 && y > y0 && y < y1;
}

Graph Square()
{
    Graph g;
    g.Loop({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    g.inside = [](double x, double y) { return InBox(x, y, 0, 0, 10, 10); };
    g.area = 100;
    return g;
}

Graph SquareWithHole()
{
    Graph g;
    g.Loop({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    g.Loop({{4, 4}, {6, 4}, {6, 6}, {4, 6}});
    g.holes.push_back({5, 5});
    g.inside = [](double x, double y) { return InBox(x, y, 0, 0, 10, 10) && !InBox(x, y, 4, 4, 6, 6); };
    // 10 x 10 less the 2 x 2 hole.
    g.area = 96;
    return g;
}

// An L: the notch at the top right lies inside the convex hull.
Graph Concave()
{
    Graph g;
    g.Loop({{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}});
    g.inside = [](double x, double y) { return InBox(x, y, 0, 0, 10, 10) && !(x > 5 && y > 5); };
    g.area = 75;
    return g;
}

// An open line inside the square, through an input point at its middle.
Graph InternalLine()
{
    Graph g = Square();
    // These become points 4, 5 and 6. The segment below names only 4 and 6, so the mesher has to
    // find for itself that point 5 lies on it.
    const int a = g.Add(2, 5), m = g.Add(5, 5), b = g.Add(8, 5);
    g.segments.push_back({a, b});
    (void)m;
    return g;
}

Graph Crossing()
{
    Graph g = Square();
    // Points 4 to 7, the ends of two diagonals that meet at (5, 5), where the graph has no point.
    const int a = g.Add(2, 2), b = g.Add(8, 8), c = g.Add(2, 8), d = g.Add(8, 2);
    g.segments.push_back({a, b});
    g.segments.push_back({c, d});
    return g;
}

// Point 4 repeats point 1; a segment names the repeat.
Graph Duplicate()
{
    Graph g;
    g.Add(0, 0);
    g.Add(10, 0);
    g.Add(10, 10);
    g.Add(0, 10);
    g.Add(10, 0);
    // The outline closes only if point 4 is taken as point 1: the first segment ends at 4 and the
    // second starts at 1.
    g.segments = {{0, 4}, {1, 2}, {2, 3}, {3, 0}};
    g.inside = [](double x, double y) { return InBox(x, y, 0, 0, 10, 10); };
    g.area = 100;
    return g;
}

// Runs the layer and owns both records.
struct Meshed {
    triangulateio in, out;
    Meshed(const Graph& g, const std::string& switches) : in(g.Input())
    {
        triangulate(switches.c_str(), &in, &out, nullptr);
    }
    ~Meshed()
    {
        FreeTriangulation(in);
        FreeTriangulation(out);
    }
    P Point(int i) const { return {out.pointlist[2 * i], out.pointlist[2 * i + 1]}; }
    const int* Corners(int t) const { return out.trianglelist + 3 * t; }
    double SignedArea(int t) const
    {
        const P a = Point(Corners(t)[0]), b = Point(Corners(t)[1]), c = Point(Corners(t)[2]);
        // Half the cross product of two sides, positive when the corners run counter-clockwise.
        // Corners (0, 0), (10, 0), (10, 10) give 0.5 * (10 * 10 - 10 * 0) = 50; swapping two of
        // them gives -50.
        return 0.5 * ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
    }
    std::set<std::pair<int, int>> Edges() const
    {
        std::set<std::pair<int, int>> e;
        for (int t = 0; t < out.numberoftriangles; ++t)
            for (int k = 0; k < 3; ++k) {
                const int a = Corners(t)[k], b = Corners(t)[(k + 1) % 3];
                // The smaller index goes first, so an edge shared by two triangles, which run
                // along it in opposite directions, is stored once.
                e.insert({std::min(a, b), std::max(a, b)});
            }
        return e;
    }
    // The order of a and b does not matter. The set is rebuilt on each call, which is fine for
    // meshes of this size.
    bool HasEdge(int a, int b) const { return Edges().count({std::min(a, b), std::max(a, b)}) != 0; }
};

// What every output must hold: the input points in their slots, corners in
// range, counter-clockwise faces, triangles inside the domain that cover it.
void ExpectSoundMesh(const Graph& g, const Meshed& r)
{
    const int n = int(g.points.size());
    // Guards the reads of the first n points below. A failed ASSERT leaves only this function; the
    // calling test carries on.
    ASSERT_GE(r.out.numberofpoints, n);
    for (int i = 0; i < n; ++i) {
        // Compared exactly, with no tolerance: input coordinates may not be moved or rounded by
        // the mesher.
        EXPECT_EQ(r.Point(i).x, g.points[size_t(i)].x) << i;
        EXPECT_EQ(r.Point(i).y, g.points[size_t(i)].y) << i;
    }
    ASSERT_EQ(r.out.numberofcorners, 3);
    double total = 0.0;
    for (int t = 0; t < r.out.numberoftriangles; ++t) {
        for (int k = 0; k < 3; ++k) {
            ASSERT_GE(r.Corners(t)[k], 0);
            ASSERT_LT(r.Corners(t)[k], r.out.numberofpoints);
        }
        EXPECT_GT(r.SignedArea(t), 0.0) << t;
        total += r.SignedArea(t);
        const P a = r.Point(r.Corners(t)[0]), b = r.Point(r.Corners(t)[1]), c = r.Point(r.Corners(t)[2]);
        // The centroid lies strictly within its triangle, so a triangle that merely touches the
        // outline is not misjudged, while one filling a notch or a hole is caught.
        EXPECT_TRUE(g.inside((a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3)) << t;
    }
    // A gap makes the sum too small and an overlap makes it too large. The tolerance scales with
    // the area, 1e-7 for an area of 100.
    EXPECT_NEAR(total, g.area, 1e-9 * g.area);
}

TEST(Triangulate, KeepsPointsSegmentsAndDomainOfEachGraph)
{
    struct Case {
        const char* name;
        Graph graph;
    };
    const Case cases[] = {
        {"square", Square()}, {"hole", SquareWithHole()}, {"concave", Concave()}, {"line", InternalLine()}};
    for (const Case& c : cases)
        for (const char* switches : {"pzYY", "pzYP"}) {
            SCOPED_TRACE(std::string(c.name) + " " + switches);
            Meshed r(c.graph, switches);
            ExpectSoundMesh(c.graph, r);
            // Nothing to cross, so nothing added; every segment is one edge.
            EXPECT_EQ(r.out.numberofpoints, int(c.graph.points.size()));
            // The line's own segment {4, 6} is exempt because it is split at point 5; the outline
            // segments of that graph start at 0 to 3 and are still checked.
            for (const auto& s : c.graph.segments)
                if (std::string(c.name) != "line" || s.first < 4) {
                    EXPECT_TRUE(r.HasEdge(s.first, s.second));
                }
            // Edge and neighbour outputs are not produced.
            EXPECT_TRUE(r.out.edgelist == nullptr && r.out.neighborlist == nullptr);
        }
}

TEST(Triangulate, SplitsALineOnlyAtItsInputPoint)
{
    const Graph g = InternalLine();
    Meshed r(g, "pzYY");
    EXPECT_TRUE(r.HasEdge(4, 5));
    EXPECT_TRUE(r.HasEdge(5, 6));
    EXPECT_FALSE(r.HasEdge(4, 6));
    // Four corners and the three points of the line: the split uses the existing point and adds
    // none.
    EXPECT_EQ(r.out.numberofpoints, 7);
}

TEST(Triangulate, AddsOneVertexWhereSegmentsCross)
{
    const Graph g = Crossing();
    for (const char* switches : {"pzYY", "pa2.000000zenYY"}) {
        SCOPED_TRACE(switches);
        Meshed r(g, switches);
        ExpectSoundMesh(g, r);
        // Point 8 is read next, so at least nine points must exist.
        ASSERT_GT(r.out.numberofpoints, 8);
        // The crossing is the first point after the input ones.
        const int x = 8;
        EXPECT_NEAR(r.Point(x).x, 5.0, 1e-12);
        EXPECT_NEAR(r.Point(x).y, 5.0, 1e-12);
        // Both diagonals break into two edges at the crossing. This holds for the refining run as
        // well, so refinement may not put further points on those halves.
        for (int end : {4, 5, 6, 7}) EXPECT_TRUE(r.HasEdge(x, end)) << end;
        // Only the run without an area bound has a fixed count, 8 + 1; refinement may add more
        // points.
        if (std::string(switches) == "pzYY") {
            EXPECT_EQ(r.out.numberofpoints, 9);
        }
    }
}

TEST(Triangulate, ADuplicatePointKeepsItsSlotAndNoTriangle)
{
    const Graph g = Duplicate();
    Meshed r(g, "pzYY");
    ExpectSoundMesh(g, r);
    EXPECT_EQ(r.out.numberofpoints, 5);
    EXPECT_EQ(r.Point(4).x, 10.0);
    for (int t = 0; t < r.out.numberoftriangles; ++t)
        for (int k = 0; k < 3; ++k) EXPECT_NE(r.Corners(t)[k], 4);
    // The segment was given as {0, 4}, and its edge appears under the index of the first copy.
    EXPECT_TRUE(r.HasEdge(0, 1));
}

// A square and its hole, outlines sampled at 10 mm as the pattern feeds
// them, refined to the area of an equilateral triangle of side 10.
Graph SampledSquareWithHole()
{
    Graph g;
    // 40 points on the outer square and 8 around the hole, so added points start at index 48.
    g.Loop({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, 10);
    g.Loop({{40, 40}, {60, 40}, {60, 60}, {40, 60}}, 2);
    g.holes.push_back({50, 50});
    g.inside = [](double x, double y) { return InBox(x, y, 0, 0, 100, 100) && !InBox(x, y, 40, 40, 60, 60); };
    g.area = 10000 - 400;
    return g;
}

TEST(Triangulate, RefinesToTheAreaWithPointsStrictlyInside)
{
    const Graph g = SampledSquareWithHole();
    // The same number as in the switch string below; the two have to change together.
    const double maxArea = 43.301270;
    Meshed r(g, "pa43.301270zenYY");
    ExpectSoundMesh(g, r);
    const int n = int(g.points.size());
    // With 48 outline points, a mesh of this ring has 48 + 2 * k triangles for k points added
    // inside. Even with triangles at the 1.5 limit checked below, 9600 / 64.95 calls for 148 of
    // them, hence k = 50.
    EXPECT_GT(r.out.numberofpoints, n + 50);
    for (int i = n; i < r.out.numberofpoints; ++i) {
        const P p = r.Point(i);
        EXPECT_TRUE(g.inside(p.x, p.y)) << i;
        // Strictly inside: off every outline line.
        EXPECT_TRUE(p.x != 0 && p.x != 100 && p.y != 0 && p.y != 100) << i;
    }
    // Outline segments must survive whole, so no added point may split one.
    for (const auto& s : g.segments) EXPECT_TRUE(r.HasEdge(s.first, s.second));
    // A triangle may stay above the bound only when its circumcentre lies
    // beyond the outline or in the hole, where no point may go; one close
    // to a segment still goes in.
    for (int t = 0; t < r.out.numberoftriangles; ++t) {
        if (r.SignedArea(t) <= maxArea * (1 + 1e-9)) continue;
        const P a = r.Point(r.Corners(t)[0]), b = r.Point(r.Corners(t)[1]), c = r.Point(r.Corners(t)[2]);
        // Four times the signed area. Only triangles above the bound get here, so the divisor is
        // well away from zero.
        const double d = 2 * ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
        const double bb = (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y);
        const double cc = (c.x - a.x) * (c.x - a.x) + (c.y - a.y) * (c.y - a.y);
        // Circumcentre, worked out relative to a. For (0, 0), (10, 0), (0, 10): d = 200, bb = cc =
        // 100, so x = y = 1000 / 200 = 5.
        const double x = a.x + ((c.y - a.y) * bb - (b.y - a.y) * cc) / d;
        const double y = a.y + ((b.x - a.x) * cc - (c.x - a.x) * bb) / d;
        EXPECT_FALSE(g.inside(x, y)) << t << " area " << r.SignedArea(t);
        EXPECT_LE(r.SignedArea(t), 1.5 * maxArea) << t;
    }
}

TEST(Triangulate, SameInputSameOutput)
{
    const Graph g = SampledSquareWithHole();
    Meshed a(g, "pa10.000000zenYY"), b(g, "pa10.000000zenYY");
    // The counts are asserted first because they set the length of both byte comparisons.
    ASSERT_EQ(a.out.numberofpoints, b.out.numberofpoints);
    ASSERT_EQ(a.out.numberoftriangles, b.out.numberoftriangles);
    // Comparing bytes also fixes the order of points and triangles, not just the shape of the
    // mesh.
    EXPECT_EQ(0, std::memcmp(a.out.pointlist, b.out.pointlist, sizeof(double) * 2 * size_t(a.out.numberofpoints)));
    EXPECT_EQ(0, std::memcmp(a.out.trianglelist, b.out.trianglelist,
                             sizeof(int) * 3 * size_t(a.out.numberoftriangles)));
}

TEST(Triangulate, RefusesOtherSwitchesAndUnusableInput)
{
    const Graph g = Square();
    for (const char* switches : {"p", "pq", "pzY", "pazenYY", "pa-1.000000zenYY", "pa1.0zenYYq", "pa1,5zenYY",
                                 "pa1.0zen", "qa1.0zenYY"}) {
        SCOPED_TRACE(switches);
        // Has to exist before the Meshed, whose constructor already runs triangulate.
        VstTest::AssertRecorder recorder;
        Meshed r(g, switches);
        EXPECT_FALSE(recorder.Failures().empty());
        EXPECT_EQ(r.out.pointlist, nullptr);
        EXPECT_EQ(r.out.numberoftriangles, 0);
    }
    Graph bad = Square();
    // The square has points 0 to 3, so index 4 is one past the end.
    bad.segments.push_back({0, 4});
    VstTest::AssertRecorder recorder;
    Meshed r(bad, "pzYY");
    EXPECT_FALSE(recorder.Failures().empty());
    EXPECT_EQ(r.out.pointlist, nullptr);
}

TEST(Triangulate, FewPointsGiveNoTriangles)
{
    Graph g;
    g.Add(0, 0);
    g.Add(1, 1);
    g.Add(2, 2);
    // Three points on one line and a segment through the middle one: no triangle has any area, yet
    // the points still come back.
    g.segments = {{0, 2}};
    g.inside = [](double, double) { return false; };
    Meshed r(g, "pzYY");
    EXPECT_EQ(r.out.numberofpoints, 3);
    EXPECT_EQ(r.out.numberoftriangles, 0);
    Graph empty;
    Meshed e(empty, "pzYP");
    EXPECT_EQ(e.out.numberofpoints, 0);
    EXPECT_EQ(e.out.numberoftriangles, 0);
}

} // namespace
