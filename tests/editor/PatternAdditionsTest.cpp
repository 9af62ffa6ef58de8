// New patterns, seams, inner shapes and prints handed to the garment as one
// undo step each, and the mirrored-selection guard of the selection gestures.
#include "editor/PatternEditor.h"
#include "editor/SewingRecord.h"
#include "editor/UnReShapeListRecords.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/Memo.h"
#include "pattern/curves/Point.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PrintTexture.h"
#include "sewing/SeamLinePair.h"
#include "support/DocumentFixture.h"
#include "support/EditorGarment.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Sartorine;

namespace {

// Fixture for editor steps on real patterns. The helpers build loose objects that a test hands to
// the editor, or patterns already in the garment. TearDown gives back whatever references a test
// left, so a test may stop at a failed ASSERT in any state.
class PatternAdditions : public VstTest::DocumentWithFrame<> {
protected:
    void SetUp() override
    {
        DocumentWithFrame::SetUp();
        editor.mainFrame = &frame;
        // Held by the fixture: the garments the tests empty would take it.
        fabric = NewFabric("AdditionsFabric");
        ++fabric->referenceCount;
    }
    void TearDown() override
    {
        // The records go first, while the patterns and pairs they point to still exist.
        editor.ClearUndoStack();
        // How many references a pair carries depends on the test, so they are counted down to zero
        // instead of being released a fixed number of times.
        for (SeamLinePair* pair : editor.seamLinePairs)
            while (pair->referenceCount > 0) pair->MinusRefer();
        for (Pattern* p : editor.patterns) {
            // The pattern is still held here. Its parent link, virtual pairs and segments are cut
            // before the loop below gives up the references, so nothing is called on it once its
            // count is zero.
            p->DetachFromParent();
            p->virtualSeamPointPairs.Clear(true);
            p->ClearSegments();
            while (p->referenceCount > 0) p->MinusRefer();
        }
        editor.segmentSets.Clear(true);
        editor.mainFrame = nullptr;
        fabric->MinusRefer();
        DocumentWithFrame::TearDown();
    }

    // Returns a 100 by 100 pattern that the garment doesn't list yet. The test has to pass it to
    // the editor, as AddPatternWithUndo does in the first test.
    Pattern* NewPattern(float x, float y)
    {
        auto* p = new Pattern(VstTest::Rectangle(x, y, 100, 100));
        p->SetFabric(fabric);
        p->particleDistance = 10.0f;
        return p;
    }
    // The pattern joins the garment without an undo step, so the stack sizes the tests check count
    // only the calls under test. Its reference count starts at 1, the fixture's hold.
    Pattern* GarmentPattern(float x, float y)
    {
        Pattern* p = NewPattern(x, y);
        VstTest::HoldInGarment(editor, p);
        return p;
    }
    // Joins the whole of line la to the whole of line lb. The first side runs forward from 0 to 1
    // and the second backward from 1 to 0. The pair belongs to the caller until the editor accepts
    // it; a refused pair must be deleted by the test.
    static SeamLinePair* Sew(Pattern* a, int la, Pattern* b, int lb)
    {
        auto* pair = new SeamLinePair;
        const Vector3 red(1, 0, 0);
        pair->firstLine.SetWithColor(a, red, a->Lines[size_t(la)], a->Lines[size_t(la)], 0.0f, 1.0f, true);
        pair->secondLine.SetWithColor(b, red, b->Lines[size_t(lb)], b->Lines[size_t(lb)], 1.0f, 0.0f, false);
        return pair;
    }
    Shape2D* NewInnerRectangle(float x, float y)
    {
        auto* s = new Shape2D(VstTest::Rectangle(x, y, 20, 20), std::vector<int>(4, 0), nullptr,
                              true, false);
        return s;
    }

    Fabric* fabric = nullptr;
    VstTest::AssertRecorder recorder;
    VstTest::ScriptedMessages messages;
};

} // namespace

// Redo has to bring back the very object that was added, not a copy, since later records may refer
// to it by pointer.
TEST_F(PatternAdditions, NewPatternIsOneStepBothWays)
{
    Pattern* p = NewPattern(0, 0);
    editor.AddPatternWithUndo(p);
    ASSERT_EQ(editor.undoStack.size(), 1u);
    ASSERT_EQ(editor.patterns.size(), 1u);
    EXPECT_TRUE(p->IsSelected());
    editor.Undo();
    EXPECT_TRUE(editor.patterns.empty());
    editor.Redo();
    ASSERT_EQ(editor.patterns.size(), 1u);
    EXPECT_EQ(editor.patterns[0], p);
}

