// The 2D pattern window on the screen: a real View2DWidget beside a real 3D
// widget whose context it shares, driven by mouse and wheel events and
// judged by the pixels of its painted frames.
#include <GL/glew.h>

#include "core/DialogMessageBox.h"
#include "core/Matrix3.h"
#include "core/ViewControlSettings.h"
#include "core/form/VestoriaClass.h"
#include "document/Library.h"
#include "cloth/ClothController.h"
#include "editor/GarmentStore.h"
#include "editor/PatternEditor.h"
#include "editor/UnReFunction.h"
#include "exchange/DxfText.h"
#include "pattern/curves/DummyShape2D.h"
#include "pattern/curves/Line.h"
#include "graphics/Material.h"
#include "graphics/Text.h"
#include "graphics/Texture.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PrintTexture.h"
#include "pattern/seams/ThickParametricLine.h"
#include "sewing/SeamLinePair.h"
#include "sewing/MultiStitchProperty.h"
#include "sewing/SeamAllowanceProperty.h"
#include "sewing/SewingStyleProperty.h"
#include "sewing/SewingStyleStitchProperty.h"
#include "sewing/StitchProperty.h"
#include "support/AutoValueDialogs.h"
#include "support/PatternWindowBeside3D.h"
#include "support/PatternWindowBindings.h"
#include "support/RebuildingView.h"
#include "support/RecordingFrame.h"
#include "support/SceneFrameReader.h"
#include "support/TestSeams.h"
#include "view/GraphicsView.h"
#include "view/QtView2D.h"
#include "view/View2DWidget.h"
#include "view/View3DWidget.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QApplication>
#include <QGraphicsItem>
#include <QHBoxLayout>
#include <QImage>
#include <QMainWindow>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QPainter>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace Sartorine;

namespace {

// A quad over the window's left half textured with a texture of another
// context.
class TexturedQuad : public QGraphicsItem {
public:
    explicit TexturedQuad(GLuint id) : texture(id) { setAcceptedMouseButtons(Qt::NoButton); }
    QRectF boundingRect() const override { return QRectF(0, 0, 4000, 4000); }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        painter->beginNativePainting();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_BLEND);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0), glVertex2f(-1, -1);
        glTexCoord2f(1, 0), glVertex2f(0, -1);
        glTexCoord2f(1, 1), glVertex2f(0, 1);
        glTexCoord2f(0, 1), glVertex2f(-1, 1);
        glEnd();
        glDisable(GL_TEXTURE_2D);
        painter->endNativePainting();
    }
    GLuint texture;
};

bool IsDark(const QColor& c) { return std::max({c.red(), c.green(), c.blue()}) < 90; }
// The yellow of selected points and lines.
bool IsSelectionYellow(const QColor& c)
{
    return c.red() > 200 && c.green() > 200 && c.blue() < 90;
}

// Counts the pixels whose channels differ by more than 8.
int DifferingPixels(const QImage& a, const QImage& b)
{
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            if (std::max({std::abs(p.red() - q.red()), std::abs(p.green() - q.green()),
                          std::abs(p.blue() - q.blue())}) > 8)
                ++differing;
        }
    return differing;
}

// The 100 mm squares left and (with two) right of the origin, with one
// fabric, added to the editor as one step; nothing selected.
void AddSquares(PatternEditor& editor, int count, const char* fabricName)
{
    auto* fabric = new Fabric(QString::fromLatin1(fabricName));
    gLibrary.AddFabric(fabric, false);
    PatternList list;
    list.push_back(new Pattern(std::vector<Vector2>{{-150, -50}, {-50, -50}, {-50, 50}, {-150, 50}}));
    if (count > 1)
        list.push_back(new Pattern(std::vector<Vector2>{{0, -50}, {100, -50}, {100, 50}, {0, 50}}));
    for (Pattern* p : list) p->SetFabric(fabric);
    editor.AddPatternsWithUndo(list);
    editor.DeselectEverything();
}

class View2DWidgetGL : public ::testing::Test, protected VstTest::PatternWindowBeside3D {
protected:
    void SetUp() override
    {
        Open([this](DialogMessageBox& box) { messages << box.GetText(); });
        Show();
    }
    void TearDown() override
    {
        window.hide();
        editor->ResetEditState();
        editor->ClearUndoStack();
        for (SeamLinePair* pair : editor->seamLinePairs)
            while (pair->referenceCount > 0) pair->MinusRefer();
        editor->seamLinePairs.Clear(false);
        Close();
    }

    // A dark (outline) pixel within 2 pixels of the place; with yellow, a
    // selected outline's.
    static bool DarkNear(const QImage& image, const QPointF& at, bool yellow = false)
    {
        const QPoint centre = at.toPoint();
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const QPoint p = centre + QPoint(dx, dy);
                if (!image.rect().contains(p)) continue;
                const QColor c = image.pixelColor(p);
                if (yellow ? IsSelectionYellow(c) : IsDark(c)) return true;
            }
        return false;
    }
    // Some pixel within 2 pixels of a pattern place passes the test.
    template <class Test>
    bool AnyPixelNear(const QImage& image, const Vector2& place, Test test) const
    {
        const QPoint centre = Pixel(place).toPoint();
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const QPoint p = centre + QPoint(dx, dy);
                if (image.rect().contains(p) && test(p)) return true;
            }
        return false;
    }
    // The outline at the corners: dark, or yellow while the piece is
    // selected (a new piece is).
    void ExpectCornersDrawn(const QImage& image, const char* when)
    {
        SCOPED_TRACE(when);
        ASSERT_EQ(editor->patterns.size(), 1u);
        const bool selected = editor->patterns[0]->IsEntirelySelected(false);
        for (const Vector2& corner : corners) {
            const QPointF at = Pixel(corner);
            EXPECT_TRUE(DarkNear(image, at, selected))
                << at.x() << ", " << at.y() << " selected " << selected;
        }
        // The middle of the piece is its fill, not an outline.
        EXPECT_FALSE(IsDark(image.pixelColor(Pixel(centre).toPoint())));
    }

    void Wheel(const QPoint& at, int delta)
    {
        QWheelEvent event(at, view2D->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view2D, &event);
    }
    void Mouse(QEvent::Type type, const QPoint& at, Qt::MouseButton button,
               Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, at, view2D->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(view2D, &event);
    }

    // An 8 by 8 picture for a fabric face; empty when it could not be saved.
    static QString TexturePicture(const char* name)
    {
        const QString file = VstTest::MakeScratchFolder() + "/" + QString::fromLatin1(name);
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        return picture.save(file) ? file : QString();
    }
    // A red picture for the graphic tool at 1 dot a millimetre; empty when
    // it could not be saved.
    static QString PrintPicture(const char* name, int width, int height)
    {
        const QString file = VstTest::MakeScratchFolder() + "/" + QString::fromLatin1(name);
        QImage picture(width, height, QImage::Format_RGB32);
        picture.fill(Qt::red);
        picture.setDotsPerMeterX(1000);
        picture.setDotsPerMeterY(1000);
        return picture.save(file) ? file : QString();
    }
    // Segment sewing from A's right edge to B's left edge (AddSquares).
    void SewAcross()
    {
        editor->SetToolMode(PatternEditor::SegmentSewingMode);
        for (const Vector2& at : {Vector2(-50, -20), Vector2(0, -20)}) {
            const QPoint pixel = Pixel(at).toPoint();
            Mouse(QEvent::MouseMove, pixel, Qt::NoButton, Qt::NoButton);
            QTest::mouseClick(view2D, Qt::LeftButton, Qt::NoModifier, pixel);
        }
    }

    // A rectangle pattern of the rectangle tool's click dialog.
    void ClickRectangle()
    {
        dialogs.size = std::make_pair(200.0f, 100.0f);
        form.action_CreateRectanglePattern->setChecked(true);
        scene->OnCreateRectanglePattern();
        const QPoint at = Pixel(centre).toPoint();
        QTest::mouseClick(view2D, Qt::LeftButton, Qt::NoModifier, at);
        ASSERT_EQ(editor->patterns.size(), 1u) << messages.join('|').toStdString();
        // The pattern stands where the click's whole pixel put it.
        centre = scene->PixelToPattern(QPointF(at), true);
        corners = {{centre.x - 100, centre.y - 50},
                   {centre.x + 100, centre.y - 50},
                   {centre.x + 100, centre.y + 50},
                   {centre.x - 100, centre.y + 50}};
    }

    QStringList messages;
    Vector2 centre{-60.0f, 20.0f};
    std::vector<Vector2> corners;
};

} // namespace

