/*
 * Checks how a ParametricLine is stored and read back, as bytes and as text. Expected records are
 * spelled out by hand, field by field, compared with what WriteBinary produces, and fed to Read or
 * ReadBinaryOnShape through a stream. The version number passed to Read picks the form: 49 is read
 * as text, 50 as binary. Failure cases read into a stretch prepared by Marker, and ExpectUnchanged
 * then shows that a refused record left it alone.
 */
#include "SeamTestSupport.h"

#include "support/RecordFiles.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace Sartorine;
using VstTest::Bytes;
using VstTest::Garment;
using VstTest::Stream;

namespace {

// Two patterns; the second has two inner shapes.
struct Fixture {
    // Members are initialised in this order, so the garment exists before its patterns and the
    // indexes are fixed: first is pattern 0, second is pattern 1, innerA and innerB are inner
    // shapes 0 and 1 of second. The records below rely on these numbers.
    Garment g;
    Pattern& first = g.AddPattern();
    Pattern& second = g.AddPattern();
    Shape2D& innerA = g.AddInner(second);
    Shape2D& innerB = g.AddInner(second);
};

// The text cases spell these values as 0.100000 or 0.1, which parse to the same floats.
const Vector3 kColor(0.1f, 0.2f, 0.3f);

// The fields after the path as the binary record holds them.
Bytes& Tail(Bytes& b, uint32_t startLine, uint32_t endLine, float a, float e, uint8_t forward)
{
    // Takes 29 bytes: 12 for the colour, 4 for each line index, 4 for each parameter and 1 for the
    // direction. It appends to the caller's buffer, so the path must already be in it.
    return b.F32(kColor.x).F32(kColor.y).F32(kColor.z).U32(startLine).U32(endLine).F32(a).F32(e).U8(
        forward);
}

void ExpectStretch(const ParametricLine& s, Shape2D* shape, int startLine, int endLine, float a,
                   float e, bool forward, const Vector3& color = kColor)
{
    EXPECT_EQ(s.OwnerShape, shape);
    // The lines are looked up through shape below, so a null shape has to end the helper here.
    // ASSERT leaves only this function; the calling test goes on.
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(s.StartLine, shape->Lines[startLine]);
    EXPECT_EQ(s.EndLine, shape->Lines[endLine]);
    EXPECT_EQ(s.StartT, a);
    EXPECT_EQ(s.EndT, e);
    EXPECT_EQ(s.Forward, forward);
    EXPECT_EQ(s.Color, color);
}

// A stretch that a failed read must leave exactly as it is.
ParametricLine Marker(Fixture& f)
{
    ParametricLine s;
    // Neither parameter is 0 or 1, so Set leaves both ends on the lines given. Set also resets
    // WholeLoop and SelectedPart, so the two values that differ from the defaults must be assigned
    // after it.
    s.Set(&f.first, f.first.Lines[0], f.first.Lines[2], 0.5f, 0.25f, false);
    s.WholeLoop = false;
    s.SelectedPart = 2;
    return s;
}

void ExpectUnchanged(const ParametricLine& s, Fixture& f)
{
    ExpectStretch(s, &f.first, 0, 2, 0.5f, 0.25f, false, ParametricLine::DefaultColor);
    EXPECT_FALSE(s.WholeLoop);
    EXPECT_EQ(s.SelectedPart, 2u);
}

} // namespace

TEST(ParametricLineRecord, BinaryRecordByteForByteAndBack)
{
    Fixture f;
    struct Case {
        const char* name;
        Shape2D* shape;
        std::string bytes;
    };
    // The path starts with its depth and runs from the shape outwards: 1, pattern index for an
    // outline; 2, inner-shape index, pattern index for an inner shape. The record is thus 8 + 29 =
    // 37 bytes for a pattern and 41 for an inner shape.
    Bytes onPattern, onInner;
    Tail(onPattern.U32(1).U32(1), 1, 2, 0.25f, 0.75f, 1);
    Tail(onInner.U32(2).U32(1).U32(1), 1, 2, 0.25f, 0.75f, 1);
    const Case cases[] = {{"pattern outline", &f.second, onPattern.data},
                          {"inner shape", &f.innerB, onInner.data}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParametricLine s;
        s.Set(c.shape, c.shape->Lines[1], c.shape->Lines[2], 0.25f, 0.75f, true);
        // Assigned after Set, which puts the default colour back.
        s.Color = kColor;
        const std::string written =
            VstTest::Written([&](FILE* out) { return s.WriteBinary(out); });
        EXPECT_EQ(written, c.bytes);
        EXPECT_EQ(written.size(), c.shape == &f.second ? 37u : 41u);

        Stream in(written);
        // Starting from the marker's WholeLoop false and SelectedPart 2 proves that Read itself
        // resets both, since neither is in the record.
        ParametricLine read = Marker(f);
        ASSERT_TRUE(read.Read(in.File(), 50, &f.g.editor, 0));
        EXPECT_TRUE(in.AtEnd());
        ExpectStretch(read, c.shape, 1, 2, 0.25f, 0.75f, true);
        EXPECT_TRUE(read.WholeLoop) << "not stored: the default";
        EXPECT_EQ(read.SelectedPart, 0u);
    }
}

