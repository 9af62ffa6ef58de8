// Test seams every suite uses: a recorder for failed internal checks and a
// scripted presenter for the message dialog, so no test ever ends the
// program or blocks on a modal dialog.
#pragma once

#include "core/VersionInfo.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <deque>
#include <string>
#include <vector>

namespace Sartorine {
class DialogMessageBox;
class Fabric;
}

namespace VstTest {

struct FailedCheck {
    std::string file;
    int line = 0;
};

// While alive, failed checks are recorded here instead of failing the test.
// Outside any recorder a failed check fails the running test.
class AssertRecorder {
public:
    AssertRecorder();
    ~AssertRecorder();
    AssertRecorder(const AssertRecorder&) = delete;
    AssertRecorder& operator=(const AssertRecorder&) = delete;

    const std::vector<FailedCheck>& Failures() const { return failures_; }
    bool Failed(const std::string& fileEnd, int line) const;

    static AssertRecorder* Current();
    void Record(const char* file, int line);

    // Runs the default failure path (bug report and fatal dialog) too.
    bool runDefaultPath = false;

private:
    std::vector<FailedCheck> failures_;
    AssertRecorder* previous_ = nullptr;
};

struct ShownMessage {
    QString text;
    QString caption;
    int kind = 0;
    QStringList buttons;
    int result = 0;
};

// While alive, every message dialog is recorded and answered by clicking the
// next scripted button texts (a step may click several: "REPORT CRASH|OK").
// With no script left a dialog closes as its window close button would.
class ScriptedMessages {
public:
    ScriptedMessages();
    ~ScriptedMessages();
    ScriptedMessages(const ScriptedMessages&) = delete;
    ScriptedMessages& operator=(const ScriptedMessages&) = delete;

    void Answer(const QString& buttons) { script_.push_back(buttons); }
    const std::vector<ShownMessage>& Shown() const { return shown_; }

private:
    void Present(Sartorine::DialogMessageBox& box);

    std::deque<QString> script_;
    std::vector<ShownMessage> shown_;
    ScriptedMessages* previous_ = nullptr;
};

// While alive, every address the program asks the desktop to open (any
// scheme a browser or file manager would take) is recorded here. Outside any
// recorder such a request fails the running test: no test ever starts a
// browser or reaches a host outside the machine.
class OpenedUrls {
public:
    OpenedUrls();
    ~OpenedUrls();
    OpenedUrls(const OpenedUrls&) = delete;
    OpenedUrls& operator=(const OpenedUrls&) = delete;

    QList<QUrl> urls;

    static OpenedUrls* Current();

private:
    OpenedUrls* previous_ = nullptr;
};

// Quit requests of the failure path since the run started; the recording
// handler is installed for the whole run.
int QuitRequestCount();

// Points the program folder (GetApplicationFolder) at folder while alive and
// gives back the one before; without a folder only saves and restores.
class ProgramFolder {
public:
    ProgramFolder();
    explicit ProgramFolder(const QString& folder);
    ~ProgramFolder();
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

private:
    QString previous_;
};

// Saves the program's identity record (which also names every settings
// store) and puts it back when it goes.
class KeptVersionInfo {
public:
    KeptVersionInfo();
    ~KeptVersionInfo();
    KeptVersionInfo(const KeptVersionInfo&) = delete;
    KeptVersionInfo& operator=(const KeptVersionInfo&) = delete;

private:
    Sartorine::VersionInfo saved_;
};

// Saves every key of one settings store of the organisation and puts the
// store back as it was when it goes.
class KeptSettings {
public:
    KeptSettings(const QString& organization, const QString& store);
    ~KeptSettings();
    KeptSettings(const KeptSettings&) = delete;
    KeptSettings& operator=(const KeptSettings&) = delete;

private:
    QString organization_;
    QString store_;
    QList<QPair<QString, QVariant>> values_;
};

// Empties the process-wide work and autosave folders when made and again
// when it goes, hidden files included, so no test sees another's leftovers.
class EmptyWorkFolders {
public:
    EmptyWorkFolders();
    ~EmptyWorkFolders();
    EmptyWorkFolders(const EmptyWorkFolders&) = delete;
    EmptyWorkFolders& operator=(const EmptyWorkFolders&) = delete;
};

// Installed by the test main for the whole run. The run folder is the
// private temporary folder of the run; the program folder starts as a scratch
// folder below it, so nothing a test writes there reaches the build folder.
void InstallDefaultSeams(const QString& runFolder);

// Fails the running test when it left behind a changed process-wide state
// (identity record, program folder, installed handlers, locale, main window),
// and puts that state back so later tests do not inherit it.
void InstallStateCheck();

// A fresh empty folder below the test run's private temporary folder.
QString MakeScratchFolder();
// The leak checker's options with the suite's suppression file, for a
// program the test starts: the same outside libraries keep their memory
// there.
QString LeakCheckOptions();
// A file of these bytes in a fresh scratch folder; returns its path.
QString WriteScratchFile(const QString& name, const QByteArray& bytes);

// The fabric's front face takes a fresh colour texture, which the document
// store lists (and frees with its other textures).
void GiveColourTexture(Sartorine::Fabric* fabric);

} // namespace VstTest
