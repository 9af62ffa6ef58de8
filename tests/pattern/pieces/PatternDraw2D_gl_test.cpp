#include <GL/glew.h>

// The pattern window's drawing of a pattern, read back from the test
// framebuffer: a 40 mm square meshed as a 2 x 2 grid from (12, 12), drawn
// one unit per pixel; the fill tints, a textured fill, the lock's grey and
// the link to the mirror twin; a piece made from a model draws nothing.
#include "graphics/Material.h"
#include "graphics/Texture.h"
#include "pattern/pieces/CurvedPattern.h"
#include "pattern/pieces/EditingState.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/PatternList.h"
#include "pattern/pieces/PrintTexture.h"
#include "pattern/pieces/Pattern.h"
#include "scene/Camera.h"
#include "support/DocumentFixture.h"
#include "support/GLTestContext.h"
#include "support/PixelNear.h"
#include "support/PatternGrid.h"
#include "support/TestSeams.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using namespace Sartorine;

namespace {

class PatternDraw2D : public VstTest::Document {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
        gl.MakeCurrent();
        Document::SetUp();
        folder = VstTest::MakeScratchFolder();
        fabric = NewFabric("DrawFabric");
        pattern = Square(Vector2(12, 12));
    }

    Pattern* Square(const Vector2& corner)
    {
        auto* p = new Pattern({Vector2(0, 0), Vector2(40, 0), Vector2(40, 40), Vector2(0, 40)});
        p->SetFabric(fabric);
        gLibrary.patterns.push_back(p);
        // The outline is built about its centre: put that at the square's.
        p->matrix(0, 2) = corner.x + 20.0f;
        p->matrix(1, 2) = corner.y + 20.0f;
        VstTest::MakePatternGrid(*p, 2, 2, 20.0f, corner);
        return p;
    }
    void Frame(int flags, bool sync = false)
    {
        gl.BeginFrame(Qt::white);
        pattern->Draw(flags, sync, 0, camera);
        glFinish();
    }
    static ::testing::AssertionResult Near(const QColor& got, int r, int g, int b)
    {
        return VstTest::PixelNear(got, r, g, b);
    }
    // A library texture of one colour, read from a small picture file.
    Texture* SolidTexture(const QString& name, const QColor& colour)
    {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = folder + "/" + name + ".png";
        if (!image.save(path, "PNG")) return nullptr;
        return gLibrary.AddTextureFromFile(path, QString());
    }
    // A one-pixel line on the boundary between two rows lands on either.
    ::testing::AssertionResult RowsNear(int x, int y, int r, int g, int b)
    {
        if (Near(gl.PixelAt(x, y - 1), r, g, b)) return ::testing::AssertionSuccess();
        return Near(gl.PixelAt(x, y), r, g, b);
    }

    VstTest::GLTestContext gl{64, 64};
    QString folder;
    Fabric* fabric = nullptr;
    Pattern* pattern = nullptr;
    Camera camera;
    GarmentLink* const someController = reinterpret_cast<GarmentLink*>(this);
};

TEST_F(PatternDraw2D, FillTintsBySyncControllerUpdateLevelAndLock)
{
    struct Case {
        const char* name;
        bool sync, controller, locked;
        int level;
        int r, g, b;
    } cases[] = {
        {"plain", false, true, false, 6, 77, 0, 0},
        {"synchronised", true, true, false, 6, 0, 0, 77},
        {"no controller", true, false, false, 6, 77, 0, 0},
        {"update pending", true, true, false, 7, 77, 0, 0},
        {"locked", true, true, true, 6, 153, 153, 153},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pattern->clothController = c.controller ? someController : nullptr;
        pattern->Locked = c.locked;
        pattern->UpdateLevel = c.level;
        Frame(0, c.sync);
        // Inside a triangle, off the outline and the mesh lines.
        EXPECT_TRUE(Near(gl.PixelAt(27, 20), c.r, c.g, c.b));
        EXPECT_TRUE(Near(gl.PixelAt(4, 4), 255, 255, 255));
    }
    pattern->clothController = nullptr;
    // An invisible pattern draws nothing.
    pattern->Visible = false;
    Frame(0);
    EXPECT_TRUE(Near(gl.PixelAt(27, 20), 255, 255, 255));
}

// The pattern window's list draws a piece made from a model not at all, even
// with the plain square's outline and mesh.
TEST_F(PatternDraw2D, ACurvedPieceDrawsNothingInThePatternWindow)
{
    auto* curved = new CurvedPattern;
    curved->InitFromPointsStraight({Vector2(0, 0), Vector2(40, 0), Vector2(40, 40), Vector2(0, 40)},
                                   nullptr, true, false, true);
    curved->SetFabric(fabric);
    gLibrary.patterns.push_back(curved);
    curved->matrix(0, 2) = pattern->matrix(0, 2);
    curved->matrix(1, 2) = pattern->matrix(1, 2);
    VstTest::MakePatternGrid(*curved, 2, 2, 20.0f, Vector2(12, 12));
    for (Pattern* p : {pattern, static_cast<Pattern*>(curved)}) {
        const bool plain = p == pattern;
        SCOPED_TRACE(plain ? "plain" : "curved");
        PatternList list;
        list.push_back(p);
        gl.BeginFrame(Qt::white);
        list.Draw2D(0, false, 0, camera);
        glFinish();
        list.Clear(false);
        int drawn = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) drawn += !Near(gl.PixelAt(x, y), 255, 255, 255);
        if (plain) {
            EXPECT_TRUE(Near(gl.PixelAt(27, 20), 77, 0, 0));
            EXPECT_GT(drawn, 1000);
        } else {
            EXPECT_EQ(drawn, 0);
        }
    }
}

