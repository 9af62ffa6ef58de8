// Vestoria: the video capture commands and the main frame's side of a
// recording, through VestoriaVideoCapture.
#include "app/mainwindow/VestoriaVideoCapture.h"

#include "app/mainwindow/DummyMainFrame.h"
#include "app/mainwindow/Vestoria.h"
#include "app/startup/TitleFrame.h"
#include "app/video/DialogPreviewWindow.h"
#include "app/video/DialogVideoCapture.h"
#include "app/video/FrameSource.h"
#include "app/video/VideoObject.h"
#include "app/widgets/STMainDockWidget.h"
#include "core/Utility.h"
#include "core/frame/View3DBase.h"

#include <QGuiApplication>
#include <QScreen>

namespace Sartorine {

VestoriaVideoCapture::VestoriaVideoCapture(Vestoria* window) : window(window) {}

// Makes the dialog on first use. Code that only asks about it tests the dialog member instead, so
// that a query does not create one.
DialogVideoCapture* VestoriaVideoCapture::Dialog()
{
    if (!dialog) dialog = std::make_unique<DialogVideoCapture>(this);
    return dialog.get();
}

DialogPreviewWindow* VestoriaVideoCapture::Preview()
{
    if (!preview) preview = std::make_unique<DialogPreviewWindow>(this);
    return preview.get();
}

VestoriaVideoCapture::~VestoriaVideoCapture()
{
    // Or Qt is left taking the floated dock for its active window once the
    // window has freed it.
    CloseWithWindow();
    // The preview's list goes first, then a clip still the window's own.
    preview.reset();
    dialog.reset();
    if (clipOwned) delete clip;
    clip = nullptr;
}

void VestoriaVideoCapture::CloseWithWindow()
{
    // A recording under way is dropped, the 3D dock goes back into the
    // window and the two windows of our own close with it.
    STMainDockWidget* dock = CaptureDock();
    // SetCapturingVideo returns at once without a clip, so the clip is deleted last. With the
    // dialog hidden and the dock in place a clip is left alone here; the destructor frees it if
    // the window still owns it.
    if (dialog && (dialog->isVisible() || (dock && dock->isFloating()))) {
        SetCapturingVideo(false);
        dialog->CloseCapture();
        DeleteVideoRecorder();
    }
    if (preview) preview->hide();
}

STMainDockWidget* VestoriaVideoCapture::CaptureDock() { return window->dockWidget3D; }

QWidget* VestoriaVideoCapture::CaptureHostWidget() { return window->host3D; }

// The screen number comes from the title frame, or is 0 without one. With two screens, 0 and 1 are
// used as they are, while -1 or 2 falls back to the first; with no screen the rectangle is null.
QRect VestoriaVideoCapture::FullScreenGeometry()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    const TitleFrame* frame = window->GetTitleFrame();
    const int number = frame ? frame->GetScreenNumber() : 0;
    if (number >= 0 && number < screens.size()) return screens[number]->geometry();
    return screens.isEmpty() ? QRect() : screens.front()->geometry();
}

QRect VestoriaVideoCapture::MainWindowScreenGeometry()
{
    if (const QScreen* screen = window->screen()) return screen->geometry();
    return FullScreenGeometry();
}

void VestoriaVideoCapture::RedrawView3D()
{
    if (View3DBase* view = window->GetView3D()) view->RequestRedraw(true);
}

void VestoriaVideoCapture::SetOverlayPanelsVisible(bool visible)
{
    window->SetOverlayPanelsVisible(visible);
}

// Ownership passes to the window. The early return keeps a clip from being deleted and then stored
// again, and leaves clipOwned as it was, so a clip of the preview's list stays the list's. Null
// drops the present clip.
void VestoriaVideoCapture::TakeVideoObject(VideoObject* taken)
{
    if (clip == taken) return;
    if (clipOwned) delete clip;
    clip = taken;
    clipOwned = taken != nullptr;
}

// Does nothing while clip is set, even to one the preview's list holds; DeleteVideoRecorder clears
// it. The rectangle is not used here, and the direction is passed on inverted.
void VestoriaVideoCapture::StartVideoRecorder(const QRect&, float duration, bool counterClockwise)
{
    if (clip) return;
    TakeVideoObject(new VideoObject(MakeUniqueTempFolder() + QStringLiteral("tmpVidoe.avi"),
                                    duration, !counterClockwise));
}

void VestoriaVideoCapture::DeleteVideoRecorder()
{
    // A clip the preview's list holds is the list's to delete.
    if (clipOwned) delete clip;
    clip = nullptr;
    clipOwned = false;
}

void VestoriaVideoCapture::SetCapturingVideo(bool on)
{
    if (!clip) return;
    clip->capturing = on;
    Dialog()->recordingOpen = on;
}

