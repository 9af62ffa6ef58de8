#include "models/StlLoader.h"

#include "core/Failure.h"
#include "core/STProgressManager.h"
#include "core/StoreHooks.h"
#include "models/ModelText.h"
#include "models/ObjLoader.h"

#include <QFile>

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <atomic>
#include <exception>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace Sartorine {

namespace {

using namespace ModelText;

const char kBinaryMessage[] = "Error code : W14004 - Failed to Load - Binary STL is not supported.";
const char kBadStlNumberMessage[] =
    "Failed to load the STL file: Invalid number. Please check out the STL file.";
const char kNotStlMessage[] =
    "Failed to load the STL file: It is not an STL file: it does not begin with \"solid\", and "
    "its size does not fit the facet count of a binary STL. Please check out the STL file.";
const char kNoFacetMessage[] =
    "Failed to load the STL file: No facet data. Please check out the STL file.";

constexpr qint64 kBinaryHeader = 84;
constexpr qint64 kBinaryFacet = 50;

// A binary STL holds an 80-byte header, a facet count and 50 bytes per
// facet; whatever the header says, its size tells it.
bool IsBinaryStl(const char* begin, qint64 size)
{
    if (size < kBinaryHeader) return false;
    const auto* c = reinterpret_cast<const unsigned char*>(begin + 80);
    const qint64 count = qint64(c[0]) | qint64(c[1]) << 8 | qint64(c[2]) << 16 | qint64(c[3]) << 24;
    return size == kBinaryHeader + kBinaryFacet * count;
}

// ASCII STL begins with "solid" (blanks before it are let pass).
bool BeginsAsAsciiStl(const char* p, const char* end)
{
    while (p < end && (IsBlank(*p) || IsLineEnd(*p))) ++p;
    return end - p >= 5 && std::memcmp(p, "solid", 5) == 0;
}

enum class Statement { End, Vertex, Normal, EndLoop, Unknown, Binary };

bool IsSpace(char c) { return IsBlank(c) || IsLineEnd(c); }
bool IsTextByte(char c) { return c != 0 && (static_cast<unsigned char>(c) & 0x80) == 0; }

struct StlScan {
    const char* p;
    const char* end;

    // Compares the rest of a word after its first letter, consuming what it
    // compared (the first mismatch included).
    bool Rest(const char* rest)
    {
        for (; *rest; ++rest) {
            if (p >= end) return false;
            if (*p != *rest) {
                // A byte that is no text stays for the binary check.
                if (IsTextByte(*p)) ++p;
                return false;
            }
            ++p;
        }
        return true;
    }

    Statement Next()
    {
        while (p < end && IsSpace(*p)) ++p;
        while (p < end) {
            const char c = *p;
            if (!IsTextByte(c)) return Statement::Binary;
            ++p;
            if (c == 'v') return Rest("ertex") ? Statement::Vertex : Statement::Unknown;
            if (c == 'n') return Rest("ormal") ? Statement::Normal : Statement::Unknown;
            if (c == 'e') return Rest("ndloop") ? Statement::EndLoop : Statement::Unknown;
            if (c == 'f') {
                if (!Rest("acet")) {
                    // The word is looked for again in what follows.
                    const char* found = std::search(p - 1, end, "facet", "facet" + 5);
                    if (found == end) {
                        p = end;
                        return Statement::End;
                    }
                    p = found + 5;
                }
                while (p < end && IsSpace(*p)) ++p;
                continue;
            }
            // Other words ("solid", "outer", "loop", "endfacet") pass letter
            // by letter; they are passed here, not one statement each.
            if (IsLetter(c)) {
                while (p < end && IsLetter(*p) && *p != 'v' && *p != 'n' && *p != 'e' && *p != 'f')
                    ++p;
                while (p < end && IsSpace(*p)) ++p;
                continue;
            }
            // Digits and punctuation are passed over; the end of the file
            // here is a normal end.
            if (p < end && !IsTextByte(*p)) return Statement::Binary;
        }
        return Statement::End;
    }

    bool Numbers(float* values)
    {
        for (int i = 0; i < 3; ++i) {
            while (p < end && IsSpace(*p)) ++p;
            const char* next = ParseFloat(p, end, values[i]);
            if (!next) return false;
            p = next;
        }
        return true;
    }
};

// The weld table: open addressing over the float bits of each position,
// +0 and -0 as one key (NaN never gets here); indices in the order of first
// appearance.
class WeldTable {
public:
    explicit WeldTable(size_t expected)
    {
        size_t size = 64;
        while (size < expected * 2) size *= 2;
        Resize(size);
    }

