// The capture dialog and the preview window with its timeline, offscreen,
// over a host of the test's own (a dock and a 3D window host in a plain main
// window) and clips recorded from generated pictures.
#include "app/dialogs/FileDialog.h"
#include "app/video/DialogPreviewWindow.h"
#include "app/video/DialogVideoCapture.h"
#include "app/video/FrameSource.h"
#include "app/video/VideoCaptureHost.h"
#include "app/video/VideoFileWriter.h"
#include "app/video/VideoObject.h"
#include "app/video/VideoTimeLine.h"
#include "app/widgets/STMainDockWidget.h"
#include "core/DialogMessageBox.h"
#include "core/Utility.h"
#include "document/Library.h"
#include "scene/SimulationProperties.h"
#include "support/DocumentFixture.h"
#include "support/TestSeams.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGraphicsView>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Sartorine;

namespace {

class VideoDialogFrames : public FrameSource {
public:
    explicit VideoDialogFrames(QSize size) : size(size) {}
    QImage NextFrame() override
    {
        QImage frame(size, QImage::Format_ARGB32);
        frame.fill(QColor::fromHsv((count++ * 41) % 360, 200, 220));
        return frame;
    }
    QSize size;
    int count = 0;
};

// The main window's part, as the capture dialog and the preview window see
// it: a dock holding a 3D window host, the current clip and counts.
class TestCaptureHost : public VideoCaptureHost {
public:
    TestCaptureHost()
    {
        window.resize(900, 700);
        dock = new STMainDockWidget(&window, &window);
        area = new QWidget(dock);
        dock->setWidget(area);
        window.addDockWidget(Qt::LeftDockWidgetArea, dock);
    }
    ~TestCaptureHost() override
    {
        if (owned) delete clip;
    }
    STMainDockWidget* CaptureDock() override { return dock; }
    QWidget* CaptureHostWidget() override { return area; }
    QRect FullScreenGeometry() override { return QRect(0, 0, 1280, 1024); }
    QRect MainWindowScreenGeometry() override { return QRect(0, 0, 1280, 1024); }
    void RedrawView3D() override { ++redraws; }
    void SetOverlayPanelsVisible(bool visible) override { overlays = visible; }
    VideoObject* CurrentVideoObject() override { return clip; }
    void TakeVideoObject(VideoObject* taken) override
    {
        if (owned) delete clip;
        clip = taken;
        owned = true;
    }
    void StartVideoRecorder(const QRect&, float duration, bool counterClockwise) override
    {
        if (!clip)
            TakeVideoObject(new VideoObject(folder + "tmpVidoe.avi", duration, !counterClockwise));
    }
    void DeleteVideoRecorder() override
    {
        if (owned) delete clip;
        clip = nullptr;
        owned = false;
        ++deleted;
    }
    void SetCapturingVideo(bool on) override
    {
        if (!clip || !dialog) return;
        clip->capturing = on;
        dialog->recordingOpen = on;
    }
    void StopVideoCapture() override
    {
        if (!clip || !dialog) return;
        clip->capturing = false;
        dialog->recordingOpen = true;
    }
    void ReferToVideoObject(VideoObject* first) override
    {
        if (owned) return;
        clip = first;
    }
    void ReopenVideoCapture() override { ++reopened; }

