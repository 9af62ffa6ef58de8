/*
 * Covers a seam pair's own behaviour: converting and storing the fold, judging validity, copying,
 * selecting, relating to patterns, releasing data and handing the fold to the cloth. Fixture
 * patterns supply stretches, two stretches make a pair, and a fold value set on the pair travels
 * on to the cloth's bending wings, where the tests read it back. For that path the solver is built
 * first, and the pair is marked sewn and given its element range before the value is pushed. Wings
 * that should stay untouched are recognised by a rest angle of 0.25 and a length factor of 2.
 */
#include "sewing/SeamPairFixture.h"

#include "editor/PatternEditor.h"
#include "support/TestSeams.h"
#include "undo/UnReSetParameter.h"

#include <cmath>

using namespace Sartorine;
using SeamPairTest::SeamPairs;
using SeamPairTest::Stretch;

namespace {

using FoldRecord = UnReSetParameter<SeamLinePair, float>;

} // namespace

TEST_F(SeamPairs, NewPairDefaultsAndName)
{
    SeamLinePair pair;
    EXPECT_EQ(pair.kind, KindSeamLinePair);
    EXPECT_EQ(pair.name, QStringLiteral("SeamLinePair_%1").arg(pair.id));
    // The stored fold value is 0 for a flat 180 degrees, so the default angle is a converted value
    // and not a stored one.
    EXPECT_EQ(pair.GetFoldAngleDegrees(), 180);
    EXPECT_EQ(pair.GetFoldStrengthLevel(), 5);
    EXPECT_TRUE(pair.firstLine.IsFirstLine);
    EXPECT_FALSE(pair.secondLine.IsFirstLine);
    EXPECT_EQ(pair.firstFoldElement, -1);
    EXPECT_TRUE(pair.show && pair.activate && pair.interactive);
    EXPECT_FALSE(pair.sewn || pair.rejected);
}

