#include "core/Voxel.h"
#include "graphics/Image.h"
#include "graphics/Material.h"
#include "graphics/Texture.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PatternMeshBuild.h"
#include "support/DocumentFixture.h"
#include "support/PatternMeshing.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace {

using namespace Sartorine;

float SignedArea(const Vector2& a, const Vector2& b, const Vector2& c)
{
    return 0.5f * ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
}

class PatternMesh : public VstTest::Document {
protected:
    void SetUp() override
    {
        VstTest::Document::SetUp();
        fabric = NewFabric("PatternMeshFabric");
    }
    Pattern* NewPiece(const std::vector<Vector2>& outline, float distance)
    {
        auto* p = new Pattern(outline);
        p->SetFabric(fabric);
        p->particleDistance = distance;
        gLibrary.patterns.push_back(p);
        editor.patterns.push_back(p);
        return p;
    }
    // An inner shape through world points: a closed hole or an open line.
    Shape2D* AddInner(Pattern* p, const std::vector<Vector2>& points, bool hole)
    {
        FabricShape2D* s = AddInnerShape(p, fabric);
        s->InitFromPointsStraight(points, p, hole, hole, false);
        return s;
    }
    void Prepare(Pattern* p) { VstTest::PrepareForMeshing(*p, sets); }
    static UBP* PointNear(Pattern* p, const Vector2& at)
    {
        UBP* best = nullptr;
        float d = 1e30f;
        for (UBP* u : p->boundaryPoints) {
            const float e = (u->Position - at).Length();
            if (e < d) {
                d = e;
                best = u;
            }
        }
        return best;
    }
    // The triangles that use each undirected side.
    static std::map<std::pair<uint32_t, uint32_t>, int> SideUse(const Pattern& p)
    {
        std::map<std::pair<uint32_t, uint32_t>, int> use;
        for (uint32_t t = 0; t < p.Mesh2D::triangleCount; ++t)
            for (int k = 0; k < 3; ++k) {
                uint32_t a = p.triangles[3 * t + k], b = p.triangles[3 * t + (k + 1) % 3];
                if (a > b) std::swap(a, b);
                ++use[{a, b}];
            }
        return use;
    }

    Fabric* fabric = nullptr;
    SegmentSetList sets;
    // Outlives the textures, which the store releases after each test.
    Image image;
};

const std::vector<Vector2> kRectangle{{0, 0}, {200, 0}, {200, 100}, {0, 100}};

TEST(PatternMeshSwitches, AreaOfTheEquilateralTriangleInTheCNumericFormat)
{
    struct Case {
        float distance;
        const char* switches;
    };
    for (const Case& c : {Case{20.0f, "pa173.205078zenYY"}, Case{10.0f, "pa43.301270zenYY"},
                          Case{5.0f, "pa10.825317zenYY"}}) {
        char text[512];
        std::memset(text, 'x', sizeof text);
        Pattern::FormatMeshSwitches(c.distance, text);
        EXPECT_STREQ(text, c.switches);
        EXPECT_EQ(text[511], 0);
    }
}

TEST_F(PatternMesh, WithoutAClosedOutlineOrBoundaryPointsTheMeshStays)
{
    struct Case {
        const char* name;
        bool open;
        bool withPoints;
    };
    for (const Case& c : {Case{"open outline", true, true}, Case{"no boundary points", false, false}}) {
        SCOPED_TRACE(c.name);
        Pattern* p = NewPiece(kRectangle, 20.0f);
        if (c.open) p->InitFromPointsStraight(kRectangle, nullptr, false, false, false);
        if (c.withPoints) Prepare(p);
        p->positions = {{0, 0}, {1, 0}, {0, 1}};
        p->Mesh2D::vertexCount = 3;
        p->triangles = {0, 1, 2};
        p->Mesh2D::triangleCount = 1;
        p->BuildMesh(false, false);
        EXPECT_EQ(p->Mesh2D::vertexCount, 3u);
        EXPECT_EQ(p->triangles, (std::vector<uint32_t>{0, 1, 2}));
        EXPECT_EQ(p->firstMeshing, 1);
    }
}

