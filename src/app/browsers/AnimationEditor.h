// AnimationEditor: the animation timeline dock: on the left the layer pane
// (a row per animation with its eye and name) under its title bar, on the
// right the play controls, the play-range fields in frames or seconds, the
// simulation quality and the zoom above the track pane. The editor owns the
// timeline's scale in pixels per second; the play state is the main
// animation controller's. GUI thread only.
#pragma once

#include <QDockWidget>

class QActionGroup;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QMenu;
class QSlider;
class QSplitter;
class QToolBar;
class QToolButton;

namespace Sartorine {

class TimeLineCell;

class AnimationEditor : public QDockWidget {
    Q_OBJECT
public:
    explicit AnimationEditor(QWidget* mainWindow);

    QActionGroup* SpeedGroup() const { return speedGroup; }
    QActionGroup* PlayTypeGroup() const { return playTypeGroup; }
    // The button whose icon shows the play speed.
    QToolButton* SpeedButton() const { return speedButton; }
    // Selects the quality item of exactly that text (none when there is
    // none) without running its command.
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
    QComboBox* QualityBox() const { return qualityBox; }
    QSlider* ZoomSlider() const { return zoomSlider; }
    QToolButton* PlayTypeButton() const { return playTypeButton; }
    QSplitter* Splitter() const { return splitter; }
    TimeLineCell* TrackPane() const { return trackPane; }
    TimeLineCell* LayerPane() const { return layerPane; }
    // Holds only "Delete"; the panes open it.
    QMenu* ContextMenu() const { return contextMenu; }
    QAction* DeleteAction() const { return deleteAction; }
    // Pixels per second of both panes: 15 x 2^(6 - zoom level).
    float Scale() const { return scale; }
    int ZoomLevel() const { return zoomLevel; }

public Q_SLOTS:
    void OnMoveFirstFrame();
    void OnMoveLastFrame();
    // "Normal" or "Complete" runs the main window's quality command of that
    // name and selects the item; any other text runs nothing and leaves no
    // item current.
    void OnChangeSimulationProperty(const QString& name);

private Q_SLOTS:
    void OnSpeedChanged(QAction* action);
    void OnChangeDisplayMode(const QString& unit);
    void OnSliderEvent(int level);
    void OnSpeedIconChangedSlot(QAction* action);
    void OnDeleteSelectedAnimation();
    // The field is read again; the argument is not used.
    void OnSetStartTime(double);
    void OnSetEndTime(double);
    // A start after the end is refused when a field's editing finishes.
    void OnAdjustStartAndEndValue();
    // Both panes scroll their rows together.
    void OnVScrollChange(int value);
    void OnChangedPlayType(QAction* action);
    void OnChangedPlayTypeIcon(QAction* action);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* BuildLeftColumn(QWidget* content);
    QWidget* BuildRightColumn(QWidget* content);
    void FillRightToolBar(QToolBar* bar);
    void SelectQualityItem(const QString& name);
    bool InSeconds() const;
    // The length of a frame in seconds, or 1 in seconds.
    float SecondsPerUnit() const;
    void TakeFieldValue(const QDoubleSpinBox* field, float& time, float& shown);

    TimeLineCell* trackPane = nullptr;
    TimeLineCell* layerPane = nullptr;
    float scale = 30.0f;
    int zoomLevel = 5;
    QActionGroup* speedGroup = nullptr;
    QActionGroup* playTypeGroup = nullptr;
    QToolButton* speedButton = nullptr;
    QWidget* mainWindow = nullptr;
    QComboBox* displayUnitBox = nullptr;
    QComboBox* qualityBox = nullptr;
    QSlider* zoomSlider = nullptr;
    QToolButton* playTypeButton = nullptr;
    QSplitter* splitter = nullptr;
    QAction* deleteAction = nullptr;
    QMenu* contextMenu = nullptr;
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
