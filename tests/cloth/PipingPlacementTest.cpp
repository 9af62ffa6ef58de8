// A piping's strip built for its stretches, rolled round them on the cloth
// and sewn to them: the strip's rectangle, the seam pairs' shares of its
// long edges, the tube's geometry on a flat meshed pattern and the
// straight-tube rest shape kept apart from the draped positions.
#include "ClothControllerFixture.h"

#include "pattern/pieces/PipingPattern.h"
#include "pattern/seams/ParametricLine.h"
#include "pattern/seams/SegmentSet.h"
#include "sewing/Piping.h"
#include "support/PatternMeshing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace VstTest {

namespace {

constexpr float kCircumference = 9.4247781f; // of the default 3 mm cord

class PipingPlacement : public ClothGarment {
protected:
    void TearDown() override
    {
        cloth.reset();
        // The store deletes the garment with its render node.
        if (garment) gLibrary.RemoveClothController(garment);
        for (Piping* p : editor.pipings) delete p;
        editor.pipings.clear();
        ClothGarment::TearDown();
    }

    // A width x depth rectangle meshed by the mesher, flat in z = 0 at its
    // 2D place; line 0 runs along y = 0 from x = 0 to x = width.
    Pattern* Rectangle(float width, float depth)
    {
        auto* p = new Pattern(std::vector<Vector2>{{0, 0}, {width, 0}, {width, depth}, {0, depth}});
        p->SetFabric(fabric);
        p->particleDistance = 50.0f;
        gLibrary.patterns.push_back(p);
        editor.patterns.push_back(p);
        ++p->referenceCount;
        Mesh(*p);
        for (uint32_t v = 0; v < p->Mesh3D::vertexCount; ++v)
            p->vertices[v] = Vector3(p->positions[v].x, p->positions[v].y, 0.0f);
        return p;
    }

    void Mesh(Pattern& p)
    {
        PrepareForMeshing(p, sets);
        p.BuildMesh(false, false);
        p.ResetVertexFlags(true);
    }

    PipingLists Lists()
    {
        return {editor.patterns, &editor, editor.seamLinePairs, &gLibrary.patterns,
                &gLibrary.seamLinePairs};
    }

    // A piping of the editor along line 0 of p over the parameter spans.
    Piping* NewPiping(Pattern* p, const std::vector<std::pair<float, float>>& spans)
    {
        auto* piping = new Piping;
        for (const auto& span : spans) {
            auto* s = new ParametricLine;
            s->Set(p, p->Lines[0], p->Lines[0], span.first, span.second, true);
            piping->Stretches.push_back(s);
        }
        editor.pipings.push_back(piping);
        return piping;
    }

    // The strip meshed by hand as the sync would mesh it: nx x ny cells
    // over its rectangle, counter-clockwise, flat at its 2D place.
    static void MeshStrip(PipingPattern& strip, uint32_t nx, uint32_t ny)
    {
        MakePatternGrid(strip, nx, ny, Vector2(strip.length / float(nx), strip.circumference / float(ny)),
                        Vector2(-0.5f * strip.length, -0.5f * strip.circumference));
        strip.ResetVertexFlags(true);
    }

    // A piping along the whole of line 0 of a 400 x 100 pattern, its strip
    // meshed and placed on the new garment.
    Piping* PlacedPiping()
    {
        body = Rectangle(400.0f, 100.0f);
        Piping* piping = NewPiping(body, {{0.0f, 1.0f}});
        if (!piping->BuildPattern(Lists(), nullptr)) return nullptr;
        MeshStrip(*piping->pattern, 100, 4);
        NewGarment();
        return piping;
    }

    // The new garment, the store's, with its render shapes: the 3D view's
    // way of making one.
    void NewGarment()
    {
        NewController();
        garment = cloth.release();
        gLibrary.AddController(garment);
        garment->RebuildRenderShapes(false);
    }

