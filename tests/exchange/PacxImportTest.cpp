// PACX files imported into the garment: records turned into outlines, the
// patterns built from them, the editor's import as one step (replacing,
// merging, a graded size chosen, a damaged file refused), the program's own
// file read back, and patterns updated from a file read again.
#include "PacxText.h"

#include "avatar/Arrangement.h"
#include "avatar/Avatar.h"
#include "avatar/AvatarLookup.h"
#include "avatar/Pan.h"
#include "core/XmlTextWriter.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "exchange/PacxFile.h"
#include "files/GarmentFile.h"
#include "files/PacxImportPort.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/Point.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/seams/SeamLine.h"
#include "pattern/shapes/InterchangeShapeRecord.h"
#include "pattern/shapes/ShapeGeometrySnapshot.h"
#include "sewing/SeamLinePair.h"
#include "support/DocumentFixture.h"
#include "support/RecordingFrame.h"
#include "support/TestSeams.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

using namespace Sartorine;
using namespace VstTest;

namespace {

// The garment's pieces as text: name, identity, matrix, outline points and
// line types, inner shapes with their hole flags, notches.
std::string Describe(const Pattern& p)
{
    // Only the first number of the identity goes in here. A line's own number is in the second and
    // is printed per line below, so a piece reads like "Front gid 5".
    std::string s = p.name.toStdString() + " gid " + std::to_string(p.identity.first);
    char buffer[64];
    for (int i = 0; i < 9; ++i) {
        // Adding 0.0 turns a negative zero into a plain zero. Without it a matrix entry could
        // print as "-0" on one side and "0" on the other, and two equal pieces would compare as
        // different text.
        std::snprintf(buffer, sizeof buffer, " %.5g", double(p.matrix[i]) + 0.0);
        s += buffer;
    }
    // Appends to s directly, so the order of the calls is the order of the text: the piece's own
    // outline first, then each inner shape after its header. Each line gives only its start point;
    // its end is the next line's start in a closed outline.
    auto shape = [&](const Shape2D& sh) {
        s += " [";
        for (const Line* line : sh.Lines) {
            // Four significant digits hide the small float error a trip through text leaves, so
            // equal strings mean equal to about that precision. The number after the plus is the
            // count of control points: 0 for a straight side, 2 for a line with two inner points.
            std::snprintf(buffer, sizeof buffer, "%d:%d(%.4g,%.4g)+%zu ", line->identity.second, line->type,
                          double(line->start->position.x) + 0.0, double(line->start->position.y) + 0.0,
                          line->controlPoints.size());
            s += buffer;
        }
        s += "]";
    };
    shape(p);
    for (const Shape2D* inner : p.innerShapes) {
        // The hole flag is part of the text, so an inner shape that comes back with the right
        // outline but as a plain shape still fails the comparison.
        s += " inner " + std::to_string(inner->identity.first) + (inner->IsHole ? " hole" : "");
        shape(*inner);
    }
    for (const Vector2& n : p.notchPoints) {
        std::snprintf(buffer, sizeof buffer, " n(%.4g,%.4g)", double(n.x), double(n.y));
        s += buffer;
    }
    return s;
}

// Ties each test to an editor with an empty import port, a temporary folder and scripted message
// boxes. Tests add pieces or write a file, call Import and compare the editor with what they
// expect; TearDown then takes apart what is left in the global library and the editor.
class PacxImport : public Document {
protected:
    void SetUp() override
    {
        Document::SetUp();
        // The setter hands back the port that was installed, which TearDown puts in again. A test
        // that needs a size choice or an avatar loader installs its own port over this empty one.
        keptPort = SetPacxImportPort(PacxImportPort());
    }

    void TearDown() override
    {
        // Ports set by the tests hold lambdas that capture the test's locals by reference, so they
        // must not stay installed once the test body has ended.
        SetPacxImportPort(keptPort);
        // The undo records go before the pieces do, since a record can still refer to a piece that
        // is no longer in the garment, as the replaced square in the undo tests shows.
        editor.ClearUndoStack();
        // Pieces known to the library are detached, released and taken out of the editor's list,
        // but not deleted here. Taking them out matters: the next loop deletes whatever is still
        // in that list, and the same piece must not be freed twice.
        for (Pattern* p : gLibrary.patterns) {
            if (!p) continue;
            p->DetachFromParent();
            while (p->referenceCount > 0) p->MinusRefer();
            editor.patterns.Remove(p);
        }
        // What remains is held by the editor alone, so this loop deletes it. The references are
        // dropped first so that nothing counts as a holder when the delete runs.
        for (Pattern* p : editor.patterns) {
            if (!p) continue;
            editor.RemoveChild(p);
            while (p->referenceCount > 0) p->MinusRefer();
            delete p;
        }
        // The list still has the pointers that were just deleted, so it is emptied with false,
        // which leaves the elements alone. The size names are cleared separately so they don't
        // reach the next test.
        editor.patterns.Clear(false);
        editor.patterns.sizeNames.clear();
        Document::TearDown();
    }

    QString WriteText(const std::string& text, const char* name = "garment.pacx")
    {
        const QString path = dir.filePath(name);
        QFile out(path);
        // The file is opened without text mode, so the bytes land on disk exactly as the test
        // built them. A second call with the same name overwrites the first file. If opening fails
        // the path is still returned, and the import that follows is what reports it.
        if (out.open(QIODevice::WriteOnly)) out.write(text.data(), static_cast<qint64>(text.size()));
        return path;
    }

