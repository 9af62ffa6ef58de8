// DeforSartor: the implicit cloth solver: its property record, its mesh part
// (the particles, an InteractiveMesh), the element table built from the flat
// patterns and the per-vertex state of the second-order backward-difference
// step. Owned by the cloth controller that derives from it; the colliders are
// not owned. GUI thread, with OpenMP workers inside its passes; every sum is
// taken in a fixed order, so results do not depend on the thread count.
#pragma once

#include "cloth/solver/BendingWing.h"
#include "cloth/solver/BlockSparseMatrix.h"
#include "cloth/solver/ColourSweeps.h"
#include "cloth/solver/DeforSartorProperties.h"
#include "cloth/solver/DeforSartorSpring.h"
#include "cloth/solver/DeforSartorTriangle.h"
#include "cloth/solver/InteractiveMesh.h"
#include "cloth/solver/PerformanceTimer.h"
#include "cloth/solver/SolverThreads.h"
#include "cloth/solver/TackSpring.h"
#include "core/ParallelLoops.h"

#include <cstdint>
#include <functional>
#include <map>
#include <type_traits>
#include <utility>
#include <vector>

namespace Sartorine {

// The contact of one vertex with a collider, carried from step to step.
struct DeforSartorVertex {
    Mesh* solid = nullptr; // collider touched in the previous step; not owned
    bool onSolidTriangle = false;
    uint32_t solidTriangle = 0; // collider triangle, or collider vertex
    uint32_t clothTriangle = 0;
    Vector3 localOffset; // in the collider vertex's frame
    Vector3 localNormal;
    float earliestResponseTime = 0.0f;
};

static_assert(std::is_trivially_copyable_v<DeforSartorVertex>);

class DeforSartor : public DeforSartorProperties, public InteractiveMesh {
public:
    // Bit 4 marks a vertex the solve holds (sticking contact or fixed).
    static constexpr int32_t HeldConstraintBit = 4;
    static constexpr int32_t SlidingConstraint = 1;
    static constexpr int32_t StickingConstraint = 4;
    // Fixed: attached to a collider, or not cloth.
    static constexpr int32_t FixedConstraint = 12;
    static constexpr uint32_t DynamicSpringChunk = 5000;
    // Solid contacts each cloth vertex and triangle has room for from setup:
    // a vertex by a skin edge or vertex may meet three or more triangles in
    // one step, each earlier than the last.
    static constexpr size_t VertexSolidContactsReserved = 4;
    static constexpr size_t TriangleSolidContactsReserved = 2;
    // Vertices per partial sum of the solve's dot products.
    static constexpr uint32_t ReductionBlock = 64;
    // Below this many cloth vertices the passes run on the calling thread.
    static constexpr uint32_t ParallelVertexCount = Sartorine::ParallelVertexCount;

    // A group's layer partner and side flag.
    using LayerOrder = std::map<int32_t, std::pair<int32_t, bool>>;

    // What set-up takes: the merged cloth mesh, its flat rest shape, the
    // elements the cloth controller made and the colliders.
    struct SetupInput {
        uint32_t clothVertexCount = 0;
        uint32_t vertexCount = 0;
        const Vector3* positions = nullptr;
        uint32_t restVertexCount = 0;
        const Vector3* restPositions = nullptr;
        uint32_t clothTriangleCount = 0;
        uint32_t triangleCount = 0;
        const uint32_t* triangles = nullptr;     // 3 per triangle
        const uint32_t* restTriangles = nullptr; // 3 per triangle
        const float* restGrainAngles = nullptr;  // degrees, per rest vertex
        std::vector<BendingWing> bendingWings;   // taken over
        uint32_t seamSpringCount = 0;
        const uint32_t* seamPairs = nullptr;
        const float* seamRestLengths = nullptr;
        uint32_t layeredSeamCount = 0;
        const uint32_t* layeredSeamPairs = nullptr;
        const float* layeredSeamRestLengths = nullptr;
        const int32_t* presenceWeights = nullptr; // per cloth triangle
        std::vector<TackSpring> tackSprings;      // taken over
        std::vector<SolidTackSpring> solidTackSprings; // taken over
        std::vector<Mesh*> colliders;
        DeforSartorProperties properties;
    };

    DeforSartor();
    ~DeforSartor() override;

