/*
 * Draws parametric lines and their thick variants into a small offscreen GL context and checks the
 * result by reading back pixels, shader uniforms or texture counts. The 2D and 3D tests place a
 * square pattern so that its sides run through known pixels, then probe on and off the stretch.
 * The remaining tests cover the offset passed from region to region, the loading and release of
 * the seam allowance's normal map, and the drawing order in a list. Tests that change global state
 * put it back before they end.
 */
#include <GL/glew.h>

#include "SeamTestSupport.h"

#include "core/Utility.h"
#include "document/Library.h"
#include "graphics/Texture.h"
#include "graphics/glShader.h"
#include "pattern/seams/ThickParametricLine.h"
#include "pattern/seams/ThickParametricLineList.h"
#include "sewing/SeamAllowanceProperty.h"
#include "sewing/SewingStyleProperty.h"
#include "support/GLTestContext.h"
#include "support/OneLayerRenderShape.h"
#include "support/TestSeams.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <vector>


using namespace Sartorine;
using VstTest::Garment;

namespace {

const Vector3 kRed(1, 0, 0), kGreen(0, 1, 0), kBlue(0, 0, 1);

// The square pattern at half size with its corners on pixel centres:
// (7.5, 7.5) to (57.5, 57.5).
void Place(Pattern& p)
{
    // Entries 0 and 4 scale, 6 and 7 shift: a corner at 100 lands on 100 * 0.5 + 7.5 = 57.5, the
    // centre of pixel 57. The sides are therefore probed at pixels 7 and 57.
    p.matrix.m[0] = p.matrix.m[4] = 0.5f;
    p.matrix.m[6] = p.matrix.m[7] = 7.5f;
}

// The tolerance of 0.02 is about 5 steps of an 8-bit channel, enough to absorb rounding.
bool Is(const QColor& c, const Vector3& want)
{
    return std::abs(c.redF() - want.x) < 0.02 && std::abs(c.greenF() - want.y) < 0.02 &&
           std::abs(c.blueF() - want.z) < 0.02;
}

bool IsBlack(const QColor& c) { return c.red() < 5 && c.green() < 5 && c.blue() < 5; }

// A place to probe, and whether the stretch's red is expected there.
struct Pixel {
    int x, y;
    bool drawn;
};

} // namespace

