/*
 * Reads a garment pattern document in XML into parts, seams and arrangement entries. The text is
 * first cut down so that the main pass meets short stubs instead of whole parts; parts of the
 * chosen size are then read in parallel by readers of their own and put back in document order
 * with their messages. After that the arrangement is applied to the placements and seam sides are
 * matched with internal lines. The size table has to precede the views, and the views the parts,
 * because each is read using the one before. A damaged document leaves the lists empty.
 */
#include "exchange/AmxFile.h"

#include "core/Failure.h"
#include "core/XmlNesting.h"
#include "editor/SewingRecord.h"

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <unordered_map>
#include <unordered_set>

namespace Sartorine {

namespace {

QString AmxTr(const char* text) { return QCoreApplication::translate("AmxFile", text); }

// Decimal integer; 0 when missing or malformed.
int AmxInt(const QDomElement& e, const char* name)
{
    bool ok = false;
    const int v = e.attribute(QLatin1String(name)).toInt(&ok, 10);
    return ok ? v : 0;
}

// C-locale float whatever the process locale; 0 when missing, malformed or
// not finite.
float AmxFloat(const QDomElement& e, const char* name)
{
    bool ok = false;
    const float v = e.attribute(QLatin1String(name)).toFloat(&ok);
    return ok && std::isfinite(v) ? v : 0.0f;
}

bool AmxFlag(const QDomElement& e, const char* name)
{
    // The comparison is exact: "1", "True" or a missing attribute all count as false.
    return e.attribute(QLatin1String(name)) == QLatin1String("true");
}

// What matching compares: both numbers and the first flag.
struct AmxIdentityKey {
    int first, second;
    bool flag;
    explicit AmxIdentityKey(const ElementIdentity& id)
        : first(id.first), second(id.second), flag(id.flag)
    {
    }
    // The file path, which is also part of an identity, is left out, so the numbers alone decide a
    // match.
    bool operator==(const AmxIdentityKey& o) const
    {
        return first == o.first && second == o.second && flag == o.flag;
    }
};

struct AmxIdentityHash {
    size_t operator()(const AmxIdentityKey& k) const
    {
        // Both numbers are packed into one word, first in the upper half. Going through uint32_t
        // keeps a negative second number out of that half: (1, -1) gives 0x00000001FFFFFFFF, where
        // a direct conversion would fill all 64 bits and lose the 1.
        const uint64_t v = uint64_t(uint32_t(k.first)) << 32 | uint32_t(k.second);
        return std::hash<uint64_t>()(v) ^ (k.flag ? 0x9e3779b9u : 0u);
    }
};

bool AmxCoincide(const AmxPoint& p, const AmxPoint& q)
{
    // The tolerance is a box of 1e-5 per axis, bounds included, not a distance. Two points that
    // both coincide with a third need not coincide with each other.
    return q.x - 1e-5f <= p.x && p.x <= q.x + 1e-5f && q.y - 1e-5f <= p.y && p.y <= q.y + 1e-5f;
}

// Precondition: the element has at least two points. The callers test for exactly two before they
// come here.
bool AmxTouches(const AmxElement& e, const AmxPoint& p)
{
    return AmxCoincide(*e.points[0], p) || AmxCoincide(*e.points[1], p);
}

// The file's folder joined with a name from the file; empty when the result
// leaves that folder, so a document cannot point the program elsewhere.
QString AmxConfinedPath(const QString& folder, const QString& name)
{
    const QString base = QDir::cleanPath(folder);
    // Cleaning resolves ".." before the comparison, and the slash added to the prefix keeps out
    // folders whose names merely begin alike. From /work/set the name "../set2/a.png" becomes
    // /work/set2/a.png, which does not start with "/work/set/" and gives an empty path.
    const QString joined = QDir::cleanPath(folder + QLatin1Char('/') + name);
    if (!joined.startsWith(base + QLatin1Char('/'))) return QString();
    // A file that does not exist also gives an empty path, so the caller cannot tell the two cases
    // apart.
    return QFileInfo::exists(joined) ? joined : QString();
}

} // namespace

AmxElement::~AmxElement()
{
    for (AmxPoint* p : points) Release(p);
}

void AmxElement::Release(AmxPoint* p)
{
    // Points are counted because a merged mirror line takes over end points that its old segments
    // still hold; the last holder deletes.
    if (--p->refCount <= 0) delete p;
}

void AmxPart::ReleaseContents()
{
    placements.clear();
    seamLines.clear();
    outlines.clear();
    buttons.clear();
    linkMarks.clear();
    internalLines.clear();
    notches.clear();
}

void AmxPart::Clear()
{
    ReleaseContents();
    name.clear();
    setMirror = false;
}

AmxArrangementEntry::AmxArrangementEntry()
{
    identity.Clear();
    normalIdentity.Clear();
}

AmxArrangementEntry::~AmxArrangementEntry() { SetTexture(nullptr); }

void AmxArrangementEntry::SetTexture(AmxTexture* t)
{
    // The new texture is counted before the old one is dropped. Setting the same texture again
    // with a count of 1 goes to 2 and back to 1; in the other order it would be deleted while
    // still in use.
    if (t) ++t->refCount;
    if (texture && --texture->refCount <= 0) delete texture;
    texture = t;
}

AmxFile::AmxFile() = default;
AmxFile::~AmxFile() = default;

ElementIdentity AmxFile::Identity(int first, int second) const
{
    ElementIdentity id;
    id.Set(filePath_, first, second);
    return id;
}

void AmxFile::ReportProblem(const QString& text)
{
    // Counted when shown, so that problems read side by side count in the
    // document's order.
    if (deferMessages_) {
        deferred_.push_back({text, true});
        return;
    }
    // Up to the limit a problem is shown at once; beyond it only the count grows, and
    // FinishProblems reports that as one message.
    if (problemsShown_ < kShownProblems) {
        ++problemsShown_;
        Show(text);
    } else {
        ++problemsHidden_;
    }
}

void AmxFile::FinishProblems()
{
    if (problemsHidden_ > 0)
        ShowMessageBox(AmxTr("\u2026 and %1 more problems in this file.").arg(problemsHidden_));
    // Both counters restart here, so that the next document gets its full share of shown problems.
    problemsShown_ = 0;
    problemsHidden_ = 0;
}

bool AmxFile::Open(const QString& path)
{
    if (path.isEmpty()) return false;
    // The path and folder are set before parsing because identities carry the path and texture
    // names are resolved against the folder.
    filePath_ = path;
    const QFileInfo info(path);
    if (!info.exists()) return false;
    folder_ = info.absolutePath();
    QFile file(path);
    // This is the one early exit that tells the user; an empty path or a file that does not exist
    // returns false without a message.
    if (!file.open(QIODevice::ReadOnly)) {
        ShowMessageBox(AmxTr("Cannot read file %1:\n%2.").arg(path, file.errorString()));
        return false;
    }
    return Parse(file);
}

namespace {

// The file's elements nest at most six deep, and no element holds more
// children than a long outline has points. What becomes a tree keeps to
// these (its build cost time by the square of its depth); what streams past
// unread costs no more than its length.
constexpr int kAmxDeepest = 32;
constexpr size_t kAmxMostChildren = 100000;

// The element the reader stands on, with everything inside it, as a tree of
// the document: only what a step reads is built, the rest of a large file
// streams past. `level` is the element's own depth in the document (the
// root's children are at 2).
QDomElement ReadSubtree(QXmlStreamReader& reader, QDomDocument& document, int level = 2)
{
    // Name and attributes are copied into strings, since the reader's references hold only until
    // it advances.
    auto start = [&]() {
        QDomElement e = document.createElement(reader.name().toString());
        for (const QXmlStreamAttribute& a : reader.attributes())
            e.setAttribute(a.name().toString(), a.value().toString());
        return e;
    };
    QDomElement root = start();
    QDomElement current = root;
    // The children of each open element so far, innermost last.
    std::vector<size_t> children{0};
    const auto add = [&](const QDomNode& node) {
        // Raising an error puts the reader at its end, which stops the loop below. The node is
        // still appended, so the tree returned after an error is partial, and callers have to ask
        // the reader for errors before using it.
        if (++children.back() > kAmxMostChildren)
            reader.raiseError(XmlTooManyChildrenText(kAmxMostChildren));
        current.appendChild(node);
    };
    // The start tag of the root has been read already, so depth begins at 1, and the loop ends
    // with the reader on the matching end tag.
    for (int depth = 1; depth > 0 && !reader.atEnd();) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            // The sum is the depth of the element just met. For a part at level 2 the first
            // children give 2 + 1 = 3; depth 32 is still accepted and 33 is refused.
            if (level + depth > kAmxDeepest) {
                reader.raiseError(XmlTooDeepText(kAmxDeepest));
                break;
            }
            QDomElement e = start();
            // Added before it becomes the current element and gets its own counter, so that it is
            // counted and appended under its parent.
            add(e);
            current = e;
            children.push_back(0);
            ++depth;
            break;
        }
        case QXmlStreamReader::EndElement:
            // At the root's own end tag the parent is null and so is current; root still holds the
            // tree.
            current = current.parentNode().toElement();
            children.pop_back();
            --depth;
            break;
        // What a whole-document tree keeps: text that is not blank, and
        // comments and instructions, which the steps count as stray.
        case QXmlStreamReader::Characters:
            // Blank character data in a CDATA section is kept, while ordinary blank text between
            // tags is dropped.
            if (reader.isCDATA())
                add(document.createCDATASection(reader.text().toString()));
            else if (!reader.isWhitespace())
                add(document.createTextNode(reader.text().toString()));
            break;
        case QXmlStreamReader::Comment:
            add(document.createComment(reader.text().toString()));
            break;
        case QXmlStreamReader::ProcessingInstruction:
            add(document.createProcessingInstruction(reader.processingInstructionTarget().toString(),
                                                     reader.processingInstructionData().toString()));
            break;
        default: break;
        }
    }
    return root;
}

