// The trace's line graph on small fixtures: ends joined to the lines they
// lie on, crossings cut, lines that share an end never cut elsewhere,
// repeated straight pieces dropped, and every end Point listing its pieces.
#include "editor/PatternEditor.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/LineList.h"
#include "pattern/curves/Point.h"
#include "pattern/curves/PointList.h"
#include "pattern/shapes/Shape2D.h"
#include "support/DocumentFixture.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Sartorine;

namespace {

// Shapes whose points are already in editor coordinates, as the trace
// leaves them before it builds the graph.
std::unique_ptr<Shape2D> LoopTraceShape(const std::vector<Vector2>& points, const std::vector<int>& kinds = {})
{
    std::unique_ptr<Shape2D> shape;
    if (kinds.empty())
        shape = std::make_unique<Shape2D>(points, nullptr, false, false, false);
    else
        shape = std::make_unique<Shape2D>(points, kinds, nullptr, false, false);
    shape->TransformPoints(shape->GetWorldMatrix());
    shape->matrix = Matrix3::Identity();
    shape->UpdateGeometry(false);
    for (Line* line : shape->Lines) line->UpdateCurve();
    return shape;
}

class TraceLineGraph : public VstTest::DocumentWithFrame<> {
protected:
    // Every line of the shapes, in order, into the trace lists; then the
    // graph steps as the trace runs them.
    void Build()
    {
        for (auto& shape : owned)
            for (Line* line : shape->Lines) {
                shapes.push_back(shape.get());
                lines.push_back(line);
            }
        editor.FindTraceSplitPoints(shapes, lines, created);
        editor.SplitTraceLines(shapes, lines, pieces);
        PatternEditor::RemoveRepeatedTracePieces(lines);
        PatternEditor::BuildTracePointReferences(lines);
    }
    Shape2D* Add(const std::vector<Vector2>& points, const std::vector<int>& kinds = {})
    {
        owned.push_back(LoopTraceShape(points, kinds));
        return owned.back().get();
    }
    void TearDown() override
    {
        // The pieces and the new points go before the shapes they were cut
        // from.
        lines.elements.clear();
        shapes.elements.clear();
        pieces.Clear(true);
        owned.clear();
        created.Clear(true);
        DocumentWithFrame::TearDown();
    }

    std::vector<std::unique_ptr<Shape2D>> owned;
    Shape2DList shapes;
    LineList lines;
    PointList created{true};
    LineList pieces;
    VstTest::AssertRecorder recorder;
};

bool TracePointNear(const Vector2& a, const Vector2& b, float tolerance = 1e-4f)
{
    return (a - b).Length() <= tolerance;
}

} // namespace

