// Stitch look: defaults, the display-unit offset rule, thickness rules, the
// thread-thickness picture choice, comparison, preset switching and the
// record with its version gates.
#include "core/Utility.h"
#include "graphics/Material.h"
#include "document/Library.h"
#include "sewing/StitchProperty.h"
#include "sewing/SewingTestHelpers.h"
#include "support/TestSeams.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Sartorine;
using namespace SewingTest;

namespace {

// Sets the library-wide display unit for the length of a scope and puts the former one back on
// exit, also when an ASSERT ends the test early. It has to be a named local: an unnamed temporary
// would restore the unit at the end of its own statement.
class DisplayUnit {
public:
    explicit DisplayUnit(int unit) : kept_(gLibrary.displayUnit) { gLibrary.displayUnit = unit; }
    ~DisplayUnit() { gLibrary.displayUnit = kept_; }

private:
    int kept_;
};

// A look with every field off its default.
StitchProperty Distinct()
{
    StitchProperty s;
    s.stitchType = "Zigzag";
    s.name = "Wave";
    s.offset = 7.5f;
    s.stitchThickness = 1.25f;
    s.length = 4.0f;
    s.space = 1.5f;
    // Kept equal to length plus space, 4.0 + 1.5. The records built by OldRecord carry no pitch
    // and the reader forms it as that sum, so an unrelated number here would not suit a round
    // trip.
    s.pitch = 5.5f;
    s.threadThickness = 0.8f;
    s.curvedCorner = true;
    s.face = 2;
    s.auxiliaryFlag = true;
    s.cornerType = 2;
    s.offsetIndex = 3;
    s.threadType = 4;
    s.cottonCountIndex = 9;
    s.plyIndex = 2;
    s.texIndex = 17;
    s.spiIndex = 11;
    s.pickIntervalIndex = 3;
    s.lineCount = 3;
    s.lineDistanceIndex = 7;
    // Running values 100 to 107, so that a swapped or shifted slot shows up when they are read
    // back.
    for (int i = 0; i < 8; ++i) s.spareValues[i] = 100 + i;
    s.lineDistance = 9.5f;
    s.used = true;
    return s;
}

} // namespace

TEST(StitchProperty, NewPropertyHasTheDocumentedDefaults)
{
    const StitchProperty s;
    EXPECT_FLOAT_EQ(s.lineDistance, 6.35f);
    EXPECT_EQ(s.lineDistanceIndex, 5);
    EXPECT_EQ(s.offset, 5.0f);
    EXPECT_EQ(s.length, 3.0f);
    EXPECT_EQ(s.space, 0.0f);
    EXPECT_EQ(s.pitch, 3.0f);
    EXPECT_EQ(s.face, 1);
    EXPECT_FALSE(s.used);
    EXPECT_TRUE(s.stitchType.isEmpty());
    EXPECT_EQ(s.name, "Default");
    EXPECT_EQ(s.texturePath, GetApplicationFolder() + "Model/Cloth/StitchPreset/None.png");
    ASSERT_NE(s.front, nullptr);
    // A new property has a front material but no back one, so code that reaches for the back has
    // to expect null.
    EXPECT_EQ(s.back, nullptr);
}

// The stored offset is the shown one in millimetres plus a margin of 0.1, and for types other than
// Basic also half the stitch thickness. With 0.25 inch = 6.35 mm, Basic stores 6.45 whatever its
// thickness, while a Zigzag of thickness 2.0 stores 6.35 + 0.1 + 1.0 = 7.45. Reading takes the
// same parts off again.
TEST(StitchProperty, OffsetRuleInInches)
{
    DisplayUnit inches(2);
    struct Case {
        const char* type;
        float thickness;
        float stored;
    } cases[] = {{"Basic", 0.3f, 6.45f}, {"Zigzag", 2.0f, 7.45f}, {"Overlock", 2.0f, 7.45f}};
    for (const Case& c : cases) {
        StitchProperty s;
        s.stitchType = c.type;
        s.stitchThickness = c.thickness;
        s.SetOffsetInDisplayUnit(0.25f);
        EXPECT_NEAR(s.offset, c.stored, 1e-5) << c.type;
        EXPECT_NEAR(s.GetOffsetInDisplayUnit(), 0.25f, 1e-6) << c.type;
    }
    // A stored 0.05 is smaller than the 0.1 margin; the shown offset stops at zero instead of
    // turning negative.
    StitchProperty tiny;
    tiny.offset = 0.05f;
    EXPECT_EQ(tiny.GetOffsetInDisplayUnit(), 0.0f);
}

