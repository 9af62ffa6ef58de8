#include "avatar/SkinController.h"
#include "core/Controller.h"
#include "graphics/MatShape.h"
#include "scene/Transformer3D.h"
#include "support/TestSeams.h"
#include "scene/Camera.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

using namespace Sartorine;

namespace {

constexpr float kTransformPi = 3.14159265f;

Matrix4 RotationZ(float degrees)
{
    Matrix4 m;
    AxisAngleToMatrix4(m, degrees * kTransformPi / 180.0f, Vector3(0, 0, 1));
    return m;
}

void ExpectMatrixNear(const Matrix4& a, const Matrix4& b)
{
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a[i], b[i], 1e-4f) << "element " << i;
}

} // namespace

TEST(Transformer3D, SetLocalMatrixMarksOnlyARealChange)
{
    Transformer3D node;
    EXPECT_TRUE(node.localChanged);
    node.SetLocalMatrix(Matrix4::Translation({1, 2, 3}));
    EXPECT_TRUE(node.localChanged);
    node.SetLocalMatrix(Matrix4::Translation({1, 2, 3}));
    EXPECT_FALSE(node.localChanged);
    // World matrices are not recomputed by SetLocalMatrix alone.
    EXPECT_EQ(node.worldMatrix, Matrix4::Identity());

    Matrix4 nan = Matrix4::Translation({1, 2, 3});
    nan[0] = std::nanf("");
    node.SetLocalMatrix(nan);
    node.SetLocalMatrix(nan);
    EXPECT_TRUE(node.localChanged);
}

TEST(Transformer3D, AddChildPropagatesWorldMatricesDownTheSubtree)
{
    Transformer3D root, child, grandchild;
    root.SetLocalMatrix(Matrix4::Translation({10, 0, 0}));
    child.SetLocalMatrix(RotationZ(90));
    grandchild.SetLocalMatrix(Matrix4::Translation({1, 0, 0}));
    root.UpdateWorldMatrix();
    child.AddChild(&grandchild);
    root.AddChild(&child);
    const Vector3 p = grandchild.GetPosition();
    EXPECT_NEAR(p.x, 10.0f, 1e-5f);
    EXPECT_NEAR(p.y, 1.0f, 1e-5f);

    // Recomputing only the path from the root gives the same.
    grandchild.worldMatrix = Matrix4::Identity();
    grandchild.ComputeWorldFromRoot();
    EXPECT_NEAR(grandchild.GetPosition().y, 1.0f, 1e-5f);

    root.ResetWorldToIdentity();
    EXPECT_EQ(root.localMatrix, Matrix4::Translation({10, 0, 0}));
    EXPECT_NEAR(grandchild.GetPosition().x, 0.0f, 1e-5f);
}

TEST(Transformer3D, TranslateUnderARotatedParentMovesOnlyTheWorldTranslation)
{
    Transformer3D parent, node;
    parent.SetLocalMatrix(RotationZ(90));
    parent.UpdateWorldMatrix();
    node.SetLocalMatrix(Matrix4::Translation({5, 0, 0}));
    parent.AddChild(&node);
    const Matrix4 before = node.worldMatrix;

    node.Translate(Vector3(1, 2, 3));
    Matrix4 expected = before;
    expected[12] += 1;
    expected[13] += 2;
    expected[14] += 3;
    ExpectMatrixNear(node.worldMatrix, expected);
    ExpectMatrixNear(node.localMatrix, InvertMatrix4(parent.worldMatrix).Multiply(expected));
    EXPECT_TRUE(node.localChanged);
}

TEST(Transformer3D, ScaleAlongOneAxisOfTheFrame)
{
    struct Case {
        int axis;
        Vector3 diagonal;
    };
    const Case cases[] = {
        {0, Vector3(2, 1, 1)}, {1, Vector3(1, 2, 1)}, {2, Vector3(1, 1, 2)}, {3, Vector3(2, 2, 1)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.axis);
        Transformer3D node;
        node.SetLocalMatrix(Matrix4::Translation({4, 5, 6}));
        node.UpdateWorldMatrix();
        node.Scale(2.0f, Matrix3::Identity(), c.axis);
        Matrix4 expected = Matrix4::Translation({4, 5, 6});
        expected(0, 0) = c.diagonal.x;
        expected(1, 1) = c.diagonal.y;
        expected(2, 2) = c.diagonal.z;
        ExpectMatrixNear(node.worldMatrix, expected);
    }
}