// Same rule as AmxInt, 0 for missing or malformed, so that a part is accepted or refused alike
// whether it comes as a stream or as a tree.
int StreamInt(const QXmlStreamAttributes& attributes, const char* name)
{
    bool ok = false;
    const int v = attributes.value(QLatin1String(name)).toInt(&ok, 10);
    return ok ? v : 0;
}

} // namespace

// A part read straight from the stream keeps the bounds its tree would
// have: every token passes through here, nesting is counted from the part
// (a child of the document's root) and each open element's children as the
// tree counts them, so a deep or crowded part is refused as it is read,
// skipped children included.
class AmxPartStream {
public:
    // The reader stands on the part's start tag.
    explicit AmxPartStream(QXmlStreamReader& r) : reader(r) {}

    QXmlStreamReader::TokenType Next()
    {
        const QXmlStreamReader::TokenType token = reader.readNext();
        switch (token) {
        case QXmlStreamReader::StartElement:
            // The part sits at level 2 with one counter open, so its child is tested as 3, the
            // same number ReadSubtree would use.
            if (Level() + 1 > kAmxDeepest) {
                reader.raiseError(XmlTooDeepText(kAmxDeepest));
                break;
            }
            // Counted before the push, while the innermost counter is still the parent's.
            Count();
            open_.push_back(0);
            break;
        case QXmlStreamReader::EndElement:
            // The part's own end tag removes the last counter, which is why the other users of the
            // list test it for being empty.
            if (!open_.empty()) open_.pop_back();
            break;
        case QXmlStreamReader::Characters:
            if (reader.isCDATA() || !reader.isWhitespace()) Count();
            break;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction: Count(); break;
        default: break;
        }
        // An error raised in the switch leaves token as it was read, so the reader is asked again
        // and callers see Invalid.
        return reader.hasError() ? QXmlStreamReader::Invalid : token;
    }
    // As QXmlStreamReader's: true on the next child's start tag, false on
    // the current element's end tag or an error.
    bool NextStartElement()
    {
        for (;;) {
            switch (Next()) {
            case QXmlStreamReader::StartElement: return true;
            case QXmlStreamReader::EndElement:
            case QXmlStreamReader::Invalid: return false;
            default:
                // Guards against looping on at the end of the document, where neither a start nor
                // an end tag would come.
                if (reader.atEnd()) return false;
            }
        }
    }
    // On to the current element's end tag.
    void SkipCurrentElement()
    {
        // Moves by Next and not by the reader's own skip, which would pass by the depth and child
        // counts.
        for (size_t depth = 1; depth > 0;) {
            const QXmlStreamReader::TokenType token = Next();
            if (token == QXmlStreamReader::StartElement)
                ++depth;
            else if (token == QXmlStreamReader::EndElement)
                --depth;
            else if (token == QXmlStreamReader::Invalid || reader.atEnd())
                return;
        }
    }
    // The current element as a tree, under the same bounds.
    QDomElement Subtree(QDomDocument& document)
    {
        // Next has already opened a counter for this element, so Level is its own depth: a child
        // of the part has two counters and level 3.
        const QDomElement e = ReadSubtree(reader, document, Level());
        // ReadSubtree takes the end tag straight from the reader, so the counter has to be closed
        // by hand. Left open, it would make later siblings appear one level too deep.
        if (!open_.empty()) open_.pop_back();
        return e;
    }

    // Open for reading names, attributes and text; advancing it directly puts the counters out of
    // step, as Subtree has to make good.
    QXmlStreamReader& reader;

private:
    // The document depth of the innermost open element.
    int Level() const { return int(open_.size()) + 1; }
    void Count()
    {
        // The child numbered 100001 of one element raises the error.
        if (!open_.empty() && ++open_.back() > kAmxMostChildren) reader.raiseError(XmlTooManyChildrenText(kAmxMostChildren));
    }

    // The children so far of each open element, the part first.
    std::vector<size_t> open_{0};
};

void AmxFile::Show(const QString& text)
{
    // Stored as no problem, so that when replayed it is shown outright and does not use up the
    // limit on shown problems.
    if (deferMessages_)
        deferred_.push_back({text, false});
    else
        ShowMessageBox(text);
}

