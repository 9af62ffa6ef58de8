// AMX files imported into the garment: the placed sides of each part become
// patterns (a line becomes a carrier, a folded half is unfolded, the sides
// are turned to their axis), the arrangement and textures follow, the seams
// are sewn, all as one undoable step; refused files change nothing.
#include "AmxText.h"

#include "avatar/Arrangement.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "exchange/AmxFile.h"
#include "pattern/curves/DummyShape2D.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/Point.h"
#include "core/Matrix3.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/seams/SeamLine.h"
#include "sewing/SeamLinePair.h"
#include "support/CommaLocale.h"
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

double Turn(const Pattern& p) { return std::atan2(p.matrix[1], p.matrix[0]) * 180.0 / M_PI; }


// World positions, rounded and sorted; mirrored about the vertical x = axis
// when asked.
using Places = std::vector<std::pair<float, float>>;
Places World(const Shape2D& frame, const std::vector<Vector2>& local, bool mirror = false,
             float axis = 0)
{
    Places places;
    for (const Vector2& q : local) {
        const Vector2 w = TransformPoint2D(frame.GetWorldMatrix(), q);
        places.emplace_back(std::round((mirror ? 2 * axis - w.x : w.x) * 100) / 100,
                            std::round(w.y * 100) / 100);
    }
    std::sort(places.begin(), places.end());
    return places;
}

std::vector<Vector2> Outline(const Pattern& p)
{
    std::vector<Vector2> points;
    for (const Point* q : p.Points) points.push_back(q->position);
    return points;
}

float Determinant(const Pattern& p) { return p.matrix[0] * p.matrix[4] - p.matrix[1] * p.matrix[3]; }

class AmxImport : public Document {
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
        if (out.open(QIODevice::WriteOnly)) out.write(text.data(), qint64(text.size()));
        return path;
    }

    bool Import(const QString& path, bool merge = false)
    {
        return editor.ReadGarmentBody(nullptr, 241, merge, path, 100.0f, 5.0f, false, 2, false,
                                      false, path);
    }

    void AddArrangementPoint(const char* name)
    {
        auto point = std::make_unique<Arrangement>();
        point->name = name;
        points.push_back(point.get());
        gLibrary.arrangements.push_back(point.get());
        owned.push_back(std::move(point));
    }

    std::string State() const
    {
        std::string s;
        for (const Pattern* p : editor.patterns) {
            s += p->name.toStdString() + " " + std::to_string(p->identity.first);
            for (const Point* q : p->Points)
                s += " " + std::to_string(q->position.x) + "," + std::to_string(q->position.y);
            s += "\n";
        }
        return s + "seams " + std::to_string(editor.seamLinePairs.size()) + " undo " +
               std::to_string(editor.undoStack.size()) + "/" +
               std::to_string(editor.currentUndoIndex) + " file " +
               gLibrary.garmentFile.path.toStdString();
    }

    QStringList Texts() const
    {
        QStringList texts;
        for (const ShownMessage& m : messages.Shown()) texts << m.text;
        return texts;
    }

    // Two placed parts with internal lines, a button, a notch and a link
    // mark on the first, and three seams (one naming a part not in the file).
    static std::string SewnFile()
    {
        AmxText t;
        t.Sized();
        t.Part("Front").Pos(11, 0, 0, 0, 100, 0).SewLines(AmxText::ChainRect(0, 0, 200, 100), 20);
        t.Open("internallines", {{"gid", "30"}, {"foldAngle", "90"}});
        t.Open("internalline", {{"gid", "31"}}).Line({{20, 20, 1}, {60, 20, 1}}).Close().Close();
        t.Open("internallines", {{"gid", "33"}, {"isHole", "true"}});
        int gid = 34;
        for (const auto& side : AmxText::ChainRect(100, 50, 20, 20))
            t.Open("internalline", {{"gid", std::to_string(gid++)}}).Line(side).Close();
        t.Close();
        t.Open("button").Open("unibutton").Line({{170, 20, 0}, {175, 20, 0}});
        t.Leaf("ellipse", {{"x", "170"}, {"y", "20"}, {"width", "8"}, {"height", "8"}});
        t.Close().Close();
        t.Open("notch").Line({{50, 0, 1}, {50, 5, 1}}).Close();
        t.Open("linkmark").Line({{10, 90, 0}, {20, 90, 0}}).Close();
        t.Line({{150, 80, 0}, {180, 80, 0}});
        t.Close();
        t.Part("Back").Pos(12, 0, 0, 0, 100, 0).SewLines(AmxText::ChainRect(300, 0, 200, 100), 40);
        t.Close();
        t.Open("sewing");
        t.Open("seam", {{"gid", "50"}, {"foldAngle", "180"}});
        t.Side(11, 0, 20, 0, 20, 1).Side(12, 0, 40, 0, 40, 1, true).Close();
        t.Open("seam", {{"gid", "51"}, {"foldAngle", "90"}});
        t.Side(11, 30, 31, 0.2, 31, 0.8).Side(12, 0, 42, 0, 42, 1).Close();
        t.Open("seam", {{"gid", "52"}});
        t.Side(99, 0, 20, 0, 20, 1).Side(12, 0, 41, 0, 41, 1).Close();
        t.Close();
        t.Open("arrangement");
        t.Group("front", "", {{"normalPos", 11, "Chest", 50, true}});
        t.Group("back", "", {{"normalPos", 12, "Back", 0, true}});
        t.Close();
        return t.str();
    }

    ScriptedMessages messages;
    QTemporaryDir dir;
    std::vector<Arrangement*> points;
    std::vector<std::unique_ptr<Arrangement>> owned;
    SegmentSetList sets;
};

