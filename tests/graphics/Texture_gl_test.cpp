/*
 * Checks what applying a texture does to the fixed-function GL state: the active unit, the 2D
 * texturing switch, the sampling parameters and the texture matrix. The fixture saves a small
 * picture, loads it through the library and brings the first four units to a known state around
 * each test. The tests then set fields of the texture, call Bind or ApplyParameters and read the
 * state back from GL. Most of that state belongs to the active unit, so the unit selected at each
 * query matters.
 */
#include <GL/glew.h>

#include "graphics/Image.h"
#include "graphics/Texture.h"
#include "document/Library.h"
#include "graphics/glShader.h"
#include "support/GLDocument.h"

#include <QImage>

#include <gtest/gtest.h>

#include <array>
#include <cmath>

using namespace Sartorine;

namespace {

class TextureBinding : public VstTest::GLDocument {
protected:
    void SetUp() override
    {
        GLDocument::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the GL calls below would run on a fixture that is not ready.
        if (HasFatalFailure()) return;
        QImage image(8, 4, QImage::Format_RGB32);
        image.fill(Qt::green);
        const QString path = folder + "/t.png";
        ASSERT_TRUE(image.save(path, "PNG"));
        texture = gLibrary.AddTextureFromFile(path, QString());
        ASSERT_NE(texture, nullptr);
        ResetUnits();
    }
    void TearDown() override
    {
        // Runs before the base class is torn down, because GL calls need a current context.
        ResetUnits();
        GLDocument::TearDown();
    }
    // Units 0..3 untextured with identity texture matrices, unit 1 active.
    static void ResetUnits()
    {
        for (int i = 3; i >= 0; --i) {
            glActiveTexture(GL_TEXTURE0 + i);
            glDisable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, 0);
            glMatrixMode(GL_TEXTURE);
            glLoadIdentity();
            // GL itself starts with GL_MODULATE, so starting from GL_REPLACE makes it visible that
            // Bind sets the mode.
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        }
        glMatrixMode(GL_MODELVIEW);
        // The tests bind to units 0 and 2, so with unit 1 active a Bind that failed to switch
        // units would be noticed.
        glActiveTexture(GL_TEXTURE1);
    }
    static GLint Get(GLenum what)
    {
        GLint v = 0;
        glGetIntegerv(what, &v);
        return v;
    }
    static std::array<float, 16> TextureMatrixOf(int unit)
    {
        std::array<float, 16> m{};
        // GL returns the texture matrix of the active unit only, so the unit is switched for the
        // query and then put back; later checks still see the unit that Bind left.
        const GLint active = Get(GL_ACTIVE_TEXTURE);
        glActiveTexture(GL_TEXTURE0 + unit);
        glGetFloatv(GL_TEXTURE_MATRIX, m.data());
        glActiveTexture(active);
        return m;
    }
    Texture* texture = nullptr;
};

} // namespace

