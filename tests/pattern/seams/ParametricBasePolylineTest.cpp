/*
 * Builds polylines from hand-set points on patterns and checks what the constructor derives from
 * them: the lines between points, the closing line and a point's lift off the cloth. Other tests
 * write a polyline to bytes, read it back against the same pattern list and compare, or damage the
 * bytes and expect an incomplete, empty polyline. Where the lift matters, the pattern's mesh is
 * filled before the points are made, since the lift is taken from the triangle at construction.
 */
#include "pattern/seams/ParametricBasePolyline.h"

#include "pattern/curves/Line.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PatternList.h"
#include "sewing/Basting.h"
#include "support/MemoryFile.h"
#include "support/NumberedPatterns.h"
#include "support/RecordBytes.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Sartorine;
using VstTest::MemoryFile;
using VstTest::Written;

namespace {

using Patterns = VstTest::NumberedPatterns<3>;

// The weights add up to 1, so they name a place inside the triangle. No two are equal, so corners
// taken in the wrong order would move the point.
ParametricPoint At(Pattern* pattern, float x, float y, int triangle)
{
    ParametricPoint p;
    p.pattern = pattern;
    p.position[0] = x;
    p.position[1] = y;
    p.triangle = triangle;
    p.weights[0] = 0.2f;
    p.weights[1] = 0.3f;
    p.weights[2] = 0.5f;
    return p;
}

// Two triangles in the plane z = 0 sharing the edge 0-1.
void BaseLineTwoTriangles(Mesh3D& mesh)
{
    mesh.vertexCount = 4;
    mesh.vertices.reset(new Vector3[4]{{0, 0, 0}, {2, 0, 0}, {0, 3, 0}, {4, 0, 0}});
    mesh.triangleCount = 2;
    // The corners of the second triangle, (0, 0, 0), (2, 0, 0) and (4, 0, 0), lie on one straight
    // line, so the cross product of its sides is zero and it has no normal of its own.
    mesh.triangleIndices.reset(new int32_t[6]{0, 1, 2, 0, 1, 3});
}

// Gives null when the point is of another type. The index is not checked.
ParametricBasePoint* PointOf(const ParametricBasePolyline& line, size_t i)
{
    return dynamic_cast<ParametricBasePoint*>(line.Points[i]);
}

// Two polylines have no points in common, so their lines are compared by the place of each end in
// Points and not by pointer. Gives -1 for a point the polyline does not hold.
int IndexOf(const ParametricBasePolyline& line, const Point* p)
{
    for (size_t i = 0; i < line.Points.size(); ++i)
        if (line.Points[i] == p) return int(i);
    return -1;
}

} // namespace

TEST(ParametricBasePolyline, ClosesWhenTheLastPointLiesOnTheFirst)
{
    Patterns ps;
    ParametricBasePolyline open(
        {At(&ps.p[0], 0, 0, 1), At(&ps.p[0], 10, 0, 2), At(&ps.p[0], 10, 10, 3)});
    EXPECT_EQ(open.Points.size(), 3u);
    EXPECT_EQ(open.Lines.size(), 2u);

    // The fourth point repeats the first at (0, 0). It stays a point of its own, and the added
    // line runs from Points[3] back to Points[0]: 4 lines, not just the 3 between neighbours.
    ParametricBasePolyline closed({At(&ps.p[0], 0, 0, 1), At(&ps.p[0], 10, 0, 2),
                                   At(&ps.p[0], 10, 10, 3), At(&ps.p[0], 0, 0, 1)});
    EXPECT_EQ(closed.Points.size(), 4u);
    ASSERT_EQ(closed.Lines.size(), 4u);
    EXPECT_EQ(closed.Lines[3]->start, closed.Points[3]);
    EXPECT_EQ(closed.Lines[3]->end, closed.Points[0]);
    EXPECT_EQ(PointOf(closed, 2)->basePosition.x, 10.0f);
    EXPECT_EQ(PointOf(closed, 2)->GetOwner(), &ps.p[0]);
}

