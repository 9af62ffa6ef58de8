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
    LineEdge e = LineEdge::Piece(shape, line, lines, matrix, lineIndex, boundary, index, from, to,
                                 t0, t1, first, last);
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

// A straight line's one piece, or a curve's pieces between samples, with
// the codes given; returns how many.
int AppendPieces(std::vector<LineEdge>& edges, Shape2D* shape, Line* line, LineList* lines,
                 const Matrix3& matrix, uint32_t lineIndex, uint8_t boundary, int32_t index,
                 int32_t straightCode, int32_t curveCode)
{
    if (!Sampled(*line)) {
        edges.push_back(MakeEdge(shape, line, lines, matrix, lineIndex, boundary, index, line->start,
                                 line->end, 0.0f, 1.0f, true, true, straightCode));
        return 1;
    }
    const size_t n = std::min(line->samples.size(), line->sampleParameters.size());
    int count = 0;
    for (size_t k = 0; k + 1 < n; ++k, ++count)
        edges.push_back(MakeEdge(shape, line, lines, matrix, lineIndex, boundary, index + count,
                                 &line->samples[k], &line->samples[k + 1],
                                 line->sampleParameters[k], line->sampleParameters[k + 1], k == 0,
                                 k + 2 == n, curveCode));
    return count;
}

uint8_t BoundaryOf(const Shape2D& shape) { return shape.kind == KindPattern || shape.IsHole ? 1 : 0; }

// A pattern's inner shapes (not its base lines or prints).
template <class F> void ForInnerShapes(Shape2D& shape, F&& f)
{
    for (Transformer* child : shape.children)
        if (auto* s = dynamic_cast<Shape2D*>(child); s && s->kind == KindShape2D) f(*s);
}

// The pieces of the lines `take` chooses, in list order, then those of a
// pattern's inner shapes; indices run on from startIndex.
template <class Take, class Append>
void CollectPieces(Shape2D* shape, std::vector<LineEdge>& edges, int32_t startIndex, Take& take,
                   Append& append)
{
    if (!shape) return;
    const Matrix3 world = shape->GetWorldMatrix();
    const uint8_t boundary = BoundaryOf(*shape);
    LineList& lines = shape->Lines;
    const size_t n = lines.size();
    int32_t index = startIndex;
    for (size_t i = 0; i < n; ++i) {
        Line* line = lines[i];
        if (!line || !line->start || !line->end || !take(lines, i, n)) continue;
        index += append(edges, shape, line, &lines, world, uint32_t(i), boundary, index);
    }
    if (shape->kind == KindPattern)
        ForInnerShapes(*shape, [&](Shape2D& inner) {
            CollectPieces(&inner, edges, edges.empty() ? startIndex : edges.back().index + 1, take,
                          append);
        });
}

} // namespace

int Shape2D::AddLineEdges(std::vector<LineEdge>& edges, Shape2D* shape, Line* line,
                          LineList* lines, const Matrix3& matrix, uint32_t lineIndex,
                          uint8_t boundary, int32_t index, bool controlPoints)
{
    if (!line || !line->start || !line->end) return 0;
    if (controlPoints && Sampled(*line)) {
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
    int32_t straight = kStill;
    if (line->selected || (Selected(line->start) && Selected(line->end)))
        straight = kWholeMoves;
    else if (Selected(line->start))
        straight = kStartMoves;
    else if (Selected(line->end))
        straight = kEndMoves;
    const int32_t curve = Selected(line->start) || Selected(line->end) ? kCurveDeforms : kWholeMoves;
    return AppendPieces(edges, shape, line, lines, matrix, lineIndex, boundary, index, straight,
                        curve);
}

void Shape2D::CollectEdges(Shape2D* shape, std::vector<LineEdge>& edges, bool allLines,
                           int32_t startIndex)
{
    // Untouched by the selection: the line, its neighbours and their ends.
    const auto take = [allLines](const LineList& lines, size_t i, size_t n) {
        return allLines ||
               !(Moves(lines[i]) || Moves(lines[(i + n - 1) % n]) || Moves(lines[(i + 1) % n]));
    };
    const auto append = [](std::vector<LineEdge>& out, Shape2D* s, Line* line, LineList* lines,
                           const Matrix3& m, uint32_t i, uint8_t boundary, int32_t index) {
        return AppendPieces(out, s, line, lines, m, i, boundary, index, kStill, kStill);
    };
    CollectPieces(shape, edges, startIndex, take, append);
}

void Shape2D::CollectMovingEdges(Shape2D* shape, std::vector<LineEdge>& edges, int32_t startIndex,
                                 bool controlPoints)
{
    // A moving line with the lines before and after it, each once.
    const auto take = [](const LineList& lines, size_t i, size_t n) {
        return Moves(lines[i]) || Moves(lines[(i + 1) % n]) || Moves(lines[(i + n - 1) % n]);
    };
    const auto append = [controlPoints](std::vector<LineEdge>& out, Shape2D* s, Line* line,
                                        LineList* lines, const Matrix3& m, uint32_t i,
                                        uint8_t boundary, int32_t index) {
        return AddLineEdges(out, s, line, lines, m, i, boundary, index, controlPoints);
    };
    CollectPieces(shape, edges, startIndex, take, append);
}

} // namespace Sartorine
