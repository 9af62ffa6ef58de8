// ResourceLibrary: the document's images, textures, materials, shapes and
// render shapes, owning them, with the texture and material operations. The
// document store holds the program's one (its `resources`) and installs it
// when it is built (SetResourceLibrary); without one, Resources() answers a
// library of its own, empty at first and never freed. Tests may install
// their own. GUI thread only.
#pragma once

#include "core/STFileInfo.h"
#include "core/SuperVector.h"
#include "graphics/Image.h"

#include <QString>

class QImage;
class QPixmap;

namespace Sartorine {

class MatShape;
class Material;
class MtlMaterial;
class Shape;
class Texture;
struct Vector3;

class ResourceLibrary {
public:
    ResourceLibrary();
    ResourceLibrary(const ResourceLibrary&) = delete;
    ResourceLibrary& operator=(const ResourceLibrary&) = delete;

    // A material of the record's values with a texture per named file (with
    // singleTexture only the first that loads, as type 0); listed here.
    Material* CreateMaterialWithTexture(const MtlMaterial& record, bool singleTexture);
    // A listed texture of the file, or null when its picture cannot be used;
    // remembers the file as the last texture loaded.
    Texture* AddTextureFromFile(const QString& path, const QString& searchFolder);
    // Every render mesh takes the texture in (or out of) its slots.
    void NotifyTextureAdded(Texture* texture, int value);
    void NotifyTextureRemoved(int textureType, Texture* texture);
    // Only the render meshes of that material take the appended texture's
    // slot: a mesh of another material that is out of step is no concern of
    // this texture and must not trip the mesh's check.
    void NotifyTextureAppended(const Material* material, Texture* texture);
    // A strip of ten copies of the picture shrunk by ten, tinted by colour
    // (red, green and blue factors 0..1) and greyed on request; a new pixmap
    // owned by the caller, or null (an unusable picture is reported).
    QPixmap* MakeTexturePreview(const QString& path, const Vector3& colour, bool grey);

    // A colour factor 0..1 as a channel factor 0..255.
    static int ChannelFactor(float factor) { return static_cast<int>(factor * 255.0f); }
    // Greys a 32-bit image in place; left as it was when that cannot be done.
    static void MakeGrey(QImage& image);

    SceneObjectVector<MatShape*> matShapes;
    ImageLibrary images;
    ElementVector<Shape*> shapes;
    ElementVector<Material*> materials;
    ElementVector<Texture*> textures;
    // The last texture file loaded through AddTextureFromFile.
    STFileInfo lastTextureFile;
    // The button head and button hole preset files last read.
    STFileInfo buttonStyleFile;
    STFileInfo buttonHoleStyleFile;
};

// Installs the library Resources() answers; null puts the fallback back.
void SetResourceLibrary(ResourceLibrary* library);
ResourceLibrary& Resources();

} // namespace Sartorine
