// Image: one picture file as the renderer knows it (path, time, size, depth,
// resolution) and the GL texture its pixels were uploaded to; pixels are not
// kept. ImageLibrary: the document store's owning list of every image, shared
// by the textures through reference counts. GUI thread, GL context current.
#pragma once

#include "core/Element.h"
#include "core/SuperVector.h"

#include <QDateTime>
#include <QString>

#include <vector>

struct FIBITMAP;

namespace Sartorine {

class Image : public Element {
public:
    Image();
    ~Image() override;

    // Reads the file and creates the image's GL texture.
    bool Load(const QString& path);
    void ReleaseTexture();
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
};

class ImageLibrary : public ElementVector<Image*> {
public:
    ImageLibrary() = default;

    // Index of the plain image of the file (found again by path, compared
    // without case, and modification time), loading it when needed; forceNew
    // always loads a private copy. -1 when nothing could be loaded.
    int Load(const QString& path, bool forceNew);
    // Index of the first variant of the file (same path without case and
    // same modification time): kind 1 a colour change with the intensity and
    // grey coefficient, kind 2 a normal map with the strength as first value.
    // -1 when there is none.
    int Find(const QString& path, int kind, int first, int second = 0) const;

    // Generated stitch pictures (GeneratedStitchImage.cpp). The path is the
    // template's folder + "Generated/" (made when missing) + a name built from
    // the values, so one picture per combination is made and found again.
    static QString GenerateNewFileName(const QString& templatePath, float length, float space,
                                       float thickness);
    // The template scaled to the stitch length (mm) and thickness, after a
    // transparent gap of the spacing, written as PNG. False, nothing written,
    // for values out of range or a template that cannot be used.
    static bool GenerateStitchImage(const QString& templatePath, const QString& targetPath,
                                    float length, float space, float thickness);
};

// Dots per metre from the EXIF resolution tag ("XResolution" or
// "YResolution") with its unit (2 inch, 3 centimetre, else as stored); false
// when the bitmap has no such tag or it gives less than one dot per metre.
bool ReadExifDotsPerMetre(FIBITMAP* bitmap, const char* tagName, unsigned& dotsPerMetre);

} // namespace Sartorine
