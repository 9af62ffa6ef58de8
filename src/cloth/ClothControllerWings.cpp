// ClothController: the bending wings of the garment. Inside every active
// pattern a wing joins the first triangle at each edge of its edge table to
// every further triangle there; across every sewn seam a wing joins the two
// sides' triangles at each seam edge. Counted first, then filled in the same
// order.
#include "cloth/ClothController.h"

#include "core/Failure.h"
#include "pattern/pieces/CurvedPattern.h"
#include "pattern/pieces/Pattern.h"
#include "sewing/SeamLinePair.h"

namespace Sartorine {

namespace {

// The triangles at the edge (a, b) of the pattern's edge table, or null.
const std::vector<uint32_t>* EdgeTriangles(Pattern& p, uint32_t a, uint32_t b)
{
    ElementInfo found;
    if (!p.edgeTable.Find(p.GetVertexRepresentative(a), p.GetVertexRepresentative(b), found))
        return nullptr;
    if (found.value < 0 || size_t(found.value) >= p.edgeTriangles.size()) return nullptr;
    const std::vector<uint32_t>& list = p.edgeTriangles[size_t(found.value)];
    return list.empty() ? nullptr : &list;
}

// The seam pairs whose edges get wings, with their two patterns.
struct SeamSides {
    Pattern* first = nullptr;
    Pattern* second = nullptr;
    bool counted = false; // taken into account, lists usable, a side active
};

} // namespace

std::vector<BendingWing> ClothController::BuildBendingWings(int32_t& count)
{
    // Counting pass.
    int32_t n = 0;
    for (Pattern* p : patterns) {
        if (!p || !p->active) continue;
        for (const std::vector<uint32_t>& list : p->edgeTriangles)
            if (list.size() > 1) n += int32_t(list.size() - 1);
    }
    std::vector<SeamSides> sides(seamLinePairs.size());
    for (size_t s = 0; s < seamLinePairs.size(); ++s) {
        SeamLinePair* pair = seamLinePairs[s];
        if (!pair || !pair->activate || !pair->sewn || !pair->ConnectsPatterns()) continue;
        SeamSides& side = sides[s];
        side.first = SeamLinePair::OwningPattern(pair->firstLine);
        side.second = SeamLinePair::OwningPattern(pair->secondLine);
        if (!side.first || !side.second) {
            stAssert(false, "ClothController", 12136);
            continue;
        }
        if (!side.first->active && !side.second->active) continue;
        // Lists of unequal length (a damaged file or an edit) have no
        // matched edges: the pair is left out of the sewing.
        if (!IsPairSewable(pair)) continue;
        side.counted = true;
        const std::vector<uint32_t>& a = pair->firstLine.MeshVertexIndices;
        const std::vector<uint32_t>& b = pair->secondLine.MeshVertexIndices;
        for (size_t k = 0; k + 1 < a.size(); ++k)
            if (EdgeTriangles(*side.first, a[k], a[k + 1]) && EdgeTriangles(*side.second, b[k], b[k + 1]))
                ++n;
    }

    std::vector<BendingWing> wings(static_cast<size_t>(n));
    int32_t i = 0;
    // Filling pass: inside the patterns.
    for (size_t pi = 0; pi < patterns.size(); ++pi) {
        Pattern* p = patterns[pi];
        if (!p || !p->active) continue;
        auto* curved = dynamic_cast<CurvedPattern*>(p);
        if (curved && !curved->keepShape) curved = nullptr;
        if (curved) curved->bendingWingIndices.clear();
        const int pk = int(pi);
        for (const std::vector<uint32_t>& list : p->edgeTriangles) {
            for (size_t j = 1; j < list.size() && i < n; ++j) {
                int e1 = 0, e2 = 0;
                p->GetSharedEdge(int(list[0]), int(list[j]), e1, e2);
                const int64_t a = PatternList::MakeKey(pk, e1), b = PatternList::MakeKey(pk, e2);
                FillBendingWing(wings[size_t(i)], PatternList::MakeKey(pk, int(list[0])),
                                PatternList::MakeKey(pk, int(list[j])), a, b, a, b);
                if (curved) curved->bendingWingIndices.push_back(i);
                ++i;
            }
        }
    }
    // Across the seams.
    for (size_t s = 0; s < seamLinePairs.size(); ++s) {
        SeamLinePair* pair = seamLinePairs[s];
        if (!pair) continue;
        pair->firstFoldElement = -1;
        pair->foldElementCount = 0;
        const SeamSides& side = sides[s];
        if (!side.counted) continue;
        pair->firstFoldElement = i;
        const std::vector<uint32_t>& a = pair->firstLine.MeshVertexIndices;
        const std::vector<uint32_t>& b = pair->secondLine.MeshVertexIndices;
        const int p1 = patterns.IndexOf(side.first), p2 = patterns.IndexOf(side.second);
        for (size_t k = 0; k + 1 < a.size() && i < n; ++k) {
            const std::vector<uint32_t>* t1 = EdgeTriangles(*side.first, a[k], a[k + 1]);
            const std::vector<uint32_t>* t2 = EdgeTriangles(*side.second, b[k], b[k + 1]);
            if (!t1 || !t2) continue;
            FillBendingWing(wings[size_t(i)], PatternList::MakeKey(p1, int((*t1)[0])),
                            PatternList::MakeKey(p2, int((*t2)[0])), PatternList::MakeKey(p1, int(a[k])),
                            PatternList::MakeKey(p1, int(a[k + 1])), PatternList::MakeKey(p2, int(b[k])),
                            PatternList::MakeKey(p2, int(b[k + 1])));
            ++pair->foldElementCount;
            ++i;
        }
    }
    count = n;
    stAssert(i == n, "ClothController", 12301);
    return wings;
}

void ClothController::FillBendingWing(BendingWing& wing, int64_t firstTriangle, int64_t secondTriangle,
                                      int64_t firstEdgeA, int64_t firstEdgeB, int64_t secondEdgeA,
                                      int64_t secondEdgeB)
{
    const int p1 = PatternList::KeyPattern(firstTriangle), p2 = PatternList::KeyPattern(secondTriangle);
    const bool sameFirst = PatternList::KeyPattern(firstEdgeA) == p1 && PatternList::KeyPattern(firstEdgeB) == p1;
    const bool sameSecond = PatternList::KeyPattern(secondEdgeA) == p2 && PatternList::KeyPattern(secondEdgeB) == p2;
    stAssert(sameFirst, "ClothController", 12312);
    stAssert(sameSecond, "ClothController", 12313);
    if (!sameFirst || !sameSecond) return;
    const int32_t t1 = patterns.GetTriangleIndex(firstTriangle);
    const int32_t t2 = patterns.GetTriangleIndex(secondTriangle);
    if (t1 < 0 || t2 < 0) return;
    Pattern* first = patterns[size_t(p1)];
    Pattern* second = patterns[size_t(p2)];
    wing.triangle0 = t1;
    wing.triangle1 = t2;

    const uint32_t tri1 = PatternList::KeyIndex(firstTriangle), tri2 = PatternList::KeyIndex(secondTriangle);
    auto particle = [this](int p, uint32_t v) { return patterns.GetParticleIndex(PatternList::MakeKey(p, int(v))); };
    const uint32_t o1 = first->GetThirdVertex3D(tri1, first->GetVertexRepresentative(PatternList::KeyIndex(firstEdgeA)),
                                                first->GetVertexRepresentative(PatternList::KeyIndex(firstEdgeB)));
    const uint32_t o2 = second->GetThirdVertex3D(tri2, second->GetVertexRepresentative(PatternList::KeyIndex(secondEdgeA)),
                                                 second->GetVertexRepresentative(PatternList::KeyIndex(secondEdgeB)));
    const int32_t tip0 = particle(p1, o1), tip1 = particle(p2, o2);
    if (tip0 < 0 || tip1 < 0) {
        stAssert(false, "ClothController", 12336);
        return;
    }
    wing.tip0 = tip0;
    wing.tip1 = tip1;
    // Winding o1 -> a -> b in the first triangle.
    const uint32_t a = first->GetNextVertex3D(tri1, o1);
    const uint32_t b = first->GetNextVertex3D(tri1, a);
    const int32_t edgeA = particle(p1, a), edgeB = particle(p1, b);
    if (edgeA < 0 || edgeB < 0) {
        stAssert(false, "ClothController", 12345);
        return;
    }
    wing.hinge0 = edgeB;
    wing.hinge1 = edgeA;
    const int32_t c = particle(p2, second->GetNextVertex3D(tri2, o2));
    if (c < 0) {
        stAssert(false, "ClothController", 12358);
        return;
    }
    // A consistent pair runs o2 -> b -> a in the second triangle.
    wing.flipSecondNormal = edgeB != c;
}

} // namespace Sartorine
