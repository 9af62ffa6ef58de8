// A square cloth dropped flat onto a sphere, built through the solver's own
// classes: the scene of the drape test and of the step benchmark, with the
// energy both watch. y is up;
// the sphere (radius 300 mm, 64 segments by 32 rings) is a skin collider at
// the origin and the cloth lies 500 mm above its top. No ground: at its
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
    // clears the three proximity and both self-collision switches.
    ClothDropScene(uint32_t verticesPerSide, float timeStep, bool selfCollision)
        : n(verticesPerSide), sheet(verticesPerSide - 1, verticesPerSide - 1,
                                    kSide / float(verticesPerSide - 1))
    {
        BuildDropSphere(sphere, kRadius, kSegments, kRings);
        // The grid's x-y plane becomes the horizontal x-z plane; its
        // counter-clockwise triangles then face up.
        for (Sartorine::Vector3& p : sheet.positions)
            p = Sartorine::Vector3(p.x - 0.5f * kSide, kHeight, 0.5f * kSide - p.y);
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

// Kinetic plus gravitational energy plus that of the stretched directions
// of every triangle (1/2 k A (L - L0)^2, whose gradient is the stretch
// force); compressed directions are buckled and soft, bending is left out.
inline double DrapeEnergy(const Sartorine::DeforSartor& c)
{
    double e = 0.0;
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
        const float weights[4][2] = {{fr[0], fr[1]},
                                     {fr[2], fr[3]},
                                     {fr[0] + fr[2], fr[1] + fr[3]},
                                     {fr[0] - fr[2], fr[1] - fr[3]}};
        for (int j = 0; j < 4; ++j) {
            const float a = weights[j][0], d = weights[j][1];
            const Sartorine::Vector3 u =
                c.positions[k[0]] * (-a - d) + c.positions[k[1]] * a + c.positions[k[2]] * d;
            const double stretch = double(u.Length()) - rest[j];
            if (stretch > 0.0) e += 0.5 * stiff[j] * tri.restArea * stretch * stretch;
        }
    }
    return e;
}

} // namespace VstTest
