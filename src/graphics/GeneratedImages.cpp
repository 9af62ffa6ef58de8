// Stitch and puckering pictures generated from template pictures and the
// stitch values, the paths they are kept at, and their placement in a
// material's colour texture.
#include "graphics/Image.h"
#include "graphics/Material.h"
#include "graphics/ResourceLibrary.h"
#include "graphics/Texture.h"

#include "core/FreeImageBitmap.h"
#include "core/Utility.h"

#include <FreeImage.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace Sartorine {

namespace {

// Both puckering generators refuse templates of any other size, and the row numbers below rely on
// that. Rows count from the bottom, as FreeImage scan lines do.
constexpr int kPuckeringWidth = 1400;
constexpr int kPuckeringHeight = 400;
// The lower and the upper band keep this height in the unscaled picture, which is where its fixed
// 300 rows come from.
constexpr int kBandRows = 150;
// The repeated stripe is cut from template rows 170 to 229.
constexpr int kStripeFirstRow = 170;
constexpr int kStripeRows = 60;
// 250 plus the 150 band rows is 400, so the upper band ends exactly at the template's last row.
constexpr int kUpperBandFirstRow = 250;

// Six significant digits hide the noise of the float to double conversion: 0.1f is written as 0.1.
// Values that differ only beyond the sixth digit get the same file name.
QString Number(float v) { return QString::number(static_cast<double>(v), 'g', 6); }

// Builder's path for the template: cache folder + base name + ". " + the
// values + "." + the template's suffix.
QString GeneratedPath(const QString& templatePath, const QString& values)
{
    // Only the last suffix is split off. The template run.v2.png with the values " W 1 H 1 I 1"
    // becomes "run.v2.  W 1 H 1 I 1.png", with two spaces since the values bring their own.
    const QFileInfo info(templatePath);
    return ImageLibrary::GeneratedFolderFor(templatePath) + info.completeBaseName() + ". " + values +
           "." + info.suffix();
}

// Dots per metre from the EXIF resolution tag; else the header's value as it
// is.
unsigned DotsPerMetre(FIBITMAP* bitmap, const char* tagName, bool horizontal)
{
    unsigned dotsPerMetre = 0;
    if (ReadExifDotsPerMetre(bitmap, tagName, dotsPerMetre)) return dotsPerMetre;
    return horizontal ? FreeImage_GetDotsPerMeterX(bitmap) : FreeImage_GetDotsPerMeterY(bitmap);
}

// The template of a generator, or empty with its message (none for a
// missing file).
FreeImageBitmap LoadTemplate(const QString& templatePath, const char* who, const char* loadError)
{
    if (templatePath.isEmpty()) {
        std::fprintf(stderr, "%s:: error. srcName is NULL-string\n", who);
        return FreeImageBitmap();
    }
    const QFileInfo info(templatePath);
    if (!info.isFile()) return FreeImageBitmap();
    const QString absolute = info.absoluteFilePath();
    const int format = FreeImageFileType(absolute, true);
    if (format < 0) {
        std::fprintf(stderr, "%s:: Unsupported Image File Type (%s)\n", who,
                     absolute.toLocal8Bit().constData());
        return FreeImageBitmap();
    }
    FreeImageBitmap loaded = LoadFreeImageFile(absolute, format);
    if (!loaded) std::fprintf(stderr, "%s", loadError);
    return loaded;
}

// 8- and 16-bit pictures at 24 bits, 24 and 32 as they are, empty for any
// other depth or a failed conversion.
FreeImageBitmap At24Or32Bits(FreeImageBitmap bitmap)
{
    // A null bitmap has depth 0 in FreeImage and falls through to the empty result, so callers can
    // pass on a failed rescale and test only what comes back.
    const unsigned depth = FreeImage_GetBPP(bitmap.Get());
    if (depth == 8 || depth == 16) return FreeImageBitmap(FreeImage_ConvertTo24Bits(bitmap.Get()));
    if (depth == 24 || depth == 32) return bitmap;
    return FreeImageBitmap();
}

// B, G, R(, A) bytes without row padding, bottom row first.
FreeImageBitmap WrapPixels(std::vector<unsigned char>& bytes, int width, int height, int bytesPerPixel)
{
    // FreeImage copies the bytes, so the buffer may go once this returns. The pitch is given
    // without padding: 5 pixels of 3 bytes take 15 bytes here, while FreeImage's own rows are
    // padded to 16.
    return FreeImageBitmap(FreeImage_ConvertFromRawBits(bytes.data(), width, height,
                                                        width * bytesPerPixel,
                                                        static_cast<unsigned>(bytesPerPixel * 8),
                                                        0xFF0000, 0xFF00, 0xFF, FALSE));
}

bool SavePng(FIBITMAP* bitmap, const QString& targetPath)
{
    const QByteArray target = targetPath.toLocal8Bit();
    if (FreeImage_GetBPP(bitmap) == 32) {
        const FreeImageBitmap full(FreeImage_ConvertTo32Bits(bitmap));
        return full && FreeImage_Save(FIF_PNG, full.Get(), target.constData(), 0);
    }
    // The data is PNG whatever the suffix of the path, so a target named after a .jpg template
    // holds PNG data too.
    return FreeImage_Save(FIF_PNG, bitmap, target.constData(), 0) != FALSE;
}

// Blue divided by the intensity, then the pixel made a unit normal.
void FinishPuckeringPixel(unsigned char* pixel, int divisor)
{
    // The divisor must not be 0; the generators raise it to at least 1. Dividing before the
    // normalising changes the direction of the normal, not just its brightness.
    pixel[0] = static_cast<unsigned char>(pixel[0] / divisor);
    NormalizePixelAsNormal(pixel);
}

bool InRange(int v, int low, int high) { return v >= low && v <= high; }

} // namespace

