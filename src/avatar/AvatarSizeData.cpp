// Avatar and Body: the size values a garment stores for the avatar it was
// made on, and the validity of the avatar's sizing data.
#include "avatar/Avatar.h"

#include "avatar/SkinController.h"
#include "core/XmlTextWriter.h"

#include <cmath>

namespace Sartorine {

namespace {

// The length entry of each of the first eight size values, then the
// fatnesses 0 to 16, then Head Length. Files depend on this order.
constexpr int kLeadingLengths[8] = {Body::ToNeck,      Body::ToWaist,       Body::ToHip,
                                    Body::ToKnee,      Body::NeckLength,    Body::ShoulderWidth,
                                    Body::LeftArmLength, Body::LeftUpperArmLength};

// Returns 0 for an index outside the list. The sign is tested before the cast, since a negative
// int would turn into a huge size_t.
float ValueAt(const std::vector<float>& values, int index)
{
    return index >= 0 && size_t(index) < values.size() ? values[size_t(index)] : 0.0f;
}

// The interchange element's measures in file order: length entries, then
// the fatnesses from 0 (value 100 + k for fatness k).
struct PacxMeasure {
    const char* name;
    int value;
};
// One int tells both kinds apart because the length indices end at 10, well below 100: 105 means
// fatness 5, while 7 means the left arm length. Head Length and the right arm lengths have no
// entry here.
constexpr PacxMeasure kPacxMeasures[25] = {
    {"HeightToNeck", Body::ToNeck},       {"HeightToWaist", Body::ToWaist},
    {"HeightToHip", Body::ToHip},         {"KneeToHeight", Body::ToKnee},
    {"NeckLength", Body::NeckLength},     {"ShoulderLength", Body::ShoulderWidth},
    {"ArmLength", Body::LeftArmLength},   {"UpperArmLength", Body::LeftUpperArmLength},
    {"HeadWidth", 100},      {"NeckWidth", 101},      {"UpperChestWidth", 102},
    {"UpperBackWidth", 103}, {"ChestWidth", 104},     {"WaistWidth", 105},
    {"HipWidth", 106},       {"BicepWidth", 107},     {"ElbowWidth", 108},
    {"ForearmWidth", 109},   {"WristWidth", 110},     {"HandWidth", 111},
    {"ThighWidth", 112},     {"KneeWidth", 113},      {"CalfWidth", 114},
    {"AnkleWidth", 115},     {"FootWidth", 116},
};

} // namespace

// Writes nothing at all when either value table is empty, so a body without sizes leaves no
// element behind.
void Avatar::WritePacxAvatar(XmlTextWriter& writer, const QString& avatarName) const
{
    const Body& body = currentBody;
    if (body.lengthValues.empty() || body.fatnessValues.empty()) return;
    writer.writeStartElement("Avatar");
    writer.writeAttribute("AvatarName", avatarName);
    writer.writeAttribute("Path", "");
    for (const PacxMeasure& m : kPacxMeasures) {
        // A value a short body lacks is written as 0, which readers skip.
        const float mm = m.value >= 100 ? ValueAt(body.fatnessValues, m.value - 100)
                                        : ValueAt(body.lengthValues, m.value);
        // The body holds millimetres and the attribute centimetres: 1450 mm is written as 145.
        writer.writeAttribute(m.name, mm / 10.0f);
    }
    writer.writeEndElement();
}

// Reverse of WritePacxAvatar. Measures missing from the map leave the body's value as it is, so a
// partial map changes only what it names.
void Avatar::ApplyPacxAvatarValues(const std::map<QString, float>& values)
{
    Body& body = currentBody;
    // The setters index the full tables.
    if (body.lengthValues.size() < size_t(Body::LengthCount))
        body.lengthValues.resize(Body::LengthCount, 0.0f);
    if (body.fatnessValues.size() < size_t(Body::FatnessCount))
        body.fatnessValues.resize(Body::FatnessCount, 0.0f);
    for (const PacxMeasure& m : kPacxMeasures) {
        const auto found = values.find(QLatin1String(m.name));
        // A missing name becomes 0 and so takes the same skip as a measure that was written as 0.
        // NaN and infinity are skipped too, before they can reach the body.
        const float cm = found == values.end() ? 0.0f : found->second;
        if (cm == 0.0f || !std::isfinite(cm)) continue;
        const float mm = cm * 10.0f;
        // The two arm measures go through the setters because the table names only the left side;
        // the setters copy the value to the right arm.
        if (m.value >= 100)
            body.fatnessValues[size_t(m.value - 100)] = mm;
        else if (m.value == Body::LeftArmLength)
            body.SetArmLength(mm);
        else if (m.value == Body::LeftUpperArmLength)
            body.SetUpperArmLength(mm);
        else
            body.lengthValues[size_t(m.value)] = mm;
    }
    // Runs once, after the whole table is in, so sizing works on the complete set of values.
    ApplyBodySizing();
}

// Yields 8 + 17 + 1 = 26 values whatever the body holds: lengths in slots 0 to 7, fatnesses in 8
// to 24, Head Length in 25. ApplySizeValues reads the same slots, so the two must change together.
void Body::CollectSizeValues(std::vector<float>& out) const
{
    out.clear();
    out.reserve(SizeValueCount);
    for (int length : kLeadingLengths) out.push_back(ValueAt(lengthValues, length));
    for (int f = 0; f < FatnessCount; ++f) out.push_back(ValueAt(fatnessValues, f));
    out.push_back(ValueAt(lengthValues, HeadLength));
}

bool Body::ApplySizeValues(const std::vector<float>& values)
{
    // Tested before the resizes below, so a refused list leaves even the table sizes alone. 25
    // values pass; 24 do not.
    if (values.size() < SizeValueCount - 1) return false;
    if (lengthValues.size() < size_t(LengthCount)) lengthValues.resize(LengthCount, 0.0f);
    if (fatnessValues.size() < size_t(FatnessCount)) fatnessValues.resize(FatnessCount, 0.0f);
    for (int k = 0; k < 8; ++k) lengthValues[size_t(kLeadingLengths[k])] = values[size_t(k)];
    // Slots 6 and 7 hold the left arm and left upper arm lengths, as in kLeadingLengths. The list
    // has no right arm slots, so both sides get the same value.
    lengthValues[RightArmLength] = values[6];
    lengthValues[RightUpperArmLength] = values[7];
    // The fatnesses follow the eight lengths: the waist, fatness 5, comes from slot 13.
    for (int f = 0; f < FatnessCount; ++f) fatnessValues[size_t(f)] = values[size_t(8 + f)];
    if (values.size() >= SizeValueCount) lengthValues[HeadLength] = values[SizeValueCount - 1];
    return true;
}

bool Avatar::HasValidBodySpaceData() const
{
    return IsValidBodySpace(bodyMatrix, mainSkinController);
}

bool Avatar::IsValidBodySpace(const std::vector<std::vector<Body>>& matrix,
                              const SkinController* mainSkin)
{
    // A grid cell needs four corner bodies, hence at least two rows and two columns. The row count
    // is tested first because matrix[0] must exist.
    if (matrix.size() < 2 || matrix[0].size() < 2 || !mainSkin) return false;
    const size_t joints = mainSkin->jointCount;
    // The cell search reads every row as wide as the first.
    for (const std::vector<Body>& row : matrix)
        if (row.size() != matrix[0].size()) return false;
    // Joint indices are shared between the grid bodies and the main skin, so a body with another
    // joint count would not match it joint for joint.
    for (const std::vector<Body>& row : matrix)
        for (const Body& body : row)
            if (body.joints.size() != joints) return false;
    return true;
}

void Avatar::CollectSizeData(std::vector<float>& out) const { currentBody.CollectSizeValues(out); }

bool Avatar::ApplySizeData(const std::vector<float>& values)
{
    if (!currentBody.ApplySizeValues(values)) return false;
    // Collected back from the body instead of copied from the input: a list of 25 values still
    // leaves 26 here, with the Head Length the body kept.
    currentBody.CollectSizeValues(currentSizeValues);
    ApplyBodySizing();
    return true;
}

} // namespace Sartorine
