/*
 * Reads and writes the per-pattern record of the garment file and translates the older layouts
 * into the present fields. Read picks one of three parsers by file version: the present binary
 * record from 200, an older binary one from 50 and a text one below that. The parsers fill working
 * copies, which are stored only after the whole record has been read. The two older parsers also
 * fill a set of physical values, which Read hands to the fabric.
 */
#include "pattern/pieces/PatternDynamicsProperties.h"

#include "core/CNumericLocale.h"
#include "core/RecordStream.h"
#include "core/Utility.h"
#include "pattern/pieces/Fabric.h"

namespace Sartorine {

namespace {

// Names of the numbered presets of the oldest files; no values go with them.
void NamePresetByNumber(PatternPhysicalProperty& p, int number)
{
    static const char* const names[] = {"Default", "Silk", "Cotton", "Wool", "Denim"};
    if (number >= 0 && number < 5) p.presetName = QString::fromLatin1(names[number]);
}

// The fields must be read in exactly the order in which Write puts them out. Pressure was added at
// version 207; for 200 to 206 the value already in d stays.
bool ReadCurrent(FILE* file, unsigned version, PatternDynamicsProperties& d)
{
    RecordReader in(file);
    int32_t layer = 0;
    if (!(in.ReadFloat(d.shrinkageWeft) && in.ReadFloat(d.shrinkageWarp) && in.ReadI32(layer) &&
          in.ReadBool(d.active) && in.ReadFloat(d.simulationThickness) && in.ReadBool(d.frozen)))
        return false;
    d.layer = layer;
    return version < 207 || in.ReadFloat(d.pressure);
}

// The record grew with the versions, and each test must stay at its place in the sequence, since a
// field skipped or read too early shifts all that follow. A field the version lacks keeps the
// value passed in.
bool ReadOldBinary(FILE* file, unsigned version, PatternDynamicsProperties& d,
                   PatternPhysicalProperty& p)
{
    RecordReader in(file);
    int32_t number = 0, layer = 0;
    float ratio = 0.0f;
    if (!ReadStringFromFile(file, p.presetName)) return false;
    if (!(in.ReadI32(number) && in.ReadFloat(p.density) && in.ReadFloat(p.stretchWeft) &&
          in.ReadFloat(p.stretchWarp) && in.ReadFloat(p.shear) && in.ReadFloat(p.bendingWeft)))
        return false;
    p.presetNumber = number;
    if (version >= 68 && !in.ReadFloat(p.bendingWarp)) return false;
    if (!(in.ReadFloat(p.internalDamping) && in.ReadFloat(d.shrinkageWeft) &&
          in.ReadFloat(d.shrinkageWarp) && in.ReadFloat(ratio) && in.ReadI32(layer) &&
          in.ReadBool(d.active) && in.ReadFloat(d.simulationThickness)))
        return false;
    d.layer = layer;
    // Old records hold one ratio for both directions.
    p.bucklingRatioWeft = p.bucklingRatioWarp = ratio;
    if (version >= 66 && !in.ReadFloat(p.friction)) return false;
    if (version >= 67) {
        float stiffness = 0.0f;
        if (!in.ReadFloat(stiffness)) return false;
        p.bucklingStiffnessWeft = p.bucklingStiffnessWarp = stiffness;
    }
    if (version >= 71 && !in.ReadBool(d.frozen)) return false;
    return version < 73 || in.ReadFloat(d.pressure);
}

bool ReadText(FILE* file, unsigned version, PatternDynamicsProperties& d,
              PatternPhysicalProperty& p)
{
    // Old text records move between machines: '.' decimals whatever the locale.
    CNumericLocale numbers;
    // The label holds no conversion, so fscanf returns 0 whether it matched or not. Only %n tells:
    // it is reached after the full label, and consumed stays -1 otherwise.
    int consumed = -1;
    if (std::fscanf(file, " DynamicsProperties:%n", &consumed) < 0 || consumed < 0) return false;
    if (version >= 44) ReadQuotedString(file, p.presetName);
    int number = 0, layer = 0, active = 0;
    float ratio = 0.0f;
    int got = 0, wanted = 12;
    // Up to version 35 the record has 12 values and no preset number, so number stays 0.
    if (version <= 35) {
        got = std::fscanf(file, "%f %f %f %f %f %f %f %f %f %d %d %f\n", &p.density,
                          &p.stretchWeft, &p.stretchWarp, &p.shear, &p.bendingWeft,
                          &p.internalDamping, &d.shrinkageWeft, &d.shrinkageWarp, &ratio, &layer,
                          &active, &d.simulationThickness);
    } else {
        wanted = 13;
        got = std::fscanf(file, "%d %f %f %f %f %f %f %f %f %f %d %d %f\n", &number, &p.density,
                          &p.stretchWeft, &p.stretchWarp, &p.shear, &p.bendingWeft,
                          &p.internalDamping, &d.shrinkageWeft, &d.shrinkageWarp, &ratio, &layer,
                          &active, &d.simulationThickness);
    }
    // A text number may read as nan or inf, which fscanf accepts, so counting the values is not
    // enough.
    if (got != wanted || !AllFinite({p.density, p.stretchWeft, p.stretchWarp, p.shear,
                                     p.bendingWeft, p.internalDamping, d.shrinkageWeft,
                                     d.shrinkageWarp, ratio, d.simulationThickness}))
        return false;
    p.presetNumber = number;
    p.bucklingRatioWeft = p.bucklingRatioWarp = ratio;
    if (version <= 43) NamePresetByNumber(p, number);
    // Text records keep the layer as a yes or no: a stored 3 becomes 1.
    d.layer = layer != 0 ? 1 : 0;
    d.active = active != 0;
    // Up to version 36 bending is stored a hundred times smaller and is capped after scaling: 500
    // becomes 50000, while 2000 would become 200000 and is held at 100000.
    if (version <= 36) {
        p.bendingWeft *= 100.0f;
        if (p.bendingWeft >= 100000.0f) p.bendingWeft = 100000.0f;
    }
    return true;
}

} // namespace

// Pressure is always written, so the file around this record must carry a version of at least 207
// for Read to take it back.
bool PatternDynamicsProperties::Write(FILE* file) const
{
    if (!file) return false;
    RecordWriter out(file);
    out.WriteFloat(shrinkageWeft);
    out.WriteFloat(shrinkageWarp);
    out.WriteI32(layer);
    out.WriteBool(active);
    out.WriteFloat(simulationThickness);
    out.WriteBool(frozen);
    out.WriteFloat(pressure);
    return out.Ok();
}

bool PatternDynamicsProperties::Read(FILE* file, unsigned version, Fabric* fabric)
{
    if (!file) return false;
    PatternDynamicsProperties d = *this;
    if (version >= 200) {
        if (!ReadCurrent(file, version, d)) return false;
        *this = d;
        return true;
    }
    // The physical values of old records belong to the pattern's fabric.
    PatternPhysicalProperty p = fabric ? fabric->GetPhysicalProperty() : PatternPhysicalProperty();
    const bool ok = version >= 50 ? ReadOldBinary(file, version, d, p) : ReadText(file, version, d, p);
    if (!ok) return false;
    // Before version 68 there was one bending value. It is copied after parsing, so that the warp
    // gets the scaled and capped number too.
    if (version < 68) p.bendingWarp = p.bendingWeft;
    *this = d;
    // Assigns only the physical part of the fabric and leaves its other members alone.
    if (fabric) static_cast<PatternPhysicalProperty&>(*fabric) = p;
    return true;
}

} // namespace Sartorine