// Takes the raw bytes as a vector, scales it to length 1 and maps each part from -1..1 to 0..255,
// with the second byte flipped. Bytes 3, 0, 4 have length 5 and become 204, 128, 229. Since bytes
// are not negative, the first and third end in 127 to 255 and the second in 0 to 128. A second run
// would change the pixel again, so it belongs at the end of the pixel's processing.
void NormalizePixelAsNormal(unsigned char* pixel)
{
    const float x = pixel[0], y = pixel[1], z = pixel[2];
    const float length = std::sqrt(x * x + y * y + z * z);
    // A black pixel has no direction and would divide by 0, so it stays black.
    if (length == 0.0f) return;
    auto toByte = [](float v) {
        return static_cast<unsigned char>(std::clamp(static_cast<int>(v), 0, 255));
    };
    pixel[0] = toByte((x / length + 1.0f) * 127.5f);
    pixel[1] = toByte(255.0f - std::trunc((y / length + 1.0f) * 127.5f));
    pixel[2] = toByte((z / length + 1.0f) * 127.5f);
}

QString ImageLibrary::GeneratedFolderFor(const QString& templatePath)
{
    const QString absolute = QDir::cleanPath(QFileInfo(templatePath).absolutePath());
    // The canonical path resolves links, so one folder reached by two paths gets one key. It is
    // empty when the folder does not exist, hence the fallback to the cleaned absolute path.
    QString folder = QFileInfo(absolute).canonicalFilePath();
    if (folder.isEmpty()) folder = absolute;
    // The key keeps templates of the same name in different folders apart. It is cut to 16 hex
    // digits, 64 bits of the hash.
    const QByteArray key =
        QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    const QString path = GetPrivateTempFolder() + "/generated/" + QString::fromLatin1(key) + "/";
    // Asking for a name already creates the folder, so it comes before any attempt to write the
    // picture.
    QDir().mkpath(path);
    return path;
}

QString ImageLibrary::GenerateNewFileName(const QString& templatePath, float length, float space,
                                          float thickness)
{
    if (templatePath.isEmpty()) {
        std::fprintf(stderr, "ImageLibrary::GenerateNewFileName:: error. sFileName is NULL-string\n");
        return QString();
    }
    // The name has to carry every value that shapes the picture, because an existing file of that
    // name is used again without a look at its contents.
    return GeneratedPath(templatePath, " Length " + Number(length) + " Space " + Number(space) +
                                           " Thick " + Number(thickness));
}

QString ImageLibrary::GenerateNewStitchPuckeringFileName(const QString& templatePath, int w, int h,
                                                         int i, int lines, float distance, int type)
{
    if (templatePath.isEmpty()) {
        std::fprintf(stderr, "ImageLibrary::GenerateNewStitchPuckeringFileName:: error. sFileName "
                             "is NULL-string\n");
        return QString();
    }
    // The distance goes through Number to get the same short form as in the stitch names. The
    // values are written as passed in, before the generator raises 0 to 1.
    return GeneratedPath(templatePath, QStringLiteral(" W %1 H %2 I %3 NumberOfLines %4 Distance ")
                                               .arg(w)
                                               .arg(h)
                                               .arg(i)
                                               .arg(lines) +
                                           Number(distance) + " Type " + QString::number(type));
}