// The sampled parameters of the prepared pieces: every segment's samples
// within its line's range to the bit, so the mesh build hands each line its
// vertices without a failed check. The sides of these rectangles are cut into
// counts of samples whose spread parameters once rounded past the side's end.
TEST_F(PatternMesh, PreparedSidesKeepTheirSamplesInsideTheirLines)
{
    VstTest::AssertRecorder checks;
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE(k);
        const float w = 200.0f + 20.0f * float(k), h = 300.0f + 10.0f * float(k);
        Pattern* p = NewPiece({{0, 0}, {w, 0}, {w, h}, {0, h}}, 10.0f);
        Prepare(p);
        for (const Segment* s : p->Segments) {
            const Line* line = s->MidLine;
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(s->GetFirstPoint(), s->StartListParameter);
            EXPECT_EQ(s->GetLastPoint(), s->EndListParameter);
            EXPECT_TRUE(line->ContainsRange(s->GetFirstPoint(), s->GetLastPoint(), true))
                << s->GetFirstPoint() << " to " << s->GetLastPoint() << " in "
                << line->secondListStart << " to " << line->secondListEnd;
        }
        p->BuildMesh(false, false);
        for (const Line* line : p->Lines) EXPECT_FALSE(line->meshVertices.empty());
    }
    EXPECT_TRUE(checks.Failures().empty()) << checks.Failures().size() << " failed checks";
}

// A stored distance the property page could not give (a damaged file) meshes
// at the page's smallest, 1 mm, instead of refining without end.
TEST_F(PatternMesh, DistanceBelowOneMillimetreMeshesAtOne)
{
    const std::vector<Vector2> square{{0, 0}, {12, 0}, {12, 12}, {0, 12}};
    Pattern* reference = NewPiece(square, 1.0f);
    Prepare(reference);
    reference->BuildMesh(false, false);
    ASSERT_GT(reference->Mesh2D::triangleCount, 100u);
    for (float distance : {1e-6f, 0.0f, -5.0f, std::nanf("")}) {
        SCOPED_TRACE(distance);
        Pattern* p = NewPiece(square, distance);
        Prepare(p);
        p->BuildMesh(false, false);
        EXPECT_EQ(p->Mesh2D::vertexCount, reference->Mesh2D::vertexCount);
        EXPECT_EQ(p->Mesh2D::triangleCount, reference->Mesh2D::triangleCount);
    }
}

