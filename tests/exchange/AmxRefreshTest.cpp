// An open garment imported from an AMX file, refreshed from a newer version
// of that file: the patterns a placement names stay the same objects and
// follow the file, the others go, new placements come, the seams follow the
// sewing section, the arrangement applies, all one undo step; a document
// that cannot be merged changes nothing.
#include "AmxText.h"

#include "avatar/Arrangement.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "core/Matrix3.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/Point.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/seams/SeamLine.h"
#include "sewing/SeamLinePair.h"
#include "support/DocumentFixture.h"
#include "support/LoadedGarment.h"
#include "support/TestSeams.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

using namespace Sartorine;
using namespace VstTest;

namespace {

using Entry = AmxText::Entry;

// The garment's file: Front (11), Back (12) and Sleeve (14), Front with an
// internal line (30) and a hole (33); seams Front-Back (50) and Back-Sleeve
// (53, 55). `front` is the width of Front; `next` makes the newer file:
// Front grown and renamed, the hole gone and a new internal line (60), seam
// 53 gone, 55 moved and turned, a new seam 54 and a new part Yoke (13).
std::string AmxGarmentText(bool next)
{
    AmxText t;
    t.Sized();
    const double width = next ? 240 : 200;
    t.Part(next ? "Front 2" : "Front").Pos(11, 0, 0, 0, 100, 0).SewLines(AmxText::ChainRect(0, 0, width, 100), 20);
    t.Open("internallines", {{"gid", "30"}});
    t.Open("internalline", {{"gid", "31"}}).Line({{20, 20, 1}, {next ? 80.0 : 60.0, 20, 1}}).Close().Close();
    if (!next) {
        t.Open("internallines", {{"gid", "33"}, {"isHole", "true"}});
        int gid = 34;
        for (const auto& side : AmxText::ChainRect(100, 50, 20, 20))
            t.Open("internalline", {{"gid", std::to_string(gid++)}}).Line(side).Close();
        t.Close();
    } else {
        t.Open("internallines", {{"gid", "60"}});
        t.Open("internalline", {{"gid", "61"}}).Line({{30, 70, 1}, {50, 80, 1}}).Close().Close();
    }
    t.Close();
    t.Part("Back").Pos(12, 0, 0, 0, 100, 0).SewLines(AmxText::ChainRect(300, 0, 200, 100), 40).Close();
    t.Part("Sleeve").Pos(14, 0, 0, 0, 100, 0).SewLines(AmxText::ChainRect(600, 0, 150, 80), 70).Close();
    if (next) t.Part("Yoke").Pos(13, 0, 0, 0, 100, 0).SewLines(AmxText::ChainRect(0, 300, 120, 40), 90).Close();
    t.Open("sewing");
    t.Open("seam", {{"gid", "50"}, {"foldAngle", "180"}});
    t.Side(11, 0, 20, 0, 20, 1).Side(12, 0, 40, 0, 40, 1, true).Close();
    if (!next) {
        t.Open("seam", {{"gid", "53"}});
        t.Side(12, 0, 41, 0, 41, 1).Side(14, 0, 71, 0, 71, 1).Close();
    }
    t.Open("seam", {{"gid", "55"}, {"foldAngle", next ? "90" : "180"}});
    t.Side(12, 0, 42, next ? 0.25 : 0, 42, 1).Side(14, 0, 72, 0, 72, 1, next).Close();
    if (next) {
        t.Open("seam", {{"gid", "54"}});
        t.Side(12, 0, 43, 0, 43, 1).Side(14, 0, 73, 0, 73, 1).Close();
    }
    t.Close();
    std::vector<Entry> entries{{"normalPos", 11, "", 50, true}, {"normalPos", 12, "", 50, true},
                               {"normalPos", 14, "", 50, true}};
    if (next) entries.push_back({"normalPos", 13, "", 50, true});
    t.Open("arrangement").Group("all", "", entries).Close();
    return t.str();
}

class AmxRefresh : public Document {
protected:
    void TearDown() override
    {
        ReleaseLoadedGarment(editor, sets);
        for (Arrangement* a : points) gLibrary.arrangements.Remove(a);
        Document::TearDown();
    }

