// ArticulatedBodyAnimation: the avatar's motion as one key-pose record per
// animated node transform. Owns its records; owned by the animation
// controller that holds its instance. The target nodes are not owned: the
// animation goes before its nodes. GUI thread only.
#pragma once

#include "avatar/Animation.h"
#include "avatar/TransformerAnimation.h"
#include "core/Matrix4.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace Sartorine {

class BvhMotion;

class ArticulatedBodyAnimation : public Animation {
public:
    explicit ArticulatedBodyAnimation(const QString& animationName);
    // A blend of every node from its current local matrix at 0 to its pose
    // at the duration; one pose per node.
    ArticulatedBodyAnimation(const QString& animationName, const std::vector<Transformer3D*>& nodes,
                             const std::vector<Matrix4>& poses, float duration);
    // One whole-matrix record per joint of the motion, in joint order; the
    // range is 0 to frame count x frame time.
    ArticulatedBodyAnimation(const QString& animationName, const BvhMotion& motion, float scale,
                             int axisX, int axisY, int axisZ, bool flipX, bool flipY, bool flipZ,
                             const NodeNameMap& nodes);
    ~ArticulatedBodyAnimation() override;
    ArticulatedBodyAnimation(const ArticulatedBodyAnimation&) = delete;
    ArticulatedBodyAnimation& operator=(const ArticulatedBodyAnimation&) = delete;

    // Past the end time every targeted record takes the node's local matrix
    // as a key at t.
    void RecordFrame(float t) override;
    void ApplyFrame(float t, double stepLength, bool& applied) override;
    // Each node with a pending sample takes its resolved matrix.
    void ResetTarget() override;
    void ApplyFirstFrame() override;
    void CollectTargets(std::set<Transformer3D*>& nodes) override;
    bool HasData(float t) const override;
    bool IsAvatarAnimation() const override { return true; }
    void ShiftTime(float seconds) override;
    // Name and joint records, each cut to [from, to].
    void Save(FILE* file, float from, float to) override;
    // Record count, range and the motion-file joint records.
    void SaveMotion(FILE* file, float from, float to) override;
    // The name from version 6, then the records; records whose node is not in
    // the map are dropped. True when one was kept. A short or damaged block
    // gives false and leaves the animation as it was.
    bool Load(FILE* file, unsigned version, const NodeNameMap& nodes) override;
    // Set by Load when it gave false for a short or damaged block, not for a
    // block without any node of the map: the file reader skips only the latter.
    bool damagedBlock = false;
    // Appends the records of one motion block (binary from version 4, text
    // before), kept whether their node was found or not. False, the
    // animation unchanged, when the block is short or does not scan.
    bool LoadMotion(FILE* file, unsigned version, const NodeNameMap& nodes);
    // Fills this empty animation with one whole-matrix record per avatar
    // node, sampling the source 30 times a second from its start, the last
    // sample on its end. With retarget 1 the offset comes off every
    // translation and every node but the model root keeps the translation
    // of the same-named node of the avatar's rest pose. False, nothing
    // built, when the source has no keys, drives none of the avatar's nodes
    // or is too long to sample (over an hour, or more sampling work than the
    // sampling limit), or when a sample leaves the float range.
    bool ResampleOnAvatar(ArticulatedBodyAnimation& source, const Vector3& offset, int retarget);
    // The most sampling steps a resample may take (2^25 unless set: a record
    // evaluated or a transform-list entry multiplied, once per sample);
    // returns the limit in force before (tests and the fuzz targets lower it).
    static uint64_t SetSamplingLimit(uint64_t steps);

    // Start and end from the records' first and last keys (start the largest
    // float and end -1 without keys).
    void UpdateTimeRange();
    void InsertHold(float holdStart, float holdEnd);

    std::vector<TransformerAnimation*> records; // owned
};

} // namespace Sartorine
