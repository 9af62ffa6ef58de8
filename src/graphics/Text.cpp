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
    // The working folder first, as the program always did; then the system
    // font folders and the program's own Model/ folder.
    const QString candidates[] = {
        QStringLiteral("nanumgothic.ttf"),
        QStringLiteral("/usr/share/fonts/truetype/nanum/NanumGothic.ttf"),
        GetApplicationFolder() + "Model/nanumgothic.ttf",
        QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"),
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

// The caller's enable state and matrix survive the draw; the colour is the
// current one at the raster position.
template <typename Place> void DrawAt(FTFont* font, const char* text, Place place)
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

} // namespace Sartorine
