// UnReShowHideSeamLine: the undo record of showing or hiding seam lines. It
// lists the pairs whose shown flag the command inverted (not owned); undo
// and redo invert them again. Update level 0. GUI thread only.
#pragma once

#include "editor/UnReFunction.h"

#include <vector>

namespace Sartorine {

class SeamLinePair;

class UnReShowHideSeamLine : public UnReFunctionCloth {
public:
    // The pairs' browser rows are drawn anew and both views asked to redraw;
    // undo and redo refresh the rows again.
    UnReShowHideSeamLine(Editor2D* editor, std::vector<SeamLinePair*> pairs);

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override { RedoLikeUndo(editor); }
    int GetUpdateLevel() override { return 0; }
    int StampUpdateLevel() override { return 0; }
    const char* ClassName() const override { return "UnReShowHideSeamLine"; }
    // A pair's shown flag is drawn, never saved.
    bool ChangesDocument() const override { return false; }

    std::vector<SeamLinePair*> pairs;
};

} // namespace Sartorine
