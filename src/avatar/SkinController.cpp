/*
 * Keeps a mesh in step with the nodes that carry it and hands the result to the shape that draws
 * it. Binding through BuildFromSkinData or InitFromShape fills the bind positions and sets ready,
 * without which Step and ApplySkinning do nothing. ApplySkinning then writes positions in one of
 * two ways: by blending the bind positions with the joint matrices, or, for an accessory, by
 * placing vertices on the avatar's skins. Normals, the render shape and the bounds are derived
 * from positions in that order afterwards. Change flags live on the nodes and are cleared by a
 * separate call, so testing for a change does not consume it.
 */
#include "avatar/SkinController.h"

#include "cloth/solver/DeforSartorProperties.h"
#include "core/AffineTransform.h"
#include "core/Failure.h"
#include "core/ParallelLoops.h"
#include "document/Library.h"
#include "graphics/IndexedMesh.h"
#include "graphics/MatShape.h"
#include "graphics/Shape.h"
#include "scene/Transformer3D.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>

namespace Sartorine {

namespace {

// An accessory vertex this close to the avatar skin (mm) follows the skin
// triangle; farther ones follow the accessory's joint.
constexpr float kSkinFollowDistance = 10.0f;

// InitFromShape reads a float array as Vector3, and other places pass &v[0].x on as a flat array
// of three floats per vertex. Any padding or extra member in Vector3 would shift every coordinate
// after the first vertex.
static_assert(sizeof(Vector3) == 3 * sizeof(float), "positions are handed on as float triples");

// The skin controllers of the subtree, duplicates and all, into a list whose
// capacity is kept from pass to pass.
void AppendSkins(Transformer3D* node, std::vector<SkinController*>& out)
{
    for (Controller* controller : node->controllers)
        if (auto* skin = dynamic_cast<SkinController*>(controller)) out.push_back(skin);
    // A child that is not a Transformer3D is skipped together with everything below it.
    for (Transformer* child : node->children)
        if (auto* sub = dynamic_cast<Transformer3D*>(child)) AppendSkins(sub, out);
}

// An avatar has a handful of skins: the list itself tells those already in.
void CollectSkins(Transformer3D* node, std::vector<SkinController*>& out)
{
    for (Controller* controller : node->controllers) {
        auto* skin = dynamic_cast<SkinController*>(controller);
        // The search covers what the caller already had in out, so calls for several roots can
        // share one list without repeating a skin.
        if (skin && std::find(out.begin(), out.end(), skin) == out.end()) out.push_back(skin);
    }
    for (Transformer* child : node->children)
        if (auto* sub = dynamic_cast<Transformer3D*>(child)) CollectSkins(sub, out);
}

} // namespace

void CollectSkinControllers(Transformer3D* root, std::vector<SkinController*>& out)
{
    CollectSkins(root, out);
}

SkinController::SkinController() { kind = KindSkinController; }

QString SkinController::JointName(size_t index) const
{
    if (index < jointNodes.size() && jointNodes[index]) return jointNodes[index]->name;
    // The bound is tested as size_t before the index is narrowed to int, so a huge index yields an
    // empty name instead of wrapping round.
    return index < size_t(jointNames.size()) ? jointNames[int(index)] : QString();
}

void SkinController::BuildFromSkinData(MatShape* object)
{
    auto* node = object ? dynamic_cast<Transformer3D*>(object->parent) : nullptr;
    ST_ASSERT(node);
    if (!node || !object->shape) return;
    name = object->name;
    node->ComputeWorldFromRoot();
    const Matrix4 world = node->worldMatrix;

    bindPositions.clear();
    uint32_t count = 0, triangles = 0;
    std::unique_ptr<float[]> points;
    std::unique_ptr<uint32_t[]> corners;
    Shape* shape = object->shape;
    // Leaving here keeps bindPositions empty, so SkinDataComplete refuses joint passes for as long
    // as the mesh has vertices.
    if (!shape->PrepareSkinning(this, count, points, triangles, corners)) return;
    bindPositions.resize(count);
    // The points go from the node's frame into world space, the space that the inverse bind matrix
    // below expects.
    for (uint32_t i = 0; i < count; ++i)
        bindPositions[i] = TransformAffine(
            world, Vector3(points[3 * i], points[3 * i + 1], points[3 * i + 2]));
    dirty = true;
    Initialize(count, bindPositions.data(), triangles, corners.get());

    // Roots already listed stay, whereas the joint tables below are replaced outright.
    if (std::find(skeletonRoots.begin(), skeletonRoots.end(), node) == skeletonRoots.end())
        skeletonRoots.push_back(node);
    jointCount = 1;
    // With the inverse of the world matrix at binding time, the skinning matrix starts as the
    // identity. For example, a point at x = 5 under a node at x = 100 binds at 105; once the node
    // is at 130 the matrix shifts by 30 and the point lands at 135.
    inverseBindMatrices.assign(1, InvertMatrix4(world));
    jointNodes.assign(1, node);
    // Each vertex: the one joint at weight 1.
    jointWeights.resize(count);
    // Vertex i owns exactly entry i of the influence pool, which the next statement fills with
    // joint 0 at weight 1.
    for (uint32_t i = 0; i < count; ++i) jointWeights[i] = JointWeight{i, 1};
    jointInfluences.assign(count, JointInfluence{0, 1.0f});
    ready = true;
    // The shape follows too, so the prop is drawn where it collides.
    renderShape = shape;

    if (float* p = shape->GetPositions()) {
        std::copy(&bindPositions[0].x, &bindPositions[0].x + size_t(count) * 3, p);
        shape->NotePositionsChanged();
    }
    shape->ComputeNormals(true, true);
    UpdateBounds();
}

bool SkinController::InitFromShape(Shape* shape)
{
    if (!shape) return false;
    renderShape = shape;
    uint32_t count = 0, triangles = 0;
    std::unique_ptr<float[]> points;
    std::unique_ptr<uint32_t[]> corners;
    if (!shape->PrepareSkinning(this, count, points, triangles, corners)) return false;
    // Set before any joints exist. On a new controller SkinDataComplete still holds the joint pass
    // back until AppendJointWeight has run once for each vertex.
    ready = true;
    Initialize(count, reinterpret_cast<const Vector3*>(points.get()), triangles, corners.get());
    bindPositions = positions;
    dirty = true;
    UpdateBounds();
    return true;
}

void SkinController::CopyToRenderShape()
{
    if (!renderShape || positions.size() < vertexCount) return;
    // Normals are passed on only when there is one for each vertex; otherwise the shape receives
    // null in their place.
    const float* normals =
        vertexNormals.size() >= vertexCount && vertexCount ? &vertexNormals[0].x : nullptr;
    renderShape->CopySkinnedVertices(vertexCount ? &positions[0].x : nullptr, normals);
}

float SkinController::ComputeTriangleCoordinates(uint32_t t, const Vector3& p, float out[2]) const
{
    if (t >= triangleCount || indices.size() < size_t(t) * 3 + 3) return FLT_MAX;
    const Vector3& p0 = positions[indices[3 * t]];
    const Vector3 d1 = positions[indices[3 * t + 1]] - p0;
    const Vector3 d2 = positions[indices[3 * t + 2]] - p0;
    Vector3 e1 = d1, e2 = d2;
    const float l1 = e1.Length(), l2 = e2.Length();
    e1 = l1 >= 1e-5f ? e1 * (1.0f / l1) : Vector3(1, 0, 0);
    e2 = l2 >= 1e-5f ? e2 * (1.0f / l2) : Vector3(1, 0, 0);
    // c is the cosine between the unit edges and d its squared sine. Below 1e-4, an angle of
    // roughly 0.6 degrees from parallel, the division by d would magnify rounding, so the triangle
    // counts as degenerate.
    const float c = e1.Dot(e2);
    const float d = 1.0f - c * c;
    if (std::fabs(d) < 1e-4f || l1 < 1e-6f || l2 < 1e-6f) return FLT_MAX;
    const Vector3 q = p - p0;
    const float e = e1.Dot(q), f = e2.Dot(q);
    // Solves for the two edge coordinates from the projections e and f, then divides by the edge
    // lengths so that 1 means the whole edge. With corners (0,0,0), (2,0,0), (0,4,0) and point
    // (1,1,3): c = 0, d = 1, e = f = 1, giving 0.5 and 0.25 with distance 3. FollowAvatarSkin
    // inverts this: half of the first edge, a quarter of the second and 3 along the normal give
    // (1,1,3) again.
    out[0] = (e - f * c) / d / l1;
    out[1] = (f - e * c) / d / l2;
    Vector3 n = d1.Cross(d2);
    NormalizeVec3(n);
    return q.Dot(n);
}

bool SkinController::Step(float dt, DeforSartorProperties*)
{
    if (!running || !ready || suspended != 0) return false;
    ApplySkinning(false, dt);
    // True means the controller took part in the step, not that it moved: ApplySkinning may have
    // found nothing to do.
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
        // Also reached by an accessory when there is no avatar root. Either early return leaves
        // positions, the render shape and moved untouched.
        if (!SkinDataComplete()) return;
        SkinToJoints();
    } else if (!FollowAvatarSkin(avatarRoot)) {
        return;
    }
    // Normals come first because the copy below sends them to the shape along with the positions.
    ComputeNormals();
    CopyToRenderShape();
    UpdateBounds();
    moved = true;
}

