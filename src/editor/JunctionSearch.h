// JunctionSearch: the junction search of one pattern at a time, the heart of
// PatternEditor::BuildVirtualSeamPoints: the straight pieces of the
// pattern's lines, their hash grid and the candidates of one line end. The
// storage is kept from pattern to pattern (and between runs when the caller
// keeps the object). Owned by whoever runs the search; GUI thread only.
#pragma once

#include "core/Vector2.h"
#include "pattern/curves/EdgeVoxel.h"
#include "pattern/seams/LineEdgeList.h"

#include <cstdint>
#include <vector>

namespace Sartorine {

class Pattern;
class SeamLinePairList;
class Shape2D;
struct VirtualSeamPointPair;

class JunctionSearch {
public:
    // One piece near a line end: the piece, the foot point's local parameter
    // on the piece's line and the foot point (world).
    struct Candidate {
        uint32_t edge = 0;
        float t = 0.0f;
        Vector2 foot;
        float distance = 0.0f; // |foot - end|
        bool open = true;
    };

    // Every seam line's ends as division parameters of its end lines, then
    // the seam line listed on the lines it covers: what Run reads of the
    // seams, for every pattern at once.
    static void MarkSeamEnds(SeamLinePairList& seamPairs);
    // Break parameters, then junction pairs, then crossings, then curve
    // touches on one pattern, each phase seeing the breaks of the earlier.
    void Run(Pattern& pattern);

    // The pieces of the pattern's lines: the outline, the holes, the other
    // inner shapes.
    void BuildEdges(Pattern& pattern);
    // The grid over the pieces; cellRequest (when not 0) overrides the
    // requested cell count of twice the piece count.
    void BuildGrid();
    // The pieces near the end of u's line (its start with atStart), in grid
    // cell order. The break-point phase drops pieces near an existing break
    // point and tests the neighbour rule at the foot point; the pair phase
    // keeps them and tests it at the nearest break point within reach.
    void CollectCandidates(const LineEdge& u, bool atStart, bool pairPhase,
                           std::vector<Candidate>& out) const;

    const LineEdgeList& Edges() const { return edges_; }
    const EdgeVoxel& Grid() const { return grid_; }

    uint32_t cellRequest = 0;

private:
    void AppendShape(Shape2D& shape, uint8_t boundary);
    // The nearest open candidate (the first of equals) and the first other
    // open one that meets it at a vertex near the line end, or -1.
    int NearestOpen(const std::vector<Candidate>& candidates) const;
    int VertexPartner(const std::vector<Candidate>& candidates, int nearest, const LineEdge& u,
                      bool atStart, const Vector2& p) const;
    void CloseShapeOf(std::vector<Candidate>& candidates, int nearest) const;
    void AddBreaksAtEnds();
    void AddPairsAtEnds(Pattern& pattern);
    // Calls test(l, c) once for every pair of pieces with overlapping boxes,
    // not both on boundaries, whose lines share no end Point.
    template <class Test> void ForEachPiecePair(Test test);
    void AddCrossings(Pattern& pattern);
    void AddCurveTouches(Pattern& pattern);
    // Tests vertex `atStart ? start : end` of piece v against piece o.
    void TestCurveVertex(Pattern& pattern, const LineEdge& v, bool atStart, const LineEdge& o,
                         bool vIsFirst);
    // Appends the pair to the pattern and, unless equal pairs exist and
    // `unlessEqual`, to both lines.
    static void AddPair(Pattern& pattern, VirtualSeamPointPair* pair, bool unlessEqual);

    // Beside every piece, its box, side and visit mark: the pair walk reads
    // these for every piece a cell lists (most of them elsewhere, sharing
    // the cell's slot) and the piece itself only when the boxes overlap.
    struct PieceBox {
        Vector2 boxMin, boxMax;
        int32_t visitMark = -1;
        uint8_t boundary = 0;
    };

    LineEdgeList edges_;
    std::vector<PieceBox> boxes_;
    EdgeVoxel grid_;
    std::vector<Candidate> candidates_;
};

} // namespace Sartorine
