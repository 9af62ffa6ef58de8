// ArticulatedBodyAnimation: the avatar's motion as one key-pose record per
// animated node transform. Owns its records; owned by the animation
// controller that holds its instance. The target nodes are not owned: the
// animation goes before its nodes. GUI thread only.
#pragma once

#include "avatar/Animation.h"
#include "core/Matrix4.h"

#include <QString>

#include <vector>

namespace Sartorine {

class TransformerAnimation;

class ArticulatedBodyAnimation : public Animation {
public:
    explicit ArticulatedBodyAnimation(const QString& animationName);
    // A blend of every node from its current local matrix at 0 to its pose
    // at the duration; one pose per node.
    ArticulatedBodyAnimation(const QString& animationName, const std::vector<Transformer3D*>& nodes,
                             const std::vector<Matrix4>& poses, float duration);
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

    // Start and end from the records' first and last keys (start the largest
    // float and end -1 without keys).
    void UpdateTimeRange();
    void InsertHold(float holdStart, float holdEnd);

    std::vector<TransformerAnimation*> records; // owned
};

} // namespace Sartorine
