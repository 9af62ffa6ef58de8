// The tack tools of modes 20 and 21, the basting tool of mode 22, the
// piping tool of mode 18 and the button tools of modes 23 and 24 on the real 3D window under Xvfb, with the drape fixture's garment on the body
// seen from 2500 mm in front, driven by the mouse and keys as the platform
// delivers them. Judged in the pattern
// editor's bastings and undo steps, by projecting the tacks' ends back into
// the window, and in the painted frames.
#include <GL/glew.h>

#include "cloth/ClothController.h"
#include "core/DialogMessageBox.h"
#include "core/FileContainer.h"
#include "core/TitleBar.h"
#include "core/ViewControlSettings.h"
#include "core/form/VestoriaClass.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "editor/UnReFunction.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PipingPattern.h"
#include "scene/Camera.h"
#include "scene/Light.h"
#include "scene/Transformer3D.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/PrintTexture.h"
#include "sewing/ButtonHead.h"
#include "sewing/ButtonHole.h"
#include "sewing/ButtonStyleBase.h"
#include "sewing/Piping.h"
#include "sewing/Tack.h"
#include "sewing/TackOnAvatar.h"
#include "support/BodyDrape.h"
#include "support/ButtonPresets.h"
#include "support/NavigationBindings.h"
#include "support/RecordingFrame.h"
#include "support/SceneWindow.h"
#include "support/TestSeams.h"
#include "tools/AvatarToolFactory.h"
#include "tools/AvatarWindowButtonCreateAction.h"
#include "tools/AvatarWindowEditBastingAction.h"
#include "tools/AvatarWindowPipingAction.h"
#include "tools/AvatarWindowTackAction.h"
#include "tools/DialogCreateButtonHeadHole.h"
#include "undo/UnReAddPiping.h"
#include "undo/UnReMoveBasting.h"
#include "undo/UnReSelection.h"
#include "view/QtView3D.h"
#include "view/View3DWidget.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QOpenGLContext>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

using namespace Sartorine;

namespace {

constexpr int kTackViewSize = 320;

class TackToolsGL : public ::testing::Test, protected VstTest::SceneWindow {
protected:
    void SetUp() override
    {
        if (QOpenGLContext* current = QOpenGLContext::currentContext()) current->doneCurrent();
        drape = std::make_unique<VstTest::BodyDrape>(20.0f, VstTest::BodyDrape::kCoarseBody);
        drape->garment->SetSimulating(false);
        bindings = std::make_unique<VstTest::NavigationBindings>(0);
        gLibrary.viewControl->popupMenuMouse = ViewButtonRight;
        savedMode = gLibrary.actionMode3D;
        savedFrame = gLibrary.mainFrame;
        gLibrary.actionMode3D = 0;

        OpenSceneWindow(frame, kTackViewSize, kTackViewSize);
        gLibrary.mainFrame = &frame;
        gLibrary.avatar.root->DetachFromParent();
        scene->root->AddChild(gLibrary.avatar.root);
        scene->root->AddChild(drape->garment->renderNode);
        // The scene holds the garment, as the program's rebuild makes it.
        scene->root->AddController(drape->garment);
        scene->SetToolFactory(&AvatarToolFactory::Instance());

        ClothController* cloth = drape->garment;
        Vector3 centre;
        int n = 0;
        for (Pattern* p : cloth->patterns)
            for (uint32_t i = 0; i < p->Mesh3D::vertexCount; ++i, ++n) centre += p->vertices[i];
        centre = centre / float(n);
        scene->camera->SetLocalMatrix(InvertRigidMatrix4(
            MakeLookAtMatrix(centre + Vector3(0.0f, 0.0f, 2500.0f), centre, Vector3(0.0f, 1.0f, 0.0f))));
        front = cloth->patterns[0]->GetPosition().z > cloth->patterns[1]->GetPosition().z
                    ? cloth->patterns[0]
                    : cloth->patterns[1];
        light = new Light(Vector4{centre.x + 450.0f, centre.y, centre.z + 600.0f, 1.0f},
                          Vector4{0, 0, 0, 1}, Vector4{1, 1, 1, 1}, Vector4{0, 0, 0, 1}, false, false);
        scene->AddLight(light);
        scene->root->UpdateWorldMatrix();
        ASSERT_TRUE(ShowSceneWindow());
        Frame();
        HeldKeyState = HeldButtonState = 0;
        // The garment is the patterns' as they stand, and an edit makes it
        // anew through the window's 3D view.
        drape->editor.syncFlag = true;
        savedEditorFrame = drape->editor.mainFrame;
        drape->editor.mainFrame = &frame;
        drape->editor.ClearUndoStack();
    }
    void TearDown() override
    {
        HeldKeyState = HeldButtonState = 0;
        gLibrary.DeselectAll();
        widget->makeCurrent();
        delete scene->currentAction;
        scene->currentAction = nullptr;
        // A sync after a tack makes the garment anew: the fixture takes the
        // new one down. The tacks are the editor's.
        // The records go while the scene still holds the garment: a record
        // that deletes a piping purges what nobody holds.
        drape->editor.mainFrame = savedEditorFrame;
        drape->garment = Cloth();
        drape->garment->bastings.clear();
        drape->editor.ClearUndoStack();
        for (Basting* b : drape->editor.bastings) delete b;
        drape->editor.bastings.clear();
        scene->root->RemoveController(drape->garment);
        drape->garment->renderNode->DetachFromParent();
        gLibrary.avatar.root->DetachFromParent();
        gLibrary.root.AddChild(gLibrary.avatar.root);
        CloseSceneWindow();
        gLibrary.mainFrame = savedFrame;
        bindings->Restore();
        gLibrary.actionMode3D = savedMode;
        drape.reset();
    }

