// The cloth controller as the garment model, its render meshes and its
// recorded animations see it (GarmentLink, ClothRenderLink, AnimatedGarment):
// the pattern pushes into the solver triangles, the wing writes, the render
// and sync requests, the frames, each per pattern or per operation.
#include "cloth/ClothController.h"

#include "pattern/pieces/Pattern.h"
#include "scene/Transformer3D.h"

#include <algorithm>

namespace Sartorine {

// Null when there are no solver triangles for the pattern; the pushes below then do nothing.
const PatternList::SolverTriangles* ClothController::SolverTrianglesOf(const Pattern& pattern)
{
    return GetPatternSolverTriangles(IndexOfPattern(&pattern));
}

// Sends one amount to all the solver triangles listed for the pattern; value picks the setter.
void ClothController::PushTriangleValue(const Pattern& pattern, TriangleValue value, float amount)
{
    const PatternList::SolverTriangles* lists = SolverTrianglesOf(pattern);
    if (!lists) return;
    const uint32_t n = uint32_t(lists->listed.size());
    const uint32_t* t = lists->listed.data();
    using V = TriangleValue;
    switch (value) {
    case V::Density: return SetDensity(n, t, amount);
    case V::StretchWeft: return SetStretchWeft(n, t, amount);
    case V::StretchWarp: return SetStretchWarp(n, t, amount);
    case V::Shear: return SetShear(n, t, amount);
    case V::BendingWeft: return SetBendingWeft(n, t, amount);
    case V::BendingWarp: return SetBendingWarp(n, t, amount);
    case V::BucklingRatioWeft: return SetBucklingRatioWeft(n, t, amount);
    case V::BucklingRatioWarp: return SetBucklingRatioWarp(n, t, amount);
    case V::InternalDamping: return SetInternalDamping(n, t, amount);
    case V::Friction: return SetFriction(n, t, amount);
    case V::BucklingStiffnessWeft: return SetBucklingStiffnessWeft(n, t, amount);
    case V::BucklingStiffnessWarp: return SetBucklingStiffnessWarp(n, t, amount);
    case V::ShrinkageWeft: return SetShrinkageWeft(n, t, amount);
    case V::ShrinkageWarp: return SetShrinkageWarp(n, t, amount);
    case V::Pressure: return SetPressure(n, t, amount);
    case V::Thickness: return SetThickness(n, t, amount);
    }
}

void ClothController::SetTriangleLayers(const Pattern& pattern, int layer)
{
    if (const PatternList::SolverTriangles* lists = SolverTrianglesOf(pattern))
        for (uint32_t s : lists->listed) SetTriangleLayer(s, layer);
}

// Works through byTriangle instead of listed, because the frame needs the flat corners of the
// pattern's own triangle t. With byTriangle {5, -1, 6}, triangle 0 sets solver triangle 5,
// triangle 1 is skipped and triangle 2 sets 6.
void ClothController::SetGrainDirections(const Pattern& pattern, float angle)
{
    const PatternList::SolverTriangles* lists = SolverTrianglesOf(pattern);
    if (!lists) return;
    // The pattern has a 2D and a 3D mesh as bases; this reference settles that counts, corners and
    // positions are the flat ones.
    const Mesh2D& mesh = pattern;
    const uint32_t count =
        std::min<uint32_t>(mesh.triangleCount, uint32_t(lists->byTriangle.size()));
    for (uint32_t t = 0; t < count; ++t) {
        const int32_t s = lists->byTriangle[t];
        if (s < 0) continue;
        const uint32_t* corner = &mesh.triangles[3 * size_t(t)];
        const Vector2& a = mesh.positions[corner[0]];
        const Vector2& b = mesh.positions[corner[1]];
        const Vector2& d = mesh.positions[corner[2]];
        const float p0[2] = {a.x, a.y}, p1[2] = {b.x, b.y}, p2[2] = {d.x, d.y};
        triangles[size_t(s)].SetMaterialFrame(p0, p1, p2, angle);
    }
}

void ClothController::ResetPatternBendingRestAngles(const Pattern& pattern)
{
    if (const PatternList::SolverTriangles* lists = SolverTrianglesOf(pattern))
        DeforSartor::ResetBendingRestAngles(uint32_t(lists->listed.size()), lists->listed.data());
}

// With strength the value goes to lengthFactor, otherwise to restAngle, the same fields that
// AssignInternalLineBendingWings fills from FoldStrength and FoldAngleSine; a rest angle is
// therefore given as a sine. Indices outside the wing list are passed over.
void ClothController::SetWingValues(const std::vector<int32_t>& indices, bool strength, float value)
{
    for (int32_t i : indices) {
        if (i < 0 || size_t(i) >= bendingWings.size()) continue;
        BendingWing& wing = bendingWings[size_t(i)];
        (strength ? wing.lengthFactor : wing.restAngle) = value;
    }
}

// Stops at the first wing past the end and returns false, with the earlier ones already written:
// of 10 wings, first 8 and count 4 sets 8 and 9, then fails at 10. A count of 0 returns true.
bool ClothController::SetWingRange(size_t first, size_t count, bool strength, float value)
{
    for (size_t k = 0; k < count; ++k) {
        const size_t w = first + k;
        if (w >= bendingWings.size()) return false;
        (strength ? bendingWings[w].lengthFactor : bendingWings[w].restAngle) = value;
    }
    return true;
}

void ClothController::SyncPatternVertices(int patternIndex)
{
    // A negative index, as for a pattern that is not listed, must stop here: the cast would turn
    // it into a huge unsigned one.
    if (patternIndex >= 0) SyncPatternVerticesToCloth(uint32_t(patternIndex), true, true);
}

// Covers the cloth's own mesh, reached through its Mesh base, and the colliders.
void ClothController::ReleaseThreadBuffers()
{
    static_cast<Mesh*>(this)->ReleaseCollisionBuffers();
    for (Mesh* collider : colliders)
        if (collider) collider->ReleaseCollisionBuffers();
}

// Writes bare x, y, z floats in list order, 1200 bytes for 100 vertices, with no count or
// separator. A skipped pattern leaves no gap, so a reader has to know the same patterns and vertex
// counts.
void ClothController::WriteFrameVertices(std::FILE* stream) const
{
    for (Pattern* pattern : patterns) {
        if (!pattern || pattern->Mesh3D::vertexCount == 0 || !pattern->vertices) continue;
        std::fwrite(pattern->vertices.get(), 3 * sizeof(float), pattern->Mesh3D::vertexCount,
                    stream);
    }
}

QString ClothController::RenderNodeName() const
{
    // Without a render node the name is a null QString.
    return renderNode ? renderNode->name : QString();
}

} // namespace Sartorine