// Both sides of a placement: two patterns of the part's name, the second
// the mirror image, each turned to the axis, the mirrored one the other way.
// A part that is only a line becomes a carrier 15 mm clear of it all round.
// A crossing outline and a part without identities are refused with their
// messages; the others still come.
TEST_F(AmxImport, PlacedSidesBecomePatternsAndALineItsCarrier)
{
    AmxText t;
    t.Sized();
    t.Part("Front").Pos(1, 2, 0, 0, 0, 100);
    t.SewLines(AmxText::Chain({{0, 0}, {80, 0}, {60, 100}, {0, 100}}), 10);
    t.Open("notch").Line({{20, 0, 1}, {20, 6, 1}}).Close().Close();
    t.Part("Strap").Pos(3, 0, 0, 0, 1, 0).SewLines({{{10, 10, 1}, {70, 30, 1}}}, 20).Close();
    t.Part("Bow").Pos(4, 5, 0, 0, 1, 0);
    t.SewLines(AmxText::Chain({{0, 0}, {100, 100}, {100, 0}, {0, 100}}), 30).Close();
    t.Part("Blank").Pos(6, 0, 0, 0, 1, 0).SewLines(AmxText::ChainRect(0, 0, 10, 10), 0).Close();
    t.Open("arrangement");
    t.Group("front", "", {{"normalPos", 1, "", 50, true}, {"mirrorPos", 2, "", 50, true}});
    t.Group("bow", "", {{"normalPos", 4, "", 50, true}, {"mirrorPos", 5, "", 50, true}});
    t.Group("blank", "", {{"normalPos", 6, "", 50, true}});
    t.Close();
    ASSERT_TRUE(Import(WriteText(t.str())));

    EXPECT_EQ(Texts(), (QStringList{"Invalid Pattern.4", "Invalid Pattern.5", "Invalid file format."}));
    ASSERT_EQ(editor.patterns.size(), 3u);
    const Pattern& a = *editor.patterns[0];
    const Pattern& b = *editor.patterns[1];
    EXPECT_EQ(a.name, "Front");
    EXPECT_EQ(b.name, "Front");
    EXPECT_EQ(a.identity.first, 1);
    EXPECT_EQ(b.identity.first, 2);
    // Turned a quarter each way: the second is the first's mirror image
    // about the vertical through its origin, its notch with it.
    EXPECT_NEAR(Turn(a), 90.0, 1e-3);
    EXPECT_GT(Determinant(a), 0.0f);
    EXPECT_LT(Determinant(b), 0.0f);
    const float axis = a.GetWorldMatrix()[6];
    EXPECT_EQ(World(b, Outline(b)), World(a, Outline(a), true, axis));
    EXPECT_NE(World(b, Outline(b)), World(a, Outline(a)));
    ASSERT_EQ(b.notchPoints.size(), 2u);
    EXPECT_EQ(World(b, b.notchPoints), World(a, a.notchPoints, true, axis));
    EXPECT_EQ(a.Lines.size(), 4u);
    EXPECT_EQ(a.Lines[0]->identity.second, 10);

    const Pattern& carrier = *editor.patterns[2];
    EXPECT_EQ(carrier.name, "Strap");
    EXPECT_EQ(carrier.identity.first, 0);
    Pattern& c = *editor.patterns[2];
    c.UpdateBoundingBox(false);
    EXPECT_NEAR(c.Box.Max.x - c.Box.Min.x, 90.0f, 1e-3f);
    EXPECT_NEAR(c.Box.Max.y - c.Box.Min.y, 50.0f, 1e-3f);
    EXPECT_NEAR(c.Box.Min.x, -5.0f, 1e-3f);
    ASSERT_EQ(carrier.dummyShapes.size(), 1u);
    EXPECT_EQ(carrier.dummyShapes[0]->Points.size(), 2u);
    EXPECT_EQ(carrier.dummyShapes[0]->dummyType, DummyShape2D::ORDINARY);
}