    // Widget point (y from the top) of a world point, and back the GL way.
    QPoint WidgetOf(const Vector3& p) const
    {
        const Vector2 w = scene->camera->WorldToWindow(p);
        return QPoint(int(std::lround(w.x)), int(std::lround(float(scene->camera->viewport[3]) - w.y)));
    }
    float PixelsBetween(const Vector3& p, const QPoint& q) const
    {
        const Vector2 w = scene->camera->WorldToWindow(p);
        const float dx = w.x - float(q.x()), dy = float(scene->camera->viewport[3]) - w.y - float(q.y());
        return std::sqrt(dx * dx + dy * dy);
    }
    // On the front pattern, left and right of its middle.
    QPoint ClothPoint(float dx) const { return WidgetOf(front->GetPosition() + Vector3(dx, -60.0f, 0.0f)); }
    // A click where the mouse already is: no move in between. Never part
    // of a double click.
    void Click(QPoint p, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, keys, InWindow(p));
    }
    // Moves there through a point beside it, then clicks.
    void MoveAndClick(QPoint p)
    {
        Move(p + QPoint(6, 3));
        Move(p);
        Click(p);
    }
    void Key(Qt::Key key) { QTest::keyClick(window.windowHandle(), key); }
    PatternEditor& Editor() { return drape->editor; }
    static ClothController* Cloth() { return gLibrary.currentClothController; }
    template <class Kind> int Count() const
    {
        int n = 0;
        for (Basting* b : drape->editor.bastings) n += dynamic_cast<Kind*>(b) != nullptr;
        return n;
    }
    // The mean colour of the 5 x 5 pixels about p.
    static QColor Around(const QImage& image, QPoint p)
    {
        int r = 0, g = 0, b = 0;
        for (int y = -2; y <= 2; ++y)
            for (int x = -2; x <= 2; ++x) {
                const QColor c = image.pixelColor(p.x() + x, p.y() + y);
                r += c.red(), g += c.green(), b += c.blue();
            }
        return QColor(r / 25, g / 25, b / 25);
    }
    static int Distance(const QColor& a, const QColor& b)
    {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    }

    std::unique_ptr<VstTest::BodyDrape> drape;
    VstTest::RecordingFrame frame;
    std::unique_ptr<VstTest::NavigationBindings> bindings;
    Light* light = nullptr;
    Pattern* front = nullptr;
    MainFrameBase* savedFrame = nullptr;
    MainFrameBase* savedEditorFrame = nullptr;
    int savedMode = 0;
};

} // namespace

// Press, move, press, release: one tack whose ends lie where the clicks
// were, one undo step, and undo takes it out. A second click without a hover
// since the first makes nothing; both ends may share one triangle.
TEST_F(TackToolsGL, ATackJoinsTheTwoClickedClothPoints)
{
    ASSERT_TRUE(QObject::connect(form.actionTack, SIGNAL(triggered()), scene, SLOT(OnTack())));
    form.actionTack->trigger();
    EXPECT_EQ(gLibrary.actionMode3D, 20);
    auto* tool = dynamic_cast<AvatarWindowTackAction*>(scene->currentAction);
    ASSERT_NE(tool, nullptr);
    ASSERT_EQ(dynamic_cast<AvatarWindowTackOnAvatarAction*>(tool), nullptr);

    const QPoint a = ClothPoint(-80.0f), b = ClothPoint(80.0f);
    MoveAndClick(a);
    EXPECT_TRUE(tool->firstEnd.IsSet());
    Click(a);
    EXPECT_FALSE(tool->firstEnd.IsSet()) << "no hover since the first click";
    EXPECT_EQ(Count<Basting>(), 0);
    EXPECT_EQ(Editor().undoStack.size(), 0u);

    MoveAndClick(a);
    Move(a + (b - a) / 2);
    Move(b);
    Click(b);
    ASSERT_EQ(Count<Tack>(), 1);
    EXPECT_EQ(Editor().undoStack.size(), 1u);
    auto* tack = static_cast<Tack*>(Editor().bastings.back());
    ASSERT_EQ(tack->firstEnds.size(), 1u);
    ASSERT_EQ(tack->secondEnds.size(), 1u);
    EXPECT_EQ(tack->firstEnds[0].pattern, front);
    EXPECT_EQ(tack->secondEnds[0].pattern, front);
    EXPECT_LE(PixelsBetween(tack->firstEnds[0].Position3D(), a), 2.0f);
    EXPECT_LE(PixelsBetween(tack->secondEnds[0].Position3D(), b), 2.0f);
    EXPECT_FALSE(tool->firstEnd.IsSet());
    EXPECT_FALSE(tool->secondEnd.IsSet());
    Editor().Undo();
    EXPECT_EQ(Count<Basting>(), 0);

    // Both ends on one triangle: a move off and back is a hover.
    MoveAndClick(a);
    MoveAndClick(a);
    ASSERT_EQ(Count<Tack>(), 1);
    tack = static_cast<Tack*>(Editor().bastings.back());
    EXPECT_EQ(tack->firstEnds[0].triangle, tack->secondEnds[0].triangle);
    EXPECT_LE(PixelsBetween(tack->secondEnds[0].Position3D(), a), 2.0f);
    QObject::disconnect(form.actionTack, SIGNAL(triggered()), scene, SLOT(OnTack()));
}

