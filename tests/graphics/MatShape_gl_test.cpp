/*
 * Draws small shapes into a 32 by 32 GL frame and checks the result by reading back pixels,
 * selection names or shader uniforms. The base fixture supplies the context and a triangle that
 * covers the sampled pixel; a derived one adds a small linked program whose uniforms can be
 * queried after a draw. A rendering check begins a frame, sets up state, draws, calls glFinish and
 * then reads, so each case starts from a new frame. Global state in gLibrary and cwc is saved
 * before a test changes it and put back afterwards, because later tests in the same process share
 * it.
 */
#include <GL/glew.h>

#include "graphics/glShader.h"
#include "pattern/pieces/Fabric.h"
#include "scene/Camera.h"
#include "pattern/pieces/PrintTexture.h"
#include "pattern/seams/SeamLine.h"
#include "pattern/seams/ThickRegion.h"
#include "sewing/PuckeringProperty.h"
#include "sewing/SeamLinePair.h"
#include "sewing/StitchProperty.h"
#include "sewing/StitchShape2D.h"
#include "sewing/FaceMaterial.h"
#include "support/GLTestContext.h"

#include "RenderShapeFixture.h"

#include <GL/glu.h>

#include <vector>

using namespace Sartorine;

namespace {

// Lit drawing in which a material shows exactly its emission colour.
void BeginLitFrame(VstTest::GLTestContext& gl)
{
    gl.BeginFrame(Qt::black);
    // Depth and culling start switched off, so a triangle missing from the frame was left out by
    // the draw under test and not by leftover state.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
    // GL's default scene ambient is a dim grey, not black; zeroing it keeps it from adding to the
    // emission colour.
    const float none[4] = {0, 0, 0, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
    // With one-sided lighting GL uses the front material for both faces, so a different colour on
    // a back face has to come from what the draw itself sets up.
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
}

// Blackens every lit term and leaves the emission, so channels given as 0 or 1 read back as
// exactly 0 or 255. The alpha of 1 and mode 0 keep the material opaque.
void Emit(Material& m, float r, float g, float b)
{
    m.ambient = m.diffuse = m.specular = Vec4{0, 0, 0, 1};
    m.emission = Vec4{r, g, b, 1};
    m.transparencyMode = 0;
}

// The selection names hit by the picking draw of the shape.
std::vector<unsigned> PickNames(MatShape& shape)
{
    // A hit with one name takes four entries, so the buffer holds 64 such hits. On overflow
    // glRenderMode returns -1, the loop below does not run and the result is empty.
    std::vector<GLuint> buffer(256, 0);
    // The buffer has to be set before GL_SELECT is entered; GL refuses the mode change without
    // one.
    glSelectBuffer(GLsizei(buffer.size()), buffer.data());
    glRenderMode(GL_SELECT);
    glInitNames();
    // glLoadName needs an entry on the stack to replace. The tests expect the mesh id alone, so
    // the draw must overwrite this 0 and not push above it.
    glPushName(0);
    shape.DrawForPicking(false);
    // Leaving select mode is what returns the number of hit records written.
    const GLint hits = glRenderMode(GL_RENDER);
    std::vector<unsigned> names;
    size_t at = 0;
    for (GLint h = 0; h < hits; ++h) {
        // A record is the name count, the nearest and farthest depth, then the names. For {1,
        // near, far, id} the name is read at offset 3 and the next record starts at offset 4.
        const GLuint count = buffer[at];
        for (GLuint k = 0; k < count; ++k) names.push_back(buffer[at + 3 + k]);
        at += 3 + count;
    }
    return names;
}

class RenderShapesGL : public VstTest::RenderShapes {
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, while TearDown still runs. The
        // context is made current before the base fixture builds its objects.
        ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
        gl.MakeCurrent();
        RenderShapes::SetUp();
    }

    // A triangle over most of the frame; reversed winding faces away.
    MatShape* FrameTriangle(bool reversed = false, bool clothFlag = false)
    {
        // Swapping the last two corners turns the winding round without moving a vertex, so both
        // versions cover the same pixels.
        const std::vector<uint32_t> corners = reversed ? std::vector<uint32_t>{0, 2, 1}
                                                       : std::vector<uint32_t>{0, 1, 2};
        return NewMatShape(NewShape({0, 0, 0, 64, 0, 0, 0, 64, 0}, {corners}), clothFlag);
    }

    VstTest::GLTestContext gl{32, 32};
};

} // namespace

