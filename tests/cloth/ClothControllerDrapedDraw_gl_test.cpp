#include <GL/glew.h>

// The sewn two-pattern garment draped a little on the sphere, drawn through
// a perspective camera looking down on the sphere's top into the test
// framebuffer, and read back at the window points of garment positions.
#include "SphereDrape.h"

#include "core/ViewControlSettings.h"
#include "document/Library.h"
#include "graphics/MatShape.h"
#include "graphics/Shape.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/PrintTexture.h"
#include "pattern/seams/ThickParametricLine.h"
#include "scene/Camera.h"
#include "scene/DrawContext.h"
#include "sewing/Pin.h"
#include "sewing/OuterLineStitchShape2D.h"
#include "sewing/SeamLinePair.h"
#include "sewing/StitchProperty.h"
#include "support/GLTestContext.h"
#include "support/PixelNear.h"
#include "support/TickingView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using namespace Sartorine;

namespace {

constexpr int kSize = 160;   // framebuffer pixels a side
constexpr int kTicks = 12;   // ordinary ticks after the sewing: onto the sphere, not at rest
constexpr float kEye = 1500; // mm above the sphere's centre

class DrapedDraw : public VstTest::SphereDrape {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
        gl.MakeCurrent();
        SphereDrape::SetUp();
        savedMaps = gLibrary.mapDisplay;
        savedTool = gLibrary.actionMode3D;
        savedKeys = HeldKeyState;
        BuildSewnGarment();
        garment->SetSimulating(true);
        {
            VstTest::ViewSteps view(*garment);
            view.RunPreStages();
            ASSERT_FALSE(view.Running());
            for (int k = 0; k < kTicks; ++k) view.Tick();
        }
        ASSERT_TRUE(garment->HasSimulationData());
        ASSERT_TRUE(seam->sewn);
        for (Pattern* p : {left, right}) p->BuildVertexTriangleLists();

        camera.fieldOfView = 24.0f;
        camera.nearDistance = 100.0f;
        camera.farDistance = 5000.0f;
        camera.SetViewport(0, 0, kSize, kSize);
        camera.SetEyePosition(Vector3(0, kEye, 0));
        // Down along -y, screen up along -z.
        camera.SetOrientation(Vector3(1, 0, 0), -0.5f * float(M_PI));
        PickTopTriangle();
    }
    void TearDown() override
    {
        editor.pendingSeamLinePairs.Clear(true);
        editor.sewingClicks = 0;
        for (auto& pin : pins) left->pins.Remove(pin.get());
        HeldKeyState = savedKeys;
        gLibrary.actionMode3D = savedTool;
        gLibrary.mapDisplay = savedMaps;
        SphereDrape::TearDown();
    }

    // The left pattern's triangle facing the camera that covers the most
    // pixels about its centroid: its corners and centroid.
    void PickTopTriangle()
    {
        float best = 0.0f;
        // A meshed pattern's 3D triangles are those of its 2D mesh.
        ASSERT_GT(left->Mesh2D::triangleCount, 0u);
        for (uint32_t t = 0; t < left->Mesh2D::triangleCount; ++t) {
            const uint32_t* k = &left->triangles[3 * size_t(t)];
            const Vector3 a = left->vertices[k[0]], b = left->vertices[k[1]], c = left->vertices[k[2]];
            Vector3 n = (b - a).Cross(c - a);
            if (n.Length() <= 0.0f || std::fabs(n.y) < 0.95f * n.Length()) continue;
            // The inradius in pixels: twice the area over the perimeter.
            const Vector2 p = Window(a), q = Window(b), r = Window(c);
            const float area = std::fabs((q - p).x * (r - p).y - (q - p).y * (r - p).x);
            const float inradius = area / ((q - p).Length() + (r - q).Length() + (p - r).Length());
            if (inradius > best) {
                best = inradius;
                corner = k[0];
                triangle = {a, b, c};
            }
        }
        ASSERT_GT(best, 2.5f) << "no triangle large enough on screen";
        centroid = (triangle[0] + triangle[1] + triangle[2]) / 3.0f;
    }

