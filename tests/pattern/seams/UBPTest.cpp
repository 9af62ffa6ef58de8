#include "pattern/curves/Segment.h"
#include "pattern/seams/UBP.h"
#include "pattern/shapes/Shape2D.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

using namespace Sartorine;

namespace {

struct Owners {
    Shape2D pattern, hole, inner;
    Owners()
    {
        pattern.kind = KindPattern;
        hole.IsHole = true;
    }
};

UBPOnSegment* OnSegmentEntry(UBP* p, float parameter = 0.0f)
{
    auto* e = new UBPOnSegment;
    e->Point = p;
    e->ListParameter = parameter;
    return e;
}

} // namespace

TEST(UBP, ConstructionAndPool)
{
    Owners o;
    UBPList pool;
    UBP* a = pool.AddPoint({1, 2}, &o.inner);
    UBP* b = pool.AddPoint({3, 4}, &o.hole);
    EXPECT_EQ(a->Index, 0);
    EXPECT_EQ(b->Index, 1);
    EXPECT_EQ(a->Parent, a);
    EXPECT_EQ(a->Members, UBPSet{a});
    EXPECT_EQ(a->SeamParameter, -1.0f);
    EXPECT_FALSE(a->OnPatternOrHole);
    EXPECT_TRUE(b->OnPatternOrHole);
    // The query follows the owner, not the flag.
    o.inner.kind = KindPattern;
    EXPECT_TRUE(a->IsOnPatternOrHole());
    EXPECT_FALSE(a->OnPatternOrHole);
}