TEST_F(RenderShapesGL, OpaqueMeshDrawsInTheOpaquePassOnly)
{
    MatShape* s = FrameTriangle();
    Emit(*s->meshes[0]->material, 1, 0, 0);
    // The pass that must draw nothing is checked as well: a red value of 0 there shows that the
    // mesh is not drawn twice over the two passes.
    for (int pass : {PassTransparent, PassOpaque}) {
        SCOPED_TRACE(pass);
        BeginLitFrame(gl);
        s->Draw(pass, nullptr);
        glFinish();
        EXPECT_EQ(gl.PixelAt(4, 4).red(), pass == PassOpaque ? 255 : 0);
    }
}

TEST_F(RenderShapesGL, UndrawnShapeIsStillPickedWhileShown)
{
    MatShape* s = FrameTriangle();
    // Polygon mode 0 suppresses the visible draw but must not affect picking; clearing shown is
    // what takes the shape out of the selection hits.
    s->polygonMode = 0;
    BeginLitFrame(gl);
    s->Draw(PassOpaque, nullptr);
    glFinish();
    EXPECT_EQ(gl.PixelAt(4, 4), QColor(Qt::black));
    EXPECT_EQ(PickNames(*s), std::vector<unsigned>{unsigned(s->meshes[0]->id)});
    s->shown = false;
    EXPECT_TRUE(PickNames(*s).empty());
}

TEST_F(RenderShapesGL, PickingDrawSkipsUnpickableMeshes)
{
    // What makes a mesh invisible depends on the transparency mode: in mode 0 a diffuse alpha of 0
    // does, in mode 2 an alpha of 1 does. Such meshes and those with draw mode 2 give no hit,
    // while draw mode 1 is still picked.
    struct Case {
        const char* label;
        int drawMode;
        int transparencyMode;
        float opacity;
        bool picked;
    };
    const Case cases[] = {
        {"normal", 0, 0, 1.0f, true},
        {"never picked", 2, 0, 1.0f, false},
        {"mode 0 at opacity 0", 0, 0, 0.0f, false},
        {"mode 2 at opacity 1", 0, 2, 1.0f, false},
        {"deactivated", 1, 0, 1.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        MatShape* s = FrameTriangle();
        MatMesh* m = s->meshes[0];
        m->drawMode = c.drawMode;
        m->material->transparencyMode = c.transparencyMode;
        m->material->diffuse.a = c.opacity;
        // Selection hits come from clipping against the current view volume, so the frame's
        // matrices must be in place even though no pixel is read.
        gl.BeginFrame();
        EXPECT_EQ(PickNames(*s).size(), c.picked ? 1u : 0u);
    }
}

TEST_F(RenderShapesGL, DoubleSidedPatternShowsTheBackMaterialOnBackFaces)
{
    auto* fabric = new Fabric;
    gLibrary.fabricLibrary.push_back(fabric);
    auto* back = new FaceMaterial;
    // The fabric's hold on its back material is counted by hand, because the field is assigned
    // directly.
    ++back->referenceCount;
    fabric->back = back;
    Emit(*fabric->front, 1, 0, 0);
    Emit(*back, 0, 1, 0);

    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "facing away" : "facing the viewer");
        MatShape* s = FrameTriangle(reversed, true);
        Pattern* p = PatternOf(s);
        p->SetFabric(fabric);
        // Display mode 1 is the one in which the two sides are told apart; the overlay test below
        // covers mode 0 too.
        cloth->displayMode = 1;
        MatMesh* m = s->meshes[0];
        m->SetMaterial(fabric->front);
        BeginLitFrame(gl);
        s->Draw(PassOpaque, nullptr);
        glFinish();
        const QColor c = gl.PixelAt(4, 4);
        EXPECT_EQ(c.red(), reversed ? 0 : 255);
        EXPECT_EQ(c.green(), reversed ? 255 : 0);
        // The back material may stand in during the draw, but the mesh must own its front material
        // again afterwards.
        EXPECT_EQ(m->material, fabric->front);
        // The fabric serves both runs, so each pattern gives it up before the next one takes it.
        p->ReleaseFabric();
    }
}