    // --- Life cycle -------------------------------------------------------
    // Empty solver: no arrays, counts 0, thread buffers not yet sized.
    void ClearState();
    // Default properties, fresh mesh fields, then ClearState.
    void Reset();
    // Frees every array and the tack lists; clears the layer order.
    void ReleaseSimulationData();
    // Copies every property, then puts each ground among the colliders at
    // the ground height with the ground-collision switch.
    void ApplyProperties(const DeforSartorProperties& properties);
    void AllocateVertexBuffers();
    // The solver block of garment files before version 200 (text below 50,
    // binary from 50) at the file position: the collision mesh, the fixed
    // vertices, the triangles, the bending wings and the springs, with the
    // colliders and properties given. False on a short or damaged block or
    // an index past its array; the solver is then empty (ClearState, no
    // mesh). DeforSartorState.cpp.
    bool ReadStateText(FILE* file, int version, const std::vector<Mesh*>& colliderList,
                       const DeforSartorProperties& properties);
    void AllocateSolverBuffers();
    // Lumped masses: a third of every triangle's mass per corner.
    void ComputeVertexMasses();
    void SaveDisplacement();
    void ApplyDisplacement();
    // Grows the dynamic list by one chunk when its count fills the capacity.
    void GrowDynamicSprings();

    // --- Set-up -------------------------------------------------------------
    // The mesh alone, as a collision body (no element table).
    using InteractiveMesh::Setup;
    void Setup(SetupInput& input);
    // The element table of the installed mesh from the flat rest shape.
    void BuildElements(const SetupInput& input);
    // The first edge spring of the triangle that joins a and b, else its first.
    uint32_t FindTriangleEdgeSpring(uint32_t triangle, uint32_t a, uint32_t b) const;
    void ComputeBendingBlend(BendingWing& wing, const Vector3* restPositions, uint32_t from,
                             uint32_t to, float grainAngle) const;
    void UpdateBendingBlends(const Vector3* restPositions, const uint32_t* restTriangles,
                             const float* restGrainAngles);
    // patternTriangleCounts[i] triangles per pattern; triangleMap maps
    // (pattern, triangle) to a mesh triangle or a negative value.
    void SetCollisionGroups(const LayerOrder& order,
                            const std::vector<uint32_t>& patternTriangleCounts,
                            const std::map<std::pair<int32_t, int32_t>, int32_t>& triangleMap);
    // Forgets the dynamic springs for AddDynamicSpring's lookup.
    void ClearDynamicSpringLookup();
    // The dynamic spring of {a, b}, made when missing; adds a block to it.
    int32_t AddDynamicSpring(uint32_t a, uint32_t b, float stiffness, const Vector3& direction,
                             float restLength, bool directional, float transverse);
    // block += (l - m) n n^T + m I
    static void AddSpringBlock(Block6& block, const Vector3& n, float l, float m);

    // --- Forces and Jacobians ------------------------------------------------
    // Element forces into the right-hand side, every coupling block, the
    // scaling of the right-hand side and the preconditioner. identityJacobians
    // drops the coupling blocks (A = D); without includeBending the wings
    // take no part. A step passes false and true, and initialize: then
    // InitializeSystem(gravityOn, true) runs first, in the same regions.
    void AssembleSystem(bool identityJacobians, bool includeBending, bool initialize = false,
                        bool gravityOn = true);

    // Repulsion of the active close pairs, into b and the dynamic springs.
    void AddProximityForces();
    // Forces that pull the layers of every path not skipped apart: mode 1
    // inside the assembly, mode 0 onto a finished (scaled) right-hand side.
    // Then counts the steps each triangle has stayed intersected.
    void AddIntersectionForces(int mode);
    // Whether the layer order relates the two: side 1 when found for the
    // first, 0 for the second; direction points to the outside.
    bool FindVertexTriangleLayerSide(uint32_t vertex, uint32_t triangle, int& side,
                                     Vector3& direction) const;
    bool FindEdgeTriangleLayerSide(uint32_t edge, uint32_t triangle, int& side,
                                   Vector3& direction) const;
    bool FindEdgeEdgeLayerSide(uint32_t edge, uint32_t otherEdge, int& side,
                               Vector3& direction) const;
    bool FindVertexVertexLayerSide(uint32_t vertex, uint32_t otherVertex, int& side,
                                   Vector3& direction) const;