// Values in inches, stored in millimetres (25.4 per inch).
TEST(StitchProperty, ThicknessSettersKeepTheShownOffsetAndFollowTheType)
{
    DisplayUnit inches(2);
    StitchProperty zigzag;
    zigzag.stitchType = "Zigzag";
    zigzag.SetOffsetInDisplayUnit(0.25f);
    // Half the thickness is part of the stored offset, so a new thickness alone would move the
    // shown value. The stored offset has to be rebuilt along with it for 0.25 to stay on display.
    zigzag.SetStitchThicknessInDisplayUnit(0.08f);
    EXPECT_NEAR(zigzag.stitchThickness, 2.032f, 1e-5);
    // 6.35 shown + 0.1 + half of the new 2.032 thickness.
    EXPECT_NEAR(zigzag.offset, 7.466f, 1e-5);
    EXPECT_NEAR(zigzag.GetOffsetInDisplayUnit(), 0.25f, 1e-6);

    // A plain stitch is as thick as its thread; a zigzag keeps its own width.
    StitchProperty basic;
    basic.stitchType = "Basic";
    basic.SetThreadThicknessInDisplayUnit(0.02f);
    EXPECT_NEAR(basic.threadThickness, 0.508f, 1e-6);
    EXPECT_NEAR(basic.stitchThickness, 0.508f, 1e-6);
    zigzag.SetThreadThicknessInDisplayUnit(0.02f);
    EXPECT_NEAR(zigzag.threadThickness, 0.508f, 1e-6);
    EXPECT_NEAR(zigzag.stitchThickness, 2.032f, 1e-5);

    // The pitch is length plus space: 2.54 + 1.27 mm.
    StitchProperty lengths;
    // Starts from the default length 3.0 and space 0.0. Both setters have to leave the pitch in
    // step, since nothing else recomputes it before the check.
    lengths.SetLengthInDisplayUnit(0.1f);
    lengths.SetSpaceInDisplayUnit(0.05f);
    EXPECT_NEAR(lengths.pitch, 3.81f, 1e-5);
}

TEST(StitchProperty, ThreadThicknessPicksTheVariantPicture)
{
    const QString folder = VstTest::MakeScratchFolder();
    StitchProperty s;
    s.texturePath = MakePicture(folder, "Zig.png");
    // Zig.thin.png is left out on purpose: a thickness in the thin range then has to fall back to
    // the plain picture.
    for (const char* v : {"Zig.verythin.png", "Zig.thick.png", "Zig.verythick.png"})
        MakePicture(folder, v);
    // The values sit on the edges of the ranges. 0.6 still takes the plain picture and 0.61 the
    // thick one, 1.5 is still very thick, and 1.6 lies past the last range and comes back to the
    // plain picture.
    struct Case {
        float thickness;
        const char* picture;
    } cases[] = {
        {0.2f, "Zig.verythin.png"}, {0.3f, "Zig.png"} /* no .thin variant */, {0.6f, "Zig.png"},
        {0.61f, "Zig.thick.png"},   {1.5f, "Zig.verythick.png"},             {1.6f, "Zig.png"},
    };
    for (const Case& c : cases) {
        s.threadThickness = c.thickness;
        EXPECT_EQ(GetFileName(s.ChooseThreadImage()), c.picture) << c.thickness;
    }
    std::set<QString> files;
    s.CollectTextureFiles(files);
    EXPECT_EQ(files.size(), 4u); // the picture and its three existing variants
}

// Two looks count as equal when their types or spare values differ, so tests that care about those
// fields compare them separately. The names Basic and Default stand for the same look, in either
// order.
TEST(StitchProperty, EqualityIgnoresTheTypeAndTreatsBasicAsDefault)
{
    StitchProperty a = Distinct();
    StitchProperty b = Distinct();
    EXPECT_TRUE(a.IsEqual(b));
    b.stitchType = "Basic";
    for (int i = 0; i < 8; ++i) b.spareValues[i] = 0;
    EXPECT_TRUE(a.IsEqual(b));

    struct Case {
        const char* first;
        const char* second;
        bool equal;
    } names[] = {{"Basic", "Default", true}, {"Default", "Basic", true}, {"Basic", "Zigzag", false}};
    for (const Case& c : names) {
        a.name = c.first;
        b.name = c.second;
        EXPECT_EQ(a.IsEqual(b), c.equal) << c.first << " " << c.second;
    }
    // The last case left the names different. They are made the same again so that the length
    // alone decides the next result.
    a.name = b.name = "Same";
    // NaN is unequal to itself, so two looks holding the same NaN differ. A comparison by bytes or
    // by a shortcut on identical values would give the opposite answer.
    a.length = std::numeric_limits<float>::quiet_NaN();
    b.length = a.length;
    EXPECT_FALSE(a.IsEqual(b));
}

