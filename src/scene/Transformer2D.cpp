#include "scene/Transformer2D.h"

#include "core/Geometry2D.h"
#include "core/RecordStream.h"

#include <cstddef>
#include <typeinfo>

namespace Sartorine {

namespace {

// The cast of a parent to Transformer2D answers alike for every object of
// one dynamic type reached through the same base, so each thread keeps the
// last few answers by type and place of the base: every world matrix asks
// it up the whole parent chain, and the cast searches all the parent's
// bases, most of all where it fails (a pattern under the editor).
const Transformer2D* AsTransformer2D(const Transformer* node)
{
    if (!node) return nullptr;
    struct Answer {
        const std::type_info* type; // of the most-derived object; alike pointers, alike types
        ptrdiff_t place;            // of the base in it
        ptrdiff_t shift;            // from the base to its Transformer2D, when there is one
        bool found;
    };
    constexpr unsigned kAnswers = 8;
    thread_local Answer answers[kAnswers];
    thread_local unsigned held = 0, next = 0;
    const char* base = reinterpret_cast<const char*>(node);
    const std::type_info* type = &typeid(*node);
    const ptrdiff_t place = base - static_cast<const char*>(dynamic_cast<const void*>(node));
    for (unsigned i = 0; i < held; ++i)
        if (answers[i].type == type && answers[i].place == place)
            return answers[i].found
                       ? reinterpret_cast<const Transformer2D*>(base + answers[i].shift)
                       : nullptr;
    const Transformer2D* cast = dynamic_cast<const Transformer2D*>(node);
    Answer& kept = answers[held < kAnswers ? held++ : next++ % kAnswers];
    kept = {type, place, cast ? reinterpret_cast<const char*>(cast) - base : 0, cast != nullptr};
    return cast;
}

} // namespace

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
    if (const auto* up = AsTransformer2D(parent)) return up->GetWorldMatrix().Multiply(matrix);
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
