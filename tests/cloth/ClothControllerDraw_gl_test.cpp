#include <GL/glew.h>

// The garment's own drawing over its render shapes, read back from the test
// framebuffer: a 4 x 4 grid of 12 px cells from (8, 8), vertex 5j + i at
// (8 + 12i, 8 + 12j), drawn with one unit per pixel.
#include "ClothControllerFixture.h"

#include "core/HeldKeys.h"
#include "document/Library.h"
#include "graphics/MatShape.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/Point.h"
#include "pattern/pieces/PipingPattern.h"
#include "scene/DrawContext.h"
#include "scene/Transformer3D.h"
#include "sewing/ButtonBase.h"
#include "sewing/ButtonHead.h"
#include "sewing/ButtonStyleBase.h"
#include "sewing/Pin.h"
#include "support/GLTestContext.h"
#include "support/PixelNear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

using namespace Sartorine;

namespace {

constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

class ClothDraw : public VstTest::ClothGarment {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
        gl.MakeCurrent();
        ClothGarment::SetUp();
        savedMaps = gLibrary.mapDisplay;
        pattern = Grid(4, 4, 12.0f, Vector2(8, 8));
        NewController();
        cloth->displayMode = 1;
        Build();
        ASSERT_TRUE(cloth->HasSimulationData());
        pattern->BuildVertexTriangleLists();
        cloth->RebuildRenderShapes(true);
        ASSERT_NE(cloth->renderNode, nullptr);
        gLibrary.currentClothController = cloth.get();
    }
    void TearDown() override
    {
        gLibrary.currentClothController = nullptr;
        gLibrary.mapDisplay = savedMaps;
        if (cloth) {
            delete cloth->renderNode;
            cloth->renderNode = nullptr;
        }
        for (auto& pin : pins) pattern->pins.Remove(pin.get());
        ClothGarment::TearDown();
    }

    void DrawFrame(bool outline = false, const QColor& background = Qt::black)
    {
        gl.BeginFrame(background);
        cloth->Draw(outline, kIdentity);
        glFinish();
    }
    static ::testing::AssertionResult Near(const QColor& got, int r, int g, int b)
    {
        return VstTest::PixelNear(got, r, g, b);
    }
    Pin* AddPin(int vertex)
    {
        pins.push_back(std::make_unique<Pin>());
        pins.back()->vertex = vertex;
        pattern->pins.push_back(pins.back().get());
        return pins.back().get();
    }

    VstTest::GLTestContext gl{64, 64};
    MapDisplaySettings savedMaps;
    Pattern* pattern = nullptr;
    std::vector<std::unique_ptr<Pin>> pins;
};

