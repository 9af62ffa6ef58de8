/*
 * Runs Material::Apply in a live GL context and compares the state it leaves behind. Prepare fills
 * everything Apply may touch with known values, Apply runs, and Read collects the result in a
 * State, so a value left alone can be told from one that was set. When a shader program is passed,
 * the fog start and end carry numbers to it: the start reflects the kind of transparency, the end
 * encodes the kinds of the bound textures digit by digit. The last two tests call SetColor and
 * EnsureAmbientMap, which change the material itself.
 */
#include <GL/glew.h>

#include "ImageFiles.h"
#include "graphics/Image.h"
#include "graphics/Material.h"
#include "graphics/Texture.h"
#include "document/Library.h"
#include "graphics/glShader.h"
#include "pattern/pieces/Fabric.h"
#include "support/GLDocument.h"

#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

using namespace Sartorine;

namespace {

using Colour = std::array<float, 4>;

using GraphicsTest::WriteImage;

// No test gives a material this value, so finding it in a colour means that Apply did not write
// there.
constexpr float kSentinel = 0.123f;
// One unit more than the nine Apply fills at most, so that the end of its walk can be seen.
constexpr int kUnits = 10;

// What Material::Apply may change, read back from GL.
struct State {
    Colour ambient, diffuse, specular, emission;
    float shininess = 0;
    // Starts true and turns false at the first value in which the front and back faces differ.
    bool backFaceSame = true;
    GLint blendSource = 0, blendDestination = 0;
    float fogStart = 0, fogEnd = 0;
    // Shorter than the list of bindings: the GL_TEXTURE_2D switch belongs to the fixed-function
    // units, while textures can be bound to units beyond those.
    std::array<bool, 8> enabled{};
    std::array<GLint, kUnits> bound{};
    // Stays -1 when no program was in use at the time of reading.
    GLint useNormal = -1, useBumpMap = -1;
};

// Both uniforms feed the final colour through the varying. A linker may remove a uniform without
// effect, and its location would then be -1 and its value unreadable.
const char* kVertexShader = R"(#version 120
uniform int bUseNormal;
uniform int bUseBumpMap;
varying float used;
void main() { used = float(bUseNormal + bUseBumpMap); gl_Position = ftransform(); })";
const char* kFragmentShader = R"(#version 120
varying float used;
void main() { gl_FragColor = vec4(used); })";

// Supplies a small linked program, two one-colour pictures and the Prepare, Apply and Read
// sequence. It overrides two global settings in cwc for the length of a test.
class MaterialDrawing : public VstTest::GLDocument {
protected:
    void SetUp() override
    {
        // The base class goes first because the GL calls below need a current context; if it
        // fails, nothing further is set up.
        GLDocument::SetUp();
        if (HasFatalFailure()) return;
        // Kept before the globals are overwritten, so TearDown can put them back and other tests
        // see the old values.
        savedUnits = cwc::TextureUnitCount;
        savedGlsl = cwc::GlslAvailable;
        GLint units = 0;
        glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
        cwc::TextureUnitCount = units;
        cwc::GlslAvailable = true;
        BuildProgram();
        red = WriteImage(folder, "red.png", Qt::red);
        blue = WriteImage(folder, "blue.png", Qt::blue);
    }
    void TearDown() override
    {
        // GL only marks a program for deletion while it is in use, so it is unbound first. The
        // base class is torn down last, after the final GL call.
        glUseProgram(0);
        if (shader.program) glDeleteProgram(shader.program);
        cwc::TextureUnitCount = savedUnits;
        cwc::GlslAvailable = savedGlsl;
        glActiveTexture(GL_TEXTURE0);
        GLDocument::TearDown();
    }

    void BuildProgram()
    {
        auto compile = [](GLenum kind, const char* text) {
            const GLuint s = glCreateShader(kind);
            glShaderSource(s, 1, &text, nullptr);
            glCompileShader(s);
            GLint ok = 0;
            glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
            EXPECT_TRUE(ok);
            return s;
        };
        const GLuint program = glCreateProgram();
        glAttachShader(program, compile(GL_VERTEX_SHADER, kVertexShader));
        glAttachShader(program, compile(GL_FRAGMENT_SHADER, kFragmentShader));
        glLinkProgram(program);
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        ASSERT_TRUE(linked);
        // Stored only after a successful link, so neither Apply nor TearDown is handed an unlinked
        // program.
        shader.program = program;
        shader.linked = true;
    }

