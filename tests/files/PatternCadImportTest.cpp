// Pattern-file import through the main frame: a replacing or merging import
// is one undo step both ways, with the sync flag given back; a file that is
// not read changes nothing; AAMA files as pattern-drafting programs write
// them come in whole.
#include "cloth/ClothController.h"
#include "core/VersionInfo.h"
#include "editor/PatternEditor.h"
#include "exchange/DxfTestFiles.h"
#include "exchange/DxfText.h"
#include "pattern/curves/DummyShape2D.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/Pattern.h"
#include "sewing/SeamLinePair.h"
#include "support/DocumentFixture.h"
#include "support/FileSizeLimit.h"
#include "support/TestSeams.h"
#include "view/QtView3D.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace Sartorine;
using VstTest::DxfText;

namespace {

// The start of the failure message. The import test adds the support sentence to it before
// comparing.
const char* const kFailed = "Failed to Load DXF File.";

// The corners in order round the rectangle, without repeating the first at the end: Rect(200, 0,
// 100, 100) gives (200, 0), (300, 0), (300, 100), (200, 100).
std::vector<Vector2> Rect(float x, float y, float w, float h)
{
    return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
}

// One outside piece: a cut line, an internal line, a notch, a grain line.
std::string OnePieceFile()
{
    // The notch at (100, 0) lies in the middle of the 200 wide lower edge. The tests expect the
    // piece to come in with one notch and two base lines.
    DxfText t;
    t.Header("AC1009").Section("BLOCKS").Block("FRONT");
    t.Polyline("1", VstTest::Rectangle(0, 0, 200, 300), true);
    t.Polyline("8", {{50, 100}, {100, 150}, {150, 100}}, false);
    t.Point("4", 100, 0).Line("7", 100, 50, 100, 250).Text("Piece Name: Front").EndBlock();
    t.EndSection().Section("ENTITIES").Insert("FRONT", 500, 0).EndSection().End();
    return t.str();
}

// Notes what an import or export tells the main frame instead of updating a window, so that tests
// can check both the calls and their absence.
class ImportFrame : public VstTest::RecordingFrame {
public:
    // Empty names are kept as well: a replacing import is expected to set exactly one empty name,
    // and an export the name of its file.
    void SetCurrentFileName(const QString& name) override { fileNames.push_back(name); }
    void RefreshSceneTree(Element*) override { ++sceneTreeRefreshes; }
    std::vector<QString> fileNames;
    int sceneTreeRefreshes = 0;
};

// The real scene's rebuild, counted with the number of patterns it saw.
class CountingScene : public QtView3D {
public:
    CountingScene(MainFrameBase* frame) : QtView3D(frame, nullptr, nullptr, 0, 0) {}
    // The count is noted before the real rebuild runs, so it is the number of patterns handed
    // over. A null editor counts as 0, and the call is passed on either way.
    void RebuildClothController(PatternEditor* editor) override
    {
        rebuiltWith.push_back(editor ? editor->patterns.size() : 0);
        QtView3D::RebuildClothController(editor);
    }
    std::vector<size_t> rebuiltWith;
};

// What an import may change of the document, by identity and count.
struct Garment {
    // Plain pointers, used only for comparing. Undo has to bring back the same objects and not
    // equal copies, because seams and selections refer to them by address.
    std::vector<const Pattern*> patterns;
    // One entry for each pattern, in the order of the patterns list.
    std::vector<size_t> innerShapes, baseLines, notches;
    std::vector<const SeamLinePair*> pairs;
    std::vector<const DummyShape2D*> editorBaseLines;
    std::vector<const Fabric*> fabrics;
    std::vector<const SewingStyleProperty*> styles;
    std::vector<const Element*> selected;
    // Names, positions and outlines are not part of this comparison. Tests that care about them
    // compare Placed values or names besides.
    bool operator==(const Garment& o) const
    {
        return patterns == o.patterns && innerShapes == o.innerShapes && baseLines == o.baseLines &&
               notches == o.notches && pairs == o.pairs && editorBaseLines == o.editorBaseLines &&
               fabrics == o.fabrics && styles == o.styles && selected == o.selected;
    }
};

// The tests that run several cases call TearDown and SetUp themselves between them, while the
// fixture object stays the same. Whatever a case changes in a member must therefore be reset in
// one of the two, or it reaches the next case.
class PatternCadImport : public VstTest::DocumentWithFrame<ImportFrame> {
protected:
    void SetUp() override
    {
        DocumentWithFrame::SetUp();
        scene = std::make_unique<CountingScene>(&frame);
        frame.view3D = scene.get();
        frame.view2D = &view2D;
        view2D.editor = &editor;
        editor.mainFrame = &frame;
        // The real time is put aside first and given back in TearDown. With the last autosave set
        // to 1e300 no present time is late enough for another one.
        keptAutosaveTime = gLibrary.lastAutosaveTime;
        gLibrary.lastAutosaveTime = 1e300; // no autosave copy from a test
        fabric = NewFabric("ImportFabric");
    }
    void TearDown() override
    {
        // The patterns go first, then the seams and the editor's own base lines, while the main
        // frame and the scene are still in place.
        VstTest::ReleaseGarment(editor);
        editor.seamLinePairs.Clear(false);
        editor.dummyShapes.Clear(true);
        // The frame is not built anew between cases, so its notes are emptied by hand.
        frame.fileNames.clear();
        frame.sceneTreeRefreshes = 0;
        editor.mainFrame = nullptr;
        // The frame holds a plain pointer to the scene, so it has to let go before the scene is
        // destroyed below.
        frame.view3D = nullptr;
        frame.view2D = nullptr;
        gLibrary.lastAutosaveTime = keptAutosaveTime;
        scene.reset();
        DocumentWithFrame::TearDown();
    }