    SegmentSetList sets;
    ClothController* garment = nullptr;
    Pattern* body = nullptr;
};

TEST_F(PipingPlacement, StripIsTheRectangleOfTheCordAndWaitsForAGarment)
{
    body = Rectangle(400.0f, 100.0f);
    Piping* piping = NewPiping(body, {{0.0f, 1.0f}});
    const size_t pairsBefore = editor.seamLinePairs.size();
    ASSERT_TRUE(piping->BuildPattern(Lists(), nullptr));

    PipingPattern* strip = piping->pattern;
    ASSERT_NE(strip, nullptr);
    EXPECT_FLOAT_EQ(strip->length, 400.0f);
    EXPECT_FLOAT_EQ(strip->circumference, kCircumference);
    EXPECT_EQ(strip->particleDistance, piping->particleDistance);
    EXPECT_TRUE(editor.patterns.Contains(strip));
    EXPECT_GE(editor.children.IndexOf(strip), 0);
    EXPECT_FALSE(piping->placed);
    // No garment: nothing to sew it to yet.
    EXPECT_TRUE(piping->seamPairs.empty());
    EXPECT_EQ(editor.seamLinePairs.size(), pairsBefore);

    ASSERT_EQ(strip->Lines.size(), 4u);
    const float h = 0.5f * kCircumference;
    // Line k starts at corner k: line 1 along y = C/2 to +x, line 3 back.
    const Vector2 corners[4] = {{-200.0f, -h}, {-200.0f, h}, {200.0f, h}, {200.0f, -h}};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const Vector2 start = strip->Lines[size_t(k)]->GetPointAt(0.0f);
        EXPECT_NEAR(start.x, corners[k].x, 1e-3f);
        EXPECT_NEAR(start.y, corners[k].y, 1e-3f);
    }
}

TEST_F(PipingPlacement, StretchesWithoutLengthBuildNoStrip)
{
    body = Rectangle(100.0f, 100.0f);
    Piping* empty = NewPiping(body, {});
    auto* onNothing = new Piping;
    onNothing->Stretches.push_back(new ParametricLine); // no shape: no length
    editor.pipings.push_back(onNothing);
    const size_t patternsBefore = editor.patterns.size();
    for (Piping* piping : {empty, onNothing}) {
        EXPECT_FALSE(piping->BuildPattern(Lists(), nullptr));
        EXPECT_EQ(piping->pattern, nullptr);
    }
    EXPECT_EQ(editor.patterns.size(), patternsBefore);
}

TEST_F(PipingPlacement, EachStretchSewsTheSameShareOfBothLongEdges)
{
    body = Rectangle(400.0f, 100.0f);
    // 300 mm, then 100 mm, of line 0.
    Piping* piping = NewPiping(body, {{0.0f, 0.75f}, {0.75f, 1.0f}});
    NewController();
    ASSERT_TRUE(piping->BuildPattern(Lists(), cloth.get()));
    ASSERT_EQ(piping->seamPairs.size(), 4u);

    struct Case {
        float start, end;
        bool forward;
        int stripLine;
    };
    const Case cases[] = {
        {0.0f, 0.75f, true, 1}, {1.0f, 0.25f, false, 3}, {0.75f, 1.0f, true, 1}, {0.25f, 0.0f, false, 3}};
    for (size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const SeamLinePair* pair = piping->seamPairs[k];
        const Case& c = cases[k];
        EXPECT_FALSE(pair->interactive);
        EXPECT_TRUE(pair->sewn);
        EXPECT_TRUE(editor.seamLinePairs.Contains(const_cast<SeamLinePair*>(pair)));
        EXPECT_TRUE(gLibrary.seamLinePairs.Contains(const_cast<SeamLinePair*>(pair)));
        // The garment's side copies its stretch.
        EXPECT_EQ(pair->firstLine.OwnerShape, static_cast<Shape2D*>(body));
        EXPECT_EQ(pair->firstLine.StartLine, body->Lines[0]);
        EXPECT_NEAR(pair->firstLine.StartT, k < 2 ? 0.0f : 0.75f, 1e-6f);
        // The strip's side: the share of its edge.
        const SeamLine& edge = pair->secondLine;
        EXPECT_EQ(edge.OwnerShape, static_cast<Shape2D*>(piping->pattern));
        EXPECT_EQ(edge.Forward, c.forward);
        EXPECT_NEAR(edge.GetPointAt(0.0f).x, piping->pattern->Lines[size_t(c.stripLine)]->GetPointAt(c.start).x,
                    1e-3f);
        EXPECT_NEAR(edge.GetPointAt(1.0f).x, piping->pattern->Lines[size_t(c.stripLine)]->GetPointAt(c.end).x,
                    1e-3f);
    }
}

