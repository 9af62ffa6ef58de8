/*
 * Keeps the look of a mesh: colours, blending, and a list of reference-counted textures it may
 * share with other materials. A texture's place in the list is also the GL texture unit it is
 * bound to, so code that edits the list must keep the render meshes' coordinate slots in step
 * through the resource notices. A change of the colour texture (type 0) runs through the
 * desaturation and normal map settings, which rebuild what depends on it. Apply sends the state to
 * GL or to a shader program, for which NoteSampledUnits can announce the units beforehand.
 * ReadRecord loads several record layouts, while WriteBinary writes a single one and WriteMtl
 * exports text.
 */
#include <GL/glew.h>

#include "graphics/Material.h"

#include "core/Failure.h"
#include "core/Utility.h"
#include "core/RecordStream.h"
#include "graphics/Image.h"
#include "graphics/ResourceLibrary.h"
#include "graphics/Texture.h"
#include "document/Library.h"
#include "graphics/glShader.h"
#include "models/ModelText.h"
#include "pattern/pieces/Fabric.h"

#include <QFileInfo>

#include <algorithm>
#include <iterator>
#include <memory>

namespace Sartorine {

Material::Material() { InitDefaults(); }

// Element is default-constructed instead of copied, and CopyFrom leaves the name alone, so the
// copy is named from its own id. The defaults come first because CopyFrom drops the references of
// whatever the list holds.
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
    // These are GL_SRC_ALPHA and GL_ONE_MINUS_SRC_ALPHA, ordinary alpha blending; Apply casts them
    // straight to GLenum.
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

// Copies the look but not the name. Textures are shared, not duplicated: both lists point to the
// same objects, so a later change to a texture itself shows in both materials.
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

// Drops one reference per listed texture and empties the list. It sweeps nothing from the resource
// lists; callers that want unreferenced textures gone call DeleteUnreferenced afterwards, as
// RemoveAllTextures does.
void Material::ReleaseTextures()
{
    for (Texture* t : textures)
        if (t) t->MinusRefer();
    textures.clear();
}

namespace {

bool Same(const Vec4& x, const Vec4& y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; }

} // namespace

// Values are compared exactly, without tolerance. Textures must agree in number, order, file and
// type, but need not be the same objects. The name, the desaturation values and normalMapImagePath
// take no part.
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
        // A null entry counts as an empty path with type -1, so it matches another null entry in
        // the same place.
        const Texture* a = textures[i];
        const Texture* b = o.textures[i];
        if (!SameTextureFile(a ? a->GetFilePath() : QString(), b ? b->GetFilePath() : QString()))
            return false;
        if ((a ? a->type : -1) != (b ? b->type : -1)) return false;
    }
    return true;
}

// The first match in list order wins; null when the type is not present.
Texture* Material::FindTextureByType(int textureType) const
{
    for (Texture* t : textures)
        if (t && t->type == textureType) return t;
    return nullptr;
}

// Puts the texture at the end of the list in place of the first one of its type. Unlike
// AddOrReplaceTexture, this can move later textures down: with types 0, 3, 4 a new type 0 gives 3,
// 4, 0. Hence the pair of notices, one before the old place is lost and one once the new place
// exists.
void Material::SetTexture(Texture* texture)
{
    if (!texture) return;
    // Taken before the old texture is released, so setting a texture that is already listed takes
    // its count from 1 to 2 and back to 1 and never through 0.
    ++texture->referenceCount;
    for (auto it = textures.begin(); it != textures.end(); ++it) {
        Texture* old = *it;
        if (old && old->type == texture->type) {
            // Render meshes find the slot by the texture's place in the list.
            Resources().NotifyTextureRemoved(old->type, old);
            // The erase invalidates the iterator, so the loop has to end here.
            textures.erase(it);
            old->MinusRefer();
            break;
        }
    }
    textures.push_back(texture);
    // Passes the texture's own size fields to be filled in; SetTextureOfType saves and restores
    // them around this call.
    texture->GetPhysicalSize(texture->sizeU, texture->sizeV);
    Resources().NotifyTextureAdded(texture, 0);
    // A colour texture chosen while the material is desaturated, or makes
    // its normal map, shows so at once.
    if (texture->type == 0) {
        if (desaturated) SetDesaturation(shadowIntensity, shadowBrightness);
        if (normalMapMode == 1) GenerateNormalMap(normalMapIntensity);
    }
}

// A null texture clears the type instead, and with type 0 that clears the whole list, as
// RemoveTexturesOfType takes 0 to mean every texture.
void Material::SetTextureOfType(Texture* texture, int textureType)
{
    if (!texture) {
        RemoveTexturesOfType(textureType);
        return;
    }
    // Keeps the size the texture carries: an undo brings it back whole.
    const float u = texture->sizeU, v = texture->sizeV;
    // The type has to be set first, since SetTexture picks the entry to replace and sends its
    // notices by it. The texture object itself is changed, so every material sharing it sees the
    // new type.
    texture->type = textureType;
    SetTexture(texture);
    texture->sizeU = u;
    texture->sizeV = v;
    // The patterns that show this material take the new texture now.
    std::set<Fabric*> fabrics;
    gLibrary.CollectFabricSet(fabrics);
    if (Fabric* fabric = gLibrary.FindFabricOfMaterial(this, fabrics)) fabric->ApplyToPatterns();
}

