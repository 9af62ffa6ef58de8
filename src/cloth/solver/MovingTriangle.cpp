/*
 * Builds the cubic from a triangle's and a point's motion, isolates its first zero by interval
 * bounds and turns that time into a contact. The setters all end in SetCoefficients, and the
 * searches read only what it stored, so a cubic must be set again after corners or rates change.
 * FindContact calls FindEarliestRoot, which runs the recursive Search, then checks the point
 * against the moved triangle.
 */
#include "cloth/solver/MovingTriangle.h"

#include <cmath>

namespace Sartorine {

namespace {

// The single-precision 1e-6 the search was tuned with, widened.
const double kFlatSlope = static_cast<double>(1e-6f);

} // namespace

void MovingTriangle::SetCoefficients(double c3, double c2, double c1, double c0)
{
    a3 = c3;
    a2 = c2;
    a1 = c1;
    a0 = c0;
    // The flags pick the interval end that bounds each term, so they must change with the
    // coefficients; a0 needs none, being the same at every t.
    const double signs[3] = {a3, a2, a1};
    for (int i = 0; i < 3; ++i) {
        negative[i] = std::signbit(signs[i]);
        nonNegative[i] = !negative[i];
    }
}

void MovingTriangle::SetCoplanarityCubic()
{
    SetTripleProductCubic(x1 - x0, x2 - x0, p - x0, dx1 - dx0, dx2 - dx0, dp - dx0);
}

MovingTriangle::TriangleTerms MovingTriangle::CoplanarityTerms() const
{
    return TripleProductTerms(x1 - x0, x2 - x0, dx1 - dx0, dx2 - dx0);
}

// The terms must come from this triangle's present corners and rates; only the point's offset and
// its rate are read anew here.
void MovingTriangle::SetCoplanarityCubic(const TriangleTerms& k)
{
    double c[4];
    TripleProductCoefficients(k, p - x0, dp - dx0, c);
    SetCoefficients(c[0], c[1], c[2], c[3]);
}

void MovingTriangle::SetTripleProductCubic(const Vector3& e1, const Vector3& e2, const Vector3& d,
                                           const Vector3& m1, const Vector3& m2, const Vector3& md)
{
    double c[4];
    TripleProductCoefficients(TripleProductTerms(e1, e2, m1, m2), d, md, c);
    SetCoefficients(c[0], c[1], c[2], c[3]);
}

// Writes root only on success. Recursion ends when the bounds exclude zero or the width falls
// below tolerance, so tolerance must be positive.
bool MovingTriangle::Search(double a, double b, double& root) const
{
    if (!MayHoldRoot(a, b)) return false;
    const double aa = a * a, bb = b * b;

    const double slopeMin =
        3.0 * a3 * (nonNegative[0] ? aa : bb) + 2.0 * a2 * (nonNegative[1] ? a : b) + a1;
    const double slopeMax =
        3.0 * a3 * (nonNegative[0] ? bb : aa) + 2.0 * a2 * (nonNegative[1] ? b : a) + a1;
    const double m = (a + b) * 0.5;
    // Both slope bounds share a sign here, so neither division below meets zero. For t^2 + t - 0.5
    // on [0, 1] the slopes are 1 to 3 and h is 0.25 at 0.5, giving [0.25, 0.417] around the root
    // 0.366.
    if (slopeMin > kFlatSlope || slopeMax < -kFlatSlope) {
        // Monotone here: one interval Newton step narrows the root's range.
        const double h = Evaluate(m);
        double left, right;
        if (h > 0.0) {
            left = m - h / slopeMin;
            right = m - h / slopeMax;
        } else {
            left = m - h / slopeMax;
            right = m - h / slopeMin;
        }
        if (b < left || right < a) return false;
        double lo = 0.0, hi = 0.0;
        bool narrowed = true;
        if (left <= a && right < b) {
            lo = a;
            hi = right;
        } else if (left > a && right >= b) {
            lo = left;
            hi = b;
        } else if (left > a && right < b && right > left) {
            lo = left;
            hi = right;
        } else {
            narrowed = false;
        }
        // The step bounds where a root would lie, not that one does: a
        // narrowed range under the tolerance is a root only where its own
        // bounds hold one (a point just off the plane and moving away from
        // it would otherwise meet it at the start).
        if (narrowed && hi - lo < tolerance) {
            if (MayHoldRoot(lo, hi)) {
                root = lo;
                return true;
            }
            narrowed = false;
        }
        if (narrowed) {
            const double mid = (lo + hi) * 0.5;
            if (Search(lo, mid, root) || Search(mid, hi, root)) return true;
        }
    }
    if (b - a < tolerance) {
        root = a;
        return true;
    }
    // The lower half goes first, so the earlier root wins.
    if (Search(a, m, root)) return true;
    return Search(m, b, root);
}

bool MovingTriangle::FindEarliestRoot(double t0, double t1, float& t) const
{
    double root = 0.0;
    if (!Search(t0, t1, root)) return false;
    t = static_cast<float>(root);
    return true;
}

bool MovingTriangle::FindContact(double t0, double t1, double shift, Vector3& result) const
{
    float root = 0.0f;
    if (!FindEarliestRoot(t0, t1, root)) return false;
    // The cubic's parameter runs shift ahead of the motion's: root 1.25 with shift 1 places the
    // corners at 0.25.
    const float time = root - static_cast<float>(shift);
    const Vector3 c0 = x0 + dx0 * time, c1 = x1 + dx1 * time, c2 = x2 + dx2 * time;
    const Vector3 point = p + dp * time;
    float u = 0.0f, v = 0.0f;
    if (!Vector3::BarycentricInTriangle(c0, c1, c2, point, u, v)) return false;
    result = Vector3(u, v, time);
    return true;
}

} // namespace Sartorine
