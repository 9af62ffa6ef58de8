// The six channel modes the colour picker's parts share: which channel the
// strip runs along (a) and which two the field shows along x (b) and y (c),
// and how a colour is composed back from (a, b, c). Also the integer colour
// conversions the pickers' images are written with. Pure functions.
#pragma once

#include <QColor>
#include <QRgb>

namespace Sartorine {
namespace ColorModes {

enum Mode { Hue = 0, Saturation = 1, Value = 2, Red = 3, Green = 4, Blue = 5 };

struct Triple {
    int a = 0; // the strip's channel
    int b = 0; // the field's x channel
    int c = 0; // the field's y channel
};

// The strip's range: 360 for the hue, 255 for every other channel.
inline int StripRange(int mode) { return mode == Hue ? 360 : 255; }
// The field's x range: 360 where the hue runs along x.
inline int FieldXRange(int mode) { return mode == Saturation || mode == Value ? 360 : 255; }

// A grey's undefined hue (-1) is 0; afterwards no value is negative.
Triple Decompose(const QColor& colour, int mode);
QColor Compose(int mode, const Triple& t);
inline QColor Compose(int mode, int a, int b, int c) { return Compose(mode, Triple{a, b, c}); }

// The same colours as QColor::setHsv(h, s, v) followed by rgb(), without a
// QColor: hue 0..360 (360 is 0), s and v 0..255; opaque.
QRgb HsvToRgb(int h, int s, int v);
// The same colours as QColor::fromCmyk(c, m, y, k).rgb(); channels 0..255.
QRgb CmykToRgb(int c, int m, int y, int k);
// Compose without a QColor, for writing image pixels.
QRgb ComposeRgb(int mode, int a, int b, int c);

} // namespace ColorModes
} // namespace Sartorine