    // Two sewn patterns, an editor base line, the first pattern selected;
    // with sync on, brought to 3D.
    void MakeGarment(bool sync)
    {
        // Two squares of 100 by 100 with a gap of 100 between them, at x = 0 and x = 200.
        Pattern* a = GarmentPattern(0, 0);
        Pattern* b = GarmentPattern(200, 0);
        auto* pair = new SeamLinePair;
        const Vector3 red(1, 0, 0);
        // The two sides run in opposite directions: the first from 0 to 1, the second from 1 to 0
        // with its last argument reversed as well.
        pair->firstLine.SetWithColor(a, red, a->Lines[1], a->Lines[1], 0.0f, 1.0f, true);
        pair->secondLine.SetWithColor(b, red, b->Lines[3], b->Lines[3], 1.0f, 0.0f, false);
        SeamLinePairList pairs;
        pairs.push_back(pair);
        // Tests count undo records from a size they read after MakeGarment, so what the setting up
        // itself records does not matter.
        ASSERT_TRUE(editor.AddSeamLinePairsWithUndo(pairs));
        editor.dummyShapes.push_back(new DummyShape2D({{0, 300}, {100, 320}}, {0, 0}, nullptr,
                                                      DummyShape2D::ORDINARY, false));
        // Everything is deselected first, so that the first pattern is the whole selection an undo
        // has to give back.
        gLibrary.DeselectAll();
        a->Select();
        if (sync) {
            // A fatal assertion in a helper leaves only the helper. The test that called it runs
            // on, with the failure already noted.
            ASSERT_TRUE(gLibrary.StartSync(true, false, false));
            ASSERT_NE(gLibrary.currentClothController, nullptr);
        }
        // Starting the sync may rebuild the cloth itself; only rebuilds made by the import are to
        // be counted.
        scene->rebuiltWith.clear();
    }
    Pattern* GarmentPattern(float x, float y)
    {
        auto* p = new Pattern(Rect(x, y, 100, 100));
        p->SetFabric(fabric);
        p->particleDistance = 10.0f;
        VstTest::HoldInGarment(editor, p);
        return p;
    }

    Garment Take() const
    {
        // Records the garment as it is now. Patterns come in list order, and the notches of a
        // pattern are the attached parameters of all its lines together, a null line counting as
        // none.
        Garment g;
        for (const Pattern* p : editor.patterns) {
            g.patterns.push_back(p);
            g.innerShapes.push_back(p->innerShapes.size());
            g.baseLines.push_back(p->dummyShapes.size());
            size_t notches = 0;
            for (const Line* line : p->Lines) notches += line ? line->attachedParameters.size() : 0;
            g.notches.push_back(notches);
            // Only patterns are looked at, so the selection of other elements goes unnoticed here.
            if (p->selected) g.selected.push_back(p);
        }
        g.pairs.assign(editor.seamLinePairs.begin(), editor.seamLinePairs.end());
        g.editorBaseLines.assign(editor.dummyShapes.begin(), editor.dummyShapes.end());
        g.fabrics.assign(gLibrary.fabricList.begin(), gLibrary.fabricList.end());
        g.styles.assign(gLibrary.sewingStyleList.begin(), gLibrary.sewingStyleList.end());
        return g;
    }

    // Everything but the path, the merge flag and the type is fixed, so that two cases can differ
    // in nothing else.
    void Import(const QString& path, bool merge, int type = 1)
    {
        frame.ImportPatternCadFile(path, merge, 1.0f, 0.0f, false, type, false);
    }

    // Made anew by each SetUp, so the list of rebuilds starts empty for every case.
    std::unique_ptr<CountingScene> scene;
    VstTest::RecordingView2D view2D;
    Fabric* fabric = nullptr;
    double keptAutosaveTime = 0.0;
    VstTest::AssertRecorder recorder;
    // Neither SetUp nor TearDown touches this, so messages may pile up over the cases of one test.
    // Tests compare with the number shown before or keep the case that shows one for last.
    VstTest::ScriptedMessages messages;
};

} // namespace

