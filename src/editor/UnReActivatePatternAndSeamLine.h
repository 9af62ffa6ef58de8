// UnReActivatePatternAndSeamLine: the undo record of switching seam-line
// pairs in or out of the simulation. It lists the pairs whose active flag
// the command inverted (not owned); undo and redo invert the pair's flag
// and both of its seam lines' again. Update level 0. GUI thread only.
#pragma once

#include "editor/UnReFunction.h"

#include <vector>

namespace Sartorine {

class SeamLinePair;

class UnReActivatePatternAndSeamLine : public UnReFunctionCloth {
public:
    UnReActivatePatternAndSeamLine(Editor2D* editor, std::vector<SeamLinePair*> pairs);

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override { RedoLikeUndo(editor); }
    int GetUpdateLevel() override { return 0; }
    int StampUpdateLevel() override { return 0; }
    const char* ClassName() const override { return "UnReActivatePatternAndSeamLine"; }

    std::vector<SeamLinePair*> pairs;
};

} // namespace Sartorine