TEST_F(View2DWidgetGL, SharesTheThreeDContextAndItsTextures)
{
    EXPECT_TRUE(view2D->IsSharing());
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_EQ(view2D->Host()->viewport(), view2D);
    EXPECT_EQ(view2D->Host()->viewportUpdateMode(), QGraphicsView::FullViewportUpdate);

    // A magenta texture made in the 3D context draws in the 2D window.
    view3D->makeCurrent();
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    const unsigned char magenta[4 * 4] = {255, 0, 255, 255, 255, 0, 255, 255,
                                          255, 0, 255, 255, 255, 0, 255, 255};
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, magenta);
    glFinish();
    view3D->doneCurrent();
    auto* quad = new TexturedQuad(texture);
    scene->addItem(quad);
    const QImage image = Frame();
    const QColor left = image.pixelColor(image.width() / 4, image.height() / 2);
    EXPECT_GT(left.red(), 240);
    EXPECT_LT(left.green(), 15);
    EXPECT_GT(left.blue(), 240);
    // The right half is the pattern window's ground.
    const QColor right = image.pixelColor(image.width() * 3 / 4 + 3, image.height() / 4 + 3);
    EXPECT_NEAR(right.red(), 199, 10);
    delete quad;
    view3D->makeCurrent();
    glDeleteTextures(1, &texture);
    view3D->doneCurrent();
}

TEST_F(View2DWidgetGL, AClickWithTheRectangleToolDrawsThePattern)
{
    ClickRectangle();
    // The new piece is the selection, drawn so: every point and line.
    EXPECT_TRUE(editor->patterns[0]->IsEntirelySelected(true));
    ExpectCornersDrawn(Frame(), "after the click");
    editor->DeselectEverything();
    ExpectCornersDrawn(Frame(), "deselected");
    EXPECT_EQ(scene->PaintedWidth(), view2D->width());
    EXPECT_EQ(scene->PaintedHeight(), view2D->height());
}

TEST_F(View2DWidgetGL, WheelAndPanMoveTheOutlineByTheExpectedAmounts)
{
    ClickRectangle();
    const QImage first = Frame();
    ExpectCornersDrawn(first, "first");

    // One notch forward about a pointer off the middle: 380 -> 500 mm, the
    // corners drawn 380 / 500 as far from the pointer as before.
    const QPoint pointer(100, 80);
    const QPointF cornerBefore = Pixel(corners[0]);
    Wheel(pointer, 120);
    EXPECT_FLOAT_EQ(editor->camera.halfWidth, 500.0f);
    const QPointF expected = QPointF(pointer) + (cornerBefore - QPointF(pointer)) * (380.0 / 500.0);
    EXPECT_NEAR(Pixel(corners[0]).x(), expected.x(), 0.5);
    EXPECT_NEAR(Pixel(corners[0]).y(), expected.y(), 0.5);
    ExpectCornersDrawn(Frame(), "zoomed out");
    EXPECT_TRUE(DarkNear(Frame(), expected, true)) << "the new piece is drawn selected";

    // And back: the picture is the first one again.
    Wheel(pointer, -120);
    EXPECT_FLOAT_EQ(editor->camera.halfWidth, 380.0f);
    const QImage back = Frame();
    EXPECT_LT(DifferingPixels(back, first), back.width() * back.height() / 200);

    // A middle-button drag of (30, 20) pixels carries the outline along.
    const QPointF before = Pixel(corners[2]);
    const QPoint start(160, 120), end(190, 140);
    Mouse(QEvent::MouseButtonPress, start, Qt::MiddleButton, Qt::MiddleButton);
    Mouse(QEvent::MouseMove, QPoint(175, 130), Qt::NoButton, Qt::MiddleButton);
    Mouse(QEvent::MouseMove, end, Qt::NoButton, Qt::MiddleButton);
    Mouse(QEvent::MouseButtonRelease, end, Qt::MiddleButton, Qt::NoButton);
    const QPointF after = Pixel(corners[2]);
    EXPECT_NEAR(after.x() - before.x(), 30.0, 0.5);
    EXPECT_NEAR(after.y() - before.y(), 20.0, 0.5);
    const QImage panned = Frame();
    ExpectCornersDrawn(panned, "panned");
    EXPECT_FALSE(DarkNear(panned, before) && !DarkNear(first, before + QPointF(30, 20)));
}

TEST_F(View2DWidgetGL, AResizeIsPaintedWhole)
{
    window.resize(2 * kViewWidth + 80, kViewHeight + 60);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view2D->height() == kViewHeight + 60; }));
    const QImage image = Frame();
    EXPECT_EQ(scene->PaintedWidth(), view2D->width());
    EXPECT_EQ(scene->PaintedHeight(), view2D->height());
    EXPECT_EQ(editor->camera.viewport[3], view2D->height());
    ASSERT_EQ(image.size(), view2D->size());
    // The corner far from the old size is the window's ground too.
    const QColor corner = image.pixelColor(image.width() - 3, image.height() - 3);
    EXPECT_NEAR(corner.red(), 199, 10);
    EXPECT_NEAR(corner.blue(), 199, 10);
}

TEST_F(View2DWidgetGL, TheCursorIsTheToolsPicture)
{
    form.action_CreateRectanglePattern->setChecked(true);
    scene->OnCreateRectanglePattern();
    QTest::mouseMove(view2D, QPoint(50, 50));
    Mouse(QEvent::MouseMove, QPoint(60, 55), Qt::NoButton, Qt::NoButton);
    ASSERT_EQ(scene->CursorKind(), 16);
    const QImage shown = view2D->cursor().pixmap().toImage();
    EXPECT_FALSE(shown.isNull());
    EXPECT_EQ(shown, QPixmap(QtView2D::CursorPicture(16)).toImage());
    EXPECT_EQ(view2D->cursor().hotSpot(), QPoint(8, 8));
    scene->SetCursorKind(14);
    scene->UpdateCursor();
    EXPECT_EQ(view2D->cursor().pixmap().toImage(), QPixmap(QtView2D::CursorPicture(14)).toImage());
    EXPECT_FALSE(view2D->cursor().pixmap().isNull());
}

TEST_F(View2DWidgetGL, TheGraphicToolPlacesAPictureOfItsSizeOnThePattern)
{
    auto* fabric = new Fabric(QStringLiteral("GraphicFabric"));
    gLibrary.AddFabric(fabric, false);
    PatternList list;
    list.push_back(
        new Pattern(std::vector<Vector2>{{-150, -100}, {150, -100}, {150, 100}, {-150, 100}}));
    list[0]->SetFabric(fabric);
    editor->AddPatternsWithUndo(list);
    Pattern* pattern = editor->patterns[0];

    // 120 x 60 pixels at 1 dot a millimetre.
    dialogs.file = PrintPicture("print.png", 120, 60);
    ASSERT_FALSE(dialogs.file.isEmpty());
    scene->OnInsertPrintTexture();
    ASSERT_EQ(editor->toolMode, 13);
    dialogs.calls.clear();
    dialogs.size = std::make_pair(40.0f, 20.0f);
    QTest::mouseClick(view2D, Qt::LeftButton, Qt::NoModifier, Pixel({-20, -30}).toPoint());
    EXPECT_EQ(dialogs.calls, QStringList{"rectangle Add Graphic 120 60 kept"});
    ASSERT_TRUE(pattern->printTextures);
    ASSERT_EQ(pattern->printTextures->size(), 1u) << messages.join('|').toStdString();
    EXPECT_EQ(editor->toolMode, 19);
}

// A print copied from one pattern and pasted onto the other by a click in
// the paste mode is drawn there with its picture; undo takes it away again.
TEST_F(View2DWidgetGL, APastedPrintIsDrawnWhereTheClickPutsIt)
{
    AddSquares(*editor, 2, "PasteFabric");
    Pattern* right = editor->patterns[1];
    dialogs.file = PrintPicture("pasted.png", 40, 30);
    ASSERT_FALSE(dialogs.file.isEmpty());
    scene->OnInsertPrintTexture();
    dialogs.size = std::make_pair(40.0f, 30.0f);
    QTest::mouseClick(view2D, Qt::LeftButton, Qt::NoModifier, Pixel({-100, 0}).toPoint());
    ASSERT_EQ(editor->patterns[0]->printTextures->size(), 1u) << messages.join('|').toStdString();
    PrintTexture* print = editor->patterns[0]->printTextures->at(0);

    const auto red = [](const QImage& image) {
        return [&image](const QPoint& p) {
            const QColor c = image.pixelColor(p);
            return c.red() > 200 && c.green() < 80 && c.blue() < 80;
        };
    };
    editor->DeselectEverything();
    const QImage before = Frame();
    ASSERT_TRUE(AnyPixelNear(before, {-100, 0}, red(before))) << "the source print is drawn";
    EXPECT_FALSE(AnyPixelNear(before, {50, 0}, red(before)));

    print->Select();
    editor->CopySelection();
    ASSERT_EQ(editor->copiedPrintTextures.size(), 1u);
    editor->SetToolMode(PatternEditor::PasteMode);
    const size_t steps = editor->undoStack.size();
    Mouse(QEvent::MouseMove, Pixel({50, 0}).toPoint(), Qt::NoButton, Qt::NoButton);
    QTest::mouseClick(view2D, Qt::LeftButton, Qt::NoModifier, Pixel({50, 0}).toPoint());
    ASSERT_EQ(right->printTextures->size(), 1u) << messages.join('|').toStdString();
    EXPECT_EQ(editor->undoStack.size(), steps + 1);
    editor->DeselectEverything();
    const QImage after = Frame();
    EXPECT_TRUE(AnyPixelNear(after, {50, 0}, red(after)));
    EXPECT_TRUE(AnyPixelNear(after, {-100, 0}, red(after)));
    EXPECT_GT(DifferingPixels(before, after), 100);
    // The prints leave the rest of the frame where it was: the right
    // square's corner is drawn at its place.
    EXPECT_TRUE(DarkNear(after, Pixel({100, 50})));

    editor->Undo();
    EXPECT_TRUE(right->printTextures->empty());
    const QImage undone = Frame();
    EXPECT_FALSE(AnyPixelNear(undone, {50, 0}, red(undone)));
    editor->copiedPrintTextures.Clear(true);
}

