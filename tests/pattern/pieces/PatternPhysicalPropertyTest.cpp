/*
 * Checks value comparison of fabric presets and their path through disk: saving, loading by format
 * version, and refusing bad input. Presets reach the loader either from the save function or as
 * bytes laid out by hand, wrapped in a container or written as plain text. Loaded values are
 * compared exactly with a known property, so a swapped or skipped field shows up. Files go into
 * scratch folders, and the file name matters because the loaded preset takes its name from it.
 */
#include "FabricTestSupport.h"

#include "core/FileContainer.h"
#include "pattern/pieces/PatternPhysicalProperty.h"

#include <QFile>

#include <cmath>
#include <limits>

namespace VstTest {
namespace {

using namespace Sartorine;

// A property whose every value differs from the defaults.
PatternPhysicalProperty Distinct()
{
    PatternPhysicalProperty p;
    // This and legacyValue are non-zero so that the round trip can show them coming back as 0
    // instead of being stored.
    p.presetNumber = 3;
    p.density = 0.00042f;
    p.stretchWeft = 110000.0f;
    p.stretchWarp = 120000.0f;
    p.shear = 13000.0f;
    p.bendingWeft = 1400.0f;
    p.bendingWarp = 1500.0f;
    // Weft and warp differ by only 0.01 here, yet the comparisons are exact, so a swap of the two
    // is still caught.
    p.bucklingRatioWeft = 0.61f;
    p.bucklingRatioWarp = 0.62f;
    p.internalDamping = 0.0002f;
    p.friction = 0.07f;
    p.legacyValue = 9.0f;
    p.bucklingStiffnessWeft = 0.71f;
    p.bucklingStiffnessWarp = 0.72f;
    p.presetName = "Default";
    return p;
}

// Compares field by field instead of through IsEqual, so a failure names the field and does not
// depend on the method under test. The preset name, preset number and legacy value are left out;
// callers that care check them separately.
void ExpectSameValues(const PatternPhysicalProperty& a, const PatternPhysicalProperty& b)
{
    EXPECT_EQ(a.density, b.density);
    EXPECT_EQ(a.stretchWeft, b.stretchWeft);
    EXPECT_EQ(a.stretchWarp, b.stretchWarp);
    EXPECT_EQ(a.shear, b.shear);
    EXPECT_EQ(a.bendingWeft, b.bendingWeft);
    EXPECT_EQ(a.bendingWarp, b.bendingWarp);
    EXPECT_EQ(a.bucklingRatioWeft, b.bucklingRatioWeft);
    EXPECT_EQ(a.bucklingRatioWarp, b.bucklingRatioWarp);
    EXPECT_EQ(a.internalDamping, b.internalDamping);
    EXPECT_EQ(a.friction, b.friction);
    EXPECT_EQ(a.bucklingStiffnessWeft, b.bucklingStiffnessWeft);
    EXPECT_EQ(a.bucklingStiffnessWarp, b.bucklingStiffnessWarp);
}

// A PSP container around a payload written by hand.
QString WriteContainerPreset(const QString& path, const std::string& payload)
{
    // The order is fixed: header, payload, then FinishPayload on the same open file. The path is
    // returned so that a call can stand directly as an argument of a load check.
    FileContainer container(path, StorageStream, FileKindPsp, QStringLiteral("w"));
    EXPECT_TRUE(container.WriteHeaderToFile());
    // EXPECT_TRUE does not stop the function, so this keeps fwrite from getting a null file.
    if (!container.file) return path;
    // Writing by size keeps the zero bytes that binary integers contain; a string write would stop
    // at the first one.
    std::fwrite(payload.data(), 1, payload.size(), container.file);
    EXPECT_TRUE(container.FinishPayload(container.file));
    return path;
}

TEST(PatternPhysicalProperty, EqualityComparesTheTwelveValuesExactly)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* label;
        // A plain function pointer takes only lambdas without captures, so the NaN is handed in as
        // an argument. Rows that don't need it ignore the parameter.
        void (*change)(PatternPhysicalProperty&, float);
        bool equal;
    } cases[] = {
        {"defaults", [](PatternPhysicalProperty&, float) {}, true},
        {"preset name only", [](PatternPhysicalProperty& p, float) { p.presetName = "Silk"; }, true},
        {"preset number and legacy value",
         [](PatternPhysicalProperty& p, float) {
             p.presetNumber = 4;
             p.legacyValue = 2.0f;
         },
         true},
        {"friction", [](PatternPhysicalProperty& p, float) { p.friction = 0.0300001f; }, false},
        {"buckling stiffness warp",
         [](PatternPhysicalProperty& p, float) { p.bucklingStiffnessWarp = 0.81f; }, false},
        {"NaN density", [](PatternPhysicalProperty& p, float n) { p.density = n; }, false},
    };
    // Each row changes a fresh default property and compares it with another default one. The copy
    // is then checked against its source, which also covers the copy constructor. Density is the
    // only field given a NaN, so testing that field alone predicts the result.
    for (const Case& c : cases) {
        PatternPhysicalProperty changed;
        c.change(changed, nan);
        const PatternPhysicalProperty copy(changed);
        EXPECT_EQ(PatternPhysicalProperty().IsEqual(changed), c.equal) << c.label;
        // A copy equals its source unless a value is NaN.
        EXPECT_EQ(copy.IsEqual(changed), !std::isnan(changed.density)) << c.label;
    }
}

