// Image: one picture file as the renderer knows it (path, time, size, depth,
// resolution) and the GL texture its pixels were uploaded to; pixels are not
// kept (but for the last file a colour change read, kept by Image.cpp, and
// a picture decoded ahead, kept until its texture is first bound).
// ImageLibrary: the document store's owning list of every image, shared by
// the textures through reference counts. GUI thread, GL context current.
#pragma once

#include "core/Element.h"
#include "core/FreeImageBitmap.h"
#include "core/SuperVector.h"

#include <QDateTime>
#include <QString>

#include <set>
#include <vector>

struct FIBITMAP;

namespace Sartorine {

class Image : public Element {
public:
    Image();
    ~Image() override;

    // Reads the file and creates the image's GL texture.
    bool Load(const QString& path);
    // The same with the file's pixels decoded already (LoadFreeImageMemory
    // of its bytes); the file names the image. The texture's name is made
    // here, its pixels and levels are uploaded when it is first bound
    // (`UploadPending`), so an open does not wait for GL.
    bool LoadDecoded(const QString& path, FreeImageBitmap decoded);
    // Uploads the pixels a decoded load kept into the texture; nothing when
    // there are none or while a display list is being compiled. Needs a GL
    // context of the share group current.
    void UploadPending() const;
    bool HasPendingUpload() const { return bool(pending_); }
    void ReleaseTexture();
    // The file at filePath exists and its modification time is no longer
    // fileTime; false for a missing file.
    bool IsFileModified() const;
    void RecordBitmapProperties(FIBITMAP* bitmap);
    // The file's pixels made into a normal map (strength -20..20 by the
    // callers) or into the grey shading layer of a colour change, uploaded in
    // place of the image's GL texture. False, the image unchanged, when the
    // file cannot be read again.
    bool SetNormalMap(int strength);
    bool SetTextureColor(int intensity, int grayCoefficient);
    // Puts a freshly uploaded variant texture in place of the image's own,
    // with the bitmap's properties and the file's absolute path and time.
    void AdoptVariantTexture(int name, FIBITMAP* bitmap);
    // A new mipmapped GL_TEXTURE_2D of B, G, R(, A) pixels, bottom row first,
    // rows padded to 4 bytes; -1 when GL gives no name.
    static int UploadTexture(const unsigned char* bits, int width, int height, bool withAlpha);
    // A new texture of R, G, B, A pixels, bottom row first, rows of width x 4
    // bytes, with every mipmap level: the layout a software GL keeps, copied
    // as it is. An opaque picture's pixels carry alpha 255, which samples and
    // reads back as the RGB texture of UploadTexture does. -1 when GL gives
    // no name.
    static int UploadRgbaTexture(const unsigned char* rgba, int width, int height);
    // A new luminance texture of one byte a pixel, bottom row first, rows of
    // width bytes, with every mipmap level: it samples as (L, L, L, 1), as the
    // RGBA texture of an opaque grey picture does, with a quarter of the
    // bytes to upload and filter. -1 when GL gives no name.
    static int UploadGreyTexture(const unsigned char* grey, int width, int height);
    // The pixels and levels of the named texture, bound on the active unit.
    static void FillTexture(int name, const unsigned char* bits, int width, int height,
                            bool withAlpha);
    // The GL texture read back at the image's size and depth (8 bits as
    // luminance, 24 as B, G, R, 32 as B, G, R, A) and written as a PNG
    // file; needs the GL context. False without a texture or when the file
    // could not be written.
    bool SaveGlTextureAsPng(const QString& path) const;

    // The pixels of the bitmap without row padding.
    static std::vector<unsigned char> CopyBitmapRows(FIBITMAP* bitmap, int width, int height,
                                                     int pitch, int bitsPerPixel);
    // Packed B, G, R pixels with an opaque alpha byte added to each.
    static std::vector<unsigned char> ExpandToBgra(const unsigned char* packed, int width,
                                                   int height);

    QString filePath;
    QDateTime fileTime;
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    int pitch = 0;
    unsigned dotsPerMetre = 0;
    int textureName = -1;
    bool colourChanged = false;
    int intensity = 0;
    int grayCoefficient = 0;
    bool normalMap = false;
    int normalStrength = 0;
    // When a variant last went on show (ImageLibrary::ShowVariant).
    unsigned long long shownStamp = 0;

private:
    bool LoadPixels(const QString& path, FreeImageBitmap decoded, bool deferUpload);

