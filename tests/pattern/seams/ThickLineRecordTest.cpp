// The thick-line record and list block with their version gates and style
// index, the old outer-line stitch block in both layouts, and refusal of
// damaged records.
#include "SeamTestSupport.h"

#include "graphics/Material.h"
#include "meshing/Mesh2D.h"
#include "pattern/seams/ThickParametricLineList.h"
#include "pattern/shapes/OuterLineStitchShape2DList.h"
#include "sewing/MultiStitchProperty.h"
#include "sewing/OuterLineStitchShape2D.h"
#include "sewing/SewingStyleProperty.h"
#include "sewing/SewingStyleStitchProperty.h"
#include "sewing/StitchProperty.h"
#include "support/DocumentFixture.h"
#include "support/RecordFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Sartorine;
using VstTest::Bytes;
using VstTest::Stream;
using VstTest::Written;

namespace {

const Vector3 kThickColor(0.25f, 0.5f, 0.75f);

// The stretch record of a line of the first pattern (depth 1, index 0).
Bytes& ThickStretch(Bytes& b, uint32_t startLine, uint32_t endLine, float a, float e,
                    uint8_t forward)
{
    return b.U32(1).U32(0).F32(kThickColor.x).F32(kThickColor.y).F32(kThickColor.z)
        .U32(startLine).U32(endLine).F32(a).F32(e).U8(forward);
}

class ThickLineRecords : public VstTest::Document {
protected:
    void SetUp() override
    {
        Document::SetUp();
        garment = std::make_unique<VstTest::Garment>();
        pattern = &garment->AddPattern();
        first = AddStyle("First");
        // The pattern editor holds the default style.
        ++first->referenceCount;
        second = AddStyle("Second");
        unstored = AddStyle("Unstored", false);
    }
    void TearDown() override
    {
        gLibrary.extraEntries.clear();
        garment.reset();
        Document::TearDown();
    }

    // A stitch on lines 1..2 of the pattern.
    std::unique_ptr<ThickParametricLine> NewLine(SewingStyleProperty* style)
    {
        auto line = std::make_unique<ThickParametricLine>();
        line->OwnerShape = pattern;
        line->StartLine = pattern->Lines[1];
        line->EndLine = pattern->Lines[2];
        line->StartT = 0.25f;
        line->EndT = 0.5f;
        line->Forward = true;
        line->Color = kThickColor;
        line->SetSewingStyle(style);
        return line;
    }

    static void ExpectStretch(const ParametricLine& l, const Shape2D& shape, int a, int b,
                              float s, float e, bool forward)
    {
        EXPECT_EQ(l.OwnerShape, &shape);
        EXPECT_EQ(l.StartLine, shape.Lines[a]);
        EXPECT_EQ(l.EndLine, shape.Lines[b]);
        EXPECT_EQ(l.StartT, s);
        EXPECT_EQ(l.EndT, e);
        EXPECT_EQ(l.Forward, forward);
        EXPECT_EQ(l.Color, kThickColor);
    }

    // Made after the store is set up and gone before it is cleared.
    std::unique_ptr<VstTest::Garment> garment;
    Pattern* pattern = nullptr;
    SewingStyleProperty* first = nullptr;
    SewingStyleProperty* second = nullptr;
    SewingStyleProperty* unstored = nullptr;
};

} // namespace