    QMainWindow window;
    STMainDockWidget* dock = nullptr;
    QWidget* area = nullptr;
    DialogVideoCapture* dialog = nullptr;
    QString folder;
    VideoObject* clip = nullptr;
    bool owned = false;
    bool overlays = true;
    int redraws = 0;
    int deleted = 0;
    int reopened = 0;
};

// Answers every frame; fails from a given frame on.
class PreviewCountingWriter : public VideoFileWriter {
public:
    bool Open(const QString& path, double, const QSize& frameSize) override
    {
        opened = path;
        size = frameSize;
        return openAnswer;
    }
    bool Write(const QImage&) override { return ++written < failFrom || failFrom < 0; }
    bool Close() override { return true; }
    QString opened;
    QSize size;
    bool openAnswer = true;
    int written = 0;
    int failFrom = -1;
};

QImage CaptureDigitImage(char digit)
{
    return QPixmap(DialogVideoCapture::DigitImagePath(QString(QLatin1Char(digit)))).toImage();
}

class VideoDialogs : public VstTest::Document {
protected:
    void SetUp() override
    {
        VstTest::Document::SetUp();
        folder = VstTest::MakeScratchFolder() + QStringLiteral("/video/");
        QDir().mkpath(folder);
        host.folder = folder;
    }
    void TearDown() override
    {
        QDir(folder).removeRecursively();
        VstTest::Document::TearDown();
    }
    // A clip stamped by the simulation step, as the 3D view's tick records.
    VideoObject* Record(int frames, QSize size = QSize(40, 30))
    {
        auto* clip = new VideoObject(folder + QStringLiteral("tmpVidoe.avi"));
        VideoDialogFrames source(size);
        const float step = gLibrary.SimulationSettings().timeStep;
        for (int i = 0; i < frames; ++i) clip->CaptureFrame(step, source, false);
        return clip;
    }
    // The preview holding the clip, as the main window hands it over.
    void HandOver(DialogPreviewWindow& preview, VideoObject* clip)
    {
        host.clip = clip;
        host.owned = false;
        preview.pendingClip = clip;
        preview.CreateClipList();
        preview.FitViewToFrame();
        preview.show();
    }
    QString folder;
    TestCaptureHost host;
};

} // namespace

// The presets size the dock at the desktop's corner, their first number the
// width; a typed size switches to "Custom Size"; leaving a spin box
// unchanged does nothing.
TEST_F(VideoDialogs, CaptureSizePresetsAndTypedSize)
{
    DialogVideoCapture dialog(&host);
    host.dialog = &dialog;
    EXPECT_EQ(dialog.avatarSizeWindowComboBox->count(), 7);
    struct Case {
        int index;
        QSize size;
    };
    dialog.rememberedHostGeometry = QRect(3, 4, 600, 500);
    const Case cases[] = {{5, {480, 640}},  {2, {702, 1280}}, {3, {460, 854}},
                          {4, {768, 1024}}, {1, {600, 500}},  {0, {1280, 1024}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        dialog.avatarSizeWindowComboBox->setCurrentIndex(c.index);
        EXPECT_EQ(dialog.widthSpinBox->value(), c.size.width());
        EXPECT_EQ(dialog.heightSpinBox->value(), c.size.height());
        EXPECT_EQ(dialog.windowRect,
                  QRect(QPoint(0, 0), QPoint(c.size.width() - 1, c.size.height() - 1)));
        EXPECT_EQ(host.dock->geometry().size(), c.size);
    }
    dialog.avatarSizeWindowComboBox->setCurrentIndex(5);
    QSignalSpy presets(dialog.avatarSizeWindowComboBox,
                       QOverload<int>::of(&QComboBox::currentIndexChanged));
    Q_EMIT dialog.widthSpinBox->editingFinished();
    EXPECT_EQ(dialog.avatarSizeWindowComboBox->currentIndex(), 5);
    dialog.widthSpinBox->setValue(500);
    Q_EMIT dialog.widthSpinBox->editingFinished();
    EXPECT_EQ(dialog.avatarSizeWindowComboBox->currentText(), "Custom Size");
    EXPECT_EQ(presets.count(), 0);
    EXPECT_EQ(dialog.windowRect.size(), QSize(500, 640));
    EXPECT_EQ(host.dock->geometry().size(), QSize(500, 640));
}

// Opening floats the dock, marks the 3D window host and puts the dialog in
// the screen's bottom-right corner; a start hides the mark and the overlay
// panels and makes a whole-second turntable; closing during the recording
// drops the clip and docks the 3D window again.
TEST_F(VideoDialogs, CaptureTurntableStartAndClose)
{
    host.window.show();
    DialogVideoCapture dialog(&host);
    host.dialog = &dialog;
    dialog.mode = 0;
    dialog.ApplyCaptureMode();
    EXPECT_EQ(dialog.windowTitle(), "Turntable Video Capture");
    dialog.rememberedHostGeometry = host.area->geometry();
    dialog.SetCaptureAreaMarked(true);
    dialog.avatarSizeWindowComboBox->setCurrentIndex(5);
    dialog.ShowForCapture();
    EXPECT_TRUE(host.dock->isFloating());
    EXPECT_TRUE(host.dock->TitleBar()->floating);
    EXPECT_TRUE(host.area->styleSheet().contains("dot-dash"));
    EXPECT_EQ(dialog.pos(), QPoint(1280 - dialog.width(), 1024 - dialog.height()));
    EXPECT_FALSE(dialog.pauseAction->isVisible());
    EXPECT_FALSE(dialog.stopAction->isVisible());

    dialog.durationSpinBox->setValue(2.9);
    dialog.directionComboBox->setCurrentIndex(1);
    dialog.startAction->trigger();
    ASSERT_NE(host.clip, nullptr);
    EXPECT_FLOAT_EQ(host.clip->duration, 2.0f);
    EXPECT_FALSE(host.clip->clockwise);
    EXPECT_TRUE(host.clip->capturing);
    EXPECT_TRUE(dialog.recordingOpen);
    EXPECT_FALSE(host.overlays);
    EXPECT_FALSE(host.area->styleSheet().contains("dot-dash"));
    EXPECT_TRUE(dialog.frame->isHidden());
    EXPECT_FALSE(dialog.frame_6->isHidden());

    dialog.close();
    EXPECT_EQ(host.clip, nullptr);
    EXPECT_EQ(host.deleted, 1);
    EXPECT_FALSE(host.dock->isFloating());
    EXPECT_FALSE(host.dock->TitleBar()->floating);
    EXPECT_EQ(host.dock->NormalGeometry(), dialog.rememberedHostGeometry);
    EXPECT_TRUE(host.overlays);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.recordingOpen);
    EXPECT_FLOAT_EQ(dialog.duration, 3.0f);
    EXPECT_EQ(dialog.directionComboBox->currentIndex(), 0);
}

