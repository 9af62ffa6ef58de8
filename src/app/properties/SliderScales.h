// The fixed maps between a property row's 0..99 slider and the values of
// wide-ranged real parameters: piecewise linear for stiffness, bending and
// density (finer steps at small values), plain factors for the rest. In
// single precision, round(y) = floor(y + 0.5). Pure.
#pragma once

namespace Sartorine::SliderScales {

int ValueToSlider(int scale, float value);
float SliderToValue(int scale, int position);

} // namespace Sartorine::SliderScales
