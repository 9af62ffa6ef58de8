// The solver's property line of the simulation property file, by version.
// A refused line leaves the record as it was; an accepted one holds only
// finite numbers.
#include "FuzzSupport.h"

#include "cloth/solver/DeforSartorProperties.h"

#include <cstring>

using namespace Sartorine;
using namespace VstFuzz;

namespace {

std::string State(const DeforSartorProperties& p)
{
    const float values[] = {p.timeStep,  p.lineValue2, p.airDamping, p.lineValue4,  p.lineValue5,
                            p.lineValue6, p.lineValue7, p.gravity.x,  p.gravity.y,   p.gravity.z,
                            p.cgResidual, p.groundHeight, p.avoidanceStiffness};
    std::string bytes(reinterpret_cast<const char*>(values), sizeof values);
    for (int v : {p.cgIterationCount, p.collisionPassCount, p.cgFinishCondition,
                  int(p.proximityVertexTriangle), int(p.groundCollision), int(p.layerBasedCollision)})
        bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
    return bytes;
}

} // namespace

void VstFuzz::WriteSeeds()
{
    char* buffer = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&buffer, &size);
    DeforSartorProperties().WriteText(out);
    std::fclose(out);
    const std::string line(buffer, size);
    std::free(buffer);
    for (unsigned version : {1u, 2u, 3u, 4u}) Seed("line-" + std::to_string(version), Versioned(version, line));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DeforSartorProperties properties;
    bool accepted = false;
    CheckVersionedRecord(
        data, size,
        [&](FILE* f, unsigned version) { return accepted = properties.ReadText(f, int(version)); },
        [&] { return State(properties); }, "a refused property line changed the record");
    if (accepted)
        RequireFinite({properties.timeStep, properties.gravity.y, properties.cgResidual,
                       properties.groundHeight, properties.avoidanceStiffness},
                      "an accepted property line holds a non-finite number");
    return 0;
}
