// What unlocks and bounds the automation commands of the command line and of
// a second start's messages: whether this build has them at all, the
// per-user secret (a file in the program's private settings folder, owned by
// the user with mode 0600, or the environment), the allow-list of programs
// the test commands may start, and the one folder their output may go to.
// Plain functions; the settings are read on every call. GUI thread only.
#pragma once

#include <QString>
#include <QStringList>

namespace Sartorine {

// True only in a build configured with VST_AUTOMATION.
bool AutomationBuilt();

// The environment variable and the file name the secret is read from.
constexpr const char* AutomationSecretVariable = "VESTORIA_AUTOMATION_SECRET";
QString AutomationSecretFilePath();

// The secret: the environment's value when set, else the file's first line.
// Empty (never unlocks) when shorter than MinimumSecretLength, or when the
// file is not a regular file of this user with no group or other access;
// why says what was refused.
constexpr int MinimumSecretLength = 16;
QString ReadAutomationSecret(QString* why = nullptr);

// Whether element equals the secret, compared in time that does not depend
// on where they differ. False for an empty secret and in builds without
// automation.
bool UnlocksAutomation(const QString& element, const QString& secret);

// The programs the test commands may start, from the store "preference",
// key "Automation/AllowedPrograms". The allowed entry that names the same
// file as named (both made canonical); empty when none does.
QString AllowedProgram(const QString& named);

// The folder automation output must lie in: "Automation/OutputFolder" of the
// store "preference", by default a folder under the user's data location.
QString AutomationOutputFolder();

// An output path made absolute (a relative one below the output folder) and
// canonical; empty, with why set, when it would lie outside the output
// folder (".." or a symbolic link out of it) or its folder does not exist.
// The output folder is made when it is missing.
QString ConfineOutputPath(const QString& path, QString* why = nullptr);

// Whether the path names an existing regular file (after symbolic links).
bool IsExistingRegularFile(const QString& path);

} // namespace Sartorine
