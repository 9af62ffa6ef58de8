// Basting, Tack and TackOnAvatar: selection, copies, the check that a
// collider point still belongs to the mesh it was made on, and the records.
#include "sewing/Tack.h"

#include "core/Failure.h"
#include "core/Matrix3.h"
#include "core/Mesh.h"
#include "core/RecordStream.h"
#include "pattern/pieces/GarmentLink.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PatternList.h"
#include "scene/Camera.h"
#include "sewing/TackOnAvatar.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Sartorine {

namespace {

// Either kind of end record is seven 4-byte values: pattern number, position (2), triangle and
// weights (3) for a cloth end; triangle, weights (3), collider and its two counts for an avatar
// end. An entry of two ends is thus 56 bytes.
constexpr uint64_t kPointRecord = 28;

// Values read before a failure stay written, so the Read methods fill a local point first.
template <class T> bool ReadFloats(RecordReader& in, T* values, int n)
{
    for (int i = 0; i < n; ++i)
        if (!in.ReadFloat(values[i])) return false;
    return true;
}

// The entry count, then each entry's two end records.
template <class A, class B>
bool WritePairs(FILE* file, const std::vector<A>& first, const std::vector<B>& second)
{
    // The reader takes ends in pairs, so lists of unequal length are refused before anything is
    // written. The records alternate: first[0], second[0], first[1], second[1].
    if (first.size() != second.size()) return false;
    RecordWriter out(file);
    out.WriteU32(uint32_t(first.size()));
    if (!out.Ok()) return false;
    for (size_t i = 0; i < first.size(); ++i)
        if (!first[i].Write(file) || !second[i].Write(file)) return false;
    return true;
}

constexpr float kNoEnd = std::numeric_limits<float>::max();

// The least eye distance of the places within 4 pixels of the cursor (y from
// the top); kNoEnd when none is.
template <class Places> float NearestWithin4Pixels(const Camera& camera, float x, float y, Places places)
{
    float best = kNoEnd;
    const float height = float(camera.viewport[3]);
    places([&](const Vector3& p) {
        // Window y counts from the bottom, the cursor's y from the top: at height 600, a place at
        // window y 590 lies 10 below the top and matches a cursor y from 6 to 14.
        const Vector2 w = camera.WorldToWindow(p);
        if (std::abs(w.x - x) <= 4.0f && std::abs(height - w.y - y) <= 4.0f)
            best = std::min(best, camera.DistanceToEye(p));
    });
    return best;
}

// Gives 0 or 1 for the nearer end and 2 for no single end, the value Select also sets. Distances 3
// and 5 give 0, kNoEnd and 5 give 1; equal distances, kNoEnd twice included, give 2.
int ChooseEnd(float d1, float d2)
{
    if (d1 < d2 && d1 != kNoEnd) return 0;
    if (d1 > d2 && d2 != kNoEnd) return 1;
    return 2;
}

// The tack springs come from the ends: the garment builds them again.
void ResetCurrentSimulation()
{
    if (GarmentLink* garment = CurrentGarment()) garment->ResetSimulationData();
}

} // namespace

// The host must not be null; SetEnd and SetClothEnd test that before calling. Besides the triangle
// and weights, this stores the place in the pattern's own coordinates, which Relocate starts from.
void ParametricPoint::Set(Pattern* host, int32_t triangleIndex, const float w[3])
{
    pattern = host;
    triangle = triangleIndex;
    for (int k = 0; k < 3; ++k) weights[k] = w[k];
    const Mesh2D& mesh = *host;
    const size_t at = 3 * size_t(triangleIndex);
    // An index outside the mesh leaves position as it was, though triangle and weights are already
    // replaced. Index 5 needs triangles[15] to triangles[17].
    if (triangleIndex < 0 || at + 2 >= mesh.triangles.size()) return;
    Vector2 place;
    for (int k = 0; k < 3; ++k) {
        const uint32_t v = mesh.triangles[at + size_t(k)];
        if (v >= mesh.positions.size()) return;
        place += mesh.positions[v] * w[k];
    }
    // The 2D mesh is kept in window coordinates.
    const Vector2 own = TransformPoint2D(InvertMatrix3(host->GetWorldMatrix()), place);
    position[0] = own.x;
    position[1] = own.y;
}

// The sign is tested before the cast, which would turn -1 into 4294967295.
bool ParametricPoint::OnMesh() const
{
    return pattern && triangle >= 0 && uint32_t(triangle) < pattern->GetTriangleCount();
}

bool ParametricPoint::Placed3D() const
{
    return OnMesh() && (pattern->active || pattern->frozen);
}

// Off the mesh this returns a default Vector3, which a caller cannot tell from a real place, so
// picking tests OnMesh first.
Vector3 ParametricPoint::Position3D() const
{
    Vector3 p;
    if (OnMesh()) pattern->GetPointOnFace3D(&p, uint32_t(triangle), weights);
    return p;
}

