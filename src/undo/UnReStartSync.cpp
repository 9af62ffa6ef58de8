/*
 * Takes the garment back across a synchronisation in one step and synchronises again on redo. Undo
 * works on the records between the previous synchronisation and this one: it rolls them back,
 * rebuilds the garment, rolls them forward and replays them once more before the kept positions
 * return. With an editor that is not a PatternEditor, either direction only swaps the sync flag.
 */
#include "undo/UnReStartSync.h"

#include "core/STProgressManager.h"
#include "core/SelectionSnapshot.h"
#include "core/StoreHooks.h"
#include "core/frame/MainFrameBase.h"
#include "core/frame/View3DBase.h"
#include "editor/PatternEditor.h"
#include "pattern/pieces/GarmentLink.h"

#include <QCoreApplication>

#include <cstdio>

namespace Sartorine {

namespace {

void SayUndoSync(STProgressManager* progress, int percent)
{
    if (progress)
        progress->SetProgressText(QCoreApplication::translate("UnReStartSync", "Undo Synchronization"), percent);
}

} // namespace

UnReStartSync::UnReStartSync(Editor2D* editor, const PatternList& list, std::vector<int> counts,
                             std::vector<std::vector<float>> vertexPositions, int lastSync)
    : UnReFunctionCloth(editor),
      patterns(list),
      vertexCounts(std::move(counts)),
      positions(std::move(vertexPositions)),
      lastSyncStackPos(lastSync)
{
}

void UnReStartSync::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    auto* pattern = dynamic_cast<PatternEditor*>(editor);
    if (!pattern) return;
    const int s = lastSyncStackPos;
    pattern->lastSyncUndoIndex = s;
    // The stack still points at this record: a is the last one before it.
    const int a = pattern->currentUndoIndex - 1;
    // No records in between means nothing to rebuild. With s at 4 and this record at 7, a is 6 and
    // the range is 5 to 6; with this record at 5, a is 4 and undo ends here.
    if (a < s + 1) return;
    STProgressManager* progress = StoreProgress();
    if (progress) progress->Begin(true);
    SayUndoSync(progress, 20);
    std::vector<SelectionSnapshot> selection;
    // Taken before the range runs, because DeselectEverything clears the selection further down.
    PatternEditor::TakeSelectionSnapshot(selection);
    MainFrameBase* frame = pattern->mainFrame;
    View3DBase* view = frame ? frame->GetView3D() : nullptr;
    // The garment as of the previous synchronisation: the patterns take the
    // geometry they had then, the garment is rebuilt from it, and they get
    // their present geometry back.
    pattern->UndoRange(a, s + 1, true);
    SayUndoSync(progress, 50);
    pattern->ValidateAndBuildSeams();
    pattern->lastSyncUndoIndex = s;
    if (view) view->RebuildClothController(pattern);
    SayUndoSync(progress, 70);
    // The same range forward again, so the patterns regain their present geometry while the
    // garment keeps what was just built.
    pattern->RedoRange(s + 1, a, true);
    pattern->DeselectEverything();
    for (const SelectionSnapshot& entry : selection) entry.Restore();
    SayUndoSync(progress, 90);
    // Every record in between replays its side effects on the rebuilt garment.
    pattern->UndoRange(a, s + 1, false);
    pattern->RedoRange(s + 1, a, false);
    // Comes after the replay so that the kept positions are the ones that remain.
    if (GarmentLink* garment = CurrentGarment()) garment->RestorePatternPositions(patterns, vertexCounts, positions);
    if (view) view->RefreshPickedPattern();
    if (progress) progress->End();
    if (frame) frame->RefreshPropertyPanel();
}

void UnReStartSync::Redo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    auto* pattern = dynamic_cast<PatternEditor*>(editor);
    if (!pattern) return;
    // Set back before SyncTo3D, so the synchronisation starts from the same last index as the
    // first time.
    pattern->lastSyncUndoIndex = lastSyncStackPos;
    pattern->SyncTo3D(false, true);
    MainFrameBase* frame = pattern->mainFrame;
    if (View3DBase* view = frame ? frame->GetView3D() : nullptr) view->RefreshPickedPattern();
    if (frame) frame->RefreshPropertyPanel();
}

void UnReStartSync::Dump(FILE* file)
{
    UnReFunction::Dump(file);
    std::fprintf(file, "- m_LastSyncStackPos : %d\n", lastSyncStackPos);
}

} // namespace Sartorine
