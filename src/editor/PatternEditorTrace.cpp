// PatternEditor: the line graph of the trace commands. The selected lines
// (already in editor coordinates) are cut where an end lies on another line
// or two lines cross, found through a uniform grid of straight edges; the
// pieces then share their end Points, and every end Point lists the pieces
// that end at it.
#include "editor/PatternEditor.h"

#include "core/Geometry2D.h"
#include "pattern/curves/EdgeVoxel.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/LineList.h"
#include "pattern/curves/Point.h"
#include "pattern/shapes/LineEdge.h"

#include <algorithm>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Sartorine {

namespace {

// How near an end must lie to a line to be joined to it, and how near two
// found places must be to become one point (mm).
constexpr float kTraceJoinDistance = 0.5f;
// Half the diagonal of a unit square: an end this near a corner of two
// candidate lines of one shape is taken for the corner.
constexpr float kTraceCornerDistance = 0.7071068f;
constexpr float kTraceBoxGrowth = 5.00001f + 1e-5f;
constexpr float kTraceCrossingSlack = 1e-5f;

struct TraceCandidate {
    uint32_t edge = 0;
    Vector2 position;
    float parameter = 0.0f;
    float distance = 0.0f;
    bool done = false;
};

// The edges of one line: one for a straight line, one per sample interval
// of a curve, flagged at the line's two ends.
void AppendTraceEdges(Shape2D* shape, Line* line, std::vector<LineEdge>& edges)
{
    const Matrix3 identity = Matrix3::Identity();
    LineList* lines = &shape->Lines;
    if (line->type == Line::STRAIGHT || line->samples.size() < 2) {
        edges.push_back(LineEdge::Piece(shape, line, lines, identity, line->index, 0, int32_t(edges.size()),
                                        line->start, line->end, 0.0f, 1.0f, true, true));
        return;
    }
    const size_t n = line->samples.size();
    for (size_t m = 0; m + 1 < n; ++m) {
        const float t0 = m < line->sampleParameters.size() ? line->sampleParameters[m] : float(m) / float(n - 1);
        const float t1 =
            m + 1 < line->sampleParameters.size() ? line->sampleParameters[m + 1] : float(m + 1) / float(n - 1);
        edges.push_back(LineEdge::Piece(shape, line, lines, identity, line->index, 0, int32_t(edges.size()),
                                        &line->samples[m], &line->samples[m + 1], t0, t1, m == 0, m + 2 == n));
    }
}

bool BoxHolds(const LineEdge& e, const Vector2& p)
{
    return p.x >= e.boxMin.x && p.x <= e.boxMax.x && p.y >= e.boxMin.y && p.y <= e.boxMax.y;
}

bool BoxesMeet(const LineEdge& a, const LineEdge& b)
{
    return a.boxMin.x <= b.boxMax.x && b.boxMin.x <= a.boxMax.x && a.boxMin.y <= b.boxMax.y &&
           b.boxMin.y <= a.boxMax.y;
}

// A new point at the place, merged with a point already within the join
// distance on either edge's line, and kept as a split point of both.
void JoinEdgesAt(std::vector<LineEdge>& edges, uint32_t a, uint32_t b, const Vector2& at, PointList& created)
{
    auto* point = new Point(at, false, 0);
    created.push_back(point);
    for (uint32_t i : {a, b})
        if (Point* near = edges[i].FindPointNear(at, kTraceJoinDistance)) edges[i].ReplacePoint(edges, point, near);
    edges[a].AttachPoint(point, kTraceJoinDistance);
    edges[b].AttachPoint(point, kTraceJoinDistance);
}

} // namespace

