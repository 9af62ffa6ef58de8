/*
 * Builds a capped cylinder driven by five joints, and a box that can be bound to it like a shoe,
 * for tests that need a skinned avatar without a model file. The constructor makes mesh, skeleton
 * and weights from the same joint tables, and Attach lists the shapes and controllers in gLibrary.
 * LoadIntoAvatar then hangs the model under the avatar's root, which also changes how the
 * destructor releases it. The box needs that root, so the order is LoadIntoAvatar,
 * AddBoxAccessory, WriteAccessoryMap, BindAccessory. MakeBodyGrid derives four scaled bodies from
 * the rest positions.
 */
#include "support/SkinnedBody.h"

#include "avatar/Avatar.h"
#include "avatar/SkinController.h"
#include "core/Mesh.h"
#include "document/Library.h"
#include "graphics/MatShape.h"
#include "graphics/Shape.h"
#include "scene/Joint.h"

#include <QFile>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace VstTest {

using namespace Sartorine;

namespace {

// This table and the two below run in parallel, indexed by joint number; the weights and the bind
// matrices use the same numbers.
const char* const kJointNames[SkinnedBody::JointCount] = {"pelvis", "spine", "neck", "leftLeg",
                                                           "rightLeg"};
// World positions of the joints at rest.
const Vector3 kJointPositions[SkinnedBody::JointCount] = {
    {0, 900, 0}, {0, 1150, 0}, {0, 1450, 0}, {90, 850, 0}, {-90, 850, 0}};
// A parent stands before its children, because the constructor attaches each joint to one it has
// already made. -1 hangs the joint on the model itself.
const int kJointParents[SkinnedBody::JointCount] = {-1, SkinnedBody::Pelvis, SkinnedBody::Spine,
                                                    SkinnedBody::Pelvis, SkinnedBody::Pelvis};

struct Influence {
    uint32_t joint;
    float weight;
};

// One to three normalised influences by height; the legs split by x.
std::vector<Influence> InfluencesAt(const Vector3& p)
{
    std::vector<Influence> out;
    // Share of the left leg: 0 at x = -kRadius, 0.5 in the middle, 1 at x = kRadius, clamped
    // beyond.
    const float left = std::min(1.0f, std::max(0.0f, (p.x + SkinnedBody::kRadius) /
                                                         (2.0f * SkinnedBody::kRadius)));
    // Zero weights are dropped here and in pair, so a vertex right at x = kRadius gets no entry
    // for the right leg.
    const auto legs = [&](float share) {
        if (left * share > 0.0f) out.push_back({SkinnedBody::LeftLeg, left * share});
        if ((1.0f - left) * share > 0.0f) out.push_back({SkinnedBody::RightLeg, (1.0f - left) * share});
    };
    const auto pair = [&](uint32_t a, uint32_t b, float f) {
        if (f < 1.0f) out.push_back({a, 1.0f - f});
        if (f > 0.0f) out.push_back({b, f});
    };
    // The bands meet without a jump, and the weights sum to 1 in each. At y = 900 and x = 0, f is
    // 0.5: each leg gets 0.25 and the pelvis 0.5. At y = 1000 the pelvis has the full weight from
    // either side.
    if (p.y <= 800.0f) {
        legs(1.0f);
    } else if (p.y < 1000.0f) {
        const float f = (p.y - 800.0f) / 200.0f;
        legs(1.0f - f);
        out.push_back({SkinnedBody::Pelvis, f});
    } else if (p.y < 1300.0f) {
        pair(SkinnedBody::Pelvis, SkinnedBody::Spine, (p.y - 1000.0f) / 300.0f);
    } else if (p.y < 1500.0f) {
        pair(SkinnedBody::Spine, SkinnedBody::Neck, (p.y - 1300.0f) / 200.0f);
    } else {
        out.push_back({SkinnedBody::Neck, 1.0f});
    }
    return out;
}

// Points must not be empty, since the address of the first one is taken, and they are read as
// consecutive floats. Corners holds three indices per triangle and goes in as a single index list.
Shape* TriangleShape(const std::vector<Vector3>& points, const std::vector<uint32_t>& corners)
{
    auto* shape = new Shape;
    shape->InitFromArrays(uint32_t(points.size()), &points[0].x, nullptr, nullptr, nullptr,
                          nullptr, nullptr, {int(corners.size())}, {corners.data()});
    return shape;
}

// A shape drawn by a render shape on the node and driven by a new skin
// controller, all listed in the document store.
void Attach(Transformer3D* node, Shape* shape, MatShape*& renderShape, SkinController*& skin)
{
    // The render shape and the controller are handed back through the reference parameters, and
    // both take their name from the node, which must therefore be named before this call.
    renderShape = new MatShape(false, false, shape);
    renderShape->name = node->name;
    gLibrary.shapes.push_back(shape);
    gLibrary.matShapes.push_back(renderShape);
    node->AddSceneObject(renderShape);
    skin = new SkinController;
    skin->name = node->name;
    node->AddController(skin);
    gLibrary.AddController(skin);
}

// Children go first, and the node leaves its parent before it is deleted, so the parent keeps no
// pointer to it.
void DeleteTree(Transformer3D* node)
{
    node->DeleteChildrenRecursive();
    node->DetachFromParent();
    delete node;
}

} // namespace