    bool Import(const QString& path, bool merge, bool askSize = false)
    {
        // The path is passed twice and the other arguments are fixed; a test varies only whether
        // the file replaces or joins the garment and whether the user is asked for a size.
        return editor.ReadGarmentBody(nullptr, 241, merge, path, 0.0f, 0.0f, false, 3, false, askSize,
                                      path);
    }

    // Builds a square with its lower left corner at (x, 0) and its corners in counterclockwise
    // order. The piece is entered in the editor and the library, and TearDown relies on both
    // entries.
    Pattern* AddSquare(float x, float size, int gid)
    {
        auto* p = new Pattern(std::vector<Vector2>{{x, 0}, {x + size, 0}, {x + size, size}, {x, size}});
        p->identity.Set(QString(), gid, 0);
        p->name = "Square";
        // Line numbers come from the piece's number so that they differ between pieces: gid 5
        // gives 501 to 504, gid 6 gives 601 to 604.
        int line = 100 * gid;
        for (Line* l : p->Lines) l->identity.Set(QString(), 0, ++line);
        editor.patterns.AddPattern(p, &editor);
        // The store deletes it once nothing holds it, as it does imported ones.
        gLibrary.patterns.push_back(p);
        return p;
    }

    // Puts the pieces, the undo stack's size and position and the sync flag into one string, so a
    // test can show that nothing changed with a single comparison. The size names and the current
    // size are not in it; tests that care about them check them directly.
    std::string State()
    {
        std::string s;
        for (const Pattern* p : editor.patterns) s += Describe(*p) + "\n";
        return s + "undo " + std::to_string(editor.undoStack.size()) + "/" +
               std::to_string(editor.currentUndoIndex) + " sync " + std::to_string(editor.syncFlag);
    }

    ScriptedMessages messages;
    QTemporaryDir dir;
    PacxImportPort keptPort;
};

// Two pieces with three sizes each. Back is 90, 100 and 110 wide and Sleeve 50, 60 and 70, so a
// width alone tells which piece and which size is in use. M is the file's own size, index 1 when
// the user isn't asked.
std::string GradedSquares()
{
    std::vector<std::pair<std::string, PacxXY>> sizes;
    const char* names[] = {"S", "M", "L"};
    for (int i = 0; i < 3; ++i) sizes.emplace_back(names[i], PacxSquare(0, 0, 90 + 10.0 * i));
    return PacxDocument(PacxPatternXml(PacxInstanceXml(7, "Back") + PacxBoundaryXml(PacxSquareBody(sizes))) +
                            PacxPatternXml(PacxInstanceXml(8, "Sleeve", 300) +
                                           PacxBoundaryXml(PacxSquareBody({{"S", PacxSquare(0, 0, 50)},
                                                                           {"M", PacxSquare(0, 0, 60)},
                                                                           {"L", PacxSquare(0, 0, 70)}},
                                                                          21))),
                        "2", "M");
}

} // namespace

// Lines in chain order become one outline: shared ends once, inner points
// coded by the line's curve type, one identity per line, sizes per point.
TEST(PacxOutline, LineChainsBecomeOneOutlineWithCodesAndSizes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("chain.pacx");
    // The four boundary lines name 2 + 4 + 3 + 2 = 11 points, and each shares its last one with
    // the next line's first. Counting the four shared points once leaves 7.
    const std::string text = PacxDocument(PacxPatternXml(
        PacxInstanceXml(5, "Front") +
        PacxBoundaryXml(PacxPointListXml("S", {{0, 0}, {100, 0}, {110, 30}, {110, 70}, {100, 100}, {50, 120}, {0, 100}}) +
                        PacxPointListXml("M", {{0, 0}, {200, 0}, {210, 30}, {210, 70}, {200, 100}, {50, 220}, {0, 200}}) +
                        PacxLineXml(11, 0, {0, 1}) + PacxLineXml(12, 3, {1, 2, 3, 4}) +
                        PacxLineXml(13, 1, {4, 5, 6}) + PacxLineXml(14, 0, {6, 0})) +
        PacxInternalXml(10, PacxPointListXml("S", {{30, 30}, {60, 40}, {50, 60}, {70, 70}, {90, 90}}) +
                                PacxLineXml(41, 3, {0, 1, 2, 3}) + PacxLineXml(42, 0, {3, 4}), "false")),
        "2", "S");
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text.data(), static_cast<qint64>(text.size()));
    // Closing flushes the text to disk; the reader opens the same path by name and could otherwise
    // find it incomplete.
    out.close();
    ScriptedMessages messages;
    // No editor is given: reading a file and turning it into records needs no garment, so this
    // test runs without the fixture.
    PacxFile file(nullptr, false);
    ASSERT_TRUE(file.Read(path, path));
    const std::vector<InterchangePatternRecord> pieces = file.ToInterchangeRecords();
    ASSERT_EQ(pieces.size(), 1u);
    const InterchangeOutline& o = pieces[0].outline;
    EXPECT_TRUE(o.closed);
    ASSERT_EQ(o.positions.size(), 7u);
    EXPECT_EQ(o.codes, (std::vector<int>{0, 0, 3, 3, 0, 1, 0}));
    ASSERT_EQ(o.lineIdentities.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(o.lineIdentities[size_t(i)].second, 11 + i);
    ASSERT_EQ(o.sizePositions.size(), 7u);
    // The first index is the point and the second the size in file order. Point 5 is (50, 120) in
    // S and (50, 220) in M, so index 1 must give the M value although S is the file's own size.
    EXPECT_EQ(o.sizePositions[5][1], Vector2(50, 220));

    // An open internal line keeps its last point.
    ASSERT_EQ(pieces[0].innerShapes.size(), 1u);
    // The two lines name 4 + 2 = 6 points and share one, which leaves 5. In a closed chain the
    // final point would be the first one again and be dropped; here it has to stay.
    const InterchangeOutline& open = pieces[0].innerShapes[0].outline;
    EXPECT_FALSE(open.closed);
    EXPECT_EQ(open.codes, (std::vector<int>{0, 3, 3, 0, 0}));
    EXPECT_EQ(open.lineIdentities.size(), 2u);
    EXPECT_EQ(open.positions.back(), Vector2(90, 90));
}

