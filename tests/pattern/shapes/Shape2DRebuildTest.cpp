// The outline rebuilt from the line records of a re-read pattern file, and
// the snapshot that gives the former outline back.
#include "core/Matrix3.h"
#include "pattern/curves/Line.h"
#include "pattern/shapes/Shape2D.h"
#include "pattern/shapes/ShapeGeometrySnapshot.h"
#include "scene/ColorScheme.h"

#include "ShapeTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Sartorine;
using ShapeTest::ExpectNear;

namespace {

class OutlineRebuild : public ::testing::Test {
protected:
    void SetUp() override { FillColorScheme(); }
};

// A closed square whose second line is a quadratic curve through (12, 5).
std::unique_ptr<Shape2D> RebuildSquare()
{
    auto shape = std::make_unique<Shape2D>();
    shape->InitFromPoints({{0, 0}, {10, 0}, {12, 5}, {10, 10}, {0, 10}}, {0, 0, 1, 0, 0}, nullptr,
                          true, false, false);
    return shape;
}

// A record without controls becomes a straight line, one with any controls a cubic curve.
OutlineLineRecord RebuildRecord(Vector2 a, Vector2 b, std::vector<Vector2> controls = {})
{
    return OutlineLineRecord{a, b, std::move(controls)};
}

// Elements 6 and 7 hold the translation and the rest stays as constructed, so Shift(5, -5) takes
// (20, 0) to (25, -5).
Matrix3 Shift(float x, float y)
{
    Matrix3 m;
    m[6] = x;
    m[7] = y;
    return m;
}

} // namespace