    // A texture of the picture in the document store and the material.
    Texture* AddTexture(Material& material, const QString& path, int type)
    {
        Texture* t = gLibrary.AddTextureFromFile(path, QString());
        EXPECT_NE(t, nullptr);
        if (!t) return nullptr;
        t->type = type;
        ++t->referenceCount;
        material.textures.push_back(t);
        return t;
    }
    static GLint NameOf(const Texture* t) { return t->image->textureName; }

    // Known values in everything Apply may set; unit 0 textured.
    void Prepare(cwc::glShader* program)
    {
        const float s[4] = {kSentinel, kSentinel, kSentinel, kSentinel};
        for (GLenum what : {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_EMISSION})
            glMaterialfv(GL_FRONT_AND_BACK, what, s);
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 33.0f);
        glBlendFunc(GL_ONE, GL_ZERO);
        glFogf(GL_FOG_START, -7.0f);
        glFogf(GL_FOG_END, -8.0f);
        // Counts down so that unit 0 is the active one when the loop ends; the glEnable after it
        // depends on that.
        for (int i = kUnits - 1; i >= 0; --i) {
            glActiveTexture(GL_TEXTURE0 + i);
            glBindTexture(GL_TEXTURE_2D, 0);
            if (i < 8) glDisable(GL_TEXTURE_2D);
        }
        glEnable(GL_TEXTURE_2D);
        glUseProgram(program ? program->program : 0);
        if (program) {
            // Apply sets these uniforms to 0 or 1 in the tests below, so a 5 read back means it
            // left them alone.
            glUniform1i(glGetUniformLocation(program->program, "bUseNormal"), 5);
            glUniform1i(glGetUniformLocation(program->program, "bUseBumpMap"), 5);
        }
        // Clears errors raised by the set-up, so that they are not left pending for whoever asks
        // next.
        while (glGetError() != GL_NO_ERROR) {
        }
    }

    State Read()
    {
        State s;
        glGetMaterialfv(GL_FRONT, GL_AMBIENT, s.ambient.data());
        glGetMaterialfv(GL_FRONT, GL_DIFFUSE, s.diffuse.data());
        glGetMaterialfv(GL_FRONT, GL_SPECULAR, s.specular.data());
        glGetMaterialfv(GL_FRONT, GL_EMISSION, s.emission.data());
        glGetMaterialfv(GL_FRONT, GL_SHININESS, &s.shininess);
        for (GLenum what : {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_EMISSION, GL_SHININESS}) {
            // Zeroed on purpose: GL_SHININESS writes one float only, and the other three must
            // still compare equal.
            Colour front{}, back{};
            glGetMaterialfv(GL_FRONT, what, front.data());
            glGetMaterialfv(GL_BACK, what, back.data());
            s.backFaceSame = s.backFaceSame && front == back;
        }
        glGetIntegerv(GL_BLEND_SRC_RGB, &s.blendSource);
        glGetIntegerv(GL_BLEND_DST_RGB, &s.blendDestination);
        glGetFloatv(GL_FOG_START, &s.fogStart);
        glGetFloatv(GL_FOG_END, &s.fogEnd);
        // The loop switches through the units, so the active one is remembered and selected again
        // afterwards.
        GLint active = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
        for (int i = 0; i < kUnits; ++i) {
            glActiveTexture(GL_TEXTURE0 + i);
            if (i < 8) s.enabled[i] = glIsEnabled(GL_TEXTURE_2D);
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.bound[i]);
        }
        glActiveTexture(active);
        GLint program = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        if (program) {
            glGetUniformiv(program, glGetUniformLocation(program, "bUseNormal"), &s.useNormal);
            glGetUniformiv(program, glGetUniformLocation(program, "bUseBumpMap"), &s.useBumpMap);
        }
        return s;
    }

    // Prepares anew on each call, which makes the cases of a table independent of their order.
    State ApplyAndRead(const Material& m, int mode, bool highlighted, bool textured,
                       cwc::glShader* program)
    {
        Prepare(program);
        m.Apply(mode, highlighted, textured, program);
        return Read();
    }

    cwc::glShader shader;
    QString red, blue;
    int savedUnits = 1;
    bool savedGlsl = false;
};

