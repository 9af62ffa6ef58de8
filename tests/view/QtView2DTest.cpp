// The 2D pattern window's scene without a screen: the pixel-to-pattern
// conversion, the wheel zoom, click-or-drag creation through the
// auto-answering dialogs, the move filter, the context menus, the tool slots,
// the inner-shape lock rule, the keys, the cursor table and the image filter.
#include "core/DialogMessageBox.h"
#include "core/ViewControlSettings.h"
#include "core/form/VestoriaClass.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PrintTexture.h"
#include "scene/DrawContext.h"
#include "pattern/seams/ThickParametricLine.h"
#include "sewing/SeamAllowanceProperty.h"
#include "sewing/SeamLinePair.h"
#include "sewing/SewingStyleProperty.h"
#include "support/AutoValueDialogs.h"
#include "support/PatternWindowBindings.h"
#include "support/RecordingFrame.h"
#include "support/TestSeams.h"
#include "view/DropPayload.h"
#include "view/QtView2D.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGraphicsSceneDragDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneWheelEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPainter>
#include <QPixmap>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace Sartorine;

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

class TimerView3D : public VstTest::RecordingView3D {
public:
    void SetTimerRunning(bool running) override { timer.push_back(running); }
    std::vector<bool> timer;
};

// The window's menus and tool checks, by name.
class MenuFrame : public VstTest::RecordingFrame {
public:
    void PopupMenu2DBackground(int, int) override { menus.push_back("background"); }
    void PopupMenu2DPlacement(int, int) override { menus.push_back("placement"); }
    void PopupMenu2DPattern(int, int) override { menus.push_back("pattern"); }
    void PopupMenu2DPatternTextureEdit(int, int) override { menus.push_back("pattern texture"); }
    void CheckToolAction(int mode) override { checkedTools.push_back(mode); }
    bool OpenFilePath(const QString& path) override
    {
        opened << path;
        return true;
    }
    std::vector<std::string> menus;
    std::vector<int> checkedTools;
    QStringList opened;
};

std::vector<Vector2> Square(const Vector2& centre, float half)
{
    return {{centre.x - half, centre.y - half},
            {centre.x + half, centre.y - half},
            {centre.x + half, centre.y + half},
            {centre.x - half, centre.y + half}};
}

// The world outline points of a shape in outline order, each once.
std::vector<Vector2> WorldOutline(const Shape2D& shape)
{
    std::vector<Vector2> all, points;
    Shape2D::CollectWorldOutlinePoints(shape, all);
    for (const Vector2& p : all)
        if (points.empty() || (p - points.back()).Length() > 1e-3f) points.push_back(p);
    return points;
}

// Both lists hold the same points in the same cyclic order (within 1e-3).
::testing::AssertionResult SameLoop(const std::vector<Vector2>& got,
                                    const std::vector<Vector2>& expected)
{
    std::vector<Vector2> g = got;
    if (g.size() > 1 && (g.front() - g.back()).Length() < 1e-3f) g.pop_back();
    if (g.size() != expected.size())
        return ::testing::AssertionFailure() << g.size() << " points, not " << expected.size();
    for (size_t shift = 0; shift < g.size(); ++shift) {
        bool same = true;
        for (size_t i = 0; i < g.size() && same; ++i)
            same = (g[(i + shift) % g.size()] - expected[i]).Length() < 1e-3f;
        if (same) return ::testing::AssertionSuccess();
    }
    std::string text;
    for (const Vector2& p : g)
        text += "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ") ";
    return ::testing::AssertionFailure() << "outline " << text;
}

