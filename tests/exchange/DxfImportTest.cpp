// DXF/AAMA pieces imported into the garment: accepted and rejected pieces,
// identities, the program's own export, placement, the row layout, the
// crossing-outline test and the editor's DXF branch.
#include "DxfTestFiles.h"
#include "DxfText.h"

#include "core/VersionInfo.h"
#include "editor/PatternEditor.h"
#include "pattern/curves/DummyShape2D.h"
#include "pattern/pieces/Pattern.h"
#include "support/DocumentFixture.h"
#include "support/TestSeams.h"

#include <QSettings>

#include <gtest/gtest.h>

#include <cmath>

using namespace Sartorine;
using VstTest::BuiltDxf;
using VstTest::DxfText;
using VstTest::Rectangle;

namespace {

const char* const kNotAamaNotice =
    "This software fully supports for DXF-AAMA format only, however, the loaded file is not "
    "formatted in DXF-AAMA. Therefore, all lines will be loaded as base lines.";

// A closed polyline that repeats its first point, so the builder keeps it closed.
std::vector<std::pair<double, double>> Loop(double x, double y, double w, double h)
{
    auto points = Rectangle(x, y, w, h);
    points.push_back(points.front());
    return points;
}

struct Id {
    int first;
    int second;
};

void ExpectLineIds(const Shape2D& shape, const QString& path, const std::vector<Id>& ids)
{
    ASSERT_EQ(shape.Lines.size(), ids.size());
    for (size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(shape.Lines[i]->identity.GetText(), path) << i;
        EXPECT_EQ(shape.Lines[i]->identity.first, ids[i].first) << i;
        EXPECT_EQ(shape.Lines[i]->identity.second, ids[i].second) << i;
    }
}

Vector2 WorldBoxCentre(Shape2D& p)
{
    p.UpdateBoundingBox(true);
    return p.Box.Centre();
}

class DxfImport : public VstTest::Document {
protected:
    void TearDown() override
    {
        // The editor's import hands its patterns to the store, which deletes
        // them once nothing holds them.
        editor.ClearUndoStack();
        for (Pattern* p : gLibrary.patterns) {
            if (!p) continue;
            p->DetachFromParent();
            while (p->referenceCount > 0) p->MinusRefer();
            editor.patterns.Remove(p);
        }
        DropPatterns();
        editor.dummyShapes.Clear(true);
        VstTest::Document::TearDown();
    }

    void DropPatterns()
    {
        for (Pattern* p : editor.patterns) {
            if (!p) continue;
            editor.RemoveChild(p);
            p->MinusRefer();
            delete p;
        }
        editor.patterns.Clear(false);
    }

    // Reads the text as the editor's import does and imports its pieces.
    void Import(const std::string& text)
    {
        built = std::make_unique<BuiltDxf>(text);
        ASSERT_TRUE(built->loaded);
        path = QFile::decodeName(built->file.Path());
        editor.patterns.ImportDxfPieces(&editor, path, built->builder,
                                        static_cast<int>(editor.patterns.size()));
    }

    // A square pattern of the editor's garment, centred at (x, y).
    Pattern* AddSquare(float x, float y, float size)
    {
        auto* p = new Pattern(std::vector<Vector2>{
            {x - size / 2, y - size / 2}, {x + size / 2, y - size / 2}, {x + size / 2, y + size / 2},
            {x - size / 2, y + size / 2}});
        editor.patterns.AddPattern(p, &editor);
        return p;
    }

    VstTest::ScriptedMessages messages;
    std::unique_ptr<BuiltDxf> built;
    QString path;
};

} // namespace

