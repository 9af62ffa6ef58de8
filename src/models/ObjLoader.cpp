/*
 * Reads OBJ text in one forward pass into shared position, normal and texture coordinate arrays
 * and, per group, flat lists with one index per face corner. After the pass it checks the lists,
 * applies a guessed unit, links groups to materials by name and reverses the faces when the axis
 * mapping mirrors the model. The success flag is set after the checks, so an early return can
 * leave the arrays partly filled. Triangulation is a separate, later step that rewrites each
 * group's lists and needs the positions the constructor stored.
 */
#include "models/ObjLoader.h"

#include "core/EarClipping.h"
#include "core/Failure.h"
#include "core/STProgressManager.h"
#include "core/StoreHooks.h"
#include "models/ModelText.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Sartorine {

namespace {

using namespace ModelText;

const char kEmptyMessage[] =
    "Failed to load the OBJ file: Empty object data. Please check out the OBJ file.";
const char kNoPositionMessage[] =
    "Failed to load the OBJ file: No position data. Please check out the OBJ file.";
const char kTexCoordWarning[] = "Warning: Mismatched position and texcoord indices. Some texture "
                                "images might not be loaded properly.";
const char kBadIndexMessage[] =
    "Failed to load the OBJ file: Invalid face index. Please check out the OBJ file.";
const char kBadObjNumberMessage[] =
    "Failed to load the OBJ file: Invalid number. Please check out the OBJ file.";
constexpr int kMessageKind = 2;

// Reports progress only when the shown percentage changes.
class LoadProgress {
public:
    LoadProgress(const char* text, qint64 size) : text_(QString::fromLatin1(text)), size_(size) {}
    void Set(int percent)
    {
        // The shown value starts at -1, so a first call with 0 is still reported.
        if (percent == shown_) return;
        shown_ = percent;
        if (STProgressManager* progress = StoreProgress())
            progress->SetProgressText(text_, percent);
    }
    void SetAt(qint64 position, int scale)
    {
        // An empty file would divide by zero. With a scale of 80, byte 500 of 1000 shows as 40
        // percent.
        if (size_ > 0)
            Set(static_cast<int>(static_cast<double>(position) / static_cast<double>(size_) *
                                 scale));
    }

private:
    QString text_;
    qint64 size_;
    int shown_ = -1;
};

// A cursor over the text: p moves forward only and stops at end, which is not itself readable.
struct ObjScan {
    const char* p;
    const char* end;