TEST(StitchProperty, CopiesOwnTheirFaces)
{
    const StitchProperty a = Distinct();
    StitchProperty b(a);
    EXPECT_TRUE(b.IsEqual(a));
    // The copy has a front material of its own; with a shared pointer, a change to one look would
    // show in the other.
    EXPECT_NE(b.front, a.front);
    StitchProperty moved(std::move(b));
    EXPECT_TRUE(moved.IsEqual(a));
    // Moving hands the front over and leaves null behind, so the two objects never hold the same
    // material.
    EXPECT_EQ(b.front, nullptr);
}

TEST(StitchProperty, RecordRoundTripKeepsEveryField)
{
    const StitchProperty written = Distinct();
    const std::string bytes = Written([&](FILE* f) { return written.Write(f); });
    Stream in(bytes);
    StitchProperty read;
    ASSERT_TRUE(read.Read(in.File(), VstTest::MakeScratchFolder() + "/", 241));
    // Reaching the end shows that writer and reader agree on the length of the record, which a
    // comparison of fields alone would not reveal.
    EXPECT_TRUE(in.AtEnd());
    // The picture path is rebuilt from the material, which has no texture here.
    read.texturePath = written.texturePath;
    EXPECT_TRUE(read.IsEqual(written));
    // IsEqual passes over the type and the spare values, so they are checked by hand.
    EXPECT_EQ(read.stitchType, "Zigzag");
    for (int i = 0; i < 8; ++i) EXPECT_EQ(read.spareValues[i], 100 + i);
}

namespace {

// A record in the layout of a version: only the fields that version has. The
// older preset layout has no name, flag, line distance or used fields.
std::string OldRecord(unsigned version, const std::string& name, bool newerLayout = true)
{
    std::string b;
    // The type comes first in the record and exists from version 212 on.
    if (version >= 212) AppendText(b, "Pick Stitch");
    b += Written([](FILE* f) { return Material().WriteBinary(f); });
    if (newerLayout) AppendText(b, name);
    Append<float>(b, 6.0f);  // offset
    Append<float>(b, 0.7f);  // stitch thickness
    Append<float>(b, 2.5f);  // length
    // Thread thickness, present from version 215.
    if (version >= 215) Append<float>(b, 0.9f);
    Append<uint8_t>(b, 1);   // curved corner
    if (version >= 212) {
        Append<float>(b, 0.5f); // space
        // Face, from version 216. It is nested in the 212 block like the auxiliary flag after it,
        // and its position before the integers matters because the record has no field tags.
        if (version >= 216) Append<int32_t>(b, 0);
        if (newerLayout && version >= 218) Append<uint8_t>(b, 1);
        // Eighteen integers, 40 to 57, as many as the ten fields from cornerType to
        // lineDistanceIndex and the eight spare values together. The first one arrives in
        // cornerType, hence the 40 expected by the tests.
        for (int i = 0; i < 18; ++i) Append<int32_t>(b, 40 + i);
    }
    if (newerLayout && version >= 228) {
        // Line distance, then the used flag, both from version 228.
        Append<float>(b, 3.0f);
        Append<uint8_t>(b, 0);
    }
    return b;
}

} // namespace

