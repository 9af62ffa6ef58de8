/*
 * Reads pictures with FreeImage, turns them into mipmapped GL textures and keeps them in a library
 * that finds them again by path, file time and variant values. A plain load uploads at once, while
 * a picture decoded beforehand gets its texture name first and its pixels when UploadPending runs.
 * The normal map and colour change variants read the image's own file, upload a new texture and
 * swap it in after the upload has a name, so a failure leaves the image as it was. An Image owns
 * its texture name, -1 meaning none, and deletes it on destruction, so handing a name over means
 * setting the giver's to -1. Uploads and deletions need a current GL context.
 */
#include <GL/glew.h>

#include "graphics/Image.h"

#include "core/Failure.h"
#include "core/FreeImageBitmap.h"
#include "graphics/NormalMapHelper.h"
#include "graphics/TextureColorChangeHelper.h"

#include <FreeImage.h>
#include <GL/glu.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

namespace Sartorine {

// Gives whole dots per metre from a resolution tag, and leaves dotsPerMetre untouched when it
// returns false, so callers can fall back on the header. A value of 72/1 in inches (unit 2) gives
// 71.995 * 100 / 2.54 = 2834.4, cut to 2834; 28/1 in centimetres (unit 3) gives 2800.
bool ReadExifDotsPerMetre(FIBITMAP* bitmap, const char* tagName, unsigned& dotsPerMetre)
{
    FITAG* tag = nullptr;
    if (!(FreeImage_GetMetadata(FIMD_EXIF_MAIN, bitmap, tagName, &tag) && tag &&
          FreeImage_GetTagType(tag) == FIDT_RATIONAL && FreeImage_GetTagCount(tag) >= 1))
        return false;
    const DWORD* rational = static_cast<const DWORD*>(FreeImage_GetTagValue(tag));
    if (!rational || FreeImage_GetTagLength(tag) < 2 * sizeof(DWORD)) return false;
    // An EXIF rational is two 32-bit numbers, numerator first. A zero denominator counts as 1, so
    // the divisions below cannot divide by zero.
    const unsigned numerator = rational[0];
    const unsigned denominator = rational[1] ? rational[1] : 1;
    // Stays 0 when there is no usable unit tag; the last branch below then takes the plain
    // quotient as dots per metre.
    unsigned unit = 0;
    FITAG* unitTag = nullptr;
    // The unit is a SHORT; a tag of another type may hold fewer bytes.
    if (FreeImage_GetMetadata(FIMD_EXIF_MAIN, bitmap, "ResolutionUnit", &unitTag) && unitTag &&
        FreeImage_GetTagType(unitTag) == FIDT_SHORT && FreeImage_GetTagCount(unitTag) >= 1 &&
        FreeImage_GetTagValue(unitTag))
        unit = *static_cast<const WORD*>(FreeImage_GetTagValue(unitTag));
    double value;
    // The centimetre branch multiplies in 64 bits: a numerator of 100000000 times 100 no longer
    // fits in 32. It and the last branch divide whole numbers, so 5/2 without a unit gives 2.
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

// Drops the waiting bitmap and the texture. Without a name no GL call is made, so an image that
// never got a texture can be destroyed without a context. Setting the name to -1 at the end makes
// a second call, such as the destructor's, do nothing.
void Image::ReleaseTexture()
{
    pending_.Reset();
    if (textureName < 0) return;
    const GLuint name = static_cast<GLuint>(textureName);
    // GL unbinds a texture when it is deleted, so after this the 2D binding is 0 and a caller has
    // to bind its own texture again.
    glBindTexture(GL_TEXTURE_2D, name);
    glDeleteTextures(1, &name);
    glFinish();
    textureName = -1;
}

// Takes the size, depth and resolution from the bitmap. The pitch includes FreeImage's row
// padding: 5 pixels at 24 bits are 15 bytes in a pitch of 16. The resolution comes from the EXIF
// tag, else the header, else 2834, so it does not end up zero.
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

// Returns the new texture's name, owned by the caller, or -1 when GL gives none. The rows must be
// in BGR or BGRA order and start on multiples of 4 bytes, as FillTexture reads them.
int Image::UploadTexture(const unsigned char* bits, int width, int height, bool withAlpha)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    if (name == 0) return -1;
    FillTexture(static_cast<int>(name), bits, width, height, withAlpha);
    return static_cast<int>(name);
}

namespace {

// GLU is left for pictures too large for GL, which it scales down, and for a
// GL without generated mipmaps.
bool LevelsByGL(int width, int height)
{
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    // GLEW leaves the function pointer null when the driver has no glGenerateMipmap, hence the
    // test before any use.
    return glGenerateMipmap && width <= largest && height <= largest;
}

// A power of two shares no bit with the number below it: 8 & 7 is 0, while 6 & 5 is 4. Zero would
// pass that test too, so it is ruled out first.
bool PowerOfTwo(int side) { return side > 0 && (side & (side - 1)) == 0; }

// Sides that halve exactly down to 1 x 1, whose levels are made here on
// threads (TextureColorChangeHelper::HalveTexels): a software GL takes most
// of a shadow slider's move to make them itself. upload(level, width,
// height, texels) puts each level, level 0 first, into the bound texture.
template <typename Upload>
void UploadLevelsMadeHere(const unsigned char* texels, int width, int height, int bytes,
                          const Upload& upload)
{
    // The lower levels, kept from one texture to the next (GUI thread).
    static std::vector<unsigned char> below;
    // A side that has reached 1 stays there while the other goes on: 8 x 2 goes to 4 x 1, 2 x 1
    // and 1 x 1.
    const auto halved = [](int side) { return std::max(1, side / 2); };
    // The room for the levels below level 0 is summed first, because from and to point into the
    // vector and growing it midway would leave them dangling. For 4 x 2 at 4 bytes it is 2 + 1
    // texels, 12 bytes.
    size_t room = 0;
    for (int w = width, h = height; w > 1 || h > 1; w = halved(w), h = halved(h))
        room += static_cast<size_t>(halved(w)) * static_cast<size_t>(halved(h)) * bytes;
    below.resize(room);
    upload(0, width, height, texels);
    const unsigned char* from = texels;
    unsigned char* to = below.data();
    int level = 0;
    // Makes a level from the one just above it, so the order matters: from moves on to the level
    // just written before to steps past it. The steps must match those of the sum above, or the
    // writes would leave the buffer. A 1 x 1 picture has level 0 alone.
    for (int w = width, h = height; w > 1 || h > 1; w = halved(w), h = halved(h)) {
        TextureColorChangeHelper::HalveTexels(from, w, h, bytes, to);
        upload(++level, halved(w), halved(h), to);
        from = to;
        to += static_cast<size_t>(halved(w)) * static_cast<size_t>(halved(h)) * bytes;
    }
}

// The unpack settings belong to the GL context and may have been left otherwise by another upload.
// Alignment 4 matches FreeImage's padded rows, and row length 0 means that rows are as long as the
// picture is wide.
void UnpackRowsAsTheyAre()
{
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

} // namespace

// Fills a texture name that already exists, which lets UploadPending give pixels to a name made at
// load time. The texture stays bound afterwards.
void Image::FillTexture(int name, const unsigned char* bits, int width, int height, bool withAlpha)
{
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(name));
    UnpackRowsAsTheyAre();
    const GLenum layout = withAlpha ? GL_BGRA : GL_BGR;
    const GLint components = withAlpha ? 4 : 3;
    // Uploading as it is and letting GL make the levels spares resampling a
    // picture that is not a power of two.
    if (LevelsByGL(width, height)) {
        glTexImage2D(GL_TEXTURE_2D, 0, components, width, height, 0, layout, GL_UNSIGNED_BYTE, bits);
        glGenerateMipmap(GL_TEXTURE_2D);
    } else {
        gluBuild2DMipmaps(GL_TEXTURE_2D, components, width, height, layout, GL_UNSIGNED_BYTE, bits);
    }
}

// Takes tightly packed R, G, B, A rows and returns a name owned by the caller, or -1. Levels come
// from GLU, from UploadLevelsMadeHere when both sides are powers of two and storage can be laid
// out at once, or else from glGenerateMipmap.
int Image::UploadRgbaTexture(const unsigned char* rgba, int width, int height)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    if (name == 0) return -1;
    glBindTexture(GL_TEXTURE_2D, name);
    UnpackRowsAsTheyAre();
    if (!LevelsByGL(width, height)) {
        gluBuild2DMipmaps(GL_TEXTURE_2D, 4, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return static_cast<int>(name);
    }
    if (glTexStorage2D) {
        // Every level's storage at once: levels added to a texture of one
        // level make the driver move the picture into a new one.
        int levels = 1;
        // The longer side sets the count: 1024 x 256 halves ten times down to 1, so it has 11
        // levels, and 5 x 3 has 3 (5, 2, 1).
        for (int side = std::max(width, height); side > 1; side /= 2) ++levels;
        // Storage made this way is fixed: from here the pixels go in with glTexSubImage2D, as
        // glTexImage2D on this texture would be a GL error.
        glTexStorage2D(GL_TEXTURE_2D, levels, GL_RGBA8, width, height);
        if (PowerOfTwo(width) && PowerOfTwo(height)) {
            UploadLevelsMadeHere(rgba, width, height, 4,
                                 [](int level, int w, int h, const unsigned char* texels) {
                                     glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, w, h, GL_RGBA,
                                                     GL_UNSIGNED_BYTE, texels);
                                 });
            // Every level is filled by now, so glGenerateMipmap below is skipped.
            return static_cast<int>(name);
        }
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    }
    glGenerateMipmap(GL_TEXTURE_2D);
    return static_cast<int>(name);
}

