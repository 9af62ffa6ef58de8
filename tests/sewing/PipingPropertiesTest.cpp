// The piping's property operations on its strip: width (circumference and
// the frame's scale across the cord), particle distance, opacity; each has
// the strip placed again, and none acts without a strip.
#include "document/Library.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/PipingPattern.h"
#include "sewing/Piping.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

using namespace Sartorine;

namespace {

// The strip and its fabric are real objects wired straight into the piping's fields, so the
// setters under test reach them without a garment around them.
class PipingProperties : public ::testing::Test {
protected:
    void SetUp() override
    {
        gLibrary.Initialize();
        fabric = new Fabric(QStringLiteral("PipingFabric"));
        gLibrary.AddFabric(fabric, false);
        strip = new PipingPattern;
        strip->SetFabric(fabric);
        piping.pattern = strip;
        // Starts as placed, so that a setter clearing the flag shows.
        piping.placed = true;
    }
    void TearDown() override
    {
        // The piping is a member and outlives TearDown, so it must let go of the strip before the
        // strip is deleted.
        piping.pattern = nullptr;
        delete strip;
        gLibrary.ClearAll();
    }

    Fabric* fabric = nullptr;
    PipingPattern* strip = nullptr;
    Piping piping;
};

TEST_F(PipingProperties, WidthAndParticleDistanceReachTheStrip)
{
    piping.SetWidth(6.0f);
    EXPECT_EQ(piping.width, 6.0f);
    // Pi times the width: 3.14159265 * 6 = 18.849556.
    EXPECT_FLOAT_EQ(strip->circumference, 18.849556f);
    // The new width over the 3 an untouched piping has: 6 / 3 = 2.
    EXPECT_FLOAT_EQ(strip->matrix.m[4], 2.0f);
    EXPECT_EQ(strip->matrix.m[3], 0.0f);
    EXPECT_FALSE(piping.placed);

    piping.placed = true;
    piping.SetParticleDistance(1.5f);
    EXPECT_EQ(piping.particleDistance, 1.5f);
    EXPECT_EQ(strip->particleDistance, 1.5f);
    EXPECT_FALSE(piping.placed);
}

TEST_F(PipingProperties, OpacityIsTheStripFabricsInPercent)
{
    piping.SetOpacity(40);
    EXPECT_NEAR(fabric->GetOpacity(), 0.4f, 1e-6f);
    EXPECT_EQ(piping.GetOpacity(), 40);
}

TEST_F(PipingProperties, NothingActsWithoutAStrip)
{
    Piping bare;
    VstTest::AssertRecorder checks;
    bare.SetWidth(6.0f);
    bare.SetParticleDistance(1.0f);
    bare.SetOpacity(10);
    EXPECT_EQ(bare.GetOpacity(), 0);
    // One failed check for each of the four calls above, the getter included, which still answers
    // 0.
    EXPECT_EQ(checks.Failures().size(), 4u);
    EXPECT_EQ(bare.width, 3.0f);
    EXPECT_EQ(bare.particleDistance, 3.0f);
}

} // namespace