// A field missing from a record is not always treated alike. Version 211 leaves space, face, flag
// and corner type as they were and takes the name as the type. Versions 214 and 215 set the face
// to 1 and clear the flag. The thread thickness is kept before 215, and before 228 used becomes
// true although a new property starts with false.
TEST(StitchProperty, RecordVersionGates)
{
    struct Case {
        unsigned version;
        const char* type;     // after reading
        float space;
        int face;
        bool auxiliary;
        int cornerType;
        float threadThickness;
        float lineDistance;
        bool used;
    } cases[] = {
        {211, "Old", 9.0f, 2, true, 7, 0.4f, 6.35f, true},
        {214, "Pick Stitch", 0.5f, 1, false, 40, 0.4f, 6.35f, true},
        {215, "Pick Stitch", 0.5f, 1, false, 40, 0.9f, 6.35f, true},
        {216, "Pick Stitch", 0.5f, 0, false, 40, 0.9f, 6.35f, true},
        {218, "Pick Stitch", 0.5f, 0, true, 40, 0.9f, 6.35f, true},
        {228, "Pick Stitch", 0.5f, 0, true, 40, 0.9f, 3.0f, false},
    };
    for (const Case& c : cases) {
        Stream in(OldRecord(c.version, "Old"));
        StitchProperty s;
        // Values unlike both the defaults and the record, so that a kept field can be told from a
        // reset or a read one.
        s.space = 9.0f;
        s.face = 2;
        s.auxiliaryFlag = true;
        s.cornerType = 7;
        s.threadThickness = 0.4f;
        ASSERT_TRUE(s.Read(in.File(), "/nowhere/", c.version)) << c.version;
        EXPECT_TRUE(in.AtEnd()) << c.version;
        EXPECT_EQ(s.stitchType, c.type) << c.version;
        EXPECT_EQ(s.space, c.space) << c.version;
        EXPECT_EQ(s.face, c.face) << c.version;
        EXPECT_EQ(s.auxiliaryFlag, c.auxiliary) << c.version;
        EXPECT_EQ(s.cornerType, c.cornerType) << c.version;
        EXPECT_EQ(s.threadThickness, c.threadThickness) << c.version;
        EXPECT_FLOAT_EQ(s.lineDistance, c.lineDistance) << c.version;
        EXPECT_EQ(s.used, c.used) << c.version;
        // Version 211 has no space field: its pitch is the bare length 2.5, even though the object
        // still holds a space of 9.0. From 212 on it is 2.5 + 0.5 = 3.0.
        EXPECT_EQ(s.pitch, 2.5f + (c.version >= 212 ? 0.5f : 0.0f)) << c.version;
    }
}

// The older layout leaves name, auxiliary flag and line distance untouched. With no name to
// borrow, version 211 also leaves the type empty, where the newer layout falls back to the name.
TEST(StitchProperty, OlderPresetLayoutReadsOnlyItsFields)
{
    struct Case {
        unsigned version;
        const char* type;
        int face;
        int cornerType;
        float threadThickness;
        float pitch;
    } cases[] = {
        {211, "", 2, 7, 0.4f, 2.5f},
        {215, "Pick Stitch", 1, 40, 0.9f, 3.0f},
        {218, "Pick Stitch", 0, 40, 0.9f, 3.0f},
    };
    for (const Case& c : cases) {
        // With the last argument false the name is not written, so "Unused" never enters the
        // bytes.
        const std::string bytes = OldRecord(c.version, "Unused", false);
        StitchProperty s;
        s.name = "Kept";
        s.face = 2;
        s.auxiliaryFlag = true;
        s.cornerType = 7;
        s.threadThickness = 0.4f;
        s.lineDistance = 3.0f;
        {
            Stream in(bytes);
            ASSERT_TRUE(s.ReadOlderLayout(in.File(), "/nowhere/", c.version)) << c.version;
            EXPECT_TRUE(in.AtEnd()) << c.version;
        }
        EXPECT_EQ(s.stitchType, c.type) << c.version;
        EXPECT_EQ(s.offset, 6.0f) << c.version;
        EXPECT_EQ(s.face, c.face) << c.version;
        EXPECT_EQ(s.cornerType, c.cornerType) << c.version;
        EXPECT_EQ(s.threadThickness, c.threadThickness) << c.version;
        EXPECT_EQ(s.pitch, c.pitch) << c.version;
        EXPECT_EQ(s.name, "Kept") << c.version;
        EXPECT_TRUE(s.auxiliaryFlag) << c.version;
        EXPECT_EQ(s.lineDistance, 3.0f) << c.version;

        // A short record changes nothing.
        const StitchProperty before = s;
        for (size_t cut = 0; cut < bytes.size(); cut += 5) {
            Stream in(bytes.substr(0, cut));
            EXPECT_FALSE(s.ReadOlderLayout(in.File(), "/nowhere/", c.version)) << cut;
            EXPECT_TRUE(s.IsEqual(before)) << cut;
        }
    }
}

// A stored name Default is renamed to Basic on reading, which equality treats as the same look.
TEST(StitchProperty, DefaultNameReadsAsBasic)
{
    Stream in(OldRecord(241, "Default"));
    StitchProperty s;
    ASSERT_TRUE(s.Read(in.File(), "/nowhere/", 241));
    EXPECT_EQ(s.name, "Basic");
}

