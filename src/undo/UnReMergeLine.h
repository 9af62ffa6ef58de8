// UnReMergeLine: the undo record of merging the two outline lines at a
// point into one curve, on a shape and its mirrored twin: each shape's
// point and line lists it does not show, the owning lists of the curves the
// merge made, and the seam ends it moved with the line and parameter each
// is not on now. Undo and redo are one exchange. The curve lists are owned
// and each curve is deleted exactly once, whichever state the record dies
// in; shapes, stretches and old lines are not owned. GUI thread only.
#pragma once

#include "core/SelectionSnapshot.h"
#include "editor/UnReFunction.h"
#include "pattern/curves/LineList.h"
#include "pattern/curves/PointList.h"

#include <vector>

namespace Sartorine {

class Line;
class ParametricLine;
class Shape2D;

class UnReMergeLine : public UnReFunctionCloth {
public:
    // Built after the merge; one entry per shape in every per-shape list.
    UnReMergeLine(Editor2D* editor, std::vector<Shape2D*> shapes, std::vector<PointList>& pointsBefore,
                  std::vector<LineList>& linesBefore, std::vector<LineList*> newLines,
                  std::vector<std::vector<ParametricLine*>> movedStretches,
                  std::vector<std::vector<Line*>> otherEndLines,
                  std::vector<std::vector<float>> otherEndParameters,
                  std::vector<std::vector<bool>> movedStarts,
                  std::vector<SelectionSnapshot> selectionBefore,
                  std::vector<SelectionSnapshot> selectionAfter);
    UnReMergeLine(const UnReMergeLine&) = delete;
    UnReMergeLine& operator=(const UnReMergeLine&) = delete;
    ~UnReMergeLine() override;

    void Undo(Editor2D* editor) override { Exchange(editor, true); }
    void Redo(Editor2D* editor) override { Exchange(editor, false); }
    int GetUpdateLevel() override { return 7; }
    int StampUpdateLevel() override;
    const char* ClassName() const override { return "UnReMergeLine"; }

    std::vector<Shape2D*> shapes;
    std::vector<PointList> otherPoints;
    std::vector<LineList> otherLines;
    std::vector<LineList*> newLines;
    std::vector<std::vector<ParametricLine*>> movedStretches;
    std::vector<std::vector<Line*>> otherEndLines;
    std::vector<std::vector<float>> otherEndParameters;
    std::vector<std::vector<bool>> movedStarts;
    std::vector<SelectionSnapshot> selectionBefore;
    std::vector<SelectionSnapshot> selectionAfter;

private:
    void Exchange(Editor2D* editor, bool undoing);
};

} // namespace Sartorine
