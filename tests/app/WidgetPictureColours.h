// Colours of the flat background pictures (resources/Resources/) the widget
// screen tests look for.
#pragma once

#include <QColor>

namespace VstTest {

inline const QColor kLeftCapColour(250, 40, 200);
inline const QColor kRightCapColour(40, 220, 250);
inline const QColor kToolButtonColour(90, 90, 200);
inline const QColor kDockTitleColour(240, 200, 20);
inline const QColor kDockingBarColour(20, 200, 60);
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
