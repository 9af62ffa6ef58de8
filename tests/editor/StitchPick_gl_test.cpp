// The stitch-line edit tool's pick in a 200 x 200 window at 1 mm a pixel
// about the origin: what one selection pass hits, which line the hits
// resolve to, the commit of a dragged stretch, and the pending sewing's
// summed lengths.
#include "document/Library.h"
#include "core/ViewControlSettings.h"
#include "editor/PatternEditor.h"
#include "editor/UnReFunction.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/seams/ThickParametricLine.h"
#include "sewing/SeamLinePair.h"
#include "support/GLTestContext.h"
#include "support/PatternWindowBindings.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

using namespace Sartorine;

namespace {

constexpr int kPickWindow = 200;

class StitchPick : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
        gl.MakeCurrent();
        gLibrary.Initialize(); // the store deselects
        Camera& camera = editor.camera;
        camera.localMatrix = Matrix4();
        camera.viewport[0] = camera.viewport[1] = 0;
        camera.viewport[2] = camera.viewport[3] = kPickWindow;
        camera.halfWidth = camera.halfHeight = kPickWindow / 2;
        // Lines 0 to 3: bottom, right, top and left of a 100 mm square.
        pattern = new Pattern(std::vector<Vector2>{{-50, -50}, {50, -50}, {50, 50}, {-50, 50}});
        editor.patterns.push_back(pattern);
        editor.AddChild(pattern);
        pattern->UpdateAll();
        editor.showStitchLines = true;
    }
    void TearDown() override
    {
        editor.ClearUndoStack();
        pattern->ThickLines.Clear(false);
        lines.clear();
        pattern->DetachFromParent();
        editor.patterns.Clear(false);
        editor.pickedShape = nullptr;
        delete pattern;
        editor.ReleaseResources();
        gLibrary.ClearAll();
    }

    // A thick line of the style over the whole of one outline line.
    ThickParametricLine* AddLine(int outlineLine, uint32_t style)
    {
        lines.push_back(std::make_unique<ThickParametricLine>());
        ThickParametricLine* line = lines.back().get();
        line->InitDefaults();
        line->Set(pattern, pattern->Lines[size_t(outlineLine)], pattern->Lines[size_t(outlineLine)], 0.0f,
                  1.0f, true);
        line->Style = style;
        line->SetFlagA();
        pattern->ThickLines.push_back(line);
        return line;
    }
    // The window point of a pattern point.
    int Pick(float x, float y) { return editor.PickAt(int(x) + kPickWindow / 2, int(y) + kPickWindow / 2); }

    VstTest::GLTestContext gl{kPickWindow, kPickWindow};
    PatternEditor editor;
    Pattern* pattern = nullptr;
    std::vector<std::unique_ptr<ThickParametricLine>> lines;
};

} // namespace

