// DXF/AAMA files: read into the drawing, then built into pieces. Any input
// must load or be refused without a crash, an overrun or a failed check, and
// every piece must come out with one kind per outline and line point.
#include "FuzzSupport.h"

#include "exchange/DxfText.h"

#include "exchange/DxfLoader.h"
#include "exchange/DxfPatternBuilder.h"
#include "exchange/DxfTextDecoder.h"

using namespace Sartorine;
using namespace VstFuzz;
using VstTest::DxfText;

void VstFuzz::WriteSeeds()
{
    DxfText aama;
    aama.Section("HEADER").Pair(9, "$ACADVER").Pair(1, "AC1009").EndSection();
    aama.Section("TABLES").Pair(0, "TABLE").Pair(2, "LTYPE");
    // The line type announces two elements in group 73 and gives two lengths in group 49.
    aama.Pair(0, "LTYPE").Pair(2, "CONTINUOUS").Pair(73, 2).Pair(49, 1.0).Pair(49, -0.5);
    aama.Pair(0, "ENDTAB").Pair(0, "TABLE").Pair(2, "LAYER");
    aama.Pair(0, "LAYER").Pair(2, "1").Pair(6, "CONTINUOUS").Pair(0, "ENDTAB").EndSection();
    aama.Section("BLOCKS").Block("FRONT");
    aama.Polyline("1", {{0, 0}, {100, 0}, {110, 40}, {100, 80}, {0, 80}}, true, 2);
    aama.Point("3", 110, 40).Point("4", 0, 40, 90).Point("2", 0, 0);
    // Two open halves of one rectangle: the first ends at (95, 75), where the second starts, and
    // the second ends at (5, 5), where the first began.
    aama.Polyline("14", {{5, 5}, {95, 5}, {95, 75}}, false).Polyline("14", {{95, 75}, {5, 75}, {5, 5}}, false);
    aama.Polyline("8", {{20, 20}, {40, 30}, {60, 20}}, false, 1);
    aama.Line("7", 50, 10, 50, 70).Line("8", 10, 10, 20, 20).Circle("13", 50, 40, 3);
    aama.Text("PIECE NAME: Front").EndBlock();
    // A second block under a name already used, so the insert of FRONT further down has two blocks
    // it could mean.
    aama.Block("FRONT").Polyline("1", {{0, 0}, {10, 0}, {10, 10}}, true).EndBlock().EndSection();
    aama.Section("ENTITIES").Text("Author: Sartorine").Text("VERSION:2");
    aama.Insert("FRONT", 10, 20).Polyline("0", {{0, 0}, {5, 5}}, false);
    // This entity has its two vertices, (1, 2) and (3, 4), as repeated groups 10 and 20, with no
    // vertex count in group 90.
    aama.Pair(0, "LWPOLYLINE").Pair(5, "2A").Pair(10, 1.0).Pair(20, 2.0).Pair(10, 3.0).Pair(20, 4.0);
    aama.EndSection().End();
    Seed("aama.dxf", aama.str());

    DxfText plain("\r\n");
    plain.Section("ENTITIES").Polyline("0", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
    // Entities with few or no groups follow: the arc has a radius but no centre, the solid an x
    // without its y, and the ellipse and dimension nothing at all.
    plain.Pair(0, "SPLINE").Pair(5, "1").Pair(10, 0.0).Pair(20, 0.0).Pair(10, 5.0).Pair(20, 1.0);
    plain.Pair(0, "TEXT").Pair(72, 1).Pair(73, 2).Pair(1, "Annotation: x").Pair(0, "ARC").Pair(40, 1.0);
    plain.Pair(0, "SOLID").Pair(10, 1.0).Pair(0, "ELLIPSE").Pair(0, "DIMENSION").EndSection().End();
    Seed("plain-crlf.dxf", plain.str());

    // The 2000 form: LWPOLYLINE with layers, closed flags, a bulge and an
    // elevation, notches drawn as lines, handles and subclass markers.
    const std::string back = std::string("R\xFC") + "cken"; // in the code page
    DxfText lw;
    // The block's name holds the byte FC, a letter in the declared code page but not valid UTF-8;
    // the insert and the piece name repeat the same bytes.
    lw.Form2000().Header("AC1015", "ANSI_1252").Section("BLOCKS").Block(back);
    const double elevation = 1.5;
    lw.LwPolyline("1", {{0, 0}, {100, 0}, {110, 40}, {100, 80}, {0, 80}}, true, {0, 0.3},
                  &elevation);
    lw.Point("3", 110, 40).LwPolyline("14", {{5, 5}, {95, 5}, {95, 75}, {5, 75}}, true);
    // The first two layer 4 lines start on the outline, at (0, 40) and (94, 0); the third, from
    // (30, 30), lies inside and touches no edge.
    lw.Line("4", 0, 40, 6, 40)
        .Line("4", 94, 0, 94, 6)
        .Line("4", 30, 30, 35, 35)
        .Line("7", 50, 10, 50, 70);
    lw.Text("PIECE NAME: " + back).EndBlock().EndSection();
    lw.Section("ENTITIES").Insert(back, 10, 20).EndSection().End();
    Seed("lwpolyline-2000.dxf", lw.str());

    // ASTM: the validation copies of the cut, internal and seam lines.
    DxfText astm;
    astm.Header("AC1009").Section("BLOCKS").Block("BACK");
    const std::vector<std::pair<double, double>> outline = {
        {0, 0}, {100, 0}, {120, 30}, {100, 60}, {0, 60}};
    astm.Polyline("1", outline, true).Polyline("84", outline, true).Point("3", 120, 30);
    astm.Polyline("14", VstTest::Rectangle(10, 10, 80, 40), true)
        .Polyline("87", VstTest::Rectangle(10, 10, 80, 40), true);
    astm.Polyline("8", {{20, 20}, {50, 30}}, false)
        .Polyline("85", {{20, 20}, {50, 30}}, false)
        .EndBlock();
    // This block has its outline on layer 84 only, with no layer 1 line that it could be a copy
    // of.
    astm.Block("YOKE")
        .Polyline("84", outline, true)
        .Point("3", 120, 30)
        .EndBlock()
        .EndSection()
        .End();
    Seed("astm.dxf", astm.str());

    // Names in a declared code page, and in UTF-8 from 2007 on.
    for (const auto& form :
         {std::make_pair("AC1009", "\xC4rmel"), std::make_pair("AC1021", "\xC3\x84rmel")}) {
        // Both names begin with the same letter, C4 in the code page and C3 84 in UTF-8. The
        // AC1021 header still declares ANSI_1252, so going by the page alone would turn that
        // letter into two characters.
        DxfText named;
        named.Header(form.first, "ANSI_1252").Section("BLOCKS").Block(form.second);
        named.Polyline("1", VstTest::Rectangle(0, 0, 50, 50), true).EndBlock().EndSection().End();
        Seed(std::string("code-page-") + form.first + ".dxf", named.str());
    }
    // The length is given because the mark ends in a zero byte, at which a plain C string would
    // stop: 18 letters and blanks, CR, LF, 1A and 00 make 22. Text, not binary groups, follows it.
    Seed("binary.dxf", std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) + aama.str());

    DxfText cut("\r");
    // Nothing is closed here: the text ends inside a vertex that has an x but no y, with a lone CR
    // as line break.
    cut.Section("BLOCKS").Block("P").Pair(0, "POLYLINE").Pair(8, "1").Pair(0, "VERTEX").Pair(10, 1.0);
    Seed("cut-cr.dxf", cut.str());
}

