// AnimationEditor: the animation timeline dock. For now the dock with its
// playback-speed and play-type groups of the main window's actions (the
// timeline's own code does what they pick) and its tool bar's play-range
// fields over the document's animation, in frames or seconds. GUI thread
// only.
#pragma once

#include <QDockWidget>

class QActionGroup;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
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
    // The play range of the document's animation shown in the start and end
    // fields in the display unit; the animation is not changed by that.
    void RefreshRange();

    QDoubleSpinBox* StartField() const { return startField; }
    QDoubleSpinBox* EndField() const { return endField; }
    QLabel* StartLabel() const { return startLabel; }
    QLabel* EndLabel() const { return endLabel; }
    // "Frame" (the start's) or "Second".
    QComboBox* DisplayUnitBox() const { return displayUnitBox; }

public Q_SLOTS:
    void OnMoveFirstFrame() {}
    void OnMoveLastFrame() {}
    void OnSpeedChanged(QAction*) {}
    void OnSpeedIconChangedSlot(QAction*) {}
    void OnChangedPlayType(QAction*) {}
    void OnChangedPlayTypeIcon(QAction*) {}

private Q_SLOTS:
    void OnChangeDisplayMode(const QString& unit);
    // The field is read again; the argument is not used.
    void OnSetStartTime(double);
    void OnSetEndTime(double);
    // A start after the end is refused when a field's editing finishes.
    void OnAdjustStartAndEndValue();

private:
    void BuildRightToolBar();
    bool InSeconds() const;
    // The length of a frame in seconds, or 1 in seconds.
    float SecondsPerUnit() const;
    void TakeFieldValue(const QDoubleSpinBox* field, float& time, float& shown);

    QActionGroup* speedGroup = nullptr;
    QActionGroup* playTypeGroup = nullptr;
    QToolButton* speedButton = nullptr;
    QWidget* mainWindow = nullptr;
    QComboBox* displayUnitBox = nullptr;
    QLabel* startLabel = nullptr;
    QLabel* endLabel = nullptr;
    QDoubleSpinBox* startField = nullptr;
    QDoubleSpinBox* endField = nullptr;
    // The values the order check last let through, truncated to whole
    // numbers; put back when it refuses.
    int lastStart = 0;
    int lastEnd = 0;
    // The animation's range as the fields show it: the 3D view refreshes the
    // timeline on every played frame, and an unchanged range formats no text.
    float shownStart = 0.0f;
    float shownEnd = 0.0f;
    bool rangeShown = false;
};

} // namespace Sartorine
