/*
 * Checks the editing side of seam pairs: dividing one drawn line among pending pairs, snapping
 * cuts and seam ends, asking a list what it covers, and picking, hovering and rectangle selection.
 * The patterns are outlines of four 100 mm lines, and positions are mostly compared as list
 * parameters, which run from 0 to 1 round the closed outline, so 100 mm is 0.25. A pending pair
 * has its second line set and gets its first line from the division. The picking tests build on
 * the same patterns and replace the pick menu by a callback that records each call and answers
 * with a preset choice.
 */
#include "sewing/SeamPairFixture.h"

#include "pattern/curves/LineList.h"

#include <cmath>

using namespace Sartorine;
using SeamPairTest::SeamPairs;
using SeamPairTest::Stretch;
using VstTest::ListAt;

namespace {

class SeamEditing : public SeamPairs {
protected:
    void SetUp() override
    {
        SeamPairs::SetUp();
        a = &garment.AddPattern();
        b = &garment.AddPattern();
        c = &garment.AddPattern();
    }
    void TearDown() override
    {
        // The chooser is static and the picking fixture's callback holds a pointer to the fixture,
        // so it must be cleared before the fixture is destroyed.
        SeamLinePairList::SetPickMenuChooser(nullptr);
        SeamPairs::TearDown();
    }

    // A pending pair: its second seam line chosen, the first still empty.
    SeamLinePair& Pending(SeamLinePairList& list, const SeamLine& second)
    {
        SeamLinePair& pair = AddPair(SeamLine(), second);
        list.push_back(&pair);
        return pair;
    }

    static float Start(const SeamLine& s) { return s.StartLine->ToListParameter(s.StartT); }
    static float End(const SeamLine& s) { return s.EndLine->ToListParameter(s.EndT); }

    Pattern* a = nullptr;
    Pattern* b = nullptr;
    Pattern* c = nullptr;
};

} // namespace