TEST_F(PatternMesh, HoleIsLeftOutAndBoundaryPointsAreTheFirstVertices)
{
    Pattern* p = NewPiece(kRectangle, 10.0f);
    Shape2D* hole = AddInner(p, {{80, 30}, {120, 30}, {120, 70}, {80, 70}}, true);
    ASSERT_TRUE(hole->IsHole);
    Prepare(p);
    p->BuildMesh(false, false);
    ASSERT_GT(p->Mesh2D::triangleCount, 0u);
    ASSERT_EQ(p->positions.size(), p->Mesh2D::vertexCount);

    // Fed points keep their pool order and positions as vertices 0..n-1.
    int fed = 0;
    for (UBP* u : p->boundaryPoints) {
        if (u->FindRoot() != u || !u->InUse) continue;
        ASSERT_EQ(u->Index, fed);
        EXPECT_FLOAT_EQ(p->positions[size_t(fed)].x, u->Position.x);
        EXPECT_FLOAT_EQ(p->positions[size_t(fed)].y, u->Position.y);
        ++fed;
    }
    EXPECT_GT(p->Mesh2D::vertexCount, uint32_t(fed)); // the area bound added inner points

    double area = 0.0;
    const float maxArea = 43.30127f; // the equilateral triangle of side 10
    for (uint32_t t = 0; t < p->Mesh2D::triangleCount; ++t) {
        const Vector2 a = p->positions[p->triangles[3 * t]], b = p->positions[p->triangles[3 * t + 1]],
                      c = p->positions[p->triangles[3 * t + 2]];
        const float s = SignedArea(a, b, c);
        EXPECT_GT(s, 0.0f);
        EXPECT_LE(s, maxArea * 1.0001f);
        const Vector2 m = (a + b + c) / 3.0f;
        EXPECT_FALSE(m.x > 80 && m.x < 120 && m.y > 30 && m.y < 70) << "triangle " << t << " in the hole";
        area += s;
    }
    EXPECT_NEAR(area, 200.0 * 100.0 - 40.0 * 40.0, 1.0);

    // Every outline and hole line lists its boundary vertices, and each
    // step along them is a side of exactly one triangle.
    const auto use = SideUse(*p);
    size_t steps = 0;
    for (Shape2D* s : {static_cast<Shape2D*>(p), hole})
        for (Line* line : s->Lines) {
            ASSERT_GE(line->meshVertices.size(), 2u);
            for (size_t k = 1; k < line->meshVertices.size(); ++k, ++steps) {
                uint32_t a = line->meshVertices[k - 1], b = line->meshVertices[k];
                if (a > b) std::swap(a, b);
                auto it = use.find({a, b});
                ASSERT_NE(it, use.end());
                EXPECT_EQ(it->second, 1);
            }
        }
    std::vector<uint32_t> side;
    p->BuildSideIndexList(side);
    ASSERT_EQ(side.size(), 6 * steps);
    for (size_t k = 0; k < side.size(); k += 6) {
        EXPECT_EQ(side[k], side[k + 1]);
        EXPECT_EQ(side[k], side[k + 3]);
        EXPECT_EQ(side[k + 2], side[k + 4]);
        EXPECT_EQ(side[k + 2], side[k + 5]);
    }

    // The rebuild's per-vertex arrays, and a first placement in 3D.
    const size_t n = p->Mesh2D::vertexCount;
    EXPECT_EQ(p->Mesh3D::vertexCount, n);
    EXPECT_EQ(p->textureCoordinates.size(), n);
    EXPECT_EQ(p->vertexFlagsA.size(), n);
    EXPECT_EQ(p->pinnedMarks.size(), n);
    EXPECT_EQ(p->vertexTriangles.size(), n);
    EXPECT_EQ(p->firstMeshing, 0);
    // No avatar: its centre is the origin, so the piece stands at its own
    // 2D place, 200 mm in front; its lower edge lies on the floor (y = 0),
    // so it is lifted to stand 10 mm above it.
    for (size_t v = 0; v < n; ++v) {
        EXPECT_FLOAT_EQ(p->Mesh3D::vertices[v].z, 200.0f);
        EXPECT_NEAR(p->Mesh3D::vertices[v].x, p->positions[v].x, 1e-3f);
        EXPECT_NEAR(p->Mesh3D::vertices[v].y, p->positions[v].y + 10.0f, 1e-3f);
    }
}