    // The index of the position, and whether it is new.
    std::pair<uint32_t, bool> Insert(const Vector3& v)
    {
        Key k;
        const float f[3] = {v.x + 0.0f, v.y + 0.0f, v.z + 0.0f};
        std::memcpy(k.bits, f, sizeof k.bits);
        for (size_t at = Hash(k) & mask_;; at = (at + 1) & mask_) {
            const uint32_t slot = slots_[at];
            if (slot == kEmpty) {
                const auto index = static_cast<uint32_t>(keys_.size());
                slots_[at] = index;
                keys_.push_back(k);
                if (keys_.size() * 2 > slots_.size()) Resize(slots_.size() * 2);
                return {index, true};
            }
            if (keys_[slot] == k) return {slot, false};
        }
    }

private:
    static constexpr uint32_t kEmpty = 0xFFFFFFFFu;
    struct Key {
        uint32_t bits[3];
        bool operator==(const Key& o) const
        {
            return bits[0] == o.bits[0] && bits[1] == o.bits[1] && bits[2] == o.bits[2];
        }
    };
    static size_t Hash(const Key& k)
    {
        uint64_t h = (uint64_t(k.bits[0]) * 0x9E3779B97F4A7C15ull) ^
                     (uint64_t(k.bits[1]) * 0xC2B2AE3D27D4EB4Full) ^
                     (uint64_t(k.bits[2]) * 0x165667B19E3779F9ull);
        return static_cast<size_t>(h ^ (h >> 32));
    }
    void Resize(size_t size)
    {
        slots_.assign(size, kEmpty);
        mask_ = size - 1;
        for (uint32_t i = 0; i < keys_.size(); ++i) {
            size_t at = Hash(keys_[i]) & mask_;
            while (slots_[at] != kEmpty) at = (at + 1) & mask_;
            slots_[at] = i;
        }
    }

    std::vector<uint32_t> slots_;
    std::vector<Key> keys_;
    size_t mask_ = 0;
};

// What one stretch of the text holds, read from a statement's start to the
// first statement at or past its limit.
struct StlStretch {
    enum class Stop { Limit, Misaligned, End, Binary, BadNumber };
    Stop stop = Stop::End;
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    // The stretch's vertex count at each "endloop".
    std::vector<uint32_t> loopEnds;
};

// The scan's state between two statements is its position alone, so a
// stretch read from a statement's start gives what the whole read gives
// there. A stretch whose last statement runs past the next one's start
// (`Misaligned`) leaves the next stretch unknown.
StlStretch ReadStlStretch(const char* from, const char* limit, const char* end, size_t expected)
{
    StlStretch out;
    out.vertices.reserve(expected * 3);
    out.normals.reserve(expected);
    out.loopEnds.reserve(expected);
    StlScan s{from, end};
    for (;;) {
        while (s.p < end && IsSpace(*s.p)) ++s.p;
        if (limit != end && s.p >= limit) {
            out.stop = s.p == limit ? StlStretch::Stop::Limit : StlStretch::Stop::Misaligned;
            return out;
        }
        const Statement statement = s.Next();
        if (statement == Statement::End) return out;
        if (statement == Statement::Binary) {
            out.stop = StlStretch::Stop::Binary;
            return out;
        }
        if (statement == Statement::EndLoop) {
            out.loopEnds.push_back(static_cast<uint32_t>(out.vertices.size()));
            continue;
        }
        if (statement != Statement::Vertex && statement != Statement::Normal) continue;
        float in[3];
        if (!s.Numbers(in)) {
            out.stop = StlStretch::Stop::Binary;
            return out;
        }
        const Vector3 v(in[0], in[1], in[2]);
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
            out.stop = StlStretch::Stop::BadNumber;
            return out;
        }
        (statement == Statement::Normal ? out.normals : out.vertices).push_back(v);
    }
}

// Stretch starts after the first: the first line beginning with "facet" at
// or after each even share of the text; none when the text has too few.
std::vector<const char*> StlStretchStarts(const char* begin, const char* end, int parts)
{
    std::vector<const char*> starts;
    const qint64 size = end - begin;
    for (int k = 1; k < parts; ++k) {
        const char* p = begin + size * k / parts;
        if (!starts.empty() && p <= starts.back()) p = starts.back() + 1;
        const char* found = nullptr;
        while (p < end) {
            p = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
            if (!p) break;
            const char* q = p + 1;
            while (q < end && IsBlank(*q)) ++q;
            if (end - q >= 5 && std::memcmp(q, "facet", 5) == 0) {
                found = q;
                break;
            }
            p = q;
        }
        if (!found) break;
        starts.push_back(found);
    }
    return starts;
}

