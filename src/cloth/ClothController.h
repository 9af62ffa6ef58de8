// ClothController: the garment in the 3D scene (element kind 8): a controller
// stepped per sub-step, the cloth solver whose mesh part holds the particles,
// the garment's display state and its item container. Listed in the document
// store's controllers; the store remembers the current one. Holds one
// reference on each of its patterns and pairs; the colliders are not owned.
// GUI thread only.
#pragma once

#include "avatar/AnimatedGarment.h"
#include "cloth/ClothControllerDisplayState.h"
#include "cloth/solver/DeforSartor.h"
#include "cloth/solver/TackSpring.h"
#include "core/Controller.h"
#include "editor/ClothItems.h"
#include "pattern/pieces/GarmentLink.h"
#include "pattern/seams/MergedGraph.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace Sartorine {

class StitchShape2D;

class Camera;
class ClothShape;
class EditingState;
class MatMesh;
class Material;
class Mesh2D;
class ThickParametricLine;
struct ParametricPoint;
class Line;
class Pin;
class PinList;
class SelectionSnapshot;
class Shape2D;
class MatShape;
class PrintTexture;
class Texture;
class Transformer3D;
class TracePoint;

class ClothController : public Controller,
                        public DeforSartor,
                        public ClothControllerDisplayState,
                        public ClothItems,
                        public GarmentLink,
                        public AnimatedGarment {
public:
    // (pattern index, 3D vertex): ordered by pattern, then vertex.
    using VertexPair = std::pair<int, uint32_t>;

    // An empty garment; its items are filled by the caller (a reader).
    ClothController();
    // The new garment from the source's items (the pattern editor's), which
    // it shares; the properties and the byte are not read.
    ClothController(ClothItems& source, const std::vector<Mesh*>& colliderList,
                    const DeforSartorProperties* properties, uint8_t unused,
                    const ClothControllerDisplayState& display);
    // The load constructor: the garment read from a file, its items as the
    // reader read them; ReadBinary reads the controller block. loaded tells
    // whether it could; a controller that could not is to be deleted.
    ClothController(FILE* file, uint32_t version, ClothItems& items,
                    const std::vector<Mesh*>& colliderList, const DeforSartorProperties& properties,
                    const ClothControllerDisplayState& display, uint8_t fitToAvatar,
                    uint8_t& sizeDataMissing, bool& loaded);
    // Drops its references; the library deletes what nobody else holds.
    ~ClothController() override;
    ClothController(const ClothController&) = delete;
    ClothController& operator=(const ClothController&) = delete;

    void InitDefaults();
    // The controller block of a garment file of the version at the file
    // position (ClothControllerRecord.cpp): the solver block of files before
    // 200, then from 65 the avatar size data, which the current avatar takes
    // with fitToAvatar when it has valid sizing data (sizeDataMissing set
    // when it has not); then the items are taken over with one reference
    // each and repaired as older versions need. False on a short or damaged
    // block, nothing read taken over: the items, the avatar and their
    // references stay as they were.
    bool ReadBinary(FILE* file, uint32_t version, ClothItems& items,
                    const std::vector<Mesh*>& colliderList, const DeforSartorProperties& properties,
                    const ClothControllerDisplayState& display, uint8_t fitToAvatar,
                    uint8_t& sizeDataMissing);
    // Where the seam pairs' vertex lists of a garment being made come from:
    // matched along the segments the seam build left on their lines (the
    // sync), or as the items hold them (a garment file keeps them).
    enum class SeamVertexSource { FromSegments, AsHeld };
    // The one way a garment is made from its items: the new-garment
    // constructor and the load constructor both end here.
    void InitNew(ClothItems& source, const std::vector<Mesh*>& colliderList,
                 const ClothControllerDisplayState& display, SeamVertexSource sides = SeamVertexSource::FromSegments);
    // Shares the source's items with one reference each, the seam pairs'
    // vertex lists as sides says.
    void TakeOverItems(ClothItems& source, SeamVertexSource sides = SeamVertexSource::FromSegments);
    void ReleaseGarmentItems();
    // Drops the solver set-up, both maps and the join sets; in the map
    // display modes the data are built again at once.
    void ResetSimulationData() override;
    // Applies every pattern's inactive and frozen state again; with
    // structureChanged the next step prepares the collision state afresh.
    void RefreshPatternStates(bool structureChanged) override;

    // Seam switches: they change the pairs' sewn flags (never the activation)
    // and drop the simulation data so that the next build uses them.
    void ReenableSeams();
    void DisableAllSeams();
    void DisableSeamsAcrossSelection();
    // The pairs with one side among the patterns and the other not.
    void DisableSeamsAcross(const std::vector<Pattern*>& moved);
    void DisableSeamsOfSelectedPatterns();
    // Both vertex lists hold the same, non-zero number of vertices: a pair
    // that does not is left out of the sewing (no joins, springs or wings).
    static bool IsPairSewable(const SeamLinePair* pair);

    // ---- Joined vertices (ClothControllerJoins.cpp) ----
    // The smaller representative survives and lists the whole union; every
    // other member's set holds it alone. seamSets: in the seam join sets
    // instead of the particle ones.
    void JoinVertices(const VertexPair& a, const VertexPair& b, bool seamSets = false);
    // Fresh join sets from the flat and short 2D triangles and the sewn
    // seams; withEdgeTables also the patterns' own collapses and edge tables.
    void RebuildVertexJoins(bool withEdgeTables);
    // The first member of x's group, in set order, on an inactive pattern or
    // pinned.
    bool FindGroupAnchor(const VertexPair& x, VertexPair& anchor) const;
    // Every group's members meet at its anchor, or else at their mean.
    void SnapJoinedVertices();
    // Every other member of the particle's welded group takes its position:
    // the solver holds the group as one particle, so its vertices must not
    // part.
    void CarryToWeldedMembers(const VertexPair& particle);
    // The join set of the pair, or null outside the tables.
    std::set<VertexPair>* JoinSetOf(const VertexPair& pair, bool seamSets = false) const;
    VertexPair JoinedRepresentative(const VertexPair& pair, bool seamSets = false) const;
    // The cloth mesh has positions and both maps of the pattern list are
    // filled.
    bool HasSimulationData() const override;
    void BuildSimulationData();
    // Seam pairs, once their seam-fold elements are assigned: every pair
    // sizes its ribbon, every active pair pushes its fold angle and strength.
    void BindSeamPairFolds();

    // ---- Selection, picks and look-ups (ClothControllerSelection.cpp)
    // A render mesh was picked at the triangle, at weights (u, v) of its
    // second and third corner, nearest the render vertex: the pick is
    // recorded and, unless W is held, particles are held by the 3D tool.
    // A negative triangle or vertex clears the pick but not the weights.
    void SetPickedParticle(MatMesh* mesh, int triangle, float u, float v, int renderVertex) override;
    // Every pattern's particle selection and the pick state.
    void ClearClothSelection();
    void Deselect() override;
    void CollectSelectedPatterns(std::vector<Pattern*>& out);
    // Window points of every active, shown pattern's vertices; the other
    // patterns' lists stay as they are.
    void ProjectParticlesToWindow(std::vector<std::vector<Vector2>>& perPattern, const Camera& camera);
    // The first pattern, in list order, one of whose render meshes is the
    // mesh (three for a simulated shape, else one); -1 or null for none.
    int IndexOfPatternByMatMesh(MatMesh* mesh);
    Pattern* FindPatternByMatMesh(MatMesh* mesh) override;
    int IndexOfPatternByMatShape(MatShape* shape);
    Pattern* FindPatternByMatShape(MatShape* shape) override;
    void CollectPatternsOfMatShapes(const std::vector<MatShape*>& shapes, std::vector<Pattern*>& out);
    // The print of any pattern whose overlay render mesh (for face 0) is the
    // mesh, or null.
    PrintTexture* FindPrintItemByOverlayMesh(MatMesh* mesh) override;
    // The pattern one of whose prints draws its face 0 with the mesh, or
    // null.
    Pattern* FindPatternByShape(MatMesh* renderMesh);
    // A pair that connects patterns joins the two, in either order.
    bool AreSewnTogether(const Pattern* a, const Pattern* b) const;
    // Pins of the pattern: its own first, then its outline lines'.
    Pin* FindPinAtParticle(const VertexPair& particle);
    void CollectPinsOfGroup(int patternIndex, int group, std::vector<Pin*>& out);
    void CollectPinnedVertices(int patternIndex, std::set<uint32_t>& out);
    void CollectPinnedVerticesOfPatterns(const std::set<VertexPair>& particles,
                                         std::vector<std::set<uint32_t>>& out);
    // The mean of the patterns' positions; the origin without patterns.
    Vector3 GetPosition() override;
    // Outside the box and lasso tools the pattern's set holds only the
    // particle afterwards; it becomes the picked particle.
    void SelectParticle(const VertexPair& particle);
    void DeselectParticle(const VertexPair& particle);
    // A pin holds the particle; false for a pattern index not listed.
    bool IsVertexPinned(const VertexPair& particle) const;
    // The unpinned particles of the set join the selection.
    void MarkParticlesSelected(const std::set<VertexPair>& particles);
    void SelectParticles(const std::set<VertexPair>& particles);
    // The same from particles in ascending order, each once.
    void SelectSortedParticles(const std::vector<VertexPair>& particles);
    // Keeps only the fixed particles (keepFixed) or only the others.
    void FilterParticlesByPinned(bool keepFixed, std::set<VertexPair>& particles) const;
    // Keeps only the particles a pin holds (pinned) or only the others.
    void KeepParticlesByPinned(bool pinned, std::set<VertexPair>& particles) const;
    // Held flag set; the solver particle, when there is one, fixed (kind
    // 12), off its collider contact and stopped.
    void HoldParticle(const VertexPair& particle);
    void HoldSelectedParticles();

    // Sum of the 3D mesh vertex counts of the patterns: joined vertices count
    // once per pattern.
    uint32_t GetVertexCount() const override;
    // Sum of the patterns' triangle counts, as the statistics line shows it.
    uint32_t GetPatternTriangleCount() const;

    // True at once without simulation data (dt not stored); otherwise applies
    // the record, stores dt, and is false while not simulating.
    bool Step(float dt, DeforSartorProperties* properties) override;
    // The run flag.
    void SetRunning(bool run) override { SetSimulating(run); }
    void SetSimulating(bool on) override;
    // Flags the pairs not yet sewn whose sides run against each other as
    // placed, or that would turn a piece over (SeamLinePair::crossed); the
    // build and the start of a run ask.
    void MarkCrossedSeams();
    // The mean of the patterns' 3D vertices.
    Vector3 PlacedMiddle() const;
    // Collision structures of the cloth and of each collider before stepping.
    void PrepareCollision();

    // Garment playback between two cached frames: the patterns' 3D vertices
    // are blended (frames in pattern order), then the particles follow them.
    void ApplyAnimationFrame(bool framesInMeshOrder, uint32_t frameVertexCount,
                             const Vector3* a, const Vector3* b, float t) override;
    // Keeps the arbitration values of the frame shown and stops the solver.
    void SetAnimationFrame(double stepLength, int situation, float distance) override;
    void ResetMotion() override;

    int pickedPattern = -1;
    int pickedTriangle = -1;
    // (pattern index, vertex) of the last pick, -1 when none.
    std::pair<int, int> pickedParticle{-1, -1};
    // "Render Transformer": holds the render shapes of the patterns and seams.
    Transformer3D* renderNode = nullptr;
    // The boundary the 3D tools walk: cleared and built again from the
    // patterns and seam pairs after every construction.
    MergedGraph sewnBoundaryGraph;
    // "Model/Cloth/c0.png": kept even when the picture is missing.
    std::unique_ptr<Texture> seamTexture;
    // The controller took one reference on each pattern and pair (the new
    // garment and the readers do; a bare controller filled by hand did not).
    bool holdsItemReferences = false;

    // ---- Simulation build and the pattern pushes ----
    // Numbers the particles and solver triangles of the active patterns,
    // then of the frozen ones (fixed geometry after the simulated
    // particles), installs the merged mesh with its flat rest shape in the
    // solver and pushes every active or frozen pattern's properties. Links
    // every listed pattern to this controller. Nothing is built without an
    // active or frozen pattern.
    void BuildSimulationData(const std::vector<Mesh*>& colliderList);
    // Position in the pattern list, -1 for null or absent.
    int IndexOfPattern(const Pattern* pattern) const;
    // What the pushes of the pattern at the index walk; made from the
    // triangle table at most once per build. Null without simulation data.
    const PatternList::SolverTriangles* GetPatternSolverTriangles(int patternIndex);
    // Rest vertices: one per vertex table entry, in key order.
    uint32_t CountRestVertices() const;
    // (x, y, 1) of the 2D vertices, three rest corners per solver triangle
    // and, when asked, per rest vertex the pattern's world rotation plus its
    // grain angle.
    void BuildRestMesh(Vector3* restPositions, uint32_t* restTriangles, float* grainAngles);
    // After a grain change: the bending blends from a fresh rest mesh.
    void RefreshRestMesh() override;

    // Pins, colliders and tacks; elastic lines; bending wings
    // (ClothControllerPins.cpp, ClothControllerLines.cpp,
    // ClothControllerWings.cpp). Vertex keys are PatternList::MakeKey values.
    // Drops the collider (its last occurrence): pins on it let go, pins on
    // later colliders move down one; then the simulation data are reset.
    void RemoveCollider(Mesh* collider);
    // Keeps a stored index that still names a collider with the stored
    // counts and the triangle; otherwise the matching collider whose held
    // point lies nearest the target (the first of equals); else unchanged.
    static void ResolveAttachmentCollider(const std::vector<Mesh*>& colliderList,
                                          int32_t& colliderIndex, int32_t triangleCount,
                                          int32_t vertexCount, int32_t triangle,
                                          const float weights[3], const Vector3& target);
    // Pin-flags the vertex and holds its particle on the pin's collider,
    // when the pin's collider reference is still good.
    void AttachPinToCollider(int64_t vertexKey, const Pin& pin);
    // Pin-flags the vertex and fixes its particle where it is.
    void PinVertex(int64_t vertexKey);
    // Frees every fixed particle, then fixes those IsVertexFixed names and
    // holds the attached pins on their colliders.
    void ApplyPinConstraints();
    // Inactive, held (when asked) or pinned (when asked), itself or any
    // member of its sewn group; false without simulation data.
    bool IsVertexFixed(int64_t vertexKey, bool includeHeld, bool includePinned);
    // Selected pins of every pattern, own list first, then each line's.
    void CollectSelectedPins(std::vector<Pin*>& out) override;
    // Every tack on the avatar finds its collider again from its cloth end.
    void ResolveTackColliders();
    // Pin flags from the pins (pending positions applied once), colliders
    // of attached pins resolved, then the solver holds when built.
    void UpdatePinConstraints() override;
    // Rest lengths of the springs along the lines of active patterns (the
    // 2D length, times the ratio when elastic), listed in each line; then
    // ApplyLinePropertiesToSolver.
    void ApplyElasticLineRestLengths();
    // The wings across each internal line of an active pattern take the
    // shape's fold strength and angle and are listed in the shape.
    void AssignInternalLineBendingWings();
    // The elastic marks and line values sent to the solver again.
    void ApplyLinePropertiesToSolver();
    void ReapplyLineProperties() override { ApplyLinePropertiesToSolver(); }
    std::vector<DeforSartorSpring>* LineSprings() override { return &springs; }
    // The sub-layer records become the solver's collision groups.
    void ApplySubLayers();
    // One list per controller pattern, in pattern order (an existing list of
    // another count is an internal error); every seam-line pair with stitch
    // pairs gives its first side to the first seam line's pattern and its
    // second to the second's.
    void CollectStitchSidesPerPattern(std::vector<std::vector<StitchShape2D*>>& out) const;
    // Wings inside the active patterns (at every edge table entry with
    // several triangles, first to each further one) and across the sewn
    // seams; count receives their number. A seam pair whose two vertex lists
    // differ in length gets none.
    std::vector<BendingWing> BuildBendingWings(int32_t& count);
    // The wing between two triangles given by their keys, with each side's
    // two edge vertices; left as it is when a triangle has no solver one.
    void FillBendingWing(BendingWing& wing, int64_t firstTriangle, int64_t secondTriangle,
                         int64_t firstEdgeA, int64_t firstEdgeB, int64_t secondEdgeA,
                         int64_t secondEdgeB);

    // ---- Pin commands (ClothControllerPinCommands.cpp). Each records its
    // undo step through PinSteps; pins taken out are not deleted.
    // Pins the particles of active patterns that carry none and are not
    // held fast by a deactivated pattern (unless held by the tool).
    void CreatePinsForSelection(const std::set<VertexPair>& particles) override;
    // Pinned particles lose their pin, the others get one.
    void TogglePinsForSelection(const std::set<VertexPair>& particles) override;
    // The pins at the particles, then every pin left on an unpinned vertex.
    void RemovePinsOfSelection(const std::set<VertexPair>& particles) override;
    void DeleteSelectedPins();
    void RemoveAllPins(bool selectedPatternsOnly);
    // What a pin command's undo step keeps: each owner list once, as it was
    // before the command.
    class PinRecording;
    // One pin; pattern or line (the one set) is the owner of the list that
    // took or gave it; the recording keeps that list as it was unless it
    // holds it already (copied once per owner, not once per pin).
    void CreatePinAtVertex(const VertexPair& particle, Pattern*& pattern, Line*& line, Pin*& pin,
                           PinRecording& recording, int32_t group);
    // The pins a command takes out: each found through an index of its
    // pattern's pins (made once per pattern) and marked; the lists lose the
    // marked pins in one pass per owner at the end.
    class PinRemoval;
    // Marks the pin the particle loses (the pattern's own pins first, then
    // its outline lines'), clears its flag and frees the particle; false
    // when the particle has no pin.
    bool RemovePinAtVertex(const VertexPair& particle, PinRemoval& removal, PinRecording& recording);
    // The group of the first selected element when it is a pin, else the
    // counter.
    int32_t GetPinGroupForNewPins(const std::vector<SelectionSnapshot>& selection);
    // Free in the solver unless something else holds it fixed.
    void ReleaseParticle(const VertexPair& particle);
    void CollectPinsWithSerial(int serial, std::vector<Pin*>& out) override;
    std::pair<int, int> PickedParticle() const override { return pickedParticle; }
    void RememberPickedParticle(const std::pair<int, int>& particle) override { pickedParticle = particle; }
    void UpdatePatternIndices() override { patterns.UpdateIndices(); }
    // ---- end of pins, colliders and tacks; elastic lines; bending wings

    // The keep-shape curved patterns' wings rest at the angles first seen.
    void ApplyCurvedPatternRestAngles();

    // ---- What the 3D tools' picks ask (ClothControllerPicking.cpp)
    // The point of the picked pattern's picked triangle at the pick's
    // weights; false when nothing is picked.
    bool GetPickedSurfacePoint(Vector3* out);
    // The nearest collision body (ground triangles left out) the ray meets:
    // its index, the triangle and the weights (1 - u - v, u, v); all ones
    // for none.
    uint32_t PickCollider(const Vector3& rayOrigin, const Vector3& rayDirection, int32_t& triangle,
                          Vector3& barycentric);
    // Every pattern's render shape under its element ids as names.
    void DrawClothForPicking(bool flag);

    // ---- The 3D tools' draws (ClothControllerToolDraws.cpp)
    // The edit-cloth wireframe over the active, unfrozen patterns, green-grey
    // in the box and lasso selection modes, else pink-grey at 0.7, lifted
    // towards the eye; then the hover markers.
    void DrawEditOverlay();
    // A red 10-pixel point on each pattern's hover vertex.
    void DrawHoverMarkers();
    // The 3D outlines and holes of the shown patterns, pipings left out.
    void DrawPatternOutlines(float lineWidth);
    // Every pattern with a render shape under its list index as name.
    void DrawPatternsForPicking(int unused);
    // The pattern-space point where the 3D camera's eye ray through the
    // window point (y from the top of a view of that height) meets the
    // pattern's mesh; (0, 0) on a miss, for null or without a camera.
    Vector2 WindowPointToPattern2D(const Vector2& point, int viewHeight, Pattern* pattern);

    // ---- Moving the cloth from the 3D tools (ClothControllerForwarding.cpp)
    // The selected patterns, or with particlesOnly the selected particles
    // (else the picked one when it is not pinned), moved by the offset.
    void Translate(const Vector3& offset, bool particlesOnly = false) override;
    // The element's turn is the controller's RotateSelection.
    void RotateAboutCenter(const Vector3& axis, float angle, const Vector3& centre,
                           bool particlesOnly = false) override;
    void RotateSelection(const Vector3& axis, float angle, const Vector3& centre, bool particlesOnly);
    // What a move of the selection takes: the selected patterns in list
    // order; the selected particles, else the picked one when not pinned.
    // The undo records keep these so that undo moves what was moved.
    void CollectSelectedPatterns(std::vector<Pattern*>& out) const;
    void CollectParticlesToMove(std::set<VertexPair>& out);
    // Whole patterns moved or turned with their placement; only those of the
    // list that are still in the garment.
    void TranslatePatterns(const Vector3& offset, const std::vector<Pattern*>& moved);
    void RotatePatterns(const Vector3& axis, float angle, const Vector3& centre,
                        const std::vector<Pattern*>& moved);
    // The button heads on a moved pattern (the sorted list), or moved
    // themselves, placed again on their pattern: their placement carried by
    // the move, their particles handed to the solver.
    void PlaceHeadsAfterMove(const Matrix4& move, const std::vector<const Pattern*>& sorted);
    // After a move: the pipings along the selected patterns are placed
    // again round their seams, then the render meshes follow.
    void RefreshPipingsAfterMove();
    // Every piping not placed yet goes round its seams on this cloth.
    void PlaceUnplacedPipings();
    // Particles of active patterns move unless welded to a pinned or
    // inactive one (a pinned one moves); welded members follow and leave
    // the set.
    void TranslateParticles(const Vector3& offset, std::set<VertexPair>& particles) override;
    // Every particle turns about the centre; welded members follow.
    void RotateParticles(const Matrix4& rotation, const Vector3& centre,
                         const std::set<VertexPair>& particles) override;
    // Every pattern's selected particles turned by angle about the axis
    // through the centre, then mirrored in the plane through the centre with
    // the normal, welded members following; their constraints kept.
    // Nothing without simulation data.
    void RollUpSelectedParticles(const Vector3& axis, float angle, const Vector3& planeNormal,
                                 const Vector3& centre);
    // Emptied, then every selected particle of every pattern.
    void CollectSelectedVertices(std::set<VertexPair>& out);
    // The same in a vector, in ascending order, each once.
    void CollectSelectedVertices(std::vector<VertexPair>& out);
    // Clears every held flag; a particle nothing else fixes becomes free.
    void ReleaseHeldParticles();
    // A drag ended on a simulated pattern.
    void SyncFromController() override { ReleaseHeldParticles(); }
    Pattern* ListedPattern(int index) const;
    // ---- end of moving the cloth

    // ---- The garment model's face (GarmentLink; ClothControllerLink.cpp)
    const PatternList& Patterns() const override { return patterns; }
    PatternList& Patterns() override { return patterns; }
    SeamLinePairList& SeamPairs() override { return seamLinePairs; }
    int IndexOf(const Pattern* pattern) const override { return IndexOfPattern(pattern); }
    void PushTriangleValue(const Pattern& pattern, TriangleValue value, float amount) override;
    void SetTriangleLayers(const Pattern& pattern, int layer) override;
    void SetGrainDirections(const Pattern& pattern, float angle) override;
    void ResetPatternBendingRestAngles(const Pattern& pattern) override;
    void SetWingValues(const std::vector<int32_t>& indices, bool strength, float value) override;
    bool SetWingRange(size_t first, size_t count, bool strength, float value) override;
    void SyncPatternVertices(int patternIndex) override;
    Vector3 GarmentCentre() override { return GetPosition(); }
    void ReleaseThreadBuffers() override;
    int DisplayMode() const override { return displayMode; }
    const SeamLinePairList& SeamPairs() const override { return seamLinePairs; }
    // The solver triangles of a listed pattern; null without simulation data.
    const PatternList::SolverTriangles* SolverTrianglesOf(const Pattern& pattern);
    // ---- end of the garment model's face

    // ---- The face a garment animation drives (ClothControllerLink.cpp)
    InteractiveMesh* AnimatedMesh() override { return this; }
    bool IsSimulating() const override { return running; }
    void WriteFrameVertices(std::FILE* stream) const override;
    QString RenderNodeName() const override;

    // ---- Render shapes (ClothControllerRender.cpp)
    // The render shape of one pattern, curved pattern or button under the
    // current display mode, registered and hung under the render node: one
    // layer, or in display mode 0 for a flat pattern a slab (front layer,
    // back layer, side wall). Null, after the internal check, without a
    // render node or fabric or when a line or triangle names a vertex past
    // the pattern's mesh.
    MatShape* BuildPatternRenderShape(Pattern* pattern);
    // Whether the interior of the shape lies right of its outline line, in
    // the line's direction and in world orientation; false after the
    // internal check when no probe tells the sides apart.
    static bool IsInteriorRightOfLine(Shape2D* shape, int lineIndex);
    // The render node exists and holds at least one shape.
    bool HasRenderShapes() const override;
    // The render shapes of the listed patterns, and the decorations on them,
    // follow the patterns' 3D vertices; thick shapes become slabs unless one
    // of them is out of its pattern's layout. Allocates nothing once run.
    void UpdateRenderMeshes(const PatternList& list);
    void UpdateRenderMeshes() override { UpdateRenderMeshes(patterns); }
    // Thick-mode offsets of every render shape, then the render update and
    // the thickness rest lengths of the pair elements.
    void UpdateThicknessOffsets();

    // ---- The render node and its content (ClothControllerRenderTree.cpp)
    // Polygon mode (0: not drawn) and textured flag of a display mode; a
    // value outside the modes draws as the fill mode.
    struct DisplayModeStyle {
        unsigned polygonMode;
        bool textured;
    };
    static DisplayModeStyle StyleOfDisplayMode(int mode);
    // Every render shape built anew under the node ("Render Transformer",
    // made on the first call), the old ones dropped with whatever only they
    // used; then with refreshPatternMeshes the crease split, the offsets and
    // the display mode. Returns the node.
    Transformer3D* RebuildRenderShapes(bool refreshPatternMeshes);
    // A rebuild, when the node exists.
    void RefreshRenderShapes();
    // The display mode's polygon mode and texturing on every render shape,
    // the map values first in the map modes, then the thick flag.
    void ApplyDisplayMode();
    // The thick flag of every render shape, then the render update.
    void SetThickFlagOnRenderShapes(bool thick);
    // The crease split of every flat pattern's render shape along its folded
    // internal shapes (ClothControllerCrease.cpp).
    void RefreshPatternRenderMeshes() override;

    // ---- Overlays on the cloth (ClothControllerOverlays.cpp)
    // The mesh's vertices bound to the pattern's 3D mesh, in the layout the
    // display mode and visible side (0 both, 1 front, 2 back) ask for;
    // listed in the library.
    ClothShape* BuildOverlayClothShape(Mesh2D& mesh, int side, int patternIndex);
    // Registered under the node with the one material; null for a null shape.
    MatShape* CreateOverlayRenderShape(ClothShape* shape, int side, Material* material, int patternIndex);
    void BuildPrintRenderShapes(Pattern* pattern);
    void BuildThickLineRenderShapes(Pattern* pattern);
    void BuildSeamThickRegionRenderShapes(SeamLinePair* pair);
    void BuildStitchRenderShapes(SeamLinePair* pair);
    // One overlay per outer-line stitch of the pattern and its inner shapes
    // that has a mesh; the stitch keeps its id.
    void BuildOuterLineStitchRenderShapes(Pattern* pattern);
    // ---- end of render shapes

    // ---- Drawing (ClothControllerDraw.cpp)
    // The garment's own drawing after its render shapes, every frame:
    // viewMatrix column-major, only its third row read (silhouettes);
    void Draw(bool outline, const float* viewMatrix);
    void DrawWithMatrix(bool outline, void* viewMatrix, bool shaderPass) override;
    void DrawSelectedParticles();
    // The seam the editor's sewing tools are building, with the lines
    // joining its sides' ends once its first side is placed.
    void DrawEditorSeamLines(int mode, EditingState* editor);
    // The connectors of the crossed pairs not yet sewn, in the warning look.
    void DrawCrossedSeamConnectors();
    void DrawShownSeamLines();
    void DrawTacksAndButtons();
    void DrawBasePolylines();
    // Pins of the list, each with its element id as the selection name.
    void DrawPins(PatternList* list);
    bool HasSelectedParticles() const;
    // The marker quads of every shown pattern's selected particles, inside
    // the caller's quad batch.
    void EmitSelectedParticleMarkers();
    // The label of a map value: strain in per cent, pressure in the unit
    // (0 kPa, 1 gf/cm2, 2 mmHg).
    static QString MapLabelText(int mapKind, int pressureUnit, float value);
    // Green at the minimum, yellow a third of the way, red at the maximum.
    static Vector3 MapColour(float value, float minimum, float maximum);
    // ---- end of drawing

    // ---- Map values (ClothControllerMaps.cpp)
    // Stress, strain or fit values per cloth vertex in display modes 5 to 7
    // (the simulation data built first when missing); the fit rows in the
    // fit map, empty rows otherwise. Other modes change nothing.
    void UpdateMapDisplay(const std::vector<Mesh*>& colliderList);
    float GetTriangleMapValue(uint32_t triangle) const;
    // Moves the row's cursor to the next or previous region and gives a
    // camera looking at it; false without regions.
    bool FocusMapRegion(int row, bool next, Vector3& eye, Vector3& target);
    // The fit rows from the current map values: connected areas (corners
    // shared) of the triangles above 20 and above 100.
    void UpdateFitRegions();
    // Both rows empty, their cursors, the visited row and the fractions reset.
    void ClearFitRegions();

    // The connected areas of one fit row, flat: region r holds
    // triangles[starts[r]] up to triangles[starts[r + 1]], ascending; starts
    // has one entry more than there are regions, or none.
    struct FitRegionRow {
        std::vector<uint32_t> triangles;
        std::vector<uint32_t> starts;
        int cursor = -1;           // region shown, -1 for none
        float areaFraction = 0.0f; // rest area of the regions over the garment's
        uint32_t RegionCount() const { return starts.empty() ? 0 : uint32_t(starts.size() - 1); }
    };
    static constexpr float FitThresholds[2] = {20.0f, 100.0f}; // kPa
    std::vector<float> mapValues; // one per cloth vertex
    FitRegionRow fitRows[2];
    int visitedFitRow = -1;
    // Scratch of the fit rows, kept between calls so that a tick at the same
    // mesh size allocates nothing: per triangle its value, rest area, flags,
    // union-find parent, the label its root carries and its root's region;
    // the triangles around each vertex in one flat list.
    std::vector<float> mapTriangleValues_, mapTriangleAreas_;
    std::vector<uint32_t> mapAroundStarts_, mapAroundTriangles_;
    std::vector<uint8_t> mapFlags_;
    std::vector<uint32_t> mapParents_, mapLabels_, mapRegionOfRoot_;
    // ---- end of map values

    // ---- Sync, seam join sets, lookups and representatives
    // (ClothControllerSync.cpp, ClothControllerRepresentatives.cpp)
    // (pattern index, vertex) to a representative index.
    using RepresentativeMap = std::map<VertexPair, uint32_t>;
    // Every particle whose pattern vertex moved (a NaN counts as moved)
    // takes its position and stops; with refreshCollisionNormals and not
    // simulating, the collision normals around the pattern's particles
    // follow. Nothing without simulation data.
    void SyncPatternVerticesToCloth(uint32_t patternIndex, bool clearConstraint,
                                    bool refreshCollisionNormals);
    // Every pattern, constraints cleared, then the cloth normals.
    void SyncAllPatternVerticesToCloth();
    // Each pattern vertex takes the cloth position at the particle index the
    // garment file gave it; a vertex whose index names no particle stays.
    void CopyParticlePositionsToPatterns() { CopyParticlePositionsToPatterns(patterns); }
    void CopyParticlePositionsToPatterns(PatternList& to);
    // Fresh seam join sets from every pair that connects patterns, sewn or
    // not.
    void RebuildSeamJoinSets() override;
    // The smaller representative survives and lists the whole union.
    void JoinSeamVertices(const VertexPair& a, const VertexPair& b);
    // The first member of the vertex's sewn group, in set order, that
    // passes IsParticleFixed (which looks at the whole group, so any pin in
    // the group gives its first member); false for a vertex without a group.
    bool FindPinnedJoinedVertex(const VertexPair& vertex, VertexPair& pinned) const;
    // The vertex, or a member of its sewn group, is pinned.
    bool IsParticleFixed(const VertexPair& vertex) const;
    // The point of the picked triangle at the pick weights; (0, 0, 0) and
    // false with nothing picked.
    bool GetPickedPoint(Vector3& out) const;
    // With garmentShape one of the render node's shapes: the editor's
    // pattern holding a print drawn by printShape (the last one); else null.
    Pattern* FindPatternOfPrintShape(MatShape* garmentShape, MatShape* printShape);
    PrintTexture* FindPatternItemByShape(MatShape* garmentShape, MatShape* printShape);
    // Playback numbering of the whole garment: patterns in list order, the
    // sewn seams welded, the representative of the first side's group kept
    // for a first side that orders before the second.
    void BuildRepresentativeVertexMap(RepresentativeMap& out, bool showProgress);
    // Of a fresh playback numbering, with progress; 1 without vertices.
    int32_t GetRepresentativeVertexCount() override;
    // Export numbering of the patterns in export order; with weldSeams every
    // seam between two exported patterns welds, under the group's smallest
    // key. flags: 1 for a representative.
    void BuildExportVertexMap(const std::vector<Pattern*>& exported, RepresentativeMap& indices,
                              std::map<VertexPair, uint8_t>& flags, bool weldSeams);
    // Per pattern of the garment (by list index) its export normals: face
    // normals summed over the exported patterns, averaged across the sewn
    // groups, unit length ((1, 0, 0) for none). normals must be empty. With
    // frame (every garment vertex, pattern after pattern) the normals of
    // that shape instead of the current one.
    void ComputeExportNormals(const std::vector<Pattern*>& exported,
                              std::vector<std::vector<Vector3>>& normals,
                              const Vector3* frame = nullptr);
    // Barycentric weights of the picked point for the picked triangle's
    // second and third corners.
    float pickWeightU = 0.0f;
    float pickWeightV = 0.0f;
    // ---- end of sync, seam join sets, lookups and representatives

    // ---- Stepping, pre-stages and simulation state (ClothControllerStep.cpp)
    // Solver steps in the given DeforSartor::StepMode, whatever the simulating
    // flag, then the copy-back and the render and map refresh.
    void StepN(int mode, uint32_t count, float dt, const DeforSartorProperties* properties);
    // Active and frozen patterns take their particles' positions; the
    // list's flat particle arrays are made first when missing.
    void CopySimulatedPositionsToPatterns(PatternList& list);
    // The undo record of the garment's shape as it is now.
    void PushClothShapeUndo();
    // Pre-stage predicates. A fold angle value other than 0 (NaN included)
    // is a fold; an index past the patterns has none.
    bool HasFoldedInnerShape(uint32_t patternIndex) const;
    bool HasUndrapedFoldedPattern() const;
    bool HasSeamsToReenable() const;
    // An activated seam waits to be sewn, or an active fresh pattern is
    // folded. A pair whose sides differ in length is never sewn and waits
    // for nothing.
    bool NeedsPreStages() const;
    // Saves every activation, freezes the patterns that are draped or flat
    // and opens the seams of the fresh folded ones.
    void BeginFolding();
    // Gives back what BeginFolding saved, then drops the simulation data;
    // nothing when the saved lists do not fit the garment.
    void RestoreSavedActivation();
    // Undo snapshots, pattern by pattern in the garment's order (the
    // snapshot list is the garment's): nothing when a pattern left the
    // garment; the restore stops at the first pattern whose vertex count
    // changed. Positions are three floats per vertex.
    void RestoreClothShape(const PatternList& list, const std::vector<int>& counts,
                           const std::vector<std::vector<float>>& positionLists,
                           const std::vector<uint8_t>& drapedFlags,
                           const std::vector<Matrix4>& placements,
                           const std::vector<Arrangement>& arrangements);
    // The positions alone. They are not pushed into the cloth: while
    // simulating, the particles only stop where they are.
    void RestorePatternPositions(const PatternList& list, const std::vector<int>& counts,
                                 const std::vector<std::vector<float>>& positionLists) override;

    // Per pattern its active and frozen flag and per seam pair its
    // activation, while a folding pre-stage runs; empty otherwise.
    std::vector<uint8_t> savedPatternActive;
    std::vector<uint8_t> savedPatternFrozen;
    std::vector<uint8_t> savedSeamActivation;

    // ---- Laying patterns onto their sewn neighbours and the surface steps
    // of that walk (ClothControllerSuperimpose.cpp). Trace records are one
    // per vertex of the pattern being laid.
    // The triangle across the edge (a, b): the pattern's own neighbour, else
    // over a seam the first triangle of an unselected sewn pattern other
    // than placed that holds both joined vertices (outA, outB); -1 for none.
    int FindTriangleAcrossEdge(Pattern* pattern, int triangle, int vertexA, int vertexB, Pattern* placed,
                               Pattern*& outPattern, int& outA, int& outB);
    // Walks a copy of start toward the target's plane point and places the
    // target where it lies; unplaced when the walk finds no way on.
    void TraceToPoint(Pattern* placed, TracePoint start, TracePoint& target);
    // The third vertex of the triangle laid out in the plane from the
    // records of i and j, left of i -> j with side; -1 when it has a kind.
    int LayOutThirdVertex(Pattern* pattern, int triangle, int i, int j, bool side,
                          std::vector<TracePoint>& traces);
    // The same for the triangle across (i, j), when one end lies on the
    // surface and both come from the same seam.
    int LayOutAcrossEdge(Pattern* pattern, int triangle, int i, int j, bool side,
                         std::vector<TracePoint>& traces);
    // The third vertex across (i, j), both ends off the surface, takes the 3D
    // point of its flat place extended from the given triangle.
    int ExtrapolateAcrossEdge(Pattern* pattern, int triangle, int i, int j, std::vector<TracePoint>& traces);
    // Every selected pattern laid onto the unselected patterns it is sewn
    // to, over them or under, in one undo step recorded first. A pattern
    // that cannot be laid (a seam side of fewer than two vertices, a mesh
    // the walk cannot cover) keeps its shape and place, and a message says
    // so once. Nothing without simulation data.
    void Superimpose(bool under);
    // One pattern onto the far sides of the pairs; false, positions partly
    // written, when a vertex stays unplaced.
    bool SuperimposePattern(Pattern* pattern, SeamLinePairList& pairs, bool sameOrientation, bool positiveSide);
    // The rigid quarter-turn placement, the closest seam segment and the
    // sides it gives, then SuperimposePattern.
    bool LayPatternOntoNeighbours(Pattern* pattern, SeamLinePairList& pairs, bool under);
    // ---- end of laying patterns

    // ---- Pins on the avatar (ClothControllerAvatarPins.cpp)
    // The particle onto the nearest triangle of the nearest collider, ground
    // triangles left out (the first collider and triangle win ties), raised
    // by half its pattern's thickness and bound there in the solver when it
    // has a particle; false for a particle outside the garment or without a
    // collider triangle.
    bool AttachParticleToNearestCollider(const VertexPair& particle, uint32_t& collider, uint32_t& triangle,
                                         Vector3& barycentric);
    // The first unattached pin at the particle (the pattern's own pins
    // first, then its outline lines') held on the nearest body; nothing
    // when there is none or no body triangle is found.
    void AttachPinToAvatar(const VertexPair& particle);
    // The first attached pin at the particle lets go: the particle stays
    // fixed where it is, as a plain pin.
    void DetachPinFromAvatar(const VertexPair& particle);
    // The selected forms record their step even when nothing changed, the
    // "all" forms only when something did, and give how many pins changed.
    // Without simulation data they act on the pins and the 3D mesh; the
    // next build binds the attached ones (UpdatePinConstraints).
    void AttachSelectedPinsToAvatar();
    int AttachAllPinsToAvatar();
    void DetachSelectedPinsFromAvatar();
    int DetachAllPinsFromAvatar();
    // The pin held again on the body nearest now, its binding and the
    // body's counts stored; unattached when no body triangle is found.
    bool AttachPinAgain(int patternIndex, Pin& pin);
    // The particle's solver contact with a body dropped; it stays fixed.
    void LetParticleGoOfCollider(const VertexPair& particle);
    // The pattern vertex, and its particle when it has one, at the point,
    // the particle's motion stopped.
    void MoveParticleTo(const VertexPair& particle, const Vector3& position);
    // ---- end of pins on the avatar

    // ---- Pattern states in 3D (ClothControllerStates.cpp). The changed
    // patterns come with their former active and frozen flags, in order.
    // Selected patterns (with the strips of selected pipings) in or out of
    // the simulation; activating unfreezes.
    void SetActiveOfSelectedPatterns(bool activate, PatternList& changed, std::vector<bool>& oldActive,
                                     std::vector<bool>& oldFrozen);
    // Freezing makes the inactive seams to an active or frozen neighbour
    // active and lists them; unfreezing activates.
    void SetFrozenOfSelectedPatterns(PatternList& changed, std::vector<bool>& oldActive,
                                     std::vector<bool>& oldFrozen, SeamLinePairList& activatedPairs, bool freeze);
    void SetStrengthenedOfSelectedPatterns(bool strengthen, PatternList& changed);
    // The pairs between the pressed pattern and the others take the fold
    // the cloth has taken along them, in one undo step; none without a pair.
    void SetSeamFoldsFromShape(Pattern* pressed, const PatternList& others, SeamLinePairList& pairs);
    // ---- end of pattern states

private:
    // Per pattern whether its render shape is shown, gathered once a frame.
    void GatherShownPatterns();
    void DrawMapDisplay();
    void DrawSeamSprings(bool matched);
    void DrawOutlines(const float* viewMatrix);
    std::vector<uint8_t> drawShown_;
    // Per pattern its facing from the garment's middle while the crossed
    // seams are marked (MarkCrossedSeams); kept so that the marking of
    // every frame before a run allocates nothing.
    std::vector<int8_t> seamFacings_;
    // Per-frame batches, kept so that a frame of the same garment allocates
    // nothing: map colours per vertex and corner or edge-end indices.
    std::vector<Vector3> drawColours_;
    std::vector<uint32_t> drawIndices_;
    // The collision edges with one or two faces (g UINT32_MAX for one), as
    // of the edge records at outlineEdgesOf_.
    struct OutlineEdge {
        uint32_t a, b, f, g;
    };
    std::vector<OutlineEdge> outlineEdges_;
    const void* outlineEdgesOf_ = nullptr;
    size_t outlineEdgeCount_ = 0;
    void BuildRegionRenderShapes(ThickParametricLine& line, int patternIndex);
    // Every pattern's moved vertices to the solver, then the render meshes.
    void PushMovedPatterns(bool resetConstraint);
    // After the solver steps: draped flags, copy-back, render and maps.
    void FinishSteps();
    // False when a snapshot pattern left the garment; restored counts the
    // patterns written before a changed vertex count stopped the walk.
    bool RestoreSnapshotPositions(const PatternList& list, const std::vector<int>& counts,
                                  const std::vector<std::vector<float>>& positionLists,
                                  size_t& restored);
    void FinishRestore();

public:
    // ---- end of stepping, pre-stages and simulation state

private:
    // The pattern's particle per 3D vertex; built from the vertex map when
    // missing. Null without simulation data.
    const std::vector<int32_t>* ParticlesOfPattern(uint32_t patternIndex);
    // Every position along the pair's two lines that both patterns' meshes
    // hold, as (pattern index, vertex) of the first and of the second side;
    // nothing for a side on no pattern of the garment.
    void ForEachSeamPoint(const SeamLinePair& pair,
                          const std::function<void(const VertexPair&, const VertexPair&)>& visit) const;
    // Per pattern in list order, the playback index of each 3D vertex;
    // returns how many representatives there are.
    uint32_t NumberRepresentatives(std::vector<std::vector<uint32_t>>& indices, bool showProgress);
    static void FillRepresentativeMap(const std::vector<std::vector<uint32_t>>& indices,
                                      RepresentativeMap& out);
    // The playback numbering per pattern, built by the first frame that
    // needs it and kept until the simulation data are dropped.
    std::vector<std::vector<uint32_t>> playbackRepresentatives;
    // Per vertex of the pattern being synced: it differs from its particle.
    std::vector<uint8_t> syncMoved;
    // The basting and button tacks, then the tacks on the avatar, counted
    // first and filled in the same order.
    void BuildTackSprings(std::vector<TackSpring>& tacks,
                          std::vector<SolidTackSpring>& solidTacks) const;
    bool IsTackPointSimulated(const ParametricPoint& point) const;
    // The point's solver triangle and weights; false after the internal
    // check of the line when the triangle has none.
    bool TackPointOnSolver(const ParametricPoint& point, ::Sartorine::PointOnTriangle& out,
                           int failureLine) const;
    // The first triangle at the pattern's edge (a, b) in its edge table, or -1.
    static int FirstTriangleAtEdge(Pattern& p, uint32_t a, uint32_t b);
    // The ends' particles, two per spring; false after the internal check of
    // the line when an end has none.
    bool SpringParticles(const std::vector<std::pair<VertexPair, VertexPair>>& ends,
                         std::vector<uint32_t>& out, int failureLine) const;
    // The cords of the simulated pipings' strips as springs across each
    // tube: two particles per spring appended to pairs, its rest length to
    // restLengths. ClothControllerPipings.cpp.
    void AppendPipingCords(std::vector<uint32_t>& pairs, std::vector<float>& restLengths) const;
};

} // namespace Sartorine