class View2D : public ::testing::Test {
protected:
    void SetUp() override
    {
        gLibrary.Initialize();
        keptWorkMode = gLibrary.workMode;
        keys = std::make_unique<VstTest::PatternWindowBindings>();
        keptPresenter = DialogMessageBox::SetPresenter(
            [this](DialogMessageBox& box) { messages << box.GetText(); });
        form.setupUi(&formOwner);
        frame.view3D = &view3D;
        scene = std::make_unique<QtView2D>(nullptr, &frame, &form);
        frame.view2D = scene.get();
        editor = scene->Editor();
        changes = std::make_unique<QSignalSpy>(scene.get(), &QGraphicsScene::changed);
        keptSettings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           VstTest::MakeScratchFolder());
        Paint();
        // 1 mm per pixel about the origin, y up.
        Camera& camera = editor->camera;
        camera.viewport[0] = camera.viewport[1] = 0;
        camera.viewport[2] = kWidth;
        camera.viewport[3] = kHeight;
        camera.halfWidth = kWidth / 2;
        camera.halfHeight = kHeight / 2;
        camera.localMatrix = Matrix4();
    }
    void TearDown() override
    {
        HeldButtonState = HeldKeyState = 0;
        changes.reset();
        // The store deletes the patterns; nothing may still refer to them.
        if (scene) {
            editor->ResetEditState();
            editor->ClearUndoStack();
            for (Pattern* p : editor->patterns) {
                p->DetachFromParent();
                while (p->referenceCount > 0) p->MinusRefer();
            }
            editor->patterns.Clear(false);
        }
        scene.reset();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, keptSettings);
        keys.reset();
        gLibrary.workMode = keptWorkMode;
        gLibrary.ClearAll();
        DialogMessageBox::SetPresenter(keptPresenter);
    }

    // The background painting, which records the device size.
    void Paint()
    {
        QImage image(kWidth, kHeight, QImage::Format_ARGB32);
        QPainter painter(&image);
        scene->render(&painter, QRectF(0, 0, kWidth, kHeight), QRectF(0, 0, kWidth, kHeight));
    }

    // The scene point of a pattern point (the conversion's inverse, with the
    // identity view).
    static QPointF At(const Vector2& p) { return {p.x + kWidth / 2.0, kHeight / 2.0 - p.y}; }

    // The screen position is the scene's unless given.
    void Mouse(QEvent::Type type, const QPointF& at, Qt::MouseButton button,
               Qt::MouseButtons buttons, std::optional<QPoint> screen = {})
    {
        QGraphicsSceneMouseEvent event(type);
        event.setScenePos(at);
        event.setLastScenePos(last);
        event.setScreenPos(screen ? *screen : at.toPoint());
        event.setButton(button);
        event.setButtons(buttons);
        event.setButtonDownScreenPos(Qt::LeftButton, leftDown);
        event.setAccepted(false);
        if (type == QEvent::GraphicsSceneMousePress && button == Qt::LeftButton)
            leftDown = event.screenPos();
        QCoreApplication::sendEvent(scene.get(), &event);
        last = at;
    }
    void Press(const Vector2& p, Qt::MouseButton button = Qt::LeftButton)
    {
        Mouse(QEvent::GraphicsSceneMousePress, At(p), button, button);
    }
    // Far from the left press on the screen unless told otherwise.
    void MoveTo(const Vector2& p, Qt::MouseButtons buttons = Qt::LeftButton,
                QPoint fromLeftPress = QPoint(10, 10))
    {
        Mouse(QEvent::GraphicsSceneMouseMove, At(p), Qt::NoButton, buttons,
              leftDown + fromLeftPress);
    }
    void Release(const Vector2& p, Qt::MouseButton button = Qt::LeftButton)
    {
        Mouse(QEvent::GraphicsSceneMouseRelease, At(p), button, Qt::NoButton);
    }
    void Wheel(const QPointF& at, int delta)
    {
        QGraphicsSceneWheelEvent event(QEvent::GraphicsSceneWheel);
        event.setScenePos(at);
        event.setDelta(delta);
        event.setOrientation(Qt::Vertical);
        event.setAccepted(false);
        QCoreApplication::sendEvent(scene.get(), &event);
    }
    // A copy drop of the data at the pattern point; true when taken.
    bool Drop(QMimeData& data, const Vector2& at)
    {
        QGraphicsSceneDragDropEvent drop(QEvent::GraphicsSceneDrop);
        drop.setMimeData(&data);
        drop.setScenePos(At(at));
        drop.setProposedAction(Qt::CopyAction);
        drop.setPossibleActions(Qt::CopyAction);
        QCoreApplication::sendEvent(scene.get(), &drop);
        return drop.isAccepted();
    }
    bool Key(int key, Qt::KeyboardModifiers modifiers = {}, bool press = true)
    {
        QKeyEvent event(press ? QEvent::KeyPress : QEvent::KeyRelease, key, modifiers);
        event.setAccepted(false);
        QCoreApplication::sendEvent(scene.get(), &event);
        return event.isAccepted();
    }
    // Redraws requested of the 2D scene since the last call.
    bool Redrawn()
    {
        QCoreApplication::processEvents();
        const bool any = !changes->isEmpty();
        changes->clear();
        return any;
    }

    Pattern* GarmentPattern(const Vector2& centre, float half)
    {
        if (!fabric) {
            fabric = new Fabric(QStringLiteral("ViewFabric"));
            gLibrary.AddFabric(fabric, false);
        }
        PatternList list;
        list.push_back(new Pattern(Square(centre, half)));
        list[0]->SetFabric(fabric);
        editor->AddPatternsWithUndo(list);
        return editor->patterns[editor->patterns.size() - 1];
    }

    std::unique_ptr<VstTest::PatternWindowBindings> keys;
    int keptWorkMode = 1;
    DialogMessageBox::Presenter keptPresenter;
    QStringList messages;
    QString keptSettings;
    QMainWindow formOwner;
    Ui::VestoriaClass form;
    TimerView3D view3D;
    MenuFrame frame;
    VstTest::AutoValueDialogs dialogs;
    std::unique_ptr<QtView2D> scene;
    PatternEditor* editor = nullptr;
    Fabric* fabric = nullptr; // the store's
    QPointF last;
    QPoint leftDown;
    std::unique_ptr<QSignalSpy> changes;
};

} // namespace

TEST_F(View2D, TheEditorHangsUnderTheRootAndGoesWithTheScene)
{
    EXPECT_EQ(gLibrary.GetPatternEditor(), editor);
    EXPECT_EQ(scene->editor, static_cast<Editor2D*>(editor));
    EXPECT_EQ(editor->view2D, static_cast<View2DBase*>(scene.get()));
    EXPECT_EQ(scene->CursorKind(), 13);
    EXPECT_EQ(scene->PaintedWidth(), kWidth);
    EXPECT_EQ(scene->PaintedHeight(), kHeight);
    scene.reset();
    EXPECT_EQ(gLibrary.GetPatternEditor(), nullptr);
}