TEST_F(DxfImport, AcceptedPiecesBecomePatternsAndRejectedOnesBaseLinesOfTheEditor)
{
    DxfText t;
    t.Section("BLOCKS");
    // A valid piece of another producer: two lines and a notch on its lower side.
    t.Block("A").Polyline("1", Rectangle(0, 0, 100, 50), true);
    t.Polyline("8", {{20, 10}, {50, 20}, {80, 10}}, false);
    t.Polyline("8", Loop(30, 20, 10, 10), false);
    t.Point("4", 60, 0).Text("PIECE NAME: Front").EndBlock();
    // A crossing outline makes no valid pattern.
    t.Block("B").Polyline("1", {{0, 0}, {100, 50}, {100, 0}, {0, 50}}, true);
    t.Polyline("8", {{10, 20}, {30, 25}, {50, 20}}, false).EndBlock();
    // Two boundary points: one open base line; one point: nothing.
    t.Block("C").Polyline("14", {{0, 0}, {50, 0}}, false).EndBlock();
    t.Block("D").Polyline("14", {{5, 5}}, false).EndBlock();
    t.EndSection().End();
    Import(t.str());

    // One word for the pieces that did not become patterns; D draws nothing.
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text, "2 of 4 pieces did not become patterns:\n"
                                        "B: outline crosses itself or folds back\n"
                                        "C: no closed outline");
    ASSERT_EQ(editor.patterns.size(), 1u);
    Pattern& front = *editor.patterns[0];
    EXPECT_EQ(front.name, "Front");
    EXPECT_EQ(front.parent, &editor);
    EXPECT_EQ(front.identity.GetText(), path);
    EXPECT_EQ(front.identity.first, 0);
    EXPECT_EQ(front.identity.second, 1); // the counter as it stood, not advanced
    ExpectLineIds(front, path, {{0, 1}, {0, 2}, {0, 3}, {0, 4}});

    // Another producer: every line a base line, numbered within its shape,
    // then the boundary as read, closed, without identities.
    ASSERT_EQ(front.dummyShapes.size(), 3u);
    EXPECT_TRUE(front.innerShapes.empty());
    ExpectLineIds(*front.dummyShapes[0], path, {{0, 5}, {1, 6}});
    ExpectLineIds(*front.dummyShapes[1], path, {{0, 7}, {1, 8}, {2, 9}, {3, 10}});
    EXPECT_TRUE(front.dummyShapes[1]->Lines.IsClosed());
    DummyShape2D& read = *front.dummyShapes[2];
    EXPECT_EQ(read.dummyType, DummyShape2D::PIECE_BOUNDARY);
    EXPECT_TRUE(read.Lines.IsClosed());
    ASSERT_EQ(read.Lines.size(), 4u);
    for (const Line* line : read.Lines) EXPECT_TRUE(line->identity.GetText().isEmpty());
    EXPECT_EQ(front.ownedDummyShapes.size(), 3u);
    EXPECT_TRUE(front.ownedDummyShapes.ownsElements);

    // The notch at (60, 0) of the file hangs on the lower side, at its place
    // in the pattern's frame (centred on the outline's box).
    int attached = 0;
    for (const Line* line : front.Lines) {
        for (const AttachedParameter& a : line->attachedParameters) {
            ++attached;
            const Vector2 local =
                line->start->position + (line->end->position - line->start->position) * a.parameter;
            EXPECT_NEAR(local.x, 10.0f, 1e-3f);
            EXPECT_NEAR(local.y, -25.0f, 1e-3f);
        }
    }
    EXPECT_EQ(attached, 1);

    // B: its boundary as an open line and its inner line; C: one line.
    ASSERT_EQ(editor.dummyShapes.size(), 3u);
    for (const DummyShape2D* d : editor.dummyShapes) {
        EXPECT_EQ(d->dummyType, DummyShape2D::ORDINARY);
        EXPECT_EQ(d->parent, nullptr);
    }
    EXPECT_FALSE(editor.dummyShapes[0]->Lines.IsClosed());
    ExpectLineIds(*editor.dummyShapes[0], path, {{1, 11}, {1, 12}, {1, 13}});
    ExpectLineIds(*editor.dummyShapes[1], path, {{0, 14}, {0, 15}});
    ExpectLineIds(*editor.dummyShapes[2], path, {{2, 16}});
}

// The notice promises base lines: the lines of pieces without a boundary
// come in as base lines of the editor, numbered by their place in the piece.
TEST_F(DxfImport, FileWithoutBoundariesLoadsEveryLineAsBaseLine)
{
    DxfText t;
    t.Section("BLOCKS");
    t.Block("X").Polyline("8", {{0, 0}}, false).Polyline("8", {{0, 0}, {40, 10}, {80, 0}}, false).EndBlock();
    t.Block("Y").Polyline("8", Loop(0, 0, 30, 30), false).EndBlock();
    t.EndSection().End();
    Import(t.str());

    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text, kNotAamaNotice);
    EXPECT_TRUE(editor.patterns.empty());
    ASSERT_EQ(editor.dummyShapes.size(), 2u);
    ExpectLineIds(*editor.dummyShapes[0], path, {{1, 1}, {1, 2}});
    EXPECT_FALSE(editor.dummyShapes[0]->Lines.IsClosed());
    ExpectLineIds(*editor.dummyShapes[1], path, {{0, 3}, {0, 4}, {0, 5}, {0, 6}});
    EXPECT_TRUE(editor.dummyShapes[1]->Lines.IsClosed());
}