// Needs at least two rings, as the ring height divides by rings - 1, and three segments to enclose
// a volume.
SkinnedBody::SkinnedBody(int segments_, int rings_) : segments(segments_), rings(rings_)
{
    const int s = segments, r = rings;
    for (int ring = 0; ring < r; ++ring)
        for (int k = 0; k < s; ++k) {
            const float angle = 2.0f * float(M_PI) * float(k) / float(s);
            restPositions.emplace_back(kRadius * std::cos(angle), kHeight * float(ring) / float(r - 1),
                                       kRadius * std::sin(angle));
        }
    // The cap centres follow all ring vertices: with 8 segments and 4 rings they are vertices 32
    // and 33.
    const uint32_t bottom = uint32_t(restPositions.size());
    restPositions.emplace_back(0.0f, 0.0f, 0.0f);
    const uint32_t top = uint32_t(restPositions.size());
    restPositions.emplace_back(0.0f, kHeight, 0.0f);
    // The column wraps round, so the last quad of a ring closes on column 0 and no seam vertices
    // are doubled.
    const auto at = [s](int ring, int k) { return uint32_t(ring * s + (k % s)); };
    for (int ring = 0; ring + 1 < r; ++ring)
        for (int k = 0; k < s; ++k) {
            const uint32_t v00 = at(ring, k), v01 = at(ring, k + 1), v10 = at(ring + 1, k),
                           v11 = at(ring + 1, k + 1);
            // The corner order makes the normals point outward; the two caps below run in opposite
            // directions round the ring for the same reason.
            triangles.insert(triangles.end(), {v00, v10, v01, v01, v10, v11});
        }
    for (int k = 0; k < s; ++k) {
        triangles.insert(triangles.end(), {bottom, at(0, k), at(0, k + 1)});
        triangles.insert(triangles.end(), {top, at(r - 1, k + 1), at(r - 1, k)});
    }

    model = new Transformer3D(QStringLiteral("Body"));
    skinNode = new Transformer3D(QStringLiteral("bodyShape_skin"));
    model->AddChild(skinNode);
    for (int j = 0; j < JointCount; ++j) {
        joints[j] = new Joint(QString::fromLatin1(kJointNames[j]));
        const int parent = kJointParents[j];
        // Local matrices are relative to the parent, while the table holds world positions: the
        // spine at 1150 under the pelvis at 900 gets an offset of 250.
        const Vector3 offset =
            parent < 0 ? kJointPositions[j] : kJointPositions[j] - kJointPositions[parent];
        joints[j]->SetLocalMatrix(Matrix4::Translation(offset));
        (parent < 0 ? model : joints[parent])->AddChild(joints[j]);
    }
    model->UpdateWorldMatrix();

    shape = TriangleShape(restPositions, triangles);
    Attach(skinNode, shape, renderShape, skin);
    skin->InitFromShape(shape);
    skin->jointCount = JointCount;
    skin->skeletonRoots = {joints[Pelvis]};
    for (int j = 0; j < JointCount; ++j) {
        skin->jointNames.append(joints[j]->name);
        skin->jointNodes.push_back(joints[j]);
        // The joints are only translated at rest, so the inverse bind matrix is the negated world
        // position. The two cancel out in the rest pose and leave the vertices where they are.
        skin->inverseBindMatrices.push_back(Matrix4::Translation(kJointPositions[j] * -1.0f));
    }
    // One call per vertex, in the order of the shape's vertices, keeps the weights lined up with
    // the positions.
    for (const Vector3& p : restPositions) {
        const std::vector<Influence> influences = InfluencesAt(p);
        std::vector<uint32_t> ids;
        std::vector<float> weights;
        for (const Influence& i : influences) {
            ids.push_back(i.joint);
            weights.push_back(i.weight);
        }
        skin->AppendJointWeight(int32_t(ids.size()), ids.data(), weights.data());
    }
}

