// PatternPhysicalProperty: the physical parameters of a fabric (stretch,
// shear, bending, buckling, damping, density, friction) under a preset name.
// A value record, held by every fabric and by the physical-property presets.
// GUI thread only.
#pragma once

#include <QString>

namespace Sartorine {

class RecordReader;

class PhysicalProperty {
public:
    virtual ~PhysicalProperty() = default;
};

class PatternPhysicalProperty : public PhysicalProperty {
public:
    PatternPhysicalProperty() = default;
    PatternPhysicalProperty(const PatternPhysicalProperty& other) = default;
    PatternPhysicalProperty& operator=(const PatternPhysicalProperty& other) = default;

    // The twelve physical values compared exactly; NaN is never equal. The
    // preset number, the legacy value and the preset name take no part.
    bool IsEqual(const PatternPhysicalProperty& other) const;
    // The buckling ratio, the friction and the buckling stiffness as binary
    // records keep them: with pairs a weft and a warp value each, else one
    // value that serves both. False on a short record.
    bool ReadBucklingAndFriction(RecordReader& in, bool pairs);

    int presetNumber = 0;
    float density = 0.0003f;      // g/mm2
    float stretchWeft = 100000.0f; // g/s2
    float stretchWarp = 100000.0f;
    float shear = 10000.0f;
    float bendingWeft = 2000.0f;
    float bendingWarp = 2000.0f;
    float bucklingRatioWeft = 0.8f; // length ratio 0..1
    float bucklingRatioWarp = 0.8f;
    float internalDamping = 0.0001f;
    float friction = 0.03f;
    // The per-fabric pressure of old files, handed to the patterns after an
    // old garment is loaded.
    float legacyValue = 0.0f;
    float bucklingStiffnessWeft = 0.8f;
    float bucklingStiffnessWarp = 0.8f;
    QString presetName = QStringLiteral("Default");
};

// Physical-property preset file (.PSP): a stream container of kind PSP whose
// payload is version 6; older payloads (4, 5) and the plain text files of
// versions 1..3 are read too. The preset is always named after its file.
// A preset that cannot be written leaves no file behind. The reader leaves
// the property untouched when the file cannot be opened or is damaged; the
// fields its version does not carry keep their values.
bool SavePhysicalPropertyPreset(const PatternPhysicalProperty& property, const QString& path);
bool LoadPhysicalPropertyPreset(PatternPhysicalProperty& property, const QString& path);

} // namespace Sartorine