namespace {

constexpr char kRangeAttribute[] = "amxPartRange";

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The document with every "parts" element cut down to its start tag, which
// names its place in ranges: the reader then streams past the parts of the
// sizes it does not read without tokenising them. Where the cut cannot be
// made safely the rest is left as it is, and read in full.
QByteArray PartsCutDown(const QByteArray& bytes, std::vector<std::pair<int, int>>& ranges)
{
    static const QByteArray open("<parts"), close("</parts");
    QByteArray out;
    int pos = 0;
    // Markup starts only at '<' outside comments, character data and
    // instructions (a '<' in an attribute value is not well formed).
    const auto startsWith = [&bytes](int at, const char* text) {
        const int n = int(std::strlen(text));
        // The length is tested first, so a match near the end does not read past the buffer.
        return at + n <= bytes.size() && std::memcmp(bytes.constData() + at, text, size_t(n)) == 0;
    };
    // The next '<' at or after from that starts markup, past comments,
    // character data and instructions; -1 at the end or in one left open.
    const auto nextMarkup = [&bytes, &startsWith](int from) {
        for (;;) {
            const int at = bytes.indexOf('<', from);
            if (at < 0) return -1;
            const char* skipTo = startsWith(at, "<!--")        ? "-->"
                                 : startsWith(at, "<![CDATA[") ? "]]>"
                                 : startsWith(at, "<?")        ? "?>"
                                                               : nullptr;
            if (!skipTo) return at;
            const int end = bytes.indexOf(skipTo, at + 2);
            if (end < 0) return -1;
            // Two past the terminator's start is its last character or just behind it, and no
            // terminator contains '<', so the search cannot stop inside one.
            from = end + 2;
        }
    };
    // Two positions run through the bytes: from is where the search goes on, pos is where copying
    // goes on. They meet after a cut, and whatever lies between them was looked at and left in
    // place.
    for (int from = 0;;) {
        const int at = nextMarkup(from);
        if (at < 0) break;
        const int after = at + open.size();
        if (after >= bytes.size()) break;
        // The character after the name has to end it, so that an element whose name merely begins
        // with "parts" is not cut.
        if (!startsWith(at, open.constData()) ||
            (!IsXmlSpace(bytes[after]) && bytes[after] != '/' && bytes[after] != '>')) {
            from = at + 1;
            continue;
        }
        const int i = int(XmlTagClose(bytes.constData() + after, bytes.constData() + bytes.size()) -
                          bytes.constData());
        // A break here or below gives up cutting from this tag on; the cuts made before stay valid
        // and the remaining bytes are copied after the loop.
        if (i >= bytes.size()) break;
        // For an empty element the slash stands just before the closing bracket. It has no end tag
        // to look for, and the slash is left out of the copy because the stub gets its own.
        const bool empty = bytes[i - 1] == '/';
        int end = i + 1;
        if (!empty) {
            // The part's end tag, not a "</parts" inside its comments or
            // character data.
            int e = nextMarkup(end);
            while (e >= 0 && !startsWith(e, close.constData())) e = nextMarkup(e + 1);
            if (e < 0) break;
            int j = e + close.size();
            while (j < bytes.size() && IsXmlSpace(bytes[j])) ++j;
            // White space is allowed between the name and the bracket of an end tag; anything else
            // means this is not the expected tag.
            if (j >= bytes.size() || bytes[j] != '>') break;
            end = j + 1;
        }
        out.append(bytes.constData() + pos, at - pos);
        out.append(bytes.constData() + at, (empty ? i - 1 : i) - at);
        out.append(" ").append(kRangeAttribute).append("=\"");
        // The number is the index the range is about to take, so it is written before the range is
        // appended. With two ranges stored, <parts size="3">...</parts> becomes <parts size="3"
        // amxPartRange="2"/>.
        out.append(QByteArray::number(int(ranges.size()))).append("\"/>");
        // The lines cut out stay as blank ones, so that a reader's error
        // names the file's line.
        const int cutLines = int(std::count(bytes.constData() + i, bytes.constData() + end, '\n'));
        // Counting starts at the closing bracket because line breaks within the start tag were
        // copied with it.
        out.append(QByteArray(cutLines, '\n'));
        // Offsets refer to the uncut bytes, end exclusive, and cover both tags, so that a range
        // can be read as a document with one root.
        ranges.emplace_back(at, end);
        pos = from = end;
    }
    if (ranges.empty()) return bytes;
    out.append(bytes.constData() + pos, bytes.size() - pos);
    return out;
}

struct AmxParseError {
    bool failed = false;
    qint64 line = 0, column = 0;
    QString text;
    void Take(const QXmlStreamReader& r, qint64 firstLine = 0)
    {
        failed = true;
        line = firstLine + r.lineNumber();
        column = r.columnNumber();
        text = r.errorString();
    }
};

} // namespace

// A part of the chosen size, cut out of the document and read after it on
// a thread of its own: its place among the parts and its messages' place
// among the document's.
struct AmxPendingPart {
    // Byte offsets into the uncut document, the second one exclusive.
    std::pair<int, int> range;
    int size = 0;
    // Both are counts taken when the part was met: its slot in parts, and how many messages were
    // waiting before it.
    size_t part = 0, message = 0;
    std::unique_ptr<AmxFile> read;
    bool failed = false;
    AmxParseError error;
    // Carries an exception out of the parallel loop, which none may leave, to be thrown again by
    // the calling thread.
    std::exception_ptr failure;
};

