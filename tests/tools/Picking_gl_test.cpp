// The picking base and the click-picking tool under Xvfb: the real 3D widget
// with the drape fixture's garment (two patterns with their line pins) on the
// body, a light of its own, and a picking tool in place of the view's tool.
// Hit choice over hand-made buffers, element resolution through real picks,
// the selection table, the context menus through the recording main frame,
// and the culled pass against the full one.
#include <GL/glew.h>

#include "cloth/ClothController.h"
#include "core/HeldKeys.h"
#include "core/ViewControlSettings.h"
#include "core/form/VestoriaClass.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "editor/UnReFunction.h"
#include "graphics/MatShape.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PipingPattern.h"
#include "pattern/pieces/PrintTexture.h"
#include "scene/Camera.h"
#include "scene/Light.h"
#include "scene/Transformer3D.h"
#include "sewing/Pin.h"
#include "sewing/Piping.h"
#include "support/AutoValueDialogs.h"
#include "support/BodyDrape.h"
#include "support/NavigationBindings.h"
#include "support/RecordFiles.h"
#include "support/RecordingFrame.h"
#include "support/SceneWindow.h"
#include "support/TestSeams.h"
#include "tools/AvatarToolFactory.h"
#include "tools/AvatarWindowPickingAction.h"
#include "view/DropPayload.h"
#include "view/GraphicsView.h"
#include "view/QtView2D.h"
#include "view/QtView3D.h"
#include "view/View3DWidget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QImage>
#include <QOpenGLContext>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace Sartorine;

namespace {

// Side of the square view in pixels. The sweep for arrangement points also uses it as its limit,
// so a change here changes how many picks that test makes.
constexpr int kPickViewSize = 320;
// Set in HeldKeys by the selection table's W row. TearDown clears it again, so a test that stops
// early does not leave the key held for the next one.
constexpr int kKeyW = 0x57;

// A picking tool whose handle pass draws a small square at the cursor under
// a name the test chooses, and whose handle names resolve to an element of
// the test's.
class HandleTool : public AvatarWindowPickingAction {
public:
    using AvatarWindowPickingAction::AvatarWindowPickingAction;
    // The arguments are GL window coordinates, with y counted from the bottom, so y is turned over
    // before WindowToNormalized. Without a name or a camera it draws nothing and returns false,
    // which leaves the other rows of a table free of a stray hit.
    bool DrawGizmoForPicking(int x, int y) override
    {
        if (handleName < 0 || !camera) return false;
        // A quad of the whole pick region just in front of the eye.
        const Matrix4 c = InvertRigidMatrix4(camera->localMatrix);
        // The camera's local matrix takes world to camera, so its inverse holds the camera's axes
        // in world space: right in elements 0 to 2, up in 4 to 6, the backward axis in 8 to 10 and
        // the eye in 12 to 14. Forward is therefore minus back.
        const Vector3 eye(c[12], c[13], c[14]), right(c[0], c[1], c[2]), up(c[4], c[5], c[6]),
            back(c[8], c[9], c[10]);
        // Twice the near distance keeps the quad clear of the near clipping plane. The view is
        // twice as wide there as on the near plane, which is where the factor 2 on halfWidth and
        // halfHeight comes from.
        const float d = 2.0f * camera->nearDistance;
        const Vector2 n = camera->WindowToNormalized(Vector2(float(x), float(camera->viewport[3] - y)));
        const Vector3 centre = eye - back * d + right * (n.x * camera->halfWidth * 2.0f) +
                               up * (n.y * camera->halfHeight * 2.0f);
        // Half the side of the quad. At this distance one pixel is 4 * halfWidth / viewport width,
        // and s is 16 * halfWidth / viewport width, so s covers 4 pixels and the quad 8 by 8, the
        // region that Pick asks for.
        const float s = camera->halfWidth * 2.0f * 8.0f / float(camera->viewport[2]);
        // OpenGL does not allow glLoadName between glBegin and glEnd, so the name has to be in
        // place before the quad starts.
        glLoadName(GLuint(handleName));
        glBegin(GL_QUADS);
        for (const Vector3& k : {centre - right * s - up * s, centre + right * s - up * s,
                                 centre + right * s + up * s, centre - right * s + up * s})
            glVertex3f(k.x, k.y, k.z);
        glEnd();
        return true;
    }
    // Answers with the test's element whatever the name is, and notes the name. A test can then
    // tell names that reached this method from names that were resolved elsewhere.
    Element* ResolveHandleName(int name, int, int) override
    {
        resolvedNames.push_back(name);
        return handleElement;
    }
    // Negative means that no handle is drawn. A test that sets it puts it back to -1 before it
    // makes ordinary picks.
    int handleName = -1;
    Element* handleElement = nullptr;
    std::vector<int> resolvedNames;
};

// Builds a draped garment on the body in a real window and replaces the view's tool with a
// HandleTool, so that tests can call the tool directly as well as through events. GL calls made
// straight from a test rely on the context that SetUp leaves current; tests that send real window
// events release it first and take it back at the end.
class PickingGL : public ::testing::Test, protected VstTest::SceneWindow {
protected:
    void SetUp() override
    {
        // A context left current by earlier code would belong to another window, so it is released
        // before anything here is built.
        if (QOpenGLContext* current = QOpenGLContext::currentContext()) current->doneCurrent();
        drape = std::make_unique<VstTest::BodyDrape>(20.0f, VstTest::BodyDrape::kCoarseBody);
        drape->garment->SetSimulating(false);
        bindings = std::make_unique<VstTest::NavigationBindings>(0);
        gLibrary.viewControl->popupMenuMouse = ViewButtonRight;
        savedMode = gLibrary.actionMode3D;
        gLibrary.actionMode3D = 0;

        OpenSceneWindow(frame, kPickViewSize, kPickViewSize);
        // The avatar's root is a global node. It is borrowed for this scene's tree, and TearDown
        // hands it back to the library's root.
        gLibrary.avatar.root->DetachFromParent();
        scene->root->AddChild(gLibrary.avatar.root);
        scene->root->AddChild(drape->garment->renderNode);
        scene->SetToolFactory(&AvatarToolFactory::Instance());
        // The old tool is deleted before its pointer is overwritten. The fixture keeps a plain
        // pointer to the new one and does not delete it itself.
        delete scene->currentAction;
        tool = new HandleTool(scene->camera, scene);
        scene->currentAction = tool;

        ClothController* cloth = drape->garment;
        Vector3 centre;
        int n = 0;
        // Sums the vertices of both patterns, so the centre is the mean over vertices and a
        // pattern with more of them weighs more. The camera looks at this point, which puts the
        // garment in the middle of the view.
        for (Pattern* p : cloth->patterns)
            for (uint32_t i = 0; i < p->Mesh3D::vertexCount; ++i, ++n) centre += p->vertices[i];
        centre = centre / float(n);
        const Vector3 eye = centre + Vector3(0.0f, 0.0f, 2500.0f);
        // The look-at matrix places the camera in the world, while the camera stores the opposite
        // direction, world to camera, hence the inversion. Code that needs the eye or the axes
        // inverts the stored matrix again.
        scene->camera->SetLocalMatrix(
            InvertRigidMatrix4(MakeLookAtMatrix(eye, centre, Vector3(0.0f, 1.0f, 0.0f))));
        // The pattern the camera faces, and the other.
        front = cloth->patterns[0]->GetPosition().z > cloth->patterns[1]->GetPosition().z
                    ? cloth->patterns[0]
                    : cloth->patterns[1];
        other = front == cloth->patterns[0] ? cloth->patterns[1] : cloth->patterns[0];
        // The controller and the drape may list the two patterns in different orders. The pinned
        // lists follow the drape's order, so the index is looked up there and not taken from the
        // controller.
        const int k = front == drape->patterns[0] ? 0 : 1;
        ASSERT_FALSE(drape->pinned[k].empty());
        // The middle entry of the list, for example index 4 of 9. The ASSERT above matters because
        // an empty list has no such entry.
        pinVertex = int(drape->pinned[k][drape->pinned[k].size() / 2]);
        pin = front->FindPinAtVertex(pinVertex);
        ASSERT_NE(pin, nullptr);
        // A point light beside the garment, in front of it.
        light = new Light(Vector4{centre.x + 450.0f, centre.y, centre.z + 600.0f, 1.0f},
                          Vector4{0, 0, 0, 1}, Vector4{1, 1, 1, 1}, Vector4{0, 0, 0, 1}, false,
                          false);
        scene->AddLight(light);
        // The avatar, the garment and the light have just been hung into this tree, so world
        // matrices are brought up to date before anything is projected or drawn.
        scene->root->UpdateWorldMatrix();

        ASSERT_TRUE(ShowSceneWindow());
        scene->RequestRedraw(false);
        // Runs the event loop until the first frame has been painted. Picks before that would work
        // on a window that has not drawn its scene yet.
        ASSERT_TRUE(QTest::qWaitFor([&] { return scene->paintedFrames > 0; }));
        // Taken after the wait, since painting may change which context is current. Most tests
        // render their picks directly from the test body and need the widget's context for it.
        widget->makeCurrent();
        gLibrary.DeselectAll();
        tool->ClearPick();
        HeldKeyState = HeldButtonState = 0;
    }
    // The order matters: the garment's node and the avatar leave the scene's tree before the
    // window closes, the context is current while the window releases its GL objects, and the
    // drape that holds the garment goes last.
    void TearDown() override
    {
        HeldKeys.Set(kKeyW, false);
        gLibrary.DeselectAll();
        drape->garment->renderNode->DetachFromParent();
        gLibrary.avatar.root->DetachFromParent();
        gLibrary.root.AddChild(gLibrary.avatar.root);
        widget->makeCurrent();
        CloseSceneWindow();
        bindings->Restore();
        gLibrary.actionMode3D = savedMode;
        drape.reset();
    }

