// ClothController: the tick-by-tick simulation: the library's step and the
// 3D view's multi-step for its folding and draping pre-stages, the collision
// preparation before stepping, the copy of solved positions back into the
// patterns, the predicates and saved activation of the pre-stages, the
// simulate switch with its undo snapshot, and the restores from snapshots.
#include "cloth/ClothController.h"

#include "core/Failure.h"
#include "core/ParallelLoops.h"
#include "editor/PatternEditor.h"
#include "pattern/pieces/EditingState.h"
#include "undo/UnReChangeClothShape.h"

#include <algorithm>

namespace Sartorine {

namespace {

// Padding inside Vector3 would break the match between a vertex array and a plain run of floats.
static_assert(sizeof(Vector3) == 3 * sizeof(float), "snapshots hold three floats per vertex");

} // namespace

// False means that there is data but the run is switched off; having nothing to simulate returns
// true. The properties and the time step are taken over even when the run is off.
bool ClothController::Step(float dt, DeforSartorProperties* properties)
{
    if (!HasSimulationData()) return true;
    if (properties) DeforSartor::ApplyProperties(*properties);
    timeStep = dt;
    if (!running) return false;
    DeforSartor::Step(StepWithGravity);
    FinishSteps();
    return true;
}

// Unlike Step, this does not ask whether the run is on, and it prepares the collision structures
// itself. The solved positions are copied back once, after the last of the count steps, not
// between them.
void ClothController::StepN(int mode, uint32_t count, float dt,
                            const DeforSartorProperties* properties)
{
    if (!HasSimulationData()) return;
    if (properties) DeforSartor::ApplyProperties(*properties);
    PrepareCollision();
    timeStep = dt;
    for (uint32_t k = 0; k < count; ++k) DeforSartor::Step(mode);
    FinishSteps();
}

void ClothController::FinishSteps()
{
    // The draped flag is what HasUndrapedFoldedPattern, NeedsPreStages and BeginFolding read, so
    // after this a folded pattern no longer counts as fresh.
    for (Pattern* p : patterns)
        if (p) p->draped = 1;
    // Has to precede the render update, which would otherwise show the positions from before the
    // steps.
    CopySimulatedPositionsToPatterns(patterns);
    if (HasRenderShapes()) UpdateRenderMeshes(patterns);
    UpdateMapDisplay(colliders);
}

// The first call builds the cloth's own structures, then the colliders', then the contact state.
// Later calls, with built set, refresh the colliders alone.
void ClothController::PrepareCollision()
{
    const bool first = !built;
    if (first) RebuildCollisionStructures(true);
    for (Mesh* collider : colliders)
        if (collider) collider->RebuildCollisionStructures(first);
    // Once per run, on the refreshed structures of the cloth and colliders.
    if (first) InitializeContactState();
    built = true;
}

void ClothController::CopySimulatedPositionsToPatterns(PatternList& list)
{
    if (positions.empty() || list.vertexMap.empty()) return;
    // The flat arrays hold the map's entries one per vertex: the same writes
    // as a walk of the map, without its lookups.
    if (!list.HasSolverTriangleLists())
        list.BuildSolverTriangleLists(uint32_t(std::min(triangles.size(), triangleRecords.size())));
    // Bounded by both the array and the vertex count, so a particle index below it can be read
    // from solved.
    const uint32_t particleCount = uint32_t(std::min<size_t>(positions.size(), vertexCount));
    const Vector3* solved = positions.data();
    for (size_t i = 0; i < list.size(); ++i) {
        Pattern* p = list[i];
        // A pattern that is neither active nor frozen takes no part and keeps its vertices as they
        // are.
        if (!p || !(p->active || p->frozen) || !p->Mesh3D::vertices) continue;
        const std::vector<int32_t>* particles = list.GetParticleArray(int(i));
        if (!particles) continue;
        const int32_t* particle = particles->data();
        Vector3* out = p->Mesh3D::vertices.get();
        // The shorter of the particle list and the mesh, in case they differ in length. In the
        // loop below an iteration writes its own out[v] and just reads solved, so the threads do
        // not collide even where several vertices share a particle.
        const int n = int(std::min<size_t>(particles->size(), p->Mesh3D::vertexCount));
#pragma omp parallel for schedule(static) num_threads(solverTeam.Current()) if (n >= ParallelLightLoopCount)
        for (int v = 0; v < n; ++v) {
            const int32_t s = particle[v];
            // A negative index means no particle stands for the vertex; it keeps its position.
            if (s >= 0 && uint32_t(s) < particleCount) out[v] = solved[s];
        }
        p->MarkChanged();
    }
}

void ClothController::SetSimulating(bool on)
{
    // Setting the same state twice must do nothing, or a second undo step would be pushed in the
    // middle of a run.
    if (on == running) return;
    running = on;
    if (on) {
        MarkCrossedSeams();
        // Taken while the cloth still has its shape from before the first step, so that undo can
        // return to it.
        PushClothShapeUndo();
    } else {
        RestoreSavedActivation();
        // Work after the run goes back to the thread count set.
        SetSimulationTeam(0);
    }
}

namespace {

// A facing not yet found in this marking.
constexpr int8_t kFacingUnknown = 2;

} // namespace

// Sewn and inactive pairs end up unmarked. A pair whose sides run in opposite directions is marked
// at once; otherwise the facings of its two pieces decide, which needs two different patterns.
void ClothController::MarkCrossedSeams()
{
    // The garment's middle and each piece's facing from it, found once a
    // pair asks (the draw of every frame before a run asks again).
    bool middleFound = false;
    Vector3 middle;
    // Reset on each call, since the pieces may have been moved since the last marking.
    seamFacings_.assign(patterns.size(), kFacingUnknown);
    auto facing = [&](const Pattern* p) {
        const int i = patterns.IndexOf(p);
        if (i < 0) return 0;
        if (!middleFound) middle = PlacedMiddle(), middleFound = true;
        if (seamFacings_[size_t(i)] == kFacingUnknown) seamFacings_[size_t(i)] = int8_t(SeamLinePair::PieceFacing(*p, middle));
        return int(seamFacings_[size_t(i)]);
    };
    for (SeamLinePair* pair : seamLinePairs) {
        if (!pair) continue;
        pair->crossed = false;
        if (pair->sewn || !pair->activate) continue;
        if (pair->SidesRunOpposite()) {
            pair->crossed = true;
            continue;
        }
        const Pattern* a = SeamLinePair::OwningPattern(pair->firstLine);
        const Pattern* b = SeamLinePair::OwningPattern(pair->secondLine);
        if (a && b && a != b) pair->crossed = pair->SidesTurnPieceOver(facing(a), facing(b));
    }
}

// The mean over vertices, not over pieces: a piece with 300 vertices weighs three times as much as
// one with 100. With no vertices at all the untouched sum is returned, which avoids a division by
// zero.
Vector3 ClothController::PlacedMiddle() const
{
    Vector3 sum;
    size_t count = 0;
    for (const Pattern* p : patterns) {
        if (!p || !p->vertices) continue;
        for (uint32_t v = 0; v < p->Mesh3D::vertexCount; ++v) sum += p->vertices[v];
        count += p->Mesh3D::vertexCount;
    }
    return count ? sum / float(count) : sum;
}

// Has to be called before the shape changes, as SetSimulating and Superimpose do. Without a
// pattern editor nothing is recorded.
void ClothController::PushClothShapeUndo()
{
    auto* editor = dynamic_cast<PatternEditor*>(Editing());
    if (!editor) return;
    editor->AddUndo(new UnReChangeClothShape(editor, patterns, seamLinePairs));
}

bool ClothController::HasFoldedInnerShape(uint32_t patternIndex) const
{
    if (patternIndex >= patterns.size()) return false;
    const Pattern* p = patterns[patternIndex];
    if (!p) return false;
    for (const Shape2D* shape : p->innerShapes)
        // Written as a negated equality so that a NaN counts as folded.
        if (shape && !(shape->GetFoldAngleSine() == 0.0f)) return true;
    return false;
}

// Inactive patterns count here too, unlike in NeedsPreStages, which asks for active ones.
bool ClothController::HasUndrapedFoldedPattern() const
{
    for (uint32_t i = 0; i < patterns.size(); ++i)
        if (patterns[i] && HasFoldedInnerShape(i) && !patterns[i]->draped) return true;
    return false;
}

// Whether the sides can be sewn is not asked here, so a pair that NeedsPreStages passes over
// through IsPairSewable can still count.
bool ClothController::HasSeamsToReenable() const
{
    for (const SeamLinePair* pair : seamLinePairs)
        if (pair && pair->activate && pair->ConnectsPatterns() && !pair->sewn) return true;
    return false;
}

bool ClothController::NeedsPreStages() const
{
    for (const SeamLinePair* pair : seamLinePairs) {
        // A pair whose sides differ in length is never sewn: it waits for
        // no sewing stage.
        if (!pair || !IsPairSewable(pair)) continue;
        if (pair->activate && !pair->sewn) return true;
    }
    for (uint32_t i = 0; i < patterns.size(); ++i) {
        const Pattern* p = patterns[i];
        if (p && p->active && !p->draped && HasFoldedInnerShape(i)) return true;
    }
    return false;
}

// Saves the activation of seams and patterns, then leaves just the fresh folded patterns free to
// move. Given an active undraped folded pattern, an active draped one and an inactive one, the
// first loses its seams for now, the second is frozen and the third is left alone.
void ClothController::BeginFolding()
{
    savedPatternActive.clear();
    savedPatternFrozen.clear();
    savedSeamActivation.clear();
    // Saved before the pattern loop, because DeactivateSeamsOfPattern changes these flags there.
    // Null pairs get an entry as well, so that entry j stays matched to seamLinePairs[j].
    for (const SeamLinePair* pair : seamLinePairs)
        savedSeamActivation.push_back(pair && pair->activate ? 1 : 0);
    for (uint32_t i = 0; i < patterns.size(); ++i) {
        Pattern* p = patterns[i];
        savedPatternActive.push_back(p && p->active ? 1 : 0);
        savedPatternFrozen.push_back(p && p->frozen ? 1 : 0);
        if (!p || !p->active) continue;
        const bool folded = HasFoldedInnerShape(i);
        // Only fresh folded patterns move; the rest hold still, frozen.
        if (p->draped || !folded)
            p->SetFrozen(true);
        else
            DeactivateSeamsOfPattern(p, seamLinePairs);
    }
    RefreshPatternStates(false);
}

void ClothController::RestoreSavedActivation()
{
    // Lists saved for another garment (or none saved) are left alone.
    if (savedPatternActive.size() != patterns.size() ||
        savedPatternFrozen.size() != patterns.size() ||
        savedSeamActivation.size() != seamLinePairs.size())
        return;
    bool reactivated = false;
    for (size_t i = 0; i < patterns.size(); ++i) {
        Pattern* p = patterns[i];
        if (!p) continue;
        // Compared before the states are overwritten. A pattern that BeginFolding froze was saved
        // as active, so it counts as coming back into the simulation.
        if (!(p->active && !p->frozen) && savedPatternActive[i]) reactivated = true;
        p->SetActive(savedPatternActive[i] != 0);
        p->SetFrozen(savedPatternFrozen[i] != 0);
    }
    RefreshPatternStates(reactivated);
    for (size_t j = 0; j < seamLinePairs.size(); ++j)
        if (SeamLinePair* pair = seamLinePairs[j]) pair->SetActivate(savedSeamActivation[j] != 0);
    // Once emptied, the lists no longer match a garment that has patterns or seams, so a second
    // call leaves it alone.
    savedPatternActive.clear();
    savedPatternFrozen.clear();
    savedSeamActivation.clear();
    ResetSimulationData();
}

// Returns false before writing anything if a pattern of the list is null or outside the
// controller. Otherwise it returns true, even when it stops early; restored then tells how many
// patterns from the front of the list were taken.
bool ClothController::RestoreSnapshotPositions(const PatternList& list,
                                               const std::vector<int>& counts,
                                               const std::vector<std::vector<float>>& positionLists,
                                               size_t& restored)
{
    restored = 0;
    for (Pattern* p : list)
        if (!p || !p->IsInClothController()) return false;
    const bool resetParticles = running && !positions.empty();
    const size_t n = std::min({list.size(), counts.size(), positionLists.size()});
    for (size_t j = 0; j < n; ++j) {
        Pattern* p = list[j];
        const uint32_t count = p->Mesh3D::vertexCount;
        // A mesh rebuilt since the snapshot takes none of it.
        if (counts[j] < 0 || uint32_t(counts[j]) != count || positionLists[j].size() < 3 * size_t(count))
            break;
        if (count && p->Mesh3D::vertices) {
            const float* xyz = positionLists[j].data();
            Vector3* out = p->Mesh3D::vertices.get();
            // Vertex 2 takes floats 6, 7 and 8.
            for (uint32_t k = 0; k < count; ++k) out[k] = Vector3(xyz[3 * k], xyz[3 * k + 1], xyz[3 * k + 2]);
        }
        p->MarkChanged();
        // During a run the solver has its own state for these vertices, so that is reset along
        // with the mesh.
        if (resetParticles)
            for (uint32_t k = 0; k < count; ++k) {
                const int32_t i = patterns.GetParticleIndex(PatternList::MakeKey(int(j), int(k)));
                if (i >= 0) ResetVertexState(uint32_t(i), true);
            }
        ++restored;
    }
    return true;
}

void ClothController::FinishRestore()
{
    if (HasRenderShapes()) UpdateRenderMeshes(patterns);
    if (HasSimulationData()) ComputeNormals();
}

void ClothController::RestoreClothShape(const PatternList& list, const std::vector<int>& counts,
                                        const std::vector<std::vector<float>>& positionLists,
                                        const std::vector<uint8_t>& drapedFlags,
                                        const std::vector<Matrix4>& placements,
                                        const std::vector<Arrangement>& arrangements)
{
    size_t restored = 0;
    if (!RestoreSnapshotPositions(list, counts, positionLists, restored)) return;
    // Limited to the patterns whose positions were restored, so that a rebuilt mesh does not
    // receive the flags and placement of its predecessor.
    for (size_t j = 0; j < restored; ++j) {
        Pattern* p = list[j];
        if (j < drapedFlags.size()) p->draped = drapedFlags[j];
        if (j < placements.size()) p->placement = placements[j];
        if (j < arrangements.size()) p->arrangement = arrangements[j];
    }
    // The solver takes over the restored vertices before FinishRestore computes normals.
    SyncAllPatternVerticesToCloth();
    FinishRestore();
}

// Restores positions alone: draped flags, placements and arrangements stay. The solver is not
// synchronised here; its vertices are touched just by the reset that RestoreSnapshotPositions
// makes during a run.
void ClothController::RestorePatternPositions(const PatternList& list,
                                              const std::vector<int>& counts,
                                              const std::vector<std::vector<float>>& positionLists)
{
    size_t restored = 0;
    if (!RestoreSnapshotPositions(list, counts, positionLists, restored)) return;
    FinishRestore();
}

void ClothController::ResetMotion()
{
    if (HasSimulationData()) DeforSartor::ResetMotion();
}

} // namespace Sartorine
