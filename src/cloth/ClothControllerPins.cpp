// ClothController: colliders, pins and tacks on the avatar. Pins and tacks
// name their collider by its index in the collider list and keep its counts
// as a check; removing a collider renumbers the pins, and a load finds the
// colliders again by those counts. Pin flags and solver holds are rebuilt
// from the pins.
#include "cloth/ClothController.h"

#include "core/Failure.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/Pattern.h"
#include "sewing/Pin.h"
#include "sewing/TackOnAvatar.h"

#include <cfloat>

namespace Sartorine {

namespace {

// The pattern's own pins first, then each outline line's, in order.
template <class Visit>
void VisitPins(Pattern& pattern, Visit&& visit)
{
    // A pin has to stand in one of these lists only: RemoveCollider lowers an index at each visit,
    // so a pin met twice would drop by two.
    for (Pin* pin : pattern.pins)
        if (pin) visit(*pin);
    for (Line* line : pattern.Lines) {
        if (!line) continue;
        for (Pin* pin : line->pins)
            if (pin) visit(*pin);
    }
}

// An index past the end reads as not set, so callers need no range check of their own.
bool HasFlag(const std::vector<uint8_t>& flags, uint32_t v) { return v < flags.size() && flags[v]; }

void SetFlag(std::vector<uint8_t>& flags, uint32_t v)
{
    if (v < flags.size()) flags[v] = 1;
}

// The collider at the index still has the counts and holds the triangle.
bool ColliderMatches(const std::vector<Mesh*>& colliders, int64_t index, int32_t triangleCount,
                     int32_t vertexCount, int32_t triangle)
{
    if (index < 0 || uint64_t(index) >= colliders.size()) return false;
    const Mesh* c = colliders[size_t(index)];
    // The counts are compared as 64-bit values, so a stored count of -1 matches no mesh.
    return c && int64_t(c->triangleCount) == triangleCount &&
           int64_t(c->vertexCount) == vertexCount && triangle >= 0 &&
           uint32_t(triangle) < c->triangleCount;
}

} // namespace

// Pins on the removed collider come loose and pins on later ones move down by one. Taking out
// collider 1 of four detaches a pin at 1, turns a pin at 2 into 1 and leaves a pin at 0 alone.
void ClothController::RemoveCollider(Mesh* collider)
{
    int found = -1;
    for (size_t i = 0; i < colliders.size(); ++i)
        if (colliders[i] == collider) found = int(i);
    // A collider that is not in the list changes nothing, and the simulation data stays.
    if (found < 0) return;
    for (Pattern* p : patterns) {
        if (!p) continue;
        VisitPins(*p, [found](Pin& pin) {
            if (!pin.attached) return;
            if (pin.bodyIndex == found)
                pin.attached = false;
            else if (pin.bodyIndex > found)
                --pin.bodyIndex;
        });
    }
    // The index found above is a place in the old list, so the pins are renumbered before the base
    // class takes the collider out.
    DeforSartor::RemoveCollider(collider);
    ResetSimulationData();
}

// Keeps the index while it still fits the counts. Otherwise it takes, among the colliders that do
// fit, the one whose weighted point on the triangle lies nearest the target. With no candidate the
// index stays as it was, so callers still have to check it, as AttachPinToCollider does.
void ClothController::ResolveAttachmentCollider(const std::vector<Mesh*>& colliderList,
                                                int32_t& colliderIndex, int32_t triangleCount,
                                                int32_t vertexCount, int32_t triangle,
                                                const float weights[3], const Vector3& target)
{
    if (ColliderMatches(colliderList, colliderIndex, triangleCount, vertexCount, triangle)) return;
    float best = FLT_MAX;
    for (size_t c = 0; c < colliderList.size(); ++c) {
        if (!ColliderMatches(colliderList, int64_t(c), triangleCount, vertexCount, triangle)) continue;
        const Mesh& mesh = *colliderList[c];
        const uint32_t* t = &mesh.indices[3 * size_t(triangle)];
        // Matching counts say nothing about the position array, so the corners are checked against
        // it before they are read.
        if (std::max({t[0], t[1], t[2]}) >= mesh.positions.size()) continue;
        const Vector3 held = mesh.positions[t[0]] * weights[0] + mesh.positions[t[1]] * weights[1] +
                             mesh.positions[t[2]] * weights[2];
        const float d = (held - target).Length();
        if (d < best) {
            best = d;
            colliderIndex = int32_t(c);
        }
    }
}

// Does nothing when the pin's collider no longer fits its counts; the mark and the attachment are
// made only after that check.
void ClothController::AttachPinToCollider(int64_t vertexKey, const Pin& pin)
{
    if (!ColliderMatches(colliders, pin.bodyIndex, pin.bodyTriangleCount, pin.bodyVertexCount,
                         pin.triangle))
        return;
    const int p = PatternList::KeyPattern(vertexKey);
    const uint32_t v = uint32_t(PatternList::KeyIndex(vertexKey));
    if (p < 0 || size_t(p) >= patterns.size() || !patterns[size_t(p)]) return;
    SetFlag(patterns[size_t(p)]->pinnedMarks, v);
    AttachVertexToSolid(colliders[size_t(pin.bodyIndex)], patterns.GetParticleIndex(vertexKey),
                        uint32_t(pin.triangle), pin.weights);
}

// Marks the vertex even when there is no solver to hold it. The mark lasts until
// UpdatePinConstraints, which clears all marks and sets again only those of the pins.
void ClothController::PinVertex(int64_t vertexKey)
{
    const int p = PatternList::KeyPattern(vertexKey);
    if (p >= 0 && size_t(p) < patterns.size() && patterns[size_t(p)])
        SetFlag(patterns[size_t(p)]->pinnedMarks, uint32_t(PatternList::KeyIndex(vertexKey)));
    const int32_t i = patterns.GetParticleIndex(vertexKey);
    if (i < 0 || constraintKinds.empty() || i >= clothVertexCount || size_t(i) >= constraintKinds.size())
        return;
    constraintKinds[size_t(i)] = FixedConstraint;
    if (size_t(i) < vertices.size()) vertices[size_t(i)].solid = nullptr;
    ResetVertexMotion(uint32_t(i));
}

// Rebuilds the solver's holds from the flags in two passes: fixed vertices first, then pins
// attached to a collider. UpdatePinConstraints has to set the marks before this runs.
void ClothController::ApplyPinConstraints()
{
    ReleaseSolidAttachments();
    for (size_t pi = 0; pi < patterns.size(); ++pi) {
        Pattern* p = patterns[pi];
        if (!p) continue;
        const uint32_t n = p->Mesh3D::vertexCount;
        for (uint32_t v = 0; v < n; ++v) {
            const int64_t key = PatternList::MakeKey(int(pi), int(v));
            if (!IsVertexFixed(key, true, true)) continue;
            const int32_t i = patterns.GetParticleIndex(key);
            if (i < 0) continue;
            if (constraintKinds.empty()) {
                stAssert(false, "ClothController", 685);
                return;
            }
            if (i >= clothVertexCount || size_t(i) >= constraintKinds.size()) continue;
            constraintKinds[size_t(i)] = FixedConstraint;
            // An attached pin's vertex is marked too and comes through here, so attaching has to
            // wait for the second pass or this line would undo it.
            if (size_t(i) < vertices.size()) vertices[size_t(i)].solid = nullptr;
            ResetVertexMotion(uint32_t(i));
        }
    }
    for (size_t pi = 0; pi < patterns.size(); ++pi) {
        Pattern* p = patterns[pi];
        if (!p) continue;
        VisitPins(*p, [&](Pin& pin) {
            if (pin.attached) AttachPinToCollider(PatternList::MakeKey(int(pi), pin.vertex), pin);
        });
    }
}

// A vertex is fixed when it or any vertex joined to it carries a flag that counts. vertexFlagsB
// counts in every case, vertexFlagsA only with includeHeld and pinnedMarks only with
// includePinned. Without simulation data the answer is false.
bool ClothController::IsVertexFixed(int64_t vertexKey, bool includeHeld, bool includePinned)
{
    if (!HasSimulationData()) return false;
    // Missing arrays are a program fault; the line names the array.
    auto fixedAt = [&](int patternIndex, uint32_t v, int firstLine, bool& fault) {
        const Pattern* q = patternIndex >= 0 && size_t(patternIndex) < patterns.size()
                               ? patterns[size_t(patternIndex)]
                               : nullptr;
        const uint32_t n = q ? q->GetVertexCount() : 0;
        const bool arrays[3] = {q && q->vertexFlagsA.size() >= n, q && q->pinnedMarks.size() >= n,
                                q && q->vertexFlagsB.size() >= n};
        for (int k = 0; k < 3; ++k)
            if (!arrays[k]) {
                // The asked vertex reports from 754 and a joined one from 785, so 755 is a short
                // pinnedMarks on the vertex's own pattern and 786 the same on a joined pattern.
                stAssert(false, "ClothController", firstLine + k);
                fault = true;
                return false;
            }
        return HasFlag(q->vertexFlagsB, v) || (includeHeld && HasFlag(q->vertexFlagsA, v)) ||
               (includePinned && HasFlag(q->pinnedMarks, v));
    };
    const int p = PatternList::KeyPattern(vertexKey);
    const uint32_t v = uint32_t(PatternList::KeyIndex(vertexKey));
    bool fault = false;
    if (fixedAt(p, v, 754, fault)) return true;
    if (fault) return false;
    // A missing pattern would have raised the fault above, so p names a pattern from here on.
    const Pattern* own = patterns[size_t(p)];
    if (v >= own->firstJoinTable.size() || own->firstJoinTable[v].empty()) return false;
    // The group is read from the representative's entry, which may lie on another pattern.
    const VertexPair rep = own->GetParticleRepresentative({p, v});
    const Pattern* repPattern =
        rep.first >= 0 && size_t(rep.first) < patterns.size() ? patterns[size_t(rep.first)] : nullptr;
    if (!repPattern || rep.second >= repPattern->firstJoinTable.size()) return false;
    for (const VertexPair& member : repPattern->firstJoinTable[rep.second]) {
        if (fixedAt(member.first, member.second, 785, fault)) return true;
        if (fault) return false;
    }
    return false;
}

// Appends without clearing, so earlier entries in the list stay. The pointers are to the patterns'
// own pins.
void ClothController::CollectSelectedPins(std::vector<Pin*>& out)
{
    for (Pattern* p : patterns) {
        if (!p) continue;
        VisitPins(*p, [&out](Pin& pin) {
            if (pin.IsSelected()) out.push_back(&pin);
        });
    }
}

void ClothController::ResolveTackColliders()
{
    for (Basting* basting : bastings) {
        auto* tack = dynamic_cast<TackOnAvatar*>(basting);
        if (!tack) continue;
        // The two lists are read in pairs, entry by entry, and entries without a partner are left
        // out.
        const size_t n = std::min(tack->avatarEnds.size(), tack->clothEnds.size());
        for (size_t j = 0; j < n; ++j) {
            SolidParametricPoint& solid = tack->avatarEnds[j];
            ParametricPoint& cloth = tack->clothEnds[j];
            // An end that cannot be placed on its cloth has no target.
            if (!cloth.pattern || cloth.triangle < 0 ||
                uint32_t(cloth.triangle) >= cloth.pattern->GetTriangleCount())
                continue;
            Vector3 target;
            cloth.pattern->GetPointOnFace3D(&target, uint32_t(cloth.triangle), cloth.weights);
            ResolveAttachmentCollider(colliders, solid.collider, solid.colliderTriangleCount,
                                      solid.colliderVertexCount, solid.triangle, solid.weights, target);
        }
    }
}

// Clears all marks, sets them again from the pins, finds each attached pin's collider and then
// rebuilds the solver's holds.
void ClothController::UpdatePinConstraints()
{
    // This is a loop of its own because joined vertices can lie on different patterns, and
    // IsVertexFixed reads the marks of them all.
    for (Pattern* p : patterns)
        if (p) std::fill(p->pinnedMarks.begin(), p->pinnedMarks.end(), uint8_t(0));
    for (Pattern* p : patterns) {
        if (!p) continue;
        const uint32_t n = p->Mesh3D::vertices ? p->Mesh3D::vertexCount : 0;
        VisitPins(*p, [&](Pin& pin) {
            const bool onMesh = pin.vertex >= 0 && uint32_t(pin.vertex) < n;
            // A pending position goes into the mesh before the collider is looked for, since the
            // vertex position is the target of that search. It is dropped when the pin has no
            // vertex on the mesh.
            if (pin.pending) {
                if (onMesh) p->Mesh3D::vertices[size_t(pin.vertex)] = pin.pendingPosition;
                pin.pending = false;
            }
            // A negative vertex turns into a huge index here, -1 into 4294967295, and SetFlag
            // passes over it.
            SetFlag(p->pinnedMarks, uint32_t(pin.vertex));
            if (!pin.attached || !onMesh) return;
            const float w[3] = {pin.weights.x, pin.weights.y, pin.weights.z};
            ResolveAttachmentCollider(colliders, pin.bodyIndex, pin.bodyTriangleCount,
                                      pin.bodyVertexCount, pin.triangle, w,
                                      p->Mesh3D::vertices[size_t(pin.vertex)]);
        });
    }
    if (HasSimulationData()) ApplyPinConstraints();
}

} // namespace Sartorine
