// TransformerAnimation: the key poses of one animated transform of a scene
// node (usually a joint), evaluated by linear interpolation and handed to the
// node's pose request, where the best-placed sample of a frame wins. Owned by
// its ArticulatedBodyAnimation; the target node is not owned and must outlive
// it. GUI thread only.
#pragma once

#include "core/Matrix4.h"

#include <cstdint>
#include <vector>

namespace Sartorine {

class Transformer3D;

// One key: for the kinds that drive numbers the values sit in elements 12,
// 13 and 14 of the matrix.
class KeyPose {
public:
    KeyPose() = default;
    KeyPose(float t, const Matrix4& m) : time(t), matrix(m) {}
    virtual ~KeyPose() = default;

    float time = 0.0f; // seconds
    Matrix4 matrix;
};

class TransformerAnimation {
public:
    // Sample situations handed to the node.
    enum Situation { BeforeFirstKey = 1, AfterLastKey = 2, InsideKeys = 3 };

    TransformerAnimation() = default;
    // Whole local matrix (kind 4) from the keys, no target node.
    explicit TransformerAnimation(const std::vector<KeyPose>& keyList);
    virtual ~TransformerAnimation() = default;

    // Drives the target node with the sample at t (the nearest end key
    // outside the keys); nothing without a node or with fewer than two keys.
    void Evaluate(float t);
    // n keys at time 0 holding the identity.
    void AppendIdentityKeys(unsigned n);
    // Holds the pose of time holdStart until holdEnd and delays the later keys
    // by holdEnd - holdStart.
    void InsertHold(float holdStart, float holdEnd);

    Transformer3D* targetNode = nullptr;
    std::vector<KeyPose> keys; // ascending times
    int32_t transformIndex = 0;
    // 0 rotation about baseVector (degrees in the keys), 1 translation,
    // 2 scale, 3 one matrix element (component 5) or a matrix transform,
    // 4 the whole local matrix.
    int32_t kind = 3;
    // 0 X, 1 Y, 2 Z, 3 all, 4 angle, 5 one matrix element.
    int32_t component = 3;
    int32_t interpolation = 1; // as named by the source; evaluation is linear
    int32_t row = 0;
    int32_t column = 0;
    float reserved = 0.0f;
    Vector3 baseVector;
    Matrix4 baseMatrix;
};

} // namespace Sartorine