// Stretches worth a thread of their own.
constexpr qint64 kStlBytesPerStretch = 512 * 1024;

enum class StlStretchRead { Read, Unknown, Binary, BadNumber };

// The text read in stretches on the OpenMP team (the threads the open's
// other loops use, no threads of its own beside them) and joined in file
// order: the weld, the corners and the facets as one read gives them.
// Threads take the stretches in file order; the first thread joins each
// once it is read and, while the next is still being read, reads one that
// nobody took, so a team of any size (one inside another parallel region)
// reads them all. `Unknown` when a stretch's start is no statement start of
// the whole read (or there is only one stretch): the caller reads the text
// whole.
StlStretchRead ReadStlInStretches(const char* begin, const char* end, int parts,
                                  StlFileContent& content)
{
    const std::vector<const char*> starts = StlStretchStarts(begin, end, parts);
    if (starts.empty()) return StlStretchRead::Unknown;
    const size_t count = starts.size() + 1;
    std::vector<StlStretch> stretches(count);
    std::vector<std::exception_ptr> failures(count);
    std::unique_ptr<std::atomic<bool>[]> ready(new std::atomic<bool>[count]);
    for (size_t i = 0; i < count; ++i) ready[i].store(false, std::memory_order_relaxed);
    std::atomic<size_t> untaken{0};
    // Exceptions do not leave an OpenMP region: each is kept for the join.
    auto read = [&](size_t i) {
        const char* from = i == 0 ? begin : starts[i - 1];
        const char* limit = i + 1 < count ? starts[i] : end;
        try {
            stretches[i] =
                ReadStlStretch(from, limit, end, static_cast<size_t>(limit - from) / 250);
        } catch (...) {
            failures[i] = std::current_exception();
        }
        ready[i].store(true, std::memory_order_release);
    };

    StlFacetGroup& group = content.mesh.groups.back();
    std::exception_ptr failure;
    StlStretchRead outcome = StlStretchRead::Read;
    auto join = [&](WeldTable& weld, uint32_t& open, size_t i) {
        const StlStretch& t = stretches[i];
        for (const Vector3& v : t.vertices) {
            const auto found = weld.Insert(v);
            if (found.second) content.mesh.positions.push_back(v);
            group.corners.push_back(found.first);
        }
        content.normals.insert(content.normals.end(), t.normals.begin(), t.normals.end());
        uint32_t last = 0;
        for (uint32_t e : t.loopEnds) {
            group.polygonSizes.push_back(open + e - last);
            open = 0;
            last = e;
        }
        open += static_cast<uint32_t>(t.vertices.size()) - last;
        switch (t.stop) {
        case StlStretch::Stop::Limit: return true;
        case StlStretch::Stop::End: break;
        case StlStretch::Stop::Binary: outcome = StlStretchRead::Binary; break;
        case StlStretch::Stop::BadNumber: outcome = StlStretchRead::BadNumber; break;
        case StlStretch::Stop::Misaligned: outcome = StlStretchRead::Unknown; break;
        }
        return false;
    };
    auto joinAll = [&]() {
        try {
            const size_t facets = static_cast<size_t>(end - begin) / 250;
            WeldTable weld(facets / 2);
            content.mesh.positions.reserve(facets / 2);
            content.normals.reserve(facets);
            group.corners.reserve(facets * 3);
            group.polygonSizes.reserve(facets);
            uint32_t open = 0; // corners since the last "endloop"
            for (size_t i = 0; i < count;) {
                if (!ready[i].load(std::memory_order_acquire)) {
                    const size_t k = untaken.fetch_add(1);
                    if (k < count) {
                        read(k);
                        continue;
                    }
                    while (!ready[i].load(std::memory_order_acquire)) std::this_thread::yield();
                }
                if (failures[i]) {
                    failure = failures[i];
                    break;
                }
                if (!join(weld, open, i++)) break;
            }
        } catch (...) {
            failure = std::current_exception();
        }
        // What nobody took yet stays unread after a stop.
        untaken.store(count);
    };
    const int team =
        static_cast<int>(std::min<size_t>(count, size_t(std::max(1, omp_get_max_threads()))));
#pragma omp parallel num_threads(team)
    {
        if (omp_get_thread_num() == 0) {
            joinAll();
        } else {
            for (size_t k = untaken.fetch_add(1); k < count; k = untaken.fetch_add(1)) read(k);
        }
    }
    if (failure) std::rethrow_exception(failure);
    return outcome;
}