// The writer names the style by its place among the stored styles (0 when
// not stored); the list reader forces stitch style on every line and takes
// the file's style at that place.
TEST_F(ThickLineRecords, ListRoundTripNamesStylesByStoredPlaceAndForcesStitchStyle)
{
    ThickParametricLineList list(true);
    list.push_back(NewLine(second).release());
    list.push_back(NewLine(unstored).release());
    list[0]->Style = ThickParametricLine::Hem;
    list[0]->Flip = true;
    list[0]->ExtendStart = false;
    const std::string bytes = Written([&](FILE* f) { return list.WriteBinary(f); });

    Bytes expected;
    expected.U32(2);
    ThickStretch(expected, 1, 2, 0.25f, 0.5f, 1).U8(1).U8(0).U8(1).U32(1).U32(1);
    ThickStretch(expected, 1, 2, 0.25f, 0.5f, 1).U8(0).U8(1).U8(1).U32(0).U32(0);
    EXPECT_EQ(bytes, expected.data);

    // Read as a file that stored the two styles, as copies of its own.
    SewingStyleProperty readFirst, readSecond;
    gLibrary.extraEntries = {&readFirst, &readSecond};
    ThickParametricLineList back(true);
    auto f = Stream(bytes);
    ASSERT_TRUE(back.ReadBinary(f.File(), 241, pattern));
    EXPECT_TRUE(f.AtEnd());
    ASSERT_EQ(back.size(), 2u);
    for (const ThickParametricLine* l : back) {
        ExpectStretch(*l, *pattern, 1, 2, 0.25f, 0.5f, true);
        EXPECT_EQ(l->Style, ThickParametricLine::Stitch);
        // The file keeps no name: a reopened topstitch is named as a made one.
        EXPECT_EQ(l->name.toStdString(), QString("Stitch_%1").arg(l->id).toStdString());
    }
    EXPECT_EQ(back[0]->SewingStyle, &readSecond);
    EXPECT_TRUE(back[0]->Flip);
    EXPECT_FALSE(back[0]->ExtendStart);
    EXPECT_TRUE(back[0]->ExtendEnd);
    // Not among the stored styles: the file's first.
    EXPECT_EQ(back[1]->SewingStyle, &readFirst);
    back.Clear(true);
}

TEST_F(ThickLineRecords, ReadLineBuildsTheBandsItWasSavedWith)
{
    for (SewingStyleStitchProperty* st : second->multiStitch->stitches) st->used = false;
    second->multiStitch->stitches[0]->used = true;
    second->multiStitch->stitches[0]->lineCount = 2;
    auto saved = NewLine(second);
    ASSERT_EQ(saved->CountRegionsOfKind(ThickRegion::StitchLine), 2);
    const std::string bytes = Written([&](FILE* f) { return saved->WriteBinary(f, true); });
    gLibrary.extraEntries = {first, second};
    ThickParametricLine back;
    auto f = Stream(bytes);
    ASSERT_TRUE(back.ReadBinary(f.File(), 241, pattern, true));
    ASSERT_EQ(back.SewingStyle, second);
    // Made unbuilt by the reader; the first outline change builds them.
    back.RebuildRegions();
    ASSERT_EQ(back.CurrentRegions.size(), saved->CurrentRegions.size());
    for (size_t i = 0; i < back.CurrentRegions.size(); ++i) {
        SCOPED_TRACE(i);
        const ThickRegion& a = *saved->CurrentRegions[i];
        const ThickRegion& b = *back.CurrentRegions[i];
        ASSERT_FALSE(a.Pieces.empty());
        EXPECT_EQ(b.Pieces.size(), a.Pieces.size());
        ASSERT_EQ(b.Edges.size(), a.Edges.size());
        for (size_t e = 0; e < a.Edges.size(); ++e) {
            EXPECT_NEAR((a.Points[a.Edges[e]->StartIndex]->Position - b.Points[b.Edges[e]->StartIndex]->Position).Length(),
                        0.0f, 1e-4f);
            EXPECT_NEAR((a.Points[a.Edges[e]->EndIndex]->Position - b.Points[b.Edges[e]->EndIndex]->Position).Length(),
                        0.0f, 1e-4f);
        }
    }
}

