// The smooth boundary runs of a pattern's mesh outline, the moves, turns and
// scales that keep linked copies in step with their sources, and the
// whole-shape selection operations.
#include "pattern/shapes/Shape2D.h"

#include "pattern/pieces/Pattern.h"
#include "sewing/OuterLineStitchShape2D.h"

#include <cmath>
#include <deque>
#include <unordered_map>
#include <utility>

namespace Sartorine {

namespace {

// The outline bends by at most this many whole degrees at a smooth vertex.
constexpr int kSmoothBend = 20;

bool IsSmoothAngle(float degrees)
{
    // Truncated towards zero: 200.9 passes, 159.9 does not.
    const int t = static_cast<int>(degrees);
    return std::abs(180 - t) <= kSmoothBend;
}

// Where each outline vertex is first listed, so that the walk steps to its
// neighbours without searching every line again.
class OutlineVertexIndex {
public:
    explicit OutlineVertexIndex(const LineList& lines) : lines_(lines)
    {
        for (size_t i = 0; i < lines.size(); ++i) {
            const Line* line = lines[i];
            if (!line) continue;
            for (size_t p = 0; p < line->meshVertices.size(); ++p)
                places_.emplace(line->meshVertices[p], std::make_pair(unsigned(i), unsigned(p)));
        }
    }
    bool Neighbours(int vertex, int& previous, int& next) const
    {
        previous = next = -1;
        const auto found = places_.find(uint32_t(vertex));
        if (vertex < 0 || found == places_.end()) return false;
        uint32_t p = 0, n = 0;
        if (lines_.GetPreviousMeshVertexAt(found->second.first, found->second.second, p)) previous = int(p);
        if (lines_.GetNextMeshVertexAt(found->second.first, found->second.second, n)) next = int(n);
        return true;
    }

private:
    const LineList& lines_;
    std::unordered_map<uint32_t, std::pair<unsigned, unsigned>> places_;
};

// The outline's angle at v between its neighbours on the pattern's 2D or 3D
// positions; false when a neighbour or a position is missing.
bool AngleAt(const Pattern& pattern, bool use3D, int previous, int v, int next, float& degrees)
{
    if (previous < 0 || next < 0 || v < 0) return false;
    if (use3D) {
        const Vector3* x = pattern.Mesh3D::vertices.get();
        const uint32_t count = x ? pattern.Mesh3D::vertexCount : 0;
        if (uint32_t(previous) >= count || uint32_t(v) >= count || uint32_t(next) >= count) return false;
        degrees = x[previous].GetAngleAtVertex(x[v], x[next]);
        return true;
    }
    const std::vector<Vector2>& x = pattern.positions;
    if (size_t(previous) >= x.size() || size_t(v) >= x.size() || size_t(next) >= x.size()) return false;
    degrees = x[size_t(previous)].GetAngleAtVertex(x[size_t(v)], x[size_t(next)]);
    return true;
}

} // namespace

// ---- Boundary runs ----

bool Shape2D::IsOutlineVertex(int vertex) const
{
    if (vertex < 0) return false;
    unsigned line = 0, position = 0;
    return Lines.FindMeshVertex(uint32_t(vertex), line, position);
}

void Shape2D::CollectSmoothBoundaryRun(int vertex, std::set<int>& run, bool use3D)
{
    // Inner shapes and holes measure on the positions of their pattern.
    auto* pattern = dynamic_cast<Pattern*>(GetOwnerPattern());
    if (!pattern) return;
    run.insert(vertex);

    const OutlineVertexIndex index(Lines);
    auto smooth = [&](int v, int& previous, int& next) {
        float degrees = 0.0f;
        return index.Neighbours(v, previous, next) && AngleAt(*pattern, use3D, previous, v, next, degrees) &&
               IsSmoothAngle(degrees);
    };

    int previous = -1, next = -1;
    if (!smooth(vertex, previous, next)) return;
    std::deque<int> queue;
    if (previous >= 0) queue.push_back(previous);
    if (next >= 0) queue.push_back(next);
    while (!queue.empty()) {
        const int v = queue.front();
        queue.pop_front();
        // Already collected: its neighbours were queued when it was.
        if (run.count(v) != 0 || !smooth(v, previous, next)) continue;
        run.insert(v);
        if (previous >= 0 && run.count(previous) == 0) queue.push_back(previous);
        if (next >= 0 && run.count(next) == 0) queue.push_back(next);
    }
}

// ---- Linked transforms ----

void Shape2D::TranslateLinked(const Vector2& offset)
{
    Vector2 move = offset;
    if (Shape2D* source = GetLinkedSource(); source && !source->IsSelected()) {
        // A copy of a whole pattern only moves with its source.
        if (source->kind == KindPattern) {
            Deselect();
            return;
        }
        move = Vector2(-offset.x, offset.y);
    }
    Translate(move);
    UpdateBoundingBox(true);
}

void Shape2D::MoveSelectedPoints(const Vector2& offset, int moveMode, bool withAttachments)
{
    MovePoints(offset, moveMode);
    // The geometry update ends the box update the Part adds after it: its
    // attachments read no box and change nothing a box is made of.
    UpdateGeometry(withAttachments);
}

void Shape2D::RotateLinked(float degrees, const Vector2& centre)
{
    float angle = degrees;
    if (Shape2D* source = GetLinkedSource()) {
        if (!source->IsSelected()) {
            angle = -degrees;
        } else {
            // Source and its twin turn together: the mirrored copy turns the
            // other way unless the source is the twin's primary.
            auto* twin = dynamic_cast<Shape2D*>(source->GetTwin());
            if (twin && twin->IsSelected() && !source->primary) angle = -degrees;
        }
    }
    Rotate(angle, centre);
    UpdateBoundingBox(true);
}

void Shape2D::ScaleAndUpdate(const Vector2& factors, const Vector2& centre, bool withAttachments,
                             bool keepPrints)
{
    (void)keepPrints;
    Scale(factors, centre);
    UpdateGeometry(withAttachments); // with the box, as in MoveSelectedPoints
}

// ---- Selection operations ----

void Shape2D::SelectWhole()
{
    Select();
    SelectAllPointsAndLines();
    for (Transformer* child : children)
        if (auto* shape = dynamic_cast<Shape2D*>(child)) shape->SelectWhole();
}

void Shape2D::Deselect()
{
    Element::Deselect();
    Points.DeselectAll();
    Lines.ClearSelection();
    Box.PressedHandle = BoundingRectangle::NoHandle;
    for (OuterLineStitchShape2D* stitch : OuterLineStitches)
        if (stitch) stitch->Deselect();
    for (ThickParametricLine* line : ThickLines)
        if (line) line->Deselect();
    for (Transformer* child : children)
        if (auto* shape = dynamic_cast<Shape2D*>(child)) shape->Deselect();
}

void Shape2D::SelectAllOuterLineStitches()
{
    for (OuterLineStitchShape2D* stitch : OuterLineStitches)
        if (stitch) stitch->Select();
    if (kind != KindPattern) return;
    for (Transformer* child : children)
        if (auto* shape = dynamic_cast<Shape2D*>(child)) shape->SelectAllOuterLineStitches();
}

void Shape2D::SelectThickLinesOfStyle(uint32_t style)
{
    for (ThickParametricLine* line : ThickLines)
        if (line && line->Style == style) line->Select();
    if (kind != KindPattern) return;
    for (Transformer* child : children)
        if (auto* shape = dynamic_cast<Shape2D*>(child)) shape->SelectThickLinesOfStyle(style);
}

void Shape2D::SelectAllStitchLines() { SelectThickLinesOfStyle(ThickParametricLine::Stitch); }

void Shape2D::SelectAllHems() { SelectThickLinesOfStyle(ThickParametricLine::Hem); }

int Shape2D::CountSelectedLines() const
{
    int count = 0;
    for (const Line* line : Lines)
        if (line && line->selected) ++count;
    return count;
}

} // namespace Sartorine