TEST(ParametricLineRecord, PatternIndexBaseShiftsTheStoredIndex)
{
    Fixture f;
    Bytes b;
    // The stored index is 0 and the base passed to Read is 1, so the stretch lands on pattern 0 +
    // 1, the second one.
    Tail(b.U32(1).U32(0), 3, 0, 0.5f, 0.5f, 0);
    Stream in(b.data);
    ParametricLine read;
    ASSERT_TRUE(read.Read(in.File(), 60, &f.g.editor, 1));
    ExpectStretch(read, &f.second, 3, 0, 0.5f, 0.5f, false);
}

TEST(ParametricLineRecord, TextFormOnBothSidesOfTheColourGate)
{
    Fixture f;
    struct Case {
        const char* name;
        unsigned version;
        std::string text;
        Shape2D* shape;
        bool forward;
        Vector3 color;
    };
    // The same path and ends appear in each row. Version 12 goes straight from the path to the
    // line indexes, while version 13 has three colour numbers in between.
    const Case cases[] = {
        {"version 12 holds no colour", 12, "1 1 1 2 0.250000 0.750000 1 ", &f.second, true,
         ParametricLine::DefaultColor},
        {"version 13 holds the colour", 13, "1 1 0.100000 0.200000 0.300000 1 2 0.25 0.75 0 ",
         &f.second, false, kColor},
        {"any non-zero direction is forward", 49, "2 1 1 0.1 0.2 0.3 1 2 0.25 0.75 -3 ", &f.innerB,
         true, kColor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stream in(c.text);
        ParametricLine read;
        ASSERT_TRUE(read.Read(in.File(), c.version, &f.g.editor, 0));
        ExpectStretch(read, c.shape, 1, 2, 0.25f, 0.75f, c.forward, c.color);
    }
}

TEST(ParametricLineRecord, DamagedRecordsAreRefusedAndChangeNothing)
{
    Fixture f;
    struct Case {
        const char* name;
        unsigned version;
        std::string bytes;
    };
    std::vector<Case> cases;
    // Takes the bytes by value: Tail returns a reference into a temporary that lives only until
    // the end of the calling statement.
    auto binary = [&](const char* name, Bytes b) { cases.push_back({name, 50, b.data}); };
    Bytes b;
    binary("depth 0", Tail(b.U32(0), 0, 0, 0, 0, 1));
    binary("depth 3", Tail(Bytes().U32(3).U32(0).U32(0).U32(0), 0, 0, 0, 0, 1));
    binary("pattern index past the list", Tail(Bytes().U32(1).U32(2), 0, 0, 0, 0, 1));
    binary("huge pattern index", Tail(Bytes().U32(1).U32(0xFFFFFFFFu), 0, 0, 0, 0, 1));
    binary("inner-shape index past the list", Tail(Bytes().U32(2).U32(2).U32(1), 0, 0, 0, 0, 1));
    binary("a pattern without inner shapes", Tail(Bytes().U32(2).U32(0).U32(0), 0, 0, 0, 0, 1));
    binary("start line past the outline", Tail(Bytes().U32(1).U32(0), 4, 0, 0, 0, 1));
    binary("end line past the outline", Tail(Bytes().U32(1).U32(0), 0, 4, 0, 0, 1));
    binary("start parameter past its line", Tail(Bytes().U32(1).U32(0), 0, 1, 1.5f, 0, 1));
    binary("end parameter not a number", Tail(Bytes().U32(1).U32(0), 0, 1, 0, std::nanf(""), 1));
    const std::string whole = Tail(Bytes().U32(2).U32(0).U32(1), 1, 2, 0.25f, 0.75f, 1).data;
    // Each proper prefix of a valid 41-byte record, from 0 to 40 bytes, so the data ends once at
    // every possible place.
    for (size_t n = 0; n < whole.size(); ++n) cases.push_back({"cut", 50, whole.substr(0, n)});
    const std::string text = "2 0 1 0.1 0.2 0.3 1 2 0.25 0.75 1 ";
    const Case texts[] = {
        {"text depth 0", 49, "0 1 0.1 0.2 0.3 1 2 0.25 0.75 1 "},
        {"text depth 3", 49, "3 0 0 0 0.1 0.2 0.3 1 2 0.25 0.75 1 "},
        {"text negative pattern index", 49, "1 -1 0.1 0.2 0.3 1 2 0.25 0.75 1 "},
        {"text pattern index past the list", 49, "1 2 0.1 0.2 0.3 1 2 0.25 0.75 1 "},
        {"text inner-shape index past the list", 49, "2 2 1 0.1 0.2 0.3 1 2 0.25 0.75 1 "},
        {"text negative line index", 49, "1 1 0.1 0.2 0.3 -1 2 0.25 0.75 1 "},
        {"text line index past the outline", 49, "1 1 0.1 0.2 0.3 1 9 0.25 0.75 1 "},
        {"text not a number", 49, "1 1 0.1 x 0.3 1 2 0.25 0.75 1 "},
        {"text negative parameter", 49, "1 1 0.1 0.2 0.3 1 2 -0.25 0.75 1 "},
        {"text cut", 49, text.substr(0, text.size() - 3)},
        {"text empty", 20, ""},
    };
    // The last three characters of the cut text are the direction and the blanks around it, so
    // that record ends after 0.75.
    cases.insert(cases.end(), std::begin(texts), std::end(texts));

    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.name << " (" << c.bytes.size() << " bytes)");
        Stream in(c.bytes);
        ParametricLine read = Marker(f);
        EXPECT_FALSE(read.Read(in.File(), c.version, &f.g.editor, 0));
        ExpectUnchanged(read, f);
    }
    // The record is valid here; only the missing container makes the read fail.
    ParametricLine read = Marker(f);
    Stream in(whole);
    EXPECT_FALSE(read.Read(in.File(), 50, nullptr, 0)) << "no container";
    ExpectUnchanged(read, f);
}

