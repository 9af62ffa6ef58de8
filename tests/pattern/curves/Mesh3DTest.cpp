/*
 * Builds 3D meshes from hand-made loader groups and checks which vertices, triangles and reference
 * points come out. A group's role steers the build: 0 marks the simulation mesh, 1 the binding
 * points, 2 the rest. A simulation-only build keeps just the vertices its group uses and renumbers
 * the indices, while a whole-model build takes over all vertices and groups as they are. The last
 * test checks that a fabric shape switches from its flat mesh to the 3D one after a build.
 */
#include "models/ObjLoader.h"
#include "pattern/curves/Mesh3D.h"
#include "pattern/pieces/FabricShape2D.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

using namespace Sartorine;

namespace {

// The face count is set apart from the indices, so that damaged models can make the two disagree.
ObjMesh Group(int role, std::vector<int> indices, size_t faces)
{
    ObjMesh g;
    g.role = role;
    g.indices = std::move(indices);
    g.faces.resize(faces);
    return g;
}

// Vertex i sits at x = i, so after renumbering the x still tells which loader vertex it was.
ObjLoader TenVertices()
{
    ObjLoader loader;
    for (int i = 0; i < 10; ++i) loader.vertices.push_back(Vector3(float(i), 0, 0));
    return loader;
}

} // namespace

TEST(ObjLoaderRoles, ByGroupName)
{
    // The leading space is part of the name that is matched; without it the group counts as an
    // ordinary one.
    EXPECT_EQ(ObjLoader::RoleFromGroupName(" SIM_MESH"), 0);
    EXPECT_EQ(ObjLoader::RoleFromGroupName(" SIM_BIND"), 1);
    EXPECT_EQ(ObjLoader::RoleFromGroupName("SIM_MESH"), 2);
}

TEST(Mesh3DBuild, SimulationGroupIsRenumberedInLoaderOrder)
{
    ObjLoader loader = TenVertices();
    loader.groups.push_back(Group(2, {0, 1, 2}, 1));
    // The used vertices 3, 7 and 9 become 0, 1 and 2 in loader order, so the triangle 7, 3, 9
    // turns into 1, 0, 2. Its corner order is kept.
    loader.groups.push_back(Group(0, {7, 3, 9}, 1));
    Vector3 a(-1, -1, -1), b = a, c = a;
    Mesh3D mesh;
    mesh.BuildFromObj(loader, true, a, b, c);
    ASSERT_EQ(mesh.GetVertexCount(), 3u);
    ASSERT_EQ(mesh.GetTriangleCount(), 1u);
    EXPECT_EQ(mesh.vertices[0].x, 3);
    EXPECT_EQ(mesh.vertices[1].x, 7);
    EXPECT_EQ(mesh.vertices[2].x, 9);
    EXPECT_EQ(mesh.GetTriangleIndices()[0], 1);
    EXPECT_EQ(mesh.GetTriangleIndices()[1], 0);
    EXPECT_EQ(mesh.GetTriangleIndices()[2], 2);
    // No binding group: the reference points stay.
    EXPECT_EQ(a.x, -1);
    EXPECT_EQ(c.z, -1);
}

TEST(Mesh3DBuild, BindingGroupPicksExtremesFirstOnTies)
{
    ObjLoader loader;
    // The first point is the largest x, the second the smallest x and the third the largest z.
    // Vertices 0 and 1 tie at x = 5, and y = 0 shows that the earlier one was taken.
    loader.vertices = {{5, 0, 0}, {5, 1, 0}, {-2, 0, 0}, {0, 0, 4}};
    loader.groups.push_back(Group(1, {0, 1, 2, 3}, 0));
    Vector3 a, b, c;
    Mesh3D mesh;
    mesh.BuildFromObj(loader, true, a, b, c);
    EXPECT_EQ(a.x, 5);
    EXPECT_EQ(a.y, 0);
    EXPECT_EQ(b.x, -2);
    EXPECT_EQ(c.z, 4);
    EXPECT_EQ(mesh.GetTriangleCount(), 0u);
    // HasTriangles holds here with a triangle count of 0, so it cannot stand in for the count.
    EXPECT_TRUE(mesh.HasTriangles());
}

