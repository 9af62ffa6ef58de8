// Segment sewing driven through the pattern window's mouse and key entry
// points: the side a move previews, the pair a second press adds as one
// undo step, the refusals that record nothing, and the Shift chain of
// several segments against one divided first side.
#include "core/ViewControlSettings.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "editor/UnReFunction.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/Pattern.h"
#include "scene/ColorScheme.h"
#include "sewing/SeamLinePair.h"
#include "support/DocumentFixture.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace Sartorine;

namespace {

constexpr int L = ViewButtonLeft;
constexpr int kShift = ViewKeyShift;
constexpr int kShiftKey = 0x1000020;

std::vector<Vector2> Rect(float x, float y, float w, float h)
{
    return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
}

// Lines of a rectangle from Rect: 0 bottom (left to right), 1 right (up),
// 2 top (right to left), 3 left (down).
enum Side { Bottom = 0, Right = 1, Top = 2, Left = 3 };

class SegmentSewing : public VstTest::DocumentWithFrame<> {
protected:
    void SetUp() override
    {
        DocumentWithFrame::SetUp();
        editor.mainFrame = &frame;
        keptBindings = gLibrary.viewControl;
        gLibrary.viewControl = &bindings;
        bindings.popupMenuMouse = ViewButtonRight;
        bindings.panningMouse = bindings.panningSubMouse = ViewButtonMiddle;
        bindings.zoomKey1 = ViewKeyAlt;
        bindings.zoomMouse = ViewButtonMiddle;
        // Half a millimetre per view unit: a 15 mm sewing pick radius.
        editor.camera.halfWidth = editor.camera.halfHeight = 500.0f;
        editor.camera.viewport[2] = editor.camera.viewport[3] = 1000;
        fabric = NewFabric("SewingFabric");
        a = GarmentPattern(Rect(0, 0, 100, 100));
        b = GarmentPattern(Rect(200, 0, 100, 100));
        editor.SetToolMode(PatternEditor::SegmentSewingMode);
    }
    void TearDown() override
    {
        PatternEditor::SetInputState(0, 0);
        gLibrary.viewControl = keptBindings;
        editor.ResetEditState();
        editor.ClearUndoStack();
        for (SeamLinePair* pair : editor.seamLinePairs)
            while (pair->referenceCount > 0) pair->MinusRefer();
        for (Pattern* p : editor.patterns) {
            p->DetachFromParent();
            p->virtualSeamPointPairs.Clear(true);
            p->ClearSegments();
            while (p->referenceCount > 0) p->MinusRefer();
        }
        editor.segmentSets.Clear(true);
        editor.mainFrame = nullptr;
        DocumentWithFrame::TearDown();
    }

    Pattern* GarmentPattern(const std::vector<Vector2>& outline)
    {
        auto* p = new Pattern(outline);
        p->SetFabric(fabric);
        p->particleDistance = 10.0f;
        gLibrary.patterns.push_back(p);
        editor.patterns.push_back(p);
        editor.AddChild(p);
        ++p->referenceCount;
        p->UpdateAll();
        return p;
    }

    bool Move(const Vector2& at, int keys = 0)
    {
        PatternEditor::SetInputState(0, keys);
        int cursor = 0;
        const bool redraw = editor.MouseMove(0, at, Vector2(), false, cursor);
        EXPECT_EQ(cursor, PatternEditor::CursorSewingNormal);
        return redraw;
    }
    void Click(const Vector2& at, int keys = 0)
    {
        Move(at, keys);
        PatternEditor::SetInputState(L, keys);
        int cursor = 0;
        const float screen[2] = {at.x, at.y};
        editor.MousePress(0, at, cursor, false, screen);
        editor.MouseRelease(at);
        PatternEditor::SetInputState(0, keys);
    }
    void ReleaseShift()
    {
        PatternEditor::SetInputState(0, 0);
        editor.KeyRelease(kShiftKey);
    }
    static float ListParameterOf(const SeamLine& line, bool start)
    {
        return start ? line.StartLine->ToListParameter(line.StartT)
                     : line.EndLine->ToListParameter(line.EndT);
    }
    // Places on a closed outline: 0 and 1 are one place.
    static float OutlineDistance(float p, float q)
    {
        const float d = std::fabs(p - q);
        return std::min(d, 1.0f - d);
    }
    static void ExpectCovers(const SeamLine& line, Shape2D* shape, float from, float to,
                             bool forward, const char* what)
    {
        SCOPED_TRACE(what);
        EXPECT_EQ(line.OwnerShape, shape);
        EXPECT_EQ(line.Forward, forward);
        if (!line.StartLine || !line.EndLine) return ADD_FAILURE() << "no stretch";
        EXPECT_LT(OutlineDistance(ListParameterOf(line, true), from), 1e-4f)
            << ListParameterOf(line, true);
        EXPECT_LT(OutlineDistance(ListParameterOf(line, false), to), 1e-4f)
            << ListParameterOf(line, false);
    }
    std::vector<std::string> Shown()
    {
        std::vector<std::string> out;
        for (const auto& m : messages.Shown()) out.push_back(m.text.toStdString());
        return out;
    }

