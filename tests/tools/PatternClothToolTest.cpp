// The pattern window's cloth selection and pinning tool without GL, on two
// built 2 x 2 grids of 10 mm cells (a at the origin, b from x = 30) and a
// third, curved one from x = 60: the release rules by keys in both modes
// with their undo steps, the press that deselects, the patterns the band
// leaves out, the factory of the tool modes and the cursor table.
#include "tools/ClothToolGarment.h"

#include "editor/PatternEditor.h"
#include "pattern/pieces/CurvedPattern.h"
#include "tools/PatternToolFactory.h"
#include "tools/SetSubLayerAction.h"
#include "tools/PatternWindowEditClothWindowAction.h"
#include "undo/UnReChangePinList.h"
#include "undo/UnReSelection.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace Sartorine;

namespace {

using Tool = PatternWindowEditClothWindowAction;
using VertexPair = ClothController::VertexPair;
using Vertices = std::set<uint32_t>;

// Cast to unsigned so that the two can be joined with | and compared with the keys field of the
// case tables.
constexpr unsigned kShift = unsigned(ViewKeyShift);
constexpr unsigned kCtrl = unsigned(ViewKeyCtrl);

// The fixture lays three separate patterns in a row, so a test can check both what the tool takes
// from a and what it leaves alone on b and curved. The cases of one test share this garment, so
// each case must first reset pins, selection and undo stack.
class PatternClothTool : public VstTest::ClothToolGarment {
protected:
    void SetUp() override
    {
        ClothToolGarment::SetUp();
        a = Grid(2, 2, 10.0f, Vector2(0, 0));
        b = Grid(2, 2, 10.0f, Vector2(30, 0));
        curved = GridOf<CurvedPattern>(2, 2, 10.0f, Vector2(60, 0));
        // Must follow the three grids: the checks below look the patterns up in the cloth by
        // index, and that cloth is built from them here.
        BuildCurrentGarment();
        // Without this check, a curved pattern missing from the cloth could make the tests that
        // expect it to be left out pass for the wrong reason.
        ASSERT_GE(cloth->IndexOfPattern(curved), 0);
    }

    // A drag from one point to the other with the keys held throughout.
    void Drag(Tool& tool, Vector2 from, Vector2 to, unsigned keys)
    {
        // The keys reach the tool by two ways, this global state and the arguments of the calls,
        // so both are given the same value.
        HeldKeyState = int(keys);
        int cursor = 0;
        bool flag = false;
        // The first move runs with no button down, as a real pointer arrives before it presses;
        // the button state is set only just before the press.
        HeldButtonState = 0;
        tool.MouseMove(from, false, keys, cursor, flag);
        HeldButtonState = ViewButtonLeft;
        tool.MousePress(from, false, keys, cursor);
        tool.MouseMove((from + to) * 0.5f, true, keys, cursor, flag);
        tool.MouseMove(to, true, keys, cursor, flag);
        tool.MouseRelease(to, to - from);
        // The held states are globals that outlive the tool, so they are cleared for the next drag
        // or test.
        HeldButtonState = 0;
        HeldKeyState = 0;
    }
    // The box over a's lower left cell: vertices 0, 1, 3 and 4.
    void DragLowerLeft(Tool& tool, unsigned keys)
    {
        // Vertices run row by row, three to a row, 10 mm apart. The box from -1 to 11 holds x and
        // y of 0 and 10, hence 0, 1, 3 and 4; vertex 2 at (20, 0) and vertex 8 at (20, 20) stay
        // outside.
        Drag(tool, Vector2(-1, -1), Vector2(11, 11), keys);
    }
    Vertices PinnedOf(Pattern* p)
    {
        Vertices out;
        const int index = cloth->IndexOfPattern(p);
        for (uint32_t v = 0; v < p->GetVertexCount(); ++v)
            if (cloth->IsVertexPinned(VertexPair(index, v))) out.insert(v);
        return out;
    }
    void PinVertices(Pattern* p, const Vertices& vertices)
    {
        std::set<VertexPair> keys;
        for (uint32_t v : vertices) keys.emplace(cloth->IndexOfPattern(p), v);
        if (!keys.empty()) cloth->CreatePinsForSelection(keys);
        gLibrary.DeselectAll();
        // Proves the starting state before the tool runs. A failed ASSERT returns from this helper
        // only, not from the test that called it.
        ASSERT_EQ(PinnedOf(p), vertices);
    }
    size_t Count(const char* kind) const
    {
        size_t n = 0;
        // Null entries are skipped, and the name is turned into a string so that == compares the
        // text and not the pointers.
        for (auto* record : editor.undoStack)
            if (record && std::string(record->ClassName()) == kind) ++n;
        return n;
    }