// The text read whole on this thread, with progress.
StlStretchRead ReadStlWhole(const char* begin, const char* end, StlFileContent& content,
                            STProgressManager* progress)
{
    // A facet takes about 250 bytes and brings about half a new position.
    const qint64 size = end - begin;
    const size_t facets = static_cast<size_t>(size / 250);
    StlFacetGroup& group = content.mesh.groups.back();
    WeldTable weld(facets / 2);
    content.mesh.positions.reserve(facets / 2);
    content.normals.reserve(facets);
    group.corners.reserve(facets * 3);
    group.polygonSizes.reserve(facets);
    StlScan s{begin, end};
    uint32_t corners = 0;
    unsigned statements = 0;
    int shown = 1;
    for (;;) {
        const char* at = s.p;
        const Statement statement = s.Next();
        ++statements;
        if (statement == Statement::End) return StlStretchRead::Read;
        if (statement == Statement::Binary) return StlStretchRead::Binary;
        if (statement != Statement::Vertex && statement != Statement::Normal) {
            if (statement == Statement::EndLoop) {
                group.polygonSizes.push_back(corners);
                corners = 0;
                if (progress && statements % 100 == 0 && size > 0) {
                    const int percent = static_cast<int>(double(at - begin) / double(size) * 80);
                    if (percent != shown)
                        progress->SetProgressText(QStringLiteral("Loading STL"), shown = percent);
                }
            }
            continue;
        }
        float in[3];
        if (!s.Numbers(in)) return StlStretchRead::Binary;
        const Vector3 v(in[0], in[1], in[2]);
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
            return StlStretchRead::BadNumber;
        if (statement == Statement::Normal) {
            content.normals.push_back(v);
            continue;
        }
        const auto found = weld.Insert(v);
        if (found.second) content.mesh.positions.push_back(v);
        group.corners.push_back(found.first);
        ++corners;
    }
}

} // namespace

bool StlLoader::IsStlFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = file.read(kBinaryHeader);
    if (IsBinaryStl(head.constData(), file.size())) return true;
    const Utf16Order order = Utf16OrderOf(head);
    const QByteArray text = order == Utf16Order::None ? head : Utf16Text(head, order).toUtf8();
    const int mark = text.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    return BeginsAsAsciiStl(text.constData() + mark, text.constData() + text.size());
}

StlFileContent StlLoader::ReadFile(const QString& path) { return ReadFile(path, 0); }

StlFileContent StlLoader::ReadFile(const QString& path, int threads)
{
    StlFileContent content;
    content.path = path;
    FileText bytes;
    if (!bytes.Open(path, false)) {
        ShowMessageBox(QStringLiteral("Faild file open"));
        return content;
    }
    STProgressManager* progress = StoreProgress();
    if (progress) progress->SetProgressText(QStringLiteral("Loading STL"), 1);
    content.mesh.groups.emplace_back();
    StlFacetGroup& group = content.mesh.groups.back();
    auto refuse = [&content](const char* text, int kind) {
        ShowMessageBoxOfKind(QString::fromLatin1(text), kind);
        content.refused = true;
        return std::move(content);
    };
    // Told apart by content: a binary file's header may begin with "solid"
    // or any other text.
    if (IsBinaryStl(bytes.begin(), bytes.size())) return refuse(kBinaryMessage, 8);
    bytes.DecodeByMark();
    if (!BeginsAsAsciiStl(bytes.begin(), bytes.end())) return refuse(kNotStlMessage, 2);

    if (threads <= 0) {
        // The team the user's thread setting and the cores allowed give.
        const auto cores = static_cast<qint64>(std::max(1, omp_get_max_threads()));
        threads =
            static_cast<int>(std::min<qint64>({cores, 8, bytes.size() / kStlBytesPerStretch}));
    }
    StlStretchRead result = threads > 1
                                ? ReadStlInStretches(bytes.begin(), bytes.end(), threads, content)
                                : StlStretchRead::Unknown;
    if (result == StlStretchRead::Unknown) {
        content.mesh.positions.clear();
        content.normals.clear();
        group.corners.clear();
        group.polygonSizes.clear();
        result = ReadStlWhole(bytes.begin(), bytes.end(), content, progress);
    }
    if (result == StlStretchRead::Binary) return refuse(kBinaryMessage, 8);
    if (result == StlStretchRead::BadNumber) return refuse(kBadStlNumberMessage, 2);
    // Corners after the last "endloop" belong to no face.
    size_t closed = 0;
    for (uint32_t n : group.polygonSizes) closed += n;
    group.corners.resize(std::min(closed, group.corners.size()));
    if (closed == 0) return refuse(kNoFacetMessage, 2);
    content.success = true;
    return content;
}

