// The 3D tools without GL: the dispatch and its handled flag, the view's
// tool replacement by mode, the navigation's gestures on a real camera, select
// all with its undo record, and the 3D scene's input events with a recording
// tool.
#include "cloth/ClothController.h"
#include "cloth/ClothControllerFixture.h"
#include "core/Geometry2D.h"
#include "core/ViewControlSettings.h"
#include "core/form/VestoriaClass.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "editor/SketchEditor.h"
#include "editor/UnReFunction.h"
#include "pattern/pieces/Pattern.h"
#include "scene/Camera.h"
#include "support/DocumentFixture.h"
#include "support/NavigationBindings.h"
#include "support/RecordingFrame.h"
#include "tools/AvatarToolFactory.h"
#include "tools/AvatarWindowButtonCreateAction.h"
#include "tools/AvatarWindowCameraAction.h"
#include "tools/AvatarWindowEditClothWindowAction.h"
#include "tools/AvatarWindowCreateBasePolylineAction.h"
#include "tools/AvatarWindowEditBasePolylineAction.h"
#include "tools/AvatarWindowEditTextureAction.h"
#include "tools/AvatarWindowMoveObjectAction.h"
#include "tools/AvatarWindowPressAction.h"
#include "tools/AvatarWindowTackAction.h"
#include "view/QtView3D.h"
#include "view/DropPayload.h"
#include "view/ToolFactory.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneWheelEvent>
#include <QKeyEvent>
#include <QFile>
#include <QGraphicsSceneDragDropEvent>
#include <QMainWindow>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Sartorine;

namespace {

// A camera tool that writes down each call with the points and the handled
// flag it found.
class RecordingTool : public AvatarWindowCameraAction {
public:
    using AvatarWindowCameraAction::AvatarWindowCameraAction;
    // A call copies the tool's state as it stood on entry, before the camera tool's own handling
    // can change it. That lets a test tell a point stored before the call from one stored after
    // it.
    struct Call {
        std::string what;
        Vector2 pos, press, last;
        bool handledAtEntry;
        int buttons;
    };
    bool MousePress(const Vector2& pos, const Points& p, bool dbl, bool shift, bool ctrl,
                    int& cursor) override
    {
        calls.push_back({"press", pos, pressPoint, lastPoint, handled, HeldButtonState});
        // The base call comes first in the expression, so the navigation runs even when used is
        // set; with the operands swapped, || would skip it and the camera would stand still.
        return AvatarWindowCameraAction::MousePress(pos, p, dbl, shift, ctrl, cursor) || used;
    }
    bool MouseMove(const Vector2& pos, bool shift, bool ctrl, int& cursor) override
    {
        calls.push_back({"move", pos, pressPoint, lastPoint, handled, HeldButtonState});
        return AvatarWindowCameraAction::MouseMove(pos, shift, ctrl, cursor) || used;
    }
    bool MouseRelease(const Vector2& pos, const Points& p, int& cursor) override
    {
        calls.push_back({"release", pos, pressPoint, lastPoint, handled, HeldButtonState});
        return AvatarWindowCameraAction::MouseRelease(pos, p, cursor) || used;
    }
    bool KeyPress(QKeyEvent* event, int& cursor) override
    {
        // A key has no position, hence the empty pos. The result is the navigation's alone: used
        // has no say here.
        calls.push_back({"key", {}, pressPoint, lastPoint, handled, HeldButtonState});
        return AvatarWindowCameraAction::KeyPress(event, cursor);
    }
    void ClearPick() override { ++pickCleared; }
    static int made;
    // Numbers the tools in the order of their creation. A new tool can be allocated at the address
    // of a deleted one, so tests compare serials and not pointers to see whether the tool was
    // replaced.
    const int serial = ++made;
    std::vector<Call> calls;
    bool used = false;
    int pickedId = 0;
    // -1 means that no gizmo mode has been handed over yet, since 0 could be a mode.
    int gizmoMode = -1;
    int pickCleared = 0;
};

int RecordingTool::made = 0;

// Builds recording tools for the modes it is told, stands in for the
// picking part by the tools' pickedId and writes down every mode asked.
class RecordingFactory : public ToolFactory {
public:
    AvatarWindowAction* CreateTool(int mode, View3D& view) override
    {
        // Noted before the null return, so asked also lists the modes that get no tool.
        asked.push_back(mode);
        // Copied before the new tool exists. A count that rises later cannot change the copy,
        // which lets a test prove that something happened before the creation and not merely
        // during the mode change.
        if (watched) seenAtCreate.push_back(*watched);
        // Mode 1 and modes 7 to 11 leave the view without a tool; any other mode gets the same
        // kind of recording tool.
        if (mode == 1 || (mode >= 7 && mode <= 11)) return nullptr;
        auto* tool = new RecordingTool(view.camera);
        last = tool;
        return tool;
    }
    bool PickedId(AvatarWindowAction* tool, int& id) override
    {
        auto* t = dynamic_cast<RecordingTool*>(tool);
        // A null tool fails the cast as well. A refusal leaves id as the caller set it.
        if (!t || !picking) return false;
        id = t->pickedId;
        return true;
    }
    bool SetPickedId(AvatarWindowAction* tool, int id) override
    {
        auto* t = dynamic_cast<RecordingTool*>(tool);
        if (!t || !picking) return false;
        t->pickedId = id;
        return true;
    }
    bool SetGizmoMode(AvatarWindowAction* tool, int mode) override
    {
        auto* t = dynamic_cast<RecordingTool*>(tool);
        if (t) t->gizmoMode = mode;
        return t != nullptr;
    }
    std::vector<int> asked;
    // A counter read at each creation.
    const int* watched = nullptr;
    std::vector<int> seenAtCreate;
    RecordingTool* last = nullptr;
    bool picking = true;
};

// The held input state and the default bindings, restored after each test.
class HeldInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One navigation test calls SetUp again inside its loop, so the old bindings have to be
        // gone before new ones are made. The assignment alone would construct the new object first
        // and destroy the old one after it, and the late restore would overwrite the fresh
        // defaults.
        bindings.reset();
        bindings = std::make_unique<VstTest::NavigationBindings>();
    }
    void TearDown() override { bindings.reset(); }
    std::unique_ptr<VstTest::NavigationBindings> bindings;
};

// A camera 3 m in front of the origin, looking at it.
class Navigation : public HeldInput {
protected:
    void SetUp() override
    {
        HeldInput::SetUp();
        camera.SetViewport(0, 0, 400, 300);
        // The look-at matrix takes world points into the camera's space; its inverse is the
        // camera's placement in the world, with the eye in elements 12 to 14. The zoom test reads
        // element 14 as the eye's z for that reason.
        camera.SetLocalMatrix(InvertRigidMatrix4(MakeLookAtMatrix(
            Vector3(0.0f, 0.0f, 3000.0f), Vector3(), Vector3(0.0f, 1.0f, 0.0f))));
        camera.targetPoint = Vector3();
    }
    bool Press(float x, float y, int buttons, int keys = 0)
    {
        // The buttons are no argument of the dispatch: a tool reads them from this global, so it
        // is written before the call.
        HeldButtonState = buttons;
        HeldKeyState = keys;
        return AvatarWindowAction::DispatchMousePress(&tool, Vector2(x, y), points, false,
                                                      keys & ViewKeyShift, keys & ViewKeyCtrl,
                                                      cursor);
    }
    bool Move(float x, float y)
    {
        // The keys are read anew at each move, so a test can press or let go of Shift in mid-drag
        // by writing HeldKeyState.
        return AvatarWindowAction::DispatchMouseMove(&tool, Vector2(x, y),
                                                     HeldKeyState & ViewKeyShift,
                                                     HeldKeyState & ViewKeyCtrl, cursor);
    }
    bool Release(float x, float y)
    {
        const bool r = AvatarWindowAction::DispatchMouseRelease(&tool, Vector2(x, y), points, cursor);
        // Cleared only after the dispatch, so that the tool's release still finds the button of
        // the drag. The keys stay as they are until the next Press writes them.
        HeldButtonState = 0;
        return r;
    }
    Vector3 Eye() const { return camera.GetEyePosition(); }
    float Azimuth() const
    {
        const Vector3 e = Eye();
        // Measured in the xz plane with x first: an eye on +x is at 0 degrees and one on +z at 90.
        // It is the angle about the target only while the target is the origin.
        return GetAngleDegrees2D(e.x, e.z);
    }