    Pattern* a = nullptr;
    Pattern* b = nullptr;
    CurvedPattern* curved = nullptr;
};

} // namespace

TEST_F(PatternClothTool, PinReleaseByKeys)
{
    // Vertex 8 lies outside the box and shows that pins there survive. For "shift toggles", the
    // box covers 0, 1, 3 and 4: 0 and 1 lose their pins, 3 and 4 gain one, and 8 stays, which
    // gives {3, 4, 8}.
    const struct Case {
        const char* name;
        unsigned keys;
        Vertices pinnedBefore;
        Vertices pinnedAfter;
    } cases[] = {
        {"plain creates", 0, {}, {0, 1, 3, 4}},
        {"plain keeps the pins there", 0, {0, 8}, {0, 1, 3, 4, 8}},
        {"both create", kShift | kCtrl, {1}, {0, 1, 3, 4}},
        {"shift toggles", kShift, {0, 1, 8}, {3, 4, 8}},
        {"ctrl removes", kCtrl, {0, 4, 8}, {8}},
        {"ctrl over free particles", kCtrl, {8}, {8}},
    };
    gLibrary.actionMode3D = 15;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cloth->RemoveAllPins(false);
        PinVertices(a, c.pinnedBefore);
        // Comes after the pins are placed, so that steps recorded by the preparation are neither
        // counted nor undone below.
        editor.ClearUndoStack();
        Tool tool(false, Tool::PinParticles, &editor.camera, &editor);
        DragLowerLeft(tool, c.keys);
        EXPECT_EQ(PinnedOf(a), c.pinnedAfter);
        EXPECT_TRUE(PinnedOf(b).empty());
        // Each pin command that changed the pins records its own step; one
        // that changed nothing records none, but a removal is always one
        // (empty when it found no pin), so that undo takes back that command.
        const size_t steps = c.pinnedAfter != c.pinnedBefore || c.keys == kCtrl ? 1u : 0u;
        EXPECT_EQ(Count("UnReChangePinList"), steps);
        // Together with the count above, this shows that no record of another kind was pushed. For
        // "ctrl over free particles" the pins stay {8}, yet one step is expected.
        EXPECT_EQ(editor.undoStack.size(), steps);
        EXPECT_TRUE(tool.band.IsEmpty());
        if (c.pinnedAfter != c.pinnedBefore) {
            editor.Undo();
            EXPECT_EQ(PinnedOf(a), c.pinnedBefore) << "undo puts the pins back";
        }
    }
}

