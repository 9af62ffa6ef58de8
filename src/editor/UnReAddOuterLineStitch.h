// UnReAddOuterLineStitch: the undo record of outer-line stitches added to
// shapes; UnReAddOuterLineDecorStitch, the same for decorations (thick
// lines along outlines); UnReAddSeamLineStitchPair, one stitch pair added to
// a seam-line pair. Each keeps, per shape (or for the pair), the other state
// of its list and exchanges it with the live one on undo and redo.
//
// Who deletes the added items: while they are out of the model (the record
// undone) the record does, when it goes; while they are in it, the record
// hands them to the shape's (pair's) owning list when it goes, so that a
// record dropped before the garment is emptied leaves no list naming freed
// items. An item a later record took out of the live list is that record's.
// Update level 7. GUI thread only.
#pragma once

#include "core/SelectionSnapshot.h"
#include "editor/UnReFunction.h"
#include "pattern/seams/ThickParametricLineList.h"
#include "pattern/shapes/OuterLineStitchShape2DList.h"
#include "sewing/SeamLineStitchShape2DPair.h"

#include <vector>

namespace Sartorine {

class PatternEditor;
class Shape2D;

class UnReAddOuterLineStitch : public UnReFunctionCloth {
public:
    // stored[i]: shape i's list before the addition; added[i]: the stitches
    // made for it (already in its live list).
    UnReAddOuterLineStitch(PatternEditor* editor, std::vector<Shape2D*> shapes,
                           std::vector<OuterLineStitchShape2DList> stored,
                           std::vector<OuterLineStitchShape2DList> added,
                           std::vector<SelectionSnapshot> selectionBefore,
                           std::vector<SelectionSnapshot> selectionAfter);
    ~UnReAddOuterLineStitch() override;

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override;
    int GetUpdateLevel() override { return 7; }
    int StampUpdateLevel() override;
    const char* ClassName() const override { return "UnReAddOuterLineStitch"; }

    std::vector<Shape2D*> shapes;
    std::vector<OuterLineStitchShape2DList> added;
    std::vector<OuterLineStitchShape2DList> stored;
    std::vector<SelectionSnapshot> selectionBefore;
    std::vector<SelectionSnapshot> selectionAfter;

private:
    void Exchange(Editor2D* editor, bool undo);
    PatternEditor* owner = nullptr;
    bool applied = true;
};

class UnReAddOuterLineDecorStitch : public UnReFunctionCloth {
public:
    UnReAddOuterLineDecorStitch(PatternEditor* editor, std::vector<Shape2D*> shapes,
                                std::vector<ThickParametricLineList> stored,
                                std::vector<ThickParametricLineList> added,
                                std::vector<SelectionSnapshot> selectionBefore,
                                std::vector<SelectionSnapshot> selectionAfter);
    ~UnReAddOuterLineDecorStitch() override;

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override;
    int GetUpdateLevel() override { return 7; }
    int StampUpdateLevel() override;
    const char* ClassName() const override { return "UnReAddOuterLineDecorStitch"; }

    std::vector<Shape2D*> shapes;
    std::vector<ThickParametricLineList> added;
    std::vector<ThickParametricLineList> stored;
    std::vector<SelectionSnapshot> selectionBefore;
    std::vector<SelectionSnapshot> selectionAfter;

private:
    void Exchange(Editor2D* editor, bool undo);
    PatternEditor* owner = nullptr;
    bool applied = true;
};

class UnReAddSeamLineStitchPair : public UnReFunctionCloth {
public:
    // stored: the pair's stitch-pair list before the addition; the added
    // stitch pair is already in the live list and knows its seam-line pair.
    UnReAddSeamLineStitchPair(PatternEditor* editor, SeamLineStitchShape2DPairList stored,
                              SeamLineStitchShape2DPair* added,
                              std::vector<SelectionSnapshot> selectionBefore,
                              std::vector<SelectionSnapshot> selectionAfter);
    ~UnReAddSeamLineStitchPair() override;

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override;
    int GetUpdateLevel() override { return 7; }
    int StampUpdateLevel() override;
    const char* ClassName() const override { return "UnReAddSeamLineStitchPair"; }

    SeamLineStitchShape2DPairList stored;
    SeamLineStitchShape2DPair* added = nullptr;
    std::vector<SelectionSnapshot> selectionBefore;
    std::vector<SelectionSnapshot> selectionAfter;

private:
    void Exchange(Editor2D* editor, bool undo);
    PatternEditor* owner = nullptr;
    bool applied = true;
};

} // namespace Sartorine
