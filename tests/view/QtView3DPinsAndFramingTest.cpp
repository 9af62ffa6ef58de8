// The 3D scene's pin commands on a built garment of two 2 x 2 grids, judged
// by the pins, the selection, the undo steps and the redraws; the framing
// commands, judged by the camera's orbit target and the transition they
// start; and select all in sketch mode.
#include "cloth/ClothControllerFixture.h"

#include "core/Failure.h"
#include "document/Library.h"
#include "scene/Camera.h"
#include "sewing/Pin.h"
#include "support/RecordingFrame.h"
#include "support/VectorNear.h"
#include "tools/AvatarToolFactory.h"
#include "undo/UnReChangePinList.h"
#include "view/QtView3D.h"

#include <gtest/gtest.h>

#include <QAction>

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

using namespace Sartorine;

namespace {

using VertexPair = ClothController::VertexPair;

// The scene with its 3D redraw requests counted.
class CountingScene : public QtView3D {
public:
    // Stands in for the view in these tests, with no form or other helper objects passed to the
    // base. The tests need the frame and the redraw count.
    explicit CountingScene(MainFrameBase* frame) : QtView3D(frame, nullptr, nullptr, 0, 0) {}
    void RequestRedraw(bool force) override
    {
        // Counts and then passes the request on, so the view behaves as it would without the
        // counter.
        ++redraws;
        QtView3D::RequestRedraw(force);
    }
    int redraws = 0;
};

// A tool that records whether it was told to hide its handle.
class HandleTool : public AvatarWindowAction {
public:
    // Keeps a reference to the test's own vector, so calls made by the scene can be read from the
    // test without going back to the tool.
    explicit HandleTool(std::vector<bool>& calls) : calls(calls) {}
    void ShowGizmo(bool show) override { calls.push_back(show); }
    std::vector<bool>& calls;
};

// The assert handler is a plain function and cannot carry a test's local state, so the list it
// writes to is reached through this pointer. Outside the one test that sets it, it is null and the
// handler records nothing.
std::vector<std::pair<const char*, int>>* gPinFailedChecks = nullptr;
void RecordPinFailedCheck(const char* file, int line)
{
    if (gPinFailedChecks) gPinFailedChecks->push_back({file, line});
}

// Builds two 2 x 2 grids into a garment with simulation data and puts a counting scene and a
// recording pattern window on the frame. Particles are named by pairs of the pattern's place in
// the garment and the vertex number, so {1, 7} is vertex 7 of `b`. The helpers prepare pins and
// selections directly on the garment; the tests then call the scene's command and compare sets of
// such pairs, undo steps and redraw counts.
class SceneGarment : public VstTest::ClothGarment {
protected:
    void SetUp() override
    {
        ClothGarment::SetUp();
        a = Grid(2, 2, 10.0f, Vector2(0, 0));
        b = Grid(2, 2, 10.0f, Vector2(30, 0));
        NewController();
        Build();
        // The pin commands work on particles, so the tests stop here if the build gave none.
        ASSERT_TRUE(cloth->HasSimulationData());
        gLibrary.currentClothController = cloth.get();
        frame.view2D = &view2D;
        scene = std::make_unique<CountingScene>(&frame);
        frame.view3D = scene.get();
    }
    void TearDown() override
    {
        // The scene goes first, then the frame and the library drop their pointers, and the
        // garment itself goes last with the base teardown.
        scene.reset();
        frame.view2D = nullptr;
        frame.view3D = nullptr;
        gLibrary.currentClothController = nullptr;
        editor.ClearUndoStack();
        ClothGarment::TearDown();
    }

