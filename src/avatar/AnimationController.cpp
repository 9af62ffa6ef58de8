/*
 * Plays animations by turning one controller time into a local time for each instance, which is
 * the controller time minus the instance's start offset. A step computes the next time from the
 * play range, stores it, samples the selected instances and then lets each one resolve its target.
 * The play range is cached state derived from the instances, so code that changes offsets or
 * lengths has to recompute or shift it. Recording, pausing and resuming work on the same times,
 * with a negative pause time meaning that no pause is set. Removal deletes the animations, because
 * the instances only point to them.
 */
#include "avatar/AnimationController.h"

#include "avatar/Animation.h"
#include "avatar/ArticulatedBodyAnimation.h"
#include "avatar/DeformableBodyAnimation.h"
#include "cloth/solver/InteractiveMesh.h"
#include "core/Failure.h"
#include "core/PerfCounter.h"
#include "document/Library.h"
#include "scene/SimulationProperties.h"
#include "scene/Transformer3D.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Sartorine {

namespace {

// Null passes through as null, so callers may test an instance without an animation.
const ArticulatedBodyAnimation* AsArticulated(const Animation* a)
{
    return dynamic_cast<const ArticulatedBodyAnimation*>(a);
}

// Garment animations can match as well, so code that wants avatar caches only must also ask
// IsGarmentAnimation or IsAvatarAnimation.
const DeformableBodyAnimation* AsDeformable(const Animation* a)
{
    return dynamic_cast<const DeformableBodyAnimation*>(a);
}

bool IsGarment(const Animation* a) { return a && a->IsGarmentAnimation(); }

} // namespace

AnimationController::AnimationController()
{
    kind = KindAnimationController;
    running = true;
}

AnimationController::~AnimationController() { ClearAnimations(); }

// The instances are untouched and keep their offsets; ClearAnimations is what empties the list.
void AnimationController::Reset()
{
    kind = KindAnimationController;
    startTime = endTime = pauseTime = currentTime = -1.0f;
    motionFlag = false;
    recording = false;
    running = true;
}

// The play range keeps its old values here; a caller that needs it to match the empty list must
// update it.
void AnimationController::ClearAnimations()
{
    for (AnimationInstance& instance : instances) delete instance.animation;
    instances.clear();
}

void AnimationController::AddAnimation(Animation* animation, float startOffset, bool widenRange)
{
    if (!animation) return;
    instances.emplace_back(startOffset, animation);
    // A garment animation leaves the frame rate alone. A vertex cache brings its own estimated
    // rate; other animations use the simulation step, rounded to the nearest whole rate: a step of
    // 0.04 s gives floor(25 + 0.5) = 25.
    if (!animation->IsGarmentAnimation()) {
        if (const DeformableBodyAnimation* cache = AsDeformable(animation))
            framesPerSecond = static_cast<unsigned>(cache->EstimateFrameRate());
        else
            framesPerSecond = static_cast<unsigned>(
                std::floor(1.0f / gLibrary.simulationProperties.timeStep + 0.5f));
    }
    if (widenRange) {
        const size_t i = instances.size() - 1;
        // The range is recomputed in full rather than stretched, because an unset start of -1
        // would survive a minimum. With the range at -1 to -1, a new instance covering 0 to 5 has
        // an end above -1, and the update yields 0 to 5.
        if (GetInstanceEnd(i) > endTime + kEpsilon || GetInstanceStart(i) < startTime - kEpsilon)
            UpdatePlayRange();
    }
}

// Start and end are both input and output: the caller seeds them, and they only ever move
// outwards. A rejected instance has no influence, and if none is accepted the seeds come back
// unchanged.
template <class Take>
bool AnimationController::WidenToInstances(float& start, float& end, Take take) const
{
    bool found = false;
    for (size_t i = 0; i < instances.size(); ++i) {
        if (!take(instances[i].animation)) continue;
        found = true;
        start = std::min(start, GetInstanceStart(i));
        end = std::max(end, GetInstanceEnd(i));
    }
    return found;
}

// The seeds are inverted so that the first instance replaces the start. Without instances the
// range stays at FLT_MAX to -1, and SetTime then applies nothing.
void AnimationController::UpdatePlayRange()
{
    startTime = FLT_MAX;
    endTime = -1.0f;
    WidenToInstances(startTime, endTime, [](const Animation*) { return true; });
}

void AnimationController::UpdatePlayRangeFromGarment()
{
    startTime = FLT_MAX;
    endTime = -1.0f;
    WidenToInstances(startTime, endTime, IsGarment);
}

