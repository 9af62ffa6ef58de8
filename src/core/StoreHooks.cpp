#include "core/StoreHooks.h"

#include "core/STProgressManager.h"
#include "core/frame/MainFrameBase.h"
#include "core/frame/View3DBase.h"

#include <QString>

namespace Sartorine {

namespace {
// Constant-initialised, so the store may install its hooks from its own
// static constructor whatever the order of initialisation.
StoreHooks hooks;
} // namespace

void SetStoreHooks(const StoreHooks& installed) { hooks = installed; }

QString WriteStoreBugReport(bool keep, const char* sourceFile, int line)
{
    return hooks.writeBugReport ? hooks.writeBugReport(keep, sourceFile, line) : QString();
}

bool IsDrawingEnabled() { return hooks.drawingEnabled ? *hooks.drawingEnabled : true; }

void SetDrawingEnabled(bool enabled)
{
    if (hooks.drawingEnabled) *hooks.drawingEnabled = enabled;
}

void RestoreDrawingEnabled(bool enabled)
{
    const bool wasEnabled = IsDrawingEnabled();
    SetDrawingEnabled(enabled);
    if (!enabled || wasEnabled) return;
    if (MainFrameBase* frame = MainFrame())
        if (View3DBase* view = frame->GetView3D()) view->RequestRedraw(true);
}

STProgressManager* StoreProgress() { return hooks.progress ? *hooks.progress : nullptr; }

void ShowStoreProgress(const QString& text, int percent)
{
    if (STProgressManager* p = StoreProgress()) p->SetProgressText(text, percent);
}

void ShowStoreProgress(int percent)
{
    if (STProgressManager* p = StoreProgress()) p->SetProgress(percent);
}

} // namespace Sartorine
