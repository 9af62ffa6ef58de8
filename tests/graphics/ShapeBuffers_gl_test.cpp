#include <GL/glew.h>

#include "graphics/Image.h"
#include "graphics/ResourceLibrary.h"
#include "graphics/ShapeBuffers.h"
#include "graphics/Source.h"
#include "graphics/Texture.h"
#include "support/GLTestContext.h"

#include "RenderShapeFixture.h"

#include <cmath>
#include <memory>
#include <vector>

using namespace Sartorine;

namespace {

// Uploads since a starting point, by kind.
struct UploadsSince {
    BufferUploads start = ShapeBuffers::Uploads();
    BufferUploads Now() const
    {
        const BufferUploads& u = ShapeBuffers::Uploads();
        BufferUploads d;
        d.positions = u.positions - start.positions;
        d.normals = u.normals - start.normals;
        d.colors = u.colors - start.colors;
        d.texCoords = u.texCoords - start.texCoords;
        d.indices = u.indices - start.indices;
        return d;
    }
};

class ShapeBuffersGL : public VstTest::RenderShapes {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl->IsValid()) << gl->Error().toStdString();
        gl->MakeCurrent();
        RenderShapes::SetUp();
        ASSERT_TRUE(ShapeBuffers::BuffersEnabled());
    }
    void TearDown() override
    {
        ShapeBuffers::SetBuffersEnabled(true);
        RenderShapes::TearDown();
    }

    // A triangle over most of the 32 x 32 frame, drawn lit by one light
    // along +z in a flat colour of its material.
    MatShape* FrameTriangle()
    {
        MatShape* s = NewMatShape(NewShape({0, 0, 0, 64, 0, 0, 0, 64, 0}, {{0, 1, 2}}));
        Material& m = *s->meshes[0]->material;
        m.ambient = m.specular = m.emission = Vec4{0, 0, 0, 1};
        m.diffuse = Vec4{1, 0.5f, 0.25f, 1};
        m.transparencyMode = 0;
        return s;
    }

    QImage DrawFrame(MatShape& s)
    {
        gl->BeginFrame(Qt::black);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        const float none[4] = {0, 0, 0, 1}, white[4] = {1, 1, 1, 1}, along[4] = {0, 0, 1, 0};
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
        glLightfv(GL_LIGHT0, GL_AMBIENT, none);
        glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
        glLightfv(GL_LIGHT0, GL_SPECULAR, none);
        glLightfv(GL_LIGHT0, GL_POSITION, along);
        s.Draw(PassOpaque, nullptr);
        glFinish();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        return gl->Grab();
    }

    bool Lit(const QImage& frame, int x, int y) const
    {
        return frame.pixelColor(x, frame.height() - 1 - y).red() > 128;
    }

    std::unique_ptr<VstTest::GLTestContext> gl = std::make_unique<VstTest::GLTestContext>(32, 32);
};

TEST_F(ShapeBuffersGL, FirstFrameUploadsEveryArrayAndAPausedFrameNothing)
{
    MatShape* s = FrameTriangle();
    UploadsSince first;
    const QImage a = DrawFrame(*s);
    const BufferUploads made = first.Now();
    EXPECT_EQ(made.positions, 1u);
    EXPECT_EQ(made.normals, 1u);
    EXPECT_EQ(made.texCoords, 1u);
    EXPECT_EQ(made.indices, 1u);
    EXPECT_TRUE(Lit(a, 4, 4));

    // Nothing changed: the same picture from the buffers as they are, over
    // every pass the frame draws.
    UploadsSince paused;
    const QImage b = DrawFrame(*s);
    s->Draw(PassTransparent, nullptr);
    s->Draw(PassShadowDepth, nullptr);
    s->DrawPlainGeometry(false);
    EXPECT_EQ(paused.Now().Total(), 0u);
    EXPECT_EQ(a, b);
}

TEST_F(ShapeBuffersGL, MovedVerticesUploadWhatTheWriterChanged)
{
    struct Case {
        const char* label;
        bool withNormals; // the skinning writes normals, the render update not
        uint64_t normals;
    };
    for (const Case& c : {Case{"positions", false, 0}, Case{"positions and normals", true, 1}}) {
        SCOPED_TRACE(c.label);
        MatShape* s = FrameTriangle();
        ASSERT_TRUE(Lit(DrawFrame(*s), 20, 4));
        // The second corner pulled in from x = 64 to x = 8.
        const std::vector<float> moved = {0, 0, 0, 8, 0, 0, 0, 64, 0};
        const std::vector<float> normals = {0, 0, 1, 0, 0, 1, 0, 0, 1};
        UploadsSince since;
        s->shape->CopySkinnedVertices(moved.data(), c.withNormals ? normals.data() : nullptr);
        const QImage frame = DrawFrame(*s);
        const BufferUploads u = since.Now();
        EXPECT_EQ(u.positions, 1u);
        EXPECT_EQ(u.normals, c.normals);
        EXPECT_EQ(u.texCoords + u.indices + u.colors, 0u);
        EXPECT_TRUE(Lit(frame, 2, 4));
        EXPECT_FALSE(Lit(frame, 20, 4));
        EXPECT_FALSE(Lit(frame, 12, 12));
    }
}

