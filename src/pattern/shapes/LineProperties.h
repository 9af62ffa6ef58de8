// LineProperties: the line properties (elastic, strength, length, ratio) of
// the selected lines of a run of shapes: a shape alone, or a pattern followed
// by its inner shapes. Getters concatenate the shapes' values in order;
// vector setters hand each shape, from the front, one value per selected
// line (one in all for the length). Each setter refreshes the cloth once,
// however many shapes and lines it writes. GUI thread only.
#pragma once

#include <vector>

namespace Sartorine {

class Shape2D;

namespace LineProperties {

using Shapes = std::vector<Shape2D*>;

std::vector<bool> Elastic(const Shapes& shapes);
std::vector<int> Strength(const Shapes& shapes);
std::vector<float> Length(const Shapes& shapes);
std::vector<int> Ratio(const Shapes& shapes);
// A line's ratio as the percent the rows show, rounded: a truncated float
// round trip would read some typed percents back one lower.
int RatioPercent(float ratio);

void SetElastic(const Shapes& shapes, bool value);
void SetElasticValues(const Shapes& shapes, std::vector<bool>& values);
void SetStrength(const Shapes& shapes, int value);
void SetStrengthValues(const Shapes& shapes, std::vector<int>& values);
void SetLength(const Shapes& shapes, float value);
void SetLengthValues(const Shapes& shapes, std::vector<float>& values);
void SetRatio(const Shapes& shapes, int percent);
void SetRatioValues(const Shapes& shapes, std::vector<int>& percents);

// The line properties of the shapes' garment go into its solver again when
// that garment is the current one with simulation data.
void RefreshCloth(const Shapes& shapes);

} // namespace LineProperties

} // namespace Sartorine
