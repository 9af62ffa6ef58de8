// UnReFlipNormal: the undo record of the 3D window's normal flip of the
// selected patterns; a flip is its own inverse. Holds the patterns, not
// owned. GUI thread only.
#pragma once

#include "editor/UnReFunction.h"

#include <vector>

namespace Sartorine {

class Pattern;

class UnReFlipNormal : public UnReFunctionCloth {
public:
    // Built after the flip.
    UnReFlipNormal(Editor2D* editor, std::vector<Pattern*> patterns);

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override { RedoLikeUndo(editor); }
    int GetUpdateLevel() override { return 6; }
    int StampUpdateLevel() override;
    bool DumpsClothLine() const override { return true; }
    const char* ClassName() const override { return "UnReFlipNormal"; }

    std::vector<Pattern*> patterns;
};

} // namespace Sartorine
