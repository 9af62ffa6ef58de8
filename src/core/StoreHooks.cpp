#include "core/StoreHooks.h"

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

STProgressManager* StoreProgress() { return hooks.progress ? *hooks.progress : nullptr; }

} // namespace Sartorine
