// DeforSartor::Step: the one place that fixes the order of the solver's
// phases, with the phase timer around them; the proximity phase, the contact
// set-up before a run and the edge pick of the cloth drawing.
#include "cloth/solver/DeforSartor.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <omp.h>

namespace Sartorine {

void DeforSartor::Step(int mode)
{
    if (vertexCount == 0) return;
    // Fewer threads while others are kept from their CPUs (SolverTeam); the
    // setting comes back at the end.
    const int requested = omp_get_max_threads();
    const int team = solverTeam.Choose(requested);
    if (team != requested) omp_set_num_threads(team);
    SetSimulationTeam(team);
    phaseTimer.Lap();
    const bool proximity = proximityVertexTriangle || proximityEdgeEdge;
    if (proximity || intersectionResolution) DetectProximity();
    if (proximity) FilterProximityVelocities();
    MarkSkippedIntersections();
    phaseTimes[3] = phaseTimer.Lap();

    AssembleSystem(false, true, true, mode != StepWithoutGravity);
    phaseTimes[0] = phaseTimer.Lap();

    if (cgFinishCondition == 0)
        SolveConjugateGradient(cgIterationCount, 0.0f, 0, true, true);
    else
        SolveConjugateGradient(0, cgResidual, 1, true, true);
    phaseTimes[1] = phaseTimer.Lap();

    CorrectSolidContacts();
    phaseTimes[4] = phaseTimer.Lap();

    if (selfCollisionTriangleVertex || selfCollisionEdgeEdge) {
        for (uint32_t pass = 0; pass < uint32_t(collisionPassCount); ++pass) CollisionPass();
    }
    if (intersectionRecheck) RecheckIntersections();
    phaseTimes[2] = phaseTimer.Lap();

    // The copy and the normals share a region: the normals read positions only.
    const int64_t N = vertexCount;
    const bool normals = PrepareNormals();
#pragma omp parallel if (RunsInParallel())
    {
#pragma omp for schedule(static) nowait
        for (int64_t i = 0; i < N; ++i) previousPositions[size_t(i)] = positions[size_t(i)];
        if (normals) ComputeNormalsShared();
    }
    if (team != requested) omp_set_num_threads(requested);
}

void DeforSartor::RecheckIntersections()
{
    // Kept in members: the re-check runs every step when switched on.
    recheckKinds_.assign(constraintKinds.begin(), constraintKinds.begin() + vertexCount);
    recheckRightHandSide_.assign(rightHandSide.begin(), rightHandSide.begin() + vertexCount);
    ComputeNormals();
    FillIntersectionEdgeGrid();
    FindIntersections(this);
    AddIntersectionForces(0);
    SaveDisplacement();
    SolveConjugateGradient(5, 0.0f, 0);
    ApplyDisplacement();
    std::copy(recheckRightHandSide_.begin(), recheckRightHandSide_.end(), rightHandSide.begin());
    std::copy(recheckKinds_.begin(), recheckKinds_.end(), constraintKinds.begin());
}

void DeforSartor::DetectProximity()
{
    const float extent = UpdateProximityBoxes(0.02f);
    // The cloth moves a little of a triangle's size a step once it lies on
    // something: the candidate pairs kept within a margin then serve several
    // steps, and give the same lists as a walk of the grid.
    if (keepsCandidatePairs && KeptCandidatePairsHold()) {
        FindKeptCandidatePairs(proximityVertexTriangle, proximityEdgeEdge, intersectionResolution);
        keptPairsUnused_ = false;
        keptPairsBackOff_ = 0;
        return;
    }
    // Keeping costs more than a plain search: while the cloth moves too fast
    // for a kept list to serve one step, keep none for a while, and longer
    // each time it happens again.
    if (keptPairsUnused_) {
        keptPairsBackOff_ = std::min(2 * std::max(keptPairsBackOff_, 1), 16);
        keptPairsWait_ = keptPairsBackOff_;
    }
    keptPairsUnused_ = false;
    if (triangleGrid.CellCount() == 0) triangleGrid.Allocate(2 * triangleCount, 20);
    if (keepsCandidatePairs && keptPairsWait_ == 0) {
        FindCandidatePairsKeeping(kCandidatePairMargin * extent, extent, proximityVertexTriangle,
                                  proximityEdgeEdge, intersectionResolution);
        keptPairsUnused_ = true;
        return;
    }
    if (keptPairsWait_ > 0) --keptPairsWait_;
    ForgetKeptCandidatePairs();
    // Three mean extents: larger cells file fewer entries and each query
    // hashes fewer of them, while the box test still turns most of the
    // extra candidates away; the lists' order does not depend on it.
    triangleGrid.cellSize = 3.0f * extent;
    FillTriangleGrid();
    FindCandidatePairs(this, proximityVertexTriangle, proximityEdgeEdge, intersectionResolution);
}

void DeforSartor::InitializeContactState()
{
    if (colliders.empty() || (!avatarCollisionTriangleVertex && !avatarCollisionVertexTriangle))
        return;
    // A collision mesh whose solver is not set up yet has no contact state.
    const size_t n = size_t(std::max(clothVertexCount, 0));
    if (constraintKinds.size() < n || vertices.size() < n || vertexRecords.size() < n) return;
    // The colliders make the cloth's swept boxes where they read them.
    ClearSolidContacts();
    for (Mesh* collider : colliders)
        if (collider) collider->CollideCloth(this, avatarCollisionTriangleVertex, false, true);
    for (uint32_t v = 0; v < uint32_t(clothVertexCount); ++v) {
        if (IsHeld(v)) continue;
        const auto& list = vertexRecords[v].solidContacts;
        DeforSartorVertex& contact = vertices[v];
        if (list.empty()) {
            contact.solid = nullptr;
            constraintKinds[v] = 0;
            continue;
        }
        contact.solid = list.front().collider;
        contact.onSolidTriangle = true;
        contact.solidTriangle = list.front().triangle;
        // A vertex at rest on the skin is held by static friction until a
        // step finds the pull stronger (a garment rebuilt at rest, a read
        // one, stays where it lay); a moving one slides.
        const bool resting = v < velocities.size() && velocities[v].LengthSquared() == 0.0f;
        constraintKinds[v] = resting ? StickingConstraint : SlidingConstraint;
        constraintNormals[v] = contact.solid->faceNormals[list.front().triangle];
    }
}

bool DeforSartor::PickEdge(uint32_t edgeIndex, const Vector3& o, const Vector3& d,
                           float& rayParameter, float& edgeParameter) const
{
    if (edgeIndex >= edgeRecords.size()) return false;
    const Vector3& a = positions[edgeRecords[edgeIndex].vertex0];
    Vector3 e = positions[edgeRecords[edgeIndex].vertex1] - a;
    const float L = e.Length();
    e = L < 1e-5f ? Vector3(1, 0, 0) : e / L;
    // Closest approach of the lines o + s d and a + t e.
    const Vector3 w = o - a;
    const float A = d.Dot(d), B = d.Dot(e), C = e.Dot(e), D = d.Dot(w), E = e.Dot(w);
    const float den = A * C - B * B;
    if (std::fabs(den) <= 1e-6f * A * C) {
        rayParameter = edgeParameter = FLT_MAX;
    } else {
        rayParameter = (B * E - C * D) / den;
        edgeParameter = (A * E - B * D) / den;
    }
    return rayParameter >= -0.1f && edgeParameter >= -0.1f && edgeParameter <= L + 0.1f;
}

} // namespace Sartorine
