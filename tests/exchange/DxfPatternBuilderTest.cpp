// The AAMA piece builder: pieces from blocks and from the ENTITIES section,
// layers, names, scale, drill holes, grain angle, file texts, placements and
// the automatic layout decision.
#include "DxfTestFiles.h"
#include "DxfText.h"

#include "exchange/DxfLoader.h"
#include "exchange/DxfPatternBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Sartorine;
using VstTest::BuiltDxf;
using VstTest::DxfText;
using VstTest::Rectangle;

namespace {

// Appends one block to t: a closed 100 by 50 rectangle on layer "1" whose left edge is at x. An
// empty extraText writes no text record at all, so the piece keeps the name of its block. The text
// is built up through the reference; the return value is a copy that the tests here ignore.
DxfText BlockWithOutline(DxfText& t, const std::string& name, double x = 0.0,
                         const std::string& extraText = std::string())
{
    t.Block(name).Polyline("1", Rectangle(x, 0, 100, 50), true);
    if (!extraText.empty()) t.Text(extraText);
    t.EndBlock();
    return t;
}

// Takes the first piece whose name matches exactly, case included, or nullptr. The pointer leads
// into the pieces held by built, so it is good only while built lives and has not been released.
const DxfPiece* FindPiece(const BuiltDxf& built, const QString& name)
{
    for (const DxfPiece& p : built.Pieces())
        if (p.name == name) return &p;
    return nullptr;
}

} // namespace

TEST(DxfPatternBuilder, OnePiecePerBlockNamedByBlockOrPieceNameText)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    // The key is found in either case and behind leading blanks, and the name is the trimmed text
    // after the last colon: "  piece name:Front: left  " gives "left". A key of just "NAME:" does
    // not count, so the block name stays.
    const Case cases[] = {
        {"", "FRONT"},
        {"PIECE NAME: Front Panel", "Front Panel"},
        {"  piece name:Front: left  ", "left"},
        {"NAME: other", "FRONT"},
    };
    for (const Case& c : cases) {
        DxfText t;
        t.Section("BLOCKS");
        BlockWithOutline(t, "FRONT", 0, c.text);
        BlockWithOutline(t, "BACK", 200);
        t.EndSection().End();
        BuiltDxf built(t.str());
        ASSERT_TRUE(built.loaded);
        ASSERT_EQ(built.Pieces().size(), 2u) << c.text;
        EXPECT_EQ(built.Pieces()[0].name, QString(c.expected)) << c.text;
        // The second block has no text, so a name read in the first block must not carry over to
        // it.
        EXPECT_EQ(built.Pieces()[1].name, QString("BACK"));
        EXPECT_EQ(built.Pieces()[1].outline.points.size(), 4u);
        EXPECT_FALSE(built.builder.HasNoOutline());
    }
}

TEST(DxfPatternBuilder, PlainEntitiesBecomePiecesWithoutOutline)
{
    DxfText t;
    t.Section("ENTITIES");
    t.Text("Author: someone");
    t.Polyline("0", {{0, 0}, {10, 0}, {10, 10}}, false);
    t.Polyline("1", Rectangle(0, 0, 10, 10), true); // a boundary outside blocks is dropped
    t.Line("0", 0, 0, 5, 5);                         // so are LINE, POINT, CIRCLE
    t.Circle("0", 0, 0, 3);
    t.Polyline("5", {{0, 0}, {20, 0}}, false);
    // Each 10/20 pair of an LWPOLYLINE is one vertex, here (0,0) and (3,0). The record names no
    // layer and still becomes a piece.
    t.Pair(0, "LWPOLYLINE").Pair(5, "1F").Pair(10, 0.0).Pair(20, 0.0).Pair(10, 3.0).Pair(20, 0.0);
    t.EndSection();
    BuiltDxf built(t.str());
    ASSERT_EQ(built.Pieces().size(), 3u);
    // The three survivors are the polylines on layers 0 and 5 and the LWPOLYLINE. They are
    // numbered from 0 without gaps, so dropped records and the text use up no number.
    for (int i = 0; i < 3; ++i) {
        const DxfPiece& p = built.Pieces()[i];
        EXPECT_EQ(p.name, QString("Pattern %1").arg(i));
        EXPECT_TRUE(p.outline.points.empty());
        EXPECT_EQ(p.looseLines.size(), 1u);
        EXPECT_TRUE(p.pieceLines.empty());
    }
    EXPECT_TRUE(built.builder.HasNoOutline());
    EXPECT_TRUE(built.builder.NeedsAutomaticLayout());
}

