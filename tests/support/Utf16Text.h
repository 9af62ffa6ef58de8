// Text as other systems' exporters write it in UTF-16, for the readers'
// tests: UTF-8 bytes re-encoded with a byte-order mark.
#pragma once

#include <QByteArray>
#include <QString>

namespace VstTest {

inline QByteArray Utf16WithMark(const QByteArray& utf8, bool littleEndian)
{
    QByteArray out = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
    for (const QChar c : QString::fromUtf8(utf8)) {
        const char low = char(c.unicode() & 0xFF), high = char(c.unicode() >> 8);
        out += littleEndian ? QByteArray(1, low) + high : QByteArray(1, high) + low;
    }
    return out;
}

} // namespace VstTest
