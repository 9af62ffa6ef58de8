// The common motion-capture namings on the avatar's joints: the name table
// and the retargeting of a BVH motion by the joints' turns in the world.
#include "avatar/BvhRetarget.h"

#include "avatar/ArticulatedBodyAnimation.h"
#include "avatar/TransformerAnimation.h"
#include "models/BvhMotion.h"
#include "scene/Transformer3D.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <unordered_map>

namespace Sartorine {

namespace {

// One row per avatar joint: the names the common skeletons give it, the
// motion-capture library's (Hips, LowerBack, Spine, Spine1, Neck, Neck1,
// LHipJoint...) and the character tools' (Hips, Spine, Spine1, Spine2, Neck,
// HeadTop_End...; in files often with a "mixamorig:" namespace). An avatar
// joint takes the first of its names that the motion has.
struct CommonJointNameRow {
    const char* avatarJoint;
    const char* names[2];
};
const CommonJointNameRow kCommonJointNames[] = {
    {"pelvis", {"Hips", nullptr}},
    {"j_c_spine1", {"LowerBack", "Spine"}},
    {"j_c_spine2", {"Spine1", nullptr}},
    {"j_c_spine3", {"Spine2", nullptr}},
    {"j_c_neckA", {"Neck", nullptr}},
    {"j_c_neckB", {"Neck1", nullptr}},
    {"j_c_head", {"Head", nullptr}},
    {"j_c_headTip", {"HeadTop_End", nullptr}},
    {"j_l_clavicle", {"LeftShoulder", nullptr}},
    {"j_l_upperarm", {"LeftArm", nullptr}},
    {"j_l_lowarm", {"LeftForeArm", nullptr}},
    {"j_l_hand", {"LeftHand", nullptr}},
    {"j_lh_thumbA", {"LeftHandThumb1", "LThumb"}},
    {"j_lh_ringA", {"LeftHandRing1", "LeftFingerBase"}},
    {"j_lh_ringB", {"LeftHandRing2", "LeftHandIndex1"}},
    {"j_r_clavicle", {"RightShoulder", nullptr}},
    {"j_r_upperarm", {"RightArm", nullptr}},
    {"j_r_lowarm", {"RightForeArm", nullptr}},
    {"j_r_hand", {"RightHand", nullptr}},
    {"j_rh_thumbA", {"RightHandThumb1", "RThumb"}},
    {"j_rh_ringA", {"RightHandRing1", "RightFingerBase"}},
    {"j_rh_ringB", {"RightHandRing2", "RightHandIndex1"}},
    {"j_l_upleg", {"LeftUpLeg", nullptr}},
    {"j_l_lowleg", {"LeftLeg", nullptr}},
    {"j_l_ankle", {"LeftFoot", nullptr}},
    {"j_l_toe", {"LeftToeBase", nullptr}},
    {"j_r_upleg", {"RightUpLeg", nullptr}},
    {"j_r_lowleg", {"RightLeg", nullptr}},
    {"j_r_ankle", {"RightFoot", nullptr}},
    {"j_r_toe", {"RightToeBase", nullptr}},
};

QByteArray BareJointName(const QByteArray& name)
{
    const int colon = name.lastIndexOf(':');
    return colon < 0 ? name : name.mid(colon + 1);
}

// A rotation as a row-major 3 x 3 in doubles.
struct RetargetTurn {
    double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

    double& operator()(int r, int c) { return m[3 * r + c]; }
    double operator()(int r, int c) const { return m[3 * r + c]; }
    RetargetTurn operator*(const RetargetTurn& o) const
    {
        RetargetTurn out;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                out(r, c) =
                    (*this)(r, 0) * o(0, c) + (*this)(r, 1) * o(1, c) + (*this)(r, 2) * o(2, c);
        return out;
    }
    RetargetTurn Transposed() const
    {
        RetargetTurn out;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) out(r, c) = (*this)(c, r);
        return out;
    }
    void Apply(const double v[3], double out[3]) const
    {
        for (int r = 0; r < 3; ++r)
            out[r] = (*this)(r, 0) * v[0] + (*this)(r, 1) * v[1] + (*this)(r, 2) * v[2];
    }
};

RetargetTurn TurnOfMatrix(const Matrix4& m)
{
    RetargetTurn out;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) out(r, c) = m(r, c);
    return out;
}

