// Picture files as the textures, their variants and the swatches take them:
// the first byte picks the name's extension (bits 0-2) and the entry (bits
// 3-4): the image list and a texture, the normal map, the colour change, or
// the pixmap; the second byte is the strength or intensity. Without a GL
// context no picture becomes a texture, so every load is refused there: the
// list, the texture and the image must be left as they were.
#include "FuzzSupport.h"

#include "core/FreeImageBitmap.h"
#include "graphics/Image.h"
#include "graphics/Texture.h"

#include <FreeImage.h>

#include <QPixmap>

using namespace Sartorine;
using namespace VstFuzz;

namespace {

const char* const kExtensions[8] = {".png", ".jpg", ".tif", ".bmp", ".tga", ".gif", ".psd", ""};

enum Entry { EntryList, EntryNormalMap, EntryColour, EntryPixmap };

std::string State(const Image& image)
{
    return image.filePath.toStdString() + "|" + image.fileTime.toString(Qt::ISODateWithMs).toStdString() +
           "|" + std::to_string(image.width) + "," + std::to_string(image.height) + "," +
           std::to_string(image.bitsPerPixel) + "," + std::to_string(image.pitch) + "," +
           std::to_string(image.dotsPerMetre) + "," + std::to_string(image.textureName) + "," +
           std::to_string(image.colourChanged) + "," + std::to_string(image.intensity) + "," +
           std::to_string(image.grayCoefficient) + "," + std::to_string(image.normalMap) + "," +
           std::to_string(image.normalStrength);
}

// A small picture of the depth, its pixels a ramp, in the format.
std::string Picture(FREE_IMAGE_FORMAT format, unsigned depth, FREE_IMAGE_TYPE type = FIT_BITMAP)
{
    FIBITMAP* bitmap = FreeImage_AllocateT(type, 7, 5, int(depth));
    BYTE* bits = FreeImage_GetBits(bitmap);
    const size_t bytes = size_t(FreeImage_GetPitch(bitmap)) * FreeImage_GetHeight(bitmap);
    for (size_t i = 0; i < bytes; ++i) bits[i] = BYTE(i * 37);
    if (RGBQUAD* palette = FreeImage_GetPalette(bitmap))
        for (unsigned i = 0; i < FreeImage_GetColorsUsed(bitmap); ++i)
            palette[i] = RGBQUAD{BYTE(i), BYTE(255 - i), BYTE(i * 3), 0};
    FreeImage_SetDotsPerMeterX(bitmap, 11811);
    FreeImage_SetDotsPerMeterY(bitmap, 11811);
    const QString path = Folder() + "/seed.picture";
    const bool saved = FreeImage_Save(format, bitmap, QFile::encodeName(path).constData(), 0);
    FreeImage_Unload(bitmap);
    return saved ? FileBytes(path) : std::string();
}

} // namespace

void VstFuzz::WriteSeeds()
{
    const struct {
        const char* name;
        unsigned extension;
        std::string bytes;
    } pictures[] = {{"png-24", 0, Picture(FIF_PNG, 24)},
                    {"png-32", 0, Picture(FIF_PNG, 32)},
                    {"png-8-palette", 0, Picture(FIF_PNG, 8)},
                    {"jpeg-24", 1, Picture(FIF_JPEG, 24)},
                    {"tiff-48", 2, Picture(FIF_TIFF, 48, FIT_RGB16)},
                    {"bmp-16", 3, Picture(FIF_BMP, 16)},
                    {"bmp-1", 3, Picture(FIF_BMP, 1)},
                    {"tga-32-unnamed", 7, Picture(FIF_TARGA, 32)}};
    const char* const entries[] = {"list", "normal-map", "colour", "pixmap"};
    for (const auto& p : pictures)
        for (unsigned entry = 0; entry < 4; ++entry)
            Seed(std::string(p.name) + "-" + entries[entry],
                 std::string(1, char(p.extension | (entry << 3))) + std::string(1, '\x07') + p.bytes);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input in{data, size};
    const uint8_t pick = in.TakeU8();
    const int value = int8_t(in.TakeU8());
    const QString path = WriteInput(QStringLiteral("input") + kExtensions[pick & 7], in.data, in.size);
    switch ((pick >> 3) & 3) {
    case EntryList: {
        const size_t listed = gLibrary.images.size();
        const int at = gLibrary.images.Load(path, (pick & 0x20) != 0);
        Require(at < 0, "a picture became a texture without GL");
        Require(gLibrary.images.size() == listed, "a refused picture changed the image list");
        Texture texture;
        Require(!texture.LoadImage(path, Folder() + "/") && !texture.image,
                "a refused picture gave the texture an image");
        break;
    }
    case EntryNormalMap:
    case EntryColour: {
        Image image;
        image.filePath = path;
        image.width = 3;
        const std::string before = State(image);
        const bool made = ((pick >> 3) & 3) == EntryNormalMap ? image.SetNormalMap(value % 21)
                                                              : image.SetTextureColor(value, value / 2);
        Require(!made && State(image) == before, "a refused variant changed the image");
        break;
    }
    case EntryPixmap: {
        QPixmap pixmap;
        if (!LoadImageToPixmap(pixmap, path)) Require(pixmap.isNull(), "a refused picture filled the pixmap");
        break;
    }
    }
    Require(FailedChecks() == 0, "an internal check failed");
    EndInput();
    return 0;
}
