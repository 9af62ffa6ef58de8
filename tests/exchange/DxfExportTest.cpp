// The DXF writer: the header and the entities as the AAMA readers take them,
// the rows of each block (outline, points, notches, inner and base lines,
// texts), unique block names, the numbers in any locale, and a garment
// written and read back by the program's own DXF reader.
#include "DxfTestFiles.h"

#include "core/CNumericLocale.h"
#include "core/Geometry2D.h"
#include "core/VersionInfo.h"
#include "editor/PatternEditor.h"
#include "exchange/DxfExport.h"
#include "pattern/curves/DummyShape2D.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/Point.h"
#include "pattern/pieces/Pattern.h"
#include "support/CommaLocale.h"
#include "support/DocumentFixture.h"
#include "support/TestSeams.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace Sartorine;

namespace {

struct ExportedGroup {
    int code;
    std::string value;
};

std::vector<ExportedGroup> ExportedGroups(const QByteArray& text)
{
    std::vector<ExportedGroup> groups;
    const QList<QByteArray> lines = text.split('\n');
    for (int i = 0; i + 1 < lines.size(); i += 2)
        groups.push_back({lines[i].trimmed().toInt(), lines[i + 1].toStdString()});
    return groups;
}

// The entities from a "0" group up to the next, as the reader sees them.
struct ExportedEntity {
    std::string type;
    std::vector<ExportedGroup> groups;
    std::string Value(int code) const
    {
        for (const ExportedGroup& g : groups)
            if (g.code == code) return g.value;
        return "";
    }
    double Number(int code) const { return std::stod(Value(code)); }
};

std::vector<ExportedEntity> ExportedEntities(const std::vector<ExportedGroup>& groups)
{
    std::vector<ExportedEntity> entities;
    for (const ExportedGroup& g : groups) {
        if (g.code == 0)
            entities.push_back({g.value, {}});
        else if (!entities.empty())
            entities.back().groups.push_back(g);
    }
    return entities;
}

// The entities of the block of that name, without BLOCK and ENDBLK.
std::vector<ExportedEntity> ExportedBlock(const std::vector<ExportedEntity>& all, const std::string& name)
{
    std::vector<ExportedEntity> out;
    bool inside = false;
    for (const ExportedEntity& e : all) {
        if (e.type == "BLOCK") inside = e.Value(2) == name;
        else if (e.type == "ENDBLK") inside = false;
        else if (inside) out.push_back(e);
    }
    return out;
}

size_t CountExported(const std::vector<ExportedEntity>& entities, const std::string& type, const char* layer)
{
    size_t n = 0;
    for (const ExportedEntity& e : entities)
        if (e.type == type && (!layer || e.Value(8) == layer)) ++n;
    return n;
}

// The polylines of a block with their vertices, in order.
struct ExportedPolyline {
    ExportedEntity head;
    std::vector<Vector2> vertices;
};

std::vector<ExportedPolyline> ExportedPolylines(const std::vector<ExportedEntity>& entities)
{
    std::vector<ExportedPolyline> out;
    for (const ExportedEntity& e : entities) {
        if (e.type == "POLYLINE") out.push_back({e, {}});
        else if (e.type == "VERTEX" && !out.empty())
            out.back().vertices.emplace_back(float(e.Number(10)), float(e.Number(20)));
    }
    return out;
}

std::unique_ptr<Pattern> NamedSquare(const char* name, float cx, float cy, float size)
{
    const float h = size / 2;
    auto p = std::make_unique<Pattern>(
        std::vector<Vector2>{{cx - h, cy - h}, {cx + h, cy - h}, {cx + h, cy + h}, {cx - h, cy + h}});
    p->name = name;
    return p;
}

QByteArray ExportText(const std::vector<Pattern*>& patterns, const QString& path = "/tmp/dxf/out.dxf",
                  ExportDxf* exporter = nullptr)
{
    ExportDxf local;
    ExportDxf& e = exporter ? *exporter : local;
    return e.BuildText(patterns, path, false);
}

} // namespace

