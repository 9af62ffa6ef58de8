#include "core/TextScramble.h"

#include "core/MD5.h"

#include <cstdint>
#include <utility>

namespace Sartorine {

namespace {

// Both tables are part of the stored history: never change them.
constexpr int kOffsets[20] = {7,  3, 11, 5, 13, 2,  17, 9,  19, 4,
                              23, 6, 29, 8, 31, 10, 37, 12, 41, 14};

// Eight swapped pairs of hex digits, no fixed point; its own inverse.
constexpr char kSubstitution[16] = {
    // 0    1    2    3    4    5    6    7    8    9    a    b    c    d    e    f
    'b', '7', 'e', 'd', 'a', '9', 'f', '1', 'c', '5', '4', '0', '8', '3', '2', '6'};

int DigitValue(QChar c)
{
    const ushort u = c.unicode();
    return u < 'a' ? int(u) - '0' : int(u) - 'a' + 10;
}

QChar Substitute(QChar c)
{
    const int v = DigitValue(c);
    return (v >= 0 && v < 16) ? QChar(kSubstitution[v]) : c;
}

// Steps shared by both decoders: undo the permutation, then the substitution.
QString Unpermute(const QString& scrambled)
{
    QString s = scrambled;
    const int length = s.size();
    QChar* d = s.data();
    for (int n = length - 1; n >= 0; --n) {
        const int other = int((int64_t(n) + kOffsets[n % 20]) % length);
        std::swap(d[n], d[other]);
    }
    for (int n = 0; n < length; ++n) d[n] = Substitute(d[n]);
    return s;
}

} // namespace

void ScrambleText(const QString& text, QString& out)
{
    out.clear();
    const int length = text.size() * 4;
    out.reserve(length);
    for (QChar c : text) {
        const ushort u = c.unicode();
        for (int shift = 12; shift >= 0; shift -= 4)
            out.append(QChar(kSubstitution[(u >> shift) & 0xF]));
    }
    QChar* d = out.data();
    for (int j = 0; j < length; ++j) {
        const int other = int((int64_t(j) + kOffsets[j % 20]) % length);
        std::swap(d[j], d[other]);
    }
}

void UnscrambleText(const QString& scrambled, QString& out)
{
    out.clear();
    const QString s = Unpermute(scrambled);
    const int groups = s.size() / 4;
    out.reserve(groups);
    for (int g = 0; g < groups; ++g) {
        const int v = DigitValue(s[4 * g]) * 4096 + DigitValue(s[4 * g + 1]) * 256 +
                      DigitValue(s[4 * g + 2]) * 16 + DigitValue(s[4 * g + 3]);
        out.append(QChar(ushort(((v % 65536) + 65536) % 65536)));
    }
}

void UnscrambleByteText(const QString& scrambled, QString& out)
{
    out.clear();
    const QString s = Unpermute(scrambled);
    const int groups = s.size() / 2;
    out.reserve(groups);
    for (int g = 0; g < groups; ++g) {
        const int v = DigitValue(s[2 * g]) * 16 + DigitValue(s[2 * g + 1]);
        out.append(QChar(ushort(((v % 256) + 256) % 256)));
    }
}

QString DigestText(const QString& text)
{
    QByteArray bytes = text.toLatin1();
    const int zero = bytes.indexOf('\0');
    if (zero >= 0) bytes.truncate(zero);
    Md5Digest digest;
    digest.source = Md5Digest::FromInput;
    digest.outputFormat = Md5Digest::LowerHex;
    digest.input = bytes;
    return QString::fromLatin1(digest.GetText());
}

} // namespace Sartorine
