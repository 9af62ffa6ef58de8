// The cloth selection tool in the real pattern window: a View2DWidget beside
// the 3D widget whose context it shares, over a built 4 x 4 grid of 40 mm
// cells, driven by mouse and key events and judged in the model and
// by the pixels of the painted frames.
#include <GL/glew.h>

#include "cloth/ClothController.h"
#include "core/DialogMessageBox.h"
#include "core/form/VestoriaClass.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "editor/UnReFunction.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "support/AutoValueDialogs.h"
#include "support/PatternGrid.h"
#include "support/PatternWindowBindings.h"
#include "support/PixelNear.h"
#include "support/RecordingFrame.h"
#include "support/SceneFrameReader.h"
#include "support/TestSeams.h"
#include "tools/PatternToolFactory.h"
#include "tools/PatternWindowEditClothWindowAction.h"
#include "view/GraphicsView.h"
#include "view/QtView2D.h"
#include "view/View2DWidget.h"
#include "view/View3DWidget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QTest>

#include <algorithm>
#include <memory>
#include <set>

using namespace Sartorine;

namespace {

constexpr int kViewWidth = 320;
constexpr int kViewHeight = 240;
using Vertices = std::set<uint32_t>;

bool IsGreen(const QColor& c) { return c.green() > 120 && c.red() < 110 && c.blue() < 110; }

class PatternClothWindowGL : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QOpenGLContext* current = QOpenGLContext::currentContext()) current->doneCurrent();
        gLibrary.Initialize();
        savedTool = gLibrary.actionMode3D;
        keys = std::make_unique<VstTest::PatternWindowBindings>();
        keptPresenter = DialogMessageBox::SetPresenter([](DialogMessageBox&) {});
        form.setupUi(&formOwner);
        auto* layout = new QHBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        view3D = new View3DWidget(QSurfaceFormat::defaultFormat(), &window, nullptr, &form, 0, 0);
        layout->addWidget(view3D->Host());
        view2D = new View2DWidget(QSurfaceFormat::defaultFormat(), &window, view3D, nullptr, &frame,
                                  &form);
        layout->addWidget(view2D->Host());
        window.resize(2 * kViewWidth, kViewHeight);
        scene = view2D->Scene();
        editor = scene->Editor();
        reader = new VstTest::SceneFrameReader;
        scene->addItem(reader);

        // The garment: one pattern of the editor, built with its render shapes.
        fabric = new Fabric(QStringLiteral("ClothWindowFabric"));
        gLibrary.AddFabric(fabric, false);
        pattern = new Pattern;
        pattern->SetFabric(fabric);
        gLibrary.patterns.push_back(pattern);
        editor->patterns.push_back(pattern);
        ++pattern->referenceCount;
        VstTest::MakePatternGrid(*pattern, 4, 4, 40.0f, Vector2(-80, -80));
        pattern->ResetVertexFlags(true);
        pattern->BuildVertexTriangleLists();
        cloth = std::make_unique<ClothController>(*editor, std::vector<Mesh*>(), nullptr, 0,
                                                  gLibrary.clothDisplayState);
        cloth->displayMode = 1;
        cloth->BuildSimulationData({});
        ASSERT_TRUE(cloth->HasSimulationData());
        cloth->RebuildRenderShapes(true);
        gLibrary.currentClothController = cloth.get();

        gLibrary.actionMode3D = 13;
        PatternEditor::SetToolActionFactory(&CreatePatternWindowTool);
        editor->SetToolMode(PatternEditor::ClothBoxSelectMode);
        tool = dynamic_cast<PatternWindowEditClothWindowAction*>(editor->action);
        ASSERT_NE(tool, nullptr);

        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        Frame();
        // The origin in the middle, 2.375 mm per pixel.
        editor->camera.localMatrix = Matrix4();
        editor->camera.halfWidth = 380.0f;
        Frame();
    }
    void TearDown() override
    {
        window.hide();
        editor->SetToolMode(PatternEditor::EditPatternMode);
        PatternEditor::SetToolActionFactory(nullptr);
        editor->ResetEditState();
        editor->ClearUndoStack();
        gLibrary.currentClothController = nullptr;
        gLibrary.actionMode3D = savedTool;
        if (cloth) {
            delete cloth->renderNode;
            cloth->renderNode = nullptr;
        }
        cloth.reset();
        for (Pattern* p : editor->patterns) {
            p->DetachFromParent();
            while (p->referenceCount > 0) p->MinusRefer();
        }
        editor->patterns.Clear(false);
        delete view2D->Host();
        delete view3D->Host();
        keys.reset();
        gLibrary.ClearAll();
        DialogMessageBox::SetPresenter(keptPresenter);
    }

    QImage Frame()
    {
        const int before = reader->reads;
        scene->RequestRedraw();
        EXPECT_TRUE(QTest::qWaitFor([&] { return reader->reads > before; }));
        return reader->frame;
    }
    QPoint Pixel(const Vector2& p) const
    {
        const Camera& c = editor->camera;
        const Vector3 eye = InvertRigidMatrix4(c.localMatrix).GetTranslation();
        const float w = float(c.viewport[2]) / 2, h = float(c.viewport[3]) / 2;
        const float x = (p.x - eye.x) / c.halfWidth * w + w;
        const float y = (p.y - eye.y) / c.halfHeight * h + h;
        return QPointF(x, scene->PaintedHeight() - y).toPoint();
    }
    void Mouse(QEvent::Type type, const QPoint& at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, at, view2D->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(view2D, &event);
    }
    // Shift going down or up, with the modifiers the window system reports
    // (the state before the key; Qt's event flips the Shift bit).
    void Key(QEvent::Type type, Qt::KeyboardModifiers modifiers)
    {
        QKeyEvent event(type, Qt::Key_Shift, modifiers);
        QApplication::sendEvent(view2D->Host(), &event);
    }
    Vector2 Vertex(uint32_t v) const { return pattern->Mesh2D::positions[v]; }
    // Green of the selection cell within a few pixels inside the vertex.
    bool GreenAt(const QImage& image, uint32_t v) const
    {
        const QPoint at = Pixel(Vertex(v));
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx)
                if (IsGreen(image.pixelColor(at + QPoint(dx, dy)))) return true;
        return false;
    }

    int savedTool = 0;
    std::unique_ptr<VstTest::PatternWindowBindings> keys;
    DialogMessageBox::Presenter keptPresenter;
    QMainWindow formOwner;
    Ui::VestoriaClass form;
    VstTest::RecordingFrame frame;
    VstTest::AutoValueDialogs dialogs;
    QWidget window;
    View3DWidget* view3D = nullptr;
    View2DWidget* view2D = nullptr;
    QtView2D* scene = nullptr;
    PatternEditor* editor = nullptr;
    VstTest::SceneFrameReader* reader = nullptr;
    Fabric* fabric = nullptr;
    Pattern* pattern = nullptr;
    std::unique_ptr<ClothController> cloth;
    PatternWindowEditClothWindowAction* tool = nullptr;
};

} // namespace