// Escape clears a gesture; Delete during one only cancels it, and a second
// Delete removes the selected bastings. Select All selects every basting of
// the garment with one selection step, and none when nothing changed.
TEST_F(TackToolsGL, EscapeDeleteAndSelectAll)
{
    scene->OnTack();
    auto* tool = dynamic_cast<AvatarWindowTackAction*>(scene->currentAction);
    ASSERT_NE(tool, nullptr);
    const QPoint a = ClothPoint(-80.0f), b = ClothPoint(80.0f);
    MoveAndClick(a);
    ASSERT_TRUE(tool->firstEnd.IsSet());
    Key(Qt::Key_Escape);
    EXPECT_FALSE(tool->firstEnd.IsSet());
    EXPECT_FALSE(tool->hover.IsSet());

    MoveAndClick(a);
    MoveAndClick(b);
    ASSERT_EQ(Count<Tack>(), 1);
    Basting* tack = Editor().bastings.back();
    tack->Select();
    MoveAndClick(a);
    ASSERT_TRUE(tool->firstEnd.IsSet());
    EXPECT_TRUE(scene->DeleteSelected());
    EXPECT_FALSE(tool->firstEnd.IsSet());
    EXPECT_EQ(Count<Tack>(), 1) << "the first Delete only cancels";
    EXPECT_TRUE(scene->DeleteSelected());
    EXPECT_EQ(Count<Tack>(), 0);
    Editor().Undo();
    ASSERT_EQ(Count<Tack>(), 1);

    // The garment's list, as a sync makes it.
    tack = Editor().bastings.back();
    ASSERT_NE(Cloth(), nullptr);
    Cloth()->bastings.assign(1, tack);
    // The undone delete stays as a redo step until a new step cuts it off.
    const int index = Editor().currentUndoIndex;
    gLibrary.DeselectAll();
    front->Select();
    scene->SelectAll();
    EXPECT_TRUE(tack->IsSelected());
    EXPECT_FALSE(front->IsSelected());
    ASSERT_EQ(Editor().currentUndoIndex, index + 1);
    EXPECT_NE(dynamic_cast<UnReSelection*>(Editor().undoStack[size_t(index + 1)]), nullptr);
    scene->SelectAll();
    EXPECT_EQ(Editor().currentUndoIndex, index + 1) << "no change, no step";
}

// The cloth end, then a point of the body behind it: one tack on the avatar
// with the body mesh's counts. While the body point is sought the cloth is
// see-through, and it is opaque again once the gesture ends.
TEST_F(TackToolsGL, ATackOnTheAvatarHoldsAClothPointToTheBody)
{
    ASSERT_TRUE(
        QObject::connect(form.actionTack_on_Avatar, SIGNAL(triggered()), scene, SLOT(OnTackOnAvatar())));
    form.actionTack_on_Avatar->trigger();
    EXPECT_EQ(gLibrary.actionMode3D, 21);
    auto* tool = dynamic_cast<AvatarWindowTackOnAvatarAction*>(scene->currentAction);
    ASSERT_NE(tool, nullptr);

    const QPoint a = ClothPoint(-80.0f), c = ClothPoint(60.0f);
    const QColor opaque = Around(Frame(), c);
    MoveAndClick(a);
    ASSERT_TRUE(tool->firstEnd.IsSet());
    Move(c);
    EXPECT_GE(tool->hoverAvatar.collider, 0) << "the body behind the cloth";
    const QColor seeThrough = Around(Frame(), c);
    EXPECT_GT(Distance(opaque, seeThrough), 30) << "the body shows through the cloth";
    Key(Qt::Key_Escape);
    EXPECT_FALSE(tool->firstEnd.IsSet());
    EXPECT_LE(Distance(Around(Frame(), c), opaque), 6) << "the cloth's own opacity again";

    MoveAndClick(a);
    MoveAndClick(c);
    ASSERT_EQ(Count<TackOnAvatar>(), 1);
    EXPECT_EQ(Editor().undoStack.size(), 1u);
    auto* tack = static_cast<TackOnAvatar*>(Editor().bastings.back());
    ASSERT_EQ(tack->clothEnds.size(), 1u);
    ASSERT_EQ(tack->avatarEnds.size(), 1u);
    EXPECT_EQ(tack->clothEnds[0].pattern, front);
    EXPECT_LE(PixelsBetween(tack->clothEnds[0].Position3D(), a), 2.0f);
    const SolidParametricPoint& end = tack->avatarEnds[0];
    const std::vector<Mesh*>& colliders = Cloth()->DeforSartor::colliders;
    ASSERT_TRUE(end.IsValidFor(colliders));
    EXPECT_EQ(end.colliderTriangleCount, int32_t(colliders[size_t(end.collider)]->triangleCount));
    EXPECT_EQ(end.colliderVertexCount, int32_t(colliders[size_t(end.collider)]->vertexCount));
    EXPECT_LE(PixelsBetween(end.PositionOn(*colliders[size_t(end.collider)]), c), 2.0f);
    EXPECT_LE(Distance(Around(Frame(), c), opaque), 6);
    Editor().Undo();
    EXPECT_EQ(Count<Basting>(), 0);
    QObject::disconnect(form.actionTack_on_Avatar, SIGNAL(triggered()), scene, SLOT(OnTackOnAvatar()));
}

