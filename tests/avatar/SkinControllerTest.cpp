// Skin controllers: linear blend skinning, re-skinning only after a joint or
// an ancestor moved, accessories following the avatar skin, and the avatar's
// skin properties.
#include "avatar/Avatar.h"
#include "avatar/SkinController.h"
#include "document/Library.h"
#include "scene/SceneGraph.h"
#include "scene/Transformer3D.h"
#include "support/VectorNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace Sartorine;

namespace {

// A one-triangle skin bound to the given joints (identity bind pose), every
// vertex with the same influences.
void Bind(SkinController& skin, const std::vector<Transformer3D*>& joints,
          const std::vector<float>& weights)
{
    // Three vertices make one triangle, and these points serve as both the starting mesh and the
    // bind pose. A skin that is never deformed therefore still reads (1, 2, 3) at vertex 0, which
    // the tests below use to tell "left alone" from "skinned".
    const Vector3 p[3] = {{1, 2, 3}, {4, 0, 0}, {0, 4, 0}};
    const uint32_t i[3] = {0, 1, 2};
    skin.Initialize(3, p, 1, i);
    skin.bindPositions.assign(p, p + 3);
    skin.jointCount = static_cast<uint32_t>(joints.size());
    skin.jointNodes = joints;
    skin.skeletonRoots = joints;
    // With identity inverse bind matrices a joint's own matrix is all that acts on a bind
    // position, so expected results can be worked out by hand.
    skin.inverseBindMatrices.assign(joints.size(), Matrix4());
    std::vector<uint32_t> indices(weights.size());
    // Influence k names jointNodes[k], so there must not be more weights than joints.
    for (size_t k = 0; k < weights.size(); ++k) indices[k] = static_cast<uint32_t>(k);
    skin.jointWeights.clear();
    skin.jointInfluences.clear();
    // One call per vertex, in vertex order, after the old weights and influences were cleared;
    // calling Bind again would otherwise stack a second set on the first.
    for (int v = 0; v < 3; ++v)
        skin.AppendJointWeight(static_cast<int32_t>(weights.size()), indices.data(),
                               weights.data());
    skin.ready = true;
}

using VstTest::ExpectNear;

// Worked by hand for the second case: joint offsets (2, 0, 0) and (0, 2, 0) send (1, 2, 3) to (3,
// 2, 3) and (1, 4, 3), and half of each gives (2, 3, 3). In the third the weights sum to 0.5 and
// the result is half the bind position, so the blend does not divide by the sum.
TEST(SkinController, LinearBlendOfTheJointsAsWeighted)
{
    struct Case {
        const char* name;
        std::vector<Vector3> jointOffsets;
        std::vector<float> weights;
        Vector3 first; // where vertex (1, 2, 3) lands
    } cases[] = {
        {"one joint at rest", {{0, 0, 0}}, {1.0f}, {1, 2, 3}},
        {"two moved joints", {{2, 0, 0}, {0, 2, 0}}, {0.5f, 0.5f}, {2, 3, 3}},
        {"weights not normalised", {{0, 0, 0}, {0, 0, 0}}, {0.25f, 0.25f}, {0.5f, 1, 1.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<Transformer3D>> nodes;
        std::vector<Transformer3D*> joints;
        for (const Vector3& offset : c.jointOffsets) {
            // The nodes are held by pointer, so the raw pointers in joints stay good while the
            // vector grows. The skin is declared later and is destroyed before them.
            nodes.push_back(std::make_unique<Transformer3D>());
            nodes.back()->SetLocalMatrix(Matrix4::Translation(offset));
            joints.push_back(nodes.back().get());
        }
        SkinController skin;
        Bind(skin, joints, c.weights);
        skin.ApplySkinning(true, 0.0f);
        ExpectNear(skin.positions[0], c.first, 1e-5f);
        EXPECT_TRUE(skin.moved);
    }
}

TEST(SkinController, ReskinsOnceAfterItsNodeOrAnAncestorMoved)
{
    Transformer3D parent, joint;
    parent.AddChild(&joint);
    SkinController skin;
    Bind(skin, {&joint}, {1.0f});

    auto step = [&] {
        // The marker 99 is overwritten only if the vertex is really recomputed; the expected x
        // values, 1 and 11, cannot be mistaken for it.
        skin.positions[0] = Vector3(99, 99, 99);
        const bool ran = skin.Step(0.01f, nullptr);
        // Step is not relied on to reset what triggered it: the dirty mark and the node flags are
        // cleared here, after it ran, so the next call sees only changes made since.
        skin.dirty = false;
        skin.ClearNodeChangeFlags();
        return ran && skin.positions[0].x != 99.0f;
    };
    EXPECT_TRUE(step()); // new skins are dirty
    EXPECT_FALSE(step());
    // Only the parent moves; the joint's local matrix stays as it was. The vertex must still go
    // from x = 1 to x = 11.
    parent.SetLocalMatrix(Matrix4::Translation({10, 0, 0}));
    EXPECT_TRUE(skin.NeedsReskin());
    EXPECT_TRUE(step());
    ExpectNear(skin.positions[0], {11, 2, 3}, 1e-5f);
    EXPECT_FALSE(step());
    EXPECT_FALSE(parent.localChanged); // the flags of the ancestors are cleared too
    // No node moved this time, so the new offset alone has to make the skin due again.
    skin.SetSkinOffset(4.0f);
    EXPECT_EQ(skin.skinOffset, 4.0f);
    EXPECT_TRUE(step());
    // Both nodes live on the stack, so the link is undone before either goes out of scope.
    parent.RemoveChild(&joint);
}

TEST(SkinController, ASkinThatIsNotReadyOrSwitchedOffNeverDeforms)
{
    Transformer3D joint;
    joint.SetLocalMatrix(Matrix4::Translation({5, 0, 0}));
    struct Case {
        bool ready, running;
        // Each case spoils just one of the three conditions. The joint sits 5 along x, so a skin
        // that deformed anyway would show 6 there instead of 1.
        uint32_t suspended;
    } cases[] = {{false, true, 0}, {true, false, 0}, {true, true, 1}};
    for (const Case& c : cases) {
        SkinController skin;
        Bind(skin, {&joint}, {1.0f});
        // Set after Bind, which ends by turning ready on.
        skin.ready = c.ready;
        skin.running = c.running;
        skin.suspended = c.suspended;
        EXPECT_FALSE(skin.Step(0.01f, nullptr));
        ExpectNear(skin.positions[0], {1, 2, 3}, 1e-5f);
    }
    // Ready but with a joint left unresolved: nothing is skinned either.
    SkinController skin;
    Bind(skin, {&joint}, {1.0f});
    skin.jointNodes[0] = nullptr;
    // ApplySkinning is called directly, not through Step, so it has to cope with the null joint
    // itself while ready is still true.
    skin.ApplySkinning(true, 0.0f);
    ExpectNear(skin.positions[0], {1, 2, 3}, 1e-5f);
}

TEST(SkinController, BoundsAndFramesOfVertexCaches)
{
    SkinController skin;
    // A skin without vertices must yield zero bounds rather than leftover extreme start values.
    skin.UpdateBounds();
    EXPECT_EQ(skin.boundsMax, Vector3());
    const Vector3 p[3] = {{-1, 2, 3}, {4, 0, 0}, {0, 4, -5}};
    const uint32_t i[3] = {0, 1, 2};
    skin.Initialize(3, p, 1, i);
    skin.SetAnimationFrame(0.0, 2, 0.5f);
    EXPECT_EQ(skin.animationSituation, 2);
    EXPECT_EQ(skin.animationDistance, 0.5f);
    // The bounds are taken per axis: the minimum has its x from the first vertex, y from the
    // second and z from the third, so neither corner is a vertex of the mesh.
    EXPECT_EQ(skin.boundsMin, Vector3(-1, 0, -5));
    EXPECT_EQ(skin.boundsMax, Vector3(4, 4, 3));
}

// The avatar with two skins under its root and an accessory following the
// first one.
class AvatarSkins : public ::testing::Test {
protected:
    AvatarSkins()
    {
        root.AddChild(&bodyNode);
        root.AddChild(&shoeNode);
        root.AddChild(&ankle);
        body = new SkinController;
        Bind(*body, {&bodyNode}, {1.0f});
        bodyNode.AddController(body);
        shoe = new SkinController;
        shoeNode.AddController(shoe);
        // The avatar functions reach the skins through this global root. It points into the
        // fixture, so the destructor has to reset it before the nodes are gone.
        gLibrary.avatar.root = &root;
    }
    ~AvatarSkins() override
    {
        gLibrary.avatar.root = nullptr;
        for (SkinController* skin : {body, shoe}) {
            skin->DetachFromParent(); // drops the node's reference
            delete skin;
        }
        for (Transformer3D* n : {&bodyNode, &shoeNode, &ankle}) root.RemoveChild(n);
    }
    Transformer3D root, bodyNode, shoeNode, ankle;
    SkinController* body;
    SkinController* shoe;
};

TEST_F(AvatarSkins, SkinPropertiesGoToEverySkin)
{
    EXPECT_EQ(GetAvatarSkinOffset(), 3.0f);
    // A negative offset is ignored and the 3 stays, while 0 further down is accepted: the lower
    // limit itself is valid.
    SetAvatarSkinOffset(-1.0f);
    EXPECT_EQ(shoe->skinOffset, 3.0f);
    // Cleared first, so that the mark found afterwards can only come from the setter.
    body->dirty = false;
    SetAvatarSkinOffset(0.0f);
    EXPECT_EQ(body->skinOffset, 0.0f);
    EXPECT_EQ(shoe->skinOffset, 0.0f);
    EXPECT_TRUE(body->dirty);
    EXPECT_EQ(GetAvatarSkinOffset(), 0.0f);

    SetAvatarStaticFriction(0.3f);
    SetAvatarKineticFriction(0.1f);
    SetAvatarStaticFriction(-2.0f);
    EXPECT_EQ(shoe->staticFriction, 0.3f);
    EXPECT_EQ(GetAvatarStaticFriction(), 0.3f);
    EXPECT_EQ(GetAvatarKineticFriction(), 0.1f);

    // The skins still hold a kinetic friction of 0.1, so the 0 read here comes from the missing
    // root.
    gLibrary.avatar.root = nullptr;
    EXPECT_EQ(GetAvatarSkinOffset(), 0.0f);
    EXPECT_EQ(GetAvatarKineticFriction(), 0.0f);
}

TEST_F(AvatarSkins, AccessoryFollowsTheSkinNearItAndItsJointFarFromIt)
{
    body->ApplySkinning(true, 0.0f); // body triangle (1, 2, 3), (4, 0, 0), (0, 4, 0)
    // Both vertices start at the origin, and the triangle merely repeats the second one; their
    // places must come from the accessory data set below.
    const Vector3 p[2] = {{0, 0, 0}, {0, 0, 0}};
    const uint32_t i[3] = {0, 1, 1};
    shoe->Initialize(2, p, 1, i);
    shoe->accessoryMode = true;
    shoe->ready = true;
    shoe->accessoryNodeId = ankle.id;
    shoe->accessoryControllerIds = {body->id, body->id};
    shoe->accessoryTriangles = {0, 0};
    // Each entry holds two weights along the triangle's edges and a distance along its normal. At
    // 10 the vertex follows the skin, landing near (9.38, 7.88, 3.79); at 10.5 it is too far and
    // uses its local position under the ankle, (1, 1, 1) + (0, 0, 100).
    shoe->accessoryCoordinates = {Vector3(0.5f, 0.0f, 10.0f), Vector3(0.5f, 0.0f, 10.5f)};
    shoe->accessoryLocalPositions = {Vector3(), Vector3(1, 1, 1)};
    ankle.SetLocalMatrix(Matrix4::Translation({0, 0, 100}));

    shoe->ApplySkinning(false, 0.0f); // an accessory re-skins on every call
    const Vector3 p0(1, 2, 3), e1 = Vector3(4, 0, 0) - p0, e2 = Vector3(0, 4, 0) - p0;
    Vector3 n = e1.Cross(e2);
    NormalizeVec3(n);
    ExpectNear(shoe->positions[0], p0 + e1 * 0.5f + n * 10.0f, 1e-5f);
    ExpectNear(shoe->positions[1], {1, 1, 101}, 1e-5f);
    EXPECT_TRUE(shoe->moved);

    // A target that is gone stops the pass at its vertex.
    shoe->moved = false;
    // Vertex 0 comes first, so the pass ends before it has written a position, and the skin must
    // not be reported as moved.
    shoe->accessoryControllerIds[0] = -5;
    shoe->positions[0] = Vector3(7, 7, 7);
    shoe->ApplySkinning(true, 0.0f);
    EXPECT_EQ(shoe->positions[0], Vector3(7, 7, 7));
    EXPECT_FALSE(shoe->moved);
}

TEST_F(AvatarSkins, AnAccessoryNeedsReskinWhenItsNodeMoved)
{
    shoe->accessoryMode = true;
    shoe->accessoryNodeId = ankle.id;
    shoe->dirty = false;
    // Setting up the scene may leave change flags behind; they are cleared so that the first check
    // starts from rest.
    ankle.ClearLocalChangedInSubtree();
    root.ClearLocalChangedInSubtree();
    EXPECT_FALSE(shoe->NeedsReskin());
    // The ankle is neither the shoe's own node nor its ancestor; the skin knows it only by
    // accessoryNodeId.
    ankle.SetLocalMatrix(Matrix4::Translation({1, 0, 0}));
    EXPECT_TRUE(shoe->NeedsReskin());
    shoe->ClearNodeChangeFlags();
    EXPECT_FALSE(shoe->NeedsReskin());
}

} // namespace
