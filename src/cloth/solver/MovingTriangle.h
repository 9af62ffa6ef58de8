// MovingTriangle: a triangle and a point moving linearly over one step, with
// the cubic whose roots are the times of interest (coplanarity for the
// collision tests, the normal-projection parameter for the proximity search)
// and its root search. MovingEdge: two moving edges with the same cubic.
// Plain values built on the stack of the searches; any thread.
#pragma once

#include "core/Vector3.h"

#include <cmath>
#include <type_traits>

namespace Sartorine {

struct MovingTriangle {
    // Sign flags of a3, a2, a1 in this order (-0.0 counts as negative).
    bool negative[3] = {false, false, false};
    bool nonNegative[3] = {true, true, true};
    double a3 = 0.0, a2 = 0.0, a1 = 0.0, a0 = 0.0; // f(t) = a3 t^3 + a2 t^2 + a1 t + a0
    double tolerance = 1e-6;                       // interval width at which the search stops
    Vector3 x0, x1, x2, p;                         // at parameter 0
    Vector3 dx0, dx1, dx2, dp;                     // rates: at t, start + t rate

    // Sets the four coefficients and the sign flags.
    void SetCoefficients(double c3, double c2, double c1, double c0);
    // The cubic of (e1(t) x e2(t)) . d(t) with e1 = x1 - x0, e2 = x2 - x0,
    // d = p - x0: the products in single precision, their sums in double.
    void SetCoplanarityCubic();
    // The three cross products of that cubic that depend on the triangle
    // only, for a search that tests one triangle against many points.
    struct TriangleTerms {
        Vector3 mm, mixed, ee;
    };
    // The cross products of (e1 + t m1) x (e2 + t m2) by power of t, and the
    // four coefficients of its triple product with d + t md, highest first.
    // Inline: the pair loops set up a cubic for every candidate that passes
    // the box tests, most only to see its bounds hold no root.
    static TriangleTerms TripleProductTerms(const Vector3& e1, const Vector3& e2, const Vector3& m1,
                                            const Vector3& m2)
    {
        return {m1.Cross(m2), e1.Cross(m2) + m1.Cross(e2), e1.Cross(e2)};
    }
    static void TripleProductCoefficients(const TriangleTerms& k, const Vector3& d,
                                          const Vector3& md, double c[4])
    {
        c[0] = double(k.mm.Dot(md));
        c[1] = double(k.mixed.Dot(md)) + double(k.mm.Dot(d));
        c[2] = double(k.ee.Dot(md)) + double(k.mixed.Dot(d));
        c[3] = double(k.ee.Dot(d));
    }
    TriangleTerms CoplanarityTerms() const;
    // SetCoplanarityCubic from the triangle's terms, bit for bit.
    void SetCoplanarityCubic(const TriangleTerms& terms);
    // The cubic of (e1 + t m1) x (e2 + t m2) . (d + t md), same precision.
    void SetTripleProductCubic(const Vector3& e1, const Vector3& e2, const Vector3& d,
                               const Vector3& m1, const Vector3& m2, const Vector3& md);
    // Earliest root in [t0, t1] (0 <= t0 <= t1) the search can separate.
    bool FindEarliestRoot(double t0, double t1, float& t) const;
    // (u, v, time) of the point in the triangle at the earliest root minus
    // shift; false without a root or when the point lies outside the
    // triangle then (later roots are not tried).
    bool FindContact(double t0, double t1, double shift, Vector3& result) const;

    // The bounds of f on [a, b] (a >= 0) hold 0: each term at the end of
    // the interval that makes it largest, and at the other end. The search's
    // first test: a search on [a, b] fails when this does.
    bool MayHoldRoot(double a, double b) const
    {
        return CubicMayHoldRoot(a3, a2, a1, a0, nonNegative, a, b);
    }
    // The same test of coefficients not yet set, the flags taken as
    // SetCoefficients takes them.
    static bool CubicMayHoldRoot(const double c[4], double a, double b)
    {
        const bool flags[3] = {!std::signbit(c[0]), !std::signbit(c[1]), !std::signbit(c[2])};
        return CubicMayHoldRoot(c[0], c[1], c[2], c[3], flags, a, b);
    }

private:
    static bool CubicMayHoldRoot(double c3, double c2, double c1, double c0,
                                 const bool nonNegative[3], double a, double b)
    {
        const double aa = a * a, bb = b * b;
        const double upper = c3 * (nonNegative[0] ? bb * b : aa * a) +
                             c2 * (nonNegative[1] ? bb : aa) + c1 * (nonNegative[2] ? b : a) + c0;
        const double lower = c3 * (nonNegative[0] ? aa * a : bb * b) +
                             c2 * (nonNegative[1] ? aa : bb) + c1 * (nonNegative[2] ? a : b) + c0;
        return !(upper < 0.0 || lower > 0.0);
    }
    double Evaluate(double t) const { return ((a3 * t + a2) * t + a1) * t + a0; }
    bool Search(double a, double b, double& root) const;
};
static_assert(std::is_trivially_copyable_v<MovingTriangle>);

// x0, x1 the first edge's ends, x2 and p the second's.
struct MovingEdge : MovingTriangle {
    // The cubic of ((x1 - x0) x (p - x2)) . (x2 - x0) over the step.
    void SetEdgeCoplanarityCubic()
    {
        SetTripleProductCubic(x1 - x0, p - x2, x2 - x0, dx1 - dx0, dp - dx2, dx2 - dx0);
    }
};
static_assert(std::is_trivially_copyable_v<MovingEdge>);

} // namespace Sartorine
