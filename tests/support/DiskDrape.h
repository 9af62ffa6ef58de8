// The textile trade's drape test on the program's own classes: a circle of
// one fabric, drafted as a pattern and meshed by the mesher, laid flat and
// centred on a smaller disk (the top of a round pillar, a skin collider) and
// ticked as the 3D view ticks it. Its figures: the drape coefficient (the
// projected area beyond the disk over the specimen's area beyond it) and the
// number of folds (nodes) round the rim. Header only, on the library; the
// drape suites and the drape benchmark share it.
#pragma once

#include "support/DraftedGarment.h"
#include "support/TickingView.h"

#include "cloth/solver/SkinMesh.h"
#include "pattern/pieces/PatternPhysicalProperty.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace VstTest {

// A round pillar of radius r, its top at height top, 200 mm tall, its rim
// rounded to the edge radius (0: a sharp edge) in arc rings, its triangles
// facing out. With a plate thickness (at least twice the edge) the disk is
// a plate of that thickness, its lower rim rounded alike, on a stem of
// radius 30 mm, as a drape tester's disk stands: the folds can fall in
// under the rim instead of resting on a wall.
inline void BuildPillar(Sartorine::SkinMesh& pillar, float r, float top, float edge = 0.0f, int arcRings = 4,
                        float plate = 0.0f)
{
    using Sartorine::Vector3;
    constexpr int segments = 96, rings = 6, wall = 8, under = 3;
    constexpr float stem = 30.0f;
    const float bottom = top - 200.0f;
    // The profile from the top's centre out and down: the rings of the top
    // face, of the rounded rim, then of the wall down (and with a plate, of
    // its lower rim, its underside in to the stem and the stem down).
    std::vector<std::pair<float, float>> profile; // (radius, height)
    const float fillet = edge;
    const int arc = fillet > 0.0f ? std::max(1, arcRings) : 0;
    for (int k = 1; k <= rings; ++k) profile.emplace_back((r - fillet) * float(k) / rings, top);
    for (int k = 1; k <= arc; ++k) {
        const double a = 0.5 * M_PI * k / arc;
        profile.emplace_back(r - fillet + fillet * float(std::sin(a)), top - fillet + fillet * float(std::cos(a)));
    }
    if (plate <= 0.0f) {
        for (int k = 1; k <= wall; ++k) profile.emplace_back(r, top - fillet - (top - fillet - bottom) * float(k) / wall);
    } else {
        const float underside = top - std::max(plate, 2.0f * fillet);
        if (underside + fillet < top - fillet) profile.emplace_back(r, underside + fillet);
        for (int k = 1; k <= arc; ++k) {
            const double a = 0.5 * M_PI * k / arc;
            profile.emplace_back(r - fillet + fillet * float(std::cos(a)), underside + fillet - fillet * float(std::sin(a)));
        }
        if (arc == 0) profile.emplace_back(r, underside);
        for (int k = 1; k <= under; ++k) profile.emplace_back(r - fillet - (r - fillet - stem) * float(k) / under, underside);
        for (int k = 1; k <= wall; ++k) profile.emplace_back(stem, underside - (underside - bottom) * float(k) / wall);
    }
    std::vector<Vector3> p;
    std::vector<uint32_t> t;
    p.emplace_back(0.0f, top, 0.0f);
    for (const auto& [radius, y] : profile)
        for (int s = 0; s < segments; ++s) {
            const double a = 2.0 * M_PI * s / segments;
            p.emplace_back(float(radius * std::cos(a)), y, float(radius * std::sin(a)));
        }
    p.emplace_back(0.0f, bottom, 0.0f);
    const int count = int(profile.size());
    const uint32_t last = uint32_t(p.size() - 1);
    auto at = [](int ring, int s) { return uint32_t(1 + (ring - 1) * segments + (s % segments)); };
    // The rings run clockwise seen from above, so (centre, s + 1, s) faces up.
    for (int s = 0; s < segments; ++s) t.insert(t.end(), {0u, at(1, s + 1), at(1, s)});
    for (int k = 1; k < count; ++k)
        for (int s = 0; s < segments; ++s) {
            const uint32_t a = at(k, s), b = at(k, s + 1), c = at(k + 1, s + 1), d = at(k + 1, s);
            t.insert(t.end(), {a, b, c, a, c, d});
        }
    for (int s = 0; s < segments; ++s) t.insert(t.end(), {at(count, s), at(count, s + 1), last});
    pillar.Initialize(uint32_t(p.size()), p.data(), uint32_t(t.size() / 3), t.data());
}