TEST(PatternPhysicalProperty, PresetRoundTripIsNamedAfterItsFile)
{
    const QString path = MakeScratchFolder() + "/Silk.PSP";
    // The saved name is "Default" while the file is Silk.PSP, so reading "Silk" back proves that
    // the name comes from the file and not from the stored text.
    const PatternPhysicalProperty saved = Distinct();
    ASSERT_TRUE(SavePhysicalPropertyPreset(saved, path));
    FileContainer header(path);
    EXPECT_EQ(header.GetKind(), FileKindPsp);
    EXPECT_FALSE(header.HasThumbnail());

    // Starts from the defaults, which Distinct avoids, so equal values can only have come from the
    // file.
    PatternPhysicalProperty loaded;
    ASSERT_TRUE(LoadPhysicalPropertyPreset(loaded, path));
    EXPECT_EQ(loaded.presetName, "Silk");
    ExpectSameValues(loaded, saved);
    // Version 6 stores neither the preset number nor the legacy value.
    EXPECT_EQ(loaded.presetNumber, 0);
    EXPECT_EQ(loaded.legacyValue, 0.0f);
}

// Each row holds one preset as bytes plus the values that depend on its version. Values that are
// the same in all rows, such as density 0.0005, are checked as constants in the loop.
TEST(PatternPhysicalProperty, OlderPresetsFillTheFieldsTheirVersionCarries)
{
    const PatternPhysicalProperty d; // what the fields not carried keep
    struct Expected {
        float ratioWeft, ratioWarp, stiffWeft, stiffWarp, friction, bendingWarp, legacy;
    };
    struct Case {
        const char* label;
        bool container;
        std::string bytes;
        Expected expected;
    };
    // Builds the binary layout: version, name, density, stretch weft and warp, shear, bending
    // weft, damping, buckling ratio, friction, buckling stiffness, bending warp. With pairs, a
    // warp value follows the ratio and the stiffness; with legacy, one more float ends the
    // payload.
    auto binary = [](int32_t version, bool pairs, bool legacy) {
        Bytes b;
        b.I32(version).Str("Inner").F32(0.0005f).F32(1.0f).F32(2.0f).F32(3.0f).F32(4.0f).F32(0.5f).F32(0.6f);
        if (pairs) b.F32(0.65f);
        b.F32(0.04f).F32(0.7f);
        if (pairs) b.F32(0.75f);
        b.F32(44.0f);
        if (legacy) b.F32(8.0f);
        return b.data;
    };
    // Where a version has a single ratio or stiffness, it fills both directions: 0.6 gives 0.6 and
    // 0.6. Text 1 stops after the ratio, so friction and stiffness keep their defaults and bending
    // warp takes the weft value 4.
    const Case cases[] = {
        {"container 6", true, binary(6, true, false), {0.6f, 0.65f, 0.7f, 0.75f, 0.04f, 44.0f, 0.0f}},
        {"container 7 read as 6", true, binary(7, true, false),
         {0.6f, 0.65f, 0.7f, 0.75f, 0.04f, 44.0f, 0.0f}},
        {"container 5: one ratio, one stiffness", true, binary(5, false, false),
         {0.6f, 0.6f, 0.7f, 0.7f, 0.04f, 44.0f, 0.0f}},
        {"container 4: legacy value last", true, binary(4, false, true),
         {0.6f, 0.6f, 0.7f, 0.7f, 0.04f, 44.0f, 8.0f}},
        {"text 1", false, "Version: 1\n\"Inner\" 0.0005 1 2 3 4 0.5 0.6\n",
         {0.6f, 0.6f, d.bucklingStiffnessWeft, d.bucklingStiffnessWarp, d.friction, 4.0f, 0.0f}},
        {"text 2", false, "Version: 2\n\"Inner\" 0.0005 1 2 3 4 0.5 0.6 0.04 0.7 44|^^|",
         {0.6f, 0.6f, 0.7f, 0.7f, 0.04f, 44.0f, 0.0f}},
        {"text 3", false, "Version: 3\n\"Inner\" 0.0005 1 2 3 4 0.5 0.6 0.04 0.7 44 8|^^|",
         {0.6f, 0.6f, 0.7f, 0.7f, 0.04f, 44.0f, 8.0f}},
    };
    const QString folder = MakeScratchFolder();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = folder + "/Cotton.PSP";
        // All rows share one file name, so the previous row's file is removed first and cannot be
        // read by mistake.
        QFile::remove(path);
        if (c.container)
            WriteContainerPreset(path, c.bytes);
        else
            WriteFile(path, c.bytes);
        // A new property per row, so a field that the version lacks shows its default and not a
        // value from the row before.
        PatternPhysicalProperty p;
        ASSERT_TRUE(LoadPhysicalPropertyPreset(p, path));
        EXPECT_EQ(p.presetName, "Cotton");
        EXPECT_EQ(p.density, 0.0005f);
        EXPECT_EQ(p.stretchWeft, 1.0f);
        EXPECT_EQ(p.stretchWarp, 2.0f);
        EXPECT_EQ(p.shear, 3.0f);
        EXPECT_EQ(p.bendingWeft, 4.0f);
        EXPECT_EQ(p.internalDamping, 0.5f);
        EXPECT_EQ(p.bucklingRatioWeft, c.expected.ratioWeft);
        EXPECT_EQ(p.bucklingRatioWarp, c.expected.ratioWarp);
        EXPECT_EQ(p.bucklingStiffnessWeft, c.expected.stiffWeft);
        EXPECT_EQ(p.bucklingStiffnessWarp, c.expected.stiffWarp);
        EXPECT_EQ(p.friction, c.expected.friction);
        EXPECT_EQ(p.bendingWarp, c.expected.bendingWarp);
        EXPECT_EQ(p.legacyValue, c.expected.legacy);
    }
}

