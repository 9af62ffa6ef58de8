/*
 * Holds the shared lists of shapes, materials, images and textures and gives one point of access
 * to them through Resources. A texture is loaded by AddTextureFromFile, joins the list and is then
 * attached to a material, as CreateMaterialWithTexture does for MTL records. The notify methods
 * pass texture changes on to the meshes of the listed mat shapes. MakeTexturePreview works apart
 * from the lists and builds a tinted strip straight from a picture file.
 */
#include "graphics/ResourceLibrary.h"

#include "core/DialogMessageBox.h"
#include "core/FreeImageBitmap.h"
#include "core/VersionInfo.h"
#include "graphics/MatShape.h"
#include "graphics/Material.h"
#include "graphics/Shape.h"
#include "graphics/Texture.h"
#include "graphics/TextureColorChangeHelper.h"
#include "models/MtlMaterial.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QSettings>

#include <algorithm>
#include <cstring>
#include <vector>

namespace Sartorine {

namespace {

// Constant-initialised, so the store may install its library from its own
// static constructor whatever the order of initialisation.
ResourceLibrary* installed = nullptr;

void ShowKind8(const QString& text)
{
    DialogMessageBox box(text, 8, nullptr, QString());
    box.exec();
}

} // namespace

// Takes the pointer without freeing the library installed before; null brings back the fallback.
// What was already added to the fallback is not moved across.
void SetResourceLibrary(ResourceLibrary* library) { installed = library; }

ResourceLibrary& Resources()
{
    if (installed) return *installed;
    // Never freed: its elements may outlive any order of static destruction.
    static ResourceLibrary* fallback = new ResourceLibrary;
    return *fallback;
}

ResourceLibrary::ResourceLibrary()
{
    matShapes.ownsElements = true;
    images.ownsElements = true;
    shapes.ownsElements = true;
    materials.ownsElements = true;
    textures.ownsElements = true;
}

void ResourceLibrary::MakeGrey(QImage& image)
{
    const size_t size =
        static_cast<size_t>(image.bytesPerLine()) * static_cast<size_t>(image.height());
    // The result goes to a second buffer and is copied back only on success, so a failure leaves
    // the picture in its colours.
    std::vector<unsigned char> converted(size);
    TextureColorChangeHelper helper;
    helper.Initialize(image.constBits(), converted.data(), size, image.width(), image.height(),
                      image.bytesPerLine(), 32);
    if (!helper.initialised || !helper.ApplyIntensity(0, 0)) return;
    std::memcpy(image.bits(), converted.data(), size);
}

Material* ResourceLibrary::CreateMaterialWithTexture(const MtlMaterial& record, bool singleTexture)
{
    // Texture type for each entry of textureFiles, by index: the first file gets type 2, or type 0
    // when a single texture is wanted.
    static const int multiTypes[4] = {2, 1, 3, 6};
    auto* material = new Material;
    *material = record.material;
    // The assignment keeps the new material's own name; the MTL's is the one
    // "usemtl" and the material list show.
    if (!record.name.isEmpty()) material->name = record.name;
    bool taken = false;
    for (int i = 0; i < 4; ++i) {
        const QString& path = record.textureFiles[i];
        if (path.isEmpty()) continue;
        // taken is set after a successful load, so in single mode a file that fails to load gives
        // way to the next one.
        if (singleTexture && taken) break;
        Texture* texture = AddTextureFromFile(path, record.folder);
        if (!texture) continue;
        texture->type = singleTexture ? 0 : multiTypes[i];
        ++texture->referenceCount;
        material->textures.push_back(texture);
        taken = true;
    }
    materials.push_back(material);
    return material;
}

Texture* ResourceLibrary::AddTextureFromFile(const QString& path, const QString& searchFolder)
{
    auto* texture = new Texture(path, searchFolder);
    // A failed load is deleted before it reaches the list or the settings, so the remembered
    // folder stays that of the last texture that loaded.
    if (!texture->image || texture->image->textureName < 0) {
        delete texture;
        return nullptr;
    }
    textures.push_back(texture);
    QSettings settings(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("Path"));
    // The folder comes from path as given, not from searchFolder: a/b.png stores a/, and a bare
    // b.png stores ./ instead.
    settings.setValue(QStringLiteral("LastLoadedTextureImageFilePath"),
                      QFileInfo(path).path() + "/");
    lastTextureFile.SetFilePath(path);
    return texture;
}

void ResourceLibrary::NotifyTextureAdded(Texture* texture, int value)
{
    if (!texture) return;
    for (MatShape* shape : matShapes) {
        if (!shape) continue;
        for (MatMesh* mesh : shape->meshes)
            if (mesh) mesh->AddTextureSlot(texture, value);
    }
}

// Meshes are matched by the address of their material, so one that uses a copy with the same name
// gets no slot.
void ResourceLibrary::NotifyTextureAppended(const Material* material, Texture* texture)
{
    if (!material || !texture) return;
    for (MatShape* shape : matShapes) {
        if (!shape) continue;
        for (MatMesh* mesh : shape->meshes)
            if (mesh && mesh->material == material) mesh->AddTextureSlot(texture, 0);
    }
}

// Unlike the appended case, this asks the meshes of all listed shapes, whatever their material.
void ResourceLibrary::NotifyTextureRemoved(int textureType, Texture* texture)
{
    if (!texture) return;
    for (MatShape* shape : matShapes) {
        if (!shape) continue;
        for (MatMesh* mesh : shape->meshes)
            if (mesh) mesh->RemoveTextureSlot(textureType, texture);
    }
}

// Returns a new pixmap the caller must delete, or null. A missing file gives null without a
// message; an unsupported type or a loading error shows a dialog first.
QPixmap* ResourceLibrary::MakeTexturePreview(const QString& path, const Vector3& colour, bool grey)
{
    if (path.isEmpty() || !QFileInfo::exists(path)) return nullptr;
    PictureFailure failure = PictureFailure::None;
    QImage image = LoadPictureAsArgb32(path, failure);
    if (failure == PictureFailure::UnknownType) {
        ShowKind8(QCoreApplication::translate(
                      "Library", "Error code : E12005 - Unsupported Image File Type (%s)")
                      .replace(QLatin1String("%s"), path));
        return nullptr;
    }
    if (failure == PictureFailure::NotLoaded) {
        ShowKind8(
            QCoreApplication::translate("Library", "Error code : E12006 - Image Loading Error!"));
        return nullptr;
    }
    if (failure != PictureFailure::None) return nullptr;
    int w = image.width();
    int h = image.height();
    // Both sides must exceed 10, so that neither divides down to 0: 2000 x 1500 becomes 200 x 150,
    // while 400 x 8 stays as it is.
    if (w > 10 && h > 10) {
        w /= 10;
        h /= 10;
    }
    image = image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                .convertToFormat(QImage::Format_ARGB32);
    // Grey comes before the tint; the other way round the tint would be turned grey as well.
    if (grey) MakeGrey(image);
    const int red = ChannelFactor(colour.x), green = ChannelFactor(colour.y),
              blue = ChannelFactor(colour.z);
    for (int y = 0; y < h; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb p = row[x];
            if (qAlpha(p) == 0) {
                row[x] = 0;
                continue;
            }
            // A factor of 128 on a channel of 200 gives 25600 / 255, so 100. Alpha is kept, and
            // the tint leaves it alone.
            row[x] = qRgba(std::clamp(red * qRed(p) / 255, 0, 255),
                           std::clamp(green * qGreen(p) / 255, 0, 255),
                           std::clamp(blue * qBlue(p) / 255, 0, 255), qAlpha(p));
        }
    }
    // Ten copies side by side fill each row, so no pixel of the uninitialised strip is left unset.
    QImage strip(10 * w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        const QRgb* source = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        QRgb* out = reinterpret_cast<QRgb*>(strip.scanLine(y));
        for (int r = 0; r < 10; ++r)
            std::copy(source, source + w, out + static_cast<size_t>(r) * w);
    }
    return new QPixmap(QPixmap::fromImage(strip));
}

} // namespace Sartorine
