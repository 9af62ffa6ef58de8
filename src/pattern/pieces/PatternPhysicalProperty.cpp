/*
 * Compares fabric parameter records and moves them to and from preset files. Saving writes one
 * layout, the current version, through a container. Loading picks a route by whether the container
 * has a kind id, then a parser by version number: binary from 4 up, text below. Both parsers fill
 * a copy of the caller's property, which is assigned back only after the whole read succeeds. The
 * order of the floats is the format, so the writer's list and the binary reader must change
 * together.
 */
#include "pattern/pieces/PatternPhysicalProperty.h"

#include "core/CNumericLocale.h"
#include "core/FileContainer.h"
#include "core/RecordStream.h"
#include "core/Utility.h"

#include <QFile>

#include <cstdio>
#include <memory>

namespace Sartorine {

bool PatternPhysicalProperty::IsEqual(const PatternPhysicalProperty& o) const
{
    return density == o.density && stretchWeft == o.stretchWeft && stretchWarp == o.stretchWarp &&
           shear == o.shear && bendingWeft == o.bendingWeft && bendingWarp == o.bendingWarp &&
           bucklingRatioWeft == o.bucklingRatioWeft && bucklingRatioWarp == o.bucklingRatioWarp &&
           internalDamping == o.internalDamping && friction == o.friction &&
           bucklingStiffnessWeft == o.bucklingStiffnessWeft &&
           bucklingStiffnessWarp == o.bucklingStiffnessWarp;
}

// Reads five floats with pairs (ratio weft, ratio warp, friction, stiffness weft, stiffness warp)
// and three without. Fields are filled as they are read, so a failure midway leaves the earlier
// ones changed; the preset loader therefore passes a copy.
bool PatternPhysicalProperty::ReadBucklingAndFriction(RecordReader& in, bool pairs)
{
    if (!in.ReadFloat(bucklingRatioWeft)) return false;
    if (!pairs)
        bucklingRatioWarp = bucklingRatioWeft;
    else if (!in.ReadFloat(bucklingRatioWarp))
        return false;
    if (!in.ReadFloat(friction) || !in.ReadFloat(bucklingStiffnessWeft)) return false;
    if (!pairs)
        bucklingStiffnessWarp = bucklingStiffnessWeft;
    else if (!in.ReadFloat(bucklingStiffnessWarp))
        return false;
    return true;
}

namespace {

// Stamped on each saved preset and used as the cap on load. A new layout needs a new number here
// and its own branch in ReadBinaryPreset.
constexpr int32_t kPresetVersion = 6;

// Payload of versions 4 and above; false on a short record.
bool ReadBinaryPreset(FILE* f, int version, PatternPhysicalProperty& p)
{
    RecordReader in(f);
    if (!ReadStringFromFile(f, p.presetName)) return false;
    if (!(in.ReadFloat(p.density) && in.ReadFloat(p.stretchWeft) && in.ReadFloat(p.stretchWarp) &&
          in.ReadFloat(p.shear) && in.ReadFloat(p.bendingWeft) && in.ReadFloat(p.internalDamping)))
        return false;
    // Version 5 keeps one buckling ratio and one buckling stiffness.
    if (!p.ReadBucklingAndFriction(in, version > 5) || !in.ReadFloat(p.bendingWarp)) return false;
    // Only version 4 ends with this float, 11 in all; version 5 has 10 and version 6 has 12.
    if (version == 4 && !in.ReadFloat(p.legacyValue)) return false;
    return true;
}

// The quoted name and the value line of the text presets (versions 1..3).
bool ReadTextPreset(FILE* f, int version, PatternPhysicalProperty& p)
{
    // Text presets move between machines: '.' decimals whatever the locale.
    CNumericLocale numbers;
    ReadQuotedString(f, p.presetName);
    // Text presets hold one ratio and one stiffness, copied to weft and warp below. The zeros also
    // let version 1, which has no stiffness, pass the finite check.
    float ratio = 0.0f, stiffness = 0.0f;
    if (version < 2) {
        if (std::fscanf(f, " %f %f %f %f %f %f %f\n", &p.density, &p.stretchWeft, &p.stretchWarp,
                        &p.shear, &p.bendingWeft, &p.internalDamping, &ratio) != 7)
            return false;
        p.bendingWarp = p.bendingWeft;
    } else if (version == 2) {
        // fscanf counts conversions only, so the 10 covers the numbers and not the closing mark.
        if (std::fscanf(f, " %f %f %f %f %f %f %f %f %f %f|^^|", &p.density, &p.stretchWeft,
                        &p.stretchWarp, &p.shear, &p.bendingWeft, &p.internalDamping, &ratio,
                        &p.friction, &stiffness, &p.bendingWarp) != 10)
            return false;
    } else {
        if (std::fscanf(f, " %f %f %f %f %f %f %f %f %f %f %f|^^|", &p.density, &p.stretchWeft,
                        &p.stretchWarp, &p.shear, &p.bendingWeft, &p.internalDamping, &ratio,
                        &p.friction, &stiffness, &p.bendingWarp, &p.legacyValue) != 11)
            return false;
    }
    // %f also accepts "nan" and "inf", which the conversion count lets through.
    if (!AllFinite({p.density, p.stretchWeft, p.stretchWarp, p.shear, p.bendingWeft, p.bendingWarp,
                    p.internalDamping, ratio, p.friction, stiffness, p.legacyValue}))
        return false;
    p.bucklingRatioWeft = p.bucklingRatioWarp = ratio;
    // Version 1 must skip this, or the placeholder 0 would replace the stiffness the property
    // already had.
    if (version >= 2) p.bucklingStiffnessWeft = p.bucklingStiffnessWarp = stiffness;
    return true;
}

struct FileCloser {
    void operator()(FILE* f) const
    {
        if (f) std::fclose(f);
    }
};

} // namespace

bool SavePhysicalPropertyPreset(const PatternPhysicalProperty& p, const QString& path)
{
    bool ok = false;
    {
        FileContainer container(path, StorageStream, FileKindPsp, QStringLiteral("w"));
        if (container.WriteHeaderToFile() && container.file) {
            FILE* f = container.file;
            RecordWriter out(f);
            out.WriteI32(kPresetVersion);
            ok = out.Ok() && WriteStringToFile(f, p.presetName);
            // Same order as ReadBinaryPreset takes for version 6, with bendingWarp last;
            // legacyValue is not stored.
            for (float v : {p.density, p.stretchWeft, p.stretchWarp, p.shear, p.bendingWeft,
                            p.internalDamping, p.bucklingRatioWeft, p.bucklingRatioWarp, p.friction,
                            p.bucklingStiffnessWeft, p.bucklingStiffnessWarp, p.bendingWarp})
                out.WriteFloat(v);
            // An unfinished write leaves the previous file as it was.
            ok = ok && out.Ok() && container.FinishPayload(f);
        }
    }
    return ok;
}

bool LoadPhysicalPropertyPreset(PatternPhysicalProperty& property, const QString& path)
{
    // Read into a copy: a damaged file leaves the property as it was.
    PatternPhysicalProperty read = property;
    int32_t version = 0;
    bool ok = false;
    auto container = std::make_unique<FileContainer>(path, StorageStream, FileKindPsp,
                                                     QStringLiteral("r"));
    if (container->HasKindId()) {
        FILE* f = nullptr;
        if (!container->GetPayloadFile(&f)) return false;
        RecordReader in(f);
        if (!in.ReadI32(version)) return false;
        // A higher number, say 7, is read with the version 6 layout.
        if (version > kPresetVersion) version = kPresetVersion;
        // A container can also carry a text payload, when its version is below 4.
        ok = version >= 4 ? ReadBinaryPreset(f, version, read) : ReadTextPreset(f, version, read);
    } else {
        container.reset();
        std::unique_ptr<FILE, FileCloser> f(std::fopen(QFile::encodeName(path).constData(), "rb"));
        if (!f) return false;
        // Only versions 1..3 were ever written as text.
        if (std::fscanf(f.get(), "Version: %d\n", &version) != 1 || version >= 4) return false;
        ok = ReadTextPreset(f.get(), version, read);
    }
    if (!ok) return false;
    read.presetName = GetFileName(path);
    // Drops four characters, the length of the extension: "Denim.PSP" becomes "Denim".
    read.presetName.chop(4);
    property = read;
    return true;
}

} // namespace Sartorine
