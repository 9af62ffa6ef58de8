// The gizmo tool and the move tool of mode 0 without GL: when a release
// shows the gizmo and which turn it records, Ctrl+Z, the move tool's cloth
// display choices across tools, the Q pin key and its cursor; on one built
// 2 x 2 grid of 10 mm cells seen from 1 m in front, with a recording main
// window. The presses' picks need GL: the cases start where a press leaves
// the tool.
#include "cloth/ClothControllerFixture.h"

#include "core/HeldKeys.h"
#include "core/VersionInfo.h"
#include "core/form/VestoriaClass.h"
#include "core/ViewControlSettings.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "graphics/MatShape.h"
#include "scene/Light.h"
#include "scene/Camera.h"
#include "sewing/Pin.h"
#include "support/NavigationBindings.h"
#include "support/RecordingFrame.h"
#include "tools/AvatarToolFactory.h"
#include "tools/AvatarWindowGizmoAction.h"
#include "tools/AvatarWindowMoveObjectAction.h"
#include "undo/UnReTransform3D.h"
#include "view/QtView3D.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QMainWindow>
#include <QSettings>

#include <cmath>
#include <limits>
#include <memory>
#include <set>

using namespace Sartorine;

namespace {

using VertexPair = ClothController::VertexPair;

// Builds one cloth pattern, makes its controller the current one and aims a camera at the
// pattern's position, so that pixel (400, 300) lies over it. Tests set the state of a tool by hand
// and then send moves, releases or keys through the real handlers. Tool, work mode, pin counter,
// map kind, held keys and main window are globals, which is why SetUp saves or TearDown clears
// them.
class GizmoTools : public VstTest::ClothGarment {
protected:
    void SetUp() override
    {
        ClothGarment::SetUp();
        savedTool = gLibrary.actionMode3D;
        savedWork = gLibrary.workMode;
        savedCounter = PinGroupCounter;
        savedMapKind = gLibrary.mapDisplay.mapKind;
        bindings = std::make_unique<VstTest::NavigationBindings>();
        gLibrary.viewControl->popupMenuMouse = ViewButtonRight;
        pattern = Grid(2, 2, 10.0f, Vector2(0, 0));
        NewController();
        cloth->displayMode = 1;
        Build();
        // A failure here keeps the test body from running, since the tests below rely on built
        // vertices; TearDown still runs.
        ASSERT_TRUE(cloth->HasSimulationData());
        cloth->RebuildRenderShapes(true);
        // The cloth starts idle. Tests that need a running simulation set this flag themselves,
        // and no solver step is taken.
        cloth->running = false;
        gLibrary.currentClothController = cloth.get();
        gLibrary.actionMode3D = 0;
        gLibrary.workMode = 1;
        frame.view3D = &view3D;
        savedFrame = gLibrary.mainFrame;
        gLibrary.mainFrame = &frame;
        // Read after Build, so that the camera is aimed at where the built pattern really is.
        const Vector3 centre = pattern->GetPosition();
        camera.SetViewport(0, 0, 800, 600);
        camera.SetLocalMatrix(InvertRigidMatrix4(
            MakeLookAtMatrix(centre + Vector3(0, 0, 1000), centre, Vector3(0, 1, 0))));
    }
    void TearDown() override
    {
        // Keys and buttons are global state. A W or a left button left down here would change how
        // the next test's release behaves.
        HeldKeys.Clear();
        HeldKeyState = HeldButtonState = 0;
        bindings.reset();
        PinGroupCounter = savedCounter;
        gLibrary.mapDisplay.mapKind = savedMapKind;
        gLibrary.actionMode3D = savedTool;
        gLibrary.workMode = savedWork;
        gLibrary.mainFrame = savedFrame;
        gLibrary.currentClothController = nullptr;
        if (cloth) {
            // The render node is deleted here, and the pointer is cleared so that the controller
            // is not left with a dangling one.
            delete cloth->renderNode;
            cloth->renderNode = nullptr;
        }
        // Undo records point at patterns, as the targets of a recorded turn do, so they have to go
        // before the garment is torn down.
        editor.ClearUndoStack();
        ClothGarment::TearDown();
    }

