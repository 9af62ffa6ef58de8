// DeforSartor between steps: the fabric values pushed to triangles, the
// effective masses, the bending rest angles, attachments to colliders and
// the resets of vertex motion.
#include "cloth/solver/DeforSartor.h"

#include "core/ParallelLoops.h"

#include <algorithm>
#include <cmath>

namespace Sartorine {

// Runs one small setter over the listed triangles; the setters below share it. Nothing checks the
// indices, so each must lie below the size of triangles. A repeated index just stores the same
// value again, and a count of zero does nothing.
template <class Setter>
void DeforSartor::SetTriangleValues(uint32_t count, const uint32_t* indices_, Setter set)
{
    for (uint32_t i = 0; i < count; ++i) set(triangles[indices_[i]]);
}

// Serves the fabric values that are stored exactly as given, with nothing derived from them.
// Values that need a limit or a follow-up, such as the buckling ratios and the density, have their
// own functions further down.
#define VST_TRIANGLE_SETTER(Name, field)                                                   \
    void DeforSartor::Name(uint32_t count, const uint32_t* triangleIndices, float value)   \
    {                                                                                      \
        SetTriangleValues(count, triangleIndices,                                          \
                          [value](DeforSartorTriangle& t) { t.field = value; });           \
    }

VST_TRIANGLE_SETTER(SetStretchWeft, stretchWeft)
VST_TRIANGLE_SETTER(SetStretchWarp, stretchWarp)
VST_TRIANGLE_SETTER(SetShear, shear)
VST_TRIANGLE_SETTER(SetBendingWeft, bendingWeft)
VST_TRIANGLE_SETTER(SetBendingWarp, bendingWarp)
VST_TRIANGLE_SETTER(SetInternalDamping, internalDamping)
VST_TRIANGLE_SETTER(SetFriction, friction)
VST_TRIANGLE_SETTER(SetPressure, pressure)
VST_TRIANGLE_SETTER(SetBucklingStiffnessWeft, bucklingStiffnessWeft)
VST_TRIANGLE_SETTER(SetBucklingStiffnessWarp, bucklingStiffnessWarp)
VST_TRIANGLE_SETTER(SetShrinkageWeft, shrinkageWeft)
VST_TRIANGLE_SETTER(SetShrinkageWarp, shrinkageWarp)

#undef VST_TRIANGLE_SETTER

void DeforSartor::SetBucklingRatioWeft(uint32_t count, const uint32_t* triangleIndices, float value)
{
    // The ratio stays below 1 so that the factor 1 - ratio in FoldSofteningLimit cannot reach zero
    // from this side: an input of 1.5 is stored as 0.999 and leaves 0.001. Lower values, negative
    // ones included, pass unchanged.
    const float stored = value >= 1.0f ? 0.999f : value;
    SetTriangleValues(count, triangleIndices,
                      [stored](DeforSartorTriangle& t) { t.bucklingRatioWeft = stored; });
}

void DeforSartor::SetBucklingRatioWarp(uint32_t count, const uint32_t* triangleIndices, float value)
{
    const float stored = value >= 1.0f ? 0.999f : value;
    SetTriangleValues(count, triangleIndices,
                      [stored](DeforSartorTriangle& t) { t.bucklingRatioWarp = stored; });
}

void DeforSartor::SetDensity(uint32_t count, const uint32_t* triangleIndices, float value)
{
    SetTriangleValues(count, triangleIndices,
                      [value](DeforSartorTriangle& t) { t.density = value; });
    // The masses are rebuilt once, after the last density is written. Passing many triangles in
    // one call therefore costs one rebuild, while a call per triangle costs one each.
    ComputeVertexMasses();
}

// Derives the mass the solver sees from the real mass and the constraint kind. A huge factor makes
// a constrained vertex barely respond to forces without taking it out of the system. It must run
// again after masses or constraintKinds change, since the result is a stored copy.
void DeforSartor::UpdateEffectiveMasses()
{
    const uint32_t count = std::min<uint32_t>(vertexCount, uint32_t(masses.size()));
    // The array only grows here; entries past count keep what they held.
    effectiveMasses.resize(std::max<size_t>(effectiveMasses.size(), count));
    for (uint32_t v = 0; v < count; ++v) {
        double scale = 1.0;
        switch (constraintKinds[v]) {
        case 1:
        case 2: scale = 1e9; break;
        case 4: scale = 1e13; break;
        case 12: scale = 1e17; break;
        default: break;
        }
        effectiveMasses[v] = float(double(masses[v]) * scale);
    }
}

float DeforSartor::ComputeBendingAngle(const BendingWing& wing) const
{
    // A triangle with almost no area has no usable normal, so the X axis stands in and the
    // division by a tiny length is avoided.
    auto normal = [this](int32_t t) {
        const uint32_t* c = &indices[3 * size_t(t)];
        Vector3 n = (positions[c[1]] - positions[c[0]]).Cross(positions[c[2]] - positions[c[0]]);
        const float length = n.Length();
        return length < 1e-5f ? Vector3(1, 0, 0) : n / length;
    };
    const Vector3 nA = normal(wing.triangle0);
    Vector3 nB = normal(wing.triangle1);
    // Wings whose second triangle is wound the other way need this flip, or a flat pair would read
    // as fully folded.
    if (wing.flipSecondNormal) nB = -nB;
    const float cosine = 1.0f - nA.Dot(nB);
    // By the half-angle identity this is the sine of half the fold angle, not the angle itself:
    // flat gives 0, a 90 degree fold gives sqrt(0.5), about 0.707, and a full fold gives 1. The
    // test for a negative value catches rounding when the normals agree, which would otherwise put
    // a negative number under the root.
    const float s = cosine < 0.0f ? 0.0f : std::sqrt(cosine / 2.0f);
    const Vector3 hinge = positions[size_t(wing.hinge1)] - positions[size_t(wing.hinge0)];
    // The hinge direction gives the fold its sign, so swapping hinge0 and hinge1 would turn every
    // rest angle around.
    return nA.Cross(nB).Dot(hinge) < 0.0f ? -s : s;
}

float DeforSartor::FoldSofteningLimit(uint32_t w) const
{
    const BendingWing& wing = bendingWings[w];
    const DeforSartorTriangle& T0 = triangles[size_t(wing.triangle0)];
    const DeforSartorTriangle& T1 = triangles[size_t(wing.triangle1)];
    const float Z = wing.weftBlend;
    // Averages each ratio over the two triangles, then blends weft and warp by Z. With Z = 0.25,
    // weft ratios 0.4 and 0.6 and both warp ratios 0.2, the ratio is 0.125 + 0.15 = 0.275, so the
    // limit is 0.725 before the fold scale.
    const float ratio = Z * (T0.bucklingRatioWeft + T1.bucklingRatioWeft) / 2.0f +
                        (1.0f - Z) * (T0.bucklingRatioWarp + T1.bucklingRatioWarp) / 2.0f;
    return (1.0f - ratio) * (w < wingFoldScales.size() ? wingFoldScales[w] : 1.0f);
}

void DeforSartor::ResetBendingRestAngles(uint32_t count, const uint32_t* triangleIndices)
{
    const uint32_t cloth = uint32_t(clothTriangleCount);
    std::vector<bool> marked(cloth, false);
    for (uint32_t i = 0; i < count; ++i)
        if (triangleIndices[i] < cloth) marked[triangleIndices[i]] = true;
    for (BendingWing& wing : bendingWings) {
        const uint32_t t0 = uint32_t(wing.triangle0), t1 = uint32_t(wing.triangle1);
        // Both triangles must be marked, so a wing on the border of the selection keeps its rest
        // angle. A negative triangle index turns into a large unsigned number and fails the range
        // test.
        if (t0 < cloth && t1 < cloth && marked[t0] && marked[t1])
            wing.restAngle = ComputeBendingAngle(wing);
    }
}

// Pins a cloth vertex to a point of a collider triangle, given by barycentric weights. Missing
// set-up or a bad vertex index makes it return without change; t must be a valid index into the
// collider's faceNormals.
void DeforSartor::AttachVertexToSolid(Mesh* collider, int32_t v, uint32_t t, const Vector3& weights)
{
    if (!collider || positions.empty() || constraintKinds.empty() || vertices.empty() ||
        vertexRecords.empty() || v < 0 || uint32_t(v) >= vertexCount)
        return;
    constraintKinds[size_t(v)] = FixedConstraint;
    std::vector<VertexSolidTriangleCollision>& contacts = vertexRecords[size_t(v)].solidContacts;
    // Earlier contacts are dropped, so the attachment is the vertex's single solid contact.
    contacts.clear();
    VertexSolidTriangleCollision contact;
    contact.collider = collider;
    contact.triangle = t;
    contact.weights[0] = weights.x;
    contact.weights[1] = weights.y;
    contact.weights[2] = weights.z;
    contact.time = 0.0f;
    contact.normal = collider->faceNormals[t];
    contact.handled = false;
    contact.frontSide = true;
    contacts.push_back(contact);
    DeforSartorVertex& record = vertices[size_t(v)];
    record.solid = collider;
    record.onSolidTriangle = true;
    record.solidTriangle = t;
    ResetVertexMotion(uint32_t(v));
}

void DeforSartor::ResetVertexMotion(uint32_t v)
{
    if (clothVertexCount < 0 || v >= uint32_t(clothVertexCount) || v >= previousVelocities.size())
        return;
    // With the previous position equal to the current one, no leftover displacement can turn into
    // velocity.
    previousPositions[v] = positions[v];
    velocities[v] = Vector3();
    previousVelocities[v] = Vector3();
    previousDisplacements[v] = Vector3();
}

void DeforSartor::ReleaseSolidAttachments()
{
    if (positions.empty() || constraintKinds.empty() || vertices.empty()) return;
    const uint32_t n = std::min<uint32_t>(uint32_t(std::max(clothVertexCount, 0)), vertexCount);
    for (uint32_t v = 0; v < n; ++v) {
        // Other constraint kinds are left alone, along with their solid pointer.
        if (constraintKinds[v] != FixedConstraint) continue;
        constraintKinds[v] = 0;
        vertices[v].solid = nullptr;
    }
}

void DeforSartor::RemoveCollider(Mesh* collider)
{
    if (!vertices.empty()) {
        // The triangles go first because they are found through vertices[].solid, which the vertex
        // loop below sets to null.
        for (uint32_t t = 0; t < triangleCount && t < triangles.size(); ++t) {
            const uint32_t* c = &indices[3 * t];
            if (vertices[c[0]].solid == collider || vertices[c[1]].solid == collider ||
                vertices[c[2]].solid == collider) {
                triangles[t].touchesCollider = false;
                if (t < triangleRecords.size()) triangleRecords[t].solidContacts.clear();
            }
        }
        for (uint32_t v = 0; v < vertexRecords.size() && v < vertices.size(); ++v) {
            std::vector<VertexSolidTriangleCollision>& contacts = vertexRecords[v].solidContacts;
            for (const VertexSolidTriangleCollision& contact : contacts) {
                if (contact.collider != collider) continue;
                if (constraintKinds[v] != FixedConstraint) constraintKinds[v] = 0;
                contacts.clear();
                vertices[v].solid = nullptr;
                // Leaving the loop here is required: clear() has just invalidated the iterators it
                // runs on.
                break;
            }
        }
    }
    colliders.erase(std::remove(colliders.begin(), colliders.end(), collider), colliders.end());
}

bool DeforSartor::HasMotionState() const
{
    // Without set-up there is no per-vertex state to reset.
    return !positions.empty() && previousPositions.size() >= vertexCount &&
           positions.size() >= vertexCount;
}

void DeforSartor::ResetMotion()
{
    if (!HasMotionState()) return;
    const int64_t count = vertexCount;
    // Each vertex touches only its own entries.
#pragma omp parallel for schedule(static) if (count >= ParallelLightLoopCount)
    for (int64_t v = 0; v < count; ++v) ResetVertexState(uint32_t(v), true);
}

void DeforSartor::ResetVertexState(uint32_t v, bool releaseConstraint)
{
    // Tested again here so that the function can also be called for a single vertex, outside
    // ResetMotion.
    if (!HasMotionState() || v >= vertexCount) return;
    previousPositions[v] = positions[v];
    // A fixed vertex stays fixed even when release is asked for; ReleaseSolidAttachments is what
    // frees those.
    if (releaseConstraint && v < constraintKinds.size() &&
        constraintKinds[v] != FixedConstraint) {
        constraintKinds[v] = 0;
        if (v < vertices.size()) vertices[v].solid = nullptr;
    }
    if (v < velocities.size()) velocities[v] = Vector3();
    if (v < previousVelocities.size()) previousVelocities[v] = Vector3();
    if (v < previousDisplacements.size()) previousDisplacements[v] = Vector3();
}

} // namespace Sartorine
