#include "app/mainwindow/DummyMainFrame.h"

#include "app/mainwindow/Vestoria.h"

#include <QKeyEvent>

namespace Sartorine {

DummyMainFrame::DummyMainFrame(QWidget* parent, Vestoria* window)
    : QMainWindow(parent),
      mainWindow(window)
{
}

void DummyMainFrame::keyPressEvent(QKeyEvent* event)
{
    event->ignore();
    if (mainWindow) mainWindow->HostKeyPress(event);
}

void DummyMainFrame::keyReleaseEvent(QKeyEvent* event)
{
    event->ignore();
    if (mainWindow) mainWindow->HostKeyRelease(event);
}

} // namespace Sartorine
