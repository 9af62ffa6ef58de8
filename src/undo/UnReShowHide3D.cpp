/*
 * Reverses visibility and strengthen switches in two ways. Pattern visibility exchanges one stored
 * bit per pattern with the render shape, while the seam and strengthen records flip a boolean, so
 * running the same Undo twice gives back the starting state. The seam and strengthen constructors
 * also ask the views to redraw.
 */
#include "undo/UnReShowHide3D.h"

#include "core/Failure.h"
#include "core/frame/MainFrameBase.h"
#include "core/frame/View2DBase.h"
#include "core/frame/View3DBase.h"
#include "editor/Editor2D.h"
#include "graphics/MatShape.h"
#include "pattern/pieces/Pattern.h"
#include "sewing/SeamLinePair.h"

namespace Sartorine {

UnReShowHide3DPattern::UnReShowHide3DPattern(Editor2D* owner, const std::vector<Pattern*>& patterns_,
                                             const std::vector<bool>& shownBits_)
    : UnReFunctionCloth(owner)
{
    // Returning here leaves both lists empty, so a later Undo swaps the sync flag and touches no
    // pattern.
    if (patterns_.size() != shownBits_.size()) {
        stAssert(false, "UndoFunctions", 9012);
        return;
    }
    patterns = patterns_;
    shownBits = shownBits_;
}

void UnReShowHide3DPattern::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    // Gets one bit per pattern in list order, for skipped patterns too; otherwise the swap at the
    // end would pair bits with the wrong patterns.
    std::vector<bool> next;
    next.reserve(patterns.size());
    for (size_t i = 0; i < patterns.size(); ++i) {
        Pattern* p = patterns[i];
        if (!p) {
            stAssert(false, "UndoFunctions", 9041);
            return;
        }
        if (!p->IsInClothController()) {
            // A pattern that left the garment keeps its bit.
            next.push_back(shownBits[i]);
            continue;
        }
        MatShape* render = p->GetRenderShape();
        if (!render) {
            next.push_back(false);
            continue;
        }
        // Saved before the overwrite: if the pattern is shown and the stored bit is false, it
        // becomes hidden and true is kept for the next step.
        next.push_back(render->shown);
        render->shown = shownBits[i];
        p->shownIn3D = shownBits[i] ? 1 : 0;
        p->SetLinesShownIn3D(shownBits[i]);
    }
    shownBits.swap(next);
}

UnReShowHideSeam::UnReShowHideSeam(Editor2D* owner, const std::vector<SeamLinePair*>& pairs_)
    : UnReFunctionCloth(owner), pairs(pairs_)
{
    RefreshSeamLinePairRows(owner, pairs);
    // The commands that record it redraw nothing of their own.
    MainFrameBase* frame = owner ? owner->mainFrame : nullptr;
    if (!frame) return;
    if (View2DBase* view = frame->GetView2D()) view->RequestRedraw();
    if (View3DBase* view = frame->GetView3D()) view->RequestRedraw(false);
}

void UnReShowHideSeam::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    // Flipping needs no stored values and keeps mixed lists mixed, but a pair listed twice would
    // end up unchanged.
    for (SeamLinePair* pair : pairs)
        if (pair) pair->seamShown = !pair->seamShown;
    RefreshSeamLinePairRows(editor, pairs);
}

int UnReShowHideSeam::StampUpdateLevel()
{
    for (SeamLinePair* pair : pairs) {
        if (!pair) continue;
        // A shape at level 2 goes to 5, one at 6 stays there, and a line without a shape is passed
        // over.
        for (Shape2D* shape : {pair->firstLine.OwnerShape, pair->secondLine.OwnerShape})
            if (shape && shape->UpdateLevel < 5) shape->UpdateLevel = 5;
    }
    return 5;
}

UnReStrengthenPattern::UnReStrengthenPattern(Editor2D* owner, const std::vector<Pattern*>& patterns_, bool state)
    : UnReFunctionCloth(owner), patterns(patterns_), stateToApply(state)
{
    MainFrameBase* frame = owner ? owner->mainFrame : nullptr;
    if (View3DBase* view = frame ? frame->GetView3D() : nullptr) view->RequestRedraw(false);
}

void UnReStrengthenPattern::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    for (Pattern* p : patterns)
        if (p) p->SetStrengthened(stateToApply);
    // One state serves the whole list: with false stored, undo writes false to each pattern and
    // leaves true for the redo.
    stateToApply = !stateToApply;
}

} // namespace Sartorine
