// The solver's property line by version, and the solver block of old garment
// files: hand-made blocks of text and binary versions, and the damaged ones
// the reader must refuse.
#include "cloth/solver/DeforSartor.h"

#include "support/CommaLocale.h"
#include "support/MemoryFile.h"
#include "support/RecordFiles.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

using namespace Sartorine;
using VstTest::MemoryFile;

namespace {

// While alive, the calling thread uses a comma locale (when one exists).
class CommaLocaleScope {
public:
    // Takes ownership of the locale that CommaLocale() returns. uselocale changes the calling
    // thread only and returns what was in force before, which the destructor needs; without a
    // comma locale nothing is switched.
    CommaLocaleScope() : comma_(VstTest::CommaLocale()), previous_(comma_ ? uselocale(comma_) : nullptr) {}
    ~CommaLocaleScope()
    {
        // The old locale goes back first, since freeing one that the thread still uses is
        // undefined. With no comma locale there is nothing to undo.
        if (!comma_) return;
        uselocale(previous_);
        freelocale(comma_);
    }
    // A copy would restore and free the same locale a second time.
    CommaLocaleScope(const CommaLocaleScope&) = delete;
    CommaLocaleScope& operator=(const CommaLocaleScope&) = delete;
    bool Active() const { return comma_ != nullptr; }

private:
    // Must stay declared before previous_: members are initialised in declaration order, and the
    // initialiser of previous_ reads comma_.
    locale_t comma_;
    locale_t previous_;
};

// ---- The property line ----------------------------------------------------

DeforSartorProperties Unusual()
{
    // Serves both as the record to write and as the contents of a record before an older line is
    // read into it. In the second use a value that survives shows that the line did not supply it,
    // so the fields should differ from what the older lines hold or imply.
    DeforSartorProperties p;
    p.timeStep = 0.02f;
    p.lineValue2 = 250000.5f;
    p.airDamping = 2.25f;
    p.lineValue4 = 1.5f;
    p.lineValue5 = 400.0f;
    p.lineValue6 = 3.0f;
    p.lineValue7 = 200.0f;
    p.gravity = Vector3(1.0f, -9000.0f, 2.0f);
    p.cgIterationCount = 77;
    p.collisionPassCount = 3;
    p.cgFinishCondition = 1;
    p.cgResidual = 0.002f;
    p.proximityVertexTriangle = false;
    p.proximityEdgeEdge = false;
    p.intersectionResolution = false;
    p.intersectionRecheck = true;
    p.selfCollisionTriangleVertex = false;
    p.selfCollisionEdgeEdge = false;
    p.avatarCollisionTriangleVertex = false;
    p.avatarCollisionVertexTriangle = true;
    p.layerBasedCollision = false;
    p.groundCollision = false;
    p.groundHeight = -12.5f;
    p.avoidanceStiffness = 0.125f;
    return p;
}

void ExpectSameLine(const DeforSartorProperties& a, const DeforSartorProperties& b)
{
    // The two float arrays must list the same fields in the same order, because a failure names
    // only the index: "float 2" is airDamping and 7 to 9 are the gravity components.
    const float fa[] = {a.timeStep,   a.lineValue2, a.airDamping, a.lineValue4, a.lineValue5,
                        a.lineValue6, a.lineValue7, a.gravity.x,  a.gravity.y,  a.gravity.z,
                        a.cgResidual, a.groundHeight, a.avoidanceStiffness};
    const float fb[] = {b.timeStep,   b.lineValue2, b.airDamping, b.lineValue4, b.lineValue5,
                        b.lineValue6, b.lineValue7, b.gravity.x,  b.gravity.y,  b.gravity.z,
                        b.cgResidual, b.groundHeight, b.avoidanceStiffness};
    // The line holds six decimals, so a float may come back slightly changed; the tolerance is one
    // unit of the last decimal.
    for (size_t i = 0; i < std::size(fa); ++i) EXPECT_NEAR(fa[i], fb[i], 1e-6f) << "float " << i;
    // Flags are compared as integers along with the counts, again by position: "integer 3" is
    // proximityVertexTriangle. A field added to the line needs an entry in both arrays.
    const int ia[] = {a.cgIterationCount, a.collisionPassCount, a.cgFinishCondition,
                      a.proximityVertexTriangle, a.proximityEdgeEdge, a.intersectionResolution,
                      a.intersectionRecheck, a.selfCollisionTriangleVertex, a.selfCollisionEdgeEdge,
                      a.avatarCollisionTriangleVertex, a.avatarCollisionVertexTriangle,
                      a.layerBasedCollision, a.groundCollision};
    const int ib[] = {b.cgIterationCount, b.collisionPassCount, b.cgFinishCondition,
                      b.proximityVertexTriangle, b.proximityEdgeEdge, b.intersectionResolution,
                      b.intersectionRecheck, b.selfCollisionTriangleVertex, b.selfCollisionEdgeEdge,
                      b.avatarCollisionTriangleVertex, b.avatarCollisionVertexTriangle,
                      b.layerBasedCollision, b.groundCollision};
    for (size_t i = 0; i < std::size(ia); ++i) EXPECT_EQ(ia[i], ib[i]) << "integer " << i;
}

TEST(SolverPropertyLine, RoundTripKeepsTheValuesUnderACommaLocale)
{
    // Must come before the line is written, so that writing and reading both run with the comma as
    // the thread's decimal sign.
    CommaLocaleScope comma;
    if (!comma.Active()) GTEST_SKIP() << "no locale with a decimal comma can be made here";
    const DeforSartorProperties written = Unusual();
    const std::string line = VstTest::Written([&](FILE* f) {
        written.WriteText(f);
        return true;
    });
    // The first three values show the decimal point and the six decimals; the search for a comma
    // then covers the rest of the line.
    EXPECT_NE(line.find("0.020000 250000.500000 2.250000"), std::string::npos) << line;
    EXPECT_EQ(line.find(','), std::string::npos) << line;
    // Both versions must read the line just written, up to and including its newline.
    for (int version : {4, 5}) {
        MemoryFile file(line);
        DeforSartorProperties read;
        ASSERT_TRUE(read.ReadText(file.Open(), version));
        EXPECT_EQ(file.Position(), long(line.size()));
        ExpectSameLine(read, written);
    }
}

TEST(SolverPropertyLine, OlderLinesFillWhatTheyLack)
{
    // The record read into holds the unusual values; what a line lacks keeps
    // them, except the ground of versions 1 and 2 and the flag of version 1.
    const std::string first22 = "0.05 1 2 3 4 5 6 7 8 9 11 2 1 0.5 0 1 0 1 0 1 0";
    // The shared beginning ends with avatarCollisionTriangleVertex. Version 1 adds only the layer
    // flag, version 2 puts avatarCollisionVertexTriangle before it, and version 3 also appends the
    // ground flag and height. Thus " 1 0" in version 2 means vertexTriangle true and layerBased
    // false.
    const struct {
        int version;
        std::string line;
        bool vertexTriangle;
        bool ground;
        float height;
        bool layerBased;
    } cases[] = {
        {1, first22 + " 1\n", false, true, 0.0f, true},
        {2, first22 + " 1 0\n", true, true, 0.0f, false},
        {3, first22 + " 1 1 1 -7.5\n", true, true, -7.5f, true},
        {3, first22 + " 0 1 0 2.5\n", false, false, 2.5f, true},
    };
    for (const auto& c : cases) {
        MemoryFile file(c.line);
        // A fresh copy for each case, so nothing read from one line can pass for a kept value in
        // the next.
        DeforSartorProperties p = Unusual();
        ASSERT_TRUE(p.ReadText(file.Open(), c.version)) << c.version;
        EXPECT_EQ(file.Position(), long(c.line.size())) << c.version;
        EXPECT_FLOAT_EQ(p.timeStep, 0.05f);
        EXPECT_FLOAT_EQ(p.gravity.z, 9.0f);
        EXPECT_EQ(p.cgIterationCount, 11);
        EXPECT_FLOAT_EQ(p.cgResidual, 0.5f);
        EXPECT_TRUE(p.proximityEdgeEdge);
        EXPECT_FALSE(p.avatarCollisionTriangleVertex);
        // Version 1 must clear this flag even though the record held true; keeping the old value
        // would fail here.
        EXPECT_EQ(p.avatarCollisionVertexTriangle, c.vertexTriangle) << c.version;
        EXPECT_EQ(p.layerBasedCollision, c.layerBased) << c.version;
        EXPECT_EQ(p.groundCollision, c.ground) << c.version;
        EXPECT_FLOAT_EQ(p.groundHeight, c.height) << c.version;
        // None of these lines carries the avoidance stiffness, so 0.125 must survive from the
        // record in all cases.
        EXPECT_FLOAT_EQ(p.avoidanceStiffness, 0.125f) << c.version;
    }
}

// ---- The solver block -------------------------------------------------------

// Two triangles sharing the side 1-2: four vertices, five edges 0-1, 1-2,
// 2-0, 1-3, 3-2; the second triangle's sides are the edges 1, 3 and 4.
const char kStateMeshText[] = "VertexCount: 4\n"
                         "0 0 0 1 0 0 0 1 0 1 1 0 \n"
                         "TriangleCount: 2\n"
                         "0 1 2 2 1 3 \n";
// Vertex kinds 1, 12, 4 and 0: only the fixed one stays.
const char kConstraints[] = "Constraint: 1 0 0 0 12 0 0 0 4 0 0 0 0 0 0 0 \n";
// Wing tips 0 and 3 across the hinge 1-2, on the spring entries 0 to 5.
const char kWingIndices[] = "0 3 1 2 0 1 0 1 2 3 4 5 ";
// Six force weights, six block weights, the spare weight and the flag that becomes
// flipSecondNormal.
const char kWingWeights[] = "100 100 100 100 100 100 50 50 50 50 50 50 10 1 \n";

// Version 10: the oldest text layout.
const std::string kText10 = std::string(kStateMeshText) + kConstraints +
                            "DeforSartorVertex: 0.5 0.5 0.5 0.5 \n"
                            "DeforSartorTriangle: 0.5 2 0 0 2 9 9 9 0.25 2 0 0 2 9 9 9 \n"
                            "BendingWingCount: 1\n" +
                            kWingIndices + kWingWeights +
                            "SpringCount: 6\nSeamSpringCount: 0\n"
                            "0 0 1 5 0.1 10 0 0 0\n"
                            "0 1 2 5 0.1 10 0 0 0\n"
                            "0 2 0 5 0.1 10 0 0 0\n"
                            "0 1 3 5 0.1 10 0 0 0\n"
                            "0 3 2 5 0.1 10 0 0 0\n"
                            "2 0 3 5 0.1 0.0125 0 0 0\n";

// Versions 30 and 45 share the layout but for the springs' line values.
std::string Text3x(bool lineValues)
{
    // The elastic flag, line stiffness and line ratio. Version 30 springs end after the rest
    // length, so there the string is empty and elastic must stay false.
    const std::string line = lineValues ? "1 2000 0.5 " : "";
    const std::string springs[6] = {"0 0 1 5 0.1 10 ", "0 1 2 5 0.1 10 ", "0 2 0 5 0.1 10 ",
                                    "0 1 3 5 0.1 10 ", "0 3 2 5 0.1 10 ", "2 0 3 5 0.1 0.0125 "};
    // Each triangle gives rest area, density, further material values up to the warp buckling
    // ratio 0.7, the layer 2, the four frame values and three edge springs. In the wing the two 9s
    // are read past, while 0.25 becomes the rest angle.
    std::string text = std::string(kStateMeshText) + kConstraints +
                       "DeforSartorVertex: 0.5 0 0.5 0 0.5 0 0.5 0 \n"
                       "DeforSartorEdge: 0 0 0 0 0 \n"
                       "DeforSartorTriangle: "
                       "0.5 0.0004 1000 2000 300 0.01 0.9 0.95 0.7 2 2 0 0 2 0 1 2 "
                       "0.25 0.0004 1000 2000 300 0.01 0.9 0.95 0.7 2 2 0 0 2 1 3 4 \n"
                       "BendingWingCount: 1\n"
                       "9 9 0.25 " +
                       std::string(kWingIndices) + kWingWeights +
                       "SpringCount: 6\nSeamSpringCount: 2\n";
    for (const std::string& s : springs) text += s + line;
    return text + "\n";
}

// What a binary block carries, and the one fault to put into it.
enum class Fault { None, WingTip, WingTriangle, WingSlot, EdgeSpring, SpringVertex, WingCount };

// Writes the same mesh, wing and springs as the text blocks, in the binary layout of the given
// version. At most one value is wrong, so a refusal can be traced to that fault. The springs carry
// no taping byte, which limits this builder to versions below 241.
std::string Binary(int version, Fault fault = Fault::None)
{
    MemoryFile b;
    b.Put(uint32_t(4));
    for (float v : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 1.f, 1.f, 0.f}) b.Put(v);
    b.Put(uint32_t(2));
    for (uint32_t i : {0u, 1u, 2u, 2u, 1u, 3u}) b.Put(i);
    // Each vertex takes 16 bytes here: the kind, an integer and two floats. The kinds repeat those
    // of the text constraints, so both forms must give 0, 12, 0, 0.
    for (int32_t kind : {1, 12, 4, 0}) b.Put(kind).Put(int32_t(7)).Put(0.5f).Put(0.5f);
    for (int i = 0; i < 4; ++i) b.Put(0.5f);
    for (int i = 0; i < 5; ++i) b.Put(uint32_t(0));
    // Edge springs index the six spring entries, so 5 is the last valid value and 6 the first
    // refused. The springs come later in the block, so their count is not yet known when these are
    // read.
    const uint32_t edgeSprings[2][3] = {{0, 1, 2}, {1, 3, fault == Fault::EdgeSpring ? 6u : 4u}};
    for (int t = 0; t < 2; ++t) {
        for (float v : {t ? 0.25f : 0.5f, 0.0004f, 1000.f, 2000.f, 300.f, 0.01f, 0.9f, 0.95f, 0.7f})
            b.Put(v);
        b.Put(int32_t(2));
        for (float v : {2.f, 0.f, 0.f, 2.f}) b.Put(v);
        for (uint32_t s : edgeSprings[t]) b.Put(s);
        // The gated floats become friction, both buckling stiffnesses and pressure, in that order.
        // Version 60 has none of them and must show 0.03, 0.8 and 0 instead.
        if (version >= 66) b.Put(0.2f);
        if (version >= 67) b.Put(0.6f);
        if (version >= 73) b.Put(3.0f);
    }
    // The faulty count claims 268435456 wings while the data of just one follows.
    b.Put(uint32_t(fault == Fault::WingCount ? 0x10000000u : 1u));
    // From version 68 the two floats are the length factor and the weft blend. Version 67 has the
    // length factor alone, so its wing is four bytes shorter, and the blend must stay 1. Before
    // that, two floats take up the space and are dropped, which the 9s would reveal.
    if (version >= 68)
        b.Put(0.75f).Put(0.25f);
    else if (version == 67)
        b.Put(0.75f);
    else
        b.Put(9.0f).Put(9.0f);
    b.Put(0.25f);
    // Tips, hinge ends, then triangles. The faults use the first index past the end: 4 for four
    // vertices, 2 for two triangles.
    for (int32_t i : {0, fault == Fault::WingTip ? 4 : 3, 1, 2, 0, fault == Fault::WingTriangle ? 2 : 1})
        b.Put(i);
    // The faulty slot is -1 because slots are signed; a check against the upper bound alone would
    // let it through.
    for (int32_t s : {0, 1, 2, 3, 4, fault == Fault::WingSlot ? -1 : 5}) b.Put(s);
    for (int i = 0; i < 6; ++i) b.Put(100.0f);
    for (int i = 0; i < 6; ++i) b.Put(50.0f);
    b.Put(10.0f).Put(uint8_t(1));
    b.Put(uint32_t(6));
    const uint32_t ends[6][2] = {{0, 1}, {1, 2}, {2, 0}, {1, 3}, {3, 2}, {0, fault == Fault::SpringVertex ? 4u : 3u}};
    for (int s = 0; s < 6; ++s) {
        b.Put(int32_t(s == 5 ? 2 : 0)).Put(ends[s][0]).Put(ends[s][1]);
        b.Put(5.0f).Put(0.1f).Put(s == 5 ? 0.0125f : 10.0f).Put(uint8_t(1)).Put(2000.0f).Put(0.5f);
        // Belongs to no field, but if it were not skipped every later spring would be read one
        // byte off.
        if (version >= 75) b.Put(uint8_t(0));
    }
    return b.Bytes();
}