TEST_F(ShapeBuffersGL, RebuiltIndicesUploadIndicesOnly)
{
    // Four corners: the first triangle covers the lower left, the second
    // the upper right half of the frame.
    MatShape* s = NewMatShape(NewShape({0, 0, 0, 32, 0, 0, 0, 32, 0, 32, 32, 0}, {{0, 1, 2}}));
    // Lit by emission: the fourth corner has no normal yet.
    Material& m = *s->meshes[0]->material;
    m.ambient = m.specular = m.diffuse = Vec4{0, 0, 0, 1};
    m.emission = Vec4{1, 1, 1, 1};
    ASSERT_TRUE(Lit(DrawFrame(*s), 2, 2));

    IndexedMesh& mesh = *s->shape->meshes[0];
    const uint32_t other[3] = {1, 3, 2};
    std::copy(other, other + 3, mesh.positionIndices);
    s->shape->NoteTopologyChanged();
    UploadsSince since;
    const QImage frame = DrawFrame(*s);
    const BufferUploads u = since.Now();
    EXPECT_EQ(u.indices, 1u);
    EXPECT_EQ(u.positions + u.normals, 0u);
    EXPECT_FALSE(Lit(frame, 2, 2));
    EXPECT_TRUE(Lit(frame, 29, 29));
}

TEST_F(ShapeBuffersGL, ATextureDragUploadsTheTextureCoordinatesAlone)
{
    // A pattern shape of two meshes (lower left, upper right half) textured
    // with a picture red on its left half and green on its right (blue,
    // green, red bytes), the first mesh's pairs at first in the red half.
    MatShape* s = NewMatShape(NewShape({0, 0, 0, 32, 0, 0, 0, 32, 0, 32, 32, 0}, {{0, 1, 2}, {1, 3, 2}}), true);
    const unsigned char pixels[6] = {0, 0, 255, 0, 255, 0};
    auto* image = new Image;
    Resources().images.push_back(image);
    image->textureName = Image::UploadTexture(pixels, 2, 1, false);
    image->bitsPerPixel = 24;
    auto* texture = new Texture;
    Resources().textures.push_back(texture);
    texture->SetImage(image);
    texture->type = 1;
    for (MatMesh* mesh : s->meshes) {
        Material& m = *mesh->material;
        m.ambient = m.specular = m.emission = Vec4{0, 0, 0, 1};
        m.diffuse = Vec4{1, 1, 1, 1};
        mesh->AddTexture(texture);
    }
    s->RebuildTextureSlots();
    std::vector<float> uv = {0.25f, 0.5f, 0.25f, 0.5f, 0.25f, 0.5f, 0.25f, 0.5f};
    const uint32_t corners[3] = {0, 1, 2};
    s->meshes[0]->SetTextureCoordinates(3, uv.data(), corners, 1, 0);
    const auto red = [&](const QImage& f, int x, int y) {
        const QColor c = f.pixelColor(x, f.height() - 1 - y);
        return c.red() > 128 && c.green() < 64;
    };
    const auto green = [&](const QImage& f, int x, int y) {
        const QColor c = f.pixelColor(x, f.height() - 1 - y);
        return c.green() > 128 && c.red() < 64;
    };
    const QImage before = DrawFrame(*s);
    ASSERT_TRUE(red(before, 4, 4));

    // The first mesh's pairs moved into the green half, as a drag of the
    // texture's scale or offset writes them, move after move.
    for (float u : {0.7f, 0.75f}) {
        SCOPED_TRACE(u);
        for (size_t k = 0; k < uv.size(); k += 2) uv[k] = u;
        UploadsSince since;
        s->meshes[0]->SetTextureCoordinates(3, uv.data(), corners, 1, 0);
        const QImage frame = DrawFrame(*s);
        const BufferUploads made = since.Now();
        EXPECT_EQ(made.texCoords, 1u);
        EXPECT_EQ(made.indices + made.positions + made.normals + made.colors, 0u);
        EXPECT_TRUE(green(frame, 4, 4));
        ShapeBuffers::SetBuffersEnabled(false);
        EXPECT_EQ(DrawFrame(*s), frame);
        ShapeBuffers::SetBuffersEnabled(true);
    }
}

