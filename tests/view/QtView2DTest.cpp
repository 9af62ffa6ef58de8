// The 2D pattern window's scene without a screen: the pixel-to-pattern
// conversion, the wheel zoom, click-or-drag creation through the
// auto-answering dialogs, the move filter, the context menus, the tool slots,
// the inner-shape lock rule, the keys, the cursor table and the image filter.
#include "core/DialogMessageBox.h"
#include "core/ViewControlSettings.h"
#include "core/form/VestoriaClass.h"
#include "document/Library.h"
#include "graphics/Material.h"
#include "graphics/Texture.h"
#include "editor/PatternEditor.h"
#include "editor/UnReFunction.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/DummyShape2D.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PlacementOnFabricAction.h"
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
#include <array>
#include <tuple>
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

// The window's menus and tool checks, by name.
class MenuFrame : public VstTest::RecordingFrame {
public:
    void PopupMenu2DBackground(int, int) override { menus.push_back("background"); }
    void PopupMenu2DPlacement(int, int) override { menus.push_back("placement"); }
    void PopupMenu2DPattern(int, int) override { menus.push_back("pattern"); }
    void PopupMenu2DPatternTextureEdit(int, int) override { menus.push_back("pattern texture"); }
    void CheckToolAction(int mode) override { checkedTools.push_back(mode); }
    void ShowSceneTreeSelectionProperties(Element* clicked) override
    {
        propertiesOf.push_back(clicked);
    }
    void ShowElementProperties(Element* element) override { pagesShown.push_back(element); }
    bool OpenFilePath(const QString& path) override
    {
        opened << path;
        return true;
    }
    std::vector<std::string> menus;
    std::vector<int> checkedTools;
    std::vector<Element*> propertiesOf;
    std::vector<Element*> pagesShown;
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
    // A left drag of 20 mm and, during it, the right press that opens the
    // typed value's dialog: the transform tool (19) on the selected
    // pattern's box handle, the point tool (7) on the point the press picks
    // at (100, 100). Returns where the drag ends; steps is the undo index
    // before the right press (the point tool's press takes the point as a
    // step of its own).
    Vector2 RightPressDuringDrag(Pattern& pattern, int tool, int* steps = nullptr)
    {
        editor->SetToolMode(7);
        editor->SetToolMode(tool);
        gLibrary.DeselectAll();
        const bool onHandle = tool == 19;
        if (onHandle) pattern.Select();
        editor->RecentreTransformBox();
        const Vector2 at = onHandle ? editor->transformBox.GetHandlePosition(4, editor->camera)
                                    : Vector2(100, 100);
        dialogs.calls.clear();
        Press(at);
        MoveTo(at + Vector2(20, 20));
        if (steps) *steps = editor->currentUndoIndex;
        Mouse(QEvent::GraphicsSceneMousePress, At(at + Vector2(20, 20)), Qt::RightButton,
              Qt::LeftButton | Qt::RightButton);
        return at + Vector2(20, 20);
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
        return GarmentPattern(Square(centre, half));
    }
    Pattern* GarmentPattern(const std::vector<Vector2>& outline)
    {
        if (!fabric) {
            fabric = new Fabric(QStringLiteral("ViewFabric"));
            gLibrary.AddFabric(fabric, false);
        }
        PatternList list;
        list.push_back(new Pattern(outline));
        list[0]->SetFabric(fabric);
        editor->AddPatternsWithUndo(list);
        return editor->patterns[editor->patterns.size() - 1];
    }

    // Empties the editor's pair list as it goes: declared after a test's
    // own pairs, it goes before them.
    struct Unsew {
        PatternEditor* editor;
        ~Unsew() { editor->seamLinePairs.Clear(false); }
    };
    // The pair sews a's stretch from line aStart at s to line aEnd at e
    // (forward) to the whole of b's line, and joins the editor's pairs.
    void Sew(SeamLinePair& pair, Pattern* a, int aStart, int aEnd, float s, float e, Pattern* b,
             int bLine)
    {
        const Vector3 red(1, 0, 0);
        pair.firstLine.SetWithColor(a, red, a->Lines[aStart], a->Lines[aEnd], s, e, true);
        pair.secondLine.SetWithColor(b, red, b->Lines[bLine], b->Lines[bLine], 0.0f, 1.0f, false);
        editor->seamLinePairs.push_back(&pair);
    }

    // The inner rectangle tool's click in the middle of the pattern; null
    // when it made none.
    Shape2D* ClickInnerRectangle(Pattern& pattern)
    {
        editor->SetToolMode(4);
        Press({0, 0});
        Release({0, 0});
        return pattern.innerShapes.size() == 1 ? pattern.innerShapes[0] : nullptr;
    }