TEST_F(View2D, PixelToPatternFlipsByThePaintedHeightAndFollowsTheView)
{
    struct Case {
        QPointF scene;
        Vector3 viewTranslation;
        bool whole;
        Vector2 expected;
    } cases[] = {
        {{600, 150}, {0, 0, 0}, true, {200, 150}},
        {{600, 150}, {10, -20, 0}, true, {190, 170}},
        {{400.75, 300.5}, {0, 0, 0}, false, {0.75f, -0.5f}},
        {{400.75, 300.5}, {0, 0, 0}, true, {0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene.x());
        editor->camera.localMatrix = Matrix4();
        editor->camera.localMatrix.SetTranslation(c.viewTranslation);
        const Vector2 p = scene->PixelToPattern(c.scene, c.whole);
        EXPECT_NEAR(p.x, c.expected.x, 1e-4);
        EXPECT_NEAR(p.y, c.expected.y, 1e-4);
    }
    EXPECT_FLOAT_EQ(scene->PickTolerance(), 4.0f);
    // Before the first painting the height is 0: y is not flipped.
    QtView2D fresh(nullptr, nullptr, nullptr);
    fresh.Editor()->camera = editor->camera;
    fresh.Editor()->camera.localMatrix = Matrix4();
    EXPECT_NEAR(fresh.PixelToPattern({600, 150}, true).y, -450.0f, 1e-4);
}

TEST_F(View2D, WheelZoomsAboutThePointerWithinTheClamp)
{
    struct Case {
        float halfWidth;
        int delta;
        int direction;
        float expected;
    } cases[] = {
        {300, 120, 1, 420}, {1000, 120, 1, 1240}, {100, -120, 1, 76},
        {420, 120, 0, 320}, {4990, 120, 1, 5000}, {10.5f, -120, 1, 10},
    };
    const QPointF pointer(650, 120);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.halfWidth);
        keys->bindings.zoomDirection = c.direction;
        Camera& camera = editor->camera;
        camera.halfWidth = c.halfWidth;
        camera.halfHeight = c.halfWidth * kHeight / kWidth;
        camera.localMatrix = Matrix4();
        scene->SetCursorKind(13);
        const Vector2 before = scene->PixelToPattern(pointer, false);
        Wheel(pointer, c.delta);
        EXPECT_FLOAT_EQ(camera.halfWidth, c.expected);
        EXPECT_NEAR(camera.halfHeight / camera.halfWidth, float(kHeight) / kWidth, 1e-5);
        const Vector2 after = scene->PixelToPattern(pointer, false);
        EXPECT_NEAR(after.x, before.x, 1e-2);
        EXPECT_NEAR(after.y, before.y, 1e-2);
        EXPECT_EQ(scene->CursorKind(), QtView2D::kZoomCursorKind);
    }
}

TEST_F(View2D, ClickOrDragCreatesPatternsAndInnerShapes)
{
    const Vector2 click(100, 50);
    // Rectangle pattern: a click asks for the size with the 500 mm preset.
    editor->SetToolMode(1);
    Press(click);
    Release(click);
    ASSERT_EQ(dialogs.calls, QStringList{"rectangle  500 500 free"});
    ASSERT_EQ(editor->patterns.size(), 1u);
    EXPECT_TRUE(SameLoop(WorldOutline(*editor->patterns[0]),
                         {{-150, -200}, {350, -200}, {350, 300}, {-150, 300}}));
    EXPECT_TRUE(editor->drawnPoints.empty());

    // Inner rectangle and dart on that pattern.
    Pattern* pattern = editor->patterns[0];
    dialogs.calls.clear();
    editor->SetToolMode(4);
    Press(click);
    Release(click);
    EXPECT_EQ(dialogs.calls, QStringList{"rectangle  100 100 free"});
    ASSERT_EQ(pattern->innerShapes.size(), 1u) << messages.join('|').toStdString();
    EXPECT_TRUE(SameLoop(WorldOutline(*pattern->innerShapes[0]), Square(click, 50)));

    editor->SetToolMode(2);
    dialogs.dart = ValueDialogs::DartValues{100, 100, 100, 100};
    Press(click);
    Release(click);
    ASSERT_EQ(pattern->innerShapes.size(), 2u) << messages.join('|').toStdString();
    EXPECT_TRUE(SameLoop(WorldOutline(*pattern->innerShapes[1]),
                         {{100, 150}, {0, 50}, {100, -50}, {200, 50}}));
}

// The width of a shape's world outline.
float Span(const Shape2D& shape)
{
    float low = 1e9f, high = -1e9f;
    for (const Vector2& p : WorldOutline(shape)) {
        low = std::min(low, p.x);
        high = std::max(high, p.x);
    }
    return high - low;
}

TEST_F(View2D, CircleDialogOnlyUpToTwoMillimetresOfDrag)
{
    struct Case {
        float drag;
        bool dialog;
        float diameter;
    } cases[] = {
        {2.0f, true, 20.0f},   // the preset diameter
        {2.01f, false, 4.02f}, // the drag is the radius
        {0.0f, true, 20.0f},
    };
    editor->SetToolMode(15);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drag);
        dialogs.calls.clear();
        const size_t before = editor->patterns.size();
        const Vector2 at(100, 50);
        Press(at);
        if (c.drag > 0) MoveTo(at + Vector2(c.drag, 0));
        Release(at + Vector2(c.drag, 0));
        EXPECT_EQ(dialogs.calls, c.dialog ? QStringList{"circle 20"} : QStringList{});
        ASSERT_EQ(editor->patterns.size(), before + 1);
        EXPECT_NEAR(Span(*editor->patterns[editor->patterns.size() - 1]), c.diameter, 1e-3);
    }
    // The inner circle's preset diameter is 5.
    Pattern* host = GarmentPattern({0, 0}, 400);
    editor->SetToolMode(16);
    dialogs.calls.clear();
    Press({10, 10});
    Release({10, 10});
    EXPECT_EQ(dialogs.calls, QStringList{"circle 5"});
    ASSERT_EQ(host->innerShapes.size(), 1u) << messages.join('|').toStdString();
    EXPECT_NEAR(Span(*host->innerShapes[0]), 5.0f, 1e-3);
}

TEST_F(View2D, CancelledCreationAddsNothingAndRestartsTheTimer)
{
    dialogs.accept = false;
    GarmentPattern({0, 0}, 400);
    for (int mode : {1, 2, 4, 15, 16}) {
        SCOPED_TRACE(mode);
        const size_t patterns = editor->patterns.size();
        view3D.timer.clear();
        editor->SetToolMode(mode);
        Press({10, 10});
        Release({10, 10});
        EXPECT_EQ(editor->patterns.size(), patterns);
        EXPECT_TRUE(editor->patterns[0]->innerShapes.empty());
        ASSERT_FALSE(view3D.timer.empty());
        EXPECT_TRUE(view3D.timer.back());
        EXPECT_TRUE(editor->drawnPoints.empty());
    }
}

