#include "editor/UnReShowHideSeamLine.h"

#include "core/frame/MainFrameBase.h"
#include "core/frame/View2DBase.h"
#include "core/frame/View3DBase.h"
#include "editor/Editor2D.h"
#include "sewing/SeamLinePair.h"

#include <utility>

namespace Sartorine {

UnReShowHideSeamLine::UnReShowHideSeamLine(Editor2D* editor, std::vector<SeamLinePair*> changed)
    : UnReFunctionCloth(editor),
      pairs(std::move(changed))
{
    RefreshSeamLinePairRows(editor, pairs);
    MainFrameBase* frame = editor ? editor->mainFrame : nullptr;
    if (!frame) return;
    if (View2DBase* view = frame->GetView2D()) view->RequestRedraw();
    if (View3DBase* view = frame->GetView3D()) view->RequestRedraw(false);
}

void UnReShowHideSeamLine::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    for (SeamLinePair* pair : pairs) pair->SetShow(!pair->GetShow());
    RefreshSeamLinePairRows(editor, pairs);
}

} // namespace Sartorine