bool AmxFile::Parse(QIODevice& device)
{
    // One pass over the document: the parts of other sizes and layers are
    // skipped unread, those of the chosen size read afterwards side by side.
    // Messages wait until the whole document proved well formed, so a
    // damaged file says only that.
    const QByteArray bytes = device.readAll();
    device.close();
    std::vector<std::pair<int, int>> ranges;
    const QByteArray document = PartsCutDown(bytes, ranges);
    QXmlStreamReader reader(document);
    AmxParseError error;
    std::vector<AmxSizeIndex> sizes;
    // From here on messages are stored, not shown, until the outcome is known.
    deferMessages_ = true;
    deferred_.clear();
    std::vector<AmxPendingPart> pending;
    if (reader.readNextStartElement()) {
        while (!error.failed && reader.readNextStartElement()) {
            const QString tag = reader.name().toString();
            QDomDocument tree;
            QDomElement e;
            if (tag == QLatin1String("parts")) {
                const QXmlStreamAttributes a = reader.attributes();
                // The size compared is the one chosen so far, hence the need for the views to come
                // before the parts. On a stub the refusal costs a few bytes, since the contents
                // were cut away.
                if (StreamInt(a, "size") != selectedSize_ || StreamInt(a, "layer") != 0 ||
                    StreamInt(a, "loopStat") != 1) {
                    reader.skipCurrentElement();
                    continue;
                }
                bool cut = false;
                // Without the attribute, or with an index outside the ranges, the part was not cut
                // and goes on to be read as a tree in this pass.
                const int k = a.value(QLatin1String(kRangeAttribute)).toInt(&cut);
                if (cut && k >= 0 && size_t(k) < ranges.size()) {
                    reader.skipCurrentElement();
                    AmxPendingPart next;
                    next.range = ranges[size_t(k)];
                    next.size = selectedSize_;
                    // Taken before the empty slot is pushed, so it is the index of that slot. The
                    // slot keeps the part's place among parts read directly.
                    next.part = parts.size();
                    next.message = deferred_.size();
                    pending.push_back(std::move(next));
                    parts.push_back(nullptr);
                    continue;
                }
            } else if (tag != QLatin1String("size") && tag != QLatin1String("views") &&
                       tag != QLatin1String("sewing") && tag != QLatin1String("arrangement")) {
                reader.skipCurrentElement();
                continue;
            }
            if (e.isNull()) e = ReadSubtree(reader, tree);
            // Tested before the dispatch, so that a partial tree does not reach the readers below.
            if (reader.hasError()) break;
            if (tag == QLatin1String("size"))
                ReadSizeIndexes(e, sizes);
            else if (tag == QLatin1String("views"))
                ReadViews(e, sizes);
            else if (tag == QLatin1String("parts"))
                ReadParts(e);
            else if (tag == QLatin1String("sewing"))
                ReadSewing(e);
            else
                ReadArrangement(e);
        }
        // Whatever follows the root must be well formed too.
        while (!error.failed && !reader.atEnd()) reader.readNext();
    }
    // Runs after the main pass even if that failed, because a damaged part before the fault is the
    // error to report.
    ReadPendingParts(bytes, pending);
    // Each part read stands where it was met, and so do its messages; the
    // first damaged part is where a reading in order would have stopped,
    // before any fault the document's reader found after it.
    std::vector<AmxDeferredMessage> messages;
    size_t next = 0;
    for (AmxPendingPart& p : pending) {
        if (p.failure) std::rethrow_exception(p.failure);
        if (p.failed && !error.failed) error = p.error;
        if (error.failed) break;
        // Takes the document's messages up to where the part stood, then the part's own. With five
        // stored messages and parts met after 2 and 4, the order is 1, 2, first part, 3, 4, second
        // part, 5.
        messages.insert(messages.end(), std::make_move_iterator(deferred_.begin() + ptrdiff_t(next)),
                        std::make_move_iterator(deferred_.begin() + ptrdiff_t(p.message)));
        next = p.message;
        messages.insert(messages.end(), std::make_move_iterator(p.read->deferred_.begin()),
                        std::make_move_iterator(p.read->deferred_.end()));
        // A reader that adopted nothing leaves the slot null.
        if (!p.read->parts.empty()) parts[p.part] = std::move(p.read->parts.front());
    }
    if (!error.failed) {
        messages.insert(messages.end(), std::make_move_iterator(deferred_.begin() + ptrdiff_t(next)),
                        std::make_move_iterator(deferred_.end()));
        deferred_ = std::move(messages);
        // Null slots go only now; removing them earlier would shift the slot indices the pending
        // parts hold.
        parts.erase(std::remove(parts.begin(), parts.end(), nullptr), parts.end());
    }
    // Has to be off before the replay below. Otherwise ReportProblem would append to the very list
    // being walked.
    deferMessages_ = false;
    if (!error.failed && (reader.hasError() || reader.tokenType() == QXmlStreamReader::Invalid))
        error.Take(reader);
    if (error.failed) {
        // After a parse error nothing read is kept, the stored messages included, and the chosen
        // size returns to -1.
        deferred_.clear();
        problemsShown_ = problemsHidden_ = 0;
        parts.clear();
        seams.clear();
        arrangementEntries.clear();
        selectedSize_ = -1;
        ShowMessageBoxOfKind(AmxTr("Error code : W14001 - Parse error at line %1, column %2:\n%3")
                                 .arg(error.line)
                                 .arg(error.column)
                                 .arg(error.text),
                             8);
        return false;
    }
    // The limit on shown problems is applied here, in document order, whichever thread found them.
    for (const AmxDeferredMessage& m : deferred_) {
        if (m.problem)
            ReportProblem(m.text);
        else
            ShowMessageBox(m.text);
    }
    deferred_.clear();
    // Needs all placements and all arrangement entries, and the next call all internal line
    // groups, so both wait until the whole document is read.
    ApplyArrangement();
    MarkSidesOnInternalLines();
    FinishProblems();
    return true;
}

void AmxFile::ReadPendingParts(const QByteArray& bytes, std::vector<AmxPendingPart>& pending) const
{
    const int64_t count = int64_t(pending.size());
#pragma omp parallel for schedule(dynamic, 1) if (count > 1)
    // An iteration writes to its own pending part alone and otherwise only reads, so no lock is
    // needed. Parts differ in length, so they are handed out one at a time.
    for (int64_t k = 0; k < count; ++k) {
        AmxPendingPart& p = pending[size_t(k)];
        try {
            // A reader of its own with the document's choices, its messages held.
            p.read = std::make_unique<AmxFile>();
            p.read->filePath_ = filePath_;
            // StreamParts tests the size again; a fresh reader without this value would refuse the
            // part.
            p.read->selectedSize_ = p.size;
            p.read->deferMessages_ = true;
            // The raw data is a view of the shared bytes, valid while Parse holds them.
            QXmlStreamReader part(
                QByteArray::fromRawData(bytes.constData() + p.range.first, p.range.second - p.range.first));
            if (part.readNextStartElement()) p.read->StreamParts(part);
            while (!part.atEnd()) part.readNext();
            // Tested after reading on to the end, so that a fault behind the last element read is
            // found too.
            if (part.hasError()) {
                p.failed = true;
                p.error.Take(part, std::count(bytes.constData(), bytes.constData() + p.range.first, '\n'));
            }
        } catch (...) {
            p.failure = std::current_exception();
        }
    }
}