// Escape is a close as the title bar's: the recording goes and the 3D dock
// comes back (a reject alone hid the dialog and left the dock floating).
TEST_F(VideoDialogs, EscapeClosesTheCaptureAndThePreviewAsTheirCloseDoes)
{
    host.window.show();
    DialogVideoCapture dialog(&host);
    host.dialog = &dialog;
    dialog.mode = 0;
    dialog.ApplyCaptureMode();
    dialog.rememberedHostGeometry = host.area->geometry();
    dialog.SetCaptureAreaMarked(true);
    dialog.ShowForCapture();
    ASSERT_TRUE(host.dock->isFloating());
    dialog.startAction->trigger();
    ASSERT_NE(host.clip, nullptr);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(host.clip, nullptr);
    EXPECT_EQ(host.deleted, 1);
    EXPECT_FALSE(host.dock->isFloating());
    EXPECT_FALSE(host.area->styleSheet().contains("dot-dash"));
    EXPECT_TRUE(host.overlays);
    EXPECT_FALSE(dialog.isVisible());

    DialogPreviewWindow preview(&host);
    HandOver(preview, Record(2));
    preview.show();
    QTest::keyClick(&preview, Qt::Key_Escape);
    EXPECT_EQ(preview.clipList, nullptr);
    EXPECT_EQ(host.reopened, 1) << "the capture dialog comes back as after a close";
    EXPECT_FALSE(preview.isVisible());
}

// Free view: the start makes the clip, the start action turns into cancel,
// pause and stop act through the host; a cancel drops the clip and the next
// start makes a new one.
TEST_F(VideoDialogs, CaptureFreeViewPauseStopAndCancel)
{
    DialogVideoCapture dialog(&host);
    host.dialog = &dialog;
    dialog.mode = 1;
    dialog.ApplyCaptureMode();
    EXPECT_EQ(dialog.windowTitle(), "Free-View Video Capture");
    EXPECT_TRUE(dialog.frame_3->isHidden());
    EXPECT_FALSE(dialog.pauseAction->isEnabled());
    dialog.startAction->trigger();
    ASSERT_NE(host.clip, nullptr);
    EXPECT_FLOAT_EQ(host.clip->duration, 0.0f);
    EXPECT_TRUE(dialog.pauseAction->isEnabled());
    dialog.pauseAction->trigger();
    EXPECT_FALSE(host.clip->capturing);
    EXPECT_FALSE(dialog.recordingOpen);
    dialog.pauseAction->trigger();
    EXPECT_TRUE(host.clip->capturing);
    dialog.stopAction->trigger();
    EXPECT_FALSE(host.clip->capturing);
    EXPECT_TRUE(dialog.recordingOpen);

    // The start action is now the cancel.
    dialog.startAction->trigger();
    EXPECT_EQ(host.clip, nullptr);
    EXPECT_EQ(host.deleted, 1);
    EXPECT_TRUE(host.overlays);
    EXPECT_TRUE(host.area->styleSheet().contains("dot-dash"));
    EXPECT_FALSE(dialog.pauseAction->isEnabled());
    dialog.startAction->trigger();
    EXPECT_NE(host.clip, nullptr);
    EXPECT_TRUE(host.clip->capturing);
}

