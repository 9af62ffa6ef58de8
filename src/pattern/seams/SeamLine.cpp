// SeamLine: construction, reset, assignment and remapped copies, the overlap
// tests of stretches and the mesh vertex of a covered segment's point.
#include "pattern/seams/SeamLine.h"

#include "core/Failure.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/LineList.h"
#include "pattern/curves/Segment.h"
#include "pattern/shapes/Shape2D.h"
#include "sewing/SewingStyleProperty.h"

namespace Sartorine {

// The sewing style is shared through its reference count: the old one is released before its
// pointer is overwritten, and the new one is counted at the end.
SeamLine& SeamLine::operator=(const SeamLine& source)
{
    // Self-assignment would otherwise release the very style and delete the regions this line
    // still needs.
    if (this == &source) return *this;
    ReleaseSewingStyle();
    CurrentRegions.Clear(true);
    RetiredRegions.Clear(true);
    ParametricLine::operator=(source);
    SewingStyle = source.SewingStyle;
    NoEdgeTexture = source.NoEdgeTexture;
    ExtendStart = source.ExtendStart;
    ExtendEnd = source.ExtendEnd;
    Flip = source.Flip;
    Reversed = source.Reversed;
    Style = source.Style;
    Picked = source.Picked;
    Active = source.Active;
    // Copies pointers only: both lines then refer to the same segments, which belong to neither.
    CoveredSegments = source.CoveredSegments;
    MeshVertexIndices = source.MeshVertexIndices;
    Marked = source.Marked;
    EndsMerged = source.EndsMerged;
    IsFirstLine = source.IsFirstLine;
    if (SewingStyle) ++SewingStyle->referenceCount;
    return *this;
}

void SeamLine::Reset()
{
    ReleaseSewingStyle();
    InitDefaults();
    Picked = Marked = EndsMerged = false;
    // Set after InitDefaults, so that the seam line's style stands whatever the defaults put
    // there.
    Style = SeamLineStyle;
}

void SeamLine::SetWithColor(Shape2D* shape, const Vector3& color, Line* startLine, Line* endLine,
                            float startT, float endT, bool forward)
{
    Reset();
    Set(shape, startLine, endLine, startT, endT, forward);
    // Comes last, so that neither Reset nor Set can replace the colour given.
    Color = color;
}

// Unlike Reset, this leaves Picked, Marked and EndsMerged as they are.
void SeamLine::SetUp(Shape2D* outline_, Line* startLine_, Line* endLine_, float a, float b,
                     bool forward_)
{
    ReleaseSewingStyle();
    InitDefaults();
    Style = SeamLineStyle;
    WholeLoop = true;
    OwnerShape = outline_;
    StartLine = startLine_;
    EndLine = endLine_;
    StartT = a;
    EndT = b;
    Forward = forward_;
}

void SeamLine::CopyRemappedByPattern(const std::vector<Pattern*>& oldPatterns,
                                     const SeamLine& source,
                                     const std::vector<Pattern*>& newPatterns)
{
    // The flags that Reset clears are not taken from the source, so a remapped copy starts
    // unpicked and unmarked.
    Reset();
    ParametricLine::CopyRemappedByPattern(oldPatterns, source, newPatterns);
    Color = source.Color;
}

void SeamLine::CopyRemappedByShape(const std::vector<Shape2D*>& oldShapes, const SeamLine* source,
                                   Transformer* transformer,
                                   const std::vector<Shape2D*>& newShapes)
{
    // The two lists correspond by position, so they must be equally long. Checked before Reset, so
    // a refused call leaves this line unchanged.
    if (oldShapes.empty() || oldShapes.size() != newShapes.size() || !source) {
        stAssert(false, "SeamLine", 81);
        return;
    }
    Reset();
    ParametricLine::CopyRemappedByShape(oldShapes, *source, transformer, newShapes);
    Color = source->Color;
}

bool SeamLine::OverlapsLine(const Shape2D* shape, const Line* line) const
{
    if (!line || !IsValid(false) || shape != OwnerShape) return false;
    const float a = line->ToListParameter(0.0f);
    const float b = line->ToListParameter(1.0f);
    // The middle matters when both ends lie outside: for a seam from 0.2 to 0.6 and a line from
    // 0.1 to 0.9, only 0.5 is inside.
    for (float x : {a, b, (a + b) * 0.5f})
        if (ContainsParameter(x, false, false)) return true;
    return false;
}

bool ParametricLine::Overlaps(const ParametricLine* other, bool useCached) const
{
    // The shape test first: most pairs join two shapes, and validity costs more.
    if (!other || other->OwnerShape != OwnerShape || !IsValid(useCached) ||
        !other->IsValid(useCached))
        return false;
    // Ends that merely touch do not count. Two equal stretches from 0.2 to 0.6 still overlap,
    // through their middle at 0.4.
    auto inside = [useCached](const ParametricLine& of, const ParametricLine& in) {
        float s, e;
        of.GetEnds(useCached, s, e);
        for (float x : {s, e, of.ToListParameter(0.5f, useCached)})
            if (in.ContainsParameter(x, false, useCached)) return true;
        return false;
    };
    // Both directions are needed: the points 0.1, 0.5 and 0.9 of a long stretch all miss a short
    // one from 0.2 to 0.3, whose own points lie in the long one.
    return inside(*other, *this) || inside(*this, *other);
}

bool ParametricLine::LiesWithin(const ParametricLine* seamLine) const
{
    if (!seamLine || seamLine->OwnerShape != OwnerShape) return false;
    float s, e;
    GetEnds(false, s, e);
    // Shared ends are allowed here, unlike in Overlaps: a stretch from 0.2 to 0.4 lies within one
    // from 0.2 to 0.6.
    for (float x : {s, e, (s + e) * 0.5f})
        if (!seamLine->ContainsParameter(x, true, false)) return false;
    return true;
}

void ParametricLine::AttachToLines()
{
    if (!OwnerShape) return;
    const Span span = GetSpan(false);
    for (Line* line : OwnerShape->Lines) {
        if (!line) continue;
        // One end in the span is enough. The pointer is only appended, so a second call without
        // clearing the lists enters this stretch twice.
        if (span.Contains(line->ToListParameter(0.0f), true) ||
            span.Contains(line->ToListParameter(1.0f), true))
            line->coveringSeamLines.push_back(this);
    }
}

int32_t SeamLine::GetSegmentPointIndex(unsigned k, unsigned j) const
{
    if (k >= CoveredSegments.size() || !CoveredSegments[k]) {
        ST_ASSERT(false);
        return 0;
    }
    const Segment* segment = CoveredSegments[k];
    // Mirrors the index for a backward seam: of 5 points, j = 0 becomes 4 and j = 4 becomes 0. j
    // must be below the point count, or the unsigned subtraction wraps.
    if (!Forward) j = static_cast<unsigned>(segment->MeshPointIndices.size()) - 1u - j;
    return segment->GetPointIndex(j);
}

unsigned SeamLine::FindPointAtLengthFraction(float x, const std::vector<Vector3>& p) const
{
    const size_t n = p.size();
    // An empty polyline gives 0 as well, so the caller has to test for emptiness before using the
    // index.
    if (n <= 1) return 0;
    std::vector<float> c(n, 0.0f);
    for (size_t k = 1; k < n; ++k) c[k] = c[k - 1] + (p[k] - p[k - 1]).Length();
    const float total = c[n - 1];
    // Points that all coincide have no length; their fractions stay 0 instead of being divided by
    // zero.
    for (float& v : c) v = total > 0.0f ? v / total : 0.0f;
    if (c.size() != n) stAssert(false, "SeamLine", 503);
    unsigned r = 0;
    for (size_t k = 0; k + 1 < n; ++k) {
        // Between two points a forward seam takes the later one and a backward seam the earlier:
        // with fractions 0, 0.25, 1 and x = 0.2 that is point 1 or point 0. The equality branch
        // catches x = 1, which the half-open interval leaves out.
        if (c[k] <= x && x < c[k + 1])
            r = static_cast<unsigned>(Forward ? k + 1 : k);
        else if (c[k + 1] == x)
            r = static_cast<unsigned>(k + 1);
    }
    return r;
}

} // namespace Sartorine
