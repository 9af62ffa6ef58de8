/*
 * Runs the end-of-run steps in dependency order: report first, then the window, its global pointer
 * nulled before deletion, document last.
 */
#include "app/startup/ShutDown.h"

#include "document/Library.h"

#include <QMainWindow>

namespace Sartorine {

QMainWindow* gMainWindow = nullptr;

void RunShutDown()
{
    gLibrary.WriteBugReport(true, "", 0);
    if (gMainWindow) {
        QMainWindow* window = gMainWindow;
        gMainWindow = nullptr;
        delete window;
    }
    gLibrary.ClearAll();
}

} // namespace Sartorine
