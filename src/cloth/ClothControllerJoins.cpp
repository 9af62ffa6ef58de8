// ClothController: joined vertices. Every pattern keeps one join set per 3D
// vertex; a group's representative is its smallest pair and lists the whole
// group, every other member lists the representative alone, so a member finds
// its representative from its own set.
#include "cloth/ClothController.h"

#include "pattern/pieces/Pattern.h"

namespace Sartorine {

// The join set of one vertex, from secondJoinTable with seamSets and from firstJoinTable without.
// Null for an index outside the pattern list, an empty slot or a vertex past the table, so a
// caller can test a pair before it writes. The pointer leads into the pattern's own table and
// lasts until that table is resized or assigned anew.
std::set<ClothController::VertexPair>* ClothController::JoinSetOf(const VertexPair& pair,
                                                                 bool seamSets) const
{
    if (pair.first < 0 || size_t(pair.first) >= patterns.size()) return nullptr;
    Pattern* p = patterns[size_t(pair.first)];
    if (!p) return nullptr;
    std::vector<std::set<VertexPair>>& table = seamSets ? p->secondJoinTable : p->firstJoinTable;
    return pair.second < table.size() ? &table[pair.second] : nullptr;
}

// A pair whose pattern is not listed comes back unchanged, as its own representative.
ClothController::VertexPair ClothController::JoinedRepresentative(const VertexPair& pair,
                                                                  bool seamSets) const
{
    if (pair.first < 0 || size_t(pair.first) >= patterns.size() || !patterns[size_t(pair.first)])
        return pair;
    const Pattern* p = patterns[size_t(pair.first)];
    return seamSets ? p->GetJoinedVertexRepresentative(pair) : p->GetParticleRepresentative(pair);
}

// Merges the groups of a and b under the smaller representative. With groups {(0,3),(0,7)} and
// {(1,2),(1,5)}, joining (0,7) to (1,5) finds (0,3) and (1,2): (0,3) then lists all four, and
// (1,2) and (1,5) each list (0,3) alone.
void ClothController::JoinVertices(const VertexPair& a, const VertexPair& b, bool seamSets)
{
    // Both sets are checked before anything is written, so a bad pair leaves the tables as they
    // were.
    if (!JoinSetOf(a, seamSets) || !JoinSetOf(b, seamSets)) return;
    const VertexPair ra = JoinedRepresentative(a, seamSets), rb = JoinedRepresentative(b, seamSets);
    if (ra == rb) return;
    const VertexPair s = std::min(ra, rb), g = std::max(ra, rb);
    std::set<VertexPair>& kept = *JoinSetOf(s, seamSets);
    std::set<VertexPair> moved;
    // Taken out into a local set, because the loop below rewrites the set of g itself while it
    // walks the members.
    moved.swap(*JoinSetOf(g, seamSets));
    // Only the members that change group are rewritten; the smaller group's
    // members already name s.
    for (const VertexPair& t : moved)
        if (t != s) *JoinSetOf(t, seamSets) = {s};
    kept.merge(moved);
    // Vertices that were never joined have empty sets, so the merge adds nothing and these two
    // inserts make the group.
    kept.insert(g);
    kept.insert(s);
    *JoinSetOf(g, seamSets) = {s};
}

// Clears firstJoinTable and joins it again in order: vertices that nearly coincide in the 2D mesh,
// then the sewn seams, and with withEdgeTables the coincident edge vertices last.
void ClothController::RebuildVertexJoins(bool withEdgeTables)
{
    patterns.UpdateIndices();
    for (Pattern* p : patterns) {
        if (!p) continue;
        const size_t n = p->Mesh3D::vertexCount;
        // All tables are cleared before the first join, since a seam writes into the tables of
        // both its patterns; clearing one later would lose half of a group.
        p->firstJoinTable.assign(n, {});
        if (withEdgeTables) p->mergeTable.assign(n, {});
    }
    for (size_t i = 0; i < patterns.size(); ++i) {
        Pattern* p = patterns[i];
        if (!p) continue;
        const int pi = int(i);
        const int32_t* c = p->GetTriangleIndices();
        // The corners are indexed by one count and the 2D test by the other; the smaller keeps t
        // inside both.
        const uint32_t count = std::min<uint32_t>(p->GetTriangleCount(), p->Mesh2D::triangleCount);
        for (uint32_t t = 0; t < count && c; ++t) {
            const int32_t* k = c + 3 * size_t(t);
            // A triangle that is degenerate in 2D collapses to one group through its first corner;
            // otherwise at most the two ends of a short edge are joined.
            if (p->IsTriangleDegenerate2D(t)) {
                JoinVertices({pi, uint32_t(k[0])}, {pi, uint32_t(k[1])});
                JoinVertices({pi, uint32_t(k[0])}, {pi, uint32_t(k[2])});
                continue;
            }
            unsigned e0, e1;
            if (p->FindShortEdge(t, &e0, &e1)) JoinVertices({pi, e0}, {pi, e1});
        }
    }
    for (SeamLinePair* pair : seamLinePairs) {
        if (!pair || !pair->activate || !pair->sewn || !pair->ConnectsPatterns()) continue;
        if (!IsPairSewable(pair)) continue;
        const Pattern* a = SeamLinePair::OwningPattern(pair->firstLine);
        const Pattern* b = SeamLinePair::OwningPattern(pair->secondLine);
        const int p1 = IndexOfPattern(a), p2 = IndexOfPattern(b);
        if (p1 < 0 || p2 < 0) continue;
        const std::vector<uint32_t>& first = pair->firstLine.MeshVertexIndices;
        const std::vector<uint32_t>& second = pair->secondLine.MeshVertexIndices;
        // The lines are sewn entry by entry: vertex j of the first goes with vertex j of the
        // second, so both lists must run in matching order.
        for (size_t j = 0; j < first.size(); ++j) {
            const VertexPair x{p1, first[j]}, y{p2, second[j]};
            if (x != y) JoinVertices(x, y);
        }
    }
    if (!withEdgeTables) return;
    for (Pattern* p : patterns)
        if (p) p->JoinCoincidentEdgeVertices();
}

// Finds the first member, in pair order, that is pinned or lies on an inactive pattern. An empty
// set gives false, even for a pinned vertex, and anchor is then left untouched.
bool ClothController::FindGroupAnchor(const VertexPair& x, VertexPair& anchor) const
{
    const VertexPair r = JoinedRepresentative(x);
    const std::set<VertexPair>* group = JoinSetOf(r);
    if (!group) return false;
    for (const VertexPair& t : *group) {
        const Pattern* p = patterns[size_t(t.first)];
        if (!p) continue;
        const bool pinned = t.second < p->pinnedMarks.size() && p->pinnedMarks[t.second];
        if (!p->active || pinned) {
            anchor = t;
            return true;
        }
    }
    return false;
}

// Copies the particle's position to its whole group. The list is read from the representative, as
// another member's own set names only that one. Nothing is pushed to the solver here; the callers
// do that once after their loop.
void ClothController::CarryToWeldedMembers(const VertexPair& particle)
{
    Pattern* p = ListedPattern(particle.first);
    if (!p || !p->Mesh3D::vertices || particle.second >= p->Mesh3D::vertexCount ||
        particle.second >= p->firstJoinTable.size() || p->firstJoinTable[particle.second].empty())
        return;
    const Vector3 at = p->Mesh3D::vertices[particle.second];
    const VertexPair rep = p->GetParticleRepresentative(particle);
    Pattern* owner = ListedPattern(rep.first);
    if (!owner || rep.second >= owner->firstJoinTable.size()) return;
    for (const VertexPair& member : owner->firstJoinTable[rep.second]) {
        Pattern* q = ListedPattern(member.first);
        if (q && q->Mesh3D::vertices && member.second < q->Mesh3D::vertexCount) {
            q->Mesh3D::vertices[member.second] = at;
            q->MarkChanged();
        }
    }
}

void ClothController::SnapJoinedVertices()
{
    for (size_t i = 0; i < patterns.size(); ++i) {
        Pattern* p = patterns[i];
        if (!p) continue;
        for (uint32_t j = 0; j < p->firstJoinTable.size(); ++j) {
            const std::set<VertexPair>& group = p->firstJoinTable[j];
            // Sets with a single entry belong to members that only name their representative, so a
            // group is handled once, from the representative's set.
            if (group.size() < 2) continue;
            auto positionOf = [&](const VertexPair& t) -> Vector3* {
                Pattern* q = patterns[size_t(t.first)];
                if (!q || !q->Mesh3D::vertices || t.second >= q->Mesh3D::vertexCount) return nullptr;
                return &q->Mesh3D::vertices[t.second];
            };
            Vector3 target;
            VertexPair anchor;
            // An anchored group gathers at its anchor, any other at the mean. Members at x = 1 and
            // x = 4 meet at 2.5, but at 4 if the second is pinned.
            const Vector3* at = FindGroupAnchor({int(i), j}, anchor) ? positionOf(anchor) : nullptr;
            if (at) {
                target = *at;
            } else {
                for (const VertexPair& t : group)
                    if (const Vector3* q = positionOf(t)) target = target + *q;
                target = target * (1.0f / float(group.size()));
            }
            for (const VertexPair& t : group)
                if (Vector3* q = positionOf(t)) *q = target;
        }
    }
}

} // namespace Sartorine
