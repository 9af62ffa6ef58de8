/*
 * Checks the ribbon laid along a seam and the fold direction chosen from the draped cloth beside
 * it. For the ribbon, a pattern is given points and normals, a pair is given the mesh vertices of
 * its two sides, the arrays are allocated from those, and an update fills in two points per seam
 * vertex. The vertices must be set before the allocation, and the mesh must be marked as updated
 * before the ribbon follows it. For the fold, two flaps meet at a seam and the angle between them
 * settles the sign of the pair's fold value.
 */
#include "sewing/SeamPairFixture.h"

#include "support/DrapedSeam.h"
#include "support/TestSeams.h"

#include <algorithm>
#include <cmath>

using namespace Sartorine;
using SeamPairTest::SeamPairs;
using SeamPairTest::Stretch;

namespace {

class SeamRibbon : public SeamPairs {
protected:
    void SetUp() override
    {
        SeamPairs::SetUp();
        a = &garment.AddPattern();
        b = &garment.AddPattern();
    }
    void TearDown() override
    {
        shapes.clear();
        SeamPairs::TearDown();
    }

    // The pattern draws through a render shape over the points, all with
    // the normal.
    void Render(Pattern& p, const std::vector<Vector3>& points, const Vector3& normal)
    {
        // Flat arrays of three floats per point; the one normal is repeated so that both have the
        // same length.
        std::vector<float> pos, nor;
        for (const Vector3& q : points) {
            pos.insert(pos.end(), {q.x, q.y, q.z});
            nor.insert(nor.end(), {normal.x, normal.y, normal.z});
        }
        shapes.push_back(std::make_unique<VstTest::RenderShape>(pos, nor));
        // The pattern refers to the render shape by id, so the shape has to stay in the fixture's
        // list for as long as the pattern draws.
        p.renderShapeId = shapes.back()->render->id;
        // Marks the mesh as updated; with this at 0 the ribbon is left as it was.
        p.renderRefreshed = 1;
    }

    // The vertex lists are set before AllocateRibbon because the size of the arrays follows from
    // them. The points are not needed until the update.
    SeamLinePair& Seam(std::vector<uint32_t> first, std::vector<uint32_t> second)
    {
        SeamLinePair& pair = AddPair(Stretch(*a, 0, 0.0f, 1, 0.0f), Stretch(*b, 0, 0.0f, 1, 0.0f));
        pair.firstLine.MeshVertexIndices = std::move(first);
        pair.secondLine.MeshVertexIndices = std::move(second);
        pair.AllocateRibbon();
        return pair;
    }

    // Points are counted singly: seam vertex i has points 2i and 2i + 1, one on each side of the
    // seam.
    static Vector3 Point(const SeamLinePair& pair, size_t k)
    {
        const float* p = pair.ribbonPositions.get() + 3 * k;
        return {p[0], p[1], p[2]};
    }

    static void ExpectPoints(const SeamLinePair& pair, const std::vector<Vector3>& expected)
    {
        // Stops here on a wrong count, before the loop could read past the arrays.
        ASSERT_EQ(pair.ribbonVertexCount * 2, expected.size());
        for (size_t k = 0; k < expected.size(); ++k) {
            const Vector3 p = Point(pair, k);
            EXPECT_NEAR(p.x, expected[k].x, 1e-5f) << k;
            EXPECT_NEAR(p.y, expected[k].y, 1e-5f) << k;
            EXPECT_NEAR(p.z, expected[k].z, 1e-5f) << k;
        }
    }

    Pattern* a = nullptr;
    Pattern* b = nullptr;
    std::vector<std::unique_ptr<VstTest::RenderShape>> shapes;
};

} // namespace

TEST_F(SeamRibbon, AllocationSizesTheStripOnce)
{
    SeamLinePair& pair = Seam({4, 5, 6}, {1, 2, 3});
    EXPECT_EQ(pair.ribbonVertexCount, 3u);
    // Two points for each of three vertices, joined in plain order as a strip.
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(pair.ribbonIndices[i], i);
    const float* kept = pair.ribbonPositions.get();
    Render(*a, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}, {6, 0, 0}}, {0, 0, 1});
    pair.UpdateRibbon();
    pair.UpdateRibbon();
    // Two updates keep the same block, so filling the ribbon does not allocate it again.
    EXPECT_EQ(pair.ribbonPositions.get(), kept);
    for (size_t i = 0; i < 3; ++i) {
        // Four floats per seam vertex, (0, 0) for one point and (1, 1) for the other.
        const float* uv = pair.ribbonTexCoords.get() + 4 * i;
        EXPECT_EQ(std::vector<float>(uv, uv + 4), (std::vector<float>{0, 0, 1, 1}));
    }
}

