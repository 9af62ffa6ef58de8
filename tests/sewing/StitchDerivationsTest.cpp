// The values a stitch-page choice derives: the Tex index of a Tex, the
// thread thickness of a Tex index (silk apart), the Tex of a cotton count
// and ply, the lengths of an SPI and of a pick interval, the offsets of the
// inch table, and the ends of the choice lists.
#include "sewing/StitchProperty.h"

#include <gtest/gtest.h>

namespace {

using namespace Sartorine;

TEST(StitchDerivations, TexIndexOfATexValue)
{
    const struct {
        int tex, index;
    } cases[] = {{5, 1}, {10, 1}, {11, 2}, {27, 18}, {199, 190}, {200, 191}, {209, 191},
                 {210, 192}, {300, 201}, {301, 201}};
    for (const auto& c : cases) EXPECT_EQ(TexIndexFromTex(c.tex), c.index) << c.tex;
    // Every list index comes back from its own Tex.
    for (int index = 1; index <= 201; ++index)
        EXPECT_EQ(TexIndexFromTex(StitchProperty::TexOfIndex(index)), index) << index;
    EXPECT_EQ(StitchProperty::TexLabels().at(201), QStringLiteral("T-300"));
}

TEST(StitchDerivations, ThreadThicknessOfATexIndex)
{
    const struct {
        int index;
        float mm;
    } cases[] = {{1, 0.2f}, {30, 0.2f}, {31, 0.4f}, {70, 0.4f}, {71, 0.6f}, {90, 0.6f},
                 {91, 1.0f}, {190, 1.0f}, {191, 1.5f}, {201, 1.5f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(StitchProperty::TexThreadThickness(c.index, false), c.mm) << c.index;
    const float silk[5] = {0.2f, 0.4f, 0.6f, 1.0f, 1.0f};
    for (int i = 1; i <= 5; ++i) EXPECT_FLOAT_EQ(StitchProperty::TexThreadThickness(i, true), silk[i - 1]) << i;
}

TEST(StitchDerivations, CottonCountAndPlyGiveTheirTex)
{
    // Count 40 is index 36: 3.0 / 40 x 2 / 0.0055 + 0.5 = 27.77.
    const int tex = StitchProperty::TexOfCottonCount(36, 2);
    EXPECT_EQ(tex, 27);
    EXPECT_EQ(TexIndexFromTex(tex), 18);
    EXPECT_FLOAT_EQ(StitchProperty::TexThreadThickness(18, false), 0.2f);
    EXPECT_EQ(StitchProperty::CottonCountLabels().at(36), QStringLiteral("40"));
}

TEST(StitchDerivations, LengthsOfSpiPickIntervalAndOffset)
{
    EXPECT_FLOAT_EQ(StitchProperty::SpiLength(10), 2.54f);
    EXPECT_FLOAT_EQ(StitchProperty::SpiLength(1), 25.4f);
    EXPECT_EQ(StitchProperty::SpiLength(0), 0.0f);
    const float picks[6] = {25.4f, 12.7f, 6.35f, 3.175f, 1.5875f, 0.79375f};
    for (int i = 1; i <= 6; ++i) EXPECT_FLOAT_EQ(StitchProperty::PickIntervalLength(i), picks[i - 1]) << i;
    EXPECT_EQ(StitchProperty::PickIntervalLength(0), 0.0f);
    EXPECT_EQ(StitchProperty::PickIntervalLength(7), 0.0f);
    EXPECT_EQ(StitchProperty::InchTableValue(1), 0.0f);
    EXPECT_FLOAT_EQ(StitchProperty::InchTableValue(11), 25.4f);
}

TEST(StitchDerivations, ChoiceListsHaveTheirSizesAndEnds)
{
    EXPECT_EQ(StitchProperty::TexLabels().size(), 202);
    EXPECT_EQ(StitchProperty::TexLabels().front(), QStringLiteral("N/A"));
    EXPECT_EQ(StitchProperty::TexLabels().at(1), QStringLiteral("T-10"));
    EXPECT_EQ(StitchProperty::TexLabels().back(), QStringLiteral("T-300"));
    EXPECT_EQ(StitchProperty::CottonCountLabels().size(), 97);
    EXPECT_EQ(StitchProperty::CottonCountLabels().back(), QStringLiteral("100"));
    EXPECT_EQ(StitchProperty::SpiLabels().size(), 21);
    EXPECT_EQ(StitchProperty::SpiLabels().back(), QStringLiteral("SPI-20"));
    EXPECT_EQ(StitchProperty::PickIntervalLabels().size(), 7);
    EXPECT_EQ(StitchProperty::PlyLabels().size(), 11);
    EXPECT_EQ(StitchProperty::CottonCountPresetLabels().size(), 6);
    EXPECT_EQ(StitchProperty::TexPresetLabels().size(), 6);
    EXPECT_EQ(StitchProperty::DistanceLabels().size(), 12);
}

} // namespace
