// A piping along the seam of the two rectangles above the sphere
// (SphereDrape.h), made as the pattern window makes it: the strip built for
// the left pattern's sewn side, segmented, sewn and meshed with the garment
// by the sync's seam validation, placed by the new garment and draped. The
// strip is rolled round the seam off the cloth, rests in the shape it is
// placed in, its long edges stay on the seam while it drapes, and the cord
// inside keeps it round.
#include "SphereDrape.h"
#include "support/DrapeTicks.h"
#include "support/TickingView.h"

#include "pattern/pieces/PipingPattern.h"
#include "pattern/seams/ParametricLine.h"
#include "sewing/Piping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

using namespace Sartorine;

namespace {

class PipingDrape : public VstTest::SphereDrape {
protected:
    void TearDown() override
    {
        if (garment) gLibrary.RemoveClothController(garment);
        garment = nullptr;
        for (Piping* p : editor.pipings) delete p;
        editor.pipings.clear();
        SphereDrape::TearDown();
    }

    // Distance from q to the polyline through the points.
    static float DistanceToPolyline(const Vector3& q, const std::vector<Vector3>& line)
    {
        float best = 1e30f;
        for (size_t k = 0; k + 1 < line.size(); ++k) {
            const Vector3 a = line[k], d = line[k + 1] - a;
            const float len2 = d.Dot(d);
            float t = len2 > 0.0f ? (q - a).Dot(d) / len2 : 0.0f;
            t = std::min(std::max(t, 0.0f), 1.0f);
            best = std::min(best, (q - (a + d * t)).Length());
        }
        return best;
    }

    // The two sides sewn through the seam validation, the garment over the
    // sphere, a piping built on it along the left side's sewn line, then
    // the sync after it: the strip segmented, sewn and meshed with the
    // garment, and the garment made again, which places the strip. With
    // sewn false the piping's two pairs are switched off before that sync.
    // The sides are depth deep along the seam.
    void BuildAndPlace(bool sewn = true, float depth = kDepth)
    {
        Pattern* sides[2] = {};
        for (int k = 0; k < 2; ++k) {
            const float x0 = k == 0 ? -0.5f * kGap - kWidth : 0.5f * kGap;
            auto* p = new Pattern(std::vector<Vector2>{{x0, 0}, {x0 + kWidth, 0}, {x0 + kWidth, depth}, {x0, depth}});
            p->SetFabric(fabric);
            p->particleDistance = kDistance;
            gLibrary.patterns.push_back(p);
            editor.patterns.push_back(p);
            ++p->referenceCount;
            sides[k] = p;
        }
        left = sides[0];
        right = sides[1];
        auto* pair = new SeamLinePair;
        const Vector3 colour(1, 0, 0);
        Line* up = left->Lines[1];
        Line* down = right->Lines[3];
        pair->firstLine.SetWithColor(left, colour, up, up, 0.0f, 1.0f, true);
        pair->secondLine.SetWithColor(right, colour, down, down, 1.0f, 0.0f, false);
        gLibrary.seamLinePairs.push_back(pair);
        editor.seamLinePairs.push_back(pair);
        ++pair->referenceCount;
        seam = pair;

        ASSERT_TRUE(editor.ValidateAndBuildSeams());
        LayAndMakeGarment(depth);

        // As the piping tool makes one on the draped garment.
        piping = new Piping;
        auto* stretch = new ParametricLine;
        stretch->Set(left, up, up, 0.0f, 1.0f, true);
        piping->Stretches.push_back(stretch);
        editor.pipings.push_back(piping);
        PipingLists lists{editor.patterns, &editor, editor.seamLinePairs, &gLibrary.patterns,
                          &gLibrary.seamLinePairs};
        ASSERT_TRUE(piping->BuildPattern(lists, garment));
        ASSERT_EQ(piping->seamPairs.size(), 2u);
        if (!sewn)
            for (SeamLinePair* p : piping->seamPairs) p->activate = false;

        gLibrary.RemoveClothController(garment);
        garment = nullptr;
        ASSERT_TRUE(editor.ValidateAndBuildSeams());
        LayAndMakeGarment(depth);
        ASSERT_TRUE(piping->placed);
        strip = piping->pattern;
        ASSERT_NE(strip, nullptr);
        ASSERT_GT(strip->Mesh3D::vertexCount, 0u);
    }

    // The sides flat above the sphere, the garment over them with its
    // render shapes, as the 3D view's rebuild leaves it: they give the
    // stretches their draped place, on which the strip is placed.
    void LayAndMakeGarment(float depth)
    {
        Lay(left, -0.5f * kGap - kWidth, depth);
        Lay(right, 0.5f * kGap, depth);
        NewGarmentOnSphere();
        garment->RebuildRenderShapes(false);
    }

