// The sewing tools driven through the pattern window's mouse and key entry
// points. Segment sewing: the side a move previews, the pair a second press
// adds as one undo step, the refusals that record nothing, the Shift chain
// of several segments against one divided first side. Free sewing: the
// click table, the multi-segment division, the snapped ends and typed
// lengths. Seam modify: a dragged seam end as one undo step. A Shift let go
// over the 3D window finishes a chain too.
#include "core/ViewControlSettings.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "editor/UnReAddSeamLinePair.h"
#include "editor/UnReFunction.h"
#include "editor/UnReTranslateParametricLine.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/seams/ThickParametricLine.h"
#include "scene/ColorScheme.h"
#include "sewing/SeamLinePair.h"
#include "support/DocumentFixture.h"
#include "support/EditorGarment.h"
#include "support/TestSeams.h"
#include "view/QtView3D.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace Sartorine;

namespace {

constexpr int kLeftButton = ViewButtonLeft;
constexpr int kShiftHeld = ViewKeyShift;
constexpr int kShiftKey = 0x1000020;

// Lines of a rectangle from VstTest::Rectangle: 0 bottom (left to right), 1 right (up),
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
        a = GarmentPattern(VstTest::Rectangle(0, 0, 100, 100));
        b = GarmentPattern(VstTest::Rectangle(200, 0, 100, 100));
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
        editor.seamLinePairs.Clear(false);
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

