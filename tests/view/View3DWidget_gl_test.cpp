// The 3D view on the screen: a real View3DWidget in its host view under
// Xvfb, judged by the pixels of its painted frames.
#include <GL/glew.h>

#include "avatar/Avatar.h"
#include "cloth/ClothController.h"
#include "core/DialogMessageBox.h"
#include "core/StoreHooks.h"
#include "core/Utility.h"
#include "core/form/VestoriaClass.h"
#include "document/AvatarLoading.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "graphics/Material.h"
#include "graphics/MatShape.h"
#include "graphics/ShapeBuffers.h"
#include "graphics/Texture.h"
#include "graphics/glShader.h"
#include "models/ColladaText.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "sewing/FaceMaterial.h"
#include "scene/Camera.h"
#include "scene/DrawContext.h"
#include "scene/Transformer3D.h"
#include "support/BodyDrape.h"
#include "support/DocumentFixture.h"
#include "support/RecordingFrame.h"
#include "support/SceneFrameReader.h"
#include "support/TestData.h"
#include "view/GraphicsView.h"
#include "view/OverlayIcons.h"
#include "view/QtView3D.h"
#include "view/View3DWidget.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QMainWindow>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QPainter>
#include <QPixmap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

using namespace Sartorine;

namespace {

constexpr int kWidgetWidth = 800;
constexpr int kWidgetHeight = 600;
constexpr int kClearGrey = 102; // the view's clear colour, 0.4

// Native GL inside a graphics scene's background, on a GL viewport.
class QuadScene : public QGraphicsScene {
protected:
    void drawBackground(QPainter* painter, const QRectF&) override
    {
        painter->beginNativePainting();
        glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glColor3f(1.0f, 0.0f, 0.0f);
        glBegin(GL_QUADS);
        glVertex2f(-0.5f, -0.5f);
        glVertex2f(0.5f, -0.5f);
        glVertex2f(0.5f, 0.5f);
        glVertex2f(-0.5f, 0.5f);
        glEnd();
        painter->endNativePainting();
        ++frames;
    }

public:
    int frames = 0;
};

using FrameReader = VstTest::SceneFrameReader;

// A context another suite left current would take the widget's frames.
void ReleaseCurrentContext()
{
    if (QOpenGLContext* current = QOpenGLContext::currentContext()) current->doneCurrent();
}

int ColourDistance(const QColor& a, int r, int g, int b)
{
    return std::max({std::abs(a.red() - r), std::abs(a.green() - g), std::abs(a.blue() - b)});
}

bool IsClear(const QColor& c) { return ColourDistance(c, kClearGrey, kClearGrey, kClearGrey) <= 2; }

// Fit rows of empty regions with these figures, as a step would leave them.
void SetFitRows(ClothController& cloth, const View3D::FitStatistics& fit)
{
    const float fractions[2] = {fit.tight, fit.cantWear};
    const int spots[2] = {fit.tightSpots, fit.cantWearSpots};
    for (int row = 0; row < 2; ++row) {
        ClothController::FitRegionRow& r = cloth.fitRows[row];
        r.triangles.clear();
        r.starts.assign(spots[row] > 0 ? size_t(spots[row]) + 1 : 0u, 0u);
        r.areaFraction = fractions[row];
    }
}

// The real widget of the main window in a small window of its own, with
// the drape fixture's garment and body hung under the view's root.
class View3DWidgetGL : public ::testing::Test {
protected:
    void SetUp() override
    {
        ReleaseCurrentContext();
        form.setupUi(&formOwner);
        window.resize(kWidgetWidth, kWidgetHeight);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        widget = new View3DWidget(QSurfaceFormat::defaultFormat(), &window, nullptr, &form, shaded,
                                  shadowOption < 0 ? shaded : shadowOption);
        layout->addWidget(widget->Host());
        scene = widget->Scene();
        reader = new FrameReader;
        scene->addItem(reader);
        scene->floorShown = false;
        scene->backgroundShown = false;
        if (lightsAtStart) scene->SetLightPreset(0);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override
    {
        if (drape) {
            drape->garment->renderNode->DetachFromParent();
            Avatar& avatar = gLibrary.avatar;
            if (avatar.root) {
                avatar.root->DetachFromParent();
                gLibrary.root.AddChild(avatar.root);
            }
        }
        window.hide();
        delete widget->Host();
        drape.reset();
        if (keptMap) gLibrary.mapDisplay = *keptMap;
        keptMap.reset();
    }

    void AddDrape()
    {
        // Drawn and stepped a few frames only: the coarse body serves.
        drape = std::make_unique<VstTest::BodyDrape>(20.0f, VstTest::BodyDrape::kCoarseBody);
        gLibrary.avatar.root->DetachFromParent();
        scene->root->AddChild(gLibrary.avatar.root);
        scene->root->AddChild(drape->garment->renderNode);
        scene->root->UpdateWorldMatrix();
    }

    // A drape whose garment and avatar draw nothing, so that only the
    // legend draws; the map settings come back at the case's end.
    ClothController* AddLegendOnlyDrape()
    {
        AddDrape();
        drape->garment->renderNode->DetachFromParent();
        gLibrary.avatar.root->DetachFromParent();
        keptMap = gLibrary.mapDisplay;
        return drape->garment;
    }

    // The materials of both faces of the drape's fabrics.
    std::set<Material*> FabricFaces() const
    {
        std::set<Material*> faces;
        for (Pattern* p : drape->garment->patterns)
            if (Fabric* fabric = p->GetFabric())
                for (int face : {0, 1})
                    if (Material* m = fabric->GetMaterial(face)) faces.insert(m);
        return faces;
    }

    // The next painted frame, read back from the widget.
    QImage Frame()
    {
        const int before = reader->reads;
        scene->RequestRedraw(false);
        EXPECT_TRUE(QTest::qWaitFor([&] { return reader->reads > before; }));
        return reader->frame;
    }

    QPoint Window(const Vector3& world) const
    {
        const Vector2 p = scene->camera->WorldToWindow(world);
        return {int(std::lround(p.x)), widget->height() - 1 - int(std::lround(p.y))};
    }
    // The pixel nearest the colour in the 5 x 5 square about the point.
    static int Nearest(const QImage& image, QPoint at, int r, int g, int b)
    {
        int best = 255;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                best =
                    std::min(best, ColourDistance(image.pixelColor(at + QPoint(dx, dy)), r, g, b));
        return best;
    }

    QMainWindow formOwner;
    Ui::VestoriaClass form;
    QWidget window;
    View3DWidget* widget = nullptr;
    QtView3D* scene = nullptr;
    FrameReader* reader = nullptr; // the scene's
    std::unique_ptr<VstTest::BodyDrape> drape;
    std::optional<MapDisplaySettings> keptMap;
    int shaded = 0; // the programs and shadows on (1) or off
    int shadowOption = -1; // the start's shadow option, when not as shaded
    bool lightsAtStart = true;
};

// The same widget with the shipped GLSL programs in its program folder.
class View3DWidgetShadedGL : public View3DWidgetGL {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(VstTest::CopyShippedShaders(app.path()));
        savedFolder = GetApplicationFolder();
        SetApplicationFolderForTests(app.path());
        shaded = 1;
        View3DWidgetGL::SetUp();
    }
    void TearDown() override
    {
        if (keptUnits) cwc::SetPackedTextureUnitsForTests(*keptUnits);
        if (cameraNamed) gLibrary.drawing.findCamera = savedFindCamera;
        View3DWidgetGL::TearDown();
        SetApplicationFolderForTests(savedFolder);
    }
    // The garment reads the property layer at the window size of the camera
    // the document names: this view's.
    void NameTheViewsCamera()
    {
        static Camera* viewCamera;
        viewCamera = scene->camera;
        savedFindCamera = gLibrary.drawing.findCamera;
        cameraNamed = true;
        gLibrary.drawing.findCamera = [] { return viewCamera; };
    }
    // The drape's fabric faces, on a view whose garment reads the property
    // layer, the lit programs packing four units (put back at the end).
    std::set<Material*> AddPropertyLayerDrape()
    {
        keptUnits = cwc::PackedTextureUnits();
        cwc::SetPackedTextureUnitsForTests(4);
        AddDrape();
        NameTheViewsCamera();
        return FabricFaces();
    }
    QTemporaryDir app;
    QString savedFolder;
    std::optional<int> keptUnits;
    decltype(gLibrary.drawing.findCamera) savedFindCamera{};
    bool cameraNamed = false;
};

// The shaded widget shown before its scene has a light or a shape, as the
// main window is before the start-up project is in, with programs that
// sample no texture unit yet.
class View3DWidgetStartGL : public View3DWidgetShadedGL {
protected:
    void SetUp() override
    {
        savedUnits = cwc::PackedTextureUnits();
        cwc::SetPackedTextureUnitsForTests(0);
        lightsAtStart = false;
        View3DWidgetShadedGL::SetUp();
    }
    void TearDown() override
    {
        View3DWidgetShadedGL::TearDown();
        cwc::SetPackedTextureUnitsForTests(savedUnits);
    }
    int savedUnits = 0;
};

} // namespace

