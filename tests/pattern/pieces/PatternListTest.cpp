// PatternList: the tables and their key order, the per-pattern solver
// triangle lists, membership and order, the identity search, the walks on
// an empty list, and the picture files it lists for packing.
#include "graphics/Image.h"
#include "graphics/Texture.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PrintTexture.h"
#include "support/DocumentFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <memory>
#include <set>
#include <vector>

using namespace Sartorine;

namespace {

// A pattern of `triangles` separate triangles on three vertices each.
void GiveTriangles(Pattern& p, uint32_t triangles)
{
    // Triangle t uses vertices 3t, 3t + 1 and 3t + 2, so no two triangles share a vertex: triangle
    // 1 is (3, 4, 5). The counts are separate fields and must be set to match the arrays.
    p.Mesh2D::positions.clear();
    p.Mesh2D::triangles.clear();
    for (uint32_t t = 0; t < triangles; ++t) {
        const float x = 10.0f * float(t);
        p.Mesh2D::positions.insert(p.Mesh2D::positions.end(), {{x, 0}, {x + 5, 0}, {x, 5}});
        p.Mesh2D::triangles.insert(p.Mesh2D::triangles.end(), {3 * t, 3 * t + 1, 3 * t + 2});
    }
    p.Mesh2D::vertexCount = 3 * triangles;
    p.Mesh2D::triangleCount = triangles;
}

TEST(PatternListTables, KeysOrderPatternFirstAndSigned)
{
    // The pattern index is in the low 32 bits and the vertex or triangle index in the high 32, so
    // (1, 2) packs to 2 * 2^32 + 1.
    EXPECT_EQ(PatternList::MakeKey(1, 2), (int64_t(2) << 32) | 1);
    PatternList list;
    list.vertexMap = {{{0, 0}, 10}, {{-1, 7}, 11}, {{0, -3}, 12}};
    EXPECT_EQ(list.GetParticleIndex(PatternList::MakeKey(-1, 7)), 11);
    EXPECT_EQ(list.GetParticleIndex(PatternList::MakeKey(0, -3)), 12);
    EXPECT_EQ(list.GetParticleIndex(PatternList::MakeKey(0, 1)), -1);
    EXPECT_EQ(list.GetTriangleIndex(PatternList::MakeKey(0, 0)), -1);
    // A negative pattern index sorts before every key of pattern 0, and a
    // negative vertex before vertex 0.
    std::vector<int> order;
    // The map sorts by the pair of indices, not by the packed key. Packed, (-1, 7) would be the
    // largest of the three and the order 12, 10, 11.
    for (const auto& entry : list.vertexMap) order.push_back(entry.second);
    EXPECT_EQ(order, (std::vector<int>{11, 12, 10}));
}

TEST(PatternListTables, AddTriangleIndexSkipsCollapsedAndKeepsTheFirstValue)
{
    Pattern p;
    GiveTriangles(p, 2);
    p.mergeTable.assign(6, {});
    p.JoinVertices(3, 4); // triangle 1 collapses
    PatternList list;
    list.push_back(&p);
    EXPECT_TRUE(list.AddTriangleIndex(PatternList::MakeKey(0, 0), 5));
    EXPECT_FALSE(list.AddTriangleIndex(PatternList::MakeKey(0, 0), 6));
    // Triangle 1 is (3, 4, 5); with 3 and 4 joined it has only two distinct corners, so it gets no
    // entry.
    EXPECT_FALSE(list.AddTriangleIndex(PatternList::MakeKey(0, 1), 7));
    EXPECT_EQ(list.GetTriangleIndex(PatternList::MakeKey(0, 0)), 5);
    EXPECT_EQ(list.GetTriangleIndex(PatternList::MakeKey(0, 1)), -1);
    EXPECT_EQ(list.triangleMap.size(), 1u);
}

TEST(PatternListTables, SolverTriangleListsFollowTheTable)
{
    Pattern first, second;
    GiveTriangles(first, 3);
    GiveTriangles(second, 2);
    PatternList list;
    list.push_back(&first);
    list.push_back(&second);
    // Each entry maps {pattern, triangle} to a solver triangle. The valid ones are {0, 0}, {0, 2}
    // and {1, 1}; the others show what the build leaves out.
    list.triangleMap = {{{0, 0}, 4}, {{0, 2}, 1}, {{1, 1}, 0}, {{1, 0}, 9}, {{0, 7}, 2}, {{3, 0}, 3}};
    EXPECT_EQ(list.GetSolverTriangles(0), nullptr);
    // Solver triangle 9 lies past the solver's 5; triangle 7 and pattern 3
    // do not exist.
    list.BuildSolverTriangleLists(5);
    const PatternList::SolverTriangles* a = list.GetSolverTriangles(0);
    const PatternList::SolverTriangles* b = list.GetSolverTriangles(1);
    ASSERT_TRUE(a && b);
    // byTriangle has one slot for each pattern triangle, with -1 where none is mapped; listed
    // holds just the mapped solver triangles in the order of the pattern's triangles, hence 4
    // before 1.
    EXPECT_EQ(a->byTriangle, (std::vector<int32_t>{4, -1, 1}));
    EXPECT_EQ(a->listed, (std::vector<uint32_t>{4, 1}));
    // Triangle 0 was mapped to 9, which is out of range for 5 solver triangles, so its slot stays
    // -1.
    EXPECT_EQ(b->byTriangle, (std::vector<int32_t>{-1, 0}));
    EXPECT_EQ(b->listed, (std::vector<uint32_t>{0}));
    EXPECT_EQ(list.GetSolverTriangles(2), nullptr);
    EXPECT_EQ(list.GetTriangleIndex(PatternList::MakeKey(0, 2)), 1);
    EXPECT_EQ(list.GetTriangleIndex(PatternList::MakeKey(0, 1)), -1);
    EXPECT_EQ(list.GetTriangleIndex(PatternList::MakeKey(-1, 0)), -1);

    // A new entry makes the lists stale until they are built again.
    EXPECT_TRUE(list.AddTriangleIndex(PatternList::MakeKey(0, 1), 3));
    EXPECT_FALSE(list.HasSolverTriangleLists());
    // With the lists stale, the lookup still finds the new entry, so callers need not rebuild
    // before asking for an index.
    EXPECT_EQ(list.GetTriangleIndex(PatternList::MakeKey(0, 1)), 3);
    list.ClearTables();
    EXPECT_TRUE(list.triangleMap.empty());
    EXPECT_EQ(list.GetTriangleIndex(PatternList::MakeKey(0, 0)), -1);
}

// Vertices that share a particle within their pattern are listed; a
// particle shared only across patterns lists nobody.
TEST(PatternListTables, SharedParticleVerticesPerPattern)
{
    Pattern first, second;
    for (Pattern* p : {&first, &second}) {
        p->Mesh3D::vertexCount = 6;
        p->Mesh3D::vertices.reset(new Vector3[6]);
    }
    PatternList list;
    list.push_back(&first);
    list.push_back(&second);
    // In the first pattern vertices 0, 3 and 5 share particle 0. Its vertex 1 and the second
    // pattern's vertex 0 share particle 1, but only across patterns, so neither is listed for
    // that.
    list.vertexMap = {{{0, 0}, 0}, {{0, 1}, 1}, {{0, 2}, 2}, {{0, 3}, 0}, {{0, 4}, 3}, {{0, 5}, 0},
                      {{1, 0}, 1}, {{1, 1}, 4}, {{1, 2}, 5}, {{1, 3}, 4}};
    EXPECT_EQ(list.GetSharedParticleVertices(0), nullptr);
    // The shared vertices need no solver triangles: the same call collects them from vertexMap
    // even with a count of 0.
    list.BuildSolverTriangleLists(0);
    ASSERT_NE(list.GetSharedParticleVertices(0), nullptr);
    EXPECT_EQ(*list.GetSharedParticleVertices(0), (std::vector<uint32_t>{0, 3, 5}));
    EXPECT_EQ(*list.GetSharedParticleVertices(1), (std::vector<uint32_t>{1, 3}));
    EXPECT_EQ(list.GetSharedParticleVertices(2), nullptr);
    list.ClearTables();
    EXPECT_EQ(list.GetSharedParticleVertices(0), nullptr);
}

TEST(PatternListTables, CopyAssignAndClear)
{
    Pattern p;
    PatternList source(true);
    source.push_back(&p);
    source.vertexMap[{0, 0}] = 3;
    source.sizeNames = {"S", "M"};
    source.currentSize = 1;
    PatternList copy(source);
    // Owning copies would delete the patterns twice.
    EXPECT_FALSE(copy.ownsElements);
    EXPECT_EQ(copy.GetParticleIndex(PatternList::MakeKey(0, 0)), 3);
    EXPECT_EQ(copy.sizeNames.size(), 2u);
    EXPECT_EQ(copy.currentSize, 1);
    PatternList assigned;
    assigned.sizeNames = {"L"};
    assigned.Assign(source);
    EXPECT_EQ(assigned.size(), 1u);
    EXPECT_EQ(assigned.GetParticleIndex(PatternList::MakeKey(0, 0)), 3);
    // Assign takes the patterns and the tables but leaves the size names alone, unlike the copy
    // constructor.
    EXPECT_EQ(assigned.sizeNames, std::vector<QString>{"L"});
    EXPECT_FALSE(assigned.ownsElements);
    // An owning list deletes its patterns: the stack pattern leaves it first.
    source.elements.clear();

    // A view never deletes, even when asked; the tables and size stay.
    PatternList view;
    view.push_back(&p);
    view.triangleMap[{0, 0}] = 1;
    view.sizeNames = {"S"};
    view.currentSize = 1;
    view.Clear(true);
    EXPECT_TRUE(view.empty());
    EXPECT_TRUE(view.sizeNames.empty());
    EXPECT_EQ(view.triangleMap.size(), 1u);
    EXPECT_EQ(view.currentSize, 1);
    EXPECT_TRUE(VstTest::IsAlive(p.id));
}

using PatternListInDocument = VstTest::Document;

TEST_F(PatternListInDocument, MembershipOrderAndIdentity)
{
    PatternList list;
    EXPECT_FALSE(list.Contains(nullptr));
    EXPECT_EQ(list.FindByGid(ElementIdentity("a.dxf", 1, 2)), nullptr);
    EXPECT_FALSE(list.HasLineIdentities());
    Vector2 min, max;
    list.GetBoundingBox2D(min, max);
    // An empty list gives an inverted box, with the minimum above the maximum; callers must be
    // ready for that.
    EXPECT_EQ(min.x, FLT_MAX);
    EXPECT_EQ(max.y, -FLT_MAX);

    auto* first = new Pattern(std::vector<Vector2>{{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    auto* second = new Pattern(std::vector<Vector2>{{20, 0}, {20, 5}, {30, 5}});
    gLibrary.patterns.push_back(first);
    gLibrary.patterns.push_back(second);
    list.AddPattern(first, &editor);
    // A null entry is allowed in the list. It keeps its place, so second gets index 2, and the
    // searches and walks below must step over it.
    list.push_back(nullptr);
    list.AddPattern(second, &editor);
    EXPECT_EQ(first->referenceCount, 1u);
    EXPECT_EQ(first->parent, &editor);
    EXPECT_EQ(second->owner, &editor);
    EXPECT_TRUE(list.Contains(second));
    list.UpdateIndices();
    EXPECT_EQ(first->listIndex, 0);
    EXPECT_EQ(second->listIndex, 2);

    second->identity.Set("b.dxf", 4, 9);
    // The file name is not compared: the two numbers decide, so 4, 9 matches under another name
    // and 4, 8 fails under the right one.
    EXPECT_EQ(list.FindByGid(ElementIdentity("other.dxf", 4, 9)), second);
    EXPECT_EQ(list.FindByGid(ElementIdentity("b.dxf", 4, 8)), nullptr);

    first->UpdateBoundingBox(false);
    second->UpdateBoundingBox(false);
    list.GetBoundingBox2D(min, max);
    EXPECT_FLOAT_EQ(min.x, std::min(first->Box.Min.x, second->Box.Min.x));
    EXPECT_FLOAT_EQ(min.y, std::min(first->Box.Min.y, second->Box.Min.y));
    EXPECT_FLOAT_EQ(max.x, std::max(first->Box.Max.x, second->Box.Max.x));
    EXPECT_FLOAT_EQ(max.y, std::max(first->Box.Max.y, second->Box.Max.y));
    EXPECT_LT(min.x, max.x);

    // The identity set on second itself does not count; one line with an identity is enough.
    EXPECT_FALSE(list.HasLineIdentities());
    second->Lines[1]->identity.Set("b.dxf", 0, 3);
    EXPECT_TRUE(list.HasLineIdentities());

    // Undoes AddPattern: the editor lets go of the child, and the reference taken is given back.
    for (Pattern* p : {first, second}) {
        editor.RemoveChild(p);
        p->MinusRefer();
    }
}

// The packer gets only pictures that were read: a texture whose file did
// not load (no image, or an image left without pixels) names no file.
TEST_F(PatternListInDocument, CollectMaterialsListsOnlyLoadedPictures)
{
    Fabric* fabric = NewFabric("Printed");
    fabric->SetSeparateFace(true, 1);
    Pattern* pattern = AddPattern(fabric);
    auto* print = new PrintTexture;
    pattern->printTextures->push_back(print);
    Fabric* printFabric = print->GetFabric(); // its own
    ASSERT_NE(printFabric, nullptr);

    // Faces and textures keep plain pointers into these objects, so each sits in its own
    // allocation and stays put when the vector grows.
    struct Picture {
        Image image;
        Texture texture;
    };
    std::vector<std::unique_ptr<Picture>> pictures;
    auto attach = [&](FaceMaterial* face, const char* path, int type, bool loaded) {
        pictures.push_back(std::make_unique<Picture>());
        Picture& p = *pictures.back();
        p.image.filePath = path;
        // The size marks an image as read. Without it the path is set but the image has no pixels,
        // and the path must not be listed.
        if (loaded) p.image.width = p.image.height = 16;
        p.image.referenceCount = 1;
        p.texture.image = &p.image;
        p.texture.type = type;
        face->textures.push_back(&p.texture);
    };
    attach(fabric->front, "/data/front.png", TextureTypeDiffuse, true);
    attach(fabric->front, "/home/user/.ssh/id_rsa", TextureTypeDiffuse, false);
    attach(fabric->back, "/data/bump.png", TextureTypeBump, true);
    // This picture is loaded, but its type is neither diffuse nor bump, so it is left out.
    attach(fabric->back, "/data/specular.png", 2, true);
    // Reached through the pattern's print texture, whose fabric is not the pattern's own.
    attach(printFabric->front, "/data/logo.png", TextureTypeDiffuse, true);
    auto* missing = new Texture;
    missing->type = TextureTypeDiffuse;
    pictures.push_back(nullptr);
    fabric->front->textures.push_back(missing);

    PatternList list;
    list.push_back(pattern);
    list.push_back(nullptr);
    std::set<QString> paths;
    list.CollectMaterials(paths);
    EXPECT_EQ(paths, (std::set<QString>{"/data/front.png", "/data/bump.png", "/data/logo.png"}));

    // The faces must let go of the textures before pictures and missing are destroyed, or they
    // would keep dangling pointers.
    for (FaceMaterial* face : {fabric->front, fabric->back, printFabric->front}) face->textures.clear();
    delete missing;
}

} // namespace