void AmxFile::ReadSizeIndexes(const QDomElement& size, std::vector<AmxSizeIndex>& list)
{
    const QDomElement indexes = size.firstChildElement(QStringLiteral("indexes"));
    if (indexes.isNull()) return;
    for (QDomElement c = indexes.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
        list.push_back({AmxInt(c, "row"), AmxInt(c, "col"), AmxInt(c, "value")});
}

void AmxFile::ReadViews(const QDomElement& views, const std::vector<AmxSizeIndex>& list)
{
    const QDomElement view = views.firstChildElement(QStringLiteral("view"));
    if (view.isNull()) return;
    const int row = AmxInt(view, "curSizeRowIdx");
    const int column = AmxInt(view, "curSizeColIdx");
    // Looks up the view's row and column in the size table; the last match wins. With entries (0,
    // 1) = 10 and (0, 2) = 11, a view at row 0, column 2 selects 11.
    for (const AmxSizeIndex& s : list)
        if (s.row == row && s.column == column) selectedSize_ = s.value;
    if (selectedSize_ < 0) Show(AmxTr("Size Load Failed"));
}

// Reads a part from a tree, for parts that were not cut out. StreamParts does the same from a
// stream, so a change to one is needed in the other.
void AmxFile::ReadParts(const QDomElement& element)
{
    // Grading files hold many sizes and layers: a refused part's children
    // are never visited.
    if (AmxInt(element, "size") != selectedSize_) return;
    if (AmxInt(element, "layer") != 0) return;
    if (AmxInt(element, "loopStat") != 1) return;

    auto part = std::make_unique<AmxPart>();
    part->name = element.attribute(QStringLiteral("name"));
    part->setMirror = AmxFlag(element, "isSetMirror");
    const float ax = AmxFloat(element, "mirrorX1"), ay = AmxFloat(element, "mirrorY1");
    const float bx = AmxFloat(element, "mirrorX2"), by = AmxFloat(element, "mirrorY2");

    for (QDomElement c = element.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        const QString tag = c.tagName();
        if (tag == QLatin1String("pos")) {
            auto pos = std::make_unique<AmxPosition>();
            pos->identity = Identity(AmxInt(c, "gid"), 0);
            pos->mirrorIdentity = Identity(AmxInt(c, "mirrorGid"), 0);
            pos->axisEndX = AmxFloat(c, "x1");
            pos->axisEndY = AmxFloat(c, "y1");
            pos->axisStartX = AmxFloat(c, "x0");
            pos->axisStartY = AmxFloat(c, "y0");
            pos->mirrored = AmxFlag(c, "isMirrored");
            part->placements.push_back(std::move(pos));
        } else if (tag == QLatin1String("line")) {
            part->outlines.push_back(ReadElement(c, AmxOutline, 0, 0));
        } else if (tag == QLatin1String("sewlines")) {
            for (QDomElement s = c.firstChildElement(); !s.isNull(); s = s.nextSiblingElement()) {
                // The ids stand on the group, and all its line segments take them, so several
                // segments can share one identity.
                const int gid = AmxInt(s, "gid"), mirGid = AmxInt(s, "mirGid");
                for (QDomElement g = s.firstChildElement(); !g.isNull(); g = g.nextSiblingElement())
                    part->seamLines.push_back(ReadElement(g, AmxSeamLine, gid, mirGid));
            }
        } else if (tag == QLatin1String("notch")) {
            ReadNotch(c, *part);
        } else if (tag == QLatin1String("button")) {
            ReadButtons(c, *part);
        } else if (tag == QLatin1String("linkmark")) {
            ReadLinkMark(c, *part);
        } else if (tag == QLatin1String("internallines")) {
            ReadInternalLines(c, *part);
        } else if (tag == QLatin1String("internalpnt")) {
            ReadInternalPoint(c, *part);
        }
    }

    AdoptPart(std::move(part), ax, ay, bx, by);
}

void AmxFile::AdoptPart(std::unique_ptr<AmxPart> part, float ax, float ay, float bx, float by)
{
    // Merging has to come before normalising: it looks for segments with exactly two points, and
    // normalising drops the seam lines' points of kind 0, which can leave a segment with one point
    // or none.
    if (part->setMirror) MergeMirrorLine(part->seamLines, ax, ay, bx, by);
    NormaliseElements(part->outlines);
    NormaliseElements(part->seamLines);
    NormaliseInternalLines(part->internalLines);
    for (AmxElementList& marks : part->linkMarks) NormaliseElements(marks);
    parts.push_back(std::move(part));
}

namespace {

float AmxAttributeFloat(const QXmlStreamAttributes& a, const char* name)
{
    bool ok = false;
    const float v = a.value(QLatin1String(name)).toFloat(&ok);
    return ok && std::isfinite(v) ? v : 0.0f;
}

bool AmxAttributeFlag(const QXmlStreamAttributes& a, const char* name)
{
    return a.value(QLatin1String(name)) == QLatin1String("true");
}

} // namespace

void AmxFile::StreamParts(QXmlStreamReader& reader)
{
    AmxPartStream stream(reader);
    // Copied before the stream advances, as the reader replaces its attributes with each tag.
    const QXmlStreamAttributes a = reader.attributes();
    if (StreamInt(a, "size") != selectedSize_ || StreamInt(a, "layer") != 0 ||
        StreamInt(a, "loopStat") != 1) {
        stream.SkipCurrentElement();
        return;
    }
    auto part = std::make_unique<AmxPart>();
    part->name = a.value(QLatin1String("name")).toString();
    part->setMirror = AmxAttributeFlag(a, "isSetMirror");
    const float ax = AmxAttributeFloat(a, "mirrorX1"), ay = AmxAttributeFloat(a, "mirrorY1");
    const float bx = AmxAttributeFloat(a, "mirrorX2"), by = AmxAttributeFloat(a, "mirrorY2");

    while (stream.NextStartElement()) {
        const QStringRef tag = reader.name();
        if (tag == QLatin1String("pos")) {
            const QXmlStreamAttributes c = reader.attributes();
            auto pos = std::make_unique<AmxPosition>();
            pos->identity = Identity(StreamInt(c, "gid"), 0);
            pos->mirrorIdentity = Identity(StreamInt(c, "mirrorGid"), 0);
            pos->axisEndX = AmxAttributeFloat(c, "x1");
            pos->axisEndY = AmxAttributeFloat(c, "y1");
            pos->axisStartX = AmxAttributeFloat(c, "x0");
            pos->axisStartY = AmxAttributeFloat(c, "y0");
            pos->mirrored = AmxAttributeFlag(c, "isMirrored");
            part->placements.push_back(std::move(pos));
            // Each branch has to leave the reader on its element's end tag. If it were still on
            // the start tag here, the next end tag would be taken for the part's and end the loop
            // early.
            stream.SkipCurrentElement();
        } else if (tag == QLatin1String("line")) {
            part->outlines.push_back(StreamElement(stream, AmxOutline, 0, 0));
        } else if (tag == QLatin1String("sewlines")) {
            // Three loops for three levels, each ended by the end tag of its own element: the
            // group list, the group and its segments.
            while (stream.NextStartElement()) {
                const QXmlStreamAttributes c = reader.attributes();
                const int gid = StreamInt(c, "gid"), mirGid = StreamInt(c, "mirGid");
                while (stream.NextStartElement())
                    part->seamLines.push_back(StreamElement(stream, AmxSeamLine, gid, mirGid));
            }
        } else if (tag == QLatin1String("notch") || tag == QLatin1String("button") ||
                   tag == QLatin1String("linkmark") || tag == QLatin1String("internallines") ||
                   tag == QLatin1String("internalpnt")) {
            // The tag is a reference into the reader and does not survive Subtree, so the name is
            // copied for the choice after it.
            const QString name = tag.toString();
            QDomDocument tree;
            const QDomElement c = stream.Subtree(tree);
            if (name == QLatin1String("notch"))
                ReadNotch(c, *part);
            else if (name == QLatin1String("button"))
                ReadButtons(c, *part);
            else if (name == QLatin1String("linkmark"))
                ReadLinkMark(c, *part);
            else if (name == QLatin1String("internallines"))
                ReadInternalLines(c, *part);
            else
                ReadInternalPoint(c, *part);
        } else {
            stream.SkipCurrentElement();
        }
    }
    // A damaged part is not adopted; the caller finds the error on the same reader.
    if (reader.hasError()) return;
    AdoptPart(std::move(part), ax, ay, bx, by);
}

std::unique_ptr<AmxElement> AmxFile::StreamElement(AmxPartStream& stream, int role, int gid,
                                                   int mirrorGid)
{
    // Every child node as the tree would hold it (text that is not blank,
    // character data, comments and instructions) but a point is a stray.
    QXmlStreamReader& reader = stream.reader;
    auto element = std::make_unique<AmxElement>();
    for (bool open = true; open && !reader.atEnd();) {
        switch (stream.Next()) {
        case QXmlStreamReader::StartElement:
            if (reader.name() == QLatin1String("startpt") || reader.name() == QLatin1String("pt")) {
                const QXmlStreamAttributes c = reader.attributes();
                auto* p = new AmxPoint;
                p->x = AmxAttributeFloat(c, "x");
                p->y = AmxAttributeFloat(c, "y");
                p->kind = StreamInt(c, "type");
                element->Adopt(p);
            } else {
                // A stray child is reported but does not fail the document; the line is kept with
                // the points it has.
                ReportProblem(AmxTr("Invalid Element Type"));
            }
            // Moves past the child's end tag, which the loop would otherwise take for the end of
            // the line.
            stream.SkipCurrentElement();
            break;
        case QXmlStreamReader::EndElement: open = false; break;
        case QXmlStreamReader::Characters:
            if (reader.isCDATA() || !reader.isWhitespace()) ReportProblem(AmxTr("Invalid Element Type"));
            break;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction: ReportProblem(AmxTr("Invalid Element Type")); break;
        default: break;
        }
    }
    element->role = role;
    element->identity = Identity(0, gid);
    element->mirrorIdentity = Identity(0, mirrorGid);
    element->mirrorLine = 0;
    return element;
}

// The tree version of StreamElement. Both count the same nodes as strays, so the number of
// problems does not depend on the way a part was read.
std::unique_ptr<AmxElement> AmxFile::ReadElement(const QDomElement& line, int role, int gid,
                                                 int mirrorGid)
{
    auto element = std::make_unique<AmxElement>();
    for (QDomNode n = line.firstChild(); !n.isNull(); n = n.nextSibling()) {
        const QDomElement c = n.toElement();
        if (!c.isNull() &&
            (c.tagName() == QLatin1String("startpt") || c.tagName() == QLatin1String("pt"))) {
            auto* p = new AmxPoint;
            p->x = AmxFloat(c, "x");
            p->y = AmxFloat(c, "y");
            p->kind = AmxInt(c, "type");
            element->Adopt(p);
        } else {
            ReportProblem(AmxTr("Invalid Element Type"));
        }
    }
    element->role = role;
    element->identity = Identity(0, gid);
    element->mirrorIdentity = Identity(0, mirrorGid);
    element->mirrorLine = 0;
    return element;
}

void AmxFile::ReadLinkMark(const QDomElement& linkmark, AmxPart& part)
{
    AmxElementList marks;
    for (QDomElement c = linkmark.firstChildElement(QStringLiteral("line")); !c.isNull();
         c = c.nextSiblingElement(QStringLiteral("line")))
        marks.push_back(ReadElement(c, AmxLinkMark, 0, 0));
    // One list per mark element, added even when it has no lines.
    part.linkMarks.push_back(std::move(marks));
}

void AmxFile::ReadInternalLines(const QDomElement& internallines, AmxPart& part)
{
    auto group = std::make_unique<AmxInternalLineGroup>();
    group->hole = AmxFlag(internallines, "isHole");
    group->foldAngle = AmxFloat(internallines, "foldAngle");
    group->identity = Identity(AmxInt(internallines, "gid"), 0);
    for (QDomElement il = internallines.firstChildElement(QStringLiteral("internalline"));
         !il.isNull(); il = il.nextSiblingElement(QStringLiteral("internalline"))) {
        const int gid = AmxInt(il, "gid"), mirGid = AmxInt(il, "mirGid");
        for (QDomElement l = il.firstChildElement(QStringLiteral("line")); !l.isNull();
             l = l.nextSiblingElement(QStringLiteral("line")))
            group->elements.push_back(ReadElement(l, AmxInternal, gid, mirGid));
    }
    part.internalLines.push_back(std::move(group));
}

void AmxFile::ReadInternalPoint(const QDomElement& internalpnt, AmxPart& part)
{
    auto group = std::make_unique<AmxInternalLineGroup>();
    // A lone point has no fold angle in the file, so it gets 180, whereas a line group without the
    // attribute reads as 0.
    group->foldAngle = 180.0f;
    const int gid = AmxInt(internalpnt, "gid");
    group->identity = Identity(gid, 0);
    const float x = AmxFloat(internalpnt, "x"), y = AmxFloat(internalpnt, "y");
    auto element = std::make_unique<AmxElement>();
    element->role = AmxInternal;
    element->Adopt(new AmxPoint{x, y, 1, 1});
    // The point becomes a segment 0.6 long towards smaller x: x = 10 gives ends at 10 and 9.4. As
    // the ends differ, the group counts as open, and its single element keeps both points when
    // normalised.
    element->Adopt(new AmxPoint{x - 0.6f, y, 0, 1});
    element->identity = Identity(0, gid);
    element->mirrorIdentity = Identity(0, 0);
    // Only the placements read so far count.
    for (const auto& pos : part.placements)
        if (pos->mirrorIdentity.first != 0) {
            element->mirrorIdentity = Identity(0, gid);
            break;
        }
    group->elements.push_back(std::move(element));
    part.internalLines.push_back(std::move(group));
}

void AmxFile::ReadNotch(const QDomElement& notch, AmxPart& part)
{
    auto n = std::make_unique<AmxNotch>();
    for (QDomElement c = notch.firstChildElement(QStringLiteral("line")); !c.isNull();
         c = c.nextSiblingElement(QStringLiteral("line")))
        n->lines.push_back(ReadElement(c, AmxNotchLine, 0, 0));
    part.notches.push_back(std::move(n));
}

void AmxFile::ReadButtons(const QDomElement& button, AmxPart& part)
{
    for (QDomElement u = button.firstChildElement(QStringLiteral("unibutton")); !u.isNull();
         u = u.nextSiblingElement(QStringLiteral("unibutton"))) {
        auto b = std::make_unique<AmxButton>();
        for (QDomElement c = u.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
            if (c.tagName() == QLatin1String("line")) {
                b->lines.push_back(ReadElement(c, AmxButtonLine, 0, 0));
            } else if (c.tagName() == QLatin1String("ellipse")) {
                b->centreX = AmxFloat(c, "x");
                b->centreY = AmxFloat(c, "y");
                const float w = AmxFloat(c, "width"), h = AmxFloat(c, "height");
                // Only a circle gets a radius: width and height 12 give 6, while 12 by 10 leaves
                // the radius as it was. The ellipse is noted as present in both cases.
                if (h == w) b->radius = w * 0.5f;
                b->hasEllipse = true;
            }
        }
        part.buttons.push_back(std::move(b));
    }
}

void AmxFile::ReadSewing(const QDomElement& sewing)
{
    for (QDomElement s = sewing.firstChildElement(); !s.isNull(); s = s.nextSiblingElement()) {
        auto seam = std::make_unique<AmxSeam>();
        seam->identity = Identity(0, AmxInt(s, "gid"));
        seam->foldAngle = AmxFloat(s, "foldAngle");
        for (QDomElement c = s.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
            auto side = std::make_unique<AmxSeamSide>();
            // The side names its placement and its line by ids in the first number. Whether that
            // line is an internal one is settled after the whole document is read.
            side->placementIdentity = Identity(AmxInt(c, "posId"), 0);
            side->lineIdentity = Identity(AmxInt(c, "gid"), 0);
            side->reverse = AmxFlag(c, "isReverse");
            ReadSideLineRefs(c, *side);
            seam->sides.push_back(std::move(side));
        }
        seams.push_back(std::move(seam));
    }
}

void AmxFile::ReadSideLineRefs(const QDomElement& sideElement, AmxSeamSide& side)
{
    for (QDomElement c = sideElement.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        auto ref = std::make_unique<AmxLineRef>();
        // In the second number, as for the line segments it refers to.
        ref->identity = Identity(0, AmxInt(c, "gid"));
        ref->ratio = AmxFloat(c, "ratio");
        side.lineRefs.push_back(std::move(ref));
    }
}

void AmxFile::ReadArrangement(const QDomElement& arrangement)
{
    for (QDomElement g = arrangement.firstChildElement(); !g.isNull(); g = g.nextSiblingElement()) {
        ElementIdentity normal;
        normal.Clear();
        // The group holds its texture too, so one that no entry takes is
        // freed when the group ends or another texture replaces it.
        AmxTexture* texture = nullptr;
        // Gives up the group's own count; entries that took the texture hold counts of their own
        // and keep it alive.
        auto release = [&texture]() {
            if (texture && --texture->refCount <= 0) delete texture;
            texture = nullptr;
        };
        for (QDomElement c = g.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
            const QString tag = c.tagName();
            if (tag == QLatin1String("texture")) {
                release();
                texture = new AmxTexture;
                texture->refCount = 1;
                texture->path = AmxConfinedPath(folder_, c.attribute(QStringLiteral("path")));
            } else if (tag == QLatin1String("normalPos") || tag == QLatin1String("mirrorPos")) {
                auto entry = std::make_unique<AmxArrangementEntry>();
                entry->identity = Identity(AmxInt(c, "gid"), 0);
                entry->placement = c.attribute(QStringLiteral("placement"));
                entry->orientation = AmxFloat(c, "orientation");
                entry->offset = AmxInt(c, "offset");
                entry->visible = AmxFlag(c, "visible");
                if (tag == QLatin1String("normalPos")) {
                    // Remembered for the mirror entries that follow in the same group; a mirror
                    // entry standing before it gets a cleared identity.
                    normal = entry->identity;
                } else {
                    entry->mirror = true;
                    entry->normalIdentity = normal;
                }
                // An entry takes the texture read last before it in its group, or none if no
                // texture came first.
                entry->SetTexture(texture);
                arrangementEntries.push_back(std::move(entry));
            }
        }
        release();
    }
}

void AmxFile::ApplyArrangement()
{
    // Placements hashed by their own and their mirror identities, so an entry
    // costs no scan of every placement.
    using Index = std::unordered_map<AmxIdentityKey, std::vector<AmxPosition*>, AmxIdentityHash>;
    Index own, mirrored;
    for (const auto& part : parts)
        for (const auto& pos : part->placements) {
            own[AmxIdentityKey(pos->identity)].push_back(pos.get());
            mirrored[AmxIdentityKey(pos->mirrorIdentity)].push_back(pos.get());
        }
    for (const auto& entry : arrangementEntries) {
        // A hidden entry places nothing and gives no placement a mirror identity.
        if (!entry->visible) continue;
        const AmxIdentityKey key(entry->identity);
        bool found = false;
        auto o = own.find(key);
        if (o != own.end())
            for (AmxPosition* pos : o->second)
                if (pos->identity.first != 0) pos->normalPlaced = true;
        auto m = mirrored.find(key);
        if (m != mirrored.end())
            for (AmxPosition* pos : m->second)
                if (pos->mirrorIdentity.first != 0) {
                    pos->mirrorPlaced = true;
                    found = true;
                }
        // Only a mirror entry that found no placement by its mirror id goes on; it is then
        // attached through the normal entry of its group.
        if (!entry->mirror || found) continue;
        // The first placement, in file order, whose own identity is the
        // group's normal one (the lists keep file order).
        auto n = own.find(AmxIdentityKey(entry->normalIdentity));
        if (n == own.end() || n->second.empty()) continue;
        AmxPosition* pos = n->second.front();
        auto& oldList = mirrored[AmxIdentityKey(pos->mirrorIdentity)];
        // Relies on each placement standing in the list of its present mirror identity, so the
        // find always succeeds.
        oldList.erase(std::find(oldList.begin(), oldList.end(), pos));
        // For a mirror entry 9 whose normal is 4, the placement with own id 4 takes mirror id 9
        // and moves from its old list to that of 9, where later entries can find it.
        pos->mirrorIdentity = entry->identity;
        pos->mirrorPlaced = true;
        mirrored[key].push_back(pos);
    }
}

std::vector<SewingRecord> AmxFile::ToSewingRecords() const
{
    std::vector<SewingRecord> records;
    records.reserve(seams.size());
    for (const auto& seam : seams) {
        SewingRecord record;
        record.identity = seam->identity;
        record.foldAngle = seam->foldAngle;
        record.sides.reserve(seam->sides.size());
        for (const auto& side : seam->sides) {
            SewingSideRecord s;
            s.pattern = side->placementIdentity;
            // Valid once MarkSidesOnInternalLines has run, which Parse does at its end.
            s.onInnerShape = side->onInternalLine;
            s.innerShape = side->lineIdentity;
            s.reversed = side->reverse;
            s.lines.reserve(side->lineRefs.size());
            for (const auto& ref : side->lineRefs) s.lines.push_back({ref->ratio, ref->identity});
            record.sides.push_back(std::move(s));
        }
        records.push_back(std::move(record));
    }
    return records;
}

bool AmxFile::IsInternalLineIdentity(const ElementIdentity& identity) const
{
    for (const auto& part : parts)
        for (const auto& group : part->internalLines)
            if (group->identity.Matches(identity)) return true;
    return false;
}

void AmxFile::MarkSidesOnInternalLines()
{
    // Collected once, so that a side costs one lookup instead of a walk through all groups.
    std::unordered_set<AmxIdentityKey, AmxIdentityHash> groups;
    for (const auto& part : parts)
        for (const auto& group : part->internalLines) groups.insert(AmxIdentityKey(group->identity));
    for (const auto& seam : seams)
        for (const auto& side : seam->sides)
            side->onInternalLine = groups.count(AmxIdentityKey(side->lineIdentity)) != 0;
}

AmxElement* AmxFile::FindMirrorStartSegment(const AmxElementList& seamLines, float ax, float ay,
                                            float bx, float by, std::vector<int>& indices)
{
    const AmxPoint a{ax, ay, 0, 1}, b{bx, by, 0, 1};
    for (size_t i = 0; i < seamLines.size(); ++i) {
        const AmxElement& e = *seamLines[i];
        // Lines with any other number of points cannot be the straight mirror line. The first
        // match in list order is taken, whichever of its ends lies on whichever end of the axis.
        if (e.points.size() != 2) continue;
        if (AmxCoincide(*e.points[0], a) || AmxCoincide(*e.points[0], b) ||
            AmxCoincide(*e.points[1], a) || AmxCoincide(*e.points[1], b)) {
            indices.push_back(int(i));
            return seamLines[i].get();
        }
    }
    return nullptr;
}

bool AmxFile::IsSameDirection(const AmxElement& a, const AmxElement& b)
{
    if (&a == &b) return false;
    auto direction = [](const AmxElement& e, float& dx, float& dy) {
        dx = e.points[0]->x - e.points[1]->x;
        dy = e.points[0]->y - e.points[1]->y;
        const float length = std::sqrt(dx * dx + dy * dy);
        // A segment of practically no length counts as pointing along x, which avoids dividing by
        // zero.
        if (length <= 1e-5f) {
            dx = 1;
            dy = 0;
        } else {
            dx /= length;
            dy /= length;
        }
    };
    float ax, ay, bx, by;
    direction(a, ax, ay);
    direction(b, bx, by);
    // Exact comparison, and the sense counts: (0,0)-(1,0) gives (-1, 0) while (2,0)-(1,0) gives
    // (1, 0), so two segments on one line drawn towards each other do not match.
    return ax == bx && ay == by;
}

void AmxFile::CollectMirrorSegments(AmxElement* current, const AmxElementList& seamLines,
                                    std::vector<AmxElement*>& collected,
                                    std::vector<int>& indices)
{
    // Depth first, as a recursion would go, on an explicit stack: a long
    // chain in a hostile file must not exhaust the call stack.
    std::vector<bool> taken(seamLines.size(), false);
    // The start segment is in indices already and is marked, so it is not collected a second time.
    for (int i : indices) taken[size_t(i)] = true;
    struct Frame {
        AmxElement* current;
        size_t next;
    };
    std::vector<Frame> stack{{current, 0}};
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next >= seamLines.size()) {
            stack.pop_back();
            continue;
        }
        // Advanced before any push, so that the frame resumes with the next segment when the ones
        // above it are done.
        const size_t i = f.next++;
        AmxElement* s = seamLines[i].get();
        if (s == f.current || s->points.size() != 2 || taken[i]) continue;
        const AmxElement& c = *f.current;
        if (!AmxTouches(c, *s->points[0]) && !AmxTouches(c, *s->points[1])) continue;
        if (!IsSameDirection(c, *s)) continue;
        taken[i] = true;
        indices.push_back(int(i));
        collected.push_back(s);
        // Pushing may move the stack's storage and leave f and c dangling, so it has to stay the
        // last step of the loop.
        stack.push_back({s, 0});
    }
}

