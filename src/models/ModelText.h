// ModelText: the byte-level helpers the OBJ, MTL and STL readers share (the
// UTF-16 conversion also the COLLADA reader's): whole-file reading through
// Qt's file functions, UTF-16 text by its mark, numbers parsed without the
// process locale, names decoded as UTF-8 with a Latin-1 fallback, and the
// confinement of file names a model names to the model's own folder.
// Free functions, no state; any thread.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdio>

namespace Sartorine {
namespace ModelText {

inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }
inline bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }
inline bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The byte order of UTF-16 text: by its byte-order mark, or, where
// `firstCharacter` is given, by that ASCII character as the first code unit
// (a '<' opens an XML document). None for any other bytes.
enum class Utf16Order { None, Little, Big };
Utf16Order Utf16OrderOf(const QByteArray& head, char firstCharacter = 0);
// UTF-16 bytes of that order as text, a leading byte-order mark dropped.
QString Utf16Text(const QByteArray& bytes, Utf16Order order);

// The bytes of a whole file, read through Qt's file functions. A UTF-8
// byte-order mark is passed over; UTF-16 text with its byte-order mark
// becomes UTF-8.
class FileText {
public:
    // False when the file cannot be opened or read. Without `decodeByMark`
    // the bytes stay as the file holds them until `DecodeByMark`.
    bool Open(const QString& path, bool decodeByMark = true);
    // Passes over a UTF-8 mark and converts UTF-16 with its mark.
    void DecodeByMark();
    // Joins lines continued with a backslash (the backslash and its line end
    // become a blank unless one is there) into a copy of the text.
    void JoinContinuedLines();

    const char* begin() const { return begin_; }
    const char* end() const { return end_; }
    qint64 size() const { return end_ - begin_; }

private:
    QFile file_;
    QByteArray copy_;
    const char* begin_ = nullptr;
    const char* end_ = nullptr;
};

// A decimal number as "%f" takes it (a sign, digits, a point, an exponent,
// "inf", "nan"), independent of the locale. At p, no blanks skipped; gives
// the end of the number, or null when none starts there. A number past the
// float range gives an infinity, one below it zero.
const char* ParseFloat(const char* p, const char* end, float& value);

// A plain decimal (a minus, digits, a point, an exponent) of at most 19
// digits whose mantissa is exact in a double and whose power of ten is at
// most 22, as the standard parser reads it (one correctly rounded operation
// on two exact doubles). At p; gives the end of the number, or null for any
// other number (the caller's standard parser reads those).
const char* ParsePlainDouble(const char* p, const char* end, double& value);

// An integer as "%d" takes it, after any blanks; null when none. A number
// outside int's range gives `kOutOfRange`.
constexpr long long kOutOfRange = 1LL << 40;
const char* ParseInt(const char* p, const char* end, long long& value);

// Bytes of a name or file name: UTF-8 when they are valid UTF-8, else Latin-1.
QString DecodeName(const char* begin, const char* end);

// Blanks at both ends removed.
void Trim(const char*& begin, const char*& end);

// A file a model file names, inside the model's folder (ending in "/"):
// backslashes are read as folder marks; a relative name is taken against the
// folder; an absolute one (of this machine or another) stands for its bare
// name in the folder, so that no model makes the program open any path. A
// name with a control character gives an empty path.
QString ConfinedModelFile(const QString& folder, const QString& name);

// A line of the keyword and the numbers, each as "%f" writes it in the C
// locale (six decimals) whatever the process locale, and a line end.
void WriteFixedRecord(FILE* file, const char* keyword, const float* values, int count);

} // namespace ModelText
} // namespace Sartorine
