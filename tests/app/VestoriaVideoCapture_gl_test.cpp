// The main window's video capture on the real 3D widget under Xvfb, with the
// generated avatar: the turntable command opens the capture dialog over a
// floating 3D window, a one-second turntable ends by itself on the view's
// ticks, the preview holds its frames and the save writes an AVI file that
// OpenCV reads back frame for frame.
#include "SaveFixture.h"
#include "app/mainwindow/VestoriaVideoCapture.h"
#include "app/video/DialogPreviewWindow.h"
#include "app/video/DialogVideoCapture.h"
#include "app/video/FrameSource.h"
#include "app/video/VideoObject.h"
#include "app/widgets/STMainDockWidget.h"
#include "scene/Camera.h"
#include "scene/SimulationProperties.h"
#include "support/MannequinFiles.h"
#include "scene/Transformer3D.h"
#include "view/QtView3D.h"
#include "view/View3DWidget.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QImage>
#include <QOpenGLContext>
#include <QTest>

#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <set>

using namespace Sartorine;

namespace {

class VideoCaptureWindow : public Vestoria {
public:
    using Vestoria::Vestoria;
    View2DBase* GetView2D() override { return &recording2D; }
    VstTest::RecordingView2D recording2D;
};

class VideoCaptureGL : public VstTest::SaveDocument<VideoCaptureWindow> {
protected:
    void SetUp() override
    {
        if (QOpenGLContext* current = QOpenGLContext::currentContext()) current->doneCurrent();
        SaveDocument::SetUp();
        window->resize(1000, 700);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QtView3D* scene = window->view3D->Scene();
        ASSERT_TRUE(scene);
        QTRY_VERIFY(scene->paintedFrames > 0);
        // The ticks as the start-up starts them, without its project; the
        // store finds the scene's camera through its root, as after it.
        if (!scene->root->parent) gLibrary.root.AddChild(scene->root);
        keptFirstTick = gLibrary.firstTick;
        gLibrary.firstTick = false;
        scene->CreateTimer();
    }
    void TearDown() override
    {
        SaveDocument::TearDown();
        gLibrary.firstTick = keptFirstTick;
    }
    bool keptFirstTick = true;
};

} // namespace

TEST_F(VideoCaptureGL, ATurntableRecordsPlaysBackAndSavesAsAnAviFile)
{
    const QString avt =
        VstTest::MannequinFile(QStringLiteral("Model/Avatar/AVT/woman_west_V0_2_7.avt"));
    ASSERT_TRUE(QFile::exists(avt)) << avt.toStdString();
    ASSERT_TRUE(window->OpenFilePath(avt));
    // The camera turned by the recording is the scene's, at rest.
    Camera* camera = window->view3D->Scene()->camera;
    ASSERT_EQ(gLibrary.GetCamera(), camera);
    QTRY_VERIFY_WITH_TIMEOUT(!camera->IsInTransition(), 10000);
    ASSERT_TRUE(window->videoCapture);
    DialogVideoCapture* dialog = window->videoCapture->Dialog();
    DialogPreviewWindow* preview = window->videoCapture->Preview();
    ASSERT_TRUE(dialog && preview);

    auto* command = window->findChild<QAction*>(QStringLiteral("actionTurntable_Video_Capture"));
    ASSERT_NE(command, nullptr);
    command->trigger();
    EXPECT_TRUE(messages.Shown().empty());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), "Turntable Video Capture");
    EXPECT_TRUE(window->dockWidget3D->isFloating());
    dialog->avatarSizeWindowComboBox->setCurrentIndex(5);
    EXPECT_EQ(window->dockWidget3D->geometry().size(), QSize(480, 640));
    dialog->durationSpinBox->setValue(1.0);
    dialog->startAction->trigger();
    ASSERT_NE(window->videoCapture->CurrentVideoObject(), nullptr);

    // The ticks take the frames and end the recording by themselves.
    QTRY_VERIFY_WITH_TIMEOUT(preview->isVisible(), 30000);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(window->dockWidget3D->isFloating());
    ASSERT_TRUE(preview->clipList);
    ASSERT_EQ(preview->clipList->clips.size(), 1u);
    VideoObject* clip = preview->clipList->clips[0];
    EXPECT_EQ(window->videoCapture->CurrentVideoObject(), clip);
    EXPECT_FALSE(window->videoCapture->OwnsVideoObject());
    // A 30th of a second a frame, in single precision: 31 below one second.
    EXPECT_EQ(clip->FrameCount(), 31);
    const QImage first(clip->GetFramePaths().front());
    ASSERT_FALSE(first.isNull());
    // The chosen size, whatever the dock's bars leave of it to the view.
    EXPECT_EQ(first.size(), QSize(480, 640));
    std::set<QRgb> colours;
    for (int y = 0; y < first.height(); y += 7)
        for (int x = 0; x < first.width(); x += 7) colours.insert(first.pixel(x, y) | 0xff000000u);
    EXPECT_GE(colours.size(), 2u) << "the first frame is not one flat colour";
    // A quarter turn on, the camera looks from the side.
    EXPECT_NE(QImage(clip->GetFramePaths()[7]), first);

    const int frames = clip->FrameCount();
    const QString file = folder + QStringLiteral("/turn.avi");
    dialogs.Choose(file);
    preview->saveAction->trigger();
    for (const auto& shown : messages.Shown()) ADD_FAILURE() << shown.text.toStdString();
    EXPECT_FALSE(preview->isVisible());
    EXPECT_FALSE(preview->clipList);
    EXPECT_EQ(window->videoCapture->CurrentVideoObject(), nullptr);
    EXPECT_FALSE(dialog->isVisible()) << "a save does not bring the capture dialog back";

    cv::VideoCapture video(file.toStdString());
    ASSERT_TRUE(video.isOpened());
    int read = 0;
    cv::Mat frame;
    while (video.read(frame)) {
        EXPECT_EQ(frame.cols, 480);
        EXPECT_EQ(frame.rows, 640);
        ++read;
    }
    EXPECT_EQ(read, frames);
}

