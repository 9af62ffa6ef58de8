/*
 * Extends the whole-garment undo step with the simulation mesh of one merged pattern. The base
 * record does its exchange first, then the mesh arrays held here trade places with the pattern's,
 * and what is derived from them is rebuilt or invalidated. As it is a swap, the same routine runs
 * for undo and redo.
 */
#include "editor/UnReSymmetricMerge.h"

#include "pattern/pieces/Pattern.h"

#include <utility>

namespace Sartorine {

UnReSymmetricMerge::UnReSymmetricMerge(
    PatternEditor* editor, std::vector<UndoPatternAndShape> patternSnapshots_,
    std::vector<ShapeGeometrySnapshot> geometrySnapshots_, HierarchyDeposit* before, HierarchyDeposit* after,
    std::vector<SelectionSnapshot> selectionBefore_, std::vector<SelectionSnapshot> selectionAfter_,
    const ClothItems& itemsBefore, const ClothItems& held, const PatternList& detached,
    const FabricLibrary& fabricsBefore, const FabricLibrary& heldFabrics_,
    const SewingStylePropertyLibrary& sewingStylesBefore, const SewingStylePropertyLibrary& heldSewingStyles_,
    std::vector<ParametricLineForUndo> seamLineEnds_, const Shape2DList& ownedShapes_,
    const DummyShape2DList& ownedDummyShapes_, const PrintTextureList& ownedPrintTextures_,
    SymmetricPairs linksMade_, SymmetricPairs linksRemoved_, Pattern* pattern_, MergedMeshState mesh_)
    : UnReChangePatternAndRelatedToPattern(
          editor, std::move(patternSnapshots_), std::move(geometrySnapshots_), before, after,
          std::move(selectionBefore_), std::move(selectionAfter_), itemsBefore, held, detached, fabricsBefore,
          heldFabrics_, sewingStylesBefore, heldSewingStyles_, std::move(seamLineEnds_), ownedShapes_,
          ownedDummyShapes_, ownedPrintTextures_, std::move(linksMade_), std::move(linksRemoved_)),
      pattern(pattern_),
      mesh(std::move(mesh_))
{
}

void UnReSymmetricMerge::Undo(Editor2D* editor)
{
    UnReChangePatternAndRelatedToPattern::Undo(editor);
    ApplyState(editor, true);
}

void UnReSymmetricMerge::Redo(Editor2D* editor)
{
    UnReChangePatternAndRelatedToPattern::Redo(editor);
    ApplyState(editor, false);
}

// Stamps the merged pattern with 7 as a side effect and returns the higher of the base level and
// 7: a base level of 5 gives 7, one of 9 stays 9.
int UnReSymmetricMerge::StampUpdateLevel()
{
    const int level = UnReChangePatternAndRelatedToPattern::StampUpdateLevel();
    if (pattern) pattern->UpdateLevel = 7;
    return level > 7 ? level : 7;
}

void UnReSymmetricMerge::ApplyState(Editor2D*, bool)
{
    if (!pattern) return;
    Pattern& p = *pattern;
    // A swap needs both sides filled. A zero count or empty list leaves that part of the pattern
    // alone, and since a swap leaves both sides filled, the next call can take it back.
    if (mesh.vertexCount && p.Mesh2D::vertexCount) std::swap(mesh.vertexCount, p.Mesh2D::vertexCount);
    if (mesh.triangleCount && p.Mesh2D::triangleCount) std::swap(mesh.triangleCount, p.Mesh2D::triangleCount);
    if (mesh.quadCount && p.quadCount) std::swap(mesh.quadCount, p.quadCount);
    if (!mesh.triangles.empty() && !p.triangles.empty()) std::swap(mesh.triangles, p.triangles);
    if (p.quadCount && !mesh.quads.empty() && !p.quads.empty()) std::swap(mesh.quads, p.quads);
    if (!mesh.positions.empty() && !p.positions.empty()) {
        std::swap(mesh.positions, p.positions);
        // Per vertex like the positions, so they go with them.
        std::swap(mesh.textureCoordinates, p.textureCoordinates);
    }
    if (mesh.positions3D && !p.positions.empty()) {
        // The swap hands over ownership of the array without copying it; the count has to follow,
        // as it gives the array's length.
        std::swap(mesh.positions3D, p.Mesh3D::vertices);
        std::swap(mesh.count3D, p.Mesh3D::vertexCount);
    }
    // The quad sides and the ray index described the mesh that has just left, so they are dealt
    // with after all the swaps.
    if (p.quadCount) p.BuildQuadSides();
    p.InvalidateRayIndex();
    // The flags follow the mesh the step put back.
    p.ResetVertexFlags(true);
}

} // namespace Sartorine
