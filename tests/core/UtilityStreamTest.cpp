/*
 * Checks the helpers that read and write C streams: counted strings, quoted text, lines and
 * tokens, and gzip or other container files. Most cases feed bytes in, call one helper and then
 * read what is left of the stream, because the position a reader stops at matters to the next one
 * as much as its result. The container tests also watch the temporary file, which should remain
 * after a successful unpacking and be gone after a failed one.
 */
#include "core/Utility.h"
#include "FileFixtures.h"
#include "support/LoweredInflateLimits.h"
#include "support/TestSeams.h"

#include <QFileInfo>

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <unistd.h>

using namespace Sartorine;
using VstTest::Payload;
using VstTest::ReadBytes;
using VstTest::StreamOf;
using VstTest::WriteBytes;

namespace {

// Reads from the current position, so it shows how far a helper got. The int keeps a byte of 0xFF
// apart from EOF.
QByteArray Rest(FILE* f)
{
    QByteArray out;
    int c;
    while ((c = std::fgetc(f)) != EOF) out.append(static_cast<char>(c));
    return out;
}

// Copies the number from memory, in the byte order of the machine running the test.
QByteArray Count(int32_t n) { return QByteArray(reinterpret_cast<const char*>(&n), 4); }

bool WriteGzip(const QString& path, const QByteArray& bytes)
{
    gzFile gz = gzopen(QFile::encodeName(path).constData(), "wb");
    if (!gz) return false;
    const int wrote = gzwrite(gz, bytes.constData(), static_cast<unsigned>(bytes.size()));
    // gzclose writes out what is still buffered, so its result counts as well. It stands first so
    // that the file is closed even after a short write.
    return gzclose(gz) == Z_OK && wrote == bytes.size();
}

} // namespace

TEST(StreamString, StoresTheByteCountThenTheBytes)
{
    struct Case {
        QString text;
        QByteArray bytes;
    };
    // The count is in UTF-8 bytes, not characters: the last text has three characters but takes 2
    // + 1 + 2 = 5 bytes.
    const Case cases[] = {
        {QString(), Count(0)},
        {"abc", Count(3) + "abc"},
        {QString::fromUtf8("\xC3\xA9t\xC3\xA9"), Count(5) + "\xC3\xA9t\xC3\xA9"},
    };
    for (const Case& c : cases) {
        FILE* f = std::tmpfile();
        ASSERT_TRUE(WriteStringToFile(f, c.text));
        std::rewind(f);
        EXPECT_EQ(Rest(f), c.bytes);
        std::rewind(f);
        // Not empty, so the case with a count of 0 proves that the string is really overwritten.
        QString back = "before";
        EXPECT_TRUE(ReadStringFromFile(f, back));
        EXPECT_EQ(back, c.text);
        std::fclose(f);
    }
}

TEST(StreamString, RefusesCountsTheFileCannotHold)
{
    struct Case {
        const char* label;
        QByteArray bytes;
    };
    // Four bytes follow each full count, so 5 is the smallest count that is too large. The last
    // case ends within the count itself.
    const Case cases[] = {
        {"negative count", Count(-1) + "abcd"},
        {"count beyond the end", Count(5) + "abcd"},
        {"huge count", Count(0x7fffffff) + "abcd"},
        {"cut count", QByteArray("\x03\x00", 2)},
    };
    for (const Case& c : cases) {
        FILE* f = StreamOf(c.bytes);
        QString s = "unchanged";
        EXPECT_FALSE(ReadStringFromFile(f, s)) << c.label;
        EXPECT_EQ(s, "unchanged") << c.label;
        std::fclose(f);
    }
}

