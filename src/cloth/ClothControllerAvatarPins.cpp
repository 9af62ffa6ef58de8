// ClothController: pins held on the avatar. A particle is bound to the
// nearest triangle of the nearest collision body (never the floor) at fixed
// weights, through a solver contact with that triangle; the commands record
// their undo steps through PinSteps.
#include "cloth/ClothController.h"

#include "cloth/ClosestTriangleIndex.h"
#include "core/Failure.h"
#include "core/GroundTriangle.h"
#include "core/Mesh.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PinSteps.h"
#include "sewing/Pin.h"

#include <cfloat>

namespace Sartorine {

namespace {

// The pattern's own pins, then each outline line's; stops when visit says.
template <class Visit>
bool FindPinOfPattern(Pattern& pattern, Visit&& visit)
{
    // A visitor that returns false for each pin is shown the whole pattern, which is how the "all"
    // commands walk it. The order of the walk decides which of two pins at one vertex is met
    // first.
    for (Pin* pin : pattern.pins)
        if (pin && visit(*pin)) return true;
    for (Line* line : pattern.Lines) {
        if (!line) continue;
        for (Pin* pin : line->pins)
            if (pin && visit(*pin)) return true;
    }
    return false;
}

// While "attach all" runs, a box tree per collider (by collider position)
// answers the nearest-triangle question in place of the scan.
const std::vector<ClosestTriangleIndex>* colliderIndexes = nullptr;

} // namespace

// Measures the particle against each body except the floor, then moves it onto the nearest one and
// binds it there. The three outputs are written only on success, so after false they still hold
// what the caller put in. A particle that has no solver number still gives true: its mesh vertex
// is moved, but no contact is made.
bool ClothController::AttachParticleToNearestCollider(const VertexPair& particle, uint32_t& collider,
                                                      uint32_t& triangle, Vector3& barycentric)
{
    // The vertex number is unsigned, so the cast catches a -1 that was converted into a huge
    // number on the way here.
    if (particle.first < 0 || int32_t(particle.second) < 0 || colliders.empty()) return false;
    Pattern* p = ListedPattern(particle.first);
    if (!p || !p->Mesh3D::vertices || particle.second >= p->Mesh3D::vertexCount) return false;
    // A reference into the mesh, not a copy: the search reads through it and the assignment after
    // the search moves the vertex itself. Callers that record undo steps therefore copy the old
    // position first.
    Vector3& position = p->Mesh3D::vertices[particle.second];
    float overall = FLT_MAX;
    bool found = false;
    uint32_t bestCollider = 0, bestTriangle = 0;
    float bestU = 0.0f, bestV = 0.0f;
    for (size_t c = 0; c < colliders.size(); ++c) {
        const Mesh* body = colliders[c];
        if (!body || dynamic_cast<const GroundTriangle*>(body) || body->triangleCount == 0) continue;
        float best = FLT_MAX, u = 0.0f, v = 0.0f;
        uint32_t nearest = 0;
        // The tree is picked by the body's position in the collider list, so the trees must have
        // been built from this same list in the same order.
        if (colliderIndexes && c < colliderIndexes->size())
            best = (*colliderIndexes)[c].Nearest(position, nearest, u, v);
        else
            for (uint32_t j = 0; j < body->triangleCount; ++j) {
                float wB = 0.0f, wC = 0.0f;
                const float d = body->ClosestPointOnTriangle(j, position, wB, wC);
                // The comparison is strict, so of several triangles at the same distance the first
                // one met is kept.
                if (d < best) {
                    best = d;
                    nearest = j;
                    u = wB;
                    v = wC;
                }
            }
        // Distances are compared across bodies here. Of two bodies equally far away the earlier in
        // the list wins, and found stays false when no body offered a distance below FLT_MAX.
        if (best < overall) {
            overall = best;
            found = true;
            bestCollider = uint32_t(c);
            bestTriangle = nearest;
            bestU = u;
            bestV = v;
        }
    }
    if (!found) return false;
    collider = bestCollider;
    triangle = bestTriangle;
    // u and v weigh the second and third corners and the first takes the rest, so the weights sum
    // to 1: u = 0.2 and v = 0.3 give (0.5, 0.2, 0.3).
    barycentric = Vector3(1.0f - bestU - bestV, bestU, bestV);
    Mesh* body = colliders[bestCollider];
    position = body->PointOnTriangle(bestTriangle, barycentric.x, barycentric.y, barycentric.z,
                                     0.5f * p->GetSimulationThickness());
    const int32_t index = patterns.GetParticleIndex(PatternList::MakeKey(particle.first, int(particle.second)));
    if (index >= 0) {
        // The particle starts where its pin holds it.
        if (index < clothVertexCount && size_t(index) < positions.size()) positions[size_t(index)] = position;
        AttachVertexToSolid(body, index, bestTriangle, barycentric);
    }
    return true;
}

// The pin's flag is overwritten with the outcome, so a pin that was attached and now finds no body
// comes out detached. Its stored body, triangle and weights are then left as they were and mean
// nothing until the flag is set again.
bool ClothController::AttachPinAgain(int patternIndex, Pin& pin)
{
    uint32_t collider = 0, triangle = 0;
    Vector3 weights;
    pin.attached = pin.vertex >= 0 &&
                   AttachParticleToNearestCollider({patternIndex, uint32_t(pin.vertex)}, collider, triangle, weights);
    if (!pin.attached) return false;
    pin.bodyIndex = int32_t(collider);
    pin.triangle = int32_t(triangle);
    pin.weights = weights;
    // The counts of the body it is held on now, so that a rebuild binds it
    // to that body and no other.
    pin.bodyTriangleCount = int32_t(colliders[collider]->triangleCount);
    pin.bodyVertexCount = int32_t(colliders[collider]->vertexCount);
    return true;
}

// Undoes the solver side of an attachment without moving the particle, which goes on from where
// the pin held it. Frozen geometry is numbered from clothVertexCount upwards and is left alone, as
// is a particle that is not in the solver.
void ClothController::LetParticleGoOfCollider(const VertexPair& particle)
{
    const int32_t i = patterns.GetParticleIndex(PatternList::MakeKey(particle.first, int(particle.second)));
    if (i < 0 || i >= clothVertexCount || size_t(i) >= vertices.size()) return;
    vertices[size_t(i)].solid = nullptr;
    vertices[size_t(i)].onSolidTriangle = false;
    if (size_t(i) < vertexRecords.size()) vertexRecords[size_t(i)].solidContacts.clear();
}

// Moves the mesh vertex and, when there is one, the solver particle, so that the two agree.
// Without a solver particle the mesh vertex is still moved.
void ClothController::MoveParticleTo(const VertexPair& particle, const Vector3& position)
{
    Pattern* p = ListedPattern(particle.first);
    if (!p || !p->Mesh3D::vertices || particle.second >= p->Mesh3D::vertexCount) return;
    p->Mesh3D::vertices[particle.second] = position;
    const int32_t i = patterns.GetParticleIndex(PatternList::MakeKey(particle.first, int(particle.second)));
    if (i < 0 || i >= clothVertexCount || size_t(i) >= positions.size()) return;
    positions[size_t(i)] = position;
    // Comes after the new position is stored, so the state is reset for the place the particle now
    // has.
    ResetVertexState(uint32_t(i), true);
}

// Binds the first pin at the vertex that is not yet attached, the pattern's own pins before those
// of its lines. Does nothing when there is none.
void ClothController::AttachPinToAvatar(const VertexPair& particle)
{
    Pattern* p = particle.first >= 0 && int32_t(particle.second) >= 0 ? ListedPattern(particle.first) : nullptr;
    if (!p) return;
    Pin* found = nullptr;
    FindPinOfPattern(*p, [&](Pin& pin) {
        if (pin.attached || pin.vertex != int32_t(particle.second)) return false;
        found = &pin;
        return true;
    });
    if (found) AttachPinAgain(particle.first, *found);
}

// Lets go of the first attached pin at the vertex and stops there, so one call clears the flag of
// one pin at most.
void ClothController::DetachPinFromAvatar(const VertexPair& particle)
{
    Pattern* p = particle.first >= 0 && int32_t(particle.second) >= 0 ? ListedPattern(particle.first) : nullptr;
    if (!p) return;
    FindPinOfPattern(*p, [&](Pin& pin) {
        if (!pin.attached || pin.vertex != int32_t(particle.second)) return false;
        pin.attached = false;
        LetParticleGoOfCollider(particle);
        return true;
    });
}

namespace {

// The selected pins with their patterns; false after the internal check
// when a pin's pattern is gone.
bool SelectedPinsWithPatterns(ClothController& cloth, std::vector<Pin*>& pins, std::vector<Pattern*>& owners,
                              int checkLine)
{
    cloth.patterns.UpdateIndices();
    cloth.CollectSelectedPins(pins);
    // owners is filled in step with pins, so owners[i] belongs to pins[i]. A false return ends the
    // calling command before it has changed a pin.
    for (Pin* pin : pins) {
        Pattern* owner = pin ? pin->OwnerPattern() : nullptr;
        if (!owner) {
            stAssert(false, "ClothController", checkLine);
            return false;
        }
        owners.push_back(owner);
    }
    return true;
}

} // namespace

void ClothController::AttachSelectedPinsToAvatar()
{
    std::vector<Pin*> selected;
    std::vector<Pattern*> owners;
    if (!SelectedPinsWithPatterns(*this, selected, owners, 8668)) return;
    std::vector<Pattern*> recordedPatterns;
    PinList recordedPins;
    std::vector<Vector3> before;
    for (size_t i = 0; i < selected.size(); ++i) {
        Pin* pin = selected[i];
        const int k = IndexOfPattern(owners[i]);
        if (pin->attached || k < 0 || pin->vertex < 0 || uint32_t(pin->vertex) >= owners[i]->Mesh3D::vertexCount)
            continue;
        // Copied before the call, because attaching moves this very vertex and undo needs the
        // place it came from.
        const Vector3 was = owners[i]->Mesh3D::vertices[size_t(pin->vertex)];
        AttachPinToAvatar({k, uint32_t(pin->vertex)});
        // Only a pin that is really held now goes into the undo lists. The three lists grow
        // together, so one index serves them all.
        if (!pin->attached) continue;
        recordedPatterns.push_back(owners[i]);
        recordedPins.push_back(pin);
        before.push_back(was);
    }
    if (HasRenderShapes()) UpdateRenderMeshes();
    if (PinSteps* steps = PinStepsPort()) steps->RecordAttachPins(recordedPatterns, recordedPins, before);
}

int ClothController::AttachAllPinsToAvatar()
{
    // One tree per body for the whole command, not a scan per pin.
    std::vector<ClosestTriangleIndex> indexes(colliders.size());
    // The entries of the floor and of null bodies stay unbuilt. That does no harm, since the
    // search skips those bodies before it asks for a tree.
    for (size_t c = 0; c < colliders.size(); ++c)
        if (colliders[c] && !dynamic_cast<const GroundTriangle*>(colliders[c])) indexes[c].Build(*colliders[c]);
    // Sets the shared pointer for the length of the command and clears it on every way out. It is
    // declared after indexes and so destroyed before it, which means the pointer never outlives
    // the trees.
    struct Scope {
        explicit Scope(const std::vector<ClosestTriangleIndex>* in) { colliderIndexes = in; }
        ~Scope() { colliderIndexes = nullptr; }
    } scope(&indexes);
    std::vector<Pattern*> recordedPatterns;
    PinList recordedPins;
    std::vector<Vector3> before;
    for (size_t i = 0; i < patterns.size(); ++i) {
        Pattern* p = patterns[i];
        if (!p) continue;
        // A pattern without 3D vertices gets a count of 0, so the range test below turns down each
        // of its pins.
        const uint32_t n = p->Mesh3D::vertices ? p->Mesh3D::vertexCount : 0;
        FindPinOfPattern(*p, [&](Pin& pin) {
            if (pin.attached || pin.vertex < 0 || uint32_t(pin.vertex) >= n) return false;
            const Vector3 was = p->Mesh3D::vertices[size_t(pin.vertex)];
            // Binds the visited pin itself, not the first free one at its vertex, so several pins
            // on one vertex are each attached and recorded.
            if (AttachPinAgain(int(i), pin)) {
                recordedPatterns.push_back(p);
                recordedPins.push_back(&pin);
                before.push_back(was);
            }
            return false;
        });
    }
    if (HasRenderShapes()) UpdateRenderMeshes();
    if (!recordedPins.empty())
        if (PinSteps* steps = PinStepsPort()) steps->RecordAttachPins(recordedPatterns, recordedPins, before);
    return int(recordedPins.size());
}

// Works through the selection one pin at a time and records only those that were let go. No
// positions are recorded, since detaching leaves the particle where it is.
void ClothController::DetachSelectedPinsFromAvatar()
{
    std::vector<Pin*> selected;
    std::vector<Pattern*> owners;
    if (!SelectedPinsWithPatterns(*this, selected, owners, 8820)) return;
    std::vector<Pattern*> recordedPatterns;
    PinList recordedPins;
    for (size_t i = 0; i < selected.size(); ++i) {
        Pin* pin = selected[i];
        const int k = IndexOfPattern(owners[i]);
        if (!pin->attached || k < 0 || pin->vertex < 0) continue;
        DetachPinFromAvatar({k, uint32_t(pin->vertex)});
        if (pin->attached) continue; // another pin at the vertex let go first
        recordedPatterns.push_back(owners[i]);
        recordedPins.push_back(pin);
    }
    if (PinSteps* steps = PinStepsPort()) steps->RecordDetachPins(recordedPatterns, recordedPins);
}

// Clears the flags directly during the walk, so pins that share a vertex are each detached and
// recorded. Returns how many there were.
int ClothController::DetachAllPinsFromAvatar()
{
    std::vector<Pattern*> recordedPatterns;
    PinList recordedPins;
    for (size_t i = 0; i < patterns.size(); ++i) {
        Pattern* p = patterns[i];
        if (!p) continue;
        FindPinOfPattern(*p, [&](Pin& pin) {
            if (!pin.attached) return false;
            pin.attached = false;
            // A pin without a vertex has no particle to release, but its flag is still cleared and
            // recorded.
            if (pin.vertex >= 0) LetParticleGoOfCollider({int(i), uint32_t(pin.vertex)});
            recordedPatterns.push_back(p);
            recordedPins.push_back(&pin);
            return false;
        });
    }
    if (!recordedPins.empty())
        if (PinSteps* steps = PinStepsPort()) steps->RecordDetachPins(recordedPatterns, recordedPins);
    return int(recordedPins.size());
}

} // namespace Sartorine