TEST_F(View2DWidgetGL, SegmentSewingSewsTwoEdgesInOneStepAndDrawsTheSeam)
{
    AddSquares(*editor, 2, "SewingFabric");
    ASSERT_EQ(editor->patterns.size(), 2u);
    Pattern* a = editor->patterns[0];
    Pattern* b = editor->patterns[1];
    editor->DeselectEverything();
    editor->seamCounter = 1;
    const QColor seam(11, 109, 183); // palette entry 1
    // A pixel of the colour within 3 pixels of the place.
    auto colourNear = [&](const QImage& image, const Vector2& at, const QColor& colour) {
        const QPoint centre = Pixel(at).toPoint();
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx) {
                const QPoint p = centre + QPoint(dx, dy);
                if (!image.rect().contains(p)) continue;
                const QColor c = image.pixelColor(p);
                if (std::abs(c.red() - colour.red()) < 40 &&
                    std::abs(c.green() - colour.green()) < 40 &&
                    std::abs(c.blue() - colour.blue()) < 40)
                    return true;
            }
        return false;
    };
    auto seamNear = [&](const QImage& image, const Vector2& at) { return colourNear(image, at, seam); };
    // Three places along each sewn edge, off the corners' marks.
    const std::vector<Vector2> alongA{{-50, -25}, {-50, 0}, {-50, 25}};
    const std::vector<Vector2> alongB{{0, -25}, {0, 0}, {0, 25}};
    auto expectSeamDrawn = [&](const QImage& image, bool drawn, const char* when) {
        SCOPED_TRACE(when);
        for (const Vector2& p : alongA) EXPECT_EQ(seamNear(image, p), drawn) << p.x << ", " << p.y;
        for (const Vector2& p : alongB) EXPECT_EQ(seamNear(image, p), drawn) << p.x << ", " << p.y;
    };
    expectSeamDrawn(Frame(), false, "before sewing");

    form.action_SeamAdd->setChecked(true);
    scene->OnSegmentSewing();
    ASSERT_EQ(editor->toolMode, PatternEditor::SegmentSewingMode);
    const size_t steps = editor->undoStack.size();
    // The pointer comes to each place, then clicks there.
    auto clickAlong = [&](const std::vector<Vector2>& places, int cursor) {
        for (const Vector2& at : places) {
            const QPoint pixel = Pixel(at).toPoint();
            Mouse(QEvent::MouseMove, pixel, Qt::NoButton, Qt::NoButton);
            EXPECT_EQ(scene->CursorKind(), cursor);
            QTest::mouseClick(view2D, Qt::LeftButton, Qt::NoModifier, pixel);
        }
    };
    clickAlong({{-50, -20}, {0, -20}}, PatternEditor::CursorSewingNormal);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    ASSERT_EQ(editor->seamLinePairs.size(), 1u);
    EXPECT_EQ(editor->undoStack.size(), steps + 1);
    SeamLinePair* pair = editor->seamLinePairs[0];
    EXPECT_EQ(pair->firstLine.OwnerShape, a);
    EXPECT_EQ(pair->firstLine.StartLine, a->Lines[1]);
    EXPECT_EQ(pair->secondLine.OwnerShape, b);
    EXPECT_EQ(pair->secondLine.StartLine, b->Lines[3]);
    // The pointer away from the outlines: nothing but the sewn seam shows.
    Mouse(QEvent::MouseMove, Pixel({-25, 120}).toPoint(), Qt::NoButton, Qt::NoButton);
    expectSeamDrawn(Frame(), true, "sewn");

    editor->Undo();
    EXPECT_TRUE(editor->seamLinePairs.empty());
    expectSeamDrawn(Frame(), false, "undone");
    editor->Redo();
    ASSERT_EQ(editor->seamLinePairs.size(), 1u);
    EXPECT_EQ(editor->seamLinePairs[0], pair);
    expectSeamDrawn(Frame(), true, "redone");

    // Free sewing: two clicks along A's top, two along B's top make a second
    // pair in the next colour.
    form.actionFree_Sewing->setChecked(true);
    scene->OnFreeSewing();
    ASSERT_EQ(editor->toolMode, PatternEditor::FreeSewingMode);
    clickAlong({{-135, 50}, {-65, 50}, {15, 50}, {85, 50}}, PatternEditor::CursorSewingFree);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    ASSERT_EQ(editor->seamLinePairs.size(), 2u);
    EXPECT_EQ(editor->undoStack.size(), steps + 2);
    const SeamLinePair* second = editor->seamLinePairs[1];
    EXPECT_EQ(second->firstLine.OwnerShape, a);
    EXPECT_EQ(second->secondLine.OwnerShape, b);
    const Vector3 next = second->firstLine.Color;
    EXPECT_NEAR(next.x, 249 / 255.0f, 1e-3f);
    EXPECT_NEAR(next.y, 105 / 255.0f, 1e-3f);
    Mouse(QEvent::MouseMove, Pixel({-25, 120}).toPoint(), Qt::NoButton, Qt::NoButton);
    const QImage freeSewn = Frame();
    const QColor orange(249, 105, 55);
    EXPECT_TRUE(colourNear(freeSewn, {-100, 50}, orange));
    EXPECT_TRUE(colourNear(freeSewn, {50, 50}, orange));
    EXPECT_FALSE(colourNear(freeSewn, {-100, -50}, orange)) << "A's bottom is not sewn";
}

