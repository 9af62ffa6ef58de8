// The partial delete of an outline: the marked points leave, the gaps close
// with new straight lines, and what hung on the removed lines follows; and
// the delete of selected stitches and thick lines.
#include "pattern/shapes/Shape2D.h"

#include "core/Failure.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/Point.h"
#include "pattern/seams/ThickParametricLine.h"
#include "sewing/OuterLineStitchShape2D.h"

#include <algorithm>
#include <unordered_set>

namespace Sartorine {

namespace {

// Erases, keeping order, the items whose start or end line the outline lost.
template <typename List> void DropOffOutline(List& items, const LineList& lines)
{
    // Only addresses are compared, so no line behind StartLine or EndLine is read here. An item
    // stays when both its lines are still in the list.
    const std::unordered_set<const Line*> kept(lines.begin(), lines.end());
    auto& v = items.elements;
    v.erase(std::remove_if(v.begin(), v.end(),
                           [&](const ParametricLine* item) {
                               // Null items stay in the list.
                               return item && (!kept.count(item->StartLine) || !kept.count(item->EndLine));
                           }),
            v.end());
}

bool LineSelected(ParametricLine* line) { return line && line->IsSelected(); }

// Splits one shape's list for the delete. The full list, selected items included, is copied to
// `before`, then the selected ones leave the live list. Nothing is destroyed here, since the copy
// still points at the removed items.
template <typename List>
void ExtractSelected(Shape2D* shape, List& live, std::vector<Shape2D*>& shapes, std::vector<List>& before)
{
    auto& v = live.elements;
    // A shape with nothing selected adds no entry. `shapes` and `before` grow together, so entry i
    // of one belongs to entry i of the other.
    if (std::none_of(v.begin(), v.end(), [](auto* item) { return LineSelected(item); })) return;
    shapes.push_back(shape);
    before.emplace_back(false);
    // The copy has to come before the erase, or the selected items would be lost from it.
    before.back().elements = v;
    v.erase(std::remove_if(v.begin(), v.end(), [](auto* item) { return LineSelected(item); }), v.end());
}

} // namespace

bool Shape2D::HasSelectedStitch()
{
    return std::any_of(OuterLineStitches.begin(), OuterLineStitches.end(),
                       [](OuterLineStitchShape2D* s) { return LineSelected(s); });
}

bool Shape2D::HasSelectedThickLine()
{
    return std::any_of(ThickLines.begin(), ThickLines.end(),
                       [](ThickParametricLine* s) { return LineSelected(s); });
}

void Shape2D::ExtractSelectedStitches(std::vector<Shape2D*>& shapes,
                                      std::vector<OuterLineStitchShape2DList>& before)
{
    ExtractSelected(this, OuterLineStitches, shapes, before);
}

void Shape2D::ExtractSelectedThickLines(std::vector<Shape2D*>& shapes,
                                        std::vector<ThickParametricLineList>& before)
{
    ExtractSelected(this, ThickLines, shapes, before);
}

// Direction counts: a line from B to A does not answer for A to B.
bool LineList::HasLineFromTo(const Point* from, const Point* to) const
{
    return std::any_of(begin(), end(),
                       [&](const Line* l) { return l && l->start == from && l->end == to; });
}

int LineList::IndexOfLineStartingAt(const Point* point) const
{
    for (size_t i = 0; i < size(); ++i)
        if (elements[i] && elements[i]->start == point) return static_cast<int>(i);
    return -1;
}

// A point is marked when its index equals the point count before the delete: with 5 points
// numbered 0 to 4 the mark is 5. The caller sets the marks first. `newLines` receives just the
// lines added here, and they are the same objects that go into Lines.
void Shape2D::DeleteMarkedPoints(LineList*& newLines)
{
    newLines = new LineList;
    newLines->ownsElements = true;
    if (Lines.empty()) {
        ST_ASSERT(false);
        return;
    }
    // Read before anything is erased, because removing a line opens a closed outline.
    const bool wasClosed = Lines.IsClosed();
    // Taken before the erase below, which changes the count the mark is compared with.
    const uint32_t mark = static_cast<uint32_t>(Points.size());
    auto marked = [mark](const Point* p) { return p && p->index == mark; };

    Points.elements.erase(std::remove_if(Points.begin(), Points.end(), marked), Points.end());
    std::vector<Vector2> notches;
    Lines.elements.erase(std::remove_if(Lines.begin(), Lines.end(),
                                        [&](Line* l) {
                                            // A selected line goes even when both its points stay.
                                            // The end points are still read here, which works
                                            // because the erase above only took their pointers out
                                            // of the list.
                                            if (!l) return false;
                                            if (!l->selected && !marked(l->start) && !marked(l->end))
                                                return false;
                                            // Notch positions are collected while their line is
                                            // still at hand; they are placed again once the gaps
                                            // are closed.
                                            l->EvaluateAttachedPoints(notches);
                                            return true;
                                        }),
                         Lines.end());

    const size_t n = Points.size();
    // Four points left give four joins when closed, the last leading back to the first, and three
    // when open. The zero case keeps n - 1 from wrapping.
    const size_t joins = n == 0 ? 0 : (wasClosed ? n : n - 1);
    for (size_t k = 0; k < joins; ++k) {
        Point* from = Points[k];
        Point* to = Points[(k + 1) % n];
        // A closed outline reduced to one point would join it to itself; that is skipped. Two
        // points left closed get both A to B and B to A.
        if (from == to || Lines.HasLineFromTo(from, to)) continue;
        int at = 0;
        if (Line* before = Lines.FindLineEndingAt(from))
            at = Lines.IndexOf(before) + 1;
        else if (!Lines.empty())
            at = std::max(0, Lines.IndexOfLineStartingAt(to));
        auto* line = new Line(from, to, ElementIdentity());
        newLines->push_back(line);
        Lines.elements.insert(Lines.begin() + at, line);
    }
    // Runs after the joins so that a notch can land on a new line. Stitches and thick lines are
    // matched by line address instead, so a new line in the same place does not keep them.
    if (!notches.empty()) ReattachNotches(notches, Lines);
    DropStitchesOfRemovedLines();
    DropThickLinesOfRemovedLines();
    UpdateGeometry(true);
}

void Shape2D::DropStitchesOfRemovedLines() { DropOffOutline(OuterLineStitches, Lines); }

void Shape2D::DropThickLinesOfRemovedLines() { DropOffOutline(ThickLines, Lines); }

void Shape2D::ReattachNotches(const std::vector<Vector2>& positions, LineList& lines)
{
    for (const Vector2& position : positions) {
        Vector2 nearest;
        float t = 0.0f;
        // Without a nearest line the position is dropped.
        if (Line* line = lines.FindNearestLine(position, nearest, t))
            line->attachedParameters.push_back({line, t});
    }
}

} // namespace Sartorine
