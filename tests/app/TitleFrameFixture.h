// A title frame with a fake main window (commands, layout restores and close
// answers recorded; a 3D view with its background), the settings stores and
// the identity record it touches kept, and a progress service for the
// anchor.
#pragma once

#include "app/startup/STTitleBar.h"
#include "app/startup/TitleFrame.h"
#include "app/startup/TitleFrameHost.h"
#include "core/ClientInfo.h"
#include "core/STProgressManager.h"
#include "core/VersionInfo.h"
#include "document/Library.h"
#include "support/RecordingFrame.h"
#include "support/TestSeams.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QSettings>

#include <gtest/gtest.h>

#include <memory>

namespace VstTest {

// Plays both roles the title frame talks to: GetMainFrame() hands back the object itself, so one
// recorder serves as host and as main frame. The class never resets its counters or its command
// list, so a test that starts several frames on one host sees their sum.
class FakeMainWindow : public RecordingFrame, public Sartorine::TitleFrameHost {
public:
    Sartorine::MainFrameBase* GetMainFrame() override { return this; }
    void RestoreWindowLayout(QSettings&) override { ++layoutRestores; }
    void HandleCloseEvent(QCloseEvent* event) override
    {
        ++closeRequests;
        // The event is touched only for a refusal; ignoring it makes QWidget::close() return false
        // and leaves the widget shown.
        if (refuseClose) event->ignore();
    }
    void RunNamedCommand(QString word, bool) override { commands << word; }

    RecordingView3D view;
    int layoutRestores = 0;
    int closeRequests = 0;
    bool refuseClose = false;
    QStringList commands;
};

class TitleFrameTest : public ::testing::Test {
protected:
    TitleFrameTest()
    {
        Sartorine::FillStartupVersionInfo(Sartorine::VersionInfo::Instance());
        status = std::make_unique<KeptSettings>(
            Sartorine::VersionInfo::Instance().GetOrganizationName(), "Status");
        // Emptied only after KeptSettings has been given the store, and after the version info is
        // filled, because the organisation name selects the store.
        QSettings(Sartorine::VersionInfo::Instance().GetOrganizationName(), "Status").clear();
        previousProgress = Sartorine::gLibrary.progress;
        Sartorine::gLibrary.progress = &progress;
        host.view3D = &host.view;
        frame = std::make_unique<Sartorine::TitleFrame>(&client);
        frame->SetMainWindow(&host);
    }
    ~TitleFrameTest() override
    {
        // The frame goes first, while the host, the client and the fixture's progress service that
        // it may use still exist.
        frame.reset();
        Sartorine::gLibrary.progress = previousProgress;
    }

    QSettings Status() const
    {
        // Each call opens its own QSettings; used as a temporary, as in Status().setValue(...), it
        // writes its changes out when the statement ends.
        return QSettings(Sartorine::VersionInfo::Instance().GetOrganizationName(), "Status");
    }
    // A move with the left button held, which QTest cannot send.
    static void DragTo(QWidget* w, const QPoint& local, const QPoint& global)
    {
        QMouseEvent move(QEvent::MouseMove, local, global, Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(w, &move);
    }
    static void Press(QWidget* w, const QPoint& local, const QPoint& global, Qt::MouseButton button)
    {
        QMouseEvent press(QEvent::MouseButtonPress, local, global, button, button, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
    }
    // The global point is worked out from where the widget is now, so after a left-edge drag the
    // same local point means another place on the screen.
    static void DragTo(QWidget* w, const QPoint& local) { DragTo(w, local, w->mapToGlobal(local)); }
    static void Press(QWidget* w, const QPoint& local, Qt::MouseButton button = Qt::LeftButton)
    {
        Press(w, local, w->mapToGlobal(local), button);
    }

    // Declared first, so it is built before the constructor body fills the version info and
    // destroyed after the other members.
    KeptVersionInfo keptVersion;
    std::unique_ptr<KeptSettings> status;
    Sartorine::STProgressManager progress;
    Sartorine::STProgressManager* previousProgress = nullptr;
    Sartorine::ClientInfo client;
    FakeMainWindow host;
    std::unique_ptr<Sartorine::TitleFrame> frame;
};

} // namespace VstTest
