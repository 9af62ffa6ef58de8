// The texture box on screen: its own drawing at 1 mm a pixel (and zoomed)
// over a 256 x 256 framebuffer, and the pattern window's scene, which shows
// it over the selected pattern in the texture and grain-line tools only.
#include <GL/glew.h>

#include "core/Matrix4.h"
#include "editor/PatternEditor.h"
#include "editor/TextureEdit.h"
#include "graphics/Material.h"
#include "graphics/Texture.h"
#include "support/DocumentFixture.h"
#include "support/GLTestContext.h"
#include "support/PixelNear.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Sartorine;

namespace {

constexpr int kTextureViewSize = 256;

// Counts the pixels near the colour on a circle about a window point,
// sampled every 3 degrees between the two angles.
int CountOnCircle(const VstTest::GLTestContext& gl, float cx, float cy, float radius, float from,
                  float to, int r, int g, int b, int tolerance = 40)
{
    int count = 0;
    for (float a = from; a <= to; a += 3.0f) {
        const float t = a * 0.017453292f;
        const QColor got = gl.PixelAt(int(std::floor(cx + radius * std::cos(t))),
                                      int(std::floor(cy + radius * std::sin(t))));
        if (VstTest::PixelNear(got, r, g, b, tolerance)) ++count;
    }
    return count;
}

class TextureEditDrawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
        gl.MakeCurrent();
        editor.camera.localMatrix = Matrix4();
        editor.camera.projectionMode = ProjectionOrthoKeepWidth;
        editor.camera.viewport[2] = editor.camera.viewport[3] = kTextureViewSize;
        box.Initialize(&editor);
        box.Visible = true;
    }
    // The box centred on window pixel (138, 108) at the zoom (mm a pixel).
    void Draw(float mmPerPixel, int mode, bool reference)
    {
        editor.camera.halfWidth = editor.camera.halfHeight = kTextureViewSize / 2 * mmPerPixel;
        box.matrix.m[6] = 10.5f * mmPerPixel;
        box.matrix.m[7] = -19.5f * mmPerPixel;
        editor.toolMode = mode;
        gl.BeginFrame(Qt::black);
        box.Draw(reference);
        glFinish();
    }
    QColor Off(int dx, int dy) const { return gl.PixelAt(138 + dx, 108 + dy); }

    VstTest::GLTestContext gl{kTextureViewSize, kTextureViewSize};
    PatternEditor editor;
    TextureEdit box;
};

TEST_F(TextureEditDrawing, HandlesAndLinesLandAtTheirPixelsInEachStyle)
{
    struct Colour {
        int r, g, b;
    };
    constexpr Colour kRed{255, 0, 0}, kWhite{255, 255, 255}, kYellow{255, 255, 0},
        kGrey{128, 128, 128}, kArrow{191, 255, 0};
    struct Case {
        const char* what;
        int mode;
        bool reference;
        Colour top, upLine;
    };
    const Case cases[] = {
        {"texture tool", 11, false, kWhite, kRed},
        {"texture tool, reference", 11, true, kGrey, kYellow},
        {"grain line: the arrow point, the handles only circled", 37, false, kArrow, kRed},
        {"grain line, reference", 37, true, kArrow, kYellow},
    };
    for (float zoom : {1.0f, 0.5f, 3.0f}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << " at " << zoom << " mm a pixel");
            Draw(zoom, c.mode, c.reference);
            EXPECT_TRUE(VstTest::PixelNear(Off(0, 90), c.top.r, c.top.g, c.top.b, 4));
            EXPECT_TRUE(VstTest::PixelNear(Off(0, 45), c.upLine.r, c.upLine.g, c.upLine.b, 4));
            // Nothing between the ring and the cross.
            EXPECT_TRUE(VstTest::PixelNear(Off(30, 30), 0, 0, 0));
            if (c.mode == 11) {
                // The points' rims in the handle colour around the centres.
                EXPECT_TRUE(VstTest::PixelNear(Off(90, 0), c.top.r, c.top.g, c.top.b, 4));
                const Colour rim = c.reference ? kGrey : kRed;
                EXPECT_TRUE(VstTest::PixelNear(Off(92, 0), rim.r, rim.g, rim.b, 4));
                EXPECT_TRUE(VstTest::PixelNear(Off(67, 64), rim.r, rim.g, rim.b, 4));
                EXPECT_TRUE(VstTest::PixelNear(Off(94, 0), 0, 0, 0));
            } else {
                // No point at handle 2, only (in the normal style) a dashed
                // circle of 8 pixels about it; sampled off the ring and the
                // cross that pass through the handle.
                EXPECT_TRUE(VstTest::PixelNear(Off(93, 3), 0, 0, 0));
                const int circled =
                    CountOnCircle(gl, 228.5f, 108.5f, 8.0f, 20.0f, 70.0f, 153, 153, 153, 12) +
                    CountOnCircle(gl, 228.5f, 108.5f, 8.0f, 110.0f, 160.0f, 153, 153, 153, 12);
                if (c.reference)
                    EXPECT_EQ(circled, 0);
                else
                    EXPECT_GT(circled, 4);
            }
            // The dashed ring in its colour.
            const Colour dashed = c.reference ? kGrey : c.mode == 37 ? Colour{255, 204, 77} : kYellow;
            EXPECT_GT(CountOnCircle(gl, 138.5f, 108.5f, 90.0f, 10.0f, 80.0f, dashed.r, dashed.g, dashed.b), 3);
        }
    }
}

