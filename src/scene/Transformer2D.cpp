/*
 * Gives a 2D node its place by multiplying local matrices up the chain of 2D parents on each
 * request, so a changed matrix needs no update pass. Elements 0, 1, 3 and 4 hold the linear part
 * and 6 and 7 the translation, which the inverse, the rotation and the reader all rely on.
 */
#include "scene/Transformer2D.h"

#include "core/Geometry2D.h"
#include "core/RecordStream.h"

namespace Sartorine {

Transformer2D::Transformer2D() { ResetTransform(); }

void Transformer2D::DrawOverlayGL(int mode)
{
    for (Transformer* child : children)
        if (auto* node = dynamic_cast<Transformer2D*>(child)) node->DrawOverlayGL(mode);
}

void Transformer2D::DrawOverlayPainter(QPainter* painter, int mode)
{
    for (Transformer* child : children)
        if (auto* node = dynamic_cast<Transformer2D*>(child)) node->DrawOverlayPainter(painter, mode);
}

Matrix3 Transformer2D::GetWorldMatrix() const
{
    if (const Transformer2D* up = parent ? parent->AsTransformer2D() : nullptr)
        return up->GetWorldMatrix().Multiply(matrix);
    return matrix;
}

Matrix3 Transformer2D::GetInverseWorldMatrix() const
{
    const Matrix3 w = GetWorldMatrix();
    const float d = w[0] * w[4] - w[1] * w[3];
    Matrix3 r;
    r[0] = w[4] / d;
    r[1] = -w[1] / d;
    r[2] = 0.0f;
    r[3] = -w[3] / d;
    r[4] = w[0] / d;
    r[5] = 0.0f;
    r[6] = -(w[6] * r[0] + w[7] * r[3]);
    r[7] = -(w[6] * r[1] + w[7] * r[4]);
    r[8] = 1.0f;
    return r;
}

// An unrotated matrix has its y axis at (0, 1), that is 90 degrees, and so gives 0.
float Transformer2D::GetWorldRotation() const
{
    const Matrix3 w = GetWorldMatrix();
    return GetAngleDegrees2D(w[3], w[4]) - 90.0f;
}

void Transformer2D::ResetTransform()
{
    kind = KindTransformer;
    children.Clear(false);
    matrix = Matrix3::Identity();
}

bool Transformer2D::ReadTransform(FILE* file, unsigned version)
{
    // Read into a buffer first, so a short or non-finite record leaves matrix unchanged; the older
    // text form has already set the identity when it fails.
    if (version >= 50) {
        float m[9];
        if (std::fread(m, sizeof(float), 9, file) != 9 || !AllFinite(m, 9)) return false;
        for (int i = 0; i < 9; ++i) matrix[i] = m[i];
        return true;
    }
    matrix = Matrix3::Identity();
    float a = 1, c = 0, tx = 0, b = 0, d = 1, ty = 0;
    if (std::fscanf(file, "Transformer: %f %f %f %f %f %f\n", &a, &c, &tx, &b, &d, &ty) != 6 ||
        !AllFinite({a, c, tx, b, d, ty}))
        return false;
    matrix[0] = a;
    matrix[3] = c;
    matrix[6] = tx;
    matrix[1] = b;
    matrix[4] = d;
    matrix[7] = ty;
    return true;
}

} // namespace Sartorine
