#include "core/Matrix4.h"
#include "core/ViewControlSettings.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "editor/UnReFunction.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PatternList.h"
#include "pattern/pieces/PlacementOnFabricAction.h"
#include "scene/Camera.h"
#include "support/DocumentFixture.h"
#include "support/EditorMouse.h"
#include "support/PatternWindowBindings.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace Sartorine;

class PlacementOnFabric : public VstTest::Document {
protected:
    Fabric* AddFabric(const char* name, bool inUse, bool textured)
    {
        Fabric* fabric = NewFabric(name);
        fabric->inUse = inUse;
        if (textured) VstTest::GiveColourTexture(fabric);
        return fabric;
    }
    Pattern* AddSquare(Fabric* fabric, float x, float size)
    {
        auto* pattern = new Pattern(
            std::vector<Vector2>{{x, 0}, {x + size, 0}, {x + size, size}, {x, size}});
        pattern->SetFabric(fabric);
        gLibrary.patterns.push_back(pattern);
        editor.patterns.push_back(pattern);
        return pattern;
    }
};

// The first fabric in use with a colour texture, in library order; 0 when
// none qualifies. The tool picks it when made and on every later call.
TEST_F(PlacementOnFabric, TakesTheFirstTexturedFabricInUse)
{
    struct Case {
        std::vector<std::pair<bool, bool>> fabrics; // in use, textured
        int expected; // among the added fabrics; -1 for none
    };
    const Case cases[] = {
        {{{true, false}, {false, true}, {true, true}, {true, true}}, 2},
        {{{true, true}, {true, true}}, 0},
        {{{false, true}, {true, false}}, -1},
        {{}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.fabrics));
        gLibrary.ClearAll();
        gLibrary.Initialize();
        const int before = gLibrary.fabricLibrary.Count();
        for (const auto& [inUse, textured] : c.fabrics) AddFabric("f", inUse, textured);
        PlacementOnFabricAction tool(&editor);
        // The library's start fabrics have no texture and never qualify.
        const int expected = c.expected < 0 ? 0 : before + c.expected;
        EXPECT_EQ(tool.fabricIndex, expected);
        EXPECT_EQ(tool.editor, &editor);
        tool.fabricIndex = -1;
        tool.SelectFirstTexturedFabric();
        EXPECT_EQ(tool.fabricIndex, expected);
    }
}

TEST_F(PlacementOnFabric, CollectsTheEditorsPiecesOfTheCurrentFabric)
{
    Fabric* plain = AddFabric("plain", true, false);
    Fabric* denim = AddFabric("denim", true, true);
    Fabric* silk = AddFabric("silk", true, true);
    Pattern* denimA = AddPattern(denim);
    Pattern* silkA = AddPattern(silk);
    Pattern* denimB = AddPattern(denim);
    AddPattern(denim, false); // in the garment, not in the editor
    AddPattern(plain);
    PlacementOnFabricAction tool(&editor);
    ASSERT_EQ(tool.CurrentFabric(), denim);

    PatternList out;
    out.push_back(silkA); // emptied first
    tool.CollectFabricPatterns(out);
    EXPECT_EQ(std::vector<Pattern*>(out.begin(), out.end()), (std::vector<Pattern*>{denimA, denimB}));

    denimB->selected = true;
    silkA->selected = true;
    PatternList selected;
    selected.push_back(silkA); // kept: the selected ones are appended
    tool.CollectSelectedFabricPatterns(selected);
    EXPECT_EQ(std::vector<Pattern*>(selected.begin(), selected.end()),
              (std::vector<Pattern*>{silkA, denimB}));

    // No pieces on a fabric without a texture to lay them on, nor past the
    // library's end.
    for (int index : {gLibrary.fabricLibrary.IndexOf(plain), gLibrary.fabricLibrary.Count(), -1}) {
        tool.fabricIndex = index;
        tool.CollectFabricPatterns(out);
        EXPECT_TRUE(out.empty()) << index;
    }
    EXPECT_EQ(tool.CurrentFabric(), nullptr);
}

