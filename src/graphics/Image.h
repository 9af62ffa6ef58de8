// Image: one picture file as the renderer knows it (path, time, size, depth,
// resolution) and the GL texture its pixels were uploaded to; pixels are not
// kept. ImageLibrary: the document store's owning list of every image, shared
// by the textures through reference counts. GUI thread, GL context current.
#pragma once

#include "core/Element.h"
#include "core/SuperVector.h"

#include <QDateTime>
#include <QString>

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
};

} // namespace Sartorine