// The curve-point tool on the window: a click on an edge puts a curve point
// there, a drag of that point bends the edge on the screen; Delete takes the
// point away and the edge is drawn straight again; undo bends it back.
TEST_F(View2DWidgetGL, ACurvePointClickedOntoAnEdgeBendsItAndDeleteStraightensIt)
{
    auto* fabric = new Fabric(QStringLiteral("CurveFabric"));
    gLibrary.AddFabric(fabric, false);
    PatternList list;
    list.push_back(new Pattern(std::vector<Vector2>{{-150, -50}, {-50, -50}, {-50, 50}, {-150, 50}}));
    list[0]->SetFabric(fabric);
    editor->AddPatternsWithUndo(list);
    ASSERT_EQ(editor->patterns.size(), 1u);
    Pattern* a = editor->patterns[0];
    editor->DeselectEverything();
    form.action_Edit_Curve_Point->setChecked(true);
    scene->OnEditCurvePoint();
    ASSERT_EQ(editor->toolMode, PatternEditor::CurvePointMode);

    // The pictures are judged with the pointer away from the outline.
    auto frameAway = [&] {
        Mouse(QEvent::MouseMove, Pixel({0, 120}).toPoint(), Qt::NoButton, Qt::NoButton);
        return Frame();
    };
    const Vector2 onEdge(-100, -50), bent(-100, -90);
    // A stroke (the grey outline, or the selected line's yellow) within 2
    // pixels: a channel far from the window's light grey ground.
    auto outlineNear = [&](const QImage& image, const Vector2& place) {
        return AnyPixelNear(image, place, [&image](const QPoint& p) {
            const QColor c = image.pixelColor(p);
            return std::min({c.red(), c.green(), c.blue()}) < 150;
        });
    };
    // Bowed, the edge runs through the dragged point and leaves its straight
    // place.
    auto expectEdge = [&](const QImage& image, bool bowed, const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(outlineNear(image, bent), bowed);
        EXPECT_EQ(outlineNear(image, onEdge), !bowed);
    };
    expectEdge(frameAway(), false, "straight");
    const size_t steps = editor->undoStack.size();
    QTest::mouseClick(view2D, Qt::LeftButton, Qt::NoModifier, Pixel(onEdge).toPoint());
    ASSERT_EQ(editor->undoStack.size(), steps + 1);
    EXPECT_STREQ(editor->undoStack.back()->ClassName(), "UnReAddCubicControlPoint");
    Line* edge = nullptr;
    for (Line* line : a->Lines)
        if (!line->controlPoints.empty()) edge = line;
    ASSERT_NE(edge, nullptr);
    ASSERT_EQ(edge->controlPoints.size(), 1u);
    Point* control = edge->controlPoints[0];
    const Vector2 at = TransformPoint2D(a->GetWorldMatrix(), control->position);
    EXPECT_NEAR(at.x, onEdge.x, 2.5f);
    EXPECT_NEAR(at.y, onEdge.y, 2.5f);
    expectEdge(frameAway(), false, "with the curve point");

    // The point dragged 40 mm down in three moves.
    QTest::mousePress(view2D, Qt::LeftButton, Qt::NoModifier, Pixel(at).toPoint());
    for (int i = 1; i <= 3; ++i)
        Mouse(QEvent::MouseMove, Pixel(at + (bent - onEdge) * (float(i) / 3)).toPoint(), Qt::NoButton,
              Qt::LeftButton);
    QTest::mouseRelease(view2D, Qt::LeftButton, Qt::NoModifier, Pixel(bent).toPoint());
    ASSERT_EQ(edge->controlPoints.size(), 1u);
    EXPECT_NEAR(TransformPoint2D(a->GetWorldMatrix(), control->position).y, bent.y, 3.0f);
    expectEdge(frameAway(), true, "bent");

    control->selected = true;
    const size_t bentSteps = editor->undoStack.size();
    scene->OnDeletePattern();
    ASSERT_EQ(editor->undoStack.size(), bentSteps + 1);
    EXPECT_STREQ(editor->undoStack.back()->ClassName(), "UnReDeleteCubicControlPoint");
    EXPECT_TRUE(edge->controlPoints.empty());
    EXPECT_EQ(editor->patterns.size(), 1u);
    expectEdge(frameAway(), false, "the point deleted");

    editor->Undo();
    ASSERT_EQ(edge->controlPoints.size(), 1u);
    expectEdge(frameAway(), true, "undone");
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

// The change-to-curve tool on a mirrored pair: a press on A's bottom edge
// bends it (still drawn straight: the control point lies on it), a drag of
// 40 mm down and 30 mm aside bows the preview of both halves on the screen
// (B's the other way) before the
// release commits it; two undo steps straighten both again. The pair's
// highlight lies under both, so the pictures are judged against the first.
TEST_F(View2DWidgetGL, ALineBentWithTheCurveToolBowsBothHalvesOnTheScreen)
{
    auto* fabric = new Fabric(QStringLiteral("BendFabric"));
    gLibrary.AddFabric(fabric, false);
    const std::vector<Vector2> outline{{-150, -50}, {-50, -50}, {-50, 50}, {-150, 50}};
    PatternList list;
    list.push_back(new Pattern(outline));
    list.push_back(new Pattern(outline));
    for (Pattern* p : list) p->SetFabric(fabric);
    editor->AddPatternsWithUndo(list);
    ASSERT_EQ(editor->patterns.size(), 2u);
    Pattern* a = editor->patterns[0];
    Pattern* b = editor->patterns[1];
    // B is A mirrored about x = 0.
    b->matrix = a->matrix;
    for (int i : {0, 3, 6}) b->matrix[i] = -a->matrix[i];
    b->UpdateAll();
    a->LinkTwin(b);
    editor->DeselectEverything();
    form.action_ChangeToCurve->setChecked(true);
    scene->OnChangeToCurve();
    ASSERT_EQ(editor->toolMode, 10);

    const Vector2 onEdge(-100, -50), bent(-70, -90);
    // A quadratic curve through a control point 40 mm off the edge passes
    // 20 mm off at its middle, a quarter of the control point's way along.
    const Vector2 bow(-85, -70);
    auto mirrored = [](const Vector2& p) { return Vector2(-p.x, p.y); };
    // Within 2 pixels of the place the two pictures differ.
    auto changedNear = [&](const QImage& image, const QImage& before, const Vector2& place) {
        return AnyPixelNear(image, place, [&](const QPoint& p) {
            const QColor c = image.pixelColor(p), d = before.pixelColor(p);
            return std::max({std::abs(c.red() - d.red()), std::abs(c.green() - d.green()),
                             std::abs(c.blue() - d.blue())}) > 40;
        });
    };
    auto frameAway = [&] {
        Mouse(QEvent::MouseMove, Pixel({0, 120}).toPoint(), Qt::NoButton, Qt::NoButton);
        return Frame();
    };
    const QImage straight = frameAway();
    // Bowed, both halves' edges leave their straight places for the bow.
    auto expectEdges = [&](const QImage& image, bool bowed, const char* when) {
        SCOPED_TRACE(when);
        for (bool twin : {false, true}) {
            SCOPED_TRACE(twin ? "B" : "A");
            EXPECT_EQ(changedNear(image, straight, twin ? mirrored(bow) : bow), bowed);
            EXPECT_EQ(changedNear(image, straight, twin ? mirrored(onEdge) : onEdge), bowed);
        }
    };
    const size_t steps = editor->undoStack.size();

    QTest::mousePress(view2D, Qt::LeftButton, Qt::NoModifier, Pixel(onEdge).toPoint());
    ASSERT_EQ(editor->undoStack.size(), steps + 1);
    EXPECT_STREQ(editor->undoStack.back()->ClassName(), "UnReChangeToCurve");
    Line* edge = a->Lines[0];
    ASSERT_EQ(edge->type, Line::QUADRATIC_CURVE);
    ASSERT_EQ(b->Lines[0]->type, Line::QUADRATIC_CURVE);
    for (int i = 1; i <= 3; ++i)
        Mouse(QEvent::MouseMove, Pixel(onEdge + (bent - onEdge) * (float(i) / 3)).toPoint(),
              Qt::NoButton, Qt::LeftButton);
    // Mid-drag the copies show the bow, B's mirrored; the garment waits.
    const QImage dragged = Frame();
    EXPECT_TRUE(changedNear(dragged, straight, bow));
    EXPECT_TRUE(changedNear(dragged, straight, mirrored(bow)));
    EXPECT_NEAR(TransformPoint2D(a->GetWorldMatrix(), edge->controlPoints[0]->position).y, -50.0f,
                2.5f);
    Shape2D* twinCopy = editor->PreviewPartOf(b);
    ASSERT_NE(twinCopy, nullptr);
    ASSERT_EQ(twinCopy->Lines[0]->controlPoints.size(), 1u);
    const Vector2 twinPreview =
        TransformPoint2D(twinCopy->GetWorldMatrix(), twinCopy->Lines[0]->controlPoints[0]->position);
    EXPECT_NEAR(twinPreview.x, -bent.x, 3.0f);
    EXPECT_NEAR(twinPreview.y, bent.y, 3.0f);
    QTest::mouseRelease(view2D, Qt::LeftButton, Qt::NoModifier, Pixel(bent).toPoint());
    ASSERT_EQ(editor->undoStack.size(), steps + 2);
    EXPECT_STREQ(editor->undoStack.back()->ClassName(), "UnReTranslation");
    const Vector2 control = TransformPoint2D(a->GetWorldMatrix(), edge->controlPoints[0]->position);
    const Vector2 twinControl =
        TransformPoint2D(b->GetWorldMatrix(), b->Lines[0]->controlPoints[0]->position);
    EXPECT_NEAR(control.x, bent.x, 3.0f);
    EXPECT_NEAR(control.y, bent.y, 3.0f);
    EXPECT_NEAR(twinControl.x, -control.x, 1e-3f);
    EXPECT_NEAR(twinControl.y, control.y, 1e-3f);
    expectEdges(frameAway(), true, "bent");

    editor->Undo();
    editor->Undo();
    EXPECT_EQ(edge->type, Line::STRAIGHT);
    expectEdges(frameAway(), false, "undone");
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

TEST_F(View2DWidgetGL, TheContextButtonWhileAFreeSideIsDrawnTypesItsLength)
{
    auto* fabric = new Fabric(QStringLiteral("LengthFabric"));
    gLibrary.AddFabric(fabric, false);
    PatternList list;
    list.push_back(new Pattern(std::vector<Vector2>{{-150, -50}, {-50, -50}, {-50, 50}, {-150, 50}}));
    list[0]->SetFabric(fabric);
    editor->AddPatternsWithUndo(list);
    form.actionFree_Sewing->setChecked(true);
    scene->OnFreeSewing();
    ASSERT_EQ(editor->toolMode, PatternEditor::FreeSewingMode);

    // A side started on A's top at x -140, the pointer 38 mm on at x -102
    // (whole pixels of 2.375 mm), then the context button: the dialog opens
    // with that length and the typed 60 mm finish the side.
    const QPoint start = Pixel({-140, 50}).toPoint();
    Mouse(QEvent::MouseMove, start, Qt::NoButton, Qt::NoButton);
    QTest::mouseClick(view2D, Qt::LeftButton, Qt::NoModifier, start);
    const QPoint along = Pixel({-102, 50}).toPoint();
    Mouse(QEvent::MouseMove, along, Qt::NoButton, Qt::NoButton);
    ASSERT_EQ(editor->drawnPoints.size(), 1u);
    const SeamLine& side = editor->pendingSeamLinePairs[0]->firstLine;
    const float proposed = side.GetLength(false);
    EXPECT_NEAR(proposed, 38.0f, 2.5f);
    dialogs.calls.clear();
    dialogs.typedLength = 60.0f;
    Mouse(QEvent::MouseButtonPress, along, Qt::RightButton, Qt::RightButton);
    Mouse(QEvent::MouseButtonRelease, along, Qt::RightButton, Qt::NoButton);
    ASSERT_EQ(dialogs.calls.size(), 1);
    EXPECT_EQ(dialogs.calls[0], QStringLiteral("translate 6 %1 %1").arg(double(proposed)));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_EQ(editor->sewingClicks, 1) << "the first side is done";
    ASSERT_FALSE(editor->pendingSeamLinePairs.empty());
    EXPECT_NEAR(editor->pendingSeamLinePairs[0]->firstLine.GetLength(false), 60.0f, 1e-3f);
}

namespace {

// The tint of a pattern's fill over the window's grey: red before the 3D
// garment holds it, blue after.
bool Reddish(const QColor& c) { return c.red() > c.blue() + 8 && std::abs(c.green() - c.blue()) <= 6; }
bool Bluish(const QColor& c) { return c.blue() > c.red() + 8 && std::abs(c.green() - c.red()) <= 6; }
bool Ground(const QColor& c)
{
    return std::max({std::abs(c.red() - 199), std::abs(c.green() - 199), std::abs(c.blue() - 199)}) <= 4;
}

} // namespace

// The polygon tool's clicks make a pattern that the window paints: its fill
// tinted over the grey ground, its outline black, the axes through the
// origin beside it; an inner rectangle adds its outline, the seam tool's
// pending sides show their lengths, the synchronised garment turns the tint
// blue and undo takes it all away again.
TEST_F(View2DWidgetGL, PolygonClicksMakeAPatternThatTheWindowPaints)
{
    const double keptAutosaveTime = gLibrary.lastAutosaveTime;
    gLibrary.lastAutosaveTime = 1e300; // no autosave copy from a test
    Text& font = SharedTextFonts()[0];
    if (font.HasError()) font.Init(QStringLiteral("nanumgothic.ttf"), 10);
    ASSERT_FALSE(font.HasError());

    editor->SetToolMode(0);
    const std::vector<Vector2> outline{{-150, -60}, {300, -60}, {80, 230}};
    for (const Vector2& p : outline) QTest::mouseClick(view2D, Qt::LeftButton, Qt::NoModifier, Pixel(p).toPoint());
    ASSERT_TRUE(editor->patterns.empty()) << "closed only by the fourth click";
    QTest::mouseClick(view2D, Qt::LeftButton, Qt::NoModifier, Pixel(outline[0]).toPoint());
    ASSERT_EQ(editor->patterns.size(), 1u) << messages.join('|').toStdString();
    Pattern* pattern = editor->patterns[0];
    EXPECT_EQ(pattern->Lines.size(), 3u);
    const Vector2 inside(80, 150), outside(-250, 150), origin(0, 0);
    EXPECT_TRUE(pattern->ContainsPoint(TransformPoint2D(InvertMatrix3(pattern->GetWorldMatrix()), inside)));

    QImage image = Frame();
    EXPECT_TRUE(Ground(image.pixelColor(Pixel(outside).toPoint())));
    const auto axisNear = [&](const QImage& frame, const Vector2& at) {
        const QPoint c = Pixel(at).toPoint();
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const QColor p = frame.pixelColor(c + QPoint(dx, dy));
                if (std::abs(p.red() - 145) <= 12 && std::abs(p.blue() - 145) <= 12) return true;
            }
        return false;
    };
    EXPECT_TRUE(axisNear(image, origin));
    // The new piece is the selection, its sides drawn yellow; deselected,
    // black.
    EXPECT_TRUE(pattern->IsEntirelySelected(true));
    for (const bool selected : {true, false}) {
        SCOPED_TRACE(selected ? "selected" : "deselected");
        if (!selected) {
            editor->DeselectEverything();
            image = Frame();
        }
        for (size_t i = 0; i < outline.size(); ++i)
            EXPECT_TRUE(
                DarkNear(image, Pixel((outline[i] + outline[(i + 1) % 3]) * 0.5f), selected))
                << i;
    }

    // An inner rectangle dragged inside the pattern.
    editor->SetToolMode(4);
    const QPoint from = Pixel({20, 0}).toPoint(), to = Pixel({120, 80}).toPoint();
    Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(pattern->innerShapes.size(), 1u) << messages.join('|').toStdString();
    // Selected alone and drawn so, then in its own colour.
    EXPECT_TRUE(pattern->innerShapes[0]->IsEntirelySelected(true));
    EXPECT_FALSE(pattern->HasSelection(false));
    EXPECT_TRUE(DarkNear(Frame(), Pixel({70, 0}), true));
    editor->DeselectEverything();
    image = Frame();
    const QColor innerSide = image.pixelColor(Pixel({70, 0}).toPoint());
    bool innerDrawn = false;
    for (int dy = -2; dy <= 2; ++dy) {
        const QColor c = image.pixelColor(Pixel({70, 0}).toPoint() + QPoint(0, dy));
        innerDrawn = innerDrawn || c.red() > c.green() + 30;
    }
    EXPECT_TRUE(innerDrawn) << innerSide.name().toStdString();

    // Two pending sides of 254 mm in the seam tool: their lengths beside
    // the pointer, blue while even, red from an inch apart.
    editor->SetToolMode(5);
    Line* bottom = pattern->Lines[0];
    Line* right = pattern->Lines[1];
    struct Case {
        float second;
        bool blue;
    } cases[] = {{254.0f, true}, {254.0f - 25.4f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second);
        SeamLine first, second;
        first.Set(pattern, bottom, bottom, 0.0f, 254.0f / bottom->GetLength(pattern->GetWorldMatrix()), true);
        second.Set(pattern, right, right, 0.0f, c.second / right->GetLength(pattern->GetWorldMatrix()), true);
        ASSERT_NEAR(first.GetLength(), 254.0f, 0.5f);
        ASSERT_NEAR(second.GetLength(), c.second, 0.5f);
        editor->pendingSeamLinePairs.push_back(new SeamLinePair(first, second));
        editor->currentPoint = Vector2(-100, 150);
        image = Frame();
        editor->pendingSeamLinePairs.Clear(true);
        // The text starts 20 pixels right of and 45 below the pointer.
        const QPoint at = Pixel(editor->currentPoint).toPoint() + QPoint(20, 45);
        int blue = 0, red = 0;
        for (int y = at.y() - 14; y <= at.y() + 2; ++y)
            for (int x = at.x(); x < at.x() + 100; ++x) {
                const QColor p = image.pixelColor(x, y);
                if (p.blue() > 120 && p.red() < 90 && p.green() < 100) ++blue;
                if (p.red() > 200 && p.green() < 90 && p.blue() < 90) ++red;
            }
        EXPECT_EQ(blue > 10, c.blue) << blue;
        EXPECT_EQ(red > 10, !c.blue) << red;
    }
    editor->SetToolMode(7);

    // The fill is the pattern's mesh, which the synchronisation builds: while
    // the synchronised garment holds the pattern the fill is blue, red with
    // sync off.
    VstTest::RebuildingView rebuilding;
    frame.view3D = &rebuilding;
    editor->syncFlag = true;
    ASSERT_TRUE(editor->SyncTo3D(true, false));
    ASSERT_TRUE(gLibrary.currentClothController);
    const QPoint fill = Pixel(inside).toPoint();
    image = Frame();
    EXPECT_TRUE(Bluish(image.pixelColor(fill))) << image.pixelColor(fill).name().toStdString();
    editor->syncFlag = false;
    image = Frame();
    EXPECT_TRUE(Reddish(image.pixelColor(fill))) << image.pixelColor(fill).name().toStdString();

    // Undo of the inner rectangle and of the pattern: the ground again.
    editor->Undo();
    editor->Undo();
    EXPECT_TRUE(editor->patterns.empty());
    image = Frame();
    EXPECT_TRUE(Ground(image.pixelColor(fill))) << image.pixelColor(fill).name().toStdString();
    VstTest::RebuildingView::Clear();
    frame.view3D = nullptr;
    gLibrary.lastAutosaveTime = keptAutosaveTime;
}

// An AAMA piece with an internal line imported into the window: the outline
// and the base line the internal line becomes are drawn; undo takes the
// piece away and redo brings the same picture back.
TEST_F(View2DWidgetGL, AnImportedPieceShowsItsBaseLine)
{
    const double keptAutosaveTime = gLibrary.lastAutosaveTime;
    gLibrary.lastAutosaveTime = 1e300; // no autosave copy from a test
    VstTest::DxfText t;
    t.Header("AC1009").Section("BLOCKS").Block("FRONT");
    t.Polyline("1", {{0, 0}, {200, 0}, {200, 300}, {0, 300}}, true);
    t.Polyline("8", {{50, 100}, {100, 150}, {150, 100}}, false);
    t.Text("Piece Name: Front").EndBlock();
    t.EndSection().Section("ENTITIES").Insert("FRONT", 0, 0).EndSection().End();
    const QString path = VstTest::MakeScratchFolder() + QStringLiteral("/front.dxf");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(t.str().c_str());
    }
    frame.view2D = scene;
    ASSERT_TRUE(frame.ImportPatternCadFile(path, false, 1.0f, 0.0f, false, 1, false))
        << messages.join('|').toStdString();
    ASSERT_EQ(editor->patterns.size(), 1u);
    Pattern* piece = editor->patterns[0];
    const DummyShape2D* baseLine = nullptr;
    for (const DummyShape2D* d : piece->dummyShapes)
        if (d && d->Lines.size() == 2) baseLine = d;
    ASSERT_TRUE(baseLine) << piece->dummyShapes.size();
    // Halfway along the base line's first leg, in the window.
    const Vector2 leg = TransformPoint2D(baseLine->GetWorldMatrix(), baseLine->Lines[0]->GetPointAt(0.5f));
    std::vector<Vector2> corners;
    for (const Line* line : piece->Lines)
        corners.push_back(TransformPoint2D(piece->GetWorldMatrix(), line->GetPointAt(0.5f)));
    // Within 2 pixels of the place: an outline pixel (darker than the
    // ground by far), or one of the base line's lavender.
    const auto near = [&](const QImage& image, const Vector2& at, auto test) {
        const QPoint c = Pixel(at).toPoint();
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (test(image.pixelColor(c + QPoint(dx, dy)))) return true;
        return false;
    };
    const auto outlined = [](const QColor& p) { return std::max({p.red(), p.green(), p.blue()}) < 120; };
    const auto lavender = [](const QColor& p) { return p.blue() > p.red() + 12 && p.blue() > p.green() + 12; };
    // The import fitted the view to the piece; the whole window's view
    // again, so that every side is inside it.
    const auto frameOfWindow = [&] {
        editor->camera.localMatrix = Matrix4();
        editor->camera.halfWidth = 380.0f;
        return Frame();
    };
    const QImage first = frameOfWindow();
    for (const Vector2& side : corners) EXPECT_TRUE(near(first, side, outlined)) << side.x << ", " << side.y;
    EXPECT_TRUE(near(first, leg, lavender)) << first.pixelColor(Pixel(leg).toPoint()).name().toStdString();

    editor->Undo();
    EXPECT_TRUE(editor->patterns.empty());
    const QImage undone = frameOfWindow();
    EXPECT_FALSE(near(undone, leg, lavender));
    for (const Vector2& side : corners) EXPECT_FALSE(near(undone, side, outlined));

    editor->Redo();
    ASSERT_EQ(editor->patterns.size(), 1u);
    const QImage again = frameOfWindow();
    EXPECT_EQ(DifferingPixels(again, first), 0);
    frame.view2D = nullptr;
    gLibrary.lastAutosaveTime = keptAutosaveTime;
}