// Made before the first input, the codecs are not taken for one input's leak.
[[maybe_unused]] static const bool kCodecsMade = (DxfTextDecoder::MakeKnownCodecs(), true);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = WriteInput("input.dxf", data, size);
    {
        // The flag comes from the parity of the input's length, so no byte of the file is spent on
        // it and the seeds stay plain DXF; one byte more or less switches it.
        DxfPatternBuilder builder(1.0f, size % 2 == 1, 5.0f);
        // The encoded name is a temporary that lives until the whole condition is evaluated, so
        // the pointer holds for the call. Pieces are built only from a drawing that loaded.
        if (LoadDxfFile(builder.GetLoader(), QFile::encodeName(path).constData())) {
            builder.BuildPieces();
            // The answers of these two calls are dropped; they are made so that their code runs
            // over the built pieces.
            builder.HasNoOutline();
            builder.NeedsAutomaticLayout();
            for (const DxfPiece& piece : builder.GetPieces()) {
                Require(piece.outline.kinds.size() == piece.outline.points.size(),
                        "an outline without one kind per point");
                for (const auto* lines : {&piece.pieceLines, &piece.looseLines})
                    for (const DxfPolyline& line : *lines)
                        Require(line.kinds.size() == line.points.size(), "a line without one kind per point");
                // A fresh list for each piece; its content is not compared, the call only has to
                // come through.
                std::vector<std::vector<DxfSegment>> segments;
                piece.BuildRefreshSegments(segments);
            }
        }
        // Reached after a refused file too, so a partly read drawing goes the same way as a built
        // one.
        builder.Release();
    }
    // Asked after the builder's scope has closed, so a check that fails while it is destroyed
    // counts as well.
    Require(FailedChecks() == 0, "an internal check failed");
    EndInput();
    return 0;
}
