// MergedGraph: the build from the garment's patterns and seam pairs (sewn
// classes, node numbers, outline edges, edge lengths) and the lookups.
#include "pattern/seams/MergedGraph.h"

#include "core/Failure.h"
#include "core/Vector3.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/Pattern.h"
#include "sewing/SeamLinePair.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <numeric>

namespace Sartorine {

namespace {

constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();

// The list position of the pattern a seam side lies on; -1 when that
// pattern is not in the list (its stored index would name another one).
int SideIndex(const PatternList& patterns, const SeamLine& side)
{
    const Pattern* pattern = SeamLinePair::OwningPattern(side);
    if (!pattern || pattern->listIndex < 0 || size_t(pattern->listIndex) >= patterns.size() ||
        patterns[size_t(pattern->listIndex)] != pattern)
        return -1;
    return pattern->listIndex;
}

// The current 3D position of a key's vertex, null when the list or the
// pattern's 3D mesh does not hold it.
const Vector3* Position3D(const PatternList& patterns, const VertexKey& key)
{
    if (key.PatternIndex < 0 || size_t(key.PatternIndex) >= patterns.size()) return nullptr;
    const Pattern* pattern = patterns[size_t(key.PatternIndex)];
    if (!pattern || !pattern->Mesh3D::vertices || key.VertexIndex < 0 ||
        uint32_t(key.VertexIndex) >= pattern->Mesh3D::vertexCount)
        return nullptr;
    return &pattern->Mesh3D::vertices[size_t(key.VertexIndex)];
}

// Union-find over the sewn keys (sorted, so a slot compares like its key).
// Every root also keeps its class's representative: the smaller key when
// two unsewn keys meet, the class's own when an unsewn key joins it, the
// smaller of the two when two classes meet. Classes are numbered in the
// order of their representatives, so the representative has to follow
// these rules rather than be the smallest member.
class SewnClasses {
public:
    explicit SewnClasses(size_t count)
        : parent_(count), size_(count, 1), representative_(count, kNone)
    {
        std::iota(parent_.begin(), parent_.end(), 0u);
    }

    uint32_t Find(uint32_t x)
    {
        while (parent_[x] != x) {
            parent_[x] = parent_[parent_[x]];
            x = parent_[x];
        }
        return x;
    }

    void Join(uint32_t x, uint32_t y)
    {
        uint32_t rx = Find(x), ry = Find(y);
        if (rx == ry) return;
        const uint32_t repX = representative_[rx], repY = representative_[ry];
        uint32_t rep;
        if (repX == kNone && repY == kNone) rep = std::min(x, y);
        else if (repX == kNone) rep = repY;
        else if (repY == kNone) rep = repX;
        else rep = std::min(repX, repY);
        if (size_[rx] < size_[ry]) std::swap(rx, ry);
        parent_[ry] = rx;
        size_[rx] += size_[ry];
        representative_[rx] = rep;
    }

