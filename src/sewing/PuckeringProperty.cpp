/*
 * Keeps the settings of one puckering together with the FaceMaterial that shows it, on which it
 * holds a counted reference. The settings form one PuckeringValues block that is reset, copied and
 * read as a whole. The texture member only points at the material's diffuse texture, so it is
 * looked up again after a copy, a texture change or a read. Setters store their value and then
 * call GenerateTexture, which redraws the picture only while the main window's switch is on. Write
 * and Read must keep the same field order.
 */
#include "sewing/PuckeringProperty.h"

#include "core/Failure.h"
#include "core/RecordStream.h"
#include "core/Utility.h"
#include "core/frame/MainFrameBase.h"
#include "graphics/ResourceLibrary.h"
#include "graphics/Texture.h"
#include "sewing/FaceMaterial.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace Sartorine {

namespace {

// The main window's switch of the sewing-style extras.
constexpr int kPuckeringPicturesSwitch = 37;

QString PuckeringTr(const char* text)
{
    return QCoreApplication::translate("PuckeringProperty", text);
}

// Looked up by position: five inner pictures, then five seam pictures, each group in the order of
// GetPresetLabels after "None". A new fabric needs an entry in both groups and changes to the
// limits and the offset in GetPresetTexturePath.
const char* const kSeamLinePictures[] = {
    "Model/Cloth/NormalMap/inner_puckering/cotton_inner_puckering.jpg",
    "Model/Cloth/NormalMap/inner_puckering/jean_inner_puckering.jpg",
    "Model/Cloth/NormalMap/inner_puckering/leather_inner_puckering.jpg",
    "Model/Cloth/NormalMap/inner_puckering/wind_inner_puckering.jpg",
    "Model/Cloth/NormalMap/inner_puckering/polypdding_inner_puckering.jpg",
    "Model/Cloth/NormalMap/seam_puckering/cotton_seam_puckering.jpg",
    "Model/Cloth/NormalMap/seam_puckering/jean_seam_puckering.jpg",
    "Model/Cloth/NormalMap/seam_puckering/leather_seam_puckering.jpg",
    "Model/Cloth/NormalMap/seam_puckering/wind_seam_puckering.jpg",
    "Model/Cloth/NormalMap/seam_puckering/polypdding_seam_puckering.jpg",
};

} // namespace

PuckeringProperty::PuckeringProperty(const QString& path)
{
    InitDefaults();
    SetSourceTexture(path);
}

PuckeringProperty::PuckeringProperty(const PuckeringProperty& other) : Element()
{
    // Must come before SetSourceTexture, which releases whatever material points to. The material
    // made there is then filled by CopyFrom.
    InitDefaults();
    SetSourceTexture(QString());
    CopyFrom(other);
}

PuckeringProperty& PuckeringProperty::operator=(const PuckeringProperty& other)
{
    CopyFrom(other);
    return *this;
}

PuckeringProperty::~PuckeringProperty() { Reset(); }

// Drops the material pointer without giving back its reference, so this is for constructors only;
// Reset is the one that releases.
void PuckeringProperty::InitDefaults()
{
    Values() = PuckeringValues();
    material = nullptr;
    texture = nullptr;
    bandOffset = 0.0f;
    bandWidth = 40.0f;
    enabled = true;
}

// Gives back the reference taken where the material was made. The pointer is nulled, so a second
// call does nothing.
void PuckeringProperty::ReleaseMaterial()
{
    if (material) material->MinusRefer();
    material = nullptr;
}

void PuckeringProperty::Reset()
{
    // The band goes to zero width here, not to the 40 that InitDefaults gives.
    Values() = PuckeringValues();
    bandOffset = bandWidth = 0.0f;
    ReleaseMaterial();
}

