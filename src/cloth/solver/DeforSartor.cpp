// DeforSartor: life cycle, buffers, masses and the dynamic spring list.
#include "cloth/solver/DeforSartor.h"

#include "core/GroundTriangle.h"

#include <omp.h>

#include <algorithm>

namespace Sartorine {

namespace {

// The coupling of an intersection spring, which pulls crossing cloth apart.
// Its block l^2 = (c2 h^2 k)^2 shrinks as h^4 while the pull it answers
// enters as c2 h^2 times a force: in shorter steps it held the pull back
// less and less, and cut into twice the sub-steps a drape's crossings were
// torn apart several times as fast (at the Complete quality the drape
// crossed itself all over and rolled a sleeve up). Below the reference step
// the block shrinks as h, as a damping's does, from its value at that step:
// the crossing then parts at the same speed however short the steps. From
// the reference step on it is l squared. At any step it is held to at least
// l less the lighter end's mass m: l squared falls below that wherever l is
// small beside 1 and large beside m (soft fabric, a crossing's share of a
// corner), and there a crossing was thrown apart by several times its depth
// in one step, the farther the softer the fabric (in the draping stages
// jersey by about three times it), until the cloth flew about and crossed
// itself all over. So held, a step parts it by its depth at most.
inline float IntersectionSpringWeight(float l, float k, float h, float m)
{
    constexpr float r = DeforSartor::kReferenceStep;
    if (h >= r) return std::max(l * l, l - m);
    const float atReference = 0.4444444f * r * r * k;
    return std::max(atReference * atReference * (h / r), l - m);
}

} // namespace

DeforSartor::DeforSartor()
{
    wind.Init();
    Init();
    ClearState();
}

DeforSartor::~DeforSartor() { ReleaseSimulationData(); }

void DeforSartor::ClearState()
{
    solverThreadBufferCount = -1;
    triangles.clear();
    vertices.clear();
    bendingWingCount = 0;
    bendingWings.clear();
    springCount = 0;
    springs.clear();
    constraintKinds.clear();
    previousDisplacements.clear();
    previousVelocities.clear();
    masses.clear();
    constraintNormals.clear();
    dynamicSpringHeads.clear();
    dynamicSpringNext.clear();
    permanentDynamicSpringCount = 0;
    tackSpringCount = 0;
    tackSprings.clear();
    solidTackSpringCount = 0;
    solidTackSprings.clear();
    rightHandSide.clear();
    effectiveMasses.clear();
    dynamicSpringCount = 0;
    dynamicSprings.clear();
    diagonalBlocks.clear();
    preconditionerBlocks.clear();
    sweepOrder.Clear();
    sweepVectors_.clear();
    sweepInverses_.clear();
    sweepDiagonals_.clear();
    sweepHeld_.clear();
    sweepSums_.clear();
    sweepCouplings_.clear();
    sweepCouplingStart_.clear();
    sweepPlaceCouplings_.clear();
    sweepFixRows_.clear();
    sweepFixStart_.clear();
    sweepFixLevel_.clear();
    for (int d = 0; d < 2; ++d) {
        sweepFixOrder_[d].clear();
        sweepFixLevelStart_[d].clear();
        sweepFixColourLevel_[d].clear();
    }
    preconditionedResiduals.clear();
    searchDirections.clear();
    matrixProducts.clear();
    residuals.clear();
    displacements.clear();
    systemMatrix.Clear();
    groupedDiagonals_.clear();
    groupedPreconditioners_.clear();
    staticDiagonals_.clear();
    sweepBlocksReady_ = plainBlocksReady_ = productSlotsReady_ = false;
    dampingBlocks.clear();
    elementBlocks.clear();
    elementForceSlots.clear();
    vertexForceTerms.clear();
    wingTerms.clear();
    wingMeanWeights.clear();
    wingFoldScales.clear();
    springForces.clear();
    entryBlockStart.clear();
    entryBlocks.clear();
    elementChunks_ = ElementChunks();
    vertexForceStart.clear();
    dynamicEnds.clear();
    partialSums.clear();
    edgeSlotCount = 0;
    lastIterationCount = 0;
}

void DeforSartor::Reset()
{
    Init();
    Mesh::Release();
    vertexCount = triangleCount = 0;
    built = false;
    staticFriction = 0.8f;
    kineticFriction = 0.05f;
    ReleaseCollisionData(true);
    vertexAnimated = 0;
    movedLatched = moved = false;
    animationSituation = 0;
    animationDistance = FLT_MAX;
    clothVertexCount = clothTriangleCount = 0;
    threadBufferCount = -1;
    edgeCount = 0;
    ClearState();
}

void DeforSartor::ReleaseSimulationData()
{
    // Swapping with empty vectors frees the memory that ClearState keeps.
    DeforSartor::ClearState();
    std::vector<DeforSartorTriangle>().swap(triangles);
    std::vector<DeforSartorVertex>().swap(vertices);
    std::vector<BendingWing>().swap(bendingWings);
    std::vector<DeforSartorSpring>().swap(springs);
    std::vector<DeforSartorSpring>().swap(dynamicSprings);
    std::vector<int32_t>().swap(dynamicSpringHeads);
    std::vector<int32_t>().swap(dynamicSpringNext);
    std::vector<TackSpring>().swap(tackSprings);
    std::vector<SolidTackSpring>().swap(solidTackSprings);
    layerOrder.clear();
}

void DeforSartor::ApplyProperties(const DeforSartorProperties& properties)
{
    CopyFrom(properties);
    const float h = groundHeight;
    for (Mesh* collider : colliders) {
        auto* ground = dynamic_cast<GroundTriangle*>(collider);
        if (!ground) continue;
        ground->SetVertexPosition(0, Vector3(0.0f, h, 0.0f));
        ground->SetVertexPosition(1, Vector3(1.0f, h, 0.0f));
        ground->SetVertexPosition(2, Vector3(0.0f, h, -1.0f));
        ground->height = h;
        ground->enabled = groundCollision;
    }
}

void DeforSartor::AllocateVertexBuffers()
{
    previousVelocities.assign(vertexCount, Vector3());
    previousDisplacements.assign(vertexCount, Vector3());
    // Contact lists are cleared, not freed, each step; room for a few
    // contacts each keeps the steps of a drape from allocating.
    for (int32_t v = 0; v < clothVertexCount; ++v)
        vertexRecords[size_t(v)].solidContacts.reserve(VertexSolidContactsReserved);
    for (int32_t t = 0; t < clothTriangleCount; ++t)
        triangleRecords[size_t(t)].solidContacts.reserve(TriangleSolidContactsReserved);
    AllocateSolverBuffers();
}

void DeforSartor::AllocateSolverBuffers()
{
    const uint32_t n = vertexCount;
    masses.assign(n, 0.0f);
    ComputeVertexMasses();
    effectiveMasses.assign(n, 0.0f);
    rightHandSide.assign(n, Vector3());
    diagonalBlocks.assign(n, Block6());
    preconditionerBlocks.assign(n, Block6());
    searchDirections.assign(n, Vector3());
    matrixProducts.assign(n, Vector3());
    preconditionedResiduals.assign(n, Vector3());
    residuals.assign(n, Vector3());
    displacements.assign(n, Vector3());
    DeforSartor::ReleaseCollisionBuffers();
    dynamicSprings.assign(DynamicSpringChunk, DeforSartorSpring());
    dynamicEnds.assign(2 * size_t(DynamicSpringChunk), 0u);
    systemMatrix.ReserveDynamic(DynamicSpringChunk);
    dynamicSpringHeads.assign(n, -1);
    dynamicSpringNext.assign(DynamicSpringChunk, -1);
    // The two dot products' partial sums and the iterations' work per block.
    partialSums.assign(3 * ((n + ReductionBlock - 1) / ReductionBlock + 1), PartialSum());
}

void DeforSartor::ReleaseCollisionBuffers()
{
    InteractiveMesh::ReleaseCollisionBuffers();
    // The solver keeps no per-thread buffers: its sums run over fixed
    // vertex blocks. The count follows the setting for the record.
    solverThreadBufferCount = omp_get_max_threads();
}

void DeforSartor::RebuildCollisionStructures(bool)
{
    triangleGrid.Release();
    triangleGrid.Allocate(2 * triangleCount, 20);
    ForgetKeptCandidatePairs();
    sweptGrid.Release();
    sweptGrid.Allocate(2 * vertexCount, 40);
    sweptEdgeGrid.Release();
    sweptEdgeGrid.Allocate(2 * edgeCount, 40);
    ReserveSearchStorage();
}

void DeforSartor::ReserveSearchStorage()
{
    ReserveStepStorage(proximityVertexTriangle || proximityEdgeEdge || intersectionResolution,
                       selfCollisionTriangleVertex, selfCollisionEdgeEdge, intersectionRecheck);
}

void DeforSartor::ComputeVertexMasses()
{
    if (masses.size() < vertexCount) return;
    std::fill(masses.begin(), masses.begin() + vertexCount, 0.0f);
    const uint32_t count = std::min<uint32_t>(triangleCount, uint32_t(triangles.size()));
    for (uint32_t t = 0; t < count; ++t) {
        const DeforSartorTriangle& tri = triangles[t];
        const float m = tri.density * 0.33333334f * tri.restArea * float(tri.presenceWeight);
        for (int k = 0; k < 3; ++k) masses[indices[3 * t + k]] += m;
    }
    for (uint32_t v = 0; v < vertexCount; ++v)
        if (masses[v] < 1e-5f) masses[v] = 1.0f;
}

void DeforSartor::SaveDisplacement()
{
    for (uint32_t v = 0; v < vertexCount && v < displacements.size(); ++v)
        displacements[v] = positions[v] - previousPositions[v];
}

void DeforSartor::ApplyDisplacement()
{
    for (uint32_t v = 0; v < vertexCount && v < displacements.size(); ++v)
        positions[v] = previousPositions[v] + displacements[v];
}

void DeforSartor::GrowDynamicSprings()
{
    if (dynamicSpringCount == 0 || dynamicSpringCount < dynamicSprings.size()) return;
    const size_t capacity = size_t(dynamicSpringCount) + DynamicSpringChunk;
    dynamicSprings.resize(capacity);
    dynamicEnds.resize(2 * capacity);
    dynamicSpringNext.resize(capacity, -1);
    systemMatrix.ReserveDynamic(uint32_t(capacity));
}

void DeforSartor::AddSpringBlock(Block6& block, const Vector3& n, float l, float m)
{
    block.AddOuter(l - m, n);
    block.AddIdentity(m);
}

int32_t DeforSartor::AddDynamicSpring(uint32_t a, uint32_t b, float k, const Vector3& n,
                                      float restLength, bool directional, float transverse)
{
    if (a < b) std::swap(a, b);
    const float h = timeStep;
    const float l = 0.4444444f * h * h * k;
    const float m = l * transverse;
    // The lighter end's mass (0 for an end without one).
    const float lighter = std::min(a < masses.size() ? masses[a] : 0.0f, b < masses.size() ? masses[b] : 0.0f);
    // A pair has one spring at most, so the chain's order does not matter.
    for (int32_t index = dynamicSpringHeads[b]; index >= 0; index = dynamicSpringNext[index]) {
        if (dynamicSprings[index].vertexB != a) continue;
        Block6& block = systemMatrix.dynamicValues[index];
        if (directional)
            block.AddOuter(IntersectionSpringWeight(l, k, h, lighter), n);
        else
            AddSpringBlock(block, n, l, m);
        return int32_t(index);
    }
    GrowDynamicSprings();
    const uint32_t index = dynamicSpringCount;
    DeforSartorSpring& s = dynamicSprings[index];
    s = DeforSartorSpring();
    s.kind = 4;
    s.vertexA = b;
    s.vertexB = a;
    s.stiffness = k;
    s.restLength = restLength;
    s.damping = 0.0001f;
    dynamicEnds[2 * index] = b;
    dynamicEnds[2 * index + 1] = a;
    Block6& block = systemMatrix.dynamicValues[index];
    block = Block6();
    if (directional)
        block.AddOuter(IntersectionSpringWeight(l, k, h, lighter), n);
    else
        AddSpringBlock(block, n, l, m);
    dynamicSpringNext[index] = dynamicSpringHeads[b];
    dynamicSpringHeads[b] = int32_t(index);
    ++dynamicSpringCount;
    return int32_t(index);
}

void DeforSartor::ClearDynamicSpringLookup()
{
    std::fill(dynamicSpringHeads.begin(), dynamicSpringHeads.end(), -1);
}

} // namespace Sartorine
