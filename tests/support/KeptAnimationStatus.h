// Gives an animation controller its play state (range, rate, mode) back on
// every way out of a test, a failed check's too.
#pragma once

#include "avatar/AnimationController.h"

namespace VstTest {

struct KeptAnimationStatus {
    explicit KeptAnimationStatus(Sartorine::AnimationController& controller)
        : motion(controller),
          status(controller)
    {
    }
    ~KeptAnimationStatus() { static_cast<Sartorine::AnimationControllerStatus&>(motion) = status; }
    KeptAnimationStatus(const KeptAnimationStatus&) = delete;
    KeptAnimationStatus& operator=(const KeptAnimationStatus&) = delete;

    Sartorine::AnimationController& motion;
    Sartorine::AnimationControllerStatus status;
};

} // namespace VstTest
