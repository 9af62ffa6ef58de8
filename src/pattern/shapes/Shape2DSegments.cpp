// Shape2D: the outline cut into segments at break parameters for sewing,
// each in its own segment set and bound to its line; and the outline (with a
// pattern's inner shapes or holes) as triangulation points and segments.
#include "pattern/shapes/Shape2D.h"

#include "core/Failure.h"
#include "core/Matrix3.h"
#include "pattern/curves/Segment.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/seams/SegmentSet.h"

#include <iterator>

namespace Sartorine {

namespace {

// The inner shapes a pattern passes a walk on to; none for other shapes.
Shape2DList* InnerShapesOf(Shape2D& shape)
{
    if (shape.kind != KindPattern) return nullptr;
    auto* pattern = dynamic_cast<Pattern*>(&shape);
    return pattern ? &pattern->innerShapes : nullptr;
}

template <class Visit> void ForEachInner(Shape2D& shape, bool holesOnly, Visit visit)
{
    if (Shape2DList* inner = InnerShapesOf(shape))
        for (Shape2D* s : *inner)
            if (s && (!holesOnly || s->IsHole)) visit(*s);
}

// Curves give their samples but the last, straight lines their start.
size_t PointsOfLine(const Line& line)
{
    if (!line.IsCurved()) return 1;
    return line.samples.empty() ? 0 : line.samples.size() - 1;
}

} // namespace

void Shape2D::CollectBreakParameters()
{
    if (!Lines.empty()) {
        BreakParameters.clear();
        for (const Line* line : Lines) BreakParameters.insert(line->ToListParameter(0.0f));
        BreakParameters.insert(Lines[Lines.size() - 1]->ToListParameter(1.0f));
        BreakParameters.insert(1.0f);
        for (const Line* line : Lines)
            for (float t : line->divisionParameters) BreakParameters.insert(line->ToListParameter(t));
    }
    ForEachInner(*this, false, [](Shape2D& s) { s.CollectBreakParameters(); });
}

void Shape2D::BuildSegments(SegmentSetList& sets)
{
    if (BreakParameters.empty()) return;
    ClearSegments();
    Pattern* owner = dynamic_cast<Pattern*>(GetOwnerPattern());
    for (auto it = BreakParameters.begin(), next = std::next(it); next != BreakParameters.end();
         ++it, ++next)
        Segments.push_back(new Segment(*it, *next, true, owner, this, false, false, 0.0f));
    for (Segment* s : Segments) {
        auto* set = new SegmentSet;
        set->Segments.insert(s);
        s->ContainingSet = set;
        sets.push_back(set);
    }
    ForEachInner(*this, false, [&](Shape2D& s) { s.BuildSegments(sets); });
}

void Shape2D::ClearSegments()
{
    for (Line* line : Lines) line->segments.clear();
    Segments.Clear(true);
    ForEachInner(*this, false, [](Shape2D& s) { s.ClearSegments(); });
}

void Shape2D::AssignSegmentsToLines(bool segmentRange)
{
    for (Line* line : Lines) line->segments.clear();
    const size_t count = Segments.size();
    size_t bound = 0;
    size_t si = 0;
    for (size_t li = 0; li < Lines.size();) {
        Line* line = Lines[li];
        Segment* s = si < count ? Segments[si] : nullptr;
        if (!s || !line->ContainsRange(s->StartListParameter, s->EndListParameter, segmentRange)) {
            stAssert(false, "Shape2D", 6043);
            break;
        }
        s->MidLine = line;
        line->segments.push_back(s);
        if (++bound > count) stAssert(false, "Shape2D", 6035);
        ++si;
        if (s->EndListParameter != 1.0f && s->EndListParameter != line->ToListParameter(1.0f))
            continue; // the next segment lies on the same line
        ++li;
    }
    if (bound != count) stAssert(false, "Shape2D", 6049);
    ForEachInner(*this, false, [&](Shape2D& s) { s.AssignSegmentsToLines(segmentRange); });
}

void Shape2D::CountTriangulationInput(int& points, int& segments, bool holesOnly)
{
    for (const Line* line : Lines) {
        const int n = static_cast<int>(PointsOfLine(*line));
        points += n;
        segments += n;
    }
    if (!Lines.empty() && !Lines.IsClosed()) ++points;
    ForEachInner(*this, holesOnly,
                 [&](Shape2D& s) { s.CountTriangulationInput(points, segments, holesOnly); });
}

void Shape2D::AppendTriangulationInput(int& pointNumber, int& segmentNumber, double* points,
                                       int* segments,
                                       std::vector<TriangulationPointOrigin>& origins,
                                       int& shapeNumber, bool holesOnly)
{
    const Matrix3 w = GetWorldMatrix();
    const int first = pointNumber;
    const auto writePoint = [&](const Vector2& local) {
        const Vector2 p = TransformPoint2D(w, local);
        points[2 * pointNumber] = p.x;
        points[2 * pointNumber + 1] = p.y;
    };
    bool wroteSegment = false;
    for (size_t li = 0; li < Lines.size(); ++li) {
        const Line& line = *Lines[li];
        const size_t n = PointsOfLine(line);
        for (size_t k = 0; k < n; ++k) {
            const bool corner = !line.IsCurved() || k == 0;
            writePoint(line.IsCurved() ? line.samples[k].position : line.start->position);
            segments[2 * segmentNumber] = pointNumber;
            segments[2 * segmentNumber + 1] = pointNumber + 1;
            origins.push_back({shapeNumber, static_cast<int32_t>(li),
                               corner ? -1 : static_cast<int32_t>(k), pointNumber + 1,
                               static_cast<uint8_t>(corner ? 1 : 0)});
            ++pointNumber;
            ++segmentNumber;
            wroteSegment = true;
        }
    }
    if (!Lines.empty()) {
        if (Lines.IsClosed()) {
            if (wroteSegment) {
                segments[2 * segmentNumber - 1] = first;
                origins.back().NextPoint = first;
            }
        } else {
            const Line& last = *Lines[Lines.size() - 1];
            writePoint(last.end->position);
            origins.push_back({shapeNumber, static_cast<int32_t>(Lines.size() - 1), -1, -1, 1});
            ++pointNumber;
        }
    }
    ++shapeNumber;
    ForEachInner(*this, holesOnly, [&](Shape2D& s) {
        s.AppendTriangulationInput(pointNumber, segmentNumber, points, segments, origins,
                                   shapeNumber, holesOnly);
    });
}

} // namespace Sartorine