// One byte a pixel, packed without padding, kept as luminance so that GL shows the byte as red,
// green and blue. Returns a name owned by the caller, or -1.
int Image::UploadGreyTexture(const unsigned char* grey, int width, int height)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    if (name == 0) return -1;
    glBindTexture(GL_TEXTURE_2D, name);
    // With alignment 4, GL would look for the rows of a 5-pixel-wide picture 8 bytes apart and
    // shear it. The setting is put back to 4 before returning.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    if (LevelsByGL(width, height) && PowerOfTwo(width) && PowerOfTwo(height)) {
        UploadLevelsMadeHere(grey, width, height, 1,
                             [](int level, int w, int h, const unsigned char* texels) {
                                 glTexImage2D(GL_TEXTURE_2D, level, GL_LUMINANCE8, w, h, 0,
                                              GL_LUMINANCE, GL_UNSIGNED_BYTE, texels);
                             });
    } else if (LevelsByGL(width, height)) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE8, width, height, 0, GL_LUMINANCE,
                     GL_UNSIGNED_BYTE, grey);
        glGenerateMipmap(GL_TEXTURE_2D);
    } else {
        gluBuild2DMipmaps(GL_TEXTURE_2D, GL_LUMINANCE8, width, height, GL_LUMINANCE,
                          GL_UNSIGNED_BYTE, grey);
    }
    UnpackRowsAsTheyAre();
    return static_cast<int>(name);
}

