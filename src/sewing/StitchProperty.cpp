/*
 * Keeps the look of one stitch: its sizes in millimetres, the indexes chosen in the option lists,
 * and the face material with its generated thread picture. The plain values form one block that is
 * copied, reset or replaced through Values(), while the faces are handled beside it. Setters
 * convert from the current display unit, and those for length, space and thickness then regenerate
 * the material's picture. Record readers fill a copy of the block and a separate material, and
 * change the property only after the whole record has read. Presets are looked up in, and added
 * to, the shared gLibrary.stitchPresets.
 */
#include "sewing/StitchProperty.h"

#include "core/RecordStream.h"
#include "core/Utility.h"
#include "graphics/Image.h"
#include "graphics/ResourceLibrary.h"
#include "graphics/Texture.h"
#include "document/Library.h"
#include "scene/DrawContext.h"
#include "sewing/PresetArchive.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <utility>

namespace Sartorine {

namespace {

const char* const kPresetFolder = "Model/Cloth/StitchPreset/";

// Millimetres per display unit: 0 m, 1 ft, 2 in, 3 cm, other mm.
float DisplayFactor()
{
    // Setters multiply by this factor and getters divide by it, so stored values stay in
    // millimetres whatever unit is shown: 2 entered in centimetres is stored as 20.
    switch (Drawing().displayUnit) {
    case 0: return 1000.0f;
    case 1: return 304.8f;
    case 2: return 25.4f;
    case 3: return 10.0f;
    default: return 1.0f;
    }
}

QString Tr(const char* text) { return QCoreApplication::translate("StitchProperty", text); }

QStringList Translated(std::initializer_list<const char*> texts)
{
    QStringList list;
    for (const char* t : texts) list << Tr(t);
    return list;
}

struct NumberRun {
    int first, last, step;
};

// "N/A", then the prefix with every number of the runs.
QStringList NumberedLabels(const char* prefix, std::initializer_list<NumberRun> runs)
{
    // "N/A" takes position 0, so the first number sits at index 1; the index formulas of the page
    // accessors count on that.
    QStringList list{Tr("N/A")};
    for (const NumberRun& run : runs)
        for (int n = run.first; n <= run.last; n += run.step)
            list << QLatin1String(prefix) + QString::number(n);
    return list;
}

// Text up to the first '.' of the file name, then '.' and the text after
// the last '.': "None.thin.png" gives "None.png".
QString BaseNameWithExtension(const QString& path)
{
    const QString fileName = GetFileName(path);
    const int dot = fileName.indexOf('.');
    const QString base = dot < 0 ? fileName : fileName.left(dot);
    return base + "." + GetFileExtension(fileName);
}

// The file-name component of a name read from a file, so that joining it to
// a folder stays in that folder: both separators count, and "." or ".."
// give nothing.
QString FileNameComponent(const QString& text)
{
    QString name = text;
    name.replace('\\', '/');
    name = name.mid(name.lastIndexOf('/') + 1);
    if (name == QLatin1String(".") || name == QLatin1String("..")) return QString();
    return name;
}

// Reads the ten index fields and the eight spare values in file order.
bool ReadIndexBlock(RecordReader& in, StitchValues& v)
{
    // The order must match the block array in Write, or values land in the wrong fields without
    // any read error.
    int32_t* const fields[10] = {&v.cornerType,       &v.offsetIndex,       &v.threadType,
                                 &v.cottonCountIndex, &v.plyIndex,          &v.texIndex,
                                 &v.spiIndex,         &v.pickIntervalIndex, &v.lineCount,
                                 &v.lineDistanceIndex};
    for (int32_t* f : fields)
        if (!in.ReadI32(*f)) return false;
    for (int32_t& spare : v.spareValues)
        if (!in.ReadI32(spare)) return false;
    return true;
}

// Both layouts in file order, into v and material, which the caller fills
// with what the property holds; the caller takes them only when the whole
// record read. The newer layout adds the name after the material, the flag
// after the face and, from 228, the line distance and the used flag. Fields
// a version lacks keep what v held, except those the older files imply:
// no type text before 212, face 1 before 216, no flag before 218 and the
// used flag set before 228.
bool ReadStitchRecord(FILE* file, const QString& folder, unsigned version, bool newerLayout,
                      bool confined, StitchValues& v, Material& material)
{
    RecordReader in(file);
    v.stitchType.clear();
    if (newerLayout) v.used = true;
    if (version >= 212 && !ReadStringFromFile(file, v.stitchType)) return false;
    if (!material.Read(file, folder, version, confined)) return false;
    if (newerLayout && !ReadStringFromFile(file, v.name)) return false;
    if (!(in.ReadFloat(v.offset) && in.ReadFloat(v.stitchThickness) && in.ReadFloat(v.length)))
        return false;
    if (version >= 215 && !in.ReadFloat(v.threadThickness)) return false;
    if (!in.ReadBool(v.curvedCorner)) return false;
    // The pitch is not stored in the record. Versions before 212 end without a space value, so it
    // equals the length; later ones set it again below once the space is known.
    v.pitch = v.length;
    if (version < 212) return true;
    v.face = 1;
    if (newerLayout) v.auxiliaryFlag = false;
    if (!in.ReadFloat(v.space)) return false;
    if (version >= 216 && !in.ReadI32(v.face)) return false;
    if (newerLayout && version >= 218 && !in.ReadBool(v.auxiliaryFlag)) return false;
    if (!ReadIndexBlock(in, v)) return false;
    v.pitch = v.length + v.space;
    // The older layout and versions below 228 have nothing more to read and succeed here; from 228
    // on both last fields must read too.
    return !(newerLayout && version >= 228 &&
             !(in.ReadFloat(v.lineDistance) && in.ReadBool(v.used)));
}

} // namespace

StitchProperty::StitchProperty() { InitDefaults(); }

StitchProperty::StitchProperty(const StitchProperty& other) : Material2D()
{
    // Every field and face is replaced by the copy; no defaults needed.
    CopyFrom(other);
}

StitchProperty::StitchProperty(StitchProperty&& other) noexcept : Material2D()
{
    // The fresh face of the base is given up for the other's faces.
    if (front) front->MinusRefer();
    // The source is left with null faces, so that both objects do not release the same ones. Its
    // plain values are copied and stay as they were.
    front = std::exchange(other.front, nullptr);
    back = std::exchange(other.back, nullptr);
    side = std::exchange(other.side, nullptr);
    Values() = other;
}

StitchProperty& StitchProperty::operator=(const StitchProperty& other)
{
    CopyFrom(other);
    return *this;
}

StitchProperty::~StitchProperty() = default;

void StitchProperty::SetScalarDefaults()
{
    Values() = StitchValues();
    texturePath = GetApplicationFolder() + kPresetFolder + "None.png";
}

void StitchProperty::InitDefaults()
{
    SetScalarDefaults();
    // Index 5 stands for 1/4", so the distance becomes 6.35 mm. Only the distance changes;
    // lineDistanceIndex is left alone.
    SetLineDistanceByIndex(5);
    if (!front) return;
    auto* texture = new Texture;
    texture->Reset();
    // The texture joins the shared resources only when its image loaded and has a texture name;
    // otherwise nothing else holds it and it is deleted here.
    if (texture->LoadImage(texturePath, QString()) && texture->image &&
        texture->image->textureName >= 0) {
        Resources().textures.push_back(texture);
        front->AddOrReplaceTexture(texture);
    } else {
        delete texture;
    }
    used = false;
}

void StitchProperty::CopyFrom(const StitchProperty& other)
{
    if (&other == this) return;
    // The value block does not include the faces, so they need their own copy.
    CopyFaceMaterialsFrom(&other, true);
    Values() = other;
}

// Compares sizes exactly, without a tolerance. The stitch type and the spare values take no part
// in the result.
bool StitchProperty::IsEqual(const StitchProperty& o) const
{
    // "Basic" and "Default" count as one name, because reading a record of the newer layout turns
    // "Default" into "Basic".
    auto basicName = [](const QString& n) {
        return n == QLatin1String("Basic") || n == QLatin1String("Default");
    };
    if (!Material2D::IsEqual(o)) return false;
    if (curvedCorner != o.curvedCorner) return false;
    // Written as a negated equality, so a NaN on either side makes the properties unequal.
    if (!(offset == o.offset && stitchThickness == o.stitchThickness && pitch == o.pitch))
        return false;
    if (!(name == o.name || (basicName(name) && basicName(o.name)))) return false;
    if (!(length == o.length && space == o.space && threadThickness == o.threadThickness))
        return false;
    if (face != o.face || auxiliaryFlag != o.auxiliaryFlag) return false;
    if (!(lineDistance == o.lineDistance)) return false;
    if (!SameTextureFile(texturePath, o.texturePath)) return false;
    return cornerType == o.cornerType && offsetIndex == o.offsetIndex &&
           threadType == o.threadType && cottonCountIndex == o.cottonCountIndex &&
           plyIndex == o.plyIndex && texIndex == o.texIndex && spiIndex == o.spiIndex &&
           pickIntervalIndex == o.pickIntervalIndex && lineCount == o.lineCount &&
           lineDistanceIndex == o.lineDistanceIndex && used == o.used;
}

// Use this rather than CopyFrom when the thread picture must be regenerated from the copied
// values.
void StitchProperty::Assign(const StitchProperty& value)
{
    CopyFrom(value);
    UpdateMaterialTexture();
}

Material* StitchProperty::GetMaterial() { return front; }

// Presets ---------------------------------------------------------------------

QStringList StitchProperty::GetPresetLabels()
{
    QStringList labels;
    for (const StitchProperty& p : gLibrary.stitchPresets)
        labels << p.name + "(Type: " + p.stitchType + ")";
    return labels;
}

int StitchProperty::GetPresetIndex() const
{
    const auto& presets = gLibrary.stitchPresets;
    // The first preset of that name wins when names repeat; -1 means that none has it.
    for (size_t i = 0; i < presets.size(); ++i)
        if (presets[i].name == name) return static_cast<int>(i);
    return -1;
}

void StitchProperty::SetSTPByIndex(int index)
{
    const auto& presets = gLibrary.stitchPresets;
    // Index -1 takes the first preset whole, with its line count and distance. Any other valid
    // index keeps the two line settings this stitch already has.
    if (index == -1) {
        if (presets.empty()) {
            std::fprintf(stderr, "StitchProperty::SetSTPByIndex: Index error for STP\n");
            return;
        }
        Assign(presets.front());
        return;
    }
    if (index < 0 || static_cast<size_t>(index) >= presets.size()) return;
    // Assign replaces the whole value block, so both settings are saved before it and put back
    // after it.
    const int keptLines = lineCount;
    const int keptDistance = lineDistanceIndex;
    Assign(presets[static_cast<size_t>(index)]);
    lineCount = keptLines < 1 ? 1 : keptLines;
    lineDistanceIndex = keptDistance;
    // The index alone does not set the millimetres: a kept index of 3 gives 3.175 here. With index
    // 0, "N/A", the preset's own distance stays.
    if (keptDistance != 0) SetLineDistanceByIndex(keptDistance);
}

// Page accessors ----------------------------------------------------------------

float StitchProperty::InchTableValue(int index)
{
    // Positions follow DistanceLabels: index 4 is 3/16", or 4.7625 mm. Indexes 0 and 1 both give
    // zero, as does an index outside the table.
    static const float table[12] = {0.0f,   0.0f,   1.5875f, 3.175f,  4.7625f, 6.35f,
                                    7.9375f, 9.525f, 12.7f,   15.875f, 19.05f,  25.4f};
    return index >= 1 && index <= 11 ? table[index] : 0.0f;
}

float StitchProperty::SpiLength(int spiIndex)
{
    // Divides one inch by the index, so 8 gives 3.175 mm. Zero and negative indexes give 0 instead
    // of being divided by.
    return spiIndex > 0 ? 25.4f / float(spiIndex) : 0.0f;
}

float StitchProperty::PickIntervalLength(int pickIndex)
{
    // Position 0 of the choice list is "N/A", hence the shift by one: index 1 is a whole inch, and
    // each further index halves it, down to 1/32" at index 6.
    static const float lengths[6] = {25.4f, 12.7f, 6.35f, 3.175f, 1.5875f, 0.79375f};
    return pickIndex >= 1 && pickIndex <= 6 ? lengths[pickIndex - 1] : 0.0f;
}

int StitchProperty::TexOfCottonCount(int cottonCountIndex, int ply)
{
    // The count is the index plus 4, since the list starts with 5 at index 1. Index 16 with 2
    // plies means count 20: 3 / 20 * 2 / 0.0055 is 54.5, which adding 0.5 and cutting turns into
    // 55.
    return int(3.0 / double(cottonCountIndex + 4) * double(ply) / 0.0055 + 0.5);
}

int StitchProperty::TexOfIndex(int texIndex)
{
    // Follows the two runs of TexLabels: indexes 1 to 190 are 10 to 199 in steps of one, and 191
    // to 201 are 200 to 300 in steps of ten.
    return texIndex <= 190 ? texIndex + 9 : 200 + 10 * (texIndex - 191);
}

// With silk set, the index is a position in a separate table of five; otherwise it is an index of
// TexLabels. Index 31 means T-40 and gives 0.4, as each limit belongs to the thicker band. The
// results fit the bands of ChooseThreadImage.
float StitchProperty::TexThreadThickness(int texIndex, bool silk)
{
    if (silk) {
        static const float silks[5] = {0.2f, 0.4f, 0.6f, 1.0f, 1.0f};
        return texIndex >= 1 && texIndex <= 5 ? silks[texIndex - 1] : 0.2f;
    }
    const int tex = TexOfIndex(texIndex);
    if (tex < 40) return 0.2f;
    if (tex < 80) return 0.4f;
    if (tex < 100) return 0.6f;
    if (tex < 200) return 1.0f;
    return 1.5f;
}

// Turns a tex number back into its index in TexLabels. Values outside 10 to 300 go to the nearest
// end, and those above 200 are cut down to a full ten: 255 gives 196, which is T-250.
int TexIndexFromTex(int tex)
{
    if (tex <= 10) return 1;
    if (tex > 300) return 201;
    if (tex > 200) return (tex - 200) / 10 + 191;
    return tex - 9;
}

// These are stored type names, so they are compared as they stand and never translated.
// UpdateMaterialTexture gives this kind a gap between stitches.
bool StitchProperty::IsDashedKind() const
{
    return stitchType == QLatin1String("Basic(Straight Stitch)") ||
           stitchType == QLatin1String("Basic") || stitchType == QLatin1String("Basic_Offset_0") ||
           stitchType == QLatin1String("Pick Stitch");
}

// For these types the offset setter and getter take half the stitch thickness into account.
bool StitchProperty::IsZigzagKind() const
{
    return stitchType == QLatin1String("Zigzag") || stitchType == QLatin1String("Overlock");
}

void StitchProperty::SetCornerTypeIndex(int i)
{
    curvedCorner = i != 0;
    // The argument counts from 0 and the stored type from 1, so straight is 1 and curved is 2.
    cornerType = i + 1;
}

void StitchProperty::SetOffsetByIndex(int i)
{
    // Indexes outside the table (possible from a record) change nothing.
    if (i < 1 || i > 11) return;
    // The setter multiplies by the same factor again, so the result does not depend on the display
    // unit, and its additions apply here too. Index 5 on a zigzag of thickness 4 stores 6.35 + 0.1
    // + 2 = 8.45.
    SetOffsetInDisplayUnit(InchTableValue(i) / DisplayFactor());
}

void StitchProperty::SetOffsetInDisplayUnit(float v)
{
    // The stored offset is 0.1 mm more than the one shown; GetOffsetInDisplayUnit takes the same
    // amounts off again, so the two must change together.
    offset = v * DisplayFactor() + 0.1f;
    if (IsZigzagKind()) offset += stitchThickness / 2.0f;
}

float StitchProperty::GetOffsetInDisplayUnit() const
{
    float shown = offset - 0.1f;
    if (IsZigzagKind()) shown -= stitchThickness / 2.0f;
    // A stored offset smaller than the additions shows as 0, not as a negative number.
    return std::max(0.0f, shown) / DisplayFactor();
}

// The raw offset, with the 0.1 mm and any half thickness still in it.
float StitchProperty::GetStoredOffsetInDisplayUnit() const { return offset / DisplayFactor(); }

void StitchProperty::SetLineDistanceByIndex(int i)
{
    if (i == 1) {
        lineDistance = 0.0f;
        return;
    }
    // Index 0, "N/A", and indexes past the table keep the present distance.
    if (i < 2 || i > 11) return;
    SetLineDistanceInDisplayUnit(InchTableValue(i) / DisplayFactor());
}

void StitchProperty::SetLineDistanceInDisplayUnit(float v) { lineDistance = v * DisplayFactor(); }
float StitchProperty::GetLineDistanceInDisplayUnit() const { return lineDistance / DisplayFactor(); }

void StitchProperty::SetLengthInDisplayUnit(float v)
{
    length = v * DisplayFactor();
    // The pitch is length plus space and must follow each change of either: length 3 and space 1
    // give 4.
    pitch = length + space;
    UpdateMaterialTexture();
}

float StitchProperty::GetLengthInDisplayUnit() const { return length / DisplayFactor(); }

void StitchProperty::SetSpaceInDisplayUnit(float v)
{
    space = v * DisplayFactor();
    pitch = length + space;
    UpdateMaterialTexture();
}

float StitchProperty::GetSpaceInDisplayUnit() const { return space / DisplayFactor(); }

void StitchProperty::SetStitchThicknessInDisplayUnit(float v)
{
    if (IsZigzagKind()) {
        // The shown offset is read while the old thickness still holds and written back with the
        // new one, so the user's value stays. With 5 shown, going from thickness 4 to 6 moves the
        // stored offset from 7.1 to 8.1.
        const float shown = GetOffsetInDisplayUnit();
        stitchThickness = v * DisplayFactor();
        SetOffsetInDisplayUnit(shown);
    } else {
        stitchThickness = v * DisplayFactor();
    }
    UpdateMaterialTexture();
}

float StitchProperty::GetStitchThicknessInDisplayUnit() const
{
    return stitchThickness / DisplayFactor();
}

void StitchProperty::SetThreadThicknessInDisplayUnit(float v)
{
    // Outside the zigzag kind the stitch is as thick as its thread, so both values change
    // together.
    if (!IsZigzagKind()) SetStitchThicknessInDisplayUnit(v);
    threadThickness = v * DisplayFactor();
    // Needed even after the call above, which ran with the old thread thickness: ChooseThreadImage
    // picks the picture by the new one.
    UpdateMaterialTexture();
}

float StitchProperty::GetThreadThicknessInDisplayUnit() const
{
    return threadThickness / DisplayFactor();
}

// Choice lists ------------------------------------------------------------------

const QStringList& StitchProperty::ThreadTypeLabels()
{
    // The list is built on the first call and then kept, so a language change after that does not
    // reach it. The other choice lists work the same way.
    static const QStringList list = Translated(
        {"Spun Polyester(100%)", "Poly Wrapped Poly Core", "Silk(100%)", "Cotton"});
    return list;
}

const QStringList& StitchProperty::DistanceLabels()
{
    // The order must match the table in InchTableValue, which is read with the position in this
    // list.
    static const QStringList list =
        Translated({"N/A", "0\"", "1/16\"", "1/8\"", "3/16\"", "1/4\"", "5/16\"", "3/8\"",
                    "1/2\"", "5/8\"", "3/4\"", "1\""});
    return list;
}

const QStringList& StitchProperty::CottonCountLabels()
{
    // The first number, 5, is at index 1, which is why TexOfCottonCount adds 4.
    static const QStringList list = NumberedLabels("", {{5, 100, 1}});
    return list;
}

const QStringList& StitchProperty::CottonCountPresetLabels()
{
    static const QStringList list = Translated(
        {"N/A", "12\"s(Silk)", "20\"s(Zinuido)", "36\"s", "48\"s(Anaido)", "60\"s"});
    return list;
}

const QStringList& StitchProperty::PlyLabels()
{
    static const QStringList list = NumberedLabels("", {{1, 10, 1}});
    return list;
}

const QStringList& StitchProperty::TexLabels()
{
    // Changing these runs means changing TexOfIndex and TexIndexFromTex as well.
    static const QStringList list = NumberedLabels("T-", {{10, 199, 1}, {200, 300, 10}});
    return list;
}

const QStringList& StitchProperty::TexPresetLabels()
{
    static const QStringList list = Translated({"N/A", "T-27", "T-45", "T-82", "T-109", "T-136"});
    return list;
}

const QStringList& StitchProperty::SpiLabels()
{
    // Here index and number are the same, so SpiLength can divide by the index directly.
    static const QStringList list = NumberedLabels("SPI-", {{1, 20, 1}});
    return list;
}

const QStringList& StitchProperty::PickIntervalLabels()
{
    // Same order as the lengths in PickIntervalLength, with "N/A" in front.
    static const QStringList list =
        Translated({"N/A", "1\"", "1/2\"", "1/4\"", "1/8\"", "1/16\"", "1/32\""});
    return list;
}

const QStringList& StitchProperty::LineCountLabels()
{
    // There is no "N/A" entry, so position 0 stands for one line.
    static const QStringList list = Translated({"1", "2", "3", "4", "5"});
    return list;
}

const QStringList& StitchProperty::CornerTypeLabels()
{
    // Positions are those SetCornerTypeIndex takes: 0 straight, 1 curved.
    static const QStringList list = Translated({"Straight corner", "Curved corner"});
    return list;
}

// Texture -------------------------------------------------------------------------

QString StitchProperty::ChooseThreadImage() const
{
    // Picks a variant of the picture by thread thickness, with each upper limit inside its band. A
    // thickness of 0.3 on "None.png" asks for the ".thin" variant; above 0.4 up to 0.6, and above
    // 1.5, the plain picture is used.
    const float t = threadThickness;
    const char* suffix = nullptr;
    if (t <= 0.2f)
        suffix = ".verythin";
    else if (t <= 0.4f)
        suffix = ".thin";
    else if (t <= 0.6f)
        suffix = nullptr;
    else if (t <= 1.0f)
        suffix = ".thick";
    else if (t <= 1.5f)
        suffix = ".verythick";
    if (!suffix) return texturePath;
    const QString variant = InsertBeforeExtension(texturePath, QString::fromLatin1(suffix));
    // Not every picture has all variants, so a missing one falls back to the plain picture.
    return QFileInfo(variant).isFile() ? variant : texturePath;
}

void StitchProperty::UpdateMaterialTexture()
{
    // Dashed kinds pass on their gap. Zigzag and buttonhole types use a gap of 0 and a picture
    // chosen by thread thickness. For other types the material keeps the picture it has.
    if (IsDashedKind()) {
        ApplyTextureToMaterial(texturePath, space, length, stitchThickness);
    } else if (IsZigzagKind() || stitchType == QLatin1String("ButtonHole")) {
        ApplyTextureToMaterial(ChooseThreadImage(), 0.0f, length, stitchThickness);
    }
}

void StitchProperty::ApplyTextureToMaterial(const QString& path, float spaceValue, float lengthValue,
                                            float thickness)
{
    if (Material* material = GetMaterial())
        material->ApplyGeneratedStitchImage(path, spaceValue, lengthValue, thickness);
}

void StitchProperty::CollectTextureFiles(std::set<QString>& files) const
{
    if (texturePath.isEmpty()) return;
    files.insert(texturePath);
    // The suffixes must be those of ChooseThreadImage, or a packed preset would lack a picture
    // that it can ask for.
    for (const char* suffix : {".verythin", ".thin", ".thick", ".verythick"}) {
        const QString variant = InsertBeforeExtension(texturePath, QString::fromLatin1(suffix));
        // Only variants that exist are packed.
        if (variant != texturePath && QFileInfo(variant).isFile()) files.insert(variant);
    }
}

void StitchProperty::CollectAllTextureFiles(std::set<QString>& files) const
{
    // The material's current texture may differ from texturePath, so both are gathered; the set
    // drops a repeated path.
    if (front && !front->textures.empty()) {
        const QString path = front->GetTextureFileName();
        if (!path.isEmpty()) files.insert(path);
    }
    CollectTextureFiles(files);
}

// Record ------------------------------------------------------------------------------

bool StitchProperty::Write(FILE* file) const
{
    if (!file) return false;
    RecordWriter out(file);
    // The fields follow the order in which ReadStitchRecord takes the newest version of the newer
    // layout; a change here needs the same change there.
    bool ok = WriteStringToFile(file, stitchType);
    const Material* material = front;
    // Without a front face a default material is written, because the reader expects one in each
    // record.
    ok = (material ? material->WriteBinary(file) : Material().WriteBinary(file)) && ok;
    ok = WriteStringToFile(file, name) && ok;
    out.WriteFloat(offset);
    out.WriteFloat(stitchThickness);
    out.WriteFloat(length);
    out.WriteFloat(threadThickness);
    out.WriteBool(curvedCorner);
    out.WriteFloat(space);
    out.WriteI32(face);
    out.WriteBool(auxiliaryFlag);
    const int32_t block[10] = {cornerType, offsetIndex, threadType, cottonCountIndex, plyIndex,
                               texIndex,   spiIndex,    pickIntervalIndex, lineCount, lineDistanceIndex};
    for (int32_t v : block) out.WriteI32(v);
    for (int32_t v : spareValues) out.WriteI32(v);
    out.WriteFloat(lineDistance);
    out.WriteBool(used);
    // The number and flag writes are not checked one by one; the writer's state covers them here.
    return ok && out.Ok();
}

namespace {

void TakeMaterial(FaceMaterial* face, const Material& read)
{
    // With no face to fill, the material is dropped; it still had to be read to reach the fields
    // behind it.
    if (!face) return;
    face->ReleaseTextures();
    face->CopyFrom(read);
}

} // namespace

void StitchProperty::RebuildTexturePath(const QString& folder, bool confined)
{
    // The plain search runs first and the result is tested afterwards, so each of its fallbacks
    // comes under the same check.
    RebuildTexturePath(folder);
    if (!confined) return;
    // The name and type come from the file: a path built from them must not
    // lead out of the folder or the Model/ tree.
    const QString model = GetApplicationFolder() + "Model/";
    if (!IsPathInsideFolder(texturePath, folder) && !IsPathInsideFolder(texturePath, model))
        texturePath = GetApplicationFolder() + kPresetFolder + "Basic.png";
}

// Tries the texture's file name in the folder, then among the presets, then the stitch name, then
// the stitch type; the last is taken without a test. The folder is joined as it stands and must
// end with a separator. Without a diffuse texture the path does not change.
void StitchProperty::RebuildTexturePath(const QString& folder)
{
    Texture* colour = front ? front->FindTextureByType(TextureTypeDiffuse) : nullptr;
    if (!colour) return;
    const QString presets = GetApplicationFolder() + kPresetFolder;
    const QString p = colour->GetFilePath();
    if (p.isEmpty()) {
        texturePath = presets + "Basic.png";
        return;
    }
    // Cutting at the first dot removes a thickness suffix, since ChooseThreadImage adds its own:
    // "None.thin.png" is looked up as "None.png".
    texturePath = folder + BaseNameWithExtension(p);
    if (QFileInfo(texturePath).isFile()) return;
    // One of the program's own pictures, which no file carries beside it.
    texturePath = presets + BaseNameWithExtension(p);
    if (QFileInfo(texturePath).isFile()) return;
    texturePath = presets + FileNameComponent(name) + ".png";
    if (QFileInfo(texturePath).isFile()) return;
    texturePath = presets + FileNameComponent(stitchType) + ".png";
}

bool StitchProperty::Read(FILE* file, const QString& folder, unsigned version)
{
    return ReadNewerLayout(file, folder, version, false);
}

// Differs from Read only in being confined, which limits the picture path to the given folder and
// the Model/ tree.
bool StitchProperty::ReadRecord(FILE* file, const QString& folder, unsigned version)
{
    return ReadNewerLayout(file, folder, version, true);
}

bool StitchProperty::ReadNewerLayout(FILE* file, const QString& folder, unsigned version,
                                     bool confined)
{
    if (!file) return false;
    // Starts from the present values, so that fields an older version lacks keep them.
    StitchValues read = Values();
    Material material;
    if (!ReadStitchRecord(file, folder, version, true, confined, read, material)) return false;

    // Everything is in hand: the property changes from here on.
    Values() = read;
    TakeMaterial(front, material);
    Texture* colour = front ? front->FindTextureByType(TextureTypeDiffuse) : nullptr;
    // If the record brought no usable colour picture, the one of the preset with the same name
    // stands in. The lookup uses the name as read, before "Default" is changed below.
    if (front && (!colour || !colour->image)) {
        const int at = gLibrary.FindStitchPresetIndexByName(name);
        if (at >= 0) {
            StitchProperty& preset = gLibrary.stitchPresets[static_cast<size_t>(at)];
            Texture* presetColour =
                preset.front ? preset.front->FindTextureByType(TextureTypeDiffuse) : nullptr;
            front->ReleaseTextures();
            if (presetColour) front->AddOrReplaceTexture(presetColour);
        }
    }
    // Comes before the path is rebuilt, because the name can become the picture's file name there.
    if (name == QLatin1String("Default")) name = QStringLiteral("Basic");
    RebuildTexturePath(folder, confined);
    // Records before 212 carry no type text, so the name serves as the type.
    if (stitchType.isEmpty()) stitchType = name;
    return true;
}

// This layout has no name, and neither name nor picture path is set here; LoadPresetFile supplies
// both.
bool StitchProperty::ReadOlderLayout(FILE* file, const QString& folder, unsigned version)
{
    if (!file) return false;
    StitchValues read = Values();
    Material material;
    if (!ReadStitchRecord(file, folder, version, false, false, read, material)) return false;
    Values() = read;
    TakeMaterial(front, material);
    return true;
}

// Preset file ---------------------------------------------------------------------------

void StitchProperty::SavePresetFile(const QString& path)
{
    std::set<QString> pictures;
    CollectAllTextureFiles(pictures);
    QPixmap preview;
    QPixmap* made = nullptr;
    if (front) {
        Texture* colour = front->FindTextureByType(TextureTypeDiffuse);
        made = Resources().MakeTexturePreview(colour ? colour->GetFilePath() : QString(),
                                              front->color, front->desaturated);
    } else {
        made = Resources().MakeTexturePreview(QString(), Vector3(1.0f, 1.0f, 1.0f), false);
    }
    if (made) {
        // The caller owns the pixmap that was made, so it is copied into the local one and then
        // deleted.
        preview = *made;
        delete made;
    }
    SavePresetArchive(
        path, StitchPresetKind, [this](FILE* f) { return Write(f); }, pictures, preview);
}

bool StitchProperty::LoadPresetFile(const QString& path)
{
    // Read into a copy, so that a refused or damaged file leaves this one as it was.
    StitchProperty loaded(*this);
    const QString fileName = GetFileName(path);
    auto before = [&loaded](const PresetEntry& e) {
        // The older layout sets no picture path, so it comes from the entry's picture; the newer
        // layout may replace it in RebuildTexturePath.
        loaded.texturePath = e.folder + BaseNameWithExtension(e.picture);
    };
    auto read = [&loaded, &fileName](const PresetEntry& e) {
        // ReadOlderLayout leaves the flag alone, so it is set here; the newer layout sets it on
        // its own.
        loaded.used = true;
        // Version 218 still goes to the older layout; 219 is the first to use the newer one.
        const bool ok = e.version <= 218 ? loaded.ReadOlderLayout(e.file, e.folder, e.version)
                                         : loaded.Read(e.file, e.folder, e.version);
        if (!ok) return false;
        // The preset is named after its file, not after the name in the record. Four characters
        // are cut, a dot and a three-letter extension.
        loaded.name = fileName.left(fileName.size() - 4);
        if (loaded.stitchType.isEmpty()) loaded.stitchType = loaded.name;
        return true;
    };
    bool recordRead = false;
    const bool result = LoadPresetArchive(path, StitchPresetKind, read, before, &recordRead);
    // The copy is taken once its record has read, even if the load as a whole reports failure; the
    // texture update and the new library entry need full success.
    if (recordRead) CopyFrom(loaded);
    if (!result) return false;
    UpdateMaterialTexture();
    // Added after the texture update, so the library receives the stitch with its picture already
    // regenerated.
    gLibrary.AddStitchPreset(*this);
    return true;
}

} // namespace Sartorine