TEST(SolverStateBlock, OldBlocksReadByTheirVersion)
{
    // Columns that change from row to row show where a version starts to store a value; before
    // that the expected number is the one the reader fills in. For example, friction is 0.03 up to
    // version 60 and 0.2 from the stored float in version 67.
    const struct {
        int version;
        std::string block;
        float density, friction, bucklingStiffness, pressure;
        float wingWeight, lengthFactor, weftBlend, restAngle;
        float seamRestLength;
        bool elastic;
    } cases[] = {
        {10, kText10, 0.0003f, 0.03f, 0.8f, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 12.5f, false},
        {30, Text3x(false), 0.0004f, 0.03f, 0.8f, 0.0f, 1.0f, 1.0f, 1.0f, 0.25f, 0.0125f, false},
        {45, Text3x(true), 0.0004f, 0.03f, 0.8f, 0.0f, 100.0f, 1.0f, 1.0f, 0.25f, 0.0125f, true},
        {60, Binary(60), 0.0004f, 0.03f, 0.8f, 0.0f, 100.0f, 1.0f, 1.0f, 0.25f, 0.0125f, true},
        {67, Binary(67), 0.0004f, 0.2f, 0.6f, 0.0f, 100.0f, 0.75f, 1.0f, 0.25f, 0.0125f, true},
        {70, Binary(70), 0.0004f, 0.2f, 0.6f, 0.0f, 100.0f, 0.75f, 0.25f, 0.25f, 0.0125f, true},
        {199, Binary(199), 0.0004f, 0.2f, 0.6f, 3.0f, 100.0f, 0.75f, 0.25f, 0.25f, 0.0125f, true},
    };
    DeforSartorProperties properties;
    properties.cgIterationCount = 9;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        // The extra text stands for whatever follows in a garment file; the position check proves
        // that the reader stops right at the end of the block.
        MemoryFile file(c.block + "next");
        DeforSartor solver;
        ASSERT_TRUE(solver.ReadStateText(file.Open(), c.version, {}, properties));
        EXPECT_EQ(file.Position(), long(c.block.size()));
        // This count is not in the block: it can only come from the properties passed in.
        EXPECT_EQ(solver.cgIterationCount, 9);
        ASSERT_EQ(solver.vertexCount, 4u);
        EXPECT_EQ(solver.positions[3], Vector3(1, 1, 0));
        EXPECT_EQ(solver.constraintKinds, (std::vector<int32_t>{0, 12, 0, 0}));
        EXPECT_EQ(solver.constraintNormals.size(), 4u);
        EXPECT_EQ(solver.vertices.size(), 4u);

        // The sizes are asserted before any indexing, since a plain EXPECT would go on and read
        // past the end of a short array.
        ASSERT_EQ(solver.triangles.size(), 2u);
        const DeforSartorTriangle& t = solver.triangles[1];
        EXPECT_FLOAT_EQ(t.restArea, 0.25f);
        EXPECT_FLOAT_EQ(t.materialFrame[0], 2.0f);
        EXPECT_FLOAT_EQ(t.materialFrame[3], 2.0f);
        EXPECT_FLOAT_EQ(t.density, c.density);
        EXPECT_FLOAT_EQ(t.friction, c.friction);
        EXPECT_FLOAT_EQ(t.bucklingStiffnessWeft, c.bucklingStiffness);
        EXPECT_FLOAT_EQ(t.bucklingStiffnessWarp, c.bucklingStiffness);
        EXPECT_FLOAT_EQ(t.pressure, c.pressure);
        // The version 10 triangle has neither a layer nor buckling ratios, so 0 and 0.8 are
        // expected there.
        EXPECT_EQ(t.layer, c.version >= 22 ? 2 : 0);
        EXPECT_FLOAT_EQ(t.bucklingRatioWarp, c.version >= 22 ? 0.7f : 0.8f);
        // Up to version 23 from the mesh's edges, later as stored.
        EXPECT_EQ(std::vector<uint32_t>(t.edgeSprings, t.edgeSprings + 3),
                  (std::vector<uint32_t>{1, 3, 4}));

        ASSERT_EQ(solver.bendingWingCount, 1u);
        ASSERT_EQ(solver.bendingWings.size(), 1u);
        const BendingWing& w = solver.bendingWings[0];
        EXPECT_EQ(w.tip1, 3);
        EXPECT_EQ(w.hinge1, 2);
        EXPECT_EQ(w.triangle1, 1);
        EXPECT_EQ(w.springSlots[5], 5);
        // The blocks all store 100, 50 and 10. Versions 10 and 30 must divide by 100, giving 1,
        // 0.5 and 0.1, while version 45 and later keep the numbers, so one column scales all three
        // checks.
        EXPECT_FLOAT_EQ(w.forceWeights[0], c.wingWeight);
        EXPECT_FLOAT_EQ(w.blockWeights[5], 0.5f * c.wingWeight);
        EXPECT_FLOAT_EQ(w.spareWeight, 0.1f * c.wingWeight);
        EXPECT_TRUE(w.flipSecondNormal);
        EXPECT_FLOAT_EQ(w.lengthFactor, c.lengthFactor);
        EXPECT_FLOAT_EQ(w.weftBlend, c.weftBlend);
        EXPECT_FLOAT_EQ(w.restAngle, c.restAngle);

        ASSERT_EQ(solver.springCount, 6u);
        ASSERT_EQ(solver.springs.size(), 6u);
        EXPECT_EQ(solver.springs[4].vertexA, 3u);
        EXPECT_FLOAT_EQ(solver.springs[0].restLength, 10.0f);
        EXPECT_EQ(solver.springs[5].kind, 2);
        // The last spring has kind 2 and stores 0.0125. Version 10 turns it into 12.5, later
        // versions leave it; spring 0 has kind 0 and stays 10 in all of them.
        EXPECT_FLOAT_EQ(solver.springs[5].restLength, c.seamRestLength);
        EXPECT_EQ(solver.springs[5].elastic, c.elastic);
    }
}