// Gives the texture the bitmap that LoadPixels left waiting; with nothing waiting it returns at
// once, so it can be called often. Width, height and depth were recorded from that same bitmap, so
// they describe its rows.
void Image::UploadPending() const
{
    if (!pending_) return;
    // A display list being compiled (the pattern window's avatar outline
    // is one) would keep the upload instead of making it: the next bind
    // outside one uploads.
    GLint compiling = 0;
    glGetIntegerv(GL_LIST_INDEX, &compiling);
    if (compiling != 0) return;
    if (textureName >= 0)
        FillTexture(textureName, FreeImage_GetBits(pending_.Get()), width, height,
                    bitsPerPixel == 32);
    // The pixels are in GL now, so the copy in memory is freed, and the next call finds nothing to
    // do.
    pending_.Reset();
}

// Reads level 0 back from GL and writes it as PNG. A waiting picture has to be uploaded first, or
// the texture would have no pixels to read.
bool Image::SaveGlTextureAsPng(const QString& path) const
{
    if (textureName < 0) return false;
    UploadPending();
    const int depth = bitsPerPixel == 8 ? 8 : bitsPerPixel == 32 ? 32 : 24;
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(textureName));
    // The texture's own size: one too large for GL was scaled down on upload,
    // and reading it at the picture's size would run past the buffer.
    GLint w = 0, h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    // A texture without a level 0 reports size 0, as when UploadPending held back because a
    // display list was being compiled.
    if (w <= 0 || h <= 0) return false;
    const int bytes = depth / 8;
    // Rows are rounded up to 4 bytes to match the pack alignment set below: 5 pixels of 3 bytes
    // are 15, and (15 + 3) / 4 * 4 is 16. The image's own pitch is not used, since the texture may
    // be smaller than the picture.
    const int pitch = (w * bytes + 3) / 4 * 4;
    std::vector<unsigned char> pixels(static_cast<size_t>(pitch) * static_cast<size_t>(h));
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    // A grey shading kept as luminance reads back as red alone in colour
    // layouts: its grey goes into each channel here.
    GLint luminance = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_LUMINANCE_SIZE, &luminance);
    if (luminance > 0 && depth != 8) {
        const int greyPitch = (w + 3) / 4 * 4;
        std::vector<unsigned char> grey(static_cast<size_t>(greyPitch) * static_cast<size_t>(h));
        glGetTexImage(GL_TEXTURE_2D, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, grey.data());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                unsigned char* d = pixels.data() + static_cast<size_t>(y) * pitch + x * bytes;
                d[0] = d[1] = d[2] = grey[static_cast<size_t>(y) * greyPitch + x];
                // Luminance has no alpha of its own, so the pixel is written as opaque.
                if (bytes == 4) d[3] = 255;
            }
    } else {
        const GLenum layout = depth == 8 ? GL_LUMINANCE : depth == 24 ? GL_BGR : GL_BGRA;
        glGetTexImage(GL_TEXTURE_2D, 0, layout, GL_UNSIGNED_BYTE, pixels.data());
    }
    // GL and FreeImage both keep the bottom row first.
    const FreeImageBitmap bitmap(FreeImage_ConvertFromRawBits(
        pixels.data(), w, h, pitch, static_cast<unsigned>(depth), FI_RGBA_RED_MASK,
        FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK, FALSE));
    if (!bitmap) return false;
    return FreeImage_Save(FIF_PNG, bitmap.Get(), QFile::encodeName(path).constData(), 0) != FALSE;
}

