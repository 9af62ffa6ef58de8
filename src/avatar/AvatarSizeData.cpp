// Avatar and Body: the size values a garment stores for the avatar it was
// made on, and the validity of the avatar's sizing data.
#include "avatar/Avatar.h"

#include "avatar/SkinController.h"

namespace Sartorine {

namespace {

// The length entry of each of the first eight size values, then the
// fatnesses 0 to 16, then Head Length. Files depend on this order.
constexpr int kLeadingLengths[8] = {Body::ToNeck,      Body::ToWaist,       Body::ToHip,
                                    Body::ToKnee,      Body::NeckLength,    Body::ShoulderWidth,
                                    Body::LeftArmLength, Body::LeftUpperArmLength};

float ValueAt(const std::vector<float>& values, int index)
{
    return index >= 0 && size_t(index) < values.size() ? values[size_t(index)] : 0.0f;
}

} // namespace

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
    if (values.size() < SizeValueCount - 1) return false;
    if (lengthValues.size() < size_t(LengthCount)) lengthValues.resize(LengthCount, 0.0f);
    if (fatnessValues.size() < size_t(FatnessCount)) fatnessValues.resize(FatnessCount, 0.0f);
    for (int k = 0; k < 8; ++k) lengthValues[size_t(kLeadingLengths[k])] = values[size_t(k)];
    lengthValues[RightArmLength] = values[6];
    lengthValues[RightUpperArmLength] = values[7];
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
    if (matrix.size() < 2 || matrix[0].size() < 2 || !mainSkin) return false;
    const size_t joints = mainSkin->jointCount;
    for (const std::vector<Body>& row : matrix)
        for (const Body& body : row)
            if (body.joints.size() != joints) return false;
    return true;
}

void Avatar::CollectSizeData(std::vector<float>& out) const { currentBody.CollectSizeValues(out); }

bool Avatar::ApplySizeData(const std::vector<float>& values)
{
    if (!currentBody.ApplySizeValues(values)) return false;
    currentBody.CollectSizeValues(currentSizeValues);
    ApplyBodySizing();
    return true;
}

} // namespace Sartorine
