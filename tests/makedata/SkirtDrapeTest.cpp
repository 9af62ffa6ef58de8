// A skirt as a user makes it on the generated mannequin: two rectangles
// sewn at both sides through the seam build of the sync, moved front and
// back of the hips a few centimetres off the body (the back one as drafted
// or turned half round), the garment made as the sync makes it, then run
// through the view's pre-stages and ticks. Sewn so that top meets top it
// hangs on the hips; sewn crossed (top to bottom) the garment flags the
// pairs before it runs, so the 3D view can draw their crossing connectors.
#include "support/DocumentFixture.h"
#include "support/DrapeTicks.h"
#include "support/MannequinFiles.h"
#include "support/NamedNode.h"
#include "support/TestSeams.h"
#include "support/TickingView.h"
#include "support/TriangleQueries.h"

#include "cloth/ClothController.h"
#include "editor/PatternEditor.h"
#include "files/GarmentFile.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "scene/SimulationProperties.h"
#include "scene/Transformer3D.h"
#include "sewing/SeamLinePair.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

using namespace Sartorine;
using namespace VstTest;

namespace {

constexpr float kWidth = 300.0f, kHeight = 500.0f; // mm, each panel
constexpr float kTop = 1000.0f;                    // the panels' upper edges
constexpr float kOffBody = 30.0f;                  // off the skin, front and back

// The skin as it stands, with a box per triangle so that the brute-force
// distance skips the far ones.
struct Skin {
    explicit Skin(const SkinController& s)
        : points(s.positions.begin(), s.positions.begin() + s.vertexCount),
          triangles(s.indices.begin(), s.indices.begin() + 3 * size_t(s.triangleCount))
    {
        for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
            Vector3 lo = points[triangles[t]], hi = lo;
            for (int j = 1; j < 3; ++j) {
                const Vector3& p = points[triangles[t + size_t(j)]];
                lo = Vector3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
                hi = Vector3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
            }
            low.push_back(lo);
            high.push_back(hi);
        }
    }
    float Distance(const Vector3& q, float cap) const
    {
        float best = cap;
        for (size_t k = 0; k < low.size(); ++k) {
            const float gx = std::max({low[k].x - q.x, q.x - high[k].x, 0.0f});
            const float gy = std::max({low[k].y - q.y, q.y - high[k].y, 0.0f});
            const float gz = std::max({low[k].z - q.z, q.z - high[k].z, 0.0f});
            if (gx * gx + gy * gy + gz * gz >= best * best) continue;
            const uint32_t* t = &triangles[3 * k];
            best = std::min(best, (ClosestOnTriangle(q, points[t[0]], points[t[1]], points[t[2]]) - q).Length());
        }
        return best;
    }
    // An odd number of crossings along the slanted ray MeshInterior casts;
    // the ray rises by y, drifting less than 30 mm in x and 20 mm in z
    // over the body's height, so triangles off that column are skipped.
    bool Inside(const Vector3& q) const
    {
        const Vector3 d(0.013f, 1.0f, 0.007f);
        int crossings = 0;
        for (size_t k = 0; k < low.size(); ++k) {
            if (high[k].y < q.y || q.x < low[k].x - 30.0f || q.x > high[k].x + 30.0f || q.z < low[k].z - 20.0f ||
                q.z > high[k].z + 20.0f)
                continue;
            const uint32_t* t = &triangles[3 * k];
            crossings += RayCrosses(q, d, points[t[0]], points[t[1]], points[t[2]]);
        }
        return crossings % 2 == 1;
    }
    // The extent of the skin in z round the panels' height band.
    void Depth(float& front, float& back) const
    {
        front = -FLT_MAX;
        back = FLT_MAX;
        for (const Vector3& p : points)
            if (p.y < kTop && p.y > kTop - kHeight && std::fabs(p.x) < 250.0f) {
                front = std::max(front, p.z);
                back = std::min(back, p.z);
            }
    }
    std::vector<Vector3> points;
    std::vector<uint32_t> triangles;
    std::vector<Vector3> low, high;
};

struct Placement {
    bool backTurned; // the back panel turned half round the vertical
    bool crossed;    // each side seam sewn top to bottom
};

class TwoPanelSkirt : public DocumentWithFrame<> {
protected:
    void SetUp() override
    {
        DocumentWithFrame::SetUp();
        ASSERT_TRUE(body.Load());
        skin = gLibrary.avatar.mainSkinController;
        ASSERT_TRUE(skin);
    }
    void TearDown() override
    {
        ReleaseGarment(editor);
        body.Unload();
        DocumentWithFrame::TearDown();
    }