    Camera camera;
    RecordingTool tool{&camera};
    AvatarWindowAction::Points points = {0, 0, 0, 0};
    int cursor = 0;
};

} // namespace

TEST_F(Navigation, DispatchStoresThePointsAfterTheCallAndClearsHandledBeforeIt)
{
    // A stale true makes the clearing visible: if the dispatch left the flag alone, the press
    // would record handledAtEntry as true.
    tool.handled = true;
    Press(10, 20, ViewButtonRight);
    tool.handled = true; // left by the press's navigation anyway
    Move(15, 22);
    Move(18, 30);
    Release(18, 30);
    ASSERT_EQ(tool.calls.size(), 4u);
    // The rows hold what the tool finds on entry. The press sees zeros because its point is stored
    // after the call. The second move still sees (15, 22), the point of the move before it, and
    // the release sees (18, 30), which the last move stored.
    const struct {
        const char* what;
        Vector2 pos, press, last;
    } expected[] = {{"press", {10, 20}, {0, 0}, {0, 0}},
                    {"move", {15, 22}, {10, 20}, {10, 20}},
                    {"move", {18, 30}, {10, 20}, {15, 22}},
                    {"release", {18, 30}, {10, 20}, {18, 30}}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const RecordingTool::Call& c = tool.calls[i];
        EXPECT_EQ(c.what, expected[i].what);
        EXPECT_FALSE(c.handledAtEntry);
        EXPECT_EQ(c.pos.x, expected[i].pos.x);
        EXPECT_EQ(c.press.x, expected[i].press.x);
        EXPECT_EQ(c.press.y, expected[i].press.y);
        EXPECT_EQ(c.last.x, expected[i].last.x);
        EXPECT_EQ(c.last.y, expected[i].last.y);
        // The release still sees the drag's button.
        EXPECT_EQ(c.buttons, ViewButtonRight);
    }
    EXPECT_EQ(tool.pressPoint.x, 10.0f);
    EXPECT_EQ(tool.lastPoint.y, 30.0f);
    // The orbit drove the view: every step was marked handled.
    EXPECT_TRUE(tool.handled);
    EXPECT_EQ(cursor, 3);
}

TEST_F(Navigation, APlainLeftDragIsTheToolsAndIsNotHandled)
{
    Press(10, 10, ViewButtonLeft);
    EXPECT_FALSE(tool.handled);
    const Matrix4 before = camera.localMatrix;
    EXPECT_FALSE(Move(60, 10));
    EXPECT_FALSE(tool.handled);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(camera.localMatrix[i], before[i]);
    // A key release during the plain drag keeps the press's copies; with Alt
    // alone it refreshes them.
    tool.shiftHeld = true;
    // No release was sent, so the left button still counts as held. shiftHeld was set against an
    // empty key state, so a refresh would turn it false; that must happen only in the second half,
    // with Alt down.
    HeldKeyState = 0;
    int c = 0;
    tool.KeyRelease(nullptr, c);
    EXPECT_TRUE(tool.shiftHeld);
    HeldKeyState = ViewKeyAlt;
    tool.KeyRelease(nullptr, c);
    EXPECT_FALSE(tool.shiftHeld);
}

TEST_F(Navigation, OrbitIsRecomputedFromThePressSoADragBackRestoresTheCameraExactly)
{
    const Matrix4 atPress = camera.localMatrix;
    Press(200, 150, ViewButtonRight);
    for (int x = 210; x <= 300; x += 10) Move(float(x), 150);
    EXPECT_GT(std::fabs(Azimuth() - 90.0f), 1.0f);
    EXPECT_NEAR(std::fabs(Eye().x), 3000.0f * std::sin(0.7f), 1.0f); // 100 px: 0.7 rad
    for (int x = 290; x >= 200; x -= 10) Move(float(x), 150);
    // Exact equality needs each move to start again from the camera kept at the press: the last
    // one has an offset of 0 and gives the same matrix back. Twenty small turns added up would
    // leave rounding errors.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(camera.localMatrix[i], atPress[i]) << i;
}

TEST_F(Navigation, ShiftLocksTheAxisOnceAndSnapsTheAzimuthWithinFiveDegrees)
{
    // The eye starts at azimuth 90 (on +z); a locked horizontal turn of dx
    // pixels moves it by 0.007 dx rad, towards 45 for dx > 0 or 135.
    const float startAzimuth = Azimuth();
    // The snap pulls the eye to 45 degrees from up to 5 degrees away: 42 is 3 short and becomes
    // 45, 39 is 6 short and stays. 48 and 51 test the far side of 45, turning the other way.
    const struct {
        float degrees; // the unsnapped turn
        bool snaps;
    } cases[] = {{42.0f, true}, {39.0f, false}, {-48.0f, true}, {-51.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.degrees);
        // Puts the camera back in front of the origin, so that startAzimuth holds for each case.
        // The tool is not rebuilt and takes its fields along from case to case.
        SetUp();
        // Degrees to pixels at 0.007 rad per pixel: 42 degrees are 0.733 rad, or 104.7 pixels.
        const float dx = c.degrees * 3.1415927f / 180.0f / 0.007f;
        Press(100, 100, ViewButtonRight, ViewKeyShift);
        Move(110, 103); // the first movement decides: horizontal
        EXPECT_TRUE(tool.orbitLatch);
        EXPECT_TRUE(tool.horizontal);
        Move(100 + dx, 160); // vertical movement does not tilt
        EXPECT_NEAR(Eye().y, 0.0f, 0.5f);
        const float turned = std::fabs(Azimuth() - startAzimuth);
        if (c.snaps)
            EXPECT_NEAR(turned, 45.0f, 0.05f);
        else
            EXPECT_NEAR(turned, std::fabs(c.degrees), 0.05f);
        Release(100 + dx, 160);
    }
}

TEST_F(Navigation, ZoomDragDolliesByTenTimesTheIncrementPerPixel)
{
    for (int direction : {0, 1}) {
        SCOPED_TRACE(direction);
        // Target at the eye: the dolly moves by the amount itself.
        camera.targetPoint = Eye();
        gLibrary.viewControl->zoomDirection = direction;
        // Read again for each direction, because the first pass leaves the eye 50 nearer to the
        // origin. The camera looks along -z, so the whole dolly shows in this one element.
        const float before = camera.localMatrix[14];
        Press(50, 50, ViewButtonLeft | ViewButtonRight);
        // Five pixels down at 10 per pixel make the 50 expected below; the zoom direction only
        // changes the sign.
        EXPECT_TRUE(Move(50, 55));
        EXPECT_EQ(cursor, 2);
        EXPECT_NEAR(camera.localMatrix[14] - before, direction == 0 ? -50.0f : 50.0f, 1e-3f);
        Release(50, 55);
    }
}