void AmxFile::MergeMirrorSegments(AmxElementList& seamLines,
                                  const std::vector<AmxElement*>& collected,
                                  const std::vector<int>& indices)
{
    // A lone segment is the mirror line itself: it is marked and stays in place.
    if (collected.size() == 1) {
        collected[0]->mirrorLine = 1;
        return;
    }
    // The merged line follows list order, not the order of collecting. Indices 3, 2 and 4 give a
    // line from the first point of segment 2 to the second point of segment 4, put in at position
    // 2.
    const int lo = *std::min_element(indices.begin(), indices.end());
    const int hi = *std::max_element(indices.begin(), indices.end());
    const AmxElement& first = *seamLines[size_t(lo)];
    const AmxElement& last = *seamLines[size_t(hi)];
    auto merged = std::make_unique<AmxElement>();
    merged->role = last.role;
    merged->identity = last.identity;
    merged->mirrorIdentity = last.mirrorIdentity;
    AmxPoint* start = first.points[0];
    AmxPoint* end = last.points[1];
    // The old segments still hold these points and release them when removed, so the merged line
    // needs counts of its own.
    ++start->refCount;
    ++end->refCount;
    merged->Adopt(start);
    merged->Adopt(end);
    merged->mirrorLine = 1;
    // Shifts the segments from lo on, so indices no longer fit the list; the removal that follows
    // goes by pointer for that reason.
    seamLines.insert(seamLines.begin() + lo, std::move(merged));
}

