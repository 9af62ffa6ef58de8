// Recorded clips with generated pictures in place of the 3D view: frame
// files and stamps, the turntable's turn, lookups by time, the preview
// list's split, delete, merge and range, and the AVI file read back with
// OpenCV.
#include "app/video/FrameSource.h"
#include "app/video/VideoFileWriter.h"
#include "app/video/VideoObject.h"
#include "core/Utility.h"
#include "document/Library.h"
#include "scene/Camera.h"
#include "scene/Transformer3D.h"
#include "support/DocumentFixture.h"
#include "support/FileSizeLimit.h"
#include "support/TestSeams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Sartorine;

namespace {

// Pictures of a fixed size whose colour changes from frame to frame, or one
// colour throughout.
class GeneratedFrames : public FrameSource {
public:
    explicit GeneratedFrames(QSize size, QColor fixed = QColor()) : size(size), fixed(fixed) {}
    QImage NextFrame() override
    {
        QImage frame(size, QImage::Format_ARGB32);
        frame.fill(fixed.isValid() ? fixed : QColor::fromHsv((count * 37) % 360, 200, 220));
        if (!fixed.isValid())
            for (int y = 0; y < size.height() / 2; ++y)
                for (int x = 0; x < size.width() / 2; ++x) frame.setPixel(x, y, qRgb(20, 20, 20));
        ++count;
        return frame;
    }
    QSize size;
    QColor fixed;
    int count = 0;
};

class CountingOwner : public VideoClipListOwner {
public:
    QBrush GetFrameBrush() override { return QBrush(Qt::red); }
    void ShowFrameBrush(const QBrush&) override { ++shown; }
    void OnClipListChanged() override { ++changed; }
    int shown = 0;
    int changed = 0;
};

// A clip of stamps without files.
VideoObject* Stamped(std::initializer_list<float> times)
{
    auto* clip = new VideoObject(QStringLiteral("/nowhere/tmpVidoe.avi"));
    for (float t : times) {
        clip->framePaths << QStringLiteral("/nowhere/%1.png").arg(double(t));
        clip->frameTimes.push_back(t);
    }
    return clip;
}

class VideoClips : public VstTest::Document {
protected:
    void SetUp() override
    {
        VstTest::Document::SetUp();
        folder = VstTest::MakeScratchFolder() + QStringLiteral("/clip/");
        QDir().mkpath(folder);
    }
    void TearDown() override
    {
        QDir(folder).removeRecursively();
        VstTest::Document::TearDown();
    }
    // Frames captured at a 30th of a second each.
    std::unique_ptr<VideoObject> Record(int frames, QSize size, QColor fixed = QColor())
    {
        auto clip = std::make_unique<VideoObject>(folder + QStringLiteral("tmpVidoe.avi"));
        GeneratedFrames source(size, fixed);
        for (int i = 0; i < frames; ++i) clip->CaptureFrame(1.0f / 30.0f, source, false);
        return clip;
    }
    QString folder;
};

struct ReadBack {
    int frames = 0;
    int width = 0;
    int height = 0;
    cv::Vec3b centre;
};

ReadBack ReadAvi(const QString& path)
{
    ReadBack out;
    cv::VideoCapture video(path.toStdString());
    cv::Mat frame;
    while (video.read(frame)) {
        if (out.frames == 0) {
            out.width = frame.cols;
            out.height = frame.rows;
            out.centre = frame.at<cv::Vec3b>(frame.rows * 3 / 4, frame.cols * 3 / 4);
        }
        ++out.frames;
    }
    return out;
}

} // namespace

// The frames are files named by their stamps in the clip's folder, the
// stamps a 30th of a second apart from 0; the pictures are what the source
// gave.
TEST_F(VideoClips, FramesAreFilesNamedByTheirStamps)
{
    const auto clip = Record(3, QSize(32, 24));
    ASSERT_EQ(clip->FrameCount(), 3);
    EXPECT_EQ(clip->GetFramePaths()[0], folder + "tmpImage0.png");
    EXPECT_EQ(clip->GetFramePaths()[1], folder + "tmpImage0.0333333.png");
    EXPECT_FLOAT_EQ(clip->GetFrameTimes()[2], 2.0f / 30.0f);
    EXPECT_FLOAT_EQ(clip->GetLastTime(), 2.0f / 30.0f);
    const QImage first = clip->GetImageAtTime(0.0f);
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.size(), QSize(32, 24));
    EXPECT_TRUE(first.hasAlphaChannel());
    EXPECT_TRUE(clip->GetImageAtTime(0.5f).isNull());
    EXPECT_FLOAT_EQ(VideoObject().GetLastTime(), 0.0f);
}