// A part cut on a fold is unfolded about the seam line on its mirror axis,
// the fold's ends written into its placement; an arrangement entry gives
// the library's point of its name with its offset.
TEST_F(AmxImport, AFoldedHalfIsUnfoldedAndTheArrangementPlacesItsPatterns)
{
    AddArrangementPoint("Chest");
    AddArrangementPoint("Side");
    AmxText t;
    t.Sized();
    t.Part("Half", {{"isSetMirror", "true"}, {"mirrorX1", "0"}, {"mirrorY1", "0"},
                    {"mirrorX2", "0"}, {"mirrorY2", "100"}});
    t.Pos(1, 0, 0, 0, 100, 0).Pos(2, 0, 300, 0, 400, 0).Pos(3, 0, 600, 0, 700, 0);
    t.SewLines(AmxText::Chain({{0, 100}, {0, 0}, {50, 0}, {50, 100}}), 10).Close();
    t.Open("arrangement");
    t.Group("g", "", {{"normalPos", 1, "Chest", 50, true}, {"normalPos", 2, "Side", 0, true},
                      {"normalPos", 3, "Side", 100, true}});
    t.Close();

    AmxFile file;
    ASSERT_TRUE(file.Open(WriteText(t.str())));
    ASSERT_EQ(file.parts.size(), 1u);
    editor.patterns.ImportExchangeShapes(&editor, file);
    // The store deletes them once nothing holds them, as it does imported ones.
    for (Pattern* made : editor.patterns) gLibrary.patterns.push_back(made);
    ASSERT_EQ(editor.patterns.size(), 3u);
    EXPECT_TRUE(Texts().isEmpty()) << Texts().join("|").toStdString();
    Pattern& p = *editor.patterns[0];
    p.UpdateBoundingBox(false);
    EXPECT_NEAR(p.Box.Max.x - p.Box.Min.x, 100.0f, 1e-3f);
    EXPECT_NEAR(p.Box.Max.y - p.Box.Min.y, 100.0f, 1e-3f);
    const AmxPosition& placement = *file.parts[0]->placements[0];
    const float ends[] = {placement.foldStart.y, placement.foldEnd.y};
    EXPECT_NEAR(std::min(ends[0], ends[1]), 0.0f, 1e-3f);
    EXPECT_NEAR(std::max(ends[0], ends[1]), 100.0f, 1e-3f);
    EXPECT_NEAR(placement.foldStart.x, 0.0f, 1e-3f);

    editor.patterns.ApplyAmxArrangement(file);
    const struct {
        const char* name;
        float offset;
    } expected[] = {{"Chest", 0.0f}, {"Side", -100.0f}, {"Side", 100.0f}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(editor.patterns[i]->arrangement.name, expected[i].name);
        EXPECT_FLOAT_EQ(editor.patterns[i]->arrangement.offset, expected[i].offset);
        EXPECT_FLOAT_EQ(editor.patterns[i]->arrangement.orientation, 90.0f);
    }
}