    // Drafted side by side, sewn, placed and made into the store's garment
    // as the sync and the 3D view make it.
    void Build(const Placement& how, float particleDistance)
    {
        Fabric* fabric = NewFabric("SkirtFabric");
        for (int k = 0; k < 2; ++k) {
            const float x0 = float(k) * (kWidth + 100.0f);
            auto* p = new Pattern(std::vector<Vector2>{{x0, 0}, {x0 + kWidth, 0}, {x0 + kWidth, kHeight}, {x0, kHeight}});
            p->SetFabric(fabric);
            p->particleDistance = particleDistance;
            HoldInGarment(editor, p);
            p->UpdateAll();
            panel[k] = p;
        }
        // Lines: 0 bottom, 1 right (upwards), 2 top, 3 left (downwards). As
        // drafted, the back's left side lies on the front's left in 3D;
        // turned, on its right.
        const int backOf[2] = {how.backTurned ? 1 : 3, how.backTurned ? 3 : 1};
        const int frontSide[2] = {3, 1};
        for (int s = 0; s < 2; ++s) {
            Line* a = panel[0]->Lines[size_t(frontSide[s])];
            Line* b = panel[1]->Lines[size_t(backOf[s])];
            // Top to top: the same way along both when the back lies as
            // drafted, the other way when it is turned.
            const bool sameWay = how.backTurned == how.crossed;
            auto* pair = new SeamLinePair;
            const Vector3 colour(1, 0, 0);
            pair->firstLine.SetWithColor(panel[0], colour, a, a, 0.0f, 1.0f, true);
            if (sameWay)
                pair->secondLine.SetWithColor(panel[1], colour, b, b, 0.0f, 1.0f, true);
            else
                pair->secondLine.SetWithColor(panel[1], colour, b, b, 1.0f, 0.0f, false);
            gLibrary.seamLinePairs.push_back(pair);
            editor.seamLinePairs.push_back(pair);
            ++pair->referenceCount;
            seams[s] = pair;
        }
        ASSERT_TRUE(editor.ValidateAndBuildSeams());

        // The move gizmo: each panel to the hips, off the front and back.
        float front = 0.0f, back = 0.0f;
        Skin(*skin).Depth(front, back);
        for (int k = 0; k < 2; ++k) {
            Pattern* p = panel[k];
            Vector3 lo(FLT_MAX, FLT_MAX, FLT_MAX), hi(-FLT_MAX, -FLT_MAX, -FLT_MAX);
            for (uint32_t v = 0; v < p->Mesh3D::vertexCount; ++v) {
                const Vector3& q = p->vertices[v];
                lo = Vector3(std::min(lo.x, q.x), std::min(lo.y, q.y), std::min(lo.z, q.z));
                hi = Vector3(std::max(hi.x, q.x), std::max(hi.y, q.y), std::max(hi.z, q.z));
            }
            const Vector3 centre = (lo + hi) * 0.5f;
            const float z = k == 0 ? front + kOffBody : back - kOffBody;
            for (uint32_t v = 0; v < p->Mesh3D::vertexCount; ++v) {
                Vector3 q = p->vertices[v] - centre;
                if (k == 1 && how.backTurned) q = Vector3(-q.x, q.y, -q.z);
                p->vertices[v] = Vector3(q.x, q.y + kTop - 0.5f * kHeight, z + q.z);
            }
        }
        std::vector<Mesh*> colliders;
        CollectColliders(nullptr, colliders);
        garment = new ClothController(editor, colliders, &gLibrary.simulationProperties.solver, 0,
                                      gLibrary.clothDisplayState);
        gLibrary.AddController(garment);
        garment->RebuildRenderShapes(true);
    }

    MannequinBody body;
    SkinController* skin = nullptr;
    Pattern* panel[2] = {};
    SeamLinePair* seams[2] = {};
    ClothController* garment = nullptr;
    AssertRecorder recorder;
    ScriptedMessages messages;
};

class CrossedSeams : public TwoPanelSkirt, public ::testing::WithParamInterface<Placement> {};