TEST_F(PatternClothTool, SelectReleaseByKeysNeverTakesPinnedParticles)
{
    // Vertex 4 is pinned, so the box can give only 0, 1 and 3. In "plain deselects first" the
    // press drops 8 as one step and the release marks the three as a second; with both keys held 8
    // is kept and one step remains. Unlike a pin removal, unmarking nothing records no step.
    const struct Case {
        const char* name;
        unsigned keys;
        Vertices selectedBefore;
        Vertices selectedAfter;
        size_t selectionSteps; // the press's deselection and the release's
    } cases[] = {
        {"plain marks", 0, {}, {0, 1, 3}, 1},
        {"plain deselects first", 0, {8}, {0, 1, 3}, 2},
        {"both mark", kShift | kCtrl, {8}, {0, 1, 3, 8}, 1},
        {"shift toggles", kShift, {0, 8}, {1, 3, 8}, 1},
        {"ctrl unmarks", kCtrl, {0, 1, 8}, {8}, 1},
        {"ctrl over unselected", kCtrl, {8}, {8}, 0},
    };
    gLibrary.actionMode3D = 13;
    // Done once, since no case should alter the pins; the check inside the loop confirms that {4}
    // is still there after each drag.
    PinVertices(a, {4});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cloth->ClearClothSelection();
        a->MarkParticles(c.selectedBefore);
        editor.ClearUndoStack();
        Tool tool(false, Tool::SelectParticles, &editor.camera, &editor);
        DragLowerLeft(tool, c.keys);
        EXPECT_EQ(a->selectedParticles, c.selectedAfter);
        EXPECT_TRUE(b->selectedParticles.empty());
        EXPECT_EQ(Count("UnReSelection"), c.selectionSteps);
        EXPECT_EQ(editor.undoStack.size(), c.selectionSteps);
        EXPECT_EQ(PinnedOf(a), Vertices({4}));
        if (c.selectionSteps > 0) {
            // Every recorded step has to be taken back: after two steps, a single undo would leave
            // the empty selection between the press and the release, not {8}.
            for (size_t i = 0; i < c.selectionSteps; ++i) editor.Undo();
            EXPECT_EQ(a->selectedParticles, c.selectedBefore) << "undo gives the selection back";
        }
    }
}

TEST_F(PatternClothTool, InactiveAndCurvedPatternsAreLeftOut)
{
    // A box over every pattern's bottom row.
    const Vector2 from(-5, -5), to(85, 5);
    gLibrary.actionMode3D = 13;
    b->active = false;
    Tool select(false, Tool::SelectParticles, &editor.camera, &editor);
    Drag(select, from, to, 0);
    // The box reaches from x = -5 to 85 and so spans all three patterns, but only y = 0 lies
    // within its height, which leaves the bottom row 0, 1 and 2.
    EXPECT_EQ(a->selectedParticles, Vertices({0, 1, 2}));
    EXPECT_TRUE(b->selectedParticles.empty());
    EXPECT_TRUE(curved->selectedParticles.empty());

    gLibrary.actionMode3D = 15;
    // The first argument makes this a lasso, so the same area is now traced corner by corner: the
    // press sets the first corner and the three moves add the others.
    Tool pin(true, Tool::PinParticles, &editor.camera, &editor);
    int cursor = 0;
    bool flag = false;
    pin.MousePress(from, false, 0, cursor);
    for (const Vector2 p : {Vector2(85, -5), Vector2(85, 5), Vector2(-5, 5)})
        pin.MouseMove(p, true, 0, cursor, flag);
    pin.MouseRelease(Vector2(-5, 5), Vector2());
    EXPECT_EQ(PinnedOf(a), Vertices({0, 1, 2}));
    EXPECT_TRUE(PinnedOf(b).empty());
    EXPECT_TRUE(PinnedOf(curved).empty());
}

TEST_F(PatternClothTool, PressStartsTheBandOnlyForItsOwnKindOfSelection)
{
    gLibrary.actionMode3D = 15;
    PinVertices(a, {8});
    int cursor = 0;
    // With Shift a selected pattern keeps the pin tool from starting a band.
    a->MarkParticles({0});
    a->Select();
    Tool pin(false, Tool::PinParticles, &editor.camera, &editor);
    // The counter lives outside the tool and may have any value by now, so the checks compare
    // against this reading.
    const int counter = PinGroupCounter;
    pin.MousePress(Vector2(-1, -1), false, kShift, cursor);
    EXPECT_TRUE(pin.band.IsEmpty());
    EXPECT_EQ(PinGroupCounter, counter);
    // A plain press clears the cloth selection and opens a new pin group.
    pin.MousePress(Vector2(-1, -1), false, 0, cursor);
    EXPECT_FALSE(pin.band.IsEmpty());
    EXPECT_TRUE(a->selectedParticles.empty());
    EXPECT_EQ(PinGroupCounter, counter + 1);
    // The code for a box pin tool with no hover and no keys, as in the cursor table at the end.
    EXPECT_EQ(cursor, 75);

    // A press on a hovered particle picks it and starts no band.
    gLibrary.actionMode3D = 13;
    cloth->ClearClothSelection();
    editor.ClearUndoStack();
    Tool select(false, Tool::SelectParticles, &editor.camera, &editor);
    // The view's centre lies far from the hovered vertex.
    editor.camera.SetEyePosition(Vector3(500, 500, 1000));
    // The hover is set by hand on the tool and on the pattern, so the press can be tested without
    // the pick that needs GL.
    select.hover = true;
    b->hoverFlag = 1;
    b->hoveredVertex = 4;
    cursor = 0;
    select.MousePress(b->Mesh2D::positions[4], false, 0, cursor);
    EXPECT_TRUE(select.band.IsEmpty());
    EXPECT_EQ(b->selectedParticles, Vertices({4})) << "the vertex under the point, not the eye";
    EXPECT_EQ(Count("UnReSelection"), 1u);
}