TEST_F(ClothDraw, StrainMapColoursByValue)
{
    gLibrary.mapDisplay.mapKind = 1;
    gLibrary.mapDisplay.strainMin = 1.0f;
    gLibrary.mapDisplay.strainMax = 1.2f;
    cloth->displayMode = 6;
    struct Case {
        float value;
        int r, g, b;
    } cases[] = {{1.1f, 255, 190, 0}, {0.9f, 0, 255, 0}, {1.5f, 255, 0, 0}, {1.0f + 0.2f * 0.33f, 255, 255, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        cloth->mapValues.assign(cloth->vertexCount, c.value);
        DrawFrame();
        EXPECT_TRUE(Near(gl.PixelAt(27, 29), c.r, c.g, c.b));
        EXPECT_TRUE(Near(gl.PixelAt(4, 4), 0, 0, 0));
    }
    // A map array of the wrong size draws no map.
    cloth->mapValues.assign(cloth->vertexCount + 1, 1.1f);
    DrawFrame();
    EXPECT_TRUE(Near(gl.PixelAt(27, 29), 0, 0, 0));
}

TEST_F(ClothDraw, PinsInThePinColourAndTranslucentBlueOnAnInactivePattern)
{
    AddPin(12); // at (32, 32)
    struct Case {
        const char* name;
        bool active;
        int point[3]; // at the vertex
        int cell[3];  // in its marker quads, off the point
    } cases[] = {
        {"active", true, {218, 88, 90}, {218, 88, 90}},
        {"inactive", false, {148, 150, 232}, {0, 0, 204}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pattern->active = c.active;
        DrawFrame();
        EXPECT_TRUE(Near(gl.PixelAt(32, 32), c.point[0], c.point[1], c.point[2]));
        EXPECT_TRUE(Near(gl.PixelAt(37, 35), c.cell[0], c.cell[1], c.cell[2]));
        EXPECT_TRUE(Near(gl.PixelAt(50, 50), 0, 0, 0));
    }
    pattern->active = true;
    cloth->fixedPointsShown = false;
    DrawFrame();
    EXPECT_TRUE(Near(gl.PixelAt(32, 32), 0, 0, 0));
}

TEST_F(ClothDraw, WClickPinsTheVertexUnderThePixelAndUndoTakesItBack)
{
    struct Restore {
        int tool = gLibrary.actionMode3D;
        ~Restore()
        {
            HeldKeys.Clear();
            gLibrary.actionMode3D = tool;
        }
    } restore;
    gLibrary.actionMode3D = 7;
    DrawFrame();
    ASSERT_TRUE(Near(gl.PixelAt(32, 32), 0, 0, 0));
    HeldKeys.Set(87, true);
    // Vertex 12 lies at (32, 32); the ray runs down a little off it.
    pattern->SelectByPick(Vector3(33, 31, 100), Vector3(33, 31, -100), false, true);
    ASSERT_TRUE(pattern->IsVertexPinned(12));
    // The new pin is selected and its particle joins the selection: the
    // green patch lies over it until the cloth selection is cleared.
    DrawFrame();
    EXPECT_TRUE(Near(gl.PixelAt(32, 32), 0, 204, 0));
    cloth->ClearClothSelection();
    DrawFrame();
    EXPECT_TRUE(Near(gl.PixelAt(32, 32), 218, 88, 90));

    editor.Undo();
    EXPECT_FALSE(pattern->IsVertexPinned(12));
    DrawFrame();
    EXPECT_TRUE(Near(gl.PixelAt(32, 32), 0, 0, 0));
    // The redo brings the selection after the click back, the particle's
    // mark with it; under the mark the pin is selected.
    editor.Redo();
    DrawFrame();
    EXPECT_TRUE(Near(gl.PixelAt(32, 32), 0, 204, 0));
    pattern->selectedParticles.clear();
    DrawFrame();
    EXPECT_TRUE(Near(gl.PixelAt(32, 32), 240, 156, 64));
}

TEST_F(ClothDraw, SelectedParticleShowsTheGreenPatch)
{
    DrawFrame();
    EXPECT_TRUE(Near(gl.PixelAt(35, 34), 0, 0, 0));
    pattern->selectedParticles = {12};
    EXPECT_TRUE(cloth->HasSelectedParticles());
    DrawFrame();
    EXPECT_TRUE(Near(gl.PixelAt(35, 34), 0, 204, 0));
    EXPECT_TRUE(Near(gl.PixelAt(50, 50), 0, 0, 0));
    // A pattern whose render shape is hidden shows none.
    pattern->GetRenderShape()->shown = false;
    DrawFrame();
    EXPECT_TRUE(Near(gl.PixelAt(35, 34), 0, 0, 0));
}

TEST_F(ClothDraw, OutlineSwitchDrawsTheBoundaryBlack)
{
    for (bool outline : {false, true}) {
        SCOPED_TRACE(outline);
        DrawFrame(outline, Qt::white);
        const int edge = outline ? 0 : 255;
        EXPECT_TRUE(Near(gl.PixelAt(20, 8), edge, edge, edge));
        EXPECT_TRUE(Near(gl.PixelAt(56, 30), edge, edge, edge));
        // Inner edges face the same way: no silhouette inside.
        EXPECT_TRUE(Near(gl.PixelAt(26, 26), 255, 255, 255));
    }
}

TEST_F(ClothDraw, NothingWithoutAShownRenderNode)
{
    AddPin(12);
    cloth->renderNode->shown = false;
    DrawFrame();
    EXPECT_TRUE(Near(gl.PixelAt(32, 32), 0, 0, 0));
}

TEST_F(ClothDraw, FillModeCoversTheInteriorAndWireframeOnlyTheEdges)
{
    const QColor background(10, 20, 30);
    for (int mode : {2, 3}) {
        SCOPED_TRACE(mode);
        cloth->displayMode = mode;
        cloth->ApplyDisplayMode();
        gl.BeginFrame(background);
        for (SceneObject* object : cloth->renderNode->sceneObjects) object->Draw(PassOpaque, nullptr);
        glFinish();
        // Inside a triangle, away from every edge.
        const QColor inside = gl.PixelAt(30, 26);
        const QColor onEdge = gl.PixelAt(20, 8);
        if (mode == 2) EXPECT_NE(inside, background);
        else EXPECT_TRUE(Near(inside, 10, 20, 30));
        EXPECT_NE(onEdge, background);
    }
}

TEST_F(ClothDraw, ContactPointsByConstraintState)
{
    // Vertex 6 at (20, 20), 12 at (32, 32), 18 at (44, 44).
    const int kinds[3] = {4 | 8, 1, 2};
    const int vertices[3] = {6, 12, 18};
    cloth->constraintKinds.assign(cloth->vertexCount, 0);
    for (int k = 0; k < 3; ++k) cloth->constraintKinds[size_t(Particle(0, vertices[k]))] = kinds[k];
    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown);
        cloth->contactPointsShown = shown;
        DrawFrame();
        EXPECT_TRUE(Near(gl.PixelAt(20, 20), 0, 0, shown ? 255 : 0));
        EXPECT_TRUE(Near(gl.PixelAt(32, 32), shown ? 255 : 0, 0, 0));
        EXPECT_TRUE(Near(gl.PixelAt(44, 44), 0, 0, 0));
    }
}