    std::vector<Vector3> SeamLine() const
    {
        std::vector<Vector3> line;
        for (uint32_t v : seam->firstLine.MeshVertexIndices) line.push_back(left->vertices[v]);
        return line;
    }

    // The pre-stages and a third of a second of ticks, every tick sound:
    // the seam has slid down the sphere by the end of the pre-stages, and
    // a strip sewn on it, or one fallen off, keeps its distance from it
    // over the ticks after.
    void Drape()
    {
        garment->SetSimulating(true);
        VstTest::ViewSteps view(*garment);
        view.RunPreStages();
        for (int k = 0; k < 10; ++k) {
            view.Tick();
            ASSERT_TRUE(VstTest::SoundTick(k, garment->positions.data(), garment->velocities.data(),
                                           garment->vertexCount, 1e5f));
        }
        ASSERT_TRUE(garment->HasSimulationData());
    }

    // What the drape tests read of a draped strip: its flat and draped
    // vertices and the seam it is sewn on.
    struct DrapedStrip {
        std::vector<Vector2> flat;
        std::vector<Vector3> draped;
        std::vector<Vector3> line;
        float circumference = 0.0f;
        float length = 0.0f;
        bool everyVertexIsCloth = true;

        // The strip's vertices on its long edges, away from the cord's ends
        // where the seam's end rounds it off.
        template <class Visit> void ForEachEdgeVertex(Visit visit) const
        {
            const float h = 0.5f * circumference;
            for (uint32_t v = 0; v < flat.size(); ++v) {
                const Vector2 q = flat[v];
                if (std::fabs(q.x) > 0.5f * length - 2.0f * kDistance) continue;
                if (std::fabs(std::fabs(q.y) - h) < 1e-3f) visit(v);
            }
        }

        // The farthest of the strip's edge vertices from the seam.
        float FarthestEdgeVertex() const
        {
            float farthest = 0.0f;
            int edges = 0;
            ForEachEdgeVertex([&](uint32_t v) {
                farthest = std::max(farthest, DistanceToPolyline(draped[v], line));
                ++edges;
            });
            EXPECT_GT(edges, 0);
            return farthest;
        }
    };

    // Built, placed and draped; nothing when that failed.
    std::optional<DrapedStrip> DrapeStrip(bool sewn, float depth = kDepth)
    {
        BuildAndPlace(sewn, depth);
        if (HasFatalFailure()) return std::nullopt;
        const int index = garment->IndexOf(strip);
        EXPECT_GE(index, 0);
        if (index < 0) return std::nullopt;
        Drape();
        if (HasFatalFailure()) return std::nullopt;
        DrapedStrip d;
        d.line = SeamLine();
        d.circumference = strip->circumference;
        d.length = strip->length;
        for (uint32_t v = 0; v < strip->Mesh3D::vertexCount; ++v) {
            d.flat.push_back(strip->positions[v]);
            d.draped.push_back(strip->vertices[v]);
            d.everyVertexIsCloth = d.everyVertexIsCloth && ParticleOf(index, v) >= 0;
        }
        return d;
    }

    // The sewn strip draped once for the tests that read it: the drape is
    // the same every time, whatever the order of the tests.
    const DrapedStrip* SewnStrip()
    {
        static std::optional<DrapedStrip> sewn;
        if (!sewn) sewn = DrapeStrip(true);
        return sewn ? &*sewn : nullptr;
    }

