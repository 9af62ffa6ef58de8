// The straight pieces of a shape's lines for the pattern window's outline
// snapping: those that stay put during a drag and those that move with it.
#include "pattern/shapes/Shape2D.h"

#include "core/Matrix3.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/Point.h"
#include "pattern/shapes/LineEdge.h"

#include <algorithm>

namespace Sartorine {

namespace {

// Moving-ends codes of a moving piece.
enum : int32_t { kStill = 0, kStartMoves = 1, kEndMoves = 2, kCurveDeforms = 3, kWholeMoves = 4 };

LineEdge MakeEdge(Shape2D* shape, Line* line, LineList* lines, const Matrix3& matrix,
                  uint32_t lineIndex, uint8_t boundary, int32_t index, Point* from, Point* to,
                  float t0, float t1, bool first, bool last, int32_t code)
{
    LineEdge e;
    e.from = TransformPoint2D(matrix, from->position);
    e.to = TransformPoint2D(matrix, to->position);
    e.index = index;
    e.boxMin = Vector2(std::min(e.from.x, e.to.x), std::min(e.from.y, e.to.y));
    e.boxMax = Vector2(std::max(e.from.x, e.to.x), std::max(e.from.y, e.to.y));
    e.boundary = boundary;
    e.start = from;
    e.end = to;
    e.line = line;
    e.lines = lines;
    e.lineIndex = lineIndex;
    e.owner = shape;
    e.shape = shape;
    e.t0 = t0;
    e.t1 = t1;
    e.matrix = matrix;
    e.firstPiece = first;
    e.lastPiece = last;
    e.movingEnds = code;
    return e;
}

bool Selected(const Point* p) { return p && p->selected; }

// Curves without a polyline of two samples count as their chord.
bool Sampled(const Line& line)
{
    return line.IsCurved() && std::min(line.samples.size(), line.sampleParameters.size()) >= 2;
}

// The line or one of its end Points is selected.
bool Moves(const Line* line) { return line && (line->selected || Selected(line->start) || Selected(line->end)); }

uint8_t BoundaryOf(const Shape2D& shape) { return shape.kind == KindPattern || shape.IsHole ? 1 : 0; }

// A pattern's inner shapes (not its base lines or prints).
template <class F> void ForInnerShapes(Shape2D& shape, F&& f)
{
    for (Transformer* child : shape.children)
        if (auto* s = dynamic_cast<Shape2D*>(child); s && s->kind == KindShape2D) f(*s);
}

} // namespace

int Shape2D::AddLineEdges(std::vector<LineEdge>& edges, Shape2D* shape, Line* line,
                          LineList* lines, const Matrix3& matrix, uint32_t lineIndex,
                          uint8_t boundary, int32_t index, bool controlPoints)
{
    if (!line || !line->start || !line->end) return 0;
    if (!Sampled(*line)) {
        int32_t code = kStill;
        if (line->selected || (Selected(line->start) && Selected(line->end)))
            code = kWholeMoves;
        else if (Selected(line->start))
            code = kStartMoves;
        else if (Selected(line->end))
            code = kEndMoves;
        edges.push_back(MakeEdge(shape, line, lines, matrix, lineIndex, boundary, index, line->start,
                                 line->end, 0.0f, 1.0f, true, true, code));
        return 1;
    }
    if (controlPoints) {
        // The first selected point of the curve stands alone.
        Point* at = Selected(line->start) ? line->start : nullptr;
        for (size_t i = 0; !at && i < line->controlPoints.size(); ++i)
            if (Selected(line->controlPoints[i])) at = line->controlPoints[i];
        if (!at && Selected(line->end)) at = line->end;
        if (!at) return 0;
        edges.push_back(MakeEdge(shape, line, lines, matrix, lineIndex, boundary, index, at, at,
                                 0.0f, 1.0f, true, true, kWholeMoves));
        return 1;
    }
    const int32_t code = Selected(line->start) || Selected(line->end) ? kCurveDeforms : kWholeMoves;
    const size_t n = std::min(line->samples.size(), line->sampleParameters.size());
    int count = 0;
    for (size_t k = 0; k + 1 < n; ++k, ++count)
        edges.push_back(MakeEdge(shape, line, lines, matrix, lineIndex, boundary, index + count,
                                 &line->samples[k], &line->samples[k + 1],
                                 line->sampleParameters[k], line->sampleParameters[k + 1], k == 0,
                                 k + 2 == n, code));
    return count;
}

void Shape2D::CollectEdges(Shape2D* shape, std::vector<LineEdge>& edges, bool allLines,
                           int32_t startIndex)
{
    if (!shape) return;
    const Matrix3 world = shape->GetWorldMatrix();
    const uint8_t boundary = BoundaryOf(*shape);
    LineList& lines = shape->Lines;
    const size_t n = lines.size();
    int32_t index = startIndex;
    for (size_t i = 0; i < n; ++i) {
        Line* line = lines[i];
        if (!line || !line->start || !line->end) continue;
        if (!allLines) {
            // Untouched by the selection: the line, its neighbours and
            // their ends.
            const Line* before = lines[(i + n - 1) % n];
            const Line* after = lines[(i + 1) % n];
            if (Moves(line) || Moves(before) || Moves(after)) continue;
        }
        const Matrix3& m = world;
        if (!Sampled(*line)) {
            edges.push_back(MakeEdge(shape, line, &lines, m, uint32_t(i), boundary, index++,
                                     line->start, line->end, 0.0f, 1.0f, true, true, kStill));
            continue;
        }
        const size_t samples = std::min(line->samples.size(), line->sampleParameters.size());
        for (size_t k = 0; k + 1 < samples; ++k)
            edges.push_back(MakeEdge(shape, line, &lines, m, uint32_t(i), boundary, index++,
                                     &line->samples[k], &line->samples[k + 1],
                                     line->sampleParameters[k], line->sampleParameters[k + 1],
                                     k == 0, k + 2 == samples, kStill));
    }
    if (shape->kind == KindPattern)
        ForInnerShapes(*shape, [&](Shape2D& inner) {
            CollectEdges(&inner, edges, allLines,
                         edges.empty() ? startIndex : edges.back().index + 1);
        });
}

void Shape2D::CollectMovingEdges(Shape2D* shape, std::vector<LineEdge>& edges, int32_t startIndex,
                                 bool controlPoints)
{
    if (!shape) return;
    const Matrix3 world = shape->GetWorldMatrix();
    const uint8_t boundary = BoundaryOf(*shape);
    LineList& lines = shape->Lines;
    const size_t n = lines.size();
    int32_t index = startIndex;
    // A moving line with the lines before and after it, each once, in list
    // order.
    for (size_t i = 0; i < n; ++i) {
        if (!Moves(lines[i]) && !Moves(lines[(i + 1) % n]) && !Moves(lines[(i + n - 1) % n]))
            continue;
        index += AddLineEdges(edges, shape, lines[i], &lines, world, uint32_t(i), boundary, index,
                              controlPoints);
    }
    if (shape->kind == KindPattern)
        ForInnerShapes(*shape, [&](Shape2D& inner) {
            CollectMovingEdges(&inner, edges, index, controlPoints);
            if (!edges.empty()) index = edges.back().index + 1;
        });
}

} // namespace Sartorine