TEST_F(PipingPlacement, PlacedStripIsATubeWhoseEdgesLieOnTheSeam)
{
    body = Rectangle(400.0f, 100.0f);
    Piping* piping = NewPiping(body, {{0.0f, 1.0f}});
    ASSERT_TRUE(piping->BuildPattern(Lists(), nullptr));
    PipingPattern* strip = piping->pattern;
    MeshStrip(*strip, 100, 4);

    // The new garment places every piping it finds unplaced, once the
    // draped positions can be read.
    NewController();
    EXPECT_FALSE(piping->placed);
    cloth.reset();
    NewGarment();
    EXPECT_TRUE(piping->placed);

    const float r = kCircumference / 6.2831855f;
    const float h = 0.5f * kCircumference;
    // The sewn edge in 3D: line 0 runs along y = 0 from x = 0.
    const Vector3 seamStart = body->vertices[body->Lines[0]->meshVertices.front()];
    ASSERT_NEAR(seamStart.x, 0.0f, 1e-3f);
    ASSERT_NEAR(seamStart.y, 0.0f, 1e-3f);
    int onEdge = 0, onMiddle = 0;
    for (uint32_t v = 0; v < strip->Mesh3D::vertexCount; ++v) {
        const Vector2 q = strip->positions[v];
        const Vector3 p = strip->vertices[v];
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        // Along the cord the strip keeps its length over the seam.
        EXPECT_NEAR(p.x, q.x + 200.0f, 1e-2f);
        // Its distance from the sewn edge (y = 0, z = 0) follows the
        // angle round the cord: 0 on the long edges, 2r in the middle.
        const float fromSeam = std::sqrt((p.y - seamStart.y) * (p.y - seamStart.y) + p.z * p.z);
        const float angle = 3.1415927f * (q.y + h) / kCircumference;
        EXPECT_NEAR(fromSeam, 2.0f * r * std::sin(angle), 1e-3f);
        if (std::fabs(std::fabs(q.y) - h) < 1e-4f) ++onEdge;
        if (std::fabs(q.y) < 1e-4f) {
            ++onMiddle;
            // Off the open edge, away from the pattern.
            EXPECT_NEAR(p.y, seamStart.y - 2.0f * r, 1e-3f);
        }
    }
    EXPECT_GT(onEdge, 0);
    EXPECT_GT(onMiddle, 0);

    // The strip's triangles (counter-clockwise, as the mesher makes them)
    // face away from the cord's axis.
    const std::vector<uint32_t>& t = strip->Mesh2D::triangles;
    for (size_t k = 0; k + 2 < t.size(); k += 3) {
        const Vector3 a = strip->vertices[t[k]], b = strip->vertices[t[k + 1]], c = strip->vertices[t[k + 2]];
        const Vector3 centroid = (a + b + c) * (1.0f / 3.0f);
        const Vector3 axis(centroid.x, seamStart.y - r, 0.0f);
        ASSERT_GT((b - a).Cross(c - a).Dot(centroid - axis), 0.0f) << "triangle " << k / 3;
    }
}

TEST_F(PipingPlacement, AMoveReplacesOnlyThePipingsOfTheSelectedPatterns)
{
    Piping* piping = PlacedPiping();
    ASSERT_TRUE(piping && piping->placed);
    PipingPattern* strip = piping->pattern;
    const std::vector<Vector3> before(strip->vertices.get(), strip->vertices.get() + strip->Mesh3D::vertexCount);

    auto lift = [&](float dz) {
        for (uint32_t v = 0; v < body->Mesh3D::vertexCount; ++v) body->vertices[v].z += dz;
    };
    // Moved while not selected: the strip stays where it was.
    lift(10.0f);
    garment->RefreshPipingsAfterMove();
    for (uint32_t v = 0; v < strip->Mesh3D::vertexCount; ++v) ASSERT_EQ(strip->vertices[v], before[v]) << v;
    // Selected: it follows its seam.
    body->Select();
    garment->RefreshPipingsAfterMove();
    body->Deselect();
    EXPECT_TRUE(piping->placed);
    for (uint32_t v = 0; v < strip->Mesh3D::vertexCount; ++v) {
        const Vector3 want = before[v] + Vector3(0.0f, 0.0f, 10.0f);
        ASSERT_NEAR((strip->vertices[v] - want).Length(), 0.0f, 1e-3f) << v;
    }
}