    std::unique_ptr<VstTest::PatternWindowBindings> keys;
    int keptWorkMode = 1;
    DialogMessageBox::Presenter keptPresenter;
    QStringList messages;
    QString keptSettings;
    QMainWindow formOwner;
    Ui::VestoriaClass form;
    VstTest::RecordingView3D view3D;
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

// A small circle pattern made by the circle tool takes a click of every
// inner tool at its centre as a click inside it.
TEST_F(View2D, TheCentreOfASmallCirclePatternIsInsideForTheInnerTools)
{
    for (float diameter : {10.0f, 4.0f}) {
        for (int mode : {16, 4, 2, 3}) {
            SCOPED_TRACE(testing::Message() << diameter << " mm, mode " << mode);
            editor->ClearAll();
            dialogs.diameter = diameter;
            editor->SetToolMode(15);
            const Vector2 centre(100, 50);
            Press(centre);
            Release(centre);
            ASSERT_EQ(editor->patterns.size(), 1u);
            Pattern* circle = editor->patterns[0];
            ASSERT_NEAR(Span(*circle), diameter, 1e-3);
            messages.clear();
            dialogs.diameter = diameter / 4;
            editor->SetToolMode(mode);
            Press(centre);
            Release(centre);
            editor->ResetEditState(); // the polygon waits for more clicks
            EXPECT_FALSE(messages.contains("Please click on the inside of a Pattern."))
                << messages.join('|').toStdString();
            if (mode == 16) EXPECT_EQ(circle->innerShapes.size(), 1u);
        }
    }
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
        // Every tool command of the pattern window and the mode it enters.
        {form.action_PatternCreate, &QtView2D::OnPatternCreate, 0, true},
        {form.action_CreateRectanglePattern, &QtView2D::OnCreateRectanglePattern, 1, true},
        {form.action_CreateDart, &QtView2D::OnCreateDart, 2, true},
        {form.action_CreateInnerPolygon, &QtView2D::OnCreateInnerPolygon, 3, true},
        {form.action_CreateInnerRectangle, &QtView2D::OnCreateInnerRectangle, 4, true},
        {form.action_SeamAdd, &QtView2D::OnSegmentSewing, 5, true},
        {form.actionFree_Sewing, &QtView2D::OnFreeSewing, 6, true},
        {form.action_PointAdd, &QtView2D::OnPointAdd, 8, true},
        {form.action_SeamModify, &QtView2D::OnSeamModify, 9, true},
        {form.action_ChangeToCurve, &QtView2D::OnChangeToCurve, 10, true},
        {form.action_EditTexture, &QtView2D::OnEditTexture, 11, true},
        {form.action_Edit_Curve_Point, &QtView2D::OnEditCurvePoint, 14, true},
        {form.actionCreate_Circle_Pattern, &QtView2D::OnCreateCirclePattern, 15, true},
        {form.actionCreate_Inner_Circle, &QtView2D::OnCreateInnerCircle, 16, true},
        {form.action_Insert_Memo, &QtView2D::OnInsertMemo, 18, true},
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
    Shape2D* inner = ClickInnerRectangle(*pattern);
    ASSERT_NE(inner, nullptr);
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
    // With its tool, placement on fabric takes the pieces of the tool's
    // fabric alone.
    auto* denim = new Fabric(QStringLiteral("Denim"));
    gLibrary.AddFabric(denim, false);
    open->SetFabric(denim);
    editor->ResetPlacementOnFabricAction();
    editor->placementAction->fabricIndex = gLibrary.fabricLibrary.IndexOf(denim);
    gLibrary.DeselectAll();
    gLibrary.workMode = 3;
    scene->SelectAll();
    EXPECT_TRUE(open->IsSelected());
    EXPECT_FALSE(locked->IsSelected());
    delete editor->placementAction;
    editor->placementAction = nullptr;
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
    const QString amx = folder + "/pieces.amx";
    QFile(amx).open(QIODevice::WriteOnly);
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
        {"fabric file of a library tile on the pattern", [&](QMimeData& m) { m.setData(own, file.toUtf8()); },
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
        {"AMX file", [&](QMimeData& m) { m.setUrls({QUrl::fromLocalFile(amx)}); }, Vector2(0, 0), true,
         nullptr, false},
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
        const std::string what = c.what;
        EXPECT_EQ(frame.opened, what == "garment file" ? QStringList{garment}
                                : what == "AMX file"   ? QStringList{amx}
                                                       : QStringList());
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
    std::vector<std::pair<int, QImage>> tools;
    for (int kind : kinds) {
        SCOPED_TRACE(kind);
        const QString path = QtView2D::CursorPicture(kind);
        EXPECT_TRUE(path.startsWith(":/Vestoria/Resources/Cursors/"));
        EXPECT_TRUE(path.endsWith(".png"));
        const QPixmap picture = QtView2D::CursorOf(kind).pixmap();
        ASSERT_FALSE(picture.isNull());
        if (kind >= 10 && kind != 23 && kind != 38) tools.emplace_back(kind, picture.toImage());
    }
    for (size_t i = 0; i < tools.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(tools[i].second, tools[j].second) << tools[i].first << " " << tools[j].first;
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

// Each display toggle stores its action's checked state in the editor, on
// and off, and redraws the 2D window only.
TEST_F(View2D, DisplayTogglesFollowTheirActions)
{
    using Bits = std::function<bool(const PatternEditor&)>;
    auto bits = [](int mask) -> Bits {
        return [mask](const PatternEditor& e) {
            const int set = e.displayFlags & mask;
            // The base-line pair goes on and off together, never half.
            EXPECT_TRUE(set == 0 || set == mask) << set;
            return set == mask;
        };
    };
    auto flag = [](bool PatternEditor::*member) -> Bits {
        return [member](const PatternEditor& e) { return e.*member; };
    };
    struct Case {
        const char* name;
        QAction* action;
        void (QtView2D::*slot)();
        Bits stored;
    } cases[] = {
        {"line length", form.action_ShowLineLength, &QtView2D::OnShowLineLength,
         flag(&PatternEditor::showLineLengths)},
        {"seam length", form.actionShow_Seam_Line_Length, &QtView2D::OnShowSeamLineLength,
         flag(&PatternEditor::showSeamLineLengths)},
        {"mesh", form.action_ShowMesh, &QtView2D::OnShowMesh, bits(PatternEditor::ShowMesh)},
        {"texture", form.action_ShowPatternTexture, &QtView2D::OnShowPatternTexture,
         bits(PatternEditor::ShowPatternTexture)},
        {"seam lines", form.action_Show2DSeamLine, &QtView2D::OnShow2dSeamline,
         flag(&PatternEditor::show2DSeamLines)},
        {"stitches", form.actionShow_Stitch_Lines, &QtView2D::OnShowStitchLines,
         flag(&PatternEditor::showStitchLines)},
        {"picked point", form.actionShow_PickedPoint, &QtView2D::OnShowPickedPoint,
         bits(PatternEditor::ShowPickedPoint)},
        {"seam allowance", form.actionShow_SeamAllowance, &QtView2D::OnShowSeamAllowance,
         flag(&PatternEditor::showSeamAllowances)},
        {"grid", form.action_ViewGrid, &QtView2D::OnViewGrid,
         [](const PatternEditor& e) { return e.gridShown; }},
        {"grid snap", form.action_ActivateGrid, &QtView2D::OnActivateGrid,
         [](const PatternEditor& e) { return e.snapToGrid; }},
        {"pattern snap", form.action_ActivateSnapping, &QtView2D::OnActivateSnapping,
         [](const PatternEditor& e) { return e.GetSnapping(); }},
        {"names", form.actionShow_Pattern_Name, &QtView2D::OnShowPatternName,
         flag(&PatternEditor::showPatternNames)},
        {"base lines", form.actionShow_Base_Line, &QtView2D::OnViewDummyShape,
         [bits](const PatternEditor& e) {
             const bool both =
                 bits(PatternEditor::ShowDummyShapesA | PatternEditor::ShowDummyShapesB)(e);
             EXPECT_EQ(e.showDummyShapes, both);
             return both;
         }},
        {"memos", form.action_2D_Show_Memo, &QtView2D::OnShowMemo, flag(&PatternEditor::showMemos)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int others = editor->displayFlags;
        // Start from the editor's own value, so each way is a real change.
        const bool initial = c.stored(*editor);
        for (bool checked : {!initial, initial, !initial}) {
            c.action->setChecked(checked);
            Redrawn();
            view3D.requests.clear();
            (scene.get()->*c.slot)();
            EXPECT_EQ(c.stored(*editor), checked);
            EXPECT_TRUE(Redrawn());
            EXPECT_TRUE(view3D.requests.empty());
        }
        c.action->setChecked(initial);
        (scene.get()->*c.slot)();
        EXPECT_EQ(editor->displayFlags, others) << "a toggle touched another display bit";
        EXPECT_TRUE(editor->undoStack.empty());
    }
}

// The fits centre the camera on the patterns' box (all of them, or the
// selected ones) with the margin; only the menu commands ask for a redraw.
TEST_F(View2D, FitCommandsBringThePatternsIntoTheView)
{
    Pattern* left = GarmentPattern({-2000, 500}, 100);
    Pattern* right = GarmentPattern({1500, -300}, 50);
    const float aspect = float(kHeight) / float(kWidth);
    auto eye = [this] {
        const Vector3 e = editor->camera.GetEyePosition();
        return Vector2(e.x, e.y);
    };
    auto inside = [&](const Pattern* p) {
        const Vector2 centre = eye();
        const Camera& camera = editor->camera;
        for (const Vector2& v : WorldOutline(*p))
            if (std::fabs(v.x - centre.x) > camera.halfWidth + 1e-3f ||
                std::fabs(v.y - centre.y) > camera.halfHeight + 1e-3f)
                return false;
        return true;
    };
    ASSERT_FALSE(inside(left));
    ASSERT_FALSE(inside(right));
    const size_t steps = editor->undoStack.size();

    Redrawn();
    scene->OnPatternFitScreen();
    EXPECT_TRUE(Redrawn());
    EXPECT_TRUE(inside(left));
    EXPECT_TRUE(inside(right));
    // The box runs from -2100 to 1550 across: wider than the window's shape.
    EXPECT_NEAR(eye().x, -275.0f, 1e-2f);
    EXPECT_NEAR(eye().y, 125.0f, 1e-2f);
    EXPECT_NEAR(editor->camera.halfWidth, 1825.0f + PatternEditor::kFitMargin, 1e-2f);
    EXPECT_NEAR(editor->camera.halfHeight, aspect * editor->camera.halfWidth, 1e-2f);

    struct Case {
        const char* name;
        void (QtView2D::*slot)();
        bool redraws;
    } cases[] = {
        {"menu", &QtView2D::OnSelectedPatternFitScreen, true},
        {"zoom", &QtView2D::OnZoomToSelected, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene->OnPatternFitScreen();
        gLibrary.DeselectAll();
        right->Select();
        Redrawn();
        (scene.get()->*c.slot)();
        EXPECT_EQ(Redrawn(), c.redraws);
        EXPECT_TRUE(inside(right));
        EXPECT_FALSE(inside(left));
        EXPECT_NEAR(eye().x, 1500.0f, 1e-2f);
        EXPECT_NEAR(eye().y, -300.0f, 1e-2f);
        // A square is taller than the window: its height decides.
        const float half = 50.0f / aspect + PatternEditor::kFitMargin;
        EXPECT_NEAR(editor->camera.halfWidth, half, 1e-2f);
        // Nothing selected leaves the view where it is.
        gLibrary.DeselectAll();
        (scene.get()->*c.slot)();
        EXPECT_NEAR(eye().x, 1500.0f, 1e-2f);
        EXPECT_NEAR(editor->camera.halfWidth, half, 1e-2f);
    }
    EXPECT_EQ(editor->undoStack.size(), steps) << "a fit recorded a step";
}

// The base-line commands delete through the editor as one step and leave
// the redraw to it.
TEST_F(View2D, BaseLineCommandsDeleteAsOneStep)
{
    Pattern* pattern = GarmentPattern({0, 0}, 100);
    auto* baseLine =
        new DummyShape2D({{-50, 20}, {50, 20}}, {0, 0}, pattern, DummyShape2D::ORDINARY, false);
    pattern->dummyShapes.push_back(baseLine);
    pattern->ownedDummyShapes.push_back(baseLine);
    pattern->ownedDummyShapes.ownsElements = true;
    const size_t steps = editor->undoStack.size();
    Redrawn();
    scene->OnDeleteAllBaseLines();
    EXPECT_TRUE(pattern->dummyShapes.empty());
    EXPECT_EQ(editor->undoStack.size(), steps + 1);
    EXPECT_FALSE(Redrawn());
    editor->Undo();
    EXPECT_TRUE(pattern->dummyShapes.Contains(baseLine));
    editor->Redo();

    // The context menu's delete takes whatever is selected.
    editor->SetToolMode(7);
    for (Point* point : pattern->Points) point->selected = true;
    for (Line* line : pattern->Lines) line->selected = true;
    Redrawn();
    scene->OnDeleteBaseLine();
    EXPECT_FALSE(editor->patterns.Contains(pattern));
    EXPECT_EQ(editor->undoStack.size(), steps + 2);
    EXPECT_FALSE(Redrawn());
    editor->Undo();
    EXPECT_TRUE(editor->patterns.Contains(pattern));
}

// Each point of one list lies on a point of the other (within 1e-3), in any
// order: a mirror reverses the outline's direction.
::testing::AssertionResult SamePoints(const std::vector<Vector2>& got,
                                      const std::vector<Vector2>& expected)
{
    auto open = [](std::vector<Vector2> loop) {
        if (loop.size() > 1 && (loop.front() - loop.back()).Length() < 1e-3f) loop.pop_back();
        return loop;
    };
    const std::vector<Vector2> g = open(got), e = open(expected);
    auto covers = [](const std::vector<Vector2>& in, const std::vector<Vector2>& of) {
        for (const Vector2& p : of)
            if (std::none_of(in.begin(), in.end(),
                             [&](const Vector2& q) { return (p - q).Length() < 1e-3f; }))
                return false;
        return true;
    };
    if (g.size() == e.size() && covers(g, e) && covers(e, g)) return ::testing::AssertionSuccess();
    std::string text;
    for (const Vector2& p : g)
        text += "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ") ";
    return ::testing::AssertionFailure() << "outline " << text;
}

// The mirrors and quarter turns of the context menu act on the selection
// about its box centre as one undo step each; with nothing selected they
// change nothing and record nothing.
TEST_F(View2D, MirrorAndTurnCommandsMoveTheSelectionAsOneStep)
{
    // A right triangle: no mirror or quarter turn maps it onto itself. Its
    // box centre is (250, 100).
    const std::vector<Vector2> start = {{100, 50}, {400, 50}, {100, 150}};
    Pattern* moved = GarmentPattern(start);
    Pattern* still = GarmentPattern({-300, -300}, 40);
    const std::vector<Vector2> stillOutline = WorldOutline(*still);
    using Map = std::function<Vector2(const Vector2&)>;
    struct Case {
        const char* name;
        void (QtView2D::*slot)();
        Map map;
    } cases[] = {
        {"left-right", &QtView2D::OnReflectLr,
         [](const Vector2& p) { return Vector2(500 - p.x, p.y); }},
        {"up-down", &QtView2D::OnReflectUd,
         [](const Vector2& p) { return Vector2(p.x, 200 - p.y); }},
        {"left", &QtView2D::OnTurnLeftIn90,
         [](const Vector2& p) { return Vector2(250 - (p.y - 100), 100 + (p.x - 250)); }},
        {"right", &QtView2D::OnTurnRightIn90,
         [](const Vector2& p) { return Vector2(250 + (p.y - 100), 100 - (p.x - 250)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last case's step was undone: a new one replaces it.
        const int steps = editor->currentUndoIndex;
        gLibrary.DeselectAll();
        (scene.get()->*c.slot)();
        EXPECT_EQ(editor->currentUndoIndex, steps);
        EXPECT_TRUE(SamePoints(WorldOutline(*moved), start));

        moved->Select();
        moved->SelectAllPointsAndLines();
        Redrawn();
        (scene.get()->*c.slot)();
        EXPECT_TRUE(Redrawn());
        ASSERT_EQ(editor->currentUndoIndex, steps + 1);
        ASSERT_EQ(editor->undoStack.size(), size_t(steps) + 2);
        std::vector<Vector2> expected;
        for (const Vector2& p : start) expected.push_back(c.map(p));
        EXPECT_TRUE(SamePoints(WorldOutline(*moved), expected));
        EXPECT_TRUE(SamePoints(WorldOutline(*still), stillOutline));
        editor->Undo();
        EXPECT_TRUE(SamePoints(WorldOutline(*moved), start));
        editor->Redo();
        EXPECT_TRUE(SamePoints(WorldOutline(*moved), expected));
        editor->Undo();
    }
    // A pivot the user placed is kept: the turn goes about it.
    editor->customPivot = true;
    editor->pivot = Vector2(0, 0);
    scene->OnTurnLeftIn90();
    std::vector<Vector2> aboutOrigin;
    for (const Vector2& p : start) aboutOrigin.push_back(Vector2(-p.y, p.x));
    EXPECT_TRUE(SamePoints(WorldOutline(*moved), aboutOrigin));
    editor->customPivot = false;
}

// The outline commands of the Edit menu work on the editor's selection and
// its hovered line or point, one step each, and redraw.
TEST_F(View2D, OutlineCommandsWorkOnTheSelectionAsOneStepEach)
{
    Pattern* a = GarmentPattern(Vector2(0, 0), 50.0f);
    Pattern* b = GarmentPattern(Vector2(300, 0), 50.0f);
    struct Order {
        void (QtView2D::*slot)();
        size_t place;
    } orders[] = {{&QtView2D::OnSendToBack, 0},
                  {&QtView2D::OnBringToFront, 1},
                  {&QtView2D::OnSendBackward, 0},
                  {&QtView2D::OnBringForward, 1}};
    gLibrary.DeselectAll();
    b->Select();
    for (const Order& o : orders) {
        const int steps = editor->currentUndoIndex;
        Redrawn();
        (scene.get()->*o.slot)();
        EXPECT_TRUE(Redrawn());
        EXPECT_EQ(editor->patterns[o.place], b);
        EXPECT_EQ(editor->currentUndoIndex, steps + 1);
    }
    gLibrary.DeselectAll();

    a->Select();
    a->HoveredLine = a->Lines[1];
    int steps = editor->currentUndoIndex;
    scene->OnUnfold();
    EXPECT_EQ(a->Points.size(), 6u);
    EXPECT_EQ(editor->currentUndoIndex, steps + 1);
    editor->Undo();

    for (void (QtView2D::*slot)() : {&QtView2D::OnConvertToCurvePoint, &QtView2D::OnConvertToSegmentPoint}) {
        a->HoveredPoint = a->Points[1];
        steps = editor->currentUndoIndex;
        (scene.get()->*slot)();
        EXPECT_EQ(a->Lines.size(), 3u);
        EXPECT_EQ(editor->currentUndoIndex, steps + 1);
        editor->Undo();
        EXPECT_EQ(a->Lines.size(), 4u);
    }

    a->LinkTwin(b);
    gLibrary.DeselectAll();
    a->Select();
    a->HoveredLine = a->Lines[1];
    steps = editor->currentUndoIndex;
    scene->OnSymmetricMerge();
    EXPECT_EQ(a->Points.size(), 6u);
    EXPECT_FALSE(editor->patterns.Contains(b));
    // The sync the merge starts first records its own step.
    EXPECT_GT(editor->currentUndoIndex, steps);
    EXPECT_STREQ(editor->undoStack.back()->ClassName(), "UnReSymmetricMerge");
    editor->Undo();
    EXPECT_TRUE(editor->patterns.Contains(b));
    EXPECT_EQ(a->GetTwin(), b);
    EXPECT_TRUE(messages.isEmpty());
}

// The lock commands take every pattern, or every inner shape, as one step
// each, and leave the other kind alone.
TEST_F(View2D, LockCommandsLockOneKindOfShapeAsOneStep)
{
    Pattern* pattern = GarmentPattern({0, 0}, 300);
    Shape2D* inner = ClickInnerRectangle(*pattern);
    ASSERT_NE(inner, nullptr);
    editor->SetToolMode(7);
    inner->Locked = pattern->Locked = false;
    const int steps = editor->currentUndoIndex;
    Redrawn();

    scene->OnPatternLock(true);
    EXPECT_TRUE(pattern->Locked);
    EXPECT_FALSE(inner->Locked);
    scene->OnInnerShapeLock(true);
    EXPECT_TRUE(inner->Locked);
    EXPECT_EQ(editor->currentUndoIndex, steps + 2);
    EXPECT_FALSE(Redrawn());
    editor->Undo();
    EXPECT_FALSE(inner->Locked);
    EXPECT_TRUE(pattern->Locked);
    scene->OnPatternLock(false);
    EXPECT_FALSE(pattern->Locked);
}

// The seam-line commands over three patterns in a row, a-b and b-c sewn:
// each sets the flag of the pairs it takes, only those that differ make one
// step, and undo and redo swap exactly those back and forth.
TEST_F(View2D, SeamLineCommandsChangeTheirPairsAsOneStep)
{
    Pattern* a = GarmentPattern(Vector2(0, 0), 50.0f);
    Pattern* b = GarmentPattern(Vector2(200, 0), 50.0f);
    Pattern* c = GarmentPattern(Vector2(400, 0), 50.0f);
    SeamLinePair ab, bc;
    Unsew unsew{editor};
    Sew(ab, a, 1, 1, 0.0f, 1.0f, b, 3);
    Sew(bc, b, 1, 1, 0.0f, 1.0f, c, 3);
    SeamLinePair* pairs[] = {&ab, &bc};

    enum Flag { Shown, Active };
    using Flags = std::array<bool, 2>;
    auto flags = [&](Flag flag) {
        return Flags{flag == Shown ? ab.GetShow() : ab.GetActivate(),
                     flag == Shown ? bc.GetShow() : bc.GetActivate()};
    };
    const struct {
        const char* name;
        void (QtView2D::*slot)();
        Flag flag;
        Flags start;
        SeamLinePair* selected; // null: none
        Pattern* current;       // the shape under the last press
        Flags end;
    } cases[] = {
        {"hide selected", &QtView2D::OnHideSeamLine, Shown, {true, true}, &bc, a, {true, false}},
        {"hide selected, already hidden", &QtView2D::OnHideSeamLine, Shown, {true, false}, &bc, a,
         {true, false}},
        {"hide, none selected", &QtView2D::OnHideSeamLine, Shown, {true, true}, nullptr, a,
         {true, true}},
        {"show selected", &QtView2D::OnShowSeamLine, Shown, {false, false}, &bc, a, {false, true}},
        {"hide those of a", &QtView2D::OnHideSeamLineConnectedToPattern, Shown, {true, true},
         &bc, a, {false, true}},
        {"show those of b", &QtView2D::OnShowSeamLineConnectedToPattern, Shown, {false, false},
         nullptr, b, {true, true}},
        {"hide those of no shape", &QtView2D::OnHideSeamLineConnectedToPattern, Shown,
         {true, true}, nullptr, nullptr, {true, true}},
        {"show all", &QtView2D::OnShowAllSeamLines, Shown, {false, true}, nullptr, nullptr,
         {true, true}},
        {"deactivate selected", &QtView2D::OnDeActivateSeamLine, Active, {true, true}, &bc, a,
         {true, false}},
        {"activate selected", &QtView2D::OnActivateSeamLine, Active, {false, false}, &ab, c,
         {true, false}},
        {"deactivate those of b", &QtView2D::OnDeActivateAllConnectedSeamLine, Active,
         {true, true}, nullptr, b, {false, false}},
        {"activate those of c", &QtView2D::OnActivateAllConnectedSeamLine, Active,
         {false, false}, &ab, c, {false, true}},
        {"activate those of no shape", &QtView2D::OnActivateAllConnectedSeamLine, Active,
         {false, false}, nullptr, nullptr, {false, false}},
        {"activate all", &QtView2D::OnActivateAllSeamLinePairList, Active, {false, true},
         nullptr, nullptr, {true, true}},
        {"activate all, all active", &QtView2D::OnActivateAllSeamLinePairList, Active,
         {true, true}, nullptr, nullptr, {true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 2; ++i) {
            SeamLinePair& pair = *pairs[i];
            pair.SetShow(c.flag == Shown ? c.start[i] : true);
            pair.SetActivate(c.flag == Active ? c.start[i] : true);
            pair.firstLine.Active = pair.secondLine.Active = pair.GetActivate();
        }
        gLibrary.DeselectAll();
        if (c.selected) c.selected->Select();
        editor->pickedShape = c.current;
        const int steps = editor->currentUndoIndex;
        (scene.get()->*c.slot)();
        EXPECT_EQ(flags(c.flag), c.end);
        for (SeamLinePair* pair : pairs) {
            EXPECT_EQ(pair->firstLine.Active, pair->GetActivate());
            EXPECT_EQ(pair->secondLine.Active, pair->GetActivate());
        }
        // The other flag is never touched.
        EXPECT_EQ(flags(c.flag == Shown ? Active : Shown), (Flags{true, true}));
        if (c.end == c.start) {
            EXPECT_EQ(editor->currentUndoIndex, steps);
            continue;
        }
        ASSERT_EQ(editor->currentUndoIndex, steps + 1);
        editor->Undo();
        EXPECT_EQ(flags(c.flag), c.start);
        editor->Redo();
        EXPECT_EQ(flags(c.flag), c.end);
        EXPECT_EQ(ab.firstLine.Active, ab.GetActivate());
        editor->Undo();
        EXPECT_EQ(bc.secondLine.Active, bc.GetActivate());
    }
    editor->pickedShape = nullptr;
}

// The seam and stitch-line slots reach their editor commands: the seams
// of the selected pairs as one step, each delete as two.
TEST_F(View2D, SeamAndStitchLineSlotsRunTheirCommands)
{
    Pattern* a = GarmentPattern(Vector2(0, 0), 50.0f);
    Pattern* b = GarmentPattern(Vector2(200, 0), 50.0f);
    SeamLinePair ab;
    Unsew unsew{editor};
    Sew(ab, a, 1, 1, 0.0f, 1.0f, b, 3);
    gLibrary.DeselectAll();
    ab.Select();
    int steps = editor->currentUndoIndex;
    Redrawn();
    scene->OnShowSeam();
    EXPECT_TRUE(ab.seamShown);
    EXPECT_TRUE(Redrawn()); // the record asks the window
    scene->OnHideSeam();
    EXPECT_FALSE(ab.seamShown);
    EXPECT_EQ(editor->currentUndoIndex, steps + 2);

    auto* hem = new ThickParametricLine;
    a->ThickLines.push_back(hem);
    editor->pickedShape = a;
    steps = editor->currentUndoIndex;
    scene->OnDeleteStitchLine(); // the hem is not selected
    EXPECT_TRUE(a->ThickLines.Contains(hem));
    scene->OnDeleteStitchLines();
    EXPECT_TRUE(a->ThickLines.empty());
    EXPECT_EQ(editor->currentUndoIndex, steps + 4);
    editor->Undo();
    EXPECT_TRUE(a->ThickLines.Contains(hem));
    editor->pickedShape = nullptr;
    editor->ClearUndoStack();
    a->ThickLines.Clear(true);
}

// "Edit Topstitch" enters the topstitch edit tool while its action is
// checked.
TEST_F(View2D, EditTopstitchEntersItsTool)
{
    ASSERT_TRUE(form.actionEdit_Stitch->isCheckable());
    editor->SetToolMode(7);
    form.actionEdit_Stitch->setChecked(false);
    scene->OnEditStitch();
    EXPECT_EQ(editor->toolMode, 7);
    form.actionEdit_Stitch->setChecked(true);
    scene->OnEditStitch();
    EXPECT_EQ(editor->toolMode, PatternEditor::StitchEditMode);
    form.actionEdit_Stitch->setChecked(false);
}

// Reversing walks the first side of each selected pair from its other end;
// the second side and unselected pairs stay; undo walks it back.
TEST_F(View2D, ReverseSeamLineTurnsTheFirstSideOfTheSelectedPairs)
{
    Pattern* a = GarmentPattern(Vector2(0, 0), 50.0f);
    Pattern* b = GarmentPattern(Vector2(200, 0), 50.0f);
    SeamLinePair chosen, left;
    Unsew unsew{editor};
    Sew(chosen, a, 1, 2, 0.25f, 0.5f, b, 3);
    Sew(left, a, 0, 0, 0.0f, 1.0f, b, 2);
    using Ends = std::tuple<Line*, Line*, float, float, bool>;
    auto ends = [](const SeamLine& l) { return Ends{l.StartLine, l.EndLine, l.StartT, l.EndT, l.Forward}; };
    const Ends forward = ends(chosen.firstLine);
    const Ends reversed{a->Lines[2], a->Lines[1], 0.5f, 0.25f, false};
    const Ends second = ends(chosen.secondLine), other = ends(left.firstLine);
    const int steps = editor->currentUndoIndex;

    gLibrary.DeselectAll();
    scene->OnReverseSeamLine();
    EXPECT_EQ(editor->currentUndoIndex, steps);
    EXPECT_EQ(ends(chosen.firstLine), forward);

    chosen.Select();
    Redrawn();
    frame.pagesShown.clear();
    scene->OnReverseSeamLine();
    EXPECT_TRUE(Redrawn());
    ASSERT_EQ(editor->currentUndoIndex, steps + 1);
    EXPECT_EQ(ends(chosen.firstLine), reversed);
    // The seam page shows the reversed pair, after the command, undo and redo.
    const auto pageShowsChosen = [&] {
        const bool shown = !frame.pagesShown.empty() && frame.pagesShown.back() == &chosen;
        frame.pagesShown.clear();
        return shown;
    };
    EXPECT_TRUE(pageShowsChosen()) << "after the command";
    editor->Undo();
    EXPECT_TRUE(pageShowsChosen()) << "after undo";
    editor->Redo();
    EXPECT_TRUE(pageShowsChosen()) << "after redo";
    EXPECT_EQ(ends(chosen.firstLine), reversed);
    EXPECT_EQ(ends(chosen.secondLine), second);
    EXPECT_EQ(ends(left.firstLine), other);
    a->UpdateLevel = b->UpdateLevel = 0;
    EXPECT_EQ(editor->undoStack.back()->StampUpdateLevel(), 7);
    EXPECT_EQ(a->UpdateLevel, 7);
    EXPECT_EQ(b->UpdateLevel, 7);
    editor->Undo();
    EXPECT_EQ(ends(chosen.firstLine), forward);
    editor->Redo();
    EXPECT_EQ(ends(chosen.firstLine), reversed);
    editor->Undo();
}

// The select-alike commands take every element of the current shape's type
// and kind with the same value (an inner shape is never taken for a
// pattern), as one selection step when the selection changed.
TEST_F(View2D, SelectAlikeTakesTheElementsSharingTheCurrentShapesValue)
{
    Pattern* a = GarmentPattern(Vector2(0, 0), 50.0f);
    Pattern* b = GarmentPattern(Vector2(200, 0), 50.0f);
    Pattern* c = GarmentPattern(Vector2(400, 0), 50.0f);
    auto* other = new Fabric(QStringLiteral("OtherFabric"));
    gLibrary.AddFabric(other, false);
    c->SetFabric(other);
    auto inner = std::make_unique<Shape2D>();
    a->innerShapes.push_back(inner.get());
    a->AddChild(inner.get());
    struct Detach {
        Pattern* pattern;
        Shape2D* inner;
        ~Detach()
        {
            inner->DetachFromParent();
            pattern->innerShapes.Clear(false);
        }
    } detach{a, inner.get()};
    a->SetLayer(1);
    b->SetLayer(2);
    c->SetLayer(2);
    a->particleDistance = 15.0f;
    b->particleDistance = 20.0f;
    c->particleDistance = 15.0f;
    a->FoldAngleSine = b->FoldAngleSine = inner->FoldAngleSine = 0.5f;
    c->FoldAngleSine = 0.25f;
    a->FoldStrength = 1.0f;
    b->FoldStrength = c->FoldStrength = inner->FoldStrength = 2.0f;
    a->FoldRendering = inner->FoldRendering = false;
    b->FoldRendering = c->FoldRendering = true;
    Element* all[] = {a, b, c, inner.get()};
    const struct {
        const char* name;
        void (QtView2D::*slot)();
        Shape2D* current;
        std::vector<Element*> selected; // empty: the command does nothing
    } cases[] = {
        {"fabric", &QtView2D::OnSelectAllWithSameFabric, a, {a, b}},
        {"layer", &QtView2D::OnSelectAllWithSameLayer, c, {b, c}},
        {"particle distance", &QtView2D::OnSelectAllWithSameParticleDistance, a, {a, c}},
        {"fold angle", &QtView2D::OnSelectAllShapeWithSameFoldAngle, a, {a, b}},
        {"fold strength", &QtView2D::OnSelectAllShapeWithSameFoldStrength, b, {b, c}},
        {"fold rendering of an inner shape", &QtView2D::OnSelectAllShapeWithSameFoldRendering,
         inner.get(), {inner.get()}},
        {"layer of an inner shape", &QtView2D::OnSelectAllWithSameLayer, inner.get(), {}},
        {"fold angle of no shape", &QtView2D::OnSelectAllShapeWithSameFoldAngle, nullptr, {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        gLibrary.DeselectAll();
        inner->Select(); // the selection before
        editor->pickedShape = k.current;
        const int steps = editor->currentUndoIndex;
        view3D.requests.clear();
        Redrawn();
        (scene.get()->*k.slot)();
        if (k.selected.empty()) {
            for (Element* e : all) EXPECT_EQ(e->IsSelected(), e == inner.get());
            EXPECT_EQ(editor->currentUndoIndex, steps);
            EXPECT_FALSE(Redrawn());
            EXPECT_TRUE(view3D.requests.empty());
            continue;
        }
        for (Element* e : all)
            EXPECT_EQ(e->IsSelected(), std::count(k.selected.begin(), k.selected.end(), e) == 1);
        EXPECT_TRUE(Redrawn());
        EXPECT_FALSE(view3D.requests.empty());
        const bool changed = k.selected != std::vector<Element*>{inner.get()};
        EXPECT_EQ(editor->currentUndoIndex, steps + (changed ? 1 : 0));
        // A second run finds the same selection: no step, still a redraw.
        (scene.get()->*k.slot)();
        EXPECT_EQ(editor->currentUndoIndex, steps + (changed ? 1 : 0));
        EXPECT_TRUE(Redrawn());
        if (!changed) continue;
        editor->Undo();
        for (Element* e : all) EXPECT_EQ(e->IsSelected(), e == inner.get());
    }
    editor->pickedShape = nullptr;
}

// The editing, sewing and stitch commands on a small garment (a and b sewn,
// an inner rectangle in a), in this order: each calls its one operation,
// which records its own steps; undoing them puts the garment back; the
// redraw is the command's own.
TEST_F(View2D, EditingCommandsRunTheirOperationAsTheirOwnSteps)
{
    Pattern* a = GarmentPattern(Vector2(0, 0), 100.0f);
    Pattern* b = GarmentPattern(Vector2(400, 0), 100.0f);
    Shape2D* inner = ClickInnerRectangle(*a);
    ASSERT_NE(inner, nullptr);
    editor->SetToolMode(7);
    SeamLinePair ab;
    Unsew unsew{editor};
    Sew(ab, a, 1, 1, 0.0f, 1.0f, b, 3);
    auto whole = [&](Shape2D* shape) {
        gLibrary.DeselectAll();
        shape->SelectAllPointsAndLines();
    };
    auto current = [&](SeamLinePair* pair, SeamLine* line) {
        editor->seamLinePairs.pickedPair = pair;
        editor->seamLinePairs.pickedLine = line;
    };
    const struct {
        const char* name;
        void (QtView2D::*slot)();
        std::function<void()> setUp;
        std::function<bool()> done; // the command's effect is there
        int steps;
        bool redraw;
    } cases[] = {
        {"convert to hole", &QtView2D::OnConvertToHole, [&] { whole(inner); },
         [&] { return inner->IsHole; }, 1, true},
        {"convert a hole to an internal shape", &QtView2D::OnConvertToInternalShape,
         [&] {
             whole(inner);
             editor->ConvertInnerShapes(true);
         },
         [&] { return !inner->IsHole; }, 1, true},
        {"copy as inner shape", &QtView2D::OnCopyAsInnerShapeFromShapeAndPattern,
         [&] {
             editor->ClearPatternClipboard();
             whole(b);
         },
         [&] { return editor->copiedShapes.size() == 1 && editor->copiedPatterns.empty(); }, 0,
         true},
        {"copy as pattern", &QtView2D::OnCopyAsPatternFromShapeAndPattern,
         [&] {
             editor->ClearPatternClipboard();
             whole(b);
         },
         [&] { return editor->copiedPatterns.size() == 1 && editor->copiedShapes.empty(); }, 0,
         true},
        {"layer clone", &QtView2D::OnLayerPatternCloning, [&] { whole(b); },
         [&] { return editor->patterns.size() == 3 && editor->seamLinePairs.size() == 2; }, 1,
         false},
        {"trace a pattern", &QtView2D::OnCreateTracePattern,
         [&] {
             gLibrary.DeselectAll();
             b->Element::Select();
             for (Line* line : b->Lines) line->selected = true;
         },
         [&] { return editor->patterns.size() == 3; }, 1, false},
        {"trace an inner shape", &QtView2D::OnCreateTraceInnerShape,
         [&] {
             gLibrary.DeselectAll();
             inner->Element::Select();
             for (Line* line : inner->Lines) line->selected = true;
         },
         [&] { return a->innerShapes.size() == 2; }, 1, false},
        {"reset the fabric", &QtView2D::OnResetFabric,
         [&] {
             fabric->SetDensity(333.0f);
             gLibrary.DeselectAll();
             b->Select();
         },
         [&] { return fabric->GetDensity() != 333.0f; }, 1, false},
        {"sewing-style direction", &QtView2D::OnChangingSewingStyleDirection,
         [&] {
             gLibrary.DeselectAll();
             ab.Select();
             current(&ab, &ab.firstLine);
         },
         [&] { return ab.firstLine.Reversed && ab.secondLine.Reversed; }, 1, true},
        {"sewing-style side", &QtView2D::OnChangingSewingStyleSeamSide,
         [&] {
             gLibrary.DeselectAll();
             ab.Select();
             current(&ab, &ab.secondLine);
         },
         [&] { return ab.styleSide == 1; }, 1, true},
        {"stitches and decorations around the selection", &QtView2D::OnCreateStitchOnSelectedShapes,
         [&] { whole(b); },
         [&] { return b->OuterLineStitches.size() == 1 && b->ThickLines.size() == 1; }, 2, false},
        {"seam taping removed", &QtView2D::OnDeleteSeamTaping,
         [&] {
             gLibrary.DeselectAll();
             b->Lines[0]->seamTaping = b->Lines[2]->seamTaping = true;
             b->Lines[0]->selected = true;
             b->SyncSelectedFlag();
         },
         [&] { return !b->Lines[0]->seamTaping && b->Lines[2]->seamTaping; }, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp();
        ASSERT_FALSE(c.done());
        const int steps = editor->currentUndoIndex;
        Redrawn();
        (scene.get()->*c.slot)();
        EXPECT_TRUE(c.done());
        EXPECT_EQ(Redrawn(), c.redraw);
        ASSERT_EQ(editor->currentUndoIndex, steps + c.steps);
        if (c.steps == 0) continue;
        for (int i = 0; i < c.steps; ++i) editor->Undo();
        EXPECT_FALSE(c.done());
        current(nullptr, nullptr);
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
}

// What the commands' conditions refuse: nothing changes, nothing is
// recorded.
TEST_F(View2D, EditingCommandsWithoutTheirSubjectDoNothing)
{
    Pattern* a = GarmentPattern(Vector2(0, 0), 50.0f);
    Pattern* b = GarmentPattern(Vector2(300, 0), 50.0f);
    SeamLinePair ab, other;
    Unsew unsew{editor};
    Sew(ab, a, 1, 1, 0.0f, 1.0f, b, 3);
    Sew(other, a, 0, 0, 0.0f, 1.0f, b, 2);
    gLibrary.DeselectAll();
    ab.Select(); // a pair carries no fabric
    fabric->SetDensity(333.0f);
    const int steps = editor->currentUndoIndex;

    // No current seam line; a current line of another pair.
    scene->OnChangingSewingStyleDirection();
    editor->seamLinePairs.pickedPair = &ab;
    editor->seamLinePairs.pickedLine = &other.secondLine;
    scene->OnChangingSewingStyleSeamSide();
    EXPECT_FALSE(ab.firstLine.Reversed);
    EXPECT_EQ(ab.styleSide, 0);
    editor->seamLinePairs.pickedPair = nullptr;
    editor->seamLinePairs.pickedLine = nullptr;
    // Nothing of a fabric selected.
    scene->OnResetFabric();
    EXPECT_EQ(fabric->GetDensity(), 333.0f);
    // The symmetry stays outside the simulation work mode.
    a->LinkTwin(b);
    gLibrary.DeselectAll();
    a->Select();
    gLibrary.workMode = 0; // animation
    scene->OnRemoveSymmetryOnSelectedPattern();
    EXPECT_EQ(a->GetTwin(), b);
    EXPECT_EQ(editor->currentUndoIndex, steps);

    gLibrary.workMode = 1; // simulation
    Redrawn();
    scene->OnRemoveSymmetryOnSelectedPattern();
    EXPECT_TRUE(Redrawn());
    EXPECT_EQ(a->GetTwin(), nullptr);
    ASSERT_EQ(editor->currentUndoIndex, steps + 1);
    editor->Undo();
    EXPECT_EQ(a->GetTwin(), b);

}

// The line menu's split: the dialog opens in the point tool on the current
// shape's hovered line with the two lengths either side of the pointer; an
// accepted split inserts what it previewed as one step; the tool in use
// before comes back whatever the answer.
TEST_F(View2D, SplitLineFromTheMenuInsertsThePreviewedPointsInOneStep)
{
    Pattern* a = GarmentPattern(Vector2(0, 0), 50.0f);
    editor->SetToolMode(7);
    auto hover = [&] {
        editor->pickedShape = a;
        a->HoveredLine = a->Lines[0];
        a->HoveredParameter = 0.4f;
        a->HoveredPosition = a->Lines[0]->GetPointAt(0.4f);
    };
    int toolInDialog = -1;
    dialogs.split = [&](PatternEditor& e) {
        toolInDialog = e.toolMode;
        EXPECT_TRUE(e.MarkEqualDivisions(4));
    };
    const int steps = editor->currentUndoIndex;

    dialogs.accept = false;
    hover();
    view3D.timer.clear();
    scene->OnSplitLineByPopupMenu();
    EXPECT_EQ(dialogs.calls, QStringList(QStringLiteral("line length 40 60")));
    EXPECT_EQ(toolInDialog, 8);
    EXPECT_EQ(editor->toolMode, 7);
    EXPECT_EQ(a->Points.size(), 4u);
    EXPECT_TRUE(a->PendingInsertPositions.empty());
    EXPECT_EQ(editor->currentUndoIndex, steps);
    EXPECT_EQ(view3D.timer, (std::vector<bool>{false, true}));

    dialogs.accept = true;
    hover();
    Redrawn();
    scene->OnSplitLineByPopupMenu();
    EXPECT_TRUE(Redrawn());
    EXPECT_EQ(editor->toolMode, 7);
    ASSERT_EQ(a->Points.size(), 7u);
    EXPECT_TRUE(a->PendingInsertPositions.empty());
    ASSERT_EQ(editor->currentUndoIndex, steps + 1);
    editor->Undo();
    EXPECT_EQ(a->Points.size(), 4u);

    // No hovered line: no dialog, only the edit state reset and a redraw.
    dialogs.calls.clear();
    editor->pickedShape = a;
    a->HoveredLine = nullptr;
    Redrawn();
    scene->OnSplitLineByPopupMenu();
    EXPECT_TRUE(dialogs.calls.isEmpty());
    EXPECT_TRUE(Redrawn());
    EXPECT_EQ(editor->pickedShape, nullptr);
}

// The editor's own properties: it alone is selected and shown.
TEST_F(View2D, EditorPropertyShowsTheEditorAlone)
{
    Pattern* a = GarmentPattern(Vector2(0, 0), 50.0f);
    a->Select();
    scene->OnPatterneditorProperty();
    EXPECT_FALSE(a->IsSelected());
    EXPECT_TRUE(editor->IsSelected());
    EXPECT_EQ(frame.propertiesOf, std::vector<Element*>{editor});
    editor->Deselect();
}

// The seam select-alike commands take exactly the pairs whose fold value
// equals the current pair's, as one selection step.
TEST_F(View2D, SeamSelectAlikeTakesThePairsOfTheSameFold)
{
    Pattern* a = GarmentPattern(Vector2(0, 0), 50.0f);
    Pattern* b = GarmentPattern(Vector2(200, 0), 50.0f);
    SeamLinePair p0, p1, p2;
    Unsew unsew{editor};
    Sew(p0, a, 1, 1, 0.0f, 1.0f, b, 3);
    Sew(p1, a, 0, 0, 0.0f, 1.0f, b, 2);
    Sew(p2, a, 2, 2, 0.0f, 1.0f, b, 0);
    p0.foldValue = p2.foldValue = 0.5f;
    p1.foldValue = 0.25f;
    p0.foldStrength = 1.0f;
    p1.foldStrength = p2.foldStrength = 2.0f;
    SeamLinePair* all[] = {&p0, &p1, &p2};
    const struct {
        const char* name;
        void (QtView2D::*slot)();
        SeamLinePair* current;
        std::vector<SeamLinePair*> selected; // empty: nothing happens
    } cases[] = {
        {"fold angle", &QtView2D::OnSelectAllSeamWithSameFoldAngle, &p2, {&p0, &p2}},
        {"fold strength", &QtView2D::OnSelectAllSeamWithSameFoldStrength, &p1, {&p1, &p2}},
        {"fold strength of a lone value", &QtView2D::OnSelectAllSeamWithSameFoldStrength, &p0,
         {&p0}},
        {"no current pair", &QtView2D::OnSelectAllSeamWithSameFoldAngle, nullptr, {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        gLibrary.DeselectAll();
        a->Select();
        editor->seamLinePairs.pickedPair = k.current;
        const int steps = editor->currentUndoIndex;
        Redrawn();
        (scene.get()->*k.slot)();
        if (k.selected.empty()) {
            EXPECT_TRUE(a->IsSelected());
            EXPECT_EQ(editor->currentUndoIndex, steps);
            EXPECT_FALSE(Redrawn());
            continue;
        }
        EXPECT_TRUE(Redrawn());
        EXPECT_FALSE(a->IsSelected());
        for (SeamLinePair* pair : all)
            EXPECT_EQ(pair->IsSelected(),
                      std::count(k.selected.begin(), k.selected.end(), pair) == 1);
        ASSERT_EQ(editor->currentUndoIndex, steps + 1);
        editor->Undo();
        EXPECT_TRUE(a->IsSelected());
        for (SeamLinePair* pair : all) EXPECT_FALSE(pair->IsSelected());
    }
    editor->seamLinePairs.pickedPair = nullptr;
}

// A typed distance during a drag of a point, asked by a right press or F1:
// the point ends the typed distance along the drag from where it was, as
// one step that undo takes back; a cancelled dialog moves nothing.
TEST_F(View2D, ATypedDistanceMovesTheDraggedPointAlongTheDragAsOneStep)
{
    Pattern* pattern = GarmentPattern(Vector2(0, 0), 50.0f);
    const std::vector<Vector2> start = Square({0, 0}, 50);
    auto movedTo = [&](float x) {
        std::vector<Vector2> out = start;
        out[2] = Vector2(x, 50);
        return out;
    };
    dialogs.typedDistance = 50.0f;
    for (bool byKey : {false, true}) {
        for (bool accept : {true, false}) {
            SCOPED_TRACE(std::string(byKey ? "F1" : "right press") +
                         (accept ? ", accepted" : ", cancelled"));
            editor->SetToolMode(7);
            gLibrary.DeselectAll();
            dialogs.accept = accept;
            dialogs.calls.clear();
            view3D.timer.clear();
            Press({50, 50});
            MoveTo({80, 50});
            // The press took the point as the selection: a step of its own.
            const int steps = editor->currentUndoIndex;
            if (byKey)
                EXPECT_TRUE(Key(Qt::Key_F1));
            else
                Mouse(QEvent::GraphicsSceneMousePress, At({80, 50}), Qt::RightButton,
                      Qt::LeftButton | Qt::RightButton);
            EXPECT_EQ(dialogs.calls, QStringList(QStringLiteral("translate 7 0 30")));
            EXPECT_EQ(view3D.timer, (std::vector<bool>{false, true}));
            EXPECT_EQ(HeldButtonState, 0);
            EXPECT_TRUE(editor->previewShapes.empty()) << "the drag is over";
            Release({80, 50});
            if (!byKey)
                Mouse(QEvent::GraphicsSceneMouseRelease, At({80, 50}), Qt::RightButton,
                      Qt::NoButton);
            EXPECT_TRUE(SameLoop(WorldOutline(*pattern), accept ? movedTo(100) : start));
            if (!accept) {
                EXPECT_EQ(editor->currentUndoIndex, steps);
                continue;
            }
            ASSERT_EQ(editor->currentUndoIndex, steps + 1);
            editor->Undo();
            EXPECT_TRUE(SameLoop(WorldOutline(*pattern), start));
        }
    }
}

// The transform tool's typed scale is one step by the pressed handle; a
// cancelled dialog leaves the pattern as it was before the drag.
TEST_F(View2D, TheTransformToolsTypedScaleIsOneStep)
{
    Pattern* pattern = GarmentPattern({0, 0}, 100);
    dialogs.typedPercentages = Vector2(150, 150);
    for (bool accept : {true, false}) {
        SCOPED_TRACE(accept);
        dialogs.accept = accept;
        editor->SetToolMode(7);
        editor->SetToolMode(19);
        pattern->Select();
        pattern->SelectAllPointsAndLines();
        editor->RecentreTransformBox();
        const Vector2 at = editor->transformBox.GetHandlePosition(4, editor->camera);
        const int steps = editor->currentUndoIndex;
        dialogs.calls.clear();
        Press(at);
        MoveTo(at + Vector2(20, 20));
        // The corner the drag scales about, as the dialog's preview does.
        const int handleKind = editor->GetHandleMode();
        const auto anchorOf = [&] {
            Vector2 low(1e9f, 1e9f), high(-1e9f, -1e9f);
            for (const Vector2& p : WorldOutline(*pattern)) {
                low = Vector2(std::min(low.x, p.x), std::min(low.y, p.y));
                high = Vector2(std::max(high.x, p.x), std::max(high.y, p.y));
            }
            return BoundingRectangle::GetAnchorPoint(handleKind, low, high);
        };
        const Vector2 anchor = anchorOf();
        Mouse(QEvent::GraphicsSceneMousePress, At(at + Vector2(20, 20)), Qt::RightButton,
              Qt::LeftButton | Qt::RightButton);
        ASSERT_EQ(dialogs.calls, QStringList(QStringLiteral("scale")));
        Release(at + Vector2(20, 20));
        Mouse(QEvent::GraphicsSceneMouseRelease, At(at + Vector2(20, 20)), Qt::RightButton,
              Qt::NoButton);
        EXPECT_NEAR(Span(*pattern), accept ? 300.0f : 200.0f, 1e-2f);
        EXPECT_NEAR((anchorOf() - anchor).Length(), 0.0f, 1e-2f) << "scaled about the drag's anchor";
        EXPECT_EQ(editor->currentUndoIndex, steps + (accept ? 1 : 0));


        if (!accept) continue;
        editor->Undo();
        EXPECT_NEAR(Span(*pattern), 200.0f, 1e-2f);
    }
}

// A right press that opens a dialog during a left drag, then the right
// button let go before the left: the drag ends with the left release, and
// undo is not refused for a drag nobody holds.
TEST_F(View2D, TheLeftReleaseEndsTheDragWhenTheRightButtonWentFirst)
{
    Pattern* pattern = GarmentPattern({0, 0}, 100);
    struct Case {
        const char* name;
        int tool;
    } cases[] = {{"typed scale", 19}, {"typed distance", 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.accept = false;
        const Vector2 end = RightPressDuringDrag(*pattern, c.tool);
        ASSERT_EQ(dialogs.calls.size(), 1);
        Mouse(QEvent::GraphicsSceneMouseRelease, At(end), Qt::RightButton, Qt::LeftButton);
        Release(end);
        EXPECT_FALSE(editor->leftDrag);
        EXPECT_FALSE(editor->IsBusy());
        EXPECT_EQ(HeldButtonState, 0);
    }
    dialogs.accept = true;
}

// A modal value dialog opened by a right press during a left drag takes
// both releases: the window never sees them. Once the dialog is answered the
// drag is over all the same, so Undo takes the typed change back at once
// (it was refused, silently, until the mouse next moved over the window).
TEST_F(View2D, UndoAfterATypedScaleOrDistanceIsNotRefusedForTheDragTheDialogEnded)
{
    Pattern* pattern = GarmentPattern({0, 0}, 100);
    dialogs.typedPercentages = Vector2(150, 150);
    dialogs.typedDistance = 60.0f;
    for (const int tool : {19, 7}) {
        SCOPED_TRACE(tool == 19 ? "typed scale" : "typed distance");
        dialogs.accept = true;
        const float span = Span(*pattern);
        const Vector2 corner = WorldOutline(*pattern).front();
        int steps = 0;
        RightPressDuringDrag(*pattern, tool, &steps);
        ASSERT_EQ(dialogs.calls.size(), 1);
        ASSERT_EQ(editor->currentUndoIndex, steps + 1) << "the typed change is a step";
        EXPECT_FALSE(editor->IsBusy());
        editor->Undo();
        EXPECT_EQ(editor->currentUndoIndex, steps);
        EXPECT_NEAR(Span(*pattern), span, 1e-2f);
        EXPECT_NEAR((WorldOutline(*pattern).front() - corner).Length(), 0.0f, 1e-2f);
    }
    dialogs.accept = true;
}

// The texture tool's scale dialog during a handle drag: opened with the
// drag's percentages; the typed scale is one step against the press size;
// cancelled, the texture goes back to its press size with no step.
TEST_F(View2D, TheTextureToolsTypedScaleIsOneStepAndCancelPutsItBack)
{
    Pattern* pattern = GarmentPattern(Square({50, 50}, 50));
    auto* texture = new Texture;
    texture->Reset();
    gLibrary.textures.push_back(texture);
    fabric->front->SetTextureOfType(texture, 0);
    fabric->SetFaceTextureSize(0, Vector2(40.0f, 30.0f));
    pattern->UpdateAll();
    dialogs.typedPercentages = Vector2(150, 100);
    for (bool accept : {true, false}) {
        SCOPED_TRACE(accept);
        dialogs.accept = accept;
        dialogs.calls.clear();
        editor->SetToolMode(11);
        Press({50, 50});
        Release({50, 50});
        const int steps = editor->currentUndoIndex;
        Press({140, 50});
        ASSERT_EQ(editor->textureGizmo.activeHandle, 2);
        MoveTo({230, 57});
        ASSERT_NEAR(fabric->GetFaceTextureSize(0).x, 80.0f, 0.01f);
        Mouse(QEvent::GraphicsSceneMousePress, At({230, 57}), Qt::RightButton,
              Qt::LeftButton | Qt::RightButton);
        ASSERT_EQ(dialogs.calls, QStringList(QStringLiteral("texture scale")));
        EXPECT_NEAR(dialogs.shownScale.second.x, 200.0f, 0.05f);
        EXPECT_NEAR(dialogs.shownScale.second.y, 100.0f, 0.05f);
        EXPECT_NEAR(dialogs.shownScale.first.x, 80.0f, 0.05f);
        Release({230, 57});
        Mouse(QEvent::GraphicsSceneMouseRelease, At({230, 57}), Qt::RightButton, Qt::NoButton);
        EXPECT_NEAR(fabric->GetFaceTextureSize(0).x, accept ? 60.0f : 40.0f, 0.01f);
        EXPECT_NEAR(fabric->GetFaceTextureSize(0).y, 30.0f, 0.01f);
        ASSERT_EQ(editor->currentUndoIndex, steps + (accept ? 1 : 0));
        if (!accept) continue;
        editor->Undo();
        EXPECT_NEAR(fabric->GetFaceTextureSize(0).x, 40.0f, 0.01f);
    }
}

// The point tool's right press on a hovered line opens the split dialog
// with the lengths either side of the pointer; what it previewed is
// inserted as one step.
TEST_F(View2D, ARightPressOnALineInThePointToolInsertsTheSplitPoints)
{
    Pattern* pattern = GarmentPattern(Vector2(0, 0), 50.0f);
    editor->SetToolMode(8);
    dialogs.split = [](PatternEditor& e) { EXPECT_TRUE(e.MarkEqualDivisions(4)); };
    for (bool accept : {false, true}) {
        SCOPED_TRACE(accept);
        dialogs.accept = accept;
        dialogs.calls.clear();
        const int steps = editor->currentUndoIndex;
        pattern->SplitEqualParts = true;
        MoveTo({-10, -50}, Qt::NoButton);
        Mouse(QEvent::GraphicsSceneMousePress, At({-10, -50}), Qt::RightButton, Qt::RightButton);
        ASSERT_EQ(dialogs.calls.size(), 1);
        EXPECT_TRUE(dialogs.calls[0].startsWith(QStringLiteral("line length 40")))
            << dialogs.calls[0].toStdString();
        EXPECT_FALSE(pattern->SplitEqualParts);
        Mouse(QEvent::GraphicsSceneMouseRelease, At({-10, -50}), Qt::RightButton, Qt::NoButton);
        EXPECT_TRUE(pattern->PendingInsertPositions.empty());
        EXPECT_EQ(pattern->Points.size(), accept ? 7u : 4u);
        // The press may select the pattern first, a step of its own.
        int edits = 0;
        for (int i = steps + 1; i <= editor->currentUndoIndex; ++i)
            if (std::string(editor->undoStack[size_t(i)]->ClassName()) != "UnReSelection") ++edits;
        ASSERT_EQ(edits, accept ? 1 : 0);
    }
    EXPECT_STRNE(editor->undoStack[size_t(editor->currentUndoIndex)]->ClassName(), "UnReSelection");
    editor->Undo();
    EXPECT_EQ(pattern->Points.size(), 4u);
}

// Return in the trace tool makes an inner shape of the traced lines; Delete
// or Backspace in the taping tool removes the selected lines' taping.
TEST_F(View2D, TraceReturnAndTapingDeleteRunTheirCommands)
{
    Pattern* pattern = GarmentPattern({0, 0}, 300);
    Shape2D* inner = ClickInnerRectangle(*pattern);
    ASSERT_NE(inner, nullptr);
    editor->SetToolMode(20);
    gLibrary.DeselectAll();
    inner->Element::Select();
    for (Line* line : inner->Lines) line->selected = true;
    int steps = editor->currentUndoIndex;
    Key(Qt::Key_Return);
    EXPECT_EQ(pattern->innerShapes.size(), 1u) << "on the release";
    Redrawn();
    EXPECT_TRUE(Key(Qt::Key_Return, {}, false));
    EXPECT_TRUE(Redrawn());
    ASSERT_EQ(pattern->innerShapes.size(), 2u);
    ASSERT_EQ(editor->currentUndoIndex, steps + 1);
    editor->Undo();
    EXPECT_EQ(pattern->innerShapes.size(), 1u);

    editor->SetToolMode(41);
    for (int key : {int(Qt::Key_Delete), int(Qt::Key_Backspace)}) {
        SCOPED_TRACE(key);
        gLibrary.DeselectAll();
        pattern->Lines[0]->seamTaping = pattern->Lines[1]->seamTaping = true;
        pattern->Lines[0]->selected = true;
        pattern->SyncSelectedFlag();
        steps = editor->currentUndoIndex;
        EXPECT_TRUE(Key(key));
        EXPECT_FALSE(pattern->Lines[0]->seamTaping);
        EXPECT_TRUE(pattern->Lines[1]->seamTaping);
        EXPECT_EQ(pattern->Lines.size(), 4u) << "no line is deleted";
        ASSERT_EQ(editor->currentUndoIndex, steps + 1);
        editor->Undo();
        EXPECT_TRUE(pattern->Lines[0]->seamTaping);
    }
}

// Before any window installs the program's dialogs, every question reads as
// cancelled and changes nothing.
TEST(View2DValueDialogs, WithNoneInstalledEveryQuestionIsCancelled)
{
    float diameter = 20.0f;
    EXPECT_FALSE(Dialogs().AskCircle(nullptr, nullptr, diameter));
    EXPECT_EQ(diameter, 20.0f);
    QString text = QStringLiteral("kept");
    EXPECT_FALSE(Dialogs().AskMemo(nullptr, text));
    EXPECT_EQ(text, "kept");
    ValueDialogs::TranslateValues values;
    values.distance = 3.0f;
    EXPECT_FALSE(Dialogs().AskTranslate(nullptr, 7, values));
    EXPECT_EQ(values.distance, 3.0f);
    EXPECT_TRUE(Dialogs().AskOpenFile(nullptr, QString(), QString(), QString()).isEmpty());
}