    uint32_t Representative(uint32_t x) { return representative_[Find(x)]; }

private:
    std::vector<uint32_t> parent_;
    std::vector<uint32_t> size_;
    std::vector<uint32_t> representative_;
};

} // namespace

bool MergedGraphEdge::AddPiece(const MergedGraphPiece& piece)
{
    // An edge holds one piece per sewn side: a handful at most.
    for (const MergedGraphPiece& held : Pieces)
        if (held.IsSameAs(piece)) return false;
    Pieces.insert(std::upper_bound(Pieces.begin(), Pieces.end(), piece), piece);
    return true;
}

void MergedGraphEdge::ComputeLength(const PatternList& patterns)
{
    float sum = 0.0f;
    unsigned count = 0;
    for (const MergedGraphPiece& piece : Pieces) {
        const Vector3* a = Position3D(patterns, piece.KeyA);
        const Vector3* b = Position3D(patterns, piece.KeyB);
        if (!a || !b) continue;
        sum += (*b - *a).Length();
        ++count;
    }
    if (count > 0) Length = sum / float(count);
}

void MergedGraph::Clear()
{
    static std::atomic<uint64_t> lastStamp{0};
    stamp_ = ++lastStamp;
    std::vector<MergedGraphNode>().swap(Nodes);
    std::vector<MergedGraphEdge>().swap(Edges);
    NodeOfKey.clear();
    EdgeOfPair.clear();
}

MergedGraphEdge* MergedGraph::FindEdge(uint32_t a, uint32_t b)
{
    return const_cast<MergedGraphEdge*>(static_cast<const MergedGraph*>(this)->FindEdge(a, b));
}

const MergedGraphEdge* MergedGraph::FindEdge(uint32_t a, uint32_t b) const
{
    auto it = EdgeOfPair.find({a, b});
    if (it == EdgeOfPair.end()) it = EdgeOfPair.find({b, a});
    return it == EdgeOfPair.end() ? nullptr : &Edges[it->second];
}

int MergedGraph::FindNode(int patternIndex, int vertex) const
{
    const auto it = NodeOfKey.find(VertexKey{patternIndex, vertex});
    return it == NodeOfKey.end() ? -1 : int(it->second);
}

void MergedGraph::Build(PatternList& patterns, const SeamLinePairList& pairs)
{
    Clear();
    patterns.UpdateIndices();
    // The node of every pattern outline vertex, in outline order.
    std::vector<uint32_t> outlineNodes;
    NumberOutlineVertices(patterns, NumberSewnVertices(patterns, pairs), outlineNodes);
    BuildEdges(patterns, outlineNodes);
    for (MergedGraphEdge& edge : Edges) edge.ComputeLength(patterns);
}

uint32_t MergedGraph::NumberSewnVertices(const PatternList& patterns,
                                         const SeamLinePairList& pairs)
{
    // The sewn key pairs in seam order; a vertex sewn to itself joins nothing.
    std::vector<std::pair<VertexKey, VertexKey>> joins;
    for (const SeamLinePair* pair : pairs) {
        if (!pair || !pair->ConnectsPatterns()) continue;
        const int p1 = SideIndex(patterns, pair->firstLine);
        const int p2 = SideIndex(patterns, pair->secondLine);
        const std::vector<uint32_t>& v1 = pair->firstLine.MeshVertexIndices;
        const std::vector<uint32_t>& v2 = pair->secondLine.MeshVertexIndices;
        // Unequal lists come from damaged files or stale edits; such a seam
        // is not sewn by the cloth either.
        if (p1 < 0 || p2 < 0 || v1.size() != v2.size()) continue;
        for (size_t k = 0; k < v1.size(); ++k) {
            const VertexKey k1{p1, int32_t(v1[k])}, k2{p2, int32_t(v2[k])};
            if (k1 != k2) joins.emplace_back(k1, k2);
        }
    }
    if (joins.empty()) return 0;

    std::vector<VertexKey> keys;
    keys.reserve(2 * joins.size());
    for (const auto& join : joins) {
        keys.push_back(join.first);
        keys.push_back(join.second);
    }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    const auto slot = [&keys](const VertexKey& key) {
        return uint32_t(std::lower_bound(keys.begin(), keys.end(), key) - keys.begin());
    };

    SewnClasses classes(keys.size());
    for (const auto& join : joins) classes.Join(slot(join.first), slot(join.second));

    // Every sewn key is in a class of two or more; number the classes in key
    // order of their representatives.
    std::vector<uint32_t> number(keys.size(), kNone);
    uint32_t next = 0;
    for (uint32_t i = 0; i < uint32_t(keys.size()); ++i)
        if (classes.Representative(i) == i) number[i] = next++;
    for (uint32_t i = 0; i < uint32_t(keys.size()); ++i)
        NodeOfKey.emplace_hint(NodeOfKey.end(), keys[i], number[classes.Representative(i)]);
    return next;
}

void MergedGraph::NumberOutlineVertices(const PatternList& patterns, uint32_t next,
                                        std::vector<uint32_t>& outlineNodes)
{
    const auto number = [&](int32_t p, const LineList& lines, bool keep) {
        for (const Line* line : lines) {
            if (!line) continue;
            for (uint32_t v : line->meshVertices) {
                const auto [it, added] = NodeOfKey.try_emplace(VertexKey{p, int32_t(v)}, next);
                if (keep) outlineNodes.push_back(it->second);
                if (added) ++next;
            }
        }
    };
    for (size_t p = 0; p < patterns.size(); ++p) {
        const Pattern* pattern = patterns[p];
        if (!pattern) continue;
        number(int32_t(p), pattern->Lines, true);
        for (const Shape2D* inner : pattern->innerShapes)
            if (inner && inner->IsHole) number(int32_t(p), inner->Lines, false);
    }
    Nodes.resize(next);
    for (const auto& entry : NodeOfKey) Nodes[entry.second].Keys.push_back(entry.first);
    // Most nodes sit on one outline between two others.
    for (MergedGraphNode& node : Nodes) {
        node.Neighbours.reserve(2);
        node.NeighbourEdges.reserve(2);
    }
}

void MergedGraph::BuildEdges(const PatternList& patterns, const std::vector<uint32_t>& outlineNodes)
{
    Edges.reserve(outlineNodes.size());
    // outlineNodes follows the same walk; holes' outlines give nodes only.
    size_t at = 0;
    for (size_t p = 0; p < patterns.size(); ++p) {
        const Pattern* pattern = patterns[p];
        if (!pattern) continue;
        for (Line* line : pattern->Lines) {
            if (!line) continue;
            const std::vector<uint32_t>& vertices = line->meshVertices;
            const std::vector<bool>& follows = line->meshVertexFlags;
            for (size_t k = 0; k + 1 < vertices.size(); ++k) {
                const uint32_t a = outlineNodes[at + k], b = outlineNodes[at + k + 1];
                // A clear flag: the two vertices are not neighbours on the
                // boundary (a gap in the line's vertices), so no edge.
                if (a == b || (k + 1 < follows.size() && !follows[k + 1])) continue;
                const VertexKey keyA{int32_t(p), int32_t(vertices[k])};
                const VertexKey keyB{int32_t(p), int32_t(vertices[k + 1])};
                AddStep(a, b, keyA, keyB, line);
            }
            at += vertices.size();
        }
    }
}

void MergedGraph::AddStep(uint32_t a, uint32_t b, const VertexKey& keyA, const VertexKey& keyB,
                          Line* line)
{
    // Nodes have a few neighbours: their list tells whether the edge exists
    // before the map is asked for it.
    const std::vector<MergedGraphNode*>& around = Nodes[a].Neighbours;
    if (std::find(around.begin(), around.end(), &Nodes[b]) != around.end()) {
        MergedGraphEdge* edge = FindEdge(a, b);
        if (!edge) {
            ST_ASSERT(false);
            return;
        }
        if (edge->Node1 == a) edge->AddPiece({keyA, keyB, line});
        else edge->AddPiece({keyB, keyA, line});
        return;
    }
    EdgeOfPair.emplace(std::make_pair(a, b), uint32_t(Edges.size()));
    Edges.emplace_back(a, b);
    Edges.back().Pieces.push_back({keyA, keyB, line});
    Nodes[a].Neighbours.push_back(&Nodes[b]);
    Nodes[b].Neighbours.push_back(&Nodes[a]);
    Nodes[a].NeighbourEdges.push_back(uint32_t(Edges.size() - 1));
    Nodes[b].NeighbourEdges.push_back(uint32_t(Edges.size() - 1));
}

} // namespace Sartorine
