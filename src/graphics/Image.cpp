#include <GL/glew.h>

#include "graphics/Image.h"

#include "core/Failure.h"

#include <FreeImage.h>
#include <GL/glu.h>

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

namespace Sartorine {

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
    FITAG* tag = nullptr;
    if (FreeImage_GetMetadata(FIMD_EXIF_MAIN, bitmap, "XResolution", &tag) && tag &&
        FreeImage_GetTagType(tag) == FIDT_RATIONAL && FreeImage_GetTagCount(tag) >= 1) {
        const DWORD* rational = static_cast<const DWORD*>(FreeImage_GetTagValue(tag));
        const unsigned numerator = rational[0];
        const unsigned denominator = rational[1] ? rational[1] : 1;
        unsigned unit = 0;
        FITAG* unitTag = nullptr;
        if (FreeImage_GetMetadata(FIMD_EXIF_MAIN, bitmap, "ResolutionUnit", &unitTag) && unitTag &&
            FreeImage_GetTagCount(unitTag) >= 1)
            unit = *static_cast<const WORD*>(FreeImage_GetTagValue(unitTag));
        if (unit == 2)
            dotsPerMetre = static_cast<unsigned>((numerator - 0.005) * 100.0 / 2.54 / denominator);
        else if (unit == 3)
            dotsPerMetre = numerator * 100u / denominator;
        else
            dotsPerMetre = numerator / denominator;
        return;
    }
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