TEST_F(TextureEditDrawing, TurnedAndScaledTheHandlesMoveWithTheBox)
{
    box.angle = 90.0f;
    box.scaleX = 2.0f / 3.0f; // the box's own x, upright after the turn
    Draw(1.0f, 11, false);
    // Handle 0 turned to the left; handle 2 turned up and pulled in to 60.
    EXPECT_TRUE(VstTest::PixelNear(Off(-90, 0), 255, 255, 255, 4));
    EXPECT_TRUE(VstTest::PixelNear(Off(0, 60), 255, 255, 255, 4));
    EXPECT_TRUE(VstTest::PixelNear(Off(0, 90), 0, 0, 0));
    EXPECT_TRUE(VstTest::PixelNear(Off(-45, 0), 255, 0, 0, 4));
}

TEST_F(TextureEditDrawing, AHiddenBoxDrawsNothing)
{
    box.Visible = false;
    Draw(1.0f, 11, false);
    const QImage image = gl.Grab();
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            ASSERT_EQ(qGray(image.pixel(x, y)), 0) << x << ", " << y;
}

// The scene of the pattern window at 1 mm a pixel about the origin.
class TextureToolScene : public VstTest::Document {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
        gl.MakeCurrent();
        Document::SetUp();
        editor.camera.localMatrix = Matrix4();
        editor.camera.halfWidth = kTextureViewSize / 2;
        fabric = NewFabric("Twill");
        pattern = new Pattern(std::vector<Vector2>{{-40, -40}, {40, -40}, {40, 40}, {-40, 40}});
        pattern->SetFabric(fabric);
        gLibrary.patterns.push_back(pattern);
        editor.patterns.push_back(pattern);
        pattern->UpdateAll();
        // The shown box stands where a press put it; its centre lands on
        // window pixel (138, 108).
        editor.textureGizmo.matrix.m[6] = 10.5f;
        editor.textureGizmo.matrix.m[7] = -19.5f;
    }
    void GiveTexture()
    {
        auto* texture = new Texture;
        texture->Reset();
        gLibrary.textures.push_back(texture);
        fabric->front->SetTextureOfType(texture, 0);
    }
    // The tool's start drops the pick: the pattern is picked after it.
    bool BoxShown(int mode, Shape2D* picked)
    {
        editor.SetToolMode(mode);
        editor.pickedShape = picked;
        gl.BeginFrame(Qt::black);
        editor.DrawBackground(kTextureViewSize, kTextureViewSize);
        glFinish();
        // The white centre and red rim of handle 2.
        return VstTest::PixelNear(gl.PixelAt(228, 108), 255, 255, 255, 4) &&
               VstTest::PixelNear(gl.PixelAt(230, 108), 255, 0, 0, 4);
    }

    VstTest::GLTestContext gl{kTextureViewSize, kTextureViewSize};
    Fabric* fabric = nullptr;
    Pattern* pattern = nullptr;
};

TEST_F(TextureToolScene, TheBoxShowsOverATexturedSelectedPatternInTheTextureTool)
{
    EXPECT_FALSE(BoxShown(11, nullptr)) << "nothing selected";
    EXPECT_FALSE(BoxShown(11, pattern)) << "the fabric has no texture";
    GiveTexture();
    EXPECT_TRUE(BoxShown(11, pattern));
    // Its up line lies over the pattern's fill.
    EXPECT_TRUE(VstTest::PixelNear(gl.PixelAt(138, 153), 255, 0, 0, 4));
    EXPECT_FALSE(BoxShown(7, pattern)) << "another tool";
}

TEST_F(TextureToolScene, TheGrainLineToolShowsItForAnyFabricShape)
{
    EXPECT_FALSE(BoxShown(37, pattern));
    // Without a texture: the arrow point at handle 0.
    EXPECT_TRUE(VstTest::PixelNear(gl.PixelAt(138, 198), 191, 255, 0, 4));
}

} // namespace