    Pattern* pattern = nullptr;
    Camera camera;
    VstTest::RecordingFrame frame;
    VstTest::RecordingView3D view3D;
    std::unique_ptr<VstTest::NavigationBindings> bindings;
    MainFrameBase* savedFrame = nullptr;
    int savedTool = 0, savedWork = 1, savedCounter = 0, savedMapKind = 0;
};

// Sends one key press and returns what KeyPress returns. The tool's handled flag is cleared first,
// so a test that reads it afterwards sees the result of this press. The two can differ: Q with
// nothing selected returns false and still sets handled. The cursor the tool may choose is
// dropped.
bool Press(AvatarWindowAction& tool, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    int cursor = 0;
    tool.handled = false;
    return tool.KeyPress(&event, cursor);
}

} // namespace

// Each case: the state a left press leaves (the picked pattern, the handle
// under the cursor, the drag claimed when there is one), a move to the
// release point, the release.
TEST_F(GizmoTools, AReleaseShowsTheGizmoAndRecordsTheWholeTurn)
{
    // This is the pixel over the pattern's position, and so over the gizmo's centre.
    const Vector2 press(400, 300);
    const struct {
        const char* what;
        int handle;
        Vector2 release;
        bool picked, simulating, w, shift, ctrl;
        int work, tool;
        bool shown;
        // The undo records expected after the release. A whole drag gives one record, and a ring
        // released where it was pressed gives none. W held at the release hides the gizmo but does
        // not stop the turn from being recorded.
        int records;
        // The expected particleMode of the record. It is true for a turn while simulating in work
        // mode 1 and for a turn in tool 13, and false for a simulating turn in work mode 3. Rows
        // without a record do not read it.
        bool particles;
    } cases[] = {
        {"a click on the pattern", Gizmo::HandleNone, press, true, false, false, false, false, 1, 0,
         true, 0, false},
        {"a click with W", Gizmo::HandleNone, press, true, false, true, false, false, 1, 0, false, 0,
         false},
        {"a click with Shift", Gizmo::HandleNone, press, true, false, false, true, false, 1, 0,
         false, 0, false},
        {"a click with Ctrl", Gizmo::HandleNone, press, true, false, false, false, true, 1, 0,
         false, 0, false},
        {"a click on nothing", Gizmo::HandleNone, press, false, false, false, false, false, 1, 0,
         false, 0, false},
        {"a click while the cloth simulates", Gizmo::HandleNone, press, true, true, false, false,
         false, 1, 0, false, 0, false},
        {"a ring released where it was pressed", Gizmo::HandleXRing, press, true, false, false,
         false, false, 1, 0, true, 0, false},
        {"a ring turn", Gizmo::HandleXRing, {400, 350}, true, false, false, false, false, 1, 0,
         true, 1, false},
        {"a ring turn while simulating", Gizmo::HandleXRing, {400, 350}, true, true, false, false,
         false, 1, 0, true, 1, true},
        {"a ring turn while simulating in placement", Gizmo::HandleXRing, {400, 350}, true, true,
         false, false, false, 3, 0, true, 1, false},
        {"a ring turn in box selection", Gizmo::HandleXRing, {400, 350}, true, false, false, false,
         false, 1, 13, true, 1, true},
        {"a ring turn ended with W", Gizmo::HandleXRing, {400, 350}, true, false, true, false,
         false, 1, 0, false, 1, false},
        {"a scale drag", Gizmo::HandleUniformScale, {420, 280}, true, false, false, false, false, 1,
         0, true, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The record count below is that of one row, so records of the row before must not remain.
        editor.ClearUndoStack();
        AvatarWindowGizmoAction tool(&camera, nullptr, Gizmo::ModeScreen);
        gLibrary.workMode = c.work;
        gLibrary.actionMode3D = c.tool;
        cloth->running = c.simulating;
        pattern->selected = c.picked;
        tool.SetPickedId(c.picked ? pattern->id : 0);
        tool.SetPickCenter(pattern->GetPosition());
        tool.gizmo.handle = c.handle;
        tool.pressPoint = tool.lastPoint = press;
        tool.simulatingAtPress = c.simulating;
        // These flags are what a press would have left. A drag counts as one with simulation when
        // the cloth is running or when tool 13 is active, even if the cloth is idle.
        tool.dragWithSimulation = c.simulating || c.tool == 13;
        tool.dragClaimed = c.handle != Gizmo::HandleNone;
        // Called once the picked id, the centre and the handle are in place and before the first
        // move, so that the anchor describes the state the drag starts from.
        tool.CaptureDragAnchor();
        // Written in each row, also when false, so that a W from an earlier row does not stay
        // down. The same goes for Shift and Ctrl below.
        HeldKeys.Set(Qt::Key_W, c.w);
        HeldKeyState = (c.shift ? ViewKeyShift : 0) | (c.ctrl ? ViewKeyCtrl : 0);
        // With the left button down the dispatched move counts as a drag and not as hovering.
        HeldButtonState = ViewButtonLeft;
        int cursor = 0;
        // A click has no move between press and release, so the rows that release at the press
        // point go straight to the release.
        if (c.release != press)
            AvatarWindowAction::DispatchMouseMove(&tool, c.release, c.shift, c.ctrl, cursor);
        // The move is told about Shift and Ctrl through its arguments, but the release call has
        // none for them, so they are set on the tool.
        tool.shiftHeld = c.shift;
        tool.ctrlHeld = c.ctrl;
        const float points[4] = {c.release.x, c.release.y, c.release.x, c.release.y};
        AvatarWindowAction::DispatchMouseRelease(&tool, c.release, points, cursor);
        HeldButtonState = 0;

        EXPECT_EQ(tool.visibleForTool, c.shown);
        // The handle is let go in each row, also where the gizmo ends up hidden.
        EXPECT_EQ(tool.gizmo.handle, Gizmo::HandleNone);
        // The class name of the last record helps to explain an unexpected count. The test for an
        // empty stack is needed because back() on an empty one is undefined.
        ASSERT_EQ(int(editor.undoStack.size()), c.records) << (editor.undoStack.empty() ? "" : editor.undoStack.back()->ClassName());
        if (c.records == 0) continue;
        auto* record = dynamic_cast<UnReRotateCloth*>(editor.undoStack.back());
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->particleMode, c.particles);
        // 50 pixels down on the Screen X ring, about the camera's right axis.
        EXPECT_NEAR(record->turn.firstAngle, 0.35f, 1e-5f);
        // The camera looks down world -z with y up, so its right axis is world +x. The 50 px at
        // 0.007 radians each make the 0.35 above.
        EXPECT_NEAR(record->turn.firstAxis.x, 1.0f, 1e-5f);
        ASSERT_EQ(record->targets.size(), 1u);
        EXPECT_EQ(record->targets[0], pattern);
    }
    HeldKeys.Clear();
}

