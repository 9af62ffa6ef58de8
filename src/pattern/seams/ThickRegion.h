// ThickRegion: the flat band along a thick line for one decoration of its
// sewing style: one line of a stitch (kind 0), a stitch's puckering strip
// (1), the seam-allowance band (2) or the seam allowance's puckering strip
// (3). An element and a 2D mesh; owned by its line's region lists, never
// stored in files. Its source items belong to the line's sewing style and
// are not owned. GUI thread only.
#pragma once

#include "core/BlockPool.h"
#include "core/Element.h"
#include "core/Vector2.h"
#include "core/Vector3.h"
#include "meshing/Mesh2D.h"

#include <cstdint>
#include <vector>

namespace cwc {
class glShader;
}

namespace Sartorine {

class Line;
class MatMesh;
class MatShape;
struct MeshTriangleRecord;
class Pattern;
class PuckeringProperty;
class SeamAllowanceProperty;
class StitchProperty;
class Texture;
class ThickParametricLine;
class Voxel;

// One border point of a band, in world coordinates of the pattern window.
struct BandPoint {
    Vector2 Position;
    uint8_t Junction = 0; // set where the border meets or crosses itself
    uint32_t Index = 0;   // its place in the list that holds it

    // Made and dropped by the thousand on every rebuild of a dragged shape.
    static void* operator new(size_t size) { return BlockPool<sizeof(BandPoint)>::Take(size); }
    static void operator delete(void* p, size_t size) noexcept
    {
        BlockPool<sizeof(BandPoint)>::Give(p, size);
    }
};

// One border edge between two points of the same list.
struct BandEdge {
    // An index of 0xFFFFFFFF fails the internal check.
    BandEdge(uint32_t start, uint32_t end);
    BandEdge(uint32_t start, uint32_t end, const Vector2& normal);

    uint32_t StartIndex;
    uint32_t EndIndex;
    Vector2 Normal; // unit
    uint8_t Keep = 1;

    static void* operator new(size_t size) { return BlockPool<sizeof(BandEdge)>::Take(size); }
    static void operator delete(void* p, size_t size) noexcept
    {
        BlockPool<sizeof(BandEdge)>::Give(p, size);
    }
};

// One convex piece of a band: a main quadrilateral (kind 0) or a corner
// wedge or trim triangle (kinds 1 to 4), which repeats a corner. Corners are
// in the owner shape's own coordinates once the pieces are built.
struct BandPiece {
    Vector2 Points[4];
    Vector2 TexCoords[4]; // u along the band, v across it
    int32_t Kind = 0;
};

class ThickRegion : public Element, public Mesh2D {
public:
    enum SourceKinds : int32_t {
        StitchLine = 0,
        StitchPuckering = 1,
        SeamAllowanceBand = 2,
        SeamAllowancePuckering = 3,
    };

    // Seam-allowance band or its puckering strip (kind 2 or 3).
    ThickRegion(ThickParametricLine* owner, SeamAllowanceProperty* allowance, int32_t kind,
                bool buildNow);
    ThickRegion(ThickParametricLine* owner, PuckeringProperty* puckering, bool buildNow);
    // One line of a stitch; the line must lie on a shape.
    ThickRegion(ThickParametricLine* owner, StitchProperty* stitch, int32_t repetition,
                bool buildNow);
    ThickRegion(const ThickRegion&) = delete;
    ThickRegion& operator=(const ThickRegion&) = delete;
    ~ThickRegion() override;

    void InitDefaults();
    // Mesh, per-vertex arrays, border and pieces emptied; the own texture
    // released (the library deletes it when nobody else holds it).
    void Clear();
    // Takes one reference on the texture, dropping the one held before.
    void SetTexture(Texture* texture);

    // The first point of the list closer than 1e-5 to the position, or a new
    // one appended.
    static BandPoint* FindOrAddPoint(const Vector2& position, std::vector<BandPoint*>& points);
    // The same answer through a hash of 1e-3 cells kept beside the list: no
    // scan of the whole list. The owner resets it whenever it empties the
    // list (a list refilled to the same length with its blocks reused would
    // otherwise look unchanged).
    struct PointHash {
        BandPoint* FindOrAdd(const Vector2& position, std::vector<BandPoint*>& points);
        void Reset() { list_ = nullptr; }

    private:
        void Rebuild(const std::vector<BandPoint*>& points);
        void Insert(const BandPoint* point);
        uint32_t Bucket(int64_t cx, int64_t cy) const;
        std::vector<int32_t> head_, next_;
        size_t filed_ = 0;
        const std::vector<BandPoint*>* list_ = nullptr;
    };
    BandPoint* FindOrAddBorderPoint(const Vector2& position) { return borderHash_.FindOrAdd(position, Points); }
    // The owner stretch covers its whole closed outline.
    bool IsClosed() const;