    // Asks each pattern about each of its vertices, so the result does not depend on the pins' own
    // pattern ids or on stored list indices.
    std::set<VertexPair> Pinned() const
    {
        std::set<VertexPair> out;
        for (size_t i = 0; i < cloth->patterns.size(); ++i)
            for (uint32_t v = 0; v < cloth->patterns[i]->Mesh3D::vertexCount; ++v)
                if (cloth->patterns[i]->IsVertexPinned(v)) out.insert({int(i), v});
        return out;
    }
    std::set<VertexPair> Selected() const
    {
        std::set<VertexPair> out;
        cloth->CollectSelectedVertices(out);
        return out;
    }
    int PinSteps() const
    {
        int n = 0;
        // Counts just the pin steps. Tests compare this with the size of the whole stack as well,
        // which shows that a command left no step of another kind.
        for (UnReFunction* r : editor.undoStack) n += dynamic_cast<UnReChangePinList*>(r) != nullptr;
        return n;
    }
    // Pins made at the particles and then left unselected, with no undo step.
    void PinWithoutStep(const std::set<VertexPair>& particles)
    {
        // Making pins this way can leave a step and a selection behind. Both are cleared, so a
        // test counts from zero and chooses its own pins.
        cloth->CreatePinsForSelection(particles);
        editor.ClearUndoStack();
        DeselectPins();
    }
    void DeselectPins()
    {
        // The selected pins are gathered first and deselected afterwards, so the selection is not
        // changed while it is being collected.
        std::vector<Pin*> pins;
        cloth->CollectSelectedPins(pins);
        for (Pin* pin : pins) pin->Deselect();
        cloth->ClearClothSelection();
    }
    void SelectPinsAt(const std::set<VertexPair>& particles)
    {
        // Finds each pin by its vertex number within the pattern. Empty entries in the pin list
        // are skipped, and a pair without a pin selects nothing.
        for (const VertexPair& k : particles) {
            Pattern* p = cloth->patterns[size_t(k.first)];
            for (Pin* pin : p->pins)
                if (pin && pin->vertex == int(k.second)) pin->Select();
        }
    }

