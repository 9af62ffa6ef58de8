// The texture tool of modes 6 and 12 on the real 3D window under Xvfb: two
// 200 mm patterns cut from one striped fabric and a third from a plain one,
// flat in the xy plane, seen from 1 m in an 800 x 600 view; QTest mouse
// events, judged on the texture placement, the undo steps and the frames.
#include <GL/glew.h>

#include "support/GarmentSceneWindow.h"

#include "editor/GarmentStore.h"
#include "editor/PatternEditor.h"
#include "editor/UnReTransformTextureAndGrainLine.h"
#include "graphics/MatShape.h"
#include "graphics/Material.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/PrintTexture.h"
#include "scene/Camera.h"
#include "scene/DrawContext.h"
#include "support/TestSeams.h"
#include "tools/AvatarWindowEditTextureAction.h"
#include "view/QtView3D.h"
#include "view/View3DWidget.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QTest>

#include <cmath>

using namespace Sartorine;

namespace {

constexpr int kTexWidth = 800;
constexpr int kTexHeight = 600;
constexpr float kStripe = 100.0f; // mm of one repeat of the stripes

bool IsManipulatorRed(const QColor& c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; }

class TextureToolGL : public VstTest::GarmentSceneWindow {
protected:
    void SetUp() override
    {
        GarmentSceneWindow::SetUp();
        left = Grid(10, 10, 20.0f, Vector2(-330, -100));
        middle = Grid(10, 10, 20.0f, Vector2(-100, -100));
        plain = NewFabric("Plain");
        right = AddPattern(plain);
        MeshGrid(right, 10, 10, 20.0f, Vector2(130, -100));
        // Hung under the editor as its own additions are: the selected
        // siblings are the shapes a move or a turn changes.
        for (Pattern* p : {left, middle, right}) editor.AddChild(p);
        // An 80 mm print in the middle of the middle pattern, cut from its
        // mesh as a remesh cuts it.
        print = new PrintTexture(middle, 80.0f, 80.0f, Vector2(0, 0));
        editor.AddPrintTextureWithUndo(middle, print);
        editor.DeselectEverything();
        middle->MapAllStitchesToMesh({});
        OpenGarmentWindow(kTexWidth, kTexHeight);
        if (HasFatalFailure()) return;
        // Black and white stripes across x, made with the view's context.
        const QString picture = VstTest::MakeScratchFolder() + "/stripes.png";
        QImage stripes(16, 16, QImage::Format_RGB32);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) stripes.setPixelColor(x, y, x < 8 ? Qt::black : Qt::white);
        ASSERT_TRUE(stripes.save(picture));
        ASSERT_TRUE(DocumentStore()->SetMaterialTextureFromFile(fabric->GetMaterial(0), picture));
        fabric->SetFaceTextureSize(0, Vector2(kStripe, kStripe));
        for (Pattern* p : {left, middle}) {
            p->ComputeFaceTextureCoordinates(0);
            p->UpdateRenderTextureCoordinates();
        }
        fabric->ApplyToPatterns();
        ASSERT_TRUE(DocumentStore()->SetMaterialTextureFromFile(print->GetMaterial(0), picture));
        print->BindFrontTexture();
        editor.ClearUndoStack();
        LookFrom(1000.0f);
        scene->SetActionMode(6);
        tool = dynamic_cast<AvatarWindowEditTextureAction*>(scene->currentAction);
        ASSERT_NE(tool, nullptr);
        Frame();
    }
    void TearDown() override
    {
        for (Pattern* p : {left, middle, right})
            if (p) p->DetachFromParent();
        GarmentSceneWindow::TearDown();
    }
    void LookFrom(float z)
    {
        scene->camera->SetLocalMatrix(
            InvertRigidMatrix4(MakeLookAtMatrix(Vector3(0, 0, z), Vector3(), Vector3(0, 1, 0))));
        scene->camera->targetPoint = Vector3();
    }
    // The widget pixel (y from the top) of a world point.
    QPoint At(const Vector3& p) const
    {
        const Vector2 w = scene->camera->WorldToWindow(p);
        return QPoint(int(std::lround(w.x)), int(std::lround(kTexHeight - w.y)));
    }
    // One drag of the left button through the points.
    void Drag(QPoint from, std::initializer_list<QPoint> through)
    {
        Move(from);
        Press(Qt::LeftButton, from);
        QPoint last = from;
        for (const QPoint& p : through) Move(last = p);
        Release(Qt::LeftButton, last);
    }
    int RedNear(const QImage& image, QPoint at, int r) const
    {
        int n = 0;
        for (int y = at.y() - r; y <= at.y() + r; ++y)
            for (int x = at.x() - r; x <= at.x() + r; ++x)
                if (image.valid(x, y)) n += IsManipulatorRed(image.pixelColor(x, y));
        return n;
    }
    int Records() const
    {
        int n = 0;
        for (UnReFunction* r : editor.undoStack) n += dynamic_cast<UnReTransformTextureAndGrainLine*>(r) != nullptr;
        return n;
    }
    // Both textured patterns selected, the left one clicked last.
    void SelectBothFromTheLeft()
    {
        const QPoint a = At(Vector3(-230, 0, 0));
        Move(a);
        Press(Qt::LeftButton, a);
        Release(Qt::LeftButton, a);
        middle->Select();
        ASSERT_TRUE(left->IsSelected());
        ASSERT_TRUE(middle->IsSelected());
        ASSERT_NE(tool->manipulator.target, nullptr);
    }