// A turntable of 2 s turns the camera 6 degrees a frame, clockwise the
// other way round, the first frame already turned; the single-precision
// stamps stay below 2 s for 61 frames.
TEST_F(VideoClips, ATurntableTurnsTheCameraOnceOverItsDuration)
{
    // The scene's camera, hung where the store keeps it.
    Transformer3D scene;
    Camera sceneCamera;
    sceneCamera.SetEyePosition(Vector3(0.0f, 1.0f, 3.0f));
    scene.AddChild(&sceneCamera);
    gLibrary.root.AddChild(&scene);
    struct Unhang {
        Transformer3D& node;
        ~Unhang() { node.DetachFromParent(); }
    } unhang{scene};
    Camera* camera = gLibrary.GetCamera();
    ASSERT_EQ(camera, &sceneCamera);
    const auto yaw = [&] {
        const Vector3 d = camera->ViewToWorldDirection(Vector3(0.0f, 0.0f, -1.0f));
        return std::atan2(d.x, d.z) * 180.0 / M_PI;
    };
    const auto turn = [](double from, double to) {
        return std::remainder(to - from, 360.0);
    };
    for (bool clockwise : {true, false}) {
        VideoObject clip(folder + "tmpVidoe.avi", 2.0f, clockwise);
        GeneratedFrames source(QSize(8, 8));
        const double before = yaw();
        clip.CaptureFrame(1.0f / 30.0f, source, true);
        EXPECT_NEAR(std::fabs(turn(before, yaw())), 6.0, 1e-3);
        if (clockwise) EXPECT_LT(turn(before, yaw()), 0.0);
        if (!clockwise) EXPECT_GT(turn(before, yaw()), 0.0);
        // The main window's test of a running turntable.
        while (clip.duration > clip.currentTime) clip.CaptureFrame(1.0f / 30.0f, source, true);
        EXPECT_EQ(clip.FrameCount(), 61);
        EXPECT_NEAR(std::fabs(turn(before, yaw())), 6.0, 0.05); // 61 x 6 degrees
    }
}

// Lookups by time take the first frame within 0.00001 s.
TEST_F(VideoClips, FramesAreFoundWithinATolerance)
{
    const std::unique_ptr<VideoObject> clip(Stamped({0.5f, 1.000009f, 1.00002f, 2.0f}));
    const struct {
        float time;
        int index;
    } cases[] = {{1.0f, 1}, {1.000015f, 1}, {1.00002f, 2}, {0.5f, 0}, {2.0f, 3}, {1.5f, -1}};
    for (const auto& c : cases) EXPECT_EQ(clip->FindFrameAtTime(c.time), c.index) << c.time;
    const std::unique_ptr<VideoObject> far(Stamped({1.00002f}));
    EXPECT_EQ(far->FindFrameAtTime(1.0f), -1);
}

// Split keeps the found frame in both pieces and puts the new piece last;
// delete takes the first selected clip; the range follows the first and
// last clip; merge joins the frames in list order into a clip of its own.
TEST_F(VideoClips, TheListSplitsDeletesMergesAndKeepsItsRange)
{
    CountingOwner owner;
    VideoObjectList list(&owner);
    list.UpdateTimeRange();
    EXPECT_FLOAT_EQ(list.endTime, 0.0f);
    EXPECT_EQ(list.MergeClips(), nullptr);
    list.AddClip(Stamped({0.0f, 0.1f, 0.2f, 0.3f}));
    list.AddClip(Stamped({1.0f, 1.1f}));
    list.UpdateTimeRange();
    EXPECT_FLOAT_EQ(list.startTime, 0.0f);
    EXPECT_FLOAT_EQ(list.endTime, 1.1f);

    const auto times = [&](int clip) {
        return list.GetClip(clip) ? list.GetClip(clip)->GetFrameTimes() : std::vector<float>{};
    };
    list.SetCurrentTime(0.2f);
    EXPECT_EQ(owner.shown, 1);
    list.SplitAtCurrentTime();
    ASSERT_EQ(list.GetClips().size(), 3u);
    EXPECT_EQ(times(0), (std::vector<float>{0.0f, 0.1f, 0.2f}));
    EXPECT_EQ(times(1), (std::vector<float>{1.0f, 1.1f}));
    EXPECT_EQ(times(2), (std::vector<float>{0.2f, 0.3f}));
    EXPECT_EQ(list.GetClip(2)->path, list.GetClip(0)->path);
    EXPECT_FALSE(list.GetClip(2)->capturing);
    EXPECT_FLOAT_EQ(list.endTime, 0.3f); // from the piece now last
    // At a clip's first and last frame; at no frame nothing changes.
    list.currentTime = 1.0f;
    list.SplitAtCurrentTime();
    EXPECT_EQ(times(1), (std::vector<float>{1.0f}));
    EXPECT_EQ(times(3), (std::vector<float>{1.0f, 1.1f}));
    list.currentTime = 0.3f;
    list.SplitAtCurrentTime();
    EXPECT_EQ(times(2), (std::vector<float>{0.2f, 0.3f}));
    EXPECT_EQ(times(4), (std::vector<float>{0.3f}));
    list.currentTime = 5.0f;
    list.SplitAtCurrentTime();
    EXPECT_EQ(list.GetClips().size(), 5u);
    EXPECT_EQ(list.GetClip(5), nullptr);
    EXPECT_EQ(list.GetClip(-1), nullptr);

    list.DeleteSelectedClip(); // none selected
    EXPECT_EQ(list.GetClips().size(), 5u);
    EXPECT_EQ(owner.changed, 0);
    list.GetClip(1)->selected = true;
    list.GetClip(3)->selected = true;
    list.DeleteSelectedClip();
    ASSERT_EQ(list.GetClips().size(), 4u);
    EXPECT_EQ(times(1), (std::vector<float>{0.2f, 0.3f}));
    EXPECT_TRUE(list.GetClip(2)->selected);
    EXPECT_EQ(owner.changed, 1);
    list.DeselectAll();
    EXPECT_FALSE(list.GetClip(2)->selected);

    const std::unique_ptr<VideoObject> merged(list.MergeClips());
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->GetFrameTimes(),
              (std::vector<float>{0.0f, 0.1f, 0.2f, 0.2f, 0.3f, 1.0f, 1.1f, 0.3f}));
    EXPECT_EQ(merged->GetFramePaths().size(), 8);
    EXPECT_TRUE(merged->path.isEmpty());
    EXPECT_EQ(list.GetClips().size(), 4u); // the list keeps its clips

    list.Clear();
    EXPECT_TRUE(list.GetClips().empty());
    EXPECT_EQ(owner.changed, 2);
    EXPECT_FLOAT_EQ(list.endTime, 0.3f);
    list.UpdateTimeRange();
    EXPECT_FLOAT_EQ(list.endTime, 0.3f);
}

