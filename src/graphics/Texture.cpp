#include "graphics/Texture.h"

#include "core/Failure.h"
#include "core/Utility.h"
#include "graphics/Image.h"
#include "scene/Library.h"

#include <QFileInfo>
#include <QPixmap>

namespace Sartorine {

Texture::Texture() { Reset(); }

Texture::Texture(const QString& path, const QString& folder)
{
    Reset();
    LoadImage(path, folder);
}

Texture::~Texture()
{
    if (image) image->MinusRefer();
    delete thumbnail;
}

void Texture::Reset()
{
    image = nullptr;
    sizeU = sizeV = 1.0f;
    thumbnail = nullptr;
    type = 0;
    wrapS = wrapT = 10497;
    minFilter = 9987;
    magFilter = 9729;
    for (float& c : borderColour) c = 0.0f;
    spareU = spareV = 0.0f;
    angle = 0.0f;
}

bool Texture::LoadImage(const QString& path, const QString& folder)
{
    QString found = path;
    if (!QFileInfo::exists(found)) FindReferencedFileIn(found, folder);
    const int at = gLibrary.images.Load(found, false);
    if (at < 0) return false;
    SetImage(gLibrary.images[static_cast<size_t>(at)]);
    return true;
}

void Texture::SetImage(Image* newImage)
{
    if (!newImage) {
        ST_ASSERT(false);
        return;
    }
    ++newImage->referenceCount;
    if (image) image->MinusRefer();
    image = newImage;
}

QString Texture::GetFilePath() const { return image ? image->filePath : QString(); }

bool Texture::GetPhysicalSize(float& width, float& height) const
{
    if (!image || image->dotsPerMetre == 0) return false;
    const float dotsPerMm = static_cast<float>(image->dotsPerMetre) / 1000.0f;
    width = static_cast<float>(image->width) / dotsPerMm;
    height = static_cast<float>(image->height) / dotsPerMm;
    return true;
}

} // namespace Sartorine
