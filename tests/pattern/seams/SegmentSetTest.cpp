#include "SeamTestSupport.h"

#include "pattern/curves/Segment.h"
#include "pattern/seams/SegmentSet.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Sartorine;
using VstTest::Garment;

namespace {

UBPOnSegment* Entry(UBP* p, float parameter, float seamPosition = -1.0f)
{
    auto* e = new UBPOnSegment;
    e->Point = p;
    e->ListParameter = parameter;
    e->SeamPosition = seamPosition;
    return e;
}

// A segment in the shape's own list (which owns it) and in the set.
Segment* AddSegment(Shape2D& shape, SegmentSet& set, float start, float end, bool pointMode,
                    uint32_t points, bool orientation = true)
{
    auto* owner = dynamic_cast<Pattern*>(shape.GetOwnerPattern());
    auto* s = new Segment(start, end, orientation, owner, &shape, pointMode, false, 0.0f);
    s->PointCount = points;
    s->ContainingSet = &set;
    shape.Segments.push_back(s);
    set.Segments.insert(s);
    return s;
}

} // namespace

// The square outlines are 400 mm round: a list range r is 400 r mm long.
TEST(SegmentSet, UnifyPointCountsKeepsPointsAMillimetreApart)
{
    struct Case {
        float lengthA, lengthB;
        uint32_t countA, countB, expected;
    };
    const Case cases[] = {
        {10.5f, 40.0f, 20, 5, 10}, // 10.5 / 21 < 1: the shortest length, truncated
        {10.5f, 40.0f, 8, 5, 8},
        {40.0f, 40.0f, 0, 0, 0},
        {0.5f, 40.0f, 3, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.countA);
        Garment g;
        Pattern& p = g.AddPattern();
        SegmentSet set;
        AddSegment(p, set, 0.0f, c.lengthA / 400.0f, false, c.countA);
        AddSegment(p, set, 0.5f, 0.5f + c.lengthB / 400.0f, false, c.countB);
        set.UnifyPointCounts();
        for (const Segment* s : set.Segments) EXPECT_EQ(s->PointCount, c.expected);
    }
    VstTest::AssertRecorder recorder;
    SegmentSet empty;
    empty.UnifyPointCounts();
    EXPECT_TRUE(recorder.Failed("SegmentSet", 46));
}

TEST(SegmentSet, SplitInSegmentModeCutsEverySegmentByItsOrientation)
{
    Garment g;
    Pattern& p = g.AddPattern();
    Pattern& q = g.AddPattern();
    SegmentSet set;
    Segment* a = AddSegment(p, set, 0.0f, 0.25f, false, 20);
    Segment* b = AddSegment(q, set, 0.5f, 0.75f, false, 40, false);
    std::unique_ptr<SegmentSet> n(set.Split(0.25f, 0.0f, true, false, false, true, {}, nullptr));
    ASSERT_TRUE(n);
    ASSERT_EQ(n->Segments.size(), 2u);
    // With the orientation: the new piece is the tail, after the old one.
    EXPECT_EQ(a->EndListParameter, 0.0625f);
    ASSERT_EQ(p.Segments.size(), 2u);
    Segment* na = p.Segments[1];
    EXPECT_EQ(na->StartListParameter, 0.0625f);
    EXPECT_EQ(na->EndListParameter, 0.25f);
    EXPECT_EQ(a->PointCount, 5u);
    EXPECT_EQ(na->PointCount, 15u);
    // Against it: cut at 1 - fraction from the start, the piece before.
    ASSERT_EQ(q.Segments.size(), 2u);
    Segment* nb = q.Segments[0];
    EXPECT_EQ(nb->StartListParameter, 0.5f);
    EXPECT_EQ(nb->EndListParameter, 0.6875f);
    EXPECT_EQ(b->StartListParameter, 0.6875f);
    EXPECT_FALSE(nb->Orientation);
    EXPECT_TRUE(n->Segments.count(na) && n->Segments.count(nb));
    EXPECT_EQ(na->ContainingSet, nullptr);

    // A fraction of 1 would leave an empty piece: the segment's own check.
    VstTest::AssertRecorder recorder;
    std::unique_ptr<SegmentSet> empty(set.Split(1.0f, 0.0f, true, false, false, true, {}, nullptr));
    EXPECT_TRUE(recorder.Failed("Segment", 43));
}