namespace {

class BastingToolGL : public TackToolsGL {
protected:
    // A tack of the tool of mode 21 from the cloth point to the body behind
    // the other, in the garment as the sync makes it; then mode 22.
    TackOnAvatar* AvatarTack(QPoint clothAt, QPoint bodyAt)
    {
        scene->OnTackOnAvatar();
        MoveAndClick(clothAt);
        MoveAndClick(bodyAt);
        if (Count<TackOnAvatar>() != 1) return nullptr;
        auto* tack = static_cast<TackOnAvatar*>(Editor().bastings.back());
        // The editor in sync made the garment anew with the tack in it.
        if (!Cloth()) return nullptr;
        Cloth()->SetSimulating(false);
        gLibrary.DeselectAll();
        Editor().ClearUndoStack();
        scene->OnEditBasting();
        return Cloth()->bastings == std::vector<Basting*>{tack} ? tack : nullptr;
    }
    Vector3 BodyPoint(const SolidParametricPoint& end) const
    {
        const std::vector<Mesh*>& colliders = Cloth()->DeforSartor::colliders;
        return end.IsValidFor(colliders) ? end.PositionOn(*colliders[size_t(end.collider)]) : Vector3();
    }
    template <class Record> int Steps() const
    {
        int n = 0;
        for (int i = 0; i <= drape->editor.currentUndoIndex; ++i)
            n += dynamic_cast<Record*>(drape->editor.undoStack[size_t(i)]) != nullptr;
        return n;
    }
};

} // namespace

// A drag of the second end moves the cloth point, of the first end the
// point on the body, each one step; the garment's tack keeps its ends until
// the release, and a running simulation is paused for the drag and resumed.
// Undo, with or without a garment, gives the ends back.
TEST_F(BastingToolGL, DraggingAnEndOfATackOnTheAvatarMovesIt)
{
    const QPoint a = ClothPoint(-80.0f), c = ClothPoint(60.0f), a2 = ClothPoint(-20.0f),
                 c2 = ClothPoint(100.0f);
    TackOnAvatar* tack = AvatarTack(a, c);
    ASSERT_NE(tack, nullptr);
    ASSERT_EQ(gLibrary.actionMode3D, 22);
    auto* tool = dynamic_cast<AvatarWindowEditBastingAction*>(scene->currentAction);
    ASSERT_NE(tool, nullptr);
    Frame();

    // The cloth end, dragged with the simulation running.
    Move(a + QPoint(5, 5));
    Cloth()->SetSimulating(true);
    Press(Qt::LeftButton, a);
    EXPECT_EQ(tool->grabbed, tack);
    EXPECT_EQ(tack->selectedEnd, 1);
    EXPECT_FALSE(Cloth()->IsSimulating()) << "paused for the drag";
    for (int k = 1; k <= 4; ++k) Move(a + (a2 - a) * k / 4);
    ASSERT_NE(tool->previewAvatarTack, nullptr);
    EXPECT_LE(PixelsBetween(tool->previewAvatarTack->clothEnds[0].Position3D(), a2), 2.0f);
    EXPECT_LE(PixelsBetween(tack->clothEnds[0].Position3D(), a), 2.0f) << "the live tack waits";
    Release(Qt::LeftButton, a2);
    EXPECT_TRUE(Cloth()->IsSimulating()) << "resumed";
    Cloth()->SetSimulating(false);
    EXPECT_LE(PixelsBetween(tack->clothEnds[0].Position3D(), a2), 2.0f);
    EXPECT_LE(PixelsBetween(BodyPoint(tack->avatarEnds[0]), c), 2.0f);
    EXPECT_EQ(Steps<UnReMoveBasting>(), 1);
    EXPECT_EQ(tool->previewAvatarTack, nullptr);

    // The body end: not a running simulation, not started.
    Frame();
    Move(c + QPoint(5, 5));
    Press(Qt::LeftButton, c);
    EXPECT_EQ(tack->selectedEnd, 0);
    for (int k = 1; k <= 4; ++k) Move(c + (c2 - c) * k / 4);
    Release(Qt::LeftButton, c2);
    EXPECT_FALSE(Cloth()->IsSimulating());
    EXPECT_LE(PixelsBetween(BodyPoint(tack->avatarEnds[0]), c2), 2.0f);
    EXPECT_LE(PixelsBetween(tack->clothEnds[0].Position3D(), a2), 2.0f);
    ASSERT_EQ(Steps<UnReMoveBasting>(), 2);

    // Without a garment the undo only exchanges the ends.
    auto* last = dynamic_cast<UnReMoveBasting*>(Editor().undoStack[size_t(Editor().currentUndoIndex)]);
    ASSERT_NE(last, nullptr);
    ClothController* kept = gLibrary.currentClothController;
    gLibrary.currentClothController = nullptr;
    last->Undo(&Editor());
    gLibrary.currentClothController = kept;
    EXPECT_LE(PixelsBetween(BodyPoint(tack->avatarEnds[0]), c), 2.0f);
    last->Redo(&Editor());
    EXPECT_LE(PixelsBetween(BodyPoint(tack->avatarEnds[0]), c2), 2.0f);

    // The presses' selection steps lie between the moves.
    while (Steps<UnReMoveBasting>() > 0) Editor().Undo();
    EXPECT_LE(PixelsBetween(tack->clothEnds[0].Position3D(), a), 2.0f);
    EXPECT_LE(PixelsBetween(BodyPoint(tack->avatarEnds[0]), c), 2.0f);
}

