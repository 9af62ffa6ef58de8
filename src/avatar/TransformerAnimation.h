// TransformerAnimation: the key poses of one animated transform of a scene
// node (usually a joint), evaluated by linear interpolation and handed to the
// node's pose request, where the best-placed sample of a frame wins. Owned by
// its ArticulatedBodyAnimation; the target node is not owned and must outlive
// it. GUI thread only.
#pragma once

#include "core/Matrix4.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <map>
#include <vector>

namespace Sartorine {

class BvhMotion;
struct BvhJoint;
class DomSourceReader;
class Transformer;
class Transformer3D;

// Node names to the avatar's nodes, as the file readers look targets up.
using NodeNameMap = std::map<QString, Transformer*>;

// Scans the separator of the motion file's text forms: "|^^|" from version 2
// (blanks before it skipped); version 1's line break is left to the next
// scan. False when it is missing.
bool ScanMotionSeparator(FILE* file, unsigned version);

// One key: for the kinds that drive numbers the values sit in elements 12,
// 13 and 14 of the matrix.
class KeyPose {
public:
    KeyPose() = default;
    KeyPose(float t, const Matrix4& m) : time(t), matrix(m) {}
    virtual ~KeyPose() = default;

    // Time and matrix row by row, as the motion file keeps them.
    bool SaveMotion(FILE* file) const;
    // One key in binary (version 4 on) or text form; false, unchanged, when
    // the file ends or a value does not scan.
    bool LoadMotion(FILE* file, unsigned version);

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
    // Whole local matrix (kind 4) of one BVH joint, one key per frame: the
    // rotation channels post-multiplied in channel order (degrees), the
    // offset plus the position channels times scale, then the axis change
    // on the columns and the translation with its flips. The target is the
    // node of the joint's name (none when missing).
    TransformerAnimation(const BvhMotion& motion, const BvhJoint& joint, float scale, int axisX,
                         int axisY, int axisZ, bool flipX, bool flipY, bool flipZ,
                         const NodeNameMap& nodes);
    virtual ~TransformerAnimation() = default;

    // Drives the target node with the sample at t (the nearest end key
    // outside the keys); nothing without a node or with fewer than two keys.
    void Evaluate(float t);
    // n keys at time 0 holding the identity.
    void AppendIdentityKeys(unsigned n);
    // One sampler input into the keys: "INPUT" times, "OUTPUT" values
    // (translations times lengthScale), "INTERPOLATION" the first name; other
    // semantics change nothing. False, the keys unchanged, when the reader's
    // count differs from the keys' or its kind does not fit the semantic.
    bool SetKeyData(const QString& semantic, const DomSourceReader& reader, float lengthScale);
    // Holds the pose of time holdStart until holdEnd and delays the later keys
    // by holdEnd - holdStart.
    void InsertHold(float holdStart, float holdEnd);

    // The animation-file record: keys inside [from, to] within 1e-5 plus an
    // interpolated key at each end that falls strictly between two keys.
    bool Save(FILE* file, float from, float to) const;
    // The same keys in the motion-file record (matrices row by row).
    bool SaveMotion(FILE* file, float from, float to) const;
    // Replaces the record by the one read; found tells whether the name is
    // one of the nodes. False, the record unchanged, on a short or damaged
    // record (a count past the bytes left, a kind the evaluation cannot
    // drive).
    bool Load(FILE* file, const NodeNameMap& nodes, bool& found);
    // Binary from motion file version 4, text before.
    bool LoadMotion(FILE* file, unsigned version, const NodeNameMap& nodes);

    // Placeholder name of a record without target node.
    static const char* const kNoTargetName;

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
