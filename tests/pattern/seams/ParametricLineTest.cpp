/*
 * Checks the geometry and state of ParametricLine, a stretch between two points of an outline with
 * a direction. Most tests build a square outline with a Garment, lay a stretch on it through the
 * Stretch helper and compare the results with hand-worked values. Positions appear in two forms: a
 * line with a parameter on that line, and a list parameter that runs from 0 to 1 over the whole
 * outline. On a closed outline list parameters 0 and 1 are the same point, and many of the cases
 * turn on which of the two a result uses.
 */
#include "SeamTestSupport.h"

#include "pattern/curves/LineList.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Sartorine;
using VstTest::Garment;
using VstTest::ListAt;

namespace {

// A point given as a line index and a parameter from 0 to 1 on that line. The square has four
// equal sides, so the list parameter is (line + t) / 4: {3, 0.6f} is 0.9.
struct Place {
    int line;
    float t;
};

ParametricLine Stretch(Shape2D& shape, Place a, Place b, bool forward, bool wholeLoop = true)
{
    ParametricLine s;
    s.Set(&shape, shape.Lines[a.line], shape.Lines[b.line], a.t, b.t, forward);
    // Has to follow Set, which turns WholeLoop back on.
    s.WholeLoop = wholeLoop;
    return s;
}

} // namespace

