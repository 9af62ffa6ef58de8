// Pattern: a pattern piece of the garment (element kind 15), a fabric shape
// with its inner shapes (also its children in the scene tree), its own
// simulation settings and its link to the cloth controller that simulates it.
// Owns its inner shapes, dummy shapes and free pins once the owned lists are
// filled (copies and readers), and its per-vertex tables. Reference counted
// by the lists that hold it; PatternList: a list of patterns with the two
// maps that tie them to the simulation. GUI thread only.
#pragma once

#include "avatar/Arrangement.h"
#include "cloth/solver/HashTable.h"
#include "core/Matrix4.h"
#include "pattern/curves/DummyShape2D.h"
#include "pattern/curves/GrainLine.h"
#include "pattern/curves/VirtualSeamPoint.h"
#include "pattern/pieces/FabricShape2D.h"
#include "pattern/pieces/PatternDynamicsProperties.h"
#include "pattern/seams/UBP.h"
#include "sewing/Pin.h"

#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace Sartorine {

class ButtonHead;
class Camera;
class ClothController;
class Fabric;
class PrintTextureList;
class SeamLinePairList;
class ShapeGeometrySnapshot;
class UndoPatternAndShape;

class Pattern : public FabricShape2D, public PatternDynamicsProperties {
public:
    // No outline.
    Pattern();
    // A closed outline of straight lines through the points, its origin at
    // the centre of its box.
    explicit Pattern(const std::vector<Vector2>& points);
    // The same with point kinds (0 corner, else a curve's control point);
    // with a frame shape the points are given in its frame, whose placement
    // the outline takes over.
    Pattern(const std::vector<Vector2>& points, const std::vector<int>& pointKinds,
            Shape2D* frameShape = nullptr);
    // The outline of any shape, moved by shift; a linked pattern follows it.
    Pattern(Shape2D& shape, const Vector2& shift, bool linked);
    // An imported outline: the points with their curve codes, each line
    // taking the next identity (an outline whose identities do not fit stays
    // empty). No texture coordinates yet.
    Pattern(const std::vector<Vector2>& points, const std::vector<int>& pointKinds,
            const std::vector<ElementIdentity>& lineIdentities,
            const std::vector<ElementIdentity>& mirrorLineIdentities);
    // A rectangle centred on centre, its origin left at (0, 0); with
    // noOutline set no outline at all (the caller builds it).
    Pattern(const Vector2& centre, float width, float height, int noOutline);
    // The copy: the outline (mirrored and shifted), the source's name,
    // simulation settings, fabric, texture placement, dummy and inner shapes,
    // free pins renumbered into fresh pin sets and the grain line; with
    // copyMeshes also the 2D mesh. Placement, arrangement, notches, buttons
    // and the per-vertex tables start anew.
    Pattern(Pattern& source, bool mirror, const Vector2& shift, bool copyMeshes,
            bool offsetAlongNormals, bool linked, int firstFlag);
    ~Pattern() override;
    Pattern(const Pattern&) = delete;
    Pattern& operator=(const Pattern&) = delete;

    // The defaults every constructor ends with.
    void InitDefaults();
    // The source's fabric, and with copyMeshes its 2D mesh (mirrored and
    // shifted).
    void CopyMeshesFrom(Pattern& source, bool mirror, const Vector2& shift, bool copyMeshes,
                        bool offsetAlongNormals, float normalOffset);
    PatternDynamicsProperties GetDynamicsProperties() const { return *this; }
    // Stores the pressure; the simulation takes it when it is built.
    void SetPressure(float value) { pressure = value; }
    // Its render shape is driven by the simulation (then it has front, back
    // and side meshes).
    bool IsShapeSimulated();
    // The pattern named by the twin id, or null.
    SymmetricElement* GetTwin() override;
    // The 3D positions of the mesh vertices and their count; null without a
    // render element. Render shapes keep no positions of their own yet, so
    // these are the pattern's own 3D positions for either face.
    const Vector3* GetSimulatedPositions(bool back, uint32_t& count);

