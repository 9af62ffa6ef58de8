/*
 * Checks how a shape's outline is cut into segments and how it is laid out as point and segment
 * arrays for triangulation. Cutting runs in a fixed order: CollectBreakParameters derives the
 * breaks from the lines, BuildSegments makes a segment between neighbouring breaks and fills a
 * SegmentSetList, and AssignSegmentsToLines ties the segments to the lines. The tests make these
 * calls on the pattern and expect its inner shapes to follow. The triangulation input is counted
 * first and then written into buffers of exactly that size.
 */
#include "pattern/seams/SeamTestSupport.h"

#include "pattern/curves/Segment.h"
#include "pattern/seams/SegmentSet.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Sartorine;
using VstTest::Garment;

TEST(Shape2DSegments, BreakParametersSegmentsSetsAndLines)
{
    struct Case {
        const char* name;
        bool closed;
        std::vector<float> extra; // break positions on the first line
        std::vector<float> breaks;
        // Expected line index per segment; its size is also the expected segment count, one less
        // than the number of breaks.
        std::vector<int> lineOfSegment;
    };
    const Case cases[] = {
        {"closed square", true, {}, {0, 0.25f, 0.5f, 0.75f, 1}, {0, 1, 2, 3}},
        {"extra break", true, {0.5f}, {0, 0.125f, 0.25f, 0.5f, 0.75f, 1}, {0, 0, 1, 2, 3}},
        {"open zigzag", false, {}, {0, 0.25f, 0.5f, 0.75f, 1}, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Garment g;
        Pattern& p = g.AddPattern(c.closed);
        p.Lines[0]->divisionParameters = c.extra;
        p.CollectBreakParameters();
        // Exact comparison works here because the expected values, quarters and 0.125, have exact
        // float representations.
        EXPECT_EQ(std::vector<float>(p.BreakParameters.begin(), p.BreakParameters.end()),
                  c.breaks);
        SegmentSetList sets;
        p.BuildSegments(sets);
        p.AssignSegmentsToLines(false);
        // Stops the test before the loop below could index past the end of breaks, sets or
        // lineOfSegment.
        ASSERT_EQ(p.Segments.size(), c.lineOfSegment.size());
        ASSERT_EQ(sets.size(), p.Segments.size());
        for (size_t i = 0; i < p.Segments.size(); ++i) {
            Segment* s = p.Segments[i];
            EXPECT_EQ(s->StartListParameter, c.breaks[i]);
            EXPECT_EQ(s->EndListParameter, c.breaks[i + 1]);
            EXPECT_EQ(s->ContainingSet, sets[i]);
            // A newly built segment sits alone in its own set, and the sets come in the order of
            // the segments.
            EXPECT_EQ(sets[i]->Segments, SegmentSetMembers{s});
            EXPECT_EQ(s->OwnerPattern, &p);
            EXPECT_EQ(s->OutlineShape, &p);
            EXPECT_EQ(s->PointCount, 0u);
            EXPECT_EQ(s->MidLine, p.Lines[c.lineOfSegment[i]]);
        }
        // n divisions cut the line into n + 1 pieces, and the line lists those pieces itself.
        EXPECT_EQ(p.Lines[0]->segments.size(), c.extra.size() + 1);
        p.ClearSegments();
        EXPECT_TRUE(p.Segments.empty());
        // The line's list has to empty along with the shape's, or it would still name segments the
        // shape has dropped.
        EXPECT_TRUE(p.Lines[0]->segments.empty());
    }
}

TEST(Shape2DSegments, InnerShapesFollowAndEmptyShapesStay)
{
    Garment g;
    Pattern& p = g.AddPattern();
    Shape2D& inner = g.AddInner(p);
    p.CollectBreakParameters();
    SegmentSetList sets;
    p.BuildSegments(sets);
    p.AssignSegmentsToLines(false);
    // Four segments of the pattern and four of the inner shape land in the one list, although the
    // calls were made on the pattern alone.
    EXPECT_EQ(sets.size(), 8u);
    ASSERT_EQ(inner.Segments.size(), 4u);
    // The two back references differ for an inner shape: the owner is the enclosing pattern, the
    // outline is the shape itself.
    EXPECT_EQ(inner.Segments[0]->OwnerPattern, &p);
    EXPECT_EQ(inner.Segments[0]->OutlineShape, &inner);
    p.ClearSegments();
    EXPECT_TRUE(inner.Segments.empty());

    // No lines: the old break parameters stay; no break parameters: the old
    // segments stay.
    Shape2D empty;
    empty.BreakParameters = {0.0f, 0.5f};
    empty.CollectBreakParameters();
    EXPECT_EQ(empty.BreakParameters.size(), 2u);
    empty.Segments.push_back(new Segment(0.0f, 0.5f, true, nullptr, &empty, true, false, 0.0f));
    empty.BreakParameters.clear();
    empty.BuildSegments(sets);
    EXPECT_EQ(empty.Segments.size(), 1u);
}

namespace {

// A copy by value of what a build leaves on a segment, so it can still be compared after
// ClearSegments. The containing set is reduced to a yes or no, since two builds fill different
// lists.
struct SegmentState {
    float start, end;
    bool orientation, flag;
    const Line* midLine;
    const void* owner;
    const Shape2D* shape;
    uint32_t pointCount;
    size_t entries, meshIndices;
    // True when the segment has a set and is that set's sole member.
    bool ownSet;

    bool operator==(const SegmentState& o) const
    {
        return start == o.start && end == o.end && orientation == o.orientation &&
               flag == o.flag && midLine == o.midLine && owner == o.owner && shape == o.shape &&
               pointCount == o.pointCount && entries == o.entries &&
               meshIndices == o.meshIndices && ownSet == o.ownSet;
    }
};

std::vector<SegmentState> StateOf(const Shape2D& shape)
{
    std::vector<SegmentState> out;
    // The cast inside drops const just to form a SegmentSetMembers for the comparison; the segment
    // is not changed.
    for (const Segment* s : shape.Segments)
        out.push_back({s->StartListParameter, s->EndListParameter, s->Orientation, s->SegmentFlag,
                       s->MidLine, s->OwnerPattern, s->OutlineShape, s->PointCount,
                       s->Entries.size(), s->MeshPointIndices.size(),
                       s->ContainingSet && s->ContainingSet->Segments == SegmentSetMembers{
                                                                    const_cast<Segment*>(s)}});
    return out;
}

// What a sync leaves on the segments before the next one rebuilds them.
void Dirty(Shape2D& shape)
{
    for (Segment* s : shape.Segments) {
        s->Orientation = false;
        s->SegmentFlag = true;
        // Differs from the 0 that a new build leaves, so a count carried over would show up in the
        // comparison.
        s->PointCount = 7;
        s->MeshPointIndices = {1, 2, 3};
        s->Entries.push_back(new UBPOnSegment);
        s->MidLine = nullptr;
    }
}

} // namespace

// Builds, dirties the segments, changes the breaks and builds again without clearing. That state
// must equal the one reached after ClearSegments, for the pattern and the inner shape alike.
TEST(Shape2DSegments, RebuildOverUsedSegmentsEqualsAFreshBuild)
{
    struct Case {
        const char* name;
        std::vector<float> before, after; // break positions on the first line
    };
    // With four lines, these go from 5 segments to 5, from 4 to 7 and from 7 to 5, so the old list
    // is in turn as long as, shorter than and longer than the new one.
    const Case cases[] = {
        {"same breaks", {0.5f}, {0.5f}},
        {"more breaks", {}, {0.2f, 0.5f, 0.8f}},
        {"fewer breaks", {0.2f, 0.5f, 0.8f}, {0.4f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Garment g;
        Pattern& p = g.AddPattern();
        Shape2D& inner = g.AddInner(p);
        p.Lines[0]->divisionParameters = c.before;
        p.CollectBreakParameters();
        SegmentSetList first;
        p.BuildSegments(first);
        Dirty(p);
        Dirty(inner);

        p.Lines[0]->divisionParameters = c.after;
        p.CollectBreakParameters();
        // A new list, so that its size counts the sets of this build alone.
        SegmentSetList rebuilt;
        p.BuildSegments(rebuilt);
        // Taken before ClearSegments below, which empties the lists these states are read from.
        const std::vector<SegmentState> reused = StateOf(p), reusedInner = StateOf(inner);
        EXPECT_EQ(rebuilt.size(), p.Segments.size() + inner.Segments.size());

        p.ClearSegments();
        SegmentSetList fresh;
        // The breaks are not collected again: both builds work from the same BreakParameters,
        // which is why exact float comparison is fair.
        p.BuildSegments(fresh);
        ASSERT_EQ(reused.size(), c.after.size() + 4);
        EXPECT_TRUE(reused == StateOf(p));
        EXPECT_TRUE(reusedInner == StateOf(inner));
    }

    // An inner shape left without break parameters keeps no segment.
    Garment g;
    Pattern& p = g.AddPattern();
    Shape2D& inner = g.AddInner(p);
    p.CollectBreakParameters();
    SegmentSetList sets;
    p.BuildSegments(sets);
    ASSERT_EQ(inner.Segments.size(), 4u);
    // A shape on which BuildSegments is called directly keeps its old segments when it has no
    // breaks; an inner shape reached through its pattern loses them.
    inner.BreakParameters.clear();
    SegmentSetList again;
    p.BuildSegments(again);
    EXPECT_TRUE(inner.Segments.empty());
    EXPECT_EQ(again.size(), p.Segments.size());
}

TEST(Shape2DSegments, SegmentOffItsLineFailsTheCheck)
{
    Garment g;
    Pattern& p = g.AddPattern();
    p.CollectBreakParameters();
    SegmentSetList sets;
    p.BuildSegments(sets);
    p.Segments[1]->StartListParameter = 0.2f; // reaches back onto the first line
    // Has to exist before the call whose failed checks it records.
    VstTest::AssertRecorder recorder;
    p.AssignSegmentsToLines(false);
    EXPECT_TRUE(recorder.Failed("Shape2D", 6043));
    EXPECT_TRUE(recorder.Failed("Shape2D", 6049));
}

namespace {

struct Input {
    // Two doubles per point, x then y; segments likewise holds two point indices per segment.
    std::vector<double> points;
    std::vector<int> segments;
    std::vector<Shape2D::TriangulationPointOrigin> origins;
    int pointCount = 0, segmentCount = 0, shapes = 0;

    void Fill(Shape2D& shape, bool holesOnly)
    {
        int np = 0, ns = 0;
        shape.CountTriangulationInput(np, ns, holesOnly);
        // The append call gets bare pointers without lengths, so the buffers must already have the
        // counted size.
        points.assign(2 * static_cast<size_t>(np), -1.0);
        segments.assign(2 * static_cast<size_t>(ns), -1);
        shape.AppendTriangulationInput(pointCount, segmentCount, points.data(), segments.data(),
                                       origins, shapes, holesOnly);
        // The counting and the writing pass must agree; more points written than counted would run
        // past the buffers.
        EXPECT_EQ(pointCount, np);
        EXPECT_EQ(segmentCount, ns);
    }
};

} // namespace

TEST(Shape2DSegments, TriangulationInputOfClosedOpenAndCurvedOutlines)
{
    // Three straight sides and a curve of 10 samples: 12 points and segments,
    // the last closing onto the first point.
    {
        Garment g;
        Pattern& p = g.AddPattern();
        Line& curve = *p.Lines[3];
        curve.type = Line::CUBIC_CURVE;
        curve.samples.clear();
        // Samples run from y = 100 down to 10. The first doubles as the curve's start corner,
        // point 3, and the last adds no point because the outline closes onto point 0: 3 + 9 = 12.
        for (int k = 0; k < 10; ++k) curve.samples.emplace_back(Vector2(0.0f, 100.0f - 10.0f * k));
        Input in;
        in.Fill(p, false);
        EXPECT_EQ(in.pointCount, 12);
        EXPECT_EQ(in.segments[2 * 11 + 1], 0);
        EXPECT_EQ(in.origins[11].NextPoint, 0);
        EXPECT_EQ(in.origins[4].LineIndex, 3);
        EXPECT_EQ(in.origins[3].Corner, 1); // the curve's start
        EXPECT_EQ(in.origins[4].SampleIndex, 1);
        EXPECT_EQ(in.origins[4].Corner, 0);
        EXPECT_DOUBLE_EQ(in.points[2 * 1], 100.0); // world x of the second corner
        // Point 5 is sample 2 of the curve: 100 - 10 * 2 = 80.
        EXPECT_DOUBLE_EQ(in.points[2 * 5 + 1], 80.0);
        EXPECT_EQ(in.shapes, 1);
    }
    // An open outline of two lines: 3 points, 2 segments, the end a corner.
    {
        Shape2D open;
        open.InitFromPointsStraight({{0, 0}, {10, 0}, {10, 10}}, nullptr, false, false, false);
        open.UpdateGeometry(false);
        Input in;
        in.Fill(open, false);
        EXPECT_EQ(in.pointCount, 3);
        EXPECT_EQ(in.segmentCount, 2);
        EXPECT_EQ(in.segments[3], 2);
        ASSERT_EQ(in.origins.size(), 3u);
        EXPECT_EQ(in.origins[2].Corner, 1);
        // The end point comes from no curve sample, hence -1, and counts to the last line because
        // no line starts there.
        EXPECT_EQ(in.origins[2].SampleIndex, -1);
        EXPECT_EQ(in.origins[2].LineIndex, 1);
    }
}

TEST(Shape2DSegments, TriangulationInputWithHolesOnly)
{
    Garment g;
    Pattern& p = g.AddPattern();
    Shape2D& hole = g.AddInner(p);
    hole.IsHole = true;
    Shape2D& internal = g.AddInner(p, false);
    (void)internal;
    for (bool holesOnly : {true, false}) {
        SCOPED_TRACE(holesOnly);
        Input in;
        in.Fill(p, holesOnly);
        // The pattern's 4, the hole's 4, the open internal line's 5.
        EXPECT_EQ(in.pointCount, holesOnly ? 8 : 13);
        EXPECT_EQ(in.segmentCount, holesOnly ? 8 : 12);
        EXPECT_EQ(in.shapes, holesOnly ? 2 : 3);
        // The hole's points follow the pattern's four in both modes, so indices 4 to 7 are the
        // hole's either way.
        EXPECT_EQ(in.origins[4].ShapeNumber, 1);
        EXPECT_EQ(in.segments[2 * 7 + 1], 4); // the hole closes onto its first point
    }
}
