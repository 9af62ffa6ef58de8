// AnimationController: the document's player and store of animations (element
// kind 10): instances placing animations on its time line, the play range and
// the play state. Owns the animations of its instances. Held by value by the
// document store (garment animation and avatar motion). GUI thread only.
#pragma once

#include "avatar/Animation.h"
#include "core/Controller.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <set>
#include <vector>

namespace Sartorine {

class Animation;
class DeformableBodyAnimation;
class Transformer;
class Transformer3D;

struct AnimationControllerStatus {
    bool loop = false;
    bool realTimePlayback = false;
    float playbackSpeed = 1.0f;
    unsigned framesPerSecond = 30;
    float startTime = -1.0f;
    float endTime = -1.0f;
    float pauseTime = -1.0f;
    float currentTime = -1.0f;
    bool motionFlag = false;
    bool recording = false;
};

class AnimationInstance {
public:
    AnimationInstance(float offset, Animation* played) : startOffset(offset), animation(played) {}
    // The controller owns the animation, not the instance.
    virtual ~AnimationInstance() = default;

    float startOffset = 0.0f; // controller time of the animation's time 0
    Animation* animation = nullptr;
};

class AnimationController : public Controller, public AnimationControllerStatus {
public:
    // Which instances a pass applies: every one, the avatar motions, or the
    // vertex animations (any other value).
    enum Mode { AllAnimations = 0, ArticulatedOnly = 1, DeformableOnly = 2 };

    AnimationController();
    ~AnimationController() override;
    AnimationController(const AnimationController&) = delete;
    AnimationController& operator=(const AnimationController&) = delete;

    // Times -1, not recording, switched on; the playback settings stay.
    void Reset();
    void ClearAnimations();
    // Appends an instance; the frame rate follows a new avatar animation, and
    // widenRange recomputes the play range when the instance reaches out of it.
    void AddAnimation(Animation* animation, float startOffset, bool widenRange);
    void UpdatePlayRange();
    void UpdatePlayRangeFromGarment();

    // Advances by dt and applies every animation.
    bool Step(float dt, DeforSartorProperties* properties) override;
    // Advances by dt (snapped to the end, looping or stopping past it) and
    // applies the instances of the mode; false when nothing plays or the
    // time stayed.
    bool Step(double dt, const int* mode);
    // Moves to t and, inside the play range, applies the mode's instances.
    void SetTime(int mode, float t, double dt);
    void ApplyAt(int mode, float t, double dt);
    // Sets the time without clamping and applies every animation at it.
    void ApplyTime(float t);
    // The time the next step is to reach: the next frame of an avatar vertex
    // cache when there is one, else the step's end.
    float GetNextTime(float dt) const;
    // Tells the meshes of the vertex animations that they move in the coming
    // step.
    void AnnounceStep(float dt);
    void RecordFrameAt(float t);
    void ShiftRange(float x);
    // Inserts the pause since pauseTime into the avatar motions.
    void ResumeMotion();
    // With a pause time set, applies at the current time every avatar motion
    // whose range covers the pause time (the motion a recording held still).
    void ResyncAvatarMotion();
    void ResetToFirstKeys();
    void CollectJointNodes(std::set<Transformer3D*>& nodes);
    void DeselectAll();
    void RemoveAvatarAnimations();
    // The avatar motions removed as above, and the remembered motion file
    // forgotten too.
    void ClearMotions();
    void RemoveGarmentAnimations();
    void RemoveSelectedAnimations();

    bool HasEnabledAnimation() const;
    bool HasGarmentAnimation() const;
    bool HasAvatarAnimation() const;
    bool HasEnabledAvatarAnimation() const;
    bool HasArticulatedAnimation() const;
    void CollectGarmentAnimations(std::vector<DeformableBodyAnimation*>& out) const;
    // The frames of a garment animation inside the play range, by index.
    bool GetFrameRangeInPlayRange(int& first, int& last,
                                  const DeformableBodyAnimation* animation) const;
    float GetGarmentAnimationStart() const;
    float GetGarmentAnimationEnd() const;
    // An instance's range in controller time.
    float GetInstanceStart(size_t index) const;
    float GetInstanceEnd(size_t index) const;

    // Wall clock of real-time playback, on the program's clock; 0 ms until
    // first started.
    void RestartPlayClock();
    int64_t PlayClockMilliseconds() const;
    // Switched on and some instance's animation enabled.
    bool IsPlaying() const { return running && HasEnabledAnimation(); }

    // ---- The animation file (.anm) ----
    // Reads the file at the path (a container, or an older plain or gzip
    // payload) into this controller; true when it was read.
    bool LoadAnimationFile(const QString& path, const std::map<QString, Transformer*>& nodes);
    // The payload: every instance when whole, else those overlapping the
    // play range, each cut to the play range. False when a write failed.
    bool WriteAnimation(FILE* file, bool whole);
    // Appends the file's instances. A damaged or newer payload, or a garment
    // block the current garment cannot play, leaves the controller as it
    // was (with its message); an avatar motion whose joints are all missing,
    // and a vertex animation without its mesh, are left out.
    bool ReadAnimation(FILE* file, const std::map<QString, Transformer*>& nodes);

    std::vector<AnimationInstance> instances;
    int64_t playClockStart = 0; // PerfCounter ticks
    bool playClockStarted = false;

    // ---- The motion record of motion files ----
    // Range, loop and flag, then the avatar motions (all with whole, else
    // those overlapping the play range), each cut to what is written.
    void WriteMotion(FILE* file, bool whole);
    // Reads the record (binary from version 4, text before) into one motion,
    // resamples it onto the avatar with rootOffset and option, and only then
    // replaces the avatar's animations by it, starting at 0. False, nothing
    // changed, for a record without motion; a short or damaged record also
    // says "Failed to load - corrupted File.".
    bool ReadMotion(FILE* file, const QString& name, uint32_t version,
                    const std::map<QString, Transformer*>& nodes, const Vector3& rootOffset,
                    int32_t option);

private:
    // Times this close are one time.
    static constexpr float kEpsilon = 1e-5f;

    // currentTime + dt snapped onto the end, or past it back to the start
    // when looping.
    float AdvancedTime(double dt) const;
    bool Selected(int mode, const Animation* animation) const;
    template <class Drop> void RemoveInstances(Drop drop);
    // Widens [start, end] by the instances whose animation take accepts;
    // false when it accepts none.
    template <class Take> bool WidenToInstances(float& start, float& end, Take take) const;
};

// Of the multiples of step around t, the nearer one; the upper on a tie.
float SnapToMultiple(float t, float step);

// Writes the controller's animation file; a file that cannot be written whole
// is deleted. True when written.
bool OpenAnimationFileForWriting(AnimationController& controller, const QString& path, bool whole);

} // namespace Sartorine
