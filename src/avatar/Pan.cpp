/*
 * Keeps an elliptical cylinder that sits between two joints of the avatar and turns positions on
 * its side, given as arc length and height, into points and frames. The ellipse is held as a
 * polygon with running lengths, which the surface queries bisect, so a change of radius has to be
 * followed by a rebuild of the outline. The placement is the joints' frame times an adjustment:
 * binding computes the local matrix from the two, while moving or turning the volume works the
 * adjustment back out of the new matrix. Records store the adjustment and the local matrix but not
 * the joint frame, which reading rebuilds from the joints when it finds them.
 */
#include <GL/glew.h>

#include "avatar/Pan.h"

#include "avatar/Avatar.h"
#include "avatar/AvatarLookup.h"
#include "core/Failure.h"
#include "core/RecordStream.h"
#include "core/Utility.h"
#include "document/Library.h"
#include "scene/Camera.h"
#include "scene/DrawContext.h"

#include <algorithm>
#include <cmath>

namespace Sartorine {

namespace {

constexpr int kOutlineEdges = 50;
constexpr float kOutlineStep = 0.12566371f; // 2 pi / 50
constexpr float kQuarterTurn = 1.5707964f;

Vector3 Column(const Matrix4& m, int c) { return Vector3(m(0, c), m(1, c), m(2, c)); }

void SetColumn(Matrix4& m, int c, const Vector3& v)
{
    m(0, c) = v.x;
    m(1, c) = v.y;
    m(2, c) = v.z;
}

Vector3 Normalized(Vector3 v)
{
    NormalizeVec3(v);
    return v;
}

bool ReadMatrix(RecordReader& in, Matrix4& m)
{
    for (float& v : m.m)
        if (!in.ReadFloat(v)) return false;
    return true;
}

void WriteMatrix(RecordWriter& out, const Matrix4& m)
{
    for (float v : m.m) out.WriteFloat(v);
}

bool ScanMatrix(FILE* file, Matrix4& m)
{
    // fscanf accepts "nan" and "inf" as floats, so each value is also checked to be finite.
    for (float& v : m.m)
        if (std::fscanf(file, "%f ", &v) != 1 || !std::isfinite(v)) return false;
    return true;
}

// The quoted string must have been found before the file ended.
bool ScanQuoted(FILE* file, QString& s)
{
    ReadQuotedString(file, s);
    return !std::feof(file) && !std::ferror(file);
}

// The outline of the radii into 51 points and their 51 running lengths.
void BuildOutline(float radiusX, float radiusY, Vector2* outline, float* lengths)
{
    for (int k = 0; k < kOutlineEdges; ++k) {
        // The outline starts a quarter turn round, at (0, radiusY), which is where arc position 0
        // lies.
        const float angle = kQuarterTurn + static_cast<float>(k) * kOutlineStep;
        outline[k] = Vector2(std::cos(angle) * radiusX, std::sin(angle) * radiusY);
    }
    // The last point is written out rather than computed, closing the outline at the seam. With
    // both radii 50 the 50 edges add up to about 313.95, slightly less than the circle's 314.16.
    outline[kOutlineEdges] = Vector2(0.0f, radiusY);
    float length = 0.0f;
    lengths[0] = length;
    for (int k = 0; k < kOutlineEdges; ++k) {
        const Vector2 d = outline[k + 1] - outline[k];
        length += std::sqrt(d.x * d.x + d.y * d.y);
        lengths[k + 1] = length;
    }
}

// The wrapped arc position: |s| reduced modulo the perimeter, counted from
// the other end for s > 0, clamped onto the outline.
float WrapArc(float s, float perimeter)
{
    // With a perimeter of 300, s = -350 gives 50, while s = 50 gives 250: positive positions run
    // against the order of the outline. The perimeter must not be zero, and a NaN passes through
    // for OutlinePointAt to refuse.
    const float a = std::fabs(s);
    float b = a - std::trunc(a / perimeter) * perimeter;
    if (s > 0.0f) b = perimeter - b;
    return std::clamp(b, 0.0f, perimeter);
}

// The outline point at the wrapped position b, found by bisecting the
// running lengths; false when no edge holds b (a NaN, an empty outline).
bool OutlinePointAt(const Vector2* outline, const float* lengths, size_t count, float b, Vector2& q)
{
    if (count < 2) return false;
    // First edge whose end reaches b; the lengths never decrease.
    const float* it = std::lower_bound(lengths + 1, lengths + count, b);
    if (it == lengths + count) return false;
    const size_t i = static_cast<size_t>(it - lengths) - 1;
    // Given a NaN, the search above stops at the first edge, and this test then fails because no
    // comparison with a NaN holds.
    if (!(lengths[i] <= b && b <= lengths[i + 1])) return false;
    const float span = lengths[i + 1] - lengths[i];
    // With lengths 0, 10, 20 and b = 15, i is 1 and t is 0.5. An edge of no length would divide by
    // zero, so its start is taken.
    const float t = span > 0.0f ? (b - lengths[i]) / span : 0.0f;
    q = outline[i] * (1.0f - t) + outline[i + 1] * t;
    return true;
}

Matrix4 SurfaceFrame(const Vector2* outline, const float* lengths, size_t count, const Matrix4& local,
                     const Vector2& at, Matrix4& out)
{
    const float perimeter = count > 0 ? lengths[count - 1] : 0.0f;
    const float b = perimeter > 0.0f ? WrapArc(at.x, perimeter) : 0.0f;
    Vector3 p(0.0f, 0.0f, 0.0f);
    Vector2 q;
    // When no edge holds the position, p stays at the origin and the axes are still worked out
    // from there.
    if (OutlinePointAt(outline, lengths, count, b, q)) p = local.TransformPoint(Vector3(q.x, at.y, q.y));

    const Vector3 y = Normalized(Column(local, 1));
    Vector3 r = p - Column(local, 3);
    // Removing the part along the axis leaves the direction from the axis straight out to p. This
    // is the radial direction, which on an ellipse differs from the outline's normal except at the
    // ends of its two axes.
    r -= y * r.Dot(y);
    NormalizeVec3(r);
    // y cross r makes x run along the side, so x, y and r form a right-handed frame.
    const Vector3 x = Normalized(y.Cross(r));

    out = Matrix4::Identity();
    SetColumn(out, 0, x);
    SetColumn(out, 1, y);
    SetColumn(out, 2, r);
    SetColumn(out, 3, p);
    return out;
}

// (x, h, z) of the pulled point in the volume's own frame; false when no
// edge holds the wrapped position.
bool LocalSurfacePoint(const Vector2* outline, const float* lengths, size_t count, const Vector2& at,
                       float s0, Vector3& out)
{
    // Needs a non-empty outline and a perimeter above zero, since neither is tested before the
    // read and the divisions below.
    const float perimeter = lengths[count - 1];
    Vector2 q;
    if (!OutlinePointAt(outline, lengths, count, WrapArc(at.x, perimeter), q)) return false;
    const float r = q.Length();
    // The point is pulled towards the axis by 10 mm for each full perimeter between it and s0, so
    // that turns wrapped over one another do not coincide. With a perimeter of 300, a distance of
    // 150 and a radius of 50, k is -5 and the point ends at 45.
    const float k = -10.0f * std::fabs(at.x - s0) / perimeter;
    // Too near the axis there is no direction to scale and k / r would blow up, so the shift goes
    // along x instead.
    if (r <= 1e-5f)
        q.x += k;
    else
        q += q * (k / r);
    out = Vector3(q.x, at.y, q.y);
    return true;
}

bool IsFiniteMatrix(const Matrix4& m)
{
    for (float v : m.m)
        if (!std::isfinite(v)) return false;
    return true;
}

} // namespace

void Pan::Surface::RebuildOutline()
{
    BuildOutline(radiusX, radiusY, outline.data(), cumulativeLengths.data());
}

// The perimeter bound matters because the surface point computation divides by it; finite values
// alone would still admit radii of zero.
bool Pan::Surface::IsUsable() const
{
    const float perimeter = GetPerimeter();
    return IsFiniteMatrix(localMatrix) && std::isfinite(height) && std::isfinite(radiusX) &&
           std::isfinite(radiusY) && std::isfinite(perimeter) && perimeter > 1e-5f;
}

Matrix4 Pan::Surface::GetSurfaceFrame(Matrix4& out, const Vector2& at) const
{
    return SurfaceFrame(outline.data(), cumulativeLengths.data(), kOutlinePoints, localMatrix, at, out);
}

bool Pan::Surface::GetLocalSurfacePoint(Vector3& out, const Vector2& at, float s0) const
{
    return LocalSurfacePoint(outline.data(), cumulativeLengths.data(), kOutlinePoints, at, s0, out);
}

Vector3 Pan::Surface::GetSurfacePoint(Vector3& out, const Vector2& at, float s0) const
{
    Vector3 local;
    if (!GetLocalSurfacePoint(local, at, s0)) {
        stAssert(false, "Pan.cpp", 367);
        return out = Vector3(0.0f, 0.0f, 0.0f);
    }
    return out = localMatrix.TransformPoint(local);
}

Pan::Pan() { InitDefaults(); }

void Pan::InitDefaults()
{
    kind = KindPan;
    name = QStringLiteral("Pan");
    radiusX = 50.0f;
    radiusY = 50.0f;
    height = 1000.0f;
    shown = true;
    jointFrame = Matrix4::Identity();
    adjustment = Matrix4::Identity();
    RebuildOutline();
}

void Pan::RebuildOutline()
{
    outline.resize(kOutlinePoints);
    cumulativeLengths.resize(kOutlinePoints);
    BuildOutline(radiusX, radiusY, outline.data(), cumulativeLengths.data());
}

float Pan::GetPerimeter() const
{
    return cumulativeLengths.empty() ? 0.0f : cumulativeLengths.back();
}

// Builds a frame at the midpoint of the joints with y along the line from p0 to p1. For p0 at the
// origin, p1 at (0, 400, 0) and up (0, 0, 1), x is (1, 0, 0), z is (0, 0, 1) and the origin is (0,
// 200, 0). up must not run along the line, or the cross product has no direction.
Matrix4 Pan::ComputeJointFrame(const Vector3& p0, const Vector3& p1, const Vector3& up)
{
    const Vector3 d = Normalized(p1 - p0);
    const Vector3 x = Normalized(d.Cross(up));
    const Vector3 z = Normalized(x.Cross(d));
    Matrix4 frame;
    SetColumn(frame, 0, x);
    SetColumn(frame, 1, d);
    SetColumn(frame, 2, z);
    SetColumn(frame, 3, (p0 + p1) * 0.5f);
    return frame;
}

void Pan::ApplyLocalMatrix(const Matrix4& m)
{
    SetLocalMatrix(m);
    UpdateWorldMatrix();
}

// Places the volume from the current joints. With a name empty it only resets the joint frame, and
// with a joint not found it changes nothing, so the last placement stands in both cases.
void Pan::BindToJoints(bool resetAdjustment, const std::map<QString, Transformer*>& nodes)
{
    if (jointName0.isEmpty() || jointName1.isEmpty()) {
        jointFrame = Matrix4::Identity();
        return;
    }
    const auto first = nodes.find(jointName0);
    const auto second = nodes.find(jointName1);
    if (first == nodes.end() || second == nodes.end()) return;
    const auto* joint0 = dynamic_cast<const Transformer3D*>(first->second);
    const auto* joint1 = dynamic_cast<const Transformer3D*>(second->second);
    if (!joint0 || !joint1) return;

    const Vector3 p0 = Column(joint0->worldMatrix, 3);
    const Vector3 p1 = Column(joint1->worldMatrix, 3);
    const Vector3 up = Normalized(Column(joint0->worldMatrix, 1));
    jointFrame = ComputeJointFrame(p0, p1, up);
    // A reset centres the volume between the joints and makes it as long as the gap; without one,
    // the user's offset and height survive and simply follow the joints.
    if (resetAdjustment) {
        adjustment = Matrix4::Identity();
        height = (p1 - p0).Length();
    }
    ApplyLocalMatrix(jointFrame.Multiply(adjustment));
}

Matrix4 Pan::GetSurfaceFrame(Matrix4& out, const Vector2& at) const
{
    // Taking the smaller size keeps the search inside both arrays; a count of 0 gives a frame at
    // the origin.
    const size_t count = std::min(outline.size(), cumulativeLengths.size());
    return SurfaceFrame(outline.data(), cumulativeLengths.data(), count, localMatrix, at, out);
}

Vector3 Pan::GetSurfacePoint(Vector3& out, const Vector2& at, float s0) const
{
    if (cumulativeLengths.size() != size_t(kOutlinePoints) || outline.size() != size_t(kOutlinePoints)) {
        stAssert(false, "Pan.cpp", 330);
        return out = Vector3(0.0f, 0.0f, 0.0f);
    }
    Vector3 local;
    if (!LocalSurfacePoint(outline.data(), cumulativeLengths.data(), kOutlinePoints, at, s0, local)) {
        stAssert(false, "Pan.cpp", 367);
        return out = Vector3(0.0f, 0.0f, 0.0f);
    }
    return out = localMatrix.TransformPoint(local);
}

float Pan::ArcLengthToFraction(float length) const
{
    const float perimeter = GetPerimeter();
    if (!(perimeter > 0.0f)) return 0.0f;
    // Whole turns are dropped and the sign is kept: with a perimeter of 300, 450 gives 0.5 and
    // -150 gives -0.5.
    const float rest = length - std::trunc(length / perimeter) * perimeter;
    return rest > perimeter ? 1.0f : rest / perimeter;
}

void Pan::GetWidenedSurface(Surface& out, float offset) const
{
    out.localMatrix = localMatrix;
    out.height = height;
    // Rebuilding after each radius, as the volume's own setters would, gives
    // this same outline.
    out.radiusX = radiusX + offset;
    out.radiusY = radiusY + offset;
    out.RebuildOutline();
}

void Pan::Translate(const Vector3& delta, bool)
{
    Matrix4 local = localMatrix;
    local.SetTranslation(local.GetTranslation() + delta);
    ApplyLocalMatrix(local);
    // Stores the new placement relative to the joints, so that the next BindToJoints without a
    // reset arrives at the same matrix. Leaving this out would make the volume jump back.
    adjustment = InvertRigidMatrix4(jointFrame).Multiply(localMatrix);
}

void Pan::RotateAboutCenter(const Vector3& axis, float angle, const Vector3&, bool)
{
    Matrix4 rotation;
    AxisAngleToMatrix4(rotation, angle, axis);
    Matrix4 turned = localMatrix;
    const Vector3 translation = turned.GetTranslation();
    // The translation is taken out before turning and put back after, so the volume turns about
    // its own centre and not about the world's origin. The centre passed in is not used.
    turned.SetTranslation(Vector3(0.0f, 0.0f, 0.0f));
    turned = rotation.Multiply(turned);
    turned.SetTranslation(translation);
    ApplyLocalMatrix(turned);
    adjustment = InvertRigidMatrix4(jointFrame).Multiply(localMatrix);
}

Vector3 Pan::GetPosition() { return localMatrix.GetTranslation(); }

float Pan::GetBoundingRadius() { return std::max({radiusX, radiusY, height * 0.5f}); }

// Gathers the selected volumes of the whole library, not just this one, and replaces what out
// held.
void Pan::CollectSelected3D(std::vector<Element*>& out)
{
    out.clear();
    for (Pan* pan : gLibrary.pans)
        if (pan && pan->IsSelected()) out.push_back(pan);
}

void Pan::SelectByPick(const Vector3&, const Vector3&, bool, bool) { Select(); }

float Pan::GetHeightInDisplayUnit() const { return Drawing().ToDisplayUnit(height); }
// The outline depends on the radii alone, so a new height needs no rebuild, unlike the radius
// setters below.
void Pan::SetHeightInDisplayUnit(float value) { height = Drawing().FromDisplayUnit(value); }
float Pan::GetRadiusXInDisplayUnit() const { return Drawing().ToDisplayUnit(radiusX); }
float Pan::GetRadiusYInDisplayUnit() const { return Drawing().ToDisplayUnit(radiusY); }

void Pan::SetRadiusXInDisplayUnit(float value)
{
    radiusX = Drawing().FromDisplayUnit(value);
    RebuildOutline();
}

void Pan::SetRadiusYInDisplayUnit(float value)
{
    radiusY = Drawing().FromDisplayUnit(value);
    RebuildOutline();
}

void Pan::SetRadiusXMillimetres(float value)
{
    radiusX = value;
    RebuildOutline();
}

void Pan::SetRadiusYMillimetres(float value)
{
    radiusY = value;
    RebuildOutline();
}

namespace {

// Built afresh at each call because it holds plain pointers into the current avatar's nodes.
// Without an avatar it is empty, and binding to named joints then changes nothing.
std::map<QString, Transformer*> PanAvatarNodes()
{
    std::map<QString, Transformer*> nodes;
    if (Avatar* avatar = CurrentAvatar())
        if (avatar->root) Transformer::BuildNameMap(avatar->root, nodes);
    return nodes;
}

} // namespace

QStringList Pan::GetJointNames() const
{
    // The map is ordered by name: its joints come out ascending, once each.
    QStringList names;
    for (const auto& entry : PanAvatarNodes())
        if (entry.second && entry.second->kind == KindJoint) names << entry.first;
    return names;
}

void Pan::SetJointName0(QString name)
{
    jointName0 = std::move(name);
    // Two equal names give no line to lie along, so the fit waits until they differ. Fitting from
    // here resets the adjustment and the height.
    if (jointName0 != jointName1) FitToJoints(true);
}

void Pan::SetJointName1(QString name)
{
    jointName1 = std::move(name);
    if (jointName0 != jointName1) FitToJoints(true);
}

void Pan::FitToJoints(bool heightFromJoints) { BindToJoints(heightFromJoints, PanAvatarNodes()); }

void Pan::Draw()
{
    if (!shown) return;
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    glPushMatrix();
    glMultMatrixf(localMatrix.Data());
    glDisable(GL_LIGHTING);
    // Names the volume by its id for OpenGL's selection mode; in ordinary rendering the call has
    // no effect.
    glLoadName(static_cast<GLuint>(id));
    if (IsSelected())
        glColor4f(1.0f, 1.0f, 0.0f, 0.4f);
    else
        glColor4f(0.3f, 0.8f, 0.35f, 0.4f);
    // The local origin is the centre, so a height of 1000 spans -500 to 500. Only the side is
    // drawn, without end caps.
    const float half = height * 0.5f;
    glBegin(GL_QUADS);
    // Written as i + 1 < size because size() - 1 would wrap round for an empty outline.
    for (size_t i = 0; i + 1 < outline.size(); ++i) {
        const Vector2& a = outline[i];
        const Vector2& b = outline[i + 1];
        glVertex3f(b.x, -half, b.y);
        glVertex3f(a.x, -half, a.y);
        glVertex3f(a.x, half, a.y);
        glVertex3f(b.x, half, b.y);
    }
    glEnd();
    glPopMatrix();
    glPopAttrib();
}

// The order of the fields is the format and must match ReadBinary. The constant 0 and 1.0 fill two
// slots which reading takes in and drops.
bool Pan::WriteBinary(FILE* file) const
{
    if (!WriteStringToFile(file, name) || !WriteStringToFile(file, jointName0) ||
        !WriteStringToFile(file, jointName1))
        return false;
    RecordWriter out(file);
    WriteMatrix(out, adjustment);
    WriteMatrix(out, localMatrix);
    out.WriteI32(0);
    out.WriteFloat(height);
    out.WriteFloat(radiusX);
    out.WriteFloat(radiusY);
    out.WriteFloat(1.0f);
    return out.Ok();
}

// Members are filled as they are read and the local matrix is applied last, so after false the
// volume may hold a mixture of old and new values.
bool Pan::ReadBinary(FILE* file)
{
    RecordReader in(file);
    Matrix4 local;
    int32_t reservedInt = 0;
    float reservedFloat = 0.0f;
    if (!ReadStringFromFile(file, name) || !ReadStringFromFile(file, jointName0) ||
        !ReadStringFromFile(file, jointName1) || !ReadMatrix(in, adjustment) ||
        !ReadMatrix(in, local) || !in.ReadI32(reservedInt) || !in.ReadFloat(height) ||
        !in.ReadFloat(radiusX) || !in.ReadFloat(radiusY) || !in.ReadFloat(reservedFloat))
        return false;
    ApplyLocalMatrix(local);
    return true;
}

bool Pan::ReadText(FILE* file, int32_t version)
{
    Matrix4 local;
    int reservedInt = 0;
    float reservedFloat = 0.0f;
    if (!ScanQuoted(file, name) || !ScanQuoted(file, jointName0) || !ScanQuoted(file, jointName1) ||
        !ScanMatrix(file, adjustment) || !ScanMatrix(file, local))
        return false;
    if (std::fscanf(file, "%d %f %f %f %f", &reservedInt, &height, &radiusX, &radiusY,
                    &reservedFloat) != 5 ||
        !AllFinite({height, radiusX, radiusY}))
        return false;
    // Version 1 ends with an integer that is read and dropped; the other text version ends with a
    // closing mark.
    if (version == 1) {
        int dropped = 0;
        if (std::fscanf(file, "%d", &dropped) != 1) return false;
    } else {
        int matched = -1;
        // A format without conversions returns 0 whether or not its text matched, so %n tells: it
        // sets matched only once the whole mark has been read.
        if (std::fscanf(file, " |^^|%n", &matched) < 0 || matched < 0) return false;
    }
    ApplyLocalMatrix(local);
    return true;
}

bool Pan::Read(FILE* file, int32_t version, const std::map<QString, Transformer*>& nodes)
{
    if (!file) return false;
    const bool ok = version >= 3 ? ReadBinary(file) : ReadText(file, version);
    if (!ok) return false;
    // The stored adjustment and height are kept. If both joints are found, the placement is
    // recomputed from where they are now and replaces the stored matrix; otherwise the stored one
    // stays.
    if (jointName0 != jointName1) BindToJoints(false, nodes);
    // Both readers write the radii directly instead of through the setters, so the outline still
    // has the old shape until this call.
    RebuildOutline();
    return true;
}

} // namespace Sartorine