// Hand-written records at each gate: nothing before 228, no style word
// before 230.
TEST_F(ThickLineRecords, VersionGatesOfTheRecord)
{
    SewingStyleProperty stored;
    gLibrary.extraEntries = {&stored};
    Bytes withoutStyle, withStyle;
    ThickStretch(withoutStyle, 0, 3, 0.5f, 1.0f, 0).U8(1).U8(0).U8(0).U32(0);
    ThickStretch(withStyle, 0, 3, 0.5f, 1.0f, 0).U8(1).U8(0).U8(0).U32(2).U32(0);
    struct Case {
        unsigned version;
        const std::string& bytes;
        bool reads;
        uint32_t style;
    };
    const Case cases[] = {
        {227, withStyle.data, false, ThickParametricLine::Hem},
        {228, withoutStyle.data, true, ThickParametricLine::Hem},
        {229, withoutStyle.data, true, ThickParametricLine::Hem},
        {230, withStyle.data, true, ThickParametricLine::OtherStyle},
        {241, withStyle.data, true, ThickParametricLine::OtherStyle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        auto line = NewLine(first);
        line->Style = ThickParametricLine::Hem;
        auto f = Stream(c.bytes);
        ASSERT_TRUE(line->ReadBinary(f.File(), c.version, pattern, true));
        EXPECT_EQ(f.Position(), c.reads ? long(c.bytes.size()) : 0L);
        EXPECT_EQ(line->Style, c.style);
        if (!c.reads) continue;
        ExpectStretch(*line, *pattern, 0, 3, 0.5f, 1.0f, false);
        EXPECT_TRUE(line->Flip);
        EXPECT_FALSE(line->ExtendStart);
        EXPECT_EQ(line->SewingStyle, &stored);
    }
}

// A file that stored no styles leaves the line with the default preset and
// without regions, whatever index it holds.
TEST_F(ThickLineRecords, FileWithoutStoredStylesKeepsTheDefaultStyle)
{
    Bytes record;
    ThickStretch(record, 0, 1, 0.0f, 0.5f, 1).U8(0).U8(1).U8(1).U32(3).U32(7);
    ThickParametricLine line;
    auto f = Stream(record.data);
    ASSERT_TRUE(line.ReadBinary(f.File(), 241, pattern, true));
    const ThickParametricLine fresh;
    ASSERT_NE(fresh.SewingStyle, nullptr);
    EXPECT_EQ(line.SewingStyle, fresh.SewingStyle);
    EXPECT_TRUE(line.CurrentRegions.empty());
    // A line read is shown in the pattern window, a fresh one not yet.
    EXPECT_TRUE(line.GetFlagA());
    EXPECT_FALSE(ThickParametricLine().GetFlagA());
}

// A cut anywhere, a line index past the outline, a parameter outside its
// line or a style index past the file's styles: refused, the list and its
// line as they were.
TEST_F(ThickLineRecords, DamagedBlocksAreRefusedAndChangeNothing)
{
    SewingStyleProperty stored;
    gLibrary.extraEntries = {&stored, &stored};
    auto block = [](uint32_t endLine, float endT, uint32_t index) {
        Bytes b;
        b.U32(1);
        ThickStretch(b, 0, endLine, 0.0f, endT, 1).U8(1).U8(1).U8(1).U32(3).U32(index);
        return b.data;
    };
    const std::string good = block(2, 0.5f, 1);
    struct Case {
        std::string label;
        std::string bytes;
        bool recordDamaged; // not only the count
    };
    std::vector<Case> cases = {
        {"line past the outline", block(4, 0.5f, 1), true},
        {"parameter past its line", block(2, 1.5f, 1), true},
        {"style index past the stored styles", block(2, 0.5f, 2), true},
        {"huge count", Bytes().U32(0xffffffffu).data + good.substr(4), false},
    };
    for (size_t n = 0; n < good.size(); ++n)
        cases.push_back({"cut at " + std::to_string(n), good.substr(0, n), true});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ThickParametricLineList list(true);
        list.push_back(NewLine(first).release());
        auto f = Stream(c.bytes);
        EXPECT_FALSE(list.ReadBinary(f.File(), 241, pattern));
        ASSERT_EQ(list.size(), 1u);
        ExpectStretch(*list[0], *pattern, 1, 2, 0.25f, 0.5f, true);
        EXPECT_EQ(list[0]->SewingStyle, first);
        list.Clear(true);
        if (!c.recordDamaged) continue;
        // The line itself, read on its own, stays as it was too.
        auto line = NewLine(first);
        auto g = Stream(c.bytes.size() >= 4 ? c.bytes.substr(4) : std::string());
        EXPECT_FALSE(line->ReadBinary(g.File(), 241, pattern, true));
        ExpectStretch(*line, *pattern, 1, 2, 0.25f, 0.5f, true);
        EXPECT_FALSE(line->Flip);
        EXPECT_TRUE(line->ExtendStart);
        EXPECT_EQ(line->Style, ThickParametricLine::Plain);
        EXPECT_EQ(line->SewingStyle, first);
    }
    // The good block reads.
    ThickParametricLineList list(true);
    auto f = Stream(good);
    EXPECT_TRUE(list.ReadBinary(f.File(), 241, pattern));
    EXPECT_EQ(list.size(), 1u);
    list.Clear(true);
}

