#include <GL/glew.h>

// The pattern window's drawing of a pattern, read back from the test
// framebuffer: a 40 mm square meshed as a 2 x 2 grid from (12, 12), drawn
// one unit per pixel; the fill tints, a textured fill, the lock's grey and
// the link to the mirror twin.
#include "graphics/Material.h"
#include "graphics/Texture.h"
#include "pattern/pieces/EditingState.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/PatternList.h"
#include "pattern/pieces/Pattern.h"
#include "scene/Camera.h"
#include "support/DocumentFixture.h"
#include "support/GLTestContext.h"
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
        if (std::abs(got.red() - r) <= 3 && std::abs(got.green() - g) <= 3 && std::abs(got.blue() - b) <= 3)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "got (" << got.red() << ", " << got.green() << ", " << got.blue()
                                             << "), want (" << r << ", " << g << ", " << b << ")";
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

TEST_F(PatternDraw2D, TexturedFillShowsTheFrontTexture)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(QColor(0, 200, 0));
    const QString path = folder + "/green.png";
    ASSERT_TRUE(image.save(path, "PNG"));
    Texture* texture = gLibrary.AddTextureFromFile(path, QString());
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

} // namespace
