// XmlTextWriter: XML elements and attributes made straight into UTF-8 bytes,
// laid out byte for byte as Qt's stream writer lays them out (with
// auto-formatting: each element on a line of its own, indented by its depth;
// an element without children closed "/>"; the last line ended). It writes no
// character data. A number goes in as QString::number(value, 'g', 6) writes
// it, without a string of its own, and every other value is escaped as the
// stream writer escapes it, so a large pattern file costs no allocation per
// point. One writer per text, not copyable.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace Sartorine {

class XmlTextWriter {
public:
    // Appends to out, which must outlive the writer.
    explicit XmlTextWriter(QByteArray* out);
    XmlTextWriter(const XmlTextWriter&) = delete;
    XmlTextWriter& operator=(const XmlTextWriter&) = delete;

    void setAutoFormatting(bool on) { formatted = on; }
    // Spaces per level while formatting (4 unless set).
    void setAutoFormattingIndent(int spaces) { indentSpaces = spaces < 0 ? 0 : spaces; }

    // Names are ASCII and live as long as the writer (literals).
    void writeStartElement(const char* name);
    void writeEmptyElement(const char* name);
    void writeEndElement();
    // Closes every open element and ends the text with a line break.
    void writeEndDocument();

    // Attributes of the element just started.
    void writeAttribute(const char* name, const QString& value);
    // An ASCII value that needs no escaping ("true", "false", ...).
    void writeAttribute(const char* name, const char* value);
    // QString::number(value, 'g', 6) without the string.
    void writeAttribute(const char* name, double value);
    void writeAttribute(const char* name, float value) { writeAttribute(name, double(value)); }
    void writeAttribute(const char* name, int value) { writeAttribute(name, int64_t(value)); }
    void writeAttribute(const char* name, unsigned value) { writeAttribute(name, int64_t(value)); }
    void writeAttribute(const char* name, int64_t value);

    // True once a value held what XML cannot carry (as the stream writer
    // reports it); the text is then not to be used.
    bool hasError() const { return failed; }

    // The text of a number as writeAttribute(name, double) writes it.
    static QByteArray NumberText(double value);

private:
    void FinishStartTag();
    void Indent(size_t level);
    void Append(const char* text);
    void AppendEscaped(const QString& value);

    QByteArray& out;
    std::vector<const char*> open;
    bool inStartTag = false;
    bool inEmptyElement = false;
    bool formatted = false;
    int indentSpaces = 4;
    bool failed = false;
};

} // namespace Sartorine