// The parts' marks land on their patterns; the seams are sewn on the new
// patterns with their identities and folds, a side on an internal line on
// its inner shape, a reversed side backwards; a seam naming a pattern not
// made is left out. Replacing and merging are one step each, which undo
// takes back whole and redo brings again, under a comma locale too.
TEST_F(AmxImport, SeamsAndMarksComeWithThePatternsInOneUndoableStep)
{
    const QString path = WriteText(SewnFile());
    const size_t records = editor.undoStack.size();
    const std::string before = State();
    ASSERT_TRUE(Import(path));
    EXPECT_TRUE(Texts().isEmpty()) << Texts().join("|").toStdString();
    EXPECT_EQ(editor.undoStack.size(), records + 1);
    ASSERT_EQ(editor.patterns.size(), 2u);
    const Pattern& front = *editor.patterns[0];
    const Pattern& back = *editor.patterns[1];
    ASSERT_EQ(front.innerShapes.size(), 4u); // a line, a hole, the button's line and circle
    EXPECT_EQ(front.innerShapes[0]->identity.first, 30);
    EXPECT_FALSE(front.innerShapes[0]->IsHole);
    EXPECT_TRUE(front.innerShapes[1]->IsHole);
    EXPECT_EQ(front.innerShapes[1]->Lines.size(), 4u);
    EXPECT_GE(front.innerShapes[3]->Points.size(), 12u);
    EXPECT_EQ(front.ownedInnerShapes.size(), 4u);
    EXPECT_EQ(front.dummyShapes.size(), 2u); // the separate line and the link mark
    EXPECT_EQ(front.notchPoints.size(), 2u);
    EXPECT_TRUE(back.innerShapes.empty());

    ASSERT_EQ(editor.seamLinePairs.size(), 2u);
    const SeamLinePair& plain = *editor.seamLinePairs[0];
    const SeamLinePair& inner = *editor.seamLinePairs[1];
    EXPECT_EQ(plain.identity.second, 50);
    EXPECT_FLOAT_EQ(plain.foldValue, 0.0f);
    EXPECT_EQ(plain.firstLine.OwnerShape, &front);
    EXPECT_EQ(plain.secondLine.OwnerShape, &back);
    EXPECT_TRUE(plain.firstLine.Forward);
    EXPECT_FALSE(plain.secondLine.Forward);
    EXPECT_EQ(plain.firstLine.StartLine->identity.second, 20);
    EXPECT_EQ(inner.identity.second, 51);
    EXPECT_NEAR(inner.foldValue, std::sin(-M_PI / 4), 1e-5);
    EXPECT_EQ(inner.firstLine.OwnerShape, front.innerShapes[0]);
    EXPECT_FLOAT_EQ(inner.firstLine.StartT, 0.2f);
    const std::string imported = State();

    auto garment = [](const std::string& state) { return state.substr(0, state.find(" undo")); };
    editor.Undo();
    EXPECT_EQ(garment(State()), garment(before));
    editor.Redo();
    EXPECT_EQ(State(), imported);

    // Merged again: the new seams sit on the new copies, not the first ones.
    ASSERT_TRUE(Import(path, true));
    ASSERT_EQ(editor.patterns.size(), 4u);
    ASSERT_EQ(editor.seamLinePairs.size(), 4u);
    EXPECT_EQ(editor.seamLinePairs[2]->firstLine.OwnerShape, editor.patterns[2]);
    editor.Undo();
    EXPECT_EQ(garment(State()), garment(imported));

    // The same file under a comma locale reads the same.
    const locale_t comma = CommaLocale();
    if (!comma) GTEST_SKIP() << "no comma locale";
    const locale_t previous = uselocale(comma);
    const bool read = Import(path);
    uselocale(previous);
    freelocale(comma);
    ASSERT_TRUE(read);
    EXPECT_EQ(garment(State()), garment(imported));
}

