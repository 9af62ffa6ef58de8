// UnReTranslation: the undo record of a move of shapes or of selected points
// (drags, arrow keys, move commands). Keeps one ShapePointLine per moved
// shape by value; never deletes model objects. GUI thread only.
#pragma once

#include "core/Vector2.h"
#include "editor/UnReFunction.h"
#include "pattern/shapes/ShapePointLine.h"

#include <vector>

namespace Sartorine {

class UnReTranslation : public UnReFunctionCloth {
public:
    UnReTranslation(Editor2D* editor, std::vector<ShapePointLine> entries,
                    const Vector2& displacement, int moveMode);

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override;
    // 0 without entries, 1 when only whole patterns moved, else 6.
    int GetUpdateLevel() override;
    int StampUpdateLevel() override;
    void Dump(FILE* file) override;
    const char* ClassName() const override { return "UnReTranslation"; }

    std::vector<ShapePointLine> entries;
    bool updateStitch = false;
    Vector2 displacement;
    int moveMode = 0;
};

// The object browser and the property panel show the first entry's shape.
void ShowFirstEntry(Editor2D* editor, const std::vector<ShapePointLine>& entries);
// The highest level of the entries (0 for none); with stamp, each entry's
// shape is first raised to its own level.
int EntryLevels(const std::vector<ShapePointLine>& entries, int (*levelOf)(const ShapePointLine&),
                bool stamp);

} // namespace Sartorine