// Area covered by the first triangles projected onto the horizontal plane,
// on a 0.5 mm raster of the square of half side h round the vertical axis.
inline double ProjectedArea(const Sartorine::DeforSartor& c, uint32_t triangleCount, float h)
{
    constexpr float cell = 0.5f;
    const int n = int(std::ceil(2.0f * h / cell));
    std::vector<uint8_t> covered(size_t(n) * size_t(n), 0);
    for (uint32_t t = 0; t < triangleCount; ++t) {
        const uint32_t* k = &c.indices[3 * size_t(t)];
        float x[3], z[3];
        for (int j = 0; j < 3; ++j) x[j] = (c.positions[k[j]].x + h) / cell, z[j] = (c.positions[k[j]].z + h) / cell;
        const int x0 = std::max(0, int(std::floor(std::min({x[0], x[1], x[2]}))));
        const int x1 = std::min(n - 1, int(std::ceil(std::max({x[0], x[1], x[2]}))));
        const int z0 = std::max(0, int(std::floor(std::min({z[0], z[1], z[2]}))));
        const int z1 = std::min(n - 1, int(std::ceil(std::max({z[0], z[1], z[2]}))));
        const float d = (x[1] - x[0]) * (z[2] - z[0]) - (x[2] - x[0]) * (z[1] - z[0]);
        if (std::fabs(d) < 1e-9f) continue;
        for (int i = x0; i <= x1; ++i)
            for (int j = z0; j <= z1; ++j) {
                const float px = float(i) + 0.5f, pz = float(j) + 0.5f;
                const float u = ((x[1] - px) * (z[2] - pz) - (x[2] - px) * (z[1] - pz)) / d;
                const float v = ((x[2] - px) * (z[0] - pz) - (x[0] - px) * (z[2] - pz)) / d;
                if (u >= 0.0f && v >= 0.0f && u + v <= 1.0f) covered[size_t(i) * size_t(n) + size_t(j)] = 1;
            }
    }
    long count = 0;
    for (uint8_t b : covered) count += b;
    return double(count) * cell * cell;
}

// Folds round the rim: the rim vertices' largest distance from the axis in
// each of 360 one-degree bins, smoothed over 15 degrees, and the maxima that
// stand at least prominence (mm) above the lows on either side.
inline int CountNodes(const Sartorine::Vector3* positions, const std::vector<uint32_t>& rim,
                      double prominence = 3.0)
{
    constexpr int bins = 360;
    std::vector<double> r(bins, 0.0);
    for (uint32_t v : rim) {
        const Sartorine::Vector3& q = positions[v];
        const double a = std::atan2(double(q.z), double(q.x));
        const int b = std::min(bins - 1, int((a + M_PI) / (2.0 * M_PI) * bins));
        r[size_t(b)] = std::max(r[size_t(b)], std::hypot(double(q.x), double(q.z)));
    }
    // Empty bins take the previous bin's radius.
    for (int k = 0; k < 2 * bins; ++k)
        if (r[size_t(k % bins)] == 0.0) r[size_t(k % bins)] = r[size_t((k + bins - 1) % bins)];
    std::vector<double> s(bins, 0.0);
    for (int k = 0; k < bins; ++k) {
        for (int j = -7; j <= 7; ++j) s[size_t(k)] += r[size_t((k + j + bins) % bins)];
        s[size_t(k)] /= 15.0;
    }
    // From the lowest bin round: a rise by the prominence followed by a fall
    // by it is one node.
    const int start = int(std::min_element(s.begin(), s.end()) - s.begin());
    int nodes = 0;
    double low = s[size_t(start)], high = low;
    bool rising = true;
    for (int k = 1; k <= bins; ++k) {
        const double v = s[size_t((start + k) % bins)];
        if (rising) {
            high = std::max(high, v);
            if (high - v >= prominence && high - low >= prominence) rising = false, low = v, ++nodes;
        } else {
            low = std::min(low, v);
            if (v - low >= prominence) rising = true, high = v;
        }
    }
    return nodes;
}