TEST(GraphicsSceneGL, NativePaintingInTheBackgroundReachesTheGLViewport)
{
    ReleaseCurrentContext();
    QGraphicsView view;
    auto* viewport = new QOpenGLWidget;
    view.setViewport(viewport);
    view.setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    view.setFrameShape(QFrame::NoFrame);
    QuadScene scene;
    auto* reader = new FrameReader;
    scene.addItem(reader);
    view.setScene(&scene);
    view.resize(120, 100);
    scene.setSceneRect(0, 0, 120, 100);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_TRUE(QTest::qWaitFor([&] { return reader->reads > 0; }));
    const QImage image = reader->frame;
    const QPoint middle(image.width() / 2, image.height() / 2);
    EXPECT_LE(ColourDistance(image.pixelColor(middle), 255, 0, 0), 2);
    EXPECT_LE(ColourDistance(image.pixelColor(3, 3), 0, 0, 255), 2);
}

TEST(View3DWidgetProbe, ReportsOpenGL13UnderXvfb)
{
    bool usable = false;
    View3DWidget probe(&usable);
    EXPECT_TRUE(usable);
}

TEST_F(View3DWidgetGL, HostViewSettingsAndTheCastToTheViewBase)
{
    GraphicsView* host = widget->Host();
    EXPECT_EQ(host->viewport(), widget);
    EXPECT_EQ(host->scene(), scene);
    EXPECT_EQ(host->viewportUpdateMode(), QGraphicsView::FullViewportUpdate);
    EXPECT_EQ(host->contextMenuPolicy(), Qt::PreventContextMenu);
    EXPECT_EQ(host->focusPolicy(), Qt::StrongFocus);
    EXPECT_TRUE(widget->hasMouseTracking());
    EXPECT_TRUE(widget->acceptDrops());
    EXPECT_EQ(scene->GetWidget(), static_cast<QWidget*>(widget));
    EXPECT_EQ(scene->qt_metacast("Sartorine::View3DBase"), static_cast<View3DBase*>(scene));
    EXPECT_EQ(scene->qt_metacast("Sartorine::QtView3D"), scene);
}

TEST_F(View3DWidgetGL, DrapedGarmentOnTheBodyWithTheGroundGrid)
{
    AddDrape();
    const QImage shown = Frame();
    ASSERT_EQ(shown.size(), QSize(widget->width(), widget->height()));
    drape->garment->renderNode->shown = false;
    const QImage hidden = Frame();
    drape->garment->renderNode->shown = true;

    // The garment's box on the screen: its pixels differ from the body (or
    // background) behind it over most of the box; outside it they do not.
    Vector3 low(1e9f, 1e9f, 1e9f), high(-1e9f, -1e9f, -1e9f);
    for (Pattern* p : drape->garment->patterns)
        for (uint32_t i = 0; i < p->Mesh3D::vertexCount; ++i) {
            const Vector3& v = p->vertices[i];
            low = {std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z)};
            high = {std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z)};
        }
    const QPoint a = Window({low.x, low.y, high.z}), b = Window({high.x, high.y, high.z});
    const QRect box = QRect(a, b).normalized();
    ASSERT_GT(box.width(), 20);
    ASSERT_GT(box.height(), 20);
    int inside = 0, changed = 0;
    for (int y = box.top() + box.height() / 4; y < box.bottom() - box.height() / 4; y += 4)
        for (int x = box.left() + box.width() / 4; x < box.right() - box.width() / 4; x += 4) {
            ++inside;
            if (shown.pixelColor(x, y) != hidden.pixelColor(x, y)) ++changed;
        }
    EXPECT_GT(changed, inside / 2) << changed << " of " << inside;

    // The body without the garment: inside its silhouette, not background.
    const QPoint chest = Window({0.0f, drape->TorsoCentreHeight(), 0.0f});
    EXPECT_FALSE(IsClear(hidden.pixelColor(chest)));
    // Far from both: background.
    EXPECT_TRUE(IsClear(shown.pixelColor(5, 5)));
    EXPECT_TRUE(IsClear(shown.pixelColor(shown.width() - 5, 5)));

    // Grid lines where the camera puts them, in the grid's blended grey; no
    // grid line through 0 (the axis is drawn there).
    const auto blend = [](int grey, int alpha) {
        return int(std::lround(kClearGrey + (grey - kClearGrey) * alpha / 255.0));
    };
    const int gridGrey = blend(scene->gridGrey, scene->gridAlpha);
    // Behind the body, beside it: two lines along z, and the middle one.
    for (float x : {500.0f, -1200.0f}) {
        const QPoint at = Window({x, 0.0f, -650.0f});
        EXPECT_LE(Nearest(shown, at, gridGrey, gridGrey, gridGrey), 3) << x;
    }
    const QPoint axis = Window({0.0f, 0.0f, -1450.0f});
    EXPECT_GT(Nearest(shown, axis, gridGrey, gridGrey, gridGrey), 6);
}

TEST_F(View3DWidgetGL, NoFrameIsDrawnWhileDrawingIsDisabled)
{
    AddDrape();
    Frame();
    scene->frameDrawn = false;
    const bool wasEnabled = IsDrawingEnabled();
    SetDrawingEnabled(false);
    Frame();
    EXPECT_FALSE(scene->frameDrawn);
    SetDrawingEnabled(wasEnabled);
    Frame();
    EXPECT_TRUE(scene->frameDrawn);
}

TEST_F(View3DWidgetGL, SimulateStepsOncePerPaintedFrame)
{
    AddDrape();
    drape->garment->SetSimulating(false);
    const QImage first = Frame();
    form.action_SimStop->setChecked(true);
    scene->OnPlaySimulationAndAnimation();
    ASSERT_EQ(gLibrary.currentClothController, drape->garment);
    ASSERT_TRUE(drape->garment->running);

    const int steps0 = scene->simulationSteps;
    const int frames0 = reader->reads;
    scene->CreateTimer();
    ASSERT_TRUE(scene->IsTimerActive());
    // As many frames as a slow machine needs, not a fixed time.
    EXPECT_TRUE(QTest::qWaitFor([&] { return reader->reads - frames0 >= 4; }, 60000));
    scene->SetTimerRunning(false);
    const int steps = scene->simulationSteps - steps0;
    const int frames = reader->reads - frames0;
    EXPECT_GT(frames, 2);
    EXPECT_LE(std::abs(steps - frames), 1) << steps << " steps, " << frames << " frames";

    form.action_SimStop->setChecked(false);
    scene->OnPlaySimulationAndAnimation();
    EXPECT_FALSE(drape->garment->running);
    const QImage last = Frame();
    EXPECT_NE(first, last);
}

