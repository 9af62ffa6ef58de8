#include <GL/glew.h>

#include "graphics/Image.h"

#include "core/Failure.h"
#include "graphics/NormalMapHelper.h"
#include "graphics/TextureColorChangeHelper.h"

#include <FreeImage.h>
#include <GL/glu.h>

#include <QCoreApplication>
#include <QFileInfo>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace Sartorine {

bool ReadExifDotsPerMetre(FIBITMAP* bitmap, const char* tagName, unsigned& dotsPerMetre)
{
    FITAG* tag = nullptr;
    if (!(FreeImage_GetMetadata(FIMD_EXIF_MAIN, bitmap, tagName, &tag) && tag &&
          FreeImage_GetTagType(tag) == FIDT_RATIONAL && FreeImage_GetTagCount(tag) >= 1))
        return false;
    const DWORD* rational = static_cast<const DWORD*>(FreeImage_GetTagValue(tag));
    if (!rational || FreeImage_GetTagLength(tag) < 2 * sizeof(DWORD)) return false;
    const unsigned numerator = rational[0];
    const unsigned denominator = rational[1] ? rational[1] : 1;
    unsigned unit = 0;
    FITAG* unitTag = nullptr;
    // The unit is a SHORT; a tag of another type may hold fewer bytes.
    if (FreeImage_GetMetadata(FIMD_EXIF_MAIN, bitmap, "ResolutionUnit", &unitTag) && unitTag &&
        FreeImage_GetTagType(unitTag) == FIDT_SHORT && FreeImage_GetTagCount(unitTag) >= 1 &&
        FreeImage_GetTagValue(unitTag))
        unit = *static_cast<const WORD*>(FreeImage_GetTagValue(unitTag));
    double value;
    if (unit == 2)
        value = (numerator - 0.005) * 100.0 / 2.54 / denominator;
    else if (unit == 3)
        value = double(uint64_t(numerator) * 100u / denominator);
    else
        value = double(numerator / denominator);
    // No resolution at all (a zero numerator) is no answer; a huge one is
    // held at the largest count.
    if (!(value >= 1.0)) return false;
    dotsPerMetre = value >= double(UINT_MAX) ? UINT_MAX : static_cast<unsigned>(value);
    return true;
}

Image::Image() = default;

Image::~Image() { ReleaseTexture(); }

void Image::ReleaseTexture()
{
    if (textureName < 0) return;
    const GLuint name = static_cast<GLuint>(textureName);
    glBindTexture(GL_TEXTURE_2D, name);
    glDeleteTextures(1, &name);
    glFinish();
    textureName = -1;
}

void Image::RecordBitmapProperties(FIBITMAP* bitmap)
{
    width = static_cast<int>(FreeImage_GetWidth(bitmap));
    height = static_cast<int>(FreeImage_GetHeight(bitmap));
    bitsPerPixel = static_cast<int>(FreeImage_GetBPP(bitmap));
    pitch = static_cast<int>(FreeImage_GetPitch(bitmap));
    if (ReadExifDotsPerMetre(bitmap, "XResolution", dotsPerMetre)) return;
    dotsPerMetre = FreeImage_GetDotsPerMeterX(bitmap);
    if (dotsPerMetre == 0) dotsPerMetre = 2834;
}

