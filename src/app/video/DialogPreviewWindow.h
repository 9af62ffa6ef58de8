// DialogPreviewWindow: where a finished recording is looked at, cut and
// saved. It shows one frame at a time, plays the frames back, moves through
// them on its timeline (VideoTimeLine), splits the recording into clips at
// the current frame, deletes clips and writes what is left as one AVI file.
// Leaving it without saving drops the recording and brings the capture
// dialog back. Made once by the main window; a top-level window that owns
// its clip list, and through it the clips. GUI thread only.
#pragma once

#include "app/video/VideoObject.h"
#include "app/widgets/STDialog.h"

#include <QBrush>

#include <memory>

class QAction;
class QFrame;
class QGraphicsScene;
class QGraphicsView;
class QGridLayout;
class QLabel;
class QMenu;
class QSlider;
class QTimer;
class QToolBar;

namespace Sartorine {

class TitleBar;
class VideoCaptureHost;
class VideoFileWriter;
class VideoTimeLine;

class DialogPreviewWindow : public STDialog, public VideoClipListOwner {
    Q_OBJECT
public:
    explicit DialogPreviewWindow(VideoCaptureHost* host);
    ~DialogPreviewWindow() override;

    // A new list holding the pending clip, at time 0.
    void CreateClipList();
    // The view sized to the current frame.
    void FitViewToFrame();
    QBrush GetFrameBrush() override;
    void ShowFrameBrush(const QBrush& brush) override;
    void OnClipListChanged() override;
    // Drops the list and its clips and hides; reopenCapture brings the
    // capture dialog back.
    void CloseEditor(bool reopenCapture);
    void SetPlayButtonIcon(bool playing);
    // Tests write through a writer of their own; null: the default.
    void SetVideoFileWriter(VideoFileWriter* writer) { fileWriter = writer; }

    VideoCaptureHost* host = nullptr;
    TitleBar* titleBar = nullptr;
    QGridLayout* gridLayout = nullptr;
    QFrame* frame = nullptr;
    QGridLayout* gridLayout_2 = nullptr;
    QWidget* timeLineWidget = nullptr;
    QGridLayout* gridLayout_3 = nullptr;
    QGraphicsView* view = nullptr;
    QGraphicsScene* scene = nullptr;
    QTimer* timer = nullptr;
    QToolBar* toolBar = nullptr;
    QAction* saveAction = nullptr;
    QAction* deleteAction = nullptr;
    QAction* forwardAction = nullptr;
    QAction* playAction = nullptr;
    QAction* backwardAction = nullptr;
    QAction* repeatAction = nullptr;
    QLabel* timeLabel = nullptr;
    QSlider* zoomSlider = nullptr;
    VideoTimeLine* timeline = nullptr;
    QAction* deleteMenuAction = nullptr;
    QMenu* deleteMenu = nullptr;
    QAction* splitMenuAction = nullptr;
    QMenu* splitMenu = nullptr;
    QGridLayout* toolLayout = nullptr;
    float pixelsPerSecond = 960.0f;
    std::unique_ptr<VideoObjectList> clipList;
    VideoObject* pendingClip = nullptr;

public Q_SLOTS:
    void OnTimer();
    void OnStartPlay();
    void OnBackwardFrame();
    void OnForwardFrame();
    void OnSetRepeat();
    void OnSplitAnimation();
    void OnDeleteAnimation();
    void OnDeleteVideoEditor();
    void OnSaveVideoFile();
    void OnSliderEvent(int value);

protected:
    void closeEvent(QCloseEvent* event) override;
    // Escape rejects, which only hides: it closes, so the close's clean-up runs.
    void reject() override;

private:
    VideoFileWriter* fileWriter = nullptr;
};

} // namespace Sartorine
