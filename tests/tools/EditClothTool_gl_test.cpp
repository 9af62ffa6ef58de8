// The box and lasso tools of 3D modes 13 to 16 on the real 3D window under
// Xvfb. The scene, seen from 600 mm in front in a 240 x 180 view: a front
// layer of 200 mm square at z = 0 over a wider back layer at z = -60 that
// runs out of the view to the right; above them a small square behind a
// quad of the avatar; below them a strip seen edge-on (a silhouette only).
// Two front particles are pinned. Judged in the model, in the undo steps,
// by the depth reads the GL sees and in the painted frames.
#include <GL/glew.h>

#include "cloth/ClothControllerFixture.h"

#include "core/ViewControlSettings.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "graphics/MatShape.h"
#include "scene/Camera.h"
#include "scene/Transformer3D.h"
#include "sewing/Pin.h"
#include "support/NavigationBindings.h"
#include "support/RecordingFrame.h"
#include "support/SceneWindow.h"
#include "tools/AvatarToolFactory.h"
#include "tools/AvatarWindowEditClothWindowAction.h"
#include "undo/UnReChangePinList.h"
#include "undo/UnReSelection.h"
#include "view/QtView3D.h"
#include "view/View3DWidget.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QKeyEvent>
#include <QOpenGLContext>
#include <QTest>

#include <dlfcn.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

using namespace Sartorine;

// Depth reads made while counting is on, through a definition that takes
// the library's place in this executable.
namespace {
// The counter runs all the time and is never reset by the hook. A test sets it to 0 right before
// the release it measures, so reads made by earlier frames don't count.
int gDepthReads = 0;
} // namespace

// It needs C linkage and a place outside the unnamed namespace: with internal linkage the loader
// could not bind other callers of glReadPixels to it.
extern "C" void glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format,
                             GLenum type, void* data)
{
    using ReadPixels = void (*)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*);
    // RTLD_NEXT looks up the definition that comes after this one in the search order, which is
    // the real one. A plain lookup by name could find this function again and recurse without end.
    static const auto next = reinterpret_cast<ReadPixels>(dlsym(RTLD_NEXT, "glReadPixels"));
    // Counts calls, not pixels: one read of the whole view adds 1, and a read per particle would
    // add one for each.
    if (format == GL_DEPTH_COMPONENT) ++gDepthReads;
    next(x, y, width, height, format, type, data);
}

