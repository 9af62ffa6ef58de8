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
    void SetThreadCount(unsigned n);
    unsigned GetCpuCount() const { return static_cast<unsigned>(threadCount); }
    // False when the file cannot be written.
    bool WriteSmpFile(const QString& path) const;
    // A file without a readable header, or of a version newer than
    // SmpVersion, leaves the object unchanged; false then.
    bool ReadSmpFile(const QString& path);

    // Property page setters with their rules, and their getters.
    void SetTimeStep(float value);
    float GetTimeStep() const { return timeStep; }
    void SetSubStepCount(uint32_t value);
    uint32_t GetSubStepCount() const { return subStepCount; }
    void SetCgIterationCount(unsigned value);
    unsigned GetCgIterationCount() const { return static_cast<unsigned>(solver.cgIterationCount); }
    void SetSelfCollisionIterationCount(unsigned value);
    unsigned GetSelfCollisionIterationCount() const { return static_cast<unsigned>(solver.collisionPassCount); }
    void SetCgResidual(float value) { solver.cgResidual = value; }
    float GetCgResidual() const { return solver.cgResidual; }
    void SetAirDamping(float value) { solver.airDamping = value; }
    float GetAirDamping() const { return solver.airDamping; }
    // The vertical component; the horizontal ones become 0.
    void SetGravity(float y);
    float GetGravity() const { return solver.gravity.y; }
    void SetGroundCollision(bool value);
    bool GetGroundCollision() const { return solver.groundCollision; }
    void SetGroundHeight(float value);
    float GetGroundHeight() const { return solver.groundHeight; }
    void SetAvatarClothTriangleVertex(bool on) { solver.avatarCollisionTriangleVertex = on; }
    bool GetAvatarClothTriangleVertex() const { return solver.avatarCollisionTriangleVertex; }
    void SetAvatarClothVertexTriangle(bool on) { solver.avatarCollisionVertexTriangle = on; }
    bool GetAvatarClothVertexTriangle() const { return solver.avatarCollisionVertexTriangle; }
    void SetSelfCollisionTriangleVertex(bool on) { solver.selfCollisionTriangleVertex = on; }
    bool GetSelfCollisionTriangleVertex() const { return solver.selfCollisionTriangleVertex; }
    void SetSelfCollisionEdgeEdge(bool on) { solver.selfCollisionEdgeEdge = on; }
    bool GetSelfCollisionEdgeEdge() const { return solver.selfCollisionEdgeEdge; }
    void SetAvoidanceStiffness(float value) { solver.avoidanceStiffness = value; }
    float GetAvoidanceStiffness() const { return solver.avoidanceStiffness; }
    void SetProximityVertexTriangle(bool on) { solver.proximityVertexTriangle = on; }
    bool GetProximityVertexTriangle() const { return solver.proximityVertexTriangle; }
    void SetProximityEdgeEdge(bool on) { solver.proximityEdgeEdge = on; }
    bool GetProximityEdgeEdge() const { return solver.proximityEdgeEdge; }
    void SetIntersectionResolution(bool on) { solver.intersectionResolution = on; }
    bool GetIntersectionResolution() const { return solver.intersectionResolution; }
    void SetLayerBasedCollision(bool on) { solver.layerBasedCollision = on; }
    bool GetLayerBasedCollision() const { return solver.layerBasedCollision; }
    // "CG Finish Condition": 0 iteration count, 1 residual.
    void SetCgFinishCondition(int index) { solver.cgFinishCondition = index; }
    int GetCgFinishCondition() const { return solver.cgFinishCondition != 0 ? 1 : 0; }
    // The first of the document's presets of this preset name, -1 for none.
    int GetPresetIndex() const;
    // Applies the document's preset of that number to the document's
    // settings; an index outside the list does nothing.
    void SetPresetIndex(int index);
    // The preset names of the document's presets, for the preset row.
    static QStringList GetPresetNames();

    // What a preset or a file writes, kept and put back whole by undo.
    struct Values {
        QString name;
        QString presetName;
        float timeStep = 0.0f;
        uint32_t subStepCount = 1;
        int threadCount = 1;
        DeforSartorProperties solver;
    };
    Values GetValues() const;
    // Publishes the ground and the thread count as the setters do.
    void SetValues(const Values& values);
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
