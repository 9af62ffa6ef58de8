/*
 * Reads and writes garment patterns as Pacx XML. Read first tries ReadCut, which parses the root
 * with its patterns cut away and then the patterns in parallel, and falls back to ReadWhole when
 * the cut cannot be made or a part fails. Both ways, like ReadTree, come down to ReadRootIn and
 * ReadPatternIn, templates over a stream walk or a tree walk. A pattern is filled in document
 * order, so later elements lean on the instances and boundary read before them. Problems go
 * through Report, which holds them while a parse may still be dropped. FinishRead then picks the
 * size and sets the points to it.
 */
#include "exchange/PacxFile.h"

#include "core/DialogMessageBox.h"
#include "core/Failure.h"
#include "core/Utility.h"
#include "core/XmlNesting.h"
#include "core/XmlTextWriter.h"
#include "editor/PatternEditor.h"

#include "exchange/PacxXmlTree.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>

#include <cmath>
#include <cstring>
#include <exception>
#include <unordered_map>

namespace Sartorine {

namespace {

// Beyond this no pattern, placement or measure makes sense, and sums and
// turns of larger values could overflow.
constexpr float kPacxLargestValue = 1.0e9f;

// Text to a 32-bit float; unparsable, non-finite or absurd text reads as 0.
float PacxReal(const QString& text)
{
    bool ok = false;
    const float v = text.toFloat(&ok);
    return ok && std::isfinite(v) && std::fabs(v) <= kPacxLargestValue ? v : 0.0f;
}

// Same limits as PacxReal, on the attribute's text in place. Text that does not parse gives 0, so
// a caller that must tell a missing attribute from a zero has to ask hasAttribute or
// CheckAttribute first.
float PacxRealAttribute(const PacxXmlNode& e, const char* name)
{
    bool ok = false;
    const float v = e.attributeRef(QLatin1String(name)).toFloat(&ok);
    return ok && std::isfinite(v) && std::fabs(v) <= kPacxLargestValue ? v : 0.0f;
}

// A product that would overflow a float reads as 0, as unparsable text does.
float PacxFinite(double v)
{
    // The bound lies just under the largest float, about 3.4e38: converting a double beyond that
    // range is undefined, so the test has to come before the cast.
    return std::isfinite(v) && std::fabs(v) <= 3.0e38 ? static_cast<float>(v) : 0.0f;
}

// Exact and case-sensitive: "True" and "1" both read as false.
bool PacxFlag(const PacxXmlNode& e, const char* name)
{
    return e.attributeRef(QLatin1String(name)) == QLatin1String("true");
}

// An avatar shipped with the program: the AvatarName that selects it and its file below the
// application folder.
struct PacxBuiltInAvatar {
    const char* name;
    const char* relativePath;
};

const PacxBuiltInAvatar kPacxBuiltInAvatars[] = {
    {"woman_west", "Model/Avatar/AVT/woman_west_V0_2_7.avt"},
    {"woman_east", "Model/Avatar/AVT/woman_east_V0_2_2.avt"},
    {"man_west", "Model/Avatar/AVT/man_west_V0_1_6.avt"},
    {"man_east", "Model/Avatar/AVT/man_east_V0_1_8.avt"},
    {"kid", "Model/Avatar/AVT/kid_V0_1_3.avt"},
};

// Ends meet when they differ by less than 0.1 on each axis, a square and not a circle: (10, 5)
// meets (10.05, 4.95), but not (10.2, 5).
bool PacxWithin(const PacxPoint& first, const PacxPoint& last)
{
    return first.x - 0.1f < last.x && last.x < first.x + 0.1f && first.y - 0.1f < last.y &&
           last.y < first.y + 0.1f;
}

// Packs the bits of x into the high half and those of y into the low half. For finite coordinates,
// which is all PacxRealAttribute lets through, two keys are equal exactly when both coordinates
// compare equal.
uint64_t PacxPointKey(const PacxPoint& p)
{
    // Exact coordinates; -0 and +0 compare equal, so they share a key.
    const float x = p.x == 0.0f ? 0.0f : p.x;
    const float y = p.y == 0.0f ? 0.0f : p.y;
    uint32_t bx = 0;
    uint32_t by = 0;
    // memcpy reads the float's bits without breaking the aliasing rules, as a pointer cast would.
    std::memcpy(&bx, &x, 4);
    std::memcpy(&by, &y, 4);
    return (static_cast<uint64_t>(bx) << 32) | by;
}

// The walk of one shape's lines: each line, in order, drops its last point
// when the first line (other than itself, before the first empty one) starts
// exactly there. The lines' first points are kept in a hash by coordinates.
void RemoveSharedEndPointsOf(std::vector<PacxLine>& lines)
{
    const size_t n = lines.size();
    // Stays n while no line is empty; the later tests against firstEmpty rely on that.
    size_t firstEmpty = n;
    for (size_t i = 0; i < n; ++i)
        if (lines[i].points.empty()) {
            firstEmpty = i;
            break;
        }
    // Line numbers by start point, ascending; only lines before the first
    // empty one can answer.
    std::unordered_map<uint64_t, std::vector<size_t>> starts;
    starts.reserve(firstEmpty * 2);
    // front() needs a line with points, which the bound at firstEmpty ensures. Pushing in index
    // order keeps each list ascending, so the first hit below is the lowest line number.
    for (size_t i = 0; i < firstEmpty; ++i) starts[PacxPointKey(*lines[i].points.front())].push_back(i);

    // For a triangle of lines A-B, B-C and C-A, each end is the start of another line, so each
    // line drops it and A, B, C remain, one point per line and none twice.
    for (size_t i = 0; i < n; ++i) {
        PacxLine& line = lines[i];
        if (line.points.empty()) continue;
        // q refers into the point that pop_back below may release, so nothing after it may read q;
        // the found iterator serves instead.
        const PacxPoint& q = *line.points.back();
        const auto found = starts.find(PacxPointKey(q));
        if (found == starts.end()) continue;
        const std::vector<size_t>& candidates = found->second;
        size_t match = n;
        for (size_t c : candidates) {
            // A line that ends at its own start does not count as its own successor, so a single
            // closed curve keeps its end point. At most one candidate can be i, so the search
            // takes two steps at most.
            if (c == i) continue;
            match = c;
            break;
        }
        // Covers two cases: no match, where match is still n, and a match at or behind the first
        // empty line. Candidates ascend, so when the lowest one is too far the others are as well.
        if (match >= firstEmpty) continue;
        line.points.pop_back();
        if (line.points.empty()) {
            // Its start was q: it leaves the hash and ends later walks here.
            std::vector<size_t>& own = found->second;
            // A line behind firstEmpty was not entered in the hash, so for it this loop finds
            // nothing to erase.
            for (size_t k = 0; k < own.size(); ++k)
                if (own[k] == i) {
                    own.erase(own.begin() + static_cast<std::ptrdiff_t>(k));
                    break;
                }
            if (i < firstEmpty) firstEmpty = i;
        }
    }
}

} // namespace

// A refused boundary clears its record this way. With neither instances nor lines left,
// ReadPatternIn drops the record at its end unless later elements fill it again.
void PacxPattern::Clear()
{
    instances.clear();
    internalShapes.clear();
    notchPoints.clear();
    linkMarks.clear();
    boundary.lines.clear();
    boundary.pointLists.clear();
    boundary.closed = true;
}

// The names serve both as attributes of the Avatar element and as keys of avatar.measures. The
// length is part of the type: with fewer names than 25 the rest would be null pointers, and the
// compiler would not object.
const std::array<const char*, 25>& PacxFile::MeasureNames()
{
    static const std::array<const char*, 25> names = {
        "HeightToNeck", "HeightToWaist", "HeightToHip",    "KneeToHeight", "NeckLength",
        "ShoulderLength", "ArmLength",   "UpperArmLength", "HeadWidth",    "NeckWidth",
        "UpperChestWidth", "UpperBackWidth", "ChestWidth", "WaistWidth",   "HipWidth",
        "BicepWidth",     "ElbowWidth",  "ForearmWidth",   "WristWidth",   "HandWidth",
        "ThighWidth",     "KneeWidth",   "CalfWidth",      "AnkleWidth",   "FootWidth"};
    return names;
}

// Reading does not use the editor, so ReadCut gives null to its per-pattern readers; Write returns
// false without one.
PacxFile::PacxFile(PatternEditor* editor, bool keepEndPoints)
    : editor(editor), keepEndPoints(keepEndPoints)
{
}

PacxFile::~PacxFile() = default;

bool PacxFile::Write(const QString& target)
{
    if (!editor || target.isEmpty()) return false;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure
    // before that leaves an existing file as it was.
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) return false;
    // The text is made in memory as UTF-8 and written at once.
    QByteArray bytes = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    XmlTextWriter writer(&bytes);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(4);
    writer.writeStartElement("Pacx");
    // From 2.0 on the reader expects point lists per size and lines that name their points by
    // index; the body written below has to keep to that form.
    writer.writeAttribute("Version", 2.0);
    // The garment's current size when it has sizes, else the one list "M".
    const std::vector<QString>& sizes = editor->patterns.sizeNames;
    const int current = editor->patterns.currentSize;
    if (current >= 0 && size_t(current) < sizes.size())
        writer.writeAttribute("CurrentSize", sizes[size_t(current)]);
    else
        writer.writeAttribute("CurrentSize", "M");
    editor->WriteExchangeBody(writer);
    writer.writeEmptyElement("FileInfo");
    writer.writeEndElement();
    writer.writeEndDocument();
    // A short write counts as a failure too. After cancelWriting the temporary file is discarded
    // and the target stays untouched.
    if (writer.hasError() || file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    // A commit alone takes a flush that the full disk stopped for success.
    return CommitWhole(file);
}

// Works in two modes. With deferMessages set nothing is shown: texts are kept up to the limit and
// the rest are counted. Otherwise a box appears at once until the limit is reached, and later
// messages only raise messagesHeld, whose total FinishRead tells.
void PacxFile::Report(const QString& text)
{
    if (deferMessages) {
        // The limit is the same as for shown boxes, so no text is dropped that could still have
        // been shown.
        if (deferred.size() < kShownMessages)
            deferred << text;
        else
            ++deferredHeld;
        return;
    }
    if (messagesShown < kShownMessages) {
        ++messagesShown;
        ShowMessageBox(text);
    } else {
        ++messagesHeld;
    }
}

// Tests only that the attribute is there, not that its value makes sense. gidText just goes into
// the message; callers pass "0" while the element's own GID is not known yet.
bool PacxFile::CheckAttribute(const PacxXmlNode& element, const QString& name, const QString& gidText)
{
    if (element.hasAttribute(name)) return true;
    Report(QStringLiteral("Unknown Attribute - ") + name + QStringLiteral(", GID = ") + gidText +
           QStringLiteral(", Element = ") + element.tagName());
    return false;
}

QString PacxFile::InstanceGidList(const PacxPattern& record)
{
    QStringList gids;
    // GIDs are parsed as unsigned and stored as int; casting back prints 3000000000 as it stood in
    // the file and not as -1294967296.
    for (const PacxInstance& instance : record.instances)
        gids << QString::number(static_cast<uint32_t>(instance.identity.first));
    return gids.join(QStringLiteral(", "));
}

QString PacxFile::NameList(const PacxPattern& record) const
{
    QStringList names;
    for (const PacxInstance& instance : record.instances) names << instance.patternName;
    return names.join(QStringLiteral(", "));
}

// False means an unreadable file, a parse error, a root without Version, or no pattern at hand at
// the end. After a parse error the earlier records, version and avatar are in place again.
bool PacxFile::Read(const QString& filePath, const QString& tag)
{
    if (filePath.isEmpty()) return false;
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        DialogMessageBox box(QStringLiteral("Error code : W14002 - Cannot read file %1:\n%2.")
                                 .arg(filePath, file.errorString()),
                             8, nullptr, QString());
        box.exec();
        return false;
    }
    // Has to be set before parsing, because the identities made along the way carry it and ReadCut
    // copies it to its readers.
    tagText = tag;