namespace {

constexpr int kEditWidth = 240;
constexpr int kEditHeight = 180;
using Key = AvatarWindowEditClothWindowAction::Particle;

// A quad of the avatar in the plane z = -120, x and y within +-60 about
// (0, 160).
class AvatarQuad : public SceneObject {
public:
    void Draw(int pass, cwc::glShader*) override
    {
        // Drawn in a single pass, so the quad enters the frame once however many passes the scene
        // makes.
        if (pass == PassOpaque) Emit();
    }
    void DrawForPicking(bool) override { Emit(); }
    static void Emit()
    {
        // The corners run counter-clockwise as seen from the eye at z = 600, so the quad turns its
        // front face to the viewer.
        glBegin(GL_QUADS);
        glVertex3f(-60, 100, -120);
        glVertex3f(60, 100, -120);
        glVertex3f(60, 220, -120);
        glVertex3f(-60, 220, -120);
        glEnd();
    }
};

// Each channel may differ by up to 11 from (149, 170, 155), which leaves room for blending and
// rounding.
bool IsWire(const QColor& c) { return std::abs(c.red() - 149) < 12 && std::abs(c.green() - 170) < 12 && std::abs(c.blue() - 155) < 12; }
// Judged by how far green leads, not by a fixed colour. The wireframe's green leads its red by
// only 170 - 149 = 21, so it is not taken for a mark.
bool IsGreenMark(const QColor& c) { return c.green() > c.red() + 60 && c.green() > c.blue() + 60; }
// A pin's point, plain (218, 88, 90) or selected (240, 156, 64).
bool IsPinColour(const QColor& c) { return c.red() > 200 && c.green() < 175 && c.blue() < 110; }

// Joins a garment with a real scene window. SetUp goes from patterns to controller, render shapes,
// scene nodes, window and camera, and pins come last; TearDown takes the nodes out of the scene
// before the window closes and deletes them after it. The global state it changes is saved first
// and given back at the end.
class EditClothGL : public VstTest::ClothGarment, protected VstTest::SceneWindow {
protected:
    void SetUp() override
    {
        // A GL context still current on this thread is let go first, so the garment is not built
        // inside a context that belongs to another window.
        if (QOpenGLContext* current = QOpenGLContext::currentContext()) current->doneCurrent();
        ClothGarment::SetUp();
        bindings = std::make_unique<VstTest::NavigationBindings>(0);
        savedFrame = gLibrary.mainFrame;
        savedMode = gLibrary.actionMode3D;
        savedAvatar = gLibrary.avatar.root;
        savedCounter = PinGroupCounter;
        gLibrary.actionMode3D = 0;

        // The order in which the patterns are made gives their index in the garment: front 0, back
        // 1, hidden 2, strip 3. The particle keys in the tests are written with these numbers.
        front = Grid(10, 10, 20.0f, Vector2(-100, -100));
        back = Grid(25, 10, 20.0f, Vector2(-100, -100));
        Lift(back, -60.0f);
        // Its centre (0, 150, -200) is hidden by the avatar alone. The ray from the eye at z = 600
        // passes the quad's plane at y = 150 * 720 / 800 = 135, within 100 to 220, but the front
        // layer's plane at y = 112.5, above its edge at 100.
        hidden = Grid(2, 2, 20.0f, Vector2(-20, 130));
        Lift(hidden, -200.0f);
        // In the plane x = 0, which holds the eye: drawn as a line only.
        strip = Grid(4, 1, 20.0f, Vector2(0, 0));
        for (uint32_t v = 0; v < strip->Mesh3D::vertexCount; ++v) {
            const Vector3 q = strip->Mesh3D::vertices[v];
            // Grid x becomes depth and grid y becomes height: x from 0 to 80 gives z from -40 to
            // 40, and y from 0 to 20 gives y from -190 to -170. Vertex 9, the last of the second
            // row of five, lands at (0, -170, 40).
            strip->Mesh3D::vertices[v] = Vector3(0.0f, -190.0f + q.y, q.x - 40.0f);
        }
        NewController();
        cloth->displayMode = 9;
        Build();
        ASSERT_TRUE(cloth->HasSimulationData());
        for (Pattern* p : cloth->patterns) p->BuildVertexTriangleLists();
        cloth->RebuildRenderShapes(true);
        cloth->running = false;
        gLibrary.currentClothController = cloth.get();
        // The keys {0, F(i, j)} used throughout hold only if the front layer is pattern 0, so the
        // setup stops here if it is not.
        ASSERT_EQ(cloth->IndexOfPattern(front), 0);

        // The fixture owns this node and deletes it in TearDown. The quad hung on it is a member
        // of the fixture, so it outlives the node.
        avatarRoot = new Transformer3D;
        avatarRoot->AddSceneObject(&quad);
        gLibrary.avatar.root = avatarRoot;

        OpenSceneWindow(frame, kEditWidth, kEditHeight);
        gLibrary.mainFrame = &frame;
        scene->root->AddChild(cloth->renderNode);
        // The garment's own draws (pins, marks) come from its controller.
        scene->root->AddController(cloth.get());
        scene->root->AddChild(avatarRoot);
        scene->root->UpdateWorldMatrix();
        // Has to be set before a test enters a mode, because the scene gets its tools from this
        // factory.
        scene->SetToolFactory(&AvatarToolFactory::Instance());
        ASSERT_TRUE(ShowSceneWindow());
        // The look-at matrix takes world points to the eye; the camera keeps its own placement in
        // the world, which is the inverse.
        scene->camera->SetLocalMatrix(InvertRigidMatrix4(
            MakeLookAtMatrix(Vector3(0, 0, 600), Vector3(), Vector3(0, 1, 0))));
        scene->camera->targetPoint = Vector3();
        Frame();
        // The tests turn GL window points into widget points by flipping y with kEditHeight alone.
        // That holds only while one widget pixel is one viewport pixel, which these two lines make
        // sure of.
        ASSERT_EQ(scene->camera->viewport[2], kEditWidth);
        ASSERT_EQ(scene->camera->viewport[3], kEditHeight);
        PinPreset();
    }
    void TearDown() override
    {
        HeldKeyState = HeldButtonState = 0;
        // The tool is deleted outside any paint event, so the context is made current by hand. The
        // widget is null when SetUp stopped before the window was opened.
        if (widget) widget->makeCurrent();
        // Deleted here, while garment and scene still exist, and set to null so that closing the
        // window does not meet a dangling tool.
        delete scene->currentAction;
        scene->currentAction = nullptr;
        if (cloth) {
            cloth->RemoveAllPins(false);
            scene->root->RemoveController(cloth.get());
            // The render node leaves the scene before the window closes, since it is deleted
            // separately further down. A node still attached there would have two owners.
            cloth->renderNode->DetachFromParent();
        }
        avatarRoot->DetachFromParent();
        CloseSceneWindow();
        gLibrary.mainFrame = savedFrame;
        gLibrary.currentClothController = nullptr;
        // The library's avatar pointer goes back to the saved root before the node it pointed to
        // is deleted.
        gLibrary.avatar.root = savedAvatar;
        delete avatarRoot;
        if (cloth) {
            delete cloth->renderNode;
            cloth->renderNode = nullptr;
        }
        // Undo steps are dropped while the patterns and the controller they were recorded on are
        // still there.
        editor.ClearUndoStack();
        bindings->Restore();
        gLibrary.actionMode3D = savedMode;
        PinGroupCounter = savedCounter;
        ClothGarment::TearDown();
    }

