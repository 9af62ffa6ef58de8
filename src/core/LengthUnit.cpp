/*
 * Converts lengths by going through millimetres, with one factor per unit code.
 */
#include "core/LengthUnit.h"

namespace Sartorine {

namespace {

float MillimetresPerUnit(int code)
{
    switch (code) {
    case 0: return 1000.0f;
    case 1: return 304.8f;
    case 2: return 25.4f;
    case 3: return 10.0f;
    default: return 1.0f;
    }
}

} // namespace

// 2 inches to centimetres is 2 * 25.4 / 10 = 5.08; equal codes cancel out.
float ConvertLengthUnit(float value, int fromCode, int toCode)
{
    return value * MillimetresPerUnit(fromCode) / MillimetresPerUnit(toCode);
}

void ConvertLengthsCmToMm(std::vector<float>& values)
{
    for (float& v : values) v = ConvertLengthUnit(v, 3, 4);
}

} // namespace Sartorine