void AmxFile::RemoveMergedSegments(AmxElementList& seamLines,
                                   const std::vector<AmxElement*>& collected)
{
    // With one segment nothing was merged, and removing it would lose the mirror line.
    if (collected.size() <= 1) return;
    const std::unordered_set<const AmxElement*> gone(collected.begin(), collected.end());
    seamLines.erase(std::remove_if(seamLines.begin(), seamLines.end(),
                                   [&](const std::unique_ptr<AmxElement>& e) {
                                       return gone.count(e.get()) != 0;
                                   }),
                    seamLines.end());
}

void AmxFile::MergeMirrorLine(AmxElementList& seamLines, float ax, float ay, float bx, float by)
{
    std::vector<int> indices;
    AmxElement* start = FindMirrorStartSegment(seamLines, ax, ay, bx, by, indices);
    // Without a segment touching the axis ends the list stays as it was and no line is marked.
    if (!start) return;
    std::vector<AmxElement*> collected{start};
    CollectMirrorSegments(start, seamLines, collected, indices);
    MergeMirrorSegments(seamLines, collected, indices);
    RemoveMergedSegments(seamLines, collected);
}

void AmxFile::NormaliseElements(AmxElementList& list)
{
    for (const auto& e : list) {
        // Dropping has to precede the mapping, which turns further kinds into 0 that would then be
        // dropped as well.
        if (e->role == AmxSeamLine) DropJoinPoints(*e);
        MapPointKinds(*e);
    }
}

