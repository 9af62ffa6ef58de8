// VideoObject: one recorded clip of the 3D window, its frames PNG files in a
// private temporary folder with a time stamp each; VideoObjectList: the
// preview window's clips with their play head. Once a clip is in a list the
// list owns it: split pieces, deleted and cleared clips are deleted with it;
// the frame files stay until the work folder is removed. GUI thread only.
#pragma once

#include <QBrush>
#include <QImage>
#include <QString>
#include <QStringList>

#include <vector>

namespace Sartorine {

class FrameSource;
class VideoFileWriter;

class VideoObject {
public:
    VideoObject();
    // Free view: frames go into path's folder.
    explicit VideoObject(const QString& path);
    // Turntable: one turn over duration seconds.
    VideoObject(const QString& path, float duration, bool clockwise);
    // Empty, with another clip's folder.
    explicit VideoObject(const VideoObject* source);

    void Reset();
    // Turns the camera first for a turntable, then grabs the source's next
    // picture into a file stamped with the current time, which then
    // advances by step.
    void CaptureFrame(float step, FrameSource& source, bool turntable);
    // The frames, scaled by scale, at 30 a second; frames that cannot be
    // read are skipped. False, with nothing kept, when the file cannot be
    // written; an empty clip writes nothing and answers true. writer null:
    // the default writer.
    bool WriteAvi(const QString& fileName, float scale, VideoFileWriter* writer = nullptr) const;

    QStringList GetFramePaths() const { return framePaths; }
    std::vector<float> GetFrameTimes() const { return frameTimes; }
    float GetLastTime() const { return frameTimes.empty() ? 0.0f : frameTimes.back(); }
    // The first frame within 0.00001 s of time, or -1.
    int FindFrameAtTime(float time) const;
    QImage GetImageAtTime(float time) const;
    int FrameCount() const { return int(frameTimes.size()); }

    bool capturing = false;
    float currentTime = 0.0f;
    bool clockwise = true;
    float duration = 0.0f;
    QString path;
    QStringList framePaths;
    std::vector<float> frameTimes;
    bool selected = false;
};

// What the list asks of the window that shows it.
class VideoClipListOwner {
public:
    virtual ~VideoClipListOwner() = default;
    // The frame at the list's play head, which it first limits to the end.
    virtual QBrush GetFrameBrush() = 0;
    virtual void ShowFrameBrush(const QBrush& brush) = 0;
    virtual void OnClipListChanged() = 0;
};

class VideoObjectList {
public:
    explicit VideoObjectList(VideoClipListOwner* owner);
    ~VideoObjectList();
    VideoObjectList(const VideoObjectList&) = delete;
    VideoObjectList& operator=(const VideoObjectList&) = delete;

    // The list takes the clip.
    void AddClip(VideoObject* clip);
    std::vector<VideoObject*> GetClips() const { return clips; }
    VideoObject* GetClip(int index) const;
    void DeselectAll();
    void UpdateTimeRange();
    void SetCurrentTime(float time);
    // The clip holding a frame at the play head keeps its frames up to it;
    // a new clip at the end of the list holds that frame and the rest.
    void SplitAtCurrentTime();
    // The first selected clip is deleted.
    void DeleteSelectedClip();
    // Every clip is deleted; the time range stays.
    void Clear();
    // All frames in list order as a new clip the caller owns; null without
    // clips.
    VideoObject* MergeClips() const;

    VideoClipListOwner* owner = nullptr;
    std::vector<VideoObject*> clips;
    float startTime = 0.0f;
    float endTime = 0.0f;
    float currentTime = 0.0f;
    bool repeat = false;
    bool playing = false;
};

} // namespace Sartorine