// Set does the normalising, so building the stretch is enough. An end at a corner belongs to two
// lines, and the one the stretch covers is chosen: a forward stretch starts below 1 and ends above
// 0 on its lines, a backward one the other way round.
TEST(ParametricLine, NormalizeEndsMovesEndsOntoTheLineTheyRunInto)
{
    struct Case {
        const char* name;
        bool closed, forward;
        Place start, end;
        Place wantStart, wantEnd;
    };
    const Case cases[] = {
        {"forward start at 1 of the last line wraps", true, true, {3, 1}, {1, 0.5f}, {0, 0}, {1, 0.5f}},
        {"... and stays on an open outline", false, true, {3, 1}, {3, 1}, {3, 1}, {3, 1}},
        {"forward start at 1 moves to the next line", false, true, {1, 1}, {3, 0.5f}, {2, 0}, {3, 0.5f}},
        {"backward start at 0 of the first line wraps", true, false, {0, 0}, {2, 0.5f}, {3, 1}, {2, 0.5f}},
        {"... and stays on an open outline", false, false, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
        {"forward end at 0 of the first line wraps", true, true, {2, 0.5f}, {0, 0}, {2, 0.5f}, {3, 1}},
        {"... and stays on an open outline", false, true, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
        {"forward end at 1 stays on its line", false, true, {0, 0.5f}, {1, 1}, {0, 0.5f}, {1, 1}},
        {"backward end at 1 of the last line wraps", true, false, {2, 0.5f}, {3, 1}, {2, 0.5f}, {0, 0}},
        {"... and stays on an open outline", false, false, {3, 0.5f}, {3, 1}, {3, 0.5f}, {3, 1}},
        {"backward end at 1 moves to the next line", false, false, {3, 0.5f}, {1, 1}, {3, 0.5f}, {2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Garment g;
        Pattern& p = g.AddPattern(c.closed);
        const ParametricLine s = Stretch(p, c.start, c.end, c.forward);
        EXPECT_EQ(s.StartLine, p.Lines[c.wantStart.line]);
        EXPECT_EQ(s.StartT, c.wantStart.t);
        EXPECT_EQ(s.EndLine, p.Lines[c.wantEnd.line]);
        EXPECT_EQ(s.EndT, c.wantEnd.t);
    }
}

// Coinciding ends can mean the whole loop or nothing, and WholeLoop decides between them, on
// closed outlines only. When the ends differ the flag has no effect on the result.
TEST(ParametricLine, ValidityWholeOutlineFractionAndLength)
{
    struct Case {
        const char* name;
        bool closed;
        Place start, end;
        bool forward, wholeLoop;
        bool valid, whole;
        float fraction;
    };
    // List parameters 0 and 1 coincide on a closed outline, so {0, 0} to {3, 1} depends on the
    // flag as well. On an open outline it is an ordinary stretch of fraction 1 that does not count
    // as the whole outline. Backward from 0.125 to 0.375 passes the seam: 0.125 + (1 - 0.375) =
    // 0.75.
    const Case cases[] = {
        {"coinciding ends, whole loop", true, {0, 0.5f}, {0, 0.5f}, true, true, true, true, 1},
        {"coinciding ends, empty", true, {0, 0.5f}, {0, 0.5f}, true, false, false, false, 0},
        {"coinciding ends on an open outline", false, {1, 0.5f}, {1, 0.5f}, true, true, false, false, 0},
        {"0 to 1, whole loop", true, {0, 0}, {3, 1}, true, true, true, true, 1},
        {"0 to 1, empty", true, {0, 0}, {3, 1}, true, false, false, false, 0},
        {"1 to 0 backward, whole loop", true, {3, 1}, {0, 0}, false, true, true, true, 1},
        {"0 to 1 on an open outline", false, {0, 0}, {3, 1}, true, true, true, false, 1},
        {"half, forward", true, {0, 0.5f}, {2, 0.5f}, true, true, true, false, 0.5f},
        {"the other half, forward", true, {2, 0.5f}, {0, 0.5f}, true, false, true, false, 0.5f},
        {"three quarters, backward", true, {0, 0.5f}, {1, 0.5f}, false, true, true, false, 0.75f},
        {"half, backward on an open outline", false, {2, 0.5f}, {0, 0.5f}, false, true, true, false, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Garment g;
        Pattern& p = g.AddPattern(c.closed);
        const ParametricLine s = Stretch(p, c.start, c.end, c.forward, c.wholeLoop);
        EXPECT_EQ(s.IsValid(), c.valid);
        EXPECT_EQ(s.IsWholeOutline(), c.whole);
        EXPECT_FLOAT_EQ(s.GetFraction(), c.fraction);
        // The square's sides are 100 long, which makes the outline 400.
        EXPECT_FLOAT_EQ(s.GetLength(), c.fraction * 400.0f);
    }
}

TEST(ParametricLine, CachedQueriesReadTheStoredParametersAndSampledLength)
{
    Garment g;
    Pattern& p = g.AddPattern();
    ParametricLine s = Stretch(p, {0, 0.5f}, {2, 0.5f}, true);
    // Differs from the true length of 400, so a result shows which of the two lengths was used.
    p.Lines.boundaryLength = 390.0f;
    // The cached ends are set after the stretch is built, because Set clears them. They are kept
    // apart from the real ends at 0.125 and 0.625.
    s.SetCachedStart(0.25f);
    s.SetCachedEnd(0.5f);
    EXPECT_FLOAT_EQ(s.GetLength(false), 200.0f);
    // The cached span is 0.5 - 0.25, giving 97.5, against 0.5 * 400 = 200 from the real ends.
    EXPECT_FLOAT_EQ(s.GetLength(true), 0.25f * 390.0f);
    EXPECT_EQ(s.ToListParameter(0.0f, true), 0.25f);
    EXPECT_TRUE(s.ContainsParameter(0.45f, false, true));
    // 0.55 lies inside the real stretch but outside the cached one from 0.25 to 0.5, so the cached
    // ends must be the ones consulted.
    EXPECT_FALSE(s.ContainsParameter(0.55f, false, true));

    // A stretch on a shape of no pattern is never valid.
    Shape2D loose;
    VstTest::MakeOutline(loose, true);
    EXPECT_FALSE(Stretch(loose, {0, 0.5f}, {2, 0.5f}, true).IsValid());
    EXPECT_EQ(Stretch(loose, {0, 0.5f}, {2, 0.5f}, true).GetLength(), 0.0f);
}

// The same rule as for the real ends, applied to list parameters: on a closed outline a forward
// stretch starts at 0 and ends at 1, a backward one starts at 1 and ends at 0. An open outline
// keeps the value given.
TEST(ParametricLine, CachedEndsNeverRestOnTheWrongSideOfTheSeam)
{
    struct Case {
        bool closed, forward;
        float in;
        float start, end;
    };
    // The first row stores 1 as both ends of a closed forward stretch: the start turns into 0, the
    // end stays 1. Values inside the range, such as 0.5, are not touched.
    const Case cases[] = {
        {true, true, 1, 0, 1},  {true, true, 0, 0, 1},  {true, false, 0, 1, 0},
        {true, false, 1, 1, 0}, {true, true, 0.5f, 0.5f, 0.5f}, {false, true, 1, 1, 1},
        {false, true, 0, 0, 0}, {false, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.closed << c.forward << " " << c.in);
        Garment g;
        Pattern& p = g.AddPattern(c.closed);
        ParametricLine s = Stretch(p, {0, 0.5f}, {2, 0.5f}, c.forward);
        s.SetCachedStart(c.in);
        s.SetCachedEnd(c.in);
        EXPECT_EQ(s.CachedStart, c.start);
        EXPECT_EQ(s.CachedEnd, c.end);
    }
}

TEST(ParametricLine, ParameterSpanWrapsAndRefusesSpansBeyondOne)
{
    // Forward from 0.8 to 0.2 passes the seam: (1 - 0.8) + 0.2 = 0.4.
    EXPECT_FLOAT_EQ(ParametricLine::ParameterSpan(0.8f, 0.2f, true), 0.4f);
    EXPECT_FLOAT_EQ(ParametricLine::ParameterSpan(0.2f, 0.8f, false), 0.4f);
    EXPECT_FLOAT_EQ(ParametricLine::ParameterSpan(0.2f, 0.8f, true), 0.6f);
    // This function knows nothing of WholeLoop, so equal parameters give 0 here and never a full
    // turn.
    EXPECT_EQ(ParametricLine::ParameterSpan(0.5f, 0.5f, false), 0.0f);
    VstTest::AssertRecorder checks;
    // A span of 2 fails a check and is then cut to 1.
    EXPECT_EQ(ParametricLine::ParameterSpan(0.0f, 2.0f, true), 1.0f);
    EXPECT_TRUE(checks.Failed("ParametricLine", 583));
}

// Maps a fraction of the stretch, 0 at its start and 1 at its end, to a list parameter of the
// outline.
TEST(ParametricLine, ToListParameterKeepsTheEndsExactAndWraps)
{
    Garment g;
    Pattern& p = g.AddPattern();
    // Forward from 0.9 to 0.3 across the seam of the outline.
    const ParametricLine f = Stretch(p, {3, 0.6f}, {1, 0.2f}, true);
    const float s = ListAt(p, 3, 0.6f), e = ListAt(p, 1, 0.2f);
    // Compared exactly, unlike the points between: the ends must come back without rounding from
    // the span arithmetic.
    EXPECT_EQ(f.ToListParameter(0.0f), s);
    EXPECT_EQ(f.ToListParameter(1.0f), e);
    EXPECT_NEAR(f.GetFraction(), 0.4f, 1e-6f);
    // 0.9 + 0.5 * 0.4 = 1.1, which wraps to 0.1.
    EXPECT_NEAR(f.ToListParameter(0.5f), 0.1f, 1e-6f);
    // Backward from 0.1 to 0.7.
    const ParametricLine b = Stretch(p, {0, 0.4f}, {2, 0.8f}, false);
    // 0.1 - 0.5 * 0.4 = -0.1, which wraps to 0.9.
    EXPECT_NEAR(b.ToListParameter(0.5f), 0.9f, 1e-6f);
    // Whole loop: the ends are its two ends, the middle half way round.
    const ParametricLine w = Stretch(p, {1, 0.5f}, {1, 0.5f}, true);
    // A full turn from 0.375 ends at 0.375 again, not at 1.375.
    EXPECT_EQ(w.ToListParameter(1.0f), ListAt(p, 1, 0.5f));
    EXPECT_FLOAT_EQ(w.ToListParameter(0.5f), 0.875f);
    // The stretch covers the first two sides, so its middle is the corner between them.
    const Vector2 mid = Stretch(p, {0, 0}, {1, 1}, true).GetPointAt(0.5f);
    EXPECT_FLOAT_EQ(mid.x, 100.0f);
    EXPECT_FLOAT_EQ(mid.y, 0.0f);
}

TEST(ParametricLine, ContainsParameterInclusiveAndExclusive)
{
    struct Case {
        const char* name;
        bool closed;
        Place start, end;
        bool forward;
        float x;
        bool inclusive, exclusive;
    };
    // The flag decides only about the ends themselves. With a closed outline 0 is the same point
    // as 1, so a stretch ending at 1 holds 0 inclusively; on an open outline these are different
    // points. The whole outline holds 0.9 in both ways.
    const Case cases[] = {
        {"0.5 to 1 holds 0 only inclusively", true, {2, 0}, {3, 1}, true, 0.0f, true, false},
        {"0.5 to 1, its start", true, {2, 0}, {3, 1}, true, 0.5f, true, false},
        {"0.5 to 1, inside", true, {2, 0}, {3, 1}, true, 0.75f, true, true},
        {"0.5 to 1, outside", true, {2, 0}, {3, 1}, true, 0.25f, false, false},
        {"0.5 to 1 on an open outline does not hold 0", false, {2, 0}, {3, 1}, true, 0.0f, false, false},
        {"across 0: past the start", true, {3, 0}, {0, 1}, true, 0.9f, true, true},
        {"across 0: before the end", true, {3, 0}, {0, 1}, true, 0.1f, true, true},
        {"across 0: outside", true, {3, 0}, {0, 1}, true, 0.5f, false, false},
        {"across 0: its start", true, {3, 0}, {0, 1}, true, 0.75f, true, false},
        {"backward across 0", true, {0, 1}, {3, 0}, false, 0.9f, true, true},
        {"backward across 0: outside", true, {0, 1}, {3, 0}, false, 0.5f, false, false},
        {"backward 0.75 to 0.25", false, {3, 0}, {0, 1}, false, 0.5f, true, true},
        {"backward 0.75 to 0.25: outside", false, {3, 0}, {0, 1}, false, 0.9f, false, false},
        {"backward 0.5 to 0 holds 1 inclusively", true, {1, 1}, {0, 0}, false, 1.0f, true, false},
        {"whole outline", true, {1, 0.5f}, {1, 0.5f}, true, 0.9f, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Garment g;
        Pattern& p = g.AddPattern(c.closed);
        const ParametricLine s = Stretch(p, c.start, c.end, c.forward);
        EXPECT_EQ(s.ContainsParameter(c.x, true), c.inclusive);
        EXPECT_EQ(s.ContainsParameter(c.x, false), c.exclusive);
    }
}

// The offset is in list parameters: 0.9 + 0.3 wraps to 0.2 on a closed outline and stops at 1 on
// an open one; 0.1 - 0.3 becomes 0.8 or stops at 0.
TEST(ParametricLine, MoveEndsWrapsOnClosedAndHoldsOnOpenOutlines)
{
    struct Case {
        bool closed;
        Place from;
        float offset;
        float want;
    };
    const Case cases[] = {
        {true, {3, 0.6f}, 0.3f, 0.2f}, {false, {3, 0.6f}, 0.3f, 1.0f},
        {true, {0, 0.4f}, -0.3f, 0.8f}, {false, {0, 0.4f}, -0.3f, 0.0f},
    };
    for (const Case& c : cases) {
        for (bool moveStart : {true, false}) {
            SCOPED_TRACE(::testing::Message() << c.closed << " " << c.offset << " start "
                                              << moveStart);
            Garment g;
            Pattern& p = g.AddPattern(c.closed);
            // The other end sits where no normalisation moves it.
            ParametricLine s = moveStart ? Stretch(p, c.from, {1, 0.5f}, true)
                                         : Stretch(p, {1, 0.5f}, c.from, true);
            // One end moves per run, so the other can be checked for having stayed.
            s.MoveEnds(moveStart, !moveStart, c.offset);
            const Line* line = moveStart ? s.StartLine : s.EndLine;
            const float t = moveStart ? s.StartT : s.EndT;
            // The moved end may now be on another line, so it is compared by its position on the
            // whole outline.
            const float at = line->ToListParameter(t);
            // An end held at the limit must be exactly 0 or 1; a wrapped one carries rounding.
            if (c.want == 0.0f || c.want == 1.0f)
                EXPECT_EQ(at, c.want);
            else
                EXPECT_NEAR(at, c.want, 1e-6f);
            const Line* other = moveStart ? s.EndLine : s.StartLine;
            EXPECT_EQ(other, p.Lines[1]);
        }
    }
}

TEST(ParametricLine, SetEndOntoAnotherPointMakesCoincidingEndsWholeAgain)
{
    Garment g;
    Pattern& p = g.AddPattern();
    ParametricLine s = Stretch(p, {0, 0.5f}, {0, 1}, true, false);
    // Line 1 starts where line 0 ends: the same point keeps the flag.
    s.SetEnd(p.Lines[1], 0.0f);
    // Had the flag been switched on here, a stretch the user emptied would turn into a full loop
    // when its ends meet.
    EXPECT_FALSE(s.WholeLoop);
    EXPECT_EQ(s.EndLine, p.Lines[0]) << "a forward end at 0 runs back onto line 0";
    EXPECT_EQ(s.EndT, 1.0f);
    s.SetEnd(p.Lines[2], 0.5f);
    // The end has now moved to a different point, which switches the flag on again.
    EXPECT_TRUE(s.WholeLoop);
    EXPECT_EQ(s.EndLine, p.Lines[2]);
}

// The results are 1 for the start, 2 for the end, 3 for the stretch between and 0 for a miss. The
// ends are tested by distance to the given point, the stretch by the list parameter passed along.
TEST(ParametricLine, HitTestEndsStartFirstThenEndThenStretch)
{
    Garment g;
    Pattern& p = g.AddPattern();
    p.matrix.m[6] = 10.0f; // world = local + (10, 0)
    // Start (50, 0) local, end (100, 50) local; list 0.125 to 0.375.
    const ParametricLine s = Stretch(p, {0, 0.5f}, {1, 0.5f}, true);
    EXPECT_EQ(s.HitTestEnds(Vector2(61, 1), 0.6f, 5), 1);
    EXPECT_EQ(s.HitTestEnds(Vector2(110, 49), 0.6f, 5), 2);
    // The point is about 35 from each end, well within the tolerance of 100.
    EXPECT_EQ(s.HitTestEnds(Vector2(85, 25), 0.6f, 100), 1) << "both near: the start wins";
    // Far from both ends, but 0.2 lies between 0.125 and 0.375.
    EXPECT_EQ(s.HitTestEnds(Vector2(500, 500), 0.2f, 5), 3);
    EXPECT_EQ(s.HitTestEnds(Vector2(500, 500), 0.6f, 5), 0);
    // The corners of this rectangle are the two ends in world coordinates, so the border counts as
    // inside.
    EXPECT_TRUE(s.EndsInsideRect(Vector2(60, 0), Vector2(110, 50)));
    // Holds the start at (60, 0) but not the end at x 110; both are required.
    EXPECT_FALSE(s.EndsInsideRect(Vector2(55, -1), Vector2(100, 55)));
}

TEST(ParametricLine, FindLineAtDistanceWrapsAnyNumberOfTimes)
{
    Garment g;
    Pattern& p = g.AddPattern();
    const ParametricLine f = Stretch(p, {0, 0.5f}, {2, 0.5f}, true);
    const ParametricLine b = Stretch(p, {0, 0.5f}, {2, 0.5f}, false);
    struct Case {
        const ParametricLine* s;
        float distance;
        int line;
        float t;
    };
    const Case cases[] = {
        {&f, 50, 0, 1}, {&f, 50 + 3 * 400, 0, 1}, {&f, 100, 1, 0.5f}, {&b, 100, 3, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        // Start values that no case expects, so the outputs must really be written.
        Line* line = nullptr;
        float t = -1;
        EXPECT_EQ(c.s->FindLineAtDistance(c.distance, line, t), p.Lines[c.line]);
        EXPECT_EQ(line, p.Lines[c.line]);
        EXPECT_NEAR(t, c.t, 1e-5f);
    }
}

TEST(ParametricLine, CopiesFindTheCounterpartShapeAndLines)
{
    Garment from, to;
    Pattern& a0 = from.AddPattern();
    Pattern& a1 = from.AddPattern();
    // Gives aInner index 1, so a copy that took the first inner shape would be noticed.
    from.AddInner(a1);
    Shape2D& aInner = from.AddInner(a1);
    Pattern& b0 = to.AddPattern();
    Pattern& b1 = to.AddPattern();
    to.AddInner(b1);
    Shape2D& bInner = to.AddInner(b1);
    (void)a0;
    (void)b0;
    // Old and new patterns are paired by position in the two lists.
    const std::vector<Pattern*> olds{&a0, &a1}, news{&b0, &b1};

    ParametricLine source = Stretch(aInner, {1, 0.25f}, {3, 0.75f}, false);
    source.Color = Vector3(0.1f, 0.2f, 0.3f);
    source.WholeLoop = false;
    ParametricLine copy;
    // The shape is found by its place under the paired pattern and the lines by their index.
    // Parameters and direction are carried over, while colour and WholeLoop return to their
    // defaults.
    copy.CopyRemappedByPattern(olds, source, news);
    EXPECT_EQ(copy.OwnerShape, &bInner);
    EXPECT_EQ(copy.StartLine, bInner.Lines[1]);
    EXPECT_EQ(copy.EndLine, bInner.Lines[3]);
    EXPECT_EQ(copy.StartT, 0.25f);
    EXPECT_EQ(copy.EndT, 0.75f);
    EXPECT_FALSE(copy.Forward);
    EXPECT_EQ(copy.Color, ParametricLine::DefaultColor);
    EXPECT_TRUE(copy.WholeLoop);

    ParametricLine onPattern = Stretch(a1, {2, 0.5f}, {0, 0.5f}, true);
    ParametricLine byShape;
    byShape.CopyRemappedByShape({&a0, &a1}, onPattern, nullptr, {&b0, &b1});
    EXPECT_EQ(byShape.OwnerShape, &b1);
    EXPECT_EQ(byShape.StartLine, b1.Lines[2]);
    EXPECT_EQ(byShape.EndLine, b1.Lines[0]);
}

TEST(ParametricLine, CopyOntoAShorterOutlineIsAProgrammingError)
{
    Garment from;
    Pattern& a = from.AddPattern();
    Garment to;
    Pattern& b = to.AddPattern();
    b.InitFromPointsStraight({{0, 0}, {100, 0}, {0, 100}}, nullptr, true, false, false);
    b.kind = KindPattern;
    b.UpdateGeometry(false);
    const ParametricLine source = Stretch(a, {1, 0.5f}, {3, 0.5f}, true);
    struct Case {
        bool byShape;
        int check;
    };
    for (const Case c : {Case{false, 64}, Case{true, 93}}) {
        VstTest::AssertRecorder checks;
        ParametricLine copy;
        if (c.byShape)
            copy.CopyRemappedByShape({&a}, source, nullptr, {&b});
        else
            copy.CopyRemappedByPattern({&a}, source, {&b});
        EXPECT_TRUE(checks.Failed("ParametricLine", c.check)) << c.check;
        // Even the start, which could be matched, is not taken over: the copy stays without lines.
        EXPECT_EQ(copy.StartLine, nullptr);
        EXPECT_FALSE(copy.IsValid());
    }
}

TEST(ParametricLine, SampleSegmentOverTheMeshVertexParameters)
{
    Point a(Vector2(0, 0)), b(Vector2(100, 0));
    Line line(&a, &b, ElementIdentity());
    // Without mesh vertex parameters both functions fall back to 0.
    EXPECT_EQ(ParametricLine::FindSampleSegment(0.5f, line), 0u);
    EXPECT_EQ(ParametricLine::SampleSegmentFraction(0, line, 0.5f), 0.0f);
    line.meshVertexParameters = {0.0f, 0.25f, 0.5f, 1.0f};
    struct Case {
        float t;
        unsigned segment;
        float fraction;
    };
    // A parameter on a boundary belongs to the segment before it: 0.25 is segment 0 at fraction 1.
    // 0.3 is (0.3 - 0.25) / 0.25 = 0.2 into segment 1. Past the last parameter the search falls
    // back to segment 0, and the fraction is not limited: 1.5 / 0.25 = 6.
    const Case cases[] = {{0, 0, 0}, {0.25f, 0, 1}, {0.3f, 1, 0.2f}, {1, 2, 1}, {1.5f, 0, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(ParametricLine::FindSampleSegment(c.t, line), c.segment);
        EXPECT_NEAR(ParametricLine::SampleSegmentFraction(c.segment, line, c.t), c.fraction, 1e-6f);
    }
}

TEST(ParametricLine, SelectionPartsAndToggle)
{
    ParametricLine a, b;
    a.Select();
    EXPECT_TRUE(a.selected);
    EXPECT_EQ(a.SelectedPart, 3u);
    b.SelectedPart = 1;
    EXPECT_TRUE(b.IsSelected()) << "the selected part counts, not the flag";
    ParametricLine c;
    // Each stretch is switched by its own state, and null entries in the list are passed over.
    ToggleParametricLineSelection({&a, &b, &c, nullptr});
    EXPECT_FALSE(a.IsSelected());
    EXPECT_FALSE(a.selected);
    EXPECT_FALSE(b.IsSelected());
    EXPECT_EQ(c.SelectedPart, 3u);
    // Toggling on sets only the part; Select sets the flag as well.
    EXPECT_FALSE(c.selected);
}

TEST(ParametricLine, SetResetsTheStretchRepositionKeepsItsLook)
{
    Garment g;
    Pattern& p = g.AddPattern();
    ParametricLine s = Stretch(p, {0, 0.5f}, {2, 0.5f}, true, false);
    s.Color = Vector3(0.1f, 0.2f, 0.3f);
    s.SelectedPart = 2;
    s.CachedStart = 0.4f;
    s.Reposition(&p, p.Lines[1], p.Lines[3], 1.0f, 0.5f, true);
    EXPECT_EQ(s.StartLine, p.Lines[2]) << "normalised";
    EXPECT_EQ(s.Color, Vector3(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(s.SelectedPart, 2u);
    EXPECT_FALSE(s.WholeLoop);
    s.Set(&p, p.Lines[1], p.Lines[3], 0.5f, 0.5f, false);
    EXPECT_EQ(s.Color, ParametricLine::DefaultColor);
    EXPECT_EQ(s.SelectedPart, 0u);
    EXPECT_TRUE(s.WholeLoop);
    EXPECT_EQ(s.CachedStart, 0.0f);
    EXPECT_FALSE(s.Forward);
}
