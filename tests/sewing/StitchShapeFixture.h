// A pattern whose 2D mesh is a grid of squares cut into triangles, set by
// hand in world millimetres, and stitch shapes with cells filled by hand.
#pragma once

#include "core/Matrix3.h"
#include "core/Voxel.h"
#include "sewing/OuterLineStitchShape2D.h"
#include "support/DocumentFixture.h"
#include "support/GridMesh2D.h"

#include <gtest/gtest.h>

#include <vector>

namespace StitchTest {

using namespace Sartorine;

// The resize keeps one texture coordinate per corner: a triangle keeps the first three, and a
// fifth corner gets (0, 0).
inline StitchCell Cell(const std::vector<Vector2>& corners)
{
    StitchCell c;
    c.corners = corners;
    c.texCoords = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    c.texCoords.resize(corners.size(), Vector2(0, 0));
    return c;
}

// The square from lo to hi, counter-clockwise.
inline StitchCell Box(Vector2 lo, Vector2 hi)
{
    return Cell({lo, {hi.x, lo.y}, hi, {lo.x, hi.y}});
}

// Signed: positive for counter-clockwise corners. (0, 0), (40, 0), (40, 40) give 0.5 * (40 * 40 -
// 40 * 0) = 800, the reverse order -800.
inline float Area(const Vector2& a, const Vector2& b, const Vector2& c)
{
    return 0.5f * ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
}

using VstTest::FillGridMesh;

// A test gives the pattern its mesh, fills a stitch's cells, calls Map and then CheckBindings,
// whose area it can compare with the part of the cells lying on the mesh. The identity matrix
// keeps pattern and world coordinates equal.
class StitchMapping : public VstTest::Document {
protected:
    void SetUp() override
    {
        VstTest::Document::SetUp();
        fabric = NewFabric("StitchFabric");
        pattern = new Pattern({{0, 0}, {40, 0}, {40, 40}, {0, 40}});
        pattern->SetFabric(fabric);
        pattern->matrix = Matrix3::Identity();
        gLibrary.patterns.push_back(pattern);
        editor.patterns.push_back(pattern);
    }
    void TearDown() override
    {
        // Emptied before the base TearDown, while the pattern can still be reached through its
        // pointer.
        pattern->OuterLineStitches.elements.clear();
        VstTest::Document::TearDown();
    }
    // ASSERT macros need a void function, and a failure here ends only Map, not the calling test.
    void Map(StitchShape2D& stitch)
    {
        std::vector<MeshTriangleRecord> records;
        Voxel grid;
        ASSERT_TRUE(pattern->BuildTriangleRecords(records, grid));
        stitch.MapToPatternMesh(pattern->positions.data(), pattern->Mesh2D::vertexCount,
                                uint32_t(records.size()), pattern->triangles.data(), records, grid);
        // The mapping must hand the records back with each mark at 0.
        for (const MeshTriangleRecord& r : records) ASSERT_EQ(r.visitMark, 0);
    }
    // Every emitted triangle lies in one pattern triangle, its bindings give
    // back its positions with weights in [0, 1]; returns the covered area.
    float CheckBindings(const StitchShape2D& stitch)
    {
        EXPECT_EQ(stitch.bindings.size(), stitch.vertexCount);
        EXPECT_EQ(stitch.vertexCells.size(), stitch.vertexCount);
        EXPECT_EQ(stitch.triangles.size(), 3 * size_t(stitch.triangleCount));
        for (uint32_t i = 0; i < stitch.vertexCount; ++i) {
            const MeshBinding& b = stitch.bindings[i];
            Vector2 back(0, 0);
            for (int j = 0; j < 3; ++j) {
                EXPECT_GE(b.weights[j], -1e-4f);
                EXPECT_LE(b.weights[j], 1.0f + 1e-4f);
                // Rebuilds the vertex from its host corners: weights 0.5, 0.25, 0.25 on (0, 0),
                // (40, 0), (40, 40) give (20, 10).
                back += pattern->positions[b.hostCorners[j]] * b.weights[j];
            }
            EXPECT_NEAR(back.x, stitch.positions[i].x, 1e-3f) << i;
            EXPECT_NEAR(back.y, stitch.positions[i].y, 1e-3f) << i;
        }
        float area = 0.0f;
        for (uint32_t t = 0; t < stitch.triangleCount; ++t) {
            const uint32_t* v = &stitch.triangles[3 * size_t(t)];
            EXPECT_TRUE(InsideOnePatternTriangle(stitch, v)) << "triangle " << t;
            // The absolute value makes the sum independent of winding. Triangles that overlap are
            // counted twice, so doubled output shows up as too large an area.
            area += std::fabs(Area(stitch.positions[v[0]], stitch.positions[v[1]],
                                   stitch.positions[v[2]]));
        }
        return area;
    }
    // A triangle is convex, so three corners inside one pattern triangle mean the whole stitch
    // triangle is inside. One that crosses a mesh edge finds no single host and returns false, as
    // does an empty mesh. The small negative limit lets a corner on a shared edge count for both
    // neighbours.
    bool InsideOnePatternTriangle(const StitchShape2D& stitch, const uint32_t* v) const
    {
        const std::vector<Vector2>& p = pattern->positions;
        for (size_t t = 0; t + 2 < pattern->triangles.size(); t += 3) {
            const Vector2& a = p[pattern->triangles[t]];
            const Vector2& b = p[pattern->triangles[t + 1]];
            const Vector2& c = p[pattern->triangles[t + 2]];
            bool all = true;
            for (int k = 0; k < 3 && all; ++k) {
                float w0 = 0, w1 = 0, w2 = 0;
                all = a.GetBarycentric(b, c, stitch.positions[v[k]], w0, w1, w2) && w0 > -1e-4f &&
                      w1 > -1e-4f && w2 > -1e-4f;
            }
            if (all) return true;
        }
        return false;
    }

    Fabric* fabric = nullptr;
    Pattern* pattern = nullptr;
};

} // namespace StitchTest