    ViewControlSettings bindings;
    ViewControlSettings* keptBindings = nullptr;
    Fabric* fabric = nullptr;
    Pattern* a = nullptr;
    Pattern* b = nullptr;
    VstTest::AssertRecorder recorder;
    VstTest::ScriptedMessages messages;
};

const std::string kInvalidSewing =
    "The difference between the sewing lines is disproportionately large, or there is an "
    "unusual overlapping of sewing lines.";

} // namespace

TEST_F(SegmentSewing, TwoPicksSewOnePairInOneStepThatUndoAndRedoTakeAndBring)
{
    editor.seamCounter = 4;
    // A's right edge below its middle runs upwards; B's left edge below its
    // middle is on its second half (it runs downwards), so it runs back up.
    EXPECT_TRUE(Move({100, 30}));
    ASSERT_EQ(editor.pendingSeamLinePairs.size(), 1u);
    const SeamLine& preview = editor.pendingSeamLinePairs[0]->firstLine;
    EXPECT_EQ(preview.StartLine, a->Lines[Right]);
    EXPECT_EQ(preview.Color, SeamColorPalette[4]);
    Click({100, 30});
    EXPECT_EQ(editor.sewingClicks, 1);
    EXPECT_TRUE(editor.undoStack.empty());
    Click({201, 30});

    EXPECT_TRUE(Shown().empty()) << Shown().front();
    ASSERT_EQ(editor.seamLinePairs.size(), 1u);
    ASSERT_EQ(editor.undoStack.size(), 1u);
    EXPECT_EQ(editor.undoStack[0]->GetUpdateLevel(), 7) << "the sync rebuilds the cloth";
    EXPECT_EQ(editor.GetPendingUpdateLevel(editor.currentUndoIndex), 7);
    SeamLinePair* pair = editor.seamLinePairs[0];
    ExpectCovers(pair->firstLine, a, 0.25f, 0.5f, true, "A's right edge, upwards");
    ExpectCovers(pair->secondLine, b, 1.0f, 0.75f, false, "B's left edge, upwards");
    EXPECT_EQ(pair->firstLine.Color, SeamColorPalette[4]);
    EXPECT_EQ(pair->secondLine.Color, SeamColorPalette[4]);
    EXPECT_EQ(editor.seamCounter, 5u);
    EXPECT_EQ(editor.sewingClicks, 0);
    EXPECT_TRUE(editor.pendingSeamLinePairs.empty());

    editor.Undo();
    EXPECT_TRUE(editor.seamLinePairs.empty());
    editor.Redo();
    ASSERT_EQ(editor.seamLinePairs.size(), 1u);
    EXPECT_EQ(editor.seamLinePairs[0], pair);

    // The next seam takes the next colour.
    Move({50, 1});
    ASSERT_EQ(editor.pendingSeamLinePairs.size(), 1u);
    EXPECT_EQ(editor.pendingSeamLinePairs[0]->firstLine.Color, SeamColorPalette[5]);
}

TEST_F(SegmentSewing, TheSideRunsBackwardFromTheLinesMiddleOn)
{
    struct Case {
        float y;
        bool forward;
    };
    for (const Case& c : {Case{30.0f, true}, Case{49.9f, true}, Case{50.0f, false},
                          Case{80.0f, false}}) {
        SCOPED_TRACE(c.y);
        Move({100, c.y});
        ASSERT_EQ(editor.pendingSeamLinePairs.size(), 1u);
        const SeamLine& side = editor.pendingSeamLinePairs[0]->firstLine;
        if (c.forward)
            ExpectCovers(side, a, 0.25f, 0.5f, true, "forwards");
        else
            ExpectCovers(side, a, 0.5f, 0.25f, false, "backwards");
    }
}

TEST_F(SegmentSewing, MovingOffTheOutlinesDropsThePreviewOfTheSideBeingDrawn)
{
    // Before any pick: no pending pair is left.
    Move({100, 30});
    ASSERT_EQ(editor.pendingSeamLinePairs.size(), 1u);
    Move({150, 50});
    EXPECT_TRUE(editor.pendingSeamLinePairs.empty());
    // A press there changes nothing.
    Click({150, 50});
    EXPECT_EQ(editor.sewingClicks, 0);

    // After the first pick: only the second side's preview goes.
    Click({100, 30});
    Move({201, 30});
    ASSERT_TRUE(editor.pendingSeamLinePairs[0]->secondLine.OwnerShape);
    Move({150, 50});
    ASSERT_EQ(editor.pendingSeamLinePairs.size(), 1u);
    const SeamLinePair& pending = *editor.pendingSeamLinePairs[0];
    EXPECT_EQ(pending.firstLine.OwnerShape, a);
    EXPECT_FALSE(pending.secondLine.OwnerShape);
    EXPECT_EQ(pending.secondLine.Color, Vector3());
    EXPECT_EQ(editor.sewingClicks, 1);
}

