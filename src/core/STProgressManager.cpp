#include "core/STProgressManager.h"

#include "core/Failure.h"
#include "core/NoticeProgressWidget.h"
#include "core/STProgressBar.h"
#include "core/ShowPainted.h"
#include "core/frame/MainFrameBase.h"
#include "core/StoreHooks.h"

#include <QCoreApplication>
#include <QWidget>

#include <algorithm>

namespace Sartorine {

namespace {

bool IsViewTimerActive()
{
    MainFrameBase* frame = MainFrame();
    return frame && frame->IsViewTimerActive();
}

void SetViewTimerRunning(bool running)
{
    if (MainFrameBase* frame = MainFrame()) frame->SetViewTimerRunning(running);
}

} // namespace

QWidget* FindFocusedDescendant(QWidget* root)
{
    if (!root) return nullptr;
    for (QObject* child : root->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget) continue;
        if (widget->hasFocus()) return widget;
        if (QWidget* found = FindFocusedDescendant(widget)) return found;
    }
    return nullptr;
}

STProgressManager::STProgressManager(QWidget* parent) : parentWidget(parent) {}

STProgressManager::~STProgressManager()
{
    stAssert(savedStatuses.empty(), "Source/Common/STProgressManager", 41);
    delete progressBar;
    delete notice;
}

void STProgressManager::ProcessEvents()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void STProgressManager::Begin(const bool& stopSimulation)
{
    focusWidget = FindFocusedDescendant(parentWidget);
    if (displayMode == 1) {
        if (!progressBar && !notice) {
            savedStatuses.push_back(status);
            status.stopSimulation = stopSimulation;
            status.drawingWasEnabled = IsDrawingEnabled();
            status.simulationWasRunning = IsViewTimerActive();
            if (stopSimulation) {
                SetViewTimerRunning(false);
                SetDrawingEnabled(false);
            }
            progressBar = new STProgressBar(parentWidget, anchor);
        }
        if (progressBar) ShowPainted(progressBar);
    } else if (displayMode == 0) {
        if (!notice) {
            notice = new NoticeProgressWidget(ownerWidget, parentWidget, anchor);
            notice->ResetProgress();
            ShowPainted(notice);
        }
    }
    ProcessEvents();
}

void STProgressManager::SetProgress(int percent)
{
    percent = std::min(percent, 100);
    if (displayMode == 1) {
        if (!progressBar) return;
        progressBar->SetProgress(percent);
        if (!status.stopSimulation) return;
        stAssert(!IsViewTimerActive(), "Source/Common/STProgressManager", 217);
        ProcessEvents();
    } else if (displayMode == 0) {
        if (!notice) return;
        notice->ResetProgress();
        notice->SetProgress(percent);
        ProcessEvents();
    }
}

void STProgressManager::SetProgressText(const QString& text, int percent)
{
    percent = std::min(percent, 100);
    if (displayMode == 1) {
        if (!progressBar) return;
        progressBar->SetProgressText(text, percent);
        if (!status.stopSimulation) return;
        stAssert(!IsViewTimerActive(), "Source/Common/STProgressManager", 254);
        ProcessEvents();
    } else if (displayMode == 0) {
        if (!notice) return;
        notice->ResetProgress();
        notice->SetProgress(percent);
        if (status.stopSimulation) ProcessEvents();
    }
}

void STProgressManager::End()
{
    if (displayMode == 1 && progressBar) {
        SetViewTimerRunning(status.simulationWasRunning);
        RestoreDrawingEnabled(status.drawingWasEnabled);
        if (!savedStatuses.empty()) {
            status = savedStatuses.back();
            savedStatuses.pop_back();
        }
        if (savedStatuses.empty()) {
            progressBar->hide();
            delete progressBar;
            progressBar = nullptr;
        }
    } else if (displayMode == 0 && notice && notice->closed && savedStatuses.empty()) {
        notice->deleteLater();
        notice = nullptr;
    }
    if (focusWidget) {
        QWidget* widget = focusWidget;
        if (QWidget* above = widget->parentWidget()) above->activateWindow();
        widget->setFocus(Qt::OtherFocusReason);
        focusWidget = nullptr;
    }
}

} // namespace Sartorine
