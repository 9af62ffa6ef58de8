// SimulationProperties: the document's cloth-simulation settings under a
// preset name: tick length, sub-step count, solver threads and the solver's
// property record. The document store holds the live instance and the preset
// list (by value); the .smp file holds one. GUI thread only.
#pragma once

#include "cloth/solver/DeforSartorProperties.h"
#include "core/SceneObject.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace Sartorine {

class SimulationProperties : public SceneObject {
public:
    // The .smp version this program writes, and the newest it reads.
    static constexpr int SmpVersion = 5;

    SimulationProperties();
    SimulationProperties(const SimulationProperties& other) = default;
    SimulationProperties& operator=(const SimulationProperties& other) = default;
    ~SimulationProperties() override = default;

    // Clamps the counts and the time step and moves the document's ground.
    void ApplyProperties() override;
    // Limited to 1..processor count; sets the OpenMP thread count and frees
    // the current cloth's per-thread collision buffers.
    unsigned SetThreadCount(unsigned n);
    // Unopenable paths are ignored.
    void WriteSmpFile(const QString& path) const;
    // A file without a readable header, or of a version newer than
    // SmpVersion, leaves the object unchanged; false then.
    bool ReadSmpFile(const QString& path);

    // Property page setters with their rules.
    void SetTimeStep(float value);
    void SetSubStepCount(uint32_t value);
    void SetCgIterationCount(int value);
    void SetSelfCollisionIterationCount(int value);
    void SetGravity(float y);
    void SetGroundCollision(bool value);
    void SetGroundHeight(float value);
    // "CG Finish Condition": 0 iteration count, 1 residual.
    void SetCgFinishCondition(int index) { solver.cgFinishCondition = index; }
    bool GetCgFinishCondition() const { return solver.cgFinishCondition != 0; }
    static QStringList GetCgFinishConditionNames();
    // The preset names in list order, for the preset choice.
    static QStringList GetPresetNames(const std::vector<SimulationProperties>& presets);

    QString presetName = QStringLiteral("Normal");
    float timeStep = 0.03333333f; // seconds
    uint32_t subStepCount = 1;
    int threadCount = 1;
    DeforSartorProperties solver;
};

// Copies the ground flag and height into the document and moves its ground
// triangle to (0, h, 0), (1, h, 0), (0, h, -1).
void PublishGround(bool collision, float height);

} // namespace Sartorine
