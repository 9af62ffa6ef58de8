// DxfTextDecoder: turns the names and texts of one DXF file into QString by
// the file's own encoding: UTF-8 from release 2007 on ($ACADVER AC1021 and
// later), before it the code page the header declares ($DWGCODEPAGE). Made
// by the DxfPatternBuilder for one build; plain value, any thread.
#pragma once

#include <QString>

#include <string>

class QTextCodec;

namespace Sartorine {

class DxfTextDecoder {
public:
    DxfTextDecoder() = default;
    DxfTextDecoder(const std::string& acadVersion, const std::string& codePage);

    QString Decode(const char* text) const;
    // The codec of a code page name ("ANSI_1252", "DOS850", "ISO8859-1"),
    // none when Qt knows no codec for it.
    static QTextCodec* CodecOfCodePage(const std::string& codePage);

private:
    enum class Mode { Utf8, Codec, Latin1, Utf8OrLatin1 };
    Mode mode = Mode::Utf8OrLatin1;
    QTextCodec* codec = nullptr;
};

} // namespace Sartorine
