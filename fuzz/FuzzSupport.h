// The shared harness of the fuzz targets, included once by each
// fuzz/<Name>Fuzz.cpp: the input's bytes as a file or a stream, a snapshot
// of the document to compare after a refused input, and the seed writer.
// The process set-up (a private temporary folder, the offscreen application,
// the C numeric locale, message and check seams that never block) is
// FuzzMain.cpp's.
//
// Each target defines LLVMFuzzerTestOneInput and VstFuzz::WriteSeeds (the
// build renames both per target); started with --write-seeds FOLDER it
// writes its seeds (through the program's own writers) and exits instead of
// fuzzing.
#pragma once

#include "avatar/ArticulatedBodyAnimation.h"
#include "core/DialogMessageBox.h"
#include "core/Element.h"
#include "core/Failure.h"
#include "core/FreeImageBitmap.h"
#include "core/RecordStream.h"
#include "core/Vector2.h"
#include "core/Vector3.h"
#include "core/Utility.h"
#include "document/Library.h"
#include "editor/SketchEditor.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PatternPhysicalProperty.h"
#include "sewing/MultiStitchProperty.h"
#include "sewing/SeamAllowanceProperty.h"
#include "sewing/SewingStyleProperty.h"
#include "sewing/StitchProperty.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>

#include <sys/mman.h>
#include <zlib.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

