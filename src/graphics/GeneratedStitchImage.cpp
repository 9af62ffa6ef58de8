// Stitch pictures made from a template picture and the stitch values, and
// their placement in a material's colour texture.
#include "graphics/Image.h"
#include "graphics/Material.h"
#include "graphics/Texture.h"
#include "document/Library.h"

#include <FreeImage.h>

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace Sartorine {

namespace {

// Dots per metre from the EXIF resolution tag; else the header's value as it
// is.
unsigned DotsPerMetre(FIBITMAP* bitmap, const char* tagName, bool horizontal)
{
    unsigned dotsPerMetre = 0;
    if (ReadExifDotsPerMetre(bitmap, tagName, dotsPerMetre)) return dotsPerMetre;
    // The two axes are asked apart, since a picture may be denser across than down.
    return horizontal ? FreeImage_GetDotsPerMeterX(bitmap) : FreeImage_GetDotsPerMeterY(bitmap);
}

} // namespace

QString ImageLibrary::GenerateNewFileName(const QString& templatePath, float length, float space,
                                          float thickness)
{
    if (templatePath.isEmpty()) {
        std::fprintf(stderr, "ImageLibrary::GenerateNewFileName:: error. sFileName is NULL-string\n");
        return QString();
    }
    const QFileInfo info(templatePath);
    const QString folder = info.absolutePath() + "/Generated/";
    // mkdir makes one level, which is enough as Generated sits directly in the template's folder.
    if (!QFileInfo(folder).isDir()) QDir().mkdir(folder);
    // Six significant digits: 0.1f is written as 0.1, and values that agree to six digits share
    // one file.
    auto number = [](float v) { return QString::number(static_cast<double>(v), 'g', 6); };
    return folder + info.completeBaseName() + ". " + " Length " + number(length) + " Space " +
           number(space) + " Thick " + number(thickness) + "." + info.suffix();
}

// Scales the template to one stitch and writes it after an empty gap, so that the picture repeated
// side by side shows stitches with spaces between them. The result is space plus length wide and
// one thickness high. A failure returns false with the bitmaps made so far unloaded.
bool ImageLibrary::GenerateStitchImage(const QString& templatePath, const QString& targetPath,
                                       float length, float space, float thickness)
{
    if (length <= 0.0f || space < 0.0f || thickness <= 0.0f) return false;
    if (templatePath.isEmpty()) {
        std::fprintf(stderr, "ImageLibrary::GenerateStitchImage:: error. srcName is NULL-string\n");
        return false;
    }
    const QFileInfo info(templatePath);
    if (!info.isFile()) return false;
    const QByteArray local = info.absoluteFilePath().toLocal8Bit();
    // The file's content decides the format first; its extension is asked when the content tells
    // nothing.
    FREE_IMAGE_FORMAT format = FreeImage_GetFileType(local.constData(), 0);
    if (format == FIF_UNKNOWN) format = FreeImage_GetFIFFromFilename(local.constData());
    if (format == FIF_UNKNOWN) {
        std::fprintf(stderr, "ImageLibrary::GenerateStitchImage:: Unsupported Image File Type (%s)\n",
                     local.constData());
        return false;
    }
    FIBITMAP* source = FreeImage_Load(format, local.constData(), 0);
    if (!source) {
        std::fprintf(stderr, "Image::SetStitchSpace: Image Loading Error!!\n");
        return false;
    }
    const unsigned dpmX = DotsPerMetre(source, "XResolution", true);
    const unsigned dpmY = DotsPerMetre(source, "YResolution", false);
    // The values count in hundredths of a metre: at 2834 dots per metre a length of 1 is 28.34
    // pixels and a space of 0.5 is 14.17, cut to 14. Length and space go by the horizontal
    // density, thickness by the vertical one.
    const float lengthPixels = static_cast<float>(dpmX) * length / 1000.0f * 10.0f;
    const int thicknessPixels = static_cast<int>(static_cast<float>(dpmY) * thickness / 1000.0f * 10.0f);
    const int spacePixels = static_cast<int>(static_cast<float>(dpmX) * space / 1000.0f * 10.0f);
    // The length goes in uncut: 14 + 28.34 is cut to 42, which leaves 28 for the stitch, the same
    // as stitchWidth.
    const int width = static_cast<int>(static_cast<float>(spacePixels) + lengthPixels);
    const int stitchWidth = static_cast<int>(lengthPixels);
    // Taken from the template, since the rescale may hand back another depth.
    const unsigned depth = FreeImage_GetBPP(source);

    // A template without resolution gives no picture at all.
    if (stitchWidth <= 0 || thicknessPixels <= 0 || width <= 0) {
        FreeImage_Unload(source);
        return false;
    }
    FIBITMAP* scaled = FreeImage_Rescale(source, stitchWidth, thicknessPixels, FILTER_BILINEAR);
    FreeImage_Unload(source);
    if (!scaled) return false;
    if (depth == 8 || depth == 16 || (FreeImage_GetBPP(scaled) != 24 && FreeImage_GetBPP(scaled) != 32)) {
        if (depth != 8 && depth != 16 && depth != 24 && depth != 32) {
            std::fprintf(stderr, "ImageLibrary::GenerateStitchImage: m_BPP(=%d) is not applicable !!\n",
                         static_cast<int>(depth));
            FreeImage_Unload(scaled);
            return false;
        }
        FIBITMAP* converted = FreeImage_ConvertTo24Bits(scaled);
        FreeImage_Unload(scaled);
        if (!converted) return false;
        scaled = converted;
    }
    const int bpp = static_cast<int>(FreeImage_GetBPP(scaled));
    const int bytes = bpp / 8;
    const int scaledWidth = static_cast<int>(FreeImage_GetWidth(scaled));
    const int rowBytes = width * bytes;
    // Zeroed bytes make the gap: transparent black at 32 bits, black at 24. Rows are packed
    // without padding, 42 pixels of 3 bytes being 126 bytes, and the same figure is the pitch
    // given to FreeImage below.
    std::vector<unsigned char> buffer(static_cast<size_t>(rowBytes) * thicknessPixels, 0);
    for (int y = 0; y < thicknessPixels; ++y) {
        const unsigned char* in = FreeImage_GetScanLine(scaled, y);
        unsigned char* out = buffer.data() + static_cast<size_t>(y) * rowBytes;
        // The smaller of the two widths, as float rounding in width could otherwise make the copy
        // read past the scaled row.
        const int copied = std::min(width - spacePixels, scaledWidth);
        if (copied > 0)
            std::memcpy(out + static_cast<size_t>(spacePixels) * bytes, in,
                        static_cast<size_t>(copied) * bytes);
    }
    FreeImage_Unload(scaled);
    // FALSE means bottom row first, the order in which FreeImage_GetScanLine counted the rows
    // above. FreeImage copies the pixels, so the buffer need not outlive the result.
    FIBITMAP* result = FreeImage_ConvertFromRawBits(buffer.data(), width, thicknessPixels, rowBytes,
                                                    static_cast<unsigned>(bpp), 0xFF0000, 0xFF00, 0xFF,
                                                    FALSE);
    if (!result) return false;
    const QByteArray target = targetPath.toLocal8Bit();
    bool saved = false;
    if (bpp == 32) {
        FIBITMAP* full = FreeImage_ConvertTo32Bits(result);
        saved = full && FreeImage_Save(FIF_PNG, full, target.constData(), 0);
        if (full) FreeImage_Unload(full);
    } else {
        saved = FreeImage_Save(FIF_PNG, result, target.constData(), 0);
    }
    FreeImage_Unload(result);
    return saved;
}

// Space comes before length here, while GenerateNewFileName and GenerateStitchImage take length
// first. On an early return the colour texture keeps the image it has.
void Material::ApplyGeneratedStitchImage(const QString& templatePath, float space, float length,
                                         float thickness)
{
    Texture* colour = FindTextureByType(0);
    if (!colour || templatePath.isEmpty() || !QFileInfo(templatePath).isFile()) return;
    const QString path = ImageLibrary::GenerateNewFileName(templatePath, length, space, thickness);
    if (path.isEmpty()) return;
    // The result is not looked at: when no file was made, the Load below finds none and returns
    // -1.
    if (!QFileInfo::exists(path))
        ImageLibrary::GenerateStitchImage(templatePath, path, length, space, thickness);
    // With forceNew false, a picture already loaded from this file is shared instead of uploaded
    // again.
    const int index = gLibrary.images.Load(path, false);
    if (index < 0) return;
    colour->SetImage(gLibrary.images[static_cast<size_t>(index)]);
    RefreshDerivedTextures();
}

} // namespace Sartorine
