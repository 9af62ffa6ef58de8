/*
 * Keeps a fabric's faces, texture transforms and physical values, and moves them between memory,
 * records and files. The front face answers for a back or side that has no material of its own, so
 * callers check the separate flags before they write to one face alone. Physical setters store a
 * value and push it to the editor's patterns that use the fabric, while face changes reach the
 * meshes through ApplyToPatterns. Record readers fill local copies first and touch the fabric once
 * the last byte is in, so a failed read leaves it as it was. Saving and loading a packed fabric
 * wrap that record, with its pictures, in an archive built or unpacked in a temporary folder.
 */
#include "pattern/pieces/Fabric.h"

#include "core/Failure.h"
#include "core/FileContainer.h"
#include "core/RecordStream.h"
#include "core/Utility.h"
#include "graphics/Image.h"
#include "graphics/MatShape.h"
#include "graphics/ResourceLibrary.h"
#include "graphics/Texture.h"
#include "graphics/TextureColorChangeHelper.h"
#include "models/MtlLoader.h"
#include "core/frame/MainFrameBase.h"
#include "pattern/pieces/EditingState.h"
#include "pattern/pieces/GarmentLink.h"
#include "pattern/pieces/Pattern.h"
#include "document/Library.h"
#include "core/frame/ViewRedraws.h"
#include "pattern/pieces/PrintTexture.h"

#include <cmath>

#include <minizip/unzip.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QColor>
#include <QPixmap>

#include <algorithm>
#include <memory>
#include <set>

namespace Sartorine {

namespace {

// SaveZfab writes this number ahead of the record and LoadZfab refuses a larger one. A change to
// the record's layout needs a higher number here and a matching gate in ReadFabRecord.
constexpr uint32_t kFabFileVersion = 6;

QString Tr(const char* text) { return QCoreApplication::translate("Fabric", text); }

// Out of the material list (and deleted) once nothing references the face.
void RemoveIfUnreferenced(FaceMaterial* face)
{
    // A list that owns its elements deletes the face in Remove, so the early return keeps it from
    // being deleted twice. A face that is not listed, or whose list does not own it, is deleted
    // here.
    if (!face || face->referenceCount != 0) return;
    if (Resources().materials.Remove(face) && Resources().materials.ownsElements) return;
    delete face;
}

// A face nobody else took: released, and gone when that was its last
// reference.
void DiscardFace(FaceMaterial*& face)
{
    // The caller's pointer is cleared before the count drops, so the field never points at a
    // deleted face and a second call does nothing.
    if (!face) return;
    FaceMaterial* doomed = face;
    face = nullptr;
    doomed->MinusRefer();
    RemoveIfUnreferenced(doomed);
}

// Faces of a record being read, kept apart from the fabric until the whole
// record is in; faces never handed over are discarded.
class StagedFaces : public Material2D {
public:
    // The base class starts with a front of its own; it is dropped so that front holds nothing but
    // what a read puts there.
    StagedFaces() { DiscardFace(front); }
    ~StagedFaces() override
    {
        // After HandTo all three are null and this does nothing; after a failed read it frees
        // whatever faces had already arrived.
        DiscardFace(front);
        DiscardFace(back);
        DiscardFace(side);
    }

