// Colours of the background pictures (resources/pictures/own/) the widget
// screen tests look for.
#pragma once

#include <QColor>

namespace VstTest {

inline const QColor kLeftCapColour(0x3a, 0x3c, 0x43);
inline const QColor kRightCapColour(0x2c, 0x2e, 0x34);
inline const QColor kToolButtonColour(0x25, 0x27, 0x2c);
inline const QColor kDockTitleColour(0x33, 0x35, 0x3b);
inline const QColor kDockingBarColour(0x26, 0x28, 0x2d);
inline const QColor kToolBarBandColour(0x13, 0x13, 0x14);

// Whether a colour is within tolerance of another in every channel.
inline bool Near(QColor a, QColor b, int tolerance = 6)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

// Whether any pixel of the image's rectangle is near the colour.
inline bool Holds(const QImage& image, const QRect& area, QColor colour, int tolerance = 6)
{
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (Near(image.pixelColor(x, y), colour, tolerance)) return true;
    return false;
}

} // namespace VstTest