TEST(SegmentSet, SplitIntoAKeptSetEmptiesItFirst)
{
    // The seam build hands every split the same set: the last split's pieces
    // must not stay in it.
    Garment g;
    Pattern& p = g.AddPattern();
    SegmentSet set;
    Segment* a = AddSegment(p, set, 0.0f, 0.5f, false, 20);
    SegmentSet kept;
    ASSERT_EQ(set.Split(0.5f, 0.0f, true, false, false, true, {}, nullptr, &kept), &kept);
    ASSERT_EQ(kept.Segments.size(), 1u);
    Segment* first = *kept.Segments.begin();
    ASSERT_EQ(set.Split(0.5f, 0.0f, true, false, false, true, {}, nullptr, &kept), &kept);
    ASSERT_EQ(kept.Segments.size(), 1u);
    Segment* second = *kept.Segments.begin();
    EXPECT_NE(second, first);
    EXPECT_EQ(a->EndListParameter, 0.125f);
    EXPECT_EQ(second->StartListParameter, 0.125f);
    EXPECT_EQ(second->EndListParameter, 0.25f);
}

namespace {

// Two patterns, one segment each over the first side, entries at 0, 0.125
// and 0.25 with seam positions 0, 0.5, 1 (the second side runs backward).
struct PointModeSet {
    Garment g;
    Pattern& p = g.AddPattern();
    Pattern& q = g.AddPattern();
    SegmentSet set;
    Segment* a = nullptr;
    Segment* b = nullptr;

    PointModeSet()
    {
        a = AddSegment(p, set, 0.0f, 0.25f, true, 0);
        b = AddSegment(q, set, 0.0f, 0.25f, true, 0, false);
        for (Segment* s : {a, b}) {
            Pattern& owner = *s->OwnerPattern;
            const bool forward = s == a;
            const float seam[3] = {forward ? 0.0f : 1.0f, 0.5f, forward ? 1.0f : 0.0f};
            for (int k = 0; k < 3; ++k)
                s->Entries.push_back(
                    Entry(owner.boundaryPoints.AddPoint({50.0f * k, 0.0f}, s->OutlineShape),
                          0.125f * k, seam[k]));
        }
    }
};

} // namespace

TEST(SegmentSet, SplitInPointModeAtANewPointOrAnExistingEntry)
{
    // A new point between the entries at seam position 0.25.
    {
        PointModeSet m;
        const std::vector<float> positions = {0.0f, 0.5f, 1.0f};
        std::unique_ptr<SegmentSet> n(
            m.set.Split(0.25f, 0.25f, true, true, true, true, positions, nullptr));
        ASSERT_TRUE(n);
        // Forward segment: cut at list 0.0625, the new point at entry 1; the
        // old keeps the head, the new segment the tail.
        ASSERT_EQ(m.a->Entries.size(), 2u);
        EXPECT_EQ(m.a->Entries[1]->ListParameter, 0.0625f);
        EXPECT_EQ(m.a->Entries[1]->SeamPosition, 0.25f);
        EXPECT_TRUE(m.a->Entries[1]->Sewn);
        // Without a shared point each segment got its own new point.
        EXPECT_EQ(m.p.boundaryPoints.size(), 4u);
        EXPECT_EQ(m.q.boundaryPoints.size(), 4u);
        UBP* r = m.a->Entries[1]->Point;
        EXPECT_TRUE(r->Sewn);
        EXPECT_NEAR(r->Position.x, 25.0f, 1e-4);
        // Against the orientation: entry at count - 1 = 2, the cut list
        // parameter at 1 - 0.25 of the extent.
        UBPOnSegment* cutB = nullptr;
        for (UBPOnSegment* e : m.b->Entries)
            if (e->SeamPosition == 0.25f) cutB = e;
        ASSERT_TRUE(cutB);
        EXPECT_EQ(cutB->ListParameter, 0.1875f);
        for (Segment* s : n->Segments) EXPECT_EQ(s->Entries.size(), 3u);
    }
    // At the existing middle entry.
    {
        PointModeSet m;
        UBP* middle = m.a->Entries[1]->Point;
        std::unique_ptr<SegmentSet> n(
            m.set.Split(0.5f, 0.5f, true, true, false, true, {0.0f, 0.5f, 1.0f}, nullptr));
        ASSERT_TRUE(n);
        EXPECT_EQ(m.p.boundaryPoints.size(), 3u);
        ASSERT_EQ(m.a->Entries.size(), 2u);
        EXPECT_EQ(m.a->Entries[1]->Point, middle);
        for (Segment* s : n->Segments) {
            ASSERT_EQ(s->Entries.size(), 2u);
            EXPECT_TRUE(s->Entries[0]->Point == middle || s->OwnerPattern != &m.p);
        }
    }
    // A seam position on no entry with insert point off, and one on an entry
    // with it on: internal checks.
    {
        PointModeSet m;
        VstTest::AssertRecorder recorder;
        std::unique_ptr<SegmentSet> n(
            m.set.Split(0.3f, 0.3f, true, true, false, true, {0.0f, 0.5f, 1.0f}, nullptr));
        EXPECT_TRUE(recorder.Failed("SegmentSet", 267));
        std::unique_ptr<SegmentSet> k(
            m.set.Split(0.5f, 0.5f, true, true, true, true, {0.0f, 0.5f, 0.5f}, nullptr));
        EXPECT_TRUE(recorder.Failed("SegmentSet", 163));
    }
}

