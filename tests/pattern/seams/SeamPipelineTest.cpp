#include "SeamTestSupport.h"

#include "pattern/curves/Segment.h"
#include "pattern/seams/SeamLine.h"
#include "pattern/seams/SegmentSet.h"
#include "support/SegmentEnds.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace Sartorine;
using VstTest::Garment;

namespace {

const Vector3 kPipelineColor(0.1f, 0.2f, 0.3f);

// Two square patterns cut at their corners, corner points on every segment,
// one mesh point per 10 mm.
struct Pieces {
    Garment g;
    Pattern& p = g.AddPattern();
    Pattern& q = g.AddPattern();
    SegmentSetList sets;

    void Prepare(bool entries = false) { VstTest::PrepareSegments({&p, &q}, sets, 0.1f, entries); }
};

SeamLine On(Shape2D& shape, int startLine, float a, int endLine, float b, bool forward)
{
    SeamLine s;
    s.SetWithColor(&shape, kPipelineColor, shape.Lines[startLine], shape.Lines[endLine], a, b,
                   forward);
    return s;
}

std::vector<Segment*> SegmentsOf(Shape2D& shape, std::initializer_list<int> at)
{
    std::vector<Segment*> out;
    for (int i : at) out.push_back(shape.Segments[static_cast<size_t>(i)]);
    return out;
}

} // namespace

