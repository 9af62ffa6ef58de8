// Text: strings drawn into the GL views as bitmap glyphs at a raster
// position; wraps one FTGL bitmap font that it owns. Five shared fonts serve
// the views. GUI thread, GL context current for drawing.
#pragma once

#include <QString>

class FTFont;

namespace Sartorine {

class Text {
public:
    Text() = default;
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;
    virtual ~Text();

    // Loads the first usable font of the fixed search order and sets its
    // size; the file argument is not used. A font that fails draws nothing.
    void Init(const QString& fontFile, unsigned faceSize);
    bool HasError() const;
    void DrawAt2D(const float position[2], const char* text);
    void DrawAt3D(const float position[3], const char* text);
    // How far a drawn line of text runs right of its raster position, and how
    // far the font reaches below its baseline, in pixels (0 without a font).
    float Advance(const char* text) const;
    float Descent() const;

    FTFont* font = nullptr;
};

// The five shared fonts (sizes 10, 12, 15, 20, 30 once the document store is
// initialised). They are destroyed before the font library they use.
Text* SharedTextFonts();
// Loads those of the shared fonts not loaded yet; the first GL context of a
// window calls it, since the store is set up before any context exists.
void LoadSharedTextFonts();
// Wide strings with the shared 15-point font at a 2D raster position, and
// with the 12-point one at a 3D position (nothing when that font failed).
void DrawWideText2D(const float position[2], const wchar_t* text);
void DrawWideText3D(const float position[3], const wchar_t* text);
constexpr int SharedTextFontCount = 5;

} // namespace Sartorine
