#include "support/TestSeams.h"

#include "core/DialogMessageBox.h"
#include "core/Failure.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace VstTest {

namespace {

AssertRecorder* currentRecorder = nullptr;
ScriptedMessages* currentScript = nullptr;

void RecordingAssertHandler(const char* file, int line)
{
    if (currentRecorder) {
        currentRecorder->Record(file, line);
        return;
    }
    ADD_FAILURE() << "internal check failed at " << file << ":" << line;
}

void DefaultPresenter(Sartorine::DialogMessageBox& box)
{
    // Unscripted dialogs close as if by the title bar: the kind's initial
    // result applies.
    box.close();
}

} // namespace

AssertRecorder::AssertRecorder() : previous_(currentRecorder) { currentRecorder = this; }
AssertRecorder::~AssertRecorder() { currentRecorder = previous_; }
AssertRecorder* AssertRecorder::Current() { return currentRecorder; }

void AssertRecorder::Record(const char* file, int line)
{
    failures_.push_back({file ? file : "", line});
    if (runDefaultPath) Sartorine::DefaultAssertFailure(file, line);
}

bool AssertRecorder::Failed(const std::string& fileEnd, int line) const
{
    for (const FailedCheck& f : failures_) {
        const bool endMatches = f.file.size() >= fileEnd.size() &&
                                f.file.compare(f.file.size() - fileEnd.size(), fileEnd.size(),
                                               fileEnd) == 0;
        if (endMatches && f.line == line) return true;
    }
    return false;
}

ScriptedMessages::ScriptedMessages() : previous_(currentScript)
{
    currentScript = this;
    Sartorine::DialogMessageBox::SetPresenter([this](Sartorine::DialogMessageBox& b) { Present(b); });
}

ScriptedMessages::~ScriptedMessages()
{
    currentScript = previous_;
    if (previous_) {
        ScriptedMessages* p = previous_;
        Sartorine::DialogMessageBox::SetPresenter(
            [p](Sartorine::DialogMessageBox& b) { p->Present(b); });
    } else {
        Sartorine::DialogMessageBox::SetPresenter(&DefaultPresenter);
    }
}

void ScriptedMessages::Present(Sartorine::DialogMessageBox& box)
{
    ShownMessage shown;
    shown.text = box.GetText();
    shown.caption = box.GetCaption();
    shown.kind = box.GetKind();
    shown.buttons = box.GetButtonTexts();
    if (!script_.empty()) {
        const QStringList steps = script_.front().split('|');
        script_.pop_front();
        for (const QString& step : steps) {
            EXPECT_TRUE(box.ClickButton(step)) << "no button " << step.toStdString();
        }
    } else {
        box.close();
    }
    shown.result = box.GetResultCode();
    shown_.push_back(shown);
}

void InstallDefaultSeams()
{
    Sartorine::SetAssertHandler(&RecordingAssertHandler);
    Sartorine::SetFatalErrorSleepMs(0);
    Sartorine::DialogMessageBox::SetPresenter(&DefaultPresenter);
}

QString MakeScratchFolder()
{
    static int counter = 0;
    const QString path = QDir::tempPath() + "/scratch_" + QString::number(++counter);
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    return path;
}

QString WriteScratchFile(const QString& name, const QByteArray& bytes)
{
    const QString path = MakeScratchFolder() + "/" + name;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    EXPECT_EQ(f.write(bytes), bytes.size());
    return path;
}

} // namespace VstTest
