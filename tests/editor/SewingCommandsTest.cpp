// The pattern window's sewing commands run on the editor: outline stitches
// and decorations around the selected shapes, the selection collectors, the
// sewing-style direction and side of seams, and seam taping in the taping
// tool on a built cloth; each change one undo step.
#include "cloth/ClothController.h"
#include "core/ViewControlSettings.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "editor/UnReAddOuterLineStitch.h"
#include "editor/UnReSeamTaping.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/seams/SeamLine.h"
#include "sewing/OuterLineStitchShape2D.h"
#include "sewing/SeamLinePair.h"
#include "sewing/SeamLineStitchShape2DPair.h"
#include "support/DocumentFixture.h"
#include "support/EditorMouse.h"
#include "support/RebuildingView.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace Sartorine;

namespace {

std::vector<Vector2> SewingRect(float x, float y, float w, float h)
{
    return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
}

class SewingCommands : public VstTest::DocumentWithFrame<> {
protected:
    void SetUp() override
    {
        DocumentWithFrame::SetUp();
        frame.view3D = &view3D;
        editor.mainFrame = &frame;
        keptBindings = gLibrary.viewControl;
        gLibrary.viewControl = &bindings;
        bindings.popupMenuMouse = ViewButtonRight;
        bindings.panningMouse = bindings.panningSubMouse = ViewButtonMiddle;
        bindings.zoomMouse = ViewButtonMiddle;
        bindings.zoomKey1 = ViewKeyAlt;
        // Half a millimetre per view unit: a 4 mm pick radius.
        editor.camera.halfWidth = editor.camera.halfHeight = 500.0f;
        editor.camera.viewport[2] = editor.camera.viewport[3] = 1000;
        fabric = NewFabric("SewingCommandsFabric");
    }
    void TearDown() override
    {
        PatternEditor::SetInputState(0, 0);
        VstTest::RebuildingView::Clear();
        editor.ResetEditState();
        editor.ClearUndoStack();
        for (SeamLinePair* pair : editor.seamLinePairs) delete pair;
        editor.seamLinePairs.elements.clear();
        for (Pattern* p : editor.patterns) {
            p->DetachFromParent();
            p->virtualSeamPointPairs.Clear(true);
            p->ClearSegments();
            while (p->referenceCount > 0) p->MinusRefer();
        }
        editor.segmentSets.Clear(true);
        editor.syncFlag = false;
        // Its faces are listed in the store, which goes first.
        editor.stitchTemplate.reset();
        editor.mainFrame = nullptr;
        frame.view3D = nullptr;
        gLibrary.viewControl = keptBindings;
        DocumentWithFrame::TearDown();
    }

    Pattern* Piece(float x, float y, float w = 100, float h = 100)
    {
        return VstTest::AddRectanglePattern(editor, fabric, x, y, w, h);
    }
    // An inner shape the pattern owns, as one read from a file.
    Shape2D* Inner(Pattern* pattern, float x, float y)
    {
        auto* s = new Shape2D(SewingRect(x, y, 20, 20), std::vector<int>(4, 0), nullptr, true, false);
        pattern->innerShapes.push_back(s);
        pattern->ownedInnerShapes.push_back(s);
        pattern->ownedInnerShapes.ownsElements = true;
        pattern->AddChild(s);
        return s;
    }
    SeamLinePair* Sew(Pattern* a, int la, Pattern* b, int lb)
    {
        auto* pair = new SeamLinePair;
        const Vector3 red(1, 0, 0);
        pair->firstLine.SetWithColor(a, red, a->Lines[size_t(la)], a->Lines[size_t(la)], 0.0f, 1.0f, true);
        pair->secondLine.SetWithColor(b, red, b->Lines[size_t(lb)], b->Lines[size_t(lb)], 1.0f, 0.0f, false);
        editor.seamLinePairs.push_back(pair);
        return pair;
    }
    // A stitch along the shape's first line, selected or not, that the shape
    // owns.
    OuterLineStitchShape2D* Stitch(Shape2D* shape, bool selected)
    {
        auto* stitch = new OuterLineStitchShape2D();
        stitch->Set(shape, shape->Lines[0], shape->Lines[0], 0.0f, 1.0f, true);
        if (selected) stitch->Select();
        shape->OuterLineStitches.push_back(stitch);
        shape->OwnedOuterLineStitches.push_back(stitch);
        return stitch;
    }
    SeamLineStitchShape2DPair* StitchPair(SeamLinePair* pair, bool selected)
    {
        auto* stitch = new SeamLineStitchShape2DPair();
        stitch->seamPair = pair;
        if (selected) stitch->Select();
        pair->stitchPairs.push_back(stitch);
        pair->ownedStitchPairs.push_back(stitch);
        return stitch;
    }
    // The cloth built from the editor's patterns with its solver data, the
    // current garment.
    ClothController* Cloth()
    {
        // Meshed as a sync meshes them, so that the lines know their springs.
        if (!editor.ValidateAndBuildSeams()) return nullptr;
        view3D.RebuildClothController(&editor);
        editor.MarkSynchronised();
        ClothController* cloth = gLibrary.currentClothController;
        if (cloth) cloth->BuildSimulationData({});
        return cloth;
    }
    // The springs' taping marks along a line.
    static std::vector<bool> SpringTaping(const ClothController& cloth, const Line& line)
    {
        std::vector<bool> out;
        for (uint32_t s : line.springIndices)
            out.push_back(s < cloth.springs.size() && cloth.springs[s].lineSpring);
        return out;
    }
    static std::vector<bool> Taped(const Shape2D& shape)
    {
        std::vector<bool> out;
        for (const Line* line : shape.Lines) out.push_back(line->seamTaping);
        return out;
    }
    size_t Steps() const { return editor.undoStack.size(); }