// A turn of an avatar-side node with the gizmo's ring is one step: undo
// puts the node back exactly, redo turns it again.
TEST_F(GizmoTools, UndoAfterTurningAnAvatarNodeWithTheRingPutsItBack)
{
    // The node lives on the stack, while the scene root and the undo stack outlive it. Both must
    // let go of it before the test returns: the guard below takes it out of the scene, and the
    // last line clears the records.
    Transformer3D node;
    node.selected = true;
    gLibrary.root.AddChild(&node);
    // Out of the scene again on every way out, a failed check's too.
    struct Leave {
        Transformer3D& node;
        ~Leave() { gLibrary.root.RemoveChild(&node); }
    } leave{node};
    // A place away from the origin makes a turn about the wrong centre show up as a shifted node.
    node.SetLocalMatrix(Matrix4::Translation(Vector3(30, -20, 5)));
    // The tool is given the node's position as its centre, so the world matrix has to be up to
    // date before that is read.
    node.UpdateWorldMatrix();
    const Matrix4 before = node.GetMatrix();
    editor.ClearUndoStack();
    {
        // The tool goes out of scope before Undo is called, so the record has to work without the
        // tool that made it.
        AvatarWindowGizmoAction tool(&camera, nullptr, Gizmo::ModeScreen);
        const Vector2 press(400, 300), release(400, 350);
        tool.SetPickedId(node.id);
        tool.SetPickCenter(node.GetPosition());
        tool.gizmo.handle = Gizmo::HandleXRing;
        tool.pressPoint = tool.lastPoint = press;
        tool.dragClaimed = true;
        tool.CaptureDragAnchor();
        HeldButtonState = ViewButtonLeft;
        int cursor = 0;
        AvatarWindowAction::DispatchMouseMove(&tool, release, false, false, cursor);
        const float points[4] = {release.x, release.y, release.x, release.y};
        AvatarWindowAction::DispatchMouseRelease(&tool, release, points, cursor);
        HeldButtonState = 0;
    }
    const Matrix4 turned = node.GetMatrix();
    // The largest difference between matching entries of the two matrices; 0 means they are equal.
    const auto near = [](const Matrix4& a, const Matrix4& b) {
        float worst = 0.0f;
        for (int i = 0; i < 16; ++i) worst = std::max(worst, std::fabs(a[i] - b[i]));
        return worst;
    };
    // Without a real turn the undo check would pass trivially. The 50 px turn by 0.35 radians,
    // whose sine is about 0.34, so some entries change by well over 0.1.
    ASSERT_GT(near(turned, before), 0.1f) << "the ring turned the node";
    ASSERT_EQ(editor.undoStack.size(), 1u);
    EXPECT_NE(dynamic_cast<UnReRotateAvatar*>(editor.undoStack.back()), nullptr);
    editor.Undo();
    EXPECT_LT(near(node.GetMatrix(), before), 1e-4f);
    editor.Redo();
    // Redo is compared with the matrix the drag itself left, not with a computed one, so it must
    // give the same turn about the same centre.
    EXPECT_LT(near(node.GetMatrix(), turned), 1e-4f);
    editor.ClearUndoStack();
}

