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

// A boundary point inside the shape's segment that holds list parameter
// `at`, as a seam elsewhere leaves one: its entry's own flag, its seam mark.
void AddInsidePoint(Pattern& owner, Shape2D& shape, float at, bool own, bool seamMark)
{
    for (Segment* s : shape.Segments) {
        if (!(s->StartListParameter < at && at < s->EndListParameter)) continue;
        float t = 0.0f;
        const Line* line = shape.Lines.FindLineAt(at, t);
        ASSERT_NE(line, nullptr);
        UBP* point = owner.boundaryPoints.AddPoint(line->GetPointAt(t), &shape);
        point->Sewn = seamMark;
        auto* e = new UBPOnSegment;
        e->Point = point;
        e->ListParameter = at;
        e->Sewn = own;
        size_t k = 1;
        while (k < s->Entries.size() && s->Entries[k]->ListParameter < at) ++k;
        s->Entries.insert(k, e);
        return;
    }
    FAIL() << "no segment holds " << at;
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

// A cut reaches every segment already sewn to the cut one, each measured
// from the end its orientation in the set gives: q's line 0, first sewn to
// p's line 1 (running against it or along it), is then sewn to p's line 3,
// cut at 0.3; the cut reaches p's line 1 at 0.7 or 0.3.
TEST(SeamBuild, CutReachesSegmentsSewnEarlierByTheirOrientation)
{
    for (bool against : {true, false}) {
        SCOPED_TRACE(against ? "first seam runs against" : "first seam runs along");
        TwoSquares m;
        m.p.Lines[3]->divisionParameters = {0.3f};
        SeamLinePair* first = against ? m.Sew(m.p, 1, 0, 1, 1, true, m.q, 0, 1, 0, 0, false)
                                      : m.Sew(m.p, 1, 0, 1, 1, true, m.q, 0, 0, 0, 1, true);
        SeamLinePair* second = m.Sew(m.q, 0, 0, 0, 1, true, m.p, 3, 0, 3, 1, true);
        VstTest::AssertRecorder recorder;
        ASSERT_TRUE(m.BuildOnBreaks());
        EXPECT_TRUE(recorder.Failures().empty());
        EXPECT_TRUE(Sewn(*first));
        EXPECT_TRUE(Sewn(*second));
        const std::vector<float> onQ = SeamStarts(second->firstLine);
        const std::vector<float> onP = SeamStarts(first->firstLine);
        ASSERT_EQ(onQ.size(), 2u);
        ASSERT_EQ(onP.size(), 2u);
        EXPECT_NEAR(onQ[1], 0.3f, 1e-5f);
        EXPECT_NEAR(onP[1], against ? 0.7f : 0.3f, 1e-5f);
        // Each stretch is one set of three pieces, one of each line.
        for (const Segment* s : first->firstLine.CoveredSegments)
            EXPECT_EQ(s->ContainingSet->Segments.size(), 3u);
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

// From mesh points two marked boundaries that are near still merge only
// when the two segments hold equally many boundary points and the two
// boundary entries have the same own flag: here points inside segments
// make each of those fail alone (every other condition of the merge holds),
// and the side with the boundary is cut at the other side's point instead.
// Unsewn points pair across the sides by order, so every unsewn point has
// a partner on the other side. Seam positions; the second side is q's
// line 0 from 0 to `secondEnd`.
TEST(SeamBuild, MeshMergeNeedsEqualPointCountsAndOwnFlags)
{
    struct Point {
        bool first;  // on the first side (p's line 1), else on the second
        float at;    // seam position
        bool inside; // inside a segment, else a segment boundary
        bool own;
        bool seamMark;
    };
    struct Case {
        const char* name;
        float secondEnd;
        std::vector<Point> points;
    };
    const Case cases[] = {
        // 5 mm apart on both sides, tolerance 13.5 mm; the second side's
        // boundary is its own point, the first side's is not.
        {"own flags differ",
         1.0f,
         {{true, 0.5f, false, false, true},
          {false, 0.5f, true, false, false},
          {false, 0.55f, false, true, true}}},
        // A 10 mm second side: 0.5 mm apart there, tolerance 1.35 mm; the
        // first side's segment holds one point more.
        {"point counts differ",
         0.1f,
         {{true, 0.5f, false, false, true},
          {true, 0.55f, true, false, false},
          {false, 0.5f, true, false, false},
          {false, 0.55f, false, false, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwoSquares m;
        // p's line 1 spans list 0.25..0.5, q's line 0 list 0..0.25.
        const auto listOf = [&](const Point& x) {
            return x.first ? 0.25f + 0.25f * x.at : 0.25f * c.secondEnd * x.at;
        };
        for (const Point& x : c.points)
            if (!x.inside)
                (x.first ? m.p.Lines[1] : m.q.Lines[0])
                    ->divisionParameters.push_back(x.first ? x.at : c.secondEnd * x.at);
        if (c.secondEnd < 1.0f) m.q.Lines[0]->divisionParameters.push_back(c.secondEnd);
        SeamLinePair* pair = m.Sew(m.p, 1, 0, 1, 1, true, m.q, 0, 0, 0, c.secondEnd, true);
        m.PrepareMeshPoints();
        for (const Point& x : c.points) {
            Pattern& shape = x.first ? m.p : m.q;
            if (x.inside)
                AddInsidePoint(shape, shape, listOf(x), x.own, x.seamMark);
            else
                MarkBoundary(shape, listOf(x), x.own, x.seamMark);
        }
        VstTest::AssertRecorder recorder;
        ASSERT_TRUE(m.MatchOnMeshPoints());
        EXPECT_TRUE(recorder.Failures().empty());
        EXPECT_FALSE(pair->rejected);
        EXPECT_TRUE(Sewn(*pair, true));
        // The first side is cut at the second side's boundary and the second
        // at the first side's; both run through the same three stretches.
        for (SeamLine* side : {&pair->firstLine, &pair->secondLine}) {
            const std::vector<float> starts = SeamStarts(*side, true);
            ASSERT_EQ(starts.size(), 3u);
            EXPECT_NEAR(starts[1], 0.5f, 1e-5f);
            EXPECT_NEAR(starts[2], 0.55f, 1e-5f);
        }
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

namespace {

// Two linked lines of one pattern, as the rebuild before a sync leaves an
// implicit pair: boundary points at the segment ends, both sides' ends on
// the same points, the join flag on both seam lines. The first side is the
// outline's bottom line or an inner line along y = 50, the second an inner
// line over it, drawn the other way when flipped (its seam line then runs
// backward, so both sides run from the same end). Breaks are seam
// positions.
struct LinkedLines {
    EditorGarment g;
    Pattern& p = g.AddPattern(Rectangle(0, 0, 100, 100));
    const bool onOutline;
    const float x0 = onOutline ? 0.0f : 20.0f;
    const float width = onOutline ? 100.0f : 60.0f;
    const float y = onOutline ? 0.0f : 50.0f;
    Shape2D& a = onOutline ? static_cast<Shape2D&>(p) : g.AddInner(p, {{x0, y}, {x0 + width, y}});
    Shape2D& b;
    SeamLinePair* pair = nullptr;

    LinkedLines(bool outline, bool flipped, const std::vector<float>& firstBreaks,
                const std::vector<float>& secondBreaks)
        : onOutline(outline),
          b(g.AddInner(p, flipped ? std::vector<Vector2>{{x0 + width, y}, {x0, y}}
                                  : std::vector<Vector2>{{x0, y}, {x0 + width, y}}))
    {
        for (float s : firstBreaks) a.Lines[0]->divisionParameters.push_back(s);
        for (float s : secondBreaks) b.Lines[0]->divisionParameters.push_back(flipped ? 1 - s : s);
        pair = g.Sew(a, 0, 0, 0, 1, true, b, 0, flipped ? 1 : 0, 0, flipped ? 0 : 1, !flipped);
        p.UpdateLineParameters(true);
        p.CollectBreakParameters();
        g.editor.segmentSets.Clear(false);
        p.BuildSegments(g.editor.segmentSets);
        p.AssignSegmentsToLines(false);
        VstTest::AddSegmentEnds(p, 1.0f, true);
        for (Shape2D* s : {static_cast<Shape2D*>(&p), &a, &b})
            s->Lines.boundaryLength = s->Lines.totalLength;
        for (SeamLine* side : {&pair->firstLine, &pair->secondLine}) {
            side->CollectSegments(false);
            side->SnapEndsToSegments();
        }
        Merge(0.0f);
        Merge(1.0f);
        pair->firstLine.EndsMerged = pair->secondLine.EndsMerged = true;
    }

    // The second side's point at seam position s merged into the first's.
    void Merge(float s) { ASSERT_TRUE(PointAt(b, s)->MergeWith(PointAt(a, s))); }

    UBP* PointAt(Shape2D& shape, float s) const
    {
        const Vector2 at(x0 + width * s, y);
        for (Segment* seg : shape.Segments)
            for (UBPOnSegment* e : seg->Entries)
                if ((e->Point->Position - at).Length() < 1e-3f) return e->Point;
        ADD_FAILURE() << "no point at " << s;
        return nullptr;
    }

    // The build of the rebuild before sync, with the pair as an extra.
    bool Build()
    {
        SeamLinePairList none, work, extras;
        work.push_back(pair);
        extras.push_back(pair);
        return g.editor.MatchSeamSegments(work, none, extras, false, true);
    }
};

// The representatives at the covered segments' starts in seam direction
// and the one at the seam's end.
std::vector<UBP*> Boundaries(SeamLine& line)
{
    line.CollectSegments(true);
    std::vector<UBP*> out;
    for (const Segment* s : line.CoveredSegments)
        out.push_back(
            (line.Forward ? s->Entries[0] : s->Entries[s->Entries.size() - 1])->GetRoot());
    const Segment* last = line.CoveredSegments.back();
    out.push_back(
        (line.Forward ? last->Entries[last->Entries.size() - 1] : last->Entries[0])->GetRoot());
    return out;
}

} // namespace

// The join mode of linked lines: the two sides' points get arc-length seam
// positions (along the first side; the second side's own points blended
// between shared ones), each side is cut at the other's points with the
// other's point itself, and merged segments unite their points pairwise,
// the outline's point staying the representative. A second side whose
// inner boundary already lies on the outline is not sewn.
TEST(SeamBuild, JoinModeOfLinkedLines)
{
    struct Case {
        const char* name;
        bool onOutline;
        std::vector<float> first, second; // breaks
        bool premerged;                   // the second side's breaks already on the first's points
        std::vector<float> boundaries;    // seam positions after; none when disabled
        bool rootOnFirst;                 // a point at the same place on both: whose stays
    };
    const Case cases[] = {
        {"a point on the first side only", false, {0.25f}, {}, false, {0, 0.25f, 1}, true},
        {"a point on the second side only", false, {}, {0.6f}, false, {0, 0.6f, 1}, false},
        {"points on both sides", false, {0.25f}, {0.5f}, false, {0, 0.25f, 0.5f, 1}, true},
        {"the same place on both", false, {0.25f}, {0.25f}, false, {0, 0.25f, 1}, false},
        {"the same place, on the outline", true, {0.25f}, {0.25f}, false, {0, 0.25f, 1}, true},
        {"an inner boundary already on the outline", true, {0.25f}, {0.25f}, true, {}, true},
    };
    for (const Case& c : cases)
        for (bool flipped : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (flipped ? ", flipped" : ""));
            LinkedLines m(c.onOutline, flipped, c.first, c.second);
            for (float s : c.second)
                if (c.premerged) m.Merge(s);
            const size_t segmentsA = m.a.Segments.size(), segmentsB = m.b.Segments.size();
            VstTest::AssertRecorder recorder;
            ASSERT_TRUE(m.Build());
            EXPECT_TRUE(recorder.Failures().empty());
            SeamLinePair& pair = *m.pair;
            if (c.boundaries.empty()) {
                EXPECT_TRUE(pair.rejected);
                EXPECT_EQ(m.a.Segments.size(), segmentsA);
                EXPECT_EQ(m.b.Segments.size(), segmentsB);
                EXPECT_FALSE(Sewn(pair, true));
                continue;
            }
            EXPECT_FALSE(pair.rejected);
            ASSERT_TRUE(Sewn(pair, true));
            const std::vector<UBP*> onA = Boundaries(pair.firstLine);
            EXPECT_EQ(Boundaries(pair.secondLine), onA);
            ASSERT_EQ(onA.size(), c.boundaries.size());
            for (size_t k = 0; k < onA.size(); ++k) {
                EXPECT_FLOAT_EQ(onA[k]->SeamParameter, c.boundaries[k]) << k;
                EXPECT_NEAR(onA[k]->Position.x, m.x0 + m.width * c.boundaries[k], 1e-3f) << k;
            }
            const UBP* inner = onA[1];
            EXPECT_EQ(inner->Owner, c.rootOnFirst ? &m.a : &m.b);
            EXPECT_EQ(inner->IsOnPatternOrHole(), c.onOutline);
            // Segments of one set run alike exactly when the sides do.
            for (size_t k = 0; k < pair.firstLine.CoveredSegments.size(); ++k)
                EXPECT_EQ(pair.firstLine.CoveredSegments[k]->Orientation ==
                              pair.secondLine.CoveredSegments[k]->Orientation,
                          !flipped)
                    << k;
        }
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