// A file that cannot be read or places nothing shows why and leaves the
// garment, the undo stack and the file name as they were.
TEST_F(AmxImport, RefusedFilesChangeNothing)
{
    ASSERT_TRUE(Import(WriteText(SewnFile(), "kept.amx")));
    const std::string before = State();
    AmxText late;
    late.View(0, 0).Sizes({{0, 0, 0}}).Part("p").Pos(1, 0, 0, 0, 1, 0);
    late.SewLines(AmxText::ChainRect(0, 0, 10, 10), 5).Close();
    late.Open("arrangement").Group("g", "", {{"normalPos", 1, "", 50, true}}).Close();
    AmxText hidden;
    hidden.Sized().Part("p").Pos(1, 0, 0, 0, 1, 0);
    hidden.SewLines(AmxText::ChainRect(0, 0, 10, 10), 5).Close();
    hidden.Open("arrangement").Group("g", "", {{"normalPos", 1, "", 50, false}}).Close();
    const struct {
        const char* what;
        QString path;
        const char* firstMessage; // before the failure, none when null
    } cases[] = {
        {"empty path", QString(), nullptr},
        {"missing file", dir.filePath("missing.amx"), nullptr},
        {"not XML", WriteText("this is no xml", "text.amx"), "Error code : W14001"},
        {"views before size", WriteText(late.str(), "late.amx"), "Size Load Failed"},
        {"nothing visible", WriteText(hidden.str(), "hidden.amx"), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool merge : {false, true}) {
            const size_t from = messages.Shown().size();
            EXPECT_FALSE(Import(c.path, merge));
            const auto& shown = messages.Shown();
            ASSERT_EQ(shown.size(), from + (c.firstMessage ? 2 : 1));
            if (c.firstMessage) EXPECT_TRUE(shown[from].text.startsWith(c.firstMessage));
            EXPECT_TRUE(shown.back().text.startsWith("Failed to Load AMX File."))
                << shown.back().text.toStdString();
            EXPECT_EQ(State(), before);
        }
    }
}

// A file of many broken parts shows ten messages, then how many more.
TEST_F(AmxImport, ManyBrokenPartsShowTenMessagesThenACount)
{
    AmxText t;
    t.Sized();
    t.Part("Good").Pos(1, 0, 0, 0, 1, 0).SewLines(AmxText::ChainRect(0, 0, 10, 10), 5).Close();
    for (int i = 0; i < 13; ++i)
        t.Part("Bad").Pos(100 + i, 0, 0, 0, 1, 0).SewLines(AmxText::ChainRect(0, 0, 10, 10), 0).Close();
    t.Open("arrangement").Group("g", "", {{"normalPos", 1, "", 50, true}}).Close();
    ASSERT_TRUE(Import(WriteText(t.str())));
    EXPECT_EQ(editor.patterns.size(), 1u);
    const QStringList texts = Texts();
    ASSERT_EQ(texts.size(), 11);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(texts[i], "Invalid file format.");
    EXPECT_EQ(texts[10], QString::fromUtf8("\u2026 and 3 more problems in this file."));
}

} // namespace
