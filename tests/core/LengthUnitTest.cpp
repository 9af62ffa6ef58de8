/*
 * Checks the factors between numeric length unit codes and the in-place scaling of a whole list.
 */
#include "core/LengthUnit.h"

#include <gtest/gtest.h>

using namespace Sartorine;

TEST(ConvertLengthUnit, FactorsOfEveryCode)
{
    // Measured in code 4, one unit of code 0 is 1000, of code 1 304.8, of code 2 25.4 and of code
    // 3 10.
    struct Case { float value; int from, to; float expected; };
    const Case cases[] = {
        {1, 1, 4, 304.8f},
        {25.4f, 4, 2, 1},
        {2, 0, 3, 200},
        {3, 3, 0, 0.03f},
        {12, 2, 1, 1},
        {7, 99, 4, 7},     // unknown codes count as millimetres
        {1000, 4, -1, 1000},
        {5, 0, 42, 5000},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ConvertLengthUnit(c.value, c.from, c.to), c.expected)
            << c.value << " from " << c.from << " to " << c.to;
}

TEST(ConvertLengthsCmToMm, ConvertsEveryElementInPlace)
{
    std::vector<float> values = {1, 2.5f, -3, 0};
    ConvertLengthsCmToMm(values);
    EXPECT_EQ(values, (std::vector<float>{10, 25, -30, 0}));
}
