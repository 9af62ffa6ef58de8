// PixelNear: a read-back pixel against an expected colour, every channel
// within a few units (llvmpipe's rounding), with both colours in the message.
#pragma once

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace VstTest {

inline ::testing::AssertionResult PixelNear(const QColor& got, int r, int g, int b, int tolerance = 3)
{
    if (std::abs(got.red() - r) <= tolerance && std::abs(got.green() - g) <= tolerance &&
        std::abs(got.blue() - b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.red() << ", " << got.green() << ", " << got.blue()
                                         << "), want (" << r << ", " << g << ", " << b << ")";
}

// The largest channel difference of two pixels.
inline int Distance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

// The share of pixels of two equal-sized pictures that differ by more than
// the tolerance; 1 for pictures of different sizes.
inline double DifferingShare(const QImage& a, const QImage& b, int tolerance)
{
    if (a.size() != b.size() || a.isNull()) return 1.0;
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differing += Distance(a.pixel(x, y), b.pixel(x, y)) > tolerance;
    return double(differing) / (a.width() * a.height());
}

} // namespace VstTest
