#include "editor/PatternEditor.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/Segment.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/seams/SeamLine.h"
#include "pattern/seams/SegmentSet.h"
#include "sewing/SeamLinePair.h"
#include "support/EditorGarment.h"
#include "support/SegmentEnds.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Sartorine;
using VstTest::EditorGarment;
using VstTest::Rectangle;

namespace {

// Two squares of four 100 mm lines (list parameters 0, 0.25, 0.5, 0.75) side
// by side, meshed at 1 mm so that tolerances stay near 0.3 mm.
struct TwoSquares {
    EditorGarment g;
    Pattern& p = g.AddPattern(Rectangle(0, 0, 100, 100));
    Pattern& q = g.AddPattern(Rectangle(200, 0, 100, 100));
    SeamLinePairList pairs;
    SeamLinePairList extras{true};

    TwoSquares()
    {
        p.particleDistance = 1.0f;
        q.particleDistance = 1.0f;
    }
    ~TwoSquares() { extras.Clear(true); }

    SeamLinePair* Sew(Shape2D& a, int la0, float ta0, int la1, float ta1, bool fa, Shape2D& b,
                      int lb0, float tb0, int lb1, float tb1, bool fb)
    {
        SeamLinePair* pair = g.Sew(a, la0, ta0, la1, ta1, fa, b, lb0, tb0, lb1, tb1, fb);
        pairs.push_back(pair);
        return pair;
    }

    // The build as the seam validation runs it, after the check's own
    // preparation, with the extra breaks given on lines.
    bool Build(bool report = false)
    {
        g.editor.PrepareSeamBuild(pairs, extras);
        SeamLinePairList work;
        for (SeamLinePair* x : pairs) work.push_back(x);
        for (SeamLinePair* x : extras) work.push_back(x);
        return g.editor.MatchSeamSegments(work, pairs, extras, report, false);
    }

    // The build alone on segments cut at the line ends and at the breaks
    // the test put on the lines (the seam ends must lie on them).
    bool BuildOnBreaks()
    {
        for (Pattern* x : {&p, &q}) {
            x->UpdateLineParameters(true);
            x->CollectBreakParameters();
        }
        g.editor.segmentSets.Clear(false);
        for (Pattern* x : {&p, &q}) x->BuildSegments(g.editor.segmentSets);
        SeamLinePairList none;
        return g.editor.MatchSeamSegments(pairs, pairs, none, false, false);
    }

    // The same segments with boundary points at their ends (shared by
    // neighbours, as the mesher leaves them) and the seam ends on them, for
    // the build from mesh points; marks go on before MatchOnMeshPoints.
    void PrepareMeshPoints()
    {
        for (Pattern* x : {&p, &q}) {
            x->UpdateLineParameters(true);
            x->CollectBreakParameters();
        }
        g.editor.segmentSets.Clear(false);
        for (Pattern* x : {&p, &q}) {
            x->BuildSegments(g.editor.segmentSets);
            x->AssignSegmentsToLines(false);
            VstTest::AddSegmentEnds(*x, 1.0f, true);
            // The outline length along the mesh boundary, which the mesher records.
            x->Lines.boundaryLength = x->Lines.totalLength;
        }
        for (SeamLinePair* pair : pairs)
            for (SeamLine* side : {&pair->firstLine, &pair->secondLine}) {
                side->CollectSegments(false);
                side->SnapEndsToSegments();
            }
    }

    bool MatchOnMeshPoints()
    {
        SeamLinePairList none;
        return g.editor.MatchSeamSegments(pairs, pairs, none, false, true);
    }
};

// The boundary points of the shape's outline at list parameter `at`: the
// entries' own flag and the seam mark of their point.
void MarkBoundary(Shape2D& shape, float at, bool own, bool seamMark)
{
    for (Segment* s : shape.Segments)
        for (UBPOnSegment* e : s->Entries)
            if (std::fabs(e->ListParameter - at) < 1e-5f) {
                if (own) e->Sewn = true;
                if (seamMark) e->GetRoot()->Sewn = true;
            }
}

// Segments under both sides correspond one to one in shared sets.
::testing::AssertionResult Sewn(SeamLinePair& pair, bool meshPoints = false)
{
    pair.firstLine.CollectSegments(meshPoints);
    pair.secondLine.CollectSegments(meshPoints);
    const auto& a = pair.firstLine.CoveredSegments;
    const auto& b = pair.secondLine.CoveredSegments;
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << a.size() << " against " << b.size() << " segments";
    for (size_t k = 0; k < a.size(); ++k)
        if (a[k]->ContainingSet != b[k]->ContainingSet)
            return ::testing::AssertionFailure() << "segment " << k << " in another set";
    return ::testing::AssertionSuccess();
}

std::vector<float> SeamStarts(SeamLine& line, bool meshPoints = false)
{
    line.CollectSegments(meshPoints);
    std::vector<float> out;
    line.CollectSegmentStartPositions(out, meshPoints);
    return out;
}

} // namespace

