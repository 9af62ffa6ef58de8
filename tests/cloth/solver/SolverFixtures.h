// Small cloth meshes for the solver tests: a grid sheet with a wing at every
// interior edge, and two patterns joined by seams and tacks.
#pragma once

#include "cloth/solver/DeforSartor.h"

#include <map>
#include <utility>
#include <vector>

namespace VstTest {

// An (n + 1) x (m + 1) grid of spacing s (mm) in the x-y plane, flat rest
// shape equal to the positions, two counter-clockwise triangles per cell.
struct Sheet {
    std::vector<Sartorine::Vector3> positions;
    std::vector<Sartorine::Vector3> rest;
    std::vector<uint32_t> triangles;
    std::vector<float> grain;
    std::vector<int32_t> presence;
    std::vector<Sartorine::BendingWing> wings;
    uint32_t columns = 0;

    Sheet(uint32_t n, uint32_t m, float s)
    {
        columns = n + 1;
        for (uint32_t j = 0; j <= m; ++j)
            for (uint32_t i = 0; i <= n; ++i) {
                positions.emplace_back(float(i) * s, float(j) * s, 0.0f);
                rest.emplace_back(float(i) * s, float(j) * s, 1.0f);
            }
        for (uint32_t j = 0; j < m; ++j)
            for (uint32_t i = 0; i < n; ++i) {
                const uint32_t a = j * columns + i, b = a + 1, c = a + columns + 1, d = a + columns;
                triangles.insert(triangles.end(), {a, b, c, a, c, d});
            }
        grain.assign(rest.size(), 0.0f);
        presence.assign(triangles.size() / 3, 1);
        AddWings();
    }

    // A wing at every edge shared by two triangles, as the garment's wing
    // build makes it: hinge0 and hinge1 are the corners W + 1 and W of the
    // first triangle (its winding runs tip0, hinge1, hinge0).
    void AddWings()
    {
        std::map<std::pair<uint32_t, uint32_t>, std::pair<uint32_t, int>> firstSide;
        const uint32_t count = uint32_t(triangles.size() / 3);
        for (uint32_t t = 0; t < count; ++t)
            for (int k = 0; k < 3; ++k) {
                const uint32_t a = triangles[3 * t + k], b = triangles[3 * t + (k + 1) % 3];
                const auto key = std::make_pair(std::min(a, b), std::max(a, b));
                const auto found = firstSide.find(key);
                if (found == firstSide.end()) {
                    firstSide.emplace(key, std::make_pair(t, k));
                    continue;
                }
                const uint32_t t0 = found->second.first;
                const int w = found->second.second;
                Sartorine::BendingWing wing;
                wing.triangle0 = int32_t(t0);
                wing.triangle1 = int32_t(t);
                wing.hinge0 = int32_t(triangles[3 * t0 + (w + 1) % 3]);
                wing.hinge1 = int32_t(triangles[3 * t0 + w]);
                wing.tip0 = int32_t(triangles[3 * t0 + (w + 2) % 3]);
                wing.tip1 = int32_t(triangles[3 * t + (k + 2) % 3]);
                wings.push_back(wing);
            }
    }