TEST_F(PlacementOnFabric, WithoutAnEditorTheCheckFailsAndNothingIsCollected)
{
    AddPattern(AddFabric("denim", true, true));
    VstTest::AssertRecorder recorder;
    PlacementOnFabricAction tool(nullptr);
    EXPECT_EQ(recorder.Failures().size(), 1u);
    PatternList out;
    tool.CollectFabricPatterns(out);
    EXPECT_TRUE(out.empty());
}

// The editor keeps one tool and replaces it; the new one is bound to it and
// has picked its fabric. (The sanitizer build catches a leaked tool.)
TEST_F(PlacementOnFabric, TheEditorReplacesItsTool)
{
    AddFabric("plain", true, false);
    Fabric* denim = AddFabric("denim", true, true);
    ASSERT_EQ(editor.placementAction, nullptr);
    editor.ResetPlacementOnFabricAction();
    PlacementOnFabricAction* first = editor.placementAction;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->editor, &editor);
    EXPECT_EQ(first->CurrentFabric(), denim);
    first->fabricIndex = 0;
    editor.ResetPlacementOnFabricAction();
    ASSERT_NE(editor.placementAction, nullptr);
    EXPECT_EQ(editor.placementAction->CurrentFabric(), denim);
    delete editor.placementAction;
    editor.placementAction = nullptr;
}

TEST_F(PlacementOnFabric, TheSelectionBoxHoldsEveryPlacementOutline)
{
    Fabric* denim = AddFabric("denim", true, true);
    PatternList pieces;
    pieces.push_back(AddSquare(denim, 0, 100));
    pieces.push_back(AddSquare(denim, 300, 50));
    std::vector<Vector2> all, outline;
    for (Pattern* p : pieces) {
        p->CollectFabricOutline(outline);
        all.insert(all.end(), outline.begin(), outline.end());
    }
    ASSERT_FALSE(all.empty());
    BoundingRectangleForPlacementOnFabric box;
    EXPECT_EQ(box.handleAtPress, -1);
    EXPECT_EQ(box.handleUnderMouse, -1);
    box.Fit(pieces);
    auto byX = [](const Vector2& a, const Vector2& b) { return a.x < b.x; };
    auto byY = [](const Vector2& a, const Vector2& b) { return a.y < b.y; };
    EXPECT_FLOAT_EQ(box.minX, std::min_element(all.begin(), all.end(), byX)->x);
    EXPECT_FLOAT_EQ(box.maxX, std::max_element(all.begin(), all.end(), byX)->x);
    EXPECT_FLOAT_EQ(box.minY, std::min_element(all.begin(), all.end(), byY)->y);
    EXPECT_FLOAT_EQ(box.maxY, std::max_element(all.begin(), all.end(), byY)->y);
    // Refitting to nothing leaves no stale box.
    box.Fit(PatternList());
    EXPECT_GT(box.minX, box.maxX);
}