// The specimen (radius specimenRadius, particles distance apart) of the
// fabric, flat and centred 6 mm above the top of a pillar of radius
// diskRadius whose top is at height top; the store's garment, simulating.
// The disk's rim is rounded by 5 mm, as a real disk's edge is: over a sharp
// 90-degree edge the skin's offset surface mitres, and cloth bent over it
// chatters between the two faces and never rests.
// The same test from a slightly different start: the specimen laid turned
// about the vertical (its grain with it) or tilted about a level axis, or its
// circle drafted off the pattern's origin by a share of the particle
// distance, so the mesher lays other triangles over it.
struct DiskStart {
    float turnDegrees = 0.0f, tiltDegrees = 0.0f;
    float shiftX = 0.0f, shiftY = 0.0f; // of the distance
};

class DiskDrape {
public:
    DiskDrape(const Sartorine::PatternPhysicalProperty& fabric, float specimenRadius, float diskRadius,
              float distance, float top = 500.0f, float rimEdge = 5.0f, int rimRings = 4,
              const DiskStart& start = {}, float plate = 0.0f)
        : specimen(specimenRadius), disk(diskRadius), height(top)
    {
        using namespace Sartorine;
        doc.fabric->SetPhysicalProperty(fabric);
        // The circle with sides about one particle distance long.
        std::vector<Vector2> circle;
        const int sides = std::max(24, int(std::lround(2.0 * M_PI * specimen / distance)));
        const Vector2 shift(start.shiftX * distance, start.shiftY * distance);
        for (int k = 0; k < sides; ++k) {
            const double a = 2.0 * M_PI * k / sides;
            circle.push_back(Vector2(float(specimen * std::cos(a)), float(specimen * std::sin(a))) + shift);
        }
        pattern = doc.Add(circle, distance);
        if (!doc.Sync()) return;
        // The 2D y axis becomes -z, so the triangles face up.
        const double turn = double(start.turnDegrees) * M_PI / 180.0, tc = std::cos(turn), ts = std::sin(turn);
        const double tilt = double(start.tiltDegrees) * M_PI / 180.0, lc = std::cos(tilt), ls = std::sin(tilt);
        for (uint32_t v = 0; v < pattern->Mesh3D::vertexCount; ++v) {
            const Vector2 q = pattern->positions[v] - shift;
            const double x = tc * q.x - ts * q.y, z = -ts * q.x - tc * q.y;
            pattern->vertices[v] = Vector3(float(x), float(top + 6.0 - ls * z), float(lc * z));
        }
        for (Line* line : pattern->Lines)
            for (uint32_t v : line->meshVertices) rim.push_back(v);
        BuildPillar(pillar, disk, top, rimEdge, rimRings, plate);
        garment = doc.MakeGarment({&pillar});
        view = std::make_unique<ViewSteps>(*garment);
    }

    bool Ready() const { return garment && view; }
    void Tick() { view->Tick(); }
    double Coefficient() const
    {
        const double area = ProjectedArea(*garment, uint32_t(garment->clothTriangleCount), specimen + 20.0f);
        const double diskArea = M_PI * disk * disk, specimenArea = M_PI * specimen * specimen;
        return (area - diskArea) / (specimenArea - diskArea);
    }
    int Nodes(double prominence = 3.0) const { return CountNodes(pattern->vertices.get(), rim, prominence); }

    float specimen, disk, height;
    Sartorine::SkinMesh pillar; // outlives the garment, whose collider it is
    DraftedGarment doc;
    Sartorine::Pattern* pattern = nullptr;
    Sartorine::ClothController* garment = nullptr;
    std::vector<uint32_t> rim; // the specimen's outline vertices
    std::unique_ptr<ViewSteps> view;
};

} // namespace VstTest