// The AVI file plays back with the clip's frames at the scaled size (odd
// ones too) in their colours; an unreadable frame is skipped; an empty clip
// writes nothing; a file that cannot be written is reported and not left.
TEST_F(VideoClips, TheAviFileReadsBackWithItsFramesSizeAndColours)
{
    const auto clip = Record(12, QSize(480, 640));
    const QString avi = folder + "out.avi";
    ASSERT_TRUE(clip->WriteAvi(avi, 0.33f));
    ReadBack back = ReadAvi(avi);
    EXPECT_EQ(back.frames, 12);
    EXPECT_EQ(back.width, 158);
    EXPECT_EQ(back.height, 211);

    const auto red = Record(2, QSize(64, 48), QColor(255, 0, 0));
    ASSERT_TRUE(red->WriteAvi(avi, 1.0f));
    back = ReadAvi(avi);
    EXPECT_EQ(back.frames, 2);
    EXPECT_GT(back.centre[2], 200); // OpenCV's pictures are blue, green, red
    EXPECT_LT(back.centre[0], 60);

    QFile::remove(clip->GetFramePaths()[3]);
    ASSERT_TRUE(clip->WriteAvi(avi, 0.5f));
    EXPECT_EQ(ReadAvi(avi).frames, 11);

    QFile::remove(avi);
    VideoObject empty(folder + "tmpVidoe.avi");
    EXPECT_TRUE(empty.WriteAvi(avi, 1.0f));
    EXPECT_FALSE(QFileInfo::exists(avi));

    const QString unwritable = folder + "missing/folder/out.avi";
    EXPECT_FALSE(red->WriteAvi(unwritable, 1.0f));
    EXPECT_FALSE(QFileInfo::exists(unwritable));
}

// Writes that fail once the file exists: a full disk stops the real writer
// half way (it does not say so itself; the file read back shows it), and a
// writer fails at its second frame. Each reports the failure and leaves no
// half-written file behind.
TEST_F(VideoClips, AWriteThatFailsHalfWayLeavesNoFile)
{
    const auto clip = Record(12, QSize(480, 640));
    const QString avi = folder + "full.avi";
    {
        VstTest::FileSizeLimit full(8000);
        ASSERT_TRUE(full.Active());
        EXPECT_FALSE(clip->WriteAvi(avi, 0.5f));
    }
    EXPECT_FALSE(QFileInfo::exists(avi));
    ASSERT_TRUE(clip->WriteAvi(avi, 0.5f)) << "the same clip fits without the limit";
    ASSERT_GT(QFileInfo(avi).size(), 8000);
    EXPECT_EQ(ReadAvi(avi).frames, 12);

    class FailsAtTheSecondFrame : public VideoFileWriter {
    public:
        bool Open(const QString& target, double, const QSize&) override
        {
            file.setFileName(target);
            return file.open(QIODevice::WriteOnly) && file.write("RIFF") == 4 && file.flush();
        }
        bool Write(const QImage&) override
        {
            existed = existed || QFileInfo::exists(file.fileName());
            return ++frames < 2 && file.write("frame") == 5;
        }
        bool Close() override
        {
            file.close();
            return true;
        }
        QFile file;
        int frames = 0;
        bool existed = false;
    } failing;
    EXPECT_FALSE(clip->WriteAvi(avi, 0.5f, &failing));
    EXPECT_TRUE(failing.existed);
    EXPECT_EQ(failing.frames, 2);
    EXPECT_FALSE(QFileInfo::exists(avi));
}
