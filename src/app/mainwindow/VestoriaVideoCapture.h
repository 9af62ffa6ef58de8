// VestoriaVideoCapture: the main window's video capture parts: the capture
// dialog and the preview window (each made when first wanted, deleted with
// the window), the
// current clip and the 3D view's frame source. The clip belongs to the
// window until the preview window's list takes it; from then on the window
// only refers to the list's first clip. Answers the dialogs as their host.
#pragma once

#include "app/video/VideoCaptureHost.h"

#include <memory>

namespace Sartorine {

class DialogPreviewWindow;
class DialogVideoCapture;
class FrameSource;
class ViewFrameSource;
class Vestoria;

class VestoriaVideoCapture : public VideoCaptureHost {
public:
    explicit VestoriaVideoCapture(Vestoria* window);
    ~VestoriaVideoCapture() override;

    STMainDockWidget* CaptureDock() override;
    QWidget* CaptureHostWidget() override;
    QRect FullScreenGeometry() override;
    QRect MainWindowScreenGeometry() override;
    void RedrawView3D() override;
    void SetOverlayPanelsVisible(bool visible) override;
    VideoObject* CurrentVideoObject() override { return clip; }
    void TakeVideoObject(VideoObject* taken) override;
    void StartVideoRecorder(const QRect& rect, float duration, bool counterClockwise) override;
    void DeleteVideoRecorder() override;
    void SetCapturingVideo(bool on) override;
    void StopVideoCapture() override;
    void ReferToVideoObject(VideoObject* first) override;
    void ReopenVideoCapture() override;

    // The main frame's side of a recording.
    bool IsVideoCaptureOpen() const;
    bool IsCapturingVideo() const;
    void CaptureVideoFrame(float step);
    void FinishVideoCapture();
    // Opens the capture dialog for a turntable (0) or free view (1).
    void OpenCaptureDialog(int mode);
    // The window closes or goes: the capture and the preview close with it.
    void CloseWithWindow();

    // Made now if not yet.
    DialogVideoCapture* Dialog();
    DialogPreviewWindow* Preview();
    bool OwnsVideoObject() const { return clipOwned; }
    // Tests record from generated pictures; null: the 3D view.
    void SetFrameSource(FrameSource* source) { frameSourceOverride = source; }

private:
    Vestoria* window = nullptr;
    std::unique_ptr<DialogVideoCapture> dialog;
    std::unique_ptr<DialogPreviewWindow> preview;
    std::unique_ptr<ViewFrameSource> viewSource;
    FrameSource* frameSourceOverride = nullptr;
    VideoObject* clip = nullptr;
    bool clipOwned = false;
};

} // namespace Sartorine