    const QByteArray bytes = file.readAll();
    file.close();

    // A damaged document leaves the reader as it was.
    const float keptVersion = version;
    // Moved out so that both attempts start from an empty list. The old records go back on a parse
    // error, or in front of the new ones on success.
    std::vector<std::unique_ptr<PacxPattern>> kept = std::move(patterns);
    const PacxAvatarInfo keptAvatar = avatar;
    // Undoes what an attempt may have changed. It only empties patterns; putting the earlier
    // records back is left to the failure branch below.
    const auto restore = [&] {
        deferred.clear();
        deferredHeld = 0;
        version = keptVersion;
        patterns.clear();
        avatar = keptAvatar;
    };
    // Called once before the first attempt as well: a moved-from vector has no promised content,
    // so it is cleared explicitly.
    restore();
    QString wantedSize;
    int patternElements = 0;
    bool rooted = false;
    QString error;
    int line = 0;
    int column = 0;
    // A failed cut reports nothing itself. The whole document is read again, and so the line and
    // column shown belong to the real text and not to the shortened one.
    if (!ReadCut(bytes, wantedSize, patternElements, rooted)) {
        restore();
        wantedSize.clear();
        patternElements = 0;
        rooted = false;
        if (!ReadWhole(bytes, wantedSize, patternElements, rooted, error, line, column)) {
            restore();
            patterns = std::move(kept);
            DialogMessageBox box(QStringLiteral("Error code : W14003 - Parse error at line %1, column %2:\n%3")
                                     .arg(line)
                                     .arg(column)
                                     .arg(error),
                                 8, nullptr, QString());
            box.exec();
            return false;
        }
    }
    // The parse is settled and deferMessages is off again, so Report now shows these on the
    // calling thread, up to its limit.
    const QStringList messages = std::move(deferred);
    deferred.clear();
    for (const QString& text : messages) Report(text);
    // Held ones come after those kept, so they are past the shown ones.
    messagesHeld += deferredHeld;
    deferredHeld = 0;
    // A second read adds to the records of the first.
    patterns.insert(patterns.begin(), std::make_move_iterator(kept.begin()), std::make_move_iterator(kept.end()));
    // The text was well-formed but had no usable root. The earlier records are already back in the
    // list at this point.
    if (!rooted) return false;
    path = filePath;
    return FinishRead(wantedSize, patternElements);
}

