// AMX files read by AmxFile::Open. Any input must come through without a
// crash, an overrun or a leak; an accepted file holds only finite numbers,
// counted points and textures, placements marked only for parts it kept, and
// texture paths inside the file's folder. A refused file keeps no records.
// Then the same file through the main frame's import, replacing and merging
// into a small open garment: a refused file leaves the garment, the undo
// stack and the document as they were; an accepted one is one step that
// undo takes back, and its patterns hold only finite numbers.
#include "FuzzOpenGarment.h"

#include "exchange/AmxText.h"

#include "exchange/AmxFile.h"

#include <cmath>

using namespace Sartorine;
using namespace VstFuzz;
using VstTest::AmxPt;
using VstTest::AmxText;

void VstFuzz::WriteSeeds()
{
    // A folded part shown on both sides, with its axis on the seam lines.
    AmxText fold;
    fold.Sizes({{0, 0, 2}, {0, 1, 3}}).View(0, 0);
    fold.Part("Front", {{"size", "2"}, {"isSetMirror", "true"}, {"mirrorX1", "0"},
                        {"mirrorY1", "0"}, {"mirrorX2", "0"}, {"mirrorY2", "100"}});
    fold.Pos(1, 2, 0, 0, 0, 100);
    fold.SewLines({{{10, 100, 1}, {50, 100, 1}}, {{50, 100, 1}, {60, 50, 5}, {50, 0, 1}},
                   {{50, 0, 1}, {10, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {0, 50, 1}},
                   {{0, 50, 1}, {0, 100, 1}}},
                  10);
    fold.Line({{5, 5, 0}, {20, 20, 3}}).Close();
    fold.Part("Front", {{"size", "3"}}).Pos(5, 6, 0, 0, 0, 1).Close();
    fold.Open("arrangement").Open("front");
    fold.Leaf("texture", {{"path", "front.png"}});
    fold.Leaf("normalPos", {{"gid", "1"}, {"placement", "Front"}, {"orientation", "180"},
                            {"offset", "50"}, {"visible", "true"}});
    fold.Leaf("mirrorPos", {{"gid", "2"}, {"placement", "Back"}, {"offset", "100"},
                            {"visible", "true"}});
    fold.Close().Close();
    Seed("fold-both-sides.amx", fold.str());

    // Internal lines, a hole, an internal point, buttons, notches, link marks,
    // two seams and textures for two groups.
    AmxText full;
    full.Sized().Part("Sleeve").Pos(11, 0, 0, 0, 1, 1, true);
    for (const auto& side : AmxText::Rect(0, 0, 200, 100)) full.SewLines({side}, 20);
    full.Open("internallines", {{"gid", "30"}, {"foldAngle", "90"}});
    full.Open("internalline", {{"gid", "31"}, {"mirGid", "32"}});
    full.Line({{20, 20, 1}, {40, 20, 0}, {60, 30, 1}}).Line({{60, 30, 1}, {80, 40, 6}});
    full.Close().Close();
    full.Open("internallines", {{"gid", "33"}, {"isHole", "true"}}).Open("internalline");
    full.Line({{100, 50, 1}, {110, 50, 0}, {110, 60, 1}}).Line({{110, 60, 1}, {100, 50, 1}});
    full.Close().Close();
    full.Leaf("internalpnt", {{"gid", "34"}, {"x", "150"}, {"y", "50"}});
    full.Open("button").Open("unibutton").Line({{170, 20, 0}, {175, 20, 0}});
    full.Leaf("ellipse", {{"x", "170"}, {"y", "20"}, {"width", "8"}, {"height", "8"}});
    full.Close().Close();
    full.Open("notch").Line({{50, 0, 1}, {50, 5, 1}}).Close();
    full.Open("notch").Line({{0, 40, 1}, {5, 40, 1}}).Leaf("ellipse").Close();
    full.Open("linkmark").Line({{10, 90, 0}, {20, 90, 5}}).Close();
    full.Leaf("baseimage", {{"imageid", "1"}}).Close();
    full.Part("Cuff").Pos(12, 13, 0, 0, 0, 1);
    for (const auto& side : AmxText::Rect(0, 0, 100, 30)) full.SewLines({side}, 40);
    full.Close();
    full.Leaf("imagesrc", {{"id", "1"}, {"filename", "base.png"}});
    full.Open("sewing").Open("seam", {{"gid", "50"}, {"foldAngle", "180"}});
    full.Open("side", {{"posId", "11"}, {"gid", "0"}, {"partsId", "1"}});
    full.Leaf("ref", {{"gid", "20"}, {"ratio", "0"}}).Leaf("ref", {{"gid", "20"}, {"ratio", "1"}});
    full.Close().Open("side", {{"posId", "12"}, {"gid", "0"}, {"isReverse", "true"}});
    full.Leaf("ref", {{"gid", "40"}, {"ratio", "0"}}).Leaf("ref", {{"gid", "40"}, {"ratio", "1"}});
    full.Close().Close().Open("seam", {{"gid", "51"}, {"foldAngle", "90"}});
    full.Open("side", {{"posId", "11"}, {"gid", "30"}});
    full.Leaf("ref", {{"gid", "31"}, {"ratio", "0.2"}}).Leaf("ref", {{"gid", "31"}, {"ratio", "0.8"}});
    full.Close().Open("side", {{"posId", "13"}, {"gid", "0"}});
    full.Leaf("ref", {{"gid", "42"}, {"ratio", "0"}}).Leaf("ref", {{"gid", "42"}, {"ratio", "1"}});
    full.Close().Close().Close();
    full.Open("arrangement").Open("sleeve").Leaf("texture", {{"path", "sleeve.png"}});
    full.Leaf("normalPos", {{"gid", "11"}, {"placement", "LeftArm"}, {"visible", "true"}});
    full.Close().Open("cuff").Leaf("texture", {{"path", "../cuff.png"}});
    full.Leaf("normalPos", {{"gid", "12"}, {"placement", "LeftWrist"}, {"visible", "true"}});
    full.Leaf("mirrorPos", {{"gid", "13"}, {"placement", "RightWrist"}, {"visible", "true"}});
    full.Close().Close();
    Seed("lines-buttons-seams.amx", full.str());

    // Chained seam lines that make patterns: a folded half on both sides,
    // a second part, a seam between them and the arrangement placing them.
    AmxText placed;
    placed.Sized();
    placed.Part("Half", {{"isSetMirror", "true"}, {"mirrorX1", "0"}, {"mirrorY1", "0"},
                         {"mirrorX2", "0"}, {"mirrorY2", "100"}});
    placed.Pos(1, 2, 0, 0, 0, 100).SewLines(AmxText::Chain({{0, 100}, {0, 0}, {50, 0}, {50, 100}}), 10);
    placed.Open("notch").Line({{50, 40, 1}, {45, 40, 1}}).Close().Close();
    placed.Part("Sleeve").Pos(3, 0, 0, 0, 1, 0).SewLines(AmxText::ChainRect(200, 0, 80, 60), 20);
    placed.Open("internallines", {{"gid", "30"}}).Open("internalline", {{"gid", "31"}});
    placed.Line({{210, 10, 1}, {250, 10, 1}}).Close().Close().Close();
    placed.Open("sewing").Open("seam", {{"gid", "40"}, {"foldAngle", "120"}});
    placed.Side(1, 0, 11, 0, 11, 1).Side(3, 0, 21, 0, 21, 1, true).Close();
    placed.Open("seam", {{"gid", "41"}}).Side(3, 30, 31, 0, 31, 1).Side(1, 0, 12, 0, 12, 1);
    placed.Close().Close();
    placed.Open("arrangement");
    placed.Group("half", "half.png", {{"normalPos", 1, "Front", 50, true}, {"mirrorPos", 2, "Back", 0, true}});
    placed.Group("sleeve", "", {{"normalPos", 3, "LeftArm", 100, true}});
    placed.Close();
    Seed("placed-chains.amx", placed.str());

    AmxText late;
    late.View(0, 0).Sizes({{0, 0, 0}}).Part("Any", {{"size", "-1"}}).Close();
    Seed("views-before-size.amx", late.str());

    // Nesting at the reader's bound and past it in the chosen part (deep
    // enough to have cost seconds by the square of its depth, cut to the
    // run's longest input), and in a part of another size, passed over.
    const auto nested = [](int levels) {
        std::string open, close;
        for (int i = 0; i < levels; ++i) open += "<x>", close += "</x>";
        return open + close;
    };
    for (const auto& row : {std::make_pair("32-levels.amx", 30), std::make_pair("33-levels.amx", 31),
                            std::make_pair("deep.amx", 5000)}) {
        AmxText t;
        t.Sized().Part("p").Pos(1, 0, 0, 0, 0, 100).SewLines(AmxText::ChainRect(0, 0, 50, 40), 10).Raw(
            nested(row.second));
        Seed(row.first, t.Close().str());
    }
    // The same bound through a point, a notch and a seam line of the chosen
    // part, each read straight from the stream.
    for (const auto& row : {std::make_pair("33-levels-in-a-point.amx", "<line><pt>" + nested(29) + "</pt></line>"),
                            std::make_pair("33-levels-in-a-notch.amx", "<notch>" + nested(30) + "</notch>"),
                            std::make_pair("33-levels-in-a-seam-line.amx",
                                           "<sewlines><sl><g>" + nested(28) + "</g></sl></sewlines>")}) {
        AmxText t;
        t.Sized().Part("p").Pos(1, 0, 0, 0, 0, 100).SewLines(AmxText::ChainRect(0, 0, 50, 40), 10).Raw(row.second);
        Seed(row.first, t.Close().str());
    }
    AmxText other;
    other.Sized().Part("q", {{"size", "5"}}).Raw(nested(5000)).Close();
    other.Part("p").Pos(1, 0, 0, 0, 0, 100).SewLines(AmxText::ChainRect(0, 0, 50, 40), 10).Close();
    Seed("deep-in-another-size.amx", other.str());
}

namespace {

void RequireElement(const AmxElement& e)
{
    for (const AmxPoint* p : e.points) {
        Require(p->refCount > 0, "a held point has no count");
        RequireFinite({p->x, p->y}, "a point");
    }
}

void RequireElements(const AmxElementList& list)
{
    for (const auto& e : list) RequireElement(*e);
}

// The open garment as an import may change it.
std::string ImportState(const OpenGarment& g)
{
    return g.State() + "|" + std::to_string(g.editor.undoStack.size()) + "|" +
           std::to_string(g.editor.currentUndoIndex) + "|" + std::to_string(g.editor.syncFlag);
}

std::string GarmentItems(const OpenGarment& g)
{
    std::string s;
    for (const Pattern* p : g.editor.patterns) s += std::to_string(p ? p->GetId() : 0) + ",";
    for (const SeamLinePair* p : g.editor.seamLinePairs) s += std::to_string(p ? p->GetId() : 0) + ";";
    return s;
}

void CheckImport(const QString& path, bool merge)
{
    OpenGarment& g = TheGarment();
    g.Reset();
    const std::string before = ImportState(g);
    const std::string itemsBefore = GarmentItems(g);
    const size_t records = g.editor.undoStack.size();
    const DocumentSnapshot document = TakeSnapshot(before);
    g.frame.ImportPatternCadFile(path, merge, 100.0f, 5.0f, false, 2, true);
    if (g.editor.undoStack.size() == records) {
        RequireUnchanged(document, ImportState(g));
    } else {
        for (const Pattern* p : g.editor.patterns)
            RequireFiniteShape(*p, "an imported pattern holds a non-finite number");
        const std::string after = GarmentItems(g);
        g.editor.Undo();
        Require(GarmentItems(g) == itemsBefore, "an undone import left the garment changed");
        g.editor.Redo();
        Require(GarmentItems(g) == after, "a redone import differs from the import");
    }
    g.Reset();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = WriteInput(QStringLiteral("input.amx"), data, size);
    {
        AmxFile file;
        const bool read = file.Open(path);
        if (!read) {
            Require(file.parts.empty() && file.seams.empty() && file.arrangementEntries.empty(),
                    "a refused file kept records");
        }
        for (const auto& part : file.parts) {
            for (const auto& pos : part->placements)
                RequireFinite({pos->axisStartX, pos->axisStartY, pos->axisEndX, pos->axisEndY},
                              "a placement axis");
            RequireElements(part->seamLines);
            RequireElements(part->outlines);
            for (const auto& marks : part->linkMarks) RequireElements(marks);
            for (const auto& g : part->internalLines) {
                RequireFinite({g->foldAngle}, "a fold angle");
                RequireElements(g->elements);
            }
            for (const auto& n : part->notches) RequireElements(n->lines);
            for (const auto& b : part->buttons) {
                RequireFinite({b->radius, b->centreX, b->centreY}, "a button");
                RequireElements(b->lines);
            }
            for (const auto& e : part->seamLines)
                for (const AmxPoint* p : e->points)
                    Require(p->kind == 0 || p->kind == 3 || p->kind == 4,
                            "a seam-line point kept a file type");
        }
        for (const auto& seam : file.seams) {
            RequireFinite({seam->foldAngle}, "a seam's fold angle");
            for (const auto& side : seam->sides)
                for (const auto& ref : side->lineRefs) RequireFinite({ref->ratio}, "a ratio");
        }
        const QString folder = file.GetFolder() + "/";
        for (const auto& entry : file.arrangementEntries) {
            RequireFinite({entry->orientation}, "an orientation");
            if (!entry->texture) continue;
            Require(entry->texture->refCount > 0, "a held texture has no count");
            Require(entry->texture->path.isEmpty() || entry->texture->path.startsWith(folder),
                    "a texture path left the file's folder");
        }
    }
    for (bool merge : {false, true}) CheckImport(path, merge);
    Require(FailedChecks() == 0, "an internal check failed");
    EndInput();
    return 0;
}
