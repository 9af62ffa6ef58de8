// Mesh3D: the 3D triangle mesh part of a fabric shape, filled from an OBJ
// model for the shapes that come from one (curved patterns, button styles).
// Owns its vertex and index arrays; GUI thread only.
#pragma once

#include "core/Vector3.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Sartorine {

class ObjLoader;

class Mesh3D {
public:
    Mesh3D() = default;
    Mesh3D(const Mesh3D&) = delete;
    Mesh3D& operator=(const Mesh3D&) = delete;
    virtual ~Mesh3D();

    virtual uint32_t GetVertexCount() const { return vertexCount; }
    virtual const int32_t* GetTriangleIndices() const { return triangleIndices.get(); }
    virtual uint32_t GetTriangleCount() const { return triangleCount; }
    // True once an index array exists (also an empty one from a model).
    virtual bool HasTriangles() const { return triangleIndices != nullptr; }

    // New copies of the other mesh's arrays; what this mesh held is released.
    void CopyFrom(const Mesh3D& other);
    // Fills the mesh from a loaded model. With simulationOnly, only the
    // " SIM_MESH" groups and the vertices they use, renumbered in loader
    // order; the binding group, if any, sets the three reference points.
    // A model whose indices leave its vertex list, or whose simulation faces
    // disagree with its index lists, fails the internal check and leaves the
    // mesh empty.
    void BuildFromObj(const ObjLoader& loader, bool simulationOnly, Vector3& pointA,
                      Vector3& pointB, Vector3& pointC);

    // Whoever writes the positions or indices in place says so here, so that
    // what was built over them (the picking index) is built again.
    void MarkChanged() { ++revision; }

    std::unique_ptr<Vector3[]> vertices;
    uint32_t vertexCount = 0;
    std::unique_ptr<int32_t[]> triangleIndices;
    uint32_t triangleCount = 0;
    uint32_t revision = 0;
    // Carried through the curved-pattern record as stored.
    uint8_t flags = 1;
    std::vector<uint32_t> firstIndices;

private:
    void Clear();
};

} // namespace Sartorine
