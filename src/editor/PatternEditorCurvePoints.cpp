// The curve tools: mode 14's press on a line inserts a curve point, Delete
// takes selected control points away; mode 10's press on a straight line
// bends it through a new control point, which the drag then moves. Each
// keeps a symmetric twin's matching line in step and records one step.
#include "editor/PatternEditor.h"

#include "editor/UnReCurvePointRecords.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/Point.h"
#include "pattern/pieces/Pattern.h"

#include <vector>

namespace Sartorine {

namespace {

// A new curve point: any kind but 0 (a corner) is one.
constexpr int kCurvePointKind = 2;

Line* LineAt(Shape2D* shape, size_t index)
{
    return shape && index < shape->Lines.size() ? shape->Lines[index] : nullptr;
}

// The line's twin on the mirrored shape: the line at the same place.
Line* TwinLine(Shape2D* shape, size_t index, Shape2D*& twin)
{
    twin = shape ? dynamic_cast<Shape2D*>(shape->GetTwin()) : nullptr;
    Line* line = LineAt(twin, index);
    if (!line) twin = nullptr;
    return line;
}

// The positions of the line's selected control points.
std::vector<unsigned> SelectedControlPoints(const Line& line)
{
    std::vector<unsigned> out;
    for (size_t i = 0; i < line.controlPoints.size(); ++i)
        if (line.controlPoints[i] && line.controlPoints[i]->selected) out.push_back(unsigned(i));
    return out;
}

void MakeStraight(Line& line)
{
    std::vector<unsigned> all(line.controlPoints.size());
    for (size_t i = 0; i < all.size(); ++i) all[i] = unsigned(i);
    line.DeleteControlPoints(all);
    line.type = Line::STRAIGHT;
    line.samples.clear();
    line.sampleParameters.clear();
}

} // namespace

bool PatternEditor::DeleteSelectedCurvePoints()
{
    for (Pattern* p : patterns) {
        if (!p) continue;
        bool whole = false;
        if (p->HasSelection(false)) {
            if (DeleteCurvePoint(p, whole)) return true;
            if (whole) {
                DeletePatternWithUndo(p);
                return true;
            }
        }
        for (Shape2D* inner : p->innerShapes) {
            if (!inner || !inner->HasSelection(false)) continue;
            if (DeleteCurvePoint(inner, whole)) return true;
            if (whole) {
                DeleteInnerShapeWithUndo(p, inner);
                return true;
            }
        }
    }
    return false;
}

bool PatternEditor::DeleteCurvePoint(Shape2D* shape, bool& whole)
{
    whole = false;
    Line* line = shape ? shape->Lines.FindFirstLineWithSelectedPoint() : nullptr;
    if (!line || !line->IsCurved()) return false;
    const int type = line->type;
    if (type != Line::QUADRATIC_CURVE && type != Line::CUBIC_CURVE) return false;
    shape->Lines.UpdateIndices();
    const size_t index = line->index;
    const std::vector<unsigned> doomed = SelectedControlPoints(*line);
    if (type == Line::CUBIC_CURVE && doomed.empty()) return false;

    // The trial runs on the shape's own copy; a shape without one is
    // refused, not an internal error.
    BeginTransformPreview();
    Shape2D* copy = PreviewPartOf(shape);
    Line* copyLine = LineAt(copy, index);
    if (!copyLine) {
        ResetEditState();
        return false;
    }
    Shape2D* twin = nullptr;
    Line* twinLine = TwinLine(shape, index, twin);
    std::vector<SelectionSnapshot> before;
    TakeSelectionSnapshot(before);

    if (type == Line::QUADRATIC_CURVE) {
        MakeStraight(*copyLine);
        copy->UpdateGeometry(false);
        if (!PreviewCopiesValid()) {
            ResetEditState();
            return false;
        }
        std::vector<Shape2D*> shapes;
        std::vector<Line*> lines;
        std::vector<Point*> points;
        auto straighten = [&](Shape2D* s, Line* l) {
            shapes.push_back(s);
            lines.push_back(l);
            points.push_back(l->controlPoints.empty() ? nullptr : l->controlPoints[0]);
            MakeStraight(*l);
            s->UpdateGeometry(true);
        };
        straighten(shape, line);
        if (twinLine && twinLine->type == Line::QUADRATIC_CURVE) straighten(twin, twinLine);
        RefreshSeamLinePairs();
        std::vector<SelectionSnapshot> after;
        TakeSelectionSnapshot(after);
        AddUndo(new UnReChangeToCurve(this, std::move(shapes), std::move(lines), std::move(points), 1,
                                      std::move(before), std::move(after)));
        ResetEditState();
        return true;
    }

    copyLine->DeleteControlPoints(doomed);
    copy->UpdateGeometry(false);
    if (copy->Lines.IsClosed() && copy->Lines.size() < 2 && copyLine->controlPoints.size() < 2) {
        ClearPreviewCopies();
        whole = true;
        return false;
    }
    if (!PreviewCopiesValid()) {
        ClearPreviewCopies();
        return false;
    }
    std::vector<Shape2D*> shapes;
    std::vector<PointList> stored;
    std::vector<uint64_t> indices;
    std::vector<int32_t> types;
    auto take = [&](Shape2D* s, Line* l) {
        shapes.push_back(s);
        stored.push_back(l->controlPoints);
        indices.push_back(index);
        types.push_back(l->type);
        l->DeleteControlPoints(doomed);
        s->UpdateGeometry(true);
    };
    take(shape, line);
    if (twinLine && twinLine->type == Line::CUBIC_CURVE &&
        twinLine->controlPoints.size() == line->controlPoints.size() + doomed.size())
        take(twin, twinLine);
    RefreshSeamLinePairs();
    AddUndo(new UnReDeleteCubicControlPoint(this, std::move(shapes), std::move(stored),
                                            std::move(indices), std::move(types)));
    ClearPreviewCopies();
    return true;
}

void PatternEditor::InsertCurvePoint(Shape2D* shape)
{
    shape->Lines.UpdateIndices();
    Line* line = shape->HoveredLine;
    const size_t index = line->index;
    std::vector<Shape2D*> shapes{shape};
    std::vector<PointList> stored{line->controlPoints};
    std::vector<int32_t> types{line->type};
    std::vector<Point*> added(1, nullptr);
    if (!shape->AddCurvePointAtHover(added[0], true)) return;
    Shape2D* twin = nullptr;
    if (Line* twinLine = TwinLine(shape, index, twin)) {
        twin->HoveredLine = twinLine;
        twin->SyncTransformFromTwin();
        stored.push_back(twinLine->controlPoints);
        types.push_back(twinLine->type);
        Point* mirrored = nullptr;
        if (twin->AddCurvePointAtHover(mirrored, true)) {
            shapes.push_back(twin);
            added.push_back(mirrored);
            // The twin's insertion deselected the document: the clicked
            // point stays selected beside its mirror image.
            added[0]->selected = true;
            shape->SyncSelectedFlag();
        } else {
            stAssert(false, "PatternEditor", 11000);
            stored.pop_back();
            types.pop_back();
        }
        twin->HoveredLine = nullptr;
        twin->HoveredPosition = Vector2();
    }
    std::vector<SelectionSnapshot> after;
    TakeSelectionSnapshot(after);
    AddUndo(new UnReAddCubicControlPoint(this, std::move(shapes), std::move(stored), std::move(added),
                                         index, std::move(types), selectionBefore, std::move(after)));
}

void PatternEditor::BendHoveredLine(Shape2D* shape)
{
    shape->Lines.UpdateIndices();
    Line* line = shape->HoveredLine;
    std::vector<Shape2D*> shapes{shape};
    std::vector<Line*> lines{line};
    std::vector<Point*> points{new Point(shape->HoveredPosition, false, kCurvePointKind)};
    Shape2D* twin = nullptr;
    // A twin whose line is already curved is left as it is: bending it
    // would drop its control points.
    Line* twinLine = TwinLine(shape, line->index, twin);
    if (twinLine && twinLine->type == Line::STRAIGHT) {
        // The same place in a twin pattern's own frame; an inner shape's
        // is carried through the two shapes' own matrices.
        twin->SyncTransformFromTwin();
        shapes.push_back(twin);
        lines.push_back(twinLine);
        points.push_back(new Point(twin->HoveredPosition, false, kCurvePointKind));
        twin->HoveredPosition = Vector2();
    }
    DeselectEverything();
    line->selected = true;
    shape->SyncSelectedFlag();
    for (size_t i = 0; i < lines.size(); ++i) {
        lines[i]->ConvertToQuadratic(points[i]);
        shapes[i]->UpdateGeometry(true);
    }
    RefreshSeamLinePairs();
    std::vector<SelectionSnapshot> after;
    TakeSelectionSnapshot(after);
    AddUndo(new UnReChangeToCurve(this, std::move(shapes), std::move(lines), std::move(points), 0,
                                  selectionBefore, std::move(after)));
}

} // namespace Sartorine