    Vector2 Window(const Vector3& p) const { return camera.WorldToWindow(p); }
    QColor At(const Vector3& p) const
    {
        const Vector2 w = Window(p);
        return gl.PixelAt(int(std::floor(w.x)), int(std::floor(w.y)));
    }
    // Some pixel within one of the point's differs from the colour: a line
    // of one pixel lands beside the point as often as on it.
    bool AnyAroundDiffers(const Vector3& p, const QColor& colour) const
    {
        const Vector2 w = Window(p);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const QColor got = gl.PixelAt(int(std::floor(w.x)) + dx, int(std::floor(w.y)) + dy);
                if (!VstTest::PixelNear(got, colour.red(), colour.green(), colour.blue())) return true;
            }
        return false;
    }

    // The render shapes when asked, then the garment's own drawing.
    void Frame(const QColor& background, bool shapes, bool outline = false)
    {
        gl.BeginFrame(background);
        glViewport(0, 0, kSize, kSize);
        camera.ApplyProjection(true);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        camera.ApplyViewMatrix(false, false, false);
        glEnable(GL_DEPTH_TEST);
        if (shapes)
            for (SceneObject* object : garment->renderNode->sceneObjects) object->Draw(PassOpaque, nullptr);
        garment->Draw(outline, camera.localMatrix.Data());
        glFinish();
    }

    void SetMode(int mode)
    {
        garment->displayMode = mode;
        garment->ApplyDisplayMode();
    }

    Pin* AddPin(uint32_t vertex)
    {
        pins.push_back(std::make_unique<Pin>());
        pins.back()->vertex = int(vertex);
        left->pins.push_back(pins.back().get());
        return pins.back().get();
    }

    VstTest::GLTestContext gl{kSize, kSize};
    Camera camera;
    MapDisplaySettings savedMaps;
    int savedTool = 0;
    int savedKeys = 0;
    std::vector<std::unique_ptr<Pin>> pins;
    std::vector<Vector3> triangle;
    uint32_t corner = 0;
    Vector3 centroid;
};

