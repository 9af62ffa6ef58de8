#include <GL/glew.h>

#include "graphics/Text.h"

#include "core/Utility.h"

#include <FTGL/ftgl.h>
#include <FTGL/FTLibrary.h>

#include <QFileInfo>

#include <cstdio>

namespace Sartorine {

Text::~Text() { delete font; }

void Text::Init(const QString&, unsigned faceSize)
{
    delete font;
    font = nullptr;
    // Never the working folder: a file planted there would be parsed. The
    // application folder, the system font folders, then the program's own
    // Model/ folder.
    const QString app = GetApplicationFolder();
    const QString candidates[] = {
        app + "nanumgothic.ttf",
        QStringLiteral("/usr/share/fonts/truetype/nanum/NanumGothic.ttf"),
        QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"),
        app + "Model/nanumgothic.ttf",
    };
    for (const QString& path : candidates) {
        delete font;
        font = new FTBitmapFont(QFile::encodeName(path).constData());
        if (font->Error() == 0) break;
    }
    if (font->Error() != 0) return;
    if (!font->FaceSize(faceSize, 72)) std::fprintf(stderr, "Failed to set size");
    font->CharMap(ft_encoding_unicode);
}

bool Text::HasError() const { return !font || font->Error() != 0; }

namespace {

// The shared fonts of the wide-text helpers: 15 and 12 points.
constexpr int kWide2DFont = 2;
constexpr int kWide3DFont = 1;

// The caller's enable state and matrix survive the draw; the colour is the
// current one at the raster position.
template <typename Char, typename Place> void DrawAt(FTFont* font, const Char* text, Place place)
{
    if (!font) return;
    glPushAttrib(GL_ENABLE_BIT);
    glPushMatrix();
    glDisable(GL_TEXTURE_2D);
    place();
    font->Render(text, -1, FTPoint(), FTPoint(), FTGL::RENDER_ALL);
    glPopMatrix();
    glPopAttrib();
}

} // namespace

void Text::DrawAt2D(const float position[2], const char* text)
{
    DrawAt(font, text, [&] { glRasterPos2fv(position); });
}

void Text::DrawAt3D(const float position[3], const char* text)
{
    DrawAt(font, text, [&] { glRasterPos3fv(position); });
}

float Text::Advance(const char* text) const
{
    return HasError() ? 0.0f : font->Advance(text);
}

float Text::Descent() const { return HasError() ? 0.0f : -font->Descender(); }

void DrawWideText2D(const float position[2], const wchar_t* text)
{
    DrawAt(SharedTextFonts()[kWide2DFont].font, text, [&] { glRasterPos2fv(position); });
}

void DrawWideText3D(const float position[3], const wchar_t* text)
{
    Text& shared = SharedTextFonts()[kWide3DFont];
    if (shared.HasError()) return;
    DrawAt(shared.font, text, [&] { glRasterPos3fv(position); });
}

Text* SharedTextFonts()
{
    // The font library is set up first, so it outlives the fonts at exit.
    static Text* fonts = [] {
        FTLibrary::Instance();
        static Text storage[SharedTextFontCount];
        return storage;
    }();
    return fonts;
}

void LoadSharedTextFonts()
{
    static const unsigned sizes[SharedTextFontCount] = {10, 12, 15, 20, 30};
    Text* fonts = SharedTextFonts();
    for (int i = 0; i < SharedTextFontCount; ++i)
        if (fonts[i].HasError()) fonts[i].Init(QStringLiteral("nanumgothic.ttf"), sizes[i]);
}

} // namespace Sartorine
