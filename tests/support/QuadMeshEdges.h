// The inner edges of a pattern's 2D mesh sorted into the sides of its faces
// and the diagonals its triangle list adds inside quads, for the suites that
// judge on screen whether a mesh is drawn as quads or as triangles.
#pragma once

#include "meshing/Mesh2D.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace VstTest {

struct MeshEdgeSplit {
    std::vector<std::pair<uint32_t, uint32_t>> sides;     // inner face sides
    std::vector<std::pair<uint32_t, uint32_t>> diagonals; // triangle edges inside quads
};

// Only inner edges (in two triangles): the outline is drawn over its own.
inline MeshEdgeSplit SplitInnerEdges(const Sartorine::Mesh2D& mesh)
{
    const auto key = [](uint32_t a, uint32_t b) { return std::make_pair(std::min(a, b), std::max(a, b)); };
    std::map<std::pair<uint32_t, uint32_t>, int> uses;
    for (uint32_t t = 0; t < mesh.triangleCount; ++t)
        for (int k = 0; k < 3; ++k)
            ++uses[key(mesh.triangles[3 * t + k], mesh.triangles[3 * t + (k + 1) % 3])];
    std::set<std::pair<uint32_t, uint32_t>> faceSides;
    for (size_t s = 0; s + 1 < mesh.quadSides.size(); s += 2)
        faceSides.insert(key(mesh.quadSides[s], mesh.quadSides[s + 1]));
    MeshEdgeSplit split;
    for (const auto& [edge, count] : uses) {
        if (count != 2) continue;
        if (mesh.quadCount == 0 || faceSides.count(edge)) split.sides.push_back(edge);
        else split.diagonals.push_back(edge);
    }
    return split;
}

// The number of faces of the quad list with four distinct corners.
inline uint32_t TrueQuads(const Sartorine::Mesh2D& mesh)
{
    uint32_t n = 0;
    for (uint32_t f = 0; f < mesh.quadCount; ++f) n += mesh.quads[4 * f + 3] != mesh.quads[4 * f + 2];
    return n;
}

} // namespace VstTest