TEST(PacxOutline, PatternsPerRowOfATurnedImport)
{
    // The result does not simply grow with the number of pieces: when turned, 4 pieces give 3 per
    // row but 6 give 1. The same 12 pieces give 3 turned and 5 unturned. A changed formula should
    // be checked against each row, not just the large ones.
    const struct {
        size_t n;
        bool rotated;
        int perRow;
    } cases[] = {{12, true, 3}, {4, true, 3}, {12, false, 5}, {6, true, 1}, {1, true, 1}, {40, true, 10}};
    for (const auto& c : cases) EXPECT_EQ(PacxFile::PatternsPerRow(c.n, c.rotated), c.perRow) << c.n;
}

// The program's own file read back: every field the format holds.
TEST_F(PacxImport, AWrittenGarmentReadsBackWithItsFields)
{
    Pattern* front = AddSquare(0, 100, 5);
    front->name = "Front";
    // Two notches, each stored as two neighbouring points: one on the side of the square and one 5
    // units inside it. Their order in the list therefore matters.
    front->notchPoints = {{50, 0}, {50, 5}, {0, 40}, {5, 40}};
    auto* hole = new Shape2D(std::vector<Vector2>{{20, 20}, {40, 20}, {40, 40}, {20, 40}}, nullptr, true, true, false);
    hole->identity.Set(QString(), 9, 0);
    front->innerShapes.push_back(hole);
    // The hole stands in two lists, the one that is drawn and described and the one that owns it.
    // Only the owning list is told to delete its elements, so the shape is freed once.
    front->ownedInnerShapes.push_back(hole);
    front->ownedInnerShapes.ownsElements = true;
    front->AddChild(hole);
    // A Bézier line on the second piece.
    auto* back = new Pattern(std::vector<Vector2>{{0, 0}, {100, 0}, {110, 30}, {110, 70}, {100, 100}, {0, 100}},
                             std::vector<int>{0, 0, 3, 3, 0, 0});
    back->identity.Set(QString(), 6, 0);
    back->name = "Back";
    // Entry 6 moves the piece 300 along x, and the -1 set next flips its x axis. A local x of 110
    // lands at 300 - 110 = 190, clear of the front piece, which ends at 100.
    back->matrix[6] = 300;
    back->matrix[0] = -1; // a mirrored twin's placement
    editor.patterns.AddPattern(back, &editor);
    gLibrary.patterns.push_back(back);
    for (Pattern* p : editor.patterns) p->UpdateAll();
    // Taken after UpdateAll, so whatever that call recomputes is already in both the text and the
    // file written below.
    const std::string written = State();

    const QString path = dir.filePath("own.pacx");
    ASSERT_TRUE(PacxFile(&editor, false).Write(path));
    ASSERT_TRUE(Import(path, false));
    // The streamed part runs only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(messages.Shown().empty()) << messages.Shown().front().text.toStdString();
    ASSERT_EQ(editor.patterns.size(), 2u);
    // GIDs are renumbered on writing: compare what survives a write.
    std::string read = State();
    // The import adds an undo record, so the tail of the text differs by design. Cutting at the
    // last "undo" leaves only the pieces to compare.
    auto body = [](const std::string& s) { return s.substr(0, s.rfind("undo")); };
    EXPECT_EQ(body(read), body(written));
    // The import stamps each line with the path of the file it came from. A later update finds
    // lines again by identity, and this text is part of it.
    for (const Pattern* p : editor.patterns)
        for (const Line* l : p->Lines) EXPECT_EQ(l->identity.GetText(), path);
}