double StlFileContent::Extent() const
{
    if (mesh.positions.empty()) return 0.0;
    Vector3 low = mesh.positions.front(), high = low;
    for (const Vector3& v : mesh.positions) {
        low = Vector3(std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z));
        high = Vector3(std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z));
    }
    return double(std::max({high.x - low.x, high.y - low.y, high.z - low.z}));
}

StlLoader::StlLoader(const QString& path, float scale, bool guessUnit, int xSource, int ySource,
                     int zSource, bool negateX, bool negateY, bool negateZ)
    : StlLoader(ReadFile(path), scale, guessUnit, xSource, ySource, zSource, negateX, negateY,
                negateZ)
{
}

StlLoader::StlLoader(StlFileContent content, float scale, bool guessUnit, int xSource,
                     int ySource, int zSource, bool negateX, bool negateY, bool negateZ)
{
    refused = content.refused;
    if (!content.success) return;
    mesh = std::move(content.mesh);
    normals = std::move(content.normals);
    StlFacetGroup& group = mesh.groups.back();
    STProgressManager* progress = StoreProgress();
    const int sx = std::clamp(xSource, 0, 2), sy = std::clamp(ySource, 0, 2),
              sz = std::clamp(zSource, 0, 2);
    const float sign[3] = {negateX ? -1.0f : 1.0f, negateY ? -1.0f : 1.0f, negateZ ? -1.0f : 1.0f};
    const float factor = guessUnit ? 1.0f : scale;
    auto mapped = [&](const Vector3& v, float f) {
        const float in[3] = {v.x, v.y, v.z};
        return Vector3(sign[0] * in[sx] * f, sign[1] * in[sy] * f, sign[2] * in[sz] * f);
    };
    for (Vector3& n : normals) n = mapped(n, 1.0f);
    for (Vector3& v : mesh.positions) {
        v = mapped(v, factor);
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
            ShowMessageBoxOfKind(QString::fromLatin1(kBadStlNumberMessage), 2);
            refused = true;
            return;
        }
    }
    // The positions were welded as written; a scale can make two of them
    // one float, and the weld is on the scaled positions. The first of each
    // keeps its place, so the order of first appearance stays.
    if (factor != 1.0f) {
        WeldTable weld(mesh.positions.size());
        std::vector<uint32_t> index(mesh.positions.size());
        size_t kept = 0;
        for (size_t i = 0; i < mesh.positions.size(); ++i) {
            const auto found = weld.Insert(mesh.positions[i]);
            index[i] = found.first;
            if (found.second) mesh.positions[kept++] = mesh.positions[i];
        }
        if (kept != mesh.positions.size()) {
            mesh.positions.resize(kept);
            for (uint32_t& c : group.corners) c = index[c];
        }
    }
    if (guessUnit && !mesh.positions.empty()) {
        Vector3 low = mesh.positions.front(), high = low;
        for (const Vector3& v : mesh.positions) {
            low = Vector3(std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z));
            high = Vector3(std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z));
        }
        const float unit = ObjLoader::GuessedUnitFactor(
            std::max({high.x - low.x, high.y - low.y, high.z - low.z}));
        if (unit != 1.0f)
            for (Vector3& v : mesh.positions) v = Vector3(v.x * unit, v.y * unit, v.z * unit);
        // A guessed unit can carry positions far from the origin past the
        // float range.
        for (const Vector3& v : mesh.positions)
            if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
                ShowMessageBoxOfKind(QString::fromLatin1(kBadStlNumberMessage), 2);
                refused = true;
                return;
            }
    }
    if (progress) progress->SetProgressText(QStringLiteral("Loading STL"), 80);
    if (ObjLoader::Mirrors(xSource, ySource, zSource, negateX, negateY, negateZ)) {
        size_t b = 0;
        for (uint32_t n : group.polygonSizes) {
            if (b + n > group.corners.size()) break;
            std::reverse(group.corners.begin() + std::ptrdiff_t(b),
                         group.corners.begin() + std::ptrdiff_t(b + n));
            b += n;
        }
    }
    if (progress) progress->SetProgressText(QStringLiteral("Loading STL"), 85);
    success = true;
}

} // namespace Sartorine