TEST_F(PipingPlacement, TubeRestShapeLeavesTheDrapedPositions)
{
    Piping* piping = PlacedPiping();
    ASSERT_TRUE(piping && piping->placed);
    PipingPattern* strip = piping->pattern;
    garment->BuildSimulationData({});
    ClothController* cloth = garment;
    ASSERT_TRUE(cloth->HasSimulationData());
    const int index = cloth->IndexOf(strip);
    ASSERT_GE(index, 0);
    // Draped otherwise than the straight tube it rests as: the cord
    // squashed to half its height over the pattern's plane.
    for (uint32_t v = 0; v < strip->Mesh3D::vertexCount; ++v) strip->vertices[v].z *= 0.5f;
    cloth->SyncPatternVertices(index);
    const std::vector<Vector3> placed(strip->vertices.get(), strip->vertices.get() + strip->Mesh3D::vertexCount);

    std::vector<float> rolled;
    for (const BendingWing& w : cloth->bendingWings) rolled.push_back(w.restAngle);
    // Rest angles taken from the draped strip instead of the straight tube.
    cloth->ResetPatternBendingRestAngles(*strip);
    std::vector<float> draped;
    for (const BendingWing& w : cloth->bendingWings) draped.push_back(w.restAngle);
    piping->SetTubeRestShape(*cloth);
    std::vector<float> again;
    for (const BendingWing& w : cloth->bendingWings) again.push_back(w.restAngle);

    EXPECT_NE(rolled, draped);
    EXPECT_EQ(rolled, again);
    for (uint32_t v = 0; v < strip->Mesh3D::vertexCount; ++v) {
        EXPECT_EQ(strip->vertices[v], placed[v]) << v;
        const int particle = cloth->patterns.GetParticleIndex(PatternList::MakeKey(index, int(v)));
        if (particle >= 0) {
            EXPECT_EQ(cloth->positions[size_t(particle)], placed[v]) << v;
        }
    }
}


TEST_F(PipingPlacement, StripOfAPipingAlongNothingKeepsItsRestShape)
{
    // A garment file can hold a piping without stretches whose strip is
    // meshed and simulated all the same.
    Piping* piping = PlacedPiping();
    ASSERT_TRUE(piping && piping->placed);
    garment->BuildSimulationData({});
    ASSERT_TRUE(garment->HasSimulationData());
    // The cord's springs are the open seam springs with a length of their
    // own.
    auto cordSprings = [&] {
        return std::count_if(garment->springs.begin(), garment->springs.end(), [](const DeforSartorSpring& s) {
            return s.kind == 3 && s.restLength > 0.0f;
        });
    };
    EXPECT_GT(cordSprings(), 0);
    std::vector<float> before;
    for (const BendingWing& w : garment->bendingWings) before.push_back(w.restAngle);
    piping->ClearStretches();
    garment->ResetSimulationData();
    garment->BuildSimulationData({});
    ASSERT_TRUE(garment->HasSimulationData());
    std::vector<float> flat;
    for (const BendingWing& w : garment->bendingWings) flat.push_back(w.restAngle);
    ASSERT_EQ(flat.size(), before.size());
    // No tube to rest as: the strip keeps the rest angles of its flat cut,
    // and no cord rolls it up.
    EXPECT_NE(flat, before);
    EXPECT_EQ(cordSprings(), 0);
    for (float a : flat) EXPECT_TRUE(std::isfinite(a));
}
} // namespace

} // namespace VstTest