SkinnedBody::~SkinnedBody()
{
    // A loaded model hangs under the avatar's root and is left to the avatar's Clear. Otherwise
    // the tree is deleted first, so that its shapes and controllers are no longer referenced when
    // the library sweeps.
    if (loaded_) {
        gLibrary.avatar.Clear();
    } else if (model) {
        DeleteTree(model);
        gLibrary.DeleteUnreferencedElements();
    }
}

void PutModelIntoAvatar(Transformer3D* model)
{
    Avatar& avatar = gLibrary.avatar;
    if (!avatar.root) {
        avatar.root = new Transformer3D(QStringLiteral("Avatar"));
        gLibrary.root.AddChild(avatar.root);
    }
    avatar.root->AddChild(model);
    bool found = false;
    avatar.FindFirstJoint(model, found);
    // Without a joint the model stands in as its own skeleton root, so that the id taken below
    // belongs to this model. The two id lists grow together, one entry per model.
    if (!found) avatar.lastSkeletonRoot = model;
    avatar.modelRootIds.push_back(model->id);
    avatar.skeletonRootIds.push_back(avatar.lastSkeletonRoot->id);
    avatar.root->UpdateWorldMatrix();
    avatar.UpdateRestPose(model, false);
    avatar.SelectMainSkinController(model);
}

void SkinnedBody::LoadIntoAvatar()
{
    // Meant to be called once per body: another call would enter the model's ids in the avatar's
    // lists again.
    PutModelIntoAvatar(model);
    loaded_ = true;
    skin->ApplySkinning(true, 0.0f);
}

std::vector<std::vector<Body>> SkinnedBody::MakeBodyGrid() const
{
    std::vector<std::vector<Body>> grid(2, std::vector<Body>(2));
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column) {
            Body& body = grid[row][column];
            // Rows stretch heights and columns stretch widths; row 0, column 0 keeps the rest
            // size. In row 1, column 1 the left leg joint moves from (90, 850) to about (114,
            // 981).
            const float tall = row ? 1500.0f / 1300.0f : 1.0f;
            const float wide = column ? 380.0f / 300.0f : 1.0f;
            body.name = QStringLiteral("Body%1%2").arg(row).arg(column);
            body.lengthValues = {850 * tall, 1000 * tall, 1300 * tall, 450 * tall, 80, 175,
                                 column ? 380.0f : 300.0f, 550, 550, 280, 280};
            for (int f = 0; f < Body::FatnessCount; ++f)
                body.fatnessValues.push_back((300.0f + 20.0f * float(f)) * wide);
            for (int j = 0; j < JointCount; ++j) {
                const Vector3& p = kJointPositions[j];
                // Named as the skeleton's joints are now, as the sizing
                // loader names a body it takes from the avatar.
                const QString name = joints[j] ? joints[j]->name : QString::fromLatin1(kJointNames[j]);
                body.joints.push_back({name, Matrix4::Translation(Vector3(p.x * wide, p.y * tall, p.z))});
            }
            for (const Vector3& p : restPositions)
                body.vertexPositions.emplace_back(p.x * wide, p.y * tall, p.z * wide);
        }
    return grid;
}

