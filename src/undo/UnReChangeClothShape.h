// UnReChangeClothShape: the undo record pushed when a simulation starts. Keeps
// the garment's patterns and seam pairs as they were (not owned) and, per
// pattern, its 3D positions, vertex count, draped flag, placement matrix and
// arrangement point, per pair its sewn flag. Undo and redo are one swap of the
// kept values with the live ones, and stop the simulation. Owned by the undo
// stack. GUI thread only.
#pragma once

#include "core/Matrix4.h"
#include "editor/UnReFunction.h"
#include "pattern/pieces/Pattern.h"
#include "sewing/SeamLinePair.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace Sartorine {

class ClothController;

class UnReChangeClothShape : public UnReFunctionCloth {
public:
    const char* ClassName() const override { return "UnReChangeClothShape"; }
    UnReChangeClothShape(Editor2D* editor, const PatternList& patterns,
                         const SeamLinePairList& seamPairs);

    // Nothing beyond the sync flag when a pattern's vertex count changed
    // since the capture (its mesh was rebuilt).
    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override { RedoLikeUndo(editor); }
    int GetUpdateLevel() override { return 0; }
    int StampUpdateLevel() override { return 0; }

    // The per-pattern values, parallel to a pattern list.
    struct Shape {
        std::vector<std::vector<float>> positions; // three floats per vertex
        std::vector<int> vertexCounts;
        std::vector<uint8_t> drapedFlags;
        std::vector<Matrix4> placements;
        std::vector<Arrangement> arrangements;
    };
    static Shape Capture(const PatternList& patterns);
    // Whether every pattern still has the vertex count of the capture (its
    // mesh was not rebuilt since).
    static bool Fits(const PatternList& patterns, const Shape& shape);
    // The captured shape put back on the patterns of the garment, whose
    // simulation stops and is prepared anew by the next run.
    static void Apply(ClothController& cloth, const PatternList& patterns, const Shape& shape);

    PatternList patterns;
    SeamLinePairList seamPairs;
    Shape shape;
    std::vector<uint8_t> sewnFlags; // per pair
};

// A garment's patterns and their shape, taken before a change whose setters
// place the patterns again, so that its undo gives the shape back.
struct KeptGarmentShape {
    PatternList patterns;
    UnReChangeClothShape::Shape shape;

    static KeptGarmentShape Of(const PatternList& patterns);
    // The current garment's; none when that is not a cloth controller.
    static std::optional<KeptGarmentShape> OfCurrentGarment();
    // The shape put back on the current garment, when its patterns still
    // have the captured meshes.
    void Restore() const;
};

} // namespace Sartorine