// A cut line that runs back along itself (a spike whose two sides lie
// within 0.1 of each other) comes in repaired, a cut line that crosses
// itself is refused; both are named, with the reason, in the one message
// after the import, and the other pieces come in.
TEST_F(DxfImport, RepairedAndRefusedPiecesAreNamedInOneMessage)
{
    DxfText t;
    t.Section("BLOCKS");
    for (const char* name : {"Front", "Back", "Cuff"})
        t.Block(name).Polyline("1", Rectangle(0, 0, 100, 50), true).EndBlock();
    t.Block("S").Polyline(
        "1", {{0, 0}, {100, 0}, {100, 50}, {50, 50}, {50.05, 90}, {50.1, 50}, {0, 50}}, true);
    t.Text("PIECE NAME: Sleeve").EndBlock();
    t.Block("X").Polyline("1", {{0, 0}, {100, 50}, {100, 0}, {0, 50}}, true).EndBlock();
    t.Block("L").Polyline("8", {{0, 0}, {40, 10}}, false).EndBlock();
    t.EndSection().End();
    Import(t.str());

    ASSERT_EQ(editor.patterns.size(), 4u);
    EXPECT_EQ(editor.patterns[3]->name, "Sleeve");
    EXPECT_EQ(editor.patterns[3]->Lines.size(), 5u); // the spike's three points gone
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text,
              "1 of 6 pieces were repaired:\n"
              "Sleeve: the outline ran back along itself; the run was taken out\n\n"
              "2 of 6 pieces did not become patterns:\n"
              "X: outline crosses itself or folds back\n"
              "L: no closed outline");
    // The refused outline still comes in, as a base line of the editor.
    ASSERT_EQ(editor.dummyShapes.size(), 1u);
    EXPECT_EQ(editor.dummyShapes[0]->Lines.size(), 3u);

    // Many stray pieces: the first twenty are named, the rest counted.
    DxfText many;
    many.Section("BLOCKS").Block("A").Polyline("1", Rectangle(0, 0, 100, 50), true).EndBlock();
    many.EndSection().Section("ENTITIES");
    for (int i = 0; i < 25; ++i) many.Polyline("0", {{0, 0}, {10.0 * i, 5}}, false);
    many.EndSection().End();
    Import(many.str());
    ASSERT_EQ(messages.Shown().size(), 2u);
    const QStringList lines = messages.Shown()[1].text.split('\n');
    ASSERT_EQ(lines.size(), 22);
    EXPECT_EQ(lines[0], "25 of 26 pieces did not become patterns:");
    EXPECT_EQ(lines[20], "Pattern 19: no closed outline");
    EXPECT_EQ(lines[21], "and 5 more");
}

TEST_F(DxfImport, EmptyDrawingShowsTheNoticeAndImportsNothing)
{
    DxfText t;
    t.Section("ENTITIES").EndSection().End();
    Import(t.str());
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_TRUE(editor.patterns.empty());
    EXPECT_TRUE(editor.dummyShapes.empty());
}

// The own export: lines marked as inner shapes (or on the inner-shape
// layers) that keep the pattern valid become inner shapes, the rest base
// lines; lines are numbered by their record from 1.
TEST_F(DxfImport, OwnExportTriesInnerShapesOnACopy)
{
    DxfText t;
    t.Section("BLOCKS").Block("P").Polyline("1", Rectangle(0, 0, 200, 100), true);
    t.Polyline("1", Loop(50, 30, 20, 20), false);                     // 1: layer 1, valid
    t.Polyline("8", {{100, 20}, {120, 30}, {140, 20}}, false, 1);     // 2: marked, valid
    t.Polyline("8", {{100, 60}, {120, 70}, {140, 60}}, false, 0);     // 3: unmarked
    t.Polyline("8", {{10, 80}, {60, 80}, {20, 80}}, false, 1);        // 4: marked, turns back
    t.EndBlock().EndSection();
    t.Section("ENTITIES").Text("Author: Sartorine").Text("VERSION:1").EndSection().End();
    Import(t.str());

    ASSERT_EQ(editor.patterns.size(), 1u);
    Pattern& p = *editor.patterns[0];
    ASSERT_EQ(p.innerShapes.size(), 2u);
    ExpectLineIds(*p.innerShapes[0], path, {{1, 5}, {1, 6}, {1, 7}, {1, 8}});
    EXPECT_TRUE(p.innerShapes[0]->Lines.IsClosed());
    ExpectLineIds(*p.innerShapes[1], path, {{2, 9}, {2, 10}});
    for (Shape2D* inner : p.innerShapes) EXPECT_EQ(inner->parent, &p);
    EXPECT_EQ(p.ownedInnerShapes.size(), 2u);
    EXPECT_TRUE(p.ownedInnerShapes.ownsElements);
    EXPECT_TRUE(p.CheckValidity(false));

    // No boundary copy for the own export.
    ASSERT_EQ(p.dummyShapes.size(), 2u);
    ExpectLineIds(*p.dummyShapes[0], path, {{3, 11}, {3, 12}});
    ExpectLineIds(*p.dummyShapes[1], path, {{4, 13}, {4, 14}});
    EXPECT_TRUE(editor.dummyShapes.empty());

    // The inner shapes keep their place in the file.
    const Vector2 centre = WorldBoxCentre(*p.innerShapes[0]);
    EXPECT_NEAR(centre.x, 60.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 40.0f, 1e-3f);
}

