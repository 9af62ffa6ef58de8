/*
 * Forwards the timer calls to whatever view GetView3D returns at that moment; no pointer is kept,
 * so a view created or destroyed later is followed.
 */
#include "models/MainFrameBase.h"

#include "view/View3DBase.h"

#include <QPixmap>
#include <QSize>
#include <QString>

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

QPixmap* MainFrameBase::GrabViewPixmap(const QSize&) { return nullptr; }

bool MainFrameBase::SaveZpacFile(const QString&, const QString&) { return false; }

} // namespace Sartorine