TEST_F(PatternDraw2D, TexturedFillShowsTheFrontTexture)
{
    Texture* texture = SolidTexture("green", QColor(0, 200, 0));
    ASSERT_NE(texture, nullptr);
    // Without a texture the textured flag still tints.
    Frame(1);
    EXPECT_TRUE(Near(gl.PixelAt(27, 20), 77, 0, 0));
    fabric->GetMaterial(0)->SetTextureOfType(texture, 0);
    ASSERT_EQ(pattern->FrontTexture(), texture);
    pattern->ComputeFaceTextureCoordinates(0);
    Frame(1);
    EXPECT_TRUE(Near(gl.PixelAt(27, 20), 0, 200, 0));
    // Without a mesh the texture covers the outline box.
    pattern->Mesh2D::triangles.clear();
    pattern->Mesh2D::triangleCount = 0;
    Frame(1);
    EXPECT_TRUE(Near(gl.PixelAt(27, 20), 0, 200, 0));
    EXPECT_TRUE(Near(gl.PixelAt(4, 4), 255, 255, 255));
}

// The grain angle and the texture's place turn and move the picture on the
// piece, never the piece: each textured piece drawn at its own place, and the
// model-view matrix left as it was for what is drawn after it.
TEST_F(PatternDraw2D, TheGrainAngleTurnsTheTextureNotThePiece)
{
    Texture* texture = SolidTexture("grain", QColor(0, 200, 0));
    ASSERT_NE(texture, nullptr);
    fabric->GetMaterial(0)->SetTextureOfType(texture, 0);
    pattern->ComputeFaceTextureCoordinates(0);
    const struct {
        float grain;
        Vector2 offset;
    } cases[] = {{0.0f, Vector2(0, 0)}, {40.0f, Vector2(0, 0)}, {15.0f, Vector2(6, -4)}, {-90.0f, Vector2(3, 3)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.grain);
        pattern->grainAngle = c.grain;
        pattern->textureOffset = c.offset;
        gl.BeginFrame(Qt::white);
        GLfloat before[16], after[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, before);
        pattern->Draw(1, false, 0, camera);
        glGetFloatv(GL_MODELVIEW_MATRIX, after);
        glFinish();
        for (int i = 0; i < 16; ++i) EXPECT_EQ(after[i], before[i]) << "model-view entry " << i;
        // Inside the square near each corner, and beside each side.
        for (const QPoint& in : {QPoint(16, 16), QPoint(48, 16), QPoint(16, 48), QPoint(48, 48), QPoint(27, 20)})
            EXPECT_TRUE(Near(gl.PixelAt(in.x(), in.y()), 0, 200, 0)) << in.x() << "," << in.y();
        for (const QPoint& out : {QPoint(6, 32), QPoint(58, 32), QPoint(32, 6), QPoint(32, 58)})
            EXPECT_TRUE(Near(gl.PixelAt(out.x(), out.y()), 255, 255, 255)) << out.x() << "," << out.y();
    }
}

