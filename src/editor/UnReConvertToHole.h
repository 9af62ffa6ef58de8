// UnReConvertToHole: the undo record of turning inner shapes into holes or
// holes back into inner shapes. Undo and redo both turn the listed shapes'
// hole flags over and colour them by kind again. Level 7: the garment is
// rebuilt. The shapes are not owned. GUI thread only.
#pragma once

#include "editor/UnReFunction.h"

#include <vector>

namespace Sartorine {

class Shape2D;

class UnReConvertToHole : public UnReFunctionCloth {
public:
    // The window's browsers show nothing selected afterwards.
    UnReConvertToHole(Editor2D* owner, const std::vector<Shape2D*>& shapes);

    const char* ClassName() const override { return "UnReConvertToHole"; }
    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override { RedoLikeUndo(editor); }
    int GetUpdateLevel() override { return 7; }
    int StampUpdateLevel() override;

    std::vector<Shape2D*> shapes;
};

} // namespace Sartorine