    // --- Property setters and vertex state -----------------------------------
    void SetStretchWeft(uint32_t count, const uint32_t* triangleIndices, float value);
    void SetStretchWarp(uint32_t count, const uint32_t* triangleIndices, float value);
    void SetShear(uint32_t count, const uint32_t* triangleIndices, float value);
    void SetBendingWeft(uint32_t count, const uint32_t* triangleIndices, float value);
    void SetBendingWarp(uint32_t count, const uint32_t* triangleIndices, float value);
    void SetInternalDamping(uint32_t count, const uint32_t* triangleIndices, float value);
    void SetFriction(uint32_t count, const uint32_t* triangleIndices, float value);
    void SetPressure(uint32_t count, const uint32_t* triangleIndices, float value);
    void SetBucklingStiffnessWeft(uint32_t count, const uint32_t* triangleIndices, float value);
    void SetBucklingStiffnessWarp(uint32_t count, const uint32_t* triangleIndices, float value);
    // A ratio of 1 or more is stored as 0.999.
    void SetBucklingRatioWeft(uint32_t count, const uint32_t* triangleIndices, float value);
    void SetBucklingRatioWarp(uint32_t count, const uint32_t* triangleIndices, float value);
    void SetShrinkageWeft(uint32_t count, const uint32_t* triangleIndices, float value);
    void SetShrinkageWarp(uint32_t count, const uint32_t* triangleIndices, float value);
    // Then the masses follow.
    void SetDensity(uint32_t count, const uint32_t* triangleIndices, float value);
    void UpdateEffectiveMasses();
    // Signed measure of the wing's fold from the current positions, sin of
    // half the angle between its normals.
    float ComputeBendingAngle(const BendingWing& wing) const;
    // The measure against the rest angle beyond which the wing's fold
    // softens: one less the fabric's buckling ratio on a 10 mm mesh, in
    // proportion to the hinge's span on another (1 - ratio before set-up).
    float FoldSofteningLimit(uint32_t wing) const;
    // The current fold of every wing both of whose triangles are listed.
    void ResetBendingRestAngles(uint32_t count, const uint32_t* triangleIndices);
    void AttachVertexToSolid(Mesh* collider, int32_t vertex, uint32_t colliderTriangle,
                             const Vector3& weights);
    // Stops one cloth vertex.
    void ResetVertexMotion(uint32_t vertex);
    // Every fixed cloth vertex becomes free.
    void ReleaseSolidAttachments();
    void RemoveCollider(Mesh* collider);
    // Stops every vertex; fixed vertices keep their constraint.
    virtual void ResetMotion();
    // Stops one vertex; releaseConstraint also frees it unless it is fixed.
    void ResetVertexState(uint32_t v, bool releaseConstraint);
    // The continuous self-collision detection of one collision pass, as the
    // two self-collision switches ask (DeforSartorCollision.cpp).
    void DetectContinuousCollisions();

    // --- Contacts after the solve ------------------------------------------------
    // Every collider tests the step's motion; each vertex then takes one
    // contact and is put onto the collider with a velocity that follows it.
    void CorrectSolidContacts();
    // Empties the contact lists of the cloth vertices not held and of the
    // cloth triangles.
    void ClearSolidContacts();
    // A cloth triangle's contact list may hold something: set by whatever
    // fills one, so that a clear over every triangle record is skipped on
    // the steps that test no collider vertex.
    bool triangleSolidContactsMayHold = true;
    // The choice and placement half of the correction. Without
    // triangleContacts the triangles' lists are known to be empty and are
    // not read.
    void ApplySolidContacts(bool triangleContacts = true);
    // The self-collision response of one collision pass, to the collisions
    // the records hold.
    void RespondToCollisions();
    // One collision pass as the step runs it: the detection, the marks of
    // the collisions inside intersections and the response, over the
    // records the searches left a collision in.
    void CollisionPass();
    // Takes the approach speed out of the active close pairs.
    void FilterProximityVelocities();
    // Skips the paths held between contacts that press from opposite sides.
    void MarkSkippedIntersections();