// About the unit X, Y or Z axis by degrees, as the BVH constructor turns.
RetargetTurn AxisTurn(int axis, double degrees)
{
    const double a = degrees * 3.1415927410125732 / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    RetargetTurn out;
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    out(u, u) = c;
    out(u, v) = -s;
    out(v, u) = s;
    out(v, v) = c;
    return out;
}

// The least rotation that turns direction a onto direction b; none for a
// direction of no length.
RetargetTurn TurnBetween(const double a[3], const double b[3])
{
    const double la = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    const double lb = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
    if (la < 1e-9 || lb < 1e-9) return RetargetTurn();
    const double u[3] = {a[0] / la, a[1] / la, a[2] / la};
    const double w[3] = {b[0] / lb, b[1] / lb, b[2] / lb};
    const double axis[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2],
                            u[0] * w[1] - u[1] * w[0]};
    const double sine = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    const double cosine = u[0] * w[0] + u[1] * w[1] + u[2] * w[2];
    if (sine < 1e-9) {
        if (cosine > 0) return RetargetTurn();
        // Opposite: half a turn about any axis across the direction.
        double across[3] = {0, -u[2], u[1]};
        if (std::fabs(u[0]) > 0.9) across[0] = -u[1], across[1] = u[0], across[2] = 0;
        const double l =
            std::sqrt(across[0] * across[0] + across[1] * across[1] + across[2] * across[2]);
        RetargetTurn out;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) out(r, c) = 2 * across[r] * across[c] / (l * l) - (r == c);
        return out;
    }
    const double k[3] = {axis[0] / sine, axis[1] / sine, axis[2] / sine};
    const double t = 1 - cosine;
    RetargetTurn out;
    out(0, 0) = cosine + k[0] * k[0] * t;
    out(0, 1) = k[0] * k[1] * t - k[2] * sine;
    out(0, 2) = k[0] * k[2] * t + k[1] * sine;
    out(1, 0) = k[1] * k[0] * t + k[2] * sine;
    out(1, 1) = cosine + k[1] * k[1] * t;
    out(1, 2) = k[1] * k[2] * t - k[0] * sine;
    out(2, 0) = k[2] * k[0] * t - k[1] * sine;
    out(2, 1) = k[2] * k[1] * t + k[0] * sine;
    out(2, 2) = cosine + k[2] * k[2] * t;
    return out;
}

double PlaceDistance(const double a[3], const double b[3])
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                     (a[2] - b[2]) * (a[2] - b[2]));
}

// A joint's turn in one frame, by its channels in their order (a joint of
// sixteen channels carries its matrix row by row).
RetargetTurn ChannelTurn(const BvhMotion& motion, const BvhJoint& joint, int frame)
{
    RetargetTurn out;
    if (joint.channels.size() == 16) {
        for (const BvhChannel* c : joint.channels) {
            const int k = c->kind - BvhChannel::FirstMatrixElement;
            if (k >= 0 && k < 12 && k % 4 < 3) out(k / 4, k % 4) = motion.Value(frame, c->index);
        }
        return out;
    }
    for (const BvhChannel* c : joint.channels)
        if (c->kind >= BvhChannel::XRotation && c->kind <= BvhChannel::ZRotation)
            out = out * AxisTurn(c->kind, motion.Value(frame, c->index));
    return out;
}

// Each joint's rest place from the root, which stands at 0; the offsets
// turned by `turn` when one is given.
std::vector<std::array<double, 3>> MotionRestPlaces(const BvhMotion& motion, const RetargetTurn* turn)
{
    std::vector<std::array<double, 3>> place(motion.joints.size(), {0, 0, 0});
    for (const BvhJoint* joint : motion.joints) {
        if (!joint->parent) continue;
        double offset[3] = {joint->offset[0], joint->offset[1], joint->offset[2]};
        if (turn) turn->Apply(joint->offset, offset);
        std::array<double, 3>& at = place[size_t(joint->index)];
        at = place[size_t(joint->parent->index)];
        for (int k = 0; k < 3; ++k) at[k] += offset[k];
    }
    return place;
}

