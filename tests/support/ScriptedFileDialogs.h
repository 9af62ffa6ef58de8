// While alive, every file dialog is recorded and answered from a script: the
// next answer's path (empty = cancelled) and, when given, the filter the user
// "chose". With no answer left a dialog is cancelled. An answer may also run
// an action inside the dialog (what a nested event loop would let happen).
// GUI suites only: the dialog lives in the window library.
#pragma once

#include "app/dialogs/FileDialog.h"

#include <QString>

#include <deque>
#include <functional>
#include <vector>

namespace VstTest {

class ScriptedFileDialogs {
public:
    struct Answer {
        QString path;
        QString filter; // empty keeps the preselected filter
        std::function<void()> during;
    };

    ScriptedFileDialogs()
    {
        previous_ = Sartorine::FileDialog::SetPresenter(
            [this](Sartorine::FileDialog::Request& request) { return Present(request); });
    }
    ~ScriptedFileDialogs() { Sartorine::FileDialog::SetPresenter(std::move(previous_)); }
    ScriptedFileDialogs(const ScriptedFileDialogs&) = delete;
    ScriptedFileDialogs& operator=(const ScriptedFileDialogs&) = delete;

    void Add(Answer answer) { script_.push_back(std::move(answer)); }
    void Choose(const QString& path, const QString& filter = QString())
    {
        script_.push_back({path, filter, {}});
    }
    void Cancel() { script_.push_back({}); }

    // The requests as the program made them (selectedFilter as preselected).
    const std::vector<Sartorine::FileDialog::Request>& Shown() const { return shown_; }

private:
    QString Present(Sartorine::FileDialog::Request& request)
    {
        shown_.push_back(request);
        if (script_.empty()) return QString();
        Answer answer = std::move(script_.front());
        script_.pop_front();
        if (answer.during) answer.during();
        if (!answer.filter.isEmpty()) request.selectedFilter = answer.filter;
        return answer.path;
    }

    std::deque<Answer> script_;
    std::vector<Sartorine::FileDialog::Request> shown_;
    Sartorine::FileDialog::Presenter previous_;
};

} // namespace VstTest
