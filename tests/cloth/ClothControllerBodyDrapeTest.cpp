// The first garment on a body: two rectangles placed round the torso volume
// of the skinned test body by their Curved points, hung from short line pins
// and sewn down both sides by the pre-stages, come to rest round the torso.
// Judged by physical checks only, each computed here by brute force: the
// seams closed and sewn, the garment fell and reached the skin, its seams
// down the torso's sides, at rest, on the skin and not in it, round the
// torso, pins held, finite and never too fast on any tick.
#include "support/BodyDrape.h"
#include "support/TriangleQueries.h"
#include "support/DrapeTicks.h"
#include "support/TickingView.h"
#include "scene/SimulationProperties.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

using namespace Sartorine;

namespace {

using VstTest::ClosestOnTriangle;
using VstTest::IsFinite;
using VstTest::RayCrosses;

// The drape's measures: a seam counts as closed when its two sides are this
// close (mm); resting is a mean speed below kRestSpeed (mm/s) over ten ticks;
// at least kCloseShare of each pattern ends within kNearSkin collision
// distances of the skin; the lowest point falls at least kFall (mm).
constexpr float kSeamClosed = 1.5f;
constexpr double kRestSpeed = 5.0;
constexpr float kCloseShare = 0.3f;
constexpr float kNearSkin = 4.0f;
constexpr float kFall = 15.0f;
// The seams lie within this angle (radians) of the torso's sides and this
// far (mm) from the skin.
constexpr float kSeamTurn = float(M_PI) / 6.0f;
constexpr float kSeamNearSkin = 30.0f;

struct SkinDistance {
    float distance;
    bool inside;
};

// The skinned triangles at one moment, with their bounds widened by a
// margin far above the rounding of the exact tests, so that a triangle
// whose bounds are too far or off the ray is passed over unchanged.
class SkinShape {
public:
    SkinShape(const std::vector<Vector3>& positions, const std::vector<uint32_t>& triangleIndices)
        : skin(positions), triangles(triangleIndices)
    {
        for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
            Box b{skin[triangles[t]], skin[triangles[t]]};
            for (size_t k = 1; k < 3; ++k) {
                const Vector3& q = skin[triangles[t + k]];
                b.lo = Vector3(std::min(b.lo.x, q.x), std::min(b.lo.y, q.y), std::min(b.lo.z, q.z));
                b.hi = Vector3(std::max(b.hi.x, q.x), std::max(b.hi.y, q.y), std::max(b.hi.z, q.z));
            }
            b.lo -= Vector3(kMargin, kMargin, kMargin);
            b.hi += Vector3(kMargin, kMargin, kMargin);
            boxes.push_back(b);
        }
    }

    // Nearest distance to the triangles, and the side by ray parity (a
    // slanted ray, so that it meets no edge of the tube head on), by brute
    // force over every triangle.
    SkinDistance To(const Vector3& p) const
    {
        const Vector3 ray = Vector3(1.0f, 0.013f, 0.007f);
        float best = FLT_MAX;
        int crossings = 0;
        for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
            const Box& b = boxes[t / 3];
            const Vector3& x0 = skin[triangles[t]];
            const Vector3& x1 = skin[triangles[t + 1]];
            const Vector3& x2 = skin[triangles[t + 2]];
            const float gx = std::max({b.lo.x - p.x, 0.0f, p.x - b.hi.x});
            const float gy = std::max({b.lo.y - p.y, 0.0f, p.y - b.hi.y});
            const float gz = std::max({b.lo.z - p.z, 0.0f, p.z - b.hi.z});
            if (gx * gx + gy * gy + gz * gz < best * best)
                best = std::min(best, (ClosestOnTriangle(p, x0, x1, x2) - p).Length());
            // The ray runs up x, y and z: its stretch over the box's x range.
            const float t0 = std::max(b.lo.x - p.x, 0.0f), t1 = b.hi.x - p.x;
            if (t1 < 0.0f || p.y + ray.y * t1 < b.lo.y || p.y + ray.y * t0 > b.hi.y ||
                p.z + ray.z * t1 < b.lo.z || p.z + ray.z * t0 > b.hi.z)
                continue;
            crossings += RayCrosses(p, ray, x0, x1, x2);
        }
        return {best, crossings % 2 == 1};
    }

private:
    static constexpr float kMargin = 0.5f; // mm
    struct Box {
        Vector3 lo, hi;
    };
    const std::vector<Vector3>& skin;
    const std::vector<uint32_t>& triangles;
    std::vector<Box> boxes;
};

std::vector<Vector3> SkinPositions(const SkinMesh& skin)
{
    return std::vector<Vector3>(skin.positions.begin(), skin.positions.begin() + skin.vertexCount);
}