// Two-line fixtures: what the ends and crossings do to the pair.
TEST_F(TraceLineGraph, EndsAndCrossingsBetweenTwoLines)
{
    struct Case {
        const char* name;
        std::vector<Vector2> a;
        std::vector<Vector2> b;
        size_t pieces;        // in the trace list afterwards (a crossing
                              // just past an end cuts off a sliver)
        bool joined;          // one Point ends pieces of both lines
        Vector2 at;           // where that Point lies
    };
    const Case cases[] = {
        {"end 0.4 from the middle", {{0, 0}, {100, 0}}, {{50, 0.4f}, {50, 50}}, 3, true, {50, 0.4f}},
        {"end 0.3 from the other's end", {{0, 0}, {100, 0}}, {{100.3f, 0}, {100.3f, 50}}, 2, true, {100, 0}},
        {"end exactly 0.5 away", {{0, 0}, {100, 0}}, {{50, 0.5f}, {50, 50}}, 3, true, {50, 0.5f}},
        {"end 0.51 away", {{0, 0}, {100, 0}}, {{50, 0.51f}, {50, 50}}, 2, false, {}},
        {"plain crossing", {{0, 0}, {100, 0}}, {{50, -50}, {50, 50}}, 4, true, {50, 0}},
        {"crossing at -0.000009 of the second", {{0, 0}, {100, 0}}, {{50, 0.54f}, {50, 60000}}, 4, true, {50, 0}},
        {"crossing at 1.000009 of the second", {{0, 0}, {100, 0}}, {{50, 60000}, {50, 0.54f}}, 4, true, {50, 0}},
        {"crossing at 1.00002 of the second", {{0, 0}, {100, 0}}, {{50, 60000}, {50, 1.2f}}, 2, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Shape2D* a = Add(c.a);
        Shape2D* b = Add(c.b);
        Line* lineA = a->Lines[0];
        Build();
        EXPECT_EQ(lines.size(), c.pieces);
        // The first line's pieces: itself, or two pieces meeting at the cut.
        Point* shared = nullptr;
        for (Line* piece : lines) {
            if (piece == b->Lines[0]) continue;
            for (Point* end : {piece->start, piece->end})
                if (end && end->edgeIndices.size() >= 2) shared = end;
        }
        if (!c.joined) {
            EXPECT_EQ(shared, nullptr);
            EXPECT_EQ(lines[0], lineA) << "left uncut";
            continue;
        }
        ASSERT_NE(shared, nullptr);
        EXPECT_TRUE(TracePointNear(shared->position, c.at)) << shared->position.x << ", " << shared->position.y;
        EXPECT_EQ(shared->kind, 0);
        // The references are sorted and name pieces that end there.
        const std::vector<int32_t>& refs = shared->edgeIndices;
        EXPECT_TRUE(std::is_sorted(refs.begin(), refs.end()));
        for (int32_t r : refs) {
            ASSERT_LT(size_t(r), lines.size());
            EXPECT_TRUE(lines[size_t(r)]->start == shared || lines[size_t(r)]->end == shared);
        }
    }
}

// Two lines with a common end are never cut where they cross elsewhere:
// a curve from the end of a straight line that swings across it.
TEST_F(TraceLineGraph, LinesSharingAnEndAreNotCutAtTheirCrossings)
{
    // The curve runs through its curve points from (0, 0) across y = 0.
    Add({{100, 0}, {0, 0}, {60, 30}, {50, -30}, {40, 30}}, {0, 0, 2, 2, 0});
    Build();
    EXPECT_TRUE(created.empty() || pieces.empty());
    EXPECT_TRUE(pieces.empty()) << "nothing is cut";
    EXPECT_EQ(lines.size(), 2u);

    // The same curve on a shape of its own crosses the line twice.
    TearDown();
    SetUp();
    Add({{100, 0}, {-10, 0}});
    Add({{0, 0.6f}, {60, 30}, {50, -30}, {40, 30}}, {0, 2, 2, 0});
    Build();
    EXPECT_EQ(lines.size(), 6u) << "three pieces of the line, three of the curve";
}

// An end near the corner of two lines of one shape, nearly as near to both:
// the corner is meant, and neither line is cut; nearer one line only, that
// line is cut.
TEST_F(TraceLineGraph, CornerRuleLeavesBothLinesOfACorner)
{
    struct Case {
        const char* name;
        Vector2 end;
        bool cut;
    };
    const Case cases[] = {
        {"both lines 0.4 away, the corner 0.57", {-0.4f, -0.4f}, false},
        {"one line 0.3 away, the other out of reach", {-0.6f, -0.3f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Add({{-100, 0}, {0, 0}, {0, -100}});
        Shape2D* b = Add({c.end, {-50, -50}});
        Build();
        Point* bStart = b->Lines[0]->start;
        EXPECT_EQ(lines.size(), c.cut ? 4u : 3u);
        EXPECT_EQ(bStart->edgeIndices.size(), c.cut ? 3u : 1u);
    }
}

// Of two straight pieces that join the same two Points the later stays;
// with no lines there is no graph.
TEST_F(TraceLineGraph, RepeatedStraightPiecesKeepTheLaterOne)
{
    Add({{0, 0}, {100, 0}});
    Shape2D* b = Add({{0, 0.1f}, {100, 0.1f}});
    Build();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], b->Lines[0]);
    EXPECT_EQ(lines[0]->start->edgeIndices, std::vector<int32_t>{0});

    TearDown();
    SetUp();
    Build();
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(created.empty());
    EXPECT_TRUE(pieces.empty());
}