namespace {

// The lookup is a plain function passed by address and can't capture a test's local avatar, so it
// reaches it through this pointer. Null means there is no current avatar.
Avatar* gReadBackAvatar = nullptr;
Avatar* ReadBackAvatar() { return gReadBackAvatar; }

// Two bodies are compared through the same writer the export uses, so only measures that really
// reach the file count.
QString AvatarText(const Avatar& avatar)
{
    QByteArray text;
    XmlTextWriter writer(&text);
    avatar.WritePacxAvatar(writer, "woman_west");
    return QString::fromUtf8(text);
}

// The document's volumes, arrangement points, avatar and its file as they
// were, whatever the test's end.
struct KeptAvatarWorld {
    // The counts are taken when the object is made, so it has to be created before a test adds
    // volumes or points. The destructor then trims both lists back to these lengths.
    size_t pans = gLibrary.pans.size();
    size_t points = gLibrary.arrangements.size();
    QString avatarPath = gLibrary.avatarFile.path;
    // Creating the object also installs the test's lookup and keeps the one it replaced.
    AvatarLookup lookup = SetCurrentAvatarLookup(&ReadBackAvatar);
    ~KeptAvatarWorld()
    {
        SetCurrentAvatarLookup(lookup);
        gReadBackAvatar = nullptr;
        gLibrary.avatarFile.path = avatarPath;
        while (gLibrary.pans.size() > pans) gLibrary.pans.erase(gLibrary.pans.end() - 1);
        while (gLibrary.arrangements.size() > points) gLibrary.arrangements.erase(gLibrary.arrangements.end() - 1);
    }
};

} // namespace

// The rest of what the format holds, read back through the program's writer
// and the import: the sizes of graded pieces, the placement on a named and
// on an unknown arrangement point, the avatar's name and measures.
TEST_F(PacxImport, AWrittenGarmentReadsBackItsSizesPlacementAndAvatar)
{
    // These three are declared before the guard below and so outlive it. The guard takes their
    // addresses out of the library and the lookup first, and only then are the objects destroyed.
    Pan torso;
    Arrangement side;
    Avatar source;
    const KeptAvatarWorld kept;
    torso.name = "Torso";
    torso.radiusX = torso.radiusY = 50;
    torso.height = 1000;
    torso.RebuildOutline();
    torso.SetLocalMatrix(Matrix4::Translation(Vector3(10, 900, -20)));
    gLibrary.pans.push_back(&torso);
    side.name = "Side";
    // The point finds its volume by name, so this has to match the name given to the torso above.
    side.boundingVolumeName = "Torso";
    side.positionX = 0.1f;
    side.positionY = 0.2f;
    gLibrary.arrangements.push_back(&side);
    source.currentBody.lengthValues.resize(Body::LengthCount);
    source.currentBody.fatnessValues.resize(Body::FatnessCount);
    // Each measure gets its own value, 1000.5, 1010.5 and so on for lengths and 200, 201 and so on
    // for girths. Two measures swapped in the file would show; equal values would hide it.
    for (size_t i = 0; i < source.currentBody.lengthValues.size(); ++i)
        source.currentBody.lengthValues[i] = 1000.0f + 10.0f * float(i) + 0.5f;
    for (size_t i = 0; i < source.currentBody.fatnessValues.size(); ++i)
        source.currentBody.fatnessValues[i] = 200.0f + float(i);
    gReadBackAvatar = &source;
    // The avatar's name in the file comes from this path: the check further down expects
    // "woman_west", without the ending that starts at "_V0".
    gLibrary.avatarFile.path = dir.filePath("woman_west_V0_2_7.avt");

    // One piece sits on the point registered above, the other names a point that doesn't exist.
    // Both must come back with the same values, so an unknown name may not reset the placement.
    // The flags and signs differ so that mixed up fields are noticed.
    struct Placement {
        const char* name;
        int type;
        bool upDown, leftRight;
        float x, y, orientation, offset;
    } placements[] = {{"Side", 0, true, false, 0.15f, 0.3f, 20.0f, 6.0f},
                      {"Nowhere", 1, false, true, 0.0f, 0.0f, -30.0f, 2.0f}};
    const float scales[] = {0.9f, 1.0f, 1.2f};
    for (int i = 0; i < 2; ++i) {
        Pattern* p = AddSquare(300.0f * float(i), 100, 5 + i);
        const Placement& c = placements[i];
        p->arrangement.name = c.name;
        p->arrangement.type = c.type;
        p->arrangement.upDownReverse = c.upDown;
        p->arrangement.leftRightReverse = c.leftRight;
        p->arrangement.positionX = c.x;
        p->arrangement.positionY = c.y;
        p->arrangement.orientation = c.orientation;
        p->arrangement.offset = c.offset;
        for (Point* q : p->Points) {
            const Vector2 at = q->position;
            q->sizePositions.clear();
            // The second piece is also shifted by 1 in each size. Its corner at x 300 becomes 271,
            // 301 and 361, so positions that were merely scaled again on reading would not match.
            for (float k : scales) q->sizePositions.push_back(Vector2(at.x * k + float(i), at.y * k));
            // A point's position has to equal its entry for the current size, which is set to 1,
            // M, after this loop.
            q->position = q->sizePositions[1];
        }
    }
    editor.patterns.sizeNames = {"S", "M", "L"};
    editor.patterns.currentSize = 1;
    // Indexed by piece, then point, then size. The positions are copied because the import puts
    // new pieces in the place of these.
    std::vector<std::vector<std::vector<Vector2>>> written;
    for (Pattern* p : editor.patterns) {
        p->UpdateAll();
        written.emplace_back();
        for (const Point* q : p->Points) written.back().push_back(q->sizePositions);
    }
    const QString path = dir.filePath("own.pacx");
    ASSERT_TRUE(PacxFile(&editor, false).Write(path));

    // The avatar: the measures applied to another body give the written ones.
    {
        PacxFile file(nullptr, false);
        ASSERT_TRUE(file.Read(path, path));
        EXPECT_EQ(file.GetAvatar().name, "woman_west");
        Avatar target;
        // Starting from a copy gives the target the same number of measures. The shifts of 7 and 3
        // then make each one wrong, so a measure the file fails to bring back stays wrong and
        // shows in the text.
        target.currentBody = source.currentBody;
        for (float& v : target.currentBody.lengthValues) v += 7.0f;
        for (float& v : target.currentBody.fatnessValues) v += 3.0f;
        target.ApplyPacxAvatarValues(file.GetAvatar().measures);
        EXPECT_EQ(AvatarText(target), AvatarText(source));
    }

    ASSERT_TRUE(Import(path, false));
    EXPECT_EQ(editor.patterns.sizeNames, (std::vector<QString>{"S", "M", "L"}));
    EXPECT_EQ(editor.patterns.currentSize, 1);
    ASSERT_EQ(editor.patterns.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const Pattern& p = *editor.patterns[i];
        ASSERT_EQ(p.Points.size(), written[i].size());
        for (size_t k = 0; k < p.Points.size(); ++k) {
            ASSERT_EQ(p.Points[k]->sizePositions.size(), 3u);
            for (size_t s = 0; s < 3; ++s) {
                // The coordinates went through decimal text, so they are compared with a small
                // tolerance and not bit for bit.
                EXPECT_NEAR(p.Points[k]->sizePositions[s].x, written[i][k][s].x, 1e-3f) << k << " " << s;
                EXPECT_NEAR(p.Points[k]->sizePositions[s].y, written[i][k][s].y, 1e-3f) << k << " " << s;
            }
        }
        const Placement& c = placements[i];
        const Arrangement& a = p.arrangement;
        EXPECT_EQ(a.name, c.name);
        EXPECT_EQ(a.type, c.type);
        EXPECT_EQ(a.upDownReverse, c.upDown);
        EXPECT_EQ(a.leftRightReverse, c.leftRight);
        EXPECT_NEAR(a.positionX, c.x, 1e-5f);
        EXPECT_NEAR(a.positionY, c.y, 1e-5f);
        EXPECT_NEAR(a.orientation, c.orientation, 1e-4f);
        EXPECT_NEAR(a.offset, c.offset, 1e-4f);
    }
    // Switching to L must move the live points, not just the stored sizes. Point 2 of the first
    // piece is the corner at (100, 100), so its x becomes 120.
    editor.SetCurrentSize(2, false);
    EXPECT_NEAR(editor.patterns[0]->Points[2]->position.x, written[0][2][2].x, 1e-3f);
}

