/*
 * Checks the MD5 digest at two levels: Md5Digest, which is filled with a source and a format and
 * then asked for its text, and Md5Context, which is fed bytes piece by piece. Small helpers run
 * Md5Digest on bytes in memory or on a file, and the results are compared with published digests,
 * with Qt's own MD5 and with each other. A context must go through Init, Update and Final, in that
 * order, before its digest is read.
 */
#include "core/MD5.h"

#include "support/TestSeams.h"

#include <QCryptographicHash>
#include <QFile>

#include <gtest/gtest.h>

using Sartorine::Md5Context;
using Sartorine::Md5Digest;

namespace {

QByteArray DigestOf(const QByteArray& bytes, int format)
{
    Md5Digest d;
    d.source = Md5Digest::FromInput;
    d.input = bytes;
    d.outputFormat = format;
    return d.GetText();
}

QByteArray DigestOfFile(const QByteArray& path)
{
    // The output format is left at its default, which the file test below expects to give the same
    // text as LowerHex.
    Md5Digest d;
    d.source = Md5Digest::FromFile;
    d.filePath = path;
    return d.GetText();
}

QByteArray PatternBytes(int n)
{
    QByteArray b(n, Qt::Uninitialized);
    // The fixed start value yields the same bytes on each call, so a failing length can be
    // repeated. The multiplication is meant to wrap, which is well defined because v is unsigned.
    unsigned v = 12345u;
    for (int i = 0; i < n; ++i) {
        v = v * 1103515245u + 12345u;
        b[i] = static_cast<char>(v >> 16);
    }
    return b;
}

} // namespace

TEST(Md5Digest, Rfc1321TestSuiteInLowerAndUpperCase)
{
    struct Case {
        const char* input;
        const char* digest;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(DigestOf(c.input, Md5Digest::LowerHex), QByteArray(c.digest));
        EXPECT_EQ(DigestOf(c.input, Md5Digest::UpperHex), QByteArray(c.digest).toUpper());
    }
    // Unknown formats give the plain lower-case text.
    EXPECT_EQ(DigestOf("abc", 0), QByteArray("900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_EQ(DigestOf("abc", 7), QByteArray("900150983cd24fb0d6963f7d28e17f72"));
}

TEST(Md5Digest, SpacedFormatsEndEveryPairWithABlank)
{
    const QByteArray plain = "900150983cd24fb0d6963f7d28e17f72";
    QByteArray spaced;
    // The blank follows the last pair too, so the text has 16 * 3 = 48 characters and not 47.
    for (int i = 0; i < 32; i += 2) spaced += plain.mid(i, 2) + ' ';
    ASSERT_EQ(spaced.size(), 48);
    EXPECT_EQ(DigestOf("abc", Md5Digest::LowerHexSpaced), spaced);
    EXPECT_EQ(DigestOf("abc", Md5Digest::UpperHexSpaced), spaced.toUpper());
}

TEST(Md5Digest, MatchesReferenceAcrossBlockAndPaddingBoundaries)
{
    // Lengths around the 56-byte padding limit and the 64-byte block, fed at
    // once and in uneven pieces.
    for (int n : {55, 56, 57, 63, 64, 65, 119, 120, 127, 128, 129, 1000, 4097}) {
        SCOPED_TRACE(n);
        const QByteArray bytes = PatternBytes(n);
        const QByteArray expected = QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex();
        EXPECT_EQ(DigestOf(bytes, Md5Digest::LowerHex), expected);

        Md5Context ctx;
        ctx.Init();
        // The piece sizes run 1, 4, 13, 40, 50, 9 and so on, never above 71, so pieces end at
        // changing places within a block and some cross its end. pos must advance by the old step
        // before the next one is computed, and min trims the last piece to what is left.
        for (int pos = 0, step = 1; pos < n; pos += step, step = step * 3 % 71 + 1)
            ctx.Update(bytes.constData() + pos, static_cast<unsigned>(std::min(step, n - pos)));
        ctx.Final();
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(ctx.Digest()), 16).toHex(), expected);
    }
}

TEST(Md5Digest, FileDigestEqualsInputDigest)
{
    // 2048 bytes exactly takes a second, empty read; the others end inside a
    // chunk or span several.
    for (int n : {1, 2047, 2048, 2049, 6000}) {
        SCOPED_TRACE(n);
        const QByteArray bytes = PatternBytes(n);
        const QString path = VstTest::WriteScratchFile("data.bin", bytes);
        EXPECT_EQ(DigestOfFile(QFile::encodeName(path)), DigestOf(bytes, Md5Digest::LowerHex));

        Md5Context ctx;
        FILE* f = std::fopen(QFile::encodeName(path).constData(), "rb");
        ASSERT_NE(f, nullptr);
        // The return value is the number of bytes read, not a success flag.
        EXPECT_EQ(ctx.DigestFile(f), n);
    }
}

TEST(Md5Digest, NoDigestWithoutBytesToRead)
{
    const QString empty = VstTest::WriteScratchFile("empty.bin", QByteArray());
    // An empty file gives empty text, although empty input from memory gives the regular digest of
    // zero bytes. A missing file and an empty path look the same to the caller as an empty file.
    EXPECT_TRUE(DigestOfFile(QFile::encodeName(empty)).isEmpty());
    EXPECT_TRUE(DigestOfFile(QFile::encodeName(empty + ".missing")).isEmpty());
    EXPECT_TRUE(DigestOfFile(QByteArray()).isEmpty());

    Md5Digest unknown;
    // 3 is expected to match neither source, so the input set below must be ignored.
    unknown.source = 3;
    unknown.input = "abc";
    EXPECT_TRUE(unknown.GetText().isEmpty());
}
