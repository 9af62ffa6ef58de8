// UndoPatternAndShape: what an editing command keeps of one pattern's own
// lists before it edits them in place: the inner shapes, prints and dummy
// shapes as they were (pointer copies with their owning flags), the same
// three lists for the items the command takes away (filled by the delete
// command), and the notches of every outline line with its line. Never deletes what it
// lists. Kept by value in the undo records. GUI thread only.
#pragma once

#include "pattern/curves/DummyShape2D.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/PrintTexture.h"
#include "pattern/shapes/Shape2D.h"

#include <vector>

namespace Sartorine {

class Pattern;

class UndoPatternAndShape {
public:
    explicit UndoPatternAndShape(Pattern* pattern);
    UndoPatternAndShape(const UndoPatternAndShape& other);
    UndoPatternAndShape& operator=(const UndoPatternAndShape& other);
    // Empties the copies without deleting their items.
    virtual ~UndoPatternAndShape();

    Pattern* pattern = nullptr;
    Shape2DList innerShapesBefore;
    Shape2DList innerShapesAfter;
    PrintTextureList printsBefore{false};
    PrintTextureList printsAfter{false};
    DummyShape2DList dummyShapesBefore;
    DummyShape2DList dummyShapesAfter;
    // Per outline line, in line order, the line and its attached points.
    // Kept by line, not by place: a change that rebuilds the outline (an
    // unfold, a partial delete) must still give each line its notches back.
    struct LineNotches {
        Line* line = nullptr;
        std::vector<AttachedParameter> points;
    };
    std::vector<LineNotches> notches;
};

} // namespace Sartorine
