#include <GL/glew.h>
#include <GL/glu.h>

#include "graphics/ClothShape.h"
#include "graphics/IndexedMesh.h"
#include "graphics/Shape.h"
#include "graphics/Source.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PrintTexture.h"
#include "sewing/ButtonHead.h"
#include "sewing/ButtonStyleBase.h"
#include "support/GLTestContext.h"

#include "RenderShapeFixture.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace Sartorine;

namespace {

Source* MakeSource(int stride, const std::vector<float>& values)
{
    auto* s = new Source;
    float* d = new float[values.size()];
    std::copy(values.begin(), values.end(), d);
    s->Set(stride, uint32_t(values.size() / size_t(stride)), d);
    return s;
}

// A triangle list and a two-fan list over shared positions, with colours
// indexed apart from the positions (so the shape starts multi-indexed).
std::unique_ptr<Shape> ColouredShape()
{
    auto s = std::make_unique<Shape>();
    s->sources.push_back(MakeSource(3, {4, 4, 0, 30, 4, 0, 4, 30, 0, 34, 34, 0, 60, 34, 0,
                                        60, 60, 0, 34, 60, 0, 10, 40, 0, 20, 58, 0}));
    s->sources.push_back(MakeSource(4, {1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1, 1, 1, 0, 1}));
    s->SetPositionSource(0);
    s->SetColorSource(1);

    auto* tri = new IndexedMesh(s.get(), IndexedMesh::TRIANGLE);
    tri->cornerCount = 3;
    const uint32_t t[] = {0, 1, 2};
    const uint32_t tc[] = {0, 1, 2};
    tri->SetPositionIndices(0, t);
    tri->SetColorIndices(1);
    std::copy(tc, tc + 3, tri->colorIndices);
    s->meshes.push_back(tri);

    auto* fans = new IndexedMesh(s.get(), IndexedMesh::TRIANGLE_FAN);
    fans->cornerCount = 7;
    fans->primitiveCounts = {4, 3};
    const uint32_t f[] = {3, 4, 5, 6, 7, 2, 8};
    const uint32_t fc[] = {3, 2, 1, 0, 2, 2, 3};
    fans->SetPositionIndices(0, f);
    fans->SetColorIndices(1);
    std::copy(fc, fc + 7, fans->colorIndices);
    s->meshes.push_back(fans);
    return s;
}

QImage Render(VstTest::GLTestContext& gl, Shape& shape)
{
    gl.BeginFrame(Qt::black);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glShadeModel(GL_SMOOTH);
    // The render shape's part of a vertex-array draw: the shape's arrays.
    if (shape.IsSingleIndexed()) {
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, shape.GetPositions());
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_FLOAT, 0, shape.sources[size_t(shape.colorSource)]->data);
    }
    for (size_t m = 0; m < shape.meshes.size(); ++m) shape.meshes[m]->Draw(0, 0, false, 0, {});
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glFinish();
    return gl.Grab();
}

} // namespace

TEST(IndexedMeshGL, VertexArraysAndImmediateModeGiveTheSamePixels)
{
    VstTest::GLTestContext gl(64, 64);
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    gl.MakeCurrent();

    std::unique_ptr<Shape> immediate = ColouredShape();
    ASSERT_FALSE(immediate->IsSingleIndexed());
    const QImage slow = Render(gl, *immediate);

    std::unique_ptr<Shape> arrays = ColouredShape();
    arrays->OptimizeGeometry();
    ASSERT_TRUE(arrays->IsSingleIndexed());
    const QImage fast = Render(gl, *arrays);

    EXPECT_EQ(slow, fast);
    // The picture is not empty: the triangle is red at its first corner, and
    // the two fans are drawn apart (no bridge between them).
    EXPECT_GT(QColor(slow.pixel(6, 63 - 6)).red(), 200);
    EXPECT_NE(slow.pixel(46, 63 - 46), QColor(Qt::black).rgb());
    EXPECT_EQ(slow.pixel(32, 63 - 50), QColor(Qt::black).rgb());

    // The position-only draw covers the same pixels.
    gl.BeginFrame(Qt::black);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glColor4f(1, 1, 1, 1);
    for (size_t m = 0; m < arrays->meshes.size(); ++m) arrays->meshes[m]->DrawPositions();
    glFinish();
    const QImage silhouette = gl.Grab();
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(silhouette.pixel(x, y) != QColor(Qt::black).rgb(),
                      slow.pixel(x, y) != QColor(Qt::black).rgb())
                << x << "," << y;
}