TEST(DxfExport, HeaderAndEntitiesSections)
{
    VstTest::KeptVersionInfo kept;
    FillStartupVersionInfo(VersionInfo::Instance());
    auto front = NamedSquare("Front", 300, 100, 100);
    auto back = NamedSquare("Back", -200, 0, 50);
    const QByteArray text = ExportText({front.get(), back.get()}, "/work/styles/shirt.v2.dxf");

    const char* const header =
        "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1006\n  9\n$INSBASE\n  10\n0.000000\n"
        "  20\n0.000000\n  30\n0.000000\n  9\n$EXTMIN\n  10\n0.000000\n  20\n0.000000\n"
        "  9\n$EXTMAX\n  10\n1000.000000\n  20\n1000.000000\n  0\nENDSEC\n  0\nSECTION\n"
        "  2\nBLOCKS\n  0\nBLOCK\n  8\n0\n  2\nFront\n  70\n64\n  10\n0\n  20\n0\n";
    ASSERT_TRUE(text.startsWith(header)) << text.left(600).toStdString();
    EXPECT_FALSE(text.contains("TABLES"));
    EXPECT_TRUE(text.endsWith("  0\nENDSEC\n  0\nEOF\n"));

    // After the blocks: the three texts at the origin, then one INSERT per
    // piece at its box centre.
    const std::vector<ExportedGroup> groups = ExportedGroups(text);
    size_t at = 0;
    while (at < groups.size() && groups[at].value != "ENTITIES") ++at;
    ASSERT_LT(at, groups.size());
    const std::vector<ExportedEntity> entities =
        ExportedEntities(std::vector<ExportedGroup>(groups.begin() + long(at) + 1, groups.end()));
    ASSERT_EQ(entities.size(), 7u); // three texts, two inserts, ENDSEC, EOF
    const char* const texts[] = {"Author:Vestoria 4 Dorozuro", "VERSION:2", "Style Name: shirt"};
    for (int i = 0; i < 3; ++i) {
        const ExportedEntity& e = entities[size_t(i)];
        EXPECT_EQ(e.type, "TEXT");
        const std::vector<std::pair<int, std::string>> expected = {
            {8, "1"}, {10, "0.000000"}, {20, "0.000000"}, {40, "0.250000"}, {50, "0.000000"},
            {1, texts[i]}, {7, "STANDARD"}};
        ASSERT_EQ(e.groups.size(), expected.size()) << i;
        for (size_t k = 0; k < expected.size(); ++k) {
            EXPECT_EQ(e.groups[k].code, expected[k].first) << i;
            EXPECT_EQ(e.groups[k].value, expected[k].second) << i;
        }
    }
    EXPECT_EQ(entities[3].type, "INSERT");
    EXPECT_EQ(entities[3].Value(2), "Front");
    EXPECT_EQ(entities[3].Value(10), "300.000000");
    EXPECT_EQ(entities[3].Value(20), "100.000000");
    EXPECT_EQ(entities[4].Value(2), "Back");
    EXPECT_EQ(entities[4].Value(10), "-200.000000");
    EXPECT_EQ(entities[5].type, "ENDSEC");
}