TEST(ParametricBasePolyline, SurfaceOffsetIsHalfTheTriangleNormal)
{
    Patterns ps;
    BaseLineTwoTriangles(ps.p[0]);
    const struct {
        int triangle;
        // Triangle 0 has the normal (0, 0, 1), so its offset is (0, 0, 0.5). For triangle 1, which
        // has no area, the x axis stands in for the normal and the offset is still half a unit
        // long.
        Vector3 offset;
    } cases[] = {{0, {0, 0, 0.5f}}, {1, {0.5f, 0, 0}}};
    for (const auto& c : cases) {
        ParametricBasePoint p(At(&ps.p[0], 0, 0, c.triangle));
        EXPECT_FLOAT_EQ(p.offset.x, c.offset.x) << c.triangle;
        EXPECT_FLOAT_EQ(p.offset.y, c.offset.y) << c.triangle;
        EXPECT_FLOAT_EQ(p.offset.z, c.offset.z) << c.triangle;
    }
}

// As the draw sees a line's points (plain points): a bound one gives its
// place through its pattern's world matrix and on its pattern's 3D face, a
// plain one has no owner and no world place.
TEST(ParametricBasePolyline, BoundPointsGiveTheirWorldPlacesThroughTheirPattern)
{
    Patterns ps;
    Pattern& host = ps.p[0];
    Mesh3D& mesh = host;
    mesh.vertexCount = 3;
    mesh.vertices.reset(new Vector3[3]{{0, 0, 0}, {2, 0, 0}, {0, 3, 0}});
    mesh.triangleCount = 1;
    mesh.triangleIndices.reset(new int32_t[3]{0, 1, 2});
    host.Shape2D::Translate(Vector2(30, -5));

    ParametricBasePoint bound(At(&host, 4, 6, 0));
    // Seen through the base type, so the calls have to reach the bound point's own versions.
    const Point& point = bound;
    ASSERT_TRUE(point.IsBound());
    EXPECT_EQ(point.GetOwner(), &host);
    const Vector2 flat = point.GetWorldPosition2D();
    EXPECT_FLOAT_EQ(flat.x, 34.0f);
    EXPECT_FLOAT_EQ(flat.y, 1.0f);
    // 0.2, 0.3 and 0.5 of the three corners, lifted by half the normal.
    const Vector3 placed = point.GetWorldPosition3D();
    EXPECT_FLOAT_EQ(placed.x, 0.6f);
    EXPECT_FLOAT_EQ(placed.y, 1.5f);
    EXPECT_FLOAT_EQ(placed.z, 0.5f);
    // Turned a quarter about the origin as well.
    host.Shape2D::Rotate(90.0f, Vector2(0, 0));
    // The turn comes on top of the shift: (34, 1) goes to (-1, 34). Turning first and shifting
    // afterwards would give (24, -1).
    const Vector2 turned = point.GetWorldPosition2D();
    EXPECT_NEAR(turned.x, -1.0f, 1e-4f);
    EXPECT_NEAR(turned.y, 34.0f, 1e-4f);

    const Point plain(Vector2(4, 6));
    EXPECT_FALSE(plain.IsBound());
    EXPECT_EQ(plain.GetOwner(), nullptr);
}

