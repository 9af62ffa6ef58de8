// UnReSymmetricMerge: the whole-garment step of a symmetric merge, which
// also keeps the merged pattern's simulation mesh of the side not shown (the
// pair's joined mesh or the half's own), so that undo and redo give the
// pattern back its drape instead of meshing it anew. Without a pattern it is
// the plain whole-garment step. Update level 7. GUI thread only.
#pragma once

#include "core/Vector2.h"
#include "core/Vector3.h"
#include "editor/UnReChangePatternAndRelatedToPattern.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Sartorine {

class Pattern;

// The mesh arrays of a pattern that the merge replaces.
struct MergedMeshState {
    uint32_t vertexCount = 0;
    uint32_t triangleCount = 0;
    uint32_t quadCount = 0;
    std::vector<uint32_t> triangles;
    std::vector<uint32_t> quads;
    std::vector<Vector2> positions;
    std::vector<Vector2> textureCoordinates;
    std::unique_ptr<Vector3[]> positions3D;
    uint32_t count3D = 0;
};

class UnReSymmetricMerge : public UnReChangePatternAndRelatedToPattern {
public:
    // The whole-garment record's arguments, then the merged pattern with the
    // mesh it had before (null and empty when the merge kept the mesh).
    UnReSymmetricMerge(PatternEditor* editor, std::vector<UndoPatternAndShape> patternSnapshots,
                       std::vector<ShapeGeometrySnapshot> geometrySnapshots,
                       HierarchyDeposit* hierarchyBefore, HierarchyDeposit* hierarchyAfter,
                       std::vector<SelectionSnapshot> selectionBefore,
                       std::vector<SelectionSnapshot> selectionAfter, const ClothItems& itemsBefore,
                       const ClothItems& heldItems, const PatternList& detachedPatterns,
                       const FabricLibrary& fabricsBefore, const FabricLibrary& heldFabrics,
                       const SewingStylePropertyLibrary& sewingStylesBefore,
                       const SewingStylePropertyLibrary& heldSewingStyles,
                       std::vector<ParametricLineForUndo> seamLineEnds, const Shape2DList& ownedShapes,
                       const DummyShape2DList& ownedDummyShapes,
                       const PrintTextureList& ownedPrintTextures, SymmetricPairs linksMade,
                       SymmetricPairs linksRemoved, Pattern* pattern, MergedMeshState mesh);

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override;
    int StampUpdateLevel() override;
    void Dump(FILE* file) override { UnReFunction::Dump(file); }
    const char* ClassName() const override { return "UnReSymmetricMerge"; }
    // Exchanges the kept mesh with the pattern's; the same both ways.
    void ApplyState(Editor2D* editor, bool undo) override;

    Pattern* pattern = nullptr;
    MergedMeshState mesh;
};

} // namespace Sartorine
