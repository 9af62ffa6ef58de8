/*
 * Builds, copies, compares and stores the seam allowance settings along with the puckering object
 * the property owns. The plain values move as one block through Values(), while the puckering is a
 * raw pointer made by MakePuckering or CopyFrom and deleted by Reset or Read. Presets come from
 * the library list through ApplyPresetByIndex, or from a file through LoadPreset and Read; both
 * end in CopyFrom. A Read that fails leaves the property as it was. The puckering is null after a
 * move or a Reset, so code that uses it tests for that first.
 */
#include "sewing/SeamAllowanceProperty.h"

#include "core/RecordStream.h"
#include "core/Utility.h"
#include "document/Library.h"
#include "sewing/FaceMaterial.h"
#include "sewing/PresetArchive.h"
#include "sewing/PuckeringProperty.h"

#include <QIcon>

#include <algorithm>
#include <memory>
#include <utility>

namespace Sartorine {

SeamAllowanceProperty::SeamAllowanceProperty()
{
    InitDefaults();
    MakePuckering();
}

// MakePuckering runs before CopyFrom, so the copy ends up with a puckering of its own even when
// other has none.
SeamAllowanceProperty::SeamAllowanceProperty(const SeamAllowanceProperty& other) : Element()
{
    InitDefaults();
    MakePuckering();
    CopyFrom(other);
}

// MakePuckering is not called here: the taken pointer would overwrite the new puckering and leak
// it. other is left with null, so its destructor deletes nothing.
SeamAllowanceProperty::SeamAllowanceProperty(SeamAllowanceProperty&& other) noexcept : Element()
{
    InitDefaults();
    CopyFields(other);
    puckering = std::exchange(other.puckering, nullptr);
}

SeamAllowanceProperty& SeamAllowanceProperty::operator=(const SeamAllowanceProperty& other)
{
    CopyFrom(other);
    return *this;
}

SeamAllowanceProperty::~SeamAllowanceProperty() { Reset(); }

// Overwrites the puckering pointer without deleting it, so it must run only while none is owned,
// as in the constructors; Reset is the one that deletes.
void SeamAllowanceProperty::InitDefaults()
{
    kind = KindSeamAllowanceProperty;
    name = QStringLiteral("None");
    Values() = SeamAllowanceValues();
    puckering = nullptr;
}

void SeamAllowanceProperty::MakePuckering()
{
    puckering = new PuckeringProperty(GetApplicationFolder() +
                                      "Model/Cloth/NormalMap/seam_puckering/cotton_seam_puckering.jpg");
    puckering->kind = KindSeamAllowancePuckering;
}

void SeamAllowanceProperty::Reset()
{
    // An empty name, unlike the "None" of InitDefaults, makes GetTypeIcon return the No_Seam icon
    // instead of an empty pixmap.
    name.clear();
    Values() = SeamAllowanceValues();
    delete puckering;
    puckering = nullptr;
}

void SeamAllowanceProperty::CopyFields(const SeamAllowanceProperty& o)
{
    name = o.name;
    Values() = o;
}

void SeamAllowanceProperty::CopyFrom(const SeamAllowanceProperty& o)
{
    if (&o == this) return;
    CopyFields(o);
    if (o.puckering) {
        if (!puckering) {
            puckering = new PuckeringProperty(QString());
            puckering->kind = KindSeamAllowancePuckering;
        }
        puckering->CopyFrom(*o.puckering);
    }
}

bool SeamAllowanceProperty::IsEqual(const SeamAllowanceProperty& o) const
{
    // The name and the preset row count too, so equal dimensions alone are not enough. Floats must
    // match exactly, and a NaN makes the two differ.
    if (name != o.name || presetIndex != o.presetIndex || face != o.face ||
        faceIndex != o.faceIndex || auxiliaryText != o.auxiliaryText || seamType != o.seamType ||
        !std::equal(std::begin(auxiliaryValues), std::end(auxiliaryValues), o.auxiliaryValues) ||
        !(allowanceWidth == o.allowanceWidth) || !(allowanceThickness == o.allowanceThickness) ||
        shown != o.shown)
        return false;
    if (!puckering || !o.puckering) return !puckering && !o.puckering;
    return puckering->IsEqual(*o.puckering);
}

void SeamAllowanceProperty::ApplyPresetByIndex(int index)
{
    if (index < 0) return;
    const auto& presets = gLibrary.seamAllowancePresets;
    if (presets.empty()) return;
    // The list position is one below the row: with 4 presets, row 4 takes presets[3], while row 5
    // is past the end, becomes row 0 and takes presets[0].
    if (static_cast<size_t>(index) > presets.size()) index = 0;
    CopyFrom(presets[static_cast<size_t>(std::max(index - 1, 0))]);
    // Set after CopyFrom, which has just overwritten it with the preset's own value.
    presetIndex = index;
}

QStringList SeamAllowanceProperty::GetPresetLabels()
{
    QStringList labels;
    for (const SeamAllowanceProperty& p : gLibrary.seamAllowancePresets) labels << p.name;
    return labels;
}

void SeamAllowanceProperty::SetFaceIndex(int i)
{
    faceIndex = i;
    face = i + 1;
    if (puckering) puckering->face = i + 1;
}

void SeamAllowanceProperty::SetSeamTypeRow(int row)
{
    const int32_t value = row == 1 ? 1 : row == 2 ? 3 : 0;
    auxiliaryValues[0] = value;
    seamType = value;
}

QPixmap SeamAllowanceProperty::GetTypeIcon() const
{
    if (name == QLatin1String("None")) return QIcon().pixmap(36, 9);
    const char* resource = seamType == 1   ? ":/Vestoria/Resources/Seam/Two_Basic.png"
                           : seamType == 3 ? ":/Vestoria/Resources/Seam/One_Basic.png"
                                           : ":/Vestoria/Resources/Seam/No_Seam.png";
    return QIcon(QString::fromLatin1(resource)).pixmap(QSize(36, 9), QIcon::Normal, QIcon::Off);
}

void SeamAllowanceProperty::CollectTextureFiles(std::set<QString>& files) const
{
    if (!puckering || !puckering->material) return;
    // Without a diffuse texture neither path is collected. When both paths are the same, the set
    // keeps one entry.
    if (!puckering->material->FindTextureByType(TextureTypeDiffuse)) return;
    if (!puckering->texturePath.isEmpty()) files.insert(puckering->texturePath);
    const QString file = puckering->material->GetTextureFileName();
    if (!file.isEmpty()) files.insert(file);
}

bool SeamAllowanceProperty::Write(FILE* file) const
{
    if (!file) return false;
    RecordWriter out(file);
    bool ok = WriteStringToFile(file, name);
    out.WriteI32(face);
    // The call stands left of && so that the field is still written after an earlier failure; ok
    // carries that failure to the end.
    ok = WriteStringToFile(file, auxiliaryText) && ok;
    out.WriteI32(auxiliaryValues[0]);
    out.WriteI32(seamType);
    for (int i = 1; i < 4; ++i) out.WriteI32(auxiliaryValues[i]);
    out.WriteFloat(allowanceWidth);
    out.WriteFloat(allowanceThickness);
    out.WriteFloat(shown ? 1.0f : 0.0f);
    if (puckering) ok = puckering->Write(file) && ok;
    return ok && out.Ok();
}

bool SeamAllowanceProperty::Read(FILE* file, const QString& folder, unsigned version)
{
    if (!file) return false;
    RecordReader in(file);
    QString readName;
    // Starts from the current values, so what the record lacks stays as it is: presetIndex in
    // every version, and below 233 also the width, the thickness and the shown flag.
    SeamAllowanceValues read = Values();
    float shownValue = read.shown ? 1.0f : 0.0f;
    if (!ReadStringFromFile(file, readName) || !in.ReadI32(read.face) ||
        !ReadStringFromFile(file, read.auxiliaryText))
        return false;
    int32_t* const values[5] = {&read.auxiliaryValues[0], &read.seamType, &read.auxiliaryValues[1],
                                &read.auxiliaryValues[2], &read.auxiliaryValues[3]};
    for (int32_t* v : values)
        if (!in.ReadI32(*v)) return false;
    if (version >= 233 && !(in.ReadFloat(read.allowanceWidth) &&
                            in.ReadFloat(read.allowanceThickness) && in.ReadFloat(shownValue)))
        return false;
    read.shown = shownValue == 1.0f;
    // The record keeps the side only; the face row follows it, or a back
    // allowance read would show (and keep) "Front".
    read.faceIndex = read.face == 2 ? 1 : 0;
    // The puckering is read aside and taken only when the whole record read.
    std::unique_ptr<PuckeringProperty> readPuckering;
    if (puckering) {
        readPuckering = std::make_unique<PuckeringProperty>(*puckering);
        if (!readPuckering->Read(file, folder, version)) return false;
    }
    name = readName;
    Values() = read;
    if (readPuckering) {
        delete puckering;
        puckering = readPuckering.release();
        puckering->kind = KindSeamAllowancePuckering;
        // face is the value just read, so Values() must be assigned before this. It replaces
        // whatever face the puckering read for itself.
        puckering->face = face;
    }
    return true;
}

void SeamAllowanceProperty::SavePresetFile(const QString& path)
{
    std::set<QString> pictures;
    CollectTextureFiles(pictures);
    SavePresetArchive(
        path, SeamAllowancePresetKind, [this](FILE* f) { return Write(f); }, pictures,
        GetTypeIcon());
}

bool SeamAllowanceProperty::LoadPreset(const QString& path)
{
    // Read works on this copy. The copy constructor gives it a puckering even when this property
    // has none, so the puckering record is read as well, and CopyFrom then creates one here.
    // recordRead, not result, decides whether the settings are taken.
    SeamAllowanceProperty loaded(*this);
    auto read = [&loaded](const PresetEntry& e) { return loaded.Read(e.file, e.folder, e.version); };
    bool recordRead = false;
    const bool result = LoadPresetArchive(path, SeamAllowancePresetKind, read, {}, &recordRead);
    if (recordRead) CopyFrom(loaded);
    return result;
}

} // namespace Sartorine
