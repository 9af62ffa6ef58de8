// UnReSeamTaping: the undo record of taping or untaping outline lines. It
// lists, per shape, the lines whose taping the command changed. Undo and
// redo turn each listed line's taping over again, into the springs of that
// shape's own pattern while its cloth is the current one, and push the
// shape's line data into the cloth once. The springs are looked up at each
// step, never kept: a cloth rebuilt since has new ones. Update level 0. GUI
// thread only.
#pragma once

#include "editor/UnReFunction.h"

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
    UnReSeamTaping(PatternEditor* editor, std::map<Shape2D*, std::vector<Line*>> changedLines);

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override { RedoLikeUndo(editor); }
    int GetUpdateLevel() override { return 0; }
    int StampUpdateLevel() override { return 0; }
    const char* ClassName() const override { return "UnReSeamTaping"; }

    std::map<Shape2D*, std::vector<Line*>> changedLines;
};

} // namespace Sartorine