    void SkipLine()
    {
        while (p < end && !IsLineEnd(*p)) ++p;
    }
    void SkipLineEnds()
    {
        while (p < end && IsLineEnd(*p)) ++p;
    }
    // Up to count numbers of the line, as "%f %f %f" would read them.
    void Numbers(float* values, int count)
    {
        // Line ends are not blanks, so a short line never borrows numbers from the next one.
        // Reading stops at the first missing number, and the entries after it keep what the caller
        // put there.
        for (int i = 0; i < count; ++i) {
            while (p < end && IsBlank(*p)) ++p;
            const char* next = ParseFloat(p, end, values[i]);
            if (!next) return;
            p = next;
        }
    }
    // The token reader: the first character after the keyword is kept even
    // when it is a blank, then the token runs to the next blank (kept) or to
    // the line end (consumed). Gives whether the line ended.
    bool Token(const char*& b, const char*& e)
    {
        // After "f", the text " 1/2 3" gives the tokens " 1/2 " and "3". A line end right here
        // gives an empty token and true.
        b = e = p;
        if (p >= end) return true;
        if (IsLineEnd(*p)) {
            SkipLineEnds();
            return true;
        }
        // The first character is taken untested, so the blank after a keyword becomes part of the
        // first token. RoleFromGroupName relies on that blank.
        ++p;
        while (p < end && !IsBlank(*p) && !IsLineEnd(*p)) ++p;
        if (p < end && IsBlank(*p)) {
            e = ++p;
            return false;
        }
        // The end is noted before the line ends are passed, so the token holds none of them. When
        // true is returned the cursor already stands on the next line with text, and a further
        // SkipLine would lose that line.
        e = p;
        SkipLineEnds();
        return true;
    }
    void RestOfLine(const char*& b, const char*& e)
    {
        b = p;
        SkipLine();
        e = p;
        Trim(b, e);
    }
};

// One corner as the four "sscanf" forms take it, in their order.
struct Corner {
    // Numbers as the file writes them, 1-based or negative; ToIndex turns them into array indices.
    // The flags tell which of the optional parts were present.
    long long position = 0, texCoord = 0, normal = 0;
    bool hasTexCoord = false, hasNormal = false;
};

// Tries the longest form first and falls back, each time from just after the position. "5/7/"
// fails the first form for want of a normal, fails the second, and is taken by the third as
// position 5 with texture coordinate 7. Characters left after a matching form are ignored.
bool ParseCorner(const char* b, const char* e, Corner& c)
{
    // Moves past a slash only when one is there; otherwise the pointer stays where it was.
    auto literal = [e](const char*& q) {
        if (q && q < e && *q == '/') {
            ++q;
            return true;
        }
        return false;
    };
    // ParseInt passes over leading blanks, so the blank kept by the token reader does no harm
    // here.
    const char* q = ParseInt(b, e, c.position);
    if (!q) return false;
    const char* afterPosition = q;
    // "%d/%d/%d"
    if (literal(q)) {
        const char* t = ParseInt(q, e, c.texCoord);
        if (t) {
            const char* s = t;
            if (literal(s) && (s = ParseInt(s, e, c.normal))) {
                c.hasTexCoord = c.hasNormal = true;
                return true;
            }
        }
    }
    // "%d//%d"
    q = afterPosition;
    if (literal(q) && literal(q) && ParseInt(q, e, c.normal)) {
        c.hasNormal = true;
        return true;
    }
    // "%d/%d"
    q = afterPosition;
    if (literal(q) && ParseInt(q, e, c.texCoord)) {
        c.hasTexCoord = true;
        return true;
    }
    // "%d"
    return true;
}

// 1-based or, when negative, counted back from the elements read so far;
// -1 for one that names no element.
int ToIndex(long long i, size_t readSoFar)
{
    // With 8 elements read, 1 gives 0, -1 gives 7 and -9 gives -1. A positive number past the
    // elements read so far is let through, because a face may come before its vertices; AllBelow
    // checks it against the full array later.
    const long long v = i > 0 ? i - 1 : i + static_cast<long long>(readSoFar);
    if (i == 0 || i == kOutOfRange || v < 0 || v > 0x7fffffffLL) return -1;
    return static_cast<int>(v);
}

// True for an empty list, so absent attributes pass. The -1 from ToIndex fails here.
bool AllBelow(const std::vector<int>& list, size_t size)
{
    for (int i : list)
        if (i < 0 || static_cast<size_t>(i) >= size) return false;
    return true;
}

void ReverseFaces(std::vector<int>& list, const std::vector<ObjFace>& faces)
{
    // Corners 0 1 2 3 of a face become 3 2 1 0. Running this on each of a group's lists keeps
    // their corners matched, and a list that was cleared ends the loop at the first face with
    // corners.
    size_t at = 0;
    for (const ObjFace& f : faces) {
        const size_t n = static_cast<size_t>(std::max(f.cornerCount, 0));
        if (at + n > list.size()) return;
        std::reverse(list.begin() + static_cast<std::ptrdiff_t>(at),
                     list.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    }
}

bool Finite(const Vector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

int ObjLoader::RoleFromGroupName(const QString& name)
{
    // The leading blank is the one the token reader keeps after "g". The caller passes the name in
    // upper case, so the case used in the file does not matter.
    if (name == QLatin1String(" SIM_MESH")) return ObjMesh::SimulationRole;
    if (name == QLatin1String(" SIM_BIND")) return ObjMesh::BindingRole;
    return ObjMesh::DisplayRole;
}

// Picks a factor from the model's largest extent; each upper bound belongs to its own range. An
// extent of 1.8 gives 1000 and so a size of 1800, while one of 250 stays as it is. A NaN fails
// every comparison and gives 1.
float ObjLoader::GuessedUnitFactor(float s)
{
    // The feet and inch bounds are compared in double precision.
    if (s >= 0.0f && s <= 1.0f) return 2438.4f;
    if (s > 1.0f && s <= 2.0f) return 1000.0f;
    if (s > 2.0f && static_cast<double>(s) <= 6.5616) return 304.8f;
    if (static_cast<double>(s) > 6.5616 && static_cast<double>(s) <= 78.7401) return 25.4f;
    if (static_cast<double>(s) > 78.7401 && s <= 200.0f) return 10.0f;
    return 1.0f;
}

bool ObjLoader::Mirrors(int xSource, int ySource, int zSource, bool negateX, bool negateY,
                        bool negateZ)
{
    // True when the sources are an odd permutation of the axes, that is, a single swap such as 0,
    // 2, 1. Each negated axis mirrors once more, so a swap with one negation cancels out. The test
    // assumes that the three sources differ.
    const bool odd = xSource == 0 ? (ySource != 1 || zSource != 2) : (ySource == 1 || zSource == 2);
    return (int(odd) + int(negateX) + int(negateY) + int(negateZ)) % 2 == 1;
}

ObjLoader::ObjLoader(const QString& path, float scale, bool loadMaterials, bool guessUnit,
                     int xSource, int ySource, int zSource, bool negateX, bool negateY,
                     bool negateZ, bool readGroups)
{
    FileText text;
    if (!text.Open(path)) return;
    LoadProgress progress("Loading OBJ", text.size());
    progress.Set(1);
    text.JoinContinuedLines();
    const QString folder = QFileInfo(path).absolutePath() + QLatin1Char('/');
    // The sources index a three-element array in the mapping below, so they are held to 0 to 2.
    const int sx = std::clamp(xSource, 0, 2), sy = std::clamp(ySource, 0, 2),
              sz = std::clamp(zSource, 0, 2);
    const float sign[3] = {negateX ? -1.0f : 1.0f, negateY ? -1.0f : 1.0f, negateZ ? -1.0f : 1.0f};
    // With a guessed unit the scale argument is not used; the factor comes from the extent once
    // all positions are known.
    const float positionScale = guessUnit ? 1.0f : scale;
    auto mapped = [&](const float* in, float factor) {
        return Vector3(sign[0] * in[sx] * factor, sign[1] * in[sy] * factor,
                       sign[2] * in[sz] * factor);
    };

    ObjScan s{text.begin(), text.end()};
    // Null means that the next face opens a new group. "g" and "usemtl" only reset it, so a group
    // without face lines is never made. The pointer is taken afresh after each addition to the
    // list, since growth may move the elements.
    ObjMesh* mesh = nullptr;
    QString materialName;
    int role = ObjMesh::DisplayRole;
    unsigned statements = 0;
    while (s.p < s.end) {
        // Reading fills the first 80 percent of the progress; the steps after the loop report the
        // rest.
        if (statements++ % 200 == 0) progress.SetAt(s.p - text.begin(), 80);
        while (s.p < s.end && !IsLetter(*s.p) && *s.p != '#') ++s.p;
        if (s.p >= s.end) break;
        if (*s.p == '#') {
            s.SkipLine();
            continue;
        }
        const char* w = s.p;
        while (s.p < s.end && (IsLetter(*s.p) || *s.p == '_' || (*s.p >= '0' && *s.p <= '9')))
            ++s.p;
        const size_t length = static_cast<size_t>(s.p - w);
        auto is = [w, length](const char* word) {
            return std::strlen(word) == length && std::memcmp(w, word, length) == 0;
        };
        if (is("v") || is("vn")) {
            float in[3] = {1.0f, 0.0f, 0.0f};
            s.Numbers(in, 3);
            if (length == 1)
                vertices.push_back(mapped(in, positionScale));
            else
                normals.push_back(mapped(in, 1.0f));
        } else if (is("vt")) {
            float in[2] = {1.0f, 0.0f};
            s.Numbers(in, 2);
            texCoords.emplace_back(in[0], in[1]);
        } else if (is("f")) {
            if (!mesh) {
                groups.emplace_back();
                mesh = &groups.back();
                // The group carries the material's name until the libraries are searched for it at
                // the end.
                mesh->name = materialName;
                if (readGroups) mesh->role = role;
            }
            // Counts only corners that were stored, so a group's corner counts add up to the size
            // of its position index list. ReverseFaces and Triangulate walk the lists by these
            // counts.
            int corners = 0;
            for (bool lineEnded = false; !lineEnded;) {
                const char *b, *e;
                lineEnded = s.Token(b, e);
                // Runs of blanks separate corners; other programs write two
                // after the keyword.
                if (std::all_of(b, e, IsBlank)) continue;
                Corner c;
                if (!ParseCorner(b, e, c)) {
                    // A trailing remark as in "f 1 2 3 # note" ends here with three corners kept.
                    // If the line has already ended, the cursor is on the next statement, which
                    // must not be skipped.
                    if (!lineEnded) s.SkipLine();
                    break;
                }
                mesh->indices.push_back(ToIndex(c.position, vertices.size()));
                if (c.hasTexCoord)
                    mesh->texCoordIndices.push_back(ToIndex(c.texCoord, texCoords.size()));
                if (c.hasNormal) mesh->normalIndices.push_back(ToIndex(c.normal, normals.size()));
                ++corners;
            }
            mesh->faces.push_back(ObjFace{corners});
            // The token reader has consumed the line end, so the SkipLine at the bottom of the
            // loop would drop the next line.
            continue;
        } else if (is("g")) {
            mesh = nullptr;
            if (readGroups) {
                const char *b, *e;
                const bool lineEnded = s.Token(b, e);
                // The role holds until the next "g"; a "usemtl" in between opens a new group with
                // the same role.
                role = RoleFromGroupName(DecodeName(b, e).toUpper());
                if (lineEnded) continue;
            }
        } else if (is("mtllib")) {
            if (loadMaterials) {
                const char *b, *e;
                s.RestOfLine(b, e);
                const QString whole = DecodeName(b, e);
                // One name with blanks first, then each word as its own library.
                QStringList names{whole};
                // If "a b.mtl" exists it is one library; otherwise "a" and "b.mtl" are tried
                // separately. Names that match no file are passed over silently.
                if (!QFileInfo::exists(ConfinedModelFile(folder, whole)))
                    names =
                        whole.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
                for (const QString& name : names) {
                    const QString mtlPath = ConfinedModelFile(folder, name);
                    if (QFileInfo::exists(mtlPath)) mtlLoader.Load(mtlPath);
                }
            }
        } else if (is("usemtl")) {
            const char *b, *e;
            s.RestOfLine(b, e);
            materialName = DecodeName(b, e);
            mesh = nullptr;
        }
        s.SkipLine();
    }

    if (groups.empty()) {
        ShowMessageBoxOfKind(QString::fromLatin1(kEmptyMessage), kMessageKind);
        return;
    }
    bool warned = false;
    for (ObjMesh& g : groups) {
        // Reached when none of the group's face lines gave a readable corner; this fails the whole
        // load.
        if (g.indices.empty()) {
            ShowMessageBoxOfKind(QString::fromLatin1(kNoPositionMessage), kMessageKind);
            return;
        }
        // Checked only now because faces may name vertices that come later in the file. Past this
        // point the group's position indices can be used without a further range check.
        if (!AllBelow(g.indices, vertices.size())) {
            ShowMessageBoxOfKind(QString::fromLatin1(kBadIndexMessage), kMessageKind);
            return;
        }
        // The lists are matched corner by corner, so if only some corners have texture
        // coordinates, there is no telling which belong where. The warning is shown once per file,
        // but the list is dropped in every such group.
        if (!g.texCoordIndices.empty() && g.texCoordIndices.size() != g.indices.size()) {
            if (!warned) ShowMessageBoxOfKind(QString::fromLatin1(kTexCoordWarning), kMessageKind);
            warned = true;
            g.texCoordIndices.clear();
        }
        // Attributes that would be read past their arrays go with the mesh's
        // faces kept.
        if (!AllBelow(g.texCoordIndices, texCoords.size())) g.texCoordIndices.clear();
        // Incomplete or out-of-range normals are dropped without a message, and the group still
        // loads.
        if (g.normalIndices.size() != g.indices.size() ||
            !AllBelow(g.normalIndices, normals.size()))
            g.normalIndices.clear();
    }
    // Scaled before the check: a guessed unit can carry large positions past
    // the float range.
    if (guessUnit && !vertices.empty()) {
        // The box covers all positions read, including those no face uses.
        Vector3 low = vertices.front(), high = low;
        for (const Vector3& v : vertices) {
            low = Vector3(std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z));
            high = Vector3(std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z));
        }
        const float extent = std::max({high.x - low.x, high.y - low.y, high.z - low.z});
        const float factor = GuessedUnitFactor(extent);
        if (factor != 1.0f)
            for (Vector3& v : vertices) v = Vector3(v.x * factor, v.y * factor, v.z * factor);
    }
    const bool finite = std::all_of(vertices.begin(), vertices.end(), Finite) &&
                        std::all_of(normals.begin(), normals.end(), Finite) &&
                        std::all_of(texCoords.begin(), texCoords.end(), [](const Vector2& t) {
                            return std::isfinite(t.x) && std::isfinite(t.y);
                        });
    if (!finite) {
        ShowMessageBoxOfKind(QString::fromLatin1(kBadObjNumberMessage), kMessageKind);
        return;
    }
    if (mtlLoader.loaded)
        for (ObjMesh& g : groups) {
            const auto& list = mtlLoader.materials;
            // The first material of that name wins when there are duplicates. The index refers to
            // the loader's combined list of all libraries, and -1 marks a name not found.
            const auto found = std::find_if(
                list.begin(), list.end(), [&g](const MtlMaterial& m) { return m.name == g.name; });
            g.materialIndex = found == list.end() ? -1 : static_cast<int>(found - list.begin());
        }
    success = true;
    progress.Set(80);

    // A mirrored mapping turns the faces inside out; reversing the corner order restores their
    // facing. All three lists are reversed alike so that each corner keeps its attributes.
    if (Mirrors(xSource, ySource, zSource, negateX, negateY, negateZ))
        for (ObjMesh& g : groups) {
            ReverseFaces(g.indices, g.faces);
            ReverseFaces(g.texCoordIndices, g.faces);
            ReverseFaces(g.normalIndices, g.faces);
        }
    progress.Set(85);
}

bool ObjLoader::FinishMeshes()
{
    // Stops at the first group without indices; the groups before it are already triangulated by
    // then.
    for (ObjMesh& g : groups)
        if (!g.Triangulate(vertices)) return false;
    return true;
}

unsigned ObjLoader::CountFaces(bool simulationOnly) const
{
    // Counts the file's polygons before FinishMeshes and triangles after it.
    unsigned count = 0;
    for (const ObjMesh& group : groups)
        if (!simulationOnly || group.role == ObjMesh::SimulationRole)
            count += static_cast<unsigned>(group.faces.size());
    return count;
}

// Builds new lists beside the old ones and swaps them in at the end, so the face being cut is
// always read from unchanged data.
bool ObjMesh::Triangulate(const std::vector<Vector3>& positions)
{
    if (indices.empty()) return false;
    // The index list is not empty here, so equal sizes also mean that the attribute is present.
    const bool withTex = texCoordIndices.size() == indices.size();
    const bool withNormals = normalIndices.size() == indices.size();
    std::vector<int> p, t, n;
    std::vector<ObjFace> triangles;
    p.reserve(indices.size() * 2);
    EarClipper clipper;
    std::vector<uint32_t> cut;
    size_t b = 0;
    for (const ObjFace& f : faces) {
        const size_t count = static_cast<size_t>(std::max(f.cornerCount, 0));
        // Stops when a face claims more corners than the list still holds.
        if (b + count > indices.size()) break;
        cut.clear();
        // Beyond quads the face is cut in its plane, so that a concave one
        // keeps its outline; a quad is split from its first corner.
        const bool inPlane =
            count > 4 &&
            std::all_of(indices.begin() + std::ptrdiff_t(b),
                        indices.begin() + std::ptrdiff_t(b + count),
                        [&positions](int i) { return i >= 0 && size_t(i) < positions.size(); });
        // Both ways give corner numbers within the face, three per triangle. A quad gives 0 1 2
        // and 0 2 3. A larger face with an index outside the positions also takes the split from
        // the first corner, which reads no positions.
        if (inPlane)
            clipper.Cut(
                uint32_t(count), [&](uint32_t k) { return positions[size_t(indices[b + k])]; },
                cut);
        else
            for (uint32_t k = 0; count >= 3 && k + 2 < count; ++k)
                cut.insert(cut.end(), {0u, k + 1, k + 2});
        for (size_t k = 0; k + 2 < cut.size(); k += 3) {
            // Adding the face's start turns its own corner numbers into places in the group's
            // lists.
            const size_t c[3] = {b + cut[k], b + cut[k + 1], b + cut[k + 2]};
            const int i0 = indices[c[0]], i1 = indices[c[1]], i2 = indices[c[2]];
            // Triangles that name the same position twice have no area and are dropped. Points
            // with equal coordinates but different indices are kept.
            if (i0 == i1 || i1 == i2 || i0 == i2) continue;
            for (size_t at : c) {
                p.push_back(indices[at]);
                if (withTex) t.push_back(texCoordIndices[at]);
                if (withNormals) n.push_back(normalIndices[at]);
            }
            triangles.push_back(ObjFace{3});
        }
        // Moves on by the face's original corner count, however many triangles were kept.
        b += count;
    }
    // An attribute list whose size did not match is replaced by an empty one. If every triangle
    // was dropped the group ends up empty, yet the result is still true.
    indices.swap(p);
    texCoordIndices.swap(t);
    normalIndices.swap(n);
    faces.swap(triangles);
    ST_ASSERT(indices.size() == faces.size() * 3);
    return true;
}

} // namespace Sartorine