TEST_F(RenderShapesGL, OverlaysCullByTheSideTheirOwnerShowsUnlessTheGarmentIsThick)
{
    Pattern* host = PatternOf(FrameTriangle(false, true));
    auto* print = new PrintTexture(host, 10, 10, Vector2());
    host->printTextures->push_back(print);
    StitchProperty look;
    StitchShape2D stitch;
    stitch.ownerProperty = &look;
    // This stitch gets no ownerProperty, which exercises the fallback to the front side.
    StitchShape2D lookless;
    PuckeringProperty puckering;
    ThickRegion band(nullptr, &puckering, false);
    // The values index owners below, so the two lists must keep the same order.
    enum Owner { Print, Stitch, Lookless, Band };
    Mesh2D* const owners[] = {print, &stitch, &lookless, &band};
    struct Case {
        Owner owner;
        int side;
        int displayMode;
        bool reversed;
        bool drawn;
    };
    // For stitches and bands, side 0 means both, 1 the front and 2 the back. A back-only print
    // facing the viewer is culled in display mode 1 and leaves blue at 0; the same print in mode 0
    // is drawn and gives 255.
    const Case cases[] = {
        {Print, PrintTexture::BothSides, 1, true, true},
        {Print, PrintTexture::FrontSide, 1, false, true},
        {Print, PrintTexture::FrontSide, 1, true, false},
        {Print, PrintTexture::BackSide, 1, false, false},
        {Print, PrintTexture::BackSide, 1, true, true},
        {Stitch, 0, 1, true, true},
        {Stitch, 1, 1, false, true},
        {Stitch, 1, 1, true, false},
        {Stitch, 2, 1, false, false},
        {Stitch, 2, 1, true, true},
        // Without a look a stitch shows its front.
        {Lookless, 0, 1, false, true},
        {Lookless, 0, 1, true, false},
        {Band, 0, 1, true, true},
        {Band, 1, 1, true, false},
        {Band, 2, 1, false, false},
        {Band, 2, 1, true, true},
        // Thick display shows the front of every overlay.
        {Print, PrintTexture::BackSide, 0, false, true},
        {Print, PrintTexture::BothSides, 0, true, false},
        {Stitch, 2, 0, false, true},
        {Band, 0, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "owner " << c.owner << " side " << c.side << " display "
                                        << c.displayMode
                                        << (c.reversed ? " facing away" : " facing the viewer"));
        const std::vector<uint32_t> corners = c.reversed ? std::vector<uint32_t>{0, 2, 1}
                                                         : std::vector<uint32_t>{0, 1, 2};
        auto* shape = NewShape<ClothShape>({0, 0, 0, 64, 0, 0, 0, 64, 0}, {corners});
        // The draw reaches the side setting through owner2D and the display mode through the
        // controller, so both are set before the shape is drawn.
        shape->owner2D = owners[c.owner];
        shape->controller = cloth;
        MatShape* s = NewMatShape(shape, true, true);
        // One assignment gives all three looks the side of this case; the owner chosen above
        // decides which of them counts.
        print->side = look.face = puckering.face = c.side;
        cloth->displayMode = c.displayMode;
        Emit(*s->meshes[0]->material, 0, 0, 1);
        BeginLitFrame(gl);
        s->Draw(PassOpaque, nullptr);
        glFinish();
        EXPECT_EQ(gl.PixelAt(4, 4).blue(), c.drawn ? 255 : 0);
    }
}

namespace {

// A program with the uniforms the pattern draws set, all of them used so
// the linker keeps them.
const char* const kPassVertex = R"(#version 120
uniform float positionOffset;
void main() { gl_Position = ftransform() + vec4(0.0, 0.0, positionOffset * 1e-4, 0.0); })";
// Red carries currentAlpha and green the sum of the three integers. The texture sample is scaled
// by 1e-6, which rounds to 0 in an 8-bit channel yet keeps the sampler and viewport uniforms
// active.
const char* const kPassFragment = R"(#version 120
uniform float currentAlpha;
uniform int blendMode;
uniform int bUseBumpMap;
uniform int bUseNormal;
uniform sampler2D normalMapTexture;
uniform vec2 viewport;
void main() {
    float screen = texture2D(normalMapTexture, gl_FragCoord.xy / viewport).a * 1e-6;
    gl_FragColor = vec4(currentAlpha, float(blendMode + bUseBumpMap + bUseNormal), screen, 1.0);
})";

