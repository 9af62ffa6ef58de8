#include "core/frame/MainFrameBase.h"

#include "core/frame/View3DBase.h"

namespace Sartorine {

bool MainFrameBase::IsViewTimerActive()
{
    View3DBase* view = GetView3D();
    return view && view->IsTimerActive();
}

void MainFrameBase::SetViewTimerRunning(bool running)
{
    if (View3DBase* view = GetView3D()) view->SetTimerRunning(running);
}

} // namespace Sartorine
