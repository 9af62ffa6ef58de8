/*
 * Checks how physical property presets are listed from the program folder, looked up by name and
 * kept over a reset of the document. Each test points the application folder at an empty scratch
 * folder, writes its own preset files there and then loads them into gLibrary. The last test turns
 * to the shipped resources instead and checks the values for plausible ranges.
 */
#include "support/DocumentFixture.h"

#include "core/Utility.h"
#include "scene/SimulationProperties.h"
#include "support/TestSeams.h"
#include "support/TestData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace VstTest {
namespace {

class PhysicalPresets : public Document {
protected:
    void SetUp() override
    {
        Document::SetUp();
        // Set-up and the test both work on the global list, so it is emptied here to let the
        // expected counts start from zero.
        gLibrary.physicalPropertyPresets.clear();
        appFolder = MakeScratchFolder() + "/";
        SetApplicationFolderForTests(appFolder);
    }
    void TearDown() override
    {
        gLibrary.physicalPropertyPresets.clear();
        Document::TearDown();
    }

    QStringList Names() const
    {
        QStringList names;
        for (const PatternPhysicalProperty& p : gLibrary.physicalPropertyPresets) names << p.presetName;
        return names;
    }

    QString appFolder;
    VstTest::ProgramFolder keptProgramFolder;
};

TEST_F(PhysicalPresets, ListedByNameWithoutCaseAndAppendedAgainOnEveryCall)
{
    const QString folder = appFolder + "Model/Cloth/PSP/";
    ASSERT_TRUE(QDir().mkpath(folder + "d.PSP")); // a folder, not a preset
    // The files are written out of order and with mixed case in name and extension. Each has its
    // own friction, so the checks can tell that name and data stayed together.
    const struct {
        const char* file;
        float friction;
    } files[] = {{"b.PSP", 0.2f}, {"A.psp", 0.1f}, {"c.PSP", 0.3f}};
    for (const auto& f : files) {
        PatternPhysicalProperty p;
        p.friction = f.friction;
        // The name stored in the file differs from the file name, which shows that the listed name
        // is taken from the latter.
        p.presetName = "Inner";
        ASSERT_TRUE(SavePhysicalPropertyPreset(p, folder + f.file));
    }
    QFile notes(folder + "notes.txt");
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.close();

    gLibrary.LoadPhysicalPropertyPresets();
    EXPECT_EQ(Names(), QStringList({"A", "b", "c"}));
    ASSERT_EQ(gLibrary.physicalPropertyPresets.size(), 3u);
    EXPECT_EQ(gLibrary.physicalPropertyPresets[0].friction, 0.1f);
    EXPECT_EQ(gLibrary.physicalPropertyPresets[2].friction, 0.3f);

    gLibrary.LoadPhysicalPropertyPresets();
    EXPECT_EQ(Names(), QStringList({"A", "b", "c", "A", "b", "c"}));
    // After the second load b stands at 1 and 4, and the first match is returned. The lookup minds
    // the case, although the listing does not.
    EXPECT_EQ(gLibrary.FindPhysicalPresetIndexByName("b"), 1);
    EXPECT_EQ(gLibrary.FindPhysicalPresetIndexByName("B"), -1);
    EXPECT_EQ(gLibrary.FindPhysicalPresetIndexByName("Inner"), -1);
}

// The default scene fills the physical and simulation presets once; a
// document cleared and set up again lists them once, not twice.
TEST_F(PhysicalPresets, TheDefaultSceneListsThePresetsOnce)
{
    const QString folder = appFolder + "Model/Cloth/PSP/";
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(SavePhysicalPropertyPreset(PatternPhysicalProperty(), folder + "Cotton.PSP"));

    gLibrary.ClearAll();
    gLibrary.Initialize();
    EXPECT_EQ(Names(), QStringList({"Cotton"}));
    // The number of simulation presets depends on the set-up, so it is measured after the first
    // round and compared after the second.
    const size_t simulation = gLibrary.simulationPresets.size();
    gLibrary.ClearAll();
    gLibrary.Initialize();
    EXPECT_EQ(Names(), QStringList({"Cotton"}));
    EXPECT_EQ(gLibrary.simulationPresets.size(), simulation);
}

TEST_F(PhysicalPresets, AMissingFolderGivesNoPresets)
{
    gLibrary.LoadPhysicalPropertyPresets();
    EXPECT_TRUE(gLibrary.physicalPropertyPresets.empty());
    EXPECT_EQ(gLibrary.FindPhysicalPresetIndexByName("Default"), -1);
}

TEST_F(PhysicalPresets, TheShippedPresetsLoadWithTheirOwnValues)
{
    SetApplicationFolderForTests(VstTest::ResourcesDir());
    // The expected count comes from the folder itself, so adding a preset to the resources does
    // not break the test.
    const QStringList files =
        QDir(GetApplicationFolder() + "Model/Cloth/PSP/").entryList({"*.PSP"}, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    gLibrary.LoadPhysicalPropertyPresets();
    ASSERT_EQ(gLibrary.physicalPropertyPresets.size(), static_cast<size_t>(files.size()));
    for (const PatternPhysicalProperty& p : gLibrary.physicalPropertyPresets) {
        SCOPED_TRACE(p.presetName.toStdString());
        EXPECT_TRUE(files.contains(p.presetName + ".PSP"));
        EXPECT_FALSE(p.IsEqual(PatternPhysicalProperty())); // read, not left at the defaults
        EXPECT_GT(p.density, 0.0f);
        EXPECT_GT(p.shear, 0.0f);
        // Ratios, buckling stiffness and friction must lie from 0 to 1, both ends included.
        for (float ratio : {p.bucklingRatioWeft, p.bucklingRatioWarp, p.bucklingStiffnessWeft,
                            p.bucklingStiffnessWarp, p.friction}) {
            EXPECT_GE(ratio, 0.0f);
            EXPECT_LE(ratio, 1.0f);
        }
    }
}

} // namespace
} // namespace VstTest