TEST_F(View3DWidgetGL, GeometryIsUploadedOnlyWhenTheSimulationMovesIt)
{
    AddDrape();
    drape->garment->SetSimulating(false);
    Frame();
    const BufferUploads settled = ShapeBuffers::Uploads();
    const QImage paused = Frame();
    EXPECT_EQ(ShapeBuffers::Uploads().Total(), settled.Total()) << "a paused frame uploads";
    ShapeBuffers::SetBuffersEnabled(false);
    const QImage client = Frame();
    ShapeBuffers::SetBuffersEnabled(true);
    EXPECT_EQ(client, paused) << "client arrays draw other pixels";

    form.action_SimStop->setChecked(true);
    scene->OnPlaySimulationAndAnimation();
    const BufferUploads before = ShapeBuffers::Uploads();
    const int frames0 = reader->reads;
    scene->CreateTimer();
    EXPECT_TRUE(QTest::qWaitFor([&] { return reader->reads - frames0 >= 2; }, 60000));
    scene->SetTimerRunning(false);
    form.action_SimStop->setChecked(false);
    scene->OnPlaySimulationAndAnimation();
    const BufferUploads& after = ShapeBuffers::Uploads();
    // The steps move the garment's vertices; its layout stays.
    EXPECT_GT(after.positions, before.positions);
    EXPECT_GT(after.normals, before.normals);
    EXPECT_EQ(after.indices, before.indices);
    EXPECT_EQ(after.texCoords, before.texCoords);
}

TEST_F(View3DWidgetGL, CursorCodesGiveTheirPicturesHotSpotsOrShapes)
{
    const auto picture = [](const char* file) {
        return QPixmap(QStringLiteral(":/Vestoria/Resources/Cursors/") + file).toImage();
    };
    const struct {
        int code;
        const char* file; // null: a Qt shape
        QPoint hotSpot;
        Qt::CursorShape shape;
    } cases[] = {{1, "3D_Pan.png", {0, 0}, Qt::BitmapCursor},
                 {3, "3D_Rotate.png", {10, 14}, Qt::BitmapCursor},
                 {38, "3D_Point.png", {2, 0}, Qt::BitmapCursor},
                 {-5, "3D_Point.png", {2, 0}, Qt::BitmapCursor},
                 {41, "3d_Selection_Box_Minus.png", {0, 0}, Qt::BitmapCursor},
                 {62, "3d_Pinning_Point_PlusMinus.png", {0, 0}, Qt::BitmapCursor},
                 {7, nullptr, {}, Qt::SizeFDiagCursor},
                 {93, nullptr, {}, Qt::BlankCursor}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        scene->cursorKind = c.code;
        scene->UpdateCursor();
        const QCursor cursor = widget->cursor();
        EXPECT_EQ(cursor.shape(), c.shape);
        if (!c.file) continue;
        const QImage expected = picture(c.file);
        ASSERT_FALSE(expected.isNull());
        EXPECT_EQ(cursor.pixmap().toImage().convertToFormat(expected.format()), expected);
        EXPECT_EQ(cursor.hotSpot(), c.hotSpot);
    }
}

TEST_F(View3DWidgetGL, LegendOfTheMapModesAndStatisticsLines)
{
    AddDrape();
    ClothController* cloth = drape->garment;
    MapDisplaySettings& map = gLibrary.mapDisplay;
    const MapDisplaySettings savedMap = map;
    const int w = widget->width(), h = widget->height();
    // GL pixels of the bar, origin lower left, as image points.
    const auto at = [&](int x, int y) { return QPoint(x, h - 1 - y); };
    const QPoint barBottom = at(w - 110 + 15, h - 240 + 1);
    const QPoint barTop = at(w - 110 + 15, h - 240 + 198);
    const QPoint barYellow = at(w - 110 + 15, h - 240 + 67);

    cloth->displayMode = 5;
    map.mapKind = 0;
    QImage frame = Frame();
    EXPECT_LE(ColourDistance(frame.pixelColor(barBottom), 0, 255, 0), 12);
    EXPECT_LE(ColourDistance(frame.pixelColor(barYellow), 255, 255, 0), 12);
    EXPECT_LE(ColourDistance(frame.pixelColor(barTop), 255, 0, 0), 12);

    // The fit map's two swatches instead of the bar.
    cloth->displayMode = 7;
    map.mapKind = 2;
    frame = Frame();
    EXPECT_LE(ColourDistance(frame.pixelColor(at(w - 110 - 20, h - 240 + 140)), 255, 228, 0), 6);
    EXPECT_LE(ColourDistance(frame.pixelColor(at(w - 110 - 20, h - 240 + 200)), 254, 17, 0), 6);
    EXPECT_TRUE(IsClear(frame.pixelColor(barBottom)));

    cloth->displayMode = 1;
    frame = Frame();
    for (const QPoint& p : {barBottom, barTop, barYellow}) EXPECT_TRUE(IsClear(frame.pixelColor(p)));

    // The statistics lines: black text over the lower left corner.
    const auto darkPixels = [&](const QImage& image) {
        int dark = 0;
        for (int y = 5; y < 50; ++y)
            for (int x = 5; x < 300; ++x)
                dark += image.pixelColor(at(x, y)).lightness() < 40;
        return dark;
    };
    EXPECT_EQ(darkPixels(frame), 0);
    scene->showFrameRate = true;
    frame = Frame();
    scene->showFrameRate = false;
    EXPECT_GT(darkPixels(frame), 50);
    map = savedMap;
}

// The legend's texts in the font the view draws them with: inside the view
// and clear of the swatches, at the usual size and at a small one, with the
// widest fit texts and the widest pressure unit.
TEST_F(View3DWidgetGL, TheLegendsTextsStayInTheViewAndOffTheSwatches)
{
    ClothController* cloth = AddLegendOnlyDrape();
    MapDisplaySettings& map = gLibrary.mapDisplay;
    SetFitRows(*cloth, {1.0f, 1.0f, 120, 120});
    struct Look {
        int dark = 0;
        QRect box; // of the dark pixels
        int yellow = 0, red = 0; // swatch pixels
    };
    const auto look = [&](const QImage& image) {
        Look l;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.lightness() < 40) {
                    ++l.dark;
                    l.box |= QRect(x, y, 1, 1);
                }
                l.yellow += ColourDistance(c, 255, 228, 0) <= 6;
                l.red += ColourDistance(c, 254, 17, 0) <= 6;
            }
        return l;
    };
    const struct {
        int displayMode, kind, unit;
    } legends[] = {{7, 2, 0}, {5, 0, 1}};
    for (const auto& legend : legends) {
        SCOPED_TRACE(legend.kind);
        cloth->displayMode = legend.displayMode;
        map.mapKind = legend.kind;
        map.pressureUnit = legend.unit;
        map.pressureMax = 100.0f;
        int dark = -1;
        for (const QSize size : {QSize(kWidgetWidth, kWidgetHeight), QSize(340, 250)}) {
            SCOPED_TRACE(size.width());
            window.resize(size);
            ASSERT_TRUE(QTest::qWaitFor([&] { return widget->size() == size; }));
            const QImage frame = Frame();
            ASSERT_EQ(frame.size(), size);
            const Look l = look(frame);
            ASSERT_GT(l.dark, 200);
            EXPECT_TRUE(QRect(2, 2, size.width() - 4, size.height() - 4).contains(l.box)) << l.box.x()
                << " " << l.box.right() << " " << l.box.y() << " " << l.box.bottom();
            // Nothing cut off: the same texts leave the same pixels.
            if (dark >= 0) EXPECT_EQ(l.dark, dark);
            dark = l.dark;
            if (legend.kind == 2) {
                EXPECT_EQ(l.yellow, 40 * 40);
                EXPECT_EQ(l.red, 40 * 40);
            }
        }
    }
    // The next garment starts in the display mode left here.
    cloth->displayMode = 1;
    window.resize(kWidgetWidth, kWidgetHeight);
}