TEST_F(SegmentSewing, PairsThatCannotBeSewnAreRefusedWithNothingRecorded)
{
    // A 3 mm square: its edge against A's 100 mm edge is past the 1:30 ratio.
    Pattern* tiny = GarmentPattern(Rect(400, 0, 3, 3));
    struct Case {
        const char* name;
        Vector2 first, second;
        std::string message;
    };
    const Case cases[] = {
        {"the same line twice", {100, 30}, {100, 60}, kInvalidSewing},
        {"lengths too far apart", {100, 30}, {403, 1.5f}, kInvalidSewing},
        {"over the garment's seam", {50, 0}, {201, 60}, "Overlapping Sewing Line."},
    };
    // The garment's seam that the last case runs into: A's bottom to B's left.
    Click({50, 0});
    Click({201, 30});
    ASSERT_EQ(editor.seamLinePairs.size(), 1u);
    (void)tiny;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t steps = editor.undoStack.size();
        const uint32_t counter = editor.seamCounter;
        const size_t shown = messages.Shown().size();
        Click(c.first);
        Click(c.second);
        ASSERT_EQ(messages.Shown().size(), shown + 1);
        EXPECT_EQ(messages.Shown().back().text.left(int(c.message.size())).toStdString(),
                  c.message);
        EXPECT_EQ(editor.undoStack.size(), steps);
        EXPECT_EQ(editor.seamLinePairs.size(), 1u);
        EXPECT_EQ(editor.seamCounter, counter);
        EXPECT_TRUE(editor.pendingSeamLinePairs.empty());
        EXPECT_EQ(editor.sewingClicks, 0);
    }
}

TEST_F(SegmentSewing, AShiftChainOfThreeSegmentsDividesTheFirstSideEitherWayRound)
{
    // B's bottom, right and top edges against A's left edge, picked from
    // the bottom up and then from the top down: every segment runs the way
    // the chain's first one does, A's edge is cut at its thirds and each
    // pair has its own colour.
    struct Case {
        const char* name;
        std::vector<Vector2> chain;
        bool forward;
        std::vector<Side> sides;
    };
    const Case cases[] = {
        {"from the bottom", {{230, 0}, {300, 50}, {270, 100}}, true, {Bottom, Right, Top}},
        {"from the top", {{230, 100}, {300, 50}, {270, 0}}, false, {Top, Right, Bottom}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        editor.seamCounter = 21;
        Click({0, 30});
        for (const Vector2& at : c.chain) Click(at, kShift);
        EXPECT_TRUE(editor.seamLinePairs.empty()) << "Shift keeps the gesture going";
        ASSERT_EQ(editor.pendingSeamLinePairs.size(), 3u);
        // A move off the outlines with Shift held drops nothing picked.
        Move({150, 50}, kShift);
        EXPECT_EQ(editor.pendingSeamLinePairs.size(), 3u);
        ReleaseShift();

        EXPECT_TRUE(Shown().empty()) << Shown().front();
        ASSERT_EQ(editor.seamLinePairs.size(), 3u);
        ASSERT_EQ(editor.undoStack.size(), 1u);
        EXPECT_EQ(editor.seamCounter, 24u);
        // A's left edge runs 0.75 -> 1 (downwards), picked upwards here
        // (y 30 is on its second half); its thirds go in the chain's order.
        float at = 1.0f;
        for (size_t k = 0; k < 3; ++k) {
            SCOPED_TRACE(k);
            const SeamLinePair& pair = *editor.seamLinePairs[k];
            const float from = float(c.sides[k]) * 0.25f;
            if (c.forward)
                ExpectCovers(pair.secondLine, b, from, from + 0.25f, true, "B");
            else
                ExpectCovers(pair.secondLine, b, from + 0.25f, from, false, "B");
            ExpectCovers(pair.firstLine, a, at, at - 0.25f / 3, false, "A");
            at -= 0.25f / 3;
            const Vector3 color = SeamColorPalette[(21 + k) % SeamPaletteSize];
            EXPECT_EQ(pair.secondLine.Color, color);
            EXPECT_EQ(pair.firstLine.Color, color);
        }
        editor.Undo();
        EXPECT_TRUE(editor.seamLinePairs.empty());
    }
}

TEST_F(SegmentSewing, ReleasingShiftAfterOnePickChangesNothing)
{
    Click({100, 30}, kShift);
    ReleaseShift();
    EXPECT_TRUE(editor.undoStack.empty());
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(editor.sewingClicks, 1);
    // Escape drops the gesture and its pending pair.
    editor.CancelCurrentTool();
    EXPECT_TRUE(editor.pendingSeamLinePairs.empty());
    EXPECT_EQ(editor.sewingClicks, 0);
}
