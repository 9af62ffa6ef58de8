// DXF/AAMA files imported into an empty garment: read, built into pieces and
// turned into patterns and base lines. Any input must come through without
// a crash, an overrun or a failed check, and leave every new pattern under
// the editor with a file identity on each of its lines. Then the same file
// through the main frame's import, replacing and merging into a small open
// garment: a refused file leaves the garment, the undo stack and the
// document as they were; an accepted one is one step that undo takes back.
#include "FuzzOpenGarment.h"

#include "exchange/DxfText.h"

#include "editor/PatternEditor.h"
#include "exchange/DxfLoader.h"
#include "exchange/DxfPatternBuilder.h"
#include "exchange/DxfTextDecoder.h"
#include "pattern/pieces/Pattern.h"

using namespace Sartorine;
using namespace VstFuzz;
using VstTest::DxfText;
using VstTest::Rectangle;

void VstFuzz::WriteSeeds()
{
    DxfText own;
    own.Section("BLOCKS").Block("FRONT").Polyline("1", Rectangle(0, 0, 200, 100), true);
    own.Polyline("1", {{50, 30}, {70, 30}, {70, 50}, {50, 50}, {50, 30}}, false);
    own.Polyline("8", {{100, 20}, {120, 30}, {140, 20}}, false, 1);
    own.Polyline("8", {{10, 80}, {60, 80}, {20, 80}}, false, 1);
    own.Point("4", 60, 0).Line("7", 50, 10, 50, 70).Text("PIECE NAME: Front").EndBlock();
    own.Block("BACK").Polyline("1", {{0, 0}, {100, 50}, {100, 0}, {0, 50}}, true).EndBlock();
    own.EndSection().Section("ENTITIES").Text("Author: Sartorine").Text("VERSION:2");
    own.Insert("FRONT", 10, 20).Insert("BACK", 400, 0).EndSection().End();
    Seed("own-export.dxf", own.str());

    DxfText other("\r\n");
    other.Section("BLOCKS");
    for (int i = 0; i < 4; ++i)
        other.Block("P" + std::to_string(i)).Polyline("1", Rectangle(300.0 * i, 0, 100, 50), true)
            .Polyline("8", {{20, 10}, {50, 20}, {80, 10}}, false).Point("4", 50, 0).EndBlock();
    other.Block("S").Polyline("14", {{0, 0}, {50, 0}}, false).EndBlock().EndSection().End();
    Seed("rows-crlf.dxf", other.str());

    // The 2000 form with a code page, line notches and ASTM validation copies.
    DxfText lw;
    lw.Form2000().Header("AC1015", "ANSI_1252").Section("BLOCKS");
    for (int i = 0; i < 2; ++i) {
        lw.Block(i ? "\xC4rmel" : "FRONT")
            .LwPolyline("1", Rectangle(0, 0, 100, 60), true, {0, 0.2});
        lw.LwPolyline("84", Rectangle(0, 0, 100, 60), true)
            .LwPolyline("14", Rectangle(5, 5, 90, 50), true);
        lw.LwPolyline("87", Rectangle(5, 5, 90, 50), true)
            .Line("4", 50, 0, 50, 5)
            .Line("4", 0, 30, 5, 30);
        lw.Line("7", 50, 10, 50, 50).EndBlock();
    }
    lw.Block("SPIKE").LwPolyline(
        "1", {{0, 0}, {100, 0}, {100, 50}, {50, 50}, {50.05, 90}, {50.1, 50}, {0, 50}}, true);
    lw.EndBlock().EndSection().Section("ENTITIES").Insert("FRONT", 0, 0).Insert("\xC4rmel", 200, 0);
    lw.EndSection().End();
    Seed("lwpolyline-astm-2000.dxf", lw.str());

    // Pieces the file piles up, a refused one among them: laid out beside
    // the one placed apart.
    DxfText piled;
    piled.Section("BLOCKS");
    for (int i = 0; i < 3; ++i)
        piled.Block("P" + std::to_string(i))
            .Polyline("1", Rectangle(0, 0, 100 + 10.0 * i, 50), true)
            .EndBlock();
    piled.Block("X").Polyline("1", {{0, 0}, {100, 50}, {100, 0}, {0, 50}}, true).EndBlock();
    piled.EndSection().Section("ENTITIES");
    for (const char* name : {"P0", "P1", "X"}) piled.Insert(name, 500, 500);
    piled.Insert("P2", -900, 0).EndSection().End();
    Seed("piled-inserts.dxf", piled.str());

    DxfText lines;
    lines.Section("ENTITIES").Polyline("8", {{0, 0}, {40, 10}, {80, 0}}, false).EndSection().End();
    Seed("base-lines.dxf", lines.str());
}