// Pieces lie centred on their texture origin, so the two squares overlap on
// the fabric. Half a world unit per pixel: the rotation handle of a box
// reaching up to y = 50 sits at y = 50 + 100 pixels = 100 and answers
// within 12 pixels = 6.
TEST_F(PlacementOnFabric, PicksTheTopPieceOfTheFabricOrASelectedPiecesHandle)
{
    Fabric* denim = AddFabric("denim", true, true);
    Fabric* silk = AddFabric("silk", true, true);
    Pattern* big = AddSquare(denim, 0, 100);
    Pattern* small = AddSquare(denim, 300, 50);
    Pattern* other = AddSquare(silk, 600, 200); // under every position, other fabric
    editor.camera.halfWidth = 200.0f;
    editor.camera.viewport[2] = 400;
    PlacementOnFabricAction tool(&editor);
    ASSERT_EQ(tool.CurrentFabric(), denim);

    EXPECT_EQ(tool.PickPattern({0, 0}), small);
    EXPECT_EQ(tool.PickPattern({40, 0}), big);
    EXPECT_EQ(tool.PickPattern({0, 99}), nullptr);
    EXPECT_EQ(tool.PickPattern({150, 0}), nullptr);

    big->selected = true; // outside the tool: picking itself fits the box
    struct Case {
        Vector2 position;
        Pattern* picked;
        int handle;
        int cursor;
    };
    const Case cases[] = {
        {{0, 100}, big, 8, 10},   {{5.9f, 105.9f}, big, 8, 10}, {{0, 107}, nullptr, -1, 3},
        {{7, 100}, nullptr, -1, 3}, {{40, 0}, big, -1, 3},        {{0, 0}, small, -1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position.x << ", " << c.position.y);
        EXPECT_EQ(tool.PickPattern(c.position), c.picked);
        int cursor = 3;
        small->HoverHighlight = big->HoverHighlight = true;
        other->HoverHighlight = true;
        tool.UpdateHover(c.position, cursor);
        EXPECT_EQ(tool.hoveredPattern, c.picked);
        EXPECT_EQ(tool.selectionBox.handleUnderMouse, c.handle);
        EXPECT_EQ(cursor, c.cursor);
        EXPECT_EQ(big->HoverHighlight, c.picked == big);
        EXPECT_EQ(small->HoverHighlight, c.picked == small);
        EXPECT_TRUE(other->HoverHighlight); // not on this fabric
    }
    // An unselected piece has no handle.
    big->selected = false;
    EXPECT_EQ(tool.PickPattern({0, 100}), nullptr);
}

