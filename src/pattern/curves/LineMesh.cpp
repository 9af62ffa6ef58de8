// Mesh data of a line: the length parameter over its mesh vertices and the
// cloth properties it hands to the solver springs along it.
#include "pattern/curves/Line.h"

#include "cloth/solver/DeforSartorSpring.h"
#include "core/Failure.h"
#include "core/Geometry2D.h"

#include <algorithm>
#include <cmath>

namespace Sartorine {

namespace {

// Serves as the starting distance of a nearest search and as the rest length of a spring that no
// line has claimed: any real target is shorter, so the first line to ask gets it.
constexpr float LargestFloat = 3.4028235e38f;
// Taped seams get a fixed stiffness, ten times the default line strength.
constexpr float TapedSeamStrength = 10000000.0f;

} // namespace

// Adds up the piece lengths once for the total and once as a running sum. Pieces of length 3 and 1
// give the table 0, 0.75, 1. When an index lies outside positions the table stays empty, and
// GetMeshPointAt and FindNearestMeshPoint notice that by comparing its size with meshVertices.
void Line::BuildMeshParameterTable(const std::vector<Vector3>& positions)
{
    meshVertexParameters.clear();
    if (meshVertices.empty()) return;
    const size_t n = meshVertices.size();
    for (size_t i = 0; i < n; ++i) {
        if (meshVertices[i] >= positions.size()) {
            ST_ASSERT(false);
            return;
        }
    }
    float total = 0.0f;
    for (size_t i = 0; i + 1 < n; ++i)
        total += (positions[meshVertices[i + 1]] - positions[meshVertices[i]]).Length();
    meshVertexParameters.reserve(n);
    meshVertexParameters.push_back(0.0f);
    float sofar = 0.0f;
    // The terms are added in the same order as for total, so the last entry is total divided by
    // itself and ends at 1 instead of drifting by rounding.
    for (size_t i = 0; i + 1 < n; ++i) {
        sofar += (positions[meshVertices[i + 1]] - positions[meshVertices[i]]).Length();
        // A line whose vertices all coincide has no length to divide by:
        // spread its parameters evenly so they still rise from 0 to 1.
        meshVertexParameters.push_back(total > 0.0f ? sofar / total
                                                    : float(i + 1) / float(n - 1));
    }
    ST_ASSERT(meshVertexParameters.size() == meshVertices.size());
}

// Returns the first piece whose far end lies beyond t, so a t equal to an inner entry belongs to
// the piece that starts there. With 0, 0.75, 1 a t of 0.75 gives piece 1.
unsigned Line::FindMeshSegment(float t) const
{
    if (meshVertices.empty() || meshVertexParameters.empty()) {
        ST_ASSERT(false);
        return 0;
    }
    if (t <= 0.0f) return 0;
    // This is the number of the last vertex, one past the last piece, so a caller that reads entry
    // k + 1 has to bound the result first.
    if (t >= 1.0f) return static_cast<unsigned>(meshVertices.size() - 1);
    for (size_t k = 0; k + 1 < meshVertexParameters.size(); ++k)
        if (t < meshVertexParameters[k + 1]) return static_cast<unsigned>(k);
    ST_ASSERT(false);
    return 0;
}

// Blends the two mesh vertices around t and reports them in first and second. When the table or an
// index does not fit, both are left unwritten.
Vector3 Line::GetMeshPointAt(float t, const std::vector<Vector3>& positions, uint32_t& first,
                             uint32_t& second) const
{
    const size_t n = meshVertices.size();
    if (n < 2 || meshVertexParameters.size() != n) {
        ST_ASSERT(false);
        return Vector3();
    }
    for (uint32_t v : meshVertices) {
        if (v >= positions.size()) {
            ST_ASSERT(false);
            return Vector3();
        }
    }
    if (t <= 0.0f) {
        first = meshVertices[0];
        second = meshVertices[1];
        return positions[first];
    }
    if (t >= 1.0f) {
        first = meshVertices[n - 2];
        second = meshVertices[n - 1];
        return positions[second];
    }
    size_t k = FindMeshSegment(t);
    if (k > n - 2) k = n - 2;
    const std::vector<float>& q = meshVertexParameters;
    // The divisor is above zero because the search stops at the first q[k + 1] greater than t,
    // which passes over pieces of no length. With 0, 0.75, 1 and t = 0.9, k is 1 and u is 0.15 /
    // 0.25 = 0.6.
    const float u = (t - q[k]) / (q[k + 1] - q[k]);
    first = meshVertices[k];
    second = meshVertices[k + 1];
    return positions[first] * (1.0f - u) + positions[second] * u;
}

// Writes nearest and t only when some piece qualifies, so the caller's starting values survive a
// line without a matching table. On equal distances the earlier piece wins.
void Line::FindNearestMeshPoint(const Vector2& point, const std::vector<Vector2>& positions,
                                Vector2& nearest, float& t) const
{
    const size_t n = meshVertices.size();
    if (n < 2 || meshVertexParameters.size() != n) return;
    float best = LargestFloat;
    for (size_t k = 0; k + 1 < n; ++k) {
        const uint32_t a = meshVertices[k];
        const uint32_t b = meshVertices[k + 1];
        if (a >= positions.size() || b >= positions.size()) continue;
        float u = 0.0f;
        const Vector2 c = ClosestPointOnSegment2D(positions[a], positions[b], point, u);
        const float d = (point - c).Length();
        if (d < best) {
            best = d;
            nearest = c;
            t = (1.0f - u) * meshVertexParameters[k] + u * meshVertexParameters[k + 1];
        }
    }
}

// Returns -1 for an index outside positions; a real length cannot be negative, so callers test for
// below zero. The caller must keep i + 1 inside meshVertices.
float Line::MeshPieceLength2D(const std::vector<Vector2>& positions, size_t i) const
{
    const uint32_t a = meshVertices[i];
    const uint32_t b = meshVertices[i + 1];
    if (a >= positions.size() || b >= positions.size()) return -1.0f;
    return (positions[b] - positions[a]).Length();
}

// ApplySpringRatio never raises a spring's target, so the old one has to be lifted here before a
// longer one can take hold. A spring that another line also uses loses that line's request too.
void Line::ResetElasticSprings(std::vector<DeforSartorSpring>* springs) const
{
    if (!elastic || !springs) return;
    for (uint32_t s : springIndices) {
        if (s >= springs->size()) continue;
        (*springs)[s].lineRatio = 1.0f;
        (*springs)[s].restLength = LargestFloat;
    }
}

void Line::SetElastic(bool value, std::vector<DeforSartorSpring>* springs)
{
    elastic = value;
    // Clearing the flag leaves the marks to the controller's next rebuild.
    if (!springs || !value) return;
    for (uint32_t s : springIndices)
        if (s < springs->size()) (*springs)[s].elastic = true;
}

// A spring keeps the shortest target length any of its lines asks of it.
void Line::ApplySpringRatio(const std::vector<Vector2>& positions, float r,
                            std::vector<DeforSartorSpring>* springs) const
{
    // The subtraction is unsigned and would wrap on an empty line, which is why SetRatio returns
    // early without mesh vertices. Spring i belongs to the piece from vertex i to i + 1.
    const size_t pieces = std::min(springIndices.size(), meshVertices.size() - 1);
    for (size_t i = 0; i < pieces; ++i) {
        const float length = MeshPieceLength2D(positions, i);
        if (length < 0.0f || springIndices[i] >= springs->size()) continue;
        DeforSartorSpring& e = (*springs)[springIndices[i]];
        // With a target of 10 * 0.9 = 9 in place, a piece of length 8 at ratio 1 takes over, while
        // one of length 10 at 0.95 asks for 9.5 and is passed over.
        if (e.restLength * e.lineRatio >= length * r) {
            e.lineRatio = r;
            e.restLength = length;
        }
    }
}

void Line::ApplySpringStrength(const std::vector<Vector2>& positions, float s,
                               std::vector<DeforSartorSpring>* springs) const
{
    const size_t pieces = std::min(springIndices.size(), meshVertices.size() - 1);
    for (size_t i = 0; i < pieces; ++i) {
        const float length = MeshPieceLength2D(positions, i);
        if (length < 0.0f || springIndices[i] >= springs->size()) continue;
        DeforSartorSpring& e = (*springs)[springIndices[i]];
        // The stiffness follows the target length: a line that asks for more length than the
        // spring now has does not set it. This reads the ratio and lengths stored earlier, so
        // SetRatio has to run before SetStrength.
        if (e.lineRatio * e.restLength >= length * ratio) e.lineStiffness = s;
    }
}

// The value is stored even without springs. Taping takes precedence over elastic and asks for the
// full piece length; with neither set, the springs stay as they are.
void Line::SetRatio(const std::vector<Vector2>& positions, float value,
                    std::vector<DeforSartorSpring>* springs)
{
    ratio = value;
    if (!springs || meshVertices.empty()) return;
    if (seamTaping)
        ApplySpringRatio(positions, 1.0f, springs);
    else if (elastic)
        ApplySpringRatio(positions, value, springs);
}

void Line::SetStrength(const std::vector<Vector2>& positions, float value,
                       std::vector<DeforSartorSpring>* springs)
{
    // Keeps the line's own value even while taping sends its fixed stiffness to the springs.
    strength = value;
    if (!springs || meshVertices.empty()) return;
    if (seamTaping)
        ApplySpringStrength(positions, TapedSeamStrength, springs);
    else if (elastic)
        ApplySpringStrength(positions, value, springs);
}

void Line::SetSeamTaping(const std::vector<Vector2>& positions, bool value,
                         std::vector<DeforSartorSpring>* springs)
{
    seamTaping = value;
    if (!springs) return;
    for (uint32_t s : springIndices)
        if (s < springs->size()) (*springs)[s].lineSpring = value;
    // Applies the stored ratio again, because the flag just changed decides which ratio SetRatio
    // sends. Stiffness is not sent from here.
    SetRatio(positions, ratio, springs);
}

} // namespace Sartorine