    VstTest::RebuildingView view3D;
    ViewControlSettings bindings;
    ViewControlSettings* keptBindings = nullptr;
    Fabric* fabric = nullptr;
    VstTest::AssertRecorder recorder;
    VstTest::ScriptedMessages messages;
};

} // namespace

// The command's two steps: a stitch with the template's look and a default
// decoration around each selected shape's whole outline, from its first
// line; the decorations end selected; each step undone and redone alone.
TEST_F(SewingCommands, OutlineStitchesAndDecorationsGoAroundEachSelectedShape)
{
    Pattern* p = Piece(0, 0);
    Shape2D* inner = Inner(p, 30, 30);
    Piece(300, 0); // not selected: nothing for it
    p->SelectAllPointsAndLines();
    inner->SelectAllPointsAndLines();
    editor.StitchTemplate().pitch = 7.5f;

    editor.CreateStitchesOnSelectedShapes();
    ASSERT_EQ(Steps(), 2u);
    editor.StitchTemplate().pitch = 2.0f; // later changes do not reach them
    for (Shape2D* shape : {static_cast<Shape2D*>(p), inner}) {
        ASSERT_EQ(shape->OuterLineStitches.size(), 1u);
        ASSERT_EQ(shape->ThickLines.size(), 1u);
        const OuterLineStitchShape2D& stitch = *shape->OuterLineStitches[0];
        const ThickParametricLine& decoration = *shape->ThickLines[0];
        for (const ParametricLine* stretch : {static_cast<const ParametricLine*>(&stitch),
                                              static_cast<const ParametricLine*>(&decoration)}) {
            EXPECT_EQ(stretch->OwnerShape, shape);
            EXPECT_EQ(stretch->StartLine, shape->Lines[0]);
            EXPECT_EQ(stretch->StartT, 0.0f);
            EXPECT_EQ(stretch->EndLine, shape->Lines[shape->Lines.size() - 1]);
            EXPECT_EQ(stretch->EndT, 1.0f);
            EXPECT_TRUE(stretch->Forward);
            EXPECT_TRUE(stretch->IsWholeOutline());
        }
        EXPECT_EQ(stitch.pitch, 7.5f);
        EXPECT_FALSE(shape->OuterLineStitches[0]->IsSelected());
        EXPECT_TRUE(shape->ThickLines[0]->IsSelected());
        EXPECT_EQ(decoration.kind, KindThickParametricLine);
        EXPECT_EQ(decoration.Style, uint32_t(ThickParametricLine::Plain));
    }
    EXPECT_FALSE(p->HasSelection(false));
    EXPECT_EQ(editor.patterns[1]->OuterLineStitches.size(), 0u);

    editor.Undo();
    EXPECT_TRUE(p->ThickLines.empty());
    EXPECT_EQ(p->OuterLineStitches.size(), 1u);
    EXPECT_TRUE(p->OuterLineStitches[0]->IsSelected());
    editor.Undo();
    EXPECT_TRUE(p->OuterLineStitches.empty());
    EXPECT_TRUE(inner->OuterLineStitches.empty());
    EXPECT_TRUE(p->HasSelection(false));
    editor.Redo();
    editor.Redo();
    EXPECT_EQ(p->OuterLineStitches.size(), 1u);
    EXPECT_EQ(inner->ThickLines.size(), 1u);
}