TEST_F(PatternCadImport, ReplaceAndMergeAreOneStepEachWay)
{
    // The rebuild counts follow from two patterns in the garment and one in the file. A replacing
    // import under sync rebuilds with 1 and a merging one with 2 + 1 = 3. A merge without sync
    // rebuilds with the 2 old ones only, and that step brings the second record.
    const struct {
        bool merge;
        bool sync;
        // The patterns each rebuild of the cloth saw.
        std::vector<size_t> rebuilds;
        size_t records; // new undo records
    } cases[] = {
        {false, false, {}, 1},
        {false, true, {1}, 1},
        // The garment merged into goes to 3D first, behind its own marker.
        {true, false, {2}, 2},
        {true, true, {3}, 1},
    };
    const VstTest::DxfTestFile file(OnePieceFile());
    const QString path = QFile::decodeName(file.Path());
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.merge ? "merge" : "replace") + (c.sync ? ", sync" : ""));
        // GoogleTest has already run SetUp once, so each case, the first included, takes the
        // document down and starts from a fresh one.
        TearDown();
        SetUp();
        MakeGarment(c.sync);
        // The id is kept rather than the pointer, since a new controller could be given the
        // address of the one just freed. -1 stands for no controller.
        const int clothBefore =
            gLibrary.currentClothController ? gLibrary.currentClothController->GetId() : -1;
        // A path the import could not produce itself: a merge has to leave it, a replacement has
        // to put the imported file's path there.
        gLibrary.garmentFile.SetFilePath(QStringLiteral("kept.zpac"));
        const int savedBefore = editor.savedUndoIndex;
        const size_t recordsBefore = editor.undoStack.size();
        const Garment before = Take();

        Import(path, c.merge);
        const Garment after = Take();
        EXPECT_TRUE(messages.Shown().empty());
        EXPECT_EQ(editor.syncFlag, c.sync);
        EXPECT_EQ(scene->rebuiltWith, c.rebuilds);
        EXPECT_EQ(editor.undoStack.size(), recordsBefore + c.records);
        // Fatal, because the lines below read the last element and walk the old patterns alongside
        // the new ones. One piece is read, so a merge ends with 3 patterns and a replacement with
        // 1.
        ASSERT_EQ(after.patterns.size(), (c.merge ? 2u : 0u) + 1u);
        const Pattern* front = after.patterns.back();
        EXPECT_EQ(front->name, "Front");
        EXPECT_EQ(after.baseLines.back(), 2u); // the internal line and the boundary as read
        EXPECT_EQ(after.notches.back(), 1u);
        if (c.merge) {
            // The old patterns keep their places and the new one follows them.
            EXPECT_TRUE(std::equal(before.patterns.begin(), before.patterns.end(),
                                   after.patterns.begin()));
            EXPECT_EQ(after.pairs, before.pairs);
            EXPECT_EQ(after.editorBaseLines, before.editorBaseLines);
            // The import moves the selection: the first pattern was selected before, and now only
            // the new one is.
            EXPECT_EQ(after.selected, std::vector<const Element*>{front});
            EXPECT_EQ(editor.savedUndoIndex, savedBefore);
            EXPECT_EQ(gLibrary.garmentFile.path, QStringLiteral("kept.zpac"));
            EXPECT_TRUE(frame.fileNames.empty());
        } else {
            EXPECT_TRUE(after.pairs.empty());
            EXPECT_TRUE(after.editorBaseLines.empty());
            EXPECT_TRUE(after.selected.empty());
            // Equal indexes mean an unmodified document. A replacement counts as freshly opened,
            // whereas the merge above leaves the saved index where it was.
            EXPECT_EQ(editor.savedUndoIndex, editor.currentUndoIndex);
            EXPECT_EQ(gLibrary.garmentFile.path, path);
            EXPECT_EQ(frame.fileNames, std::vector<QString>{QString()});
            if (!c.sync) EXPECT_EQ(gLibrary.currentClothController, nullptr);
        }
        if (c.sync) {
            // The cloth has to be a new one that covers every pattern, not the old one with
            // patterns added.
            ASSERT_NE(gLibrary.currentClothController, nullptr);
            EXPECT_NE(gLibrary.currentClothController->GetId(), clothBefore);
            EXPECT_EQ(gLibrary.currentClothController->patterns.size(), after.patterns.size());
        }

        // One Undo has to give the garment back in every case, also where the import added two
        // records.
        editor.Undo();
        EXPECT_TRUE(Take() == before);
        EXPECT_EQ(editor.syncFlag, c.sync);
        if (c.sync)
            EXPECT_EQ(gLibrary.currentClothController->patterns.size(), before.patterns.size());
        editor.Redo();
        // Compared with the state right after the import, so redo must put back the very objects
        // the import made and not read new ones.
        EXPECT_TRUE(Take() == after);
        EXPECT_EQ(editor.syncFlag, c.sync);
        EXPECT_TRUE(recorder.Failures().empty());
    }
}

TEST_F(PatternCadImport, FileThatIsNotReadChangesNothing)
{
    // Three ways to fail: a path with no file, a text that is not DXF at all, and a well-formed
    // DXF file that holds only a text and nothing drawn.
    const VstTest::DxfTestFile notDxf("Front,Back\n0,0,100,100\n");
    DxfText texts;
    texts.Section("ENTITIES").Text("STYLE NAME: nothing drawn").EndSection().End();
    const VstTest::DxfTestFile noPieces(texts.str());
    const struct {
        const char* name;
        QString path;
    } files[] = {
        {"missing", QStringLiteral("/nonexistent/none.dxf")},
        {"not DXF", QFile::decodeName(notDxf.Path())},
        {"no pieces", QFile::decodeName(noPieces.Path())},
    };
    // Declared before the test writes its own support address, so the settings are kept as they
    // were before that. The address set here is the one the message has to end with.
    const VstTest::KeptSettings kept(VersionInfo::Instance().GetOrganizationName(),
                                     QStringLiteral("preference"));
    QSettings(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("preference"))
        .setValue(QStringLiteral("SupportAddress"), QStringLiteral("help@example.org"));
    for (bool sync : {false, true}) {
        TearDown();
        SetUp();
        // One garment serves all six imports of a sync state. Since each must change nothing,
        // damage done by one would also disturb those after it.
        MakeGarment(sync);
        gLibrary.garmentFile.SetFilePath(QStringLiteral("kept.zpac"));
        ClothController* cloth = gLibrary.currentClothController;
        for (const auto& f : files)
            for (bool merge : {false, true}) {
                SCOPED_TRACE(std::string(f.name) + (merge ? ", merge" : ", replace") +
                             (sync ? ", sync" : ""));
                const Garment before = Take();
                const size_t records = editor.undoStack.size();
                const int index = editor.currentUndoIndex, saved = editor.savedUndoIndex;
                const size_t shown = messages.Shown().size();
                Import(f.path, merge);
                // Exactly one message more than before this import. The check is fatal because the
                // next line reads the last message.
                ASSERT_EQ(messages.Shown().size(), shown + 1);
                EXPECT_EQ(messages.Shown().back().text,
                          QString(kFailed) +
                              " Please send us the file to quickly solve this problem at "
                              "help@example.org");
                EXPECT_TRUE(Take() == before);
                EXPECT_EQ(editor.undoStack.size(), records);
                EXPECT_EQ(editor.currentUndoIndex, index);
                EXPECT_EQ(editor.savedUndoIndex, saved);
                EXPECT_EQ(editor.syncFlag, sync);
                // The same object as before, not merely another cloth with the same patterns.
                EXPECT_EQ(gLibrary.currentClothController, cloth);
                EXPECT_EQ(gLibrary.garmentFile.path, QStringLiteral("kept.zpac"));
                EXPECT_TRUE(frame.fileNames.empty());
                // A merge without sync that succeeds brings the garment to 3D once. Finding no
                // rebuild here shows that the file has to be read before that step is taken.
                EXPECT_TRUE(scene->rebuiltWith.empty());
            }
    }
}