// Unlike SetCapturingVideo(false), this leaves recordingOpen true: IsVideoCaptureOpen still
// answers yes while IsCapturingVideo answers no.
void VestoriaVideoCapture::StopVideoCapture()
{
    if (!clip) return;
    clip->capturing = false;
    Dialog()->recordingOpen = true;
}

void VestoriaVideoCapture::ReferToVideoObject(VideoObject* first)
{
    // A recording of the window's own is not the list's.
    if (clipOwned) return;
    clip = first;
}

void VestoriaVideoCapture::ReopenVideoCapture() { OpenCaptureDialog(dialog ? dialog->mode : 0); }

bool VestoriaVideoCapture::IsVideoCaptureOpen() const { return dialog && dialog->recordingOpen; }

// Mode 1, the free view, runs until it is stopped. Otherwise the duration ends it: with a duration
// of 10, a currentTime of 9.5 still captures and 10 does not.
bool VestoriaVideoCapture::IsCapturingVideo() const
{
    if (!clip || !clipOwned) return false;
    if (dialog && dialog->mode == 1) return clip->capturing;
    return clip->capturing && clip->duration > clip->currentTime;
}

void VestoriaVideoCapture::CaptureVideoFrame(float step)
{
    if (!clip || !clipOwned) return;
    FrameSource* source = frameSourceOverride;
    if (!source) {
        // Made for the first frame that needs it and kept; only the size is set again for each
        // frame.
        if (!viewSource) viewSource = std::make_unique<ViewFrameSource>(window->view3D);
        // The size the user chose, not the view's inside the dock's bars.
        viewSource->SetFrameSize(dialog ? dialog->windowRect.size() : QSize());
        source = viewSource.get();
    }
    clip->CaptureFrame(step, *source, !dialog || dialog->mode == 0);
    if (dialog) dialog->UpdateTimeDisplay(clip->currentTime);
}

void VestoriaVideoCapture::FinishVideoCapture()
{
    if (dialog) dialog->CloseCapture();
    if (!clip || !clipOwned) return;
    // The list takes the clip; the window keeps a reference.
    Preview()->CloseEditor(false);
    // The clip is handed over before the list is built. Clearing clipOwned leaves the list as its
    // only deleter and lets ReferToVideoObject change clip again, which it refuses while the
    // window owns one.
    preview->pendingClip = clip;
    clipOwned = false;
    preview->CreateClipList();
    preview->FitViewToFrame();
    preview->show();
}

void VestoriaVideoCapture::OpenCaptureDialog(int mode)
{
    // Dialog() makes sure the dialog exists, so the lines below can use the member directly. The
    // host's geometry is noted before the dialog is shown.
    Dialog()->mode = mode;
    dialog->ApplyCaptureMode();
    if (window->host3D) dialog->rememberedHostGeometry = window->host3D->geometry();
    dialog->SetCaptureAreaMarked(true);
    dialog->ShowForCapture();
}

// ---- Vestoria ----

void Vestoria::CreateVideoCaptureDialogs()
{
    // Until this has run, the forwarding methods below do nothing and the two queries answer
    // false.
    if (!videoCapture) videoCapture = std::make_shared<VestoriaVideoCapture>(this);
}

void Vestoria::OnExecTurntableVideoCaptureDialog()
{
    if (videoCapture) videoCapture->OpenCaptureDialog(0);
}

void Vestoria::OnExecFreeViewVideoCaptureDialog()
{
    if (videoCapture) videoCapture->OpenCaptureDialog(1);
}

void Vestoria::StartVideoRecorder(const QRect& rect, float duration, bool counterClockwise)
{
    if (videoCapture) videoCapture->StartVideoRecorder(rect, duration, counterClockwise);
}

void Vestoria::DeleteVideoRecorder()
{
    if (videoCapture) videoCapture->DeleteVideoRecorder();
}

bool Vestoria::IsVideoCaptureOpen() { return videoCapture && videoCapture->IsVideoCaptureOpen(); }

void Vestoria::StopVideoCapture()
{
    if (videoCapture) videoCapture->StopVideoCapture();
}

bool Vestoria::IsCapturingVideo() { return videoCapture && videoCapture->IsCapturingVideo(); }

void Vestoria::SetCapturingVideo(bool capturing)
{
    if (videoCapture) videoCapture->SetCapturingVideo(capturing);
}

void Vestoria::CaptureVideoFrame(float timeStep)
{
    if (videoCapture) videoCapture->CaptureVideoFrame(timeStep);
}

// Called again after the handover, this only closes the dialog, as the window no longer owns the
// clip.
void Vestoria::FinishVideoCapture()
{
    if (videoCapture) videoCapture->FinishVideoCapture();
}

} // namespace Sartorine
