// AnimationController: the document's player and store of animations (element
// kind 10): instances placing animations on its time line, the play range and
// state. Owns the animations of its instances. Held by value by the document
// store (garment animation and avatar motion). GUI thread only.
#pragma once

#include "core/Controller.h"

#include <vector>

namespace Sartorine {

class Animation;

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
    AnimationInstance(float offset, Animation* a) : startOffset(offset), animation(a) {}
    // The controller owns the animation, not the instance.
    virtual ~AnimationInstance() = default;

    float startOffset = 0.0f;
    Animation* animation = nullptr;
};

class AnimationController : public Controller, public AnimationControllerStatus {
public:
    AnimationController();
    ~AnimationController() override;

    void ClearAnimations();
    void RemoveGarmentAnimations();

    std::vector<AnimationInstance> instances;
};

} // namespace Sartorine