// Alone, and between two sound patterns meshed side by side on a team of
// three, whose meshes are made again.
TEST_F(PatternMesh, InputTheMesherRefusesKeepsTheMeshThereIs)
{
    // The side-by-side case comes first: the garment's list then holds its
    // three patterns only.
    for (const bool sideBySide : {true, false}) {
        SCOPED_TRACE(sideBySide ? "side by side" : "alone");
        Pattern* first = sideBySide ? NewPiece(kRectangle, 20.0f) : nullptr;
        Pattern* p = NewPiece(kRectangle, 20.0f);
        Pattern* last = sideBySide ? NewPiece(kRectangle, 25.0f) : nullptr;
        for (Pattern* q : {first, p, last})
            if (q) {
                Prepare(q);
                q->BuildMesh(false, false);
            }
        const std::vector<Vector2> before = p->positions;
        const std::vector<uint32_t> triangles = p->triangles;
        ASSERT_FALSE(triangles.empty());
        std::vector<std::vector<uint32_t>> others;
        for (Pattern* q : {first, last})
            if (q) {
                others.push_back(q->triangles);
                q->triangles.clear();
            }
        p->boundaryPoints[1]->Position.x = std::nanf("");
        VstTest::AssertRecorder checks;
        if (sideBySide) {
            const int team = omp_get_max_threads();
            omp_set_num_threads(3);
            BuildPatternMeshes(editor.patterns, false, false);
            omp_set_num_threads(team);
            EXPECT_EQ(first->triangles, others[0]);
            EXPECT_EQ(last->triangles, others[1]);
        } else {
            p->BuildMesh(false, false);
        }
        EXPECT_FALSE(checks.Failures().empty());
        EXPECT_EQ(p->triangles, triangles);
        ASSERT_EQ(p->positions.size(), before.size());
        EXPECT_EQ(p->Mesh3D::vertexCount, before.size());
    }
}

TEST_F(PatternMesh, TextureSizedFromTheImageAndCentredOnTheOrigin)
{
    Pattern* p = NewPiece(kRectangle, 20.0f);
    p->grainAngle = 30.0f;
    p->textureOffset = Vector2(5, 5);
    auto* texture = new Texture;
    gLibrary.textures.push_back(texture);
    fabric->GetMaterial(0)->SetTexture(texture);
    // Without an image the size has no value: nothing changes.
    p->ResetTextureTransform(0, texture);
    EXPECT_FLOAT_EQ(p->grainAngle, 30.0f);
    image.width = 1000;
    image.height = 500;
    image.dotsPerMetre = 10000;
    texture->SetImage(&image);
    p->ResetTextureTransform(0, texture);
    const Vector2 size = fabric->GetFaceTextureSize(0);
    EXPECT_FLOAT_EQ(size.x, 100.0f);
    EXPECT_FLOAT_EQ(size.y, 50.0f);
    EXPECT_FLOAT_EQ(p->grainAngle, 0.0f);
    // The origin lies half the texture below and left of the local origin.
    EXPECT_NEAR(p->textureOffset.x, -50.0f, 1e-3f);
    EXPECT_NEAR(p->textureOffset.y, -25.0f, 1e-3f);
}

TEST_F(PatternMesh, ScalingAPieceWithAColourTextureStretchesItsCoordinates)
{
    for (bool textured : {false, true}) {
        SCOPED_TRACE(textured);
        Pattern* p = NewPiece(kRectangle, 20.0f);
        Prepare(p);
        p->BuildMesh(false, false);
        ASSERT_GT(p->Mesh2D::vertexCount, 4u);
        if (textured) {
            auto* texture = new Texture;
            gLibrary.textures.push_back(texture);
            fabric->GetMaterial(0)->SetTexture(texture);
        }
        p->ComputeFaceTextureCoordinates(0);
        const std::vector<Vector2> before = p->textureCoordinates;
        p->ScaleAndUpdate(Vector2(2.0f, 1.0f), Vector2(0.0f, 0.0f), true, true);
        const std::vector<Vector2> after = p->textureCoordinates;
        p->ComputeFaceTextureCoordinates(0);
        // With the texture the coordinates are those of the scaled mesh;
        // without one they are left as they were.
        const std::vector<Vector2>& expected = textured ? p->textureCoordinates : before;
        ASSERT_EQ(after.size(), expected.size());
        bool moved = false;
        for (size_t v = 0; v < after.size(); ++v) {
            EXPECT_NEAR(after[v].x, expected[v].x, 1e-3f);
            EXPECT_NEAR(after[v].y, expected[v].y, 1e-3f);
            moved = moved || std::fabs(after[v].x - before[v].x) > 1.0f;
        }
        EXPECT_EQ(moved, textured);
    }
}