TEST_F(DrapedDraw, DisplayModesMapPinsSelectionAndOutlineAtProjectedPoints)
{
    // The middle segment of the left pattern's front edge, an outline edge
    // of the sewn garment.
    const Line* front = left->Lines[0];
    ASSERT_GE(front->meshVertices.size(), 3u);
    const size_t m = front->meshVertices.size() / 2;
    const Vector3 edge = (left->vertices[front->meshVertices[m - 1]] + left->vertices[front->meshVertices[m]]) * 0.5f;
    const Vector3 edgeOfTriangle = (triangle[0] + triangle[1]) * 0.5f;
    const QColor black = Qt::black, white = Qt::white, grey(10, 20, 30);

    struct Case {
        const char* name;
        std::function<void()> arrange;
        QColor background;
        bool shapes, outline;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"mode 2 fills the interior", [&] { SetMode(2); }, grey, true, false,
         [&] {
             EXPECT_NE(At(centroid), grey);
             EXPECT_TRUE(VstTest::PixelNear(gl.PixelAt(1, 1), 10, 20, 30)) << "off the garment";
         }},
        {"mode 3 draws the edges only", [&] { SetMode(3); }, grey, true, false,
         [&] {
             EXPECT_TRUE(VstTest::PixelNear(At(centroid), 10, 20, 30));
             EXPECT_TRUE(AnyAroundDiffers(edgeOfTriangle, grey));
         }},
        {"strain map of 1.1 in 1.0 to 1.2",
         [&] {
             gLibrary.mapDisplay.mapKind = 1;
             gLibrary.mapDisplay.strainMin = 1.0f;
             gLibrary.mapDisplay.strainMax = 1.2f;
             // The mode computes the draped strain; the values drawn are set after.
             SetMode(6);
             garment->mapValues.assign(garment->vertexCount, 1.1f);
         },
         black, false, false,
         [&] {
             EXPECT_TRUE(VstTest::PixelNear(At(centroid), 255, 190, 0));
             EXPECT_TRUE(VstTest::PixelNear(gl.PixelAt(1, 1), 0, 0, 0)) << "off the garment";
         }},
        {"a pinned vertex in the pin colour", [&] { AddPin(corner); }, black, false, false,
         [&] { EXPECT_TRUE(VstTest::PixelNear(At(left->vertices[corner]), 218, 88, 90)); }},
        {"a selected particle's green patch", [&] { left->selectedParticles = {corner}; }, black, false,
         false,
         [&] {
             EXPECT_TRUE(VstTest::PixelNear(At((left->vertices[corner] + centroid) * 0.5f), 0, 204, 0));
         }},
        {"no outline", [] {}, white, false, false, [&] { EXPECT_TRUE(VstTest::PixelNear(At(edge), 255, 255, 255)); }},
        {"the outline in black", [] {}, white, false, true,
         [&] {
             EXPECT_TRUE(VstTest::PixelNear(At(edge), 0, 0, 0));
             // Every face inside faces the camera: no silhouette there.
             EXPECT_TRUE(VstTest::PixelNear(At(centroid), 255, 255, 255));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetMode(1);
        garment->mapValues.clear();
        left->selectedParticles.clear();
        for (auto& pin : pins) left->pins.Remove(pin.get());
        pins.clear();
        c.arrange();
        Frame(c.background, c.shapes, c.outline);
        c.check();
    }
}

TEST_F(DrapedDraw, ConnectionLinesOfTheSeamBeingBuilt)
{
    // The first side along the left pattern's front edge, the second along
    // the right one's back edge: the lines joining their starts cross the
    // top of the sphere diagonally, away from both sides.
    Line* first = left->Lines[0];
    Line* second = right->Lines[2];
    ASSERT_FALSE(first->meshVertexParameters.empty());
    ASSERT_FALSE(second->meshVertexParameters.empty());
    auto* pair = new SeamLinePair;
    const Vector3 blue(0, 0, 1);
    pair->firstLine.SetWithColor(left, blue, first, first, 0.0f, 1.0f, true);
    pair->secondLine.SetWithColor(right, blue, second, second, 0.0f, 1.0f, true);
    editor.pendingSeamLinePairs.push_back(pair);
    const Vector3 from = left->vertices[first->meshVertices.front()];
    const Vector3 to = right->vertices[second->meshVertices.front()];

    struct Case {
        const char* name;
        int tool, clicks;
        bool shift;
        int r, g, b; // the connection lines' colour; black for none
    } cases[] = {
        {"segment sewing, first side placed", 9, 1, false, 0, 0, 255},
        {"with shift: the segment-sewing colour", 9, 1, true, 185, 255, 0},
        {"free sewing", 10, 1, false, 0, 0, 255},
        {"nothing placed yet", 9, 0, false, 0, 0, 0},
        {"another tool", 7, 1, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gLibrary.actionMode3D = c.tool;
        editor.sewingClicks = c.clicks;
        HeldKeyState = c.shift ? (savedKeys | ViewKeyShift) : (savedKeys & ~ViewKeyShift);
        EXPECT_EQ(editor.IsBuildingSeam(), c.clicks > 0);
        Frame(Qt::black, false);
        // The line sampled on both sides of the top, off the seam there and
        // off the two sides; the stipple leaves half of it dark.
        int coloured = 0, other = 0;
        const int samples = 40;
        for (int k = 0; k < samples; ++k) {
            const float s = 0.25f + 0.17f * float(k % 20) / 19.0f + (k < 20 ? 0.0f : 0.33f);
            const QColor got = At(from + (to - from) * s);
            if (VstTest::PixelNear(got, c.r, c.g, c.b)) ++coloured;
            else if (!VstTest::PixelNear(got, 0, 0, 0)) ++other;
        }
        EXPECT_EQ(other, 0);
        if (c.r || c.g || c.b) EXPECT_GE(coloured, samples / 4);
        else EXPECT_EQ(coloured, samples);
    }
}

TEST_F(DrapedDraw, AStitchBandShowsOnTheClothAndMovesWithIt)
{
    // A topstitch band along the left pattern's first side, mapped onto its
    // mesh; the render build gives it its own shape on the cloth.
    StitchProperty stitch;
    stitch.offset = 8.0f;
    stitch.stitchThickness = 10.0f;
    stitch.length = 3;
    stitch.space = 1;
    ThickParametricLine line;
    line.Set(left, left->Lines[0], left->Lines[0], 0.1f, 0.9f, true);
    auto* band = new ThickRegion(&line, &stitch, 0, false);
    line.CurrentRegions.push_back(band);
    left->ThickLines.push_back(&line);
    left->MapDecorationsToMesh();
    ASSERT_GT(band->Mesh2D::vertexCount, 0u);
    garment->BuildThickLineRenderShapes(left);
    auto* render = dynamic_cast<MatShape*>(FindElementById(band->LinkedElementId));
    ASSERT_NE(render, nullptr);
    ASSERT_NE(render->shape, nullptr);
    garment->UpdateRenderMeshes(garment->patterns);

    const QColor ground(40, 40, 40);
    // The band alone on the ground: its triangles' centroids are drawn where
    // the camera puts them, the far pattern's middle is not.
    const auto grab = [&] {
        gl.BeginFrame(ground);
        glViewport(0, 0, kSize, kSize);
        camera.ApplyProjection(true);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        camera.ApplyViewMatrix(false, false, false);
        glDisable(GL_CULL_FACE);
        render->Draw(PassOpaque, nullptr);
        glFinish();
    };
    const auto centroids = [&] {
        std::vector<Vector3> out;
        const auto* xyz = reinterpret_cast<const Vector3*>(render->shape->GetPositions());
        const uint32_t n = band->Mesh2D::vertexCount;
        for (uint32_t t = 0; t + 2 < n; t += 3) out.push_back((xyz[t] + xyz[t + 1] + xyz[t + 2]) / 3.0f);
        return out;
    };
    const auto drawnAt = [&](const std::vector<Vector3>& points) {
        int drawn = 0;
        for (const Vector3& q : points)
            if (AnyAroundDiffers(q, ground)) ++drawn;
        return drawn;
    };
    const std::vector<Vector3> before = centroids();
    grab();
    EXPECT_GE(drawnAt(before), int(before.size()) * 3 / 4);
    Vector3 far;
    for (uint32_t v = 0; v < right->Mesh3D::vertexCount; ++v) far += right->vertices[v];
    far = far / float(right->Mesh3D::vertexCount);
    EXPECT_FALSE(AnyAroundDiffers(far, ground));

    // The cloth runs on: the band's shape follows it.
    {
        VstTest::ViewSteps view(*garment);
        for (int k = 0; k < 8; ++k) view.Tick();
    }
    garment->UpdateRenderMeshes(garment->patterns);
    const std::vector<Vector3> after = centroids();
    float moved = 0.0f;
    for (size_t i = 0; i < after.size(); ++i) moved = std::max(moved, (after[i] - before[i]).Length());
    EXPECT_GT(moved, 0.0f);
    grab();
    EXPECT_GE(drawnAt(after), int(after.size()) * 3 / 4);
    left->ThickLines.elements.clear();
}

// An outer-line stitch along the left pattern's first side: its path and
// cells built, cut from the draped mesh at the synchronisation and given an
// overlay shape of its own by the render build.
TEST_F(DrapedDraw, AnOuterLineStitchShowsOnTheClothAndMovesWithIt)
{
    OuterLineStitchShape2D stitch;
    stitch.Set(left, left->Lines[0], left->Lines[0], 0.1f, 0.9f, true);
    stitch.offset = 8.0f;
    stitch.stitchThickness = 10.0f;
    stitch.pitch = 3.0f;
    stitch.Regenerate();
    ASSERT_FALSE(stitch.cells.empty());
    left->OuterLineStitches.push_back(&stitch);
    left->MapDecorationsToMesh();
    ASSERT_GT(stitch.Mesh2D::triangleCount, 0u);
    garment->BuildOuterLineStitchRenderShapes(left);
    auto* render = dynamic_cast<MatShape*>(FindElementById(stitch.renderElementId));
    ASSERT_NE(render, nullptr);
    ASSERT_NE(render->shape, nullptr);
    garment->UpdateRenderMeshes(garment->patterns);

    const QColor ground(40, 40, 40);
    const auto grab = [&] {
        gl.BeginFrame(ground);
        glViewport(0, 0, kSize, kSize);
        camera.ApplyProjection(true);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        camera.ApplyViewMatrix(false, false, false);
        glDisable(GL_CULL_FACE);
        render->Draw(PassOpaque, nullptr);
        glFinish();
    };
    // Each stitch triangle's centroid from its bindings on the cloth now.
    const auto centroids = [&] {
        std::vector<Vector3> out;
        const uint32_t* k = stitch.Mesh2D::triangles.data();
        for (uint32_t t = 0; t < stitch.Mesh2D::triangleCount; ++t) {
            Vector3 sum;
            for (int c = 0; c < 3; ++c) {
                const MeshBinding& b = stitch.bindings[k[3 * size_t(t) + size_t(c)]];
                for (int h = 0; h < 3; ++h) sum = sum + left->vertices[b.hostCorners[h]] * b.weights[h];
            }
            out.push_back(sum / 3.0f);
        }
        return out;
    };
    const auto drawnAt = [&](const std::vector<Vector3>& points) {
        int drawn = 0;
        for (const Vector3& q : points)
            if (AnyAroundDiffers(q, ground)) ++drawn;
        return drawn;
    };
    const std::vector<Vector3> before = centroids();
    grab();
    EXPECT_GE(drawnAt(before), int(before.size()) * 3 / 4);
    // Neither the far pattern's middle nor the left pattern's own middle,
    // away from its first side, is drawn.
    for (const Pattern* p : {right, left}) {
        Vector3 middle;
        for (uint32_t v = 0; v < p->Mesh3D::vertexCount; ++v) middle += p->vertices[v];
        middle = middle / float(p->Mesh3D::vertexCount);
        EXPECT_FALSE(AnyAroundDiffers(middle, ground)) << (p == left ? "left" : "right");
    }

    // The cloth runs on: the stitch's shape follows it.
    {
        VstTest::ViewSteps view(*garment);
        for (int k = 0; k < 8; ++k) view.Tick();
    }
    garment->UpdateRenderMeshes(garment->patterns);
    const std::vector<Vector3> after = centroids();
    float moved = 0.0f;
    for (size_t i = 0; i < after.size(); ++i) moved = std::max(moved, (after[i] - before[i]).Length());
    EXPECT_GT(moved, 0.0f);
    grab();
    EXPECT_GE(drawnAt(after), int(after.size()) * 3 / 4);
    // What is drawn is the render shape's own copy, which the update moved.
    const auto* xyz = reinterpret_cast<const Vector3*>(render->shape->GetPositions());
    const MeshBinding& b = stitch.bindings[stitch.Mesh2D::triangles[0]];
    Vector3 expected;
    for (int h = 0; h < 3; ++h) expected = expected + left->vertices[b.hostCorners[h]] * b.weights[h];
    EXPECT_LT((xyz[stitch.Mesh2D::triangles[0]] - expected).Length(), 1e-3f);
    left->OuterLineStitches.elements.clear();
}

TEST_F(DrapedDraw, APastedPrintShowsOnTheDrapedClothAndMovesWithIt)
{
    // Pasted as the clipboard pastes prints, then cut from the draped
    // pattern's mesh; the render build gives it its own shape.
    PrintTextureList pasted(false);
    auto* print = new PrintTexture(left, 60, 40, left->Box.Centre());
    pasted.push_back(print);
    editor.AddPrintTexturesWithUndo(left, pasted);
    left->MapDecorationsToMesh();
    ASSERT_GT(print->Mesh2D::triangleCount, 0u);
    garment->BuildPrintRenderShapes(left);
    auto* render = dynamic_cast<MatShape*>(FindElementById(unsigned(print->renderShapeId)));
    ASSERT_NE(render, nullptr);
    ASSERT_NE(render->shape, nullptr);
    garment->UpdateRenderMeshes(garment->patterns);

    const QColor ground(40, 40, 40);
    const auto grab = [&] {
        gl.BeginFrame(ground);
        glViewport(0, 0, kSize, kSize);
        camera.ApplyProjection(true);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        camera.ApplyViewMatrix(false, false, false);
        glDisable(GL_CULL_FACE);
        render->Draw(PassOpaque, nullptr);
        glFinish();
    };
    // Each print triangle's centroid from its bindings on the cloth now.
    const auto centroids = [&] {
        std::vector<Vector3> out;
        const uint32_t* k = print->Mesh2D::triangles.data();
        for (uint32_t t = 0; t < print->Mesh2D::triangleCount; ++t) {
            Vector3 sum;
            for (int c = 0; c < 3; ++c) {
                const MeshBinding& b = print->bindings[k[3 * size_t(t) + size_t(c)]];
                for (int h = 0; h < 3; ++h) sum = sum + left->vertices[b.hostCorners[h]] * b.weights[h];
            }
            out.push_back(sum / 3.0f);
        }
        return out;
    };
    const auto drawnAt = [&](const std::vector<Vector3>& points) {
        int drawn = 0;
        for (const Vector3& q : points)
            if (AnyAroundDiffers(q, ground)) ++drawn;
        return drawn;
    };
    const std::vector<Vector3> before = centroids();
    grab();
    EXPECT_GE(drawnAt(before), int(before.size()) * 3 / 4);
    Vector3 far;
    for (uint32_t v = 0; v < right->Mesh3D::vertexCount; ++v) far += right->vertices[v];
    far = far / float(right->Mesh3D::vertexCount);
    EXPECT_FALSE(AnyAroundDiffers(far, ground));

    {
        VstTest::ViewSteps view(*garment);
        for (int k = 0; k < 8; ++k) view.Tick();
    }
    garment->UpdateRenderMeshes(garment->patterns);
    const std::vector<Vector3> after = centroids();
    float moved = 0.0f;
    for (size_t i = 0; i < after.size(); ++i) moved = std::max(moved, (after[i] - before[i]).Length());
    EXPECT_GT(moved, 0.0f);
    grab();
    EXPECT_GE(drawnAt(after), int(after.size()) * 3 / 4);
}

} // namespace