QString ImageLibrary::GenerateNewSeamPuckeringFileName(const QString& templatePath, int w, int h,
                                                       int i)
{
    if (templatePath.isEmpty()) {
        std::fprintf(stderr, "ImageLibrary::GenerateNewSeamPuckeringFileName:: error. sFileName is "
                             "NULL-string\n");
        return QString();
    }
    return GeneratedPath(templatePath, QStringLiteral(" W %1 H %2 I %3").arg(w).arg(h).arg(i));
}

bool ImageLibrary::GenerateStitchImage(const QString& templatePath, const QString& targetPath,
                                       float length, float space, float thickness)
{
    // Written as negated comparisons so that NaN is refused as well. A space of 0 is allowed and
    // gives stitches without a gap.
    if (!(length > 0.0f) || !(space >= 0.0f) || !(thickness > 0.0f)) return false;
    const FreeImageBitmap source = LoadTemplate(templatePath, "ImageLibrary::GenerateStitchImage",
                                                "Image::SetStitchSpace: Image Loading Error!!\n");
    if (!source) return false;
    const unsigned depth = FreeImage_GetBPP(source.Get());
    if (depth != 8 && depth != 16 && depth != 24 && depth != 32) {
        std::fprintf(stderr, "ImageLibrary::GenerateStitchImage: m_BPP(=%d) is not applicable !!\n",
                     static_cast<int>(depth));
        return false;
    }
    const unsigned dpmX = DotsPerMetre(source.Get(), "XResolution", true);
    const unsigned dpmY = DotsPerMetre(source.Get(), "YResolution", false);
    // Dots per metre times the value over 100, so the values count as centimetres. At 4000 dots
    // per metre, length 0.26, space 0.13 and thickness 0.07 give 10.4, 5.2 and 2.8, cut below to a
    // stitch of 10 by 2 pixels after a gap of 5, in a picture 15 wide.
    const float lengthPixels = static_cast<float>(dpmX) * length / 1000.0f * 10.0f;
    const float thicknessValue = static_cast<float>(dpmY) * thickness / 1000.0f * 10.0f;
    const float spaceValue = static_cast<float>(dpmX) * space / 1000.0f * 10.0f;
    // A template without resolution, or values too large for a picture, give
    // no picture at all.
    constexpr float kLargest = 65535.0f;
    // The limit has to come before the casts, since a float too large for an int has no defined
    // result.
    if (!(lengthPixels < kLargest && thicknessValue < kLargest && spaceValue < kLargest)) return false;
    const int thicknessPixels = static_cast<int>(thicknessValue);
    const int spacePixels = static_cast<int>(spaceValue);
    const int stitchWidth = static_cast<int>(lengthPixels);
    const int width = static_cast<int>(static_cast<float>(spacePixels) + lengthPixels);
    // A resolution of 0 ends here, as does a stitch thinner or shorter than one pixel.
    if (stitchWidth <= 0 || thicknessPixels <= 0 || width <= 0) return false;

    const FreeImageBitmap scaled = At24Or32Bits(FreeImageBitmap(
        FreeImage_Rescale(source.Get(), stitchWidth, thicknessPixels, FILTER_BILINEAR)));
    if (!scaled) return false;
    // Read from the scaled picture, since 8 and 16 bit templates have 24 bits by now.
    const int bytes = static_cast<int>(FreeImage_GetBPP(scaled.Get())) / 8;
    const int scaledWidth = static_cast<int>(FreeImage_GetWidth(scaled.Get()));
    const size_t rowBytes = static_cast<size_t>(width) * bytes;
    // The gap is never written, so it keeps these zeros: black at 24 bits, fully transparent at
    // 32.
    std::vector<unsigned char> buffer(rowBytes * static_cast<size_t>(thicknessPixels), 0);
    // The gap takes the left part of each row and the stitch the rest. The smaller width keeps the
    // copy inside both the row and the scaled picture, even if float rounding makes them differ.
    const int copied = std::min(width - spacePixels, scaledWidth);
    for (int y = 0; y < thicknessPixels && copied > 0; ++y)
        std::memcpy(buffer.data() + static_cast<size_t>(y) * rowBytes +
                        static_cast<size_t>(spacePixels) * bytes,
                    FreeImage_GetScanLine(scaled.Get(), y), static_cast<size_t>(copied) * bytes);
    const FreeImageBitmap result = WrapPixels(buffer, width, thicknessPixels, bytes);
    return result && SavePng(result.Get(), targetPath);
}