TEST_F(Navigation, WheelForwardAndADragUpwardsMoveTheEyeTheSameWay)
{
    QMainWindow owner;
    Ui::VestoriaClass form;
    form.setupUi(&owner);
    QtView3D scene(nullptr, &form, nullptr, 0, 0);
    ASSERT_NE(scene.camera, nullptr);
    Camera& c = *scene.camera;
    c.SetViewport(0, 0, 400, 300);
    const Matrix4 start = InvertRigidMatrix4(
        MakeLookAtMatrix(Vector3(0, 0, 3000), Vector3(), Vector3(0, 1, 0)));
    c.targetPoint = Vector3();
    // A second tool on the scene's own camera, so that wheel and drag move the same eye and can be
    // compared.
    RecordingTool drag(&c);
    for (int direction : {0, 1}) {
        SCOPED_TRACE(direction);
        gLibrary.viewControl->zoomDirection = direction;
        c.SetLocalMatrix(start);
        // 120 is one notch of an ordinary wheel in Qt's units.
        scene.Wheel(120.0f);
        const float byWheel = c.GetEyePosition().z - 3000.0f;
        // The wheel has moved the eye. Without this the drag would be measured from the wrong
        // start, as both displacements are taken against z = 3000.
        c.SetLocalMatrix(start);
        // The fixture's Press drives the fixture's tool and camera, so this drag writes the held
        // buttons itself. Left and right together mean zoom.
        HeldButtonState = ViewButtonLeft | ViewButtonRight;
        AvatarWindowAction::DispatchMousePress(&drag, Vector2(50, 50), points, false, false,
                                               false, cursor);
        AvatarWindowAction::DispatchMouseMove(&drag, Vector2(50, 40), false, false, cursor);
        HeldButtonState = 0;
        const float byDrag = c.GetEyePosition().z - 3000.0f;
        EXPECT_NE(byWheel, 0.0f);
        // The product is positive only if both displacements are non-zero and have the same sign.
        // The two amounts may differ.
        EXPECT_GT(byWheel * byDrag, 0.0f) << byWheel << " " << byDrag;
        // Direction 1 moves away (the eye's distance grows).
        EXPECT_EQ(byWheel > 0.0f, direction == 1);
        EXPECT_EQ(scene.cursorKind, 2);
    }
}

TEST_F(Navigation, PanLatchIsDecidedAtTheFirstMoveWithTheAxisKeyAndOutlivesIt)
{
    Press(100, 100, ViewButtonMiddle);
    // Shift goes down after the press but before the first move. That move, 10 across against 4
    // down, then fixes the axis.
    HeldKeyState = ViewKeyShift;
    Move(110, 104); // horizontal wins
    EXPECT_TRUE(tool.panLatch);
    EXPECT_TRUE(tool.horizontal);
    HeldKeyState = 0;
    // Taken after the first move, so that its 10 pixels do not count. From here 46 pixels straight
    // down must leave the eye's height alone although Shift is up again.
    const Vector3 before = Eye();
    Move(110, 150); // vertical only: locked out
    EXPECT_NEAR(Eye().y, before.y, 1e-3f);
    // 40 pixels along the locked axis still pan, so the latch blocks one direction and not the
    // whole drag.
    Move(150, 150);
    EXPECT_GT(std::fabs(Eye().x - before.x), 1.0f);
    EXPECT_EQ(cursor, 1);
}

TEST_F(Navigation, AReleaseEndsANavigationDragOnlyPastATenthOfAPixel)
{
    for (float offset : {0.05f, 0.2f}) {
        SCOPED_TRACE(offset);
        Press(100, 100, ViewButtonRight);
        Move(100 + offset, 100);
        Release(100 + offset, 100);
        // The dispatch clears handled before the release, so the value read here is the release's
        // own verdict and no leftover of the move. 0.05 of a pixel still passes as a click, 0.2
        // ends a drag.
        EXPECT_EQ(tool.handled, offset > 0.1f);
    }
}

TEST_F(Navigation, ArrowKeysWithoutAClothFlyNowhere)
{
    // The arrows step through the regions of the current cloth. With none there is nowhere to fly,
    // and the key is reported as unused.
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    EXPECT_FALSE(tool.KeyPress(&up, cursor));
    EXPECT_FALSE(camera.IsInTransition());
}

namespace {

// A main window that writes down the files it is asked to open and the
// developer keys' commands.
class InputFrame : public VstTest::RecordingFrame {
public:
    // Reports success without touching the file, so a test can follow what a drop does after an
    // open that worked.
    bool OpenFilePath(const QString& path) override
    {
        opened.push_back(path);
        return true;
    }
    void RefreshAfterLoad() override { ++refreshes; }
    void OpenAccessoryFileMaker() override { ++accessoryMaker; }
    std::vector<QString> opened;
    int refreshes = 0;
    int accessoryMaker = 0;
};

// The 3D scene without a widget, with a recording tool factory and a
// recording main window whose views are the scene and a 2D view.
class SceneInput : public HeldInput {
protected:
    void SetUp() override
    {
        HeldInput::SetUp();
        form.setupUi(&owner);
        scene = std::make_unique<QtView3D>(&frame, &form, nullptr, 0, 0);
        frame.view3D = scene.get();
        frame.view2D = &view2D;
        savedMode = gLibrary.actionMode3D;
        gLibrary.actionMode3D = 0;
        // Installed last, when the mode is already 0: the scene asks a new factory for the current
        // mode's tool at once, so asked starts out as {0}.
        scene->SetToolFactory(&factory);
    }
    void TearDown() override
    {
        // Destroyed while the form, the frame and the factory it was given still exist, and before
        // the mode goes back to its saved value.
        scene.reset();
        gLibrary.actionMode3D = savedMode;
        HeldInput::TearDown();
    }
    // Null both in a mode without a tool and for a tool of another class. After a mode change it
    // has to be asked again, since the old pointer may be dead.
    RecordingTool* Tool() const { return dynamic_cast<RecordingTool*>(scene->currentAction); }
    void Send(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, QPointF at,
              Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        QGraphicsSceneMouseEvent e(type);
        e.setButton(button);
        e.setButtons(buttons);
        e.setScenePos(at);
        e.setScreenPos(at.toPoint());
        // Still the point of the event before this one; last moves on only after the sending.
        e.setLastScenePos(last);
        e.setModifiers(keys);
        if (type == QEvent::GraphicsSceneMousePress) down = at;
        // The press point is filed under the left button whichever button went down, and later
        // moves and releases repeat it until the next press.
        e.setButtonDownScreenPos(Qt::LeftButton, down.toPoint());
        e.setButtonDownScenePos(Qt::LeftButton, down);
        e.setAccepted(false);
        // Sent straight to the scene, with no graphics view in between. The call returns when the
        // event has been handled, so the caller can check the result at once and the event may
        // live on the stack.
        QApplication::sendEvent(scene.get(), &e);
        last = at;
    }

    QMainWindow owner;
    Ui::VestoriaClass form;
    InputFrame frame;
    VstTest::RecordingView2D view2D;
    RecordingFactory factory;
    std::unique_ptr<QtView3D> scene;
    QPointF last, down;
    int savedMode = 0;
};

} // namespace