TEST(DxfPatternBuilder, AuthorAndVersionTexts)
{
    struct Case {
        std::vector<std::string> texts;
        bool ownExport;
        int version;
    };
    // The version is the number behind the key, and 0 when that is no number, as with "two". The
    // last text that holds the key wins: the 7 of the last case is replaced by 0 because a bare
    // "Version" follows it.
    const Case cases[] = {
        {{"Author:Sartorine Studio", "VERSION:2"}, true, 2},
        {{"AUTHOR: my tav shop"}, true, 0},
        {{"Author: Someone Else", "Version: two"}, false, 0},
        // A later text that holds the key anywhere clears the flag again.
        {{"Author:Sartorine", "Style Name: Author Test"}, false, 0},
        {{"Version: 7", "Version"}, false, 0},
    };
    for (const Case& c : cases) {
        DxfText t;
        t.Section("ENTITIES");
        for (const std::string& text : c.texts) t.Text(text);
        t.EndSection();
        BuiltDxf built(t.str());
        EXPECT_EQ(built.builder.IsOwnExport(), c.ownExport) << c.texts[0];
        EXPECT_EQ(built.builder.GetVersion(), c.version) << c.texts[0];
        // Texts alone in ENTITIES make no piece.
        EXPECT_TRUE(built.Pieces().empty());
    }
}

TEST(DxfPatternBuilder, LayersSortPolylinesPointsAndLines)
{
    DxfText t;
    t.Section("BLOCKS").Block("P");
    t.Point("3", 1, 1);                        // before any polyline: dropped
    // A curve point on layer 3 carries no hint of its owner; it goes to the kind of polyline read
    // last before it. The order of the records below is therefore part of the test, and moving a
    // Point line changes the expected counts.
    t.Polyline("14", Rectangle(10, 10, 80, 30), true);
    t.Point("3", 50, 10);                      // a sew-line curve point
    t.Polyline("1", Rectangle(0, 0, 100, 50), true);
    t.Point("3", 50, 0);
    t.Point("3", 100, 25);                     // two boundary curve points
    t.Polyline("8", {{20, 20}, {40, 20}}, false);
    t.Point("3", 30, 20);                      // an internal-line curve point
    // The third value of the point comes back as the angle of the notch.
    t.Point("4", 0, 25, 33);                   // a notch
    t.Point("2", 5, 5);                        // turn points are ignored
    t.Line("7", 0, 0, 1, 0);                   // grain line
    t.Line("0", 60, 20, 70, 20);               // any other LINE: an internal line
    t.Circle("13", 30, 30, 3);
    t.EndBlock().EndSection();
    BuiltDxf built(t.str());
    ASSERT_EQ(built.Pieces().size(), 1u);
    const DxfPiece& p = built.Pieces()[0];
    EXPECT_EQ(p.sewCurvePoints.size(), 1u);
    EXPECT_EQ(p.boundaryCurvePoints.size(), 2u);
    EXPECT_EQ(p.internalCurvePoints.size(), 1u);
    ASSERT_EQ(p.notches.size(), 1u);
    EXPECT_FLOAT_EQ(p.notches[0].angle, 33.0f);
    EXPECT_FLOAT_EQ(p.grainAngle, 270.0f);
    ASSERT_EQ(p.drillHoles.size(), 1u);
    // Option clear: the smaller sew line is the outline; the boundary stays a line.
    EXPECT_EQ(p.outline.layer, 14);
    std::vector<int> layers;
    for (const DxfPolyline& line : p.pieceLines) layers.push_back(line.layer);
    // In order: the boundary that was not chosen, the layer 8 polyline, the LINE from layer 0 and
    // the drill hole from layer 13. The last two are filed under layer 8 whatever layer they were
    // drawn on, and the grain line is not among them.
    EXPECT_EQ(layers, (std::vector<int>{1, 8, 8, 8}));
    EXPECT_EQ(p.pieceLines.back().role, 1); // the drill hole
    EXPECT_EQ(p.pieceLines.back().points.size(), 12u);
}