// The tool driven through the pattern editor's mouse in the placement work
// mode, as the pattern window drives it: 1 mm a pixel, half a unit per
// half pixel, so the rotation handle sits 50 above the selection's box.
class PlacementDrag : public VstTest::DocumentWithFrame<> {
protected:
    void SetUp() override
    {
        DocumentWithFrame::SetUp();
        editor.mainFrame = &frame;
        frame.view2D = &view2D;
        frame.view3D = &view3D;
        bindings = std::make_unique<VstTest::PatternWindowBindings>();
        editor.camera.localMatrix = Matrix4();
        editor.camera.halfWidth = editor.camera.halfHeight = 500.0f;
        editor.camera.viewport[2] = editor.camera.viewport[3] = 1000;
        denim = NewFabric("Denim");
        denim->inUse = true;
        VstTest::GiveColourTexture(denim);
        silk = NewFabric("Silk");
        silk->inUse = true;
        VstTest::GiveColourTexture(silk);
        keptWorkMode = gLibrary.workMode;
        gLibrary.workMode = 3;
        editor.ResetPlacementOnFabricAction();
        tool = editor.placementAction;
    }
    void TearDown() override
    {
        PatternEditor::SetInputState(0, 0);
        gLibrary.workMode = keptWorkMode;
        bindings.reset();
        editor.ResetEditState();
        editor.ClearUndoStack();
        delete editor.placementAction;
        editor.placementAction = nullptr;
        for (Pattern* p : gLibrary.patterns) {
            p->DetachFromParent();
            while (p->referenceCount > 0) p->MinusRefer();
        }
        editor.mainFrame = nullptr;
        DocumentWithFrame::TearDown();
    }
    // A size mm square of the garment, centred at the place on its fabric
    // (its texture origin is its centre); the piece itself lies at x in
    // the pattern window, turned by the world rotation, with the grain.
    Pattern* Piece(Fabric* fabric, float x, float size, float rotation = 0.0f, float grain = 0.0f)
    {
        auto* p = new Pattern(std::vector<Vector2>{{x, 0}, {x + size, 0}, {x + size, size}, {x, size}});
        p->SetFabric(fabric);
        gLibrary.patterns.push_back(p);
        editor.patterns.push_back(p);
        editor.AddChild(p);
        ++p->referenceCount;
        if (rotation != 0.0f) p->Rotate(rotation, Vector2(x + size / 2, size / 2));
        p->grainAngle = grain;
        p->UpdateAll();
        return p;
    }
    void Press(const Vector2& at, int keys = 0) { mouse.Press(at, keys); }
    void Move(const Vector2& at, int keys = 0, int buttons = ViewButtonLeft)
    {
        mouse.Move(at, keys, buttons);
    }
    void Release(const Vector2& at, int keys = 0) { mouse.Release(at, keys); }
    void Drag(const Vector2& from, const Vector2& to, int keys = 0) { mouse.Drag(from, to, keys); }
    // The lowest and highest corners of the points.
    static std::pair<Vector2, Vector2> BoxOf(const std::vector<Vector2>& points)
    {
        Vector2 low = points.front(), high = points.front();
        for (const Vector2& p : points) {
            low = Vector2(std::min(low.x, p.x), std::min(low.y, p.y));
            high = Vector2(std::max(high.x, p.x), std::max(high.y, p.y));
        }
        return {low, high};
    }
    static std::vector<Vector2> OnFabric(Pattern* p)
    {
        std::vector<Vector2> outline;
        p->CollectFabricOutline(outline);
        return outline;
    }
    int Records(const char* name) const
    {
        int n = 0;
        for (int i = 0; i <= editor.currentUndoIndex; ++i)
            if (std::strcmp(editor.undoStack[size_t(i)]->ClassName(), name) == 0) ++n;
        return n;
    }
    static void ExpectNear(const std::vector<Vector2>& got, const std::vector<Vector2>& wanted)
    {
        ASSERT_EQ(got.size(), wanted.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].x, wanted[i].x, 1e-2f) << i;
            EXPECT_NEAR(got[i].y, wanted[i].y, 1e-2f) << i;
        }
    }

    std::unique_ptr<VstTest::PatternWindowBindings> bindings;
    VstTest::RecordingView2D view2D;
    VstTest::RecordingView3D view3D;
    Fabric* denim = nullptr;
    Fabric* silk = nullptr;
    PlacementOnFabricAction* tool = nullptr;
    int keptWorkMode = 1;
    VstTest::EditorMouse mouse{editor};
    const int& cursor = mouse.cursor;
};

// On the fabric the piece lands where it was dropped, whatever its turn in
// the pattern window and its grain; in the pattern window it stays. Undo
// and redo give the texture placement back and again.
TEST_F(PlacementDrag, ADragMovesThePieceOnTheFabricByTheMouseAndUndoGivesItBack)
{
    struct Case {
        float rotation, grain;
    } cases[] = {{0, 0}, {30, 0}, {0, 25}, {-50, 115}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rotation << " " << c.grain);
        Pattern* piece = Piece(denim, 400, 100, c.rotation, c.grain);
        const std::vector<Vector2> before = OnFabric(piece);
        const Matrix3 world = piece->GetWorldMatrix();
        const Vector2 origin = piece->textureOffset;
        const float grain = piece->grainAngle;
        const int steps = editor.currentUndoIndex;
        const size_t redraws = view3D.requests.size();

        Press({10, 10});
        EXPECT_EQ(tool->pickedPattern, piece);
        EXPECT_TRUE(piece->selected);
        Move({25, 20});
        // The dragged outline follows the mouse.
        ASSERT_EQ(tool->previewShapes.size(), 1u);
        std::vector<Vector2> preview;
        Shape2D::CollectWorldOutlinePoints(*tool->previewShapes[0], preview);
        std::vector<Vector2> moved = before;
        for (Vector2& p : moved) p = p + Vector2(15, 10);
        ExpectNear(preview, moved);
        Move({40, 30});
        Release({40, 30});

        for (Vector2& p : moved) p = p + Vector2(15, 10);
        ExpectNear(OnFabric(piece), moved);
        EXPECT_TRUE(piece->GetWorldMatrix() == world);
        EXPECT_FLOAT_EQ(piece->grainAngle, grain);
        // A selection step, then the texture step; the gesture is over.
        EXPECT_EQ(editor.currentUndoIndex, steps + 2);
        EXPECT_STREQ(editor.undoStack.back()->ClassName(), "UnReTransformTextureAndGrainLine");
        EXPECT_TRUE(tool->previewShapes.empty());
        EXPECT_EQ(tool->pickedPattern, nullptr);
        EXPECT_GT(view3D.requests.size(), redraws);

        editor.Undo();
        ExpectNear(OnFabric(piece), before);
        EXPECT_NEAR(piece->textureOffset.x, origin.x, 1e-4f);
        EXPECT_NEAR(piece->textureOffset.y, origin.y, 1e-4f);
        editor.Redo();
        ExpectNear(OnFabric(piece), moved);

        editor.patterns.Clear(false);
        editor.ClearUndoStack();
    }
}

