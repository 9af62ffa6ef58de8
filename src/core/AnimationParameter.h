// AnimationParameter: the ten import values of an animation: scale, the
// source axis of each output coordinate (0 x, 1 y, 2 z), a negation per
// output coordinate, the motion-transition flag, the point-cache frame rate
// and the vertex-cache time scale. A plain value; the document store keeps
// it in its animation import fields.
#pragma once

namespace Sartorine {

struct AnimationParameter {
    float scale = 1.0f;
    int axes[3] = {0, 1, 2};
    bool negate[3] = {false, false, false};
    bool motionTransition = false;
    float pointCacheFrameRate = 30.0f;
    float vertexCacheTimeScale = 1.0f;

    bool operator==(const AnimationParameter& o) const
    {
        return scale == o.scale && axes[0] == o.axes[0] && axes[1] == o.axes[1] &&
               axes[2] == o.axes[2] && negate[0] == o.negate[0] && negate[1] == o.negate[1] &&
               negate[2] == o.negate[2] && motionTransition == o.motionTransition &&
               pointCacheFrameRate == o.pointCacheFrameRate &&
               vertexCacheTimeScale == o.vertexCacheTimeScale;
    }
    bool operator!=(const AnimationParameter& o) const { return !(*this == o); }
};

} // namespace Sartorine
