// Sketch mode on the real 3D window under Xvfb: the mouse draws strokes,
// polylines and outlines on the current sketch layer, which is drawn over
// the scene, and the edit tool drags shapes on the layer's own undo stack.
// The garment lies far off the picture, so what the frame shows beyond the
// blank one is the layer.
#include <GL/glew.h>

#include "support/GarmentSceneWindow.h"

#include "editor/SketchEditor.h"
#include "pattern/curves/Point.h"
#include "scene/Camera.h"
#include "support/FrameCoverage.h"
#include "undo/UnReSelection.h"
#include "undo/UnReTranslation.h"
#include "view/QtView3D.h"
#include "view/View3DWidget.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

using namespace Sartorine;

namespace {

constexpr int kSketchWidth = 400;
constexpr int kSketchHeight = 300;

class SketchLayerGL : public VstTest::GarmentSceneWindow {
protected:
    void SetUp() override
    {
        GarmentSceneWindow::SetUp();
        Grid(1, 1, 20.0f, Vector2(-5000, -5000));
        OpenGarmentWindow(kSketchWidth, kSketchHeight);
        scene->camera->SetLocalMatrix(
            InvertRigidMatrix4(MakeLookAtMatrix(Vector3(0, 0, 1200), Vector3(), Vector3(0, 1, 0))));
        gLibrary.workMode = 2;
        gLibrary.PropagateSetting(SketchToolFreePen);
        // The program's context binding (the test bindings leave it open).
        gLibrary.viewControl->popupMenuMouse = ViewButtonRight;
        frame.addSketch = [this] {
            gLibrary.AddSketchEditor(
                new SketchEditor(QImage(), scene->camera, gLibrary.sketchToolMode));
        };
        blank = Frame();
    }
    void TearDown() override
    {
        gLibrary.ClearSketchEditors();
        gLibrary.sketchToolMode = savedSketchTool;
        GarmentSceneWindow::TearDown();
    }
    SketchEditor* Layer() const
    {
        return dynamic_cast<SketchEditor*>(gLibrary.currentSketchEditor);
    }
    void Click(QPoint p)
    {
        Press(Qt::LeftButton, p);
        Release(Qt::LeftButton, p);
    }
    void Drag(std::initializer_list<QPoint> path)
    {
        const QPoint* p = path.begin();
        Press(Qt::LeftButton, *p);
        for (++p; p != path.end(); ++p) Move(*p);
        Release(Qt::LeftButton, *(path.end() - 1));
    }
    VstTest::Coverage Drawn() { return VstTest::Compare(Frame(), blank); }
    // The shape's point i in window pixels.
    QPoint OnScreen(Shape2D* shape, size_t i) const
    {
        const Vector2 w = TransformPoint2D(shape->GetWorldMatrix(), shape->Points[i]->position);
        const SketchEditor* layer = Layer();
        const float x = (w.x / layer->camera.halfWidth + 1.0f) * kSketchWidth / 2.0f;
        const float y = (1.0f - w.y / layer->camera.halfHeight) * kSketchHeight / 2.0f;
        return QPoint(int(std::lround(x)), int(std::lround(y)));
    }

    const int savedSketchTool = gLibrary.sketchToolMode;
    QImage blank;
};

} // namespace

// The layer is 3000 units high whatever the window: the top edge is 1500,
// the bottom -1500, the sides follow the aspect.
TEST_F(SketchLayerGL, TheLayerIsThreeThousandUnitsHighAtEveryWindowHeight)
{
    Click(QPoint(200, 150)); // a free-pen click makes the layer, and no shape
    SketchEditor* layer = Layer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(frame.sketchesAsked, 1);
    EXPECT_TRUE(layer->shapes.empty());
    EXPECT_TRUE(layer->undoStack.empty());
    for (int height : {kSketchHeight, 200}) {
        SCOPED_TRACE(height);
        window.resize(kSketchWidth, height);
        ASSERT_TRUE(QTest::qWaitFor([&] { return widget->height() == height; }));
        Frame();
        EXPECT_FLOAT_EQ(layer->WindowToSketch(0, 0, height).y, 1500.0f);
        EXPECT_FLOAT_EQ(layer->WindowToSketch(0, float(height), height).y, -1500.0f);
        EXPECT_FLOAT_EQ(layer->WindowToSketch(float(kSketchWidth), 0, height).x,
                        1500.0f * kSketchWidth / height);
    }
}

