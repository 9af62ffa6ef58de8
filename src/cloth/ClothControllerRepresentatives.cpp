// ClothController: the representative numberings that weld the two copies of
// every sewn seam point into one vertex (the playback numbering of vertex
// caches and the export numbering of the mesh writers), and the export
// normals averaged across the sewn groups.
#include "cloth/ClothController.h"

#include "core/Failure.h"
#include "core/STProgressManager.h"
#include "core/StoreHooks.h"
#include "pattern/pieces/CurvedPattern.h"
#include "pattern/pieces/Pattern.h"

#include <algorithm>
#include <cstdint>

namespace Sartorine {

namespace {

// Keys numbered 0..n-1, each pointing at its group's representative, whose
// list holds the group. An empty list stands for the key alone, so that a
// garment of single vertices allocates no lists.
class KeyGroups {
public:
    explicit KeyGroups(size_t count) : representative_(count), groups_(count)
    {
        for (size_t k = 0; k < count; ++k) representative_[k] = uint32_t(k);
    }
    uint32_t Representative(uint32_t key) const { return representative_[key]; }
    // l's group joins w's list and takes w as its representative.
    void Merge(uint32_t w, uint32_t l)
    {
        if (w == l) return;
        std::vector<uint32_t>& into = groups_[w];
        if (into.empty()) into.push_back(w);
        std::vector<uint32_t> moved;
        moved.swap(groups_[l]);
        if (moved.empty()) moved.push_back(l);
        for (uint32_t m : moved) {
            representative_[m] = w;
            into.push_back(m);
        }
    }

private:
    std::vector<uint32_t> representative_;
    std::vector<std::vector<uint32_t>> groups_;
};

void ReportProgress(bool shown, int percent)
{
    if (!shown) return;
    if (STProgressManager* progress = StoreProgress())
        progress->SetProgressText(QStringLiteral("Representative Vertex List"), percent);
}

int Percent(size_t done, size_t total, int span, int start)
{
    return int(float(done) / float(total) * float(span) + float(start));
}

uint32_t MeshVertexCount(const Pattern* p) { return p ? p->Mesh3D::vertexCount : 0u; }

} // namespace

uint32_t ClothController::NumberRepresentatives(std::vector<std::vector<uint32_t>>& indices,
                                                bool showProgress)
{
    patterns.UpdateIndices();
    const size_t patternCount = patterns.size();
    // Keys laid out pattern by pattern: the global order is the key order.
    std::vector<uint32_t> base(patternCount + 1, 0);
    for (size_t i = 0; i < patternCount; ++i) {
        base[i + 1] = base[i] + MeshVertexCount(patterns[i]);
        ReportProgress(showProgress, Percent(i, patternCount, 40, 0));
    }
    KeyGroups groups(base[patternCount]);

    const size_t pairCount = seamLinePairs.size();
    for (size_t i = 0; i < pairCount; ++i) {
        const SeamLinePair* pair = seamLinePairs[i];
        if (!pair || !pair->ConnectsPatterns() || !pair->sewn) continue;
        ForEachSeamPoint(*pair, [&](const VertexPair& x, const VertexPair& y) {
            const uint32_t a = base[size_t(x.first)] + x.second, b = base[size_t(y.first)] + y.second;
            // The seam points decide which side's group keeps its
            // representative, not the representatives themselves.
            const uint32_t ra = groups.Representative(a), rb = groups.Representative(b);
            if (a < b)
                groups.Merge(ra, rb);
            else
                groups.Merge(rb, ra);
        });
        ReportProgress(showProgress, Percent(i, pairCount, 20, 40));
    }

    // Representatives first, in key order; then every other vertex takes
    // its representative's number.
    std::vector<uint32_t> number(base[patternCount], 0);
    uint32_t count = 0;
    for (size_t i = 0; i < patternCount; ++i) {
        for (uint32_t g = base[i]; g < base[i + 1]; ++g)
            if (groups.Representative(g) == g) number[g] = count++;
        ReportProgress(showProgress, Percent(i, patternCount, 20, 60));
    }
    indices.assign(patternCount, {});
    for (size_t i = 0; i < patternCount; ++i) {
        indices[i].resize(base[i + 1] - base[i]);
        for (uint32_t g = base[i]; g < base[i + 1]; ++g)
            indices[i][g - base[i]] = number[groups.Representative(g)];
        ReportProgress(showProgress, Percent(i, patternCount, 20, 80));
    }
    return count;
}

void ClothController::FillRepresentativeMap(const std::vector<std::vector<uint32_t>>& indices,
                                            RepresentativeMap& out)
{
    out.clear();
    for (size_t p = 0; p < indices.size(); ++p)
        for (size_t v = 0; v < indices[p].size(); ++v)
            out.emplace_hint(out.end(), VertexPair{int(p), uint32_t(v)}, indices[p][v]);
}

void ClothController::BuildRepresentativeVertexMap(RepresentativeMap& out, bool showProgress)
{
    std::vector<std::vector<uint32_t>> indices;
    NumberRepresentatives(indices, showProgress);
    FillRepresentativeMap(indices, out);
}

int32_t ClothController::GetRepresentativeVertexCount()
{
    std::vector<std::vector<uint32_t>> indices;
    // The largest number plus one, so a garment without vertices counts one.
    return int32_t(std::max<uint32_t>(NumberRepresentatives(indices, true), 1));
}

void ClothController::BuildExportVertexMap(const std::vector<Pattern*>& exported,
                                           RepresentativeMap& indices,
                                           std::map<VertexPair, uint8_t>& flags, bool weldSeams)
{
    patterns.UpdateIndices();
    indices.clear();
    flags.clear();
    // Keys in export order; a pattern listed twice, or not in the garment,
    // is exported once or not at all.
    std::vector<int64_t> base(patterns.size(), -1);
    std::vector<VertexPair> keys;
    for (const Pattern* pattern : exported) {
        const int index = IndexOfPattern(pattern);
        if (index < 0 || base[size_t(index)] >= 0) continue;
        base[size_t(index)] = int64_t(keys.size());
        for (uint32_t j = 0; j < MeshVertexCount(pattern); ++j) keys.push_back({index, j});
    }
    KeyGroups groups(keys.size());

    if (weldSeams) {
        for (const SeamLinePair* pair : seamLinePairs) {
            if (!pair) continue;
            ForEachSeamPoint(*pair, [&](const VertexPair& x, const VertexPair& y) {
                const int64_t bx = base[size_t(x.first)], by = base[size_t(y.first)];
                if (bx < 0 || by < 0) return;
                const uint32_t ra = groups.Representative(uint32_t(bx + x.second));
                const uint32_t rb = groups.Representative(uint32_t(by + y.second));
                // Every group keeps its smallest key as representative.
                if (keys[ra] < keys[rb])
                    groups.Merge(ra, rb);
                else
                    groups.Merge(rb, ra);
            });
        }
    }

    std::vector<uint32_t> number(keys.size(), 0);
    uint32_t count = 0;
    for (uint32_t g = 0; g < keys.size(); ++g)
        if (groups.Representative(g) == g) {
            number[g] = count++;
            indices.emplace(keys[g], number[g]);
            flags.emplace(keys[g], uint8_t(1));
        }
    for (uint32_t g = 0; g < keys.size(); ++g) {
        const uint32_t r = groups.Representative(g);
        if (r == g) continue;
        indices.emplace(keys[g], number[r]);
        flags.emplace(keys[g], uint8_t(0));
    }
}

void ClothController::ComputeExportNormals(const std::vector<Pattern*>& exported,
                                           std::vector<std::vector<Vector3>>& normals,
                                           const Vector3* frame)
{
    if (!normals.empty()) {
        stAssert(false, "ClothController", 4512);
        return;
    }
    normals.resize(patterns.size());
    for (size_t i = 0; i < patterns.size(); ++i) normals[i].assign(MeshVertexCount(patterns[i]), Vector3());
    // List indices of the exported patterns, each once, in export order.
    std::vector<uint8_t> isExported(patterns.size(), 0);
    std::vector<int> order;
    for (const Pattern* pattern : exported) {
        const int index = IndexOfPattern(pattern);
        if (index < 0 || isExported[size_t(index)]) continue;
        isExported[size_t(index)] = 1;
        order.push_back(index);
    }

    // Where each pattern's vertices start in a frame.
    std::vector<size_t> frameStart(patterns.size(), 0);
    for (size_t i = 1; i < patterns.size(); ++i)
        frameStart[i] = frameStart[i - 1] + MeshVertexCount(patterns[i - 1]);

    for (int i : order) {
        const Pattern* p = patterns[size_t(i)];
        const int32_t* c = p->GetTriangleIndices();
        const Vector3* q = frame ? frame + frameStart[size_t(i)] : p->Mesh3D::vertices.get();
        const uint32_t n = p->Mesh3D::vertexCount;
        if (!c || !q) continue;
        std::vector<Vector3>& sums = normals[size_t(i)];
        for (uint32_t t = 0; t < p->GetTriangleCount(); ++t) {
            const int32_t* k = c + 3 * size_t(t);
            if (k[0] < 0 || k[1] < 0 || k[2] < 0 || uint32_t(k[0]) >= n || uint32_t(k[1]) >= n ||
                uint32_t(k[2]) >= n)
                continue;
            // Unnormalised: larger triangles weigh more.
            const Vector3 face = (q[k[1]] - q[k[0]]).Cross(q[k[2]] - q[k[0]]);
            for (int m = 0; m < 3; ++m) sums[size_t(k[m])] += face;
        }
    }

    // The representative of a joined vertex, false for the vertex itself or
    // a representative outside the arrays.
    auto representativeOf = [&](int i, uint32_t m, VertexPair& r) {
        r = JoinedRepresentative({i, m});
        return r != VertexPair{i, m} && r.first >= 0 && size_t(r.first) < normals.size() &&
               r.second < normals[size_t(r.first)].size();
    };
    auto joins = [&](int i) { return dynamic_cast<const CurvedPattern*>(patterns[size_t(i)]) == nullptr; };
    VertexPair r;
    for (int i : order) {
        if (!joins(i)) continue;
        for (uint32_t m = 0; m < normals[size_t(i)].size(); ++m)
            if (representativeOf(i, m, r)) normals[size_t(r.first)][r.second] += normals[size_t(i)][m];
    }
    for (int i : order)
        for (Vector3& v : normals[size_t(i)]) NormalizeVec3(v);
    for (int i : order) {
        if (!joins(i)) continue;
        for (uint32_t m = 0; m < normals[size_t(i)].size(); ++m) {
            if (!representativeOf(i, m, r)) continue;
            // A representative on a pattern that is not exported holds the
            // bare sum: its members still get a unit normal.
            Vector3 normal = normals[size_t(r.first)][r.second];
            if (!isExported[size_t(r.first)]) NormalizeVec3(normal);
            normals[size_t(i)][m] = normal;
        }
    }
}

} // namespace Sartorine
