// An open, sewn garment refreshed from its PACX file read again: patterns
// matched by identity stay the same objects, seams on kept lines survive,
// the whole refresh is one undo step, and a file that cannot be read or a
// declined question changes nothing.
#include "PacxText.h"

#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "files/PacxImportPort.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/Point.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/seams/SeamLine.h"
#include "sewing/SeamLinePair.h"
#include "support/DocumentFixture.h"
#include "support/TestSeams.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Sartorine;
using namespace VstTest;

namespace {

// Name, identity, outline size and line identities of each pattern, then
// each pair's two lines as pattern:line identity.
std::string RefreshedGarment(const PatternEditor& editor)
{
    std::string s;
    for (const Pattern* p : editor.patterns) {
        s += p->name.toStdString() + "#" + std::to_string(p->identity.first) + " w" +
             std::to_string(int(std::lround(p->Lines[0]->end->position.x - p->Lines[0]->start->position.x))) +
             " [";
        for (const Line* line : p->Lines) s += std::to_string(line->identity.second) + " ";
        s += "]\n";
    }
    for (const SeamLinePair* pair : editor.seamLinePairs) {
        for (const SeamLine* seam : {&pair->firstLine, &pair->secondLine})
            s += std::to_string(seam->OwnerShape ? seam->OwnerShape->identity.first : -1) + ":" +
                 std::to_string(seam->StartLine ? seam->StartLine->identity.second : -1) + " ";
        s += "\n";
    }
    return s;
}

// A closed square piece of one size with its four lines numbered from firstLine.
std::string SquarePiece(unsigned gid, const std::string& name, double x, double side, unsigned firstLine)
{
    return PacxPatternXml(PacxInstanceXml(gid, name) +
                          PacxBoundaryXml(PacxSquareBody({{"M", PacxSquare(x, 0, side)}}, firstLine)));
}

class PacxRefresh : public Document {
protected:
    void SetUp() override
    {
        Document::SetUp();
        keptPort = SetPacxImportPort(PacxImportPort());
    }

    void TearDown() override
    {
        SetPacxImportPort(keptPort);
        editor.ClearUndoStack();
        for (SeamLinePair* pair : editor.seamLinePairs) {
            if (!pair) continue;
            while (pair->referenceCount > 0) pair->MinusRefer();
            delete pair;
        }
        editor.seamLinePairs.Clear(false);
        for (Pattern* p : gLibrary.patterns) {
            if (!p) continue;
            p->DetachFromParent();
            while (p->referenceCount > 0) p->MinusRefer();
            editor.patterns.Remove(p);
        }
        for (Pattern* p : editor.patterns) {
            if (!p) continue;
            editor.RemoveChild(p);
            while (p->referenceCount > 0) p->MinusRefer();
            delete p;
        }
        editor.patterns.Clear(false);
        editor.patterns.sizeNames.clear();
        Document::TearDown();
    }

    QString WriteText(const std::string& text, const char* name)
    {
        const QString path = dir.filePath(name);
        QFile out(path);
        if (out.open(QIODevice::WriteOnly)) out.write(text.data(), static_cast<qint64>(text.size()));
        return path;
    }

    // The garment imported from a file, then sewn between two lines.
    void Import(const std::string& body)
    {
        const QString path = WriteText(PacxDocument(body), "source.pacx");
        ASSERT_TRUE(editor.ReadGarmentBody(nullptr, 241, false, path, 0.0f, 0.0f, false, 3, false, false, path));
        editor.ClearUndoStack();
    }

    std::pair<Pattern*, Line*> LineOf(int pattern, int line)
    {
        for (Pattern* p : editor.patterns)
            if (p->identity.first == pattern)
                for (Line* l : p->Lines)
                    if (l->identity.second == line) return {p, l};
        return {nullptr, nullptr};
    }

    void Sew(int patternA, int lineA, int patternB, int lineB)
    {
        const auto a = LineOf(patternA, lineA);
        const auto b = LineOf(patternB, lineB);
        ASSERT_TRUE(a.second && b.second);
        auto* pair = new SeamLinePair();
        pair->firstLine.SetUp(a.first, a.second, a.second, 0, 1, true);
        pair->secondLine.SetUp(b.first, b.second, b.second, 0, 1, false);
        editor.seamLinePairs.push_back(pair);
        ++pair->referenceCount;
    }

