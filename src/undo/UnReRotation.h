// UnReRotation: the undo record of a turn of shapes; each entry's value
// holds (degrees, 0) and its centre the turn centre. Never deletes model
// objects. GUI thread only.
#pragma once

#include "editor/UnReFunction.h"
#include "pattern/shapes/ShapePointLine.h"

#include <vector>

namespace Sartorine {

class UnReRotation : public UnReFunctionCloth {
public:
    UnReRotation(Editor2D* editor, std::vector<ShapePointLine> entries);

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override;
    // 0 without entries, 2 when only patterns turned, else 6.
    int GetUpdateLevel() override;
    int StampUpdateLevel() override;
    void Dump(FILE* file) override;
    const char* ClassName() const override { return "UnReRotation"; }

    std::vector<ShapePointLine> entries;
};

} // namespace Sartorine