    static void Lift(Pattern* p, float z)
    {
        // Sets the depth, it does not add to it, so a second call with the same z changes nothing.
        for (uint32_t v = 0; v < p->Mesh3D::vertexCount; ++v) p->Mesh3D::vertices[v].z = z;
    }
    // Front vertex (i, j) of the 11 x 11 grid.
    static uint32_t F(int i, int j) { return uint32_t(j * 11 + i); }
    // The pins of the fixture, and nothing else, selected or pinned.
    void PinPreset()
    {
        // May be called again in the middle of a test: it first removes what the case before left
        // behind, so two calls don't pile up pins.
        cloth->RemoveAllPins(false);
        cloth->ClearClothSelection();
        // (4, 4) lies at (-20, -20) and (5, 5) at (0, 0), as vertex i sits at -100 + 20 * i. New
        // pins leave their particles selected, hence the second clearing of the selection below.
        cloth->CreatePinsForSelection({{0, F(4, 4)}, {0, F(5, 5)}});
        gLibrary.DeselectAll();
        cloth->ClearClothSelection();
        // Comes last, so that the steps recorded while making the preset don't count among those a
        // test expects.
        editor.ClearUndoStack();
        ASSERT_TRUE(cloth->IsVertexPinned({0, F(4, 4)}));
    }
    // GL window point of a world point.
    Vector2 Win(const Vector3& p) const { return scene->camera->WorldToWindow(p); }
    QPoint WidgetPoint(const Vector3& p) const
    {
        // GL counts y from the bottom and the widget from the top: in the 180 pixel view a window
        // y of 140 becomes 40.
        const Vector2 w = Win(p);
        return QPoint(int(std::lround(w.x)), int(std::lround(kEditHeight - w.y)));
    }
    AvatarWindowEditClothWindowAction* Enter(int mode)
    {
        scene->SetActionMode(mode);
        auto* tool = dynamic_cast<AvatarWindowEditClothWindowAction*>(scene->currentAction);
        // A function that returns a value cannot use the ASSERT macros, so a wrong tool is only
        // reported here and null is returned. Callers check for null before they go on.
        EXPECT_NE(tool, nullptr);
        return tool;
    }
    // A band over the world box (GL window corners), released through the
    // tool's dispatch with the keys held.
    void ReleaseBand(AvatarWindowEditClothWindowAction* tool, const Vector2& a, const Vector2& b,
                     bool shift, bool ctrl)
    {
        // Sets the tool to the state a press and drag would leave, without mouse events, so a band
        // can have exact corners. The band takes GL points, with y up; the press and last points
        // below take widget points, with y down.
        tool->band.Start(a);
        tool->band.Drag(b);
        tool->bandDrag = true;
        tool->hoverFlag = false;
        tool->shiftHeld = shift;
        tool->ctrlHeld = ctrl;
        // A drag, not a click.
        tool->pressPoint = Vector2(a.x, float(kEditHeight) - a.y);
        tool->lastPoint = Vector2(b.x, float(kEditHeight) - b.y);
        // The button is held during the dispatch and both states are cleared after it, so that no
        // key of one case leaks into the next.
        HeldButtonState = ViewButtonLeft;
        HeldKeyState = (shift ? ViewKeyShift : 0) | (ctrl ? ViewKeyCtrl : 0);
        const Vector2 at(b.x, float(kEditHeight) - b.y);
        const AvatarWindowAction::Points points = {at.x, at.y, at.x, at.y};
        int cursor = 0;
        AvatarWindowAction::DispatchMouseRelease(tool, at, points, cursor);
        HeldButtonState = HeldKeyState = 0;
    }
    template <class Record> int Count() const
    {
        int n = 0;
        // The cast gives null for a step of another kind, so the comparison adds 1 or 0.
        for (UnReFunction* r : editor.undoStack) n += dynamic_cast<Record*>(r) != nullptr;
        return n;
    }
    // Every particle of every pattern.
    std::set<Key> All() const
    {
        std::set<Key> all;
        for (size_t i = 0; i < cloth->patterns.size(); ++i)
            for (uint32_t v = 0; v < cloth->patterns[i]->Mesh3D::vertexCount; ++v) all.insert({int(i), v});
        return all;
    }
    // The front particles within the box of world corners (x0, y0), (x1, y1).
    std::set<uint32_t> FrontIn(float x0, float y0, float x1, float y1) const
    {
        std::set<uint32_t> out;
        for (uint32_t v = 0; v < front->Mesh3D::vertexCount; ++v) {
            const Vector3 p = front->Mesh3D::vertices[v];
            // The bounds are inclusive and compared with model positions, with no projection or
            // visibility. A box from -30 to 30 holds the vertices at -20, 0 and 20 each way, nine
            // in total.
            if (p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1) out.insert(v);
        }
        return out;
    }
    std::set<uint32_t> Pinned(Pattern* p) const
    {
        std::set<uint32_t> out;
        // The index is looked up on each call, so the answer follows the garment's present order
        // of patterns.
        const int k = cloth->IndexOfPattern(p);
        for (uint32_t v = 0; v < p->Mesh3D::vertexCount; ++v)
            if (cloth->IsVertexPinned({k, v})) out.insert(v);
        return out;
    }

    Pattern* front = nullptr;
    Pattern* back = nullptr;
    Pattern* hidden = nullptr;
    Pattern* strip = nullptr;
    // A member handed to the scene by address; TearDown removes the node that refers to it before
    // the fixture goes.
    AvatarQuad quad;
    Transformer3D* avatarRoot = nullptr;
    VstTest::RecordingFrame frame;
    std::unique_ptr<VstTest::NavigationBindings> bindings;
    MainFrameBase* savedFrame = nullptr;
    Transformer3D* savedAvatar = nullptr;
    int savedMode = 0;
    int savedCounter = 0;
};

} // namespace