TEST_F(PatternCadImport, WithoutAnEditorNothingChanges)
{
    const VstTest::DxfTestFile file(OnePieceFile());
    const QString path = QFile::decodeName(file.Path());
    MakeGarment(false);
    // This view is left without an editor, while the fixture's own view was given one in SetUp.
    VstTest::RecordingView2D empty;
    const struct {
        const char* name;
        View2DBase* view;
        int type;
        // Both rows hold null, so neither import may show anything; a row with a text would expect
        // exactly that one message.
        const char* message; // none when null
    } cases[] = {
        {"no 2D view", nullptr, 1, nullptr},
        {"a view without editor", &empty, 1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frame.view2D = c.view;
        const Garment before = Take();
        const size_t records = editor.undoStack.size(), shown = messages.Shown().size();
        Import(path, false, c.type);
        EXPECT_TRUE(Take() == before);
        EXPECT_EQ(editor.undoStack.size(), records);
        // Fatal, so that the last message is read only when a new one was shown.
        ASSERT_EQ(messages.Shown().size(), shown + (c.message ? 1 : 0));
        if (c.message) EXPECT_EQ(messages.Shown().back().text, c.message);
        EXPECT_TRUE(frame.fileNames.empty());
    }
}

namespace {

// The text with every group code written right-aligned in three columns,
// as some writers do.
std::string WithBlankedCodes(const std::string& text, const std::string& eol)
{
    // A DXF text alternates between a line with a group code and a line with its value, beginning
    // with a code, so the flag flips on every line. Codes shorter than three characters are filled
    // up on the left: "0" becomes two blanks and 0, "10" one blank and 10, and "100" stays. Values
    // are copied unchanged.
    std::string out;
    size_t at = 0;
    for (bool code = true; at < text.size(); code = !code) {
        size_t end = text.find(eol, at);
        // A last line without a line end is still taken, and it gets one in the output.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        if (code && line.size() < 3) line.insert(0, 3 - line.size(), ' ');
        out += line + eol;
        at = end + eol.size();
    }
    return out;
}

// The top-level texts of an AAMA file and an INSERT of every block.
DxfText& AamaEntities(DxfText& t, const std::vector<std::string>& blocks)
{
    t.Section("ENTITIES").Text("ANSI/AAMA VERSION: 1.0.0").Text("UNITS: METRIC");
    t.Text("STYLE NAME: Shirt");
    double x = 0;
    // The sum is formed before the call, so the blocks stand at 400, 800 and so on. With pieces at
    // most 200 wide they do not touch.
    for (const std::string& b : blocks) t.Insert(b, x += 400, 0);
    return t.EndSection().End();
}

// A piece block: the cut line, one internal line, a point notch, a grain
// line and the name.
DxfText& Piece(DxfText& t, const std::string& block, const std::string& name)
{
    // The tests expect such a piece to come in with an outline of 4 points, one notch, and two
    // base lines: the internal line and the boundary as read.
    t.Block(block).Polyline("1", VstTest::Rectangle(0, 0, 200, 300), true);
    t.Polyline("8", {{50, 100}, {100, 150}, {150, 100}}, false).Point("4", 100, 0);
    return t.Line("7", 100, 50, 100, 250).Text("Piece Name: " + name).EndBlock();
}

} // namespace

TEST_F(PatternCadImport, AamaFilesOfPatternDraftingProgramsImport)
{
    struct Expected {
        const char* name;
        size_t points;    // of the outline
        size_t baseLines; // of the pattern: its lines and the boundary as read
        size_t notches;
    };
    struct Case {
        const char* name;
        std::string bytes;
        // Compared by index with the editor's patterns, so the pieces must be listed in the order
        // in which they are imported.
        std::vector<Expected> pieces;
        // Base lines that belong to the editor and to no pattern; only the file without blocks has
        // them.
        size_t editorBaseLines;
        std::vector<QString> messages;
    };
    std::vector<Case> cases;
    {
        DxfText t;
        t.Header("AC1009").Section("BLOCKS");
        Piece(t, "FRONT", "Front");
        Piece(t, "BACK", "Back").EndSection();
        cases.push_back({"R12 blocks with inserts", AamaEntities(t, {"FRONT", "BACK"}).str(),
                         {{"Front", 4, 2, 1}, {"Back", 4, 2, 1}}, 0, {}});
    }
    {
        // Sew line inside the cut line, a line notch, both drill-hole forms.
        DxfText t;
        // The same kind of content in the newer file form, with LWPOLYLINE in place of POLYLINE.
        // The sew line on layer 14 lies 10 inside the cut line on all sides, hence 180 by 280.
        t.Form2000().Header("AC1015").Section("BLOCKS").Block("SLEEVE");
        t.LwPolyline("1", VstTest::Rectangle(0, 0, 200, 300), true);
        t.LwPolyline("14", VstTest::Rectangle(10, 10, 180, 280), true);
        t.LwPolyline("8", {{50, 100}, {150, 100}}, false);
        t.Line("4", 0, 150, 10, 150).Point("13", 100, 200).Circle("13", 60, 200, 3);
        t.Line("7", 100, 50, 100, 250).Text("Piece Name: Sleeve").EndBlock().EndSection();
        // The sew line is the outline; the cut line, the internal line and
        // both holes are base lines besides the boundary as read.
        cases.push_back({"R2000 LWPOLYLINE", AamaEntities(t, {"SLEEVE"}).str(),
                         {{"Sleeve", 4, 5, 1}}, 0, {}});
    }
    {
        // The line end given here must be the one passed to WithBlankedCodes below; with another
        // one the text would not be split into its codes and values.
        DxfText t("\r\n");
        t.Header("AC1009").Section("BLOCKS").Block("YOKE");
        // Written pair by pair so that the coordinates can be given as text with exponents. Code
        // 66 announces that vertices follow, and 70 with the value 1 closes the outline.
        t.Pair(0, "POLYLINE").Pair(8, "1").Pair(66, 1).Pair(70, 1);
        for (const char* xy : {"0.0E+00 0.0E+00", "1.0E+02 0.0E+00", "1.0E+02 5.0E+01",
                               "0.0E+00 5.0E+01"}) {
            // Each number takes 7 characters with a blank after it, so y starts at 8. The corners
            // come out as (0, 0), (100, 0), (100, 50) and (0, 50).
            const std::string s(xy);
            t.Pair(0, "VERTEX").Pair(8, "1").Pair(10, s.substr(0, 7)).Pair(20, s.substr(8));
        }
        t.Pair(0, "SEQEND").Text("Piece Name: Yoke").EndBlock().EndSection();
        cases.push_back({"CRLF, blanks before codes, exponents",
                         WithBlankedCodes(AamaEntities(t, {"YOKE"}).str(), "\r\n"),
                         {{"Yoke", 4, 1, 0}}, 0, {}});
    }
    {
        // This file has no header and so states no version; the name must still be read as UTF-8.
        // The second file names a version whose texts are UTF-8 by definition.
        DxfText t;
        t.Section("BLOCKS");
        Piece(t, "P1", "\xC3\x84rmel links").EndSection();
        DxfText later;
        later.Header("AC1021").Section("BLOCKS");
        Piece(later, "P1", "Kr\xC3\xA4gen").EndSection();
        cases.push_back({"UTF-8 names", AamaEntities(t, {"P1"}).str(),
                         {{"\xC3\x84rmel links", 4, 2, 1}}, 0, {}});
        cases.push_back({"UTF-8 names of release 2007", AamaEntities(later, {"P1"}).str(),
                         {{"Kr\xC3\xA4gen", 4, 2, 1}}, 0, {}});
    }
    {
        // Newer writers put the name in an MTEXT.
        DxfText t;
        t.Form2000().Header("AC1015").Section("BLOCKS").Block("CUFF");
        t.LwPolyline("1", VstTest::Rectangle(0, 0, 200, 80), true);
        // The name is in group 1 of the MTEXT. With neither internal line nor notch in the block,
        // the boundary as read is the only base line.
        t.Pair(0, "MTEXT").Pair(8, "1").Pair(100, "AcDbMText").Pair(10, 20.0).Pair(20, 20.0);
        t.Pair(40, 5.0).Pair(71, 1).Pair(1, "Piece Name: Cuff").EndBlock().EndSection();
        cases.push_back({"MTEXT name", AamaEntities(t, {"CUFF"}).str(), {{"Cuff", 4, 1, 0}}, 0, {}});
    }
    {
        // Two open lines outside any block. They make no pattern but two base lines of the editor,
        // and the user is told why.
        DxfText t;
        t.Section("ENTITIES").Polyline("0", {{0, 0}, {40, 10}, {80, 0}}, false);
        t.Polyline("0", {{0, 50}, {80, 50}}, false).EndSection().End();
        cases.push_back({"plain DXF, no blocks", t.str(), {}, 2,
                         {"This software fully supports for DXF-AAMA format only, however, the "
                          "loaded file is not formatted in DXF-AAMA. Therefore, all lines will be "
                          "loaded as base lines."}});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets an empty document, which is why the undo stack can be compared with
        // exactly 1 at the end of the loop.
        TearDown();
        SetUp();
        const VstTest::DxfTestFile file(c.bytes);
        Import(QFile::decodeName(file.Path()), false);
        std::vector<QString> shown;
        // Takes all messages the recorder holds. The one case that expects a message is last in
        // the list, so its text cannot turn up in another case.
        for (const auto& m : messages.Shown()) shown.push_back(m.text);
        EXPECT_EQ(shown, c.messages);
        // Fatal, since the loop reads both lists by the same index.
        ASSERT_EQ(editor.patterns.size(), c.pieces.size());
        for (size_t i = 0; i < c.pieces.size(); ++i) {
            const Pattern& p = *editor.patterns[i];
            const Expected& e = c.pieces[i];
            EXPECT_EQ(p.name, QString::fromUtf8(e.name));
            EXPECT_EQ(p.Points.size(), e.points) << e.name;
            EXPECT_EQ(p.dummyShapes.size(), e.baseLines) << e.name;
            size_t notches = 0;
            for (const Line* line : p.Lines) notches += line->attachedParameters.size();
            EXPECT_EQ(notches, e.notches) << e.name;
            // Base lines: the dummy kind, their type and their pattern.
            for (const DummyShape2D* d : p.dummyShapes) {
                EXPECT_EQ(d->kind, KindDummyShape2D);
                EXPECT_TRUE(d->dummyType == DummyShape2D::ORDINARY ||
                            d->dummyType == DummyShape2D::PIECE_BOUNDARY);
                // A base line has to point back to the pattern that holds it.
                EXPECT_EQ(d->owner, &p);
            }
        }
        EXPECT_EQ(editor.dummyShapes.size(), c.editorBaseLines);
        // One step also for the plain file, where only base lines were added.
        EXPECT_EQ(editor.undoStack.size(), 1u);
    }
}

// The DXF export through the main frame: written beside its target, the
// repeated name given to its pattern as one undo step, the file name shown;
// a write that fails keeps the old file and changes nothing; the file is
// read back as the program's own export.
TEST_F(PatternCadImport, DxfExportWritesRenamesAsOneStepAndKeepsTheOldFileOnFailure)
{
    VstTest::KeptVersionInfo kept;
    FillStartupVersionInfo(VersionInfo::Instance());
    QTemporaryDir dir;
    const QString path = dir.filePath("shirt.dxf");

    // Nothing to write: no file.
    EXPECT_FALSE(frame.ExportDxfFile(path, false));
    // Refusing an empty garment must not leave an empty file behind.
    EXPECT_FALSE(QFileInfo::exists(path));

    MakeGarment(false);
    Pattern* first = editor.patterns[0];
    Pattern* second = editor.patterns[1];
    first->name = second->name = "Front";
    // The first pattern keeps the name and the later one gets its own id added: with the id 12 it
    // would be Front_12.
    const QString unique = "Front_" + QString::number(second->GetId());
    {
        // The block closes the file, and so writes it out, before the export gets to see it.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old bytes");
    }
    const size_t records = editor.undoStack.size();

    // A full disk: the old file stays, no name changes, no step.
    {
        // Limits written files to 64 bytes, which the export exceeds. The limit holds only inside
        // this block, so the checks and the second export work without it.
        VstTest::FileSizeLimit full(64);
        // Without an active limit the export would succeed and the test would prove nothing about
        // a failed write.
        ASSERT_TRUE(full.Active());
        EXPECT_FALSE(frame.ExportDxfFile(path, false));
    }
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), "old bytes");
    }
    // No half-written file may remain beside the target either.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"shirt.dxf"});
    // The new name may reach the pattern only when the file has been written, or the document
    // would change through an export that failed.
    EXPECT_EQ(second->name, "Front");
    EXPECT_EQ(editor.undoStack.size(), records);
    EXPECT_TRUE(frame.fileNames.empty());

    const int refreshes = frame.sceneTreeRefreshes;
    // The same path again, now without the limit. Success replaces the old file, shows its name
    // without the folder and refreshes the scene tree once.
    ASSERT_TRUE(frame.ExportDxfFile(path, true));
    EXPECT_EQ(frame.fileNames, std::vector<QString>{"shirt.dxf"});
    EXPECT_EQ(frame.sceneTreeRefreshes, refreshes + 1);
    EXPECT_EQ(second->name, unique);
    EXPECT_EQ(first->name, "Front");
    // The rename is the only step recorded; a single Undo below takes it back.
    ASSERT_EQ(editor.undoStack.size(), records + 1);
    EXPECT_NE(editor.currentUndoIndex, editor.savedUndoIndex) << "the garment is modified";
    editor.Undo();
    EXPECT_EQ(second->name, "Front");
    editor.Redo();
    EXPECT_EQ(second->name, unique);

    // Read back: the outlines on layer 14 as the cut line, both pieces, the
    // second under its new name.
    const VstTest::BuiltDxf built(
        [&] {
            // The lambda returns a value, and GoogleTest's fatal assertions work only in functions
            // returning void, hence EXPECT here.
            QFile f(path);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            return f.readAll().toStdString();
        }());
    ASSERT_TRUE(built.loaded);
    EXPECT_TRUE(built.builder.IsOwnExport());
    ASSERT_EQ(built.Pieces().size(), 2u);
    EXPECT_EQ(built.Pieces()[0].name, "Front");
    EXPECT_EQ(built.Pieces()[1].name, unique);
    EXPECT_EQ(built.Pieces()[1].outline.points.size(), 4u);
}

