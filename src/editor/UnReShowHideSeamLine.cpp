/*
 * Records a change of seam line visibility as a list of pairs and takes it back by inverting their
 * shown flags, so the same exchange serves undo and redo.
 */
#include "editor/UnReShowHideSeamLine.h"

#include "core/frame/ViewRedraws.h"
#include "editor/Editor2D.h"
#include "sewing/SeamLinePair.h"

#include <utility>

namespace Sartorine {

UnReShowHideSeamLine::UnReShowHideSeamLine(Editor2D* editor, std::vector<SeamLinePair*> changed)
    : UnReFunctionCloth(editor),
      pairs(std::move(changed))
{
    RefreshSeamLinePairRows(editor, pairs);
    RedrawBothViews(editor ? editor->mainFrame : nullptr);
}

void UnReShowHideSeamLine::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    // A pair listed twice would be inverted twice and end unchanged.
    for (SeamLinePair* pair : pairs) pair->SetShow(!pair->GetShow());
    RefreshSeamLinePairRows(editor, pairs);
}

} // namespace Sartorine
