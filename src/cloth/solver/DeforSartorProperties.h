// DeforSartorProperties: the cloth solver's property record, handed by value
// to every solver step with the wind of that step. Plain value; GUI thread.
#pragma once

#include "cloth/solver/WindProperties.h"
#include "core/Vector3.h"

#include <cstdio>

namespace Sartorine {

class DeforSartorProperties {
public:
    virtual ~DeforSartorProperties() = default;

    // The defaults of every field but the wind.
    void Init();
    // Every field, the wind included.
    void CopyFrom(const DeforSartorProperties& other) { *this = other; }

    // One text line of 26 values ended by a newline (wind left out).
    void WriteText(FILE* file) const;
    // The line of a file of the given version; values that cannot be parsed
    // keep what the record held. False, the record unchanged, when a value
    // is a NaN or an infinity.
    bool ReadText(FILE* file, int version);

    float timeStep = 0.033333335f; // seconds of one solver step
    float lineValue2 = 500000.0f;
    float airDamping = 1.0f;
    float lineValue4 = 0.0f;
    float lineValue5 = 500.0f;
    float lineValue6 = 0.0f;
    float lineValue7 = 300.0f;
    Vector3 gravity{0.0f, -9800.0f, 0.0f}; // mm/s^2
    int cgIterationCount = 50;
    int collisionPassCount = 1;
    int cgFinishCondition = 0; // 0 iteration count, 1 residual
    float cgResidual = 0.0001f;
    bool proximityVertexTriangle = true;
    bool proximityEdgeEdge = true;
    bool intersectionResolution = true;
    bool intersectionRecheck = false; // detect intersections again after the passes
    bool selfCollisionTriangleVertex = true;
    bool selfCollisionEdgeEdge = true;
    bool avatarCollisionTriangleVertex = true;
    bool avatarCollisionVertexTriangle = false;
    float avoidanceStiffness = 0.001f;
    bool layerBasedCollision = true;
    WindProperties wind;
    bool groundCollision = true;
    float groundHeight = 0.0f; // mm
};

} // namespace Sartorine