// A whole pattern moved along the gizmo's arrow, grabbed by a particle or
// by the gizmo alone: undo puts every 3D vertex back exactly, redo moves it
// again.
TEST_F(GizmoTools, UndoAfterMovingAWholePatternWithTheArrowPutsItBack)
{
    // Copies the vertices instead of keeping a pointer to them, because undo and redo change them
    // in place.
    const auto positions = [this] {
        const Mesh3D& mesh = *pattern;
        return std::vector<Vector3>(mesh.vertices.get(), mesh.vertices.get() + mesh.vertexCount);
    };
    // The greatest distance any vertex has between the two copies. A single vertex left behind by
    // undo is enough to fail, where an average could hide it.
    const auto farthest = [](const std::vector<Vector3>& a, const std::vector<Vector3>& b) {
        float worst = 0.0f;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            worst = std::max(worst, (a[i] - b[i]).Length());
        return worst;
    };
    // A pair is a pattern index and a vertex index. {-1, -1} means that no particle was grabbed,
    // and {0, 4} is vertex 4 of the first pattern. Both ways of grabbing must move the whole
    // pattern as one undo step.
    for (const VertexPair grabbed : {VertexPair{-1, -1}, VertexPair{0, 4}}) {
        SCOPED_TRACE(grabbed.first < 0 ? "by the gizmo" : "by a particle");
        editor.ClearUndoStack();
        const std::vector<Vector3> before = positions();
        {
            AvatarWindowGizmoAction tool(&camera, nullptr, Gizmo::ModeScreen);
            const Vector2 press(400, 300), release(460, 300);
            pattern->selected = true;
            // Set before the anchor is captured, as a press that hits a particle would leave it.
            cloth->pickedParticle = grabbed;
            tool.SetPickedId(pattern->id);
            tool.SetPickCenter(pattern->GetPosition());
            tool.gizmo.handle = Gizmo::HandleXArrow;
            tool.pressPoint = tool.lastPoint = press;
            tool.dragClaimed = true;
            tool.CaptureDragAnchor();
            HeldButtonState = ViewButtonLeft;
            int cursor = 0;
            AvatarWindowAction::DispatchMouseMove(&tool, release, false, false, cursor);
            const float points[4] = {release.x, release.y, release.x, release.y};
            AvatarWindowAction::DispatchMouseRelease(&tool, release, points, cursor);
            HeldButtonState = 0;
        }
        const std::vector<Vector3> moved = positions();
        // The 60 px drag is 0.15 of the half width, so at 1 m it should carry the pattern some 70
        // mm, far above this limit.
        ASSERT_GT(farthest(moved, before), 1.0f) << "the arrow moved the pattern";
        ASSERT_EQ(editor.undoStack.size(), 1u);
        editor.Undo();
        EXPECT_LT(farthest(positions(), before), 1e-3f);
        editor.Redo();
        EXPECT_LT(farthest(positions(), moved), 1e-3f);
        // Puts the pattern back, so that the second round starts from the same place as the first.
        editor.Undo();
    }
    cloth->pickedParticle = {-1, -1};
    editor.ClearUndoStack();
}

