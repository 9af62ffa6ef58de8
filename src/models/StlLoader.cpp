#include "models/StlLoader.h"

#include "core/Failure.h"
#include "core/STProgressManager.h"
#include "core/StoreHooks.h"
#include "models/ModelText.h"
#include "models/ObjLoader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace Sartorine {

namespace {

using namespace ModelText;

const char kBinaryMessage[] = "Error code : W14004 - Failed to Load - Binary STL is not supported.";
const char kBadNumberMessage[] = "Failed to load the STL file: Invalid number. Please check out the STL file.";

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
            if (IsLetter(c)) return Statement::Unknown;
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

// +0 and -0 are one key; NaN never gets here.
struct PositionKey {
    uint32_t bits[3];
    bool operator==(const PositionKey& o) const { return std::memcmp(bits, o.bits, sizeof bits) == 0; }
};
struct PositionHash {
    size_t operator()(const PositionKey& k) const
    {
        uint64_t h = 1469598103934665603ull;
        for (uint32_t b : k.bits) h = (h ^ b) * 1099511628211ull;
        return static_cast<size_t>(h ^ (h >> 29));
    }
};
PositionKey KeyOf(const Vector3& v)
{
    PositionKey k;
    const float f[3] = {v.x + 0.0f, v.y + 0.0f, v.z + 0.0f};
    std::memcpy(k.bits, f, sizeof k.bits);
    return k;
}

} // namespace

StlLoader::StlLoader(const QString& path, float scale, bool keepUnscaled, int xSource, int ySource,
                     int zSource, bool negateX, bool negateY, bool negateZ)
{
    QByteArray bytes;
    if (!ReadWholeFile(path, bytes)) {
        ShowMessageBox(QStringLiteral("Faild file open"));
        return;
    }
    STProgressManager* progress = StoreProgress();
    int shown = 1;
    if (progress) progress->SetProgressText(QStringLiteral("Loading STL"), shown);
    mesh.groups.emplace_back();
    StlFacetGroup& group = mesh.groups.back();
    const int sx = std::clamp(xSource, 0, 2), sy = std::clamp(ySource, 0, 2), sz = std::clamp(zSource, 0, 2);
    const float sign[3] = {negateX ? -1.0f : 1.0f, negateY ? -1.0f : 1.0f, negateZ ? -1.0f : 1.0f};
    const float factor = keepUnscaled ? 1.0f : scale;
    auto mapped = [&](const float* in, float f) {
        return Vector3(sign[0] * in[sx] * f, sign[1] * in[sy] * f, sign[2] * in[sz] * f);
    };
    auto refuse = [this](const char* text, int kind) {
        ShowMessageBoxOfKind(QString::fromLatin1(text), kind);
        refused = true;
    };

    std::unordered_map<PositionKey, uint32_t, PositionHash> weld;
    StlScan s{bytes.constData(), bytes.constData() + bytes.size()};
    uint32_t corners = 0;
    unsigned statements = 0;
    for (;;) {
        const char* at = s.p;
        const Statement statement = s.Next();
        ++statements;
        if (statement == Statement::End) break;
        if (statement == Statement::Binary) {
            refuse(kBinaryMessage, 8);
            return;
        }
        if (statement != Statement::Vertex && statement != Statement::Normal) {
            if (statement == Statement::EndLoop) {
                group.polygonSizes.push_back(corners);
                corners = 0;
                if (progress && statements % 100 == 0 && !bytes.isEmpty()) {
                    const int percent = static_cast<int>(double(at - bytes.constData()) / double(bytes.size()) * 80);
                    if (percent != shown) progress->SetProgressText(QStringLiteral("Loading STL"), shown = percent);
                }
            }
            continue;
        }
        float in[3];
        if (!s.Numbers(in)) {
            refuse(kBinaryMessage, 8);
            return;
        }
        const Vector3 v = mapped(in, statement == Statement::Vertex ? factor : 1.0f);
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
            {
            refuse(kBadNumberMessage, 2);
            return;
        }
        if (statement == Statement::Normal) {
            normals.push_back(v);
            continue;
        }
        const auto found = weld.try_emplace(KeyOf(v), static_cast<uint32_t>(mesh.positions.size()));
        if (found.second) mesh.positions.push_back(v);
        group.corners.push_back(found.first->second);
        ++corners;
    }
    // Corners after the last "endloop" belong to no face.
    size_t closed = 0;
    for (uint32_t n : group.polygonSizes) closed += n;
    group.corners.resize(std::min(closed, group.corners.size()));
    if (progress) progress->SetProgressText(QStringLiteral("Loading STL"), 80);
    if (ObjLoader::Mirrors(xSource, ySource, zSource, negateX, negateY, negateZ)) {
        size_t b = 0;
        for (uint32_t n : group.polygonSizes) {
            if (b + n > group.corners.size()) break;
            std::reverse(group.corners.begin() + std::ptrdiff_t(b), group.corners.begin() + std::ptrdiff_t(b + n));
            b += n;
        }
    }
    if (progress) progress->SetProgressText(QStringLiteral("Loading STL"), 85);
    success = true;
}

} // namespace Sartorine
