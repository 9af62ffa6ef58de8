// The shape record and the shape list record: round trips, every version
// gate of the binary and text forms, and damaged records that must change
// nothing.
#include "support/ShapeRecordBytes.h"

#include "pattern/pieces/Pattern.h"
#include "pattern/shapes/Shape2D.h"
#include "scene/ColorScheme.h"
#include "support/MemoryFile.h"
#include "support/TestSeams.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <memory>
#include <string>

using namespace Sartorine;
using ShapeTest::CutsOf;
using ShapeTest::DamagedRecord;
using ShapeTest::ShapeRecord;
using VstTest::Written;

namespace {

// The version passed to Read for records that Write has just produced.
constexpr unsigned kCurrent = 241;

class ShapeRecords : public ::testing::Test {
protected:
    void SetUp() override { FillColorScheme(); }
};

// A shape of every record field: a curve, memos, wings and a comment link.
std::unique_ptr<Shape2D> RichShape(Pattern* pattern)
{
    auto shape = std::make_unique<Shape2D>(
        std::vector<Vector2>{{0, 0}, {20, 10}, {40, 0}, {40, 30}}, std::vector<int>{0, 1, 0, 0},
        nullptr, true, true);
    // These values differ from what a new shape holds, such as FoldRendering true, width 1 and
    // comment index 0, so that a field lost on the way shows up as a difference.
    shape->FoldRendering = false;
    shape->FoldStrength = 0.7f;
    shape->FoldAngleSine = -0.5f;
    shape->BendingWingIndices = {5, 6, 7};
    shape->matrix[6] = 11;
    shape->matrix[7] = -3;
    shape->StrokeWidth = 3;
    shape->StrokeColor[3] = 0.5f;
    shape->LineType = 1;
    shape->SelectWholeOnly = true;
    shape->IsCommentLeader = true;
    shape->CommentIndex = 4;
    auto memo = std::make_unique<Memo>(pattern, shape.get());
    // Text outside ASCII, so that the round trip also covers the encoding.
    memo->text = QString::fromUtf8("안감 lining");
    memo->position = Vector2(1, 2);
    memo->triangle = 3;
    shape->Memos.memos.push_back(std::move(memo));
    shape->UpdateGeometry(true);
    return shape;
}

// A shape that a failed read must leave exactly so.
struct Witness {
    // The members below are initialised from the shape, so it has to be declared before them.
    Shape2D shape{std::vector<Vector2>{{1, 1}, {2, 1}, {2, 2}}, nullptr, true, false, true};
    Point* firstPoint = shape.Points[0];
    Matrix3 matrix = shape.matrix;

    // The count is asserted before Points[0] is read. Comparing the pointer as well shows that the
    // points were not replaced by equal ones.
    void ExpectUnchanged() const
    {
        ASSERT_EQ(shape.Points.size(), 3u);
        EXPECT_EQ(shape.Points[0], firstPoint);
        EXPECT_EQ(shape.Lines.size(), 3u);
        EXPECT_EQ(shape.matrix, matrix);
        EXPECT_FALSE(shape.IsHole);
        EXPECT_TRUE(shape.FoldRendering);
        EXPECT_TRUE(shape.BendingWingIndices.empty());
        EXPECT_TRUE(shape.Memos.memos.empty());
        EXPECT_EQ(shape.StrokeWidth, 1.0f);
        EXPECT_FALSE(shape.IsCommentLeader);
        // A new shape starts at 7 and a successful read sets 0, so this also catches a read that
        // failed only after marking the shape.
        EXPECT_EQ(shape.UpdateLevel, 7);
    }
};

} // namespace

