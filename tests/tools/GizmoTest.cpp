// The gizmo without GL: when it shows, the edge-on judgement of a picked
// ring, and the turn, move and scale one mouse step gives a 3D node, on a
// real camera looking down world -z from 1 m.
#include "cloth/ClothController.h"
#include "core/Matrix4.h"
#include "document/Library.h"
#include "pattern/pieces/Pattern.h"
#include "scene/Camera.h"
#include "scene/Transformer3D.h"
#include "support/DocumentFixture.h"
#include "support/TestSeams.h"
#include "support/VectorNear.h"
#include "tools/Gizmo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Sartorine;

namespace {

constexpr float kPi = 3.14159265358979f;

// Puts a camera 1000 mm in front of the world origin and aims it there, so pixel (400, 300), the
// viewport's centre, lies over a target at the origin. The cloth controller is a plain member that
// a test fills in by hand. Work mode and action mode live in the global library; without the save
// and restore, a later test would start with the values of the last table row that ran.
class GizmoDocument : public VstTest::Document {
protected:
    void SetUp() override
    {
        Document::SetUp();
        savedWork = gLibrary.workMode;
        savedAction = gLibrary.actionMode3D;
        camera.SetViewport(0, 0, 800, 600);
        // The look-at matrix takes world points into view space, while the camera node needs its
        // own placement in the world, which is the inverse. A look-at matrix holds no scale, so
        // the rigid inverse is enough.
        camera.SetLocalMatrix(InvertRigidMatrix4(
            MakeLookAtMatrix(Vector3(0, 0, 1000), Vector3(), Vector3(0, 1, 0))));
    }
    void TearDown() override
    {
        // The library outlives the fixture, so its pointer to the member cloth has to go. The
        // controller's list still refers to a pattern the document made, so it is emptied before
        // Document::TearDown runs.
        gLibrary.currentClothController = nullptr;
        cloth.patterns.Clear(false);
        gLibrary.workMode = savedWork;
        gLibrary.actionMode3D = savedAction;
        Document::TearDown();
    }
    Camera camera;
    ClothController cloth;
    int savedWork = 1;
    int savedAction = 0;
};

} // namespace

