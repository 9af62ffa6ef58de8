// ClothController: the moves of the 3D tools that a simulated pattern hands
// on (whole selected patterns, or with particlesOnly the selected particles),
// and the release of held particles when a drag ends. Every move writes the
// patterns' 3D vertices, hands the moved ones to the solver and refreshes the
// render meshes; no undo is recorded here.
#include "cloth/ClothController.h"

#include "core/Failure.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PipingPattern.h"
#include "pattern/seams/ParametricLine.h"
#include "sewing/Piping.h"
#include "scene/Camera.h"
#include "sewing/ButtonHead.h"
#include "sewing/SeamLinePair.h"

#include <algorithm>

namespace Sartorine {

namespace {

Matrix4 RotationAbout(const Vector3& axis, float angle)
{
    Matrix4 r;
    AxisAngleToMatrix4(r, angle, axis);
    return r;
}

// An undraped pattern carries its placement along: the move is taken into the
// frame of its arrangement point, M := P^-1 x move x P x M.
void CarryPlacement(Pattern& p, const Matrix4& move)
{
    if (p.draped) return;
    const Matrix4 frame = p.GetArrangementFrame();
    p.placement = InvertRigidMatrix4(frame).Multiply(move).Multiply(frame).Multiply(p.placement);
}

// The moved patterns in address order, for the walk of the garment's list.
std::vector<const Pattern*> SortedPatterns(const std::vector<Pattern*>& moved)
{
    std::vector<const Pattern*> sorted(moved.begin(), moved.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

bool IsAmong(const std::vector<const Pattern*>& sorted, const Pattern* p)
{
    return std::binary_search(sorted.begin(), sorted.end(), p);
}

// A button head goes with the pattern it sits on: moved itself or with that
// pattern, it is placed on it again, never shifted on its own. For a move of
// the selection this is the head's HasValidAttachment.
bool HeadFollowsMove(const ButtonHead& head, const std::vector<const Pattern*>& sorted)
{
    const Pattern* host = head.attachments.empty() ? nullptr : head.attachments.front().mainPoint.pattern;
    return IsAmong(sorted, &head) || (host && IsAmong(sorted, host));
}

} // namespace

Pattern* ClothController::ListedPattern(int index) const
{
    return index >= 0 && size_t(index) < patterns.size() ? patterns[size_t(index)] : nullptr;
}

void ClothController::PushMovedPatterns(bool resetConstraint)
{
    for (uint32_t i = 0; i < patterns.size(); ++i) SyncPatternVerticesToCloth(i, resetConstraint, true);
    UpdateRenderMeshes(patterns);
}

void ClothController::CollectSelectedVertices(std::set<VertexPair>& out)
{
    out.clear();
    for (Pattern* p : patterns)
        if (p) p->CollectSelectedParticles(out);
}

void ClothController::CollectSelectedVertices(std::vector<VertexPair>& out)
{
    out.clear();
    for (Pattern* p : patterns)
        if (p) p->CollectSelectedParticles(out);
    // The patterns come in index order unless one is listed twice.
    if (!std::is_sorted(out.begin(), out.end())) std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

void ClothController::CollectSelectedPatterns(std::vector<Pattern*>& out) const
{
    out.clear();
    for (Pattern* p : patterns)
        if (p && p->IsSelected()) out.push_back(p);
}

void ClothController::CollectParticlesToMove(std::set<VertexPair>& out)
{
    patterns.UpdateIndices();
    CollectSelectedVertices(out);
    const Pattern* picked = ListedPattern(pickedParticle.first);
    if (out.empty() && picked && pickedParticle.second >= 0 &&
        !picked->IsVertexPinned(uint32_t(pickedParticle.second)))
        out.insert({pickedParticle.first, uint32_t(pickedParticle.second)});
}

void ClothController::Translate(const Vector3& offset, bool particlesOnly)
{
    if (particlesOnly) {
        std::set<VertexPair> particles;
        CollectParticlesToMove(particles);
        TranslateParticles(offset, particles);
        return;
    }
    std::vector<Pattern*> selected;
    CollectSelectedPatterns(selected);
    TranslatePatterns(offset, selected);
}

void ClothController::DisableSeamsAcross(const std::vector<Pattern*>& moved)
{
    const std::vector<const Pattern*> sorted = SortedPatterns(moved);
    bool changed = false;
    for (SeamLinePair* pair : seamLinePairs) {
        if (!pair) continue;
        const Pattern* a = SeamLinePair::OwningPattern(pair->firstLine);
        const Pattern* b = SeamLinePair::OwningPattern(pair->secondLine);
        if (!a || !b) continue;
        if (IsAmong(sorted, a) != IsAmong(sorted, b) && pair->sewn) {
            pair->sewn = false;
            changed = true;
        }
    }
    if (changed) ResetSimulationData();
}

void ClothController::TranslatePatterns(const Vector3& offset, const std::vector<Pattern*>& moved)
{
    patterns.UpdateIndices();
    DisableSeamsAcross(moved);
    const std::vector<const Pattern*> sorted = SortedPatterns(moved);
    const Matrix4 move = Matrix4::Translation(offset);
    for (uint32_t i = 0; i < patterns.size(); ++i) {
        Pattern* p = patterns[i];
        if (!p || dynamic_cast<ButtonHead*>(p) || !IsAmong(sorted, p)) continue;
        CarryPlacement(*p, move);
        for (uint32_t v = 0, n = p->Mesh3D::vertices ? p->Mesh3D::vertexCount : 0; v < n; ++v)
            p->Mesh3D::vertices[v] += offset;
        p->MarkChanged();
        SyncPatternVerticesToCloth(i, true, true);
    }
    PlaceHeadsAfterMove(move, sorted);
    UpdateRenderMeshes(patterns);
}

void ClothController::PlaceHeadsAfterMove(const Matrix4& move, const std::vector<const Pattern*>& sorted)
{
    // After every other pattern: a head is placed on its host where the
    // host now is, whatever their order in the list.
    for (uint32_t i = 0; i < patterns.size(); ++i) {
        auto* head = dynamic_cast<ButtonHead*>(patterns[i]);
        if (!head || !HeadFollowsMove(*head, sorted)) continue;
        CarryPlacement(*head, move);
        head->PlaceOnPattern(false);
        SyncPatternVerticesToCloth(i, true, true);
    }
}

void ClothController::RotateAboutCenter(const Vector3& axis, float angle, const Vector3& centre,
                                        bool particlesOnly)
{
    RotateSelection(axis, angle, centre, particlesOnly);
}

void ClothController::RotateSelection(const Vector3& axis, float angle, const Vector3& centre,
                                      bool particlesOnly)
{
    if (particlesOnly) {
        std::set<VertexPair> particles;
        CollectSelectedVertices(particles);
        RotateParticles(RotationAbout(axis, angle), centre, particles);
        return;
    }
    std::vector<Pattern*> selected;
    CollectSelectedPatterns(selected);
    RotatePatterns(axis, angle, centre, selected);
}

void ClothController::RotatePatterns(const Vector3& axis, float angle, const Vector3& centre,
                                     const std::vector<Pattern*>& moved)
{
    const Matrix4 r = RotationAbout(axis, angle);
    DisableSeamsAcross(moved);
    const Matrix4 about =
        Matrix4::Translation(centre).Multiply(r).Multiply(Matrix4::Translation(Vector3() - centre));
    const std::vector<const Pattern*> sorted = SortedPatterns(moved);
    for (uint32_t i = 0; i < patterns.size(); ++i) {
        Pattern* p = patterns[i];
        if (!p || dynamic_cast<ButtonHead*>(p) || !IsAmong(sorted, p)) continue;
        CarryPlacement(*p, about);
        for (uint32_t v = 0, n = p->Mesh3D::vertices ? p->Mesh3D::vertexCount : 0; v < n; ++v)
            p->TransformParticle(v, r, centre);
        SyncPatternVerticesToCloth(i, true, true);
    }
    PlaceHeadsAfterMove(about, sorted);
    UpdateRenderMeshes(patterns);
}

void ClothController::RefreshPipingsAfterMove()
{
    for (Piping* piping : pipings) {
        if (!piping || !piping->pattern) continue;
        bool moved = false;
        for (const ParametricLine* s : piping->Stretches) {
            Pattern* p = s ? s->GetPattern() : nullptr;
            moved = moved || (p && p->IsSelected());
        }
        if (moved) piping->placed = false;
    }
    PlaceUnplacedPipings();
    if (HasRenderShapes()) UpdateRenderMeshes(patterns);
}

void ClothController::PlaceUnplacedPipings()
{
    for (Piping* piping : pipings)
        if (piping && !piping->placed) piping->PlaceIn3D(*this);
}

void ClothController::TranslateParticles(const Vector3& offset, std::set<VertexPair>& particles)
{
    for (auto it = particles.begin(); it != particles.end(); ++it) {
        const VertexPair particle = *it;
        Pattern* p = ListedPattern(particle.first);
        if (!p || !p->active || !p->Mesh3D::vertices || particle.second >= p->Mesh3D::vertexCount) continue;
        // A particle welded to a pinned one, or to one of an inactive
        // pattern, stays unless it is pinned itself.
        if (!p->IsVertexPinned(particle.second) &&
            IsVertexFixed(PatternList::MakeKey(particle.first, int(particle.second)), false, true))
            continue;
        Vector3& moved = p->Mesh3D::vertices[particle.second];
        moved += offset;
        p->MarkChanged();
        const VertexPair rep = p->GetParticleRepresentative(particle);
        Pattern* owner = ListedPattern(rep.first);
        if (!owner || rep.second >= owner->firstJoinTable.size()) continue;
        for (const VertexPair& member : owner->firstJoinTable[rep.second]) {
            if (member == particle) continue;
            Pattern* q = ListedPattern(member.first);
            if (q && q->Mesh3D::vertices && member.second < q->Mesh3D::vertexCount) {
                q->Mesh3D::vertices[member.second] = moved;
                q->MarkChanged();
            }
            // Erasing another entry keeps the walk's iterator valid.
            particles.erase(member);
        }
    }
    PushMovedPatterns(false);
}

void ClothController::RotateParticles(const Matrix4& rotation, const Vector3& centre,
                                      const std::set<VertexPair>& particles)
{
    for (const VertexPair& particle : particles)
        if (Pattern* p = ListedPattern(particle.first)) p->TransformParticle(particle.second, rotation, centre);
    for (const VertexPair& particle : particles) CarryToWeldedMembers(particle);
    PushMovedPatterns(false);
}

void ClothController::ReleaseHeldParticles()
{
    const bool built = HasSimulationData();
    for (size_t pi = 0; pi < patterns.size(); ++pi) {
        Pattern* p = patterns[pi];
        if (!p) continue;
        const uint32_t n = p->GetVertexCount();
        if (p->vertexFlagsA.size() < n) {
            ST_ASSERT(false);
            continue;
        }
        for (uint32_t v = 0; v < n; ++v) {
            if (!p->vertexFlagsA[v]) continue;
            p->vertexFlagsA[v] = 0;
            const int64_t key = PatternList::MakeKey(int(pi), int(v));
            if (!built || IsVertexFixed(key, true, true)) continue;
            const int32_t i = patterns.GetParticleIndex(key);
            if (i < 0 || i >= clothVertexCount || size_t(i) >= constraintKinds.size()) continue;
            constraintKinds[size_t(i)] = 0;
            if (size_t(i) < vertices.size()) vertices[size_t(i)].solid = nullptr;
        }
    }
}

} // namespace Sartorine

namespace Sartorine {

void ClothController::RollUpSelectedParticles(const Vector3& axis, float angle, const Vector3& planeNormal,
                                              const Vector3& centre)
{
    if (!HasSimulationData()) return;
    const Matrix4 r = RotationAbout(axis, angle);
    for (uint32_t i = 0; i < patterns.size(); ++i) {
        Pattern* p = patterns[i];
        if (p && !p->selectedParticles.empty()) p->RollUpSelectedParticles(r, planeNormal, centre);
    }
    // A welded member on another pattern, or an unselected one, follows;
    // then every pattern pushes, as a member may lie on any of them.
    for (uint32_t i = 0; i < patterns.size(); ++i)
        if (Pattern* p = patterns[i])
            for (uint32_t v : p->selectedParticles) CarryToWeldedMembers({int(i), v});
    for (uint32_t i = 0; i < patterns.size(); ++i) SyncPatternVerticesToCloth(i, false, true);
    UpdateRenderMeshes();
}

} // namespace Sartorine
