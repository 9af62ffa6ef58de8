// Test seams every suite uses: a recorder for failed internal checks and a
// scripted presenter for the message dialog, so no test ever ends the
// program or blocks on a modal dialog.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <deque>
#include <string>
#include <vector>

namespace Sartorine {
class DialogMessageBox;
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

// Installed by the test main for the whole run.
void InstallDefaultSeams();

// A fresh empty folder below the test run's private temporary folder.
QString MakeScratchFolder();
// A file of these bytes in a fresh scratch folder; returns its path.
QString WriteScratchFile(const QString& name, const QByteArray& bytes);

} // namespace VstTest