namespace {

// The store set up and cleared around the test: a print makes its own fabric.
class TexturePlacementGL : public VstTest::RenderShapes {};

} // namespace

TEST_F(TexturePlacementGL, ClothShapesPlaceTheirTexturesByTheirOwner)
{
    VstTest::GLTestContext gl(8, 8);
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    gl.MakeCurrent();

    // A pattern without a parent and a print both place the texture by their
    // own offset; the angle turns as 10 degrees either way.
    Pattern pattern;
    pattern.grainAngle = 370.0f;
    pattern.textureOffset = Vector2(2, 3);
    PrintTexture print;
    print.grainAngle = 730.0f;
    print.textureOffset = Vector2(2, 3);
    const float p[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const float uv[] = {0, 0, 1, 0, 0, 1};
    const uint32_t tri[] = {0, 1, 2};
    for (Mesh2D* owner : {static_cast<Mesh2D*>(&pattern), static_cast<Mesh2D*>(&print)}) {
        ClothShape shape(3, p, nullptr, uv, nullptr, nullptr, nullptr, {3}, {}, {tri}, owner);
        SCOPED_TRACE(shape.GetPattern() ? "pattern" : "print");
        for (bool textured : {false, true}) {
            glMatrixMode(GL_TEXTURE);
            glLoadIdentity();
            glMatrixMode(GL_MODELVIEW);
            shape.meshes[0]->Draw(0, 0, textured, 1, {0});
            GLint matrixMode = 0;
            glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
            EXPECT_EQ(matrixMode, GL_MODELVIEW);
            float m[16];
            glGetFloatv(GL_TEXTURE_MATRIX, m);
            // The offset moves to the origin, then the coordinates turn by -10 degrees.
            auto apply = [&](float s, float t) {
                return std::make_pair(m[0] * s + m[4] * t + m[12], m[1] * s + m[5] * t + m[13]);
            };
            const float a = float(10.0 * M_PI / 180.0);
            const auto origin = apply(2, 3);
            const auto unit = apply(3, 3);
            if (textured) {
                EXPECT_NEAR(origin.first, 0.0f, 1e-5f);
                EXPECT_NEAR(origin.second, 0.0f, 1e-5f);
                EXPECT_NEAR(unit.first, std::cos(a), 1e-5f);
                EXPECT_NEAR(unit.second, -std::sin(a), 1e-5f);
            } else {
                EXPECT_EQ(origin, std::make_pair(2.0f, 3.0f));
            }
        }
    }
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}

TEST(IndexedMeshGL, UntexturedPatternMeshesDrawTheQuadsOfTheirFlatMesh)
{
    VstTest::GLTestContext gl(64, 64);
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    gl.MakeCurrent();

    // A square and a triangle beside it; the render mesh itself holds only
    // the lower-right half of the square.
    const float p[] = {2, 2, 0, 30, 2, 0, 30, 30, 0, 2, 30, 0, 34, 2, 0, 62, 2, 0, 34, 30, 0};
    const float uv[14] = {};
    const uint32_t own[] = {0, 1, 2};
    Pattern pattern;
    pattern.Mesh2D::vertexCount = 7;
    pattern.quadCount = 1;
    pattern.quads = {0, 1, 2, 3};
    pattern.quadTriangleCount = 1;
    pattern.quadTriangles = {4, 5, 6};
    ClothShape shape(7, p, nullptr, uv, nullptr, nullptr, nullptr, {3}, {}, {own}, &pattern);
    IndexedMesh& mesh = *shape.meshes[0];
    ASSERT_TRUE(mesh.singleIndex);

    enum Draw { Full, SingleTexture };
    struct Case {
        const char* label;
        Draw draw;
        bool textured;
        bool quadsListed; // the quad list holds its four corners
        bool flatMeshDrawn;
    };
    const Case cases[] = {
        {"untextured", Full, false, true, true},
        {"textured", Full, true, true, false},
        {"single texture", SingleTexture, false, true, false},
        {"quad list shorter than its count", Full, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        pattern.quads.resize(c.quadsListed ? 4 : 3);
        gl.BeginFrame(Qt::black);
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glColor4f(1, 1, 1, 1);
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, shape.GetPositions());
        if (c.draw == Full) mesh.Draw(0, 0, c.textured, 0, {});
        else mesh.DrawSingleTexture(0, 0, c.textured, {});
        glDisableClientState(GL_VERTEX_ARRAY);
        glFinish();
        const QColor white(Qt::white), black(Qt::black);
        EXPECT_EQ(gl.PixelAt(25, 6), white);                         // in the mesh's own triangle
        EXPECT_EQ(gl.PixelAt(6, 25), c.flatMeshDrawn ? white : black); // the rest of the quad
        EXPECT_EQ(gl.PixelAt(40, 6), c.flatMeshDrawn ? white : black); // the remaining triangle
    }
}

namespace {

// A button head whose attachment sits on one face of a host pattern's 3D
// mesh, and the render shape of its model: one triangle that lies across
// the style's up axis, so that it shows both in its own frame and placed.
class ButtonDrawGL : public VstTest::RenderShapes {
protected:
    void SetUp() override
    {
        RenderShapes::SetUp();
        host = std::make_unique<Pattern>();
        style = std::make_unique<ButtonHeadStyle>();
        head = std::make_unique<ButtonHead>();
        style->heightOffset = 5.0f;
        head->SetStyle(style.get());
        host->Mesh3D::vertices.reset(new Vector3[3]);
        host->Mesh3D::vertexCount = 3;
        host->Mesh3D::triangleIndices.reset(new int32_t[3]{0, 1, 2});
        host->Mesh3D::triangleCount = 1;
        ParametricPoint at;
        at.pattern = host.get();
        at.triangle = 0;
        at.weights[0] = 0.5f;
        at.weights[1] = at.weights[2] = 0.25f;
        head->attachments.emplace_back(at, 0);
    }
    // Their fabrics go before the store clears its lists.
    void TearDown() override
    {
        head.reset();
        style.reset();
        host.reset();
        RenderShapes::TearDown();
    }
    // The host face; the attachment point is 0.5 a + 0.25 b + 0.25 c.
    void SetHostFace(const Vector3& a, const Vector3& b, const Vector3& c)
    {
        host->Mesh3D::vertices[0] = a;
        host->Mesh3D::vertices[1] = b;
        host->Mesh3D::vertices[2] = c;
    }

    std::unique_ptr<Pattern> host;
    std::unique_ptr<ButtonHeadStyle> style;
    std::unique_ptr<ButtonHead> head;
    const float model[9] = {2, 2, -2, 20, 2, -2, 2, 20, -20};
    const float uv[6] = {};
    const uint32_t tri[3] = {0, 1, 2};
};

} // namespace

TEST_F(ButtonDrawGL, ButtonHeadsDrawTheirModelPlacedOnTheHostFace)
{
    VstTest::GLTestContext gl(64, 64);
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    gl.MakeCurrent();
    ClothShape shape(3, model, nullptr, uv, nullptr, nullptr, nullptr, {3}, {}, {tri}, head.get());
    IndexedMesh& mesh = *shape.meshes[0];
    ASSERT_TRUE(mesh.singleIndex);

    enum Draw { Full, FullTextured, Positions, SingleTexture };
    struct Case {
        const char* label;
        Draw draw;
        Vector3 a, b, c; // host face
        int side;
        int litX, litY;   // inside the drawn triangle
        int darkX, darkY; // inside where it would be if drawn otherwise
    };
    // Facing +z the model turns 90 degrees about x: (x, y, z) goes to
    // (x, -z, y) and is lifted to (30, 30, 5). Its own frame shows it at
    // (2, 2), (20, 2), (2, 20).
    const Vector3 a(20, 20, 0), b(60, 20, 0), c(20, 60, 0);
    const Case cases[] = {
        {"placed", Full, a, b, c, 0, 36, 36, 6, 6},
        {"placed when textured", FullTextured, a, b, c, 0, 36, 36, 6, 6},
        {"positions placed", Positions, a, b, c, 0, 36, 36, 6, 6},
        {"single texture in the model's frame", SingleTexture, a, b, c, 0, 6, 6, 36, 36},
        // Against the normal the model hangs down to (32, 28), (50, 28), (32, 10).
        {"against the normal", Full, a, b, c, 1, 36, 24, 36, 36},
        // Facing up nothing turns: (32, 37), (50, 37), (32, 55).
        {"facing up", Full, Vector3(20, 30, 20), Vector3(20, 30, 60), Vector3(60, 30, 20), 0,
         36, 41, 36, 19},
        // Facing down the model turns over: (32, 23), (50, 23), (32, 5).
        {"facing down", Full, Vector3(20, 30, 20), Vector3(60, 30, 20), Vector3(20, 30, 60), 0,
         36, 19, 36, 31},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        SetHostFace(k.a, k.b, k.c);
        head->attachments[0].side = k.side;
        gl.BeginFrame(Qt::black);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, 64, 0, 64, -100, 100);
        glMatrixMode(GL_MODELVIEW);
        glDisable(GL_CULL_FACE);
        glColor4f(1, 1, 1, 1);
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, shape.GetPositions());
        switch (k.draw) {
        case Full: mesh.Draw(0, 0, false, 0, {}); break;
        case FullTextured: mesh.Draw(0, 0, true, 0, {}); break;
        case Positions: mesh.DrawPositions(); break;
        case SingleTexture: mesh.DrawSingleTexture(0, 0, false, {}); break;
        }
        glDisableClientState(GL_VERTEX_ARRAY);
        GLint depth = 0;
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
        EXPECT_EQ(depth, 1) << "the placement is popped";
        glFinish();
        EXPECT_EQ(gl.PixelAt(k.litX, k.litY), QColor(Qt::white));
        EXPECT_EQ(gl.PixelAt(k.darkX, k.darkY), QColor(Qt::black));
    }
}

