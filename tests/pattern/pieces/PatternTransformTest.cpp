// The pattern's 2D meshes and prints following its matrix, the texture
// placement matrix, and the picks on the pattern's meshes.
#include "cloth/ClothController.h"
#include "document/Library.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PrintTexture.h"
#include "scene/Camera.h"
#include "support/DocumentFixture.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

namespace {

using namespace Sartorine;

constexpr float kRadians = 3.1415927f / 180.0f;
const std::vector<Vector2> kSquare = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};

Vector2 Turned(const Vector2& p, float degrees, const Vector2& c)
{
    const float r = degrees * kRadians;
    const Vector2 d = p - c;
    return c + Vector2(std::cos(r) * d.x - std::sin(r) * d.y, std::sin(r) * d.x + std::cos(r) * d.y);
}

void ExpectPoints(const std::vector<Vector2>& got, const std::vector<Vector2>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 2e-3f) << i;
        EXPECT_NEAR(got[i].y, want[i].y, 2e-3f) << i;
    }
}

void ExpectMatrix(const Matrix3& got, const Matrix3& want)
{
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(got.m[i], want.m[i], 1e-3f) << i;
}

class PatternTransforms : public VstTest::Document {
protected:
    // The square pattern with a 2D mesh in window coordinates and two prints
    // (children of the pattern) with meshes of their own.
    void SetUp() override
    {
        Document::SetUp();
        pattern = std::make_unique<Pattern>(kSquare);
        pattern->positions = kSquare;
        pattern->Mesh2D::vertexCount = 4;
        pattern->triangles = {0, 1, 2, 0, 2, 3};
        pattern->Mesh2D::triangleCount = 2;
        for (const Vector2& centre : {Vector2(30, 30), Vector2(70, 60)}) {
            auto* print = new PrintTexture(pattern.get(), 20, 10, centre);
            pattern->AddChild(print);
            pattern->printTextures->push_back(print);
            print->positions = {centre, centre + Vector2(10, 0), centre + Vector2(0, 5)};
            print->Mesh2D::vertexCount = 3;
        }
    }
    void TearDown() override
    {
        pattern.reset();
        Document::TearDown();
    }
    PrintTexture& Print(size_t i) { return *(*pattern->printTextures)[i]; }
    std::vector<std::vector<Vector2>> Meshes()
    {
        std::vector<std::vector<Vector2>> out{pattern->positions};
        for (PrintTexture* print : *pattern->printTextures) out.push_back(print->positions);
        return out;
    }
    std::unique_ptr<Pattern> pattern;
};

} // namespace

TEST_F(PatternTransforms, MeshesAndPrintsFollowMovesAndTurns)
{
    std::vector<std::vector<Vector2>> want = Meshes();
    pattern->TranslateLinked(Vector2(10, 0));
    for (auto& mesh : want)
        for (Vector2& p : mesh) p += Vector2(10, 0);
    std::vector<std::vector<Vector2>> got = Meshes();
    for (size_t i = 0; i < want.size(); ++i) ExpectPoints(got[i], want[i]);

    const Vector2 centre(25, -40);
    pattern->RotateLinked(90.0f, centre);
    for (auto& mesh : want)
        for (Vector2& p : mesh) p = Turned(p, 90.0f, centre);
    got = Meshes();
    for (size_t i = 0; i < want.size(); ++i) ExpectPoints(got[i], want[i]);

    // The mesh follows the outline's matrix, not its points: a point move
    // leaves every vertex exactly where it was.
    got = Meshes();
    pattern->Points[2]->selected = true;
    pattern->MoveSelectedPoints(Vector2(5, 5), Shape2D::MoveSelectedOnly, false);
    std::vector<std::vector<Vector2>> after = Meshes();
    for (size_t i = 0; i < got.size(); ++i)
        for (size_t k = 0; k < got[i].size(); ++k) {
            EXPECT_EQ(after[i][k].x, got[i][k].x);
            EXPECT_EQ(after[i][k].y, got[i][k].y);
        }
}