    ScriptedMessages messages;
    QTemporaryDir dir;
    PacxImportPort keptPort;
};

// Front renamed with one line renumbered, Back unchanged, Sleeve gone from
// the file, Yoke new, and a pattern drawn here beside them.
TEST_F(PacxRefresh, OneStepKeepsMatchedPatternsAndTheSeamsOnTheirLines)
{
    Import(SquarePiece(5, "Front", 0, 100, 11) + SquarePiece(6, "Back", 200, 100, 21) +
           SquarePiece(8, "Sleeve", 400, 100, 31));
    auto* drawn = new Pattern(std::vector<Vector2>{{0, 300}, {50, 300}, {50, 350}, {0, 350}});
    drawn->name = "Drawn";
    editor.patterns.AddPattern(drawn, &editor);
    gLibrary.patterns.push_back(drawn);
    ASSERT_TRUE(drawn->identity.cleared);
    Sew(5, 11, 6, 21); // both lines kept
    Sew(5, 12, 6, 22); // line 12 becomes 15
    Sew(6, 23, 8, 31); // Sleeve leaves
    Pattern* front = editor.patterns[0];
    Pattern* back = editor.patterns[1];
    // Moved since the import: the refresh places it by the file, undo where
    // it was.
    front->matrix[6] += 35.0f;
    front->UpdateGeometry(true);
    const Matrix3 frontPlace = front->matrix;
    const std::string before = RefreshedGarment(editor);

    const QString path = WriteText(
        PacxDocument(PacxPatternXml(PacxInstanceXml(5, "Front 2") +
                                    PacxBoundaryXml(PacxPointListXml("M", PacxSquare(0, 0, 120)) +
                                                    PacxLineXml(11, 0, {0, 1}) + PacxLineXml(15, 0, {1, 2}) +
                                                    PacxLineXml(13, 0, {2, 3}) + PacxLineXml(14, 0, {3, 0}))) +
                     SquarePiece(6, "Back", 200, 100, 21) + SquarePiece(7, "Yoke", 600, 80, 41)),
        "source.pacx");
    ASSERT_TRUE(editor.RefreshFromGarmentFile(path, QString(), path));
    const std::string after = RefreshedGarment(editor);
    EXPECT_EQ(after, "Front 2#5 w120 [11 15 13 14 ]\nBack#6 w100 [21 22 23 24 ]\nDrawn#0 w50 [0 0 0 0 ]\n"
                     "Yoke#7 w80 [41 42 43 44 ]\n5:11 6:21 \n");
    EXPECT_EQ(editor.patterns[0], front);
    EXPECT_EQ(editor.patterns[1], back);
    EXPECT_EQ(editor.patterns[2], drawn);
    EXPECT_TRUE(editor.patterns[3]->IsSelected());
    EXPECT_FALSE(editor.syncFlag);
    ASSERT_EQ(editor.undoStack.size(), 1u);

    const Matrix3 frontRefreshed = front->matrix;
    EXPECT_FALSE(frontRefreshed == frontPlace);

    editor.Undo();
    EXPECT_EQ(RefreshedGarment(editor), before);
    EXPECT_TRUE(front->matrix == frontPlace);
    editor.Redo();
    EXPECT_EQ(RefreshedGarment(editor), after);
    EXPECT_TRUE(front->matrix == frontRefreshed);
}

// A file that lists a pattern twice (a whole "Pattern" repeated, or two
// instances of one identity) updates it once, from its last listing, and a
// new one twice listed comes once: the step that undo takes back exactly.
TEST_F(PacxRefresh, APatternListedTwiceIsTakenOnceFromItsLastListing)
{
    Import(SquarePiece(5, "Front", 0, 100, 11) + SquarePiece(6, "Back", 200, 100, 21));
    Sew(5, 11, 6, 21);
    auto outline = [&] {
        std::string s = RefreshedGarment(editor);
        for (const Pattern* p : editor.patterns)
            for (const Sartorine::Point* q : p->Points)
                s += std::to_string(std::lround(TransformPoint2D(p->GetWorldMatrix(), q->position).x * 10)) + "," +
                     std::to_string(std::lround(TransformPoint2D(p->GetWorldMatrix(), q->position).y * 10)) + " ";
        return s;
    };
    const std::string before = outline();
    const std::string twiceInOne = PacxPatternXml(PacxInstanceXml(6, "Back first") + PacxInstanceXml(6, "Back 2") +
                                                  PacxBoundaryXml(PacxSquareBody({{"M", PacxSquare(200, 0, 90)}}, 21)));
    const QString path = WriteText(
        PacxDocument(SquarePiece(5, "Front first", 0, 150, 11) + SquarePiece(7, "Yoke", 600, 80, 41) +
                     SquarePiece(5, "Front 2", 0, 120, 11) + twiceInOne + SquarePiece(7, "Yoke", 600, 80, 41)),
        "source.pacx");
    ASSERT_TRUE(editor.RefreshFromGarmentFile(path, QString(), path));
    const std::string after = outline();
    EXPECT_EQ(RefreshedGarment(editor), "Front 2#5 w120 [11 12 13 14 ]\nBack 2#6 w90 [21 22 23 24 ]\n"
                                        "Yoke#7 w80 [41 42 43 44 ]\n5:11 6:21 \n");
    ASSERT_EQ(editor.undoStack.size(), 1u);
    editor.Undo();
    EXPECT_EQ(outline(), before);
    editor.Redo();
    EXPECT_EQ(outline(), after);
}

// Without line identities the question comes first: NO leaves the garment
// as it was, YES takes every pair out in the one step.
TEST_F(PacxRefresh, AGarmentWithoutLineIdentitiesAsksBeforeItsSeamsGo)
{
    auto* p = new Pattern(std::vector<Vector2>{{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    p->identity.Set(QString(), 5, 0);
    p->name = "Front";
    editor.patterns.AddPattern(p, &editor);
    gLibrary.patterns.push_back(p);
    auto* pair = new SeamLinePair();
    pair->firstLine.SetUp(p, p->Lines[0], p->Lines[0], 0, 1, true);
    pair->secondLine.SetUp(p, p->Lines[2], p->Lines[2], 0, 1, false);
    editor.seamLinePairs.push_back(pair);
    ++pair->referenceCount;
    const std::string before = RefreshedGarment(editor);
    const QString path = WriteText(PacxDocument(SquarePiece(5, "Front", 0, 100, 11)), "source.pacx");

    messages.Answer("NO");
    EXPECT_FALSE(editor.RefreshFromGarmentFile(path, QString(), path));
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_TRUE(messages.Shown()[0].text.startsWith("All seam lines will be deleted because this Pac file"));
    EXPECT_EQ(messages.Shown()[0].kind, 3);
    EXPECT_EQ(RefreshedGarment(editor), before);
    EXPECT_TRUE(editor.undoStack.empty());

    messages.Answer("YES");
    EXPECT_TRUE(editor.RefreshFromGarmentFile(path, QString(), path));
    EXPECT_EQ(messages.Shown().size(), 2u);
    EXPECT_TRUE(editor.seamLinePairs.empty());
    EXPECT_EQ(editor.patterns[0], p);
    EXPECT_EQ(editor.undoStack.size(), 1u);
    editor.Undo();
    EXPECT_EQ(RefreshedGarment(editor), before);
    editor.Redo();
    EXPECT_TRUE(editor.seamLinePairs.empty());
}

// Files that give nothing refresh nothing; the suffix test ignores case,
// and another suffix takes the AMX branch, which refuses a file that places
// nothing.
TEST_F(PacxRefresh, SourcesThatGiveNothingChangeNothing)
{
    Import(SquarePiece(5, "Front", 0, 100, 11));
    Sew(5, 11, 5, 13);
    const std::string before = RefreshedGarment(editor);
    struct Case {
        const char* name;
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"damaged.pacx", "<Pacx Version=\"2\"><Pattern>", "Failed to load PacX File"},
        {"empty.pacx", "", "Failed to load PacX File"},
        {"noPieces.PACX", PacxDocument(""), "Failed to load PacX File"},
        {"source.amx", "<amx/>", "Failed to Load AMX File."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = WriteText(c.text, c.name);
        EXPECT_FALSE(editor.RefreshFromGarmentFile(path, QString(), path));
        ASSERT_FALSE(messages.Shown().empty());
        EXPECT_TRUE(messages.Shown().back().text.startsWith(c.message))
            << messages.Shown().back().text.toStdString();
        EXPECT_EQ(RefreshedGarment(editor), before);
        EXPECT_TRUE(editor.undoStack.empty());
    }
    // Capitals take the PACX branch too.
    const QString upper = WriteText(PacxDocument(SquarePiece(5, "Front capital", 0, 100, 11)), "again.PACX");
    EXPECT_TRUE(editor.RefreshFromGarmentFile(upper, QString(), upper));
    EXPECT_EQ(editor.patterns[0]->name, "Front capital");
    EXPECT_EQ(editor.seamLinePairs.size(), 1u);
}

} // namespace