TEST(PatternPhysicalProperty, UnreadableOrDamagedPresetsLeaveThePropertyAlone)
{
    const QString folder = MakeScratchFolder();
    const PatternPhysicalProperty before = Distinct();
    // Starts from distinct values, so a loader that assigned some fields before failing would be
    // caught. Loading therefore has to read everything before it changes the property.
    auto expectUntouched = [&](const QString& path, const std::string& label) {
        PatternPhysicalProperty p = before;
        EXPECT_FALSE(LoadPhysicalPropertyPreset(p, path)) << label;
        ExpectSameValues(p, before);
        EXPECT_EQ(p.presetName, before.presetName) << label;
    };
    expectUntouched(folder + "/Missing.PSP", "missing file");
    // Version 5 is accepted inside a container but refused as text.
    expectUntouched(WriteFile(folder + "/Text5.PSP", "Version: 5\n\"x\" 1 2 3\n"), "text claiming 5");
    // Text version 2 needs ten numbers after the name; this one has three.
    expectUntouched(WriteFile(folder + "/Short.PSP", "Version: 2\n\"x\" 1 2 3|^^|"), "short text");
    expectUntouched(WriteFile(folder + "/Noise.PSP", "not a preset"), "no version line");

    // A whole preset cut at every byte.
    const QString whole = folder + "/Whole.PSP";
    ASSERT_TRUE(SavePhysicalPropertyPreset(Distinct(), whole));
    QFile in(whole);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    // Runs from the empty file up to one byte short of the whole. The full length is left out
    // because that file loads.
    for (int n = 0; n < bytes.size(); ++n) {
        const QString cut = WriteFile(folder + "/Cut.PSP", bytes.left(n).toStdString());
        expectUntouched(cut, "cut at " + std::to_string(n));
    }
    // A count beyond the file.
    expectUntouched(WriteContainerPreset(folder + "/Huge.PSP", Bytes().I32(6).I32(0x7fffffff).data),
                    "name longer than the file");
}

// The parent folders don't exist, so the file cannot be opened. The save has to report this by
// returning false.
TEST(PatternPhysicalProperty, AFailedSaveLeavesNoFile)
{
    const QString path = MakeScratchFolder() + "/no/such/folder/Silk.PSP";
    EXPECT_FALSE(SavePhysicalPropertyPreset(Distinct(), path));
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
} // namespace VstTest