TEST_F(EditClothGL, OnlyParticlesThatCanBeSeenStayInTheBand)
{
    AvatarWindowEditClothWindowAction* tool = Enter(13);
    ASSERT_NE(tool, nullptr);
    const int f = 0, b = 1, h = 2, s = 3;
    // The back grid has 26 vertices a row. Column 5 is at x = 0, right behind the front layer's
    // centre. Column 13 is at x = 160 and is seen past the front layer, since its ray crosses z =
    // 0 at 160 * 600 / 660 = 145, beyond the edge at 100. Column 25 is at x = 400.
    const uint32_t backCentre = 5 * 26 + 5, backBeside = 5 * 26 + 13, backOut = 5 * 26 + 25;
    struct Case {
        const char* name;
        Vector2 lo, hi; // the band, GL window pixels
        bool avatarShown;
        Key particle;
        // What the filter should do with this one particle; the others in the set are not judged
        // by the case.
        bool kept;
    } cases[] = {
        {"front layer", {0, 0}, {kEditWidth, kEditHeight}, true, {f, F(5, 5)}, true},
        {"back layer at the same pixel", {0, 0}, {kEditWidth, kEditHeight}, true, {b, backCentre}, false},
        {"back layer beside the front", {0, 0}, {kEditWidth, kEditHeight}, true, {b, backBeside}, true},
        {"behind the avatar", {0, 0}, {kEditWidth, kEditHeight}, true, {h, 4}, false},
        {"the avatar hidden", {0, 0}, {kEditWidth, kEditHeight}, false, {h, 4}, true},
        {"a silhouette only", {0, 0}, {kEditWidth, kEditHeight}, true, {s, 9}, true},
        {"outside the viewport, band beyond it", {kEditWidth / 2.0f, -50}, {kEditWidth + 200.0f, kEditHeight + 50.0f}, true, {b, backOut}, false},
        {"inside, band half beyond the viewport", {kEditWidth / 2.0f, -50}, {kEditWidth + 200.0f, kEditHeight + 50.0f}, true, {b, backBeside}, true},
        {"outside the band's bounds", {kEditWidth / 2.0f, -50}, {kEditWidth + 200.0f, kEditHeight + 50.0f}, true, {f, F(1, 5)}, false},
    };
    // The table rests on where these particles fall in the view. If the camera or the layers
    // change, these checks fail first, before a case can pass or fail for the wrong reason.
    const Vector2 stripAt = Win(strip->Mesh3D::vertices[9]);
    ASSERT_GT(stripAt.y, 2.0f) << "the strip is in view";
    ASSERT_GT(Win(back->Mesh3D::vertices[backOut]).x, float(kEditWidth)) << "the back layer runs out of view";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No frame is painted between this switch and the filter, so the answer has to follow the
        // flag as it is now and not the last painted picture.
        avatarRoot->shown = c.avatarShown;
        tool->band.kind = SelectingTool3D::Box;
        tool->band.Start(c.lo);
        tool->band.Drag(c.hi);
        // The filter is called directly, outside a paint event, and its depth read needs the
        // window's context to be current.
        widget->makeCurrent();
        std::set<Key> set = All();
        // The filter takes particles out of the set it is given. The particle must be in it
        // beforehand, or its absence afterwards would prove nothing.
        ASSERT_TRUE(set.count(c.particle));
        tool->FilterVisibleParticles(set);
        EXPECT_EQ(set.count(c.particle), c.kept ? 1u : 0u);
        tool->band.Clear();
    }
    avatarRoot->shown = true;

    // Over the front layer's centre, every front particle is kept and no
    // back one: the layers overlap there.
    tool->band.Start(Win(Vector3(-50, -50, 0)));
    tool->band.Drag(Win(Vector3(50, 50, 0)));
    // Goes in with 49 front particles (-60 to 60 in steps of 20) and 25 back ones (-40 to 40), and
    // 25 front ones should remain. The back ones project to at most 40 * 600 / 660 = 36, inside
    // the band's 50, so only the front layer can rule them out.
    std::set<Key> centre;
    for (uint32_t v : FrontIn(-60, -60, 60, 60)) centre.insert({f, v});
    for (uint32_t v = 0; v < back->Mesh3D::vertexCount; ++v)
        if (std::fabs(back->Mesh3D::vertices[v].x) < 60 && std::fabs(back->Mesh3D::vertices[v].y) < 60) centre.insert({b, v});
    std::set<Key> wanted;
    for (uint32_t v : FrontIn(-45, -45, 45, 45)) wanted.insert({f, v});
    widget->makeCurrent();
    tool->FilterVisibleParticles(centre);
    EXPECT_EQ(centre, wanted);
}