TEST_F(SeamPairs, FoldAngleConversions)
{
    struct Case {
        int degrees;
        float stored;
    };
    // The stored value is minus the cosine of half the angle: 90 degrees gives -cos(45) = -0.7071
    // and 270 gives -cos(135) = 0.7071. It is not linear in the angle; a linear scale would give
    // -0.5 and 0.5 for these two.
    const Case cases[] = {{0, -1.0f}, {180, 0.0f}, {360, 1.0f}, {90, -0.70710677f}, {270, 0.70710677f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        SeamLinePair pair;
        pair.SetFoldAngleDegrees(c.degrees);
        EXPECT_FLOAT_EQ(pair.foldValue, c.stored);
        EXPECT_EQ(pair.GetFoldAngleDegrees(), c.degrees);
    }
    // The way back rounds: every whole angle reads back as set, also those
    // whose float round trip falls just short of the degree (90, 1, 45).
    SeamLinePair pair;
    for (int d = 0; d <= 360; ++d) {
        pair.SetFoldAngleDegrees(d);
        EXPECT_EQ(pair.GetFoldAngleDegrees(), d);
    }
}

TEST_F(SeamPairs, FoldStrengthLevelsReadBackUnchanged)
{
    SeamLinePair pair;
    pair.SetFoldStrengthLevel(7);
    // One level is 0.2 of stored strength, so level 7 stores 1.4 and the default level 5 matches a
    // strength of 1.
    EXPECT_FLOAT_EQ(pair.foldStrength, 1.4f);
    // Both ends of the range are included. Multiples of 0.2 are mostly inexact as floats, so a
    // conversion back that merely truncated could land one level low.
    for (int level = 0; level <= 100; ++level) {
        pair.SetFoldStrengthLevel(level);
        EXPECT_EQ(pair.GetFoldStrengthLevel(), level);
    }
}

TEST_F(SeamPairs, ValidityInOrderAndTheLengthRatio)
{
    Pattern& a = garment.AddPattern();
    Pattern& b = garment.AddPattern();
    // 10 mm on a against 300 mm and 301 mm on b.
    const SeamLine ten = Stretch(a, 0, 0.0f, 0, 0.1f);
    // With 100 mm lines the ratios are 300 / 10 = 30, which passes, and 301 / 10 = 30.1, which
    // fails. The two pairs pin the limit from both sides, and the second argument of IsValid
    // switches the ratio check on.
    SeamLinePair& fits = AddPair(ten, Stretch(b, 0, 0.0f, 3, 0.0f));
    SeamLinePair& tooLong = AddPair(ten, Stretch(b, 0, 0.0f, 3, 0.01f));
    EXPECT_TRUE(fits.IsValid(false, true));
    EXPECT_FALSE(tooLong.IsValid(false, true));
    EXPECT_TRUE(tooLong.IsValid(false, false));

    // Rejected pairs and overlapping sides fail whatever the ratio.
    tooLong.rejected = true;
    EXPECT_FALSE(tooLong.IsValid(false, false));
    SeamLinePair& overlap = AddPair(Stretch(a, 0, 0.0f, 1, 0.5f), Stretch(a, 1, 0.0f, 2, 0.5f));
    EXPECT_FALSE(overlap.IsValid(false, false));
    SeamLinePair& noShape = AddPair(SeamLine(), Stretch(b, 0, 0.0f, 1, 0.0f));
    EXPECT_FALSE(noShape.IsValid(false, false));

    // Two empty sides: the ratio is not a number, which no longer passes.
    SeamLinePair empty;
    // Zero length over zero length is NaN, and ordered comparisons with NaN are false. A check
    // that only rejects ratios above the limit would therefore accept this pair; the condition has
    // to demand that the ratio is within it.
    EXPECT_FALSE(empty.HasAcceptableLengthRatio(true));
    EXPECT_TRUE(empty.HasAcceptableLengthRatio(false));
}

TEST_F(SeamPairs, AllValidNeedsPairsAndStopsAtTheFirstInvalid)
{
    Pattern& a = garment.AddPattern();
    Pattern& b = garment.AddPattern();
    SeamLinePairList list;
    // An empty list counts as not valid, unlike the usual result of an "all of" test over nothing.
    EXPECT_FALSE(list.AreAllValid(false));
    SeamLinePair& good = AddPair(Stretch(a, 0, 0.0f, 1, 0.0f), Stretch(b, 0, 0.0f, 1, 0.0f));
    list.push_back(&good);
    EXPECT_TRUE(list.AreAllValid(true));
    SeamLinePair& bad = AddPair(Stretch(a, 2, 0.0f, 3, 0.0f), Stretch(b, 2, 0.0f, 3, 0.0f));
    bad.rejected = true;
    list.push_back(&bad);
    // The ratio check is off here, so the rejected flag alone makes the list fail although its
    // first pair is good.
    EXPECT_FALSE(list.AreAllValid(false));
}

TEST_F(SeamPairs, CopyConstructorsRetargetAndCopyTheirFlags)
{
    Pattern& a = garment.AddPattern();
    Pattern& b = garment.AddPattern();
    Pattern& c = garment.AddPattern();
    Pattern& d = garment.AddPattern();
    SeamLinePair& source = AddPair(Stretch(a, 0, 0.0f, 1, 0.0f), Stretch(b, 2, 0.5f, 3, 0.0f));
    source.firstLine.Color = Vector3(0.1f, 0.2f, 0.3f);
    source.foldValue = 0.5f;
    source.foldStrength = 3.0f;
    source.show = source.activate = source.interactive = false;
    source.sewn = true;
    // The two lists correspond by index: a stretch on from[0] moves to to[0], so a becomes c and b
    // becomes d.
    const std::vector<Pattern*> from{&a, &b}, to{&c, &d};

    SeamLinePair byPattern(to, source, from);
    SeamLinePair byNode(to, source, &garment.editor, from);
    for (SeamLinePair* copy : {&byPattern, &byNode}) {
        EXPECT_EQ(copy->firstLine.OwnerShape, &c);
        EXPECT_EQ(copy->secondLine.OwnerShape, &d);
        EXPECT_EQ(copy->secondLine.StartLine, d.Lines[2]);
        EXPECT_FLOAT_EQ(copy->secondLine.StartT, 0.5f);
        EXPECT_EQ(copy->firstLine.Color, source.firstLine.Color);
        EXPECT_TRUE(copy->firstLine.IsFirstLine);
        EXPECT_FALSE(copy->secondLine.IsFirstLine);
        EXPECT_FLOAT_EQ(copy->foldValue, 0.5f);
        EXPECT_FLOAT_EQ(copy->foldStrength, 3.0f);
        EXPECT_FALSE(copy->interactive);
        // The source is sewn but the copies are not: interactive is carried over, the sewn state
        // is not, so a fold set on a copy does not reach the solver until the copy itself is sewn.
        EXPECT_FALSE(copy->sewn);
    }
    EXPECT_FALSE(byPattern.show);
    EXPECT_FALSE(byPattern.activate);
    // Through a scene node show and activate keep their defaults.
    EXPECT_TRUE(byNode.show);
    EXPECT_TRUE(byNode.activate);
}

TEST_F(SeamPairs, FoldReachesTheWingsOnlyWhenBound)
{
    Pattern& a = garment.AddPattern();
    Pattern& b = garment.AddPattern();
    Shape2D& hole = garment.AddInner(a);
    hole.IsHole = true;
    BuildSolver(5);
    struct Case {
        const char* what;
        bool sewn, active, connects;
        int first;
        bool angleReaches, strengthReaches;
    };
    // Each row after the first breaks one condition. The pair must be sewn, join two patterns and
    // have a first element; the angle additionally needs the pair to be active.
    const Case cases[] = {
        {"bound", true, true, true, 1, true, true},
        {"not sewn", false, true, true, 1, false, false},
        // The strength does not ask whether the pair is active.
        {"inactive", true, false, true, 1, false, true},
        {"outline to hole", true, true, false, 1, false, false},
        {"no elements", true, true, true, -1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The wings are shared by all rows, so each row restores the marker values; otherwise
        // writes from an earlier row would pass for its own.
        for (BendingWing& w : cloth.bendingWings) w.restAngle = 0.25f, w.lengthFactor = 2.0f;
        SeamLinePair& pair = AddPair(Stretch(a, 0, 0.0f, 1, 0.0f),
                                     c.connects ? Stretch(b, 0, 0.0f, 1, 0.0f)
                                                : Stretch(hole, 0, 0.0f, 1, 0.0f));
        pair.sewn = c.sewn;
        pair.activate = c.active;
        pair.firstFoldElement = c.first;
        pair.foldElementCount = 3;
        // SetFoldAngle stores and pushes in one call. The strength is assigned to the field
        // directly, so only the explicit PushFoldStrength can carry it to the wings.
        pair.SetFoldAngle(-1.0f);
        pair.foldStrength = 0.5f;
        pair.PushFoldStrength(&cloth);
        // The pair keeps the new angle even when the solver does not get it.
        EXPECT_FLOAT_EQ(pair.foldValue, -1.0f);
        for (size_t w = 0; w < 5; ++w) {
            // First element 1 with a count of 3 covers wings 1 to 3; wings 0 and 4 are the
            // neighbours that show a write outside the range. In the row with first element -1 no
            // wing may change, although -1 + 3 would reach into the array.
            const bool own = w >= 1 && w <= 3;
            EXPECT_FLOAT_EQ(cloth.bendingWings[w].restAngle, own && c.angleReaches ? -1.0f : 0.25f) << w;
            EXPECT_FLOAT_EQ(cloth.bendingWings[w].lengthFactor, own && c.strengthReaches ? 0.5f : 2.0f)
                << w;
        }
    }
    // Without built simulation data nothing reaches the solver.
    SeamLinePair& pair = AddPair(Stretch(a, 0, 0.0f, 1, 0.0f), Stretch(b, 0, 0.0f, 1, 0.0f));
    pair.sewn = true;
    pair.firstFoldElement = 0;
    pair.foldElementCount = 1;
    // The pair is otherwise fully bound to wing 0, so the emptied vertex map is the only thing
    // that holds back both setters.
    cloth.patterns.vertexMap.clear();
    pair.SetFoldAngle(1.0f);
    pair.SetFoldStrengthLevel(50);
    EXPECT_FLOAT_EQ(cloth.bendingWings[0].restAngle, 0.25f);
    EXPECT_FLOAT_EQ(cloth.bendingWings[0].lengthFactor, 2.0f);
}

TEST_F(SeamPairs, ElementsPastTheSolverFailTheCheckAndWriteNothingBeyond)
{
    Pattern& a = garment.AddPattern();
    Pattern& b = garment.AddPattern();
    BuildSolver(3);
    SeamLinePair& pair = AddPair(Stretch(a, 0, 0.0f, 1, 0.0f), Stretch(b, 0, 0.0f, 1, 0.0f));
    pair.sewn = true;
    // Elements 1 to 4 are claimed but the solver has wings 0 to 2, so 1 and 2 exist while 3 and 4
    // do not.
    pair.firstFoldElement = 1;
    pair.foldElementCount = 4;
    pair.foldStrength = 0.5f;
    VstTest::AssertRecorder recorder;
    pair.PushFoldStrength(&cloth);
    EXPECT_TRUE(recorder.Failed("SeamLinePair", 339));
    EXPECT_FLOAT_EQ(cloth.bendingWings[0].lengthFactor, 2.0f);
    // The failed check does not cancel the push: the elements that exist are still written.
    EXPECT_FLOAT_EQ(cloth.bendingWings[2].lengthFactor, 0.5f);
    pair.SetFoldAngle(1.0f);
    // Two elements are out of range, yet each push records one failure, so the strength push and
    // the angle push together make two.
    EXPECT_EQ(recorder.Failures().size(), 2u);
    EXPECT_FLOAT_EQ(cloth.bendingWings[2].restAngle, 1.0f);
    EXPECT_EQ(cloth.bendingWings.size(), 3u);
}

TEST_F(SeamPairs, FoldUndoReachesTheSolver)
{
    Pattern& a = garment.AddPattern();
    Pattern& b = garment.AddPattern();
    BuildSolver(2);
    SeamLinePair& pair = AddPair(Stretch(a, 0, 0.0f, 1, 0.0f), Stretch(b, 0, 0.0f, 1, 0.0f));
    SeamLinePair& other = AddPair(Stretch(a, 2, 0.0f, 3, 0.0f), Stretch(b, 2, 0.0f, 3, 0.0f));
    // Only this pair is bound to the solver. The other one shows that undo restores a pair's own
    // value even without any wings.
    pair.sewn = true;
    pair.firstFoldElement = 0;
    pair.foldElementCount = 2;
    pair.foldValue = 0.25f;
    other.foldValue = -0.5f;

    // The old values have to be collected before the setters run. The record is handed only these
    // and the accessors, so the new values must come from the pairs themselves.
    const std::vector<float> before{pair.foldValue, other.foldValue};
    pair.SetFoldAngle(1.0f);
    other.SetFoldAngle(-1.0f);
    PatternEditor editor;
    auto* record = new FoldRecord(&editor, {&pair, &other}, before, &SeamLinePair::GetFoldValue,
                                  &SeamLinePair::SetFoldAngle);
    editor.AddUndo(record);
    EXPECT_EQ(record->GetUpdateLevel(), 0);
    EXPECT_EQ(record->StampUpdateLevel(), 0);

    record->Undo(&editor);
    EXPECT_FLOAT_EQ(pair.foldValue, 0.25f);
    EXPECT_FLOAT_EQ(other.foldValue, -0.5f);
    // Undo restores through SetFoldAngle rather than writing the field, which is why the wing
    // follows the pair back to 0.25.
    EXPECT_FLOAT_EQ(cloth.bendingWings[1].restAngle, 0.25f);
    record->Redo(&editor);
    EXPECT_FLOAT_EQ(pair.foldValue, 1.0f);
    EXPECT_FLOAT_EQ(other.foldValue, -1.0f);
    EXPECT_FLOAT_EQ(cloth.bendingWings[0].restAngle, 1.0f);
    EXPECT_FLOAT_EQ(cloth.bendingWings[1].restAngle, 1.0f);
    editor.ClearUndoStack();

    VstTest::AssertRecorder recorder;
    // With no pairs and a null editor, stamping must not reach for a first element or for the
    // editor.
    FoldRecord empty(nullptr, {}, {}, &SeamLinePair::GetFoldValue, &SeamLinePair::SetFoldAngle);
    empty.StampUpdateLevel();
    EXPECT_FALSE(recorder.Failed("UndoFunctions", 2382)) << "a record over no pairs stamps nothing";
}

TEST_F(SeamPairs, SelectionFollowsThePickStates)
{
    SeamLinePair pair;
    EXPECT_FALSE(pair.IsSelected());
    // A pick on the second line alone is enough, so IsSelected has to look at both lines.
    pair.secondLine.SelectedPart = 1;
    EXPECT_TRUE(pair.IsSelected());
    pair.Select();
    EXPECT_TRUE(pair.selected);
    EXPECT_EQ(pair.firstLine.SelectedPart, 3u);
    EXPECT_EQ(pair.secondLine.SelectedPart, 3u);
    pair.Deselect();
    EXPECT_FALSE(pair.selected);
    // Deselect must clear the pick state of both lines as well as the pair's flag, since either
    // line would still report the pair as selected.
    EXPECT_FALSE(pair.IsSelected());
}

TEST_F(SeamPairs, PatternRelations)
{
    Pattern& a = garment.AddPattern();
    Pattern& b = garment.AddPattern();
    Pattern& c = garment.AddPattern();
    Shape2D& inner = garment.AddInner(b);
    SeamLinePair& ab = AddPair(Stretch(a, 0, 0.0f, 1, 0.0f), Stretch(inner, 0, 0.0f, 1, 0.0f));
    SeamLinePair& bc = AddPair(Stretch(b, 0, 0.0f, 1, 0.0f), Stretch(c, 0, 0.0f, 1, 0.0f));

    EXPECT_TRUE(ab.LiesOnPattern(&a));
    EXPECT_TRUE(ab.LiesOnPattern(&b)); // through the inner shape
    EXPECT_FALSE(ab.LiesOnPattern(&c));
    EXPECT_TRUE(ab.SharesPatternWith(&inner));
    EXPECT_TRUE(ab.SharesPatternWith(&a));
    EXPECT_FALSE(ab.SharesPatternWith(&c));
    EXPECT_FALSE(ab.ConnectsPatterns()); // an inner shape that is no hole
    EXPECT_TRUE(bc.ConnectsPatterns());

    SeamLinePairList list;
    list.push_back(&ab);
    list.push_back(&bc);
    std::vector<SeamLinePair*> within;
    list.CollectPairsWithinPatterns({&a, &b}, within);
    // A pair is collected only when both its sides lie on the given patterns: ab qualifies through
    // the inner shape of b, while bc has a side on c.
    EXPECT_EQ(within, std::vector<SeamLinePair*>{&ab});
    within.clear();
    list.CollectPairsWithinPatterns({&c, &b, &a}, within);
    // The result follows the order of the pair list, not the order in which the patterns are
    // passed.
    EXPECT_EQ(within, (std::vector<SeamLinePair*>{&ab, &bc}));
}

TEST_F(SeamPairs, ReleaseDataFreesTheRibbonAndUnsews)
{
    SeamLinePair pair;
    pair.firstLine.MeshVertexIndices = {1, 2, 3};
    pair.AllocateRibbon();
    pair.springIndices = {4, 5};
    pair.sewn = true;
    pair.ReleaseData();
    // The ribbon pointers must be null after the release, not just freed, so that later code can
    // tell there is no ribbon.
    EXPECT_FALSE(pair.ribbonPositions || pair.ribbonTexCoords || pair.ribbonIndices);
    EXPECT_TRUE(pair.springIndices.empty());
    EXPECT_FALSE(pair.sewn);
    EXPECT_EQ(pair.firstLine.SewingStyle, nullptr);
    EXPECT_EQ(pair.secondLine.SewingStyle, nullptr);
}

TEST_F(SeamPairs, BindingPushesTheFoldsOfActivePairs)
{
    Pattern& a = garment.AddPattern();
    Pattern& b = garment.AddPattern();
    BuildSolver(2);
    SeamLinePair& active = AddPair(Stretch(a, 0, 0.0f, 1, 0.0f), Stretch(b, 0, 0.0f, 1, 0.0f));
    SeamLinePair& inactive = AddPair(Stretch(a, 2, 0.0f, 3, 0.0f), Stretch(b, 2, 0.0f, 3, 0.0f));
    // Both pairs are set up alike, with one wing each and two mesh vertices per side, so that the
    // activate flag is the only difference that matters below.
    for (SeamLinePair* p : {&active, &inactive}) {
        p->sewn = true;
        p->foldElementCount = 1;
        p->firstLine.MeshVertexIndices = {0, 1};
        p->secondLine.MeshVertexIndices = {0, 1};
        cloth.seamLinePairs.push_back(p);
    }
    active.firstFoldElement = 0;
    inactive.firstFoldElement = 1;
    active.foldValue = inactive.foldValue = 1.0f;
    active.foldStrength = inactive.foldStrength = 3.0f;
    inactive.activate = false;
    cloth.BindSeamPairFolds();
    EXPECT_FLOAT_EQ(cloth.bendingWings[0].restAngle, 1.0f);
    EXPECT_FLOAT_EQ(cloth.bendingWings[0].lengthFactor, 3.0f);
    EXPECT_FLOAT_EQ(cloth.bendingWings[1].restAngle, 0.25f);
    // Binding passes over an inactive pair's strength too, whereas a direct PushFoldStrength on an
    // inactive pair does write it.
    EXPECT_FLOAT_EQ(cloth.bendingWings[1].lengthFactor, 2.0f);
    EXPECT_EQ(active.ribbonVertexCount, 2u);
    // The ribbon is built regardless of the activate flag.
    EXPECT_EQ(inactive.ribbonVertexCount, 2u);
    // The pairs belong to the fixture, so the cloth's list lets go of its pointers before
    // teardown.
    cloth.seamLinePairs.Clear(false);
}

TEST_F(SeamPairs, DeactivatingAPatternsSeamsStopsOnlyThePairsOnIt)
{
    Pattern& a = garment.AddPattern();
    Pattern& b = garment.AddPattern();
    Pattern& c = garment.AddPattern();
    Shape2D& hole = garment.AddInner(a);
    SeamLinePair& ab = AddPair(Stretch(a, 0, 0.0f, 0, 1.0f), Stretch(b, 0, 0.0f, 0, 1.0f));
    SeamLinePair& bc = AddPair(Stretch(b, 1, 0.0f, 1, 1.0f), Stretch(c, 1, 0.0f, 1, 1.0f));
    // The inner shape of a is on the second side here, while ab has a on its first, so both sides
    // must be examined.
    SeamLinePair& holeToC = AddPair(Stretch(c, 2, 0.0f, 2, 1.0f), Stretch(hole, 0, 0.0f, 0, 1.0f));
    SeamLinePairList list;
    for (SeamLinePair* p : {&ab, &bc, &holeToC}) list.push_back(p);
    // A null entry in the list has to be skipped.
    list.push_back(nullptr);

    DeactivateSeamsOfPattern(&a, list);
    EXPECT_FALSE(ab.GetActivate());
    EXPECT_TRUE(bc.GetActivate());
    // A seam on a hole of the pattern is the pattern's too.
    EXPECT_FALSE(holeToC.GetActivate());

    DeactivateSeamsOfPattern(nullptr, list);
    // A null pattern matches no seam; bc is the one pair still active that could show a wrong
    // match.
    EXPECT_TRUE(bc.GetActivate());
}