// A button head that counts its draws.
class CountedHead : public ButtonHead {
public:
    void DrawMarker3D(const Vector3& point, const Vector3&, float) override
    {
        ++draws;
        lastPoint = point;
    }
    int draws = 0;
    Vector3 lastPoint;
};

TEST_F(ClothDraw, ButtonHeadsDrawOnlyWithTheSeamSprings)
{
    auto* owned = new CountedHead;
    CountedHead& head = *owned;
    ButtonAttachment attachment;
    attachment.mainPoint.pattern = pattern;
    attachment.mainPoint.triangle = 0;
    head.attachments.push_back(attachment);
    cloth->patterns.push_back(&head);
    for (bool springs : {false, true}) {
        SCOPED_TRACE(springs);
        head.draws = 0;
        cloth->seamSpringsShown = springs;
        DrawFrame();
        EXPECT_EQ(head.draws, springs ? 1 : 0);
    }
    // The marker sits at the attachment: the face's first corner.
    Vector3 corner;
    const float firstCorner[3] = {1.0f, 0.0f, 0.0f};
    pattern->GetPointOnFace3D(&corner, 0, firstCorner);
    EXPECT_NEAR((head.lastPoint - corner).Length(), 0.0f, 1e-4f);
    // An attachment on no face gives no frame and no draw.
    head.attachments.front().mainPoint.triangle = -1;
    head.draws = 0;
    DrawFrame();
    EXPECT_EQ(head.draws, 0);
    const bool listOwns = cloth->patterns.ownsElements;
    cloth->patterns.Remove(owned);
    if (!listOwns) delete owned;
}

