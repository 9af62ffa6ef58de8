#include "sewing/PuckeringProperty.h"

#include "core/Failure.h"
#include "core/RecordStream.h"
#include "core/Utility.h"
#include "graphics/Texture.h"
#include "document/Library.h"
#include "sewing/FaceMaterial.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace Sartorine {

namespace {

QString Tr(const char* text) { return QCoreApplication::translate("PuckeringProperty", text); }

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

void PuckeringProperty::InitDefaults()
{
    texturePath.clear();
    lineCount = 0;
    lineDistance = 0.0f;
    sourcePath.clear();
    face = 1;
    side = 0;
    fabricPreset = 0;
    intensity = width = height = 0;
    lockAspectRatio = false;
    material = nullptr;
    texture = nullptr;
    bandOffset = 0.0f;
    bandWidth = 40.0f;
    enabled = true;
}

void PuckeringProperty::ReleaseMaterial()
{
    if (material) material->MinusRefer();
    material = nullptr;
}

void PuckeringProperty::Reset()
{
    texturePath.clear();
    sourcePath.clear();
    lineCount = 0;
    lineDistance = 0.0f;
    face = 1;
    side = fabricPreset = intensity = width = height = 0;
    lockAspectRatio = false;
    bandOffset = bandWidth = 0.0f;
    ReleaseMaterial();
}

void PuckeringProperty::SetSourceTexture(const QString& path)
{
    texturePath = path;
    ReleaseMaterial();
    material = new FaceMaterial;
    ++material->referenceCount;
    texture = path.isEmpty() ? nullptr : gLibrary.AddTextureFromFile(path, QString());
    if (texture) {
        texture->type = TextureTypeDiffuse;
        material->AddOrReplaceTexture(texture);
    }
    sourcePath = path;
}

void PuckeringProperty::CopyFrom(const PuckeringProperty& o)
{
    if (&o != this) {
        texturePath = o.texturePath;
        sourcePath = o.sourcePath;
        lineCount = o.lineCount;
        lineDistance = o.lineDistance;
        face = o.face;
        side = o.side;
        fabricPreset = o.fabricPreset;
        intensity = o.intensity;
        width = o.width;
        height = o.height;
        lockAspectRatio = o.lockAspectRatio;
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
    if (!material || !o.material) {
        if (material || o.material) return false;
    } else if (!material->IsEqual(*o.material)) {
        return false;
    }
    const Texture* a = material ? material->FindTextureByType(TextureTypeDiffuse) : nullptr;
    const Texture* b = o.material ? o.material->FindTextureByType(TextureTypeDiffuse) : nullptr;
    if (!a || !b) return !a && !b;
    if (a->image && a->image == b->image) return true;
    return SameTextureFile(a->GetFilePath(), b->GetFilePath()) && a->type == b->type;
}

void PuckeringProperty::GenerateTexture()
{
    // The main window's switch for the sewing-style extras (37) is off, and
    // with it the generation of puckering pictures: the material keeps its
    // source picture.
}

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
    QStringList labels{Tr("Both"), Tr("Seam Side"), Tr("Opposite Side")};
    if (lineCount > 1) labels << Tr("Inside") << Tr("Outside");
    return labels;
}

QStringList PuckeringProperty::GetPresetLabels()
{
    return {Tr("None"), Tr("Cotton"), Tr("Denim"), Tr("Leather"), Tr("Windbreaker"),
            Tr("Polyester (Padding)")};
}

bool PuckeringProperty::Write(FILE* file) const
{
    if (!file) return false;
    RecordWriter out(file);
    bool ok = WriteStringToFile(file, texturePath);
    out.WriteI32(lineCount);
    out.WriteFloat(lineDistance);
    ok = WriteStringToFile(file, sourcePath) && ok;
    out.WriteI32(fabricPreset);
    out.WriteI32(side);
    out.WriteI32(face);
    out.WriteI32(intensity);
    out.WriteI32(width);
    out.WriteI32(height);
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
    QString picture, source;
    int32_t lines = 0, preset = fabricPreset, sideValue = side, faceValue = 0;
    int32_t intensityValue = 0, widthValue = 0, heightValue = 0;
    float distance = 0.0f, lock = 0.0f;
    if (!ReadStringFromFile(file, picture)) return false;
    if (!(in.ReadI32(lines) && in.ReadFloat(distance))) return false;
    if (!ReadStringFromFile(file, source)) return false;
    if (version >= 234 && !in.ReadI32(preset)) return false;
    if (version >= 236 && !in.ReadI32(sideValue)) return false;
    if (!(in.ReadI32(faceValue) && in.ReadI32(intensityValue) && in.ReadI32(widthValue) &&
          in.ReadI32(heightValue) && in.ReadFloat(lock)))
        return false;
    if (material && !material->Read(file, folder, version)) return false;
    texturePath = picture;
    lineCount = lines;
    lineDistance = distance;
    sourcePath = source;
    fabricPreset = preset;
    side = sideValue;
    face = faceValue;
    intensity = intensityValue;
    width = widthValue;
    height = heightValue;
    lockAspectRatio = lock == 1.0f;
    texture = material ? material->FindTextureByType(TextureTypeDiffuse) : nullptr;
    return true;
}

} // namespace Sartorine
