#include "SeamTestSupport.h"

#include "pattern/seams/MergedGraph.h"
#include "pattern/seams/ParametricLine.h"
#include "pattern/seams/ParametricLineGroup.h"
#include "sewing/SeamLinePair.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <map>
#include <ostream>
#include <memory>
#include <utility>
#include <vector>

using namespace Sartorine;
using VstTest::Garment;

namespace Sartorine {
void PrintTo(const VertexKey& key, std::ostream* out)
{
    *out << "(" << key.PatternIndex << ", " << key.VertexIndex << ")";
}
} // namespace Sartorine

namespace {

const std::vector<uint32_t> kIdentityRing = {0, 1, 2, 3, 4, 5, 6, 7};

// The square's four outline lines carry eight mesh vertices, two a side:
// line k runs ring[2k], ring[2k + 1], ring[2k + 2]. The 3D mesh puts ring
// position r on a square of side 2 scale, so every outline step is `scale`
// long; scale 0 leaves the pattern without a 3D mesh.
void MakeRing(Pattern& p, const std::vector<uint32_t>& ring, float scale = 1.0f)
{
    for (size_t k = 0; k < 4; ++k) {
        p.Lines[k]->meshVertices = {ring[2 * k], ring[2 * k + 1], ring[(2 * k + 2) % 8]};
        p.Lines[k]->meshVertexFlags.assign(3, true);
    }
    if (scale == 0.0f) return;
    const Vector3 at[8] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0},
                           {2, 2, 0}, {1, 2, 0}, {0, 2, 0}, {0, 1, 0}};
    p.Mesh3D::vertexCount = 8;
    p.Mesh3D::vertices.reset(new Vector3[8]);
    for (size_t r = 0; r < 8; ++r) p.Mesh3D::vertices[ring[r]] = at[r] * scale;
}

// A square inner shape of the pattern whose corners are mesh vertices
// first .. first + 3.
Shape2D& AddInnerRing(Garment& g, Pattern& p, bool hole, uint32_t first)
{
    Shape2D& s = g.AddInner(p);
    s.IsHole = hole;
    for (uint32_t k = 0; k < 4; ++k) {
        s.Lines[k]->meshVertices = {first + k, first + (k + 1) % 4};
        s.Lines[k]->meshVertexFlags.assign(2, true);
    }
    return s;
}

struct Seams {
    std::vector<std::unique_ptr<SeamLinePair>> owned;
    SeamLinePairList list;

    SeamLinePair& Add(Shape2D& first, std::vector<uint32_t> firstVertices, Shape2D& second,
                      std::vector<uint32_t> secondVertices)
    {
        owned.push_back(std::make_unique<SeamLinePair>());
        SeamLinePair& pair = *owned.back();
        pair.firstLine.OwnerShape = &first;
        pair.firstLine.MeshVertexIndices = std::move(firstVertices);
        pair.secondLine.OwnerShape = &second;
        pair.secondLine.MeshVertexIndices = std::move(secondVertices);
        list.push_back(&pair);
        return pair;
    }
};

PatternList ListOf(const std::vector<Pattern*>& patterns)
{
    PatternList list;
    for (Pattern* p : patterns) list.push_back(p);
    return list;
}

// Two rings, a's first side (or the part given) sewn to b's third, run the
// other way round; b's steps are scaleB long in 3D.
struct TwoSewnPatterns {
    Garment garment;
    Pattern& a = garment.AddPattern();
    Pattern& b = garment.AddPattern();
    Seams seams;
    PatternList patterns;

    explicit TwoSewnPatterns(float scaleB, std::vector<uint32_t> aSide = {0, 1, 2},
                             std::vector<uint32_t> bSide = {6, 5, 4})
    {
        MakeRing(a, kIdentityRing, 1.0f);
        MakeRing(b, kIdentityRing, scaleB);
        seams.Add(a, std::move(aSide), b, std::move(bSide));
        patterns = ListOf({&a, &b});
    }
};

uint32_t NodeOf(const MergedGraph& g, int p, int v)
{
    const int n = g.FindNode(p, v);
    EXPECT_GE(n, 0) << "(" << p << ", " << v << ") has no node";
    return uint32_t(std::max(n, 0));
}

