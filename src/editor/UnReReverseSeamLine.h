// UnReReverseSeamLine: the undo record of reversing seam lines. It lists the
// reversed pairs (not owned); undo and redo reverse each pair's first seam
// line again. Update level 7, stamped into the shapes of both sides.
// GUI thread only.
#pragma once

#include "editor/UnReFunction.h"

#include <vector>

namespace Sartorine {

class SeamLine;
class SeamLinePair;

class UnReReverseSeamLine : public UnReFunctionCloth {
public:
    UnReReverseSeamLine(Editor2D* editor, std::vector<SeamLinePair*> pairs);

    // The first seam line walked from its other end: ends, parameters and
    // direction exchanged. Its own inverse.
    static void Reverse(SeamLine& line);

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override { RedoLikeUndo(editor); }
    int GetUpdateLevel() override { return 7; }
    int StampUpdateLevel() override;
    const char* ClassName() const override { return "UnReReverseSeamLine"; }

    std::vector<SeamLinePair*> pairs;

private:
    void ShowFirstPair(Editor2D* editor) const;
};

} // namespace Sartorine
