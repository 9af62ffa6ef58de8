// UnReSeamTaping: the undo record of taping or untaping outline lines. It
// lists, per shape, the lines whose taping the command changed, and per
// shape's place in the selection the solver springs the change went to
// (null off the current cloth). Undo and redo turn each listed line's
// taping over again, into its own shape's springs, and push the shape's line
// data into the cloth once. Update level 0. GUI thread only.
#pragma once

#include "editor/UnReFunction.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Sartorine {

class DeforSartorSpring;
class Line;
class Pattern;
class PatternEditor;
class Shape2D;

using TapingSprings = std::vector<DeforSartorSpring>;

// The pattern whose mesh the shape's lines lie on: the shape for a pattern,
// else the pattern above it (by parent, else by owner link).
Pattern* TapingPatternOf(Shape2D& shape);
// The pattern's springs while its cloth is the current garment, else null.
TapingSprings* CurrentTapingSprings(Pattern* pattern);
// The shape's line data written into the springs again (nothing without).
void PushTapingLineData(Shape2D& shape, Pattern* pattern, TapingSprings* springs);

class UnReSeamTaping : public UnReFunctionCloth {
public:
    UnReSeamTaping(PatternEditor* editor, std::map<Shape2D*, std::vector<Line*>> changedLines,
                   std::map<uint32_t, TapingSprings*> springArrays,
                   std::map<Shape2D*, uint32_t> selectionPlaces);

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override { RedoLikeUndo(editor); }
    int GetUpdateLevel() override { return 0; }
    int StampUpdateLevel() override { return 0; }
    const char* ClassName() const override { return "UnReSeamTaping"; }

    std::map<Shape2D*, std::vector<Line*>> changedLines;
    std::map<uint32_t, TapingSprings*> springArrays;
    // Each changed shape's place in the selection, the key of its springs.
    std::map<Shape2D*, uint32_t> selectionPlaces;
};

} // namespace Sartorine
