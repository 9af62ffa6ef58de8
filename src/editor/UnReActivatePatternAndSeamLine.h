// UnReActivatePatternAndSeamLine: the undo record of switching patterns and
// seam-line pairs in or out of the simulation. It lists the garment's
// patterns with their 3D positions at the time of the command, the patterns
// whose active or frozen state changed with their flags before, and the
// pairs whose active flag the command inverted (none owned). Undo and redo
// exchange the stored pattern states and positions with the current ones
// (the simulation stops) and invert the pairs' flags and both of their
// seam lines' again. Update level 0. GUI thread only.
#pragma once

#include "editor/UnReFunction.h"
#include "pattern/pieces/PatternList.h"

#include <vector>

namespace Sartorine {

class SeamLinePair;

class UnReActivatePatternAndSeamLine : public UnReFunctionCloth {
public:
    // The bit lists are empty or hold one bit per changed pattern; a record
    // whose bits do not fit stays empty.
    UnReActivatePatternAndSeamLine(Editor2D* editor, const PatternList& clothPatterns,
                                   const PatternList& changedPatterns, std::vector<SeamLinePair*> pairs,
                                   const std::vector<bool>& activeBits, const std::vector<bool>& frozenBits);
    // Pairs alone (the seam-line commands of the pattern window).
    UnReActivatePatternAndSeamLine(Editor2D* editor, std::vector<SeamLinePair*> pairs);

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override { RedoLikeUndo(editor); }
    int GetUpdateLevel() override { return 0; }
    int StampUpdateLevel() override { return 0; }
    const char* ClassName() const override { return "UnReActivatePatternAndSeamLine"; }

    PatternList clothPatterns;
    PatternList changedPatterns;
    std::vector<SeamLinePair*> pairs;
    std::vector<bool> activeBits;
    std::vector<bool> frozenBits;
    std::vector<std::vector<float>> positions; // per cloth pattern, three floats per 3D vertex
    std::vector<int> vertexCounts;

private:
    void CapturePositions();
};

} // namespace Sartorine
