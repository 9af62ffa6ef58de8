// FrameCoverage: what one object covers of a painted frame, found as the
// pixels where the frame with it differs from the frame without it by more
// than a few units; their count, centroid and bounding box (widget pixels,
// top row first).
#pragma once

#include <QColor>
#include <QImage>

#include <algorithm>
#include <cstdlib>

namespace VstTest {

struct Coverage {
    int count = 0;
    double x = 0.0, y = 0.0; // centroid
    int left = 0, right = -1, top = 0, bottom = -1; // inclusive; empty without pixels
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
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
            if (c.count == 0) c.left = c.right = x, c.top = c.bottom = y;
            ++c.count;
            c.x += x;
            c.y += y;
            c.left = std::min(c.left, x);
            c.right = std::max(c.right, x);
            c.bottom = y;
        }
    if (c.count) c.x /= c.count, c.y /= c.count;
    return c;
}

} // namespace VstTest