TEST_F(TextureBinding, BindSetsTheUnitSamplingMatrixAndModulation)
{
    texture->sizeU = 200.0f;
    texture->sizeV = 50.0f;
    texture->angle = 30.0f;
    // These wrap modes and filters differ from GL's initial values, so a parameter that was never
    // set cannot pass by chance.
    texture->wrapS = GL_CLAMP_TO_EDGE;
    texture->wrapT = GL_MIRRORED_REPEAT;
    texture->minFilter = GL_NEAREST_MIPMAP_NEAREST;
    texture->magFilter = GL_NEAREST;
    const float border[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    std::copy(border, border + 4, texture->borderColour);

    texture->Bind(2, nullptr);

    EXPECT_EQ(Get(GL_ACTIVE_TEXTURE), GL_TEXTURE2);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(Get(GL_TEXTURE_BINDING_2D), texture->image->textureName);
    EXPECT_EQ(Get(GL_MATRIX_MODE), GL_MODELVIEW);
    GLint value = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &value);
    EXPECT_EQ(value, GL_MODULATE);
    const std::array<std::pair<GLenum, GLint>, 4> params = {{{GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE},
                                                             {GL_TEXTURE_WRAP_T, GL_MIRRORED_REPEAT},
                                                             {GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST},
                                                             {GL_TEXTURE_MAG_FILTER, GL_NEAREST}}};
    for (const auto& [name, expected] : params) {
        glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
        EXPECT_EQ(value, expected) << name;
    }
    float colour[4];
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, colour);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(colour[i], border[i]);

    // One repeat per 200 x 50 units, turned by the angle.
    const double a = -30.0 * M_PI / 180.0;
    // The matrix is stored by columns and scales after it turns, so x results are divided by 200
    // and y results by 50. At 30 degrees m[0] is 0.866 / 200 = 0.00433 and m[1] is -0.5 / 50 =
    // -0.01.
    const std::array<float, 16> m = TextureMatrixOf(2);
    EXPECT_NEAR(m[0], std::cos(a) / 200.0, 1e-7);
    EXPECT_NEAR(m[1], std::sin(a) / 50.0, 1e-7);
    EXPECT_NEAR(m[4], -std::sin(a) / 200.0, 1e-7);
    EXPECT_NEAR(m[5], std::cos(a) / 50.0, 1e-7);
    EXPECT_FLOAT_EQ(m[10], 1.0f);
    EXPECT_EQ(TextureMatrixOf(1)[0], 1.0f) << "other units keep their matrices";
}

TEST_F(TextureBinding, SpecularAndUnknownTypesNeedAProgram)
{
    // Never loaded with any source; for Bind it matters here that the pointer is not null.
    cwc::glShader program;
    for (int type : {3, 5}) {
        SCOPED_TRACE(type);
        ResetUnits();
        texture->type = type;
        texture->sizeU = 10.0f;
        texture->Bind(2, nullptr);
        EXPECT_EQ(Get(GL_ACTIVE_TEXTURE), GL_TEXTURE1) << "no GL state at all";
        EXPECT_EQ(TextureMatrixOf(2)[0], 1.0f);
        // TextureMatrixOf has put unit 1 back, so unit 2 must be selected before its switch and
        // binding are read.
        glActiveTexture(GL_TEXTURE2);
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
        EXPECT_EQ(Get(GL_TEXTURE_BINDING_2D), 0);

        texture->Bind(2, &program);
        EXPECT_EQ(Get(GL_ACTIVE_TEXTURE), GL_TEXTURE2);
        EXPECT_EQ(Get(GL_TEXTURE_BINDING_2D), texture->image->textureName);
        EXPECT_FLOAT_EQ(TextureMatrixOf(2)[0], 0.1f);
    }
    // Type 6 binds without a program although 5 does not, so the rule is no simple upper limit.
    // The reset in each pass unbinds the picture, so an earlier pass cannot satisfy the check.
    for (int type : {0, 1, 2, 4, 6}) {
        ResetUnits();
        texture->type = type;
        texture->Bind(0, nullptr);
        EXPECT_EQ(Get(GL_TEXTURE_BINDING_2D), texture->image->textureName) << type;
    }
}

TEST_F(TextureBinding, ParametersWithoutAPictureSwitchTexturingOff)
{
    // ApplyParameters takes no unit and works on the active one, which the fixture left at 1.
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    Texture bare;
    bare.ApplyParameters();
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));

    // A picture without GL texture changes nothing.
    glEnable(GL_TEXTURE_2D);
    Image image;
    Texture unloaded;
    unloaded.SetImage(&image);
    unloaded.ApplyParameters();
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(Get(GL_TEXTURE_BINDING_2D), 0);
    // Both objects are locals, so the link is cut and the count zeroed by hand before their
    // destructors run, that of the texture first.
    unloaded.image = nullptr;
    image.referenceCount = 0;
}