TEST_F(DxfImport, PlacementFollowsProducerVersionAndPositions)
{
    struct Case {
        const char* name;
        const char* author;
        const char* version;
        std::vector<std::pair<double, double>> inserts; // one per piece, none for no INSERT
        enum { Stored, Positions, Rows } expected;
    };
    const std::vector<std::pair<double, double>> spread = {{500, 600}, {-300, 40}, {0, 900}, {80, -70}};
    const std::vector<std::pair<double, double>> atOrigin = {{500, 600}, {0, 0}, {0, 0}, {0, 0}};
    const Case cases[] = {
        {"own export version 1", "Author: Sartorine", "VERSION:1", spread, Case::Stored},
        {"own export version 2", "Author: Sartorine", "VERSION:2", spread, Case::Positions},
        {"other producer", "Author: someone", "VERSION:1", spread, Case::Positions},
        {"three at the origin", "Author: someone", "VERSION:1", atOrigin, Case::Rows},
        {"no positions", "Author: someone", "VERSION:1", {}, Case::Rows},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DxfText t;
        t.Section("BLOCKS");
        for (int i = 0; i < 4; ++i)
            t.Block("P" + std::to_string(i)).Polyline("1", Rectangle(300.0 * i, 0, 100 + 10 * i, 50), true).EndBlock();
        t.EndSection().Section("ENTITIES").Text(c.author).Text(c.version);
        for (size_t i = 0; i < c.inserts.size(); ++i)
            t.Insert("P" + std::to_string(i), c.inserts[i].first, c.inserts[i].second);
        t.EndSection().End();
        AddSquare(-1000, -1000, 40); // already in the garment: never moved
        Import(t.str());

        ASSERT_EQ(editor.patterns.size(), 5u);
        const Vector2 kept = WorldBoxCentre(*editor.patterns[0]);
        EXPECT_NEAR(kept.x, -1000.0f, 1e-3f);
        EXPECT_NEAR(kept.y, -1000.0f, 1e-3f);
        for (int i = 0; i < 4; ++i) {
            Pattern& p = *editor.patterns[size_t(i) + 1];
            const Vector2 centre = WorldBoxCentre(p);
            if (c.expected == Case::Stored) {
                EXPECT_NEAR(centre.x, 300.0f * i + (100 + 10 * i) / 2.0f, 1e-3f) << i;
                EXPECT_NEAR(centre.y, 25.0f, 1e-3f) << i;
            } else if (c.expected == Case::Positions) {
                EXPECT_NEAR(centre.x, float(c.inserts[size_t(i)].first), 1e-3f) << i;
                EXPECT_NEAR(centre.y, float(c.inserts[size_t(i)].second), 1e-3f) << i;
            } else if (i == 0) {
                // The first new pattern is centred on the origin.
                EXPECT_NEAR(centre.x, 0.0f, 1e-3f);
                EXPECT_NEAR(centre.y, 0.0f, 1e-3f);
            } else {
                Pattern& before = *editor.patterns[size_t(i)];
                before.UpdateBoundingBox(true);
                EXPECT_NEAR(p.Box.Min.x, before.Box.Max.x, 1e-3f) << i;
            }
            EXPECT_FALSE(p.selected);
        }
        DropPatterns();
    }
}