TEST(ParametricLineDrawGL, Draw2DFollowsTheStretchAndMarksItsEnds)
{
    VstTest::GLTestContext gl(64, 64);
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    struct Case {
        const char* name;
        int startLine;
        float startT;
        int endLine;
        float endT;
        bool forward, wholeLoop;
        std::vector<Pixel> pixels;
    };
    const Case cases[] = {
        {"bottom and right sides", 0, 0.5f, 1, 1, true, true,
         {{40, 7, true}, {57, 32, true}, {32, 57, false}, {7, 32, false}, {20, 7, false}}},
        {"backward round the lower left corner", 0, 0.5f, 3, 0.5f, false, true,
         {{20, 7, true}, {45, 7, false}, {7, 20, true}, {7, 45, false}}},
        {"end behind the start on one line runs round", 0, 0.75f, 0, 0.25f, true, true,
         {{32, 7, false}, {57, 32, true}, {32, 57, true}, {7, 32, true}, {50, 7, true}}},
        {"whole outline", 1, 0.5f, 1, 0.5f, true, true,
         {{32, 7, true}, {57, 20, true}, {32, 57, true}, {7, 32, true}}},
        {"empty stretch: only its start", 1, 0.5f, 1, 0.5f, true, false,
         {{32, 7, false}, {57, 20, false}, {32, 57, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Garment g;
        Pattern& p = g.AddPattern();
        Place(p);
        ParametricLine s;
        s.Set(&p, p.Lines[c.startLine], p.Lines[c.endLine], c.startT, c.endT, c.forward);
        // Matters when both ends fall on the same place: the last two cases have equal ends, and
        // this flag alone makes one the whole outline and the other empty.
        s.WholeLoop = c.wholeLoop;
        gl.BeginFrame();
        s.Draw2D(5, 5, kGreen, kBlue, 1, kRed, 1);
        for (const Pixel& px : c.pixels) {
            const QColor seen = gl.PixelAt(px.x, px.y);
            EXPECT_EQ(Is(seen, kRed), px.drawn) << px.x << ", " << px.y;
        }
        // The end point is drawn last: where both ends meet it shows.
        const Vector2 start = TransformPoint2D(p.GetWorldMatrix(), s.GetEndPoint(0));
        // The end points are in the pattern's own coordinates and need its world matrix before
        // they can name pixels.
        const Vector2 end = TransformPoint2D(p.GetWorldMatrix(), s.GetEndPoint(1));
        // An invalid stretch shows its start marker only, so the start stays green there even
        // though both ends coincide.
        const bool endDrawn = s.IsValid();
        EXPECT_TRUE(Is(gl.PixelAt(int(start.x), int(start.y)),
                       endDrawn && start == end ? kBlue : kGreen));
        if (endDrawn) {
            EXPECT_TRUE(Is(gl.PixelAt(int(end.x), int(end.y)), kBlue));
        }
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

TEST(ParametricLineDrawGL, Draw3DFollowsTheMeshVerticesOfTheLines)
{
    VstTest::GLTestContext gl(64, 64);
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    Garment g;
    Pattern& p = g.AddPattern();
    VstTest::OneLayerRenderShape render(p);
    // One simulated vertex per corner, the square on pixel centres, and each
    // line running over its two corners.
    const Vector3 corners[4] = {{8.5f, 7.5f, 0}, {58.5f, 7.5f, 0}, {58.5f, 57.5f, 0}, {8.5f, 57.5f, 0}};
    // The corners lie one unit further right than in the 2D test, which makes up for the strip's
    // move along -x: the right side at 58.5 is drawn at 57.5.
    p.Mesh3D::vertices.reset(new Vector3[4]);
    for (int i = 0; i < 4; ++i) p.Mesh3D::vertices[i] = corners[i];
    p.Mesh3D::vertexCount = 4;
    for (uint32_t i = 0; i < 4; ++i) {
        p.Lines[i]->meshVertices = {i, (i + 1) % 4};
        p.Lines[i]->meshVertexParameters = {0.0f, 1.0f};
    }
    ParametricLine s;
    s.Set(&p, p.Lines[0], p.Lines[1], 0.5f, 1.0f, true);
    gl.BeginFrame();
    // Draw3D takes no colour and draws in the current one.
    glColor3f(1, 0, 0);
    s.Draw3D();
    // Without a camera the strip moves one unit along -x.
    EXPECT_TRUE(Is(gl.PixelAt(45, 7), kRed));
    EXPECT_TRUE(Is(gl.PixelAt(57, 32), kRed));
    // The stretch starts at x = 33.5, drawn at 32.5, so pixel 20 lies before it. The top side
    // comes after its end.
    EXPECT_TRUE(IsBlack(gl.PixelAt(20, 7)));
    EXPECT_TRUE(IsBlack(gl.PixelAt(32, 57)));

    Vector3 at;
    uint32_t a = 0, b = 0;
    ASSERT_TRUE(s.GetPoint3DAt(0.375f, at, a, b));
    EXPECT_EQ(a, 1u);
    EXPECT_EQ(b, 2u);
    EXPECT_FLOAT_EQ(at.y, 32.5f);

    // A line with a single mesh vertex cannot be followed.
    p.Lines[1]->meshVertices = {1};
    // Shortened along with the vertices, so that both lists keep the same length.
    p.Lines[1]->meshVertexParameters = {0.0f};
    VstTest::AssertRecorder checks;
    s.Draw3D();
    EXPECT_TRUE(checks.Failed("ParametricLine", 299));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(ParametricLineDrawGL, RegionsOfAKindSetRisingPositionOffsets)
{
    VstTest::GLTestContext gl(8, 8);
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    // The offset has to feed gl_Position. A uniform without effect on the output may be dropped by
    // the linker, and its location would then be -1.
    const char* vertex =
        "#version 120\nuniform float positionOffset;\n"
        "void main() { gl_Position = ftransform() + vec4(0.0, 0.0, positionOffset, 0.0); }\n";
    const char* fragment = "#version 120\nvoid main() { gl_FragColor = vec4(1.0); }\n";
    const GLuint program = glCreateProgram();
    for (auto [kind, source] : {std::pair<GLenum, const char*>{GL_VERTEX_SHADER, vertex},
                                {GL_FRAGMENT_SHADER, fragment}}) {
        const GLuint shader = glCreateShader(kind);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        // An attached shader is only marked here and lives on until the program is deleted.
        glDeleteShader(shader);
    }
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    ASSERT_TRUE(linked);
    glUseProgram(program);
    const GLint location = glGetUniformLocation(program, "positionOffset");
    ASSERT_NE(location, -1);

    cwc::glShader shader;
    shader.program = program;
    shader.linked = true;
    const bool glsl = cwc::GlslAvailable;
    // This flag is global and is set back at the end of the test. An ASSERT in between would
    // return early and leave it changed, so the checks from here on are EXPECTs.
    cwc::GlslAvailable = true;

    Garment g;
    Pattern& p = g.AddPattern();
    ThickParametricLine first, second;
    // Each line gets two stitch regions with a puckering region between them, which a draw of the
    // stitch kind has to pass over.
    for (ThickParametricLine* line : {&first, &second}) {
        line->Set(&p, p.Lines[0], p.Lines[2], 0.5f, 0.5f, true);
        line->AddStitchRegion(nullptr, 0, false);
        line->AddPuckeringRegion(nullptr, false);
        line->AddStitchRegion(nullptr, 1, false);
    }
    float offset = 0.5f;
    // Each region of the kind sets the current offset and then raises it by 0.05: the two take 0.5
    // and 0.55, and 0.6 is left for the next line. The uniform keeps the last value set.
    first.DrawRegions3D(&shader, false, ThickRegion::StitchLine, offset);
    GLfloat value = 0;
    glGetUniformfv(program, location, &value);
    EXPECT_FLOAT_EQ(value, 0.55f);
    EXPECT_FLOAT_EQ(offset, 0.6f);
    second.DrawRegions3D(&shader, false, ThickRegion::StitchLine, offset);
    glGetUniformfv(program, location, &value);
    EXPECT_FLOAT_EQ(value, 0.65f) << "the offset runs on through the lines";

    // A program that is not in use for drawing takes no offset.
    shader.linked = false;
    offset = 2.0f;
    // The one puckering region still moves the offset on from 2.0 to 2.05, while the uniform keeps
    // its old value.
    first.DrawRegions3D(&shader, false, ThickRegion::StitchPuckering, offset);
    glGetUniformfv(program, location, &value);
    EXPECT_FLOAT_EQ(value, 0.65f);
    EXPECT_FLOAT_EQ(offset, 2.05f);

    cwc::GlslAvailable = glsl;
    glUseProgram(0);
    glDeleteProgram(program);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The seam-allowance bands load their normal map from the program folder;
// without the picture they stay untextured.
TEST(ThickLineGL, SeamAllowanceRegionsLoadTheirNormalMap)
{
    VstTest::GLTestContext gl(8, 8);
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    const QString folder = VstTest::MakeScratchFolder();
    // Copies the library's state when it is created, so it has to stand before the changes below.
    // Its destructor puts the state back even when an ASSERT leaves the test early.
    struct Restore {
        std::vector<SewingStyleProperty*> presets = gLibrary.sewingStyleList.elements;
        bool shaders = gLibrary.shadersReady;
        ~Restore()
        {
            gLibrary.sewingStyleList.elements = presets;
            gLibrary.shadersReady = shaders;
        }
    } restore;
    const VstTest::ProgramFolder programFolder(folder);
    gLibrary.sewingStyleList.elements.clear();
    gLibrary.shadersReady = true;

    SewingStyleProperty style;
    style.seamAllowance->shown = true;
    Garment g;
    Pattern& p = g.AddPattern();
    // The pass without the picture has to come first, since the second one writes the file and
    // leaves it in place.
    for (bool picture : {false, true}) {
        SCOPED_TRACE(picture);
        if (picture) {
            const QString path = folder + "/" + ThickParametricLine::SeamAllowanceTexturePath;
            // QImage::save does not create missing folders.
            QDir().mkpath(QFileInfo(path).path());
            QImage image(4, 4, QImage::Format_RGB32);
            image.fill(QColor(128, 128, 255));
            ASSERT_TRUE(image.save(path, "JPG"));
        }
        // Taken before the line exists. The inner block ends the line's life before the count is
        // compared again.
        const size_t textures = gLibrary.textures.size();
        {
            ThickParametricLine line;
            line.Set(&p, p.Lines[0], p.Lines[2], 0.5f, 0.5f, true);
            line.SetSewingStyle(&style);
            // Showing the seam allowance gives two regions, and both exist with or without the
            // picture.
            ASSERT_EQ(line.CurrentRegions.size(), 2u);
            for (const ThickRegion* r : line.CurrentRegions) {
                EXPECT_EQ(r->TextureState, 0);
                EXPECT_EQ(r->OwnTexture != nullptr, picture);
                if (r->OwnTexture) EXPECT_EQ(r->OwnTexture->referenceCount, 1u);
            }
            line.ReleaseSewingStyle();
        }
        EXPECT_EQ(gLibrary.textures.size(), textures) << "the last holder let go";
    }
}

// A selected thick line shows over the unselected ones even when it comes
// first in the list; DrawStyle draws the lines of one style only.
TEST(ThickLineGL, ListDrawsSelectedLinesLastAndStylesApart)
{
    VstTest::GLTestContext gl(64, 64);
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    Garment g;
    Pattern& p = g.AddPattern();
    Place(p);
    ThickParametricLine selected, plain;
    for (ThickParametricLine* line : {&selected, &plain}) {
        line->Set(&p, p.Lines[0], p.Lines[0], 0.0f, 1.0f, true);
        line->SetFlagAValue(true);
    }
    selected.Style = ThickParametricLine::Plain; // green when selected
    selected.SelectedPart = 3;
    plain.Style = ThickParametricLine::Hem; // red when not
    ThickParametricLineList list;
    // Drawn simply in list order, the hem would end up on top.
    list.push_back(&selected);
    list.push_back(&plain);

    gl.BeginFrame();
    list.Draw(false, true);
    // The selected plain line's colour, drawn over the hem.
    EXPECT_TRUE(Is(gl.PixelAt(32, 7), Vector3(0, 1, 0.471f)));

    // The new frame clears the earlier colours, so what is read next comes from this draw alone.
    gl.BeginFrame();
    list.DrawStyle(ThickParametricLine::Hem);
    EXPECT_TRUE(Is(gl.PixelAt(32, 7), Vector3(195, 40, 40) / 255.0f));

    gl.BeginFrame();
    // No line in the list has this style, so the frame stays black.
    list.DrawStyle(ThickParametricLine::Stitch);
    EXPECT_TRUE(IsBlack(gl.PixelAt(32, 7)));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
