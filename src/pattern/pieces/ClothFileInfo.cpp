#include "pattern/pieces/ClothFileInfo.h"

#include "core/TextScramble.h"
#include "core/Utility.h"

#include <QRegularExpression>
#include <QStringList>

#include <initializer_list>

namespace Sartorine {

namespace {

constexpr int kMaxToken = 1023;

// The blank-free token of the oldest files, then the rest of its line.
bool ReadRawToken(FILE* file, QByteArray& token)
{
    token.clear();
    int c = std::getc(file);
    while (c == ' ' || c == '\t' || c == '\r' || c == '\n') c = std::getc(file);
    while (c != EOF && c != ' ' && c != '\t' && c != '\r' && c != '\n') {
        if (token.size() < kMaxToken) token.append(char(c));
        c = std::getc(file);
    }
    while (c != EOF && c != '\n') c = std::getc(file);
    return !token.isEmpty();
}

// Parts separated by blanks; the "%d"/"%s" parsing of versions up to 57 also
// split at any white space and cut a token to kMaxToken characters.
QStringList Items(const QString& text, bool scanned)
{
    if (!scanned) return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    static const QRegularExpression space(QStringLiteral("[ \\t\\n\\r\\f\\v]+"));
    QStringList items = text.split(space, Qt::SkipEmptyParts);
    for (QString& item : items) item.truncate(kMaxToken);
    return items;
}

// Each value followed by one blank; "%1 %2 " without reading "%" in values.
QString Blanked(std::initializer_list<QString> values)
{
    QString text;
    for (const QString& v : values) text += v + QLatin1Char(' ');
    return text;
}

QString Num(int value) { return QString::number(value); }

bool IsInteger(const QString& s)
{
    bool ok = false;
    s.toInt(&ok, 10);
    return ok;
}

int ToInt(const QString& s) { return s.toInt(nullptr, 10); }

// Latin-1 round trip: what the old writers' 8-bit conversion kept.
QString Latin1(const QString& s) { return QString::fromLatin1(s.toLatin1()); }

} // namespace

bool ClothFileInfo::Write(FILE* file)
{
    author = QStringLiteral("test");
    if (programVersion.isEmpty()) programVersion = QStringLiteral("0.0.0.0");
    QString text = Blanked({Num(editCount), Latin1(author), Num(formatVersion), programVersion});
    text += DigestText(text);
    QString scrambled;
    ScrambleText(text, scrambled);
    return WriteStringToFile(file, scrambled);
}

bool ClothFileInfo::Read(FILE* file, unsigned G)
{
    QString raw;
    if (G >= 50) {
        if (!ReadStringFromFile(file, raw)) return false;
    } else {
        QByteArray token;
        if (!ReadRawToken(file, token)) return false;
        raw = QString::fromLocal8Bit(token);
    }
    QString plain;
    if (G > 56)
        UnscrambleText(raw, plain);
    else
        UnscrambleByteText(raw, plain);
    return ParseText(plain, G);
}

bool ClothFileInfo::ParseText(const QString& text, unsigned G)
{
    if (G == 55) return true;
    const QStringList items = Items(text, G <= 57);
    QString digestOver;
    QString stored;
    if (G <= 54) {
        // "%d %d %d %s %s %s %s %s": the integers must be numbers for the
        // tokens after them to be read at all.
        if (items.size() < 8 || !IsInteger(items[0]) || !IsInteger(items[1]) ||
            !IsInteger(items[2]))
            return false;
        oldCounterA = ToInt(items[0]);
        oldCounterB = ToInt(items[1]);
        editCount = ToInt(items[2]);
        digestOver = Blanked({Num(oldCounterA), Num(oldCounterB), Num(editCount), Latin1(items[3]),
                              items[4], items[5], items[6]});
        stored = items[7];
    } else if (G <= 57) {
        if (items.size() < 3 || !IsInteger(items[0])) return false;
        editCount = ToInt(items[0]);
        author = items[1];
        digestOver = Blanked({Num(editCount), Latin1(items[1])});
        stored = items[2];
    } else if (G <= 199) {
        if (items.size() < 4) return false;
        editCount = ToInt(items[0]);
        if (items.size() >= 5) {
            author = items[1];
            formatVersion = ToInt(items[2]);
            const int x = ToInt(items[3]);
            programVersion = QString::number(x);
            digestOver = Blanked({Num(editCount), Latin1(author), Num(formatVersion), Num(x)});
            stored = items[4];
        } else {
            formatVersion = ToInt(items[1]);
            const int x = ToInt(items[2]);
            programVersion = QString::number(x);
            // Two blanks after the count: the old writer left the author out.
            digestOver = Blanked({Num(editCount), QString(), Num(formatVersion), Num(x)});
            stored = items[3];
        }
    } else {
        if (items.size() < 5) return false;
        editCount = ToInt(items[0]);
        author = items[1];
        formatVersion = ToInt(items[2]);
        programVersion = items[3];
        digestOver =
            Blanked({Num(editCount), Latin1(author), Num(formatVersion), Latin1(programVersion)});
        stored = items[4];
    }
    return DigestText(digestOver) == stored;
}

} // namespace Sartorine
