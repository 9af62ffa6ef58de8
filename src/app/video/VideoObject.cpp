/*
 * Records the 3D view as picture files and edits the resulting clips before they are written as an
 * AVI. CaptureFrame saves one PNG per call and notes its path and time in two parallel lists, so
 * an index found by time in one list also picks the file in the other. The clip list owns its
 * clips and splits, deletes or merges them by moving paths and times about, without touching
 * pixels. WriteAvi reads the pictures back from disk.
 */
#include "app/video/VideoObject.h"

#include "app/video/FrameSource.h"
#include "app/video/VideoFileWriter.h"
#include "core/Utility.h"
#include "document/Library.h"
#include "scene/Camera.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <memory>

namespace Sartorine {

namespace {
// PNG at a low compression level: one file a tick while recording.
constexpr int kFramePngQuality = 80;
} // namespace

VideoObject::VideoObject() { Reset(); }

VideoObject::VideoObject(const QString& path) : path(path) { Reset(); }

VideoObject::VideoObject(const QString& path, float duration, bool clockwise) : path(path)
{
    // Must run before the two assignments, since it sets duration to 0 and clockwise to true.
    Reset();
    this->duration = duration;
    this->clockwise = clockwise;
}

// Takes only the path from the source, which may be null; frames, times, duration and direction
// start afresh.
VideoObject::VideoObject(const VideoObject* source) : path(source ? source->path : QString())
{
    Reset();
}

void VideoObject::Reset()
{
    capturing = false;
    currentTime = 0.0f;
    clockwise = true;
    duration = 0.0f;
    selected = false;
    framePaths.clear();
    frameTimes.clear();
}

void VideoObject::CaptureFrame(float step, FrameSource& source, bool turntable)
{
    const QString file = GetDirectoryPath(path) + QStringLiteral("/tmpImage") +
                         QString::number(double(currentTime), 'g', 6) + QStringLiteral(".png");
    // Assumes 30 calls a second: a duration of 3 makes 90 steps of 4 degrees each. The camera
    // turns before the picture is taken, so the first frame is already one step round.
    if (turntable && duration > 0.0f) {
        float angle = 360.0f / (duration * 30.0f);
        if (clockwise) angle = -angle;
        if (Camera* camera = gLibrary.GetCamera())
            camera->RotateAroundPoint(angle * 3.1415927f / 180.0f, Vector3(0.0f, 0.0f, 0.0f),
                                      Vector3(0.0f, 1.0f, 0.0f));
    }
    // A frame that cannot be saved reads as nothing later and is skipped.
    source.NextFrame().save(file, "PNG", kFramePngQuality);
    framePaths.push_back(file);
    frameTimes.push_back(currentTime);
    // Advanced last, so the first frame after a reset is stamped 0.
    currentTime += step;
}

// A clip without frames counts as success and makes no file. A writer passed in stays the
// caller's; the default one lives until the return.
bool VideoObject::WriteAvi(const QString& fileName, float scale, VideoFileWriter* writer) const
{
    if (framePaths.isEmpty()) return true;
    // The first picture that reads gives the size.
    QImage first;
    for (int i = 0; first.isNull() && i < framePaths.size(); ++i) first = QImage(framePaths[i]);
    if (first.isNull()) return false;
    // Fractions are cut off: a width of 641 at scale 0.5 gives 320. A scale that brings either
    // side to 0 fails below.
    const QSize size(int(float(first.width()) * scale), int(float(first.height()) * scale));
    if (size.isEmpty()) return false;
    std::unique_ptr<VideoFileWriter> own;
    if (!writer) {
        own = MakeDefaultVideoFileWriter();
        writer = own.get();
    }
    bool written = writer->Open(fileName, 30.0, size);
    for (int i = 0; written && i < framePaths.size(); ++i) {
        QImage frame(framePaths[i]);
        if (frame.isNull()) continue;
        if (frame.size() != size)
            frame = frame.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        written = writer->Write(frame);
    }
    // Close comes first in the expression so that it runs even after a failed Open or Write.
    written = writer->Close() && written;
    // A half-written file plays as a broken one.
    if (!written) QFile::remove(fileName);
    return written;
}

// Times are sums of float steps, hence the small tolerance. The first match wins; -1 means none.
int VideoObject::FindFrameAtTime(float time) const
{
    for (size_t i = 0; i < frameTimes.size(); ++i)
        if (time - 0.00001f <= frameTimes[i] && frameTimes[i] <= time + 0.00001f) return int(i);
    return -1;
}

QImage VideoObject::GetImageAtTime(float time) const
{
    const int index = FindFrameAtTime(time);
    return index < 0 ? QImage() : QImage(framePaths[index]);
}

VideoObjectList::VideoObjectList(VideoClipListOwner* owner) : owner(owner) {}

VideoObjectList::~VideoObjectList()
{
    for (VideoObject* clip : clips) delete clip;
}

void VideoObjectList::AddClip(VideoObject* clip)
{
    if (clip) clips.push_back(clip);
}

VideoObject* VideoObjectList::GetClip(int index) const
{
    return index >= 0 && index < int(clips.size()) ? clips[size_t(index)] : nullptr;
}

void VideoObjectList::DeselectAll()
{
    for (VideoObject* clip : clips) clip->selected = false;
}

void VideoObjectList::UpdateTimeRange()
{
    // An empty list keeps its previous range. Otherwise the range relies on list order, from the
    // first clip's start to the last clip's end.
    if (clips.empty()) return;
    const VideoObject* first = clips.front();
    startTime = first->frameTimes.empty() ? 0.0f : first->frameTimes.front();
    endTime = clips.back()->GetLastTime();
}

void VideoObjectList::SetCurrentTime(float time)
{
    currentTime = time;
    if (owner) owner->ShowFrameBrush(owner->GetFrameBrush());
}

void VideoObjectList::SplitAtCurrentTime()
{
    for (VideoObject* clip : clips) {
        const int k = clip->FindFrameAtTime(currentTime);
        if (k < 0) continue;
        auto* piece = new VideoObject(clip);
        piece->framePaths = clip->framePaths.mid(k);
        piece->frameTimes.assign(clip->frameTimes.begin() + k, clip->frameTimes.end());
        // Frame k stays in both parts: splitting frames 0 to 9 at 4 leaves 0 to 4 here and gives 4
        // to 9 to the new piece.
        clip->framePaths.erase(clip->framePaths.begin() + k + 1, clip->framePaths.end());
        clip->frameTimes.erase(clip->frameTimes.begin() + k + 1, clip->frameTimes.end());
        clips.push_back(piece);
        // The loop must end here, as push_back may have invalidated its iterators.
        break;
    }
    UpdateTimeRange();
}

void VideoObjectList::DeleteSelectedClip()
{
    // Only the first selected clip goes.
    const auto found =
        std::find_if(clips.begin(), clips.end(), [](const VideoObject* c) { return c->selected; });
    if (found == clips.end()) return;
    delete *found;
    clips.erase(found);
    if (owner) owner->OnClipListChanged();
    UpdateTimeRange();
}

void VideoObjectList::Clear()
{
    for (VideoObject* clip : clips) delete clip;
    clips.clear();
    if (owner) owner->OnClipListChanged();
}

// The caller owns the result, whose times are joined as they stand, neither shifted nor sorted.
VideoObject* VideoObjectList::MergeClips() const
{
    if (clips.empty()) return nullptr;
    auto* merged = new VideoObject;
    for (const VideoObject* clip : clips) {
        merged->framePaths += clip->framePaths;
        merged->frameTimes.insert(merged->frameTimes.end(), clip->frameTimes.begin(),
                                  clip->frameTimes.end());
    }
    return merged;
}

} // namespace Sartorine
