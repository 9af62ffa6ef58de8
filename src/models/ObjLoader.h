// ObjLoader: a Wavefront OBJ model as read from a file: vertex positions,
// normals and texture coordinates, the materials of its MTL libraries and
// groups, each group with its material and its role for the cloth
// (simulation, binding marker or display geometry). The whole read happens
// in the constructor; lengths in millimetres after scale or unit guess.
// Owned by whoever loads it; GUI thread.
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

// One group of the model: the faces of one group or material block.
struct ObjMesh {
    enum Role : int { SimulationRole = 0, BindingRole = 1, DisplayRole = 2 };

    // Cuts every face of three or more corners into triangles (a quad from
    // its first corner, a larger face by ear clipping in its plane over
    // `positions`), dropping the triangles whose positions repeat; faces of
    // fewer corners go. False only for a mesh without any position index.
    bool Triangulate(const std::vector<Vector3>& positions);

    // The material name in force when the group began.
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
    ObjLoader() = default;
    // Reads the file. xSource .. zSource name the file component (0 x, 1 y,
    // 2 z) each output component takes; the negate flags then flip outputs.
    // With guessUnit the scale is not applied and the unit is guessed from
    // the model's size. readGroups reads the cloth roles from group names.
    // A refused file shows its message and leaves `success` false.
    ObjLoader(const QString& path, float scale, bool loadMaterials, bool guessUnit, int xSource,
              int ySource, int zSource, bool negateX, bool negateY, bool negateZ, bool readGroups);
    virtual ~ObjLoader() = default;
    ObjLoader(const ObjLoader&) = default;
    ObjLoader& operator=(const ObjLoader&) = default;

    // Role of a group by its name: " SIM_MESH" simulation, " SIM_BIND"
    // binding, anything else display.
    static int RoleFromGroupName(const QString& name);
    // The factor the unit guess applies for the largest extent of a model.
    static float GuessedUnitFactor(float extent);
    // Whether the axis mapping and the flips mirror the model.
    static bool Mirrors(int xSource, int ySource, int zSource, bool negateX, bool negateY,
                        bool negateZ);

    // Triangulates every mesh in order; false at the first that fails.
    bool FinishMeshes();

    // Faces of all groups, or of the simulation groups only.
    unsigned CountFaces(bool simulationOnly) const;

    MtlLoader mtlLoader;
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> texCoords;
    std::vector<ObjMesh> groups;
    bool success = false;
};

} // namespace Sartorine