void SkinController::AppendJointWeight(int32_t count, const uint32_t* joints,
                                       const float* weights)
{
    JointWeight jw;
    // The pool size before the push is where this vertex starts: with 5 entries present and a
    // count of 2, first is 5 and entries 5 and 6 are its own. No vertex index is passed, so calls
    // must come in vertex order.
    jw.first = static_cast<uint32_t>(jointInfluences.size());
    // A negative count is stored as 0, which leaves the vertex undeformed in SkinToJoints.
    jw.count = count > 0 ? count : 0;
    for (int32_t k = 0; k < jw.count; ++k) jointInfluences.push_back({joints[k], weights[k]});
    jointWeights.push_back(jw);
}

bool SkinController::SkinDataComplete() const
{
    // The influence pool is not checked here because SkinToJoints clamps each vertex's range to
    // it.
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
    // The roots are brought up to date before any joint's worldMatrix is read below.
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
    Matrix4 frame;
    // The frame is computed once before the loop, so the threads share a plain copy. Each
    // iteration writes only its own out[v], which keeps the result independent of the team size.
    if (bindFrame) {
        bindFrame->ComputeWorldFromRoot();
        frame = bindFrame->worldMatrix;
    }
    const bool framed = bindFrame != nullptr;
#pragma omp parallel for schedule(static) num_threads(SimulationTeam()) if (n >= ParallelSkinningCount)
    for (int64_t v = 0; v < n; ++v) {
        const JointWeight& jw = weights[v];
        const Vector3 p = bind[v];
        const auto held = [&] { return framed ? TransformAffine(frame, p) : p; };
        // Influences beyond the pool are not there to blend.
        const size_t first = std::min<size_t>(jw.first, influenceCount);
        // With a pool of 10, a vertex with first 8 and count 5 blends just entries 8 and 9.
        const size_t count =
            jw.count > 0 ? std::min<size_t>(size_t(jw.count), influenceCount - first) : 0;
        // A vertex no joint holds is not deformed (a painted body's points
        // in no vertex group): summed over nothing it would be drawn at the
        // origin.
        if (count == 0) {
            out[v] = held();
            continue;
        }
        Vector3 sum;
        // Shares add up as stored: 0.75 of a joint that puts p at x = 10 plus 0.25 of a held
        // position at x = 2 gives x = 8. An index that is neither a joint nor kBindShapeJoint
        // contributes nothing.
        for (size_t k = first; k < first + count; ++k) {
            const uint32_t j = influences[k].joint;
            if (j < joints)
                sum += TransformAffine(matrices[j], p) * influences[k].weight;
            else if (j == kBindShapeJoint)
                sum += held() * influences[k].weight;
        }
        out[v] = sum;
    }
}