TEST_F(ShapeRecords, BinaryRoundTripKeepsEveryField)
{
    Pattern pattern;
    auto source = RichShape(&pattern);
    const std::string bytes = Written([&](FILE* f) { return source->Write(f); });
    VstTest::MemoryFile file(bytes);
    Shape2D back;
    // The last argument is an offset added to each stored wing index: 5, 6 and 7 come back as 105,
    // 106 and 107.
    ASSERT_TRUE(back.Read(file.Open(), kCurrent, &pattern, QString(), 100));
    // The read must stop exactly at the end of its record, because in a list the next shape starts
    // there.
    EXPECT_EQ(file.Position(), long(bytes.size()));

    EXPECT_TRUE(back.IsHole);
    EXPECT_FALSE(back.FoldRendering);
    EXPECT_EQ(back.FoldStrength, 0.7f);
    EXPECT_EQ(back.FoldAngleSine, -0.5f);
    EXPECT_EQ(back.BendingWingIndices, (std::vector<int32_t>{105, 106, 107}));
    EXPECT_EQ(back.matrix, source->matrix);
    ASSERT_EQ(back.Points.size(), source->Points.size());
    ASSERT_EQ(back.Lines.size(), source->Lines.size());
    for (size_t i = 0; i < back.Lines.size(); ++i) {
        EXPECT_EQ(back.Lines[i]->type, source->Lines[i]->type);
        // The points read back are new objects, so the lines are matched through the index of the
        // point they start from.
        EXPECT_EQ(back.Lines[i]->start, back.Points[source->Lines[i]->start->index]);
    }
    EXPECT_EQ(back.Lines[0]->controlPoints[0]->position, source->Lines[0]->controlPoints[0]->position);
    // The line list must refer to the points of its own shape, not to any used while reading.
    EXPECT_EQ(back.Lines.points, &back.Points);
    EXPECT_FLOAT_EQ(back.Lines.totalLength, source->Lines.totalLength);
    ASSERT_EQ(back.Memos.memos.size(), 1u);
    EXPECT_EQ(back.Memos.memos[0]->text, QString::fromUtf8("안감 lining"));
    EXPECT_EQ(back.Memos.memos[0]->triangle, 3);
    // The file cannot hold the pointer; the memo gets the pattern that was passed to Read.
    EXPECT_EQ(back.Memos.memos[0]->pattern, &pattern);
    EXPECT_EQ(back.StrokeWidth, 3.0f);
    EXPECT_EQ(back.StrokeColor[3], 0.5f);
    EXPECT_EQ(back.LineType, 1);
    EXPECT_TRUE(back.SelectWholeOnly);
    EXPECT_TRUE(back.IsCommentLeader);
    EXPECT_EQ(back.CommentIndex, 4u);
    EXPECT_EQ(back.UpdateLevel, 0);
    EXPECT_EQ(back.Color, Vector3(0.2f, 0.2f, 0.55f)); // reset by kind: a hole
    EXPECT_NE(back.Box.Max, Vector2()); // the geometry was rebuilt

    // Without a comment link the record ends with the flag.
    source->IsCommentLeader = false;
    // The link's index takes four bytes and is written only when the flag is set.
    EXPECT_EQ(Written([&](FILE* f) { return source->Write(f); }).size(), bytes.size() - 4);
    // No bending wings: a count of 0 and no indices.
    source->BendingWingIndices.clear();
    // The comment link is still off, so both savings add up: 4 bytes for the link and 3 * 4 for
    // the wing indices make 16.
    EXPECT_EQ(Written([&](FILE* f) { return source->Write(f); }).size(), bytes.size() - 16);
}

// Each block of the binary record is read exactly from its version on.
TEST_F(ShapeRecords, BinaryVersionGates)
{
    // Most of these versions stand in pairs on either side of a gate: 52 and 53 for the memos, 82
    // and 83 for the stroke, 86 and 87 for the comment link. The gates without a field check of
    // their own show through the position alone, since a block read or skipped wrongly leaves it
    // off the end.
    for (unsigned v : {50u, 52u, 53u, 75u, 76u, 82u, 83u, 86u, 87u, 90u, 91u, 227u, 228u, 241u}) {
        SCOPED_TRACE(v);
        ShapeRecord record;
        const std::string bytes = record.Binary(v);
        VstTest::MemoryFile file(bytes);
        Shape2D shape;
        ASSERT_TRUE(shape.Read(file.Open(), v, nullptr, QString(), 0));
        EXPECT_EQ(file.Position(), long(bytes.size())); // every gated field consumed
        EXPECT_TRUE(shape.IsHole);
        EXPECT_FALSE(shape.FoldRendering);
        EXPECT_EQ(shape.BendingWingIndices, (std::vector<int32_t>{3, 4}));
        EXPECT_EQ(shape.matrix[6], 7.0f);
        EXPECT_EQ(shape.Points.size(), 2u);
        EXPECT_EQ(shape.Memos.memos.size(), v >= 53 ? 1u : 0u);
        EXPECT_EQ(shape.StrokeWidth, v >= 83 ? 2.5f : 1.0f);
        // Below version 83 the stroke keeps the values of a new shape, here 50 / 255.
        EXPECT_EQ(shape.StrokeColor[0], v >= 83 ? 0.1f : 50.0f / 255.0f);
        EXPECT_EQ(shape.LineType, v >= 83 ? 1 : 0);
        EXPECT_EQ(shape.SelectWholeOnly, v >= 83);
        EXPECT_EQ(shape.IsCommentLeader, v >= 87);
        EXPECT_EQ(shape.CommentIndex, v >= 87 ? 9u : 0u);
    }
}