// What must hold after any build: keys and nodes agree, no edge joins a
// node to itself, at most one edge per node pair, pieces run from Node1 to
// Node2 in order, and each node lists the far ends of its edges in edge
// creation order.
void ExpectWellFormed(const MergedGraph& g)
{
    size_t keys = 0;
    for (size_t n = 0; n < g.Nodes.size(); ++n) {
        const MergedGraphNode& node = g.Nodes[n];
        EXPECT_FALSE(node.Keys.empty()) << n;
        EXPECT_TRUE(std::is_sorted(node.Keys.begin(), node.Keys.end())) << n;
        EXPECT_EQ(node.Id, -1);
        for (const VertexKey& k : node.Keys) EXPECT_EQ(g.NodeOfKey.at(k), n);
        keys += node.Keys.size();
    }
    EXPECT_EQ(keys, g.NodeOfKey.size());

    std::map<std::pair<uint32_t, uint32_t>, int> pairs;
    std::vector<std::vector<uint32_t>> neighbours(g.Nodes.size());
    ASSERT_EQ(g.EdgeOfPair.size(), g.Edges.size());
    for (size_t e = 0; e < g.Edges.size(); ++e) {
        const MergedGraphEdge& edge = g.Edges[e];
        EXPECT_NE(edge.Node1, edge.Node2);
        EXPECT_TRUE(edge.Enabled);
        EXPECT_EQ(++pairs[std::minmax(edge.Node1, edge.Node2)], 1);
        EXPECT_EQ(g.EdgeOfPair.at({edge.Node1, edge.Node2}), e);
        ASSERT_FALSE(edge.Pieces.empty());
        EXPECT_TRUE(std::is_sorted(edge.Pieces.begin(), edge.Pieces.end()));
        for (const MergedGraphPiece& piece : edge.Pieces) {
            EXPECT_EQ(g.NodeOfKey.at(piece.KeyA), edge.Node1);
            EXPECT_EQ(g.NodeOfKey.at(piece.KeyB), edge.Node2);
            EXPECT_NE(piece.Line, nullptr);
        }
        neighbours[edge.Node1].push_back(edge.Node2);
        neighbours[edge.Node2].push_back(edge.Node1);
    }
    for (size_t n = 0; n < g.Nodes.size(); ++n) {
        std::vector<uint32_t> listed;
        for (const MergedGraphNode* m : g.Nodes[n].Neighbours)
            listed.push_back(uint32_t(m - g.Nodes.data()));
        EXPECT_EQ(listed, neighbours[n]) << "node " << n;
        // Each neighbour's edge beside it.
        ASSERT_EQ(g.Nodes[n].NeighbourEdges.size(), listed.size());
        for (size_t k = 0; k < listed.size(); ++k)
            EXPECT_EQ(&g.Edges[g.Nodes[n].NeighbourEdges[k]], g.FindEdge(uint32_t(n), listed[k]));
    }
}

bool IsAlone(const MergedGraph& g, int p, int v)
{
    const int n = g.FindNode(p, v);
    return n >= 0 && g.Nodes[size_t(n)].Keys.size() == 1;
}

} // namespace

TEST(MergedGraph, OnePatternIsARingNumberedInOutlineOrder)
{
    Garment garment;
    Pattern& p = garment.AddPattern();
    // Vertex numbers out of order: nodes follow the outline, not the mesh.
    const std::vector<uint32_t> ring = {3, 0, 6, 1, 7, 2, 5, 4};
    MakeRing(p, ring);
    PatternList patterns = ListOf({&p});
    MergedGraph g;
    g.Build(patterns, SeamLinePairList());

    ExpectWellFormed(g);
    ASSERT_EQ(g.Nodes.size(), 8u);
    ASSERT_EQ(g.Edges.size(), 8u);
    for (uint32_t r = 0; r < 8; ++r) {
        EXPECT_EQ(g.FindNode(0, int(ring[r])), int(r));
        const MergedGraphEdge& e = g.Edges[r];
        EXPECT_EQ(e.Node1, r);
        EXPECT_EQ(e.Node2, (r + 1) % 8);
        ASSERT_EQ(e.Pieces.size(), 1u);
        EXPECT_EQ(e.Pieces[0].KeyA, (VertexKey{0, int32_t(ring[r])}));
        EXPECT_EQ(e.Pieces[0].KeyB, (VertexKey{0, int32_t(ring[(r + 1) % 8])}));
        EXPECT_EQ(e.Pieces[0].Line, p.Lines[r / 2]);
        EXPECT_FLOAT_EQ(e.Length, 1.0f);
    }
    // Either order finds the edge; nodes that are not neighbours have none.
    EXPECT_EQ(g.FindEdge(0, 7), &g.Edges[7]);
    EXPECT_EQ(g.FindEdge(7, 0), &g.Edges[7]);
    EXPECT_EQ(g.FindEdge(0, 2), nullptr);
    EXPECT_EQ(g.FindNode(0, 8), -1);
    EXPECT_EQ(g.FindNode(1, 0), -1);
}