// Where the file's placement puts pieces on one another (or on a pattern
// already in the garment), those pieces are laid out side by side, right of
// what stays and level with its foot (or, when nothing stays, from the
// origin); the others keep the file's places. A refused piece's base lines
// take its place like a pattern.
TEST_F(DxfImport, PiledPiecesAreLaidOutBesideThoseTheFileKeepsApart)
{
    using P = std::pair<double, double>;
    struct Case {
        const char* name;
        std::vector<P> inserts; // one per piece: a rectangle 100 + 10 i by 50
        std::vector<bool> kept; // each piece where the file put it
        Vector2 corner;         // the first moved piece's lower left
        bool centred = false;   // the first moved piece centred on the origin instead
        bool oldSquare = false; // a 200 mm square of the garment at (500, 600)
        int crossingAt = -1;    // this piece's outline crosses itself
    };
    const Case cases[] = {
        {"all at one point",
         {{1000, 500}, {1000, 500}, {1000, 500}, {1000, 500}},
         {false, false, false, false},
         {},
         true},
        {"six at one point: a second row",
         std::vector<P>(6, {30, 30}),
         std::vector<bool>(6, false),
         {},
         true},
        {"two piled, two apart",
         {{500, 600}, {500, 600}, {-300, 40}, {80, -500}},
         {false, false, true, true},
         {80 + 65 + 20, -500 - 25}},
        {"one on the garment's square",
         {{500, 600}, {-300, 40}, {0, 900}, {80, -70}},
         {false, true, true, true},
         {600 + 20, -70 - 25},
         false,
         true},
        {"a refused piece apart keeps its place",
         {{0, 0}, {300, 0}, {600, 0}, {2000, 0}},
         {true, true, true, true},
         {},
         false,
         false,
         3},
        // Base lines on a pattern: both go.
        {"a refused piece on a pattern",
         {{0, 0}, {300, 0}, {600, 0}, {300, 0}},
         {true, false, true, false},
         {600 + 60 + 20, -25},
         false,
         false,
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.oldSquare) AddSquare(500, 600, 200);
        const size_t first = editor.patterns.size();
        DxfText t;
        t.Section("BLOCKS");
        for (size_t i = 0; i < c.inserts.size(); ++i) {
            t.Block("P" + std::to_string(i));
            if (int(i) == c.crossingAt)
                t.Polyline("1", {{0, 0}, {130, 50}, {130, 0}, {0, 50}}, true);
            else
                t.Polyline("1", Rectangle(0, 0, 100 + 10 * double(i), 50), true);
            t.EndBlock();
        }
        t.EndSection().Section("ENTITIES").Text("Author: someone");
        for (size_t i = 0; i < c.inserts.size(); ++i)
            t.Insert("P" + std::to_string(i), c.inserts[i].first, c.inserts[i].second);
        t.EndSection().End();
        Import(t.str());

        // Each piece's shape: its pattern, or its base line.
        std::vector<Shape2D*> shapes;
        size_t nextPattern = first;
        for (size_t i = 0; i < c.inserts.size(); ++i) {
            if (int(i) == c.crossingAt) {
                ASSERT_EQ(editor.dummyShapes.size(), 1u);
                shapes.push_back(editor.dummyShapes[0]);
            } else {
                ASSERT_LT(nextPattern, editor.patterns.size());
                shapes.push_back(editor.patterns[nextPattern++]);
            }
            shapes.back()->UpdateBoundingBox(true);
        }
        const Shape2D* previous = nullptr;
        for (size_t i = 0; i < shapes.size(); ++i) {
            const BoundingRectangle& box = shapes[i]->Box;
            if (c.kept[i]) {
                EXPECT_NEAR(box.Centre().x, float(c.inserts[i].first), 1e-3f) << i;
                EXPECT_NEAR(box.Centre().y, float(c.inserts[i].second), 1e-3f) << i;
                continue;
            }
            if (!previous && c.centred) {
                EXPECT_NEAR(box.Centre().x, 0.0f, 1e-3f) << i;
                EXPECT_NEAR(box.Centre().y, 0.0f, 1e-3f) << i;
            } else if (!previous) {
                EXPECT_NEAR(box.Min.x, c.corner.x, 1e-3f) << i;
                EXPECT_NEAR(box.Min.y, c.corner.y, 1e-3f) << i;
            } else if (i == 5) {
                // Rows of five: the sixth starts a row above the first.
                EXPECT_NEAR(box.Min.x, shapes[0]->Box.Min.x, 1e-3f);
                EXPECT_NEAR(box.Min.y, shapes[0]->Box.Max.y + 20.0f, 1e-3f);
            } else {
                EXPECT_NEAR(box.Min.x, previous->Box.Max.x + 20.0f, 1e-3f) << i;
                EXPECT_NEAR(box.Min.y, previous->Box.Min.y, 1e-3f) << i;
            }
            previous = shapes[i];
        }
        // No two pieces on one another any more, nor on the garment's own.
        for (size_t i = 0; i < editor.patterns.size(); ++i)
            for (size_t k = i + 1; k < editor.patterns.size(); ++k) {
                Pattern& a = *editor.patterns[i];
                Pattern& b = *editor.patterns[k];
                EXPECT_TRUE(a.IsShapeOutside(b) && b.IsShapeOutside(a)) << i << " " << k;
            }
        DropPatterns();
        editor.dummyShapes.Clear(true);
    }
}