TEST(StreamString, RefusesAHugeCountOnAStreamOfUnknownSize)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const QByteArray bytes = Count(0x7fffffff) + "abcd";
    // A pipe cannot be sought, so the reader cannot learn how much is left. The eight bytes fit in
    // the pipe's buffer, and the write returns although nobody is reading yet.
    ASSERT_EQ(write(fds[1], bytes.constData(), static_cast<size_t>(bytes.size())), bytes.size());
    // Without this the read end would never reach its end, and a reader wanting more would wait
    // forever.
    close(fds[1]);
    FILE* f = fdopen(fds[0], "rb");
    QString s = "unchanged";
    EXPECT_FALSE(ReadStringFromFile(f, s));
    EXPECT_EQ(s, "unchanged");
    std::fclose(f);
}

TEST(TextReader, QuotedString)
{
    struct Case {
        const char* label;
        QByteArray input;
        QString expected;
        QByteArray rest;
    };
    // The reader takes at most 2048 bytes in total, counting those before the quote. In the last
    // case 2045 blanks and the quote use up 2046, which leaves room for "ab"; the rest stays in
    // the stream. When no quote turns up in time, the old text is replaced by an empty one.
    const Case cases[] = {
        {"between quotes", "x \"abc\" y", "abc", " y"},
        {"file ends inside", "  \"ab", "ab", ""},
        {"no quote in 2048", QByteArray(2048, 'a') + "\"late\"", "", "\"late\""},
        {"limit inside the quotes", QByteArray(2045, ' ') + "\"abcdef\"", "ab", "cdef\""},
    };
    for (const Case& c : cases) {
        FILE* f = StreamOf(c.input);
        QString s = "old";
        ReadQuotedString(f, s);
        EXPECT_EQ(s, c.expected) << c.label;
        EXPECT_EQ(Rest(f), c.rest) << c.label;
        std::fclose(f);
    }
}

TEST(TextReader, TrimmedLineAndSkipLine)
{
    struct Case {
        const char* label;
        QByteArray input;
        size_t size;
        const char* expected;
        QByteArray rest;
    };
    // The size includes the terminator, so 6 keeps five characters and the remainder of the line
    // is discarded. Line ends directly after the line are swallowed together, but blanks that
    // begin the next text line stay. Blanks at a cut are kept, since more text followed them: "ab
    // cdefg" in 5 bytes gives "ab" and two blanks.
    const Case cases[] = {
        {"trimmed, line ends consumed", "  a b  \r\n\r\nnext", 1024, "a b", "next"},
        {"blanks of every kind", "\t\v\f x\ty \t\f", 1024, "x\ty", ""},
        {"empty line", "\n\n  x", 1024, "", "  x"},
        {"cut at the buffer", "abcdefghij  \nZ", 6, "abcde", "Z"},
        {"cut keeps inner blanks", "ab   cdefg\nZ", 5, "ab  ", "Z"},
    };
    for (const Case& c : cases) {
        FILE* f = StreamOf(c.input);
        std::string buf(c.size, '#');
        ReadTrimmedLine(f, &buf[0], c.size);
        EXPECT_STREQ(buf.c_str(), c.expected) << c.label;
        EXPECT_EQ(Rest(f), c.rest) << c.label;
        std::fclose(f);
    }

    FILE* f = StreamOf("skip me\r\n\n\r\nxyz\n");
    SkipLine(f);
    EXPECT_EQ(Rest(f), "xyz\n");
    std::fclose(f);
    f = StreamOf("last line");
    SkipLine(f);
    EXPECT_EQ(Rest(f), "");
    std::fclose(f);
}