// Removes the textures of one type, or of every type when given 0. Null entries stay. The result
// does not say whether something was removed, but whether the material is now without a normal
// map.
bool Material::RemoveTexturesOfType(int textureType)
{
    bool removed = false;
    for (size_t i = 0; i < textures.size();) {
        Texture* t = textures[i];
        if (!t || (textureType != 0 && t->type != textureType)) {
            ++i;
            continue;
        }
        // Render meshes find the slot by the texture's place in the list.
        Resources().NotifyTextureRemoved(t->type, t);
        // The next texture slides into place i, so i is not advanced after a removal.
        textures.erase(textures.begin() + static_cast<long>(i));
        t->MinusRefer();
        removed = true;
    }
    if (removed) {
        // Textures are swept before images, because a picture can lose its last reference when a
        // texture goes.
        Resources().textures.DeleteUnreferenced();
        Resources().images.DeleteUnreferenced();
    }
    const bool noNormalMap = HasNoNormalMap();
    // With no type 4 texture left the mode falls back to 0, even if nothing was removed. Callers
    // that want another mode must set it after this call, as GenerateNormalMap does.
    if (noNormalMap) normalMapMode = 0;
    return noNormalMap;
}

void Material::RemoveAllTextures()
{
    ReleaseTextures();
    Resources().textures.DeleteUnreferenced();
    Resources().images.DeleteUnreferenced();
}

bool Material::HasNoNormalMap() const { return FindTextureByType(4) == nullptr; }

// Replaces the first texture of the same type in its own place, so the units of the others do not
// shift and no removal notice is needed. A texture of a new type goes to the end, with a notice.
// One that is met in the list already keeps its place and gains no second reference.
void Material::AddOrReplaceTexture(Texture* texture)
{
    if (!texture) return;
    bool placed = false;
    for (Texture*& slot : textures) {
        if (slot == texture) {
            placed = true;
            break;
        }
        if (slot && slot->type == texture->type) {
            // The new texture needs its reference before the sweep below, which would otherwise
            // find it unreferenced.
            ++texture->referenceCount;
            Texture* old = slot;
            slot = texture;
            old->MinusRefer();
            Resources().textures.DeleteUnreferenced();
            Resources().images.DeleteUnreferenced();
            // A normal map put over an existing one counts as chosen, mode 2. GenerateNormalMap
            // removes the old type 4 textures first, so its own result does not pass here and
            // keeps mode 1.
            if (texture->type == 4) normalMapMode = 2;
            placed = true;
            break;
        }
    }
    if (!placed) {
        ++texture->referenceCount;
        textures.push_back(texture);
        // A mesh draws a texture only where it has a coordinate slot for it.
        Resources().NotifyTextureAppended(this, texture);
    }
    // Only a new colour texture makes the derived pictures stale.
    if (texture->type == 0) RefreshDerivedTextures();
}

// The settings are stored even without a colour texture; SetTexture and RefreshDerivedTextures
// apply them when one arrives.
void Material::SetDesaturation(int intensity, int brightness)
{
    if (Texture* colour = FindTextureByType(0)) colour->SetTextureColor(intensity, brightness);
    shadowIntensity = intensity;
    shadowBrightness = brightness;
    desaturated = true;
}

void Material::ClearDesaturation(int intensity, int brightness)
{
    // Reloading the picture undoes what SetTextureColor did to it. The two values are still
    // stored, though they have no effect while desaturated is false.
    if (Texture* colour = FindTextureByType(0)) colour->ReloadImage();
    shadowIntensity = intensity;
    shadowBrightness = brightness;
    desaturated = false;
}