bool ImageLibrary::GenerateStitchPuckeringImage(const QString& templatePath,
                                                const QString& targetPath, int w, int h, int i,
                                                unsigned lines, float distance, unsigned type)
{
    // The line count and the type are unsigned, so a negative number cast by the caller arrives as
    // a huge one and is refused here.
    if (!InRange(w, 0, 10) || !InRange(h, 0, 10) || !InRange(i, 0, 10) || lines > 5 ||
        !(distance >= 0.0f && distance <= 25.4f) || type > 5)
        return false;
    // 0 is accepted and means the same as 1; for i this also avoids a division by 0.
    w = std::max(w, 1);
    h = std::max(h, 1);
    i = std::max(i, 1);
    FreeImageBitmap source =
        LoadTemplate(templatePath, "ImageLibrary::GenerateStitchPuckeringImage",
                     "Image::GenerateStitchPuckeringImage: Image Loading Error!!\n");
    if (!source) return false;
    const float fh = static_cast<float>(h) * 0.1f + 1.0f;
    // The repeat is divided by the height factor because the rescale at the end multiplies by it.
    // Distance 16 with h 5 gives 120 / 1.5 = 80 rows, stretched back to 120.
    const int period =
        static_cast<int>(std::trunc(std::trunc(distance * 60.0f * 0.125f) / fh));
    // The first line adds no rows, so 0 and 1 lines both give the 300 rows of the two bands. Three
    // lines with a repeat of 80 give 460.
    const int outHeight = std::max(static_cast<int>(lines) - 1, 0) * period + 300;
    if (FreeImage_GetWidth(source.Get()) != kPuckeringWidth ||
        FreeImage_GetHeight(source.Get()) != kPuckeringHeight) {
        std::fprintf(stderr, "Image::GenerateStitchPuckeringImage: Puckering Texture size is not "
                             "applicable!!\n");
        return false;
    }
    // Read before the move, which hands the bitmap over, because the message below still needs the
    // depth.
    const unsigned depth = FreeImage_GetBPP(source.Get());
    const FreeImageBitmap picture = At24Or32Bits(std::move(source));
    if (!picture) {
        std::fprintf(stderr,
                     "ImageLibrary::GenerateStitchPuckeringImage: m_BPP(=%d) is not applicable !!\n",
                     static_cast<int>(depth));
        return false;
    }
    const int bytes = static_cast<int>(FreeImage_GetBPP(picture.Get())) / 8;
    const size_t rowBytes = static_cast<size_t>(kPuckeringWidth) * bytes;

    // The stripe at the height of one repeat; a period of 0 has no stripe
    // rows at all.
    FreeImageBitmap stripe;
    // When this is false, the picture is just the two bands and the loop below never reaches its
    // middle branch, so neither the empty stripe nor a modulo by 0 is touched.
    if (period > 0 && outHeight > 2 * kBandRows) {
        // Passes the template's own pitch, since its rows may be padded, and starts at the first
        // stripe row to copy 60 rows from there.
        const FreeImageBitmap band(FreeImage_ConvertFromRawBits(
            FreeImage_GetScanLine(picture.Get(), kStripeFirstRow), kPuckeringWidth, kStripeRows,
            static_cast<int>(FreeImage_GetPitch(picture.Get())), static_cast<unsigned>(bytes * 8),
            0xFF0000, 0xFF00, 0xFF, FALSE));
        if (!band) return false;
        stripe.Reset(FreeImage_Rescale(band.Get(), kPuckeringWidth, period, FILTER_BILINEAR));
        // The loop copies whole rows of rowBytes, so a stripe of another depth would be read past
        // its row end.
        if (!stripe || static_cast<int>(FreeImage_GetBPP(stripe.Get())) != bytes * 8) return false;
    }
    // Types 1 and 2 flatten the lower and the upper band, 3 flattens both and 4 flattens the
    // stripes between them. Types 0 and 5 flatten nothing.
    const bool flatLower = type == 1 || type == 3;
    const bool flatUpper = type == 2 || type == 3;
    const bool flatStripes = type == 4;
    // In the order B, G, R, A; at 24 bits only the first three are copied. Flat pixels are
    // finished like the others, so with i 1 they end as 231, 76, 179 and with i 5 as 162, 41, 214.
    unsigned char flat[4] = {255, 128, 128, 255};

    std::vector<unsigned char> buffer(rowBytes * static_cast<size_t>(outHeight));
    for (int r = 0; r < outHeight; ++r) {
        unsigned char* out = buffer.data() + static_cast<size_t>(r) * rowBytes;
        const unsigned char* in = nullptr;
        // With 460 rows and a repeat of 80, rows 0 to 149 are the lower band, 150 to 309 hold the
        // stripe twice, and 310 to 459 take template rows 250 to 399.
        if (r < kBandRows)
            in = flatLower ? nullptr : FreeImage_GetScanLine(picture.Get(), r);
        else if (r >= outHeight - kBandRows)
            in = flatUpper ? nullptr
                           : FreeImage_GetScanLine(picture.Get(),
                                                   kUpperBandFirstRow + r - (outHeight - kBandRows));
        else
            in = flatStripes ? nullptr : FreeImage_GetScanLine(stripe.Get(), (r - kBandRows) % period);
        if (in) {
            std::memcpy(out, in, rowBytes);
        } else {
            for (int x = 0; x < kPuckeringWidth; ++x)
                std::memcpy(out + static_cast<size_t>(x) * bytes, flat, static_cast<size_t>(bytes));
        }
        // Steps by the real pixel size and changes only the first three bytes, so an alpha value
        // is kept.
        for (int x = 0; x < kPuckeringWidth; ++x)
            FinishPuckeringPixel(out + static_cast<size_t>(x) * bytes, i);
    }
    FreeImageBitmap result = WrapPixels(buffer, kPuckeringWidth, outHeight, bytes);
    if (!result) return false;
    // One value above 1 is enough to scale both sides, each by its own factor. With w 5 the width
    // is 1400 * 1.5 = 2100.
    if (w > 1 || h > 1) {
        const int outW = static_cast<int>((static_cast<float>(w) * 0.1f + 1.0f) *
                                          static_cast<float>(kPuckeringWidth));
        const int outH = static_cast<int>(static_cast<float>(outHeight) * fh);
        // The rescale reads the old bitmap before Reset replaces it, so the order within this line
        // matters.
        result.Reset(FreeImage_Rescale(result.Get(), outW, outH, FILTER_BILINEAR));
        if (!result) return false;
    }
    return SavePng(result.Get(), targetPath);
}

