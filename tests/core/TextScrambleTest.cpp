#include "core/TextScramble.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace Sartorine;

namespace {

QString Md5Of(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

QString Scrambled(const QString& text)
{
    QString out = QStringLiteral("left over");
    ScrambleText(text, out);
    return out;
}

QString Unscrambled(const QString& text)
{
    QString out = QStringLiteral("left over");
    UnscrambleText(text, out);
    return out;
}

QString HexOf(const QString& text)
{
    QString hex;
    for (QChar c : text) hex += QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    return hex;
}

} // namespace

TEST(DigestText, IsMd5OfLatin1BytesUpToFirstZero)
{
    const struct {
        QString text;
        QByteArray bytes;
    } cases[] = {
        {QString(), QByteArray()},
        {QStringLiteral("abc"), QByteArray("abc")},
        {QString::fromUtf8("caf\xc3\xa9 "), QByteArray("caf\xe9 ")},
        {QStringLiteral("ab") + QChar(0) + QStringLiteral("cd"), QByteArray("ab")},
        {QString(QChar(0x0100)), QByteArray("?")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DigestText(c.text), Md5Of(c.bytes)) << c.text.toStdString();
    EXPECT_EQ(DigestText(QString()), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
    EXPECT_EQ(DigestText(QStringLiteral("abc")),
              QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
}

TEST(ScrambleText, RoundTripsEveryCodeUnit)
{
    QString all;
    for (int u = 0; u <= 0xFFFF; ++u) all.append(QChar(ushort(u)));
    EXPECT_EQ(Unscrambled(Scrambled(all)), all);

    for (const QString& t :
         {QString(), QString(QChar(0)), QString(QChar(0xFF)), QString(QChar(0x100)),
          QString(QChar(0xFFFF)), QStringLiteral("12 test 241 1.0.0.0 ")})
        EXPECT_EQ(Unscrambled(Scrambled(t)), t) << HexOf(t).toStdString();
    EXPECT_TRUE(Scrambled(QString()).isEmpty());
}

TEST(ScrambleText, HoldsTheSubstitutedDigitsPermutedWithNoFixedPoint)
{
    // One character per digit value makes each substitution visible: the
    // scrambled text of a single code unit only permutes its four digits.
    std::set<QChar> images;
    for (int d = 0; d < 16; ++d) {
        const QString s = Scrambled(QString(QChar(ushort(d * 0x1111))));
        ASSERT_EQ(s.size(), 4);
        EXPECT_TRUE(s.count(s[0]) == 4) << s.toStdString();
        const QChar digit = QLatin1Char("0123456789abcdef"[d]);
        EXPECT_NE(s[0], digit) << "digit " << d << " maps to itself";
        images.insert(s[0]);
        // The substitution is its own inverse.
        const int back = QString("0123456789abcdef").indexOf(s[0]);
        EXPECT_EQ(Scrambled(QString(QChar(ushort(back * 0x1111))))[0], digit);
    }
    EXPECT_EQ(images.size(), 16u);

    const QString text = QStringLiteral("The quick brown fox, 0123456789") + QChar(0x20AC);
    const QString s = Scrambled(text);
    EXPECT_EQ(s.size(), 4 * text.size());
    EXPECT_NE(s, HexOf(text));
    for (QChar c : s) EXPECT_TRUE(QStringLiteral("0123456789abcdef").contains(c)) << c.unicode();
    // Permuted, not only substituted: the digit multiset matches the
    // substituted encoding but the order differs from it.
    QString substituted;
    for (QChar c : HexOf(text)) {
        const int v = QString("0123456789abcdef").indexOf(c);
        substituted += Scrambled(QString(QChar(ushort(v * 0x1111))))[0];
    }
    EXPECT_NE(s, substituted);
    QString a = s, b = substituted;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b);
}

TEST(UnscrambleText, DecodesWholeGroupsAndIgnoresTheRest)
{
    const QString two = QStringLiteral("AB");
    const QString s = Scrambled(two);
    for (const QString& in : {QString(), QStringLiteral("abc"), QStringLiteral("0")}) {
        EXPECT_TRUE(Unscrambled(in).isEmpty());
        QString bytes = QStringLiteral("left over");
        UnscrambleByteText(in, bytes);
        EXPECT_EQ(bytes.size(), in.size() / 2);
    }
    EXPECT_EQ(Unscrambled(s).size(), 2);
}

TEST(UnscrambleByteText, ReadsTwoDigitsPerLatin1Character)
{
    // Two bytes packed in one code unit scramble to exactly what the older
    // two-digit form stored for them.
    const QByteArray latin1("ab\xe9\x01");
    QString packed;
    for (int i = 0; i < latin1.size(); i += 2)
        packed.append(QChar(ushort((uint8_t(latin1[i]) << 8) | uint8_t(latin1[i + 1]))));
    QString out;
    UnscrambleByteText(Scrambled(packed), out);
    EXPECT_EQ(out, QString::fromLatin1(latin1));
}