// The outer-line stitch block as the shape writes it: every record ends
// with three one-byte flags, so a block of several stitches reads back
// whole, each stitch as a thick stitch line with the first preset.
TEST_F(ThickLineRecords, OuterLineStitchBlockRoundTripsWithOneByteFlags)
{
    OuterLineStitchShape2DList stitches(true);
    for (uint32_t i = 0; i < 3; ++i) {
        auto* s = new OuterLineStitchShape2D;
        s->OwnerShape = pattern;
        s->StartLine = pattern->Lines[i];
        s->EndLine = pattern->Lines[i + 1];
        s->StartT = 0.5f;
        s->EndT = 0.25f;
        s->Forward = true;
        s->Color = kThickColor;
        stitches.push_back(s);
    }
    const std::string bytes = Written([&](FILE* f) { return stitches.WriteBinary(f); });
    // Each record: the look, the stretch, the mesh and three zero bytes.
    const StitchProperty look;
    const Mesh2D mesh;
    const std::string lookBytes = Written([&](FILE* f) { return look.Write(f); });
    const std::string meshBytes = Written([&](FILE* f) { return mesh.WriteBinary(f); });
    const size_t record = lookBytes.size() + 37 + meshBytes.size() + 3;
    ASSERT_EQ(bytes.size(), 4 + 3 * record);
    EXPECT_EQ(bytes.substr(4 + record - 3, 3), std::string(3, '\0'));

    ThickParametricLineList lines(true);
    auto f = Stream(bytes);
    ASSERT_TRUE(lines.ReadOuterLineStitches(f.File(), 241, pattern, QString()));
    EXPECT_TRUE(f.AtEnd());
    ASSERT_EQ(lines.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ExpectStretch(*lines[i], *pattern, i, i + 1, 0.5f, 0.25f, true);
        EXPECT_EQ(lines[i]->Style, ThickParametricLine::Stitch);
        EXPECT_FALSE(lines[i]->Flip);
        EXPECT_FALSE(lines[i]->ExtendStart);
        EXPECT_FALSE(lines[i]->ExtendEnd);
        EXPECT_EQ(lines[i]->SewingStyle, gLibrary.sewingStyleList[0]);
        EXPECT_TRUE(lines[i]->GetFlagA());
        EXPECT_EQ(lines[i]->name.toStdString(), QString("Stitch_%1").arg(lines[i]->id).toStdString());
    }
    lines.Clear(true);

    // Cut anywhere: nothing appended.
    for (size_t n : {size_t(3), size_t(4 + record - 1), bytes.size() - 1}) {
        ThickParametricLineList cut(true);
        auto g = Stream(bytes.substr(0, n));
        EXPECT_FALSE(cut.ReadOuterLineStitches(g.File(), 241, pattern, QString())) << n;
        EXPECT_TRUE(cut.empty());
    }
}