TEST(TextReader, TokensOfAFaceLine)
{
    // One call of ReadToken; the steps of a case run on the same stream.
    struct Step {
        const char* token;
        bool lineEnded;
    };
    struct Case {
        const char* label;
        QByteArray input;
        size_t size;
        std::vector<Step> steps;
        QByteArray rest;
    };
    // A token followed by a blank keeps it, as in "1/2/3 ". A next line that starts with a blank
    // counts as a continuation: after "7/8" the line has not ended, and the stream stands at "9".
    // At the end of the file further calls give an empty token and true. A token that is too long
    // loses its tail, so the next call starts at "h".
    const Case cases[] = {
        {"two groups", "1/2/3 4/5/6\r\nf", 1024, {{"1/2/3 ", false}, {"4/5/6", true}}, "f"},
        {"next line starts blank", "7/8\n\n 9", 1024, {{"7/8", false}}, "9"},
        {"end of file", "10", 1024, {{"10", true}, {"", true}}, ""},
        {"cut at the buffer", "abcdefg h", 4, {{"abc", false}, {"h", true}}, ""},
    };
    for (const Case& c : cases) {
        FILE* f = StreamOf(c.input);
        for (const Step& step : c.steps) {
            std::string buf(c.size, '#');
            EXPECT_EQ(ReadToken(f, &buf[0], c.size), step.lineEnded) << c.label;
            EXPECT_STREQ(buf.c_str(), step.token) << c.label;
        }
        EXPECT_EQ(Rest(f), c.rest) << c.label;
        std::fclose(f);
    }
}

TEST(Gzip, PlainAndGzipFilesReadTheSame)
{
    const QString folder = VstTest::MakeScratchFolder();
    const QByteArray content = Payload(50000);
    ASSERT_TRUE(WriteBytes(folder + "/plain.obj", content));
    ASSERT_TRUE(WriteGzip(folder + "/packed.obj", content));

    // Starts with the opposite value, to show that the helper sets the flag for a plain file too.
    bool wasGzip = true;
    FILE* f = OpenFileMaybeGzipped(folder + "/plain.obj", folder + "/plain.tmp", wasGzip);
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(wasGzip);
    EXPECT_EQ(Rest(f), content);
    std::fclose(f);
    // A plain file is opened directly, without a temporary copy; a gzip file is unpacked into one
    // that stays for the caller to remove.
    EXPECT_FALSE(QFileInfo::exists(folder + "/plain.tmp"));

    f = OpenFileMaybeGzipped(folder + "/packed.obj", folder + "/packed.tmp", wasGzip);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(wasGzip);
    EXPECT_EQ(std::ftell(f), 0);
    EXPECT_EQ(Rest(f), content);
    std::fclose(f);
    EXPECT_EQ(ReadBytes(folder + "/packed.tmp"), content);

    // With no file to judge, the flag keeps what the caller put in.
    wasGzip = true;
    EXPECT_EQ(OpenFileMaybeGzipped(folder + "/missing", folder + "/m.tmp", wasGzip), nullptr);
    EXPECT_TRUE(wasGzip);
}

