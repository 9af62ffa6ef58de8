// StartupMainWindow: the main window while the full one is still to come: an
// empty QMainWindow inside the title frame that answers the core through
// MainFrameBase, the title frame through TitleFrameHost, and keeps the
// messages of a second start. Made by CreateVestoriaWindow, deleted at
// shut-down. GUI thread only.
#pragma once

#include "app/startup/TitleFrameHost.h"
#include "core/frame/MainFrameBase.h"

#include <QMainWindow>
#include <QStringList>

class QApplication;

namespace Sartorine {

class InitializeInterface;
class TitleFrame;

class StartupMainWindow : public QMainWindow, public MainFrameBase, public TitleFrameHost {
    Q_OBJECT
public:
    StartupMainWindow(QApplication* application, TitleFrame* titleFrame,
                      InitializeInterface* initializer, const QString& startupArguments);
    ~StartupMainWindow() override;

    const QString& StartupArguments() const { return startupArguments; }
    const QStringList& Messages() const { return messages; }

    // MainFrameBase
    bool SaveFileOfKind(int kind, int saveOver, const QString& pathHint, bool flag) override;
    bool SaveGarmentAs(const QString& path, int unused, bool keep) override;
    void OpenStartupProject() override;

    // TitleFrameHost
    MainFrameBase* GetMainFrame() override { return this; }
    void RestoreWindowLayout(QSettings& settings) override;
    void HandleCloseEvent(QCloseEvent* event) override;

Q_SIGNALS:
    void MessagesChanged();

public Q_SLOTS:
    void AppMessage(const QString& message);

private:
    TitleFrame* titleFrame = nullptr;
    InitializeInterface* initializer = nullptr;
    QString startupArguments;
    QStringList messages;
};

} // namespace Sartorine