    // Widget point (y from the top) of a world point.
    Vector2 WindowOf(const Vector3& p) const
    {
        // WorldToWindow counts y from the bottom and widget events count it from the top. In a
        // view 320 high, 300 from the bottom becomes 20 from the top.
        const Vector2 w = scene->camera->WorldToWindow(p);
        return Vector2(w.x, float(scene->camera->viewport[3]) - w.y);
    }
    // Worked out again on every call from the pattern's present position, so it follows cloth that
    // a test has moved. Keep the result in a variable when the old place is wanted.
    Vector2 FrontPoint() const
    {
        // A vertex of the front pattern's middle row, away from its pins.
        return WindowOf(front->GetPosition() + Vector3(0.0f, -60.0f, 0.0f));
    }
    Vector2 PinPoint() const { return WindowOf(front->vertices[size_t(pinVertex)]); }
    Vector2 LightPoint() const { return WindowOf(light->GetPosition()); }
    // Four pixels from the corner is the closest an 8 by 8 pick region can be centred and still
    // lie wholly inside the window, covering 0 to 8 both ways.
    static Vector2 EmptyPoint() { return Vector2(4.0f, 4.0f); }

    // A drag over the front pattern's point and its drop, as the platform
    // sends them to the widget; whether the drop was taken.
    bool Drop(QMimeData& data) { return DropAt(data, FrontPoint()); }
    // Sends the enter event first, as a real drag would, then the drop. Events carry whole pixels,
    // so the point is rounded: 159.6 becomes 160. The result tells about the drop alone; whether
    // the enter event was accepted is not looked at.
    bool DropAt(QMimeData& data, const Vector2& point)
    {
        const QPoint at(int(std::lround(point.x)), int(std::lround(point.y)));
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &enter);
        QDropEvent event(at, Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
        return event.isAccepted();
    }
    // The region is 8 by 8 pixels, so a hit may lie up to 4 pixels from the point. Tests that
    // expect nothing need a point at least that far from any drawn element they ask for.
    Element* Pick(const Vector2& at, int flags)
    {
        const float region[2] = {8.0f, 8.0f};
        return tool->PickElement(at, flags, region, scene->camera);
    }
    // Counts the selection steps on the undo stack and passes over null entries. The stack keeps
    // growing from case to case, so callers compare two counts and do not read one by itself.
    int SelectionRecords() const
    {
        int n = 0;
        for (UnReFunction* r : drape->editor.undoStack)
            n += r && std::strcmp(r->ClassName(), "UnReSelection") == 0;
        return n;
    }
    // The tool's own handlers, as the view dispatches them, at exact points.
    void Click(Qt::MouseButton button, const Vector2& at, const Vector2& release)
    {
        const int bit = button == Qt::LeftButton ? ViewButtonLeft : ViewButtonRight;
        // The first pair is the screen point and the second the widget point. They differ by 100
        // and 200, so a menu opened at widget coordinates by mistake would show in the popup test.
        AvatarWindowAction::Points points = {at.x + 100.0f, at.y + 200.0f, at.x, at.y};
        int cursor = 0;
        // The dispatch functions are called without a window event, so the global button state is
        // set by hand for the length of the click and cleared after the release.
        HeldButtonState = bit;
        AvatarWindowAction::DispatchMousePress(tool, at, points, false,
                                               (HeldKeyState & ViewKeyShift) != 0,
                                               (HeldKeyState & ViewKeyCtrl) != 0, cursor);
        // A still click sends no move at all. The comparison is exact, so even a shift of 0.05
        // pixel does send one.
        if (!(release == at))
            AvatarWindowAction::DispatchMouseMove(tool, release, false, false, cursor);
        AvatarWindowAction::DispatchMouseRelease(tool, release, points, cursor);
        HeldButtonState = 0;
    }