TEST(SegmentSet, SplitWithASharedPoint)
{
    // A shared point on an inner shape: the segments of its pattern take it,
    // the other pattern's segments one new point between them.
    Garment g;
    Pattern& p = g.AddPattern();
    Pattern& q = g.AddPattern();
    Shape2D& inner = g.AddInner(p);
    SegmentSet set;
    std::vector<Segment*> segments = {AddSegment(inner, set, 0.0f, 0.25f, true, 0),
                                      AddSegment(q, set, 0.0f, 0.25f, true, 0),
                                      AddSegment(q, set, 0.5f, 0.75f, true, 0)};
    for (Segment* s : segments)
        for (int k = 0; k < 2; ++k)
            s->Entries.push_back(Entry(
                s->OwnerPattern->boundaryPoints.AddPoint({100.0f * k, 0}, s->OutlineShape),
                s->StartListParameter + 0.25f * k, float(k)));
    UBP* shared = p.boundaryPoints.AddPoint({50, 0}, &inner);
    const size_t before = q.boundaryPoints.size();
    std::unique_ptr<SegmentSet> n(
        set.Split(0.5f, 0.5f, true, true, true, true, {0.0f, 1.0f}, shared));
    ASSERT_TRUE(n);
    EXPECT_EQ(segments[0]->Entries[1]->Point, shared);
    EXPECT_EQ(q.boundaryPoints.size(), before + 1);
    EXPECT_EQ(segments[1]->Entries[1]->Point, segments[2]->Entries[1]->Point);

    // A shared point on a pattern next to a pattern segment: refused, nothing
    // changes.
    UBP* onPattern = q.boundaryPoints.AddPoint({0, 0}, &q);
    const size_t entries = segments[1]->Entries.size();
    EXPECT_EQ(set.Split(0.5f, 0.25f, true, true, true, true, {0.0f, 0.5f}, onPattern), nullptr);
    EXPECT_EQ(segments[1]->Entries.size(), entries);
    EXPECT_EQ(q.Segments.size(), 4u);
}

TEST(SegmentSetList, MergeSetsAndSharedSets)
{
    Garment g;
    Pattern& p = g.AddPattern();
    SegmentSet target, source, other;
    Segment* t = AddSegment(p, target, 0.0f, 0.25f, false, 1);
    Segment* s1 = AddSegment(p, source, 0.25f, 0.5f, false, 1);
    Segment* s2 = AddSegment(p, source, 0.5f, 0.75f, false, 1, false);
    SegmentSetList::MergeSets(&target, &source, false);
    EXPECT_EQ(target.Segments.size(), 3u);
    EXPECT_EQ(source.Segments, target.Segments);
    for (Segment* s : {t, s1, s2}) EXPECT_EQ(s->ContainingSet, &target);
    EXPECT_FALSE(s1->Orientation); // flipped once
    EXPECT_TRUE(s2->Orientation);
    EXPECT_TRUE(t->Orientation);

    SegmentSetList a(false), b(false), c(false);
    a.push_back(&target);
    a.push_back(&source);
    b.push_back(&other);
    b.push_back(&source);
    c.push_back(&other);
    EXPECT_TRUE(a.SharesSetWith(b));
    EXPECT_FALSE(a.SharesSetWith(c));

    EXPECT_TRUE(target.HasPatternSegmentOf(&p));
    Shape2D& inner = g.AddInner(p);
    SegmentSet innerSet;
    AddSegment(inner, innerSet, 0.0f, 0.5f, false, 1);
    EXPECT_FALSE(innerSet.HasPatternSegmentOf(&p));
    inner.IsHole = true;
    EXPECT_TRUE(innerSet.HasPatternSegmentOf(&p));

    VstTest::AssertRecorder recorder;
    SegmentSetList::MergeSets(&target, &target, true);
    EXPECT_TRUE(recorder.Failed("SegmentSet", 391));
}