TEST_F(PatternAdditions, TwoSeamsRaiseTheCounterAndTheLastBecomesCurrent)
{
    Pattern* a = GarmentPattern(0, 0);
    Pattern* b = GarmentPattern(200, 0);
    // Starting at 5 tells adding from setting: two pairs must give 5 + 2 = 7, whereas a counter
    // taken from the list's size would be 2.
    editor.seamCounter = 5;
    SeamLinePairList pairs;
    pairs.push_back(Sew(a, 1, b, 3));
    pairs.push_back(Sew(a, 2, b, 2));
    ASSERT_TRUE(editor.AddSeamLinePairsWithUndo(pairs));
    EXPECT_EQ(editor.seamCounter, 7u);
    // The pick lands on the second line of the last pair in the list, so both the pair and the
    // side are checked.
    EXPECT_EQ(editor.seamLinePairs.pickedPair, pairs[1]);
    EXPECT_EQ(editor.seamLinePairs.pickedLine, &pairs[1]->secondLine);
    ASSERT_EQ(editor.undoStack.size(), 1u);
    EXPECT_EQ(editor.seamLinePairs.size(), 2u);
    editor.Undo();
    EXPECT_TRUE(editor.seamLinePairs.empty());
}

// What the drawing and sewing tools add is held by its steps alone, and goes
// with the garment: emptying the editor frees it, and dropping the steps
// while the garment still lists it does not (a drawn pattern and its seams
// stayed referenced after every new garment, and the store's clear-out at
// the close showed an internal-error box for each).
TEST_F(PatternAdditions, AddedItemsGoWithTheGarmentAndNotBefore)
{
    // Runs the two orders of release. With false the garment is emptied while the three steps are
    // still on the stack; with true the steps go first and the garment alone must keep the items
    // alive.
    for (const bool stepsDroppedFirst : {false, true}) {
        SCOPED_TRACE(stepsDroppedFirst);
        Pattern* a = NewPattern(0, 0);
        Pattern* b = NewPattern(200, 0);
        PatternList drawn;
        drawn.push_back(a);
        drawn.push_back(b);
        editor.AddPatternsWithUndo(drawn);
        SeamLinePairList sewn;
        sewn.push_back(Sew(a, 1, b, 3));
        ASSERT_TRUE(editor.AddSeamLinePairsWithUndo(sewn));
        Shape2DList shapes(false);
        shapes.push_back(NewInnerRectangle(40, 40));
        SeamLinePairList withShapes;
        withShapes.push_back(Sew(a, 0, b, 0));
        editor.AddInnerShapesAndSeamsWithUndo(a, shapes, withShapes);
        // One step for both patterns, one for the seam, and one for the inner shape together with
        // its seam. The second round also expects 3, so the first round's ClearAll must have
        // emptied the stack too.
        ASSERT_EQ(editor.undoStack.size(), 3u);
        const std::vector<Element*> added = {a, b, sewn[0], withShapes[0]};
        std::vector<int> ids;
        // The ids are noted while the objects exist. After ClearAll the pointers may dangle, so
        // only the ids can be asked about.
        for (Element* e : added) {
            EXPECT_EQ(e->referenceCount, 1u) << e->GetId();
            ids.push_back(e->GetId());
        }
        if (stepsDroppedFirst) {
            editor.ClearUndoStack();
            for (int id : ids) EXPECT_TRUE(VstTest::IsAlive(id)) << id;
            EXPECT_EQ(editor.patterns.size(), 2u);
        }
        editor.ClearAll();
        for (int id : ids) EXPECT_FALSE(VstTest::IsAlive(id)) << id;
    }
}

TEST_F(PatternAdditions, OverlappingSeamIsRefusedAndChangesNothing)
{
    Pattern* a = GarmentPattern(0, 0);
    Pattern* b = GarmentPattern(200, 0);
    SeamLinePairList first;
    first.push_back(Sew(a, 1, b, 3));
    ASSERT_TRUE(editor.AddSeamLinePairsWithUndo(first));
    const uint32_t counter = editor.seamCounter;

    // The new pair covers the same two whole lines as the accepted one, so it overlaps it
    // completely.
    SeamLinePairList again;
    again.push_back(Sew(a, 1, b, 3));
    EXPECT_FALSE(editor.AddSeamLinePairsWithUndo(again));
    ASSERT_FALSE(messages.Shown().empty());
    EXPECT_TRUE(messages.Shown().back().text.startsWith("Overlapping Sewing Line."));
    EXPECT_EQ(editor.undoStack.size(), 1u);
    EXPECT_EQ(editor.seamCounter, counter);
    ASSERT_EQ(editor.seamLinePairs.size(), 1u);
    // The pick must stay on the accepted pair: a refusal may not move it to the rejected one,
    // which is about to be deleted.
    EXPECT_EQ(editor.seamLinePairs.pickedPair, first[0]);
    // The editor didn't take the refused pair, so it still belongs to the test.
    delete again[0];
}