// The fit legend's figures are the cloth's own rows, each on its line.
TEST_F(View3DWidgetGL, TheFitLegendShowsTheClothsRows)
{
    ClothController* cloth = AddLegendOnlyDrape();
    MapDisplaySettings& map = gLibrary.mapDisplay;
    cloth->displayMode = 7;
    map.mapKind = 2;
    const int h = widget->height();
    // The texts right of the swatches, in image rows: the tight lines at
    // legend y 135 and 150, the can't-wear ones at 195 and 210. The legend
    // moves in as far as its widest text needs: they are read from the
    // yellow swatch's right edge on.
    const auto band = [&](const QImage& image, int bottom, int top) {
        const int row = h - (h - 240 + 140);
        int edge = -1;
        for (int x = 0; x < image.width(); ++x)
            if (ColourDistance(image.pixelColor(x, row), 255, 228, 0) <= 6) edge = x;
        EXPECT_GE(edge, 0) << "the tight swatch";
        return image.copy(QRect(edge + 1, h - (h - 240 + top), 150, top - bottom));
    };
    const auto tight = [&](const QImage& image) { return band(image, 128, 168); };
    const auto cantWear = [&](const QImage& image) { return band(image, 188, 228); };
    // Eights in both lines are the widest: with one on the other line the
    // legend stays where it is and only the changed line differs.
    const View3D::FitStatistics wide{0.888f, 0.888f, 8, 8};
    SetFitRows(*cloth, wide);
    const QImage before = Frame();
    const struct {
        View3D::FitStatistics fit;
        bool tightChanges, cantWearChanges;
    } cases[] = {{{0.125f, 0.888f, 8, 8}, true, false},
                 {{0.888f, 0.888f, 3, 8}, true, false},
                 {{0.888f, 0.5f, 8, 8}, false, true},
                 {{0.888f, 0.888f, 8, 2}, false, true},
                 {{0.8884f, 0.8876f, 8, 8}, false, false}}; // both still read 88.8%
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.fit.tight << " " << c.fit.tightSpots << " "
                                          << c.fit.cantWear << " " << c.fit.cantWearSpots);
        SetFitRows(*cloth, c.fit);
        const QImage frame = Frame();
        EXPECT_EQ(tight(frame) != tight(before), c.tightChanges);
        EXPECT_EQ(cantWear(frame) != cantWear(before), c.cantWearChanges);
    }

    cloth->displayMode = 1;
}

TEST_F(View3DWidgetShadedGL, TheGarmentDrawnOnceAFrameLooksAsWithThePropertyPass)
{
    AddDrape();
    ASSERT_NE(scene->partialPropertyProgram, nullptr);
    NameTheViewsCamera();
    Frame();
    const int passes = scene->propertyPassDraws;
    // A still scene's frames draw with the programs built for it.
    const int builds = scene->litProgramBuilds;
    const QImage once = Frame();
    EXPECT_EQ(scene->propertyPassDraws, passes) << "nothing but the garment's own normals to store";
    EXPECT_TRUE(Drawing().propertyLayerOwn);
    EXPECT_EQ(scene->litProgramBuilds, builds);

    // A debug dump draws the pass: the same picture within a level of
    // rounding.
    QTemporaryDir dumps;
    scene->dumpFolder = dumps.path();
    scene->dumpPending = true;
    const QImage twice = Frame();
    EXPECT_EQ(scene->propertyPassDraws, passes + 1);
    EXPECT_EQ(scene->litProgramBuilds, builds + 1) << "built to read the layer";
    const auto largestDifference = [](const QImage& a, const QImage& b) {
        int largest = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                largest = std::max(largest, ColourDistance(a.pixelColor(x, y), b.pixel(x, y) >> 16 & 255,
                                                           b.pixel(x, y) >> 8 & 255, b.pixel(x, y) & 255));
        return largest;
    };
    EXPECT_LE(largestDifference(once, twice), 2);

    // What the property pass would show beyond that brings it back.
    PatternMatMesh* mesh = nullptr;
    for (SceneObject* object : drape->garment->renderNode->sceneObjects)
        if (auto* shape = dynamic_cast<MatShape*>(object))
            for (MatMesh* m : shape->meshes)
                if (!mesh) mesh = dynamic_cast<PatternMatMesh*>(m);
    ASSERT_NE(mesh, nullptr);
    const struct {
        const char* what;
        std::function<void(bool)> set;
    } layers[] = {
        {"a mesh seen through", [&](bool on) { mesh->drawMode = on ? 1 : 0; }},
        {"a light's gizmo", [&](bool on) { scene->SetLightGizmosShown(on); }},
    };
    for (const auto& layer : layers) {
        SCOPED_TRACE(layer.what);
        const int before = scene->propertyPassDraws;
        layer.set(true);
        Frame();
        EXPECT_EQ(scene->propertyPassDraws, before + 1);
        EXPECT_FALSE(Drawing().propertyLayerOwn);
        layer.set(false);
        Frame();
        EXPECT_EQ(scene->propertyPassDraws, before + 1);
    }

    // Without the property layer the garment shades the same: its own
    // normals, stored blended and read back as blended, are its normals.
    scene->partialPropertyProgram = nullptr;
    EXPECT_LE(largestDifference(Frame(), once), 2);
}

// The lit programs sample only the texture units the materials have used:
// a fabric given a picture while they sample none shows it in the next
// frame, as the programs that sample every unit draw it.
TEST_F(View3DWidgetShadedGL, AFabricTexturedWhileTheProgramsSampleNoUnitShowsItInTheNextFrame)
{
    const int savedUnits = cwc::PackedTextureUnits();
    cwc::SetPackedTextureUnitsForTests(0);
    AddDrape();
    const QImage bare = Frame();
    ASSERT_EQ(scene->litProgramTextureUnits, 0) << "the drape's materials have no picture";

    // A reddish picture as the fabric's colour texture.
    QTemporaryDir folder;
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(qRgb(230, 60, 40));
    const QString path = folder.filePath("red.png");
    ASSERT_TRUE(picture.save(path));
    auto* texture = new Texture(path, folder.path());
    gLibrary.textures.push_back(texture);
    ASSERT_NE(texture->image, nullptr);
    const std::set<Material*> faces = FabricFaces();
    ASSERT_FALSE(faces.empty());
    for (Material* m : faces) m->SetTexture(texture);
    const QImage first = Frame();
    EXPECT_GE(scene->litProgramTextureUnits, 1);

    cwc::SetPackedTextureUnitsForTests(4);
    const QImage plain = Frame();
    EXPECT_EQ(scene->litProgramTextureUnits, 4);
    int largest = 0, reddened = 0;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x) {
            const QColor a = first.pixelColor(x, y), b = plain.pixelColor(x, y);
            largest = std::max(largest, ColourDistance(a, b.red(), b.green(), b.blue()));
            const QColor was = bare.pixelColor(x, y);
            if (a.red() - a.green() > was.red() - was.green() + 40) ++reddened;
        }
    EXPECT_LE(largest, 1);
    EXPECT_GT(reddened, 200) << "the picture shows on the garment";
    for (Material* m : faces) m->RemoveTexturesOfType(0);
    cwc::SetPackedTextureUnitsForTests(savedUnits);
}