Vector3 SolidParametricPoint::PositionOn(const Mesh& mesh) const
{
    if (triangle < 0 || uint32_t(triangle) >= mesh.triangleCount) return Vector3();
    return mesh.GetPointOnTriangle(uint32_t(triangle), weights[0], weights[1], weights[2]);
}

void Basting::PickEnd(const Camera&, float, float, const std::vector<Mesh*>&) { Select(); }

void Tack::PickEnd(const Camera& camera, float x, float y, const std::vector<Mesh*>&)
{
    // The tack becomes selected even when the cursor is near neither end; selectedEnd is then 2.
    selected = true;
    // Ends are picked on inactive patterns too, but only on their mesh.
    const auto over = [](const std::vector<ParametricPoint>& ends) {
        return [&ends](auto&& take) {
            for (const ParametricPoint& end : ends)
                if (end.OnMesh()) take(end.Position3D());
        };
    };
    selectedEnd = ChooseEnd(NearestWithin4Pixels(camera, x, y, over(firstEnds)),
                            NearestWithin4Pixels(camera, x, y, over(secondEnds)));
}

void TackOnAvatar::PickEnd(const Camera& camera, float x, float y, const std::vector<Mesh*>& colliders)
{
    selected = true;
    const float d1 = NearestWithin4Pixels(camera, x, y, [&](auto&& take) {
        // IsValidFor has to come first: it establishes that the collider index is in range and the
        // mesh is not null before the dereference.
        for (const SolidParametricPoint& end : avatarEnds)
            if (end.IsValidFor(colliders)) take(end.PositionOn(*colliders[size_t(end.collider)]));
    });
    const float d2 = NearestWithin4Pixels(camera, x, y, [&](auto&& take) {
        for (const ParametricPoint& end : clothEnds)
            if (end.OnMesh()) take(end.Position3D());
    });
    selectedEnd = ChooseEnd(d1, d2);
}

// Sets the first entry of the chosen list, creating it if the list is empty. A new tack given just
// one end holds lists of length 1 and 0, which WritePairs refuses until the other end is set.
// Another value of end changes neither list but still resets the simulation.
void Tack::SetEnd(int end, Pattern* pattern, int32_t triangle, const float weights[3])
{
    if (!pattern) {
        stAssert(false, "Basting", 243);
        return;
    }
    std::vector<ParametricPoint>* ends = end == 0 ? &firstEnds : end == 1 ? &secondEnds : nullptr;
    if (ends) {
        if (ends->empty()) ends->emplace_back();
        ends->front().Set(pattern, triangle, weights);
    }
    ResetCurrentSimulation();
}

void TackOnAvatar::SetClothEnd(Pattern* pattern, int32_t triangle, const float weights[3])
{
    if (!pattern) {
        stAssert(false, "Basting", 454);
        return;
    }
    if (clothEnds.empty()) clothEnds.emplace_back();
    clothEnds.front().Set(pattern, triangle, weights);
    ResetCurrentSimulation();
}

// Works the opposite way to Set: position is the lasting part, brought to window coordinates by
// the pattern's current matrix, and LocateTriangle then looks up the triangle and weights for that
// place.
void ParametricPoint::Relocate()
{
    if (!pattern) return;
    const Vector2 world = TransformPoint2D(pattern->GetWorldMatrix(), Vector2(position[0], position[1]));
    pattern->LocateTriangle(world, triangle, weights);
}

void Tack::RelocateEnds()
{
    for (ParametricPoint& p : firstEnds) p.Relocate();
    for (ParametricPoint& p : secondEnds) p.Relocate();
}

void TackOnAvatar::RelocateEnds()
{
    for (ParametricPoint& p : clothEnds) p.Relocate();
}

bool ParametricPoint::Write(FILE* file) const
{
    // A point without a pattern has no number to store, so it fails before touching the file.
    if (!pattern) return false;
    RecordWriter out(file);
    out.WriteI32(pattern->index);
    out.WriteFloat(position[0]);
    out.WriteFloat(position[1]);
    out.WriteI32(triangle);
    for (float w : weights) out.WriteFloat(w);
    return out.Ok();
}

bool ParametricPoint::Read(RecordReader& in, const PatternList& patterns, unsigned patternIndexBase)
{
    uint32_t number = 0;
    ParametricPoint p;
    if (!in.ReadU32(number) || !ReadFloats(in, p.position, 2) || !in.ReadI32(p.triangle) ||
        !ReadFloats(in, p.weights, 3))
        return false;
    // A number past the list is damage in the file, not a program fault.
    const uint64_t at = uint64_t(patternIndexBase) + number;
    // The stored number counts from patternIndexBase: with base 10, number 3 means patterns[13].
    // The 64-bit sum cannot wrap, so a stored -1, read as 4294967295, fails this test instead of
    // landing on an earlier pattern.
    if (at >= patterns.size() || !patterns[size_t(at)]) return false;
    p.pattern = patterns[size_t(at)];
    *this = p;
    return true;
}