TEST(DxfExport, NumbersKeepTheirPointInACommaLocale)
{
    locale_t comma = VstTest::CommaLocale();
    if (!comma) GTEST_SKIP() << "no locale with a decimal comma";
    auto front = NamedSquare("Front", 10.5f, 0.25f, 3);
    const locale_t before = uselocale(comma);
    const QByteArray text = ExportText({front.get()});
    uselocale(before);
    freelocale(comma);
    EXPECT_TRUE(text.contains("\n-1.500000\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("\n10.500000\n"));
    EXPECT_FALSE(text.contains(",0000"));
}

TEST(DxfExport, RepeatedNamesGetTheElementIdAndTheTextsRunDownFromTheBoxCorner)
{
    auto first = NamedSquare("Front", 0, 0, 100);
    auto second = NamedSquare("Front", 500, 0, 100);
    second->annotation = "left side";
    second->category = "shell";
    second->quantity = 3;
    // The reader finds blocks by their name with letter case ignored.
    auto third = NamedSquare("FRONT", 900, 0, 100);
    first->quantity = 0; // written as 1
    ExportDxf exporter;
    const std::vector<ExportedEntity> all =
        ExportedEntities(ExportedGroups(ExportText({first.get(), second.get(), third.get()}, "/tmp/a.dxf", &exporter)));

    const std::string secondName = "Front_" + std::to_string(second->GetId());
    const std::string thirdName = "FRONT_" + std::to_string(third->GetId());
    ASSERT_EQ(exporter.Renames().size(), 2u);
    EXPECT_EQ(exporter.Renames()[0].pattern, second.get());
    EXPECT_EQ(exporter.Renames()[0].name.toStdString(), secondName);
    EXPECT_EQ(exporter.Renames()[1].name.toStdString(), thirdName);
    // The caller renames, once the file is written.
    EXPECT_EQ(second->name, "Front");

    struct Case {
        std::string block;
        std::vector<std::string> texts;
    } cases[] = {
        {"Front", {"PIECE NAME: Front", "QUANTITY: 1"}},
        {secondName,
         {"PIECE NAME: " + secondName, "ANNOTATION: left side", "QUANTITY: 3", "CATEGORY: shell"}},
        {thirdName, {"PIECE NAME: " + thirdName, "QUANTITY: 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        const std::vector<ExportedEntity> block = ExportedBlock(all, c.block);
        std::vector<const ExportedEntity*> texts;
        for (const ExportedEntity& e : block)
            if (e.type == "TEXT") texts.push_back(&e);
        ASSERT_EQ(texts.size(), c.texts.size());
        for (size_t i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(texts[i]->Value(1), c.texts[i]);
            EXPECT_EQ(texts[i]->Value(8), "1");
            EXPECT_EQ(texts[i]->Value(40), "8.000000");
            // The box's upper right corner in the pattern's frame, 20 down,
            // then 10 further down each.
            EXPECT_DOUBLE_EQ(texts[i]->Number(10), 50.0);
            EXPECT_DOUBLE_EQ(texts[i]->Number(20), 30.0 - 10.0 * double(i));
        }
        EXPECT_EQ(CountExported(block, "LINE", "7"), 1u);
    }
    EXPECT_EQ(CountExported(all, "BLOCK", nullptr), 3u);
    EXPECT_EQ(CountExported(all, "INSERT", nullptr), 3u);
}

TEST(DxfExport, OutlineVerticesTurnAndCurvePointsByCurveType)
{
    // A straight square; a quadratic line (its control point off the curve)
    // and a cubic curve (through its control point) on the lower sides.
    auto square = NamedSquare("Square", 0, 0, 100);
    auto quadratic = std::make_unique<Pattern>(
        std::vector<Vector2>{{0, 0}, {50, -30}, {100, 0}, {100, 100}, {0, 100}},
        std::vector<int>{0, 1, 0, 0, 0});
    quadratic->name = "Quadratic";
    auto cubic = std::make_unique<Pattern>(
        std::vector<Vector2>{{0, 0}, {50, -20}, {100, 0}, {100, 100}, {0, 100}},
        std::vector<int>{0, 2, 0, 0, 0});
    cubic->name = "Cubic";
    ASSERT_EQ(quadratic->Lines[0]->type, Line::QUADRATIC_CURVE);
    ASSERT_EQ(cubic->Lines[0]->type, Line::CUBIC_CURVE);
    const size_t n = quadratic->Lines[0]->samples.size();
    ASSERT_GE(n, 3u);

    const std::vector<ExportedEntity> all =
        ExportedEntities(ExportedGroups(ExportText({square.get(), quadratic.get(), cubic.get()})));
    struct Case {
        const char* block;
        size_t vertices, turns, curves;
    } cases[] = {
        {"Square", 4, 4, 0},
        {"Quadratic", (n - 1) + 3, 4, n - 2},
        {"Cubic", 2 + 3, 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        const std::vector<ExportedEntity> block = ExportedBlock(all, c.block);
        const std::vector<ExportedPolyline> lines = ExportedPolylines(block);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].head.Value(8), "1");
        EXPECT_EQ(lines[0].head.Value(66), "1");
        EXPECT_EQ(lines[0].head.Value(70), "1");
        EXPECT_EQ(lines[0].head.Value(250), "2");
        EXPECT_EQ(lines[0].vertices.size(), c.vertices);
        EXPECT_EQ(CountExported(block, "POINT", "2"), c.turns);
        EXPECT_EQ(CountExported(block, "POINT", "3"), c.curves);
    }
    // The square's corners in the pattern's frame (centred on its box), the
    // first corner first.
    const std::vector<ExportedPolyline> lines = ExportedPolylines(ExportedBlock(all, "Square"));
    EXPECT_EQ(lines[0].vertices[0].x, -50.0f);
    EXPECT_EQ(lines[0].vertices[0].y, -50.0f);
    EXPECT_EQ(lines[0].vertices[2].x, 50.0f);
    // The cubic curve's control point is its curve point.
    const Vector2 control = cubic->Lines[0]->controlPoints[0]->position;
    for (const ExportedEntity& e : ExportedBlock(all, "Cubic"))
        if (e.type == "POINT" && e.Value(8) == "3") {
            EXPECT_NEAR(e.Number(10), control.x, 1e-6);
            EXPECT_NEAR(e.Number(20), control.y, 1e-6);
        }
}

TEST(DxfExport, InnerAndBaseLinesInThePatternsFrame)
{
    // The pattern stands away from the origin: its lines are written in its
    // own frame, the placement is the INSERT's.
    auto pattern = NamedSquare("Front", 500, 200, 200);
    auto* closed = new Shape2D(
        std::vector<Vector2>{{480, 180}, {520, 180}, {520, 220}, {480, 220}},
        std::vector<int>(4, 0), pattern.get(), true, false);
    auto* open = new Shape2D(std::vector<Vector2>{{420, 150}, {450, 170}, {470, 150}},
                             std::vector<int>(3, 0), pattern.get(), false, false);
    for (Shape2D* s : {closed, open}) {
        pattern->AddChild(s);
        s->owner = pattern.get();
        pattern->innerShapes.push_back(s);
        pattern->ownedInnerShapes.push_back(s);
    }
    pattern->ownedInnerShapes.ownsElements = true;
    // A base line (kept) and the piece's boundary as read (left out).
    auto* baseLine = new DummyShape2D(std::vector<Vector2>{{-90, 60}, {-30, 60}},
                                      std::vector<int>{0, 0}, pattern.get(),
                                      DummyShape2D::ORDINARY, false);
    auto* boundary = new DummyShape2D(
        std::vector<Vector2>{{-100, -100}, {100, -100}, {100, 100}}, std::vector<int>(3, 0),
        pattern.get(), DummyShape2D::PIECE_BOUNDARY, true);
    pattern->dummyShapes.push_back(baseLine);
    pattern->dummyShapes.push_back(boundary);
    pattern->ownedDummyShapes.push_back(baseLine);
    pattern->ownedDummyShapes.push_back(boundary);
    pattern->ownedDummyShapes.ownsElements = true;

    const std::vector<ExportedEntity> block = ExportedBlock(ExportedEntities(ExportedGroups(ExportText({pattern.get()}))), "Front");
    const std::vector<ExportedPolyline> lines = ExportedPolylines(block);
    ASSERT_EQ(lines.size(), 4u); // outline, two inner lines, one base line
    const ExportedPolyline& inner = lines[1];
    EXPECT_EQ(inner.head.Value(8), "8");
    EXPECT_EQ(inner.head.Value(70), "1");
    EXPECT_EQ(inner.head.Value(250), "1");
    ASSERT_EQ(inner.vertices.size(), 5u);
    EXPECT_EQ(inner.vertices.front().x, inner.vertices.back().x);
    EXPECT_EQ(inner.vertices.front().y, inner.vertices.back().y);
    EXPECT_FLOAT_EQ(inner.vertices[0].x, -20.0f);
    EXPECT_FLOAT_EQ(inner.vertices[0].y, -20.0f);
    EXPECT_FLOAT_EQ(inner.vertices[2].x, 20.0f);

    const ExportedPolyline& openLine = lines[2];
    EXPECT_EQ(openLine.head.Value(70), "0");
    EXPECT_EQ(openLine.head.Value(250), "1");
    ASSERT_EQ(openLine.vertices.size(), 3u);
    EXPECT_FLOAT_EQ(openLine.vertices.back().x, -30.0f);
    EXPECT_FLOAT_EQ(openLine.vertices.back().y, -50.0f);

    const ExportedPolyline& base = lines[3];
    EXPECT_EQ(base.head.Value(8), "8");
    EXPECT_EQ(base.head.Value(70), "0");
    EXPECT_EQ(base.head.Value(250), "0");
    ASSERT_EQ(base.vertices.size(), 2u);
    EXPECT_FLOAT_EQ(base.vertices[0].x, -90.0f);
    EXPECT_FLOAT_EQ(base.vertices[1].x, -30.0f);
    EXPECT_FLOAT_EQ(base.vertices[1].y, 60.0f);

    // Each inner line's turn points follow it: 4 for the closed shape, 2
    // for the open one, 1 for the base line, after the outline's 4.
    EXPECT_EQ(CountExported(block, "POINT", "2"), 4u + 4u + 2u + 1u);
}

TEST(DxfExport, NotchAnglesPointAcrossTheirLine)
{
    auto pattern = NamedSquare("Front", 0, 0, 100);
    // The lower side runs along +x.
    Line& lower = *pattern->Lines[0];
    ASSERT_EQ(lower.start->position.x, -50.0f);
    ASSERT_EQ(lower.end->position.x, 50.0f);
    lower.attachedParameters.push_back({&lower, 0.25f});
    // A notch that lost its line is not written.
    lower.attachedParameters.push_back({nullptr, 0.5f});
    // The right side runs along +y: the notch points to -x.
    Line& right = *pattern->Lines[1];
    right.attachedParameters.push_back({&right, 0.5f});

    const std::vector<ExportedEntity> block = ExportedBlock(ExportedEntities(ExportedGroups(ExportText({pattern.get()}))), "Front");
    std::vector<const ExportedEntity*> notches;
    for (const ExportedEntity& e : block)
        if (e.type == "POINT" && e.Value(8) == "4") notches.push_back(&e);
    ASSERT_EQ(notches.size(), 2u);
    EXPECT_DOUBLE_EQ(notches[0]->Number(10), -25.0);
    EXPECT_DOUBLE_EQ(notches[0]->Number(20), -50.0);
    EXPECT_DOUBLE_EQ(notches[0]->Number(50), 90.0);
    EXPECT_DOUBLE_EQ(notches[1]->Number(10), 50.0);
    EXPECT_DOUBLE_EQ(notches[1]->Number(50), 180.0);

    // A notch whose two points coincide points up as well.
    Point a(Vector2(5, 5)), b(Vector2(5, 5));
    Line zero(&a, &b, ElementIdentity());
    zero.attachedParameters.push_back({&zero, 0.5f});
    DxfExportPolyline polyline;
    ExportDxf::CollectNotches(polyline, zero, Matrix3());
    ASSERT_EQ(polyline.notches.size(), 1u);
    EXPECT_FLOAT_EQ(polyline.notches[0].angle, 90.0f);
    EXPECT_FLOAT_EQ(polyline.notches[0].x, 5.0f);
}

namespace {

// Garments written by the exporter and read back by the editor's import.
class DxfExportRoundTrip : public VstTest::Document {
protected:
    void TearDown() override
    {
        editor.ClearUndoStack();
        for (Pattern* p : gLibrary.patterns) {
            if (!p) continue;
            p->DetachFromParent();
            while (p->referenceCount > 0) p->MinusRefer();
            editor.patterns.Remove(p);
        }
        for (Pattern* p : editor.patterns) {
            if (!p) continue;
            editor.RemoveChild(p);
            p->MinusRefer();
            delete p;
        }
        editor.patterns.Clear(false);
        editor.dummyShapes.Clear(true);
        VstTest::Document::TearDown();
    }

    VstTest::KeptVersionInfo kept;
    VstTest::ScriptedMessages messages;
};

size_t ExportNotchCount(const Pattern& p)
{
    size_t n = 0;
    for (const Line* line : p.Lines) n += line->attachedParameters.size();
    return n;
}

} // namespace

TEST_F(DxfExportRoundTrip, PiecesInnerShapesNotchesAndGrainComeBack)
{
    FillStartupVersionInfo(VersionInfo::Instance());
    auto front = NamedSquare("Front", 400, 300, 200);
    auto* inner = new Shape2D(std::vector<Vector2>{{360, 260}, {440, 260}, {440, 340}, {360, 340}},
                              std::vector<int>(4, 0), front.get(), true, false);
    front->AddChild(inner);
    inner->owner = front.get();
    front->innerShapes.push_back(inner);
    front->ownedInnerShapes.push_back(inner);
    front->ownedInnerShapes.ownsElements = true;
    front->Lines[0]->attachedParameters.push_back({front->Lines[0], 0.5f});
    front->SetGrainDirection(30.0f);
    auto back = std::make_unique<Pattern>(
        std::vector<Vector2>{{-300, 0}, {-200, -60}, {-100, 0}, {-100, 200}, {-300, 200}},
        std::vector<int>{0, 1, 0, 0, 0});
    back->name = "Back";

    VstTest::BuiltDxf built(ExportText({front.get(), back.get()}, "/tmp/garment.dxf").toStdString());
    ASSERT_TRUE(built.loaded);
    EXPECT_TRUE(built.builder.IsOwnExport()) << "the organisation name marks the own export";
    EXPECT_EQ(built.builder.GetVersion(), 2);
    editor.patterns.ImportDxfPieces(&editor, "/tmp/garment.dxf", built.builder, 0);
    EXPECT_TRUE(messages.Shown().empty());

    ASSERT_EQ(editor.patterns.size(), 2u);
    const Pattern* originals[] = {front.get(), back.get()};
    for (size_t i = 0; i < 2; ++i) {
        Pattern& read = *editor.patterns[i];
        Pattern& original = *const_cast<Pattern*>(originals[i]);
        SCOPED_TRACE(original.name.toStdString());
        EXPECT_EQ(read.name, original.name);
        read.UpdateBoundingBox(false);
        original.UpdateBoundingBox(false);
        EXPECT_NEAR(read.Box.Min.x, original.Box.Min.x, 0.01f);
        EXPECT_NEAR(read.Box.Max.x, original.Box.Max.x, 0.01f);
        const float turn = std::fabs(read.GetGrainDirection() - original.GetGrainDirection());
        EXPECT_LT(std::min(turn, 360.0f - turn), 0.01f);
    }
    // A box of straight lines is the same box; a quadratic line's box holds
    // its control point, the written samples do not.
    EXPECT_NEAR(editor.patterns[0]->Box.Min.y, 200.0f, 0.01f);
    EXPECT_NEAR(editor.patterns[0]->Box.Max.y, 400.0f, 0.01f);
    Pattern& readFront = *editor.patterns[0];
    EXPECT_EQ(readFront.Lines.size(), 4u);
    // The inner shape comes back as an inner shape, not a base line.
    ASSERT_EQ(readFront.innerShapes.size(), 1u);
    EXPECT_TRUE(readFront.dummyShapes.empty());
    Shape2D& readInner = *readFront.innerShapes[0];
    EXPECT_TRUE(readInner.Lines.IsClosed());
    EXPECT_EQ(readInner.Lines.size(), 4u);
    readInner.UpdateBoundingBox(false);
    EXPECT_NEAR(readInner.Box.Min.x, 360.0f, 0.01f);
    EXPECT_NEAR(readInner.Box.Max.y, 340.0f, 0.01f);
    // The notch halfway along the lower side.
    ASSERT_EQ(ExportNotchCount(readFront), 1u);
    for (const Line* line : readFront.Lines)
        for (const AttachedParameter& a : line->attachedParameters) {
            const Vector2 at = TransformPoint2D(readFront.GetWorldMatrix(), line->GetPointAt(a.parameter));
            EXPECT_NEAR(at.x, 400.0f, 0.01f);
            EXPECT_NEAR(at.y, 200.0f, 0.01f);
        }
    // The quadratic side keeps its curve.
    bool curved = false;
    for (const Line* line : editor.patterns[1]->Lines) curved = curved || line->IsCurved();
    EXPECT_TRUE(curved);
}

// Where the pattern window draws a base line (in its pattern's frame under
// the pattern's world matrix), or its place in that frame from the centre
// of the pattern's outline.
std::vector<Vector2> BaseLinePoints(const Pattern& pattern, const DummyShape2D& line, bool world)
{
    Vector2 low(1e9f, 1e9f), high(-1e9f, -1e9f);
    for (const Point* q : pattern.Points) {
        low = Vector2(std::min(low.x, q->position.x), std::min(low.y, q->position.y));
        high = Vector2(std::max(high.x, q->position.x), std::max(high.y, q->position.y));
    }
    const Vector2 centre = world ? Vector2() : (low + high) * 0.5f;
    const Matrix3 frame = world ? pattern.GetWorldMatrix().Multiply(line.matrix) : line.matrix;
    std::vector<Vector2> points;
    for (const Point* q : line.Points) points.push_back(TransformPoint2D(frame, q->position) - centre);
    return points;
}

// The program's own export read back: every base line comes back on its
// pattern where it was drawn, whether the piece stands at the origin or away
// from it, or away from its own frame's origin. A turned piece is written in
// its own frame (the export writes no turn): its base line comes back at its
// place in that frame.
TEST_F(DxfExportRoundTrip, BaseLinesComeBackWhereTheyWereDrawn)
{
    FillStartupVersionInfo(VersionInfo::Instance());
    struct Piece {
        const char* name;
        float cx, cy;
        float turn; // degrees
        std::vector<Vector2> line; // in the pattern's frame
        float shift = 0; // the outline moved along x in its frame: the origin off the box centre
    } pieces[] = {
        {"Centred", 0, 0, 0, {{-40, 10}, {30, 10}, {30, 40}}},
        {"Away", 700, 300, 0, {{-90, 60}, {-30, 60}}},
        {"Turned", -500, 200, 30, {{-20, -30}, {40, 20}}},
        {"Off its box", 300, -400, 0, {{-20, -30}, {40, 20}}, 35},
    };
    std::vector<std::unique_ptr<Pattern>> patterns;
    std::vector<std::vector<Vector2>> inFrame, drawn;
    for (const Piece& piece : pieces) {
        patterns.push_back(NamedSquare(piece.name, piece.cx, piece.cy, 200));
        Pattern& p = *patterns.back();
        if (piece.turn != 0) p.RotateAboutOrigin(piece.turn);
        if (piece.shift != 0) {
            for (Point* q : p.Points) q->position.x += piece.shift;
            p.UpdateAll();
        }
        auto* line = new DummyShape2D(piece.line, std::vector<int>(piece.line.size(), 0), &p,
                                      DummyShape2D::ORDINARY, false);
        p.dummyShapes.push_back(line);
        p.ownedDummyShapes.push_back(line);
        p.ownedDummyShapes.ownsElements = true;
        inFrame.push_back(BaseLinePoints(p, *line, false));
        drawn.push_back(BaseLinePoints(p, *line, true));
    }
    std::vector<Pattern*> list;
    for (auto& p : patterns) list.push_back(p.get());
    VstTest::BuiltDxf built(ExportText(list, "/tmp/garment.dxf").toStdString());
    ASSERT_TRUE(built.loaded);
    ASSERT_TRUE(built.builder.IsOwnExport());
    editor.patterns.ImportDxfPieces(&editor, "/tmp/garment.dxf", built.builder, 0);
    EXPECT_TRUE(messages.Shown().empty());
    ASSERT_EQ(editor.patterns.size(), patterns.size());
    for (size_t i = 0; i < patterns.size(); ++i) {
        Pattern& read = *editor.patterns[i];
        SCOPED_TRACE(read.name.toStdString());
        std::vector<const DummyShape2D*> lines;
        for (const DummyShape2D* d : read.dummyShapes)
            if (d && d->dummyType == DummyShape2D::ORDINARY) lines.push_back(d);
        ASSERT_EQ(lines.size(), 1u);
        for (const bool world : {false, true}) {
            if (world && pieces[i].turn != 0) continue;
            const std::vector<Vector2>& want = world ? drawn[i] : inFrame[i];
            const std::vector<Vector2> at = BaseLinePoints(read, *lines[0], world);
            ASSERT_EQ(at.size(), want.size());
            for (size_t k = 0; k < at.size(); ++k) {
                EXPECT_NEAR(at[k].x, want[k].x, 0.01f) << k << (world ? " drawn" : " in the frame");
                EXPECT_NEAR(at[k].y, want[k].y, 0.01f) << k << (world ? " drawn" : " in the frame");
            }
        }
    }
}

// A piece's grain line is written in its block's frame with its outline: on
// a piece moved or turned in the pattern window it lies on the piece and
// points along the piece's own grain, and read back the grain stands to the
// outline as it stood. Written in the window's coordinates it lay off a
// moved piece, and a turned piece came back with its grain turned again.
TEST_F(DxfExportRoundTrip, TheGrainLineLiesOnItsPieceAndComesBackAlongItsGrain)
{
    FillStartupVersionInfo(VersionInfo::Instance());
    const struct {
        const char* name;
        float x, y, turn, grain; // the frame's place and turn, the grain in it (degrees)
    } cases[] = {
        {"Still", 0, 0, 0, 30},
        {"Moved", 700, 300, 0, 30},
        {"Turned", -500, 200, 40, 30},
        {"Turned square", 0, 0, 90, 0},
    };
    std::vector<std::unique_ptr<Pattern>> patterns;
    std::vector<Pattern*> list;
    for (const auto& c : cases) {
        patterns.push_back(NamedSquare(c.name, 0, 0, 200));
        Pattern& p = *patterns.back();
        p.SetGrainDirection(c.grain);
        p.matrix(0, 2) = c.x;
        p.matrix(1, 2) = c.y;
        if (c.turn != 0) p.RotateAboutOrigin(c.turn);
        p.UpdateGeometry(true);
        list.push_back(&p);
    }
    const auto turnBetween = [](float a, float b) {
        const float d = std::fmod(std::fabs(a - b), 360.0f);
        return std::min(d, 360.0f - d);
    };
    const QByteArray text = ExportText(list, "/tmp/grain.dxf");
    const std::vector<ExportedEntity> all = ExportedEntities(ExportedGroups(text));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<ExportedEntity> block = ExportedBlock(all, c.name);
        const ExportedEntity* grain = nullptr;
        for (const ExportedEntity& e : block)
            if (e.type == "LINE" && e.Value(8) == "7") grain = &e;
        ASSERT_TRUE(grain);
        const Vector2 tail(float(grain->Number(10)), float(grain->Number(20)));
        const Vector2 tip(float(grain->Number(11)), float(grain->Number(21)));
        const std::vector<ExportedPolyline> polylines = ExportedPolylines(block);
        ASSERT_FALSE(polylines.empty());
        Vector2 low(1e9f, 1e9f), high(-1e9f, -1e9f);
        for (const Vector2& v : polylines[0].vertices) {
            low = Vector2(std::min(low.x, v.x), std::min(low.y, v.y));
            high = Vector2(std::max(high.x, v.x), std::max(high.y, v.y));
        }
        const Vector2 middle = (tail + tip) * 0.5f;
        EXPECT_TRUE(middle.x > low.x && middle.x < high.x && middle.y > low.y && middle.y < high.y)
            << middle.x << ", " << middle.y;
        Vector2 up(0.0f, 1.0f), along = tip - tail;
        EXPECT_LT(turnBetween(GetAngleBetween2D(up, along), c.grain), 0.01f);
    }

    VstTest::BuiltDxf built(text.toStdString());
    ASSERT_TRUE(built.loaded);
    editor.patterns.ImportDxfPieces(&editor, "/tmp/grain.dxf", built.builder, 0);
    ASSERT_EQ(editor.patterns.size(), patterns.size());
    for (size_t i = 0; i < patterns.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const Pattern& read = *editor.patterns[i];
        // The outline comes back unturned, so the grain's own angle is the
        // one drawn.
        EXPECT_LT(turnBetween(read.GetWorldRotation() + read.GetGrainDirection(), cases[i].grain), 0.01f);
        EXPECT_LT(turnBetween(read.GetGrainDirection(), patterns[i]->GetGrainDirection()), 0.01f);
    }
}