    QString WriteText(const std::string& text, const char* name = "garment.amx")
    {
        const QString path = dir.filePath(name);
        QFile out(path);
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) out.write(text.data(), qint64(text.size()));
        return path;
    }

    void Import(const std::string& text)
    {
        const QString path = WriteText(text);
        ASSERT_TRUE(editor.ReadGarmentBody(nullptr, 241, false, path, 100.0f, 5.0f, false, 2, false,
                                           false, path));
    }

    bool Refresh(const std::string& text)
    {
        const QString path = WriteText(text);
        return editor.RefreshFromGarmentFile(path, QString(), path);
    }

    void AddArrangementPoint(const char* name)
    {
        auto point = std::make_unique<Arrangement>();
        point->name = name;
        points.push_back(point.get());
        gLibrary.arrangements.push_back(point.get());
        owned.push_back(std::move(point));
    }

    Pattern* Named(const char* name) const
    {
        for (Pattern* p : editor.patterns)
            if (p->name == QLatin1String(name)) return p;
        return nullptr;
    }

    // Every pattern (object, name, world outline, inner shapes), every pair
    // (object, sides as shape:line@start, direction, fold) and the undo
    // position.
    std::string State() const
    {
        std::string s;
        for (const Pattern* p : editor.patterns) {
            s += std::to_string(reinterpret_cast<uintptr_t>(p)) + " " + p->name.toStdString();
            const Matrix3 world = p->GetWorldMatrix();
            for (const Point* q : p->Points) {
                const Vector2 w = TransformPoint2D(world, q->position);
                s += " " + std::to_string(std::lround(w.x * 10)) + "," + std::to_string(std::lround(w.y * 10));
            }
            for (const Shape2D* inner : p->innerShapes)
                s += " inner" + std::to_string(inner->identity.first) + ":" + std::to_string(inner->Points.size());
            s += "\n";
        }
        for (const SeamLinePair* pair : editor.seamLinePairs) {
            s += std::to_string(reinterpret_cast<uintptr_t>(pair)) + " #" + std::to_string(pair->identity.second);
            for (const SeamLine* seam : {&pair->firstLine, &pair->secondLine})
                s += " " + std::to_string(seam->OwnerShape ? seam->OwnerShape->identity.first : -1) + ":" +
                     std::to_string(seam->StartLine ? seam->StartLine->identity.second : -1) + "@" +
                     std::to_string(seam->StartT) + (seam->Forward ? ">" : "<");
            s += " f" + std::to_string(pair->foldValue) + "\n";
        }
        return s + "undo " + std::to_string(editor.undoStack.size()) + "/" +
               std::to_string(editor.currentUndoIndex);
    }

    QStringList Texts() const
    {
        QStringList texts;
        for (const ShownMessage& m : messages.Shown()) texts << m.text;
        return texts;
    }

    ScriptedMessages messages;
    QTemporaryDir dir;
    std::vector<Arrangement*> points;
    std::vector<std::unique_ptr<Arrangement>> owned;
    SegmentSetList sets;
};

int PairNumber(const SeamLinePair* pair) { return pair->identity.second; }