TEST_F(ShapeRecords, TextVersionGates)
{
    struct Case {
        unsigned version;
        bool foldRendering;
        float foldStrength, foldAngleSine;
        size_t wings;
    };
    // The strength changes in two steps: versions 34 and 37 read the bending but end with 1, and
    // from 38 on the stored 0.5 counts. The fold flag is still true at 40 and follows the record
    // at 43.
    const Case cases[] = {
        {30, true, 1.0f, 0.0f, 0},   // ModifMode line, no bending
        {31, true, 1.0f, 0.0f, 0},
        {34, true, 1.0f, 0.25f, 2},  // bending read, strength forced
        {37, true, 1.0f, 0.25f, 2},
        {38, true, 0.5f, 0.25f, 2},  // the stored strength kept
        {40, true, 0.5f, 0.25f, 2},  // no Folded line yet
        {43, false, 0.5f, 0.25f, 2},
        {49, false, 0.5f, 0.25f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        ShapeRecord record;
        const std::string text = record.Text(c.version);
        VstTest::MemoryFile file(text);
        Shape2D shape;
        ASSERT_TRUE(shape.Read(file.Open(), c.version, nullptr, QString(), 10));
        EXPECT_EQ(file.Position(), long(text.size()));
        EXPECT_TRUE(shape.IsHole);
        EXPECT_EQ(shape.FoldRendering, c.foldRendering);
        EXPECT_EQ(shape.FoldStrength, c.foldStrength);
        EXPECT_EQ(shape.FoldAngleSine, c.foldAngleSine);
        EXPECT_EQ(shape.BendingWingIndices.size(), c.wings);
        // Versions 30 and 31 give no wings, so there is no first element to look at.
        if (c.wings) {
            // The stored index 3 plus the offset 10 passed to Read.
            EXPECT_EQ(shape.BendingWingIndices[0], 13);
        }
        EXPECT_EQ(shape.matrix[6], 7.0f);
        EXPECT_EQ(shape.matrix[7], 8.0f);
        ASSERT_EQ(shape.Points.size(), 2u);
        EXPECT_EQ(shape.Points[1]->position, Vector2(10, 0));
        EXPECT_EQ(shape.Color, Vector3(0.2f, 0.2f, 0.55f)); // the stored colour is not used
    }
}

TEST_F(ShapeRecords, DamagedRecordsChangeNothing)
{
    Pattern pattern;
    auto rich = RichShape(&pattern);
    const std::string good = Written([&](FILE* f) { return rich->Write(f); });
    std::vector<DamagedRecord> cases = CutsOf(good, kCurrent, ShapeRecord().Text(49), 49);

    ShapeRecord hugeWings;
    std::string wingBytes = hugeWings.Binary(kCurrent);
    // Only the two low bytes of the count change. 65535 indices of four bytes would need 262140
    // bytes, so the count can be refused before any index is read.
    wingBytes[10] = char(0xff); // wing count 0xffff: far beyond the file
    wingBytes[11] = char(0xff);
    cases.push_back({"wing count beyond the file", kCurrent, wingBytes});
    ShapeRecord overflow;
    // The read below passes an offset of 1, and INT32_MAX + 1 does not fit in 32 bits.
    overflow.wings = {INT32_MAX};
    cases.push_back({"wing index past the range with its offset", kCurrent, overflow.Binary(kCurrent)});
    // A stitch or thick-line count without its record: the tail after the
    // block counts (the stroke, 25 bytes, and the comment link, 5 bytes)
    // cannot hold one.
    const size_t tail = 25 + 5;
    std::string stitches = ShapeRecord().Binary(100);
    // The tail is 30 bytes, so this is the low byte of the four-byte count right before it, 34
    // bytes from the end. The count turns from 0 to 1 with no record behind it.
    stitches[stitches.size() - tail - 4] = 1;
    cases.push_back({"an outer-line stitch", 100, stitches});
    std::string thick = ShapeRecord().Binary(kCurrent);
    thick[thick.size() - tail - 4] = 1;
    cases.push_back({"a thick line", kCurrent, thick});
    std::string text43 = ShapeRecord().Text(43);
    // 24 is the length of the replaced text including its digit; the two indices that follow stay
    // as they were.
    text43.replace(text43.find("BendingWingIndexCount: 2"), 24, "BendingWingIndexCount: 99999");
    cases.push_back({"text wing count beyond the file", 43, text43});
    // Found by the fuzzer: lines with pins read whole, then the memo part fails.
    cases.push_back({"pins read before a damaged memo part", kCurrent,
                     VstTest::ReadAll(VstTest::DataFile(QStringLiteral("shape-pins-then-damaged-tail-241.bin")))
                         .toStdString()});

    for (const DamagedRecord& c : cases) {
        SCOPED_TRACE(c.name);
        Witness w;
        VstTest::MemoryFile file(c.bytes);
        // The counter is global, so it lies outside the witness and is compared separately. A
        // record can raise it by its pins before a later part fails.
        const int pins = PinGroupCounter;
        EXPECT_FALSE(w.shape.Read(file.Open(), c.version, &pattern, QString(), 1));
        w.ExpectUnchanged();
        EXPECT_EQ(PinGroupCounter, pins);
    }
}

// A NaN or an infinity where a number is required, binary or text, reads
// as damage and changes nothing.
TEST_F(ShapeRecords, NonFiniteNumbersChangeNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    std::vector<DamagedRecord> cases;
    // The changes are passed as plain function pointers, and only a lambda without captures
    // converts to one. That is why the two special values arrive as arguments instead of being
    // captured.
    auto binary = [&](const char* name, void (*change)(ShapeRecord&, float, float)) {
        ShapeRecord r;
        change(r, nan, infinity);
        cases.push_back({name, kCurrent, r.Binary(kCurrent)});
    };
    binary("fold strength not a number",
           [](ShapeRecord& r, float n, float) { r.foldStrength = n; });
    binary("fold angle infinite", [](ShapeRecord& r, float, float i) { r.foldAngleSine = i; });
    binary("matrix not a number", [](ShapeRecord& r, float n, float) { r.translation.x = n; });
    // Negated, so that minus infinity is covered as well.
    binary("point infinite", [](ShapeRecord& r, float, float i) { r.points[1].y = -i; });
    binary("stroke width not a number", [](ShapeRecord& r, float n, float) { r.strokeWidth = n; });
    binary("stroke colour infinite", [](ShapeRecord& r, float, float i) { r.strokeColor[2] = i; });
    const std::string text = ShapeRecord().Text(49);
    // Each text case is the same valid version 49 record with a single number swapped, so nothing
    // else can cause the refusal.
    auto replaced = [&](const char* name, const std::string& from, const std::string& to) {
        cases.push_back({name, 49, VstTest::Replaced(text, from, to)});
    };
    replaced("text colour not a number", "Color: 0.9", "Color: nan");
    replaced("text bending infinite", "Bending 0.5", "Bending inf");
    replaced("text transform not a number", "Transformer: 1 0 7", "Transformer: 1 nan 7");
    replaced("text point infinite", "10 0 ", "10 -inf ");

    Pattern pattern;
    for (const DamagedRecord& c : cases) {
        SCOPED_TRACE(c.name);
        Witness w;
        VstTest::MemoryFile file(c.bytes);
        EXPECT_FALSE(w.shape.Read(file.Open(), c.version, &pattern, QString(), 1));
        w.ExpectUnchanged();
    }
}

TEST_F(ShapeRecords, ListRoundTripMakesChildrenOfThePattern)
{
    Pattern pattern;
    Shape2DList source(true);
    // The list takes the raw pointer over from the unique_ptr.
    source.push_back(RichShape(&pattern).release());
    // Open, so its three points give two lines.
    source.push_back(new Shape2D({{0, 0}, {5, 0}, {5, 5}}, nullptr, false, false, true));
    const std::string bytes = Written([&](FILE* f) { return source.Write(f); });

    // Unlike source, this list is made without the true argument: the shapes it reads become
    // children of the pattern and are deleted through it at the end of the test.
    Shape2DList back;
    VstTest::MemoryFile file(bytes);
    ASSERT_TRUE(back.Read(file.Open(), kCurrent, &pattern));
    EXPECT_EQ(file.Position(), long(bytes.size()));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_TRUE(back[0]->IsHole);
    EXPECT_EQ(back[1]->Lines.size(), 2u); // the open one
    for (Shape2D* s : back) {
        EXPECT_EQ(s->parent, &pattern);
        EXPECT_EQ(s->owner, &pattern);
    }
    EXPECT_EQ(pattern.children.size(), 2u);
    pattern.DeleteChildrenRecursive();
}

TEST_F(ShapeRecords, TextListWithAnyIndices)
{
    // The numbers in brackets are neither consecutive nor ordered. They must not be used as
    // positions: 7 would lie outside a list of two.
    const std::string text = "ShapeCount: 2\nShape[7]\n" + ShapeRecord().Text(45) + "Shape[0]\n" +
                             ShapeRecord().Text(45);
    VstTest::MemoryFile file(text);
    Shape2DList list(true);
    ASSERT_TRUE(list.Read(file.Open(), 45, nullptr));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1]->Points.size(), 2u);
    // Without a pattern the shapes are read just the same but get no parent.
    EXPECT_EQ(list[1]->parent, nullptr);
}