// Stitches a shape has stay before the new one; undo takes only the new one.
// The new stitch has its path and cells at once.
TEST_F(SewingCommands, ANewStitchGoesAfterTheShapesOwnAndUndoTakesOnlyIt)
{
    Pattern* p = Piece(0, 0);
    OuterLineStitchShape2D* own = Stitch(p, false);
    p->SelectAllPointsAndLines();
    editor.AddOuterLineStitchesToSelectedShapes();
    ASSERT_EQ(p->OuterLineStitches.size(), 2u);
    EXPECT_EQ(p->OuterLineStitches[0], own);
    OuterLineStitchShape2D* added = p->OuterLineStitches[1];
    EXPECT_TRUE(added->IsSelected());
    EXPECT_FALSE(added->pathEdges.empty());
    EXPECT_FALSE(added->cells.empty());
    editor.Undo();
    ASSERT_EQ(p->OuterLineStitches.size(), 1u);
    EXPECT_EQ(p->OuterLineStitches[0], own);
    // Nothing selected: no step.
    editor.DeselectEverything();
    const size_t before = Steps();
    editor.AddOuterLineStitchesToSelectedShapes();
    editor.AddOuterLineDecorStitchesToSelectedShapes();
    EXPECT_EQ(Steps(), before);
}

// A record dropped while its stitches are in the model hands them to the
// shape, which deletes them with itself; one dropped undone deletes its own.
// Each stitch is deleted once (the sanitizer build checks the rest).
TEST_F(SewingCommands, DroppedAdditionsLeaveEachStitchWithOneOwner)
{
    Pattern* p = Piece(0, 0);
    p->SelectAllPointsAndLines();
    editor.AddOuterLineStitchesToSelectedShapes();
    p->SelectAllPointsAndLines();
    editor.AddOuterLineStitchesToSelectedShapes();
    p->SelectAllPointsAndLines();
    editor.AddOuterLineDecorStitchesToSelectedShapes();
    ASSERT_EQ(p->OuterLineStitches.size(), 2u);
    const unsigned appliedId = p->OuterLineStitches[0]->id;
    const unsigned undoneId = p->OuterLineStitches[1]->id;
    const unsigned decorationId = p->ThickLines[0]->id;
    editor.Undo(); // the decoration
    editor.Undo(); // the second stitch
    ASSERT_EQ(p->OuterLineStitches.size(), 1u);

    editor.ClearUndoStack();
    EXPECT_TRUE(VstTest::IsAlive(int(appliedId)));
    EXPECT_FALSE(VstTest::IsAlive(int(undoneId)));
    EXPECT_FALSE(VstTest::IsAlive(int(decorationId)));
    ASSERT_EQ(p->OuterLineStitches.size(), 1u);
    EXPECT_NE(std::find(p->OwnedOuterLineStitches.begin(), p->OwnedOuterLineStitches.end(),
                        p->OuterLineStitches[0]),
              p->OwnedOuterLineStitches.end());

    // The whole garment goes the way a new garment takes it.
    p->SelectAllPointsAndLines();
    editor.AddOuterLineStitchesToSelectedShapes();
    const unsigned lastId = p->OuterLineStitches[1]->id;
    editor.ClearAll();
    editor.stitchTemplate.reset();
    // The program's holders gave theirs back; the fixture's goes before the
    // store deletes the pattern.
    VstTest::ReleaseFixtureHolds();
    gLibrary.ClearAll();
    EXPECT_FALSE(VstTest::IsAlive(int(appliedId)));
    EXPECT_FALSE(VstTest::IsAlive(int(lastId)));
}