// Covered segments in seam direction; a segment that only touches the seam
// at one end is not covered.
TEST(SeamPipeline, SegmentWalkInSeamDirection)
{
    Pieces m;
    m.Prepare();
    struct Case {
        const char* name;
        int startLine;
        float a;
        int endLine;
        float b;
        bool forward;
        std::vector<int> covered;
    };
    const Case cases[] = {
        {"forward", 1, 0.0f, 2, 1.0f, true, {1, 2}},
        {"backward", 2, 1.0f, 1, 0.0f, false, {2, 1}},
        {"forward over the seam of the outline", 3, 0.0f, 0, 1.0f, true, {3, 0}},
        {"backward over it", 0, 1.0f, 3, 0.0f, false, {0, 3}},
        {"one side", 1, 0.0f, 1, 1.0f, true, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SeamLine s = On(m.p, c.startLine, c.a, c.endLine, c.b, c.forward);
        s.CollectSegments(false);
        std::vector<Segment*> expected;
        for (int i : c.covered) expected.push_back(m.p.Segments[static_cast<size_t>(i)]);
        EXPECT_EQ(s.CoveredSegments, expected);
        SegmentSetList sets(false);
        s.CollectSegmentSets(sets, false);
        ASSERT_EQ(sets.size(), expected.size());
        for (size_t k = 0; k < expected.size(); ++k)
            EXPECT_EQ(sets[k], expected[k]->ContainingSet);
        EXPECT_EQ(s.PreviousSegment(expected.front()), nullptr);
        if (expected.size() > 1) {
            EXPECT_EQ(s.PreviousSegment(expected[1]), expected[0]);
        }
    }

    // The walk must start exactly at a segment start.
    VstTest::AssertRecorder recorder;
    SeamLine inside = On(m.p, 1, 0.5f, 2, 1.0f, true);
    inside.CollectSegments(false);
    EXPECT_TRUE(recorder.Failed("SeamLine", 1007));
    std::vector<float> positions;
    inside.ComputeSegmentStartPositions(positions);
    EXPECT_TRUE(recorder.Failed("SeamLine", 944));
}

// A walk after the shape's list changed before the seam line (a segment
// cut, two merged) starts at the segment that starts at the seam now,
// wherever the last walk found it: one that started later would miss the
// seam's first segment.
TEST(SeamPipeline, WalkAfterTheListChanged)
{
    struct Case {
        const char* name;
        std::function<void(Shape2D&)> change;
        int coveredFrom;
    };
    const Case cases[] = {
        {"a cut before the seam",
         [](Shape2D& shape) {
             Segment* first = shape.Segments[0];
             const float middle = 0.5f * (first->StartListParameter + first->EndListParameter);
             Segment* piece =
                 shape.Segments.Make(middle, first->EndListParameter, first->Orientation,
                                     first->OwnerPattern, &shape, false, false, 0.1f);
             first->EndListParameter = middle;
             shape.Segments.insert(1, piece);
         },
         3},
        {"two merged before the seam",
         [](Shape2D& shape) {
             Segment* second = shape.Segments[1];
             shape.Segments[0]->EndListParameter = second->EndListParameter;
             shape.Segments.elements.erase(shape.Segments.elements.begin() + 1);
             shape.Segments.Drop(second);
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pieces m;
        m.Prepare();
        SeamLine s = On(m.p, 2, 0.0f, 3, 1.0f, true);
        s.CollectSegments(false);
        ASSERT_EQ(s.CoveredSegments, SegmentsOf(m.p, {2, 3}));
        std::vector<float> before, after;
        s.ComputeSegmentStartPositions(before);
        c.change(m.p);
        VstTest::AssertRecorder recorder;
        s.CollectSegments(false);
        EXPECT_EQ(s.CoveredSegments, SegmentsOf(m.p, {c.coveredFrom, c.coveredFrom + 1}));
        s.ComputeSegmentStartPositions(after);
        EXPECT_EQ(after, before);
        EXPECT_TRUE(recorder.Failures().empty());
    }
}

TEST(SeamPipeline, SegmentStartPositionsInSegmentMode)
{
    Pieces m;
    m.p.Lines[2]->divisionParameters = {0.5f}; // a break at list 0.625
    m.Prepare();
    struct Case {
        bool forward;
        std::vector<float> expected;
    };
    // Over list 0.25 .. 0.75: segments start at 0, 0.5 and 0.75 of the seam
    // forward; backward the seam runs from 0.75 and meets them at 0, 0.25,
    // 0.5.
    for (const Case& c : {Case{true, {0.0f, 0.5f, 0.75f}}, Case{false, {0.0f, 0.25f, 0.5f}}}) {
        SeamLine s = c.forward ? On(m.p, 1, 0.0f, 2, 1.0f, true) : On(m.p, 2, 1.0f, 1, 0.0f, false);
        std::vector<float> positions;
        s.CollectSegmentStartPositions(positions, false);
        EXPECT_EQ(positions, c.expected) << (c.forward ? "forward" : "backward");
    }
}

namespace {

// Point mode on two sides whose ends are snapped onto the segment ends.
struct PointSides : Pieces {
    Shape2D& inner = g.AddInner(q);
    SeamLine a, b;

    PointSides(bool backward)
    {
        Prepare(true);
        a = On(p, 1, 0.0f, 2, 1.0f, true);
        b = backward ? On(inner, 2, 1.0f, 1, 0.0f, false) : On(inner, 1, 0.0f, 2, 1.0f, true);
        for (SeamLine* s : {&a, &b}) {
            s->CollectSegments(false);
            s->SnapEndsToSegments();
            s->CollectSegments(true);
        }
    }
};

std::vector<float> SeamPositions(const Segment& s)
{
    std::vector<float> out;
    for (const UBPOnSegment* e : s.Entries) out.push_back(e->SeamPosition);
    return out;
}

} // namespace

TEST(SeamPipeline, EntrySeamPositionsCopiedAndInterpolated)
{
    PointSides m(true);
    EXPECT_EQ(m.a.CachedStart, 0.25f);
    EXPECT_EQ(m.a.CachedEnd, 0.75f);
    EXPECT_EQ(m.b.CachedStart, 0.75f);
    EXPECT_TRUE(m.b.StartsAtSegmentBoundary());

    // A sewn point in the middle of A's first segment, a quarter of the way.
    Segment& first = *m.a.CoveredSegments[0];
    UBP* sewn = m.p.boundaryPoints.AddPoint({100, 50}, &m.p);
    first.Entries.InsertPoint(sewn, 0, 1);
    first.Entries[1]->ListParameter = 0.375f;

    m.a.AssignEntrySeamPositions();
    EXPECT_EQ(SeamPositions(first), (std::vector<float>{0.0f, -1.0f, 0.5f}));
    m.a.CopyEntrySeamPositionsTo(m.b);
    // B runs backward: its segments in seam direction are its third and
    // second, entries read from their last.
    EXPECT_EQ(SeamPositions(*m.b.CoveredSegments[0]), (std::vector<float>{0.5f, 0.0f}));
    EXPECT_EQ(SeamPositions(*m.b.CoveredSegments[1]), (std::vector<float>{1.0f, 0.5f}));
    m.a.InterpolateSewnEntryPositions();
    EXPECT_EQ(first.Entries[1]->SeamPosition, 0.25f);
    m.b.InterpolateSewnEntryPositions();

    std::vector<float> starts;
    m.b.CollectSegmentStartPositions(starts, true);
    EXPECT_EQ(starts, (std::vector<float>{0.0f, 0.5f}));
    std::vector<bool> roots, entries;
    m.a.CollectSegmentStartSewnFlags(roots, entries, true);
    EXPECT_EQ(entries, (std::vector<bool>{false, false}));
}

// A seam line once round a closed outline: where it meets its start again
// the entry gets 1, not 0.
TEST(SeamPipeline, ClosedSeamEndsAtOne)
{
    Pieces m;
    m.Prepare(true);
    SeamLine all = On(m.p, 0, 0.0f, 0, 0.0f, true);
    ASSERT_TRUE(all.IsWholeOutline());
    all.CollectSegments(false);
    ASSERT_EQ(all.CoveredSegments.size(), 4u);
    all.SnapEndsToSegments();
    Segment& last = *all.CoveredSegments[3];
    last.Entries[1]->ListParameter = 0.0f; // the outline's start, as the mesher stores it
    all.AssignEntrySeamPositions();
    EXPECT_EQ(last.Entries[1]->SeamPosition, 1.0f);
    EXPECT_EQ(all.CoveredSegments[0]->Entries[0]->SeamPosition, 0.0f);
}

TEST(SeamPipeline, MergePointsIsAllOrNothing)
{
    // Accepted: every pair joins, the pattern's points stay representatives.
    {
        PointSides m(false);
        ASSERT_TRUE(m.a.MergePointsWith(m.b));
        for (size_t k = 0; k < 2; ++k) {
            const UBPOnSegment* ea = m.a.CoveredSegments[k]->Entries[0];
            const UBPOnSegment* eb = m.b.CoveredSegments[k]->Entries[0];
            EXPECT_EQ(eb->GetRoot(), ea->Point);
        }
    }
    // One refused pair (the last points both on patterns) merges nothing.
    {
        PointSides m(false);
        Segment& end = *m.b.CoveredSegments[1];
        UBP* onPattern = m.q.boundaryPoints.AddPoint({0, 0}, &m.q);
        end.Entries[1]->Point = onPattern;
        EXPECT_FALSE(m.a.MergePointsWith(m.b));
        for (const SeamLine* s : {&m.a, &m.b})
            for (const Segment* seg : s->CoveredSegments)
                for (const UBPOnSegment* e : seg->Entries) {
                    EXPECT_EQ(e->Point->FindRoot(), e->Point);
                    EXPECT_EQ(e->Point->Members.size(), 1u);
                    EXPECT_FALSE(e->Point->Merged);
                    EXPECT_FALSE(e->Point->Sewn);
                }
    }
    // Sides of different lengths are a programming error.
    {
        PointSides m(false);
        m.b.CoveredSegments.pop_back();
        VstTest::AssertRecorder recorder;
        EXPECT_FALSE(m.a.MergePointsWith(m.b));
        EXPECT_TRUE(recorder.Failed("SeamLine", 1304));
    }
}

// After merging, the partner's own point between two shared ones takes the
// blend of their parameters by arc length along the partner.
TEST(SeamPipeline, MatchPointParametersBlendsThePartnersOwnPoints)
{
    PointSides m(false);
    ASSERT_TRUE(m.a.MergePointsWith(m.b));
    Segment& firstB = *m.b.CoveredSegments[0];
    UBP* own = m.q.boundaryPoints.AddPoint({100, 25}, &m.inner);
    firstB.Entries.InsertPoint(own, 0, 1);
    m.a.ResetPointSeamParameters();
    m.b.ResetPointSeamParameters();
    std::vector<bool> ownFlags, partnerFlags;
    std::vector<float> ownPositions, partnerPositions;
    m.a.MatchPointParameters(m.b, ownFlags, partnerFlags, ownPositions, partnerPositions);
    EXPECT_EQ(ownPositions, (std::vector<float>{0.0f, 0.5f}));
    EXPECT_EQ(ownFlags, (std::vector<bool>{false, false}));
    EXPECT_EQ(partnerPositions, (std::vector<float>{0.0f, 0.125f, 0.5f}));
    EXPECT_EQ(partnerFlags, (std::vector<bool>{false, true, false}));
}
