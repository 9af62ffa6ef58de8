// Seam-line stitch shape pairs: range fitting on the seam lines, copies,
// reset, the pair and list records; the seam pair's stitch operations.
#include "SeamPairFixture.h"
#include "SeamRecordBytes.h"

#include "pattern/curves/Line.h"
#include "sewing/SeamLineStitchShape2DPair.h"

#include <cmath>
#include <memory>

namespace {

using namespace SeamPairTest;
using namespace SeamRecordTest;
using VstTest::Stream;

float StartOf(const ParametricLine& l) { return l.StartLine->ToListParameter(l.StartT); }
float EndOf(const ParametricLine& l) { return l.EndLine->ToListParameter(l.EndT); }

// List parameters equal on the outline circle (1 and 0 are one place).
void ExpectSamePlace(float a, float b, const char* what)
{
    float d = std::fabs(a - b);
    // The distance is taken the shorter way round: 1 against 0 gives d = 1, then min(1, 0) = 0.
    // The tolerance absorbs float error from the conversion to list parameters and back.
    d = std::min(d, 1.0f - d);
    EXPECT_LT(d, 1e-4f) << what << ": " << a << " vs " << b;
}

// Adds nothing to the fixture; the separate type gives these tests a suite name of their own.
class StitchPairs : public SeamPairs {};

TEST_F(StitchPairs, NewPairIsUnboundOverTheWholeRange)
{
    SeamLineStitchShape2DPair p;
    EXPECT_EQ(p.kind, 28);
    EXPECT_EQ(p.Element::name, QString("Stitch_%1").arg(p.id));
    EXPECT_EQ(p.from, 0.0f);
    EXPECT_EQ(p.to, 1.0f);
    EXPECT_EQ(p.seamPair, nullptr);
    for (const StitchShape2D& s : p.shapes) {
        // The cast picks the StitchProperty base of the pair, which can have a different address
        // from its Element base. The shapes must point at the pair that contains them, so this
        // matters again when a pair is copied.
        EXPECT_EQ(s.ownerProperty, static_cast<StitchProperty*>(&p));
        EXPECT_EQ(s.renderElementId, 0u);
    }
    EXPECT_EQ(p.GetMaterial(0), static_cast<Material*>(p.front));
}

TEST_F(StitchPairs, SetRangeFitsBothSidesToTheFraction)
{
    Pattern& a = garment.AddPattern();
    Pattern& b = garment.AddPattern();
    // Side 0 forward over lines 0..1 (list 0 .. 0.5); side 1 backward from
    // 0.75 down to 0.25.
    SeamLinePair& pair = AddPair(Stretch(a, 0, 0.0f, 2, 0.0f), Stretch(b, 3, 0.0f, 1, 0.0f, false));
    struct Case {
        const char* name;
        float a, b;
        float from, to;
        float start0, end0, start1, end1;
    };
    // A fraction f maps to start + f x length on side 0 and start - f x length on side 1, both of
    // length 0.5. For 0.25 to 0.75 that gives 0.125 to 0.375 and 0.625 to 0.375. The bounds are
    // sorted first, so reversed arguments give the same range.
    const Case cases[] = {
        {"whole", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.5f, 0.75f, 0.25f},
        {"whole reversed", 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.5f, 0.75f, 0.25f},
        {"middle, reversed order", 0.75f, 0.25f, 0.25f, 0.75f, 0.125f, 0.375f, 0.625f, 0.375f},
        {"one point", 0.5f, 0.5f, 0.5f, 0.5f, 0.25f, 0.25f, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        SeamLineStitchShape2DPair p;
        p.SetRange(&pair, c.a, c.b);
        EXPECT_EQ(p.seamPair, &pair) << c.name;
        EXPECT_EQ(p.from, c.from) << c.name;
        EXPECT_EQ(p.to, c.to) << c.name;
        EXPECT_EQ(p.shapes[0].OwnerShape, &a) << c.name;
        EXPECT_EQ(p.shapes[1].OwnerShape, &b) << c.name;
        EXPECT_TRUE(p.shapes[0].Forward) << c.name;
        // The direction comes from the seam line; swapping the range arguments does not turn a
        // side round.
        EXPECT_FALSE(p.shapes[1].Forward) << c.name;
        ExpectSamePlace(StartOf(p.shapes[0]), c.start0, c.name);
        ExpectSamePlace(EndOf(p.shapes[0]), c.end0, c.name);
        ExpectSamePlace(StartOf(p.shapes[1]), c.start1, c.name);
        ExpectSamePlace(EndOf(p.shapes[1]), c.end1, c.name);
    }
}

TEST_F(StitchPairs, SetRangeWrapsRoundTheOutlineAndTakesCoincidingEndsAsWhole)
{
    Pattern& a = garment.AddPattern();
    Pattern& b = garment.AddPattern();
    // Side 0 runs forward from 0.9 over the closing point to 0.1; side 1 is
    // the whole outline (its ends coincide).
    SeamLinePair& pair = AddPair(Stretch(a, 3, 0.6f, 0, 0.4f), Stretch(b, 1, 0.0f, 1, 0.0f));
    SeamLineStitchShape2DPair p;
    p.SetRange(&pair, 0.5f, 1.0f);
    ExpectSamePlace(StartOf(p.shapes[0]), 0.0f, "0.9 + 0.2 x 0.5");
    ExpectSamePlace(EndOf(p.shapes[0]), 0.1f, "1.1 wrapped");
    EXPECT_EQ(p.shapes[0].EndLine, a.Lines[0]);
    ExpectSamePlace(StartOf(p.shapes[1]), 0.75f, "0.25 + 1 x 0.5");
    ExpectSamePlace(EndOf(p.shapes[1]), 0.25f, "0.25 + 1 wrapped");
}

TEST_F(StitchPairs, SetRangeWithoutSeamOrShapeLeavesTheStretches)
{
    Pattern& a = garment.AddPattern();
    SeamLinePair& noShape = AddPair(Stretch(a, 0, 0.0f, 1, 0.0f), SeamLine());
    SeamLineStitchShape2DPair p;
    p.SetRange(nullptr, 0.2f, 0.4f);
    // Without a seam the call leaves the pair as it was, including the range.
    EXPECT_EQ(p.from, 0.0f);
    EXPECT_EQ(p.shapes[0].OwnerShape, nullptr);
    p.SetRange(&noShape, 0.2f, 0.4f);
    EXPECT_EQ(p.seamPair, &noShape);
    EXPECT_EQ(p.from, 0.0f);
    EXPECT_EQ(p.to, 1.0f);
    // Side 0 does have a shape, but it stays unset because side 1 has none: both sides are checked
    // before either stretch is written. The seam itself is still remembered.
    EXPECT_EQ(p.shapes[0].OwnerShape, nullptr);
}

TEST_F(StitchPairs, CopyForASeamResetAndRebuild)
{
    Pattern& a = garment.AddPattern();
    Pattern& b = garment.AddPattern();
    SeamLinePair& pair = AddPair(Stretch(a, 0, 0.0f, 2, 0.0f), Stretch(b, 0, 0.0f, 2, 0.0f));
    SeamLineStitchShape2DPair source;
    source.offset = 8.0f;
    source.SetRange(&pair, 0.25f, 0.5f);
    // The copy takes offset and range from the source but is bound to the seam passed in, and its
    // stretches must agree with that seam.
    SeamLineStitchShape2DPair copy(&pair, source);
    EXPECT_EQ(copy.seamPair, &pair);
    EXPECT_EQ(copy.from, 0.25f);
    EXPECT_EQ(copy.to, 0.5f);
    EXPECT_EQ(copy.offset, 8.0f);
    EXPECT_NE(copy.front, source.front) << "the faces are the copy's own";
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(copy.shapes[i].OwnerShape, source.shapes[i].OwnerShape);
        ExpectSamePlace(StartOf(copy.shapes[i]), StartOf(source.shapes[i]), "start");
        ExpectSamePlace(EndOf(copy.shapes[i]), EndOf(source.shapes[i]), "end");
        EXPECT_EQ(copy.shapes[i].ownerProperty, static_cast<StitchProperty*>(&copy));
    }
    // Copying a pair onto itself must leave its values intact, so nothing may be reset before it
    // has been read.
    copy.CopyFrom(copy);
    EXPECT_EQ(copy.offset, 8.0f);

    // A stand-alone vertex gives Reset some mesh data to clear; without it the count would be zero
    // anyway.
    copy.shapes[0].positions = {{1, 1}};
    copy.shapes[0].vertexCount = 1;
    copy.Reset();
    EXPECT_EQ(copy.seamPair, nullptr);
    EXPECT_EQ(copy.from, 0.0f);
    EXPECT_EQ(copy.to, 1.0f);
    EXPECT_EQ(copy.shapes[0].vertexCount, 0u);

    // The seam's rebuild keeps each pair's fraction on the changed seam.
    auto* kept = new SeamLineStitchShape2DPair;
    kept->SetRange(&pair, 0.5f, 1.0f);
    pair.stitchPairs.push_back(kept);
    pair.ownedStitchPairs.push_back(kept);
    pair.firstLine.EndLine = a.Lines[2];
    pair.firstLine.EndT = 1.0f; // now ends at 0.75
    pair.RebuildStitchShapes();
    EXPECT_EQ(kept->seamPair, &pair);
    // The fraction is what stays fixed when the seam changes, and the stretch is worked out anew
    // from it. Side 0 grew from 0.5 to 0.75, so its halfway start moves from 0.25 to 0.375.
    EXPECT_EQ(kept->from, 0.5f);
    ExpectSamePlace(StartOf(kept->shapes[0]), 0.375f, "half of the longer seam");
}

TEST_F(StitchPairs, SelectionAndRemovalOfStitchPairs)
{
    Pattern& a = garment.AddPattern();
    Pattern& b = garment.AddPattern();
    SeamLinePair& pair = AddPair(Stretch(a, 0, 0.0f, 2, 0.0f), Stretch(b, 0, 0.0f, 2, 0.0f));
    SeamLineStitchShape2DPair* p[3];
    for (auto*& e : p) {
        e = new SeamLineStitchShape2DPair;
        e->SetRange(&pair, 0.0f, 1.0f);
        pair.stitchPairs.push_back(e);
        pair.ownedStitchPairs.push_back(e);
    }
    std::vector<SeamLinePair*> touched;
    std::vector<SeamLineStitchShape2DPairList> before;
    pair.RemoveSelectedStitchPairs(touched, before);
    // With nothing selected, the seam is neither reported as touched nor given a saved list, so a
    // caller gets no entry for an unchanged seam.
    EXPECT_TRUE(touched.empty());

    p[1]->Select();
    EXPECT_TRUE(p[1]->Element::selected);
    EXPECT_EQ(p[1]->shapes[0].SelectedPart, 3u);
    std::vector<Element*> selected;
    pair.CollectSelectedStitchPairs(selected);
    ASSERT_EQ(selected.size(), 1u);
    // The list holds Element pointers, so the expected pair is converted to that base before
    // comparing.
    EXPECT_EQ(selected[0], static_cast<Element*>(p[1]));

    pair.RemoveSelectedStitchPairs(touched, before);
    ASSERT_EQ(touched.size(), 1u);
    ASSERT_EQ(before.size(), 1u);
    // The saved list is the state before the removal and still names all three pairs, while the
    // seam's own list keeps the other two in their order. Entries in touched and before correspond
    // by index.
    EXPECT_EQ(before[0].size(), 3u);
    ASSERT_EQ(pair.stitchPairs.size(), 2u);
    EXPECT_EQ(pair.stitchPairs[0], p[0]);
    EXPECT_EQ(pair.stitchPairs[1], p[2]);

    p[0]->Select();
    // Deselecting the seam pair reaches down to its stitch pairs, so none stays selected under an
    // unselected seam.
    pair.Deselect();
    EXPECT_FALSE(p[0]->Element::selected);
}

TEST_F(StitchPairs, PairListRecordsKeepOnlyPairsWithBothMeshes)
{
    Pattern& a = garment.AddPattern();
    Pattern& b = garment.AddPattern();
    SeamLinePair& pair = AddPair(Stretch(a, 0, 0.0f, 2, 0.0f), Stretch(b, 0, 0.0f, 2, 0.0f));
    struct Case {
        const char* name;
        unsigned version;
        bool meshes[2];
        size_t kept;
    };
    // A pair is kept only if both its sides come with a mesh. At version 81 the record has no
    // sides, so both pairs are dropped although reading succeeds.
    const Case cases[] = {
        {"both meshes", 236, {true, true}, 2},
        {"one empty", 236, {true, false}, 1},
        {"version 95", 95, {true, true}, 2},
        {"no sides at 81", 81, {true, true}, 0},
    };
    for (const Case& c : cases) {
        std::string bytes;
        // The list record is a 32-bit count followed by that many pair records.
        Append<int32_t>(bytes, 2);
        bytes += StitchPairBytes(c.version, c.meshes[0], 6.0f);
        bytes += StitchPairBytes(c.version, c.meshes[1], 7.0f);
        Stream in(bytes);
        SeamLineStitchShape2DPairList list(true);
        ASSERT_TRUE(list.ReadBinary(in.File(), c.version, &pair, "/nowhere/")) << c.name;
        // A dropped pair must still be read to its end; otherwise the next record would start at
        // the wrong byte and the stream would not finish exactly.
        EXPECT_TRUE(in.AtEnd()) << c.name;
        ASSERT_EQ(list.size(), c.kept) << c.name;
        if (c.kept == 0) continue;
        const SeamLineStitchShape2DPair& first = *list[0];
        EXPECT_EQ(first.seamPair, &pair) << c.name;
        EXPECT_EQ(first.offset, 6.0f) << c.name;
        EXPECT_EQ(first.from, 0.25f) << c.name;
        EXPECT_EQ(first.to, 0.75f) << c.name;
        EXPECT_EQ(first.shapes[0].OwnerShape, &a) << c.name;
        EXPECT_EQ(first.shapes[1].OwnerShape, &b) << c.name;
        EXPECT_EQ(first.shapes[1].vertexCount, 3u) << c.name;
    }
}

TEST_F(StitchPairs, PairRecordRoundTripAndDamagedListsAddNothing)
{
    Pattern& a = garment.AddPattern();
    Pattern& b = garment.AddPattern();
    SeamLinePair& pair = AddPair(Stretch(a, 0, 0.0f, 2, 0.0f), Stretch(b, 0, 0.0f, 2, 0.0f));
    SeamLineStitchShape2DPairList written(true);
    auto* p = new SeamLineStitchShape2DPair;
    p->SetRange(&pair, 0.25f, 0.5f);
    p->offset = 4.5f;
    // Each side gets a one-triangle mesh because a pair without both meshes would be dropped on
    // reading and the round trip would come back empty.
    for (StitchShape2D& s : p->shapes) {
        s.positions = {{0, 0}, {1, 0}, {0, 1}};
        s.vertexCount = 3;
        s.triangles = {0, 1, 2};
        s.triangleCount = 1;
    }
    written.push_back(p);
    const std::string bytes = Written([&](FILE* f) { return written.WriteBinary(f); });
    {
        Stream in(bytes);
        SeamLineStitchShape2DPairList read(true);
        ASSERT_TRUE(read.ReadBinary(in.File(), 241, &pair, "/nowhere/"));
        EXPECT_TRUE(in.AtEnd());
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0]->offset, 4.5f);
        EXPECT_EQ(read[0]->from, 0.25f);
        EXPECT_EQ(read[0]->to, 0.5f);
        for (int i = 0; i < 2; ++i) {
            // The line pointers match because reading resolves the stretches against the same seam
            // pair and its patterns.
            EXPECT_EQ(read[0]->shapes[i].StartLine, p->shapes[i].StartLine);
            EXPECT_FLOAT_EQ(read[0]->shapes[i].StartT, p->shapes[i].StartT);
            EXPECT_EQ(read[0]->shapes[i].vertexCount, 3u);
        }
    }
    // Every cut, a negative count and a count past the data.
    std::vector<std::string> damaged;
    // Cuts run from the empty record up to one byte short of the full one, so the intact record is
    // not among the damaged ones.
    for (size_t cut = 0; cut < bytes.size(); ++cut) damaged.push_back(bytes.substr(0, cut));
    std::string negative = bytes;
    // The count is stored low byte first, so byte 3 is its highest. Setting it to 0xff turns a
    // count of 1 into 0xff000001, which is -16777215.
    negative[3] = char(0xff);
    damaged.push_back(negative);
    std::string many = bytes;
    // The low byte now announces nine pairs while the data holds one, so reading fails after a
    // first pair that is sound. That pair must not remain in the list.
    many[0] = 9;
    damaged.push_back(many);
    VstTest::AssertRecorder recorder;
    for (const std::string& d : damaged) {
        Stream in(d);
        SeamLineStitchShape2DPairList read(true);
        EXPECT_FALSE(read.ReadBinary(in.File(), 241, &pair, "/nowhere/")) << d.size();
        EXPECT_TRUE(read.empty()) << d.size();
    }
    // Damaged input is reported through the return value alone and trips no assertion.
    EXPECT_TRUE(recorder.Failures().empty());
}

} // namespace
