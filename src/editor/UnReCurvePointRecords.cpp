/*
 * Replays curve-point edits on lines that stay in place inside their shapes. Converting between
 * straight and curved rebuilds each line from its recorded point, while adding or removing a
 * control point exchanges whole point lists and curve types with stored ones. After a line
 * changes, its shape's geometry is updated, and the selection or property display comes last. The
 * parallel vectors are matched by index, so entry i of each must describe the same edit.
 */
#include "editor/UnReCurvePointRecords.h"

#include "core/frame/MainFrameBase.h"
#include "editor/Editor2D.h"
#include "editor/GarmentStore.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/Point.h"
#include "pattern/shapes/Shape2D.h"

#include <algorithm>
#include <utility>

namespace Sartorine {

namespace {

constexpr int kCurveLevel = 6;
constexpr int kControlPointLevel = 7;

void ShowElement(Editor2D* editor, Element* element)
{
    if (editor && editor->mainFrame) editor->mainFrame->ShowElementProperties(element);
}

void ShowFirstShape(Editor2D* editor, const std::vector<Shape2D*>& shapes)
{
    ShowElement(editor, shapes.empty() ? nullptr : shapes.front());
}

// The store's selection becomes the snapshots'; the first one is shown.
void RestoreSelection(Editor2D* editor, const std::vector<SelectionSnapshot>& selection)
{
    // Everything is deselected first, because the snapshots only add their own elements back. An
    // empty snapshot list therefore ends with nothing selected and a null element shown.
    if (GarmentStore* store = DocumentStore()) store->DeselectAll();
    for (const SelectionSnapshot& s : selection) s.Restore();
    if (editor) editor->SelectionChanged();
    ShowElement(editor, selection.empty() ? nullptr : selection.front().GetElement());
}

// The line straight or bent, with its samples to be rebuilt; its control
// points are dropped from the curve, not deleted.
void ResetLine(Line& line, int type)
{
    // Ownership is given up before the list is emptied and stays off, so a point pushed into the
    // list afterwards is borrowed as well.
    line.controlPoints.ownsElements = false;
    line.controlPoints.elements.clear();
    line.samples.clear();
    line.sampleParameters.clear();
    line.type = type;
}

void DeselectControlPoints(const Line& line)
{
    for (Point* p : line.controlPoints)
        if (p) p->selected = false;
}

Line* LineAt(Shape2D* shape, uint64_t index)
{
    // The bound is checked at the full 64 bits before the index is narrowed to size_t. In a shape
    // with 4 lines, index 3 gives the last line and index 4 gives null, as does a null shape.
    return shape && index < shape->Lines.size() ? shape->Lines[size_t(index)] : nullptr;
}

int SetLevels(const std::vector<Shape2D*>& shapes, int level)
{
    // A plain assignment replaces whatever level the shape had, unlike the std::max in
    // UnReChangeToCurve::StampUpdateLevel.
    for (Shape2D* s : shapes)
        if (s) s->UpdateLevel = level;
    return level;
}

void ExchangeLine(Line& line, PointList& stored, int32_t& storedType)
{
    // Points, ownership flag and type travel together, so that a list is never paired with the
    // other state's type or flag. Running this twice restores all three, but not the points'
    // selected flags.
    std::swap(line.controlPoints.elements, stored.elements);
    std::swap(line.controlPoints.ownsElements, stored.ownsElements);
    std::swap(line.type, storedType);
    // Runs after the swap and so clears the points that have just become live; those moved into
    // the stored list keep their flags.
    DeselectControlPoints(line);
}

} // namespace

// ---- UnReChangeToCurve

UnReChangeToCurve::UnReChangeToCurve(Editor2D* editor, std::vector<Shape2D*> shapes_,
                                     std::vector<Line*> lines_, std::vector<Point*> points_,
                                     int32_t kind_, std::vector<SelectionSnapshot> before,
                                     std::vector<SelectionSnapshot> after)
    : UnReFunctionCloth(editor),
      shapes(std::move(shapes_)),
      lines(std::move(lines_)),
      points(std::move(points_)),
      kind(kind_),
      selectionBefore(std::move(before)),
      selectionAfter(std::move(after))
{
    // The command made the points: the lines keep them from now on.
    if (kind == 0)
        for (size_t i = 0; i < lines.size() && i < points.size(); ++i)
            if (lines[i]) lines[i]->AdoptControlPoint(points[i]);
    ShowFirstShape(editor, shapes);
}

int UnReChangeToCurve::StampUpdateLevel()
{
    for (Shape2D* s : shapes)
        if (s) s->UpdateLevel = std::max(s->UpdateLevel, kCurveLevel);
    return kCurveLevel;
}

// Both directions reduce to a target shape. For kind 0, undo straightens and redo bends; for kind
// 1, undo bends and redo straightens.
void UnReChangeToCurve::Undo(Editor2D* editor) { Apply(editor, kind == 1, selectionBefore); }
void UnReChangeToCurve::Redo(Editor2D* editor) { Apply(editor, kind == 0, selectionAfter); }

void UnReChangeToCurve::Apply(Editor2D* editor, bool curved,
                              const std::vector<SelectionSnapshot>& selection)
{
    SwapSyncFlag(editor);
    for (size_t i = 0; i < lines.size(); ++i) {
        Line* line = lines[i];
        if (!line) continue;
        // Sets the wanted state outright instead of swapping, so the result does not depend on
        // what the line held before.
        ResetLine(*line, curved ? Line::QUADRATIC_CURVE : Line::STRAIGHT);
        if (curved && i < points.size()) {
            // ResetLine has just emptied the list, so the recorded point becomes the line's single
            // control point. It must be in place before UpdateCurve runs, and the curve before the
            // shape's geometry is updated.
            line->controlPoints.push_back(points[i]);
            line->UpdateCurve();
        }
        if (i < shapes.size() && shapes[i]) shapes[i]->UpdateGeometry(true);
    }
    RestoreSelection(editor, selection);
}

// ---- UnReDeleteCubicControlPoint

UnReDeleteCubicControlPoint::UnReDeleteCubicControlPoint(Editor2D* editor, std::vector<Shape2D*> shapes_,
                                                         std::vector<PointList> stored,
                                                         std::vector<uint64_t> lineIndices_,
                                                         std::vector<int32_t> storedTypes_)
    : UnReFunctionCloth(editor),
      shapes(std::move(shapes_)),
      storedControlPoints(std::move(stored)),
      lineIndices(std::move(lineIndices_)),
      storedTypes(std::move(storedTypes_))
{
    // With the flag off, destroying the record leaves the points alone. The cleared flag also
    // passes to the line at the first exchange.
    for (PointList& list : storedControlPoints) list.ownsElements = false;
    ShowFirstShape(editor, shapes);
}

int UnReDeleteCubicControlPoint::StampUpdateLevel() { return SetLevels(shapes, kControlPointLevel); }

void UnReDeleteCubicControlPoint::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    for (size_t i = 0; i < shapes.size(); ++i) {
        Line* line = i < lineIndices.size() ? LineAt(shapes[i], lineIndices[i]) : nullptr;
        // An entry missing from any of the parallel vectors, or a line index out of range, skips
        // that shape alone; the others are still exchanged.
        if (!line || i >= storedControlPoints.size() || i >= storedTypes.size()) continue;
        ExchangeLine(*line, storedControlPoints[i], storedTypes[i]);
        shapes[i]->UpdateGeometry(true);
    }
    ShowFirstShape(editor, shapes);
}

