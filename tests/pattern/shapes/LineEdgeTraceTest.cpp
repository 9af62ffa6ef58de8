// What the trace of shapes from lines asks of an edge: its chain's ends,
// the point near a position, and the joining of points.
#include "pattern/curves/Line.h"
#include "pattern/curves/Point.h"
#include "pattern/shapes/LineEdge.h"
#include "pattern/shapes/Shape2D.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Sartorine;

namespace {

// Three lines through (0, 0), (10, 0), (10, 10), (0, 10), open or closed,
// moved by (100, 0) in world.
std::unique_ptr<Shape2D> Outline(bool closed)
{
    auto shape = std::make_unique<Shape2D>();
    shape->InitFromPoints({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, std::vector<int>(4, 0), nullptr, closed,
                          false, false);
    shape->matrix[6] = 100.0f;
    shape->UpdateGeometry(false);
    return shape;
}

// The piece covers the full parameter range 0 to 1 and is both first and last piece of its line.
// It keeps pointers into the shape, so the shape must outlive the edge.
LineEdge WholeLine(Shape2D& shape, uint32_t i, int32_t index = 0)
{
    Line* line = shape.Lines[i];
    return LineEdge::Piece(&shape, line, &shape.Lines, shape.GetWorldMatrix(), i, 1, index, line->start,
                           line->end, 0.0f, 1.0f, true, true);
}

} // namespace

TEST(LineEdgeTrace, ChainEnds)
{
    struct Case {
        const char* name;
        bool closed;
        uint32_t line;
        bool towardStart;
        bool found;
        Vector2 start, end;
    };
    const Case cases[] = {
        {"first line of an open outline, toward its start", false, 0, true, false, {}, {}},
        {"first line of a closed outline: the last line's start", true, 0, true, true, {100, 10}, {110, 0}},
        {"toward the end", false, 0, false, true, {100, 0}, {110, 10}},
        {"last line of an open outline, toward its end", false, 2, false, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto shape = Outline(c.closed);
        const LineEdge e = WholeLine(*shape, c.line);
        // The preset (7, 7) shows that a query that finds nothing still overwrites its output,
        // since those cases expect a default vector.
        Vector2 start(7, 7), end(7, 7);
        EXPECT_EQ(e.GetChainStart(c.towardStart, start), c.found);
        EXPECT_EQ(e.GetChainEnd(c.towardStart, end), c.found);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(end, c.end);
    }
}

TEST(LineEdgeTrace, PointNearAPosition)
{
    auto shape = Outline(false);
    Line& line = *shape->Lines[0];
    Point onLine(Vector2(5, 0));
    line.pointsOnLine.push_back(&onLine);
    const LineEdge e = WholeLine(*shape, 0);
    struct Case {
        const char* name;
        Vector2 at;
        float radius;
        const Point* expected;
    };
    // Positions are in world space, so the attached point lies at x = 105. In the last case it is
    // 2 away and the end 3 away, yet the end is returned.
    const Case cases[] = {
        {"the start", {100.5f, 0}, 1.0f, line.start},
        {"the end", {109.5f, 0}, 1.0f, line.end},
        {"strictly within the radius", {101, 0}, 1.0f, nullptr},
        {"an attached point only when no end is near", {105.2f, 0}, 1.0f, &onLine},
        {"the end wins over an attached point", {107, 0}, 4.0f, line.end},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(e.FindPointNear(c.at, c.radius), c.expected);
    }
    // The list holds the address of a local that is destroyed before the shape, so it is emptied
    // first.
    line.pointsOnLine.elements.clear();
}

TEST(LineEdgeTrace, ReplacingAndAttachingPoints)
{
    auto shape = Outline(false);
    std::vector<LineEdge> edges{WholeLine(*shape, 0, 0), WholeLine(*shape, 1, 1), WholeLine(*shape, 2, 2)};
    Point* remove = shape->Points[1]; // the end of line 0 and the start of line 1
    // The lists overlap in edge 1 and are out of order; the merged list must come out sorted
    // without duplicates.
    remove->edgeIndices = {1, 0};
    Point keep(Vector2(10, 0.2f));
    keep.edgeIndices = {2, 1};
    edges[0].ReplacePoint(edges, &keep, remove);
    EXPECT_EQ(edges[0].end, &keep);
    EXPECT_EQ(edges[1].start, &keep);
    EXPECT_EQ(shape->Lines[0]->end, &keep);
    EXPECT_EQ(shape->Lines[1]->start, &keep);
    EXPECT_EQ(edges[2].start, shape->Points[2]);
    EXPECT_EQ(keep.edgeIndices, (std::vector<int32_t>{0, 1, 2})); // each once
    // The lines must not keep pointing at the local point once it is gone.
    shape->Lines[0]->end = shape->Lines[1]->start = remove;

    // Attached in order along the line, once; not at or near its ends.
    Line& line = *shape->Lines[0];
    Point a(Vector2(7, 0)), b(Vector2(3, 0)), c(Vector2(5, 0)), nearEnd(Vector2(9.6f, 0));
    const LineEdge& e = edges[0];
    for (Point* p : {&a, &b, &c, &a, &nearEnd, line.start}) e.AttachPoint(p, 0.5f);
    EXPECT_EQ(line.pointsOnLine.elements, (std::vector<Point*>{&b, &c, &a}));
    LineEdge inner = e;
    // As neither first nor last piece, the edge no longer turns away points near its ends, so 9.6
    // is appended after 7. The copy still refers to the same line.
    inner.firstPiece = inner.lastPiece = false;
    inner.AttachPoint(&nearEnd, 0.5f);
    EXPECT_EQ(line.pointsOnLine.elements.back(), &nearEnd);
    line.pointsOnLine.elements.clear();
}