TEST(ParametricLineRecord, ReadOnAShapeSkipsThePath)
{
    Fixture f;
    Bytes good;
    // Inner shape 7 of pattern 9 does not exist in the fixture. The read still succeeds, because
    // the depth only tells how many indexes to pass over and the caller supplies the shape.
    Tail(good.U32(2).U32(7).U32(9), 3, 1, 0.5f, 0.125f, 0);
    {
        Stream in(good.data);
        ParametricLine read = Marker(f);
        ASSERT_TRUE(read.ReadBinaryOnShape(in.File(), 60, &f.innerA));
        EXPECT_TRUE(in.AtEnd());
        ExpectStretch(read, &f.innerA, 3, 1, 0.5f, 0.125f, false);
        EXPECT_FALSE(read.WholeLoop) << "fields outside the record stay";
        EXPECT_EQ(read.SelectedPart, 2u);
    }
    const std::string bad[] = {
        Tail(Bytes().U32(0), 0, 0, 0, 0, 1).data,
        Tail(Bytes().U32(0xFFFFFFFFu), 0, 0, 0, 0, 1).data,
        Tail(Bytes().U32(1).U32(0), 4, 0, 0, 0, 1).data,
        Tail(Bytes().U32(1).U32(0), 0, 0, 0, 2, 1).data,
        good.data.substr(0, good.data.size() - 1),
    };
    for (const std::string& bytes : bad) {
        SCOPED_TRACE(bytes.size());
        Stream in(bytes);
        ParametricLine read = Marker(f);
        EXPECT_FALSE(read.ReadBinaryOnShape(in.File(), 60, &f.innerA));
        ExpectUnchanged(read, f);
    }
}

TEST(ParametricLineRecord, WritingAStretchDeeperThanAnInnerShapeIsAProgrammingError)
{
    Fixture f;
    Shape2D deeper;
    VstTest::MakeOutline(deeper, true);
    // A child of an inner shape would need depth 3, which the record does not have.
    f.innerA.AddChild(&deeper);
    ParametricLine s;
    s.Set(&deeper, deeper.Lines[0], deeper.Lines[1], 0.5f, 0.5f, true);
    VstTest::AssertRecorder checks;
    char* buffer = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&buffer, &size);
    EXPECT_FALSE(s.WriteBinary(out));
    // open_memstream brings buffer and size up to date on flush or close, so size is read only
    // after this. It stays 0 when nothing was written before the refusal.
    std::fclose(out);
    std::free(buffer);
    EXPECT_EQ(size, 0u);
    EXPECT_TRUE(checks.Failed("ParametricLine", 1062));
    // deeper is destroyed before the fixture, so it leaves innerA's children while both still
    // exist.
    deeper.DetachFromParent();
}
