// StoreHooks: what the foundation needs of the document store (the bug
// report writer, the drawing switch and the progress service), installed by
// the store when it is built, so that src/core includes nothing above it.
// Without a store the hooks answer as an empty document would. GUI thread only.
#pragma once

class QString;

namespace Sartorine {

class STProgressManager;

struct StoreHooks {
    // Writes a bug report and gives its path (empty when none was written).
    QString (*writeBugReport)(bool keep, const char* sourceFile, int line) = nullptr;
    // The store's `DrawingEnabled` and `progress` fields.
    bool* drawingEnabled = nullptr;
    STProgressManager** progress = nullptr;
};

void SetStoreHooks(const StoreHooks& hooks);

QString WriteStoreBugReport(bool keep, const char* sourceFile, int line);
bool IsDrawingEnabled();
void SetDrawingEnabled(bool enabled);
// Puts the drawing switch back after a progress display or a message box.
// Switching it on again asks the 3D view for a frame: a tick that asked for
// one while drawing was off waits for a painted frame that never came.
void RestoreDrawingEnabled(bool enabled);
STProgressManager* StoreProgress();
// The progress display's text and share, or its share alone; nothing
// without a display.
void ShowStoreProgress(const QString& text, int percent);
void ShowStoreProgress(int percent);

} // namespace Sartorine