TEST_F(SeamRibbon, AStripNotYetFilledIsZerosOverReusedMemory)
{
    SeamLinePair& pair = Seam({4, 5, 6}, {1, 2, 3});
    // Blocks of the strip's sizes holding far points, freed just before the
    // arrays are made again: the allocator hands them out next.
    for (size_t floats : {size_t(4 * 3), size_t(6 * 3)}) {
        // With three vertices the texture coordinates take 3 * 4 = 12 floats and the positions 3 *
        // 2 * 3 = 18.
        auto* junk = new float[floats];
        std::fill(junk, junk + floats, 7.0e13f);
        // Makes the compiler treat the block as read, so it cannot drop the fill as a dead write
        // before the delete.
        asm volatile("" : : "r"(junk) : "memory");
        delete[] junk;
    }
    pair.AllocateRibbon();
    for (size_t i = 0; i < 6 * 3; ++i) EXPECT_EQ(pair.ribbonPositions[i], 0.0f) << i;
    for (size_t i = 0; i < 4 * 3; ++i) EXPECT_EQ(pair.ribbonTexCoords[i], 0.0f) << i;
}

TEST_F(SeamRibbon, StraightAndBentSeams)
{
    Render(*a, {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {10, 10, 0}}, {0, 0, 1});
    SeamLinePair& straight = Seam({0, 1, 2}, {0, 1, 2});
    // The side vector is the direction crossed with the normal: (1, 0, 0) x (0, 0, 1) = (0, -1,
    // 0). The first point adds it and the second subtracts it, and both are lifted by half the
    // normal, hence z = 0.5.
    straight.UpdateRibbon();
    ExpectPoints(straight, {{0, -1, 0.5f}, {0, 1, 0.5f}, {10, -1, 0.5f}, {10, 1, 0.5f},
                            {20, -1, 0.5f}, {20, 1, 0.5f}});

    // Turning left at the middle vertex: its side vector is the normalised
    // mean of the two segments', the last vertex takes the last segment's.
    SeamLinePair& bent = Seam({0, 1, 3}, {0, 1, 2});
    bent.UpdateRibbon();
    // The two side vectors are (0, -1, 0) and (1, 0, 0). Their normalised mean is (h, -h, 0),
    // which puts the middle points at (10 + h, -h) and (10 - h, h).
    const float h = std::sqrt(0.5f);
    ExpectPoints(bent, {{0, -1, 0.5f}, {0, 1, 0.5f}, {10 + h, -h, 0.5f}, {10 - h, h, 0.5f},
                        {11, 10, 0.5f}, {9, 10, 0.5f}});
}

TEST_F(SeamRibbon, TwoVerticesUseTheUnnormalisedSideVectorTwice)
{
    // The normal has length 2 on purpose: (0, 1, 0) x (0, 0, 2) = (2, 0, 0). The points lie 2 to
    // each side and 1 up, while the segment's own length of 5 plays no part.
    Render(*a, {{0, 0, 0}, {0, 5, 0}}, {0, 0, 2});
    SeamLinePair& pair = Seam({0, 1}, {0, 1});
    pair.UpdateRibbon();
    ExpectPoints(pair, {{2, 0, 1}, {-2, 0, 1}, {2, 5, 1}, {-2, 5, 1}});
}

TEST_F(SeamRibbon, SecondSideOnAPatternWhenTheFirstIsOnAnInnerShape)
{
    Shape2D& inner = garment.AddInner(*a);
    Render(*a, {{0, 0, 0}, {1, 0, 0}}, {0, 0, 1});
    // The first two points are decoys. If the first side's indices 0 and 1 were used on this
    // pattern, the ribbon would land at (5, 5, 5).
    Render(*b, {{5, 5, 5}, {5, 5, 5}, {0, 0, 0}, {0, 3, 0}}, {1, 0, 0});
    SeamLinePair& pair = AddPair(Stretch(inner, 0, 0.0f, 1, 0.0f), Stretch(*b, 0, 0.0f, 1, 0.0f));
    pair.firstLine.MeshVertexIndices = {0, 1};
    pair.secondLine.MeshVertexIndices = {2, 3};
    pair.AllocateRibbon();
    pair.UpdateRibbon();
    // (0, 1, 0) x (1, 0, 0) = (0, 0, -1), half a unit off along +x.
    ExpectPoints(pair, {{0.5f, 0, -1}, {0.5f, 0, 1}, {0.5f, 3, -1}, {0.5f, 3, 1}});
}

