// DxfTextDecoder: the release and code page of the header, and decoding.
#include "exchange/DxfTextDecoder.h"

#include <QByteArray>
#include <QTextCodec>

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace Sartorine {

namespace {

// "AC1021" and later releases write UTF-8.
bool IsUnicodeRelease(const std::string& acadVersion)
{
    if (acadVersion.size() < 3 || std::toupper(static_cast<unsigned char>(acadVersion[0])) != 'A' ||
        std::toupper(static_cast<unsigned char>(acadVersion[1])) != 'C')
        return false;
    return std::strtol(acadVersion.c_str() + 2, nullptr, 10) >= 1021;
}

QTextCodec* FirstCodec(std::initializer_list<QByteArray> names)
{
    for (const QByteArray& name : names)
        if (QTextCodec* codec = QTextCodec::codecForName(name)) return codec;
    return nullptr;
}

// True when the bytes are well-formed UTF-8.
bool IsUtf8(const char* text)
{
    QTextCodec::ConverterState state;
    const int n = static_cast<int>(std::strlen(text));
    QTextCodec::codecForMib(106)->toUnicode(text, n, &state);
    return state.invalidChars == 0 && state.remainingChars == 0;
}

} // namespace

QTextCodec* DxfTextDecoder::CodecOfCodePage(const std::string& codePage)
{
    QByteArray name = QByteArray::fromStdString(codePage).trimmed().toUpper();
    if (name.isEmpty()) return nullptr;
    if (name.startsWith("ANSI_")) {
        const QByteArray number = name.mid(5);
        // Qt names a few of the Windows code pages otherwise.
        if (number == "949") return FirstCodec({"windows-949", "EUC-KR"});
        if (number == "950") return FirstCodec({"Big5"});
        return FirstCodec({"windows-" + number, "cp" + number});
    }
    if (name.startsWith("DOS")) {
        QByteArray number = name.mid(3);
        if (number.startsWith('_')) number = number.mid(1);
        return FirstCodec({"IBM" + number, "cp" + number});
    }
    return QTextCodec::codecForName(name);
}

DxfTextDecoder::DxfTextDecoder(const std::string& acadVersion, const std::string& codePage)
{
    if (IsUnicodeRelease(acadVersion)) {
        mode = Mode::Utf8;
    } else if (codePage.empty()) {
        // Undeclared: the program's own files are UTF-8; an 8-bit letter of
        // another writer is not turned into a replacement character.
        mode = Mode::Utf8OrLatin1;
    } else if ((codec = CodecOfCodePage(codePage))) {
        mode = Mode::Codec;
    } else {
        mode = Mode::Latin1;
    }
}

QString DxfTextDecoder::Decode(const char* text) const
{
    switch (mode) {
    case Mode::Utf8: return QString::fromUtf8(text);
    case Mode::Codec: return codec->toUnicode(text);
    case Mode::Latin1: return QString::fromLatin1(text);
    case Mode::Utf8OrLatin1: break;
    }
    return IsUtf8(text) ? QString::fromUtf8(text) : QString::fromLatin1(text);
}

} // namespace Sartorine
