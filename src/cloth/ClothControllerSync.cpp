// ClothController: the pattern copies of the cloth pushed into the particles
// and back, the seam join sets, the pinned member of a sewn group, the picked
// point, the prints behind a render shape and the playback of cached frames.
#include "cloth/ClothController.h"

#include "core/Failure.h"
#include "core/ParallelLoops.h"
#include "graphics/MatShape.h"
#include "pattern/pieces/EditingState.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PrintTexture.h"
#include "scene/Transformer3D.h"

#include <algorithm>
#include <cstdint>

namespace Sartorine {

namespace {

// A negated equality, so that a NaN on either side counts as different.
inline bool Differs(const Vector3& a, const Vector3& b)
{
    // The comparison is exact, without a tolerance, so the smallest change counts as a move while
    // 0.0 and -0.0 are equal. A vertex that holds a NaN differs even from its own copy and is
    // therefore written and reset at every sync.
    return !(a.x == b.x && a.y == b.y && a.z == b.z);
}

} // namespace

// Entry k of the result is the particle of mesh vertex k. Callers must skip negative entries and
// handle null.
const std::vector<int32_t>* ClothController::ParticlesOfPattern(uint32_t patternIndex)
{
    // Building the triangle lists builds the particle arrays with them.
    if (!GetPatternSolverTriangles(int(patternIndex))) return nullptr;
    return patterns.GetParticleArray(int(patternIndex));
}

// Only particles whose position differs are written and passed to ResetVertexState, so syncing an
// unmoved pattern leaves their state alone.
void ClothController::SyncPatternVerticesToCloth(uint32_t patternIndex, bool clearConstraint,
                                                 bool refreshCollisionNormals)
{
    if (!HasSimulationData() || patternIndex >= patterns.size()) return;
    Pattern* pattern = patterns[patternIndex];
    const std::vector<int32_t>* particleArray = ParticlesOfPattern(patternIndex);
    if (!pattern || !pattern->Mesh3D::vertices || !particleArray) return;
    const int32_t* particles = particleArray->data();
    // The shorter of the two arrays sets the range: 120 entries for a mesh of 100 vertices handle
    // 100. Vertices past the end of the particle array are left out.
    const int64_t n = int64_t(std::min<size_t>(particleArray->size(), pattern->Mesh3D::vertexCount));
    const int64_t clothCount = int64_t(std::min<size_t>(vertexCount, positions.size()));
    const Vector3* from = pattern->Mesh3D::vertices.get();
    Vector3* to = positions.data();

    // Compared against the particles as they were, in parallel; a vertex
    // whose particle no other vertex of the pattern has is the only writer
    // of that particle here, so it may apply in parallel too. The vertices
    // that share a particle apply serially, in vertex order, between the
    // two passes: each compares with what the one before left.
    if (syncMoved.size() < size_t(n)) syncMoved.resize(size_t(n));
    // The scratch buffer only grows, so after a larger pattern it holds old flags beyond n. Both
    // loops over it must stop at n.
    uint8_t* moved = syncMoved.data();
#pragma omp parallel for schedule(static) num_threads(solverTeam.Current()) if (n >= ParallelLightLoopCount)
    // This pass reads the particles and writes nothing but its own flag, which keeps the
    // comparison independent of thread order.
    for (int64_t k = 0; k < n; ++k) {
        const int32_t i = particles[k];
        moved[k] = i >= 0 && i < clothCount && Differs(from[k], to[i]);
    }
    if (const std::vector<uint32_t>* shared = patterns.GetSharedParticleVertices(int(patternIndex)))
        for (uint32_t k : *shared) {
            // Leaving the loop here, rather than skipping, relies on the shared list being in
            // ascending order.
            if (int64_t(k) >= n) break;
            // Clearing the flag keeps the last pass from writing this particle again. The last
            // sharer decides the position: if vertices 4 and 9 share a particle at x = 0 and only
            // 4 has moved to 1, vertex 4 writes 1, then 9 finds a difference and writes 0 back.
            moved[k] = 0;
            const int32_t i = particles[k];
            if (i < 0 || i >= clothCount || !Differs(from[k], to[i])) continue;
            to[i] = from[k];
            ResetVertexState(uint32_t(i), clearConstraint);
        }
#pragma omp parallel for schedule(static) num_threads(solverTeam.Current()) if (n >= ParallelLightLoopCount)
    for (int64_t k = 0; k < n; ++k) {
        if (!moved[k]) continue;
        const int32_t i = particles[k];
        to[i] = from[k];
        ResetVertexState(uint32_t(i), clearConstraint);
    }

    // The refresh writes the normals of neighbouring triangles: serial.
    if (!refreshCollisionNormals || running) return;
    // The flags can't narrow this loop, because those of the shared vertices were cleared above
    // even where their particle moved.
    for (int64_t k = 0; k < n; ++k)
        if (particles[k] >= 0) UpdateNormalsAroundVertex(uint32_t(particles[k]));
}

void ClothController::SyncAllPatternVerticesToCloth()
{
    if (!HasSimulationData()) return;
    // Normals are left out per pattern and computed once after the loop, when all positions are
    // in. Patterns go in index order, so where two of them map to one particle the later one
    // decides its position.
    for (uint32_t p = 0; p < patterns.size(); ++p) SyncPatternVerticesToCloth(p, true, false);
    ComputeNormals();
}

// The reverse direction, for a list given by the caller. It reads each pattern's own
// legacyParticleTable instead of going through ParticlesOfPattern, so no triangle lists are built
// here.
void ClothController::CopyParticlePositionsToPatterns(PatternList& to)
{
    const int64_t clothCount = int64_t(std::min<size_t>(vertexCount, positions.size()));
    const Vector3* from = positions.data();
    for (Pattern* pattern : to) {
        if (!pattern || !pattern->Mesh3D::vertices) continue;
        // The indices come from the file: one that names no particle of the
        // cloth leaves its vertex where it is.
        const std::vector<int32_t>& particles = pattern->legacyParticleTable;
        const int64_t n = int64_t(std::min<size_t>(particles.size(), pattern->Mesh3D::vertexCount));
        Vector3* out = pattern->Mesh3D::vertices.get();
#pragma omp parallel for schedule(static) num_threads(solverTeam.Current()) if (n >= ParallelLightLoopCount)
        // Several vertices may read the same particle, but each iteration writes only out[k], so
        // no separate pass for shared particles is needed as in the opposite copy.
        for (int64_t k = 0; k < n; ++k) {
            const int32_t i = particles[size_t(k)];
            if (i >= 0 && i < clothCount) out[k] = from[i];
        }
        pattern->MarkChanged();
    }
}

// Pairs the points of the two lines by their position in the lists and hands each pair over as
// (pattern index, mesh vertex index). With 12 and 10 points, the first 10 are visited and the
// other two are dropped.
void ClothController::ForEachSeamPoint(
    const SeamLinePair& pair, const std::function<void(const VertexPair&, const VertexPair&)>& visit) const
{
    const int p1 = IndexOfPattern(SeamLinePair::OwningPattern(pair.firstLine));
    const int p2 = IndexOfPattern(SeamLinePair::OwningPattern(pair.secondLine));
    // A seam with an end on a pattern that is not in the list is passed over as a whole.
    if (p1 < 0 || p2 < 0) return;
    const std::vector<uint32_t>& first = pair.firstLine.MeshVertexIndices;
    const std::vector<uint32_t>& second = pair.secondLine.MeshVertexIndices;
    const uint32_t n1 = patterns[size_t(p1)]->Mesh3D::vertexCount;
    const uint32_t n2 = patterns[size_t(p2)]->Mesh3D::vertexCount;
    for (size_t j = 0; j < std::min(first.size(), second.size()); ++j)
        if (first[j] < n1 && second[j] < n2) visit({p1, first[j]}, {p2, second[j]});
}

void ClothController::RebuildSeamJoinSets()
{
    // All tables are emptied before the first join, because a seam can write to two patterns.
    // Clearing inside the seam loop would lose joins already made.
    for (Pattern* p : patterns)
        if (p) p->secondJoinTable.assign(p->Mesh3D::vertexCount, {});
    patterns.UpdateIndices();
    for (SeamLinePair* pair : seamLinePairs) {
        if (!pair || !pair->ConnectsPatterns()) continue;
        ForEachSeamPoint(*pair, [this](const VertexPair& a, const VertexPair& b) {
            // Both lines can name the same vertex of one pattern at the same place, and then there
            // is nothing to join.
            if (a != b) JoinSeamVertices(a, b);
        });
    }
}

void ClothController::JoinSeamVertices(const VertexPair& a, const VertexPair& b)
{
    JoinVertices(a, b, true);
}

// A vertex counts as fixed if it carries a mark itself or if a member of its join group does. The
// group is looked up at the representative, so any member gives access to it.
bool ClothController::IsParticleFixed(const VertexPair& vertex) const
{
    // The cast also rejects vertex indices with the top bit set, such as an unsigned -1.
    if (patterns.empty() || vertex.first < 0 || int32_t(vertex.second) < 0) return false;
    if (!patterns[0] || patterns[0]->pinnedMarks.empty()) {
        stAssert(false, "ClothController", 10872);
        return false;
    }
    // A pattern or vertex outside the tables counts as not pinned, so the lambda can take any
    // member of a group unchecked.
    auto pinned = [this](const VertexPair& x) {
        const Pattern* p = x.first >= 0 && size_t(x.first) < patterns.size()
                               ? patterns[size_t(x.first)]
                               : nullptr;
        return p && x.second < p->pinnedMarks.size() && p->pinnedMarks[x.second] != 0;
    };
    if (pinned(vertex)) return true;
    const VertexPair r = JoinedRepresentative(vertex);
    const Pattern* owner = r.first >= 0 && size_t(r.first) < patterns.size() ? patterns[size_t(r.first)]
                                                                             : nullptr;
    if (!owner) return false;
    // Without a join table there is no group to walk, and the mark of the representative alone
    // decides.
    if (owner->firstJoinTable.empty()) return pinned(r);
    if (r.second >= owner->firstJoinTable.size()) return false;
    for (const VertexPair& member : owner->firstJoinTable[r.second])
        if (pinned(member)) return true;
    return false;
}

// On false, the output argument keeps the value the caller gave it. On true it receives the first
// member in set order, which need not be the one carrying the mark.
bool ClothController::FindPinnedJoinedVertex(const VertexPair& vertex, VertexPair& pinned) const
{
    const std::set<VertexPair>* group = JoinSetOf(JoinedRepresentative(vertex));
    if (!group || group->empty()) return false;
    // The pin test looks at the whole group, so one member answers for all.
    if (!IsParticleFixed(*group->begin())) return false;
    pinned = *group->begin();
    return true;
}

// The point is computed from the current mesh vertices, so it follows the cloth as the pattern
// moves. The output is reset first and does not keep an old point when the call fails.
bool ClothController::GetPickedPoint(Vector3& out) const
{
    out = Vector3();
    if (pickedPattern < 0 || pickedTriangle < 0) return false;
    if (size_t(pickedPattern) >= patterns.size()) {
        stAssert(false, "ClothController", 5535);
        return false;
    }
    const Pattern* p = patterns[size_t(pickedPattern)];
    const int32_t* corners = p ? p->GetTriangleIndices() : nullptr;
    // A null corner array also covers a null pattern, so p may be dereferenced in the rest of this
    // condition and below.
    if (!corners || !p->Mesh3D::vertices || uint32_t(pickedTriangle) >= p->GetTriangleCount()) return false;
    const int32_t* c = corners + 3 * size_t(pickedTriangle);
    for (int k = 0; k < 3; ++k)
        if (c[k] < 0 || uint32_t(c[k]) >= p->Mesh3D::vertexCount) return false;
    const Vector3* q = p->Mesh3D::vertices.get();
    // The three weights add up to 1. With U = 0.25 and V = 0.5 the first corner gets 0.25, and
    // with both at 0 the result is the first corner itself.
    out = q[c[0]] * (1.0f - pickWeightU - pickWeightV) + q[c[1]] * pickWeightU + q[c[2]] * pickWeightV;
    return true;
}

Pattern* ClothController::FindPatternOfPrintShape(MatShape* garmentShape, MatShape* printShape)
{
    if (!renderNode || !garmentShape || !printShape) return nullptr;
    const auto& shapes = renderNode->sceneObjects;
    // The garment shape serves only for this membership test; the match further down depends on
    // the print shape alone.
    if (std::find(shapes.begin(), shapes.end(), static_cast<SceneObject*>(garmentShape)) == shapes.end())
        return nullptr;
    EditingState* editor = Editing();
    if (!editor) return nullptr;
    Pattern* found = nullptr;
    // The search runs on after a match, so the last matching pattern wins. A renderShapeId of 0
    // stands for a print without a shape and never matches.
    for (Pattern* pattern : editor->EditedPatterns()) {
        if (!pattern || !pattern->printTextures) continue;
        for (PrintTexture* print : *pattern->printTextures)
            if (print && print->renderShapeId != 0 && print->renderShapeId == printShape->id) found = pattern;
    }
    return found;
}

PrintTexture* ClothController::FindPatternItemByShape(MatShape* garmentShape, MatShape* printShape)
{
    Pattern* pattern = FindPatternOfPrintShape(garmentShape, printShape);
    if (!pattern) return nullptr;
    PrintTexture* found = nullptr;
    // The list needs no null check, since the pattern was found through it. That match also proves
    // the shape id is not 0, so the test for 0 is not repeated.
    for (PrintTexture* print : *pattern->printTextures)
        if (print && print->renderShapeId == printShape->id) found = print;
    return found;
}

// Blends linearly from a to b: t = 0 gives a, t = 0.5 the midpoint. t is not clamped, and both
// arrays must hold frameVertexCount entries.
void ClothController::ApplyAnimationFrame(bool framesInMeshOrder, uint32_t frameVertexCount,
                                          const Vector3* a, const Vector3* b, float t)
{
    if (framesInMeshOrder) {
        // The counter runs on across patterns: after a first pattern of 100 vertices, vertex 0 of
        // the next reads entry 100. A pattern without vertices uses up no entries.
        uint32_t n = 0;
        for (Pattern* pattern : patterns) {
            if (!pattern || !pattern->Mesh3D::vertices) continue;
            const uint32_t count = pattern->Mesh3D::vertexCount;
            // A frame shorter than the garment leaves the rest in place.
            for (uint32_t k = 0; k < count && n < frameVertexCount; ++k, ++n)
                pattern->vertices[k] = a[n] + (b[n] - a[n]) * t;
            pattern->MarkChanged();
        }
    } else {
        // The numbering is built on first use and then reused for as long as the table is not
        // empty.
        if (playbackRepresentatives.empty()) NumberRepresentatives(playbackRepresentatives, false);
        const size_t count = std::min(playbackRepresentatives.size(), patterns.size());
        for (size_t p = 0; p < count; ++p) {
            Pattern* pattern = patterns[p];
            if (!pattern || !pattern->Mesh3D::vertices) continue;
            const uint32_t* r = playbackRepresentatives[p].data();
            Vector3* out = pattern->Mesh3D::vertices.get();
            const int64_t n =
                int64_t(std::min<size_t>(playbackRepresentatives[p].size(), pattern->Mesh3D::vertexCount));
#pragma omp parallel for schedule(static) num_threads(solverTeam.Current()) if (n >= ParallelLightLoopCount)
            // Vertices with the same number read the same frame entry and so land on exactly the
            // same point. A number beyond the frame leaves its vertex in place.
            for (int64_t v = 0; v < n; ++v)
                if (r[v] < frameVertexCount) out[v] = a[r[v]] + (b[r[v]] - a[r[v]]) * t;
            pattern->MarkChanged();
        }
    }
    // The frame was written to the pattern meshes only, so the particles have to be brought up to
    // them before the motion is reset.
    SyncAllPatternVerticesToCloth();
    ResetMotion();
}

} // namespace Sartorine
