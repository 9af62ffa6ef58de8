/*
 * Undoes and redoes the merging of outline lines by exchanging what each shape shows with what the
 * record keeps. The constructor takes over the old point and line lists and empties the caller's
 * copies; Exchange swaps lists and seam ends, then brings geometry and selection up to date. The
 * owning flags travel with the lists, so the destructor reads from them what there is to delete in
 * the state the record dies in.
 */
#include "undo/UnReMergeLine.h"

#include "core/Failure.h"
#include "core/frame/MainFrameBase.h"
#include "editor/PatternEditor.h"
#include "pattern/curves/Line.h"
#include "pattern/seams/ParametricLine.h"
#include "pattern/shapes/Shape2D.h"
#include "pattern/shapes/ShapeGeometrySnapshot.h"
#include "scene/DrawContext.h"

#include <algorithm>
#include <utility>

namespace Sartorine {

namespace {

// Swaps elements and owning flag together through a third list. That list ends up naming the lines
// now in b, so it is emptied and disowned before its destructor runs.
void SwapLineLists(LineList& a, LineList& b)
{
    LineList kept;
    CopyLineListWithOwningFlag(kept, a);
    CopyLineListWithOwningFlag(a, b);
    CopyLineListWithOwningFlag(b, kept);
    kept.elements.clear();
    kept.ownsElements = false;
}

} // namespace

UnReMergeLine::UnReMergeLine(Editor2D* editor, std::vector<Shape2D*> shapes_,
                             std::vector<PointList>& pointsBefore, std::vector<LineList>& linesBefore,
                             std::vector<LineList*> newLines_,
                             std::vector<std::vector<ParametricLine*>> movedStretches_,
                             std::vector<std::vector<Line*>> otherEndLines_,
                             std::vector<std::vector<float>> otherEndParameters_,
                             std::vector<std::vector<bool>> movedStarts_,
                             std::vector<SelectionSnapshot> selectionBefore_,
                             std::vector<SelectionSnapshot> selectionAfter_)
    : UnReFunctionCloth(editor), shapes(std::move(shapes_)), newLines(std::move(newLines_)),
      movedStretches(std::move(movedStretches_)), otherEndLines(std::move(otherEndLines_)),
      otherEndParameters(std::move(otherEndParameters_)), movedStarts(std::move(movedStarts_)),
      selectionBefore(std::move(selectionBefore_)), selectionAfter(std::move(selectionAfter_))
{
    otherPoints.resize(pointsBefore.size());
    for (size_t j = 0; j < pointsBefore.size(); ++j) CopyWithOwningFlag(otherPoints[j], pointsBefore[j]);
    otherLines.resize(linesBefore.size());
    for (size_t j = 0; j < linesBefore.size(); ++j) CopyLineListWithOwningFlag(otherLines[j], linesBefore[j]);
    // The caller's copies name the same elements: only this record may
    // delete them now.
    for (PointList& p : pointsBefore) {
        p.elements.clear();
        p.ownsElements = false;
    }
    for (LineList& l : linesBefore) {
        l.elements.clear();
        l.ownsElements = false;
    }
}

UnReMergeLine::~UnReMergeLine()
{
    // The curves made by the merge are gathered first, so that the loop below can leave them to
    // the lists in newLines. A null list is asserted and skipped.
    std::vector<const Line*> curves;
    for (LineList* list : newLines) {
        if (!list) {
            stAssert(false, "UndoFunctions", 1123);
            continue;
        }
        curves.insert(curves.end(), list->begin(), list->end());
    }
    // Applied, an other list holds the old lines; undone, the merged
    // outline, whose curves the new lists delete: never twice.
    for (LineList& list : otherLines) {
        if (list.ownsElements)
            for (Line* line : list)
                if (std::find(curves.begin(), curves.end(), line) == curves.end()) delete line;
        // Emptied and disowned, so the list's own destructor finds no line to delete a second
        // time.
        list.elements.clear();
        list.ownsElements = false;
    }
    for (PointList& list : otherPoints) {
        if (!list.ownsElements) list.elements.clear();
    }
    for (LineList* list : newLines) delete list;
}

// Running it twice gives back the first state; the undoing flag decides just which selection is
// restored.
void UnReMergeLine::Exchange(Editor2D* editor, bool undoing)
{
    SwapSyncFlag(editor);
    for (size_t j = 0; j < shapes.size(); ++j) {
        Shape2D* shape = shapes[j];
        if (!shape) continue;
        if (j < otherPoints.size()) {
            std::swap(shape->Points.elements, otherPoints[j].elements);
            std::swap(shape->Points.ownsElements, otherPoints[j].ownsElements);
        }
        if (j < otherLines.size()) SwapLineLists(shape->Lines, otherLines[j]);
        // Brings the parameters in line with the outline now shown, before seam ends are put on
        // it.
        shape->Lines.UpdateParameters(shape->GetWorldMatrix());
        if (j < movedStretches.size()) {
            std::vector<ParametricLine*>& stretches = movedStretches[j];
            for (size_t k = 0; k < stretches.size(); ++k) {
                ParametricLine* p = stretches[k];
                // otherEndParameters and movedStarts are read with the same indices and must match
                // otherEndLines in length.
                if (!p || k >= otherEndLines[j].size()) continue;
                Line*& line = movedStarts[j][k] ? p->StartLine : p->EndLine;
                float& t = movedStarts[j][k] ? p->StartT : p->EndT;
                // Line and parameter must move together, as a parameter is a place on its own
                // line. For an end moved from line B at 0 to the merged curve M at 0.5, the record
                // holds B and 0; undo puts those on the stretch and keeps M and 0.5 for redo.
                std::swap(line, otherEndLines[j][k]);
                std::swap(t, otherEndParameters[j][k]);
            }
        }
        // Comes last for the shape, so the geometry is built with lists and seam ends already
        // exchanged.
        shape->UpdateGeometry(true);
    }
    if (Drawing().deselectAll) Drawing().deselectAll();
    const std::vector<SelectionSnapshot>& selection = undoing ? selectionBefore : selectionAfter;
    for (const SelectionSnapshot& s : selection) s.Restore();
    if (PatternEditor* pe = dynamic_cast<PatternEditor*>(editor)) pe->SelectionChanged();
    if (editor && editor->mainFrame)
        editor->mainFrame->ShowElementProperties(selection.empty() ? nullptr : selection.front().GetElement());
}

int UnReMergeLine::StampUpdateLevel()
{
    // Sets 7 outright, whatever level the shape had, and returns the same number as
    // GetUpdateLevel.
    for (Shape2D* shape : shapes)
        if (shape) shape->UpdateLevel = 7;
    return 7;
}

} // namespace Sartorine