namespace {

// Pixels of the image within the box that pass the test.
template <class Test>
int CountIn(const QImage& image, const QRect& box, Test test)
{
    int count = 0;
    const QRect inside = box.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (test(image.pixelColor(x, y))) ++count;
    return count;
}

bool SeamTextBlue(const QColor& p) { return p.blue() > 120 && p.red() < 90 && p.green() < 100; }
bool SeamTextRed(const QColor& p) { return p.red() > 200 && p.green() < 90 && p.blue() < 90; }

void LoadWindowFont()
{
    Text& font = SharedTextFonts()[0];
    if (font.HasError()) font.Init(QStringLiteral("nanumgothic.ttf"), 10);
}

} // namespace

// Seam modify: the seam under the pointer shows its two lengths beside it;
// while one end is dragged the working copy draws and its length stands in
// for the dragged side's, red once the sides differ by an inch; the release
// is one step.
TEST_F(View2DWidgetGL, SeamModifyShowsTheLengthsOfTheSeamBeingEdited)
{
    LoadWindowFont();
    ASSERT_FALSE(SharedTextFonts()[0].HasError());
    AddSquares(*editor, 2, "ModifyFabric");
    SewAcross();
    ASSERT_EQ(editor->seamLinePairs.size(), 1u) << messages.join('|').toStdString();
    SeamLinePair* pair = editor->seamLinePairs[0];
    ASSERT_NEAR(pair->firstLine.GetLength(), 100.0f, 0.5f);
    editor->SetToolMode(PatternEditor::EditSewingMode);
    const size_t steps = editor->undoStack.size();

    // The text starts 20 pixels right of and 45 below the pointer.
    const auto textBox = [&](const QPoint& pointer) {
        return QRect(pointer + QPoint(20, 31), QSize(100, 17));
    };
    const auto expectText = [&](const QPoint& pointer, bool blue, bool red, const char* when) {
        SCOPED_TRACE(when);
        const QImage image = Frame();
        EXPECT_EQ(CountIn(image, textBox(pointer), SeamTextBlue) > 10, blue);
        EXPECT_EQ(CountIn(image, textBox(pointer), SeamTextRed) > 10, red);
    };
    const QPoint away = Pixel({-100, 150}).toPoint();
    Mouse(QEvent::MouseMove, away, Qt::NoButton, Qt::NoButton);
    expectText(away, false, false, "over nothing");
    const QPoint onSeam = Pixel({-50, 0}).toPoint();
    Mouse(QEvent::MouseMove, onSeam, Qt::NoButton, Qt::NoButton);
    ASSERT_TRUE(pair->highlighted);
    expectText(onSeam, true, false, "over the even seam");

    // A's upper end drawn down by 36 mm.
    const QPoint from = Pixel({-50, 46}).toPoint(), to = Pixel({-50, 10}).toPoint();
    Mouse(QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
    Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    ASSERT_TRUE(editor->workingSeamLine.IsValid(false));
    EXPECT_LT(editor->workingSeamLine.GetLength(), 100.0f - 25.4f);
    expectText(to, false, true, "the dragged side an inch shorter");
    Mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    ASSERT_GT(editor->undoStack.size(), steps);
    EXPECT_STREQ(editor->undoStack.back()->ClassName(), "UnReTranslateParametricLine");
    EXPECT_NEAR(pair->firstLine.GetLength(), 100.0f - (46.0f - 10.0f), 3.0f);
    EXPECT_NEAR(pair->secondLine.GetLength(), 100.0f, 0.5f);
}

// A corner dragged in pattern edit: a dotted guide line joins it to where
// its copy is and its length is written in the middle; gone after the
// release, which moved the corner.
TEST_F(View2DWidgetGL, ADraggedPointShowsHowFarItMoved)
{
    LoadWindowFont();
    ASSERT_FALSE(SharedTextFonts()[0].HasError());
    AddSquares(*editor, 1, "DragFabric");
    Pattern* p = editor->patterns[0];
    editor->SetToolMode(7);

    const auto guide = [](const QColor& c) {
        return std::abs(c.red() - 149) < 30 && std::abs(c.green() - 97) < 30 &&
               std::abs(c.blue() - 177) < 30;
    };
    const auto distanceText = [](const QColor& c) {
        return c.red() > 70 && c.red() < 170 && c.green() < 70 && c.blue() > 130;
    };
    // The corner goes 50 mm: 40 right and 30 down.
    const Vector2 corner(-150, -50), target(-110, -80);
    const auto near = [&](const Vector2& at, int radius) {
        const QPoint c = Pixel(at).toPoint();
        return QRect(c - QPoint(radius, radius), QSize(2 * radius + 1, 2 * radius + 1));
    };
    const QPoint from = Pixel(corner).toPoint(), to = Pixel(target).toPoint();
    Mouse(QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
    Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    ASSERT_TRUE(p->Points[0]->selected);
    ASSERT_FALSE(p->IsEntirelySelected(true));
    Mouse(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    ASSERT_TRUE(editor->CanTransformSelection());
    // The drag the editor took from the pixels.
    const Vector2 dragged = editor->currentPoint - editor->pressPoint;
    const QImage dragging = Frame();
    const Vector2 quarter = corner + (target - corner) * 0.25f;
    const Vector2 threeQuarters = corner + (target - corner) * 0.75f;
    EXPECT_GT(CountIn(dragging, near(quarter, 3), guide) + CountIn(dragging, near(threeQuarters, 3), guide), 0);
    const QPoint middle = Pixel((corner + target) * 0.5f).toPoint();
    const QRect text(middle - QPoint(2, 16), QSize(60, 20));
    EXPECT_GT(CountIn(dragging, text, distanceText), 5);

    Mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    const Vector2 moved = TransformPoint2D(p->GetWorldMatrix(), p->Points[0]->position);
    EXPECT_NEAR((moved - (corner + dragged)).Length(), 0.0f, 1e-3f) << moved.x << ", " << moved.y;
    const QImage released = Frame();
    EXPECT_EQ(CountIn(released, text, distanceText), 0);
    EXPECT_EQ(CountIn(released, near(quarter, 3), guide) + CountIn(released, near(threeQuarters, 3), guide), 0);
}

// Ctrl+A on the pattern window runs the form's select all, which the main
// window hands to the focused 2D view: the pattern is selected in one step
// and the transform tool frames it in its box.
TEST_F(View2DWidgetGL, CtrlASelectsThePatternAndTheWindowShowsIt)
{
    ClickRectangle();
    Pattern* pattern = editor->patterns[0];
    // The transform tool frames the selected patterns in its box.
    editor->SetToolMode(19);
    gLibrary.DeselectAll();
    for (Point* point : pattern->Points) point->selected = false;
    for (Line* line : pattern->Lines) line->selected = false;
    const QImage plain = Frame();
    QAction* selectAll = form.action_Select_All;
    ASSERT_EQ(selectAll->shortcut(), QKeySequence(QStringLiteral("Ctrl+A")));
    window.addAction(selectAll);
    QObject::connect(selectAll, &QAction::triggered, scene,
                     [this] { static_cast<View2DBase*>(scene)->SelectAll(); });
    // The form's shortcuts work in the active window.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    view2D->setFocus();
    const size_t steps = editor->undoStack.size();

    QTest::keyClick(view2D, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(pattern->IsSelected());
    EXPECT_EQ(editor->undoStack.size(), steps + 1);
    const QImage selected = Frame();
    EXPECT_GT(DifferingPixels(plain, selected), 100);
    // The same selection again records nothing and paints the same.
    QTest::keyClick(view2D, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(editor->undoStack.size(), steps + 1);
    EXPECT_LT(DifferingPixels(selected, Frame()), 10);
    editor->Undo();
    EXPECT_FALSE(pattern->IsSelected());
    EXPECT_LT(DifferingPixels(plain, Frame()), 10);
    window.removeAction(selectAll);
}

// The transform box's pivot, dragged off the box's centre, is drawn where
// it was dropped and no longer at the centre.
TEST_F(View2DWidgetGL, ADraggedPivotIsDrawnWhereItWasDropped)
{
    AddSquares(*editor, 1, "PivotFabric");
    editor->SetToolMode(19);
    static_cast<View2DBase*>(scene)->SelectAll();
    ASSERT_TRUE(editor->patterns[0]->IsSelected());
    const Vector2 from(-100, 0), to(-75, 25); // within a pixel or two
    const QImage before = Frame();
    const QPoint start = Pixel(from).toPoint();
    Mouse(QEvent::MouseMove, start, Qt::NoButton, Qt::NoButton);
    Mouse(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    for (int k = 1; k <= 5; ++k)
        Mouse(QEvent::MouseMove, Pixel(from + (to - from) * (0.2f * float(k))).toPoint(), Qt::NoButton,
              Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, Pixel(to).toPoint(), Qt::LeftButton, Qt::NoButton);
    ASSERT_NEAR((editor->pivot - to).Length(), 0.0f, 3.0f) << editor->pivot.x << ", " << editor->pivot.y;
    const QImage after = Frame();
    const auto around = [&](const Vector2& at) {
        return QRect(Pixel(at).toPoint() - QPoint(6, 6), QSize(13, 13));
    };
    EXPECT_GT(DifferingPixels(before.copy(around(to)), after.copy(around(to))), 5) << "drawn where dropped";
    EXPECT_GT(DifferingPixels(before.copy(around(from)), after.copy(around(from))), 5) << "gone from the centre";
}

// Wherever the view was, the fit command brings the pattern back to fill the
// window across with the margin on both sides.
TEST_F(View2DWidgetGL, FitCommandShowsThePatternAcrossTheWindow)
{
    ClickRectangle();
    editor->camera.SetEyePosition(Vector3(5000.0f, 4000.0f, 0.0f));
    editor->camera.halfWidth = 1000.0f;
    const QImage away = Frame();
    for (const Vector2& corner : corners) EXPECT_FALSE(QRectF(away.rect()).contains(Pixel(corner)));

    scene->OnPatternFitScreen();
    const QImage fitted = Frame();
    ExpectCornersDrawn(fitted, "fitted");
    // The 200 mm piece with 10 mm either side spans the width.
    const double width = fitted.width();
    EXPECT_NEAR(Pixel(corners[0]).x(), width * 10.0 / 220.0, 1.0);
    EXPECT_NEAR(Pixel(corners[1]).x(), width * 210.0 / 220.0, 1.0);
    EXPECT_NEAR(Pixel(centre).y(), fitted.height() / 2.0, 1.0);
    EXPECT_GT(DifferingPixels(away, fitted), 100);
}

// Hiding a selected seam line takes it off the window; undo brings it back.
TEST_F(View2DWidgetGL, AHiddenSeamLineLeavesTheWindowAndUndoBringsItBack)
{
    AddSquares(*editor, 2, "HideFabric");
    editor->seamCounter = 1;
    SewAcross();
    ASSERT_EQ(editor->seamLinePairs.size(), 1u) << messages.join('|').toStdString();
    SeamLinePair* pair = editor->seamLinePairs[0];
    // The pointer away from the outlines, the pair not selected.
    Mouse(QEvent::MouseMove, Pixel({-25, 120}).toPoint(), Qt::NoButton, Qt::NoButton);
    editor->DeselectEverything();

    // The seam's blue (palette entry 1, lighter where it is thin); the
    // outlines and the grid are grey.
    auto seamNear = [&](const QImage& image, const Vector2& at) {
        return AnyPixelNear(image, at, [&](const QPoint& p) {
            const QColor c = image.pixelColor(p);
            return c.blue() - c.red() > 50;
        });
    };
    const std::vector<Vector2> along{{-50, -25}, {-50, 0}, {-50, 25}, {0, -25}, {0, 0}, {0, 25}};
    auto expectDrawn = [&](bool drawn, const char* when) {
        SCOPED_TRACE(when);
        const QImage image = Frame();
        for (const Vector2& p : along) EXPECT_EQ(seamNear(image, p), drawn) << p.x << ", " << p.y;
    };
    expectDrawn(true, "sewn");
    pair->Select();
    scene->OnHideSeamLine();
    EXPECT_FALSE(pair->GetShow());
    editor->DeselectEverything();
    expectDrawn(false, "hidden");
    editor->Undo();
    EXPECT_TRUE(pair->GetShow());
    expectDrawn(true, "undone");
}

// Delete texture takes the colour textures off every used face of the
// selected patterns' fabrics as one step; other fabrics keep theirs.
TEST_F(View2DWidgetGL, DeleteTextureClearsTheFacesOfTheSelectedPatternsFabrics)
{
    const QString file = TexturePicture("weave.png");
    ASSERT_FALSE(file.isEmpty());
    AddSquares(*editor, 2, "Chosen");
    ASSERT_EQ(editor->patterns.size(), 2u);
    Fabric* chosen = editor->patterns[0]->GetFabric();
    auto* other = new Fabric(QStringLiteral("Other"));
    gLibrary.AddFabric(other, false);
    editor->patterns[1]->SetFabric(other);
    chosen->SetSeparateFace(true, 1);
    Material* faces[] = {chosen->GetMaterial(0), chosen->GetMaterial(1), other->GetMaterial(0)};
    ASSERT_NE(faces[0], faces[1]);
    std::vector<Texture*> textures;
    for (Material* m : faces) {
        ASSERT_TRUE(DocumentStore()->SetMaterialTextureFromFile(m, file));
        textures.push_back(m->FindTextureByType(0));
        ASSERT_NE(textures.back(), nullptr);
    }
    auto textured = [&] {
        return std::vector<bool>{faces[0]->FindTextureByType(0) == textures[0],
                                 faces[1]->FindTextureByType(0) == textures[1],
                                 faces[2]->FindTextureByType(0) == textures[2]};
    };
    const std::vector<bool> all{true, true, true}, deleted{false, false, true};

    editor->DeselectEverything();
    const size_t steps = editor->undoStack.size();
    scene->OnDeleteTexture();
    EXPECT_EQ(editor->undoStack.size(), steps);
    EXPECT_EQ(textured(), all);

    editor->patterns[0]->Select();
    scene->OnDeleteTexture();
    EXPECT_EQ(textured(), deleted);
    EXPECT_EQ(faces[0]->FindTextureByType(0), nullptr);
    ASSERT_EQ(editor->undoStack.size(), steps + 1);
    editor->Undo();
    EXPECT_EQ(textured(), all);
    editor->Redo();
    EXPECT_EQ(textured(), deleted);
}

// Flip texture mirrors the face texture of the selection's fabric once,
// also when both selected patterns share it, as one step that undo and redo
// exchange; an untextured selection records nothing.
TEST_F(View2DWidgetGL, FlipTextureMirrorsASharedFabricOnceAsOneStep)
{
    const QString file = TexturePicture("twill.png");
    ASSERT_FALSE(file.isEmpty());
    AddSquares(*editor, 2, "Shared");
    ASSERT_EQ(editor->patterns.size(), 2u);
    Pattern* a = editor->patterns[0];
    Pattern* b = editor->patterns[1];
    Fabric* shared = a->GetFabric();
    const size_t steps = editor->undoStack.size();
    for (Pattern* p : {a, b}) p->Select();
    scene->OnFlipTextureHorizontally();
    EXPECT_EQ(editor->undoStack.size(), steps) << "no texture yet";

    ASSERT_TRUE(DocumentStore()->SetMaterialTextureFromFile(shared->GetMaterial(0), file));
    const Vector2 size(120.0f, 80.0f);
    ASSERT_NE(shared->SetFaceTextureSize(0, size), nullptr);
    a->grainAngle = 725.5f; // restored by undo as 5.5
    auto expectSize = [&](const Vector2& expected, const char* when) {
        SCOPED_TRACE(when);
        const Vector2 got = shared->GetFaceTextureSize(0);
        EXPECT_FLOAT_EQ(got.x, expected.x);
        EXPECT_FLOAT_EQ(got.y, expected.y);
    };
    const struct {
        const char* name;
        void (QtView2D::*slot)();
        Vector2 flipped;
    } cases[] = {
        {"horizontally", &QtView2D::OnFlipTextureHorizontally, Vector2(-120.0f, 80.0f)},
        {"vertically", &QtView2D::OnFlipTextureVertically, Vector2(120.0f, -80.0f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = editor->currentUndoIndex;
        (scene->*c.slot)();
        expectSize(c.flipped, "flipped");
        ASSERT_EQ(editor->currentUndoIndex, before + 1);
        editor->Undo();
        expectSize(size, "undone");
        editor->Redo();
        expectSize(c.flipped, "redone");
        editor->Undo();
        expectSize(size, "undone again");
    }
    EXPECT_FLOAT_EQ(a->grainAngle, 5.5f);
}

// A topstitch band on the bottom side of the square: drawn at its offset
// inside the outline and nowhere else, and moved with the side when its
// corner is dragged.
TEST_F(View2DWidgetGL, AStitchBandLiesAlongTheOutlineAndFollowsADraggedCorner)
{
    AddSquares(*editor, 1, "BandFabric");
    Pattern* p = editor->patterns[0];
    StitchProperty stitch;
    stitch.offset = 20.0f;
    stitch.stitchThickness = 10.0f; // 15 to 25 mm inside the side
    stitch.length = 3;
    stitch.space = 1;
    ThickParametricLine line;
    line.Set(p, p->Lines[0], p->Lines[0], 0.2f, 0.8f, true);
    line.SetFlagA();
    line.CurrentRegions.push_back(new ThickRegion(&line, &stitch, 0, true));
    ASSERT_FALSE(line.CurrentRegions[0]->Pieces.empty());
    p->ThickLines.push_back(&line);
    editor->SetToolMode(7);

    // What the band adds to the picture: shown against hidden.
    const auto bandPixels = [&](const Vector2& at) {
        editor->showStitchLines = true;
        const QImage shown = Frame();
        editor->showStitchLines = false;
        const QImage hidden = Frame();
        const QPoint c = Pixel(at).toPoint();
        int differing = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const QPoint q = c + QPoint(dx, dy);
                if (!shown.rect().contains(q)) continue;
                const QColor a = shown.pixelColor(q), b = hidden.pixelColor(q);
                if (std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                              std::abs(a.blue() - b.blue())}) > 8)
                    ++differing;
            }
        return differing;
    };
    // The side runs from (-150, -50) to (-50, -50); the band's centre line
    // lies 20 mm above it.
    EXPECT_GT(bandPixels({-100, -30}), 0);
    EXPECT_EQ(bandPixels({-100, 0}), 0) << "inside the piece, off the band";
    EXPECT_EQ(bandPixels({-140, -30}), 0) << "beyond the stretch's start";

    // The corner goes 40 mm down: the side now rises from (-150, -90).
    const QPoint from = Pixel({-150, -50}).toPoint(), to = Pixel({-150, -90}).toPoint();
    Mouse(QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
    Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    const Vector2 a = TransformPoint2D(p->GetWorldMatrix(), p->Points[0]->position);
    const Vector2 b = TransformPoint2D(p->GetWorldMatrix(), p->Points[1]->position);
    ASSERT_LT(a.y, -60.0f) << "the corner moved";
    // At the stretch's middle, 20 mm inside the moved side.
    const Vector2 d = (b - a) / (b - a).Length();
    const Vector2 middle = (a + b) * 0.5f + Vector2(-d.y, d.x) * 20.0f;
    EXPECT_GT(bandPixels(middle), 0);
    EXPECT_EQ(bandPixels({-100, -30}), 0) << "the band left its old place";
    p->ThickLines.elements.clear();
}

// A seam sewn across the gap and given a sewing style of one stitch line:
// the seam line's band is drawn at the stitch's offset beside the sewn side,
// and neither in the middle of the pieces nor beyond the seam's ends.
TEST_F(View2DWidgetGL, ASeamLinesStitchBandIsDrawnBesideTheSewnSide)
{
    AddSquares(*editor, 2, "SeamBandFabric");
    SewAcross();
    ASSERT_EQ(editor->seamLinePairs.size(), 1u) << messages.join('|').toStdString();
    SeamLinePair* pair = editor->seamLinePairs[0];
    SeamLine& line = pair->firstLine;
    ASSERT_EQ(line.OwnerShape, editor->patterns[0]) << "the first line lies on the left square";
    SewingStyleProperty style;
    for (SewingStyleStitchProperty* s : style.multiStitch->stitches) s->used = false;
    SewingStyleStitchProperty& stitch = *style.multiStitch->stitches[0];
    stitch.used = true;
    stitch.lineCount = 1;
    stitch.offset = 20.0f;
    stitch.stitchThickness = 10.0f;
    stitch.length = 3;
    stitch.space = 1;
    style.seamAllowance->shown = false;
    line.SetSewingStyle(&style, true);
    ASSERT_FALSE(line.CurrentRegions.empty());
    ASSERT_FALSE(line.CurrentRegions[0]->Pieces.empty());
    editor->SetToolMode(7);

    // What the seam lines add to the picture: shown against hidden.
    const auto seamPixels = [&](const Vector2& at) {
        editor->show2DSeamLines = true;
        const QImage shown = Frame();
        editor->show2DSeamLines = false;
        const QImage hidden = Frame();
        editor->show2DSeamLines = true;
        const QPoint c = Pixel(at).toPoint();
        int differing = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const QPoint q = c + QPoint(dx, dy);
                if (!shown.rect().contains(q)) continue;
                const QColor a = shown.pixelColor(q), b = hidden.pixelColor(q);
                if (std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                              std::abs(a.blue() - b.blue())}) > 8)
                    ++differing;
            }
        return differing;
    };
    // The sewn side is x = -50 from y = -50 to 50; the band's centre line
    // runs 20 mm inside the left square.
    for (float y : {-20.0f, 0.0f, 20.0f}) {
        SCOPED_TRACE(y);
        EXPECT_GT(seamPixels({-70, y}), 0);
    }
    EXPECT_EQ(seamPixels({-30, 0}), 0) << "outside the left square";
    EXPECT_EQ(seamPixels({-110, 0}), 0) << "the middle of the left square";
    EXPECT_EQ(seamPixels({50, 0}), 0) << "the middle of the right square";
    EXPECT_EQ(seamPixels({-70, -75}), 0) << "below the seam's start";
    EXPECT_EQ(seamPixels({-70, 75}), 0) << "above the seam's end";

    // Without the style the band is gone.
    line.RetireRegions();
    line.ReleaseSewingStyle();
    EXPECT_EQ(seamPixels({-70, 0}), 0);
}