// Whichever way the back panel lies, the flag follows the sides as placed
// in 3D: set for the pairs sewn top to bottom as soon as the garment is
// made and when it starts, clear for the others, and gone once the pairs
// are sewn.
TEST_P(CrossedSeams, AreFlaggedFromTheirPlacementBeforeTheRun)
{
    const Placement how = GetParam();
    Build(how, 40.0f);
    ASSERT_TRUE(garment);
    for (const SeamLinePair* seam : seams) {
        ASSERT_GE(seam->firstLine.MeshVertexIndices.size(), 5u);
        EXPECT_FALSE(seam->sewn);
        EXPECT_EQ(seam->crossed, how.crossed);
    }
    // The back panel turned upside down after the build turns the answer.
    const float middle = kTop - 0.5f * kHeight;
    for (uint32_t v = 0; v < panel[1]->Mesh3D::vertexCount; ++v) {
        Vector3& q = panel[1]->vertices[v];
        q = Vector3(q.x, 2.0f * middle - q.y, q.z);
    }
    garment->SetSimulating(true);
    for (const SeamLinePair* seam : seams) EXPECT_EQ(seam->crossed, !how.crossed);
    // A sewn pair is no longer flagged.
    garment->SetSimulating(false);
    for (SeamLinePair* seam : seams) seam->sewn = true;
    garment->MarkCrossedSeams();
    for (const SeamLinePair* seam : seams) EXPECT_FALSE(seam->crossed);
}

INSTANTIATE_TEST_SUITE_P(Placements, CrossedSeams,
                         ::testing::Values(Placement{false, false}, Placement{false, true}, Placement{true, false},
                                           Placement{true, true}),
                         [](const ::testing::TestParamInfo<Placement>& info) {
                             return std::string(info.param.backTurned ? "BackTurned" : "BackAsDrafted") +
                                    (info.param.crossed ? "Crossed" : "Straight");
                         });

// Sewn top to top, the skirt closes round the hips and stays there: above
// the floor, largely on the skin, its waist above the knees, nothing inside
// the body, round both legs rather than one.
TEST_F(TwoPanelSkirt, SewnStraightHangsOnTheHips)
{
    Build(Placement{false, false}, 40.0f);
    ASSERT_TRUE(garment);
    for (const SeamLinePair* seam : seams) ASSERT_FALSE(seam->crossed);
    garment->SetSimulating(true);
    ViewSteps view(*garment);
    const float speedBound = std::sqrt(2.0f * 9800.0f * kTop);
    view.RunPreStages();
    ASSERT_FALSE(view.Running());
    for (const SeamLinePair* seam : seams) EXPECT_TRUE(seam->sewn);
    int tick = 0;
    for (int resting = 0; resting < 10 && tick < 90; ++tick) {
        view.Tick();
        const size_t n = size_t(garment->clothVertexCount);
        ASSERT_GT(n, 100u);
        ASSERT_TRUE(SoundTick(tick, garment->positions.data(), garment->velocities.data(), n, speedBound));
        resting = MeanSpeed(garment->velocities.data(), n) < 5.0 ? resting + 1 : 0;
    }
    EXPECT_LT(tick, 90) << "not at rest";

    const Skin now(*skin);
    const float knee = FindNode(body.model, QStringLiteral("j_l_lowleg"))->worldMatrix.TransformPoint(Vector3()).y;
    size_t count = 0, near = 0;
    std::vector<uint32_t> inside;
    Vector3 lo(FLT_MAX, FLT_MAX, FLT_MAX), hi(-FLT_MAX, -FLT_MAX, -FLT_MAX), centre;
    for (const Pattern* p : panel)
        for (uint32_t v = 0; v < p->Mesh3D::vertexCount; ++v) {
            const Vector3& q = p->vertices[v];
            ++count;
            EXPECT_GT(q.y, 0.0f) << v;
            if (now.Distance(q, 20.0f) < 20.0f) ++near;
            if (now.Inside(q)) inside.push_back(v);
            lo = Vector3(std::min(lo.x, q.x), std::min(lo.y, q.y), std::min(lo.z, q.z));
            hi = Vector3(std::max(hi.x, q.x), std::max(hi.y, q.y), std::max(hi.z, q.z));
            centre = centre + q;
        }
    centre = centre * (1.0f / float(count));
    EXPECT_GE(float(near), 0.3f * float(count)) << near << " of " << count << " within 20 mm of the skin";
    EXPECT_TRUE(inside.empty()) << inside.size() << " vertices inside the body";
    double waist = 0.0;
    size_t top = 0;
    for (const Pattern* p : panel)
        for (uint32_t v : p->Lines[2]->meshVertices) waist += double(p->vertices[v].y), ++top;
    ASSERT_GT(top, 0u);
    EXPECT_GT(waist / double(top), double(knee) + 200.0);
    // Round the hips, not round one leg: both hips inside its span.
    const float hip = std::fabs(FindNode(body.model, QStringLiteral("j_l_upleg"))->worldMatrix.TransformPoint(Vector3()).x);
    EXPECT_LT(lo.x, -hip - 30.0f);
    EXPECT_GT(hi.x, hip + 30.0f);
    EXPECT_LT(std::fabs(centre.x), 30.0f);
}

} // namespace
