// ObjLoader: a Wavefront OBJ model as read from a file: vertex positions,
// normals and texture coordinates, the materials of its MTL libraries and
// groups, each group with its material and its role for the cloth
// (simulation, binding marker or display geometry). Owned by whoever loads
// it; GUI thread.
#pragma once

#include "core/Vector2.h"
#include "core/Vector3.h"
#include "models/MtlLoader.h"

#include <QString>

#include <vector>

namespace Sartorine {

// One face of a group, as the file lists it (corner count only here).
struct ObjFace {
    int cornerCount = 3;
};

// One group of the model.
struct ObjMesh {
    enum Role : int { SimulationRole = 0, BindingRole = 1, DisplayRole = 2 };

    QString name;
    // Position of the group's material in the loader's material list; -1
    // when none matched.
    int materialIndex = -1;
    int role = DisplayRole;
    // Position index per corner; the faces give the corners of each face in
    // order (three per triangle for triangle-only groups).
    std::vector<int> indices;
    std::vector<ObjFace> faces;
    // Per corner, parallel to `indices` when the file gives them; empty when not.
    std::vector<int> normalIndices;
    std::vector<int> texCoordIndices;
};

class ObjLoader {
public:
    // Role of a group by its name: " SIM_MESH" simulation, " SIM_BIND"
    // binding, anything else display.
    static int RoleFromGroupName(const QString& name);

    // Faces of all groups, or of the simulation groups only.
    unsigned CountFaces(bool simulationOnly) const;

    MtlLoader mtlLoader;
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> texCoords;
    std::vector<ObjMesh> groups;
};

} // namespace Sartorine
