// The two numberings that weld sewn seam points (playback of vertex caches,
// export of meshes) and the export normals averaged across sewn groups.
#include "cloth/ClothController.h"
#include "core/STProgressBar.h"
#include "core/STProgressManager.h"
#include "document/Library.h"
#include "pattern/pieces/CurvedPattern.h"
#include "pattern/pieces/Pattern.h"
#include "support/TestSeams.h"
#include "SmallGarment.h"
#include "support/InstalledProgress.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

using namespace Sartorine;

namespace {

using Pair = ClothController::VertexPair;
using Map = ClothController::RepresentativeMap;
using Flags = std::map<Pair, uint8_t>;

class Representatives : public VstTest::SmallGarment {
protected:
    // Three 3 x 2 vertex grids; (0, 5) is sewn to (2, 1), then (2, 1) to
    // (1, 3): the second seam's first side orders after its second.
    void ThreePatterns()
    {
        for (int i = 0; i < 3; ++i) patternsMade.push_back(Grid(2, 1, 10.0f, Vector2(40.0f * float(i), 0)));
        Sew(patternsMade[0], {5}, patternsMade[2], {1});
        Sew(patternsMade[2], {1}, patternsMade[1], {3});
    }
    std::vector<Pattern*> patternsMade;
};

TEST_F(Representatives, WithoutSewnSeamsEveryVertexCountsInListOrder)
{
    ThreePatterns();
    for (SeamLinePair* pair : pairs) pair->sewn = false;
    Map map;
    cloth->BuildRepresentativeVertexMap(map, false);
    ASSERT_EQ(map.size(), 18u);
    for (const auto& [key, index] : map) EXPECT_EQ(index, uint32_t(6 * key.first) + key.second);
    EXPECT_EQ(cloth->GetRepresentativeVertexCount(), 18);
    // An unsewn seam still welds in an export that holds both its sides.
    Map exported;
    Flags flags;
    cloth->BuildExportVertexMap(patternsMade, exported, flags, true);
    EXPECT_EQ(exported.at({2, 1}), exported.at({0, 5}));
    EXPECT_EQ(exported.at({1, 3}), exported.at({0, 5}));
}

TEST_F(Representatives, PlaybackAndExportPickDifferentRepresentatives)
{
    ThreePatterns();
    Map playback;
    cloth->BuildRepresentativeVertexMap(playback, false);
    // Playback: (1, 3) keeps its group's representative, being the smaller
    // seam point; pattern 0 numbers 0..4, pattern 1 5..10, pattern 2 the rest.
    EXPECT_EQ(playback.at({1, 3}), 8u);
    EXPECT_EQ(playback.at({0, 5}), 8u);
    EXPECT_EQ(playback.at({2, 1}), 8u);
    EXPECT_EQ(playback.at({1, 0}), 5u);
    EXPECT_EQ(playback.at({2, 0}), 11u);
    EXPECT_EQ(playback.at({2, 5}), 15u);
    EXPECT_EQ(cloth->GetRepresentativeVertexCount(), 16);

    // Export, welded: the group's smallest key (0, 5) represents it.
    Map exported;
    Flags flags;
    cloth->BuildExportVertexMap(patternsMade, exported, flags, true);
    ASSERT_EQ(exported.size(), 18u);
    EXPECT_EQ(exported.at({0, 5}), 5u);
    EXPECT_EQ(exported.at({1, 3}), 5u);
    EXPECT_EQ(exported.at({2, 1}), 5u);
    EXPECT_EQ(exported.at({1, 4}), 9u);
    EXPECT_EQ(exported.at({2, 0}), 11u);
    EXPECT_EQ(flags.at({0, 5}), 1);
    EXPECT_EQ(flags.at({1, 3}), 0);
    EXPECT_EQ(flags.at({2, 1}), 0);
    EXPECT_EQ(flags.at({1, 4}), 1);

    // Without welding the indices count the exported vertices.
    cloth->BuildExportVertexMap({patternsMade[1]}, exported, flags, false);
    ASSERT_EQ(exported.size(), 6u);
    for (const auto& [key, index] : exported) {
        EXPECT_EQ(key.first, 1);
        EXPECT_EQ(index, key.second);
        EXPECT_EQ(flags.at(key), 1);
    }
}

TEST_F(Representatives, ExportOrderDecidesTheNumbers)
{
    ThreePatterns();
    Map exported;
    Flags flags;
    // Pattern 1 is left out, and with it the second seam.
    cloth->BuildExportVertexMap({patternsMade[2], patternsMade[0], patternsMade[2]}, exported, flags, true);
    ASSERT_EQ(exported.size(), 12u);
    EXPECT_EQ(exported.at({2, 0}), 0u);
    EXPECT_EQ(exported.at({2, 2}), 1u);
    EXPECT_EQ(exported.at({2, 5}), 4u);
    EXPECT_EQ(exported.at({0, 0}), 5u);
    EXPECT_EQ(exported.at({0, 5}), 10u);
    EXPECT_EQ(exported.at({2, 1}), 10u);
    EXPECT_EQ(flags.at({2, 1}), 0);
    EXPECT_EQ(exported.count({1, 3}), 0u);
}

TEST_F(Representatives, TheCountShowsProgressThePlaybackBuildDoesNot)
{
    ThreePatterns();
    VstTest::InstalledProgress installed;
    STProgressManager* progress = &installed.manager;
    ASSERT_NE(progress->GetProgressBar(), nullptr);
    const QString before = progress->GetProgressBar()->label->text();
    Map map;
    cloth->BuildRepresentativeVertexMap(map, false);
    EXPECT_EQ(progress->GetProgressBar()->label->text(), before);
    EXPECT_EQ(cloth->GetRepresentativeVertexCount(), 16);
    // The last report: pattern 2 of 3 numbered in the second pass.
    EXPECT_EQ(progress->GetProgressBar()->label->text(), QString("Representative Vertex List... 93%"));
}

TEST_F(Representatives, AGarmentWithoutVerticesCountsOne)
{
    EXPECT_EQ(cloth->GetRepresentativeVertexCount(), 1);
    Map map{{{0, 0}, 3}};
    cloth->BuildRepresentativeVertexMap(map, true);
    EXPECT_TRUE(map.empty());
}

// a lies in z = 0 (normal +z), b turned into x = 0 (normal +x), c into
// y = 0 (normal +y); b's and c's vertex 0 are joined to a's vertex 1.
class ExportNormals : public VstTest::SmallGarment {
protected:
    template <class P = Pattern> Pattern* Turned(int axis)
    {
        Pattern* p = Grid<P>(1, 1);
        for (uint32_t k = 0; k < 4; ++k) {
            const Vector3 q = p->vertices[k];
            p->vertices[k] = axis == 0 ? Vector3(0, q.y, -q.x) : Vector3(q.x, 0, -q.y);
        }
        return p;
    }
    void Join() { Number({{{1, 0}, {0, 1}}, {{2, 0}, {0, 1}}}); }
    static void ExpectNear(const Vector3& v, const Vector3& expected)
    {
        EXPECT_NEAR(v.x, expected.x, 1e-6f);
        EXPECT_NEAR(v.y, expected.y, 1e-6f);
        EXPECT_NEAR(v.z, expected.z, 1e-6f);
    }
};

TEST_F(ExportNormals, AveragedAcrossJoinsByArea)
{
    Pattern* a = Grid(1, 1);
    Pattern* b = Turned(0);
    Pattern* c = Turned(1);
    Join();
    std::vector<std::vector<Vector3>> normals;
    cloth->ComputeExportNormals({a, b, c}, normals);
    ASSERT_EQ(normals.size(), 3u);
    // a's 1 lies in one triangle, b's and c's 0 in two each.
    const float s = 1.0f / 3.0f;
    for (Pair member : {Pair(0, 1), Pair(1, 0), Pair(2, 0)}) {
        SCOPED_TRACE(member.first);
        ExpectNear(normals[size_t(member.first)][member.second], Vector3(2 * s, 2 * s, s));
    }
    ExpectNear(normals[0][0], Vector3(0, 0, 1));
    ExpectNear(normals[1][3], Vector3(1, 0, 0));
    ExpectNear(normals[2][2], Vector3(0, 1, 0));
}

TEST_F(ExportNormals, RepresentativeOnAPatternLeftOut)
{
    Grid(1, 1);
    Pattern* b = Turned(0);
    Pattern* c = Turned(1);
    Join();
    std::vector<std::vector<Vector3>> normals;
    cloth->ComputeExportNormals({c, b}, normals);
    // Only the exported patterns' faces count, but both members meet.
    const float h = std::sqrt(0.5f);
    ExpectNear(normals[1][0], Vector3(h, h, 0));
    ExpectNear(normals[2][0], Vector3(h, h, 0));
    EXPECT_EQ(normals[0].size(), 4u);
}

TEST_F(ExportNormals, CurvedPatternsAndIsolatedVertices)
{
    Pattern* a = Grid(1, 1);
    Pattern* b = Turned(0);
    Pattern* c = Turned<CurvedPattern>(1);
    Join();
    // A fifth vertex of a in no triangle.
    std::unique_ptr<Vector3[]> five(new Vector3[5]);
    for (uint32_t k = 0; k < 4; ++k) five[k] = a->vertices[k];
    a->vertices = std::move(five);
    a->Mesh3D::vertexCount = 5;
    std::vector<std::vector<Vector3>> normals;
    cloth->ComputeExportNormals({a, b, c}, normals);
    ExpectNear(normals[0][4], Vector3(1, 0, 0));
    // The curved pattern keeps its own normal and adds nothing.
    ExpectNear(normals[2][0], Vector3(0, 1, 0));
    const float r = 1.0f / std::sqrt(5.0f);
    ExpectNear(normals[1][0], Vector3(2 * r, 0, r));
    ExpectNear(normals[0][1], Vector3(2 * r, 0, r));
}

TEST_F(ExportNormals, AFilledOutputIsRefused)
{
    Pattern* a = Grid(1, 1);
    std::vector<std::vector<Vector3>> normals(1, std::vector<Vector3>(2, Vector3(9, 9, 9)));
    VstTest::AssertRecorder recorder;
    cloth->ComputeExportNormals({a}, normals);
    EXPECT_TRUE(recorder.Failed("ClothController", 4512));
    ASSERT_EQ(normals.size(), 1u);
    EXPECT_EQ(normals[0][1], Vector3(9, 9, 9));
}

} // namespace
