// Pattern: a pattern piece of the garment (element kind 15), a fabric shape
// with its inner shapes (also its children in the scene tree), its own
// simulation settings and its link to the cloth controller that simulates it. Reference counted by the lists that
// hold it; PatternList: a list of patterns with the two maps that tie them to
// the simulation. GUI thread only.
#pragma once

#include "pattern/curves/DummyShape2D.h"
#include "pattern/curves/GrainLine.h"
#include "pattern/curves/VirtualSeamPoint.h"
#include "pattern/pieces/FabricShape2D.h"
#include "pattern/pieces/PatternDynamicsProperties.h"

#include <map>
#include <utility>

namespace Sartorine {

class Camera;
class ClothController;

class Pattern : public FabricShape2D, public PatternDynamicsProperties {
public:
    Pattern();

    void InitDefaults();
    PatternDynamicsProperties GetDynamicsProperties() const { return *this; }
    // Its render shape is driven by the simulation (then it has front, back
    // and side meshes).
    bool IsShapeSimulated();
    // The pattern named by the twin id, or null.
    SymmetricElement* GetTwin() override;

    // Steps of the 2D drawing. The grain line takes its length and centre
    // from the bounding box and turns with the pattern plus its grain angle;
    // a pattern without an outline has none to draw. `toolMode` is the
    // editor's tool mode.
    void DrawGrainLine(int toolMode);
    // A red tick across the outline at every attached parameter of every
    // outline line, 20 half-pixels each side.
    void DrawNotchMarks(const Camera& camera);

    Shape2DList innerShapes;
    // The current dummy shapes, and every dummy shape of the pattern (owning
    // once filled).
    DummyShape2DList dummyShapes;
    DummyShape2DList ownedDummyShapes;
    ClothController* clothController = nullptr;
    GrainLine grainLine;
    // Places of the outlines to sew into one point; the seam build drains it.
    SuperVector<VirtualSeamPointPair*> virtualSeamPointPairs{true};
};

class PatternList : public TransformerVector<Pattern*> {
public:
    explicit PatternList(bool owns = false) : TransformerVector<Pattern*>(owns) {}

    // (pattern index, vertex) to particle and (pattern index, triangle) to
    // solver triangle.
    std::map<std::pair<int, int>, int> vertexMap;
    std::map<std::pair<int, int>, int> triangleMap;
};

} // namespace Sartorine
