// ObjLoader: a Wavefront OBJ model as read from a file: vertex positions and
// groups, each group with its role for the cloth (simulation, binding marker
// or display geometry). Owned by whoever loads it; GUI thread.
#pragma once

#include "core/Vector3.h"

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
    int role = DisplayRole;
    std::vector<int> indices; // three vertex indices per triangle
    std::vector<ObjFace> faces;
};

class ObjLoader {
public:
    // Role of a group by its name: " SIM_MESH" simulation, " SIM_BIND"
    // binding, anything else display.
    static int RoleFromGroupName(const QString& name);

    // Faces of all groups, or of the simulation groups only.
    unsigned CountFaces(bool simulationOnly) const;

    std::vector<Vector3> vertices;
    std::vector<ObjMesh> groups;
};

} // namespace Sartorine