namespace {

// Depths that can become a texture: 24 and 32 directly, 8 and 16 after conversion to 24. Others,
// such as 1, 4, 48 or 64, are refused.
bool UsableDepth(unsigned depth) { return depth == 8 || depth == 16 || depth == 24 || depth == 32; }

// 8- and 16-bit pictures are used at 24 bits; the others as they are (an
// empty owner when the conversion fails).
FreeImageBitmap PalettedTo24Bits(FreeImageBitmap bitmap)
{
    const unsigned depth = FreeImage_GetBPP(bitmap.Get());
    if (depth == 8 || depth == 16) return FreeImageBitmap(FreeImage_ConvertTo24Bits(bitmap.Get()));
    return bitmap;
}

// The image's own file read again for a variant: empty, with a line on the
// error stream, when there is none to be had.
FreeImageBitmap LoadFileForVariant(const QString& filePath, const char* who)
{
    if (filePath.isEmpty()) {
        std::fprintf(stderr, "Image Load:: error. m_FilePath is NULL-string\n");
        return FreeImageBitmap();
    }
    // A missing file gives an empty owner without a message from here.
    if (!QFileInfo::exists(filePath)) return FreeImageBitmap();
    const int format = FreeImageFileType(filePath, true);
    if (format < 0) {
        std::fprintf(stderr, "%s: Unsupported Image File Type (%s)\n", who,
                     filePath.toLocal8Bit().constData());
        return FreeImageBitmap();
    }
    FreeImageBitmap loaded = LoadFreeImageFile(filePath, format);
    if (!loaded) std::fprintf(stderr, "%s: Image Loading Error!!\n", who);
    return loaded;
}

} // namespace

bool Image::Load(const QString& path) { return LoadPixels(path, FreeImageBitmap(), false); }

// The pixels come from the caller, but the path must still name an existing file, as LoadPixels
// takes filePath and fileTime from it. The upload is put off until UploadPending.
bool Image::LoadDecoded(const QString& path, FreeImageBitmap decoded)
{
    return LoadPixels(path, std::move(decoded), true);
}

