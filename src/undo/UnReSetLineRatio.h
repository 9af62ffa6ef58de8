// UnReSetLineRatio: the undo record of a length or ratio change on the
// selected outline lines of shapes. It keeps every changed line with the
// stored ratio it does not show (before the change while applied, after it
// while undone), so undo and redo give each line its exact value back,
// whatever the shown percent or total length rounds away. Lines and shapes
// are not owned. GUI thread only.
#pragma once

#include "editor/UnReFunction.h"

#include <vector>

namespace Sartorine {

class Line;
class Shape2D;

class UnReSetLineRatio : public UnReFunctionCloth {
public:
    // Before the change: the selected lines of the shapes (a pattern's inner
    // shapes with it) and their ratios.
    UnReSetLineRatio(Editor2D* owner, const std::vector<Shape2D*>& shapes);
    // After the change: only the lines whose ratio changed stay listed;
    // false when none did (the step is not worth keeping).
    bool TakeChange();

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override { RedoLikeUndo(editor); }
    int GetUpdateLevel() override { return 0; }
    int StampUpdateLevel() override { return 0; }
    const char* ClassName() const override { return "UnReSetLineRatio"; }

    struct Entry {
        Shape2D* shape = nullptr;
        std::vector<Line*> lines;
        std::vector<float> otherRatios;
    };
    std::vector<Entry> entries;
};

// The property page's edits of the shapes' selected lines, each one undo
// step on the editor's stack: the total length in the display unit, the
// ratio in percent. False, with nothing changed and nothing recorded, when
// no line changed (as for a length over lines of no length).
bool SetSelectedLineLengthWithUndo(Editor2D* editor, const std::vector<Shape2D*>& shapes,
                                   float value);
bool SetSelectedLineRatioWithUndo(Editor2D* editor, const std::vector<Shape2D*>& shapes,
                                  int percent);

} // namespace Sartorine