void ExpectColour(const Colour& actual, const Colour& expected, const char* what)
{
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(actual[i], expected[i]) << what << " " << i;
}

// How a material colour reads when only Prepare has set it.
const Colour kUntouched{kSentinel, kSentinel, kSentinel, kSentinel};

} // namespace

TEST_F(MaterialDrawing, FixedLooksIgnoreTheMaterialAndSwitchTexturingOff)
{
    Material m;
    // An opacity of 0.5 would normally count as transparent, and a texture is present as well. The
    // fixed looks must make use of neither.
    m.diffuse.a = 0.5f;
    m.blendSource = GL_ONE;
    AddTexture(m, red, 0);
    struct Case {
        const char* label;
        int mode;
        bool highlighted;
        Colour ambient, diffuse, specular;
        float shininess, fogStart;
    };
    const Colour orange{1.0f, 0.47f, 0.17f, 0.8f};
    // Mode 1 looks the same with or without the highlight, so there the highlight has no effect,
    // while in modes 0 and 2 it replaces the material's own colours.
    const Case cases[] = {
        {"deactivated", 1, false, {0, 0, 0.4f, 0.4f}, {0, 0, 0.4f, 0.4f}, {0, 0, 0, 0}, 10, 0},
        {"deactivated highlighted", 1, true, {0, 0, 0.4f, 0.4f}, {0, 0, 0.4f, 0.4f}, {0, 0, 0, 0}, 10, 0},
        {"frozen", 3, false, {0.58f, 0.59f, 0.91f, 1}, {0.64f, 0.73f, 0.81f, 1}, {0, 0, 0, 0}, 0, 1},
        {"highlighted", 0, true, orange, orange, {1, 1, 1, 0.8f}, 10, 1},
        {"highlighted X-ray", 2, true, orange, orange, {1, 1, 1, 0.8f}, 10, 1},
    };
    for (const Case& c : cases) {
        for (bool withProgram : {false, true}) {
            SCOPED_TRACE(std::string(c.label) + (withProgram ? " with a program" : ""));
            const State s = ApplyAndRead(m, c.mode, c.highlighted, true, withProgram ? &shader : nullptr);
            ExpectColour(s.ambient, c.ambient, "ambient");
            ExpectColour(s.diffuse, c.diffuse, "diffuse");
            ExpectColour(s.specular, c.specular, "specular");
            ExpectColour(s.emission, {0, 0, 0, 0}, "emission");
            EXPECT_FLOAT_EQ(s.shininess, c.shininess);
            EXPECT_TRUE(s.backFaceSame);
            EXPECT_FALSE(s.enabled[0]);
            EXPECT_EQ(s.blendSource, GL_ONE) << "no blending of its own";
            EXPECT_EQ(s.blendDestination, GL_ZERO);
            // The fog values change only for a program. An end of exactly 9 means that no texture
            // kinds are encoded; without a program the prepared -7 and -8 remain.
            EXPECT_FLOAT_EQ(s.fogStart, withProgram ? c.fogStart : -7.0f);
            EXPECT_FLOAT_EQ(s.fogEnd, withProgram ? 9.0f : -8.0f);
            if (withProgram) {
                EXPECT_EQ(s.useNormal, 0);
                EXPECT_EQ(s.useBumpMap, 5);
            }
        }
    }
}

TEST_F(MaterialDrawing, OtherDrawModesSetNothing)
{
    Material m;
    AddTexture(m, red, 0);
    // Values on both sides of the modes 0 to 3 handled elsewhere. Unit 0 stays enabled with
    // nothing bound, so texturing is not switched off either.
    for (int mode : {-1, 4, 5}) {
        const State s = ApplyAndRead(m, mode, false, true, &shader);
        ExpectColour(s.ambient, kUntouched, "ambient");
        ExpectColour(s.diffuse, kUntouched, "diffuse");
        EXPECT_FLOAT_EQ(s.shininess, 33.0f);
        EXPECT_TRUE(s.enabled[0]);
        EXPECT_EQ(s.bound[0], 0);
        EXPECT_FLOAT_EQ(s.fogStart, -7.0f);
        EXPECT_FLOAT_EQ(s.fogEnd, -8.0f);
        EXPECT_EQ(s.useNormal, 5);
    }
}