// Makes the normal map from the colour texture. Without one it only records the wish, mode 1 and
// the intensity, for RefreshDerivedTextures or SetTexture to act on. Otherwise it renews the
// present map in place when it can, or removes it and builds a new texture from a variant of the
// colour texture.
void Material::GenerateNormalMap(int intensity)
{
    Texture* colour = FindTextureByType(0);
    if (!colour) {
        normalMapMode = 1;
        normalMapIntensity = intensity;
        return;
    }
    if (Texture* normal = FindTextureByType(4)) {
        const bool fromColour = normal->GetFilePath() == colour->GetFilePath();
        // Renewing in place is allowed only for a map that was generated from this same colour
        // file and is not first in the list. A map loaded from another file fails the path test
        // and is replaced. The list cannot be empty here, as the colour texture was found in it.
        const bool renewable = fromColour && !(textures.front() && textures.front()->type == 4) && normal->image &&
                               normal->image->normalMap;
        if (renewable) {
            normal->SetNormalMap(intensity);
            normalMapMode = 1;
            normalMapIntensity = intensity;
            return;
        }
        normalMapMode = 0;
        // This sweeps unreferenced textures, yet the colour pointer stays valid because the list
        // still holds its reference. The call can also reset normalMapMode, so the mode is set
        // again below.
        RemoveTexturesOfType(4);
    }
    normalMapMode = 1;
    normalMapIntensity = intensity;
    auto* variant = new Texture(*colour, Texture::Variant);
    // Remembered now because SetNormalMap may give the variant another picture, after which this
    // one may have no user left.
    Image* copied = variant->image;
    if (!variant->SetNormalMap(intensity)) {
        // Nothing to show: the mode stays so that a later colour texture
        // tries again.
        delete variant;
        // Checked after the delete, since the variant itself may have held the last reference.
        if (copied && copied->referenceCount == 0) Resources().images.Remove(copied);
        return;
    }
    // The variant's first picture was only a step on the way (the image
    // list may have let it go already, as an old unshown variant).
    if (copied && copied != variant->image && Resources().images.Contains(copied) &&
        copied->referenceCount == 0)
        Resources().images.Remove(copied);
    // The resource list takes the variant over; AddOrReplaceTexture then takes the material's
    // reference. No sweep may come between the two, or it would delete the variant.
    Resources().textures.push_back(variant);
    AddOrReplaceTexture(variant);
}

// Brings the pictures made from the colour texture up to date after it changed. Mode 1 generates
// the normal map again, mode 2 keeps the chosen one, and otherwise a leftover type 4 texture is
// removed.
void Material::RefreshDerivedTextures()
{
    if (desaturated) SetDesaturation(shadowIntensity, shadowBrightness);
    if (normalMapMode == 1)
        GenerateNormalMap(normalMapIntensity);
    else if (normalMapMode != 2 && !HasNoNormalMap())
        RemoveTexturesOfType(4);
}

// The last texture with a type below 9 wins: for types 0, 4, 9 it is the path of the type 4 one.
// An empty list is reported by the assertion and gives an empty string.
QString Material::GetTextureFileName() const
{
    if (textures.empty()) {
        stAssert(false, "Material", 890);
        return QString();
    }
    QString path;
    for (const Texture* t : textures)
        if (t && t->type < 9) path = t->GetFilePath();
    return path;
}

// Derives the front ambient and diffuse from the base colour: a red of 0.5 with an ambient factor
// of 0.8 gives 0.4. Alpha is kept, so the opacity survives a change of colour. The back colours
// stay too, which does not show in Apply, as it uses the front values for both faces.
void Material::SetColor(const Vector3& c)
{
    color = c;
    // The factors are clamped for good, not just for this product, so a value read out of range is
    // corrected here.
    ambientFactor = std::clamp(ambientFactor, 0.0f, 1.0f);
    diffuseFactor = std::clamp(diffuseFactor, 0.0f, 1.0f);
    ambient.r = c.x * ambientFactor;
    ambient.g = c.y * ambientFactor;
    ambient.b = c.z * ambientFactor;
    diffuse.r = c.x * diffuseFactor;
    diffuse.g = c.y * diffuseFactor;
    diffuse.b = c.z * diffuseFactor;
    std::set<Fabric*> fabrics;
    gLibrary.CollectFabricSet(fabrics);
    if (Fabric* fabric = gLibrary.FindFabricOfMaterial(this, fabrics)) fabric->UpdateThumbnail();
}

// Only the first fabric found for this material gets a new thumbnail.
void Material::RefreshFabricThumbnail()
{
    std::vector<Fabric*> fabrics;
    gLibrary.CollectFabricsOfMaterials({this}, fabrics);
    if (!fabrics.empty() && fabrics.front()) fabrics.front()->UpdateThumbnail();
}

void Material::SetAmbient(int face, const Vec4& colour)
{
    if (face == GL_FRONT_AND_BACK) {
        backAmbient = colour;
        ambient = colour;
    } else if (face == GL_BACK) {
        backAmbient = colour;
    }
}

// Gives a material that has a type 1 texture but none of type 2 a copy of it as type 2. An
// existing type 2 texture is left alone, so repeated calls add nothing.
void Material::EnsureAmbientMap()
{
    if (FindTextureByType(2)) return;
    const Texture* diffuseMap = FindTextureByType(1);
    if (!diffuseMap) return;
    auto* copy = new Texture(*diffuseMap);
    copy->type = 2;
    Resources().textures.push_back(copy);
    ++copy->referenceCount;
    textures.push_back(copy);
}