bool SolidParametricPoint::Write(FILE* file) const
{
    RecordWriter out(file);
    out.WriteI32(triangle);
    for (float w : weights) out.WriteFloat(w);
    out.WriteI32(collider);
    out.WriteI32(colliderTriangleCount);
    out.WriteI32(colliderVertexCount);
    return out.Ok();
}

bool SolidParametricPoint::Read(RecordReader& in)
{
    SolidParametricPoint p;
    if (!in.ReadI32(p.triangle) || !ReadFloats(in, p.weights, 3) || !in.ReadI32(p.collider) ||
        !in.ReadI32(p.colliderTriangleCount) || !in.ReadI32(p.colliderVertexCount))
        return false;
    *this = p;
    return true;
}

// The mesh is recognised by the vertex and triangle counts stored with the point, so a collider
// that only changes shape keeps its points valid. The triangle index is not tested here but in
// PositionOn.
bool SolidParametricPoint::IsValidFor(const std::vector<Mesh*>& colliders) const
{
    if (collider < 0 || size_t(collider) >= colliders.size()) return false;
    const Mesh* mesh = colliders[size_t(collider)];
    return mesh && int64_t(mesh->vertexCount) == colliderVertexCount &&
           int64_t(mesh->triangleCount) == colliderTriangleCount;
}

void Basting::Select()
{
    selected = true;
    selectedEnd = 2;
}

Tack::Tack(const ParametricPoint& first, const ParametricPoint& second)
    : firstEnds{first},
      secondEnds{second}
{
}

// The points are duplicated, but both tacks then refer to the same patterns.
void Tack::CopyFrom(const Tack& other)
{
    Element::operator=(other);
    selectedEnd = other.selectedEnd;
    firstEnds = other.firstEnds;
    secondEnds = other.secondEnds;
}

bool Tack::WriteBinary(FILE* file) const { return WritePairs(file, firstEnds, secondEnds); }

bool Tack::ReadBinary(FILE* file, unsigned, const PatternList& patterns, unsigned patternIndexBase)
{
    RecordReader in(file);
    uint32_t n = 0;
    if (!in.ReadCount(n, 2 * kPointRecord)) return false;
    std::vector<ParametricPoint> first(n), second(n);
    for (uint32_t i = 0; i < n; ++i)
        if (!first[i].Read(in, patterns, patternIndexBase) ||
            !second[i].Read(in, patterns, patternIndexBase))
            return false;
    // Entries are added to those already held, and only once every one has been read, so a failed
    // read leaves both lists unchanged.
    firstEnds.insert(firstEnds.end(), first.begin(), first.end());
    secondEnds.insert(secondEnds.end(), second.begin(), second.end());
    return true;
}

void TackOnAvatar::CopyFrom(const TackOnAvatar& other)
{
    Element::operator=(other);
    selectedEnd = other.selectedEnd;
    avatarEnds = other.avatarEnds;
    clothEnds = other.clothEnds;
}

bool TackOnAvatar::WriteBinary(FILE* file) const { return WritePairs(file, avatarEnds, clothEnds); }

bool TackOnAvatar::ReadBinary(FILE* file, unsigned, const PatternList& patterns,
                              unsigned patternIndexBase)
{
    RecordReader in(file);
    uint32_t n = 0;
    if (!in.ReadCount(n, 2 * kPointRecord)) return false;
    std::vector<SolidParametricPoint> avatar(n);
    std::vector<ParametricPoint> cloth(n);
    // In each entry the avatar end comes before the cloth end, the order in which WriteBinary
    // passes the lists.
    for (uint32_t i = 0; i < n; ++i)
        if (!avatar[i].Read(in) || !cloth[i].Read(in, patterns, patternIndexBase)) return false;
    avatarEnds.insert(avatarEnds.end(), avatar.begin(), avatar.end());
    clothEnds.insert(clothEnds.end(), cloth.begin(), cloth.end());
    return true;
}

bool Basting::WriteWithKind(FILE* file, const Basting& basting)
{
    RecordWriter out(file);
    // Kind 0 is a Tack and 1 any other basting; ReadWithKind likewise builds a TackOnAvatar for
    // every nonzero kind.
    out.WriteI32(dynamic_cast<const Tack*>(&basting) ? 0 : 1);
    return out.Ok() && basting.WriteBinary(file);
}

std::unique_ptr<Basting> Basting::ReadWithKind(FILE* file, unsigned version,
                                               const PatternList& patterns,
                                               unsigned patternIndexBase)
{
    RecordReader in(file);
    int32_t kind = 0;
    if (!in.ReadI32(kind)) return nullptr;
    std::unique_ptr<Basting> basting;
    if (kind == 0)
        basting = std::make_unique<Tack>();
    else
        basting = std::make_unique<TackOnAvatar>();
    // On failure the unique_ptr frees the new object and the caller gets null, so a partly read
    // basting is not handed out.
    if (!basting->ReadBinary(file, version, patterns, patternIndexBase)) return nullptr;
    return basting;
}

} // namespace Sartorine
