// The 2D editors' shared input steps: grid and guide constraints in floats,
// navigation scripts over the bindings and held masks, the polygon clicks,
// the arrow-key nudge of the preview copies and the preview's checks.
#include "core/ViewControlSettings.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/Point.h"
#include "pattern/pieces/Pattern.h"
#include "support/EditorGarment.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Sartorine;

namespace {

// Builds a rectangle of kind KindPattern whose four points all have kind 0, and runs
// UpdateGeometry before handing it over. The caller owns the result.
std::unique_ptr<Pattern> MakePattern(float x, float y, float w, float h)
{
    auto p = std::make_unique<Pattern>();
    p->InitFromPoints(VstTest::Rectangle(x, y, w, h), std::vector<int>(4, 0), nullptr, true, false,
                      false);
    p->kind = KindPattern;
    p->UpdateGeometry(false);
    return p;
}

// An editor whose preview copies are plain copies of the editable shapes
// (same outline), and which records the drawing completions.
class ProbeEditor : public PatternEditor {
public:
    // Rebuilds the previews from scratch, one copy per editable shape and in the same order. The
    // nudge test relies on that order when it matches previewShapes[0] and [1] to its two
    // patterns.
    void BeginTransformPreview() override
    {
        ClearPreviewCopies();
        std::vector<Shape2D*> live;
        GetEditablePatternsWithSymmetry(live);
        for (Shape2D* s : live) {
            // The 1 x 1 size is a placeholder: the matrix and point positions are overwritten just
            // below. The copy has four points, so it fits the rectangles these tests add.
            auto copy = MakePattern(0, 0, 1, 1);
            copy->matrix = s->matrix;
            copy->CopyPointPositionsFrom(*s);
            copy->CopySelectionFrom(s, true);
            if (s->IsSelected()) copy->Select();
            // Both lists hold the same object. get() has to come before release(), which empties
            // the unique_ptr and would leave a null here.
            previewShapes.push_back(copy.get());
            previewPatterns.push_back(copy.release());
        }
    }
    // Both overrides just note the shape they are handed, so a test can tell a closed outline from
    // an open line without an inner shape being built.
    void AddInnerShapeFromDrawing(Shape2D* shape) override { closed.push_back(shape); }
    void AddInnerShapeFromDrawingWithCorner(Shape2D* shape) override { opened.push_back(shape); }
    std::vector<Shape2D*> closed;
    std::vector<Shape2D*> opened;
};

// Runs the editor without a window: tests set the held key and button masks themselves and call
// the input steps directly. The bindings and masks are globals, so they are saved before each test
// and put back after it.
class Editor2DInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        keptBindings = gLibrary.viewControl;
        keptKeys = HeldKeyState;
        keptButtons = HeldButtonState;
        // The library now points into this fixture, so TearDown must restore the old pointer
        // before the fixture is destroyed.
        gLibrary.viewControl = &bindings;
        bindings.panningMouse = ViewButtonMiddle;
        bindings.panningSubMouse = ViewButtonMiddle;
        bindings.popupMenuMouse = ViewButtonRight;
        bindings.zoomKey1 = ViewKeyAlt;
        bindings.zoomMouse = ViewButtonMiddle;
        bindings.zoomIncrement = 0.35f;
        editor.camera.halfWidth = 100.0f; // one view unit per mm
        editor.camera.halfHeight = 100.0f;
    }
    void TearDown() override
    {
        // The fixture owns the patterns while the editor holds raw pointers to them. Both links,
        // parent and list, are cut here before either side is destroyed.
        for (auto& p : patterns) p->DetachFromParent();
        editor.patterns.Clear(false);
        gLibrary.viewControl = keptBindings;
        HeldKeyState = keptKeys;
        HeldButtonState = keptButtons;
    }
    // Registers the pattern both in the editor's list and as its child. The returned pointer stays
    // valid when the vector grows, since only the unique_ptr moves, not the pattern.
    Pattern* AddPattern(float x, float y, float w, float h)
    {
        patterns.push_back(MakePattern(x, y, w, h));
        Pattern* p = patterns.back().get();
        editor.patterns.push_back(p);
        editor.AddChild(p);
        p->UpdateAll();
        return p;
    }
    // Replaces both masks outright, so whatever an earlier step held is dropped; Hold(0, 0) lets
    // go of everything.
    static void Hold(int keys, int buttons)
    {
        HeldKeyState = keys;
        HeldButtonState = buttons;
    }

    ViewControlSettings bindings;
    ViewControlSettings* keptBindings = nullptr;
    int keptKeys = 0;
    int keptButtons = 0;
    // Declared before the editor, so the editor is destroyed first, while the patterns still
    // exist.
    std::vector<std::unique_ptr<Pattern>> patterns;
    ProbeEditor editor;
};