namespace VstFuzz {

// Each target's entry points under its own name: all targets are one
// executable (one link of the library instead of one per target), started
// under the target's name (a link named after it, see FuzzMain.cpp).
struct RegisteredTarget {
    const char* name;
    int (*testOneInput)(const uint8_t*, size_t);
    void (*writeSeeds)();
    void (*beforeFirstInput)();
};
// Called by each target's generated registration (fuzz/CMakeLists.txt).
struct Registration {
    explicit Registration(const RegisteredTarget& target);
};

// Written by each target: its seeds, one Seed call per file or record kind.
void WriteSeeds();
// Defined by a target whose inputs share a costly object (a main window):
// made here, before the first input, so that its making does not count
// against the first input's time limit.
[[gnu::weak]] void BeforeFirstInput();

namespace Detail {
inline QString& RunFolder()
{
    static QString folder;
    return folder;
}
inline QString& SeedFolder()
{
    static QString folder;
    return folder;
}
inline int& FailedChecks()
{
    static int count = 0;
    return count;
}
inline QString& LastMessage()
{
    static QString text;
    return text;
}
inline int& Messages()
{
    static int count = 0;
    return count;
}
} // namespace Detail

// Ends the run so the fuzzer reports the input that got here.
[[noreturn]] inline void Fail(const char* what)
{
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

inline void Require(bool condition, const char* what)
{
    if (!condition) Fail(what);
}

// What an accepted input put into the document is finite: the readers refuse
// a NaN or an infinity, so none reaches the solver or the drawing.
inline void RequireFinite(const float* values, size_t count, const char* what)
{
    Require(Sartorine::AllFinite(values, count), what);
}
inline void RequireFinite(std::initializer_list<float> values, const char* what)
{
    Require(Sartorine::AllFinite(values), what);
}
inline void RequireFinite(const Sartorine::Vector2* points, size_t count, const char* what)
{
    for (size_t i = 0; i < count; ++i) RequireFinite({points[i].x, points[i].y}, what);
}
inline void RequireFinite(const Sartorine::Vector3* points, size_t count, const char* what)
{
    for (size_t i = 0; i < count; ++i) RequireFinite({points[i].x, points[i].y, points[i].z}, what);
}
template <class Point> void RequireFinite(const std::vector<Point>& points, const char* what)
{
    RequireFinite(points.data(), points.size(), what);
}
inline void RequireFiniteShape(const Sartorine::Shape2D& shape, const char* what)
{
    RequireFinite(shape.matrix.m, 9, what);
    RequireFinite({shape.FoldStrength, shape.FoldAngleSine, shape.StrokeWidth}, what);
    RequireFinite(shape.StrokeColor, 4, what);
    for (const Sartorine::Point* p : shape.Points)
        if (p) RequireFinite(&p->position, 1, what);
    for (const Sartorine::Line* line : shape.Lines)
        if (line)
            for (const Sartorine::Point* c : line->controlPoints)
                if (c) RequireFinite(&c->position, 1, what);
}
inline void RequireFiniteMotion(const Sartorine::ArticulatedBodyAnimation& a, const char* what)
{
    RequireFinite({a.startTime, a.endTime}, what);
    for (const Sartorine::TransformerAnimation* r : a.records) {
        if (!r) continue;
        RequireFinite(&r->baseVector, 1, what);
        RequireFinite(r->baseMatrix.m, 16, what);
        for (const Sartorine::KeyPose& key : r->keys) {
            RequireFinite({key.time}, what);
            RequireFinite(key.matrix.m, 16, what);
        }
    }
}
inline void RequireFinitePattern(const Sartorine::Pattern& p, const char* what)
{
    RequireFinite(p.Mesh2D::positions, what);
    RequireFinite(p.Mesh2D::textureCoordinates, what);
    if (p.Mesh3D::vertices) RequireFinite(p.Mesh3D::vertices.get(), p.Mesh3D::vertexCount, what);
    RequireFinite(p.placement.m, 16, what);
    RequireFinite({p.particleDistance, p.renderingThickness}, what);
    RequireFiniteShape(p, what);
    for (const Sartorine::Shape2D* inner : p.innerShapes)
        if (inner) RequireFiniteShape(*inner, what);
}

// The run's private folder: the readers' temporary files go below it too.
inline const QString& Folder() { return Detail::RunFolder(); }

// Messages the readers showed so far, and the last one's text.
inline int MessagesShown() { return Detail::Messages(); }
inline const QString& LastMessage() { return Detail::LastMessage(); }
// Internal checks that failed so far (recorded, not fatal).
inline int FailedChecks() { return Detail::FailedChecks(); }

// Empties the private folder: the input files and whatever a reader left
// behind (extracted entries, inflated copies), so long runs do not fill it.
inline void ClearFolder()
{
    QDir folder(Folder());
    for (const QString& name : folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString path = folder.filePath(name);
        if (!QFile::remove(path)) QDir(path).removeRecursively();
    }
}

// Small files in the private folder, each holding its name forty times, for
// the seeds that archive them; returns their paths.
inline std::set<QString> WriteNamedFiles(std::initializer_list<const char*> names)
{
    std::set<QString> paths;
    for (const char* name : names) {
        const QString path = Folder() + "/" + name;
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(name).repeated(40));
        paths.insert(path);
    }
    return paths;
}

// Every entry below the folder that the filters take, by path, sorted.
inline QStringList EntriesBelow(const QString& folder, QDir::Filters filters)
{
    QStringList entries;
    QDirIterator it(folder, filters, QDirIterator::Subdirectories);
    while (it.hasNext()) entries << it.next();
    entries.sort();
    return entries;
}

// What the program's work folder holds (temporary copies, unpacked archives).
inline QStringList WorkFolderEntries()
{
    return QDir(Sartorine::GetWorkFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

inline void ClearWorkFolder()
{
    QDir folder(Sartorine::GetWorkFolder());
    for (const QString& name : WorkFolderEntries()) {
        const QString path = folder.filePath(name);
        if (!QFile::remove(path)) QDir(path).removeRecursively();
    }
}

// Ends one input: the store drops what nobody references and the private
// and work folders are emptied, so none grows over a long run (and the fuzzer's leak
// check, which runs whenever an input leaves more blocks than it found, stays
// rare).
inline void EndInput()
{
    Sartorine::gLibrary.DeleteUnreferencedElements();
    ClearFolder();
    ClearWorkFolder();
}

// The input as a file in the private folder; returns its path.
inline QString WriteInput(const QString& name, const uint8_t* data, size_t size)
{
    const QString path = Folder() + "/" + name;
    FILE* out = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!out) Fail("cannot write the input file");
    if (size && std::fwrite(data, 1, size, out) != size) Fail("cannot write the input file");
    std::fclose(out);
    return path;
}

// A read stream over the bytes on an in-memory regular file, so readers can
// weigh counts against its size as they do with a file on disk.
class InputStream {
public:
    InputStream(const uint8_t* data, size_t size)
    {
        const int fd = memfd_create("fuzz-input", MFD_CLOEXEC);
        if (fd < 0) Fail("memfd_create");
        if (size && write(fd, data, size) != static_cast<ssize_t>(size)) Fail("memfd write");
        lseek(fd, 0, SEEK_SET);
        file_ = fdopen(fd, "rb");
        if (!file_) Fail("fdopen");
    }
    ~InputStream() { std::fclose(file_); }
    InputStream(const InputStream&) = delete;
    InputStream& operator=(const InputStream&) = delete;
    FILE* get() const { return file_; }

private:
    FILE* file_ = nullptr;
};

// Takes leading fields off the input (the record version and the like);
// missing bytes read as zero.
struct Input {
    const uint8_t* data;
    size_t size;
    uint8_t TakeU8()
    {
        if (!size) return 0;
        --size;
        return *data++;
    }
    uint16_t TakeU16()
    {
        const uint16_t low = TakeU8();
        return static_cast<uint16_t>(low | (TakeU8() << 8));
    }
};

// The bytes a writer puts into a stream (empty when the writer fails).
inline std::string Written(const std::function<bool(FILE*)>& write)
{
    char* buffer = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&buffer, &size);
    const bool ok = write(out);
    std::fclose(out);
    std::string bytes(buffer, size);
    std::free(buffer);
    return ok ? bytes : std::string();
}

// A versioned record as the targets take it: the version (16 bits,
// little-endian), then the record.
inline std::string Versioned(unsigned version, const std::string& record)
{
    std::string bytes;
    bytes.push_back(char(version & 0xff));
    bytes.push_back(char((version >> 8) & 0xff));
    return bytes + record;
}

// Feeds a versioned record (see Versioned) to read, on a stream over its
// bytes; when read refuses it, state (the reader's object as its writer puts
// it, say) must be what it was before.
inline void CheckVersionedRecord(const uint8_t* data, size_t size,
                                 const std::function<bool(FILE*, unsigned)>& read,
                                 const std::function<std::string()>& state, const char* what)
{
    Input input{data, size};
    const unsigned version = input.TakeU16();
    InputStream stream(input.data, input.size);
    const std::string before = state();
    if (!read(stream.get(), version) && state() != before) Fail(what);
}

// One seed into the target's seed folder; an empty seed means its writer
// failed, which fails the build.
inline void Seed(const std::string& name, const std::string& bytes)
{
    if (bytes.empty()) {
        std::fprintf(stderr, "seed %s: the writer failed\n", name.c_str());
        std::exit(1);
    }
    QDir().mkpath(Detail::SeedFolder());
    FILE* out = std::fopen(QFile::encodeName(Detail::SeedFolder() + "/" + QString::fromStdString(name)).constData(), "wb");
    if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size()) {
        std::fprintf(stderr, "seed %s: cannot write\n", name.c_str());
        std::exit(1);
    }
    std::fclose(out);
}