// A unit binding the picture, coordinates and sampler state of a lower one
// takes that unit's sample: the garment draws as the programs that sample
// every unit draw it, and only the shared case leaves the second unit out.
TEST_F(View3DWidgetShadedGL, AFabricsSecondUnitTakesTheFirstsSampleOnlyWhereItWouldSampleTheSame)
{
    const int savedUnits = cwc::PackedTextureUnits();
    AddDrape();
    const std::set<Material*> faces = FabricFaces();
    ASSERT_FALSE(faces.empty());
    // Two 4 x 4 pictures of coloured squares, each square 30 mm wide on the
    // garment, so that a unit sampled at another place shows.
    QTemporaryDir folder;
    const auto picture = [&](const char* name, int seed) {
        QImage image(4, 4, QImage::Format_RGB32);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                image.setPixel(x, y,
                               qRgb((x * 70 + seed) % 256, (y * 60 + 2 * seed) % 256,
                                    ((x + y) * 40 + 90) % 256));
        const QString path = folder.filePath(name);
        EXPECT_TRUE(image.save(path));
        auto* texture = new Texture(path, folder.path());
        gLibrary.textures.push_back(texture);
        return texture;
    };
    Texture* first = picture("first.png", 30);
    Texture* second = picture("second.png", 150);
    ASSERT_TRUE(first->image && second->image);
    // Held here: each case's removal purges the store's unreferenced ones.
    ++first->referenceCount;
    ++second->referenceCount;
    const auto place = [](Texture* t, float size, float angle) {
        t->sizeU = t->sizeV = size;
        t->angle = angle;
    };
    const struct {
        const char* what;
        std::function<void(Texture& copy)> change; // the ambient copy of the diffuse map
        bool otherPicture;
        int sampledUnits;
    } cases[] = {
        {"one picture on both units", [](Texture&) {}, false, 1},
        {"two pictures", [](Texture&) {}, true, 2},
        {"the picture at another size", [&](Texture& t) { place(&t, 50.0f, 0.0f); }, false, 2},
        {"the picture turned", [&](Texture& t) { place(&t, 120.0f, 35.0f); }, false, 2},
        {"the picture repeated otherwise", [](Texture& t) { t.wrapS = GL_CLAMP_TO_EDGE; }, false,
         2},
        {"the picture filtered otherwise", [](Texture& t) { t.minFilter = GL_NEAREST; }, false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cwc::SetPackedTextureUnitsForTests(0);
        first->type = 1;
        for (Material* m : faces) m->SetTexture(first);
        place(first, 120.0f, 0.0f);
        auto* copy = new Texture(*(c.otherPicture ? second : first));
        gLibrary.textures.push_back(copy);
        copy->type = 2;
        for (Material* m : faces) m->SetTexture(copy);
        place(copy, 120.0f, 0.0f);
        c.change(*copy);
        const QImage fewer = Frame();
        EXPECT_EQ(scene->litProgramTextureUnits, c.sampledUnits);
        cwc::SetPackedTextureUnitsForTests(4);
        const QImage plain = Frame();
        ASSERT_EQ(scene->litProgramTextureUnits, 4);
        int largest = 0;
        for (int y = 0; y < fewer.height(); ++y)
            for (int x = 0; x < fewer.width(); ++x) {
                const QColor b = plain.pixelColor(x, y);
                largest = std::max(
                    largest, ColourDistance(fewer.pixelColor(x, y), b.red(), b.green(), b.blue()));
            }
        EXPECT_LE(largest, 1);
        for (Material* m : faces) m->RemoveTexturesOfType(0);
    }
    --first->referenceCount;
    --second->referenceCount;
    cwc::SetPackedTextureUnitsForTests(savedUnits);
}

// A normal map that comes to a drawn garment (the material page's "Normal
// Bump Effect" or its "Image") shows at once as it shows on a garment whose
// coordinate slots were built with the map there: a unit without a slot
// samples one texel everywhere.
TEST_F(View3DWidgetShadedGL, ANormalMapAddedToADrawnGarmentShowsAsOneThereFromTheStart)
{
    // The bumps bend the normals of the property layer the garment reads.
    const std::set<Material*> faces = AddPropertyLayerDrape();
    ASSERT_NE(scene->partialPropertyProgram, nullptr);
    ASSERT_FALSE(faces.empty());
    QTemporaryDir folder;
    // Bands of light and shade across u, and a normal map whose normals
    // (their red) lean one way and the other across u.
    const auto picture = [&](const char* name, bool normals) {
        QImage image(16, 16, QImage::Format_RGB32);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const int wave = int(std::lround(100.0 * std::sin(x * 3.14159265 / 4.0)));
                image.setPixel(x, y, normals ? qRgb(128 + wave, 128, 200)
                                             : qRgb(150 + wave, 150 + wave, 150 + wave));
            }
        const QString path = folder.filePath(name);
        EXPECT_TRUE(image.save(path));
        auto* texture = new Texture(path, folder.path());
        gLibrary.textures.push_back(texture);
        return texture;
    };
    Texture* colour = picture("bands.png", false);
    Texture* bumps = picture("bumps.png", true);
    ASSERT_TRUE(colour->image && bumps->image);
    bumps->sizeU = bumps->sizeV = 120.0f;
    // Held here: each case's removal purges the store's unreferenced ones.
    ++colour->referenceCount;
    ++bumps->referenceCount;
    const auto eachMesh = [&](const std::function<void(MatMesh&)>& f) {
        for (MatShape* shape : Resources().matShapes)
            for (MatMesh* mesh : shape->meshes)
                if (mesh && faces.count(mesh->material)) f(*mesh);
    };
    const auto largestDifference = [](const QImage& a, const QImage& b) {
        int largest = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QColor c = b.pixelColor(x, y);
                largest = std::max(
                    largest, ColourDistance(a.pixelColor(x, y), c.red(), c.green(), c.blue()));
            }
        return largest;
    };
    const struct {
        const char* what;
        std::function<void(Material&)> add;
    } cases[] = {
        {"generated from the colour texture",
         [](Material& m) {
             m.SetNormalMapIntensity(8);
             m.SetNormalBump(true);
         }},
        {"an image", [&](Material& m) { static_cast<FaceMaterial&>(m).SetBumpTexture(bumps); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (Material* m : faces) {
            m->SetNormalBump(false);
            colour->type = 0;
            m->SetTexture(colour);
            colour->sizeU = colour->sizeV = 120.0f;
        }
        const QImage flat = Frame();
        for (Material* m : faces) c.add(*m);
        eachMesh([](MatMesh& mesh) {
            EXPECT_EQ(mesh.texCoordSlots.size(), mesh.material->textures.size());
        });
        const QImage late = Frame();
        eachMesh([](MatMesh& mesh) { mesh.RebuildTextureSlots(); });
        const QImage built = Frame();
        EXPECT_GT(largestDifference(flat, built), 20) << "the bumps show";
        EXPECT_LE(largestDifference(late, built), 1);
        for (Material* m : faces) m->RemoveTexturesOfType(0);
    }
    --colour->referenceCount;
    --bumps->referenceCount;
}

// A normal map's picture is a tangent-space normal in the frame of the
// map's placement on the piece: a map leaning every normal one way along
// the picture's width lights the cloth brighter where the light comes from
// that side and darker where it comes from the other, leaning the other
// way does the opposite, and the picture turned half round leans as the
// other map does. A map of straight-up normals draws as no map.
TEST_F(View3DWidgetShadedGL, ANormalMapLeansTheClothsNormalsInThePlacementsFrame)
{
    const std::set<Material*> faces = AddPropertyLayerDrape();
    ASSERT_NE(scene->partialPropertyProgram, nullptr);
    ASSERT_FALSE(faces.empty());
    QTemporaryDir folder;
    // One normal over the whole picture, leaning by lean along its width.
    const auto map = [&](const char* name, int lean) {
        QImage image(8, 8, QImage::Format_RGB32);
        const double x = lean / 127.5, z = std::sqrt(1.0 - x * x);
        image.fill(qRgb(int(std::lround(127.5 + 127.5 * x)), 128, int(std::lround(127.5 + 127.5 * z))));
        const QString path = folder.filePath(name);
        EXPECT_TRUE(image.save(path));
        auto* texture = new Texture(path, folder.path());
        gLibrary.textures.push_back(texture);
        ++texture->referenceCount; // held here: each removal purges the unreferenced
        return texture;
    };
    Texture* flat = map("flat.png", 0);
    Texture* right = map("right.png", 90);
    Texture* left = map("left.png", -90);
    ASSERT_TRUE(flat->image && right->image && left->image);
    const auto drawn = [&](Texture* t, float angle) {
        for (Material* m : faces) {
            auto* face = static_cast<FaceMaterial*>(m);
            face->SetBumpTexture(nullptr);
            if (!t) continue;
            t->angle = angle;
            face->SetBumpTexture(t);
        }
        return Frame();
    };
    const auto light = [](const QImage& image, int x, int y) {
        const QColor c = image.pixelColor(x, y);
        return c.red() + c.green() + c.blue();
    };
    const QImage none = drawn(nullptr, 0.0f);
    const QImage straight = drawn(flat, 0.0f);
    const QImage rightwards = drawn(right, 0.0f);
    const QImage leftwards = drawn(left, 0.0f);
    const QImage turned = drawn(right, 180.0f);
    drawn(nullptr, 0.0f);
    int changed = 0, opposite = 0, largestStraight = 0, largestTurned = 0;
    for (int y = 0; y < none.height(); ++y)
        for (int x = 0; x < none.width(); ++x) {
            const int base = light(none, x, y);
            largestStraight = std::max(largestStraight, std::abs(light(straight, x, y) - base));
            largestTurned = std::max(largestTurned,
                                     std::abs(light(turned, x, y) - light(leftwards, x, y)));
            const int r = light(rightwards, x, y) - base, l = light(leftwards, x, y) - base;
            if (std::abs(r) < 24) continue;
            ++changed;
            if ((r > 0) != (l > 0) && l != 0) ++opposite;
        }
    EXPECT_LE(largestStraight, 12) << "straight-up normals bend nothing"; // a few levels a channel
    EXPECT_GT(changed, 200) << "the leaning map lights the cloth otherwise";
    EXPECT_GT(opposite, changed * 9 / 10) << "leaning the other way lights it the other way";
    EXPECT_LE(largestTurned, 12) << "the map turned half round leans as the other";
    for (Texture* t : {flat, right, left}) --t->referenceCount;
}

// The start compiles the lit programs once: the frames before the start-up
// project have nothing to fit them to, and the frame that brings its lights
// and a body textured on two units builds them for those units, without a
// build for the lights alone and another for the units the draw then found.
TEST_F(View3DWidgetStartGL, TheStartBuildsTheLitProgramsOnceForWhatTheProjectBrings)
{
    Frame();
    EXPECT_EQ(scene->litProgramBuilds, 0) << "an empty scene without lights";
    // The skin as the start-up avatar's: one picture as its diffuse map and
    // as the map's ambient copy.
    AddDrape();
    QTemporaryDir folder;
    QImage image(4, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) image.setPixel(x, y, qRgb(40 + x * 60, 200 - y * 50, 120));
    const QString path = folder.filePath("skin.png");
    ASSERT_TRUE(image.save(path));
    auto* diffuse = new Texture(path, folder.path());
    gLibrary.textures.push_back(diffuse);
    ASSERT_NE(diffuse->image, nullptr);
    diffuse->type = 1;
    const std::set<Material*> faces = FabricFaces();
    ASSERT_FALSE(faces.empty());
    for (Material* m : faces) m->SetTexture(diffuse);
    diffuse->sizeU = diffuse->sizeV = 120.0f;
    auto* copy = new Texture(*diffuse);
    gLibrary.textures.push_back(copy);
    copy->type = 2;
    for (Material* m : faces) m->SetTexture(copy);
    copy->sizeU = copy->sizeV = 120.0f;
    scene->SetLightPreset(0);
    const QImage first = Frame();
    EXPECT_EQ(scene->litProgramBuilds, 1);
    EXPECT_EQ(scene->litProgramLights, 2);
    EXPECT_EQ(scene->litProgramTextureUnits, 1) << "the copy takes the map's sample";
    // As the programs that sample every unit draw it.
    cwc::SetPackedTextureUnitsForTests(4);
    const QImage plain = Frame();
    int largest = 0, changed = 0;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x) {
            const QColor b = plain.pixelColor(x, y);
            largest = std::max(largest, ColourDistance(first.pixelColor(x, y), b.red(), b.green(), b.blue()));
            if (!IsClear(b)) ++changed;
        }
    EXPECT_LE(largest, 1);
    EXPECT_GT(changed, 1000) << "the garment and body are drawn";
    for (Material* m : faces) m->RemoveTexturesOfType(0);
}