// A press on a piece and a release on the spot move nothing and record no
// texture step; a piece of another fabric selected before is deselected.
TEST_F(PlacementDrag, AClickMovesNothingAndDeselectsPiecesOfOtherFabrics)
{
    Pattern* piece = Piece(denim, 0, 100);
    Pattern* other = Piece(silk, 300, 100);
    other->Select();
    const Vector2 origin = piece->textureOffset;
    // Shift adds to the selection, and still the other fabric's piece goes.
    Press({0, 0}, ViewKeyShift);
    Release({0, 0}, ViewKeyShift);
    EXPECT_TRUE(piece->selected);
    EXPECT_FALSE(other->IsSelected());
    EXPECT_EQ(piece->textureOffset.x, origin.x);
    EXPECT_EQ(piece->textureOffset.y, origin.y);
    EXPECT_EQ(Records("UnReTransformTextureAndGrainLine"), 0);
    EXPECT_EQ(Records("UnReSelection"), 1);
    // Pressing again on the selected piece changes no selection.
    Press({0, 0});
    Release({0, 0});
    EXPECT_EQ(Records("UnReSelection"), 1);
}

// A drag from the handle turns every selected piece about the selection's
// centre without changing the selection; Shift snaps near multiples of 45.
TEST_F(PlacementDrag, TheHandleTurnsTheSelectedPiecesAboutTheSelectionsCentre)
{
    struct Case {
        float mouseAngle; // the drag's turn about the centre
        int keys;
        float turned;
    } cases[] = {{90, 0, 90}, {43, ViewKeyShift, 45}, {30, ViewKeyShift, 30}, {-20, 0, -20}};
    Pattern* left = Piece(denim, 0, 100);
    Pattern* right = Piece(denim, 300, 60, 15);
    // On the fabric both lie about the origin; the right one sits higher.
    right->textureOffset = right->textureOffset + Vector2(0, -20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mouseAngle);
        left->Select();
        right->Select();
        const std::vector<Vector2> leftBefore = OnFabric(left), rightBefore = OnFabric(right);
        std::vector<Vector2> both = leftBefore;
        both.insert(both.end(), rightBefore.begin(), rightBefore.end());
        const auto box = BoxOf(both);
        const Vector2 centre = (box.first + box.second) * 0.5f;
        const Vector2 handle(centre.x, box.second.y + 50);
        const int selections = Records("UnReSelection");

        Press(handle, c.keys);
        EXPECT_EQ(tool->selectionBox.handleAtPress, 8);
        EXPECT_EQ(cursor, PlacementOnFabricAction::kRotateCursor);
        const float r = (handle - centre).Length();
        const float a = (90.0f + c.mouseAngle) * 0.017453292f;
        const Vector2 to = centre + Vector2(r * std::cos(a), r * std::sin(a));
        Move(to, c.keys);
        Release(to, c.keys);

        EXPECT_EQ(Records("UnReSelection"), selections);
        EXPECT_TRUE(left->selected && right->selected);
        const float t = c.turned * 0.017453292f;
        auto turn = [&](std::vector<Vector2> points) {
            for (Vector2& p : points) {
                const Vector2 d = p - centre;
                p = centre + Vector2(d.x * std::cos(t) - d.y * std::sin(t),
                                     d.x * std::sin(t) + d.y * std::cos(t));
            }
            return points;
        };
        ExpectNear(OnFabric(left), turn(leftBefore));
        ExpectNear(OnFabric(right), turn(rightBefore));
        editor.Undo();
        ExpectNear(OnFabric(left), leftBefore);
        ExpectNear(OnFabric(right), rightBefore);
    }
}