// Empty space gives no hit; a stitch and a hem are hit only while the
// stitch lines are shown.
TEST_F(StitchPick, OnePassHitsWhatIsShown)
{
    AddLine(0, ThickParametricLine::Stitch);
    AddLine(2, ThickParametricLine::Hem);
    const struct {
        const char* name;
        bool stitchesShown;
        float x, y;
        int hits;
    } cases[] = {
        {"empty space", true, 0, 0, 0},
        {"the stitch", true, 0, -50, 1},
        {"the hem", true, 10, 50, 1},
        {"the stitch, stitch lines hidden", false, 0, -50, 0},
        {"the hem, stitch lines hidden", false, 10, 50, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        editor.showStitchLines = c.stitchesShown;
        EXPECT_EQ(Pick(c.x, c.y), c.hits);
    }
}

// More hits than the buffer holds: the records that fit are read, not
// none, and the resolution reads no word past the buffer.
TEST_F(StitchPick, MoreHitsThanTheBufferHoldsReadThoseThatFit)
{
    const int fit = PatternEditor::kStitchPickNames / 4;
    for (int i = 0; i < fit + 40; ++i) AddLine(0, ThickParametricLine::Stitch);
    EXPECT_EQ(Pick(0, -50), fit);
    EXPECT_TRUE(editor.ResolvePickHits(fit + 40, false));
    EXPECT_EQ(editor.pickedShape, pattern);
    EXPECT_EQ(pattern->HoveredThickLine, lines[size_t(fit - 1)].get());
}

// The hits resolve to a highlighted line before any other, else to the last
// plain one; without Shift the earlier selection goes.
TEST_F(StitchPick, AHighlightedLineStaysPickedAndShiftKeepsTheSelection)
{
    ThickParametricLine* stitch = AddLine(0, ThickParametricLine::Stitch);
    ThickParametricLine* hem = AddLine(0, ThickParametricLine::Hem);
    ThickParametricLine* other = AddLine(2, ThickParametricLine::Stitch);
    const struct {
        const char* name;
        ThickParametricLine* highlighted; // null: none
        bool shift;
        ThickParametricLine* picked;
        bool otherStaysSelected;
    } cases[] = {
        {"plain lines: the last hit", nullptr, false, hem, false},
        {"the stitch highlighted, the hem hit after it", stitch, false, stitch, false},
        {"the hem highlighted", hem, true, hem, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (ThickParametricLine* line : {stitch, hem, other}) line->SelectedPart = 0;
        if (c.highlighted) c.highlighted->SelectedPart = 3;
        other->Select();
        pattern->HoveredThickLine = nullptr;
        editor.pickedShape = nullptr;
        const int hits = Pick(0, -50);
        ASSERT_EQ(hits, 2);
        EXPECT_TRUE(editor.ResolvePickHits(hits, c.shift));
        EXPECT_EQ(editor.pickedShape, pattern);
        EXPECT_EQ(pattern->HoveredThickLine, c.picked);
        EXPECT_EQ(other->IsSelected(), c.otherStaysSelected);
    }
    // Hits that name no thick line pick nothing.
    editor.pickedShape = nullptr;
    pattern->HoveredThickLine = nullptr;
    EXPECT_FALSE(editor.ResolvePickHits(0, false));
    EXPECT_EQ(editor.pickedShape, nullptr);
}

// The drag along the outline commits one step that undo takes back; a
// click without a move (no preview), a zero offset or a preview on another
// shape change nothing.
TEST_F(StitchPick, ADraggedStretchIsOneStepAndAClickChangesNothing)
{
    ThickParametricLine* stitch = AddLine(0, ThickParametricLine::Stitch);
    stitch->Set(pattern, pattern->Lines[0], pattern->Lines[0], 0.25f, 0.5f, true);
    editor.pickedShape = pattern;
    pattern->HoveredThickLine = stitch;
    using Stretch = std::array<float, 2>;
    auto stretch = [&] { return Stretch{stitch->StartT, stitch->EndT}; };
    const Stretch before = stretch();

    editor.stitchDragging = false; // the fault: a release after a plain click
    EXPECT_FALSE(editor.CommitPickedLineMove(Vector2(10, 0)));
    editor.stitchDragPreview.Set(pattern, pattern->Lines[0], pattern->Lines[0], 0.5f, 0.75f, true);
    editor.stitchDragging = true;
    EXPECT_FALSE(editor.CommitPickedLineMove(Vector2(0, 0)));
    Pattern elsewhere(std::vector<Vector2>{{100, 0}, {120, 0}, {120, 20}});
    editor.stitchDragPreview.Set(&elsewhere, elsewhere.Lines[0], elsewhere.Lines[0], 0.5f, 0.75f, true);
    EXPECT_FALSE(editor.CommitPickedLineMove(Vector2(10, 0)));
    editor.stitchDragPreview.Set(pattern, pattern->Lines[0], pattern->Lines[0], 0.5f, 0.75f, true);
    editor.stitchDragPreview.Forward = false;
    EXPECT_FALSE(editor.CommitPickedLineMove(Vector2(10, 0)));
    editor.stitchDragPreview.Forward = true;
    EXPECT_EQ(stretch(), before);
    EXPECT_TRUE(editor.undoStack.empty());

    ASSERT_TRUE(editor.CommitPickedLineMove(Vector2(25, 0)));
    EXPECT_EQ(stretch(), (Stretch{0.5f, 0.75f}));
    ASSERT_EQ(editor.undoStack.size(), 1u);
    EXPECT_STREQ(editor.undoStack.back()->ClassName(), "UnReTranslateParametricLine");
    editor.Undo();
    EXPECT_EQ(stretch(), before);
    editor.Redo();
    EXPECT_EQ(stretch(), (Stretch{0.5f, 0.75f}));
    editor.stitchDragging = false;
}

// A pending first side that covers a closed outline whole counts all of it.
TEST_F(StitchPick, PendingSeamLengthsCountAWholeClosedOutline)
{
    auto* pending = new SeamLinePair;
    editor.pendingSeamLinePairs.push_back(pending);
    pending->firstLine.Set(pattern, pattern->Lines[1], pattern->Lines[1], 0.0f, 0.0f, true);
    pending->firstLine.WholeLoop = true;
    pending->secondLine.Set(pattern, pattern->Lines[0], pattern->Lines[0], 0.0f, 0.5f, true);
    EXPECT_NEAR(editor.SumPendingSeamLengths(true), 400.0f, 1e-2f);
    EXPECT_NEAR(editor.SumPendingSeamLengths(false), 50.0f, 1e-2f);
    editor.pendingSeamLinePairs.Clear(true);
}

// The tool's own mouse: a press on a stitch picks and highlights it, a drag
// along the outline moves the stretch as one step undo takes back, and a
// click without a move changes nothing.
TEST_F(StitchPick, ThePressDragAndReleaseOfTheToolMoveAStretch)
{
    ThickParametricLine* stitch = AddLine(0, ThickParametricLine::Stitch);
    stitch->Set(pattern, pattern->Lines[0], pattern->Lines[0], 0.25f, 0.5f, true);
    stitch->SetFlagA(); // drawn
    VstTest::PatternWindowBindings keys;
    editor.SetToolMode(PatternEditor::StitchEditMode);
    // Entering a tool turns the stitch lines off; the user shows them.
    editor.showStitchLines = true;
    int cursor = 0;
    auto press = [&](const Vector2& at) {
        PatternEditor::SetInputState(ViewButtonLeft, 0);
        const float screen[2] = {at.x, at.y};
        editor.MousePress(0, at, cursor, false, screen);
    };
    auto move = [&](const Vector2& at) {
        PatternEditor::SetInputState(ViewButtonLeft, 0);
        editor.MouseMove(0, at, Vector2(), true, cursor);
    };
    auto release = [&](const Vector2& at) {
        PatternEditor::SetInputState(ViewButtonLeft, 0);
        editor.MouseRelease(at);
        PatternEditor::SetInputState(0, 0);
    };
    using Stretch = std::array<float, 2>;
    auto stretch = [&] { return Stretch{stitch->StartT, stitch->EndT}; };

    // The stitch runs from x = -25 to 0 along the bottom line.
    press(Vector2(-10, -50));
    EXPECT_EQ(editor.pickedShape, pattern);
    EXPECT_EQ(pattern->HoveredThickLine, stitch);
    EXPECT_EQ(stitch->SelectedPart, 3u);
    release(Vector2(-10, -50));
    EXPECT_EQ(stretch(), (Stretch{0.25f, 0.5f}));
    EXPECT_TRUE(editor.undoStack.empty());

    press(Vector2(-10, -50));
    move(Vector2(0, -45));
    move(Vector2(15, -52));
    release(Vector2(15, -52));
    ASSERT_EQ(editor.undoStack.size(), 1u);
    EXPECT_NEAR(stitch->StartT, 0.5f, 1e-3f);
    EXPECT_NEAR(stitch->EndT, 0.75f, 1e-3f);
    editor.Undo();
    EXPECT_EQ(stretch(), (Stretch{0.25f, 0.5f}));

    // A press on empty space lets the pick go.
    press(Vector2(0, 0));
    release(Vector2(0, 0));
    EXPECT_EQ(editor.pickedShape, nullptr);
    EXPECT_EQ(stitch->SelectedPart, 0u);
    EXPECT_EQ(editor.undoStack.size(), 1u);
}
