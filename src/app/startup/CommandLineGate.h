// The argument lists of the start-up argument string and of a second start's
// messages (split at "^", empty parts kept), and the command-line gate the
// start applies before any window exists: it refuses a command line, or lets
// the start go on, possibly in test mode. Plain functions. GUI thread only.
#pragma once

#include <QString>
#include <QStringList>

namespace Sartorine {

// The full list: element 0 the sender's program path; a message ends with
// "^", so its last element is empty.
QStringList SplitArgumentList(const QString& message);
// The full list without its last element.
QStringList TrimmedArgumentList(const QStringList& full);

// Whether elements from..end are graphic switches with their values only
// ("-View_Shadow" and "-Use_Shader" with "true" or "false", "-Anti_Aliasing"
// with "off", "2", "4", "8", "16" or "32"), at least one.
bool IsGraphicSwitchList(const QStringList& elements, int from);

struct GateDecision {
    bool accept = false;
    bool testMode = false;
    // The message boxes accept themselves for the rest of the run.
    bool autoAccept = false;
};

// The gate for the collected arguments, the program path included; secret
// is the per-user automation secret (empty: nothing unlocks).
GateDecision ApplyCommandLineGate(const QStringList& collected, const QString& secret);

// The arguments a second start sends: every one that names an existing file
// made absolute, so the running instance finds it from its own folder.
QStringList AbsoluteFileArguments(const QStringList& arguments);

} // namespace Sartorine
