/*
 * Multiplies and inverts 3x3 float matrices, building each result in a local matrix so that the
 * operands stay intact.
 */
#include "core/Matrix3.h"

namespace Sartorine {

Matrix3 Matrix3::Multiply(const Matrix3& other) const
{
    Matrix3 out;
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r) {
            out(r, c) = (*this)(r, 0) * other(0, c) + (*this)(r, 1) * other(1, c) +
                        (*this)(r, 2) * other(2, c);
        }
    }
    return out;
}

Matrix3 InvertMatrix3(const Matrix3& m)
{
    Matrix3 adj;
    adj(0, 0) = m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1);
    adj(0, 1) = m(0, 2) * m(2, 1) - m(0, 1) * m(2, 2);
    adj(0, 2) = m(0, 1) * m(1, 2) - m(0, 2) * m(1, 1);
    adj(1, 0) = m(1, 2) * m(2, 0) - m(1, 0) * m(2, 2);
    adj(1, 1) = m(0, 0) * m(2, 2) - m(0, 2) * m(2, 0);
    adj(1, 2) = m(0, 2) * m(1, 0) - m(0, 0) * m(1, 2);
    adj(2, 0) = m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0);
    adj(2, 1) = m(0, 1) * m(2, 0) - m(0, 0) * m(2, 1);
    adj(2, 2) = m(0, 0) * m(1, 1) - m(0, 1) * m(1, 0);
    // The entries above are already the transposed cofactors, so the first row of m times the
    // first column of adj gives the determinant. For diag(2, 4, 5), adj(0, 0) = 20 and det = 40,
    // hence 0.5.
    const float det = m(0, 0) * adj(0, 0) + m(0, 1) * adj(1, 0) + m(0, 2) * adj(2, 0);
    for (float& v : adj.m) v /= det;
    return adj;
}

} // namespace Sartorine