// The rest pose's node of the node's name; the node itself where the rest
// pose has none.
Transformer3D* RestNodeOf(const std::map<QString, Transformer*>& restNodes, Transformer3D* node)
{
    const auto found = restNodes.find(node->name);
    auto* rest = found == restNodes.end() ? nullptr : dynamic_cast<Transformer3D*>(found->second);
    return rest ? rest : node;
}

Vector3 PlaceVector(const double v[3]) { return Vector3(float(v[0]), float(v[1]), float(v[2])); }

} // namespace

QString AvatarJointOfMotionJoint(const QByteArray& motionJoint)
{
    const QByteArray bare = BareJointName(motionJoint);
    for (const CommonJointNameRow& row : kCommonJointNames)
        for (const char* name : row.names)
            if (name && bare == name) return QLatin1String(row.avatarJoint);
    return QString();
}

std::vector<BvhJointTarget> MatchCommonJointNames(const BvhMotion& motion,
                                                  const std::vector<Transformer3D*>& avatarNodes)
{
    std::map<QString, Transformer3D*> byName;
    for (Transformer3D* node : avatarNodes)
        if (node && !byName.count(node->name)) byName[node->name] = node;
    std::map<QByteArray, const BvhJoint*> motionJoints;
    for (const BvhJoint* joint : motion.joints) {
        const QByteArray bare = BareJointName(joint->name);
        if (!motionJoints.count(bare)) motionJoints[bare] = joint;
    }
    std::vector<BvhJointTarget> targets;
    for (const CommonJointNameRow& row : kCommonJointNames) {
        const auto node = byName.find(QLatin1String(row.avatarJoint));
        if (node == byName.end()) continue;
        for (const char* name : row.names) {
            const auto joint = name ? motionJoints.find(QByteArray(name)) : motionJoints.end();
            if (joint == motionJoints.end()) continue;
            targets.push_back({joint->second, node->second});
            break;
        }
    }
    // In the motion's joint order, so parents come first.
    std::sort(targets.begin(), targets.end(), [](const BvhJointTarget& a, const BvhJointTarget& b) {
        return a.joint->index < b.joint->index;
    });
    return targets;
}

std::vector<BvhJointTarget> MatchExactJointNames(const BvhMotion& motion,
                                                 const std::vector<Transformer3D*>& avatarNodes)
{
    std::map<QString, Transformer3D*> byName;
    for (Transformer3D* node : avatarNodes)
        if (node && !byName.count(node->name)) byName[node->name] = node;
    std::vector<BvhJointTarget> targets;
    std::unordered_map<Transformer3D*, bool> taken;
    for (const BvhJoint* joint : motion.joints) {
        const auto node = byName.find(QString::fromLocal8Bit(joint->name));
        if (node == byName.end() || taken[node->second]) continue;
        taken[node->second] = true;
        targets.push_back({joint, node->second});
    }
    return targets;
}

bool RestFramesAreTheMotions(const std::vector<BvhJointTarget>& targets, Transformer3D* restPose)
{
    std::map<QString, Transformer*> restNodes;
    if (restPose) Transformer::BuildNameMap(restPose, restNodes);
    for (const BvhJointTarget& t : targets) {
        const Matrix4& local = RestNodeOf(restNodes, t.node)->localMatrix;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                if (std::fabs(local(r, c) - (r == c ? 1.0f : 0.0f)) > 1e-4f) return false;
    }
    return true;
}