TEST_F(SeamRibbon, LeftAsItWasWithoutAnUpdatedMeshOrWithUnpairedSides)
{
    Render(*a, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, {0, 0, 1});
    struct Case {
        const char* what;
        std::vector<uint32_t> first, second;
        bool refreshed;
    };
    const Case cases[] = {
        {"no render mesh updated", {0, 1, 2}, {0, 1, 2}, false},
        // The second side is longer than the arrays the first one sized.
        {"sides of different lengths", {0, 1, 2}, {0, 1, 2, 3}, true},
        {"no mesh vertices", {}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set for both patterns, since rendering the first one above has already marked it as
        // updated.
        a->renderRefreshed = b->renderRefreshed = c.refreshed;
        SeamLinePair& pair = Seam(c.first, c.second);
        const size_t floats = 6 * size_t(pair.ribbonVertexCount);
        // A marker value no update would give here, so a single float written shows.
        for (size_t i = 0; i < floats; ++i) pair.ribbonPositions[i] = 7.0f;
        pair.UpdateRibbon();
        for (size_t i = 0; i < floats; ++i) EXPECT_EQ(pair.ribbonPositions[i], 7.0f) << i;
    }
}

TEST_F(SeamRibbon, MissingRenderShapeFailsTheCheck)
{
    SeamLinePair& pair = Seam({0, 1}, {0, 1});
    // Marked as updated although no render shape was ever given, so the update goes on to look for
    // one and the check fails.
    a->renderRefreshed = 1;
    VstTest::AssertRecorder recorder;
    pair.UpdateRibbon();
    EXPECT_TRUE(recorder.Failed("SeamLinePair", 549));
}

namespace {

// A seam along x between two draped flaps: the first lies flat toward +y,
// the second hangs toward -y wound the other way, its columns tilted.
class SeamFold : public SeamPairs {
protected:
    // Each call adds two new patterns, so the pairs of one test do not share a mesh. The tilt is
    // asked for by column, which lets a case bend parts of the seam in different directions.
    SeamLinePair& Fold(const std::function<float(uint32_t)>& tilt, uint32_t vertices = 3)
    {
        Pattern& p1 = garment.AddPattern();
        Pattern& p2 = garment.AddPattern();
        VstTest::MakeFlap(p1, vertices, 2, 1.0f, false, [](uint32_t) { return 0.0f; });
        VstTest::MakeFlap(p2, vertices, 2, -1.0f, true, tilt);
        SeamLinePair& pair = AddPair(Stretch(p1, 0, 0.0f, 1, 0.0f), Stretch(p2, 0, 0.0f, 1, 0.0f));
        // Vertex i of one side is sewn to vertex i of the other, so both lists run the same way
        // along the seam.
        for (uint32_t i = 0; i < vertices; ++i) {
            pair.firstLine.MeshVertexIndices.push_back(i);
            pair.secondLine.MeshVertexIndices.push_back(i);
        }
        // Neither 1 nor -1, so a call that decides nothing can be told from one that does.
        pair.foldValue = 0.5f;
        return pair;
    }
};

} // namespace

TEST_F(SeamFold, TheVoteOfTheSeamEdges)
{
    struct Case {
        const char* what;
        std::function<float(uint32_t)> tilt;
        float expected;
    };
    // Five vertices make four edges. In the mostly down case just the first edge touches the
    // raised column, so the other three carry the vote to -1. An even split gives 1, the same as a
    // flat seam.
    const Case cases[] = {
        {"folded up", [](uint32_t) { return 0.6f; }, 1.0f},
        {"folded down", [](uint32_t) { return -0.6f; }, -1.0f},
        {"flat", [](uint32_t) { return 0.0f; }, 1.0f},
        {"mostly down", [](uint32_t i) { return i == 0 ? 0.6f : -0.3f; }, -1.0f},
        {"two edges each way", [](uint32_t i) { return i < 2 ? -0.6f : 0.6f; }, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SeamLinePair& pair = Fold(c.tilt, 5);
        pair.AutoSetFoldDirection();
        EXPECT_EQ(pair.foldValue, c.expected);
    }
}

TEST_F(SeamFold, NothingWithoutTwoPairedVerticesBetweenPatterns)
{
    SeamLinePair& short1 = Fold([](uint32_t) { return 0.6f; });
    // Both sides are cut to one vertex, so they still pair up but leave no edge to vote.
    short1.firstLine.MeshVertexIndices.resize(1);
    short1.secondLine.MeshVertexIndices.resize(1);
    SeamLinePair& unpaired = Fold([](uint32_t) { return 0.6f; });
    // Three vertices against two: there are edges, but the sides no longer match.
    unpaired.secondLine.MeshVertexIndices.pop_back();
    SeamLinePair& inner = Fold([](uint32_t) { return 0.6f; });
    Shape2D& shape = garment.AddInner(*garment.patterns.back());
    // The vertices stay valid and paired; only the owner changes, from a pattern to a shape inside
    // it.
    inner.secondLine.OwnerShape = &shape;
    for (SeamLinePair* p : {&short1, &unpaired, &inner}) {
        p->AutoSetFoldDirection();
        // The starting value is still there, so none of the three was given a direction, not even
        // the default of a flat seam.
        EXPECT_EQ(p->foldValue, 0.5f);
    }
}
