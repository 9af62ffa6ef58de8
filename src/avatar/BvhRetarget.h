// BvhRetarget: a motion of a common motion-capture skeleton (joints named
// Hips, Spine, LeftUpLeg, LeftForeArm..., with or without a namespace such as
// "mixamorig:") played on the avatar's own joints. The table of joint names
// maps each avatar joint to the names the two common namings give it; the
// retargeted animation turns each matched avatar joint as its motion joint
// turns in the world, keeps the avatar's bone lengths and moves the pelvis
// by the motion's root scaled to the avatar's legs. GUI thread only.
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace Sartorine {

class ArticulatedBodyAnimation;
class BvhMotion;
struct BvhJoint;
class Transformer3D;

// The avatar joint a motion joint of the common namings stands for (a
// namespace before the last ':' does not count); empty when none does.
QString AvatarJointOfMotionJoint(const QByteArray& motionJoint);

struct BvhJointTarget {
    const BvhJoint* joint = nullptr;
    Transformer3D* node = nullptr;
};

// The motion's matched joints and their avatar nodes: each avatar joint
// once, by the first motion joint (in file order) that names it.
std::vector<BvhJointTarget> MatchCommonJointNames(const BvhMotion& motion,
                                                  const std::vector<Transformer3D*>& avatarNodes);

// The motion's joints that name an avatar node exactly, in the motion's
// joint order.
std::vector<BvhJointTarget> MatchExactJointNames(const BvhMotion& motion,
                                                 const std::vector<Transformer3D*>& avatarNodes);

// Whether every target's avatar joint stands at rest unturned against its
// parent, as a BVH joint stands with its channels at 0, so the channels can
// be the joints' own turns. Rest frames come from restPose by name (the
// live node where it has none).
bool RestFramesAreTheMotions(const std::vector<BvhJointTarget>& targets, Transformer3D* restPose);

// The motion's axes in the avatar's, as RetargetBvhMotion takes them, that
// best lay the motion's rest skeleton along the avatar's rest skeleton (one
// of the 24 quarter-turn frames): a motion written Z up onto a body standing
// Y up. Rest frames as for RestFramesAreTheMotions.
void MotionAxesFromRest(const BvhMotion& motion, const std::vector<BvhJointTarget>& targets,
                        Transformer3D* restPose, int axes[3], bool flips[3]);

// A whole-matrix record per driven avatar node (the matched ones and the
// nodes between them), one key per frame over 0 to frame count x frame
// time. Rest frames come from restPose (nodes by name; the live node where
// it has none). The root's travel is scaled by the ratio of the avatar's
// leg to the motion's (the legs found by the common names), else of their
// matched bones together, or by `scale` when there are none; the axis
// indices and flips change the motion's axes as the motion import's do.
ArticulatedBodyAnimation* RetargetBvhMotion(const QString& name, const BvhMotion& motion,
                                            const std::vector<BvhJointTarget>& targets,
                                            Transformer3D* restPose, float scale, const int axes[3],
                                            const bool flips[3]);

} // namespace Sartorine