TEST(Mesh3DBuild, WholeModelKeepsEveryVertexAndGroup)
{
    ObjLoader loader = TenVertices();
    loader.groups.push_back(Group(2, {0, 1, 2}, 1));
    loader.groups.push_back(Group(0, {7, 3, 9}, 1));
    Vector3 a(-1, -1, -1), b, c;
    Mesh3D mesh;
    mesh.BuildFromObj(loader, false, a, b, c);
    EXPECT_EQ(mesh.GetVertexCount(), 10u);
    ASSERT_EQ(mesh.GetTriangleCount(), 2u);
    // Indices are joined in group order without renumbering, since no vertex was dropped.
    const int expected[6] = {0, 1, 2, 7, 3, 9};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(mesh.GetTriangleIndices()[i], expected[i]);
    EXPECT_EQ(a.x, -1);
}

// Damaged models: the check fails and the mesh is never read past its arrays.
TEST(Mesh3DBuild, DamagedModelsFailTheCheck)
{
    struct Case {
        const char* name;
        std::vector<int> indices;
        size_t faces;
        bool simulationOnly;
        uint32_t triangles;
    };
    // Seven indices make two whole triangles, which are kept although three faces were announced.
    // A bad index, or more faces than a whole-model group has indices for, leaves no triangle at
    // all.
    const Case cases[] = {
        {"remainder ignored, faces disagree", {0, 1, 2, 3, 4, 5, 6}, 3, true, 2},
        {"index past the vertices", {0, 1, 12}, 1, true, 0},
        {"negative index", {0, -1, 2}, 1, false, 0},
        {"faces beyond the indices", {0, 1, 2}, 2, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObjLoader loader = TenVertices();
        loader.groups.push_back(Group(0, c.indices, c.faces));
        VstTest::AssertRecorder recorder;
        Vector3 a, b, d;
        Mesh3D mesh;
        mesh.BuildFromObj(loader, c.simulationOnly, a, b, d);
        ASSERT_EQ(recorder.Failures().size(), 1u);
        // The failure must come from the mesh's own check and not from a container further down.
        EXPECT_NE(recorder.Failures()[0].file.find("Mesh3D.cpp"), std::string::npos);
        EXPECT_EQ(mesh.GetTriangleCount(), c.triangles);
    }
}

TEST(Mesh3DCopy, CopiesArrays)
{
    ObjLoader loader = TenVertices();
    loader.groups.push_back(Group(0, {7, 3, 9}, 1));
    Vector3 a, b, c;
    Mesh3D source;
    source.BuildFromObj(loader, true, a, b, c);
    Mesh3D copy;
    copy.CopyFrom(source);
    ASSERT_EQ(copy.GetTriangleCount(), 1u);
    // Different addresses show that the copy has its own index array.
    EXPECT_NE(copy.GetTriangleIndices(), source.GetTriangleIndices());
    EXPECT_EQ(copy.GetTriangleIndices()[0], 1);
    EXPECT_EQ(copy.vertices[2].x, 9);
}

// A fabric shape answers from its 3D part only once that part has triangles.
TEST(FabricShapeMeshQueries, FallBackToTheFlatMesh)
{
    FabricShape2D shape;
    shape.positions = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    shape.Mesh2D::vertexCount = 4;
    shape.triangles = {0, 1, 2, 1, 3, 2};
    shape.Mesh2D::triangleCount = 2;
    EXPECT_EQ(shape.GetVertexCount(), 4u);
    EXPECT_EQ(shape.GetTriangleCount(), 2u);
    // The flat mesh's own array is handed out, not a copy. The casts compare plain addresses,
    // whatever the element types.
    EXPECT_EQ(static_cast<const void*>(shape.GetTriangleIndices()), static_cast<const void*>(shape.triangles.data()));
    ObjLoader loader = TenVertices();
    loader.groups.push_back(Group(0, {7, 3, 9}, 1));
    Vector3 a, b, c;
    shape.BuildFromObj(loader, true, a, b, c);
    // The flat mesh was given 4 vertices and 2 triangles, so 3 and 1 can only come from the 3D
    // part.
    EXPECT_EQ(shape.GetVertexCount(), 3u);
    EXPECT_EQ(shape.GetTriangleCount(), 1u);
}