// IsGizmoTarget goes by what the picked id stands for. A pattern depends on the tool: mode 0 wants
// the cloth at rest, while mode 13 wants selected particles and accepts a running simulation. In
// these rows the light and the pin carry the gizmo even while the cloth simulates.
TEST_F(GizmoTools, WhatCarriesTheGizmo)
{
    MatMesh* clothMesh = pattern->GetMatShape(0);
    ASSERT_NE(clothMesh, nullptr);
    // This mesh and the pattern's render mesh are both a MatMesh, so the class alone cannot
    // decide: the free one carries the gizmo and the one drawn for the cloth does not.
    MatMesh freeMesh(nullptr, nullptr, nullptr);
    Light light(Vector4{0, 0, 1, 0}, Vector4(), Vector4(), Vector4(), false, false);
    Pin pin(0.0f, 0, 1, pattern->id);
    Transformer3D node;
    Element plain;
    const struct {
        const char* what;
        Element* picked;
        bool simulating;
        int tool;
        bool particles; // the cloth has selected particles
        bool carries;
    } cases[] = {
        {"a pattern in mode 0", pattern, false, 0, false, true},
        {"a pattern in mode 0 while simulating", pattern, true, 0, false, false},
        {"a pattern in mode 13 with selected particles", pattern, false, 13, true, true},
        {"a pattern in mode 13 without", pattern, false, 13, false, false},
        {"a pattern in mode 13 simulating with selected particles", pattern, true, 13, true, true},
        {"a free mesh", &freeMesh, false, 0, false, true},
        {"a cloth render mesh", clothMesh, false, 0, false, false},
        {"a light", &light, true, 0, false, true},
        {"a pin", &pin, true, 13, false, true},
        {"a scene node", &node, false, 0, false, true},
        {"another element", &plain, false, 0, false, false},
        {"nothing", nullptr, false, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AvatarWindowGizmoAction tool(&camera, nullptr, Gizmo::ModeScreen);
        // The tool is given an id and not a pointer; 0 stands for nothing picked.
        tool.SetPickedId(c.picked ? c.picked->id : 0);
        cloth->running = c.simulating;
        gLibrary.actionMode3D = c.tool;
        pattern->selectedParticles.clear();
        if (c.particles) pattern->selectedParticles.insert(0);
        EXPECT_EQ(tool.IsGizmoTarget(), c.carries);
    }
    pattern->selectedParticles.clear();
    // Without a cloth a pattern carries nothing in mode 0.
    gLibrary.currentClothController = nullptr;
    // The same pattern in mode 0 carried the gizmo in the first row, so the missing current cloth
    // is what makes the difference here.
    AvatarWindowGizmoAction tool(&camera, nullptr, Gizmo::ModeScreen);
    tool.SetPickedId(pattern->id);
    gLibrary.actionMode3D = 0;
    EXPECT_FALSE(tool.IsGizmoTarget());
}

// A plain Z must pass through and leave the gizmo visible. With Ctrl the tool claims the key,
// hides the gizmo and drops the handle, so that no drag handle stays held on geometry an undo is
// about to change.
TEST_F(GizmoTools, CtrlZHidesTheGizmoBeforeTheUndo)
{
    AvatarWindowGizmoAction tool(&camera, nullptr, Gizmo::ModeScreen);
    tool.ShowGizmo(true);
    tool.gizmo.handle = Gizmo::HandleXArrow;
    EXPECT_FALSE(Press(tool, Qt::Key_Z, Qt::NoModifier));
    EXPECT_TRUE(tool.visibleForTool);
    EXPECT_TRUE(Press(tool, Qt::Key_Z, Qt::ControlModifier));
    EXPECT_TRUE(tool.handled);
    EXPECT_FALSE(tool.visibleForTool);
    EXPECT_EQ(tool.gizmo.handle, Gizmo::HandleNone);
}

TEST_F(GizmoTools, TheMoveToolBringsBackTheDisplayChosenInIt)
{
    AvatarWindowMoveObjectAction tool(&camera, nullptr, Gizmo::ModeScreen);
    // Strain while thick: the view rebuilds first.
    cloth->displayMode = 0;
    // Forgets any mode recorded so far, so that the list checked below holds just the calls made
    // by SetClothRenderMode.
    view3D.renderModes.clear();
    tool.SetClothRenderMode(6);
    EXPECT_EQ(view3D.renderModes, std::vector<int>{6});
    EXPECT_EQ(gLibrary.mapDisplay.mapKind, 1);
    EXPECT_EQ(cloth->displayMode, 6);
    // The choice is kept on the cloth and not in the tool, which is how a newly made tool can
    // bring it back.
    EXPECT_EQ(cloth->rememberedDisplayMode, 6);
    // The box selection tool leaves the cloth filled (9); entering mode 0
    // again, by a new tool or a reset, brings back strain without a rebuild.
    cloth->displayMode = 9;
    // Making the tool is enough to bring the display back; no other call is needed.
    AvatarWindowMoveObjectAction again(&camera, nullptr, Gizmo::ModeScreen);
    EXPECT_EQ(cloth->displayMode, 6);
    cloth->displayMode = 9;
    tool.Reset();
    EXPECT_EQ(cloth->displayMode, 6);
    // There is still the single entry from the first choice, so neither the new tool nor the reset
    // asked the view for another rebuild.
    EXPECT_EQ(view3D.renderModes, std::vector<int>{6});
}

TEST_F(GizmoTools, QPinsTheSelectedParticlesAsANewGroupAndQAgainUnpinsThem)
{
    AvatarWindowMoveObjectAction tool(&camera, nullptr, Gizmo::ModeScreen);
    // With nothing selected Q reports no change by returning false, yet it still marks the key as
    // handled.
    EXPECT_FALSE(Press(tool, Qt::Key_Q, Qt::NoModifier));
    EXPECT_TRUE(tool.handled);
    EXPECT_TRUE(pattern->pins.empty());

    gLibrary.actionMode3D = 13; // several particles selected at once
    cloth->SelectParticle({0, 1});
    cloth->SelectParticle({0, 4});
    // The selection made in mode 13 is kept on going back to mode 0, where the move tool acts on
    // it.
    gLibrary.actionMode3D = 0;
    const int counter = PinGroupCounter;
    EXPECT_TRUE(Press(tool, Qt::Key_Q, Qt::NoModifier));
    // Both pins share one new group, so the counter goes up by one and not by the number of pins.
    EXPECT_EQ(PinGroupCounter, counter + 1);
    EXPECT_TRUE(pattern->IsVertexPinned(1));
    EXPECT_TRUE(pattern->IsVertexPinned(4));
    // Vertex 0 was not selected, so pinning must stop at the selection and not take in the whole
    // pattern.
    EXPECT_FALSE(pattern->IsVertexPinned(0));
    ASSERT_EQ(pattern->pins.size(), 2u);
    for (Pin* pin : pattern->pins) EXPECT_EQ(pin->groupSerial, counter + 1);

    // The last selected particle is pinned now: Q unpins.
    cloth->SelectParticle({0, 1});
    // Mode 13 again, so that vertex 4 joins vertex 1 in the selection instead of replacing it.
    // Vertex 4 then comes last, and its being pinned decides that Q unpins.
    gLibrary.actionMode3D = 13;
    cloth->SelectParticle({0, 4});
    gLibrary.actionMode3D = 0;
    EXPECT_TRUE(Press(tool, Qt::Key_Q, Qt::NoModifier));
    EXPECT_FALSE(pattern->IsVertexPinned(1));
    EXPECT_FALSE(pattern->IsVertexPinned(4));
    // Unpinning uses up no group number.
    EXPECT_EQ(PinGroupCounter, counter + 1);
}

TEST_F(GizmoTools, TheMoveToolShowsTheMoveCursorOverEmptySpace)
{
    AvatarWindowMoveObjectAction tool(&camera, nullptr, Gizmo::ModeScreen);
    int cursor = 0;
    // No button is down, so the move is a hover. The point (10, 10) is close to a corner of the
    // viewport, far from the small pattern at the centre.
    HeldButtonState = 0;
    AvatarWindowAction::DispatchMouseMove(&tool, Vector2(10, 10), false, false, cursor);
    EXPECT_EQ(cursor, AvatarWindowMoveObjectAction::kMoveCursor);
}

// The result lies from 0 to 180 whichever angle comes first. For 350 and 10 the plain difference
// is 340, and going the other way round gives 20. Whole turns drop out: 765 - 30 = 735, less 720,
// is 15. A NaN gives 0 instead of spreading to the caller.
TEST(AngleDifference, IsTheSmallestUnsignedDifference)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float a, b, want;
    } cases[] = {{350, 10, 20}, {10, 350, 20}, {-90, 90, 180}, {90, -90, 180}, {0, 0, 0},
                 {765, 30, 15},  {-350, 350, 20}, {1e10f, 1e10f, 0}, {nan, 10, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b);
        EXPECT_NEAR(AngleDifferenceDegrees(c.a, c.b), c.want, 1e-3f);
    }
    // A huge angle still comes back.
    const float d = AngleDifferenceDegrees(3e12f, 0.0f);
    EXPECT_GE(d, 0.0f);
    EXPECT_LE(d, 180.0f);
}