// A stitch pair added to a seam: undo and redo exchange the pair's list;
// dropped applied, the pair keeps it; dropped undone, the record deletes it.
TEST_F(SewingCommands, SeamStitchPairAdditionExchangesThePairsList)
{
    Pattern* a = Piece(0, 0);
    Pattern* b = Piece(300, 0);
    SeamLinePair* pair = Sew(a, 1, b, 3);
    SeamLineStitchShape2DPair* own = StitchPair(pair, false);
    for (const bool undone : {false, true}) {
        SCOPED_TRACE(undone ? "dropped undone" : "dropped applied");
        const SeamLineStitchShape2DPairList before = pair->stitchPairs;
        auto* added = new SeamLineStitchShape2DPair();
        added->seamPair = pair;
        pair->stitchPairs.push_back(added);
        const unsigned id = added->id;
        auto* record = new UnReAddSeamLineStitchPair(&editor, before, added, {}, {});
        editor.AddUndo(record);
        a->UpdateLevel = b->UpdateLevel = 0;
        EXPECT_EQ(record->StampUpdateLevel(), 7);
        EXPECT_EQ(a->UpdateLevel, 7);
        EXPECT_EQ(b->UpdateLevel, 7);
        editor.Undo();
        EXPECT_EQ(pair->stitchPairs.elements, before.elements);
        editor.Redo();
        ASSERT_EQ(pair->stitchPairs.size(), before.size() + 1);
        EXPECT_EQ(pair->stitchPairs[before.size()], added);
        if (undone) editor.Undo();
        editor.ClearUndoStack();
        EXPECT_EQ(VstTest::IsAlive(int(id)), !undone);
        EXPECT_EQ(pair->stitchPairs[0], own);
    }
    EXPECT_EQ(pair->stitchPairs.size(), 2u);
}

// What each collector appends, in its order, after what the vector held.
TEST_F(SewingCommands, CollectorsAppendTheSelectionInTheirOrder)
{
    struct Built {
        Pattern* a;
        Pattern* b;
        Shape2D* innerA;
        OuterLineStitchShape2D* stitchA;
        OuterLineStitchShape2D* stitchInner;
        SeamLinePair* pair0;
        SeamLinePair* pair1;
        SeamLineStitchShape2DPair* stitchPair1;
    };
    struct Case {
        const char* name;
        std::function<void(Built&)> select;
        std::function<std::vector<Element*>(Built&)> selected;
        std::function<std::vector<Element*>(Built&)> stitches;
    };
    const std::vector<Case> cases = {
        {"nothing selected", [](Built&) {}, [](Built&) { return std::vector<Element*>{}; },
         [](Built&) { return std::vector<Element*>{}; }},
        {"a selected outline brings its selected inner shape, not its stitch",
         [](Built& m) {
             m.a->SelectAllPointsAndLines();
             m.innerA->SelectAllPointsAndLines();
             m.stitchA->Select();
         },
         [](Built& m) { return std::vector<Element*>{m.a, m.innerA}; },
         [](Built& m) { return std::vector<Element*>{m.stitchA}; }},
        {"an unselected pattern gives its selected stitch",
         [](Built& m) {
             m.stitchA->Select();
             m.stitchInner->Select();
         },
         [](Built& m) { return std::vector<Element*>{m.stitchA, m.stitchInner}; },
         [](Built& m) { return std::vector<Element*>{m.stitchA, m.stitchInner}; }},
        {"patterns, then seam pairs with the stitch pairs of any pair",
         [](Built& m) {
             m.pair1->Select();
             m.stitchPair1->Select();
             m.pair0->Select();
             m.b->SelectAllPointsAndLines();
         },
         [](Built& m) {
             return std::vector<Element*>{m.b, m.pair0, m.pair1, m.stitchPair1};
         },
         [](Built& m) { return std::vector<Element*>{m.stitchPair1}; }},
    };
    Built m{};
    m.a = Piece(0, 0);
    m.b = Piece(300, 0);
    m.innerA = Inner(m.a, 30, 30);
    m.stitchA = Stitch(m.a, false);
    m.stitchInner = Stitch(m.innerA, false);
    m.pair0 = Sew(m.a, 1, m.b, 3);
    m.pair1 = Sew(m.a, 3, m.b, 1);
    m.stitchPair1 = StitchPair(m.pair1, false);
    Element sentinel;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor.DeselectEverything();
        c.select(m);
        std::vector<Element*> got{&sentinel};
        editor.CollectSelected(got);
        std::vector<Element*> want{&sentinel};
        for (Element* e : c.selected(m)) want.push_back(e);
        EXPECT_EQ(got, want);
        got = {&sentinel};
        editor.CollectSelectedStitches(got);
        want = {&sentinel};
        for (Element* e : c.stitches(m)) want.push_back(e);
        EXPECT_EQ(got, want);
    }
    editor.DeselectEverything();
}