void ExpectEmpty(const DeforSartor& solver)
{
    // A refused block must leave no partial state, even when the fault lies in the springs at its
    // end, after mesh, triangles and wings have been read.
    EXPECT_EQ(solver.vertexCount, 0u);
    EXPECT_EQ(solver.triangleCount, 0u);
    EXPECT_TRUE(solver.triangles.empty());
    EXPECT_TRUE(solver.bendingWings.empty());
    EXPECT_TRUE(solver.springs.empty());
    EXPECT_TRUE(solver.constraintKinds.empty());
}

TEST(SolverStateBlock, IndicesPastTheirArraysAndHugeCountsAreRefused)
{
    // Fault::None is left out because that block is valid; a new fault has to be added here to be
    // tested.
    const Fault faults[] = {Fault::WingTip,    Fault::WingTriangle, Fault::WingSlot,
                            Fault::EdgeSpring, Fault::SpringVertex, Fault::WingCount};
    for (Fault fault : faults) {
        SCOPED_TRACE(int(fault));
        MemoryFile file(Binary(199, fault));
        DeforSartor solver;
        EXPECT_FALSE(solver.ReadStateText(file.Open(), 199, {}, DeforSartorProperties()));
        ExpectEmpty(solver);
    }
    // The text forms take the same checks.
    const struct {
        // Each case edits one passage of a good block: a wing tip of 9, a spring vertex of -1, an
        // edge spring of -4, too many wings, a wrong label and a NaN. The search strings repeat
        // the block text exactly, so a change of spacing there must be made here too.
        std::string block;
        int version;
    } texts[] = {
        {VstTest::Replaced(kText10, "0 3 1 2 0 1", "0 9 1 2 0 1"), 10},
        {VstTest::Replaced(Text3x(true), "2 0 3 5 0.1", "2 0 -1 5 0.1"), 45},
        {VstTest::Replaced(Text3x(true), "1 3 4 \n", "1 3 -4 \n"), 45},
        {VstTest::Replaced(Text3x(true), "BendingWingCount: 1", "BendingWingCount: 99999"), 45},
        {VstTest::Replaced(kText10, "DeforSartorTriangle:", "DeforSartorTriangles:"), 10},
        {VstTest::Replaced(Text3x(false), "0.9 0.95", "nan 0.95"), 30},
    };
    for (const auto& t : texts) {
        MemoryFile file(t.block);
        DeforSartor solver;
        EXPECT_FALSE(solver.ReadStateText(file.Open(), t.version, {}, DeforSartorProperties()))
            << t.block;
        ExpectEmpty(solver);
    }
}

