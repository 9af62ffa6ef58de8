// Body: one sampled body of the avatar's sizing model: its skeleton pose (a
// world matrix per joint, in the main skin controller's joint order), its
// length and fatness values (mm) and the positions of the main skin's
// vertices. Held by value in the avatar's lists. GUI thread only.
#pragma once

#include "core/Matrix4.h"
#include "core/Vector3.h"

#include <QString>

#include <cstdio>
#include <vector>

namespace Sartorine {

class BodyLength;
class Transformer3D;

struct BodyJoint {
    QString name;
    Matrix4 matrix; // the node's world matrix; elements 12-14 its position
};

class Body {
public:
    // Positions in lengthValues.
    enum LengthIndex {
        ToHip = 0,
        ToWaist = 1,
        ToNeck = 2,
        ToKnee = 3,
        NeckLength = 4,
        HeadLength = 5,
        ShoulderWidth = 6,
        LeftArmLength = 7,
        RightArmLength = 8,
        LeftUpperArmLength = 9,
        RightUpperArmLength = 10,
        LengthCount = 11
    };
    static constexpr int FatnessCount = 17;

    Body();
    Body(const Body& other) = default;
    Body& operator=(const Body& other) = default;
    Body(Body&& other) = default;
    Body& operator=(Body&& other) = default;
    virtual ~Body() = default;

    // One joint per node, in the given order: its name and world matrix.
    void SetJointsFromNodes(int count, Transformer3D* const* nodes);
    // To Neck + Head Length + Neck Length; values the body lacks count 0.
    float GetTotalHeight() const;
    float GetWaistToNeckLength() const;
    // To Neck when j1 is negative, else the distance between the joints.
    float GetSegmentLength(int j0, int j1) const;
    // This body's joint matrices blended from four neighbouring grid bodies
    // so that its length values are met: body00-body10 along a, body00-body01
    // along b. One length entry per length value.
    void BlendJoints(float a, float b, const Body& body00, const Body& body01, const Body& body10,
                     const Body& body11, const std::vector<BodyLength>& lengths);

    // The 26 size values the garment file and the command line exchange:
    // To Neck, To Waist, To Hip, To Knee, Neck Length, Shoulder Width, the
    // left arm and upper arm lengths, the 17 fatnesses, Head Length. A value
    // the body lacks counts 0.
    static constexpr size_t SizeValueCount = 26;
    void CollectSizeValues(std::vector<float>& out) const;
    // The same order back into the body (both arms from the left values);
    // with 25 values Head Length stays. False, the body unchanged, for fewer.
    bool ApplySizeValues(const std::vector<float>& values);

    bool Write(FILE* file) const;
    // False on a short or damaged record; the body is then unchanged.
    bool Read(FILE* file);

    void SetArmLength(float v);
    void SetUpperArmLength(float v);
#define VST_BODY_FATNESS(Name, Index)                                                      \
    void Set##Name(float v) { fatnessValues[Index] = v; }                                  \
    float Get##Name() const { return fatnessValues[Index]; }
    VST_BODY_FATNESS(HeadWidth, 0)
    VST_BODY_FATNESS(NeckWidth, 1)
    VST_BODY_FATNESS(UpperChestWidth, 2)
    VST_BODY_FATNESS(UpperBackWidth, 3)
    VST_BODY_FATNESS(ChestWidth, 4)
    VST_BODY_FATNESS(WaistWidth, 5)
    VST_BODY_FATNESS(HipWidth, 6)
    VST_BODY_FATNESS(BicepWidth, 7)
    VST_BODY_FATNESS(ElbowWidth, 8)
    VST_BODY_FATNESS(ForearmWidth, 9)
    VST_BODY_FATNESS(WristWidth, 10)
    VST_BODY_FATNESS(HandWidth, 11)
    VST_BODY_FATNESS(ThighWidth, 12)
    VST_BODY_FATNESS(KneeWidth, 13)
    VST_BODY_FATNESS(CalfWidth, 14)
    VST_BODY_FATNESS(AnkleWidth, 15)
    VST_BODY_FATNESS(FootWidth, 16)
#undef VST_BODY_FATNESS

    QString name;
    std::vector<BodyJoint> joints;
    std::vector<float> lengthValues;
    std::vector<float> fatnessValues;
    std::vector<Vector3> vertexPositions;
};

} // namespace Sartorine
