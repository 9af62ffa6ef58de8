// The texture tool in the real pattern window: a click on a textured pattern
// shows the ring with its handles around the click, and a drag of the ring
// with the mouse turns the pattern's grain by the turn, as one undo step.
#include <GL/glew.h>

#include "core/DialogMessageBox.h"
#include "editor/GarmentStore.h"
#include "editor/PatternEditor.h"
#include "editor/UnReFunction.h"
#include "graphics/Material.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "support/PatternWindowBeside3D.h"
#include "support/PixelNear.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QTest>

#include <cmath>

using namespace Sartorine;

namespace {

class TextureToolWindow : public ::testing::Test, protected VstTest::PatternWindowBeside3D {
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
        Close();
    }
    // The widget pixel on the ring about the centre at the screen angle
    // (counter-clockwise; widget rows run down).
    static QPoint OnRing(const QPoint& centre, float degrees)
    {
        const float a = degrees * 0.017453292f;
        return centre + QPoint(int(std::lround(90.0f * std::cos(a))), -int(std::lround(90.0f * std::sin(a))));
    }

    // Some pixel within 2 of the place has the colour.
    static bool AnyNear(const QImage& image, const QPoint& at, int r, int g, int b)
    {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (VstTest::PixelNear(image.pixelColor(at + QPoint(dx, dy)), r, g, b, 30)) return true;
        return false;
    }

    QStringList messages;
};

TEST_F(TextureToolWindow, AClickShowsTheBoxAndADragOfItsRingTurnsTheGrain)
{
    // A 200 mm square about the origin, cut from a textured fabric.
    auto* fabric = new Fabric(QStringLiteral("Textured"));
    gLibrary.AddFabric(fabric, false);
    const QString picture = VstTest::MakeScratchFolder() + "/weave.png";
    QImage weave(8, 8, QImage::Format_RGB32);
    weave.fill(Qt::blue);
    ASSERT_TRUE(weave.save(picture));
    ASSERT_TRUE(DocumentStore()->SetMaterialTextureFromFile(fabric->GetMaterial(0), picture));
    PatternList list;
    list.push_back(new Pattern(std::vector<Vector2>{{-100, -100}, {100, -100}, {100, 100}, {-100, 100}}));
    list[0]->SetFabric(fabric);
    editor->AddPatternsWithUndo(list);
    editor->DeselectEverything();
    Pattern* pattern = editor->patterns[0];

    form.action_EditTexture->setChecked(true);
    scene->OnEditTexture();
    ASSERT_EQ(editor->toolMode, PatternEditor::EditTextureMode);
    const QPoint centre = Pixel(Vector2(0, 0)).toPoint();
    const QImage before = Frame();
    EXPECT_FALSE(AnyNear(before, centre + QPoint(90, 0), 255, 0, 0));

    QTest::mouseClick(view2D, Qt::LeftButton, Qt::NoModifier, centre);
    EXPECT_TRUE(pattern->IsSelected());
    const QImage shown = Frame();
    // Handle 2 to the right and handle 0 above: white centres, red rims.
    for (const QPoint& handle : {centre + QPoint(90, 0), centre + QPoint(0, -90)}) {
        EXPECT_TRUE(VstTest::PixelNear(shown.pixelColor(handle), 255, 255, 255, 30));
        EXPECT_TRUE(AnyNear(shown, handle, 255, 0, 0));
    }
    // The up line, red, over the pattern.
    EXPECT_TRUE(VstTest::PixelNear(shown.pixelColor(centre + QPoint(0, -45)), 255, 0, 0, 30));

    const size_t steps = editor->undoStack.size();
    const QPoint from = OnRing(centre, 22.5f), to = OnRing(centre, 52.5f);
    QTest::mousePress(view2D, Qt::LeftButton, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, to, view2D->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view2D, &move);
    QTest::mouseRelease(view2D, Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_NEAR(pattern->grainAngle, 30.0f, 1.5f);
    ASSERT_EQ(editor->undoStack.size(), steps + 1);
    EXPECT_STREQ(editor->undoStack.back()->ClassName(), "UnReTransformTextureAndGrainLine");
    // The shown box took the turn: handle 2 now stands 30 degrees up.
    const QImage turned = Frame();
    EXPECT_TRUE(AnyNear(turned, OnRing(centre, 30.0f), 255, 255, 255));
    EXPECT_FALSE(AnyNear(turned, centre + QPoint(90, 0), 255, 255, 255));
    editor->Undo();
    EXPECT_NEAR(pattern->grainAngle, 0.0f, 1e-4f);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

} // namespace
