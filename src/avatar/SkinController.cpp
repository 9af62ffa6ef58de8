#include "avatar/SkinController.h"

#include "cloth/solver/DeforSartorProperties.h"
#include "document/Library.h"
#include "scene/Transformer3D.h"

#include <algorithm>
#include <cfloat>

namespace Sartorine {

namespace {

// m (p, 1) without the division by w.
Vector3 TransformAffine(const Matrix4& m, const Vector3& p)
{
    return Vector3(m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
                   m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                   m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]);
}

// An accessory vertex this close to the avatar skin (mm) follows the skin
// triangle; farther ones follow the accessory's joint.
constexpr float kSkinFollowDistance = 10.0f;

} // namespace

SkinController::SkinController() { kind = KindSkinController; }

bool SkinController::Step(float dt, DeforSartorProperties*)
{
    if (!running || !ready || suspended != 0) return false;
    ApplySkinning(false, dt);
    return true;
}

void SkinController::ApplySkinning(bool force, float)
{
    if (!ready) return;
    // An accessory follows a skin that may have moved without its own
    // nodes changing, so it is re-skinned on every call.
    if (!force && !accessoryMode && !NeedsReskin()) return;
    Transformer3D* avatarRoot = gLibrary.avatar.root;
    if (!accessoryMode || !avatarRoot) {
        if (!SkinDataComplete()) return;
        SkinToJoints();
    } else if (!FollowAvatarSkin(avatarRoot)) {
        return;
    }
    ComputeNormals();
    UpdateBounds();
    moved = true;
}

void SkinController::AppendJointWeight(int32_t count, const uint32_t* joints,
                                       const float* weights)
{
    JointWeight jw;
    jw.first = static_cast<uint32_t>(jointInfluences.size());
    jw.count = count > 0 ? count : 0;
    for (int32_t k = 0; k < jw.count; ++k) jointInfluences.push_back({joints[k], weights[k]});
    jointWeights.push_back(jw);
}

bool SkinController::SkinDataComplete() const
{
    if (jointNodes.size() < jointCount || inverseBindMatrices.size() < jointCount ||
        jointWeights.size() < vertexCount || bindPositions.size() < vertexCount ||
        positions.size() < vertexCount)
        return false;
    for (uint32_t i = 0; i < jointCount; ++i)
        if (!jointNodes[i]) return false;
    return true;
}

void SkinController::SkinToJoints()
{
    for (Transformer3D* root : skeletonRoots) {
        if (!root) continue;
        root->ComputeWorldFromRoot();
        root->UpdateWorldMatrix();
    }
    skinningMatrices.resize(jointCount);
    for (uint32_t i = 0; i < jointCount; ++i)
        skinningMatrices[i] = jointNodes[i]->worldMatrix.Multiply(inverseBindMatrices[i]);

    const int64_t n = vertexCount;
    const Matrix4* matrices = skinningMatrices.data();
    const JointWeight* weights = jointWeights.data();
    const JointInfluence* influences = jointInfluences.data();
    const size_t influenceCount = jointInfluences.size();
    const Vector3* bind = bindPositions.data();
    Vector3* out = positions.data();
    const uint32_t joints = jointCount;
#pragma omp parallel for schedule(static) if (n >= 1024)
    for (int64_t v = 0; v < n; ++v) {
        const JointWeight& jw = weights[v];
        const Vector3 p = bind[v];
        // Influences beyond the pool are not there to blend.
        const size_t first = std::min<size_t>(jw.first, influenceCount);
        const size_t count =
            jw.count > 0 ? std::min<size_t>(size_t(jw.count), influenceCount - first) : 0;
        Vector3 sum;
        for (size_t k = first; k < first + count; ++k) {
            const uint32_t j = influences[k].joint;
            if (j < joints) sum += TransformAffine(matrices[j], p) * influences[k].weight;
        }
        out[v] = sum;
    }
}

Transformer3D* SkinController::FindAccessoryNode(Transformer3D* avatarRoot) const
{
    const auto it = ElementIdMap().find(static_cast<unsigned>(accessoryNodeId));
    if (it == ElementIdMap().end()) return nullptr;
    auto* node = dynamic_cast<Transformer3D*>(it->second);
    return node && avatarRoot->ContainsInSubtree(node) ? node : nullptr;
}

