// Animation: one animation placed on a controller's time line (an avatar
// motion, a vertex cache or a garment animation). Owned by the animation
// controller that holds its instance; times are seconds in the animation's
// own time. GUI thread only.
#pragma once

#include "core/Element.h"

#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <map>
#include <set>

namespace Sartorine {

class Transformer;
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
    // The animation's block of the animation file, cut to [from, to] of its
    // own time.
    virtual void Save(FILE* file, float from, float to)
    {
        (void)file;
        (void)from;
        (void)to;
    }
    // The animation's block of the motion file, cut the same way.
    virtual void SaveMotion(FILE* file, float from, float to)
    {
        (void)file;
        (void)from;
        (void)to;
    }
    // Reads the animation-file block of that file version; nodes maps names
    // to the avatar's nodes.
    virtual bool Load(FILE* file, unsigned version, const std::map<QString, Transformer*>& nodes)
    {
        (void)file;
        (void)version;
        (void)nodes;
        return true;
    }

    bool enabled = true;
    float startTime = -1.0f;
    float endTime = -1.0f;
};

// The span k with timeAt(k) <= t <= timeAt(k + 1) among n ascending times
// (the first of equal ones), or n - 1 when there is none. Bisected, as
// playback looks one up on every step; unordered times (a damaged file) give
// some span holding t when the bisection misses.
template <class TimeAt> size_t FindTimeSpan(size_t n, float t, TimeAt timeAt)
{
    if (n < 2) return n == 0 ? 0 : n - 1;
    size_t lo = 0, hi = n;
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        if (timeAt(mid) < t)
            lo = mid + 1;
        else
            hi = mid;
    }
    const size_t last = n - 1;
    size_t k = lo == 0 ? 0 : std::min(lo - 1, last - 1);
    if (timeAt(k) <= t && t <= timeAt(k + 1)) return k;
    k = 0;
    while (k < last && !(timeAt(k) <= t && t <= timeAt(k + 1))) ++k;
    return k;
}

} // namespace Sartorine
