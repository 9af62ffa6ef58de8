// AnimationController: the motion record of motion files (the avatar motions
// with the play range), written binary and read in its binary and text forms.
#include "avatar/AnimationController.h"

#include "avatar/ArticulatedBodyAnimation.h"
#include "avatar/TransformerAnimation.h"
#include "core/Failure.h"
#include "core/RecordStream.h"
#include "core/STProgressManager.h"
#include "core/StoreHooks.h"

#include <cmath>
#include <QCoreApplication>

#include <memory>

namespace Sartorine {

namespace {

// An instance: its start and the smallest motion block (count and range).
constexpr uint64_t kInstanceBytes = 4 + 12;
// The text form: "AnimationInstanceStartTime: " and one digit.
constexpr uint64_t kTextInstanceBytes = 29;

// StoreProgress may give null, and then the call does nothing, so reading and writing motions work
// without a progress display.
void ReportMotionProgress(const char* text, int percent)
{
    if (STProgressManager* progress = StoreProgress())
        progress->SetProgressText(QString::fromLatin1(text), percent);
}

} // namespace

// Writes the layout that ReadMotion reads for versions above 3, so the order and width of the
// fields must change in both together. The two flags go out as 32-bit integers, not as single
// bytes.
void AnimationController::WriteMotion(FILE* file, bool whole)
{
    // The count stands ahead of the records, so the instances to write are picked first.
    std::vector<size_t> written;
    for (size_t i = 0; i < instances.size(); ++i) {
        // The cast also gives null for an instance without an animation, which is skipped the same
        // way.
        if (!dynamic_cast<ArticulatedBodyAnimation*>(instances[i].animation)) continue;
        // Touching the play range is enough: with a range of 2 to 5, an instance running from 5 to
        // 8 is still written.
        if (whole || (startTime <= GetInstanceEnd(i) + kEpsilon &&
                      endTime >= GetInstanceStart(i) - kEpsilon))
            written.push_back(i);
    }
    RecordWriter w(file);
    w.WriteFloat(startTime);
    w.WriteFloat(endTime);
    w.WriteI32(loop ? 1 : 0);
    w.WriteI32(motionFlag ? 1 : 0);
    w.WriteI32(int32_t(written.size()));
    for (size_t i : written) {
        const AnimationInstance& instance = instances[i];
        Animation* motion = instance.animation;
        // SaveMotion takes times on the motion's own clock, hence the subtraction below: a play
        // range of 2 to 5 and a start offset of 1.5 give 0.5 to 3.5.
        w.WriteFloat(instance.startOffset);
        if (whole)
            motion->SaveMotion(file, motion->startTime, motion->endTime);
        else
            motion->SaveMotion(file, startTime - instance.startOffset,
                               endTime - instance.startOffset);
    }
}

// False means a damaged file, a count of zero or a motion that could not be resampled; only the
// first shows a message. The controller's own members stay untouched until a resampled motion is
// at hand.
bool AnimationController::ReadMotion(FILE* file, const QString& name, uint32_t version,
                                     const std::map<QString, Transformer*>& nodes,
                                     const Vector3& rootOffset, int32_t option)
{
    ReportMotionProgress("Loding Motion", 5);
    RecordReader r(file);
    int32_t flag = 0;
    uint32_t count = 0;
    bool intact = true;
    // In both forms the stored range and loop value are read to get past them; only the flag and
    // the count are used further down.
    if (version > 3) {
        float start = 0.0f, end = 0.0f;
        int32_t loopValue = 0;
        intact = r.ReadFloat(start) && r.ReadFloat(end) && r.ReadI32(loopValue) &&
                 r.ReadI32(flag) && r.ReadCount(count, kInstanceBytes);
    } else {
        float start = 0.0f, end = 0.0f;
        int loopValue = 0, flagValue = 0, n = -1;
        // The chain stops at the first mismatch. The sign of n is tested before the cast, since -1
        // would turn into a huge unsigned count, and CanHold checks the count against the smallest
        // text instance before the loop relies on it.
        intact = std::fscanf(file, "%f %f %d %d", &start, &end, &loopValue, &flagValue) == 4 &&
                 AllFinite({start, end}) && ScanMotionSeparator(file, version) &&
                 std::fscanf(file, " AnimationInstanceCount: %d", &n) == 1 &&
                 ScanMotionSeparator(file, version) && n >= 0 &&
                 r.CanHold(uint32_t(n), kTextInstanceBytes);
        flag = flagValue;
        if (intact) count = uint32_t(n);
    }

    // Everything is read and resampled before the avatar's motion is
    // replaced, so a damaged file leaves the motion the user had.
    auto collected = std::make_unique<ArticulatedBodyAnimation>(name);
    // All instances load into the one collected animation, and the first that fails ends the loop.
    for (uint32_t i = 0; intact && i < count; ++i) {
        float instanceStart = 0.0f;
        if (version > 3)
            intact = r.ReadFloat(instanceStart);
        else
            intact = std::fscanf(file, " AnimationInstanceStartTime: %f", &instanceStart) == 1 &&
                     std::isfinite(instanceStart) && ScanMotionSeparator(file, version);
        intact = intact && collected->LoadMotion(file, version, nodes);
    }
    std::unique_ptr<ArticulatedBodyAnimation> motion;
    if (intact && count > 0) {
        motion = std::make_unique<ArticulatedBodyAnimation>(name);
        if (!motion->ResampleOnAvatar(*collected, rootOffset, option)) motion.reset();
    }
    // The resampled motion is used after this point, so it must not refer to anything inside the
    // collected one.
    collected.reset();
    if (!intact)
        ShowMessageBox(
            QCoreApplication::translate("AnimationController", "Failed to load - corrupted File."));
    const bool loaded = motion != nullptr;
    if (loaded) {
        // The old motions go before the new one is added, so that the removal cannot reach it.
        // AddAnimation gets the released pointer, and startTime is read for the current time only
        // after UpdatePlayRange has run.
        RemoveAvatarAnimations();
        motionFlag = flag != 0;
        ArticulatedBodyAnimation* added = motion.release();
        AddAnimation(added, 0.0f, true);
        added->ShiftTime(added->startTime);
        UpdatePlayRange();
        currentTime = startTime;
    }
    // Reached on failure too, so the progress display does not stay at 5 percent.
    ReportMotionProgress("Complete Loading", 100);
    return loaded;
}

} // namespace Sartorine