TEST_F(SceneInput, SetActionModeTable)
{
    ASSERT_NE(Tool(), nullptr); // the factory built mode 0's tool
    RecordingTool* first = Tool();
    // Kept as a number, because first may point to a deleted tool once the mode has changed.
    const int firstSerial = first->serial;
    first->pickedId = 77;
    // A mark in the call list: finding exactly this one entry after the next mode change shows
    // that the very same object survived.
    first->calls.push_back({"mark", {}, {}, {}, false, 0});
    scene->gizmoMode = 2;
    const int redraws2D = view2D.requests;

    scene->SetActionMode(0); // the same mode keeps the tool and its state
    EXPECT_EQ(Tool()->serial, firstSerial);
    EXPECT_EQ(Tool()->calls.size(), 1u);
    EXPECT_EQ(factory.asked, std::vector<int>({0}));

    scene->SetActionMode(6); // picking to picking: the id is carried
    ASSERT_NE(Tool(), nullptr);
    EXPECT_NE(Tool()->serial, firstSerial);
    // The id goes through the factory's PickedId and SetPickedId, which read it from the old tool
    // and write it into the new one.
    EXPECT_EQ(Tool()->pickedId, 77);
    EXPECT_EQ(Tool()->gizmoMode, 2);
    EXPECT_EQ(gLibrary.actionMode3D, 6);
    EXPECT_GT(view2D.requests, redraws2D);

    scene->SetActionMode(1); // no tool: the tool and its pick are gone
    EXPECT_EQ(scene->currentAction, nullptr);
    EXPECT_EQ(gLibrary.actionMode3D, 1);
    scene->SetActionMode(1); // the same mode without a tool asks again
    EXPECT_EQ(factory.asked.back(), 1);
    scene->SetActionMode(6);
    // Mode 1 had no tool to take an id from, so the new tool starts at 0 and not at the earlier
    // 77.
    EXPECT_EQ(Tool()->pickedId, 0);

    // A press in a mode without a tool changes nothing.
    scene->SetActionMode(7);
    // Counted after the mode change, which asks the pattern window for a redraw itself.
    const int redraws = view2D.requests;
    EXPECT_FALSE(scene->MousePress(Vector2(1, 1), {1, 1, 1, 1}));
    EXPECT_EQ(view2D.requests, redraws);

    // The mouse flags go with a tool change.
    scene->leftButtonDown = scene->doubleClicked = true;
    scene->SetActionMode(0);
    EXPECT_FALSE(scene->leftButtonDown || scene->doubleClicked);
}

TEST_F(SceneInput, TheEditClothWindowModesPutTheEditorInTheirCompanionModeOthersReturnItToSeven)
{
    PatternEditor editor;
    view2D.editor = &editor;
    // The companion is the 3D mode plus 20: 13 to 16 pair with 33 to 36. Leaving them for another
    // mode gives 7, also from 16 with the editor in 35, which is the companion of 15. Going from 0
    // to 6 touches none of these modes and leaves the editor's 12 alone.
    const struct {
        int from, to, editorBefore, editorAfter;
    } cases[] = {{13, 14, 33, 34}, {13, 0, 33, 7}, {15, 16, 36, 36}, {16, 20, 35, 7},
                 {0, 6, 12, 12}, {0, 15, 7, 35}, {0, 13, 33, 33}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        scene->SetActionMode(c.from);
        // Written after the first mode change, because that change may set the editor's mode
        // itself.
        editor.toolMode = c.editorBefore;
        scene->SetActionMode(c.to);
        EXPECT_EQ(editor.toolMode, c.editorAfter);
    }
    // The editor is local to the test, while view2D lives on through TearDown and must not keep
    // its address.
    view2D.editor = nullptr;
}

TEST_F(SceneInput, EventsWriteTheHeldStateAndReachTheToolWithItsButtonsStillSet)
{
    RecordingTool* tool = Tool();
    ASSERT_NE(tool, nullptr);
    Send(QEvent::GraphicsSceneMousePress, Qt::RightButton, Qt::RightButton, {100, 100});
    EXPECT_TRUE(scene->rightButtonDown);
    // A left press while the right is held writes only its own button...
    Send(QEvent::GraphicsSceneMousePress, Qt::LeftButton, Qt::LeftButton | Qt::RightButton,
         {100, 100});
    EXPECT_EQ(HeldButtonState, ViewButtonLeft);
    // ... the click filter drops a move of 2 pixels; 3 pixels reach the tool
    // and write every held button.
    const size_t calls = tool->calls.size();
    Send(QEvent::GraphicsSceneMouseMove, Qt::NoButton, Qt::LeftButton | Qt::RightButton,
         {102, 102});
    // The dropped move is 2 pixels off on both axes, 4 when added up, while the next one passes
    // with 3 on a single axis. So the filter does not go by the sum of the offsets.
    EXPECT_EQ(tool->calls.size(), calls);
    Send(QEvent::GraphicsSceneMouseMove, Qt::NoButton, Qt::LeftButton | Qt::RightButton,
         {103, 100});
    ASSERT_EQ(tool->calls.size(), calls + 1);
    EXPECT_EQ(HeldButtonState, ViewButtonLeft | ViewButtonRight);
    // Later moves are not filtered.
    Send(QEvent::GraphicsSceneMouseMove, Qt::NoButton, Qt::LeftButton | Qt::RightButton,
         {101, 100});
    EXPECT_EQ(tool->calls.size(), calls + 2);
    // The release sees its button; after it the bit is gone.
    Send(QEvent::GraphicsSceneMouseRelease, Qt::RightButton, Qt::LeftButton, {101, 100});
    ASSERT_EQ(tool->calls.back().what, "release");
    // The bit has to outlast the tool's release, which reads from it what kind of drag is ending.
    EXPECT_TRUE(tool->calls.back().buttons & ViewButtonRight);
    EXPECT_EQ(HeldButtonState, ViewButtonLeft);
    EXPECT_FALSE(scene->rightButtonDown);
}

TEST_F(SceneInput, AReleaseWhosePressWentElsewhereClearsTheFlagsAndReachesNoTool)
{
    RecordingTool* tool = Tool();
    // No press was sent, so the right button's release arrives with rightButtonDown still false.
    // It must then clear the flags of the other buttons and the double click too, and not only its
    // own.
    scene->leftButtonDown = scene->middleButtonDown = scene->doubleClicked = true;
    Send(QEvent::GraphicsSceneMouseRelease, Qt::RightButton, Qt::NoButton, {10, 10});
    EXPECT_TRUE(tool->calls.empty());
    EXPECT_FALSE(scene->leftButtonDown || scene->middleButtonDown || scene->rightButtonDown ||
                 scene->doubleClicked);
}

