// The 2D-to-3D sync: the highest update level among the records since the
// last sync decides how much of the 3D garment is rebuilt.
#include "editor/PatternEditor.h"

#include "core/DialogMessageBox.h"
#include "core/Failure.h"
#include "core/STProgressManager.h"
#include "core/StoreHooks.h"
#include "core/frame/MainFrameBase.h"
#include "core/frame/View2DBase.h"
#include "core/frame/View3DBase.h"
#include "editor/GarmentStore.h"
#include "editor/UnReFunction.h"
#include "pattern/pieces/Pattern.h"
#include "sewing/SeamLinePair.h"

#include <QCoreApplication>

#include <algorithm>

namespace Sartorine {

namespace {

// Brings the 3D garment up to date with the edits made in the pattern window. SyncTo3D reads the
// pending level, may ask about an existing animation, then lets ApplyPendingUpdates stamp the
// records and return the level that picks the work: sub-layers, render shapes, stitch mapping or a
// full cloth rebuild. The last synced undo index and the levels stamped on the shapes are the
// shared state. The index moves on before the seams are checked, so after a failed check only the
// stamps still tell what is pending.
QString Tr(const char* text) { return QCoreApplication::translate("PatternEditor", text); }

// Level 7 keeps the cloth simulating only when nothing new needs draping:
// every pattern draped and every seam between patterns already in the cloth.
bool EverythingInCloth(const PatternEditor& editor)
{
    for (const Pattern* p : editor.patterns)
        if (p && !p->draped) return false;
    for (const SeamLinePair* pair : editor.seamLinePairs)
        if (pair && pair->ConnectsPatterns() && pair->foldElementCount == 0) return false;
    return true;
}

} // namespace

int PatternEditor::ApplyPendingUpdates(int undoIndex)
{
    // The range is the same in both directions: with the last sync at 4 and the index now 7,
    // records 5 to 7 count, and so they do when going back from 7 to 4. The lower clamp covers an
    // index below -1, the upper one a stack that has become shorter.
    const int from = std::max(std::min(undoIndex, lastSyncUndoIndex) + 1, 0);
    const int to = std::min(std::max(undoIndex, lastSyncUndoIndex),
                            static_cast<int>(undoStack.size()) - 1);
    int level = 0;
    for (int i = from; i <= to; ++i)
        if (UnReFunction* record = undoStack[static_cast<size_t>(i)])
            level = std::max(level, record->StampUpdateLevel());
    for (Pattern* p : patterns) {
        if (!p) continue;
        auto fold = [p](const Shape2D* s) {
            if (!s) return;
            // Moves and turns are recorded on whole patterns only.
            if (s->UpdateLevel == 1 || s->UpdateLevel == 2)
                stAssert(false, "Source/PatternEditor/PatternEditor", 11000);
            p->UpdateLevel = std::max(p->UpdateLevel, s->UpdateLevel);
        };
        for (const Shape2D* s : p->innerShapes) fold(s);
        if (p->printTextures)
            for (const PrintTexture* t : *p->printTextures) fold(t);
        // A sync that stopped at the seam check left its stamps behind.
        level = std::max(level, p->UpdateLevel);
    }
    // Set even if the seam check fails later. The next call then has an empty record range and
    // gets its level from the patterns' stamps alone.
    lastSyncUndoIndex = undoIndex;
    return level;
}

bool PatternEditor::SyncTo3D(bool skipAnimationQuestion, bool showProgress)
{
    lastSyncFailure = SyncSucceeded;
    const int pending = GetPendingUpdateLevel(currentUndoIndex);
    // Below 3 no case of the switch applies, so the 3D side stays as it is and only the sync mark
    // is set.
    if (pending < 3) {
        MarkSynchronised();
        return true;
    }
    View3DBase* view3D = mainFrame ? mainFrame->GetView3D() : nullptr;
    GarmentStore* store = DocumentStore();

    if (!skipAnimationQuestion && (pending == 6 || pending == 7) && store &&
        store->HasGarmentAnimation()) {
        DialogMessageBox box(
            Tr("The existing garment animation will be deleted if you change and Sync the "
               "patterns. Are you sure you want to proceed? (YES: Sync ON, NO: Sync OFF)"),
            3, nullptr, QString());
        box.exec();
        // Leaving here, before the records are stamped and the progress begins, keeps everything
        // pending for the next sync.
        if (box.GetResultCode() != MessageResultOk) {
            lastSyncFailure = SyncDeclined;
            return false;
        }
    }

    STProgressManager* progress = showProgress ? StoreProgress() : nullptr;
    if (progress) {
        const bool stopSimulation = true;
        progress->Begin(stopSimulation);
    }
    if (progress) {
        progress->SetProgressText(Tr("Synchronization: Start"), 0);
        progress->SetProgress(20);
    }

    const int level = ApplyPendingUpdates(currentUndoIndex);
    switch (level) {
    case 3:
        if (store) store->SetClothSubLayers(subLayers);
        break;
    case 4:
        if (store) store->RefreshClothRenderShapes();
        break;
    case 5:
        // Without a cloth nothing in 3D shows the stitches and decorations:
        // the re-mapping waits for the cloth to be made.
        if (store && store->HasCloth()) {
            std::vector<std::vector<StitchShape2D*>> stitches;
            store->CollectClothSeamStitches(stitches);
            static const std::vector<StitchShape2D*> none;
            // The stitch lists match the patterns by index, so null patterns are skipped without
            // shifting the count. A pattern beyond the end of the lists gets the empty list.
            for (size_t i = 0; i < patterns.size(); ++i) {
                Pattern* p = patterns[i];
                if (!p) continue;
                p->MapDecorationsToMesh();
                p->MapSeamStitchesToMesh(i < stitches.size() ? stitches[i] : none);
            }
            store->RefreshClothRenderShapes();
            if (mainFrame) mainFrame->RefreshPropertyPanel();
        }
        break;
    case 6:
    case 7: {
        if (!ValidateAndBuildSeams()) {
            lastSyncFailure = SyncSeamCheckFailed;
            // This exit skips the common ending, so the progress is ended here and the document is
            // not marked as synchronised.
            if (progress) progress->End();
            return false;
        }
        if (progress) progress->SetProgressText(Tr("Synchronization: Recreate Cloth"), 70);
        // Read before the rebuild and put back after it. Level 6 keeps the state as it was; level
        // 7 keeps it only if EverythingInCloth agrees, which is also asked before the rebuild.
        bool simulating = store && store->ClothSimulating();
        if (level == 7 && simulating) simulating = EverythingInCloth(*this);
        if (view3D) view3D->RebuildClothController(this);
        if (store) store->SetClothSimulating(simulating);
        break;
    }
    default:
        break;
    }

    if (progress) {
        progress->SetProgressText(Tr("Synchronization: Complete"), 90);
        progress->End();
    }
    MarkSynchronised();
    if (View2DBase* view2D = mainFrame ? mainFrame->GetView2D() : nullptr) view2D->RequestRedraw();
    if (view3D) view3D->RequestRedraw(false);
    if (store) {
        // Unreferenced elements go first, so the autosave no longer has them.
        store->DeleteUnreferencedElements();
        store->Autosave();
    }
    return true;
}

} // namespace Sartorine