// A box on empty fabric selects the pieces of the fabric wholly inside it,
// whichever way it was drawn; one touching its edge stays out; a box
// shorter than 0.1 selects nothing. Without Shift the selection is replaced.
TEST_F(PlacementDrag, ABoxSelectsThePiecesInsideIt)
{
    Pattern* small = Piece(denim, 0, 40);   // [-20, 20] on the fabric
    Pattern* large = Piece(denim, 200, 80); // [-40, 40]
    Pattern* other = Piece(silk, 400, 10);  // inside every box, other fabric
    small->textureOffset = small->textureOffset + Vector2(-200, 0); // lies at x 180..220
    struct Case {
        const char* name;
        Vector2 from, to;
        int keys;
        bool small, large;
    } cases[] = {
        {"around the large", {-50, -50}, {50, 50}, 0, false, true},
        {"right to left", {50, 50}, {-50, -50}, 0, false, true},
        {"both", {-50, -50}, {230, 50}, 0, true, true},
        {"touching the large", {-40, -50}, {230, 50}, 0, true, false},
        {"too short", {-100, -100}, {-100.05f, -100.05f}, 0, false, false},
        {"too short with Shift", {-100, -100}, {-100.05f, -100.05f}, ViewKeyShift, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        small->Select(); // the last case keeps it
        other->Deselect();
        large->Deselect();
        Press(c.from, c.keys);
        EXPECT_TRUE(tool->boxSelecting);
        EXPECT_EQ(cursor, PlacementOnFabricAction::kBoxCursor);
        Move(c.to, c.keys);
        EXPECT_EQ(tool->boxEnd.x, c.to.x);
        Release(c.to, c.keys);
        EXPECT_EQ(small->selected, c.small);
        EXPECT_EQ(large->selected, c.large);
        EXPECT_FALSE(other->selected);
        EXPECT_FALSE(tool->boxSelecting);
    }
    // The box's selection is one step.
    const int steps = editor.currentUndoIndex;
    small->Deselect();
    large->Deselect();
    Drag({-50, -50}, {50, 50});
    EXPECT_TRUE(large->selected);
    ASSERT_EQ(editor.currentUndoIndex, steps + 1);
    editor.Undo();
    EXPECT_FALSE(large->selected);
}

// Moves with other buttons, or with Alt or Space alone, are the view's:
// they only hover, so a drag with them moves nothing.
TEST_F(PlacementDrag, NavigationMovesOnlyHover)
{
    Pattern* piece = Piece(denim, 0, 100);
    const Vector2 origin = piece->textureOffset;
    Move({0, 0}, 0, 0);
    EXPECT_EQ(tool->hoveredPattern, piece);
    EXPECT_TRUE(piece->HoverHighlight);
    Move({200, 0}, 0, 0);
    EXPECT_EQ(tool->hoveredPattern, nullptr);
    EXPECT_FALSE(piece->HoverHighlight);
    for (int keys : {int(ViewKeyAlt), int(ViewKeySpace)}) {
        Press({0, 0});
        Move({30, 0}, keys);
        EXPECT_TRUE(tool->previewShapes.empty()) << keys;
        EXPECT_EQ(tool->hoveredPattern, piece) << keys;
        Move({0, 0}, keys);
        Release({0, 0}, keys);
    }
    EXPECT_EQ(piece->textureOffset.x, origin.x);
}

// The tool's picked and hovered pieces go with the piece: a deleted piece,
// an undo or the editor's reset leave no pointer behind.
TEST_F(PlacementDrag, ADeletedPieceLeavesNoPickBehind)
{
    Pattern* piece = Piece(denim, 0, 100);
    Pattern* kept = Piece(denim, 300, 40);
    kept->textureOffset = kept->textureOffset + Vector2(300, 0);
    Press({0, 0});
    Move({10, 0});
    ASSERT_EQ(tool->pickedPattern, piece);
    ASSERT_EQ(tool->hoveredPattern, piece);
    ASSERT_FALSE(tool->previewShapes.empty());
    // Deleting another piece keeps the gesture.
    editor.DeletePatternWithUndo(kept);
    EXPECT_EQ(tool->pickedPattern, piece);
    editor.DeletePatternWithUndo(piece);
    EXPECT_EQ(tool->pickedPattern, nullptr);
    EXPECT_EQ(tool->hoveredPattern, nullptr);
    EXPECT_TRUE(tool->previewShapes.empty());
    // The release of that drag changes nothing.
    const int steps = editor.currentUndoIndex;
    Release({10, 0});
    EXPECT_EQ(editor.currentUndoIndex, steps);

    editor.Undo(); // the piece is back
    Move({0, 0}, 0, 0);
    ASSERT_EQ(tool->hoveredPattern, piece);
    editor.ResetEditState();
    EXPECT_EQ(tool->hoveredPattern, nullptr);
}

// No paint between the mouse events: the press that selects a piece fits
// the box its handle hangs from, and the turn refits it for the next press.
TEST_F(PlacementDrag, APieceJustSelectedTurnsByItsHandleBeforeAnyPaint)
{
    Pattern* piece = Piece(denim, 0, 100);
    Pattern* other = Piece(denim, 300, 40);
    other->textureOffset = other->textureOffset + Vector2(300, 0);
    // A turn of 45 degrees about the handle's box centre, twice.
    for (int turn = 0; turn < 2; ++turn) {
        SCOPED_TRACE(turn);
        Press({0, 0});
        Release({0, 0});
        ASSERT_TRUE(piece->selected);
        ASSERT_FALSE(other->selected);
        const std::vector<Vector2> before = OnFabric(piece);
        const auto box = BoxOf(before);
        const Vector2 centre = (box.first + box.second) * 0.5f;
        const Vector2 handle(centre.x, box.second.y + 50);
        Press(handle);
        EXPECT_EQ(tool->selectionBox.handleAtPress, 8);
        EXPECT_EQ(cursor, PlacementOnFabricAction::kRotateCursor);
        const float r = (handle - centre).Length();
        const Vector2 to = centre + Vector2(-r * std::sqrt(0.5f), r * std::sqrt(0.5f));
        Move(to);
        Release(to);
        std::vector<Vector2> turned = before;
        for (Vector2& p : turned) {
            const Vector2 d = (p - centre) * std::sqrt(0.5f);
            p = centre + Vector2(d.x - d.y, d.x + d.y);
        }
        ExpectNear(OnFabric(piece), turned);
    }
    EXPECT_EQ(Records("UnReTransformTextureAndGrainLine"), 2);
}

TEST(PlacementTiles, WholeTilesCoverUpTo10000Millimetres)
{
    EXPECT_FLOAT_EQ(PlacementOnFabricAction::TileExtent(300.0f), 9900.0f);
    EXPECT_FLOAT_EQ(PlacementOnFabricAction::TileExtent(250.0f), 10000.0f);
    EXPECT_FLOAT_EQ(PlacementOnFabricAction::TileExtent(1.0f), 10000.0f);
    EXPECT_FLOAT_EQ(PlacementOnFabricAction::TileExtent(20000.0f), 0.0f);
}

} // namespace