// Builds its program with plain GL calls and hands it to the glShader wrapper, so the draws can be
// run with known uniforms and no shader files.
class ShaderPassGL : public RenderShapesGL {
protected:
    void SetUp() override
    {
        RenderShapesGL::SetUp();
        savedGlsl = cwc::GlslAvailable;
        cwc::GlslAvailable = true;
        // Compile status is not queried here; a shader that failed to compile makes the link fail,
        // which the assertion below reports.
        auto compile = [](GLenum kind, const char* text) {
            const GLuint sh = glCreateShader(kind);
            glShaderSource(sh, 1, &text, nullptr);
            glCompileShader(sh);
            return sh;
        };
        program.program = glCreateProgram();
        glAttachShader(program.program, compile(GL_VERTEX_SHADER, kPassVertex));
        glAttachShader(program.program, compile(GL_FRAGMENT_SHADER, kPassFragment));
        glLinkProgram(program.program);
        GLint linked = 0;
        glGetProgramiv(program.program, GL_LINK_STATUS, &linked);
        ASSERT_TRUE(linked);
        // The wrapper did not link this program itself, so its flag is set by hand.
        program.linked = true;
        // Uniform calls act on the current program, and the tests set uniforms before they draw.
        program.Use();
    }
    void TearDown() override
    {
        // GL puts off deleting a program while it is current, so it is unbound first.
        glUseProgram(0);
        glDeleteProgram(program.program);
        cwc::GlslAvailable = savedGlsl;
        // cloth may be null when SetUp stopped early. The pair list is emptied before the base
        // fixture takes the garment apart.
        if (cloth) cloth->seamLinePairs.Clear(false);
        RenderShapesGL::TearDown();
    }
    float Uniform(const char* name)
    {
        // Querying a uniform that the linker dropped leaves the value untouched, so a result of -1
        // points to a missing name.
        float v = -1.0f;
        glGetUniformfv(program.program, glGetUniformLocation(program.program, name), &v);
        return v;
    }
    int IntUniform(const char* name)
    {
        GLint v = -1;
        glGetUniformiv(program.program, glGetUniformLocation(program.program, name), &v);
        return v;
    }

    cwc::glShader program;
    bool savedGlsl = false;
};

} // namespace

TEST_F(ShaderPassGL, FaceAlphaSharesTheLayersAndUniformsEndReset)
{
    auto* shape = NewShape<ClothShape>({0, 0, 0, 64, 0, 0, 0, 64, 0}, {{0, 1, 2}});
    MatShape* s = NewMatShape(shape, true);
    Pattern* p = PatternOf(s);
    auto* pair = new SeamLinePair;
    gLibrary.seamLinePairs.push_back(pair);
    cloth->seamLinePairs.push_back(pair);
    // Ties the seam line to the drawn pattern, so that the bands on the line count as layers of
    // it.
    pair->secondLine.OwnerShape = p;

    struct Case {
        int bands;
        float alpha;
    };
    const Case cases[] = {{0, 0.3f}, {2, 0.2f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bands);
        // Bands pile up over the cases; since the first adds none, the line holds 0 and then 2.
        // The expected face alpha falls from 0.3 to 0.2 with them.
        for (int i = 0; i < c.bands; ++i)
            pair->secondLine.CurrentRegions.push_back(new ThickRegion(
                &pair->secondLine, static_cast<PuckeringProperty*>(nullptr), false));
        gl.BeginFrame();
        // A value that differs from 0 proves that the draw resets the uniform and does not merely
        // leave it alone.
        program.SetUniform1i("blendMode", 7);
        s->Draw(PassShader, &program);
        glFinish();
        EXPECT_NEAR(Uniform("currentAlpha"), c.alpha, 1e-6f);
        EXPECT_EQ(IntUniform("blendMode"), 0);
        EXPECT_EQ(Uniform("positionOffset"), 0.0f);
        // The face itself was drawn, translucently.
        EXPECT_GT(gl.PixelAt(4, 4).red(), 0);
    }
    // Without a program the shader pass draws nothing.
    gl.BeginFrame();
    s->Draw(PassShader, nullptr);
    glFinish();
    EXPECT_EQ(gl.PixelAt(4, 4), QColor(Qt::black));
}

// The scene camera the drawing code reads the viewport of.
static Camera& ViewCamera()
{
    // Created on first use and kept for the life of the process, so the lambda handed to
    // findCamera needs no capture and its pointer stays valid.
    static Camera* camera = new Camera;
    return *camera;
}

