/*
 * Checks how a line turns its recorded contacts with other outlines into pairs of seam lines.
 * Contacts registers each record with both lines, so either line can start the pairing.
 * CreateSeamPairsFromContacts joins successive contacts that share a partner line, marks their
 * records used and appends new pairs, which the Pairs helper deletes. The sewn patterns are
 * declared first in each test, so they outlive the records and pairs that point to them.
 */
#include "pattern/curves/VirtualSeamPoint.h"
#include "pattern/seams/SeamLine.h"
#include "pattern/shapes/Shape2D.h"
#include "document/Library.h"
#include "sewing/SeamLinePair.h"
#include "sewing/SewingStyleProperty.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Sartorine;

namespace {

// A pattern whose first line runs along the x axis from 0 to 100 mm, closed
// by a triangle (outline 100 + 100 + 141.42 mm); placed by its matrix.
struct TrianglePattern : Shape2D {
    explicit TrianglePattern(float dy = 0)
    {
        kind = KindPattern;
        const Vector2 corners[3] = {{0, 0}, {100, 0}, {100, 100}};
        for (const Vector2& c : corners) Points.push_back(new Point(c));
        for (int i = 0; i < 3; ++i)
            Lines.push_back(new Line(Points[i], Points[(i + 1) % 3], ElementIdentity()));
        // Parameters are shares of the whole outline, so the updates wait until the third line is
        // in.
        Lines.UpdateIndices();
        Lines.UpdateParameters(Matrix3());
        OwnWorkingOutline();
        matrix.m[7] = dy;
    }
};

// Owns the records while the lines keep plain pointers to them. Each record has its own
// allocation, so its address holds when the vector grows.
struct Contacts {
    std::vector<std::unique_ptr<VirtualSeamPointPair>> records;
    void Add(Shape2D& a, float pa, Shape2D& b, float pb, Line* lineB = nullptr)
    {
        auto r = std::make_unique<VirtualSeamPointPair>();
        *r = {{&a, pa, a.Lines[0]}, {&b, pb, lineB ? lineB : b.Lines[0]}, false};
        r->first.line->virtualSeamPointPairs.push_back(r.get());
        r->second.line->virtualSeamPointPairs.push_back(r.get());
        records.push_back(std::move(r));
    }
};

struct Pairs {
    std::vector<SeamLinePair*> list;
    ~Pairs()
    {
        for (SeamLinePair* p : list) delete p;
    }
};

} // namespace

TEST(SeamPairs, ConsecutiveContactsOfTheSameLinePair)
{
    TrianglePattern a, b, c;
    Contacts k;
    // Stored on b's side first: the pairing turns them round.
    k.Add(b, 0.5f, a, 0.5f);
    k.Add(a, 0.0f, b, 0.0f);
    k.Add(a, 0.3f, c, 0.3f); // another line, in between
    k.Add(a, 1.0f, b, 1.0f);
    Pairs out;
    a.Lines[0]->CreateSeamPairsFromContacts(out.list);
    // Along a's line the contacts lie at 0 (b), 0.3 (c), 0.5 (b) and 1 (b). The one with c does
    // not break the run with b, so the seams are 0 to 0.5 and 0.5 to 1, whatever order the records
    // were added in.
    ASSERT_EQ(out.list.size(), 2u);
    const SeamLine& first = out.list[0]->firstLine;
    EXPECT_EQ(first.OwnerShape, &a);
    EXPECT_EQ(first.Style, 4u);
    EXPECT_TRUE(first.WholeLoop);
    EXPECT_TRUE(first.Forward);
    EXPECT_EQ(first.StartT, 0.0f);
    EXPECT_EQ(first.EndT, 0.5f);
    EXPECT_EQ(out.list[0]->secondLine.OwnerShape, &b);
    // A forward end at local 1 stays on its line: it never rests at 0.
    const SeamLine& second = out.list[1]->firstLine;
    EXPECT_EQ(second.StartT, 0.5f);
    EXPECT_EQ(second.EndLine, a.Lines[0]);
    EXPECT_EQ(second.EndT, 1.0f);
    for (int i : {0, 1, 3}) EXPECT_TRUE(k.records[i]->used) << i;
    EXPECT_FALSE(k.records[2]->used);
    EXPECT_EQ(k.records[0]->first.line, a.Lines[0]);

    // The other line finds its contacts used.
    Pairs again;
    b.Lines[0]->CreateSeamPairsFromContacts(again.list);
    EXPECT_TRUE(again.list.empty());
}