TEST_F(MaterialDrawing, OwnColoursBlendOnlyWhenTransparent)
{
    struct Case {
        const char* label;
        int transparencyMode;
        float alpha;
        Vec4 transparent;
        bool blends;
        float fogStart; // with a program
    };
    // With a program the fog start tells how the material is transparent: 0 by its opacity, 1 by
    // its transparent colour, direct or inverse. An opaque material does not write it, so -7
    // stays.
    const Case cases[] = {
        {"opaque", 0, 1.0f, {}, false, -7.0f},
        {"by opacity", 0, 0.5f, {}, true, 0.0f},
        {"by colour", 1, 1.0f, {0.5f, 0, 0, 1}, true, 1.0f},
        {"by inverse colour", 3, 1.0f, {0.5f, 1, 1, 1}, true, 1.0f},
    };
    for (const Case& c : cases) {
        for (int mode : {0, 2}) {
            for (bool withProgram : {false, true}) {
                SCOPED_TRACE(std::string(c.label) + " mode " + std::to_string(mode) +
                             (withProgram ? " with a program" : ""));
                Material m;
                m.ambient = Vec4{0.1f, 0.2f, 0.3f, 0.4f};
                m.diffuse = Vec4{0.5f, 0.6f, 0.7f, c.alpha};
                m.specular = Vec4{0.7f, 0.8f, 0.9f, 1.0f};
                m.emission = Vec4{0.01f, 0.02f, 0.03f, 1.0f};
                m.shininess = 42.0f;
                // This pair differs from the prepared GL_ONE and GL_ZERO in both parts, which
                // makes it visible whether the blend function was set.
                m.blendSource = GL_SRC_ALPHA;
                m.blendDestination = GL_ONE;
                m.transparencyMode = c.transparencyMode;
                m.transparentColor = c.transparent;
                const State s = ApplyAndRead(m, mode, false, false, withProgram ? &shader : nullptr);
                ExpectColour(s.ambient, {0.1f, 0.2f, 0.3f, 0.4f}, "ambient");
                ExpectColour(s.diffuse, {0.5f, 0.6f, 0.7f, c.alpha}, "diffuse");
                ExpectColour(s.specular, {0.7f, 0.8f, 0.9f, 1.0f}, "specular");
                ExpectColour(s.emission, {0.01f, 0.02f, 0.03f, 1.0f}, "emission");
                EXPECT_FLOAT_EQ(s.shininess, 42.0f);
                EXPECT_TRUE(s.backFaceSame);
                EXPECT_EQ(s.blendSource, c.blends ? GL_SRC_ALPHA : GL_ONE);
                EXPECT_EQ(s.blendDestination, c.blends ? GL_ONE : GL_ZERO);
                EXPECT_FLOAT_EQ(s.fogStart, withProgram ? c.fogStart : -7.0f);
                EXPECT_FLOAT_EQ(s.fogEnd, withProgram ? 9.0f : -8.0f) << "untextured: no units";
                EXPECT_FALSE(s.enabled[0]);
            }
        }
    }
}