    // The first steps of the rebuild: the owner stretch sampled, offset to
    // the band's border distance and joined into one chain in Edges over
    // Points (world coordinates). Empties the border first.
    void BuildBorder();
    // The steps of BuildBorder, on the rebuild's working lists of samples.
    void SampleOwnerLine(std::vector<BandEdge*>& edges, std::vector<BandPoint*>& points);
    void OrientSampleNormals(std::vector<BandEdge*>& edges, std::vector<BandPoint*>& points);
    void RemoveFoldingSamples(std::vector<BandEdge*>& edges, std::vector<BandPoint*>& points);
    void OffsetSamples(std::vector<BandEdge*>& edges, std::vector<BandPoint*>& points);
    void JoinBorderEdges();
    void MergeShortEdges();
    // The edge's unit perpendicular on the reference's side.
    void SetEdgeNormal(BandEdge* edge, Vector2 reference) const;
    // Clipping and shaping the border: a border point stays when it lies on
    // the fabric and clear of the stretch; an edge goes when none of its 21
    // test points stays.
    bool IsValidBorderPoint(const Vector2& position) const;
    bool IsEdgeInvalid(const BandEdge* edge) const;
    // Keeps the border's stretches on the fabric (parity toggled at every
    // junction), trims the ends of an open border; says which ends it trimmed.
    void DropInvalidEdges(bool& startTrimmed, bool& endTrimmed);
    // Arcs of eight edges at the sharp corners of a curved-corner stitch line.
    void RoundCorners();
    // Ends at a corner of the outline cut along the neighbouring line.
    void FitEndsToOutline(bool startTrimmed, bool endTrimmed);
    void ReverseBorder();
    // Where the border meets or crosses itself its edges are split and the
    // meeting points marked as junctions.
    void SplitEdgesAtCrossings();
    // Replaces the edge at `position` by a chain through the points, nearest
    // its start first; `position` moves to the last edge of the chain.
    void SplitEdgeAtPoints(const std::vector<Vector2>& points, size_t& position);
    // Each edge's box grown by the margin; answers the mean box diagonal.
    float CollectEdgeBoxes(std::vector<Vector2>& mins, std::vector<Vector2>& maxs,
                           float margin) const;
    // Every kept edge makes its main quadrilateral and, at mitred corners, a
    // wedge or trim triangle; the pieces end in the shape's coordinates.
    void BuildPieces();
    void PiecesToShapeCoordinates();
    // u along the band in texture repeats, v from the border side inwards.
    void ComputePieceTexCoords();
    bool IsExtendStart() const;
    bool IsExtendEnd() const;
    // The whole pipeline: border from the stretch, its clean-up, the pieces
    // and their texture coordinates. The mesh is left alone.
    void Rebuild();
    // The border's distance from the stretch.
    float BorderDistance() const { return GetOffset() + 0.5f * GetWidth(); }

    // The band meshed onto the pattern's 2D triangles (the records and their
    // grid): rebuilt, each piece cut against the triangles it overlaps and
    // fanned, every vertex bound to its triangle. Kind 0 puts its texture
    // coordinates into the mesh, the others into DrawTexCoords.
    void MapToPatternMesh(std::vector<MeshTriangleRecord>& records, const Voxel& grid);
    // The same in two steps: the rebuild, which reads the line and its
    // shape (the host pattern, or null when the band lies on none), then
    // the cut, which touches only this band and reads the records and grid
    // (seen: a scratch flag per record, all clear, cleared again), so that
    // bands of one pattern may be cut at once on several threads. False
    // when the cut's vertex lists disagree.
    Pattern* BeginMapping();
    bool MapPieces(const Pattern& host, const std::vector<MeshTriangleRecord>& records, const Voxel& grid,
                   std::vector<uint8_t>& seen);
    // The cut of MapPieces in shares, so that the runs of one long band
    // spread over threads too: the vertices of a run of pieces with their
    // bindings and pieces, in piece order.
    struct PieceCut {
        std::vector<Vector2> positions;
        std::vector<MeshBinding> bindings;
        std::vector<uint32_t> pieces;
        std::vector<uint32_t> candidates; // scratch
    };
    // The pieces of a run, as long as a thread's share of a pattern's cut.
    static constexpr size_t PiecesPerCut = 16;
    // Pieces [first, last) cut and appended to `cut`; reads only the
    // pieces, the records and the grid (seen as for MapPieces).
    void CutPieces(const Pattern& host, const std::vector<MeshTriangleRecord>& records, const Voxel& grid,
                   std::vector<uint8_t>& seen, size_t first, size_t last, PieceCut& cut) const;
    // The runs' cuts, in piece order, made the band's mesh with its texture
    // coordinates (the runs are emptied); the result of MapPieces.
    bool FinishMapping(PieceCut* cuts, size_t count);
    void ComputeDrawTexCoords();
    virtual void UpdateMeshTexCoords();
    // Positions and normals blended from the simulated pattern through the
    // stored bindings; with twoSided, and buffers prepared, the back copy
    // with reversed winding as well.
    void UpdateSimulatedGeometry(bool twoSided);
    // Kind 0: its own render element; the other kinds: the pattern's.
    MatShape* GetMatShapeElement() const;
    MatMesh* GetMatShape(int index = 0) override;
    // Kind 0 hands the 2n values to its render shape; the other kinds make
    // room for the back copy of their mesh (twice the vertices).
    void PrepareTwoSidedBuffers(const float* values, uint32_t count);

