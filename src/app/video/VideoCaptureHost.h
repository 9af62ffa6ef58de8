// VideoCaptureHost: what the capture dialog and the preview window ask of the
// main window: its 3D window dock and host, the screens, the overlay panels
// and the current clip. The main window answers it (VestoriaVideoCapture.cpp);
// tests give a window of their own. GUI thread only.
#pragma once

#include <QRect>

class QWidget;

namespace Sartorine {

class STMainDockWidget;
class VideoObject;

class VideoCaptureHost {
public:
    virtual ~VideoCaptureHost() = default;

    // The dock that holds the 3D window, and the 3D window host inside it.
    virtual STMainDockWidget* CaptureDock() = 0;
    virtual QWidget* CaptureHostWidget() = 0;
    // The whole screen the outer window was shown on, and the screen that
    // shows the main window.
    virtual QRect FullScreenGeometry() = 0;
    virtual QRect MainWindowScreenGeometry() = 0;
    virtual void RedrawView3D() = 0;
    virtual void SetOverlayPanelsVisible(bool visible) = 0;

    // The current clip (null when none); a clip handed in is owned by the
    // main window until the preview window's list takes it.
    virtual VideoObject* CurrentVideoObject() = 0;
    virtual void TakeVideoObject(VideoObject* clip) = 0;
    virtual void StartVideoRecorder(const QRect& rect, float duration, bool counterClockwise) = 0;
    virtual void DeleteVideoRecorder() = 0;
    virtual void SetCapturingVideo(bool on) = 0;
    virtual void StopVideoCapture() = 0;

    // The preview window's side: the clip its list now starts with (a
    // reference), and the capture dialog opened again in its last mode.
    virtual void ReferToVideoObject(VideoObject* clip) = 0;
    virtual void ReopenVideoCapture() = 0;
};

} // namespace Sartorine