    Piping* piping = nullptr;
    PipingPattern* strip = nullptr;
};

TEST_F(PipingDrape, StripIsRolledRoundTheSeamOffTheCloth)
{
    BuildAndPlace();
    if (HasFatalFailure()) return;
    // The sides lie flat at kHeight facing up; their seam runs along -z
    // from z = kDepth / 2, where the strip's x = -L/2 starts.
    const std::vector<Vector3> line = SeamLine();
    const float seamY = line.front().y;
    const float r = strip->circumference / 6.2831855f;
    const float h = 0.5f * strip->circumference;
    int middles = 0;
    for (uint32_t v = 0; v < strip->Mesh3D::vertexCount; ++v) {
        SCOPED_TRACE(v);
        const Vector2 q = strip->positions[v];
        const Vector3 p = strip->vertices[v];
        ASSERT_TRUE(VstTest::IsFinite(p));
        // Every ring round the cord, the end rings too, is square to the
        // seam at its own place along it.
        EXPECT_NEAR(p.z, -q.x, 1e-2f);
        // Round the cord, 2r from the seam in its middle, and above the
        // cloth, as the sewn sides' normals say: nothing of it lies in
        // their plane across the neighbouring side.
        const float angle = kPipingPi * (q.y + h) / strip->circumference;
        EXPECT_NEAR(DistanceToPolyline(p, line), 2.0f * r * std::fabs(std::sin(angle)), 1e-2f);
        EXPECT_NEAR(p.y - seamY, 2.0f * r * std::sin(angle) * std::sin(angle), 1e-2f);
        if (std::fabs(q.y) < 1e-3f) ++middles;
    }
    EXPECT_GT(middles, 0);
}

TEST_F(PipingDrape, StripRestsInTheShapeItIsPlacedIn)
{
    BuildAndPlace();
    if (HasFatalFailure()) return;
    garment->BuildSimulationData(garment->colliders);
    ASSERT_TRUE(garment->HasSimulationData());
    const int index = garment->IndexOf(strip);
    ASSERT_GE(index, 0);
    std::vector<bool> ofStrip(size_t(garment->clothTriangleCount), false);
    for (uint32_t t = 0; t < strip->Mesh2D::triangleCount; ++t) {
        const int32_t s = garment->patterns.GetTriangleIndex(PatternList::MakeKey(index, int(t)));
        if (s >= 0) ofStrip[size_t(s)] = true;
    }
    // The straight tube's bends are those of the cord as placed: the
    // strip, meshed across its width as any pattern is, is held in the
    // shape it was rolled into, not driven to another one.
    double sum = 0.0;
    float worst = 0.0f;
    int wings = 0;
    for (const BendingWing& w : garment->bendingWings) {
        if (!ofStrip[size_t(w.triangle0)] || !ofStrip[size_t(w.triangle1)]) continue;
        const float off = std::fabs(garment->ComputeBendingAngle(w) - w.restAngle);
        sum += off;
        worst = std::max(worst, off);
        ++wings;
    }
    ASSERT_GT(wings, 0);
    EXPECT_LT(sum / double(wings), 0.01);
    EXPECT_LT(worst, 0.05f);
}

// Its long edges stay on the seam while the garment drapes, because its
// pairs sew them there: switched off, the strip falls away from it.
TEST_F(PipingDrape, StripDrapesOnItsSeam)
{
    const DrapedStrip* d = SewnStrip();
    if (!d) return;
    // The seam itself has draped: it slid down the sphere.
    ASSERT_GE(d->line.size(), size_t(kDepth / kDistance));
    EXPECT_LT(d->line[d->line.size() / 2].y, kHeight - 20.0f);
    // Every vertex of the strip is cloth of the solver.
    EXPECT_TRUE(d->everyVertexIsCloth);
    for (uint32_t v = 0; v < d->draped.size(); ++v)
        ASSERT_TRUE(VstTest::IsFinite(d->draped[v])) << v;
    EXPECT_LT(d->FarthestEdgeVertex(), 0.5f);
}

// The cord inside keeps the tube round while it drapes: the strip's middle
// row, half way round from its sewn edges, stays 2r from the seam. A strip
// folded flat lies C/2 along the cloth; one squashed by its own bending and
// contacts comes nearer than r.
TEST_F(PipingDrape, StripStaysRoundOnItsSeam)
{
    const DrapedStrip* d = SewnStrip();
    if (!d) return;
    const float r = d->circumference / 6.2831855f;
    float nearest = 1e30f, farthest = 0.0f;
    int middles = 0;
    for (uint32_t v = 0; v < d->flat.size(); ++v) {
        const Vector2 q = d->flat[v];
        if (std::fabs(q.y) > 1e-3f || std::fabs(q.x) > 0.5f * d->length - 2.0f * kDistance)
            continue;
        const float dist = DistanceToPolyline(d->draped[v], d->line);
        nearest = std::min(nearest, dist);
        farthest = std::max(farthest, dist);
        ++middles;
    }
    ASSERT_GT(middles, 0);
    EXPECT_GT(nearest, 0.7f * 2.0f * r);
    EXPECT_LT(farthest, 1.3f * 2.0f * r);
}

TEST_F(PipingDrape, StripFallsAwayWithoutItsPairs)
{
    // On sides half as deep: the tight-rolled strip is most of a drape's
    // cost, and one that falls away does so at any length (40 to 110 mm
    // from 160 to 400 mm deep). The sewn strip keeps the full depth: its
    // roundness is near its bound on shorter ones.
    const std::optional<DrapedStrip> d = DrapeStrip(false, 0.5f * kDepth);
    if (!d) return;
    EXPECT_GT(d->FarthestEdgeVertex(), 5.0f);
}

} // namespace