// A 32-bit picture in any texture decides at once, whatever the mode. Otherwise modes 0 and 2 read
// the diffuse alpha in opposite senses: an alpha of 1 is opaque in mode 0 and transparent in mode
// 2. Modes 1 and 3 do the same with the transparent colour. The 0.01 margins absorb rounding, so
// 0.995 still counts as opaque in mode 0.
bool Material::IsTransparent() const
{
    for (const Texture* t : textures)
        if (t && t->image && t->image->bitsPerPixel == 32) return true;
    const Vec4& tc = transparentColor;
    switch (transparencyMode) {
    case 0:
        return diffuse.a <= 0.99f;
    case 1:
        return tc.r >= 0.01f || tc.g >= 0.01f || tc.b >= 0.01f;
    case 2:
        return diffuse.a >= 0.01f;
    case 3:
        return tc.r <= 0.99f || tc.g <= 0.99f || tc.b <= 0.99f;
    default:
        stAssert(false, "Material", 1334);
        return false;
    }
}

namespace {

// The GL material of one draw, always for both faces, in the order the
// shaders and the picking expect.
void SetGLMaterial(const Vec4& ambient, const Vec4& diffuse, const Vec4& specular,
                   const Vec4& emission, float shininess)
{
    // glMaterialfv reads four floats from this address, so r, g, b and a must stay adjacent and in
    // this order in Vec4.
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, &ambient.r);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, &diffuse.r);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, &specular.r);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, &emission.r);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, shininess);
}

// Kind code a program is told for a texture type; -1 for none.
int ShaderKindOf(int type)
{
    // A type 4 texture has no kind here; Apply tells the property program of it separately through
    // bUseBumpMap.
    switch (type) {
    case 0: return 0;
    case 2: return 1;
    case 1: return 2;
    case 3: return 3;
    case 6: return 4;
    default: return -1;
    }
}

// The untextured looks of the deactivated, frozen and highlighted meshes.
void ApplyFixedLook(const Vec4& ambient, const Vec4& diffuse, const Vec4& specular, float shininess,
                    float fogStart, cwc::glShader* program)
{
    SetGLMaterial(ambient, diffuse, specular, Vec4{0, 0, 0, 0}, shininess);
    if (program) {
        glFogf(GL_FOG_START, fogStart);
        // A count of 0 tells the program that no texture is sampled; otherwise the units of the
        // mesh drawn before would still hold.
        cwc::EncodeTextureUnitsInFog(program, 0, nullptr);
        program->SetUniform1i("bUseNormal", 0);
    }
    glDisable(GL_TEXTURE_2D);
}

// Whether two bound textures sample alike: the same uploaded picture, the
// same wrap, filters and border, and the same texture matrix. With
// uploadDue a picture still to be uploaded counts as uploaded.
bool SameSample(const Texture& a, const Texture& b, bool uploadDue)
{
    // A null picture never matches, and equal pointers cover the null test for b. Sizes and angle
    // are compared exactly, because a small difference already gives another texture matrix.
    return a.image && a.image == b.image && a.image->textureName >= 0 &&
           (uploadDue || !a.image->HasPendingUpload()) && a.wrapS == b.wrapS &&
           a.wrapT == b.wrapT && a.minFilter == b.minFilter && a.magFilter == b.magFilter &&
           std::equal(std::begin(a.borderColour), std::end(a.borderColour),
                      std::begin(b.borderColour)) &&
           a.sizeU == b.sizeU && a.sizeV == b.sizeV && a.angle == b.angle;
}

constexpr int kKindUnits = 8;

// The kind the programs are told for each of the first textures, and for
// each sampler unit the lower unit whose sample it takes (-1: its own): a
// unit binding the picture, coordinates and sampler state of a lower one
// gives its kind that unit's sample, since the software renderers pay
// every lookup of every fragment. The count of kinds.
int SampledKinds(const std::vector<Texture*>& textures,
                 const std::function<bool(int, int)>& sameCoordinates, bool uploadDue,
                 int (&kinds)[kKindUnits], int (&sources)[cwc::MaterialSamplerUnits])
{
    // Textures past the eighth get no kind, and the entries of kinds beyond the returned count
    // stay unset.
    const int count = std::min(static_cast<int>(textures.size()), kKindUnits);
    for (int i = 0; i < count; ++i) {
        const Texture* t = textures[static_cast<size_t>(i)];
        kinds[i] = t ? ShaderKindOf(t->type) : -1;
    }
    std::fill(std::begin(sources), std::end(sources), -1);
    // An empty sameCoordinates means that nothing is shared. Kinds of 0 or more also ensure that
    // both textures exist before they are dereferenced. A unit that borrows is not itself lent
    // from, so there are no chains: three units that are all alike give the sources -1, 0, 0.
    for (int j = 1; j < std::min(count, cwc::MaterialSamplerUnits) && sameCoordinates; ++j)
        for (int i = 0; i < j && sources[j] < 0; ++i)
            if (sources[i] < 0 && kinds[i] >= 0 && kinds[j] >= 0 &&
                SameSample(*textures[size_t(i)], *textures[size_t(j)], uploadDue) &&
                sameCoordinates(i, j))
                sources[j] = i;
    return count;
}

} // namespace

