// PipingPattern: the strip rolled into a tube round its piping's stretches
// on the draped cloth.
#include "pattern/pieces/PipingPattern.h"

#include "core/Failure.h"
#include "core/Vector3.h"
#include "pattern/pieces/GarmentLink.h"
#include "pattern/pieces/PatternList.h"
#include "pattern/seams/ParametricLineGroup.h"

#include <algorithm>
#include <cmath>

namespace Sartorine {

namespace {

constexpr float kPi = 3.1415927f;

Vector3 UnitOr(Vector3 v)
{
    if (v.Length() < 1e-5f) return Vector3(1.0f, 0.0f, 0.0f);
    NormalizeVec3(v);
    return v;
}

float Clamp01(float v) { return std::min(std::max(v, 0.0f), 1.0f); }

} // namespace

PipingPattern::PipingPattern(float length_, float circumference_)
    : Pattern(std::vector<Vector2>{{-0.5f * length_, -0.5f * circumference_},
                                   {-0.5f * length_, 0.5f * circumference_},
                                   {0.5f * length_, 0.5f * circumference_},
                                   {0.5f * length_, -0.5f * circumference_}}),
      length(length_), circumference(circumference_)
{
}

bool PipingPattern::MapPointToTube(PatternList& clothPatterns, const ParametricLineGroup& group,
                                   float x, float y, bool side, Vector3& out,
                                   Vector3* outCentre) const
{
    stAssert(Mesh2D::vertexCount > 0, "PipingPattern", 1);
    // A strip of no length or no girth has no place on a cord.
    if (Mesh2D::vertexCount == 0 || !(length > 0.0f) || !(circumference > 0.0f)) return false;
    const float d = Clamp01((0.5f * length + x) / length);
    Vector3 s, offset, tangent;
    if (!group.GetFrameAt(clothPatterns, d, s, offset, tangent)) return false;
    const float r = circumference / 6.2831855f;
    const Vector3 centre = s + offset * r;
    const Vector3 u = UnitOr(s - centre);
    Vector3 a = UnitOr(tangent);
    const float b = Clamp01((0.5f * circumference + y) / circumference);
    if (side) a = -a;
    const float angle = 2.0f * kPi * b;
    const Vector3 p = centre + (u * std::cos(angle) + a.Cross(u) * std::sin(angle)) * r;
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    out = p;
    if (outCentre) *outCentre = centre;
    return true;
}

bool PipingPattern::MapMeshOntoCloth(GarmentLink& garment, const ParametricLineGroup& group)
{
    if (Mesh2D::vertexCount == 0 || !Mesh3D::vertices || !(length > 0.0f)) return false;
    if (group.Stretches.empty() || group.Fractions.size() != group.Stretches.size() + 1) return false;
    PatternList& patterns = garment.Patterns();
    // The frame leans the cord off the surface only where the join sets
    // say which patterns meet at the seam; stale or empty ones lay it flat
    // across the neighbouring cloth, through which it is then pulled.
    garment.RebuildSeamJoinSets();

    // Per stretch: which way round makes the strip's triangles face away
    // from the cord's axis, from three points near its middle on one edge.
    std::vector<bool> sides(group.Stretches.size(), false);
    const float top = 0.5f * circumference;
    for (size_t i = 0; i < group.Stretches.size(); ++i) {
        const float xm = (0.5f * (group.Fractions[i] + group.Fractions[i + 1]) - 0.5f) * length;
        Vector3 q1, q2, q3, centre;
        if (!MapPointToTube(patterns, group, xm - 0.1f, top, false, q1) ||
            !MapPointToTube(patterns, group, xm + 0.1f, top, false, q2) ||
            !MapPointToTube(patterns, group, xm, top - 0.1f, false, q3, &centre))
            continue;
        // The three points run clockwise on the strip, whose triangles run
        // counter-clockwise: n is their back. Turned round when their front
        // would face the axis.
        const Vector3 n = UnitOr((q2 - q1).Cross(q3 - q1));
        sides[i] = n.Dot(centre - q1) < 0.0f;
    }

    const uint32_t n = std::min<uint32_t>(Mesh2D::vertexCount, Mesh3D::vertexCount);
    bool all = n == Mesh2D::vertexCount && n <= positions.size();
    for (uint32_t v = 0; v < n && v < positions.size(); ++v) {
        const Vector2 q = positions[v];
        const uint32_t i = group.FindLineIndex(Clamp01((0.5f * length + q.x) / length));
        Vector3 placed;
        if (MapPointToTube(patterns, group, q.x, q.y, sides[i], placed))
            Mesh3D::vertices[v] = placed;
        else
            all = false;
    }
    MarkChanged();
    return all;
}

} // namespace Sartorine