// A free-pen drag is one stroke and one step, drawn over the scene; undo
// takes it off the picture.
TEST_F(SketchLayerGL, AFreePenDragDrawsOneStrokeOverTheScene)
{
    Drag({QPoint(100, 150), QPoint(150, 160), QPoint(200, 140), QPoint(300, 150)});
    SketchEditor* layer = Layer();
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->shapes.size(), 1u);
    Shape2D* stroke = layer->shapes[0];
    EXPECT_TRUE(stroke->IsStroke);
    EXPECT_GE(stroke->Points.size(), 4u);
    EXPECT_FALSE(stroke->IsSelected());
    EXPECT_EQ(layer->undoStack.size(), 1u);
    const QPoint first = OnScreen(stroke, 0);
    EXPECT_NEAR(first.x(), 100, 1);
    EXPECT_NEAR(first.y(), 150, 1);

    const VstTest::Coverage drawn = Drawn();
    EXPECT_GT(drawn.count, 100);
    EXPECT_NEAR(drawn.left, 100, 3);
    EXPECT_NEAR(drawn.right, 300, 3);
    EXPECT_GE(drawn.top, 135);
    EXPECT_LE(drawn.bottom, 165);

    layer->Undo();
    EXPECT_TRUE(layer->shapes.empty());
    EXPECT_EQ(Drawn().count, 0);
}

// The poly pen: a click on the only point is ignored, a click on the last
// of two ends an open polyline, a click on the first of three closes an
// outline.
TEST_F(SketchLayerGL, PolyPenClicksEndPolylinesAndCloseOutlines)
{
    scene->OnPolyPen();
    EXPECT_EQ(gLibrary.sketchToolMode, SketchToolPolyPen);
    Click(QPoint(50, 50));
    SketchEditor* layer = Layer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->toolMode, SketchToolPolyPen);
    Click(QPoint(50, 50));
    EXPECT_EQ(layer->drawnPoints.size(), 1u);
    Click(QPoint(150, 50));
    EXPECT_EQ(layer->drawnPoints.size(), 2u);
    Click(QPoint(150, 50));
    ASSERT_EQ(layer->shapes.size(), 1u);
    EXPECT_EQ(layer->shapes[0]->Lines.size(), 1u);
    EXPECT_FALSE(layer->shapes[0]->Lines.IsClosed());

    Click(QPoint(100, 150));
    Click(QPoint(300, 150));
    Click(QPoint(200, 250));
    Click(QPoint(100, 150));
    ASSERT_EQ(layer->shapes.size(), 2u);
    EXPECT_EQ(layer->shapes[1]->Lines.size(), 3u);
    EXPECT_TRUE(layer->shapes[1]->Lines.IsClosed());
    EXPECT_EQ(layer->undoStack.size(), 2u);
    const VstTest::Coverage drawn = Drawn();
    EXPECT_NEAR(drawn.left, 50, 3);
    EXPECT_NEAR(drawn.right, 300, 3);
    EXPECT_NEAR(drawn.bottom, 250, 3);
}

// The edit tool: a drag moves the pressed shape on the layer's stack alone;
// the pattern editor's stack stays as it was.
TEST_F(SketchLayerGL, AnEditDragMovesTheShapeOnTheLayersOwnStack)
{
    Drag({QPoint(100, 100), QPoint(150, 100), QPoint(200, 100)});
    SketchEditor* layer = Layer();
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->shapes.size(), 1u);
    Shape2D* stroke = layer->shapes[0];
    const size_t editorSteps = editor.undoStack.size();
    scene->OnSketchEdit();
    EXPECT_EQ(layer->toolMode, SketchToolEdit);

    const QPoint grip = OnScreen(stroke, 0);
    Drag({grip, grip + QPoint(20, 10), grip + QPoint(50, 40)});
    const QPoint moved = OnScreen(stroke, 0);
    EXPECT_NEAR(moved.x(), grip.x() + 50, 1);
    EXPECT_NEAR(moved.y(), grip.y() + 40, 1);
    ASSERT_GE(layer->undoStack.size(), 2u);
    EXPECT_NE(dynamic_cast<UnReTranslation*>(layer->undoStack.back()), nullptr);
    EXPECT_EQ(editor.undoStack.size(), editorSteps);
    const VstTest::Coverage drawn = Drawn();
    EXPECT_NEAR(drawn.top, 140, 4);

    layer->Undo();
    EXPECT_NEAR(OnScreen(stroke, 0).x(), grip.x(), 1);
    EXPECT_NEAR(OnScreen(stroke, 0).y(), grip.y(), 1);
}