namespace {

class WindowCaptureFrames : public FrameSource {
public:
    QImage NextFrame() override
    {
        QImage frame(64, 48, QImage::Format_ARGB32);
        frame.fill(QColor::fromHsv((count++ * 53) % 360, 180, 200));
        return frame;
    }
    int count = 0;
};

} // namespace

// Without a clip the main frame's operations do nothing; a free-view
// recording stops by the stop action and the next tick hands it over; from
// then on the list owns the clips and the window only refers to the first
// one left, through deletes and the close that brings the capture back.
TEST_F(VideoCaptureGL, TheWindowsClipIsOnlyAReferenceOnceThePreviewHoldsIt)
{
    window->view3D->Scene()->SetTimerRunning(false);
    VestoriaVideoCapture& capture = *window->videoCapture;
    WindowCaptureFrames source;
    capture.SetFrameSource(&source);
    DialogVideoCapture* dialog = capture.Dialog();
    DialogPreviewWindow* preview = capture.Preview();
    const float step = gLibrary.SimulationSettings().timeStep;

    window->SetCapturingVideo(true);
    window->StopVideoCapture();
    window->CaptureVideoFrame(step);
    EXPECT_FALSE(window->IsCapturingVideo());
    EXPECT_FALSE(window->IsVideoCaptureOpen());
    EXPECT_EQ(source.count, 0);

    window->findChild<QAction*>(QStringLiteral("actionFree_View_Video_Capture"))->trigger();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), "Free-View Video Capture");
    dialog->startAction->trigger();
    ASSERT_NE(capture.CurrentVideoObject(), nullptr);
    EXPECT_TRUE(capture.OwnsVideoObject());
    EXPECT_TRUE(window->IsCapturingVideo());
    for (int i = 0; i < 4; ++i) window->CaptureVideoFrame(step);
    VideoObject* clip = capture.CurrentVideoObject();
    EXPECT_EQ(clip->FrameCount(), 4);
    dialog->stopAction->trigger();
    EXPECT_FALSE(window->IsCapturingVideo());
    EXPECT_TRUE(window->IsVideoCaptureOpen());
    // The next tick's steps.
    window->SetCapturingVideo(false);
    window->FinishVideoCapture();
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_TRUE(preview->isVisible());
    ASSERT_TRUE(preview->clipList);
    EXPECT_EQ(preview->clipList->GetClip(0), clip);
    EXPECT_EQ(capture.CurrentVideoObject(), clip);
    EXPECT_FALSE(capture.OwnsVideoObject());
    EXPECT_FALSE(window->IsCapturingVideo());

    // Split at the third frame, delete the first piece: the window refers
    // to the piece left.
    preview->clipList->SetCurrentTime(clip->GetFrameTimes()[2]);
    preview->OnSplitAnimation();
    ASSERT_EQ(preview->clipList->clips.size(), 2u);
    VideoObject* piece = preview->clipList->clips[1];
    clip->selected = true;
    preview->OnDeleteAnimation();
    EXPECT_EQ(capture.CurrentVideoObject(), piece);
    EXPECT_EQ(piece->FrameCount(), 2);
    // Dropping the window's reference leaves the list's clip alone.
    window->DeleteVideoRecorder();
    EXPECT_EQ(capture.CurrentVideoObject(), nullptr);
    EXPECT_EQ(preview->clipList->GetClip(0)->FrameCount(), 2);

    // Closing the preview drops the clips and opens the capture again in
    // its mode; closing that deletes nothing more.
    preview->close();
    EXPECT_FALSE(preview->clipList);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), "Free-View Video Capture");
    dialog->close();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(window->dockWidget3D->isFloating());
    EXPECT_EQ(capture.CurrentVideoObject(), nullptr);
    capture.SetFrameSource(nullptr);
}