// With an end of 2, a current time of 1.99 and a dt of 0.03, the sum 2.02 gives the start when
// looping and 2 otherwise. The overshoot is dropped, not carried into the next round. A time
// within kEpsilon of the end becomes the end exactly, even when looping, so the last frame is
// shown before the wrap.
float AnimationController::AdvancedTime(double dt) const
{
    const float t = static_cast<float>(currentTime + dt);
    if (t >= endTime - kEpsilon && t <= endTime + kEpsilon) return endTime;
    if (t > endTime + kEpsilon) return loop ? startTime : endTime;
    return t;
}

bool AnimationController::Step(float dt, DeforSartorProperties*)
{
    const int mode = AllAnimations;
    return Step(static_cast<double>(dt), &mode);
}

bool AnimationController::Step(double dt, const int* mode)
{
    if (!HasEnabledAnimation()) return false;
    // Recording must run forward once, so looping is switched off for good here, not just for this
    // step.
    if (running && recording) loop = false;
    const float next = AdvancedTime(dt);
    const float old = currentTime;
    currentTime = next;
    // The exact comparison works because AdvancedTime returns endTime itself: once playback rests
    // on the end without looping, the next step yields the same value and reports that nothing
    // moved.
    if (next == old) return false;
    SetTime(mode ? *mode : AllAnimations, next, dt);
    return true;
}

bool AnimationController::Selected(int mode, const Animation* animation) const
{
    if (!animation) return false;
    if (mode == AllAnimations) return true;
    if (mode == ArticulatedOnly) return AsArticulated(animation) != nullptr;
    return AsDeformable(animation) != nullptr;
}

void AnimationController::SetTime(int mode, float t, double dt)
{
    currentTime = t;
    // Outside the play range the clock has already moved to t, but the targets keep their last
    // pose.
    if (t < startTime - kEpsilon || t > endTime + kEpsilon) return;
    if (std::fabs(endTime - t) <= kEpsilon)
        currentTime = endTime;
    else if (std::fabs(startTime - t) <= kEpsilon)
        currentTime = startTime;
    // All the samples are applied before any target is resolved, so the second loop must not be
    // merged into this one.
    ApplyAt(mode, currentTime, dt);
    for (AnimationInstance& instance : instances)
        if (Selected(mode, instance.animation)) instance.animation->ResetTarget();
}

void AnimationController::ApplyAt(int mode, float t, double dt)
{
    // The flag starts false for every pass and is handed from instance to instance in list order,
    // so that order can matter to the animations.
    bool applied = false;
    for (AnimationInstance& instance : instances)
        if (Selected(mode, instance.animation))
            instance.animation->ApplyFrame(t - instance.startOffset, dt, applied);
}

// Each cache is asked in its own time and its answer is shifted back. At controller time 2.0 with
// an offset of 0.5, the cache is asked about 1.5; an answer of 1.6 becomes 2.1. The earliest
// answer of all caches wins.
float AnimationController::GetNextTime(float dt) const
{
    bool found = false;
    float best = FLT_MAX;
    for (const AnimationInstance& instance : instances) {
        const DeformableBodyAnimation* cache = AsDeformable(instance.animation);
        if (!cache || !cache->IsAvatarAnimation()) continue;
        float next;
        if (!cache->NextFrameTime(currentTime - instance.startOffset, next)) continue;
        best = std::min(best, next + instance.startOffset);
        found = true;
    }
    return found ? best : AdvancedTime(dt);
}

// Nothing is applied and the clock stays where it is; only meshes with data at the coming time are
// flagged. Call it before the step, since it predicts the time with the same AdvancedTime that
// Step uses.
void AnimationController::AnnounceStep(float dt)
{
    const float next = AdvancedTime(dt);
    if (next == currentTime) return;
    for (AnimationInstance& instance : instances) {
        auto* vertexAnimation = dynamic_cast<DeformableBodyAnimation*>(instance.animation);
        if (vertexAnimation && vertexAnimation->HasData(next - instance.startOffset))
            vertexAnimation->target->moved = true;
    }
}

void AnimationController::ResyncAvatarMotion()
{
    if (pauseTime < 0.0f) return;
    bool applied = false;
    for (size_t i = 0; i < instances.size(); ++i) {
        Animation* animation = instances[i].animation;
        if (!animation || !animation->IsAvatarAnimation()) continue;
        // The pause time decides which motions take part, while the sample below is taken at the
        // current time, which may have moved on since.
        if (pauseTime < GetInstanceStart(i) || pauseTime > GetInstanceEnd(i)) continue;
        animation->ApplyFrame(currentTime - instances[i].startOffset, 0.0, applied);
    }
}

