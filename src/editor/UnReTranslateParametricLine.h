// UnReTranslateParametricLine: the undo record of moving the ends of one
// parametric line, a seam line of a pair (update level 7) or a line of no
// pair (level 5). Undo and redo exchange the line's start and end lines and
// parameters with the kept ones; the shape and direction stay. Owns nothing
// of the model. GUI thread only.
#pragma once

#include "editor/UnReFunction.h"
#include "pattern/seams/ParametricLineForUndo.h"

namespace Sartorine {

class PatternEditor;
class SeamLinePair;

class UnReTranslateParametricLine : public UnReFunctionCloth {
public:
    // The snapshot holds the ends from before the move, which is applied.
    UnReTranslateParametricLine(PatternEditor* editor, SeamLinePair* pair,
                                const ParametricLineForUndo& snapshot);

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override { RedoLikeUndo(editor); }
    int GetUpdateLevel() override { return pair ? 7 : 5; }
    // With a pair both seam lines' shapes take 7; without, the line's shape
    // is raised to 5, never lowered.
    int StampUpdateLevel() override;
    const char* ClassName() const override { return "UnReTranslateParametricLine"; }

    SeamLinePair* pair = nullptr;
    ParametricLineForUndo snapshot;

private:
    void ShowEdited();
    PatternEditor* owner = nullptr;
};

} // namespace Sartorine