// The drawn line is shared in the ratio of the second lines' lengths. 200 mm split as 100 to 300
// is cut at 50 mm, list 0.125; split as 400 to 100 it is cut at 160 mm, list 0.4.
TEST_F(SeamEditing, DivisionFollowsTheSecondLinesLengths)
{
    struct Case {
        const char* what;
        bool excludeLast;
        bool wholeSecond; // the first pending pair's second line is b's whole outline
        float cut;        // list parameter of the inner cut
    };
    const Case cases[] = {
        {"100 and 300 mm", false, false, 0.125f},
        {"100 and 300 mm, third pending", true, false, 0.125f},
        {"whole outline and 100 mm", false, true, 0.4f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        SeamLinePairList pending;
        // A stretch that starts and ends at the same place stands for the whole 400 mm outline,
        // not for an empty line.
        SeamLine first = k.wholeSecond ? Stretch(*b, 0, 0.0f, 0, 0.0f) : Stretch(*b, 0, 0.0f, 1, 0.0f);
        first.Color = Vector3(0.25f, 0.5f, 0.75f);
        SeamLinePair& p0 = Pending(pending, first);
        SeamLinePair& p1 =
            Pending(pending, k.wholeSecond ? Stretch(*c, 0, 0.0f, 1, 0.0f) : Stretch(*c, 0, 0.0f, 3, 0.0f));
        // With excludeLast the last pending pair takes no share, so the cut stays at 0.125 and
        // this pair's first line stays empty.
        SeamLinePair* third = k.excludeLast ? &Pending(pending, SeamLine()) : nullptr;
        SeamLine line = Stretch(*a, 0, 0.0f, 2, 0.0f); // 200 mm, list 0 to 0.5
        // Tolerance 0 turns off both snapping and marking, which leaves the cuts at their exact
        // proportions.
        pending.DivideLineInProportion(SeamLinePairList(), &line, k.excludeLast, 0.0f);

        EXPECT_EQ(p0.firstLine.OwnerShape, a);
        EXPECT_FLOAT_EQ(Start(p0.firstLine), 0.0f);
        EXPECT_FLOAT_EQ(End(p0.firstLine), k.cut);
        EXPECT_FLOAT_EQ(Start(p1.firstLine), k.cut);
        // The remainder drops whole turns round the closed outline, so 0.5 and 1.5 would count as
        // the same place.
        EXPECT_FLOAT_EQ(std::fmod(End(p1.firstLine), 1.0f), 0.5f);
        // The new first line takes its colour from the pair's second line, not from the drawn
        // line.
        EXPECT_EQ(p0.firstLine.Color, first.Color);
        EXPECT_TRUE(p0.firstLine.Forward);
        EXPECT_FALSE(p0.firstLine.Marked || p1.firstLine.Marked);
        if (third) {
            EXPECT_EQ(third->firstLine.OwnerShape, nullptr);
        }
    }
}

// Both second lines are empty, so the total length is zero and there is no ratio to divide by. The
// call has to leave the pairs as they are and mark nothing, even with a tolerance given.
TEST_F(SeamEditing, DivisionWithNothingToShareChangesNothing)
{
    SeamLinePairList pending;
    SeamLinePair& p0 = Pending(pending, SeamLine());
    SeamLinePair& p1 = Pending(pending, SeamLine());
    p0.firstLine = Stretch(*a, 1, 0.0f, 2, 0.0f);
    SeamLine line = Stretch(*a, 0, 0.0f, 2, 0.0f);
    pending.DivideLineInProportion(SeamLinePairList(), &line, false, 5.0f);
    EXPECT_EQ(p0.firstLine.StartLine, a->Lines[1]);
    EXPECT_EQ(p1.firstLine.OwnerShape, nullptr);
    EXPECT_FALSE(pending.HasMarkedLine());
}

TEST_F(SeamEditing, ShortPartsAreMarkedOnlyWithATolerance)
{
    for (float tolerance : {0.0f, 5.0f}) {
        SCOPED_TRACE(tolerance);
        SeamLinePairList pending;
        // 50, 3 and 47 mm along line 0 of a: the cuts at 50 and 53 mm have
        // nothing to snap to.
        SeamLinePair& p0 = Pending(pending, Stretch(*b, 0, 0.0f, 0, 0.5f));
        // The second lines add up to 100 mm, the length of the drawn line, so each part is as long
        // as its own second line.
        SeamLinePair& p1 = Pending(pending, Stretch(*b, 1, 0.0f, 1, 0.03f));
        SeamLinePair& p2 = Pending(pending, Stretch(*c, 0, 0.0f, 0, 0.47f));
        SeamLine line = Stretch(*a, 0, 0.0f, 1, 0.0f);
        pending.DivideLineInProportion(SeamLinePairList(), &line, false, tolerance);
        EXPECT_NEAR(p1.firstLine.GetLength(), 3.0f, 1e-3f);
        // The part of 3 mm is below the tolerance of 5 and is marked on both sides of its pair.
        // The parts of 50 and 47 mm are not.
        EXPECT_EQ(p1.firstLine.Marked, tolerance > 0.0f);
        EXPECT_EQ(p1.secondLine.Marked, tolerance > 0.0f);
        EXPECT_FALSE(p0.firstLine.Marked || p0.secondLine.Marked || p2.firstLine.Marked);
        EXPECT_EQ(pending.HasMarkedLine(), tolerance > 0.0f);
    }
}

TEST_F(SeamEditing, InnerCutsPreferSeamEndsAndOuterEndsStay)
{
    // 98 and 52 mm over 150 mm from line 0 to the middle of line 1: the cut
    // at 98 mm lies 2 mm from the end of line 0 and 3 mm from an existing
    // seam end at 95 mm.
    for (bool withSeam : {false, true}) {
        SCOPED_TRACE(withSeam);
        SeamLinePairList existing;
        if (withSeam) existing.push_back(&AddPair(Stretch(*a, 3, 0.5f, 0, 0.95f), Stretch(*c, 0, 0.0f, 1, 0.0f)));
        SeamLinePairList pending;
        SeamLinePair& p0 = Pending(pending, Stretch(*b, 0, 0.0f, 0, 0.98f));
        SeamLinePair& p1 = Pending(pending, Stretch(*b, 1, 0.0f, 1, 0.52f));
        SeamLine line = Stretch(*a, 0, 0.0f, 1, 0.5f);
        pending.DivideLineInProportion(existing, &line, false, 5.0f);
        const float cut = withSeam ? ListAt(*a, 0, 0.95f) : 0.25f;
        EXPECT_FLOAT_EQ(Start(p0.firstLine), 0.0f);
        EXPECT_FLOAT_EQ(End(p0.firstLine), cut);
        EXPECT_FLOAT_EQ(Start(p1.firstLine), cut);
        // 150 mm is list 0.375. The outer ends are where the user put them and are not moved.
        EXPECT_FLOAT_EQ(End(p1.firstLine), 0.375f);
    }
}

TEST_F(SeamEditing, SnapParameterOrderTolerancesAndTies)
{
    const LineList& lines = a->Lines;
    Line* l0 = lines[0];
    Line* l1 = lines[1];
    struct Case {
        const char* what;
        // Candidates and their lines are parallel vectors: entry i of one belongs to entry i of
        // the other.
        std::vector<Line*> candidateLines;
        std::vector<float> candidates;
        float t, tolerance;
        bool endsFirst;
        float expected;
    };
    const Case cases[] = {
        {"ends first: the line end wins", {l0}, {0.02f}, 0.03f, 5.0f, true, 0.0f},
        {"candidates first: the seam end wins", {l0}, {0.02f}, 0.03f, 5.0f, false, 0.02f},
        {"tolerance 0", {l0}, {0.02f}, 0.03f, 0.0f, false, 0.03f},
        {"nothing near", {l0}, {0.2f}, 0.5f, 5.0f, true, 0.5f},
        {"other lines ignored", {l1}, {0.5f}, 0.5f, 5.0f, false, 0.5f},
        {"tie keeps the earlier", {l0, l0}, {0.75f, 0.25f}, 0.5f, 30.0f, false, 0.75f},
        {"tie keeps the earlier, reversed", {l0, l0}, {0.25f, 0.75f}, 0.5f, 30.0f, false, 0.25f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The parameter is changed in place, so each row works on a copy.
        float t = k.t;
        lines.SnapParameter(k.candidateLines, k.candidates, *l0, t, k.tolerance, k.endsFirst);
        EXPECT_FLOAT_EQ(t, k.expected);
    }
}

TEST_F(SeamEditing, SeamEndSnappingTakesLineEndsFirst)
{
    SeamLinePairList list;
    SeamLinePair& moved = AddPair(Stretch(*a, 0, 0.03f, 1, 0.5f), Stretch(*b, 0, 0.0f, 1, 0.0f));
    SeamLinePair& near = AddPair(Stretch(*a, 3, 0.5f, 0, 0.02f), Stretch(*b, 2, 0.0f, 3, 0.0f));
    list.push_back(&moved);
    list.push_back(&near);
    list.SnapAllSeamLineEnds(5.0f);
    EXPECT_EQ(moved.firstLine.StartLine, a->Lines[0]);
    EXPECT_FLOAT_EQ(moved.firstLine.StartT, 0.0f);
    EXPECT_FLOAT_EQ(moved.firstLine.EndT, 0.5f);
    // The neighbour's end, 2 mm from the start of line 0, went there too
    // (0 and 1 are one place on the closed outline).
    EXPECT_FLOAT_EQ(std::fmod(End(near.firstLine), 1.0f), 0.0f);
}

// The last pair in the list counts as the one being built. OverlapsLine leaves it out by itself;
// CoversLine and FindSecondLineDirection do so when their last argument is true.
TEST_F(SeamEditing, QueriesSkipThePairBeingBuilt)
{
    SeamLinePairList list;
    SeamLinePair& built = AddPair(Stretch(*a, 0, 0.0f, 1, 0.0f), Stretch(*b, 0, 0.0f, 1, 0.0f, false));
    SeamLinePair& last = AddPair(Stretch(*a, 2, 0.0f, 3, 0.0f), Stretch(*c, 0, 0.0f, 1, 0.0f));
    list.push_back(&built);
    list.push_back(&last);
    const SeamLine onLastOnly = Stretch(*a, 2, 0.25f, 2, 0.75f);
    const SeamLine onBuilt = Stretch(*a, 0, 0.25f, 0, 0.75f);
    EXPECT_FALSE(list.OverlapsLine(&onLastOnly));
    EXPECT_TRUE(list.OverlapsLine(&onBuilt));
    EXPECT_TRUE(list.CoversLine(a, a->Lines[2], false));
    EXPECT_FALSE(list.CoversLine(a, a->Lines[2], true));
    // Starts as true, so the false checked below must have come from the first pair's reversed
    // second line.
    bool forward = true;
    EXPECT_TRUE(list.FindSecondLineDirection(b, forward, true));
    EXPECT_FALSE(forward);
    EXPECT_FALSE(list.FindSecondLineDirection(c, forward, true));
    EXPECT_TRUE(list.FindSecondLineDirection(c, forward, false));
}

namespace {

// Two pairs meeting at (50, 0) on a, a hidden one there too, one on b.
class SeamPicking : public SeamEditing {
protected:
    void SetUp() override
    {
        SeamEditing::SetUp();
        left = &AddPair(Stretch(*a, 0, 0.0f, 0, 0.5f), Stretch(*b, 0, 0.0f, 0, 0.5f));
        right = &AddPair(Stretch(*a, 0, 0.5f, 1, 0.5f), Stretch(*b, 1, 0.0f, 1, 0.5f));
        hidden = &AddPair(Stretch(*a, 0, 0.25f, 0, 0.75f), Stretch(*c, 0, 0.0f, 1, 0.0f));
        // It passes through the meeting point as well, so a menu with only two entries shows that
        // hidden pairs are left out.
        hidden->show = false;
        left->firstLine.Color = Vector3(1.0f, 0.5f, 0.0f);
        for (SeamLinePair* p : {left, right, hidden}) list.push_back(p);
        SeamLinePairList::SetPickMenuChooser(
            [this](const QPoint& at, const std::vector<SeamPickMenuEntry>& entries) {
                // Each menu call is recorded, so the tests can count menus as well as check their
                // place and entries. The returned index selects an entry, and -1 stands for
                // dismissing the menu.
                shownAt.push_back(at);
                shown.push_back(entries);
                return choice;
            });
    }

    SeamLinePairList list;
    SeamLinePair* left = nullptr;
    SeamLinePair* right = nullptr;
    SeamLinePair* hidden = nullptr;
    int choice = 1;
    std::vector<QPoint> shownAt;
    std::vector<std::vector<SeamPickMenuEntry>> shown;
};

} // namespace

TEST_F(SeamPicking, AMeetingPointAsksOnceThenKeepsTheChoice)
{
    ASSERT_TRUE(list.PickSeamLine(a, Vector2(50, 0), 3.0f, QPointF(12.7, 30.2)));
    ASSERT_EQ(shown.size(), 1u);
    // The position is cut down to whole pixels: 12.7 becomes 12, where rounding would give 13.
    EXPECT_EQ(shownAt[0], QPoint(12, 30));
    ASSERT_EQ(shown[0].size(), 2u);
    EXPECT_EQ(shown[0][0].text, left->name);
    EXPECT_EQ(shown[0][1].text, right->name);
    EXPECT_EQ(shown[0][0].color, left->firstLine.Color);
    EXPECT_EQ(list.pickedPair, right);
    EXPECT_EQ(list.pickedLine, &right->firstLine);
    // End 1 is the start of a seam line, here the right one's start at (50, 0). With nothing
    // picked the value is 0.
    EXPECT_EQ(list.pickedEnd, 1);
    EXPECT_TRUE(right->firstLine.Picked);

    // The same spot again: no menu, the chosen seam line.
    ASSERT_TRUE(list.PickSeamLine(a, Vector2(50, 0), 3.0f, QPointF()));
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(list.pickedPair, right);
    EXPECT_EQ(list.pickedLine, &right->firstLine);

    // A single candidate elsewhere clears the other menu choices.
    left->firstLine.Picked = true;
    ASSERT_TRUE(list.PickSeamLine(a, Vector2(0, 0), 3.0f, QPointF()));
    // Only the left line starts at (0, 0), so it is picked without a menu.
    EXPECT_EQ(list.pickedPair, left);
    EXPECT_EQ(list.pickedEnd, 1);
    EXPECT_FALSE(left->firstLine.Picked);
    // The right line keeps its flag, yet the next pick at the meeting point opens the menu again.
    // The flag alone therefore does not suppress the menu; the pair picked last matters too.
    EXPECT_TRUE(right->firstLine.Picked);

    // From there the meeting point asks again; dismissing picks nothing.
    choice = -1;
    EXPECT_FALSE(list.PickSeamLine(a, Vector2(50, 0), 3.0f, QPointF()));
    EXPECT_EQ(shown.size(), 2u);
    // A dismissed menu also drops the earlier pick: pair, line and end are all reset, so nothing
    // stale stays selected.
    EXPECT_EQ(list.pickedPair, nullptr);
    EXPECT_EQ(list.pickedLine, nullptr);
    EXPECT_EQ(list.pickedEnd, 0);
    // Far from every seam line.
    EXPECT_FALSE(list.PickSeamLine(a, Vector2(50, 50), 3.0f, QPointF()));
}

TEST_F(SeamPicking, PickIconIsTheLineColourAtAlpha178)
{
    const QImage icon = SeamLinePairList::MakePickIcon(Vector3(1.0f, 0.5f, 0.999f));
    EXPECT_EQ(icon.size(), QSize(8, 8));
    // The far corner, which shows that the fill covers the whole icon.
    const QColor pixel = icon.pixelColor(7, 7);
    EXPECT_EQ(pixel.alpha(), 178);
    EXPECT_EQ(pixel.red(), 255);
    // Channels are truncated: 0.5 times 255 is 127.5 and gives 127, and 0.999 gives 254, not 255.
    EXPECT_EQ(pixel.green(), 127);
    EXPECT_EQ(pixel.blue(), 254);
}

TEST_F(SeamPicking, HoverAndRectangleSelection)
{
    SeamLinePair& onB = AddPair(Stretch(*b, 2, 0.0f, 3, 0.0f), Stretch(*c, 2, 0.0f, 3, 0.0f));
    list.push_back(&onB);
    // Set beforehand on a pair that does not touch a, to show that a hover update also clears
    // highlights elsewhere in the list.
    onB.highlighted = true;
    list.UpdateHoverHighlight(a, Vector2(50, 0), 3.0f);
    EXPECT_TRUE(left->highlighted);
    EXPECT_TRUE(right->highlighted);
    EXPECT_FALSE(hidden->highlighted);
    EXPECT_FALSE(onB.highlighted);
    list.UpdateHoverHighlight(a, Vector2(50, 50), 3.0f);
    EXPECT_FALSE(left->highlighted || right->highlighted);

    // The null entry must be gone after the first call, so the output is replaced and not appended
    // to.
    std::vector<SeamLine*> out{nullptr};
    // The same rectangle given from three different corners. The corners need not come in order.
    for (auto [p, q] : {std::pair{Vector2(-1, -1), Vector2(101, 51)}, {Vector2(101, -1), Vector2(-1, 51)},
                        {Vector2(101, 51), Vector2(-1, -1)}}) {
        EXPECT_TRUE(list.CollectSeamLinesInRect(p, q, out));
        EXPECT_EQ(out, (std::vector<SeamLine*>{&left->firstLine, &right->firstLine}));
    }
    right->interactive = false;
    EXPECT_TRUE(list.CollectSeamLinesInRect(Vector2(-1, -1), Vector2(101, 51), out));
    EXPECT_EQ(out, std::vector<SeamLine*>{&left->firstLine});
    // This rectangle lies inside the outline without touching a seam line. The call returns false
    // and also empties the result of the call before.
    EXPECT_FALSE(list.CollectSeamLinesInRect(Vector2(20, 20), Vector2(30, 30), out));
    EXPECT_TRUE(out.empty());
}