    // The 24 or 32-bit pixels of a decoded load until the first bind.
    mutable FreeImageBitmap pending_;
};

class ImageLibrary : public ElementVector<Image*> {
public:
    ImageLibrary() = default;

    // Index of the plain image of the file (found again by path, compared
    // without case, and modification time), loading it when needed; forceNew
    // always loads a private copy. -1 when nothing could be loaded.
    int Load(const QString& path, bool forceNew);
    // A new image of the file from its pixels decoded already; -1 when they
    // cannot be used.
    int AddDecoded(const QString& path, FreeImageBitmap decoded);
    // Index of the first variant of the file (same path without case and
    // same modification time): kind 1 a colour change with the intensity and
    // grey coefficient, kind 2 a normal map with the strength as first value.
    // -1 when there is none.
    int Find(const QString& path, int kind, int first, int second = 0) const;
    // The variant goes on show. Of the variants of its kind and file that no
    // texture shows, the `keep` shown last stay, so that a slider moved back
    // to a recent value finds its picture; the others are deleted with their
    // GL textures (each is a whole picture with its levels). GL context
    // current.
    void ShowVariant(Image* shown, size_t keep = kKeptUnshownVariants);
    static constexpr size_t kKeptUnshownVariants = 4;
    // Every image whose file changed on disk is loaded again in place (a
    // variant becomes the plain picture) and listed, in library order. One
    // whose changed file does not load keeps its picture and is not listed.
    void ReloadChangedImages(std::vector<Image*>& reloaded);

    // Generated stitch and puckering pictures (GeneratedImages.cpp). A
    // builder gives the path of the picture for the template and values:
    // the template's cache folder (GeneratedFolderFor) + a name made of the
    // template's base name, the values and its suffix, so one picture per
    // combination is made and found again, also in later runs. Empty for an
    // empty template path.
    static QString GenerateNewFileName(const QString& templatePath, float length, float space,
                                       float thickness);
    static QString GenerateNewStitchPuckeringFileName(const QString& templatePath, int w, int h,
                                                      int i, int lines, float distance, int type);
    static QString GenerateNewSeamPuckeringFileName(const QString& templatePath, int w, int h,
                                                    int i);
    // The per-user folder that holds the pictures generated from templates of
    // the template's folder (one subfolder per canonical folder, below the
    // private temporary folder), created when missing; it never lies beside
    // the template, whose folder may be read-only or not ours.
    static QString GeneratedFolderFor(const QString& templatePath);

    // The generators write a PNG at the target path and give true; false and
    // nothing written for values out of range, a template that cannot be
    // used, or sizes that come out as 0.
    // The template scaled to the stitch length (mm) and thickness, after a
    // transparent gap of the spacing.
    static bool GenerateStitchImage(const QString& templatePath, const QString& targetPath,
                                    float length, float space, float thickness);
    // Normal maps from 1400 x 400 templates: a lower band, a stripe repeated
    // once per further stitch line and an upper band; the type makes parts
    // flat (1 lower, 2 upper, 3 both bands, 4 the stripes).
    static bool GenerateStitchPuckeringImage(const QString& templatePath, const QString& targetPath,
                                             int w, int h, int i, unsigned lines, float distance,
                                             unsigned type);
    static bool GenerateSeamPuckeringImage(const QString& templatePath, const QString& targetPath,
                                           int w, int h, int i);

private:
    unsigned long long variantsShown = 0;
};

// Dots per metre from the EXIF resolution tag ("XResolution" or
// "YResolution") with its unit (2 inch, 3 centimetre, else as stored); false
// when the bitmap has no such tag or it gives less than one dot per metre.
bool ReadExifDotsPerMetre(FIBITMAP* bitmap, const char* tagName, unsigned& dotsPerMetre);

// The pixel's first three bytes as a vector scaled to unit length and stored
// as a normal map stores it; a zero vector is left.
void NormalizePixelAsNormal(unsigned char* pixel);

// Copies the files of the images into the folder (made when missing) and
// points the images at the copies. A file of the same name already there is
// reused only when it holds the same bytes; otherwise the copy gets a free
// name. False when the folder cannot be made or a copy fails.
bool CopyImageFilesToFolder(const QString& folder, const std::set<Image*>& images);

} // namespace Sartorine
