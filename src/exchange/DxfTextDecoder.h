// DxfTextDecoder: turns the names and texts of one DXF file into QString by
// the file's own encoding: UTF-8 from release 2007 on ($ACADVER AC1021 and
// later), before it the code page the header declares ($DWGCODEPAGE). Made
// by the DxfPatternBuilder for one build; plain value, any thread.
#pragma once

#include <QString>

#include <string>
#include <vector>

class QTextCodec;

namespace Sartorine {

class DxfTextDecoder {
public:
    DxfTextDecoder() = default;
    DxfTextDecoder(const std::string& acadVersion, const std::string& codePage);

    QString Decode(const char* text) const;
    // The codec of an 8-bit or double-byte code page name ("ANSI_1252",
    // "DOS850", "ISO8859-1"), none for any other name or one Qt does not know.
    static QTextCodec* CodecOfCodePage(const std::string& codePage);
    // Every name CodecOfCodePage takes.
    static std::vector<std::string> KnownCodePages();
    // Makes the codec of every known page now: Qt and ICU keep each codec
    // and table they make for the rest of the run.
    static void MakeKnownCodecs();

private:
    enum class Mode { Utf8, Codec, Latin1, Utf8OrLatin1 };
    Mode mode = Mode::Utf8OrLatin1;
    QTextCodec* codec = nullptr;
};

} // namespace Sartorine
