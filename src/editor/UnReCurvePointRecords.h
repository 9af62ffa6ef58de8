// The undo records of curve-point edits in the pattern window: straight
// lines turned into quadratic curves through new control points, or such
// curves made straight (UnReChangeToCurve); a control point taken out of
// curve lines (UnReDeleteCubicControlPoint) or added to them
// (UnReAddCubicControlPoint). An edit of a shape with a symmetric twin lists
// the twin's matching line too. The lines keep every control point they were
// given (Line::AdoptControlPoint), so a record that takes a point out or puts
// it back deletes nothing, whichever state it is dropped in. GUI thread only.
#pragma once

#include "core/SelectionSnapshot.h"
#include "editor/UnReFunction.h"
#include "pattern/curves/PointList.h"

#include <cstdint>
#include <vector>

namespace Sartorine {

class Line;
class Point;
class Shape2D;

class UnReChangeToCurve : public UnReFunctionCloth {
public:
    // Kind 0: the command bent the lines through the new points (each line
    // takes its point); kind 1: it made the curves straight, the points are
    // the control points it took away. Entry i of each list is line i's.
    UnReChangeToCurve(Editor2D* editor, std::vector<Shape2D*> shapes, std::vector<Line*> lines,
                      std::vector<Point*> points, int32_t kind,
                      std::vector<SelectionSnapshot> selectionBefore,
                      std::vector<SelectionSnapshot> selectionAfter);

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override;
    int GetUpdateLevel() override { return 6; }
    // Raises every listed shape to 6.
    int StampUpdateLevel() override;
    const char* ClassName() const override { return "UnReChangeToCurve"; }

    std::vector<Shape2D*> shapes;
    std::vector<Line*> lines;
    std::vector<Point*> points;
    int32_t kind = 0;
    std::vector<SelectionSnapshot> selectionBefore, selectionAfter;

private:
    void Apply(Editor2D* editor, bool curved, const std::vector<SelectionSnapshot>& selection);
};

class UnReDeleteCubicControlPoint : public UnReFunctionCloth {
public:
    // Entry i: the control-point list and curve type the line at
    // lineIndices[i] of shape i had before the removal.
    UnReDeleteCubicControlPoint(Editor2D* editor, std::vector<Shape2D*> shapes,
                                std::vector<PointList> storedControlPoints,
                                std::vector<uint64_t> lineIndices, std::vector<int32_t> storedTypes);

    // Exchanges each line's control points and type with the stored ones;
    // the selection stays but for the lines' control points, deselected.
    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override { RedoLikeUndo(editor); }
    int GetUpdateLevel() override { return 7; }
    int StampUpdateLevel() override;
    const char* ClassName() const override { return "UnReDeleteCubicControlPoint"; }

    std::vector<Shape2D*> shapes;
    std::vector<PointList> storedControlPoints;
    std::vector<uint64_t> lineIndices;
    std::vector<int32_t> storedTypes;
};

class UnReAddCubicControlPoint : public UnReFunctionCloth {
public:
    // Entry i: shape i's line at lineIndex before the insertion (its
    // control points and type) and the point added to it.
    UnReAddCubicControlPoint(Editor2D* editor, std::vector<Shape2D*> shapes,
                             std::vector<PointList> storedControlPoints,
                             std::vector<Point*> addedPoints, uint64_t lineIndex,
                             std::vector<int32_t> storedTypes,
                             std::vector<SelectionSnapshot> selectionBefore,
                             std::vector<SelectionSnapshot> selectionAfter);

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override;
    int GetUpdateLevel() override { return 7; }
    int StampUpdateLevel() override;
    const char* ClassName() const override { return "UnReAddCubicControlPoint"; }

    std::vector<Shape2D*> shapes;
    std::vector<PointList> storedControlPoints;
    std::vector<Point*> addedPoints;
    uint64_t lineIndex = 0;
    std::vector<int32_t> storedTypes;
    std::vector<SelectionSnapshot> selectionBefore, selectionAfter;

private:
    void Exchange(Editor2D* editor, const std::vector<SelectionSnapshot>& selection);
};

} // namespace Sartorine