// A real head with two attachments: its marker draws the dot at the first
// point and the chain tack to the second, and nothing once hidden from the
// seam drawing.
TEST_F(ClothDraw, ButtonHeadMarkerDrawsItsDotAndChainTack)
{
    ButtonHeadStyle style;
    std::vector<ParametricPoint> points(2);
    const float firstCorner[3] = {1.0f, 0.0f, 0.0f};
    points[0].Set(pattern, 0, firstCorner);
    points[1].Set(pattern, int32_t(pattern->Mesh2D::triangleCount) - 1, firstCorner);
    auto* head = new ButtonHead(&style, points, {0, 0});
    head->RebuildTacks();
    ASSERT_EQ(head->tacks.size(), 4u);
    cloth->patterns.push_back(head);
    Vector3 a, b;
    pattern->GetPointOnFace3D(&a, uint32_t(points[0].triangle), firstCorner);
    pattern->GetPointOnFace3D(&b, uint32_t(points[1].triangle), firstCorner);
    const Vector3 middle = (a + b) * 0.5f;
    auto lit = [&](const Vector3& at) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const QColor c = gl.PixelAt(int(std::lround(at.x)) + dx, int(std::lround(at.y)) + dy);
                if (c.red() + c.green() + c.blue() > 60) return true;
            }
        return false;
    };
    for (bool springs : {true, false}) {
        SCOPED_TRACE(springs);
        cloth->seamSpringsShown = springs;
        DrawFrame();
        EXPECT_EQ(lit(a), springs);
        EXPECT_EQ(lit(middle), springs);
    }
    const bool listOwns = cloth->patterns.ownsElements;
    cloth->patterns.Remove(head);
    if (!listOwns) delete head;
}

// Two pieces side by side, a seam across the 24 px between them, drawn as
// they stand placed in 3D: vertex 2j + i of the left at the middle of pixel
// (8 + 12i, 8 + 12j), of the right at that of (44 + 12i, 8 + 12j).
class SeamThreadsDraw : public VstTest::ClothGarment {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
        gl.MakeCurrent();
        ClothGarment::SetUp();
        Pattern* left = Grid(1, 4, 12.0f, Vector2(8.5f, 8.5f));
        Pattern* right = Grid(1, 4, 12.0f, Vector2(44.5f, 8.5f));
        pair = Sew(left, {1, 3, 5, 7, 9}, right, {0, 2, 4, 6, 8}, true);
        pair->firstLine.Color = Vector3(0.0f, 1.0f, 0.0f);
    }
    void TearDown() override
    {
        gLibrary.currentClothController = nullptr;
        if (cloth) {
            delete cloth->renderNode;
            cloth->renderNode = nullptr;
        }
        ClothGarment::TearDown();
    }
    // The middle of the gap on the second row, where only a thread draws,
    // with the sewing-thread colour option as given.
    QColor Gap(bool ownColours)
    {
        DrawContext* kept = InstalledDrawing();
        DrawContext context = kept ? *kept : DrawContext();
        context.seamThreadOwnColours = ownColours;
        SetDrawContext(&context);
        gl.BeginFrame(Qt::black);
        cloth->Draw(false, kIdentity);
        glFinish();
        SetDrawContext(kept);
        return gl.PixelAt(32, 20);
    }

    VstTest::GLTestContext gl{64, 64};
    SeamLinePair* pair = nullptr;
};