namespace {

// Three pieces placed apart, in the own-export-free form of a drafting
// program; `front`, `back` and the rest as the refresh cases change them.
std::string ThreePieceFile(const std::string& frontName, double frontWidth, bool backTriangle,
                           bool withSleeve, bool withCollar)
{
    // Front stands at 0, Back at 400, Sleeve at 800 and Collar at 1200. The positions are fixed,
    // so leaving a piece out does not shift the others.
    DxfText t;
    t.Header("AC1009").Section("BLOCKS").Block("B1");
    t.Polyline("1", VstTest::Rectangle(0, 0, frontWidth, 300), true);
    t.Point("4", 50, 0).Text("Piece Name: " + frontName).EndBlock();
    t.Block("B2");
    // The triangle has three lines instead of four. A refresh with it drops the pattern's Lines[3]
    // and keeps Lines[0], which decides which seams survive.
    if (backTriangle)
        t.Polyline("1", {{0, 0}, {180, 0}, {90, 280}}, true);
    else
        t.Polyline("1", VstTest::Rectangle(0, 0, 180, 280), true);
    t.Text("Piece Name: Back").EndBlock();
    if (withSleeve)
        t.Block("B3").Polyline("1", VstTest::Rectangle(0, 0, 100, 200), true).Text("Piece Name: Sleeve").EndBlock();
    if (withCollar)
        t.Block("B4").Polyline("1", VstTest::Rectangle(0, 0, 80, 40), true).Text("Piece Name: Collar").EndBlock();
    t.EndSection().Section("ENTITIES").Insert("B1", 0, 0).Insert("B2", 400, 0);
    // The same flags decide on the block and on its INSERT, so no INSERT names a block that is not
    // there.
    if (withSleeve) t.Insert("B3", 800, 0);
    if (withCollar) t.Insert("B4", 1200, 0);
    return t.EndSection().End().str();
}

// Each pattern's outline in world positions, its matrix and its notches.
struct Placed {
    std::vector<Vector2> points;
    Matrix3 matrix;
    size_t notches = 0;
    bool operator==(const Placed& o) const
    {
        // The floats are compared exactly, without a tolerance: undo has to restore the stored
        // values and not compute them again. The sizes are compared first, so the loop can index
        // both lists.
        if (points.size() != o.points.size() || !(matrix == o.matrix) || notches != o.notches)
            return false;
        for (size_t i = 0; i < points.size(); ++i)
            if (points[i].x != o.points[i].x || points[i].y != o.points[i].y) return false;
        return true;
    }
};

Placed PlacedOf(const Pattern& p)
{
    // Points are taken through the world matrix and the pattern's own matrix is kept as well, so a
    // change of one that is made up for in the other is still noticed.
    Placed placed;
    const Matrix3 world = p.GetWorldMatrix();
    for (const Point* point : p.Points) placed.points.push_back(TransformPoint2D(world, point->position));
    placed.matrix = p.matrix;
    for (const Line* line : p.Lines) placed.notches += line->attachedParameters.size();
    return placed;
}

Vector2 BoxSize(Pattern& p)
{
    // The stored box may be out of date after a refresh or an undo, so it is computed before it is
    // read. This is why the pattern is not const.
    p.UpdateBoundingBox(false);
    return p.Box.Max - p.Box.Min;
}

} // namespace

