// Preset folders below the program folder: listing order and masks, the
// "None" entries, de-duplication, the seam-allowance stop, and loading twice.
#include "core/Utility.h"
#include "document/Library.h"
#include "scene/SimulationProperties.h"
#include "sewing/MultiStitchProperty.h"
#include "sewing/SeamAllowanceProperty.h"
#include "sewing/SewingStyleStitchProperty.h"
#include "support/TestSeams.h"
#include "support/TestData.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

using namespace Sartorine;

namespace {

// Gives each test an empty tree of preset folders below a scratch root and makes that the
// application folder. The lists belong to the global library and outlive the fixture, so they are
// emptied again at the end.
class PresetFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = VstTest::MakeScratchFolder() + "/";
        for (const char* f : {"Model/SMP", "Model/Cloth/StitchPreset", "Model/Cloth/MultiStitchPreset",
                              "Model/Cloth/SeamAllowancePreset"})
            QDir().mkpath(root + f);
        SetApplicationFolderForTests(root);
    }
    void TearDown() override
    {
        ClearLists();
        // The sweep follows the clearing, so whatever only the presets referred to is no longer
        // held when it runs.
        gLibrary.DeleteUnreferencedElements();
    }
    // Tests also call this midway, to load a changed folder into empty lists.
    static void ClearLists()
    {
        gLibrary.simulationPresets.clear();
        gLibrary.stitchPresets.clear();
        gLibrary.multiStitchPresets.clear();
        gLibrary.seamAllowancePresets.clear();
    }
    QString In(const char* folder, const QString& name) const { return root + folder + "/" + name; }
    void LoadAll()
    {
        gLibrary.LoadSimulationPresets();
        gLibrary.LoadStitchPresets();
        gLibrary.LoadMultiStitchPresets();
        gLibrary.LoadSeamAllowancePresets();
    }

    QString root;
    VstTest::ProgramFolder keptProgramFolder;
    VstTest::ScriptedMessages messages;
};

} // namespace

TEST_F(PresetFolders, SimulationPresetsComeInNameOrderWhateverTheCase)
{
    struct File {
        const char* name;
        uint32_t subSteps;
    } files[] = {{"b.smp", 2}, {"A.smp", 3}, {"c.SMP", 4}, {"skip.txt", 9}};
    // Even skip.txt is written as a proper preset, so nothing but its extension can keep it out.
    // The differing sub-step counts tie each listed name to its own file.
    for (const File& f : files) {
        SimulationProperties p;
        p.subStepCount = f.subSteps;
        p.WriteSmpFile(In("Model/SMP", f.name));
    }
    gLibrary.LoadSimulationPresets();
    ASSERT_EQ(gLibrary.simulationPresets.size(), 3u);
    const char* names[] = {"A", "b", "c"};
    const uint32_t steps[] = {3, 2, 4};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(gLibrary.simulationPresets[i].presetName, names[i]);
        EXPECT_EQ(gLibrary.simulationPresets[i].subStepCount, steps[i]);
    }
    EXPECT_EQ(gLibrary.FindPresetIndexByName("b"), 1);
}

TEST_F(PresetFolders, EmptyOrMissingFoldersGiveOnlyTheNoneEntries)
{
    LoadAll();
    EXPECT_TRUE(gLibrary.simulationPresets.empty());
    EXPECT_TRUE(gLibrary.stitchPresets.empty());
    // The None entry comes from the loader and not from a file, so a folder without presets still
    // gives one.
    ASSERT_EQ(gLibrary.multiStitchPresets.size(), 1u);
    EXPECT_EQ(gLibrary.multiStitchPresets[0].name, "None");
    ASSERT_EQ(gLibrary.seamAllowancePresets.size(), 1u);
    EXPECT_EQ(gLibrary.seamAllowancePresets[0].name, "None");

    // Emptied first, so the None entries found after the second load must have been added by it,
    // this time with no folder at all.
    ClearLists();
    QDir(root + "Model").removeRecursively();
    LoadAll();
    EXPECT_EQ(gLibrary.multiStitchPresets.size(), 1u);
    EXPECT_EQ(gLibrary.seamAllowancePresets.size(), 1u);
}

