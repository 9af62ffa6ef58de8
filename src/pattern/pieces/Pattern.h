// Pattern: a pattern piece of the garment (element kind 15), a fabric shape
// with its inner shapes (also its children in the scene tree), its own
// simulation settings and its link to the cloth controller that simulates it.
// Owns its inner shapes, dummy shapes and free pins once the owned lists are
// filled (copies and readers), and its per-vertex tables. Reference counted
// by the lists that hold it (PatternList, declared in its own header and
// included below for the files that reach it through this one). GUI thread
// only.
#pragma once

#include "avatar/Arrangement.h"
#include "cloth/solver/HashTable.h"
#include "core/Matrix4.h"
#include "pattern/curves/DummyShape2D.h"
#include "pattern/curves/GrainLine.h"
#include "pattern/curves/TextureShape.h"
#include "pattern/curves/VirtualSeamPoint.h"
#include "pattern/pieces/FabricShape2D.h"
#include "pattern/pieces/PatternDynamicsProperties.h"
#include "pattern/seams/UBP.h"
#include "sewing/Pin.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace Sartorine {

class XmlTextWriter;

class SegmentEdgeList;

class ButtonHead;
class Camera;
class GarmentLink;
class DxfPatternBuilder;
class DxfPiece;
class Fabric;
class PatternEditor;
class ClothItems;
struct InterchangeInstanceRecord;
struct InterchangePatternRecord;
class PrintTextureList;
class SeamLinePairList;
class ShapeGeometrySnapshot;
class Texture;
class UndoPatternAndShape;
class Voxel;
struct PatternMeshBuild;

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

    // ---- Properties in the cloth solver (PatternSolver.cpp) ----
    // Listed by the library's current cloth controller; listed with a link
    // to another controller (or none) fails an internal check.
    bool IsInClothController();
    // The render shapes of its thick lines and those of its inner shapes
    // shown in 3D or not; the outline draw reads shownIn3D.
    void SetLinesShownIn3D(bool shown);
    // Each push sends the value to the pattern's solver triangles through
    // the linked controller (the argument only names the caller's), and
    // only while that controller's simulation is built and the pattern is
    // active or frozen.
    void ApplyDensity(float value, GarmentLink* controller = nullptr);
    void ApplyStretchWeft(float value, GarmentLink* controller = nullptr);
    void ApplyStretchWarp(float value, GarmentLink* controller = nullptr);
    void ApplyShear(float value, GarmentLink* controller = nullptr);
    void ApplyBendingWeft(float value, GarmentLink* controller = nullptr);
    void ApplyBendingWarp(float value, GarmentLink* controller = nullptr);
    void ApplyBucklingRatioWeft(float value, GarmentLink* controller = nullptr);
    void ApplyBucklingRatioWarp(float value, GarmentLink* controller = nullptr);
    void ApplyInternalDamping(float value, GarmentLink* controller = nullptr);
    void ApplyFriction(float value, GarmentLink* controller = nullptr);
    void ApplyBucklingStiffnessWeft(float value, GarmentLink* controller = nullptr);
    void ApplyBucklingStiffnessWarp(float value, GarmentLink* controller = nullptr);
    // The per-piece values: stored whatever happens, then pushed the same way.
    float GetShrinkageWeft() const { return shrinkageWeft; }
    void SetShrinkageWeft(float value, GarmentLink* controller);
    void SetShrinkageWeft(float value) { SetShrinkageWeft(value, nullptr); }
    float GetShrinkageWarp() const { return shrinkageWarp; }
    void SetShrinkageWarp(float value, GarmentLink* controller);
    void SetShrinkageWarp(float value) { SetShrinkageWarp(value, nullptr); }
    float GetSimulationThickness() const { return simulationThickness; }
    void SetSimulationThickness(float value, GarmentLink* controller);
    void SetSimulationThickness(float value) { SetSimulationThickness(value, nullptr); }
    float GetPressure() const { return pressure; }
    void SetPressure(float value, GarmentLink* controller);
    void SetPressure(float value) { SetPressure(value, nullptr); }
    int GetLayer() const { return layer; }
    void SetLayer(int value, GarmentLink* controller);
    void SetLayer(int value) { SetLayer(value, nullptr); }
    float GetRenderingThickness() const { return renderingThickness; }
    // Stored; the render shapes take it when they are built.
    void SetRenderingThickness(float value) { renderingThickness = value; }
    // The fabric's twelve values in their order; bending is 70000 both ways
    // on a strengthened piece.
    void ApplyFabricPropertiesToSolver(GarmentLink* controller);
    // The fabric's values, then shrinkage, thickness, layer, the states and
    // the pressure.
    void ApplyAllPropertiesToSolver(GarmentLink* controller);
    // The grain angle is stored as the world rotation plus the value, less
    // whole turns (garment files keep it so); the getter gives it back.
    float GetGrainDirection() const { return grainAngle; }
    void SetGrainDirection(float value);
    // The material frames of the solver triangles of an active piece from its
    // 2D corners turned by world rotation plus grain angle.
    void UpdateSolverGrainDirections();
    // Active, frozen (clears active) and deactivated; the render shape draws
    // them in modes 0, 3 and 1.
    void SetActive(bool on);
    void SetFrozen(bool on);
    // Bending forced to 70000 in the solver, and the render shape
    // highlighted; off gives the fabric's bending back.
    void SetStrengthened(bool on);
    // The current folds of an active piece become the rest folds of the
    // bending elements inside it.
    virtual void ResetBendingRestAngles();
    int32_t listIndex = -1; // position in its list, written by UpdateIndices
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
    // Flags (SegmentFlag) the inner-shape segments that lie outside the
    // cloth (outside the outline or inside a hole) and marks their points'
    // representatives, except those merged with a point of the outline or of
    // a hole.
    void MarkOutsideBoundaryPoints();
    // The outer-line check's merge of the tested end of piece `current` with
    // a point of piece `candidate` at the target: an existing representative
    // near it, else a new point on the candidate's stretch. Points of two
    // outer lines are never merged, nor points joined by a piece.
    void MergePointOntoEdge(const Vector2& target, float radius, SegmentEdgeList& edges,
                            int32_t candidate, int32_t current, bool atStart,
                            bool candidateFirst, bool currentOuter);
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
    // Every texture shape a copy or a load gave the pattern (owning once
    // filled), and the current ones, also children of the pattern. A shape
    // added by the editor is the pattern's while its step is applied.
    TextureShapeList ownedTextureShapes;
    TextureShapeList textureShapes;
    // The current free pins and every free pin the pattern made that a live
    // list or an undo step still holds (owning once filled); pins on outline
    // lines belong to their lines.
    PinList pins;
    PinList ownedPins;
    std::set<uint32_t> selectedParticles; // 3D vertex indices
    float renderingThickness = 1.0f;      // mm
    float particleDistance = 20.0f;       // mm, target edge length of the simulation mesh
    std::vector<std::vector<uint32_t>> edgeTriangles;
    std::vector<std::vector<uint32_t>> triangleNeighbours;
    GarmentLink* clothController = nullptr;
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

    // ---- Simulation mesh, its rebuild and the render meshes (PatternMesh.cpp,
    // PatternRenderMesh.cpp, PatternTexture.cpp, PatternPins.cpp,
    // PatternArrangement.cpp) ----
    // Meshes the closed outline with its holes and inner lines at the
    // particle distance; the boundary points keep their indices as vertices.
    // keepDrapedShape carries the present 3D shape over to the new vertices.
    void BuildMesh(bool keepDrapedShape, bool resetArrangement);
    // BuildMesh in its parts (PatternMeshBuild.h): the mesher input and the
    // old mesh taken, false when there is nothing to mesh; and, after the
    // build's Run, the new mesh put in place.
    virtual bool BeginMeshBuild(PatternMeshBuild& build, bool keepDrapedShape);
    void EndMeshBuild(PatternMeshBuild& build, bool resetArrangement);
    // "pa<area>zenYY" with the area of the equilateral triangle of the side
    // in single precision, written as "%f" in the C numeric locale.
    static void FormatMeshSwitches(float particleDistance, char (&switches)[512]);
    virtual void Rebuild(const Matrix3& worldMatrix);
    // Every pin takes the vertex nearest to its place on the new mesh.
    virtual void RebindPinsToMesh(const Matrix3& worldMatrix);
    virtual void RebuildSeamsAndDecorations();
    // The prints and the outer-line stitches of the pattern and of its inner
    // shapes clipped onto the 2D mesh and bound to its triangles.
    void MapDecorationsToMesh() override;
    // The listed seam-line stitch sides clipped onto the 2D mesh.
    void MapSeamStitchesToMesh(const std::vector<StitchShape2D*>& seamStitches) override;
    // Both of the above through one set of triangle records and one grid.
    void MapAllStitchesToMesh(const std::vector<StitchShape2D*>& seamStitches);
    // One record per 2D triangle (box grown by 1 mm, mark 0) and the grid
    // that files them, shared by every stitch shape of one mapping; false
    // without triangles.
    bool BuildTriangleRecords(std::vector<MeshTriangleRecord>& records, Voxel& grid) const;
    void ResetVertexFlags(bool resetFirst);
    void MarkPinnedVertices();
    void ComputeSegmentPointCounts();
    // The segments of the outline and of every inner shape run in outline
    // order, each with a positive extent.
    bool AreSegmentsValid() const;
    // The particle distance the mesh is built with: the stored one, but not
    // below the 1 mm the property page allows (a file may hold anything, and
    // a tiny distance would refine without end).
    float GetMeshingDistance() const;
    // The used, fed boundary points and the segments of the pattern and its
    // inner shapes; the arrays are sized from the counts.
    void FillMesherInput(int& pointCount, int& segmentCount, double* points, int* segments,
                         int* markers, int& marker);
    // Each new vertex takes its 3D place from the old triangle under it
    // (the grid files the old triangles' widened boxes).
    void TransferDrapedShape(const std::vector<Vector3>& oldPositions,
                             const std::vector<Vector2>& oldVertices2D,
                             std::vector<MeshTriangleRecord>& oldTriangles, const Voxel& grid);
    // The weights of the point in the old triangle, not clamped; false when
    // the triangle gives none.
    static bool ExtrapolateFromTriangle(Vector3& out, const std::vector<Vector3>& oldPositions,
                                        const std::vector<Vector2>& oldVertices2D,
                                        const MeshTriangleRecord& oldTriangle, const Vector2& point);
    // The two ends of a 3D triangle side that the cloth controller made one
    // particle are joined here too; then the pattern's own edge table over
    // the representatives.
    void JoinCoincidentEdgeVertices();
    // Per segment of every shape: rebuilds its line's list of mesh vertices
    // from the segments on it.
    virtual void ResetLinesWithHoles(bool useSamples);
    // The 2D mesh in the texture frame of the pattern (mm).
    void ComputeFaceTextureCoordinates(int face) override;
    // The front and back render meshes take the 2D texture coordinates
    // through the triangles, the side mesh through SideIndexList.
    virtual void UpdateRenderTextureCoordinates();
    // Line lengths of the outline, then of each inner shape, then (GL only)
    // of each print.
    void DrawLineLengthsGL() override;
    void DrawLineLengthsPainter(QPainter* painter) override;
    // The element name in black, centred on the world bounding box.
    void DrawNameGL();
    // Six entries per boundary mesh edge (outline lines, then hole lines):
    // a, a, b, a, b, b.
    void BuildSideIndexList(std::vector<uint32_t>& out) const;
    void ResetTextureTransform(int face, Texture* texture) override;
    // Upright 200 mm in front of the avatar; returns the depth used.
    float ResetPlacementInFrontOfAvatar();
    void SetDecorationsVisibleIn3D(bool visible);
    void DrawPainterIfVisible(QPainter* painter, int mode);

    // --- DXF import (exchange/PatternListDxfImport.cpp): the piece's inner
    // lines become inner shapes (own export, when valid) or dummy shapes,
    // and its notches points on the outline lines.
    void ImportPieceLines(PatternEditor* editor, const DxfPatternBuilder& builder, const DxfPiece& piece,
                          bool ownExport, const QString& path, int& counter);
    // The refresh of this pattern from its piece read again: the outline
    // from polyline 0 of the rows, each inner and dummy shape whose lines
    // are numbered for row k (1 <= k < the row count) from that row, all in
    // the frame moved by minus the box centre, which becomes the
    // translation; the notches are the piece's again. Rows without an
    // outline change nothing. Returns false.
    bool RefreshFromPiece(const DxfPiece& piece, const std::vector<OutlineLineRecords>& rows,
                          int pieceIndex, int& counter, std::vector<ShapeGeometrySnapshot>& geometry);

    // The first outline line whose identity matches (both numbers and the
    // first flag; the text is ignored); null when none does.
    Line* FindLineByIdentity(ElementIdentity identity) const;

    // --- Unfolding (PatternUnfold.cpp)
    // The outline unfolded on the fold line (see Shape2D::UnfoldOnLine),
    // then the notches, every inner shape (its lines keeping their sources'
    // identities, marked as mirror images) and every base line mirrored
    // across the same axis onto the new half; the new shapes and base lines
    // are appended to the lists too (the pattern owns them). False, nothing
    // changed, when the outline cannot be unfolded.
    bool UnfoldOnLine(ShapeGeometrySnapshot& snapshot, Line* foldLine, Shape2DList& newShapes,
                      DummyShape2DList& newDummies, bool selectNewPoints);
    using Shape2D::UnfoldOnLine;
    // The mirror images of the shape's notches across the fold line's axis,
    // each hung on the nearest outline line.
    static void MirrorNotches(Shape2D& shape, const Line* foldLine);
    // The pattern unfolded on the fold line (new points selected) and its
    // mirror twin's share carried onto the new half: the twin's prints
    // (copied where the carried twin shows them into newPrints and the
    // pattern's print list) and the seams
    // that ran on the twin, made again on the matching lines of the new
    // half (appended to newPairs and the editor's pairs, one reference
    // each; the pairs they replace go to oldPairs). A seam across the fold
    // or round the twin's whole outline is not made again. The twin goes to
    // removed but stays where it is; angle (degrees) and offset are the
    // rotation about the origin and the translation that carry it onto the
    // new half; lineMap pairs its lines with the pattern's. False, nothing
    // changed, without a twin or when the unfold fails.
    // The twin a merge takes: the mirror twin, else that of the pattern a
    // linked copy was made from; null when there is none.
    Pattern* GetMergeTwin();
    bool MergeSymmetricTwin(ShapeGeometrySnapshot& snapshot, Line* foldLine, PatternList& removed,
                            Shape2DList& newShapes, PrintTextureList& newPrints,
                            DummyShape2DList& newDummies, SeamLinePairList& newPairs,
                            SeamLinePairList& oldPairs, float& angle, Vector2& offset,
                            std::map<Line*, Line*>& lineMap);

    // --- Validity checks (PatternValidity.cpp)
    // The six checks in their fixed order (points too close, lines too
    // close, holes overlapping, a hole outside, a graphic outside, crossing
    // lines); false at the first that fails, with its message when asked.
    bool CheckValidity(bool showMessage);

    // ---- Line properties over the pattern and its inner shapes, and the
    // readers of its property page (PatternLineProperties.cpp). Each runs
    // the shape's form on the pattern, then on every inner shape in list
    // order: getters give the pattern's values followed by each inner
    // shape's; vector setters give each shape from the front one value per
    // selected line (one for the length), so that setting what was read
    // changes nothing; the cloth is refreshed once per call.
    void ClearLineMeshData() override;
    std::vector<bool> GetSelectedLineElastic() override;
    std::vector<int> GetSelectedLineStrength() override;
    std::vector<float> GetSelectedLineLength() override;
    std::vector<int> GetSelectedLineRatio() override;
    void SetSelectedLineElastic(bool value) override;
    void SetSelectedLineElasticValues(std::vector<bool> values) override;
    void SetSelectedLineStrength(int value) override;
    void SetSelectedLineStrengthValues(std::vector<int> values) override;
    void SetSelectedLineLength(float value) override;
    void SetSelectedLineLengthValues(std::vector<float> values) override;
    void SetSelectedLineRatio(int percent) override;
    void SetSelectedLineRatioValues(std::vector<int> percents) override;
    // mm; stored only, the next meshing uses it.
    float GetParticleDistance() const { return particleDistance; }
    void SetParticleDistance(float value) { particleDistance = value; }
    // The 2D mesh's quad count as text when it has quads, else its triangle
    // count; its vertex count; the primitive name of the first render mesh
    // ("TRIANGLE", "LINE STRIP", ...), empty without one.
    QString GetFaceCountText() const;
    QString GetVertexCountText() const;
    QString GetElementTypeText() const;
    // ---- end of line properties and page readers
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

    // ---- Pins and selected particles (PatternPins.cpp). Vertex indices are
    // the 2D mesh's; pinnedMarks is the one pinned flag per vertex, which the
    // pins set and clear and the cloth controller reads. ----
    // A pin on the vertex: on the first outline line whose vertex list holds
    // it (line set, that line's former pins copied out), else a free pin at
    // its pattern-local place (line null, the free pins copied out). Selected
    // and returned; null for a vertex past the mesh.
    virtual Pin* AddPinAtVertex(int vertex, Line*& line, PinList& patternPinsBefore,
                                PinList& linePinsBefore, int pinNumber);
    // The same without the copies: the pin is the last of its owner's list.
    Pin* PlacePinAtVertex(int vertex, Line*& line, int pinNumber);
    // Takes out one pin of the vertex, the line pins searched first; the pin
    // stays alive in the copied list.
    virtual void RemovePinsAtVertex(int vertex, Line*& line, PinList& patternPinsBefore,
                                    PinList& linePinsBefore);
    // The first pin on the vertex, line pins first; null past the mesh.
    Pin* FindPinAtVertex(int vertex);
    // Take a pin out by position (not deleted) and clear its vertex's flag.
    void RemovePinAt(int index);
    void RemoveLinePinAt(int lineIndex, int pinIndex);
    void SetPinnedFlag(int vertex, bool on);
    bool IsVertexPinned(uint32_t vertex) const;
    // Of the given pins, those the pattern or its outline lines made and no
    // live list of theirs holds leave the making list and are deleted.
    void DeleteLoosePins(const std::vector<Pin*>& loose);

    // The click in the 3D window (isRay: the ray's start and end) or in the
    // 2D window (the x and y of pointA), by the 3D tool mode, Ctrl, Shift
    // and a held W (PatternPick.cpp). runFlag extends it to a run.
    void SelectByPick(const Vector3& pointA, const Vector3& pointB, bool runFlag, bool isRay) override;
    // Only in the particle tools: the vertex under the ray is selected.
    bool IsParticleUnderRaySelected(const Vector3& pointA, const Vector3& pointB);
    // The pin a pick on the vertex goes to: free pins first, then the lines'.
    Pin* FindPinForPick(int vertex);
    // The render mesh picks the ray and reports to its garment; false (an
    // internal check) when the render mesh is not a pattern mesh.
    bool PickRenderMesh(const Vector3& start, const Vector3& end);
    // The run of a run pick: the smooth outline run through the vertex, or
    // through it on the first hole whose outline holds it, else every
    // unpinned vertex.
    void CollectPickRun(int vertex, bool use3D, std::set<uint32_t>& run);
    // Selected: the shape part (its flag, a point or a line), or a particle.
    bool IsSelected() override;
    // The outline's snapshot with a copy of the selected particles; one
    // for selected particles alone too.
    void CollectSelectionSnapshots(std::vector<SelectionSnapshot>& out) override;
    void RestoreParticleSelection(const SelectionSnapshot& snapshot) override;
    bool HasShapeSelection();
    void Select() override;
    void Deselect() override;
    // The set operations: pinned vertices are never marked or toggled as a
    // set, but unmarking removes them.
    void MarkParticles(const std::set<uint32_t>& vertices);
    void UnmarkParticles(const std::set<uint32_t>& vertices);
    void ToggleParticle(uint32_t vertex);
    void ToggleParticles(const std::set<uint32_t>& vertices);
    // Empties the particle selection, deselects every pin, forgets the
    // picked face.
    void ClearParticleSelection();
    // In the particle selection and pinning tools (3D action modes 13 to
    // 16) whether the vertex is selected; otherwise whether the shape has a
    // selection, whatever the vertex.
    bool IsParticleSelected(uint32_t vertex);
    // (index in its own controller, vertex) for every selected particle.
    void CollectSelectedParticles(std::set<std::pair<int, uint32_t>>& out);
    // The same appended to out, in vertex order.
    void CollectSelectedParticles(std::vector<std::pair<int, uint32_t>>& out);
    // ---- end of pins and selected particles

    // ---- 3D queries and cloth forwarding (Pattern3DQueries.cpp). The moves
    // go to the cloth controller, only while the pattern is in the current
    // one. ----
    void Translate(const Vector3& offset, bool particlesOnly = false) override;
    void RotateAboutCenter(const Vector3& axis, float angle, const Vector3& centre,
                           bool particlesOnly = false) override;
    // Centroid of the 3D vertices; none is an internal error.
    Vector3 GetPosition() override;
    // The sum of the face normals, normalised ((1, 0, 0) when they cancel).
    Vector3 GetNormal() override;
    // Largest distance of a 3D vertex from the centroid; 0 without vertices.
    float GetBoundingRadius() override;
    // In the current controller: this pattern and every selected one, in
    // the controller's order.
    void CollectSelected3D(std::vector<Element*>& out) override;
    void SyncFromController() override;
    // Centre of the 3D box; (0, 0, 0) outside the current controller.
    Vector3 GetBoundsCentre3D();
    // p := centre + M (p - centre).
    void TransformParticle(uint32_t vertex, const Matrix4& matrix, const Vector3& centre);
    // In the current controller, every selected particle in ascending order.
    void TransformSelectedParticles(const Matrix4& matrix, const Vector3& centre);
    // Turned about the plane point, then mirrored in the plane.
    void RollUpSelectedParticles(const Matrix4& matrix, const Vector3& normal, const Vector3& planePoint);
    // Its render shape is a flat pattern's cloth shape with front, back and
    // side layers.
    bool IsShapeSimulated();
    // The positions the render shape draws and how many of them belong to
    // the mesh vertices: the pattern's own unless the shape is layered, then
    // the shape's, from the back layer with skipInnerShapes. Null without a
    // cloth render shape, and null rather than past the shape's array.
    const Vector3* GetSimulatedPositions(bool skipInnerShapes, uint32_t& count);
    // Over the chains of outline and hole vertices of the 3D mesh: the
    // segment nearest to the ray (direction of unit length), leaving out
    // those nearly along the ray and those whose nearest point lies beyond
    // their ends; its vertices, the nearest point's parameter (0 at a, 1 at
    // b) and the distance. FLT_MAX when every segment was left out, -1
    // without 3D boundary data.
    float NearestBoundarySegmentToRay(const Vector3& origin, const Vector3& direction, int& vertexA,
                                      int& vertexB, float& s) const;
    // The 2D triangle holds the directed edge a -> b (the first of a and b
    // among its corners decides).
    bool TriangleHasEdge(uint32_t triangle, uint32_t a, uint32_t b) const;
    // ---- end of 3D queries and cloth forwarding

    // ---- Vertex cells (PatternVertexCells.cpp): GL vertices of quads, the
    // caller opens and closes the primitive. The set forms draw nothing
    // outside the current controller. ----
    void DrawVertexCells3D(const Vector3* positions, const std::set<uint32_t>& vertices);
    void DrawVertexCell3D(const Vector3* positions, unsigned v);
    void DrawVertexCells2D(const Vector2* positions, const std::set<uint32_t>& vertices);
    void DrawVertexCell2D(const Vector2* positions, unsigned v);
    bool CanDrawVertexCells(const std::set<uint32_t>& vertices);
    // ---- end of vertex cells

    // ---- Drawing (PatternDraw2D.cpp) ----
    // The 2D window's drawing. Flags: 1 textured, 2 mesh lines, 0x40 dummy
    // shapes, 0x80 notches, 0x100 grain line; syncTint asks for the tint of
    // a pattern synchronised with 3D; drawCode goes to the outline's draw.
    // Nothing for an invisible pattern.
    virtual void Draw(int flags, bool syncTint, int drawCode, const Camera& view);
    using Shape2D::Draw;
    // The mirror twin through the symmetric link while it is a listed
    // pattern, else null.
    Pattern* GetSymmetricTwin();
    void DrawSymmetryLink(const Vector3& fillColour, const Vector3& lineColour);
    // The picked point of a selected pattern, in blue.
    virtual void DrawPickedFace();
    virtual void DrawSelectedParticles();
    // Mesh lines and outline for GL selection; the argument is not used.
    void DrawForSelection(int unused);
    // Marker quads of the vertices on the simulated positions, twice for a
    // layered flat shape; inside the caller's quad batch.
    void DrawParticleAreas(const std::set<uint32_t>& vertices);
    void DrawParticleArea(unsigned vertex);
    // The grain angle as the texture turns by it: its sign kept, within
    // (-360, 360).
    static float TextureRotation(float grain);
    // The fabric's front face texture, or null.
    Texture* FrontTexture();
    // The outline in the frame of the texture placement.
    void CollectFabricOutline(std::vector<Vector2>& out);
    // The pattern as the placement-on-fabric mode shows it: its texture laid
    // out by its texture coordinates (only in the current cloth controller
    // and with a front texture), then its outline on the fabric.
    void DrawOnFabric();
    // 3D overlays on the cloth (PatternDraw3D.cpp), at the 3D positions:
    // the outline in the current colour, holes moved towards the camera;
    // the selected outline (with force whatever the selection) and the
    // selected inner shapes highlighted; line lengths; the name.
    void DrawOutlines3D();
    void DrawSelectionOutline3D(bool force);
    void DrawLineLengths3D();
    void DrawName3D();
    // ---- end of drawing

    // ---- Arrangement on the avatar's bounding volumes (PatternArrangement.cpp) ----
    // The 3D vertices from the 2D mesh: laid flat on, or wrapped round, the
    // named volume widened by the offset, through the placement matrix;
    // without a usable volume (none of that name, no perimeter, a value not
    // finite), or with placementOnly, the placement matrix alone places the
    // mesh centred on its box. The current controller then takes the moved
    // positions.
    virtual void ApplyArrangement(bool placementOnly);
    // The frame at the arrangement point on the widened volume; the identity
    // without a usable volume.
    Matrix4 GetArrangementFrame();
    // SetArrangement with the identity placement.
    void AssignArrangement(const Arrangement& point);
    // The placement and, of the point, its name, volume name, positions,
    // offset and wrap direction (not the shape style, orientation, reversals
    // or shown flag); then the re-apply step.
    void SetArrangement(const Arrangement& point, const Matrix4& placementMatrix);
    // In the current controller: the draped flag cleared, the arrangement
    // applied, the render meshes refreshed when there are any. Every setter
    // below ends with it.
    void ReapplyArrangement();
    // While one lives, the re-apply steps leave the render meshes to it: it
    // refreshes them once at its end when any step asked (GUI thread only).
    class ArrangementBatch {
    public:
        ArrangementBatch();
        ~ArrangementBatch();
        ArrangementBatch(const ArrangementBatch&) = delete;
        ArrangementBatch& operator=(const ArrangementBatch&) = delete;
    };
    // Every button head on the pattern placed again on its surface (the
    // style's mesh copied over the head's first).
    void PlaceButtonsAgain();
    // "Point Name": the first of the document's arrangement points with the
    // arrangement's name, letter case ignored; -1 for none.
    int GetArrangementPointIndex() const;
    // A copy of the document's point of the index; any other index ("not
    // assigned") a default arrangement.
    void SelectArrangementPoint(int index);
    // What SetArrangement replaces, whole: the point's undo step keeps these,
    // so that a value moved off the point before the choice comes back too.
    struct ArrangementChoice {
        QString name, boundingVolumeName;
        float positionX = 0.0f, positionY = 0.0f, offset = 0.0f;
        int32_t wrapDirection = 1, forceUpdate = 1;
        Matrix4 placement;
    };
    ArrangementChoice GetArrangementChoice() const;
    void SetArrangementChoice(ArrangementChoice choice);
    int GetArrangementShapeStyle() const { return arrangement.type; }
    void SetArrangementShapeStyle(int style);
    void SetArrangementOffset(float value);
    float GetArrangementOrientation() const { return arrangement.orientation; }
    void SetArrangementOrientation(float degrees);
    // The 0 to 360 "Orientation" slider: orientation + 180.
    int GetOrientationSliderValue() const;
    void SetOrientationSliderValue(int value);
    bool GetReverseUpDown() const { return arrangement.upDownReverse; }
    void SetReverseUpDown(bool flag);
    bool GetReverseLeftRight() const { return arrangement.leftRightReverse; }
    void SetReverseLeftRight(bool flag);
    int GetWrapDirection() const { return arrangement.wrapDirection; }
    void SetWrapDirection(int value);
    // The document's arrangement point names in order, then "not assigned".
    static QStringList GetArrangementPointNames();
    // "Flat", "Curved".
    static QStringList GetShapeStyleNames();
    // ---- end of arrangement

    // ---- Pattern record (PatternRecord.cpp) ----
    // The piece's record of the garment file, always in the newest layout
    // (garment version 241). False when a write failed.
    virtual bool Write(FILE* file);
    // The interchange file's content of this piece's "Pattern" element, which
    // the caller opens and this closes: the instance with its prints and
    // arrangement, the outline, the inner shapes and the whole notch pairs.
    void WriteXml(XmlTextWriter& writer, int position, const std::vector<QString>& sizeNames = {});

    // ---- Patterns from interchange records (exchange/PatternListInterchange.cpp)
    // Fills a new pattern from a piece and one of its instances: name,
    // outline under the instance's identity and placement, inner shapes,
    // notches, arrangement. False when the outline does not hold together.
    bool InitFromInterchangeRecords(const InterchangePatternRecord& piece,
                                    const InterchangeInstanceRecord& instance,
                                    PatternEditor* editor, float unused);
    // Updates this pattern from a file read again, when the instance's
    // identity is its own: outline and inner shapes (before-states into the
    // snapshots), notches, seams re-pointed to lines mirrored anew, seams
    // left without a line taken out (into removedPairs when given, else
    // released), the arrangement when the file names a known point.
    void UpdateFromInterchangeRecords(const InterchangePatternRecord& piece,
                                      const InterchangeInstanceRecord& instance, ClothItems* items,
                                      bool& changed, bool repointSeams,
                                      std::vector<ShapeGeometrySnapshot>& snapshotList,
                                      ShapeGeometrySnapshot& snapshot, int sizeIndex,
                                      SeamLinePairList* removedPairs = nullptr);
    // ---- end of interchange records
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

// Every pair of the list with a seam line on the pattern (or on one of its
// inner shapes) stops sewing: its active flag is cleared.
void DeactivateSeamsOfPattern(const Pattern* pattern, SeamLinePairList& pairs);

} // namespace Sartorine

#include "pattern/pieces/PatternList.h"