    // --- Step ------------------------------------------------------------------
    // The modes of a step; garment files and callers pass the same numbers.
    enum StepMode : int {
        StepWithoutGravity = 0, // the normal step without gravity
        StepWithGravity = 2,    // the normal step
    };
    // One implicit step in the given StepMode. Writes the five phase times.
    void Step(int mode);
    // The draping stages' step (s). In shorter steps a seam spring's reach,
    // the intersection springs' coupling and the count of steps a crossing
    // has lasted go per second of it, so more sub-steps pull seams shut and
    // push crossing cloth apart no harder; from it on they are as they were.
    static constexpr float kReferenceStep = 0.01f;
    // Boxes, the triangle grid and the close pairs of the cloth with itself.
    void DetectProximity();
    // The proximity search keeps its candidate pairs within a margin of this
    // many mean box extents and searches over them while they hold; false
    // walks the grid every step (the same lists).
    bool keepsCandidatePairs = true;
    static constexpr float kCandidatePairMargin = 0.25f;
    // The contacts of a run's first step, from the colliders' initial test.
    void InitializeContactState();
    // Ray o + s d against the edge: s and the distance t along the edge.
    bool PickEdge(uint32_t edgeIndex, const Vector3& o, const Vector3& d, float& rayParameter,
                  float& edgeParameter) const;
    // Places constrained vertices and predicts the free ones' displacements.
    void PrepareDisplacements();
    // External and inertia forces into b, mass and drag into D; with
    // prepareFirst, PrepareDisplacements in the same loop.
    void InitializeSystem(bool gravityOn, bool prepareFirst = false);
    // Its loops, shared by the threads of an enclosing region, and its
    // serial part after that region's barrier.
    void InitializeVertices(bool gravityOn, bool prepareFirst);
    void FinishInitialization();
    // q := A v for every cloth vertex that is not held.
    void MultiplySystemMatrix(const Vector3* v);
    // Mode 0 a fixed iteration count, 1 a relative tolerance. The step's
    // main solve judges the thread team (SolverTeam); a recheck's does not.
    // With thenUpdateContacts, UpdateContactStates(true) follows in the
    // solve's region.
    void SolveConjugateGradient(int iterationCount, float tolerance, int mode,
                                bool judgesTeam = false, bool thenUpdateContacts = false);
    // Positions and velocities from the solved displacements.
    void Integrate();
    // Residual force b - A x, then the Coulomb stick, slide and release tests;
    // with integrateFirst, in the same parallel region, Integrate and the
    // hand-on of velocities and displacements as the next step's history.
    void UpdateContactStates(bool integrateFirst = false);
    // Its serial part before a region, and its loops, shared by the threads
    // of the region; they end without a barrier. With a run, the calling
    // thread takes vertices [run[0], run[1]) (whole groups; the team's runs
    // cover every vertex once), else an equal share.
    void PrepareContactStates();
    void UpdateContactStatesShared(bool integrateFirst, const uint32_t* run = nullptr);

    // Sized to the thread-count setting.
    void ReleaseCollisionBuffers() override;
    void RebuildCollisionStructures(bool force) override;
    // The step storage of the switched-on searches, sized before a step needs it.
    void ReserveSearchStorage();

    // --- Members ----------------------------------------------------------------
    std::vector<DeforSartorTriangle> triangles;
    std::vector<DeforSartorVertex> vertices;
    uint32_t bendingWingCount = 0;
    std::vector<BendingWing> bendingWings;
    uint32_t springCount = 0;
    std::vector<DeforSartorSpring> springs;
    std::vector<int32_t> constraintKinds;
    std::vector<Mesh*> colliders;
    std::vector<Vector3> previousDisplacements;
    std::vector<Vector3> previousVelocities;
    PerformanceTimer phaseTimer;
    // Seconds of the last step: assembly, solve, collision, proximity,
    // post-solve.
    double phaseTimes[5] = {0, 0, 0, 0, 0};
    std::vector<float> masses;
    std::vector<Vector3> constraintNormals;
    // Lookup of the dynamic springs made since the last clear: per vertex the
    // newest one whose smaller end it is, then a chain through the others.
    std::vector<int32_t> dynamicSpringHeads;
    std::vector<int32_t> dynamicSpringNext; // by capacity
    uint32_t permanentDynamicSpringCount = 0;
    uint32_t tackSpringCount = 0;
    std::vector<TackSpring> tackSprings;
    uint32_t solidTackSpringCount = 0;
    std::vector<SolidTackSpring> solidTackSprings;
    LayerOrder layerOrder;
    int32_t solverThreadBufferCount = -1;
    std::vector<Vector3> rightHandSide;
    std::vector<float> effectiveMasses;
    uint32_t dynamicSpringCount = 0;
    std::vector<DeforSartorSpring> dynamicSprings; // sized to the capacity
    std::vector<Block6> diagonalBlocks;
    std::vector<Block6> preconditionerBlocks;
    // The solve's preconditioner: (the default) a symmetric block
    // Gauss-Seidel sweep over the rows in colour order (sweepOrder), or the
    // inverse of each row's whole diagonal block, on the same blocks. Both
    // stop by the same rule and converge to the same displacement; the
    // sweeps do more per iteration and reach the stop in about a third of
    // the iterations, where the plain solve often meets its cap first. On a
    // badly conditioned system (a small stiff part, a seam's springs on a
    // few vertices) either leaves an error of millimetres at the stop, each
    // its own: a drape that follows it differs between them as it does
    // between two stops of one.
    enum class Preconditioner { BlockDiagonal, ColourSweeps };
    Preconditioner preconditioner = Preconditioner::ColourSweeps;
    ColourSweeps sweepOrder;
    static constexpr size_t SweepVectors = 7; // the sweeps' solve's vectors
    // Whether the solve preconditions with the colour sweeps (the plain
    // solve stands in where there are no SSE lanes).
    bool SweepsInUse() const
    {
#if defined(__SSE2__)
        return preconditioner == Preconditioner::ColourSweeps;
#else
        return false;
#endif
    }
    // Per cloth row, D plus its static coupling blocks: the sweeps' start of
    // its whole diagonal block, which they finish with the dynamic blocks as
    // the solve finds them. The assembly writes these with the sweeps in
    // use, and preconditionerBlocks and its packed copies otherwise; a solve
    // that finds the other's made makes its own (PrepareSolveBlocks).
    const std::vector<Block6>& StaticDiagonals() const { return staticDiagonals_; }
    // The copy of preconditionerBlocks four rows at a time that the solve reads.
    const std::vector<BlockSparseMatrix::GroupBlock>& GroupedPreconditioners() const
    {
        return groupedPreconditioners_;
    }
    std::vector<Vector3> preconditionedResiduals;
    std::vector<Vector3> searchDirections;
    std::vector<Vector3> matrixProducts;
    std::vector<Vector3> residuals;
    std::vector<Vector3> displacements;

