// The pattern window's mouse state machine driven through its three entry
// operations with set buttons and modifiers: which presses reach the mode
// tables, the cursors and redraw answers, the context click and the
// selection step with its mirrored-selection rollback, and the drawing
// tools' points and shapes.
#include "core/Geometry2D.h"
#include "core/ViewControlSettings.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "editor/UnReFunction.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/Point.h"
#include "pattern/pieces/Pattern.h"
#include "scene/DrawContext.h"
#include "sewing/SeamLinePair.h"
#include "support/DocumentFixture.h"
#include "support/EditorGarment.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Sartorine;

namespace {

constexpr int L = ViewButtonLeft;
constexpr int R = ViewButtonRight;
constexpr int M = ViewButtonMiddle;
constexpr int kShift = ViewKeyShift;
constexpr int kAlt = ViewKeyAlt;

Vector2 WorldPoint(Shape2D* shape, size_t i)
{
    return TransformPoint2D(shape->GetWorldMatrix(), shape->Points[i]->position);
}

class PatternEditorMouse : public VstTest::DocumentWithFrame<> {
protected:
    void SetUp() override
    {
        DocumentWithFrame::SetUp();
        editor.mainFrame = &frame;
        keptBindings = gLibrary.viewControl;
        keptWorkMode = gLibrary.workMode;
        gLibrary.viewControl = &bindings;
        bindings.panningMouse = M;
        bindings.panningSubMouse = M;
        bindings.popupMenuMouse = R;
        bindings.zoomKey1 = kAlt;
        bindings.zoomMouse = M;
        bindings.zoomIncrement = 0.35f;
        // Half a millimetre per view unit: a 4 mm pick radius.
        editor.camera.halfWidth = 500.0f;
        editor.camera.halfHeight = 500.0f;
        editor.camera.viewport[2] = editor.camera.viewport[3] = 1000;
        fabric = NewFabric("MouseFabric");
        cursor = -1;
    }
    void TearDown() override
    {
        PatternEditor::SetInputState(0, 0);
        gLibrary.workMode = keptWorkMode;
        gLibrary.viewControl = keptBindings;
        editor.ResetEditState();
        editor.ClearUndoStack();
        VstTest::ReleaseEditorPatterns(editor);
        editor.mainFrame = nullptr;
        DocumentWithFrame::TearDown();
    }

    Pattern* GarmentPattern(float x, float y, float w = 100, float h = 100)
    {
        return VstTest::AddRectanglePattern(editor, fabric, x, y, w, h);
    }

    // A fresh document with one 100 mm square at the origin, in the mode;
    // for the rows of a table.
    Pattern* FreshPattern(int mode)
    {
        TearDown();
        SetUp();
        Pattern* p = GarmentPattern(0, 0);
        editor.SetToolMode(mode);
        return p;
    }

    // A fresh square selected by a click in the transform mode, the box
    // fitted to it and the pivot at its centre, as the window's drawing
    // leaves them before the pointer reaches a handle.
    Pattern* SelectedInTheBox()
    {
        Pattern* p = FreshPattern(PatternEditor::TransformMode);
        Click({50, 50});
        std::vector<Shape2D*> editable{p};
        editor.transformBox.FitShapes(editable);
        editor.pivot = editor.dragPivot = editor.transformBox.Pivot = editor.transformBox.Centre();
        return p;
    }

    void Press(const Vector2& at, int buttons = L, int keys = 0, bool twice = false)
    {
        PatternEditor::SetInputState(buttons, keys);
        const float screen[2] = {at.x, at.y};
        editor.MousePress(0, at, cursor, twice, screen);
    }
    bool Move(const Vector2& at, int buttons = L, int keys = 0)
    {
        PatternEditor::SetInputState(buttons, keys);
        return editor.MouseMove(0, at, Vector2(), buttons != 0, cursor);
    }
    int Release(const Vector2& at, int buttons = L, int keys = 0)
    {
        PatternEditor::SetInputState(buttons, keys);
        const int code = editor.MouseRelease(at);
        PatternEditor::SetInputState(0, keys);
        return code;
    }
    // A click: press and release at one place.
    int Click(const Vector2& at, int buttons = L, int keys = 0)
    {
        Press(at, buttons, keys);
        return Release(at, buttons, keys);
    }
    void Draw(int mode, const std::vector<Vector2>& clicks)
    {
        editor.SetToolMode(mode);
        for (const Vector2& c : clicks) Click(c);
    }
    // The kept preview copies against copies built afresh for the drag
    // under way (the copies are rebuilt in place).
    void ExpectPreviewLikeAFreshOne(int kind)
    {
        std::vector<Vector2> kept;
        for (Shape2D* s : editor.previewShapes)
            for (size_t i = 0; i < s->Points.size(); ++i) kept.push_back(WorldPoint(s, i));
        editor.BeginTransformPreview();
        const Vector2 offset = editor.currentPoint - editor.pressPoint;
        Vector2 value = offset;
        if (kind == 1) {
            const Vector2 now = editor.currentPoint - editor.dragPivot;
            const Vector2 start = editor.pressPoint - editor.dragPivot;
            value = Vector2(GetAngleDegrees2D(now.x, now.y) - GetAngleDegrees2D(start.x, start.y), 0);
        } else if (kind != 0) {
            value = editor.transformBox.ComputeScaleForHandle(kind, offset);
        }
        editor.PreviewTransform(kind, 0, value);
        std::vector<Vector2> fresh;
        for (Shape2D* s : editor.previewShapes)
            for (size_t i = 0; i < s->Points.size(); ++i) fresh.push_back(WorldPoint(s, i));
        ASSERT_EQ(kept.size(), fresh.size());
        for (size_t i = 0; i < kept.size(); ++i) {
            EXPECT_NEAR(kept[i].x, fresh[i].x, 1e-3) << i;
            EXPECT_NEAR(kept[i].y, fresh[i].y, 1e-3) << i;
        }
    }

    int SelectionRecords() const
    {
        int n = 0;
        for (UnReFunction* r : editor.undoStack)
            if (r && std::strcmp(r->ClassName(), "UnReSelection") == 0) ++n;
        return n;
    }