// The threads join the matched vertices from the moment the garment is in
// 3D, before a simulation builds anything, and after the build for a seam
// that is not sewn (its sides stay apart).
TEST_F(SeamThreadsDraw, ThreadsSpanTheGapOfPlacedPieces)
{
    const struct {
        const char* name;
        bool built, active, ownColours, shown;
        int r, g, b;
    } cases[] = {
        {"placed, in the seam line's colour", false, true, true, true, 0, 255, 0},
        {"placed, red without the seams' own colours", false, true, false, true, 255, 0, 0},
        {"placed, a seam not sewn in white", false, false, true, true, 255, 255, 255},
        {"placed, the switch off", false, true, true, false, 0, 0, 0},
        {"built, a seam not sewn", true, false, true, true, 255, 255, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pair->SetActivate(c.active);
        if (cloth) {
            delete cloth->renderNode;
            cloth->renderNode = nullptr;
        }
        NewController();
        cloth->seamLinesShown = false;
        if (c.built) Build();
        ASSERT_EQ(cloth->HasSimulationData(), c.built);
        cloth->RebuildRenderShapes(true);
        gLibrary.currentClothController = cloth.get();
        cloth->seamSpringsShown = c.shown;
        EXPECT_TRUE(VstTest::PixelNear(Gap(c.ownColours), c.r, c.g, c.b));
    }
}

// The seam ribbon along the left piece's seam side draws in the lit pass as
// in the plain one (the extras the controller draws come after the program
// is off), and only while the 3D seam-line switch is on.
TEST_F(SeamThreadsDraw, TheRibbonDrawsWithOrWithoutTheShaders)
{
    NewController();
    cloth->RebuildRenderShapes(true);
    gLibrary.currentClothController = cloth.get();
    cloth->seamSpringsShown = false;
    for (Pattern* p : cloth->patterns) p->renderRefreshed = 1;
    pair->AllocateRibbon();
    pair->UpdateRibbon();
    for (const bool shaderPass : {false, true})
        for (const bool shown : {true, false}) {
            SCOPED_TRACE(testing::Message() << "shader pass " << shaderPass << ", shown " << shown);
            cloth->seamLinesShown = shown;
            gl.BeginFrame(Qt::black);
            cloth->DrawWithMatrix(false, const_cast<float*>(kIdentity), shaderPass);
            glFinish();
            const QColor onSeam = gl.PixelAt(20, 32);
            EXPECT_EQ(onSeam != QColor(Qt::black), shown) << onSeam.name().toStdString();
            EXPECT_EQ(gl.PixelAt(32, 32), QColor(Qt::black)) << "nothing across the gap";
        }
}

} // namespace

TEST_F(ClothDraw, EditOverlayWireColourByModeAndTheHoverMarker)
{
    const int savedMode = gLibrary.actionMode3D;
    ASSERT_EQ(Drawing().overlayProgram, nullptr); // the polygon offset serves
    struct Case {
        const char* name;
        int mode;
        bool frozen;
        bool hover;
        bool wire;
        int r, g, b; // on an edge
    } cases[] = {
        {"box selection: opaque green-grey", 13, false, false, true, 149, 170, 155},
        {"lasso selection", 14, false, false, true, 149, 170, 155},
        {"pinning: pink-grey", 15, false, false, true, 180, 145, 160},
        {"frozen: no wire, the marker stays", 15, true, true, false, 0, 0, 0},
        {"hovered vertex", 13, false, true, true, 149, 170, 155},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gLibrary.actionMode3D = c.mode;
        pattern->frozen = c.frozen;
        pattern->hoverFlag = c.hover;
        pattern->hoveredVertex = 12; // at (32, 32)
        gl.BeginFrame(Qt::black);
        cloth->DrawEditOverlay();
        glFinish();
        EXPECT_TRUE(Near(gl.PixelAt(20, 8), c.r, c.g, c.b));
        // A vertical edge on a pixel boundary lands on either side of it.
        EXPECT_TRUE(Near(gl.PixelAt(19, 26), c.r, c.g, c.b) || Near(gl.PixelAt(20, 26), c.r, c.g, c.b));
        // Off every edge of the triangles.
        EXPECT_TRUE(Near(gl.PixelAt(30, 26), 0, 0, 0));
        // The marker is 10 pixels wide about the vertex.
        const bool red = c.hover;
        EXPECT_TRUE(Near(gl.PixelAt(35, 29), red ? 255 : 0, 0, 0));
        EXPECT_TRUE(Near(gl.PixelAt(40, 29), 0, 0, 0));
        EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_LINE));
        GLint polygonModes[2] = {};
        glGetIntegerv(GL_POLYGON_MODE, polygonModes);
        EXPECT_EQ(polygonModes[0], GL_FILL);
    }
    pattern->frozen = false;
    pattern->hoverFlag = 1;
    cloth->renderNode->shown = false;
    gl.BeginFrame(Qt::black);
    cloth->DrawEditOverlay();
    glFinish();
    EXPECT_TRUE(Near(gl.PixelAt(20, 8), 0, 0, 0));
    EXPECT_TRUE(Near(gl.PixelAt(35, 29), 0, 0, 0));
    cloth->renderNode->shown = true;
    pattern->hoverFlag = 0;
    gLibrary.actionMode3D = savedMode;
}