// A flat body just opened is seen across its plane, whatever reader brings
// it: along it (the front view of a plate lying down) it showed as a line
// through the middle of the view, the eye at its height.
TEST_F(View3DWidgetShadedGL, AFlatBodyJustOpenedIsSeenAcrossItsPlane)
{
    QTemporaryDir folder;
    // Two triangles over the corners a, b, c, d (millimetres).
    using Corners = std::array<Vector3, 4>;
    const auto stl = [](const Corners& q) {
        std::string out = "solid plate\n";
        for (const auto& t : {std::array<int, 3>{0, 1, 2}, std::array<int, 3>{0, 2, 3}}) {
            out += "facet normal 0 0 0\nouter loop\n";
            for (int k : t)
                out += "vertex " + std::to_string(q[k].x) + " " + std::to_string(q[k].y) + " " +
                       std::to_string(q[k].z) + "\n";
            out += "endloop\nendfacet\n";
        }
        return out + "endsolid plate\n";
    };
    const auto obj = [](const Corners& q) {
        std::string out;
        for (const Vector3& v : q)
            out += "v " + std::to_string(v.x) + " " + std::to_string(v.y) + " " + std::to_string(v.z) + "\n";
        return out + "f 1 2 3\nf 1 3 4\n";
    };
    // In metres, the document's unit.
    const auto dae = [](const Corners& q) {
        std::vector<float> positions;
        for (const Vector3& v : q) positions.insert(positions.end(), {v.x / 1000, v.y / 1000, v.z / 1000});
        const std::string geometry =
            "<library_geometries><geometry id=\"g\"><mesh>" + ColladaText::FloatSource("pos", positions, 3) +
            "<vertices id=\"vtx\"><input semantic=\"POSITION\" source=\"#pos\"/></vertices>"
            "<triangles count=\"2\"><input semantic=\"VERTEX\" source=\"#vtx\" offset=\"0\"/>"
            "<p>0 1 2 0 2 3</p></triangles></mesh></geometry></library_geometries>";
        return ColladaText::ColladaDocument(geometry, "<node name=\"plate\"><instance_geometry url=\"#g\"/></node>");
    };
    const Corners lying{{{0, 0, 0}, {0, 0, 40}, {1000, 0, 40}, {1000, 0, 0}}};
    const Corners wideLying{{{0, 0, 0}, {0, 0, 400}, {1000, 0, 400}, {1000, 0, 0}}};
    const Corners sideways{{{0, 0, 0}, {0, 400, 0}, {0, 400, 1000}, {0, 0, 1000}}};
    const struct {
        const char* what;
        const char* file;
        std::string text;
        int rows, columns; // at least, of the body's pixels
    } cases[] = {
        {"an STL plate 1000 x 40 lying", "plate.stl", stl(lying), 5, 150},
        {"an STL plate 1000 x 400 lying", "wide.stl", stl(wideLying), 40, 150},
        {"an STL plate standing sideways", "side.stl", stl(sideways), 40, 150},
        {"an OBJ plate lying", "plate.obj", obj(wideLying), 40, 150},
        {"a COLLADA plate lying", "plate.dae", dae(wideLying), 40, 150},
    };
    // The plate's lit white, above the floor grid's greys and the clear grey.
    const auto plate = [](const QColor& c) { return std::min({c.red(), c.green(), c.blue()}) >= 240; };
    Avatar& avatar = gLibrary.avatar;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = folder.filePath(c.file);
        ASSERT_TRUE(ColladaText::WriteTextFile(path.toLocal8Bit().toStdString(), c.text));
        // The body goes under the avatar's root, which this view draws.
        avatar.Unload();
        ASSERT_TRUE(LoadAvatarModel(*scene, path, 1.0f, false, 0, 1, 2, false, false, false, false, true));
        ASSERT_TRUE(avatar.root && avatar.root->parent == scene->root);
        scene->root->UpdateWorldMatrix();
        const QImage frame = Frame();
        int top = frame.height(), bottom = -1, left = frame.width(), right = -1;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x)
                if (plate(frame.pixelColor(x, y))) {
                    top = std::min(top, y), bottom = std::max(bottom, y);
                    left = std::min(left, x), right = std::max(right, x);
                }
        EXPECT_GE(bottom - top + 1, c.rows) << "rows " << top << " to " << bottom;
        EXPECT_GE(right - left + 1, c.columns) << "columns " << left << " to " << right;
        // Seen whole: nothing of it at the view's edges.
        EXPECT_GT(top, 0);
        EXPECT_LT(bottom, frame.height() - 1);
        EXPECT_GT(left, 0);
        EXPECT_LT(right, frame.width() - 1);
    }
    avatar.Unload();
}