    // Steps of the 2D drawing. The grain line takes its length and centre
    // from the bounding box and turns with the pattern plus its grain angle;
    // a pattern without an outline has none to draw. `toolMode` is the
    // editor's tool mode.
    void DrawGrainLine(int toolMode);
    // A red tick across the outline at every attached parameter of every
    // outline line, 20 half-pixels each side.
    void DrawNotchMarks(const Camera& camera);

    // Mesh topology (PatternTopology.cpp). Joined vertices: the merge table
    // is a union-find whose roots are the smallest index of their group and
    // hold the whole group; a member's one-element set names a smaller vertex
    // of its group, which the lookup follows and shortens.
    uint32_t GetVertexRepresentative(unsigned v);
    void JoinVertices(unsigned a, unsigned b);
    // Two of the 3D corners share a representative.
    bool IsTriangleCollapsed(unsigned t);
    // Half the length of (e1, 1) x (e2, 1) for the 2D corner offsets; not
    // the area: a flat triangle with far corners is not degenerate.
    bool IsTriangleDegenerate2D(unsigned t) const;
    // The first 2D side shorter than 0.1 mm, as its two 3D corners.
    bool FindShortEdge(unsigned t, unsigned* first, unsigned* second) const;
    void BuildVertexTriangleLists();
    std::pair<int, uint32_t> GetParticleRepresentative(const std::pair<int, uint32_t>& vertex) const;
    std::pair<int, uint32_t> GetJoinedVertexRepresentative(const std::pair<int, uint32_t>& vertex) const;
    void GetSharedEdge(int triangleA, int triangleB, int& first, int& second);
    // Numbers the undirected sides of the 3D triangles and lists the
    // triangles of each; one pass over the triangles.
    void BuildEdgeTable(HashTable& table, std::vector<std::vector<uint32_t>>& lists, bool useRepresentatives);
    // From the pattern's own edge lists.
    void BuildTriangleNeighbours();
    int FindNeighbourAcrossEdge(unsigned triangle, int a, int b) const;
    void GetOppositeVertexOffset(Vector2* out, unsigned triangle, unsigned a, unsigned b) const;
    // Corner queries on the 2D triangles, and on the 3D ones through the
    // representatives.
    uint32_t GetThirdVertex(unsigned t, unsigned a, unsigned b) const;
    uint32_t GetNextVertex(unsigned t, unsigned v) const;
    uint32_t GetThirdVertex3D(unsigned t, unsigned a, unsigned b);
    uint32_t GetNextVertex3D(unsigned t, unsigned v);
    uint32_t FindCommonTriangle(unsigned v, unsigned w) const;
    // Seam fold direction (PatternFaceNormal.cpp): the unit normal of the
    // 3D triangle t; (0, 0, 1) for a triangle the mesh does not hold.
    Vector3 GetFaceNormal(unsigned t) const;
    // Mirrors the piece about the vertical line through its box centre, its
    // 2D mesh with it, and turns every triangle over; 3D positions stay.
    void FlipNormal();
    HashTable edgeTable;

    // ---- Pattern transforms and mesh picking (PatternTransform.cpp) ----
    // The 2D mesh vertices of the pattern and of its prints are kept in
    // window coordinates: each transform moves them by the matrix change.
    void TranslateLinked(const Vector2& offset) override;
    void MoveSelectedPoints(const Vector2& offset, int moveMode, bool withAttachments) override;
    void RotateLinked(float degrees, const Vector2& centre) override;
    // Without keepPrints the prints keep their place in the window.
    void ScaleAndUpdate(const Vector2& factors, const Vector2& centre, bool withAttachments,
                        bool keepPrints = false) override;
    // Applies (matrix x inverse(before)) to every 2D mesh vertex of the
    // pattern and of its prints; linear, allocates nothing.
    void MoveMeshesWithMatrix(const Matrix3& before);
    // Each print's matrix becomes inverse(matrix) x reference x its own.
    void KeepPrintTexturesInPlace(const Matrix3& reference);
    // Listed by the document's current cloth controller.
    bool IsInClothController();
    // The outline or hole segment of the 3D mesh nearest to the ray: its
    // two vertices and the ratio along it, and the distance (FLT_MAX when no
    // segment qualifies; -1, outputs untouched, outside the controller).
    float PickBoundarySegment3D(const Vector3& origin, const Vector3& direction, int& vertexA,
                                int& vertexB, float& ratio);
    // The corner of the triangle hit first with the largest weight; -1 for
    // no hit.
    int PickVertex3D(const Vector3& origin, const Vector3& direction);
    // The nearest 2D mesh vertex (the lowest index among equals); -1 for
    // an empty mesh.
    int FindNearest2DMeshVertex(const Vector2& point) const;
    // ---- end of pattern transforms and mesh picking ----