TEST_F(Editor2DInput, SnapToGridRoundsHalvesAwayFromZero)
{
    struct Case {
        float in, out;
    };
    // With a spacing of 10, 15 is 1.5 steps and goes to 20, while 14.9 goes to 10. Each value is
    // also fed negated as y, so both signs are checked per case.
    const Case cases[] = {{14.9f, 10}, {15, 20}, {-15, -20}, {0, 0}, {-14.9f, -10}, {4.99f, 0}, {5, 10}};
    editor.gridSpacing = 10.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        Vector2 p(c.in, -c.in);
        editor.SnapToGrid(p);
        EXPECT_EQ(p.x, c.out);
        EXPECT_EQ(p.y, -c.out);
    }
}

TEST_F(Editor2DInput, ConstrainToGuidesKeepsTheNearestDirection)
{
    struct Case {
        Vector2 point;
        bool snap;
        Vector2 offset;
    };
    // Offsets are measured from the origin. (10, 9) lies nearest the diagonal and projects to
    // (9.5, 9.5), the mean of its coordinates. With snapping, 14 along the x axis becomes 10.
    const Case cases[] = {
        {{10, 1}, false, {10, 0}},
        {{10, 9}, false, {9.5f * 0.70710677f * 1.41421354f, 9.5f * 0.70710677f * 1.41421354f}},
        {{0, 0}, false, {0, 0}}, // every direction ties: the first
        {{14, 0.5f}, true, {10, 0}},
        {{-14, 1}, true, {-10, 0}},
        {{1, -13}, true, {0, -10}},
    };
    editor.gridSpacing = 10.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point.x * 100 + c.point.y);
        editor.snapToGrid = c.snap;
        editor.currentPoint = c.point;
        const Vector2 offset = editor.ConstrainToGuides(Vector2(0, 0));
        EXPECT_NEAR(offset.x, c.offset.x, 1e-4);
        EXPECT_NEAR(offset.y, c.offset.y, 1e-4);
    }
    editor.currentPoint = Vector2(5, 5);
    editor.ConstrainToGuides(Vector2(1, 2));
    // Guides run 10000 each way from the anchor (1, 2), so the first ends at x = 10001. Opposite
    // ends sit next to each other, axes before diagonals. Snapping is still on from the last case,
    // yet these ends are not rounded.
    const std::vector<Vector2> guides = {{10001, 2},     {-9999, 2},     {1, 10002},
                                         {1, -9998},     {10001, 10002}, {-9999, -9998},
                                         {-9999, 10002}, {10001, -9998}};
    // Eight entries after many calls show that each call replaces the list instead of adding to
    // it.
    ASSERT_EQ(editor.guideLines.size(), guides.size());
    for (size_t i = 0; i < guides.size(); ++i) {
        EXPECT_EQ(editor.guideLines[i].x, guides[i].x);
        EXPECT_EQ(editor.guideLines[i].y, guides[i].y);
    }
}

