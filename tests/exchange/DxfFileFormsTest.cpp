// DXF files in the forms pattern programs write: the 2000 form beside its
// R12 twin, notches drawn as lines, the ASTM validation layers and the
// header's code page.
#include "DxfTestFiles.h"
#include "DxfText.h"

#include "exchange/DxfPatternBuilder.h"
#include "exchange/DxfTextDecoder.h"
#include "pattern/curves/DummyShape2D.h"
#include "support/DocumentFixture.h"
#include "support/TestSeams.h"

#include <QTextCodec>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Sartorine;
using VstTest::BuiltDxf;
using VstTest::DxfText;
using VstTest::Rectangle;

namespace {

using Points = std::vector<std::pair<double, double>>;

enum class Notches { AsPoints, AsLines };

// One AAMA piece: a cut line with a curved side (its curve points marked)
// and a bulge, a seam line, an internal line, a grain line, three notches
// and a stray notch-layer line inside the piece.
void WriteAamaPiece(DxfText& t, Notches notches)
{
    const Points cut = {{0, 0},    {200, 0},   {210, 20},  {215, 40}, {215, 60},
                        {210, 80}, {200, 100}, {200, 120}, {0, 120}};
    t.Block("FRONT").Polyline("1", cut, true, -1, {0, 0, 0, 0.25});
    for (size_t i = 2; i <= 5; ++i) t.Point("3", cut[i].first, cut[i].second);
    t.Polyline("14", Rectangle(10, 10, 180, 100), true);
    t.Polyline("8", {{40, 30}, {80, 40}, {120, 30}}, false);
    if (notches == Notches::AsPoints) {
        t.Point("4", 100, 0, 90).Point("4", 0, 60, 0).Point("4", 215, 50, 180);
    } else {
        t.Line("4", 100, 0, 100, 6);   // starts on the cut line
        t.Line("4", 6, 60, 0, 60);     // ends on it
        t.Line("4", 215, 50, 209, 50); // on a curve segment
    }
    t.Line("4", 60, 60, 66, 66); // inside: an internal line
    t.Line("7", 100, 20, 100, 100).Text("PIECE NAME: Front").EndBlock();
}

std::string AamaFile(bool form2000, Notches notches)
{
    DxfText t;
    if (form2000)
        t.Form2000().Header("AC1015", "ANSI_1252");
    else
        t.Header("AC1009");
    t.Section("BLOCKS");
    WriteAamaPiece(t, notches);
    t.EndSection().Section("ENTITIES").Text("Author: someone").Insert("FRONT", 300, 40);
    return t.EndSection().End().str();
}

void ExpectSameLine(const DxfPolyline& a, const DxfPolyline& b)
{
    ASSERT_EQ(a.points.size(), b.points.size());
    for (size_t i = 0; i < a.points.size(); ++i) {
        EXPECT_FLOAT_EQ(a.points[i].x, b.points[i].x) << i;
        EXPECT_FLOAT_EQ(a.points[i].y, b.points[i].y) << i;
    }
    EXPECT_EQ(a.kinds, b.kinds);
    EXPECT_EQ(a.closed, b.closed);
    EXPECT_EQ(a.layer, b.layer);
}

std::vector<std::pair<float, float>> NotchPlaces(const DxfPiece& piece)
{
    std::vector<std::pair<float, float>> out;
    for (const DxfNotch& n : piece.notches) out.emplace_back(n.x, n.y);
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<int> Layers(const std::vector<DxfPolyline>& lines)
{
    std::vector<int> out;
    for (const DxfPolyline& line : lines) out.push_back(line.layer);
    return out;
}

// What an import made of a file: each pattern's name, outline points in the
// garment and notches hung on its lines, and the base lines it carries.
struct Imported {
    std::vector<QString> names;
    std::vector<std::vector<Vector2>> outlines;
    std::vector<int> notches;
    std::vector<size_t> baseLines;
};

class DxfFormsImport : public VstTest::Document {
protected:
    Imported Import(const std::string& text)
    {
        Imported out;
        BuiltDxf built(text);
        EXPECT_TRUE(built.loaded);
        editor.patterns.ImportDxfPieces(&editor, QFile::decodeName(built.file.Path()),
                                        built.builder, 0);
        for (Pattern* p : editor.patterns) {
            out.names.push_back(p->name);
            out.outlines.emplace_back();
            int notches = 0;
            for (const Line* line : p->Lines) {
                out.outlines.back().push_back(
                    TransformPoint2D(p->GetWorldMatrix(), line->start->position));
                notches += int(line->attachedParameters.size());
            }
            out.notches.push_back(notches);
            out.baseLines.push_back(p->dummyShapes.size());
        }
        for (Pattern* p : editor.patterns) {
            editor.RemoveChild(p);
            p->MinusRefer();
            delete p;
        }
        editor.patterns.Clear(false);
        editor.dummyShapes.Clear(true);
        return out;
    }

    VstTest::ScriptedMessages messages;
};

} // namespace

TEST_F(DxfFormsImport, Dxf2000FileGivesTheSamePatternAsItsR12Twin)
{
    const Imported r12 = Import(AamaFile(false, Notches::AsPoints));
    const Imported r2000 = Import(AamaFile(true, Notches::AsPoints));
    const Imported lines = Import(AamaFile(true, Notches::AsLines));
    EXPECT_TRUE(messages.Shown().empty());
    ASSERT_EQ(r12.names, std::vector<QString>{QString("Front")});
    for (const Imported* other : {&r2000, &lines}) {
        EXPECT_EQ(other->names, r12.names);
        EXPECT_EQ(other->notches, std::vector<int>{3});
        EXPECT_EQ(other->baseLines, r12.baseLines);
        ASSERT_EQ(other->outlines[0].size(), r12.outlines[0].size());
        for (size_t i = 0; i < r12.outlines[0].size(); ++i) {
            EXPECT_NEAR(other->outlines[0][i].x, r12.outlines[0][i].x, 1e-3f) << i;
            EXPECT_NEAR(other->outlines[0][i].y, r12.outlines[0][i].y, 1e-3f) << i;
        }
    }
}

TEST(DxfFileForms, Dxf2000FileImportsLikeItsR12Twin)
{
    for (bool keepLarger : {false, true}) {
        SCOPED_TRACE(keepLarger ? "keep larger" : "keep smaller");
        BuiltDxf r12(AamaFile(false, Notches::AsPoints), 1.0f, keepLarger);
        BuiltDxf r2000(AamaFile(true, Notches::AsPoints), 1.0f, keepLarger);
        ASSERT_TRUE(r12.loaded && r2000.loaded);
        ASSERT_EQ(r12.Pieces().size(), 1u);
        ASSERT_EQ(r2000.Pieces().size(), 1u);
        EXPECT_FALSE(r2000.builder.HasNoOutline());
        EXPECT_FALSE(r2000.builder.NeedsAutomaticLayout());
        const DxfPiece& a = r12.Pieces()[0];
        const DxfPiece& b = r2000.Pieces()[0];
        EXPECT_EQ(b.name, QString("Front"));
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(b.outline.layer, keepLarger ? 1 : 14);
        ExpectSameLine(a.outline, b.outline);
        EXPECT_EQ(std::count(b.outline.kinds.begin(), b.outline.kinds.end(), 2),
                  keepLarger ? 4 : 0);
        ASSERT_EQ(a.pieceLines.size(), b.pieceLines.size());
        for (size_t i = 0; i < a.pieceLines.size(); ++i)
            ExpectSameLine(a.pieceLines[i], b.pieceLines[i]);
        EXPECT_EQ(NotchPlaces(a), NotchPlaces(b));
        EXPECT_EQ(b.notches.size(), 3u);
        EXPECT_FLOAT_EQ(a.grainAngle, b.grainAngle);
        EXPECT_FLOAT_EQ(b.position.x, 300.0f);
        EXPECT_FLOAT_EQ(b.position.y, 40.0f);
    }
}

// A notch-layer LINE with an end on the cut or seam line is a notch there,
// pointing along the line into the piece; one inside stays an internal line.
TEST(DxfFileForms, NotchLinesGiveTheNotchesOfNotchPoints)
{
    for (bool form2000 : {false, true}) {
        SCOPED_TRACE(form2000 ? "2000" : "R12");
        BuiltDxf points(AamaFile(form2000, Notches::AsPoints));
        BuiltDxf lines(AamaFile(form2000, Notches::AsLines));
        ASSERT_EQ(lines.Pieces().size(), 1u);
        const DxfPiece& p = points.Pieces()[0];
        const DxfPiece& l = lines.Pieces()[0];
        EXPECT_EQ(NotchPlaces(l), NotchPlaces(p));
        ASSERT_EQ(l.notches.size(), 3u);
        const float directions[] = {90.0f, 0.0f, 180.0f};
        for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(l.notches[i].angle, directions[i], 1e-3f) << i;
        // The same lines: the stray one inside is an internal line in both.
        ASSERT_EQ(l.pieceLines.size(), p.pieceLines.size());
        for (size_t i = 0; i < l.pieceLines.size(); ++i)
            ExpectSameLine(l.pieceLines[i], p.pieceLines[i]);
        EXPECT_EQ(std::count_if(l.pieceLines.begin(), l.pieceLines.end(),
                                [](const DxfPolyline& line) { return line.points.size() == 2; }),
                  1);
    }
}

// The index that finds the outline near a notch: a long slanted side among
// many short curve segments, ends just inside and just outside the tolerance.
TEST(DxfFileForms, NotchLinesOnLongSidesAmongShortSegments)
{
    Points cut = {{0, 0}, {1000, 400}};
    for (int i = 1; i < 200; ++i) cut.emplace_back(1000 - i * 5.0, 400 + 20 * std::sin(i * 0.1));
    cut.emplace_back(0, 400);
    struct Case {
        double x, y;
        bool notch;
    };
    const Case cases[] = {
        {500, 200, true},    // the middle of the slanted side
        {500, 200.09, true}, // within 0.1 of it
        {500, 200.2, false}, // beyond
        {0, 250, true},      // the closing side
        {502.5, 400 + 20 * std::sin(99.5 * 0.1) + 30, false},
        {1e300, -1e300, false}, // far out: its cell is still found safely
    };
    DxfText t;
    t.Section("BLOCKS").Block("P").Polyline("1", cut, true);
    for (const Case& c : cases) t.Line("4", c.x, c.y, 400, 300);
    t.EndBlock().EndSection().End();
    BuiltDxf built(t.str());
    ASSERT_EQ(built.Pieces().size(), 1u);
    const DxfPiece& p = built.Pieces()[0];
    std::vector<std::pair<float, float>> expected;
    for (const Case& c : cases)
        if (c.notch) expected.emplace_back(float(c.x), float(c.y));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(NotchPlaces(p), expected);
    EXPECT_EQ(p.pieceLines.size(), 3u);
}

// Layers 84 to 87 are the validation copies of 1, 8, 11 and 14: each line
// comes in once and the outline choice sees only the real cut and seam
// lines; a piece with only the 84 copy takes it as its cut line.
TEST(DxfFileForms, AstmValidationLayersAreCopiesNotLines)
{
    for (bool form2000 : {false, true}) {
        for (bool keepLarger : {false, true}) {
            SCOPED_TRACE(std::string(form2000 ? "2000" : "R12") +
                         (keepLarger ? " larger" : " smaller"));
            const Points cut = {{0, 0}, {100, 0}, {120, 30}, {100, 60}, {0, 60}};
            const Points inner = {{20, 20}, {50, 30}, {80, 20}};
            DxfText t;
            if (form2000) t.Form2000();
            t.Section("BLOCKS").Block("BACK");
            t.Polyline("1", cut, true).Polyline("84", cut, true).Point("3", 120, 30);
            t.Polyline("14", Rectangle(10, 10, 80, 40), true)
                .Polyline("87", Rectangle(10, 10, 80, 40), true);
            t.Polyline("8", inner, false).Polyline("85", inner, false).Polyline("86", inner, false);
            t.EndBlock();
            t.Block("YOKE").Polyline("84", cut, true).Point("3", 120, 30).EndBlock();
            t.EndSection().Section("ENTITIES").Polyline("85", inner, false).EndSection().End();
            BuiltDxf built(t.str(), 1.0f, keepLarger);
            ASSERT_EQ(built.Pieces().size(), 2u);

            const DxfPiece& back = built.Pieces()[0];
            EXPECT_EQ(back.outline.layer, keepLarger ? 1 : 14);
            EXPECT_EQ(back.outline.points.size(), keepLarger ? 5u : 4u);
            EXPECT_EQ(Layers(back.pieceLines), (std::vector<int>{keepLarger ? 14 : 1, 8}));

            const DxfPiece& yoke = built.Pieces()[1];
            EXPECT_EQ(yoke.outline.layer, 1);
            ASSERT_EQ(yoke.outline.points.size(), 5u);
            EXPECT_EQ(yoke.outline.kinds[2], 2); // its curve point
            EXPECT_TRUE(yoke.pieceLines.empty());
        }
    }
}

TEST(DxfFileForms, NamesDecodeByTheFilesCodePage)
{
    struct Case {
        const char* name;
        const char* release;
        const char* codePage;
        std::string blockName; // as bytes
        const char* expected;
    };
    const Case cases[] = {
        {"R12, ANSI_1252", "AC1009", "ANSI_1252", "\xC4rmel", "\u00C4rmel"},
        {"2000, ANSI_1252 euro sign", "AC1015", "ANSI_1252", "\x80 Cap", "\u20AC Cap"},
        {"R12, ANSI_1251", "AC1009", "ANSI_1251", "\xC4\xE0", "\u0414\u0430"},
        {"R12, DOS850", "AC1009", "dos850", "\x8E", "\u00C4"},
        {"2007 is UTF-8 whatever the code page", "AC1021", "ANSI_1252", "\xC3\x84rmel",
         "\u00C4rmel"},
        {"no code page, UTF-8", "AC1009", "", "\xC3\x84rmel", "\u00C4rmel"},
        {"no code page, 8-bit", "AC1009", "", "\xC4rmel", "\u00C4rmel"},
        {"unknown code page", "AC1009", "ANSI_9999", "\xC4rmel", "\u00C4rmel"},
        // ICU would take this for UTF-16 and pair the bytes up.
        {"a 16-bit page is no DXF page", "AC1009", "ANSI_1201", "\xC4rmel", "\u00C4rmel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DxfText t;
        t.Header(c.release, c.codePage).Section("BLOCKS");
        t.Block(c.blockName).Polyline("1", Rectangle(0, 0, 100, 50), true).EndBlock();
        t.Block("B")
            .Polyline("1", Rectangle(0, 0, 100, 50), true)
            .Text("PIECE NAME: " + c.blockName)
            .EndBlock();
        t.EndSection().Section("ENTITIES").Insert(c.blockName, 70, 80).EndSection().End();
        BuiltDxf built(t.str());
        ASSERT_EQ(built.Pieces().size(), 2u);
        const QString expected = QString::fromUtf8(c.expected);
        EXPECT_EQ(built.Pieces()[0].name, expected);
        EXPECT_EQ(built.Pieces()[1].name, expected);
        // The INSERT finds its piece by the decoded name.
        EXPECT_FLOAT_EQ(built.Pieces()[0].position.x, 70.0f);
    }
}

// Every page the decoder takes has a codec here that maps an 8-bit letter
// to one character, none a replacement.
TEST(DxfFileForms, EveryKnownCodePageHasAnEightBitCodec)
{
    const std::vector<std::string> pages = DxfTextDecoder::KnownCodePages();
    EXPECT_GE(pages.size(), 40u);
    for (const std::string& page : pages) {
        SCOPED_TRACE(page);
        QTextCodec* codec = DxfTextDecoder::CodecOfCodePage(page);
        ASSERT_NE(codec, nullptr);
        EXPECT_EQ(codec->toUnicode("Name").toStdString(), "Name");
        const bool doubleByte = page == "ANSI_932" || page == "ANSI_936" || page == "ANSI_949" ||
                                page == "ANSI_950" || page == "DOS932";
        if (!doubleByte) EXPECT_EQ(codec->toUnicode("\xC4").size(), 1);
    }
    EXPECT_EQ(DxfTextDecoder::CodecOfCodePage("ansi_1252"),
              DxfTextDecoder::CodecOfCodePage("ANSI_1252"));
    for (const char* other : {"ANSI_1200", "UTF-16", "DOS720", "ANSI_", "DOS_850x", ""})
        EXPECT_EQ(DxfTextDecoder::CodecOfCodePage(other), nullptr) << other;
}