// A piece in another's hollow (an L with a square in its inner corner) lies
// beside it, not on it: the file's placement stays.
TEST_F(DxfImport, APieceNestedInAnothersHollowKeepsItsPlace)
{
    DxfText t;
    t.Section("BLOCKS");
    t.Block("L").Polyline("1", {{0, 0}, {300, 0}, {300, 100}, {100, 100}, {100, 300}, {0, 300}},
                          true);
    t.EndBlock().Block("S").Polyline("1", Rectangle(0, 0, 150, 150), true).EndBlock();
    t.EndSection().Section("ENTITIES").Insert("L", 150, 150).Insert("S", 210, 210);
    t.EndSection().End();
    Import(t.str());
    ASSERT_EQ(editor.patterns.size(), 2u);
    EXPECT_NEAR(WorldBoxCentre(*editor.patterns[0]).x, 150.0f, 1e-3f);
    EXPECT_NEAR(WorldBoxCentre(*editor.patterns[1]).x, 210.0f, 1e-3f);
    EXPECT_NEAR(WorldBoxCentre(*editor.patterns[1]).y, 210.0f, 1e-3f);
}

// Rows break at multiples of the column count over the whole list: with
// three patterns already there, the fourth new one (index 5) starts a row.
TEST_F(DxfImport, RowLayoutCountsColumnsOverTheWholeList)
{
    for (int i = 0; i < 3; ++i) AddSquare(500.0f * i, 300, 30);
    Pattern* added[4] = {AddSquare(40, 40, 20), AddSquare(-90, 10, 60), AddSquare(5, -300, 40),
                         AddSquare(700, 700, 10)};
    editor.patterns.ArrangeInRows(3, 5);

    for (int i = 0; i < 3; ++i) {
        const Vector2 c = WorldBoxCentre(*editor.patterns[size_t(i)]);
        EXPECT_NEAR(c.x, 500.0f * i, 1e-3f);
        EXPECT_NEAR(c.y, 300.0f, 1e-3f);
    }
    const Vector2 c3 = WorldBoxCentre(*added[0]);
    EXPECT_NEAR(c3.x, 0.0f, 1e-3f);
    EXPECT_NEAR(c3.y, 0.0f, 1e-3f);
    // 4 against the right side of 3, still on the first row's height.
    const Vector2 c4 = WorldBoxCentre(*added[1]);
    EXPECT_NEAR(added[1]->Box.Min.x, added[0]->Box.Max.x, 1e-3f);
    EXPECT_NEAR(c4.y, 0.0f, 1e-3f);
    // 5 a new row: x offset 0, y offset its own height plus 4's top.
    const Vector2 c5 = WorldBoxCentre(*added[2]);
    EXPECT_NEAR(c5.x, 0.0f, 1e-3f);
    EXPECT_NEAR(c5.y, 40.0f + added[1]->Box.Max.y, 1e-3f);
    // 6 against the right side of 5, on 5's row.
    const Vector2 c6 = WorldBoxCentre(*added[3]);
    EXPECT_NEAR(added[3]->Box.Min.x, added[2]->Box.Max.x, 1e-3f);
    EXPECT_NEAR(c6.y, c5.y, 1e-3f);
    for (Pattern* p : editor.patterns) EXPECT_FALSE(p->selected);
}

TEST_F(DxfImport, ManyCrossingOutlinesCountsPairsWhoseLinesCross)
{
    struct Square {
        float x, y, size;
    };
    struct Case {
        const char* name;
        std::vector<Square> squares;
        bool expected;
    };
    const Case cases[] = {
        {"none", {}, false},
        {"one", {{0, 0, 100}}, false},
        {"two crossing: one pair of 1.4 needed", {{0, 0, 100}, {50, 50, 100}}, false},
        {"three crossing each other", {{0, 0, 100}, {30, 30, 100}, {60, 60, 100}}, true},
        {"two of three crossing", {{0, 0, 100}, {30, 30, 100}, {500, 0, 100}}, false},
        // Boxes that overlap are not enough: nested outlines do not cross.
        {"nested", {{0, 0, 100}, {0, 0, 50}, {0, 0, 20}}, false},
        {"four, three pairs", {{0, 0, 100}, {30, 30, 100}, {60, 60, 100}, {900, 0, 10}}, true},
        {"four, two pairs", {{0, 0, 100}, {60, 60, 100}, {900, 0, 10}, {2000, 0, 10}}, false},
    };
    for (const Case& c : cases) {
        for (const Square& s : c.squares) AddSquare(s.x, s.y, s.size);
        EXPECT_EQ(editor.patterns.HasManyCrossingOutlines(), c.expected) << c.name;
        DropPatterns();
    }
}