// Returns the outcome of the parse, while rooted tells whether the root was accepted; a
// well-formed document without Version gives true with rooted false. Messages are held because a
// later syntax error can still void everything read so far.
bool PacxFile::ReadWhole(const QByteArray& bytes, QString& wantedSize, int& patternElements, bool& rooted,
                         QString& error, int& line, int& column)
{
    // QBuffer wants a pointer to a non-const array. The copy shares its data with bytes by Qt's
    // implicit sharing, so the document is not duplicated.
    QByteArray text = bytes;
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    PacxXmlStream stream(buffer);
    deferMessages = true;
    // Steps over what stands before the root; the first start element is taken as the root, and
    // the loop ends after it.
    while (stream.Depth() == 0) {
        const PacxXmlStream::Token token = stream.Step();
        if (token == PacxXmlStream::Done) break;
        if (token != PacxXmlStream::Start) continue;
        PacxStreamChildren children(stream, 1);
        rooted = ReadRootIn(stream.Current(), children, wantedSize, patternElements);
        break;
    }
    deferMessages = false;
    return stream.Finish(error, line, column);
}

namespace {

bool PacxStartsWith(const QByteArray& bytes, int at, const char* text)
{
    const int n = int(std::strlen(text));
    return at + n <= bytes.size() && std::memcmp(bytes.constData() + at, text, size_t(n)) == 0;
}

bool PacxIsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The document with each pattern of its root cut down to "<Pattern/>", and
// where each stood; empty where the cut might change what a part means or
// which fault the parser finds first: another encoding than UTF-8, a
// document type (entities), namespace declarations, markup this scan does
// not follow, tags that do not pair up, or fewer than two patterns.
QByteArray PacxPatternsCutOut(const QByteArray& bytes, std::vector<std::pair<int, int>>& ranges)
{
    // Cleared first, so that each early return leaves it empty, which is how ReadCut knows that no
    // cut was made.
    ranges.clear();
    int begin = PacxStartsWith(bytes, 0, "\xEF\xBB\xBF") ? 3 : 0;
    // The text has to open with '<' right after an optional byte order mark. A zero as the second
    // byte is the sign of little-endian UTF-16, which the byte scan below could not follow.
    if (bytes.size() < begin + 2 || bytes[begin] != '<' || bytes[begin + 1] == '\0') return {};
    if (PacxStartsWith(bytes, begin, "<?xml")) {
        const int end = bytes.indexOf("?>", begin);
        if (end < 0) return {};
        const QByteArray declaration = bytes.mid(begin, end - begin).toLower();
        const int encoding = declaration.indexOf("encoding");
        // Without an encoding in the declaration XML text counts as UTF-8, so only a named one is
        // checked. It was lowered before, so "UTF-8" and "utf-8" both pass, while "ISO-8859-1"
        // ends the cut.
        if (encoding >= 0) {
            const int quote = declaration.indexOf('=', encoding);
            const QByteArray value = declaration.mid(quote + 1).trimmed();
            if (quote < 0 || !(value.startsWith("\"utf-8\"") || value.startsWith("'utf-8'"))) return {};
        }
    }
    const char* const data = bytes.constData();
    const char* const last = data + bytes.size();
    // The first `text` at or after from; null when there is none.
    const auto find = [last](const char* from, const char* text) -> const char* {
        const size_t n = std::strlen(text);
        for (const char* p = from; size_t(last - p) >= n; ++p) {
            // The search covers only places where the whole text still fits, so the memcmp stays
            // inside the document: with 10 bytes left and a text of 3, the first 8 are searched.
            p = static_cast<const char*>(std::memchr(p, text[0], size_t(last - p) - n + 1));
            if (!p) return nullptr;
            if (std::memcmp(p, text, n) == 0) return p;
        }
        return nullptr;
    };
    // A part is parsed without the root around it and would lose a prefix declared there. The
    // search takes in the whole text, so the word in a comment also stops the cut; that costs only
    // the parallel read.
    if (find(data, "xmlns")) return {};

    std::vector<std::pair<int, int>> found;
    // Number of elements open at the scan position: 0 outside the root, 1 directly inside it,
    // where the patterns stand.
    int depth = 0;
    // Start of the root-level pattern now open, null outside one. A deeper element of the same
    // name does not set it.
    const char* patternStart = nullptr;
    for (const char* from = data + begin;;) {
        const char* at = static_cast<const char*>(std::memchr(from, '<', size_t(last - from)));
        if (!at) break;
        if (last - at < 2) return {};
        // Comments, character data and instructions are stepped over; a
        // document type or any other declaration is not cut.
        const char* skipTo = nullptr;
        if (at[1] == '?') {
            skipTo = "?>";
        } else if (at[1] == '!') {
            if (last - at >= 4 && std::memcmp(at, "<!--", 4) == 0)
                skipTo = "-->";
            else if (last - at >= 9 && std::memcmp(at, "<![CDATA[", 9) == 0)
                skipTo = "]]>";
            else
                return {};
        }
        if (skipTo) {
            const char* end = find(at + 2, skipTo);
            if (!end) return {};
            from = end + std::strlen(skipTo);
            continue;
        }
        const char* close = XmlTagClose(at + 1, last, true);
        // The tag does not end within the text, so there is nothing reliable to cut.
        if (close >= last) return {};
        from = close + 1;
        if (at[1] == '/') {
            // Lowered before the test, so depth is 1 again exactly when a direct child of the root
            // closes. Below 0 there was an end tag without a start. Only depth is compared here,
            // not the tag names.
            if (--depth < 0) return {};
            if (depth == 1 && patternStart) {
                // Half-open range, from the '<' of the start tag to just behind the '>' of the end
                // tag.
                found.emplace_back(int(patternStart - data), int(from - data));
                patternStart = nullptr;
            }
            continue;
        }
        const bool empty = close[-1] == '/';
        // The character after the name has to end it, so "<PatternSet>" is not taken. With close
        // at least 8 bytes on, at[8] is at the furthest the closing '>' itself.
        if (depth == 1 && close - at >= 8 && std::memcmp(at, "<Pattern", 8) == 0 &&
            (PacxIsSpace(at[8]) || at[8] == '/' || at[8] == '>')) {
            if (empty)
                found.emplace_back(int(at - data), int(from - data));
            else
                patternStart = at;
        }
        // Raised only after the pattern test, which needs the depth of the parent. An element
        // closed in its own tag opens no level.
        if (!empty) ++depth;
    }
    if (depth != 0 || found.size() < 2) return {};
    QByteArray out;
    out.reserve(int(bytes.size() - (found.back().second - found.front().first)) + 16 * int(found.size()));
    int pos = 0;
    // With 100 bytes and the ranges 20-50 and 50-90, the result is bytes 0 to 19, two "<Pattern/>"
    // and bytes 90 to 99, 50 characters in all.
    for (const auto& range : found) {
        out.append(bytes.constData() + pos, range.first - pos);
        out.append("<Pattern/>");
        pos = range.second;
    }
    out.append(bytes.constData() + pos, bytes.size() - pos);
    ranges = std::move(found);
    return out;
}

// One pattern cut out of the document, read on a thread of its own: the
// record it kept and its messages.
struct PacxCutPart {
    std::vector<std::unique_ptr<PacxPattern>> records;
    QStringList messages;
    int held = 0;
    // The part did not parse to its end without an error; ReadCut then gives up and the whole
    // document is read.
    bool failed = false;
    // What the part's thread threw, kept to be thrown again on the calling thread.
    std::exception_ptr failure;
};

} // namespace