    Pattern* a = nullptr;
    Pattern* b = nullptr;
    VstTest::RecordingFrame frame;
    VstTest::RecordingView2D view2D;
    std::unique_ptr<CountingScene> scene;
};

TEST_F(SceneGarment, CreatePinUsesTheSelectionClearedFirstAndRedrawsBothViews)
{
    const struct {
        const char* name;
        bool secondActive;
        std::set<VertexPair> pinnedBefore;
        std::set<VertexPair> selected;
        std::set<VertexPair> pinnedAfter;
        int steps;
    } cases[] = {
        {"nothing selected", true, {}, {}, {}, 0},
        {"two patterns in one step", true, {}, {{0, 1}, {0, 4}, {1, 7}}, {{0, 1}, {0, 4}, {1, 7}}, 1},
        {"only the free ones", true, {{0, 4}}, {{0, 4}, {1, 0}}, {{0, 4}, {1, 0}}, 1},
        {"every one pinned already", true, {{0, 4}, {1, 0}}, {{0, 4}, {1, 0}}, {{0, 4}, {1, 0}}, 0},
        {"an inactive pattern", false, {}, {{1, 2}, {1, 5}}, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left. Any undo step this makes is dropped by the stack
        // clearing in the next call.
        cloth->RemovePinsOfSelection(Pinned());
        PinWithoutStep(c.pinnedBefore);
        // Set after the starting pins are made, so it affects the command under test and not the
        // preparation.
        b->active = c.secondActive;
        // Set as it stands, pinned particles too.
        for (const VertexPair& k : c.selected) cloth->patterns[size_t(k.first)]->selectedParticles.insert(k.second);
        // Particle 5 of `a` is in none of the selections, so the check for -1, -1 below shows that
        // the remembered pick itself was dropped.
        cloth->RememberPickedParticle({0, 5});
        // The preparation may already have asked for redraws, so the expectations compare against
        // the counts at this point.
        const int redraws = scene->redraws, redraws2D = view2D.requests;

        scene->OnCreatePin();

        EXPECT_EQ(Pinned(), c.pinnedAfter);
        EXPECT_EQ(PinSteps(), c.steps);
        // The stack holds nothing besides the pin step, and nothing at all where no pin could be
        // made.
        EXPECT_EQ(int(editor.undoStack.size()), c.steps);
        // The old selection and pick are gone; only the new pins' particles
        // are marked.
        std::set<VertexPair> made;
        // The particles pinned now but not before. In \"only the free ones\" {0, 4} had a pin
        // already, so {1, 0} is the one left marked; with every one pinned already the set is
        // empty and nothing stays selected.
        for (const VertexPair& k : c.pinnedAfter)
            if (!c.pinnedBefore.count(k)) made.insert(k);
        EXPECT_EQ(Selected(), made);
        EXPECT_EQ(cloth->PickedParticle(), std::make_pair(-1, -1));
        // One request to each view in every case, including those where no pin is made.
        EXPECT_EQ(scene->redraws, redraws + 1);
        EXPECT_EQ(view2D.requests, redraws2D + 1);
        editor.ClearUndoStack();
    }
    b->active = true;
}

TEST_F(SceneGarment, CreatedPinsUndoAsOneStep)
{
    a->MarkParticles({0, 8});
    b->MarkParticles({2});
    scene->OnCreatePin();
    ASSERT_EQ(Pinned(), (std::set<VertexPair>{{0, 0}, {0, 8}, {1, 2}}));
    // A single undo has to remove three pins spread over two patterns, so the command may not
    // record a step per pattern or per pin.
    editor.Undo();
    EXPECT_TRUE(Pinned().empty());
    editor.Redo();
    EXPECT_EQ(Pinned(), (std::set<VertexPair>{{0, 0}, {0, 8}, {1, 2}}));
}

TEST_F(SceneGarment, RemovePinTakesTheSelectedPinsAndAlwaysHidesTheHandle)
{
    const struct {
        const char* name;
        std::set<VertexPair> selectedPins;
        std::set<VertexPair> pinnedAfter;
        int steps;
    } cases[] = {
        {"none selected", {}, {{0, 1}, {0, 4}, {1, 3}, {1, 8}}, 0},
        {"one pattern", {{0, 4}}, {{0, 1}, {1, 3}, {1, 8}}, 1},
        {"several patterns in one step", {{0, 1}, {1, 3}, {1, 8}}, {{0, 4}}, 1},
    };
    std::vector<bool> handle;
    // Replaces the scene's tool with one that records. The first test case needs it too, since the
    // handle is hidden even when no pin is selected.
    scene->currentAction = new HandleTool(handle);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cloth->RemovePinsOfSelection(Pinned());
        // Each case starts from the same four pins, two on each pattern, with none of them
        // selected.
        PinWithoutStep({{0, 1}, {0, 4}, {1, 3}, {1, 8}});
        SelectPinsAt(c.selectedPins);
        handle.clear();
        const int redraws = scene->redraws, redraws2D = view2D.requests;

        scene->OnRemovePin();

        EXPECT_EQ(Pinned(), c.pinnedAfter);
        EXPECT_EQ(PinSteps(), c.steps);
        EXPECT_EQ(int(editor.undoStack.size()), c.steps);
        // Exactly one call, with false. The vector is emptied just before the command, so earlier
        // calls do not count.
        EXPECT_EQ(handle, std::vector<bool>{false});
        EXPECT_EQ(scene->redraws, redraws + 1);
        EXPECT_EQ(view2D.requests, redraws2D + 1);
        if (c.steps) {
            editor.Undo();
            // The undo must bring back the removed pins and leave the remaining ones in place, so
            // the whole set is compared.
            EXPECT_EQ(Pinned(), (std::set<VertexPair>{{0, 1}, {0, 4}, {1, 3}, {1, 8}}));
        }
        editor.ClearUndoStack();
    }
}

TEST_F(SceneGarment, RemovePinKeysEachPinByItsPatternsPlaceNow)
{
    // The same vertex pinned on both; the indices stored while both were
    // listed go stale when the first leaves the garment.
    PinWithoutStep({{0, 4}, {1, 4}});
    // Stores the places as they are now, 0 for `a` and 1 for `b`, so that they can go stale.
    cloth->patterns.UpdateIndices();
    ASSERT_EQ(b->listIndex, 1);
    SelectPinsAt({{1, 4}});
    // Taken out of the underlying list directly, without updating the indices. `b` is now at place
    // 0 while its listIndex still says 1, so the key must be {0, 4}; {1, 4} would point past the
    // end of the list.
    cloth->patterns.elements.erase(cloth->patterns.elements.begin());

    scene->OnRemovePin();

    EXPECT_FALSE(b->IsVertexPinned(4));
    // The pin of `a` sits on the same vertex number, so removing by vertex alone or from the wrong
    // pattern would be caught here.
    EXPECT_TRUE(a->IsVertexPinned(4));
    EXPECT_EQ(PinSteps(), 1);
    // Puts `a` back at the front, so that the teardown finds the garment as it was built.
    cloth->patterns.elements.insert(cloth->patterns.elements.begin(), a);
}

TEST_F(SceneGarment, RemovePinChecksThatEachPinNamesAPattern)
{
    std::vector<std::pair<const char*, int>> failed;
    gPinFailedChecks = &failed;
    // While this handler is in place a failed check is recorded and the command goes on. The old
    // handler is kept so that it can be restored.
    const AssertHandler kept = SetAssertHandler(&RecordPinFailedCheck);
    PinWithoutStep({{0, 2}, {1, 6}});
    SelectPinsAt({{0, 2}, {1, 6}});
    Pin* lost = nullptr;
    for (Pin* pin : b->pins)
        if (pin && pin->vertex == 6) lost = pin;
    ASSERT_NE(lost, nullptr);
    const int patternId = lost->patternId;
    // Makes the pin name a pattern that does not exist; the offset takes the id well away from
    // those of the two grids.
    lost->patternId = int(a->id) + 100000;

    scene->OnRemovePin();

    // Restored before the expectations, together with the list pointer, so no later check writes
    // to this test's local vector.
    SetAssertHandler(kept);
    gPinFailedChecks = nullptr;
    lost->patternId = patternId;
    // One failure for the one stray pin. The pin that names its pattern properly is still removed,
    // and the stray one is passed over and stays.
    EXPECT_EQ(failed.size(), 1u);
    EXPECT_FALSE(a->IsVertexPinned(2));
    EXPECT_TRUE(b->IsVertexPinned(6));
}

TEST_F(SceneGarment, PinCommandsWithoutAGarmentDoNothingAtAll)
{
    a->MarkParticles({3});
    gLibrary.currentClothController = nullptr;
    std::vector<bool> handle;
    scene->currentAction = new HandleTool(handle);
    // Both commands run with the library's garment pointer cleared, one after the other, and the
    // checks below cover the two together.
    for (void (QtView3D::*command)() : {&QtView3D::OnCreatePin, &QtView3D::OnRemovePin})
        (scene.get()->*command)();
    gLibrary.currentClothController = cloth.get();
    EXPECT_TRUE(Pinned().empty());
    // The marked particle is still selected, so creating pins did not clear the selection before
    // finding that there was no garment.
    EXPECT_EQ(Selected(), (std::set<VertexPair>{{0, 3}}));
    EXPECT_TRUE(handle.empty());
    // Compared with zero and not with an earlier count, as each test gets a new scene and nothing
    // before this point should have asked for a redraw.
    EXPECT_EQ(scene->redraws, 0);
    EXPECT_EQ(view2D.requests, 0);
    EXPECT_TRUE(editor.undoStack.empty());
}

// An element that stands for a sphere with a facing.
class Ball : public Element {
public:
    // Position, normal and radius are fixed by the test, so the framing distance can be worked out
    // by hand without building a garment.
    Ball(Vector3 centre, Vector3 normal, float radius) : centre(centre), normal(normal), radius(radius) {}
    Vector3 GetPosition() override { return centre; }
    Vector3 GetNormal() override { return normal; }
    float GetBoundingRadius() override { return radius; }
    Vector3 centre, normal;
    float radius;
};

// The last column of a camera-to-world matrix is where the camera stands in the world.
Vector3 EyeOf(const Matrix4& cameraToWorld)
{
    return Vector3(cameraToWorld(0, 3), cameraToWorld(1, 3), cameraToWorld(2, 3));
}
// The third column is the camera's z axis in the world. It points away from what the camera looks
// at: from (0, 0, 3000) towards the origin it is (0, 0, 1).
Vector3 BackOf(const Matrix4& cameraToWorld)
{
    return Vector3(cameraToWorld(0, 2), cameraToWorld(1, 2), cameraToWorld(2, 2));
}

// Tests framing on a document without a garment. The camera belongs to the scene and is only
// borrowed here. Each test puts the eye at a known place, runs a command, and reads the target
// point at once, but the new eye position from the matrix that the transition is heading for.
class Framing : public VstTest::DocumentWithFrame<> {
protected:
    void SetUp() override
    {
        DocumentWithFrame::SetUp();
        scene = std::make_unique<CountingScene>(&frame);
        camera = scene->camera;
        ASSERT_NE(camera, nullptr);
        camera->SetViewport(0, 0, 800, 600);
        PlaceEye(Vector3(0, 0, 3000));
    }
    void TearDown() override
    {
        scene.reset();
        DocumentWithFrame::TearDown();
    }
    void PlaceEye(const Vector3& eye)
    {
        // The look-at matrix takes world points into the camera's space, while the camera stores
        // its own placement in the world, hence the inverse.
        camera->SetLocalMatrix(InvertRigidMatrix4(MakeLookAtMatrix(eye, Vector3(), Vector3(0, 1, 0))));
        // A point that no case expects, so a command that leaves the target alone cannot pass.
        camera->targetPoint = Vector3(5, 6, 7);
    }

