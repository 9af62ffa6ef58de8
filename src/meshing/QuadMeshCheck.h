// The consistency check of a MeshQuad: faces, edges, the corners' incidence
// sets and the front heap's positions agree with one another. Read-only;
// for tests and for the remesher's own checks.
#pragma once

#include <string>

namespace Sartorine {

class MeshQuad;

// Empty when the mesh is consistent, else what is wrong first.
std::string CheckQuadMesh(const MeshQuad& mesh);

} // namespace Sartorine
