// MergedGraph: the garment's boundary in the simulation mesh, with the
// vertices that seam pairs sew together merged into one node; the 3D tools
// walk it to find the stretch of boundary joining two places. Held by the
// cloth controller, built once per garment and then left alone but for the
// query marks (an edge's Enabled, a node's Id). Owns its nodes and edges,
// not the outline lines its pieces name. GUI thread only.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace Sartorine {

class Line;
class PatternList;
class SeamLinePairList;

// A vertex of a pattern's simulation mesh: the pattern's position in the
// garment's pattern list and the vertex. Ordered pattern first.
struct VertexKey {
    int32_t PatternIndex = 0;
    int32_t VertexIndex = 0;

    friend bool operator<(const VertexKey& a, const VertexKey& b)
    {
        return a.PatternIndex != b.PatternIndex ? a.PatternIndex < b.PatternIndex
                                                : a.VertexIndex < b.VertexIndex;
    }
    friend bool operator==(const VertexKey& a, const VertexKey& b)
    {
        return a.PatternIndex == b.PatternIndex && a.VertexIndex == b.VertexIndex;
    }
    friend bool operator!=(const VertexKey& a, const VertexKey& b) { return !(a == b); }
};

struct MergedGraphNode {
    // The mesh vertices merged into the node, ascending, each once.
    std::vector<VertexKey> Keys;
    // The far node of each of the node's edges, in edge creation order; they
    // point into the graph's node list, which is sized once per build.
    std::vector<MergedGraphNode*> Neighbours;
    // Set to the node's own number by the shortest-distance queries.
    int32_t Id = -1;
};

// Two consecutive mesh vertices of one outline line, KeyA at its edge's
// Node1 and KeyB at its Node2.
struct MergedGraphPiece {
    VertexKey KeyA;
    VertexKey KeyB;
    Sartorine::Line* Line = nullptr; // not owned

    friend bool operator<(const MergedGraphPiece& a, const MergedGraphPiece& b)
    {
        return a.KeyA != b.KeyA ? a.KeyA < b.KeyA : a.KeyB < b.KeyB;
    }
    // The same two vertices, in either orientation; the line is not compared.
    bool IsSameAs(const MergedGraphPiece& other) const
    {
        return (KeyA == other.KeyA && KeyB == other.KeyB) ||
               (KeyA == other.KeyB && KeyB == other.KeyA);
    }
};

struct MergedGraphEdge {
    MergedGraphEdge(uint32_t node1, uint32_t node2) : Node1(node1), Node2(node2) {}

    // Keeps Pieces ordered; false (nothing added) when the piece or its
    // reverse is there already.
    bool AddPiece(const MergedGraphPiece& piece);
    // Length = the mean 3D length of the pieces in their patterns' current
    // 3D meshes (mm). A piece whose pattern or vertices the list does not
    // hold is left out; with none left the length stays as it was.
    void ComputeLength(const PatternList& patterns);

    // Ordered by KeyA, then KeyB; at least one once built.
    std::vector<MergedGraphPiece> Pieces;
    // In the orientation of the first piece.
    uint32_t Node1;
    uint32_t Node2;
    bool Enabled = true;
    float Length = -1.0f;
};

class MergedGraph {
public:
    MergedGraph() = default;
    // Nodes point at one another.
    MergedGraph(const MergedGraph&) = delete;
    MergedGraph& operator=(const MergedGraph&) = delete;
    ~MergedGraph() = default;

    // Every node and edge gone, both maps empty.
    void Clear();
    // Fills the graph from the garment's patterns (their list indices are
    // renumbered first) and its seam pairs, in list order; what the graph
    // held is dropped first. A pair whose two sides differ in vertex count,
    // or whose pattern is not in the list, merges nothing; an outline step
    // across a gap in a line's mesh vertices gives no edge.
    void Build(PatternList& patterns, const SeamLinePairList& pairs);

    // The edge stored under (a, b), else under (b, a), else null.
    MergedGraphEdge* FindEdge(uint32_t a, uint32_t b);
    const MergedGraphEdge* FindEdge(uint32_t a, uint32_t b) const;
    // The node of a boundary vertex; -1 when the vertex is not in the graph.
    int FindNode(int patternIndex, int vertex) const;

    // The node number is the position.
    std::vector<MergedGraphNode> Nodes;
    // In creation order.
    std::vector<MergedGraphEdge> Edges;
    std::map<VertexKey, uint32_t> NodeOfKey;
    // Each edge's position in Edges, stored under (Node1, Node2).
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> EdgeOfPair;

private:
    // Numbers the sewn classes; the count of numbers given.
    uint32_t NumberSewnVertices(const PatternList& patterns, const SeamLinePairList& pairs);
    // Numbers every other outline vertex from `next` on, then makes the
    // nodes; outlineNodes gets the node of each pattern outline vertex.
    void NumberOutlineVertices(const PatternList& patterns, uint32_t next,
                               std::vector<uint32_t>& outlineNodes);
    void BuildEdges(const PatternList& patterns, const std::vector<uint32_t>& outlineNodes);
    // One outline step from node a to node b: a piece of their edge, or a
    // new edge.
    void AddStep(uint32_t a, uint32_t b, const VertexKey& keyA, const VertexKey& keyB, Line* line);
};

} // namespace Sartorine