TEST_F(Editor2DInput, ConstrainToPickedLinesFollowsTheLinesAtThePoint)
{
    Pattern* p = AddPattern(0, 0, 100, 50);
    editor.pickedShape = nullptr;
    // Without a picked shape the offset comes back with x = 1, not zero.
    EXPECT_EQ(editor.ConstrainToPickedLines().x, 1.0f);
    editor.pickedShape = p;
    // The hover is set by hand in place of a real pick. The corner is at the origin, so the
    // offsets below equal the constrained position.
    p->HoveredPoint = p->Points[0];
    p->HoveredPosition = p->Points[0]->position;
    editor.currentPoint = Vector2(10, 2);
    Vector2 offset = editor.ConstrainToPickedLines();
    EXPECT_NEAR(offset.x, 10.0f, 1e-4);
    EXPECT_NEAR(offset.y, 0.0f, 1e-4);
    EXPECT_EQ(editor.guideLines.size(), 4u); // two lines meet at the corner
    // Nearest the vertical edge, but beyond its end: the edge counts as an endless line, and -14
    // along it snaps to -10.
    editor.currentPoint = Vector2(1, -14);
    editor.snapToGrid = true;
    editor.gridSpacing = 10.0f;
    offset = editor.ConstrainToPickedLines();
    EXPECT_NEAR(offset.x, 0.0f, 1e-4);
    EXPECT_NEAR(offset.y, -10.0f, 1e-4);
    p->HoveredPoint = nullptr;
}

TEST_F(Editor2DInput, NavigationScriptsFollowTheBindings)
{
    Vector2 point(3, 4);
    int action = 0;
    bool firstMove = false;
    int pickKind = 0;
    Vector2 delta;

    // Pan on the middle button: the eye moves against the delta.
    Hold(0, ViewButtonMiddle);
    // BeginPress returns true when it has used up the press and false when the press is left for
    // the tool. The action it sets is handed on to TrackMove and EndRelease, so the three must run
    // in that order.
    EXPECT_TRUE(editor.BeginPress(0, point, action, false));
    EXPECT_EQ(action, Editor2D::PanNavigation);
    EXPECT_TRUE(editor.panning);
    const Vector3 eye = editor.camera.GetEyePosition();
    EXPECT_TRUE(editor.TrackMove(0, point, Vector2(5, 3), true, action, firstMove, pickKind, delta));
    EXPECT_NEAR(editor.camera.GetEyePosition().x, eye.x - 5, 1e-3);
    EXPECT_NEAR(editor.camera.GetEyePosition().y, eye.y - 3, 1e-3);
    EXPECT_TRUE(editor.EndRelease(action, pickKind, delta));
    EXPECT_FALSE(editor.panning);
    // The release itself clears the middle button from the global mask; the test does not.
    EXPECT_EQ(HeldButtonState & ViewButtonMiddle, 0);

    // Zoom with Alt and the middle button: truncated steps, reversed by the
    // direction; nothing while an element is selected, but still used.
    for (const int direction : {0, 1}) {
        SCOPED_TRACE(direction);
        bindings.zoomDirection = direction;
        Hold(ViewKeyAlt, ViewButtonMiddle);
        action = 0;
        EXPECT_TRUE(editor.BeginPress(100, point, action, false));
        EXPECT_EQ(action, Editor2D::ZoomNavigation);
        // Copied after the press and before the move, then zoomed by hand to give the expected
        // width. 10 x 0.35 is 3.5, cut to 3, or to -3 when reversed; rounding down would give -4.
        Camera expected = editor.camera;
        expected.ZoomOrthographic(static_cast<int16_t>(direction ? -3 : 3)); // 10 x 0.35
        EXPECT_TRUE(editor.TrackMove(110, point, Vector2(), true, action, firstMove, pickKind, delta));
        EXPECT_FLOAT_EQ(editor.camera.halfWidth, expected.halfWidth);
        // The reference follows the mouse, so the next move is measured from 110 and not from the
        // press at 100.
        EXPECT_EQ(editor.zoomReference, 110);
    }
    // This element is not handed to the editor, yet it blocks the zoom, so selection is looked up
    // in state shared beyond the editor. It must be deselected again before the steps that follow.
    Element selected;
    selected.Select();
    const float halfWidth = editor.camera.halfWidth;
    // Still holds ZoomNavigation from the loop. Cleared so that the check below shows the press
    // starting no navigation.
    action = 0;
    EXPECT_TRUE(editor.BeginPress(100, point, action, false));
    EXPECT_EQ(action, 0);
    EXPECT_TRUE(editor.TrackMove(150, point, Vector2(), true, action, firstMove, pickKind, delta));
    EXPECT_EQ(editor.camera.halfWidth, halfWidth);
    selected.Deselect();

    // The context binding picks and marks the button down.
    Pattern* p = AddPattern(0, 0, 20, 20);
    Hold(0, ViewButtonRight);
    Vector2 inside(10, 1); // 1 mm from the bottom line
    EXPECT_TRUE(editor.BeginPress(0, inside, action, false));
    EXPECT_TRUE(editor.contextButtonDown);
    EXPECT_EQ(editor.pickedShape, p);

    // A left drag for the left button alone, not with Alt alone.
    editor.contextButtonDown = false;
    // Alt with the left button is used up without starting either a drag or a navigation.
    Hold(ViewKeyAlt, ViewButtonLeft);
    EXPECT_TRUE(editor.BeginPress(0, point, action, false));
    EXPECT_FALSE(editor.leftDrag);
    Hold(0, ViewButtonLeft);
    EXPECT_FALSE(editor.BeginPress(0, point, action, true));
    EXPECT_TRUE(editor.leftDrag && editor.doubleClick);
    // The press was at (3, 4), so the delta to (13, 4) is 10 in x, and it must still be 10 after
    // the release.
    Vector2 moved(13, 4);
    EXPECT_FALSE(editor.TrackMove(0, moved, Vector2(), true, action, firstMove, pickKind, delta));
    EXPECT_TRUE(firstMove);
    EXPECT_EQ(delta.x, 10.0f);
    Hold(0, 0);
    EXPECT_FALSE(editor.EndRelease(action, pickKind, delta));
    EXPECT_FALSE(editor.leftDrag);
    EXPECT_EQ(delta.x, 10.0f);
}