// The refresh from a DXF file read again: pieces matched by name in another
// letter case update their patterns in place (the same objects with their
// fabrics, where they stood), a new piece becomes a pattern, a pattern the
// file leaves out stays; a seam on a line the refresh dropped leaves, one on
// a kept line stays; one undo step gives all of it back and redo repeats it.
TEST_F(PatternCadImport, DxfRefreshUpdatesMatchedPatternsAsOneStep)
{
    const VstTest::DxfTestFile source(ThreePieceFile("Front", 200, false, true, false));
    Import(QFile::decodeName(source.Path()), false);
    ASSERT_EQ(editor.patterns.size(), 3u);
    Pattern* front = editor.patterns[0];
    Pattern* back = editor.patterns[1];
    Pattern* sleeve = editor.patterns[2];
    ASSERT_EQ(front->name, "Front");
    for (Pattern* p : {front, back, sleeve}) p->SetFabric(fabric);
    // Moved after the import: the refresh keeps the place.
    front->matrix[6] += 30.0f;
    // The matrix was changed directly, so the pattern's geometry has to be brought up to date
    // before anything is measured.
    front->UpdateGeometry(true);

    const Vector3 red(1, 0, 0);
    auto* lost = new SeamLinePair;
    // This seam needs Lines[3] of the back, which disappears when the back becomes a triangle.
    lost->firstLine.SetWithColor(front, red, front->Lines[1], front->Lines[1], 0.0f, 1.0f, true);
    lost->secondLine.SetWithColor(back, red, back->Lines[3], back->Lines[3], 1.0f, 0.0f, false);
    auto* kept = new SeamLinePair;
    // This one uses Lines[0] of the back, which the triangle still has, and the sleeve, which the
    // changed file leaves out. It has to survive although the outline of the back is replaced.
    kept->firstLine.SetWithColor(back, red, back->Lines[0], back->Lines[0], 0.0f, 1.0f, true);
    kept->secondLine.SetWithColor(sleeve, red, sleeve->Lines[2], sleeve->Lines[2], 1.0f, 0.0f, false);
    SeamLinePairList pairs;
    pairs.push_back(lost);
    pairs.push_back(kept);
    ASSERT_TRUE(editor.AddSeamLinePairsWithUndo(pairs));

    const Garment garmentBefore = Take();
    std::vector<Placed> placedBefore;
    for (const Pattern* p : editor.patterns) placedBefore.push_back(PlacedOf(*p));
    front->UpdateBoundingBox(true);
    // The front grows from 200 to 220 wide, and it has to do so about this centre, by 10 on each
    // side, and not from a corner.
    const Vector2 frontCentre = front->Box.Centre();
    const size_t records = editor.undoStack.size();

    // Against the first file: the front is named in capitals and is wider, the back is a triangle,
    // the sleeve is gone and a collar is new.
    const VstTest::DxfTestFile changed(ThreePieceFile("FRONT", 220, true, false, true));
    // The question is asked inside the refresh, so its answer has to be ready before the call.
    messages.Answer("YES");
    ASSERT_TRUE(editor.RefreshFromDxf(QFile::decodeName(changed.Path())));
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text,
              "All seam lines will be deleted because this DXF file is not compatible. Do you "
              "want to proceed?");
    EXPECT_EQ(editor.undoStack.size(), records + 1);

    // Run after the refresh and again after redo. It compares with the pointers taken before the
    // refresh, so both times the patterns must be the same objects.
    const auto expectRefreshed = [&] {
        ASSERT_EQ(editor.patterns.size(), 4u);
        EXPECT_EQ(editor.patterns[0], front);
        EXPECT_EQ(editor.patterns[1], back);
        EXPECT_EQ(editor.patterns[2], sleeve);
        EXPECT_EQ(editor.patterns[3]->name, "Collar");
        EXPECT_EQ(front->GetFabric(), fabric);
        EXPECT_EQ(front->name, "Front") << "the name stays the pattern's";
        EXPECT_NEAR(BoxSize(*front).x, 220.0f, 1e-3f);
        front->UpdateBoundingBox(true);
        EXPECT_NEAR(front->Box.Centre().x, frontCentre.x, 1e-3f);
        EXPECT_NEAR(front->Box.Centre().y, frontCentre.y, 1e-3f);
        EXPECT_EQ(PlacedOf(*front).notches, 1u);
        EXPECT_EQ(back->Lines.size(), 3u);
        // The file no longer lists the sleeve, so not even its matrix may differ.
        EXPECT_TRUE(PlacedOf(*sleeve) == placedBefore[2]);
        ASSERT_EQ(editor.seamLinePairs.size(), 1u);
        EXPECT_EQ(editor.seamLinePairs[0], kept);
    };
    expectRefreshed();

    editor.Undo();
    EXPECT_TRUE(Take() == garmentBefore);
    ASSERT_EQ(editor.patterns.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(PlacedOf(*editor.patterns[i]) == placedBefore[i]) << i;
    EXPECT_EQ(back->Lines.size(), 4u);
    // The seam that was dropped is read again through the old pointer, so the undo step has to
    // keep it alive. It must refer to the line the back holds now, not to a leftover one.
    EXPECT_EQ(lost->secondLine.StartLine, back->Lines[3]);

    editor.Redo();
    expectRefreshed();
}