TEST(Gzip, StreamsPastTheInflationLimitGiveNoStreamAndNoTemporaryFile)
{
    const QString folder = VstTest::MakeScratchFolder();
    VstTest::LoweredInflateLimits limits(50000, 1);
    struct Case {
        const char* label;
        QByteArray content;
        bool refused;
    };
    // The limit applies to the unpacked size: 50000 bytes pass and 50001 do not. A megabyte of
    // zeros makes a very small file, so the size on disk would not reveal it.
    const Case cases[] = {
        {"exactly at the limit", Payload(50000), false},
        {"one byte past it", Payload(50001), true},
        {"zeros that pack small", QByteArray(1 << 20, '\0'), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = folder + "/packed.gz";
        const QString temp = folder + "/packed.tmp";
        ASSERT_TRUE(WriteGzip(path, c.content));
        bool wasGzip = false;
        FILE* f = OpenFileMaybeGzipped(path, temp, wasGzip);
        EXPECT_TRUE(wasGzip);
        EXPECT_EQ(f == nullptr, c.refused);
        if (f) std::fclose(f);
        // Clears what the first helper left, so that the later existence check speaks for
        // UnpackContainerFile alone.
        QFile::remove(temp);
        int kind = ContainerPlain;
        QStringList entries;
        QString out;
        EXPECT_EQ(UnpackContainerFile(path, temp, kind, entries, out, true), !c.refused);
        EXPECT_EQ(kind, ContainerGzip);
        EXPECT_EQ(QFileInfo::exists(temp), !c.refused);
        QFile::remove(temp);
    }
}

TEST(Gzip, DamagedFilesGiveNoStreamAndNoTemporaryFile)
{
    const QString folder = VstTest::MakeScratchFolder();
    ASSERT_TRUE(WriteGzip(folder + "/good.gz", Payload(50000)));
    const QByteArray good = ReadBytes(folder + "/good.gz");
    QByteArray flipped = good;
    // These bytes lie behind the 10-byte gzip header, so the file is still recognised and fails
    // while its data is unpacked.
    for (int i = 40; i < 60; ++i) flipped[i] = static_cast<char>(flipped[i] ^ 0x5A);

    struct Case {
        const char* label;
        QByteArray bytes;
    };
    // A gzip file ends with a 4-byte checksum and a 4-byte length. Dropping the last four bytes
    // leaves the data and checksum whole, yet the file must still be refused.
    const Case cases[] = {
        {"cut in half", good.left(good.size() / 2)},
        {"cut before the trailer", good.left(good.size() - 4)},
        {"magic only", QByteArray("\x1f\x8b", 2)},
        {"damaged data", flipped},
    };
    for (const Case& c : cases) {
        const QString path = folder + "/bad.gz";
        const QString temp = folder + "/bad.tmp";
        ASSERT_TRUE(WriteBytes(path, c.bytes));
        bool wasGzip = false;
        EXPECT_EQ(OpenFileMaybeGzipped(path, temp, wasGzip), nullptr) << c.label;
        EXPECT_TRUE(wasGzip) << c.label;
        EXPECT_FALSE(QFileInfo::exists(temp)) << c.label;

        int kind = -1;
        QStringList entries;
        QString outFolder;
        EXPECT_FALSE(UnpackContainerFile(path, temp, kind, entries, outFolder, true)) << c.label;
        // The kind is reported even though unpacking failed, so a caller can tell a damaged gzip
        // file from a plain one.
        EXPECT_EQ(kind, ContainerGzip) << c.label;
        EXPECT_FALSE(QFileInfo::exists(temp)) << c.label;
    }
}

TEST(Gzip, ContainerKindFromTheFirstTwoBytes)
{
    const QString folder = VstTest::MakeScratchFolder();
    struct Case {
        const char* label;
        QByteArray bytes;
        bool result;
        int kind;
    };
    // Both bytes have to match, so a file with just one, or with half of a mark, is plain and
    // succeeds. "PK" settles the kind before the archive is read, and the broken contents then
    // make the call fail.
    const Case cases[] = {
        {"refused kind", "sa rest", false, ContainerRefused},
        {"empty file", "", true, ContainerPlain},
        {"one byte", "P", true, ContainerPlain},
        {"P without K", "PX", true, ContainerPlain},
        {"gzip magic half", QByteArray("\x1f\x00", 2), true, ContainerPlain},
        {"zip magic without an archive", "PK\x03\x04 broken", false, ContainerZip},
    };
    for (const Case& c : cases) {
        const QString path = folder + "/doc";
        ASSERT_TRUE(WriteBytes(path, c.bytes));
        int kind = -1;
        QStringList entries;
        QString outFolder;
        EXPECT_EQ(UnpackContainerFile(path, folder + "/doc.tmp", kind, entries, outFolder, true),
                  c.result)
            << c.label;
        EXPECT_EQ(kind, c.kind) << c.label;
        EXPECT_TRUE(entries.isEmpty()) << c.label;
    }

    int kind = -1;
    QStringList entries;
    QString outFolder;
    EXPECT_FALSE(UnpackContainerFile(folder + "/missing", folder + "/m.tmp", kind, entries,
                                     outFolder, true));
    // A missing file leaves the kind as the caller set it.
    EXPECT_EQ(kind, -1);

    ASSERT_TRUE(WriteGzip(folder + "/doc.gz", "inside"));
    EXPECT_TRUE(UnpackContainerFile(folder + "/doc.gz", folder + "/doc.tmp", kind, entries,
                                    outFolder, true));
    EXPECT_EQ(kind, ContainerGzip);
    EXPECT_EQ(ReadBytes(folder + "/doc.tmp"), "inside");
}
