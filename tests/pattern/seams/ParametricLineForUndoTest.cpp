// The kept ends of a parametric line exchanged with the live line: one call
// undoes, the next redoes.
#include "pattern/curves/Line.h"
#include "pattern/seams/ParametricLine.h"
#include "pattern/seams/ParametricLineForUndo.h"

#include <gtest/gtest.h>

using namespace Sartorine;

TEST(ParametricLineForUndo, ExchangeTwiceReturnsBothSides)
{
    Line first, second, third, fourth;
    ParametricLine line;
    line.StartLine = &first;
    line.EndLine = &second;
    line.StartT = 0.25f;
    line.EndT = 0.5f;
    ParametricLineForUndo before(&line);

    // The command moves the ends.
    line.StartLine = &third;
    line.EndLine = &fourth;
    line.StartT = 0.75f;
    line.EndT = 1.0f;

    before.Exchange();
    EXPECT_EQ(line.StartLine, &first);
    EXPECT_EQ(line.EndLine, &second);
    EXPECT_EQ(line.StartT, 0.25f);
    EXPECT_EQ(line.EndT, 0.5f);
    EXPECT_EQ(before.startLine, &third);
    EXPECT_EQ(before.endLine, &fourth);
    EXPECT_EQ(before.startParameter, 0.75f);
    EXPECT_EQ(before.endParameter, 1.0f);

    before.Exchange();
    EXPECT_EQ(line.StartLine, &third);
    EXPECT_EQ(line.EndLine, &fourth);
    EXPECT_EQ(line.StartT, 0.75f);
    EXPECT_EQ(line.EndT, 1.0f);
    EXPECT_EQ(before.startLine, &first);
    EXPECT_EQ(before.startParameter, 0.25f);

    // An entry without a line exchanges nothing.
    ParametricLineForUndo empty;
    empty.Exchange();
    EXPECT_EQ(empty.startLine, nullptr);
}