// ---- UnReAddCubicControlPoint

UnReAddCubicControlPoint::UnReAddCubicControlPoint(Editor2D* editor, std::vector<Shape2D*> shapes_,
                                                   std::vector<PointList> stored,
                                                   std::vector<Point*> added, uint64_t lineIndex_,
                                                   std::vector<int32_t> storedTypes_,
                                                   std::vector<SelectionSnapshot> before,
                                                   std::vector<SelectionSnapshot> after)
    : UnReFunctionCloth(editor),
      shapes(std::move(shapes_)),
      storedControlPoints(std::move(stored)),
      addedPoints(std::move(added)),
      lineIndex(lineIndex_),
      storedTypes(std::move(storedTypes_)),
      selectionBefore(std::move(before)),
      selectionAfter(std::move(after))
{
    for (PointList& list : storedControlPoints) list.ownsElements = false;
    // Pairs are taken up to the shorter of the two vectors: 2 shapes with 1 added point adopt a
    // point for the first shape only.
    for (size_t i = 0; i < shapes.size() && i < addedPoints.size(); ++i)
        if (Line* line = LineAt(shapes[i], lineIndex)) line->AdoptControlPoint(addedPoints[i]);
    ShowFirstShape(editor, shapes);
}

int UnReAddCubicControlPoint::StampUpdateLevel() { return SetLevels(shapes, kControlPointLevel); }

// The two directions differ only in the selection they restore, as the line exchange is symmetric.
void UnReAddCubicControlPoint::Undo(Editor2D* editor) { Exchange(editor, selectionBefore); }
void UnReAddCubicControlPoint::Redo(Editor2D* editor) { Exchange(editor, selectionAfter); }

void UnReAddCubicControlPoint::Exchange(Editor2D* editor, const std::vector<SelectionSnapshot>& selection)
{
    SwapSyncFlag(editor);
    // The added points only limit the count here; the points themselves arrive through the stored
    // lists.
    for (size_t i = 0; i < addedPoints.size() && i < shapes.size(); ++i) {
        Line* line = LineAt(shapes[i], lineIndex);
        if (!line || i >= storedControlPoints.size() || i >= storedTypes.size()) continue;
        ExchangeLine(*line, storedControlPoints[i], storedTypes[i]);
        // Samples belong to the curve that was just swapped out, so they are dropped before the
        // geometry update.
        line->samples.clear();
        line->sampleParameters.clear();
        shapes[i]->UpdateGeometry(true);
    }
    RestoreSelection(editor, selection);
}

} // namespace Sartorine