TEST_F(DxfImport, EditorReadsADxfFileIntoTheGarment)
{
    DxfText t;
    t.Section("BLOCKS").Block("A").Polyline("1", Rectangle(0, 0, 100, 50), true).EndBlock();
    t.EndSection().End();
    VstTest::DxfTestFile file(t.str());
    const QString dxfPath = QFile::decodeName(file.Path());
    editor.syncFlag = false;
    editor.ReadGarmentBody(nullptr, 241, false, dxfPath, 1.0f, 0.0f, false, 1, false, false, dxfPath);
    ASSERT_EQ(editor.patterns.size(), 1u);
    EXPECT_EQ(editor.patterns[0]->identity.GetText(), dxfPath);
    EXPECT_EQ(gLibrary.garmentFile.path, dxfPath);
    EXPECT_FALSE(editor.syncFlag);
    EXPECT_TRUE(messages.Shown().empty());

    // Merged into the garment: the new piece comes after the old one, and
    // the pattern-edit tool is back.
    gLibrary.garmentFile.SetFilePath(QStringLiteral("kept.zpac"));
    editor.toolMode = 3;
    editor.ReadGarmentBody(nullptr, 241, true, dxfPath, 1.0f, 0.0f, false, 1, false, false, dxfPath);
    ASSERT_EQ(editor.patterns.size(), 2u);
    EXPECT_EQ(editor.patterns[1]->identity.first, 0);
    EXPECT_EQ(editor.toolMode, 7);
    EXPECT_EQ(gLibrary.garmentFile.path, QStringLiteral("kept.zpac"));
}

// The window is fitted to what came in, wherever the file put it: the
// patterns of a piled file (laid out), with each piece's boundary as read
// on its outline and its lines at their place on it, or a flat drawing's
// base lines where it drew them.
TEST_F(DxfImport, TheWindowIsFittedToTheImportedPiecesWithTheirLinesOnThem)
{
    const auto view = [&] {
        const Vector3 eye = editor.camera.GetEyePosition();
        const Vector2 half(editor.camera.halfWidth, editor.camera.halfHeight);
        return std::make_pair(Vector2(eye.x, eye.y) - half, Vector2(eye.x, eye.y) + half);
    };
    // Inside the view, and filling it but for the margin along one side.
    const auto expectFitted = [&](const std::vector<Shape2D*>& shapes) {
        BoundingRectangle box;
        for (Shape2D* s : shapes) s->UpdateBoundingBox(true);
        box.FitShapes(shapes);
        const auto [low, high] = view();
        EXPECT_LE(low.x, box.Min.x);
        EXPECT_LE(low.y, box.Min.y);
        EXPECT_GE(high.x, box.Max.x);
        EXPECT_GE(high.y, box.Max.y);
        const float slackX = (high.x - low.x) - (box.Max.x - box.Min.x);
        const float slackY = (high.y - low.y) - (box.Max.y - box.Min.y);
        EXPECT_NEAR(std::min(slackX, slackY), 2 * PatternEditor::kFitMargin, 1e-2f);
    };
    editor.camera.halfWidth = 5000.0f; // far out before the import
    editor.camera.halfHeight = 4000.0f;

    DxfText t;
    t.Section("BLOCKS");
    for (const char* name : {"A", "B"}) {
        t.Block(name).Polyline("1", Rectangle(0, 0, 200, 400), true);
        t.Polyline("8", {{20, 10}, {180, 10}}, false).EndBlock();
    }
    t.EndSection().Section("ENTITIES").Insert("A", 3000, 2000).Insert("B", 3000, 2000);
    t.EndSection().End();
    VstTest::DxfTestFile file(t.str());
    const QString dxfPath = QFile::decodeName(file.Path());
    editor.ReadGarmentBody(nullptr, 241, false, dxfPath, 1.0f, 5.0f, false, 1, false, false,
                           dxfPath);
    ASSERT_EQ(editor.patterns.size(), 2u);
    expectFitted({editor.patterns[0], editor.patterns[1]});
    for (Pattern* p : editor.patterns) {
        const Matrix3 world = p->GetWorldMatrix();
        ASSERT_EQ(p->dummyShapes.size(), 2u);
        const auto worldBox = [&](Shape2D& s) {
            BoundingRectangle b;
            b.Reset();
            for (const Point* q : s.Points)
                b.Extend(TransformPoint2D(world.Multiply(s.matrix), q->position));
            return b;
        };
        // The boundary as read lies on the outline; the line 10 above its foot.
        const BoundingRectangle read = worldBox(*p->dummyShapes[1]);
        EXPECT_EQ(p->dummyShapes[1]->dummyType, DummyShape2D::PIECE_BOUNDARY);
        EXPECT_NEAR(read.Min.x, p->Box.OutlineMin.x, 1e-2f);
        EXPECT_NEAR(read.Min.y, p->Box.OutlineMin.y, 1e-2f);
        EXPECT_NEAR(read.Max.x, p->Box.OutlineMax.x, 1e-2f);
        EXPECT_NEAR(read.Max.y, p->Box.OutlineMax.y, 1e-2f);
        const BoundingRectangle line = worldBox(*p->dummyShapes[0]);
        EXPECT_NEAR(line.Min.x, p->Box.OutlineMin.x + 20, 1e-2f);
        EXPECT_NEAR(line.Min.y, p->Box.OutlineMin.y + 10, 1e-2f);
        EXPECT_NEAR(line.Max.x, p->Box.OutlineMin.x + 180, 1e-2f);
    }

    // A flat drawing: its lines as base lines of the editor, where drawn.
    DxfText flat;
    flat.Section("ENTITIES");
    for (int i = 0; i < 3; ++i) flat.Polyline("0", Loop(1000 + 300.0 * i, 2000, 200, 400), true);
    flat.EndSection().End();
    VstTest::DxfTestFile flatFile(flat.str());
    const QString flatPath = QFile::decodeName(flatFile.Path());
    editor.ReadGarmentBody(nullptr, 241, false, flatPath, 1.0f, 5.0f, false, 1, false, false,
                           flatPath);
    EXPECT_TRUE(editor.patterns.empty());
    ASSERT_EQ(editor.dummyShapes.size(), 3u);
    std::vector<Shape2D*> lines(editor.dummyShapes.begin(), editor.dummyShapes.end());
    for (int i = 0; i < 3; ++i) {
        const Vector2 centre = WorldBoxCentre(*lines[size_t(i)]);
        EXPECT_NEAR(centre.x, 1100.0f + 300.0f * i, 1e-2f);
        EXPECT_NEAR(centre.y, 2200.0f, 1e-2f);
    }
    expectFitted(lines);
    EXPECT_TRUE(editor.displayFlags & PatternEditor::ShowDummyShapesA);
}