// The digits: hours, minutes and seconds; the hour shows its ones digit, 9
// from ten hours on.
TEST_F(VideoDialogs, CaptureTimeDigits)
{
    DialogVideoCapture dialog(nullptr);
    struct Case {
        float seconds;
        const char* digits; // hour, minute tens and ones, second tens and ones
    };
    const Case cases[] = {{75.0f, "00115"},
                          {9.0f, "00009"},
                          {3700.0f, "10140"},
                          {36000.0f, "90000"},
                          {3599.99f, "05959"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        dialog.UpdateTimeDisplay(c.seconds);
        const QLabel* labels[] = {dialog.HourLabel, dialog.MinLabel_1, dialog.MinLabel_2,
                                  dialog.SecondLabel_1, dialog.SecondLabel_2};
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            ASSERT_NE(labels[i]->pixmap(), nullptr);
            EXPECT_EQ(labels[i]->pixmap()->toImage(), CaptureDigitImage(c.digits[i]));
        }
    }
    // The digit pictures differ, or the table would prove nothing.
    EXPECT_NE(CaptureDigitImage('1'), CaptureDigitImage('7'));
    EXPECT_FALSE(CaptureDigitImage('0').isNull());
}

// The preview's zoom, playback, stepping and time label.
TEST_F(VideoDialogs, PreviewZoomAndPlayback)
{
    DialogPreviewWindow preview(&host);
    EXPECT_FLOAT_EQ(preview.pixelsPerSecond, 960.0f);
    EXPECT_EQ(preview.zoomSlider->value(), 5);
    EXPECT_EQ(preview.timeLabel->text(), "0 : 0 : 0.00 / 0 : 0 : 0.00");
    HandOver(preview, Record(10));
    ASSERT_NE(preview.clipList, nullptr);
    // Frames are shown fitted to 800 x 600.
    EXPECT_EQ(preview.view->minimumSize(), QSize(800, 600));
    const float end = preview.clipList->clips[0]->GetLastTime();
    EXPECT_NEAR(end, 0.3f, 1e-5);

    const float scales[] = {480, 240, 120, 60, 30, 15};
    for (int level = 1; level <= 6; ++level) {
        preview.zoomSlider->setValue(level);
        EXPECT_FLOAT_EQ(preview.pixelsPerSecond, scales[level - 1]);
    }
    // The current time sits in the middle, never left of 0.
    preview.timeline->resize(100, 150);
    preview.clipList->currentTime = end;
    preview.zoomSlider->setValue(1);
    EXPECT_FLOAT_EQ(preview.timeline->leftTime, end - 100.0f / 480.0f * 0.5f);
    preview.zoomSlider->setValue(4);
    EXPECT_FLOAT_EQ(preview.timeline->leftTime, 0.0f);

    // Repeat off: the end stops playback on the start frame.
    preview.OnForwardFrame();
    preview.playAction->trigger();
    EXPECT_TRUE(preview.clipList->playing);
    EXPECT_TRUE(preview.timer->isActive());
    for (int i = 0; i < 9; ++i) preview.OnTimer();
    EXPECT_NEAR(preview.clipList->currentTime, end, 1e-5);
    EXPECT_EQ(preview.timeLabel->text(), "0 : 0 : 0.30 / 0 : 0 : 0.30");
    preview.OnTimer();
    EXPECT_FALSE(preview.clipList->playing);
    EXPECT_FALSE(preview.timer->isActive());
    EXPECT_FLOAT_EQ(preview.clipList->currentTime, 0.0f);
    // Repeat on: the start frame follows the end frame and playback goes on.
    preview.repeatAction->trigger();
    EXPECT_TRUE(preview.clipList->repeat);
    preview.playAction->trigger();
    preview.OnBackwardFrame();
    EXPECT_FLOAT_EQ(preview.clipList->currentTime, end);
    preview.OnTimer();
    EXPECT_FLOAT_EQ(preview.clipList->currentTime, 0.0f);
    EXPECT_TRUE(preview.clipList->playing);
    preview.playAction->trigger();
    EXPECT_FALSE(preview.timer->isActive());
}