TEST(ParametricBasePolyline, RecordRoundTripsAndOffsetsPatternNumbers)
{
    Patterns ps;
    // The last point repeats the first, so the closing line has to come back as well. Using
    // patterns 0 and 1 leaves room for base 1, which moves them to 1 and 2 in a list of three.
    ParametricBasePolyline line({At(&ps.p[0], 1, 2, 4), At(&ps.p[1], 3, 4, 5),
                                 At(&ps.p[1], 6, 7, 8), At(&ps.p[0], 1, 2, 4)});
    const std::string bytes = Written([&](FILE* f) { return line.WriteBinary(f); });
    for (unsigned base : {0u, 1u}) {
        SCOPED_TRACE(base);
        MemoryFile file(bytes);
        ParametricBasePolyline back(file.Open(), 241, ps.list, base);
        ASSERT_TRUE(back.IsComplete());
        ASSERT_EQ(back.Points.size(), 4u);
        ASSERT_EQ(back.Lines.size(), line.Lines.size());
        for (size_t i = 0; i < 4; ++i) {
            const ParametricBasePoint* a = PointOf(line, i);
            const ParametricBasePoint* b = PointOf(back, i);
            ASSERT_NE(b, nullptr);
            // The stored number plus the base picks the host: a point on pattern 1 read with base
            // 1 belongs to pattern 2.
            EXPECT_EQ(b->hostPattern, &ps.p[a->hostPattern->index + base]);
            EXPECT_EQ(b->triangle, a->triangle);
            EXPECT_EQ(b->position.x, a->position.x);
            EXPECT_EQ(b->basePosition.y, a->basePosition.y);
            for (int k = 0; k < 3; ++k) EXPECT_EQ(b->weights[k], a->weights[k]);
        }
        for (size_t i = 0; i < line.Lines.size(); ++i) {
            EXPECT_EQ(IndexOf(back, back.Lines[i]->start), IndexOf(line, line.Lines[i]->start));
            EXPECT_EQ(IndexOf(back, back.Lines[i]->end), IndexOf(line, line.Lines[i]->end));
        }
    }
}

// The record leaves the lift off the surface out: a line read back from a
// file lies where it was drawn, not sunk into the cloth by half a normal.
TEST(ParametricBasePolyline, ReadBackPointsLieWhereTheyWereDrawn)
{
    Patterns ps;
    BaseLineTwoTriangles(ps.p[0]);
    // The second point lies on the triangle without a normal, so the substitute offset has to be
    // found again on reading too.
    ParametricBasePolyline line({At(&ps.p[0], 1, 2, 0), At(&ps.p[0], 3, 4, 1)});
    const std::string bytes = Written([&](FILE* f) { return line.WriteBinary(f); });
    MemoryFile file(bytes);
    ParametricBasePolyline back(file.Open(), 241, ps.list, 0);
    ASSERT_TRUE(back.IsComplete());
    ASSERT_EQ(back.Points.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const Vector3 drawn = PointOf(line, i)->GetWorldPosition3D();
        const Vector3 read = PointOf(back, i)->GetWorldPosition3D();
        EXPECT_FLOAT_EQ(read.x, drawn.x) << i;
        EXPECT_FLOAT_EQ(read.y, drawn.y) << i;
        EXPECT_FLOAT_EQ(read.z, drawn.z) << i;
    }
}

TEST(ParametricBasePolyline, RefusesADamagedRecordWhole)
{
    Patterns ps;
    // Pattern 2 is the last of the three. With base 1 it becomes number 3, which is not in the
    // list, although the bytes themselves are intact.
    ParametricBasePolyline line({At(&ps.p[0], 1, 2, 4), At(&ps.p[2], 3, 4, 5)});
    const std::string bytes = Written([&](FILE* f) { return line.WriteBinary(f); });
    const struct {
        const char* what;
        std::string bytes;
        unsigned base;
    } cases[] = {
        {"cut short", bytes.substr(0, bytes.size() - 2), 0},
        {"pattern past the list after the merge base", bytes, 1},
        {"count the bytes cannot hold", VstTest::Bytes().U32(0x10000000u).data + bytes.substr(4),
         0},
        {"no bytes", std::string(), 0},
    };
    for (const auto& c : cases) {
        MemoryFile file(c.bytes);
        ParametricBasePolyline back(file.Open(), 241, ps.list, c.base);
        EXPECT_FALSE(back.IsComplete()) << c.what;
        // Points read before the damage was met must not stay behind either.
        EXPECT_EQ(back.Points.size(), 0u) << c.what;
        EXPECT_EQ(back.Lines.size(), 0u) << c.what;
    }
}