void PatternEditor::FindTraceSplitPoints(Shape2DList& shapes, LineList& lines, PointList& createdPoints)
{
    const size_t count = std::min(shapes.size(), lines.size());
    std::vector<LineEdge> edges;
    for (size_t i = 0; i < count; ++i) {
        if (!shapes[i] || !lines[i] || !lines[i]->start || !lines[i]->end) continue;
        shapes[i]->Lines.UpdateIndices();
        AppendTraceEdges(shapes[i], lines[i], edges);
    }
    if (edges.empty()) return;
    for (LineEdge& e : edges) {
        e.start->edgeIndices.clear();
        e.end->edgeIndices.clear();
    }
    double sum = 0.0;
    for (LineEdge& e : edges) {
        e.start->edgeIndices.push_back(e.index);
        e.end->edgeIndices.push_back(e.index);
        e.boxMin = e.boxMin - Vector2(kTraceBoxGrowth, kTraceBoxGrowth);
        e.boxMax = e.boxMax + Vector2(kTraceBoxGrowth, kTraceBoxGrowth);
        e.visitMark = -1;
        sum += double(e.boxMax.x - e.boxMin.x) + double(e.boxMax.y - e.boxMin.y);
    }
    EdgeVoxel grid;
    grid.cellSize = float(sum / double(edges.size()));
    grid.Allocate(uint32_t(edges.size() * 2), 10);
    grid.InsertLineEdges(edges);

    // Ends lying on other lines.
    std::vector<TraceCandidate> candidates;
    for (uint32_t ei = 0; ei < edges.size(); ++ei) {
        for (int side = 0; side < 2; ++side) {
            const Point* end = side == 0 ? edges[ei].start : edges[ei].end;
            const Vector2 p = end->position;
            candidates.clear();
            const uint32_t cell = grid.CellIndex2D(p.x, p.y);
            const uint32_t* items = grid.Items(cell);
            for (uint32_t k = 0; k < grid.Count(cell); ++k) {
                const LineEdge& c = edges[items[k]];
                if (c.line == edges[ei].line || !BoxHolds(c, p)) continue;
                float t = 0.0f;
                const Vector2 q = ClosestPointOnSegment2D(c.from, c.to, p, t);
                const float d = (q - p).Length();
                if (d > kTraceJoinDistance) continue;
                TraceCandidate found;
                found.edge = items[k];
                found.position = q;
                found.parameter = t == 0.0f ? c.t0 : t == 1.0f ? c.t1 : (1.0f - t) * c.t0 + t * c.t1;
                found.distance = d;
                candidates.push_back(found);
            }
            for (;;) {
                TraceCandidate* nearest = nullptr;
                for (TraceCandidate& c : candidates)
                    if (!c.done && (!nearest || c.distance < nearest->distance)) nearest = &c;
                if (!nearest) break;
                const LineEdge& m = edges[nearest->edge];
                const float h = nearest->distance;
                bool cut = true;
                for (const TraceCandidate& l : candidates) {
                    if (&l == nearest || l.done) continue;
                    const LineEdge& le = edges[l.edge];
                    if (le.line == m.line || !LineEdge::LinesShareEndPoint(*m.line, *le.line)) continue;
                    const Vector2 corner = LineEdge::GetJoinPoint(m, le, nearest->parameter);
                    if ((corner - p).Length() > kTraceCornerDistance) continue;
                    cut = h < 1e-5f || l.distance / h >= 2.0f;
                    break;
                }
                if (cut) JoinEdgesAt(edges, ei, nearest->edge, p, createdPoints);
                const Element* owner = m.owner;
                for (TraceCandidate& c : candidates)
                    if (!c.done && edges[c.edge].owner == owner) c.done = true;
            }
        }
    }

    // Crossings, each pair tested once through the stamp.
    for (uint32_t ai = 0; ai < edges.size(); ++ai) {
        grid.ForEachCell2D(edges[ai].boxMin, edges[ai].boxMax, [&](const uint32_t* items, uint32_t n) {
            for (uint32_t k = 0; k < n; ++k) {
                const uint32_t bi = items[k];
                if (bi <= ai) continue;
                LineEdge& b = edges[bi];
                if (b.visitMark >= int32_t(ai) || !BoxesMeet(edges[ai], b)) continue;
                b.visitMark = int32_t(ai);
                const LineEdge& a = edges[ai];
                if (LineEdge::LinesShareEndPoint(*a.line, *b.line)) continue;
                float ta = 0.0f, tb = 0.0f;
                if (!IntersectLines2D(a.from, a.to, b.from, b.to, ta, tb)) continue;
                if (ta < -kTraceCrossingSlack || ta > 1.0f + kTraceCrossingSlack || tb < -kTraceCrossingSlack ||
                    tb > 1.0f + kTraceCrossingSlack)
                    continue;
                JoinEdgesAt(edges, ai, bi, a.from + (a.to - a.from) * ta, createdPoints);
            }
        });
    }
}

void PatternEditor::SplitTraceLines(Shape2DList& shapes, LineList& lines, LineList& pieces)
{
    for (Line* line : lines)
        if (line) line->pointsOnLine.Remove(line->start);
    std::vector<Line*> result;
    result.reserve(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        Line* line = lines[i];
        Shape2D* shape = i < shapes.size() ? shapes[i] : nullptr;
        if (!line) continue;
        if (line->pointsOnLine.empty() || !shape) {
            result.push_back(line);
            continue;
        }
        const Matrix3 world = shape->GetWorldMatrix();
        shape->Lines.UpdateParameters(world);
        const size_t first = pieces.size();
        shape->SplitLine(*line, line->pointsOnLine, pieces);
        for (Line* own : shape->Lines)
            if (own) own->UpdateCurve();
        shape->Lines.UpdateParameters(world);
        shape->UpdateBoundingBox(true);
        for (size_t k = first; k < pieces.size(); ++k) result.push_back(pieces[k]);
    }
    lines.elements = std::move(result);
}

void PatternEditor::RemoveRepeatedTracePieces(LineList& lines)
{
    // A straight piece goes when a later one joins the same two Points.
    struct PairHash {
        size_t operator()(const std::pair<const Point*, const Point*>& k) const
        {
            return std::hash<const void*>()(k.first) * 31u ^ std::hash<const void*>()(k.second);
        }
    };
    std::unordered_set<std::pair<const Point*, const Point*>, PairHash> later;
    std::vector<bool> drop(lines.size(), false);
    for (size_t k = lines.size(); k-- > 0;) {
        const Line* line = lines[k];
        if (!line || line->type != Line::STRAIGHT) continue;
        const auto key = std::minmax<const Point*>(line->start, line->end);
        if (!later.insert(key).second) drop[k] = true;
    }
    size_t kept = 0;
    for (size_t k = 0; k < lines.size(); ++k)
        if (!drop[k]) lines.elements[kept++] = lines.elements[k];
    lines.elements.resize(kept);
}

void PatternEditor::BuildTracePointReferences(LineList& lines)
{
    for (Line* piece : lines) {
        if (!piece) continue;
        if (piece->start) piece->start->edgeIndices.clear();
        if (piece->end) piece->end->edgeIndices.clear();
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        Line* piece = lines[i];
        if (!piece) continue;
        if (piece->start) piece->start->edgeIndices.push_back(int32_t(i));
        if (piece->end) piece->end->edgeIndices.push_back(int32_t(i));
    }
    for (Line* piece : lines) {
        if (!piece) continue;
        for (Point* end : {piece->start, piece->end}) {
            if (!end) continue;
            std::vector<int32_t>& list = end->edgeIndices;
            std::sort(list.begin(), list.end());
            list.erase(std::unique(list.begin(), list.end()), list.end());
        }
    }
}

} // namespace Sartorine
