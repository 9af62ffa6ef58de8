// ColladaLoader: the load sequence, units and up axis, the node tree and the
// instances placed on its nodes, and the clean-up of a refused load.
#include "document/ColladaLoader.h"

#include "avatar/AnimationController.h"
#include "avatar/ArticulatedBodyAnimation.h"
#include "avatar/SkinController.h"
#include "core/Failure.h"
#include "cloth/solver/PerformanceTimer.h"
#include "core/STProgressManager.h"
#include "core/StoreHooks.h"
#include "core/Utility.h"
#include "core/XmlNesting.h"
#include "document/ColladaLoaderDom.h"
#include "document/Library.h"
#include "graphics/MatShape.h"
#include "graphics/Material.h"
#include "graphics/ResourceLibrary.h"
#include "graphics/Shape.h"
#include "graphics/Texture.h"
#include "models/ModelText.h"
#include "scene/Camera.h"
#include "scene/Joint.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QLoggingCategory>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace Sartorine {

// The default level is warning, and Log writes at debug level, so the loader is silent until a
// logging rule enables debug output for this category.
Q_LOGGING_CATEGORY(lcCollada, "vestoria.collada", QtWarningMsg)

namespace Collada {

// Formats into a fixed buffer of 512 bytes: vsnprintf cuts a longer message and still ends it with
// a null. The level is tested first, so a silent category costs no formatting, though callers'
// arguments have been evaluated by then. Trailing line ends and blanks are trimmed because qCDebug
// ends the line itself.
void Log(const char* format, ...)
{
    if (!lcCollada().isDebugEnabled()) return;
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    size_t n = std::strlen(text);
    while (n > 0 && (text[n - 1] == '\n' || text[n - 1] == ' ')) text[--n] = '\0';
    // The text goes in as an argument rather than as the format, so a percent sign from a file
    // name or a DOM message is not read as a conversion.
    qCDebug(lcCollada, "%s", text);
}

// Looks at direct children alone and gives the first match in their order. A null element gives
// null, so calls can be chained through optional elements without a test between them.
daeElement* Child(daeElement* element, const char* name)
{
    if (!element) return nullptr;
    const daeTArray<daeElementRef> children = element->getChildren();
    for (size_t i = 0; i < children.getCount(); ++i)
        if (std::strcmp(children[i]->getElementName(), name) == 0) return children[i];
    return nullptr;
}

namespace {

// The load in progress (one at a time, GUI thread): the references the DOM
// does not resolve are looked up again in its document.
ColladaLoader::Impl* activeLoad = nullptr;

bool IsXmlBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

} // namespace

// Tries the DOM's own answer first and falls back on the written ids. The fallback needs
// activeLoad, so outside Open and Load an unresolved reference gives null. Example: ids "Box 1"
// and "Box 2" both stand as "Box" in the DOM; "#Box%202" decodes to "Box 2", which is at place 1
// of the written ids, so the second "Box" element is returned.
daeElement* Resolve(const daeURI& uri)
{
    if (daeElement* e = uri.getElement()) return e;
    // A reference within the document to an id holding blanks (exporters
    // write such ids): the DOM escapes the reference, and keeps of the id
    // only its first word.
    const std::string& text = uri.originalStr();
    DAE* dae = uri.getDAE();
    daeElement* container = uri.getContainer();
    // References into other documents do not start with '#' and end here, as does a bare "#",
    // which names no id.
    if (!activeLoad || text.size() < 2 || text[0] != '#' || !dae || !container) return nullptr;
    const std::string id =
        QByteArray::fromPercentEncoding(QByteArray::fromStdString(text.substr(1))).toStdString();
    const size_t blank = std::find_if(id.begin(), id.end(), IsXmlBlank) - id.begin();
    daeDocument* document = container->getDocument();
    if (blank == id.size())
        return id == text.substr(1) ? nullptr : dae->getDatabase()->idLookup(id, document);
    std::vector<daeElement*> found;
    for (daeElement* e : dae->getDatabase()->idLookup(id.substr(0, blank)))
        if (e->getDocument() == document) found.push_back(e);
    // The elements of that first word, in document order, against the ids
    // the file writes for them.
    const std::vector<std::string>& written = activeLoad->WrittenIds(id.substr(0, blank));
    // The two lists are matched by place alone. If their lengths differ, a place in one says
    // nothing about the other, and no element is better than a wrong one.
    if (found.size() != written.size()) return nullptr;
    const auto at = std::find(written.begin(), written.end(), id);
    return at == written.end() ? nullptr : found[size_t(at - written.begin())];
}

} // namespace Collada

using namespace Collada;

namespace {

// The text passed in is the untranslated source string, looked up in the "ColladaLoader" context.
// Without a progress manager the call does nothing, so the load runs the same with or without a
// display.
void Progress(const char* text, int percent)
{
    if (STProgressManager* progress = StoreProgress())
        progress->SetProgressText(QCoreApplication::translate("ColladaLoader", text), percent);
}

// What the resource library and the controller list held before a load, so
// that a refused load takes back exactly what it listed.
struct ListSizes {
    size_t matShapes, shapes, materials, textures, images, controllers;

    // Must be taken before the load lists its first material: whatever is listed earlier than this
    // call is kept by Restore.
    static ListSizes Now()
    {
        ResourceLibrary& r = Resources();
        return {r.matShapes.size(), r.shapes.size(), r.materials.size(), r.textures.size(),
                r.images.size(), gLibrary.controllers.size()};
    }

    // Removes from the end, so the places of the older entries do not shift. This rests on a load
    // appending to these lists; a list that is already at or below the size is left alone.
    template <class List> static void TruncateTo(List& list, size_t size)
    {
        while (list.size() > size) list.RemoveAt(list.size() - 1);
    }