TEST_F(PatternClothWindowGL, BoxDragSelectsTheParticlesInsideAndShowsThem)
{
    // From beyond the lower left corner to the middle of the second cell:
    // vertices at x, y in {-80, -40}.
    const QPoint from = Pixel(Vector2(-95, -95)), to = Pixel(Vector2(-20, -20));
    Mouse(QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
    Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    ASSERT_FALSE(tool->band.IsEmpty());

    // The band while dragging: along its top edge the light and the dark
    // dashes, lighter and darker than the frame a few rows above, with few
    // gaps (the edge is blended over two rows).
    const QImage dragging = Frame();
    const auto level = [&](int x, int y) {
        const QColor c = dragging.pixelColor(x, y);
        return c.red() + c.green() + c.blue();
    };
    int lighter = 0, darker = 0;
    const int columns = to.x() - from.x() - 8;
    for (int x = from.x() + 4; x < to.x() - 4; ++x) {
        const int ground = level(x, to.y() - 5);
        int up = 0, down = 0;
        for (int y = to.y() - 1; y <= to.y() + 1; ++y) {
            up = std::max(up, level(x, y) - ground);
            down = std::max(down, ground - level(x, y));
        }
        if (up > 24) ++lighter;
        if (down > 24) ++darker;
    }
    EXPECT_GE(lighter, columns / 4);
    EXPECT_GE(darker, columns / 4);
    EXPECT_GE(lighter + darker, columns * 3 / 4);

    Mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(tool->band.IsEmpty());
    EXPECT_EQ(pattern->selectedParticles, Vertices({0, 1, 5, 6}));
    ASSERT_EQ(editor->undoStack.size(), 1u);
    EXPECT_STREQ(editor->undoStack.back()->ClassName(), "UnReSelection");

    const QImage selected = Frame();
    for (uint32_t v : {0u, 1u, 5u, 6u}) EXPECT_TRUE(GreenAt(selected, v)) << v;
    for (uint32_t v : {2u, 12u, 24u}) EXPECT_FALSE(GreenAt(selected, v)) << v;

    // Undo takes the selection back off the model and the screen.
    editor->Undo();
    EXPECT_TRUE(pattern->selectedParticles.empty());
    const QImage undone = Frame();
    for (uint32_t v : {0u, 1u, 5u, 6u}) EXPECT_FALSE(GreenAt(undone, v)) << v;
}

TEST_F(PatternClothWindowGL, HoverOverALoneVertexShowsTheRedMark)
{
    // Vertex 0 is the first of the scan, so no runner-up blocks it; the
    // window's own move makes the pick.
    const QPoint at = Pixel(Vertex(0));
    Mouse(QEvent::MouseMove, at + QPoint(3, 0), Qt::NoButton, Qt::NoButton);
    Mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    ASSERT_TRUE(tool->hover);
    EXPECT_EQ(pattern->hoveredVertex, 0);
    EXPECT_EQ(scene->CursorKind(), 71);
    const QImage image = Frame();
    EXPECT_TRUE(VstTest::PixelNear(image.pixelColor(at + QPoint(2, -2)), 255, 0, 0, 10));

    // Interior vertices lie 17 pixels apart: never a hover there.
    Mouse(QEvent::MouseMove, Pixel(Vertex(12)), Qt::NoButton, Qt::NoButton);
    EXPECT_FALSE(tool->hover);
    EXPECT_EQ(scene->CursorKind(), 63);
    const QImage none = Frame();
    EXPECT_FALSE(VstTest::PixelNear(none.pixelColor(at + QPoint(2, -2)), 255, 0, 0, 40));

    // The window's keys reach the tool: Shift shows the toggle image at
    // once, its release the plain one.
    Key(QEvent::KeyPress, Qt::NoModifier);
    EXPECT_TRUE(tool->shiftHeld);
    EXPECT_EQ(scene->CursorKind(), 66);
    Key(QEvent::KeyRelease, Qt::ShiftModifier);
    EXPECT_FALSE(tool->shiftHeld);
    EXPECT_EQ(scene->CursorKind(), 63);
}