    // The start point of the first border edge and the end point of the
    // last one (world coordinates); (0, 0) without a border.
    Vector2 GetStartPoint() const;
    Vector2 GetEndPoint() const;

    // The stitch-line band's pieces, textured, in the pattern window; the
    // caller's colour modulates the texture. Other kinds draw nothing there.
    void Draw2D() const;
    // The band mesh on the cloth, culled or ranged by the visible side;
    // nothing without a texture.
    void Draw3D(cwc::glShader* program, bool twoSided) const;
    // The texture of the band's material (kind 2: its own when it has one).
    Texture* GetTexture() const;
    // 1 near the band's start, 2 near its end (with the owner line's line
    // and parameter there), 3 on a piece's edge or inside it, else 0.
    int HitTest(const Vector2& point, float tolerance, float& localParameter, Line*& line) const;

    // Per source kind, from the source item (millimetres); 0 without one.
    float GetOffset() const;
    float GetWidth() const;
    float GetTextureRepeatLength() const;
    float GetTextureRowScale() const;
    float GetOuterTextureRow() const;
    float GetInnerTextureRow() const;
    // The fabric side that shows the band, from its source item: 0 both, 1
    // front, 2 back; 1 without the item (or the allowance's puckering).
    int GetVisibleSide() const;
    // The band's material from its source item: a stitch's style material,
    // a puckering's own; null for the seam-allowance band.
    Material* GetMaterial() const;

    int32_t SourceKind = StitchLine;
    // The seam pair's choice of the allowance band's normal map: 0 the
    // two-sided picture, 1 the one-sided one.
    int32_t SideCode = 0;
    int32_t TextureState = 2; // 2 no texture of its own, 0 the seam-allowance kinds
    ThickParametricLine* OwnerLine = nullptr;
    std::vector<BandEdge*> Edges;  // owned, in order along the band
    std::vector<BandPoint*> Points; // owned
    std::vector<BandPiece> Pieces;
    std::vector<Vector3> Positions3D;
    std::vector<Vector3> Normals3D;
    std::vector<uint32_t> VertexPieces;
    std::vector<Vector2> OutlinePolygon;
    std::vector<Vector2> DrawTexCoords;
    SeamAllowanceProperty* AllowanceItem = nullptr;
    PuckeringProperty* PuckeringItem = nullptr;
    StitchProperty* StitchItem = nullptr;
    uint32_t LinkedElementId = 0;
    int32_t RepetitionIndex = 0;
    Texture* OwnTexture = nullptr;

private:
    void BuildIfAsked(bool buildNow);
    void ComputeTexCoords(std::vector<Vector2>& out) const;
    // The border steps up to the short-edge merge, on the working samples.
    void BuildRawBorder();
    void ClearBorder();
    // The stretch's outline segments in world coordinates, as pairs.
    void CollectStretchSegments(std::vector<Vector2>& out) const;
    bool IsValidBorderPoint(const Vector2& position, const std::vector<Vector2>& segments) const;
    bool IsEdgeInvalid(const BandEdge* edge, const std::vector<Vector2>& segments) const;
    // Inserts an edge from a's end to b's start before b (the front for the
    // closing pair); answers where b now is.
    size_t InsertBridge(size_t ia, size_t ib, bool wraps);
    // The puckering of the seam allowance, or null.
    PuckeringProperty* AllowancePuckering() const;

    // Working storage of the rebuild, kept so that its capacity persists.
    struct SplitPoint {
        uint32_t edge;
        uint32_t order;
        float distance;
        Vector2 point;
    };
    std::vector<BandEdge*> sampleEdges_;
    std::vector<BandPoint*> samplePoints_;
    std::vector<Vector2> boxMin_, boxMax_;
    std::vector<int32_t> bucketHead_, bucketTail_, entryNext_;
    std::vector<uint32_t> entryEdge_;
    std::vector<SplitPoint> splits_;
    std::vector<Vector2> splitList_;
    std::vector<uint32_t> splitOrder_;
    std::vector<Vector2> mapPositions_;
    PointHash borderHash_, sampleHash_;
    PieceCut cut_;
};

} // namespace Sartorine
