// STProgressManager: the progress service every long, blocking operation
// reports to (Begin, SetProgress / SetProgressText, End). One instance, made
// at start-up and reached through the document store, which deletes it at
// clean-up; owns its progress window or notice pop-up. GUI thread only.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <deque>

class QWidget;

namespace Sartorine {

class NoticeProgressWidget;
class STProgressBar;

// What Begin changed and End puts back.
class ProgressBarStatus {
public:
    virtual ~ProgressBarStatus() = default;

    bool simulationWasRunning = true;
    bool stopSimulation = false;
    bool drawingWasEnabled = true;
};

class STProgressManager : public QObject {
public:
    explicit STProgressManager(QWidget* parent = nullptr);
    ~STProgressManager() override;

    void Begin(const bool& stopSimulation);
    void SetProgress(int percent);
    void SetProgressText(const QString& text, int percent);
    // One End closes the display however many Begin calls opened it.
    void End();
    bool IsActive() const { return progressBar || notice; }

    // 1 progress window, 0 notice pop-up.
    void SetDisplayMode(int mode) { displayMode = mode; }
    void SetAnchorPoint(const QPoint& point) { anchor = point; }
    void SetOwnerWidget(QWidget* widget) { ownerWidget = widget; }

    int GetDisplayMode() const { return displayMode; }
    QPoint GetAnchorPoint() const { return anchor; }
    STProgressBar* GetProgressBar() const { return progressBar; }
    NoticeProgressWidget* GetNotice() const { return notice; }
    const ProgressBarStatus& GetStatus() const { return status; }
    size_t GetSavedStatusCount() const { return savedStatuses.size(); }

private:
    void ProcessEvents();

    QWidget* ownerWidget = nullptr;
    ProgressBarStatus status;
    int displayMode = 1;
    std::deque<ProgressBarStatus> savedStatuses;
    QWidget* parentWidget = nullptr;
    QPointer<QWidget> focusWidget;
    NoticeProgressWidget* notice = nullptr;
    STProgressBar* progressBar = nullptr;
    QPoint anchor{0, 0};
};

// The widget below `root` that has the keyboard focus, depth first in child
// order; null when none has.
QWidget* FindFocusedDescendant(QWidget* root);

} // namespace Sartorine
