// Joint records built in code for the animation suites and the motion fuzz
// targets: a whole-matrix record over (time, x translation) keys, its key
// times, and one record of the motion file's older text forms.
#pragma once

#include "avatar/TransformerAnimation.h"

#include <string>
#include <utility>
#include <vector>

namespace VstTest {

// A whole-matrix record over keys (time, x translation); the caller owns it.
inline Sartorine::TransformerAnimation* Track(Sartorine::Transformer3D* node,
                                              std::vector<std::pair<float, float>> keys)
{
    auto* record = new Sartorine::TransformerAnimation;
    record->kind = 4;
    record->targetNode = node;
    for (auto& k : keys)
        record->keys.emplace_back(k.first, Sartorine::Matrix4::Translation({k.second, 0, 0}));
    return record;
}

inline std::vector<float> Times(const Sartorine::TransformerAnimation& r)
{
    std::vector<float> out;
    for (const Sartorine::KeyPose& k : r.keys) out.push_back(k.time);
    return out;
}

// A text motion block (versions 1 to 3) of one whole-matrix record of the
// node with keys (0, x 1) and (1, x 2), the matrices row by row.
inline std::string TextMotionBlock(unsigned version, const std::string& node = "hip")
{
    const std::string s = version == 1 ? "\n" : "|^^|";
    const std::string identity = "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1";
    return "Animation: 1 0.000000 1.000000" + s + "\"" + node + "\"4 4 3 1 0 0 0.0 0 0 0 " +
           identity + s + "KeyPoseCount: 2" + s + "0.0 1 0 0 1 0 1 0 0 0 0 1 0 0 0 0 1" + s +
           "1.0 1 0 0 2 0 1 0 0 0 0 1 0 0 0 0 1" + s;
}

} // namespace VstTest