TEST_F(MaterialDrawing, ProgramsLearnTheKindsOfTheBoundUnits)
{
    Material m;
    Texture* colour = AddTexture(m, red, 0);
    Texture* normal = AddTexture(m, blue, 4);
    ASSERT_TRUE(colour && normal);
    struct Case {
        const char* label;
        int kind;
        bool enabled;
        int bumpMap;
    };
    // bUseBumpMap becomes 1 only for an enabled program of the partial physical property kind. In
    // the other two cases the prepared 5 stays, although the textures are bound all the same.
    const Case cases[] = {
        {"partial physical property program", cwc::glShader::PartialPhysicalProperty, true, 1},
        {"main program", cwc::glShader::Main, true, 5},
        {"program switched off", cwc::glShader::PartialPhysicalProperty, false, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        shader.kind = c.kind;
        shader.enabled = c.enabled;
        const State s = ApplyAndRead(m, 0, false, true, &shader);
        // The colour texture on unit 0 has kind 0 and gives the digit 9 - 0 at the 100000 place;
        // with the base of 9 that makes 900009. A digit for the normal map on unit 1 would show at
        // the 10000 place.
        EXPECT_FLOAT_EQ(s.fogEnd, 900009.0f) << "the normal map adds no kind";
        EXPECT_TRUE(s.enabled[0] && s.enabled[1]);
        EXPECT_EQ(s.bound[0], NameOf(colour));
        EXPECT_EQ(s.bound[1], NameOf(normal));
        EXPECT_EQ(s.useBumpMap, c.bumpMap);
        EXPECT_EQ(s.useNormal, 5);
        EXPECT_FLOAT_EQ(s.fogStart, -7.0f) << "opaque";
    }
}

TEST_F(MaterialDrawing, NineTexturesBindUnitsZeroToEightAndPassFiveKinds)
{
    Material m;
    // Ten textures, one more than can be bound. Red and blue alternate, so neighbouring units must
    // show different names and a shift by one unit would be noticed.
    const int types[] = {0, 1, 2, 3, 6, 0, 1, 2, 3, 6};
    std::vector<Texture*> listed;
    for (int type : types) listed.push_back(AddTexture(m, listed.size() % 2 ? red : blue, type));
    const State s = ApplyAndRead(m, 0, false, true, &shader);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(s.bound[i], NameOf(listed[i])) << "unit " << i;
    EXPECT_EQ(s.bound[9], 0) << "the walk stops after unit 8";
    // Digits 9 - kind for units 0..4: kinds 0 2 1 3 4; a sixth digit would
    // carry into the fifth's.
    const float digits[] = {9, 7, 8, 6, 5};
    // The sum is 9 + 900000 + 70000 + 8000 + 600 + 50 = 978659, small enough for a float to hold
    // exactly. Types 0, 1, 2, 3 and 6 give the kinds 0, 2, 1, 3 and 4.
    float expected = 9.0f, place = 100000.0f;
    for (float d : digits) {
        expected += place * d;
        place /= 10.0f;
    }
    EXPECT_FLOAT_EQ(s.fogEnd, expected);
}

TEST_F(MaterialDrawing, WithoutAProgramLaterCopiesAndNormalMapsSwitchUnitsOff)
{
    // The list order decides the units: diffuse map on 0, ambient map on 1, normal map on 2, type
    // 3 on 3. The first two show the same picture, and without a program only the later one stays
    // in use.
    Material m;
    Texture* diffuse = AddTexture(m, red, 1);
    Texture* ambient = AddTexture(m, red, 2);
    AddTexture(m, blue, 4);
    AddTexture(m, blue, 3);
    ASSERT_EQ(diffuse->image, ambient->image);
    // Prepare and Read are called directly here because unit 3 has to be enabled in between;
    // ApplyAndRead would switch it off again before Apply.
    Prepare(nullptr);
    glActiveTexture(GL_TEXTURE3);
    glEnable(GL_TEXTURE_2D);
    m.Apply(0, false, true, nullptr);
    const State s = Read();
    EXPECT_FALSE(s.enabled[0]) << "the same picture comes later";
    EXPECT_EQ(s.bound[0], 0);
    EXPECT_TRUE(s.enabled[1]);
    EXPECT_EQ(s.bound[1], NameOf(ambient));
    EXPECT_FALSE(s.enabled[2]) << "normal maps need a program";
    EXPECT_TRUE(s.enabled[3]) << "a specular map's unit is left as it was";
    EXPECT_EQ(s.bound[3], 0);
    EXPECT_FLOAT_EQ(s.fogEnd, -8.0f);

    // With texturing requested but no texture listed, unit 0 is switched off and not left as
    // prepared.
    Material bare;
    const State none = ApplyAndRead(bare, 0, false, true, nullptr);
    EXPECT_FALSE(none.enabled[0]);
}

TEST_F(MaterialDrawing, SetColorClampsTheFactorsAndRefreshesItsFabric)
{
    // Counts the refresh requests in place of drawing a thumbnail.
    struct CountingFabric : Fabric {
        int refreshed = 0;
        void UpdateThumbnail() override { ++refreshed; }
    };
    CountingFabric fabric;
    ASSERT_NE(fabric.front, nullptr);
    // SetColor reaches the fabric through this list. The fabric lives on the stack, so it has to
    // be removed from the list again before the test ends.
    gLibrary.fabricList.push_back(&fabric);
    Material& m = *fabric.front;
    // Both factors lie outside 0 to 1. They are clamped and stored back as 1 and 0, so the ambient
    // colour equals the given one and the diffuse colour becomes black.
    m.ambientFactor = 1.5f;
    m.diffuseFactor = -0.5f;
    m.ambient.a = 0.3f;
    m.diffuse.a = 0.6f;
    const Vec4 backBefore = m.backAmbient;
    m.SetColor(Vector3(0.2f, 0.4f, 0.8f));
    EXPECT_EQ(m.ambientFactor, 1.0f);
    EXPECT_EQ(m.diffuseFactor, 0.0f);
    EXPECT_FLOAT_EQ(m.ambient.g, 0.4f);
    EXPECT_FLOAT_EQ(m.ambient.b, 0.8f);
    EXPECT_EQ(m.diffuse.r, 0.0f);
    // Only the colour channels are recomputed. Both alphas and the back ambient colour keep their
    // values.
    EXPECT_EQ(m.ambient.a, 0.3f);
    EXPECT_EQ(m.diffuse.a, 0.6f);
    EXPECT_EQ(m.backAmbient.r, backBefore.r);
    EXPECT_EQ(m.color.z, 0.8f);
    EXPECT_EQ(fabric.refreshed, 1);

    // Within range, each channel is its own colour channel times the factor.
    m.ambientFactor = 0.5f;
    m.diffuseFactor = 0.25f;
    m.SetColor(Vector3(0.2f, 0.4f, 0.8f));
    const float ambient[3] = {m.ambient.r, m.ambient.g, m.ambient.b};
    const float diffuse[3] = {m.diffuse.r, m.diffuse.g, m.diffuse.b};
    // All three channels differ, so a mixed-up channel would show: ambient red must be 0.5 * 0.2 =
    // 0.1 and diffuse blue 0.25 * 0.8 = 0.2.
    const float colour[3] = {0.2f, 0.4f, 0.8f};
    for (int k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(ambient[k], 0.5f * colour[k]) << k;
        EXPECT_FLOAT_EQ(diffuse[k], 0.25f * colour[k]) << k;
    }
    EXPECT_EQ(m.ambient.a, 0.3f);
    EXPECT_EQ(m.diffuse.a, 0.6f);
    EXPECT_EQ(fabric.refreshed, 2);

    Material loose;
    loose.SetColor(Vector3(1, 0, 0));
    EXPECT_EQ(fabric.refreshed, 2) << "only the fabric that shows the material";
    gLibrary.fabricList.Remove(&fabric);
}

TEST_F(MaterialDrawing, ADiffuseMapAloneServesAsAmbientMapToo)
{
    Material m;
    Texture* diffuse = AddTexture(m, red, 1);
    // A setting other than the picture, to show that the new ambient map copies the diffuse map's
    // placement too.
    diffuse->angle = 30.0f;
    const size_t listed = gLibrary.textures.size();
    m.EnsureAmbientMap();
    ASSERT_EQ(m.textures.size(), 2u);
    Texture* ambient = m.textures[1];
    // Type 2 marks the ambient map. It is a separate Texture that shares the diffuse map's image,
    // is listed in the document store and is held once, by this material.
    EXPECT_EQ(ambient->type, 2);
    EXPECT_EQ(ambient->image, diffuse->image);
    EXPECT_EQ(ambient->angle, 30.0f);
    EXPECT_EQ(ambient->referenceCount, 1u);
    EXPECT_EQ(gLibrary.textures.size(), listed + 1);

    // A second call finds the ambient map and adds nothing, so the method can be called
    // repeatedly.
    m.EnsureAmbientMap();
    EXPECT_EQ(m.textures.size(), 2u) << "an ambient map exists now";
    Material colourOnly;
    AddTexture(colourOnly, red, 0);
    colourOnly.EnsureAmbientMap();
    EXPECT_EQ(colourOnly.textures.size(), 1u) << "no diffuse map to copy";
}