// Releasing a pan bound to a key and the left button leaves no middle
// button held that nobody pressed.
TEST_F(Editor2DInput, PanReleaseSetsNoPhantomButton)
{
    bindings.panningKey1 = ViewKeySpace;
    bindings.panningMouse = ViewButtonLeft;
    bindings.panningSubMouse = ViewButtonLeft;
    Hold(ViewKeySpace, ViewButtonLeft);
    int action = 0;
    int pickKind = 0;
    Vector2 point, offset;
    EXPECT_TRUE(editor.BeginPress(0, point, action, false));
    EXPECT_TRUE(editor.EndRelease(action, pickKind, offset));
    // An exact comparison: flipping the middle bit instead of clearing it would add a button here.
    EXPECT_EQ(HeldButtonState, ViewButtonLeft);
}

TEST_F(Editor2DInput, DrawnPointsCloseFinishOrAreRefused)
{
    VstTest::ScriptedMessages messages;
    Pattern* p = AddPattern(0, 0, 200, 200);
    editor.SetToolMode(3);
    auto click = [this](float x, float y) {
        editor.pressPoint = Vector2(x, y);
        editor.AddDrawnPoint(editor.pressPoint);
    };
    click(500, 500); // outside every pattern
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text, QStringLiteral("Please click on the inside of a Pattern."));
    EXPECT_TRUE(editor.drawnPoints.empty());

    click(50, 50);
    // About 2.2 mm from the first point. With a single point there is nothing to close or finish,
    // so the click is dropped without a message.
    click(52, 51); // within the gap of the only point
    EXPECT_EQ(editor.drawnPoints.size(), 1u);
    editor.curvePointKey = true;
    click(100, 50);
    editor.curvePointKey = false;
    click(100, 100);
    // The point clicked with the curve key held gets kind 2, the others 0. The kinds stay in step
    // with the points.
    EXPECT_EQ(editor.drawnPointKinds, std::vector<int>({0, 2, 0}));
    // The closing click adds no point of its own. The shape passed on is the pattern drawn in, and
    // the drawn points are emptied for the next outline.
    click(51, 49); // near the first of three: closed
    EXPECT_EQ(editor.closed, std::vector<Shape2D*>({p}));
    EXPECT_TRUE(editor.drawnPoints.empty());

    click(50, 50);
    click(100, 50);
    click(101, 51); // near the last of two: an open line
    EXPECT_EQ(editor.opened, std::vector<Shape2D*>({p}));
    EXPECT_EQ(messages.Shown().size(), 1u);
}