TEST(MergedGraph, SeamBetweenTwoPatternsGivesSharedEdgesWithBothSides)
{
    TwoSewnPatterns f(2.0f);
    Pattern &a = f.a, &b = f.b;
    // Stale list indices: the build numbers the list first.
    a.listIndex = 7;
    b.listIndex = 3;
    MergedGraph g;
    g.Build(f.patterns, f.seams.list);

    EXPECT_EQ(a.listIndex, 0);
    EXPECT_EQ(b.listIndex, 1);
    ExpectWellFormed(g);
    // The sewn classes come first, then the rest in outline order.
    const std::pair<VertexKey, int> expected[] = {
        {{0, 0}, 0}, {{1, 6}, 0}, {{0, 1}, 1}, {{1, 5}, 1}, {{0, 2}, 2},  {{1, 4}, 2},
        {{0, 3}, 3}, {{0, 4}, 4}, {{0, 5}, 5}, {{0, 6}, 6}, {{0, 7}, 7},  {{1, 0}, 8},
        {{1, 1}, 9}, {{1, 2}, 10}, {{1, 3}, 11}, {{1, 7}, 12}};
    for (const auto& [key, node] : expected)
        EXPECT_EQ(g.FindNode(key.PatternIndex, key.VertexIndex), node)
            << key.PatternIndex << ", " << key.VertexIndex;
    EXPECT_EQ(g.Nodes.size(), 13u);
    EXPECT_EQ(g.Edges.size(), 14u);

    // The sewn stretch: each edge holds one piece of either side, both from
    // Node1 to Node2, and its length is the mean of their 3D lengths.
    const MergedGraphEdge* e = g.FindEdge(2, 1);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Node1, 1u);
    ASSERT_EQ(e->Pieces.size(), 2u);
    EXPECT_EQ(e->Pieces[0].KeyA, (VertexKey{0, 1}));
    EXPECT_EQ(e->Pieces[0].KeyB, (VertexKey{0, 2}));
    EXPECT_EQ(e->Pieces[0].Line, a.Lines[0]);
    EXPECT_EQ(e->Pieces[1].KeyA, (VertexKey{1, 5}));
    EXPECT_EQ(e->Pieces[1].KeyB, (VertexKey{1, 4}));
    EXPECT_EQ(e->Pieces[1].Line, b.Lines[2]);
    EXPECT_FLOAT_EQ(e->Length, 1.5f);
    ASSERT_NE(g.FindEdge(0, 1), nullptr);
    EXPECT_FLOAT_EQ(g.FindEdge(0, 1)->Length, 1.5f);
    // An unsewn edge of b keeps b's length.
    ASSERT_NE(g.FindEdge(8, 9), nullptr);
    EXPECT_FLOAT_EQ(g.FindEdge(8, 9)->Length, 2.0f);
    // The sewn corner meets both outlines.
    std::vector<uint32_t> around;
    for (const MergedGraphNode* n : g.Nodes[2].Neighbours) around.push_back(uint32_t(n - g.Nodes.data()));
    EXPECT_EQ(around, (std::vector<uint32_t>{1, 3, 11}));
}