// A half-transparent fabric has the property pass drawn; the layer, blended
// in and read back over its alpha, shades the garment as its own normals
// do: as without the layer, not darker.
TEST_F(View3DWidgetShadedGL, AHalfTransparentGarmentShadesAsWithoutThePropertyLayer)
{
    AddDrape();
    ASSERT_NE(scene->partialPropertyProgram, nullptr);
    NameTheViewsCamera();
    int meshes = 0;
    for (SceneObject* object : drape->garment->renderNode->sceneObjects)
        if (auto* shape = dynamic_cast<MatShape*>(object))
            for (MatMesh* m : shape->meshes)
                if (dynamic_cast<PatternMatMesh*>(m) && m->material) {
                    m->material->SetOpacity(50);
                    ++meshes;
                }
    ASSERT_GT(meshes, 0);
    Frame();
    const int passes = scene->propertyPassDraws;
    const QImage layered = Frame();
    EXPECT_EQ(scene->propertyPassDraws, passes + 1) << "more than the garment's own normals to store";
    EXPECT_FALSE(Drawing().propertyLayerOwn);

    scene->partialPropertyProgram = nullptr;
    const QImage plain = Frame();
    // Where the garment's back shows through its front near the outline,
    // the layer holds the front's normal: a thin strip may differ. Read as
    // plain colour the layer darkened the whole half-transparent band.
    int drawn = 0, off = 0;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x) {
            const QColor a = layered.pixelColor(x, y), b = plain.pixelColor(x, y);
            drawn += a != layered.pixelColor(0, 0);
            off += ColourDistance(a, b.red(), b.green(), b.blue()) > 3;
        }
    ASSERT_GT(drawn, 1000) << "the garment and the body are drawn";
    EXPECT_LT(off, drawn / 20);
}

// Started with the programs but without shadows, as the graphic options
// allow.
class View3DWidgetUnshadowedGL : public View3DWidgetShadedGL {
protected:
    void SetUp() override
    {
        shadowOption = 0;
        View3DWidgetShadedGL::SetUp();
    }
};

TEST_F(View3DWidgetUnshadowedGL, TheShadowSwitchTurnedOnDrawsTheShadow)
{
    AddDrape();
    scene->floorShown = true;
    scene->SetLightGizmosShown(false);
    const QImage without = Frame();
    EXPECT_FALSE(scene->ShadowsDrawn());
    form.action_ShowShadow->setCheckable(true);
    form.action_ShowShadow->setChecked(true);
    QStringList said;
    const DialogMessageBox::Presenter kept =
        DialogMessageBox::SetPresenter([&](DialogMessageBox& box) { said << box.GetText(); });
    scene->OnShowShadow();
    DialogMessageBox::SetPresenter(kept);
    EXPECT_TRUE(said.isEmpty()) << said.join(' ').toStdString();
    const QImage with = Frame();
    EXPECT_TRUE(scene->ShadowsDrawn());
    // The floor darkens under the body.
    int darker = 0;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x)
            darker += qGray(with.pixel(x, y)) + 20 < qGray(without.pixel(x, y));
    EXPECT_GT(darker, 200);
    // Off again, the frame is the one without.
    form.action_ShowShadow->setChecked(false);
    scene->OnShowShadow();
    EXPECT_FALSE(scene->ShadowsDrawn());
    EXPECT_EQ(Frame(), without);
}

// Without the programs no shadow can be cast: the switch says why it draws
// nothing, once for each time it is turned on.
TEST_F(View3DWidgetGL, TheShadowSwitchSaysWhyItDrawsNothingWithoutShaders)
{
    AddDrape();
    scene->floorShown = true;
    const QImage without = Frame();
    QStringList said;
    const DialogMessageBox::Presenter kept =
        DialogMessageBox::SetPresenter([&](DialogMessageBox& box) { said << box.GetText(); });
    form.action_ShowShadow->setCheckable(true);
    for (const bool on : {true, false, true}) {
        form.action_ShowShadow->setChecked(on);
        scene->OnShowShadow();
    }
    DialogMessageBox::SetPresenter(kept);
    EXPECT_EQ(said.size(), 2) << said.join(' ').toStdString();
    EXPECT_TRUE(said.value(0).contains(QStringLiteral("Use Shader"))) << said.value(0).toStdString();
    EXPECT_FALSE(scene->ShadowsDrawn());
    EXPECT_EQ(Frame(), without);
}

TEST_F(View3DWidgetShadedGL, ADrapingGarmentsShadowLooksAsAWholeShadowMapWouldShowIt)
{
    AddDrape();
    scene->floorShown = true;
    scene->SetLightGizmosShown(false); // as the program starts
    ASSERT_TRUE(scene->ShadowsDrawn());
    drape->garment->SetSimulating(false);
    Frame();
    // Simulating, the steps move the garment alone: its part of the map is
    // drawn again over the still casters' depth.
    form.action_SimStop->setChecked(true);
    scene->OnPlaySimulationAndAnimation();
    const int parts = scene->shadowMapPartDraws;
    scene->CreateTimer();
    EXPECT_TRUE(QTest::qWaitFor([&] { return scene->shadowMapPartDraws - parts >= 2; }, 60000));
    scene->SetTimerRunning(false);
    form.action_SimStop->setChecked(false);
    scene->OnPlaySimulationAndAnimation();
    EXPECT_GT(scene->keptMovingTexels[2], scene->keptMovingTexels[0]) << "the garment is in the map";
    // A frame from the map as the parts left it, then one from a whole map.
    const int draws = scene->shadowMapDraws;
    const int partsNow = scene->shadowMapPartDraws;
    const QImage part = Frame();
    EXPECT_EQ(scene->shadowMapDraws - draws, scene->shadowMapPartDraws - partsNow)
        << "no whole map drawn in between";
    scene->keptShadowValid = false;
    const QImage whole = Frame();
    int largest = 0;
    for (int y = 0; y < part.height(); ++y)
        for (int x = 0; x < part.width(); ++x)
            largest = std::max(largest, ColourDistance(part.pixelColor(x, y), qRed(whole.pixel(x, y)),
                                                       qGreen(whole.pixel(x, y)),
                                                       qBlue(whole.pixel(x, y))));
    EXPECT_LE(largest, 1);
}

