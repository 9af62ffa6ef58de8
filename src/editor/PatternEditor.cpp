/*
 * Runs the undo stack's steps and ties each to the 3D synchronisation. currentUndoIndex names the
 * last applied record, -1 when none is. AddUndo, Undo and Redo move along the stack and, while
 * syncFlag is on, store SyncTo3D's result back in it, so one failed sync stops later ones.
 */
#include "editor/PatternEditor.h"

#include "avatar/Measure.h"
#include "core/frame/MainFrameBase.h"
#include "editor/UnReFunction.h"

#include <algorithm>

namespace Sartorine {

void PatternEditor::AddUndo(UnReFunction* record)
{
    if (!record) return;
    // A saved position among the undone steps this push discards can never
    // be reached again: whatever position the stack comes to, it is not the
    // saved garment, even where the number matches.
    if (savedUndoIndex > currentUndoIndex) savedUndoIndex = kSavedStepDiscarded;
    Editor2D::AddUndo(record);
    if (!syncFlag) return;
    lastSyncFailure = SyncSucceeded;
    // With syncFlag already false here, the Undo below reverts the record without starting another
    // sync.
    syncFlag = SyncTo3D(false, true);
    // A declined sync leaves the edit pending, as the question promises.
    if (!syncFlag && lastSyncFailure != SyncDeclined) Undo();
}

void PatternEditor::RefreshAfterStep(UnReFunction* record)
{
    RefreshSeamLinePairs();
    if (!record->refreshProperties || !mainFrame) return;
    Element* first = FirstSelectedElement();
    if (!first) return;
    if (dynamic_cast<Measure*>(first))
        mainFrame->RefreshMeasureTree(first);
    else
        mainFrame->RefreshPropertyPanel();
}

void PatternEditor::Undo()
{
    if (IsBusy() || currentUndoIndex < 0) return;
    UnReFunction* record = undoStack[static_cast<size_t>(currentUndoIndex)];
    record->Undo(this);
    if (auto* cloth = dynamic_cast<UnReFunctionCloth*>(record)) cloth->SwapPivotOnUndo(this);
    RefreshAfterStep(record);
    // Moves before the sync, so that SyncTo3D sees the position without the undone record.
    --currentUndoIndex;
    if (syncFlag) syncFlag = SyncTo3D(false, true);
    ResetEditState();
}

void PatternEditor::Redo()
{
    if (IsBusy() || currentUndoIndex + 1 >= static_cast<int>(undoStack.size())) return;
    ++currentUndoIndex;
    UnReFunction* record = undoStack[static_cast<size_t>(currentUndoIndex)];
    record->Redo(this);
    if (auto* cloth = dynamic_cast<UnReFunctionCloth*>(record)) cloth->SwapPivotOnRedo(this);
    RefreshAfterStep(record);
    if (syncFlag) syncFlag = SyncTo3D(false, true);
    ResetEditState();
}

// The lower index is excluded and the higher included: with the last sync at 5 and undoIndex 2,
// records 3, 4 and 5 count, in either direction. Equal indices give an empty range, and -1 starts
// it at record 0.
int PatternEditor::GetPendingUpdateLevel(int undoIndex) const
{
    const int from = std::min(undoIndex, lastSyncUndoIndex) + 1;
    const int to = std::max(undoIndex, lastSyncUndoIndex);
    int level = 0;
    for (int i = std::max(from, 0); i <= to && i < static_cast<int>(undoStack.size()); ++i)
        if (UnReFunction* record = undoStack[static_cast<size_t>(i)])
            level = std::max(level, record->GetUpdateLevel());
    return level;
}

// Only the pointers are cleared; no controller is deleted here.
void PatternEditor::ClearClothLinks()
{
    for (Pattern* p : patterns)
        if (p) p->clothController = nullptr;
}

} // namespace Sartorine
