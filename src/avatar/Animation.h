// Animation: one animation placed on a controller's time line (an avatar
// motion, a vertex cache or a garment animation). Owned by the animation
// controller that holds its instance. GUI thread only.
#pragma once

#include "core/Element.h"

namespace Sartorine {

class Animation : public Element {
public:
    Animation() = default;

    virtual bool IsGarmentAnimation() const { return false; }
    virtual bool IsAvatarAnimation() const { return false; }

    bool enabled = true;
    float startTime = -1.0f;
    float endTime = -1.0f;
};

} // namespace Sartorine
