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
class MergedGraph;
class ParametricLineGroup;
class PatternList;
class SeamLinePairList;
struct Vector2;
struct Vector3;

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
    // The edge to each neighbour, by its position in the graph's edges.
    std::vector<uint32_t> NeighbourEdges;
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

// A place on an edge: Parameter 0 at its Node1, 1 at its Node2.
struct MergedGraphPoint {
    MergedGraphEdge* GraphEdge = nullptr; // not owned
    float Parameter = 0.0f;

    // For each piece of the edge, in order, the place on that piece's
    // pattern in the list: on its simulated (3D) or its 2D mesh. False,
    // after the internal check, without an edge or for a piece whose two
    // vertices lie on two patterns.
    bool Get3DPositions(const PatternList& patterns, std::vector<Vector3>& out) const;
    bool Get2DPositions(const PatternList& patterns, std::vector<Vector2>& out) const;
};

// A run along one edge.
struct MergedGraphStep {
    MergedGraphPoint From;
    MergedGraphPoint To;

    bool IsForward() const { return From.Parameter <= To.Parameter; }
};

// A route over the graph through the places the user put down. Refers to
// the graph's edges: valid while the graph lives.
struct MergedGraphPath {
    std::vector<MergedGraphStep> Steps;
    std::vector<MergedGraphPoint> Waypoints;

    // The routes between consecutive waypoints again, each avoiding the
    // edges the earlier ones took.
    void Rebuild(MergedGraph& graph);
    void Append(const MergedGraphPath& other);
    // A step on the edge runs over the parameter, both ends included.
    bool ContainsPoint(const MergedGraphEdge* edge, float parameter) const;
    // The last waypoint; a path without one is an internal check (and
    // gives a point without an edge).
    MergedGraphPoint LastPoint() const;
    // Waypoints as red points, steps as thick red lines on the draped
    // patterns; the GL state it sets is put back. Allocates nothing.
    void Draw3D(const PatternList& patterns) const;
    // The steps as outline stretches, one per run over one pattern, into
    // the group (emptied first; its fractions updated). False, the group
    // left empty, when a step cannot be followed on its patterns' meshes.
    bool ToParametricLines(const PatternList& patterns, ParametricLineGroup& group) const;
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
    // Changes with every Clear and Build, never repeating in a run: who
    // keeps pointers to edges (a tool's route) tells by it that they died.
    uint64_t Stamp() const { return stamp_; }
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

    // The length of the shortest route from source to target over enabled
    // edges, its edges appended to `edges` in route order; -1, the list
    // untouched, when there is none. source = target answers 0 while the
    // node has an enabled edge, else -1 with the list emptied. Numbers the
    // nodes' Id. Allocates nothing once its storage has grown to the graph.
    float ShortestDistance(uint32_t source, uint32_t target, std::vector<MergedGraphEdge*>& edges);
    // The shortest route from start to end into result (waypoints emptied),
    // never over an edge of `avoided`'s steps and leaving the start's edge
    // the way avoided's last step ran; result stays empty without a route.
    // Sets the edges' Enabled flags. result must not be `avoided`.
    void FindPath(const MergedGraphPoint& start, const MergedGraphPath& avoided,
                  const MergedGraphPoint& end, MergedGraphPath& result);

    // The node number is the position.
    std::vector<MergedGraphNode> Nodes;
    // In creation order.
    std::vector<MergedGraphEdge> Edges;
    std::map<VertexKey, uint32_t> NodeOfKey;
    // Each edge's position in Edges, stored under (Node1, Node2).
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> EdgeOfPair;

private:
    uint64_t stamp_ = 0;
    // The search's queue: node numbers in a binary heap on (distance, node),
    // with each node's place in it (-1 when out).
    bool Before(uint32_t a, uint32_t b) const;
    void HeapUp(size_t at);
    void HeapDown(size_t at);
    void HeapPushOrRaise(uint32_t node);
    uint32_t HeapPop();

    std::vector<float> distance_;
    std::vector<int32_t> predecessor_;
    std::vector<uint32_t> heap_;
    std::vector<int32_t> heapPlace_;
    std::vector<uint32_t> backtrack_;
    std::vector<MergedGraphEdge*> routes_[4];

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
