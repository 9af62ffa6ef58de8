// The tape, circumference and height measures: their points, paths and
// record parts.
#include "avatar/MeasureKinds.h"

#include "core/Mesh.h"
#include "core/RecordStream.h"
#include "core/Utility.h"

namespace Sartorine {

namespace {

// Tolerance for finding a placed point again among the chain points and for calling a tape's chain
// closed.
constexpr float kSamePoint = 1e-5f;
constexpr float kLoopGap = 0.5f;
// A surface point in a kind part: triangle, three corners, three weights.
constexpr uint64_t kSurfacePointBytes = 28;

// The flag is left out, which gives 4 + 12 + 12 = 28 bytes, the kSurfacePointBytes that Read uses
// to bound its count.
void WriteSurfacePoint(RecordWriter& w, const SurfacePoint& sp)
{
    w.WriteU32(SurfaceTriangle(sp));
    for (uint32_t corner : sp.hostCorners) w.WriteU32(corner);
    for (float weight : sp.weights) w.WriteFloat(weight);
}

bool ReadSurfacePoint(RecordReader& r, SurfacePoint& sp)
{
    uint32_t triangle = 0;
    if (!r.ReadU32(triangle)) return false;
    for (uint32_t& corner : sp.hostCorners)
        if (!r.ReadU32(corner)) return false;
    for (float& weight : sp.weights)
        if (!r.ReadFloat(weight)) return false;
    // The triangle is taken as stored, without a mesh to test it against; FitsMesh does that
    // before Remeasure uses it. The flag is not in the record and is set to its unset value.
    SetSurfaceTriangle(sp, triangle);
    sp.spare = int32_t(kUnsetSurfaceTriangle);
    return true;
}

// The surface point's fields but its flag.
void CopyPlace(SurfacePoint& to, const SurfacePoint& from)
{
    // The whole binding is assigned and the flag put back, so the target keeps its own.
    const int32_t flag = to.spare;
    to = from;
    to.spare = flag;
}

// Normalised sum of the normals at the stored corners; (1, 0, 0) when a
// corner lies outside the mesh, as a read file may hold.
Vector3 CornerNormal(const Mesh& mesh, const SurfacePoint& sp)
{
    Vector3 sum;
    for (uint32_t corner : sp.hostCorners) {
        // SurfacePointFitsMesh tests triangle and weights but not the stored corners, so they get
        // their range test here.
        if (corner >= mesh.vertexNormals.size()) return Vector3(1.0f, 0.0f, 0.0f);
        sum = sum + mesh.vertexNormals[corner];
    }
    NormalizeVec3(sum);
    return sum;
}

// A default point names no triangle, so passing this to SectionMesh gives it no second triangle to
// split.
SurfacePoint UnsetSurfacePoint()
{
    MeasurePoint p;
    return p.surfacePoint;
}

void ClearPaths(Measure& m)
{
    for (int t = 0; t < 2; ++t) {
        m.segments[t].clear();
        m.currentSegment[t].points.clear();
    }
}

// Walks the chain from its first point: the index of the first point at x
// (-1 when none), the length up to it, and for a closed chain the rest.
int WalkTo(const MeasurePointList& chain, const Vector3& x, bool closed, float& acc0, float& acc1)
{
    const std::vector<MeasurePoint>& c = chain.points;
    int a = -1;
    acc0 = acc1 = 0.0f;
    for (size_t i = 0; i < c.size(); ++i) {
        const float step = i == 0 ? 0.0f : (c[i].position - c[i - 1].position).Length();
        // The step that arrives at x still belongs to acc0; later steps go to acc1. For a closed
        // chain with points 0, 4, 10 and 12 along its length and x at the third, the result is
        // index 2, acc0 = 10 and acc1 = 2. If x is never met, acc0 is the whole length and the
        // result is -1.
        if (a < 0) {
            acc0 += step;
            if ((c[i].position - x).Length() < kSamePoint) {
                a = int(i);
                // An open chain has no second way round, so the rest is not measured and acc1
                // stays 0.
                if (!closed) break;
            }
        } else {
            acc1 += step;
        }
    }
    return a;
}

} // namespace

bool SurfacePointFitsMesh(const Mesh* mesh, const SurfacePoint& sp)
{
    // The second test covers an index array shorter than triangleCount implies: triangle 4 reads
    // indices 12 to 14 and needs at least 15 entries. A null mesh never fits.
    return mesh && SurfaceTriangle(sp) < mesh->triangleCount &&
           size_t(SurfaceTriangle(sp)) * 3 + 2 < mesh->indices.size() && WeightsNearTriangle(sp.weights);
}

// ---- Tape ----

TapeMeasure::TapeMeasure() { Reset(); }

void TapeMeasure::Reset()
{
    name = QStringLiteral("TapeMeasure_%1").arg(GetId());
    ClearPaths(*this);
    points.clear();
    surfacePoints.clear();
    pointCount = 0;
}

void TapeMeasure::CopyFrom(const TapeMeasure& other)
{
    Measure::CopyFrom(other);
    pointCount = other.pointCount;
    for (size_t i = 0; i < other.points.size() && i < other.surfacePoints.size(); ++i) {
        points.push_back(other.points[i]);
        surfacePoints.push_back(other.surfacePoints[i]);
    }
}

// Expects MeasureToPoint to have filled the current pieces for this same point beforehand.
void TapeMeasure::AddPoint(const MeasurePoint& point, const SurfacePoint& at)
{
    points.push_back(point);
    points.back().surfacePoint = at;
    surfacePoints.push_back(at);
    // The first point has no stretch leading to it, so nothing is committed for it. Three points
    // therefore give two lists per path.
    if (pointCount != 0) CommitCurrentSegment();
    ++pointCount;
}

// Cuts the mesh with a plane through the last point and the candidate, chains the cut from the
// last point and keeps the shorter way to the candidate. Only the current pieces are replaced, so
// it can run again for each new candidate. Once they are cleared, every early return leaves them
// empty.
void TapeMeasure::MeasureToPoint(const Mesh* mesh, MeasurePoint candidate, const SurfacePoint& at)
{
    if (!mesh) return;
    currentSegment[Basic].points.clear();
    currentSegment[Surface].points.clear();
    if (points.empty() || surfacePoints.empty()) return;
    const Vector3 last = points.back().position;
    const SurfacePoint& sLast = surfacePoints.back();
    const Vector3 x = candidate.position;

    Vector3 navg = CornerNormal(*mesh, sLast) + CornerNormal(*mesh, at);
    NormalizeVec3(navg);
    // n is perpendicular to the chord, so the plane through the last point also contains x. It is
    // perpendicular to the mean normal too, which makes the cut run upright to the skin between
    // the two points.
    Vector3 n = (last - x).Cross(navg);
    NormalizeVec3(n);

    // Both placed points are passed so that their triangles are split there; WalkTo needs a chain
    // point at x to find it within kSamePoint.
    SectionMesh(mesh, last, sLast, x, at, n, last, sectionPieces);
    if (sectionPieces.points.empty()) return;
    ChainSegments(sectionPieces, chain, last);
    if (chain.points.empty()) return;
    const bool closed =
        (chain.points.front().position - chain.points.back().position).Length() < kSamePoint;
    float acc0 = 0.0f, acc1 = 0.0f;
    int a = WalkTo(chain, x, closed, acc0, acc1);
    // ChainSegments removes the pairs it uses, so a second call from the same start follows the
    // other arm of an open cut, where x may lie. A closed chain has already been all the way
    // round, so there is no other arm to try.
    if (a < 0) {
        if (closed) return;
        ChainSegments(sectionPieces, chain, last);
        a = WalkTo(chain, x, false, acc0, acc1);
        if (a < 0) return;
    }
    std::vector<MeasurePoint>& surface = currentSegment[Surface].points;
    // On a loop of 900 mm with x 600 along it, acc0 = 600 and acc1 = 300, so the part from x to
    // the end is taken. That part runs from x back to the last point, the reverse of the other
    // case.
    if (closed && acc0 >= acc1)
        surface.assign(chain.points.begin() + a, chain.points.end());
    else
        surface.assign(chain.points.begin(), chain.points.begin() + a + 1);

    // The result holds indices into the Surface piece, so the Basic piece is made of copies of its
    // points, both ends included.
    SelectTapePoints(currentSegment[Surface], n, selected);
    for (int k : selected) currentSegment[Basic].points.push_back(surface[size_t(k)]);
    UpdateLengths();
}

void TapeMeasure::Remeasure(const Mesh* mesh)
{
    if (!mesh || surfacePoints.empty() || !FitsMesh(mesh)) return;
    // A copy is needed because the member lists are emptied and then refilled point by point from
    // it.
    const std::vector<SurfacePoint> placed = surfacePoints;
    points.clear();
    surfacePoints.clear();
    pointCount = 0;
    MeasurePoint first;
    MakeMeasurePoint(mesh, placed[0], first);
    points.push_back(first);
    surfacePoints.push_back(placed[0]);
    pointCount = 1;
    for (size_t i = 1; i < placed.size(); ++i) {
        MeasurePoint p;
        MakeMeasurePoint(mesh, placed[i], p);
        // Must come before AddPoint, which commits the piece and makes p the new last point; the
        // other way round the stretch would run from p to itself.
        MeasureToPoint(mesh, p, placed[i]);
        AddPoint(p, placed[i]);
    }
    // The first point was pushed without AddPoint and still has an unset triangle; without this,
    // UpdatePosition would leave it behind when the mesh moves.
    for (size_t i = 0; i < points.size(); ++i) points[i].surfacePoint = surfacePoints[i];
    pointCount = int32_t(points.size());
    UpdateLengths();
}

void TapeMeasure::UpdatePointPositions(const Mesh* mesh)
{
    // Moves the placed points only; the path points are moved by FollowMesh.
    for (MeasurePoint& p : points) p.UpdatePosition(mesh);
}

bool TapeMeasure::RemoveLastPoint()
{
    if (pointCount <= 0 || points.empty()) return false;
    points.pop_back();
    if (!surfacePoints.empty()) surfacePoints.pop_back();
    // There is one list fewer than there are points, so removing the only point of a tape can find
    // nothing to pop here.
    if (!segments[Basic].empty()) segments[Basic].pop_back();
    if (!segments[Surface].empty()) segments[Surface].pop_back();
    --pointCount;
    return true;
}

// Positions are not stored; Remeasure derives them from the surface points. After the name, a tape
// with three points takes 4 + 4 + 3 * 28 = 92 bytes.
bool TapeMeasure::WriteKindPart(FILE* f) const
{
    if (!WriteStringToFile(f, name)) return false;
    RecordWriter w(f);
    w.WriteI32(type);
    w.WriteI32(int32_t(surfacePoints.size()));
    for (const SurfacePoint& sp : surfacePoints) WriteSurfacePoint(w, sp);
    return w.Ok();
}

bool TapeMeasure::Read(FILE* f, int version)
{
    QString readName;
    if (!ReadStringFromFile(f, readName)) return false;
    RecordReader r(f);
    int32_t readType = 0;
    uint32_t count = 0;
    if (!r.ReadI32(readType) || !r.ReadCount(count, kSurfacePointBytes)) return false;
    std::vector<SurfacePoint> read(count);
    for (SurfacePoint& sp : read)
        if (!ReadSurfacePoint(r, sp)) return false;
    // ReadSegments is the last step that can fail, and it appends only on success. Keeping it
    // ahead of the assignments below means a false return leaves the tape unchanged.
    if (version > 1 && !ReadSegments(f)) return false;
    name = readName;
    type = readType;
    // Only the surface points are filled in; Remeasure makes the matching entries of points once
    // there is a mesh.
    surfacePoints.insert(surfacePoints.end(), read.begin(), read.end());
    pointCount = int32_t(surfacePoints.size());
    return true;
}

// A tape without surface points passes the loop even for a null mesh; only its path weights are
// then tested.
bool TapeMeasure::FitsMesh(const Mesh* mesh) const
{
    for (const SurfacePoint& sp : surfacePoints)
        if (!SurfacePointFitsMesh(mesh, sp)) return false;
    return SegmentPointsNearTheirTriangles();
}

// ---- Circumference ----

CircumMeasure::CircumMeasure() { Reset(); }

void CircumMeasure::Reset()
{
    name = QStringLiteral("CircumferenceMeasure_%1").arg(GetId());
    ClearPaths(*this);
    // The three slots are a fixed array, so they are zeroed rather than removed; pointCount tells
    // how many are in use.
    for (MeasurePoint& p : points) p.position = p.normal = Vector3();
    pointCount = 0;
    length[0] = length[1] = 0.0f;
}

void CircumMeasure::CopyFrom(const CircumMeasure& other)
{
    Measure::CopyFrom(other);
    for (int k = 0; k < 3; ++k) {
        points[k] = other.points[k];
        surfacePoints[k] = other.surfacePoints[k];
    }
    planeNormal = other.planeNormal;
    pointCount = other.pointCount;
}

void CircumMeasure::SetPoint(const MeasurePoint& point, const SurfacePoint& at)
{
    // Fills the slot at pointCount without raising the count, so repeated calls replace the same
    // point. With three points placed the call does nothing.
    if (pointCount < 0 || pointCount > 2) return;
    MeasurePoint& to = points[pointCount];
    to.position = point.position;
    to.normal = point.normal;
    to.surfacePoint = at;
    CopyPlace(surfacePoints[pointCount], at);
}

void CircumMeasure::MeasureToPoint(const Mesh* mesh, MeasurePoint candidate, const SurfacePoint&)
{
    if (!mesh) return;
    currentSegment[Basic].points.clear();
    currentSegment[Surface].points.clear();
    if (pointCount == 0) return;
    const Vector3 p0 = points[0].position, p1 = points[1].position, x = candidate.position;
    // The normal of the plane through the three points, from the two edges that leave x. With p0 =
    // (1, 0, 0), p1 = (0, 0, 1) and x at the origin it is (0, -1, 0), a level loop. It is kept as
    // a member because FollowMesh and the record need it later.
    planeNormal = (p0 - x).Cross(p1 - x);
    NormalizeVec3(planeNormal);

    // Only the first point splits its triangle.
    SectionMesh(mesh, p0, surfacePoints[0], p0, UnsetSurfacePoint(), planeNormal, p0,
                sectionPieces);
    if (sectionPieces.points.empty()) return;
    ChainSegments(sectionPieces, chain, p0);
    // A cut that runs out at a border of the mesh does not come back to its start and has no
    // circumference. Ends 0.3 mm apart are accepted; ends 2 mm apart leave both pieces empty.
    if (chain.points.empty() ||
        (chain.points.front().position - chain.points.back().position).Length() > kLoopGap)
        return;
    currentSegment[Surface].points = chain.points;
    // The hull spans the hollows as a taut tape would. Its index list ends on the point it began
    // with, so GetLength, which adds no closing step, still measures the full loop.
    SelectHullLoop(chain, planeNormal, selected);
    for (int k : selected) currentSegment[Basic].points.push_back(chain.points[size_t(k)]);
    UpdateLengths();
}

void CircumMeasure::Remeasure(const Mesh* mesh)
{
    // FitsMesh tests all three surface points, so one that is off the mesh leaves the whole
    // measure as it was.
    if (!mesh || !FitsMesh(mesh)) return;
    for (int k = 0; k < 3; ++k) MakeMeasurePoint(mesh, surfacePoints[k], points[k]);
    pointCount = 3;
    MeasureToPoint(mesh, points[2], surfacePoints[2]);
    CommitCurrentSegment();
    // MakeMeasurePoint does not touch the surface point, so it is copied over for UpdatePosition
    // to follow the mesh later.
    for (int k = 0; k < 3; ++k) points[k].surfacePoint = surfacePoints[k];
    UpdateLengths();
}

void CircumMeasure::UpdatePointPositions(const Mesh* mesh)
{
    for (int k = 0; k < pointCount && k < 3; ++k) points[k].UpdatePosition(mesh);
}

bool CircumMeasure::RemoveLastPoint()
{
    if (pointCount <= 0) return false;
    --pointCount;
    // The result tells whether a point remains: going from 2 to 1 gives true, from 1 to 0 gives
    // false although the count did drop.
    if (pointCount == 0) return false;
    currentSegment[Basic].points.clear();
    currentSegment[Surface].points.clear();
    return true;
}

// There are always three surface points, so no count is written. After the name the part takes 4 +
// 3 * 28 + 12 = 100 bytes.
bool CircumMeasure::WriteKindPart(FILE* f) const
{
    if (!WriteStringToFile(f, name)) return false;
    RecordWriter w(f);
    w.WriteI32(type);
    for (const SurfacePoint& sp : surfacePoints) WriteSurfacePoint(w, sp);
    w.WriteFloat(planeNormal.x);
    w.WriteFloat(planeNormal.y);
    w.WriteFloat(planeNormal.z);
    return w.Ok();
}

bool CircumMeasure::Read(FILE* f, int version)
{
    QString readName;
    if (!ReadStringFromFile(f, readName)) return false;
    RecordReader r(f);
    int32_t readType = 0;
    SurfacePoint read[3];
    // Starts from the present normal because a version 1 record holds none; the assignment at the
    // end then changes nothing.
    Vector3 normal = planeNormal;
    if (!r.ReadI32(readType)) return false;
    for (SurfacePoint& sp : read)
        if (!ReadSurfacePoint(r, sp)) return false;
    if (version > 1) {
        if (!r.ReadFloat(normal.x) || !r.ReadFloat(normal.y) || !r.ReadFloat(normal.z))
            return false;
        if (!ReadSegments(f)) return false;
    }
    name = readName;
    type = readType;
    for (int k = 0; k < 3; ++k) surfacePoints[k] = read[k];
    planeNormal = normal;
    return true;
}

bool CircumMeasure::FitsMesh(const Mesh* mesh) const
{
    for (const SurfacePoint& sp : surfacePoints)
        if (!SurfacePointFitsMesh(mesh, sp)) return false;
    return SegmentPointsNearTheirTriangles();
}

// ---- Height ----

HeightMeasure::HeightMeasure() { Reset(); }

void HeightMeasure::Reset()
{
    name = QStringLiteral("HeightMeasure_%1").arg(GetId());
    level = 0.0f;
    point.position = point.normal = Vector3();
    // Only the Surface path of a height gets points, so with Basic selected nothing would be
    // drawn.
    type = Surface;
    ClearPaths(*this);
    grabbed = false;
}

void HeightMeasure::CopyFrom(const HeightMeasure& other)
{
    Measure::CopyFrom(other);
    level = other.level;
    point = other.point;
    surfacePoint = other.surfacePoint;
    type = Surface;
}

void HeightMeasure::SetPoint(const MeasurePoint& placed, const SurfacePoint& at)
{
    point.position = placed.position;
    point.normal = placed.normal;
    point.surfacePoint = at;
    CopyPlace(surfacePoint, at);
    // The path to commit must already be in the current piece, put there by MeasureToPoint for
    // this same point.
    CommitCurrentSegment();
}

// The point straight above or below at height level: (120, 950, 40) with level 0 gives (120, 0,
// 40), a path of 950. Its unset triangle makes FollowMesh leave it in place and exempts it from
// the weight test.
MeasurePoint HeightMeasure::LevelPoint(const MeasurePoint& from) const
{
    MeasurePoint p;
    p.position = Vector3(from.position.x, level, from.position.z);
    p.normal = Vector3(0.0f, 1.0f, 0.0f);
    p.surfacePoint = MeshBinding();
    SetSurfaceTriangle(p.surfacePoint, kUnsetSurfaceTriangle);
    p.surfacePoint.spare = int32_t(kUnsetSurfaceTriangle);
    return p;
}

void HeightMeasure::MeasureToPoint(const Mesh* mesh, MeasurePoint candidate, const SurfacePoint&)
{
    if (!mesh) return;
    std::vector<MeasurePoint>& path = currentSegment[Surface].points;
    path.clear();
    path.push_back(candidate);
    path.push_back(LevelPoint(candidate));
}

void HeightMeasure::Remeasure(const Mesh* mesh)
{
    if (!mesh || !FitsMesh(mesh)) return;
    MakeMeasurePoint(mesh, surfacePoint, point);
    // Set before MeasureToPoint, which copies the point into the path; without its triangle that
    // path point could not follow the mesh.
    point.surfacePoint = surfacePoint;
    MeasureToPoint(mesh, point, surfacePoint);
    CommitCurrentSegment();
    UpdateLengths();
}

void HeightMeasure::UpdatePointPositions(const Mesh* mesh) { point.UpdatePosition(mesh); }

// Replaces the path after the point or the level has changed. The old lists are cleared before the
// commit, so one list per path remains.
void HeightMeasure::RebuildPath()
{
    currentSegment[Surface].points = {point, LevelPoint(point)};
    segments[Basic].clear();
    segments[Surface].clear();
    CommitCurrentSegment();
    UpdateLengths();
}

bool HeightMeasure::TestGrab(const Vector3& origin, const Vector3& direction)
{
    grabbed = false;
    const float dy = direction.y;
    // A ray almost parallel to the level plane would divide by nearly zero below.
    if (dy >= -1e-5f && dy <= 1e-5f) return false;
    const float t = (level - origin.y) / dy;
    // The plane is met behind the ray's origin. From y = 1000 with direction y = -0.5 and level 0,
    // t is 2000 and the hit lies ahead.
    if (t < 0.0f) return false;
    const Vector3 hit = origin + direction * t;
    const Vector3& at = point.position;
    // A hit counts inside a square of 200 by 200 centred at the point's x and z; its edges are
    // excluded.
    grabbed = at.x - 100.0f < hit.x && hit.x < at.x + 100.0f && at.z - 100.0f < hit.z &&
              hit.z < at.z + 100.0f;
    return grabbed;
}

// No type is written, unlike for the other two kinds. After the name come 4 + 28 = 32 bytes.
bool HeightMeasure::WriteKindPart(FILE* f) const
{
    if (!WriteStringToFile(f, name)) return false;
    RecordWriter w(f);
    w.WriteFloat(level);
    WriteSurfacePoint(w, surfacePoint);
    return w.Ok();
}

bool HeightMeasure::Read(FILE* f, int version)
{
    QString readName;
    if (!ReadStringFromFile(f, readName)) return false;
    RecordReader r(f);
    float readLevel = 0.0f;
    SurfacePoint read;
    if (!r.ReadFloat(readLevel) || !ReadSurfacePoint(r, read)) return false;
    // As for the tape, the step that may append comes last among those that can fail, so a false
    // return changes nothing.
    if (version > 1 && !ReadSegments(f)) return false;
    name = readName;
    level = readLevel;
    surfacePoint = read;
    type = Surface;
    return true;
}

bool HeightMeasure::FitsMesh(const Mesh* mesh) const
{
    return SurfacePointFitsMesh(mesh, surfacePoint) && SegmentPointsNearTheirTriangles();
}

// The type plays no part in the colour, as a height fills only one path.
void HeightMeasure::KindColour(float rgb[3]) const
{
    rgb[0] = 0.098f, rgb[1] = 0.686f, rgb[2] = 0.353f;
}

} // namespace Sartorine