bool ImageLibrary::GenerateSeamPuckeringImage(const QString& templatePath, const QString& targetPath,
                                              int w, int h, int i)
{
    if (!InRange(w, 0, 10) || !InRange(h, 0, 10) || !InRange(i, 0, 10)) return false;
    w = std::max(w, 1);
    h = std::max(h, 1);
    i = std::max(i, 1);
    const FreeImageBitmap source =
        LoadTemplate(templatePath, "ImageLibrary::GenerateSeamPuckeringImage",
                     "Image::GenerateSeamPuckeringImage: Image Loading Error!!\n");
    if (!source) return false;
    const unsigned templateWidth = FreeImage_GetWidth(source.Get());
    const unsigned templateHeight = FreeImage_GetHeight(source.Get());
    // The factor applies even at the smallest setting: w and h of 0 or 1 give 1540 by 440 pixels
    // from a 1400 by 400 template.
    const int outWidth = static_cast<int>((static_cast<float>(w) * 0.1f + 1.0f) *
                                          static_cast<float>(templateWidth));
    const int outHeight = static_cast<int>((static_cast<float>(h) * 0.1f + 1.0f) *
                                           static_cast<float>(templateHeight));
    if (templateWidth != kPuckeringWidth || templateHeight != kPuckeringHeight) {
        std::fprintf(stderr, "Image::GenerateSeamPuckeringImage: Puckering Texture size is not "
                             "applicable!!\n");
        return false;
    }
    const unsigned depth = FreeImage_GetBPP(source.Get());
    if (depth != 8 && depth != 16 && depth != 24 && depth != 32) {
        std::fprintf(stderr,
                     "ImageLibrary::GenerateSeamPuckeringImage: m_BPP(=%d) is not applicable !!\n",
                     static_cast<int>(depth));
        return false;
    }
    // Scaled before the pixels are finished, the other way round from the stitch puckering, so
    // each normal is made at the final size and not blended afterwards.
    FreeImageBitmap scaled(FreeImage_Rescale(source.Get(), outWidth, outHeight, FILTER_BILINEAR));
    // The buffer and the loop below count on 3 bytes per pixel, so each picture is brought to 24
    // bits and any alpha is dropped.
    if (scaled && FreeImage_GetBPP(scaled.Get()) != 24)
        scaled.Reset(FreeImage_ConvertTo24Bits(scaled.Get()));
    if (!scaled) return false;
    const size_t rowBytes = static_cast<size_t>(outWidth) * 3;
    std::vector<unsigned char> buffer(rowBytes * static_cast<size_t>(outHeight));
    for (int r = 0; r < outHeight; ++r) {
        unsigned char* out = buffer.data() + static_cast<size_t>(r) * rowBytes;
        // Row by row, because the scan lines of FreeImage may be padded and the buffer's are not.
        std::memcpy(out, FreeImage_GetScanLine(scaled.Get(), r), rowBytes);
        for (int x = 0; x < outWidth; ++x) FinishPuckeringPixel(out + static_cast<size_t>(x) * 3, i);
    }
    const FreeImageBitmap result = WrapPixels(buffer, outWidth, outHeight, 3);
    return result && SavePng(result.Get(), targetPath);
}