TEST_F(ClothDraw, PatternPickingPassNamesByListIndexAndSkipsAPatternWithoutRenderShape)
{
    // A second pattern without render shape, after and then before the one
    // with its shape: the pass must go on past it.
    Pattern* bare = Grid(1, 1, 12.0f, Vector2(0, 0));
    ASSERT_EQ(bare->GetRenderShape(), nullptr);
    for (bool bareFirst : {false, true}) {
        SCOPED_TRACE(bareFirst);
        auto& list = cloth->patterns.elements;
        list.insert(bareFirst ? list.begin() : list.end(), bare);
        GLuint buffer[64] = {};
        gl.BeginFrame(Qt::black);
        glSelectBuffer(64, buffer);
        glRenderMode(GL_SELECT);
        glInitNames();
        glPushName(~0u);
        cloth->DrawPatternsForPicking(0);
        const GLint hits = glRenderMode(GL_RENDER);
        list.erase(std::find(list.begin(), list.end(), bare));
        ASSERT_EQ(hits, 1);
        ASSERT_EQ(buffer[0], 1u);
        EXPECT_EQ(buffer[3], bareFirst ? 1u : 0u);
        EXPECT_NE(buffer[3], GLuint(pattern->id));
    }
}

TEST_F(ClothDraw, PatternOutlinesLeaveOutPipingsAndHiddenPatterns)
{
    // The bottom edge of the grid, and of a piping strip above it.
    Point a(Vector2(8, 8), false, 0), b(Vector2(56, 8), false, 0);
    Line edge, stripEdge;
    for (Line* l : {&edge, &stripEdge}) {
        l->start = &a;
        l->end = &b;
        l->meshVertices = {0, 1, 2, 3, 4};
        l->meshVertexFlags.assign(5, true);
        l->listStart = 0.0f;
        l->listEnd = 1.0f;
    }
    pattern->Lines.push_back(&edge);
    auto strip = std::make_unique<PipingPattern>();
    VstTest::MakePatternGrid(*strip, 4, 1, 12.0f, Vector2(8, 58));
    strip->Lines.push_back(&stripEdge);
    cloth->patterns.elements.push_back(strip.get());
    struct Case {
        bool shown;
        int grid; // on the grid's edge
    } cases[] = {{true, 255}, {false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        pattern->shownIn3D = c.shown;
        gl.BeginFrame(Qt::black);
        glColor3f(1.0f, 1.0f, 1.0f);
        cloth->DrawPatternOutlines(3.0f);
        glFinish();
        EXPECT_TRUE(Near(gl.PixelAt(30, 8), c.grid, c.grid, c.grid));
        EXPECT_TRUE(Near(gl.PixelAt(30, 58), 0, 0, 0)) << "a piping strip has no outline";
        GLfloat width = 0.0f;
        glGetFloatv(GL_LINE_WIDTH, &width);
        EXPECT_EQ(width, 1.0f);
    }
    pattern->shownIn3D = 1;
    cloth->patterns.elements.pop_back();
    strip->Lines.elements.clear();
    pattern->Lines.elements.clear();
}