// Shared by Load and LoadDecoded; an empty decoded makes it read the file itself. It sets
// textureName to -1 without deleting a texture, so it is meant for an Image that has none yet, as
// its callers here see to. False can leave the fields partly filled, and the callers then throw
// the image away.
bool Image::LoadPixels(const QString& path, FreeImageBitmap decoded, bool deferUpload)
{
    width = height = bitsPerPixel = pitch = 0;
    pending_.Reset();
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
    // The absolute path and the file time together are what ImageLibrary compares to find an image
    // again.
    filePath = info.absoluteFilePath();
    fileTime = info.lastModified();
    FreeImageBitmap loaded = decoded
                                 ? std::move(decoded)
                                 : LoadFreeImageFile(filePath, FreeImageFileType(filePath, false));
    if (!loaded) return false;
    const unsigned depth = FreeImage_GetBPP(loaded.Get());
    if (!UsableDepth(depth)) {
        ShowMessageBox(QCoreApplication::translate(
            "Image", "Failed to load the image file. Unsupported bit depth image file(48-bit "
                     "color or 64-bit color)."));
        std::fprintf(stderr, "Image::SetTextureColor: m_BPP(=%u) is not applicable !!\n", depth);
        return false;
    }
    // Two owners, with used pointing into one of them: both must live until the upload is done or
    // the right one is moved to pending_.
    FreeImageBitmap converted;
    FIBITMAP* used = loaded.Get();
    if (depth == 8 || depth == 16) {
        converted.Reset(FreeImage_ConvertTo24Bits(loaded.Get()));
        if (!converted) return false;
        used = converted.Get();
    }
    RecordBitmapProperties(used);
    if (!deferUpload) {
        textureName = UploadTexture(FreeImage_GetBits(used), width, height, bitsPerPixel == 32);
        return textureName >= 0;
    }
    // The name now, so that a load without a context fails as before.
    GLuint name = 0;
    glGenTextures(1, &name);
    if (name == 0) return false;
    textureName = static_cast<int>(name);
    // Keeps whichever bitmap used points to, the one whose size and pitch were just recorded.
    pending_ = converted ? std::move(converted) : std::move(loaded);
    return true;
}

// A different time counts as a change, an earlier one too, so a file replaced by an older copy is
// noticed. A file that is gone does not count, and its image stays as it is.
bool Image::IsFileModified() const
{
    if (filePath.isEmpty()) {
        std::fprintf(stderr, "Image Load:: error. m_FilePath is NULL-string\n");
        return false;
    }
    const QFileInfo info(filePath);
    return info.exists() && info.lastModified() != fileTime;
}

// Copies the rows without their padding, keeping their order: for 5 pixels at 24 bits it takes 15
// bytes from each 16. A bitmap without pixels gives zeros of the full size, so the caller can
// index the result either way.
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

// Widens 3-byte pixels to 4 with full alpha and keeps the channel order: pixel 2 goes from bytes 6
// to 8 to bytes 8 to 10, with 255 in byte 11. Four-byte pixels also fill the 4-byte row alignment
// at any width.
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

// Takes ownership of name and deletes the former texture, so callers come here after the upload
// has succeeded.
void Image::AdoptVariantTexture(int name, FIBITMAP* bitmap)
{
    ReleaseTexture();
    textureName = name;
    RecordBitmapProperties(bitmap);
    const QFileInfo info(filePath);
    filePath = info.absoluteFilePath();
    // The variant was made from the file as it is now. With the former time kept,
    // ReloadChangedImages would take the file for changed and put the plain picture in the
    // variant's place.
    fileTime = info.lastModified();
}

// Makes the normal map from the file instead of from the current texture, so a second strength
// does not build on the first.
bool Image::SetNormalMap(int strength)
{
    const FreeImageBitmap loaded = LoadFileForVariant(filePath, "Image::SetNormalMap");
    if (!loaded) return false;
    // Converted at any depth, 32 bits included, because the helper is given packed 3-byte pixels.
    const FreeImageBitmap converted(FreeImage_ConvertTo24Bits(loaded.Get()));
    if (!converted) return false;
    const int w = static_cast<int>(FreeImage_GetWidth(converted.Get()));
    const int h = static_cast<int>(FreeImage_GetHeight(converted.Get()));
    const std::vector<unsigned char> packed =
        CopyBitmapRows(converted.Get(), w, h, static_cast<int>(FreeImage_GetPitch(converted.Get())), 24);
    NormalMapHelper helper;
    const unsigned char* map = helper.GenerateNormalMap(packed.data(), strength, w, h);
    // The expanded vector is a temporary that lives until the end of this statement, so its data
    // stays valid throughout the upload.
    const int name = map ? UploadTexture(ExpandToBgra(map, w, h).data(), w, h, true) : -1;
    if (name < 0) return false;
    // Size and depth are those of the file itself.
    AdoptVariantTexture(name, loaded.Get());
    // An image is one variant at a time: this clears the colour change's marks, and
    // SetTextureColor clears these, so ImageLibrary::Find does not match values left over from the
    // other kind.
    colourChanged = false;
    intensity = grayCoefficient = 0;
    normalMap = true;
    normalStrength = strength;
    return true;
}

