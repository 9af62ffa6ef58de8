// LengthUnit: conversion between the display length units (codes 0 metre,
// 1 foot, 2 inch, 3 centimetre, 4 and any other millimetre) and millimetres,
// the internal unit. Stateless; any thread.
#pragma once

#include <vector>

namespace Sartorine {

float ConvertLengthUnit(float value, int fromCode, int toCode);
// Every element from centimetres to millimetres, in place.
void ConvertLengthsCmToMm(std::vector<float>& values);

} // namespace Sartorine
