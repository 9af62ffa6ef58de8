/*
 * Undo and redo run the same swap of the record's pivot with the editor's, so each step leaves in
 * the record the value the next one needs.
 */
#include "undo/UnReBRPivot.h"

#include "editor/Editor2D.h"

#include <utility>

namespace Sartorine {

UnReBRPivot::UnReBRPivot(Editor2D* editor) : UnReFunction(editor)
{
    if (editor) savedPivot = editor->savedPivot;
}

void UnReBRPivot::Exchange(Editor2D* editor)
{
    if (!editor) return;
    std::swap(savedPivot, editor->pivot);
    editor->dragPivot = editor->pivot;
}

void UnReBRPivot::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    Exchange(editor);
}

void UnReBRPivot::Redo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    Exchange(editor);
}

} // namespace Sartorine