// One-vertex seams on three patterns without outline vertices, so that only
// the sewn classes make nodes.
TEST(MergedGraph, SewnClassesAndTheirNodeNumbers)
{
    struct Join {
        int p1, v1, p2, v2;
    };
    struct Case {
        const char* name;
        std::vector<Join> joins;
        std::vector<std::vector<VertexKey>> nodes; // keys of node 0, 1, ...
    };
    const Case cases[] = {
        {"two seams sharing a vertex make one node",
         {{0, 1, 1, 1}, {1, 1, 2, 1}},
         {{{0, 1}, {1, 1}, {2, 1}}}},
        {"the same join twice, either way round",
         {{0, 1, 1, 1}, {1, 1, 0, 1}},
         {{{0, 1}, {1, 1}}}},
        {"a smaller key joining a class leaves its representative",
         {{0, 5, 1, 0}, {0, 1, 0, 5}, {0, 3, 1, 1}},
         {{{0, 3}, {1, 1}}, {{0, 1}, {0, 5}, {1, 0}}}},
        {"classes joined through later members take the smaller representative",
         {{0, 5, 1, 0}, {0, 3, 1, 1}, {1, 0, 1, 1}, {0, 4, 2, 0}},
         {{{0, 3}, {0, 5}, {1, 0}, {1, 1}}, {{0, 4}, {2, 0}}}},
        {"the larger representative gives way whichever side it is on",
         {{0, 3, 1, 1}, {0, 5, 1, 0}, {1, 1, 1, 0}, {0, 4, 2, 0}},
         {{{0, 3}, {0, 5}, {1, 0}, {1, 1}}, {{0, 4}, {2, 0}}}},
        {"a vertex sewn to itself stays unsewn",
         {{0, 4, 0, 4}, {2, 2, 1, 2}},
         {{{1, 2}, {2, 2}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Garment garment;
        Pattern* p[3] = {&garment.AddPattern(), &garment.AddPattern(), &garment.AddPattern()};
        Seams seams;
        for (const Join& j : c.joins)
            seams.Add(*p[j.p1], {uint32_t(j.v1)}, *p[j.p2], {uint32_t(j.v2)});
        PatternList patterns = ListOf({p[0], p[1], p[2]});
        MergedGraph g;
        g.Build(patterns, seams.list);
        ExpectWellFormed(g);
        ASSERT_EQ(g.Nodes.size(), c.nodes.size());
        for (size_t n = 0; n < c.nodes.size(); ++n) EXPECT_EQ(g.Nodes[n].Keys, c.nodes[n]) << n;
        EXPECT_TRUE(g.Edges.empty());
    }
}

TEST(MergedGraph, OnlyPatternToPatternAndHoleToHoleSeamsMerge)
{
    Garment garment;
    Pattern& a = garment.AddPattern();
    Pattern& b = garment.AddPattern();
    Pattern& outsider = garment.AddPattern();
    MakeRing(a, kIdentityRing);
    MakeRing(b, kIdentityRing);
    MakeRing(outsider, kIdentityRing);
    Shape2D& holeA = AddInnerRing(garment, a, true, 20);
    Shape2D& holeB = AddInnerRing(garment, b, true, 20);
    Shape2D& innerA = AddInnerRing(garment, a, false, 30);
    struct Case {
        const char* name;
        Shape2D* first;
        std::vector<uint32_t> firstVertices;
        Shape2D* second;
        std::vector<uint32_t> secondVertices;
    };
    const Case cases[] = {
        {"pattern to hole", &a, {0}, &holeB, {20}},
        {"hole to pattern", &holeA, {21}, &b, {1}},
        {"inner shape that is no hole", &innerA, {30}, &b, {0}},
        {"sides of unequal length", &a, {0, 1}, &b, {2}},
        {"a pattern the list does not hold", &outsider, {0}, &b, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Seams seams;
        seams.Add(*c.first, c.firstVertices, *c.second, c.secondVertices);
        PatternList patterns = ListOf({&a, &b});
        MergedGraph g;
        g.Build(patterns, seams.list);
        ExpectWellFormed(g);
        // Two rings of 8 and two holes of 4; the inner line gives nothing.
        EXPECT_EQ(g.Nodes.size(), 24u);
        for (const MergedGraphNode& n : g.Nodes) EXPECT_EQ(n.Keys.size(), 1u);
        EXPECT_EQ(g.Edges.size(), 16u);
        EXPECT_EQ(g.FindNode(0, 30), -1);
    }
}

TEST(MergedGraph, HoleOutlinesGiveNodesButNoEdges)
{
    Garment garment;
    Pattern& a = garment.AddPattern();
    Pattern& b = garment.AddPattern();
    MakeRing(a, kIdentityRing);
    MakeRing(b, kIdentityRing);
    Shape2D& holeA = AddInnerRing(garment, a, true, 20);
    Shape2D& holeB = AddInnerRing(garment, b, true, 20);
    Seams seams;
    seams.Add(holeA, {20, 21}, holeB, {23, 22});
    PatternList patterns = ListOf({&a, &b});
    MergedGraph g;
    g.Build(patterns, seams.list);
    ExpectWellFormed(g);
    EXPECT_EQ(g.FindNode(0, 20), 0);
    EXPECT_EQ(g.FindNode(1, 23), 0);
    EXPECT_EQ(g.FindNode(0, 21), 1);
    EXPECT_EQ(g.FindNode(1, 22), 1);
    EXPECT_TRUE(IsAlone(g, 0, 22));
    EXPECT_TRUE(IsAlone(g, 1, 20));
    EXPECT_EQ(g.Nodes.size(), 2u + 16u + 4u);
    // Only the two pattern rings give edges.
    EXPECT_EQ(g.Edges.size(), 16u);
    for (const MergedGraphEdge& e : g.Edges)
        for (const MergedGraphPiece& piece : e.Pieces) EXPECT_LT(piece.KeyA.VertexIndex, 8);
}

TEST(MergedGraph, SeamClosingAnOutlineOnItselfFoldsItsEdges)
{
    Garment garment;
    Pattern& p = garment.AddPattern();
    MakeRing(p, kIdentityRing);
    PatternList patterns = ListOf({&p});
    {
        // The first two sides sewn together, meeting at the corner 2.
        Seams seams;
        seams.Add(p, {0, 1, 2}, p, {4, 3, 2});
        MergedGraph g;
        g.Build(patterns, seams.list);
        ExpectWellFormed(g);
        EXPECT_EQ(g.Nodes.size(), 6u);
        EXPECT_EQ(g.Nodes[0].Keys, (std::vector<VertexKey>{{0, 0}, {0, 4}}));
        EXPECT_EQ(g.Nodes[1].Keys, (std::vector<VertexKey>{{0, 1}, {0, 3}}));
        EXPECT_TRUE(IsAlone(g, 0, 2));
        EXPECT_EQ(g.Edges.size(), 6u);
        const MergedGraphEdge* e = g.FindEdge(0, 1);
        ASSERT_NE(e, nullptr);
        ASSERT_EQ(e->Pieces.size(), 2u);
        EXPECT_EQ(e->Pieces[1].KeyA, (VertexKey{0, 4}));
        EXPECT_EQ(e->Pieces[1].KeyB, (VertexKey{0, 3}));
        EXPECT_EQ(e->Pieces[1].Line, p.Lines[1]);
        ASSERT_NE(g.FindEdge(1, 2), nullptr);
        EXPECT_EQ(g.FindEdge(1, 2)->Pieces.size(), 2u);
    }
    {
        // Two neighbours sewn together: their step gives no edge.
        Seams seams;
        seams.Add(p, {0}, p, {1});
        MergedGraph g;
        g.Build(patterns, seams.list);
        ExpectWellFormed(g);
        EXPECT_EQ(g.Nodes.size(), 7u);
        EXPECT_EQ(g.Edges.size(), 7u);
        EXPECT_EQ(g.FindEdge(0, 0), nullptr);
    }
}

TEST(MergedGraph, GapInALinesVerticesGivesNoEdge)
{
    Garment garment;
    Pattern& p = garment.AddPattern();
    MakeRing(p, kIdentityRing);
    // Vertex 3 does not follow vertex 2 along the boundary.
    p.Lines[1]->meshVertexFlags[1] = false;
    PatternList patterns = ListOf({&p});
    MergedGraph g;
    g.Build(patterns, SeamLinePairList());
    ExpectWellFormed(g);
    EXPECT_EQ(g.Nodes.size(), 8u);
    EXPECT_EQ(g.Edges.size(), 7u);
    EXPECT_EQ(g.FindEdge(NodeOf(g, 0, 2), NodeOf(g, 0, 3)), nullptr);
    EXPECT_NE(g.FindEdge(NodeOf(g, 0, 3), NodeOf(g, 0, 4)), nullptr);
}

TEST(MergedGraph, LengthsFollowTheCurrentPositionsAndSkipMissingOnes)
{
    TwoSewnPatterns f(0.0f, {0, 1}, {6, 5}); // b without a 3D mesh
    MergedGraph g;
    g.Build(f.patterns, f.seams.list);
    ExpectWellFormed(g);
    MergedGraphEdge* sewn = g.FindEdge(0, 1);
    ASSERT_NE(sewn, nullptr);
    ASSERT_EQ(sewn->Pieces.size(), 2u);
    EXPECT_FLOAT_EQ(sewn->Length, 1.0f);
    const MergedGraphEdge* bOnly = g.FindEdge(NodeOf(g, 1, 0), NodeOf(g, 1, 1));
    ASSERT_NE(bOnly, nullptr);
    EXPECT_FLOAT_EQ(bOnly->Length, -1.0f);

    // Once b has positions (and a has moved), both sides count.
    MakeRing(f.b, kIdentityRing, 3.0f);
    f.a.Mesh3D::vertices[1] = Vector3(0, 0, 2);
    sewn->ComputeLength(f.patterns);
    EXPECT_FLOAT_EQ(sewn->Length, (2.0f + 3.0f) / 2.0f);
}

TEST(MergedGraph, BuildStartsAfreshAndClearEmpties)
{
    TwoSewnPatterns f(1.0f);
    MergedGraph g;
    g.Build(f.patterns, f.seams.list);
    g.Edges[0].Enabled = false;
    g.Nodes[0].Id = 0;
    g.Build(f.patterns, f.seams.list);
    ExpectWellFormed(g);
    EXPECT_EQ(g.Nodes.size(), 13u);
    EXPECT_EQ(g.Edges.size(), 14u);

    g.Clear();
    EXPECT_TRUE(g.Nodes.empty());
    EXPECT_TRUE(g.Edges.empty());
    EXPECT_TRUE(g.NodeOfKey.empty());
    EXPECT_TRUE(g.EdgeOfPair.empty());
    EXPECT_EQ(g.FindEdge(0, 1), nullptr);
    EXPECT_EQ(g.FindNode(0, 0), -1);
}

namespace {

// One ring of eight unit edges: edge r runs from node r to node r + 1.
struct OneRing {
    Garment garment;
    Pattern& p = garment.AddPattern();
    PatternList patterns;
    MergedGraph g;

    OneRing()
    {
        MakeRing(p, kIdentityRing);
        patterns = ListOf({&p});
        g.Build(patterns, SeamLinePairList());
    }
    MergedGraphEdge* E(uint32_t r) { return &g.Edges[r]; }
    MergedGraphPoint At(uint32_t r, float u) { return {E(r), u}; }
};

struct StepSpec {
    const MergedGraphEdge* edge;
    float from, to;
};

void ExpectSteps(const MergedGraphPath& path, const std::vector<StepSpec>& want)
{
    ASSERT_EQ(path.Steps.size(), want.size());
    for (size_t k = 0; k < want.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(path.Steps[k].From.GraphEdge, want[k].edge);
        EXPECT_EQ(path.Steps[k].To.GraphEdge, want[k].edge);
        EXPECT_FLOAT_EQ(path.Steps[k].From.Parameter, want[k].from);
        EXPECT_FLOAT_EQ(path.Steps[k].To.Parameter, want[k].to);
    }
}

// The 2D mesh of a ring: its outline square of 100 mm, each line over its
// three vertices at parameters 0, 0.5, 1.
void MeshRing2D(Pattern& p, float x)
{
    const Vector2 at[8] = {{0, 0}, {50, 0}, {100, 0}, {100, 50}, {100, 100}, {50, 100}, {0, 100}, {0, 50}};
    p.Mesh2D::positions.assign(8, Vector2());
    for (uint32_t r = 0; r < 8; ++r) p.Mesh2D::positions[r] = at[r] + Vector2(x, 0);
    p.Mesh2D::vertexCount = 8;
    for (Line* line : p.Lines) line->meshVertexParameters = {0.0f, 0.5f, 1.0f};
}

} // namespace

TEST(MergedGraphPaths, ShortestDistance)
{
    OneRing r;
    std::vector<MergedGraphEdge*> edges;
    // Two routes of 4: equal distances leave the queue by node number, so
    // the way through node 1 wins over the one through node 7.
    EXPECT_FLOAT_EQ(r.g.ShortestDistance(0, 4, edges), 4.0f);
    EXPECT_EQ(edges, (std::vector<MergedGraphEdge*>{r.E(0), r.E(1), r.E(2), r.E(3)}));
    for (size_t n = 0; n < r.g.Nodes.size(); ++n) EXPECT_EQ(r.g.Nodes[n].Id, int(n));

    // Appended, backwards along the edges.
    EXPECT_FLOAT_EQ(r.g.ShortestDistance(6, 5, edges), 1.0f);
    EXPECT_EQ(edges.back(), r.E(5));
    EXPECT_EQ(edges.size(), 5u);

    // A cut ring still joins round the other way; cut twice it does not,
    // and the list stays as it was.
    edges.clear();
    r.E(1)->Enabled = false;
    EXPECT_FLOAT_EQ(r.g.ShortestDistance(0, 2, edges), 6.0f);
    EXPECT_EQ(edges.size(), 6u);
    r.E(5)->Enabled = false;
    EXPECT_FLOAT_EQ(r.g.ShortestDistance(0, 2, edges), -1.0f);
    EXPECT_EQ(edges.size(), 6u);

    // Source = target: 0 while the node has an enabled edge, else -1 with
    // the list emptied.
    EXPECT_FLOAT_EQ(r.g.ShortestDistance(1, 1, edges), 0.0f);
    EXPECT_EQ(edges.size(), 6u);
    r.E(0)->Enabled = false;
    EXPECT_FLOAT_EQ(r.g.ShortestDistance(1, 1, edges), -1.0f);
    EXPECT_TRUE(edges.empty());
}

TEST(MergedGraphPaths, FindPathBetweenTwoPoints)
{
    struct Case {
        const char* name;
        uint32_t d;
        float f;
        uint32_t e;
        float g;
        std::vector<std::pair<uint32_t, std::pair<float, float>>> steps; // edge, from, to
    };
    const Case cases[] = {
        {"one edge: one step", 2, 0.2f, 2, 0.7f, {{2, {0.2f, 0.7f}}}},
        {"the cheaper start and end nodes", 0, 0.5f, 3, 0.5f,
         {{0, {0.5f, 1}}, {1, {0, 1}}, {2, {0, 1}}, {3, {0, 0.5f}}}},
        // Node 0 to node 5 and node 1 to node 4 cost the same: Node1 starts.
        {"equal costs start at Node1", 0, 0.5f, 4, 0.5f,
         {{0, {0.5f, 0}}, {7, {1, 0}}, {6, {1, 0}}, {5, {1, 0}}, {4, {1, 0.5f}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OneRing r;
        MergedGraphPath result, avoided;
        result.Waypoints.push_back(r.At(5, 0.5f));
        r.g.FindPath(r.At(c.d, c.f), avoided, r.At(c.e, c.g), result);
        std::vector<StepSpec> want;
        for (const auto& s : c.steps) want.push_back({r.E(s.first), s.second.first, s.second.second});
        ExpectSteps(result, want);
        EXPECT_TRUE(result.Waypoints.empty());
    }
    // A step on one edge is no search.
    OneRing r;
    MergedGraphPath result;
    r.g.FindPath(r.At(2, 0.2f), MergedGraphPath(), r.At(2, 0.7f), result);
    for (const MergedGraphNode& n : r.g.Nodes) EXPECT_EQ(n.Id, -1);
}

TEST(MergedGraphPaths, FindPathAfterThePathSoFar)
{
    OneRing r;
    MergedGraphPath avoided;
    avoided.Steps.push_back({r.At(0, 0.0f), r.At(0, 0.5f)}); // arrived running forward
    MergedGraphPath result;

    // Further on in the direction of arrival: one step.
    r.g.FindPath(r.At(0, 0.5f), avoided, r.At(0, 0.8f), result);
    ExpectSteps(result, {{r.E(0), 0.5f, 0.8f}});

    // Behind: the route leaves through the far node, Node2.
    r.g.FindPath(r.At(0, 0.5f), avoided, r.At(0, 0.2f), result);
    ExpectSteps(result, {{r.E(0), 0.5f, 1.0f}, {r.E(0), 1.0f, 0.2f}});

    // A route that needs an edge the path took is not found.
    MergedGraphPath blocked;
    blocked.Steps.push_back({r.At(1, 0.0f), r.At(1, 1.0f)});
    blocked.Steps.push_back({r.At(7, 1.0f), r.At(7, 0.0f)}); // arrived backward: leave by Node1
    result.Steps.push_back({r.At(3, 0.0f), r.At(3, 1.0f)});
    r.g.FindPath(r.At(0, 0.5f), blocked, r.At(4, 0.5f), result);
    EXPECT_TRUE(result.Steps.empty());
    EXPECT_FALSE(r.E(1)->Enabled);
    EXPECT_FALSE(r.E(7)->Enabled);
    EXPECT_TRUE(r.E(0)->Enabled);
}

TEST(MergedGraphPaths, RebuildNeverReusesAnEdge)
{
    OneRing r;
    MergedGraphPath path;
    path.Waypoints = {r.At(0, 0.5f), r.At(2, 0.5f), r.At(1, 0.5f)};
    path.Steps.push_back({r.At(6, 0.0f), r.At(6, 1.0f)});
    path.Rebuild(r.g);
    // The way back to edge 1 would need the edges just taken (or edge 0):
    // only the first route is there.
    ExpectSteps(path, {{r.E(0), 0.5f, 1.0f}, {r.E(1), 0.0f, 1.0f}, {r.E(2), 0.0f, 0.5f}});
    EXPECT_EQ(path.Waypoints.size(), 3u);

    path.Waypoints.pop_back();
    path.Waypoints.push_back(r.At(4, 0.25f));
    path.Rebuild(r.g);
    ExpectSteps(path, {{r.E(0), 0.5f, 1.0f}, {r.E(1), 0.0f, 1.0f}, {r.E(2), 0.0f, 0.5f},
                       {r.E(2), 0.5f, 1.0f}, {r.E(3), 0.0f, 1.0f}, {r.E(4), 0.0f, 0.25f}});
}

TEST(MergedGraphPaths, ToParametricLinesMakesOneStretchPerPattern)
{
    TwoSewnPatterns f(1.0f);
    MeshRing2D(f.a, 0.0f);
    MeshRing2D(f.b, 200.0f);
    MergedGraph g;
    g.Build(f.patterns, f.seams.list);
    // a5 to a2 backward along a (lines 2 and 1), then a2 = b4 to b3 on b.
    const auto node = [&](int p, int v) { return NodeOf(g, p, v); };
    const auto step = [&](int p, int v, int w) {
        MergedGraphEdge* e = g.FindEdge(node(p, v), node(p, w));
        EXPECT_NE(e, nullptr);
        const bool along = e && e->Node1 == node(p, v);
        return MergedGraphStep{{e, along ? 0.0f : 1.0f}, {e, along ? 1.0f : 0.0f}};
    };
    MergedGraphPath path;
    path.Steps = {step(0, 5, 4), step(0, 4, 3), step(0, 3, 2), step(1, 4, 3)};

    ParametricLineGroup group;
    group.Stretches.push_back(new ParametricLine); // emptied first
    ASSERT_TRUE(path.ToParametricLines(f.patterns, group));
    ASSERT_EQ(group.Stretches.size(), 2u);
    const ParametricLine& onA = *group.Stretches[0];
    const ParametricLine& onB = *group.Stretches[1];
    EXPECT_EQ(onA.OwnerShape, &f.a);
    EXPECT_FALSE(onA.Forward);
    EXPECT_FLOAT_EQ(onA.GetLength(), 150.0f);
    EXPECT_EQ(onB.OwnerShape, &f.b);
    EXPECT_FALSE(onB.Forward);
    EXPECT_FLOAT_EQ(onB.GetLength(), 50.0f);
    ASSERT_EQ(group.Fractions.size(), 3u);
    EXPECT_FLOAT_EQ(group.Fractions[1], 0.75f);
    // The stretch on a starts half-way along line 2 and ends at the corner
    // a2, the start of line 1.
    const Vector2 start = onA.GetEndPoint(0), end = onA.GetEndPoint(1);
    EXPECT_NEAR((start - Vector2(50, 100)).Length(), 0.0f, 1e-3f);
    EXPECT_NEAR((end - Vector2(100, 0)).Length(), 0.0f, 1e-3f);
}

// A step covers both its ends, whichever way it runs; another edge or a
// parameter past the step is not covered.
TEST(MergedGraphPaths, ContainsPointAndLastPoint)
{
    OneRing r;
    MergedGraphPath path;
    path.Steps.push_back({r.At(2, 0.7f), r.At(2, 0.2f)});
    const struct {
        uint32_t edge;
        float t;
        bool covered;
    } cases[] = {{2, 0.2f, true}, {2, 0.5f, true}, {2, 0.7f, true}, {2, 0.8f, false}, {2, 0.1f, false},
                 {3, 0.5f, false}};
    for (const auto& c : cases)
        EXPECT_EQ(path.ContainsPoint(r.E(c.edge), c.t), c.covered) << c.edge << " at " << c.t;
    path.Waypoints = {r.At(1, 0.5f), r.At(4, 0.25f)};
    EXPECT_EQ(path.LastPoint().GraphEdge, r.E(4));
    EXPECT_EQ(path.LastPoint().Parameter, 0.25f);
}

// The boundary segment nearest to a ray over the ring's 3D outline (a 2 x 2
// square in z = 0): segments along the ray and those whose nearest point
// lies beyond their ends are left out; no 3D mesh gives -1.
TEST(MergedGraphPaths, NearestBoundarySegmentToARay)
{
    OneRing r;
    struct Case {
        const char* name;
        Vector3 origin, direction;
        float distance;
        int a, b;
        float s;
    };
    const Case cases[] = {
        {"straight down near the first edge", {0.3f, 0.1f, 5.0f}, {0, 0, -1}, 0.1f, 0, 1, 0.3f},
        {"near the right side, upper half", {1.8f, 1.5f, 5.0f}, {0, 0, -1}, 0.2f, 3, 4, 0.5f},
        // 0.1 below the lower edge and along it: its segments are left out,
        // and the sides' nearest points lie beyond their ends.
        {"along the lower edge", {-1.0f, -0.1f, 0.0f}, {1, 0, 0}, FLT_MAX, -1, -1, -1.0f},
        {"beyond every segment's ends", {5.0f, 5.0f, 1.0f}, {0, 0, -1}, FLT_MAX, -1, -1, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int a = -1, b = -1;
        float s = -1.0f;
        const float d = r.p.NearestBoundarySegmentToRay(c.origin, c.direction, a, b, s);
        EXPECT_NEAR(d, c.distance, 1e-5f);
        EXPECT_EQ(a, c.a);
        EXPECT_EQ(b, c.b);
        EXPECT_NEAR(s, c.s, 1e-5f);
    }
    Garment bare;
    Pattern& p = bare.AddPattern();
    MakeRing(p, kIdentityRing, 0.0f);
    int a = -1, b = -1;
    float s = 0.0f;
    EXPECT_EQ(p.NearestBoundarySegmentToRay(Vector3(0, 0, 1), Vector3(0, 0, -1), a, b, s), -1.0f);
}
