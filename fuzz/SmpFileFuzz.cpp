// Simulation-property files (.smp). A file without a readable header, or of
// a newer version, leaves the properties as they were.
#include "FuzzSupport.h"

#include "scene/SimulationProperties.h"

using namespace Sartorine;
using namespace VstFuzz;

namespace {
std::string State(const SimulationProperties& properties)
{
    const QString path = Folder() + "/state.smp";
    properties.WriteSmpFile(path);
    const std::string bytes = FileBytes(path);
    QFile::remove(path);
    return bytes;
}
} // namespace

void VstFuzz::WriteSeeds()
{
    SimulationProperties properties;
    properties.SetTimeStep(0.02f);
    properties.SetCgIterationCount(40);
    properties.SetGravity(-4000.0f);
    Seed("current", State(properties));
    // Older files: line ends between the parts; version 1 lacks a collision
    // flag, 2 the ground, 3 the avoidance stiffness.
    const std::string values = "0.020000 1.000000 0.100000 1.0 1.0 1.0 1.0 0 -4000 0 40 2 1 0.001 ";
    Seed("version-1", "Version: 1\n0.020000 4\n" + values + "1 1 1 0 1 1 1 0\n");
    Seed("version-2", "Version: 2\n0.020000 4\n" + values + "1 1 1 0 1 1 1 1 0\n");
    Seed("version-3", "Version: 3\n0.020000 4\n" + values + "1 1 1 0 1 1 1 1 0 1 -10.5\n");
    Seed("version-4", "Version: 4\n0.020000 4\n" + values + "1 1 1 0 1 1 1 1 0 1 -10.5 0.75\n");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = WriteInput("input.smp", data, size);
    SimulationProperties properties;
    const std::string before = State(properties);
    if (!properties.ReadSmpFile(path)) {
        Require(State(properties) == before, "a refused simulation file changed the properties");
    } else {
        const DeforSartorProperties& s = properties.solver;
        RequireFinite({properties.timeStep, s.timeStep, s.lineValue2, s.airDamping, s.lineValue4,
                       s.lineValue5, s.lineValue6, s.lineValue7, s.gravity.x, s.gravity.y,
                       s.gravity.z, s.cgResidual, s.groundHeight, s.avoidanceStiffness},
                      "an accepted simulation file holds a non-finite number");
    }
    EndInput();
    return 0;
}