void MotionAxesFromRest(const BvhMotion& motion, const std::vector<BvhJointTarget>& targets,
                        Transformer3D* restPose, int axes[3], bool flips[3])
{
    if (targets.size() < 2) return;
    std::map<QString, Transformer*> restNodes;
    if (restPose) Transformer::BuildNameMap(restPose, restNodes);
    const auto restPlaceOf = [&](Transformer3D* node) {
        Transformer3D* rest = RestNodeOf(restNodes, node);
        rest->ComputeWorldFromRoot();
        return rest->worldMatrix.GetTranslation();
    };
    // Each joint's rest place, in the file's axes.
    const std::vector<std::array<double, 3>> place = MotionRestPlaces(motion, nullptr);
    const BvhJointTarget& base = targets.front();
    const Vector3 avatarBase = restPlaceOf(base.node);
    struct Way {
        double motion[3];
        Vector3 avatar;
    };
    std::vector<Way> ways;
    for (const BvhJointTarget& t : targets) {
        Way w;
        double length = 0.0;
        for (int k = 0; k < 3; ++k) {
            w.motion[k] = place[size_t(t.joint->index)][size_t(k)] -
                          place[size_t(base.joint->index)][size_t(k)];
            length += w.motion[k] * w.motion[k];
        }
        w.avatar = restPlaceOf(t.node) - avatarBase;
        const float avatarLength = w.avatar.Length();
        if (length < 1e-18 || avatarLength < 1e-6f) continue;
        for (double& v : w.motion) v /= std::sqrt(length);
        w.avatar = w.avatar * (1.0f / avatarLength);
        ways.push_back(w);
    }
    // Every signed permutation that turns (no mirror), scored by how well
    // the motion's directions fall on the avatar's.
    static const int kOrders[6][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1},
                                      {0, 2, 1}, {2, 1, 0}, {1, 0, 2}};
    double best = -1e300;
    for (int order = 0; order < 6; ++order)
        for (int signs = 0; signs < 8; ++signs) {
            const bool flip[3] = {bool(signs & 1), bool(signs & 2), bool(signs & 4)};
            const bool odd = order >= 3;
            if ((flip[0] != flip[1] != flip[2]) != odd) continue;
            double score = 0.0;
            for (const Way& w : ways)
                for (int k = 0; k < 3; ++k)
                    score += (flip[k] ? -1.0 : 1.0) * w.motion[kOrders[order][k]] * w.avatar[k];
            if (score > best + 1e-9) {
                best = score;
                for (int k = 0; k < 3; ++k) {
                    axes[k] = kOrders[order][k];
                    flips[k] = flip[k];
                }
            }
        }
}