TEST_F(PatternDraw2D, GrainRotationKeepsItsSign)
{
    struct Case {
        float grain, rotation;
    } cases[] = {{0, 0}, {370, 10}, {-370, -10}, {-10, -10}, {720, 0}, {359, 359}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(Pattern::TextureRotation(c.grain), c.rotation) << c.grain;
}

TEST_F(PatternDraw2D, MirrorTwinLinkAndPickedFace)
{
    Pattern* twin = Square(Vector2(100, 12));
    pattern->twinId = twin->id;
    ASSERT_NE(Editing(), nullptr);
    PatternList& listed = Editing()->EditedPatterns();
    const bool owns = listed.ownsElements;
    listed.ownsElements = false;
    listed.push_back(pattern);
    // A twin that is not in the garment is none.
    EXPECT_EQ(pattern->GetSymmetricTwin(), nullptr);
    listed.push_back(twin);
    ASSERT_EQ(pattern->GetSymmetricTwin(), twin);
    gl.BeginFrame(Qt::white);
    pattern->DrawSymmetryLink(Vector3(0, 0, 1), Vector3(1, 0, 0));
    glFinish();
    // The grown box reaches 50 mm past the outline on every side; the link
    // runs from the twin's centre along y = 32.
    EXPECT_TRUE(Near(gl.PixelAt(2, 60), 0, 0, 255));
    EXPECT_TRUE(Near(gl.PixelAt(45, 32), 255, 0, 0));
    listed.Remove(twin);
    listed.Remove(pattern);
    listed.ownsElements = owns;
    // Without a twin nothing is drawn.
    pattern->twinId = 0;
    EXPECT_EQ(pattern->GetSymmetricTwin(), nullptr);
    gl.BeginFrame(Qt::white);
    pattern->DrawSymmetryLink(Vector3(0, 0, 1), Vector3(1, 0, 0));
    glFinish();
    EXPECT_TRUE(Near(gl.PixelAt(2, 60), 255, 255, 255));

    // Triangle 0 of the first cell: (12, 12), (32, 12), (32, 32).
    pattern->pickedFace = 0;
    pattern->pickedPoint[0] = 0.5f;
    pattern->pickedPoint[1] = 0.25f;
    for (bool selected : {false, true}) {
        SCOPED_TRACE(selected);
        pattern->selected = selected;
        gl.BeginFrame(Qt::white);
        pattern->DrawPickedFace();
        glFinish();
        const int blue = selected ? 0 : 255;
        EXPECT_TRUE(Near(gl.PixelAt(27, 17), blue, blue, 255));
    }
}

TEST_F(PatternDraw2D, OutlinesOnTheClothAndTheirHighlight)
{
    const std::vector<std::vector<uint32_t>> outline = {{0, 1, 2}, {2, 5, 8}, {8, 7, 6}, {6, 3, 0}};
    ASSERT_EQ(pattern->Lines.size(), outline.size());
    for (size_t i = 0; i < outline.size(); ++i) pattern->Lines[i]->meshVertices = outline[i];
    gl.BeginFrame(Qt::black);
    glColor3f(1.0f, 1.0f, 1.0f);
    pattern->DrawOutlines3D();
    glFinish();
    EXPECT_TRUE(RowsNear(22, 12, 255, 255, 255));
    EXPECT_TRUE(Near(gl.PixelAt(27, 20), 0, 0, 0));

    struct Case {
        const char* name;
        bool selected, force, fabricSelected;
        int r, g, b;
    } cases[] = {
        {"unselected", false, false, false, 0, 0, 0},
        {"selected", true, false, false, 255, 255, 0},
        {"forced", false, true, false, 255, 255, 0},
        {"fabric selected", false, false, true, 255, 0, 127},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pattern->selected = c.selected;
        fabric->selected = c.fabricSelected;
        gl.BeginFrame(Qt::black);
        pattern->DrawSelectionOutline3D(c.force);
        glFinish();
        EXPECT_TRUE(Near(gl.PixelAt(52, 30), c.r, c.g, c.b));
    }
    fabric->selected = false;
}

TEST_F(PatternDraw2D, OutlineOnTheFabricInThePlacementFrame)
{
    pattern->textureOffset = Vector2(5, 0);
    std::vector<Vector2> outline;
    pattern->CollectFabricOutline(outline);
    ASSERT_EQ(outline.size(), 8u); // four straight lines, two ends each
    // The world corner (12, 12) less the pattern's translation and the
    // texture origin.
    EXPECT_NEAR(outline[0].x, -25.0f, 1e-4f);
    EXPECT_NEAR(outline[0].y, -20.0f, 1e-4f);

    struct Case {
        bool selected, hovered;
        int r, g, b;
    } cases[] = {{true, false, 230, 26, 26}, {false, true, 0, 204, 230}, {false, false, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected ? "selected" : c.hovered ? "hovered" : "plain");
        pattern->selected = c.selected;
        pattern->HoverHighlight = c.hovered;
        gl.BeginFrame(Qt::white);
        glTranslatef(37.0f, 32.0f, 0.0f);
        pattern->DrawOnFabric();
        glFinish();
        EXPECT_TRUE(RowsNear(22, 12, c.r, c.g, c.b));
        EXPECT_TRUE(Near(gl.PixelAt(27, 20), 255, 255, 255));
    }
}

TEST_F(PatternDraw2D, PrintImageOverATintedPattern)
{
    Texture* texture = SolidTexture("blue", QColor(0, 0, 220));
    ASSERT_NE(texture, nullptr);
    // A 10 x 10 print centred at (22, 22), in the pattern's first cell.
    pattern->printTextures = std::make_unique<PrintTextureList>(true);
    auto* print = new PrintTexture(pattern, 10.0f, 10.0f, Vector2(22, 22));
    // Its own private fabric carries the image.
    ASSERT_NE(print->GetMaterial(0), nullptr);
    print->GetMaterial(0)->SetTextureOfType(texture, 0);
    pattern->AddChild(print);
    pattern->printTextures->push_back(print);
    for (int flags : {0, 1}) {
        SCOPED_TRACE(flags);
        Frame(flags);
        // The image only when textured; the pattern's own fabric has none.
        if (flags) EXPECT_TRUE(Near(gl.PixelAt(22, 22), 0, 0, 220));
        else EXPECT_TRUE(Near(gl.PixelAt(22, 22), 77, 0, 0));
        EXPECT_TRUE(Near(gl.PixelAt(40, 40), 77, 0, 0));
    }
}

} // namespace
