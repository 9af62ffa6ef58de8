/*
 * Hands Mesh one fixed triangle, its corners ordered so that the face normal points up.
 */
#include "core/GroundTriangle.h"

namespace Sartorine {

namespace {

const Vector3 kGroundCorners[3] = {{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}};
const uint32_t kGroundIndices[3] = {0, 1, 2};

} // namespace

GroundTriangle::GroundTriangle() : Mesh(3, kGroundCorners, 1, kGroundIndices) {}

} // namespace Sartorine