// A click on an end without a move selects the tack and records only the
// selection; Ctrl on a selected tack deselects it, on another changes nothing.
TEST_F(BastingToolGL, AClickSelectsAndCtrlDeselects)
{
    const QPoint a = ClothPoint(-80.0f), c = ClothPoint(60.0f);
    TackOnAvatar* tack = AvatarTack(a, c);
    ASSERT_NE(tack, nullptr);
    Frame();
    MoveAndClick(a);
    EXPECT_TRUE(tack->IsSelected());
    EXPECT_EQ(tack->selectedEnd, 1);
    EXPECT_EQ(Steps<UnReSelection>(), 1);
    EXPECT_EQ(Steps<UnReMoveBasting>(), 0);
    EXPECT_LE(PixelsBetween(tack->clothEnds[0].Position3D(), a), 2.0f);

    const auto ctrlClick = [&] {
        Move(a + QPoint(5, 5));
        Move(a);
        Click(a, Qt::ControlModifier);
    };
    ctrlClick();
    EXPECT_FALSE(tack->IsSelected());
    EXPECT_EQ(Steps<UnReSelection>(), 2);
    ctrlClick();
    EXPECT_FALSE(tack->IsSelected());
    EXPECT_EQ(Steps<UnReSelection>(), 2) << "nothing changed";
}

namespace {

class PipingToolGL : public TackToolsGL {
protected:
    // Mode 18 through its command; null when it did not come.
    AvatarWindowPipingCreateAction* Enter()
    {
        scene->OnCreatePiping();
        return dynamic_cast<AvatarWindowPipingCreateAction*>(scene->currentAction);
    }
    // The widget point of boundary vertex k of the front pattern's lowest
    // outline line, counted from its middle.
    QPoint LowBoundaryPoint(int k) const
    {
        const Line* lowest = nullptr;
        float lowestY = 0.0f;
        for (const Line* line : front->Lines) {
            if (!line || line->meshVertices.size() < 8) continue;
            float y = 0.0f;
            for (uint32_t v : line->meshVertices) y += front->Mesh3D::vertices[v].y;
            y /= float(line->meshVertices.size());
            if (!lowest || y < lowestY) lowest = line, lowestY = y;
        }
        if (!lowest) return QPoint();
        const size_t n = lowest->meshVertices.size();
        const size_t at = std::min(n - 1, size_t(std::max<int>(0, int(n / 2) + k)));
        const Vector3 p = front->Mesh3D::vertices[lowest->meshVertices[at]];
        // Half a cell along, so the point lies inside a boundary segment.
        const Vector3 q = front->Mesh3D::vertices[lowest->meshVertices[std::min(n - 1, at + 1)]];
        return WidgetOf((p + q) * 0.5f);
    }
};

} // namespace

// A click on the sewn boundary, then a double click further along, lays a
// piping with its strip along the route, one undo step; undo takes both
// out. Far from the boundary, or on a boundary the garment's graph does not
// hold, there is no hover (and no internal error).
TEST_F(PipingToolGL, AClickAndADoubleClickLayAPipingAlongTheBoundary)
{
    gLibrary.currentClothController = nullptr;
    scene->OnCreatePiping();
    EXPECT_NE(gLibrary.actionMode3D, 18) << "no garment, no piping tool";
    gLibrary.currentClothController = drape->garment;
    AvatarWindowPipingCreateAction* tool = Enter();
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(gLibrary.actionMode3D, 18);
    // The show-all-pipings switch reaches the tool's drawing of them.
    scene->SetAllPipingHidden(true);
    EXPECT_FALSE(tool->pipingsShown);
    scene->SetAllPipingHidden(false);
    EXPECT_TRUE(tool->pipingsShown);

    const QPoint p = LowBoundaryPoint(-3), q = LowBoundaryPoint(3);
    ASSERT_NE(p, q);
    Move(p + QPoint(3, 3));
    Move(p);
    ASSERT_TRUE(tool->hoverValid) << "on the boundary";
    Click(p);
    EXPECT_EQ(tool->selectedPath.Waypoints.size(), 1u);
    Move(q + QPoint(3, 3));
    Move(q);
    ASSERT_TRUE(tool->hoverValid);
    EXPECT_FALSE(tool->previewPath.Steps.empty()) << "the preview runs to the cursor";
    const size_t patternsBefore = Editor().patterns.size();
    QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, InWindow(q));
    ASSERT_EQ(Editor().pipings.size(), 1u);
    Piping* piping = Editor().pipings[0];
    ASSERT_NE(piping->pattern, nullptr);
    EXPECT_FALSE(piping->Stretches.empty());
    EXPECT_GT(piping->GetTotalLength(), 0.0f);
    EXPECT_EQ(Editor().patterns.size(), patternsBefore + 1);
    EXPECT_TRUE(piping->IsSelected());
    EXPECT_TRUE(tool->selectedPath.Waypoints.empty()) << "the route starts over";
    int steps = 0;
    for (int i = 0; i <= Editor().currentUndoIndex; ++i)
        steps += dynamic_cast<UnReAddPiping*>(Editor().undoStack[size_t(i)]) != nullptr;
    EXPECT_EQ(steps, 1);
    Editor().Undo();
    EXPECT_TRUE(Editor().pipings.empty());
    EXPECT_EQ(Editor().patterns.size(), patternsBefore);
    // Undone, the record is the only holder of the piping, its strip and
    // its pairs, and takes them along.
    Editor().ClearUndoStack();

    // Inside the pattern, far from its boundary: no hover.
    tool = Enter();
    ASSERT_NE(tool, nullptr);
    Move(ClothPoint(0.0f));
    EXPECT_FALSE(tool->hoverValid);
    // A boundary the graph was built without.
    Move(p + QPoint(3, 3));
    Cloth()->sewnBoundaryGraph.Clear();
    Move(p);
    EXPECT_FALSE(tool->hoverValid);
    Click(p);
    EXPECT_TRUE(tool->selectedPath.Waypoints.empty());
}

