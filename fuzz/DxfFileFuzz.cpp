// DXF/AAMA files: read into the drawing, then built into pieces. Any input
// must load or be refused without a crash, an overrun or a failed check, and
// every piece must come out with one kind per outline and line point.
#include "FuzzSupport.h"

#include "exchange/DxfText.h"

#include "exchange/DxfLoader.h"
#include "exchange/DxfPatternBuilder.h"

using namespace Sartorine;
using namespace VstFuzz;
using VstTest::DxfText;

void VstFuzz::WriteSeeds()
{
    DxfText aama;
    aama.Section("HEADER").Pair(9, "$ACADVER").Pair(1, "AC1009").EndSection();
    aama.Section("TABLES").Pair(0, "TABLE").Pair(2, "LTYPE");
    aama.Pair(0, "LTYPE").Pair(2, "CONTINUOUS").Pair(73, 2).Pair(49, 1.0).Pair(49, -0.5);
    aama.Pair(0, "ENDTAB").Pair(0, "TABLE").Pair(2, "LAYER");
    aama.Pair(0, "LAYER").Pair(2, "1").Pair(6, "CONTINUOUS").Pair(0, "ENDTAB").EndSection();
    aama.Section("BLOCKS").Block("FRONT");
    aama.Polyline("1", {{0, 0}, {100, 0}, {110, 40}, {100, 80}, {0, 80}}, true, 2);
    aama.Point("3", 110, 40).Point("4", 0, 40, 90).Point("2", 0, 0);
    aama.Polyline("14", {{5, 5}, {95, 5}, {95, 75}}, false).Polyline("14", {{95, 75}, {5, 75}, {5, 5}}, false);
    aama.Polyline("8", {{20, 20}, {40, 30}, {60, 20}}, false, 1);
    aama.Line("7", 50, 10, 50, 70).Line("8", 10, 10, 20, 20).Circle("13", 50, 40, 3);
    aama.Text("PIECE NAME: Front").EndBlock();
    aama.Block("FRONT").Polyline("1", {{0, 0}, {10, 0}, {10, 10}}, true).EndBlock().EndSection();
    aama.Section("ENTITIES").Text("Author: Sartorine").Text("VERSION:2");
    aama.Insert("FRONT", 10, 20).Polyline("0", {{0, 0}, {5, 5}}, false);
    aama.Pair(0, "LWPOLYLINE").Pair(5, "2A").Pair(10, 1.0).Pair(20, 2.0).Pair(10, 3.0).Pair(20, 4.0);
    aama.EndSection().End();
    Seed("aama.dxf", aama.str());

    DxfText plain("\r\n");
    plain.Section("ENTITIES").Polyline("0", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
    plain.Pair(0, "SPLINE").Pair(5, "1").Pair(10, 0.0).Pair(20, 0.0).Pair(10, 5.0).Pair(20, 1.0);
    plain.Pair(0, "TEXT").Pair(72, 1).Pair(73, 2).Pair(1, "Annotation: x").Pair(0, "ARC").Pair(40, 1.0);
    plain.Pair(0, "SOLID").Pair(10, 1.0).Pair(0, "ELLIPSE").Pair(0, "DIMENSION").EndSection().End();
    Seed("plain-crlf.dxf", plain.str());

    DxfText cut("\r");
    cut.Section("BLOCKS").Block("P").Pair(0, "POLYLINE").Pair(8, "1").Pair(0, "VERTEX").Pair(10, 1.0);
    Seed("cut-cr.dxf", cut.str());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = WriteInput("input.dxf", data, size);
    {
        DxfPatternBuilder builder(1.0f, size % 2 == 1, 5.0f);
        if (LoadDxfFile(builder.GetLoader(), QFile::encodeName(path).constData())) {
            builder.BuildPieces();
            builder.HasNoOutline();
            builder.NeedsAutomaticLayout();
            for (const DxfPiece& piece : builder.GetPieces()) {
                Require(piece.outline.kinds.size() == piece.outline.points.size(),
                        "an outline without one kind per point");
                RequireFinite(piece.outline.points,
                              "an accepted file gave a non-finite outline point");
                for (const auto* lines : {&piece.pieceLines, &piece.looseLines})
                    for (const DxfPolyline& line : *lines)
                        Require(line.kinds.size() == line.points.size(), "a line without one kind per point");
                std::vector<std::vector<DxfSegment>> segments;
                piece.BuildRefreshSegments(segments);
            }
        }
        builder.Release();
    }
    Require(FailedChecks() == 0, "an internal check failed");
    EndInput();
    return 0;
}
