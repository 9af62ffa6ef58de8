// SkinController: the controller that skins an avatar mesh to its joint nodes
// (element kind 7) and, through its SkinMesh part, the solid the cloth drapes
// against. Owns its skin data and the SkinMesh part; the nodes and the render
// shape are not owned. Listed in the document store's controllers and held
// by reference by the nodes it hangs on. GUI thread only; the skinning pass
// is an OpenMP loop.
#pragma once

#include "cloth/solver/SkinMesh.h"
#include "core/Controller.h"
#include "core/Matrix4.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <type_traits>
#include <vector>

namespace Sartorine {

class MatShape;
class Shape;
class Transformer3D;

class SkinController : public Controller, public SkinMesh {
public:
    // The joints that move one vertex: count influences from first on in
    // jointInfluences, with their weights (used as stored, not normalised).
    struct JointWeight {
        uint32_t first = 0;
        int32_t count = 0;
    };
    // The joint index of an influence that keeps its share of the vertex at
    // the bind position (COLLADA's joint -1, the bind shape itself).
    static constexpr uint32_t kBindShapeJoint = 0xFFFFFFFFu;
    struct JointInfluence {
        uint32_t joint = 0;
        float weight = 0.0f;
    };

    SkinController();

    // Rigid binding: the object's mesh, in world space, follows the node that
    // carries the object as one joint of weight 1. Nothing is bound when the
    // object has no node or its shape cannot be triangulated.
    void BuildFromSkinData(MatShape* object);
    // The shape's mesh becomes the skin mesh and its positions the bind
    // positions; the importer then fills joints, matrices and weights. False
    // when the shape cannot be triangulated.
    bool InitFromShape(Shape* shape);
    // Appends the next vertex's JointWeight and its influences.
    void AppendJointWeight(int32_t count, const uint32_t* joints, const float* weights);

    // Re-skins when a joint moved or the skin is dirty; false while switched
    // off, not ready or suspended.
    bool Step(float dt, DeforSartorProperties* properties) override;
    // Linear blend of the bind positions by the joints (or, for an accessory,
    // the avatar skin it follows); without force only when needed.
    void ApplySkinning(bool force, float dt);
    // A skeleton root (or the accessory node), an ancestor or a descendant
    // changed since the flags were cleared; otherwise the dirty flag.
    bool NeedsReskin();
    void ClearNodeChangeFlags();
    void UpdateBounds();
    // Stores the offset and marks the skin dirty.
    void SetSkinOffset(float offset) override;
    // Vertex-cache playback wrote the positions: normals, the render shape
    // and bounds follow.
    void SetAnimationFrame(double stepLength, int situation, float distance) override;

    // The ACC map of an accessory (a ".dae" path, in any case, names the
    // "acc" file beside it): per vertex the avatar node that carries the
    // target skin, a triangle of it and the vertex's coordinates in its
    // frame. Records naming no avatar skin are skipped. False for a missing
    // or damaged file, a triangle outside its skin or no record taken; the
    // lists are then as they were.
    bool ReadAccessoryMap(const QString& path);
    // The point's coordinates along the triangle's two edges from its first
    // corner into out, and its signed distance from the triangle's plane;
    // 3.4028235e38 (out unchanged) for a degenerate triangle.
    float ComputeTriangleCoordinates(uint32_t triangle, const Vector3& point, float out[2]) const;
    // Black outline edges of the skinned mesh: boundary edges and edges
    // between faces turned opposite ways in eye space (view column-major).
    // Nothing at all without outline; the GL state is restored after it.
    void DrawSilhouette(bool outline, const Matrix4& view);
    // The scene's second draw hook: data is the camera's view matrix.
    void DrawWithMatrix(bool outline, void* viewMatrix, bool flag2) override;

    // The joint's node name, else its listed name; empty when it has neither.
    QString JointName(size_t index) const;

    bool ready = false;
    uint32_t jointCount = 0;
    std::vector<Transformer3D*> skeletonRoots;
    std::vector<Transformer3D*> jointNodes;
    QStringList jointNames;
    bool jointNamesAreSids = true;
    std::vector<Matrix4> inverseBindMatrices;
    std::vector<Matrix4> skinningMatrices; // scratch, kept between passes
    std::vector<JointWeight> jointWeights;       // one per vertex
    std::vector<JointInfluence> jointInfluences; // of all vertices, vertex by vertex
    std::vector<Vector3> bindPositions;
    // The node whose frame the bind positions are in, when it is not the
    // world's (a COLLADA scene's root, turned to Y up): the points no joint
    // holds and the bind-shape shares are placed through it. Not owned.
    Transformer3D* bindFrame = nullptr;
    std::vector<Vector3> accessoryLocalPositions;
    Shape* renderShape = nullptr;
    bool dirty = true;
    bool accessoryMode = false;
    QStringList accessoryNodeNames;
    std::vector<uint32_t> accessoryTriangles;
    std::vector<Vector3> accessoryCoordinates; // two edge coordinates, distance (mm)
    std::vector<int32_t> accessoryControllerIds;
    int32_t accessoryNodeId = 0;
    Vector3 boundsMin;
    Vector3 boundsMax;

private:
    // Scratch of FollowAvatarSkin, kept so that its pass allocates nothing.
    std::vector<SkinController*> followedSkins;
    std::vector<const SkinController*> vertexTargets;
    bool SkinDataComplete() const;
    // Positions and normals into the render shape.
    void CopyToRenderShape();
    void SkinToJoints();
    // False when the pass stopped before the last vertex.
    bool FollowAvatarSkin(Transformer3D* avatarRoot);
    Transformer3D* FindAccessoryNode(Transformer3D* avatarRoot) const;
};
// Appends every skin controller of root and its 3D descendants not yet in
// out, each once, in pre-order.
void CollectSkinControllers(Transformer3D* root, std::vector<SkinController*>& out);

static_assert(std::is_trivially_copyable_v<SkinController::JointWeight>);
static_assert(std::is_trivially_copyable_v<SkinController::JointInfluence>);

} // namespace Sartorine