namespace {

// The 3D scene with the program's tools and no garment.
class GizmoCommands : public VstTest::Document {
protected:
    void SetUp() override
    {
        Document::SetUp();
        savedTool = gLibrary.actionMode3D;
        // Set before the view is made, so that it starts in mode 0, the mode whose tool is the
        // gizmo tool these tests look for.
        gLibrary.actionMode3D = 0;
        savedFrame = gLibrary.mainFrame;
        // Creates the widgets of the form inside the owner window; the view is handed the form and
        // needs it filled.
        form.setupUi(&owner);
        scene = std::make_unique<QtView3D>(&frame, &form, nullptr, 0, 0);
        frame.view3D = scene.get();
        scene->SetToolFactory(&AvatarToolFactory::Instance());
    }
    void TearDown() override
    {
        // The view goes first, while the frame and the form it was given still exist and before
        // the library gets its old main window back.
        scene.reset();
        gLibrary.mainFrame = savedFrame;
        gLibrary.actionMode3D = savedTool;
        Document::TearDown();
    }
    AvatarWindowGizmoAction* Tool() const
    {
        // Null when there is no current tool or when it is not a gizmo tool, so tests assert on it
        // before they use it.
        return dynamic_cast<AvatarWindowGizmoAction*>(scene->currentAction);
    }
    static QString Stored()
    {
        // Opens the settings anew on each call, so the test reads what the command stored and not
        // a value held by the view.
        return QSettings(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("preference"))
            .value(QStringLiteral("Gizmo Option/GizmoType"))
            .toString();
    }