void AnimationController::RecordFrameAt(float t)
{
    currentTime = t;
    for (AnimationInstance& instance : instances)
        if (instance.animation) instance.animation->RecordFrame(t);
    // A recorded frame can lengthen its animation, so the range is taken afresh.
    UpdatePlayRange();
}

void AnimationController::ShiftRange(float x)
{
    startTime += x;
    endTime += x;
    for (AnimationInstance& instance : instances)
        if (AsArticulated(instance.animation)) instance.startOffset += x;
}

// With a pause at 3, a current time of 5 and an offset of 1, a motion running at the pause gets a
// hold from 2 to 4 in its own time. A motion that had not begun is moved 2 seconds later instead,
// and one that had already ended stays as it is.
void AnimationController::ResumeMotion()
{
    if (pauseTime < 0.0f) return;
    for (AnimationInstance& instance : instances) {
        auto* motion = dynamic_cast<ArticulatedBodyAnimation*>(instance.animation);
        if (!motion) continue;
        const float p = pauseTime - instance.startOffset;
        if (motion->startTime <= p && p <= motion->endTime)
            motion->InsertHold(p, currentTime - instance.startOffset);
        else if (motion->startTime > p)
            instance.startOffset += currentTime - pauseTime;
    }
    UpdatePlayRange();
}

void AnimationController::ResetToFirstKeys()
{
    for (AnimationInstance& instance : instances)
        if (instance.animation) instance.animation->ApplyFirstFrame();
}

// The set is added to, not cleared, and animations that do not override CollectTargets contribute
// nothing.
void AnimationController::CollectJointNodes(std::set<Transformer3D*>& nodes)
{
    for (AnimationInstance& instance : instances)
        if (instance.animation) instance.animation->CollectTargets(nodes);
}

void AnimationController::DeselectAll()
{
    for (AnimationInstance& instance : instances)
        if (instance.animation) instance.animation->Deselect();
}

// Survivors are moved down in place and keep their order: dropping B from A, B, C copies C into
// slot 1 and cuts the list to two. Instances without an animation are kept. Recording ends even if
// nothing was dropped, and the play range is left to the caller.
template <class Drop> void AnimationController::RemoveInstances(Drop drop)
{
    size_t out = 0;
    for (size_t i = 0; i < instances.size(); ++i) {
        Animation* a = instances[i].animation;
        if (a && drop(a)) {
            delete a;
            continue;
        }
        instances[out++] = instances[i];
    }
    instances.erase(instances.begin() + static_cast<ptrdiff_t>(out), instances.end());
    recording = false;
}

void AnimationController::RemoveAvatarAnimations()
{
    RemoveInstances([](Animation* a) {
        // A garment animation may also be a deformable one, so it is excluded explicitly to
        // survive this removal.
        return AsArticulated(a) || (AsDeformable(a) && !a->IsGarmentAnimation());
    });
    gLibrary.animationFile.SetFilePath(QStringLiteral("NULL"));
}

void AnimationController::ClearMotions()
{
    RemoveAvatarAnimations();
    gLibrary.motionFile.SetFilePath(QStringLiteral("NULL"));
}

void AnimationController::RemoveGarmentAnimations()
{
    RemoveInstances([](Animation* a) { return a->IsGarmentAnimation(); });
    gLibrary.animationFile.SetFilePath(QStringLiteral("NULL"));
}

void AnimationController::RemoveSelectedAnimations()
{
    RemoveInstances([](Animation* a) { return a->IsSelected(); });
}

// Switching the controller off makes this false whatever the instances hold, which is how Step
// comes to a halt.
bool AnimationController::HasEnabledAnimation() const
{
    if (!running) return false;
    for (const AnimationInstance& instance : instances)
        if (instance.animation && instance.animation->enabled) return true;
    return false;
}

bool AnimationController::HasGarmentAnimation() const
{
    for (const AnimationInstance& instance : instances)
        if (IsGarment(instance.animation)) return true;
    return false;
}

bool AnimationController::HasAvatarAnimation() const
{
    for (const AnimationInstance& instance : instances)
        if (instance.animation && instance.animation->IsAvatarAnimation()) return true;
    return false;
}