// Boundaries that agree (exactly or within the tolerance) are merged; others
// cut the segment of the other side, whichever way the second side runs.
TEST(SeamBuild, SplitsAndMergesAlongBothSides)
{
    struct Case {
        const char* name;
        float breakAt; // on the second side's line, local
        bool forward;
        size_t segments;         // under each side afterwards
        size_t firstSegmentsOfP; // p's outline segments afterwards
    };
    const Case cases[] = {
        {"coinciding sides: merges only", 0.5f, true, 2, 5},
        {"coinciding, second backward", 0.5f, false, 2, 5},
        {"a boundary 0.2 mm off merges", 0.502f, true, 2, 5},
        {"0.2 mm off, second backward", 0.498f, false, 2, 5},
        {"a boundary 0.4 mm off splits both sides", 0.504f, true, 3, 6},
        {"0.4 mm off, backward", 0.496f, false, 3, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwoSquares m;
        // The first side is p's line 1 cut in the middle.
        m.p.Lines[1]->divisionParameters = {0.5f};
        m.q.Lines[0]->divisionParameters = {c.breakAt >= 0 ? c.breakAt : 0.5f};
        SeamLinePair* pair = c.forward ? m.Sew(m.p, 1, 0, 1, 1, true, m.q, 0, 0, 0, 1, true)
                                       : m.Sew(m.p, 1, 0, 1, 1, true, m.q, 0, 1, 0, 0, false);
        VstTest::AssertRecorder recorder;
        ASSERT_TRUE(m.BuildOnBreaks());
        EXPECT_TRUE(recorder.Failures().empty());
        EXPECT_FALSE(pair->rejected);
        EXPECT_TRUE(Sewn(*pair));
        EXPECT_EQ(pair->firstLine.CoveredSegments.size(), c.segments);
        EXPECT_EQ(m.p.Segments.size(), c.firstSegmentsOfP);
    }
}

TEST(SeamBuild, OneSegmentAgainstThree)
{
    for (bool forward : {true, false}) {
        SCOPED_TRACE(forward ? "forward" : "backward");
        TwoSquares m;
        SeamLinePair* pair = forward ? m.Sew(m.p, 1, 0, 1, 1, true, m.q, 0, 0, 2, 1, true)
                                     : m.Sew(m.p, 1, 0, 1, 1, true, m.q, 2, 1, 0, 0, false);
        ASSERT_TRUE(m.Build());
        EXPECT_TRUE(Sewn(*pair));
        ASSERT_EQ(pair->firstLine.CoveredSegments.size(), 3u);
        EXPECT_EQ(m.p.Segments.size(), 6u); // cut twice
        // The cuts sit at a third and two thirds of the line.
        const std::vector<float> starts = SeamStarts(pair->firstLine);
        ASSERT_EQ(starts.size(), 3u);
        EXPECT_NEAR(starts[1], 1.0f / 3.0f, 1e-5f);
        EXPECT_NEAR(starts[2], 2.0f / 3.0f, 1e-5f);
        // Three sets, each with one segment of each side.
        // Three sets, each one segment of each side, the two running alike
        // in their set exactly when the sides do.
        for (size_t k = 0; k < 3; ++k) {
            Segment* a = pair->firstLine.CoveredSegments[k];
            Segment* b = pair->secondLine.CoveredSegments[k];
            EXPECT_EQ(a->ContainingSet->Segments.size(), 2u);
            EXPECT_EQ(a->Orientation == b->Orientation, forward);
        }
    }
}

// Boundaries of the two sides nearer than the tolerance (0.3 of the
// smallest point spacing) merge, except where the earlier one is the seam
// start or merging would pass the other side's previous boundary. From mesh
// points that holds only between two boundaries with the seam mark; an
// unmarked later boundary merges at any distance. The second side is q's
// line 0, sewn to p's line 1; breaks are local on those lines.
TEST(SeamBuild, ToleranceAndItsExceptionsInBothPositionModes)
{
    struct Break {
        float at;
        bool own = true;      // mesh: the entries' own flag (position interpolated)
        bool seamMark = true; // mesh: the boundary must stay where it is
    };
    struct Case {
        const char* name;
        bool meshPoints;
        std::vector<Break> first, second;
        bool firstStartMarked; // mesh: the first side's start carries the seam mark
        size_t segments;       // under each side afterwards
        float lastStart;       // of the first side's last segment
    };
    const Case cases[] = {
        {"outline: near the seam start, cut", false, {}, {{0.002f}}, false, 2, 0.002f},
        {"outline: passing the previous boundary, cut",
         false,
         {{0.498f}},
         {{0.4985f}, {0.5f}},
         false,
         3,
         0.5f},
        {"mesh: an unmarked later boundary merges 20 mm off",
         true,
         {{0.5f, true, false}},
         {{0.7f, true, false}},
         false,
         2,
         0.5f},
        {"mesh: marked, 11 mm off against 11.7 mm, merges",
         true,
         {{0.5f}},
         {{0.61f}},
         false,
         2,
         0.5f},
        {"mesh: marked, 12 mm off against 11.4 mm, cut",
         true,
         {{0.5f}},
         {{0.62f}},
         false,
         3,
         0.62f},
        {"mesh: near the seam start, cut", true, {}, {{0.05f}}, true, 2, 0.05f},
        {"mesh: passing the previous boundary, cut",
         true,
         {{0.49f}},
         {{0.495f}, {0.5f}},
         false,
         4,
         0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwoSquares m;
        for (const Break& b : c.first) m.p.Lines[1]->divisionParameters.push_back(b.at);
        for (const Break& b : c.second) m.q.Lines[0]->divisionParameters.push_back(b.at);
        SeamLinePair* pair = m.Sew(m.p, 1, 0, 1, 1, true, m.q, 0, 0, 0, 1, true);
        VstTest::AssertRecorder recorder;
        if (c.meshPoints) {
            m.PrepareMeshPoints();
            // p's line 1 spans list 0.25..0.5, q's line 0 list 0..0.25.
            for (const Break& b : c.first)
                MarkBoundary(m.p, 0.25f + 0.25f * b.at, b.own, b.seamMark);
            for (const Break& b : c.second) MarkBoundary(m.q, 0.25f * b.at, b.own, b.seamMark);
            if (c.firstStartMarked) MarkBoundary(m.p, 0.25f, false, true);
            ASSERT_TRUE(m.MatchOnMeshPoints());
        } else {
            ASSERT_TRUE(m.BuildOnBreaks());
        }
        EXPECT_TRUE(recorder.Failures().empty());
        EXPECT_FALSE(pair->rejected);
        EXPECT_TRUE(Sewn(*pair, c.meshPoints));
        const std::vector<float> starts = SeamStarts(pair->firstLine, c.meshPoints);
        ASSERT_EQ(starts.size(), c.segments);
        EXPECT_NEAR(starts.back(), c.lastStart, 1e-5f);
    }
}

// Pairs both of whose sides lie within one side of another pair are built
// after the other primary pairs: here only that order sews the two halves
// of q's line 0 together before the second fold, so that its overlap is
// found and reported, with its exact text.
TEST(SeamBuild, ContainedPairsGoLastAndOverlapIsReported)
{
    TwoSquares m;
    m.Sew(m.p, 0, 0, 0, 0.5f, true, m.p, 0, 1, 0, 0.5f, false);
    SeamLinePair* fold = m.Sew(m.q, 0, 0, 0, 0.5f, true, m.q, 0, 1, 0, 0.5f, false);
    SeamLinePair* main = m.Sew(m.p, 0, 0, 0, 1, true, m.q, 0, 0, 0, 1, true);
    VstTest::ScriptedMessages messages;
    EXPECT_FALSE(m.Build(true));
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text,
              QString("Overlapping Sewing Line. Seam Name: %1 ").arg(fold->name));
    EXPECT_TRUE(Sewn(*main));
    EXPECT_FALSE(fold->rejected);
}

// Without reporting the overlapping pair is disabled and the others built.
TEST(SeamBuild, OverlapDisabledWithoutReport)
{
    TwoSquares m;
    SeamLinePair* a = m.Sew(m.p, 0, 0, 0, 1, true, m.q, 0, 0, 0, 1, true);
    SeamLinePair* back = m.Sew(m.q, 0, 0, 0, 1, true, m.p, 0, 0, 0, 1, true);
    SeamLinePair* other = m.Sew(m.p, 2, 0, 2, 1, true, m.q, 2, 1, 2, 0, false);
    SeamLinePair* same = m.Sew(m.p, 1, 0, 1, 1, true, m.p, 1, 0.2f, 1, 0.8f, true);
    VstTest::ScriptedMessages messages;
    EXPECT_TRUE(m.Build(false));
    EXPECT_TRUE(messages.Shown().empty());
    EXPECT_TRUE(back->rejected);
    EXPECT_FALSE(same->rejected); // overlapping sides: skipped, not disabled
    EXPECT_TRUE(Sewn(*a));
    EXPECT_TRUE(Sewn(*other));
}

// An implicit pair of linked lines on a primary side extends that side: a
// seam that would sew a line to its own linked partner overlaps.
TEST(SeamBuild, ImplicitPairExtendsAPrimarySide)
{
    TwoSquares m;
    Shape2D& along = m.g.AddInner(m.p, {{20, 0}, {60, 0}}); // lies on the bottom line
    SeamLinePair* pair = m.Sew(m.p, 0, 0, 0, 1, true, along, 0, 0, 0, 1, true);
    VstTest::ScriptedMessages messages;
    EXPECT_FALSE(m.Build(true));
    ASSERT_EQ(m.extras.size(), 1u);
    EXPECT_EQ(messages.Shown().size(), 1u);
    EXPECT_FALSE(pair->rejected);
}

TEST(SeamBuild, SidesMoreThanThirtyTimesApartAreSkipped)
{
    for (float ratio : {29.0f, 31.0f}) {
        SCOPED_TRACE(ratio);
        TwoSquares m;
        SeamLinePair* pair = m.Sew(m.p, 0, 0, 0, 1, true, m.q, 0, 0, 0, 1.0f / ratio, true);
        ASSERT_TRUE(m.Build());
        EXPECT_FALSE(pair->rejected);
        EXPECT_EQ(static_cast<bool>(Sewn(*pair)), ratio < 30.0f);
    }
}

// A seam line of no length (a damaged file, an edit) is not sewn and ends
// nothing; the rest of the garment is still built.
TEST(SeamBuild, DegenerateSeamIsDisabled)
{
    TwoSquares m;
    // Inner lines of no length, as a damaged file may hold them.
    Shape2D& a = m.g.AddInner(m.p, {{20, 20}, {20, 20}});
    Shape2D& b = m.g.AddInner(m.q, {{220, 20}, {220, 20}});
    SeamLinePair* empty = m.Sew(a, 0, 0, 0, 1, true, b, 0, 0, 0, 1, true);
    SeamLinePair* good = m.Sew(m.p, 1, 0, 1, 1, true, m.q, 3, 1, 3, 0, false);
    ASSERT_TRUE(empty->firstLine.IsValid(false)) << "the fixture must reach the build";
    VstTest::AssertRecorder recorder;
    EXPECT_TRUE(m.Build());
    EXPECT_TRUE(recorder.Failures().empty());
    EXPECT_TRUE(empty->rejected);
    EXPECT_TRUE(Sewn(*good));
}

// The sewing check: seam ends within 0.55 of a line end snap onto it, sound
// sewing passes and leaves no set behind, an overlap is refused.
TEST(SewingCheck, SnapsEndsAndRefusesOverlaps)
{
    for (float off : {0.5f, 0.6f}) {
        SCOPED_TRACE(off);
        TwoSquares m;
        SeamLinePair* pair = m.Sew(m.p, 0, off / 100.0f, 0, 1, true, m.q, 0, 0, 0, 1, true);
        VstTest::ScriptedMessages messages;
        EXPECT_FALSE(m.g.editor.CheckSewingOverlap(m.pairs));
        EXPECT_TRUE(messages.Shown().empty());
        EXPECT_EQ(pair->firstLine.StartT, off < 0.55f ? 0.0f : off / 100.0f);
        EXPECT_TRUE(m.g.editor.segmentSets.empty());
        for (Segment* s : m.p.Segments) EXPECT_EQ(s->ContainingSet, nullptr);
    }
    TwoSquares m;
    m.Sew(m.p, 0, 0, 0, 1, true, m.q, 0, 0, 0, 1, true);
    SeamLinePair* back = m.Sew(m.q, 0, 0, 0, 1, true, m.p, 0, 0, 0, 1, true);
    VstTest::ScriptedMessages messages;
    EXPECT_TRUE(m.g.editor.CheckSewingOverlap(m.pairs));
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text, "Overlapping Sewing Line. Seam Name: " + back->name + " ");
    EXPECT_TRUE(m.g.editor.segmentSets.empty());
}

// The check never clears a disabled flag, and a seam line of no length
// (collapsed by the end snap) is passed over without ending anything.
TEST(SewingCheck, DisabledPairsStayDisabled)
{
    TwoSquares m;
    Shape2D& a = m.g.AddInner(m.p, {{20, 20}, {20, 20}});
    Shape2D& b = m.g.AddInner(m.q, {{220, 20}, {220, 20}});
    m.Sew(a, 0, 0, 0, 1, true, b, 0, 0, 0, 1, true);
    SeamLinePair* off = m.Sew(m.p, 0, 0, 0, 1, true, m.q, 0, 0, 0, 1, true);
    off->rejected = true;
    SeamLinePair* good = m.Sew(m.p, 1, 0, 1, 1, true, m.q, 3, 1, 3, 0, false);
    VstTest::AssertRecorder recorder;
    VstTest::ScriptedMessages messages;
    EXPECT_FALSE(m.g.editor.CheckSewingOverlap(m.pairs));
    EXPECT_TRUE(recorder.Failures().empty());
    EXPECT_TRUE(messages.Shown().empty());
    EXPECT_TRUE(off->rejected);
    EXPECT_FALSE(good->rejected);
}