TEST_F(View3DWidgetGL, DisplayStylesWireframeFillAndStereo)
{
    AddDrape();
    ClothController* cloth = drape->garment;
    drape->garment->renderNode->shown = false;
    const QImage bare = Frame();
    drape->garment->renderNode->shown = true;
    const QPoint chest = Window({0.0f, drape->TorsoCentreHeight(), 0.0f});
    const QRect box(chest - QPoint(40, 40), QSize(81, 81));
    // The share of the box's pixels that show what is behind the garment.
    const auto seeThrough = [&](const QImage& frame) {
        int same = 0, all = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x, ++all)
                same += frame.pixelColor(x, y) == bare.pixelColor(x, y);
        return double(same) / all;
    };
    cloth->displayMode = 2;
    cloth->ApplyDisplayMode();
    const double fill = seeThrough(Frame());
    cloth->displayMode = 3;
    cloth->ApplyDisplayMode();
    const double wire = seeThrough(Frame());
    // The panels leave gaps between them, so even filled some of the box
    // shows the body; the wireframe shows it through most of the cloth.
    EXPECT_GT(wire, fill + 0.3) << "fill " << fill << ", wireframe " << wire;
    cloth->displayMode = 2;
    cloth->ApplyDisplayMode();

    // Stereo: red and cyan fringes where the two eyes see different edges.
    form.actionRender_in_3D_Stereo->setCheckable(true);
    form.actionRender_in_3D_Stereo->setChecked(true);
    scene->OnRenderStereo();
    const QImage stereo = Frame();
    form.actionRender_in_3D_Stereo->setChecked(false);
    scene->OnRenderStereo();
    int red = 0, cyan = 0;
    for (int y = 0; y < stereo.height(); y += 2)
        for (int x = 0; x < stereo.width(); x += 2) {
            const QColor c = stereo.pixelColor(x, y);
            red += c.red() > c.green() + 40 && c.red() > c.blue() + 40;
            cyan += c.green() > c.red() + 40 && c.blue() > c.red() + 40;
        }
    EXPECT_GT(red, 20);
    EXPECT_GT(cyan, 20);
}

// With sync on, a pattern added in the editor becomes a garment the widget
// draws: its pixels change over the pattern's projected box, nowhere far
// from it; undoing the addition takes the garment away again.
TEST_F(View3DWidgetGL, PatternAddedWithSyncOnIsDrawnInTheNextFrame)
{
    gLibrary.Initialize();
    PatternEditor editor;
    gLibrary.root.AddChild(&editor);
    VstTest::RecordingFrame frame;
    frame.view3D = scene;
    editor.mainFrame = &frame;
    auto* fabric = new Fabric(QStringLiteral("Shown"));
    gLibrary.AddFabric(fabric, false);
    const double keptAutosave = gLibrary.lastAutosaveTime;
    gLibrary.lastAutosaveTime = 1e300;

    const QImage before = Frame();
    auto* piece = new Pattern(std::vector<Vector2>{{-250, 600}, {250, 600}, {250, 1200}, {-250, 1200}});
    piece->SetFabric(fabric);
    piece->particleDistance = 20.0f;
    editor.syncFlag = true;
    editor.AddPatternWithUndo(piece);
    ASSERT_TRUE(editor.syncFlag);
    ClothController* cloth = gLibrary.currentClothController;
    ASSERT_NE(cloth, nullptr);
    ASSERT_EQ(cloth->renderNode ? cloth->renderNode->parent : nullptr, scene->root);
    const QImage added = Frame();

    Vector3 low(1e9f, 1e9f, 1e9f), high(-1e9f, -1e9f, -1e9f);
    ASSERT_GT(piece->Mesh3D::vertexCount, 3u);
    for (uint32_t i = 0; i < piece->Mesh3D::vertexCount; ++i) {
        const Vector3& v = piece->vertices[i];
        low = {std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z)};
        high = {std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z)};
    }
    const QRect box = QRect(Window(low), Window(high)).normalized();
    ASSERT_GT(box.width(), 20);
    ASSERT_GT(box.height(), 20);
    const QRect frameRect(QPoint(0, 0), added.size());
    ASSERT_TRUE(frameRect.contains(box));
    const auto changedShare = [&](const QImage& a, const QImage& b, const QRect& r) {
        int all = 0, changed = 0;
        for (int y = r.top(); y <= r.bottom(); y += 3)
            for (int x = r.left(); x <= r.right(); x += 3, ++all)
                changed +=
                    ColourDistance(a.pixelColor(x, y), b.pixelColor(x, y).red(),
                                   b.pixelColor(x, y).green(), b.pixelColor(x, y).blue()) > 8;
        return all ? double(changed) / all : 0.0;
    };
    const QRect core = box.adjusted(box.width() / 5, box.height() / 5, -box.width() / 5,
                                    -box.height() / 5);
    EXPECT_GT(changedShare(before, added, core), 0.9);
    // The corners of the window, far from the piece, stay as they were.
    for (const QRect& corner : {QRect(0, 0, 60, 60), QRect(added.width() - 60, 0, 60, 60)})
        EXPECT_EQ(changedShare(before, added, corner), 0.0);

    editor.Undo();
    EXPECT_EQ(gLibrary.currentClothController, nullptr);
    EXPECT_LT(changedShare(before, Frame(), core), 0.05);

    VstTest::ReleaseGarment(editor);
    editor.mainFrame = nullptr;
    editor.DetachFromParent();
    gLibrary.lastAutosaveTime = keptAutosave;
    gLibrary.ClearAll();
}

// The overlay icons are painted over the GL picture where their panel
// stands, unfold beside the head, and leave the picture as it was when the
// panel is hidden.
TEST_F(View3DWidgetGL, OverlayIconsAppearOverThePictureAndHide)
{
    const QImage bare = Frame();
    CheckIconPanel* panel = scene->CreateCheckIconPanel(
        {form.action_AvatarHide, form.action_ShowArrangement, form.action_ShowPan}, QPointF(10, 10),
        1);
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->Icons().size(), 3);
    QGraphicsView* view = scene->views().front();
    const int side = int(panel->Icons().front()->boundingRect().width());
    // The share of a box's pixels that differ from the bare picture.
    const auto changed = [&](const QImage& frame, QPointF sceneAt) {
        const QRect box(view->mapFromScene(sceneAt), QSize(side, side));
        int differ = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                const QColor c = frame.pixelColor(x, y);
                const QColor b = bare.pixelColor(x, y);
                differ += ColourDistance(c, b.red(), b.green(), b.blue()) > 8;
            }
        return double(differ) / (side * side);
    };
    const QPointF head(10, 10), second(10 + side + 2, 10), far(400, 300);

    QImage frame = Frame();
    EXPECT_GT(changed(frame, head), 0.1);
    EXPECT_EQ(changed(frame, second), 0.0);
    EXPECT_EQ(changed(frame, far), 0.0);

    panel->AnimateExpand(true);
    EXPECT_TRUE(QTest::qWaitFor([&] {
        for (BaseIcon* icon : panel->Icons())
            if (icon->IsMoving() || !icon->transform().isIdentity()) return false;
        return true;
    }));
    frame = Frame();
    EXPECT_GT(changed(frame, head), 0.1);
    EXPECT_GT(changed(frame, second), 0.1);

    panel->SetShown(false);
    frame = Frame();
    EXPECT_EQ(changed(frame, head), 0.0);
    EXPECT_EQ(changed(frame, second), 0.0);
    panel->SetShown(true);
    EXPECT_GT(changed(Frame(), head), 0.1);
}
