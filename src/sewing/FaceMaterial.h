// FaceMaterial: the material of one face of a cloth surface (element kind 39),
// registered in the document store's material list on construction.
// Material2D: the front, back and side faces of one surface, holding one
// reference on each face present. GUI thread only.
#pragma once

#include "graphics/Material.h"

#include <cstdio>
#include <set>

namespace Sartorine {

class Image;

// Roles of a face's textures.
enum FaceTextureType { TextureTypeDiffuse = 0, TextureTypeBump = 4 };

class FaceMaterial : public Material {
public:
    FaceMaterial();

    using Material::CopyFrom;
    // Every material setting and the flag; deep gives this face its own
    // copies of the textures (listed in the document store), otherwise the
    // textures are shared. A null source is an internal error.
    void CopyFrom(const FaceMaterial* source, bool deep);

    // A face as garment files hold it: for versions 217..226 the colour
    // texture's angle and size, from 217 the flag byte, then the material
    // record. ReadOld reads the layout of old fabric files (angle and size
    // for versions 3..5, the flag above 2, the unversioned material record).
    // False on a short or damaged record, the face then unchanged.
    bool Read(FILE* file, const QString& folder, unsigned version);
    bool ReadOld(FILE* file, const QString& folder, unsigned version);

    // Null removes every texture; otherwise the texture becomes the colour
    // texture, sized from its picture.
    void SetDiffuseTexture(Texture* texture);
    Texture* GetDiffuseTexture() const;
    // Null removes the bump textures only; a texture becomes the image
    // normal map (mode 2).
    void SetBumpTexture(Texture* texture);
    Texture* GetBumpTexture() const;

    // The texture page scales the other dimension with the one edited.
    bool LockAspectRatio = false;

private:
    void ApplyTextureTransform(float angle, float width, float height);
};

class Material2D {
public:
    Material2D();
    virtual ~Material2D();
    virtual void UpdateTextureCoordinates() {}
    virtual void UpdateRenderTextureCoordinates(bool) {}

    // Face by face, this object gets the source's faces (created as needed,
    // copied deep or shared) and loses those the source lacks. A null source
    // is an internal error.
    void CopyFaceMaterialsFrom(const Material2D* source, bool deep);
    // Front and back faces equal (or both missing); the side is not compared.
    bool IsEqual(const Material2D& other) const;
    // The images of the colour and bump textures of the three faces.
    void CollectTextureImages(std::set<Image*>& images) const;

    // Readers of the faces. A missing front face is an internal error. The
    // front face is reset to the defaults and takes the record only when it
    // read whole; the record's picture names reach no file outside the
    // folder or the application's Model/ tree.
    bool ReadFrontMaterial(FILE* file, const QString& folder, unsigned version);
    bool ReadFrontFaceFlag(FILE* file);
    // New faces (front always, back and side when asked) read in the old
    // fabric layout or the current one; they replace all three faces only
    // when every record was read, otherwise the faces stay as they were.
    bool ReadFaceMaterials(FILE* file, const QString& folder, unsigned version, bool oldLayout,
                           bool hasBack, bool hasSide);

    FaceMaterial* front = nullptr;
    FaceMaterial* back = nullptr;
    FaceMaterial* side = nullptr;
};

} // namespace Sartorine