TEST_F(PatternAdditions, InnerShapeOnAMirroredPatternGoesToBothInOneStep)
{
    Pattern* a = GarmentPattern(0, 0);
    Pattern* b = GarmentPattern(200, 0);
    // The twins are linked before the shape is added, because it is the add that makes the copy
    // for the other pattern.
    a->LinkTwin(b);
    Shape2D* shape = NewInnerRectangle(40, 40);
    editor.AddInnerShapeWithUndo(a, shape);

    ASSERT_EQ(a->innerShapes.size(), 1u);
    ASSERT_EQ(b->innerShapes.size(), 1u);
    Shape2D* copy = b->innerShapes[0];
    EXPECT_EQ(a->innerShapes[0], shape);
    EXPECT_EQ(shape->parent, a);
    EXPECT_EQ(copy->parent, b);
    // Only the shape that was handed in is selected. Selecting the copy as well would be a
    // selection on both mirrored sides at once, which IsSymmetricSelectionBroken refuses.
    EXPECT_TRUE(shape->IsSelected());
    EXPECT_FALSE(copy->IsSelected());
    EXPECT_EQ(copy->Points.size(), shape->Points.size());
    ASSERT_EQ(editor.undoStack.size(), 1u);
    EXPECT_EQ(editor.undoStack[0]->GetUpdateLevel(), 7);

    editor.Undo();
    EXPECT_TRUE(a->innerShapes.empty());
    EXPECT_TRUE(b->innerShapes.empty());
    // The shape is listed twice, in innerShapes and among the pattern's children, and undo has to
    // take it out of both.
    EXPECT_FALSE(a->children.Contains(shape));
    EXPECT_FALSE(b->children.Contains(copy));
    editor.Redo();
    ASSERT_EQ(b->innerShapes.size(), 1u);
    EXPECT_EQ(a->innerShapes[0], shape);
    // Redo reuses the first copy. A fresh one each time would leave pointers to the old copy
    // behind in later records.
    EXPECT_EQ(b->innerShapes[0], copy);
    EXPECT_TRUE(shape->IsSelected());

    // Applied, the patterns delete their shapes; the record deletes nothing.
    EXPECT_EQ(editor.undoStack[0]->StampUpdateLevel(), 7);
    // Stamping the record reaches the twin's copy too, not just the shape the caller passed.
    EXPECT_EQ(copy->UpdateLevel, 7);
    editor.ClearAll();
}

// A pattern deleted as one step, the stack cleared, the garment emptied:
// every holder the program has gives its reference back once, in either
// history state, and only the fixture's is left, which its teardown gives
// back (the store then deletes the pattern without a reference error).
TEST_F(PatternAdditions, ADeletedPatternKeepsNoReferenceOnceItsStepAndTheGarmentGo)
{
    // The step is dropped once while the deletion stands and once after it was undone. In the
    // second case the garment lists the pattern again, so ClearAll has a pattern to let go of as
    // well.
    for (const bool undone : {false, true}) {
        SCOPED_TRACE(undone ? "undone" : "applied");
        Pattern* p = GarmentPattern(0, 0);
        ASSERT_EQ(p->referenceCount, 1u);
        // Selecting every point and line by its flag marks the pattern as a whole, so
        // DeleteSelection removes the pattern and not single points.
        gLibrary.DeselectAll();
        for (Point* q : p->Points) q->selected = true;
        for (Line* l : p->Lines) l->selected = true;
        editor.DeleteSelection();
        ASSERT_FALSE(editor.patterns.Contains(p));
        ASSERT_EQ(p->referenceCount, 2u) << "the step's and the fixture's";
        if (undone) {
            editor.Undo();
            EXPECT_TRUE(editor.patterns.Contains(p));
        }
        // The stack goes before the garment, and the count must end at 1 in both states. Giving
        // the step's reference back twice would leave 0, and not at all would leave 2.
        editor.ClearUndoStack();
        editor.ClearAll();
        EXPECT_EQ(p->referenceCount, 1u) << "the fixture's alone";
        // The fixture's hold goes as its teardown lets it go, listed or not:
        // then nothing holds the pattern, and the store deletes it without
        // a reference error.
        VstTest::ReleaseFixtureHolds();
        EXPECT_EQ(p->referenceCount, 0u);
    }
}

