// CurvedPattern: a pattern piece whose meshes come from an imported model
// rather than from a 2D outline; it is never remeshed and its render shape has
// no back copy of the vertices. Button heads derive from it. GUI thread only.
#pragma once

#include "pattern/pieces/Pattern.h"

#include <cstdint>
#include <vector>

namespace Sartorine {

class ObjLoader;

class CurvedPattern : public Pattern {
public:
    // The empty piece the pattern-list reader makes; its record brings the
    // meshes.
    CurvedPattern();
    // The model's triangles as the piece, placed in front of the avatar; a
    // model the loader cannot finish, or whose faces do not make whole
    // triangles, leaves an empty piece (no 2D triangles).
    explicit CurvedPattern(ObjLoader& loader);
    ~CurvedPattern() override;

    // Only the element's flag and the particles count: the outline is not
    // the piece.
    bool IsSelected() override;
    void Deselect() override;
    bool IsEntirelySelected(bool) override { return IsSelected(); }

    // The model's mesh is never remeshed, laid out or textured from the
    // fabric, and carries no line lists, pins or decorations to rebind.
    bool BeginMeshBuild(PatternMeshBuild&, bool) override { return false; }
    void ResetLinesWithHoles(bool) override {}
    void ApplyArrangement(bool) override {}
    void RebindPinsToMesh(const Matrix3&) override {}
    void RebuildSeamsAndDecorations() override {}
    void UpdateLines3D() override {}
    void MapDecorationsToMesh() override {}
    void MapSeamStitchesToMesh(const std::vector<StitchShape2D*>&) override {}
    void UpdateRenderTextureCoordinates() override {}
    void ComputeFaceTextureCoordinates(int) override {}
    void MirrorMeshes(const Vector2&, const Vector2&) override {}
    void RemovePinsAtVertex(int, Line*&, PinList&, PinList&) override {}
    // The 2D window draws no unfolded triangles of a model.
    using Pattern::Draw;
    void Draw(int, bool, int, const Camera&) override {}
    void DrawPickedFace() override {}
    void DrawSelectedParticles() override {}

    // The model's own 3D triangles (over its shared vertices), then the
    // pattern record. The reader refuses counts the file cannot hold, corners
    // past the vertex count and a triangle count the 2D mesh does not match.
    bool Write(FILE* file) override;
    bool Read(FILE* file, unsigned version, const char* garmentPath, int firstIndex, int listFlag,
              std::vector<Fabric*>& fabrics, int fabricBaseIndex, int keepAllFabrics) override;

    // The piece keeps the folds the solver first saw as its rest shape: the
    // wing build lists the wings made inside it, and their first measured
    // angles are cached here until the next mesh change.
    bool keepShape = false;
    std::vector<int32_t> bendingWingIndices;
    std::vector<float> cachedRestAngles;
};

} // namespace Sartorine
