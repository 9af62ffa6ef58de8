#include "scene/SimulationProperties.h"

#include "core/CNumericLocale.h"
#include "core/GroundTriangle.h"
#include "core/Mesh.h"
#include "core/Utility.h"
#include "document/Library.h"
#include "graphics/ClothRenderLink.h"

#include <omp.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <locale.h>

namespace Sartorine {

namespace {

float ClampTimeStep(float t) { return std::max(t, 0.001f); }
uint32_t ClampSubSteps(uint32_t n) { return n == 0 ? 1u : std::min(n, 50u); }
int ClampCgIterations(long long n) { return n <= 0 ? 1 : int(std::min<long long>(n, INT_MAX)); }
int ClampSelfCollisionIterations(long long n) { return n <= 0 ? 1 : int(std::min<long long>(n, 5)); }

// Version 5 files separate their pieces with "|^^|", older ones by a newline.
void ReadSeparator(FILE* f, int version)
{
    if (version > 4)
        std::fscanf(f, "|^^|");
    else
        std::fscanf(f, "\n");
}

} // namespace

void PublishGround(bool collision, float height)
{
    GroundTriangle& ground = gLibrary.ground;
    ground.enabled = collision;
    ground.height = height;
    ground.SetVertexPosition(0, Vector3(0.0f, height, 0.0f));
    ground.SetVertexPosition(1, Vector3(1.0f, height, 0.0f));
    ground.SetVertexPosition(2, Vector3(0.0f, height, -1.0f));
}

SimulationProperties::SimulationProperties()
{
    name = QStringLiteral("Simulation Property");
    SetThreadCount(4);
}

void SimulationProperties::SetThreadCount(unsigned n)
{
    const unsigned processors = static_cast<unsigned>(std::max(omp_get_num_procs(), 1));
    if (n > processors) n = processors;
    if (n == 0) n = 1;
    threadCount = static_cast<int>(n);
    omp_set_num_threads(threadCount);
    // Per-thread collision buffers are sized by the thread count.
    if (ClothRenderLink* cloth = CurrentClothRender()) cloth->ReleaseThreadBuffers();
}

void SimulationProperties::ApplyProperties()
{
    timeStep = ClampTimeStep(timeStep);
    subStepCount = ClampSubSteps(subStepCount);
    solver.cgIterationCount = ClampCgIterations(solver.cgIterationCount);
    solver.collisionPassCount =
        ClampSelfCollisionIterations(solver.collisionPassCount);
    PublishGround(solver.groundCollision, solver.groundHeight);
}

void SimulationProperties::SetTimeStep(float value) { timeStep = ClampTimeStep(value); }
void SimulationProperties::SetSubStepCount(uint32_t value) { subStepCount = ClampSubSteps(value); }
void SimulationProperties::SetCgIterationCount(unsigned value)
{
    solver.cgIterationCount = ClampCgIterations(value);
}
void SimulationProperties::SetSelfCollisionIterationCount(unsigned value)
{
    solver.collisionPassCount = ClampSelfCollisionIterations(value);
}
void SimulationProperties::SetGravity(float y) { solver.gravity = Vector3(0.0f, y, 0.0f); }

QStringList SimulationProperties::GetCgFinishConditionNames()
{
    return {QStringLiteral("Iteration"), QStringLiteral("Residual")};
}

QStringList SimulationProperties::GetPresetNames() { return GetPresetNames(gLibrary.simulationPresets); }

int SimulationProperties::GetPresetIndex() const { return gLibrary.FindPresetIndexByName(presetName); }

void SimulationProperties::SetPresetIndex(int index)
{
    if (index < 0) return;
    gLibrary.ApplyQualityPreset(unsigned(index));
}

SimulationProperties::Values SimulationProperties::GetValues() const
{
    return {name, presetName, timeStep, subStepCount, threadCount, solver};
}

void SimulationProperties::SetValues(const Values& values)
{
    name = values.name;
    presetName = values.presetName;
    timeStep = values.timeStep;
    subStepCount = values.subStepCount;
    solver = values.solver;
    SetThreadCount(unsigned(std::max(values.threadCount, 1)));
    ApplyProperties();
}

QStringList SimulationProperties::GetPresetNames(const std::vector<SimulationProperties>& presets)
{
    QStringList names;
    names.reserve(static_cast<int>(presets.size()));
    for (const SimulationProperties& p : presets) names.append(p.presetName);
    return names;
}

void SimulationProperties::SetGroundCollision(bool value)
{
    solver.groundCollision = value;
    gLibrary.ground.enabled = value;
}

void SimulationProperties::SetGroundHeight(float value)
{
    solver.groundHeight = value;
    PublishGround(gLibrary.ground.enabled, value);
}

bool SimulationProperties::WriteSmpFile(const QString& path) const
{
    FILE* f = std::fopen(path.toLocal8Bit().constData(), "w");
    if (!f) return false;
    const CNumericLocale numbers;
    std::fprintf(f, "Version: %d|^^|", SmpVersion);
    std::fprintf(f, "%f %d|^^|", timeStep, static_cast<int>(subStepCount));
    solver.WriteText(f);
    const bool written = !std::ferror(f);
    return std::fclose(f) == 0 && written;
}

bool SimulationProperties::ReadSmpFile(const QString& path)
{
    FILE* f = std::fopen(path.toLocal8Bit().constData(), "r");
    if (!f) return false;
    const CNumericLocale numbers;
    int version = 0;
    // Without a readable header the version is unknown, and a newer file may
    // lay out its fields differently: both leave the settings alone.
    if (std::fscanf(f, "Version: %d", &version) != 1 || version > SmpVersion) {
        std::fclose(f);
        return false;
    }
    ReadSeparator(f, version);
    float t = timeStep;
    int n = static_cast<int>(subStepCount);
    std::fscanf(f, " %f %d", &t, &n);
    ReadSeparator(f, version);
    DeforSartorProperties read = solver;
    if (!std::isfinite(t) || !read.ReadText(f, version)) {
        std::fclose(f);
        return false;
    }
    timeStep = t;
    subStepCount = static_cast<uint32_t>(n);
    solver = read;
    const QString fileName = GetFileName(path);
    // A negative count keeps a short name whole.
    presetName = fileName.left(fileName.size() - 4);
    ApplyProperties();
    std::fclose(f);
    return true;
}

} // namespace Sartorine
