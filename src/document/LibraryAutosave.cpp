// The document store's autosave after a 2D-to-3D synchronisation.
#include "document/Library.h"

#include "core/PerfCounter.h"
#include "core/Utility.h"
#include "editor/PatternEditor.h"
#include "core/frame/MainFrameBase.h"

#include <QDir>

#include <cstdint>

namespace Sartorine {

double MonotonicMilliseconds()
{
    static const int64_t start = PerfCounter::Now();
    return double(PerfCounter::Now() - start) * 1000.0 / double(PerfCounter::Frequency());
}

void Library::Autosave()
{
    // Kept in double: a tick count through single precision loses whole
    // seconds after a few hours of uptime.
    const double now = MonotonicMilliseconds();
    if (!(now - lastAutosaveTime > 180000.0)) return;
    const QString folder = GetAutosaveFolder();
    QDir().mkpath(folder);
    const QString path = folder + "autosave.zpac";
    const QString thumbnail = ReplaceFileExtension(path, QStringLiteral("png"));

    const QString documentPath = garmentFile.path;
    garmentFile.SetFilePath(path);
    PatternEditor* editor = GetPatternEditor();
    const int savedIndex = editor ? editor->savedUndoIndex : -1;
    if (mainFrame && mainFrame->GetView2D()) mainFrame->SaveZpacFile(path, thumbnail);
    if (editor) editor->savedUndoIndex = savedIndex;
    garmentFile.SetFilePath(documentPath);
    lastAutosaveTime = MonotonicMilliseconds();
}

} // namespace Sartorine
