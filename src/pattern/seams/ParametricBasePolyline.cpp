// ParametricBasePoint and ParametricBasePolyline: the surface binding of the
// points and the polyline's record.
#include "pattern/seams/ParametricBasePolyline.h"

#include "core/RecordStream.h"
#include "core/Matrix3.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PatternList.h"
#include "sewing/Basting.h"

#include <memory>

namespace Sartorine {

ParametricBasePoint::ParametricBasePoint() { index = 1; }

// The drawn position serves both as the point's position and as its base position. The offset is
// worked out last because it needs the pattern and the triangle.
ParametricBasePoint::ParametricBasePoint(const ParametricPoint& p)
    : Point(Vector2(p.position[0], p.position[1]), false, 0),
      hostPattern(p.pattern),
      triangle(p.triangle),
      basePosition(p.position[0], p.position[1])
{
    index = 1;
    for (int i = 0; i < 3; ++i) weights[i] = p.weights[i];
    UpdateSurfaceOffset();
}

ParametricBasePoint::~ParametricBasePoint() = default;

// The cross product of two triangle edges gives the normal, which is scaled to length 0.5; its
// side follows the order of the corners. If the triangle or a corner is out of range, the earlier
// offset stays.
void ParametricBasePoint::UpdateSurfaceOffset()
{
    if (!hostPattern) return;
    const Mesh3D& mesh = *hostPattern;
    // The triangles of the 3D part, or of the 2D mesh when the pattern was
    // not made from a model: the numbering the binding uses.
    const int32_t* corners = hostPattern->GetTriangleIndices();
    if (triangle < 0 || uint32_t(triangle) >= hostPattern->GetTriangleCount() || !corners || !mesh.vertices)
        return;
    const int32_t* t = corners + 3 * size_t(triangle);
    for (int k = 0; k < 3; ++k)
        if (t[k] < 0 || uint32_t(t[k]) >= mesh.vertexCount) return;
    const Vector3& a = mesh.vertices[size_t(t[0])];
    Vector3 n = (mesh.vertices[size_t(t[1])] - a).Cross(mesh.vertices[size_t(t[2])] - a);
    NormalizeVec3(n);
    offset = n * 0.5f;
}

// Starts from position, taken into world coordinates for the triangle search. The offset must be
// renewed afterwards because it belongs to the triangle just found.
void ParametricBasePoint::UpdateBinding()
{
    if (!hostPattern) return;
    const Vector2 world = TransformPoint2D(hostPattern->GetWorldMatrix(), position);
    hostPattern->LocateTriangle(world, triangle, weights);
    UpdateSurfaceOffset();
}

bool ParametricBasePoint::IsBound() const { return hostPattern && triangle >= 0; }

Element* ParametricBasePoint::GetOwner() const { return hostPattern; }

Vector2 ParametricBasePoint::GetWorldPosition2D() const
{
    return hostPattern ? TransformPoint2D(hostPattern->GetWorldMatrix(), basePosition) : Vector2();
}

Vector3 ParametricBasePoint::GetWorldPosition3D() const
{
    // IsBound only asks for a triangle number of 0 or more, so the number is also held against the
    // mesh's present triangle count.
    if (!IsBound() || uint32_t(triangle) >= hostPattern->GetTriangleCount()) return Vector3();
    Vector3 p;
    hostPattern->GetPointOnFace3D(&p, unsigned(triangle), weights);
    return p + offset;
}

// The order of the fields is the one Read expects. The pattern is stored by its index, to which
// Read adds its patternIndexBase.
bool ParametricBasePoint::Write(FILE* file) const
{
    if (!hostPattern) return false;
    RecordWriter out(file);
    Point::WriteBinary(out);
    out.WriteU32(uint32_t(hostPattern->index));
    out.WriteI32(triangle);
    out.WriteFloat(basePosition.x);
    out.WriteFloat(basePosition.y);
    for (float w : weights) out.WriteFloat(w);
    return out.Ok();
}

// Reads into locals first and touches the members only when the whole record and its pattern
// number have been accepted.
bool ParametricBasePoint::Read(RecordReader& in, unsigned version, const PatternList& patterns,
                               unsigned patternIndexBase)
{
    Point point;
    uint32_t number = 0;
    int32_t t = -1;
    Vector2 base;
    float w[3];
    if (!point.Read(in, version) || !in.ReadU32(number) || !in.ReadI32(t) ||
        !in.ReadFloat(base.x) || !in.ReadFloat(base.y) || !in.ReadFloat(w[0]) ||
        !in.ReadFloat(w[1]) || !in.ReadFloat(w[2]))
        return false;
    // A number past the list is damage in the file, not a program fault.
    const uint64_t at = uint64_t(patternIndexBase) + number;
    // The sum is made in 64 bits so that it cannot wrap: base 10 with number 4294967295 gives
    // 4294967305 and is refused, where 32 bits would give 9.
    if (at >= patterns.size() || !patterns[size_t(at)]) return false;
    // The point keeps its own index across the assignment of the base part.
    const uint32_t keptIndex = index;
    Point::operator=(point);
    index = keptIndex;
    hostPattern = patterns[size_t(at)];
    triangle = t;
    basePosition = base;
    for (int i = 0; i < 3; ++i) weights[i] = w[i];
    // The lift is not in the record: without it a line read back would lie
    // in the cloth it was drawn on and show through it in broken bits.
    UpdateSurfaceOffset();
    return true;
}

// n points give n - 1 lines, and a closed polyline one more: four points with the last on the
// first give 3 + 1 = 4 lines. Fewer than two points give no lines.
ParametricBasePolyline::ParametricBasePolyline(const std::vector<ParametricPoint>& points)
{
    for (const ParametricPoint& p : points) Points.push_back(new ParametricBasePoint(p));
    const size_t n = Points.size();
    if (n < 2) return;
    const bool closed = (Points[0]->position - Points[n - 1]->position).Length() < 1e-5f;
    for (size_t k = 0; k + 1 < n; ++k)
        Lines.push_back(new Line(Points[k], Points[k + 1], ElementIdentity()));
    if (closed) Lines.push_back(new Line(Points[n - 1], Points[0], ElementIdentity()));
    Lines.points = &Points;
}

ParametricBasePolyline::ParametricBasePolyline(FILE* file, unsigned version,
                                               const PatternList& patterns,
                                               unsigned patternIndexBase)
{
    RecordReader in(file);
    uint32_t count = 0;
    // Stays false through each early return and is set only at the end.
    complete = false;
    // A base point's record is at least 36 bytes.
    if (!in.ReadU32(count) || !in.CanHold(count, 36)) return;
    // Holds the points until the lines have been read too. An early return then frees them and
    // leaves Points and Lines empty.
    std::vector<std::unique_ptr<ParametricBasePoint>> owned;
    PointList view(false);
    for (uint32_t i = 0; i < count; ++i) {
        owned.push_back(std::make_unique<ParametricBasePoint>());
        if (!owned.back()->Read(in, version, patterns, patternIndexBase)) return;
        view.push_back(owned.back().get());
    }
    LineList lines;
    if (!lines.Read(file, version, view, id)) return;
    // Nothing below can refuse the record, so the points now pass to Points and the lines to
    // Lines.
    for (auto& p : owned) Points.push_back(p.release());
    for (Line* line : lines) Lines.push_back(line);
    Lines.points = &Points;
    complete = true;
}

// The lines are deleted while the points still exist, since members are destroyed only after this
// body. Clearing the list then drops the dangling pointers.
ParametricBasePolyline::~ParametricBasePolyline()
{
    for (Line* line : Lines) delete line;
    Lines.Clear(false);
}

void ParametricBasePolyline::RelocateAll()
{
    for (Point* p : Points) p->UpdateBinding();
}

// Points go before lines because the reader needs the points at hand to read the line list. A
// point of another kind, or one without a pattern, ends the write with the earlier records already
// in the file.
bool ParametricBasePolyline::WriteBinary(FILE* file)
{
    Points.UpdateIndices();
    Lines.UpdateIndices();
    RecordWriter out(file);
    out.WriteU32(uint32_t(Points.size()));
    if (!out.Ok()) return false;
    for (Point* p : Points) {
        auto* base = dynamic_cast<ParametricBasePoint*>(p);
        if (!base || !base->Write(file)) return false;
    }
    return Lines.WriteBinary(file);
}

} // namespace Sartorine