    std::unique_ptr<CountingScene> scene;
    Camera* camera = nullptr;
};

TEST_F(Framing, ZoomToElementsGlidesToTheFramingDistanceAlongTheirFacing)
{
    // The square root of one half, about 0.7071: the length of each part of the unit vector
    // halfway between (1, 0, 0) and (0, 0, 1).
    const float root2 = std::sqrt(0.5f);
    const struct {
        const char* name;
        int width, height;
        std::vector<Ball> balls;
        Vector3 centre;
        Vector3 facing;
        // From the bounding sphere: radius over the tangent of 20°, about 0.36397. Radius 400
        // gives 1098.99 and 250 gives 686.87. In the portrait view the width is 3/4 of the height,
        // so the distance grows by 4/3.
        float distance;
    } cases[] = {
        // 10 x 400 / (10 tan 20°) at 800 x 600.
        {"radius 400", 800, 600, {{{0, 0, 0}, {0, 0, 1}, 400}}, {0, 0, 0}, {0, 0, 1}, 1098.99f},
        // 2.7 would put the near plane inside the sphere.
        {"radius 1", 800, 600, {{{0, 0, 0}, {0, 0, 1}, 1}}, {0, 0, 0}, {0, 0, 1}, 21.0f},
        // A portrait view: the half width is the smaller.
        {"portrait", 600, 800, {{{0, 0, 0}, {0, 0, 1}, 400}}, {0, 0, 0}, {0, 0, 1}, 1098.99f * 4 / 3},
        // Two spheres of 100 mm 300 mm apart: r = 100 + 150.
        {"two facing apart",
         800,
         600,
         {{{-150, 0, 0}, {1, 0, 0}, 100}, {{150, 0, 0}, {0, 0, 1}, 100}},
         {0, 0, 0},
         {root2, 0, root2},
         686.87f},
        {"facings that cancel",
         800,
         600,
         {{{0, 100, 0}, {0, 0, 1}, 400}, {{0, 100, 0}, {0, 0, -1}, 400}},
         {0, 100, 0},
         {1, 0, 0},
         1098.99f},
    };
    // The camera starts from the same place each time, so the differences in the result come from
    // the viewport and the elements. In the last case the facings add up to zero and (1, 0, 0) is
    // expected instead.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        camera->SetViewport(0, 0, c.width, c.height);
        PlaceEye(Vector3(0, 0, 3000));
        const Matrix4 before = camera->localMatrix;
        // The table is const and the command takes non-const elements, so each case works on a
        // copy. The copy is complete before addresses are taken, so the pointers stay valid.
        std::vector<Ball> balls = c.balls;
        std::vector<Element*> list;
        for (Ball& ball : balls) list.push_back(&ball);
        const int redraws = scene->redraws;

        scene->ZoomToElements(list);

        VstTest::ExpectNear(camera->targetPoint, c.centre, 1e-3f);
        ASSERT_TRUE(camera->IsInTransition());
        const Vector3 eye = EyeOf(camera->transitionTarget);
        EXPECT_NEAR((eye - c.centre).Length(), c.distance, 0.01f * c.distance);
        // Dividing by the length leaves the direction from the centre to the eye. It must match
        // the facing, and so must the camera's back axis, or the eye would be in the right place
        // but look elsewhere.
        VstTest::ExpectNear((eye - c.centre) / (eye - c.centre).Length(), c.facing, 1e-4f);
        VstTest::ExpectNear(BackOf(camera->transitionTarget), c.facing, 1e-4f);
        // The glide starts where the camera stands.
        EXPECT_EQ(camera->localMatrix, before);
        EXPECT_EQ(scene->redraws, redraws + 1);
        // Clears the transition, so that IsInTransition in the next case answers for that case's
        // own command.
        camera->transitionDuration = 0;
    }
}