// The newer file merged: the same pattern objects follow it, a pattern drawn
// here goes, the new part comes; seams on a rebuilt outline are made again on
// its new lines, a seam the file moved follows it in place, a seam the file
// lost goes, a new one comes. One step, which undo and redo exchange exactly.
TEST_F(AmxRefresh, TheNewerFileIsMergedAsOneStep)
{
    Import(AmxGarmentText(false));
    ASSERT_EQ(editor.patterns.size(), 3u);
    Pattern* front = Named("Front");
    Pattern* back = Named("Back");
    Pattern* sleeve = Named("Sleeve");
    ASSERT_TRUE(front && back && sleeve);
    ASSERT_EQ(editor.seamLinePairs.size(), 3u);
    SeamLinePair* moved = editor.seamLinePairs[2];
    ASSERT_EQ(PairNumber(moved), 55);
    const std::vector<Line*> backLines = back->Lines.elements;
    auto* drawn = new Pattern(std::vector<Vector2>{{0, 500}, {50, 500}, {50, 550}});
    drawn->name = QStringLiteral("Drawn");
    gLibrary.patterns.push_back(drawn);
    editor.patterns.AddPattern(drawn, &editor);
    const std::string before = State();

    ASSERT_TRUE(Refresh(AmxGarmentText(true)));
    EXPECT_TRUE(Texts().isEmpty()) << Texts().join("|").toStdString();
    const std::string after = State();
    EXPECT_NE(after, before);
    EXPECT_EQ(editor.undoStack.size(), 2u) << "the import and the refresh, one step each";

    ASSERT_EQ(editor.patterns.size(), 4u);
    EXPECT_EQ(editor.patterns[0], front);
    EXPECT_EQ(editor.patterns[1], back);
    EXPECT_EQ(editor.patterns[2], sleeve);
    EXPECT_EQ(editor.patterns[3]->name, QStringLiteral("Yoke"));
    EXPECT_EQ(front->name, QStringLiteral("Front 2"));
    front->UpdateBoundingBox(true);
    EXPECT_NEAR(front->Box.Max.x - front->Box.Min.x, 240.0f, 0.01f);
    EXPECT_NEAR(front->GetWorldMatrix()[6], 120.0f, 0.01f) << "where the file puts it";
    ASSERT_EQ(front->innerShapes.size(), 2u) << "the line and the new line; the hole is gone";
    EXPECT_EQ(front->innerShapes[0]->identity.first, 30);
    EXPECT_EQ(front->innerShapes[1]->identity.first, 60);
    const Shape2D& line = *front->innerShapes[0];
    const Vector2 end = TransformPoint2D(line.GetWorldMatrix(), line.Points[1]->position);
    EXPECT_NEAR(end.x, 80.0f, 0.01f);
    EXPECT_EQ(front->ownedInnerShapes.elements, front->innerShapes.elements);
    EXPECT_EQ(back->Lines.elements, backLines) << "an unchanged outline is not rebuilt";

    std::vector<int> numbers;
    for (const SeamLinePair* pair : editor.seamLinePairs) numbers.push_back(PairNumber(pair));
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (std::vector<int>{50, 54, 55}));
    for (const SeamLinePair* pair : editor.seamLinePairs) {
        if (PairNumber(pair) != 50) continue;
        EXPECT_EQ(pair->firstLine.OwnerShape, front);
        EXPECT_TRUE(front->Lines.Contains(pair->firstLine.StartLine)) << "on the new lines";
    }
    EXPECT_TRUE(editor.seamLinePairs.Contains(moved)) << "a pair the file still has is the same pair";
    EXPECT_FLOAT_EQ(moved->firstLine.StartT, 0.25f);
    EXPECT_FALSE(moved->secondLine.Forward);
    EXPECT_NEAR(moved->foldValue, std::sin(-M_PI / 4), 1e-5);

    editor.Undo();
    EXPECT_EQ(State().substr(0, State().rfind("undo")), before.substr(0, before.rfind("undo")));
    editor.Redo();
    EXPECT_EQ(State(), after);
}

// A mirrored placement reflects about the vertical through x0 (4 goes to
// 16, 10 stays); the arrangement entries give offset 0 for 50 and 100 for
// 100, and an invisible entry takes its pattern away, in the same step.
TEST_F(AmxRefresh, MirroredPlacementsAndTheArrangement)
{
    AddArrangementPoint("Chest");
    AddArrangementPoint("Back");
    auto file = [](double right, bool sleeveVisible) {
        AmxText t;
        t.Sized();
        t.Part("Panel").Pos(21, 0, 10, 0, 110, 0, true);
        t.SewLines(AmxText::Chain({{4, 0}, {10, 0}, {right, 30}, {4, 30}}), 100).Close();
        t.Part("Back").Pos(22, 0, 0, 0, 100, 0).SewLines(AmxText::ChainRect(300, 0, 100, 100), 110).Close();
        t.Part("Sleeve").Pos(23, 0, 0, 0, 100, 0).SewLines(AmxText::ChainRect(600, 0, 100, 100), 120).Close();
        t.Open("arrangement");
        t.Group("front", "", {{"normalPos", 21, "Chest", 50, true}, {"normalPos", 22, "Back", 100, true},
                              {"normalPos", 23, "Back", 50, true}});
        // A second entry for the sleeve that hides it.
        if (!sleeveVisible) t.Group("hidden", "", {{"normalPos", 23, "Back", 50, false}});
        t.Close();
        return t.str();
    };
    Import(file(12, true));
    ASSERT_EQ(editor.patterns.size(), 3u);
    Pattern* panel = Named("Panel");
    Pattern* back = Named("Back");
    ASSERT_TRUE(panel && back);
    back->SetArrangementOffset(0.0f);
    const size_t records = editor.undoStack.size();

    ASSERT_TRUE(Refresh(file(14, false)));
    EXPECT_EQ(editor.undoStack.size(), records + 1);
    ASSERT_EQ(editor.patterns.size(), 2u) << "the invisible sleeve is gone";
    std::vector<float> xs;
    const Matrix3 world = panel->GetWorldMatrix();
    for (const Point* q : panel->Points) xs.push_back(std::round(TransformPoint2D(world, q->position).x * 100) / 100);
    std::sort(xs.begin(), xs.end());
    EXPECT_EQ(xs, (std::vector<float>{6, 10, 16, 16})) << "4 to 16, 10 stays, 14 to 6";
    EXPECT_EQ(panel->arrangement.name, QStringLiteral("Chest"));
    EXPECT_FLOAT_EQ(panel->arrangement.offset, 0.0f);
    EXPECT_FLOAT_EQ(back->arrangement.offset, 100.0f);

    editor.Undo();
    EXPECT_EQ(editor.patterns.size(), 3u);
    EXPECT_FLOAT_EQ(back->arrangement.offset, 0.0f);
}