// A file that gives no pattern, a cancelled size choice: nothing changes,
// not the garment, the undo stack nor the sync flag.
TEST_F(PacxImport, RefusedFilesAndACancelledSizeChoiceChangeNothing)
{
    AddSquare(0, 40, 1);
    // Set to true on purpose: an import that clears the flag before it finds the file bad would
    // then change the text.
    editor.syncFlag = true;
    const std::string before = State();
    const struct {
        const char* what;
        std::string text;
        const char* lastMessage;
    } cases[] = {
        {"not XML", "this is no xml", "Failed to load PacX file"},
        {"no Version", PacxDocument(PacxSquarePattern(5, "Front"), ""), "Failed to load PacX file"},
        {"open outline",
         PacxDocument(PacxPatternXml(PacxInstanceXml(5, "Front") +
                                     PacxBoundaryXml(PacxPointListXml("M", PacxSquare(0, 0, 10)) +
                                                     PacxLineXml(11, 0, {0, 1}) + PacxLineXml(12, 0, {1, 2})))),
         "Failed to load PacX file"},
        {"crossing outline",
         PacxDocument(PacxPatternXml(PacxInstanceXml(5, "Front") +
                                     PacxBoundaryXml(PacxPointListXml("M", {{0, 0}, {100, 100}, {100, 0}, {0, 100}}) +
                                                     PacxLineXml(11, 0, {0, 1}) + PacxLineXml(12, 0, {1, 2}) +
                                                     PacxLineXml(13, 0, {2, 3}) + PacxLineXml(14, 0, {3, 0})))),
         "Failed to load PacX file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Replacing and merging are both tried, since a replacing import could drop the open
        // pieces before it knows that the file is bad.
        for (bool merge : {false, true}) {
            // Messages pile up over the whole test, so each import is judged by what was added
            // after this mark.
            const size_t from = messages.Shown().size();
            EXPECT_FALSE(Import(WriteText(c.text), merge));
            ASSERT_GT(messages.Shown().size(), from);
            // More precise messages may come before it, but the general one closes the import.
            EXPECT_EQ(messages.Shown().back().text, c.lastMessage);
            EXPECT_EQ(State(), before);
        }
    }
    // The crossing outline says which instance it was.
    bool named = false;
    for (const ShownMessage& m : messages.Shown())
        named = named || m.text == "Failed to load - Invalid Shape. Pattern/InternalShape GID = 5 Pattern Name : Front";
    EXPECT_TRUE(named);

    PacxImportPort port;
    int asked = 0;
    port.chooseSize = [&](const QStringList& names) {
        ++asked;
        EXPECT_EQ(names, (QStringList{"S", "M", "L"}));
        // A choice left as it is made counts as cancelled; the test further down has to set
        // accepted to go on.
        return PacxSizeChoice();
    };
    SetPacxImportPort(port);
    EXPECT_FALSE(Import(WriteText(GradedSquares()), false, true));
    // The question is asked once for the file, although it holds two graded pieces.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(State(), before);
}

// A replacing import is one step: undo gives the old garment back, redo the
// file's; a merge keeps the open pieces.
TEST_F(PacxImport, ReplacingIsOneUndoableStepAndMergingKeepsTheOpenPieces)
{
    Pattern* kept = AddSquare(0, 40, 1);
    const QString path = WriteText(PacxDocument(PacxSquarePattern(5, "Front") + PacxSquarePattern(6, "Back", 300)));
    // The stack is measured after the square is in, so the check for one more record counts the
    // import alone.
    const size_t records = editor.undoStack.size();
    ASSERT_TRUE(Import(path, false));
    ASSERT_EQ(editor.patterns.size(), 2u);
    EXPECT_EQ(editor.patterns[0]->name, "Front");
    EXPECT_EQ(editor.patterns[1]->identity.first, 6);
    EXPECT_EQ(editor.undoStack.size(), records + 1);
    editor.Undo();
    ASSERT_EQ(editor.patterns.size(), 1u);
    // The same object has to come back, not an equal copy. The undo record must therefore keep the
    // replaced piece alive while it is out of the garment.
    EXPECT_EQ(editor.patterns[0], kept);
    editor.Redo();
    ASSERT_EQ(editor.patterns.size(), 2u);
    EXPECT_EQ(editor.patterns[1]->name, "Back");

    // The same file is read a second time, so names repeat. The open pieces keep places 0 and 1
    // and the new ones follow, which makes place 2 another "Front".
    ASSERT_TRUE(Import(path, true));
    ASSERT_EQ(editor.patterns.size(), 4u);
    EXPECT_EQ(editor.patterns[0]->name, "Front");
    EXPECT_EQ(editor.patterns[2]->name, "Front");
}

// The size names are part of the replacing step: undo gives the garment's
// own back, redo the file's.
TEST_F(PacxImport, UndoOfAReplacingImportGivesTheFormerSizeNamesBack)
{
    AddSquare(0, 40, 1);
    // Two names against the file's three, and a current size of 0 against the file's 1, so each
    // value has to change on import and change back on undo.
    editor.patterns.sizeNames = {"A", "B"};
    editor.patterns.currentSize = 0;
    ASSERT_TRUE(Import(WriteText(GradedSquares()), false));
    const std::vector<QString> file{"S", "M", "L"};
    EXPECT_EQ(editor.patterns.sizeNames, file);
    EXPECT_EQ(editor.patterns.currentSize, 1);
    editor.Undo();
    EXPECT_EQ(editor.patterns.sizeNames, (std::vector<QString>{"A", "B"}));
    EXPECT_EQ(editor.patterns.currentSize, 0);
    editor.Redo();
    EXPECT_EQ(editor.patterns.sizeNames, file);
    EXPECT_EQ(editor.patterns.currentSize, 1);
}

// A link mark names the fold line of a piece drawn as one half: the piece
// comes in opened along it, twice as wide.
TEST_F(PacxImport, ALinkMarkUnfoldsThePieceAlongItsLine)
{
    const std::string piece =
        PacxPatternXml(PacxInstanceXml(5, "Front") + PacxBoundaryXml(PacxSquareBody({{"M", PacxSquare(0, 0, 100)}})) +
                       "<LinkMark LineGID=\"12\"/>\n");
    ASSERT_TRUE(Import(WriteText(PacxDocument(piece)), false));
    ASSERT_EQ(editor.patterns.size(), 1u);
    Pattern* p = editor.patterns[0];
    EXPECT_EQ(p->kind, KindPattern);
    // The extent is taken from line starts alone, which is enough because in a closed outline each
    // corner starts a line. A side of 100 mirrored across a vertical edge must measure 200.
    float low = 1e30f, high = -1e30f;
    for (const Line* line : p->Lines) {
        low = std::min(low, line->start->position.x);
        high = std::max(high, line->start->position.x);
    }
    EXPECT_NEAR(high - low, 200.0f, 1e-3f) << Describe(*p);
    // The unfolding has to go through quietly; a message shown on the way fails the test and is
    // quoted in its output.
    for (const VstTest::ShownMessage& m : messages.Shown()) ADD_FAILURE() << m.text.toStdString();
}

// The chosen size of a graded file gives the points, and switching the size
// afterwards moves them; a turn is applied once.
TEST_F(PacxImport, AChosenSizeAndTurnAndALaterSizeSwitch)
{
    PacxImportPort port;
    port.chooseSize = [](const QStringList&) {
        PacxSizeChoice c;
        c.accepted = true;
        c.size = "L";
        c.rotate = true;
        c.clockwise = true;
        return c;
    };
    SetPacxImportPort(port);
    ASSERT_TRUE(Import(WriteText(GradedSquares()), false, true));
    ASSERT_EQ(editor.patterns.size(), 2u);
    EXPECT_EQ(editor.patterns.sizeNames, (std::vector<QString>{"S", "M", "L"}));
    // L is the third name, so index 2. The file's own size M would have given 1.
    EXPECT_EQ(editor.patterns.currentSize, 2);
    Pattern& back = *editor.patterns[0];
    // Local extents: the turn is the placement's.
    auto width = [](Pattern& p) {
        float lo = 1e9f, hi = -1e9f;
        for (const Point* q : p.Points) {
            lo = std::min(lo, q->position.x);
            hi = std::max(hi, q->position.x);
        }
        return hi - lo;
    };
    EXPECT_NEAR(width(back), 110.0f, 1e-3f);
    // Clockwise once: the x axis goes to -y.
    EXPECT_NEAR(back.matrix[0], 0.0f, 1e-6f);
    // A second turn would bring the first axis to (-1, 0), so these two values show that the turn
    // was made exactly once.
    EXPECT_NEAR(back.matrix[1], -1.0f, 1e-6f);
    // Both pieces must follow the switch to S: Back from 110 to 90 and Sleeve from 70 to 50.
    editor.SetCurrentSize(0, false);
    EXPECT_NEAR(width(back), 90.0f, 1e-3f);
    EXPECT_NEAR(width(*editor.patterns[1]), 50.0f, 1e-3f);
}

// An avatar a file names outside its folder loads only when the user says
// yes; a relative one is the file's folder's.
TEST_F(PacxImport, TheAvatarAFileNamesIsConfinedToItsFolder)
{
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath("body.avt");
    // Opening for writing is enough to create an empty file. Its content doesn't matter, because
    // the loader below only notes the path it is given.
    QFile(outside).open(QIODevice::WriteOnly);
    QFile(dir.filePath("mine.avt")).open(QIODevice::WriteOnly);
    std::vector<QString> loaded;
    PacxImportPort port;
    port.loadAvatar = [&](const QString& p) {
        loaded.push_back(p);
        // Returning false reports that loading failed, so the import has to cope with a refused
        // avatar even after the user said yes.
        return false;
    };
    SetPacxImportPort(port);
    const std::string pieces = PacxSquarePattern(5, "Front");
    for (const bool yes : {false, true}) {
        const size_t from = messages.Shown().size();
        loaded.clear();
        messages.Answer(yes ? "YES" : "NO");
        // The import succeeds with either answer: saying no leaves out the avatar, not the
        // patterns.
        ASSERT_TRUE(Import(WriteText(PacxDocument("<Avatar AvatarName=\"custom\" Path=\"" + outside.toStdString() +
                                                  "\"/>" + pieces)),
                           false));
        EXPECT_EQ(loaded.size(), yes ? 1u : 0u);
        ASSERT_GT(messages.Shown().size(), from);
        EXPECT_TRUE(messages.Shown()[from].text.startsWith("The pattern file asks to load the avatar"));
    }
    const size_t from = messages.Shown().size();
    loaded.clear();
    ASSERT_TRUE(Import(WriteText(PacxDocument("<Avatar AvatarName=\"custom\" Path=\"mine.avt\"/>" + pieces)), false));
    ASSERT_EQ(loaded.size(), 1u);
    // The relative name is resolved against the folder of the pattern file, so the loader receives
    // a full path.
    EXPECT_EQ(loaded[0], QDir::cleanPath(dir.filePath("mine.avt")));
    // The loader refused it: said so, and the patterns came in.
    ASSERT_EQ(messages.Shown().size(), from + 1);
    EXPECT_TRUE(messages.Shown()[from].text.contains("could not be loaded"));
    EXPECT_EQ(editor.patterns.size(), 1u);
}

// An avatar a file names, loaded in the current one's place, brings its own
// arrangement points and volumes: the window rebuilds every tree of its
// browser, not the scene tree alone.
TEST_F(PacxImport, AnAvatarTheFileLoadsIsListedInEveryBrowserTree)
{
    QFile(dir.filePath("mine.avt")).open(QIODevice::WriteOnly);
    PacxImportPort port;
    int loads = 0;
    // Counts the call and then reports success, since the count is above 0 by the time it is
    // compared.
    port.loadAvatar = [&](const QString&) { return ++loads > 0; };
    SetPacxImportPort(port);
    VstTest::RecordingFrame frame;
    MainFrameBase* keptFrame = gLibrary.mainFrame;
    gLibrary.mainFrame = &frame;
    // A failed ASSERT leaves the test early. The guard still puts the old window back, so the
    // library isn't left pointing at a local that is gone.
    const auto restore = qScopeGuard([&] { gLibrary.mainFrame = keptFrame; });
    ASSERT_TRUE(Import(WriteText(PacxDocument("<Avatar AvatarName=\"custom\" Path=\"mine.avt\"/>" +
                                              PacxSquarePattern(5, "Front"))),
                       false));
    EXPECT_EQ(loads, 1);
    // One refresh is expected, and it passes null instead of a particular element.
    EXPECT_EQ(frame.shownInTrees, std::vector<Element*>{nullptr});
}

// Updating from a file read again: a seam follows its line's identity, a
// seam on a line that went is taken out, and no dummy shape stays.
TEST_F(PacxImport, AnUpdateKeepsSeamsOnLinesOfTheSameIdentity)
{
    QTemporaryDir d;
    // Both reads use the same file name. The path is part of a line's identity, so under another
    // name no line would be recognised as the old one. The check inside is EXPECT because ASSERT
    // can't be used in a function that returns a value.
    auto readPieces = [&](const std::string& boundary) {
        const QString path = WriteText(PacxDocument(PacxPatternXml(PacxInstanceXml(5, "Front") + PacxBoundaryXml(boundary))),
                                       "update.pacx");
        PacxFile file(nullptr, false);
        EXPECT_TRUE(file.Read(path, path));
        return file.ToInterchangeRecords();
    };
    const std::vector<InterchangePatternRecord> first = readPieces(PacxSquareBody({{"M", PacxSquare(0, 0, 100)}}));
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(editor.patterns.AddPatternsFromInterchange(first, &editor, 2.0f), 1);
    Pattern& p = *editor.patterns[0];
    // A leftover entry put in by hand, so the check for an empty list at the end proves that the
    // update cleared it.
    p.dummyShapes.push_back(nullptr);
    ASSERT_EQ(p.Lines.size(), 4u);
    auto* kept = new SeamLinePair();
    kept->firstLine.SetUp(&p, p.Lines[0], p.Lines[0], 0, 1, true);
    kept->secondLine.SetUp(&p, p.Lines[2], p.Lines[2], 0, 1, false);
    auto* lost = new SeamLinePair();
    lost->firstLine.SetUp(&p, p.Lines[1], p.Lines[1], 0, 1, true);
    lost->secondLine.SetUp(&p, p.Lines[3], p.Lines[3], 0, 1, false);
    for (SeamLinePair* pair : {kept, lost}) {
        editor.seamLinePairs.push_back(pair);
        // The count is raised by hand to stand for the garment's hold on the pair, and is brought
        // back to 0 before the pairs are deleted.
        ++pair->referenceCount;
    }
    // The file again: line 12 is now 15; the rest keep their identities.
    std::string body = PacxPointListXml("M", PacxSquare(0, 0, 120));
    body += PacxLineXml(11, 0, {0, 1}) + PacxLineXml(15, 0, {1, 2}) + PacxLineXml(13, 0, {2, 3}) +
            PacxLineXml(14, 0, {3, 0});
    const std::vector<InterchangePatternRecord> second = readPieces(body);
    bool changed = false;
    std::vector<ShapeGeometrySnapshot> snapshots;
    ShapeGeometrySnapshot snapshot;
    SeamLinePairList removed;
    // Pairs taken out of the garment are handed over in the last argument and not deleted, so the
    // caller decides when to free them.
    p.UpdateFromInterchangeRecords(second[0], second[0].instances[0], &editor, changed, true, snapshots,
                                   snapshot, 0, &removed);
    EXPECT_TRUE(changed);
    ASSERT_EQ(editor.seamLinePairs.size(), 1u);
    EXPECT_EQ(editor.seamLinePairs[0], kept);
    // The seam must point at the lines the piece has after the update, whether or not these are
    // the same objects as before.
    EXPECT_EQ(kept->firstLine.StartLine, p.Lines[0]);
    EXPECT_EQ(kept->secondLine.EndLine, p.Lines[2]);
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0], lost);
    EXPECT_TRUE(p.dummyShapes.empty());
    // The side grew from 100 to 120, which shows that the kept line took over the new points as
    // well as its identity.
    EXPECT_NEAR(p.Lines[0]->end->position.x - p.Lines[0]->start->position.x, 120.0f, 1e-3f);
    for (SeamLinePair* pair : {kept, lost}) {
        while (pair->referenceCount > 0) pair->MinusRefer();
    }
    // Both lists let go of their pointers without deleting them. The pairs are freed once, by the
    // two deletes that follow.
    editor.seamLinePairs.Clear(false);
    removed.Clear(false);
    delete kept;
    delete lost;
}