// Two stages: the shortened document gives the version, wanted size, avatar and number of
// patterns, then each cut piece is parsed on its own. False at any point means the caller has to
// roll back and read the whole.
bool PacxFile::ReadCut(const QByteArray& bytes, QString& wantedSize, int& patternElements, bool& rooted)
{
    std::vector<std::pair<int, int>> ranges;
    const QByteArray cut = PacxPatternsCutOut(bytes, ranges);
    if (ranges.empty()) return false;
    QString error;
    int line = 0;
    int column = 0;
    // While set, ReadRootIn counts the pattern elements but does not read them.
    patternsCut = true;
    const bool read = ReadWhole(cut, wantedSize, patternElements, rooted, error, line, column);
    patternsCut = false;
    // The parser has to count as many patterns as the byte scan cut out. If they disagree, the
    // pieces cannot be relied on to be the root's patterns.
    if (!read || !rooted || size_t(patternElements) != ranges.size()) return false;

    std::vector<PacxCutPart> parts(ranges.size());
    // Signed because older OpenMP takes no unsigned loop variable. An iteration writes only its
    // own entry of parts and merely reads the shared bytes and ranges, so no lock is needed.
    // Pieces are handed out singly, so a long pattern does not hold up a fixed share of others.
    const int64_t count = int64_t(parts.size());
#pragma omp parallel for schedule(dynamic, 1)
    for (int64_t k = 0; k < count; ++k) {
        PacxCutPart& part = parts[size_t(k)];
        // An exception that left the body of an OpenMP loop would end the program, so it is caught
        // here and carried out in the part.
        try {
            // A reader of its own with the document's choices, its messages held.
            PacxFile reader(nullptr, keepEndPoints);
            reader.tagText = tagText;
            // Already read from the root by the first stage. Without it the shape readers would
            // take the pattern for the form before 2.0.
            reader.version = version;
            // Message boxes belong to the GUI thread, so a reader on a worker thread may only
            // collect its texts.
            reader.deferMessages = true;
            const std::pair<int, int>& range = ranges[size_t(k)];
            // fromRawData does not copy: text points into bytes, which has to stay alive and
            // unchanged until the loop is done.
            QByteArray text = QByteArray::fromRawData(bytes.constData() + range.first, range.second - range.first);
            QBuffer buffer(&text);
            buffer.open(QIODevice::ReadOnly);
            // The pattern stands in the root.
            PacxXmlStream stream(buffer, 1);
            PacxXmlStream::Token token = stream.Step();
            while (token == PacxXmlStream::Other) token = stream.Step();
            if (token == PacxXmlStream::Start) {
                PacxStreamChildren children(stream, 2);
                reader.ReadPatternIn(children);
            }
            QString partError;
            int partLine = 0;
            int partColumn = 0;
            part.failed = !stream.Finish(partError, partLine, partColumn);
            part.records = std::move(reader.patterns);
            part.messages = std::move(reader.deferred);
            part.held = reader.deferredHeld;
        } catch (...) {
            part.failure = std::current_exception();
        }
    }
    // All parts are checked before any is merged, so a failed one leaves no half-filled list
    // behind. The exception thrown again is that of the first part in document order that has one,
    // provided no earlier part failed.
    for (PacxCutPart& part : parts) {
        if (part.failure) std::rethrow_exception(part.failure);
        if (part.failed) return false;
    }
    // Merging by index and not by time of completion puts records and messages in document order,
    // whatever the threads did. More texts than the limit may gather here, since each part had its
    // own; Report counts the surplus when Read replays them.
    for (PacxCutPart& part : parts) {
        deferred << part.messages;
        deferredHeld += part.held;
        for (auto& record : part.records) patterns.push_back(std::move(record));
    }
    return true;
}

// For a document already parsed into a tree, with no syntax error left to roll back from: records
// join the list directly, and path is not touched.
bool PacxFile::ReadTree(const PacxXmlNode& root, const QString& tag)
{
    tagText = tag;
    PacxTreeChildren children(root);
    QString wantedSize;
    int patternElements = 0;
    return ReadRootIn(root, children, wantedSize, patternElements) && FinishRead(wantedSize, patternElements);
}

template <class Children>
bool PacxFile::ReadRootIn(const PacxXmlNode& root, Children& children, QString& wantedSize, int& patternElements)
{
    if (!CheckAttribute(root, QStringLiteral("Version"), QStringLiteral("0"))) return false;
    // Has to be known before the first pattern, since the shape readers choose their format by it.
    // A version that does not parse reads as 0 and so means the older form.
    version = PacxRealAttribute(root, "Version");
    if (version >= 2.0f) wantedSize = root.attribute(QStringLiteral("CurrentSize"));
    while (children.Next()) {
        const PacxXmlNode& e = children.Node();
        if (!e.isElement()) continue;
        if (e.name == QLatin1String("Pattern")) {
            // Counted whether or not the pattern is kept, as ReadCut and FinishRead both compare
            // this number with what was really read.
            ++patternElements;
            if (patternsCut) continue;
            Children inside = children.Children();
            ReadPatternIn(inside);
        } else if (e.name == QLatin1String("Avatar")) {
            ReadAvatar(e);
        }
    }
    return true;
}