// The style direction turns over on the selected seam lines of selected
// pairs only, first before second; undo restores exactly.
TEST_F(SewingCommands, StyleDirectionTurnsOnSelectedSeamLinesOfSelectedPairs)
{
    Pattern* a = Piece(0, 0);
    Pattern* b = Piece(300, 0);
    SeamLinePair* both = Sew(a, 1, b, 3);
    SeamLinePair* firstOnly = Sew(a, 2, b, 0);
    SeamLinePair* unselected = Sew(a, 0, b, 2);
    both->Select();
    firstOnly->firstLine.Select();
    firstOnly->secondLine.Reversed = true;

    editor.ReverseSewingStyleDirection();
    ASSERT_EQ(Steps(), 1u);
    EXPECT_TRUE(both->firstLine.Reversed);
    EXPECT_TRUE(both->secondLine.Reversed);
    EXPECT_TRUE(firstOnly->firstLine.Reversed);
    EXPECT_TRUE(firstOnly->secondLine.Reversed); // left as it was
    EXPECT_FALSE(unselected->firstLine.Reversed);
    editor.Undo();
    EXPECT_FALSE(both->firstLine.Reversed);
    EXPECT_FALSE(both->secondLine.Reversed);
    EXPECT_FALSE(firstOnly->firstLine.Reversed);
    EXPECT_TRUE(firstOnly->secondLine.Reversed);
    editor.Redo();
    EXPECT_TRUE(both->secondLine.Reversed);

    // Nothing selected: nothing changes, nothing is recorded.
    editor.DeselectEverything();
    editor.ReverseSewingStyleDirection();
    EXPECT_EQ(Steps(), 1u);
}

// The side comes from the current seam line of the current pair and goes to
// every selected pair; a current line of another pair does nothing; the step
// is recorded whenever a pair was selected.
TEST_F(SewingCommands, SeamSideFollowsTheCurrentSeamLineOfTheCurrentPair)
{
    Pattern* a = Piece(0, 0);
    Pattern* b = Piece(300, 0);
    SeamLinePair* p0 = Sew(a, 1, b, 3);
    SeamLinePair* p1 = Sew(a, 2, b, 0);
    p0->Select();
    p1->Select();

    // A seam line that is not one of the current pair's.
    editor.seamLinePairs.pickedPair = p0;
    editor.seamLinePairs.pickedLine = &p1->secondLine;
    editor.SetSewingSideOfSelectedSeams();
    EXPECT_EQ(Steps(), 0u);
    editor.seamLinePairs.pickedPair = nullptr;
    editor.seamLinePairs.pickedLine = nullptr;
    editor.SetSewingSideOfSelectedSeams();
    EXPECT_EQ(Steps(), 0u);

    editor.seamLinePairs.pickedPair = p0;
    editor.seamLinePairs.pickedLine = &p0->secondLine;
    editor.SetSewingSideOfSelectedSeams();
    ASSERT_EQ(Steps(), 1u);
    EXPECT_EQ(p0->styleSide, 1);
    EXPECT_EQ(p1->styleSide, 1);
    editor.Undo();
    EXPECT_EQ(p0->styleSide, 0);
    EXPECT_EQ(p1->styleSide, 0);
    editor.Redo();
    EXPECT_EQ(p1->styleSide, 1);

    // Every pair already on that side: still one step.
    editor.seamLinePairs.pickedPair = p0;
    editor.seamLinePairs.pickedLine = &p0->secondLine;
    editor.SetSewingSideOfSelectedSeams();
    EXPECT_EQ(Steps(), 2u);
    EXPECT_EQ(p0->styleSide, 1);
}

