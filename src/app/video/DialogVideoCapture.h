// DialogVideoCapture: the small window through which the user records the 3D
// window, as a turntable (the camera turns once over a chosen duration) or
// in free view (paused and stopped at will). While it is open the 3D window's
// dock floats at the chosen size in the desktop's top-left corner and the
// dialog sits in the screen's bottom-right corner. The frames are taken by
// the 3D view's tick through the main window. Made once by the main window,
// which keeps it; every call into the main window goes through the host and
// is skipped without one. GUI thread only.
#pragma once

#include "app/widgets/STDialog.h"

#include <QPixmap>
#include <QRect>

class QAction;
class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QGridLayout;
class QLabel;
class QSpinBox;
class QToolBar;

namespace Sartorine {

class TitleBar;
class VideoCaptureHost;

class DialogVideoCapture : public STDialog {
    Q_OBJECT
public:
    explicit DialogVideoCapture(VideoCaptureHost* host);

    // Title and visible parts for the mode.
    void ApplyCaptureMode();
    // Floats and sizes the 3D window, then shows the dialog in the screen's
    // bottom-right corner.
    void ShowForCapture();
    // The dotted frame around the 3D window host while the dialog waits.
    void SetCaptureAreaMarked(bool marked);
    // The start action as record (ready) or as cancel.
    void SetRecordButtonMode(bool ready);
    void UpdateTimeDisplay(float seconds);
    // Ends the dialog's part in a recording, docks the 3D window again and
    // hides.
    void CloseCapture();
    void ResetRecordingState();
    void RestoreAvatarWindow();
    void StartFreeViewRecording();
    // The image of one digit of a one- or two-character number text.
    static QPixmap DigitPixmap(const QString& text, bool tens);
    static QString DigitImagePath(const QString& digit);

    VideoCaptureHost* host = nullptr;
    int mode = 0; // 0 turntable, 1 free view
    QRect windowRect;
    QRect rememberedHostGeometry;
    // The dock's size in its window before it floated: docking again gives
    // it back, so the views beside it keep theirs.
    QSize dockedSize;
    bool counterClockwise = false;
    float duration = 3.0f;
    bool recordingOpen = false;

    TitleBar* titleBar = nullptr;
    QToolBar* buttonBar = nullptr;
    QAction* startAction = nullptr;
    QAction* pauseAction = nullptr;
    QAction* stopAction = nullptr;

    QGridLayout* gridLayout_2 = nullptr;
    QFrame* mainFrame = nullptr;
    QFrame* frame_2 = nullptr;
    QFrame* frame = nullptr;
    QFrame* frame_3 = nullptr;
    QFrame* frame_4 = nullptr;
    QFrame* frame_5 = nullptr;
    QFrame* frame_6 = nullptr;
    QFrame* frame_7 = nullptr;
    QGridLayout* gridLayout_7 = nullptr;
    QComboBox* avatarSizeWindowComboBox = nullptr;
    QSpinBox* widthSpinBox = nullptr;
    QSpinBox* heightSpinBox = nullptr;
    QComboBox* directionComboBox = nullptr;
    QDoubleSpinBox* durationSpinBox = nullptr;
    QLabel* HourLabel = nullptr;
    QLabel* Spacer_1 = nullptr;
    QLabel* MinLabel_1 = nullptr;
    QLabel* MinLabel_2 = nullptr;
    QLabel* Spacer_2 = nullptr;
    QLabel* SecondLabel_1 = nullptr;
    QLabel* SecondLabel_2 = nullptr;

public Q_SLOTS:
    void OnChangeAvatarWindowSize(int index);
    void OnChangeAvatarWindowSize();
    void OnChangeTurnDirection(int index);
    void OnChangeDurationTime(double value);
    void OnStartRecording();
    void OnCancelRecording();
    void OnPauseRecording();
    void OnFinishRecord();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Escape rejects, which only hides: it closes, so the close's clean-up runs.
    void reject() override;

private:
    void BuildForm();
    void ApplyWindowSize(int width, int height);
    void ShowDigit(QLabel* label, const QPixmap& pixmap);
};

} // namespace Sartorine