// Starts from a new material each time, so nothing of the former one carries over. An empty path
// leaves the material without a diffuse texture.
void PuckeringProperty::SetSourceTexture(const QString& path)
{
    texturePath = path;
    ReleaseMaterial();
    material = new FaceMaterial;
    ++material->referenceCount;
    texture = path.isEmpty() ? nullptr : Resources().AddTextureFromFile(path, QString());
    if (texture) {
        // The type is set before the texture is added, because later lookups in the material go by
        // type.
        texture->type = TextureTypeDiffuse;
        material->AddOrReplaceTexture(texture);
    }
    sourcePath = path;
}

// Each property keeps a material object of its own and copies the other's content into it, so
// editing one does not replace the other's material pointer. Copying onto itself only refreshes
// the texture pointer.
void PuckeringProperty::CopyFrom(const PuckeringProperty& o)
{
    if (&o != this) {
        Values() = o;
        if (!material) {
            material = new FaceMaterial;
            ++material->referenceCount;
        }
        material->CopyFrom(o.material, true);
    }
    texture = material ? material->FindTextureByType(TextureTypeDiffuse) : nullptr;
}

bool PuckeringProperty::IsEqual(const PuckeringProperty& o) const
{
    if (texturePath != o.texturePath || lineCount != o.lineCount || !(lineDistance == o.lineDistance) ||
        sourcePath != o.sourcePath || face != o.face || side != o.side ||
        fabricPreset != o.fabricPreset || intensity != o.intensity || width != o.width ||
        height != o.height || lockAspectRatio != o.lockAspectRatio)
        return false;
    // Two missing materials count as equal so far; a single missing one makes the properties
    // differ.
    if (!material || !o.material) {
        if (material || o.material) return false;
    } else if (!material->IsEqual(*o.material)) {
        return false;
    }
    const Texture* a = material ? material->FindTextureByType(TextureTypeDiffuse) : nullptr;
    const Texture* b = o.material ? o.material->FindTextureByType(TextureTypeDiffuse) : nullptr;
    // Two materials without a diffuse texture are equal, one with and one without are not.
    if (!a || !b) return !a && !b;
    // A shared image settles it; otherwise the file and the type decide, so the same picture
    // loaded twice still compares equal.
    if (a->image && a->image == b->image) return true;
    return SameTextureFile(a->GetFilePath(), b->GetFilePath()) && a->type == b->type;
}

void PuckeringProperty::GenerateTexture()
{
    // Shipped, the main window's switch of the sewing-style extras is off,
    // and with it the puckering pictures: the material keeps its source.
    MainFrameBase* frame = MainFrame();
    if (!frame || !frame->IsFeatureSwitchOn(kPuckeringPicturesSwitch)) return;
    // Stitch puckering also depends on the number of lines, their distance and the side; the seam
    // allowance kind uses only size and intensity.
    if (kind == KindPuckeringProperty) {
        if (material)
            material->ApplyStitchPuckeringImage(texturePath, width, height, intensity, lineCount,
                                                lineDistance, side);
    } else if (kind == KindSeamAllowancePuckering) {
        if (material) material->ApplySeamPuckeringImage(texturePath, width, height, intensity);
    } else {
        stAssert(false, "PuckeringProperty", 330);
    }
}

// fabricPreset counts from 1, and 0 means no preset. For example 3 gives n = 2: the inner leather
// picture for KindPuckeringProperty, and entry 5 + 2 = 7, the seam leather picture, for the other
// kind. Values past the kind's range give an empty path.
QString PuckeringProperty::GetPresetTexturePath() const
{
    if (fabricPreset <= 0) return QString();
    const int n = fabricPreset - 1;
    if (kind == KindPuckeringProperty) {
        if (n >= 10) return QString();
        return GetApplicationFolder() + kSeamLinePictures[n];
    }
    if (n >= 5) return QString();
    return GetApplicationFolder() + kSeamLinePictures[5 + n];
}

// The value is stored first because GenerateTexture reads it from the member; the same holds for
// the width and height setters.
void PuckeringProperty::SetIntensity(int v)
{
    intensity = v;
    GenerateTexture();
}

