/*
 * Splits a colour into the strip's and the field's channels and joins them again, through QColor
 * for single colours and in integer arithmetic for image pixels. Decompose, Compose and ComposeRgb
 * each carry the same channel order for a mode, so a change to one has to be made in all three.
 */
#include "app/widgets/ColorModes.h"

#include <cstdint>

namespace Sartorine {
namespace ColorModes {

namespace {
int NotNegative(int v) { return v < 0 ? 0 : v; }

// round(numerator / denominator) for non-negative values, rounding halves
// up as qRound does.
int RoundDiv(std::int64_t numerator, std::int64_t denominator)
{
    // Adds half the denominator before dividing, doubled to stay in integers: 7 / 2 becomes (14 +
    // 2) / 4 = 4.
    return int((2 * numerator + denominator) / (2 * denominator));
}
} // namespace

Triple Decompose(const QColor& colour, int mode)
{
    const QColor c = colour;
    int hue = c.hue();
    if (hue < 0) hue = 0;
    Triple t;
    switch (mode) {
    case Hue: t = {hue, c.saturation(), c.value()}; break;
    case Saturation: t = {c.saturation(), hue, c.value()}; break;
    case Value: t = {c.value(), hue, c.saturation()}; break;
    case Red: t = {c.red(), c.blue(), c.green()}; break;
    case Green: t = {c.green(), c.blue(), c.red()}; break;
    case Blue: t = {c.blue(), c.red(), c.green()}; break;
    default: break;
    }
    return {NotNegative(t.a), NotNegative(t.b), NotNegative(t.c)};
}

// An unknown mode gives an invalid QColor here, while ComposeRgb gives black.
QColor Compose(int mode, const Triple& t)
{
    QColor colour;
    switch (mode) {
    case Hue: colour.setHsv(t.a, t.b, t.c); break;
    case Saturation: colour.setHsv(t.b, t.a, t.c); break;
    case Value: colour.setHsv(t.b, t.c, t.a); break;
    case Red: colour.setRgb(t.a, t.c, t.b); break;
    case Green: colour.setRgb(t.c, t.a, t.b); break;
    case Blue: colour.setRgb(t.b, t.c, t.a); break;
    default: break;
    }
    return colour;
}

QRgb HsvToRgb(int h, int s, int v)
{
    // QColor keeps 16-bit channels and converts in floating point, then
    // gives the high byte; the same in exact integer steps.
    h %= 360;
    if (h < 0) h += 360;
    // 257 spreads 0..255 over 0..65535 exactly. The products below reach about 2.6e11, hence 64
    // bits.
    const std::int64_t V = std::int64_t(v) * 257;
    const std::int64_t S = std::int64_t(s) * 257;
    const int sextant = h / 60;
    const std::int64_t f = h % 60; // the fraction is f / 60
    const int value = int(V);
    const int p = RoundDiv(V * (65535 - S), 65535);
    const int q = RoundDiv(V * (65535 * 60 - S * f), 65535 * 60);
    // Hue 30 with s and v 255 is sextant 0 with f = 30: t is 32768, whose high byte is 128, and p
    // is 0, so the colour is (255, 128, 0).
    const int t = RoundDiv(V * (65535 * 60 - S * (60 - f)), 65535 * 60);
    int r = 0, g = 0, b = 0;
    switch (sextant) {
    case 0: r = value; g = t; b = p; break;
    case 1: r = q; g = value; b = p; break;
    case 2: r = p; g = value; b = t; break;
    case 3: r = p; g = q; b = value; break;
    case 4: r = t; g = p; b = value; break;
    default: r = value; g = p; b = q; break;
    }
    return qRgb(r >> 8, g >> 8, b >> 8);
}

QRgb CmykToRgb(int c, int m, int y, int k)
{
    // The share of light that black lets through: k = 0 leaves 65535, k = 255 leaves 0 and makes
    // each channel 0.
    const std::int64_t K = 65535 - std::int64_t(k) * 257;
    auto channel = [K](int v) { return RoundDiv((65535 - std::int64_t(v) * 257) * K, 65535) >> 8; };
    return qRgb(channel(c), channel(m), channel(y));
}

QRgb ComposeRgb(int mode, int a, int b, int c)
{
    switch (mode) {
    case Hue: return HsvToRgb(a, b, c);
    case Saturation: return HsvToRgb(b, a, c);
    case Value: return HsvToRgb(b, c, a);
    case Red: return qRgb(a, c, b);
    case Green: return qRgb(c, a, b);
    case Blue: return qRgb(b, c, a);
    default: return qRgb(0, 0, 0);
    }
}

} // namespace ColorModes
} // namespace Sartorine