// The sketch tools set their modes on every layer; Delete removes the
// selection of the current one.
TEST_F(SketchLayerGL, TheSketchToolsSetTheirModesAndDeleteRemovesTheSelection)
{
    Drag({QPoint(100, 100), QPoint(200, 120), QPoint(300, 100)});
    SketchEditor* layer = Layer();
    ASSERT_NE(layer, nullptr);
    struct Case {
        void (QtView3D::*slot)();
        int mode;
    } cases[] = {
        {&QtView3D::OnPolyPen, 22}, {&QtView3D::OnComment, 24}, {&QtView3D::OnSketchEdit, 25},
        {&QtView3D::OnFreePen, 23}};
    for (const Case& c : cases) {
        (scene->*c.slot)();
        EXPECT_EQ(gLibrary.sketchToolMode, c.mode);
        EXPECT_EQ(layer->toolMode, c.mode);
    }

    SketchEditor::SelectWhole(layer->shapes[0]);
    scene->OnDeleteSketchShape();
    EXPECT_TRUE(layer->shapes.empty());
    EXPECT_EQ(Drawn().count, 0);
    layer->Undo();
    EXPECT_EQ(layer->shapes.size(), 1u);
}

// A right click that does not turn the camera reaches the layer: on empty
// space its menu opens at the click; a right drag turns the camera and
// completes the layer instead.
TEST_F(SketchLayerGL, ARightClickOpensTheSketchMenuAndARightDragCompletesTheLayer)
{
    Click(QPoint(200, 150));
    ASSERT_NE(Layer(), nullptr);
    Press(Qt::RightButton, QPoint(120, 80));
    Release(Qt::RightButton, QPoint(120, 80));
    ASSERT_FALSE(frame.menus.empty());
    EXPECT_EQ(frame.menus.back().name, "sketch space");
    EXPECT_EQ(frame.menus.back().x, 120);
    EXPECT_EQ(frame.menus.back().y, 80);

    Press(Qt::RightButton, QPoint(120, 80));
    Move(QPoint(160, 90));
    Move(QPoint(200, 100));
    Release(Qt::RightButton, QPoint(200, 100));
    EXPECT_GE(frame.sketchCompletions, 1);
}

// Select all with a current layer selects its shapes whole in one step of
// the layer's stack.
TEST_F(SketchLayerGL, SelectAllSelectsTheLayersShapesInOneStep)
{
    Drag({QPoint(100, 100), QPoint(200, 120), QPoint(300, 100)});
    Drag({QPoint(100, 200), QPoint(200, 220), QPoint(300, 200)});
    SketchEditor* layer = Layer();
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->shapes.size(), 2u);
    const size_t steps = layer->undoStack.size();
    const size_t editorSteps = editor.undoStack.size();
    scene->SelectAll();
    EXPECT_TRUE(layer->shapes[0]->IsEntirelySelected(true));
    EXPECT_TRUE(layer->shapes[1]->IsEntirelySelected(true));
    ASSERT_EQ(layer->undoStack.size(), steps + 1);
    EXPECT_NE(dynamic_cast<UnReSelection*>(layer->undoStack.back()), nullptr);
    EXPECT_EQ(editor.undoStack.size(), editorSteps);
    scene->SelectAll(); // nothing changes: no step
    EXPECT_EQ(layer->undoStack.size(), steps + 1);
    layer->Undo();
    EXPECT_FALSE(layer->shapes[0]->IsSelected());
}
