// The texts of the 3D view's map legend.
#include "view/View3D.h"

#include <gtest/gtest.h>

#include <string>

using namespace Sartorine;

// Feeds map settings and fit figures to the view's static formatters, which fill fixed-size
// character buffers, and compares each buffer with the exact text, so no view or window is built.
TEST(View3DHud, LegendValuesByKindAndUnit)
{
    // The expected texts run top, middle, bottom, and the middle is the mean of the two limits:
    // (10 + 2) / 2 = 6 kPa reads 45.06 mmHg at about 7.51 mmHg per kPa. Unit 7 converts as unit 2
    // does. Strain is shown times 100.
    const struct {
        int kind, unit;
        float top, bottom; // kPa, or strain as a fraction
        const char* unitText;
        const char* expected[3];
    } cases[] = {
        {0, 0, 100.0f, 0.0f, "kPa", {"100.00 kPa", "50.00 kPa", "0.00 kPa"}},
        {0, 1, 100.0f, 0.0f, "gf/cm2", {"1020.41 gf/cm2", "510.20 gf/cm2", "0.00 gf/cm2"}},
        {0, 2, 100.0f, 0.0f, "mmHg", {"751.02 mmHg", "375.51 mmHg", "0.00 mmHg"}},
        {0, 7, 10.0f, 2.0f, "mmHg", {"75.10 mmHg", "45.06 mmHg", "15.02 mmHg"}},
        {1, 0, 1.2f, 1.0f, "kPa", {"120.0%", "110.0%", "100.0%"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected[0]);
        MapDisplaySettings map;
        map.mapKind = c.kind;
        map.pressureUnit = c.unit;
        if (c.kind == 0) {
            map.pressureMax = c.top;
            map.pressureMin = c.bottom;
        } else {
            map.strainMax = c.top;
            map.strainMin = c.bottom;
        }
        char values[3][View3D::kHudTextSize];
        View3D::FormatLegendValues(map, c.unitText, values);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(std::string(values[i]), c.expected[i]) << i;
    }
}

TEST(View3DHud, FitTextsShowCoverageInPercentAndSpotCounts)
{
    // Both fractions are shown times 100 with one decimal, so 0.125 reads 12.5%, and zero still
    // gives a full text.
    View3D::FitStatistics fit;
    fit.tight = 0.125f;
    fit.cantWear = 0.0f;
    fit.tightSpots = 3;
    fit.cantWearSpots = 0;
    char texts[4][View3D::kHudTextSize];
    View3D::FormatFitTexts(fit, texts);
    EXPECT_EQ(std::string(texts[0]), "12.5% Area Coverage");
    EXPECT_EQ(std::string(texts[1]), "3 Spots");
    EXPECT_EQ(std::string(texts[2]), "0.0% Area Coverage");
    EXPECT_EQ(std::string(texts[3]), "0 Spots");
}