TEST(DxfPatternBuilder, GrainAngleIsMeasuredFromUp)
{
    struct Case {
        double x2, y2;
        float angle;
    };
    // Angles grow counter-clockwise from straight up: up is 0, left 90, down 180 and right 270.
    for (const Case& c : {Case{1, 0, 270.0f}, Case{0, 5, 0.0f}, Case{-1, 0, 90.0f}, Case{0, -2, 180.0f}}) {
        DxfText t;
        // The first grain line has no length and so no direction; it must not settle the angle,
        // which comes from the second one.
        t.Section("BLOCKS").Block("P").Line("7", 9, 9, 9, 9).Line("7", 0, 0, c.x2, c.y2).EndBlock().EndSection();
        BuiltDxf built(t.str());
        ASSERT_EQ(built.Pieces().size(), 1u);
        EXPECT_NEAR(built.Pieces()[0].grainAngle, c.angle, 1e-4) << c.x2 << "," << c.y2;
    }
}

TEST(DxfPatternBuilder, ScaleAppliesToLinesNotToHolesOrPlacements)
{
    DxfText t;
    t.Section("BLOCKS").Block("P");
    // At scale 10 the first corner (1.5, 2) becomes (15, 20). The circle below has the same centre
    // in the file, so the two results show directly which of them is scaled.
    t.Polyline("1", {{1.5, 2}, {11.5, 2}, {11.5, 12}, {1.5, 12}}, true);
    t.Circle("1", 1.5, 2, 1);
    t.Point("4", 1, 1);
    t.EndBlock().EndSection();
    t.Section("ENTITIES").Insert("P", 7, 8).EndSection();
    BuiltDxf built(t.str(), 10.0f);
    ASSERT_EQ(built.Pieces().size(), 1u);
    const DxfPiece& p = built.Pieces()[0];
    ASSERT_FALSE(p.outline.points.empty());
    EXPECT_FLOAT_EQ(p.outline.points[0].x, 15.0f);
    EXPECT_FLOAT_EQ(p.outline.points[0].y, 20.0f);
    ASSERT_EQ(p.drillHoles.size(), 1u);
    EXPECT_FLOAT_EQ(p.drillHoles[0].x, 1.5f);
    EXPECT_FLOAT_EQ(p.drillHoles[0].radius, 1.0f);
    // Notches are scaled like the lines, from 1 to 10, while the centre and radius of the hole and
    // the INSERT position keep the numbers of the file.
    EXPECT_FLOAT_EQ(p.notches[0].x, 10.0f);
    EXPECT_FLOAT_EQ(p.position.x, 7.0f);
    EXPECT_FLOAT_EQ(p.position.y, 8.0f);
}

TEST(DxfPatternBuilder, InsertsPlaceTheFirstPieceOfTheirNameIgnoringCase)
{
    DxfText t;
    t.Section("BLOCKS");
    BlockWithOutline(t, "BACK");
    BlockWithOutline(t, "B2", 0, "PIECE NAME: back");
    BlockWithOutline(t, "B3", 0, "PIECE NAME: Back Panel");
    t.EndSection();
    // An INSERT is matched against the names of the pieces, not of the blocks. Once a PIECE NAME
    // text has renamed a piece, its block name no longer reaches it, and the piece stays at (0,
    // 0).
    t.Section("ENTITIES").Insert("BACK", 10, 20).Insert("B2", 30, 40).Insert("B3", 50, 60).EndSection();
    BuiltDxf built(t.str());
    ASSERT_EQ(built.Pieces().size(), 3u);
    EXPECT_EQ(built.Pieces()[0].position, Vector2(10, 20));
    EXPECT_EQ(built.Pieces()[1].position, Vector2(0, 0)); // "back" is BACK's name twice
    EXPECT_EQ(built.Pieces()[2].position, Vector2(0, 0)); // no piece named B3 any more
    // Comparing addresses shows that the lookup found this very piece and not an equal one.
    EXPECT_EQ(FindPiece(built, "Back Panel"), &built.Pieces()[2]);
}

