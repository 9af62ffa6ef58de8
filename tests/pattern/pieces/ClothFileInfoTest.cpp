/*
 * Feeds history records built in memory to ClothFileInfo and compares both the verdict and the
 * fields that remain, since a refused record can still leave parsed values behind. ReadRecord
 * turns bytes into a result; the first test walks the text forms by version, the second goes
 * through Write and back, and the last damages the stored bytes.
 */
#include "pattern/pieces/ClothFileInfo.h"

#include "core/TextScramble.h"
#include "core/Utility.h"
#include "support/HistoryRecordBytes.h"
#include "support/MemoryFile.h"

#include <gtest/gtest.h>

using namespace Sartorine;
using VstTest::HistoryRecord;
using VstTest::MemoryFile;
using VstTest::Sealed;

namespace {

struct Read {
    bool valid;
    ClothFileInfo info;
};

// The info starts from its default constructor, so whatever a refused record leaves in it can be
// compared too.
Read ReadRecord(unsigned G, const std::string& bytes)
{
    MemoryFile file(bytes);
    Read r{false, {}};
    r.valid = r.info.Read(file.Open(), G);
    return r;
}

} // namespace

// Version 40 and 54 texts open with three counters; their fourth word, alice or bob, is not taken
// as the author. Version 55 accepts any text unread, 56 and 57 hold a count and an author, and
// from 120 a format and a program version follow.
TEST(ClothFileInfo, ReadsEveryTextFormByVersion)
{
    const struct {
        unsigned G;
        QString plain;
        // The verdict is separate from the fields. Too few parts leave the defaults, as with "12
        // test 241 ", while a wrong digest is found after parsing: replacing 13 by 14 behind the
        // seal gives false with an edit count of 14.
        bool valid;
        int a, b, edits, format;
        // An empty author reads as "test". The row with remove(1, 1) seals two blanks and then
        // drops one, and is valid; the same words sealed with a single blank are not, so the
        // digest has to cover the empty author's blank.
        const char* author;
        const char* program;
    } cases[] = {
        {40, Sealed("1 2 3 alice t2 t3 t4 "), true, 1, 2, 3, 0, "test", "0.0.0.0"},
        {54, Sealed("4 5 6 bob t2 t3 t4 "), true, 4, 5, 6, 0, "test", "0.0.0.0"},
        {54, "4 5 6 bob t2 t3 t4 " + DigestText("4 5 6 bob t2 t3 t5 "), false, 4, 5, 6, 0, "test",
         "0.0.0.0"},
        {54, Sealed("4 5 6 bob t2 t3 "), false, 0, 0, 0, 0, "test", "0.0.0.0"},
        {55, "anything at all", true, 0, 0, 0, 0, "test", "0.0.0.0"},
        {56, Sealed("7 carol "), true, 0, 0, 7, 0, "carol", "0.0.0.0"},
        {57, Sealed("8 dan "), true, 0, 0, 8, 0, "dan", "0.0.0.0"},
        {57, "8 dan", false, 0, 0, 0, 0, "test", "0.0.0.0"},
        {120, Sealed("5 erin 120 14428 "), true, 0, 0, 5, 120, "erin", "14428"},
        {120, Sealed("5  120 14428 ").remove(1, 1), true, 0, 0, 5, 120, "test", "14428"},
        {120, Sealed("5 120 14428 "), false, 0, 0, 5, 120, "test", "14428"},
        {120, "5 120 14428", false, 0, 0, 0, 0, "test", "0.0.0.0"},
        {200, Sealed("9 frank 200 1.2.3.4 "), true, 0, 0, 9, 200, "frank", "1.2.3.4"},
        {241, Sealed("12 test 241 1.0.2.7 "), true, 0, 0, 12, 241, "test", "1.0.2.7"},
        {241, Sealed("13 test 241 1.0.2.7 ").replace(0, 2, "14"), false, 0, 0, 14, 241, "test",
         "1.0.2.7"},
        {241, Sealed("12 test 241 "), false, 0, 0, 0, 0, "test", "0.0.0.0"},
        // A blank in the author splits it: the digest lands on a wrong part.
        {241, Sealed("12 mary ann 241 1.0.2.7 "), false, 0, 0, 12, 0, "mary", "241"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "version " << c.G << ": " << c.plain.toStdString());
        const Read r = ReadRecord(c.G, HistoryRecord(c.G, c.plain));
        EXPECT_EQ(r.valid, c.valid);
        EXPECT_EQ(r.info.oldCounterA, c.a);
        EXPECT_EQ(r.info.oldCounterB, c.b);
        EXPECT_EQ(r.info.editCount, c.edits);
        EXPECT_EQ(r.info.formatVersion, c.format);
        EXPECT_EQ(r.info.author, QString::fromLatin1(c.author));
        EXPECT_EQ(r.info.programVersion, QString::fromLatin1(c.program));
    }
}

TEST(ClothFileInfo, WritesTestAsAuthorAndReadsBackAtTheCurrentVersion)
{
    ClothFileInfo info;
    info.author = QStringLiteral("someone else");
    info.editCount = 31;
    info.formatVersion = 241;
    info.programVersion = QString();
    // The bytes are kept in one MemoryFile because they are opened twice below, once for Read and
    // once for the raw string.
    MemoryFile file(VstTest::Written([&](FILE* f) { return info.Write(f); }));
    EXPECT_EQ(info.author, QStringLiteral("test"));
    EXPECT_EQ(info.programVersion, QStringLiteral("0.0.0.0"));

    ClothFileInfo back;
    // Set to something else first, so that "test" can only come from the record and not from the
    // default.
    back.author = QStringLiteral("x");
    ASSERT_TRUE(back.Read(file.Open(), 241));
    EXPECT_EQ(back.author, QStringLiteral("test"));
    EXPECT_EQ(back.editCount, 31);
    EXPECT_EQ(back.formatVersion, 241);
    EXPECT_EQ(back.programVersion, QStringLiteral("0.0.0.0"));

    // The stored text is the scrambled plain form with its digest.
    QString stored;
    ASSERT_TRUE(ReadStringFromFile(file.Open(), stored));
    QString plain;
    UnscrambleText(stored, plain);
    EXPECT_EQ(plain, Sealed("31 test 241 0.0.0.0 "));
}

TEST(ClothFileInfo, RefusesShortAndDamagedStorage)
{
    const std::string good = HistoryRecord(241, Sealed("12 test 241 1.0.2.7 "));
    std::string flipped = good;
    // Picks 'b' when the byte is already 'a', so the copy differs from the good record whatever
    // stood there.
    flipped[7] = flipped[7] == 'a' ? 'b' : 'a';
    // In turn: nothing at all, the last byte missing, and one byte changed at full length.
    for (const std::string& bytes : {std::string(), good.substr(0, good.size() - 1), flipped})
        EXPECT_FALSE(ReadRecord(241, bytes).valid);
    EXPECT_FALSE(ReadRecord(40, std::string("\n\n")).valid);
}
