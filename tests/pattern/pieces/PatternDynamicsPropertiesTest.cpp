/*
 * Checks how a pattern's dynamics values are stored and read back across garment versions. Three
 * layouts are covered: the present binary record, the older binary one and the text line before
 * that. The older two also carry cloth values, so Read is given a Fabric to receive them, while
 * the present one is read with a null fabric. Each reading test wraps the bytes in a Stream, calls
 * Read with a version number and compares the fields. The last test cuts records short and expects
 * a failure that leaves both objects as they were.
 */
#include "FabricTestSupport.h"

#include "pattern/pieces/PatternDynamicsProperties.h"

namespace VstTest {
namespace {

using namespace Sartorine;

using PatternDynamics = Document;

TEST_F(PatternDynamics, NewPatternsStartActiveWithTheDefaults)
{
    Pattern pattern;
    const PatternDynamicsProperties d = pattern.GetDynamicsProperties();
    EXPECT_EQ(d.shrinkageWeft, 1.0f);
    EXPECT_EQ(d.shrinkageWarp, 1.0f);
    EXPECT_EQ(d.layer, 0);
    EXPECT_EQ(d.simulationThickness, 3.0f);
    EXPECT_EQ(d.pressure, 0.0f);
    EXPECT_TRUE(d.active);
    EXPECT_FALSE(d.frozen);
}

// Every value set here differs from its default, so a field that Write or Read skipped would show
// up.
TEST_F(PatternDynamics, CurrentRecordRoundTripsAndDropsThePressureBefore207)
{
    PatternDynamicsProperties source;
    source.shrinkageWeft = 0.9f;
    source.shrinkageWarp = 1.1f;
    source.layer = 2;
    source.active = false;
    source.simulationThickness = 1.5f;
    source.frozen = true;
    source.pressure = 12.0f;
    const std::string bytes = Written([&](FILE* f) { return source.Write(f); });
    // Four floats and the layer take 20 bytes, and the two flags one byte each.
    ASSERT_EQ(bytes.size(), 22u);

    struct Case {
        unsigned version;
        size_t length;
        float pressure;
    } cases[] = {{241, 22, 12.0f}, {207, 22, 12.0f}, {206, 18, 0.0f}, {200, 18, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // The pressure is the last four bytes, so cutting 22 to 18 gives the record without it.
        // The value then read is the default 0.
        Stream in(bytes.substr(0, c.length));
        PatternDynamicsProperties read;
        ASSERT_TRUE(read.Read(in.File(), c.version, nullptr));
        // Reading must stop exactly at the record's end; a wrong version limit would leave bytes
        // over or ask for too many.
        EXPECT_TRUE(in.AtEnd());
        EXPECT_EQ(read.shrinkageWeft, 0.9f);
        EXPECT_EQ(read.shrinkageWarp, 1.1f);
        EXPECT_EQ(read.layer, 2);
        EXPECT_FALSE(read.active);
        EXPECT_EQ(read.simulationThickness, 1.5f);
        EXPECT_TRUE(read.frozen);
        EXPECT_EQ(read.pressure, c.pressure);
    }
}

// The record of garment versions 50..199, every field distinct.
std::string OldBinaryRecord(unsigned v)
{
    // The order of the calls is the order in the file. The conditions add fields that came in at
    // later versions, so a record of version 70 has the second bending value but neither the
    // second flag nor the last float.
    Bytes b;
    b.Str("Twill").I32(2).F32(0.0004f).F32(1.0f).F32(2.0f).F32(3.0f).F32(4.0f);
    if (v >= 68) b.F32(5.0f);
    b.F32(0.5f).F32(0.95f).F32(0.97f).F32(0.66f).I32(3).U8(1).F32(2.5f);
    if (v >= 66) b.F32(0.09f);
    if (v >= 67) b.F32(0.77f);
    if (v >= 71) b.U8(1);
    if (v >= 73) b.F32(7.0f);
    return b.data;
}

// The cases sit on both sides of the version limits. Where a field is absent, the second bending
// value repeats the first (4 instead of 5), and friction and stiffness come out as 0.03 and 0.8.
TEST_F(PatternDynamics, OldBinaryRecordsSplitBetweenPatternAndFabric)
{
    struct Case {
        unsigned version;
        float friction, stiffness, bendingWarp;
        bool frozen;
        float pressure;
    } cases[] = {
        {199, 0.09f, 0.77f, 5.0f, true, 7.0f},   {73, 0.09f, 0.77f, 5.0f, true, 7.0f},
        {72, 0.09f, 0.77f, 5.0f, true, 0.0f},    {70, 0.09f, 0.77f, 5.0f, false, 0.0f},
        {67, 0.09f, 0.77f, 4.0f, false, 0.0f},   {65, 0.03f, 0.8f, 4.0f, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        Fabric fabric;
        Pattern pattern;
        Stream in(OldBinaryRecord(c.version));
        // The qualified name calls the base class's Read on the pattern itself, so the fields land
        // directly in the pattern.
        ASSERT_TRUE(pattern.PatternDynamicsProperties::Read(in.File(), c.version, &fabric));
        EXPECT_TRUE(in.AtEnd());
        EXPECT_EQ(pattern.shrinkageWeft, 0.95f);
        EXPECT_EQ(pattern.shrinkageWarp, 0.97f);
        EXPECT_EQ(pattern.layer, 3);
        EXPECT_TRUE(pattern.active);
        EXPECT_EQ(pattern.simulationThickness, 2.5f);
        EXPECT_EQ(pattern.frozen, c.frozen);
        EXPECT_EQ(pattern.pressure, c.pressure);
        EXPECT_EQ(fabric.presetName, "Twill");
        EXPECT_EQ(fabric.presetNumber, 2);
        EXPECT_EQ(fabric.density, 0.0004f);
        EXPECT_EQ(fabric.stretchWeft, 1.0f);
        EXPECT_EQ(fabric.stretchWarp, 2.0f);
        EXPECT_EQ(fabric.shear, 3.0f);
        EXPECT_EQ(fabric.bendingWeft, 4.0f);
        EXPECT_EQ(fabric.bendingWarp, c.bendingWarp);
        EXPECT_EQ(fabric.internalDamping, 0.5f);
        // The record holds one ratio, 0.66, which fills both directions. The single stiffness
        // value is spread in the same way.
        EXPECT_EQ(fabric.bucklingRatioWeft, 0.66f);
        EXPECT_EQ(fabric.bucklingRatioWarp, 0.66f);
        EXPECT_EQ(fabric.friction, c.friction);
        EXPECT_EQ(fabric.bucklingStiffnessWeft, c.stiffness);
        EXPECT_EQ(fabric.bucklingStiffnessWarp, c.stiffness);
    }
}

// Up to version 36 the bending value is multiplied by 100: 15 becomes 1500, and 1500 stops at
// 100000 instead of reaching 150000. From 37 it is taken as written.
TEST_F(PatternDynamics, TextRecordsNameOldPresetsAndScaleOldBending)
{
    struct Case {
        unsigned version;
        const char* line;
        const char* presetName;
        float bendingWeft;
        int layer;
        bool active;
    } cases[] = {
        {35, "DynamicsProperties: 0.0003 1 2 3 15 0.5 0.9 0.8 0.6 4 0 2.5\n", "Default", 1500.0f, 1,
         false},
        {36, "DynamicsProperties: 3 0.0003 1 2 3 1500 0.5 0.9 0.8 0.6 0 1 2.5\n", "Wool", 100000.0f, 0,
         true},
        {37, "DynamicsProperties: 3 0.0003 1 2 3 1500 0.5 0.9 0.8 0.6 0 1 2.5\n", "Wool", 1500.0f, 0,
         true},
        {40, "DynamicsProperties: 7 0.0003 1 2 3 1500 0.5 0.9 0.8 0.6 0 1 2.5\n", "Kept", 1500.0f, 0,
         true},
        {44, "DynamicsProperties: \"Quoted\" 1 0.0003 1 2 3 1500 0.5 0.9 0.8 0.6 0 1 2.5\n", "Quoted",
         1500.0f, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        Fabric fabric;
        // A name that no record contains shows whether Read set it. Version 35 has no preset
        // number and gives "Default", number 3 gives "Wool", and number 7 leaves "Kept" alone.
        fabric.presetName = "Kept";
        Pattern pattern;
        Stream in(c.line);
        ASSERT_TRUE(pattern.PatternDynamicsProperties::Read(in.File(), c.version, &fabric));
        EXPECT_EQ(fabric.presetName, c.presetName);
        EXPECT_EQ(fabric.bendingWeft, c.bendingWeft);
        // The text line has a single bending value, used for both weft and warp.
        EXPECT_EQ(fabric.bendingWarp, c.bendingWeft);
        EXPECT_EQ(fabric.density, 0.0003f);
        EXPECT_EQ(fabric.internalDamping, 0.5f);
        EXPECT_EQ(fabric.bucklingRatioWeft, 0.6f);
        EXPECT_EQ(fabric.bucklingRatioWarp, 0.6f);
        EXPECT_EQ(pattern.shrinkageWeft, 0.9f);
        EXPECT_EQ(pattern.shrinkageWarp, 0.8f);
        EXPECT_EQ(pattern.layer, c.layer);
        EXPECT_EQ(pattern.active, c.active);
        EXPECT_EQ(pattern.simulationThickness, 2.5f);
    }
}

TEST_F(PatternDynamics, ShortRecordsChangeNeitherPatternNorFabric)
{
    struct Case {
        unsigned version;
        std::string bytes;
        size_t shortest; // cuts from this length up to one byte short
    } cases[] = {
        {241, Written([](FILE* f) { return PatternDynamicsProperties().Write(f); }), 0},
        {199, OldBinaryRecord(199), 0},
        {44, "DynamicsProperties: \"Q\" 1 0.0003 1 2 3 1500 0.5 0.9 0.8 0.6 0 1", 0},
    };
    // The text record already lacks its final thickness. A cut inside "2.5" could leave "2", which
    // still reads as a complete number, so such a cut would not fail.
    for (const Case& c : cases) {
        // Starting at 0 includes the empty input, and stopping below the full size keeps the
        // complete binary records out.
        for (size_t n = c.shortest; n < c.bytes.size(); ++n) {
            SCOPED_TRACE(std::to_string(c.version) + " cut at " + std::to_string(n));
            Fabric fabric;
            Pattern pattern;
            // None of the three records holds a weft shrinkage of 0.5, so even one field stored
            // too early would be noticed.
            pattern.shrinkageWeft = 0.5f;
            pattern.frozen = true;
            Stream in(c.bytes.substr(0, n));
            // To pass at every cut, Read has to hold back all values, for the pattern and the
            // fabric, until the last field has been read.
            EXPECT_FALSE(pattern.PatternDynamicsProperties::Read(in.File(), c.version, &fabric));
            EXPECT_EQ(pattern.shrinkageWeft, 0.5f);
            EXPECT_TRUE(pattern.frozen);
            EXPECT_TRUE(fabric.PatternPhysicalProperty::IsEqual(PatternPhysicalProperty()));
            EXPECT_EQ(fabric.presetName, "Default");
        }
    }
}

} // namespace
} // namespace VstTest