TEST(DxfPatternBuilder, AutomaticLayoutWhenNoInsertOrManyPiecesAtTheOrigin)
{
    struct Case {
        int inserts; // pieces 2..4 placed away from the origin
        bool anyInsert;
        bool expected;
    };
    // With four pieces, all four at the origin ask for the layout, with or without an INSERT;
    // three at the origin and one placed elsewhere do not.
    for (const Case& c : {Case{0, false, true}, Case{0, true, true}, Case{1, true, false},
                          Case{3, true, false}}) {
        DxfText t;
        t.Section("BLOCKS");
        // The outlines lie 200 apart inside their blocks and do not overlap, yet the first two
        // cases still expect a layout: the placements decide, not the drawn coordinates.
        for (int i = 0; i < 4; ++i) BlockWithOutline(t, "P" + std::to_string(i), i * 200.0);
        t.EndSection().Section("ENTITIES");
        // This INSERT leaves P0 at the origin, so it changes only whether the file has an INSERT
        // at all.
        if (c.anyInsert) t.Insert("P0", 0, 0);
        for (int i = 1; i <= c.inserts; ++i) t.Insert("P" + std::to_string(i), 100.0 * i, 5);
        t.EndSection();
        BuiltDxf built(t.str());
        ASSERT_EQ(built.Pieces().size(), 4u);
        EXPECT_EQ(built.builder.NeedsAutomaticLayout(), c.expected) << c.inserts << c.anyInsert;
    }
}

TEST(DxfPatternBuilder, BlocksWithoutRecordsMakeNoPieceAndReleaseEmptiesTheBuilder)
{
    DxfText t;
    t.Section("BLOCKS").Block("EMPTY").EndBlock();
    // The ARC adds no outline, but a record of any such kind is enough to make the block a piece,
    // unlike the block above that holds nothing.
    t.Block("TEXTONLY").Pair(0, "ARC").Pair(40, 1.0).EndBlock().EndSection();
    BuiltDxf built(t.str());
    ASSERT_EQ(built.Pieces().size(), 1u);
    EXPECT_EQ(built.Pieces()[0].name, QString("TEXTONLY"));
    EXPECT_TRUE(built.builder.HasNoOutline());
    // Release drops the pieces and the loader, so references taken from Pieces() earlier must not
    // be used after it.
    built.builder.Release();
    EXPECT_EQ(built.builder.GetLoader(), nullptr);
    EXPECT_TRUE(built.builder.GetPieces().empty());
    built.builder.Release(); // twice is harmless
}

// Non-finite values refuse the file (see the reader's tests); values that
// overflow only once scaled are held at the largest float.
TEST(DxfPatternBuilder, OutOfRangeAndNonNumericCoordinatesStayFinite)
{
    DxfText t;
    t.Section("ENTITIES");
    // 3e38 still fits a float, whose largest value is about 3.4e38, so the reader accepts it; only
    // the scale of 10 takes it past the limit. "abc" reads as 0, and 12 becomes 120.
    t.Pair(0, "POLYLINE")
        .Pair(8, "0")
        .Pair(70, 0)
        .Pair(0, "VERTEX")
        .Pair(10, "3e38")
        .Pair(20, "-3e38")
        .Pair(0, "VERTEX")
        .Pair(10, "abc")
        .Pair(20, "12")
        .Pair(0, "SEQEND");
    t.EndSection();
    BuiltDxf built(t.str(), 10.0f);
    ASSERT_EQ(built.Pieces().size(), 1u);
    ASSERT_EQ(built.Pieces()[0].looseLines.size(), 1u);
    for (const Vector2& p : built.Pieces()[0].looseLines[0].points) {
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    }
    const std::vector<Vector2>& points = built.Pieces()[0].looseLines[0].points;
    // The sign survives the clamping: y ends at the negative limit.
    EXPECT_EQ(points.front(), Vector2(std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()));
    EXPECT_EQ(points.back(), Vector2(0, 120));
}
