#include "avatar/AnimationController.h"

#include "avatar/Animation.h"

namespace Sartorine {

AnimationController::AnimationController()
{
    kind = KindAnimationController;
    running = true;
}

AnimationController::~AnimationController() { ClearAnimations(); }

void AnimationController::ClearAnimations()
{
    for (AnimationInstance& instance : instances) delete instance.animation;
    instances.clear();
}

void AnimationController::RemoveGarmentAnimations()
{
    size_t out = 0;
    for (size_t i = 0; i < instances.size(); ++i) {
        Animation* a = instances[i].animation;
        if (a && a->IsGarmentAnimation()) {
            delete a;
            continue;
        }
        instances[out++] = instances[i];
    }
    instances.resize(out, AnimationInstance(0.0f, nullptr));
    recording = false;
}

} // namespace Sartorine