// Documents the merge cannot take are refused with a message before
// anything changes: no file, an empty or broken one, one that places
// nothing, an internal line without identities.
TEST_F(AmxRefresh, RefusedDocumentsChangeNothing)
{
    Import(AmxGarmentText(false));
    const std::string before = State();
    auto noIdentity = [] {
        AmxText t;
        t.Sized();
        t.Part("Front").Pos(11, 0, 0, 0, 100, 0).SewLines(AmxText::ChainRect(0, 0, 200, 100), 20);
        t.Open("internallines", {{"gid", "30"}});
        t.Open("internalline", {{"gid", "0"}}).Line({{20, 20, 1}, {60, 20, 1}}).Close().Close();
        return t.str();
    };
    struct Case {
        const char* what;
        std::string text;
        bool write;
    };
    const Case cases[] = {
        {"missing", "", false},
        {"empty", "", true},
        {"broken", "<amx><size>", true},
        {"nothing placed", "<amx/>", true},
        {"internal line without identity", noIdentity(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t shown = messages.Shown().size();
        const QString path = c.write ? WriteText(c.text, "refused.amx") : dir.filePath("none.amx");
        EXPECT_FALSE(editor.RefreshFromGarmentFile(path, QString(), path));
        EXPECT_GT(messages.Shown().size(), shown) << "a refusal says why";
        EXPECT_EQ(State(), before);
        QFile::remove(path);
    }
}

// A broken part refuses the merge wherever it stands: one that no pattern
// matches (it would become a new pattern), and one after a part whose
// pattern the merge would already have changed. Each is refused before
// anything changes, whether its internal line lacks identities or points.
TEST_F(AmxRefresh, ABrokenPartAnywhereRefusesTheMergeBeforeAnythingChanges)
{
    Import(AmxGarmentText(false));
    const std::string before = State();
    // Front grown (a change the merge makes first), Back and Sleeve as they
    // were; the broken internal line on Back, or on a new part Yoke (13).
    auto text = [](bool onNewPart, bool noPoint) {
        AmxText t;
        t.Sized();
        t.Part("Front").Pos(11, 0, 0, 0, 100, 0).SewLines(AmxText::ChainRect(0, 0, 240, 100), 20).Close();
        auto broken = [&] {
            t.Open("internallines", {{"gid", "80"}});
            t.Open("internalline", {{"gid", noPoint ? "81" : "0"}});
            if (noPoint)
                t.Open("line").Close();
            else
                t.Line({{20, 20, 1}, {60, 20, 1}});
            t.Close().Close();
        };
        t.Part("Back").Pos(12, 0, 0, 0, 100, 0).SewLines(AmxText::ChainRect(300, 0, 200, 100), 40);
        if (!onNewPart) broken();
        t.Close();
        t.Part("Sleeve").Pos(14, 0, 0, 0, 100, 0).SewLines(AmxText::ChainRect(600, 0, 150, 80), 70).Close();
        std::vector<AmxText::Entry> entries{{"normalPos", 11, "", 50, true},
                                            {"normalPos", 12, "", 50, true},
                                            {"normalPos", 14, "", 50, true}};
        if (onNewPart) {
            t.Part("Yoke").Pos(13, 0, 0, 0, 100, 0).SewLines(AmxText::ChainRect(0, 300, 120, 40), 90);
            broken();
            t.Close();
            entries.push_back({"normalPos", 13, "", 50, true});
        }
        t.Open("arrangement").Group("all", "", entries).Close();
        return t.str();
    };
    for (bool onNewPart : {true, false})
        for (bool noPoint : {false, true}) {
            SCOPED_TRACE(std::string(onNewPart ? "a new part" : "a part after a changed one") +
                         (noPoint ? ", an internal line without points" : ", an internal line without identity"));
            const size_t shown = messages.Shown().size();
            EXPECT_FALSE(Refresh(text(onNewPart, noPoint)));
            ASSERT_EQ(messages.Shown().size(), shown + 1) << "a refusal says why";
            EXPECT_TRUE(messages.Shown().back().text.startsWith("Failed to Load AMX File."))
                << messages.Shown().back().text.toStdString();
            EXPECT_TRUE(messages.Shown().back().text.contains(noPoint ? "has no point" : "has no identity"))
                << messages.Shown().back().text.toStdString();
            EXPECT_EQ(State(), before);
        }
    // Without the broken line the same file merges.
    EXPECT_TRUE(Refresh([&] {
        std::string t = text(false, false);
        const size_t from = t.find("<internallines gid=\"80\">");
        const size_t to = t.find("</internallines>", from) + std::string("</internallines>").size();
        return t.erase(from, to - from);
    }()));
    EXPECT_NE(State(), before);
}

// A placement identity listed in two parts: the pattern follows the parts
// in file order, snapshotted once, so that undo gives it back exactly and
// redo gives the merge again; it stays one pattern.
TEST_F(AmxRefresh, APlacementListedInTwoPartsIsUndoneExactly)
{
    Import(AmxGarmentText(false));
    const std::string before = State();
    AmxText t;
    t.Sized();
    t.Part("Front").Pos(11, 0, 0, 0, 100, 0).SewLines(AmxText::ChainRect(0, 0, 200, 100), 20).Close();
    t.Part("Back wide").Pos(12, 0, 0, 0, 100, 0).SewLines(AmxText::ChainRect(300, 0, 260, 100), 40).Close();
    t.Part("Sleeve").Pos(14, 0, 0, 0, 100, 0).SewLines(AmxText::ChainRect(600, 0, 150, 80), 70).Close();
    t.Part("Back").Pos(12, 0, 0, 0, 100, 0).SewLines(AmxText::ChainRect(300, 0, 220, 120), 40).Close();
    t.Open("arrangement")
        .Group("all", "", {{"normalPos", 11, "", 50, true}, {"normalPos", 12, "", 50, true},
                           {"normalPos", 14, "", 50, true}})
        .Close();
    ASSERT_TRUE(Refresh(t.str()));
    const std::string after = State();
    EXPECT_EQ(editor.patterns.size(), 3u);
    ASSERT_NE(Named("Back"), nullptr) << after;
    editor.Undo();
    EXPECT_EQ(State().substr(0, State().rfind("undo")), before.substr(0, before.rfind("undo")));
    editor.Redo();
    EXPECT_EQ(State(), after);
}

// A half cut on a fold with an internal line and a button: the import
// unfolds it and mirrors its inner shapes and marks. `circleX` places the
// button's circle.
std::string AmxFoldedText(double circleX)
{
    AmxText t;
    t.Sized();
    t.Part("Half", {{"isSetMirror", "true"}, {"mirrorX1", "0"}, {"mirrorY1", "0"},
                    {"mirrorX2", "0"}, {"mirrorY2", "100"}});
    t.Pos(1, 0, 0, 0, 100, 0);
    t.SewLines(AmxText::Chain({{0, 100}, {0, 0}, {50, 0}, {50, 100}}), 10);
    t.Open("internallines", {{"gid", "30"}});
    t.Open("internalline", {{"gid", "31"}}).Line({{10, 20, 1}, {30, 20, 1}}).Close().Close();
    t.Open("button").Open("unibutton").Line({{20, 60, 0}, {25, 60, 0}});
    t.Leaf("ellipse", {{"x", std::to_string(circleX)}, {"y", "80"}, {"width", "6"}, {"height", "6"}});
    t.Close().Close();
    t.Close();
    t.Open("arrangement").Group("all", "", {{"normalPos", 1, "", 50, true}}).Close();
    return t.str();
}

// The world points of each inner shape, rounded to 0.1 mm, sorted: what the
// pattern shows whatever the order or objects.
std::vector<std::vector<long>> InnerWorldPoints(const Pattern& p)
{
    std::vector<std::vector<long>> all;
    for (const Shape2D* inner : p.innerShapes) {
        std::vector<long> points;
        const Matrix3 world = inner->GetWorldMatrix();
        for (const Point* q : inner->Points) {
            const Vector2 w = TransformPoint2D(world, q->position);
            points.push_back(std::lround(w.x * 10));
            points.push_back(std::lround(w.y * 10));
        }
        all.push_back(points);
    }
    std::sort(all.begin(), all.end());
    return all;
}

// The refresh keeps what the file still has of an unfolded half: the
// outline is not rebuilt and unfolded again (its lines, and so its seams,
// stay), and the import's marks and the unfold's mirror images stay the same
// objects; a button the file moved moves, with its image.
TEST_F(AmxRefresh, AnUnfoldedHalfAndItsButtonMarksKeepWhatTheFileStillHas)
{
    Import(AmxFoldedText(40));
    ASSERT_EQ(editor.patterns.size(), 1u);
    Pattern& half = *editor.patterns[0];
    half.UpdateBoundingBox(true);
    ASSERT_NEAR(half.Box.Max.x - half.Box.Min.x, 100.0f, 1e-3f) << "unfolded on import";
    // The line, the button's line and circle, and the three images.
    ASSERT_EQ(half.innerShapes.size(), 6u);
    const std::vector<Line*> lines = half.Lines.elements;
    const std::vector<Shape2D*> shapes = half.innerShapes.elements;
    const auto points = InnerWorldPoints(half);

    ASSERT_TRUE(Refresh(AmxFoldedText(40)));
    EXPECT_TRUE(Texts().isEmpty()) << Texts().join("|").toStdString();
    EXPECT_EQ(half.Lines.elements, lines) << "the outline is not made again";
    EXPECT_EQ(half.innerShapes.elements, shapes);
    EXPECT_EQ(InnerWorldPoints(half), points);

    // The circle moved 5 mm towards the fold: it and its image are made
    // again there; the rest stays.
    ASSERT_TRUE(Refresh(AmxFoldedText(35)));
    EXPECT_EQ(half.Lines.elements, lines);
    ASSERT_EQ(half.innerShapes.size(), 6u);
    size_t kept = 0;
    for (Shape2D* shape : half.innerShapes) kept += std::count(shapes.begin(), shapes.end(), shape);
    EXPECT_EQ(kept, 4u);
    std::vector<std::vector<long>> moved = InnerWorldPoints(half);
    EXPECT_NE(moved, points);
    editor.Undo();
    EXPECT_EQ(InnerWorldPoints(half), points);
    editor.Redo();
    EXPECT_EQ(InnerWorldPoints(half), moved);
}

// Pairs removed by identity, listed in the reverse order of the pairs, go
// together in one step; undo brings both back.
TEST_F(AmxRefresh, PairsRemovedByIdentityGoInOneStep)
{
    Import(AmxGarmentText(false));
    ASSERT_EQ(editor.seamLinePairs.size(), 3u);
    const std::string before = State();
    const size_t records = editor.undoStack.size();
    editor.RemoveSeamLinePairsByIdentity({editor.seamLinePairs[2]->identity, editor.seamLinePairs[0]->identity});
    EXPECT_EQ(editor.undoStack.size(), records + 1);
    ASSERT_EQ(editor.seamLinePairs.size(), 1u);
    EXPECT_EQ(PairNumber(editor.seamLinePairs[0]), 53);
    editor.Undo();
    EXPECT_EQ(State().substr(0, State().rfind("undo")), before.substr(0, before.rfind("undo")));
}

} // namespace