    int ToolCursor() const
    {
        switch (editor.toolMode) {
        case PatternEditor::FreeSewingMode: return PatternEditor::CursorSewingFree;
        case PatternEditor::EditSewingMode: return PatternEditor::CursorSewingSelect;
        case PatternEditor::SegmentTopstitchMode: return PatternEditor::CursorStitchNormal;
        case PatternEditor::FreeTopstitchMode: return PatternEditor::CursorStitchFree;
        default: return PatternEditor::CursorSewingNormal;
        }
    }
    // A move without buttons (buttons = kLeftButton: a drag).
    bool Move(const Vector2& at, int keys = 0, int buttons = 0)
    {
        PatternEditor::SetInputState(buttons, keys);
        int cursor = 0;
        const bool redraw = editor.MouseMove(0, at, Vector2(), buttons != 0, cursor);
        EXPECT_EQ(cursor, ToolCursor());
        return redraw;
    }
    void Press(const Vector2& at, int keys = 0, bool twice = false)
    {
        PatternEditor::SetInputState(kLeftButton, keys);
        int cursor = 0;
        const float screen[2] = {at.x, at.y};
        editor.MousePress(0, at, cursor, twice, screen);
    }
    void Release(const Vector2& at, int keys = 0)
    {
        PatternEditor::SetInputState(kLeftButton, keys);
        editor.MouseRelease(at);
        PatternEditor::SetInputState(0, keys);
    }
    // The pointer comes to the place, presses and releases.
    void Click(const Vector2& at, int keys = 0, bool twice = false)
    {
        Move(at, keys);
        Press(at, keys, twice);
        Release(at, keys);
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

// The 3D window draws the connection lines of the seam being built from the
// first placed side until the seam is sewn or let go.
TEST_F(SegmentSewing, ASeamIsBeingBuiltFromTheFirstPickUntilItIsSewn)
{
    EXPECT_FALSE(editor.IsBuildingSeam());
    Move({100, 30});
    ASSERT_EQ(editor.pendingSeamLinePairs.size(), 1u);
    EXPECT_FALSE(editor.IsBuildingSeam()) << "a hovered side is not placed";
    Click({100, 30});
    EXPECT_TRUE(editor.IsBuildingSeam());
    EXPECT_EQ(&editor.SewingSeamPairs(), &editor.pendingSeamLinePairs);
    Click({201, 30});
    ASSERT_EQ(editor.seamLinePairs.size(), 1u);
    EXPECT_FALSE(editor.IsBuildingSeam());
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
    Pattern* tiny = GarmentPattern(VstTest::Rectangle(400, 0, 3, 3));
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
        for (const Vector2& at : c.chain) Click(at, kShiftHeld);
        EXPECT_TRUE(editor.seamLinePairs.empty()) << "Shift keeps the gesture going";
        ASSERT_EQ(editor.pendingSeamLinePairs.size(), 3u);
        // A move off the outlines with Shift held drops nothing picked.
        Move({150, 50}, kShiftHeld);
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

// A's left edge against B's bottom, right and top, or A's bottom against
// three stretches of B's, picked with Shift in either sewing mode: Control
// let go over the 3D window leaves the chain pending, Shift finishes it as
// three seams in one step, which one undo takes back.
TEST_F(SegmentSewing, ShiftLetGoOverThe3DWindowFinishesTheChain)
{
    for (int mode : {int(PatternEditor::SegmentSewingMode), int(PatternEditor::FreeSewingMode)}) {
        SCOPED_TRACE(mode);
        TearDown();
        SetUp();
        QtView3D scene(&frame, nullptr, nullptr, 0, 0);
        frame.view3D = &scene;
        auto releaseOver3D = [&scene](Qt::Key key) {
            QKeyEvent event(QEvent::KeyRelease, key, Qt::NoModifier);
            QCoreApplication::sendEvent(&scene, &event);
            return event.isAccepted();
        };
        editor.SetToolMode(mode);
        if (mode == PatternEditor::SegmentSewingMode) {
            Click({0, 30});
            for (const Vector2& at : {Vector2(230, 0), Vector2(300, 50), Vector2(270, 100)})
                Click(at, kShiftHeld);
        } else {
            Click({20, 0});
            Click({80, 0});
            for (const Vector2& at : {Vector2(220, 0), Vector2(230, 0), Vector2(230, 0),
                                      Vector2(250, 0), Vector2(250, 0), Vector2(280, 0)})
                Click(at, kShiftHeld);
        }
        ASSERT_EQ(editor.pendingSeamLinePairs.size(), 3u);
        ASSERT_TRUE(editor.seamLinePairs.empty());

        releaseOver3D(Qt::Key_Control);
        EXPECT_EQ(editor.pendingSeamLinePairs.size(), 3u);
        EXPECT_TRUE(editor.seamLinePairs.empty());

        EXPECT_TRUE(releaseOver3D(Qt::Key_Shift));
        EXPECT_TRUE(Shown().empty()) << Shown().front();
        EXPECT_EQ(editor.seamLinePairs.size(), 3u);
        ASSERT_EQ(editor.undoStack.size(), 1u);
        EXPECT_TRUE(editor.pendingSeamLinePairs.empty());
        editor.Undo();
        EXPECT_TRUE(editor.seamLinePairs.empty());
        frame.view3D = nullptr;
    }
}

TEST_F(SegmentSewing, ReleasingShiftAfterOnePickChangesNothing)
{
    Click({100, 30}, kShiftHeld);
    ReleaseShift();
    EXPECT_TRUE(editor.undoStack.empty());
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(editor.sewingClicks, 1);
    // Escape drops the gesture and its pending pair.
    editor.CancelCurrentTool();
    EXPECT_TRUE(editor.pendingSeamLinePairs.empty());
    EXPECT_EQ(editor.sewingClicks, 0);
}

namespace {

// A's outline runs 400 mm: bottom 0..0.25, right 0.25..0.5, top 0.5..0.75,
// left 0.75..1 of its list parameter.
class FreeSewing : public SegmentSewing {
protected:
    void SetUp() override
    {
        SegmentSewing::SetUp();
        editor.SetToolMode(PatternEditor::FreeSewingMode);
    }
    void Fresh()
    {
        TearDown();
        SetUp();
    }
};

} // namespace

TEST_F(FreeSewing, TheClickTableFinishesSidesAndRefusesWhatCannotBeSewn)
{
    struct Case {
        const char* name;
        std::vector<Vector2> clicks;
        int doubleClickAt; // index of the click that is a double click, -1 none
        bool sewn;
        int sidesDone; // the counter when not sewn and not refused
        bool refused;
    };
    const Case cases[] = {
        {"one side", {{20, 0}, {80, 0}}, -1, false, 1, false},
        {"a pair", {{20, 0}, {80, 0}, {220, 0}, {280, 0}}, -1, true, 0, false},
        {"a side of one place", {{20, 0}, {20, 0}}, -1, false, 0, true},
        {"a whole loop from a double click", {{20, 0}, {20, 0}}, 1, false, 1, false},
        {"a second side starting inside the first", {{20, 0}, {80, 0}, {50, 0}}, -1, false, 0, true},
        {"a second side on the first's other side", {{20, 0}, {80, 0}, {100, 20}}, -1, false, 1,
         false},
        {"sides too far apart in length", {{20, 0}, {80, 0}, {220, 0}, {221.5f, 0}}, -1, false, 0,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        const size_t shown = messages.Shown().size();
        for (size_t i = 0; i < c.clicks.size(); ++i)
            Click(c.clicks[i], 0, int(i) == c.doubleClickAt);
        EXPECT_EQ(editor.seamLinePairs.size(), c.sewn ? 1u : 0u);
        EXPECT_EQ(editor.undoStack.size(), c.sewn ? 1u : 0u);
        EXPECT_EQ(messages.Shown().size() - shown, c.refused ? 1u : 0u);
        if (c.refused) EXPECT_EQ(Shown().back(), kInvalidSewing);
        if (c.sewn || c.refused) {
            EXPECT_TRUE(editor.pendingSeamLinePairs.empty());
            EXPECT_TRUE(editor.drawnPoints.empty());
        } else {
            EXPECT_EQ(editor.sewingClicks, c.sidesDone);
            EXPECT_EQ(editor.drawnPoints.size(), c.clicks.size());
        }
    }
    // The pair: both sides between their clicks, forwards.
    Fresh();
    editor.seamCounter = 22;
    for (const Vector2& at : {Vector2(20, 0), Vector2(80, 0), Vector2(220, 0), Vector2(280, 0)})
        Click(at);
    ASSERT_EQ(editor.seamLinePairs.size(), 1u);
    ExpectCovers(editor.seamLinePairs[0]->firstLine, a, 0.05f, 0.2f, true, "A");
    ExpectCovers(editor.seamLinePairs[0]->secondLine, b, 0.05f, 0.2f, true, "B");
    EXPECT_EQ(editor.seamLinePairs[0]->firstLine.Color, SeamColorPalette[22]);
    // The next seam, the 24th, takes the first colour again.
    Move({30, 100});
    EXPECT_EQ(editor.pendingSeamLinePairs[0]->firstLine.Color, SeamColorPalette[0]);
    // A whole loop covers the whole outline.
    Fresh();
    Click({20, 0});
    Click({20, 0}, 0, true);
    EXPECT_FLOAT_EQ(editor.pendingSeamLinePairs[0]->firstLine.GetLength(false), 400.0f);
}

TEST_F(FreeSewing, ASeamIsBeingBuiltOnceTheFirstSideHasBothEnds)
{
    Click({20, 0});
    EXPECT_FALSE(editor.IsBuildingSeam()) << "one end only";
    Click({80, 0});
    EXPECT_TRUE(editor.IsBuildingSeam());
    Click({220, 0});
    EXPECT_TRUE(editor.IsBuildingSeam());
    editor.ResetEditState();
    EXPECT_FALSE(editor.IsBuildingSeam());
}

TEST_F(FreeSewing, AFreeEndNearASeamEndTakesItExactly)
{
    for (const Vector2& at : {Vector2(20, 0), Vector2(80, 0), Vector2(220, 0), Vector2(280, 0)})
        Click(at);
    ASSERT_EQ(editor.seamLinePairs.size(), 1u);
    const SeamLine& sewn = editor.seamLinePairs[0]->firstLine;
    // 1.5 mm past the seam's end, within the 4 mm point gap.
    Click({81.5f, 0});
    Move({95, 0});
    const SeamLine& side = editor.pendingSeamLinePairs[0]->firstLine;
    EXPECT_EQ(side.StartLine, sewn.EndLine);
    EXPECT_EQ(side.StartT, sewn.EndT);
    // Outside the gap the end stays where the pointer is.
    Move({70, 0});
    EXPECT_NEAR(ListParameterOf(side, false), 70.0f / 400.0f, 1e-5f);
}

TEST_F(FreeSewing, AShiftSewingCutsTheFirstSideInProportionToTheSecondSides)
{
    // A's bottom from 20 to 80 against 10, 20 and 30 mm of B's bottom: cut
    // at a sixth and a half, each piece in the colour of its second side.
    editor.seamCounter = 3;
    Click({20, 0});
    Click({80, 0});
    for (const Vector2& at : {Vector2(220, 0), Vector2(230, 0), Vector2(230, 0), Vector2(250, 0),
                              Vector2(250, 0), Vector2(280, 0)})
        Click(at, kShiftHeld);
    EXPECT_TRUE(editor.seamLinePairs.empty());
    ASSERT_EQ(editor.pendingSeamLinePairs.size(), 3u);
    ReleaseShift();
    EXPECT_TRUE(Shown().empty()) << Shown().front();
    ASSERT_EQ(editor.seamLinePairs.size(), 3u);
    EXPECT_EQ(editor.undoStack.size(), 1u);
    const float cuts[] = {20, 30, 50, 80};
    const float seconds[] = {220, 230, 250, 280};
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const SeamLinePair& pair = *editor.seamLinePairs[k];
        ExpectCovers(pair.firstLine, a, cuts[k] / 400, cuts[k + 1] / 400, true, "A");
        ExpectCovers(pair.secondLine, b, (seconds[k] - 200) / 400, (seconds[k + 1] - 200) / 400,
                     true, "B");
        EXPECT_EQ(pair.firstLine.Color, SeamColorPalette[3 + k]);
        EXPECT_EQ(pair.secondLine.Color, SeamColorPalette[3 + k]);
    }
}

TEST_F(FreeSewing, ATypedLengthPlacesTheEndAlongTheOutline)
{
    struct Case {
        const char* name;
        Vector2 start, pointer;
        float length;
        float end; // list parameter
        bool forward;
    };
    const Case cases[] = {
        {"forwards", {20, 0}, {40, 0}, 30, 0.125f, true},
        {"backwards", {80, 0}, {60, 0}, 30, 0.125f, false},
        {"backwards past the outline's start", {10, 0}, {5, 0}, 30, 0.95f, false},
        {"round the corner", {80, 0}, {90, 0}, 40, 0.25f + 20.0f / 400, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Click(c.start);
        Move(c.pointer);
        ASSERT_TRUE(editor.SetFreeSewingLength(c.pointer, c.length, false));
        EXPECT_EQ(editor.sewingClicks, 1) << "the typed length finishes the side";
        const SeamLine& side = editor.pendingSeamLinePairs[0]->firstLine;
        EXPECT_EQ(side.Forward, c.forward);
        EXPECT_LT(OutlineDistance(ListParameterOf(side, false), c.end), 1e-5f)
            << ListParameterOf(side, false);
        EXPECT_NEAR(side.GetLength(false), c.length, 1e-3f);
    }
}

namespace {

class SeamModify : public SegmentSewing {
protected:
    void SetUp() override
    {
        SegmentSewing::SetUp();
        // A's right edge (upwards) to B's left edge (upwards), and A's top
        // to B's top.
        Click({100, 30});
        Click({201, 30});
        Click({50, 100});
        Click({250, 100});
        ASSERT_EQ(editor.seamLinePairs.size(), 2u);
        editor.ClearUndoStack();
        editor.SetToolMode(PatternEditor::EditSewingMode);
        // A's corner holds the ends of both seams: the menu takes the first.
        SeamLinePairList::SetPickMenuChooser(
            [this](const QPoint&, const std::vector<SeamPickMenuEntry>& entries) {
                ++menus;
                return entries.empty() ? -1 : 0;
            });
    }
    void TearDown() override
    {
        SeamLinePairList::SetPickMenuChooser(nullptr);
        SegmentSewing::TearDown();
    }
    int menus = 0;
    void Drag(const Vector2& from, const Vector2& to)
    {
        Move(from);
        Press(from);
        Move((from + to) * 0.5f, 0, kLeftButton);
        Move(to, 0, kLeftButton);
        Release(to);
    }
    SeamLine& Side() { return editor.seamLinePairs[0]->firstLine; }
    // The seam-line steps on the stack (a press records its selection step).
    std::vector<UnReTranslateParametricLine*> Moves()
    {
        std::vector<UnReTranslateParametricLine*> out;
        for (UnReFunction* r : editor.undoStack)
            if (auto* m = dynamic_cast<UnReTranslateParametricLine*>(r)) out.push_back(m);
        return out;
    }
};

} // namespace

TEST_F(SeamModify, ADraggedSeamEndIsOneStepThatUndoAndRedoExchange)
{
    // The end at A's top corner drawn down to 82 mm.
    Drag({100, 98}, {100, 80});
    EXPECT_TRUE(Shown().empty()) << Shown().front();
    ASSERT_EQ(Moves().size(), 1u);
    ASSERT_EQ(editor.undoStack.back(), Moves()[0]) << "the last step";
    UnReTranslateParametricLine* record = Moves()[0];
    EXPECT_EQ(record->GetUpdateLevel(), 7);
    const float moved = 0.25f + 82.0f / 400;
    EXPECT_NEAR(ListParameterOf(Side(), false), moved, 1e-4f);
    EXPECT_NEAR(ListParameterOf(Side(), true), 0.25f, 1e-6f) << "the start stays";
    editor.Undo();
    EXPECT_NEAR(ListParameterOf(Side(), false), 0.5f, 1e-6f);
    editor.Redo();
    EXPECT_NEAR(ListParameterOf(Side(), false), moved, 1e-4f);
    // Stamping marks both sewn shapes for the rebuild.
    a->UpdateLevel = b->UpdateLevel = 0;
    EXPECT_EQ(record->StampUpdateLevel(), 7);
    EXPECT_EQ(a->UpdateLevel, 7);
    EXPECT_EQ(b->UpdateLevel, 7);
}

TEST_F(SeamModify, NothingIsRecordedForAClickOrARefusedDrag)
{
    // A press and release in one place.
    Click({100, 98});
    EXPECT_TRUE(Moves().empty());
    EXPECT_NEAR(ListParameterOf(Side(), false), 0.5f, 1e-6f);

    // The end dragged down to 2 mm from the start (against B's 100 mm):
    // refused, the line as it was. Zoomed in so that the end does not snap
    // onto the start (a 0.8 mm point gap).
    editor.camera.halfWidth = editor.camera.halfHeight = 100.0f;
    struct Case {
        const char* name;
        Vector2 to;
        std::string message;
    };
    for (const Case& c : {Case{"past the length ratio", {100, 2}, kInvalidSewing}}) {
        SCOPED_TRACE(c.name);
        const size_t shown = messages.Shown().size();
        Drag({100, 99.5f}, c.to);
        EXPECT_TRUE(Moves().empty()) << ListParameterOf(Side(), false);
        ASSERT_EQ(messages.Shown().size(), shown + 1);
        EXPECT_EQ(messages.Shown().back().text.left(int(c.message.size())).toStdString(),
                  c.message);
        EXPECT_NEAR(ListParameterOf(Side(), false), 0.5f, 1e-6f);
        EXPECT_NEAR(ListParameterOf(Side(), true), 0.25f, 1e-6f);
    }
}

TEST_F(SeamModify, ATypedLengthMovesThePickedEnd)
{
    // During the drag of the end the typed 60 mm pulls it to 60 mm from the
    // start, clamped to the outline; one step.
    Move({100, 98});
    Press({100, 98});
    Move({100, 90}, 0, kLeftButton);
    float length = 0, other = 0;
    Vector2 middle;
    ASSERT_TRUE(editor.GetSewingLengthEntry(length, other, middle));
    EXPECT_NEAR(length, 100.0f, 1e-3f);
    EXPECT_NEAR(other, 92.0f, 1e-2f);
    EXPECT_NEAR(middle.x, 100.0f, 1e-3f);
    EXPECT_NEAR(middle.y, 46.0f, 1e-2f);
    editor.pickedShape = a;
    EXPECT_TRUE(editor.SetSeamLineLength({100, 90}, 60.0f));
    ASSERT_EQ(Moves().size(), 1u);
    EXPECT_NEAR(Side().GetLength(false), 60.0f, 1e-3f);
    Release({100, 90});
    EXPECT_EQ(Moves().size(), 1u) << "the release commits nothing more";
}

TEST_F(SeamModify, ABandFromEmptySpaceSelectsTheSeamLinesInsideIt)
{
    // Round A's right edge only: its seam line, not B's side nor the top seam.
    Drag({130, -10}, {90, 110});
    EXPECT_TRUE(Side().IsSelected());
    EXPECT_FALSE(editor.seamLinePairs[0]->secondLine.IsSelected());
    EXPECT_FALSE(editor.seamLinePairs[1]->firstLine.IsSelected());
    EXPECT_TRUE(Moves().empty());
}

// The right click of the seam-line tool: over a seam line it makes that
// line current and selected for the seam menu; over an unsewn line it picks
// the shape for the pattern's seam menu; elsewhere the empty-space menu. A
// selection of two pairs stays for the menu's commands.
TEST_F(SeamModify, ARightClickPicksTheSeamLineForTheSeamMenu)
{
    SeamLinePair* side = editor.seamLinePairs[0];
    SeamLinePair* top = editor.seamLinePairs[1];
    const auto rightClick = [&](const Vector2& at) {
        Move(at);
        PatternEditor::SetInputState(ViewButtonRight, 0);
        int cursor = 0;
        const float screen[2] = {at.x, at.y};
        editor.MousePress(0, at, cursor, false, screen);
        const int code = editor.MouseRelease(at);
        PatternEditor::SetInputState(0, 0);
        return code;
    };
    top->Select();
    EXPECT_EQ(rightClick({100, 50}), 20);
    EXPECT_EQ(editor.seamLinePairs.pickedPair, side);
    EXPECT_EQ(editor.seamLinePairs.pickedLine, &side->firstLine);
    EXPECT_NE(side->firstLine.SelectedPart, 0u);
    EXPECT_EQ(side->secondLine.SelectedPart, 0u);
    EXPECT_FALSE(top->IsSelected()) << "one pair selected before: deselected";

    top->Select();
    EXPECT_EQ(rightClick({201, 50}), 20);
    EXPECT_EQ(editor.seamLinePairs.pickedLine, &side->secondLine);
    EXPECT_TRUE(top->IsSelected()) << "two pairs selected before: kept";

    top->Deselect();
    EXPECT_EQ(rightClick({50, 0.5f}), 26);
    EXPECT_EQ(editor.pickedShape, a);
    EXPECT_FALSE(side->IsSelected());
    EXPECT_EQ(rightClick({150, 300}), 1);
}

TEST_F(SegmentSewing, DeleteTakesTheSelectedSeamsOutAsOneStep)
{
    // Three seams: A right to B left, A top to B top, A bottom to B bottom.
    for (const Vector2& at : {Vector2(100, 30), Vector2(201, 30), Vector2(50, 100),
                              Vector2(250, 100), Vector2(50, 0), Vector2(250, 0)})
        Click(at);
    ASSERT_EQ(editor.seamLinePairs.size(), 3u);
    const std::vector<SeamLinePair*> sewn = editor.seamLinePairs.elements;
    const size_t steps = editor.undoStack.size();
    for (const int mode : {int(PatternEditor::EditPatternMode), int(PatternEditor::SegmentSewingMode)}) {
        SCOPED_TRACE(mode);
        editor.SetToolMode(mode);
        gLibrary.DeselectAll();
        sewn[0]->Select();
        sewn[2]->Select();
        editor.DeleteSelection();
        ASSERT_EQ(editor.undoStack.size(), steps + 1);
        EXPECT_TRUE(dynamic_cast<UnReAddSeamLinePair*>(editor.undoStack.back()));
        EXPECT_EQ(editor.undoStack.back()->GetUpdateLevel(), 7);
        EXPECT_EQ(editor.seamLinePairs.elements, std::vector<SeamLinePair*>{sewn[1]});
        EXPECT_TRUE(editor.patterns.Contains(a) && editor.patterns.Contains(b));
        editor.Undo();
        EXPECT_EQ(editor.seamLinePairs.elements, sewn) << "the former order";
        EXPECT_TRUE(sewn[0]->IsSelected() && sewn[2]->IsSelected() && !sewn[1]->IsSelected());
        editor.Redo();
        EXPECT_EQ(editor.seamLinePairs.elements, std::vector<SeamLinePair*>{sewn[1]});
        // Left undone: the next round's step drops this record, and the
        // pairs stay the garment's.
        editor.Undo();
        gLibrary.DeselectAll();
        editor.DeleteSelection();
        EXPECT_EQ(editor.currentUndoIndex, int(steps) - 1) << "nothing selected, nothing recorded";
    }
}

TEST_F(SegmentSewing, DeleteDuringAShiftChainTakesBackItsLastSegment)
{
    Click({0, 30});
    for (const Vector2& at : {Vector2(230, 0), Vector2(300, 50), Vector2(270, 100)})
        Click(at, kShiftHeld);
    ASSERT_EQ(editor.pendingSeamLinePairs.size(), 3u);
    PatternEditor::SetInputState(0, kShiftHeld);
    editor.DeleteSelection();
    ASSERT_EQ(editor.pendingSeamLinePairs.size(), 2u);
    EXPECT_EQ(editor.sewingClicks, 3);
    // A's left edge is shared out in halves again.
    ExpectCovers(editor.pendingSeamLinePairs[0]->firstLine, a, 1.0f, 0.875f, false, "first half");
    ExpectCovers(editor.pendingSeamLinePairs[1]->firstLine, a, 0.875f, 0.75f, false, "second half");
    ReleaseShift();
    EXPECT_EQ(editor.seamLinePairs.size(), 2u);
    EXPECT_TRUE(editor.undoStack.size() == 1u);
}

TEST_F(FreeSewing, ReleasingShiftDropsASecondSideOnlyStarted)
{
    // Two second sides of 10 and 20 mm done, a third only started: the
    // release sews the two, A's bottom from 20 to 80 cut at its third.
    Click({20, 0});
    Click({80, 0});
    for (const Vector2& at : {Vector2(220, 0), Vector2(230, 0), Vector2(230, 0), Vector2(250, 0),
                              Vector2(260, 0)})
        Click(at, kShiftHeld);
    ASSERT_EQ(editor.pendingSeamLinePairs.size(), 3u);
    ReleaseShift();
    EXPECT_TRUE(Shown().empty()) << Shown().front();
    ASSERT_EQ(editor.seamLinePairs.size(), 2u);
    ExpectCovers(editor.seamLinePairs[0]->firstLine, a, 20.0f / 400, 40.0f / 400, true, "first");
    ExpectCovers(editor.seamLinePairs[1]->firstLine, a, 40.0f / 400, 80.0f / 400, true, "second");
}

// ---- The topstitch tools ----

namespace {

std::vector<ThickParametricLine*> Topstitches(Shape2D* shape)
{
    std::vector<ThickParametricLine*> out;
    for (ThickParametricLine* line : shape->ThickLines)
        if (line && line->Style == ThickParametricLine::Stitch) out.push_back(line);
    return out;
}

} // namespace

// Segment Topstitch stitches the outline line clicked whole; Free Topstitch
// the stretch between two clicks on one outline, round it the shorter way.
// Each topstitch is one step, made selected, that undo takes off and redo
// puts back; a click that finds no outline to stitch makes nothing.
TEST_F(SegmentSewing, TopstitchToolsStitchTheClickedStretchInOneStep)
{
    struct Case {
        const char* label;
        int mode;
        std::vector<Vector2> clicks;
        bool made;
        float from, to;
        bool forward;
    };
    const Case cases[] = {
        {"a segment, the bottom line", PatternEditor::SegmentTopstitchMode, {{50, 0.5f}}, true, 0.0f, 0.25f, true},
        {"a segment, the left line", PatternEditor::SegmentTopstitchMode, {{-0.5f, 60}}, true, 0.75f, 1.0f, true},
        {"a segment off the outlines", PatternEditor::SegmentTopstitchMode, {{50, 50}}, false, 0, 0, true},
        {"free, up the right side and along the top", PatternEditor::FreeTopstitchMode,
         {{100, 50}, {50, 100}}, true, 0.375f, 0.625f, true},
        {"free, the other way", PatternEditor::FreeTopstitchMode, {{50, 100}, {100, 50}}, true, 0.625f, 0.375f,
         false},
        {"free, across the outline's start", PatternEditor::FreeTopstitchMode, {{0, 20}, {20, 0}}, true, 0.95f,
         0.05f, true},
        {"free, ended on another pattern", PatternEditor::FreeTopstitchMode, {{50, 0}, {250, 0}}, false, 0, 0,
         true},
        {"free, one click", PatternEditor::FreeTopstitchMode, {{50, 0}}, false, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TearDown();
        SetUp();
        editor.SetToolMode(c.mode);
        // Both the topstitches and the seams show while a topstitch tool is on.
        EXPECT_TRUE(editor.showStitchLines);
        EXPECT_TRUE(editor.show2DSeamLines);
        for (const Vector2& at : c.clicks) Click(at);
        const std::vector<ThickParametricLine*> made = Topstitches(a);
        EXPECT_TRUE(Topstitches(b).empty());
        if (!c.made) {
            EXPECT_TRUE(made.empty());
            EXPECT_TRUE(editor.undoStack.empty());
            continue;
        }
        ASSERT_EQ(made.size(), 1u);
        ASSERT_EQ(editor.undoStack.size(), 1u);
        ThickParametricLine* line = made[0];
        EXPECT_EQ(line->OwnerShape, a);
        EXPECT_EQ(line->Forward, c.forward);
        EXPECT_LT(OutlineDistance(line->StartLine->ToListParameter(line->StartT), c.from), 1e-3f);
        EXPECT_LT(OutlineDistance(line->EndLine->ToListParameter(line->EndT), c.to), 1e-3f);
        EXPECT_TRUE(line->IsSelected());
        EXPECT_TRUE(line->GetFlagA()) << "drawn in the pattern window";
        EXPECT_EQ(line->name, QStringLiteral("Stitch_%1").arg(line->GetId()));
        // The tool is ready for the next one.
        EXPECT_FALSE(editor.topstitchStarted);
        editor.Undo();
        EXPECT_TRUE(Topstitches(a).empty());
        editor.Redo();
        EXPECT_EQ(Topstitches(a), made);
    }
}

// The free tool's first click starts the stitch at the outline; the
// pointer drags its end round that outline, and Escape drops it.
TEST_F(SegmentSewing, FreeTopstitchPreviewsTheStretchUntilEscape)
{
    editor.SetToolMode(PatternEditor::FreeTopstitchMode);
    Click({100, 50});
    ASSERT_TRUE(editor.topstitchStarted);
    Move({50, 100});
    ThickParametricLine* preview = editor.workingThickLine.get();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->OwnerShape, a);
    EXPECT_NEAR(preview->EndLine->ToListParameter(preview->EndT), 0.625f, 1e-3f);
    // Over the other pattern the end stays where it was on this outline.
    Move({250, 0});
    EXPECT_EQ(editor.workingThickLine->OwnerShape, a);
    EXPECT_NEAR(preview->EndLine->ToListParameter(preview->EndT), 0.625f, 1e-3f);
    editor.CancelCurrentTool();
    EXPECT_FALSE(editor.topstitchStarted);
    Click({50, 100});
    EXPECT_TRUE(Topstitches(a).empty()) << "a first click again";
    EXPECT_TRUE(editor.undoStack.empty());
}
