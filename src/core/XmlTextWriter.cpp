#include "core/XmlTextWriter.h"

#include <QXmlStreamWriter>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace Sartorine {

namespace {

// What the fast escape writes as it is or by name; anything else (control
// characters, surrogates, the two non-characters at the plane's end) goes
// through Qt's own writer, which knows which of them are errors.
bool IsPlain(char16_t c) { return c >= 0x20 && (c < 0xD800 || (c > 0xDFFF && c < 0xFFFE)); }

// Exact powers of ten a double holds.
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The six significant digits of a positive value taken to `exponent` (the
// power of ten of its first digit), rounded as Qt rounds them: to nearest,
// an exact tie away from zero. On a half the exact product or quotient is
// told from the rounded one by the error fma gives exactly. 0 when the
// exponent is wrong for the value.
int64_t SixDigits(double value, int exponent)
{
    const bool times = exponent <= 5;
    const double power = kPowersOfTen[times ? 5 - exponent : exponent - 5];
    const double scaled = times ? value * power : value / power;
    const double whole = std::floor(scaled);
    if (whole < 100000.0 || whole > 999999.0) return 0;
    const double fraction = scaled - whole;
    bool up = fraction > 0.5;
    if (fraction == 0.5) {
        // The product's error, or the quotient's remainder, of its sign.
        const double error = times ? std::fma(value, power, -scaled) : std::fma(-scaled, power, value);
        up = error >= 0.0;
    }
    return int64_t(whole) + (up ? 1 : 0);
}

// The "%g" text of six significant digits, as QString::number gives it (a
// NaN of either sign is "nan", a negative zero "0"); its length. `text`
// holds 32 characters.
int FormatNumber(double value, char* text)
{
    if (std::isnan(value)) {
        std::memcpy(text, "nan", 3);
        return 3;
    }
    const double magnitude = std::fabs(value);
    if (magnitude == 0.0) {
        text[0] = '0';
        return 1;
    }
    // Beyond the exact powers (and for infinity) the library's text, an
    // exact tie at the seventh digit left to Qt: only a value whose
    // shortest text has seven digits, the last a 5, can be one.
    if (!(magnitude >= 1e-17 && magnitude < 1e27)) {
        char shortest[32];
        const char* begin = shortest;
        const char* end = std::to_chars(shortest, shortest + sizeof shortest, value, std::chars_format::scientific).ptr;
        const char* mantissaEnd = std::find(begin, end, 'e');
        const long digits = std::count_if(begin, mantissaEnd, [](char c) { return c >= '0' && c <= '9'; });
        if (digits == 7 && mantissaEnd[-1] == '5') {
            const QByteArray qt = QString::number(value, 'g', 6).toLatin1();
            std::memcpy(text, qt.constData(), size_t(qt.size()));
            return qt.size();
        }
        return int(std::to_chars(text, text + 32, value, std::chars_format::general, 6).ptr - text);
    }
    // The power of ten from the power of two: it or the next one.
    uint64_t bits;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const int binary = int((bits >> 52) & 0x7FF) - 1023;
    int exponent = int(std::floor(binary * 0.30102999566398120));
    int64_t digits = 0;
    for (int guess : {exponent, exponent + 1, exponent - 1}) {
        if (guess < -17 || guess > 27) continue;
        digits = SixDigits(magnitude, guess);
        if (digits != 0) {
            exponent = guess;
            break;
        }
    }
    if (digits == 1000000) {
        digits = 100000;
        ++exponent;
    }
    char six[6];
    for (int i = 5; i >= 0; --i, digits /= 10) six[i] = char('0' + digits % 10);
    int kept = 6;
    while (kept > 1 && six[kept - 1] == '0') --kept;
    char* at = text;
    if (value < 0) *at++ = '-';
    if (exponent < -4 || exponent >= 6) {
        *at++ = six[0];
        if (kept > 1) {
            *at++ = '.';
            for (int i = 1; i < kept; ++i) *at++ = six[i];
        }
        *at++ = 'e';
        *at++ = exponent < 0 ? '-' : '+';
        const int e = exponent < 0 ? -exponent : exponent;
        if (e >= 10) *at++ = char('0' + e / 10);
        else *at++ = '0';
        *at++ = char('0' + e % 10);
    } else if (exponent >= 0) {
        for (int i = 0; i <= exponent; ++i) *at++ = six[i];
        if (kept > exponent + 1) {
            *at++ = '.';
            for (int i = exponent + 1; i < kept; ++i) *at++ = six[i];
        }
    } else {
        *at++ = '0';
        *at++ = '.';
        for (int i = -1; i > exponent; --i) *at++ = '0';
        for (int i = 0; i < kept; ++i) *at++ = six[i];
    }
    return int(at - text);
}

} // namespace

XmlTextWriter::XmlTextWriter(QByteArray* target) : out(*target) {}

void XmlTextWriter::Append(const char* text) { out.append(text, int(std::strlen(text))); }

void XmlTextWriter::Indent(size_t level)
{
    out.append('\n');
    out.append(int(level) * indentSpaces, ' ');
}

void XmlTextWriter::FinishStartTag()
{
    if (!inStartTag) return;
    if (inEmptyElement) {
        out.append("/>", 2);
        open.pop_back();
    } else {
        out.append('>');
    }
    inStartTag = inEmptyElement = false;
}

void XmlTextWriter::writeStartElement(const char* name)
{
    FinishStartTag();
    if (formatted) Indent(open.size());
    out.append('<');
    Append(name);
    open.push_back(name);
    inStartTag = true;
}

void XmlTextWriter::writeEmptyElement(const char* name)
{
    writeStartElement(name);
    inEmptyElement = true;
}

void XmlTextWriter::writeEndElement()
{
    if (open.empty()) return;
    // Nothing inside: the start tag closes it.
    if (inStartTag && !inEmptyElement) {
        out.append("/>", 2);
        open.pop_back();
        inStartTag = false;
        return;
    }
    FinishStartTag();
    if (open.empty()) return;
    if (formatted) Indent(open.size() - 1);
    out.append("</", 2);
    Append(open.back());
    out.append('>');
    open.pop_back();
}

void XmlTextWriter::writeEndDocument()
{
    while (!open.empty()) writeEndElement();
    out.append('\n');
}

void XmlTextWriter::writeAttribute(const char* name, const char* value)
{
    out.append(' ');
    Append(name);
    out.append("=\"", 2);
    Append(value);
    out.append('"');
}

void XmlTextWriter::writeAttribute(const char* name, const QString& value)
{
    out.append(' ');
    Append(name);
    out.append("=\"", 2);
    AppendEscaped(value);
    out.append('"');
}

void XmlTextWriter::AppendEscaped(const QString& value)
{
    const QChar* const text = value.constData();
    const int n = value.size();
    for (int i = 0; i < n; ++i) {
        if (IsPlain(text[i].unicode())) continue;
        // A rare value: Qt's writer escapes it (and flags it), then it is
        // encoded as the whole text would have been.
        QString written;
        QXmlStreamWriter qt(&written);
        qt.writeEmptyElement(QStringLiteral("a"));
        qt.writeAttribute(QStringLiteral("v"), value);
        const int from = written.indexOf(QLatin1Char('"')) + 1;
        out.append(written.midRef(from, written.size() - from - 1).toUtf8());
        if (qt.hasError()) failed = true;
        return;
    }
    int start = 0;
    const auto flush = [&](int to) {
        if (to > start) out.append(QStringView(text + start, to - start).toUtf8());
    };
    for (int i = 0; i < n; ++i) {
        const char* named = nullptr;
        switch (text[i].unicode()) {
        case '<': named = "&lt;"; break;
        case '>': named = "&gt;"; break;
        case '&': named = "&amp;"; break;
        case '"': named = "&quot;"; break;
        default: continue;
        }
        flush(i);
        Append(named);
        start = i + 1;
    }
    // ASCII needs no encoding.
    if (start == 0) {
        bool ascii = true;
        for (int i = 0; i < n && ascii; ++i) ascii = text[i].unicode() < 0x80;
        if (ascii) {
            const int at = out.size();
            out.resize(at + n);
            char* to = out.data() + at;
            for (int i = 0; i < n; ++i) to[i] = char(text[i].unicode());
            return;
        }
    }
    flush(n);
}

QByteArray XmlTextWriter::NumberText(double value)
{
    char text[32];
    return QByteArray(text, FormatNumber(value, text));
}

void XmlTextWriter::writeAttribute(const char* name, double value)
{
    out.append(' ');
    Append(name);
    out.append("=\"", 2);
    char text[32];
    out.append(text, FormatNumber(value, text));
    out.append('"');
}

void XmlTextWriter::writeAttribute(const char* name, int64_t value)
{
    out.append(' ');
    Append(name);
    out.append("=\"", 2);
    char text[24];
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, value);
    out.append(text, int(r.ptr - text));
    out.append('"');
}

} // namespace Sartorine
