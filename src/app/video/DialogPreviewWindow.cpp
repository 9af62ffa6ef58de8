/*
 * Builds the preview window and plays, edits, zooms and saves the recording held in clipList. The
 * slots share that list's state: currentTime, the start and end times, playing and repeat.
 * pendingClip has to be set before CreateClipList, and until a list exists the playback and clip
 * slots do nothing. While playing, OnTimer moves currentTime, GetFrameBrush turns the time into a
 * scaled picture, and ShowFrameBrush gives it to the view, the time label and the timeline.
 * Deleting, saving and closing all end in CloseEditor, which stops the timer before the list goes.
 */
#include "app/video/DialogPreviewWindow.h"

#include "app/dialogs/FileDialog.h"
#include "app/video/VideoCaptureHost.h"
#include "app/video/VideoTimeLine.h"
#include "core/Failure.h"
#include "core/SmallHelpers.h"
#include "core/TitleBar.h"
#include "document/Library.h"
#include "scene/SimulationProperties.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <cmath>

namespace Sartorine {

namespace {

const char kPreviewImageFolder[] = ":/Vestoria/Resources/Animation/";

QPixmap PreviewImage(const char* name)
{
    return QPixmap(QLatin1String(kPreviewImageFolder) + QLatin1String(name));
}

// Fills pictures for the Off state only, so an action that needs another look while checked has to
// build its icon itself, as repeatAction does. The action belongs to the bar; a null name leaves
// the object name unset.
QAction* PreviewAction(QToolBar* bar, const char* name, const char* normal, const char* selected,
                       const char* active)
{
    auto* action = new QAction(bar);
    if (name) action->setObjectName(QLatin1String(name));
    QIcon icon;
    icon.addPixmap(PreviewImage(normal), QIcon::Normal, QIcon::Off);
    icon.addPixmap(PreviewImage(selected), QIcon::Selected, QIcon::Off);
    icon.addPixmap(PreviewImage(active), QIcon::Active, QIcon::Off);
    action->setIcon(icon);
    bar->addAction(action);
    return action;
}

QString PreviewTimeText(float current, float end)
{
    return SecondsToTimeString(current) + QStringLiteral(" / ") + SecondsToTimeString(end);
}

} // namespace

DialogPreviewWindow::DialogPreviewWindow(VideoCaptureHost* host) : STDialog(nullptr), host(host)
{
    setObjectName(QStringLiteral("DialogPreviewWindow"));
    resize(727, 733);
    setWindowTitle(tr("Preview"));
    gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::NoFrame);
    frame->setFrameShadow(QFrame::Raised);
    gridLayout->addWidget(frame, 0, 0);
    gridLayout_2 = new QGridLayout(frame);
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    gridLayout_2->setSpacing(2);
    gridLayout_2->setContentsMargins(2, 2, 1, 2);
    timeLineWidget = new QWidget(this);
    timeLineWidget->setObjectName(QStringLiteral("timeLineWidget"));
    gridLayout->addWidget(timeLineWidget, 1, 0);
    gridLayout_3 = new QGridLayout(timeLineWidget);
    gridLayout_3->setObjectName(QStringLiteral("gridLayout_3"));
    gridLayout_3->setSpacing(2);
    {
        const QMargins m = gridLayout_3->contentsMargins();
        gridLayout_3->setContentsMargins(m.left(), m.top(), 2, 2);
    }

    titleBar = InstallTitleBar();
    setWindowModality(Qt::WindowModal);

    scene = new QGraphicsScene(this);
    view = new QGraphicsView(scene, frame);
    view->setObjectName(QStringLiteral("videoViewWidget"));
    view->setFocus();
    view->setFocusPolicy(Qt::StrongFocus);
    view->setSceneRect(0, 0, 800, 600);
    view->setViewportUpdateMode(QGraphicsView::SmartViewportUpdate);
    // With a fixed policy the layout does not stretch the view; its size comes from
    // FitViewToFrame, which sets it for each recording.
    view->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    view->setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
    gridLayout_2->addWidget(view, 0, 0);

    toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("VideoToolBar"));
    toolBar->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    toolBar->setMinimumHeight(55);
    toolBar->setMaximumHeight(55);
    toolBar->setIconSize(QSize(42, 43));
    // The window is the timeline's parent: it lives in the window's layout.
    timeline = new VideoTimeLine(this, this);
    saveAction = PreviewAction(toolBar, "SaveButton", "ani_04save_none.png", "ani_04save_on.png",
                               "ani_04save_on.png");
    deleteAction = PreviewAction(toolBar, "DeleteButton", "ani_03del_none.png", "ani_03del_on.png",
                                 "ani_03del_on.png");
    forwardAction = PreviewAction(toolBar, "ForwardButton", "ani_btn_left_double_none.png",
                                  "ani_btn_left_double_on.png", "ani_btn_left_double_on.png");
    playAction = PreviewAction(toolBar, "PlayButton", "ani_btn_play_none.png",
                               "ani_btn_play_over.png", "ani_btn_play_on.png");
    playAction->setCheckable(true);
    backwardAction = PreviewAction(toolBar, "BackwardButton", "ani_btn_right_double_none.png",
                                   "ani_btn_right_double_on.png", "ani_btn_right_double_on.png");
    // Built by hand because the checked look needs a picture for QIcon::On, which PreviewAction
    // does not add. The checked state is what OnSetRepeat copies into the list.
    repeatAction = new QAction(toolBar);
    {
        QIcon icon;
        icon.addPixmap(PreviewImage("ani_btn_re_none.png"), QIcon::Normal, QIcon::Off);
        icon.addPixmap(PreviewImage("ani_btn_re_over.png"), QIcon::Selected, QIcon::Off);
        icon.addPixmap(PreviewImage("ani_btn_re_on.png"), QIcon::Normal, QIcon::On);
        repeatAction->setIcon(icon);
    }
    repeatAction->setCheckable(true);
    toolBar->addAction(repeatAction);
    timeLabel = new QLabel(toolBar);
    timeLabel->setText(PreviewTimeText(0.0f, 0.0f));
    toolBar->addWidget(timeLabel);
    auto* zoomIn = new QLabel(toolBar);
    zoomIn->setObjectName(QStringLiteral("zoomIn"));
    zoomIn->setPixmap(PreviewImage("ani_img_zoomin.png"));
    toolBar->addWidget(zoomIn);
    zoomSlider = new QSlider(Qt::Horizontal, toolBar);
    zoomSlider->setRange(1, 6);
    zoomSlider->setValue(5);
    zoomSlider->setTickInterval(1);
    zoomSlider->setFixedWidth(120);
    toolBar->addWidget(zoomSlider);
    auto* zoomOut = new QLabel(toolBar);
    zoomOut->setObjectName(QStringLiteral("zoomOut"));
    zoomOut->setPixmap(PreviewImage("ani_img_zoomout.png"));
    toolBar->addWidget(zoomOut);
    connect(saveAction, &QAction::triggered, this, &DialogPreviewWindow::OnSaveVideoFile);
    connect(deleteAction, &QAction::triggered, this, &DialogPreviewWindow::OnDeleteVideoEditor);
    connect(forwardAction, &QAction::triggered, this, &DialogPreviewWindow::OnForwardFrame);
    connect(playAction, &QAction::triggered, this, &DialogPreviewWindow::OnStartPlay);
    connect(backwardAction, &QAction::triggered, this, &DialogPreviewWindow::OnBackwardFrame);
    connect(repeatAction, &QAction::triggered, this, &DialogPreviewWindow::OnSetRepeat);
    // The value is set first: the scale stays 960 until the slider moves.
    connect(zoomSlider, &QSlider::valueChanged, this, &DialogPreviewWindow::OnSliderEvent);

    toolLayout = new QGridLayout;
    toolLayout->addWidget(toolBar, 0, 0);
    toolLayout->addWidget(timeline, 1, 0);
    toolLayout->setContentsMargins(0, 0, 0, 0);
    toolLayout->setSpacing(0);
    gridLayout_3->addLayout(toolLayout, 1, 1, 1, 1);

    // These two menu actions edit single clips through the list. deleteAction on the tool bar is
    // different: it drops the whole recording and closes the editor.
    deleteMenu = new QMenu(this);
    deleteMenuAction = deleteMenu->addAction(QObject::tr("Delete"));
    deleteMenuAction->setObjectName(QStringLiteral("Delete"));
    splitMenu = new QMenu(this);
    splitMenuAction = splitMenu->addAction(QObject::tr("Split"));
    splitMenuAction->setObjectName(QStringLiteral("Split"));

    timer = new QTimer(this);
    // The interval only sets how often OnTimer runs. How far the recording moves per tick is the
    // simulation's time step, so playback speed depends on both numbers.
    timer->setInterval(15);
    connect(timer, &QTimer::timeout, this, &DialogPreviewWindow::OnTimer);
    connect(deleteMenuAction, &QAction::triggered, this, &DialogPreviewWindow::OnDeleteAnimation);
    connect(splitMenuAction, &QAction::triggered, this, &DialogPreviewWindow::OnSplitAnimation);
}