TEST_F(EditClothGL, OneDepthReadServesAWholeRelease)
{
    AvatarWindowEditClothWindowAction* tool = Enter(14);
    ASSERT_NE(tool, nullptr);
    ASSERT_EQ(tool->band.kind, SelectingTool3D::Lasso);
    // A lasso of 200 points round the front layer's centre.
    tool->band.Start(Win(Vector3(60, 0, 0)));
    // The points follow in steps of 1.8 degrees on a circle of 60 mm, beginning at the start
    // point's angle of 0. The last one stops a step short of it, so closing the outline is left to
    // the lasso.
    for (int k = 1; k < 200; ++k) {
        const float a = 6.2831853f * float(k) / 200.0f;
        tool->band.Drag(Win(Vector3(60.0f * std::cos(a), 60.0f * std::sin(a), 0)));
    }
    // Asks for a lower bound, not for 200 points, so the band is free to leave out points that lie
    // close together.
    ASSERT_GT(tool->band.outline.size(), 50u);
    // Taken before the release, which empties the band.
    const Vector2 end = tool->band.currentPoint;
    // Reset after the band is drawn, so the count covers the release and nothing before it.
    gDepthReads = 0;
    HeldButtonState = ViewButtonLeft;
    // A press point far from the release point, so the release counts as a drag.
    tool->pressPoint = Vector2(0, 0);
    tool->lastPoint = Vector2(end.x, float(kEditHeight) - end.y);
    tool->bandDrag = true;
    tool->hoverFlag = false;
    const Vector2 at(end.x, float(kEditHeight) - end.y);
    const AvatarWindowAction::Points points = {at.x, at.y, at.x, at.y};
    int cursor = 0;
    EXPECT_TRUE(AvatarWindowAction::DispatchMouseRelease(tool, at, points, cursor));
    HeldButtonState = 0;
    EXPECT_EQ(gDepthReads, 1);
    // The disc's free front particles, none of the pinned two.
    std::set<uint32_t> disc;
    for (uint32_t v = 0; v < front->Mesh3D::vertexCount; ++v) {
        const Vector3 p = front->Mesh3D::vertices[v];
        // The limit of 55 stays clear of the outline at 60. Vertices such as (40, 40), 56.6 from
        // the centre, or (60, 0), right on the line, may go either way, so they are not demanded
        // here but the 62 below allows them. The next ones out, at 63.2, must not be selected.
        if (p.x * p.x + p.y * p.y < 55.0f * 55.0f && !front->IsVertexPinned(v)) disc.insert(v);
    }
    for (uint32_t v : front->selectedParticles) EXPECT_LT(front->Mesh3D::vertices[v].Length(), 62.0f) << v;
    for (uint32_t v : disc) EXPECT_TRUE(front->IsParticleSelected(v)) << v;
    EXPECT_TRUE(back->selectedParticles.empty());
    EXPECT_TRUE(tool->band.IsEmpty());

    // Escape mid-band drops it: the release reads nothing and changes nothing.
    tool->band.Start(Win(Vector3(-80, -80, 0)));
    tool->band.Drag(Win(Vector3(80, 80, 0)));
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // The key is handed straight to the tool, so the flag that an earlier event may have left set
    // is cleared by hand.
    tool->handled = false;
    EXPECT_TRUE(tool->KeyPress(&escape, cursor));
    EXPECT_TRUE(tool->band.IsEmpty());
    const std::set<uint32_t> before = front->selectedParticles;
    const size_t steps = editor.undoStack.size();
    gDepthReads = 0;
    HeldButtonState = ViewButtonLeft;
    AvatarWindowAction::DispatchMouseRelease(tool, at, points, cursor);
    HeldButtonState = 0;
    // With an empty band there is nothing to filter, so not even the one depth read is made.
    EXPECT_EQ(gDepthReads, 0);
    EXPECT_EQ(front->selectedParticles, before);
    EXPECT_EQ(editor.undoStack.size(), steps);
}