    Pattern* left = nullptr;
    Pattern* middle = nullptr;
    Pattern* right = nullptr;
    Fabric* plain = nullptr;
    PrintTexture* print = nullptr;
    AvatarWindowEditTextureAction* tool = nullptr;
};

TEST_F(TextureToolGL, APressOnAPlainPatternShowsNothingAndRecordsNothing)
{
    const size_t steps = editor.undoStack.size();
    const QPoint c = At(Vector3(230, 0, 0));
    Drag(c, {c + QPoint(20, 0), c + QPoint(40, 0)});
    EXPECT_EQ(tool->manipulator.target, nullptr);
    EXPECT_EQ(Records(), 0);
    EXPECT_LE(editor.undoStack.size(), steps + 1); // at most its selection
    EXPECT_EQ(RedNear(Frame(), c, 100), 0);
    EXPECT_EQ(right->textureOffset.x, 0.0f);

    // On a textured one the manipulator shows; a click without a move
    // records no texture step.
    const QPoint a = At(Vector3(-230, 0, 0));
    Move(a);
    Press(Qt::LeftButton, a);
    Release(Qt::LeftButton, a);
    ASSERT_EQ(tool->manipulator.target, left);
    EXPECT_EQ(Records(), 0);
    const QImage shown = Frame();
    EXPECT_GT(RedNear(shown, a + QPoint(90, 0), 5), 0);  // east handle
    EXPECT_GT(RedNear(shown, a + QPoint(0, -45), 3), 0); // the up mark
    // Hovering shows the handles' cursors and the ring's.
    Move(a + QPoint(0, -90));
    EXPECT_EQ(scene->cursorKind, 6);
    Move(a + QPoint(90, 0));
    EXPECT_EQ(scene->cursorKind, 8);
    Move(a + QPoint(83, -34)); // on the ring, 22.5 degrees up
    EXPECT_EQ(scene->cursorKind, 3);
}

TEST_F(TextureToolGL, AClothDragShiftsEverySelectedTextureAlikeAndUndoPutsThemBack)
{
    SelectBothFromTheLeft();
    const Vector2 leftBefore = left->textureOffset, middleBefore = middle->textureOffset;
    const QPoint a = At(Vector3(-230, 0, 0));
    const QImage before = Frame();
    // Half a repeat to the right: the stripes under the cloth swap colours.
    const QPoint half = At(Vector3(-230 + kStripe / 2, 0, 0));
    Drag(a, {a + QPoint(10, 0), half});
    const Vector2 moved = left->textureOffset - leftBefore;
    EXPECT_NEAR(moved.x, kStripe / 2, 2.0f);
    EXPECT_NEAR(moved.y, 0.0f, 1.0f);
    const Vector2 movedToo = middle->textureOffset - middleBefore;
    EXPECT_NEAR(movedToo.x, moved.x, 1e-3f);
    EXPECT_NEAR(movedToo.y, moved.y, 1e-3f);
    EXPECT_EQ(right->textureOffset.x, 0.0f);
    EXPECT_EQ(Records(), 1);

    // A strip of the left pattern's picture: most of its pixels flipped
    // between black and white.
    const QImage after = Frame();
    int flipped = 0, compared = 0;
    for (int x = a.x() - 60; x <= a.x() + 60; ++x) {
        const int was = qGray(before.pixel(x, a.y() + 60)), now = qGray(after.pixel(x, a.y() + 60));
        if (std::abs(was - 128) < 60 || std::abs(now - 128) < 60) continue;
        ++compared;
        flipped += (was < 128) != (now < 128);
    }
    EXPECT_GT(compared, 40);
    EXPECT_GT(flipped, compared * 3 / 4);

    editor.Undo();
    EXPECT_EQ(left->textureOffset.x, leftBefore.x);
    EXPECT_EQ(left->textureOffset.y, leftBefore.y);
    EXPECT_EQ(middle->textureOffset.x, middleBefore.x);
    EXPECT_EQ(middle->textureOffset.y, middleBefore.y);
}