// The layout before version 82: stretch, front material, mesh faces, face
// flag, mesh vertices, from 81 a text, from 79 the flip, three words, from
// 80 a word and the two extend flags.
TEST_F(ThickLineRecords, OldOuterLineStitchLayoutsByVersion)
{
    // The material record of these versions has no tail block.
    std::string material = Written([](FILE* f) { return Material().WriteBinary(f); });
    material.resize(material.size() - 20);
    struct Case {
        unsigned version;
        bool text, flip, extend;
    };
    const Case cases[] = {
        {78, false, false, false}, {79, false, true, false}, {80, false, true, true},
        {81, true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        Bytes b;
        b.U32(1);
        ThickStretch(b, 2, 3, 0.0f, 0.75f, 1).Text(material).U32(0).U32(0).U8(1)
            .Text(std::string(32, '\0'));
        if (c.text) b.Str("stitch");
        if (c.flip) b.U8(1);
        b.U32(7).U32(8).U32(9);
        if (c.extend) b.U32(10).U8(0).U8(1);
        ThickParametricLineList lines(true);
        auto f = Stream(b.data);
        ASSERT_TRUE(lines.ReadOuterLineStitches(f.File(), c.version, pattern, QString()));
        EXPECT_TRUE(f.AtEnd());
        ASSERT_EQ(lines.size(), 1u);
        ExpectStretch(*lines[0], *pattern, 2, 3, 0.0f, 0.75f, true);
        EXPECT_EQ(lines[0]->Flip, c.flip);
        EXPECT_EQ(lines[0]->ExtendStart, !c.extend);
        EXPECT_TRUE(lines[0]->ExtendEnd);
        lines.Clear(true);
    }
}

// The shape record writes its outer-line stitches and thick lines; reading
// gives the stitches back as thick lines ahead of the stored ones, owned by
// the shape. A record cut inside those blocks leaves the shape as it was.
TEST_F(ThickLineRecords, ShapeRecordCarriesStitchesAndThickLines)
{
    Shape2D& source = garment->AddInner(*pattern);
    auto* stitch = new OuterLineStitchShape2D;
    stitch->OwnerShape = &source;
    stitch->StartLine = source.Lines[3];
    stitch->EndLine = source.Lines[0];
    stitch->EndT = 0.5f;
    stitch->Forward = true;
    stitch->Color = kThickColor;
    source.OuterLineStitches.push_back(stitch);
    source.OwnedOuterLineStitches.push_back(stitch);
    source.OwnedOuterLineStitches.ownsElements = true;
    auto thick = NewLine(second);
    thick->OwnerShape = &source;
    thick->StartLine = source.Lines[1];
    thick->EndLine = source.Lines[2];
    thick->Flip = true;
    source.ThickLines.push_back(thick.get());
    source.OwnedThickLines.push_back(thick.release());
    source.OwnedThickLines.ownsElements = true;
    const std::string bytes = Written([&](FILE* f) { return source.Write(f); });

    SewingStyleProperty readFirst, readSecond;
    gLibrary.extraEntries = {&readFirst, &readSecond};
    Shape2D& target = garment->AddInner(*pattern);
    {
        auto f = Stream(bytes);
        ASSERT_TRUE(target.Read(f.File(), 241, pattern));
        EXPECT_TRUE(f.AtEnd());
    }
    EXPECT_TRUE(target.OuterLineStitches.empty());
    ASSERT_EQ(target.ThickLines.size(), 2u);
    EXPECT_EQ(target.OwnedThickLines.elements, target.ThickLines.elements);
    EXPECT_TRUE(target.OwnedThickLines.ownsElements);
    ExpectStretch(*target.ThickLines[0], target, 3, 0, 0.0f, 0.5f, true);
    EXPECT_EQ(target.ThickLines[0]->SewingStyle, gLibrary.sewingStyleList[0]);
    ExpectStretch(*target.ThickLines[1], target, 1, 2, 0.25f, 0.5f, true);
    EXPECT_TRUE(target.ThickLines[1]->Flip);
    EXPECT_EQ(target.ThickLines[1]->SewingStyle, &readSecond);
    for (const ThickParametricLine* l : target.ThickLines)
        EXPECT_EQ(l->Style, ThickParametricLine::Stitch);

    // Cut inside the thick-line block: the shape keeps its outline and lines.
    const std::vector<Line*> lines = target.Lines.elements;
    const std::vector<ThickParametricLine*> kept = target.ThickLines.elements;
    const size_t tail = 25 + 1;
    auto cut = Stream(bytes.substr(0, bytes.size() - tail - 2));
    EXPECT_FALSE(target.Read(cut.File(), 241, pattern));
    EXPECT_EQ(target.Lines.elements, lines);
    EXPECT_EQ(target.ThickLines.elements, kept);
    EXPECT_EQ(target.ThickLines[0]->StartLine, lines[3]);
    target.ReleaseOwnedElements();
    source.ReleaseOwnedElements();
}
