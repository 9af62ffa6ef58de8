// Measure: points, lists, lengths, the path drawing and the segment blocks
// of the measure record.
#include <GL/glew.h>

#include "avatar/Measure.h"
#include "avatar/MeasureKinds.h"

#include "core/Mesh.h"
#include "core/RecordStream.h"
#include "scene/DrawContext.h"

namespace Sartorine {

namespace {

// A stored point: triangle, three corners, three weights, the normal.
constexpr uint64_t kStoredPointBytes = 40;

// Takes mesh vertex indices, not a triangle number. The result blends the smooth vertex normals,
// so it can differ from the flat face normal.
void TriangleNormal(const Mesh& mesh, uint32_t a, uint32_t b, uint32_t c, Vector3& out)
{
    out = mesh.vertexNormals[a] + mesh.vertexNormals[b] + mesh.vertexNormals[c];
    NormalizeVec3(out);
}

// The position is not written: UpdatePosition can rebuild it from triangle and weights. The field
// order must match ReadPoint, and the sizes add up to kStoredPointBytes: 4 + 12 + 12 + 12 = 40.
void WritePoint(RecordWriter& w, const MeasurePoint& p)
{
    w.WriteU32(SurfaceTriangle(p.surfacePoint));
    for (uint32_t corner : p.surfacePoint.hostCorners) w.WriteU32(corner);
    for (float weight : p.surfacePoint.weights) w.WriteFloat(weight);
    w.WriteFloat(p.normal.x);
    w.WriteFloat(p.normal.y);
    w.WriteFloat(p.normal.z);
}

// On false the point may be half filled; ReadSegments then drops its local lists, so such a point
// never reaches the measure.
bool ReadPoint(RecordReader& r, MeasurePoint& p)
{
    uint32_t triangle = 0;
    if (!r.ReadU32(triangle)) return false;
    SetSurfaceTriangle(p.surfacePoint, triangle);
    for (uint32_t& corner : p.surfacePoint.hostCorners)
        if (!r.ReadU32(corner)) return false;
    for (float& weight : p.surfacePoint.weights)
        if (!r.ReadFloat(weight)) return false;
    return r.ReadFloat(p.normal.x) && r.ReadFloat(p.normal.y) && r.ReadFloat(p.normal.z);
}

} // namespace

MeasurePoint::MeasurePoint()
{
    SetSurfaceTriangle(surfacePoint, kUnsetSurfaceTriangle);
    surfacePoint.spare = int32_t(kUnsetSurfaceTriangle);
}

void MeasurePoint::UpdatePosition(const Mesh* mesh)
{
    const uint32_t t = SurfaceTriangle(surfacePoint);
    // An unset triangle reads as 4294967295 and fails the same range test as a stale index. Points
    // without a triangle, such as the level end of a height path, therefore keep their position.
    if (!mesh || t >= mesh->triangleCount) return;
    // Three indices per triangle: triangle 5 starts at index 15. Widening before the
    // multiplication keeps it from wrapping in 32 bits.
    const uint32_t* v = &mesh->indices[size_t(t) * 3];
    const float* w = surfacePoint.weights;
    position = mesh->positions[v[0]] * w[0] + mesh->positions[v[1]] * w[1] +
               mesh->positions[v[2]] * w[2];
}

void MakeMeasurePoint(const Mesh* mesh, const SurfacePoint& sp, MeasurePoint& out)
{
    if (!mesh) return;
    const uint32_t* v = &mesh->indices[size_t(SurfaceTriangle(sp)) * 3];
    const float* w = sp.weights;
    out.position = mesh->positions[v[0]] * w[0] + mesh->positions[v[1]] * w[1] +
                   mesh->positions[v[2]] * w[2];
    // The normal comes from the triangle's current corners in the mesh, not from the corner
    // indices stored in sp.
    TriangleNormal(*mesh, v[0], v[1], v[2], out.normal);
}

float MeasurePointList::GetLength() const
{
    float sum = 0.0f;
    // Starting at 1 makes an empty list fall straight through. Points at 0, 3 and 7 along a line
    // give 3 + 4 = 7.
    for (size_t i = 1; i < points.size(); ++i)
        sum += (points[i].position - points[i - 1].position).Length();
    return sum;
}

bool IntersectEdgeWithPlane(const Vector3& n, float d, const Vector3& a, const Vector3& b,
                            Vector3& point, float& u)
{
    // Solves n.(a + u(b - a)) + d = 0. With n = (0, 1, 0), d = -2, a.y = 1 and b.y = 5, u = -(1 -
    // 2) / 4 = 0.25 and the point's y is 2. An edge parallel to the plane divides by zero; the
    // infinite or NaN u then fails the range test below. Both outputs are written even when the
    // result is false.
    u = -(n.Dot(a) + d) / n.Dot(b - a);
    point = a * (1.0f - u) + b * u;
    return u >= 0.0f && u <= 1.0f;
}

Measure::Measure() = default;

void Measure::UpdateLengths()
{
    for (int t = 0; t < 2; ++t) {
        float sum = currentSegment[t].GetLength();
        // Each list is measured by itself, so a gap between the end of one list and the start of
        // the next adds nothing.
        for (const MeasurePointList& list : segments[t]) sum += list.GetLength();
        length[t] = sum;
    }
}

void Measure::CommitCurrentSegment()
{
    // Both paths get an entry even when a piece is empty. That keeps segments[Basic][i] and
    // segments[Surface][i] describing the same stretch, which FollowMesh relies on when it
    // rebuilds one from the other.
    segments[Surface].push_back(currentSegment[Surface]);
    segments[Basic].push_back(currentSegment[Basic]);
    currentSegment[Surface].points.clear();
    currentSegment[Basic].points.clear();
}

void Measure::CopyFrom(const Measure& other)
{
    for (int t = 0; t < 2; ++t) {
        // The points go in behind whatever a list already holds, so a target that had paths would
        // end up with both sets; this is why it has to be fresh.
        segments[t].resize(other.segments[t].size());
        for (size_t i = 0; i < other.segments[t].size(); ++i)
            segments[t][i].points.insert(segments[t][i].points.end(),
                                         other.segments[t][i].points.begin(),
                                         other.segments[t][i].points.end());
    }
    type = other.type;
    shown = other.shown;
    length[0] = other.length[0];
    length[1] = other.length[1];
}

QString Measure::GetKindText() const
{
    if (Kind() == kTapeMeasureKind) return QStringLiteral("Tape");
    if (Kind() == kCircumMeasureKind) return QStringLiteral("Circumference");
    return QStringLiteral("Height");
}

bool Measure::Write(FILE* f) const
{
    RecordWriter w(f);
    w.WriteI32(Kind());
    // The kind part goes through the same FILE, right behind the kind number. The base returns
    // false here, so a bare Measure fails after writing only that number.
    if (!w.Ok() || !WriteKindPart(f)) return false;
    return WriteSegments(f);
}

void Measure::FollowMesh(const Mesh* mesh)
{
    if (!mesh) return;
    for (auto& lists : segments)
        for (MeasurePointList& list : lists)
            for (MeasurePoint& p : list.points) p.UpdatePosition(mesh);
    const auto* circum = dynamic_cast<const CircumMeasure*>(this);
    // A height measure fills only its Surface path, so it has no taut path to rebuild. The cast is
    // needed for the circumference's plane normal.
    if (Kind() == kTapeMeasureKind || circum) {
        std::vector<MeasurePointList>& surface = segments[Surface];
        std::vector<MeasurePointList>& basic = segments[Basic];
        // Basic is only ever grown here, so that basic[i] exists for each Surface list.
        if (basic.size() < surface.size()) basic.resize(surface.size());
        for (size_t i = 0; i < surface.size(); ++i) {
            const std::vector<MeasurePoint>& from = surface[i].points;
            // front() and back() below need at least one point.
            if (from.empty()) continue;
            if (circum) {
                // Uses the plane normal kept from the last evaluation or read; the moved points do
                // not change it.
                SelectHullLoop(surface[i], circum->planeNormal, followed);
            } else {
                // The tape's axis is the chord between the ends crossed with their mean normal, as
                // in TapeMeasure::MeasureToPoint. Ends at (0, 0, 0) and (10, 0, 0) with both
                // normals (0, 0, 1) give (-10, 0, 0) x (0, 0, 1) = (0, 10, 0), so the axis is y.
                Vector3 navg = from.front().normal + from.back().normal;
                NormalizeVec3(navg);
                Vector3 axis = (from.front().position - from.back().position).Cross(navg);
                NormalizeVec3(axis);
                SelectTapePoints(surface[i], axis, followed);
            }
            std::vector<MeasurePoint>& to = basic[i].points;
            to.clear();
            for (int k : followed) to.push_back(from[size_t(k)]);
        }
    }
    UpdateLengths();
}

QStringList Measure::GetTypeNames()
{
    // The order matches Path, so an index into this list is a valid argument for SetType.
    return {QStringLiteral("Basic"), QStringLiteral("Surface")};
}

void Measure::SetType(int value)
{
    // Other values leave the type as it was. The kinds' Read functions may assign a stored number
    // directly, so GetType and DrawPaths still have to cope with values outside the two.
    if (value == 0 || value == 1) type = value;
}

namespace {

QString LengthText(float mm)
{
    const DrawContext& drawing = Drawing();
    return QString::number(double(drawing.ToDisplayUnit(mm)), 'f', 2) + drawing.GetUnitName();
}

} // namespace

QString Measure::GetBasicLengthText() const { return LengthText(length[Basic]); }
QString Measure::GetSurfaceLengthText() const { return LengthText(length[Surface]); }

QString Measure::GetLabelText() const
{
    // GetType gives -1 for an unknown type; falling back to Surface keeps the index into length
    // valid.
    const int shownType = GetType() == Basic ? Basic : Surface;
    const DrawContext& drawing = Drawing();
    return QStringLiteral("%1 ").arg(double(drawing.ToDisplayUnit(length[shownType])), 0, 'f', 2) +
           drawing.GetUnitName();
}

void Measure::KindColour(float rgb[3]) const
{
    if (type == Surface) {
        rgb[0] = 0.823f, rgb[1] = 0.313f, rgb[2] = 0.098f;
    } else {
        rgb[0] = 0.529f, rgb[1] = 0.078f, rgb[2] = 0.98f;
    }
}

void Measure::DrawPaths()
{
    glLoadName(GLuint(GetId()));
    // Restores the caller's colour and line width at glPopAttrib.
    glPushAttrib(GL_CURRENT_BIT | GL_POINT_BIT | GL_LINE_BIT | GL_ENABLE_BIT);
    glLineWidth(2.0f);
    float kind[3];
    KindColour(kind);
    // The highlight applies to the committed lists only; the kind colour is set again before the
    // current piece is drawn.
    if (IsSelected())
        glColor3f(1.0f, 1.0f, 0.0f);
    else
        glColor3fv(kind);
    const auto strip = [](const MeasurePointList& list) {
        glBegin(GL_LINE_STRIP);
        for (const MeasurePoint& p : list.points) {
            // Without the lift along the normal, line and skin would lie at the same depth and the
            // line could flicker or vanish.
            const Vector3 at = p.position + p.normal * 2.0f;
            glVertex3f(at.x, at.y, at.z);
        }
        glEnd();
    };
    // Only the two stored paths are drawn; a type outside them shows nothing.
    if (type == Basic || type == Surface) {
        for (const MeasurePointList& list : segments[type]) strip(list);
        glColor3fv(kind);
        strip(currentSegment[type]);
    }
    glPopAttrib();
}

bool Measure::WriteSegments(FILE* f) const
{
    RecordWriter w(f);
    for (int t = 0; t < 2; ++t) {
        // Counts come before their contents, and an empty list still takes 4 bytes for its count.
        // A path with one list of two points takes 4 + 4 + 2 * 40 = 88 bytes.
        w.WriteI32(int32_t(segments[t].size()));
        for (const MeasurePointList& list : segments[t]) {
            w.WriteI32(int32_t(list.points.size()));
            for (const MeasurePoint& p : list.points) WritePoint(w, p);
        }
    }
    return w.Ok();
}

bool WeightsNearTriangle(const float weights[3])
{
    // The negated form also rejects NaN, which fails both comparisons.
    for (int k = 0; k < 3; ++k)
        if (!(weights[k] >= -1.0f && weights[k] <= 2.0f)) return false;
    return true;
}

bool Measure::SegmentPointsNearTheirTriangles() const
{
    for (const std::vector<MeasurePointList>& lists : segments)
        for (const MeasurePointList& list : lists)
            for (const MeasurePoint& p : list.points)
                if (SurfaceTriangle(p.surfacePoint) != kUnsetSurfaceTriangle &&
                    !WeightsNearTriangle(p.surfacePoint.weights))
                    return false;
    return true;
}

bool Measure::ReadSegments(FILE* f)
{
    RecordReader r(f);
    // Both blocks are read into local lists first, so a failure in the second cannot leave the
    // measure with only the first.
    std::vector<MeasurePointList> read[2];
    for (int t = 0; t < 2; ++t) {
        uint32_t lists = 0;
        // Every list holds at least its own count.
        if (!r.ReadCount(lists, 4)) return false;
        read[t].resize(lists);
        for (MeasurePointList& list : read[t]) {
            uint32_t points = 0;
            // The count is held against the bytes left before the resize, so a damaged count
            // cannot ask for a huge allocation. With 100 bytes left, 3 points would need 120 and
            // the read fails.
            if (!r.ReadCount(points, kStoredPointBytes)) return false;
            list.points.resize(points);
            for (MeasurePoint& p : list.points)
                if (!ReadPoint(r, p)) return false;
        }
    }
    for (int t = 0; t < 2; ++t)
        for (MeasurePointList& list : read[t]) segments[t].push_back(std::move(list));
    return true;
}

} // namespace Sartorine