// Sets the GL state for one draw. Modes 1 and 3 have fixed looks and win over the highlight, which
// counts only in modes 0 and 2; any other mode leaves the GL state as it is. With a program the
// textures are bound and their kinds encoded, without one the fixed pipeline is set up unit by
// unit.
void Material::Apply(int drawMode, bool highlighted, bool textured, cwc::glShader* program,
                     const std::function<bool(int, int)>& sameCoordinates) const
{
    if (drawMode == 1) {
        const Vec4 blue{0.0f, 0.0f, 0.4f, 0.4f};
        ApplyFixedLook(blue, blue, Vec4{0, 0, 0, 0}, 10.0f, 0.0f, program);
        return;
    }
    if (drawMode == 3) {
        ApplyFixedLook(Vec4{0.58f, 0.59f, 0.91f, 1.0f}, Vec4{0.64f, 0.73f, 0.81f, 1.0f},
                       Vec4{0, 0, 0, 0}, 0.0f, 1.0f, program);
        return;
    }
    if (drawMode != 0 && drawMode != 2) return;
    if (highlighted) {
        const Vec4 orange{1.0f, 0.47f, 0.17f, 0.8f};
        ApplyFixedLook(orange, orange, Vec4{1.0f, 1.0f, 1.0f, 0.8f}, 10.0f, 1.0f, program);
        return;
    }
    if (IsTransparent()) {
        // Only the blend factors are set here, not whether blending is enabled. An opaque material
        // leaves the factors and the fog start as they were.
        glBlendFunc(static_cast<GLenum>(blendSource), static_cast<GLenum>(blendDestination));
        if (program) glFogf(GL_FOG_START, transparencyMode != 0 ? 1.0f : 0.0f);
    }
    SetGLMaterial(ambient, diffuse, specular, emission, shininess);
    if (!textured) {
        if (program) cwc::EncodeTextureUnitsInFog(program, 0, nullptr);
        glDisable(GL_TEXTURE_2D);
        return;
    }
    if (program) {
        // The index of the last unit, not a count: up to nine textures are bound, on units 0 to 8,
        // though only the first eight get a kind.
        constexpr int kLastBoundUnit = 8;
        const bool property = program->kind == cwc::glShader::PartialPhysicalProperty;
        const Texture* bump = nullptr;
        const int count = static_cast<int>(textures.size());
        for (int i = 0; i < count && i <= kLastBoundUnit; ++i) {
            const Texture* t = textures[static_cast<size_t>(i)];
            if (t) t->Bind(i, program);
            // The first type 4 texture wins, and only the property program needs it.
            if (t && t->type == 4 && property && !bump) bump = t;
        }
        // A normal map alone, or after other maps, stands on another unit
        // than the one the program samples it from.
        if (bump) {
            bump->Bind(cwc::PropertyBumpMapUnit, program);
            // Makes unit 0 active again, so that later GL calls on the active unit do not reach
            // the bump map's unit.
            glActiveTexture(GL_TEXTURE0);
            if (program->CanSetUniforms()) program->SetUniform1i("bUseBumpMap", 1);
        }
        int kinds[kKindUnits];
        int sources[cwc::MaterialSamplerUnits];
        // Asked after the binds and with uploadDue false, so a picture that is still waiting for
        // its upload is not shared between units.
        const int kindCount = SampledKinds(textures, sameCoordinates, false, kinds, sources);
        cwc::EncodeTextureUnitsInFog(program, kindCount, kinds, sources);
        return;
    }
    if (textures.empty()) {
        glDisable(GL_TEXTURE_2D);
        return;
    }
    // In the fixed pipeline a picture used by several units is drawn only by the last of them, so
    // that it is not applied twice. If units 0 and 2 hold the same picture and unit 1 another,
    // unit 0 is disabled and 1 and 2 are bound. Normal maps are disabled, as this pipeline has no
    // use for them, and every skipped unit is switched off explicitly because an earlier draw may
    // have left it on.
    for (size_t i = 0; i < textures.size(); ++i) {
        const Texture* t = textures[i];
        bool shownLater = false;
        for (size_t j = i + 1; t && t->image && j < textures.size() && !shownLater; ++j)
            shownLater = textures[j] && textures[j]->image == t->image;
        if (!t || shownLater || t->type == 4) {
            glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + i));
            glDisable(GL_TEXTURE_2D);
        } else {
            t->Bind(static_cast<int>(i), nullptr);
        }
    }
}

// ---- Records ----