TEST_F(PatternClothTool, FactoryMakesTheFourToolsOfTheModes)
{
    const struct Case {
        int mode;
        bool lasso;
        int pinMode;
    } cases[] = {{33, false, 0}, {34, true, 0}, {35, false, 1}, {36, true, 1}};
    for (const Case& c : cases) {
        // The factory hands over a raw pointer; the unique_ptr deletes it at the end of each
        // round, also when an ASSERT leaves the test.
        std::unique_ptr<PatternWindowAction> made(CreatePatternWindowTool(editor, c.mode));
        auto* tool = dynamic_cast<Tool*>(made.get());
        ASSERT_NE(tool, nullptr) << c.mode;
        EXPECT_EQ(tool->band.IsLasso(), c.lasso) << c.mode;
        EXPECT_EQ(tool->pinMode, c.pinMode) << c.mode;
        EXPECT_EQ(tool->camera, &editor.camera) << c.mode;
    }
    std::unique_ptr<PatternWindowAction> subLayers(CreatePatternWindowTool(editor, 32));
    EXPECT_NE(dynamic_cast<SetSubLayerAction*>(subLayers.get()), nullptr);
    for (int mode : {7, 37})
        EXPECT_EQ(std::unique_ptr<PatternWindowAction>(CreatePatternWindowTool(editor, mode)), nullptr)
            << mode;

    // The factory is set on the class, not on this editor, so it is reset at the end to keep it
    // from reaching later tests.
    PatternEditor::SetToolActionFactory(&CreatePatternWindowTool);
    editor.SetToolMode(PatternEditor::ClothLassoPinMode);
    auto* installed = dynamic_cast<Tool*>(editor.action);
    ASSERT_NE(installed, nullptr);
    EXPECT_TRUE(installed->band.IsLasso());
    editor.SetToolMode(PatternEditor::EditPatternMode);
    EXPECT_EQ(editor.action, nullptr);
    PatternEditor::SetToolActionFactory(nullptr);
}

// A plain TEST without the fixture: the cursor code depends on the tool's own state alone, so null
// stands in for camera and editor.
TEST(PatternClothToolCursor, CodeByStateAndKeys)
{
    const struct Row {
        bool hover;
        int pinMode;
        bool lasso;
        int codes[4]; // none, Ctrl, Shift, both
    } rows[] = {
        {true, 1, false, {83, 85, 86, 84}},  {true, 0, true, {71, 73, 74, 72}},
        {false, 1, true, {79, 81, 82, 80}},  {false, 1, false, {75, 77, 78, 76}},
        {false, 0, true, {67, 69, 70, 68}},  {false, 0, false, {63, 65, 66, 64}},
    };
    // Each pair is Shift, then Ctrl, in the order of the codes columns. In every row Ctrl adds 2
    // to the first code, Shift 3 and both 1: from 63 that gives 65, 66 and 64.
    const bool keys[4][2] = {{false, false}, {false, true}, {true, false}, {true, true}};
    for (const Row& row : rows) {
        Tool tool(row.lasso, row.pinMode, nullptr, nullptr);
        tool.hover = row.hover;
        for (int k = 0; k < 4; ++k) {
            tool.shiftHeld = keys[k][0];
            tool.ctrlHeld = keys[k][1];
            EXPECT_EQ(tool.CursorCode(), row.codes[k]) << row.hover << row.pinMode << row.lasso << k;
        }
    }
}