bool PacxFile::FinishRead(const QString& wantedSize, int patternElements)
{
    // Tells the total of what Report no longer showed, before any return, so it appears also when
    // no pattern was loaded.
    if (messagesHeld > 0) {
        ShowMessageBox(QStringLiteral("\u2026 and %1 more problems in this file.").arg(messagesHeld));
        messagesHeld = 0;
    }
    if (patterns.empty()) return false;

    if (version >= 2.0f) {
        // The size lists of the first pattern's boundary name the sizes of the whole garment;
        // their order gives the index that ApplySize uses on all patterns.
        const std::vector<PacxPointList>& lists = patterns.front()->boundary.pointLists;
        for (size_t i = 0; i < lists.size(); ++i) {
            sizeNames << lists[i].size;
            // A wanted size that no list carries leaves currentSize as it was; of two lists with
            // the same name the later one counts.
            if (lists[i].size == wantedSize) currentSize = static_cast<int>(i);
        }
        ApplySize(currentSize);
    }
    if (patternElements != static_cast<int>(patterns.size()))
        ShowMessageBox(QStringLiteral("Some patterns are not properly loaded."));
    return true;
}

// Either all of avatar is replaced or it is cleared; a name without a path does not remain.
// Whether the avatar file exists is not looked at here.
bool PacxFile::ReadAvatar(const PacxXmlNode& element)
{
    const QString name = element.attribute(QStringLiteral("AvatarName"));
    if (name.isEmpty()) {
        avatar.Clear();
        return false;
    }
    QString avatarPath;
    if (name == QLatin1String("custom")) {
        avatarPath = element.attribute(QStringLiteral("Path"));
        if (avatarPath.isEmpty()) {
            avatar.Clear();
            return false;
        }
    } else {
        for (const PacxBuiltInAvatar& builtIn : kPacxBuiltInAvatars)
            if (name == QLatin1String(builtIn.name))
                avatarPath = GetApplicationFolder() + QLatin1String(builtIn.relativePath);
        // Still empty means that the name is in no entry of the table.
        if (avatarPath.isEmpty()) {
            avatar.Clear();
            return false;
        }
    }
    avatar.name = name;
    avatar.path = avatarPath;
    avatar.measures.clear();
    // Each known measure gets an entry, 0 where the attribute is missing, so readers of the map
    // find all the names.
    for (const char* measure : MeasureNames())
        avatar.measures[QLatin1String(measure)] =
            PacxReal(element.attribute(QLatin1String(measure), QStringLiteral("0")));
    return true;
}

// Copies the stored position of one size into x and y. Neighbouring lines hold the same point
// object, and setting it twice gives the same result. Points of the older form have no positions
// and keep their coordinates; a negative index changes nothing.
void PacxFile::ApplySize(int index)
{
    if (index < 0) return;
    const size_t at = static_cast<size_t>(index);
    auto apply = [at](std::vector<PacxLine>& lines) {
        for (PacxLine& line : lines)
            for (const PacxPointRef& p : line.points)
                if (at < p->positions.size()) {
                    p->x = p->positions[at].first;
                    p->y = p->positions[at].second;
                }
    };
    for (const auto& record : patterns) {
        apply(record->boundary.lines);
        for (PacxInternalShape& shape : record->internalShapes) apply(shape.lines);
    }
}

// Turns each instance by a quarter about its own placement point, so X and Y stay and only the
// orientation changes, apart from float rounding.
void PacxFile::RotatePatterns(bool clockwise)
{
    const float a = clockwise ? -1.5707964f : 1.5707964f;
    const float c = std::cos(a);
    const float s = std::sin(a);
    // Points are row vectors, with the shift in elements 6 and 7. Counter-clockwise, c is about 0
    // and s is 1, so (1, 0) goes to (0, 1).
    const PacxMatrix r = {c, s, 0, -s, c, 0, 0, 0, 1};
    // Row-major product. With row vectors the left matrix acts first, which fixes the order of the
    // factors below.
    auto multiply = [](const PacxMatrix& l, const PacxMatrix& m) {
        PacxMatrix out{};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                out[i * 3 + j] = l[i * 3] * m[j] + l[i * 3 + 1] * m[3 + j] + l[i * 3 + 2] * m[6 + j];
        return out;
    };
    for (const auto& record : patterns)
        for (PacxInstance& instance : record->instances) {
            if (!instance.mirrored) continue;
            // A mirrored diagonal of -1, 1 becomes 1, -1. This has to happen before the turn, as a
            // quarter turn moves these values off the diagonal.
            instance.matrix[0] = -instance.matrix[0];
            instance.matrix[4] = -instance.matrix[4];
        }
    for (const auto& record : patterns)
        for (PacxInstance& instance : record->instances) {
            PacxMatrix& m = instance.matrix;
            const float x = m[6];
            const float y = m[7];
            // Shifts the placement to the origin, where the turn leaves it, and then returns it:
            // an instance at (100, 50) goes to (0, 0) and back to (100, 50).
            const PacxMatrix back = {1, 0, 0, 0, 1, 0, -x, -y, 1};
            const PacxMatrix there = {1, 0, 0, 0, 1, 0, x, y, 1};
            m = multiply(multiply(multiply(m, back), r), there);
        }
}

void PacxFile::ReadPattern(const PacxXmlNode& element)
{
    PacxTreeChildren children(element);
    ReadPatternIn(children);
}

// Results of the element readers are ignored: a refused boundary has already cleared the record,
// and other refused elements are just left out. Order in the file matters, as an InternalShape
// before the first Instance is dropped and a LinkMark before the boundary finds no line.
template <class Children> void PacxFile::ReadPatternIn(Children& children)
{
    auto record = std::make_unique<PacxPattern>();
    while (children.Next()) {
        const PacxXmlNode& e = children.Node();
        const QString& name = e.nodeName();
        if (!e.isElement()) {
            Report(QStringLiteral("Unknown Element - ") + name);
        } else if (name == QLatin1String("Instance")) {
            Children inside = children.Children();
            ReadInstanceIn(*record, e, inside);
        } else if (name == QLatin1String("BoundaryShape")) {
            Children inside = children.Children();
            ReadBoundaryShapeIn(*record, inside);
        } else if (name == QLatin1String("InternalShape")) {
            Children inside = children.Children();
            ReadInternalShapeIn(*record, e, inside);
        } else if (name == QLatin1String("NotchPoint")) {
            ReadNotchPoint(*record, e);
        } else if (name == QLatin1String("LinkMark")) {
            ReadLinkMark(*record, e);
        } else {
            Report(QStringLiteral("Unknown Element - ") + name);
        }
    }
    // Nothing is reported here. The pattern was counted in ReadRootIn but is not in the list, and
    // FinishRead compares the two numbers.
    if (record->instances.empty() || record->boundary.lines.empty()) return;
    // Only possible once the shapes are complete: CheckLineChain compares each line's last point
    // with the start of the next, and this step takes those last points away.
    if (!keepEndPoints) RemoveSharedEndPoints(*record);
    patterns.push_back(std::move(record));
}

