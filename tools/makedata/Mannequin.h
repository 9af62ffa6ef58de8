// Mannequin: the program's default avatar body, made from numbers alone: a
// low-polygon quad cage of a whole body (torso with legs split at the
// crotch and arms joined at the armpit, mitten hands, box feet, an
// ellipsoid head) whose rings are ellipses at landmark heights, subdivided
// twice by Catmull-Clark together with per-vertex joint weights, then
// scaled to its standing height with the soles at y = 0. Rest pose: arms
// out to the sides, every joint with an identity rotation. Metres, y up,
// facing +z. Deterministic: the same numbers on every run.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace Makedata {

struct Vec {
    double x = 0.0, y = 0.0, z = 0.0;
};

struct JointDef {
    std::string name;
    int parent = -1; // index in the joint list; the list is in depth-first order
    Vec position;    // rest position in the world
};

// The quad mesh with dense joint weights, as the subdivision carries it.
struct QuadMesh {
    std::vector<Vec> positions;
    std::vector<std::array<int, 4>> quads;
    std::vector<std::vector<double>> weights; // per vertex, one per joint
};

struct Mannequin {
    static constexpr double kHeight = 1.70;
    static constexpr int kMaxInfluences = 3;

    std::vector<JointDef> joints;
    QuadMesh cage;
    std::vector<Vec> positions, normals;
    std::vector<std::array<double, 2>> uvs;
    std::vector<int> triangles; // three per triangle, counter-clockwise seen from outside
    // Per vertex one to kMaxInfluences (joint, weight), the weights summing to 1.
    std::vector<std::vector<std::pair<int, double>>> influences;

    int JointIndex(const std::string& name) const;
};

// Throws std::runtime_error when the cage is not a closed, consistently
// oriented quad surface (a fault of the tables, never of the input).
Mannequin BuildMannequin();

// One level of Catmull-Clark on a closed quad mesh; the weights follow the
// positions' masks.
QuadMesh Subdivide(const QuadMesh& mesh);

} // namespace Makedata