TEST_F(ShaderPassGL, PatternDrawUsesTheScreenTextureOnlyWhenComplete)
{
    MatShape* s = FrameTriangle(false, true);
    PatternOf(s);
    const int savedUnits = cwc::TextureUnitCount;
    const bool savedReady = gLibrary.offscreenReady;
    const unsigned savedTexture = gLibrary.offscreenTexture;
    const auto savedFind = gLibrary.drawing.findCamera;
    // A size unlike the 32 by 32 frame shows that the uniform comes from the camera and not from
    // the GL viewport.
    ViewCamera().viewport[2] = 40;
    ViewCamera().viewport[3] = 30;
    gLibrary.drawing.findCamera = [] { return &ViewCamera(); };
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    // The screen texture takes the unit before the shadow map's, and only
    // where both stay clear of the four material units.
    const struct {
        int units;
        bool ready;
        int unit; // -1: not used
    } cases[] = {{6, false, -1}, {6, true, 4}, {8, true, 6}, {5, true, -1}, {4, true, -1}};
    // The unit is the count less two: 6 gives 4 and 8 gives 6. A count of 5 would give 3, which is
    // one of the material units 0 to 3, so the texture goes unused.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.units << " units, ready " << c.ready);
        cwc::TextureUnitCount = c.units;
        gLibrary.offscreenReady = c.ready;
        gLibrary.offscreenTexture = texture;
        gl.BeginFrame();
        program.SetUniform1i("bUseNormal", 5);
        program.SetUniform1i("normalMapTexture", 0);
        // Zeroed before each draw, so that a case without the screen texture can be told from one
        // that kept the last case's values.
        program.SetUniform2f("viewport", 0.0f, 0.0f);
        s->Draw(PassOpaque, &program);
        glFinish();
        // Set back after the draw either way.
        EXPECT_EQ(IntUniform("bUseNormal"), 0);
        float viewport[2] = {0, 0};
        glGetUniformfv(program.program, glGetUniformLocation(program.program, "viewport"), viewport);
        EXPECT_EQ(viewport[0], c.unit >= 0 ? 40.0f : 0.0f) << "the camera's viewport";
        EXPECT_EQ(IntUniform("normalMapTexture"), c.unit >= 0 ? c.unit : 0);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
    gLibrary.drawing.findCamera = savedFind;
    gLibrary.offscreenReady = savedReady;
    gLibrary.offscreenTexture = savedTexture;
    cwc::TextureUnitCount = savedUnits;
    glDeleteTextures(1, &texture);
}

TEST_F(RenderShapesGL, PickMarkerMarksTheSelectedMeshsPick)
{
    GLUquadric* savedQuadric = gLibrary.quadric;
    gLibrary.quadric = gluNewQuadric();
    MatShape* s = FrameTriangle();
    MatMesh* m = s->meshes[0];
    // The segment crosses the triangle's plane at (16, 16, 0), inside it since 16 + 16 is below
    // 64, so triangle 0 is hit.
    m->Pick(Vector3(16, 16, 5), Vector3(16, 16, -5));
    ASSERT_EQ(m->pickedTriangle, 0);
    struct Case {
        const char* label;
        bool selected;
        int tool;
        bool marked;
    };
    // The pick itself stays the same throughout; selection and the active tool alone decide
    // whether it is marked.
    const Case cases[] = {
        {"selected", true, 0, true},
        {"not selected", false, 0, false},
        {"texture editing", true, 6, false},
        {"lasso pinning", true, 16, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        m->selected = c.selected;
        gLibrary.actionMode3D = c.tool;
        gl.BeginFrame();
        // Deep enough to hold the whole sphere.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0.0, gl.Width(), 0.0, gl.Height(), -10.0, 10.0);
        glMatrixMode(GL_MODELVIEW);
        s->DrawPickMarkers(true, nullptr, false);
        glFinish();
        const QColor at = gl.PixelAt(16, 16);
        EXPECT_EQ(at.blue() > 150, c.marked);
        // This pixel lies 12 units from the pick along both axes, about 17 in all, and so well
        // outside the sphere.
        EXPECT_EQ(gl.PixelAt(28, 28), QColor(Qt::black));  // a sphere of radius 5
    }
    gluDeleteQuadric(gLibrary.quadric);
    gLibrary.quadric = savedQuadric;
}

// A shape whose controller moves it (a skin, the cloth) holds world
// positions: drawn under the node that carries it, as the scene tree draws,
// it shows where those positions are, however far the node stands from the
// origin (hair hangs on the head's joint); a shape without one follows its
// node.
TEST_F(RenderShapesGL, AShapeAControllerMovesIsDrawnAtItsWorldPositions)
{
    for (const bool moved : {true, false}) {
        SCOPED_TRACE(moved ? "a controller moves it" : "no controller");
        MatShape* s = FrameTriangle();
        if (moved) s->shape->controller = Garment();
        Emit(*s->meshes[0]->material, 1, 0, 0);
        // Moved by 40, the triangle starts beyond the right edge of the frame and pixel (4, 4)
        // stays black. With a controller the draw has to cancel the node's matrix, which brings
        // the pixel back to red.
        node.SetWorldMatrix(Matrix4::Translation(Vector3(40.0f, 0.0f, 0.0f)));
        BeginLitFrame(gl);
        glPushMatrix();
        glMultMatrixf(node.worldMatrix.Data());
        s->Draw(PassOpaque, nullptr);
        glPopMatrix();
        glFinish();
        EXPECT_EQ(gl.PixelAt(4, 4).red(), moved ? 255 : 0);
        // The controller is detached before the fixture takes the shape and the garment apart.
        s->shape->controller = nullptr;
    }
}
