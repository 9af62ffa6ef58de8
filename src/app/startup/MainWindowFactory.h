// The one place the main window is made. Until the full main window exists
// it is StartupMainWindow: a plain QMainWindow with the MainFrameBase and
// title-frame faces. GUI thread only.
#pragma once

#include <QString>

class QApplication;
class QMainWindow;

namespace Sartorine {

class InitializeInterface;
class MainFrameBase;
class TitleFrame;
class TitleFrameHost;

struct MainWindowParts {
    QMainWindow* window = nullptr;
    MainFrameBase* frame = nullptr;
    TitleFrameHost* host = nullptr;
};

// The window stores itself in the title frame and the document store.
MainWindowParts CreateVestoriaWindow(QApplication* application, TitleFrame* titleFrame,
                                     InitializeInterface* initializer,
                                     const QString& startupArguments);

} // namespace Sartorine
