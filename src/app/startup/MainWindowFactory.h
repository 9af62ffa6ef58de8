// The one place the main window is made: a Vestoria inside the title frame.
// GUI thread only.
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