// The timeline: snapping to the frame rate, the ruler and pointer hits, the
// clip rows, the right-button menus and the scroll position.
TEST_F(VideoDialogs, PreviewTimelineMouse)
{
    DialogPreviewWindow preview(&host);
    HandOver(preview, Record(31));
    VideoTimeLine& line = *preview.timeline;
    line.resize(400, 150);
    preview.zoomSlider->setValue(4); // 60 px/s
    line.leftTime = 0.0f;

    struct Snap {
        float time;
        float snapped;
    };
    const Snap snaps[] = {{0.06f, 2.0f / 30.0f}, {0.04f, 1.0f / 30.0f}, {-0.3f, 0.0f}};
    for (const Snap& s : snaps) {
        SCOPED_TRACE(s.time);
        line.SetCurrentTimeSnapped(s.time);
        EXPECT_NEAR(preview.clipList->currentTime, s.snapped, 1e-6);
    }

    // Split at 0.5 s: two rows, the second clip from 0.5 s to 1 s.
    line.SetCurrentTimeSnapped(0.5f);
    preview.splitMenuAction->trigger();
    ASSERT_EQ(preview.clipList->clips.size(), 2u);
    int index = -1;
    EXPECT_EQ(line.HitTest(10, 10, &index), 1);
    EXPECT_EQ(line.HitTest(10, 30, &index), 3);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(line.HitTest(45, 50, &index), 3);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(line.HitTest(20, 50, &index), 0);
    EXPECT_EQ(line.HitTest(10, 70, &index), 0);

    // A right press on the second row selects it and its release opens
    // "Delete"; on an empty row nothing opens and nothing stays selected.
    QTest::mousePress(&line, Qt::RightButton, Qt::NoModifier, QPoint(45, 50));
    EXPECT_TRUE(preview.clipList->clips[1]->selected);
    EXPECT_FALSE(preview.clipList->clips[0]->selected);
    QTest::mouseRelease(&line, Qt::RightButton, Qt::NoModifier, QPoint(45, 50));
    EXPECT_TRUE(preview.deleteMenu->isVisible());
    preview.deleteMenu->hide();
    QTest::mousePress(&line, Qt::RightButton, Qt::NoModifier, QPoint(20, 50));
    QTest::mouseRelease(&line, Qt::RightButton, Qt::NoModifier, QPoint(20, 50));
    EXPECT_FALSE(preview.deleteMenu->isVisible());
    EXPECT_FALSE(preview.splitMenu->isVisible());
    EXPECT_FALSE(preview.clipList->clips[0]->selected || preview.clipList->clips[1]->selected);
    // On the ruler: "Split", and the time follows the press.
    QTest::mousePress(&line, Qt::RightButton, Qt::NoModifier, QPoint(12, 10));
    EXPECT_NEAR(preview.clipList->currentTime, 0.2f, 1e-5);
    QTest::mouseRelease(&line, Qt::RightButton, Qt::NoModifier, QPoint(12, 10));
    EXPECT_TRUE(preview.splitMenu->isVisible());
    preview.splitMenu->hide();
    // A left drag on the ruler moves the time; the release ends the drag.
    QTest::mousePress(&line, Qt::LeftButton, Qt::NoModifier, QPoint(6, 5));
    QMouseEvent move(QEvent::MouseMove, QPointF(30, 5), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&line, &move);
    EXPECT_NEAR(preview.clipList->currentTime, 0.5f, 1e-5);
    QTest::mouseRelease(&line, Qt::LeftButton, Qt::NoModifier, QPoint(30, 5));
    EXPECT_EQ(line.dragMode, 0);

    // The delete menu removes the selected clip; the host then refers to
    // the first clip left.
    QTest::mousePress(&line, Qt::LeftButton, Qt::NoModifier, QPoint(10, 30));
    QTest::mouseRelease(&line, Qt::LeftButton, Qt::NoModifier, QPoint(10, 30));
    VideoObject* second = preview.clipList->clips[1];
    preview.deleteMenuAction->trigger();
    ASSERT_EQ(preview.clipList->clips.size(), 1u);
    EXPECT_EQ(host.clip, second);

    // A recording longer than the widget scrolls: the position is the left
    // edge's pixel plus two.
    line.resize(30, 150);
    line.leftTime = 0.25f;
    line.UpdateScrollRange();
    EXPECT_EQ(line.ScrollBar()->maximum(), int(std::floor(60.0f * 1.0f + 0.5f) - 30 + 20 + 2));
    EXPECT_EQ(line.ScrollBar()->value(), 15 + 2);
}

