// Deleting part of an outline: which points and lines stay, where the joining
// line goes, the notches and thick lines that hung on removed lines, and the
// whole-shape answer when too few points would remain.
#include "pattern/curves/Line.h"
#include "pattern/curves/Point.h"
#include "pattern/seams/ThickParametricLine.h"
#include "pattern/shapes/Shape2D.h"
#include "pattern/shapes/ShapeGeometrySnapshot.h"
#include "scene/ColorScheme.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Sartorine;

namespace {

const std::vector<Vector2> kSquare = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
const std::vector<Vector2> kPolyline = {{0, 0}, {100, 0}, {200, 0}};

class DeletePoints : public ::testing::Test {
protected:
    void SetUp() override { FillColorScheme(); }
};

TEST_F(DeletePoints, MarkedPointsLeaveAndTheGapsCloseWithStraightLines)
{
    struct Case {
        const char* name;
        const std::vector<Vector2>* outline;
        bool closed;
        bool hidePoints;
        std::vector<int> points; // selected point numbers
        std::vector<int> lines;  // selected line numbers
        bool whole;              // too few points would remain
        std::vector<int> kept;   // original point numbers, in order
        int newLineAt;           // insertion index of the one new line, -1 none
        size_t lineCount;
    };
    const Case cases[] = {
        {"one corner of a square", &kSquare, true, false, {1}, {}, false, {0, 2, 3}, 2, 3},
        {"one line of a square takes both ends", &kSquare, true, false, {}, {0}, true, {}, -1, 0},
        {"two opposite corners", &kSquare, true, false, {0, 2}, {}, true, {}, -1, 0},
        {"the middle of a polyline", &kPolyline, false, false, {1}, {}, false, {0, 2}, 0, 1},
        {"the end of a polyline", &kPolyline, false, false, {2}, {}, false, {0, 1}, -1, 1},
        {"one end of a two-line polyline", &kPolyline, false, false, {0, 1}, {}, true, {}, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shape2D shape;
        shape.InitFromPointsStraight(*c.outline, nullptr, c.closed, false, false);
        shape.HidePoints = c.hidePoints;
        const std::vector<Point*> points = shape.Points.elements;
        const std::vector<Line*> lines = shape.Lines.elements;
        for (int i : c.points) points[size_t(i)]->selected = true;
        for (int i : c.lines) lines[size_t(i)]->selected = true;

        std::vector<ShapeGeometrySnapshot> snapshots;
        shape.PushSnapshotForPartialDelete(snapshots);
        EXPECT_EQ(snapshots.size(), c.whole ? 0u : 1u);
        ASSERT_EQ(shape.MarkSelectedForDeletion(), c.whole);
        if (c.whole) continue;

        LineList* made = nullptr;
        shape.DeleteMarkedPoints(made);
        std::unique_ptr<LineList> newLines(made);
        ASSERT_TRUE(newLines && newLines->ownsElements);
        std::vector<Point*> kept;
        for (int i : c.kept) kept.push_back(points[size_t(i)]);
        EXPECT_EQ(shape.Points.elements, kept);
        ASSERT_EQ(shape.Lines.size(), c.lineCount);
        EXPECT_EQ(newLines->size(), c.newLineAt < 0 ? 0u : 1u);
        if (c.newLineAt >= 0) EXPECT_EQ(shape.Lines[size_t(c.newLineAt)], (*newLines)[0]);
        // Every line joins two remaining points, in outline order.
        for (size_t i = 0; i < shape.Lines.size(); ++i) {
            const Line* l = shape.Lines[i];
            EXPECT_TRUE(shape.Points.Contains(l->start) && shape.Points.Contains(l->end));
            if (i + 1 < shape.Lines.size()) EXPECT_EQ(l->end, shape.Lines[i + 1]->start);
        }
        EXPECT_EQ(shape.Lines.IsClosed(), c.closed);
        // The snapshot still holds the outline as it was.
        EXPECT_EQ(snapshots[0].points.elements, points);
        EXPECT_EQ(snapshots[0].lines.elements, lines);
        shape.Lines.elements.clear(); // the new lines are the list's
    }
}

// A closed two-line outline goes whole when marked, unless its points are
// hidden: then it counts as open and keeps both points.
TEST_F(DeletePoints, TwoLineOutlineCountsAsOpenWithHiddenPoints)
{
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden);
        Shape2D shape;
        shape.InitFromPoints({{0, 0}, {100, 0}, {50, 50}, {50, -50}}, {0, 0, 2, 2}, nullptr, true,
                             false, false);
        ASSERT_EQ(shape.Points.size(), 2u);
        ASSERT_EQ(shape.Lines.size(), 2u);
        shape.HidePoints = hidden;
        EXPECT_EQ(shape.MarkSelectedForDeletion(), !hidden);
    }
}

// What hung on a removed line: its notch moves to the nearest remaining or
// new line, a thick line on it leaves the working list but not the snapshot.
TEST_F(DeletePoints, NotchesAndThickLinesFollowTheRemovedLines)
{
    Shape2D shape;
    shape.InitFromPointsStraight(kSquare, nullptr, true, false, false);
    Line* first = shape.Lines[0];
    first->attachedParameters.push_back({first, 0.5f});
    auto thick = std::make_unique<ThickParametricLine>();
    thick->StartLine = thick->EndLine = first;
    auto kept = std::make_unique<ThickParametricLine>();
    kept->StartLine = kept->EndLine = shape.Lines[2];
    shape.ThickLines.push_back(thick.get());
    shape.ThickLines.push_back(kept.get());
    shape.Points[1]->selected = true;

    std::vector<ShapeGeometrySnapshot> snapshots;
    shape.PushSnapshotForPartialDelete(snapshots);
    ASSERT_EQ(snapshots.size(), 1u);
    ASSERT_FALSE(shape.MarkSelectedForDeletion());
    LineList* made = nullptr;
    shape.DeleteMarkedPoints(made);
    std::unique_ptr<LineList> newLines(made);
    ASSERT_EQ(newLines->size(), 1u);
    // The diagonal is nearer the old line's middle than the left side.
    EXPECT_EQ((*newLines)[0]->attachedParameters.size(), 1u);
    size_t notches = 0;
    for (const Line* l : shape.Lines) notches += l->attachedParameters.size();
    EXPECT_EQ(notches, 1u);
    EXPECT_EQ(shape.ThickLines.elements, std::vector<ThickParametricLine*>{kept.get()});
    EXPECT_TRUE(snapshots[0].thickLines.Contains(thick.get()));
    shape.ThickLines.elements.clear();
    snapshots[0].thickLines.elements.clear();
    shape.Lines.elements.clear();
}

} // namespace
