// Joined vertices of the cloth controller: the union rule of the join sets,
// the collapses of flat and short 2D triangles, the sewn seams, the anchor
// of a group and the snapping of its members.
#include "ClothControllerFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

using namespace Sartorine;

namespace {

using Pair = ClothController::VertexPair;
using Set = std::set<Pair>;

class Joins : public VstTest::ClothGarment {
protected:
    // Two patterns of 3 and 4 loose vertices (no triangles), sets allocated.
    void Loose()
    {
        for (uint32_t n : {3u, 4u}) {
            Pattern* p = AddPattern(fabric);
            ++p->referenceCount;
            p->Mesh3D::vertexCount = n;
            p->vertices.reset(new Vector3[n]);
        }
        NewController().RebuildVertexJoins(false);
    }
    const Set& SetOf(const Pair& x) { return *cloth->JoinSetOf(x); }
};

TEST_F(Joins, UnionKeepsTheSmallestPairAsTheHolderOfTheGroup)
{
    struct Case {
        const char* name;
        std::vector<std::pair<Pair, Pair>> joins;
        Pair representative;
        Set group;
    } cases[] = {
        {"chain", {{{0, 0}, {0, 1}}, {{0, 1}, {0, 2}}}, {0, 0}, {{0, 0}, {0, 1}, {0, 2}}},
        {"larger first", {{{1, 3}, {1, 2}}, {{1, 2}, {0, 2}}}, {0, 2}, {{0, 2}, {1, 2}, {1, 3}}},
        {"through larger members",
         {{{0, 1}, {1, 3}}, {{0, 2}, {1, 1}}, {{1, 3}, {1, 1}}},
         {0, 1},
         {{0, 1}, {0, 2}, {1, 1}, {1, 3}}},
        {"self and repeats", {{{0, 1}, {0, 1}}, {{0, 1}, {1, 0}}, {{1, 0}, {0, 1}}}, {0, 1},
         {{0, 1}, {1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cloth.reset();
        for (Pattern* p : editor.patterns) --p->referenceCount;
        editor.patterns.Clear(false);
        Loose();
        for (const auto& [a, b] : c.joins) cloth->JoinVertices(a, b);
        EXPECT_EQ(SetOf(c.representative), c.group);
        for (const Pair& member : c.group) {
            EXPECT_EQ(cloth->JoinedRepresentative(member), c.representative);
            if (member != c.representative) {
                EXPECT_EQ(SetOf(member), Set{c.representative});
            }
        }
        // Everyone else stays alone.
        for (int p = 0; p < 2; ++p)
            for (uint32_t v = 0; v < (p ? 4u : 3u); ++v)
                if (!c.group.count({p, v})) {
                    EXPECT_TRUE(SetOf({p, v}).empty());
                }
    }
}

TEST_F(Joins, FlatAndShortTrianglesCollapseIn2D)
{
    // A flat triangle (0, 1, 2: 2D corners on one line, 2 um apart), one with
    // the 0.05 mm edge 4-3 and a sound one; the 3D corners lie apart.
    Pattern* p = AddPattern(fabric);
    ++p->referenceCount;
    p->Mesh2D::positions = {{0, 0}, {0.002f, 0}, {0.004f, 0}, {0, 10}, {0.05f, 10}, {30, 30}};
    p->Mesh2D::vertexCount = 6;
    p->Mesh2D::triangles = {0, 1, 2, 3, 5, 4, 0, 5, 3};
    p->Mesh2D::triangleCount = 3;
    p->Mesh3D::vertexCount = 6;
    p->vertices.reset(new Vector3[6]{{0, 0, 0}, {1, 5, 0}, {2, 0, 9}, {0, 1, 0}, {3, 3, 3}, {4, 4, 4}});
    NewController().RebuildVertexJoins(true);
    EXPECT_EQ(SetOf({0, 0}), (Set{{0, 0}, {0, 1}, {0, 2}}));
    EXPECT_EQ(SetOf({0, 3}), (Set{{0, 3}, {0, 4}}));
    EXPECT_TRUE(SetOf({0, 5}).empty());
    // The own collapses follow the groups: the two joined triangles are
    // degenerate, the sound one is not.
    EXPECT_TRUE(p->IsTriangleCollapsed(0));
    EXPECT_TRUE(p->IsTriangleCollapsed(1));
    EXPECT_FALSE(p->IsTriangleCollapsed(2));
    EXPECT_EQ(p->GetVertexRepresentative(2), 0u);
    EXPECT_EQ(p->GetVertexRepresentative(4), 3u);
}

TEST_F(Joins, OnlyActivatedSewnPairsWithMatchingListsJoin)
{
    Pattern* a = Grid(1, 1, 10, {0, 0});
    Pattern* b = Grid(1, 1, 10, {10, 0});
    SeamLinePair* sewn = Sew(a, {1, 3}, b, {0, 2}, true);
    SeamLinePair* open = Sew(a, {0}, b, {1}, false);
    SeamLinePair* off = Sew(a, {2}, b, {3}, false);
    off->activate = false;
    SeamLinePair* unequal = Sew(a, {0, 2}, b, {3}, true);
    NewController().RebuildVertexJoins(false);
    EXPECT_EQ(SetOf({0, 1}), (Set{{0, 1}, {1, 0}}));
    EXPECT_EQ(SetOf({0, 3}), (Set{{0, 3}, {1, 2}}));
    for (Pair lone : {Pair{0, 0}, Pair{0, 2}, Pair{1, 1}, Pair{1, 3}})
        EXPECT_TRUE(SetOf(lone).empty()) << lone.first << "," << lone.second;
    EXPECT_TRUE(sewn->sewn);
    EXPECT_TRUE(unequal->firstLine.MeshVertexIndices.empty()) << "its segments disagree";
    // Sewing the open pair joins it at the next rebuild.
    cloth->ReenableSeams();
    EXPECT_TRUE(open->sewn);
    EXPECT_FALSE(off->sewn);
    cloth->RebuildVertexJoins(false);
    EXPECT_EQ(SetOf({0, 0}), (Set{{0, 0}, {1, 1}}));
}

TEST_F(Joins, AnchorIsTheFirstInactiveOrPinnedMemberAndGroupsSnapToIt)
{
    Pattern* a = Grid(1, 1, 10, {0, 0});
    Pattern* b = Grid(1, 1, 10, {10, 0});
    Pattern* c = Grid(1, 1, 10, {20, 0});
    a->vertices[1] = Vector3(0, 0, 0);
    b->vertices[0] = Vector3(2, 0, 0);
    c->vertices[0] = Vector3(4, 0, 0);
    a->vertices[3] = Vector3(0, 6, 0);
    b->vertices[2] = Vector3(0, 0, 6);
    Sew(a, {1, 3}, b, {0, 2}, true);
    Sew(b, {0}, c, {0}, true);
    NewController().RebuildVertexJoins(false);
    Pair anchor;
    EXPECT_FALSE(cloth->FindGroupAnchor({1, 0}, anchor));
    EXPECT_FALSE(cloth->FindGroupAnchor({0, 0}, anchor)) << "a lone vertex has none";

    b->active = false;
    c->active = false;
    ASSERT_TRUE(cloth->FindGroupAnchor({0, 1}, anchor));
    EXPECT_EQ(anchor, (Pair{1, 0})) << "the first inactive member in set order";
    b->active = true;
    a->pinnedMarks.assign(4, 0);
    a->pinnedMarks[1] = 1;
    ASSERT_TRUE(cloth->FindGroupAnchor({2, 0}, anchor));
    EXPECT_EQ(anchor, (Pair{0, 1}));

    cloth->SnapJoinedVertices();
    for (const Vector3& v : {a->vertices[1], b->vertices[0], c->vertices[0]})
        EXPECT_EQ(v, Vector3(0, 0, 0));
    // A free group meets in the middle.
    EXPECT_EQ(a->vertices[3], Vector3(0, 3, 3));
    EXPECT_EQ(b->vertices[2], Vector3(0, 3, 3));
}

} // namespace
