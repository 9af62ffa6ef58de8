// FrameCoverage: what one object covers of a painted frame, found as the
// pixels where the frame with it differs from the frame without it by more
// than a few units; their count and centroid (widget pixels, top row first).
#pragma once

#include <QColor>
#include <QImage>

#include <algorithm>
#include <cstdlib>

namespace VstTest {

struct Coverage {
    int count = 0;
    double x = 0.0, y = 0.0; // centroid
};

inline Coverage Compare(const QImage& with, const QImage& without)
{
    Coverage c;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x) {
            const QColor a = with.pixelColor(x, y), b = without.pixelColor(x, y);
            if (std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                          std::abs(a.blue() - b.blue())}) <= 8)
                continue;
            ++c.count;
            c.x += x;
            c.y += y;
        }
    if (c.count) c.x /= c.count, c.y /= c.count;
    return c;
}

} // namespace VstTest