TEST(SolverStateBlock, EveryShortBinaryBlockIsRefused)
{
    // Version 199 differs from 70 by a pressure per triangle and a byte per spring, so the cuts
    // also fall inside those: 665 bytes against 651.
    for (int version : {70, 199}) {
        const std::string whole = Binary(version);
        // Runs from the empty file to one byte short of the whole. The full length is left out, as
        // that block is valid.
        for (size_t keep = 0; keep < whole.size(); ++keep) {
            MemoryFile file(whole.substr(0, keep));
            DeforSartor solver;
            ASSERT_FALSE(solver.ReadStateText(file.Open(), version, {}, DeforSartorProperties()))
                << version << " kept " << keep;
            ExpectEmpty(solver);
        }
    }
}

TEST(SolverStateBlock, TextBlockReadsUnderACommaLocale)
{
    // Set before the read, because a parser that follows the thread's locale would stop at the
    // point and take 0.0004 as 0.
    CommaLocaleScope comma;
    if (!comma.Active()) GTEST_SKIP() << "no locale with a decimal comma can be made here";
    MemoryFile file(Text3x(true));
    DeforSartor solver;
    ASSERT_TRUE(solver.ReadStateText(file.Open(), 45, {}, DeforSartorProperties()));
    // One value from the middle of the block and one from its last spring, both with a fraction
    // that would be lost under the wrong decimal sign.
    EXPECT_FLOAT_EQ(solver.triangles[0].density, 0.0004f);
    EXPECT_FLOAT_EQ(solver.springs[5].restLength, 0.0125f);
}

} // namespace
