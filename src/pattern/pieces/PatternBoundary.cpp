// Pattern: the boundary points of its outline and inner shapes, the lines'
// segment lists, the marking of inner-shape points that lie off the cloth,
// and the lines' 3D parameters and seam pairs after a remesh. Each runs on
// the pattern's own outline first, then on the inner shapes in list order.
#include "pattern/pieces/Pattern.h"

#include "pattern/curves/Segment.h"
#include "sewing/SeamLinePair.h"

#include <vector>

namespace Sartorine {

namespace {

// The outside mark lives in the representatives' segment flag, which the
// mesher reads.
void SetOutsideMark(const Segment& segment, bool mark)
{
    for (const UBPOnSegment* e : segment.Entries)
        if (UBP* root = e->GetRoot()) root->SegmentFlag = mark;
}

void ClearOutsideMarks(const Shape2D& shape)
{
    for (const Segment* s : shape.Segments)
        if (s) SetOutsideMark(*s, false);
}

// The pattern's outline lines, then those of every inner shape.
template <class Visit> void ForEachOutlineLine(Pattern& pattern, Visit visit)
{
    for (Line* line : pattern.Lines)
        if (line) visit(*line);
    for (Shape2D* s : pattern.innerShapes) {
        if (!s) continue;
        for (Line* line : s->Lines)
            if (line) visit(*line);
    }
}

} // namespace

void Pattern::ClearBoundaryPoints()
{
    boundaryPoints.Clear(false);
    ClearSegmentPoints();
    for (Shape2D* s : innerShapes)
        if (s) s->ClearSegmentPoints();
}

void Pattern::BuildBoundaryPoints()
{
    ClearBoundaryPoints();
    Shape2D::BuildBoundaryPoints(boundaryPoints);
    for (Shape2D* s : innerShapes)
        if (s) s->BuildBoundaryPoints(boundaryPoints);
}

void Pattern::RebuildLineSegmentLists()
{
    Shape2D::RebuildLineSegmentLists();
    for (Shape2D* s : innerShapes)
        if (s) s->RebuildLineSegmentLists();
}

void Pattern::MarkOutsideBoundaryPoints()
{
    for (const Shape2D* inner : innerShapes) {
        if (!inner || inner->IsHole) continue;
        for (Segment* s : inner->Segments) {
            if (!s) continue;
            bool outside = IsPathOutside(*s);
            for (size_t h = 0; !outside && h < innerShapes.size(); ++h) {
                const Shape2D* hole = innerShapes[h];
                outside = hole && hole->IsHole && !hole->IsPathOutside(*s);
            }
            // The segment's own flag keeps it out of the mesh and the seams.
            s->SegmentFlag = outside;
            if (outside) SetOutsideMark(*s, true);
        }
    }
    // Points merged with the outline or a hole stay in the cloth.
    ClearOutsideMarks(*this);
    for (const Shape2D* inner : innerShapes)
        if (inner && inner->IsHole) ClearOutsideMarks(*inner);
}

void Pattern::UpdateLines3D()
{
    const Vector3* first = Mesh3D::vertices.get();
    const std::vector<Vector3> positions(first, first + (first ? Mesh3D::vertexCount : 0));
    ForEachOutlineLine(*this, [&](Line& line) { line.BuildMeshParameterTable(positions); });
}

void Pattern::CollectLineSeamPairs(SeamLinePairList& pairs)
{
    std::vector<SeamLinePair*> made;
    ForEachOutlineLine(*this, [&](Line& line) { line.CreateSeamPairsFromContacts(made); });
    for (SeamLinePair* pair : made) pairs.push_back(pair);
}

} // namespace Sartorine
