/*
 * Checks the binary record of a tack by writing tacks to bytes and reading them back against a
 * list of four patterns. A pattern pointer is stored as a number and found again in the list,
 * counted from a base index, so the numbers must agree with the patterns' places in ps.list. Round
 * trips go through ReadBack, where a leading kind word picks the class to create; damaged bytes go
 * straight to ReadBinary, because there the refusal and the untouched tack matter.
 */
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PatternList.h"
#include "sewing/Tack.h"
#include "sewing/TackOnAvatar.h"
#include "support/MemoryFile.h"
#include "support/NumberedPatterns.h"
#include "support/RecordBytes.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Sartorine;
using VstTest::MemoryFile;
using VstTest::Written;

namespace {

using Patterns = VstTest::NumberedPatterns<4>;

// The second coordinate is the negated first, so a record that swapped them would fail the
// comparison for any x but 0.
ParametricPoint At(Pattern* pattern, float x, int triangle)
{
    ParametricPoint p;
    p.pattern = pattern;
    p.position[0] = x;
    p.position[1] = -x;
    p.triangle = triangle;
    p.weights[0] = 0.25f;
    p.weights[1] = 0.5f;
    p.weights[2] = 0.25f;
    return p;
}

// Patterns compare by address, so a point read back must refer to the very pattern in the list.
// The floats are compared without tolerance because the record must return them unchanged.
bool Same(const ParametricPoint& a, const ParametricPoint& b)
{
    return a.pattern == b.pattern && a.position[0] == b.position[0] &&
           a.position[1] == b.position[1] && a.triangle == b.triangle &&
           a.weights[0] == b.weights[0] && a.weights[1] == b.weights[1] &&
           a.weights[2] == b.weights[2];
}

bool Same(const SolidParametricPoint& a, const SolidParametricPoint& b)
{
    return a.triangle == b.triangle && a.weights[0] == b.weights[0] &&
           a.weights[1] == b.weights[1] && a.weights[2] == b.weights[2] &&
           a.collider == b.collider && a.colliderTriangleCount == b.colliderTriangleCount &&
           a.colliderVertexCount == b.colliderVertexCount;
}

// The bytes must start with the kind word, which WriteBinary alone does not write.
std::unique_ptr<Basting> ReadBack(const std::string& bytes, const PatternList& list,
                                  unsigned base = 0)
{
    MemoryFile file(bytes);
    return Basting::ReadWithKind(file.Open(), 241, list, base);
}

} // namespace

TEST(TackRecord, RoundTripsEveryKindAndEntryCount)
{
    Patterns ps;
    for (int n : {0, 1, 3}) {
        SCOPED_TRACE(n);
        Tack tack;
        for (int i = 0; i < n; ++i) {
            tack.firstEnds.push_back(At(&ps.p[i], 1.5f * i, i));
            // Second ends take patterns 3, 2, 1 while first ends take 0, 1, 2, so swapped ends or
            // reordered entries cannot pass.
            tack.secondEnds.push_back(At(&ps.p[3 - i], -2.0f - i, 10 + i));
        }
        const std::string bytes = Written([&](FILE* f) { return tack.WriteBinary(f); });
        // A 4-byte count, then two 28-byte ends per entry: pattern number, two coordinates,
        // triangle and three weights. Three entries give 4 + 168 = 172 bytes.
        EXPECT_EQ(bytes.size(), 4u + 56u * n);
        auto back =
            ReadBack(Written([&](FILE* f) { return Basting::WriteWithKind(f, tack); }), ps.list);
        // The cast gives null both for a failed read and for the wrong class, so the assertion
        // below covers either.
        auto* read = dynamic_cast<Tack*>(back.get());
        ASSERT_NE(read, nullptr);
        ASSERT_EQ(read->firstEnds.size(), size_t(n));
        ASSERT_EQ(read->secondEnds.size(), size_t(n));
        for (int i = 0; i < n; ++i) {
            EXPECT_TRUE(Same(read->firstEnds[i], tack.firstEnds[i]));
            EXPECT_TRUE(Same(read->secondEnds[i], tack.secondEnds[i]));
        }
    }

    TackOnAvatar onAvatar;
    SolidParametricPoint solid;
    solid.triangle = 17;
    solid.weights[1] = 0.75f;
    solid.collider = 2;
    solid.colliderTriangleCount = 900;
    solid.colliderVertexCount = 452;
    // The second avatar end keeps its default values, which must survive the trip too.
    onAvatar.avatarEnds = {solid, SolidParametricPoint()};
    onAvatar.clothEnds = {At(&ps.p[1], 4.0f, 3), At(&ps.p[2], 5.0f, 8)};
    auto back =
        ReadBack(Written([&](FILE* f) { return Basting::WriteWithKind(f, onAvatar); }), ps.list);
    auto* read = dynamic_cast<TackOnAvatar*>(back.get());
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->avatarEnds.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(Same(read->avatarEnds[i], onAvatar.avatarEnds[i]));
        EXPECT_TRUE(Same(read->clothEnds[i], onAvatar.clothEnds[i]));
    }
}