bool PacxFile::ReadInstance(PacxPattern& record, const PacxXmlNode& element)
{
    PacxTreeChildren children(element);
    return ReadInstanceIn(record, element, children);
}

template <class Children>
bool PacxFile::ReadInstanceIn(PacxPattern& record, const PacxXmlNode& element, Children& children)
{
    if (!CheckAttribute(element, QStringLiteral("GID"), QStringLiteral("0"))) return false;
    PacxInstance instance;
    // Instances and internal shapes carry their GID in the first number of the identity, lines in
    // the second.
    instance.identity = ElementIdentity(
        tagText, static_cast<int>(element.attribute(QStringLiteral("GID")).toUInt()), 0);
    instance.patternName = element.attribute(QStringLiteral("PatternName"));
    // Comes after patternName, which the message about a bad matrix quotes. It may also set the
    // instance's mirrored flag.
    instance.matrix = ReadTransform(element, &instance);
    while (children.Next()) {
        const PacxXmlNode& node = children.Node();
        // Other children are passed over without a message, unlike in ReadPatternIn. A second
        // Arrangement overwrites the first.
        if (node.isElement() && node.nodeName() == QLatin1String("Arrangement")) ReadArrangement(instance, node);
    }
    record.instances.push_back(std::move(instance));
    return true;
}

void PacxFile::ReadArrangement(PacxInstance& instance, const PacxXmlNode& element)
{
    PacxArrangement& a = instance.arrangement;
    a.name = element.attribute(QStringLiteral("Name"));
    a.type = element.attribute(QStringLiteral("Type")).toInt();
    a.upDownReverse = PacxFlag(element, "UpDownReverse");
    a.leftRightReverse = PacxFlag(element, "LeftRightReverse");
    // File values are rescaled and shifted: a position of 12.5 becomes 125, an orientation of 180
    // becomes 0, and offsets of 0, 50 and 75 become -100, 0 and 50. A number that reads as 0 thus
    // ends as -180 for the orientation and -100 for the offset.
    a.positionX = PacxFinite(PacxRealAttribute(element, "PositionX") * 10.0);
    a.positionY = PacxFinite(PacxRealAttribute(element, "PositionY") * 10.0);
    a.orientation = PacxFinite(PacxRealAttribute(element, "Orientation") - 180.0);
    a.offset = PacxFinite((PacxRealAttribute(element, "Offset") - 50.0) * 2.0);
    a.forceToUpdate = PacxFlag(element, "ForceToUpdate");
    a.given = true;
}

// All six attributes or none: if one is missing the identity is returned and the others are
// ignored, so a matrix is not half filled.
PacxMatrix PacxFile::ReadTransform(const PacxXmlNode& element, PacxInstance* named)
{
    PacxMatrix m = PacxIdentity();
    static const char* const kNames[] = {"R0", "R1", "R2", "R3", "X", "Y"};
    for (const char* name : kNames)
        if (!element.hasAttribute(QLatin1String(name))) {
            Report(QStringLiteral("Invalid transformation matrix attributes - GID = ") +
                   element.attribute(QStringLiteral("GID")) +
                   QStringLiteral(". It will be replaced with the default value.") +
                   QStringLiteral(" Pattern Name : ") + (named ? named->patternName : QString()));
            return m;
        }
    // R1 and R2 cross over to elements 3 and 1 because points are row vectors: x' = R0*x + R1*y +
    // X and y' = R2*x + R3*y + Y.
    m[0] = PacxRealAttribute(element, "R0");
    m[3] = PacxRealAttribute(element, "R1");
    m[1] = PacxRealAttribute(element, "R2");
    m[4] = PacxRealAttribute(element, "R3");
    m[6] = PacxRealAttribute(element, "X");
    m[7] = PacxRealAttribute(element, "Y");
    // Opposite signs on the diagonal mark a mirror: R0 = -1 with R3 = 1 counts, a half turn with
    // -1 and -1 does not. A zero on the diagonal, as after a quarter turn, does not set the flag.
    if (named && ((m[0] < 0 && 0 < m[4]) || (m[4] < 0 && 0 < m[0]))) named->mirrored = true;
    return m;
}

bool PacxFile::ReadNotchPoint(PacxPattern& record, const PacxXmlNode& element)
{
    const QString gids = InstanceGidList(record);
    // All four are checked before anything is stored. Points go in as pairs, start then end, so
    // notch k is at 2k and 2k + 1, and half a pair would shift all later ones.
    for (const char* name : {"StartPointX", "StartPointY", "EndPointX", "EndPointY"})
        if (!CheckAttribute(element, QLatin1String(name), gids)) return false;
    record.notchPoints.emplace_back(PacxRealAttribute(element, "StartPointX"),
                                    PacxRealAttribute(element, "StartPointY"));
    record.notchPoints.emplace_back(PacxRealAttribute(element, "EndPointX"),
                                    PacxRealAttribute(element, "EndPointY"));
    return true;
}

bool PacxFile::ReadLinkMark(PacxPattern& record, const PacxXmlNode& element)
{
    if (!CheckAttribute(element, QStringLiteral("LineGID"), InstanceGidList(record))) return false;
    const int gid = static_cast<int>(element.attribute(QStringLiteral("LineGID")).toUInt());
    // Searches only the boundary lines read so far. Each line with that GID gets a mark, and a GID
    // without a line is passed over silently. Both sides were cast from unsigned in the same way,
    // so large GIDs still match.
    for (const PacxLine& line : record.boundary.lines)
        if (line.identity.second == gid) record.linkMarks.push_back({line.identity});
    return true;
}

void PacxFile::RemoveSharedEndPoints(PacxPattern& record)
{
    // Each shape is treated by itself; a point that two shapes have in common stays in both.
    RemoveSharedEndPointsOf(record.boundary.lines);
    for (PacxInternalShape& shape : record.internalShapes) RemoveSharedEndPointsOf(shape.lines);
}

// Shapes

PacxPointList PacxFile::ReadPointList(const PacxXmlNode& element)
{
    PacxTreeChildren children(element);
    return ReadPointListIn(element, children);
}

// Children are taken in order, without a look at their names. A point's place in the list, counted
// from 0, is the number that the Index attributes of the lines refer to.
template <class Children> PacxPointList PacxFile::ReadPointListIn(const PacxXmlNode& element, Children& children)
{
    PacxPointList list;
    list.size = element.attribute(QStringLiteral("Size"));
    while (children.Next()) list.points.push_back(ReadPoint(children.Node()));
    return list;
}

// Leaves positions empty, so ApplySize does not move a point that a line of the older form holds
// directly.
PacxPointRef PacxFile::ReadPoint(const PacxXmlNode& element)
{
    auto point = std::make_shared<PacxPoint>();
    point->x = PacxRealAttribute(element, "X");
    point->y = PacxRealAttribute(element, "Y");
    return point;
}

bool PacxFile::ReadLine(const PacxXmlNode& element, PacxLine& line)
{
    PacxTreeChildren children(element);
    return ReadLineIn(element, children, line);
}

