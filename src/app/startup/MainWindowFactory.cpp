/*
 * Allocates the main window and hands the one object back through three base-class pointers, so a
 * caller can use each side of it without its concrete class.
 */
#include "app/startup/MainWindowFactory.h"

#include "app/mainwindow/Vestoria.h"

namespace Sartorine {

MainWindowParts CreateVestoriaWindow(QApplication* application, TitleFrame* titleFrame,
                                     InitializeInterface* initializer,
                                     const QString& startupArguments)
{
    auto* window = new Vestoria(application, titleFrame, initializer, startupArguments);
    return {window, window, window};
}

} // namespace Sartorine
