// The orderly end of a run and the program-wide main-window pointer. The
// pointer is set when start-up creates the window and cleared here. GUI
// thread only.
#pragma once

class QMainWindow;

namespace Sartorine {

// Null until start-up created the main window.
extern QMainWindow* gMainWindow;

// While the event loop ends: a fresh bug report with the undo history, the
// main window deleted (when there is one), the document emptied. Also right
// for a quit before the main window exists.
void RunShutDown();

} // namespace Sartorine
