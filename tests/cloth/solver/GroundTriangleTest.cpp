/*
 * Sends vertex paths at the ground and checks the contacts that come back. Single paths go
 * straight to TestVertexAgainstSolid, which appends to a list the caller owns; whole cloths go
 * through CollideCloth, which reads the solver's positions, kinds and contact state and leaves its
 * results in the vertex records. The cloths are filled by hand instead of by the solver's Setup,
 * so a test can choose which arrays are present.
 */
#include "core/GroundTriangle.h"

#include "cloth/solver/DeforSartor.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Sartorine;

TEST(GroundTriangle, IsTheUpFacingUnitTriangle)
{
    const GroundTriangle ground;
    ASSERT_EQ(ground.vertexCount, 3u);
    ASSERT_EQ(ground.triangleCount, 1u);
    EXPECT_EQ(ground.positions[2], Vector3(0, 0, -1));
    // The corner order gives the upward side: (1, 0, 0) cross (0, 0, -1) is (0, 1, 0).
    EXPECT_EQ(ground.faceNormals[0], Vector3(0, 1, 0));
    EXPECT_EQ(ground.height, 0.0f);
    EXPECT_TRUE(ground.enabled);
}

TEST(GroundTriangle, VertexPathsAgainstThePlane)
{
    struct Case {
        const char* name;
        float height;
        Vector3 start, end;
        bool inContact;
        float offset;
        bool contact;
        // Fraction of the path from start to end. Falling from 12 to 8 onto a ground at 10 gives
        // (12 - 10) / (12 - 8) = 0.5; the offset of 1 in that case does not bring the crossing
        // forward.
        float time;
        Vector3 point; // where the weights must put the contact
    };
    const Case cases[] = {
        {"crossing from 5 to -5", 0, {0.2f, 5, -0.4f}, {0.6f, -5, -0.8f}, false, 0, true, 0.5f,
         {0.4f, 0, -0.6f}},
        {"crossing a raised ground", 10, {1, 12, 1}, {3, 8, 3}, false, 1, true, 0.5f, {2, 10, 2}},
        {"resting in contact within the offset", 0, {0.5f, 0.05f, -0.5f}, {0.5f, 0.05f, -0.5f},
         true, 0, true, 0, {0.5f, 0, -0.5f}},
        {"free, rising just above the plane", 0, {0.5f, 0.01f, 0}, {0.5f, 0.05f, 0}, false, 0,
         false, 0, {}},
        {"free, falling into the offset band", 0, {0.3f, 1.0f, 0}, {0.3f, 0.8f, 0}, false, 1, true,
         1, {0.3f, 0, 0}},
        {"free, rising inside the offset band", 0, {0.3f, 0.7f, 0}, {0.3f, 0.8f, 0}, false, 1,
         false, 0, {}},
        {"in contact, rising inside the offset band", 0, {0.3f, 0.7f, 0}, {0.3f, 1.05f, 0}, true, 1,
         true, 0, {0.3f, 0, 0}},
        {"in contact but well above", 0, {0.3f, 2, 0}, {0.3f, 2, 0}, true, 1, false, 0, {}},
        {"starting below the plane", 0, {0, -1, 0}, {0.25f, -2, -0.25f}, false, 0, true, 0,
         {0.25f, 0, -0.25f}},
    };
    // The cases differ mainly in how the offset band is treated. A free vertex gets a contact
    // there only while falling, at time 1; one already in contact keeps it at time 0 even while
    // rising, and 0.05 above an offset of 0 still counts. A vertex that starts below the plane is
    // put under its end point, not its start.
    for (const Case& c : cases) {
        GroundTriangle ground;
        ground.height = c.height;
        std::vector<VertexSolidTriangleCollision> contacts;
        // The end position is passed before the start; swapping them would turn a fall into a
        // rise.
        ground.TestVertexAgainstSolid(0, c.end, c.start, c.inContact, c.offset, contacts);
        if (!c.contact) {
            // A case without contact has no entry to read below.
            EXPECT_TRUE(contacts.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(contacts.size(), 1u) << c.name;
        const VertexSolidTriangleCollision& k = contacts[0];
        EXPECT_EQ(k.triangle, 0u) << c.name;
        EXPECT_NEAR(k.time, c.time, 1e-6f) << c.name;
        EXPECT_EQ(k.normal, Vector3(0, 1, 0)) << c.name;
        EXPECT_FALSE(k.handled) << c.name;
        EXPECT_TRUE(k.frontSide) << c.name;
        EXPECT_EQ(k.collider, &ground) << c.name;
        // The weights blend the ground corners (0, h, 0), (1, h, 0), (0, h, -1).
        const float x = k.weights[1], z = -k.weights[2];
        // Weights may lie outside 0 to 1, because the unit triangle stands for the whole plane.
        // The contact at (2, 10, 2) has the weights 1, 2 and -2, which still sum to 1.
        EXPECT_NEAR(k.weights[0] + k.weights[1] + k.weights[2], 1.0f, 1e-6f) << c.name;
        EXPECT_NEAR(x, c.point.x, 1e-6f) << c.name;
        EXPECT_NEAR(z, c.point.z, 1e-6f) << c.name;
    }
}

TEST(GroundTriangle, EarlierContactsGoToTheFront)
{
    GroundTriangle ground;
    std::vector<VertexSolidTriangleCollision> contacts(1);
    contacts[0].time = 0.5f;
    contacts[0].triangle = 77;
    // The list is not sorted; only its front is the earliest. 0.75 and the tied 0.5 are appended
    // behind triangle 77, then 0.25 is inserted before it, giving 0.25, 0.5, 0.75, 0.5.
    ground.TestVertexAgainstSolid(0, {0, -1, 0}, {0, 3, 0}, false, 0, contacts); // f = 0.75
    ground.TestVertexAgainstSolid(0, {0, -1, 0}, {0, 1, 0}, false, 0, contacts); // f = 0.5
    ground.TestVertexAgainstSolid(0, {0, -3, 0}, {0, 1, 0}, false, 0, contacts); // f = 0.25
    ASSERT_EQ(contacts.size(), 4u);
    EXPECT_FLOAT_EQ(contacts[0].time, 0.25f);
    EXPECT_EQ(contacts[1].triangle, 77u);
    EXPECT_FLOAT_EQ(contacts[2].time, 0.75f);
    EXPECT_FLOAT_EQ(contacts[3].time, 0.5f); // a tie is not earlier
}

namespace {

// A solver with every vertex falling through the ground at y = 0.
void FallingCloth(DeforSartor& cloth, uint32_t n)
{
    // Each array gets n entries, since CollideCloth looks them up by vertex index. The path from 1
    // to -1 crosses y = 0 at time 0.5.
    cloth.vertexCount = n;
    cloth.positions.assign(n, Vector3(0.25f, -1, -0.25f));
    cloth.previousPositions.assign(n, Vector3(0.25f, 1, -0.25f));
    cloth.vertexRecords.resize(n);
    cloth.vertices.resize(n);
    cloth.constraintKinds.assign(n, 0);
}

} // namespace

TEST(GroundTriangle, CollideClothSkipsHeldVertices)
{
    DeforSartor cloth;
    FallingCloth(cloth, 6);
    // Vertices 1 and 2, with kinds 12 and 4, are skipped although they fall through the ground;
    // kind 1 on vertex 3 is still tested.
    cloth.constraintKinds = {0, 12, 4, 1, 0, 0};
    // Vertex 4 rests in contact inside its offset; vertex 5 is free and
    // rising inside the same band.
    cloth.positions[4] = cloth.previousPositions[4] = Vector3(0, 1.55f, 0);
    // A set solid pointer marks the vertex as in contact; the cloth's own address is enough for
    // that here.
    cloth.vertices[4].solid = &cloth;
    cloth.positions[5] = Vector3(0, 1.3f, 0);
    cloth.previousPositions[5] = Vector3(0, 1.2f, 0);

    GroundTriangle ground;
    ground.CollideCloth(&cloth, false, false, false);
    const size_t expected[6] = {1, 0, 0, 1, 1, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(cloth.vertexRecords[i].solidContacts.size(), expected[i]) << "vertex " << i;
    EXPECT_FLOAT_EQ(cloth.vertexRecords[0].solidContacts[0].time, 0.5f);
    EXPECT_EQ(cloth.vertexRecords[4].solidContacts[0].time, 0.0f);

    // A disabled ground neither adds a contact nor clears those already recorded, so the count
    // stays at 1.
    ground.enabled = false;
    ground.CollideCloth(&cloth, true, true, true);
    EXPECT_EQ(cloth.vertexRecords[0].solidContacts.size(), 1u);
    ground.enabled = true;
    // A null cloth must simply return; the check is that the call does not crash.
    ground.CollideCloth(nullptr, false, false, false);
}

TEST(GroundTriangle, CollideClothIgnoresASolverThatIsNotSetUp)
{
    DeforSartor cloth;
    FallingCloth(cloth, 4);
    // The vertex count still says 4 while the kinds are empty, so CollideCloth has to notice the
    // mismatch before indexing them.
    cloth.constraintKinds.clear();
    GroundTriangle ground;
    ground.CollideCloth(&cloth, false, false, false);
    for (const InteractiveVertex& v : cloth.vertexRecords)
        EXPECT_TRUE(v.solidContacts.empty());
}
