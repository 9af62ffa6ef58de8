// MainFrameBase::ResetViewInteraction, defined beside the 2D editor it
// resets, so that the window interface in src/core names no editor class.
#include "core/frame/MainFrameBase.h"
#include "core/frame/View2DBase.h"
#include "core/frame/View3DBase.h"
#include "editor/Editor2D.h"

namespace Sartorine {

void MainFrameBase::ResetViewInteraction()
{
    if (View3DBase* view = GetView3D()) view->ClearMouseButtons();
    if (View2DBase* view = GetView2D())
        if (view->editor) view->editor->ResetEditState();
}

} // namespace Sartorine