// The route's edges are the garment's graph's: when the graph is built
// again (an undo, or the piping's own sync, which may draw before it
// returns) the route, its preview and the hover go, and the next draw,
// move or double click reads no edge of the old graph.
TEST_F(PipingToolGL, ARouteGoesWhenTheGarmentsGraphIsBuiltAgain)
{
    gLibrary.currentClothController = drape->garment;
    AvatarWindowPipingCreateAction* tool = Enter();
    ASSERT_NE(tool, nullptr);
    const QPoint p = LowBoundaryPoint(-3), q = LowBoundaryPoint(3);
    ASSERT_NE(p, q);
    Move(p + QPoint(3, 3));
    Move(p);
    Click(p);
    Move(q + QPoint(3, 3));
    Move(q);
    ASSERT_EQ(tool->selectedPath.Waypoints.size(), 1u);
    ASSERT_FALSE(tool->previewPath.Steps.empty());

    ClothController* cloth = Cloth();
    cloth->sewnBoundaryGraph.Build(cloth->patterns, cloth->seamLinePairs);
    // A frame before any input, as the sync's progress draws one.
    widget->makeCurrent();
    tool->DrawOverlay();
    EXPECT_TRUE(tool->selectedPath.Waypoints.empty());
    EXPECT_TRUE(tool->previewPath.Steps.empty());
    EXPECT_FALSE(tool->hoverValid);
    EXPECT_EQ(tool->hoveredEdge, nullptr);
    // A double click now starts a route on the new graph and lays nothing.
    QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, InWindow(q));
    EXPECT_TRUE(Editor().pipings.empty());
    // The new graph's edges serve a route as before.
    Move(p + QPoint(3, 3));
    Move(p);
    ASSERT_TRUE(tool->hoverValid);
    Click(p);
    ASSERT_EQ(tool->selectedPath.Waypoints.size(), 1u);
    const MergedGraphEdge* first = tool->selectedPath.Waypoints[0].GraphEdge;
    const auto& edges = cloth->sewnBoundaryGraph.Edges;
    EXPECT_TRUE(!edges.empty() && first >= &edges.front() && first <= &edges.back())
        << "the route's point lies on the new graph";
}

namespace {

class ButtonToolGL : public TackToolsGL {
protected:
    void SetUp() override
    {
        TackToolsGL::SetUp();
        if (HasFatalFailure()) return;
        const QString folder = VstTest::MakeScratchFolder();
        ASSERT_TRUE(VstTest::WriteButtonPreset(folder + "/head.btn", folder + "/head",
                                               VstTest::DefaultButtonFiles(false), FileKindBtn));
        ASSERT_TRUE(VstTest::WriteButtonPreset(folder + "/hole.bth", folder + "/hole",
                                               VstTest::DefaultButtonFiles(true), FileKindBth));
        headStyle = new ButtonHeadStyle(folder + "/head.btn");
        holeStyle = new ButtonHoleStyle(folder + "/hole.bth");
        // The library owns them; the store's clear deletes them.
        gLibrary.buttonHeadStyles.push_back(headStyle);
        gLibrary.buttonHoleStyles.push_back(holeStyle);
        gLibrary.currentButtonHeadStyle = headStyle;
        gLibrary.currentButtonHoleStyle = holeStyle;
        ASSERT_TRUE(headStyle->IsRead());
        ASSERT_TRUE(holeStyle->IsRead());
        // The dialog answers with the layer count the test asks for.
        keptDialog = DialogCreateButtonHeadHole::SetPresenter([this](DialogCreateButtonHeadHole& dialog) {
            ++dialogs;
            dialogTitle = dialog.titleBar->captionLabel->text();
            dialog.ui.spinBoxNOL->setValue(layers);
            (answer ? dialog.ui.pushButtonOK : dialog.ui.pushButtonCancel)->click();
            // As the dialog's own event loop may leave it: the 3D view's
            // context no longer current, and the last drawing's face
            // culling still on in it.
            if (QOpenGLContext* current = QOpenGLContext::currentContext()) {
                glEnable(GL_CULL_FACE);
                current->doneCurrent();
            }
            return dialog.result();
        });
        keptMessages = DialogMessageBox::SetPresenter(
            [this](DialogMessageBox& box) { messages << box.GetText(); });
        Editor().ClearUndoStack();
        // The click point: on the front pattern, where the back layer is
        // laid behind it.
        at = ClothPoint(0.0f);
    }
    void TearDown() override
    {
        DialogCreateButtonHeadHole::SetPresenter(keptDialog);
        DialogMessageBox::SetPresenter(keptMessages);
        widget->makeCurrent();
        glDisable(GL_CULL_FACE);
        TackToolsGL::TearDown();
    }