    // The coupling blocks K of the spring table (by rows) and of the dynamic
    // springs; the damping blocks C of the spring table.
    BlockSparseMatrix systemMatrix;
    std::vector<Block6> dampingBlocks;

    // Iterations run by the last solve, and the rows its product took at
    // once (8 with AVX, else 4).
    int lastIterationCount = 0;
    int lastSolveLanes = 0;
    // The threads a step runs on; the solve measures them.
    SolverTeam solverTeam;
    SolverBarrier solveBarrier; // the iterations' barrier

    // row(i, CouplingProduct(i, v)) for the cloth rows from .. to - 1 in
    // order, eight or four rows at a time where the groups are whole and
    // the assembly filled the product's slots (not for the sweeps), else a
    // row at a time, two couplings at once where there is AVX: the same
    // bits.
    template <class Row>
    void ForEachCouplingProduct(uint32_t from, uint32_t to, const Vector3* v, Row row) const
    {
        constexpr uint32_t rows = BlockSparseMatrix::GroupRows;
        const uint32_t groups = systemMatrix.GroupCount();
#if VST_WIDE_LANES
        const bool lanes = BlockSparseMatrix::WideLanesAvailable();
        const bool wide = to - from >= 2 * rows && lanes;
#endif
        for (uint32_t i = from; i < to;) {
            if (!productSlotsReady_) {
#if VST_WIDE_LANES
                if (lanes) {
                    row(i, systemMatrix.CouplingProductWide(i, v));
                    ++i;
                    continue;
                }
#endif
                row(i, systemMatrix.CouplingProduct(i, v));
                ++i;
                continue;
            }
#if VST_WIDE_LANES
            if (wide && i % (2 * rows) == 0 && i + 2 * rows <= to && i / rows + 1 < groups) {
                Vector3 w[2 * rows];
                systemMatrix.PairCouplingProducts(i / rows, v, w);
                for (uint32_t l = 0; l < 2 * rows; ++l) row(i + l, w[l]);
                i += 2 * rows;
                continue;
            }
#endif
            if (i % rows == 0 && i + rows <= to && i / rows < groups) {
                Vector3 w[rows];
                systemMatrix.GroupCouplingProducts(i / rows, v, w);
                for (uint32_t l = 0; l < rows; ++l) row(i + l, w[l]);
                i += rows;
            } else {
                row(i, systemMatrix.CouplingProduct(i, v));
                ++i;
            }
        }
    }

private:
    // Per cloth triangle with a skin vertex's contact, its normal at the
    // contact's time, turned to the skin vertex's normal: taken before any
    // vertex moves, so the vertices it places read no corner that another
    // thread may be moving.
    std::vector<Vector3> solidContactNormals_;
    // The kept pairs' back-off: a kept list no step has used yet, the steps
    // still to search without keeping, and that wait's length last time.
    bool keptPairsUnused_ = false;
    int keptPairsWait_ = 0, keptPairsBackOff_ = 0;
    void ResizeVertexArrays(uint32_t n);
    void BuildAssemblySlots();
    // The rows of the spring table, every entry coupling its two ends.
    void BuildMatrixStructure();
    void ApplySpringForce(uint32_t entry, Block6& k, Block6& c);
    void ApplyTackSprings();
    void ComputeTriangleElement(uint32_t t);
    void ComputeBendingElement(uint32_t w);
    // A wing without bending: its terms and forces are zero.
    void ClearBendingElement(uint32_t w);
    void ReduceEntry(uint32_t e, float h);
    // An entry's summed blocks into the matrix, and its damping force.
    void FinishEntry(uint32_t e, const Block6& K, const Block6& C, float h);
    // A vertex's right-hand side; its D plus its static coupling blocks is
    // returned (the whole diagonal block but for the dynamic ones).
    Block6 GatherVertex(uint32_t v, float scale);
    // The vertices of group g (GroupRows of them) and what the solve in use
    // reads of them: their preconditioner blocks and the group's packed
    // copies and slots, or for the sweeps their static diagonals.
    void GatherGroup(uint32_t g, float scale);
#if VST_WIDE_LANES
    // The same four for AVX where the CPU has it, no fused multiply-add, so
    // the same operations and bits; ReduceEntryWide sums the stiffness and
    // the damping side by side on eight lanes.
    VST_WIDE void ComputeTriangleElementWide(uint32_t t);
    // Triangles t and t + 1 on eight lanes, each with
    // ComputeTriangleElement's operations and bits.
    VST_WIDE void ComputeTrianglePairWide(uint32_t t);
    VST_WIDE void ComputeBendingElementWide(uint32_t w);
    // Wings w and w + 1 on eight lanes, each with ComputeBendingElement's
    // operations and bits.
    VST_WIDE void ComputeBendingElementPairWide(uint32_t w);
    // ahead: an entry a few after e, whose blocks are fetched meanwhile
    // (springCount for none).
    VST_WIDE void ReduceEntryWide(uint32_t e, uint32_t ahead, float h);
    // The preconditioner's inversions of a group side by side.
    VST_WIDE void GatherGroupWide(uint32_t g, float scale);
    // Runs of them, one call a run: the pairs of triangles 2 q and 2 q + 1
    // (wings alike), the entries (each then zero where identity) and the
    // groups from first to last.
    VST_WIDE void ComputeTrianglePairsWide(uint32_t first, uint32_t last);
    VST_WIDE void ComputeBendingElementPairsWide(uint32_t first, uint32_t last);
    VST_WIDE void ReduceEntriesWide(uint32_t first, uint32_t last, float h, bool identity);
    VST_WIDE void GatherGroupsWide(uint32_t first, uint32_t last, float scale);
    // The elements, the entries and the groups of elementChunks_, chunk by
    // chunk.
    VST_WIDE void AssembleInChunks(bool includeBending, float h, bool identity, float scale);
#endif
    void BuildElementChunks();
    bool HasMotionState() const;
    // Intersections found again after the passes, pulled apart by a short
    // solve; b and the constraint kinds are left as they were.
    void RecheckIntersections();
    std::vector<int32_t> recheckKinds_;
    std::vector<Vector3> recheckRightHandSide_;
    // Kind 0 and no collider, unless fixed or not cloth.
    void ReleaseVertex(uint32_t v);
    // RespondToCollisions over the listed collisions.
    void RespondToListedCollisions();
    Vector3 PositionAtTime(uint32_t v, float t) const;
    Vector3 TriangleNormalAtTime(uint32_t triangle, float t) const;
    bool MatchLayerOrder(const uint32_t* gx, size_t nx, const uint32_t* gy, size_t ny,
                         const Vector3& normalX, const Vector3& normalY,
                         const std::function<bool(uint32_t)>* acceptX,
                         const std::function<bool(uint32_t)>* acceptY, int& side,
                         Vector3& direction) const;
    Vector3 EdgeReferenceNormal(uint32_t edge) const;
    // (A0 + A1)(w0 k0 + w1 k1) times the avoidance stiffness.
    float PairStrength(uint32_t t0, uint32_t t1) const;
    bool RunsInParallel() const { return uint32_t(clothVertexCount) >= ParallelVertexCount; }
    bool IsHeld(uint32_t v) const { return (constraintKinds[v] & HeldConstraintBit) != 0; }
    void FilterPlane(uint32_t v, Vector3& u) const
    {
        if (constraintKinds[v] == SlidingConstraint) {
            const Vector3& m = constraintNormals[v];
            u -= m * u.Dot(m);
        }
    }
    // FilterPlane on lanes.
    BlockLanes::Lane FilterPlaneLanes(uint32_t v, BlockLanes::Lane u) const
    {
        using namespace BlockLanes;
        if (constraintKinds[v] == SlidingConstraint) {
            const Lane m = Load(constraintNormals[v]);
            u = Sub(u, Mul(m, Dot(u, m)));
        }
        return u;
    }
    // The product of the iterations for the four cloth rows from first (a
    // multiple of four), each as the one-row loop computes it; returns the
    // partial sum s with their p.q added in row order.
    // couplings, where given, are the rows' static couplings as x, y and z
    // lanes (GroupCouplings).
#if defined(__SSE2__)
    float ProductGroup(uint32_t first, bool update, float beta, float s,
                       const __m128* couplings = nullptr);
#endif
#if VST_WIDE_LANES
    // ProductGroup and UpdateGroup of the eight rows from first (a multiple
    // of eight), eight lanes wide: the bits of the two groups' four-lane
    // calls. Only where BlockSparseMatrix::WideLanesAvailable().
    VST_WIDE float ProductPair(uint32_t first, bool update, float beta, float s);
    VST_WIDE float UpdatePair(uint32_t first, float alpha, float s);
#endif
    // The update of the iterations for the same four rows: x, r, z and the
    // partial sum of r.z.
    float UpdateGroup(uint32_t first, float alpha, float s);
    // The solve's stop rules: whether the first r.z lets it iterate, and
    // whether iteration i runs, in mode 0 (a count) or 1 (a tolerance).
    static bool SolveStarts(float delta0);
    static bool SolveGoesOn(int i, float delta, float delta0, int mode, int iterationCount,
                            float tolerance);
    // SolveConjugateGradient with the colour sweeps (DeforSartorSweepSolve.cpp).
    void SolveWithSweeps(int iterationCount, float tolerance, int mode, bool judgesTeam,
                         bool thenUpdateContacts);
    // The step's dynamic couplings between cloth rows for the sweeps, by
    // place; the rows with one to a row of their own colour.
    void ListSweepCouplings();
    void LevelSweepFixRows();
    // The solve's vectors in the sweeps' order, component by component
    // (SweepVectors of them), and per group its rows' preconditioner and
    // diagonal blocks as the sweeps apply them (held rows zero), and whether
    // all its rows are held.
    std::vector<float> sweepVectors_;
    std::vector<ColourSweeps::Pack> sweepInverses_, sweepDiagonals_;
    std::vector<uint8_t> sweepHeld_;
    std::vector<float> sweepSums_; // two dot products' partial sums, per block
    std::vector<ColourSweeps::Coupling> sweepCouplings_;
    std::vector<uint32_t> sweepCouplingStart_; // per group + 1, when there are any
    // Per place, its couplings' span [first, last) in the list; read only
    // for places that have couplings this solve.
    std::vector<uint32_t> sweepPlaceCouplings_;
    std::vector<uint32_t> sweepFixRows_;       // places, in order
    std::vector<uint32_t> sweepFixStart_;      // per colour + 1
    // The serial pass's rows by level, forward [0] and backward [1]: a row's
    // level is one more than that of the rows of its colour it reads, so the
    // rows of a level read none of one another and may go on any thread.
    std::vector<uint32_t> sweepFixLevel_;          // per place, scratch
    std::vector<uint32_t> sweepFixOrder_[2];       // the rows, level by level
    std::vector<uint32_t> sweepFixLevelStart_[2];  // each colour's levels' starts, and an end
    std::vector<uint32_t> sweepFixColourLevel_[2]; // per colour + 1: its first start
    // Per thread that can take part and colour: its run of the colour's
    // blocks, and the threads its backward and forward sweeps wait for and
    // the middle of the run each sweeps before it waits.
    std::vector<uint32_t> sweepRuns_, sweepWaits_;
    SolverPhases solvePhases_;
    // D and the preconditioner of every four cloth rows, side by side;
    // filled with the groups.
    std::vector<BlockSparseMatrix::GroupBlock> groupedDiagonals_, groupedPreconditioners_;
    std::vector<Block6> staticDiagonals_;
    // What the last assembly prepared: the sweeps' static diagonals, or the
    // plain solve's preconditioner and the product's slots; the other is
    // made when a solve needs it.
    bool sweepBlocksReady_ = false, plainBlocksReady_ = false, productSlotsReady_ = false;
    void PrepareSolveBlocks();
    template <class Setter> void SetTriangleValues(uint32_t count, const uint32_t* indices,
                                                   Setter set);