TEST_F(Editor2DInput, NudgeMovesThePreviewOnly)
{
    Pattern* whole = AddPattern(0, 0, 50, 50);
    Pattern* part = AddPattern(100, 0, 50, 50);
    // One pattern is selected with all its points and lines, the other by a single corner, so a
    // move of the whole shape and a move of one point are both covered.
    for (Point* pt : whole->Points) pt->selected = true;
    for (Line* l : whole->Lines) l->selected = true;
    whole->Select();
    part->Points[1]->selected = true;
    const Vector2 liveCorner = part->Points[1]->position;
    const Matrix3 liveMatrix = whole->matrix;
    editor.nudgeStep = 10.0f;
    for (int i = 0; i < 3; ++i) editor.KeyPress(0x01000014); // Right
    ASSERT_EQ(editor.previewShapes.size(), 2u);
    EXPECT_TRUE(editor.nudging);
    // Three presses of 10 add up to 30, measured from a start that stays put between presses.
    EXPECT_NEAR(editor.nudgePosition.x - editor.nudgeStart.x, 30.0f, 1e-4);
    Shape2D* wholeCopy = editor.previewShapes[0];
    Shape2D* partCopy = editor.previewShapes[1];
    // Compared in world space, so the check holds whether the nudge changes the copy's matrix or
    // its points.
    const Vector2 moved = TransformPoint2D(wholeCopy->GetWorldMatrix(), wholeCopy->Points[0]->position);
    const Vector2 before = TransformPoint2D(whole->GetWorldMatrix(), whole->Points[0]->position);
    EXPECT_NEAR(moved.x - before.x, 30.0f, 1e-3);
    EXPECT_NEAR(moved.y, before.y, 1e-3);
    const Vector2 corner = TransformPoint2D(partCopy->GetWorldMatrix(), partCopy->Points[1]->position);
    EXPECT_NEAR(corner.x - liveCorner.x, 30.0f, 1e-3);
    // The corner that was not selected must stay where it was.
    const Vector2 still = TransformPoint2D(partCopy->GetWorldMatrix(), partCopy->Points[0]->position);
    EXPECT_NEAR(still.x, part->Points[0]->position.x, 1e-3);
    // The live shapes wait for the key release.
    EXPECT_TRUE(whole->matrix == liveMatrix);
    EXPECT_EQ(part->Points[1]->position.x, liveCorner.x);
    editor.ResetEditState();
}

TEST_F(Editor2DInput, PreviewCountMismatchIsAnInternalError)
{
    VstTest::AssertRecorder checks;
    Pattern* p = AddPattern(0, 0, 50, 50);
    for (Point* pt : p->Points) pt->selected = true;
    // No preview has been begun, so there are no copies to match the one live pattern. The
    // recorder notes the failed check and lets the test run on to the second call.
    editor.RestoreShapeGeometry();
    EXPECT_TRUE(checks.Failed("Source/PatternEditor/Editor2D", 1230));
    editor.RestoreShapeTransforms(1);
    EXPECT_TRUE(checks.Failed("Source/PatternEditor/Editor2D", 1247));
}

} // namespace