TEST(UBP, MergeKeepsPatternAndHolePointsApartAndOnTop)
{
    Owners o;
    struct Case {
        const char* name;
        Shape2D* self;
        Shape2D* other;
        int root; // 0 this point, 1 the other, -1 refused
    };
    const Case cases[] = {
        {"inner into pattern", &o.inner, &o.pattern, 1},
        {"pattern into inner", &o.pattern, &o.inner, 0},
        {"hole into inner", &o.hole, &o.inner, 0},
        {"inner into hole", &o.inner, &o.hole, 1},
        {"two inner shapes", &o.inner, &o.inner, 1},
        {"two patterns", &o.pattern, &o.pattern, -1},
        {"pattern and hole", &o.pattern, &o.hole, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UBP a({0, 0}, c.self), b({1, 0}, c.other);
        const bool merged = a.MergeWith(&b);
        EXPECT_EQ(merged, c.root >= 0);
        EXPECT_EQ(a.Merged, merged);
        EXPECT_EQ(b.Merged, merged);
        if (c.root < 0) {
            EXPECT_EQ(a.FindRoot(), &a);
            EXPECT_EQ(b.FindRoot(), &b);
            EXPECT_FALSE(a.Sewn);
            continue;
        }
        UBP* root = c.root == 0 ? &a : &b;
        EXPECT_EQ(a.FindRoot(), root);
        EXPECT_EQ(b.FindRoot(), root);
        EXPECT_EQ(root->Members, (UBPSet{&a, &b}));
        EXPECT_TRUE(a.Sewn && b.Sewn);
    }

    // Merging with itself: true, nothing changes.
    UBP self({0, 0}, &o.pattern);
    EXPECT_TRUE(self.MergeWith(&self));
    EXPECT_FALSE(self.Merged);

    // Two pattern points stay apart even when one's class already holds an
    // inner-shape point.
    UBP p({0, 0}, &o.pattern), q({0, 0}, &o.pattern), x({0, 0}, &o.inner);
    ASSERT_TRUE(x.MergeWith(&q));
    EXPECT_FALSE(p.MergeWith(&q));
    EXPECT_FALSE(q.MergeWith(&p));
    EXPECT_EQ(p.FindRoot(), &p);
    EXPECT_EQ(x.FindRoot(), &q);
}

// No path compression: the representative of a chain is its top, and the
// links stay as they were made.
TEST(UBP, ChainsKeepTheirLinks)
{
    Owners o;
    UBP a({0, 0}, &o.inner), b({0, 0}, &o.inner), c({0, 0}, &o.inner);
    ASSERT_TRUE(a.MergeWith(&b));
    ASSERT_TRUE(b.MergeWith(&c));
    EXPECT_EQ(a.FindRoot(), &c);
    EXPECT_EQ(a.Parent, &b);
    EXPECT_EQ(c.Members, (UBPSet{&a, &b, &c}));
    UBPOnSegment onA;
    onA.Point = &a;
    EXPECT_EQ(onA.GetRoot(), &c);
}

TEST(UBP, UnionSpreadsThePatternFlagOverTheFourPointsOnly)
{
    Owners o;
    // this = t (its parent tp), other = x whose representative is r; only
    // the representative r carries the flag.
    UBP t({0, 0}, &o.inner), tp({0, 0}, &o.inner), x({0, 0}, &o.inner), r({0, 0}, &o.inner),
        bystander({0, 0}, &o.inner);
    t.Parent = &tp;
    x.Parent = &r;
    bystander.Parent = &r;
    r.OnPatternOrHole = true;
    t.Union(&x);
    EXPECT_EQ(t.Parent, &r);
    EXPECT_TRUE(t.OnPatternOrHole && tp.OnPatternOrHole && x.OnPatternOrHole);
    EXPECT_FALSE(bystander.OnPatternOrHole);
    EXPECT_TRUE(t.Sewn && r.Sewn);
    EXPECT_FALSE(x.Sewn);

    VstTest::AssertRecorder recorder;
    t.Union(nullptr);
    EXPECT_FALSE(t.IsAdjacent(nullptr));
    EXPECT_EQ(recorder.Failures().size(), 2u);
    EXPECT_TRUE(recorder.Failed("UBP", 213));
}

// Points placed next to each other on a segment are adjacent in both
// directions, also once their classes hold other points, and are never
// merged.
TEST(UBP, NeighboursOnASegmentAreAdjacentAndNotMerged)
{
    Owners o;
    Segment s(0.0f, 1.0f, true, nullptr, &o.inner, true, false, 0.0f);
    UBP a({0, 0}, &o.inner), b({10, 0}, &o.inner), m({5, 0}, &o.inner), far({50, 50}, &o.inner);
    s.Entries.push_back(OnSegmentEntry(&a, 0.0f));
    s.Entries.push_back(OnSegmentEntry(&b, 1.0f));
    m.SetNeighboursOnSegment(&s);
    EXPECT_EQ(m.PreviousNeighbour, &a);
    EXPECT_EQ(m.NextNeighbour, &b);
    EXPECT_TRUE(m.IsAdjacent(&a));
    EXPECT_TRUE(a.IsAdjacent(&m));
    EXPECT_TRUE(b.IsAdjacent(&m));
    EXPECT_FALSE(a.IsAdjacent(&b));
    ASSERT_TRUE(far.MergeWith(&a)); // a's class grows
    EXPECT_TRUE(m.IsAdjacent(&far));
    EXPECT_FALSE(m.MergeWith(&a));
    EXPECT_FALSE(a.MergeWith(&m));
    EXPECT_EQ(m.FindRoot(), &m);
}

TEST(UBPOnSegmentList, NearestGapAndInsertion)
{
    Owners o;
    UBP a({0, 0}, &o.inner), b({10, 0}, &o.inner), c({10, 10}, &o.inner),
        same({10, 10}, &o.inner), p({9, 6}, &o.inner), q({20, -1}, &o.inner);
    UBPOnSegmentList list(true);
    list.push_back(OnSegmentEntry(&a));
    list.push_back(OnSegmentEntry(&b));
    list.push_back(OnSegmentEntry(&c));
    list.push_back(OnSegmentEntry(&same)); // a stretch of no length
    struct Case {
        UBP* point;
        unsigned first, last, expected;
    };
    const Case cases[] = {
        {&p, 0, 3, 1},
        {&q, 0, 3, 0}, // nearest to b, on both first stretches: the first wins
        {&p, 2, 3, 2}, // the degenerate stretch alone
        {&p, 3, 3, 3}, // first not below last
    };
    for (const Case& k : cases)
        EXPECT_EQ(list.FindNearestGap(k.point, k.first, k.last), k.expected)
            << k.first << ".." << k.last;

    const unsigned at = list.InsertPoint(&p, 0, 3);
    EXPECT_EQ(at, 2u);
    EXPECT_EQ(list[2]->Point, &p);
    EXPECT_TRUE(list[2]->Sewn && p.Sewn);
    EXPECT_EQ(list[2]->SeamPosition, -1.0f);
    list.RenumberEntries();
    EXPECT_EQ(list[4]->Index, 4);

    VstTest::AssertRecorder recorder;
    list.FindNearestGap(&p, 0, 9);
    EXPECT_TRUE(recorder.Failed("UBPOnSegment", 159));
}

TEST(UBPList, FindNearestPointPrefersTheSegmentsEntries)
{
    Owners o;
    UBPList pool;
    UBP* onSegment = pool.AddPoint({3, 0}, &o.inner);
    UBP* nearer = pool.AddPoint({0.5f, 0}, &o.inner);
    UBP* merged = pool.AddPoint({0.1f, 0}, &o.inner);
    ASSERT_TRUE(merged->MergeWith(onSegment)); // merged now answers through onSegment
    UBPOnSegmentList entries(true);
    entries.push_back(OnSegmentEntry(onSegment));

    UBP* raw = nullptr;
    // An entry within the radius wins over a nearer pool point.
    EXPECT_EQ(pool.FindNearestPoint(entries, {0, 0}, 3.0f, raw), onSegment);
    EXPECT_EQ(raw, onSegment);
    // Out of the entry's reach: the nearest representative of the pool
    // (the merged point is not one).
    EXPECT_EQ(pool.FindNearestPoint(entries, {0, 0}, 2.0f, raw), nearer);
    EXPECT_EQ(raw, nearer);
    EXPECT_EQ(pool.FindNearestPoint(entries, {0, 0}, 0.5f, raw), nearer); // at the radius
    EXPECT_EQ(pool.FindNearestPoint(entries, {0, 0}, 0.4f, raw), nullptr);
    EXPECT_EQ(raw, nullptr);
}
