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

// A whole-matrix record per driven avatar node (the matched ones and the
// nodes between them), one key per frame over 0 to frame count x frame
// time. Rest frames come from restPose (nodes by name; the live node where
// it has none). The root's travel is scaled by the ratio of the avatar's
// leg to the motion's, or by `scale` when either has no leg; the axis
// indices and flips change the motion's axes as the motion import's do.
ArticulatedBodyAnimation* RetargetBvhMotion(const QString& name, const BvhMotion& motion,
                                            const std::vector<BvhJointTarget>& targets,
                                            Transformer3D* restPose, float scale, const int axes[3],
                                            const bool flips[3]);

} // namespace Sartorine