// Nothing may be stored before the whole record has been read. The record's values differ from
// those of Distinct, so a field assigned too early would break the comparison; a fresh object per
// cut keeps one failure from spreading to the next.
TEST(StitchProperty, ShortRecordIsRefusedAndChangesNothing)
{
    const std::string bytes = OldRecord(241, "Cut");
    const StitchProperty before = Distinct();
    for (size_t cut = 0; cut < bytes.size(); cut += 7) {
        Stream in(bytes.substr(0, cut));
        StitchProperty s = Distinct();
        EXPECT_FALSE(s.Read(in.File(), "/nowhere/", 241)) << cut;
        EXPECT_TRUE(s.IsEqual(before)) << cut;
        EXPECT_EQ(s.stitchType, "Zigzag") << cut;
    }
}

// Presets live in the global library, so they are cleared after each test, even a failed one.
// Otherwise index 0 could name a preset left by an earlier test.
class StitchPresetSwitch : public ::testing::Test {
protected:
    void TearDown() override { gLibrary.stitchPresets.clear(); }
};

TEST_F(StitchPresetSwitch, KeepsLinesAndTheirDistance)
{
    StitchProperty preset = Distinct();
    preset.name = "Preset";
    preset.lineCount = 1;
    preset.lineDistanceIndex = 2;
    gLibrary.AddStitchPreset(preset);

    StitchProperty s;
    s.lineCount = 3;
    s.lineDistanceIndex = 7;
    s.SetSTPByIndex(0);
    EXPECT_EQ(s.name, "Preset");
    EXPECT_EQ(s.lineCount, 3);
    EXPECT_EQ(s.lineDistanceIndex, 7);
    // The distance follows the kept index 7, giving 0.375 inch * 25.4 = 9.525, and is neither the
    // preset's 9.5 nor the former 6.35.
    EXPECT_NEAR(s.lineDistance, 9.525f, 1e-5);
    EXPECT_EQ(StitchProperty::GetPresetLabels(), QStringList{"Preset(Type: Zigzag)"});
    // The preset is recognised although line count and distance index differ from it.
    EXPECT_EQ(s.GetPresetIndex(), 0);

    StitchProperty untouched = Distinct();
    // With one preset stored, 1 is just past the end and -2 is below the range; both calls leave
    // the look alone.
    untouched.SetSTPByIndex(1);
    untouched.SetSTPByIndex(-2);
    EXPECT_EQ(untouched.name, "Wave");
}

TEST_F(StitchPresetSwitch, MinusOneWithoutPresetsChangesNothing)
{
    StitchProperty s = Distinct();
    // Capture has to start before the call and ends when the text is fetched, so the message can
    // be fetched once only.
    testing::internal::CaptureStderr();
    s.SetSTPByIndex(-1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "StitchProperty::SetSTPByIndex: Index error for STP"),
              std::string::npos);
    EXPECT_TRUE(s.IsEqual(Distinct()));
}

// Looks keep their choices as indices into these lists and records store them as integers, so
// inserting or removing an entry would change the meaning of saved looks.
TEST(StitchProperty, ChoiceListsHaveTheirLengths)
{
    EXPECT_EQ(StitchProperty::DistanceLabels().size(), 12);
    EXPECT_EQ(StitchProperty::CottonCountLabels().size(), 97);
    EXPECT_EQ(StitchProperty::TexLabels().size(), 202);
    EXPECT_EQ(StitchProperty::TexLabels().last(), "T-300");
    EXPECT_EQ(StitchProperty::SpiLabels().size(), 21);
    EXPECT_EQ(StitchProperty::PickIntervalLabels().size(), 7);
    EXPECT_EQ(StitchProperty::PlyLabels().size(), 11);
    // The numbered lists: "N/A", then the numbers with their prefix.
    EXPECT_EQ(StitchProperty::CottonCountLabels().mid(0, 2), (QStringList{"N/A", "5"}));
    // Entry 190 being T-199 fits a run of single steps from T-10 at entry 1. The ten entries after
    // T-200 reach T-300, which fits steps of ten: 1 + 191 + 10 = 202.
    EXPECT_EQ(StitchProperty::TexLabels().mid(190, 2), (QStringList{"T-199", "T-200"}));
    EXPECT_EQ(StitchProperty::SpiLabels().mid(0, 2), (QStringList{"N/A", "SPI-1"}));
    EXPECT_EQ(StitchProperty::PlyLabels().last(), "10");
}