namespace {

// The last file a colour change read, as it was read (8 and 16 bits made 24),
// with what every value's shading starts from: a slider that makes a
// picture per value would otherwise decode the same file again and redo the
// same levels for every new value. Found again by path, time and size.
struct ColourSourceCache {
    QString path;
    QDateTime time;
    qint64 bytes = -1;
    // Empty means that nothing is cached, whatever path and time say; ColourChangeSource tests it
    // first.
    FreeImageBitmap bitmap;
    // Each pixel's desaturated level and the levels' cumulative counts.
    std::vector<unsigned char> levels;
    size_t cumulative[256] = {};
    // The last value's shading (grey, or R, G, B, A with alpha): the next
    // value's scratch.
    std::vector<unsigned char> shaded;
};

ColourSourceCache& LastColourSource()
{
    static ColourSourceCache cache;
    return cache;
}

// The file's 24 or 32-bit pixels and their levels, held by the cache until
// another file is read; null, with a line on the error stream, when there
// are none.
ColourSourceCache* ColourChangeSource(const QString& filePath)
{
    ColourSourceCache& cache = LastColourSource();
    const QFileInfo info(filePath);
    if (cache.bitmap && info.exists() && cache.path == info.absoluteFilePath() &&
        cache.time == info.lastModified() && cache.bytes == info.size())
        return &cache;
    // Emptied before reading, so that the old and new pictures are not in memory together and a
    // failure leaves nothing to be found by the next call. Assigning new vectors gives their
    // memory back, which clear() would not.
    cache.bitmap.Reset();
    cache.levels = std::vector<unsigned char>();
    cache.shaded = std::vector<unsigned char>();
    FreeImageBitmap loaded = LoadFileForVariant(filePath, "Image::SetTextureColor");
    if (!loaded) return nullptr;
    const unsigned depth = FreeImage_GetBPP(loaded.Get());
    if (!UsableDepth(depth)) {
        std::fprintf(stderr, "Image::SetTextureColor: m_BPP(=%u) is not applicable !!\n", depth);
        return nullptr;
    }
    FreeImageBitmap used = PalettedTo24Bits(std::move(loaded));
    if (!used) return nullptr;
    const int w = static_cast<int>(FreeImage_GetWidth(used.Get()));
    const int h = static_cast<int>(FreeImage_GetHeight(used.Get()));
    cache.levels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    TextureColorChangeHelper::DesaturatedLevels(FreeImage_GetBits(used.Get()), w, h,
                                                static_cast<int>(FreeImage_GetPitch(used.Get())),
                                                static_cast<int>(FreeImage_GetBPP(used.Get())) / 8,
                                                cache.levels.data());
    TextureColorChangeHelper::CumulativeCounts(cache.levels.data(), cache.levels.size(),
                                               cache.cumulative);
    // Stored after the levels and counts are done, so a cache with a bitmap has the rest to go
    // with it.
    cache.bitmap = std::move(used);
    cache.path = info.absoluteFilePath();
    cache.time = info.lastModified();
    cache.bytes = info.size();
    return &cache;
}

} // namespace

