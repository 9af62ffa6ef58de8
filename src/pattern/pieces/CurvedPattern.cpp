#include "pattern/pieces/CurvedPattern.h"

namespace Sartorine {

CurvedPattern::CurvedPattern()
{
    // The model's own triangles are the mesh: the first build never meshes.
    firstMeshing = 0;
}

CurvedPattern::~CurvedPattern() = default;

} // namespace Sartorine