namespace {

// Smallest texture records: the binary one with an empty path, and a text
// one with an empty quoted path and one-digit numbers.
constexpr uint64_t kBinaryTextureBytes = 4 + 56;
constexpr uint64_t kTextTextureBytes = 29;

// The values of one record, taken over only once all of it was read.
struct MaterialRecord {
    Vec4 ambient, backAmbient, diffuse, backDiffuse, specular, backSpecular, emission, backEmission;
    float shininess = 0, backShininess = 0;
    int blendSource = 0, blendDestination = 0;
    Vec4 transparentColor;
    int transparencyMode = 0;
    // Set when the record carries the base colour and the two factors; without it the material
    // keeps the ones it has.
    bool hasBase = false;
    float color[3] = {0, 0, 0};
    float ambientFactor = 0, diffuseFactor = 0;
    // Set when the values after the textures were read: the desaturation, the shadow values and
    // the normal map settings.
    bool hasTail = false;
    float desaturation = 0;
    int normalMapIntensity = 0, shadowIntensity = 0, shadowBrightness = 0;
    float normalMapMode = 0;
};

// Stops at the first failed read and may leave v half filled, so the callers read into a
// MaterialRecord and not into the material.
bool ReadVec4(RecordReader& in, Vec4& v)
{
    return in.ReadFloat(v.r) && in.ReadFloat(v.g) && in.ReadFloat(v.b) && in.ReadFloat(v.a);
}

void WriteVec4(RecordWriter& out, const Vec4& v)
{
    out.WriteFloat(v.r);
    out.WriteFloat(v.g);
    out.WriteFloat(v.b);
    out.WriteFloat(v.a);
}

// The order of the fields is the file format and has to match the start of WriteBinary.
bool ReadBinaryColours(RecordReader& in, MaterialRecord& r)
{
    int32_t source = 0, destination = 0, mode = 0;
    if (!(ReadVec4(in, r.ambient) && ReadVec4(in, r.backAmbient) && ReadVec4(in, r.diffuse) &&
          ReadVec4(in, r.backDiffuse) && ReadVec4(in, r.specular) && ReadVec4(in, r.backSpecular) &&
          ReadVec4(in, r.emission) && ReadVec4(in, r.backEmission) && in.ReadFloat(r.shininess) &&
          in.ReadFloat(r.backShininess) && in.ReadI32(source) && in.ReadI32(destination) &&
          ReadVec4(in, r.transparentColor) && in.ReadI32(mode)))
        return false;
    r.blendSource = source;
    r.blendDestination = destination;
    r.transparencyMode = mode;
    return true;
}

bool ReadTextColours(FILE* file, MaterialRecord& r)
{
    Vec4* colours[8] = {&r.ambient,     &r.backAmbient,  &r.diffuse,  &r.backDiffuse,
                        &r.specular,    &r.backSpecular, &r.emission, &r.backEmission};
    // Eight colours of four values fill f[0] to f[31], and the two shininess values follow. Colour
    // i starts at f[i * 4], so diffuse, with index 2, takes f[8] to f[11].
    float f[34];
    float t[4];
    int source = 0, destination = 0, mode = 0;
    const int got = std::fscanf(
        file,
        " Material: %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f "
        "%f %f %f %f %f %f %f %d %d %f %f %f %f %d\n",
        &f[0], &f[1], &f[2], &f[3], &f[4], &f[5], &f[6], &f[7], &f[8], &f[9], &f[10], &f[11], &f[12],
        &f[13], &f[14], &f[15], &f[16], &f[17], &f[18], &f[19], &f[20], &f[21], &f[22], &f[23],
        &f[24], &f[25], &f[26], &f[27], &f[28], &f[29], &f[30], &f[31], &f[32], &f[33], &source,
        &destination, &t[0], &t[1], &t[2], &t[3], &mode);
    // 34 floats, two blend factors, four transparent colour values and the mode make 41; any fewer
    // means a damaged line.
    if (got != 41) return false;
    for (int i = 0; i < 8; ++i) *colours[i] = Vec4{f[i * 4], f[i * 4 + 1], f[i * 4 + 2], f[i * 4 + 3]};
    r.shininess = f[32];
    r.backShininess = f[33];
    r.blendSource = source;
    r.blendDestination = destination;
    r.transparentColor = Vec4{t[0], t[1], t[2], t[3]};
    r.transparencyMode = mode;
    return true;
}

} // namespace