DialogPreviewWindow::~DialogPreviewWindow() = default;

// Replaces any earlier list. The pending clip passes to the new list, and the pointer is cleared
// so that a second call cannot add the same clip to another list. The time range has to be
// computed before the timeline updates its scroll range.
void DialogPreviewWindow::CreateClipList()
{
    clipList = std::make_unique<VideoObjectList>(this);
    if (pendingClip) clipList->AddClip(pendingClip);
    pendingClip = nullptr;
    clipList->currentTime = 0.0f;
    clipList->UpdateTimeRange();
    timeline->UpdateScrollRange();
}

// Takes the size from the scaled frame, so a 1920 x 1080 recording gives an 800 x 450 view and a
// 790 x 445 scene. The minimum size is what the layout respects; the geometry alone would be
// undone by its next pass. adjustSize comes last so the window follows the new minimum.
void DialogPreviewWindow::FitViewToFrame()
{
    const QBrush brush = GetFrameBrush();
    const QImage image = brush.textureImage();
    const int w = image.width();
    const int h = image.height();
    view->setSceneRect(0, 0, w - 10, h - 5);
    view->setGeometry(0, 0, w, h);
    view->setMinimumSize(w, h);
    ShowFrameBrush(brush);
    adjustSize();
}

// Returns the picture of the first clip, in list order, that has an image at the current time,
// scaled to fit 800 x 600 with its proportions kept. It also pulls currentTime back to endTime
// when it has run past it. The result is an empty brush when there is no list or no clip has an
// image there.
QBrush DialogPreviewWindow::GetFrameBrush()
{
    if (!clipList) return QBrush();
    clipList->currentTime = std::min(clipList->currentTime, clipList->endTime);
    for (const VideoObject* clip : clipList->clips) {
        const QImage image = clip->GetImageAtTime(clipList->currentTime);
        if (image.isNull()) continue;
        return QBrush(image.scaled(800, 600, Qt::KeepAspectRatio, Qt::FastTransformation));
    }
    return QBrush();
}

void DialogPreviewWindow::ShowFrameBrush(const QBrush& brush)
{
    // With no picture for this time, the view, label and timeline keep showing the previous frame
    // instead of going blank.
    if (brush.textureImage().isNull() || !clipList) return;
    clipList->currentTime = std::min(clipList->currentTime, clipList->endTime);
    timeLabel->setText(PreviewTimeText(clipList->currentTime, clipList->endTime));
    view->setBackgroundBrush(brush);
    // The background is painted once into a cached pixmap and reused on repaints; setting a new
    // brush renews it.
    view->setCacheMode(QGraphicsView::CacheBackground);
    view->viewport()->update();
    timeline->update();
}

// Called back through VideoClipListOwner. The host is given the list's present first clip, and the
// view is fitted again because that clip may have another size.
void DialogPreviewWindow::OnClipListChanged()
{
    if (host && clipList) host->ReferToVideoObject(clipList->GetClip(0));
    FitViewToFrame();
}

// Without a list it returns at once and does not even hide. This is why a close that follows a
// save or a delete does not bring the capture dialog back a second time.
void DialogPreviewWindow::CloseEditor(bool reopenCapture)
{
    if (!clipList) return;
    timer->stop();
    clipList->Clear();
    clipList.reset();
    hide();
    if (reopenCapture && host) host->ReopenVideoCapture();
}

void DialogPreviewWindow::SetPlayButtonIcon(bool playing)
{
    QIcon icon;
    if (playing) {
        icon.addPixmap(PreviewImage("ani_btn_play_none.png"), QIcon::Normal, QIcon::Off);
        icon.addPixmap(PreviewImage("ani_btn_play_over.png"), QIcon::Selected, QIcon::Off);
        icon.addPixmap(PreviewImage("ani_btn_play_on.png"), QIcon::Active, QIcon::Off);
    } else {
        icon.addPixmap(PreviewImage("ani_btn_stop_on.png"), QIcon::Normal, QIcon::On);
        icon.addPixmap(PreviewImage("ani_btn_stop_on.png"), QIcon::Selected, QIcon::Off);
        icon.addPixmap(PreviewImage("ani_btn_stop_on.png"), QIcon::Active, QIcon::Off);
    }
    playAction->setIcon(icon);
}