// One damaged file does not bury the user in boxes: the first ten refused
// pieces are reported one by one, the rest in one count; nothing comes in.
TEST_F(PacxImport, ManyRefusedPiecesShowTenMessagesThenACount)
{
    // Twelve pieces, two above the limit, with GIDs 100 to 111. Each one has the same crossing
    // outline, so each is refused for the same reason.
    std::string body;
    for (unsigned i = 0; i < 12; ++i)
        body += PacxPatternXml(PacxInstanceXml(100 + i, "Bad") +
                               PacxBoundaryXml(PacxPointListXml("M", {{0, 0}, {100, 100}, {100, 0}, {0, 100}}) +
                                               PacxLineXml(11, 0, {0, 1}) + PacxLineXml(12, 0, {1, 2}) +
                                               PacxLineXml(13, 0, {2, 3}) + PacxLineXml(14, 0, {3, 0})));
    EXPECT_FALSE(Import(WriteText(PacxDocument(body)), false));
    int named = 0;
    for (const ShownMessage& m : messages.Shown()) named += m.text.startsWith("Failed to load - Invalid Shape.");
    EXPECT_EQ(named, 10);
    ASSERT_GE(messages.Shown().size(), 2u);
    // The count stands last but one, as the import still ends with one closing message. It covers
    // the 12 - 10 = 2 pieces that got no box of their own.
    EXPECT_EQ(messages.Shown()[messages.Shown().size() - 2].text, "\u2026 and 2 more problems in this file.");
    EXPECT_TRUE(editor.patterns.empty());
}