// Each row sets up a fresh gizmo over one shared pattern, node and cloth. Neighbouring rows show
// which setting decides: with an idle cloth at display 1 a picked pattern shows the gizmo in work
// mode 1 but not in work mode 0, while with no current cloth work mode 0 shows it too.
TEST_F(GizmoDocument, ShowsByTargetClothStateWorkModeAndToolMode)
{
    Pattern* pattern = AddPattern(NewFabric(QStringLiteral("F")));
    pattern->clothController = &cloth;
    cloth.patterns.push_back(pattern);
    Transformer3D node;
    // The id is kept after its node is destroyed, as when a target is deleted while the gizmo
    // still refers to it. The rows expect such an id to count as no target: hidden in action mode
    // 0, visible in mode 15 once a particle is selected.
    int goneId;
    {
        Transformer3D gone;
        goneId = gone.id;
    }
    enum Target { None, APattern, ANode, Gone };
    enum Cloth { NoCloth, Idle, Simulating };
    const struct {
        Target target;
        Cloth cloth;
        int display;
        bool particles; // the cloth has selected particles
        int work, action;
        bool shown, withCamera;
        bool visible;
    } cases[] = {
        {ANode, NoCloth, 1, false, 1, 0, true, true, true},
        {ANode, Idle, 1, false, 0, 0, true, true, false},
        {APattern, Idle, 6, false, 1, 0, true, true, false},
        {APattern, Idle, 5, false, 1, 13, true, true, false},
        {APattern, Simulating, 7, false, 0, 0, true, true, true},
        {APattern, Idle, 1, false, 0, 0, true, true, false},
        {APattern, Idle, 1, false, 1, 0, true, true, true},
        {APattern, NoCloth, 1, false, 0, 0, true, true, true},
        {None, Idle, 1, true, 1, 0, true, true, false},
        {None, Idle, 1, true, 1, 13, true, true, true},
        {None, Idle, 1, false, 1, 16, true, true, false},
        {None, NoCloth, 1, false, 1, 14, true, true, true},
        {None, Idle, 1, true, 0, 13, true, true, false},
        {Gone, Idle, 1, false, 1, 0, true, true, false},
        {Gone, Idle, 1, true, 1, 15, true, true, true},
        {ANode, NoCloth, 1, false, 1, 0, false, true, false},
        {ANode, NoCloth, 1, false, 1, 0, true, false, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        // The rows have no names, so a failure is reported by the row's index, counted from 0.
        SCOPED_TRACE(i);
        Gizmo gizmo(c.withCamera ? &camera : nullptr, Gizmo::ModeWorld);
        gizmo.shown = c.shown;
        gizmo.targetId = c.target == APattern ? pattern->id
                         : c.target == ANode  ? node.id
                         : c.target == Gone   ? goneId
                                              : 0;
        // NoCloth clears just the library's pointer. The pattern keeps its own clothController, so
        // these rows show that having no current cloth is what counts.
        gLibrary.currentClothController = c.cloth == NoCloth ? nullptr : &cloth;
        cloth.running = c.cloth == Simulating;
        cloth.displayMode = c.display;
        // The pattern is shared, so a selection left by an earlier row must go first. One entry is
        // enough to make the set non-empty.
        pattern->selectedParticles.clear();
        if (c.particles) pattern->selectedParticles.insert(0);
        gLibrary.workMode = c.work;
        gLibrary.actionMode3D = c.action;
        EXPECT_EQ(gizmo.IsVisible(), c.visible);
    }
    pattern->selectedParticles.clear();
}

// OnPick has to store the handle in each row, but judge the ring anew in just the first three.
// Screen mode, an unselected gizmo and an arrow instead of a ring must each leave the flag as it
// was.
TEST_F(GizmoDocument, APickedRingIsEdgeOnOnlyWhenSelectedInWorldOrLocal)
{
    // From +z the X ring's axis lies across the view: edge-on; the Z ring's
    // axis runs along it.
    const struct {
        int mode;
        bool selected;
        int name;
        bool edgeOn; // the flag starts as the opposite
    } cases[] = {
        {Gizmo::ModeWorld, true, Gizmo::HandleXRing, true},
        {Gizmo::ModeLocal, true, Gizmo::HandleXRing, true},
        {Gizmo::ModeWorld, true, Gizmo::HandleZRing, false},
        {Gizmo::ModeScreen, true, Gizmo::HandleXRing, false},
        {Gizmo::ModeWorld, false, Gizmo::HandleXRing, false},
        {Gizmo::ModeWorld, true, Gizmo::HandleXArrow, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.selected << " " << c.name);
        Gizmo gizmo(&camera, c.mode);
        gizmo.selected = c.selected;
        // A flag that must not change keeps its starting value.
        const bool changes = c.selected && (c.mode == Gizmo::ModeWorld || c.mode == Gizmo::ModeLocal) &&
                             c.name != Gizmo::HandleXArrow;
        // Starting from the opposite value proves that the flag was written: the World X ring goes
        // from false to true, the World Z ring from true to false. In the last three rows the
        // table's edgeOn is not read; the flag starts true and must still be true.
        gizmo.edgeOn = changes ? !c.edgeOn : true;
        gizmo.OnPick(c.name, 400.0f, 300.0f);
        EXPECT_EQ(gizmo.handle, c.name);
        EXPECT_EQ(gizmo.edgeOn, changes ? c.edgeOn : true);
    }
}

// One step of each kind on a selected node at the origin, whose world matrix
// then shows the turn, the move or the scale; the near plane's half height h
// is 10 tan 20 degrees and its half width w = 4/3 h.
TEST_F(GizmoDocument, DragStepsTurnMoveAndScaleTheTarget)
{
    const float h = camera.halfHeight;
    const float w = camera.halfWidth;
    // The expected moves and edge-on turns are built from h and w, so a camera with another lens
    // stops the test here instead of failing row after row.
    ASSERT_NEAR(h, 10.0f * std::tan(20.0f * kPi / 180.0f), 1e-4f);
    // A step of 1 on the near plane is a step of 100 at the pivot, because the pivot is 100 times
    // as far from the eye.
    const float depth = 1000.0f / 10.0f; // pivot distance over near distance
    enum Kind { Move, Turn, Scale };
    // Pixels become lengths by way of the near plane, where 400 px across are w and 300 px up are
    // h. So 100 px right is 0.25 w, about 1.21, and 100 times that at the pivot, about 121 mm.
    // Likewise 30 px up is 0.1 h, about 36 mm at the pivot.
    const struct {
        const char* what;
        int mode, handle;
        bool edgeOn;
        // The newer point comes first, in the order Translate, Rotate and Scale take them.
        // Swapping the two reverses the step, which is what the retraced rows do.
        Vector2 current, previous;
        Kind kind;
        Vector3 vector; // the offset, the turn axis or (factor, axis index, -)
        // In radians. Screen X and Y rings turn 0.007 per pixel, so 10 px give 0.07. A Z ring
        // follows the angle around the pivot: from (500, 300) on its right to (400, 200) above it
        // is +90 degrees, as pixel y grows downwards. An edge-on ring takes the near-plane length
        // of the drag as its angle: 100 px down is h / 3, about 1.21.
        float angle;
    } cases[] = {
        {"screen X arrow 100 px right", 1, Gizmo::HandleXArrow, false, {500, 300}, {400, 300}, Move,
         {0.25f * w * depth, 0, 0}, 0},
        {"screen Y arrow 30 px up", 1, Gizmo::HandleYArrow, false, {400, 270}, {400, 300}, Move,
         {0, 0.1f * h * depth, 0}, 0},
        {"screen Z arrow up goes away", 1, Gizmo::HandleZArrow, false, {400, 270}, {400, 300}, Move,
         {0, 0, -0.1f * h * depth}, 0},
        {"screen XY square", 1, Gizmo::HandleXYPlane, false, {440, 270}, {400, 300}, Move,
         {0.1f * w * depth, 0.1f * h * depth, 0}, 0},
        {"world X arrow", 0, Gizmo::HandleXArrow, false, {500, 300}, {400, 300}, Move,
         {0.25f * w * depth, 0, 0}, 0},
        {"world Z arrow looked along", 0, Gizmo::HandleZArrow, false, {400, 250}, {400, 300}, Move,
         {0, 0, 0}, 0},
        {"world YZ square seen edge-on", 0, Gizmo::HandleYZPlane, false, {400, 250}, {400, 300}, Move,
         {0, 0, 0}, 0},
        {"world XY square", 0, Gizmo::HandleXYPlane, false, {500, 270}, {400, 300}, Move,
         {0.25f * w * depth, 0.1f * h * depth, 0}, 0},
        // The node is turned a quarter about z: its own X axis is world Y.
        {"local X arrow of a turned node", 2, Gizmo::HandleXArrow, false, {400, 270}, {400, 300},
         Move, {0, 0.1f * h * depth, 0}, 0},
        {"screen X ring 10 px down", 1, Gizmo::HandleXRing, false, {400, 310}, {400, 300}, Turn,
         {1, 0, 0}, 0.07f},
        {"screen Y ring 20 px right", 1, Gizmo::HandleYRing, false, {420, 300}, {400, 300}, Turn,
         {0, 1, 0}, 0.14f},
        {"world Z ring a quarter turn", 0, Gizmo::HandleZRing, false, {400, 200}, {500, 300}, Turn,
         {0, 0, 1}, kPi / 2},
        {"world Z ring retraced", 0, Gizmo::HandleZRing, false, {500, 300}, {400, 200}, Turn,
         {0, 0, 1}, -kPi / 2},
        {"screen Z ring a quarter turn", 1, Gizmo::HandleZRing, false, {400, 200}, {500, 300}, Turn,
         {0, 0, 1}, kPi / 2},
        {"screen Z ring retraced", 1, Gizmo::HandleZRing, false, {500, 300}, {400, 200}, Turn,
         {0, 0, 1}, -kPi / 2},
        {"world X ring edge-on, 100 px down", 0, Gizmo::HandleXRing, true, {400, 400}, {400, 300},
         Turn, {1, 0, 0}, h / 3},
        {"world X ring edge-on retraced", 0, Gizmo::HandleXRing, true, {400, 300}, {400, 400}, Turn,
         {1, 0, 0}, -h / 3},
        {"uniform scale 10 right 10 up", 3, Gizmo::HandleUniformScale, false, {410, 290}, {400, 300},
         Scale, {1.02f, 3, 0}, 0},
        {"X scale 50 right", 3, Gizmo::HandleXScale, false, {450, 300}, {400, 300}, Scale,
         {1.05f, 0, 0}, 0},
        {"Y scale 20 down", 3, Gizmo::HandleYScale, false, {400, 320}, {400, 300}, Scale,
         {0.98f, 1, 0}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Transformer3D node;
        node.selected = true;
        Matrix4 turn;
        // A quarter turn about z carries the node's X axis onto world Y, so dragging its local X
        // arrow 30 px up must move it along world Y. In the other modes the node starts without a
        // turn.
        if (c.mode == Gizmo::ModeLocal) AxisAngleToMatrix4(turn, kPi / 2, Vector3(0, 0, 1));
        node.SetWorldMatrix(turn);
        Gizmo gizmo(&camera, c.mode);
        gizmo.targetId = node.id;
        gizmo.handle = c.handle;
        gizmo.edgeOn = c.edgeOn;
        Vector3 pivot;
        Matrix4 want = turn;
        if (c.kind == Move) {
            gizmo.Translate(c.current, c.previous, pivot, false);
            want.SetTranslation(c.vector);
            // The pivot is passed by reference and travels with the node: it starts at the origin,
            // so after one step it equals the whole offset.
            VstTest::ExpectNear(pivot, c.vector, 5e-3f, "pivot");
        } else if (c.kind == Turn) {
            gizmo.Rotate(c.current, c.previous, pivot, false);
            AxisAngleToMatrix4(want, c.angle, c.vector);
        } else {
            gizmo.Scale(c.current, c.previous);
            // The scale rows pack an axis index into vector.y: 0 is x, 1 is y and 3 is the uniform
            // handle, for which the expected matrix has 1.02 on x and y and leaves z at 1. A scale
            // step is 0.001 per pixel, and the uniform handle adds both directions: 10 right and
            // 10 up make 1.02.
            const int axis = int(c.vector.y);
            for (int i = 0; i < 3; ++i)
                if (i == axis || (axis == 3 && i < 2)) want(i, i) = c.vector.x;
        }
        // Comparing the full matrix also catches side effects, such as a move that turns the node
        // or a turn that shifts it.
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(node.worldMatrix[i], want[i], 5e-3f) << i;
    }
}

TEST_F(GizmoDocument, RingAnglesOfARetracedStepAreOpposite)
{
    // An oblique view, so that no ray is special.
    camera.SetLocalMatrix(InvertRigidMatrix4(
        MakeLookAtMatrix(Vector3(300, 400, 900), Vector3(10, 20, 30), Vector3(0, 1, 0))));
    // The camera looks straight at the pivot, so the pivot appears at (400, 300). Point a lies 30
    // px right of it and 50 px up, b 70 px right and 30 px down, so the step sweeps clearly around
    // it.
    Gizmo gizmo(&camera, Gizmo::ModeWorld);
    const Vector3 pivot(10, 20, 30);
    const Vector2 a(430, 250), b(470, 330);
    for (const Vector3& axis : {Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)}) {
        const float forth = gizmo.RingAngle(b, a, pivot, axis);
        // Without this check two zero angles would pass as opposites of each other.
        EXPECT_GT(std::fabs(forth), 0.01f);
        EXPECT_NEAR(gizmo.RingAngle(a, b, pivot, axis), -forth, 1e-5f);
        const float edge = gizmo.EdgeOnRingAngle(b, a, axis);
        EXPECT_NEAR(gizmo.EdgeOnRingAngle(a, b, axis), -edge, 1e-5f);
    }
}

// The XY square moves a node in Screen mode, but the YZ square does not; rings and scale handles
// are no move handles either. Each such call must report exactly one failed check and leave both
// the pivot and the node untouched.
TEST_F(GizmoDocument, TranslationWithAHandleThatCannotMoveIsAnInternalError)
{
    Transformer3D node;
    node.selected = true;
    const struct {
        int mode, handle;
    } cases[] = {{Gizmo::ModeScreen, Gizmo::HandleYZPlane},
                 {Gizmo::ModeScreen, Gizmo::HandleXRing},
                 {Gizmo::ModeWorld, Gizmo::HandleXScale}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.handle);
        // A new recorder for each row keeps the count at one. It collects the failed check, so the
        // test can go on and look at what Translate left behind.
        VstTest::AssertRecorder checks;
        Gizmo gizmo(&camera, c.mode);
        gizmo.targetId = node.id;
        gizmo.handle = c.handle;
        Vector3 pivot;
        // With an arrow that can move, these 100 px would shift the node by about 121 mm, so an
        // unchanged matrix shows that the step was refused. That is also why the rows can share
        // one node.
        gizmo.Translate(Vector2(500, 300), Vector2(400, 300), pivot, false);
        ASSERT_EQ(checks.Failures().size(), 1u);
        EXPECT_EQ(checks.Failures()[0].file, "Gizmo");
        VstTest::ExpectNear(pivot, Vector3());
        EXPECT_EQ(node.worldMatrix, Matrix4());
    }
}