TEST_F(TextureToolGL, ARingDragTurnsTheTextureFromEitherSide)
{
    SelectBothFromTheLeft();
    const QPoint a = At(Vector3(-230, 0, 0));
    auto onRing = [&](float degrees) {
        const float r = degrees * 3.14159265f / 180.0f;
        return a + QPoint(int(std::lround(90 * std::cos(r))), -int(std::lround(90 * std::sin(r))));
    };
    Drag(onRing(22.5f), {onRing(37.5f), onRing(52.5f)});
    EXPECT_NEAR(left->grainAngle, 30.0f, 1.5f);
    EXPECT_NEAR(middle->grainAngle, left->grainAngle, 1e-3f);
    EXPECT_NEAR(tool->manipulator.screenAngle, 30.0f, 1.5f);
    EXPECT_EQ(Records(), 1);
    // The up mark followed the turn.
    const QImage turned = Frame();
    EXPECT_GT(RedNear(turned, onRing(120.0f) - (onRing(120.0f) - a) / 2, 3), 0);
    editor.Undo();
    EXPECT_EQ(left->grainAngle, 0.0f);
    EXPECT_EQ(middle->grainAngle, 0.0f);

    // From behind (looking along +z) the turn of the mouse still turns the
    // manipulator with it; the texture turns the other way round its axis.
    LookFrom(-1000.0f);
    Frame();
    const QPoint b = At(Vector3(-230, 0, 0));
    Move(b);
    Press(Qt::LeftButton, b);
    Release(Qt::LeftButton, b);
    ASSERT_NE(tool->manipulator.target, nullptr);
    EXPECT_GT(tool->manipulator.facing, 0.0f);
    const float start = tool->manipulator.screenAngle;
    auto onRingB = [&](float degrees) {
        const float r = degrees * 3.14159265f / 180.0f;
        return b + QPoint(int(std::lround(90 * std::cos(r))), -int(std::lround(90 * std::sin(r))));
    };
    Drag(onRingB(22.5f), {onRingB(37.5f), onRingB(52.5f)});
    EXPECT_NEAR(tool->manipulator.screenAngle - start, 30.0f, 1.5f);
    EXPECT_NEAR(FabricShape2D::ReduceGrainAngle(left->grainAngle), -30.0f, 1.5f);
}

TEST_F(TextureToolGL, AnEastHandleDragDoublesTheSharedWidthAnchoringEachPattern)
{
    SelectBothFromTheLeft();
    const QPoint a = At(Vector3(-230, 0, 0));
    const Vector3 centre = tool->manipulator.centre;
    const Vector2 leftBefore = left->textureOffset, middleBefore = middle->textureOffset;
    const Vector2 size = fabric->GetFaceTextureSize(0);
    const float middleCentre = middle->GetBoxCentre().x;
    // The texture x of a point of the plane, in repeats.
    auto repeats = [](float x, const Vector2& offset, float width) { return (x - offset.x) / width; };
    const float underCentre = repeats(centre.x, leftBefore, size.x);
    const float atMiddle = repeats(middleCentre, middleBefore, size.x);

    Drag(a + QPoint(90, 0), {a + QPoint(135, 0), a + QPoint(180, 0)});
    const Vector2 doubled = fabric->GetFaceTextureSize(0);
    EXPECT_NEAR(doubled.x, 2.0f * size.x, 0.03f * size.x);
    EXPECT_NEAR(doubled.y, size.y, 1e-3f);
    EXPECT_NEAR(repeats(centre.x, left->textureOffset, doubled.x), underCentre, 1e-3f);
    EXPECT_NEAR(repeats(middleCentre, middle->textureOffset, doubled.x), atMiddle, 1e-3f);
    EXPECT_EQ(Records(), 1);

    editor.Undo();
    EXPECT_EQ(fabric->GetFaceTextureSize(0).x, size.x);
    EXPECT_EQ(fabric->GetFaceTextureSize(0).y, size.y);
    EXPECT_EQ(left->textureOffset.x, leftBefore.x);
    EXPECT_EQ(middle->textureOffset.x, middleBefore.x);
    editor.Redo();
    EXPECT_NEAR(fabric->GetFaceTextureSize(0).x, doubled.x, 1e-4f);
}