    std::unique_ptr<VstTest::BodyDrape> drape;
    VstTest::RecordingFrame frame;
    HandleTool* tool = nullptr;
    std::unique_ptr<VstTest::NavigationBindings> bindings;
    int savedMode = 0;
    Pattern* front = nullptr;
    Pattern* other = nullptr;
    Pin* pin = nullptr;
    int pinVertex = -1;
    Light* light = nullptr;
};

// Records of (minimum depth, name), in buffer order.
std::vector<uint32_t> Buffer(const std::vector<std::pair<uint32_t, uint32_t>>& records)
{
    // Follows the layout of GL selection records: number of names, minimum depth, maximum depth,
    // then the names. With one name that makes four words, so {300, a}, {100, b} becomes 1, 300,
    // 305, a, 1, 100, 105, b.
    std::vector<uint32_t> words;
    for (const auto& r : records) words.insert(words.end(), {1u, r.first, r.first + 5u, r.second});
    // Filled up with zeros to the size of the tool's own buffer, so a reader that walks past the
    // given records still stays inside the vector.
    words.resize(AvatarWindowPickingBase::kSelectionWords, 0u);
    return words;
}

} // namespace

// The corner with the largest barycentric weight wins, and a tie goes to the later corner: 0.5,
// 0.5, 0 gives corner 1, and three equal thirds give corner 2.
TEST(PickingVertex, TheNearestCornerOfAHitTriangle)
{
    struct Case {
        float w0, u, v;
        int corner;
    } cases[] = {
        {0.2f, 0.4f, 0.4f, 2}, {0.4f, 0.4f, 0.2f, 1}, {0.6f, 0.2f, 0.2f, 0},
        {0.1f, 0.7f, 0.2f, 1}, {0.1f, 0.2f, 0.7f, 2}, {0.5f, 0.5f, 0.0f, 1},
        {0.4f, 0.2f, 0.4f, 2}, {1.0f / 3, 1.0f / 3, 1.0f / 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w0 << " " << c.u << " " << c.v);
        // Two weights are enough, since the weight of corner 0 is 1 - u - v. With 0.2 and 0.2 it
        // is 0.6, so corner 0 is nearest. The w0 column serves the trace message.
        EXPECT_EQ(AvatarWindowPickingBase::NearestVertex(c.u, c.v), c.corner);
    }
}

// Feeds ChooseHit records written by hand, so depths, order and count can be set exactly, without
// rendering. Names are element ids, which is what the method returns; -1 stands for no hit.
TEST_F(PickingGL, ChooseHitOverHandMadeBuffers)
{
    const uint32_t a = uint32_t(front->id), b = uint32_t(other->id);
    Transformer3D* body = gLibrary.avatar.root;
    const uint32_t xray = uint32_t(body->id), handle = 300000007u;
    // A print of the back pattern, whose render shape is the named one.
    MatShape printShape;
    auto* print = new PrintTexture;
    // A print is drawn under the id of its render shape and not under an id of its own, so this
    // link is what lets a hit name be recognised as the print.
    print->renderShapeId = printShape.id;
    if (!other->printTextures) other->printTextures = std::make_unique<PrintTextureList>();
    other->printTextures->push_back(print);
    const uint32_t printName = uint32_t(printShape.id);

    // The count is kept apart from the records so that the two can disagree. With {300, a}, {100,
    // b} and a count of 1, the nearer b is not reached and a is the answer. In both rows with a
    // handle the plain nearest record wins, at depth 100 in the first and 200 in the second,
    // although the body is recorded at 900.
    struct Case {
        const char* what;
        int mode;
        bool xRay;
        std::vector<std::pair<uint32_t, uint32_t>> records;
        int count;
        int chosen;
    } cases[] = {
        {"nearest wins", 0, false, {{300, a}, {100, b}}, 2, int(b)},
        {"equal depths: the earlier", 0, false, {{100, a}, {100, b}}, 2, int(a)},
        {"the count bounds the walk", 0, false, {{300, a}, {100, b}}, 1, int(a)},
        {"negative count", 0, false, {{100, a}}, -1, -1},
        {"no records", 0, false, {}, 0, -1},
        {"x-ray body behind the cloth", 0, true, {{100, a}, {900, xray}}, 2, int(xray)},
        {"x-ray without the display", 0, false, {{100, a}, {900, xray}}, 2, int(a)},
        {"a handle ends the x-ray pass", 0, true, {{100, a}, {200, handle}, {900, xray}}, 3,
         int(a)},
        {"a handle after the body", 0, true, {{900, xray}, {200, handle}, {300, a}}, 3,
         int(handle)},
        {"mode 6: the print behind", 6, false, {{100, a}, {900, printName}}, 2, int(printName)},
        {"mode 0: the print is one more hit", 0, false, {{100, a}, {900, printName}}, 2, int(a)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gLibrary.actionMode3D = c.mode;
        body->showMarker = c.xRay;
        const std::vector<uint32_t> words = Buffer(c.records);
        EXPECT_EQ(tool->ChooseHit(c.count, words.data()), c.chosen);
    }
    // The marker flag belongs to the global avatar root, so it is put back for the tests that
    // follow.
    body->showMarker = false;
    gLibrary.actionMode3D = 0;
    other->printTextures->erase(other->printTextures->begin());
    delete print;
}

TEST_F(PickingGL, PicksResolveToTheirElements)
{
    // The piping pattern of a piping, and one whose piping build failed.
    PipingPattern withEntry, orphan;
    // The resolver finds a piping by searching the editor's list for the one that holds the picked
    // pattern. This local piping is therefore entered in that list, while the orphan pattern has
    // no entry and must resolve to null.
    Piping piping;
    piping.pattern = &withEntry;
    drape->editor.pipings.push_back(&piping);
    Pin handleTarget(0.0f, 0, 0, 0);

    // Picks are real render passes over the scene. The last three rows have the handle pass draw a
    // chosen name in the empty corner, which lets elements that are not in the scene be resolved
    // too. The light is asked for twice, the second time after cloth and pin picks, and must give
    // the same answer.
    struct Case {
        const char* what;
        Vector2 at;
        int flags;
        int injected; // the name the handle pass draws at the cursor, -1 none
        Element* expected;
    } cases[] = {
        {"the light", LightPoint(), PickWindAndLights, -1, light},
        {"cloth stands for its pattern", FrontPoint(), PickCloth, -1, front},
        {"a pin's vertex gives the pin", PinPoint(), PickCloth, -1, pin},
        {"pins drawn as pins", PinPoint(), PickPins, -1, pin},
        {"the light", LightPoint(), PickWindAndLights, -1, light},
        {"nothing at the corner", EmptyPoint(), PickEverything, -1, nullptr},
        {"cloth not asked for", FrontPoint(), PickPins, -1, nullptr},
        {"a handle name gives the tool's handle", EmptyPoint(), PickGizmo, 300000005,
         &handleTarget},
        {"a piping pattern gives its piping", EmptyPoint(), PickGizmo, withEntry.id, &piping},
        {"a piping pattern without a piping", EmptyPoint(), PickGizmo, orphan.id, nullptr},
    };
    tool->handleElement = &handleTarget;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tool->handleName = c.injected;
        EXPECT_EQ(Pick(c.at, c.flags), c.expected);
    }
    // The ids of the two piping patterns were drawn by the same pass, yet just the one handle name
    // came to ResolveHandleName. Names that belong to known elements are resolved before the tool
    // is asked.
    EXPECT_EQ(tool->resolvedNames, std::vector<int>{300000005});
    tool->handleName = -1;
    // The store's kinds: the torso volume behind the garment, and the
    // arrangement points somewhere on it.
    EXPECT_EQ(Pick(FrontPoint(), PickBoundingVolumes), drape->torso.get());
    std::set<Element*> points;
    // Regions of 8 pixels at steps of 6 overlap by 2, and the centres run from 4 to 316, so the
    // sweep covers the window from edge to edge without gaps. The set folds repeated hits on one
    // point into a single entry.
    for (int y = 4; y < kPickViewSize; y += 6)
        for (int x = 4; x < kPickViewSize; x += 6)
            if (Element* e = Pick(Vector2(float(x), float(y)), PickArrangementPoints)) points.insert(e);
    EXPECT_EQ(points, (std::set<Element*>{drape->front}));
    // The piping and its patterns are locals, so the editor's list must let go of the piping, and
    // the piping of its pattern, before they go out of scope.
    drape->editor.pipings.clear();
    piping.pattern = nullptr;
}