bool Image::Load(const QString& path)
{
    width = height = bitsPerPixel = pitch = 0;
    textureName = -1;
    colourChanged = normalMap = false;
    intensity = grayCoefficient = normalStrength = 0;
    if (path.isEmpty()) {
        std::fprintf(stderr, "Image Load:: error. fileName is NULL-string\n");
        return false;
    }
    if (QFileInfo(path).suffix() == QLatin1String("ai")) {
        std::fprintf(stderr, "Image Load:: error. trying to use ai file format\n");
        return false;
    }
    const QFileInfo info(path);
    if (!info.exists()) return false;
    filePath = info.absoluteFilePath();
    fileTime = info.lastModified();
    const QByteArray local = path.toLocal8Bit();
    const FREE_IMAGE_FORMAT format = FreeImage_GetFileType(local.constData(), 0);
    if (format == FIF_UNKNOWN) return false;
    FIBITMAP* loaded = FreeImage_Load(format, local.constData(), 0);
    if (!loaded) return false;
    FIBITMAP* converted = nullptr;
    FIBITMAP* used = loaded;
    const unsigned depth = FreeImage_GetBPP(loaded);
    if (depth == 8 || depth == 16) {
        converted = FreeImage_ConvertTo24Bits(loaded);
        used = converted;
        if (!used) {
            FreeImage_Unload(loaded);
            return false;
        }
        RecordBitmapProperties(used);
    } else if (depth == 24 || depth == 32) {
        RecordBitmapProperties(used);
    } else {
        ShowMessageBox(QCoreApplication::translate(
            "Image", "Failed to load the image file. Unsupported bit depth image file(48-bit "
                     "color or 64-bit color)."));
        std::fprintf(stderr, "Image::SetTextureColor: m_BPP(=%u) is not applicable !!\n", depth);
        FreeImage_Unload(loaded);
        return false;
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    bool result = false;
    if (name != 0) {
        textureName = static_cast<int>(name);
        glBindTexture(GL_TEXTURE_2D, name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        const GLenum layout = bitsPerPixel == 32 ? GL_BGRA : GL_BGR;
        gluBuild2DMipmaps(GL_TEXTURE_2D, bitsPerPixel == 32 ? 4 : 3, width, height, layout,
                          GL_UNSIGNED_BYTE, FreeImage_GetBits(used));
        result = true;
    }
    if (converted) FreeImage_Unload(converted);
    FreeImage_Unload(loaded);
    return result;
}

namespace {

// The image's own file read again for a variant: null, with a line on the
// error stream, when there is none to be had.
FIBITMAP* LoadFileForVariant(const QString& filePath, const char* who)
{
    if (filePath.isEmpty()) {
        std::fprintf(stderr, "Image Load:: error. m_FilePath is NULL-string\n");
        return nullptr;
    }
    const QByteArray local = filePath.toLocal8Bit();
    if (!QFileInfo::exists(filePath)) return nullptr;
    FREE_IMAGE_FORMAT format = FreeImage_GetFileType(local.constData(), 0);
    if (format == FIF_UNKNOWN) format = FreeImage_GetFIFFromFilename(local.constData());
    if (format == FIF_UNKNOWN) {
        std::fprintf(stderr, "%s: Unsupported Image File Type (%s)\n", who, local.constData());
        return nullptr;
    }
    FIBITMAP* loaded = FreeImage_Load(format, local.constData(), 0);
    if (!loaded) std::fprintf(stderr, "%s: Image Loading Error!!\n", who);
    return loaded;
}

// A new mipmapped GL texture of the pixels; -1 when no name could be had.
int UploadTexture(const unsigned char* bits, int width, int height, bool withAlpha)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    if (name == 0) return -1;
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gluBuild2DMipmaps(GL_TEXTURE_2D, withAlpha ? 4 : 3, width, height, withAlpha ? GL_BGRA : GL_BGR,
                      GL_UNSIGNED_BYTE, bits);
    return static_cast<int>(name);
}

} // namespace

std::vector<unsigned char> Image::CopyBitmapRows(FIBITMAP* bitmap, int width, int height, int pitch,
                                                 int bitsPerPixel)
{
    const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(bitsPerPixel / 8);
    std::vector<unsigned char> packed(rowBytes * static_cast<size_t>(height));
    const unsigned char* bits = FreeImage_GetBits(bitmap);
    if (!bits) return packed;
    for (int y = 0; y < height; ++y)
        std::memcpy(packed.data() + rowBytes * static_cast<size_t>(y),
                    bits + static_cast<size_t>(y) * static_cast<size_t>(pitch), rowBytes);
    return packed;
}

std::vector<unsigned char> Image::ExpandToBgra(const unsigned char* packed, int width, int height)
{
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::vector<unsigned char> out(count * 4);
    for (size_t i = 0; i < count; ++i) {
        out[i * 4] = packed[i * 3];
        out[i * 4 + 1] = packed[i * 3 + 1];
        out[i * 4 + 2] = packed[i * 3 + 2];
        out[i * 4 + 3] = 255;
    }
    return out;
}

void Image::AdoptVariantTexture(int name, FIBITMAP* bitmap)
{
    ReleaseTexture();
    textureName = name;
    RecordBitmapProperties(bitmap);
    const QFileInfo info(filePath);
    filePath = info.absoluteFilePath();
    fileTime = info.lastModified();
}

bool Image::SetNormalMap(int strength)
{
    FIBITMAP* loaded = LoadFileForVariant(filePath, "Image::SetNormalMap");
    if (!loaded) return false;
    FIBITMAP* converted = FreeImage_ConvertTo24Bits(loaded);
    if (!converted) {
        FreeImage_Unload(loaded);
        return false;
    }
    const int w = static_cast<int>(FreeImage_GetWidth(converted));
    const int h = static_cast<int>(FreeImage_GetHeight(converted));
    const std::vector<unsigned char> packed =
        CopyBitmapRows(converted, w, h, static_cast<int>(FreeImage_GetPitch(converted)), 24);
    NormalMapHelper helper;
    const unsigned char* map = helper.GenerateNormalMap(packed.data(), strength, w, h);
    const int name = map ? UploadTexture(ExpandToBgra(map, w, h).data(), w, h, true) : -1;
    if (name >= 0) {
        // Size and depth are those of the file itself.
        AdoptVariantTexture(name, loaded);
        colourChanged = false;
        intensity = grayCoefficient = 0;
        normalMap = true;
        normalStrength = strength;
    }
    FreeImage_Unload(converted);
    FreeImage_Unload(loaded);
    return name >= 0;
}

bool Image::SetTextureColor(int newIntensity, int newGrayCoefficient)
{
    FIBITMAP* loaded = LoadFileForVariant(filePath, "Image::SetTextureColor");
    if (!loaded) return false;
    FIBITMAP* converted = nullptr;
    FIBITMAP* used = loaded;
    const unsigned depth = FreeImage_GetBPP(loaded);
    if (depth == 8 || depth == 16) {
        converted = FreeImage_ConvertTo24Bits(loaded);
        used = converted;
    } else if (depth != 24 && depth != 32) {
        std::fprintf(stderr, "Image::SetTextureColor: m_BPP(=%u) is not applicable !!\n", depth);
        used = nullptr;
    }
    int name = -1;
    if (used) {
        const int w = static_cast<int>(FreeImage_GetWidth(used));
        const int h = static_cast<int>(FreeImage_GetHeight(used));
        const int p = static_cast<int>(FreeImage_GetPitch(used));
        const int bpp = static_cast<int>(FreeImage_GetBPP(used));
        const size_t size = static_cast<size_t>(p) * static_cast<size_t>(h);
        std::vector<unsigned char> shaded(size);
        TextureColorChangeHelper helper;
        helper.Initialize(FreeImage_GetBits(used), shaded.data(), size, w, h, p, bpp);
        if (helper.initialised) helper.ApplyIntensity(newIntensity, newGrayCoefficient);
        name = UploadTexture(shaded.data(), w, h, bpp == 32);
        if (name >= 0) {
            AdoptVariantTexture(name, used);
            normalMap = false;
            normalStrength = 0;
            colourChanged = true;
            intensity = newIntensity;
            grayCoefficient = newGrayCoefficient;
        }
    }
    if (converted) FreeImage_Unload(converted);
    FreeImage_Unload(loaded);
    return name >= 0;
}

int ImageLibrary::Load(const QString& path, bool forceNew)
{
    if (path.isEmpty()) {
        std::fprintf(stderr, "Image Load:: error. fileName is NULL-string\n");
        return -1;
    }
    const QFileInfo info(path);
    if (!info.exists()) return -1;
    if (!forceNew) {
        const QString absolute = info.absoluteFilePath();
        const QDateTime time = info.lastModified();
        for (size_t i = 0; i < elements.size(); ++i) {
            const Image* image = elements[i];
            if (!image || image->colourChanged || image->normalMap) continue;
            if (image->filePath.compare(absolute, Qt::CaseInsensitive) == 0 &&
                image->fileTime == time)
                return static_cast<int>(i);
        }
    }
    auto* image = new Image;
    if (!image->Load(path) || image->textureName < 0) {
        delete image;
        return -1;
    }
    elements.push_back(image);
    return static_cast<int>(elements.size()) - 1;
}

} // namespace Sartorine

namespace Sartorine {

int ImageLibrary::Find(const QString& path, int kind, int first, int second) const
{
    if (path.isEmpty()) {
        std::fprintf(stderr, "ImageLibrary::Find:: error. fileName is NULL-string\n");
        return -1;
    }
    const QFileInfo info(path);
    if (!info.exists() || (kind != 1 && kind != 2)) return -1;
    const QString absolute = info.absoluteFilePath();
    const QDateTime time = info.lastModified();
    for (size_t i = 0; i < elements.size(); ++i) {
        const Image* image = elements[i];
        if (!image || image->fileTime != time ||
            image->filePath.compare(absolute, Qt::CaseInsensitive) != 0)
            continue;
        if (kind == 1 && image->colourChanged && image->intensity == first &&
            image->grayCoefficient == second)
            return static_cast<int>(i);
        if (kind == 2 && image->normalMap && image->normalStrength == first)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace Sartorine
