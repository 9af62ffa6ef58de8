/*
 * Common base behaviour of the undo records: remembering a pattern editor's sync flag, exchanging
 * it on each step, and writing a short text dump. The cloth variant also remembers the pivot.
 * Values are swapped rather than copied back, so each step leaves the record ready for the
 * opposite one.
 */
#include "editor/UnReFunction.h"

#include "core/frame/MainFrameBase.h"
#include "editor/PatternEditor.h"
#include "sewing/SeamLinePair.h"

namespace Sartorine {

namespace {

PatternEditor* AsPatternEditor(Editor2D* editor) { return dynamic_cast<PatternEditor*>(editor); }

} // namespace

void RefreshSeamLinePairRows(Editor2D* editor, const std::vector<SeamLinePair*>& pairs)
{
    MainFrameBase* frame = editor ? editor->mainFrame : nullptr;
    if (!frame || pairs.empty()) return;
    // The pointers are converted one by one into a new vector, as a vector of SeamLinePair
    // pointers is not itself a vector of Element pointers.
    frame->RefreshBrowserItems(std::vector<Element*>(pairs.begin(), pairs.end()), false);
}

UnReFunction::UnReFunction(Editor2D* owner)
{
    if (PatternEditor* pe = AsPatternEditor(owner)) savedSyncFlag = pe->syncFlag;
}

UnReFunction::~UnReFunction() = default;

void UnReFunction::Undo(Editor2D* editor) { SwapSyncFlag(editor); }
void UnReFunction::Redo(Editor2D* editor) { SwapSyncFlag(editor); }
int UnReFunction::GetUpdateLevel() { return 0; }
int UnReFunction::StampUpdateLevel() { return GetUpdateLevel(); }

void UnReFunction::Dump(FILE* file)
{
    std::fprintf(file, savedSyncFlag ? "O %s\n" : "X %s\n", ClassName());
}

void UnReFunction::SwapSyncFlag(Editor2D* editor)
{
    // For any other kind of editor, or null, the cast gives null and the saved flag stays
    // unchanged.
    if (PatternEditor* pe = AsPatternEditor(editor)) std::swap(savedSyncFlag, pe->syncFlag);
}

UnReFunctionCloth::UnReFunctionCloth(Editor2D* owner) : UnReFunction(owner)
{
    if (owner) savedTransformCenter = owner->pivot;
}

void UnReFunctionCloth::Dump(FILE* file)
{
    UnReFunction::Dump(file);
    if (DumpsClothLine()) std::fputs("- Cloth\n", file);
}

void UnReFunctionCloth::ApplyState(Editor2D*, bool) {}

void UnReFunctionCloth::SwapPivotOnUndo(Editor2D* editor)
{
    if (!AsPatternEditor(editor)) return;
    // The current pivot is kept aside before being overwritten. With pivot (10, 5) and saved (0,
    // 0), the editor ends at (0, 0) and the record holds (10, 5).
    const Vector2 remembered = editor->pivot;
    editor->pivot = savedTransformCenter;
    editor->dragPivot = savedTransformCenter;
    savedTransformCenter = remembered;
}

void UnReFunctionCloth::SwapPivotOnRedo(Editor2D* editor) { SwapPivotOnUndo(editor); }

UnReFunctionAvatar::UnReFunctionAvatar(Editor2D* owner) : UnReFunction(owner) {}

void UnReFunctionAvatar::Dump(FILE* file)
{
    UnReFunction::Dump(file);
    std::fputs("- Avatar\n", file);
}

} // namespace Sartorine
