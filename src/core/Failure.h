// The one failure scheme: the internal check, the bug report it writes, the
// fatal message, and the plain message wrappers every other part uses.
// The check goes through one installable handler so tests can record failed
// checks instead of ending the program. GUI thread only.
#pragma once

#include <QString>

namespace Sartorine {

// The internal check. A failed check writes a bug report, shows the fatal
// message, asks the application to quit and returns to its caller.
void stAssert(bool condition, const char* sourceFile, int line);

#define ST_ASSERT(cond) ::Sartorine::stAssert(static_cast<bool>(cond), __FILE__, __LINE__)

// Called for every failed check; the default is DefaultAssertFailure.
using AssertHandler = void (*)(const char* sourceFile, int line);
AssertHandler SetAssertHandler(AssertHandler handler);
AssertHandler GetAssertHandler();

// The whole failure path: report, fatal message, quit request, sleep.
void DefaultAssertFailure(const char* sourceFile, int line);

// The fatal-error dialog, the quit request and the 3000 ms sleep. reportPath
// is the bug report the dialog's crash report may attach.
void ShowFatalErrorAndQuit(const QString& text, const QString& reportPath = QString());
// Sleep after the fatal message; tests set it to 0.
void SetFatalErrorSleepMs(int ms);

// The quit request of the failure path. The default queues a quit on the
// application object, so it ends the event loop whether the failure comes
// before the loop starts or inside it; a direct quit before the loop would be
// lost and leave later nested loops returning at once. Tests install a
// handler that records the request.
using QuitRequestHandler = void (*)();
QuitRequestHandler SetQuitRequestHandler(QuitRequestHandler handler);
void RequestQuit();
void DefaultQuitRequest();

// Plain information message; the views do not draw while it is open.
void ShowMessageBox(const QString& text);
// How many plain messages were shown so far: a caller tells by it whether a
// failing step has already said what is wrong.
int MessageBoxesShown();
// Message of a given kind; 0 for kinds 0 and 2, else the button's code.
int ShowMessageBoxOfKind(const QString& text, int kind);

// Base address of the report service: the whole text of "TAV_URL.txt" in the
// program folder when it reads back complete, else the "ReportServerUrl"
// setting of the "preference" store, empty by default (reports are then not
// sent).
QString ReadServerUrl();

} // namespace Sartorine
