// AnimationEditor: the animation timeline dock. For now the dock with its
// playback-speed and play-type groups of the main window's actions; the
// timeline's own code does what they pick. GUI thread only.
#pragma once

#include <QDockWidget>

class QActionGroup;
class QToolButton;

namespace Sartorine {

class AnimationEditor : public QDockWidget {
    Q_OBJECT
public:
    explicit AnimationEditor(QWidget* mainWindow);

    QActionGroup* SpeedGroup() const { return speedGroup; }
    QActionGroup* PlayTypeGroup() const { return playTypeGroup; }
    // The button whose icon shows the play speed.
    QToolButton* SpeedButton() const { return speedButton; }
    // "Normal" or "Complete": runs the main window's quality command of that
    // name; any other name does nothing.
    void SetSimulationQuality(const QString& name);

public Q_SLOTS:
    void OnMoveFirstFrame() {}
    void OnMoveLastFrame() {}
    void OnSpeedChanged(QAction*) {}
    void OnSpeedIconChangedSlot(QAction*) {}
    void OnChangedPlayType(QAction*) {}
    void OnChangedPlayTypeIcon(QAction*) {}

private:
    QActionGroup* speedGroup = nullptr;
    QActionGroup* playTypeGroup = nullptr;
    QToolButton* speedButton = nullptr;
    QWidget* mainWindow = nullptr;
};

} // namespace Sartorine