    ViewControlSettings bindings;
    ViewControlSettings* keptBindings = nullptr;
    int keptWorkMode = 1;
    Fabric* fabric = nullptr;
    int cursor = -1;
    VstTest::AssertRecorder recorder;
    VstTest::ScriptedMessages messages;
};

// Press, move and release scripts per mode: which gestures reach the mode
// table (drawn points), the cursor written back and the move's redraw answer.
TEST_F(PatternEditorMouse, ScriptsReachTheModeTablesOnlyWithThePlainLeftButton)
{
    struct Case {
        const char* label;
        int mode;
        int workMode;
        int pressButtons, pressKeys;
        int moveButtons; // 0: a hover move
        size_t drawn;
        int cursor;
        bool redraw;
    };
    const Case cases[] = {
        {"polygon click", 0, 1, L, 0, 0, 1, 14, true},
        {"right press stays out", 0, 1, R, 0, -1, 0, -1, false},
        {"middle press pans", 0, 1, M, 0, -1, 0, 1, false},
        {"Alt alone stays out", 0, 1, L, kAlt, -1, 0, -1, false},
        {"placement work takes the mouse", 0, 3, L, 0, 0, 0, -1, true},
        {"rectangle drag", 1, 1, L, 0, L, 4, 16, true},
        {"square drag", 4, 1, L, kShift, L, 4, 17, true},
        {"circle", 15, 1, L, 0, 0, 1, 26, true},
        {"inner circle", 16, 1, L, 0, 0, 1, 27, true},
        {"dart drag", 2, 1, L, 0, L, 4, 24, true},
        {"print texture hover", 13, 1, L, 0, 0, 0, 28, true},
        {"inner polygon click", 3, 1, L, 0, 0, 1, 15, true},
        {"never selected mode", 12, 1, L, 0, 0, 0, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        FreshPattern(c.mode);
        gLibrary.workMode = c.workMode;
        Press({50, 50}, c.pressButtons, c.pressKeys);
        bool redraw = false;
        if (c.moveButtons >= 0) {
            redraw = Move({70, 60}, c.moveButtons, c.pressKeys);
        }
        EXPECT_EQ(editor.drawnPoints.size(), c.drawn);
        EXPECT_EQ(cursor, c.cursor);
        EXPECT_EQ(redraw, c.redraw);
        EXPECT_TRUE(editor.undoStack.empty());
    }
}

TEST_F(PatternEditorMouse, ContextClickSelectsByModeAndAnswersItsMenuCode)
{
    struct Case {
        const char* label;
        int mode;
        Vector2 at;
        bool preselect; // the pattern is selected before
        int code;
        bool patternSelected;
        int selectionRecords;
    };
    const Case cases[] = {
        {"empty space deselects", 7, {300, 300}, true, 1, false, 1},
        {"empty space, nothing selected", 7, {300, 300}, false, 1, false, 0},
        {"inside a pattern", 7, {50, 50}, false, 15, true, 1},
        {"on a corner point", 7, {100.5f, 0}, false, 18, true, 1},
        {"on a line", 7, {50, 0.5f}, false, 19, true, 1},
        {"transform mode, whole pattern", 19, {100, 0}, false, 15, true, 1},
        {"change to curve keeps the selection", 10, {50, 0.5f}, true, 0, true, 0},
        {"curve point on a corner", 14, {100, 0}, false, 0, true, 1},
        {"seam taping on a line", 41, {50, 0.5f}, false, 33, false, 0},
        {"a mode without a pick", 5, {50, 50}, true, 1, false, 1},
        {"grain line like the texture tool", 37, {50, 50}, false, 15, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Pattern* p = FreshPattern(c.mode);
        if (c.preselect) {
            p->Select();
            p->SelectAllPointsAndLines();
        }
        EXPECT_EQ(Click(c.at, R), c.code);
        EXPECT_EQ(p->IsSelected(), c.patternSelected);
        EXPECT_EQ(SelectionRecords(), c.selectionRecords);
        EXPECT_EQ(editor.undoStack.size(), size_t(c.selectionRecords));
        if (c.selectionRecords == 0) continue;
        editor.Undo();
        EXPECT_EQ(p->IsSelected(), c.preselect);
    }
}

// Edit Sewing's context click: on a seam line that line is picked and
// selected (the sewing menu, 20), whatever was selected of one pair; on a
// pattern's unsewn line the pattern is picked (the pattern-sewing menu, 26);
// off the outlines the empty-area menu.
TEST_F(PatternEditorMouse, EditSewingContextClickPicksTheSeamLineUnderThePointer)
{
    Pattern* a = GarmentPattern(0, 0);
    Pattern* b = GarmentPattern(200, 0);
    SeamLine aSide, bSide;
    aSide.Set(a, a->Lines[1], a->Lines[1], 0.0f, 1.0f, true);
    bSide.Set(b, b->Lines[3], b->Lines[3], 1.0f, 0.0f, false);
    SeamLinePair pair(aSide, bSide);
    editor.seamLinePairs.push_back(&pair);
    struct Case {
        const char* label;
        Vector2 at;
        bool preselected;
        int code;
        bool pairSelected;
        Shape2D* picked;
    };
    const Case cases[] = {
        {"on the seam line", {100.5f, 50}, false, 20, true, a},
        {"on the selected seam line", {100.5f, 50}, true, 20, true, a},
        {"on its other side", {199.5f, 40}, false, 20, true, b},
        {"on an unsewn line", {50, 0.5f}, true, 26, false, a},
        {"off the outlines", {150, 300}, true, 1, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        editor.SetToolMode(PatternEditor::EditSewingMode);
        editor.DeselectEverything();
        if (c.preselected) pair.Select();
        EXPECT_EQ(Click(c.at, R), c.code);
        EXPECT_EQ(pair.IsSelected(), c.pairSelected);
        if (c.code == 20) {
            EXPECT_EQ(editor.seamLinePairs.pickedPair, &pair);
            EXPECT_EQ(editor.seamLinePairs.pickedLine, c.picked == a ? &pair.firstLine : &pair.secondLine);
        }
        if (c.picked) EXPECT_EQ(editor.pickedShape, c.picked);
        editor.SetToolMode(PatternEditor::EditPatternMode);
    }
    editor.seamLinePairs.elements.clear();
}

TEST_F(PatternEditorMouse, ContextClickInPlacementWorkAnswersOneAndKeepsTheSelection)
{
    Pattern* p = GarmentPattern(0, 0);
    p->Select();
    gLibrary.workMode = 3;
    EXPECT_EQ(Click({300, 300}, R), 1);
    EXPECT_TRUE(p->IsSelected());
    EXPECT_TRUE(editor.undoStack.empty());
}

TEST_F(PatternEditorMouse, PressInEditModeSelectsOrStartsARubberBandAsOneStep)
{
    Pattern* a = GarmentPattern(0, 0);
    Pattern* b = GarmentPattern(200, 0);
    editor.SetToolMode(PatternEditor::EditPatternMode);

    Press({50, 50});
    EXPECT_EQ(cursor, PatternEditor::CursorMoveShape);
    EXPECT_EQ(editor.pickedShape, a);
    EXPECT_TRUE(a->IsEntirelySelected(true));
    Release({50, 50});
    EXPECT_EQ(SelectionRecords(), 1);

    // Shift adds the second pattern; a press on a selected pattern keeps the
    // selection and records nothing.
    Press({250, 50}, L, kShift);
    Release({250, 50}, L, kShift);
    EXPECT_TRUE(a->IsSelected());
    EXPECT_TRUE(b->IsSelected());
    EXPECT_EQ(SelectionRecords(), 2);
    Press({50, 50});
    Release({50, 50});
    EXPECT_EQ(SelectionRecords(), 2);
    EXPECT_TRUE(b->IsSelected());

    // Empty space: everything deselected, a band started with the arrow.
    Press({150, 300});
    EXPECT_EQ(cursor, PatternEditor::CursorArrow);
    EXPECT_TRUE(editor.rubberBand);
    EXPECT_TRUE(Move({160, 320}));
    EXPECT_EQ(editor.rubberBandEnd.x, 160.0f);
    EXPECT_EQ(editor.rubberBandEnd.y, 320.0f);
    Release({160, 320});
    EXPECT_FALSE(a->IsSelected());
    EXPECT_FALSE(b->IsSelected());
    EXPECT_EQ(SelectionRecords(), 3);

    editor.Undo();
    EXPECT_TRUE(a->IsSelected());
    EXPECT_TRUE(b->IsSelected());
}

TEST_F(PatternEditorMouse, MirroredSelectionIsRolledBackWithoutAStep)
{
    Pattern* a = GarmentPattern(0, 0);
    Pattern* b = GarmentPattern(200, 0);
    a->LinkTwin(b);
    editor.SetToolMode(PatternEditor::EditPatternMode);
    Click({0.5f, 0.5f}); // a's first corner alone
    ASSERT_TRUE(a->Points[0]->selected);
    ASSERT_EQ(editor.undoStack.size(), 1u);
    const size_t shown = messages.Shown().size();

    // Adding b's point of the same index would edit both halves at once.
    Click({200.5f, 0.5f}, L, kShift);
    EXPECT_EQ(editor.undoStack.size(), 1u);
    EXPECT_EQ(messages.Shown().size(), shown + 1);
    EXPECT_TRUE(a->Points[0]->selected);
    EXPECT_FALSE(b->Points[0]->selected);
    EXPECT_FALSE(b->IsSelected());
}

// The polygon tool closes only from the fourth click near the first point
// and ignores a click on the last point.
TEST_F(PatternEditorMouse, PolygonClosesFromTheFourthClickNearTheFirst)
{
    struct Case {
        const char* label;
        std::vector<Vector2> clicks;
        size_t patterns;
        size_t drawn;
    };
    const Case cases[] = {
        {"a second click on the first point", {{0, 0}, {1, 1}}, 0, 1},
        {"third click near the first", {{0, 0}, {100, 0}, {1, 1}}, 0, 3},
        {"fourth click near the first", {{0, 0}, {100, 0}, {100, 100}, {1, -1}}, 1, 0},
        {"five corners", {{0, 0}, {100, 0}, {100, 100}, {50, 150}, {0, 100}, {0, 1}}, 1, 0},
        {"click on the last point", {{0, 0}, {100, 0}, {101, 1}}, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TearDown();
        SetUp();
        Draw(0, c.clicks);
        EXPECT_EQ(editor.patterns.size(), c.patterns);
        EXPECT_EQ(editor.drawnPoints.size(), c.drawn);
        EXPECT_EQ(editor.drawnPointKinds.size(), c.drawn);
        EXPECT_EQ(editor.undoStack.size(), c.patterns);
        if (c.patterns == 0) continue;
        EXPECT_EQ(editor.patterns[0]->Points.size(), c.clicks.size() - 1);
        editor.Undo();
        EXPECT_TRUE(editor.patterns.empty());
    }
}

TEST_F(PatternEditorMouse, PolygonFirstPointIsACornerEvenWithTheCurveKey)
{
    editor.SetToolMode(0);
    editor.KeyPress(0x01000021); // Control
    Click({0, 0});
    Click({100, 0});
    editor.KeyRelease(0x01000021);
    Click({100, 100});
    EXPECT_EQ(editor.drawnPointKinds, (std::vector<int>{0, 2, 0}));
}

TEST_F(PatternEditorMouse, CrossedPolygonIsDiscardedAfterTheCheck)
{
    const size_t shown = messages.Shown().size();
    Draw(0, {{0, 0}, {100, 100}, {100, 0}, {0, 100}, {0, 1}});
    EXPECT_TRUE(editor.patterns.empty());
    EXPECT_TRUE(editor.drawnPoints.empty());
    EXPECT_TRUE(editor.undoStack.empty());
    EXPECT_GT(messages.Shown().size(), shown);
}

// Rectangle, square and dart points after a drag from the press point.
TEST_F(PatternEditorMouse, DragShapesFollowThePointer)
{
    struct Case {
        const char* label;
        int mode;
        int keys;
        Vector2 press, to;
        std::vector<Vector2> points;
    };
    const Case cases[] = {
        {"rectangle", 1, 0, {300, 300}, {270, 310}, {{300, 300}, {300, 310}, {270, 310}, {270, 300}}},
        {"square from a (-30, 10) drag", 1, kShift, {300, 300}, {270, 310},
         {{300, 300}, {300, 330}, {270, 330}, {270, 300}}},
        {"square with no vertical drag", 1, kShift, {300, 300}, {280, 300},
         {{300, 300}, {300, 320}, {280, 320}, {280, 300}}},
        {"inner square", 4, kShift, {20, 20}, {30, 50}, {{20, 20}, {20, 50}, {50, 50}, {50, 20}}},
        {"dart", 2, 0, {20, 20}, {40, 60}, {{30, 20}, {20, 40}, {30, 60}, {40, 40}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        FreshPattern(c.mode);
        Press(c.press, L, c.keys);
        EXPECT_TRUE(Move(c.to, L, c.keys));
        EXPECT_EQ(Release(c.to, L, c.keys), 0);
        ASSERT_EQ(editor.drawnPoints.size(), c.points.size());
        for (size_t i = 0; i < c.points.size(); ++i) {
            EXPECT_FLOAT_EQ(editor.drawnPoints[i].x, c.points[i].x) << i;
            EXPECT_FLOAT_EQ(editor.drawnPoints[i].y, c.points[i].y) << i;
        }
        // The view completes the shape from the points left in place.
        EXPECT_FLOAT_EQ(editor.pressPoint.x, c.press.x);
        EXPECT_FLOAT_EQ(editor.currentPoint.x, c.to.x);
        EXPECT_TRUE(editor.undoStack.empty());
    }
}

TEST_F(PatternEditorMouse, InnerToolsOutsideAPatternRefuseTheClick)
{
    for (int mode : {2, 3, 4, 16}) {
        SCOPED_TRACE(mode);
        FreshPattern(mode);
        const size_t shown = messages.Shown().size();
        Press({300, 300});
        Move({320, 330});
        Release({320, 330});
        EXPECT_TRUE(editor.drawnPoints.empty());
        EXPECT_TRUE(editor.undoStack.empty());
        ASSERT_EQ(messages.Shown().size(), shown + 1);
        EXPECT_EQ(messages.Shown().back().text.toStdString(),
                  "Please click on the inside of a Pattern.");
        EXPECT_EQ(editor.patterns[0]->innerShapes.size(), 0u);
    }
}

// A circle pattern as the circle tool makes it, small or large, seen from
// near or far (pick radius below or above its size): the inner tools take a
// click at its centre as inside.
TEST_F(PatternEditorMouse, InnerToolsTakeTheCentreOfASmallCirclePatternAsInside)
{
    struct Case {
        float diameter;
        float halfWidth; // the pick radius is 8 view pixels
    };
    const Case cases[] = {{10, 500}, {10, 50}, {10, 5000}, {100, 500}, {4, 500}};
    for (const Case& c : cases) {
        for (int mode : {2, 3, 4, 16}) {
            SCOPED_TRACE(testing::Message() << c.diameter << " mm at " << c.halfWidth << ", mode " << mode);
            TearDown();
            SetUp();
            editor.camera.halfWidth = editor.camera.halfHeight = c.halfWidth;
            const Vector2 centre(37.3f, -12.9f);
            std::vector<Vector2> points;
            std::vector<int> kinds;
            BuildCirclePoints(centre, c.diameter / 2, points, kinds);
            PatternList added;
            added.push_back(new Pattern(points, kinds));
            editor.AddPatternsWithUndo(added);
            ASSERT_EQ(editor.patterns.size(), 1u);
            editor.SetToolMode(mode);
            const size_t shown = messages.Shown().size();
            Press(centre);
            EXPECT_EQ(messages.Shown().size(), shown)
                << (messages.Shown().empty() ? "" : messages.Shown().back().text.toStdString());
            EXPECT_FALSE(editor.drawnPoints.empty());
            Release(centre);
        }
    }
}

TEST_F(PatternEditorMouse, InnerPolygonClosedByClicksBecomesOneStep)
{
    Pattern* p = GarmentPattern(0, 0);
    Draw(3, {{20, 20}, {60, 20}, {60, 60}, {20.5f, 20.5f}});
    ASSERT_EQ(p->innerShapes.size(), 1u);
    EXPECT_EQ(p->innerShapes[0]->Points.size(), 3u);
    EXPECT_TRUE(editor.drawnPoints.empty());
    ASSERT_EQ(editor.undoStack.size(), 1u);
    editor.Undo();
    EXPECT_EQ(p->innerShapes.size(), 0u);
}

} // namespace

namespace {

// Hover moves by place and mode: the hovered shape, the cursor and which
// marks light up.
TEST_F(PatternEditorMouse, HoverPicksMarksAndSetsTheCursorByMode)
{
    enum Mark { None, Whole, Corner, Line0, AllPoints };
    struct Case {
        const char* label;
        int mode;
        Vector2 at;
        bool selected;
        int keys;
        bool hovered;
        int cursor;
        Mark mark;
    };
    const Case cases[] = {
        {"edit, empty space", 7, {300, 300}, false, 0, false, 13, None},
        {"curve, empty space", 10, {300, 300}, false, 0, false, 19, None},
        {"curve point, empty space", 14, {300, 300}, false, 0, false, 25, None},
        {"taping, empty space", 41, {300, 300}, false, 0, false, 38, None},
        {"transform, empty space", 19, {300, 300}, false, 0, false, 29, None},
        {"edit, inside", 7, {50, 50}, false, 0, true, 12, Whole},
        {"edit, on a corner", 7, {0.5f, 0.5f}, false, 0, true, 11, Corner},
        {"edit, on a line", 7, {50, 0.5f}, false, 0, true, 11, Line0},
        {"curve, on a line", 10, {50, 0.5f}, false, 0, true, 19, Line0},
        {"curve, inside keeps the cursor", 10, {50, 50}, false, 0, true, -1, None},
        {"taping, on a line", 41, {50, 0.5f}, false, 0, true, 38, Line0},
        {"edit, over the selection", 7, {50, 50}, true, 0, true, 12, AllPoints},
        {"edit, over the selection with Shift", 7, {50, 50}, true, kShift, true, 12, Whole},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Pattern* p = FreshPattern(c.mode);
        if (c.selected) p->SelectPicked(false, false);
        EXPECT_TRUE(Move(c.at, 0, c.keys));
        EXPECT_EQ(editor.hoveredShape == p, c.hovered);
        EXPECT_EQ(cursor, c.cursor);
        EXPECT_EQ(p->HoverHighlight, c.mark == Whole);
        EXPECT_EQ(p->Points[0]->highlighted, c.mark == Whole || c.mark == Corner || c.mark == AllPoints);
        EXPECT_EQ(p->Points[2]->highlighted, c.mark == Whole || c.mark == AllPoints);
        EXPECT_EQ(p->Lines[0]->marked, c.mark == Whole || c.mark == Line0 || c.mark == AllPoints);
        // The next move clears what the last one marked.
        Move({300, 300}, 0);
        EXPECT_FALSE(p->Points[0]->highlighted);
        EXPECT_FALSE(p->Lines[0]->marked);
    }
}

} // namespace

namespace {

// Drags in the edit mode: the copies follow the pointer, the release moves
// the garment as one step after the selection's, and undo and redo replay it.
// The transform mode's hover over the box of a selected square beside an
// unselected one: a handle answers the selection's shape and its cursor,
// and without a selection the handles' places hold nothing.
TEST_F(PatternEditorMouse, TransformHoverFindsTheBoxHandlesAndTheShapes)
{
    Pattern* p = SelectedInTheBox();
    Pattern* q = GarmentPattern(200, 0);
    const Vector2 corner = editor.transformBox.GetHandlePosition(0, editor.camera);
    using E = PatternEditor;
    struct Case {
        const char* label;
        int handle; // its place, or -1 for the place given
        Vector2 at;
        Pattern* hovered;
        int cursor;
        int hoverHandle;
    };
    const Case cases[] = {
        {"corner handle", 0, {}, p, E::CursorResizeBottomLeft, 0},
        {"bottom edge handle", 1, {}, p, E::CursorResizeVertical, 1},
        {"opposite corner handle", 4, {}, p, E::CursorResizeBottomLeft, 4},
        {"top-left corner handle", 6, {}, p, E::CursorResizeTopLeft, 6},
        {"left edge handle", 7, {}, p, E::CursorResizeHorizontal, 7},
        {"rotation handle", 8, {}, p, E::CursorMoveRotate, 8},
        {"pivot", 9, {}, p, E::CursorMovePoint, 9},
        {"inside the selection", -1, {20, 70}, p, E::CursorMoveShape, -1},
        {"inside the other square", -1, {250, 50}, q, E::CursorMoveShape, -1},
        {"empty space", -1, {150, 300}, nullptr, E::CursorEditTransform, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const BoundingRectangle& box = editor.transformBox;
        const Vector2 at = c.handle == 9   ? box.Pivot
                           : c.handle >= 0 ? box.GetHandlePosition(c.handle, editor.camera)
                                           : c.at;
        EXPECT_TRUE(Move(at, 0));
        EXPECT_EQ(editor.hoveredShape, c.hovered);
        EXPECT_EQ(cursor, c.cursor);
        EXPECT_EQ(editor.transformBox.HoverHandle, c.hoverHandle);
    }
    editor.DeselectEverything();
    EXPECT_TRUE(Move(corner, 0));
    EXPECT_EQ(editor.hoveredShape, nullptr);
    EXPECT_EQ(editor.transformBox.HoverHandle, -1);
}

TEST_F(PatternEditorMouse, DragMovesTheSelectionAsOneUndoStep)
{
    struct Case {
        const char* label;
        Vector2 press;
        std::vector<Vector2> moves;
        int keys;
        std::vector<Vector2> corners; // afterwards
        size_t steps;                 // selection step and the move
        bool twin = false;            // a mirror twin beside it
    };
    const std::vector<Vector2> start = VstTest::Rectangle(0, 0, 100, 100);
    const Case cases[] = {
        {"whole pattern", {50, 50}, {{60, 55}, {80, 70}}, 0,
         {{30, 20}, {130, 20}, {130, 120}, {30, 120}}, 2},
        // The twin's copy is selected whole: the live selection must stay.
        {"whole pattern with a twin", {50, 50}, {{60, 55}, {80, 70}}, 0,
         {{30, 20}, {130, 20}, {130, 120}, {30, 120}}, 2, true},
        {"one corner", {0.5f, 0.5f}, {{5, 0.5f}, {10.5f, 0.5f}}, 0,
         {{10, 0}, {100, 0}, {100, 100}, {0, 100}}, 2},
        {"Shift keeps a guide direction", {50, 50}, {{80, 53}}, kShift,
         {{30, 0}, {130, 0}, {130, 100}, {30, 100}}, 2},
        {"a click records no move", {50, 50}, {}, 0, start, 1},
        {"a drag from empty space moves nothing", {300, 300}, {{330, 320}}, 0, start, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Pattern* p = FreshPattern(PatternEditor::EditPatternMode);
        if (c.twin) p->LinkTwin(GarmentPattern(200, 0));
        Press(c.press, L, c.keys);
        Vector2 last = c.press;
        for (const Vector2& m : c.moves) {
            EXPECT_TRUE(Move(m, L, c.keys));
            last = m;
            if (c.keys == 0) ExpectPreviewLikeAFreshOne(0);
        }
        if (!c.moves.empty() && c.steps == 2) {
            // The garment waits for the release; the copy shows the drag.
            EXPECT_FLOAT_EQ(WorldPoint(p, 0).x, 0.0f);
            ASSERT_FALSE(editor.previewPatterns.empty());
        }
        EXPECT_EQ(Release(last, L, c.keys), 0);
        EXPECT_EQ(editor.undoStack.size(), c.steps);
        for (size_t i = 0; i < c.corners.size(); ++i) {
            EXPECT_NEAR(WorldPoint(p, i).x, c.corners[i].x, 1e-3) << i;
            EXPECT_NEAR(WorldPoint(p, i).y, c.corners[i].y, 1e-3) << i;
        }
        EXPECT_TRUE(editor.previewPatterns.empty());
        if (c.steps < 2) continue;
        EXPECT_STREQ(editor.undoStack.back()->ClassName(), "UnReTranslation");
        editor.Undo();
        for (size_t i = 0; i < start.size(); ++i) {
            EXPECT_NEAR(WorldPoint(p, i).x, start[i].x, 1e-3) << i;
            EXPECT_NEAR(WorldPoint(p, i).y, start[i].y, 1e-3) << i;
        }
        editor.Redo();
        EXPECT_NEAR(WorldPoint(p, 0).x, c.corners[0].x, 1e-3);
    }
}

} // namespace

namespace {

TEST_F(PatternEditorMouse, RubberBandSelectsWhatItCatches)
{
    struct Case {
        const char* label;
        int mode;
        Vector2 from, to;
        bool preselect;
        std::vector<int> points; // selected afterwards
        std::vector<int> lines;
        size_t steps;
        int pressKeys = 0; // held at the press; the move and release have releaseKeys
        int releaseKeys = 0;
    };
    const Case cases[] = {
        {"around the pattern", 7, {-10, -10}, {110, 110}, false, {0, 1, 2, 3}, {0, 1, 2, 3}, 1},
        // The old selection goes when Shift is not held at the press or not
        // at the release: either alone clears it.
        {"Shift let go during the drag", 7, {90, -10}, {110, 110}, true, {1, 2}, {1}, 1, kShift,
         0},
        // (the press's deselection is a step of its own)
        {"Shift taken during the drag", 7, {90, -10}, {110, 110}, true, {1, 2}, {1}, 2, 0,
         kShift},
        {"over the right side", 7, {90, -10}, {110, 110}, false, {1, 2}, {1}, 1},
        {"points on the border stay out, the line comes in", 7, {100, -10}, {120, 110}, false,
         {}, {1}, 1},
        {"transform mode takes whole shapes only", 19, {90, -10}, {110, 110}, false, {}, {}, 0},
        {"a band under 0.1 mm only deselects", 7, {300, 300}, {300.05f, 300}, true, {}, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Pattern* p = FreshPattern(c.mode);
        if (c.preselect) p->SelectPicked(false, false);
        Press(c.from, L, c.pressKeys);
        Move(c.to, L, c.releaseKeys);
        Release(c.to, L, c.releaseKeys);
        std::vector<int> points, lines;
        for (size_t i = 0; i < p->Points.size(); ++i)
            if (p->Points[i]->selected) points.push_back(int(i));
        for (size_t i = 0; i < p->Lines.size(); ++i)
            if (p->Lines[i]->selected) lines.push_back(int(i));
        EXPECT_EQ(points, c.points);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(p->IsSelected(), !c.points.empty() || !c.lines.empty());
        EXPECT_EQ(editor.undoStack.size(), c.steps);
        EXPECT_FALSE(editor.rubberBand);
    }
}

} // namespace

namespace {

TEST_F(PatternEditorMouse, ArrowNudgesCommitAsOneMoveOnRelease)
{
    constexpr int kRight = 0x01000014;
    constexpr int kUp = 0x01000013;
    struct Case {
        const char* label;
        std::vector<int> keys;
        bool select;
        Vector2 moved;
        size_t steps;
    };
    const Case cases[] = {
        {"three steps right", {kRight, kRight, kRight}, true, {30, 0}, 1},
        {"right and up", {kRight, kUp}, true, {10, 10}, 1},
        {"nothing selected", {kRight}, false, {0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Pattern* p = FreshPattern(PatternEditor::EditPatternMode);
        if (c.select) p->SelectPicked(false, false);
        for (int key : c.keys) editor.KeyPress(key);
        // The garment waits for the release.
        EXPECT_FLOAT_EQ(WorldPoint(p, 0).x, 0.0f);
        editor.KeyRelease(c.keys.back());
        EXPECT_EQ(editor.undoStack.size(), c.steps);
        EXPECT_NEAR(WorldPoint(p, 0).x, c.moved.x, 1e-3);
        EXPECT_NEAR(WorldPoint(p, 0).y, c.moved.y, 1e-3);
        EXPECT_FALSE(editor.nudging);
        if (c.steps == 0) continue;
        EXPECT_STREQ(editor.undoStack.back()->ClassName(), "UnReTranslation");
        editor.Undo();
        EXPECT_NEAR(WorldPoint(p, 0).x, 0.0f, 1e-3);
        EXPECT_NEAR(WorldPoint(p, 0).y, 0.0f, 1e-3);
    }
}

TEST_F(PatternEditorMouse, ReleasedShiftPutsTheDraggedPointUnderThePointer)
{
    Pattern* p = GarmentPattern(0, 0);
    // An inner square far from the drag: the move is snapped (by nothing).
    auto* inner =
        new Shape2D(VstTest::Rectangle(40, 40, 20, 20), std::vector<int>(4, 0), p, true, false);
    p->innerShapes.push_back(inner);
    p->ownedInnerShapes.push_back(inner);
    p->ownedInnerShapes.ownsElements = true;
    p->AddChild(inner);
    editor.SetToolMode(PatternEditor::EditPatternMode);
    Press({0.5f, 0.5f}, L); // the corner alone
    Move({20.5f, 3.5f}, L, kShift);
    ASSERT_FALSE(editor.previewShapes.empty());
    Shape2D* copy = editor.previewShapes[0];
    EXPECT_NEAR(WorldPoint(copy, 0).y, 0.0f, 1e-3); // held to the horizontal guide
    editor.KeyRelease(0x01000020);
    EXPECT_NEAR(WorldPoint(copy, 0).x, 20.0f, 1e-3);
    EXPECT_NEAR(WorldPoint(copy, 0).y, 3.0f, 1e-3);
    EXPECT_TRUE(editor.guideLines.empty());
    EXPECT_FLOAT_EQ(WorldPoint(p, 0).x, 0.0f);
    // The release commits what the preview shows.
    Release({20.5f, 3.5f});
    EXPECT_NEAR(WorldPoint(p, 0).x, 20.0f, 1e-3);
    EXPECT_NEAR(WorldPoint(p, 0).y, 3.0f, 1e-3);
}

} // namespace

namespace {

TEST_F(PatternEditorMouse, TypedDistanceFinishesAPointDragAsOneStep)
{
    Pattern* p = GarmentPattern(0, 0);
    editor.SetToolMode(PatternEditor::EditPatternMode);
    Vector2 offset;
    EXPECT_FALSE(editor.GetSelectedPointDragOffset(offset));
    Press({0.5f, 0.5f});
    Move({6.5f, 8.5f});
    ASSERT_TRUE(editor.GetSelectedPointDragOffset(offset));
    EXPECT_NEAR(offset.x, 6.0f, 1e-4);
    EXPECT_NEAR(offset.y, 8.0f, 1e-4);
    const float length = offset.Length();
    editor.MoveSelectionByDistance(Vector2(offset.x / length, offset.y / length), 25.0f, length);
    ASSERT_EQ(editor.undoStack.size(), 2u); // the corner's selection, the move
    EXPECT_STREQ(editor.undoStack.back()->ClassName(), "UnReTranslation");
    EXPECT_NEAR(WorldPoint(p, 0).x, 15.0f, 1e-3);
    EXPECT_NEAR(WorldPoint(p, 0).y, 20.0f, 1e-3);
    EXPECT_NEAR(WorldPoint(p, 1).x, 100.0f, 1e-3);
    // The release after the dialog moves nothing more.
    Release({6.5f, 8.5f});
    EXPECT_EQ(editor.undoStack.size(), 2u);
    editor.Undo();
    EXPECT_NEAR(WorldPoint(p, 0).x, 0.0f, 1e-3);
}

TEST_F(PatternEditorMouse, CurvePointModeSelectsTheCornerAlone)
{
    Pattern* p = GarmentPattern(0, 0);
    p->SelectPicked(false, false);
    editor.SetToolMode(14);
    Click({100.5f, 100.5f});
    for (size_t i = 0; i < p->Points.size(); ++i) EXPECT_EQ(p->Points[i]->selected, i == 2) << i;
    EXPECT_EQ(editor.undoStack.size(), 1u);
    // On a line's middle the cursor offers a curve point, which the press
    // puts there as one step.
    Click({50, 0.5f});
    EXPECT_EQ(cursor, PatternEditor::CursorCurvePoint);
    ASSERT_EQ(editor.undoStack.size(), 2u);
    EXPECT_STREQ(editor.undoStack.back()->ClassName(), "UnReAddCubicControlPoint");
}

} // namespace

namespace {

// Box handles of the transform mode: a quarter turn about the pivot and a
// corner scaling from the opposite corner, each one undo step.
TEST_F(PatternEditorMouse, TransformHandlesTurnAndScaleTheSelection)
{
    struct Case {
        const char* label;
        int handle;
        const char* record;
        std::vector<Vector2> corners;
    };
    const Case cases[] = {
        {"rotation handle, a quarter turn", 8, "UnReRotation",
         {{100, 0}, {100, 100}, {0, 100}, {0, 0}}},
        {"top-right corner, half again", 4, "UnReScaling",
         {{0, 0}, {150, 0}, {150, 150}, {0, 150}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Pattern* p = SelectedInTheBox();
        ASSERT_TRUE(p->IsEntirelySelected(true));
        const size_t steps = editor.undoStack.size();
        // Over the pivot the cursor is the move-point one.
        Move(editor.pivot, 0);
        EXPECT_EQ(cursor, PatternEditor::CursorMovePoint);
        EXPECT_TRUE(editor.hoveringPivot);
        const Vector2 at = editor.transformBox.GetHandlePosition(c.handle, editor.camera);
        Move(at, 0);
        Press(at);
        Vector2 to;
        if (c.handle == 8) {
            const Vector2 v = at - editor.pivot;
            to = editor.pivot + Vector2(-v.y, v.x);
        } else {
            to = at + Vector2(50, 50);
        }
        Move((at + to) * 0.5f);
        ExpectPreviewLikeAFreshOne(editor.GetHoveredHandleKind());
        Move(to);
        ExpectPreviewLikeAFreshOne(editor.GetHoveredHandleKind());
        Release(to);
        ASSERT_EQ(editor.undoStack.size(), steps + 1);
        EXPECT_STREQ(editor.undoStack.back()->ClassName(), c.record);
        for (size_t i = 0; i < c.corners.size(); ++i) {
            EXPECT_NEAR(WorldPoint(p, i).x, c.corners[i].x, 1e-2) << i;
            EXPECT_NEAR(WorldPoint(p, i).y, c.corners[i].y, 1e-2) << i;
        }
        editor.Undo();
        EXPECT_NEAR(WorldPoint(p, 2).x, 100.0f, 1e-2);
        EXPECT_NEAR(WorldPoint(p, 2).y, 100.0f, 1e-2);
    }
}

// The pivot of the transform box: a drag places it as one step that undo
// and redo exchange; a click toggles the custom pivot and a drag that stays
// under the 2-pixel threshold leaves it, neither recording anything.
TEST_F(PatternEditorMouse, ThePivotDragIsOneStepOfItsOwn)
{
    struct Case {
        const char* label;
        Vector2 to;
        bool recorded;
    };
    const Case cases[] = {
        {"dragged away", {80, 20}, true},
        {"a click", {50, 50}, false},
        {"under the threshold", {51, 50}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Pattern* p = SelectedInTheBox();
        ASSERT_TRUE(p->IsEntirelySelected(true));
        const Vector2 centre = editor.transformBox.Centre();
        const size_t steps = editor.undoStack.size();
        const bool customBefore = editor.customPivot;
        Move(centre, 0);
        Press(centre);
        ASSERT_EQ(editor.GetHoveredHandleKind(), 11);
        Move((centre + c.to) * 0.5f);
        Move(c.to);
        Release(c.to);
        const Vector2 corner = WorldPoint(p, 2);
        EXPECT_NEAR(corner.x, 100.0f, 1e-4);
        EXPECT_NEAR(corner.y, 100.0f, 1e-4);
        if (!c.recorded) {
            EXPECT_EQ(editor.undoStack.size(), steps);
            EXPECT_EQ(editor.pivot, centre);
            if (c.to == centre) EXPECT_NE(editor.customPivot, customBefore);
            continue;
        }
        ASSERT_EQ(editor.undoStack.size(), steps + 1);
        EXPECT_STREQ(editor.undoStack.back()->ClassName(), "UnReBRPivot");
        EXPECT_EQ(editor.pivot, c.to);
        EXPECT_TRUE(editor.customPivot);
        editor.Undo();
        EXPECT_EQ(editor.pivot, centre);
        EXPECT_EQ(editor.dragPivot, centre);
        editor.Redo();
        EXPECT_EQ(editor.pivot, c.to);
        EXPECT_EQ(editor.dragPivot, c.to);
        editor.Undo();
        EXPECT_EQ(editor.pivot, centre);
    }
}

} // namespace

namespace {

// The per-shape records of a transform over a mirrored pair: which shapes
// get one, with which value, and the twin's selection afterwards.
TEST_F(PatternEditorMouse, TransformRecordsKeepTheTwinInStep)
{
    struct Case {
        const char* label;
        int kind;
        bool wholeA, pointsA, wholeB;
        std::vector<std::pair<int, Vector2>> records; // 0 a, 1 b; value
    };
    const Case cases[] = {
        {"points of one half move", 0, false, true, false, {{0, {10, 5}}, {1, {-10, 5}}}},
        {"a whole half moves alone", 0, true, false, false, {{0, {10, 5}}}},
        {"one half turns", 1, true, false, false, {{0, {30, 0}}, {1, {-30, 0}}}},
        {"both halves turn", 1, true, false, true, {{0, {30, 0}}, {1, {-30, 0}}}},
        {"one half scales", 2, true, false, false, {{0, {1.5f, 2}}, {1, {1.5f, 2}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TearDown();
        SetUp();
        Pattern* a = GarmentPattern(0, 0);
        Pattern* b = GarmentPattern(200, 0);
        a->LinkTwin(b);
        if (c.wholeA) a->SelectPicked(false, true);
        if (c.pointsA) {
            a->Points[0]->selected = a->Points[1]->selected = true;
            a->SyncSelectedFlag();
        }
        if (c.wholeB) {
            b->SelectAllPointsAndLines();
            b->SyncSelectedFlag();
        }
        const Vector2 value = c.kind == 0 ? Vector2(10, 5) : c.kind == 1 ? Vector2(30, 0)
                                                                          : Vector2(1.5f, 2);
        std::vector<ShapePointLine> records;
        EXPECT_EQ(editor.CollectTransformRecords(c.kind, records, value, 0, Vector2(50, 50)), 2);
        ASSERT_EQ(records.size(), c.records.size());
        for (size_t i = 0; i < records.size(); ++i) {
            EXPECT_EQ(records[i].shape, c.records[i].first == 0 ? a : b) << i;
            EXPECT_FLOAT_EQ(records[i].value.x, c.records[i].second.x) << i;
            EXPECT_FLOAT_EQ(records[i].value.y, c.records[i].second.y) << i;
        }
        if (c.pointsA) {
            ASSERT_EQ(records.size(), 2u);
            EXPECT_EQ(records[1].points.size(), 2u); // the same corners, by index
            EXPECT_EQ(records[1].points[0], b->Points[0]);
        }
        // The twin's own selection is back.
        EXPECT_EQ(b->IsSelected(), c.wholeB);
        EXPECT_EQ(b->Points[0]->selected, c.wholeB);
    }
}

} // namespace

namespace {

// Outline snapping of a dragged corner at 4 mm to the pixel-tolerance (half
// a millimetre per view unit): onto the inner square's side within the
// tolerance, onto its corner when that is under twice as far as the side,
// left alone beyond it or with snapping off. The release records the
// snapped move. The curve-point mode's press prepares the same snapping.
TEST_F(PatternEditorMouse, ADraggedCornerSnapsOntoTheInnerShape)
{
    struct Case {
        const char* label;
        Vector2 to;
        bool snapping;
        Vector2 expected;
        int mode = PatternEditor::EditPatternMode;
    };
    const Case cases[] = {
        {"2.5 mm off the side", {142.5f, 120}, true, {140, 120}},
        {"5.5 mm off the side", {145.5f, 120}, true, {145.5f, 120}},
        {"by the inner corner", {141.5f, 141}, true, {140, 140}},
        {"snapping off", {142.5f, 120}, false, {142.5f, 120}},
        // The side from (200, 0) passes 1.85 mm from the inner corner at
        // about its middle: the corner comes onto the side, the move
        // stretched (about twice the gap) since the side's middle moves half
        // as far as its end.
        {"the side by the inner corner", {84, 280}, true, {80.6031f, 278.5927f}},
        {"curve point mode, 2.5 mm off the side", {142.5f, 120}, true, {140, 120},
         PatternEditor::CurvePointMode},
        {"curve point mode, snapping off", {142.5f, 120}, false, {142.5f, 120},
         PatternEditor::CurvePointMode},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TearDown();
        SetUp();
        Pattern* p = GarmentPattern(0, 0, 200, 200);
        auto* inner =
            new Shape2D(VstTest::Rectangle(60, 60, 80, 80), std::vector<int>(4, 0), p, true, false);
        p->innerShapes.push_back(inner);
        p->ownedInnerShapes.push_back(inner);
        p->ownedInnerShapes.ownsElements = true;
        p->AddChild(inner);
        editor.SetToolMode(c.mode);
        editor.SetSnapping(c.snapping);
        // Pressed half a millimetre inside the corner, which moves with the
        // pointer.
        const Vector2 grip(-0.5f, -0.5f);
        const Vector2 corner(200, 200);
        Move(corner + grip, 0);
        Press(corner + grip);
        ASSERT_TRUE(p->Points[2]->selected);
        ASSERT_FALSE(p->IsEntirelySelected(true));
        Move((corner + c.to) * 0.5f + grip);
        Move(c.to + grip);
        Release(c.to + grip);
        ASSERT_STREQ(editor.undoStack.back()->ClassName(), "UnReTranslation");
        EXPECT_NEAR(WorldPoint(p, 2).x, c.expected.x, 1e-3f);
        EXPECT_NEAR(WorldPoint(p, 2).y, c.expected.y, 1e-3f);
        // The inner square stays.
        EXPECT_NEAR(WorldPoint(inner, 2).x, 140.0f, 1e-4f);
        float along = 0.0f;
        const float gap = (ClosestPointOnSegment2D(WorldPoint(p, 1), WorldPoint(p, 2),
                                                   WorldPoint(inner, 2), along) -
                           WorldPoint(inner, 2))
                              .Length();
        if (c.to.y > 200) EXPECT_LT(gap, 0.05f) << along;
        editor.Undo();
        EXPECT_NEAR(WorldPoint(p, 2).x, 200.0f, 1e-4f);
        EXPECT_NEAR(WorldPoint(p, 2).y, 200.0f, 1e-4f);
    }
}

// The pointer of the inner-polygon tool and a dragged pivot snap onto the
// outline of the pattern under them within the tolerance (4 mm here).
TEST_F(PatternEditorMouse, ThePolygonPointerAndThePivotSnapOntoTheOutline)
{
    struct Case {
        const char* label;
        Vector2 at;
        Vector2 expected;
    };
    const Case cases[] = {
        {"2.5 mm inside the left side", {2.5f, 50}, {0, 50}},
        {"5.5 mm inside", {5.5f, 50}, {5.5f, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        FreshPattern(3);
        Move({50, 50}, 0);
        Move(c.at, 0);
        EXPECT_NEAR(editor.currentPoint.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(editor.currentPoint.y, c.expected.y, 1e-4f);

        SelectedInTheBox();
        const Vector2 centre = editor.pivot;
        Move(centre, 0);
        Press(centre);
        ASSERT_EQ(editor.GetHoveredHandleKind(), 11);
        Move({30, 50});
        Move(c.at);
        Release(c.at);
        EXPECT_NEAR(editor.pivot.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(editor.pivot.y, c.expected.y, 1e-4f);
        ASSERT_STREQ(editor.undoStack.back()->ClassName(), "UnReBRPivot");
    }
}

// The pivot re-targets its snapping on every pattern it crosses; a pattern
// of the same size refills the same grid, which must then hold only the new
// target's outline.
TEST_F(PatternEditorMouse, ThePivotSnapsOntoEachPatternItCrosses)
{
    SelectedInTheBox();
    GarmentPattern(200, 0);
    const Vector2 centre = editor.pivot;
    Move(centre, 0);
    Press(centre);
    ASSERT_EQ(editor.GetHoveredHandleKind(), 11);
    struct Step {
        const char* label;
        Vector2 at;
        Vector2 expected;
    };
    const Step steps[] = {
        {"onto the other square", {230, 50}, {230, 50}},
        {"2.5 mm inside its left side", {202.5f, 50}, {200, 50}},
        {"back onto the selected square", {30, 50}, {30, 50}},
        {"2.5 mm inside its left side", {2.5f, 50}, {0, 50}},
        {"2.5 mm inside its right side", {97.5f, 50}, {100, 50}},
        {"2.5 mm inside its top side", {50, 97.5f}, {50, 100}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.label);
        Move(s.at);
        EXPECT_NEAR(editor.pivot.x, s.expected.x, 1e-4f);
        EXPECT_NEAR(editor.pivot.y, s.expected.y, 1e-4f);
    }
    Release(steps[5].at);
    ASSERT_STREQ(editor.undoStack.back()->ClassName(), "UnReBRPivot");
    // The box's pivot is where it was dropped: hovered and picked there,
    // not at the old centre.
    Move(steps[5].expected, 0);
    EXPECT_TRUE(editor.hoveringPivot);
    Move(centre, 0);
    EXPECT_FALSE(editor.hoveringPivot);
    Move(steps[5].expected, 0);
    Press(steps[5].expected);
    EXPECT_EQ(editor.GetHoveredHandleKind(), 11);
    Release(steps[5].expected);
}

} // namespace
