/*
 * Undoes the moving of a parametric line's ends by exchanging them with a snapshot, then shows the
 * edited object in the browser and on the property page. The pair, when there is one, decides both
 * the update level and what is shown.
 */
#include "editor/UnReTranslateParametricLine.h"

#include "core/frame/MainFrameBase.h"
#include "editor/PatternEditor.h"
#include "pattern/shapes/Shape2D.h"
#include "sewing/SeamLinePair.h"

#include <algorithm>

namespace Sartorine {

UnReTranslateParametricLine::UnReTranslateParametricLine(PatternEditor* editor,
                                                         SeamLinePair* pair_,
                                                         const ParametricLineForUndo& snapshot_)
    : UnReFunctionCloth(editor), pair(pair_), snapshot(snapshot_), owner(editor)
{
    ShowEdited();
}

void UnReTranslateParametricLine::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    snapshot.Exchange();
    ShowEdited();
}

int UnReTranslateParametricLine::StampUpdateLevel()
{
    if (pair) {
        // With a pair the level is set outright, on the shapes of both seam lines; a missing shape
        // is passed over.
        for (Shape2D* shape : {pair->firstLine.OwnerShape, pair->secondLine.OwnerShape})
            if (shape) shape->UpdateLevel = 7;
        return 7;
    }
    if (snapshot.line && snapshot.line->OwnerShape)
        snapshot.line->OwnerShape->UpdateLevel = std::max(snapshot.line->OwnerShape->UpdateLevel, 5);
    return 5;
}

void UnReTranslateParametricLine::ShowEdited()
{
    if (!owner || !owner->mainFrame) return;
    // The pair takes precedence over the line; the cast gives both branches one type.
    Element* shown = pair ? static_cast<Element*>(pair) : snapshot.line;
    owner->mainFrame->RefreshObjectBrowser(shown);
    owner->mainFrame->ShowElementProperties(shown);
}

} // namespace Sartorine