// ---- Placement in a material ----

namespace {

// The generated picture at the path (written first when missing) put into
// the colour texture; false when nothing changed.
template <typename Generate>
bool PlaceGeneratedImage(Texture* colour, const QString& path, Generate generate)
{
    if (path.isEmpty()) return false;
    // The path alone decides, so a template edited under the same name keeps its earlier picture
    // while that file exists. The generator's result is not read; a failure is left to the index
    // test after Load.
    if (!QFileInfo::exists(path)) generate();
    const int index = Resources().images.Load(path, false);
    if (index < 0) return false;
    colour->SetImage(Resources().images[static_cast<size_t>(index)]);
    return true;
}

bool CanPlace(const QString& templatePath, const Texture* colour)
{
    // The texture is tested first, so a material without one costs no file access. Checking the
    // template here also means no name, and so no folder, is made for a missing file.
    return colour && !templatePath.isEmpty() && QFileInfo(templatePath).isFile();
}

} // namespace

void Material::ApplyGeneratedStitchImage(const QString& templatePath, float space, float length,
                                         float thickness)
{
    Texture* colour = FindTextureByType(0);
    if (!CanPlace(templatePath, colour)) return;
    // This function takes space before length, the library takes length before space. Both are
    // floats, so the compiler would not notice a swap.
    const QString path = ImageLibrary::GenerateNewFileName(templatePath, length, space, thickness);
    // The lambda refers to local variables, which is fine because it runs, if at all, before the
    // call returns. Derived textures are refreshed only once a new picture is in the colour
    // texture.
    if (PlaceGeneratedImage(colour, path, [&] {
            ImageLibrary::GenerateStitchImage(templatePath, path, length, space, thickness);
        }))
        RefreshDerivedTextures();
}

void Material::ApplyStitchPuckeringImage(const QString& templatePath, int w, int h, int i,
                                         int lines, float distance, int type)
{
    Texture* colour = FindTextureByType(0);
    if (!CanPlace(templatePath, colour)) return;
    const QString path = ImageLibrary::GenerateNewStitchPuckeringFileName(templatePath, w, h, i,
                                                                          lines, distance, type);
    // The casts turn a negative line count or type into a value above 5, which the generator
    // refuses without writing a file.
    PlaceGeneratedImage(colour, path, [&] {
        ImageLibrary::GenerateStitchPuckeringImage(templatePath, path, w, h, i,
                                                   static_cast<unsigned>(lines), distance,
                                                   static_cast<unsigned>(type));
    });
}

void Material::ApplySeamPuckeringImage(const QString& templatePath, int w, int h, int i)
{
    Texture* colour = FindTextureByType(0);
    if (!CanPlace(templatePath, colour)) return;
    // The name and the generator must get the same w, h and i, or a later call would find the
    // wrong picture under this path.
    const QString path = ImageLibrary::GenerateNewSeamPuckeringFileName(templatePath, w, h, i);
    PlaceGeneratedImage(colour, path, [&] {
        ImageLibrary::GenerateSeamPuckeringImage(templatePath, path, w, h, i);
    });
}

} // namespace Sartorine
