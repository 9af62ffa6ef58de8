#include "models/ModelText.h"

#include <QDir>
#include <QFile>

#include <charconv>
#include <limits>

namespace Sartorine {
namespace ModelText {

bool ReadWholeFile(const QString& path, QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    bytes = file.readAll();
    return file.error() == QFileDevice::NoError;
}

void PrepareText(QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    if (!bytes.contains("\\\n") && !bytes.contains("\\\r")) return;
    QByteArray joined;
    joined.reserve(bytes.size());
    const char* p = bytes.constData();
    const char* end = p + bytes.size();
    while (p < end) {
        if (*p == '\\' && p + 1 < end && IsLineEnd(p[1])) {
            p += (p[1] == '\r' && p + 2 < end && p[2] == '\n') ? 3 : 2;
            // One blank between the joined parts, never two: the face reader
            // ends a face at a doubled blank.
            while (p < end && IsBlank(*p)) ++p;
            if (joined.isEmpty() || !IsBlank(joined.back())) joined.append(' ');
            continue;
        }
        joined.append(*p++);
    }
    bytes.swap(joined);
}

const char* ParseFloat(const char* p, const char* end, float& value)
{
    const char* start = p;
    if (p < end && *p == '+') {
        ++p;
        // "+-1" is no number for "%f" either.
        if (p < end && *p == '-') return nullptr;
    }
    const std::from_chars_result r = std::from_chars(p, end, value, std::chars_format::general);
    if (r.ec == std::errc()) return r.ptr;
    if (r.ec != std::errc::result_out_of_range) return nullptr;
    // Past the range either way: the sign of the exponent tells which.
    bool negativeExponent = false;
    for (const char* q = p; q < r.ptr; ++q)
        if ((*q == 'e' || *q == 'E') && q + 1 < r.ptr) negativeExponent = q[1] == '-';
    const bool negative = *start == '-' || (p < end && *p == '-');
    if (negativeExponent) value = negative ? -0.0f : 0.0f;
    else value = negative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    return r.ptr;
}

const char* ParseInt(const char* p, const char* end, long long& value)
{
    while (p < end && (IsBlank(*p) || IsLineEnd(*p))) ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    const char* digits = p;
    while (p < end && *p >= '0' && *p <= '9') ++p;
    if (p == digits) return nullptr;
    long long v = 0;
    const std::from_chars_result r = std::from_chars(digits, p, v);
    if (r.ec != std::errc() || v > std::numeric_limits<int>::max()) value = kOutOfRange;
    else value = negative ? -v : v;
    return p;
}

namespace {

bool IsUtf8(const unsigned char* p, const unsigned char* end)
{
    while (p < end) {
        const unsigned c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int extra = 0;
        unsigned minimum = 0;
        if ((c & 0xE0) == 0xC0) extra = 1, minimum = 0x80;
        else if ((c & 0xF0) == 0xE0) extra = 2, minimum = 0x800;
        else if ((c & 0xF8) == 0xF0) extra = 3, minimum = 0x10000;
        else return false;
        if (end - p <= extra) return false;
        unsigned code = c & (0x3F >> extra);
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80) return false;
            code = (code << 6) | (p[i] & 0x3F);
        }
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        p += extra + 1;
    }
    return true;
}

} // namespace

QString DecodeName(const char* begin, const char* end)
{
    const int n = static_cast<int>(end - begin);
    if (IsUtf8(reinterpret_cast<const unsigned char*>(begin), reinterpret_cast<const unsigned char*>(end)))
        return QString::fromUtf8(begin, n);
    return QString::fromLatin1(begin, n);
}

void Trim(const char*& begin, const char*& end)
{
    while (begin < end && IsBlank(*begin)) ++begin;
    while (end > begin && IsBlank(end[-1])) --end;
}

QString ConfinedModelFile(const QString& folder, const QString& name)
{
    QString n = name;
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const bool drive = n.size() >= 2 && n[1] == QLatin1Char(':') && n[0].isLetter();
    if (n.startsWith(QLatin1Char('/')) || drive) n = n.mid(n.lastIndexOf(QLatin1Char('/')) + 1);
    if (drive && !n.contains(QLatin1Char('/')) && n.size() >= 2 && n[1] == QLatin1Char(':')) n = n.mid(2);
    return QDir::cleanPath(folder + n);
}

} // namespace ModelText
} // namespace Sartorine
