// PixelNear: a read-back pixel against an expected colour, every channel
// within a few units (llvmpipe's rounding), with both colours in the message.
#pragma once

#include <QColor>

#include <gtest/gtest.h>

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

} // namespace VstTest