void PuckeringProperty::SetWidth(int v)
{
    width = v;
    GenerateTexture();
}

void PuckeringProperty::SetHeight(int v)
{
    height = v;
    GenerateTexture();
}

void PuckeringProperty::SetTexture(Texture* t)
{
    if (material) {
        material->AddOrReplaceTexture(t);
        // Asked back from the material rather than set to t, so the member shows what the material
        // really holds as its diffuse texture.
        texture = material->FindTextureByType(TextureTypeDiffuse);
    }
    GenerateTexture();
}

Texture* PuckeringProperty::GetTexture() const
{
    return material ? material->FindTextureByType(TextureTypeDiffuse) : nullptr;
}

QStringList PuckeringProperty::GetSideLabels() const
{
    if (kind != KindPuckeringProperty) return {};
    QStringList labels{PuckeringTr("Both"), PuckeringTr("Seam Side"), PuckeringTr("Opposite Side")};
    // Inside and outside are offered only with several lines: one line gives three labels, two
    // lines give five.
    if (lineCount > 1) labels << PuckeringTr("Inside") << PuckeringTr("Outside");
    return labels;
}

// A label's position is its fabricPreset value, with "None" at 0, so the order is tied to the
// picture table.
QStringList PuckeringProperty::GetPresetLabels()
{
    return {PuckeringTr("None"),    PuckeringTr("Cotton"),      PuckeringTr("Denim"),
            PuckeringTr("Leather"), PuckeringTr("Windbreaker"), PuckeringTr("Polyester (Padding)")};
}

bool PuckeringProperty::Write(FILE* file) const
{
    if (!file) return false;
    RecordWriter out(file);
    bool ok = WriteStringToFile(file, texturePath);
    out.WriteI32(lineCount);
    out.WriteFloat(lineDistance);
    // The call stands before "&& ok" so that the string is written even after an earlier failure;
    // the failure itself is kept.
    ok = WriteStringToFile(file, sourcePath) && ok;
    out.WriteI32(fabricPreset);
    out.WriteI32(side);
    out.WriteI32(face);
    out.WriteI32(intensity);
    out.WriteI32(width);
    out.WriteI32(height);
    // The flag is stored as a float, and Read takes exactly 1.0 as locked.
    out.WriteFloat(lockAspectRatio ? 1.0f : 0.0f);
    if (material) {
        out.WriteBool(material->LockAspectRatio);
        ok = material->WriteBinary(file) && ok;
    }
    return ok && out.Ok();
}

bool PuckeringProperty::Read(FILE* file, const QString& folder, unsigned version)
{
    if (!file) return false;
    RecordReader in(file);
    // Fields are read into a copy, so a file that breaks off leaves the current settings as they
    // were. Fields that an older version lacks keep their present value.
    PuckeringValues read = Values();
    float lock = 0.0f;
    if (!ReadStringFromFile(file, read.texturePath)) return false;
    if (!(in.ReadI32(read.lineCount) && in.ReadFloat(read.lineDistance))) return false;
    if (!ReadStringFromFile(file, read.sourcePath)) return false;
    // These two fields came in at different versions: data of version 233 has neither, 235 has
    // fabricPreset but no side. A further field needs a gate of its own in the same way.
    if (version >= 234 && !in.ReadI32(read.fabricPreset)) return false;
    if (version >= 236 && !in.ReadI32(read.side)) return false;
    if (!(in.ReadI32(read.face) && in.ReadI32(read.intensity) && in.ReadI32(read.width) &&
          in.ReadI32(read.height) && in.ReadFloat(lock)))
        return false;
    if (material && !material->Read(file, folder, version)) return false;
    read.lockAspectRatio = lock == 1.0f;
    Values() = read;
    // Reading the material may have changed its textures, so the old pointer must not be used any
    // more.
    texture = material ? material->FindTextureByType(TextureTypeDiffuse) : nullptr;
    return true;
}

} // namespace Sartorine