TEST(Transformer3D, RotateAboutCenterTurnsThePositionAroundTheCentre)
{
    Transformer3D node;
    node.SetLocalMatrix(Matrix4::Translation({2, 0, 0}));
    node.UpdateWorldMatrix();
    node.RotateAboutCenter(Vector3(0, 0, 1), kTransformPi / 2.0f, Vector3(1, 0, 0));
    const Vector3 p = node.GetPosition();
    EXPECT_NEAR(p.x, 1.0f, 1e-5f);
    EXPECT_NEAR(p.y, 1.0f, 1e-5f);
    const Vector3 xAxis = node.GetAxis(0);
    EXPECT_NEAR(xAxis.y, 1.0f, 1e-5f);
    const Vector3 d = node.TransformDirection(Vector3(3, 0, 0));
    EXPECT_NEAR(d.x, 0.0f, 1e-5f);
    EXPECT_NEAR(d.y, 1.0f, 1e-5f);
}

TEST(Transformer3D, DirtyStateFollowsTheParentChain)
{
    Transformer3D root, child;
    root.AddChild(&child);
    root.ClearLocalChangedInSubtree();
    EXPECT_FALSE(child.IsWorldMatrixDirty());
    EXPECT_FALSE(root.AnyLocalChangedInSubtree());

    root.SetLocalMatrix(Matrix4::Translation({1, 0, 0}));
    EXPECT_TRUE(child.IsWorldMatrixDirty());
    EXPECT_TRUE(root.AnyLocalChangedInSubtree());

    child.ClearLocalChangedUpward(0, 0, 0);
    EXPECT_FALSE(root.localChanged);
    EXPECT_FALSE(child.IsWorldMatrixDirty());
}

TEST(Transformer3D, AttachmentsHoldOneReferenceEach)
{
    SceneObject object;
    Controller controller;
    {
        Transformer3D node;
        node.AddSceneObject(&object);
        node.AddController(&controller);
        EXPECT_EQ(object.referenceCount, 1u);
        EXPECT_EQ(controller.referenceCount, 1u);
        EXPECT_EQ(object.parent, &node);
        EXPECT_EQ(object.owner, nullptr);

        // Detaching goes through the node that holds the object.
        object.DetachFromParent();
        controller.DetachFromParent();
        EXPECT_EQ(object.referenceCount, 0u);
        EXPECT_EQ(controller.referenceCount, 0u);
        EXPECT_EQ(object.parent, nullptr);
        EXPECT_TRUE(node.sceneObjects.empty());
        EXPECT_TRUE(node.controllers.empty());

        // Removing what the node does not hold changes nothing.
        node.RemoveSceneObject(&object);
        EXPECT_EQ(object.referenceCount, 0u);

        node.AddSceneObject(&object);
        node.AddController(&controller);
    }
    // The destroyed node released its references without deleting.
    EXPECT_EQ(object.referenceCount, 0u);
    EXPECT_EQ(controller.referenceCount, 0u);
}

TEST(Transformer3D, DeselectRecursiveReachesAttachments)
{
    Transformer3D node, child;
    SceneObject object;
    Controller controller;
    node.AddSceneObject(&object);
    node.AddController(&controller);
    node.AddChild(&child);
    for (Element* e : std::initializer_list<Element*>{&node, &child, &object, &controller}) e->Select();

    std::vector<Element*> selected;
    node.CollectSelected(selected);
    EXPECT_EQ(selected, (std::vector<Element*>{&node, &object, &controller, &child}));

    node.DeselectRecursive();
    for (Element* e : std::initializer_list<Element*>{&node, &child, &object, &controller})
        EXPECT_FALSE(e->IsSelected());
    node.ReleaseAttachments();
}

TEST(Transformer3D, PoseRequests)
{
    Transformer3D node;
    node.SetLocalMatrix(Matrix4::Translation({1, 0, 0}));

    // Layered: padding with identities up to the layer.
    node.RequestPose(3, Matrix4::Translation({0, 2, 0}), false, 7, 1.0f);
    ASSERT_EQ(node.poseLayers.size(), 4u);
    EXPECT_EQ(node.poseLayers[0], Matrix4::Identity());
    EXPECT_EQ(node.poseLayers[3], Matrix4::Translation({0, 2, 0}));
    node.RequestPose(0, Matrix4::Translation({5, 0, 0}), false, 8, 1.0f);
    ExpectMatrixNear(node.TakePoseMatrix(), Matrix4::Translation({5, 2, 0}));
    EXPECT_FALSE(node.posePending);
    EXPECT_EQ(node.posePriority, FLT_MAX);
    EXPECT_EQ(node.poseSource, 0);

    // Direct: the matrix once, then the local matrix.
    node.RequestPose(0, Matrix4::Translation({9, 9, 9}), true, 1, 2.0f);
    EXPECT_EQ(node.TakePoseMatrix(), Matrix4::Translation({9, 9, 9}));
    EXPECT_EQ(node.TakePoseMatrix(), Matrix4::Translation({1, 0, 0}));

    // The same source with a higher priority value is ignored; another source wins.
    node.RequestPose(0, Matrix4::Translation({1, 1, 1}), true, 4, 2.0f);
    node.RequestPose(0, Matrix4::Translation({2, 2, 2}), true, 4, 5.0f);
    EXPECT_EQ(node.poseMatrix, Matrix4::Translation({1, 1, 1}));
    node.RequestPose(0, Matrix4::Translation({3, 3, 3}), true, 6, 5.0f);
    EXPECT_EQ(node.poseMatrix, Matrix4::Translation({3, 3, 3}));
}

