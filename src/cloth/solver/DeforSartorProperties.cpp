/*
 * Resets the solver settings to their defaults and carries them to and from one line of text.
 * Writer and reader share nothing but the order of the values, so a change to one has to be
 * matched in the other. Newer versions only append values or add a flag, and the reader picks its
 * formats by the version its caller passes in. Wind stays outside both the reset and the text.
 */
#include "cloth/solver/DeforSartorProperties.h"

#include "core/CNumericLocale.h"
#include "core/RecordStream.h"

namespace Sartorine {

void DeforSartorProperties::Init()
{
    // The assignment below overwrites the whole record, wind included, so the wind is set aside
    // first.
    const WindProperties kept = wind;
    *this = DeforSartorProperties();
    wind = kept;
}

void DeforSartorProperties::WriteText(FILE* file) const
{
    // '.' decimals whatever the user's locale: the files move between machines.
    CNumericLocale numbers;
    // %f keeps six decimals, so a round trip rounds: the default time step 0.033333335 is written
    // as 0.033333.
    std::fprintf(file,
                 "%f %f %f %f %f %f %f %f %f %f %d %d %d %f %d %d %d %d %d %d %d %d %d %d %f %f\n",
                 timeStep, lineValue2, airDamping, lineValue4, lineValue5, lineValue6,
                 lineValue7, gravity.x, gravity.y, gravity.z, cgIterationCount,
                 collisionPassCount, cgFinishCondition, cgResidual,
                 int(proximityVertexTriangle), int(proximityEdgeEdge), int(intersectionResolution),
                 int(intersectionRecheck), int(selfCollisionTriangleVertex), int(selfCollisionEdgeEdge),
                 int(avatarCollisionTriangleVertex), int(avatarCollisionVertexTriangle),
                 int(layerBasedCollision), int(groundCollision), groundHeight, avoidanceStiffness);
}

bool DeforSartorProperties::ReadText(FILE* file, int version)
{
    // Under a comma locale, %f would stop at the point in "0.5" and every later value would fail
    // to parse.
    CNumericLocale numbers;
    // Read into copies of the current values: fscanf stops at the first value
    // it cannot parse and leaves the rest as they were.
    float v[10] = {timeStep, lineValue2, airDamping, lineValue4, lineValue5,
                   lineValue6, lineValue7, gravity.x, gravity.y, gravity.z};
    int counts[3] = {cgIterationCount, collisionPassCount, cgFinishCondition};
    float residual = cgResidual;
    // Ints because %d cannot store into a bool; the order is that of WriteText.
    int flags[9] = {proximityVertexTriangle,       proximityEdgeEdge,
                    intersectionResolution,        intersectionRecheck,
                    selfCollisionTriangleVertex,   selfCollisionEdgeEdge,
                    avatarCollisionTriangleVertex, avatarCollisionVertexTriangle,
                    layerBasedCollision};
    if (version <= 1) {
        // Files of version 1 lack the avatar vertex-triangle flag.
        flags[7] = 0;
        // 22 values: flags[7] is skipped, so the last number on the line goes to flags[8].
        std::fscanf(file, "%f %f %f %f %f %f %f %f %f %f %d %d %d %f %d %d %d %d %d %d %d %d",
                    &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9],
                    &counts[0], &counts[1], &counts[2], &residual, &flags[0], &flags[1],
                    &flags[2], &flags[3], &flags[4], &flags[5], &flags[6], &flags[8]);
    } else {
        std::fscanf(file, "%f %f %f %f %f %f %f %f %f %f %d %d %d %f %d %d %d %d %d %d %d %d %d",
                    &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9],
                    &counts[0], &counts[1], &counts[2], &residual, &flags[0], &flags[1],
                    &flags[2], &flags[3], &flags[4], &flags[5], &flags[6], &flags[7],
                    &flags[8]);
    }
    int ground = groundCollision;
    float height = groundHeight;
    float avoidance = avoidanceStiffness;
    // Up to version 2 the ground is set to on at height 0, whatever the record held; avoidance
    // keeps its current value up to version 3.
    if (version <= 2) {
        std::fscanf(file, "\n");
        ground = 1;
        height = 0.0f;
    } else if (version == 3) {
        std::fscanf(file, " %d %f\n", &ground, &height);
    } else {
        std::fscanf(file, " %d %f %f\n", &ground, &height, &avoidance);
    }
    // %f also accepts the words "nan" and "inf", so a successful parse is not enough. Nothing has
    // been stored yet, though the file position has already moved.
    if (!AllFinite(v, 10) || !AllFinite({residual, height, avoidance})) return false;

    timeStep = v[0];
    lineValue2 = v[1];
    airDamping = v[2];
    lineValue4 = v[3];
    lineValue5 = v[4];
    lineValue6 = v[5];
    lineValue7 = v[6];
    gravity = Vector3(v[7], v[8], v[9]);
    cgIterationCount = counts[0];
    collisionPassCount = counts[1];
    cgFinishCondition = counts[2];
    cgResidual = residual;
    // Any nonzero number counts as true: a 2 is written back as 1.
    proximityVertexTriangle = flags[0] != 0;
    proximityEdgeEdge = flags[1] != 0;
    intersectionResolution = flags[2] != 0;
    intersectionRecheck = flags[3] != 0;
    selfCollisionTriangleVertex = flags[4] != 0;
    selfCollisionEdgeEdge = flags[5] != 0;
    avatarCollisionTriangleVertex = flags[6] != 0;
    avatarCollisionVertexTriangle = flags[7] != 0;
    layerBasedCollision = flags[8] != 0;
    groundCollision = ground != 0;
    groundHeight = height;
    avoidanceStiffness = avoidance;
    return true;
}

} // namespace Sartorine