namespace {

// A wavy grid seen in perspective, some of its triangles wound the other way:
// a block at one corner (its outline edges face away only) and a scatter.
struct FoldedGrid {
    static constexpr int kCells = 12;
    Shape shape;
    IndexedMesh* mesh = nullptr;

    FoldedGrid()
    {
        std::vector<float> p;
        for (int j = 0; j <= kCells; ++j)
            for (int i = 0; i <= kCells; ++i) {
                const float x = -1.0f + 2.0f * float(i) / kCells,
                            y = -1.0f + 2.0f * float(j) / kCells;
                p.insert(p.end(), {x, y, 0.3f * std::sin(3.0f * x) * std::cos(2.0f * y)});
            }
        shape.sources.push_back(MakeSource(3, p));
        shape.SetPositionSource(0);
        const std::vector<uint32_t> corners = Corners(false);
        mesh = new IndexedMesh(&shape, uint32_t(corners.size()), corners.data(), false);
        shape.meshes.push_back(mesh);
    }
    // Two triangles a quad, split along either diagonal.
    static std::vector<uint32_t> Corners(bool otherDiagonal)
    {
        std::vector<uint32_t> out;
        const auto at = [](int i, int j) { return uint32_t(j * (kCells + 1) + i); };
        for (int j = 0; j < kCells; ++j)
            for (int i = 0; i < kCells; ++i) {
                const uint32_t a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1),
                               d = at(i, j + 1);
                uint32_t t[6] = {a, b, c, a, c, d};
                if (otherDiagonal) {
                    const uint32_t u[6] = {a, b, d, b, c, d};
                    std::copy(u, u + 6, t);
                }
                if ((i < 5 && j < 5) || (i + j) % 4 == 0) {
                    std::swap(t[1], t[2]);
                    std::swap(t[4], t[5]);
                }
                out.insert(out.end(), t, t + 6);
            }
        return out;
    }
};

