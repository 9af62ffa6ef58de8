// PatternPhysicalProperty: the physical parameters of a fabric (stretch,
// shear, bending, buckling, damping, density, friction) under a preset name.
// A value record, held by every fabric and by the physical-property presets.
// GUI thread only.
#pragma once

#include <QString>

namespace Sartorine {

class PhysicalProperty {
public:
    virtual ~PhysicalProperty() = default;
};

class PatternPhysicalProperty : public PhysicalProperty {
public:
    // The twelve physical values compared exactly; NaN is never equal.
    bool IsEqual(const PatternPhysicalProperty& other) const;

    int presetNumber = 0;
    float density = 0.0003f;
    float stretchWeft = 100000.0f;
    float stretchWarp = 100000.0f;
    float shear = 10000.0f;
    float bendingWeft = 2000.0f;
    float bendingWarp = 2000.0f;
    float bucklingRatioWeft = 0.8f;
    float bucklingRatioWarp = 0.8f;
    float internalDamping = 0.0001f;
    float friction = 0.03f;
    float legacyValue = 0.0f;
    float bucklingStiffnessWeft = 0.8f;
    float bucklingStiffnessWarp = 0.8f;
    QString presetName = QStringLiteral("Default");
};

} // namespace Sartorine