// One playback tick. At the end it either stops and rewinds or, with repeat on, jumps to the
// start; otherwise it adds one time step. A step may pass the end: with an end of 1.00 and a step
// of 0.03, 0.99 becomes 1.02, GetFrameBrush cuts it to 1.00 and shows that frame, and the next
// tick takes the end branch.
void DialogPreviewWindow::OnTimer()
{
    if (!clipList) return;
    VideoObjectList& list = *clipList;
    if (list.currentTime >= list.endTime && !list.repeat) {
        timer->stop();
        list.playing = false;
        list.currentTime = list.startTime;
    } else if (list.currentTime >= list.endTime) {
        list.currentTime = list.startTime;
    } else {
        list.currentTime += gLibrary.SimulationSettings().timeStep;
    }
    ShowFrameBrush(GetFrameBrush());
}

// Decides by the list's playing flag, not by the action's checked state. currentTime is left
// alone, so playback resumes where it was paused.
void DialogPreviewWindow::OnStartPlay()
{
    if (!clipList) return;
    if (clipList->playing) {
        timer->stop();
        clipList->playing = false;
        SetPlayButtonIcon(false);
    } else {
        timer->start();
        clipList->playing = true;
        SetPlayButtonIcon(true);
    }
}

// Jumps to the end of the recording, not one frame back.
void DialogPreviewWindow::OnBackwardFrame()
{
    if (clipList) clipList->SetCurrentTime(clipList->endTime);
}

// Jumps to the start of the recording.
void DialogPreviewWindow::OnForwardFrame()
{
    if (clipList) clipList->SetCurrentTime(clipList->startTime);
}

void DialogPreviewWindow::OnSetRepeat()
{
    if (clipList) clipList->repeat = repeatAction->isChecked();
}

void DialogPreviewWindow::OnSplitAnimation()
{
    if (clipList) clipList->SplitAtCurrentTime();
}

void DialogPreviewWindow::OnDeleteAnimation()
{
    if (clipList) clipList->DeleteSelectedClip();
}

void DialogPreviewWindow::OnDeleteVideoEditor() { CloseEditor(true); }

// An empty name means the dialog was cancelled, and the editor stays open. The merged clip is a
// temporary that is deleted when its block ends; the clips themselves stay in the list until
// CloseEditor.
void DialogPreviewWindow::OnSaveVideoFile()
{
    QString fileName = FileDialog::GetSaveFileName(this, QObject::tr("Save File"), QString(),
                                                   tr("Audio Video Interleave Video File (*.avi)"));
    if (fileName.isEmpty()) return;
    // Only a name without a suffix gets one: "clip" becomes "clip.avi", while "clip.mp4" stays as
    // typed.
    if (QFileInfo(fileName).suffix().isEmpty()) fileName += QStringLiteral(".avi");
    if (clipList) {
        const std::unique_ptr<VideoObject> merged(clipList->MergeClips());
        // A file that could not be written keeps the recording for another try.
        if (merged && !merged->WriteAvi(fileName, 1.0f, fileWriter)) {
            ShowMessageBox(tr("The video file could not be written."));
            return;
        }
    }
    // Hidden here as well, because CloseEditor does nothing when there is no list.
    hide();
    CloseEditor(false);
}

// Each slider step halves or doubles the scale: 6 gives 15 pixels per second, 5 gives 30 and 1
// gives 480. The current time is then put in the middle of the timeline. At 30 pixels per second a
// timeline 600 pixels wide shows 20 s, so a current time of 12 s puts the left edge at 2 s, and 4
// s would give -6, which becomes 0.
void DialogPreviewWindow::OnSliderEvent(int value)
{
    pixelsPerSecond = value < 6 ? 15.0f * std::pow(2.0f, float(6 - value)) : 15.0f;
    if (clipList) {
        clipList->currentTime = std::min(clipList->currentTime, clipList->endTime);
        const float left =
            clipList->currentTime - (float(timeline->width()) / pixelsPerSecond) * 0.5f;
        timeline->leftTime = left < 0.0f ? 0.0f : left;
    }
    if (pixelsPerSecond < 15.0f) {
        pixelsPerSecond = 15.0f;
        timeline->UpdateScrollRange();
    } else if (pixelsPerSecond > 480.0f) {
        pixelsPerSecond = 480.0f;
        timeline->UpdateScrollRange();
    }
    timeline->UpdateScrollRange();
    update();
    timeline->update();
}

void DialogPreviewWindow::reject() { close(); }

// Does not call the base class: QDialog's own closeEvent calls reject, and reject here calls close
// again.
void DialogPreviewWindow::closeEvent(QCloseEvent* event)
{
    CloseEditor(true);
    event->accept();
}

} // namespace Sartorine
