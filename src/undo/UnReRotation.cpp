/*
 * Turns each entry's shape about that entry's centre through RotateLinked, by the stored angle for
 * redo and by its negative for undo. No state is exchanged between the two, so the direction lies
 * in the sign alone: an angle of 30 gives -30 in Undo and 30 in Redo.
 */
#include "undo/UnReRotation.h"

#include "pattern/pieces/Pattern.h"
#include "undo/UnReTranslation.h"

#include <algorithm>

namespace Sartorine {

namespace {

constexpr int kPatternLevel = 2;
constexpr int kShapeLevel = 6;

int EntryLevel(const ShapePointLine& entry)
{
    // A null shape also fails the cast, so such an entry counts as kShapeLevel.
    return dynamic_cast<Pattern*>(entry.shape) ? kPatternLevel : kShapeLevel;
}

} // namespace

UnReRotation::UnReRotation(Editor2D* editor, std::vector<ShapePointLine> entries_)
    : UnReFunctionCloth(editor),
      entries(std::move(entries_))
{
    ShowFirstEntry(editor, entries);
}

void UnReRotation::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    for (ShapePointLine& entry : entries)
        if (entry.shape) entry.shape->RotateLinked(-entry.value.x, entry.centre);
}

void UnReRotation::Redo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    for (ShapePointLine& entry : entries)
        if (entry.shape) entry.shape->RotateLinked(entry.value.x, entry.centre);
}

int UnReRotation::GetUpdateLevel() { return EntryLevels(entries, &EntryLevel, false); }
int UnReRotation::StampUpdateLevel() { return EntryLevels(entries, &EntryLevel, true); }

void UnReRotation::Dump(FILE* file)
{
    UnReFunction::Dump(file);
    std::fprintf(file, "- shapePointLineListSize: %d\n", static_cast<int>(entries.size()));
}

} // namespace Sartorine
