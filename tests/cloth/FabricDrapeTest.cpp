// Fabrics drape as their presets say, on a small version of the trade's
// drape test (a 180 mm circle on a 108 mm disk, the trade's proportions,
// particles 12 mm apart): the shipped silk and denim presets, drafted,
// meshed and ticked as the 3D view ticks a garment.
#include "support/DiskDrape.h"
#include "support/DrapeTicks.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Sartorine;

namespace {

struct SmallDrape {
    double coefficient = 0.0, crinkle = 0.0, speed = 0.0;
};

// Two seconds of ticks of the preset's specimen, particles distance apart.
SmallDrape DrapeOnSmallDisk(const char* preset, float distance = 12.0f)
{
    PatternPhysicalProperty fabric;
    LoadPhysicalPropertyPreset(fabric, VstTest::ResourcesDir() + "/Model/Cloth/PSP/" + preset + ".PSP");
    VstTest::DiskDrape drape(fabric, 90.0f, 54.0f, distance);
    EXPECT_TRUE(drape.Ready());
    if (!drape.Ready()) return {};
    ClothController& g = *drape.garment;
    const float speedBound = std::sqrt(2.0f * 9800.0f * 100.0f);
    for (int k = 0; k < 60; ++k) {
        drape.Tick();
        EXPECT_TRUE(VstTest::SoundTick(k, g.positions.data(), g.velocities.data(), size_t(g.clothVertexCount),
                                       speedBound));
    }
    return {drape.Coefficient(), VstTest::Crinkle(g, uint32_t(g.clothTriangleCount)),
            VstTest::MeanSpeed(g.velocities.data(), size_t(g.clothVertexCount))};
}

// Denim hangs stiffly off the disk and silk falls close round it, each in
// smooth folds that have settled. With the bending turned against every
// fold both crinkled into sharp facets and fell alike.
TEST(FabricDrape, StiffFabricStandsOffTheDiskWhereASoftOneFalls)
{
    const SmallDrape silk = DrapeOnSmallDisk("Silk_Charmeuse");
    const SmallDrape denim = DrapeOnSmallDisk("Denim_Raw");
    EXPECT_GT(denim.coefficient, silk.coefficient + 0.25) << silk.coefficient << " " << denim.coefficient;
    for (const SmallDrape& d : {silk, denim}) {
        EXPECT_GT(d.coefficient, 0.1);
        EXPECT_LT(d.coefficient, 1.0);
        // Silk's folds are sharp on a 12 mm mesh: about one edge in seven.
        EXPECT_LT(d.crinkle, 0.2);
        EXPECT_LT(d.speed, 20.0);
    }
}

// A stiff fabric drapes alike on a fine and a coarse mesh (0.90 and 0.89).
// With the bending's Jacobian holding a whole turn of each hinge's two
// triangles as hard as a fold, the finer mesh held the specimen stiffer
// (0.98 against 0.91).
TEST(FabricDrape, StiffFabricDrapesAlikeOnAFineAndACoarseMesh)
{
    const SmallDrape fine = DrapeOnSmallDisk("Denim_Raw", 5.0f);
    const SmallDrape coarse = DrapeOnSmallDisk("Denim_Raw", 15.0f);
    EXPECT_NEAR(fine.coefficient, coarse.coefficient, 0.04);
}

} // namespace