    QMainWindow owner;
    Ui::VestoriaClass form;
    VstTest::RecordingFrame frame;
    std::unique_ptr<QtView3D> scene;
    MainFrameBase* savedFrame = nullptr;
    int savedTool = 0;
};

} // namespace

// Each command must reach three places: the view's own mode, the gizmo of the running tool and the
// stored text. The numbers do not follow the order of the rows, so Local is 2 and Screen is 1.
TEST_F(GizmoCommands, TheModeIsStoredAndReachesTheGizmoOfTheCurrentTool)
{
    ASSERT_NE(Tool(), nullptr);
    const struct {
        void (QtView3D::*slot)();
        int mode;
        const char* text;
    } cases[] = {{&QtView3D::OnSetWorldGizmoMode, 0, "World"},
                 {&QtView3D::OnSetLocalGizmoMode, 2, "Local"},
                 {&QtView3D::OnSetScaleGizmoMode, 3, "Scale"},
                 {&QtView3D::OnSetScreenGizmoMode, 1, "Screen"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        (scene.get()->*c.slot)();
        EXPECT_EQ(scene->gizmoMode, c.mode);
        EXPECT_EQ(Tool()->gizmo.mode, c.mode);
        EXPECT_EQ(Stored(), QLatin1String(c.text));
    }
    // Without a gizmo tool only the view and the settings keep it; the next
    // gizmo tool starts with it.
    scene->SetActionMode(1);
    // Mode 1 leaves the view without a tool here, so the command below has no gizmo to tell and
    // must cope with a null current tool.
    ASSERT_EQ(scene->currentAction, nullptr);
    scene->OnSetLocalGizmoMode();
    EXPECT_EQ(Stored(), QStringLiteral("Local"));
    scene->SetActionMode(0);
    ASSERT_NE(Tool(), nullptr);
    // The rows above ended with Screen, so Local can have reached this new tool only through the
    // mode the view kept.
    EXPECT_EQ(Tool()->gizmo.mode, Gizmo::ModeLocal);
}

// Setting the simulation to off must leave a held handle alone; switching it on must let go of it,
// so that a drag begun on the resting cloth does not carry on into the running one.
TEST_F(GizmoCommands, StartingTheSimulationDropsTheHeldHandle)
{
    ASSERT_NE(Tool(), nullptr);
    Tool()->gizmo.handle = Gizmo::HandleXRing;
    scene->SetSimulating(false, false);
    EXPECT_EQ(Tool()->gizmo.handle, Gizmo::HandleXRing);
    scene->SetSimulating(true, false);
    EXPECT_EQ(Tool()->gizmo.handle, Gizmo::HandleNone);
}