ArticulatedBodyAnimation* RetargetBvhMotion(const QString& name, const BvhMotion& motion,
                                            const std::vector<BvhJointTarget>& targets,
                                            Transformer3D* restPose, float scale, const int axes[3],
                                            const bool flips[3])
{
    auto* animation = new ArticulatedBodyAnimation(name);
    animation->startTime = 0.0f;
    animation->endTime = static_cast<float>(motion.frameCount * motion.frameTime);
    if (targets.empty() || motion.frameCount <= 0) return animation;

    // The motion's axes into the avatar's: row k takes axis axes[k].
    RetargetTurn axisChange;
    for (int k = 0; k < 3; ++k)
        for (int c = 0; c < 3; ++c) axisChange(k, c) = c == axes[k] ? (flips[k] ? -1.0 : 1.0) : 0.0;
    const RetargetTurn axisBack = axisChange.Transposed();

    // The motion's rest: each joint's place from the root, in the avatar's axes.
    const size_t jointCount = motion.joints.size();
    const std::vector<std::array<double, 3>> motionRest = MotionRestPlaces(motion, &axisChange);

    // The avatar's rest frames by node name; a node the rest pose lacks
    // stands as it is.
    std::map<QString, Transformer*> restNodes;
    if (restPose) Transformer::BuildNameMap(restPose, restNodes);
    const auto restOf = [&](Transformer3D* node) { return RestNodeOf(restNodes, node); };
    const auto worldOf = [](Transformer3D* node) {
        node->ComputeWorldFromRoot();
        return node->worldMatrix;
    };

    // The driven nodes: the matched ones and every node between a matched
    // node and the next matched one above it, parents first.
    std::unordered_map<Transformer3D*, const BvhJoint*> jointOf;
    for (const BvhJointTarget& t : targets) jointOf[t.node] = t.joint;
    std::vector<Transformer3D*> driven;
    std::unordered_map<Transformer3D*, int> drivenIndex;
    for (const BvhJointTarget& t : targets) {
        std::vector<Transformer3D*> chain;
        bool underMatched = false;
        for (Transformer* up = t.node->parent; up; up = up->parent) {
            auto* node = dynamic_cast<Transformer3D*>(up);
            if (!node) break;
            if (jointOf.count(node)) {
                underMatched = true;
                break;
            }
            chain.push_back(node);
        }
        if (underMatched)
            for (auto it = chain.rbegin(); it != chain.rend(); ++it)
                if (!drivenIndex.count(*it)) {
                    drivenIndex[*it] = int(driven.size());
                    driven.push_back(*it);
                }
        if (!drivenIndex.count(t.node)) {
            drivenIndex[t.node] = int(driven.size());
            driven.push_back(t.node);
        }
    }
    // Each parent before its children: by depth, stable.
    const auto depth = [](Transformer3D* node) {
        int d = 0;
        for (Transformer* up = node->parent; up; up = up->parent) ++d;
        return d;
    };
    std::stable_sort(driven.begin(), driven.end(),
                     [&](Transformer3D* a, Transformer3D* b) { return depth(a) < depth(b); });
    for (size_t i = 0; i < driven.size(); ++i) drivenIndex[driven[i]] = int(i);

    struct Driven {
        Transformer3D* node = nullptr;
        const BvhJoint* joint = nullptr;
        int parent = -1;          // index among the driven, -1: a top node
        RetargetTurn parentWorld; // a top node's parent, as it stands
        Matrix4 parentInverse;    // the same, whole, inverted
        RetargetTurn restTurn;    // an unmatched node's own rest turn
        RetargetTurn restWorld;   // its rest turn in the world
        RetargetTurn align;       // the avatar's rest bone onto the motion's
        Vector3 translation;      // the avatar's own bone
    };
    std::vector<Driven> nodes(driven.size());
    for (size_t i = 0; i < driven.size(); ++i) {
        Driven& d = nodes[i];
        d.node = driven[i];
        const auto j = jointOf.find(d.node);
        d.joint = j == jointOf.end() ? nullptr : j->second;
        auto* parent = dynamic_cast<Transformer3D*>(d.node->parent);
        const auto p = parent ? drivenIndex.find(parent) : drivenIndex.end();
        d.parent = p == drivenIndex.end() ? -1 : p->second;
        if (d.parent < 0 && parent) {
            const Matrix4 world = worldOf(parent);
            d.parentWorld = TurnOfMatrix(world);
            d.parentInverse = InvertMatrix4(world);
        }
        d.translation = d.node->localMatrix.GetTranslation();
        Transformer3D* rest = restOf(d.node);
        d.restTurn = TurnOfMatrix(rest->localMatrix);
        d.restWorld = TurnOfMatrix(worldOf(rest));
    }
    // The rest pose stands where its root stood when it was taken: its
    // frames are carried into the live tree by each top node's parent.
    std::unordered_map<Transformer3D*, Matrix4> carried;
    for (Driven& d : nodes) {
        if (d.parent < 0) {
            auto* parent = dynamic_cast<Transformer3D*>(d.node->parent);
            carried[d.node] = parent ? InvertMatrix4(d.parentInverse)
                                           .Multiply(InvertMatrix4(worldOf(restOf(parent))))
                                     : Matrix4();
        } else {
            carried[d.node] = carried[nodes[size_t(d.parent)].node];
        }
        d.restWorld = TurnOfMatrix(carried[d.node]) * d.restWorld;
    }
    const auto restPlace = [&](Transformer3D* node, double out[3]) {
        const Vector3 t = carried[node].TransformPoint(worldOf(restOf(node)).GetTranslation());
        out[0] = t.x, out[1] = t.y, out[2] = t.z;
    };
    // A matched joint whose matched joints below are one lines its rest bone
    // up with the motion's, so a motion at rest in another pose (arms out or
    // down) moves the avatar from that pose.
    for (Driven& d : nodes) {
        if (!d.joint) continue;
        const BvhJointTarget* only = nullptr;
        int below = 0;
        for (const BvhJointTarget& t : targets) {
            const BvhJoint* up = t.joint->parent;
            while (up && !std::any_of(targets.begin(), targets.end(),
                                      [&](const BvhJointTarget& o) { return o.joint == up; }))
                up = up->parent;
            if (up == d.joint) {
                only = &t;
                ++below;
            }
        }
        if (below != 1) continue;
        double a[3], b[3], from[3], to[3];
        restPlace(d.node, from);
        restPlace(only->node, to);
        for (int k = 0; k < 3; ++k) {
            a[k] = to[k] - from[k];
            b[k] = motionRest[size_t(only->joint->index)][size_t(k)] -
                   motionRest[size_t(d.joint->index)][size_t(k)];
        }
        d.align = TurnBetween(a, b);
    }

    // The root's travel: by the ratio of the legs (hip to knee to ankle),
    // the avatar's over the motion's, where both have one.
    double travelScale = scale;
    bool legs = false;
    const auto legOf = [&](const char* hip, const char* knee, const char* ankle, bool avatar) {
        const BvhJointTarget* found[3] = {nullptr, nullptr, nullptr};
        const char* names[3] = {hip, knee, ankle};
        for (const BvhJointTarget& t : targets)
            for (int k = 0; k < 3; ++k)
                if (t.node->name == QLatin1String(names[k]) ||
                    AvatarJointOfMotionJoint(t.joint->name) == QLatin1String(names[k]))
                    found[k] = &t;
        if (!found[0] || !found[1] || !found[2]) return 0.0;
        double length = 0.0;
        for (int k = 0; k < 2; ++k) {
            double p[3], q[3];
            if (avatar) {
                restPlace(found[k]->node, p);
                restPlace(found[k + 1]->node, q);
            } else {
                for (int c = 0; c < 3; ++c) {
                    p[c] = motionRest[size_t(found[k]->joint->index)][size_t(c)];
                    q[c] = motionRest[size_t(found[k + 1]->joint->index)][size_t(c)];
                }
            }
            length += PlaceDistance(p, q);
        }
        return length;
    };
    for (const auto& side : {std::array<const char*, 3>{"j_l_upleg", "j_l_lowleg", "j_l_ankle"},
                             std::array<const char*, 3>{"j_r_upleg", "j_r_lowleg", "j_r_ankle"}}) {
        const double avatarLeg = legOf(side[0], side[1], side[2], true);
        const double motionLeg = legOf(side[0], side[1], side[2], false);
        if (avatarLeg > 0.0 && motionLeg > 1e-9) {
            travelScale = avatarLeg / motionLeg;
            legs = true;
            break;
        }
    }
    // Without legs, by the matched bones (each matched joint to the
    // nearest matched one above it) together.
    if (!legs) {
        std::unordered_map<const BvhJoint*, const BvhJointTarget*> targetOf;
        for (const BvhJointTarget& t : targets) targetOf[t.joint] = &t;
        double avatarBones = 0.0, motionBones = 0.0;
        for (const BvhJointTarget& t : targets) {
            const BvhJoint* up = t.joint->parent;
            while (up && !targetOf.count(up)) up = up->parent;
            if (!up) continue;
            double p[3], q[3];
            restPlace(targetOf[up]->node, p);
            restPlace(t.node, q);
            avatarBones += PlaceDistance(p, q);
            for (int c = 0; c < 3; ++c) {
                p[c] = motionRest[size_t(up->index)][size_t(c)];
                q[c] = motionRest[size_t(t.joint->index)][size_t(c)];
            }
            motionBones += PlaceDistance(p, q);
        }
        if (avatarBones > 0.0 && motionBones > 1e-9) travelScale = avatarBones / motionBones;
    }

    // The root of the motion on a node: its place by the root's channels.
    const BvhJoint* rootJoint = motion.joints.front();
    int rootNode = -1;
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].joint == rootJoint && nodes[i].parent < 0) rootNode = int(i);
    const auto rootPlace = [&](int frame, double out[3]) {
        double p[3] = {rootJoint->offset[0], rootJoint->offset[1], rootJoint->offset[2]};
        for (const BvhChannel* c : rootJoint->channels)
            if (c->kind >= BvhChannel::XPosition && c->kind <= BvhChannel::ZPosition)
                p[c->kind - BvhChannel::XPosition] += motion.Value(frame, c->index);
        axisChange.Apply(p, out);
    };
    double start[3] = {0, 0, 0}, base[3] = {0, 0, 0};
    bool fromFloor = false;
    double avatarFloor = 0.0;
    if (rootNode >= 0) {
        rootPlace(0, start);
        // From where the avatar stands at rest, not where an earlier motion
        // left it.
        restPlace(nodes[size_t(rootNode)].node, base);
        // A motion whose root starts about a leg's height above the ground
        // stands on the floor at 0: the avatar's feet on its own.
        double motionLow = 0.0, avatarLow = 0.0;
        for (const auto& p : motionRest) motionLow = std::min(motionLow, p[1]);
        double pelvisRest[3];
        restPlace(nodes[size_t(rootNode)].node, pelvisRest);
        avatarLow = pelvisRest[1];
        for (const Driven& d : nodes) {
            double p[3];
            restPlace(d.node, p);
            avatarLow = std::min(avatarLow, p[1]);
        }
        const double motionHeight = -motionLow;
        fromFloor =
            motionHeight > 1e-9 && start[1] > 0.5 * motionHeight && start[1] < 1.5 * motionHeight;
        avatarFloor = base[1] - (pelvisRest[1] - avatarLow);
    }

    std::vector<RetargetTurn> motionWorld(jointCount);
    std::vector<RetargetTurn> world(nodes.size());
    std::vector<std::vector<KeyPose>> keys(nodes.size());
    for (auto& k : keys) k.reserve(size_t(motion.frameCount));
    for (int frame = 0; frame < motion.frameCount; ++frame) {
        for (const BvhJoint* joint : motion.joints) {
            const RetargetTurn turn = ChannelTurn(motion, *joint, frame);
            motionWorld[size_t(joint->index)] =
                joint->parent ? motionWorld[size_t(joint->parent->index)] * turn : turn;
        }
        const float time = static_cast<float>(frame * motion.frameTime);
        for (size_t i = 0; i < nodes.size(); ++i) {
            const Driven& d = nodes[i];
            const RetargetTurn& parentWorld =
                d.parent < 0 ? d.parentWorld : world[size_t(d.parent)];
            if (d.joint) {
                const RetargetTurn turned =
                    axisChange * motionWorld[size_t(d.joint->index)] * axisBack;
                world[i] = turned * d.align * d.restWorld;
            } else {
                world[i] = parentWorld * d.restTurn;
            }
            const RetargetTurn local = parentWorld.Transposed() * world[i];
            Matrix4 key;
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) key(r, c) = float(local(r, c));
            key.SetTranslation(d.translation);
            if (int(i) == rootNode) {
                double now[3], place[3];
                rootPlace(frame, now);
                for (int k = 0; k < 3; ++k) place[k] = base[k] + travelScale * (now[k] - start[k]);
                if (fromFloor) place[1] = avatarFloor + travelScale * now[1];
                key.SetTranslation(d.parentInverse.TransformPoint(PlaceVector(place)));
            }
            keys[i].emplace_back(time, key);
        }
    }
    for (size_t i = 0; i < nodes.size(); ++i) {
        auto* record = new TransformerAnimation(keys[i]);
        record->targetNode = nodes[i].node;
        animation->records.push_back(record);
    }
    return animation;
}

} // namespace Sartorine
