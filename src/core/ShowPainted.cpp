#include "core/ShowPainted.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace Sartorine {

namespace {
// How long a window waits for the window system to put it on the screen.
constexpr int kExposeWaitMs = 250;
} // namespace

void ShowPainted(QWidget* window)
{
    const bool shown = window->isVisible();
    window->show();
    if (shown) return;
    QWindow* handle = window->windowHandle();
    if (!handle) return;
    QElapsedTimer waited;
    waited.start();
    QTimer wake; // the wait below ends at its ticks when nothing else comes
    wake.start(5);
    while (!handle->isExposed() && waited.elapsed() < kExposeWaitMs)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                        QEventLoop::WaitForMoreEvents);
    window->repaint();
}

} // namespace Sartorine