TEST_F(View2D, MovesWithinTwoPixelsOfALeftPressNeverReachTheEditor)
{
    editor->SetToolMode(1);
    const Vector2 at(0, 0);
    Press(at);
    ASSERT_TRUE(scene->IsClick());
    const Vector2 pressed = editor->currentPoint;
    // Two screen pixels away in both axes: filtered.
    MoveTo(at + Vector2(5, 5), Qt::LeftButton, QPoint(2, -2));
    EXPECT_TRUE(scene->IsClick());
    EXPECT_FLOAT_EQ(editor->currentPoint.x, pressed.x);
    // Three pixels: through, and never filtered again until the next press.
    MoveTo(at + Vector2(6, 6), Qt::LeftButton, QPoint(3, 0));
    EXPECT_FALSE(scene->IsClick());
    EXPECT_FLOAT_EQ(editor->currentPoint.x, 6.0f);
    MoveTo(at + Vector2(7, 7), Qt::LeftButton, QPoint(1, 1));
    EXPECT_FLOAT_EQ(editor->currentPoint.x, 7.0f);
}

TEST_F(View2D, RightClicksOpenTheMenuOfWhatLiesUnderThem)
{
    GarmentPattern({0, 0}, 100);
    struct Case {
        int workMode;
        int toolMode;
        Vector2 at;
        const char* menu;
    } cases[] = {
        {1, 7, {300, 250}, "background"},
        {3, 7, {300, 250}, "placement"},
        {1, 7, {0, 0}, "pattern"},
        {1, 11, {0, 0}, "pattern texture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        frame.menus.clear();
        gLibrary.workMode = c.workMode;
        editor->SetToolMode(c.toolMode);
        Press(c.at, Qt::RightButton);
        Release(c.at, Qt::RightButton);
        EXPECT_EQ(frame.menus, std::vector<std::string>{c.menu});
        EXPECT_EQ(scene->PressedButtons(), unsigned(ViewButtonRight));
    }
}

TEST_F(View2D, ToolSlotsFollowTheirActions)
{
    struct Case {
        QAction* action;
        void (QtView2D::*slot)();
        int mode;
        bool redraws3D;
    } cases[] = {
        {form.action_CreateRectanglePattern, &QtView2D::OnCreateRectanglePattern, 1, true},
        {form.action_SeamAdd, &QtView2D::OnSegmentSewing, 5, true},
        {form.action_TransformShape, &QtView2D::OnTransformShape, 19, true},
        {form.action_Edit_Seam_Taping, &QtView2D::OnEditSeamTaping, 41, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        editor->SetToolMode(7);
        Redrawn();
        view3D.requests.clear();
        // Unchecked: nothing at all.
        c.action->setChecked(false);
        (scene.get()->*c.slot)();
        EXPECT_EQ(editor->toolMode, 7);
        EXPECT_FALSE(Redrawn());
        EXPECT_TRUE(view3D.requests.empty());
        c.action->setChecked(true);
        (scene.get()->*c.slot)();
        EXPECT_EQ(editor->toolMode, c.mode);
        EXPECT_TRUE(Redrawn());
        EXPECT_EQ(view3D.requests.size(), c.redraws3D ? 1u : 0u);
        // The same tool again keeps the gesture under way, and redraws.
        editor->drawnPoints.assign(2, Vector2(1, 1));
        (scene.get()->*c.slot)();
        EXPECT_EQ(editor->drawnPoints.size(), 2u);
        EXPECT_TRUE(Redrawn());
        editor->drawnPoints.clear();
    }
    // The sub-layer tool whatever its action; the grain-line tool cannot be
    // left through its own action.
    form.actionSet_Sublayer->setChecked(false);
    scene->OnSetSubLayer();
    EXPECT_EQ(editor->toolMode, PatternEditor::SetSubLayerMode);
    form.action_EditGrainLine->setChecked(true);
    scene->OnEditGrainLine();
    EXPECT_EQ(editor->toolMode, PatternEditor::EditGrainLineMode);
    form.action_EditGrainLine->setChecked(false);
    scene->OnEditGrainLine();
    EXPECT_TRUE(form.action_EditGrainLine->isChecked());
    EXPECT_EQ(editor->toolMode, PatternEditor::EditGrainLineMode);
    // The grain line stays shown in its tool; elsewhere it follows its action.
    form.actionShow_GrainLine->setChecked(false);
    scene->OnShowGrainLine();
    EXPECT_TRUE(form.actionShow_GrainLine->isChecked());
    editor->SetToolMode(7);
    form.actionShow_GrainLine->setChecked(false);
    scene->OnShowGrainLine();
    EXPECT_EQ(editor->displayFlags & PatternEditor::ShowGrainLine, 0);
    form.actionShow_GrainLine->setChecked(true);
    scene->OnShowGrainLine();
    EXPECT_NE(editor->displayFlags & PatternEditor::ShowGrainLine, 0);
}

TEST_F(View2D, TheInnerShapeLockFollowsTheTool)
{
    Pattern* pattern = GarmentPattern({0, 0}, 300);
    editor->SetToolMode(4);
    Press({0, 0});
    Release({0, 0});
    ASSERT_EQ(pattern->innerShapes.size(), 1u);
    Shape2D* inner = pattern->innerShapes[0];
    struct Case {
        int mode;
        bool lockOption;
        bool lockedBefore;
        bool lockedAfter;
        int modeAfter;
    } cases[] = {
        {11, false, false, true, 11}, // edit texture locks them
        {11, true, false, false, 11}, // unless the option is on
        {4, true, false, false, 7},   // an inner-shape tool gives way to edit pattern
        {7, true, true, true, 7},
        {7, false, true, false, 7}, // leaving the texture tool unlocks them
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        editor->SetToolMode(c.mode);
        editor->innerShapesLocked = c.lockOption;
        editor->SetAllInnerShapesLocked(c.lockedBefore);
        inner->Locked = c.lockedBefore;
        scene->SyncInnerShapeLockWithTool();
        EXPECT_EQ(inner->Locked, c.lockedAfter);
        EXPECT_EQ(editor->toolMode, c.modeAfter);
    }
}

// The delete command removes the selected pattern as one undo step; in the
// sketch work mode it deletes nothing.
TEST_F(View2D, DeleteRemovesTheSelectedPatternAsOneStep)
{
    struct Case {
        int workMode;
        bool removed;
    } cases[] = {{1, true}, {0, true}, {2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.workMode);
        gLibrary.workMode = 1;
        editor->SetToolMode(7);
        Pattern* p = GarmentPattern(Vector2(0, 0), 50.0f);
        const size_t patterns = editor->patterns.size();
        const size_t steps = editor->undoStack.size();
        for (Point* point : p->Points) point->selected = true;
        for (Line* line : p->Lines) line->selected = true;
        gLibrary.workMode = c.workMode;
        scene->DeletePattern();
        gLibrary.workMode = 1;
        EXPECT_EQ(editor->patterns.Contains(p), !c.removed);
        EXPECT_EQ(editor->patterns.size(), patterns - (c.removed ? 1 : 0));
        EXPECT_EQ(editor->undoStack.size(), steps + (c.removed ? 1 : 0));
        if (c.removed) {
            editor->Undo();
            EXPECT_EQ(editor->patterns.size(), patterns);
        }
        gLibrary.DeselectAll();
    }
}

// Select all by the tool: the patterns (a locked one gives its unlocked
// inner shapes), the seam pairs in the sewing modes, nothing in placement on
// fabric without its tool; one step when the selection changed.
TEST_F(View2D, SelectAllTakesWhatTheToolWorksOnInOneStep)
{
    Pattern* open = GarmentPattern(Vector2(0, 0), 50.0f);
    Pattern* locked = GarmentPattern(Vector2(200, 0), 50.0f);
    locked->Locked = true;
    auto freeInner = std::make_unique<Shape2D>(), lockedInner = std::make_unique<Shape2D>();
    lockedInner->Locked = true;
    for (Shape2D* s : {freeInner.get(), lockedInner.get()}) {
        locked->innerShapes.push_back(s);
        locked->AddChild(s);
    }
    SeamLinePair pair;
    editor->seamLinePairs.push_back(&pair);
    Element* all[] = {open, locked, freeInner.get(), lockedInner.get(), &pair};
    const struct {
        const char* what;
        int workMode, toolMode;
        std::vector<Element*> selected;
    } cases[] = {
        {"patterns", 1, 7, {open, freeInner.get()}},
        {"segment sewing", 1, 5, {&pair}},
        {"free sewing", 0, 6, {&pair}},
        {"seam editing", 1, 9, {&pair}},
        {"placement on fabric", 3, 7, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gLibrary.DeselectAll();
        locked->Select(); // the selection before
        gLibrary.workMode = c.workMode;
        editor->toolMode = c.toolMode;
        const int steps = editor->currentUndoIndex;
        view3D.requests.clear();
        scene->SelectAll();
        for (Element* e : all)
            EXPECT_EQ(e->IsSelected(), std::count(c.selected.begin(), c.selected.end(), e) == 1);
        EXPECT_EQ(editor->currentUndoIndex, steps + 1);
        EXPECT_FALSE(view3D.requests.empty());
        scene->SelectAll();
        EXPECT_EQ(editor->currentUndoIndex, steps + 1);
        editor->Undo();
        EXPECT_TRUE(locked->IsSelected());
        EXPECT_FALSE(open->IsSelected());
    }
    gLibrary.workMode = 1;
    editor->toolMode = 7;
    editor->seamLinePairs.Clear(false);
    for (Shape2D* s : {freeInner.get(), lockedInner.get()}) s->DetachFromParent();
    locked->innerShapes.Clear(false);
}

// Drops on the pattern window: a fabric file or a fabric of the list goes to
// the pattern under the point, selected alone; beside every pattern the
// window says why; outside data is not heard.
TEST_F(View2D, DroppedFabricsGoToThePatternUnderThePoint)
{
    gLibrary.mainFrame = &frame;
    struct Detach {
        ~Detach() { gLibrary.mainFrame = nullptr; }
    } detach;
    Pattern* a = GarmentPattern(Vector2(0, 0), 50.0f);
    Pattern* b = GarmentPattern(Vector2(200, 0), 50.0f);
    Fabric* before = a->GetFabric();
    auto* silk = new Fabric(QStringLiteral("Silk"));
    gLibrary.AddFabric(silk, false);
    const QString folder = VstTest::MakeScratchFolder();
    const QString file = folder + "/Denim.fab";
    {
        Fabric written(QStringLiteral("Written"));
        written.stretchWarp = 3.0f; // unlike every fabric of the garment
        FILE* f = std::fopen(QFile::encodeName(file).constData(), "wb");
        ASSERT_NE(f, nullptr);
        const uint32_t version = 6;
        std::fwrite(&version, sizeof version, 1, f);
        ASSERT_TRUE(written.Write(f));
        std::fclose(f);
    }
    const QString picture = folder + "/picture.png";
    QImage(8, 8, QImage::Format_RGB32).save(picture);
    const QString garment = folder + "/garment.zpac";
    QFile(garment).open(QIODevice::WriteOnly);
    const QString own = QString::fromLatin1(DropPayload::ItemMimeType());
    const struct {
        const char* what;
        std::function<void(QMimeData&)> fill;
        Vector2 at;
        bool accepted;
        const char* message; // null: none
        bool aGetsIt;        // else nothing changes
    } cases[] = {
        {"fabric file on the pattern", [&](QMimeData& m) { m.setUrls({QUrl::fromLocalFile(file)}); },
         Vector2(0, 0), true, nullptr, true},
        {"fabric of the list on the pattern",
         [&](QMimeData& m) { m.setData(own, QByteArray::number(gLibrary.fabricLibrary.IndexOf(silk))); },
         Vector2(0, 0), true, nullptr, true},
        {"fabric of the list beside the patterns",
         [&](QMimeData& m) { m.setData(own, QByteArray::number(gLibrary.fabricLibrary.IndexOf(silk))); },
         Vector2(-300, 100), true, "Fabric must be placed on patterns.", false},
        {"a number past the list", [&](QMimeData& m) { m.setData(own, QByteArray::number(gLibrary.FabricCount())); },
         Vector2(0, 0), true, nullptr, false},
        {"picture beside the patterns", [&](QMimeData& m) { m.setUrls({QUrl::fromLocalFile(picture)}); },
         Vector2(-300, 100), true, "Texture must be placed on patterns.", false},
        {"html naming the file", [&](QMimeData& m) { m.setHtml(file); }, Vector2(0, 0), false, nullptr,
         false},
        {"garment file", [&](QMimeData& m) { m.setUrls({QUrl::fromLocalFile(garment)}); }, Vector2(0, 0),
         true, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (Pattern* p : {a, b}) p->SetFabric(before);
        gLibrary.DeselectAll();
        b->Select();
        messages.clear();
        frame.opened.clear();
        QMimeData data;
        c.fill(data);
        EXPECT_EQ(Drop(data, c.at), c.accepted);
        EXPECT_EQ(messages, c.message ? QStringList{QString::fromLatin1(c.message)} : QStringList());
        EXPECT_EQ(a->GetFabric() != before, c.aGetsIt);
        EXPECT_EQ(b->GetFabric(), before);
        // Only a file of the program's kinds opens.
        EXPECT_EQ(frame.opened, c.what == std::string("garment file") ? QStringList{garment} : QStringList());
        // The pattern under the drop is selected alone.
        EXPECT_EQ(a->IsSelected(), c.aGetsIt);
        EXPECT_EQ(b->IsSelected(), !c.aGetsIt);
    }
    // Placement on fabric takes neither fabric files nor pictures.
    gLibrary.workMode = 3;
    for (const QString& path : {file, picture}) {
        SCOPED_TRACE(path.toStdString());
        messages.clear();
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        QGraphicsSceneDragDropEvent drop(QEvent::GraphicsSceneDrop);
        drop.setMimeData(&data);
        drop.setScenePos(At(Vector2(0, 0)));
        QCoreApplication::sendEvent(scene.get(), &drop);
        EXPECT_FALSE(drop.isAccepted());
        EXPECT_EQ(messages, QStringList{QStringLiteral("Insert Message.")});
        EXPECT_EQ(a->GetFabric(), before);
    }
    gLibrary.workMode = 1;
}

// Sewing styles dropped on the pattern window: a style of the list or a
// ".sew" file goes to the seam or thick line under the point as one undo
// step; beside every line the window says why; a damaged file or a place
// past the list changes nothing.
TEST_F(View2D, DroppedSewingStylesGoToTheSeamOrLineUnderThePoint)
{
    Pattern* a = GarmentPattern(Vector2(0, 0), 50.0f);
    Pattern* b = GarmentPattern(Vector2(200, 0), 50.0f);
    SeamLinePair pair;
    const Vector3 red(1, 0, 0);
    pair.firstLine.SetWithColor(a, red, a->Lines[1], a->Lines[1], 0.0f, 1.0f, true);
    pair.secondLine.SetWithColor(b, red, b->Lines[3], b->Lines[3], 0.0f, 1.0f, false);
    editor->seamLinePairs.push_back(&pair);
    auto hem = std::make_unique<ThickParametricLine>();
    hem->InitDefaults();
    hem->Set(a, a->Lines[2], a->Lines[2], 0.0f, 1.0f, true);
    a->ThickLines.push_back(hem.get());
    auto addStyle = [](const char* name, float allowance) {
        auto* style = new SewingStyleProperty;
        style->Init(QString::fromLatin1(name));
        style->seamAllowance->allowanceWidth = allowance;
        style->SetFlagA();
        gLibrary.sewingStyles->push_back(style);
        gLibrary.sewingStyleList.push_back(style);
        return style;
    };
    ASSERT_TRUE(gLibrary.sewingStyleList.empty());
    SewingStyleProperty* plain = addStyle("Plain", 10.0f);
    ++plain->referenceCount; // the store's hold on its default style, the first
    SewingStyleProperty* felled = addStyle("Felled", 14.0f);
    ThickParametricLine* lines[] = {&pair.firstLine, &pair.secondLine, hem.get()};
    for (ThickParametricLine* line : lines) line->SetSewingStyle(plain, true);

    const QString folder = VstTest::MakeScratchFolder();
    const QString sameFile = folder + "/Felled.sew";
    const QString newFile = folder + "/Overlock.sew";
    {
        SewingStyleProperty written;
        written.Init(QStringLiteral("Felled"));
        written.seamAllowance->allowanceWidth = 14.0f;
        ASSERT_TRUE(written.SavePresetFile(sameFile));
        written.name = QStringLiteral("Overlock");
        ASSERT_TRUE(written.SavePresetFile(newFile));
    }
    const QString damaged = folder + "/Damaged.sew";
    {
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a sewing style at all");
    }
    const QString style = QString::fromLatin1(DropPayload::SewingStyleMimeType());
    auto listed = [&](SewingStyleProperty* s) {
        return [&style, s](QMimeData& m) {
            m.setData(style, QByteArray::number(gLibrary.sewingStyleList.IndexOf(s)));
        };
    };
    auto file = [](const QString& path) {
        return [path](QMimeData& m) { m.setUrls({QUrl::fromLocalFile(path)}); };
    };
    const Vector2 onSeam(50, 0), onHem(0, 50), beside(-300, 100);
    enum Given { Nothing, ToSeam, ToHem };
    const struct {
        const char* what;
        std::function<void(QMimeData&)> fill;
        Vector2 at;
        Given given;
        const char* newStyle; // the style the lines get: null for felled
        bool message;         // "Sewing Style must be placed on patterns."
    } cases[] = {
        {"list style on the seam", listed(felled), onSeam, ToSeam, nullptr, false},
        {"list style on the hem", listed(felled), onHem, ToHem, nullptr, false},
        {"list style inside the pattern", listed(felled), Vector2(0, 0), Nothing, nullptr, true},
        {"list style beside the patterns", listed(felled), beside, Nothing, nullptr, true},
        {"a place past the list",
         [&](QMimeData& m) { m.setData(style, QByteArray::number(int(gLibrary.sewingStyleList.size()))); },
         onSeam, Nothing, nullptr, false},
        {"a file equal to a listed style", file(sameFile), onSeam, ToSeam, nullptr, false},
        {"a file of a new style", file(newFile), onSeam, ToSeam, "Overlock", false},
        {"a new style beside the patterns", file(newFile), beside, Nothing, nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (ThickParametricLine* line : lines) line->SetSewingStyle(plain, true);
        const size_t steps = editor->undoStack.size();
        messages.clear();
        const size_t listedBefore = gLibrary.sewingStyleList.size();
        QMimeData data;
        c.fill(data);
        EXPECT_TRUE(Drop(data, c.at));
        EXPECT_EQ(messages, c.message ? QStringList{QStringLiteral("Sewing Style must be placed on patterns.")}
                                      : QStringList());
        // Seam lines go together; the hem alone.
        const bool seam = c.given == ToSeam, onHemLine = c.given == ToHem;
        const bool changed[] = {seam, seam, onHemLine};
        SewingStyleProperty* got = nullptr;
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(lines[i]->SewingStyle != plain, changed[i]) << i;
            if (changed[i]) got = lines[i]->SewingStyle;
        }
        EXPECT_EQ(editor->undoStack.size(), steps + (c.given == Nothing ? 0u : 1u));
        // A new style joins the list, listed; an equal one is the listed object.
        EXPECT_EQ(gLibrary.sewingStyleList.size(), listedBefore + (c.newStyle ? 1 : 0));
        if (!got) continue;
        if (c.newStyle) {
            EXPECT_EQ(got->name, QString::fromLatin1(c.newStyle));
            EXPECT_EQ(gLibrary.sewingStyleList.elements.back(), got);
            EXPECT_TRUE(got->GetFlagA());
        } else {
            EXPECT_EQ(got, felled);
        }
        // Undo gives every line its style back (a new style leaves the list
        // shown unlisted); redo gives it again.
        editor->Undo();
        for (ThickParametricLine* line : lines) EXPECT_EQ(line->SewingStyle, plain);
        if (c.newStyle) {
            EXPECT_FALSE(got->GetFlagA());
        }
        editor->Redo();
        for (size_t i = 0; i < 3; ++i) EXPECT_EQ(lines[i]->SewingStyle, changed[i] ? got : plain) << i;
        if (c.newStyle) {
            EXPECT_TRUE(got->GetFlagA());
        }
    }
    // A damaged file says why and changes nothing.
    {
        for (ThickParametricLine* line : lines) line->SetSewingStyle(plain, true);
        const size_t steps = editor->undoStack.size();
        messages.clear();
        const size_t listedBefore = gLibrary.sewingStyleList.size();
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(damaged)});
        Drop(data, onSeam);
        EXPECT_EQ(messages, QStringList{QStringLiteral("Failed to load Sewing Style preset")});
        for (ThickParametricLine* line : lines) EXPECT_EQ(line->SewingStyle, plain);
        EXPECT_EQ(editor->undoStack.size(), steps);
        EXPECT_EQ(gLibrary.sewingStyleList.size(), listedBefore);
    }
    for (ThickParametricLine* line : lines) line->ReleaseSewingStyle();
    a->ThickLines.Clear(false);
    editor->seamLinePairs.Clear(false);
}

TEST_F(View2D, KeysTheWindowTakes)
{
    struct Case {
        int mode;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool accepted;
    } cases[] = {
        {7, Qt::Key_Left, {}, true},
        {7, Qt::Key_Shift, {}, true},
        {7, Qt::Key_Y, {}, true},
        {7, Qt::Key_Escape, {}, true},
        {7, Qt::Key_Q, {}, true},
        {7, Qt::Key_F1, {}, true},
        {5, Qt::Key_Backspace, {}, true},
        {41, Qt::Key_Delete, {}, true},
        {7, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier, true},
        {7, Qt::Key_D, Qt::ControlModifier, false},
        {7, Qt::Key_A, {}, false},
        {7, Qt::Key_Backspace, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        editor->SetToolMode(c.mode);
        EXPECT_EQ(Key(c.key, c.modifiers), c.accepted);
    }
    // Escape leaves the paste mode for the remembered one.
    editor->SetToolMode(1);
    editor->SetToolMode(PatternEditor::PasteMode);
    Key(Qt::Key_Escape);
    EXPECT_EQ(editor->toolMode, 1);
    // F1 holds the right button until the next mouse event.
    Key(Qt::Key_F1);
    EXPECT_EQ(HeldButtonState, ViewButtonRight);
    // Releases: the arrows and the modifiers, Q, Return; others pass.
    EXPECT_TRUE(Key(Qt::Key_Up, {}, false));
    EXPECT_TRUE(Key(Qt::Key_Q, {}, false));
    EXPECT_TRUE(Key(Qt::Key_Return, {}, false));
    EXPECT_FALSE(Key(Qt::Key_A, {}, false));
}

TEST(View2DCursors, TheTableGivesEachKindItsPictureOrShape)
{
    // Every picture of the table loads, kind 14 too, and each looks its own.
    std::vector<int> kinds = {1,  2,  10, 11, 12, 14, 15, 16, 17, 18, 19, 20, 21, 22,
                              23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 38};
    for (int k = 63; k <= 86; ++k) kinds.push_back(k);
    std::vector<QRgb> middles;
    for (int kind : kinds) {
        SCOPED_TRACE(kind);
        const QString path = QtView2D::CursorPicture(kind);
        EXPECT_TRUE(path.startsWith(":/Vestoria/Resources/Cursors/"));
        EXPECT_TRUE(path.endsWith(".png"));
        const QPixmap picture = QtView2D::CursorOf(kind).pixmap();
        ASSERT_FALSE(picture.isNull());
        if (kind >= 10 && kind != 23 && kind != 38) {
            const QImage image = picture.toImage();
            middles.push_back(image.pixel(image.width() / 2, image.height() / 2));
        }
    }
    std::sort(middles.begin(), middles.end());
    EXPECT_EQ(std::unique(middles.begin(), middles.end()), middles.end());
    EXPECT_TRUE(QtView2D::CursorPicture(14).endsWith("2D_Shape_Polygon.png"));

    struct HotSpot {
        int kind;
        QPoint spot;
    } spots[] = {{10, {10, 11}}, {12, {11, 11}}, {14, {8, 8}}, {24, {8, 8}}, {11, {0, 0}}};
    for (const HotSpot& h : spots)
        EXPECT_EQ(QtView2D::CursorOf(h.kind).hotSpot(), h.spot) << h.kind;
    struct Shape {
        int kind;
        Qt::CursorShape shape;
    } shapes[] = {{5, Qt::SizeBDiagCursor}, {6, Qt::SizeVerCursor}, {7, Qt::SizeFDiagCursor},
                  {8, Qt::SizeHorCursor},   {13, Qt::ArrowCursor},  {0, Qt::ArrowCursor},
                  {36, Qt::ArrowCursor},    {87, Qt::ArrowCursor}};
    for (const Shape& s : shapes) EXPECT_EQ(QtView2D::CursorOf(s.kind).shape(), s.shape) << s.kind;
}

TEST(View2DImageFilter, NamesEveryPatternWithItsDot)
{
    const QString filter = QtView2D::ImageFileFilter();
    EXPECT_TRUE(filter.startsWith("Image File (*.jpg *.jpeg *.png "));
    EXPECT_TRUE(filter.contains(" *.j2k "));
    EXPECT_TRUE(filter.contains(" *.xbm "));
    EXPECT_FALSE(filter.contains("*.xmb"));
    // Every entry is "*." and an extension.
    const QString inner = filter.mid(filter.indexOf('(') + 1).chopped(1);
    for (const QString& entry : inner.split(' '))
        EXPECT_TRUE(entry.startsWith("*.")) << entry.toStdString();
}

TEST_F(View2D, PrintTextureToolRemembersTheFolderWithItsSlash)
{
    const QString folder = QDir::tempPath() + QStringLiteral("/vst_print_texture");
    dialogs.file = folder + QStringLiteral("/picture.png");
    view3D.timer.clear();
    scene->OnInsertPrintTexture();
    EXPECT_EQ(editor->toolMode, 13);
    EXPECT_EQ(scene->PrintTextureFile(), dialogs.file);
    EXPECT_EQ(dialogs.openedFilter, QtView2D::ImageFileFilter());
    EXPECT_EQ(view3D.timer, (std::vector<bool>{false, true}));
    // The next dialog starts there; a cancelled one changes nothing.
    editor->SetToolMode(7);
    dialogs.accept = false;
    view3D.timer.clear();
    scene->OnInsertPrintTexture();
    EXPECT_EQ(dialogs.openedFolder, folder + QLatin1Char('/'));
    EXPECT_EQ(editor->toolMode, 7);
    EXPECT_EQ(view3D.timer, (std::vector<bool>{false, true}));
}

TEST_F(View2D, MemoAndGraphicToolsOnAPattern)
{
    Pattern* pattern = GarmentPattern({0, 0}, 100);
    // The memo tool: nothing off the pattern, the typed text on it.
    editor->SetToolMode(18);
    dialogs.memo = QStringLiteral("hem by hand");
    Press({300, 250});
    Release({300, 250});
    EXPECT_TRUE(dialogs.calls.isEmpty());
    Press({20, 30});
    Release({20, 30});
    EXPECT_EQ(dialogs.calls, QStringList{"memo"});
    ASSERT_EQ(pattern->Memos.memos.size(), 1u);

    // The graphic tool with a picture that does not load: no dialog, nothing
    // placed, and the transform tool follows all the same.
    dialogs.file = QStringLiteral("/no/such/picture.png");
    scene->OnInsertPrintTexture();
    ASSERT_EQ(editor->toolMode, 13);
    dialogs.calls.clear();
    frame.checkedTools.clear();
    Press({-20, -30});
    Release({-20, -30});
    EXPECT_TRUE(dialogs.calls.isEmpty());
    EXPECT_TRUE(!pattern->printTextures || pattern->printTextures->empty());
    EXPECT_EQ(editor->toolMode, 19);
    EXPECT_EQ(frame.checkedTools, std::vector<int>{19});
}

TEST_F(View2D, ARightPressDuringAResizeDragAsksForTheScale)
{
    Pattern* pattern = GarmentPattern({0, 0}, 100);
    struct Case {
        int handle; // of the box, 0 to 9
        bool dialog;
    } cases[] = {{0, true}, {4, true}, {9, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handle);
        editor->SetToolMode(7);
        editor->SetToolMode(19);
        pattern->Select();
        editor->RecentreTransformBox();
        const Vector2 at = editor->transformBox.GetHandlePosition(c.handle, editor->camera);
        dialogs.calls.clear();
        view3D.timer.clear();
        Press(at);
        MoveTo(at + Vector2(8, 6));
        Mouse(QEvent::GraphicsSceneMousePress, At(at + Vector2(8, 6)), Qt::RightButton,
              Qt::LeftButton | Qt::RightButton);
        EXPECT_EQ(dialogs.calls, c.dialog ? QStringList{"scale"} : QStringList{})
            << editor->GetHandleMode();
        EXPECT_EQ(view3D.timer, c.dialog ? (std::vector<bool>{false, true}) : std::vector<bool>{});
        Mouse(QEvent::GraphicsSceneMouseRelease, At(at + Vector2(8, 6)), Qt::RightButton,
              Qt::LeftButton);
        Release(at + Vector2(8, 6));
        editor->ResetEditState();
    }
}