// What a drag moves: the selected, unlocked shapes with their twins, each
// once, after what the list held already.
TEST_F(PatternAdditions, EditableShapesTakeTheirTwinsOnce)
{
    Pattern* a = GarmentPattern(0, 0);
    Pattern* b = GarmentPattern(200, 0);
    Pattern* c = GarmentPattern(400, 0);
    a->LinkTwin(b);
    // Adding to one twin gives the other its copy, which serves below as the inner shape's twin.
    editor.AddInnerShapeWithUndo(a, NewInnerRectangle(40, 40));
    ASSERT_EQ(b->innerShapes.size(), 1u);
    Shape2D* inner = a->innerShapes[0];
    Shape2D* twinInner = b->innerShapes[0];

    // The expected order matters. In the third case c is held already and stays first, a is
    // appended, and its twin b follows, giving {c, a, b}. In the second, a brings b, so b's own
    // turn adds nothing.
    const struct Case {
        const char* what;
        std::vector<Shape2D*> selected, held, expected;
        bool lockA;
    } cases[] = {
        {"one of a pair brings its twin", {a}, {}, {a, b}, false},
        {"both of a pair, each once", {a, b}, {}, {a, b}, false},
        {"a pattern already listed stays once", {c, a}, {c}, {c, a, b}, false},
        {"an inner shape brings the twin's", {inner}, {}, {inner, twinInner}, false},
        {"a locked pattern stays", {a}, {}, {}, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        editor.DeselectRecursive();
        // Only a is ever locked. The last case expects an empty list, so a locked pattern doesn't
        // bring its unlocked twin b either.
        a->Locked = k.lockA;
        for (Shape2D* s : k.selected) s->Select();
        // The list goes in already filled with what is held, since the call appends to it and must
        // not clear it or repeat an entry.
        std::vector<Shape2D*> out = k.held;
        editor.GetEditablePatternsWithSymmetry(out);
        EXPECT_EQ(out, k.expected);
    }
    a->Locked = false;
    editor.DeselectRecursive();
    editor.ClearAll();
}

TEST_F(PatternAdditions, UndoneShapesAndPrintsGoWithTheirRecord)
{
    Pattern* a = GarmentPattern(0, 0);
    Shape2D* shape = NewInnerRectangle(40, 40);
    // The id is taken now because the shape is deleted further down, when its undone record is
    // dropped.
    const int shapeId = shape->GetId();
    editor.AddInnerShapeWithUndo(a, shape);
    auto* print = new PrintTexture(a, 10, 10, Vector2(20, 20));
    const int printId = print->GetId();
    editor.AddPrintTextureWithUndo(a, print);
    // The steps come off in reverse: the first Undo removes the print, the second the inner shape.
    // Both records then wait for redo and own what they added.
    editor.Undo();
    editor.Undo();
    // A new step drops both undone records and what they added.
    editor.AddUndo(new UnReFunction(&editor));
    EXPECT_FALSE(VstTest::IsAlive(shapeId));
    EXPECT_FALSE(VstTest::IsAlive(printId));
    EXPECT_TRUE(a->innerShapes.empty());
    EXPECT_TRUE(!a->printTextures || a->printTextures->empty());
}

TEST_F(PatternAdditions, TextureShapeStepSelectsOnlyItOnRedoAndOwnsItOnlyUndone)
{
    Pattern* a = GarmentPattern(0, 0);
    auto* shape = new TextureShape(VstTest::Rectangle(30, 30, 20, 20), a);
    const int shapeId = shape->GetId();
    editor.AddTextureShapeWithUndo(a, shape);
    ASSERT_EQ(a->textureShapes.size(), 1u);
    EXPECT_EQ(a->textureShapes[0], shape);
    EXPECT_EQ(shape->parent, a);
    EXPECT_EQ(shape->owner, a);
    // Level 0, against 7 for the step that adds an inner shape.
    EXPECT_EQ(editor.undoStack.back()->GetUpdateLevel(), 0);

    // A second round shows that undo and redo can be repeated on the same object without losing or
    // doubling it.
    for (int round = 0; round < 2; ++round) {
        // Selected on purpose, so that undo has a selection to clear on the shape it takes out.
        shape->Select();
        editor.Undo();
        EXPECT_TRUE(a->textureShapes.empty());
        EXPECT_FALSE(a->children.Contains(shape));
        EXPECT_FALSE(shape->IsSelected());
        // Gives redo a foreign selection to drop: afterwards the shape must be selected and its
        // pattern not.
        a->Select();
        editor.Redo();
        ASSERT_EQ(a->textureShapes.size(), 1u);
        EXPECT_TRUE(a->children.Contains(shape));
        EXPECT_TRUE(shape->IsSelected());
        EXPECT_FALSE(a->IsSelected());
    }

    // Applied, the step's end leaves the shape to the pattern; a whole
    // pattern's copy gets a texture shape of its own, owned by the copy.
    editor.ClearUndoStack();
    ASSERT_TRUE(VstTest::IsAlive(shapeId));
    {
        // The copy lives only in this block. Its end destroys the copy with its own texture shape,
        // and the check after the block shows that the source pattern still has its shape.
        Pattern copy(*a, false, Vector2(), true, false, false, 0);
        ASSERT_EQ(copy.textureShapes.size(), 1u);
        EXPECT_NE(copy.textureShapes[0], shape);
        EXPECT_EQ(copy.textureShapes[0]->kind, KindTextureShape);
        EXPECT_EQ(copy.textureShapes[0]->Points.size(), shape->Points.size());
        EXPECT_TRUE(copy.ownedTextureShapes.ownsElements);
        EXPECT_TRUE(copy.ownedTextureShapes.Contains(copy.textureShapes[0]));
    }
    EXPECT_EQ(a->textureShapes.size(), 1u);

    // Undone, the step's end deletes it.
    auto* second = new TextureShape(VstTest::Rectangle(60, 60, 10, 10), a);
    const int secondId = second->GetId();
    editor.AddTextureShapeWithUndo(a, second);
    EXPECT_EQ(a->textureShapes.size(), 2u);
    editor.Undo();
    editor.AddUndo(new UnReFunction(&editor));
    EXPECT_FALSE(VstTest::IsAlive(secondId));
    ASSERT_EQ(a->textureShapes.size(), 1u);
    EXPECT_EQ(a->textureShapes[0], shape);
}

TEST_F(PatternAdditions, PrintIsSelectedAloneAndTheBoxFitsIt)
{
    Pattern* a = GarmentPattern(0, 0);
    Pattern* other = GarmentPattern(200, 0);
    // A selection made beforehand, so that the add has something to replace and the undo something
    // to restore.
    other->Select();
    // The transform box is what this test reads, so the mode is set before the print is added.
    editor.SetToolMode(PatternEditor::TransformMode);
    auto* print = new PrintTexture(a, 10, 10, Vector2(30, 50));
    editor.AddPrintTextureWithUndo(a, print);
    ASSERT_TRUE(a->printTextures);
    ASSERT_EQ(a->printTextures->size(), 1u);
    EXPECT_EQ(print->parent, a);
    EXPECT_TRUE(print->IsSelected());
    EXPECT_FALSE(other->IsSelected());
    EXPECT_FALSE(a->IsSelected());
    // The box is refitted by the add itself. Both pivots, the box's and the editor's, must sit at
    // its centre, and that centre must be the print's own.
    const Vector2 centre = editor.transformBox.Centre();
    EXPECT_FLOAT_EQ(editor.transformBox.Pivot.x, centre.x);
    EXPECT_FLOAT_EQ(editor.pivot.y, centre.y);
    EXPECT_NEAR(centre.x, print->Box.Centre().x, 1e-3f);

    editor.Undo();
    // The list object stays after the undo and is merely empty. Tests where no print may ever have
    // been added have to check the pointer first.
    EXPECT_TRUE(a->printTextures->empty());
    EXPECT_TRUE(other->IsSelected());
    editor.Redo();
    ASSERT_EQ(a->printTextures->size(), 1u);
    EXPECT_TRUE(print->IsSelected());
    editor.SetToolMode(PatternEditor::EditPatternMode);
}

TEST_F(PatternAdditions, MirroredSelectionIsRefusedOnlyWhereItOverlaps)
{
    struct Case {
        const char* label;
        int pointA, pointB; // -1: none
        int lineA, lineB;
        bool wholeBoth;
        bool innerLine;
        bool refused;
    };
    // An overlap is the same point or line index selected on both twins: point 1 with point 1 is
    // refused, point 1 with point 2 is not. Two wholly selected patterns overlap everywhere and
    // are still allowed.
    const Case cases[] = {
        {"same point on both sides", 1, 1, -1, -1, false, false, true},
        {"different points", 1, 2, -1, -1, false, false, false},
        {"same line on both sides", -1, -1, 2, 2, false, false, true},
        {"both patterns whole", -1, -1, -1, -1, true, false, false},
        {"same inner-shape line", -1, -1, -1, -1, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts from a fresh garment. The calls stay paired with those of the test
        // framework: its SetUp is closed by the first TearDown here, and its TearDown closes the
        // last SetUp.
        TearDown();
        SetUp();
        Pattern* a = GarmentPattern(0, 0);
        Pattern* b = GarmentPattern(200, 0);
        a->LinkTwin(b);
        Shape2D* innerA = NewInnerRectangle(40, 40);
        // Because the patterns are linked, this also puts a copy on b, which is the
        // b->innerShapes[0] used by the last case.
        editor.AddInnerShapeWithUndo(a, innerA);
        // The add leaves its shape selected, which would otherwise count towards every case.
        gLibrary.DeselectAll();
        if (c.pointA >= 0) a->Points[size_t(c.pointA)]->selected = true;
        if (c.pointB >= 0) b->Points[size_t(c.pointB)]->selected = true;
        if (c.lineA >= 0) a->Lines[size_t(c.lineA)]->selected = true;
        if (c.lineB >= 0) b->Lines[size_t(c.lineB)]->selected = true;
        // Whole means the inner shapes too: their points and lines are flagged along with the
        // outline's.
        if (c.wholeBoth)
            for (Pattern* p : {a, b}) {
                for (Point* pt : p->Points) pt->selected = true;
                for (Line* l : p->Lines) l->selected = true;
                for (Shape2D* s : p->innerShapes) {
                    for (Point* pt : s->Points) pt->selected = true;
                    for (Line* l : s->Lines) l->selected = true;
                }
            }
        if (c.innerLine) {
            a->innerShapes[0]->Lines[0]->selected = true;
            b->innerShapes[0]->Lines[0]->selected = true;
        }
        // The message list belongs to the fixture object and isn't emptied by SetUp, so a case can
        // only compare against the count it started with.
        const size_t shown = messages.Shown().size();
        EXPECT_EQ(editor.IsSymmetricSelectionBroken(), c.refused);
        EXPECT_EQ(messages.Shown().size(), shown + (c.refused ? 1 : 0));
        if (c.refused)
            EXPECT_EQ(messages.Shown().back().text.toStdString(),
                      "You can't select symmetric pattern simultaneously");
    }
}

TEST_F(PatternAdditions, DrawnInnerShapeIsTriedOnACopyFirst)
{
    struct Case {
        const char* label;
        std::vector<Vector2> outline;
        bool hole;
        const char* message; // null: added
    };
    // The garment pattern spans 0 to 100. The second outline lies far to its left, and the hole of
    // the third runs from x = 80 to x = 120, across the edge at 100.
    const Case cases[] = {
        {"inside", VstTest::Rectangle(20, 20, 30, 30), false, nullptr},
        {"started outside every pattern", VstTest::Rectangle(-300, 20, 30, 30), false,
         "Inner shape should be inside of pattern."},
        {"hole sticking out", VstTest::Rectangle(80, 20, 40, 30), true,
         "Boundary lines and/or holes are intersecting."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TearDown();
        SetUp();
        Pattern* a = GarmentPattern(0, 0);
        const size_t shown = messages.Shown().size();
        // The first outline point is passed separately as the place where drawing began, and it is
        // there that the owning pattern is looked for.
        editor.AddInnerShapeFromPoints(c.outline[0], c.outline, {}, c.hole);
        if (!c.message) {
            EXPECT_EQ(messages.Shown().size(), shown);
            ASSERT_EQ(a->innerShapes.size(), 1u);
            EXPECT_EQ(a->innerShapes[0]->Points.size(), 4u);
            EXPECT_EQ(editor.undoStack.size(), 1u);
            continue;
        }
        // Exactly one message, so that a shape failing early isn't reported again by a later
        // check. The pattern and the undo stack must show no trace of the trial.
        ASSERT_EQ(messages.Shown().size(), shown + 1);
        EXPECT_EQ(messages.Shown().back().text.toStdString(), c.message);
        EXPECT_TRUE(a->innerShapes.empty());
        EXPECT_TRUE(editor.undoStack.empty());
    }
}

TEST_F(PatternAdditions, PrintOutsideThePatternIsRefused)
{
    Pattern* a = GarmentPattern(0, 0);
    // With true as the last argument the given position counts, and (400, 400) is far outside the
    // 100 by 100 pattern.
    editor.AddPrintTexture(a, QString(), 20, 20, Vector2(400, 400), true);
    ASSERT_FALSE(messages.Shown().empty());
    EXPECT_EQ(messages.Shown().back().text.toStdString(),
              "Graphics must be placed on the inside of the pattern.");
    EXPECT_TRUE(!a->printTextures || a->printTextures->empty());
    EXPECT_TRUE(editor.undoStack.empty());

    // At the press point, inside: added as one step.
    editor.pressPoint = Vector2(50, 50);
    // With false the same outside position is ignored and the press point is used, so the print's
    // box centres on x = 50.
    editor.AddPrintTexture(a, QString(), 20, 20, Vector2(400, 400), false);
    ASSERT_TRUE(a->printTextures);
    ASSERT_EQ(a->printTextures->size(), 1u);
    EXPECT_NEAR((*a->printTextures)[0]->Box.Centre().x, 50.0f, 1e-3f);
    EXPECT_EQ(editor.undoStack.size(), 1u);
}

TEST_F(PatternAdditions, MemoLiesInTheTriangleUnderTheClickOfItsPattern)
{
    Pattern* a = GarmentPattern(0, 0);
    editor.AddInnerShapeFromPoints({20, 20}, VstTest::Rectangle(20, 20, 30, 30), {}, false);
    ASSERT_EQ(a->innerShapes.size(), 1u);
    Shape2D* inner = a->innerShapes[0];
    // The memo looks for a triangle, so the pattern must be meshed first.
    ASSERT_TRUE(editor.ValidateAndBuildSeams());
    ASSERT_GT(a->HeldTriangleCount(), 0u);

    // Positions are the shape's own; its origin is the centre of its box.
    editor.AddMemo(inner, QStringLiteral("on the pocket"), Vector2(0, 0));
    // This point lies outside the pattern. The memo is still added, with -1 in place of a triangle
    // index.
    editor.AddMemo(a, QStringLiteral("off the cloth"), Vector2(500, 500));
    ASSERT_EQ(inner->Memos.memos.size(), 1u);
    const Memo& memo = *inner->Memos.memos[0];
    // The memo sits in the inner shape's list but refers to the pattern, whose triangles its index
    // counts in.
    EXPECT_EQ(memo.pattern, a);
    // An ASSERT, because the index is used for pointer arithmetic next and -1 would read before
    // the array.
    ASSERT_GE(memo.triangle, 0);
    // Views the triangles as a flat run of point indices, three to a triangle: triangle 4 starts
    // at index 12.
    const int32_t* t = reinterpret_cast<const int32_t*>(a->triangles.data()) + size_t(memo.triangle) * 3;
    float wa, wb, wc;
    // The memo's position is local to the shape while the mesh positions are the pattern's, so the
    // click is transformed first. The rectangle runs from 20 to 50, which puts its local origin at
    // (35, 35).
    const Vector2 click = TransformPoint2D(inner->GetWorldMatrix(), Vector2(0, 0));
    ASSERT_TRUE(a->positions[size_t(t[0])].GetBarycentric(a->positions[size_t(t[1])],
                                                          a->positions[size_t(t[2])], click, wa, wb, wc));
    // A point is in the triangle when no weight is negative. The small tolerance admits a click
    // lying on an edge.
    EXPECT_GE(std::min({wa, wb, wc}), -1e-5f);
    ASSERT_EQ(a->Memos.memos.size(), 1u);
    EXPECT_EQ(a->Memos.memos[0]->triangle, -1);
    EXPECT_EQ(editor.undoStack.size(), 1u); // the memos recorded nothing
}

TEST(CirclePoints, CountByRadiusCornersAtQuarterTurnsFromTheTop)
{
    struct Case {
        float radius;
        size_t count;
    };
    // The radii sit on both sides of the two thresholds: 12 points below 5, 16 from 5 up to 10,
    // and 20 from 10 on.
    for (const Case c : {Case{4.9f, 12}, Case{5.0f, 16}, Case{9.9f, 16}, Case{10.0f, 20}, Case{50.0f, 20}}) {
        SCOPED_TRACE(c.radius);
        std::vector<Vector2> points;
        std::vector<int> kinds;
        BuildCirclePoints(Vector2(10, 20), c.radius, points, kinds);
        ASSERT_EQ(points.size(), c.count);
        ASSERT_EQ(kinds.size(), c.count);
        EXPECT_NEAR(points[0].x, 10.0f, 1e-4f);
        EXPECT_NEAR(points[0].y, 20.0f + c.radius, 1e-4f);
        // A quarter turn on: the leftmost point, counter-clockwise.
        EXPECT_NEAR(points[c.count / 4].x, 10.0f - c.radius, 1e-4f);
        int corners = 0;
        for (size_t k = 0; k < c.count; ++k) {
            EXPECT_NEAR((points[k] - Vector2(10, 20)).Length(), c.radius, 1e-4f);
            if (kinds[k] == 0) {
                ++corners;
                // With 20 points the corners fall on 0, 5, 10 and 15, with 12 on 0, 3, 6 and 9.
                // Together with the count of four below, this pins down every corner's place.
                EXPECT_EQ(k % (c.count / 4), 0u);
            } else {
                EXPECT_EQ(kinds[k], 2);
            }
        }
        EXPECT_EQ(corners, 4);
    }
}

namespace {

// Builds one side running from parameter a on startLine to parameter b on endLine. Patterns are
// told apart by the first number of an identity and lines by the second, so the other is left at
// 0.
SewingSideRecord SideRecord(int pattern, int startLine, float a, int endLine, float b, bool reversed = false)
{
    SewingSideRecord side;
    side.pattern = ElementIdentity("cut.amx", pattern, 0);
    side.lines = {{a, ElementIdentity("cut.amx", 0, startLine)}, {b, ElementIdentity("cut.amx", 0, endLine)}};
    side.reversed = reversed;
    return side;
}

} // namespace

// Sewing records of another system's file become pairs on the patterns they
// name, with their identity and fold, as one undo step; a record naming what
// is not there is skipped and the others come.
TEST_F(PatternAdditions, SewingRecordsBecomePairsOnThePatternsTheyName)
{
    Pattern* a = GarmentPattern(0, 0);
    Pattern* b = GarmentPattern(300, 0);
    int gid = 10;
    // The counter runs on across both patterns: a's lines get 11 to 14 and b's 15 to 18. The
    // records below rely on these numbers.
    for (Pattern* p : {a, b}) {
        p->identity = ElementIdentity("cut.amx", p == a ? 1 : 2, 0);
        for (Line* line : p->Lines) line->identity = ElementIdentity("cut.amx", 0, ++gid);
    }
    auto* hole = new Shape2D(VstTest::Rectangle(30, 30, 20, 20), nullptr, true, true, false);
    hole->identity = ElementIdentity("cut.amx", 7, 0);
    // Only the hole's first line is numbered, so a record can name 71 and find it, while 99
    // matches nothing.
    hole->Lines[0]->identity = ElementIdentity("cut.amx", 0, 71);
    // The hole is put in by hand, without an undo step, so it needs all three entries: the list of
    // inner shapes, the owning list that deletes it, and the pattern's children.
    b->innerShapes.push_back(hole);
    b->ownedInnerShapes.push_back(hole);
    b->ownedInnerShapes.ownsElements = true;
    b->AddChild(hole);

    std::vector<SewingRecord> records(5);
    records[0].sides = {SideRecord(1, 11, 0.25f, 12, 0.75f), SideRecord(2, 17, 0.2f, 18, 0.8f, true)};
    records[0].identity = ElementIdentity("cut.amx", 0, 500);
    records[0].foldAngle = 270.0f;
    records[1].sides = {SideRecord(1, 13, 0, 13, 1), SideRecord(9, 15, 0, 15, 1)};     // no pattern 9
    records[2].sides = {SideRecord(1, 13, 0, 13, 1), SideRecord(2, 71, 0, 99, 1)};     // end line missing
    records[2].sides[1].onInnerShape = true;
    records[2].sides[1].innerShape = hole->identity;
    records[3].sides = {SideRecord(1, 14, 0, 14, 1), SideRecord(2, 71, 0.5f, 71, 0.9f)}; // on the hole
    records[3].sides[1].onInnerShape = true;
    records[3].sides[1].innerShape = hole->identity;
    records[4].sides = {SideRecord(1, 11, 0, 11, 1)};                             // one side only
    const size_t before = editor.undoStack.size();
    editor.AddSeamLinePairsFromRecords(records);
    // Five records, two usable, one step. The skipped ones lie between the good ones, so a bad
    // record must not end the loop.
    ASSERT_EQ(editor.undoStack.size(), before + 1);
    ASSERT_EQ(editor.seamLinePairs.size(), 2u);

    SeamLinePair& first = *editor.seamLinePairs[0];
    EXPECT_EQ(first.identity.second, 500);
    // The fold value is the sine of half the angle beyond 180 degrees: (270 - 180) / 2 = 45
    // degrees, or a quarter of pi, about 0.707. A flat 180 gives 0, as the second pair shows.
    EXPECT_NEAR(first.GetFoldValue(), std::sin(0.25f * 3.14159265f), 1e-6f);
    EXPECT_EQ(first.firstLine.OwnerShape, a);
    EXPECT_EQ(first.firstLine.StartLine, a->Lines[0]);
    EXPECT_EQ(first.firstLine.EndLine, a->Lines[1]);
    EXPECT_FLOAT_EQ(first.firstLine.StartT, 0.25f);
    EXPECT_FLOAT_EQ(first.firstLine.EndT, 0.75f);
    EXPECT_TRUE(first.firstLine.Forward);
    EXPECT_EQ(first.secondLine.OwnerShape, b);
    EXPECT_EQ(first.secondLine.StartLine, b->Lines[2]);
    EXPECT_FALSE(first.secondLine.Forward);
    SeamLinePair& onHole = *editor.seamLinePairs[1];
    EXPECT_EQ(onHole.secondLine.OwnerShape, hole);
    EXPECT_EQ(onHole.secondLine.StartLine, hole->Lines[0]);
    EXPECT_FLOAT_EQ(onHole.GetFoldValue(), 0.0f); // 180 degrees

    editor.Undo();
    EXPECT_TRUE(editor.seamLinePairs.empty());
    editor.Redo();
    EXPECT_EQ(editor.seamLinePairs.size(), 2u);
}

// A side on an inner shape that holds neither line falls back to the shapes
// mirrored from it: the first of them holding both lines is the side's, even
// when a later one holds neither.
TEST_F(PatternAdditions, SewingRecordFallsBackToTheFirstMirroredShapeWithBothLines)
{
    Pattern* a = GarmentPattern(0, 0);
    Pattern* b = GarmentPattern(300, 0);
    a->identity = ElementIdentity("cut.amx", 1, 0);
    b->identity = ElementIdentity("cut.amx", 2, 0);
    int gid = 10;
    for (Line* line : a->Lines) line->identity = ElementIdentity("cut.amx", 0, ++gid);
    // The named shape, then two shapes mirrored from it: the first carries
    // the lines the record names, the second none.
    std::vector<Shape2D*> inner;
    for (int k = 0; k < 3; ++k) {
        auto* s = new Shape2D(VstTest::Rectangle(310 + 25 * float(k), 30, 20, 20), nullptr, true,
                              true, false);
        s->identity = ElementIdentity("cut.amx", 7 + k, 0);
        // The shapes' lines are numbered 90 to 93, 80 to 83 and 110 to 113. Only the middle shape,
        // k = 1, holds both 80 and 81.
        for (size_t i = 0; i < s->Lines.size(); ++i)
            s->Lines[i]->identity = ElementIdentity("cut.amx", 0, (k == 1 ? 80 : 90 + 10 * k) + int(i));
        // 7 is the number of the shape at k = 0, which marks the other two as mirrored from it.
        if (k > 0) s->MirrorSourceNumber = 7;
        b->innerShapes.push_back(s);
        b->ownedInnerShapes.push_back(s);
        b->ownedInnerShapes.ownsElements = true;
        b->AddChild(s);
        inner.push_back(s);
    }
    std::vector<SewingRecord> records(1);
    records[0].sides = {SideRecord(1, 11, 0, 11, 1), SideRecord(2, 80, 0.25f, 81, 0.5f)};
    records[0].sides[1].onInnerShape = true;
    records[0].sides[1].innerShape = inner[0]->identity;
    editor.AddSeamLinePairsFromRecords(records);
    ASSERT_EQ(editor.seamLinePairs.size(), 1u);
    const SeamLine& side = editor.seamLinePairs[0]->secondLine;
    // The last shape is mirrored from the same source but has no matching line. It must neither
    // replace the match already found nor cause the record to be skipped.
    EXPECT_EQ(side.OwnerShape, inner[1]);
    EXPECT_EQ(side.StartLine, inner[1]->Lines[0]);
    EXPECT_EQ(side.EndLine, inner[1]->Lines[1]);
    EXPECT_FLOAT_EQ(side.StartT, 0.25f);
    EXPECT_FLOAT_EQ(side.EndT, 0.5f);
}
