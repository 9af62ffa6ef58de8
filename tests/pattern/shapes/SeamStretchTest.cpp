// The two questions of the automatic stretch pairs: which way the second
// side runs (by stretch lengths over the cached outline length) and whether
// a run between two boundary points is straight and clear of other pieces.
#include "pattern/curves/Segment.h"
#include "pattern/seams/SeamLine.h"
#include "pattern/seams/UBP.h"
#include "pattern/shapes/SegmentedOutline.h"
#include "pattern/shapes/Shape2D.h"

#include <gtest/gtest.h>

using namespace Sartorine;

namespace {

// Stretch A gives the wanted length, and the direction whose stretch on the other outline comes
// nearer to it wins. In the tie case A wants 50 and 0.25 to 0.75 offers 50 either way, which must
// answer backward.
TEST(SeamStretch, DirectionFollowsTheNearerStretchLengthAndTiesGoBackward)
{
    Shape2D closedA, closedB, openB;
    // Each outline really measures 100, four sides of 25 or two runs of 50, so the lengths written
    // by hand below agree with the geometry.
    VstTest::MakeStraightOutline(closedA, VstTest::Square(0, 0, 25), true);
    VstTest::MakeStraightOutline(closedB, VstTest::Square(100, 0, 25), true);
    VstTest::MakeStraightOutline(openB, {{0, 200}, {50, 200}, {100, 200}}, false);
    // The cached lengths the sync's segment preparation leaves.
    closedA.Lines.boundaryLength = 100.0f;
    closedB.Lines.boundaryLength = 100.0f;
    openB.Lines.boundaryLength = 100.0f;
    ASSERT_TRUE(closedB.Lines.IsClosed());
    ASSERT_FALSE(openB.Lines.IsClosed());

    struct Case {
        const char* label;
        float startA, endA; // on closedA
        const Shape2D* other;
        // A start above the end runs forward through parameter 0, which an open outline cannot do.
        // On openB 0.1 to 0.9 offers 80 forward while 20 is wanted; the remaining 20 the other way
        // would cross the gap, so forward still wins.
        float startB, endB;
        bool forward;
    };
    const Case cases[] = {
        // 0.9 to 0.1 on a closed outline of 100: 20 forward, 80 backward.
        {"wrap, 20 wanted", 0.0f, 0.2f, &closedB, 0.9f, 0.1f, true},
        {"wrap, 80 wanted", 0.1f, 0.9f, &closedB, 0.9f, 0.1f, false},
        {"tie goes backward", 0.0f, 0.5f, &closedB, 0.25f, 0.75f, false},
        {"start 1 counts as 0 forward", 0.0f, 0.2f, &closedB, 1.0f, 0.2f, true},
        {"open, no forward stretch", 0.1f, 0.9f, &openB, 0.9f, 0.1f, false},
        {"open, no backward stretch", 0.0f, 0.2f, &openB, 0.1f, 0.9f, true},
        {"stretch A wraps too", 0.9f, 0.1f, &closedB, 0.0f, 0.2f, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(closedA.PrefersForwardDirection(c.startA, c.endA, *c.other, c.startB, c.endB), c.forward)
            << c.label;
}

// A run from (0, 0) to (100, 0) on a plain shape's one segment, through a
// middle point of `middleOwner` lifted by `bulge`.
struct SeamRun {
    Shape2D runShape;
    Shape2D firstSide;
    Shape2D piece; // another pattern's outline
    UBPList points;
    SeamLine lineA, lineB;
    UBP* p = nullptr;
    UBP* q = nullptr;

    SeamRun(float bulge, bool middleOnPiece, bool firstOnOutline)
    {
        VstTest::MakeStraightOutline(runShape, {{0, 0}, {100, 0}}, false);
        VstTest::MakeStraightOutline(firstSide, {{0, 50}, {100, 50}}, false);
        VstTest::MakeStraightOutline(piece, VstTest::Square(0, -100, 50), true);
        piece.kind = KindPattern;
        if (firstOnOutline) firstSide.kind = KindPattern;
        p = points.AddPoint(Vector2(0, 0), &runShape);
        // Changing the middle point's owner brings another piece into the run without moving the
        // point.
        UBP* m = points.AddPoint(Vector2(50, bulge), middleOnPiece ? &piece : &runShape);
        q = points.AddPoint(Vector2(100, 0), &runShape);
        // The segment spans 0 to 1, the same range as lineB below, so the seam line covers exactly
        // this one segment.
        auto* segment = new Segment(0.0f, 1.0f, true, nullptr, &runShape, true, false, 1.0f);
        // The parameters match the positions on the run: x = 50 of 100 gives 0.5.
        const float at[3] = {0.0f, 0.5f, 1.0f};
        UBP* on[3] = {p, m, q};
        for (int k = 0; k < 3; ++k) {
            auto* e = new UBPOnSegment;
            e->Point = on[k];
            e->ListParameter = at[k];
            segment->Entries.push_back(e);
        }
        runShape.Segments.push_back(segment);
        lineA.OwnerShape = &firstSide;
        lineB.OwnerShape = &runShape;
        lineB.Forward = true;
        lineB.SetCachedStart(0.0f);
        lineB.SetCachedEnd(1.0f);
    }
};

// A bulge of 0.2 to either side breaks the run and 0.05 does not. A point of another piece counts
// against the run when lineA's shape is of kind KindPattern; the same point leaves it straight
// when that shape is a plain one.
TEST(SeamStretch, RunIsStraightWithinATenthAndClearOfOtherPiecesOnOutlines)
{
    struct Case {
        const char* label;
        float bulge;
        bool middleOnPiece, firstOnOutline;
        bool straight;
    };
    const Case cases[] = {
        {"bulge 0.2", 0.2f, false, false, false},
        {"bulge 0.05", 0.05f, false, false, true},
        {"bulge -0.2", -0.2f, false, false, false},
        {"outline side, another piece's point", 0.0f, true, true, false},
        {"internal side, another piece's point", 0.0f, true, false, true},
    };
    for (const Case& c : cases) {
        // A new run for each case, since the covered segments counted below belong to lineB and
        // could otherwise carry over.
        SeamRun run(c.bulge, c.middleOnPiece, c.firstOnOutline);
        EXPECT_EQ(IsStraightSeamRun(run.p, run.q, run.lineA, run.lineB), c.straight) << c.label;
        EXPECT_EQ(run.lineB.CoveredSegments.size(), 1u) << c.label;
    }
}

} // namespace