TEST(TackRecord, KindWordAndMergeBase)
{
    Patterns ps;
    Tack tack(At(&ps.p[0], 1.0f, 0), At(&ps.p[1], 2.0f, 1));
    // Any kind but 0 is a tack on the avatar.
    SolidParametricPoint solid;
    TackOnAvatar avatar;
    avatar.avatarEnds = {solid};
    avatar.clothEnds = {At(&ps.p[0], 1.0f, 0)};
    auto kind5 = ReadBack(VstTest::Bytes().I32(5).data +
                              Written([&](FILE* f) { return avatar.WriteBinary(f); }),
                          ps.list);
    EXPECT_NE(dynamic_cast<TackOnAvatar*>(kind5.get()), nullptr);

    // Merged into a list that already held two patterns: the numbers count
    // from the garment's first pattern.
    auto merged =
        ReadBack(Written([&](FILE* f) { return Basting::WriteWithKind(f, tack); }), ps.list, 2);
    auto* read = dynamic_cast<Tack*>(merged.get());
    ASSERT_NE(read, nullptr);
    // The record holds the numbers 0 and 1; base 2 makes them 2 and 3.
    EXPECT_EQ(read->firstEnds[0].pattern, &ps.p[2]);
    EXPECT_EQ(read->secondEnds[0].pattern, &ps.p[3]);
}

TEST(TackRecord, RefusesDamageAndKeepsTheTack)
{
    Patterns ps;
    Tack good(At(&ps.p[0], 1.0f, 0), At(&ps.p[3], 2.0f, 1));
    const std::string record = Written([&](FILE* f) { return good.WriteBinary(f); });
    std::string pastList = record;
    // Byte 32 comes after the count and the first end. It is the low byte of the second end's
    // number, which goes from 3 to 4.
    pastList[4 + 28] = 4; // the second end names a fifth pattern
    // Cut from 60 bytes to 59, the record fails only in its last field, after the first end was
    // read whole. A count of 1000000 promises 56,000,000 bytes where 56 follow.
    const std::string cases[] = {
        record.substr(0, record.size() - 1),
        pastList,
        VstTest::Bytes().I32(-1).data,
        VstTest::Bytes().I32(1000000).data + record.substr(4),
    };
    for (const std::string& bytes : cases) {
        // The tack starts with an entry of its own, so a reader that fills the lists before the
        // whole record is accepted fails here.
        Tack tack(At(&ps.p[1], 7.0f, 2), At(&ps.p[2], 8.0f, 3));
        MemoryFile file(bytes);
        EXPECT_FALSE(tack.ReadBinary(file.Open(), 241, ps.list, 0));
        ASSERT_EQ(tack.firstEnds.size(), 1u);
        EXPECT_EQ(tack.firstEnds[0].pattern, &ps.p[1]);
    }
    // Merged at base 1, the pattern number 3 lies past the four patterns.
    MemoryFile file(record);
    Tack tack;
    // The first end still resolves, 0 + 1 = 1; the second gives 3 + 1 = 4 and must leave both
    // lists unfilled.
    EXPECT_FALSE(tack.ReadBinary(file.Open(), 241, ps.list, 1));
    EXPECT_TRUE(tack.firstEnds.empty());

    // A point without a pattern cannot be written as a number.
    Tack loose(ParametricPoint(), At(&ps.p[0], 1.0f, 0));
    FILE* out = std::tmpfile();
    // tmpfile can return null; the file it opens is removed when closed.
    ASSERT_NE(out, nullptr);
    EXPECT_FALSE(loose.WriteBinary(out));
    std::fclose(out);
}

TEST(TackRecord, CopyFromTakesTheListsAndSelectedEnd)
{
    Patterns ps;
    Tack source(At(&ps.p[0], 1.0f, 0), At(&ps.p[1], 2.0f, 1));
    source.selectedEnd = 1;
    source.selected = true;
    Tack copy;
    copy.CopyFrom(source);
    EXPECT_EQ(copy.selectedEnd, 1);
    EXPECT_TRUE(copy.selected);
    ASSERT_EQ(copy.secondEnds.size(), 1u);
    // The copied point must refer to the same pattern as the source, not to a duplicate of it.
    EXPECT_TRUE(Same(copy.secondEnds[0], source.secondEnds[0]));
}
