#include "models/ModelText.h"

#include <QDir>
#include <QFile>
#include <QTextCodec>

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

namespace Sartorine {
namespace ModelText {

Utf16Order Utf16OrderOf(const QByteArray& head, char firstCharacter)
{
    if (head.size() < 2) return Utf16Order::None;
    const auto b0 = uchar(head[0]), b1 = uchar(head[1]);
    const auto first = uchar(firstCharacter);
    if ((b0 == 0xFF && b1 == 0xFE) || (first && b0 == first && b1 == 0)) return Utf16Order::Little;
    if ((b0 == 0xFE && b1 == 0xFF) || (first && b0 == 0 && b1 == first)) return Utf16Order::Big;
    return Utf16Order::None;
}

QString Utf16Text(const QByteArray& bytes, Utf16Order order)
{
    if (order == Utf16Order::None) return QString();
    QTextCodec* codec =
        QTextCodec::codecForName(order == Utf16Order::Little ? "UTF-16LE" : "UTF-16BE");
    QString text = codec->toUnicode(bytes);
    if (!text.isEmpty() && text[0] == QChar(0xFEFF)) text.remove(0, 1);
    return text;
}

bool FileText::Open(const QString& path, bool decodeByMark)
{
    file_.setFileName(path);
    if (!file_.open(QIODevice::ReadOnly)) return false;
    // Read, not mapped: a file another program cuts short while it is being
    // read must give a short text, not a fault on a page that is gone.
    copy_ = file_.readAll();
    if (file_.error() != QFileDevice::NoError) return false;
    begin_ = copy_.constData();
    end_ = begin_ + copy_.size();
    if (decodeByMark) DecodeByMark();
    return true;
}

void FileText::DecodeByMark()
{
    if (end_ - begin_ >= 3 && std::memcmp(begin_, "\xEF\xBB\xBF", 3) == 0) {
        begin_ += 3;
        return;
    }
    // Only a mark tells UTF-16 text here: these formats start with no fixed
    // character.
    const Utf16Order order = Utf16OrderOf(QByteArray::fromRawData(begin_, int(end_ - begin_)));
    if (order == Utf16Order::None) return;
    copy_ = Utf16Text(QByteArray::fromRawData(begin_, int(end_ - begin_)), order).toUtf8();
    begin_ = copy_.constData();
    end_ = begin_ + copy_.size();
}

void FileText::JoinContinuedLines()
{
    const char* p = begin_;
    for (; p + 1 < end_; ++p)
        if (*p == '\\' && IsLineEnd(p[1])) break;
    if (p + 1 >= end_) return;
    QByteArray joined;
    joined.reserve(static_cast<int>(end_ - begin_));
    joined.append(begin_, static_cast<int>(p - begin_));
    while (p < end_) {
        if (*p == '\\' && p + 1 < end_ && IsLineEnd(p[1])) {
            p += (p[1] == '\r' && p + 2 < end_ && p[2] == '\n') ? 3 : 2;
            // One blank between the joined parts, never a run: the face
            // reader takes the blank after its keyword as part of a token.
            while (p < end_ && IsBlank(*p)) ++p;
            if (joined.isEmpty() || !IsBlank(joined.back())) joined.append(' ');
            continue;
        }
        joined.append(*p++);
    }
    copy_.swap(joined);
    begin_ = copy_.constData();
    end_ = begin_ + copy_.size();
}

namespace {

// Plain decimals of at most 19 digits whose mantissa is exact in a double
// and whose power of ten is at most 22: the mantissa times the power (exact
// up there) or times its reciprocal (as a double, within a unit of the last
// place) is within one and a half units of the double nearest the number,
// which rounds to the float nearest it unless it lies that close to a
// midpoint between two floats. A multiplication: a division's wait was most
// of the readers' number time. Null when the number needs the general
// parser.
// A plain decimal of at most 19 digits whose mantissa is exact in a double
// (sign, digits, point, exponent): the end of its text, or null when the
// number needs the general parser.
struct PlainDecimal {
    bool negative = false;
    uint64_t mantissa = 0;
    int exponent = 0;
};

const char* ScanPlainDecimal(const char* p, const char* end, PlainDecimal& out)
{
    out.negative = p < end && *p == '-';
    if (out.negative) ++p;
    uint64_t mantissa = 0;
    // Up to 19 digits, leading zeros too, fit the mantissa.
    const char* digits = p;
    for (; p < end && unsigned(*p - '0') < 10u; ++p) mantissa = mantissa * 10 + uint64_t(*p - '0');
    std::ptrdiff_t count = p - digits;
    int exponent = 0;
    if (p < end && *p == '.') {
        const char* fraction = ++p;
        for (; p < end && unsigned(*p - '0') < 10u; ++p)
            mantissa = mantissa * 10 + uint64_t(*p - '0');
        exponent = -int(p - fraction);
        count += p - fraction;
    }
    if (count == 0 || count > 19) return nullptr;
    if (p < end && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        const bool negativeExponent = q < end && *q == '-';
        if (q < end && (*q == '-' || *q == '+')) ++q;
        if (q < end && unsigned(*q - '0') < 10u) {
            int e = 0;
            for (; q < end && unsigned(*q - '0') < 10u; ++q)
                if (e < 10000) e = e * 10 + (*q - '0');
            exponent += negativeExponent ? -e : e;
            p = q;
        }
    }
    if (mantissa > (uint64_t(1) << 53)) return nullptr;
    if (mantissa != 0 && (exponent < -22 || exponent > 22)) return nullptr;
    out.mantissa = mantissa;
    out.exponent = exponent;
    return p;
}

constexpr double kPlainPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

const char* ParseFloatFast(const char* p, const char* end, float& value)
{
    static constexpr double kInversePowers[] = {
        1e0,   1e-1,  1e-2,  1e-3,  1e-4,  1e-5,  1e-6,  1e-7,  1e-8,  1e-9,  1e-10, 1e-11,
        1e-12, 1e-13, 1e-14, 1e-15, 1e-16, 1e-17, 1e-18, 1e-19, 1e-20, 1e-21, 1e-22};
    PlainDecimal n;
    p = ScanPlainDecimal(p, end, n);
    if (!p) return nullptr;
    const bool negative = n.negative;
    const uint64_t mantissa = n.mantissa;
    const int exponent = n.exponent;
    double d = static_cast<double>(mantissa);
    if (mantissa != 0) {
        d *= exponent < 0 ? kInversePowers[-exponent] : kPlainPowers[exponent];
        uint64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        // A float midpoint has the 29 low bits of the double 1 followed by 0s.
        const uint64_t low = bits & 0x1FFFFFFFu;
        if (low + 4 >= 0x10000000u && low <= 0x10000000u + 4) return nullptr;
        if (d > double(std::numeric_limits<float>::max())) return nullptr;
    }
    value = static_cast<float>(negative ? -d : d);
    return p;
}

} // namespace

const char* ParseFloat(const char* p, const char* end, float& value)
{
    if (const char* fast = ParseFloatFast(p, end, value)) return fast;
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
    if (negativeExponent)
        value = negative ? -0.0f : 0.0f;
    else
        value = negative ? -std::numeric_limits<float>::infinity()
                         : std::numeric_limits<float>::infinity();
    return r.ptr;
}

const char* ParsePlainDouble(const char* p, const char* end, double& value)
{
    PlainDecimal n;
    p = ScanPlainDecimal(p, end, n);
    if (!p) return nullptr;
    double d = static_cast<double>(n.mantissa);
    if (n.mantissa != 0)
        d = n.exponent < 0 ? d / kPlainPowers[-n.exponent] : d * kPlainPowers[n.exponent];
    value = n.negative ? -d : d;
    return p;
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
    if (r.ec != std::errc() || v > std::numeric_limits<int>::max())
        value = kOutOfRange;
    else
        value = negative ? -v : v;
    return p;
}

namespace {

bool IsUtf8Bytes(const unsigned char* p, const unsigned char* end)
{
    while (p < end) {
        const unsigned c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int extra = 0;
        unsigned minimum = 0;
        if ((c & 0xE0) == 0xC0)
            extra = 1, minimum = 0x80;
        else if ((c & 0xF0) == 0xE0)
            extra = 2, minimum = 0x800;
        else if ((c & 0xF8) == 0xF0)
            extra = 3, minimum = 0x10000;
        else
            return false;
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
    if (IsUtf8Bytes(reinterpret_cast<const unsigned char*>(begin),
                    reinterpret_cast<const unsigned char*>(end)))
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
    // No file name holds control characters; such a name names nothing.
    for (const QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return QString();
    QString n = name;
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const bool drive = n.size() >= 2 && n[1] == QLatin1Char(':') && n[0].isLetter();
    if (n.startsWith(QLatin1Char('/')) || drive) n = n.mid(n.lastIndexOf(QLatin1Char('/')) + 1);
    if (drive && !n.contains(QLatin1Char('/')) && n.size() >= 2 && n[1] == QLatin1Char(':'))
        n = n.mid(2);
    return QDir::cleanPath(folder + n);
}

void WriteFixedRecord(FILE* file, const char* keyword, const float* values, int count)
{
    // A float in fixed notation takes at most 39 digits before the point.
    char line[32 + 4 * 56];
    char* out = line;
    char* const stop = line + sizeof line - 2;
    for (const char* k = keyword; *k && out < line + 32; ++k) *out++ = *k;
    for (int i = 0; i < count && i < 4; ++i) {
        *out++ = ' ';
        const std::to_chars_result r =
            std::to_chars(out, stop, values[i], std::chars_format::fixed, 6);
        out = r.ec == std::errc() ? r.ptr : out;
    }
    *out++ = '\n';
    std::fwrite(line, 1, size_t(out - line), file);
}

} // namespace ModelText
} // namespace Sartorine
