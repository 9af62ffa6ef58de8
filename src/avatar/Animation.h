// Animation: one animation placed on a controller's time line (an avatar
// motion, a vertex cache or a garment animation). Owned by the animation
// controller that holds its instance; times are seconds in the animation's
// own time. GUI thread only.
#pragma once

#include "core/Element.h"

#include <set>

namespace Sartorine {

class Transformer3D;

class Animation : public Element {
public:
    // Raises the document's animation counter, which numbers temporary files.
    Animation();
    ~Animation() override = default;

    virtual void RecordFrame(float t) { (void)t; }
    // Samples at t; the applied flag is shared by the animations of one pass.
    virtual void ApplyFrame(float t, double stepLength, bool& applied)
    {
        (void)t;
        (void)stepLength;
        (void)applied;
    }
    // Resolves the samples the pass left on the targets.
    virtual void ResetTarget() {}
    virtual void ApplyFirstFrame() {}
    virtual void CollectTargets(std::set<Transformer3D*>& nodes) { (void)nodes; }
    virtual bool HasData(float t) const
    {
        (void)t;
        return false;
    }
    virtual bool IsGarmentAnimation() const { return false; }
    virtual bool IsAvatarAnimation() const { return false; }
    virtual void ShiftTime(float seconds) { (void)seconds; }

    bool enabled = true;
    float startTime = -1.0f;
    float endTime = -1.0f;
};

} // namespace Sartorine