namespace {

// The open garment as an import may change it: the patterns, the editor's
// base lines, the undo stack and the sync flag.
std::string ImportState(const OpenGarment& g)
{
    std::string s = g.State();
    s += "|" + std::to_string(g.editor.dummyShapes.size()) + "|" +
         std::to_string(g.editor.undoStack.size()) + "|" +
         std::to_string(g.editor.currentUndoIndex) + "|" + std::to_string(g.editor.syncFlag);
    return s;
}

std::string GarmentPatterns(const OpenGarment& g)
{
    std::string s;
    for (const Pattern* p : g.editor.patterns) s += std::to_string(p ? p->GetId() : 0) + ",";
    return s + "|" + std::to_string(g.editor.dummyShapes.size());
}

void CheckCadImport(const QString& path, bool merge, bool keepLarger)
{
    OpenGarment& g = TheGarment();
    g.Reset();
    const std::string before = ImportState(g);
    const std::string patternsBefore = GarmentPatterns(g);
    const size_t records = g.editor.undoStack.size();
    const DocumentSnapshot document = TakeSnapshot(before);
    g.frame.ImportPatternCadFile(path, merge, 1.0f, 5.0f, keepLarger, 1, false);
    if (g.editor.undoStack.size() == records) {
        RequireUnchanged(document, ImportState(g));
    } else {
        for (const Pattern* p : g.editor.patterns)
            RequireFiniteShape(*p, "an imported pattern holds a non-finite number");
        const std::string after = GarmentPatterns(g);
        g.editor.Undo();
        Require(GarmentPatterns(g) == patternsBefore, "an undone import left the garment changed");
        g.editor.Redo();
        Require(GarmentPatterns(g) == after, "a redone import differs from the import");
    }
    g.Reset();
}

} // namespace

// Made before the first input, the codecs are not taken for one input's leak.
[[maybe_unused]] static const bool kCodecsMade = (DxfTextDecoder::MakeKnownCodecs(), true);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = WriteInput("input.dxf", data, size);
    {
        PatternEditor editor;
        {
            DxfPatternBuilder builder(1.0f, size % 2 == 1, 5.0f);
            if (LoadDxfFile(builder.GetLoader(), QFile::encodeName(path).constData())) {
                builder.BuildPieces();
                editor.patterns.ImportDxfPieces(&editor, path, builder, 0);
            }
            builder.Release();
        }
        for (Pattern* p : editor.patterns) {
            Require(p && p->parent == &editor, "a new pattern outside the editor");
            RequireFiniteShape(*p, "an imported pattern holds a non-finite number");
            for (const Line* line : p->Lines)
                Require(line && line->identity.GetText() == path, "an outline line without its file");
        }
        for (Pattern* p : editor.patterns) {
            editor.RemoveChild(p);
            p->MinusRefer();
            delete p;
        }
        editor.patterns.Clear(false);
    }
    for (bool merge : {false, true}) CheckCadImport(path, merge, size % 2 == 1);
    Require(FailedChecks() == 0, "an internal check failed");
    EndInput();
    return 0;
}
