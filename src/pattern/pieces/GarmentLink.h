// GarmentLink: the face of the simulated garment that the garment model may
// use: its patterns, the pushes of a pattern's values into its solver
// triangles, the bending wings of seams and inner lines, the moves of the 3D
// tools, the render meshes and, from its render face, the look-ups from a
// render mesh. The cloth controller implements it; every call works on a
// pattern or an operation, never on one element. CurrentGarment() answers the document's current
// garment through the lookup the document store installs when it is built
// (SetCurrentGarmentLookup), and null without a store or a garment. Tests may
// install their own. GUI thread only.
#pragma once

#include "graphics/ClothRenderLink.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace Sartorine {

struct Matrix4;
class DeforSartorSpring;
class MatMesh;
class Pattern;
class Pin;
class PatternList;
class PrintTexture;
struct Vector3;

class SeamLinePairList;

class GarmentLink : public ClothRenderLink {
public:
    // The values a pattern pushes into each of its solver triangles.
    enum class TriangleValue {
        Density,
        StretchWeft,
        StretchWarp,
        Shear,
        BendingWeft,
        BendingWarp,
        BucklingRatioWeft,
        BucklingRatioWarp,
        InternalDamping,
        Friction,
        BucklingStiffnessWeft,
        BucklingStiffnessWarp,
        ShrinkageWeft,
        ShrinkageWarp,
        Pressure,
        Thickness,
    };

    // The cloth mesh has positions and both maps of the pattern list are
    // filled.
    virtual bool HasSimulationData() const = 0;
    // The garment's patterns; the position of one in them, -1 for null or
    // absent.
    virtual const PatternList& Patterns() const = 0;
    virtual PatternList& Patterns() = 0;
    virtual int IndexOf(const Pattern* pattern) const = 0;
    // The garment's seam pairs.
    virtual SeamLinePairList& SeamPairs() = 0;

    // The pattern's solver triangles take the value; nothing without
    // simulation data or when the pattern has none.
    virtual void PushTriangleValue(const Pattern& pattern, TriangleValue value, float amount) = 0;
    virtual void SetTriangleLayers(const Pattern& pattern, int layer) = 0;
    // Each solver triangle of the pattern takes its material frame from its
    // 2D corners and the angle.
    virtual void SetGrainDirections(const Pattern& pattern, float angle) = 0;
    virtual void ResetPatternBendingRestAngles(const Pattern& pattern) = 0;
    // After a grain change: the bending blends from a fresh rest mesh.
    virtual void RefreshRestMesh() = 0;

    // The named bending wings take the value as their length factor
    // (strength) or rest angle; indices outside the wings are skipped.
    virtual void SetWingValues(const std::vector<int32_t>& indices, bool strength, float value) = 0;
    // The same for count wings from first; false when the range passes the
    // last wing (the wings before it are written).
    virtual bool SetWingRange(size_t first, size_t count, bool strength, float value) = 0;

    // The particles of the pattern at the index take its 3D vertices (and
    // lose their constraints); nothing for a negative index.
    virtual void SyncPatternVertices(int patternIndex) = 0;

    // The 3D tools' moves of the selection and the end of a drag.
    virtual void Translate(const Vector3& offset, bool particlesOnly) = 0;
    virtual void RotateAboutCenter(const Vector3& axis, float angle, const Vector3& centre,
                                   bool particlesOnly) = 0;
    virtual void SyncFromController() = 0;

    // The line properties (elastic, taping, ratio, strength) of every
    // simulated pattern go into the solver's springs again from a clean
    // state; once per edit, however many lines it changed.
    virtual void ReapplyLineProperties() = 0;
    // The solver's springs, which carry the lines' taping and elastic marks
    // (what a line's spring indices name); null for a garment without them.
    virtual std::vector<DeforSartorSpring>* LineSprings() { return nullptr; }
    // The flat patterns' render meshes split again along their folded inner
    // shapes.
    virtual void RefreshPatternRenderMeshes() = 0;

    // The render node exists and holds at least one shape; the render shapes
    // of every pattern follow their 3D vertices.
    virtual bool HasRenderShapes() const = 0;
    virtual void UpdateRenderMeshes() = 0;

    // Pins of the simulated cloth. A particle is (pattern index, vertex).
    using Particle = std::pair<int, uint32_t>;
    virtual void CreatePinsForSelection(const std::set<Particle>& particles) = 0;
    virtual void TogglePinsForSelection(const std::set<Particle>& particles) = 0;
    virtual void RemovePinsOfSelection(const std::set<Particle>& particles) = 0;
    // Every pin of the garment's patterns and their outline lines whose group
    // is the serial, own lists first.
    virtual void CollectPinsWithSerial(int serial, std::vector<Pin*>& out) = 0;
    virtual void CollectSelectedPins(std::vector<Pin*>& out) = 0;
    // Pin flags and the solver's fixed particles from the pin lists.
    virtual void UpdatePinConstraints() = 0;
    // The particle of the last pick, -1 and -1 for none.
    virtual std::pair<int, int> PickedParticle() const = 0;
    virtual void RememberPickedParticle(const std::pair<int, int>& particle) = 0;
    // Position in the pattern list after renumbering the patterns.
    virtual void UpdatePatternIndices() = 0;
    // Fresh seam join sets of every pattern (which vertices of sewn seams
    // coincide), the patterns renumbered: what a strip's frame reads to
    // lean off the garment's surface.
    virtual void RebuildSeamJoinSets() = 0;
    virtual void TranslateParticles(const Vector3& offset, std::set<Particle>& particles) = 0;
    virtual void RotateParticles(const Matrix4& rotation, const Vector3& centre,
                                 const std::set<Particle>& particles) = 0;
    // The simulation mesh is made again from the garment on the next step.
    virtual void ResetSimulationData() = 0;
    // Every pattern's active and frozen state applied again; with
    // structureChanged the collision state is prepared afresh.
    virtual void RefreshPatternStates(bool structureChanged) = 0;
    // The patterns' 3D positions (three floats per vertex) put back, pattern
    // by pattern, while their vertex counts still fit.
    virtual void RestorePatternPositions(const PatternList& list, const std::vector<int>& counts,
                                         const std::vector<std::vector<float>>& positionLists) = 0;
    virtual void SetSimulating(bool on) = 0;

protected:
    ~GarmentLink() = default;
};

// Installs the lookup CurrentGarment() asks; null makes it answer null.
void SetCurrentGarmentLookup(GarmentLink* (*lookup)());
GarmentLink* CurrentGarment();

} // namespace Sartorine
