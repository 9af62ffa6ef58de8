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
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = WriteInput("input.smp", data, size);
    SimulationProperties properties;
    const std::string before = State(properties);
    if (!properties.ReadSmpFile(path))
        Require(State(properties) == before, "a refused simulation file changed the properties");
    EndInput();
    return 0;
}