TEST_F(SceneInput, EscapeEndsTheDragAndTheThreeModifierKeysNeedAllThree)
{
    Send(QEvent::GraphicsSceneMousePress, Qt::RightButton, Qt::RightButton, {100, 100});
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Escape works twice: the scene drops its button flag, and the key still goes on to the tool,
    // as the last recorded call shows.
    QApplication::sendEvent(scene.get(), &escape);
    EXPECT_TRUE(escape.isAccepted());
    EXPECT_FALSE(scene->rightButtonDown);
    EXPECT_EQ(Tool()->calls.back().what, "key");

    // A key event is created accepted, so a false isAccepted() afterwards means that it was turned
    // down on the way.
    QKeyEvent noAlt(QEvent::KeyPress, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    QApplication::sendEvent(scene.get(), &noAlt);
    EXPECT_FALSE(noAlt.isAccepted());
    EXPECT_EQ(frame.accessoryMaker, 0);
    QKeyEvent all(QEvent::KeyPress, Qt::Key_T,
                  Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    QApplication::sendEvent(scene.get(), &all);
    EXPECT_TRUE(all.isAccepted());
    EXPECT_EQ(frame.accessoryMaker, 1);
}

namespace {

// A sketch layer that records the keys it is handed and its resets.
class RecordingSketch : public SketchEditor {
public:
    RecordingSketch() : SketchEditor(QImage(), nullptr, SketchToolFreePen) {}
    // The two key handlers only record, so no key edits the layer. The reset below records and
    // then runs the layer's own reset as well.
    void KeyPress(int key) override { calls.push_back("press " + std::to_string(key)); }
    void KeyRelease(int key) override { calls.push_back("release " + std::to_string(key)); }
    void ResetEditState() override
    {
        calls.push_back("reset");
        SketchEditor::ResetEditState();
    }
    std::vector<std::string> calls;
};

} // namespace

// In sketch mode the keys go to the current sketch layer by the sketch key
// table and never to the 3D tool; without a layer nothing happens.
TEST_F(SceneInput, SketchModeKeysFollowTheSketchTable)
{
    const int savedWorkMode = gLibrary.workMode, savedSketchMode = gLibrary.sketchToolMode;
    gLibrary.workMode = 2;
    // The layer added last becomes the current one. The other layer is there to show that a mode
    // change reaches layers which are not current.
    auto* other = new RecordingSketch;
    auto* layer = new RecordingSketch;
    gLibrary.AddSketchEditor(other);
    gLibrary.AddSketchEditor(layer);
    ASSERT_EQ(gLibrary.currentSketchEditor, layer);
    const std::string left = std::to_string(Qt::Key_Left);
    // A key can be taken without reaching the layer: Delete and Backspace are accepted but record
    // no call. Y is taken when pressed and left alone when released. Escape changes the mode in
    // two rows only: 17 goes to 25, and 24 with a leader being drawn returns to the saved mode,
    // 22.
    const struct {
        const char* what;
        QEvent::Type type;
        int key;
        int toolMode;
        bool leader;
        bool accepted;
        std::vector<std::string> calls; // the current layer's
        int modeAfter;                  // every layer's
    } cases[] = {
        {"arrow", QEvent::KeyPress, Qt::Key_Left, 23, false, true, {"press " + left}, 23},
        {"arrow released", QEvent::KeyRelease, Qt::Key_Left, 23, false, true, {"release " + left}, 23},
        {"control", QEvent::KeyPress, Qt::Key_Control, 23, false, true,
         {"press " + std::to_string(Qt::Key_Control)}, 23},
        {"Y", QEvent::KeyPress, Qt::Key_Y, 23, false, true, {"press " + std::to_string(Qt::Key_Y)}, 23},
        {"Y released", QEvent::KeyRelease, Qt::Key_Y, 23, false, false, {}, 23},
        {"a key of no row", QEvent::KeyPress, Qt::Key_A, 23, false, false, {}, 23},
        {"delete", QEvent::KeyPress, Qt::Key_Delete, 23, false, true, {}, 23},
        {"backspace", QEvent::KeyPress, Qt::Key_Backspace, 23, false, true, {}, 23},
        {"escape resets", QEvent::KeyPress, Qt::Key_Escape, 23, false, true, {"reset"}, 23},
        {"escape from paste", QEvent::KeyPress, Qt::Key_Escape, 17, false, true, {"reset"}, 25},
        {"escape from a leader", QEvent::KeyPress, Qt::Key_Escape, 24, true, true, {"reset"}, 22},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (RecordingSketch* s : {other, layer}) {
            // Both layers start in the row's mode, since an earlier row may have moved them to
            // another one.
            s->toolMode = c.toolMode;
            s->calls.clear();
        }
        layer->leaderDrawing = c.leader;
        layer->savedToolMode = SketchToolPolyPen;
        Tool()->calls.clear();
        QKeyEvent key(c.type, c.key, Qt::NoModifier);
        QApplication::sendEvent(scene.get(), &key);
        EXPECT_EQ(key.isAccepted(), c.accepted);
        EXPECT_EQ(layer->calls, c.calls);
        EXPECT_EQ(layer->toolMode, c.modeAfter);
        EXPECT_EQ(other->toolMode, c.modeAfter);
        EXPECT_TRUE(Tool()->calls.empty());
    }
    // No current layer: not even the arrows are taken.
    gLibrary.currentSketchEditor = nullptr;
    layer->calls.clear();
    QKeyEvent arrow(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QApplication::sendEvent(scene.get(), &arrow);
    EXPECT_FALSE(arrow.isAccepted());
    EXPECT_TRUE(layer->calls.empty());
    gLibrary.ClearSketchEditors();
    gLibrary.workMode = savedWorkMode;
    gLibrary.sketchToolMode = savedSketchMode;
}

// A used move asks the pattern window to redraw, unless it only turned,
// panned or zoomed the 3D camera (nothing there changed) or it is texture
// editing's.
TEST_F(SceneInput, AMoveThatOnlyMovedTheCameraLeavesThePatternWindowAlone)
{
    // In the fourth row the tool reports the move as used and the camera moves too: the camera
    // decides, and there is no redraw. The fifth and sixth rows are the same drag and differ only
    // in the mode, 0 against 6.
    const struct {
        const char* name;
        Qt::MouseButton button;
        Qt::MouseButtons held;
        bool toolUses;
        int mode;
        bool cameraMoves, redraws2D;
    } cases[] = {
        {"orbit", Qt::RightButton, Qt::RightButton, false, 0, true, false},
        {"pan", Qt::MiddleButton, Qt::MiddleButton, false, 0, true, false},
        // The right button held, then the left.
        {"zoom", Qt::LeftButton, Qt::LeftButton | Qt::RightButton, false, 0, true, false},
        {"orbit, a tool that uses moves", Qt::RightButton, Qt::RightButton, true, 0, true, false},
        {"the tool's own drag", Qt::LeftButton, Qt::LeftButton, true, 0, false, true},
        {"the tool's drag in texture editing", Qt::LeftButton, Qt::LeftButton, true, 6, false,
         false},
        {"an unused drag", Qt::LeftButton, Qt::LeftButton, false, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scene->SetActionMode(c.mode);
        RecordingTool* tool = Tool();
        ASSERT_NE(tool, nullptr);
        // Written after the mode change, because a new mode brings a new tool with used false. The
        // same mode keeps its tool, so a row that wants false has to say so as well.
        tool->used = c.toolUses;
        // True for the zoom row alone, which needs a press of its own for the right button before
        // the left one joins it.
        if (c.held != c.button)
            Send(QEvent::GraphicsSceneMousePress, Qt::RightButton, Qt::RightButton, {100, 100});
        Send(QEvent::GraphicsSceneMousePress, c.button, c.held, {100, 100});
        const Matrix4 before = scene->camera->localMatrix;
        // Counted after the presses, so that only the requests made by the two moves are compared.
        const int redraws2D = view2D.requests;
        // 40 pixels across and 20 down from the press, well past the click filter, so the first
        // move already reaches the tool.
        Send(QEvent::GraphicsSceneMouseMove, Qt::NoButton, c.held, {140, 120});
        Send(QEvent::GraphicsSceneMouseMove, Qt::NoButton, c.held, {160, 130});
        bool moved = false;
        for (int i = 0; i < 16; ++i) moved = moved || scene->camera->localMatrix[i] != before[i];
        EXPECT_EQ(moved, c.cameraMoves);
        EXPECT_EQ(view2D.requests > redraws2D, c.redraws2D);
        Send(QEvent::GraphicsSceneMouseRelease, c.button, Qt::NoButton, {160, 130});
        // Undoes the row's camera movement, so that each row starts from the same view.
        scene->camera->SetLocalMatrix(before);
    }
}

TEST_F(SceneInput, WheelWithoutACameraStillSetsTheCursorAndRepaints)
{
    Camera* camera = scene->camera;
    // The camera is only hidden and returns below, before the scene is torn down. Without it the
    // wheel event is accepted but cursorKind stays 0; with it back, one wheel step sets 2.
    scene->camera = nullptr;
    scene->cursorKind = 0;
    QGraphicsSceneWheelEvent e(QEvent::GraphicsSceneWheel);
    e.setDelta(120);
    // Cleared by hand, so that the acceptance checked after the sending is the scene's doing.
    e.setAccepted(false);
    QApplication::sendEvent(scene.get(), &e);
    EXPECT_TRUE(e.isAccepted());
    EXPECT_EQ(scene->cursorKind, 0);
    scene->camera = camera;
    scene->Wheel(120.0f);
    EXPECT_EQ(scene->cursorKind, 2);
}

TEST_F(SceneInput, TheProgramsFactoryGivesEachModesTool)
{
    // The program's own factory and not the recording one. It is asked directly, so the scene's
    // current tool and mode stay as they are.
    AvatarToolFactory& programs = AvatarToolFactory::Instance();
    // No view takes this tool over, so the test owns it and has to delete it.
    std::unique_ptr<AvatarWindowAction> zero(programs.CreateTool(0, *scene));
    EXPECT_NE(dynamic_cast<AvatarWindowMoveObjectAction*>(zero.get()), nullptr);
    // The four modes combine two choices: 13 and 14 have pinMode 0, 15 and 16 have 1, and within
    // each pair the box comes before the lasso.
    const struct {
        int mode, pinMode, kind;
    } bands[] = {{13, 0, SelectingTool3D::Box}, {14, 0, SelectingTool3D::Lasso},
                 {15, 1, SelectingTool3D::Box}, {16, 1, SelectingTool3D::Lasso}};
    for (const auto& b : bands) {
        SCOPED_TRACE(b.mode);
        std::unique_ptr<AvatarWindowAction> tool(programs.CreateTool(b.mode, *scene));
        auto* band = dynamic_cast<AvatarWindowEditClothWindowAction*>(tool.get());
        ASSERT_NE(band, nullptr);
        EXPECT_EQ(band->pinMode, b.pinMode);
        EXPECT_EQ(band->band.kind, b.kind);
        EXPECT_TRUE(band->band.IsEmpty());
    }
    for (int mode : {6, 12}) {
        std::unique_ptr<AvatarWindowAction> texture(programs.CreateTool(mode, *scene));
        EXPECT_NE(dynamic_cast<AvatarWindowEditTextureAction*>(texture.get()), nullptr) << mode;
    }
    std::unique_ptr<AvatarWindowAction> stroke(programs.CreateTool(25, *scene));
    EXPECT_NE(dynamic_cast<AvatarWindowCreateBasePolylineAction*>(stroke.get()), nullptr);
    std::unique_ptr<AvatarWindowAction> lines(programs.CreateTool(26, *scene));
    EXPECT_NE(dynamic_cast<AvatarWindowEditBasePolylineAction*>(lines.get()), nullptr);
    std::unique_ptr<AvatarWindowAction> press(programs.CreateTool(17, *scene));
    EXPECT_NE(dynamic_cast<AvatarWindowPressAction*>(press.get()), nullptr);
    std::unique_ptr<AvatarWindowAction> tack(programs.CreateTool(20, *scene));
    EXPECT_NE(dynamic_cast<AvatarWindowTackAction*>(tack.get()), nullptr);
    for (int mode : {23, 24}) {
        std::unique_ptr<AvatarWindowAction> tool(programs.CreateTool(mode, *scene));
        auto* button = dynamic_cast<AvatarWindowButtonCreateAction*>(tool.get());
        ASSERT_NE(button, nullptr) << mode;
        EXPECT_EQ(button->kind, mode == 23 ? AvatarWindowButtonCreateAction::ButtonKind
                                           : AvatarWindowButtonCreateAction::HoleKind);
    }
    for (int mode : {1, 7}) {
        std::unique_ptr<AvatarWindowAction> none(programs.CreateTool(mode, *scene));
        EXPECT_EQ(none, nullptr) << mode;
    }
}

// ---- Select all and the move tool's display ----

namespace {

class ToolsDocument : public VstTest::Document {
protected:
    void SetUp() override
    {
        Document::SetUp();
        frame.view3D = &view3D;
        frame.view2D = &view2D;
        // The main frame is program-wide. With the recording frame in its place, redraws and
        // render-mode changes asked for through it end up in the fixture's recording views.
        savedFrame = gLibrary.mainFrame;
        gLibrary.mainFrame = &frame;
    }
    void TearDown() override
    {
        // cloth is a member of this fixture, so the global pointer must not outlive it. Its
        // pattern list is emptied before Document::TearDown, because the patterns came from the
        // document and cloth itself is destroyed only later.
        gLibrary.currentClothController = nullptr;
        cloth.patterns.Clear(false);
        gLibrary.mainFrame = savedFrame;
        Document::TearDown();
    }
    VstTest::RecordingFrame frame;
    VstTest::RecordingView3D view3D;
    VstTest::RecordingView2D view2D;
    ClothController cloth;
    MainFrameBase* savedFrame = nullptr;
};

size_t UndoRecords(PatternEditor& editor) { return editor.undoStack.size(); }

} // namespace

TEST_F(ToolsDocument, SelectAllRecordsOneSelectionStepOnlyWhenTheSelectionChanged)
{
    Fabric* fabric = NewFabric(QStringLiteral("F"));
    Pattern* a = AddPattern(fabric);
    Pattern* b = AddPattern(fabric);
    for (Pattern* p : {a, b}) {
        // The link is set in both directions by hand: the pattern knows its controller and the
        // controller lists the pattern.
        p->clothController = &cloth;
        cloth.patterns.push_back(p);
    }
    gLibrary.currentClothController = &cloth;
    Camera camera;
    AvatarWindowCameraAction tool(&camera);
    // Read after the patterns were added, so that only the steps of SelectAll count.
    const size_t before = UndoRecords(editor);
    tool.SelectAll();
    EXPECT_TRUE(a->IsSelected());
    EXPECT_TRUE(b->IsSelected());
    EXPECT_EQ(UndoRecords(editor), before + 1);
    EXPECT_GE(view2D.requests, 1);
    EXPECT_FALSE(view3D.requests.empty());
    // Both patterns are selected by now, so nothing changes and the count has to stay at one step
    // more than before.
    tool.SelectAll();
    EXPECT_EQ(UndoRecords(editor), before + 1);
}

TEST_F(ToolsDocument, TheMoveToolRemembersTheDisplayChoiceAndTheMapKind)
{
    Camera camera;
    AvatarWindowMoveObjectAction tool(&camera, nullptr, 1);
    gLibrary.currentClothController = &cloth;
    const int savedKind = gLibrary.mapDisplay.mapKind;
    // The view rebuilds when mode 0 is left or entered: 0 to 6 and 1 to 0 do it, while 3 to 1 and
    // 0 to 0 do not. The modes 5, 6 and 7 also choose a map, numbered from 0, so 7 gives map kind
    // 2.
    const struct {
        int from, chosen;
        bool rebuilt; // the view's render-mode change ran
        int mapKind;  // -1: unchanged
    } cases[] = {{0, 6, true, 1}, {3, 1, false, -1}, {1, 0, true, -1}, {0, 0, false, -1},
                 {2, 5, false, 0}, {1, 7, false, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        cloth.displayMode = c.from;
        view3D.renderModes.clear();
        // 9 is none of the expected map kinds, so a row that must not touch the kind finds it
        // again.
        gLibrary.mapDisplay.mapKind = 9;
        tool.SetClothRenderMode(c.chosen);
        EXPECT_EQ(cloth.displayMode, c.chosen);
        EXPECT_EQ(cloth.rememberedDisplayMode, c.chosen);
        EXPECT_EQ(!view3D.renderModes.empty(), c.rebuilt);
        EXPECT_EQ(gLibrary.mapDisplay.mapKind, c.mapKind < 0 ? 9 : c.mapKind);
    }
    // Another tool's working display, then the move tool again: the choice
    // comes back.
    tool.SetClothRenderMode(6);
    AvatarWindowCameraAction other(&camera);
    // The plain camera tool shows the cloth in mode 1 but leaves the remembered choice alone. That
    // is why the move tool's Reset can bring back 6.
    other.ApplyToolRenderMode();
    EXPECT_EQ(cloth.displayMode, 1);
    tool.Reset();
    EXPECT_EQ(cloth.displayMode, 6);
    gLibrary.mapDisplay.mapKind = savedKind;
}

TEST_F(ToolsDocument, TheBandToolsShowTheClothFilledUntexturedThickGoingThroughTheView)
{
    Camera camera;
    gLibrary.currentClothController = &cloth;
    const struct {
        int from;
        bool rebuilt;
    } cases[] = {{0, true}, {3, false}, {1, false}, {9, false}};
    // The last row starts in mode 9 itself: the display stays there and the view is not bothered.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        cloth.displayMode = c.from;
        view3D.renderModes.clear();
        // The constructor alone switches the display, as nothing else is called on the tool before
        // the checks.
        AvatarWindowEditClothWindowAction tool(&camera, &cloth, nullptr,
                                               AvatarWindowEditClothAction::SelectParticles, 1);
        EXPECT_EQ(cloth.displayMode, 9);
        // The whole list is compared, so a second request for the same mode would fail as well.
        EXPECT_EQ(view3D.renderModes, c.rebuilt ? std::vector<int>{9} : std::vector<int>{});
        // Escape's reset gives the working display back.
        cloth.displayMode = 3;
        tool.Reset();
        EXPECT_EQ(cloth.displayMode, 9);
    }
}

TEST_F(ToolsDocument, TheBandToolsCursorFollowsModeKeysAndHover)
{
    Camera camera;
    // The keys add to a group's first cursor: nothing 0, both keys 1, Ctrl 2, Shift 3. The box
    // with pinMode 0 starts at 39, so Ctrl gives 41 and Shift 42; the lasso starts at 43. With
    // pinMode 1 the groups start at 51 and 55. While hovering, the box and the lasso share a
    // group: 47 for pinMode 0, 59 for 1.
    const struct {
        int pinMode, kind;
        bool hover, shift, ctrl;
        int cursor;
    } cases[] = {
        {0, SelectingTool3D::Box, false, false, false, 39},  {0, SelectingTool3D::Box, false, false, true, 41},
        {0, SelectingTool3D::Box, false, true, false, 42},   {0, SelectingTool3D::Box, false, true, true, 40},
        {0, SelectingTool3D::Lasso, false, false, false, 43}, {0, SelectingTool3D::Lasso, false, true, true, 44},
        {1, SelectingTool3D::Box, false, false, true, 53},   {1, SelectingTool3D::Lasso, false, true, false, 58},
        {0, SelectingTool3D::Lasso, true, false, false, 47}, {0, SelectingTool3D::Box, true, true, false, 50},
        {1, SelectingTool3D::Box, true, false, false, 59},   {1, SelectingTool3D::Lasso, true, true, true, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pinMode << c.kind << c.hover << c.shift << c.ctrl);
        AvatarWindowEditClothWindowAction tool(&camera, nullptr, nullptr, c.pinMode, 1);
        tool.band.kind = c.kind;
        tool.hoverFlag = c.hover;
        tool.shiftHeld = c.shift;
        tool.ctrlHeld = c.ctrl;
        int cursor = 0;
        // The result tells whether the cursor changed: true on the way from 0 to the new number,
        // false on the second call, which finds the right one already there.
        EXPECT_TRUE(tool.UpdateCursor(cursor));
        EXPECT_EQ(cursor, c.cursor);
        EXPECT_FALSE(tool.UpdateCursor(cursor));
    }
}

TEST_F(SceneInput, DropsTakeOnlyLocalRegularFilesAndTheProgramsOwnItems)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString project = dir.filePath(QStringLiteral("garment.zprj"));
    {
        // The inner scope closes the file before the first drop, so it exists on disk with its
        // content written.
        QFile f(project);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    const QString own = QString::fromLatin1(DropPayload::ItemMimeType());
    // Fabrics are numbered from 0, so the count itself is the first number without a fabric.
    const int fabrics = gLibrary.FabricCount();
    // The first two rows name an existing project as plain text or HTML and are still refused:
    // only a file URL or the program's own item type counts. A URL must also be local and lead to
    // a regular file, which rules out the folder, the missing file and the remote address.
    const struct {
        const char* name;
        std::function<void(QMimeData&)> fill;
        bool opens, accepted;
    } cases[] = {
        {"html naming a project", [&](QMimeData& m) { m.setHtml(project); }, false, false},
        {"text naming a project", [&](QMimeData& m) { m.setText(project); }, false, false},
        {"file url", [&](QMimeData& m) { m.setUrls({QUrl::fromLocalFile(project)}); }, true, true},
        {"folder url", [&](QMimeData& m) { m.setUrls({QUrl::fromLocalFile(dir.path())}); }, false,
         false},
        {"missing file", [&](QMimeData& m) { m.setUrls({QUrl::fromLocalFile(project + "x")}); },
         false, false},
        {"remote url", [&](QMimeData& m) { m.setUrls({QUrl("https://example.com/a.zprj")}); },
         false, false},
        {"own item path", [&](QMimeData& m) { m.setData(own, project.toUtf8()); }, true, true},
        // One past the fabrics: ignored, never looked up (which would be an
        // internal check), and the drop is still taken.
        {"fabric number past the list",
         [&](QMimeData& m) { m.setData(own, QByteArray::number(fabrics)); }, false, true},
        {"signed number", [&](QMimeData& m) { m.setData(own, "-1"); }, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frame.opened.clear();
        // The counter adds up over the rows, so each row compares against its own start.
        const int refreshes = frame.refreshes;
        // The drag events hold only a pointer to this object, so it has to live until both of them
        // have been sent.
        QMimeData data;
        c.fill(data);
        QGraphicsSceneDragDropEvent drop(QEvent::GraphicsSceneDrop);
        drop.setMimeData(&data);
        drop.setProposedAction(Qt::CopyAction);
        drop.setPossibleActions(Qt::CopyAction);
        QApplication::sendEvent(scene.get(), &drop);
        EXPECT_EQ(drop.isAccepted(), c.accepted);
        EXPECT_EQ(frame.opened.size(), c.opens ? 1u : 0u);
        if (c.opens && !frame.opened.empty()) EXPECT_EQ(frame.opened[0], project);
        // The refresh goes with the acceptance and not with an opened file: the fabric number past
        // the list opens nothing and still refreshes once.
        EXPECT_EQ(frame.refreshes, refreshes + (c.accepted ? 1 : 0));
        // The drag is offered only what the drop would take.
        QGraphicsSceneDragDropEvent enter(QEvent::GraphicsSceneDragEnter);
        enter.setMimeData(&data);
        enter.setProposedAction(Qt::CopyAction);
        QApplication::sendEvent(scene.get(), &enter);
        EXPECT_EQ(enter.isAccepted(), c.accepted);
    }
}

TEST_F(SceneInput, PatternEditorModeCommandsSetBothModesOnlyWhenCheckedAndInSync)
{
    PatternEditor editor;
    // The commands need the editor in sync. With the flag set, the checked state of the action is
    // the only thing that varies below.
    editor.syncFlag = true;
    view2D.editor = &editor;
    const struct {
        QAction* action;
        void (QtView3D::*command)();
        int editorMode, mode3D;
    } cases[] = {{form.actionEdit_Seam_Lines_in_3D, &QtView3D::OnEditSeamLinesIn3D, 9, 11},
                 {form.actionFree_Sewing_in_3D, &QtView3D::OnFreeSewingIn3D, 6, 10},
                 {form.actionSegment_Sewing_in_3D, &QtView3D::OnSegmentSewingIn3D, 5, 9},
                 {form.actionEdit_Pattern_in_3D, &QtView3D::OnEditPatternIn3D, 7, 7}};
    for (const auto& c : cases) {
        ASSERT_NE(c.action, nullptr);
        SCOPED_TRACE(c.mode3D);
        // Puts the view back into mode 0 with a tool, since the row before ended in a mode that
        // has none.
        scene->OnMovePattern();
        ASSERT_NE(Tool(), nullptr);
        // 3 is none of the editor modes in the table, so both a change and its absence can be
        // seen.
        editor.toolMode = 3;
        // Has to come first: Qt ignores setChecked on an action that is not checkable.
        c.action->setCheckable(true);
        c.action->setEnabled(true);
        c.action->setChecked(false);
        (scene.get()->*c.command)();
        EXPECT_EQ(editor.toolMode, 3);
        EXPECT_EQ(gLibrary.actionMode3D, 0);
        c.action->setChecked(true);
        (scene.get()->*c.command)();
        EXPECT_EQ(editor.toolMode, c.editorMode);
        EXPECT_EQ(gLibrary.actionMode3D, c.mode3D);
        // The recording factory returns no tool for 7 and for 9 to 11, so the tool of mode 0 must
        // be gone and not merely idle.
        EXPECT_EQ(scene->currentAction, nullptr);
    }
    view2D.editor = nullptr;
}

namespace {

// The document's pattern editor, counting the syncs it is asked for and
// refusing them (so nothing is rebuilt).
class CountingEditor : public PatternEditor {
public:
    bool SyncTo3D(bool, bool) override
    {
        // Refusing leaves the undo indices as they are. The pending step therefore stays pending,
        // and each later mode can ask for it again.
        ++syncs;
        return false;
    }
    int syncs = 0;
};

// A change the sync must carry to 3D (level 6).
class MeshChange : public UnReFunction {
public:
    using UnReFunction::UnReFunction;
    int GetUpdateLevel() override { return 6; }
};

} // namespace

TEST_F(SceneInput, TheToolsOnTheClothSynchroniseBeforeTheyAreBuilt)
{
    CountingEditor editor;
    // Hung under the library's root, where the view can find it as the document's editor.
    gLibrary.root.AddChild(&editor);
    editor.undoStack.push_back(new MeshChange(&editor));
    // Step 0 is done while the last synchronised one is -1, which leaves exactly one change
    // waiting to be carried to 3D.
    editor.currentUndoIndex = 0;
    editor.lastSyncUndoIndex = -1;
    factory.watched = &editor.syncs;
    // Neighbouring modes differ, and the run starts from 0, so each pass really builds a tool. 18
    // and 20 to 22 must synchronise; 6, 17 and 0 must not.
    for (int mode : {18, 20, 21, 22, 6, 17, 0}) {
        SCOPED_TRACE(mode);
        const int before = editor.syncs;
        factory.seenAtCreate.clear();
        scene->SetActionMode(mode);
        const bool sync = mode == 18 || (mode >= 20 && mode <= 22);
        EXPECT_EQ(editor.syncs, before + (sync ? 1 : 0));
        ASSERT_EQ(factory.seenAtCreate.size(), 1u);
        // The factory's copy already equals the final count, so the sync ran before the tool was
        // built and not after it.
        EXPECT_EQ(factory.seenAtCreate[0], editor.syncs);
    }
    // The editor is local, so what points to it is undone before it goes: the factory's counter
    // here and the root's child below.
    factory.watched = nullptr;
    editor.ClearUndoStack();
    editor.DetachFromParent();
}

// ---- The arrow keys' flights to the fit map's regions ----

namespace {

class RegionFlights : public VstTest::ClothGarment {};

} // namespace

// 4 x 1 cells of 10 mm whose two hot corners make two regions of row 0,
// centred at (5, 5) and (35, 5); the flights look at them from 1 m in front.
TEST_F(RegionFlights, UpAndDownStepThroughTheRowAndOtherKeysFlyNowhere)
{
    // 4 x 1 cells have 5 x 2 corner points, so particles 0 and 9 are the opposite corners (0, 0)
    // and (40, 10).
    Grid(4, 1, 10, {0, 0});
    NewController();
    cloth->displayMode = 7;
    Build();
    // One map value for each vertex of the built cloth, hence after Build. Zero everywhere leaves
    // the two corners set to 50 as the only hot places for the region search below.
    cloth->mapValues.assign(cloth->vertexCount, 0.0f);
    cloth->mapValues[uint32_t(Particle(0, 0))] = 50.0f;
    cloth->mapValues[uint32_t(Particle(0, 9))] = 50.0f;
    cloth->UpdateFitRegions();
    gLibrary.currentClothController = cloth.get();
    Camera camera;
    AvatarWindowCameraAction tool(&camera);
    int cursor = 0;
    // The first Up goes to the first region, the second to the next one, and the third wraps round
    // from 35 to 5. Down then wraps the other way, back to 35. For keys that fly nowhere eyeX is
    // not read.
    const struct {
        Qt::Key key;
        bool flies;
        float eyeX;
    } steps[] = {{Qt::Key_Up, true, 5},     {Qt::Key_Up, true, 35},   {Qt::Key_Up, true, 5},
                 {Qt::Key_Down, true, 35},  {Qt::Key_Right, false, 0}, {Qt::Key_Left, false, 0},
                 {Qt::Key_Space, false, 0}};
    for (const auto& s : steps) {
        SCOPED_TRACE(int(s.key));
        // Ends the flight of the step before, so that IsInTransition() speaks only of this key.
        camera.transitionDuration = 0;
        // Cleared by hand, because KeyPress is called directly here and not through a dispatch
        // that would do it.
        tool.handled = false;
        QKeyEvent key(QEvent::KeyPress, s.key, Qt::NoModifier);
        EXPECT_EQ(tool.KeyPress(&key, cursor), s.flies);
        EXPECT_EQ(tool.handled, s.flies);
        EXPECT_EQ(camera.IsInTransition(), s.flies);
        if (!s.flies) continue;
        // Elements 12 to 14 of the target matrix are the eye at the end of the flight: straight in
        // front of the region's centre and 1000 mm away in z.
        EXPECT_NEAR(camera.transitionTarget[12], s.eyeX, 1e-3f);
        EXPECT_NEAR(camera.transitionTarget[13], 5.0f, 1e-3f);
        EXPECT_NEAR(camera.transitionTarget[14], 1000.0f, 1e-3f);
    }
    gLibrary.currentClothController = nullptr;
}