    // Per-element outputs of the assembly, gathered in a fixed order: three
    // edge blocks per triangle; a wing's five slot blocks are multiples of
    // its two normals' outer products, so it keeps only those and the
    // multiples (96 bytes instead of 240), and the entries form each block
    // with the same operations the wing would have used. The elements'
    // forces (three per triangle, four per wing) go where the vertices read
    // them, a vertex's side by side in the order they are summed: the
    // gather streams through them, and the elements' few scattered writes
    // wait for nothing.
    // A wing's terms are two sides of 48 bytes, nA's (slots 0, 1, 2) and
    // nB's (slots 2, 3, 4), and the mean normal's part over all six slots
    // (the tip-to-tip one 5 too). A slot's stiffness and damping multiples
    // are side by side.
    struct WingSide {
        Block6 outer; // n n^T, formed once for the side's three slots
        float multiples[3][2] = {}; // stiffness, damping per slot
    };
    struct WingMean {
        Block6 outer; // m m^T with m = (nA + nB) / 2
        float multiples[6][2] = {};
    };
    struct WingTerms {
        WingSide a, b;
        WingMean mean;
    };
    // Per wing, the weights of the mean normal's part on its six slots:
    // -1/S times the products of the two vertices' whole gradient weights
    // (a hinge's nA and nB parts together), from its force and spare weights.
    std::vector<float> wingMeanWeights;
    static constexpr uint32_t WingSlots = 6;
    // Per wing, its hinge's span (the two triangles' rest heights over the
    // hinge, halved and summed) over a 10 mm mesh's mean: the fold softening's
    // limit on the measure grows with it, so that a fold softens at one
    // curvature whatever the particle distance.
    std::vector<float> wingFoldScales;
    // A triangle edge's stiffness and damping blocks in one place, as the
    // eight-lane reduction reads them: (xx xy xz yy) of the stiffness then
    // of the damping, then (yz zz) of each.
    struct ElementBlock {
        float lo[8] = {}, hi[4] = {};
    };
    std::vector<ElementBlock> elementBlocks;
    std::vector<WingTerms> wingTerms;
    static constexpr uint32_t NoSlot = UINT32_MAX;
    // Per element force (3 t + k, then 3 T + 4 w + role): its place in
    // vertexForceTerms, or NoSlot where it acts on no cloth vertex.
    std::vector<uint32_t> elementForceSlots;
    // Per cloth vertex (vertexForceStart), the element forces on it.
    std::vector<Vector3> vertexForceTerms;
    // Per entry: the force on its vertexA (vertexB takes the opposite).
    std::vector<Vector3> springForces;
    // Per entry, the element blocks that add to it; per cloth vertex, where
    // its forces start in vertexForceTerms.
    std::vector<uint32_t> entryBlockStart, entryBlocks;
    // A team of one computes the elements in chunks (trianglePairs and
    // wingPairs pairs a chunk), sums each entry once the chunks it reads are
    // done and gathers each group of rows once its entries and element
    // forces are, while their blocks are still in the cache: the entries and
    // the groups by that chunk (chunkEntryStart and chunkGroupStart, one more
    // than the chunks).
    struct ElementChunks {
        uint32_t trianglePairs = 0, wingPairs = 0;
        std::vector<uint32_t> entries, chunkEntryStart, groups, chunkGroupStart;
    } elementChunks_;
    std::vector<uint32_t> vertexForceStart;
    std::vector<uint32_t> dynamicEnds; // two per dynamic spring, by capacity
    uint32_t edgeSlotCount = 0; // the wings' tip-to-tip entries follow
    // Partial sums of the solve, packed: every thread reads all of them
    // after each dot product, from a few cache lines instead of one each.
    struct PartialSum {
        float value = 0.0f;
    };
    std::vector<PartialSum> partialSums;
    // The main solve's split of its blocks among the team (WorkSplit), one
    // run per thread for both loops of an iteration. Only the split follows
    // the timing; the sums are per block in block order, so the bits do not.
    WorkSplit solveSplit_;
    // The assembly's splits of its elements, edge entries and vertex
    // groups: a thread whose items read data other cores wrote last is slower.
    WorkSplit elementSplit_, reduceSplit_, gatherSplit_;
    bool systemPressed_ = false; // some triangle has a pressure
};

} // namespace Sartorine