    // Render shapes go before the shapes and materials they hold, materials
    // before their textures, textures before their images.
    void Restore() const
    {
        ResourceLibrary& r = Resources();
        TruncateTo(r.matShapes, matShapes);
        TruncateTo(gLibrary.controllers, controllers);
        TruncateTo(r.materials, materials);
        TruncateTo(r.shapes, shapes);
        TruncateTo(r.textures, textures);
        TruncateTo(r.images, images);
    }
};

// A document in UTF-16 (by its byte-order mark or its first '<') as UTF-8
// text declaring that encoding; empty for any other file.
QByteArray Utf8OfUtf16Document(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QByteArray();
    // peek leaves the read position at the start, so readAll below still gets the first two bytes,
    // byte-order mark included.
    const ModelText::Utf16Order order = ModelText::Utf16OrderOf(file.peek(2), '<');
    if (order == ModelText::Utf16Order::None) return QByteArray();
    QString text = ModelText::Utf16Text(file.readAll(), order);
    static const QRegularExpression declared(QStringLiteral("encoding\\s*=\\s*[\"'][^\"']*[\"']"));
    const int end = text.indexOf(QLatin1String("?>"));
    // The replacement is confined to the text before "?>", so an encoding="..." further down in
    // the document is untouched. Without it a parser would be told UTF-16 while being handed UTF-8
    // bytes.
    if (text.startsWith(QLatin1String("<?xml")) && end > 0) {
        QString declaration = text.left(end);
        declaration.replace(declared, QStringLiteral("encoding=\"UTF-8\""));
        text = declaration + text.mid(end);
    }
    return text.toUtf8();
}

QString ColladaTr(const char* text) { return QCoreApplication::translate("ColladaLoader", text); }

// Twice the node chain the loader reads: the DOM builds and frees a deeper
// document one call per level, and the stack runs out.
constexpr int kColladaDeepest = 512;

// The DOM's XML reader does not come back from some documents that are not
// well-formed: those are refused before it sees them. Empty when the text
// is well-formed, else what is wrong with it.
QString XmlFault(QXmlStreamReader& xml)
{
    while (!xml.atEnd()) xml.readNext();
    // atEnd is also true after a parse error, so the loop above ends on good and bad documents
    // alike and this test tells them apart. The line number read below is where the parser
    // stopped.
    if (!xml.hasError()) return QString();
    Log("%s", xml.errorString().toLocal8Bit().constData());
    return ColladaTr("The file is not well-formed XML (line %1: %2).")
        .arg(xml.lineNumber())
        .arg(xml.errorString());
}

// Checks the text in memory when there is one, since that is what the DOM will be given, and
// otherwise the file. An unreadable file reaches Open's check as an empty text, so the message
// about it comes from here.
QString XmlFault(const QString& path, const QByteArray& text)
{
    if (!text.isEmpty()) {
        QXmlStreamReader xml(text);
        return XmlFault(xml);
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return ColladaTr("The file cannot be read.");
    QXmlStreamReader xml(&file);
    return XmlFault(xml);
}

// The children go first, then the node leaves its parent, so that no parent is left pointing at
// freed memory. Null is accepted, which lets a refusal call this before any tree exists.
void DeleteTree(Transformer3D* root)
{
    if (!root) return;
    root->DeleteChildrenRecursive();
    root->DetachFromParent();
    delete root;
}

// The DOM's own complaints about a document go to the loader's log, not to
// the standard streams.
class QuietDomErrors : public daeErrorHandler {
public:
    void handleError(daeString message) override { Log("%s", message); }
    void handleWarning(daeString message) override { Log("%s", message); }
};

} // namespace

namespace {

// Holds at most one idle DOM between loaders. It is null until a PooledDae is destroyed, and null
// again while its DOM is lent out.
std::unique_ptr<DAE>& SpareDae()
{
    static std::unique_ptr<DAE> spare;
    return spare;
}

} // namespace

// Moving out of the spare leaves it null, so a second PooledDae alive at the same time builds a
// DOM of its own rather than sharing one.
PooledDae::PooledDae()
    : dae_(SpareDae() ? std::move(SpareDae()) : std::make_unique<DAE>(nullptr, nullptr, "1.4.1"))
{
}

// Cleared before it is put aside, so the next taker finds no documents in it. When a spare is
// already waiting, this DOM is freed with the member instead.
PooledDae::~PooledDae()
{
    dae_->clear();
    if (!SpareDae()) SpareDae() = std::move(dae_);
}

ColladaLoader::ColladaLoader() : impl_(std::make_unique<Impl>(*this))
{
    // Static because the DOM keeps the pointer it is given, which has to stay valid after this
    // loader is gone. Later loaders install the same object again.
    static QuietDomErrors quiet;
    daeErrorHandler::setErrorHandler(&quiet);
}

ColladaLoader::~ColladaLoader() { impl_->ClearTables(); }

// Forgets what was learned from one document. Many of these tables are keyed by pointers to DOM
// elements, so they must be emptied whenever the DOM is cleared: a later document could reuse an
// address and match an old entry. The transformers and shapes they point to are not deleted here,
// which is why Load can call this just before returning its tree.
void ColladaLoader::Impl::ClearTables()
{
    sourceTable.clear();
    sourceIndexTable.clear();
    shapeTable.clear();
    nodeTable.clear();
    childTable.clear();
    placedShapes.clear();
    controllerTable.clear();
    materialTable.clear();
    nodesByName.clear();
    shapesBuilt.clear();
    currentInstanceEffect = nullptr;
    currentEffect = nullptr;
    visualScene = nullptr;
    nodeDepth = 0;
    nodePath.clear();
    nodeVisits = instanceVisits = 0;
    rawImagesScanned = false;
    rawImageReferences.clear();
    // The flag has to fall together with the map it guards. Left true, the emptied map would pass
    // for a finished scan of the next document, and WrittenIds would find nothing.
    writtenIdsScanned = false;
    writtenIds.clear();
    shadowFloats.clear();
    shadowUInts.clear();
    shadowInts.clear();
    writtenNames.clear();
    namesWithBlanks.clear();
    domOrder.clear();
}

// The ids of the file as written, grouped by first word and in document order: "Box 1" and "Box 2"
// both go under "Box", in that order. The file is read again on the first request and the result
// kept until ClearTables. The flag is set before the file is opened, so a failed open is not tried
// again and gives empty lists.
const std::vector<std::string>& ColladaLoader::Impl::WrittenIds(const std::string& firstWord)
{
    if (!writtenIdsScanned) {
        writtenIdsScanned = true;
        QFile in(path);
        if (in.open(QIODevice::ReadOnly)) {
            QXmlStreamReader xml(&in);
            while (!xml.atEnd()) {
                // readNextStartElement also returns false on an end tag. Going on instead of
                // stopping makes the loop visit elements at all depths, up to the end or the first
                // error.
                if (!xml.readNextStartElement()) continue;
                const QStringRef id = xml.attributes().value(QLatin1String("id"));
                if (id.isNull()) continue;
                const std::string text = id.toString().toStdString();
                const size_t blank =
                    std::find_if(text.begin(), text.end(), IsXmlBlank) - text.begin();
                writtenIds[text.substr(0, blank)].push_back(text);
            }
        }
    }
    // Static because the function returns a reference, which must outlive the call when the word
    // is unknown.
    static const std::vector<std::string> none;
    const auto it = writtenIds.find(firstWord);
    return it == writtenIds.end() ? none : it->second;
}

// Gives the full name where the DOM kept its first word, by pairing the nth element of a tag in
// the DOM with the nth start tag that ShadowNumberLists recorded. Example: for name="Left Arm" the
// DOM says "Left"; the recorded name starts with those four characters followed by a blank, so
// "Left Arm" is returned. Wherever the two sides do not line up, the DOM's name is the result. A
// null name gives an empty string.
QString ColladaLoader::Impl::WrittenName(const daeElement* element, const char* domName)
{
    if (!domName) return QString();
    const QString fallback = QString::fromUtf8(domName);
    const std::string tag = element->getElementName();
    const auto written = writtenNames.find(tag);
    if (written == writtenNames.end()) return fallback;
    const std::vector<std::string>& names = written->second;
    auto blanks = namesWithBlanks.find(tag);
    // Worked out once per tag. When no recorded name holds a blank, the DOM's names are already
    // whole, and the walk over the document below is spared.
    if (blanks == namesWithBlanks.end())
        blanks = namesWithBlanks
                     .emplace(tag, std::any_of(names.begin(), names.end(),
                                               [](const std::string& name) {
                                                   return std::find_if(name.begin(), name.end(),
                                                                       IsXmlBlank) != name.end();
                                               }))
                     .first;
    if (!blanks->second) return fallback;
    // An empty map means the tag has not been walked yet. It is filled once and serves the later
    // calls for that tag.
    std::unordered_map<const daeElement*, size_t>& order = domOrder[tag];
    if (order.empty()) {
        // The DOM's elements of that tag in document order, as the file
        // writes them.
        const daeInt type = element->typeID();
        // A stack in place of recursion. Children are pushed last to first, so the first child is
        // popped next and elements come out in the order of their start tags.
        std::vector<daeElement*> pending{document};
        while (!pending.empty()) {
            daeElement* e = pending.back();
            pending.pop_back();
            // The map's size before the insertion is the element's place, starting at 0 to match
            // the index into the recorded names.
            if (e->typeID() == type) order.emplace(e, order.size());
            const daeTArray<daeElementRef> children = e->getChildren();
            for (size_t i = children.getCount(); i-- > 0;) pending.push_back(children[i]);
        }
    }
    const auto at = order.find(element);
    // Differing counts mean that the DOM and the text scan did not see the same elements. Every
    // later place could then be shifted, so none of them is used.
    if (order.size() != names.size() || at == order.end()) return fallback;
    const std::string& name = names[at->second];
    // The DOM keeps the first word.
    const size_t blank = size_t(std::find_if(name.begin(), name.end(), IsXmlBlank) - name.begin());
    // A last check on the pairing: the DOM's name must equal the written name up to its first
    // blank, in length as well. It also turns away the "\x01" entry of a tag without a readable
    // name.
    return name.compare(0, blank, domName) == 0 && std::strlen(domName) == blank
               ? QString::fromUtf8(name.c_str())
               : fallback;
}

namespace {

// What the DOM reads in place of a list read by the loader: this mark, then
// the list's place among the loader's copies.
constexpr unsigned long long kShadowMark = 999999999999999989ull;
// Shorter lists are left to the DOM.
constexpr size_t kShadowLeast = 16;

// The value of the name attribute among a start tag's attributes; "\x01"
// for one that is not there or holds references (the DOM's name stands
// then).
std::string NameAttribute(const char* begin, const char* end)
{
    // An entry is returned even for a tag without a name, so the list keeps one entry per start
    // tag and its places stay in step with the DOM's elements.
    static const std::string none("\x01");
    for (const char* p = begin; p < end;) {
        while (p < end && (IsXmlBlank(*p) || *p == '/')) ++p;
        const char* attribute = p;
        while (p < end && *p != '=' && !IsXmlBlank(*p)) ++p;
        const std::string key(attribute, size_t(p - attribute));
        while (p < end && (IsXmlBlank(*p) || *p == '=')) ++p;
        // What follows the key must be a quoted value. The end of the tag, or anything unquoted,
        // ends the search.
        if (p >= end || (*p != '"' && *p != '\'')) return none;
        // The value runs to the same kind of quote that opened it, so name='Left "A"' is read
        // whole.
        const char quote = *p++;
        const char* value = p;
        while (p < end && *p != quote) ++p;
        if (key == "name") {
            const std::string text(value, size_t(p - value));
            // A name with '&' holds a reference that the DOM has expanded, so the raw text would
            // not agree with it.
            return text.find('&') == std::string::npos ? text : none;
        }
        ++p;
    }
    return none;
}

bool Starts(const char* s, size_t n, size_t at, const char* text)
{
    // The length is tested before the compare, so memcmp does not read past the end of the text.
    const size_t length = std::strlen(text);
    return at + length <= n && std::memcmp(s + at, text, length) == 0;
}

// The numbers of [begin, end) into out, when every one of them reads whole
// as the DOM would read it; false (out undefined) otherwise: such a list is
// left to the DOM. One pass over the text; lines counts its line ends.
template <class T>
bool ReadNumbers(const char* begin, const char* end, std::vector<T>& out, size_t& lines)
{
    out.clear();
    // A number takes two bytes at least; most take four or more.
    out.reserve(size_t(end - begin) / 4 + 1);
    lines = 0;
    for (const char* p = begin;;) {
        while (p < end && IsXmlBlank(*p)) lines += *p++ == '\n';
        // Reaching the end between two numbers is success, for an empty list too. The caller then
        // drops that one for its count of 0.
        if (p == end) return true;
        // Only plain decimal numbers: a digit or a point after an optional
        // minus (infinities, NaN and hexadecimal floats stay the DOM's).
        const char* digits = p + (*p == '-');
        // "-5" and ".5" pass, "INF" and "+5" do not. The test against the end comes first because
        // a lone "-" at the end of the list has no digit to look at.
        if (digits == end || !((*digits >= '0' && *digits <= '9') || *digits == '.')) return false;
        T value{};
        // A quicker parser is tried first for doubles. If it gives up or stops inside a number, p
        // has not moved, and from_chars below decides on the same characters.
        if constexpr (std::is_same_v<T, double>) {
            const char* read = ModelText::ParsePlainDouble(p, end, value);
            if (read && (read == end || IsXmlBlank(*read))) {
                p = read;
                out.push_back(value);
                continue;
            }
        }
        // Overflow is reported as an error here, and so is a minus sign when T is unsigned. For an
        // integer type "3.5" stops at the point, which is no blank. In each case the whole list is
        // refused, not just the one number.
        const std::from_chars_result r = std::from_chars(p, end, value);
        // Read whole: up to a blank or the end of the list.
        if (r.ec != std::errc() || (r.ptr < end && !IsXmlBlank(*r.ptr))) return false;
        p = r.ptr;
        out.push_back(value);
    }
}

} // namespace

// Copies the document with its long number lists taken out, so the DOM need not parse them. The
// third float list taken, say of 300 numbers, is stored at place 2 of shadowFloats and its text
// becomes "999999999999999989 2"; FloatsOf later follows that place back. The same pass records
// the names that WrittenName uses. An empty result means that nothing was replaced and the caller
// keeps its own text. The tables must be empty on entry, or places and names would continue those
// of an earlier document.
QByteArray ColladaLoader::Impl::ShadowNumberLists(const QByteArray& text)
{
    const char* s = text.constData();
    const size_t n = size_t(text.size());
    // Names are taken as written only from documents in UTF-8, the DOM's
    // own encoding.
    static const QRegularExpression declared(QStringLiteral("^\\s*<\\?xml[^>]*encoding\\s*=\\s*[\"']([^\"']*)"));
    const QRegularExpressionMatch encoding =
        declared.match(QString::fromLatin1(text.left(200)));
    // A document that declares no encoding counts as UTF-8, which is the XML default.
    const bool utf8 = !encoding.hasMatch() ||
                      encoding.captured(1).compare(QLatin1String("utf-8"), Qt::CaseInsensitive) == 0;
    QByteArray out;
    size_t copied = 0; // text before this is in out
    int libraries = 0; // depth in the geometry, controller and animation libraries
    std::vector<domFloat> floats;
    std::vector<domUint> uints;
    std::vector<domInt> ints;
    // Gives the position after the end mark, or the end of the text when the mark is missing,
    // which ends the scan.
    auto skipTo = [&](size_t from, const char* end) -> size_t {
        const char* found = std::search(s + from, s + n, end, end + std::strlen(end));
        return found == s + n ? n : size_t(found - s) + std::strlen(end);
    };
    for (size_t at = 0; at < n;) {
        const void* lt = std::memchr(s + at, '<', n - at);
        if (!lt) break;
        const size_t i = size_t(static_cast<const char*>(lt) - s);
        // Comments and CDATA are skipped whole, so tags written inside them are neither counted
        // nor replaced. Both start with "<!", so they have to be tested before the document type
        // below.
        if (Starts(s, n, i, "<!--")) {
            at = skipTo(i + 4, "-->");
            continue;
        }
        if (Starts(s, n, i, "<![CDATA[")) {
            at = skipTo(i + 9, "]]>");
            continue;
        }
        if (Starts(s, n, i, "<?")) {
            at = skipTo(i + 2, "?>");
            continue;
        }
        // A document type may declare entities: such a document is the DOM's.
        if (Starts(s, n, i, "<!")) {
            // Names recorded up to here are dropped as well. WrittenName then finds no entry for
            // the tag and keeps to the DOM's names.
            writtenNames.clear();
            return QByteArray();
        }
        const bool closing = i + 1 < n && s[i + 1] == '/';
        const size_t nameStart = i + 1 + (closing ? 1 : 0);
        size_t nameEnd = nameStart;
        while (nameEnd < n && !IsXmlBlank(s[nameEnd]) && s[nameEnd] != '>' && s[nameEnd] != '/')
            ++nameEnd;
        const size_t e = size_t(XmlTagClose(s + nameEnd, s + n) - s);
        // A tag without its end stops the scan. Lists replaced so far stay replaced, the rest is
        // copied as it is, and the check for well-formed XML in Open gives the verdict.
        if (e >= n) break;
        const std::string_view name(s + nameStart, nameEnd - nameStart);
        const bool empty = s[e - 1] == '/';
        at = e + 1;
        if (utf8 && !closing && (name == "node" || name == "material"))
            writtenNames[std::string(name)].push_back(NameAttribute(s + nameEnd, s + e));
        if (name == "library_geometries" || name == "library_controllers" ||
            name == "library_animations") {
            // An empty library tag opens nothing and must not raise the depth, since no end tag
            // would lower it again. The test for zero keeps a stray end tag from taking the depth
            // below it.
            if (closing && libraries > 0) --libraries;
            if (!closing && !empty) ++libraries;
            continue;
        }
        if (closing || empty || libraries == 0) continue;
        // The kind selects the value type the DOM has for that element: floats for float_array,
        // unsigned for p and vcount, signed for v, where COLLADA allows -1 as an index.
        const int kind = name == "float_array"             ? 0
                         : name == "p" || name == "vcount" ? 1
                         : name == "v"                     ? 2
                                                           : -1;
        if (kind < 0) continue;
        const void* next = std::memchr(s + at, '<', n - at);
        if (!next) break;
        const size_t end = size_t(static_cast<const char*>(next) - s);
        // Text alone up to the element's own end tag.
        if (end + 3 + name.size() > n || s[end + 1] != '/' ||
            std::string_view(s + end + 2, name.size()) != name || s[end + 2 + name.size()] != '>')
            continue;
        bool read = false;
        size_t count = 0, lines = 0;
        if (kind == 0) read = ReadNumbers(s + at, s + end, floats, lines), count = floats.size();
        if (kind == 1) read = ReadNumbers(s + at, s + end, uints, lines), count = uints.size();
        if (kind == 2) read = ReadNumbers(s + at, s + end, ints, lines), count = ints.size();
        // A list that was refused or is too short leaves its text in place. Its vector was not
        // moved away, so the next list reuses the memory.
        if (!read || count < kShadowLeast) continue;
        size_t place = 0;
        // Moved in: the next list reads into a fresh one.
        if (kind == 0) place = shadowFloats.size(), shadowFloats.push_back(std::move(floats));
        if (kind == 1) place = shadowUInts.size(), shadowUInts.push_back(std::move(uints));
        if (kind == 2) place = shadowInts.size(), shadowInts.push_back(std::move(ints));
        if (out.isEmpty()) out.reserve(text.size() / 2);
        // Writes everything since the last replacement, up to and including the '>' of this start
        // tag. copied then jumps to the '<' of the end tag, which leaves the numbers out.
        out.append(s + copied, int(at - copied));
        out.append(QByteArray::number(kShadowMark))
            .append(' ')
            .append(QByteArray::number(qulonglong(place)));
        // The lines stay where they were for the XML reader's messages.
        out.append(QByteArray(int(lines), '\n'));
        copied = end;
        at = end;
    }
    if (copied == 0) return QByteArray();
    out.append(s + copied, int(n - copied));
    return out;
}

namespace {

// The place a list holding only the mark and a place names, or -1.
template <class List> long long ShadowPlace(const List& list, size_t copies)
{
    // A replaced list has exactly two values, the mark and the place, so other lengths are real
    // data.
    if (list.getCount() != 2) return -1;
    // The mark is converted to the list's own type before comparing, because the DOM did the same
    // when it read the text. As a double, for instance, it rounds to 1000000000000000000, and a
    // comparison with the exact integer could not be relied on.
    if (list[0] != static_cast<typename std::decay<decltype(list[0])>::type>(kShadowMark))
        return -1;
    const double place = double(list[1]);
    // The place must be a whole number below the count of stored copies. Otherwise the two values
    // are taken as ordinary numbers of the document.
    if (place < 0 || place >= double(copies) || place != double((long long)place)) return -1;
    return (long long)place;
}

// Gives a view and copies nothing. It points into the loader's copy for a replaced list and into
// the DOM's list otherwise, so it is valid only until the tables or the DOM are cleared.
template <class Span, class List, class Copies> Span SpanOf(const List& list, const Copies& copies)
{
    const long long place = ShadowPlace(list, copies.size());
    if (place >= 0) return {copies[size_t(place)].data(), copies[size_t(place)].size()};
    // An empty list has no first element to take the address of, so it gives a null pointer with
    // length 0.
    return {list.getCount() ? &list[0] : nullptr, list.getCount()};
}

} // namespace

// Number lists have to be read through this or its two counterparts. Read straight from the DOM, a
// replaced list would appear to hold two numbers.
FloatSpan ColladaLoader::Impl::FloatsOf(const domListOfFloats& list) const
{
    return SpanOf<FloatSpan>(list, shadowFloats);
}

UIntSpan ColladaLoader::Impl::UIntsOf(const domListOfUInts& list) const
{
    return SpanOf<UIntSpan>(list, shadowUInts);
}

IntSpan ColladaLoader::Impl::IntsOf(const domListOfInts& list) const
{
    return SpanOf<IntSpan>(list, shadowInts);
}

// On success the document and its visual scene are set and the DOM is kept, so a Load of the same
// path goes on from here without parsing again. On refusal both are gone, failure holds the
// reason, and the user has been shown it. The checks for depth and well-formed XML come before the
// DOM parses because the DOM itself does not survive such input.
bool ColladaLoader::Open(const QString& path)
{
    Impl& d = *impl_;
    failure.clear();
    d.path = path;
    folder = QFileInfo(path).absolutePath() + "/";
    const std::string file = path.toLocal8Bit().toStdString();
    // A document this loader holds already is used as it is.
    if (d.document && d.document == d.dae.getRoot141(file) && d.visualScene) return true;
    Progress("Reading Collada .dae File", 2);
    // Makes Resolve's fallback available for this call. The destructor takes it away on every
    // return, refusals included, so activeLoad does not outlast the call.
    struct Active {
        explicit Active(Impl* d) { activeLoad = d; }
        ~Active() { activeLoad = nullptr; }
    } active(&d);
    // A refusal: the document and the tables go, and the user reads why.
    auto refuse = [&](const QString& reason) {
        d.dae.clear();
        d.document = nullptr;
        d.ClearTables();
        // The request for the file only where an address is set.
        const QString address = SupportAddress().trimmed();
        failure = ColladaTr("Failed to load the COLLADA file. ") + reason;
        if (!address.isEmpty())
            failure += ColladaTr(" In order to solve this problem quickly, please send us the file at ") +
                       address + QStringLiteral(".");
        ShowMessageBoxOfKind(failure, 2);
        return false;
    };

    PerformanceTimer clock;
    // Clearing comes before the scan, because ShadowNumberLists fills tables that ClearTables
    // empties.
    d.dae.clear();
    d.ClearTables();
    QByteArray text = Utf8OfUtf16Document(path);
    // Empty for a file that is not UTF-16, which is then read as it is. If it cannot be opened,
    // the text stays empty and XmlFault reports it.
    if (text.isEmpty()) {
        QFile in(path);
        if (in.open(QIODevice::ReadOnly)) text = in.readAll();
    }
    const QByteArray shadowed = d.ShadowNumberLists(text);
    if (!shadowed.isEmpty()) text = shadowed;
    if (XmlNestsDeeperThan(text, kColladaDeepest)) return refuse(XmlTooDeepText(kColladaDeepest));
    const QString fault = XmlFault(path, text);
    if (!fault.isEmpty()) {
        Log("Load failed in COLLADA DOM\n");
        return refuse(fault);
    }
    d.document = d.dae.openFromMemory141(file, text.constData());
    // Covers reading, scanning and checking the file as well as the DOM's parse.
    parseSeconds = clock.Lap();
    Progress("Reading Collada .dae File", 20);
    if (!d.document) {
        Log("Load failed in COLLADA DOM\n");
        return refuse(ColladaTr("The file is not a COLLADA 1.4 document."));
    }
    domCOLLADA::domSceneRef scene = d.document->getScene();
    // The scene element is optional in COLLADA, and so is the visual scene in it. A document may
    // hold libraries alone.
    if (!scene || !scene->getInstance_visual_scene()) {
        Log("No scene found! \n");
        return refuse(ColladaTr("The document names no visual scene to show."));
    }
    const daeURI& sceneUrl = scene->getInstance_visual_scene()->getUrl();
    d.visualScene = ResolveAs<domVisual_scene>(sceneUrl);
    if (!d.visualScene) {
        Log("Unable to locate visual scene!");
        return refuse(ColladaTr("The visual scene \"%1\" the document shows is not in it.")
                          .arg(QString::fromUtf8(sceneUrl.originalStr().c_str())));
    }
    if (d.visualScene->getNode_array().getCount() == 0) {
        Log("#Nodes not found in Visual Scene\n");
        return refuse(ColladaTr("Its visual scene holds no node."));
    }
    return true;
}

// Opens the document if needed, then builds materials, shapes, the node tree, controllers and
// animation, and last places the instances on the nodes. Returns the root of the new tree, or null
// when the load is refused, in which case the resource lists are back at their earlier lengths.
// The DOM and the tables are released either way, so a second Load of the same path parses the
// file again.
Transformer3D* ColladaLoader::Load(const QString& path, bool createSkins, float scaleFactor,
                                   bool accessoryMode)
{
    Impl& d = *impl_;
    root = nullptr;
    authoringToolFlag = 0;
    // These are the COLLADA defaults, one metre per unit and Y up, and they stand when the asset
    // does not say otherwise. They are reset because the loader may have read another file before.
    unitName = QStringLiteral("meter");
    scale = 1.0f;
    upAxis = 1;
    buildSeconds = 0.0;
    Log("Start Collada File (%s) Loading\n", path.toLocal8Bit().constData());
    PerformanceTimer clock;
    // Has to be asked before Open, since afterwards a document is held in any case.
    const bool held = d.document && d.path == path && d.visualScene;
    if (!Open(path)) return nullptr;
    // Open has just parsed the file and counted that time in parseSeconds. Dropping this lap keeps
    // it out of buildSeconds.
    if (!held) clock.Lap();
    d.createSkins = createSkins;

    const ListSizes before = ListSizes::Now();
    // Open's own guard cleared activeLoad when it returned, so it is set again for the references
    // resolved while building.
    struct Active {
        explicit Active(Impl* d) { activeLoad = d; }
        ~Active() { activeLoad = nullptr; }
    } active(&d);
    // A refusal: the document and the tables go, and so does everything the
    // load listed.
    auto refuse = [&](Transformer3D* tree) -> Transformer3D* {
        // The animation can be deleted here because it is not registered until after the last
        // refusal. The tables are cleared after the DOM, as their keys point into it.
        DeleteTree(tree);
        delete d.animation;
        d.animation = nullptr;
        before.Restore();
        d.dae.clear();
        d.document = nullptr;
        d.ClearTables();
        root = nullptr;
        return nullptr;
    };
    domCOLLADA* dom = d.document;

    if (domAssetRef asset = dom->getAsset()) {
        for (size_t i = 0; i < asset->getContributor_array().getCount(); ++i) {
            domAsset::domContributor* c = asset->getContributor_array()[i];
            // The value can be null and is tested before the compare. The 15 characters are the
            // whole prefix, so a version number after it does not matter.
            if (c->getAuthoring_tool() && c->getAuthoring_tool()->getValue() &&
                std::strncmp(c->getAuthoring_tool()->getValue(), "Google SketchUp", 15) == 0)
                authoringToolFlag = 1;
        }
        // A unit of zero would flatten the whole model, so it is ignored and one metre stands.
        if (asset->getUnit() && asset->getUnit()->getMeter() != 0.0)
            scale = static_cast<float>(asset->getUnit()->getMeter());
        if (asset->getUp_axis()) upAxis = static_cast<int>(asset->getUp_axis()->getValue());
    }
    scale *= scaleFactor;
    // Turns the file's lengths into thousandths of a metre, times the caller's factor. With
    // meter="0.01" and a factor of 1 it is 10, so a translation of 5 becomes 50. It must be set
    // before the node tree is built, because the matrices are scaled as they are read.
    d.unitFactor = scale * 1000.0f;

    Progress("Loading Materials", 40);
    for (size_t l = 0; l < dom->getLibrary_materials_array().getCount(); ++l) {
        const domMaterial_Array& materials = dom->getLibrary_materials_array()[l]->getMaterial_array();
        const size_t n = materials.getCount();
        for (size_t k = 0; k < n; ++k) {
            d.LoadMaterial(materials[k]);
            // Spreads the materials of one library over 40 to 50 percent: the sixth of ten, k = 5,
            // shows 45.
            Progress("Loading Materials", static_cast<int>(float(k) / float(n) * 10.0f + 40.0f));
        }
    }
    Progress("Loading Shapes", 50);
    Log("Start Shape Creation\n");
    for (size_t l = 0; l < dom->getLibrary_geometries_array().getCount(); ++l) {
        const domGeometry_Array& geometries = dom->getLibrary_geometries_array()[l]->getGeometry_array();
        for (size_t k = 0; k < geometries.getCount(); ++k) d.CreateShape(geometries[k]);
    }
    Log("Finish Shape Creation\n");
    Progress("Loading Transformers", 55);
    // Must come before CreateVisualScene, which finds its transformers through the childTable
    // filled here.
    root = d.CreateTransformerHierarchy(d.visualScene);
    Progress("Loading Controllers", 60);
    Log("Start Controller Creation\n");
    for (size_t l = 0; l < dom->getLibrary_controllers_array().getCount(); ++l) {
        const domController_Array& controllers = dom->getLibrary_controllers_array()[l]->getController_array();
        for (size_t k = 0; k < controllers.getCount(); ++k) d.CreateController(controllers[k]);
    }
    Log("Finish Controller Creation\n");
    const domLibrary_animations_Array& animations = dom->getLibrary_animations_array();
    if (takeAnimation && animations.getCount() > 0 &&
        animations[0]->getAnimation_array().getCount() > 0) {
        d.animation = new ArticulatedBodyAnimation(QFileInfo(path).fileName());
        for (size_t l = 0; l < animations.getCount(); ++l)
            for (size_t k = 0; k < animations[l]->getAnimation_array().getCount(); ++k)
                d.CreateAnimation(animations[l]->getAnimation_array()[k]);
    }
    Progress("Constructing SceneGraph", 70);
    d.CreateVisualScene(d.visualScene);

    // Turns the file's up axis to Y. By the right-hand rule, a quarter turn of -1.5707964 about X
    // takes (0, 0, 1) to (0, 1, 0), and one of +1.5707964 about Z takes (1, 0, 0) there. The turn
    // is made on the root alone, so the local matrices of the nodes below stay as the file gives
    // them.
    if (root && (upAxis == 0 || upAxis == 2)) {
        Matrix4 r;
        if (upAxis == 2)
            AxisAngleToMatrix4(r, -1.5707964f, Vector3(1.0f, 0.0f, 0.0f));
        else
            AxisAngleToMatrix4(r, 1.5707964f, Vector3(0.0f, 0.0f, 1.0f));
        root->SetLocalMatrix(root->localMatrix.Multiply(r));
    }
    // Runs after the instances are placed, so a refusal here has a full tree to delete as well as
    // the listed resources.
    if (root && createSkins && !d.SkinStep(accessoryMode)) return refuse(root);
    if (!root) return refuse(nullptr); // a scene without nodes, refused when opened

    Progress("Optimizing Geometry", 0);
    for (Shape* shape : d.shapesBuilt) {
        shape->OptimizeGeometry();
        shape->TriangulateAll();
    }
    if (d.animation) {
        d.AddConstantAnimations();
        // Registered only now that nothing can refuse the load.
        AnimationController& motion = gLibrary.avatarMotion;
        // The offset is the negated start time: -2 for an animation that starts at 2.
        motion.AddAnimation(d.animation, -d.animation->startTime, true);
        motion.currentTime = motion.startTime;
        // The controller has the animation now. Forgetting it here keeps a later refusal from
        // deleting it.
        d.animation = nullptr;
    }

    d.dae.clear();
    d.document = nullptr;
    d.ClearTables();
    buildSeconds = clock.Lap();
    return root;
}

// The file's matrix runs row by row and Matrix4 column by column, so v[3], v[7] and v[11] land in
// m[12], m[13] and m[14]. Those three are the translation and the only lengths, so they alone are
// scaled. The pointer must lead to 16 values.
Matrix4 ColladaLoader::Impl::ReadMatrix(const double* v) const
{
    Matrix4 m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m[c * 4 + r] = static_cast<float>(v[r * 4 + c]);
    m[12] *= unitFactor;
    m[13] *= unitFactor;
    m[14] *= unitFactor;
    return m;
}

// A node instanced several times has several transformers. The one chosen shares the closest
// ancestor with near: if one copy meets near's line at its parent (1 up) and another at the root
// (3 up), the first wins. On a tie, or when no copy meets the line, the earliest built is kept.
// Null if the node was not built.
Transformer3D* ColladaLoader::Impl::NodeOf(const daeElement* node, const Transformer3D* near) const
{
    const auto it = nodeTable.find(node);
    if (it == nodeTable.end() || it->second.empty()) return nullptr;
    const std::vector<Transformer3D*>& copies = it->second;
    if (copies.size() == 1 || !near) return copies.front();
    // How far up from `near` each copy's ancestor line first meets it.
    std::vector<const Transformer*> line;
    for (const Transformer* t = near; t; t = t->parent) line.push_back(t);
    Transformer3D* best = copies.front();
    size_t bestUp = line.size();
    for (Transformer3D* copy : copies)
        for (const Transformer* t = copy; t; t = t->parent) {
            const auto at = std::find(line.begin(), line.end(), t);
            if (at == line.end()) continue;
            const size_t up = size_t(at - line.begin());
            if (up < bestUp) {
                bestUp = up;
                best = copy;
            }
            // The first ancestor found on the line is the closest for this copy; those above it
            // can only be further up.
            break;
        }
    return best;
}

void ColladaLoader::Impl::AddChildNode(Transformer3D* parent, const daeElement* element,
                                       Transformer3D* child)
{
    if (!child) return;
    parent->AddChild(child);
    // The key is the element under the parent, which for an instance is the instance_node itself
    // and not its target. Two instances of one node below the same parent therefore stay apart. A
    // child that was not built has no entry, so ChildNode gives null for it.
    childTable[{parent, element}] = child;
}

Transformer3D* ColladaLoader::Impl::ChildNode(const Transformer3D* parent,
                                              const daeElement* element) const
{
    const auto it = childTable.find({parent, element});
    return it == childTable.end() ? nullptr : it->second;
}

Transformer3D* ColladaLoader::Impl::CreateTransformerHierarchy(domVisual_scene* scene)
{
    Log("#Start Transformer Hierarchy Creation\n");
    if (scene->getNode_array().getCount() == 0) {
        Log("#Nodes not found in Visual Scene\n");
        return nullptr;
    }
    // A visual scene can have several top nodes. This added root joins them into one tree and
    // takes the up-axis turn in Load.
    auto* top = new Transformer3D(QStringLiteral("Collada Root"));
    for (size_t i = 0; i < scene->getNode_array().getCount(); ++i)
        AddChildNode(top, scene->getNode_array()[i], CreateTransformer(scene->getNode_array()[i]));
    Log("#Finish Transformer Hierarchy Creation\n");
    return top;
}

namespace {

// Nodes instanced inside themselves (directly or further down) would never
// end; a document that deep is refused node by node.
constexpr int kMaxNodeDepth = 256;
// Nodes instanced twice at every level multiply: the walks stop there.
constexpr size_t kMaxNodeVisits = size_t(1) << 16;

} // namespace

// Builds one transformer and, by recursion, all below it. An instance_node is built as a full copy
// of its target under this node, so one DOM node may yield many transformers. Null at either
// limit; the parent then simply has no such child.
Transformer3D* ColladaLoader::Impl::CreateTransformer(domNode* node)
{
    // The depth falls again on return, while the visits add up over the whole load. Both are
    // needed: nodes instanced twice per level reach 65536 at the sixteenth doubling, long before a
    // depth of 256.
    if (nodeDepth >= kMaxNodeDepth || nodeVisits >= kMaxNodeVisits) return nullptr;
    ++nodeVisits;
    struct Depth {
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    } guard(nodeDepth);
    // Holds the chain from the top node to this one. Leaving removes the node again, so two
    // instances side by side are not taken for a node inside itself.
    nodePath.push_back(node);
    struct Leave {
        std::vector<const domNode*>& path;
        ~Leave() { path.pop_back(); }
    } leave{nodePath};

    Transformer3D* t =
        node->getType() == NODETYPE_JOINT ? new Joint() : new Transformer3D();
    if (node->getName())
        t->name = WrittenName(node, node->getName());
    else if (node->getId())
        t->name = QString::fromUtf8(node->getId());
    else if (node->getSid())
        t->name = QString::fromUtf8(node->getSid());
    // Also catches a name attribute that is present but empty, for which the id is not tried.
    if (t->name.isEmpty()) t->name = QStringLiteral("noName_%1").arg(t->id);

    // The contents keep the file's order across element kinds. Translations and rotations do not
    // commute, so reading them kind by kind would give a different placement.
    const daeElementRefArray& contents = node->getContents();
    for (size_t i = 0; i < contents.getCount(); ++i) {
        daeElement* e = contents[i];
        const daeInt type = e->typeID();
        Matrix4 m;
        bool transform = false;
        if (type == domTranslate::ID()) {
            const domFloat3& v = static_cast<domTranslate*>(e)->getValue();
            if (v.getCount() == 3) {
                m[12] = float(v[0]) * unitFactor;
                m[13] = float(v[1]) * unitFactor;
                m[14] = float(v[2]) * unitFactor;
                transform = true;
            } else {
                Log("Data is wrong size for translate\n");
            }
        } else if (type == domRotate::ID()) {
            const domFloat4& v = static_cast<domRotate*>(e)->getValue();
            if (v.getCount() == 4) {
                // The file gives degrees: 90 becomes about 1.5708.
                AxisAngleToMatrix4(m, float(v[3]) * 3.1415927f / 180.0f,
                                   Vector3(float(v[0]), float(v[1]), float(v[2])));
                transform = true;
            } else {
                Log("Data is wrong size for rotate\n");
            }
        } else if (type == domScale::ID()) {
            const domFloat3& v = static_cast<domScale*>(e)->getValue();
            if (v.getCount() == 3) {
                m[0] = float(v[0]);
                m[5] = float(v[1]);
                m[10] = float(v[2]);
                transform = true;
            } else {
                Log("Data is wrong size for scale\n");
            }
        } else if (type == domMatrix::ID()) {
            const domFloat4x4& v = static_cast<domMatrix*>(e)->getValue();
            if (v.getCount() == 16) {
                m = ReadMatrix(&v[0]);
                transform = true;
            }
        } else if (type == domSkew::ID()) {
            Log("Skew matrix not supported yet\n");
        } else if (type == domInstance_node::ID()) {
            auto* target = ResolveAs<domNode>(static_cast<domInstance_node*>(e)->getUrl());
            if (!target)
                Log(" Failed to locate instance node\n");
            else if (std::find(nodePath.begin(), nodePath.end(), target) != nodePath.end())
                Log(" A node instanced inside itself\n");
            else
                AddChildNode(t, e, CreateTransformer(target));
        } else if (type == domNode::ID()) {
            AddChildNode(t, e, CreateTransformer(static_cast<domNode*>(e)));
        }
        if (transform) {
            // poseLayers keeps the matrix of each transform element by itself, beside their
            // running product in localMatrix. A translate, a rotate and a scale make three layers;
            // an element of the wrong size makes none.
            t->poseLayers.push_back(m);
            t->SetLocalMatrix(t->localMatrix.Multiply(m));
        }
    }
    // Appended rather than assigned, because each instance of the node adds a copy. NodeOf chooses
    // among them.
    nodeTable[node].push_back(t);
    return t;
}

void ColladaLoader::Impl::CreateVisualScene(domVisual_scene* scene)
{
    Log("#Start Visual Scene Creation\n");
    for (size_t i = 0; i < scene->getNode_array().getCount(); ++i) {
        domNode* node = scene->getNode_array()[i];
        CreateNodeInstances(node, loader.root ? ChildNode(loader.root, node) : nullptr, 0);
    }
    Log("#Finish Visual Scene Creation\n");
}

// A second walk, along the same elements as CreateTransformer, that puts geometry and controllers
// on the transformers made there. It is separate because the controllers are created in between
// and binding joints needs the whole tree. It counts its own visits against the same limits.
void ColladaLoader::Impl::CreateNodeInstances(domNode* node, Transformer3D* t, int depth)
{
    if (depth >= kMaxNodeDepth || instanceVisits >= kMaxNodeVisits) return;
    ++instanceVisits;
    if (!t) {
        Log("Transformer not found in TransforerMap\n");
        return;
    }
    const QString shapeName = WrittenName(node, node->getName()) + QStringLiteral("_Shape");
    ResourceLibrary& resources = Resources();
    const daeElementRefArray& contents = node->getContents();
    for (size_t i = 0; i < contents.getCount(); ++i) {
        daeElement* e = contents[i];
        const daeInt type = e->typeID();
        if (type == domInstance_geometry::ID()) {
            auto* instance = static_cast<domInstance_geometry*>(e);
            Shape* shape = FindGeometryShape(instance);
            if (!shape) continue;
            // With skins every placement collides where its node is and
            // draws its own bound positions: a geometry placed again gets a
            // shape of its own.
            if (createSkins && !placedShapes.insert(shape).second) {
                // The insertion above failed, so an earlier instance has this shape already.
                // Without createSkins the test stops before inserting, and all placements of a
                // geometry share one shape.
                shape = CreateShape(ResolveAs<domGeometry>(instance->getUrl()));
                if (!shape) continue;
                placedShapes.insert(shape);
            }
            auto* object = new MatShape(false, false, shape);
            object->name = shapeName;
            if (instance->getBind_material()) BindMaterial(instance->getBind_material(), object);
            t->AddSceneObject(object);
            // Listed in the library as well as on the node, so that a refused load takes it back
            // through ListSizes.
            resources.matShapes.push_back(object);
        } else if (type == domInstance_controller::ID()) {
            auto* instance = static_cast<domInstance_controller*>(e);
            SkinController* skin = FindController(instance);
            if (!skin || skin->GetKind() != 7 || !skin->renderShape) continue;
            // A controller placed again (its node instanced more than once)
            // skins a shape of its own, bound to its own instance's joints:
            // it writes world positions, which two places cannot share.
            if (!placedShapes.insert(skin->renderShape).second) {
                // Goes back from the instance to the geometry under its skin to build a second
                // shape. If any link of that chain is missing, the instance is passed over and the
                // first placement stays as it is.
                auto* controller = ResolveAs<domController>(instance->getUrl());
                domSkin* skinElement = controller ? controller->getSkin() : nullptr;
                auto* geometry =
                    skinElement ? daeSafeCast<domGeometry>(Resolve(skinElement->getSource())) : nullptr;
                Shape* shape = geometry ? CreateShape(geometry) : nullptr;
                if (!shape) continue;
                skin = CreateSkinController(controller, skinElement, shape);
                gLibrary.AddController(skin);
                if (skin->GetKind() != 7 || !skin->renderShape) continue;
                placedShapes.insert(skin->renderShape);
            }
            auto* object = new MatShape(false, false, skin->renderShape);
            object->name = shapeName;
            if (instance->getBind_material()) BindMaterial(instance->getBind_material(), object);
            t->AddController(skin);
            t->AddSceneObject(object);
            resources.matShapes.push_back(object);
            BindJoints(instance, skin, t, visualScene);
        } else if (type == domInstance_node::ID()) {
            // Each instance is a copy of its own, built under this node.
            auto* target = ResolveAs<domNode>(static_cast<domInstance_node*>(e)->getUrl());
            // Looked up by the instance element, as AddChildNode stored it. Instances that were
            // not built, such as a node inside itself, give null, so this walk ends where the
            // first one did.
            if (Transformer3D* copy = target ? ChildNode(t, e) : nullptr)
                CreateNodeInstances(target, copy, depth + 1);
        } else if (type == domNode::ID()) {
            if (Transformer3D* child = ChildNode(t, e))
                CreateNodeInstances(static_cast<domNode*>(e), child, depth + 1);
        }
    }
}

// Reads the unit without the DOM and stops as soon as the answer is known. Gives metres per unit:
// 0.0254 for meter="0.0254", and 1.0 when the unit or its meter is absent. 0.0 means no usable
// answer: an unreadable file, another root element, or a value such as "abc" or "-1".
double ColladaLoader::ReadUnitMeter(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return 0.0;
    QXmlStreamReader xml(&file);
    // The unit stands in the asset, the root's first child, or nowhere.
    int depth = 0;
    bool inAsset = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const QStringRef name = xml.name();
            if (depth == 1 && name != QLatin1String("COLLADA")) return 0.0;
            if (depth == 2) {
                if (name != QLatin1String("asset")) return 1.0;
                inAsset = true;
            }
            if (inAsset && depth == 3 && name == QLatin1String("unit")) {
                const QStringRef meter = xml.attributes().value(QLatin1String("meter"));
                if (meter.isEmpty()) return 1.0;
                bool ok = false;
                const double m = meter.toDouble(&ok);
                return ok && std::isfinite(m) && m > 0.0 ? m : 0.0;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            // The asset ends without a unit. Returning here spares reading the libraries after it.
            // The depth is tested before it is lowered, so 2 is still the asset's own level.
            if (depth == 2 && inAsset) return 1.0;
            --depth;
        }
    }
    // Reached when the document ends, or breaks off with an error, before the asset has given an
    // answer.
    return 0.0;
}

} // namespace Sartorine
