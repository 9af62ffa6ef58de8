/*
 * Pins the byte layout of fabric records by building them field by field and comparing them with
 * what Fabric writes and reads. Two readers are covered: ReadFabRecord for fabric files, with
 * versions 0 to 6, and the constructor for garment records, with versions up to 241. Both take the
 * same fields but change layout at different version numbers. SetDistinctPhysics, PutPhysics and
 * ExpectPhysics share one set of numbers, so a change to one of them has to be made in the other
 * two.
 */
#include "FabricTestSupport.h"

#include <functional>
#include <limits>
#include <memory>

namespace VstTest {
namespace {

using namespace Sartorine;

using FabricRecord = Document;

// The float values all differ, so two fields read in the wrong order can't pass unnoticed.
// legacyValue is left alone, as the current record does not hold it.
void SetDistinctPhysics(Fabric& f)
{
    f.presetName = "Twill";
    f.presetNumber = 2;
    f.density = 0.0004f;
    f.stretchWeft = 1.0f;
    f.stretchWarp = 2.0f;
    f.shear = 3.0f;
    f.bendingWeft = 4.0f;
    f.bendingWarp = 5.0f;
    f.internalDamping = 0.5f;
    f.bucklingRatioWeft = 0.6f;
    f.bucklingRatioWarp = 0.65f;
    f.friction = 0.04f;
    f.bucklingStiffnessWeft = 0.7f;
    f.bucklingStiffnessWarp = 0.75f;
}

FaceMaterial* AddBack(Fabric& f)
{
    f.separateBack = true;
    f.back = new FaceMaterial;
    // The fabric's pointer counts as one reference, which plain assignment does not add.
    ++f.back->referenceCount;
    return f.back;
}

std::string MaterialBytes(const Material& m)
{
    return Written([&](FILE* file) { return m.WriteBinary(file); });
}

// The physical block of a record: single buckling values or pairs, and the
// legacy value when asked.
Bytes& PutPhysics(Bytes& b, bool pairs, bool legacy)
{
    // The order is fixed: name, number, density, stretches, shear, bendings, damping, then the
    // buckling ratio. Friction stands between the ratio and the stiffness, and in the paired form
    // each warp value directly follows its weft value.
    b.Str("Twill").I32(2).F32(0.0004f).F32(1.0f).F32(2.0f).F32(3.0f).F32(4.0f).F32(5.0f).F32(0.5f).F32(0.6f);
    if (pairs) b.F32(0.65f);
    b.F32(0.04f).F32(0.7f);
    if (pairs) b.F32(0.75f);
    if (legacy) b.F32(8.0f);
    return b;
}

void ExpectPhysics(const Fabric& f, bool pairs)
{
    EXPECT_EQ(f.presetName, "Twill");
    EXPECT_EQ(f.presetNumber, 2);
    EXPECT_EQ(f.density, 0.0004f);
    EXPECT_EQ(f.stretchWeft, 1.0f);
    EXPECT_EQ(f.stretchWarp, 2.0f);
    EXPECT_EQ(f.shear, 3.0f);
    EXPECT_EQ(f.bendingWeft, 4.0f);
    EXPECT_EQ(f.bendingWarp, 5.0f);
    EXPECT_EQ(f.internalDamping, 0.5f);
    EXPECT_EQ(f.bucklingRatioWeft, 0.6f);
    // A record with single values gives the one number to both directions, so the warp ratio
    // becomes 0.6 and the warp stiffness 0.7.
    EXPECT_EQ(f.bucklingRatioWarp, pairs ? 0.65f : 0.6f);
    EXPECT_EQ(f.friction, 0.04f);
    EXPECT_EQ(f.bucklingStiffnessWeft, 0.7f);
    EXPECT_EQ(f.bucklingStiffnessWarp, pairs ? 0.75f : 0.7f);
}

// Compares the written bytes with a record put together by hand, then reads one back. The reader
// keeps its own name and leaves legacyValue alone, because the fabric file reader passes over the
// stored name and the current layout has no legacy value.
TEST_F(FabricRecord, WrittenRecordHasTheStoredFacesThenThePhysicalBlock)
{
    Fabric fabric("Linen");
    SetDistinctPhysics(fabric);
    fabric.front->shininess = 20.0f;
    FaceMaterial* back = AddBack(fabric);
    back->shininess = 30.0f;
    back->LockAspectRatio = true;
    // A side flag without a side face writes no side block.
    fabric.separateSide = true;

    Bytes expected;
    // The flag bytes stand for back and side. The second is 0 although separateSide is set,
    // because there is no side face to store.
    expected.Str("Linen").U8(1).U8(0);
    // Each face is one keep-ratio byte followed by its material, the front before the back.
    expected.U8(0).Text(MaterialBytes(*fabric.front));
    expected.U8(1).Text(MaterialBytes(*back));
    PutPhysics(expected, true, false);
    EXPECT_EQ(Written([&](FILE* f) { return fabric.Write(f); }), expected.data);

    fabric.separateSide = false;
    Fabric read("Other");
    // Differs from the default, so a reader that resets the value would be noticed.
    read.legacyValue = 3.0f;
    Stream in(Written([&](FILE* f) { return fabric.Write(f); }));
    ASSERT_TRUE(read.ReadFabRecord(in.File(), QString(), 6, false));
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(read.name, "Other");
    EXPECT_TRUE(read.separateBack);
    EXPECT_FALSE(read.separateSide);
    ASSERT_NE(read.back, nullptr);
    EXPECT_EQ(read.side, nullptr);
    EXPECT_EQ(read.front->shininess, 20.0f);
    EXPECT_EQ(read.back->shininess, 30.0f);
    EXPECT_FALSE(read.front->LockAspectRatio);
    EXPECT_TRUE(read.back->LockAspectRatio);
    ExpectPhysics(read, true);
    EXPECT_EQ(read.legacyValue, 3.0f);
    EXPECT_TRUE(read.PatternPhysicalProperty::IsEqual(fabric));
}

// The browser shows a read fabric by its own faces, not by the defaults it
// was made with before the record came in.
TEST_F(FabricRecord, AReadRecordGivesTheThumbnailTheFacesItBrought)
{
    // A file's colour may be any finite value (255 times it need not be):
    // the picture holds it to bytes.
    const struct {
        Vector3 colour;
        // Channels are scaled by 255 and cut, not rounded: 0.5 gives 127.5 and then 127. The
        // largest float would overflow when scaled, so it has to end at 255, and its negative at
        // 0.
        QRgb pictured;
    } colours[] = {
        {Vector3(1.0f, 0.0f, 0.0f), qRgba(255, 0, 0, 255)},
        {Vector3(-std::numeric_limits<float>::max(), 0.5f, std::numeric_limits<float>::max()),
         qRgba(0, 127, 255, 255)},
    };
    // Both readers get the same bytes, because garment version 241 and fabric file version 6 share
    // one layout.
    struct Reader {
        const char* name;
        std::function<std::unique_ptr<Fabric>(FILE*)> read;
    } readers[] = {
        {"garment record",
         [](FILE* f) { return std::make_unique<Fabric>(f, QString(), 241u); }},
        {"fabric file record",
         [](FILE* f) {
             auto fabric = std::make_unique<Fabric>("Other");
             // The constructor sets readComplete itself; here the result is stored by hand so that
             // the loop can ask both readers the same way.
             fabric->readComplete = fabric->ReadFabRecord(f, QString(), 6, false);
             return fabric;
         }},
    };
    for (const auto& c : colours) {
        Fabric source("Denim");
        source.front->color = c.colour;
        const std::string record = Written([&](FILE* f) { return source.Write(f); });
        for (const Reader& r : readers) {
            SCOPED_TRACE(r.name);
            Stream in(record);
            std::unique_ptr<Fabric> read = r.read(in.File());
            ASSERT_TRUE(read->readComplete);
            ASSERT_EQ(read->thumbnail.size(), QSize(30, 15));
            EXPECT_EQ(read->thumbnail.pixel(0, 0), c.pictured);
            // The opposite corners of the 30 by 15 picture, so that a partly filled one would
            // fail.
            EXPECT_EQ(read->thumbnail.pixel(29, 14), c.pictured);
        }
    }
}

// Builds the layout of each version from 0 to 6 and reads it to its last byte. The back comes in
// with version 3, which also has a side under the same single flag byte; from version 4 the two
// have a flag byte each.
TEST_F(FabricRecord, FabricFileRecordsFollowTheirVersionGates)
{
    Fabric source;
    source.front->shininess = 40.0f;
    const std::string material = MaterialBytes(*source.front);
    for (unsigned v = 0; v <= 6; ++v) {
        SCOPED_TRACE(v);
        const bool back = v >= 3;
        const bool side = v == 3;
        Bytes b;
        b.Str("Ignored");
        if (v <= 2)
            b.U8(1); // the front keep-ratio flag
        else if (v == 3)
            b.U8(1); // both separate flags
        else
            b.U8(1).U8(0);
        // The number of faces follows the flags: one up to version 2, three at version 3, and two
        // from version 4 on.
        for (int face = 0; face < 1 + int(back) + int(side); ++face) {
            // Three extra floats stand before each face in versions 3 to 5 only. They have to be
            // consumed, or the flag and material after them would be read from the wrong place.
            if (v >= 3 && v <= 5) b.F32(10.0f).F32(11.0f).F32(12.0f);
            // From version 3 the keep-ratio flag moves into the face block. Only the front gets 1,
            // so a flag given to the wrong face shows.
            if (v >= 3) b.U8(face == 0 ? 1 : 0);
            b.Text(material);
        }
        PutPhysics(b, v >= 5, v <= 1);
        // Up to version 2 the front's width, height and angle come last. The front has no texture
        // here, yet the twelve bytes still have to be read.
        if (v <= 2) b.F32(5.0f).F32(7.0f).F32(30.0f);

        Fabric fabric("Fresh");
        fabric.legacyValue = 3.0f;
        Stream in(b.data);
        ASSERT_TRUE(fabric.ReadFabRecord(in.File(), QString(), v, false));
        EXPECT_TRUE(in.AtEnd());
        EXPECT_EQ(fabric.name, "Fresh");
        EXPECT_EQ(fabric.separateBack, back);
        EXPECT_EQ(fabric.separateSide, side);
        EXPECT_EQ(fabric.back != nullptr, back);
        EXPECT_EQ(fabric.side != nullptr, side);
        EXPECT_TRUE(fabric.front->LockAspectRatio);
        if (fabric.back) {
            EXPECT_FALSE(fabric.back->LockAspectRatio);
        }
        EXPECT_EQ(fabric.front->shininess, 40.0f);
        ExpectPhysics(fabric, v >= 5);
        // Versions 0 and 1 bring the 8; from version 2 the value set before the read stays.
        EXPECT_EQ(fabric.legacyValue, v <= 1 ? 8.0f : 3.0f);
    }
}

// The same layouts as in fabric files, gated by garment version: name and flags from 202,
// transform in 206 to 216, back from 217, side in 217 to 219, three floats per face in 217 to 226,
// and paired buckling values from 225.
TEST_F(FabricRecord, GarmentRecordsFollowTheirVersionGates)
{
    Fabric source;
    source.front->shininess = 40.0f;
    const std::string material = MaterialBytes(*source.front);
    // The material record lost its last block (20 bytes) before 203.
    const std::string material202 = material.substr(0, material.size() - 20);
    // The list takes versions on both sides of the gates, such as 216 and 217 or 224 and 225, so
    // moving a gate by one makes a row fail.
    for (unsigned g : {150u, 201u, 202u, 205u, 206u, 207u, 210u, 216u, 217u, 219u, 220u, 224u,
                       225u, 226u, 227u, 241u}) {
        SCOPED_TRACE(g);
        const bool back = g >= 217;
        const bool side = g >= 217 && g < 220;
        Bytes b;
        if (g >= 202) {
            b.Str("Named");
            if (g < 217)
                b.U8(1); // the front keep-ratio flag
            else if (g < 220)
                b.U8(1); // both separate flags
            else
                b.U8(1).U8(0);
        }
        for (int face = 0; face < 1 + int(back) + int(side); ++face) {
            if (g >= 217 && g <= 226) b.F32(10.0f).F32(11.0f).F32(12.0f);
            if (g >= 217) b.U8(face == 0 ? 1 : 0);
            b.Text(g < 203 ? material202 : material);
        }
        // At 206 both conditions hold: the legacy value ends the physical block and the transform
        // follows it.
        PutPhysics(b, g >= 225, g <= 206);
        if (g >= 206 && g <= 216) b.F32(5.0f).F32(7.0f).F32(30.0f);

        Stream in(b.data);
        Fabric fabric(in.File(), QString(), g);
        ASSERT_TRUE(fabric.readComplete);
        EXPECT_TRUE(in.AtEnd());
        // Unlike ReadFabRecord, the constructor takes the stored name. Before 202 there is none,
        // and the fabric is called "Fabric" with its id behind it.
        EXPECT_EQ(fabric.name, g >= 202 ? QString("Named") : QStringLiteral("Fabric%1").arg(fabric.id));
        EXPECT_EQ(fabric.separateBack, back);
        EXPECT_EQ(fabric.separateSide, side);
        EXPECT_EQ(fabric.back != nullptr, back);
        EXPECT_EQ(fabric.side != nullptr, side);
        // Before 202 there is no flag byte, and the front's setting stays false.
        EXPECT_EQ(fabric.front->LockAspectRatio, g >= 202);
        EXPECT_EQ(fabric.front->shininess, 40.0f);
        ExpectPhysics(fabric, g >= 225);
        EXPECT_EQ(fabric.legacyValue, g <= 206 ? 8.0f : 0.0f);
        EXPECT_TRUE(fabric.live);
    }
}

// Loading is all or nothing: a record that ends early may leave neither a changed field nor a
// stray material, wherever the cut falls.
TEST_F(FabricRecord, ARecordCutAnywhereChangesNothing)
{
    Fabric source("Linen");
    SetDistinctPhysics(source);
    AddBack(source)->shininess = 30.0f;
    const std::string current = Written([&](FILE* f) { return source.Write(f); });
    Bytes old210;
    old210.Str("Named").U8(1).Text(MaterialBytes(*source.front));
    // Version 210 has neither buckling pairs nor a legacy value, but does end with the transform,
    // so the cuts also fall in those last three floats.
    PutPhysics(old210, false, false).F32(5.0f).F32(7.0f).F32(30.0f);

    struct Case {
        const char* label;
        // A reference to strings declared above, which outlive the table.
        const std::string& bytes;
        bool garment;
        unsigned version;
    } cases[] = {
        {"fabric file 6", current, false, 6},
        {"garment 241", current, true, 241},
        {"garment 210", old210.data, true, 210},
    };
    for (const Case& c : cases) {
        // Goes from the empty record to the one lacking its last byte; the full length is left out
        // because that one loads.
        for (size_t n = 0; n < c.bytes.size(); ++n) {
            SCOPED_TRACE(std::string(c.label) + " cut at " + std::to_string(n));
            Stream in(c.bytes.substr(0, n));
            size_t materials = gLibrary.materials.size();
            if (c.garment) {
                // Made on the heap and not added to the library, so it is given back through
                // DeleteUnlistedFabric, and only then is the material list counted.
                auto* fabric = new Fabric(in.File(), QString(), c.version);
                EXPECT_FALSE(fabric->readComplete);
                EXPECT_FALSE(fabric->separateBack);
                EXPECT_TRUE(fabric->PatternPhysicalProperty::IsEqual(PatternPhysicalProperty()));
                DeleteUnlistedFabric(fabric);
            } else {
                Fabric fabric("Kept");
                // Counted again once the fabric exists, because its own front is in the list.
                materials = gLibrary.materials.size();
                FaceMaterial* front = fabric.front;
                EXPECT_FALSE(fabric.ReadFabRecord(in.File(), QString(), c.version, false));
                EXPECT_EQ(fabric.front, front);
                // The front still has its single owner, so the failed read neither took nor
                // dropped a reference to it.
                EXPECT_EQ(front->referenceCount, 1u);
                EXPECT_EQ(fabric.back, nullptr);
                EXPECT_FALSE(fabric.separateBack);
                EXPECT_TRUE(fabric.PatternPhysicalProperty::IsEqual(PatternPhysicalProperty()));
                EXPECT_EQ(fabric.presetName, "Default");
                EXPECT_EQ(gLibrary.materials.size(), materials);
                // The list has been compared while this fabric was alive; the count taken above
                // includes its front and would not fit after its destruction.
                continue;
            }
            // Nothing read part-way stays behind in the material list.
            EXPECT_EQ(gLibrary.materials.size(), materials);
        }
    }
}

} // namespace
} // namespace VstTest
