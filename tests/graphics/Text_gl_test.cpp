// GL text: the font never comes from the working folder, and a draw puts
// glyphs of the current colour at the raster position and leaves the
// caller's state alone.
#include <GL/glew.h>

#include "core/Utility.h"
#include "graphics/Text.h"
#include "support/GLTestContext.h"

#include <FTGL/ftgl.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

using namespace Sartorine;

namespace {

// The system font candidates. The first test takes NanumGothic where it is installed and
// DejaVuSans otherwise, while DejaVuSansMono must be there, since it plays the font that is
// planted.
const char* const kNanum = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";
const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kDejaVuMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

// Measures through FTGL directly, not through Text, so the expected width does not depend on the
// class being tested. A face that cannot be opened gives -1, which no real text width reaches, and
// the caller's check for more than 0 stops the test there.
float AdvanceOf(const char* path, unsigned size, const char* text)
{
    FTBitmapFont font(path);
    if (font.Error()) return -1.0f;
    font.FaceSize(size, 72);
    return font.Advance(text);
}

// Runs in a scratch working folder and an empty program folder.
class FontFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedCurrent = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(work.path()));
        savedFolder = GetApplicationFolder();
        SetApplicationFolderForTests(program.path());
    }
    void TearDown() override
    {
        // The working folder belongs to the whole process, so it must be put back for later tests.
        // This happens before the fixture's members are destroyed, when QTemporaryDir deletes the
        // scratch folder.
        QDir::setCurrent(savedCurrent);
        SetApplicationFolderForTests(savedFolder);
    }
    QString savedFolder;
    QTemporaryDir work;
    QTemporaryDir program;
    QString savedCurrent;
};

} // namespace

TEST_F(FontFolders, AFontPlantedInTheWorkingFolderIsNeverRead)
{
    const char* expected = QFile::exists(kNanum) ? kNanum : kDejaVu;
    ASSERT_TRUE(QFile::exists(kDejaVuMono));
    // A monospaced face gives all eight letters one advance, while a proportional face gives i and
    // W different ones, so the totals can tell the faces apart.
    const char* sample = "iiiiWWWW";
    const float wanted = AdvanceOf(expected, 20, sample);
    ASSERT_GT(wanted, 0.0f);
    ASSERT_NE(AdvanceOf(kDejaVuMono, 20, sample), wanted)
        << "the planted font must tell itself apart";

    // A readable font would show itself by a different advance, and unreadable bytes by an error
    // or a changed fallback.
    const struct {
        const char* what;
        std::function<bool(const QString&)> plant;
    } cases[] = {
        {"another font", [](const QString& p) { return QFile::copy(kDejaVuMono, p); }},
        {"broken bytes",
         [](const QString& p) {
             QFile f(p);
             return f.open(QIODevice::WriteOnly) && f.write("not a font at all") > 0;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString planted = QDir(work.path()).filePath("nanumgothic.ttf");
        // QFile::copy does not overwrite, so a file left by an earlier case would make it fail.
        // The first pass finds nothing to remove and the result is ignored.
        QFile::remove(planted);
        ASSERT_TRUE(c.plant(planted));
        Text text;
        text.Init(QStringLiteral("nanumgothic.ttf"), 20);
        ASSERT_FALSE(text.HasError());
        EXPECT_FLOAT_EQ(text.font->Advance(sample), wanted);
    }

    // The program folder's own copy comes first.
    ASSERT_TRUE(QFile::copy(kDejaVuMono, QDir(program.path()).filePath("nanumgothic.ttf")));
    // The broken file of the last case still lies in the working folder here. An empty name is
    // expected to reach nanumgothic.ttf in the program folder.
    Text text;
    text.Init(QString(), 20);
    EXPECT_FLOAT_EQ(text.font->Advance(sample), AdvanceOf(kDejaVuMono, 20, sample));
}

TEST(TextDrawingGL, GlyphsOfTheCurrentColourAtTheRasterPositionAndTheStateKept)
{
    VstTest::GLTestContext gl(96, 32);
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    gl.MakeCurrent();
    Text text;
    text.Init(QString(), 20);
    ASSERT_FALSE(text.HasError());
    // The wide text functions take no font argument, so the shared fonts are loaded before any
    // case runs.
    SharedTextFonts()[1].Init(QString(), 12);
    SharedTextFonts()[2].Init(QString(), 15);

    GLuint texture = 0;
    glGenTextures(1, &texture);
    const float at2[2] = {40, 8};
    const float at3[3] = {40, 8, 0};
    const struct {
        const char* what;
        std::function<void()> draw;
    } cases[] = {
        {"DrawAt2D", [&] { text.DrawAt2D(at2, "WWW"); }},
        {"DrawAt3D", [&] { text.DrawAt3D(at3, "WWW"); }},
        {"DrawWideText2D", [&] { DrawWideText2D(at2, L"WWW"); }},
        {"DrawWideText3D", [&] { DrawWideText3D(at3, L"WWW"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gl.BeginFrame(Qt::black);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // GL latches the current colour when the raster position is set, so green must be chosen
        // before the draw.
        glColor3f(0.0f, 1.0f, 0.0f);
        c.draw();
        float modelview[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
        // Element 12 is the x translation of the column-major matrix; a leftover move to the text
        // position would show here as 40.
        EXPECT_EQ(modelview[12], 0.0f);
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(GLuint(bound), texture);
        glDisable(GL_TEXTURE_2D);

        const QImage image = gl.Grab();
        // Starting one past the last column makes a frame without glyphs fail the upper bound on
        // left as well as the pixel count.
        int left = 96, green = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 96; ++x) {
                const QColor p = image.pixelColor(x, y);
                if (p.green() > 128 && p.red() < 60) {
                    ++green;
                    left = std::min(left, x);
                }
                EXPECT_LT(p.red(), 60) << "only the current colour";
            }
        EXPECT_GT(green, 20);
        EXPECT_GE(left, 40) << "the first glyph starts at the raster position";
        // Allows up to four pixels of blank space before the first glyph.
        EXPECT_LE(left, 44);
    }
    glDeleteTextures(1, &texture);
}
