// Texture: one use of an image by a material (its role, sampling and physical
// size). Holds one reference on its image from the document store's image
// list; materials hold references on the texture, and the store deletes it
// once nobody does. GUI thread, GL context current for loading.
#pragma once

#include "core/Element.h"

#include <QString>

class QPixmap;

namespace Sartorine {

class Image;

class Texture : public Element {
public:
    Texture();
    // Loads the file through the image list; a file missing at the path is
    // looked for in the folder. The texture exists even when loading failed
    // (no image): callers test for that.
    Texture(const QString& path, const QString& folder);
    ~Texture() override;

    void Reset();
    bool LoadImage(const QString& path, const QString& folder);
    void SetImage(Image* newImage);
    QString GetFilePath() const;
    // Width and height in millimetres from the image's pixels and resolution;
    // false (size unchanged) without an image.
    bool GetPhysicalSize(float& width, float& height) const;

    Image* image = nullptr;
    float sizeU = 1.0f;
    float sizeV = 1.0f;
    QPixmap* thumbnail = nullptr;
    int type = 0;
    int wrapS = 10497;
    int wrapT = 10497;
    int minFilter = 9987;
    int magFilter = 9729;
    float borderColour[4] = {0, 0, 0, 0};
    float spareU = 0.0f;
    float spareV = 0.0f;
    float angle = 0.0f;
};

} // namespace Sartorine
