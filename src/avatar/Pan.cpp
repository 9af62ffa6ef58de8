#include <GL/glew.h>

#include "avatar/Pan.h"

#include "core/RecordStream.h"
#include "core/Utility.h"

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
    for (float& v : m.m)
        if (std::fscanf(file, "%f ", &v) != 1) return false;
    return true;
}

// The quoted string must have been found before the file ended.
bool ScanQuoted(FILE* file, QString& s)
{
    ReadQuotedString(file, s);
    return !std::feof(file) && !std::ferror(file);
}

} // namespace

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
    outline.clear();
    cumulativeLengths.clear();
    outline.reserve(kOutlineEdges + 1);
    cumulativeLengths.reserve(kOutlineEdges + 1);
    for (int k = 0; k < kOutlineEdges; ++k) {
        const float angle = kQuarterTurn + static_cast<float>(k) * kOutlineStep;
        outline.emplace_back(std::cos(angle) * radiusX, std::sin(angle) * radiusY);
    }
    outline.emplace_back(0.0f, radiusY);
    float length = 0.0f;
    cumulativeLengths.push_back(length);
    for (int k = 0; k < kOutlineEdges; ++k) {
        const Vector2 d = outline[k + 1] - outline[k];
        length += std::sqrt(d.x * d.x + d.y * d.y);
        cumulativeLengths.push_back(length);
    }
}

float Pan::GetPerimeter() const
{
    return cumulativeLengths.empty() ? 0.0f : cumulativeLengths.back();
}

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
    if (resetAdjustment) {
        adjustment = Matrix4::Identity();
        height = (p1 - p0).Length();
    }
    ApplyLocalMatrix(jointFrame.Multiply(adjustment));
}

Matrix4 Pan::GetSurfaceFrame(Matrix4& out, const Vector2& at) const
{
    const float perimeter = GetPerimeter();
    const float s = at.x;
    float b = 0.0f;
    if (perimeter > 0.0f) {
        const float a = std::fabs(s);
        b = a - std::trunc(a / perimeter) * perimeter;
        if (s > 0.0f) b = perimeter - b;
        b = std::clamp(b, 0.0f, perimeter);
    }

    Vector3 p(0.0f, 0.0f, 0.0f);
    if (cumulativeLengths.size() == outline.size() && outline.size() >= 2) {
        // First edge whose end reaches b; the lengths never decrease.
        const auto begin = cumulativeLengths.begin() + 1;
        const auto it = std::lower_bound(begin, cumulativeLengths.end(), b);
        if (it != cumulativeLengths.end()) {
            const size_t i = static_cast<size_t>(it - cumulativeLengths.begin()) - 1;
            const float span = cumulativeLengths[i + 1] - cumulativeLengths[i];
            const float t = span > 0.0f ? (b - cumulativeLengths[i]) / span : 0.0f;
            const Vector2 q = outline[i] * (1.0f - t) + outline[i + 1] * t;
            p = localMatrix.TransformPoint(Vector3(q.x, at.y, q.y));
        }
    }

    const Vector3 y = Normalized(Column(localMatrix, 1));
    Vector3 r = p - Column(localMatrix, 3);
    r -= y * r.Dot(y);
    NormalizeVec3(r);
    const Vector3 x = Normalized(y.Cross(r));

    out = Matrix4::Identity();
    SetColumn(out, 0, x);
    SetColumn(out, 1, y);
    SetColumn(out, 2, r);
    SetColumn(out, 3, p);
    return out;
}

void Pan::Draw()
{
    if (!shown) return;
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    glPushMatrix();
    glMultMatrixf(localMatrix.Data());
    glDisable(GL_LIGHTING);
    glLoadName(static_cast<GLuint>(id));
    if (IsSelected())
        glColor4f(1.0f, 1.0f, 0.0f, 0.4f);
    else
        glColor4f(0.3f, 0.8f, 0.35f, 0.4f);
    const float half = height * 0.5f;
    glBegin(GL_QUADS);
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
                    &reservedFloat) != 5)
        return false;
    if (version == 1) {
        int dropped = 0;
        if (std::fscanf(file, "%d", &dropped) != 1) return false;
    } else {
        int matched = -1;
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
    if (jointName0 != jointName1) BindToJoints(false, nodes);
    RebuildOutline();
    return true;
}

} // namespace Sartorine
