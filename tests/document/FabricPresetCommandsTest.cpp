/*
 * Saves the preset of the selected fabric to a scratch file and loads it onto another fabric,
 * moving the selection in between. Both commands find their fabric through the selection in the
 * global library, so every fabric is deselected at the start and each step selects just the one it
 * needs.
 */
#include "support/DocumentFixture.h"

#include "document/FabricPresetCommands.h"
#include "pattern/pieces/PatternPhysicalProperty.h"
#include "support/TestData.h"
#include "support/TestSeams.h"

#include <QFile>

namespace VstTest {
namespace {

using FabricPresetCommands = Document;

TEST_F(FabricPresetCommands, ActOnTheFirstSelectedFabricOnly)
{
    const QString path = MakeScratchFolder() + "/Silk.PSP";
    ASSERT_GE(gLibrary.fabricLibrary.size(), 1u);
    auto* second = new Fabric(QStringLiteral("Second"));
    gLibrary.AddFabric(second, false);
    Fabric* first = gLibrary.fabricLibrary[0];
    for (Fabric* f : gLibrary.fabricLibrary) f->Deselect();

    // Nothing selected: neither command does anything.
    EXPECT_FALSE(SaveSelectedFabricPreset(path));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(LoadPresetOntoSelectedFabric(path));

    second->Element::Select();
    PatternPhysicalProperty values = second->GetPhysicalProperty();
    values.density = 0.0007f;
    values.bucklingStiffnessWarp = 0.3f;
    second->SetPhysicalProperty(values);
    ASSERT_TRUE(SaveSelectedFabricPreset(path));

    second->Deselect();
    first->Element::Select();
    const float firstDensity = first->density;
    // A failed load must leave the target's values alone, so the density is compared with the one
    // read before.
    EXPECT_FALSE(LoadPresetOntoSelectedFabric(path + ".missing"));
    EXPECT_EQ(first->density, firstDensity);
    ASSERT_TRUE(LoadPresetOntoSelectedFabric(path));
    EXPECT_EQ(first->density, 0.0007f);
    EXPECT_EQ(first->bucklingStiffnessWarp, 0.3f);
    // The name comes from the file Silk.PSP, not from the fabric Second that was saved.
    EXPECT_EQ(first->presetName, "Silk");
}

} // namespace
} // namespace VstTest