    // The back pattern laid flat, facing the camera, gap millimetres behind
    // the front pattern's point under the click.
    void LayBackBehind(float gap)
    {
        Vector3 eye, dir, uvt;
        AvatarWindowPickingBase::EyeRay(*scene->camera, Vector2(float(at.x()), float(at.y())), eye, dir);
        ASSERT_GE(FabricShape2D::IntersectRayUV(front, eye, dir, uvt), 0);
        const float z = (eye + dir * uvt.z).z - gap;
        Pattern* back = Back();
        for (uint32_t i = 0; i < back->Mesh3D::vertexCount; ++i) back->vertices[i].z = z;
        back->InvalidateRayIndex();
        Cloth()->UpdateRenderMeshes();
    }
    Pattern* Back() const
    {
        for (Pattern* p : Cloth()->patterns)
            if (p != front && !dynamic_cast<ButtonHead*>(p)) return p;
        return nullptr;
    }
    AvatarWindowButtonCreateAction* Enter(int mode)
    {
        if (mode == 23)
            scene->OnCreateButton();
        else
            scene->OnCreateButtonHole();
        auto* tool = dynamic_cast<AvatarWindowButtonCreateAction*>(scene->currentAction);
        return tool && gLibrary.actionMode3D == mode ? tool : nullptr;
    }
    std::vector<ButtonHead*> Heads() const
    {
        std::vector<ButtonHead*> heads;
        for (Pattern* p : drape->editor.patterns)
            if (auto* head = dynamic_cast<ButtonHead*>(p)) heads.push_back(head);
        return heads;
    }
    static std::vector<ButtonHole*> Holes(Pattern* p)
    {
        std::vector<ButtonHole*> holes;
        if (p->printTextures)
            for (PrintTexture* print : *p->printTextures)
                if (auto* hole = dynamic_cast<ButtonHole*>(print)) holes.push_back(hole);
        return holes;
    }
    std::vector<Pattern*> AttachedTo(const ButtonBase& button) const
    {
        std::vector<Pattern*> out;
        for (const ButtonAttachment& a : button.attachments) out.push_back(a.GetParametricPoint().pattern);
        return out;
    }

    ButtonHeadStyle* headStyle = nullptr;
    ButtonHoleStyle* holeStyle = nullptr;
    DialogCreateButtonHeadHole::Presenter keptDialog;
    DialogMessageBox::Presenter keptMessages;
    int dialogs = 0;
    int layers = 1;
    bool answer = true;
    QString dialogTitle;
    QStringList messages;
    QPoint at;
};

} // namespace

// The two commands reach their tools only with a garment; a press opens the
// layer dialog only on the pattern the cursor moved over, and CANCEL makes
// nothing.
TEST_F(ButtonToolGL, TheCommandsAndTheDialog)
{
    ASSERT_TRUE(QObject::connect(form.actionCreate_Button, SIGNAL(triggered()), scene, SLOT(OnCreateButton())));
    ASSERT_TRUE(
        QObject::connect(form.actionCreate_ButtonHole, SIGNAL(triggered()), scene, SLOT(OnCreateButtonHole())));
    gLibrary.currentClothController = nullptr;
    form.actionCreate_Button->trigger();
    form.actionCreate_ButtonHole->trigger();
    EXPECT_EQ(gLibrary.actionMode3D, 0) << "no garment, no button tools";
    gLibrary.currentClothController = drape->garment;
    form.actionCreate_ButtonHole->trigger();
    EXPECT_EQ(gLibrary.actionMode3D, 24);
    auto* tool = dynamic_cast<AvatarWindowButtonCreateAction*>(scene->currentAction);
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->kind, AvatarWindowButtonCreateAction::HoleKind);
    form.actionCreate_Button->trigger();
    EXPECT_EQ(gLibrary.actionMode3D, 23);
    tool = dynamic_cast<AvatarWindowButtonCreateAction*>(scene->currentAction);
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->kind, AvatarWindowButtonCreateAction::ButtonKind);

    // The hover shows as a red point over the cloth (the cloth's depth
    // may hide a part of it).
    const auto redAround = [&](const QImage& image) {
        int n = 0;
        for (int y = -6; y <= 6; ++y)
            for (int x = -6; x <= 6; ++x) {
                const QColor c = image.pixelColor(at + QPoint(x, y));
                n += c.red() > 200 && c.green() < 60 && c.blue() < 60;
            }
        return n;
    };
    EXPECT_EQ(redAround(Frame()), 0);
    Move(at + QPoint(5, 5));
    Move(at);
    ASSERT_EQ(tool->hover.pattern, front);
    EXPECT_GE(redAround(Frame()), 12);

    // No hover since the tool was reset: the press only picks.
    tool->Reset();
    EXPECT_EQ(redAround(Frame()), 0);
    Click(at);
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(tool->pickedPattern, nullptr);

    answer = false;
    MoveAndClick(at);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(dialogTitle, QStringLiteral("Add Button"));
    EXPECT_TRUE(Heads().empty());
    EXPECT_EQ(Editor().undoStack.size(), 0u);

    form.actionCreate_ButtonHole->trigger();
    MoveAndClick(at);
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(dialogTitle, QStringLiteral("Create Button Hole"));
    EXPECT_TRUE(Holes(front).empty());
    EXPECT_TRUE(messages.isEmpty());
    QObject::disconnect(form.actionCreate_Button, SIGNAL(triggered()), scene, SLOT(OnCreateButton()));
    QObject::disconnect(form.actionCreate_ButtonHole, SIGNAL(triggered()), scene, SLOT(OnCreateButtonHole()));
}