// A file that lists a piece twice under one name: the pattern is updated
// once, from the first, the second makes no pattern, and the step is undone
// exactly.
TEST_F(PatternCadImport, DxfRefreshOfAPieceListedTwiceUpdatesItOnce)
{
    const VstTest::DxfTestFile source(ThreePieceFile("Front", 200, false, true, false));
    Import(QFile::decodeName(source.Path()), false);
    ASSERT_EQ(editor.patterns.size(), 3u);
    const Garment garmentBefore = Take();
    std::vector<Placed> placedBefore;
    for (const Pattern* p : editor.patterns) placedBefore.push_back(PlacedOf(*p));

    DxfText t;
    t.Header("AC1009").Section("BLOCKS");
    // The widths 260 and 320 tell which of the two pieces was used. The second name is in
    // capitals, so a repeat has to be recognised whatever its letter case.
    t.Block("B1").Polyline("1", VstTest::Rectangle(0, 0, 260, 300), true).Text("Piece Name: Front").EndBlock();
    t.Block("B2").Polyline("1", VstTest::Rectangle(0, 0, 320, 300), true).Text("Piece Name: FRONT").EndBlock();
    t.EndSection().Section("ENTITIES").Insert("B1", 0, 0).Insert("B2", 400, 0);
    const VstTest::DxfTestFile twice(t.EndSection().End().str());
    messages.Answer("YES");
    ASSERT_TRUE(editor.RefreshFromDxf(QFile::decodeName(twice.Path())));
    // Back and sleeve are not in this file and stay, and the second front adds nothing, so there
    // are still three patterns.
    ASSERT_EQ(editor.patterns.size(), 3u);
    EXPECT_NEAR(BoxSize(*editor.patterns[0]).x, 260.0f, 1e-3f);
    std::vector<Placed> placedAfter;
    // Kept so that redo can be compared exactly with the first result, without a tolerance.
    for (const Pattern* p : editor.patterns) placedAfter.push_back(PlacedOf(*p));
    editor.Undo();
    EXPECT_TRUE(Take() == garmentBefore);
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(PlacedOf(*editor.patterns[i]) == placedBefore[i]) << i;
    editor.Redo();
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(PlacedOf(*editor.patterns[i]) == placedAfter[i]) << i;
}