// Reads one record in three stages: the values into a MaterialRecord, the textures into owned
// pointers, then everything into the material. A failure in the first two stages returns false
// with the material's fields unchanged, but the file position has already moved.
bool Material::ReadRecord(FILE* file, const QString& folder, unsigned version, bool unversioned,
                          bool confinedTextures)
{
    if (!file) return false;
    MaterialRecord r;
    int32_t count = 0;
    // Versioned records up to 49 are text, all others binary.
    const bool text = !unversioned && version <= 49;
    if (text) {
        if (!ReadTextColours(file, r)) return false;
        // Records up to version 42 hold the opacity in the transparent colour's alpha, where mode
        // 0 does not look. A stored 0.3 moves to diffuse.a, and the old place becomes 1.
        if (version <= 42) {
            r.diffuse.a = r.transparentColor.a;
            r.transparentColor.a = 1.0f;
            r.blendSource = 770;
            r.blendDestination = 771;
        }
        // Only this exact pair of greys, 0.4 ambient and 0.65 diffuse, is brightened to 0.85; any
        // other colours are taken as stored. Exact comparison works because the values come from
        // parsed text.
        if (version <= 45 && r.ambient.r == 0.4f && r.ambient.g == 0.4f && r.ambient.b == 0.4f &&
            r.diffuse.r == 0.65f && r.diffuse.g == 0.65f && r.diffuse.b == 0.65f)
            r.diffuse.r = r.diffuse.g = r.diffuse.b = 0.85f;
        int n = -1;
        if (std::fscanf(file, " TextureCount: %d\n", &n) != 1) return false;
        count = n;
    } else {
        RecordReader in(file);
        if (!ReadBinaryColours(in, r)) return false;
        // Versions 50 to 73 have no base colour, so there the texture count follows the colours
        // directly. The four bytes skipped below are the zero float that WriteBinary puts after
        // the factors.
        r.hasBase = unversioned || version >= 74;
        if (r.hasBase && !(in.ReadFloat(r.color[0]) && in.ReadFloat(r.color[1]) &&
                           in.ReadFloat(r.color[2]) && in.ReadFloat(r.ambientFactor) &&
                           in.ReadFloat(r.diffuseFactor) && in.Skip(4)))
            return false;
        if (!in.ReadI32(count)) return false;
    }
    // Drawing refuses any other mode as a broken invariant.
    if (r.transparencyMode < 0 || r.transparencyMode > 3) return false;
    // Rejects a count that the file could not contain before any texture is read: a damaged text
    // count of 2,000,000,000 would need at least 58 GB. The record sizes are lower bounds, so a
    // valid file always passes.
    if (count < 0 ||
        !RecordReader(file).CanHold(static_cast<uint64_t>(count),
                                    text ? kTextTextureBytes : kBinaryTextureBytes))
        return false;

    // Owns the textures until the whole record is read, so an early return frees them.
    std::vector<std::unique_ptr<Texture>> kept;
    for (int32_t i = 0; i < count; ++i) {
        auto texture = std::make_unique<Texture>();
        const bool ok = unversioned ? texture->ReadUnversioned(file, folder)
                                    : texture->Read(file, folder, version, confinedTextures);
        if (!ok) return false;
        // A texture without a usable picture is dropped, but its record had to be read to reach
        // the next one. The list can therefore be shorter than the stored count, and later
        // textures move to lower units.
        if (texture->image && texture->image->textureName >= 0) kept.push_back(std::move(texture));
    }

    if (!text && (unversioned || version >= 203)) {
        // The tail lies behind the texture records, which is why it cannot be read together with
        // the other values above.
        RecordReader in(file);
        if (!(in.ReadFloat(r.desaturation) && in.ReadI32(r.normalMapIntensity) &&
              in.ReadI32(r.shadowIntensity) && in.ReadI32(r.shadowBrightness) &&
              in.ReadFloat(r.normalMapMode)))
            return false;
        r.hasTail = true;
    }

    // Nothing below makes the read fail, so the old state can be overwritten from here on.
    ambient = r.ambient;
    backAmbient = r.backAmbient;
    diffuse = r.diffuse;
    backDiffuse = r.backDiffuse;
    specular = r.specular;
    backSpecular = r.backSpecular;
    emission = r.emission;
    backEmission = r.backEmission;
    shininess = r.shininess;
    backShininess = r.backShininess;
    blendSource = r.blendSource;
    blendDestination = r.blendDestination;
    transparentColor = r.transparentColor;
    transparencyMode = r.transparencyMode;
    if (r.hasBase) {
        color = Vector3(r.color[0], r.color[1], r.color[2]);
        ambientFactor = r.ambientFactor;
        diffuseFactor = r.diffuseFactor;
    }
    ReleaseTextures();
    textures.reserve(kept.size());
    for (auto& texture : kept) {
        // Ownership passes to the resource list; the material holds only a counted reference.
        Texture* t = texture.release();
        Resources().textures.push_back(t);
        ++t->referenceCount;
        textures.push_back(t);
    }
    if (!r.hasTail) return true;

    normalMapIntensity = r.normalMapIntensity;
    shadowIntensity = r.shadowIntensity;
    shadowBrightness = r.shadowBrightness;
    if (r.desaturation == 1.0f) {
        if (unversioned) {
            if (Texture* colour = FindTextureByType(0))
                colour->SetTextureColor(shadowIntensity, shadowBrightness);
            desaturated = true;
        } else {
            SetDesaturation(shadowIntensity, shadowBrightness);
        }
    } else {
        desaturated = false;
    }
    if (r.normalMapMode == 0.0f) {
        normalMapMode = 0;
    } else if (r.normalMapMode == 1.0f) {
        normalMapMode = 1;
        // Either renews the map that was just read or makes one from the colour texture, so the
        // intensity has to be in place by now.
        GenerateNormalMap(normalMapIntensity);
    } else {
        // Any stored value other than 0 and 1 means a chosen map, whose path is taken from the
        // type 4 texture if there is one.
        normalMapMode = 2;
        if (Texture* normal = FindTextureByType(4)) normalMapImagePath = normal->GetFilePath();
    }
    return true;
}