    // --- Boundary points and line updates (PatternBoundary.cpp): the
    // pattern's own outline first, then every inner shape in list order ---
    // Deletes the pool's points and empties every segment's entries.
    void ClearBoundaryPoints();
    // The pool rebuilt: the pattern's points, then each inner shape's.
    void BuildBoundaryPoints();
    using Shape2D::BuildBoundaryPoints;
    void RebuildLineSegmentLists();
    // Marks (SegmentFlag) the representatives of inner-shape segments that
    // lie outside the cloth (outside the outline or inside a hole), except
    // those merged with a point of the outline or of a hole.
    void MarkOutsideBoundaryPoints();
    // Every line's 3D parameters from the pattern's 3D positions.
    virtual void UpdateLines3D();
    // The seam pairs the lines' contacts make, appended to the list.
    void CollectLineSeamPairs(SeamLinePairList& pairs);
    // --- end of boundary points ---

    // Every inner shape of the pattern (owning once filled), and the current
    // ones, also children of the pattern.
    Shape2DList ownedInnerShapes;
    Shape2DList innerShapes;
    // The current dummy shapes, and every dummy shape of the pattern (owning
    // once filled).
    DummyShape2DList dummyShapes;
    DummyShape2DList ownedDummyShapes;
    // The current free pins and every free pin (owning once filled); pins on
    // outline lines belong to their lines.
    PinList pins;
    PinList ownedPins;
    std::set<uint32_t> selectedParticles; // 3D vertex indices
    float renderingThickness = 1.0f;      // mm
    float particleDistance = 20.0f;       // mm, target edge length of the simulation mesh
    std::vector<std::vector<uint32_t>> edgeTriangles;
    std::vector<std::vector<uint32_t>> triangleNeighbours;
    ClothController* clothController = nullptr;
    std::vector<int32_t> legacyParticleTable; // per 2D vertex, from old records only
    uint8_t draped = 0;
    Matrix4 placement;
    std::vector<Vector2> notchPoints; // start and end of each notch
    int32_t pickedFace = -1;
    float pickedPoint[2] = {0.0f, 0.0f};
    uint8_t shownIn3D = 1;
    // Per 3D vertex: the (pattern index, vertex) pairs joined to it.
    std::vector<std::set<std::pair<int, uint32_t>>> firstJoinTable;
    std::vector<std::set<std::pair<int, uint32_t>>> secondJoinTable;
    std::vector<std::set<uint32_t>> mergeTable;
    std::vector<std::vector<uint32_t>> vertexTriangles;
    uint8_t renderRefreshed = 0;
    std::vector<uint8_t> vertexFlagsA; // per 2D vertex
    std::vector<uint8_t> vertexFlagsB;
    std::vector<uint8_t> pinnedMarks;
    uint8_t strengthened = 0;
    int32_t hoveredVertex = -1;
    uint8_t hoverFlag = 0;
    GrainLine grainLine;
    QString annotation;
    QString category;
    int32_t quantity = 1;
    std::vector<ButtonHead*> buttons; // not owned
    // The prints placed on the piece, in creation order (owning).
    std::unique_ptr<PrintTextureList> printTextures;
    uint8_t firstMeshing = 1;
    // Places of the outlines to sew into one point; the seam build drains it.
    SuperVector<VirtualSeamPointPair*> virtualSeamPointPairs{true};
    // The pool of the boundary points of the pattern's and its inner shapes'
    // outlines.
    UBPList boundaryPoints;