// NO reads nothing; an unreadable file says so after YES and changes
// nothing; of two patterns with the piece's name only the first is updated.
TEST_F(PatternCadImport, DxfRefreshRefusalsAndRepeatedNames)
{
    const VstTest::DxfTestFile source(ThreePieceFile("Front", 200, false, true, false));
    Import(QFile::decodeName(source.Path()), false);
    ASSERT_EQ(editor.patterns.size(), 3u);
    // In lower case, so it equals the piece's name only when the case is ignored. It is set
    // directly and records no undo step.
    editor.patterns[2]->name = "front"; // the sleeve now shares the name
    const Garment garmentBefore = Take();
    std::vector<Placed> placedBefore;
    for (const Pattern* p : editor.patterns) placedBefore.push_back(PlacedOf(*p));
    const size_t records = editor.undoStack.size();
    // A polyline that breaks off where a number should stand: the value of its code 10 is the
    // letter x.
    const VstTest::DxfTestFile damaged("  0\nSECTION\n  2\nENTITIES\n  0\nPOLYLINE\n  10\nx");

    // The first case names a missing file too, so if the file were opened in spite of the answer
    // NO, the failure message would appear as well.
    struct Case {
        const char* name;
        const char* answer;
        QString path;
        const char* message; // after the question
    } cases[] = {
        {"no", "NO", "/nonexistent/file.dxf", nullptr},
        {"missing", "YES", "/nonexistent/file.dxf", "Failed to Load DXF File."},
        {"damaged", "YES", QFile::decodeName(damaged.Path()), "Failed to Load DXF File."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A recorder for this case alone, so the messages can be counted from zero: the question,
        // and after YES the failure.
        VstTest::ScriptedMessages shown;
        shown.Answer(c.answer);
        EXPECT_FALSE(editor.RefreshFromDxf(c.path));
        ASSERT_EQ(shown.Shown().size(), c.message ? 2u : 1u);
        // Only the start is compared, because the message can go on with the sentence about the
        // support address.
        if (c.message) EXPECT_TRUE(shown.Shown()[1].text.startsWith(c.message));
        EXPECT_EQ(editor.undoStack.size(), records);
        EXPECT_TRUE(Take() == garmentBefore);
        for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(PlacedOf(*editor.patterns[i]) == placedBefore[i]);
    }

    // The same file with a wider front and without the sleeve. Two patterns now answer to the name
    // Front, at index 0 and at index 2, and only the earlier one may become 260 wide.
    const VstTest::DxfTestFile wider(ThreePieceFile("Front", 260, false, false, false));
    messages.Answer("YES");
    ASSERT_TRUE(editor.RefreshFromDxf(QFile::decodeName(wider.Path())));
    EXPECT_NEAR(BoxSize(*editor.patterns[0]).x, 260.0f, 1e-3f);
    EXPECT_TRUE(PlacedOf(*editor.patterns[2]) == placedBefore[2]) << "the second of the name stays";
    EXPECT_EQ(editor.patterns.size(), 3u);
}