bool Material::Read(FILE* file, const QString& folder, unsigned version, bool confinedTextures)
{
    return ReadRecord(file, folder, version, false, confinedTextures);
}

bool Material::ReadUnversioned(FILE* file, const QString& folder)
{
    // The version 0 is only a filler: every version test in ReadRecord looks at the unversioned
    // flag first, and the confinement flag is not used on that path.
    return ReadRecord(file, folder, 0, true, false);
}

// Works out the same kinds and sources as Apply, but before the textures are bound. Pictures still
// to be uploaded therefore count as uploaded, so that the announced result agrees with the one the
// draw reaches after binding.
void Material::NoteSampledUnits(const std::function<bool(int, int)>& sameCoordinates) const
{
    int kinds[kKindUnits];
    int sources[cwc::MaterialSamplerUnits];
    const int count = SampledKinds(textures, sameCoordinates, true, kinds, sources);
    cwc::PackTextureKinds(count, kinds, sources);
}

// Writes one layout only, with base colour and tail. ReadRecord expects both just for unversioned
// records or versions from 203 on, so the caller has to store a matching version.
bool Material::WriteBinary(FILE* file) const
{
    if (!file) return false;
    RecordWriter out(file);
    WriteVec4(out, ambient);
    WriteVec4(out, backAmbient);
    WriteVec4(out, diffuse);
    WriteVec4(out, backDiffuse);
    WriteVec4(out, specular);
    WriteVec4(out, backSpecular);
    WriteVec4(out, emission);
    WriteVec4(out, backEmission);
    out.WriteFloat(shininess);
    out.WriteFloat(backShininess);
    out.WriteI32(blendSource);
    out.WriteI32(blendDestination);
    WriteVec4(out, transparentColor);
    out.WriteI32(transparencyMode);
    out.WriteFloat(color.x);
    out.WriteFloat(color.y);
    out.WriteFloat(color.z);
    out.WriteFloat(ambientFactor);
    out.WriteFloat(diffuseFactor);
    // A filler that ReadRecord skips; leaving it out would shift the texture count and all that
    // follows.
    out.WriteFloat(0.0f);
    // Null entries are counted too, so each needs a record of its own: an empty Texture is written
    // in its place below.
    out.WriteI32(static_cast<int32_t>(textures.size()));
    bool ok = out.Ok();
    for (const Texture* t : textures) {
        if (t) {
            // The write stands before the && so that the remaining textures are still written
            // after a failure, while ok stays false.
            ok = t->Write(file) && ok;
        } else {
            ok = Texture().Write(file) && ok;
        }
    }
    // A second writer for what follows the textures, since the first one's state was already taken
    // into ok.
    RecordWriter tail(file);
    tail.WriteFloat(desaturated ? 1.0f : 0.0f);
    tail.WriteI32(normalMapIntensity);
    tail.WriteI32(shadowIntensity);
    tail.WriteI32(shadowBrightness);
    // Stored as a float, which ReadRecord compares exactly with 0 and 1; any mode other than 1 and
    // 2 is written as 0.
    tail.WriteFloat(normalMapMode == 1 ? 1.0f : (normalMapMode == 2 ? 2.0f : 0.0f));
    return ok && tail.Ok();
}

// Writes the material as one newmtl block, followed by the lines of its textures. Only front
// colours are exported, and the name is written in the local 8-bit encoding, so the OBJ lines that
// refer to it must use the same bytes.
void Material::WriteMtl(FILE* file, bool fileNameOnly, std::set<QString>& paths,
                        const std::map<QString, QString>* written) const
{
    if (!file) return;
    std::fprintf(file, "newmtl %s\n", name.toLocal8Bit().constData());
    const float ka[3] = {ambient.r, ambient.g, ambient.b};
    const float kd[3] = {diffuse.r, diffuse.g, diffuse.b};
    const float ks[3] = {specular.r, specular.g, specular.b};
    ModelText::WriteFixedRecord(file, "Ka", ka, 3);
    ModelText::WriteFixedRecord(file, "Kd", kd, 3);
    ModelText::WriteFixedRecord(file, "Ks", ks, 3);
    ModelText::WriteFixedRecord(file, "Ns", &shininess, 1);
    std::fputs("illum 2\n", file);
    // Readers of MTL files take the other modes as opaque.
    if (transparencyMode == 0) ModelText::WriteFixedRecord(file, "d", &diffuse.a, 1);
    for (const Texture* t : textures)
        if (t) t->WriteMtl(file, fileNameOnly, paths, written);
}

} // namespace Sartorine