TEST_F(PatternMesh, SewnBoundaryPointsBecomeOneVertex)
{
    // An inner line that ends on the outline's corner (200, 100); sewn, its
    // end and the corner are one boundary point and so one vertex.
    struct Result {
        uint32_t vertices = 0;
        int32_t lineEnd = -1, corner = -1;
    };
    auto mesh = [&](bool sew) {
        Pattern* p = NewPiece(kRectangle, 25.0f);
        Shape2D* line = AddInner(p, {{60, 40}, {200, 100}}, false);
        Prepare(p);
        UBP* corner = nullptr;
        UBP* end = nullptr;
        for (UBP* u : p->boundaryPoints) {
            if ((u->Position - Vector2(200, 100)).Length() > 1e-3f) continue;
            (u->Owner == p ? corner : end) = u;
        }
        EXPECT_TRUE(corner && end);
        if (sew && corner && end) {
            EXPECT_TRUE(end->MergeWith(corner));
        }
        p->BuildMesh(false, false);
        Result r;
        r.vertices = p->Mesh2D::vertexCount;
        if (!line->Segments.empty()) r.lineEnd = line->Segments[line->Segments.size() - 1]->MeshPointIndices.back();
        if (corner) r.corner = corner->FindRoot()->Index;
        return r;
    };
    const Result apart = mesh(false), sewn = mesh(true);
    EXPECT_NE(apart.lineEnd, apart.corner);
    EXPECT_EQ(sewn.lineEnd, sewn.corner);
    EXPECT_EQ(sewn.vertices + 1, apart.vertices);
}

TEST_F(PatternMesh, DrapedTransferTakesTheTriangleUnderTheVertex)
{
    // Old triangles A (0, 1, 2) flat at z = 0 and B (1, 3, 2) rising to
    // z = 100 at (10, 10).
    Pattern* p = NewPiece(kRectangle, 20.0f);
    const std::vector<Vector2> old2D{{0, 0}, {10, 0}, {0, 10}, {10, 10}};
    const std::vector<Vector3> old3D{{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 100}};
    p->positions = old2D;
    p->Mesh2D::vertexCount = 4;
    p->triangles = {0, 1, 2, 1, 3, 2};
    p->Mesh2D::triangleCount = 2;
    std::vector<MeshTriangleRecord> records(2);
    for (int t = 0; t < 2; ++t) {
        records[t].triangle = t;
        for (int k = 0; k < 3; ++k) records[t].vertices[k] = p->triangles[3 * t + k];
    }
    float cellSize = 0.0f;
    p->ComputeTriangleBoxes(old2D, records, cellSize);
    Voxel grid;
    grid.Allocate(4, 10);
    grid.cellSize = cellSize;
    grid.InsertTriangles2D(records);

    struct Case {
        const char* name;
        Vector2 at;
        float z;
    };
    const Case cases[] = {
        // Just across A's long side, inside B: A holds it within the
        // tolerance and comes first.
        {"slightly outside A", {5.02f, 5.0f}, 0.0f},
        {"inside B", {8.0f, 8.0f}, 60.0f},
        // Beyond every box: the ring search takes the nearest centroid (A)
        // and extrapolates.
        {"far to the left", {-30.0f, 5.0f}, 0.0f},
    };
    p->positions.clear();
    for (const Case& c : cases) p->positions.push_back(c.at);
    p->Mesh2D::vertexCount = uint32_t(p->positions.size());
    p->Mesh3D::vertices.reset(new Vector3[p->positions.size()]);
    p->Mesh3D::vertexCount = p->Mesh2D::vertexCount;
    p->TransferDrapedShape(old3D, old2D, records, grid);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_NEAR(p->Mesh3D::vertices[i].x, cases[i].at.x, 1e-3f);
        EXPECT_NEAR(p->Mesh3D::vertices[i].y, cases[i].at.y, 1e-3f);
        EXPECT_NEAR(p->Mesh3D::vertices[i].z, cases[i].z, 1e-2f);
    }
}