// The GL matrices and viewport as set, and projection x model-view.
struct CurrentView {
    double modelView[16], projection[16], clip[16];
    int viewport[4];
    CurrentView()
    {
        glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, viewport);
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) {
                clip[4 * c + r] = 0.0;
                for (int k = 0; k < 4; ++k)
                    clip[4 * c + r] += projection[4 * k + r] * modelView[4 * c + k];
            }
    }
};

// The depth buffer after the draw, under a perspective view of the grid.
template <class Draw> std::vector<float> DepthAfter(VstTest::GLTestContext& gl, Draw draw)
{
    gl.BeginFrame(Qt::black);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-0.6, 0.6, -0.6, 0.6, 1.0, 10.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -2.2f);
    glRotatef(25.0f, 1.0f, 0.3f, 0.0f);
    glClearDepth(1.0);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    draw();
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    std::vector<float> depth(size_t(gl.Width()) * size_t(gl.Height()));
    glReadPixels(0, 0, gl.Width(), gl.Height(), GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    return depth;
}

} // namespace

// The edge pass of the band tools' depth test: front faces as lines and back
// faces filled, drawn from a cached edge list, find the same vertices visible
// as the polygon-mode draw, also after the corners are rewritten in place.
TEST(IndexedMeshGL, FrontEdgesShowTheVerticesAPolygonModeLineDrawShows)
{
    VstTest::GLTestContext gl(96, 96);
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    gl.MakeCurrent();
    FoldedGrid grid;

    for (const bool otherDiagonal : {false, true}) {
        SCOPED_TRACE(otherDiagonal ? "corners rewritten in place" : "first corners");
        if (otherDiagonal) {
            const std::vector<uint32_t> corners = FoldedGrid::Corners(true);
            ASSERT_EQ(corners.size(), size_t(grid.mesh->cornerCount));
            std::copy(corners.begin(), corners.end(), grid.mesh->positionIndices);
        }
        const std::vector<float> lines = DepthAfter(gl, [&] {
            glPolygonMode(GL_FRONT, GL_LINE);
            grid.mesh->DrawPositions();
        });
        bool drawn = true;
        std::unique_ptr<CurrentView> view;
        const std::vector<float> edges = DepthAfter(gl, [&] {
            view = std::make_unique<CurrentView>();
            drawn = grid.mesh->DrawFrontEdges(view->clip);
        });
        ASSERT_TRUE(drawn);
        // Each shared edge is drawn once, not once from either side, which
        // may move a line's pixels and depth within a pixel; which vertices
        // the band tools' test finds visible stays the same: own depth at
        // the centre, or inside the 3 x 3 neighbourhood's range.
        const int w = gl.Width(), h = gl.Height();
        const auto visible = [&](const std::vector<float>& depth, double px, double py, double z) {
            const int cx = int(px), cy = int(py);
            if (cx < 1 || cy < 1 || cx + 1 >= w || cy + 1 >= h) return false;
            const float c = depth[size_t(cy * w + cx)];
            float lo = c, hi = c;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    lo = std::min(lo, depth[size_t((cy + dy) * w + cx + dx)]);
                    hi = std::max(hi, depth[size_t((cy + dy) * w + cx + dx)]);
                }
            const double tolerance = 10.0 / double(1 << 24);
            return std::fabs(double(c) - z) < tolerance ||
                   (lo - tolerance < z && z < hi + tolerance);
        };
        int seen = 0, differing = 0;
        for (uint32_t v = 0; v < grid.shape.sources[0]->count; ++v) {
            const float* p = grid.shape.sources[0]->data + 3 * size_t(v);
            double px = 0.0, py = 0.0, z = 0.0;
            ASSERT_TRUE(gluProject(p[0], p[1], p[2], view->modelView, view->projection,
                                   view->viewport, &px, &py, &z));
            const bool before = visible(lines, px, py, z);
            seen += before;
            differing += before != visible(edges, px, py, z);
        }
        EXPECT_EQ(differing, 0);
        EXPECT_GT(seen, 0);
        size_t near = 0;
        for (const float d : lines) near += d < 1.0f;
        // Lines and filled faces both, not an empty or a filled frame.
        EXPECT_GT(near, lines.size() / 10);
        EXPECT_LT(near, lines.size() * 9 / 10);
    }

    // With a region, what lies beyond it is left out and what lies in it is
    // drawn as without one: a scissored pass reads the same depth.
    const auto edgesIn = [&](const double* region) {
        return DepthAfter(gl, [&] { grid.mesh->DrawFrontEdges(CurrentView().clip, region); });
    };
    const int w = gl.Width(), lo = 44, hi = 56; // the pixels [lo, hi) both ways
    const auto ndc = [w](double pixel) { return 2.0 * pixel / w - 1.0; };
    const double region[4] = {ndc(lo - 2), ndc(lo - 2), ndc(hi + 2), ndc(hi + 2)};
    const std::vector<float> whole = edgesIn(nullptr), part = edgesIn(region);
    int inside = 0, farBefore = 0, farAfter = 0;
    for (int y = 0; y < w; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t k = size_t(y * w + x);
            if (x >= lo && x < hi && y >= lo && y < hi) {
                inside += whole[k] != part[k];
            } else if (x < lo - 12 || x >= hi + 12 || y < lo - 12 || y >= hi + 12) {
                farBefore += whole[k] < 1.0f;
                farAfter += part[k] < 1.0f;
            }
        }
    EXPECT_EQ(inside, 0);
    EXPECT_GT(farBefore, 0);
    EXPECT_EQ(farAfter, 0);

    // Other primitives are left to the caller.
    IndexedMesh lineList(&grid.shape, IndexedMesh::LINE);
    const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_FALSE(lineList.DrawFrontEdges(identity));
}