TEST(BodyDrape, TwoPatternsSewnRoundTheTorsoComeToRestOnTheBody)
{
    VstTest::BodyDrape scene;
    ClothController& garment = *scene.garment;
    SkinMesh& skin = *scene.Body().skin;
    const std::vector<Vector3> skinAtRest = SkinPositions(skin);
    const std::vector<uint32_t> skinTriangles(skin.indices.begin(),
                                              skin.indices.begin() + 3 * size_t(skin.triangleCount));
    const SkinShape atRest(skinAtRest, skinTriangles);
    const float skinOffset = skin.skinOffset;
    Pattern* const* patterns = scene.patterns;

    // The set-up follows from the body.
    const float skinRound = 2.0f * float(M_PI) * scene.skinRadiusX;
    const float widened = scene.torso->GetPerimeter() > 0.0f
                              ? 2.0f * float(M_PI) * (scene.skinRadiusX + VstTest::BodyDrape::kOffset)
                              : 0.0f;
    const float gaps = widened - 2.0f * VstTest::BodyDrape::kPatternWidth;
    EXPECT_GE(2.0f * VstTest::BodyDrape::kPatternWidth, 1.1f * skinRound);
    EXPECT_GE(gaps, 0.1f * widened);
    EXPECT_LE(gaps, 0.2f * widened);
    EXPECT_LE(VstTest::BodyDrape::kPatternHeight, scene.TorsoHeight());
    uint32_t vertexCount = 0;
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        const Pattern* p = patterns[k];
        vertexCount += p->Mesh3D::vertexCount;
        ASSERT_FALSE(scene.pinned[k].empty());
        ASSERT_GE(scene.sides[k][0].size(), 10u);
        EXPECT_EQ(p->arrangement.name, k == 0 ? QStringLiteral("Front") : QStringLiteral("Back"));
        // Placed round the volume, every vertex clear of the skin.
        for (uint32_t v = 0; v < p->Mesh3D::vertexCount; ++v) {
            const SkinDistance d = atRest.To(p->vertices[v]);
            ASSERT_FALSE(d.inside) << v;
            ASSERT_GT(d.distance, skinOffset) << v;
        }
    }
    EXPECT_GT(vertexCount, 1000u);
    EXPECT_LT(vertexCount, 3000u);
    for (const SeamLinePair* seam : scene.seams) {
        ASSERT_EQ(seam->firstLine.MeshVertexIndices.size(), seam->secondLine.MeshVertexIndices.size());
        EXPECT_TRUE(seam->activate);
        EXPECT_FALSE(seam->sewn);
    }

    float placedLowest = FLT_MAX;
    for (int k = 0; k < 2; ++k)
        for (const Vector3& q : scene.placed[k]) placedLowest = std::min(placedLowest, q.y);

    // No particle moves faster than a free fall over the garment's height.
    const float speedBound = std::sqrt(2.0f * 9800.0f * VstTest::BodyDrape::kPatternHeight);
    auto sound = [&](int tick) {
        return VstTest::SoundTick(tick, garment.positions.data(), garment.velocities.data(),
                                  size_t(garment.clothVertexCount), speedBound);
    };
    VstTest::ViewSteps view(garment);
    view.Tick();
    for (int k = 0; view.Running(); ++k) {
        ASSERT_LT(k, 100);
        ASSERT_TRUE(sound(k));
        view.Tick();
    }
    EXPECT_EQ(view.Progress().size(), 40u); // draping only: nothing is folded

    // The seam springs of the draping closed every seam before it was sewn.
    for (const SeamLinePair* seam : scene.seams) {
        const std::vector<uint32_t>& a = seam->firstLine.MeshVertexIndices;
        const std::vector<uint32_t>& b = seam->secondLine.MeshVertexIndices;
        float widest = 0.0f;
        for (size_t k = 0; k < a.size(); ++k)
            widest = std::max(widest,
                              (patterns[0]->vertices[a[k]] - patterns[1]->vertices[b[k]]).Length());
        EXPECT_LE(widest, kSeamClosed);
    }

    // Ordinary ticks until at rest or 6 s have passed; at rest is a mean
    // speed below kRestSpeed over the last ten ticks.
    const float dt = gLibrary.simulationProperties.timeStep;
    const int limit = int(std::ceil(6.0f / dt));
    std::vector<double> speeds;
    bool resting = false;
    for (int k = 0; k < limit && !resting; ++k) {
        view.Tick();
        ASSERT_TRUE(garment.HasSimulationData());
        ASSERT_TRUE(sound(k));
        speeds.push_back(
            VstTest::MeanSpeed(garment.velocities.data(), size_t(garment.clothVertexCount)));
        if (speeds.size() >= 10) {
            double tail = 0.0;
            for (size_t i = speeds.size() - 10; i < speeds.size(); ++i) tail += speeds[i] / 10.0;
            resting = tail < kRestSpeed;
        }
    }
    EXPECT_TRUE(resting) << speeds.size() << " ticks";

    // 1. Sewn: one particle per seam vertex pair, at one place, from the top.
    for (const SeamLinePair* seam : scene.seams) {
        const std::vector<uint32_t>& a = seam->firstLine.MeshVertexIndices;
        const std::vector<uint32_t>& b = seam->secondLine.MeshVertexIndices;
        EXPECT_TRUE(seam->sewn);
        for (size_t k = 0; k < a.size(); ++k) {
            const int i = garment.patterns.GetParticleIndex(PatternList::MakeKey(0, int(a[k])));
            ASSERT_GE(i, 0);
            EXPECT_EQ(garment.patterns.GetParticleIndex(PatternList::MakeKey(1, int(b[k]))), i) << k;
            EXPECT_EQ(patterns[0]->vertices[a[k]], patterns[1]->vertices[b[k]]) << k;
        }
    }
    // 3. On the body, not in it; 6. finite.
    const std::vector<Vector3> skinNow = SkinPositions(skin);
    const SkinShape now(skinNow, skinTriangles);
    for (int k = 0; k < 2; ++k) {
        const Pattern* p = patterns[k];
        for (uint32_t v = 0; v < p->Mesh3D::vertexCount; ++v) {
            ASSERT_TRUE(IsFinite(p->vertices[v])) << v;
            const SkinDistance d = now.To(p->vertices[v]);
            EXPECT_FALSE(d.inside) << k << " " << v;
            EXPECT_GE(d.distance, 0.25f * skinOffset) << k << " " << v;
        }
    }

    // 2. It fell from where it was placed and reached the skin: a share of
    // each pattern lies within a few collision distances of it.
    float lowest = FLT_MAX;
    for (int k = 0; k < 2; ++k) {
        const Pattern* p = patterns[k];
        const float near = kNearSkin * (skinOffset + 0.5f * p->GetSimulationThickness());
        uint32_t close = 0;
        for (uint32_t v = 0; v < p->Mesh3D::vertexCount; ++v) {
            lowest = std::min(lowest, p->vertices[v].y);
            close += now.To(p->vertices[v]).distance <= near;
        }
        EXPECT_GE(float(close), kCloseShare * float(p->Mesh3D::vertexCount)) << k;
    }
    EXPECT_GE(placedLowest - lowest, kFall);
    // The seams run down the torso's sides, a quarter turn from the front
    // pattern's middle, within the torso's heights and close to the skin.
    Vector3 frontMiddle;
    for (uint32_t v = 0; v < patterns[0]->Mesh3D::vertexCount; ++v)
        frontMiddle += patterns[0]->vertices[v];
    const float frontAngle = std::atan2(frontMiddle.z, frontMiddle.x);
    for (const SeamLinePair* seam : scene.seams) {
        float worstTurn = 0.0f, farthest = 0.0f;
        for (uint32_t v : seam->firstLine.MeshVertexIndices) {
            const Vector3& q = patterns[0]->vertices[v];
            float turn =
                std::fabs(std::remainder(std::atan2(q.z, q.x) - frontAngle, 2.0f * float(M_PI)));
            worstTurn = std::max(worstTurn, std::fabs(turn - 0.5f * float(M_PI)));
            farthest = std::max(farthest, now.To(q).distance);
            EXPECT_LE(std::fabs(q.y - scene.TorsoCentreHeight()), 0.5f * scene.TorsoHeight()) << v;
        }
        EXPECT_LE(worstTurn, kSeamTurn);
        EXPECT_LE(farthest, kSeamNearSkin);
    }

    // 4. Round the torso: the centroid inside the volume before the offset,
    // no angular gap over 30 degrees at mid-torso, the lower edge well down.
    Vector3 centroid;
    std::vector<float> angles;
    const float middle = scene.TorsoCentreHeight();
    for (int k = 0; k < 2; ++k)
        for (uint32_t v = 0; v < patterns[k]->Mesh3D::vertexCount; ++v) {
            const Vector3& q = patterns[k]->vertices[v];
            centroid += q / float(vertexCount);
            if (std::fabs(q.y - middle) <= scene.distance) angles.push_back(std::atan2(q.z, q.x));
        }
    EXPECT_LE(std::fabs(centroid.y - middle), 0.5f * scene.TorsoHeight());
    EXPECT_LE(centroid.x * centroid.x / (scene.skinRadiusX * scene.skinRadiusX) +
                  centroid.z * centroid.z / (scene.skinRadiusZ * scene.skinRadiusZ),
              1.0f);
    ASSERT_GE(angles.size(), 12u);
    std::sort(angles.begin(), angles.end());
    float gap = angles.front() + 2.0f * float(M_PI) - angles.back();
    for (size_t i = 1; i < angles.size(); ++i) gap = std::max(gap, angles[i] - angles[i - 1]);
    EXPECT_LE(gap, float(M_PI) / 6.0f);
    for (int k = 0; k < 2; ++k) {
        auto mean = [&](const std::vector<uint32_t>& edge) {
            double sum = 0.0;
            for (uint32_t v : edge) sum += patterns[k]->vertices[v].y;
            return sum / double(std::max<size_t>(edge.size(), 1));
        };
        EXPECT_LE(mean(scene.lowerEdge[k]), mean(scene.upperEdge[k]) - 0.5 * VstTest::BodyDrape::kPatternHeight)
            << k;
        // 5. Pins hold: exactly where the arrangement put them.
        for (uint32_t v : scene.pinned[k]) EXPECT_EQ(patterns[k]->vertices[v], scene.placed[k][v]) << k << " " << v;
    }
}

} // namespace