// Collects only point numbers; the points are filled in by SharePoints once the whole shape is
// read, so a line may stand before the lists it refers to.
template <class Children> bool PacxFile::ReadLineIn(const PacxXmlNode& element, Children& children, PacxLine& line)
{
    if (!CheckAttribute(element, QStringLiteral("GID"), QStringLiteral("0"))) return false;
    const QString gidText = element.attribute(QStringLiteral("GID"));
    if (!CheckAttribute(element, QStringLiteral("Type"), gidText)) return false;
    line.identity = ElementIdentity(tagText, 0, static_cast<int>(gidText.toUInt()));
    line.curveType = element.attribute(QStringLiteral("Type")).toInt();
    while (children.Next()) {
        const PacxXmlNode& e = children.Node();
        // Refused without a message; the caller then gives up the whole shape, not just this line.
        // An Index that is no number reads as 0.
        if (!e.hasAttribute(QLatin1String("Index"))) return false;
        line.pointNumbers.push_back(e.attributeRef(QLatin1String("Index")).toUInt());
    }
    // A straight line has two points, so one declared as type 0 with four or more is taken as a
    // chain of Bezier segments.
    if (line.curveType == 0 && line.pointNumbers.size() >= 4) line.curveType = 3;
    return true;
}

bool PacxFile::ReadLegacyLine(const PacxXmlNode& element, const PacxPattern& record, PacxLine& line)
{
    PacxTreeChildren children(element);
    return ReadLegacyLineIn(element, children, record, line);
}

// Form before 2.0, where the line's children are its points. The declared type is checked against
// the number of points: it is corrected where another type fits, and the line is refused where
// none does.
template <class Children>
bool PacxFile::ReadLegacyLineIn(const PacxXmlNode& element, Children& children, const PacxPattern& record,
                                PacxLine& line)
{
    if (!CheckAttribute(element, QStringLiteral("GID"), QStringLiteral("0"))) return false;
    const QString gidText = element.attribute(QStringLiteral("GID"));
    if (!CheckAttribute(element, QStringLiteral("Type"), gidText)) return false;
    line.identity = ElementIdentity(tagText, 0, static_cast<int>(gidText.toUInt()));
    line.curveType = element.attribute(QStringLiteral("Type")).toInt();
    while (children.Next()) line.points.push_back(ReadPoint(children.Node()));

    // Messages name the pattern through its instances, so without one nothing is reported; the
    // line is corrected or refused all the same.
    const bool tell = !record.instances.empty();
    const QString names = QStringLiteral(" Pattern Name : ") + NameList(record);
    const QString gid = QString::number(static_cast<uint32_t>(line.identity.second));
    const size_t n = line.points.size();
    if (n < 2) {
        if (tell)
            Report(QStringLiteral("Invalid Point element data - Line GID : ") + gid +
                   QStringLiteral(". Pattern including the point will not be loaded.") + names);
        return false;
    }
    int type = line.curveType;
    // Types 1 and 4 need exactly three points; with two they become straight (0), otherwise a
    // spline (2). Type 0 with more than two becomes a spline as well.
    switch (line.curveType) {
    case 0:
        if (n > 2) type = 2;
        break;
    case 1:
    case 4:
        if (n == 2)
            type = 0;
        else if (n != 3)
            type = 2;
        break;
    case 3:
        // Bezier segments share their ends, so k segments have 3k + 1 points: 4, 7 and 10 pass,
        // while 5 or 6 refuse the line.
        if (n % 3 != 1) {
            if (tell)
                Report(QStringLiteral("Invalid Line Element Data - Line GID : ") + gid +
                       QStringLiteral(". Pattern including the point will not be loaded.") + names);
            return false;
        }
        break;
    default:
        if (n == 2) type = 0;
        break;
    }
    if (type != line.curveType) {
        line.curveType = type;
        if (tell)
            Report(QStringLiteral("Point element data is not consistent with the type of Line - GID = ") +
                   gid + QStringLiteral(". Line type will be changed to") +
                   (type == 0 ? QStringLiteral("Straight Line") : QStringLiteral("cubic spline curve")) +
                   names);
    }
    return true;
}

// Drops Bezier segments whose four points coincide exactly. Three points go at a time and the
// fourth stays as the start of the next segment, so A A A A B C D becomes A B C D and the 3k + 1
// rule holds. A line of one such segment is left with a single point.
void PacxFile::RemoveDegenerateBezierSegments(PacxLine* line)
{
    if (!line || line->curveType != 3) return;
    std::vector<PacxPointRef>& p = line->points;
    size_t i = 0;
    while (i + 3 < p.size()) {
        const PacxPoint& a = *p[i];
        bool same = true;
        for (size_t k = 1; k <= 3 && same; ++k) same = p[i + k]->x == a.x && p[i + k]->y == a.y;
        if (same) {
            p.erase(p.begin() + static_cast<std::ptrdiff_t>(i),
                    p.begin() + static_cast<std::ptrdiff_t>(i + 3));
            // Starting again at 0 meets the same groups as going back one:
            // the groups before it did not change.
            i = i >= 3 ? i - 3 : 0;
        } else {
            i += 3;
        }
    }
}

// Compares the first point of the first non-empty line with the last point of the last one. When
// no line has a point closed is not written, so the caller's value stands.
void PacxFile::IsLineChainClosed(const std::vector<PacxLine>& lines, bool& closed)
{
    const PacxPoint* first = nullptr;
    const PacxPoint* last = nullptr;
    for (const PacxLine& line : lines) {
        if (line.points.empty()) continue;
        if (!first) first = line.points.front().get();
        last = line.points.back().get();
    }
    if (!first) return;
    // Exact, unlike the tolerance in CheckLineChain: ends 0.05 apart leave the chain open.
    closed = last->x == first->x && last->y == first->y;
}

// Each line has to end near the start of the next, and the last near the first if the chain is
// closed. An empty line breaks the chain; a list without lines passes.
bool PacxFile::CheckLineChain(const std::vector<PacxLine>& lines, bool closed)
{
    bool result = true;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].points.empty()) return false;
        const PacxPoint& last = *lines[i].points.back();
        if (i + 1 == lines.size()) {
            if (closed && !PacxWithin(*lines[0].points.front(), last)) result = false;
        } else if (lines[i + 1].points.empty()) {
            return false;
        } else if (!PacxWithin(*lines[i + 1].points.front(), last)) {
            result = false;
        }
    }
    return result;
}