TEST(SeamPairs, LengthAndPositionTolerances)
{
    struct Case {
        const char* name;
        float dy;     // placement of the second pattern
        float longer; // mm the second piece is longer, half at each end
        bool sewn;
    };
    const Case cases[] = {
        {"equal", 0.0f, 0.0f, true},
        {"0.9 mm longer", 0.0f, 0.9f, true},
        {"1.2 mm longer", 0.0f, 1.2f, false},
        {"0.4 mm apart", 0.4f, 0.0f, true},
        {"0.6 mm apart", 0.6f, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrianglePattern a, b(c.dy);
        Contacts k;
        // Local parameters of a 100 mm line: 0.01 per mm.
        const float half = c.longer * 0.005f;
        // For 0.9 mm, half is 0.0045: the second piece runs from 0.1955 to 0.6045, which is 40.9
        // mm against 40 mm on the first.
        k.Add(a, 0.2f, b, 0.2f - half);
        k.Add(a, 0.6f, b, 0.6f + half);
        Pairs out;
        a.Lines[0]->CreateSeamPairsFromContacts(out.list);
        EXPECT_EQ(out.list.size(), c.sewn ? 1u : 0u);
        // A rejected match leaves its contacts free for a later one.
        EXPECT_EQ(k.records[0]->used, c.sewn);
    }
}

// Two contacts at one place of this line: no seam, and no fatal check.
TEST(SeamPairs, TwoContactsAtOnePlaceOfTheLine)
{
    TrianglePattern a, b;
    Contacts k;
    k.Add(a, 0.25f, b, 0.25f);
    k.Add(a, 0.25f, b, 0.2501f);
    VstTest::AssertRecorder recorder;
    Pairs out;
    a.Lines[0]->CreateSeamPairsFromContacts(out.list);
    EXPECT_TRUE(out.list.empty());
    EXPECT_TRUE(recorder.Failures().empty());
}

TEST(SeamPairs, OutlinesOutsideAPatternAreNotSewn)
{
    TrianglePattern a, b;
    b.kind = KindShape2D;
    Contacts k;
    k.Add(a, 0.0f, b, 0.0f);
    k.Add(a, 0.5f, b, 0.5f);
    Pairs out;
    a.Lines[0]->CreateSeamPairsFromContacts(out.list);
    EXPECT_TRUE(out.list.empty());

    // Inside a pattern through its owner it is.
    TrianglePattern owner;
    b.owner = &owner;
    // The first call left both contacts unused, so the same records can be paired now, although
    // b's own kind is still KindShape2D.
    a.Lines[0]->CreateSeamPairsFromContacts(out.list);
    EXPECT_EQ(out.list.size(), 1u);
}

TEST(SeamPairs, HasEqualPairFindsRecordsInEitherOrder)
{
    TrianglePattern a, b;
    Contacts k;
    k.Add(b, 0.7f, a, 0.2f);
    Line* la = a.Lines[0];
    struct Case {
        float pa, pb;
        bool found;
    };
    // One matching end is enough: (0.2, 0.1) meets the record on a and (0.3, 0.7) meets it on b,
    // while (0.3, 0.6) meets neither. The record has b first, so both orders must be tried.
    for (const Case& c : {Case{0.2f, 0.1f, true}, Case{0.3f, 0.7f, true}, Case{0.3f, 0.6f, false}}) {
        VirtualSeamPointPair probe{{&a, c.pa, la}, {&b, c.pb, b.Lines[0]}, false};
        EXPECT_EQ(la->HasEqualPair(probe), c.found) << c.pa << " " << c.pb;
    }
    // Both parameters agree here, but the partner is another line of b, so there is no match.
    VirtualSeamPointPair elsewhere{{&a, 0.2f, la}, {&b, 0.7f, b.Lines[1]}, false};
    EXPECT_FALSE(la->HasEqualPair(elsewhere));
}

TEST(SeamPairs, SeamLinesHoldTheDefaultSewingStyle)
{
    SewingStyleProperty style;
    auto& heads = gLibrary.sewingStyleList.elements;
    // Puts the global list back even when an ASSERT returns early. It is declared after style and
    // so runs before style is destroyed, leaving no dangling pointer in the library.
    struct Restore {
        std::vector<SewingStyleProperty*>& list;
        std::vector<SewingStyleProperty*> saved = list;
        ~Restore() { list = saved; }
    } restore{heads};
    heads.insert(heads.begin(), &style);
    {
        TrianglePattern a, b;
        Contacts k;
        k.Add(a, 0.0f, b, 0.0f);
        k.Add(a, 0.5f, b, 0.5f);
        Pairs out;
        a.Lines[0]->CreateSeamPairsFromContacts(out.list);
        ASSERT_EQ(out.list.size(), 1u);
        EXPECT_EQ(out.list[0]->firstLine.SewingStyle, &style);
        EXPECT_EQ(out.list[0]->secondLine.SewingStyle, &style);
        // One reference per seam line that is kept.
        EXPECT_EQ(style.referenceCount, 2u);
    }
    // Leaving the inner scope deleted the pair, and both seam lines gave their references back.
    EXPECT_EQ(style.referenceCount, 0u);

    heads.clear();
    SeamLine bare;
    // With no style in the library, SetUp leaves the pointer null instead of reading the front of
    // an empty list.
    bare.SetUp(nullptr, nullptr, nullptr, 0, 1, true);
    EXPECT_EQ(bare.SewingStyle, nullptr);
}
