// Skin controllers on the skinned test body: rigid and skinned binding, the
// copy into the render shape, the accessory following the skin through its
// ACC map, and triangle coordinates.
#include "avatar/Avatar.h"
#include "avatar/SkinController.h"
#include "document/Library.h"
#include "graphics/MatShape.h"
#include "graphics/Shape.h"
#include "scene/Joint.h"
#include "support/SkinnedBody.h"
#include "support/TestSeams.h"
#include "support/VectorNear.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>

using namespace Sartorine;
using VstTest::SkinnedBody;

namespace {

using VstTest::ExpectNear;

// The shape stores its positions as a flat run of floats, three per vertex, so vertex v starts at
// 3 v.
Vector3 ShapePoint(Shape* shape, uint32_t v)
{
    const float* p = shape->GetPositions();
    return Vector3(p[3 * v], p[3 * v + 1], p[3 * v + 2]);
}

Vector3 ShapeNormal(Shape* shape, uint32_t v)
{
    const float* n = shape->GetNormals();
    return Vector3(n[3 * v], n[3 * v + 1], n[3 * v + 2]);
}

// One sub-step as the document store runs it for the skin.
bool LibraryStep(SkinController& skin)
{
    const Vector3 before = skin.positions[0];
    // Puts a value no skinning would produce into the first vertex. If it is still there after the
    // step, the positions were not written, which tells whether the skin was computed again.
    skin.positions[0] = Vector3(-99, -99, -99);
    skin.Step(0.01f, nullptr);
    // The caller clears the flags after the step. If they stayed set, the next step would skin
    // again and a test could not tell one move from two.
    skin.dirty = false;
    skin.ClearNodeChangeFlags();
    const bool reskinned = skin.positions[0] != Vector3(-99, -99, -99);
    // Puts the real position back, so the marker does not leak into later checks.
    if (!reskinned) skin.positions[0] = before;
    return reskinned;
}

TEST(SkinBinding, InitFromShapeTakesTheShapeAsBindPoseAndTheJointsMoveIt)
{
    SkinnedBody body;
    SkinController& skin = *body.skin;
    EXPECT_TRUE(skin.ready);
    EXPECT_TRUE(skin.dirty);
    EXPECT_EQ(skin.renderShape, body.shape);
    EXPECT_EQ(body.shape->controller, &skin);
    ASSERT_EQ(skin.vertexCount, body.restPositions.size());
    EXPECT_EQ(skin.bindPositions, body.restPositions);
    EXPECT_EQ(skin.triangleCount, body.triangles.size() / 3);
    // The bind shape stands on the ground, so its lowest y is 0 and x and z reach out to the
    // radius.
    EXPECT_EQ(skin.boundsMin, Vector3(-SkinnedBody::kRadius, 0, -SkinnedBody::kRadius));

    // At rest the skin is its bind shape; a moved leg takes its own side.
    skin.ApplySkinning(true, 0.0f);
    for (uint32_t v = 0; v < skin.vertexCount; ++v)
        ExpectNear(skin.positions[v], body.restPositions[v], 1e-3f);
    // Only z differs from the leg's rest position, so a vertex carried by this leg alone moves by
    // exactly 40 in z.
    body.joints[SkinnedBody::LeftLeg]->SetLocalMatrix(Matrix4::Translation({90, -50, 40}));
    skin.ApplySkinning(false, 0.0f);
    const uint32_t outerLeft = 0; // (r, 0, 0) on the sole: all left leg
    ExpectNear(skin.positions[outerLeft], body.restPositions[outerLeft] + Vector3(0, 0, 40), 1e-3f);
    // The last vertex is on the top of the body, far from the leg, and must not move with it.
    const uint32_t top = skin.vertexCount - 1;
    ExpectNear(skin.positions[top], body.restPositions[top], 1e-3f);
    // The render shape shows the skin, normals included.
    for (uint32_t v : {outerLeft, top, uint32_t(body.segments / 2)}) {
        // A tolerance of zero: the shape has to hold the very values of the skin, not a second
        // computation of them.
        ExpectNear(ShapePoint(body.shape, v), skin.positions[v], 0.0f);
        ExpectNear(ShapeNormal(body.shape, v), skin.vertexNormals[v], 0.0f);
    }
    float highestZ = -FLT_MAX;
    for (const Vector3& p : skin.positions) highestZ = std::max(highestZ, p.z);
    EXPECT_EQ(skin.boundsMax.z, highestZ);
    // The moved leg carries vertices beyond the rest radius, so bounds left over from the bind
    // shape would be too small in z.
    EXPECT_GT(highestZ, SkinnedBody::kRadius);
}

TEST(SkinBinding, AnUnresolvedJointLeavesTheSkinUndeformed)
{
    SkinnedBody body;
    SkinController& skin = *body.skin;
    skin.ApplySkinning(true, 0.0f);
    const std::vector<Vector3> rest = skin.positions;
    // The importer clears ready when a joint stays unresolved.
    skin.jointNodes[SkinnedBody::Neck] = nullptr;
    skin.ready = false;
    // Moves a joint that does carry vertices, so positions that stay equal to the rest show that
    // skinning was skipped and not merely without effect.
    body.joints[SkinnedBody::Pelvis]->SetLocalMatrix(Matrix4::Translation({0, 950, 0}));
    EXPECT_FALSE(skin.Step(0.01f, nullptr));
    skin.ApplySkinning(true, 0.0f);
    EXPECT_EQ(skin.positions, rest);
}

TEST(SkinBinding, ARigidPropFollowsItsNodeAndIsReskinnedOncePerMove)
{
    SkinnedBody body; // its shape serves as the prop's mesh
    Transformer3D node("prop");
    node.SetLocalMatrix(Matrix4::Translation({100, 0, 0}));
    // The binding below uses the node's world matrix, so it is brought up to date before the prop
    // is attached.
    node.UpdateWorldMatrix();
    auto* prop = new MatShape(false, false, body.shape);
    prop->name = "Prop";
    gLibrary.matShapes.push_back(prop);
    node.AddSceneObject(prop);
    SkinController skin;
    skin.BuildFromSkinData(prop);

    ASSERT_TRUE(skin.ready);
    EXPECT_EQ(skin.name, "Prop");
    // A prop without a skeleton is bound to the node that holds it, which acts as the one joint
    // and as the root.
    EXPECT_EQ(skin.jointCount, 1u);
    EXPECT_EQ(skin.jointNodes, std::vector<Transformer3D*>{&node});
    EXPECT_EQ(skin.skeletonRoots, std::vector<Transformer3D*>{&node});
    // Bound in world space, the shape with it.
    ExpectNear(skin.bindPositions[0], body.restPositions[0] + Vector3(100, 0, 0), 1e-3f);
    ExpectNear(ShapePoint(body.shape, 0), skin.bindPositions[0], 0.0f);
    EXPECT_EQ(skin.boundsMin.x, 100.0f - SkinnedBody::kRadius);

    EXPECT_TRUE(LibraryStep(skin)); // dirty after binding
    EXPECT_FALSE(LibraryStep(skin));
    // Moves the node by 25 in z from its binding pose. The first step after the move must skin
    // again and the one after that must not.
    node.SetLocalMatrix(Matrix4::Translation({100, 0, 25}));
    EXPECT_TRUE(LibraryStep(skin));
    // The x offset of 100 must appear once. Applying the full node matrix to positions already in
    // world space would give 200.
    ExpectNear(skin.positions[0], body.restPositions[0] + Vector3(100, 0, 25), 1e-3f);
    ExpectNear(ShapePoint(body.shape, 0), skin.positions[0], 0.0f);
    EXPECT_FALSE(LibraryStep(skin));
    node.ReleaseAttachments();
}

TEST(SkinBinding, AnObjectWithoutANodeBindsNothing)
{
    SkinnedBody body;
    // This object shares the body's mesh but is attached to no node, so there is no joint to bind
    // to.
    MatShape loose(body.shape);
    SkinController skin;
    VstTest::AssertRecorder checks;
    skin.BuildFromSkinData(&loose);
    EXPECT_EQ(checks.Failures().size(), 1u);
    EXPECT_FALSE(skin.ready);
    EXPECT_EQ(skin.vertexCount, 0u);
    EXPECT_TRUE(skin.bindPositions.empty());
    // A refused binding must not take the shape over from the skin that already drives it.
    EXPECT_EQ(body.shape->controller, body.skin);
}

TEST(SkinBinding, TriangleCoordinatesReproduceThePoint)
{
    SkinnedBody body;
    SkinController& skin = *body.skin;
    // The points need not lie above the triangle they are measured from: the coordinates may be
    // negative or greater than 1 and must still lead back to the point.
    const Vector3 points[] = {{160, 300, 10}, {0, -4, 3}, {20, 800, -140}};
    for (uint32_t t : {0u, 5u, skin.triangleCount - 1}) {
        const uint32_t* c = &skin.indices[3 * t];
        const Vector3 p0 = skin.positions[c[0]], e1 = skin.positions[c[1]] - p0,
                      e2 = skin.positions[c[2]] - p0;
        Vector3 n = e1.Cross(e2);
        NormalizeVec3(n);
        for (const Vector3& p : points) {
            float ab[2] = {0, 0};
            const float d = skin.ComputeTriangleCoordinates(t, p, ab);
            // The point is the first corner plus a times the first edge, b times the second edge
            // and the signed distance along the unit normal. The same sum places an accessory's
            // vertices on a moving skin.
            ExpectNear(p0 + e1 * ab[0] + e2 * ab[1] + n * d, p, 0.05f);
        }
    }
    // A degenerate triangle answers the largest float and leaves out alone.
    skin.positions[skin.indices[1]] = skin.positions[skin.indices[0]];
    float ab[2] = {7, 8};
    // The largest float cannot pass for a near distance, so a caller looking for the closest
    // triangle will not choose this one.
    EXPECT_EQ(skin.ComputeTriangleCoordinates(0, {1, 2, 3}, ab), FLT_MAX);
    EXPECT_EQ(ab[0], 7.0f);
    EXPECT_EQ(ab[1], 8.0f);
    // The triangle count itself is the first index past the end and gets the same answer.
    EXPECT_EQ(skin.ComputeTriangleCoordinates(skin.triangleCount, {1, 2, 3}, ab), FLT_MAX);
}

// The body in the avatar with the box accessory on its soles.
class BoxAccessory : public ::testing::Test {
protected:
    // The order matters: the box is made against the loaded body, and the map is written from the
    // triangles and coordinates stored with the box.
    BoxAccessory()
    {
        body.LoadIntoAvatar();
        box = body.AddBoxAccessory(2);
        mapPath = folder.filePath("Shoe.acc");
        SkinnedBody::WriteAccessoryMap(box, mapPath);
    }
    // Each test gets a directory of its own, which is deleted with its maps when the fixture goes.
    QTemporaryDir folder;
    SkinnedBody body;
    SkinnedBody::Accessory box;
    QString mapPath;
};

TEST_F(BoxAccessory, FollowsTheSkinNearItAndTheLegFarFromIt)
{
    // The path names the model, yet only Shoe.acc exists in the folder: the map is found by
    // exchanging the ending, in capitals too.
    ASSERT_TRUE(body.BindAccessory(box, folder.filePath("Shoe.DAE")));
    SkinController& shoe = *box.skin;
    ASSERT_EQ(shoe.accessoryControllerIds.size(), shoe.vertexCount);
    EXPECT_EQ(shoe.accessoryControllerIds[0], body.skin->id);
    EXPECT_EQ(shoe.accessoryNodeNames[0], "bodyShape_skin");
    size_t near = 0, far = 0;
    // Up to 10 mm from the skin a vertex follows its triangle, and beyond that it follows the
    // node. The checks below make sure the box has vertices of both kinds, otherwise one of the
    // two ways would go untested.
    for (const Vector3& abc : box.coordinates) (abc.z <= 10.0f ? near : far)++;
    ASSERT_GT(near, 0u);
    ASSERT_GT(far, 0u);

    // At rest the box stays where it was made.
    shoe.ApplySkinning(false, 0.0f);
    for (uint32_t v = 0; v < shoe.vertexCount; ++v) ExpectNear(shoe.positions[v], ShapePoint(box.shape, v), 0.01f);

    // The legs move the same way: every vertex follows by the same offset,
    // by the skin or by the left leg.
    for (int leg : {SkinnedBody::LeftLeg, SkinnedBody::RightLeg})
        body.joints[leg]->SetLocalMatrix(
            Matrix4::Translation({leg == SkinnedBody::LeftLeg ? 90.0f : -90.0f, -50, 30}));
    const std::vector<Vector3> rest = shoe.positions;
    // The body's skin comes first because the accessory reads that skin's current positions. In
    // the other order the near vertices would lag behind by one pose.
    body.skin->ApplySkinning(false, 0.0f);
    shoe.ApplySkinning(false, 0.0f);
    for (uint32_t v = 0; v < shoe.vertexCount; ++v) ExpectNear(shoe.positions[v], rest[v] + Vector3(0, 0, 30), 0.01f);
    ExpectNear(ShapePoint(box.shape, 0), shoe.positions[0], 0.0f);
    EXPECT_TRUE(shoe.moved);
}

TEST_F(BoxAccessory, DistancesAtAndPastTenMillimetres)
{
    ASSERT_TRUE(body.BindAccessory(box, mapPath));
    SkinController& shoe = *box.skin;
    // The skin is left as it was; the leg carries the far vertices.
    body.joints[SkinnedBody::LeftLeg]->SetLocalMatrix(Matrix4::Translation({90, -50, 500}));
    struct Case {
        // The limit of 10 is included, a negative distance inside the skin counts as near, and a
        // value that is not a number is treated as far.
        float c;
        bool followsSkin;
    } cases[] = {{10.0f, true}, {-3.0f, true}, {10.5f, false}, {std::nanf(""), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.c);
        shoe.accessoryCoordinates[0].z = c.c;
        shoe.ApplySkinning(false, 0.0f);
        // Works out the expected position afresh from the body's triangle, so the accessory's
        // result is not compared with itself.
        const uint32_t* t = &body.skin->indices[3 * shoe.accessoryTriangles[0]];
        const Vector3 p0 = body.skin->positions[t[0]], e1 = body.skin->positions[t[1]] - p0,
                      e2 = body.skin->positions[t[2]] - p0;
        Vector3 n = e1.Cross(e2);
        NormalizeVec3(n);
        const Vector3 abc = shoe.accessoryCoordinates[0];
        const Vector3 onSkin = p0 + e1 * abc.x + e2 * abc.y + n * abc.z;
        // The leg's matrix is a pure translation. Its world y of 850 is the local -50 on top of
        // the 900 of its parents.
        const Vector3 onLeg = shoe.accessoryLocalPositions[0] + Vector3(90, 850, 500);
        ExpectNear(shoe.positions[0], c.followsSkin ? onSkin : onLeg, 0.01f);
    }
}

TEST_F(BoxAccessory, AMissingTargetOrNodeLeavesTheWholeAccessoryAlone)
{
    ASSERT_TRUE(body.BindAccessory(box, mapPath));
    SkinController& shoe = *box.skin;
    shoe.ApplySkinning(false, 0.0f);
    // The leg has moved since the positions were saved, so even a single vertex updated by mistake
    // would differ.
    body.joints[SkinnedBody::LeftLeg]->SetLocalMatrix(Matrix4::Translation({90, -50, 500}));
    const std::vector<Vector3> before = shoe.positions;
    const Vector3 bounds = shoe.boundsMax;
    Shape* shape = box.shape;
    const Vector3 drawn = ShapePoint(shape, 0);
    // The last vertex that follows the skin.
    size_t onSkin = 0;
    // Picks a late vertex, so that damage to it is met only after earlier ones have been handled.
    // An update that wrote as it went would leave those changed.
    for (size_t j = 0; j < box.coordinates.size(); ++j)
        if (box.coordinates[j].z <= 10.0f) onSkin = j;
    ASSERT_GT(onSkin, 0u);
    struct Case {
        const char* name;
        std::function<void()> damage, mend;
    } cases[] = {
        {"last vertex's skin gone", [&] { shoe.accessoryControllerIds.back() = -7; },
         [&] { shoe.accessoryControllerIds.back() = body.skin->id; }},
        {"accessory node gone", [&] { shoe.accessoryNodeId = -7; },
         [&] { shoe.accessoryNodeId = body.joints[SkinnedBody::LeftLeg]->id; }},
        {"triangle outside the skin", [&] { shoe.accessoryTriangles[onSkin] = body.skin->triangleCount; },
         [&] { shoe.accessoryTriangles[onSkin] = box.triangles[onSkin]; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each kind of damage must stop the update as a whole: positions, bounds, the render shape
        // and the moved flag keep their state, although only one entry or the node is at fault.
        c.damage();
        shoe.moved = false;
        shoe.ApplySkinning(true, 0.0f);
        EXPECT_EQ(shoe.positions, before);
        EXPECT_EQ(shoe.boundsMax, bounds);
        EXPECT_EQ(ShapePoint(shape, 0), drawn);
        EXPECT_FALSE(shoe.moved);
        // Undone at once, so the next case fails for its own reason alone.
        c.mend();
    }
    // With everything mended the same call does move the accessory, which shows that the cases
    // above were held back by the damage.
    shoe.ApplySkinning(true, 0.0f);
    EXPECT_NE(shoe.positions, before);
}

TEST_F(BoxAccessory, AccessoryMapsSkippedAndRefused)
{
    const auto write = [&](const QString& name, const QByteArray& text) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return folder.filePath(name);
    };
    // One character more than the longest name accepted, 2047.
    const QByteArray longName(2048, 'n');
    // The number of triangles is the first index that is out of range.
    const QByteArray tri = QByteArray::number(body.skin->triangleCount);
    struct Case {
        const char* name;
        QByteArray text;
        bool ok;
        // The number of entries the read adds. A refused map adds none, even where its first
        // entries were good.
        size_t taken;
        QByteArray skinNode; // the body skin's node renamed to this, when given
    } cases[] = {
        {"every entry taken in order", "VertexCount: 2|^^|bodyShape_skin 4 0.1 0.2 3|^^|\n"
                                       "bodyShape_skin 5 0.3 0.3 -1.5|^^|", true, 2, {}},
        // An entry dropped would move every later one onto the vertex
        // before its own.
        {"unknown node refused", "VertexCount: 3|^^|bodyShape_skin 4 0.1 0.2 3|^^|other 1 0 0 0|^^|\n"
                                 "bodyShape_skin 5 0.3 0.3 -1.5|^^|", false, 0, {}},
        {"no usable record", "VertexCount: 1|^^|other 1 0 0 0|^^|", false, 0, {}},
        {"triangle past the skin", "VertexCount: 2|^^|bodyShape_skin 4 0 0 0|^^|bodyShape_skin " + tri + " 0 0 0|^^|", false, 0, {}},
        {"negative triangle", "VertexCount: 1|^^|bodyShape_skin -1 0 0 0|^^|", false, 0, {}},
        {"bad number", "VertexCount: 1|^^|bodyShape_skin 4 zero 0 0|^^|", false, 0, {}},
        {"short file", "VertexCount: 3|^^|bodyShape_skin 4 0 0 0|^^|", false, 0, {}},
        {"missing separator", "VertexCount: 1|^^|bodyShape_skin 4 0 0 0", false, 0, {}},
        {"bad header", "Vertices: 1|^^|bodyShape_skin 4 0 0 0|^^|", false, 0, {}},
        {"name too long", "VertexCount: 1|^^|" + longName + " 4 0 0 0|^^|", false, 0, longName},
        {"longest name taken", "VertexCount: 1|^^|" + longName.left(2047) + " 4 0 0 0|^^|", true, 1,
         longName.left(2047)},
    };
    Transformer* skinNode = body.skin->parent;
    ASSERT_TRUE(skinNode);
    const QString skinName = skinNode->name;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SkinController& shoe = *box.skin;
        // Starts with one entry in each table. A read appends, so the sizes afterwards are 1 plus
        // the entries taken, and a refused read has to leave this one alone.
        shoe.accessoryNodeNames = QStringList{"before"};
        shoe.accessoryTriangles = {1};
        shoe.accessoryCoordinates = {Vector3(1, 2, 3)};
        shoe.accessoryControllerIds = {42};
        // Renames the skin's node to the long name, so that the name would be found and its length
        // alone decides.
        skinNode->name = c.skinNode.isEmpty() ? skinName : QString::fromLatin1(c.skinNode);
        EXPECT_EQ(shoe.ReadAccessoryMap(write("map.acc", c.text)), c.ok);
        // Restored before the assertions, since a failing one leaves the test.
        skinNode->name = skinName;
        ASSERT_EQ(shoe.accessoryTriangles.size(), 1 + c.taken);
        EXPECT_EQ(shoe.accessoryNodeNames.size(), 1 + int(c.taken));
        EXPECT_EQ(shoe.accessoryControllerIds.size(), 1 + c.taken);
        EXPECT_EQ(shoe.accessoryCoordinates[0], Vector3(1, 2, 3));
        if (c.taken == 2) {
            // Index 0 still holds the earlier entry, so the first one read is at 1. The order has
            // to be kept because an entry belongs to a vertex by its position in the table.
            EXPECT_EQ(shoe.accessoryTriangles[1], 4u);
            EXPECT_EQ(shoe.accessoryTriangles[2], 5u);
            EXPECT_EQ(shoe.accessoryCoordinates[2], Vector3(0.3f, 0.3f, -1.5f));
            EXPECT_EQ(shoe.accessoryControllerIds[1], body.skin->id);
        }
    }

    // The ".dae" rule in any case; other paths are opened as given.
    VstTest::ScriptedMessages messages;
    SkinController reader;
    const QString map = write("Model.acc", "VertexCount: 1|^^|bodyShape_skin 4 0 0 0|^^|");
    // This file holds valid map text itself, so a path ending in .obj succeeds only if it is
    // opened as given.
    write("Model.obj", "VertexCount: 1|^^|bodyShape_skin 4 0 0 0|^^|");
    for (const char* path : {"Model.dae", "Model.DAE", "Model.dAe", "Model.acc", "Model.obj"})
        EXPECT_TRUE(reader.ReadAccessoryMap(folder.filePath(path))) << path;
    EXPECT_TRUE(messages.Shown().empty());
    // The ending is exchanged here too, but there is no Missing.acc, so the read fails with one
    // message to the user.
    EXPECT_FALSE(reader.ReadAccessoryMap(folder.filePath("Missing.dae")));
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text, "ACC file not found.");
    // Here .dae is not at the end, so the path is not changed. No such file exists, and a second
    // message follows although Model.acc is present.
    EXPECT_FALSE(reader.ReadAccessoryMap(folder.filePath("Model.dae.x")));
    EXPECT_EQ(messages.Shown().size(), 2u);
    EXPECT_TRUE(QFile::exists(map));
}

} // namespace