// A binary DXF is refused with the loader's message and changes nothing:
// not the garment, its file, nor the tool of a merge.
TEST_F(DxfImport, EditorRefusesABinaryFileAndKeepsTheGarment)
{
    const std::string sentinel("AutoCAD Binary DXF\r\n\x1a\0", 22);
    VstTest::DxfTestFile file(sentinel + std::string(64, '\0'));
    const QString dxfPath = QFile::decodeName(file.Path());
    AddSquare(0, 0, 40);
    gLibrary.garmentFile.SetFilePath(QStringLiteral("kept.zpac"));
    editor.toolMode = 3;
    for (bool merge : {false, true}) {
        SCOPED_TRACE(merge ? "merge" : "open");
        const size_t before = messages.Shown().size();
        editor.ReadGarmentBody(nullptr, 241, merge, dxfPath, 1.0f, 0.0f, false, 1, false, false,
                               dxfPath);
        ASSERT_EQ(messages.Shown().size(), before + 1);
        EXPECT_TRUE(messages.Shown().back().text.startsWith("Failed to Load DXF File."));
        EXPECT_EQ(editor.patterns.size(), 1u);
        EXPECT_TRUE(editor.dummyShapes.empty());
        EXPECT_EQ(gLibrary.garmentFile.path, QStringLiteral("kept.zpac"));
        EXPECT_EQ(editor.toolMode, 3);
    }
}

// With a support address the message asks for the file; without one it
// says what was wrong with it instead of ending on nothing.
TEST_F(DxfImport, EditorReportsAFileItCannotReadWithTheSupportAddressOrWhatWasWrong)
{
    const QString failed = "Failed to Load DXF File.";
    const QString request = " Please send us the file to quickly solve this problem at ";
    const VstTest::KeptSettings kept(VersionInfo::Instance().GetOrganizationName(),
                                     QStringLiteral("preference"));
    QSettings settings(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("preference"));
    const VstTest::DxfTestFile binary(std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) +
                                      std::string(64, '\0'));
    const VstTest::DxfTestFile empty("0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n");
    const struct {
        const char* what;
        QString path, reason;
    } cases[] = {
        {"missing", QStringLiteral("/nonexistent/none.dxf"), "The file cannot be opened."},
        {"binary", QFile::decodeName(binary.Path()),
         "Binary DXF files cannot be read; save the drawing as ASCII DXF."},
        {"no pieces", QFile::decodeName(empty.Path()), "The drawing holds no pattern piece."},
    };
    for (const auto& c : cases)
        for (const QString& address : {QString(), QStringLiteral("help@example.org")}) {
            SCOPED_TRACE(std::string(c.what) + (address.isEmpty() ? ", no address" : ", address"));
            if (address.isEmpty())
                settings.remove(QStringLiteral("SupportAddress"));
            else
                settings.setValue(QStringLiteral("SupportAddress"), address);
            settings.sync();
            const size_t before = messages.Shown().size();
            editor.ReadGarmentBody(nullptr, 241, false, c.path, 1.0f, 0.0f, false, 1, false, false,
                                   QString());
            ASSERT_EQ(messages.Shown().size(), before + 1);
            EXPECT_EQ(messages.Shown().back().text,
                      address.isEmpty() ? failed + " " + c.reason : failed + request + address);
            EXPECT_TRUE(editor.patterns.empty());
        }
}