// Shades the file's picture for one pair of values. The decoded pixels, levels and counts come
// from the cache, so a new value on the same file costs one table, one pass over the pixels and
// one upload.
bool Image::SetTextureColor(int newIntensity, int newGrayCoefficient)
{
    ColourSourceCache* source = ColourChangeSource(filePath);
    if (!source) return false;
    FIBITMAP* used = source->bitmap.Get();
    const int w = static_cast<int>(FreeImage_GetWidth(used));
    const int h = static_cast<int>(FreeImage_GetHeight(used));
    const int bpp = static_cast<int>(FreeImage_GetBPP(used));
    // The colour change's steps (TextureColorChangeHelper::ApplyIntensity)
    // from the levels kept, written straight in the layout GL takes as it is.
    unsigned char table[256];
    // What depends on the values is worked out for the 256 possible levels and then looked up per
    // pixel: a picture of 1024 x 1024 has 1048576 pixels but needs the same 256 entries.
    TextureColorChangeHelper::ShadingTable(source->cumulative, newIntensity, newGrayCoefficient,
                                           table);
    // An opaque picture's shading is grey: one byte a pixel says it all.
    const bool opaque = bpp != 32;
    source->shaded.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * (opaque ? 1 : 4));
    if (opaque)
        TextureColorChangeHelper::ShadeToGrey(source->levels.data(), w, h, table,
                                              source->shaded.data());
    else
        TextureColorChangeHelper::ShadeToRgba(source->levels.data(), FreeImage_GetBits(used), w, h,
                                              static_cast<int>(FreeImage_GetPitch(used)), bpp / 8,
                                              table, source->shaded.data());
    const int name = opaque ? UploadGreyTexture(source->shaded.data(), w, h)
                            : UploadRgbaTexture(source->shaded.data(), w, h);
    // Nothing in the image has changed up to here, so on failure it keeps its texture and its
    // values.
    if (name < 0) return false;
    // The recorded depth is 24 for an opaque picture though its texture holds luminance, which is
    // why SaveGlTextureAsPng asks GL for the luminance size.
    AdoptVariantTexture(name, used);
    normalMap = false;
    normalStrength = 0;
    colourChanged = true;
    intensity = newIntensity;
    grayCoefficient = newGrayCoefficient;
    return true;
}

// Returns an index into elements, or -1. Unless forceNew is set, an image with the same path,
// ignoring case, and the same file time is reused. The index holds until elements changes, as
// ShowVariant can erase entries and shift the later ones.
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
            // A variant has the same path and time as the plain picture but other pixels in its
            // texture, so it must not be handed out as the file's picture.
            if (!image || image->colourChanged || image->normalMap) continue;
            if (image->filePath.compare(absolute, Qt::CaseInsensitive) == 0 &&
                image->fileTime == time)
                return static_cast<int>(i);
        }
    }
    auto* image = new Image;
    // The image joins the list after it has loaded; before that it is deleted here, which frees
    // its texture if it got one.
    if (!image->Load(path) || image->textureName < 0) {
        delete image;
        return -1;
    }
    elements.push_back(image);
    return static_cast<int>(elements.size()) - 1;
}

// Adds the picture without looking for the same file in the list, so a caller that wants to share
// has to search first. The texture name exists on return, the pixels follow later.
int ImageLibrary::AddDecoded(const QString& path, FreeImageBitmap decoded)
{
    if (!decoded) return -1;
    auto* image = new Image;
    if (!image->LoadDecoded(path, std::move(decoded)) || image->textureName < 0) {
        delete image;
        return -1;
    }
    elements.push_back(image);
    return static_cast<int>(elements.size()) - 1;
}

// Looks for a finished variant: kind 1 is a colour change with intensity first and grey
// coefficient second, kind 2 a normal map with strength first, where second is ignored. The file's
// present time must match, so variants made before the file changed are not found.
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

// Stamps the shown variant as the latest and deletes the longest unshown ones of the same kind and
// file beyond keep. With keep 2 and stamps 7, 4, 9 and 5 the order is 9, 7, 5, 4, and the images
// stamped 5 and 4 go. Images with references are left alone and do not count towards keep.
void ImageLibrary::ShowVariant(Image* shown, size_t keep)
{
    if (!shown || !(shown->colourChanged || shown->normalMap)) return;
    shown->shownStamp = ++variantsShown;
    const bool colour = shown->colourChanged;
    std::vector<Image*> unshown;
    for (Image* image : elements)
        if (image && image != shown && image->referenceCount == 0 &&
            (colour ? image->colourChanged : image->normalMap) &&
            image->filePath.compare(shown->filePath, Qt::CaseInsensitive) == 0)
            unshown.push_back(image);
    if (unshown.size() <= keep) return;
    std::sort(unshown.begin(), unshown.end(),
              [](const Image* a, const Image* b) { return a->shownStamp > b->shownStamp; });
    const std::set<Image*> dropped(unshown.begin() + static_cast<std::ptrdiff_t>(keep), unshown.end());
    // The pointers leave the list before the images are deleted, so elements holds no dangling
    // pointer.
    elements.erase(std::remove_if(elements.begin(), elements.end(),
                                  [&](Image* image) { return dropped.count(image) != 0; }),
                   elements.end());
    for (Image* image : dropped) delete image;
}

