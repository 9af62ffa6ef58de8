/*
 * Inverts the shown flag of each listed measure, then redraws the 3D view and refreshes the
 * frame's items for them.
 */
#include "undo/UnReShowHideMeasure.h"

#include "avatar/Measure.h"
#include "core/frame/MainFrameBase.h"
#include "editor/Editor2D.h"
#include "undo/UndoSteps.h"

#include <utility>

namespace Sartorine {

UnReShowHideMeasure::UnReShowHideMeasure(Editor2D* owner, std::vector<Measure*> changed)
    : UnReFunctionAvatar(owner),
      measures(std::move(changed))
{
}

void UnReShowHideMeasure::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    // Entries must be live measures, each listed once, since two flips cancel out.
    for (Measure* m : measures) m->SetShown(!m->IsShown());
    RequestRedraw3D();
    MainFrameBase* frame = editor ? editor->mainFrame : nullptr;
    if (frame) frame->RefreshMeasureItems(measures);
}

} // namespace Sartorine