// UTF-8 text as UTF-16 with its byte-order mark (for the text readers'
// seeds).
inline std::string Utf16WithMark(const std::string& utf8, bool littleEndian)
{
    std::string out = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
    for (const QChar c : QString::fromStdString(utf8)) {
        const char low = char(c.unicode() & 0xFF), high = char(c.unicode() >> 8);
        out += littleEndian ? std::string{low, high} : std::string{high, low};
    }
    return out;
}

// A settings store's text of a variant list nested `levels` deep, as the
// store writes one (a type of 9 and a count of 1 per level, an empty list
// inside), for the store targets' seeds.
inline std::string NestedStoreVariant(int levels)
{
    std::string text = "@Variant(";
    for (int i = 0; i < levels; ++i) text += "\\0\\0\\0\\t\\0\\0\\0\\x1";
    return text + "\\0\\0\\0\\t\\0\\0\\0\\0)";
}

// A whole file's bytes (for seeds a writer puts on disk).
inline std::string FileBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::string();
    const QByteArray bytes = f.readAll();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// The bytes gzip makes of a seed (older plain files may come packed).
inline std::string Gzipped(const std::string& bytes)
{
    const QString path = Folder() + "/seed.gz";
    gzFile gz = gzopen(QFile::encodeName(path).constData(), "wb");
    gzwrite(gz, bytes.data(), static_cast<unsigned>(bytes.size()));
    gzclose(gz);
    return FileBytes(path);
}