// The avatar's root must exist already, as the box's model is attached to it. The box's controller
// gets its skin data only in BindAccessory.
SkinnedBody::Accessory SkinnedBody::AddBoxAccessory(int subdivisions)
{
    Accessory out;
    const int n = std::max(1, subdivisions);
    const float half = kRadius + 8.0f, low = -5.0f, high = 60.0f;
    std::vector<Vector3> points;
    std::vector<uint32_t> corners;
    // Each face: origin, two spanning edges (their cross product outward).
    const Vector3 faces[6][3] = {
        {{half, low, -half}, {0, high - low, 0}, {0, 0, 2 * half}},
        {{-half, low, half}, {0, high - low, 0}, {0, 0, -2 * half}},
        {{-half, high, -half}, {0, 0, 2 * half}, {2 * half, 0, 0}},
        {{-half, low, -half}, {2 * half, 0, 0}, {0, 0, 2 * half}},
        {{-half, low, half}, {0, high - low, 0}, {2 * half, 0, 0}},
        {{half, low, -half}, {0, high - low, 0}, {-2 * half, 0, 0}}};
    for (const auto& face : faces) {
        // Faces share no vertices, so each adds (n + 1) squared of its own: n = 2 gives 54
        // vertices and 48 triangles in all.
        const uint32_t first = uint32_t(points.size());
        for (int i = 0; i <= n; ++i)
            for (int k = 0; k <= n; ++k)
                points.push_back(face[0] + face[1] * (float(i) / n) + face[2] * (float(k) / n));
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < n; ++k) {
                const uint32_t v = first + uint32_t(i * (n + 1) + k);
                corners.insert(corners.end(), {v, v + uint32_t(n + 1), v + 1, v + 1,
                                               v + uint32_t(n + 1), v + uint32_t(n + 2)});
            }
    }

    // The nearest skin triangle of each vertex, among those low enough.
    const std::vector<Vector3>& skinPoints = skin->positions;
    std::vector<uint32_t> candidates;
    for (uint32_t t = 0; t < skin->triangleCount; ++t) {
        const uint32_t* c = &skin->indices[3 * t];
        // The lowest corner decides, so tall side triangles that start near the floor still count
        // even when the rings are far apart.
        if (std::min({skinPoints[c[0]].y, skinPoints[c[1]].y, skinPoints[c[2]].y}) < high + 100.0f)
            candidates.push_back(t);
    }
    for (const Vector3& p : points) {
        float best = FLT_MAX;
        uint32_t bestTriangle = 0;
        for (uint32_t t : candidates) {
            const uint32_t* c = &skin->indices[3 * t];
            float wB = 0.0f, wC = 0.0f;
            const float d = Mesh::ClosestPointOnTriangle(skinPoints[c[0]], skinPoints[c[1]],
                                                         skinPoints[c[2]], p, wB, wC);
            // On equal distances the earlier triangle stays, which keeps the choice repeatable for
            // vertices nearest to a shared edge.
            if (d < best) {
                best = d;
                bestTriangle = t;
            }
        }
        float ab[2] = {0.0f, 0.0f};
        // Stored as (a, b, c) in vertex order; WriteAccessoryMap writes the entries in that same
        // order.
        const float c = skin->ComputeTriangleCoordinates(bestTriangle, p, ab);
        out.triangles.push_back(bestTriangle);
        out.coordinates.emplace_back(ab[0], ab[1], c);
    }

    out.model = new Transformer3D(QStringLiteral("Shoe"));
    out.model->accessory = true;
    out.node = new Transformer3D(QStringLiteral("shoeShape_skin"));
    out.model->AddChild(out.node);
    gLibrary.avatar.root->AddChild(out.model);
    out.model->UpdateWorldMatrix();
    out.shape = TriangleShape(points, corners);
    Attach(out.node, out.shape, out.renderShape, out.skin);
    return out;
}

void SkinnedBody::WriteAccessoryMap(const Accessory& accessory, const QString& path,
                                    const QString& nodeName)
{
    // A header with the vertex count, then per vertex the node name, the triangle and three
    // coordinates, parted by spaces. Nine significant digits bring a float back exactly. If the
    // file can't be opened, nothing is written and the caller isn't told.
    QByteArray text = "VertexCount: " + QByteArray::number(int(accessory.triangles.size())) + "|^^|";
    for (size_t j = 0; j < accessory.triangles.size(); ++j) {
        const Vector3& abc = accessory.coordinates[j];
        text += nodeName.toLocal8Bit() + ' ' + QByteArray::number(accessory.triangles[j]) + ' ' +
                QByteArray::number(abc.x, 'g', 9) + ' ' + QByteArray::number(abc.y, 'g', 9) + ' ' +
                QByteArray::number(abc.z, 'g', 9) + "|^^|\n";
    }
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(text);
}

bool SkinnedBody::BindAccessory(Accessory& accessory, const QString& mapPath)
{
    SkinController* shoe = accessory.skin;
    shoe->accessoryMode = true;
    // On a failed read the accessory mode stays set, but positions, node id and skin data are left
    // untouched.
    if (!shoe->ReadAccessoryMap(mapPath)) return false;
    Joint* leg = joints[LeftLeg];
    leg->ComputeWorldFromRoot();
    // Both world matrices are brought up to date before use. Each vertex goes from the box's node
    // to world space and then into the left leg's space, so it can follow that joint.
    const Matrix4 toLeg = InvertMatrix4(leg->worldMatrix);
    const float* p = accessory.shape->GetPositions();
    accessory.node->ComputeWorldFromRoot();
    const Matrix4& world = accessory.node->worldMatrix;
    // Cleared first, so that binding again doesn't append a second set.
    shoe->accessoryLocalPositions.clear();
    for (uint32_t v = 0; v < accessory.shape->GetVertexCount(); ++v)
        shoe->accessoryLocalPositions.push_back(
            toLeg.TransformPoint(world.TransformPoint(Vector3(p[3 * v], p[3 * v + 1], p[3 * v + 2]))));
    shoe->accessoryNodeId = leg->id;
    // Comes last, once the map, the local positions and the node id are all in place.
    shoe->BuildFromSkinData(accessory.renderShape);
    return true;
}

} // namespace VstTest