TEST_F(OutlineRebuild, ReusesLinesAndTakesRecordsThroughTheMatrix)
{
    // The outline counts as closed when the last record ends where the first one starts. Three
    // closed records then need three points, while three open ones need four.
    struct Case {
        const char* name;
        std::vector<OutlineLineRecord> records;
        // newLines counts the lines beyond the four the square already has: 5 records give 1, and
        // 4 or fewer give 0.
        size_t points, lines, newLines;
        bool closed;
    };
    const std::vector<Case> cases = {
        {"closed, fewer lines",
         {RebuildRecord({0, 0}, {20, 0}), RebuildRecord({20, 0}, {0, 20}, {{15, 15}}), RebuildRecord({0, 20}, {0, 0})},
         3, 3, 0, true},
        {"open, fewer lines",
         {RebuildRecord({0, 0}, {20, 0}), RebuildRecord({20, 0}, {20, 20}), RebuildRecord({20, 20}, {0, 20})},
         4, 3, 0, false},
        {"closed, as many lines",
         {RebuildRecord({0, 0}, {20, 0}), RebuildRecord({20, 0}, {20, 20}), RebuildRecord({20, 20}, {0, 20}),
          RebuildRecord({0, 20}, {0, 0})},
         4, 4, 0, true},
        {"closed, more lines",
         {RebuildRecord({0, 0}, {20, 0}), RebuildRecord({20, 0}, {20, 20}), RebuildRecord({20, 20}, {10, 30}),
          RebuildRecord({10, 30}, {0, 20}), RebuildRecord({0, 20}, {0, 0}, {{-5, 10}})},
         5, 5, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto shape = RebuildSquare();
        // A copy of the pointers, since the rebuild changes the list itself.
        const std::vector<Line*> before = shape->Lines.elements;
        // Index 1 in the call selects the second polyline. The first, a single short line, must
        // leave no trace in the outline or in the counter.
        std::vector<OutlineLineRecords> polylines = {{RebuildRecord({0, 0}, {1, 1})}, c.records};
        std::vector<ShapeGeometrySnapshot> snapshots;
        int counter = 10;
        shape->RebuildOutlineFromLineRecords(polylines, 1, counter, snapshots, Shift(5, -5));

        ASSERT_EQ(snapshots.size(), 1u);
        ASSERT_EQ(shape->Points.size(), c.points);
        ASSERT_EQ(shape->Lines.size(), c.lines);
        EXPECT_EQ(shape->Lines.IsClosed(), c.closed);
        const size_t n = c.records.size();
        // The counter grows by 0 + 1 + ... + (n - 1) from its start at 10: to 13 for three
        // records, 16 for four and 20 for five.
        EXPECT_EQ(counter, 10 + int(n * (n - 1) / 2));
        EXPECT_EQ(snapshots[0].newLines->size(), c.newLines);
        // Points are not reused as lines are: every point of the rebuilt outline is a new one,
        // even when no line is.
        EXPECT_EQ(snapshots[0].newPoints->size(), c.points);
        for (size_t i = 0; i < c.lines; ++i) {
            const Line* line = shape->Lines[i];
            if (i < before.size()) {
                EXPECT_EQ(line, before[i]); // reused in order
            }
            EXPECT_EQ(line->start, shape->Points[i]);
            // In a closed outline the remainder brings the last line back to Points[0]. In the
            // open case there is one point more than lines, so it does not wrap.
            EXPECT_EQ(line->end, shape->Points[(i + 1) % c.points]);
            ExpectNear(line->start->position, c.records[i].start + Vector2(5, -5));
            ExpectNear(line->end->position, c.records[i].end + Vector2(5, -5));
            const std::vector<Vector2>& controls = c.records[i].controls;
            ASSERT_EQ(line->controlPoints.size(), controls.size());
            EXPECT_EQ(line->type, controls.empty() ? Line::STRAIGHT : Line::CUBIC_CURVE);
            for (size_t k = 0; k < controls.size(); ++k)
                ExpectNear(line->controlPoints[k]->position, controls[k] + Vector2(5, -5));
        }
        // The rebuilt square is no longer the old one.
        EXPECT_GT(shape->Box.Max.x, 20.0f);
        // The snapshot is dropped without Restore while the shape still exists, so the rebuilt
        // outline stays in place.
        snapshots.clear();
    }
}

TEST_F(OutlineRebuild, SnapshotRestoresTheFormerOutline)
{
    // Fewer, as many and more lines than the square's four: the restore must bring back a line
    // left over, take back reused ones and remove added ones.
    for (size_t lineCount : {3u, 4u, 6u}) {
        SCOPED_TRACE(lineCount);
        auto shape = RebuildSquare();
        // Pointers are kept, not positions, because the restore must return the very same objects.
        const std::vector<Point*> points = shape->Points.elements;
        const std::vector<Line*> lines = shape->Lines.elements;
        std::vector<Point*> controlPoints = lines[1]->controlPoints.elements;
        ASSERT_EQ(lines[1]->type, Line::QUADRATIC_CURVE);
        ASSERT_EQ(controlPoints.size(), 1u);
        std::vector<Vector2> samplesBefore;
        // Copied by value, as the rebuild turns this line into another curve with other samples.
        for (const Point& p : lines[1]->samples) samplesBefore.push_back(p.position);
        const Vector2 boxMax = shape->Box.Max;

        OutlineLineRecords records;
        for (size_t i = 0; i < lineCount; ++i) {
            // The last record ends at index 0 and closes the outline. For three lines the corners
            // are (0, 0), (7, 1) and (14, 4).
            const float a = float(i), b = float((i + 1) % lineCount);
            // Every record has a control point, so the square's straight lines become curves too
            // and the restore has to undo that.
            records.push_back(RebuildRecord({a * 7, a * a}, {b * 7, b * b}, {{a * 7 + 3, 40}}));
        }
        std::vector<ShapeGeometrySnapshot> snapshots;
        int counter = 0;
        shape->RebuildOutlineFromLineRecords({records}, 0, counter, snapshots, Matrix3());
        ASSERT_EQ(shape->Lines.size(), lineCount);
        EXPECT_EQ(shape->Lines[1]->type, Line::CUBIC_CURVE);

        snapshots[0].Restore();
        EXPECT_EQ(shape->Points.elements, points);
        EXPECT_EQ(shape->Lines.elements, lines);
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i]->start, points[i]);
            EXPECT_EQ(lines[i]->end, points[(i + 1) % points.size()]);
        }
        // The quadratic line has its own control point and curve type again.
        EXPECT_EQ(lines[1]->type, Line::QUADRATIC_CURVE);
        // The same control point object must return, and with its former position.
        EXPECT_EQ(lines[1]->controlPoints.elements, controlPoints);
        ExpectNear(controlPoints[0]->position, Vector2(12, 5));
        ASSERT_EQ(lines[1]->samples.size(), samplesBefore.size());
        for (size_t k = 0; k < samplesBefore.size(); ++k)
            ExpectNear(lines[1]->samples[k].position, samplesBefore[k]);
        EXPECT_EQ(lines[0]->type, Line::STRAIGHT);
        EXPECT_TRUE(lines[0]->controlPoints.empty());
        ExpectNear(shape->Box.Max, boxMax);
    }
}