Transformer3D* SkinController::FindAccessoryNode(Transformer3D* avatarRoot) const
{
    // The node is looked up by id on each call instead of being kept as a pointer, and an element
    // outside the avatar's subtree is rejected.
    auto* node = dynamic_cast<Transformer3D*>(FindElementById(static_cast<unsigned>(accessoryNodeId)));
    return node && avatarRoot->ContainsInSubtree(node) ? node : nullptr;
}

bool SkinController::FollowAvatarSkin(Transformer3D* avatarRoot)
{
    Transformer3D* node = FindAccessoryNode(avatarRoot);
    if (!node) return false;
    // Sorted by id for the look-ups; an accessory re-skins on every
    // sub-step, so the lists keep their capacity.
    followedSkins.clear();
    AppendSkins(avatarRoot, followedSkins);
    std::sort(followedSkins.begin(), followedSkins.end(),
              [](const SkinController* a, const SkinController* b) { return a->id < b->id; });
    const auto byId = [](const SkinController* s, int id) { return s->id < id; };

    // Every vertex's target is checked before any vertex moves: with one
    // missing the accessory stays whole where it was.
    const size_t n = std::min<size_t>(vertexCount, positions.size());
    // These lists run parallel to the vertices. The triangle and local position lists are checked
    // per vertex further down, since a vertex needs only one of them.
    if (accessoryControllerIds.size() < n || accessoryCoordinates.size() < n) return false;
    vertexTargets.resize(n);
    for (size_t j = 0; j < n; ++j) {
        const int targetId = accessoryControllerIds[j];
        const auto target =
            std::lower_bound(followedSkins.begin(), followedSkins.end(), targetId, byId);
        if (target == followedSkins.end() || (*target)->id != targetId) return false;
        const SkinController* skin = *target;
        // A distance that is not a number follows the joint too.
        if (accessoryCoordinates[j].z <= kSkinFollowDistance) {
            if (j >= accessoryTriangles.size()) return false;
            const uint32_t t = accessoryTriangles[j];
            if (t >= skin->triangleCount || skin->indices.size() < size_t(t) * 3 + 3 ||
                skin->positions.size() < skin->vertexCount)
                return false;
            for (int k = 0; k < 3; ++k)
                if (skin->indices[3 * t + k] >= skin->vertexCount) return false;
        } else if (j >= accessoryLocalPositions.size()) {
            return false;
        }
        // Remembered so that the parallel loop needs no search and has no failure path.
        vertexTargets[j] = skin;
    }

    node->ComputeWorldFromRoot();
    const Matrix4 world = node->worldMatrix;
    const SkinController* const* targets = vertexTargets.data();
    const Vector3* abcs = accessoryCoordinates.data();
    const uint32_t* triangles = accessoryTriangles.data();
    const Vector3* local = accessoryLocalPositions.data();
    Vector3* out = positions.data();
    const int64_t count = static_cast<int64_t>(n);
#pragma omp parallel for schedule(static) num_threads(SimulationTeam()) if (count >= ParallelSkinningCount)
    for (int64_t j = 0; j < count; ++j) {
        const Vector3 abc = abcs[j];
        // This must stay the same test as in the checking loop, because each branch reads data
        // that only its counterpart there has verified. A distance of 4 follows the triangle and
        // 12 the joint; negative distances, however large, follow the triangle.
        if (abc.z <= kSkinFollowDistance) {
            const SkinController* skin = targets[j];
            const uint32_t* c = &skin->indices[3 * size_t(triangles[j])];
            // Reads the target's positions as they are now, so the avatar's skins have to be
            // re-skinned before the accessory or it follows their previous pose.
            const Vector3& p0 = skin->positions[c[0]];
            const Vector3 e1 = skin->positions[c[1]] - p0;
            const Vector3 e2 = skin->positions[c[2]] - p0;
            Vector3 normal = e1.Cross(e2);
            // The edges keep their length because x and y are fractions of them, while the normal
            // is made unit length because z is in millimetres.
            NormalizeVec3(normal);
            out[j] = p0 + e1 * abc.x + e2 * abc.y + normal * abc.z;
        } else {
            out[j] = TransformAffine(world, local[j]);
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
    // Covers the same nodes that NeedsReskin tests and leaves dirty alone. Controllers sharing
    // these nodes must all have tested them first, or the later ones miss the change.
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
    // Without vertices both corners become zero, rather than the inverted box the loop starts
    // from.
    if (n == 0) {
        boundsMin = boundsMax = Vector3();
        return;
    }
    Vector3 lo(FLT_MAX, FLT_MAX, FLT_MAX), hi(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (size_t i = 0; i < n; ++i) {
        const Vector3& p = positions[i];
        // The running value is the first argument of min and max, so a coordinate that is not a
        // number compares false and leaves the bounds as they were.
        lo = Vector3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = Vector3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    boundsMin = lo;
    boundsMax = hi;
}

void SkinController::SetSkinOffset(float offset)
{
    skinOffset = offset;
    // No node changes with the offset, so this flag is what lets the next unforced ApplySkinning
    // through.
    dirty = true;
}

void SkinController::SetAnimationFrame(double, int situation, float distance)
{
    animationSituation = situation;
    animationDistance = distance;
    // ApplySkinning is not called here, as it would overwrite the played-back positions with the
    // joint pose.
    if (positions.size() >= vertexCount && vertexNormals.size() >= vertexCount) ComputeNormals();
    CopyToRenderShape();
    UpdateBounds();
}

} // namespace Sartorine
