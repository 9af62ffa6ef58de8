// PACX files read into records: any input must come through without a crash,
// an overrun or a failed check; what an accepted file gives is finite, every
// line point of a kept piece is a live shared point, and choosing any size
// or turning the pieces keeps it so. Then the same file imported into a
// small open garment, replacing and merging: a refused file leaves the
// garment, the undo stack and the document as they were; an accepted one is
// one step that undo takes back, with finite patterns.
#include "FuzzOpenGarment.h"

#include "exchange/PacxText.h"

#include "avatar/Avatar.h"
#include "editor/PatternEditor.h"
#include "exchange/PacxFile.h"
#include "pattern/pieces/Pattern.h"

using namespace Sartorine;
using namespace VstFuzz;
using namespace VstTest;

// One seed comes from the program's writer, the others are put together as text, so forms that the
// writer may not give are covered too. The garment and avatar are shared, and the first block puts
// back what it changes.
void VstFuzz::WriteSeeds()
{
    // The program's own writer: a piece with notches, and the avatar.
    {
        OpenGarment& g = TheGarment();
        g.Reset();
        // The points go in pairs, as in the NotchPoint text below: from (50, 0) to (50, 5) and
        // from (0, 40) to (5, 40).
        g.editor.patterns[0]->notchPoints = {{50, 0}, {50, 5}, {0, 40}, {5, 40}};
        // The avatar is global, so its body and path are copied here and put back after writing,
        // whether or not the write succeeds.
        const Body kept = gLibrary.avatar.currentBody;
        const QString keptPath = gLibrary.avatarFile.path;
        // The vectors are filled to their full counts, so no measure is absent when the writer
        // runs.
        gLibrary.avatar.currentBody.lengthValues.assign(Body::LengthCount, 600.0f);
        gLibrary.avatar.currentBody.fatnessValues.assign(Body::FatnessCount, 90.0f);
        gLibrary.avatarFile.path = "woman_west_V0_2_7.avt";
        const QString written = Folder() + "/written.pacx";
        if (PacxFile(&g.editor, false).Write(written)) Seed("written.pacx", FileBytes(written));
        gLibrary.avatar.currentBody = kept;
        gLibrary.avatarFile.path = keptPath;
        g.editor.ClearAll();
        OpenGarment::ReleaseLeftovers();
    }
    const std::string square = PacxSquareBody({{"M", PacxSquare(0, 0, 100)}});
    // The four lines name points 0 to 3 of one shared list, and the last returns to point 0, which
    // closes the shape.
    const std::string hole = PacxInternalXml(
        9, PacxPointListXml("M", PacxSquare(10, 10, 20)) + PacxLineXml(31, 0, {0, 1}) + PacxLineXml(32, 0, {1, 2}) +
               PacxLineXml(33, 0, {2, 3}) + PacxLineXml(34, 0, {3, 0}));
    // One line runs through all four points without coming back to the first.
    const std::string open = PacxInternalXml(
        10, PacxPointListXml("M", {{30, 30}, {60, 40}, {50, 60}, {70, 70}}) + PacxLineXml(41, 3, {0, 1, 2, 3}), "false");
    const std::string notches = "<NotchPoint StartPointX=\"50\" StartPointY=\"0\" EndPointX=\"50\" EndPointY=\"5\"/>"
                                "<NotchPoint StartPointX=\"0\" StartPointY=\"50\" EndPointX=\"5\" EndPointY=\"50\"/>";
    const std::string arrangement =
        "<Arrangement Name=\"Chest\" Type=\"1\" UpDownReverse=\"false\" LeftRightReverse=\"true\" "
        "PositionX=\"2.5\" PositionY=\"-1\" Orientation=\"180\" Offset=\"50\" ForceToUpdate=\"true\"/>";
    const std::string avatar = "<Avatar AvatarName=\"woman_west\" Path=\"\" HeightToNeck=\"140.5\" ChestWidth=\"88\"/>";
    // Two instances place the same pattern. The second turns x over: the corner (100, 0) goes to
    // -100 + 400 = 300 in x and to 200 in y.
    Seed("plain.pacx",
         PacxDocument(avatar + PacxPatternXml(PacxInstanceXml(5, "Front", 100, 200, arrangement) +
                                           "<Instance GID=\"6\" PatternName=\"Front\"" +
                                           PacxMatrixAttributes(-1, 0, 0, 1, 400, 200) + "/>" + PacxBoundaryXml(square) +
                                           hole + open + notches + "<LinkMark LineGID=\"12\"/>") +
                      "<FabricList/><FileInfo/>"));

    std::vector<std::pair<std::string, PacxXY>> sizes;
    const char* names[] = {"S", "M", "L"};
    // The squares grow to both sides: S starts at x = 0 with side 90, M at -5 with 100, L at -10
    // with 110. All have four corners, so the sizes match point for point.
    for (int i = 0; i < 3; ++i) sizes.emplace_back(names[i], PacxSquare(-5.0 * i, 0, 90 + 10.0 * i));
    Seed("graded.pacx", PacxDocument(PacxPatternXml(PacxInstanceXml(7, "Back") + PacxBoundaryXml(PacxSquareBody(sizes)) +
                                                 PacxInternalXml(8, PacxSquareBody(sizes, 51))) +
                                         PacxSquarePattern(12, "Sleeve", 300),
                                     "2", "L"));

    Seed("legacy.pacx",
         PacxDocument(PacxPatternXml(PacxInstanceXml(5, "Front") +
                                  PacxBoundaryXml(PacxLegacyLineXml(11, 0, {{0, 0}, {100, 0}}) +
                                               PacxLegacyLineXml(12, 3, {{100, 0}, {110, 30}, {110, 70}, {100, 100}}) +
                                               PacxLegacyLineXml(13, 1, {{100, 100}, {50, 120}, {0, 100}}) +
                                               PacxLegacyLineXml(14, 0, {{0, 100}, {0, 0}})) +
                                  PacxInternalXml(9, PacxLegacyLineXml(21, 0, {{20, 20}, {40, 40}}), "false")),
                      "1.5"));

    // Past the reader's bounds and at them: the first point number past the
    // points, 33 levels (refused) and 32 (read), and nesting deep enough to
    // have exhausted the stack (cut to the run's longest input, still past
    // the bound).
    Seed("first-index-past.pacx",
         PacxDocument(PacxPatternXml(PacxInstanceXml(5, "Front") +
                                     PacxBoundaryXml(PacxPointListXml("M", PacxSquare(0, 0, 100)) +
                                                     PacxLineXml(11, 0, {0, 1}) + PacxLineXml(12, 0, {1, 2}) +
                                                     PacxLineXml(13, 0, {2, 3}) + PacxLineXml(14, 0, {3, 4})))));
    // Gives the stated number of Extra elements, one inside the other. All have the same name, so
    // the end tags need no reversed order.
    const auto nested = [](int levels) {
        std::string open, close;
        for (int i = 0; i < levels; ++i) open += "<Extra>", close += "</Extra>";
        return open + close;
    };
    // Two levels are already open where the nested text stands, so 31 more make 33. The next seed
    // takes 30 and stays at 32.
    Seed("33-levels.pacx", PacxDocument(PacxPatternXml(PacxInstanceXml(5, "Front") + PacxBoundaryXml(square) + nested(31))));
    Seed("32-levels.pacx", PacxDocument(PacxPatternXml(PacxInstanceXml(5, "Front") + PacxBoundaryXml(square) + nested(30))));
    // The start tags alone take 4000 times 7, or 28000 bytes. As 33 of them need just 231, a
    // shortened input still goes too deep.
    Seed("deep.pacx", PacxDocument(nested(4000)));

    // Several patterns are cut out of the document and read side by side:
    // end tags of a pattern inside a comment and character data, tags
    // crossing a pattern's end, 33 levels in the second pattern, and
    // documents read whole for their type or encoding.
    const std::string back = PacxSquarePattern(12, "Back", 300);
    // Neither hidden end tag closes the pattern in XML. A cut at the first matching text would end
    // the piece too early.
    Seed("cut-hidden-ends.pacx",
         PacxDocument(PacxPatternXml(PacxInstanceXml(5, "Front") + PacxBoundaryXml(square) +
                                     "<!-- </Pattern> --><![CDATA[</Pattern><Pattern>]]>") +
                      back));
    // The middle pattern is not well formed, as its end tag comes before that of Extra. The
    // patterns around it are sound.
    Seed("cut-crossing.pacx", PacxDocument(back + "<Pattern><Extra></Pattern></Extra>\n" + back));
    Seed("cut-33-levels.pacx",
         PacxDocument(back + PacxPatternXml(PacxInstanceXml(5, "Front") + PacxBoundaryXml(square) + nested(31))));
    std::string typed = PacxDocument(back + back);
    // The type goes in just before the root element. The text must contain the root tag, since
    // insert throws when find returns npos.
    typed.insert(typed.find("<Pacx"), "<!DOCTYPE Pacx>\n");
    Seed("typed.pacx", typed);
    // The byte E9 is a letter in ISO-8859-1 but no valid UTF-8 when it stands alone. The declared
    // encoding is therefore changed to match, replacing the five characters of UTF-8.
    std::string latin = PacxDocument(back + PacxSquarePattern(13, "Caf\xE9", 300));
    latin.replace(latin.find("UTF-8"), 5, "ISO-8859-1");
    Seed("latin1.pacx", latin);
}

