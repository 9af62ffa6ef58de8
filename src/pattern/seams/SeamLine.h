// SeamLine: one side of a seam, a thick parametric line of style 4 along an
// outline, with the outline segments it covers (in seam direction, not
// owned), the mesh vertex indices along it and the editor's flags; and the
// seam pipeline's steps on those segments. Held by value by its seam pair;
// GUI thread only.
#pragma once

#include "pattern/seams/ThickParametricLine.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace Sartorine {

class Camera;
class Pattern;
class Segment;
class SegmentSetList;
class UBP;
class Transformer;

class SeamLine : public ThickParametricLine {
public:
    SeamLine() = default;
    // Regions are not copied (the thick line's copy takes none).
    SeamLine(const SeamLine& other) = default;
    // Takes every field of the source but its regions: this line's own are
    // deleted and not replaced, so no two seam lines own one region.
    SeamLine& operator=(const SeamLine& source);
    ~SeamLine() override = default;

    // Default sewing style, flags cleared, style 4; the covered segments and
    // mesh vertex indices stay.
    void Reset();
    // Reset, then the stretch and the colour; null shape and lines empty it.
    void SetWithColor(Shape2D* shape, const Vector3& color, Line* startLine, Line* endLine,
                      float startT, float endT, bool forward);
    // Releases the sewing style, resets to the defaults and covers the stretch
    // of `outline` from (startLine, a) to (endLine, b); whole-outline flag set.
    void SetUp(Shape2D* outline, Line* startLine, Line* endLine, float a, float b, bool forward);
    void CopyRemappedByPattern(const std::vector<Pattern*>& oldPatterns, const SeamLine& source,
                               const std::vector<Pattern*>& newPatterns);
    void CopyRemappedByShape(const std::vector<Shape2D*>& oldShapes, const SeamLine* source,
                             Transformer* transformer, const std::vector<Shape2D*>& newShapes);

    // The line's start, end or middle lies strictly inside this seam line.
    bool OverlapsLine(const Shape2D* shape, const Line* line) const;
    // Mesh vertex of point j (counted in seam direction) of covered segment k.
    int32_t GetSegmentPointIndex(unsigned k, unsigned j) const;
    // Index of the polyline point at a fraction of its length (see the
    // direction mark).
    unsigned FindPointAtLengthFraction(float fraction, const std::vector<Vector3>& points) const;

    // state 0 faint, 1 full, 2 highlighted (red when Marked, else lime).
    void Draw2D(int state, bool showLength, bool ownColor, const Camera& camera);
    void DrawOnPattern3D(int state, bool ownColor);
    // The 3D positions of the mesh vertices along the stretch, in seam
    // direction; empty when start and end lie in one mesh interval.
    void CollectMeshPolyline(const Vector3* positions, uint32_t count,
                             std::vector<Vector3>& out) const;

    // The record: stretch, mesh vertex indices, thick-line part.
    bool Write(FILE* file) const;
    // Text form of the indices for versions 32..49. A damaged record (cut,
    // a count the file cannot hold, an index past the owning pattern's mesh
    // vertices) gives false.
    bool Read(FILE* file, unsigned version, Transformer* container, unsigned patternIndexBase);

    // Seam pipeline. pointMode: the segments' extent is that of their end
    // entries and the seam line's ends are the cached ones.
    void CollectSegments(bool pointMode);
    void CollectSegmentSets(SegmentSetList& out, bool pointMode);
    void CollectSegmentStartSewnFlags(std::vector<bool>& rootFlags,
                                      std::vector<bool>& entryFlags, bool pointMode);
    void CollectSegmentStartPositions(std::vector<float>& positions, bool pointMode);
    void ComputeSegmentStartPositions(std::vector<float>& positions);
    bool StartsAtSegmentBoundary() const;
    void SnapEndsToSegments();
    Segment* PreviousSegment(const Segment* segment) const;
    void AssignEntrySeamPositions();
    void CopyEntrySeamPositionsTo(SeamLine& partner) const;
    void InterpolateSewnEntryPositions();
    void ResetPointSeamParameters();
    void MatchPointParameters(SeamLine& partner, std::vector<bool>& ownFlags,
                              std::vector<bool>& partnerFlags, std::vector<float>& ownPositions,
                              std::vector<float>& partnerPositions);
    // Merges the representatives of both sides pair by pair, only when every
    // pair is accepted; false (nothing merged) otherwise or when empty.
    bool MergePointsWith(SeamLine& partner);
    // The cached ends from the positions of the first and last boundary
    // point of the covered segments in seam direction.
    void UpdateCachedEnds();

    bool Picked = false;
    // Kept equal to its pair's active flag by the activation commands.
    bool Active = true;
    std::vector<Segment*> CoveredSegments;
    std::vector<uint32_t> MeshVertexIndices;
    bool Marked = false;
    bool EndsMerged = false;
    // The first side of its seam pair.
    bool IsFirstLine = false;

private:
    // The walk start in the run's mode.
    float WalkStart(bool pointMode) const;
    // Calls visit(segment) for every covered segment in outline order from
    // the one that starts at the walk start; false (after the internal check
    // of `line`) when none starts there.
    template <class Visit> bool WalkCovered(bool pointMode, int line, Visit visit) const;
    // The line colour by drawing state.
    Vector3 LineColor(int state, bool ownColor) const;
    // Where the walk started last, by mode: checked before the search, as
    // the walks of one build mostly start at the same segment again.
    mutable int32_t walkHint_[2] = {-1, -1};
    // Representatives along the seam: every entry in seam direction but each
    // segment's trailing one, then the last segment's trailing entry.
    void CollectRepresentatives(std::vector<UBP*>& out) const;
};

} // namespace Sartorine
