/*
 * Undoes and redoes 2D moves by letting each stored ShapePointLine apply itself backwards or
 * forwards. The displacement and move mode are kept for the dump only and take no part in the
 * move. Update levels come from a shared walk over the entries, which takes the level rule as a
 * function pointer so that other records can supply their own.
 */
#include "undo/UnReTranslation.h"

#include "core/frame/MainFrameBase.h"
#include "editor/Editor2D.h"
#include "pattern/pieces/Pattern.h"

#include <algorithm>

namespace Sartorine {

namespace {

constexpr int kWholePatternLevel = 1;
constexpr int kShapeLevel = 6;

int EntryLevel(const ShapePointLine& entry)
{
    // A wholly moved shape that is not a pattern still gets 6, and so does a null shape, as the
    // cast then yields null.
    return entry.wholeShape && dynamic_cast<Pattern*>(entry.shape) ? kWholePatternLevel
                                                                    : kShapeLevel;
}

} // namespace

void ShowFirstEntry(Editor2D* editor, const std::vector<ShapePointLine>& entries)
{
    if (!entries.empty() && editor && editor->mainFrame)
        editor->mainFrame->ShowElementProperties(entries.front().shape);
}

UnReTranslation::UnReTranslation(Editor2D* editor, std::vector<ShapePointLine> entries_,
                                 const Vector2& displacement_, int moveMode_)
    : UnReFunctionCloth(editor),
      entries(std::move(entries_)),
      displacement(displacement_),
      moveMode(moveMode_)
{
    // Must read the member, since entries_ was already moved from in the initialiser list.
    ShowFirstEntry(editor, entries);
}

void UnReTranslation::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    for (ShapePointLine& entry : entries) entry.Apply(true);
}

void UnReTranslation::Redo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    for (ShapePointLine& entry : entries) entry.Apply(false);
}

int EntryLevels(const std::vector<ShapePointLine>& entries, int (*levelOf)(const ShapePointLine&),
                bool stamp)
{
    int level = 0;
    for (const ShapePointLine& entry : entries) {
        const int own = levelOf(entry);
        // Only ever raises: a shape already at 7 stays at 7 when its own level is 6. A null shape
        // is not stamped but still counts towards the result.
        if (stamp && entry.shape) entry.shape->UpdateLevel = std::max(entry.shape->UpdateLevel, own);
        level = std::max(level, own);
    }
    return level;
}

int UnReTranslation::GetUpdateLevel() { return EntryLevels(entries, &EntryLevel, false); }
int UnReTranslation::StampUpdateLevel() { return EntryLevels(entries, &EntryLevel, true); }

void UnReTranslation::Dump(FILE* file)
{
    UnReFunction::Dump(file);
    std::fprintf(file, "- dv: %f %f, shapePointLineSize: %d, TPLMode: %d, bUpdateStitch: %d\n",
                 double(displacement.x), double(displacement.y), static_cast<int>(entries.size()),
                 moveMode, updateStitch ? 1 : 0);
}

} // namespace Sartorine