void AmxFile::NormaliseInternalLines(std::vector<std::unique_ptr<AmxInternalLineGroup>>& groups)
{
    for (const auto& g : groups) {
        if (g->elements.empty()) continue;
        const AmxElement& head = *g->elements.front();
        const AmxElement& tail = *g->elements.back();
        // A group whose end elements hold no points counts as open.
        g->closed = !head.points.empty() && !tail.points.empty() &&
                    head.points.front()->x == tail.points.back()->x &&
                    head.points.front()->y == tail.points.back()->y;
        for (size_t i = 0; i < g->elements.size(); ++i) {
            AmxElement& e = *g->elements[i];
            // In an open group the last element keeps its points of kind 0, as no element follows
            // to carry on from there. Of two elements, the first loses them and the second does
            // not; in a closed group both do.
            if (g->closed || i + 1 < g->elements.size()) DropJoinPoints(e);
            MapPointKinds(e);
        }
    }
}

void AmxFile::DropJoinPoints(AmxElement& element)
{
    auto& pts = element.points;
    pts.erase(std::remove_if(pts.begin(), pts.end(),
                             [](AmxPoint* p) {
                                 if (p->kind != 0) return false;
                                 // Released as it is filtered out, since erasing a raw pointer
                                 // does not free it. An element may be left without points.
                                 AmxElement::Release(p);
                                 return true;
                             }),
              pts.end());
}

void AmxFile::MapPointKinds(AmxElement& element)
{
    for (AmxPoint* p : element.points)
        p->kind = (p->kind == 5 || p->kind == 6) ? 3 : p->kind == 3 ? 4 : 0;
}

} // namespace Sartorine