TEST_F(PatternTransforms, MeshesOfALinkedCopyFollowItsMirroredMove)
{
    Pattern source(kSquare);
    Shape2D shapeSource(kSquare, nullptr, true, false, true);
    struct Case {
        const char* name;
        Shape2D* source;
        Vector2 move;
    } cases[] = {
        {"pattern source not selected: nothing moves", &source, Vector2(0, 0)},
        {"shape source not selected: the mirrored move", &shapeSource, Vector2(-6, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pattern->LinkedSourceId = c.source->id;
        std::vector<std::vector<Vector2>> want = Meshes();
        for (auto& mesh : want)
            for (Vector2& p : mesh) p += c.move;
        pattern->TranslateLinked(Vector2(6, 2));
        const std::vector<std::vector<Vector2>> got = Meshes();
        for (size_t i = 0; i < want.size(); ++i) ExpectPoints(got[i], want[i]);
    }
}

TEST_F(PatternTransforms, MeshesFollowAnyMatrixChange)
{
    // Whoever changes the matrix hands the one before to MoveMeshesWithMatrix.
    pattern->matrix = [] {
        Matrix3 m;
        AxisAngleToMatrix3(m, 30.0f * kRadians, Vector3(0, 0, 1));
        m.m[6] = 4;
        m.m[7] = -9;
        return m;
    }();
    const Matrix3 before = pattern->matrix;
    const std::vector<std::vector<Vector2>> start = Meshes();
    Matrix3 shear;
    shear.m[3] = 0.5f;
    shear.m[4] = 2.0f;
    shear.m[6] = 7;
    pattern->matrix = shear.Multiply(before);
    pattern->MoveMeshesWithMatrix(before);
    const std::vector<std::vector<Vector2>> got = Meshes();
    for (size_t i = 0; i < start.size(); ++i) {
        std::vector<Vector2> want = start[i];
        for (Vector2& p : want) p = TransformPoint2D(shear, p);
        ExpectPoints(got[i], want);
    }
}

TEST_F(PatternTransforms, ScalingKeepsPrintsInPlaceUnlessAsked)
{
    for (bool keepPrints : {false, true}) {
        SCOPED_TRACE(keepPrints);
        pattern->matrix = Matrix3();
        pattern->matrix.m[6] = 50;
        pattern->matrix.m[7] = 50;
        const Matrix3 patternBefore = pattern->GetWorldMatrix();
        const Matrix3 printBefore = Print(1).GetWorldMatrix();
        pattern->ScaleAndUpdate(Vector2(2, 3), Vector2(10, 10), false, keepPrints);
        // The print's place in the window: unchanged, or carried by the
        // pattern's scale.
        const Matrix3 change = pattern->GetWorldMatrix().Multiply(InvertMatrix3(patternBefore));
        ExpectMatrix(Print(1).GetWorldMatrix(), keepPrints ? change.Multiply(printBefore) : printBefore);
        EXPECT_NEAR(change.m[0], 2.0f, 1e-5f);
    }
}

TEST_F(PatternTransforms, TexturePlacementTurnsByTheReducedGrainAndCarriesTheOrigin)
{
    // Turned 90 degrees and scaled by 2: the origin comes out in the frame
    // of the pattern's world rotation, so only the scale remains on it.
    pattern->matrix = Matrix3();
    AxisAngleToMatrix3(pattern->matrix, 90.0f * kRadians, Vector3(0, 0, 1));
    for (int i : {0, 1, 3, 4}) pattern->matrix.m[i] *= 2.0f;
    pattern->matrix.m[6] = 300;
    pattern->matrix.m[7] = -20;
    pattern->textureOffset = Vector2(5, 1);
    struct Case {
        float grain, same;
    } cases[] = {{370.0f, 10.0f}, {-370.0f, -10.0f}, {725.5f, 5.5f}, {0.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grain);
        pattern->grainAngle = c.grain;
        const Matrix3 m = pattern->GetTexturePlacementMatrix();
        EXPECT_NEAR(m.m[0], std::cos(c.same * kRadians), 1e-5f);
        EXPECT_NEAR(m.m[1], std::sin(c.same * kRadians), 1e-5f);
        EXPECT_NEAR(m.m[3], -std::sin(c.same * kRadians), 1e-5f);
        EXPECT_NEAR(m.m[4], std::cos(c.same * kRadians), 1e-5f);
        EXPECT_NEAR(m.m[6], 10.0f, 1e-3f);
        EXPECT_NEAR(m.m[7], 2.0f, 1e-3f);
        EXPECT_EQ(m.m[2], 0.0f);
        EXPECT_EQ(m.m[5], 0.0f);
        EXPECT_EQ(m.m[8], 1.0f);
    }
}

// ---- Picks ----

namespace {

// One large triangle, far from its corners wherever the tests aim, its
// corners numbered 2, 0, 1.
void BigTriangle(Pattern& p)
{
    p.Mesh3D::vertices.reset(new Vector3[3]{{1000, 0, 0}, {0, 1000, 0}, {0, 0, 0}});
    p.Mesh3D::vertexCount = 3;
    p.positions = {{1000, 0}, {0, 1000}, {0, 0}};
    p.Mesh2D::vertexCount = 3;
    p.triangles = {2, 0, 1};
    p.Mesh2D::triangleCount = 1;
    p.InvalidateRayIndex();
}

} // namespace

TEST_F(PatternTransforms, VertexPickTakesTheCornerWithTheLargestWeight)
{
    Pattern p;
    BigTriangle(p);
    struct Case {
        float u, v; // weights of the second and third corners
        int vertex;
    } cases[] = {
        {0.4f, 0.4f, 1}, // first 0.2, a tie between the others: the third
        {0.5f, 0.2f, 0},  // the second
        {0.2f, 0.3f, 2},  // first 0.5
        {0.3f, 0.3f, 2},  // first 0.4 beats both
        {0.1f, 0.6f, 1},  // the third
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.u << ", " << c.v);
        // Corner 0 is vertex 2 at the origin, corner 1 vertex 0 on x,
        // corner 2 vertex 1 on y.
        const Vector3 at(1000 * c.u, 1000 * c.v, 100);
        EXPECT_EQ(p.PickVertex3D(at, Vector3(0, 0, -1)), c.vertex);
    }
    // Beside the mesh the ray pick answers with the nearest edge: its nearer
    // end. Without a 3D mesh there is nothing to hit.
    EXPECT_EQ(p.PickVertex3D(Vector3(-100, 300, 100), Vector3(0, 0, -1)), 2);
    EXPECT_EQ(p.PickVertex3D(Vector3(-100, 800, 100), Vector3(0, 0, -1)), 1);
    Pattern empty;
    EXPECT_EQ(empty.PickVertex3D(Vector3(0, 0, 100), Vector3(0, 0, -1)), -1);
}

TEST_F(PatternTransforms, NearestMeshVertexTakesTheLowerIndexOnTies)
{
    Pattern p;
    EXPECT_EQ(p.FindNearest2DMeshVertex(Vector2(0, 0)), -1);
    p.positions = {{10, 0}, {0, 5}, {-5, 0}, {0, -5}};
    EXPECT_EQ(p.FindNearest2DMeshVertex(Vector2(0, 0)), 1);
    EXPECT_EQ(p.FindNearest2DMeshVertex(Vector2(9, 1)), 0);
    EXPECT_EQ(p.FindNearest2DMeshVertex(Vector2(-1, -3)), 3);
}

namespace {

// The pattern listed by the document's current cloth controller for the
// fixture's lifetime.
class BoundaryPick : public PatternTransforms {
protected:
    void SetUp() override
    {
        PatternTransforms::SetUp();
        // Outline along the square's bottom and right sides (vertices 0, 1,
        // 2 at z = 0), a hole's side along y at height 50 (vertices 3, 4).
        pattern->Mesh3D::vertices.reset(
            new Vector3[5]{{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {20, 20, 50}, {20, 60, 50}});
        pattern->Mesh3D::vertexCount = 5;
        pattern->Lines[0]->meshVertices = {0, 1};
        pattern->Lines[1]->meshVertices = {1, 2, 77}; // 77 names no vertex
        hole = new Shape2D({{20, 20}, {60, 20}, {60, 60}}, nullptr, true, true, true);
        hole->Lines[0]->meshVertices = {3, 4};
        pattern->AddChild(hole);
        pattern->innerShapes.push_back(hole);
        previous = gLibrary.currentClothController;
        controller.patterns.push_back(pattern.get());
        pattern->clothController = &controller;
        gLibrary.currentClothController = &controller;
    }
    void TearDown() override
    {
        gLibrary.currentClothController = previous;
        controller.patterns.elements.clear();
        pattern->innerShapes.elements.clear();
        hole->DetachFromParent();
        delete hole;
        PatternTransforms::TearDown();
    }
    float Pick(const Vector3& origin, const Vector3& direction)
    {
        a = b = -7;
        ratio = -7.0f;
        return pattern->PickBoundarySegment3D(origin, direction, a, b, ratio);
    }
    Shape2D* hole = nullptr;
    ClothController* previous = nullptr;
    ClothController controller;
    int a = -7, b = -7;
    float ratio = -7.0f;
};

} // namespace

TEST_F(BoundaryPick, NearestSegmentOfOutlineAndHoles)
{
    struct Case {
        const char* name;
        Vector3 origin, direction;
        int a, b;
        float ratio, distance;
    } cases[] = {
        {"over the bottom side", {25, 3, 100}, {0, 0, -1}, 0, 1, 0.25f, 3.0f},
        {"over the right side", {96, 80, 100}, {0, 0, -1}, 1, 2, 0.8f, 4.0f},
        // Level with the hole's side: it passes 1 mm below it, 50 mm above
        // the right side (and runs parallel to the bottom side).
        {"along x under the hole", {-100, 21, 49}, {1, 0, 0}, 3, 4, 0.025f, 1.0f},
        {"behind the origin counts too", {30, 1, -100}, {0, 0, -1}, 0, 1, 0.3f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(Pick(c.origin, c.direction), c.distance, 1e-3f);
        EXPECT_EQ(a, c.a);
        EXPECT_EQ(b, c.b);
        EXPECT_NEAR(ratio, c.ratio, 1e-4f);
    }

    // Vertex lists repeat shared corners: a segment of no length is a point
    // at ratio 0.
    pattern->Lines[0]->meshVertices = {0, 0, 1};
    EXPECT_NEAR(Pick(Vector3(0, 3, 100), Vector3(0, 0, -1)), 3.0f, 1e-4f);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(ratio, 0.0f);
}

TEST_F(BoundaryPick, ParallelRaysAndPatternsOutsideTheControllerPickNothing)
{
    // Only the bottom side left: a ray along x runs parallel to it.
    pattern->Lines[1]->meshVertices.clear();
    hole->Lines[0]->meshVertices.clear();
    EXPECT_EQ(Pick(Vector3(-50, 0, 10), Vector3(1, 0, 0)), FLT_MAX);
    EXPECT_EQ(a, -7);

    // Another controller is the current one: -1, outputs untouched.
    ClothController other;
    gLibrary.currentClothController = &other;
    EXPECT_EQ(Pick(Vector3(25, 3, 100), Vector3(0, 0, -1)), -1.0f);
    EXPECT_EQ(a, -7);
    EXPECT_EQ(b, -7);
    EXPECT_EQ(ratio, -7.0f);
    EXPECT_FALSE(pattern->IsInClothController());
    gLibrary.currentClothController = nullptr;
    EXPECT_FALSE(pattern->IsInClothController());

    // Listed, but linked to no controller: the broken link is reported.
    gLibrary.currentClothController = &controller;
    pattern->clothController = nullptr;
    VstTest::AssertRecorder recorder;
    EXPECT_TRUE(pattern->IsInClothController());
    EXPECT_EQ(recorder.Failures().size(), 1u);
}
