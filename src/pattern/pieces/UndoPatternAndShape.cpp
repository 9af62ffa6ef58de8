/*
 * Takes a pattern's lists as they stand at construction, copies them between undo records, and
 * drops them without deleting any item. The After lists stay empty here for others to fill.
 */
#include "pattern/pieces/UndoPatternAndShape.h"

#include "pattern/pieces/Pattern.h"
#include "pattern/shapes/ShapeGeometrySnapshot.h"

namespace Sartorine {

namespace {

template <class List> void Forget(List& list)
{
    // Both the items and the owning flag go, so the list's own destructor finds nothing to delete.
    list.elements.clear();
    list.ownsElements = false;
}

} // namespace

UndoPatternAndShape::UndoPatternAndShape(Pattern* pattern_) : pattern(pattern_)
{
    if (!pattern) return;
    CopyWithOwningFlag(innerShapesBefore, pattern->innerShapes);
    if (pattern->printTextures) CopyWithOwningFlag(printsBefore, *pattern->printTextures);
    CopyWithOwningFlag(dummyShapesBefore, pattern->dummyShapes);
    // Null lines are skipped, so a place in notches can differ from the line's place in the
    // outline.
    notches.reserve(pattern->Lines.size());
    for (Line* line : pattern->Lines)
        if (line) notches.push_back({line, line->attachedParameters});
}

UndoPatternAndShape::UndoPatternAndShape(const UndoPatternAndShape& other)
{
    *this = other;
}

UndoPatternAndShape& UndoPatternAndShape::operator=(const UndoPatternAndShape& other)
{
    if (this == &other) return *this;
    pattern = other.pattern;
    CopyWithOwningFlag(innerShapesBefore, other.innerShapesBefore);
    CopyWithOwningFlag(innerShapesAfter, other.innerShapesAfter);
    CopyWithOwningFlag(printsBefore, other.printsBefore);
    CopyWithOwningFlag(printsAfter, other.printsAfter);
    CopyWithOwningFlag(dummyShapesBefore, other.dummyShapesBefore);
    CopyWithOwningFlag(dummyShapesAfter, other.dummyShapesAfter);
    notches = other.notches;
    return *this;
}

UndoPatternAndShape::~UndoPatternAndShape()
{
    // The copied flags may say that a list owns its items, so each list must be emptied before the
    // members are destroyed.
    Forget(innerShapesBefore);
    Forget(innerShapesAfter);
    Forget(printsBefore);
    Forget(printsAfter);
    Forget(dummyShapesBefore);
    Forget(dummyShapesAfter);
}

} // namespace Sartorine