// Saving: a cancelled dialog keeps everything; a name without suffix gets
// ".avi"; a file that cannot be written is reported and keeps the window and
// its clips; a written file closes the editor without bringing the capture
// dialog back.
TEST_F(VideoDialogs, PreviewSave)
{
    DialogPreviewWindow preview(&host);
    PreviewCountingWriter writer;
    preview.SetVideoFileWriter(&writer);
    HandOver(preview, Record(4));
    QString answer;
    auto previousFile = FileDialog::SetPresenter([&](FileDialog::Request& request) {
        EXPECT_EQ(request.mode, FileDialog::Mode::SaveFile);
        EXPECT_EQ(request.filter, "Audio Video Interleave Video File (*.avi)");
        return answer;
    });
    QStringList messages;
    auto previousBox =
        DialogMessageBox::SetPresenter([&](DialogMessageBox& box) { messages << box.GetText(); });

    preview.saveAction->trigger();
    EXPECT_TRUE(preview.isVisible());
    ASSERT_NE(preview.clipList, nullptr);
    EXPECT_EQ(writer.opened, QString());

    answer = folder + "out";
    writer.failFrom = 2;
    preview.saveAction->trigger();
    EXPECT_EQ(writer.opened, folder + "out.avi");
    EXPECT_EQ(messages, QStringList{"The video file could not be written."});
    EXPECT_TRUE(preview.isVisible());
    ASSERT_NE(preview.clipList, nullptr);
    EXPECT_EQ(preview.clipList->clips.size(), 1u);
    EXPECT_EQ(preview.clipList->clips[0]->FrameCount(), 4);

    writer.failFrom = -1;
    writer.written = 0;
    answer = folder + "out.avi";
    preview.saveAction->trigger();
    EXPECT_EQ(writer.written, 4);
    EXPECT_EQ(writer.size, QSize(40, 30));
    EXPECT_EQ(messages.size(), 1);
    EXPECT_FALSE(preview.isVisible());
    EXPECT_EQ(preview.clipList, nullptr);
    EXPECT_EQ(host.clip, nullptr);
    EXPECT_EQ(host.reopened, 0);

    FileDialog::SetPresenter(previousFile);
    DialogMessageBox::SetPresenter(previousBox);
}

// The delete button and the title bar's close drop the recording and bring
// the capture dialog back.
TEST_F(VideoDialogs, PreviewCloseBringsTheCaptureBack)
{
    DialogPreviewWindow preview(&host);
    HandOver(preview, Record(2));
    preview.deleteAction->trigger();
    EXPECT_EQ(preview.clipList, nullptr);
    EXPECT_EQ(host.clip, nullptr);
    EXPECT_EQ(host.reopened, 1);
    HandOver(preview, Record(2));
    preview.close();
    EXPECT_EQ(preview.clipList, nullptr);
    EXPECT_EQ(host.reopened, 2);
    // Nothing to close: nothing happens.
    preview.OnDeleteVideoEditor();
    EXPECT_EQ(host.reopened, 2);
}