TEST_F(TextureToolGL, AnEdgeOnPlaneOrAStrayHitTriangleMovesNothingWrong)
{
    SelectBothFromTheLeft();
    const QPoint a = At(Vector3(-230, 0, 0));
    const QPoint to = a + QPoint(40, 0);
    Vector3 eye, dir;
    AvatarWindowPickingBase::EyeRay(*scene->camera, Vector2(float(to.x()), float(to.y())), eye, dir);
    Move(a);
    Press(Qt::LeftButton, a);
    // The textured plane turned to hold the ray through the next point.
    tool->manipulator.axisU = dir;
    tool->manipulator.axisV = dir.Cross(Vector3(0, 1, 0));
    const Vector2 before = left->textureOffset;
    Move(to);
    EXPECT_EQ(left->textureOffset.x, before.x);
    EXPECT_EQ(left->textureOffset.y, before.y);
    Release(Qt::LeftButton, to);

    // A hit triangle past the mesh (below three times its triangle count)
    // pivots about the box centre instead of reading past the triangles.
    tool->manipulator.hitTriangle = int(3 * left->GetTriangleCount() - 1);
    const Vector2 pivot = tool->PivotOf(left, left);
    const Vector2 box = left->GetBoxCentre();
    EXPECT_EQ(pivot.x, box.x);
    EXPECT_EQ(pivot.y, box.y);
    tool->manipulator.hitTriangle = -2;
    EXPECT_EQ(tool->PivotOf(left, left).x, box.x);
}

TEST_F(TextureToolGL, APrintsRenderMeshStandsForThePrintOnItsPattern)
{
    MatMesh* mesh = print->GetMatShape(0);
    ASSERT_NE(mesh, nullptr);
    Pattern* owner = nullptr;
    EXPECT_EQ(AvatarWindowEditTextureAction::ItemOf(mesh, &owner), print);
    EXPECT_EQ(owner, middle);
    EXPECT_EQ(cloth->FindPatternByShape(mesh), middle);
    EXPECT_EQ(cloth->FindPatternByShape(middle->GetMatShape(0)), nullptr);
    // The print selected, a press on it would save the print's own entry.
    print->Select();
    tool->CaptureTextureStates(mesh);
    ASSERT_EQ(tool->savedOffsets.size(), 1u);
    EXPECT_EQ(tool->savedOffsets[0].x, print->textureOffset.x);
}

TEST_F(TextureToolGL, TheEditTextureCommandChoosesTheToolOnlyWhileItsActionIsCheckedAndEnabled)
{
    scene->SetActionMode(0);
    form.actionEdit_Texture_3D->setCheckable(true);
    form.actionEdit_Texture_3D->setEnabled(true);
    form.actionEdit_Texture_3D->setChecked(false);
    scene->OnEditTexture3D();
    EXPECT_EQ(Drawing().actionMode3D, 0);
    form.actionEdit_Texture_3D->setChecked(true);
    form.actionEdit_Texture_3D->setEnabled(false);
    scene->OnEditTexture3D();
    EXPECT_EQ(Drawing().actionMode3D, 0);
    form.actionEdit_Texture_3D->setEnabled(true);
    scene->OnEditTexture3D();
    EXPECT_EQ(Drawing().actionMode3D, 6);
    EXPECT_NE(dynamic_cast<AvatarWindowEditTextureAction*>(scene->currentAction), nullptr);
}

} // namespace
