// SmallHelpers: stateless free functions shared by several subsystems: the
// outline of a circle, snapping an angle to 45 degrees, a six-way variant
// index, clock texts of times in seconds, and the language chosen in the
// preferences. GUI thread (the language reads the settings store).
#pragma once

#include "core/Vector2.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace Sartorine {

// Appends the outline of a circle (millimetres): 12, 16 or 20 points by
// radius, the first straight above the centre, counter-clockwise; the four
// points on the axes are corners (kind 0), the others cubic control points
// (kind 2). Neither list is cleared.
void BuildCirclePoints(float centreX, float centreY, float radius, std::vector<Vector2>& points,
                       std::vector<int>& kinds);

// The nearest multiple of 45 (degrees, halves away from zero) when angle is
// closer to it than tolerance; else angle unchanged.
float SnapAngleTo45(float angle, float tolerance);

// Types 0, 1, 2 give 0, 1, 2 with the flag set and 3, 4, 5 without it. Any
// other type fails the internal check and gives 0 or 3.
int CombineFlagAndTypeIndex(bool flag, int type);

// "h : m : s.cc" of a time in seconds, rounded to two decimals first.
QString SecondsToTimeString(float seconds);
// Hours, minutes and whole seconds of the same clock, as three texts.
QStringList SecondsToHmsList(float seconds);

// Language id of the checked language menu entry (5000 Korean .. 5009
// Spanish, 5007 English when none is checked); writes the language's name
// under "type" beside the entries.
int ReadLanguageSetting();

} // namespace Sartorine
