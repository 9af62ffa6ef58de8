#include "graphics/Material.h"

#include "core/Utility.h"
#include "graphics/Texture.h"
#include "scene/Library.h"

#include <QFileInfo>

namespace Sartorine {

Material::Material() { InitDefaults(); }

Material::Material(const Material& other) : Element()
{
    InitDefaults();
    if (&other != this) CopyFrom(other);
}

Material& Material::operator=(const Material& other)
{
    if (this != &other) CopyFrom(other);
    return *this;
}

Material::~Material() { ReleaseTextures(); }

Material* Material::GetMaterial(int) { return this; }

void Material::InitDefaults()
{
    kind = KindMaterial;
    name = QStringLiteral("Material%1").arg(id);
    const float base = 209.0f / 255.0f;
    color = Vector3(base, base, base);
    ambientFactor = 216.0f / 255.0f;
    diffuseFactor = 233.0f / 255.0f;
    const float a = base * ambientFactor;
    const float d = base * diffuseFactor;
    ambient = Vec4{a, a, a, 1.0f};
    backAmbient = ambient;
    diffuse = Vec4{d, d, d, 1.0f};
    backDiffuse = diffuse;
    specular = backSpecular = emission = backEmission = Vec4{0.0f, 0.0f, 0.0f, 1.0f};
    shininess = backShininess = 5.0f;
    blendSource = 770;
    blendDestination = 771;
    transparentColor = Vec4{0.0f, 0.0f, 0.0f, 1.0f};
    transparencyMode = 0;
    normalMapImagePath.clear();
    normalMapMode = 0;
    normalMapIntensity = 0;
    desaturated = false;
    shadowIntensity = 0;
    shadowBrightness = 0;
}

void Material::CopyFrom(const Material& other)
{
    if (&other == this) return;
    color = other.color;
    ambient = other.ambient;
    backAmbient = other.backAmbient;
    ambientFactor = other.ambientFactor;
    diffuse = other.diffuse;
    backDiffuse = other.backDiffuse;
    diffuseFactor = other.diffuseFactor;
    specular = other.specular;
    backSpecular = other.backSpecular;
    emission = other.emission;
    backEmission = other.backEmission;
    shininess = other.shininess;
    backShininess = other.backShininess;
    blendSource = other.blendSource;
    blendDestination = other.blendDestination;
    transparentColor = other.transparentColor;
    transparencyMode = other.transparencyMode;
    normalMapImagePath = other.normalMapImagePath;
    normalMapMode = other.normalMapMode;
    normalMapIntensity = other.normalMapIntensity;
    desaturated = other.desaturated;
    shadowIntensity = other.shadowIntensity;
    shadowBrightness = other.shadowBrightness;
    // Take the new references before dropping the old ones, so a texture in
    // both lists never reaches 0 on the way.
    for (Texture* t : other.textures)
        if (t) ++t->referenceCount;
    ReleaseTextures();
    textures = other.textures;
}

void Material::ReleaseTextures()
{
    for (Texture* t : textures)
        if (t) t->MinusRefer();
    textures.clear();
}

namespace {

bool Same(const Vec4& x, const Vec4& y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; }

} // namespace

bool Material::IsEqual(const Material& o) const
{
    if (!(color == o.color && Same(ambient, o.ambient) && ambientFactor == o.ambientFactor &&
          Same(backAmbient, o.backAmbient) && Same(diffuse, o.diffuse) &&
          diffuseFactor == o.diffuseFactor && Same(backDiffuse, o.backDiffuse) &&
          Same(specular, o.specular) && Same(backSpecular, o.backSpecular) &&
          Same(emission, o.emission) && Same(backEmission, o.backEmission) &&
          shininess == o.shininess && backShininess == o.backShininess &&
          blendSource == o.blendSource && blendDestination == o.blendDestination &&
          Same(transparentColor, o.transparentColor) && transparencyMode == o.transparencyMode &&
          textures.size() == o.textures.size() && normalMapIntensity == o.normalMapIntensity &&
          normalMapMode == o.normalMapMode))
        return false;
    for (size_t i = 0; i < textures.size(); ++i) {
        const Texture* a = textures[i];
        const Texture* b = o.textures[i];
        const QString pa = a ? a->GetFilePath() : QString();
        const QString pb = b ? b->GetFilePath() : QString();
        if (pa.isEmpty()) {
            if (!pb.isEmpty()) return false;
        } else {
            // Copies unpacked into the work folder match by file name.
            const QString work = GetWorkFolder();
            const QString absA = QFileInfo(pa).absoluteFilePath();
            const QString absB = QFileInfo(pb).absoluteFilePath();
            if (absA.startsWith(work) && absB.startsWith(work)) {
                if (QFileInfo(absA).fileName() != QFileInfo(absB).fileName()) return false;
            } else if (pa != pb) {
                return false;
            }
        }
        if ((a ? a->type : -1) != (b ? b->type : -1)) return false;
    }
    return true;
}

Texture* Material::FindTextureByType(int textureType) const
{
    for (Texture* t : textures)
        if (t && t->type == textureType) return t;
    return nullptr;
}

void Material::SetTexture(Texture* texture)
{
    if (!texture) return;
    ++texture->referenceCount;
    for (auto it = textures.begin(); it != textures.end(); ++it) {
        Texture* old = *it;
        if (old && old->type == texture->type) {
            // Render meshes find the slot by the texture's place in the list.
            gLibrary.NotifyTextureRemoved(old->type, old);
            textures.erase(it);
            old->MinusRefer();
            break;
        }
    }
    textures.push_back(texture);
    texture->GetPhysicalSize(texture->sizeU, texture->sizeV);
    gLibrary.NotifyTextureAdded(texture, 0);
}

void Material::SetTextureOfType(Texture* texture, int textureType)
{
    if (!texture) {
        RemoveTexturesOfType(textureType);
        return;
    }
    // Keeps the size the texture carries: an undo brings it back whole.
    const float u = texture->sizeU, v = texture->sizeV;
    texture->type = textureType;
    SetTexture(texture);
    texture->sizeU = u;
    texture->sizeV = v;
}

void Material::RemoveTexturesOfType(int textureType)
{
    bool removed = false;
    for (size_t i = 0; i < textures.size();) {
        Texture* t = textures[i];
        if (!t || (textureType != 0 && t->type != textureType)) {
            ++i;
            continue;
        }
        // Render meshes find the slot by the texture's place in the list.
        gLibrary.NotifyTextureRemoved(t->type, t);
        textures.erase(textures.begin() + static_cast<long>(i));
        t->MinusRefer();
        removed = true;
    }
    if (!removed) return;
    gLibrary.textures.DeleteUnreferenced();
    gLibrary.images.DeleteUnreferenced();
}

} // namespace Sartorine