TEST_F(PresetFolders, EqualMultiStitchFilesGiveOnePreset)
{
    MultiStitchProperty m;
    m.name = "Twin";
    // A stitch is switched on so that the presets differ from a default one in more than their
    // name.
    m.stitches[0]->used = true;
    m.SavePresetFile(In("Model/Cloth/MultiStitchPreset", "One.MSTP"));
    m.SavePresetFile(In("Model/Cloth/MultiStitchPreset", "Two.mstp"));
    m.name = "Other";
    m.SavePresetFile(In("Model/Cloth/MultiStitchPreset", "Three.MSTP"));
    gLibrary.LoadMultiStitchPresets();
    // In name order the files are One, Three and Two. One gives Twin, Three gives Other, and Two
    // equals One and is dropped, which with None makes three. The names come from the stored data
    // here, not from the files.
    ASSERT_EQ(gLibrary.multiStitchPresets.size(), 3u);
    EXPECT_EQ(gLibrary.multiStitchPresets[0].name, "None");
    EXPECT_EQ(gLibrary.multiStitchPresets[1].name, "Twin");
    EXPECT_EQ(gLibrary.multiStitchPresets[2].name, "Other");
}

TEST_F(PresetFolders, StitchesOfTheSameNameGiveTheFirstListed)
{
    StitchProperty s;
    s.stitchType = "Basic";
    // A preset archive without a picture reads no data.
    QImage picture(4, 2, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    s.texturePath = VstTest::MakeScratchFolder() + "/Thread.png";
    ASSERT_TRUE(picture.save(s.texturePath));
    s.length = 2.0f;
    // No name is set on the stitch, so the expected names Same and Zig can only stem from the file
    // names.
    s.SavePresetFile(In("Model/Cloth/StitchPreset", "Same.STP"));
    s.length = 5.0f;
    // Differs from the previous file only in the case of its extension, so both have the same
    // preset name but lengths of 2 and 5.
    s.SavePresetFile(In("Model/Cloth/StitchPreset", "Same.stp"));
    s.SavePresetFile(In("Model/Cloth/StitchPreset", "Zig.STP"));
    // When case is ignored, the two Same files tie, and which comes first is not fixed. The test
    // therefore reads the order itself and derives the expected length from it.
    const QStringList listed = QDir(root + "Model/Cloth/StitchPreset")
                                   .entryList({"*.STP"}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    // Three files are needed here: where file names ignore case, the second Same would have
    // replaced the first.
    ASSERT_EQ(listed.size(), 3);
    gLibrary.LoadStitchPresets();
    ASSERT_EQ(gLibrary.stitchPresets.size(), 2u);
    EXPECT_EQ(gLibrary.stitchPresets[0].name, "Same");
    EXPECT_EQ(gLibrary.stitchPresets[0].length, listed[0] == "Same.STP" ? 2.0f : 5.0f);
    EXPECT_EQ(gLibrary.stitchPresets[1].name, "Zig");
    EXPECT_EQ(gLibrary.FindStitchPresetIndexByName("Zig"), 1);
    // The lookup by name minds the case, although the folder listing does not.
    EXPECT_EQ(gLibrary.FindStitchPresetIndexByName("zig"), -1);
}

TEST_F(PresetFolders, SeamAllowancesAreNamedByFileAndStopAtTheFirstFailure)
{
    SeamAllowanceProperty a;
    a.name = "Inner";
    a.seamType = 1;
    a.SavePresetFile(In("Model/Cloth/SeamAllowancePreset", "x1.SAP"));
    QFile broken(In("Model/Cloth/SeamAllowancePreset", "x2.SAP"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // 64 equal bytes are no preset, so reading x2 fails and the loader stops there.
    broken.write(QByteArray(64, 'x'));
    broken.close();
    a.seamType = 3;
    // A valid file behind the broken one: its absence from the list shows that the loader stops
    // instead of skipping.
    a.SavePresetFile(In("Model/Cloth/SeamAllowancePreset", "x3.SAP"));
    gLibrary.LoadSeamAllowancePresets();
    ASSERT_EQ(gLibrary.seamAllowancePresets.size(), 2u);
    EXPECT_EQ(gLibrary.seamAllowancePresets[0].name, "None");
    // The name comes from the file x1 and replaces the stored name Inner.
    EXPECT_EQ(gLibrary.seamAllowancePresets[1].name, "x1");
    EXPECT_EQ(gLibrary.seamAllowancePresets[1].seamType, 1);

    ClearLists();
    // With the broken file gone, nothing stops the loader, and the second part can test the file
    // mask alone.
    QFile::remove(In("Model/Cloth/SeamAllowancePreset", "x2.SAP"));
    QFile::remove(In("Model/Cloth/SeamAllowancePreset", "x3.SAP"));
    QFile::rename(In("Model/Cloth/SeamAllowancePreset", "x1.SAP"),
                  In("Model/Cloth/SeamAllowancePreset", "Narrow.SAP"));
    // The mask takes a lower-case extension too.
    ASSERT_TRUE(QFile::copy(In("Model/Cloth/SeamAllowancePreset", "Narrow.SAP"),
                            In("Model/Cloth/SeamAllowancePreset", "wide.sap")));
    gLibrary.LoadSeamAllowancePresets();
    ASSERT_EQ(gLibrary.seamAllowancePresets.size(), 3u);
    EXPECT_EQ(gLibrary.seamAllowancePresets[1].name, "Narrow");
    EXPECT_EQ(gLibrary.seamAllowancePresets[2].name, "wide");
}

TEST_F(PresetFolders, LoadingTwiceRepeatsOnlyTheSimulationPresets)
{
    SimulationProperties().WriteSmpFile(In("Model/SMP", "Fast.smp"));
    StitchProperty s;
    s.SavePresetFile(In("Model/Cloth/StitchPreset", "Basic.STP"));
    MultiStitchProperty().SavePresetFile(In("Model/Cloth/MultiStitchPreset", "M.MSTP"));
    SeamAllowanceProperty().SavePresetFile(In("Model/Cloth/SeamAllowancePreset", "S.SAP"));
    LoadAll();
    // Taken between the two loads: one stitch, and for the other two kinds one file plus the None
    // entry.
    const size_t counts[] = {gLibrary.stitchPresets.size(), gLibrary.multiStitchPresets.size(),
                             gLibrary.seamAllowancePresets.size()};
    EXPECT_EQ(gLibrary.simulationPresets.size(), 1u);
    EXPECT_EQ(counts[0], 1u);
    EXPECT_EQ(counts[1], 2u);
    EXPECT_EQ(counts[2], 2u);
    LoadAll();
    // Simulation presets are appended without a look at what is listed, so the single file now
    // appears twice. The other three loaders leave their lists at the earlier size.
    EXPECT_EQ(gLibrary.simulationPresets.size(), 2u);
    EXPECT_EQ(gLibrary.stitchPresets.size(), counts[0]);
    EXPECT_EQ(gLibrary.multiStitchPresets.size(), counts[1]);
    EXPECT_EQ(gLibrary.seamAllowancePresets.size(), counts[2]);
    // No loader may show the user a message, neither on the first load nor on the repeated one.
    EXPECT_TRUE(messages.Shown().empty());
}

TEST(ShippedPresets, QualityPresetsAndTheBasicStitchLoad)
{
    // The program's own data folder as the source tree holds it.
    {
        // Lives only for this block, which limits the change of program folder to the two loads.
        VstTest::ProgramFolder shipped(
            VstTest::ResourcesDir() + "/");
        gLibrary.LoadSimulationPresets();
        gLibrary.LoadStitchPresets();
    }
    std::vector<QString> names;
    for (const SimulationProperties& p : gLibrary.simulationPresets) names.push_back(p.presetName);
    // An exact comparison, so the global list must have been empty before. It also fixes the
    // positions used below: 0 is Best, 1 Complete, 2 Fast and 3 Normal.
    EXPECT_EQ(names, (std::vector<QString>{"Best", "Complete", "Fast", "Normal"}));
    for (const char* quality : {"Fast", "Normal", "Complete", "Best"})
        EXPECT_GE(gLibrary.FindPresetIndexByName(quality), 0) << quality;
    const auto& presets = gLibrary.simulationPresets;
    // Compares the presets with one another instead of with fixed numbers: Fast must iterate less
    // than Normal, and Best must take more sub-steps than Complete.
    EXPECT_LT(presets[2].solver.cgIterationCount, presets[3].solver.cgIterationCount);
    EXPECT_GT(presets[0].subStepCount, presets[1].subStepCount);
    ASSERT_EQ(gLibrary.stitchPresets.size(), 1u);
    EXPECT_EQ(gLibrary.stitchPresets[0].name, "Basic");
    EXPECT_EQ(gLibrary.stitchPresets[0].stitchType, "Basic");
    // There is no fixture here to tidy up, so the global lists are emptied by hand for the tests
    // that follow.
    gLibrary.simulationPresets.clear();
    gLibrary.stitchPresets.clear();
}