TEST_F(ShapeBuffersGL, AShapeDrawSyncsItsBuffersOnceForAllItsMeshes)
{
    // Three meshes, the middle one a strip: every one drawn from the index
    // buffer of its own slot.
    MatShape* s = NewMatShape(NewShape({0, 0, 0, 20, 0, 0, 0, 20, 0, 31, 12, 0, 12, 31, 0, 31, 31, 0},
                                       {{0, 1, 2}, {1, 3, 2, 2, 3, 4}, {3, 5, 4}}));
    s->shape->meshes[1]->mode = IndexedMesh::TRIANGLE_STRIP;
    s->shape->meshes[1]->primitiveCounts = {3, 3};
    for (MatMesh* mesh : s->meshes) {
        Material& m = *mesh->material;
        m.ambient = m.specular = m.diffuse = Vec4{0, 0, 0, 1};
        m.emission = Vec4{1, 1, 1, 1};
    }
    const QImage first = DrawFrame(*s);
    for (const auto& p : {std::pair<int, int>{2, 2}, {24, 14}, {28, 28}}) EXPECT_TRUE(Lit(first, p.first, p.second));
    const uint64_t syncs = ShapeBuffers::Syncs();
    const QImage again = DrawFrame(*s);
    EXPECT_EQ(ShapeBuffers::Syncs() - syncs, 1u);
    EXPECT_EQ(again, first);
    ShapeBuffers::SetBuffersEnabled(false);
    EXPECT_EQ(DrawFrame(*s), first);
}

TEST_F(ShapeBuffersGL, ClientArraysDrawTheSamePixels)
{
    // Two meshes, the second a strip drawn primitive by primitive (index
    // offsets into the buffer), lit by normals that differ per vertex.
    MatShape* s = NewMatShape(NewShape({0, 0, 0, 20, 0, 0, 0, 20, 0, 31, 12, 0, 12, 31, 0, 31, 31, 0},
                                       {{0, 1, 2}, {1, 3, 2, 2, 3, 4, 3, 5, 4}}));
    IndexedMesh& strip = *s->shape->meshes[1];
    strip.mode = IndexedMesh::TRIANGLE_STRIP;
    strip.primitiveCounts = {3, 3, 3};
    float* n = s->shape->GetNormals();
    for (int v = 0; v < 6; ++v) {
        const float a = 0.25f * float(v);
        n[3 * v] = std::sin(a);
        n[3 * v + 1] = 0.0f;
        n[3 * v + 2] = std::cos(a);
    }
    s->shape->NoteNormalsChanged();
    for (MatMesh* mesh : s->meshes) {
        Material& m = *mesh->material;
        m.ambient = m.specular = m.emission = Vec4{0, 0, 0, 1};
        m.diffuse = Vec4{1, 0.8f, 0.6f, 1};
    }
    for (unsigned polygonMode : {unsigned(GL_FILL), unsigned(GL_LINE)}) {
        SCOPED_TRACE(polygonMode);
        s->polygonMode = polygonMode;
        const QImage buffered = DrawFrame(*s);
        ShapeBuffers::SetBuffersEnabled(false);
        UploadsSince since;
        const QImage client = DrawFrame(*s);
        EXPECT_EQ(since.Now().Total(), 0u);
        ShapeBuffers::SetBuffersEnabled(true);
        EXPECT_EQ(buffered, client);
        int lit = 0;
        for (int y = 0; y < buffered.height(); ++y)
            for (int x = 0; x < buffered.width(); ++x) lit += buffered.pixelColor(x, y).red() > 0;
        EXPECT_GT(lit, 20);
    }
}

TEST_F(ShapeBuffersGL, BuffersFollowTheContextAndOutliveIt)
{
    MatShape* s = FrameTriangle();
    const QImage before = DrawFrame(*s);
    // The context goes with the buffers in it; the next one gets its own.
    gl.reset();
    gl = std::make_unique<VstTest::GLTestContext>(32, 32);
    ASSERT_TRUE(gl->IsValid());
    gl->MakeCurrent();
    UploadsSince since;
    EXPECT_EQ(DrawFrame(*s), before);
    EXPECT_EQ(since.Now().positions, 1u);

    // A shape released while another context is current leaves its names
    // for its own context's next draw.
    VstTest::GLTestContext other(8, 8);
    other.MakeCurrent();
    s->shape->gpuBuffers.reset();
    gl->MakeCurrent();
    MatShape* t = FrameTriangle();
    EXPECT_TRUE(Lit(DrawFrame(*t), 4, 4));
}

} // namespace
