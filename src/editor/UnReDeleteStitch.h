// UnReDeleteStitch: the undo record of deleting outer-line stitches and seam
// stitch pairs; UnReDeleteDecorStitch, beside it, the same for thick
// (decorative) lines. Each keeps, per listed shape or pair, the other state
// of its list and exchanges it with the live one on undo and redo. The
// stored lists share their elements with the live ones and never delete on
// their own: dropped while applied, a record deletes the removed items no
// list of the shape or pair holds; dropped while undone, nothing. Update
// level 7. GUI thread only.
#pragma once

#include "core/SelectionSnapshot.h"
#include "editor/UnReFunction.h"
#include "pattern/seams/ThickParametricLineList.h"
#include "pattern/shapes/OuterLineStitchShape2DList.h"
#include "sewing/SeamLineStitchShape2DPair.h"

#include <vector>

namespace Sartorine {

class PatternEditor;
class SeamLinePair;
class Shape2D;

class UnReDeleteStitch : public UnReFunctionCloth {
public:
    UnReDeleteStitch(PatternEditor* editor, std::vector<Shape2D*> shapes,
                     std::vector<OuterLineStitchShape2DList> storedStitches,
                     std::vector<SeamLinePair*> pairs,
                     std::vector<SeamLineStitchShape2DPairList> storedStitchPairs,
                     std::vector<SelectionSnapshot> selectionBefore,
                     std::vector<SelectionSnapshot> selectionAfter);
    ~UnReDeleteStitch() override;

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override;
    int GetUpdateLevel() override { return 7; }
    int StampUpdateLevel() override;
    const char* ClassName() const override { return "UnReDeleteStitch"; }

    std::vector<Shape2D*> shapes;
    std::vector<OuterLineStitchShape2DList> storedStitches;
    std::vector<SeamLinePair*> pairs;
    std::vector<SeamLineStitchShape2DPairList> storedStitchPairs;
    std::vector<SelectionSnapshot> selectionBefore;
    std::vector<SelectionSnapshot> selectionAfter;

private:
    void Exchange(Editor2D* editor, bool undo);
    PatternEditor* owner = nullptr;
    bool applied = true;
};

class UnReDeleteDecorStitch : public UnReFunctionCloth {
public:
    UnReDeleteDecorStitch(PatternEditor* editor, std::vector<Shape2D*> shapes,
                          std::vector<ThickParametricLineList> storedThickLines,
                          std::vector<SelectionSnapshot> selectionBefore,
                          std::vector<SelectionSnapshot> selectionAfter);
    ~UnReDeleteDecorStitch() override;

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override;
    int GetUpdateLevel() override { return 7; }
    int StampUpdateLevel() override;
    const char* ClassName() const override { return "UnReDeleteDecorStitch"; }

    std::vector<Shape2D*> shapes;
    std::vector<ThickParametricLineList> storedThickLines;
    std::vector<SelectionSnapshot> selectionBefore;
    std::vector<SelectionSnapshot> selectionAfter;

private:
    void Exchange(Editor2D* editor, bool undo);
    PatternEditor* owner = nullptr;
    bool applied = true;
};

} // namespace Sartorine