// The taping tool on a built cloth: each release tapes the selected outline
// lines in the lines and the cloth's springs along them; taped lines record
// nothing more; Delete in the tool untapes and deletes no line.
TEST_F(SewingCommands, TapingToolTapesTheSelectedLinesInTheCloth)
{
    Pattern* a = Piece(0, 0);
    Pattern* b = Piece(300, 0);
    ClothController* cloth = Cloth();
    ASSERT_NE(cloth, nullptr);
    ASSERT_EQ(a->clothController, cloth);
    ASSERT_FALSE(a->Lines[0]->springIndices.empty());
    const std::vector<bool> none(a->Lines[0]->springIndices.size(), false);
    const std::vector<bool> all(a->Lines[0]->springIndices.size(), true);
    ASSERT_EQ(SpringTaping(*cloth, *a->Lines[0]), none);

    editor.SetToolMode(41);
    VstTest::EditorMouse mouse(editor);
    mouse.Press({50, 0});
    mouse.Release({50, 0});
    ASSERT_EQ(Steps(), 1u);
    EXPECT_EQ(Taped(*a), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(SpringTaping(*cloth, *a->Lines[0]), all);
    EXPECT_EQ(SpringTaping(*cloth, *a->Lines[2]), none);
    EXPECT_EQ(Taped(*b), (std::vector<bool>(4, false)));

    // Adding the top line with Shift: only it is new.
    mouse.Press({50, 100}, ViewKeyShift);
    mouse.Release({50, 100}, ViewKeyShift);
    ASSERT_EQ(Steps(), 2u);
    EXPECT_EQ(Taped(*a), (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(SpringTaping(*cloth, *a->Lines[2]), all);
    // Both already taped: nothing recorded.
    mouse.Press({50, 100}, ViewKeyShift);
    mouse.Release({50, 100}, ViewKeyShift);
    EXPECT_EQ(Steps(), 2u);

    editor.Undo();
    EXPECT_EQ(Taped(*a), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(SpringTaping(*cloth, *a->Lines[2]), none);
    editor.Redo();
    EXPECT_EQ(SpringTaping(*cloth, *a->Lines[2]), all);

    // Untaping a mix of the top (taped) and the right (untaped) line.
    editor.DeselectEverything();
    a->Lines[1]->selected = a->Lines[2]->selected = true;
    a->SyncSelectedFlag();
    const size_t linesBefore = a->Lines.size();
    editor.DeleteSelection();
    ASSERT_EQ(Steps(), 3u);
    EXPECT_EQ(a->Lines.size(), linesBefore);
    EXPECT_EQ(Taped(*a), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(SpringTaping(*cloth, *a->Lines[2]), none);
    ASSERT_EQ(editor.tapingChanges.size(), 1u);
    EXPECT_EQ(editor.tapingChanges.begin()->second, (std::vector<Line*>{a->Lines[2]}));
    // Nothing taped among the selected lines: no step.
    a->Lines[2]->selected = false;
    editor.DeleteSelection();
    EXPECT_EQ(Steps(), 3u);
}

// A pattern outside the current cloth gets the taping on its lines only; the
// undo of a step over it and a cloth pattern puts each shape's own springs
// back (the cloth pattern listed second in the selection).
TEST_F(SewingCommands, TapingUndoWritesEachShapeIntoItsOwnCloth)
{
    Pattern* outside = new Pattern(SewingRect(300, 0, 100, 100));
    outside->SetFabric(fabric);
    outside->particleDistance = 10.0f;
    Pattern* a = Piece(0, 0);
    ClothController* cloth = Cloth();
    ASSERT_NE(cloth, nullptr);
    ASSERT_FALSE(a->Lines[0]->springIndices.empty());
    VstTest::HoldInGarment(editor, outside);
    outside->UpdateAll();
    ASSERT_EQ(outside->clothController, nullptr);
    ASSERT_LT(outside->id, a->id);
    const std::vector<bool> all(a->Lines[0]->springIndices.size(), true);
    const std::vector<bool> none(a->Lines[0]->springIndices.size(), false);
    const std::vector<DeforSartorSpring> springsBefore = cloth->springs;

    outside->Lines[0]->selected = true;
    outside->SyncSelectedFlag();
    a->Lines[0]->selected = true;
    a->SyncSelectedFlag();
    editor.SetSeamTaping(true);
    ASSERT_EQ(Steps(), 1u);
    EXPECT_TRUE(outside->Lines[0]->seamTaping);
    EXPECT_EQ(SpringTaping(*cloth, *a->Lines[0]), all);
    // Only a's springs changed.
    size_t changed = 0;
    for (size_t s = 0; s < cloth->springs.size(); ++s)
        if (cloth->springs[s].lineSpring != springsBefore[s].lineSpring) ++changed;
    EXPECT_EQ(changed, a->Lines[0]->springIndices.size());

    editor.Undo();
    EXPECT_FALSE(outside->Lines[0]->seamTaping);
    EXPECT_FALSE(a->Lines[0]->seamTaping);
    EXPECT_EQ(SpringTaping(*cloth, *a->Lines[0]), none);
    editor.Redo();
    EXPECT_EQ(SpringTaping(*cloth, *a->Lines[0]), all);
    EXPECT_TRUE(outside->Lines[0]->seamTaping);
}