TEST_F(EditClothGL, TheReleaseSelectsOrPinsByTheKeys)
{
    // A box over front vertices 4 to 6 each way; (4, 4) and (5, 5) are
    // pinned, (6, 6) is selected before the band when the case says so.
    const std::set<uint32_t> box = FrontIn(-30, -30, 30, 30);
    ASSERT_EQ(box.size(), 9u);
    const std::set<uint32_t> pins{F(4, 4), F(5, 5)};
    std::set<uint32_t> free;
    for (uint32_t v : box)
        if (!pins.count(v)) free.insert(v);
    const std::set<uint32_t> none;
    // (6, 6) is selected beforehand and toggling takes it out again, which leaves six of the seven
    // free particles.
    const std::set<uint32_t> freeButOne = [&] {
        std::set<uint32_t> s = free;
        s.erase(F(6, 6));
        return s;
    }();
    struct Case {
        const char* name;
        int mode;
        bool shift, ctrl;
        bool preselected;
        std::set<uint32_t> selected, pinned;
        // The expected number of undo steps of each kind. A release that changes nothing must
        // record nothing, as the case with Ctrl over nothing selected shows.
        int selectionSteps, pinSteps;
    } cases[] = {
        {"select: toggles", 13, false, false, true, freeButOne, pins, 1, 0},
        {"select with Shift: toggles", 13, true, false, false, free, pins, 1, 0},
        {"select with both: adds", 13, true, true, true, free, pins, 1, 0},
        {"select with Ctrl: removes", 13, false, true, true, none, pins, 1, 0},
        {"select with Ctrl over nothing selected: no step", 13, false, true, false, none, pins, 0, 0},
        // New pins leave their particles selected.
        {"pin: pins the free ones", 15, false, false, false, free, box, 0, 1},
        {"pin with both: the same", 15, true, true, false, free, box, 0, 1},
        {"pin with Shift: toggles", 15, true, false, false, free, free, 0, 1},
        {"pin with Ctrl: unpins", 15, false, true, false, none, none, 0, 1},
    };
    const Vector2 lo = Win(Vector3(-30, -30, 0)), hi = Win(Vector3(30, 30, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AvatarWindowEditClothWindowAction* tool = Enter(c.mode);
        ASSERT_NE(tool, nullptr);
        // Called after the mode is entered, so a step recorded by entering it would be dropped
        // too.
        PinPreset();
        // Written straight into the pattern and not through a selection call, so the preselection
        // leaves no undo step to be counted.
        if (c.preselected) front->selectedParticles = {F(6, 6)};
        ReleaseBand(tool, lo, hi, c.shift, c.ctrl);
        std::set<uint32_t> selected;
        for (uint32_t v : front->selectedParticles) selected.insert(v);
        EXPECT_EQ(selected, c.selected);
        std::set<uint32_t> pinnedInBox;
        for (uint32_t v : Pinned(front))
            if (box.count(v)) pinnedInBox.insert(v);
        EXPECT_EQ(pinnedInBox, c.pinned);
        EXPECT_TRUE(back->selectedParticles.empty());
        EXPECT_TRUE(Pinned(back).empty());
        EXPECT_EQ(Count<UnReSelection>(), c.selectionSteps);
        EXPECT_EQ(Count<UnReChangePinList>(), c.pinSteps);
        // The total must match as well, which rules out a step of some third kind.
        EXPECT_EQ(editor.undoStack.size(), size_t(c.selectionSteps + c.pinSteps));
        // Puts the mode back, so the next case enters its own from 0 even when it is the same one.
        gLibrary.actionMode3D = 0;
    }
    // Pin mode with Ctrl over free particles only removes nothing.
    AvatarWindowEditClothWindowAction* tool = Enter(15);
    PinPreset();
    // The band covers the four free particles at 60 and 80 each way, and the two pins lie outside
    // it. Ctrl must neither pin the four nor touch the pins elsewhere.
    ReleaseBand(tool, Win(Vector3(50, 50, 0)), Win(Vector3(90, 90, 0)), false, true);
    EXPECT_EQ(Pinned(front), pins);
}

TEST_F(EditClothGL, HoverPressesPickAndQAndEscapeKeys)
{
    AvatarWindowEditClothWindowAction* tool = Enter(13);
    ASSERT_NE(tool, nullptr);
    // Entering the tool must leave the garment's display mode as the fixture set it.
    EXPECT_EQ(cloth->displayMode, 9);
    // Hovering a free front vertex marks it; a press there starts no band
    // and shows the hovered cursor.
    const QPoint onVertex = WidgetPoint(front->Mesh3D::vertices[F(7, 7)]);
    Move(onVertex);
    EXPECT_TRUE(tool->hoverFlag);
    EXPECT_EQ(front->hoveredVertex, int(F(7, 7)));
    EXPECT_EQ(scene->cursorKind, 47);
    Press(Qt::LeftButton, onVertex);
    EXPECT_TRUE(tool->band.IsEmpty());
    EXPECT_FALSE(tool->bandDrag);
    Release(Qt::LeftButton, onVertex);
    // Over empty space a press starts the band, which grows with the moves.
    const QPoint empty(10, 10);
    Move(empty);
    EXPECT_FALSE(tool->hoverFlag);
    EXPECT_EQ(scene->cursorKind, 39);
    Press(Qt::LeftButton, empty);
    EXPECT_EQ(tool->band.outline.size(), 1u);
    Move(empty + QPoint(30, 30));
    // From x = 10 the move by 30 ends at 40. The x is the same in widget and GL points; only y is
    // flipped.
    EXPECT_EQ(tool->band.currentPoint.x, 40.0f);
    // Escape drops it; the release changes nothing.
    const size_t steps = editor.undoStack.size();
    const std::set<uint32_t> selected = front->selectedParticles;
    // Sent through the window, so the key's way from the window to the tool is covered too, not
    // just the tool's own handler.
    QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
    EXPECT_TRUE(tool->band.IsEmpty());
    Release(Qt::LeftButton, empty + QPoint(30, 30));
    EXPECT_EQ(editor.undoStack.size(), steps);
    EXPECT_EQ(front->selectedParticles, selected);

    // Q: with a picked pattern and selected particles they are pinned and
    // the new pin is picked; without selected particles nothing happens; on
    // a picked pin the selected pins go.
    auto pressQ = [&] {
        QKeyEvent q(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier);
        int cursor = 0;
        tool->handled = false;
        return tool->KeyPress(&q, cursor);
    };
    gLibrary.DeselectAll();
    tool->SetPickedId(front->id);
    front->selectedParticles.clear();
    EXPECT_FALSE(pressQ());
    EXPECT_EQ(Pinned(front).size(), 2u);
    front->selectedParticles = {F(8, 8), F(8, 9)};
    // Picked again, so that this press starts from the same pick as the first one and differs from
    // it only in the selected particles.
    tool->SetPickedId(front->id);
    EXPECT_TRUE(pressQ());
    EXPECT_TRUE(cloth->IsVertexPinned({0, F(8, 8)}));
    EXPECT_TRUE(cloth->IsVertexPinned({0, F(8, 9)}));
    EXPECT_EQ(Pinned(front).size(), 4u);
    Pin* made = cloth->FindPinAtParticle({0, F(8, 8)});
    ASSERT_NE(made, nullptr);
    // The pick has moved from the pattern to the new pin, which is what lets the next Q act on
    // pins.
    EXPECT_EQ(tool->pickedId, made->id);
    gLibrary.DeselectAll();
    // Only one of the two new pins is selected. That (8, 9) stays pinned below shows that each
    // particle got a pin of its own.
    made->Select();
    EXPECT_TRUE(pressQ());
    EXPECT_FALSE(cloth->IsVertexPinned({0, F(8, 8)}));
    EXPECT_TRUE(cloth->IsVertexPinned({0, F(8, 9)}));
}

TEST_F(EditClothGL, BoxesDraggedWithTheMouseSelectAndPinWhatTheGrabShows)
{
    // From empty space above and left of the front layer to inside it.
    const QPoint from = WidgetPoint(Vector3(-150, 150, 0));
    const QPoint to = WidgetPoint(Vector3(30, -30, 0));
    // Holds 7 by 7 front particles, x from -100 to 20 and y from -20 to 100. Both preset pins are
    // among them, so 47 are left to be selected.
    const std::set<uint32_t> inside = FrontIn(-150, -30, 30, 150);
    std::set<uint32_t> wanted;
    for (uint32_t v : inside)
        if (!front->IsVertexPinned(v)) wanted.insert(v);
    auto drag = [&] {
        Move(from);
        Press(Qt::LeftButton, from);
        // The offset is multiplied before it is divided, so the fourth move ends exactly on the
        // release point.
        for (int k = 1; k <= 4; ++k) Move(from + (to - from) * k / 4);
        Release(Qt::LeftButton, to);
    };
    // Pixels of a kind inside and outside the box on the front layer.
    const QRect boxRect = QRect(from, to).normalized();
    const QRect frontRect = QRect(WidgetPoint(Vector3(-100, 100, 0)), WidgetPoint(Vector3(100, -100, 0))).normalized();
    auto count = [&](const QImage& image, bool (*kind)(const QColor&), bool inBox) {
        int n = 0;
        for (int y = frontRect.top() + 2; y < frontRect.bottom() - 2; ++y)
            for (int x = frontRect.left() + 2; x < frontRect.right() - 2; ++x) {
                // A strip of 3 pixels on either side of the box edge counts as neither inside nor
                // outside, because marks and lines there may reach across it.
                const bool in = boxRect.adjusted(3, 3, -3, -3).contains(x, y);
                const bool out = !boxRect.adjusted(-3, -3, 3, 3).contains(x, y);
                if ((inBox && in) || (!inBox && out)) n += kind(image.pixelColor(x, y));
            }
        return n;
    };

    ASSERT_NE(Enter(13), nullptr);
    drag();
    std::set<uint32_t> selected(front->selectedParticles.begin(), front->selectedParticles.end());
    EXPECT_EQ(selected, wanted);
    EXPECT_TRUE(back->selectedParticles.empty());
    // The small square projects into the box too; it stays unselected because the avatar's quad
    // and the front layer hide it.
    EXPECT_TRUE(hidden->selectedParticles.empty());
    EXPECT_EQ(Count<UnReSelection>(), 1);
    const QImage selectedFrame = Frame();
    // Keeps the frame for a look by eye when the variable is set; the checks don't depend on it.
    if (qEnvironmentVariableIsSet("VST_DUMP")) selectedFrame.save("/tmp/band3d_selected.png");
    EXPECT_GT(count(selectedFrame, IsWire, false), 20) << "the green-grey wireframe";
    EXPECT_GT(count(selectedFrame, IsGreenMark, true), 50) << "selection marks inside the box";
    EXPECT_EQ(count(selectedFrame, IsGreenMark, false), 0) << "and none outside";

    gLibrary.DeselectAll();
    editor.ClearUndoStack();
    ASSERT_NE(Enter(15), nullptr);
    const std::set<uint32_t> pinsBefore = Pinned(front);
    // The two preset pins already paint pixels of this colour in the box, so the new pins are
    // judged by the increase over this count.
    const int pinPixelsBefore = count(Frame(), IsPinColour, true);
    drag();
    std::set<uint32_t> pinnedNow = Pinned(front);
    for (uint32_t v : inside) EXPECT_TRUE(pinnedNow.count(v)) << v;
    EXPECT_TRUE(Pinned(back).empty());
    EXPECT_EQ(Count<UnReChangePinList>(), 1);
    EXPECT_EQ(editor.undoStack.size(), 1u);
    // The marks of the new pins' particles would cover their points.
    cloth->ClearClothSelection();
    const QImage pinnedFrame = Frame();
    if (qEnvironmentVariableIsSet("VST_DUMP")) pinnedFrame.save("/tmp/band3d_pinned.png");
    EXPECT_GT(count(pinnedFrame, IsPinColour, true), pinPixelsBefore + 30);
    editor.Undo();
    EXPECT_EQ(Pinned(front), pinsBefore);
    // Two pixels of slack for the repainted frame; the pins themselves were compared exactly
    // above.
    EXPECT_LE(count(Frame(), IsPinColour, true), pinPixelsBefore + 2);
}

// The six commands of the selection and pinning buttons reach their tools,
// connected as the main window connects them; without a garment they leave
// the tool as it is. A box dragged with the tool a command chose selects or
// pins what it covers.
TEST_F(EditClothGL, TheSelectionAndPinningCommandsChooseTheirTools)
{
    // Slots are given by name and connected at run time, so a misspelt or missing one shows up as
    // a failed connection and not as a compile error. Two commands may lead to the same tool, as
    // both selection commands with mode 13 do.
    const struct {
        QAction* action;
        const char* slot;
        int mode;
        SelectingTool3D::Kind kind;
        int pinMode;
    } cases[] = {
        {form.actionMultiple_Selection, SLOT(OnMultipleSelection()), 13, SelectingTool3D::Box,
         AvatarWindowEditClothAction::SelectParticles},
        {form.actionMultiple_Pinning, SLOT(OnMultiplePinning()), 15, SelectingTool3D::Box,
         AvatarWindowEditClothAction::PinParticles},
        {form.actionBox_Selecting_Tool, SLOT(OnBoxSelection()), 13, SelectingTool3D::Box,
         AvatarWindowEditClothAction::SelectParticles},
        {form.actionLasso_Selecting_Tool, SLOT(OnLassoSelection()), 14, SelectingTool3D::Lasso,
         AvatarWindowEditClothAction::SelectParticles},
        {form.actionBox_Pinning_Tool, SLOT(OnBoxPinning()), 15, SelectingTool3D::Box,
         AvatarWindowEditClothAction::PinParticles},
        {form.actionLasso_Pinning_Tool, SLOT(OnLassoPinning()), 16, SelectingTool3D::Lasso,
         AvatarWindowEditClothAction::PinParticles},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.action, nullptr);
        SCOPED_TRACE(c.action->objectName().toStdString());
        ASSERT_TRUE(QObject::connect(c.action, SIGNAL(triggered()), scene, c.slot));
        // Leaves the band tool of the case before. Otherwise the check without a garment would
        // find that old tool.
        scene->SetActionMode(0);
        gLibrary.currentClothController = nullptr;
        c.action->trigger();
        EXPECT_EQ(gLibrary.actionMode3D, 0) << "no garment, no band tool";
        EXPECT_EQ(dynamic_cast<AvatarWindowEditClothWindowAction*>(scene->currentAction), nullptr);
        gLibrary.currentClothController = cloth.get();
        c.action->trigger();
        EXPECT_EQ(gLibrary.actionMode3D, c.mode);
        auto* tool = dynamic_cast<AvatarWindowEditClothWindowAction*>(scene->currentAction);
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(tool->band.kind, c.kind);
        EXPECT_EQ(tool->pinMode, c.pinMode);
        // Removed after the case, so that the connections made again below don't run a slot twice
        // for one trigger.
        QObject::disconnect(c.action, SIGNAL(triggered()), scene, c.slot);
    }

    // The box drags of the real window, through the commands.
    const QPoint from = WidgetPoint(Vector3(-150, 150, 0));
    const QPoint to = WidgetPoint(Vector3(30, -30, 0));
    std::set<uint32_t> wanted;
    for (uint32_t v : FrontIn(-150, -30, 30, 150))
        if (!front->IsVertexPinned(v)) wanted.insert(v);
    auto drag = [&] {
        Move(from);
        Press(Qt::LeftButton, from);
        for (int k = 1; k <= 4; ++k) Move(from + (to - from) * k / 4);
        Release(Qt::LeftButton, to);
    };
    // The part of the box that lies on the front layer, a few pixels in from both edges, so that
    // marks cut by an edge don't count.
    const QRect inner = QRect(from, to).normalized().adjusted(3, 3, -3, -3) &
                        QRect(WidgetPoint(Vector3(-100, 100, 0)), WidgetPoint(Vector3(100, -100, 0)))
                            .normalized()
                            .adjusted(2, 2, -2, -2);
    auto marks = [&](const QImage& image) {
        int n = 0;
        // The bottom and right of a QRect belong to it, so both loops include them.
        for (int y = inner.top(); y <= inner.bottom(); ++y)
            for (int x = inner.left(); x <= inner.right(); ++x) n += IsGreenMark(image.pixelColor(x, y));
        return n;
    };

    QObject::connect(form.actionBox_Selecting_Tool, SIGNAL(triggered()), scene, SLOT(OnBoxSelection()));
    QObject::connect(form.actionBox_Pinning_Tool, SIGNAL(triggered()), scene, SLOT(OnBoxPinning()));
    scene->SetActionMode(0);
    // Nothing is marked before the drag, so the marks counted after it must come from the
    // selection.
    EXPECT_EQ(marks(Frame()), 0);
    form.actionBox_Selecting_Tool->trigger();
    drag();
    EXPECT_EQ(std::set<uint32_t>(front->selectedParticles.begin(), front->selectedParticles.end()), wanted);
    EXPECT_TRUE(back->selectedParticles.empty());
    EXPECT_GT(marks(Frame()), 50) << "the selection colour in the box";

    gLibrary.DeselectAll();
    cloth->ClearClothSelection();
    form.actionBox_Pinning_Tool->trigger();
    drag();
    const std::set<uint32_t> pinned = Pinned(front);
    // Asks that the free particles became pinned; the two that were pinned before are not judged
    // here.
    for (uint32_t v : wanted) EXPECT_TRUE(pinned.count(v)) << v;
    EXPECT_TRUE(Pinned(back).empty());
    // Counted by kind, as the stack still holds the steps of the selection drag above.
    EXPECT_EQ(Count<UnReChangePinList>(), 1);
}