TEST_F(PatternMesh, PinsFollowARemeshAndKeepTheirPlaceOnlyWhenDraped)
{
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "draped shape kept" : "fresh layout");
        Pattern* p = NewPiece({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, 20.0f);
        Prepare(p);
        p->BuildMesh(false, false);
        ASSERT_GT(p->Mesh2D::vertexCount, 4u);
        // Drape: a slope z = x / 2 (plane, so the transfer is exact).
        for (uint32_t v = 0; v < p->Mesh3D::vertexCount; ++v)
            p->Mesh3D::vertices[v] = Vector3(p->positions[v].x, p->positions[v].y, p->positions[v].x * 0.5f);
        const uint32_t at = p->Mesh2D::vertexCount - 1; // an inner vertex
        const Vector2 world = p->positions[at];
        auto pin = std::make_unique<Pin>(0.0f, TransformPoint2D(p->GetInverseWorldMatrix(), world), int(at), 0, p->id);
        p->pins.push_back(pin.get());
        const Vector3 before = p->Mesh3D::vertices[at];

        p->particleDistance = 10.0f;
        Prepare(p);
        p->BuildMesh(keep, false);
        EXPECT_EQ(pin->pending, keep);
        if (keep) {
            EXPECT_FLOAT_EQ(pin->pendingPosition.z, before.z);
        }
        ASSERT_GE(pin->vertex, 0);
        ASSERT_LT(uint32_t(pin->vertex), p->Mesh2D::vertexCount);
        // The pin sits on the new vertex nearest to its place.
        for (uint32_t v = 0; v < p->Mesh2D::vertexCount; ++v)
            EXPECT_LE((p->positions[size_t(pin->vertex)] - world).Length(), (p->positions[v] - world).Length() + 1e-4f);
        EXPECT_EQ(p->pinnedMarks[size_t(pin->vertex)], 1);
        const Vector2 q = p->positions[size_t(pin->vertex)];
        const Vector3 now = p->Mesh3D::vertices[size_t(pin->vertex)];
        const float expected = keep ? q.x * 0.5f : p->Mesh3D::vertices[0].z;
        EXPECT_NEAR(now.z, expected, 1e-2f);
        p->pins.Clear(false);
    }
}

TEST_F(PatternMesh, SidesWhoseEndsShareAParticleAreJoinedAndLeaveTheEdgeTable)
{
    // 2 - 3     The controller made vertices 0 and 1 one particle, so the
    // | \ |     side 0-1 collapses: triangle 0 leaves the edge lists and its
    // 0 - 1     own side 0-1 the table; 0-2 now names the edge of 1-2 too.
    Pattern* p = NewPiece(kRectangle, 20.0f);
    p->positions = {{0, 0}, {10, 0}, {0, 10}, {10, 10}};
    p->Mesh2D::vertexCount = 4;
    p->triangles = {0, 1, 2, 1, 3, 2};
    p->Mesh2D::triangleCount = 2;
    p->firstJoinTable.assign(4, {});
    p->firstJoinTable[1] = {{-1, 0u}};
    p->JoinCoincidentEdgeVertices();
    EXPECT_EQ(p->GetVertexRepresentative(1), 0u);
    EXPECT_EQ(p->GetVertexRepresentative(3), 3u);
    ElementInfo found;
    EXPECT_FALSE(p->edgeTable.Find(0, 1, found));
    ASSERT_TRUE(p->edgeTable.Find(0, 2, found));
    for (const auto& list : p->edgeTriangles)
        for (uint32_t t : list) EXPECT_EQ(t, 1u);
    EXPECT_EQ(p->edgeTriangles[size_t(found.value)], (std::vector<uint32_t>{1}));
}

} // namespace