    // The target releases its faces and takes these.
    void HandTo(Material2D& target)
    {
        // The references move along with the pointers, so no count is raised for the target. The
        // target's old faces only lose a reference: one that falls to zero is not deleted here,
        // which is why the reading constructor removes the first front itself.
        FaceMaterial** mine[3] = {&front, &back, &side};
        FaceMaterial** theirs[3] = {&target.front, &target.back, &target.side};
        for (int i = 0; i < 3; ++i) {
            if (*theirs[i]) (*theirs[i])->MinusRefer();
            *theirs[i] = *mine[i];
            *mine[i] = nullptr;
        }
    }
};

// Flags of a record: the front keep-ratio byte of the oldest forms, or the
// separate flags (one byte for both, or two bytes).
struct RecordFlags {
    // The defaults also serve records without flags: no locked ratio and no separate back or side.
    bool frontFlag = false;
    bool back = false;
    bool side = false;
};

// Only the flags that the form stores are set; the others keep their defaults.
bool ReadFlags(RecordReader& in, int form, RecordFlags& flags)
{
    // form 0: none, 1: front keep-ratio byte, 2: one byte for both, 3: two.
    switch (form) {
    case 1: return in.ReadBool(flags.frontFlag);
    case 2:
        // The single byte speaks for both faces, so a separate back and a separate side come
        // together or not at all.
        if (!in.ReadBool(flags.back)) return false;
        flags.side = flags.back;
        return true;
    case 3: return in.ReadBool(flags.back) && in.ReadBool(flags.side);
    default: return true;
    }
}

// The physical block: single buckling values (used for weft and warp) or
// pairs, and the legacy value after the buckling stiffness when asked.
bool ReadPhysicalBlock(FILE* file, bool pairs, bool legacy, PatternPhysicalProperty& p)
{
    // The order of the reads is the file layout and must match WritePhysicalProperty. A failure
    // can leave p half filled, so the callers pass a copy and drop it when the answer is false.
    RecordReader in(file);
    int32_t number = 0;
    if (!ReadStringFromFile(file, p.presetName) || !in.ReadI32(number)) return false;
    p.presetNumber = number;
    if (!(in.ReadFloat(p.density) && in.ReadFloat(p.stretchWeft) && in.ReadFloat(p.stretchWarp) &&
          in.ReadFloat(p.shear) && in.ReadFloat(p.bendingWeft) && in.ReadFloat(p.bendingWarp) &&
          in.ReadFloat(p.internalDamping) && p.ReadBucklingAndFriction(in, pairs)))
        return false;
    // When the block has no legacy value, p keeps the one it came in with.
    return !legacy || in.ReadFloat(p.legacyValue);
}

// The gates of the physical block in fabric files and in garment files.
bool ReadFabPhysicalBlock(FILE* file, unsigned version, PatternPhysicalProperty& p)
{
    // Version 1 has single buckling values and the legacy value, version 3 has single values
    // without it, and version 6 has pairs without it.
    return ReadPhysicalBlock(file, version >= 5, version <= 1, p);
}

bool ReadGarmentPhysicalBlock(FILE* file, unsigned version, PatternPhysicalProperty& p)
{
    // Same layout with the garment file's own numbering: 206 has single values and the legacy
    // value, 210 has single values alone, 225 has pairs.
    return ReadPhysicalBlock(file, version >= 225, version <= 206, p);
}

// LoadZfab acts on each answer: NotZip is read as a bare record, Zip is unpacked, and Damaged ends
// the load as a corrupted file.
enum class ZipProbe { NotZip, Zip, Damaged };

// Whether the file is a ZIP archive, and how many entries it holds. Raw
// fabric files start with a small version word, never with a ZIP signature.
ZipProbe ProbeZipArchive(const QString& path, uint64_t& entries)
{
    // A file that cannot be opened answers NotZip with zero entries; LoadZfab then fails when it
    // tries to open the same file as a record.
    entries = 0;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return ZipProbe::NotZip;
    const QByteArray signature = file.read(4);
    file.close();
    // An archive with entries begins with a local file header, one without entries begins with its
    // end record. A file shorter than four bytes matches neither.
    const bool local = signature == QByteArray("PK\x03\x04", 4);
    const bool emptyArchive = signature == QByteArray("PK\x05\x06", 4);
    if (!local && !emptyArchive) return ZipProbe::NotZip;
    unzFile zip = unzOpen64(QFile::encodeName(path).constData());
    // An empty archive that the library will not open still counts as Zip with no entries, so the
    // load fails without the corrupted-file message.
    if (!zip) return emptyArchive ? ZipProbe::Zip : ZipProbe::Damaged;
    unz_global_info64 info;
    const bool ok = unzGetGlobalInfo64(zip, &info) == UNZ_OK;
    entries = ok ? info.number_entry : 0;
    unzClose(zip);
    return ok ? ZipProbe::Zip : ZipProbe::Damaged;
}

// A plain picture in the colour, for a packed fabric whose thumbnail frame
// pictures are not installed.
QPixmap* MakePlainThumbnail(const Vector3& colour)
{
    auto* pixmap = new QPixmap(30, 15);
    // The conversion cuts off the fraction, then the limits apply: 0.5 gives 127, 1.2 gives 306
    // and is held at 255, and -0.1 ends at 0.
    auto channel = [](float v) { return std::max(0, std::min(255, static_cast<int>(v * 255.0f))); };
    pixmap->fill(QColor(channel(colour.x), channel(colour.y), channel(colour.z)));
    return pixmap;
}

} // namespace

Fabric::Fabric() { InitDefaults(); }

Fabric::Fabric(const QString& fabricName)
{
    // InitDefaults has already given a name made from the id. The face names are copies built from
    // the fabric's name, so they are made again after it changes.
    InitDefaults();
    name = fabricName;
    UpdateFaceMaterialNames();
}

Fabric::Fabric(const QString& text, bool fromLibrary, bool derived, bool isPrivate)
{
    InitDefaults();
    // Outside the library the text is a path and its base name up to the first dot is used, so
    // "denim.v2.zfab" gives "denim". Inside it, the text seeds a unique name when derived is set
    // and is ignored otherwise.
    if (!fromLibrary)
        name = QFileInfo(text).baseName();
    else if (derived)
        name = gLibrary.MakeUniqueFabricNameFrom(text);
    else
        name = gLibrary.MakeUniqueFabricName();
    UpdateFaceMaterialNames();
    if (isPrivate) {
        privateFlag = true;
        front->LockAspectRatio = true;
    }
}

Fabric::Fabric(const MtlLoader& loader)
{
    // Only the first material of the model file is used. With no material, or when none can be
    // made from it, the fabric stays a default one.
    InitDefaults();
    if (loader.materials.empty()) return;
    Material* made = Resources().CreateMaterialWithTexture(loader.materials.front(), true);
    if (!made) return;
    // The front is filled by copying, not replaced, so its pointer and reference stay as they
    // were; the test avoids copying a material onto itself.
    if (made != front) front->CopyFrom(*made);
    name = made->name;
    UpdateFaceMaterialNames();
    UpdateThumbnail();
    // The made material served only as the front's model.
    Resources().materials.DeleteUnreferenced();
    // Materials refer to textures and textures to images, so the lists are swept in that order and
    // each sweep can free entries for the next.
    Resources().textures.DeleteUnreferenced();
    Resources().images.DeleteUnreferenced();
}

// The bases are default-constructed instead of copied, and the name stays the default one
// InitDefaults made. Flags, faces and physical values are then taken over one by one.
Fabric::Fabric(const Fabric& other) : Material2D(), PatternPhysicalProperty(), Element()
{
    InitDefaults();
    separateBack = other.separateBack;
    separateSide = other.separateSide;
    CopyFaceMaterialsFrom(&other, false);
    SetPhysicalProperty(other.GetPhysicalProperty());
}

Fabric::Fabric(FILE* file, const QString& textureFolder, unsigned version)
{
    InitDefaults();
    // A complete read replaces this front and merely lowers its count, so the pointer is kept to
    // remove it afterwards. When the read fails it is still the fabric's front and must stay.
    FaceMaterial* madeHere = front;
    readComplete = ReadGarmentRecord(file, textureFolder, version);
    // The front made by construction was never seen by anyone else.
    if (readComplete) RemoveIfUnreferenced(madeHere);
}

void Fabric::InitDefaults()
{
    // Resets state and name but leaves the faces and physical values alone. ReadGarmentRecord
    // relies on this and calls it just before it hands over the faces it has read.
    kind = KindFabric;
    inUse = false;
    filePath.clear();
    basicFlag = false;
    live = true;
    usedBySelected = false;
    privateFlag = false;
    separateBack = false;
    separateSide = false;
    text1.clear();
    text2.clear();
    text3.clear();
    UpdateThumbnail();
    // With id 7 the fabric becomes "Fabric7" and its front "Fabric7_FRONT". Garment records older
    // than version 202 carry no name and end up with this one.
    name = QStringLiteral("Fabric%1").arg(id);
    UpdateFaceMaterialNames();
}

Material* Fabric::GetMaterial(int face)
{
    // A back or side without its own material answers with the front, and so does a face number
    // other than 1 or 2. Writing through the result can therefore change the front. The answer is
    // null only when there is no front either.
    FaceMaterial* stored = face == 1 ? back : (face == 2 ? side : front);
    return stored ? stored : front;
}

void Fabric::Select()
{
    Element::Select();
    if (MainFrameBase* frame = MainFrame())
        frame->SetCurrentFabricIndex(frame->GetFabricIndex(this));
}

void Fabric::DeselectAndClearFlagA()
{
    // CollectSelected asks for both marks, so a fabric treated this way drops out of it on either
    // count.
    Deselect();
    live = false;
}

void Fabric::SetFlagA() { live = true; }
bool Fabric::GetFlagA() { return live; }
void Fabric::SetFlagAValue(bool value) { live = value; }
bool Fabric::GetFlagC() { return usedBySelected; }
void Fabric::SetFlagDValue(bool value) { inUse = value; }

void Fabric::UpdateThumbnail()
{
    constexpr int kWidth = 30, kHeight = 15;
    thumbnail = QImage();
    // The old picture is cleared first, so a fabric without a front is left with an empty one
    // instead of an outdated one.
    const Material* material = front;
    if (!material) return;
    const Texture* texture = material->FindTextureByType(TextureTypeDiffuse);
    QImage texels;
    std::vector<unsigned char> recoloured;
    const unsigned char* source = nullptr;
    int pitch = 0;
    const QPixmap* preview = texture ? texture->Thumbnail() : nullptr;
    if (preview && !preview->isNull()) {
        // The picture is stretched to the thumbnail without keeping its ratio and brought to four
        // bytes a pixel, which the byte offsets below rely on. source points into texels, so
        // texels has to live until the loop is done.
        texels = preview->toImage()
                     .scaled(kWidth, kHeight, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                     .convertToFormat(QImage::Format_ARGB32);
        pitch = texels.bytesPerLine();
        source = texels.constBits();
        if (texture->image && texture->image->colourChanged) {
            // The buffer uses the same row pitch as the scaled picture, so the loop can read
            // either one. If the helper does not succeed, the unchanged picture is used.
            recoloured.assign(size_t(pitch) * kHeight, 0);
            TextureColorChangeHelper helper;
            helper.Initialize(source, recoloured.data(), recoloured.size(), kWidth, kHeight, pitch, 32);
            if (helper.initialised && helper.ApplyIntensity(0, 0)) source = recoloured.data();
        }
    }
    // The base colour as bytes, whatever a file gave it.
    const QColor base = material->GetBaseColor();
    const int colour[3] = {base.red(), base.green(), base.blue()};
    auto clamp = [](int v) { return std::max(0, std::min(255, v)); };
    QImage image(kWidth, kHeight, QImage::Format_ARGB32);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            int channel[3] = {colour[0], colour[1], colour[2]};
            if (source) {
                // Bytes of a 32-bit pixel: blue, green, red, alpha.
                const unsigned char* p = source + size_t(y) * size_t(pitch) + size_t(x) * 4;
                // The texel scales the base colour: base 200 with texel 128 gives 25600 / 255 =
                // 100, and texel 255 leaves 200. The texel's alpha is not used and the result is
                // opaque.
                channel[0] = colour[0] * p[2] / 255;
                channel[1] = colour[1] * p[1] / 255;
                channel[2] = colour[2] * p[0] / 255;
            }
            image.setPixel(x, y, qRgba(clamp(channel[0]), clamp(channel[1]), clamp(channel[2]), 255));
        }
    thumbnail = image;
    if (MainFrameBase* frame = MainFrame()) frame->RefreshFabricThumbnail(this);
}

void Fabric::UpdateFaceMaterialNames()
{
    if (Material* m = GetMaterial(0)) m->name = name + "_FRONT";
    // The flag is tested first because GetMaterial falls back to the front, which would otherwise
    // be renamed as the back.
    if (separateBack)
        if (Material* m = GetMaterial(1)) m->name = name + "_BACK";
    if (separateSide)
        if (Material* m = GetMaterial(2)) m->name = name + "_SIDE";
}

namespace {

bool SameMaterial(const Material* a, const Material* b)
{
    // Two null materials are equal through this test; one null and one real material are not.
    if (a == b) return true;
    return a && b && a->IsEqual(*b);
}

} // namespace

bool Fabric::IsEqual(const Fabric& other) const
{
    if (this == &other) return true;
    // The face lookups are not const but change nothing, so the casts only serve to call them.
    auto* self = const_cast<Fabric*>(this);
    auto* them = const_cast<Fabric*>(&other);
    // Faces are compared through the fallback, so a separate back that equals its front matches a
    // fabric without a separate back. Neither the separate flags nor the names take part.
    for (int face = 0; face < 3; ++face)
        if (!SameMaterial(self->GetMaterial(face), them->GetMaterial(face))) return false;
    if (!PatternPhysicalProperty::IsEqual(other)) return false;
    // A fabric with basicFlag set is compared by content alone; otherwise the file it came from
    // must match too.
    if (!basicFlag && filePath != other.filePath) return false;
    for (int face = 0; face < 3; ++face)
        if (!(self->GetFaceTextureAngle(face) == them->GetFaceTextureAngle(face))) return false;
    for (int face = 0; face < 3; ++face) {
        const Vector2 a = self->GetFaceTextureSize(face);
        const Vector2 b = them->GetFaceTextureSize(face);
        if (!(a.x == b.x) || !(a.y == b.y)) return false;
    }
    return true;
}

// ---- Faces and textures ----

Texture* Fabric::FaceTexture(int face)
{
    // The front is the fallback for each face, so once it is known to exist the lookup below
    // cannot give null. The result is still null when the material has no diffuse texture.
    if (!front) {
        ST_ASSERT(false);
        return nullptr;
    }
    return GetMaterial(face)->FindTextureByType(TextureTypeDiffuse);
}

Vector2 Fabric::GetFaceTextureSize(int face)
{
    const Texture* t = FaceTexture(face);
    // A face without a texture answers 1 by 1, so callers get no zero size from it.
    return t ? Vector2(t->sizeU, t->sizeV) : Vector2(1.0f, 1.0f);
}

Texture* Fabric::SetFaceTextureSize(int face, const Vector2& size)
{
    // Size lives in the texture, so on an untextured face nothing is stored and null is returned.
    // Patterns are not told; callers that need that follow up with ApplyToPatterns.
    Texture* t = FaceTexture(face);
    if (!t) return nullptr;
    t->sizeU = size.x;
    t->sizeV = size.y;
    return t;
}

float Fabric::GetFaceTextureWidth(int face) { return GetFaceTextureSize(face).x; }
float Fabric::GetFaceTextureHeight(int face) { return GetFaceTextureSize(face).y; }

void Fabric::SetFaceTextureWidth(int face, float width)
{
    if (Texture* t = FaceTexture(face)) t->sizeU = width;
}

void Fabric::SetFaceTextureHeight(int face, float height)
{
    if (Texture* t = FaceTexture(face)) t->sizeV = height;
}

// The face accessors read through the non-const face lookups, which change
// nothing.
float Fabric::TextureAngleOf(int face) const { return const_cast<Fabric*>(this)->GetFaceTextureAngle(face); }

void Fabric::SetTextureAngleOf(int face, float degrees)
{
    // The angle is stored first, because ApplyToPatterns then hands the meshes the materials that
    // hold it.
    SetFaceTextureAngle(face, degrees);
    ApplyToPatterns();
}

float Fabric::TextureSideOf(int face, bool height) const
{
    const Vector2 size = const_cast<Fabric*>(this)->GetFaceTextureSize(face);
    // Sizes are stored in millimetres and converted only here and in SetTextureSideOf, at the
    // border to the display.
    return gLibrary.ToDisplayUnit(height ? size.y : size.x);
}

void Fabric::SetTextureSideOf(int face, bool height, float value)
{
    const float mm = gLibrary.FromDisplayUnit(value);
    const Vector2 size = GetFaceTextureSize(face);
    const float own = height ? size.y : size.x;
    // With a locked ratio and a size of 100 by 50, setting the width to 200 gives 200 / 100 * 50 =
    // 100 for the height. A current side of zero has no ratio to keep, so then only the side asked
    // for changes.
    if (GetFaceFlag(face) && own != 0.0f) {
        // The other side follows by the ratio of the two (in millimetres).
        const float other = mm / own * (height ? size.x : size.y);
        SetFaceTextureSize(face, height ? Vector2(other, mm) : Vector2(mm, other));
    } else if (height) {
        SetFaceTextureHeight(face, mm);
    } else {
        SetFaceTextureWidth(face, mm);
    }
    ApplyToPatterns();
}

bool Fabric::TextureLockOf(int face) const { return const_cast<Fabric*>(this)->GetFaceFlag(face); }

float Fabric::GetFaceTextureAngle(int face)
{
    const Texture* t = FaceTexture(face);
    return t ? t->angle : 0.0f;
}

void Fabric::SetFaceTextureAngle(int face, float degrees)
{
    // The stored angle is the reduced one, so reading it back may give a different number from the
    // one passed in.
    if (Texture* t = FaceTexture(face)) t->angle = Texture::ReduceAngle(degrees);
}

void Fabric::SetFabricName(QString fabricName)
{
    name = fabricName;
    UpdateFaceMaterialNames();
    if (MainFrameBase* frame = MainFrame()) frame->RefreshFabricName(this);
}

void Fabric::SetPhysicalProperty(PatternPhysicalProperty property)
{
    // Goes through the setters so that each value also reaches simulated patterns. The record
    // readers assign the whole property block directly and push nothing.
    presetName = property.presetName;
    SetDensity(property.density);
    SetStretchWeft(property.stretchWeft);
    SetStretchWarp(property.stretchWarp);
    SetShear(property.shear);
    SetBendingWeft(property.bendingWeft);
    SetBendingWarp(property.bendingWarp);
    SetBucklingRatioWeft(property.bucklingRatioWeft);
    SetBucklingRatioWarp(property.bucklingRatioWarp);
    SetInternalDamping(property.internalDamping);
    SetFriction(property.friction);
    SetBucklingStiffnessWeft(property.bucklingStiffnessWeft);
    SetBucklingStiffnessWarp(property.bucklingStiffnessWarp);
}

int Fabric::GetPhysicalPresetIndex() const { return gLibrary.FindPhysicalPresetIndexByName(presetName); }

void Fabric::SetPhysicalPreset(int index)
{
    const std::vector<PatternPhysicalProperty>& presets = gLibrary.physicalPropertyPresets;
    if (presets.empty()) return;
    // An index outside the list takes the first preset: with five presets, both -1 and 5 give
    // preset 0.
    const size_t at = index >= 0 && size_t(index) < presets.size() ? size_t(index) : 0;
    SetPhysicalProperty(presets[at]);
}

QStringList Fabric::GetPhysicalPresetNames() const
{
    QStringList names;
    for (const PatternPhysicalProperty& preset : gLibrary.physicalPropertyPresets) names << preset.presetName;
    return names;
}

bool Fabric::GetFaceFlag(int face)
{
    // GetMaterial returns the base type, but front, back and side all hold FaceMaterial, so the
    // cast is valid. A back without its own material reports the front's lock.
    auto* material = static_cast<FaceMaterial*>(GetMaterial(face));
    return material && material->LockAspectRatio;
}

void Fabric::SetFaceFlag(int face, bool keepRatio)
{
    if (auto* material = static_cast<FaceMaterial*>(GetMaterial(face))) material->LockAspectRatio = keepRatio;
}

FaceMaterial* Fabric::SetSeparateFace(bool separate, int face)
{
    // The answer is null both for a refused call and when the face is merged back into the front,
    // so null alone does not mean failure.
    if ((face != 1 && face != 2) || !front) {
        ST_ASSERT(false);
        return nullptr;
    }
    FaceMaterial*& stored = face == 1 ? back : side;
    (face == 1 ? separateBack : separateSide) = separate;
    FaceMaterial* made = nullptr;
    if (separate) {
        // The new face starts as a copy of the front, so separating it starts from the front's
        // look until the face is edited.
        made = new FaceMaterial;
        made->CopyFrom(front, false);
        // Taken before the old one goes, in case they are one.
        ++made->referenceCount;
    }
    // The old face only loses this fabric's reference here; other holders keep it, and nothing is
    // deleted at this point.
    if (stored) stored->MinusRefer();
    stored = made;
    UpdateFaceMaterialNames();
    return made;
}

void Fabric::ToggleSeparateFace(int face)
{
    if (face != 1 && face != 2) {
        ST_ASSERT(false);
        return;
    }
    bool& flag = face == 1 ? separateBack : separateSide;
    // Only the flag turns; no face is made or released. Use SetSeparateFace when the material has
    // to follow.
    flag = !flag;
}

void Fabric::CollectFaceMaterials(std::vector<FaceMaterial*>& fronts, std::vector<FaceMaterial*>& backs,
                                  std::vector<FaceMaterial*>& sides) const
{
    // One entry goes into each list even when a back or side is null. Lists that start at equal
    // length therefore stay aligned, with entry i of all three from the same fabric.
    fronts.push_back(front);
    backs.push_back(back);
    sides.push_back(side);
}

void Fabric::SetOpacity(int percent)
{
    if (!front) {
        ST_ASSERT(false);
        return;
    }
    // The percent is stored without limits. Back and side are set only when separate, since the
    // fallback would just write the front again.
    const float value = float(percent) * 0.01f;
    front->diffuse.a = value;
    if (separateBack) GetMaterial(1)->diffuse.a = value;
    if (separateSide) GetMaterial(2)->diffuse.a = value;
}

float Fabric::GetOpacity() const
{
    if (!front) {
        ST_ASSERT(false);
        return 0.0f;
    }
    return front->diffuse.a;
}

// Rounded: 30 percent is stored as 0.29999998 and must read 30 again.
int Fabric::GetOpacityPercent() const { return int(std::lround(GetOpacity() * 100.0f)); }

// The pushes of the physical setters go through the patterns, which skip
// themselves when they are not simulated.
void Fabric::PushToPatterns(float value, void (Pattern::*push)(float, GarmentLink*))
{
    // Without a garment that has simulation data, the field the setter stored is the only change.
    // Patterns pick up such values later, if at all, not from here.
    GarmentLink* current = CurrentGarment();
    if (!current || !current->HasSimulationData()) return;
    // Straight over the editor's patterns, nothing collected: a slider drag
    // pushes on every mouse move.
    EditingState* editor = Editing();
    if (!editor) return;
    for (Pattern* p : editor->EditedPatterns())
        if (p && p->GetFabric() == this) (p->*push)(value, nullptr);
}

// Each use makes one setter: Density gives SetDensity, which stores density and then calls
// Pattern::ApplyDensity. The field is written before the push, so a pattern that looks at the
// fabric meanwhile finds the new value.
#define VST_FABRIC_SETTER(Name, field)                                                     \
    void Fabric::Set##Name(float value)                                                    \
    {                                                                                      \
        field = value;                                                                     \
        PushToPatterns(value, &Pattern::Apply##Name);                                      \
    }

VST_FABRIC_SETTER(Density, density)
VST_FABRIC_SETTER(StretchWeft, stretchWeft)
VST_FABRIC_SETTER(StretchWarp, stretchWarp)
VST_FABRIC_SETTER(Shear, shear)
VST_FABRIC_SETTER(BendingWeft, bendingWeft)
VST_FABRIC_SETTER(BendingWarp, bendingWarp)
VST_FABRIC_SETTER(BucklingRatioWeft, bucklingRatioWeft)
VST_FABRIC_SETTER(BucklingRatioWarp, bucklingRatioWarp)
VST_FABRIC_SETTER(InternalDamping, internalDamping)
VST_FABRIC_SETTER(Friction, friction)
VST_FABRIC_SETTER(BucklingStiffnessWeft, bucklingStiffnessWeft)
VST_FABRIC_SETTER(BucklingStiffnessWarp, bucklingStiffnessWarp)

#undef VST_FABRIC_SETTER

void Fabric::PushLegacyPressure()
{
    // This push does not ask for simulation data, unlike PushToPatterns. The value it hands out as
    // pressure is read from fabric files up to version 1 and garment files up to version 206.
    std::vector<Pattern*> patterns;
    CollectPatternsUsing(patterns);
    for (Pattern* p : patterns) p->SetPressure(legacyValue);
}

void Fabric::CopyFrom(const Fabric& source, bool assign)
{
    // Flags, faces and physical values are taken over; name, file path and state marks stay the
    // fabric's own.
    separateBack = source.separateBack;
    separateSide = source.separateSide;
    CopyFaceMaterialsFrom(&source, assign);
    SetPhysicalProperty(source.GetPhysicalProperty());
}

void Fabric::ResetToDefault()
{
    // The braces matter: with parentheses the line would declare a function. The temporary's empty
    // name does no harm because CopyFrom leaves names alone.
    Fabric fresh{QString()};
    CopyFrom(fresh, false);
    ApplyToPatterns();
}

void Fabric::CollectPatternsUsing(std::vector<Pattern*>& out)
{
    // The list is emptied before the editor is looked up, so without an editor the caller gets an
    // empty list, not its old contents.
    out.clear();
    EditingState* editor = Editing();
    if (!editor) return;
    for (Pattern* p : editor->EditedPatterns())
        if (p && p->GetFabric() == this) out.push_back(p);
}

void Fabric::CollectShapesUsing(std::vector<Pattern*>& patterns, std::vector<PrintTexture*>& prints)
{
    patterns.clear();
    prints.clear();
    EditingState* editor = Editing();
    if (!editor) return;
    for (Pattern* p : editor->EditedPatterns()) {
        if (!p) continue;
        // Prints are searched on each pattern, including those made of another fabric, because a
        // print has a fabric of its own.
        if (p->GetFabric() == this) patterns.push_back(p);
        if (!p->printTextures) continue;
        for (PrintTexture* print : *p->printTextures)
            if (print && print->GetFabric() == this) prints.push_back(print);
    }
}

void Fabric::ApplyToPatterns()
{
    std::vector<Pattern*> patterns;
    std::vector<PrintTexture*> prints;
    CollectShapesUsing(patterns, prints);
    // Meshes hold on to the material they were given, so they need the pattern's current one after
    // a face was replaced. Faces without a mesh are skipped, and a print has just face 0.
    for (Pattern* p : patterns)
        for (int face = 0; face < 3; ++face)
            if (MatMesh* mesh = p->GetMatShape(face)) mesh->SetMaterial(p->GetMaterial(face));
    for (PrintTexture* print : prints)
        if (MatMesh* mesh = print->GetMatShape(0)) mesh->SetMaterial(print->GetMaterial(0));
    RedrawBothViews(MainFrame());
}

// ---- Records ----

bool Fabric::Write(FILE* file)
{
    // Refused before the first byte, so a fabric without a front leaves nothing in the file.
    if (!file || !front) return false;
    // A flag without its face would make readers expect a block that is not
    // there.
    const bool withBack = separateBack && back;
    const bool withSide = separateSide && side;
    bool ok = WriteStringToFile(file, name);
    RecordWriter out(file);
    out.WriteBool(withBack);
    out.WriteBool(withSide);
    ok = ok && out.Ok();
    // The order is front, back, side, each as its ratio byte followed by its material. Skipped
    // faces leave no gap: the two flags written above tell the reader which ones follow.
    for (FaceMaterial* face : {front, withBack ? back : nullptr, withSide ? side : nullptr}) {
        if (!face) continue;
        RecordWriter flag(file);
        flag.WriteBool(face->LockAspectRatio);
        ok = flag.Ok() && face->WriteBinary(file) && ok;
    }
    // The physical block is attempted even after an earlier failure; ok only makes sure that the
    // failure is still reported.
    return WritePhysicalProperty(file) && ok;
}

bool Fabric::WritePhysicalProperty(FILE* file) const
{
    // ReadPhysicalBlock takes the name, the number and the first seven floats itself and leaves
    // the last five to ReadBucklingAndFriction, so this order is part of the format. The legacy
    // value is not written.
    if (!file || !WriteStringToFile(file, presetName)) return false;
    RecordWriter out(file);
    out.WriteI32(presetNumber);
    for (float v : {density, stretchWeft, stretchWarp, shear, bendingWeft, bendingWarp,
                    internalDamping, bucklingRatioWeft, bucklingRatioWarp, friction,
                    bucklingStiffnessWeft, bucklingStiffnessWarp})
        out.WriteFloat(v);
    return out.Ok();
}

bool Fabric::ReadFabPhysicalProperty(FILE* file, unsigned version)
{
    // The copy protects the fabric from a block that breaks off, and it supplies the current
    // legacy value when the file has none.
    PatternPhysicalProperty p = GetPhysicalProperty();
    if (!file || !ReadFabPhysicalBlock(file, version, p)) return false;
    static_cast<PatternPhysicalProperty&>(*this) = p;
    return true;
}

bool Fabric::ReadGarmentPhysicalProperty(FILE* file, unsigned version)
{
    // Works like ReadFabPhysicalProperty, with the version gates of garment files.
    PatternPhysicalProperty p = GetPhysicalProperty();
    if (!file || !ReadGarmentPhysicalBlock(file, version, p)) return false;
    static_cast<PatternPhysicalProperty&>(*this) = p;
    return true;
}

bool Fabric::ReadFabRecord(FILE* file, const QString& textureFolder, unsigned version, bool oldWriter)
{
    if (!file) return false;
    RecordReader in(file);
    QString recordName; // the fabric keeps its own name
    RecordFlags flags;
    // Version 2 has the front's ratio byte and no back or side, version 3 one byte for both, and
    // version 4 and later a byte for each.
    const int flagForm = version <= 2 ? 1 : (version == 3 ? 2 : 3);
    if (!ReadStringFromFile(file, recordName) || !ReadFlags(in, flagForm, flags)) return false;
    StagedFaces faces;
    if (!faces.ReadFaceMaterials(file, textureFolder, version, true, flags.back, flags.side))
        return false;
    // The oldest forms store the ratio byte ahead of the faces, so it waits in flags until the
    // staged front exists.
    if (version <= 2) faces.front->LockAspectRatio = flags.frontFlag;
    PatternPhysicalProperty p = GetPhysicalProperty();
    if (!ReadFabPhysicalBlock(file, version, p)) return false;
    float w = 0.0f, h = 0.0f, a = 0.0f;
    if (version <= 2 && !(in.ReadFloat(w) && in.ReadFloat(h) && in.ReadFloat(a))) return false;

    // The last read that can fail is behind us. From here the fabric changes, and no later step
    // returns false, so it cannot be left half updated.
    separateBack = flags.back;
    separateSide = flags.side;
    faces.HandTo(*this);
    // The records carry no material names: the faces are named after the
    // fabric, as everywhere else (an exported MTL names them so).
    UpdateFaceMaterialNames();
    static_cast<PatternPhysicalProperty&>(*this) = p;
    if (version <= 2) {
        // Old writers could leave a size of (almost) nothing: the picture's
        // own size stands in for it.
        if (w == 0.0f || h == 0.0f || (oldWriter && (w < 1e-8f || h < 1e-8f))) {
            // A zero on one side discards both sides and the angle, so 0 by 50 also takes the
            // picture's size. A tiny value such as 1e-9 is treated as zero only for files of an
            // old writer.
            w = h = 1.0f;
            if (const Texture* t = front->FindTextureByType(TextureTypeDiffuse)) t->GetPhysicalSize(w, h);
            a = 0.0f;
        }
        SetFaceTextureSize(0, Vector2(w, h));
        SetFaceTextureAngle(0, a);
        ApplyToPatterns();
    }
    // The browser's picture follows the faces just read.
    UpdateThumbnail();
    return true;
}

bool Fabric::ReadGarmentRecord(FILE* file, const QString& textureFolder, unsigned version)
{
    if (!file) return false;
    RecordReader in(file);
    QString recordName;
    RecordFlags flags;
    // Records before 202 have neither name nor flags and start directly with the faces. After
    // that, 216 has the front's ratio byte, 218 one byte for both faces, and 220 a byte for each.
    if (version >= 202) {
        const int flagForm = version < 217 ? 1 : (version < 220 ? 2 : 3);
        if (!ReadStringFromFile(file, recordName) || !ReadFlags(in, flagForm, flags)) return false;
    }
    StagedFaces faces;
    if (!faces.ReadFaceMaterials(file, textureFolder, version, false, flags.back, flags.side))
        return false;
    if (version >= 202 && version < 217) faces.front->LockAspectRatio = flags.frontFlag;
    PatternPhysicalProperty p = GetPhysicalProperty();
    if (!ReadGarmentPhysicalBlock(file, version, p)) return false;
    // Only versions 206 to 216 put the front's texture size and angle after the physical block, so
    // reading them elsewhere would eat into the next record.
    const bool withTransform = version >= 206 && version <= 216;
    float w = 0.0f, h = 0.0f, a = 0.0f;
    if (withTransform && !(in.ReadFloat(w) && in.ReadFloat(h) && in.ReadFloat(a))) return false;

    // This has to come after all reads and before the assignments: it resets the name and both
    // separate flags, which are then set from the record. Run earlier, it would alter the fabric
    // even when the read fails.
    InitDefaults();
    if (version >= 202) name = recordName;
    separateBack = flags.back;
    separateSide = flags.side;
    faces.HandTo(*this);
    // The records carry no material names; left to the materials' own
    // "Material<id>", an OBJ export after a reopen named them so.
    UpdateFaceMaterialNames();
    static_cast<PatternPhysicalProperty&>(*this) = p;
    if (withTransform) {
        SetFaceTextureSize(0, Vector2(w, h));
        SetFaceTextureAngle(0, a);
        ApplyToPatterns();
    }
    // The browser's picture follows the faces just read.
    UpdateThumbnail();
    return true;
}

// ---- Fabric files ----

bool Fabric::SaveZfab(const QString& path)
{
    // The record inside the archive needs the "fab" extension, because LoadZfab finds it by that:
    // "denim.zfab" becomes "denim.fab", and a plain "denim" gets it appended.
    QString recordName = GetFileName(path);
    recordName = recordName.contains('.') ? ReplaceFileExtension(recordName, "fab") : recordName + ".fab";
    const QString recordPath = MakeUniqueTempFilePath(recordName);
    const QString workFolder = GetFolderWithSlash(recordPath);
    // Deletes the whole folder that holds the record, so that folder must belong to this save
    // alone. Each way out after this point has to call it.
    auto cleanUp = [&workFolder]() { DeleteFolderRecursively(workFolder); };

    FILE* out = std::fopen(QFile::encodeName(recordPath).constData(), "wb");
    if (!out) {
        cleanUp();
        return false;
    }
    RecordWriter version(out);
    version.WriteU32(kFabFileVersion);
    bool ok = version.Ok() && Write(out);
    // fclose stands first so the file is closed even after a failed write. Its result counts too,
    // since buffered bytes may fail to reach the disk only then.
    ok = std::fclose(out) == 0 && ok;
    if (!ok) {
        cleanUp();
        return false;
    }

    // Sets keep a picture shared by several faces from being packed twice. A picture whose file no
    // longer exists is left out, and the save goes on without it.
    std::set<QString> members{recordPath};
    std::set<Image*> images;
    CollectTextureImages(images);
    for (const Image* image : images)
        if (image && QFileInfo(image->filePath).isFile()) members.insert(image->filePath);
    // The archive is built beside the record, so a failure leaves the target
    // as it was.
    const QString zipPath = workFolder + "payload.zip";
    if (!CreateZipArchive(zipPath, members)) {
        cleanUp();
        return false;
    }

    bool saved = false;
    {
        // The block ends the container's life before the temporary folder with its payload is
        // deleted.
        FileContainer container(path, StorageWholeFile, FileKindFab, QStringLiteral("w"));
        const Texture* colour = front ? front->FindTextureByType(TextureTypeDiffuse) : nullptr;
        const Vector3 tint = front ? front->color : Vector3(1.0f, 1.0f, 1.0f);
        QPixmap* thumbnail = gLibrary.MakeFabricThumbnail(
            colour ? colour->GetFilePath() : QString(), tint,
            colour && colour->image && colour->image->colourChanged);
        // The container takes ownership of the pixmap, and the plain one stands in when the
        // library could not make a picture.
        if (!thumbnail) thumbnail = MakePlainThumbnail(tint);
        container.thumbnail.reset(thumbnail);
        saved = container.TakePayloadFromFile(zipPath) && container.Save();
    }
    cleanUp();
    // A failed save leaves the previous file as it was.
    if (!saved) return false;
    gLibrary.fabricFile.SetFilePath(path);
    return true;
}

bool Fabric::LoadZfab(const QString& path)
{
    // The view timer stands still during the load, so each return below this point must start it
    // again; fail does so for the error paths.
    MainFrameBase* frame = MainFrame();
    if (!frame) return false;
    frame->ResetAndStopViewTimer();

    std::unique_ptr<FileContainer> container;
    FILE* stream = nullptr;
    bool ownStream = false;
    bool oldWriter = false;
    QString textureFolder;
    // Temporary folders of this load, removed again when it fails.
    QStringList workFolders;
    auto closeStream = [&]() {
        // A stream that came from the container is not closed here, only one opened by this
        // function. The container goes last, because the stream may belong to it.
        if (ownStream && stream) std::fclose(stream);
        stream = nullptr;
        container.reset();
    };
    // Files are closed before their folders are deleted. It returns false so that callers can end
    // with it, and it shows a message only for damaged content, not for a file that merely could
    // not be opened.
    auto fail = [&](bool corrupted) {
        closeStream();
        for (const QString& folder : workFolders) DeleteFolderRecursively(folder);
        if (corrupted) ShowMessageBox(Tr("Failed to load - corrupted File."));
        frame->ResetAndStartViewTimer();
        return false;
    };

    const QString extension = GetFileExtension(path).toLower();
    if (extension == QLatin1String("fab")) {
        container = std::make_unique<FileContainer>(path, StorageStream, FileKindFab, QStringLiteral("r"));
        // A file with a container header gives its payload as the stream; one without is a bare
        // record and is read from its first byte. Textures are looked up beside the file in both
        // cases.
        if (container->HasKindId()) {
            if (!container->GetPayloadFile(&stream)) return fail(true);
        } else {
            container.reset();
            stream = std::fopen(QFile::encodeName(path).constData(), "rb");
            ownStream = true;
        }
        GetDirectoryWithSlash(path, textureFolder);
    } else if (extension == QLatin1String("zfab")) {
        QString readPath = path;
        // When a copy was made, the rest of the load works on it and its folder joins the list to
        // remove on failure.
        if (MakeAccessibleCopy(path, readPath)) workFolders << GetFolderWithSlash(readPath);
        container = std::make_unique<FileContainer>(readPath, StorageWholeFile, FileKindZfab,
                                                    QStringLiteral("r"));
        QString archive = readPath;
        bool ownFolder = false;
        // The payload is written out as a file of its own, since the archive functions work on
        // paths. Without a header the file itself is taken as the archive.
        if (container->HasKindId()) {
            QByteArray payload;
            if (!container->headerValid || !container->ReadPayload(payload)) return fail(true);
            archive = MakeUniqueTempFilePath(readPath);
            workFolders << GetFolderWithSlash(archive);
            QFile copy(archive);
            if (!copy.open(QIODevice::ReadWrite | QIODevice::Truncate)) return fail(false);
            // A short write counts as failure, and the copy is closed before anything opens it by
            // its path again.
            const bool written = copy.write(payload) == payload.size();
            copy.close();
            if (!written) return fail(false);
            ownFolder = true;
        }
        QString recordPath;
        uint64_t entryCount = 0;
        const ZipProbe probe = ProbeZipArchive(archive, entryCount);
        if (probe == ZipProbe::Damaged) return fail(true);
        if (probe == ZipProbe::Zip) {
            if (entryCount == 0) return fail(false);
            QStringList entries;
            QString folder;
            const bool extracted = ExtractZipEntries(archive, entries, folder, !ownFolder);
            // The extraction folder is listed before the result is checked, so a partly unpacked
            // archive is removed as well.
            if (!ownFolder && !folder.isEmpty()) workFolders << folder;
            // Refused names or damaged entries: the archive is not read at all.
            if (!extracted) return fail(true);
            if (entries.isEmpty()) return fail(false);
            for (const QString& entry : entries) {
                // The first entry with this extension, in either letter case, is taken as the
                // record. If there is none, recordPath stays empty and the load fails below.
                if (GetFileExtension(entry).compare(QLatin1String("fab"), Qt::CaseInsensitive) == 0) {
                    recordPath = entry;
                    break;
                }
            }
            textureFolder = folder;
        } else {
            recordPath = archive;
            GetDirectoryWithSlash(archive, textureFolder);
        }
        if (recordPath.isEmpty()) return fail(false);
        ResolveFilePath(recordPath);
        const int32_t* v = container->programVersion;
        // All three parts must be below their limits: 1, 2, 13 counts as old, while 1, 2, 14 does
        // not. ReadFabRecord looks at this only for records up to version 2.
        oldWriter = v[0] < 2 && v[1] < 3 && v[2] < 14;
        stream = std::fopen(QFile::encodeName(recordPath).constData(), "rb");
        ownStream = true;
    }
    // An extension that is neither of the two also ends here, because no branch opened a stream
    // for it.
    if (!stream) return fail(false);

    uint32_t version = 0;
    if (!RecordReader(stream).ReadU32(version)) return fail(true);
    // This case has a message of its own, so it repeats the clean-up steps instead of calling
    // fail.
    if (version > kFabFileVersion) {
        ShowMessageBox(Tr("Failed to load because this file was created in a higher version."));
        closeStream();
        for (const QString& folder : workFolders) DeleteFolderRecursively(folder);
        frame->ResetAndStartViewTimer();
        return false;
    }
    if (!ReadFabRecord(stream, textureFolder, version, oldWriter)) return fail(true);
    // The paths are set only after a complete read. The temporary folders stay after success,
    // because the images just read may refer to files in them and SaveZfab packs pictures from
    // those paths.
    filePath = path;
    gLibrary.fabricFile.SetFilePath(path);
    closeStream();
    frame->ResetAndStartViewTimer();
    return true;
}

void DeleteUnlistedFabric(Fabric* fabric)
{
    if (!fabric) return;
    // The fabric's references are given up first; a face that something else still holds survives
    // the fabric. No pattern or print may use the fabric any more when this is called.
    DiscardFace(fabric->front);
    DiscardFace(fabric->back);
    DiscardFace(fabric->side);
    delete fabric;
}

void FabricLibrary::MarkFabricsInUse()
{
    // All marks are cleared before any is set, so a fabric dropped since the last call loses its
    // mark. Use in either the editor's patterns or the garment's is enough; prints are not looked
    // at.
    for (Fabric* f : elements)
        if (f) f->SetFlagDValue(false);
    auto mark = [](const PatternList& patterns) {
        for (Pattern* p : patterns)
            if (p)
                if (Fabric* f = p->GetFabric()) f->SetFlagDValue(true);
    };
    if (EditingState* editor = Editing()) mark(editor->EditedPatterns());
    if (GarmentLink* garment = CurrentGarment()) mark(garment->Patterns());
}

namespace {
// Constant-initialised, so the store may install its lookup from its own
// static constructor whatever the order of initialisation.
FabricLibrary* (*installedFabrics)() = nullptr;
} // namespace

// Passing null makes DocumentFabrics answer null, just as it does before the first call.
void SetFabricLibraryLookup(FabricLibrary* (*lookup)()) { installedFabrics = lookup; }

FabricLibrary* DocumentFabrics() { return installedFabrics ? installedFabrics() : nullptr; }

int FabricLibrary::IndexOf(const Fabric* fabric) const
{
    // A print's or button's private fabric is never listed: asking for it
    // is no fault, and must not end the program.
    for (size_t i = 0; i < elements.size(); ++i)
        if (elements[i] == fabric) return int(i);
    return -1;
}

void FabricLibrary::CollectSelected(std::vector<Fabric*>& out) const
{
    // Appends to the list without emptying it, so callers can gather from several sources but must
    // pass an empty one for a fresh result.
    for (Fabric* f : elements)
        if (f && f->GetFlagA() && f->IsSelected()) out.push_back(f);
}

} // namespace Sartorine
