// The pattern window's cloth tool with a real GL context: the hover pick
// (the 6-pixel reach, the crowded mesh, the fixed pin, the inactive piece,
// the tool drag) and the tool's drawing of the band, the selected
// particles and the hover mark, read back from an offscreen framebuffer.
#include <GL/glew.h>

#include "editor/PatternEditor.h"
#include "support/GLTestContext.h"
#include "support/PixelNear.h"
#include "tools/ClothToolGarment.h"
#include "tools/PatternWindowEditClothWindowAction.h"

#include <gtest/gtest.h>

#include <set>

using namespace Sartorine;

namespace {

using Tool = PatternWindowEditClothWindowAction;
constexpr int kClothViewSize = 200;

// Patterns around the origin at one millimetre per pixel: a, 2 x 2 cells of
// 60 mm from (-90, -90); dense, 2 x 2 cells of 10 mm from (40, 40).
class PatternClothToolGL : public VstTest::ClothToolGarment {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(context.IsValid()) << context.Error().toStdString();
        context.MakeCurrent();
        ClothToolGarment::SetUp();
        a = Grid(2, 2, 60.0f, Vector2(-90, -90));
        dense = Grid(2, 2, 10.0f, Vector2(40, 40));
        // The selection cells are drawn over the triangles about a vertex.
        a->BuildVertexTriangleLists();
        BuildCurrentGarment();
        gLibrary.actionMode3D = 13;
        Camera& camera = editor.camera;
        camera.SetViewport(0, 0, kClothViewSize, kClothViewSize);
        camera.projectionMode = ProjectionOrthoKeepWidth;
        camera.localMatrix = Matrix4();
        camera.halfWidth = camera.halfHeight = kClothViewSize / 2.0f;
    }
    // The frame as the pattern window sets it up, with the tool's drawing.
    QImage DrawTool(Tool& tool)
    {
        context.BeginFrame(Qt::white);
        editor.camera.ApplyProjection(true);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(editor.camera.localMatrix.Data());
        tool.Draw();
        return context.Grab();
    }
    // Pixel of a pattern point in a grab (top row first).
    static QColor At(const QImage& image, const Vector2& p)
    {
        return image.pixelColor(int(p.x) + kClothViewSize / 2,
                                kClothViewSize - 1 - (int(p.y) + kClothViewSize / 2));
    }

    VstTest::GLTestContext context{kClothViewSize, kClothViewSize};
    Pattern* a = nullptr;
    Pattern* dense = nullptr;
};

} // namespace

TEST_F(PatternClothToolGL, HoverTakesOnlyAnUnambiguousFreeParticleNearTheCursor)
{
    const Vector2 centre = a->Mesh2D::positions[4]; // (-30, -30)
    const struct Case {
        const char* name;
        Vector2 point;
        bool hover;
        Pattern* pattern;
        int vertex;
    } cases[] = {
        {"on the vertex", centre, true, a, 4},
        {"5 pixels off", centre + Vector2(5, 0), true, a, 4},
        {"7 pixels off", centre + Vector2(7, 0), false, nullptr, -1},
        {"the first vertex has no runner-up", a->Mesh2D::positions[0], true, a, 0},
        {"a runner-up within 20 pixels", dense->Mesh2D::positions[4], false, nullptr, -1},
        {"off every pattern", Vector2(80, -80), false, nullptr, -1},
    };
    Tool tool(false, Tool::SelectParticles, &editor.camera, &editor);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(tool.HoverParticle(c.point));
        EXPECT_EQ(tool.hover, c.hover);
        EXPECT_EQ(a->hoverFlag != 0, c.hover && c.pattern == a);
        EXPECT_EQ(dense->hoverFlag != 0, c.hover && c.pattern == dense);
        if (c.hover) EXPECT_EQ(c.pattern->hoveredVertex, c.vertex);
    }

    // A pin fixed to the body blocks the hover; a plain pin does not.
    cloth->CreatePinsForSelection({{cloth->IndexOfPattern(a), 4u}});
    ASSERT_TRUE(a->IsVertexPinned(4));
    EXPECT_TRUE(tool.HoverParticle(centre));
    EXPECT_TRUE(tool.hover) << "a pin that is not fixed";
    a->FindPinAtVertex(4)->attached = true;
    tool.HoverParticle(centre);
    EXPECT_FALSE(tool.hover) << "a fixed pin";
    EXPECT_FALSE(a->hoverFlag);

    // Neither during a tool drag nor over an inactive piece.
    tool.HoverParticle(a->Mesh2D::positions[0]);
    ASSERT_TRUE(tool.hover);
    HeldButtonState = ViewButtonLeft;
    HeldKeyState = 0;
    EXPECT_TRUE(tool.HoverParticle(a->Mesh2D::positions[0]));
    EXPECT_FALSE(tool.hover);
    HeldButtonState = 0;
    a->active = false;
    EXPECT_TRUE(tool.HoverParticle(a->Mesh2D::positions[0]));
    EXPECT_FALSE(tool.hover);
}

TEST_F(PatternClothToolGL, DrawsTheBandTheSelectionAndTheHoverMark)
{
    Tool tool(false, Tool::SelectParticles, &editor.camera, &editor);
    a->MarkParticles({8});
    int cursor = 0;
    bool flag = false;
    HeldButtonState = ViewButtonLeft;
    tool.band.Start(Vector2(-95.5f, 20.5f));
    tool.MouseMove(Vector2(-20.5f, 80.5f), true, 0, cursor, flag);
    HeldButtonState = 0;
    tool.HoverParticle(a->Mesh2D::positions[0]);
    ASSERT_TRUE(tool.hover);
    const QImage image = DrawTool(tool);

    // The hover mark: red over 10 pixels about vertex 0.
    const Vector2 v0 = a->Mesh2D::positions[0];
    EXPECT_TRUE(VstTest::PixelNear(At(image, v0 + Vector2(3, 3)), 255, 0, 0, 8));
    // The selected particle's cell is green.
    const QColor cell = At(image, a->Mesh2D::positions[8] + Vector2(-3, -3));
    EXPECT_GT(cell.green(), 150);
    EXPECT_LT(cell.red(), 120);
    // The band's edges in light and dark grey, none of the inside.
    int light = 0, dark = 0;
    for (int x = -90; x <= -26; ++x) {
        const QColor c = At(image, Vector2(float(x), 20.0f));
        if (VstTest::PixelNear(c, 204, 204, 204, 12)) ++light;
        if (VstTest::PixelNear(c, 51, 51, 51, 12)) ++dark;
    }
    EXPECT_GT(light, 20);
    EXPECT_GT(dark, 20);
    EXPECT_FALSE(VstTest::PixelNear(At(image, Vector2(-60, 50)), 204, 204, 204, 12));

    // Pin mode draws the band in the reds.
    Tool pin(false, Tool::PinParticles, &editor.camera, &editor);
    pin.band.Start(Vector2(-95.5f, 20.5f));
    pin.band.Drag(Vector2(-20.5f, 80.5f));
    const QImage pinned = DrawTool(pin);
    int red = 0;
    for (int x = -90; x <= -26; ++x) {
        const QColor c = At(pinned, Vector2(float(x), 20.0f));
        if (VstTest::PixelNear(c, 204, 0, 0, 12) || VstTest::PixelNear(c, 51, 0, 0, 12)) ++red;
    }
    EXPECT_GT(red, 50);
}