// The layers the button goes through: the nearest hits in a row with gaps of
// at most 100 mm, as many as asked for. Each button is one undo step with its
// tacks built, and undo takes it off its patterns.
TEST_F(ButtonToolGL, AButtonGoesThroughTheStackedLayersAsked)
{
    struct Case {
        float gap;
        int layers;
        size_t attached;
    };
    const Case cases[] = {
        {30.0f, 2, 2}, // both layers
        {30.0f, 1, 1}, // the front only
        {30.0f, 9, 2}, // more than the stack: the whole stack
        {150.0f, 2, 1}, // too far behind to be stacked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "gap " << c.gap << " layers " << c.layers);
        AvatarWindowButtonCreateAction* tool = Enter(23);
        ASSERT_NE(tool, nullptr);
        LayBackBehind(c.gap);
        Pattern* back = Back();
        ASSERT_NE(back, nullptr);
        layers = c.layers;
        const int steps = Editor().currentUndoIndex;
        MoveAndClick(at);
        const std::vector<ButtonHead*> heads = Heads();
        ASSERT_EQ(heads.size(), 1u);
        ButtonHead* head = heads[0];
        std::vector<Pattern*> expected{front};
        if (c.attached == 2) expected.push_back(back);
        EXPECT_EQ(AttachedTo(*head), expected);
        // The front layer faces the eye, the back one turns away from it.
        ASSERT_EQ(head->attachments.size(), c.attached);
        EXPECT_EQ(head->attachments[0].side, 0);
        if (c.attached == 2) EXPECT_EQ(head->attachments[1].side, 1);
        EXPECT_LE(PixelsBetween(head->attachments[0].GetParametricPoint().Position3D(), at), 2.0f);
        EXPECT_EQ(head->style, headStyle);
        // The three bind tacks and one chain tack per further layer.
        EXPECT_EQ(head->tacks.size(), 3u + (c.attached - 1));
        EXPECT_EQ(front->buttons, std::vector<ButtonHead*>{head});
        EXPECT_EQ(Editor().currentUndoIndex, steps + 1);
        EXPECT_TRUE(messages.isEmpty());

        Editor().Undo();
        EXPECT_TRUE(Heads().empty());
        EXPECT_TRUE(front->buttons.empty());
        EXPECT_TRUE(back->buttons.empty());
        Editor().ClearUndoStack();
    }
}

// A ray through a corner of the front mesh meets every triangle around it at
// one distance: that is one layer, and the second layer asked for is still
// the one behind.
TEST_F(ButtonToolGL, ARayThroughAMeshCornerCrossesTheLayerOnce)
{
    AvatarWindowButtonCreateAction* tool = Enter(23);
    ASSERT_NE(tool, nullptr);
    LayBackBehind(30.0f);
    // The front's vertex nearest the click point, to the sub-pixel.
    Vector3 corner;
    float best = 1e30f;
    for (uint32_t i = 0; i < front->Mesh3D::vertexCount; ++i) {
        const float d = PixelsBetween(front->vertices[i], at);
        if (d < best) best = d, corner = front->vertices[i];
    }
    ASSERT_LT(best, 20.0f);
    const Vector2 w = scene->camera->WorldToWindow(corner);
    widget->makeCurrent();
    tool->PlaceButtons(2, Vector2(w.x, float(scene->camera->viewport[3]) - w.y));
    const std::vector<ButtonHead*> heads = Heads();
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_EQ(AttachedTo(*heads[0]), (std::vector<Pattern*>{front, Back()}));
    // One step, which undo takes back, as after a click.
    EXPECT_EQ(Editor().currentUndoIndex, 0);
    Editor().Undo();
    EXPECT_TRUE(Heads().empty());
}

// A hole is printed on the front layer's pattern, one undo step.
TEST_F(ButtonToolGL, AHoleIsPrintedOnTheFrontLayer)
{
    AvatarWindowButtonCreateAction* tool = Enter(24);
    ASSERT_NE(tool, nullptr);
    LayBackBehind(30.0f);
    layers = 2;
    MoveAndClick(at);
    const std::vector<ButtonHole*> holes = Holes(front);
    ASSERT_EQ(holes.size(), 1u);
    EXPECT_TRUE(Holes(Back()).empty());
    EXPECT_EQ(AttachedTo(*holes[0]), (std::vector<Pattern*>{front, Back()}));
    EXPECT_EQ(holes[0]->style, holeStyle);
    EXPECT_TRUE(Heads().empty());
    EXPECT_EQ(Editor().currentUndoIndex, 0);
    Editor().Undo();
    EXPECT_TRUE(Holes(front).empty());
}

// No layer asked for, or no current style: the user is told, nothing is
// made and nothing recorded.
TEST_F(ButtonToolGL, NoLayerOrNoStyleIsToldAndMakesNothing)
{
    struct Case {
        int mode;
        int layers;
        bool style;
        const char* message;
    };
    const Case cases[] = {
        {23, 0, true, "Choose at least one layer."},
        {24, 0, true, "Choose at least one layer."},
        {23, 1, false, "Choose a button style first."},
        {24, 1, false, "Choose a button style first."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " layers " << c.layers);
        gLibrary.currentButtonHeadStyle = c.style ? headStyle : nullptr;
        gLibrary.currentButtonHoleStyle = c.style ? holeStyle : nullptr;
        ASSERT_NE(Enter(c.mode), nullptr);
        layers = c.layers;
        messages.clear();
        MoveAndClick(at);
        EXPECT_EQ(messages, QStringList{QString::fromLatin1(c.message)});
        EXPECT_TRUE(Heads().empty());
        EXPECT_TRUE(Holes(front).empty());
        EXPECT_EQ(Editor().undoStack.size(), 0u);
    }
}