// Looks at the instances alone: unlike HasEnabledAnimation, it ignores whether the controller is
// switched on.
bool AnimationController::HasEnabledAvatarAnimation() const
{
    for (const AnimationInstance& instance : instances)
        if (instance.animation && instance.animation->IsAvatarAnimation() &&
            instance.animation->enabled)
            return true;
    return false;
}

bool AnimationController::HasArticulatedAnimation() const
{
    for (const AnimationInstance& instance : instances)
        if (AsArticulated(instance.animation)) return true;
    return false;
}

// The list is emptied first. The pointers remain the controller's and dangle once their instances
// are removed or cleared.
void AnimationController::CollectGarmentAnimations(
    std::vector<DeformableBodyAnimation*>& out) const
{
    out.clear();
    for (const AnimationInstance& instance : instances) {
        auto* garment = dynamic_cast<DeformableBodyAnimation*>(instance.animation);
        if (garment && garment->IsGarmentAnimation()) out.push_back(garment);
    }
}

// With frames at 0, 1, 2 and 3 and a play range of 0.5 to 2.5, first is 1 and last is 2, both
// inclusive. The outputs are written only when the result is true.
bool AnimationController::GetFrameRangeInPlayRange(int& first, int& last,
                                                   const DeformableBodyAnimation* animation) const
{
    if (!animation || !animation->IsGarmentAnimation()) return false;
    const std::vector<float>& times = animation->frameTimes;
    if (times.empty() || times.back() < startTime - kEpsilon ||
        times.front() > endTime + kEpsilon)
        return false;
    const auto lo = std::find_if(times.begin(), times.end(),
                                 [&](float t) { return t >= startTime - kEpsilon; });
    const auto hi = std::find_if(times.rbegin(), times.rend(),
                                 [&](float t) { return t <= endTime + kEpsilon; });
    if (lo == times.end() || hi == times.rend()) return false;
    first = static_cast<int>(lo - times.begin());
    // Counting from a reverse iterator to rend gives the frame's index plus one, hence the
    // subtraction: in that example the distance is 3 and the index 2.
    last = static_cast<int>(times.rend() - hi) - 1;
    return true;
}

// The end is a throwaway needed by the shared helper; without a garment animation the answer is 0,
// not the FLT_MAX seed.
float AnimationController::GetGarmentAnimationStart() const
{
    float start = FLT_MAX, end = 0.0f;
    return WidenToInstances(start, end, IsGarment) ? start : 0.0f;
}

float AnimationController::GetGarmentAnimationEnd() const
{
    float start = 0.0f, end = FLT_MIN;
    return WidenToInstances(start, end, IsGarment) ? end : 0.0f;
}

// An animation starting at 0.5 in its own time with an offset of 2 starts at 2.5 here. A bad index
// or a missing animation raises the assertion and counts as 0.
float AnimationController::GetInstanceStart(size_t index) const
{
    if (index >= instances.size() || !instances[index].animation) {
        stAssert(false, "AnimationController.cpp", 164);
        return 0.0f;
    }
    return instances[index].animation->startTime + instances[index].startOffset;
}

float AnimationController::GetInstanceEnd(size_t index) const
{
    if (index >= instances.size() || !instances[index].animation) {
        stAssert(false, "AnimationController.cpp", 170);
        return 0.0f;
    }
    return instances[index].animation->endTime + instances[index].startOffset;
}

// Unlike SetTime, this neither checks the play range nor runs the ResetTarget pass.
void AnimationController::ApplyTime(float t)
{
    currentTime = t;
    ApplyAt(AllAnimations, t, 0.0);
}

void AnimationController::RestartPlayClock()
{
    playClockStart = PerfCounter::Now();
    playClockStarted = true;
}

int64_t AnimationController::PlayClockMilliseconds() const
{
    if (!playClockStarted) return 0;
    // Multiplying before dividing keeps the fraction of a second: 25,000 ticks at 10,000,000 per
    // second give 2 ms, whereas dividing first would give 0.
    return (PerfCounter::Now() - playClockStart) * 1000 / PerfCounter::Frequency();
}

// For t = 7 and step = 4 the neighbours are 4 and 8, and 8 is nearer. At t = 6 the distances are
// equal, the strict comparison fails and 8 is returned. The step must not be zero, as it divides.
float SnapToMultiple(float t, float step)
{
    const float k = std::trunc(t / step);
    const float lower = k * step;
    const float upper = (k + 1.0f) * step;
    return (t - lower) < (upper - t) ? lower : upper;
}

} // namespace Sartorine