    Sartorine::DeforSartor::SetupInput Input() const
    {
        Sartorine::DeforSartor::SetupInput in;
        in.clothVertexCount = in.vertexCount = uint32_t(positions.size());
        in.positions = positions.data();
        in.restVertexCount = uint32_t(rest.size());
        in.restPositions = rest.data();
        in.clothTriangleCount = in.triangleCount = uint32_t(triangles.size() / 3);
        in.triangles = triangles.data();
        in.restTriangles = triangles.data();
        in.restGrainAngles = grain.data();
        in.bendingWings = wings;
        in.presenceWeights = presence.data();
        return in;
    }
};

// Two lone 10 mm triangles (0 1 2 at the origin, 3 4 5 moved by offset
// along x) joined by seam springs between the given vertex pairs.
struct SeamedTriangles {
    std::vector<Sartorine::Vector3> positions = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}};
    std::vector<Sartorine::Vector3> rest;
    uint32_t triangles[6] = {0, 1, 2, 3, 4, 5};
    std::vector<float> grain = std::vector<float>(6, 0.0f);
    std::vector<uint32_t> pairs;
    std::vector<float> restLengths;

    SeamedTriangles(float offset, std::vector<uint32_t> seamPairs, std::vector<float> lengths)
        : pairs(std::move(seamPairs)), restLengths(std::move(lengths))
    {
        for (int k = 0; k < 3; ++k) positions.push_back(positions[size_t(k)] + Sartorine::Vector3(offset, 0, 0));
        for (const Sartorine::Vector3& p : positions) rest.emplace_back(p.x, p.y, 1.0f);
    }

    Sartorine::DeforSartor::SetupInput Input()
    {
        Sartorine::DeforSartor::SetupInput in;
        in.clothVertexCount = in.vertexCount = in.restVertexCount = 6;
        in.positions = positions.data();
        in.restPositions = rest.data();
        in.clothTriangleCount = in.triangleCount = 2;
        in.triangles = in.restTriangles = triangles;
        in.restGrainAngles = grain.data();
        in.seamSpringCount = uint32_t(restLengths.size());
        in.seamPairs = pairs.data();
        in.seamRestLengths = restLengths.data();
        return in;
    }
};

// Two patterns: a square (0..3, triangles 0 and 1, one wing over the
// diagonal) and a triangle (4..6); vertex 7 and triangle 3 are not cloth.
// A seam joins 1 and 4, a layered seam 2 and 6, a tack joins triangles 0 and 1.
struct TwoPatterns {
    std::vector<Sartorine::Vector3> positions = {{0, 0, 0},  {10, 0, 0},  {10, 10, 0}, {0, 10, 0},
                                      {20, 0, 0}, {30, 0, 0},  {20, 10, 0}, {30, 10, 0}};
    std::vector<Sartorine::Vector3> rest;
    std::vector<uint32_t> triangles = {0, 1, 2, 0, 2, 3, 4, 5, 6, 5, 7, 6};
    std::vector<float> grain = std::vector<float>(8, 0.0f);
    std::vector<int32_t> presence = {1, 1, 1};
    uint32_t seam[2] = {1, 4};
    float seamLength[1] = {10.0f};
    uint32_t layered[2] = {2, 6};
    float layeredLength[1] = {10.0f};

    TwoPatterns()
    {
        for (const Sartorine::Vector3& p : positions) rest.emplace_back(p.x, p.y, 1.0f);
    }

    Sartorine::DeforSartor::SetupInput Input(bool withTacks = true)
    {
        Sartorine::DeforSartor::SetupInput in;
        in.clothVertexCount = 7;
        in.vertexCount = 8;
        in.positions = positions.data();
        in.restVertexCount = 8;
        in.restPositions = rest.data();
        in.clothTriangleCount = 3;
        in.triangleCount = 4;
        in.triangles = triangles.data();
        in.restTriangles = triangles.data();
        in.restGrainAngles = grain.data();
        Sartorine::BendingWing wing;
        wing.triangle0 = 0;
        wing.triangle1 = 1;
        wing.hinge0 = 0; // corners W + 1 = 0 and W = 2 of triangle 0
        wing.hinge1 = 2;
        wing.tip0 = 1;
        wing.tip1 = 3;
        in.bendingWings = {wing};
        in.seamSpringCount = 1;
        in.seamPairs = seam;
        in.seamRestLengths = seamLength;
        in.layeredSeamCount = 1;
        in.layeredSeamPairs = layered;
        in.layeredSeamRestLengths = layeredLength;
        in.presenceWeights = presence.data();
        if (withTacks) {
            Sartorine::TackSpring tack;
            tack.first = {0, {1.0f / 3, 1.0f / 3, 1.0f / 3}};
            tack.second = {1, {1.0f / 3, 1.0f / 3, 1.0f / 3}};
            Sartorine::TackSpring reversed = tack;
            std::swap(reversed.first, reversed.second);
            in.tackSprings = {tack, reversed};
        }
        return in;
    }
};

} // namespace VstTest
