/*
 * Keeps the materials of a fabric's faces and reads them from files. A FaceMaterial is a Material
 * with an aspect ratio flag that enters itself in the resource library's material list; a
 * Material2D holds a front, back and side face, with one counted reference on each it has. Whoever
 * makes a face adds that reference, and gives it back with MinusRefer when the face is replaced or
 * dropped. Materials read for a Material2D are read aside first and put in place only after the
 * reading has succeeded.
 */
#include "sewing/FaceMaterial.h"

#include "core/Failure.h"
#include "core/RecordStream.h"
#include "graphics/ResourceLibrary.h"
#include "graphics/Texture.h"

namespace Sartorine {

namespace {

// A face that was made but is not going to be used: out of the material list.
void DiscardFace(FaceMaterial* face)
{
    // Null is accepted so that ReadFaceMaterials can pass all three slots, whether filled or not.
    if (!face) return;
    face->MinusRefer();
    // A list that owns its elements disposes of the face when it is removed. If the face was not
    // listed, or the list owns nothing, it is deleted below.
    if (Resources().materials.Remove(face) && Resources().materials.ownsElements) return;
    delete face;
}

} // namespace

// Only the list entry is made here; the reference count is left to the code that creates the face.
FaceMaterial::FaceMaterial()
{
    kind = KindFaceMaterial;
    Resources().materials.push_back(this);
}

// A shallow copy shares the source's textures; a deep one gives this face its own, so that
// changing an angle or size here does not show on the source.
void FaceMaterial::CopyFrom(const FaceMaterial* source, bool deep)
{
    if (!source) {
        stAssert(false, "Material2D", 136);
        return;
    }
    if (source == this) return;
    Material::CopyFrom(*source);
    LockAspectRatio = source->LockAspectRatio;
    if (!deep) return;
    for (Texture*& slot : textures) {
        if (!slot) continue;
        auto* copy = new Texture(*slot);
        // The copy is listed and counted before the slot lets go of the shared texture.
        Resources().textures.push_back(copy);
        ++copy->referenceCount;
        // The source keeps its own reference.
        slot->MinusRefer();
        slot = copy;
    }
}

// Without a diffuse texture the values have nowhere to go and are dropped.
void FaceMaterial::ApplyTextureTransform(float angle, float width, float height)
{
    Texture* colour = FindTextureByType(TextureTypeDiffuse);
    if (!colour) return;
    colour->angle = Texture::ReduceAngle(angle);
    colour->sizeU = width;
    colour->sizeV = height;
}

// The record holds, in order, the transform, the flag and the material, the first two depending on
// the version. Version 216 has the material only, 220 all three parts, and 230 the flag and the
// material.
bool FaceMaterial::Read(FILE* file, const QString& folder, unsigned version)
{
    if (!file) return false;
    RecordReader in(file);
    const bool withTransform = version >= 217 && version <= 226;
    float angle = 0.0f, width = 0.0f, height = 0.0f;
    if (withTransform && !(in.ReadFloat(angle) && in.ReadFloat(width) && in.ReadFloat(height)))
        return false;
    // Starts from the present value, so a version without a stored flag keeps it.
    bool flag = LockAspectRatio;
    if (version > 216 && !in.ReadBool(flag)) return false;
    if (!Material::Read(file, folder, version)) return false;
    LockAspectRatio = flag;
    // Applied last, because the texture that takes the values is only there once the material has
    // been read.
    if (withTransform) ApplyTextureTransform(angle, width, height);
    return true;
}

// Same layout as Read but with a version count of its own: 2 has the material only, 4 all three
// parts, and 6 the flag and the material.
bool FaceMaterial::ReadOld(FILE* file, const QString& folder, unsigned version)
{
    if (!file) return false;
    RecordReader in(file);
    const bool withTransform = version >= 3 && version <= 5;
    float angle = 0.0f, width = 0.0f, height = 0.0f;
    if (withTransform && !(in.ReadFloat(angle) && in.ReadFloat(width) && in.ReadFloat(height)))
        return false;
    bool flag = LockAspectRatio;
    if (version > 2 && !in.ReadBool(flag)) return false;
    if (!Material::ReadUnversioned(file, folder)) return false;
    LockAspectRatio = flag;
    if (withTransform) ApplyTextureTransform(angle, width, height);
    return true;
}

void FaceMaterial::SetDiffuseTexture(Texture* texture)
{
    if (!texture) {
        ReleaseTextures();
        return;
    }
    texture->type = TextureTypeDiffuse;
    // Sized first, so that a normal map made from it takes the same size.
    texture->GetPhysicalSize(texture->sizeU, texture->sizeV);
    AddOrReplaceTexture(texture);
}

Texture* FaceMaterial::GetDiffuseTexture() const { return FindTextureByType(TextureTypeDiffuse); }

void FaceMaterial::SetBumpTexture(Texture* texture)
{
    if (!texture) {
        RemoveTexturesOfType(TextureTypeBump);
        return;
    }
    texture->type = TextureTypeBump;
    // The mode below is set after this call, so it holds whatever mode the call leaves behind.
    AddOrReplaceTexture(texture);
    // A chosen picture is an image map, also when it is the first map.
    normalMapMode = 2;
}

Texture* FaceMaterial::GetBumpTexture() const { return FindTextureByType(TextureTypeBump); }

// Front is the only face made here; back and side come with copying or reading.
Material2D::Material2D() : front(new FaceMaterial) { ++front->referenceCount; }

Material2D::~Material2D()
{
    // Goes through the addresses of the members, so that the members themselves are cleared and
    // not copies of them.
    for (FaceMaterial** face : {&front, &back, &side}) {
        if (*face) (*face)->MinusRefer();
        *face = nullptr;
    }
}

// Makes the set of faces match the source's. With front and back there and front and side here,
// front is overwritten, back is made and side is released. A face present on both sides is
// refilled in place, so pointers to it stay valid.
void Material2D::CopyFaceMaterialsFrom(const Material2D* source, bool deep)
{
    if (!source) {
        stAssert(false, "Material2D", 390);
        return;
    }
    FaceMaterial** mine[3] = {&front, &back, &side};
    FaceMaterial* const theirs[3] = {source->front, source->back, source->side};
    for (int i = 0; i < 3; ++i) {
        FaceMaterial*& face = *mine[i];
        if (theirs[i]) {
            if (!face) {
                face = new FaceMaterial;
                ++face->referenceCount;
            }
            face->CopyFrom(theirs[i], deep);
        } else if (face) {
            face->MinusRefer();
            face = nullptr;
        }
    }
}

bool Material2D::IsEqual(const Material2D& other) const
{
    auto same = [](const FaceMaterial* a, const FaceMaterial* b) {
        // Two absent faces are equal; an absent one never equals a present one.
        if (!a || !b) return !a && !b;
        return a->IsEqual(*b);
    };
    return same(front, other.front) && same(back, other.back);
}

// Adds to what the set already holds; an image shared by several faces is entered once.
void Material2D::CollectTextureImages(std::set<Image*>& images) const
{
    for (const FaceMaterial* face : {front, back, side}) {
        if (!face) continue;
        for (const Texture* t : face->textures)
            if (t && t->image && (t->type == TextureTypeDiffuse || t->type == TextureTypeBump))
                images.insert(t->image);
    }
}

bool Material2D::ReadFrontMaterial(FILE* file, const QString& folder, unsigned version)
{
    if (!front) {
        stAssert(false, "Material2D", 438);
        return false;
    }
    // Read aside, so that a damaged record leaves the face as it was; the
    // stored picture names stay inside the folder or the Model/ tree.
    Material read;
    if (!read.Read(file, folder, version, true)) return false;
    // Reached only after a complete read. The front object is refilled, not replaced, so its
    // holders keep a valid pointer.
    front->ReleaseTextures();
    front->InitDefaults();
    // The defaults are those of a plain material; the face stays a face.
    front->kind = KindFaceMaterial;
    front->CopyFrom(read);
    return true;
}

bool Material2D::ReadFrontFaceFlag(FILE* file)
{
    if (!front) {
        stAssert(false, "Material2D", 448);
        return false;
    }
    RecordReader in(file);
    return file && in.ReadBool(front->LockAspectRatio);
}

// All or nothing: the faces follow each other in the file as front, back, side, and the present
// ones are touched only when every wanted face was read.
bool Material2D::ReadFaceMaterials(FILE* file, const QString& folder, unsigned version,
                                   bool oldLayout, bool hasBack, bool hasSide)
{
    const bool wanted[3] = {true, hasBack, hasSide};
    FaceMaterial* read[3] = {nullptr, nullptr, nullptr};
    for (int i = 0; i < 3; ++i) {
        if (!wanted[i]) continue;
        read[i] = new FaceMaterial;
        ++read[i]->referenceCount;
        const bool ok = oldLayout ? read[i]->ReadOld(file, folder, version)
                                  : read[i]->Read(file, folder, version);
        if (!ok) {
            // Covers the face that failed and those read before it. If back fails, front and back
            // are discarded and side is still null.
            for (FaceMaterial* face : read) DiscardFace(face);
            return false;
        }
    }
    FaceMaterial** mine[3] = {&front, &back, &side};
    for (int i = 0; i < 3; ++i) {
        // A face the file does not hold ends up null: with hasSide false, an earlier side is
        // released and not kept.
        if (*mine[i]) (*mine[i])->MinusRefer();
        *mine[i] = read[i];
    }
    return true;
}

} // namespace Sartorine
