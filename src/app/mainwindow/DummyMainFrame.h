// DummyMainFrame: a plain QMainWindow that hosts the view docks, or one view
// with its tool bars, and hands every key press and release to the main
// window it belongs to (marked not accepted first). GUI thread only.
#pragma once

#include <QMainWindow>

namespace Sartorine {

class Vestoria;

class DummyMainFrame : public QMainWindow {
    Q_OBJECT
public:
    DummyMainFrame(QWidget* parent, Vestoria* mainWindow);

    Vestoria* MainWindow() const { return mainWindow; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    Vestoria* mainWindow = nullptr;
};

} // namespace Sartorine