TEST_F(Framing, WithNothingToFrameTheTargetGoesToTheOriginAndTheViewStays)
{
    const Matrix4 before = camera->localMatrix;
    const struct {
        const char* name;
        // std::function lets three lambdas of different types share one table.
        std::function<void()> command;
    } cases[] = {
        {"zoom without a tool", [&] { scene->OnZoomToSelected(); }},
        {"zoom with the move tool and nothing picked",
         [&] {
             // The scene keeps this tool for the following case, so the case without a tool has to
             // come first in the table.
             scene->SetToolFactory(&AvatarToolFactory::Instance());
             scene->SetActionMode(0);
             // Inside a lambda a failed ASSERT leaves just the lambda; the checks in the loop
             // still run.
             ASSERT_NE(scene->currentAction, nullptr);
             scene->OnZoomToSelected();
         }},
        {"fit without a garment", [&] { scene->OnPatternFit3DScreen(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again in each pass, because the previous command has already moved the target to the
        // origin.
        camera->targetPoint = Vector3(5, 6, 7);
        c.command();
        // The tolerance is zero: the target must be exactly the origin, not a point computed near
        // it.
        VstTest::ExpectNear(camera->targetPoint, Vector3(), 0.0f);
        EXPECT_FALSE(camera->IsInTransition());
        EXPECT_EQ(camera->localMatrix, before);
    }
}

// Sets two squares before the camera: `left` covers x from -250 to -50 and `right` from 50 to 250,
// both with y from -100 to 100. Their centres are at x = -150 and 150, and the pair's centre is
// the origin, which keeps the expected targets simple. The controller is made without a Build, and
// the frame's own view pointers are not set, since the framing commands are called on the scene
// directly.
class FramingGarment : public VstTest::ClothGarment {
protected:
    void SetUp() override
    {
        ClothGarment::SetUp();
        // Two 200 mm squares side by side in z = 0, facing +z.
        left = Grid(4, 4, 50.0f, Vector2(-250, -100));
        right = Grid(4, 4, 50.0f, Vector2(50, -100));
        NewController();
        gLibrary.currentClothController = cloth.get();
        scene = std::make_unique<CountingScene>(&frame);
        camera = scene->camera;
        camera->SetViewport(0, 0, 800, 600);
    }
    void TearDown() override
    {
        scene.reset();
        gLibrary.currentClothController = nullptr;
        ClothGarment::TearDown();
    }
    void LookFrom(const Vector3& eye, const Vector3& at)
    {
        // Same inversion as in the other framing fixture, but with a free point to look at and the
        // target point left alone.
        camera->SetLocalMatrix(InvertRigidMatrix4(MakeLookAtMatrix(eye, at, Vector3(0, 1, 0))));
    }

    Pattern* left = nullptr;
    Pattern* right = nullptr;
    VstTest::RecordingFrame frame;
    std::unique_ptr<CountingScene> scene;
    Camera* camera = nullptr;
};

TEST_F(FramingGarment, FitKeepsTheViewingDirectionAndFramesEveryPattern)
{
    // Half a diagonal of a square plus the 150 mm to the pair's centre.
    const float r = std::sqrt(2.0f) * 100.0f + 150.0f;
    // Radius about 291.42 over 0.36397 gives a distance of about 800.7. The two tens cancel out.
    const float d = 10.0f * r / (10.0f * std::tan(20.0f * 3.14159265f / 180.0f));
    // One eye in front, one oblique, and one from almost straight below, where the view runs
    // nearly along the up vector.
    for (const Vector3& eye : {Vector3(0, 0, 5000), Vector3(-800, 300, 400), Vector3(0, -2000, 1)}) {
        SCOPED_TRACE(eye.x);
        // Looks at a point 100 to the side of the pair's centre, so the fit has to shift the eye
        // as well as change its distance.
        LookFrom(eye, Vector3(100, 0, 0));
        // Read before the command, since this is the direction the fit has to keep.
        const Vector3 back = BackOf(camera->GetCameraToWorld());

        scene->OnPatternFit3DScreen();

        VstTest::ExpectNear(camera->targetPoint, Vector3(), 1e-3f);
        ASSERT_TRUE(camera->IsInTransition());
        const Vector3 to = EyeOf(camera->transitionTarget);
        // The target is the origin, so the length of the eye's position is its distance.
        EXPECT_NEAR(to.Length(), d, 0.01f * d);
        VstTest::ExpectNear(BackOf(camera->transitionTarget), back, 1e-4f);
        camera->transitionDuration = 0;
    }
}

TEST_F(FramingGarment, ZoomToSelectedFramesThePickedPatternWithTheSelectedOnes)
{
    scene->SetToolFactory(&AvatarToolFactory::Instance());
    scene->SetActionMode(0);
    ToolFactory* factory = scene->GetToolFactory();
    ASSERT_TRUE(factory->SetPickedId(scene->currentAction, int(left->id)));
    // The camera looks from the side, almost along x. The expected eye lies along +z, so the
    // direction must come from the patterns' facing and not from the present view.
    LookFrom(Vector3(3000, 0, 100), Vector3());
    const float tan20 = std::tan(20.0f * 3.14159265f / 180.0f);

    // The picked pattern alone, then with the other one selected.
    scene->OnZoomToSelected();
    VstTest::ExpectNear(camera->targetPoint, Vector3(-150, 0, 0), 1e-3f);
    ASSERT_TRUE(camera->IsInTransition());
    // Half the diagonal of one square, about 141.42, over 0.36397: roughly 388.6 in front of the
    // centre of `left`.
    const float alone = std::sqrt(2.0f) * 100.0f / tan20;
    VstTest::ExpectNear(EyeOf(camera->transitionTarget), Vector3(-150, 0, alone), 0.01f * alone);

    camera->transitionDuration = 0;
    // `left` is still just picked and `right` just selected. The target moving from x = -150 to 0
    // shows that both are framed together.
    right->Select();
    scene->OnZoomToSelected();
    VstTest::ExpectNear(camera->targetPoint, Vector3(), 1e-3f);
    // The same radius as for fitting the whole garment, about 291.42, so the distance is again
    // about 800.7.
    const float both = (std::sqrt(2.0f) * 100.0f + 150.0f) / tan20;
    VstTest::ExpectNear(EyeOf(camera->transitionTarget), Vector3(0, 0, both), 0.01f * both);
    VstTest::ExpectNear(BackOf(camera->transitionTarget), Vector3(0, 0, 1), 1e-4f);
}

TEST_F(FramingGarment, SelectAllInSketchModeClearsTheSelectionWithoutAStep)
{
    const int keptWork = gLibrary.workMode;
    scene->SetToolFactory(&AvatarToolFactory::Instance());
    scene->SetActionMode(0);
    left->Select();
    // Marks a particle besides selecting the pattern, so there is more than one kind of selection
    // when the command runs.
    left->MarkParticles({3});

    gLibrary.workMode = 2;
    scene->SelectAll();
    EXPECT_FALSE(left->IsSelected());
    EXPECT_FALSE(right->IsSelected());
    // Clearing the selection here leaves nothing to undo.
    EXPECT_TRUE(editor.undoStack.empty());

    // Outside sketch mode the tool selects every pattern with one step.
    gLibrary.workMode = 1;
    scene->SelectAll();
    EXPECT_TRUE(left->IsSelected());
    EXPECT_TRUE(right->IsSelected());
    // One step for both patterns. The stack was empty before this call, so the total can be
    // compared directly.
    EXPECT_EQ(editor.undoStack.size(), 1u);
    // The work mode is shared through the library and would carry over into later tests.
    gLibrary.workMode = keptWork;
}

} // namespace

// Both remove-all commands hide the tool's handle; only the whole-garment
// one asks the pattern window to redraw. The selected-patterns one keeps
// the pins of the patterns not selected.
TEST_F(SceneGarment, RemoveAllPinsOfTheGarmentOrOfItsSelectedPatterns)
{
    const struct {
        const char* name;
        void (QtView3D::*slot)();
        std::set<VertexPair> pinnedAfter;
        // How many redraws the pattern window is asked for: one by the whole-garment command, none
        // by the other.
        int redraws2D;
    } cases[] = {
        {"all", &QtView3D::OnRemoveAllPins, {}, 1},
        {"selected patterns", &QtView3D::OnRemoveAllPinsOnSelectedPatterns, {{1, 3}}, 0},
    };
    std::vector<bool> handle;
    scene->currentAction = new HandleTool(handle);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cloth->RemovePinsOfSelection(Pinned());
        PinWithoutStep({{0, 1}, {1, 3}});
        // Set in each pass so that both commands meet the same selection. The first must ignore it
        // and remove the pin on `b` too; the second takes {0, 1} and leaves {1, 3}.
        a->Select();
        b->Deselect();
        handle.clear();
        const int redraws = scene->redraws, redraws2D = view2D.requests;

        (scene.get()->*c.slot)();

        EXPECT_EQ(Pinned(), c.pinnedAfter);
        EXPECT_EQ(handle, std::vector<bool>{false});
        EXPECT_EQ(scene->redraws, redraws + 1);
        EXPECT_EQ(view2D.requests, redraws2D + c.redraws2D);
        editor.ClearUndoStack();
    }
    a->Deselect();
    // Without a garment nothing is asked of the tool or the views.
    cloth->RemovePinsOfSelection(Pinned());
    PinWithoutStep({{0, 1}});
    // Cleared after the pin is made, since the helper works through `cloth`. The fixture still
    // owns the garment, so the pin can be checked afterwards.
    gLibrary.currentClothController = nullptr;
    handle.clear();
    const int redraws = scene->redraws;
    scene->OnRemoveAllPins();
    scene->OnRemoveAllPinsOnSelectedPatterns();
    gLibrary.currentClothController = cloth.get();
    EXPECT_EQ(Pinned(), (std::set<VertexPair>{{0, 1}}));
    EXPECT_TRUE(handle.empty());
    // The count was taken before the two calls, so it covers both of them.
    EXPECT_EQ(scene->redraws, redraws);
}

// The garment's display flags follow the action that sent the command (the
// 2D and 3D menus share some), with a repaint; nothing without a garment.
TEST_F(SceneGarment, DisplayFlagsFollowTheActionThatSentThem)
{
    const struct {
        const char* name;
        void (QtView3D::*slot)();
        // A pointer to a data member, so that one loop can check five commands, each against its
        // own flag.
        bool ClothControllerDisplayState::*flag;
    } cases[] = {
        {"contact points", &QtView3D::OnShowContactPoint,
         &ClothControllerDisplayState::contactPointsShown},
        {"seam springs", &QtView3D::OnShowSeamlineSpring,
         &ClothControllerDisplayState::seamSpringsShown},
        {"fixed points", &QtView3D::OnClothFixedpoint,
         &ClothControllerDisplayState::fixedPointsShown},
        {"memos", &QtView3D::OnShowMemo, &ClothControllerDisplayState::memosShown},
        {"pattern names", &QtView3D::OnShowPatternName,
         &ClothControllerDisplayState::patternNamesShown},
    };
    // The garment's controller is itself the display state. Binding it once also keeps the flags
    // readable while the library's pointer is null.
    ClothControllerDisplayState& display = *cloth;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QAction action;
        action.setCheckable(true);
        // The command reads the state from the action that sent it, so it has to be reached
        // through a signal; a direct call would have no sender. The connection ends with the
        // action at the close of each pass.
        QObject::connect(&action, &QAction::triggered, scene.get(), c.slot);
        // The two values are fixed before the loop starts: first the opposite of the flag, then
        // the flag as it stands. A flag that is true goes to false and back to true, so both
        // directions are tried and the flag ends where it began.
        for (bool on : {!(display.*c.flag), display.*c.flag}) {
            const int redraws = scene->redraws;
            // setChecked does not emit triggered, so the command does not run here. The trigger
            // that follows flips the action to the wanted state and then sends the signal.
            action.setChecked(!on);
            action.trigger(); // checks it as on
            EXPECT_EQ(display.*c.flag, on);
            EXPECT_EQ(scene->redraws, redraws + 1);
        }
        gLibrary.currentClothController = nullptr;
        const bool kept = display.*c.flag;
        const int redraws = scene->redraws;
        // The action still flips its own check mark, but with no garment the flag has to stay and
        // no repaint may be asked for.
        action.trigger();
        gLibrary.currentClothController = cloth.get();
        EXPECT_EQ(display.*c.flag, kept);
        EXPECT_EQ(scene->redraws, redraws);
    }
}
