#include "editor/UnReActivatePatternAndSeamLine.h"

#include "sewing/SeamLinePair.h"

#include <utility>

namespace Sartorine {

UnReActivatePatternAndSeamLine::UnReActivatePatternAndSeamLine(Editor2D* editor,
                                                               std::vector<SeamLinePair*> changed)
    : UnReFunctionCloth(editor),
      pairs(std::move(changed))
{
}

void UnReActivatePatternAndSeamLine::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    for (SeamLinePair* pair : pairs) {
        const bool active = !pair->GetActivate();
        pair->SetActivate(active);
        pair->firstLine.Active = pair->secondLine.Active = active;
    }
}

} // namespace Sartorine