bool SkinController::FollowAvatarSkin(Transformer3D* avatarRoot)
{
    Transformer3D* node = FindAccessoryNode(avatarRoot);
    if (!node) return false;
    // Kept between passes and sorted by id: an accessory re-skins on every
    // sub-step.
    followedSkins.clear();
    avatarRoot->GetSkinControllers(followedSkins);
    const auto byId = [](const SkinController* s, int id) { return s->id < id; };
    std::stable_sort(followedSkins.begin(), followedSkins.end(),
                     [](const SkinController* a, const SkinController* b) { return a->id < b->id; });
    node->ComputeWorldFromRoot();
    const Matrix4 world = node->worldMatrix;

    const size_t n = std::min<size_t>(vertexCount, positions.size());
    for (size_t j = 0; j < n; ++j) {
        // The pass stops at the first vertex whose target is gone; the
        // vertices before it keep their new positions.
        if (j >= accessoryControllerIds.size() || j >= accessoryCoordinates.size()) return false;
        const int targetId = accessoryControllerIds[j];
        const auto target =
            std::lower_bound(followedSkins.begin(), followedSkins.end(), targetId, byId);
        if (target == followedSkins.end() || (*target)->id != targetId) return false;
        const Vector3 abc = accessoryCoordinates[j];
        if (abc.z <= kSkinFollowDistance) {
            const SkinController* skin = *target;
            const uint32_t t = j < accessoryTriangles.size() ? accessoryTriangles[j] : UINT32_MAX;
            if (t >= skin->triangleCount || skin->positions.size() < skin->vertexCount) return false;
            const Vector3& p0 = skin->positions[skin->indices[3 * t]];
            const Vector3 e1 = skin->positions[skin->indices[3 * t + 1]] - p0;
            const Vector3 e2 = skin->positions[skin->indices[3 * t + 2]] - p0;
            Vector3 normal = e1.Cross(e2);
            NormalizeVec3(normal);
            positions[j] = p0 + e1 * abc.x + e2 * abc.y + normal * abc.z;
        } else {
            // Also for a distance that is not a number.
            if (j >= accessoryLocalPositions.size()) return false;
            positions[j] = TransformAffine(world, accessoryLocalPositions[j]);
        }
    }
    return true;
}

bool SkinController::NeedsReskin()
{
    Transformer3D* avatarRoot = gLibrary.avatar.root;
    if (accessoryMode && avatarRoot)
        if (Transformer3D* node = FindAccessoryNode(avatarRoot))
            if (node->AnyLocalChangedInSubtree()) return true;
    for (Transformer3D* root : skeletonRoots)
        if (root && root->AnyLocalChangedInSubtree()) return true;
    return dirty;
}

void SkinController::ClearNodeChangeFlags()
{
    Transformer3D* avatarRoot = gLibrary.avatar.root;
    if (accessoryMode && avatarRoot)
        if (Transformer3D* node = FindAccessoryNode(avatarRoot)) {
            node->ClearLocalChangedUpward(0, 0, 0);
            node->ClearLocalChangedInSubtree();
        }
    for (Transformer3D* root : skeletonRoots) {
        if (!root) continue;
        root->ClearLocalChangedUpward(0, 0, 0);
        root->ClearLocalChangedInSubtree();
    }
}

void SkinController::UpdateBounds()
{
    const size_t n = std::min<size_t>(vertexCount, positions.size());
    if (n == 0) {
        boundsMin = boundsMax = Vector3();
        return;
    }
    Vector3 lo(FLT_MAX, FLT_MAX, FLT_MAX), hi(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (size_t i = 0; i < n; ++i) {
        const Vector3& p = positions[i];
        lo = Vector3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = Vector3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    boundsMin = lo;
    boundsMax = hi;
}

void SkinController::SetSkinOffset(float offset)
{
    skinOffset = offset;
    dirty = true;
}

void SkinController::SetAnimationFrame(double, int situation, float distance)
{
    animationSituation = situation;
    animationDistance = distance;
    if (positions.size() >= vertexCount && vertexNormals.size() >= vertexCount) ComputeNormals();
    UpdateBounds();
}

} // namespace Sartorine
