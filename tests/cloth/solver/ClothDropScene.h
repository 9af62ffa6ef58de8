// A square cloth dropped flat onto a sphere, built through the solver's own
// classes: the scene of the drape test and of the step benchmark, with the
// energy both watch. y is up;
// the sphere (radius 300 mm, 64 segments by 32 rings; or another collider of
// the same top) is a skin collider at the origin and the cloth lies 500 mm
// above its top. No ground: at its
// default height it would cut the sphere at its equator.
#pragma once

#include "cloth/solver/DeforSartor.h"
#include "cloth/solver/SkinMesh.h"

#include "SolverFixtures.h"

#include <cmath>
#include <memory>
#include <vector>

namespace VstTest {

// The scene's sphere (radius kRadius at the origin, kSegments by kRings), its
// triangles facing out; the cloth controller's scenes drape onto it too.
inline void BuildDropSphere(Sartorine::SkinMesh& sphere, float radius = 300.0f, int segments = 64,
                            int rings = 32)
{
    std::vector<Sartorine::Vector3> p;
    std::vector<uint32_t> t;
    p.emplace_back(0.0f, radius, 0.0f);
    for (int r = 1; r < rings; ++r) {
        const double phi = M_PI * r / rings;
        for (int s = 0; s < segments; ++s) {
            const double theta = 2.0 * M_PI * s / segments;
            p.emplace_back(float(radius * std::sin(phi) * std::cos(theta)),
                           float(radius * std::cos(phi)),
                           float(radius * std::sin(phi) * std::sin(theta)));
        }
    }
    p.emplace_back(0.0f, -radius, 0.0f);
    const uint32_t bottom = uint32_t(p.size() - 1);
    auto ring = [segments](int r, int s) { return uint32_t(1 + (r - 1) * segments + (s % segments)); };
    // Wound so that (b - a) x (c - a) points out of the sphere.
    for (int s = 0; s < segments; ++s) t.insert(t.end(), {0u, ring(1, s + 1), ring(1, s)});
    for (int r = 1; r < rings - 1; ++r)
        for (int s = 0; s < segments; ++s) {
            const uint32_t a = ring(r, s), b = ring(r, s + 1), c = ring(r + 1, s + 1),
                           d = ring(r + 1, s);
            t.insert(t.end(), {a, b, c, a, c, d});
        }
    for (int s = 0; s < segments; ++s)
        t.insert(t.end(), {ring(rings - 1, s), ring(rings - 1, s + 1), bottom});
    sphere.Initialize(uint32_t(p.size()), p.data(), uint32_t(t.size() / 3), t.data());
}

// A box of the given half sides centred at the origin, two triangles a face
// facing out: large flat faces, 90-degree edges and corners.
inline void BuildDropBox(Sartorine::SkinMesh& box, float hx, float hy, float hz)
{
    std::vector<Sartorine::Vector3> p;
    for (int k = 0; k < 8; ++k)
        p.emplace_back(k & 1 ? hx : -hx, k & 2 ? hy : -hy, k & 4 ? hz : -hz);
    // Each face's corners counter-clockwise seen from outside.
    const uint32_t faces[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                  {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
    std::vector<uint32_t> t;
    for (const auto& f : faces) t.insert(t.end(), {f[0], f[1], f[2], f[0], f[2], f[3]});
    box.Initialize(uint32_t(p.size()), p.data(), uint32_t(t.size() / 3), t.data());
}

// The colliders the sheet drops on: the sphere, a box whose top is the
// sphere's top, and a low-polygon body (the same ball at 12 by 6).
enum class DropCollider { Sphere, Box, LowPolygonBody };

struct ClothDropScene {
    static constexpr float kRadius = 300.0f;  // mm
    static constexpr float kSide = 1000.0f;   // mm
    static constexpr float kHeight = 800.0f;  // the cloth's plane, 500 above the top
    static constexpr int kSegments = 64;
    static constexpr int kRings = 32;

    uint32_t n = 0; // vertices per side
    Sheet sheet;
    Sartorine::SkinMesh sphere;
    Sartorine::DeforSartor cloth;

    // n x n vertices; self-collision on sets the solver's defaults, off
    // clears the three proximity and both self-collision switches. The
    // cloth's plane is at height.
    ClothDropScene(uint32_t verticesPerSide, float timeStep, bool selfCollision,
                   DropCollider collider = DropCollider::Sphere, float height = kHeight)
        : n(verticesPerSide), sheet(verticesPerSide - 1, verticesPerSide - 1,
                                    kSide / float(verticesPerSide - 1))
    {
        if (collider == DropCollider::Box)
            BuildDropBox(sphere, kRadius, kRadius, kRadius);
        else if (collider == DropCollider::LowPolygonBody)
            BuildDropSphere(sphere, kRadius, 12, 6);
        else
            BuildDropSphere(sphere, kRadius, kSegments, kRings);
        // The grid's x-y plane becomes the horizontal x-z plane; its
        // counter-clockwise triangles then face up.
        for (Sartorine::Vector3& p : sheet.positions)
            p = Sartorine::Vector3(p.x - 0.5f * kSide, height, 0.5f * kSide - p.y);
        Sartorine::DeforSartor::SetupInput in = sheet.Input();
        in.properties.Init();
        in.properties.timeStep = timeStep;
        in.properties.groundCollision = false;
        if (!selfCollision) {
            in.properties.proximityVertexTriangle = false;
            in.properties.proximityEdgeEdge = false;
            in.properties.intersectionResolution = false;
            in.properties.selfCollisionTriangleVertex = false;
            in.properties.selfCollisionEdgeEdge = false;
        }
        in.colliders = {&sphere};
        cloth.Setup(in);
        PrepareCollision();
    }

    // As the cloth controller prepares a run: the structures of the cloth
    // and of every collider, then the contact state.
    void PrepareCollision()
    {
        cloth.RebuildCollisionStructures(true);
        for (Sartorine::Mesh* collider : cloth.colliders) collider->RebuildCollisionStructures(true);
        cloth.InitializeContactState();
    }

    uint32_t CentreVertex() const { return (n / 2) * n + n / 2; }
    uint32_t Corner(int k) const
    {
        const uint32_t c[4] = {0, n - 1, n * (n - 1), n * n - 1};
        return c[k];
    }
};

// Energy of the bending elements: the fold force integrated over the fold
// angle from its rest value, with the buckling step the assembly applies.
// The force weights are 2 S times the angle's gradient taken at rest, with S
// = -fw0 fw1 / (2 spareWeight); to first order in stretch this is the
// potential of the bending force.
inline double BendingEnergy(const Sartorine::DeforSartor& c)
{
    using Sartorine::Vector3;
    const double pi = 3.14159265358979;
    auto normal = [&c](int32_t t) {
        const uint32_t* k = &c.indices[3 * size_t(t)];
        Vector3 n = (c.positions[k[1]] - c.positions[k[0]]).Cross(c.positions[k[2]] - c.positions[k[0]]);
        const float L = n.Length();
        return L > 0.0f ? n / L : n;
    };
    double e = 0.0;
    for (uint32_t i = 0; i < c.bendingWingCount; ++i) {
        const Sartorine::BendingWing& w = c.bendingWings[i];
        if (w.spareWeight == 0.0f) continue;
        const Sartorine::DeforSartorTriangle& T0 = c.triangles[size_t(w.triangle0)];
        const Sartorine::DeforSartorTriangle& T1 = c.triangles[size_t(w.triangle1)];
        const double w03 = std::pow(double(T0.presenceWeight), 3);
        const double w13 = std::pow(double(T1.presenceWeight), 3);
        const double Z = w.weftBlend;
        const double kb = (Z * (w03 * T0.bendingWeft + w13 * T1.bendingWeft) +
                           (1.0 - Z) * (w13 * T1.bendingWarp + w03 * T0.bendingWarp)) *
                          w.lengthFactor * 0.5;
        const double ratio = Z * (T0.bucklingRatioWeft + T1.bucklingRatioWeft) / 2.0 +
                             (1.0 - Z) * (T0.bucklingRatioWarp + T1.bucklingRatioWarp) / 2.0;
        const double buckled = Z * (T0.bucklingStiffnessWeft + T1.bucklingStiffnessWeft) / 2.0 +
                               (1.0 - Z) * (T0.bucklingStiffnessWarp + T1.bucklingStiffnessWarp) / 2.0;
        const double S = -0.5 * double(w.forceWeights[0]) * w.forceWeights[1] / w.spareWeight;
        const Vector3 nA = normal(w.triangle0);
        Vector3 nB = normal(w.triangle1);
        if (w.flipSecondNormal) nB = -nB;
        double theta = std::acos(std::max(-1.0, std::min(1.0, double(nA.Dot(nB)))));
        if (nA.Cross(nB).Dot(c.positions[size_t(w.hinge1)] - c.positions[size_t(w.hinge0)]) < 0.0f)
            theta = -theta;
        const double rest = w.restAngle;
        const double from = 2.0 * std::asin(std::max(-1.0, std::min(1.0, rest)));
        // Midpoint rule; the buckling step is a jump the rule smooths over
        // one of its intervals.
        const int m = 32;
        double sum = 0.0;
        for (int k = 0; k < m; ++k) {
            const double d = std::sin((from + (theta - from) * (k + 0.5) / m) / 2.0) - rest;
            sum += d * (std::fabs(d) > 1.0 - ratio ? buckled : 1.0);
        }
        e += 2.0 * S * pi * kb * sum * (theta - from) / m;
    }
    return e;
}

// Kinetic plus gravitational energy plus the elastic energy of every
// triangle direction (1/2 k A (L - L0)^2, soft below the buckling knee as the
// assembly makes it) and of the bending elements.
inline double DrapeEnergy(const Sartorine::DeforSartor& c)
{
    double e = BendingEnergy(c);
    for (uint32_t v = 0; v < uint32_t(c.clothVertexCount); ++v)
        e += 0.5 * c.masses[v] * c.velocities[v].LengthSquared() -
             c.masses[v] * c.gravity.Dot(c.positions[v]);
    for (int32_t t = 0; t < c.clothTriangleCount; ++t) {
        const Sartorine::DeforSartorTriangle& tri = c.triangles[size_t(t)];
        const uint32_t* k = &c.indices[3 * size_t(t)];
        const float* fr = tri.materialFrame;
        const float w = float(tri.presenceWeight);
        const float stiff[4] = {w * tri.stretchWeft, w * tri.stretchWarp, w * tri.shear,
                                w * tri.shear};
        const float diagonal = std::hypot(tri.shrinkageWeft, tri.shrinkageWarp);
        const float rest[4] = {tri.shrinkageWeft, tri.shrinkageWarp, diagonal, diagonal};
        const float meanRatio = (tri.bucklingRatioWeft + tri.bucklingRatioWarp) / 2.0f;
        const float ratios[4] = {tri.bucklingRatioWeft, tri.bucklingRatioWarp, meanRatio, meanRatio};
        const float weights[4][2] = {{fr[0], fr[1]},
                                     {fr[2], fr[3]},
                                     {fr[0] + fr[2], fr[1] + fr[3]},
                                     {fr[0] - fr[2], fr[1] - fr[3]}};
        const double A = tri.restArea;
        if (A < 1e-6) continue;
        for (int j = 0; j < 4; ++j) {
            const float a = weights[j][0], d = weights[j][1];
            const Sartorine::Vector3 u =
                c.positions[k[0]] * (-a - d) + c.positions[k[1]] * a + c.positions[k[2]] * d;
            const double L = u.Length(), L0 = rest[j], knee = L0 * ratios[j];
            if (L >= knee) {
                e += 0.5 * stiff[j] * A * (L - L0) * (L - L0);
                continue;
            }
            e += 0.5 * stiff[j] * A * (knee - L0) * (knee - L0);
            const int m = 16;
            for (int i = 0; i < m; ++i) {
                const double l = L + (knee - L) * (i + 0.5) / m, q = l / L0;
                const double soft = std::sqrt(std::max(0.0, 1.0 - q * q)) * w * w * w * tri.bendingWeft / A;
                e += soft * A * (L0 - l) * (knee - L) / m;
            }
        }
    }
    return e;
}

} // namespace VstTest