TEST(Transformer3D, SkinControllersAreListedOnceInPreOrder)
{
    Transformer3D root, a, b;
    root.AddChild(&a);
    root.AddChild(&b);
    SkinController first, second;
    Controller other;
    a.AddController(&first);
    a.AddController(&other);
    b.AddController(&second);
    b.AddController(&first);
    std::vector<SkinController*> skins;
    CollectSkinControllers(&root, skins);
    EXPECT_EQ(skins, (std::vector<SkinController*>{&first, &second}));
    a.ReleaseAttachments();
    b.ReleaseAttachments();
}

TEST(Transformer3D, CloneHierarchySkipsAccessorySubtrees)
{
    Transformer3D root("root"), body("body"), hair("hair"), strand("strand"), hand("hand");
    hair.accessory = true;
    body.SetLocalMatrix(Matrix4::Translation({0, 1, 0}));
    root.AddChild(&body);
    root.AddChild(&hair);
    hair.AddChild(&strand);
    body.AddChild(&hand);

    Transformer3D* clone = nullptr;
    root.CloneHierarchy(clone);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->name, "root");
    EXPECT_EQ(clone->sourceId, root.id);
    ASSERT_EQ(clone->children.size(), 1u);
    auto* bodyClone = static_cast<Transformer3D*>(clone->children[0]);
    EXPECT_EQ(bodyClone->name, "body");
    EXPECT_EQ(bodyClone->sourceId, body.id);
    EXPECT_EQ(bodyClone->parent, clone);
    EXPECT_EQ(bodyClone->worldMatrix, Matrix4::Translation({0, 1, 0}));
    ASSERT_EQ(bodyClone->children.size(), 1u);
    EXPECT_EQ(static_cast<Transformer3D*>(bodyClone->children[0])->sourceId, hand.id);

    bool same = true;
    Transformer3D::CompareHierarchy(&root, clone, same);
    EXPECT_FALSE(same); // the clone lacks the accessory
    same = true;
    Transformer3D::CompareHierarchy(bodyClone, &body, same);
    EXPECT_TRUE(same);

    clone->DeleteChildrenRecursive();
    delete clone;
}

TEST(Transformer3D, NodeCollectionAndMarksLeaveOutAccessoryNodesButNotTheirChildren)
{
    Transformer3D root, acc, below, plain;
    acc.accessory = true;
    root.AddChild(&acc);
    acc.AddChild(&below);
    root.AddChild(&plain);
    std::vector<Transformer3D*> nodes;
    root.CollectNodes(nodes);
    EXPECT_EQ(nodes, (std::vector<Transformer3D*>{&root, &below, &plain}));

    std::vector<bool> bits;
    root.MarkDescendantsOfIds(bits, {root.id}, false, true);
    EXPECT_EQ(bits, (std::vector<bool>{false, true, true}));
    bits.clear();
    plain.sourceId = 99;
    root.MarkDescendantsOfId(bits, 99, false, false);
    EXPECT_EQ(bits, (std::vector<bool>{false, false, false}));
}

TEST(Transformer3D, CollectMatShapesHonoursTheListedFlag)
{
    Transformer3D root, hidden;
    root.AddChild(&hidden);
    hidden.listed = false;
    MatShape a, b;
    SceneObject plain;
    root.AddSceneObject(&a);
    root.AddSceneObject(&plain);
    hidden.AddSceneObject(&b);
    std::map<int, MatShape*> all, listed;
    root.CollectMatShapes(all, false);
    root.CollectMatShapes(listed, true);
    EXPECT_EQ(all.size(), 2u);
    EXPECT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed.count(a.id), 1u);
    root.ReleaseAttachments();
    hidden.ReleaseAttachments();
}

TEST(Transformer3D, CopyLocalMatricesFromAShorterTargetIsReportedNotOverrun)
{
    Transformer3D source, s1, s2, target, t1;
    source.AddChild(&s1);
    source.AddChild(&s2);
    target.AddChild(&t1);
    source.SetLocalMatrix(Matrix4::Translation({1, 0, 0}));
    s1.SetLocalMatrix(Matrix4::Translation({2, 0, 0}));
    VstTest::AssertRecorder recorder;
    target.CopyLocalMatricesFrom(&source);
    EXPECT_TRUE(recorder.Failed("Transformer3D.cpp", 608));
    EXPECT_EQ(target.localMatrix, Matrix4::Translation({1, 0, 0}));
    EXPECT_EQ(t1.localMatrix, Matrix4::Translation({2, 0, 0}));
}