namespace {

// Used for boundary lines and for the lines of internal shapes.
void RequireLines(const std::vector<PacxLine>& lines)
{
    for (const PacxLine& line : lines)
        for (const PacxPointRef& p : line.points) {
            // Must come first, as the checks below follow the pointer.
            Require(p != nullptr, "a line holds no point");
            RequireFinite({p->x, p->y}, "an accepted file gave a non-finite point");
            // A point's positions for the sizes are checked along with its current x and y.
            for (const auto& position : p->positions)
                RequireFinite({position.first, position.second}, "a non-finite size position");
        }
}

// Run once after reading and again after the sizes and the turning, so those steps are held to the
// same rules as the reader. With no records, just the avatar's measures are checked.
void RequireRecords(const PacxFile& file)
{
    for (const auto& record : file.GetPatterns()) {
        Require(!record->instances.empty() && !record->boundary.lines.empty(), "a record kept without its piece");
        for (const PacxInstance& instance : record->instances) {
            RequireFinite(instance.matrix.data(), instance.matrix.size(), "a non-finite placement");
            const PacxArrangement& a = instance.arrangement;
            RequireFinite({a.positionX, a.positionY, a.orientation, a.offset}, "a non-finite arrangement");
        }
        RequireLines(record->boundary.lines);
        for (const PacxInternalShape& shape : record->internalShapes) {
            RequireFinite(shape.matrix.data(), shape.matrix.size(), "a non-finite internal placement");
            RequireLines(shape.lines);
        }
        for (const auto& notch : record->notchPoints) RequireFinite({notch.first, notch.second}, "a non-finite notch");
    }
    for (const auto& measure : file.GetAvatar().measures) RequireFinite({measure.second}, "a non-finite measure");
}

// Adds the undo count, the undo position and the sync flag to the garment's own state. The bars
// keep neighbouring numbers apart: 1 and 23 do not read like 12 and 3.
std::string ImportState(const OpenGarment& g)
{
    std::string s = g.State();
    s += "|" + std::to_string(g.editor.undoStack.size()) + "|" + std::to_string(g.editor.currentUndoIndex) + "|" +
         std::to_string(g.editor.syncFlag);
    return s;
}

// Lists the pattern ids in order, with 0 for a null entry, as in 5,6, for two patterns. Undo and
// redo are compared by this and not by ImportState, because an import changes the undo count that
// ImportState holds.
std::string GarmentPatterns(const OpenGarment& g)
{
    std::string s;
    for (const Pattern* p : g.editor.patterns) s += std::to_string(p ? p->GetId() : 0) + ",";
    return s;
}

// Runs one import on a freshly reset garment. A refusal is compared with the full state from
// before, an accepted file is undone and redone. The garment is reset again at the end, so calls
// do not build on each other.
void CheckImport(const QString& path, bool merge, bool askSize)
{
    OpenGarment& g = TheGarment();
    g.Reset();
    const std::string before = ImportState(g);
    const std::string patternsBefore = GarmentPatterns(g);
    const size_t records = g.editor.undoStack.size();
    const DocumentSnapshot document = TakeSnapshot(before);
    const bool imported = g.editor.ReadGarmentBody(nullptr, 241, merge, path, 0.0f, 0.0f, false, 3, false,
                                                   askSize, path);
    if (!imported) {
        RequireUnchanged(document, ImportState(g));
    } else {
        Require(g.editor.undoStack.size() != records, "an import made no undo step");
        for (const Pattern* p : g.editor.patterns)
            RequireFiniteShape(*p, "an imported pattern holds a non-finite number");
        // Taken before Undo, since Redo has to bring back exactly this list.
        const std::string after = GarmentPatterns(g);
        g.editor.Undo();
        Require(GarmentPatterns(g) == patternsBefore, "an undone import left the garment changed");
        g.editor.Redo();
        Require(GarmentPatterns(g) == after, "a redone import differs from the import");
    }
    // Size names are cleared on both paths, so that those of one import are not there for the
    // next.
    g.editor.patterns.sizeNames.clear();
    g.Reset();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = WriteInput("input.pacx", data, size);
    {
        // Without an editor the file is read into records alone, and no garment takes part.
        PacxFile file(nullptr, size % 2 == 1);
        const bool accepted = file.Read(path, path);
        // Holds both ways: an accepted file has at least one pattern, a refused one has none.
        Require(accepted == !file.GetPatterns().empty(), "the result does not say whether a piece was kept");
        RequireRecords(file);
        if (file.GetVersion() >= 2.0f)
            for (int i = 0; i <= file.GetSizeNames().size(); ++i) file.ApplySize(i);
        file.RotatePatterns(size % 3 == 0);
        RequireRecords(file);
    }
    // Replacing comes first, then merging, from the same file. Even sizes ask for the size.
    for (bool merge : {false, true}) CheckImport(path, merge, size % 2 == 0);
    Require(FailedChecks() == 0, "an internal check failed");
    EndInput();
    return 0;
}