TEST_F(ShapeRecords, DamagedListAppendsNothing)
{
    Shape2DList source(true);
    source.push_back(new Shape2D({{0, 0}, {5, 0}, {5, 5}}, nullptr, true, false, true));
    source.push_back(new Shape2D({{0, 0}, {7, 0}, {7, 7}}, nullptr, true, false, true));
    const std::string good = Written([&](FILE* f) { return source.Write(f); });
    std::vector<std::string> damaged;
    // Every cut from the empty input to one byte short of the whole. The later cuts end inside the
    // second shape, after the first was read in full, and that first one must not be kept either.
    for (size_t n = 0; n < good.size(); ++n) damaged.push_back(good.substr(0, n));
    damaged.push_back(ShapeTest::Bytes().U32(0x10000000).data); // a count the file cannot hold
    // Announces three shapes but contains one.
    damaged.push_back("ShapeCount: 3\nShape[0]\n" + ShapeRecord().Text(45));

    for (size_t i = 0; i < damaged.size(); ++i) {
        SCOPED_TRACE(i);
        Pattern pattern;
        Shape2DList list(true);
        // The list already holds a shape, so the test also shows that a failed read does not clear
        // what was there.
        list.push_back(new Shape2D());
        VstTest::MemoryFile file(damaged[i]);
        // The version is chosen by position: the last entry is the only text and is read as 45,
        // all others as binary. A further case therefore has to go before it.
        EXPECT_FALSE(list.Read(file.Open(), i + 1 == damaged.size() ? 45 : kCurrent, &pattern));
        EXPECT_EQ(list.size(), 1u);
        EXPECT_TRUE(pattern.children.empty());
    }
}

// Inputs the fuzzer found, kept as they were: each must be refused and change
// nothing, the pin counter included.
TEST_F(ShapeRecords, FoundDamagedListsAppendNothing)
{
    struct Case {
        const char* file;
        unsigned version;
        const char* what;
    };
    const Case cases[] = {
        {"list-pin-counter-241.bin", 241, "a shape with pins, then a damaged shape"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray bytes = VstTest::ReadAll(VstTest::DataFile(c.file));
        // An empty input is refused as well, as the shortest cut in the test above shows, so
        // without this check the test could pass without reading any pins.
        ASSERT_FALSE(bytes.isEmpty());
        VstTest::MemoryFile file(bytes.toStdString());
        Pattern pattern;
        Shape2DList list(true);
        list.push_back(new Shape2D());
        // The first shape is read with its pins before the second fails, so the counter has to
        // come back to this value and not merely stop rising.
        const int pins = PinGroupCounter;
        EXPECT_FALSE(list.Read(file.Open(), c.version, &pattern));
        EXPECT_EQ(list.size(), 1u);
        EXPECT_TRUE(pattern.children.empty());
        EXPECT_EQ(PinGroupCounter, pins);
    }
}