// What a refused input must leave as it was: every live element and the
// lengths of the store's lists, plus a digest the target adds for what it
// reads into.
struct DocumentSnapshot {
    std::vector<unsigned> elements;
    std::vector<size_t> lists;
    std::string extra;
    bool operator==(const DocumentSnapshot& other) const
    {
        return elements == other.elements && lists == other.lists && extra == other.extra;
    }
};

// The store lists what it makes and deletes what nobody references now and
// then; the snapshot does that first, so that only what a reader kept counts.
inline DocumentSnapshot TakeSnapshot(const std::string& extra = std::string())
{
    using Sartorine::gLibrary;
    gLibrary.DeleteUnreferencedElements();
    DocumentSnapshot s;
    for (const auto& entry : Sartorine::ElementIdMap()) s.elements.push_back(entry.first);
    s.lists = {gLibrary.fabricLibrary.size(),
               gLibrary.fabricList.size(),
               gLibrary.materials.size(),
               gLibrary.textures.size(),
               gLibrary.images.size(),
               gLibrary.sewingStyles ? gLibrary.sewingStyles->size() : 0,
               gLibrary.sewingStyleList.size(),
               gLibrary.extraEntries.size(),
               gLibrary.sketchEditors.size(),
               gLibrary.patterns.size(),
               gLibrary.pans.size(),
               gLibrary.arrangements.size(),
               gLibrary.stitchPresets.size(),
               gLibrary.multiStitchPresets.size(),
               gLibrary.seamAllowancePresets.size(),
               gLibrary.physicalPropertyPresets.size(),
               gLibrary.root.children.size(),
               static_cast<size_t>(reinterpret_cast<uintptr_t>(gLibrary.currentSketchEditor))};
    s.extra = extra;
    return s;
}

inline void RequireUnchanged(const DocumentSnapshot& before, const std::string& extra = std::string())
{
    const DocumentSnapshot after = TakeSnapshot(extra);
    if (after == before) return;
    if (after.elements != before.elements) {
        std::fprintf(stderr, "live elements: %zu before, %zu after\n", before.elements.size(),
                     after.elements.size());
        for (unsigned id : after.elements)
            if (!std::binary_search(before.elements.begin(), before.elements.end(), id))
                std::fprintf(stderr, "  new element %u of kind %d\n", id,
                             Sartorine::ElementIdMap().at(id)->GetKind());
    }
    for (size_t i = 0; i < before.lists.size(); ++i)
        if (after.lists[i] != before.lists[i])
            std::fprintf(stderr, "store list %zu: %zu before, %zu after\n", i, before.lists[i],
                         after.lists[i]);
    Fail("a refused input changed the document");
}

// A property's record as its writer gives it: what a refusal must leave.
template <typename Property>
std::string RecordState(const Property& property)
{
    return Written([&](FILE* f) { return property.Write(f); });
}

// One input to a property record reader that takes the texture folder
// (Read(file, folder, version)): a refused record leaves the property as it was.
template <typename Property>
int FeedPropertyRecord(const uint8_t* data, size_t size)
{
    {
        Property property;
        CheckVersionedRecord(
            data, size,
            [&](FILE* f, unsigned version) { return property.Read(f, Folder() + "/", version); },
            [&] { return RecordState(property); }, "a refused record changed the property");
    }
    EndInput();
    return 0;
}

// One input to a side-file loader that replaces a list of the store (with
// the list of what the store still holds): a refused file leaves both lists
// and the document as they were; an accepted one is undone by reset.
template <typename List, typename Load, typename Reset>
void FeedListFile(const QString& name, const uint8_t* data, size_t size, const List& list,
                  const List& held, Load load, Reset reset, const char* refused)
{
    const QString path = WriteInput(name, data, size);
    const auto before = list.elements;
    const auto heldBefore = held.elements;
    const DocumentSnapshot document = TakeSnapshot();
    if (!load(path)) {
        Require(list.elements == before && held.elements == heldBefore, refused);
        RequireUnchanged(document);
    } else {
        reset();
    }
    EndInput();
}

} // namespace VstFuzz
