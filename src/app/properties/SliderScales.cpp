/*
 * Turns a value into a slider position and back, by a scale number that picks the formula. Each
 * piecewise pair uses the same breakpoints in both directions, so a position from 0 to 99 turned
 * into a value and back comes out the same, while a value between two steps moves to a
 * neighbouring step. A breakpoint changed in one direction has to be changed in the other.
 */
#include "app/properties/SliderScales.h"

#include <algorithm>
#include <cmath>

namespace Sartorine::SliderScales {

namespace {
// floor keeps negative input right where a cast would cut towards zero: -1.2 gives floor(-0.7) =
// -1.
int RoundHalfUp(float y) { return int(std::floor(y + 0.5f)); }
int Clamp99(int p) { return std::clamp(p, 0, 99); }

constexpr float kDensityLow = 0.00003f;
constexpr float kDensityMid = 0.0009f;
constexpr float kDensityHigh = 0.0021f;

int StiffnessToSlider(float v)
{
    if (v <= 1000.0f) return 0;
    if (v <= 10000.0f) return RoundHalfUp((v - 1000.0f) / 1000.0f);
    // A branch adds the positions used up below it: 52,000 is 9 + round(8.4) = 17, and
    // SliderToStiffness(17) gives 10,000 + 5,000 * 8 = 50,000.
    if (v <= 100000.0f) return 9 + RoundHalfUp((v - 10000.0f) / 5000.0f);
    if (v <= 400000.0f) return 27 + RoundHalfUp((v - 100000.0f) / 10000.0f);
    if (v <= 4000000.0f) return 57 + RoundHalfUp((v - 400000.0f) / 100000.0f);
    if (v <= 10000000.0f) return 93 + RoundHalfUp((v - 4000000.0f) / 1000000.0f);
    return 99;
}
float SliderToStiffness(int p)
{
    if (p <= 0) return 1000.0f;
    if (p <= 9) return 1000.0f + 1000.0f * float(p);
    if (p <= 27) return 10000.0f + 5000.0f * float(p - 9);
    if (p <= 57) return 100000.0f + 10000.0f * float(p - 27);
    if (p <= 93) return 400000.0f + 100000.0f * float(p - 57);
    if (p <= 99) return 4000000.0f + 1000000.0f * float(p - 93);
    return 10000000.0f;
}
int BendingToSlider(float v)
{
    if (v <= 0.0f) return 0;
    if (v <= 100.0f) return RoundHalfUp(v / 10.0f);
    if (v <= 1000.0f) return 10 + RoundHalfUp((v - 100.0f) / 50.0f);
    if (v <= 3000.0f) return 28 + RoundHalfUp((v - 1000.0f) / 100.0f);
    if (v <= 20000.0f) return 48 + RoundHalfUp((v - 3000.0f) / 1000.0f);
    if (v <= 200000.0f) return 65 + RoundHalfUp((v - 20000.0f) / 10000.0f);
    if (v <= 1700000.0f) return 83 + RoundHalfUp((v - 200000.0f) / 100000.0f);
    // Past 1,700,000 there are no steps in between: 1,750,000 shows at 99 and reads back as
    // 2,000,000.
    return 99;
}
float SliderToBending(int p)
{
    if (p <= 0) return 0.0f;
    if (p <= 10) return 10.0f * float(p);
    if (p <= 28) return 100.0f + 50.0f * float(p - 10);
    if (p <= 48) return 1000.0f + 100.0f * float(p - 28);
    if (p <= 65) return 3000.0f + 1000.0f * float(p - 48);
    if (p <= 83) return 20000.0f + 10000.0f * float(p - 65);
    if (p <= 98) return 200000.0f + 100000.0f * float(p - 83);
    // The top is a jump: 98 is 1,700,000, 99 the maximum.
    return 2000000.0f;
}
int DensityToSlider(float v)
{
    if (v <= kDensityLow) return 0;
    // One position is 0.00001 here and 0.0001 above kDensityMid: 0.0005 gives 47, and 0.0015 gives
    // 87 + 6 = 93.
    if (v <= kDensityMid) return RoundHalfUp((v - kDensityLow) * 100000.0f);
    if (v <= kDensityHigh) return 87 + RoundHalfUp((v - kDensityMid) * 10000.0f);
    return 99;
}
float SliderToDensity(int p)
{
    if (p <= 0) return kDensityLow;
    if (p <= 87) return float(p) / 100000.0f + kDensityLow;
    if (p <= 99) return float(p - 87) / 10000.0f + kDensityMid;
    return kDensityHigh;
}
} // namespace

int ValueToSlider(int scale, float v)
{
    switch (scale) {
    case 0:
    case 1:
    case 2: return StiffnessToSlider(v);
    case 3:
    case 4: return BendingToSlider(v);
    case 5:
    case 6: return Clamp99(RoundHalfUp(v * 100.0f));
    case 7:
    case 8:
    // Not clamped, unlike the cases before and after it: a value of 1.5 gives position 150.
    case 11: return RoundHalfUp(v * 100.0f);
    case 9: return Clamp99(RoundHalfUp(v * 10000.0f));
    case 10: return DensityToSlider(v);
    case 12: return RoundHalfUp(v * 4.0f);
    default: return 0;
    }
}

float SliderToValue(int scale, int p)
{
    switch (scale) {
    case 0:
    case 1:
    case 2: return SliderToStiffness(p);
    case 3:
    case 4: return SliderToBending(p);
    case 5:
    case 6: return float(p) / 100.0f;
    case 7:
    case 8:
    case 11: return float(p) * 0.01f;
    case 9: return float(p) / 10000.0f;
    case 10: return SliderToDensity(p);
    case 12: return float(p) * 0.25f;
    default: return 0.0f;
    }
}

} // namespace Sartorine::SliderScales