// Makes one point for each place in the first list and gives it its position in every size, then
// hands the same objects to all lines that name them. With lists M and L, point 3 gets the
// positions M[3] and L[3]. On refusal the lines may be partly filled, so the caller has to discard
// them.
bool PacxFile::SharePoints(std::vector<PacxPointList>& lists, std::vector<PacxLine>& lines,
                           QString& refusal)
{
    std::vector<PacxPointRef> shared;
    if (!lists.empty()) {
        const std::vector<PacxPointRef>& first = lists.front().points;
        for (const PacxPointList& list : lists)
            if (list.points.size() < first.size()) {
                refusal = QStringLiteral("PacX Spec Violation - ") + QStringLiteral("PointList Size : ") +
                          list.size;
                return false;
            }
        shared.reserve(first.size());
        for (size_t i = 0; i < first.size(); ++i) {
            auto point = std::make_shared<PacxPoint>();
            point->positions.reserve(lists.size());
            for (const PacxPointList& list : lists)
                point->positions.emplace_back(list.points[i]->x, list.points[i]->y);
            // The first list gives the coordinates until ApplySize chooses another size.
            point->x = first[i]->x;
            point->y = first[i]->y;
            point->curveControl = first[i]->curveControl;
            shared.push_back(std::move(point));
        }
    }
    for (PacxLine& line : lines) {
        line.points.reserve(line.pointNumbers.size());
        for (uint32_t k : line.pointNumbers) {
            // Valid numbers run from 0 to one less than the length of the first list. Without any
            // list, a line that names a point is refused here.
            if (k >= shared.size()) {
                refusal = QStringLiteral("PacX Spec Violation - ") + QStringLiteral("Line GID : ") +
                          QString::number(static_cast<uint32_t>(line.identity.second));
                return false;
            }
            line.points.push_back(shared[k]);
        }
        // Needs the resolved coordinates. Only points gets shorter; pointNumbers keeps the numbers
        // as read, so afterwards the two may differ in length.
        RemoveDegenerateBezierSegments(&line);
    }
    return true;
}

bool PacxFile::ReadBoundaryShape(PacxPattern& record, const PacxXmlNode& element)
{
    PacxTreeChildren children(element);
    return ReadBoundaryShapeIn(record, children);
}

// A pattern cannot do without its boundary, so each refusal clears the whole record, instances
// included. Messages name those instances, so they have to be built before the Clear.
template <class Children> bool PacxFile::ReadBoundaryShapeIn(PacxPattern& record, Children& children)
{
    PacxBoundaryShape& boundary = record.boundary;
    const bool indexed = version >= 2.0f;
    while (children.Next()) {
        const PacxXmlNode& e = children.Node();
        const QString& name = e.nodeName();
        if (indexed && name == QLatin1String("PointList") && e.isElement()) {
            Children inside = children.Children();
            boundary.pointLists.push_back(ReadPointListIn(e, inside));
        } else if (name == QLatin1String("Line") && e.isElement()) {
            PacxLine line;
            Children inside = children.Children();
            const bool ok = indexed ? ReadLineIn(e, inside, line) : ReadLegacyLineIn(e, inside, record, line);
            if (!ok) {
                record.Clear();
                return false;
            }
            // Lines of the indexed form have no points yet; SharePoints does this step for them.
            if (!indexed) RemoveDegenerateBezierSegments(&line);
            boundary.lines.push_back(std::move(line));
        } else {
            Report(name + QStringLiteral(" Unknown Type"));
        }
    }
    // Waits until all children are read, because a Line may come before the PointList it refers
    // to.
    if (indexed) {
        QString refusal;
        if (!SharePoints(boundary.pointLists, boundary.lines, refusal)) {
            Report(refusal);
            record.Clear();
            return false;
        }
    }
    // Has to run before CheckLineChain, which tests the joint between the last line and the first
    // only when closed is set.
    IsLineChainClosed(boundary.lines, boundary.closed);
    if (CheckLineChain(boundary.lines, boundary.closed)) {
        if (boundary.closed) return true;
        // The lines join up but the outline does not return to its start, which a boundary must
        // do; an internal shape may stay open.
        Report(QStringLiteral("BoundayShape is not closed - Pattern Name : ") +
               (record.instances.empty() ? QString() : record.instances.front().patternName) +
               QStringLiteral(" , Pattern's instance GID List : ") + InstanceGidList(record));
        record.Clear();
        return false;
    }
    for (const PacxInstance& instance : record.instances)
        Report(QStringLiteral("PacX Spec Violation - ") + QStringLiteral("Pattern Name : ") +
               instance.patternName);
    record.Clear();
    return false;
}

bool PacxFile::ReadInternalShape(PacxPattern& record, const PacxXmlNode& element)
{
    PacxTreeChildren children(element);
    return ReadInternalShapeIn(record, element, children);
}

// Builds the shape in a local and adds it to the record only at the end, so a refusal costs this
// shape alone and the pattern stays.
template <class Children>
bool PacxFile::ReadInternalShapeIn(PacxPattern& record, const PacxXmlNode& element, Children& children)
{
    if (!CheckAttribute(element, QStringLiteral("GID"), QStringLiteral("0"))) return false;
    if (record.instances.empty()) return false;
    const QString gidText = element.attribute(QStringLiteral("GID"));
    PacxInternalShape shape;
    shape.identity = ElementIdentity(tagText, static_cast<int>(gidText.toUInt()), 0);
    // The result is ignored on purpose of control flow: a missing Hole is reported, and the shape
    // is still read, as one that is not a hole.
    CheckAttribute(element, QStringLiteral("Hole"), gidText);
    shape.hole = PacxFlag(element, "Hole");
    shape.matrix = ReadTransform(element, &record.instances.front());

    const bool indexed = version >= 2.0f;
    while (children.Next()) {
        const PacxXmlNode& e = children.Node();
        const QString& name = e.nodeName();
        if (indexed && name == QLatin1String("PointList") && e.isElement()) {
            Children inside = children.Children();
            shape.pointLists.push_back(ReadPointListIn(e, inside));
        } else if (name == QLatin1String("Line") && e.isElement()) {
            PacxLine line;
            Children inside = children.Children();
            if (!(indexed ? ReadLineIn(e, inside, line) : ReadLegacyLineIn(e, inside, record, line))) return false;
            if (!indexed) RemoveDegenerateBezierSegments(&line);
            shape.lines.push_back(std::move(line));
        } else if (!indexed) {
            Report(name + QStringLiteral(" Unknown Type"));
        }
    }
    if (indexed) {
        QString refusal;
        if (!SharePoints(shape.pointLists, shape.lines, refusal)) {
            Report(refusal);
            return false;
        }
    }
    IsLineChainClosed(shape.lines, shape.closed);
    // An open chain is accepted too, and shape.closed keeps what was found; only a gap between
    // lines or an empty line refuses the shape.
    if (CheckLineChain(shape.lines, shape.closed)) {
        record.internalShapes.push_back(std::move(shape));
        return true;
    }
    Report(QStringLiteral("PacX Spec Violoation - ") + QStringLiteral("InternalShape GID : ") + gidText +
           QStringLiteral("Pattern Name : ") + NameList(record));
    return false;
}

} // namespace Sartorine