    // --- Validity checks (PatternValidity.cpp)
    // The six checks in their fixed order (points too close, lines too
    // close, holes overlapping, a hole outside, a graphic outside, crossing
    // lines); false at the first that fails, with its message when asked.
    bool CheckValidity(bool showMessage);
    // Lines or points of the outline and its holes closer than 0.1 mm.
    bool HasTooCloseLines();
    // The outline and its holes triangulated as they are: a crossing shows
    // as a point the mesher had to add.
    bool CheckBoundaryIntersections(bool showMessage);
    // The line parameters of the outline and every inner shape increase.
    bool HasOrderedLineParameters() const;
    // A line of the outline, else of the first inner shape that has one,
    // whose ends lie closer than 0.1 mm; with report its point numbers are
    // shown (ShowDuplicatedPointsMessage with the pattern's index).
    bool HasTooClosePoints(bool report);
    // --- end of validity checks

    // ---- Deletion (PatternDeletion.cpp): the pattern-level steps of the
    // delete command; a symmetric twin loses the same inner and dummy shapes.
    // Before anything is removed: the pattern's undo record (appended when
    // something of it goes or it has notches), and the snapshots of the
    // shapes the delete takes only part of.
    void CollectDeletionUndo(std::vector<UndoPatternAndShape>& undoList,
                             std::vector<ShapeGeometrySnapshot>& snapshots);
    // Takes out the consumed inner shapes here and at the same places in the
    // twin (not deleted).
    void RemoveDeletedInnerShapes();
    // Takes out of dummyShapes (not deleted) those whose lines are all
    // selected or that would keep too few points; the rest keep their order.
    void RemoveDeletedDummyShapes();
    // ---- end of deletion

    // ---- Pattern record (PatternRecord.cpp) ----
    // The piece's record of the garment file, always in the newest layout
    // (garment version 241). False when a write failed.
    virtual bool Write(FILE* file);
    // One record of a garment file of the version (text up to 49, binary
    // from 50) into a freshly constructed pattern; files before 202 fill the
    // fabric of its own the caller gave it. The texture folder is the
    // directory of the garment path; fabricBaseIndex is the number of
    // fabrics the library held before the file's own, and a stored fabric
    // index is taken relative to it. False on a short or damaged record
    // (a count the bytes left cannot hold, an index past the vertices, a
    // nested record that refuses): the pattern is then half read and the
    // caller discards it; the library's fabrics and the pin counter are as
    // they were. listFlag and firstIndex are the pattern list's and unused.
    virtual bool Read(FILE* file, unsigned version, const char* garmentPath, int firstIndex,
                      int listFlag, std::vector<Fabric*>& fabrics, int fabricBaseIndex,
                      int keepAllFabrics);
    // The arrangement point the piece is placed at before simulation.
    Arrangement arrangement;
};

// "Two successive points are duplicated..." with the pattern's index and
// the two point numbers.
void ShowDuplicatedPointsMessage(int patternIndex, int first, int second);

class PatternList : public TransformerVector<Pattern*> {
public:
    explicit PatternList(bool owns = false) : TransformerVector<Pattern*>(owns) {}

    // (pattern index, vertex) to particle and (pattern index, triangle) to
    // solver triangle.
    std::map<std::pair<int, int>, int> vertexMap;
    std::map<std::pair<int, int>, int> triangleMap;

    // ---- Deletion and picking (PatternDeletion.cpp)
    // Detaches and erases the consumed unlocked patterns and the twin of
    // every consumed pattern unless that twin is locked, even when the
    // consumed one is locked and stays. Order kept; nothing deleted.
    void RemoveDeletedPatterns();
    // The first pattern, in list order, whose area or a child takes the
    // world position; null when none does.
    Pattern* PickPattern(const Vector2& position, float tolerance, Camera* camera);
    // ---- end of deletion and picking
};

} // namespace Sartorine
