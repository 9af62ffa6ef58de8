/*
 * Turns a fraction of a chained outline path into a place and an orientation on the draped mesh.
 * UpdateFractions caches where each stretch ends as a share of the total length, and FindLineIndex
 * searches that cache. GetFrameAt uses both: it picks the stretch, rescales the fraction to it,
 * finds the mesh edge there and derives the tangent and side from the triangles at that edge. The
 * cache has to be rebuilt after the stretches change; GetFrameAt gives up when the two counts
 * disagree.
 */
#include "pattern/seams/ParametricLineGroup.h"

#include "core/Failure.h"
#include "core/Vector3.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PatternList.h"
#include "pattern/pieces/PipingPattern.h"
#include "pattern/seams/ParametricLine.h"

#include <algorithm>
#include <set>
#include <utility>

namespace Sartorine {

namespace {

// The last triangle of the pattern holding both vertices (a boundary edge
// has one); -1 for none.
int TriangleWithEdge(const Pattern& pattern, uint32_t a, uint32_t b)
{
    if (a >= pattern.vertexTriangles.size() || b >= pattern.vertexTriangles.size()) return -1;
    const std::vector<uint32_t>& aroundB = pattern.vertexTriangles[b];
    int found = -1;
    for (uint32_t t : pattern.vertexTriangles[a])
        if (std::find(aroundB.begin(), aroundB.end(), t) != aroundB.end()) found = int(t);
    return found;
}

using JoinSet = std::set<std::pair<int, uint32_t>>;

// The whole join set of a vertex: that of its representative.
const JoinSet* WholeJoinSet(const PatternList& patterns, int patternIndex, uint32_t v)
{
    // patternIndex must already be in range, which GetFrameAt checks; the representative may name
    // another pattern, so it gets its own checks below.
    const Pattern* own = patterns[size_t(patternIndex)];
    const std::pair<int, uint32_t> rep = own->GetJoinedVertexRepresentative({patternIndex, v});
    if (rep.first < 0 || size_t(rep.first) >= patterns.size() || !patterns[size_t(rep.first)])
        return nullptr;
    const std::vector<JoinSet>& table = patterns[size_t(rep.first)]->secondJoinTable;
    // The pointer leads into the representative's own table and holds only while that table is
    // left unchanged.
    return rep.second < table.size() ? &table[rep.second] : nullptr;
}

} // namespace

ParametricLineGroup::~ParametricLineGroup() { ClearStretches(); }

void ParametricLineGroup::ClearStretches()
{
    for (ParametricLine* s : Stretches) delete s;
    Stretches.clear();
    Fractions.clear();
}

float ParametricLineGroup::GetTotalLength() const
{
    float total = 0.0f;
    for (const ParametricLine* s : Stretches)
        if (s && s->IsValid()) total += s->GetLength();
    return total;
}

void ParametricLineGroup::UpdateFractions()
{
    // Cumulative sums: lengths 100 and 300 give 0, 0.25 and 1. An invalid stretch counts as length
    // 0, so its end fraction equals its start.
    Fractions.assign(Stretches.size() + 1, 0.0f);
    const float total = GetTotalLength();
    for (size_t i = 0; i < Stretches.size(); ++i) {
        const ParametricLine* s = Stretches[i];
        const float length = s && s->IsValid() ? s->GetLength() : 0.0f;
        Fractions[i + 1] = Fractions[i] + (total > 0.0f ? length / total : 0.0f);
    }
    // Rounding may leave the sum just below 1; FindLineIndex(1) would then match no stretch and
    // fall back to the first one.
    Fractions.back() = 1.0f;
}

bool ParametricLineGroup::GetFrameAt(PatternList& patterns, float x, Vector3& outPosition,
                                     Vector3& outSide, Vector3& outTangent) const
{
    if (Stretches.empty() || Fractions.size() != Stretches.size() + 1) return false;
    x = std::min(std::max(x, 0.0f), 1.0f);
    const uint32_t i = FindLineIndex(x);
    const ParametricLine* stretch = Stretches[i];
    if (!stretch || !stretch->IsValid()) return false;
    Pattern* p0 = stretch->GetPattern();
    if (!p0) return false;
    // A stretch without span (a group without length) is taken at its start.
    const float span = Fractions[i + 1] - Fractions[i];
    // With fractions 0, 0.25, 1, x = 0.5 falls in stretch 1 and gives e = 0.25 / 0.75, one third.
    const float e = span > 0.0f ? std::min(std::max((x - Fractions[i]) / span, 0.0f), 1.0f) : 0.0f;
    const float p = stretch->ToListParameter(e);

    Vector3 position;
    uint32_t a = 0, b = 0;
    if (!stretch->GetPoint3DAt(p, position, a, b)) return false;
    // A stretch's end is often an outline corner, which the neighbouring
    // line's last edge holds as well: the edge is taken just inside the
    // stretch, so that the frame there is the stretch's own.
    const float inside = std::min(std::max(e, 1e-4f), 1.0f - 1e-4f);
    // Only an e within 1e-4 of either end is moved. The position stays that of the exact place,
    // and if the moved lookup fails its edge stays too.
    if (inside != e) {
        Vector3 near;
        uint32_t insideA = 0, insideB = 0;
        if (stretch->GetPoint3DAt(stretch->ToListParameter(inside), near, insideA, insideB)) {
            a = insideA;
            b = insideB;
        }
    }
    const int triangle = TriangleWithEdge(*p0, a, b);
    if (triangle < 0) {
        stAssert(false, "ParametricLineGroup", 96);
        return false;
    }
    const uint32_t c = p0->GetThirdVertex3D(uint32_t(triangle), a, b);
    const Vector3* v = p0->Mesh3D::vertices.get();
    const uint32_t count = p0->Mesh3D::vertexCount;
    if (!v || a >= count || b >= count || c >= count) return false;

    Vector3 tangent = v[b] - v[a];
    NormalizeVec3(tangent);
    // The foot of the perpendicular from c on the edge, minus c. For a (0,0,0), b (2,0,0), c
    // (1,-3,0) the foot is (1,0,0) and the side (0,3,0), which is then normalized.
    Vector3 side = v[a] + tangent * (v[c] - v[a]).Dot(tangent) - v[c];
    NormalizeVec3(side);

    const auto& joins = p0->secondJoinTable;
    if (a < joins.size() && b < joins.size() && !joins[a].empty() && !joins[b].empty()) {
        // listIndex and the pattern numbers in the join sets are used as places in the list, so
        // the renumbering has to come first.
        patterns.UpdateIndices();
        const int own = p0->listIndex;
        const JoinSet* setA =
            own >= 0 && size_t(own) < patterns.size() ? WholeJoinSet(patterns, own, a) : nullptr;
        const JoinSet* setB =
            own >= 0 && size_t(own) < patterns.size() ? WholeJoinSet(patterns, own, b) : nullptr;
        if (setA && setB) {
            Vector3 sum;
            int counted = 0;
            auto ia = setA->begin(), ib = setB->begin();
            // Both sets are sorted by pattern, then vertex, so one parallel walk finds the
            // patterns present at both ends. Within a pattern the lower vertex advances: {3, 8}
            // against {5} tries the edges (3, 5) and (8, 5).
            while (ia != setA->end() && ib != setB->end()) {
                if (ia->first < ib->first) {
                    ++ia;
                    continue;
                }
                if (ib->first < ia->first) {
                    ++ib;
                    continue;
                }
                const Pattern* q = ia->first >= 0 && size_t(ia->first) < patterns.size()
                                       ? patterns[size_t(ia->first)]
                                       : nullptr;
                // A strip lies round the seam: its triangles say nothing
                // of the garment's surface.
                if (q && !dynamic_cast<const PipingPattern*>(q)) {
                    const int t = TriangleWithEdge(*q, ia->second, ib->second);
                    if (t >= 0) {
                        sum += q->GetFaceNormal(uint32_t(t));
                        ++counted;
                    }
                }
                if (ib->second < ia->second) ++ib;
                else ++ia;
            }
            // With fewer than two triangles found there is nothing to average, and the in-plane
            // side computed above stays.
            if (counted > 1) {
                NormalizeVec3(sum);
                side = sum;
            }
        }
    }
    // Assigned only after the last failing return, so a false result leaves the caller's values
    // alone.
    outPosition = position;
    outTangent = tangent;
    outSide = side;
    return true;
}

uint32_t ParametricLineGroup::FindLineIndex(float x) const
{
    // A place on a shared end belongs to the earlier stretch. A stretch without width is therefore
    // found only when it is the first and x is 0 or less.
    for (size_t i = 0; i < Stretches.size() && i + 1 < Fractions.size(); ++i)
        if (x <= Fractions[i + 1]) return uint32_t(i);
    return 0;
}

} // namespace Sartorine
