/*
 * Trades each pattern's arrangement and placement with the record's, then puts back a selection
 * and places the buttons. Undo and Redo differ only in the selection list they pass: each
 * application leaves the other side's placements in the lists, so the two must alternate.
 */
#include "undo/UnReSetArrangementPoint.h"

#include "core/frame/MainFrameBase.h"
#include "editor/Editor2D.h"
#include "pattern/pieces/Pattern.h"
#include "undo/UndoSteps.h"


namespace Sartorine {

UnReSetArrangementPoint::UnReSetArrangementPoint(Editor2D* owner, const std::vector<Pattern*>& patterns_,
                                                 const std::vector<Arrangement>& arrangements_,
                                                 const std::vector<Matrix4>& placements_,
                                                 const std::vector<SelectionSnapshot>& before,
                                                 const std::vector<SelectionSnapshot>& after)
    : UnReFunctionCloth(owner),
      patterns(patterns_),
      arrangements(arrangements_),
      placements(placements_),
      selectionBefore(before),
      selectionAfter(after)
{
    if (owner && owner->mainFrame) owner->mainFrame->SelectInBrowsers(FirstAliveElement(selectionAfter));
}

void UnReSetArrangementPoint::Apply(Editor2D* editor, const std::vector<SelectionSnapshot>& shown)
{
    SwapSyncFlag(editor);
    // The three lists run in parallel and the shortest sets the bound, so 3 patterns with 2
    // placements exchange 2.
    const size_t n = std::min({patterns.size(), arrangements.size(), placements.size()});
    for (size_t i = 0; i < n; ++i) {
        Pattern* p = patterns[i];
        if (!p) continue;
        // Both values are copied before SetArrangement replaces them, or the record would have
        // nothing to give back next time.
        const Arrangement current(p->arrangement);
        const Matrix4 currentPlacement = p->placement;
        p->SetArrangement(arrangements[i], placements[i]);
        arrangements[i] = current;
        placements[i] = currentPlacement;
    }
    RestoreSelection(shown);
    if (editor && editor->mainFrame) editor->mainFrame->SelectInBrowsers(FirstAliveElement(shown));
    // The buttons come after the whole exchange loop, when the patterns have their new placements.
    for (Pattern* p : patterns)
        if (p) p->PlaceButtonsAgain();
}

void UnReSetArrangementPoint::Undo(Editor2D* editor) { Apply(editor, selectionBefore); }

void UnReSetArrangementPoint::Redo(Editor2D* editor) { Apply(editor, selectionAfter); }

} // namespace Sartorine
