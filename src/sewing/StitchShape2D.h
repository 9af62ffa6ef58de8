// StitchShape2D: one line of stitching on a flat pattern piece: a stretch of
// a shape's outline with its generated path, its cells and the flat mesh that
// carries the cells to the drawing, the render shape and the cloth. Owns its
// path points, edges and cells; draws the look of a StitchProperty it does
// not own. GUI thread only.
#pragma once

#include "core/Vector2.h"
#include "meshing/Mesh2D.h"
#include "pattern/seams/ParametricLine.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Sartorine {

class StitchProperty;
class Texture;
class Voxel;
struct MeshTriangleRecord;
struct StitchPathWork;

// One point of the stitch path, in the shape's local frame (in the world
// frame while the path is being built).
struct StitchPathPoint {
    float x = 0.0f;
    float y = 0.0f;
    bool crossing = false; // the offset path crosses or touches itself here
    uint32_t index = 0;    // place in its point list, fixed when appended
};

// One edge of the stitch path: two indices into the point list.
struct StitchPathEdge {
    // An index of -1 (all bits set) is an internal error; it becomes 0 so
    // that no walk along the path reads past the list.
    StitchPathEdge(uint32_t startIndex, uint32_t endIndex);

    StitchPathEdge() = default;

    uint32_t start = 0;
    uint32_t end = 0;
    Vector2 normal{0.0f, 0.0f}; // unit, toward the side the stitch lies on
    bool keep = true;           // false marks the edge for removal
};

// One textured cell laid along the path: corners in the shape's local
// frame, one texture coordinate per corner.
struct StitchCell {
    std::vector<Vector2> corners;
    std::vector<Vector2> texCoords;
    int32_t runEnd = 0; // 1 when a texture run ends with this cell
};

class StitchShape2D : public ParametricLine, public Mesh2D {
public:
    StitchShape2D();
    // The source's stretch on the shape: the lines at the source lines'
    // indices (the shape copies its lines before its stitches).
    StitchShape2D(StitchProperty* owner, Shape2D* shape, const StitchShape2D& source);
    StitchShape2D(const StitchShape2D&) = delete;
    StitchShape2D& operator=(const StitchShape2D&) = delete;
    ~StitchShape2D() override;

    // The render mesh of the render shape named by renderElementId; the
    // index is ignored.
    MatMesh* GetMatShape(int index = 0) override;
    virtual StitchProperty* GetStitchProperty();
    // Path and cells of the stretch; a plain stitch shape makes none.
    virtual void Regenerate() {}
    // Gives the texture to the render mesh or the look; the index is passed on.
    virtual void ApplyTexture(Texture* /*texture*/, int /*index*/) {}
    virtual void LayOutStitchTexture() {}
    // Pushes the mesh's texture coordinates to the render mesh, in the face
    // setting of the look and the cloth controller's display mode.
    virtual void UpdateRenderTextureCoordinates(bool face);
    // Texture coordinates of the mesh vertices from the cells' fan triangles.
    void UpdateTextureCoordinates() override;

    // Deletes the path and empties the cells; vertexCells and the mesh stay.
    void ClearPath();

    // The stretch in its pick-state colours and, for a picked shape unless
    // outlineOnly, the path with its ends.
    void DrawOutline(bool outlineOnly, bool display) const;
    // One textured quad per cell; the caller binds the texture.
    void DrawCells(bool textured) const;

    // Rebuilds the mesh by clipping the cells against the pattern's 2D
    // triangles and binds every vertex to its triangle. The records and the
    // grid are the pattern's, shared by all its stitch shapes and only read:
    // the triangles met are marked in `seen` (the caller's, one per thread,
    // or one of the call's own), so that shapes map at once. Without outline
    // shape, owning pattern or pattern triangles nothing changes.
    void MapToPatternMesh(const Vector2* patternPositions, uint32_t patternVertexCount,
                          uint32_t patternTriangleCount, const uint32_t* patternTriangles,
                          const std::vector<MeshTriangleRecord>& records, const Voxel& grid,
                          std::vector<uint8_t>* seen = nullptr);

    // Appends a point (its index set) and returns that index.
    uint32_t AppendPathPoint(float x, float y);

    // The stitch path of the stretch, in the shape's world frame: the
    // outline as edges, then its copy at `offset` toward the fabric with its
    // corners joined, short edges and self-crossing loops removed, blocked
    // ends trimmed and, with curved corners, corners rounded and gaps
    // bridged. The outline lists are working lists; the result goes to
    // pathPoints and pathEdges.
    void BuildOutlinePath(std::vector<StitchPathEdge>& edges, std::vector<StitchPathPoint>& points);
    void BuildOffsetPath(std::vector<StitchPathEdge>& edges, std::vector<StitchPathPoint>& points,
                         float offset);
    // True when the shape lies on the right of the outline path.
    bool FindInsideSide(const std::vector<StitchPathEdge>& edges,
                        const std::vector<StitchPathPoint>& points) const;
    // The first path point within 1e-5 of p, else a new one appended.
    uint32_t FindOrAddPathPoint(const Vector2& p);
    // The edge's normal: its unit perpendicular, on the side of d.
    void OrientEdgeNormal(StitchPathEdge& edge, Vector2 d) const;
    static Vector2 CornerApexPoint(const Vector2& m, const Vector2& a, const Vector2& b);
    // x (world) lies on the owning pattern and at least offset - 0.1 from
    // every line of the stretch.
    bool IsPointClearOfOutline(const Vector2& x);
    bool IsEdgeBlocked(const StitchPathEdge& edge);
    // Path points and cell corners back to the shape's local frame.
    void PathToLocal();
    // The cells' spare storage, so that rebuilding them allocates nothing.
    StitchCell& AppendCell(std::vector<StitchCell>& list);

    StitchProperty* ownerProperty = nullptr;
    std::vector<StitchPathEdge> pathEdges;   // in order of travel
    std::vector<StitchPathPoint> pathPoints; // the points the edges index
    std::vector<StitchCell> cells;
    std::vector<int32_t> vertexCells;
    uint32_t renderElementId = 0;

protected:
    Vector2 PathPoint(uint32_t i) const { return {pathPoints[i].x, pathPoints[i].y}; }
    StitchPathWork& Work();

    // The join, clean-up and rounding passes of BuildOffsetPath, in order.
    void JoinCorners(bool whole);
    void RemoveShortEdges(bool whole);
    void SplitAtSelfCrossings();
    // Keep flags toggled at every crossing point; blocked open ends dropped.
    void MarkKeptEdges(bool whole);
    void RoundCorners(bool whole, float thickness);
    void BridgeGaps(bool whole);
    void RemoveDroppedEdges();
    float ComputeEdgeBoxes(std::vector<Vector2>& mins, std::vector<Vector2>& maxs, float margin) const;
    void CollectStretchSegments();

private:
    // Working storage of the path builders, kept between rebuilds.
    std::unique_ptr<StitchPathWork> work_;
};

} // namespace Sartorine