// Exchanges the contents of the Image objects and keeps the objects themselves, so pointers to
// them stay valid. The changed ones are appended to reloaded, which is not cleared first.
void ImageLibrary::ReloadChangedImages(std::vector<Image*>& reloaded)
{
    for (Image* image : elements) {
        if (!image || !image->IsFileModified()) continue;
        // The new picture is read beside the old one, which stays shown
        // when the changed file cannot be read (half written, or no longer
        // a picture).
        Image fresh;
        // The old file time stays too, so the next call tries this file again.
        if (!fresh.Load(image->filePath)) continue;
        image->ReleaseTexture();
        image->filePath = fresh.filePath;
        image->fileTime = fresh.fileTime;
        image->width = fresh.width;
        image->height = fresh.height;
        image->bitsPerPixel = fresh.bitsPerPixel;
        image->pitch = fresh.pitch;
        image->dotsPerMetre = fresh.dotsPerMetre;
        // The new texture is the plain picture, so a former variant loses its marks and values
        // here.
        image->colourChanged = image->normalMap = false;
        image->intensity = image->grayCoefficient = image->normalStrength = 0;
        image->textureName = fresh.textureName;
        // The name belongs to image now; otherwise the destructor of fresh would delete the
        // texture just handed over.
        fresh.textureName = -1;
        reloaded.push_back(image);
    }
}

namespace {

// Compares sizes first, then 65536 bytes at a time. Two empty files are equal, and a file that
// cannot be opened counts as different.
bool SameFileContents(const QString& a, const QString& b)
{
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly)) return false;
    if (fa.size() != fb.size()) return false;
    constexpr qint64 kChunk = 1 << 16;
    while (!fa.atEnd()) {
        const QByteArray x = fa.read(kChunk);
        // An empty read before the end is a read error; it ends the loop, which would otherwise
        // not get any further.
        if (x.isEmpty() || x != fb.read(kChunk)) return false;
    }
    return true;
}

// Where the file goes in the folder: its own name when that is free or
// already holds the same bytes, else the first free "name_N.suffix".
QString CopyTargetFor(const QDir& folder, const QFileInfo& source)
{
    // If a.png is taken by other bytes, a_2.png is tried, then a_3.png. A source that already lies
    // in the folder matches itself and keeps its name.
    const QString own = folder.absoluteFilePath(source.fileName());
    const QString base = source.completeBaseName();
    const QString suffix = source.suffix().isEmpty() ? QString() : "." + source.suffix();
    QString candidate = own;
    for (int n = 2;; ++n) {
        const QFileInfo there(candidate);
        // A link whose target is gone does not exist for Qt but still occupies the name, hence the
        // second test.
        if (!there.exists() && !there.isSymLink()) return candidate;
        if (there.isFile() && SameFileContents(there.absoluteFilePath(), source.absoluteFilePath()))
            return candidate;
        candidate = folder.absoluteFilePath(base + "_" + QString::number(n) + suffix);
    }
}

} // namespace

// Copies the images' files into the folder and points the images at the copies. One failed copy
// makes the result false, but the rest are still done; an image whose file is missing is passed
// over without counting as a failure.
bool CopyImageFilesToFolder(const QString& folder, const std::set<Image*>& images)
{
    if (!QDir().mkpath(folder)) return false;
    const QDir target(folder);
    bool allCopied = true;
    for (Image* image : images) {
        if (!image || !QFileInfo::exists(image->filePath)) continue;
        const QFileInfo source(image->filePath);
        const QString copy = CopyTargetFor(target, source);
        // CopyTargetFor may return a file that already holds the same bytes, which is then used
        // without copying. Two images of one file thus share one copy.
        if (!QFileInfo::exists(copy) && !QFile::copy(source.absoluteFilePath(), copy)) {
            allCopied = false;
            continue;
        }
        const QFileInfo copied(copy);
        image->filePath = copied.absoluteFilePath();
        // The copy can have another time than its source, and with the old one kept IsFileModified
        // would report a change at once.
        image->fileTime = copied.lastModified();
    }
    return allCopied;
}

} // namespace Sartorine
