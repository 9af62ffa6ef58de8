// DxfTextDecoder: the release and code page of the header, and decoding.
#include "exchange/DxfTextDecoder.h"

#include <QByteArray>
#include <QTextCodec>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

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

// The 8-bit and double-byte pages DXF files name: a number from a file must
// not open any other codec (ICU takes "windows-1201" for UTF-16).
const int kAnsiPages[] = {874,  932,  936,  949,  950,  1250, 1251,
                          1252, 1253, 1254, 1255, 1256, 1257, 1258};
const int kDosPages[] = {437, 775, 850, 852, 855, 857, 858, 860,
                         861, 862, 863, 864, 865, 866, 869, 932};
const int kIsoPages[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14, 15, 16};

template <size_t N>
int PageNumber(const QByteArray& name, const char* prefix, const int (&pages)[N])
{
    if (!name.startsWith(prefix)) return 0;
    bool ok = false;
    const int n = name.mid(int(std::strlen(prefix))).toInt(&ok);
    return ok && std::find(std::begin(pages), std::end(pages), n) != std::end(pages) ? n : 0;
}

} // namespace

std::vector<std::string> DxfTextDecoder::KnownCodePages()
{
    std::vector<std::string> names;
    for (int n : kAnsiPages) names.push_back("ANSI_" + std::to_string(n));
    for (int n : kDosPages) names.push_back("DOS" + std::to_string(n));
    for (int n : kIsoPages) names.push_back("ISO8859-" + std::to_string(n));
    return names;
}

void DxfTextDecoder::MakeKnownCodecs()
{
    for (const std::string& page : KnownCodePages()) CodecOfCodePage(page);
}

QTextCodec* DxfTextDecoder::CodecOfCodePage(const std::string& codePage)
{
    const QByteArray name = QByteArray::fromStdString(codePage).trimmed().toUpper();
    // Qt names a few of the Windows code pages otherwise.
    if (const int n = PageNumber(name, "ANSI_", kAnsiPages)) {
        if (n == 932) return FirstCodec({"Shift_JIS"});
        if (n == 949) return FirstCodec({"windows-949", "EUC-KR"});
        if (n == 950) return FirstCodec({"Big5"});
        return FirstCodec({"windows-" + QByteArray::number(n), "cp" + QByteArray::number(n)});
    }
    if (const int n = PageNumber(name, "DOS", kDosPages))
        return n == 932 ? FirstCodec({"Shift_JIS"})
                        : FirstCodec({"IBM" + QByteArray::number(n), "cp" + QByteArray::number(n)});
    if (const int n = PageNumber(name, "ISO8859-", kIsoPages))
        return FirstCodec({"ISO-8859-" + QByteArray::number(n)});
    return nullptr;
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