TEST_F(PickingGL, PickAndSelectByModeModifierAndWhatWasPicked)
{
    enum Target { A, PinT, LightT, Empty };
    enum Before { None, PickedA, PickedAWithB };
    // One row gives the mode, the modifiers, the selection beforehand and the target, then the
    // selection expected afterwards and the number of selection steps the pick may add. In the W
    // row the selection changes while that number stays 0, so the two are checked separately.
    struct Case {
        const char* what;
        int mode;
        int keys;
        bool w;
        Before before;
        Target target;
        bool aSelected, bSelected, pinSelected, lightSelected;
        int records;
    } cases[] = {
        {"a click selects the pattern", 0, 0, false, None, A, true, false, false, false, 1},
        {"a selected pattern keeps the multiple selection", 0, 0, false, PickedAWithB, A, true,
         true, false, false, 0},
        {"empty space deselects all", 0, 0, false, PickedA, Empty, false, false, false, false, 1},
        {"another kind replaces the selection", 0, 0, false, PickedA, LightT, false, false, false,
         true, 1},
        {"another kind with Ctrl changes nothing", 0, ViewKeyCtrl, false, PickedA, LightT, true,
         false, false, false, 0},
        {"Shift on the picked pattern deselects it", 0, ViewKeyShift, false, PickedA, A, false, false, false,
         false, 1},
        {"the pin under the cursor", 0, 0, false, None, PinT, false, false, true, false, 1},
        {"W changes the selection without a step", 0, 0, true, PickedA, LightT, false, false,
         false, true, 0},
        {"mode 13: Ctrl on the pattern without hover ends the pick", 13, ViewKeyCtrl, false,
         PickedA, A, true, false, false, false, 0},
        {"mode 6 selects the pattern", 6, 0, false, None, A, true, false, false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gLibrary.DeselectAll();
        tool->ClearPick();
        gLibrary.actionMode3D = c.mode;
        if (c.before != None) {
            front->Select();
            // Being picked and being selected are separate states. A pattern clicked earlier has
            // both, so the starting state needs this call as well as Select.
            tool->SetPickedId(front->id);
        }
        // Selected after the pick is set, so the front pattern stays the picked one while two
        // patterns are selected.
        if (c.before == PickedAWithB) other->Select();
        const int recordsBefore = SelectionRecords();
        // Modifiers live in several places: the global key state, the tool's own flags, and
        // HeldKeys for W. They are set together because PickAndSelect is called directly, without
        // the press handler before it.
        HeldKeyState = c.keys;
        tool->shiftHeld = (c.keys & ViewKeyShift) != 0;
        tool->ctrlHeld = (c.keys & ViewKeyCtrl) != 0;
        if (c.w) HeldKeys.Set(kKeyW, true);
        const Vector2 at = c.target == A        ? FrontPoint()
                           : c.target == PinT   ? PinPoint()
                           : c.target == LightT ? LightPoint()
                                                : EmptyPoint();
        bool result = false;
        // Modes 13 to 16 ask for the narrower set of elements meant for editing cloth; other modes
        // ask for everything.
        tool->PickAndSelect(at, c.mode >= 13 && c.mode <= 16 ? PickEditCloth : PickEverything,
                            &result, false);
        HeldKeys.Set(kKeyW, false);
        HeldKeyState = 0;
        tool->shiftHeld = tool->ctrlHeld = false;
        // The qualified call reads the selection flag of the base class and goes past any override
        // in Pattern.
        EXPECT_EQ(front->Element::IsSelected(), c.aSelected);
        EXPECT_EQ(other->Element::IsSelected(), c.bSelected);
        EXPECT_EQ(pin->IsSelected(), c.pinSelected);
        EXPECT_EQ(light->IsSelected(), c.lightSelected);
        EXPECT_EQ(SelectionRecords() - recordsBefore, c.records);
    }
    gLibrary.actionMode3D = 0;
}

TEST_F(PickingGL, ThePopupOpensOnAClickUnderATenthOfAPixel)
{
    struct Case {
        Vector2 at;
        float moved;
        const char* menu; // null: none
    } cases[] = {
        {EmptyPoint(), 0.05f, "empty"},
        {EmptyPoint(), 0.2f, nullptr},
        {FrontPoint(), 0.05f, "pattern"},
        {PinPoint(), 0.0f, "pin"},
        {LightPoint(), 0.05f, "object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.moved << " " << (c.menu ? c.menu : "none"));
        frame.menus.clear();
        gLibrary.DeselectAll();
        tool->ClearPick();
        // The right button goes down at the point and comes up c.moved pixels to its right. The
        // pin row has a shift of 0, so it covers a click without any move event.
        Click(Qt::RightButton, c.at, c.at + Vector2(c.moved, 0.0f));
        if (!c.menu) {
            EXPECT_TRUE(frame.menus.empty());
            continue;
        }
        ASSERT_EQ(frame.menus.size(), 1u);
        EXPECT_EQ(frame.menus[0].name, c.menu);
        // At the screen point of the release.
        EXPECT_EQ(frame.menus[0].x, int(c.at.x + 100.0f));
        // Click takes its screen points from the press, so the shift of 0.05 does not enter here.
        // The conversion cuts off the fraction: a widget y of 170.6 gives 370.
        EXPECT_EQ(frame.menus[0].y, int(c.at.y + 200.0f));
    }
}

TEST_F(PickingGL, TheEditClothMenuShowsNothingForAHandle)
{
    Pin handleTarget(0.0f, 0, 0, 0);
    // Any element that is neither a pattern nor a pin can stand for a handle here, because the
    // menu is chosen by the kind of the picked element.
    MatShape notAPattern;
    gLibrary.actionMode3D = 13;
    struct Case {
        const char* what;
        Element* picked;
        const char* menu;
    } cases[] = {
        {"nothing", nullptr, "empty"},
        {"a pattern without selected particles", front, nullptr},
        {"a pin", pin, "pin"},
        {"a gizmo handle", &notAPattern, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frame.menus.clear();
        gLibrary.DeselectAll();
        // Id 0 means that nothing is picked. The selection is emptied beforehand, so the menu can
        // depend on the picked element alone.
        tool->SetPickedId(c.picked ? c.picked->id : 0);
        const AvatarWindowAction::Points points = {10.0f, 20.0f, 0.0f, 0.0f};
        tool->ShowEditClothContextMenu(Vector2(), points);
        if (!c.menu) {
            EXPECT_TRUE(frame.menus.empty());
        } else {
            ASSERT_EQ(frame.menus.size(), 1u);
            EXPECT_EQ(frame.menus[0].name, c.menu);
        }
    }
    // The same pattern gave no menu in the table above. One selected particle is the whole
    // difference, and it brings up the particle menu.
    front->selectedParticles.insert(0u);
    frame.menus.clear();
    tool->SetPickedId(front->id);
    const AvatarWindowAction::Points points = {10.0f, 20.0f, 0.0f, 0.0f};
    tool->ShowEditClothContextMenu(Vector2(), points);
    ASSERT_EQ(frame.menus.size(), 1u);
    EXPECT_EQ(frame.menus[0].name, "particle");
    front->selectedParticles.clear();
    gLibrary.actionMode3D = 0;
}

TEST_F(PickingGL, ThePickCentreIsTheSurfacePointAndTheDragAnchorThePinVertex)
{
    bool result = false;
    tool->PickAndSelect(FrontPoint(), PickEverything, &result, false);
    ASSERT_EQ(tool->GetPickedElement(), front);
    // The surface point under the cursor: it projects back onto the click.
    const Vector2 back = WindowOf(tool->pickCenter);
    // The click and the projected point may differ by rounding to pixels and depth, hence 1.5
    // pixels. For the pin further down the centre is the vertex itself, so the tolerance there is
    // a thousandth of a unit in space.
    EXPECT_NEAR(back.x, FrontPoint().x, 1.5f);
    EXPECT_NEAR(back.y, FrontPoint().y, 1.5f);
    EXPECT_GE(tool->capturedParticleIndex, 0);

    // Both the selection and the pick are cleared, so the second pick starts as the first did and
    // is not treated as a click on top of an existing selection.
    gLibrary.DeselectAll();
    tool->ClearPick();
    tool->PickAndSelect(PinPoint(), PickEverything, &result, false);
    ASSERT_EQ(tool->GetPickedElement(), pin);
    const Vector3 vertex = front->vertices[size_t(pinVertex)];
    EXPECT_LT((tool->pickCenter - vertex).Length(), 1e-3f);
    EXPECT_LT((tool->capturedParticlePosition - vertex).Length(), 1e-3f);
}

TEST_F(PickingGL, ACulledPickGivesTheHitRecordsOfTheFullPass)
{
    const float region[2] = {8.0f, 8.0f};
    // Both passes at one point; the number of records.
    const auto compare = [&](float x, float y) {
        // RenderForPicking takes whole GL pixels with y from the bottom: a point at 76, 236 in a
        // view 320 high is rendered at 76, 84.
        const int gx = int(x), gy = scene->camera->viewport[3] - int(y);
        AvatarWindowPickingBase::cullPicks = false;
        const int fullCount = tool->RenderForPicking(gx, gy, PickEverything, region, scene->camera);
        // Both passes write into the same buffer of the tool, so the first result is copied before
        // the second pass overwrites it.
        const std::vector<uint32_t> full(tool->selectionBuffer,
                                         tool->selectionBuffer + AvatarWindowPickingBase::kSelectionWords);
        // The flag is shared by all picking tools. Every comparison ends with culling switched on,
        // so picks made after it run culled.
        AvatarWindowPickingBase::cullPicks = true;
        const int culledCount = tool->RenderForPicking(gx, gy, PickEverything, region, scene->camera);
        SCOPED_TRACE(testing::Message() << x << ", " << y);
        EXPECT_EQ(culledCount, fullCount);
        EXPECT_GE(fullCount, 0);
        // Four words per record, so 3 hits compare 12 words; what lies beyond them is leftover and
        // may differ. A negative count is raised to 0, since as a size it would become a huge
        // number.
        const size_t words = size_t(4 * std::max(fullCount, 0));
        EXPECT_TRUE(std::equal(full.begin(), full.begin() + words, tool->selectionBuffer));
        return fullCount;
    };
    // 200 points over the window, on a grid jittered off the pixel centres.
    int withHits = 0;
    // Neither 37 nor 53 shares a factor with 300, so the 200 points have 200 different columns and
    // 200 different rows, all within 6 to 305. For example, i = 10 gives column 76 (370 mod 300,
    // plus 6) and row 236 (530 mod 300, plus 6).
    for (int i = 0; i < 200; ++i)
        withHits += compare(6.0f + float((i * 37) % 300) + 0.25f * float(i % 4),
                            6.0f + float((i * 53) % 300) + 0.3f * float(i % 3)) > 0;
    // Most points lie on the garment or the body.
    EXPECT_GT(withHits, 30);

    // The cloth moves a hand's width aside: the trees follow the positions.
    const Vector2 before = FrontPoint();
    for (Pattern* p : drape->garment->patterns)
        for (uint32_t v = 0; v < p->Mesh3D::vertexCount; ++v) p->vertices[v].x += 150.0f;
    // The vertices were written directly, so the render meshes have to be told; the picks below
    // draw from them.
    drape->garment->UpdateRenderMeshes();
    EXPECT_EQ(Pick(FrontPoint(), PickCloth), front);
    // A row of 50 points at 3 pixel steps, from 60 pixels left of the old place to 87 right of it.
    // A culling tree that still held the old positions would give different records from the full
    // pass here.
    for (int i = 0; i < 50; ++i) compare(before.x - 60.0f + 3.0f * float(i), before.y);
}

TEST_F(PickingGL, DragsRecordTheirMoveUnlessTheClothSimulatedAtThePress)
{
    // Compares both the distance an element travels and the undo steps it leaves. The two are
    // independent: a pattern dragged while simulating moves as far as otherwise but leaves no
    // step.
    enum Target { PatternT, PinT, LightT };
    struct Case {
        const char* what;
        Target target;
        bool simulating;
        float dx;
        const char* record; // null: none
    } cases[] = {
        {"a pattern", PatternT, false, 30.0f, "UnReTranslateCloth"},
        {"a pattern not moved", PatternT, false, 0.0f, nullptr},
        {"a pattern while simulating", PatternT, true, 30.0f, nullptr},
        {"a pin while simulating", PinT, true, 30.0f, "UnReTranslateCloth"},
        {"a pin", PinT, false, 30.0f, "UnReTranslateCloth"},
        {"a light", LightT, false, 30.0f, "UnReTranslateAvatar"},
        {"a light while simulating", LightT, true, 30.0f, "UnReTranslateAvatar"},
        {"a light not moved", LightT, false, 0.0f, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gLibrary.DeselectAll();
        tool->ClearPick();
        // Set before the press, because that is the moment at which the tool decides whether the
        // move will be recorded.
        drape->garment->SetSimulating(c.simulating);
        const Vector2 at = c.target == PatternT ? FrontPoint()
                           : c.target == PinT   ? PinPoint()
                                                : LightPoint();
        const size_t before = drape->editor.undoStack.size();
        const AvatarWindowAction::Points points = {at.x, at.y, at.x, at.y};
        int cursor = 0;
        HeldButtonState = ViewButtonLeft;
        AvatarWindowAction::DispatchMousePress(tool, at, points, false, false, false, cursor);
        // Read between press and move: the press does the pick and sets this centre, and the drag
        // may carry it along. A pattern is then followed by the vertex the press captured, a pin
        // or light by its position.
        const Vector3 startCentre = tool->pickCenter;
        const Vector3 startPosition = c.target == PatternT ? front->vertices[size_t(
                                                                 tool->capturedParticleIndex)]
                                      : c.target == PinT   ? pin->GetPosition()
                                                           : light->GetPosition();
        const Vector2 end = at + Vector2(c.dx, 0.0f);
        if (c.dx != 0.0f) AvatarWindowAction::DispatchMouseMove(tool, end, false, false, cursor);
        AvatarWindowAction::DispatchMouseRelease(tool, end, points, cursor);
        HeldButtonState = 0;
        drape->garment->SetSimulating(false);
        // Along the camera's right axis, scaled from the near plane to the
        // picked point's distance.
        const Camera& camera = *scene->camera;
        const Matrix4 toWorld = InvertRigidMatrix4(camera.localMatrix);
        const Vector3 right(toWorld[0], toWorld[1], toWorld[2]), eye(toWorld[12], toWorld[13], toWorld[14]);
        // The pixels become a length on the near plane, which grows with distance over near
        // distance. A drag of 30 pixels in a view 320 wide is 0.09375 of the width, or 0.1875 *
        // halfWidth on the near plane; a point 10 times as far away moves 10 times that.
        const Vector3 expected = right * (c.dx / float(camera.viewport[2]) * 2.0f * camera.halfWidth *
                                          (startCentre - eye).Length() / camera.nearDistance);
        const Vector3 moved = (c.target == PatternT ? front->vertices[size_t(tool->capturedParticleIndex)]
                               : c.target == PinT   ? pin->GetPosition()
                                                    : light->GetPosition()) -
                              startPosition;
        // One percent of the expected length, plus a small fixed part so that the rows without
        // movement, where the expected length is 0, still have some room.
        EXPECT_LE((moved - expected).Length(), 0.01f * expected.Length() + 1e-3f)
            << moved.x << " " << moved.y << " " << moved.z << " / " << expected.x;
        std::vector<std::string> added;
        // The press selects what it hits and may add a selection step of its own, so those are
        // left out and the rest must be the move alone.
        for (size_t i = before; i < drape->editor.undoStack.size(); ++i)
            if (std::strcmp(drape->editor.undoStack[i]->ClassName(), "UnReSelection") != 0)
                added.push_back(drape->editor.undoStack[i]->ClassName());
        if (!c.record) {
            // GoogleTest evaluates the streamed message just when the check fails, so front() is
            // not called on an empty list.
            EXPECT_TRUE(added.empty()) << added.front();
        } else {
            ASSERT_EQ(added.size(), 1u);
            EXPECT_EQ(added[0], c.record);
        }
    }
}

TEST_F(PickingGL, ADropTargetsThePatternUnderItAndSelectsIt)
{
    const int records = SelectionRecords();
    EXPECT_EQ(scene->PickDropTarget(FrontPoint().x, FrontPoint().y), front);
    EXPECT_TRUE(front->IsSelected());
    EXPECT_EQ(SelectionRecords(), records + 1);
    // Already selected: the selection stays, no step.
    other->Select();
    EXPECT_EQ(scene->PickDropTarget(FrontPoint().x, FrontPoint().y), front);
    // Both patterns were selected before this drop. Had the drop selected its target afresh, the
    // other pattern would have lost its selection.
    EXPECT_TRUE(other->IsSelected());
    EXPECT_EQ(SelectionRecords(), records + 1);
    // Only the cloth is asked: the light gives nothing.
    EXPECT_EQ(scene->PickDropTarget(LightPoint().x, LightPoint().y), nullptr);
    EXPECT_EQ(scene->PickDropTarget(EmptyPoint().x, EmptyPoint().y), nullptr);
}

TEST_F(PickingGL, OnlyMeshesNoControllerDrivesAreFreeObjects)
{
    MatShape loose;
    // A mesh with a shape but no controller behind it, the counterpart to the skin's and the
    // cloth's meshes.
    MatMesh plain(&loose, nullptr, nullptr);
    ASSERT_FALSE(drape->Body().renderShape->meshes.empty());
    EXPECT_FALSE(drape->Body().renderShape->meshes[0]->IsFreeObject()); // the skin's
    ASSERT_NE(front->GetMatShape(0), nullptr);
    EXPECT_FALSE(front->GetMatShape(0)->IsFreeObject()); // the cloth's
    EXPECT_TRUE(plain.IsFreeObject());
}

TEST_F(PickingGL, APlainPressStartsANewPinGroup)
{
    for (int keys : {0, int(ViewKeyShift), int(ViewKeyCtrl)}) {
        SCOPED_TRACE(keys);
        const int before = PinGroupCounter;
        // Click passes Shift and Ctrl to the press handler as read from this state, so it must be
        // set before the call. The counter goes up by 1 without a modifier and stays put with
        // either one.
        HeldKeyState = keys;
        Click(Qt::LeftButton, EmptyPoint(), EmptyPoint());
        HeldKeyState = 0;
        EXPECT_EQ(PinGroupCounter, before + (keys == 0 ? 1 : 0));
    }
}

TEST_F(PickingGL, AClickThroughTheWindowSelectsThePatternWithOneStep)
{
    // As the platform delivers it: the scene makes its context current for
    // the pick inside the event.
    widget->doneCurrent();
    const int records = SelectionRecords();
    const QPoint at(int(std::lround(FrontPoint().x)), int(std::lround(FrontPoint().y)));
    // These go through the window as events, unlike Click, which calls the tool's handlers itself.
    // The whole path from the widget to the selection is therefore covered, including the step it
    // records.
    Press(Qt::LeftButton, at);
    Release(Qt::LeftButton, at);
    EXPECT_TRUE(front->Element::IsSelected());
    EXPECT_EQ(tool->GetPickedElement(), front);
    EXPECT_EQ(SelectionRecords(), records + 1);
    widget->makeCurrent();
}

TEST_F(PickingGL, SurfacePicksAndTheClothHover)
{
    int face = -1;
    Vector3 weights;
    EXPECT_EQ(tool->PickPatternSurface(FrontPoint(), &face, &weights, scene->camera), front);
    EXPECT_GE(face, 0);
    // Barycentric weights of the hit inside the face add up to 1, so they can be used directly to
    // blend the three corners.
    EXPECT_NEAR(weights.x + weights.y + weights.z, 1.0f, 1e-5f);
    EXPECT_EQ(tool->PickPatternSurface(EmptyPoint(), &face, &weights, scene->camera), nullptr);
    // The body behind the garment: its collision body, the skin.
    face = -1;
    // The result is the index of the collision body, with -1 for a miss. The garment lies in front
    // of the body at this point and must not stop the pick.
    EXPECT_EQ(tool->PickAvatarSurface(FrontPoint(), &face, &weights, scene->camera), 0);
    EXPECT_GE(face, 0);
    EXPECT_EQ(tool->PickAvatarSurface(EmptyPoint(), &face, &weights, scene->camera), -1);

    // The hover takes GL window points (y from the bottom).
    const auto gl = [&](const Vector2& p) {
        return Vector2(p.x, float(scene->camera->viewport[3]) - p.y);
    };
    // A vertex 40 places after the pinned one, which the pattern must have. The hover point is set
    // 2 pixels across and 1 down from it, so the method has to find a vertex near the point and
    // not exactly under it.
    const Vector2 vertex = WindowOf(front->vertices[size_t(pinVertex) + 40]);
    EXPECT_TRUE(tool->HoverClothVertex(gl(vertex + Vector2(2.0f, 1.0f)), scene->camera));
    EXPECT_TRUE(tool->hoverFlag);
    EXPECT_EQ(front->hoverFlag, 1);
    // The return value does not tell whether a vertex is hovered: leaving the cloth returns true
    // as well. That answer is in hoverFlag, which the tool and the pattern both keep and both must
    // clear.
    EXPECT_TRUE(tool->HoverClothVertex(gl(EmptyPoint()), scene->camera));
    EXPECT_FALSE(tool->hoverFlag);
    EXPECT_EQ(front->hoverFlag, 0);
    drape->garment->SetSimulating(false);
}

TEST_F(PickingGL, AWaitingGraphicGoesOnThePatternUnderTheClick)
{
    VstTest::AutoValueDialogs dialogs;
    QTemporaryDir folder;
    dialogs.file = folder.filePath(QStringLiteral("graphic.png"));
    // At 1000 dots per metre, 100 by 50 pixels measure 100 by 50 mm, which are the numbers
    // expected in the dialog call further down.
    QImage picture(100, 50, QImage::Format_RGB32);
    picture.fill(Qt::red);
    picture.setDotsPerMeterX(1000); // 1 pixel per mm
    picture.setDotsPerMeterY(1000);
    ASSERT_TRUE(picture.save(dialogs.file));
    QtView2D view2D(nullptr, &frame, &form);
    // The frame outlives the local 2D view, so its pointer must be cleared on every way out,
    // including an ASSERT that returns early. Declared after the view, this guard is destroyed
    // before it.
    struct Detach {
        VstTest::RecordingFrame& frame;
        ~Detach() { frame.view2D = nullptr; }
    } detach{frame};
    frame.view2D = &view2D;
    // Chooses the file through the scripted dialog and leaves the graphic waiting in the 2D view,
    // where the click in the 3D view picks it up.
    view2D.OnInsertPrintTexture();
    ASSERT_EQ(view2D.PrintTextureFile(), dialogs.file);
    drape->editor.SetToolMode(13);
    // The list may not exist before the first print, so a null pointer counts as 0.
    const size_t prints = front->printTextures ? front->printTextures->size() : 0;

    // A click beside the garment places nothing and keeps the tool waiting.
    widget->doneCurrent();
    const QPoint empty(4, 4);
    Press(Qt::LeftButton, empty);
    Release(Qt::LeftButton, empty);
    EXPECT_EQ(drape->editor.toolMode, 13);
    EXPECT_FALSE(dialogs.calls.join(' ').contains(QStringLiteral("rectangle")));

    const QPoint at(int(std::lround(FrontPoint().x)), int(std::lround(FrontPoint().y)));
    Press(Qt::LeftButton, at);
    Release(Qt::LeftButton, at);
    // The size is the picture's own, and the dialog was left with it unchanged. The check covers
    // the full call text, so a different title or size fails.
    EXPECT_TRUE(dialogs.calls.contains(QStringLiteral("rectangle Add Graphic 100 50 kept")))
        << dialogs.calls.join(", ").toStdString();
    // The point under the cursor is known before the dialog, which previews there.
    EXPECT_TRUE(dialogs.rectangleCentre.has_value());
    ASSERT_NE(front->printTextures, nullptr);
    EXPECT_EQ(front->printTextures->size(), prints + 1);
    EXPECT_EQ(drape->editor.toolMode, 19);
    widget->makeCurrent();
}

namespace {

// A raw fabric file of the reader's version whose front has the colour.
QString WriteFabricFile(const QString& path, const Vector3& colour, bool cut)
{
    Fabric written("Written");
    written.front->SetColor(colour);
    std::string record = VstTest::Written([&](FILE* f) { return written.Write(f); });
    // Cut before the record is wrapped, so the leading number stays whole and the reader gets as
    // far as the record, which then ends halfway: 200 bytes become 100.
    if (cut) record.resize(record.size() / 2);
    VstTest::Bytes bytes;
    bytes.U32(6).Text(record);
    return VstTest::WriteFile(path, bytes.data);
}

// The colour at a widget point, red less the larger of green and blue.
int Redness(const QImage& image, const Vector2& at)
{
    // White and greys give 0 whatever their brightness, pure red 255, and a green of 0, 200, 0
    // gives -200. Shading on a colourless cloth therefore hardly changes the value.
    const QColor c = image.pixelColor(int(std::lround(at.x)), int(std::lround(at.y)));
    return c.red() - std::max(c.green(), c.blue());
}

} // namespace

TEST_F(PickingGL, AFabricFileDroppedOnAPatternDressesItAndUndoTakesItOff)
{
    // The window's main frame (the fabric reader asks for it), and the
    // patterns under their editor, as the program keeps them.
    gLibrary.mainFrame = &frame;
    drape->editor.AddChild(front);
    drape->editor.AddChild(other);
    // Detaches the patterns and clears the global frame pointer on every way out. Both refer to
    // objects of this test, and an ASSERT may return before the end.
    struct Detach {
        Pattern* patterns[2];
        ~Detach()
        {
            for (Pattern* p : patterns) p->DetachFromParent();
            gLibrary.mainFrame = nullptr;
        }
    } detach{{front, other}};
    QTemporaryDir folder;
    const QString crimson =
        WriteFabricFile(folder.filePath(QStringLiteral("Crimson.fab")), Vector3(1.0f, 0.0f, 0.0f), false);
    const QString damaged =
        WriteFabricFile(folder.filePath(QStringLiteral("Damaged.fab")), Vector3(1.0f, 0.0f, 0.0f), true);
    // Drops take their data by reference, so a fresh object is made for each one and lives until
    // both events have been handled.
    auto drop = [&](const QString& path) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        return Drop(data);
    };
    auto loads = [&] {
        int n = 0;
        for (UnReFunction* r : drape->editor.undoStack)
            n += r && std::strcmp(r->ClassName(), "UnReLoadFabric") == 0;
        return n;
    };
    Fabric* before = front->GetFabric();
    const QImage plain = Frame();
    // The checks for red below mean something only if the cloth is not red to begin with.
    ASSERT_LT(Redness(plain, FrontPoint()), 30);
    const size_t listed = gLibrary.fabricList.size();
    widget->doneCurrent();

    // A damaged file: the reader says so, the pattern keeps its fabric.
    {
        VstTest::ScriptedMessages messages;
        // The drop counts as taken even though the file cannot be read: the failure is told by a
        // message and not by refusing the drop.
        EXPECT_TRUE(drop(damaged));
        ASSERT_EQ(messages.Shown().size(), 1u);
        EXPECT_EQ(messages.Shown()[0].text, QStringLiteral("Failed to load - corrupted File."));
    }
    EXPECT_EQ(front->GetFabric(), before);
    EXPECT_EQ(gLibrary.fabricList.size(), listed);
    EXPECT_EQ(loads(), 0);

    EXPECT_TRUE(drop(crimson));
    Fabric* loaded = front->GetFabric();
    ASSERT_NE(loaded, before);
    // The name comes from the file and not from the record, in which the fabric is called Written.
    EXPECT_EQ(loaded->GetFabricName(), QStringLiteral("Crimson"));
    EXPECT_EQ(other->GetFabric(), before); // only the selected pattern under the drop
    EXPECT_EQ(loads(), 1);
    EXPECT_GT(Redness(Frame(), FrontPoint()), 60);

    drape->editor.Undo();
    EXPECT_EQ(front->GetFabric(), before);
    // Compared with the picture from before the drop and not with a fixed value, so the light and
    // shading at that point cancel out.
    EXPECT_LT(std::abs(Redness(Frame(), FrontPoint()) - Redness(plain, FrontPoint())), 12);

    // The fabric list's item, by its place in the store, dresses it again.
    QMimeData item;
    // A drop from the list carries the fabric's index as decimal text. Undo took the fabric off
    // the pattern but left it in the library, so the index can still be looked up.
    item.setData(QString::fromLatin1(DropPayload::ItemMimeType()),
                 QByteArray::number(gLibrary.fabricLibrary.IndexOf(loaded)));
    EXPECT_TRUE(Drop(item));
    EXPECT_EQ(front->GetFabric(), loaded);
    // Nothing is read from a file this time, so the step is a change of fabric and not a load.
    EXPECT_STREQ(drape->editor.undoStack.back()->ClassName(), "UnReChangeFabric");
    EXPECT_GT(Redness(Frame(), FrontPoint()), 60);

    // Beside every pattern a fabric file, a picture and a list's fabric are
    // taken, say what they need, as the pattern window says it, and change
    // nothing.
    const QString picture = folder.filePath(QStringLiteral("Green.png"));
    QImage green(8, 8, QImage::Format_RGB32);
    green.fill(QColor(0, 200, 0));
    ASSERT_TRUE(green.save(picture));
    const struct {
        const char* name;
        QString file; // else the list's fabric
        const char* said;
    } beside[] = {
        {"fabric file", crimson, "Fabric must be placed on patterns."},
        {"picture", picture, "Texture must be placed on patterns."},
        {"list fabric", QString(), "Fabric must be placed on patterns."},
    };
    // The pattern wears the loaded fabric at this point, and the list row drops the earlier one,
    // so a fabric put on by mistake would show. The counts of undo steps and fabrics catch a file
    // that was loaded before the drop was turned down.
    for (const auto& c : beside) {
        SCOPED_TRACE(c.name);
        QMimeData data;
        if (c.file.isEmpty())
            data.setData(QString::fromLatin1(DropPayload::ItemMimeType()),
                         QByteArray::number(gLibrary.fabricLibrary.IndexOf(before)));
        else
            data.setUrls({QUrl::fromLocalFile(c.file)});
        const size_t steps = drape->editor.undoStack.size();
        const size_t fabrics = gLibrary.fabricList.size();
        VstTest::ScriptedMessages messages;
        EXPECT_TRUE(DropAt(data, EmptyPoint()));
        ASSERT_EQ(messages.Shown().size(), 1u);
        EXPECT_EQ(messages.Shown()[0].text, QString::fromLatin1(c.said));
        EXPECT_EQ(front->GetFabric(), loaded);
        EXPECT_EQ(drape->editor.undoStack.size(), steps);
        EXPECT_EQ(gLibrary.fabricList.size(), fabrics);
    }
    widget->makeCurrent();
}
